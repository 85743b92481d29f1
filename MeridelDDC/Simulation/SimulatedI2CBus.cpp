/*
 * Routes i2c-dev style open, ioctl and close calls to buses held in memory. A path is resolved to
 * a bus number, open hands out a descriptor for that bus, and each I2C_RDWR message goes through
 * transfer() to the device at its address. All callers share one registry under one lock, which
 * covers the lookups but not the transfers themselves. A bus must be attached before its path can
 * be opened.
 */
#include "SimulatedI2CBus.h"

#include <cerrno>
#include <cstring>

#include <linux/i2c-dev.h>
#include <linux/i2c.h>

namespace meridel::sim {

namespace {

// The open map holds its own reference to each bus, so a descriptor keeps working after its bus is
// detached.
struct Registry {
    std::mutex lock;
    std::map<int, std::shared_ptr<SimulatedI2CBus>> buses;
    std::map<int, std::shared_ptr<SimulatedI2CBus>> open;
    int nextFd = 1000;
};

Registry& registry()
{
    static Registry* r = new Registry; // never destroyed: the library's statics may close late
    return *r;
}

// Returns -1 for anything but "i2c-" and decimal digits after the last slash: "/dev/i2c-7" gives
// 7, while "i2c-" and "i2c-7a" are refused.
int busNumberOf(const char* path)
{
    const char* slash = path ? std::strrchr(path, '/') : nullptr;
    const char* name = slash ? slash + 1 : path;
    if (!name || std::strncmp(name, "i2c-", 4) != 0 || !name[4])
        return -1;
    int number = 0;
    for (const char* p = name + 4; *p; ++p) {
        // The size test runs before the multiplication, so the number cannot exceed 1000009 and
        // int does not overflow.
        if (*p < '0' || *p > '9' || number > 100000)
            return -1;
        number = number * 10 + (*p - '0');
    }
    return number;
}

int simOpen(const char* path, int)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    const auto found = r.buses.find(busNumberOf(path));
    if (found == r.buses.end()) {
        errno = ENOENT;
        return -1;
    }
    // The value is left in place, so each open of this bus fails until failOpen is set back to 0.
    if (found->second->failOpen) {
        errno = found->second->failOpen;
        return -1;
    }
    const int fd = r.nextFd++;
    r.open[fd] = found->second;
    return fd;
}

int simIoctl(int fd, unsigned long request, void* argument)
{
    // The copied pointer keeps the bus alive once the lock is released, even if another thread
    // closes the descriptor. Releasing it also lets code run by a device call the registry without
    // deadlocking on this non-recursive mutex.
    std::shared_ptr<SimulatedI2CBus> bus;
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> hold(r.lock);
        const auto found = r.open.find(fd);
        if (found == r.open.end()) {
            errno = EBADF;
            return -1;
        }
        bus = found->second;
    }
    if (request == I2C_FUNCS) {
        *static_cast<unsigned long*>(argument) = bus->functions;
        return 0;
    }
    if (request != I2C_RDWR) {
        errno = ENOTTY;
        return -1;
    }
    auto* data = static_cast<i2c_rdwr_ioctl_data*>(argument);
    if (!data || !data->msgs || data->nmsgs == 0 || data->nmsgs > 42) {
        errno = EINVAL;
        return -1;
    }
    // Messages before a failing one have already taken effect on their devices; nothing is rolled
    // back.
    for (__u32 i = 0; i < data->nmsgs; ++i) {
        i2c_msg& m = data->msgs[i];
        const int error = bus->transfer(m.addr, m.flags, m.buf, m.len);
        if (error) {
            errno = error;
            return -1;
        }
    }
    return static_cast<int>(data->nmsgs);
}

int simClose(int fd)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    if (!r.open.erase(fd)) {
        errno = EBADF;
        return -1;
    }
    return 0;
}

const I2cDevSyscalls kSimulated = { simOpen, simIoctl, simClose };

} // namespace

SimulatedEdidEeprom::SimulatedEdidEeprom(std::vector<uint8_t> contents)
    : m_contents(std::move(contents))
{
    // The size is fixed at 256 whatever was passed in: shorter contents are padded with zeros and
    // longer ones cut. It also keeps the remainder in read() from dividing by zero.
    m_contents.resize(256, 0);
}

int SimulatedEdidEeprom::write(const uint8_t* bytes, size_t length)
{
    // Only the first byte counts, as the offset for the next read; further bytes are ignored, so
    // the contents cannot be changed over the bus.
    if (length >= 1)
        m_offset = bytes[0];
    return 0;
}

int SimulatedEdidEeprom::read(uint8_t* bytes, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        bytes[i] = m_contents[(m_offset + i) % m_contents.size()];
    // Reads carry on where the last one ended. From offset 248, 16 bytes come from 248 to 255 and
    // then 0 to 7, leaving the offset at 8.
    m_offset = (m_offset + length) % m_contents.size();
    return 0;
}

SimulatedI2CBus::SimulatedI2CBus(std::string name)
    : functions(I2C_FUNC_I2C | I2C_FUNC_SMBUS_EMUL)
    , m_name(std::move(name))
{
}

void SimulatedI2CBus::attach(uint16_t address, std::shared_ptr<SimulatedI2cDevice> device)
{
    m_devices[address] = std::move(device);
}

int SimulatedI2CBus::transfer(uint16_t address, uint16_t flags, uint8_t* buffer, size_t length)
{
    I2cTransferRecord record;
    record.address = address;
    record.read = (flags & I2C_M_RD) != 0;
    record.length = length;
    // A queued error is used up before the device lookup, so the device never sees this message
    // and the transcript entry has no bytes.
    if (!failTransfers.empty()) {
        const int error = failTransfers.front();
        failTransfers.pop_front();
        transcript.push_back(record);
        return error;
    }
    const auto found = m_devices.find(address);
    if (found == m_devices.end()) {
        transcript.push_back(record);
        return ENXIO;
    }
    int error;
    if (record.read) {
        error = found->second->read(buffer, length);
        // Recorded even when the device reports an error; the buffer then holds whatever the
        // device left in it.
        record.bytes.assign(buffer, buffer + length);
    } else {
        record.bytes.assign(buffer, buffer + length);
        error = found->second->write(buffer, length);
    }
    transcript.push_back(std::move(record));
    return error;
}

void SimulatedI2cDev::attachBus(int number, std::shared_ptr<SimulatedI2CBus> bus)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    r.buses[number] = std::move(bus);
}

// Descriptors that are still open stay in the registry and go on counting in openCount().
void SimulatedI2cDev::detachAll()
{
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    r.buses.clear();
}

std::shared_ptr<SimulatedI2CBus> SimulatedI2cDev::bus(int number)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    const auto found = r.buses.find(number);
    return found == r.buses.end() ? nullptr : found->second;
}

const I2cDevSyscalls& SimulatedI2cDev::syscalls() { return kSimulated; }

int SimulatedI2cDev::openCount()
{
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    return static_cast<int>(r.open.size());
}

} // namespace meridel::sim
