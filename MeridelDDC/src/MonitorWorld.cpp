/*
 * Builds the inventory of desktop displays, finds the I2C bus that leads to a display and tries to
 * put a DDC/CI controller on it. Init runs InventoryMonitors, which creates an adapter and a
 * monitor per output, asks findDdcBus for the bus, lets GetMonitorsOnDesktop gather the monitors
 * and only then opens controllers. Adapters own their monitors; m_monitors holds borrowed pointers
 * for the lookups, which find nothing until the inventory has filled it. findDdcBus reads sysfs
 * first and opens bus devices only when that yields no bus.
 */
#include "MonitorWorld.h"

#include "AdapterCable.h"
#include "Controllers.h"
#include "Diagnostics.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include <sys/stat.h>

namespace meridel {

namespace {

constexpr size_t kMaxSysfsFile = 4096;

// Returns at most kMaxSysfsFile bytes, and an empty string when the file can't be opened, so
// callers treat a missing file and an empty one alike.
std::string readSmallFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::string();
    std::string text(kMaxSysfsFile, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // gcount() is what was really read; without this cut the text would keep its zero padding up
    // to 4096 bytes.
    text.resize(static_cast<size_t>(file.gcount()));
    return text;
}

std::vector<std::string> listFolder(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(dir);
    }
    // readdir gives no fixed order; sorting makes "first match" repeatable in the callers. The
    // order is textual, so "i2c-10" comes before "i2c-9".
    std::sort(names.begin(), names.end());
    return names;
}

// "i2c-4" -> 4; -1 for anything else.
int busNumber(const std::string& name)
{
    // The length limit leaves one to four digits, so the number stays within 0 to 9999 and can't
    // overflow.
    if (name.compare(0, 4, "i2c-") != 0 || name.size() == 4 || name.size() > 8)
        return -1;
    int number = 0;
    for (size_t i = 4; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return -1;
        // For "i2c-12" the number goes from 0 to 1, then 1 * 10 + 2 = 12.
        number = number * 10 + (name[i] - '0');
    }
    return number;
}

std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\0'))
        text.pop_back();
    return text;
}

// The connector's bus: its "ddc" link, else a child "i2c-N" (the DisplayPort aux channel's adapter).
int connectorBus(const std::string& connector)
{
    char target[512];
    const ssize_t n = ::readlink((connector + "/ddc").c_str(), target, sizeof target - 1);
    if (n > 0) {
        // readlink adds no terminating zero, so the string is built from the returned length. A
        // link ending in "/i2c-5" gives bus 5; one that doesn't end in a bus name falls through to
        // the child folders.
        std::string link(target, static_cast<size_t>(n));
        const size_t slash = link.rfind('/');
        const int bus = busNumber(slash == std::string::npos ? link : link.substr(slash + 1));
        if (bus >= 0)
            return bus;
    }
    for (const std::string& child : listFolder(connector)) {
        const int bus = busNumber(child);
        if (bus >= 0)
            return bus;
    }
    return -1;
}

// Compares only the 128-byte base block, so extension blocks don't matter. The size checks must
// come before memcmp; they also make an absent or empty edid file a plain mismatch.
bool sameEdid(const std::string& bytes, const std::vector<uint8_t>& edid)
{
    return edid.size() >= 128 && bytes.size() >= 128 && std::memcmp(bytes.data(), edid.data(), 128) == 0;
}

std::string adapterNameFor(const std::string& sys, int bus, const std::string& connector)
{
    const std::string model = trimmed(readSmallFile(sys + "/bus/i2c/devices/i2c-" + std::to_string(bus) + "/name"));
    // Yields "model (connector)", or the connector alone when the bus has no readable name.
    std::string name = model.empty() ? connector : model + " (" + connector + ")";
    return name.substr(0, 254);
}

} // namespace

std::string findDdcBus(const DesktopOutput& output, std::string& adapterName)
{
    const std::string sys = sysfsRoot();
    const std::string drm = sys + "/class/drm";
    const std::vector<std::string> connectors = listFolder(drm);
    std::string chosen;
    for (const std::string& connector : connectors) {
        // Splits at the first dash only: "card0-HDMI-A-1" leaves "HDMI-A-1" to compare with the
        // output's name. A plain "card0" has no dash and is skipped.
        const size_t dash = connector.find('-');
        if (connector.compare(0, 4, "card") == 0 && dash != std::string::npos && connector.substr(dash + 1) == output.name) {
            chosen = connector;
            break;
        }
    }
    if (chosen.empty())
        for (const std::string& connector : connectors)
            if (sameEdid(readSmallFile(drm + "/" + connector + "/edid"), output.edid)) {
                chosen = connector;
                break;
            }
    // A connector without a bus doesn't end the search; its name is kept for the label in case the
    // scan below finds the bus. adapterName is written only when a bus is found.
    if (!chosen.empty()) {
        const int bus = connectorBus(drm + "/" + chosen);
        if (bus >= 0) {
            adapterName = adapterNameFor(sys, bus, chosen);
            return devRoot() + "/i2c-" + std::to_string(bus);
        }
    }
    // No link: ask every I2C-capable bus for its EDID and take the one that gives the output's.
    if (output.edid.size() < 128)
        return std::string();
    for (const std::string& entry : listFolder(sys + "/bus/i2c/devices")) {
        const int bus = busNumber(entry);
        if (bus < 0)
            continue;
        const std::string path = devRoot() + "/i2c-" + std::to_string(bus);
        const int fd = openI2cBus(path);
        if (fd < 0)
            continue;
        uint8_t block[128];
        const bool read = readEdidAt50(fd, block);
        // Closed before the comparison, so the descriptor is released whether or not this bus
        // matches.
        i2cDevSyscalls().close(fd);
        // read is tested first because block is uninitialised until the EDID read succeeds.
        if (read && std::memcmp(block, output.edid.data(), 128) == 0) {
            adapterName = adapterNameFor(sys, bus, chosen.empty() ? output.name : chosen);
            return path;
        }
    }
    return std::string();
}

