/*
 * Picks the colour class from the number of coordinates alone and passes them on unscaled, in the
 * order given.
 */
#include "DeviceColorValues.h"

#include "CmykColorValue.h"
#include "ExtraInkColorValues.h"
#include "RgbColorValue.h"

ZVCT::ColorValue* deviceColorValueOf(const QVector<double>& coordinates)
{
    switch (coordinates.size()) {
    case 3:
        return new ZVCT::RgbColorValue(coordinates);
    case 4:
        return new ZVCT::CmykColorValue(coordinates);
    case 5:
        return new ZVCT::FiveColorValue(coordinates);
    case 6:
        return new ZVCT::SixColorValue(coordinates);
    case 7:
        return new ZVCT::SevenColorValue(coordinates);
    case 8:
        return new ZVCT::EightColorValue(coordinates);
    // Fewer than 3 or more than 8, an empty vector included; readRow refuses the row on this null.
    default:
        return nullptr;
    }
}
