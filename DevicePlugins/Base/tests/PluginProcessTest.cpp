// The plug-in base in real plug-in processes the real daemon starts, with a scripted bundle: the
// attached record, the command state machine seen by two clients, and the ways the process ends.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <functional>
#include <set>

#include "DaemonProcess.h"
#include "FrameworkTestSupport.h"
#include "ZevrinDevice/ZVCoder.h"
#include "ZevrinDevice/ZVDeviceCenter.h"
#include "ZevrinDevice/ZVHardware.h"
#include "ZevrinDevice/ZVMeasurement.h"
#include "ZevrinDevice/ZVNumber.h"

using daemontest::DaemonProcess;

namespace {

constexpr const char* kPath = "/sim/scripted/1";
constexpr const char* kName = "Scripted";

// One client of the bus: its records and the responses it hears.
struct Client {
    ZVDeviceCenterRef center = nullptr;
    std::vector<Owned<ZVDeviceCommandResponseRef>> responses;
    Owned<ZVDeviceRef> last;
    static void onDevice(void* self, ZVDeviceRef device, ZVDeviceNotificationKind)
    {
        ZVRetain(device);
        static_cast<Client*>(self)->last.reset(device);
    }
    static void onResponse(void* self, ZVDeviceCommandResponseRef response)
    {
        ZVRetain(response);
        static_cast<Client*>(self)->responses.emplace_back(response);
    }
    void attach(ZVDeviceCenterRef c)
    {
        center = c;
        ZVDeviceCenterRegisterDeviceObserver(center, this, str(kName).get(), &onDevice);
        ZVDeviceCenterRegisterCommandResponseObserver(center, this, str(kName).get(), &onResponse, true);
    }
    void detach()
    {
        ZVDeviceCenterUnregisterObserver(center, this);
        responses.clear();
        last.reset();
    }
    ZVDeviceRef record() const { return ZVDeviceCenterGetDeviceByPath(center, str(kPath).get()); }
    std::string attribute(const char* key) const
    {
        ZVDeviceRef d = record();
        if (!d)
            return "<none>";
        const char* t = ZVStringGetCString(ZVDeviceGetAttributeForKeyAsString(d, str(key).get()));
        return t ? t : "<null>";
    }
};

std::string ticketOf(ZVDeviceCommandResponseRef response)
{
    Owned<ZVDeviceCommandRef> command = own(ZVDeviceCommandResponseCopyCommand(response));
    return text(ZVReceiptGetTicket(ZVDeviceCommandGetReceipt(command.get())));
}

std::string nameOf(ZVDeviceCommandResponseRef response)
{
    Owned<ZVDeviceCommandRef> command = own(ZVDeviceCommandResponseCopyCommand(response));
    return text(ZVDeviceCommandGetCommandName(command.get()));
}

bool processGone(pid_t pid)
{
    return pid > 0 && access(("/proc/" + std::to_string(pid)).c_str(), F_OK) != 0;
}

class ScriptedPluginTest : public ::testing::Test {
protected:
    virtual std::vector<std::string> extraEnvironment() const { return {}; }
    void SetUp() override
    {
        std::vector<std::string> environment
            = { "VELQUOR_SIMULATION=1", std::string("ZVDD_PLUGIN_PATH=") + PLUGIN_TEST_PLUGINS };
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
        m_a.attach(ZVDeviceCenterGetDistributedCenter());
        m_b.attach(ZVDeviceCenterCreate());
    }
    void TearDown() override
    {
        m_a.detach();
        ZVDeviceCenterRef b = m_b.center;
        m_b.detach();
        ZVRelease(b);
        ZVTestResetDistributedCenter();
        ZVTestSelectTransport(kZVTestTransportHub);
        unsetenv("ZV_DEVICE_TEST_PORT");
        ZVHardwareDescriptorRemove("scripted-1");
        if (m_oldRuntime.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", m_oldRuntime.c_str(), 1);
    }
    bool pumpUntil(const std::function<bool()>& done, int milliseconds = 20000)
    {
        return daemontest::waitUntil(
            [&] {
                ZVDeviceCenterRunLoopOnce(m_a.center);
                return done();
            },
            milliseconds);
    }
    std::string pluginLog() const
    {
        const std::string daemonLog = m_daemon.logPath();
        return daemontest::readFile(daemonLog.substr(0, daemonLog.rfind('/')) + "/device_Scripted.log");
    }
    // The descriptor is written and the plug-in process started; true once its record is attached.
    bool plugInAndLaunch()
    {
        ZVHardwareDescriptor d {};
        d.vendor = 0x9E10;
        d.product = 0x7F00;
        std::strcpy(d.name, kName);
        std::strcpy(d.serial, "SCRIPTED-1");
        std::strcpy(d.path, kPath);
        if (!ZVHardwareDescriptorWrite(&d, "scripted-1"))
            return false;
        if (!pumpUntil([&] { return m_a.record() != nullptr && m_b.record() != nullptr; }))
            return false;
        auto unproxy = own(ZVDeviceCommandCreate(str("__Unproxy__").get()));
        ZVDeviceSendCommand(m_a.record(), unproxy.get());
        return pumpUntil([&] { return m_a.attribute("DeviceProcessPID") != "<null>"; }, 40000);
    }
    pid_t pluginPid() const { return pid_t(std::atoi(m_a.attribute("DeviceProcessPID").c_str())); }

    // Sends from the client and waits for the response to that very command. A command expected to
    // get none is followed by a "GetCommands" of the same client: once that is answered, the plug-in
    // (which serves commands in order) has passed the first without a response; null then.
    ZVDeviceCommandResponseRef send(Client& client, const char* name,
        std::vector<std::pair<std::string, std::string>> arguments = {}, bool answered = true)
    {
        auto command = own(ZVDeviceCommandCreate(str(name).get()));
        for (const auto& [key, value] : arguments)
            ZVDeviceCommandSetArgument(command.get(), str(key.c_str()).get(), str(value.c_str()).get());
        ZVDeviceRef record = client.record();
        if (!record)
            return nullptr;
        const std::string ticket = text(ZVReceiptGetTicket(ZVDeviceSendCommand(record, command.get())));
        std::string markerTicket;
        if (!answered) {
            auto marker = own(ZVDeviceCommandCreate(str("GetCommands").get()));
            markerTicket = text(ZVReceiptGetTicket(ZVDeviceSendCommand(record, marker.get())));
        }
        ZVDeviceCommandResponseRef found = nullptr;
        pumpUntil([&] {
            ZVDeviceCenterRunLoopOnce(client.center);
            bool markerSeen = false;
            for (const auto& r : client.responses) {
                const std::string t = ticketOf(r.get());
                if (t == ticket && nameOf(r.get()) == name)
                    found = r.get();
                markerSeen |= !answered && t == markerTicket;
            }
            return found != nullptr || markerSeen;
        });
        return found;
    }
    int codeOf(Client& client, const char* name, std::vector<std::pair<std::string, std::string>> arguments = {})
    {
        ZVDeviceCommandResponseRef r = send(client, name, std::move(arguments));
        return r ? ZVDeviceCommandResponseGetCode(r) : 9999;
    }

    DaemonProcess m_daemon;
    std::string m_oldRuntime;
    Client m_a;
    Client m_b;
};

// Each "[Scripted] connect begin|end <pid> <ns>" line of the log, in order.
struct ConnectLine {
    bool begin;
    int pid;
    long long at;
};
std::vector<ConnectLine> connectLines(const std::string& log)
{
    std::vector<ConnectLine> out;
    const std::string key = "[Scripted] connect ";
    for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
        ConnectLine line {};
        char word[8] = {};
        if (std::sscanf(log.c_str() + at + key.size(), "%7s %d %lld", word, &line.pid, &line.at) == 3) {
            line.begin = std::string(word) == "begin";
            out.push_back(line);
        }
    }
    return out;
}

struct AttachCase {
    const char* script;
    bool attaches;
    size_t tries;
};

void PrintTo(const AttachCase& c, std::ostream* out)
{
    *out << c.script;
}

class ScriptedAttachTest : public ScriptedPluginTest, public ::testing::WithParamInterface<AttachCase> {
    std::vector<std::string> extraEnvironment() const override
    {
        return { std::string("VELQUOR_TEST_CONNECT=") + GetParam().script };
    }
};

class ScriptedFamilyTest : public ScriptedPluginTest {
    std::vector<std::string> extraEnvironment() const override { return { "VELQUOR_TEST_CONNECT_HOLD_MS=400" }; }
};

class ScriptedLockTest : public ScriptedPluginTest {
    std::vector<std::string> extraEnvironment() const override { return { "VELQUOR_TEST_LOCK_SECONDS=1" }; }
};

} // namespace

