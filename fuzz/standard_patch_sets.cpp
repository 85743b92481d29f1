// The workspace files of the display standard patch sets: the same bytes as a standard's chart
// file and as its reference measurement.
#include <QFile>

#include <cstddef>
#include <cstdint>

#include "DisplayStandardPatchSetModel.h"
#include "FuzzSupport.h"
#include "WorkflowFuzzSupport.h"

namespace {

void writeBytes(const QString& path, const std::uint8_t* data, std::size_t size)
{
    QFile out(path);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(reinterpret_cast<const char*>(data), qint64(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    VelquorFuzz::prepareWorkflow(eWorkflowDisplayQA);
    writeBytes(DisplayStandardPatchSetModel::standardChartPath(0), data, size);
    writeBytes(DisplayStandardPatchSetModel::referenceFilePath(QStringLiteral("fuzz")), data, size);
    DisplayStandardPatchSetModel standard;
    standard.setTargetColorProfilePath(QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc"));
    bool hasReferences = false;
    standard.loadStandardFile(0, hasReferences);
    standard.loadReferenceFile(QStringLiteral("fuzz"));
    return 0;
}
