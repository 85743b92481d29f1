// Reads the member headers of an update archive before tar unpacks it, so that only plain files
// and folders inside the update's folder are ever made.
#ifndef DUSKWELL_TARMEMBERS_H
#define DUSKWELL_TARMEMBERS_H

#include <QIODevice>
#include <QString>

namespace Duskwell {

// Limits of an archive's headers, checked while they are read.
constexpr int kMostArchiveMembers = 10000;
constexpr int kLongestMemberName = 4096;
constexpr qint64 kLongestExtendedHeader = 64 * 1024;

// True when every member of the tar archive in archive (ustar, GNU or pax headers) is a regular
// file or a folder whose name is relative, has no ".." and whose mode has no set-uid or set-gid
// bit. Otherwise false, with the first member refused and why in failure; a header tar would not
// read the same way (a bad checksum, an unknown extended record, a cut archive) is refused too.
bool archiveHoldsOnlyPlainMembers(QIODevice& archive, QString* failure);

} // namespace Duskwell

#endif