// Reverses the byte order: 0x12345678 becomes 0x78563412.
uint32_t swapLongBytes(uint32_t value) { return __builtin_bswap32(value); }
uint16_t swapShortBytes(uint16_t value) { return __builtin_bswap16(value); }

// ---- adapters ----

CDisplayAdapterBase::~CDisplayAdapterBase()
{
    CDisplayAdapterBase::Cleanup();
}

void CDisplayAdapterBase::Cleanup()
{
    // Frees the owned monitors and leaves the list empty, so the destructor's call after an
    // explicit Cleanup finds nothing left to delete.
    while (!monitors.empty()) {
        CVesaMonitor* monitor = monitors.front();
        monitor->Cleanup();
        monitors.pop_front();
        delete monitor;
    }
}

const char* CDisplayAdapterBase::GetDeviceName() { return "<adapter name not supported>"; }

// Null means no name was set, which differs from an empty name. The pointer refers to m_name and
// is good only until the next SetDeviceName or the adapter's destruction.
const char* CDisplayAdapter::GetDeviceName() { return m_named ? m_name.c_str() : nullptr; }

void CDisplayAdapter::SetDeviceName(const char* name)
{
    m_name = name ? name : "";
    m_named = name != nullptr;
}

// ---- world ----

void CMonitorWorldBase::Cleanup()
{
    mdLog(kLogMessage, "Cleaning up Monitors and Display Adapters\n");
    while (!m_adapters.empty()) {
        CDisplayAdapter* adapter = m_adapters.front();
        adapter->Cleanup();
        m_adapters.pop_front();
        delete adapter;
    }
    // The monitors went with their adapters.
    m_monitors.clear();
}

// InventoryMonitors sets adapterCableIndex to -1, so a cable index from 0 up matches only after
// other code has assigned it.
CVesaMonitor* CMonitorWorldBase::GetMonitorFromECable(short index)
{
    mdLog(kLogMessage, "Getting Monitor From ECable Index\n");
    for (CVesaMonitor* monitor : m_monitors)
        if (monitor->adapterCableIndex == index) {
            mdLog(kLogMessage, "Found ECable Index: %d\n", index);
            return monitor;
        }
    return nullptr;
}

void CMonitorWorldBase::GetMonitorsOnDesktop()
{
    // A filled list is kept as it is, so repeated calls add no duplicates.
    if (!m_monitors.empty())
        return;
    mdLog(kLogMessage, "Finding Monitors on Desktop\n");
    for (CDisplayAdapter* adapter : m_adapters)
        for (CVesaMonitor* monitor : adapter->monitors) {
            // The back pointer is set for monitors off the desktop too, though only those on it
            // enter m_monitors.
            monitor->SetDisplayAdapter(adapter);
            if (monitor->onDesktop)
                m_monitors.push_back(monitor);
        }
    mdLog(kLogMessage, "Found %d Monitors on desktop\n", static_cast<int>(m_monitors.size()));
}

CVesaMonitor* CMonitorWorldBase::GetMonitorFromPoint(long x, long y)
{
    // Where displays overlap, as when mirrored, the first monitor in inventory order wins.
    for (CVesaMonitor* monitor : m_monitors)
        if (monitor->IsPointOnMonitor(x, y))
            return monitor;
    mdLog(kLogWarn, "WARNING: Could not find a monitor for point (x,y)\n");
    return nullptr;
}

CMonitorWorld::~CMonitorWorld()
{
    // The base destructor is defaulted and frees nothing, so the adapters have to be released
    // here.
    Cleanup();
}

bool CMonitorWorld::Init()
{
    InventoryMonitors();
    return true;
}

