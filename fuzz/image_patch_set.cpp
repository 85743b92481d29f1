// A picture dropped on the image patch set: its thumbnail, the engine's colour picking and the
// conversion through a display profile.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "ImagePatchSetModel.h"
#include "WorkflowFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    VelquorFuzz::prepareWorkflow(eWorkflowDisplayQA);
    ImagePatchSetModel image;
    image.setTargetColorProfilePath(QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc"));
    image.loadPatchesFromImage(VelquorFuzz::writeInput(data, size, QStringLiteral("picture.png")), 4);
    return 0;
}
