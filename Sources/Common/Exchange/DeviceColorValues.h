// Device colour values read from exchange files, whose channel count is that of the numbers read.
#pragma once

#include <QVector>

namespace ZVCT {
class ColorValue;
}

// The device value of as many channels as coordinates (RGB, CMYK, 5 to 8 inks), owned by the
// caller; null for any other count.
ZVCT::ColorValue* deviceColorValueOf(const QVector<double>& coordinates);
