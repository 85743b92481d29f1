/*
 * Decides for three kinds of display measurement whether a reading is acceptable, and gives the
 * black one its own texts and patch colour.
 */
#include "DisplayPatchMeasureDelegate.h"

#include "YxyColorValue.h"

bool WhiteLuminanceMeasureDelegate::isValidMeasurement(const ZVCT::YxyColorValue& yxy) const
{
    // Strictly greater: a Y of exactly 10 fails here and in the black check, while 10.1 passes.
    return yxy.Y() > 10;
}

bool WhitePatchMeasureDelegate::isValidMeasurement(const ZVCT::YxyColorValue& yxy) const
{
    return yxy.x() > 0 && yxy.y() > 0;
}

BlackLuminanceMeasureDelegate::BlackLuminanceMeasureDelegate()
{
    patchColor = QStringLiteral("rgb(0, 0, 0)");
    buttonText = tr("Black Patch...");
    instructionText = tr("Click the Black Patch button and drag the black patch window to the target display. Mount "
                         "the device in the center of the black patch window and click the Measure button.");
    allowSave = false;
}

bool BlackLuminanceMeasureDelegate::isValidMeasurement(const ZVCT::YxyColorValue& yxy) const
{
    return yxy.Y() < 10;
}
