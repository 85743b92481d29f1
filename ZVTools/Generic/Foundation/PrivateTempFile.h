// Files of one use in a folder of their own under the system's temporary folder.
#ifndef VELQUOR_PRIVATETEMPFILE_H
#define VELQUOR_PRIVATETEMPFILE_H

#include <QString>

// The path of fileName in a new folder that only this user may enter, made under the system's
// temporary folder with a random name that begins with prefix: two uses at once never meet, and
// no link planted in the shared folder is followed. Empty when the folder cannot be made. The
// caller writes the file and removes it with removePrivateTempFile.
QString createPrivateTempFilePath(const QString& prefix, const QString& fileName);

// Removes the file and the folder made for it; an empty path does nothing.
void removePrivateTempFile(const QString& path);

#endif
