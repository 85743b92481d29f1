// What the library's tests share: simulated buses on the i2c-dev seam, a sleeper that records
// the waits instead of sleeping, a private sysfs tree and the diagnostics files' text.
#ifndef MERIDEL_TESTS_DDCTESTRIG_H
#define MERIDEL_TESTS_DDCTESTRIG_H

#include "Backends.h"
#include "Diagnostics.h"
#include "SimulatedDdcMonitor.h"
#include "SimulatedI2CBus.h"

#include <Instruments/VirtualScene.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace meridel::testing {

// No time passes here: the call appends and returns, so a test reads the waits in call order, in
// microseconds, and clears them before a phase it wants to count alone.
class RecordingSleeper : public Sleeper {
public:
    void sleepMicroseconds(uint64_t microseconds) override { waits.push_back(microseconds); }
    std::vector<uint64_t> waits;
};

// A file that cannot be opened yields an empty string, just as an empty file does, so tests take
// an empty result to mean that nothing was written.
inline std::string readText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

inline Instruments::SceneIdentity sceneIdentity(const std::string& name, const std::string& serialText,
    const std::string& manufacturer = "ODV", int product = 0x2512, uint32_t serial = 4242)
{
    Instruments::SceneIdentity id;
    id.name = name;
    id.manufacturer = manufacturer;
    id.productCode = product;
    id.serialNumber = serial;
    id.serialText = serialText;
    id.week = 12;
    id.year = 2024;
    id.output = "DP-1";
    return id;
}

// One monitor (0x37) and its EDID EEPROM (0x50) on bus `number`, the seam pointed at the
// simulated buses, a recording sleeper and a private sysfs root.
class DdcRig {
public:
    explicit DdcRig(int number = 4, const std::string& name = "L 2410", const std::string& serial = "12345")
        : busNumber(number)
    {
        edid = Instruments::makeEdid(sceneIdentity(name, serial));
        bus = std::make_shared<sim::SimulatedI2CBus>("i915 gmbus dpb");
        monitor = std::make_shared<sim::SimulatedDdcMonitor>();
        bus->attach(0x37, monitor);
        bus->attach(0x50, std::make_shared<sim::SimulatedEdidEeprom>(edid));
        // The simulated bus table is shared by all rigs, so buses left from an earlier test are
        // dropped before this one is attached.
        sim::SimulatedI2cDev::detachAll();
        sim::SimulatedI2cDev::attachBus(number, bus);
        // mkdtemp writes the generated name over the X's in folder's own buffer and returns that
        // pointer, or null on failure, in which case sysfs stays empty.
        std::string folder = std::string(std::getenv("HOME")) + "/sysfs-XXXXXX";
        const char* made = ::mkdtemp(folder.data());
        sysfs = made ? made : "";
        Backends b;
        b.syscalls = &sim::SimulatedI2cDev::syscalls();
        // From here the backends point into this rig, also through the captured this below, so the
        // rig must stay alive and in place until its destructor replaces them.
        b.sleeper = &sleeper;
        b.sysfsRoot = sysfs;
        b.devRoot = "/dev";
        b.outputs = [this]() { return outputs; };
        test::installBackends(b);
        const std::string log = mdDiagnosticsFile();
        LoggingEnable(log.c_str(), kLogAll);
        const std::string report = monDiagnosticsFile();
        LoggingEnable(report.c_str(), kLogAll);
    }
    ~DdcRig()
    {
        // Counted before the buses are detached. Whatever holds a node must be gone by now, so
        // tests declare controllers after the rig.
        EXPECT_EQ(sim::SimulatedI2cDev::openCount(), 0) << "an i2c-dev node was left open";
        test::installBackends(Backends {});
        sim::SimulatedI2cDev::detachAll();
        std::error_code ignored;
        // An empty path means no folder was made; the error_code form keeps a failed removal from
        // throwing out of the destructor.
        if (!sysfs.empty())
            std::filesystem::remove_all(sysfs, ignored);
    }
    std::string busPath() const { return "/dev/i2c-" + std::to_string(busNumber); }
    std::string log() const { return readText(mdDiagnosticsFile()); }
    std::string report() const { return readText(monDiagnosticsFile()); }

    int busNumber;
    std::vector<uint8_t> edid;
    std::shared_ptr<sim::SimulatedI2CBus> bus;
    std::shared_ptr<sim::SimulatedDdcMonitor> monitor;
    RecordingSleeper sleeper;
    std::string sysfs;
    std::vector<DesktopOutput> outputs;
};

} // namespace meridel::testing

#endif
