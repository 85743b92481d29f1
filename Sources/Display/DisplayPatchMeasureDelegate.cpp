#include "DisplayPatchMeasureDelegate.h"

#include "YxyColorValue.h"

bool WhiteLuminanceMeasureDelegate::isValidMeasurement(const ZVCT::YxyColorValue& yxy) const
{
    return yxy.Y() > 10;
}
