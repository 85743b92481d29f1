// Optical-brightener parameter files and printer workflow files of both formats, opened as the OBC
// step and the printer workflow open them and loaded into the shared chart and OBC chart.
#include <cstddef>
#include <cstdint>

#include <memory>

#include "Cxf3OBCParametersFile.h"
#include "Cxf3OBCProfileFile.h"
#include "Exception.h"
#include "FuzzSupport.h"
#include "LightingInfo.h"
#include "MeasurementModel.h"
#include "OBCInfo.h"
#include "OBCParametersModel.h"
#include "PrinterModelsFuzzSupport.h"
#include "PrinterQAInfo.h"
#include "ProfileSettingsInfo.h"
#include "TestChartInfo.h"
#include "WorkflowFuzzSupport.h"
#include "WorkflowPages.h"

namespace {

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    VelquorFuzz::prepareWorkflow(eWorkflowPrinterProfileOBC);
    VelquorFuzz::PrinterModels& models = VelquorFuzz::printerModels();
    const QString path = VelquorFuzz::writeInput(data, size, QStringLiteral("workflow.pwxf"));
    try {
        int version = 0;
        std::unique_ptr<Cxf3OBCParametersFile> parameters(Cxf3OBCParametersFile::open(path, version));
        if (parameters)
            parameters->load(&models.obcModel);
        std::unique_ptr<Cxf3OBCProfileFile> workflow(Cxf3OBCProfileFile::open(path, version));
        if (workflow) {
            TestChartInfo chart;
            OBCInfo obc;
            ProfileSettingsInfo settings;
            LightingInfo lighting;
            QMap<QString, QString> attributes;
            PrinterQAInfo qa;
            workflow->loadWorkflow(chart, obc, settings, lighting, attributes, qa);
        }
    } catch (const Exception&) {
    }
    return 0;
}
