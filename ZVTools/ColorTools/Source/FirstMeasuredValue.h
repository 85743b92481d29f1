#pragma once

#include <QVector>

#include "Kaleon/KLTypes.h"

namespace ZVCT {
class ColorValue;
class MeasuredColorValue;
class Patch;

// The first colour value of the measured value, in its own order, whose space is listed; false
// when none is.
bool firstMeasuredValueInSpaces(
    const MeasuredColorValue& measured, const QVector<ZVColorSpace>& spaces, ColorValue** out);

// The first of the patch's measured values, in measurement order, that holds a colour value of a
// listed space; false, with out untouched, when none does.
bool firstColorValueInSpaces(const Patch& patch, const QVector<ZVColorSpace>& spaces, MeasuredColorValue** out);

// The one-space list that the lookups above take.
QVector<ZVColorSpace> makeValueVector(ZVColorSpace space);
// The patch items' name of the same list.
inline QVector<ZVColorSpace> makeIndexVector(ZVColorSpace space)
{
    return makeValueVector(space);
}
} // namespace ZVCT