TEST_F(ScriptedPluginTest, TheAttachedRecordCarriesTheBaseAttributes)
{
    ASSERT_TRUE(plugInAndLaunch()) << m_daemon.log() << pluginLog();
    ZVDeviceRef d = m_a.record();
    ASSERT_TRUE(d);
    EXPECT_TRUE(ZVDeviceGetAvailable(d));
    EXPECT_EQ(m_a.attribute("AutoCalibratesOnButtonPress"), "true");
    EXPECT_EQ(m_a.attribute("DisplayName"), "Scripted instrument");
    EXPECT_EQ(m_a.attribute("DevicePath"), kPath);
    EXPECT_EQ(m_a.attribute("DeviceLogName"), "device_Scripted");
    EXPECT_EQ(text(ZVDeviceGetServiceVersion(d)), "4.2.1");
    EXPECT_EQ(text(ZVDeviceGetSerialNumber(d)), "SCRIPTED-1");
    const std::string sid = m_a.attribute("_sid_");
    EXPECT_FALSE(sid.empty());
    const pid_t pid = pluginPid();
    ASSERT_GT(pid, 0);
    const std::string sidArgument = std::string("-sid") + '\0' + sid + '\0';
    EXPECT_NE(daemontest::readFile("/proc/" + std::to_string(pid) + "/cmdline").find(sidArgument), std::string::npos);
    EXPECT_EQ(m_daemon.log().find("[ZVLibrary]"), std::string::npos) << "the bundle's entries load cleanly";
}

