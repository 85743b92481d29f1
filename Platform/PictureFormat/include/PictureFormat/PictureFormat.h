// Which reader a picture from outside goes to. QImageReader, left to itself, tries every installed
// image plug-in by content when the reader of the file's suffix fails: a drawing named photo.tif
// is then rendered whole by the vector plug-in, at whatever size it declares. A picture here is
// read only by the one reader that its name and its first bytes both name; a file whose name and
// content disagree (a PNG named .jpg) is refused, since either could be the mistake.
#ifndef PICTUREFORMAT_PICTUREFORMAT_H
#define PICTUREFORMAT_PICTUREFORMAT_H

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>

class QImageReader;

namespace pictureformat {

// The Qt format ("png", "jpeg", "tiff") a file name's suffix names, empty for any other.
QByteArray formatOfName(const QString& path);
// The format that a file's first bytes (8 are enough) mark, empty for any other.
QByteArray formatOfContent(const QByteArray& head);
// Whether a file's first bytes mark a BigTIFF, which no reader here takes: it is named so in a
// refusal rather than called no TIFF.
bool isBigTiff(const QByteArray& head);
// The format of the file at path when its name and content agree on one; empty and the reason in
// why otherwise.
QByteArray formatOf(const QString& path, QString* why);
// file open for reading on the picture at path through the plain-file door: a FIFO, a socket or a
// device is refused at once instead of waiting for a writer. False and the reason in why.
bool openPicture(QFile& file, const QString& path, QString* why);
// The same as a C stream for the decoders that read one; null with errno set.
std::FILE* openPictureStream(const QString& path);

// A picture opened once, through the plain-file door: every reader of it (its format's look, the
// header, the decoder, Qt's reader) reads this one open file, each from its start through a handle
// of its own, and none opens the path again, which by then may name a FIFO or another file.
class PictureFile {
public:
    // False and the reason in why, as openPicture gives it.
    bool open(const QString& path, QString* why);
    // The same for a file whose name must name a picture: one that names none is refused as such,
    // unopened.
    bool openNamed(const QString& path, QString* why);
    const QString& path() const { return m_path; }
    // The size the open file has now.
    qint64 size() const;
    // A descriptor of its own on the open file, at its start, for a decoder that closes it; -1 with
    // errno set.
    int descriptor() const;
    // The same as a C stream; null with errno set.
    std::FILE* stream() const;
    // stage open for reading on the open file, at its start.
    bool reopen(QFile& stage) const;

private:
    QString m_path;
    QFile m_file;
};

// The format of the open picture when its name and content agree on one; empty and the reason in
// why otherwise.
QByteArray formatOf(const PictureFile& picture, QString* why);
// Sets reader, not read from yet, to read stage (opened by picture.reopen) in the format of
// formatOf(picture), with every guess by content off; false and the reason in why when there is no
// such format.
bool restrictReader(QImageReader& reader, const PictureFile& picture, QFile& stage, QString* why);

} // namespace pictureformat

#endif
