// ddc-probe: what the library finds on each display, in the shape of a monitor detection listing.
// With VELQUOR_SIMULATION on it probes the simulated monitors of the virtual scene.
//
// ddc-probe --precalibrate LUMINANCE X Y --at PX,PY runs the program's road through the exported
// functions (check, discovery, pre-calibration) on the monitor under the desktop point, measured by
// the library's own colorimeter pod, and prints the exported codes and the white the pod measures at
// the end. Its painter shows the patches on the virtual scene, so it runs under VELQUOR_SIMULATION
// only; the pod is a simulated one of the device daemon's folder, placed on the scene display
// VELQUOR_SIMULATED_POD_DISPLAY (0 unless set).
#include "Backends.h"
#include "Capabilities.h"
#include "Controllers.h"
#include "MeridelCalibrator.h"
#include "MonitorWorld.h"
#include "MeridelDDC/MeridelDDC.h"
#include "QipFrame.h"
#include "RecordingPainter.h"
#include "SceneSimulation.h"
#include "SimulatedUsbBackend.h"
#include "UsbTransport.h"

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

// The pods' USB identity as the device daemon lists them.
constexpr uint32_t kPodVendor = 0x9E10;
constexpr uint32_t kPodProduct = 0x2010;

int road(CMeridelCalibrator& pod, float luminance, float x, float y, int px, int py)
{
    testing::RecordingPainter painter(0);
    MeridelDDCInit(&painter, &pod);
    unsigned display = 0;
    if (MeridelDDCGetMonitorDirectDeviceID(px, py, &display) != 1) {
        std::printf("no monitor at %d,%d\nresult 12\n", px, py);
        return 1;
    }
    painter.display = static_cast<int>(display);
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
    if (!pod.MeasureYxy(&white, 1)) {
        std::printf("white not measured\n");
        return 1;
    }
    std::printf("white Y %.2f x %.4f y %.4f\n", white.Y, white.x, white.y);
    return result == 1 ? 0 : 1;
}

int precalibrate(float luminance, float x, float y, int px, int py)
{
    if (!Instruments::simulationEnabled()) {
        std::fprintf(stderr, "ddc-probe: --precalibrate paints on the virtual scene; set VELQUOR_SIMULATION=1\n");
        return 2;
    }
    setSimulationProvider(&sim::fillSceneBackends);
    pod::installUsbBackend(sim::simulatedUsbBackendWhenOn());
    pod::qipSetVendorProduct(kPodVendor, kPodProduct);
    CMeridelCalibrator pod;
    if (!pod.AutoAttach()) {
        std::printf("No colorimeter pod found.\n");
        pod::installUsbBackend(nullptr);
        return 1;
    }
    std::printf("Instrument:  pod type %d, serial %ld\n", pod.GetCalibratorType(), pod.GetSerialNumber());
    if (!pod.SetDisplayTechnologyType(CAL_DISPLAY_LCD)) {
        std::printf("The pod has no LCD calibration.\n");
        pod.CloseCalibrator();
        pod::installUsbBackend(nullptr);
        return 1;
    }
    const int status = road(pod, luminance, x, y, px, py);
    pod.CloseCalibrator();
    pod::installUsbBackend(nullptr);
    return status;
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
