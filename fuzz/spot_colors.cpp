// What the spot-colour patch set takes from outside: a CxF colour library and a dropped colour
// array, both through a display profile.
#include <cstddef>
#include <cstdint>

#include "ColorArrayData.h"
#include "FuzzSupport.h"
#include "Kaleon/KLColor.h"
#include "SpotColorPatchSetModel.h"
#include "WorkflowFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    VelquorFuzz::prepareWorkflow(eWorkflowDisplayQA);
    SpotColorPatchSetModel spots(nullptr);
    spots.setTargetColorProfilePath(QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc"));
    spots.loadSpotColorsFromFile(VelquorFuzz::writeInput(data, size, QStringLiteral("library.cxf")));
    ZVColorVec_t colors;
    if (ColorArrayData::decode(QByteArray(reinterpret_cast<const char*>(data), int(size)), colors)) {
        spots.addSpotColors(colors);
        for (ZVColorRef color : colors)
            ZVColorRelease(color);
    }
    return 0;
}
