// Reads a text file that may be gzip-compressed.
#ifndef VELQUOR_GZIPTEXT_H
#define VELQUOR_GZIPTEXT_H

#include <QString>

// The whole text (plain files pass through unchanged), up to its first zero byte. False with an
// empty text for a missing, empty, cut or damaged file, or one whose text is over 64 MiB.
bool readGzipText(const QString& fileName, QString& text);

#endif
