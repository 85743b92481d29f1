#pragma once

#include <QVector>

#include "Kaleon/KLTypes.h"

namespace ZVCT {
class ColorValue;
class MeasuredColorValue;

// The first colour value of the measured value, in its own order, whose space is listed; false
// when none is.
bool firstMeasuredValueInSpaces(
    const MeasuredColorValue& measured, const QVector<ZVColorSpace>& spaces, ColorValue** out);
} // namespace ZVCT
