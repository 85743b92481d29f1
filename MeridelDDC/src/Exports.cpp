// The library's seven C functions. They take no lock: the caller serialises its calls.
#include "MeridelDDC/MeridelDDC.h"

#include "Controllers.h"
#include "Diagnostics.h"
#include "Folders.h"
#include "LibraryState.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace meridel;

namespace {

// Counts the terminating zero, so the buffer passed to MeridelDDCGetMonitorName must hold 256
// bytes.
constexpr size_t kMonitorNameCapacity = 256;
const char* const kDescriptorFile = "ddc_descriptor.dat";

CVesaMonitor* monitorAt(int x, int y)
{
    return libraryState().world.GetMonitorFromPoint(x, y);
}

// The checks shared by MeridelDDCCheckMonitor and MeridelDDCIsMonitorSupported.
int checkMonitor(int x, int y, bool checkVersion)
{
    // The first failing test decides the code, so the order of the tests is part of the result. A
    // monitor with MCCS version 1.0 gives 4 when checkVersion is set, and otherwise goes on to the
    // controller test.
    CVesaMonitor* monitor = monitorAt(x, y);
    if (!monitor)
        return 12;
    if (!monitor->GetCapabilitiesString())
        return 3;
    if (checkVersion && monitor->GetMCCSVersion() < 2.0f)
        return 4;
    CDigitalController* controller = monitor->GetController();
    if (!controller || controller->SupportsDDC(monitor->context) != 1)
        return 5;
    if (!monitor->softDdcAllowed)
        return 6;
    if (monitor->displayTechnology != 1)
        return 7;
    return 1;
}

} // namespace

namespace meridel {

// A status without a case of its own becomes 0.
int TranslateStatus(unsigned status)
{
    switch (status) {
    case kDDCStatusDone:
        return 1;
    case kDDCStatusNoScreen:
        return 8;
    case kDDCStatusNoUser1:
        return 5;
    case kDDCStatusTooBright:
        return 9;
    case kDDCStatusTooDim:
        return 10;
    case kDDCStatusNoLuminanceControl:
        return 11;
    case kDDCStatusGainsConverged:
        return 12;
    default:
        return 0;
    }
}

} // namespace meridel

extern "C" {

// Has to run before discovery or pre-calibration, which take the painter and instrument from the
// state filled here. Both objects must stay alive as long as the library uses them; the instrument
// may be null, in which case it is not initialised.
int MeridelDDCInit(CCalTargetDisplayBase* painter, CGenericCalibrator* instrument)
{
    MeridelDDC_data& state = libraryState();
    const std::string log = mdDiagnosticsFile();
    // Logging is enabled before the first mdLog call and before the monitors are enumerated.
    LoggingEnable(log.c_str(), kLogAll);
    mdLog(kLogMessage, "\nMeridelDDCInit\n");
    state.painter = painter;
    state.instrument = instrument;
    state.descriptor.painter = painter;
    state.descriptor.instrument = instrument;
    if (instrument)
        instrument->InitializeCalibrator(nullptr);
    state.world.Init();
    state.world.GetMonitorsOnDesktop();
    state.world.GenerateDisplayDiagnostics(nullptr);
    // An unreadable descriptor file is only reported; the function still returns 1.
    if (!readDescriptorFile(pocketaFilePath(kDescriptorFile), state.descriptor.record))
        std::fprintf(stderr, "Can't read ddc_descriptor.dat\n");
    return 1;
}

int MeridelDDCCheckMonitor(int x, int y)
{
    return checkMonitor(x, y, true);
}

int MeridelDDCIsMonitorSupported(int x, int y)
{
    return checkMonitor(x, y, false);
}

int MeridelDDCGetMonitorName(int x, int y, char* name)
{
    CVesaMonitor* monitor = monitorAt(x, y);
    if (!monitor || !name)
        return 0;
    std::string text;
    if (!monitor->GetNameFromEDID(text) || text.empty())
        return 0;
    // A longer name is cut: 300 characters become 255 plus the terminator. On a 0 result the
    // buffer is not touched.
    const size_t n = std::min(text.size(), kMonitorNameCapacity - 1);
    std::memcpy(name, text.data(), n);
    name[n] = '\0';
    return 1;
}

// A null id is allowed; the result then only tells whether there is a monitor at the point.
int MeridelDDCGetMonitorDirectDeviceID(int x, int y, unsigned int* id)
{
    CVesaMonitor* monitor = monitorAt(x, y);
    if (!monitor)
        return 0;
    if (id)
        *id = monitor->displayId;
    return 1;
}

int MeridelDiscoverMonitor(int x, int y, float whiteX, float whiteY)
{
    MeridelDDC_data& state = libraryState();
    CVesaMonitor* monitor = monitorAt(x, y);
    if (!monitor)
        return 12;
    CDisplayDDCDescriptor& descriptor = state.descriptor;
    // The capabilities and the monitor go into the shared descriptor before DiscoverAll works on
    // it.
    descriptor.record.setCapabilities(monitor->capabilities);
    descriptor.monitor = monitor;
    const unsigned status = descriptor.DiscoverAll(whiteX, whiteY);
    descriptor.PrintDescriptorReport();
    // The record is saved whatever status discovery gave. If saving fails the result is 0 and the
    // discovery status is not returned.
    const std::string path = pocketaFilePath(kDescriptorFile);
    if (path.empty() || !writeFileAtomically(path, descriptor.record.bytes.data(), DisplayDDCDescriptor::kSize)) {
        std::fprintf(stderr, "can't open ddc_descriptor.dat\n");
        return 0;
    }
    return TranslateStatus(status);
}

int MeridelDoPrecalibration(int x, int y, float luminance, float whiteX, float whiteY)
{
    MeridelDDC_data& state = libraryState();
    CVesaMonitor* monitor = monitorAt(x, y);
    if (!monitor)
        return 12;
    // The run object is reused between calls, so each input is set again here. It works on the
    // descriptor record that MeridelDDCInit read or the last MeridelDiscoverMonitor filled.
    CDDC_CalMethods& run = state.precalibration;
    run.record = &state.descriptor.record;
    run.painter = state.painter;
    run.instrument = state.instrument;
    run.monitor = monitor;
    run.targetX = whiteX;
    run.targetY = whiteY;
    run.targetLuminance = luminance;
    return TranslateStatus(run.DoCalibration());
}

} // extern "C"
