// Printer and printer-QA workflow files opened as the workflow model opens them, through the
// printer workflow model and the file classes start-up installs, into the shared models.
#include <cstddef>
#include <cstdint>

#include "CreateProfileWorkflowModel.h"
#include "Cxf3PatchSetFile.h"
#include "Exception.h"
#include "FuzzSupport.h"
#include "LightingInfo.h"
#include "MeasurementModel.h"
#include "OBCInfo.h"
#include "OBCParametersModel.h"
#include "PrinterQAInfo.h"
#include "ProfileSettingsInfo.h"
#include "TestChartInfo.h"
#include "WorkflowFactory.h"
#include "WorkflowFuzzSupport.h"
#include "WorkflowPages.h"

namespace {

// The printer pages' shared models, made once as the main window makes them.
struct Models {
    Models()
        : measurement(nullptr, &chart)
        , obcModel(nullptr, nullptr, &chart, &obc)
        , workflow(&chart, &obc, &settings, &lighting, &measurement, nullptr)
    {
        WorkflowPages::instance().measurementModel = &measurement;
        WorkflowPages::instance().measurementChart = &chart;
        WorkflowPages::instance().obcParametersModel = &obcModel;
        Cxf3PatchSetFile1_1::setWorkflowModelReceiver([](const QMap<QString, QString>&) { return true; });
        installPrinterWorkflowFiles();
    }
    TestChartInfo chart;
    OBCInfo obc;
    ProfileSettingsInfo settings;
    LightingInfo lighting;
    MeasurementModel measurement;
    OBCParametersModel obcModel;
    CreateProfileWorkflowModel workflow;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    VelquorFuzz::prepareWorkflow(eWorkflowPrinterProfilePro);
    static Models* models = new Models;
    const QString path = VelquorFuzz::writeInput(data, size, QStringLiteral("workflow.pwxf"));
    try {
        PrinterQAInfo qa;
        QMap<QString, QString> attributes;
        models->workflow.loadWorkflow(path, &qa, attributes);
    } catch (const Exception&) {
    }
    return 0;
}