// The default commands, the calibration and button rules and the codes, one row each, in order.
TEST_F(ScriptedPluginTest, TheCommandStateMachineAnswersEachCaseWithItsCode)
{
    ASSERT_TRUE(plugInAndLaunch()) << m_daemon.log() << pluginLog();
    struct Row {
        const char* what;
        const char* command;
        std::vector<std::pair<std::string, std::string>> arguments;
        int code;
    };
    const std::vector<Row> rows = {
        { "uncalibrated, auto-calibration on", "Measure", {}, 11 },
        { "auto-calibration off by a digit", "SetAttribute", { { "key", "AutoCalibratesOnButtonPress" }, { "value", "1" } }, 0 },
        { "uncalibrated, auto-calibration off", "Measure", {}, 47 },
        { "button calibration while off", "Calibrate", { { "source", "hardware" } }, 47 },
        { "auto-calibration on by Yes", "SetAttribute", { { "key", "AutoCalibratesOnButtonPress" }, { "value", "Yes" } }, 0 },
        { "calibration", "Calibrate", {}, 0 },
        { "measurement", "Measure", {}, 0 },
        { "software off", "SetAttribute", { { "key", "SoftwareMeasurement" }, { "value", "0" } }, 0 },
        { "software measurement refused", "Measure", {}, 13 },
        { "button measurement passes", "Measure", { { "source", "hardware" } }, 0 },
        { "last calibration failed", "SetAttribute", { { "key", "CalibrationStatus" }, { "value", "-1" } }, 0 },
        { "mode while calibration failed", "SetMode", { { "Mode", "SingleEmission" } }, 8 },
        { "unknown attribute", "SetAttribute", { { "key", "Nothing" }, { "value", "1" } }, 15 },
        { "unknown command", "Frobnicate", {}, 15 },
        { "deprecated", "Disable", {}, 0 },
        { "quit", "Quit", {}, 0 },
    };
    for (const Row& row : rows) {
        ZVDeviceCommandResponseRef r = send(m_a, row.command, row.arguments);
        ASSERT_TRUE(r) << row.what;
        EXPECT_EQ(ZVDeviceCommandResponseGetCode(r), row.code) << row.what;
        if (std::string(row.command) == "Frobnicate") {
            EXPECT_EQ(text(ZVDeviceCommandResponseGetMessage(r)), "scripted failure");
        }
        if (std::string(row.command) == "Measure" && row.code == 0) {
            Owned<ZVMeasurementSetRef> set = own(ZVDeviceCommandResponseCopyMeasurementSet(r));
            EXPECT_EQ(ZVMeasurementSetGetCount(set.get()), 1) << row.what;
        }
        if (std::string(row.what) == "auto-calibration off by a digit") {
            EXPECT_TRUE(pumpUntil([&] { return m_a.attribute("AutoCalibratesOnButtonPress") == "false"; }));
        }
        if (std::string(row.what) == "auto-calibration on by Yes") {
            EXPECT_TRUE(pumpUntil([&] { return m_a.attribute("AutoCalibratesOnButtonPress") == "true"; }));
        }
    }
    // The button calibration was announced before it was refused.
    bool begin = false;
    for (const auto& r : m_a.responses)
        begin |= nameOf(r.get()) == "BeginCalibrate" && ZVDeviceCommandResponseGetCode(r.get()) == 0;
    EXPECT_TRUE(begin);
    for (const char* silent : { "Poll", "Status", "__Unproxy__", "_KillInstanceNow" })
        EXPECT_EQ(send(m_a, silent, {}, false), nullptr) << silent;
}

