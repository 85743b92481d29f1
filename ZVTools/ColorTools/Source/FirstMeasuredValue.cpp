#include "FirstMeasuredValue.h"

#include "ColorValue.h"
#include "MeasuredColorValue.h"

namespace ZVCT {
bool firstMeasuredValueInSpaces(
    const MeasuredColorValue& measured, const QVector<ZVColorSpace>& spaces, ColorValue** out)
{
    for (ColorValue* value : measured.colorValues()) {
        if (value && spaces.contains(value->colorSpace())) {
            if (out)
                *out = value;
            return true;
        }
    }
    return false;
}
} // namespace ZVCT
