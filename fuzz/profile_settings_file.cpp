// Profile-settings files (".sxf") read as the profile settings step reads them.
#include <cstddef>
#include <cstdint>

#include "CxfWrapper.h"
#include "Exception.h"
#include "FuzzSupport.h"
#include "OBCInfo.h"
#include "PrinterProfileSettingsModel.h"
#include "ProfileSettingsInfo.h"
#include "TestChartInfo.h"
#include "WorkflowFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    VelquorFuzz::prepareWorkflow(eWorkflowPrinterProfilePro);
    static ProfileSettingsInfo* settings = new ProfileSettingsInfo;
    static TestChartInfo* chart = new TestChartInfo;
    static OBCInfo* obc = new OBCInfo;
    static PrinterProfileSettingsModel* model
        = new PrinterProfileSettingsModel(CxfWrapper::getInstance(), settings, chart, obc, nullptr);
    const QString path = VelquorFuzz::writeInput(data, size, QStringLiteral("settings.sxf"));
    try {
        model->loadProfileSettingsFile(path, true);
    } catch (const Exception&) {
    }
    return 0;
}
