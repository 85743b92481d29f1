// ddc-probe: what the library finds on each display, in the shape of a monitor detection listing.
// With VELQUOR_SIMULATION on it probes the simulated monitors of the virtual scene.
#include "Backends.h"
#include "Capabilities.h"
#include "Controllers.h"
#include "MonitorWorld.h"
#include "SceneSimulation.h"

#include <cstdio>
#include <string>

using namespace meridel;

int main()
{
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
