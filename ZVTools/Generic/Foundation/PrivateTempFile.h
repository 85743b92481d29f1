// Files of one use in a folder of their own under a temporary folder.
#ifndef VELQUOR_PRIVATETEMPFILE_H
#define VELQUOR_PRIVATETEMPFILE_H

#include <QString>

// The path of fileName in a new folder that only this user may enter, made in parentFolder (the
// program passes its run's folder, so that a killed run leaves nothing in the shared one) with a
// random name that begins with prefix: two uses at once never meet, and no link planted in the
// parent is followed. Empty when the folder cannot be made. The caller writes the file and removes
// it with removePrivateTempFile.
QString createPrivateTempFilePath(const QString& parentFolder, const QString& prefix, const QString& fileName);

// Removes the file and the folder made for it; an empty path does nothing.
void removePrivateTempFile(const QString& path);

#endif
