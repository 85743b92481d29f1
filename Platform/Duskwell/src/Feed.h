// Reads an update feed: the newest release it lists.
#ifndef DUSKWELL_FEED_H
#define DUSKWELL_FEED_H

#include <QByteArray>
#include <QString>
#include <QVersionNumber>

namespace Duskwell {

// Limits of a feed, checked while it is read.
constexpr int kLongestFeed = 256 * 1024;
constexpr int kMostReleases = 1000;
constexpr int kLongestVersion = 64;
constexpr int kLongestNotesAddress = 2048;

struct Release {
    QVersionNumber version;
    QString versionText;
    // Empty when the feed gives no page.
    QString notesAddress;
    // The update archive and its detached signature; both https, both or neither.
    QString packageAddress;
    QString signatureAddress;
};

// The newest release, or false with the reason in failure.
bool readNewestRelease(const QByteArray& document, Release* newest, QString* failure);

} // namespace Duskwell

#endif
