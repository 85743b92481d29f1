#include "SimulatedUsbBackend.h"

#include <Instruments/VirtualScene.h>
#include <ZevrinDevice/ZVHardware.h>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>

namespace meridel::sim {

SimulatedPod::SimulatedPod(std::string version)
    : m_version(std::move(version))
{
}

int SimulatedPod::request(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, uint8_t* data,
    uint16_t length)
{
    requests.push_back({ requestType, request, value, index });
    if (requestType != 0xC2 || length < 8)
        return pod::kUsbPipe;
    if (value == 0)
        m_frame.clear();
    m_frame.push_back(request);
    if (index != 0)
        return length;
    // The last byte of the frame: the answer goes into this request's data stage.
    std::memset(data, 0, 8);
    std::vector<uint8_t> payload { m_frame.size() >= 2 ? m_frame[1] : uint8_t(0) };
    if (payload[0] == 0)
        for (size_t i = 0; i < m_version.size() && payload.size() < 6; ++i)
            payload.push_back(static_cast<uint8_t>(m_version[i]));
    data[1] = static_cast<uint8_t>(payload.size());
    std::copy(payload.begin(), payload.end(), data + 2);
    return length;
}

SimulatedUsbBackend::SimulatedUsbBackend(bool fromHardwareFolder)
    : m_fromFolder(fromHardwareFolder)
{
}

bool SimulatedUsbBackend::parseSysfsName(const std::string& name, pod::UsbDeviceInfo& info)
{
    const size_t dash = name.find('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 >= name.size())
        return false;
    int bus = 0;
    for (size_t i = 0; i < dash; ++i) {
        if (name[i] < '0' || name[i] > '9' || bus > 255)
            return false;
        bus = bus * 10 + (name[i] - '0');
    }
    std::vector<uint8_t> ports;
    int port = -1;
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

void SimulatedUsbBackend::refreshFromFolder()
{
    const char* folder = ZVHardwareSimulatedFolder();
    if (!folder || !*folder)
        return;
    std::map<std::string, pod::UsbDeviceInfo> present;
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
            present[info.sysfsName] = info;
        }
        ::closedir(dir);
    }
    for (auto it = m_devices.begin(); it != m_devices.end();)
        it = present.count(it->first) ? std::next(it) : m_devices.erase(it);
    for (const auto& entry : present)
        if (!m_devices.count(entry.first))
            m_devices[entry.first] = { entry.second, std::make_shared<SimulatedPod>() };
}

std::vector<pod::UsbDeviceInfo> SimulatedUsbBackend::devices()
{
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
    const std::shared_ptr<SimulatedPod> p = pod(open->second);
    return p ? p->request(requestType, request, value, index, data, length) : pod::kUsbNoDevice;
}

std::string SimulatedUsbBackend::devicePath(const pod::UsbDeviceInfo& device) { return device.sysfsName; }

std::shared_ptr<pod::UsbBackend> simulatedUsbBackendWhenOn()
{
    if (!Instruments::simulationEnabled())
        return nullptr;
    return std::make_shared<SimulatedUsbBackend>(true);
}

namespace {
const bool registered = (pod::setSimulatedUsbBackendFactory(&simulatedUsbBackendWhenOn), true);
} // namespace

} // namespace meridel::sim
