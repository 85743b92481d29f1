// The tk40 plug-in in plug-in processes the real daemon starts, on the driver's simulated TK40
// plugged in through the simulated hardware folder: a fresh runtime folder per test, a framework
// client on loopback that sends commands (arguments, data) and waits for their responses, and the
// simulated instrument's store and control files.
#ifndef DEVICEPLUGINS_TK40_TESTS_TK40FIXTURE_H
#define DEVICEPLUGINS_TK40_TESTS_TK40FIXTURE_H

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "DaemonProcess.h"
#include "FrameworkTestSupport.h"
#include "ZevrinDevice/ZVArray.h"
#include "ZevrinDevice/ZVCoder.h"
#include "ZevrinDevice/ZVData.h"
#include "ZevrinDevice/ZVDeviceCenter.h"
#include "ZevrinDevice/ZVDictionary.h"
#include "ZevrinDevice/ZVHardware.h"
#include "ZevrinDevice/ZVMeasurement.h"

namespace tk40test {

constexpr int kVendor = 0x0FA7;
constexpr int kProduct = 0x6001;
constexpr const char* kPath = "100-1";

using Arguments = std::vector<std::pair<std::string, std::string>>;

// What a client heard for one command.
struct Reply {
    bool received = false;
    int code = 9999;
    std::string message;
    std::string data; // the response's data bytes
    bool hasData = false;
    Owned<ZVMeasurementSetRef> measurements;
};

// One measurement colour as plain values.
struct Colour {
    std::string space;
    std::vector<double> values;
    std::vector<std::pair<std::string, std::string>> attributes; // in the record's order
    std::string attribute(const std::string& key) const
    {
        for (const auto& [k, v] : attributes)
            if (k == key)
                return v;
        return "<none>";
    }
};

inline std::vector<std::vector<Colour>> coloursOf(ZVMeasurementSetRef set)
{
    std::vector<std::vector<Colour>> out;
    if (!set)
        return out;
    for (ZVIndex m = 0; m < ZVMeasurementSetGetCount(set); ++m) {
        ZVMeasurementRef measurement = ZVMeasurementSetGetMeasurementAtIndex(set, m);
        std::vector<Colour> colours;
        for (ZVIndex c = 0; c < ZVMeasurementGetColorCount(measurement); ++c) {
            ZVMeasurementColorRef color = ZVMeasurementGetColorAtIndex(measurement, c);
            Colour colour;
            colour.space = text(ZVMeasurementColorGetColorSpace(color));
            colour.values.resize(size_t(ZVMeasurementColorGetNumberOfValues(color)));
            if (!colour.values.empty())
                ZVMeasurementColorGetDoubleValues(color, colour.values.data(), ZVIndex(colour.values.size()));
            ZVDictionaryRef attributes = ZVMeasurementColorGetAttributes(color);
            for (ZVIndex a = 0; attributes && a < ZVDictionaryGetCount(attributes); ++a) {
                ZVTypeRef key = ZVDictionaryGetKeyAtIndex(attributes, a);
                colour.attributes.emplace_back(
                    text(key), text(ZVDictionaryGetObjectForKey(attributes, static_cast<ZVStringRef>(key))));
            }
            colours.push_back(std::move(colour));
        }
        out.push_back(std::move(colours));
    }
    return out;
}

// A decoded framework object of a response's data (null when there is none).
inline Owned<ZVTypeRef> decoded(const Reply& reply)
{
    if (!reply.hasData)
        return Owned<ZVTypeRef>();
    return own(ZVCoderCopyDecodedObjectFromBytes(reply.data.data(), reply.data.size()));
}

class Tk40Fixture : public ::testing::Test {
public:
    // Extra daemon environment of a derived fixture.
    virtual std::vector<std::string> extraEnvironment() const { return {}; }

