// Simulated I2C hardware on the library's i2c-dev seam: buses by number, each with devices at
// their 7-bit addresses, and the open/ioctl/close calls that route i2c-dev transfers to them.
#ifndef MERIDEL_SIMULATEDI2CBUS_H
#define MERIDEL_SIMULATEDI2CBUS_H

#include "Backends.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace meridel::sim {

// One device on a bus. Each returns 0 or an errno value (EREMOTEIO for a byte not acknowledged).
class SimulatedI2cDevice {
public:
    virtual ~SimulatedI2cDevice() = default;
    virtual int write(const uint8_t* bytes, size_t length) = 0;
    virtual int read(uint8_t* bytes, size_t length) = 0;
};

class SimulatedEdidEeprom : public SimulatedI2cDevice {
public:
    explicit SimulatedEdidEeprom(std::vector<uint8_t> contents);
    int write(const uint8_t* bytes, size_t length) override;
    int read(uint8_t* bytes, size_t length) override;

private:
    std::vector<uint8_t> m_contents;
    size_t m_offset = 0;
};

// One transfer message as the bus saw it.
struct I2cTransferRecord {
    uint16_t address = 0;
    bool read = false;
    std::vector<uint8_t> bytes; // written bytes, or the bytes handed back
    size_t length = 0;
};

class SimulatedI2CBus {
public:
    explicit SimulatedI2CBus(std::string name = "Simulated DDC bus");
    void attach(uint16_t address, std::shared_ptr<SimulatedI2cDevice> device);
    const std::string& name() const { return m_name; }

    // The adapter's I2C_FUNCS answer; without I2C_FUNC_I2C the library must skip the bus.
    unsigned long functions;
    // errno values for the next transfers (one each), and for the next open.
    std::deque<int> failTransfers;
    int failOpen = 0;
    std::vector<I2cTransferRecord> transcript;

    // One I2C_RDWR: every message in order; stops at the first failing one.
    int transfer(uint16_t address, uint16_t flags, uint8_t* buffer, size_t length);

private:
    std::string m_name;
    std::map<uint16_t, std::shared_ptr<SimulatedI2cDevice>> m_devices;
};

// The seam's calls routed to simulated buses: a path ending in "/i2c-N" opens bus N.
class SimulatedI2cDev {
public:
    static void attachBus(int number, std::shared_ptr<SimulatedI2CBus> bus);
    static void detachAll();
    static std::shared_ptr<SimulatedI2CBus> bus(int number);
    static const I2cDevSyscalls& syscalls();
    // Files that are still open (a test checks that none leaks).
    static int openCount();
};

} // namespace meridel::sim

#endif