TEST_F(ScriptedPluginTest, GetCommandsListsTheElevenDefaults)
{
    ASSERT_TRUE(plugInAndLaunch()) << m_daemon.log() << pluginLog();
    ZVDeviceCommandResponseRef r = send(m_a, "GetCommands");
    ASSERT_TRUE(r);
    ZVDataRef data = ZVDeviceCommandResponseGetData(r);
    ASSERT_TRUE(data);
    Owned<ZVTypeRef> decoded = own(ZVCoderCopyDecodedObjectFromData(data));
    auto commands = static_cast<ZVDictionaryRef>(ZVDynamicCastHelper(decoded.get(), "ZVDictionaryRef"));
    ASSERT_TRUE(commands);
    std::vector<std::string> names;
    for (ZVIndex i = 0; i < ZVDictionaryGetCount(commands); ++i)
        names.push_back(text(ZVDictionaryGetKeyAtIndex(commands, i)));
    EXPECT_EQ(names, (std::vector<std::string> { "GetCommands", "Poll", "poll", "Status", "Disable", "Enable", "Quit",
                         "Measure", "SetMode", "Calibrate", "SetAttribute" }));
    auto arguments = [&](const char* name) {
        std::vector<std::string> out;
        auto list = static_cast<ZVArrayRef>(ZVDictionaryGetObjectForKey(commands, str(name).get()));
        for (ZVIndex i = 0; i < ZVArrayGetCount(list); ++i)
            out.push_back(text(ZVArrayGetValueAtIndex(list, i)));
        return out;
    };
    EXPECT_EQ(arguments("Measure"), std::vector<std::string> { "source" });
    EXPECT_EQ(arguments("Calibrate"), std::vector<std::string> { "source" });
    EXPECT_EQ(arguments("SetMode"), std::vector<std::string> { "Mode" });
    EXPECT_EQ(arguments("SetAttribute"), (std::vector<std::string> { "Key", "value" }));
    EXPECT_TRUE(arguments("Quit").empty());
}

