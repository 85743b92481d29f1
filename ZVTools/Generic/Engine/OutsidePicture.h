// Pictures from outside the program (a file the user drops or picks) are decoded only when the size
// they declare is known and within the colour engine's image limit: a small compressed file may
// declare a picture of many gigabytes.
#ifndef VELQUOR_OUTSIDEPICTURE_H
#define VELQUOR_OUTSIDEPICTURE_H

#include <QImage>
#include <QString>

namespace OutsidePicture {

// The most pixels a picture from outside may have: the engine's own limit.
qint64 maximumPixels();
// True when the picture at path may be decoded; otherwise false and the reason to show in why.
bool fitsDecoding(const QString& path, QString* why);
// The picture, or a null image and the reason in why.
QImage read(const QString& path, QString* why);

} // namespace OutsidePicture

#endif
