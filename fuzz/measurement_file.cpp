// Measurement files of both formats, opened as the asset browser opens them and loaded into a chart
// and a data-analysis set the way the workflows load them.
#include <cstddef>
#include <cstdint>

#include "Cxf3MeasurementFile.h"
#include "DataAnalysisModel.h"
#include "Exception.h"
#include "FuzzSupport.h"
#include "TestChartInfo.h"
#include "WorkflowFuzzSupport.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    VelquorFuzz::prepareWorkflow(eWorkflowPrinterProfileEasy);
    const QString path = VelquorFuzz::writeInput(data, size, QStringLiteral("measurements.cxf"));
    try {
        int version = 0;
        std::unique_ptr<Cxf3MeasurementFile> file(Cxf3MeasurementFile::open(path, version));
        if (!file)
            return 0;
        TestChartInfo chart;
        if (file->load(chart, eWorkflowPrinterProfileEasy)) {
            int condition = -1;
            file->measurementCondition(condition);
        }
        QList<ZVCT::Patch> patches;
        QMap<QString, QString> attributes;
        std::unique_ptr<Cxf3MeasurementFile> again(Cxf3MeasurementFile::open(path, version));
        if (again)
            again->load(patches, attributes);
        // The data-analysis sets take a document apart on their own path.
        TestChartInfo analysisChart;
        DataAnalysisModel model(nullptr, &analysisChart, nullptr, nullptr);
        std::unique_ptr<Cxf3MeasurementFile> set(Cxf3MeasurementFile::open(path, version));
        if (set)
            set->load(&model, 1);
    } catch (const Exception&) {
    }
    return 0;
}