TEST_F(ScriptedLockTest, TheLockRefusesTheOtherClientUntilItTimesOut)
{
    ASSERT_TRUE(plugInAndLaunch()) << m_daemon.log() << pluginLog();
    ASSERT_EQ(codeOf(m_a, "Calibrate"), 0);
    ASSERT_EQ(codeOf(m_a, "Lock"), 0);
    EXPECT_TRUE(pumpUntil([&] { return m_b.record() && ZVDeviceGetLockHolder(m_b.record()) != nullptr; }));
    EXPECT_EQ(codeOf(m_b, "Measure"), -1022);
    EXPECT_EQ(codeOf(m_b, "Unlock"), -1022);
    EXPECT_EQ(codeOf(m_b, "GetCommands"), 0);
    EXPECT_EQ(codeOf(m_b, "Measure", { { "source", "hardware" } }), 0);
    EXPECT_EQ(codeOf(m_a, "Measure"), 0);
    // No more commands from A: the lock ends by itself and the record's holder goes.
    EXPECT_TRUE(pumpUntil([&] {
        ZVDeviceCenterRunLoopOnce(m_b.center);
        return m_b.record() && ZVDeviceGetLockHolder(m_b.record()) == nullptr;
    }));
    EXPECT_EQ(codeOf(m_b, "Measure"), 0);
}

TEST_F(ScriptedPluginTest, TheDaemonsSignalEndsThePluginDisconnected)
{
    ASSERT_TRUE(plugInAndLaunch()) << m_daemon.log() << pluginLog();
    const pid_t pid = pluginPid();
    ASSERT_GT(pid, 0);
    kill(pid, SIGUSR1);
    EXPECT_TRUE(daemontest::waitUntil([&] { return processGone(pid); }, 20000));
    const std::string log = pluginLog();
    EXPECT_NE(log.find("[Scripted] disconnect"), std::string::npos) << log;
    EXPECT_NE(log.find("[DevicePlugin::die_a_QuickDeath] - OUT"), std::string::npos) << log;
    EXPECT_NE(log.find("[DevicePlugin::exitDeviceService] - error code: 0"), std::string::npos) << log;
}

TEST_F(ScriptedPluginTest, DieAQuickDeathFromAClientEndsItWithoutAResponse)
{
    ASSERT_TRUE(plugInAndLaunch()) << m_daemon.log() << pluginLog();
    const pid_t pid = pluginPid();
    auto command = own(ZVDeviceCommandCreate(str("DieAQuickDeath").get()));
    ZVReceiptRef receipt = ZVDeviceSendCommand(m_a.record(), command.get());
    const std::string ticket = text(ZVReceiptGetTicket(receipt));
    EXPECT_TRUE(daemontest::waitUntil([&] { return processGone(pid); }, 20000));
    pumpUntil([] { return false; }, 200);
    for (const auto& r : m_a.responses)
        EXPECT_NE(ticketOf(r.get()), ticket);
    EXPECT_NE(pluginLog().find("[DevicePlugin::exitDeviceService] - error code: 0"), std::string::npos);
}

TEST_F(ScriptedPluginTest, KillingTheDaemonEndsThePlugin)
{
    ASSERT_TRUE(plugInAndLaunch()) << m_daemon.log() << pluginLog();
    const pid_t pid = pluginPid();
    ASSERT_GT(pid, 0);
    m_daemon.signal(SIGKILL);
    EXPECT_TRUE(daemontest::waitUntil([&] { return processGone(pid); }, 20000));
    EXPECT_NE(pluginLog().find("[DevicePlugin::die_a_QuickDeath] - OUT"), std::string::npos) << pluginLog();
}

