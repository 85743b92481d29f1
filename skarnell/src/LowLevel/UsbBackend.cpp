#include "LowLevel/UsbBackend.h"

#include "LowLevel/LibusbBackend.h"
#include "LowLevel/Simulation/SimulatedUsbBackend.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Korvath::DeviceDriver::Skarnell::LowLevel {

namespace {

std::mutex gBackendMutex;
std::shared_ptr<UsbBackend> gBackend;

std::shared_ptr<UsbBackend> makeDefault()
{
    const char* simulation = std::getenv("VELQUOR_SIMULATION");
    if (simulation && std::strcmp(simulation, "1") == 0) {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        const std::string base = runtime && *runtime ? std::string(runtime) + "/Velquor" : std::string();
        return std::make_shared<SimulatedUsbBackend>(
            base.empty() ? std::string() : base + "/Hardware", base.empty() ? std::string() : base + "/SimulatedStore");
    }
    return std::make_shared<LibusbBackend>();
}

} // namespace

UsbBackend::~UsbBackend() = default;

std::shared_ptr<UsbBackend> UsbBackend::Current()
{
    std::lock_guard<std::mutex> lock(gBackendMutex);
    if (!gBackend)
        gBackend = makeDefault();
    return gBackend;
}

void UsbBackend::SetCurrent(std::shared_ptr<UsbBackend> backend)
{
    std::lock_guard<std::mutex> lock(gBackendMutex);
    gBackend = std::move(backend);
}

} // namespace Korvath::DeviceDriver::Skarnell::LowLevel
