// The plain-file read for Qt readers: a QFile on a plain file, opened without waiting, or the whole
// file within a bound, with the sentence the user reads when a file is refused for what it is.
#ifndef FILESAVE_PLAINFILEQT_H
#define FILESAVE_PLAINFILEQT_H

#include <QByteArray>
#include <QFile>
#include <QString>

#include "FileSave/PlainFile.h"

namespace filesave {

// file open on the plain file at path (it closes the descriptor); false with the reason in status.
bool openPlainFile(QFile& file, const QString& path, QIODevice::OpenMode mode, PlainRead& status);

// Whether the file at path opens as a plain file for reading (it is closed again): the check a page
// makes before it hands the path on. False with the sentence of plainFileRefusal, when there is
// one, in refusal.
bool plainFileOpens(const QString& path, QString* refusal = nullptr);

// The whole plain file at path, at most bound bytes; nothing unless the status is Read.
PlainRead readPlainFile(const QString& path, qint64 bound, QByteArray& bytes);

// The whole of file, opened by openPlainFile, from its start, at most bound bytes, as the one above
// reads it: the reader that opened the file reads it, and the path is not opened again. The file's
// position is left anywhere: seek before reading it again. The bytes read whole are kept with file
// (see bytesRead); any other outcome forgets what an earlier read kept.
PlainRead readPlainFile(QFile& file, qint64 bound, QByteArray& bytes);

// The bytes the last readPlainFile of file read whole, within its reader's bound, as they were then:
// what a copy of the file a reader took is made of, whatever is written to the file afterwards.
// Null when the file was not read whole.
QByteArray bytesRead(const QFile& file);

// The sentence a reader of file refused it with, kept with file for the page that handed it on
// (noteRefusal); empty when none was noted.
void noteRefusal(QFile& file, const QString& sentence);
QString refusalNoted(const QFile& file);

// What the user is told of a file that is no plain file or grew while it was read; empty for any
// other status, whose sentence is the reader's own (its bound, its kind of file).
QString plainFileRefusal(PlainRead status, const QString& path);

} // namespace filesave

#endif
