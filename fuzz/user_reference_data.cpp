// A printing condition's data set that the user brings as a CGATS file beside the build's own
// reference data: read and paired, patch by patch, with the chart of the standard it belongs to.
#include <QFile>

#include <cstddef>
#include <cstdint>

#include "ColorToolsLogger.h"
#include "CmykColorValue.h"
#include "Cxf3PatchSetFile.h"
#include "DisplayStandardPatchSetModel.h"
#include "FuzzSupport.h"
#include "KaleonString.h"
#include "WorkflowFuzzSupport.h"
#include "WorkspaceUtilities.h"

namespace {

// The standard's chart, once per process: a control strip of 50 CMYK patches.
DisplayStandardPatchSetModel& standard()
{
    static DisplayStandardPatchSetModel* model = [] {
        QList<ZVCT::Patch> patches;
        for (int i = 0; i < 50; ++i) {
            ZVCT::Patch patch;
            patch.addTargetColor(new ZVCT::CmykColorValue(QVector<double> {
                double((i * 17) % 101), double((i * 7) % 101), double((i * 29) % 101), double(i % 5) }));
            patches.append(patch);
        }
        Cxf3PatchSetFile1_1 writer(ZVCT::ColorToolsLogger::getStream(0));
        KaleonString target(Cxf3PatchSetFile::kTarget);
        writer.addTargetColors(target, kZVColorSpaceCMYK, patches);
        writer.write(DisplayStandardPatchSetModel::standardChartPath(1));
        auto* made = new DisplayStandardPatchSetModel;
        made->setTargetColorProfilePath(QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc"));
        bool hasReferences = false;
        made->loadStandardFile(1, hasReferences);
        return made;
    }();
    return *model;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    VelquorFuzz::prepareWorkflow(eWorkflowDisplayQA);
    DisplayStandardPatchSetModel& model = standard();
    const QString condition = QStringLiteral("FOGRA51");
    QFile out(WorkspaceUtilities::getReferenceMeasurementsFolder(TestChartColorSpaceCMYK)
        + DisplayStandardPatchSetModel::userReferenceFileName(condition));
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        out.write(reinterpret_cast<const char*>(data), qint64(size));
        out.close();
    }
    QString reason;
    model.loadReferenceFile(condition, &reason);
    return 0;
}
