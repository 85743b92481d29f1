// What every file of the monitor calibration library shares: the export mark of the classes the
// program uses, the source location of log lines, the manufacturer codes.
#pragma once

#include <QString>

// The library is built with hidden visibility: only classes marked so leave it.
#define CC_EXPORT __attribute__((visibility("default")))

#define CC_STRINGIFY2(x) #x
#define CC_STRINGIFY(x) CC_STRINGIFY2(x)
#define CC_LOCATION (__FILE__ ":" CC_STRINGIFY(__LINE__))

namespace ColorCalibration {

inline const QString EDID_MANUFACTURER_ID_ORDVANE = QStringLiteral("ODV");
inline const QString EDID_MANUFACTURER_ID_QUARRIN = QStringLiteral("QRN");
inline const QString EDID_MANUFACTURER_ID_TESSALY = QStringLiteral("TSY");
inline const QString EDID_MANUFACTURER_ID_GLIMROW = QStringLiteral("GLR");

} // namespace ColorCalibration
