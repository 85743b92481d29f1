// Pictures from outside the program (a file the user drops or picks) are decoded only when the size
// they declare is known and within the colour engine's image limit: a small compressed file may
// declare a picture of many gigabytes.
#ifndef VELQUOR_OUTSIDEPICTURE_H
#define VELQUOR_OUTSIDEPICTURE_H

#include <QImage>
#include <QSize>
#include <QString>

namespace OutsidePicture {

// The most pixels a picture from outside may have: the engine's own limit.
qint64 maximumPixels();
// True when the picture at path may be decoded; otherwise false and the reason to show in why.
bool fitsDecoding(const QString& path, QString* why);
// The picture, or a null image and the reason in why.
QImage read(const QString& path, QString* why);
// The size a picture of size takes at height, keeping its aspect ratio; at least one pixel wide and
// at most kMaximumAspect times as wide as high, where a thinner strip is squeezed.
constexpr int kMaximumAspect = 64;
QSize sizeAtHeight(const QSize& size, int height);
// The picture decoded at height (see sizeAtHeight) by its format's reader, not decoded whole and
// then scaled where the reader can scale (PNG, JPEG); a null image and the reason in why.
QImage readAtHeight(const QString& path, int height, QString* why);

} // namespace OutsidePicture

#endif
