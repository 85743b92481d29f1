// A measurement file dropped on the display QA reference page as a custom patch set.
#include <cstddef>
#include <cstdint>

#include "CustomPatchSetModel.h"
#include "FuzzSupport.h"
#include "WorkflowFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    VelquorFuzz::prepareWorkflow(eWorkflowDisplayQA);
    CustomPatchSetModel custom(nullptr);
    custom.setTargetColorProfilePath(QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc"));
    custom.loadPatchesFromMeasurementFile(VelquorFuzz::writeInput(data, size, QStringLiteral("measurements.mxf")));
    return 0;
}
