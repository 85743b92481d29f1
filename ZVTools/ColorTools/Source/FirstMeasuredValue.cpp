/*
 * Looks for the first colour held in one of the listed spaces, within one measured value or across
 * a patch; the patch search asks the single-value search about each measurement in turn. The
 * pointers handed out are those the containers hold, not copies.
 */
#include "FirstMeasuredValue.h"

#include "ColorValue.h"
#include "MeasuredColorValue.h"
#include "Patch.h"

namespace ZVCT {
bool firstMeasuredValueInSpaces(
    const MeasuredColorValue& measured, const QVector<ZVColorSpace>& spaces, ColorValue** out)
{
    for (ColorValue* value : measured.colorValues()) {
        // Null entries are skipped and the search goes on.
        if (value && spaces.contains(value->colorSpace())) {
            if (out)
                *out = value;
            return true;
        }
    }
    return false;
}

bool firstColorValueInSpaces(const Patch& patch, const QVector<ZVColorSpace>& spaces, MeasuredColorValue** out)
{
    for (MeasuredColorValue* measured : patch.measuredColors()) {
        // The null out asks for the yes or no alone.
        if (measured && firstMeasuredValueInSpaces(*measured, spaces, nullptr)) {
            if (out)
                *out = measured;
            return true;
        }
    }
    return false;
}

QVector<ZVColorSpace> makeValueVector(ZVColorSpace space)
{
    return QVector<ZVColorSpace> { space };
}
} // namespace ZVCT
