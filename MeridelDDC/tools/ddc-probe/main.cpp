// ddc-probe: what the library finds on each display, in the shape of a monitor detection listing.
// With VELQUOR_SIMULATION on it probes the simulated monitors of the virtual scene.
//
// ddc-probe --precalibrate LUMINANCE X Y --at PX,PY runs the program's road through the exported
// functions (check, discovery, pre-calibration) on the monitor under the desktop point and prints
// the exported codes and the white measured at the end. Its painter and instrument are the virtual
// scene's, so it runs under VELQUOR_SIMULATION only.
#include "Backends.h"
#include "Capabilities.h"
#include "Controllers.h"
#include "MonitorWorld.h"
#include "MeridelDDC/MeridelDDC.h"
#include "RecordingPainter.h"
#include "SceneCalibrator.h"
#include "SceneSimulation.h"

#include <Instruments/VirtualScene.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace meridel;

namespace {

int usage()
{
    std::fprintf(stderr, "usage: ddc-probe [--precalibrate LUMINANCE X Y --at PX,PY]\n");
    return 2;
}

int precalibrate(float luminance, float x, float y, int px, int py)
{
    if (!Instruments::simulationEnabled()) {
        std::fprintf(stderr, "ddc-probe: --precalibrate measures the virtual scene; set VELQUOR_SIMULATION=1\n");
        return 2;
    }
    setSimulationProvider(&sim::fillSceneBackends);
    testing::RecordingPainter painter(0);
    testing::SceneCalibrator instrument(0);
    MeridelDDCInit(&painter, &instrument);
    unsigned display = 0;
    if (MeridelDDCGetMonitorDirectDeviceID(px, py, &display) != 1) {
        std::printf("no monitor at %d,%d\nresult 12\n", px, py);
        return 1;
    }
    painter.display = instrument.display = static_cast<int>(display);
    char name[256] = "";
    MeridelDDCGetMonitorName(px, py, name);
    std::printf("Monitor:     %s (display %u)\n", name, display);
    const int check = MeridelDDCCheckMonitor(px, py);
    std::printf("check %d\n", check);
    if (check != 1)
        return 1;
    const int discovered = MeridelDiscoverMonitor(px, py, x, y);
    std::printf("discovery %d\n", discovered);
    if (discovered != 1)
        return 1;
    const int result = MeridelDoPrecalibration(px, py, luminance, x, y);
    std::printf("result %d\n", result);
    painter.red = painter.green = painter.blue = 255;
    painter.DisplayColor(0);
    dYxy white;
    instrument.MeasureYxy(&white, 1);
    std::printf("white Y %.2f x %.4f y %.4f\n", white.Y, white.x, white.y);
    return result == 1 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1) {
        int px = 0, py = 0;
        if (argc != 7 || std::strcmp(argv[1], "--precalibrate") != 0 || std::strcmp(argv[5], "--at") != 0
            || std::sscanf(argv[6], "%d,%d", &px, &py) != 2)
            return usage();
        return precalibrate(std::strtof(argv[2], nullptr), std::strtof(argv[3], nullptr), std::strtof(argv[4], nullptr),
            px, py);
    }
    setSimulationProvider(&sim::fillSceneBackends);
    CMonitorWorld world;
    world.Init();
    int number = 0;
    for (CVesaMonitor* monitor : *world.GetListOfMonitorsOnDesktop()) {
        ++number;
        auto* controller = dynamic_cast<CMacDDCCIController*>(monitor->GetController());
        std::string name;
        monitor->GetNameFromEDID(name);
        std::printf("Display %d\n", number);
        std::printf("   I2C bus:  %s\n", controller ? controller->GetBusPath().c_str() : "-");
        std::printf("   Monitor:  %s:%s:%s\n",
            monitor->edidValid ? manufacturerLetters(monitor->GetEDIDPointer()).c_str() : "", name.c_str(),
            monitor->GetSerialNumberFromEDID().c_str());
        if (controller && monitor->capabilitiesValid) {
            const auto* caps = reinterpret_cast<const char*>(monitor->GetCapabilitiesStringBuffer());
            std::printf("   MCCS:     %.1f\n", static_cast<double>(monitor->GetMCCSVersion()));
            std::printf("   Capabilities: %s\n", caps);
        } else {
            const std::string reason = monitor->forcedNonDigitalReason();
            std::printf("   DDC/CI:   not supported%s%s\n", reason.empty() ? "" : ": ", reason.c_str());
        }
        std::printf("\n");
    }
    if (number == 0)
        std::printf("No displays found.\n");
    return 0;
}
