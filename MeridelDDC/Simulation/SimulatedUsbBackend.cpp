/*
 * Plays the USB side of simulated pods: devices are listed, opened by handle and sent control
 * requests, which a pod gathers into frames and answers. Devices come from attach() or, in folder
 * mode, from descriptor files that are scanned when devices() is called. Handles store a device's
 * sysfs name rather than the pod, so every use looks the pod up again and notices a removal. The
 * cable pod turns byte-wise I2C commands into whole transfers on a simulated bus. A factory
 * registered during static initialisation offers the backend when simulation is on.
 */
#include "SimulatedUsbBackend.h"

#include "SimulatedColorimeterPod.h"

#include <Instruments/VirtualScene.h>
#include <ZevrinDevice/ZVHardware.h>

#include <algorithm>

#include <linux/i2c.h>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>

namespace meridel::sim {

SimulatedPod::SimulatedPod(std::string version)
    : m_version(std::move(version))
{
}

// Each control request carries one frame byte in its request field. Value 0 marks the first byte
// and index 0 the last; only the last one fills the data stage.
int SimulatedPod::request(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, uint8_t* data,
    uint16_t length)
{
    requests.push_back({ requestType, request, value, index });
    if (requestType != 0xC2 || length < 8)
        return pod::kUsbPipe;
    // Starting afresh here drops an unfinished frame, so its bytes cannot run into the next
    // command.
    if (value == 0)
        m_frame.clear();
    m_frame.push_back(request);
    if (index != 0)
        return length;
    // The last byte of the frame: the answer goes into this request's data stage.
    std::memset(data, 0, 8);
    std::vector<uint8_t> payload = answer(m_frame);
    // The eight-byte reply has a zero, the payload count and room for six bytes. Version "5.05"
    // answers command 0 with a count of 5: the code 0 and four characters.
    if (payload.size() > 6)
        payload.resize(6);
    data[1] = static_cast<uint8_t>(payload.size());
    std::copy(payload.begin(), payload.end(), data + 2);
    return length;
}

// The command code is the second frame byte. It is echoed as the first payload byte, and a frame
// too short to hold one is treated as command 0.
std::vector<uint8_t> SimulatedPod::answer(const std::vector<uint8_t>& frame)
{
    std::vector<uint8_t> payload { frame.size() >= 2 ? frame[1] : uint8_t(0) };
    if (payload[0] == 0)
        for (size_t i = 0; i < m_version.size() && payload.size() < 6; ++i)
            payload.push_back(static_cast<uint8_t>(m_version[i]));
    return payload;
}

SimulatedEnableCable::SimulatedEnableCable(std::shared_ptr<SimulatedI2CBus> bus, std::string typeLetters)
    : m_bus(std::move(bus))
    , m_type(std::move(typeLetters))
{
}

// The bus takes whole messages, so bytes collected one by one go out here as a single transfer.
// Nothing is sent after a read address (bit 0 set), without an address, or when no bytes were
// collected.
void SimulatedEnableCable::finishWrite()
{
    if (m_address >= 0 && !(m_address & 1) && !m_written.empty())
        m_bus->transfer(static_cast<uint16_t>(m_address >> 1), 0, m_written.data(), m_written.size());
    m_written.clear();
}

std::vector<uint8_t> SimulatedEnableCable::answer(const std::vector<uint8_t>& frame)
{
    if (frame.size() < 2)
        return {};
    const uint8_t command = frame[1];
    switch (command) {
    case 0: // status: bytes 3..5 of the reply are the type letters
        return { 0, 0, 0, static_cast<uint8_t>(m_type[0]), static_cast<uint8_t>(m_type[1]), static_cast<uint8_t>(m_type[2]) };
    case 6: // stop
        // This must come before the address is reset, because finishWrite() needs it to send the
        // bytes.
        finishWrite();
        m_address = -1;
        return { 6 };
    case 7: // start (a repeated start ends the write before it)
        // m_address still names the earlier target here. In an EDID read, A0, 00, start, A1, the
        // offset byte 00 therefore reaches device 0x50 before the read from it begins.
        finishWrite();
        m_expectAddress = true;
        return { 7, 0 };
    case 8: { // write byte: bit 0 of reply byte 1 is the acknowledge
        if (frame.size() < 3)
            return { 8, 0 };
        const uint8_t byte = frame[2];
        if (m_expectAddress) {
            m_expectAddress = false;
            m_address = byte;
            if (byte & 1) {
                // The number of bytes the caller will fetch is not known yet, so 256 are read at
                // once and command 9 deals them out. The device sees one 256-byte read even if
                // fewer are taken.
                m_read.assign(256, 0);
                if (m_bus->transfer(static_cast<uint16_t>(byte >> 1), I2C_M_RD, m_read.data(), m_read.size()) != 0)
                    return { 8, 0 };
                m_readAt = 0;
                return { 8, 1 };
            }
            // A probe write of no data tells whether the address answers.
            uint8_t none = 0;
            // The probe is a real transfer: it appears in the bus transcript and uses up a queued
            // failTransfers error, or one of a monitor's nakCount refusals.
            const int error = m_bus->transfer(static_cast<uint16_t>(byte >> 1), 0, &none, 0);
            return { 8, static_cast<uint8_t>(error == 0 ? 1 : 0) };
        }
        m_written.push_back(byte);
        return { 8, 1 };
    }
    case 9: // read byte
        // The last reply byte is 1 when there is nothing to give: no address, a write address, or
        // all 256 bytes already taken.
        if (m_address < 0 || !(m_address & 1) || m_readAt >= m_read.size())
            return { 9, 0, 1 };
        return { 9, m_read[m_readAt++], 0 };
    case 10:
        passThroughMode = frame.size() >= 4 ? (frame[2] << 8) | frame[3] : -1;
        return { 10 };
    default:
        return { command };
    }
}

SimulatedUsbBackend::SimulatedUsbBackend(bool fromHardwareFolder)
    : m_fromFolder(fromHardwareFolder)
{
}

// Reads "bus-port.port...": "3-1.4" gives bus 3 and ports 1 and 4. Names such as "usb1", "3-" and
// "1-0:1.0" are refused, and info is left untouched on failure.
bool SimulatedUsbBackend::parseSysfsName(const std::string& name, pod::UsbDeviceInfo& info)
{
    const size_t dash = name.find('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 >= name.size())
        return false;
    int bus = 0;
    for (size_t i = 0; i < dash; ++i) {
        // Testing before each further digit keeps the number small enough for int; the check after
        // the loops refuses what ends above 255, such as 300.
        if (name[i] < '0' || name[i] > '9' || bus > 255)
            return false;
        bus = bus * 10 + (name[i] - '0');
    }
    std::vector<uint8_t> ports;
    int port = -1;
    // The loop runs one step past the end so that the last port is closed off like those followed
    // by a dot. A port of -1 means no digit was seen, which refuses "3-1..4".
    for (size_t i = dash + 1; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '.') {
            if (port < 0 || port > 255 || ports.size() >= 7)
                return false;
            ports.push_back(static_cast<uint8_t>(port));
            port = -1;
        } else if (name[i] >= '0' && name[i] <= '9') {
            port = (port < 0 ? 0 : port * 10) + (name[i] - '0');
        } else {
            return false;
        }
    }
    if (bus > 255)
        return false;
    info.bus = static_cast<uint8_t>(bus);
    info.ports = ports;
    info.sysfsName = name;
    return true;
}

void SimulatedUsbBackend::attach(const pod::UsbDeviceInfo& info, std::shared_ptr<SimulatedPod> pod)
{
    m_devices[info.sysfsName] = { info, std::move(pod) };
}

std::shared_ptr<SimulatedPod> SimulatedUsbBackend::pod(const std::string& sysfsName)
{
    const auto found = m_devices.find(sysfsName);
    return found == m_devices.end() ? nullptr : found->second.second;
}

namespace {

// The descriptor's serial when it is a number that fits the pod's 32 bits, else a number made
// from the sysfs name, so that each simulated pod keeps one serial number.
uint32_t serialNumberFor(const std::string& serial, const std::string& sysfsName)
{
    uint64_t value = 0;
    // Ten digits are enough for any 32-bit number and cannot overflow the 64-bit sum. "4294967295"
    // is kept, whereas "4294967296" falls through to the hash.
    bool digits = !serial.empty() && serial.size() <= 10;
    for (char c : serial) {
        digits &= c >= '0' && c <= '9';
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (digits && value <= 0xFFFFFFFFu)
        return static_cast<uint32_t>(value);
    // The hash depends on the name alone, so a pod gets the same serial number in every run.
    uint32_t hash = 2166136261u;
    for (char c : sysfsName)
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    return hash;
}

// The scene display the simulated pods are placed on: VELQUOR_SIMULATED_POD_DISPLAY, display 0 by
// default.
int scenePodDisplay()
{
    const char* value = std::getenv("VELQUOR_SIMULATED_POD_DISPLAY");
    if (!value || !*value)
        return 0;
    char* end = nullptr;
    const long n = std::strtol(value, &end, 10);
    // The whole text must be a number from 0 to 63; "12x" and "64" both fall back to display 0.
    return *end == 0 && n >= 0 && n < 64 ? static_cast<int>(n) : 0;
}

} // namespace

void SimulatedUsbBackend::refreshFromFolder()
{
    const char* folder = ZVHardwareSimulatedFolder();
    if (!folder || !*folder)
        return;
    // The folder is gathered completely before m_devices is changed. If it cannot be opened, this
    // stays empty and all devices are removed; with no folder configured, the return above leaves
    // them alone.
    std::map<std::string, std::pair<pod::UsbDeviceInfo, std::string>> present;
    if (DIR* dir = ::opendir(folder)) {
        while (dirent* entry = ::readdir(dir)) {
            if (entry->d_type != DT_REG)
                continue;
            std::ifstream file(std::string(folder) + "/" + entry->d_name, std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            ZVHardwareDescriptor descriptor {};
            if (text.size() > kZVHardwareDescriptorMaxBytes
                || !ZVHardwareDescriptorParse(text.data(), text.size(), &descriptor))
                continue;
            // The daemon's sysfs form: the last part of the path ("100-1").
            std::string path = descriptor.path;
            const size_t slash = path.rfind('/');
            pod::UsbDeviceInfo info;
            if (!parseSysfsName(slash == std::string::npos ? path : path.substr(slash + 1), info))
                continue;
            info.vendor = static_cast<uint16_t>(descriptor.vendor);
            info.product = static_cast<uint16_t>(descriptor.product);
            present[info.sysfsName] = { info, descriptor.serial };
        }
        ::closedir(dir);
    }
    // Taking the next iterator from erase() keeps the loop valid while entries are removed.
    for (auto it = m_devices.begin(); it != m_devices.end();)
        it = present.count(it->first) ? std::next(it) : m_devices.erase(it);
    // Only new names get a pod. One that is already present keeps its object, and with it its
    // EEPROM, registers and recorded frames, across scans; its stored device information is not
    // updated either.
    for (const auto& entry : present)
        if (!m_devices.count(entry.first))
            m_devices[entry.first]
                = { entry.second.first,
                      SimulatedColorimeterPod::onSceneDisplay(
                          serialNumberFor(entry.second.second, entry.first), scenePodDisplay()) };
}

std::vector<pod::UsbDeviceInfo> SimulatedUsbBackend::devices()
{
    // No other call scans the folder, so open() knows the devices as of the last listing.
    if (m_fromFolder)
        refreshFromFolder();
    std::vector<pod::UsbDeviceInfo> out;
    for (const auto& entry : m_devices)
        out.push_back(entry.second.first);
    return out;
}

int SimulatedUsbBackend::open(const pod::UsbDeviceInfo& device)
{
    if (!m_devices.count(device.sysfsName))
        return pod::kUsbNoDevice;
    // Numbers are not reused after close(), and one device can be open under several handles that
    // share the same pod.
    const int handle = m_next++;
    m_open[handle] = device.sysfsName;
    return handle;
}

int SimulatedUsbBackend::claimInterface(int handle, int)
{
    const auto open = m_open.find(handle);
    if (open == m_open.end())
        return pod::kUsbNoDevice;
    const std::shared_ptr<SimulatedPod> p = pod(open->second);
    if (!p)
        return pod::kUsbNoDevice;
    // Counts down one refusal per attempt: with busyClaims at 2, two claims report busy and the
    // third succeeds.
    if (p->busyClaims > 0) {
        --p->busyClaims;
        return pod::kUsbBusy;
    }
    return 0;
}

void SimulatedUsbBackend::releaseInterface(int, int) {}

void SimulatedUsbBackend::close(int handle) { m_open.erase(handle); }

int SimulatedUsbBackend::control(int handle, uint8_t requestType, uint8_t request, uint16_t value, uint16_t index,
    uint8_t* data, uint16_t length, unsigned)
{
    const auto open = m_open.find(handle);
    if (open == m_open.end())
        return pod::kUsbNoDevice;
    // A pod removed by a scan while its handle is open ends up as kUsbNoDevice here. The handle
    // itself stays valid until close().
    const std::shared_ptr<SimulatedPod> p = pod(open->second);
    return p ? p->request(requestType, request, value, index, data, length) : pod::kUsbNoDevice;
}

std::string SimulatedUsbBackend::devicePath(const pod::UsbDeviceInfo& device) { return device.sysfsName; }

std::shared_ptr<pod::UsbBackend> simulatedUsbBackendWhenOn()
{
    if (!Instruments::simulationEnabled())
        return nullptr;
    // Each call makes a separate backend with its own pods and handles, so pod state is not shared
    // between two of them.
    return std::make_shared<SimulatedUsbBackend>(true);
}

namespace {
// The comma expression exists for its side effect: it installs the factory while statics are
// initialised, and true merely gives the constant a value.
const bool registered = (pod::setSimulatedUsbBackendFactory(&simulatedUsbBackendWhenOn), true);
} // namespace

} // namespace meridel::sim
