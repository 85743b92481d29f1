// Pictures from outside the program (a file the user drops or picks) are read at the size their use
// needs, within a bound on the memory a read takes: a small compressed file may declare a picture of
// many gigabytes, and a camera's photo is larger than any thumbnail or view needs.
#ifndef VELQUOR_OUTSIDEPICTURE_H
#define VELQUOR_OUTSIDEPICTURE_H

#include <QImage>
#include <QSize>
#include <QString>

namespace pictureformat {
class PictureFile;
}

namespace OutsidePicture {

// The most pixels a picture from outside may declare, whatever size it is read at.
qint64 maximumPixels();
// True when the picture at path may be read at some size; otherwise false and the reason in why.
bool fitsDecoding(const QString& path, QString* why);
// The picture whole, or a null image and the reason in why (also when decoding it whole would
// take more than a read may).
QImage read(const QString& path, QString* why);
// The picture shrunk into bound with its aspect kept (as it is when it fits), decoded row by row
// or scaled while decoded; a null image and the reason in why.
QImage readFitting(const QString& path, const QSize& bound, QString* why);
// The TIFF at path whole at 8 bits whatever its name (a scan goes by its content), read as the
// other reads are: quietly, within their bound, refused as cut short when its data end early. A
// null image and the reason in why.
QImage readTiffWhole(const QString& path, QString* why);
// The same of a picture already open, which is read and not opened again.
QImage readTiffWhole(const pictureformat::PictureFile& picture, QString* why);
// The side a picture shown fitted into a page is read at: a large screen's, not a camera's.
constexpr int kViewSide = 2560;
// The size a picture of size takes at height, keeping its aspect ratio; at least one pixel wide and
// at most kMaximumAspect times as wide as high, where a thinner strip is squeezed.
constexpr int kMaximumAspect = 64;
QSize sizeAtHeight(const QSize& size, int height);
// The picture decoded at height (see sizeAtHeight), never decoded whole and then scaled; a null
// image and the reason in why.
QImage readAtHeight(const QString& path, int height, QString* why);

} // namespace OutsidePicture

#endif