    void SetUp() override
    {
        std::vector<std::string> environment = { "VELQUOR_SIMULATION=1" };
        for (const std::string& e : extraEnvironment())
            environment.push_back(e);
        ASSERT_TRUE(m_daemon.startServer(environment));
        // The daemon has its hardware folder before anything is plugged in.
        ASSERT_TRUE(daemontest::waitUntil([&] {
            return access((m_daemon.runtimeFolder() + "/Velquor/Hardware").c_str(), F_OK) == 0;
        })) << m_daemon.log();
        m_oldRuntime = getenv("XDG_RUNTIME_DIR") ? getenv("XDG_RUNTIME_DIR") : "";
        setenv("XDG_RUNTIME_DIR", m_daemon.runtimeFolder().c_str(), 1);
        setenv("ZV_DEVICE_TEST_PORT", std::to_string(m_daemon.port()).c_str(), 1);
        ZVTestSelectTransport(kZVTestTransportTCP);
        ZVTestResetDistributedCenter();
        m_center = ZVDeviceCenterGetDistributedCenter();
        ZVDeviceCenterRegisterCommandResponseObserver(m_center, this, nullptr, &onResponse, true);
        ZVDeviceCenterRegisterDeviceObserver(m_center, this, nullptr, &onDevice);
    }
    void TearDown() override
    {
        ZVDeviceCenterUnregisterObserver(m_center, this);
        m_responses.clear();
        ZVTestResetDistributedCenter();
        ZVTestSelectTransport(kZVTestTransportHub);
        unsetenv("ZV_DEVICE_TEST_PORT");
        for (const std::string& path : m_plugged)
            ZVHardwareDescriptorRemove(descriptorName(path).c_str());
        if (m_oldRuntime.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", m_oldRuntime.c_str(), 1);
    }

    static void onResponse(void* self, ZVDeviceCommandResponseRef response)
    {
        ZVRetain(response);
        static_cast<Tk40Fixture*>(self)->m_responses.emplace_back(response);
    }
    static void onDevice(void* self, ZVDeviceRef device, ZVDeviceNotificationKind kind)
    {
        auto* fixture = static_cast<Tk40Fixture*>(self);
        if (kind == kZVDeviceNotificationDisappeared) {
            ++fixture->m_disappeared;
            return;
        }
        // Each calibration status a record was announced with, repeats left out.
        const int status = ZVDeviceGetCalibrationStatus(device);
        if (fixture->m_calibrationSeen.empty() || fixture->m_calibrationSeen.back() != status)
            fixture->m_calibrationSeen.push_back(status);
    }

    bool pumpUntil(const std::function<bool()>& done, int milliseconds = 30000)
    {
        return daemontest::waitUntil(
            [&] {
                ZVDeviceCenterRunLoopOnce(m_center);
                return done();
            },
            milliseconds);
    }

    static std::string descriptorName(const std::string& path) { return "tk40-" + path; }

    // The simulated instrument's own folder (its files, records and control file), as the driver in
    // the plug-in process names it.
    std::string storeFolder(const std::string& path = kPath) const
    {
        std::string name;
        for (char c : path)
            name += (c == '/' || c == '\\') ? '_' : c;
        return m_daemon.runtimeFolder() + "/Velquor/SimulatedStore/" + name;
    }

    // Writes a file of the simulated instrument's store, readable by the daemon's user (the store
    // is made when missing, owned as the runtime folder is).
    bool writeStoreFile(const std::string& name, const std::string& bytes, const std::string& path = kPath)
    {
        struct stat owner {};
        if (stat(m_daemon.runtimeFolder().c_str(), &owner) != 0)
            return false;
        const std::string base = m_daemon.runtimeFolder() + "/Velquor/SimulatedStore";
        for (const std::string& folder : { m_daemon.runtimeFolder() + "/Velquor", base, storeFolder(path) }) {
            if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
                return false;
            if (chown(folder.c_str(), owner.st_uid, owner.st_gid) != 0)
                return false;
        }
        const std::string file = storeFolder(path) + "/" + name;
        const std::string temp = file + ".test-partial";
        const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const bool written = write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
        const bool owned = fchown(fd, owner.st_uid, owner.st_gid) == 0;
        close(fd);
        return written && owned && rename(temp.c_str(), file.c_str()) == 0;
    }
    // The simulated instrument's control file, read by it on every request (the mode it starts in
    // only when it is made): "mode N", "fault CODE STATUS" (hex), "linger", "calibration-fails",
    // "absent" (lines).
    bool writeControl(const std::string& lines, const std::string& path = kPath)
    {
        return writeStoreFile(".control", lines, path);
    }
    // Hands event words (hex, e.g. "2252 2253") to the instrument's interrupt pipe; true once the
    // pipe has taken them.
    bool sendEvents(const std::string& words, const std::string& path = kPath)
    {
        const std::string file = storeFolder(path) + "/.events";
        return writeStoreFile(".events", words, path)
            && pumpUntil([&] { return access(file.c_str(), F_OK) != 0; }, 20000);
    }
    std::string readStoreFile(const std::string& name, const std::string& path = kPath) const
    {
        return daemontest::readFile(storeFolder(path) + "/" + name);
    }

    // Plugs the simulated TK40 at path in; true once the daemon shows its (proxy) record.
    bool plugIn(const std::string& path = kPath)
    {
        ZVHardwareDescriptor d {};
        d.vendor = kVendor;
        d.product = kProduct;
        std::strcpy(d.deviceClass, "USB");
        std::strcpy(d.name, "TK40");
        std::snprintf(d.serial, sizeof d.serial, "SIM-TK40-%s", path.c_str());
        std::snprintf(d.path, sizeof d.path, "%s", path.c_str());
        if (!ZVHardwareDescriptorWrite(&d, descriptorName(path).c_str()))
            return false;
        m_plugged.push_back(path);
        return pumpUntil([&] { return record(path) != nullptr; });
    }
    void unplug(const std::string& path = kPath) { ZVHardwareDescriptorRemove(descriptorName(path).c_str()); }

    // The first command launches the plug-in; true once its process has attached the record.
    bool launch(const std::string& path = kPath)
    {
        ZVDeviceRef device = record(path);
        if (!device)
            return false;
        auto unproxy = own(ZVDeviceCommandCreate(str("__Unproxy__").get()));
        ZVDeviceSendCommand(device, unproxy.get());
        return pumpUntil([&] { return attribute("DeviceProcessPID", path) != "<null>"; }, 40000);
    }
    // Plugged in, launched and connected (the serial number published).
    bool plugInAndConnect(const std::string& path = kPath)
    {
        return plugIn(path) && launch(path)
            && pumpUntil([&] { return !serialNumber(path).empty() && attribute("ModelName", path) == "TK40"; });
    }

    ZVDeviceRef record(const std::string& path = kPath) const
    {
        return ZVDeviceCenterGetDeviceByPath(m_center, str(path.c_str()).get());
    }
    std::string attribute(const char* key, const std::string& path = kPath) const
    {
        ZVDeviceRef device = record(path);
        if (!device)
            return "<none>";
        const char* t = ZVStringGetCString(ZVDeviceGetAttributeForKeyAsString(device, str(key).get()));
        return t ? t : "<null>";
    }
    std::string serialNumber(const std::string& path = kPath) const
    {
        ZVDeviceRef device = record(path);
        return device ? text(ZVDeviceGetSerialNumber(device)) : std::string();
    }
    pid_t pluginPid(const std::string& path = kPath) const
    {
        return pid_t(std::atoi(attribute("DeviceProcessPID", path).c_str()));
    }

    // Sends a command (with arguments and, when given, data) and waits for the response to it.
    Reply send(const std::string& name, const Arguments& arguments = {}, const std::string* data = nullptr,
        const std::string& path = kPath, int milliseconds = 30000)
    {
        Reply reply;
        ZVDeviceRef device = record(path);
        if (!device)
            return reply;
        auto command = own(ZVDeviceCommandCreate(str(name.c_str()).get()));
        for (const auto& [key, value] : arguments)
            ZVDeviceCommandSetArgument(command.get(), str(key.c_str()).get(), str(value.c_str()).get());
        if (data) {
            auto bytes = own(ZVDataCreateWithBytes(data->data(), ZVIndex(data->size())));
            ZVDeviceCommandSetData(command.get(), bytes.get());
        }
        const std::string ticket = text(ZVReceiptGetTicket(ZVDeviceSendCommand(device, command.get())));
        ZVDeviceCommandResponseRef found = nullptr;
        pumpUntil(
            [&] {
                found = responseFor(ticket, name);
                return found != nullptr;
            },
            milliseconds);
        if (!found)
            return reply;
        reply.received = true;
        reply.code = ZVDeviceCommandResponseGetCode(found);
        reply.message = text(ZVDeviceCommandResponseGetMessage(found));
        if (ZVDataRef bytes = ZVDeviceCommandResponseGetData(found)) {
            reply.hasData = true;
            reply.data.assign(static_cast<const char*>(ZVDataGetBytes(bytes)),
                size_t(ZVDataGetLength(bytes)));
        }
        if (ZVDeviceCommandResponseContainsMeasurementSet(found))
            reply.measurements = own(ZVDeviceCommandResponseCopyMeasurementSet(found));
        return reply;
    }
    int codeOf(const std::string& name, const Arguments& arguments = {})
    {
        return send(name, arguments).code;
    }
    ZVDeviceCommandResponseRef responseFor(const std::string& ticket, const std::string& name) const
    {
        for (const auto& r : m_responses) {
            Owned<ZVDeviceCommandRef> c = own(ZVDeviceCommandResponseCopyCommand(r.get()));
            if (text(ZVReceiptGetTicket(ZVDeviceCommandGetReceipt(c.get()))) == ticket
                && text(ZVDeviceCommandGetCommandName(c.get())) == name)
                return r.get();
        }
        return nullptr;
    }
    // The codes of every response to a command of this name heard so far, in order.
    std::vector<int> codesHeardFor(const std::string& name) const
    {
        std::vector<int> codes;
        for (const auto& r : m_responses) {
            Owned<ZVDeviceCommandRef> c = own(ZVDeviceCommandResponseCopyCommand(r.get()));
            if (text(ZVDeviceCommandGetCommandName(c.get())) == name)
                codes.push_back(ZVDeviceCommandResponseGetCode(r.get()));
        }
        return codes;
    }

    // The plug-in's log file ("device_TK40.log" beside the daemon's log).
    std::string pluginLog() const
    {
        const std::string daemonLog = m_daemon.logPath();
        return daemontest::readFile(daemonLog.substr(0, daemonLog.rfind('/')) + "/device_TK40.log");
    }
    bool waitForPluginLog(const std::string& line, int milliseconds = 30000)
    {
        return pumpUntil([&] { return pluginLog().find(line) != std::string::npos; }, milliseconds);
    }
    static size_t occurrences(const std::string& all, const std::string& part)
    {
        size_t count = 0;
        for (size_t at = all.find(part); at != std::string::npos; at = all.find(part, at + part.size()))
            ++count;
        return count;
    }
    std::string diagnostics() const
    {
        size_t descriptors = 0;
        if (DIR* folder = opendir("/proc/self/fd")) {
            while (readdir(folder))
                ++descriptors;
            closedir(folder);
        }
        return "open descriptors: " + std::to_string(descriptors) + "\ndaemon log " + m_daemon.logPath() + ":\n"
            + m_daemon.log() + "\nplug-in log:\n" + pluginLog();
    }

    daemontest::DaemonProcess m_daemon;
    std::string m_oldRuntime;
    ZVDeviceCenterRef m_center = nullptr;
    std::vector<Owned<ZVDeviceCommandResponseRef>> m_responses;
    std::vector<std::string> m_plugged;
    int m_disappeared = 0;
    std::vector<int> m_calibrationSeen;
};

} // namespace tk40test

#endif