TEST_P(ScriptedAttachTest, ConnectAnswersDecideAttachmentAndTheRetry)
{
    const AttachCase c = GetParam();
    ZVHardwareDescriptor d {};
    d.vendor = 0x9E10;
    d.product = 0x7F00;
    std::strcpy(d.name, kName);
    std::strcpy(d.path, kPath);
    ASSERT_TRUE(ZVHardwareDescriptorWrite(&d, "scripted-1"));
    ASSERT_TRUE(pumpUntil([&] { return m_a.record() != nullptr; })) << m_daemon.log();
    auto unproxy = own(ZVDeviceCommandCreate(str("__Unproxy__").get()));
    ZVDeviceSendCommand(m_a.record(), unproxy.get());
    if (c.attaches) {
        ASSERT_TRUE(pumpUntil([&] { return m_a.attribute("DeviceProcessPID") != "<null>"; }, 40000)) << pluginLog();
    } else {
        ASSERT_TRUE(pumpUntil(
            [&] {
                auto code = static_cast<ZVNumberRef>(
                    ZVDeviceGetAttributeForKey(m_a.record(), str("LastLaunchErrorCode").get()));
                return code && ZVNumberGetInteger(code) == -1020;
            },
            40000))
            << m_daemon.log() << pluginLog();
        EXPECT_NE(pluginLog().find("[DevicePlugin::exitDeviceService] - error code: -1020"), std::string::npos);
    }
    std::vector<ConnectLine> begins;
    for (const ConnectLine& line : connectLines(pluginLog()))
        if (line.begin)
            begins.push_back(line);
    ASSERT_EQ(begins.size(), c.tries) << pluginLog();
    if (c.tries == 2) {
        EXPECT_GE(begins[1].at - begins[0].at, 5000000000LL);
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptedAttachTest,
    ::testing::Values(AttachCase { "3,0", true, 2 }, AttachCase { "3,3", false, 2 }, AttachCase { "throw,0", false, 1 },
        AttachCase { "2", false, 1 }),
    [](const auto& info) {
        std::string name = info.param.script;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return "Answers_" + name;
    });

TEST_F(ScriptedFamilyTest, TwoProcessesOfOneFamilyNeverConnectAtOnce)
{
    for (int n : { 1, 2 }) {
        ZVHardwareDescriptor d {};
        d.vendor = 0x9E10;
        d.product = 0x7F00;
        std::strcpy(d.name, kName);
        std::snprintf(d.path, sizeof d.path, "/sim/scripted/%d", n);
        ASSERT_TRUE(ZVHardwareDescriptorWrite(&d, ("scripted-" + std::to_string(n)).c_str()));
    }
    std::vector<ZVDeviceRef> records;
    ASSERT_TRUE(pumpUntil([&] {
        Owned<ZVArrayRef> all = own(ZVDeviceCenterCopyDevicesWithName(m_a.center, str(kName).get()));
        return ZVArrayGetCount(all.get()) == 2;
    })) << m_daemon.log();
    Owned<ZVArrayRef> all = own(ZVDeviceCenterCopyDevicesWithName(m_a.center, str(kName).get()));
    for (ZVIndex i = 0; i < 2; ++i) {
        auto unproxy = own(ZVDeviceCommandCreate(str("__Unproxy__").get()));
        ZVDeviceSendCommand((ZVDeviceRef)ZVArrayGetValueAtIndex(all.get(), i), unproxy.get());
    }
    ASSERT_TRUE(pumpUntil([&] { return connectLines(pluginLog()).size() >= 4; }, 40000)) << pluginLog();
    ZVHardwareDescriptorRemove("scripted-2");
    const std::vector<ConnectLine> lines = connectLines(pluginLog());
    std::set<int> pids;
    for (const ConnectLine& line : lines)
        pids.insert(line.pid);
    EXPECT_EQ(pids.size(), 2u);
    // Sorted by time, the lines alternate begin, end, begin, end, each end of the same process.
    std::vector<ConnectLine> sorted = lines;
    std::sort(sorted.begin(), sorted.end(), [](const ConnectLine& a, const ConnectLine& b) { return a.at < b.at; });
    for (size_t i = 0; i + 1 < sorted.size(); i += 2) {
        EXPECT_TRUE(sorted[i].begin && !sorted[i + 1].begin) << i;
        EXPECT_EQ(sorted[i].pid, sorted[i + 1].pid) << i;
    }
}
