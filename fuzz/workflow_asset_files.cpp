// The workflow asset files read as workflows read them: device-link settings files into a
// device-link workflow, printer-QA control-wedge files into the QA settings and the reference
// chart, and measurement-only files into a chart.
#include <cstddef>
#include <cstdint>

#include <memory>

#include "Cxf3ControlWedgeMeasurementFile.h"
#include "Cxf3LinkProfileSettingsFile.h"
#include "Cxf3MeasurementOnlyFile1_1.h"
#include "Exception.h"
#include "FuzzSupport.h"
#include "LinkProfileWorkflow.h"
#include "MeasurementModel.h"
#include "PrinterQAInfo.h"
#include "ReferenceQASettingsModel.h"
#include "TestChartInfo.h"
#include "WorkflowFuzzSupport.h"
#include "WorkflowPages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    VelquorFuzz::prepareWorkflow(eWorkflowPrinterQA);
    static TestChartInfo referenceChart;
    static ReferenceQASettingsModel reference(nullptr, &referenceChart, nullptr);
    static TestChartInfo measurementChart;
    WorkflowPages::instance().referenceQASettingsModel = &reference;
    WorkflowPages::instance().measurementChart = &measurementChart;
    Cxf3PatchSetFile1_1::setWorkflowModelReceiver([](const QMap<QString, QString>&) { return true; });
    const QString path = VelquorFuzz::writeInput(data, size, QStringLiteral("asset.lsxf"));
    try {
        LinkProfileWorkflow link(eWorkflowDeviceLinkProfile);
        std::unique_ptr<Cxf3LinkProfileSettingsFile> settings(Cxf3LinkProfileSettingsFile::create(path));
        settings->loadProfileSettings(&link, true);

        int version = 0;
        std::unique_ptr<Cxf3ControlWedgeMeasurementFile> wedge(Cxf3ControlWedgeMeasurementFile::open(path, version));
        if (wedge) {
            PrinterQAInfo qa;
            QMap<QString, QString> attributes;
            wedge->loadWorkflow(qa, attributes);
        }
        std::unique_ptr<Cxf3MeasurementOnlyFile1_1> only(Cxf3MeasurementOnlyFile1_1::open(path, version));
        if (only) {
            TestChartInfo chart;
            MeasurementModel model(nullptr, &chart);
            QMap<QString, QString> attributes;
            only->loadWorkflow(&model, attributes);
        }
    } catch (const Exception&) {
    }
    return 0;
}
