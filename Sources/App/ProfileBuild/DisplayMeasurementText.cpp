// The profiling loop's measurements as CxF3 text, which the display build embeds in the profile.
#include "ColorToolsLogger.h"
#include "Cxf3DisplayMeasurementFile.h"
#include "DisplayMeasureTestPatchesModel.h"
#include "DisplayMeasurementInfo.h"

void installDisplayMeasurementText()
{
    DisplayMeasureTestPatchesModel::setCxfSerializer(
        [](const DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& info, ZVProfileDisplayParamsRef params,
            QString& text) {
            Cxf3DisplayMeasurementFile file(ZVCT::ColorToolsLogger::getStream(0));
            return file.toCxfString(options, info, params, text, true);
        });
}