void CMonitorWorld::InventoryMonitors()
{
    if (m_inventoried)
        return;
    mdLog(kLogMessage, "Fault tolerant - closing any ecables in passthrough mode\n");
    for (int index = 0; index < kMaxDisplays; ++index) {
        VESAMonitorContext cable;
        if (OpenEnableCable(&cable, index) != 0)
            break;
        ecTest(cable, 0);
        CloseEnableCable(&cable);
    }
    std::vector<DesktopOutput> outputs = desktopOutputs();
    // m_displayIds has kMaxDisplays slots; outputs beyond that are dropped so the loop below stays
    // within it.
    if (outputs.size() > static_cast<size_t>(kMaxDisplays))
        outputs.resize(kMaxDisplays);
    mdLog(kLogMessage, "MonitorWorld - Discovering information about %d displays\n", static_cast<int>(outputs.size()));
    // Runs parallel to outputs. The display id is the same position, which lets the controller
    // loop find a monitor's bus again.
    std::vector<std::string> buses(outputs.size());
    for (size_t i = 0; i < outputs.size(); ++i) {
        const DesktopOutput& output = outputs[i];
        // The display id is the display registry's number: the position in the list.
        m_displayIds[i] = static_cast<uint32_t>(i);
        auto* adapter = new CDisplayAdapter;
        auto* monitor = new CVesaMonitor;
        m_adapters.push_back(adapter);
        adapter->monitors.push_back(monitor);
        // A size outside 128 to 256 bytes counts as no EDID. The display still gets its monitor
        // and adapter, with edidValid false.
        const bool haveEdid = output.edid.size() >= 128 && output.edid.size() <= 256;
        if (haveEdid) {
            uint8_t edid[256] = {};
            std::memcpy(edid, output.edid.data(), 128);
            monitor->SetEDIDExternally(edid);
        }
        std::string name;
        monitor->GetNameFromEDID(name);
        mdLog(kLogError, "\nProcessing Display: %s\n", name.c_str());
        mdLog(kLogMessage, "Set Monitor Dimensions - (%dx%d) running %dx%d\n", output.x, output.y, output.width,
            output.height);
        monitor->left = output.x;
        monitor->top = output.y;
        // Edges are desktop coordinates: an output at x 1920 that is 1920 wide has left 1920 and
        // right 3840.
        monitor->right = output.x + output.width;
        monitor->bottom = output.y + output.height;
        monitor->displayId = m_displayIds[i];
        monitor->onDesktop = true;
        monitor->adapterCableIndex = -1;
        std::string adapterName;
        buses[i] = findDdcBus(output, adapterName);
        // Without a bus the adapter stays unnamed, so its GetDeviceName returns null and its
        // service keeps the default 0xFFFFFFFF.
        if (!adapterName.empty()) {
            adapter->SetDeviceService(static_cast<unsigned int>(i));
            adapter->SetDeviceName(adapterName.c_str());
            mdLog(kLogMessage, "Matched Adapter Name for EDID: %s\n", adapterName.c_str());
        }
        monitor->edidValid = haveEdid;
        if (!haveEdid) {
            std::printf("Failed to get the EDID from the OS\n");
            mdLog(kLogError, "Error: Failed to get the EDID from the OS\n");
        }
        mdLog(kLogMessage, "\n");
    }
    // Needs the adapters filled and onDesktop set, and must precede the next loop, which walks
    // m_monitors.
    GetMonitorsOnDesktop();
    for (CVesaMonitor* monitor : m_monitors) {
        if (monitor->context.kind != 0)
            continue;
        auto* controller = new CMacDDCCIController(monitor);
        controller->SetDisplayID(monitor->displayId);
        controller->SetBusPath(monitor->displayId < buses.size() ? buses[monitor->displayId] : std::string());
        // A controller that can't open is discarded before the monitor ever sees it, and no
        // non-digital reason is recorded.
        if (!controller->OpenDevice(monitor->context, 0)) {
            delete controller;
            continue;
        }
        monitor->SetController(controller);
        if (!monitor->GetCapabilitiesString()) {
            delete controller;
            // Replaces the pointer to the controller just deleted, so the monitor isn't left
            // holding it.
            monitor->SetController(new CNullController);
            mdLog(kLogWarn, "SOFT DDC NOT SUPPORTED - NO CAPABILITIES STRING\n");
            monitor->SetForcedNonDigitalReason("Failed Getting/Parsing Monitor Capabilities String");
            continue;
        }
        // Only a result of exactly 1 counts as support; anything else ends with the null
        // controller.
        if (controller->SupportsDDC(monitor->context) == 1) {
            mdLog(kLogMessage, "Matched SoftDDC to screen\n");
            monitor->DiscoverContrastAndBrightness();
        } else {
            delete controller;
            monitor->SetController(new CNullController);
            monitor->SetForcedNonDigitalReason("Incomplete DDC Support necessary for calibration");
            mdLog(kLogWarn, "SOFT DDC NOT SUPPORTED - INCOMPLETE SUPPORT\n");
        }
    }
    m_inventoried = true;
}

} // namespace meridel
