// ICC profiles as the device-link workflow and the printer pages open them: the embedded CxF3
// document decides the class, which loads its chart (from the AToB0 table for foreign profiles),
// and the OBC step reads the optical-brightener data of the same document.
#include <cstddef>
#include <cstdint>

#include <memory>

#include "Cxf3OBCParametersFile.h"
#include "Cxf3ProfileFile.h"
#include "Exception.h"
#include "FuzzSupport.h"
#include "MeasurementModel.h"
#include "OBCInfo.h"
#include "OBCParametersModel.h"
#include "TestChartInfo.h"
#include "WorkflowFuzzSupport.h"
#include "WorkflowPages.h"

namespace {

struct Models {
    Models()
        : measurement(nullptr, &chart)
        , obcModel(nullptr, nullptr, &chart, &obc)
    {
        WorkflowPages::instance().measurementModel = &measurement;
        WorkflowPages::instance().measurementChart = &chart;
        WorkflowPages::instance().obcParametersModel = &obcModel;
    }
    TestChartInfo chart;
    OBCInfo obc;
    MeasurementModel measurement;
    OBCParametersModel obcModel;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    VelquorFuzz::prepareWorkflow(eWorkflowPrinterProfileOBC);
    static Models* models = new Models;
    const QString path = VelquorFuzz::writeInput(data, size, QStringLiteral("printer.icc"));
    try {
        int version = 0;
        std::unique_ptr<Cxf3ProfileFile> profile(Cxf3ProfileFile::openFromProfile(path, version));
        if (profile) {
            TestChartInfo chart;
            profile->load(chart, eWorkflowPrinterProfileOBC);
            ZVColorSpace space = kZVColorSpaceUnset;
            profile->getColorSpace(space);
            profile->carriesProfileSettings();
        }
        std::unique_ptr<Cxf3OBCParametersFile> obc(Cxf3OBCParametersFile::openFromProfile(path, version));
        if (obc)
            obc->loadFromProfile(&models->obcModel);
    } catch (const Exception&) {
    }
    return 0;
}
