// The library's seams onto the system: the i2c-dev calls, the sleeps of the DDC/CI timing rules,
// the sysfs root, the desktop's outputs. The product uses the real ones (or the simulation when
// VELQUOR_SIMULATION is on); unit tests install their own through meridel::test::installBackends.
#ifndef MERIDEL_BACKENDS_H
#define MERIDEL_BACKENDS_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace meridel {

// open/ioctl/close of /dev/i2c-N, with errno set on failure as the kernel's calls do.
struct I2cDevSyscalls {
    int (*open)(const char* path, int flags);
    int (*ioctl)(int fd, unsigned long request, void* argument);
    int (*close)(int fd);
};
const I2cDevSyscalls& i2cDevSyscalls();

// Every fixed wait goes through here: the real one sleeps the time scaled by VELQUOR_PACING.
class Sleeper {
public:
    virtual ~Sleeper() = default;
    virtual void sleepMicroseconds(uint64_t microseconds) = 0;
};
Sleeper& sleeper();
void sleepMs(unsigned milliseconds);
void sleepUs(uint64_t microseconds);
// The pacing factor of the real sleeps: VELQUOR_PACING in the C locale (0..100), else 1.
double pacing();

// One active output of the desktop, in the window system's order, primary first.
struct DesktopOutput {
    std::string name; // "DP-1"
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<uint8_t> edid;
    bool primary = false;
};
using DesktopOutputsSource = std::function<std::vector<DesktopOutput>()>;

// A display's transfer table (the graphics card's LUT), by the display registry's number: red,
// green and blue, `count` entries each in 0..1. The reader answers how many entries it filled
// (at most capacity), or -1.
using TransferTableWriter = std::function<bool(uint32_t display, const float* red, const float* green,
    const float* blue, int count)>;
using TransferTableReader = std::function<int(uint32_t display, float* red, float* green, float* blue, int capacity)>;

struct Backends {
    const I2cDevSyscalls* syscalls = nullptr; // null: the kernel's
    Sleeper* sleeper = nullptr; // null: the real, paced one
    std::string sysfsRoot; // empty: "/sys"
    std::string devRoot; // empty: "/dev"
    DesktopOutputsSource outputs; // empty: the X server's (or the scene's under simulation)
    int64_t (*clock)() = nullptr; // seconds since 1970; null: the system's
    TransferTableWriter setTransfer; // empty: the scene's under simulation, else none
    TransferTableReader getTransfer;
};
// What is in use now.
const Backends& backends();
std::string sysfsRoot();
std::string devRoot();
std::vector<DesktopOutput> desktopOutputs();
int64_t nowSeconds();
bool setDisplayTransferTable(uint32_t display, const float* red, const float* green, const float* blue, int count);
int getDisplayTransferTable(uint32_t display, float* red, float* green, float* blue, int capacity);

// Set by the simulation when it is on; the product's default outputs and buses come from it.
void setSimulationBackends(const Backends& simulated);
// The simulation registers how it fills those backends; the library asks it once, on first use
// of a backend that no test replaced. It answers false while simulation is off.
using SimulationProvider = bool (*)(Backends& simulated);
void setSimulationProvider(SimulationProvider provider);

namespace test {
// Replaces the backends for the rest of the process (until the next call); a default-constructed
// record puts the real ones back.
void installBackends(const Backends& replacement);
} // namespace test

} // namespace meridel

#endif
