// Patch-set files as the printer patch-set page and the patch-set editor meet them: the same bytes
// under each suffix the two models route on (CGATS and tab-delimited text, CxF3 colour files, the
// older product's XML, CxF3 patch sets).
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "PatchSetEditorModel.h"
#include "PatchSetModel.h"
#include "TestChartInfo.h"
#include "WorkflowModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    for (const QString& suffix :
        { QStringLiteral("txt"), QStringLiteral("cxf"), QStringLiteral("xml"), QStringLiteral("pxf") }) {
        const QString path = VelquorFuzz::writeInput(data, size, QStringLiteral("patchset.") + suffix);
        {
            WorkflowModel::setCurrentWorkflowType(6, 1);
            TestChartInfo chart;
            chart.setColorSpace(1);
            PatchSetModel model(nullptr, nullptr, &chart);
            model.loadPatchSetFile(path);
        }
        WorkflowModel::setCurrentWorkflowType(26, 1);
        PatchSetEditorModel editor(nullptr);
        editor.testChartInfo().setColorSpace(1);
        editor.loadPatchSetFile(path, QString());
        if (suffix == QLatin1String("txt"))
            editor.loadPatchSetFile(path, QStringLiteral("Tab Delimited Text files (TDT) (*.txt)"));
    }
    return 0;
}
