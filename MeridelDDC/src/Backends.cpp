/*
 * Gives the rest of the library its access to the system: I2C calls, waiting, the clock, device
 * paths, desktop outputs and transfer tables. An installed replacement wins over the real system,
 * and for all but waiting and the clock a simulated one comes in between. The simulation is filled
 * lazily, by asking the registered provider when a lookup first needs it. The choice is made again
 * on each call, so a replacement takes effect at the next one.
 */
#include "Backends.h"

#include "Diagnostics.h"

#include <Host/XrandrOutputs.h>

#include <charconv>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace meridel {

namespace {

int realOpen(const char* path, int flags) { return ::open(path, flags); }
int realIoctl(int fd, unsigned long request, void* argument) { return ::ioctl(fd, request, argument); }
int realClose(int fd) { return ::close(fd); }

const I2cDevSyscalls kKernel = { realOpen, realIoctl, realClose };

class PacedSleeper : public Sleeper {
public:
    void sleepMicroseconds(uint64_t microseconds) override
    {
        const double scaled = static_cast<double>(microseconds) * pacing();
        // Splits the wait into whole seconds and a remainder, since nanosleep rejects 1e9
        // nanoseconds or more: 1500000 microseconds become 1 second and 500000000 nanoseconds.
        timespec wait { static_cast<time_t>(scaled / 1e6), static_cast<long>(static_cast<uint64_t>(scaled) % 1000000 * 1000) };
        // An interrupted nanosleep writes the time left into wait, so the loop resumes with the
        // remainder.
        while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
        }
    }
};

PacedSleeper pacedSleeper;
Backends installed;
Backends simulated;
// Constant-initialised, so a provider may register from any static initialiser.
SimulationProvider provider = nullptr;
bool asked = false;

// Asks the provider once. The flag is set before the call, so a provider that itself uses these
// functions does not recurse. Without a provider nothing is marked, and one registered later is
// still asked.
void askSimulation()
{
    if (asked || !provider)
        return;
    asked = true;
    Backends filled;
    if (provider(filled))
        simulated = filled;
}

std::vector<DesktopOutput> xServerOutputs()
{
    std::vector<DesktopOutput> outputs;
    for (const Host::XrandrOutput& o : Host::xrandrOutputsRaw())
        outputs.push_back({ o.name, o.x, o.y, o.width, o.height, o.edid, o.primary });
    return outputs;
}

} // namespace

// Factor applied to real waits, read from the environment each time. The whole text must be a
// number from 0 to 100, otherwise the factor is 1: "0.5" halves the waits, "2x" changes nothing.
double pacing()
{
    const char* text = std::getenv("VELQUOR_PACING");
    if (!text)
        return 1;
    double value = 1;
    const char* end = text + std::strlen(text);
    const auto read = std::from_chars(text, end, value);
    return read.ec == std::errc() && read.ptr == end && value >= 0 && value <= 100 ? value : 1;
}

const I2cDevSyscalls& i2cDevSyscalls()
{
    if (installed.syscalls)
        return *installed.syscalls;
    askSimulation();
    if (simulated.syscalls)
        return *simulated.syscalls;
    return kKernel;
}

Sleeper& sleeper()
{
    return installed.sleeper ? *installed.sleeper : pacedSleeper;
}

void sleepMs(unsigned milliseconds) { sleeper().sleepMicroseconds(uint64_t(milliseconds) * 1000); }
void sleepUs(uint64_t microseconds) { sleeper().sleepMicroseconds(microseconds); }

const Backends& backends() { return installed; }

std::string sysfsRoot()
{
    if (!installed.sysfsRoot.empty())
        return installed.sysfsRoot;
    askSimulation();
    return simulated.sysfsRoot.empty() ? "/sys" : simulated.sysfsRoot;
}

std::string devRoot()
{
    if (!installed.devRoot.empty())
        return installed.devRoot;
    return simulated.devRoot.empty() ? "/dev" : simulated.devRoot;
}

std::vector<DesktopOutput> desktopOutputs()
{
    if (installed.outputs)
        return installed.outputs();
    askSimulation();
    if (simulated.outputs)
        return simulated.outputs();
    return xServerOutputs();
}

int64_t nowSeconds()
{
    return installed.clock ? installed.clock() : static_cast<int64_t>(std::time(nullptr));
}

void setSimulationBackends(const Backends& replacement) { simulated = replacement; }
void setSimulationProvider(SimulationProvider p)
{
    provider = p;
    // Clears the mark so that the new provider is asked at the next lookup.
    asked = false;
}

bool setDisplayTransferTable(uint32_t display, const float* red, const float* green, const float* blue, int count)
{
    if (installed.setTransfer)
        return installed.setTransfer(display, red, green, blue, count);
    askSimulation();
    if (simulated.setTransfer)
        return simulated.setTransfer(display, red, green, blue, count);
    const std::vector<DesktopOutput> outputs = desktopOutputs();
    // Stands as the reason when the index is out of range, because the && then skips the call that
    // could replace it.
    std::string why = "no such display";
    if (display < outputs.size()
        && Host::xrandrSetOutputTransfer(outputs[display].name, red, green, blue, count, &why))
        return true;
    mdLog(kLogError, "DDC/CI: no transfer table for display %u (%s)\n", display, why.c_str());
    return false;
}

// The display number is an index into desktopOutputs, as in the setter. A negative result means
// failure.
int getDisplayTransferTable(uint32_t display, float* red, float* green, float* blue, int capacity)
{
    if (installed.getTransfer)
        return installed.getTransfer(display, red, green, blue, capacity);
    askSimulation();
    if (simulated.getTransfer)
        return simulated.getTransfer(display, red, green, blue, capacity);
    const std::vector<DesktopOutput> outputs = desktopOutputs();
    const int filled = display < outputs.size()
        ? Host::xrandrOutputTransfer(outputs[display].name, red, green, blue, capacity)
        : -1;
    if (filled < 0)
        mdLog(kLogError, "DDC/CI: no transfer table for display %u\n", display);
    return filled;
}

namespace test {
void installBackends(const Backends& replacement) { installed = replacement; }
} // namespace test

} // namespace meridel
