// The colorimeter bundles in plug-in processes the real daemon starts for simulated pods of the
// hardware folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>

#include "DaemonProcess.h"
#include "FrameworkTestSupport.h"
#include "Instruments/MeasurementModels.h"
#include "Instruments/VirtualScene.h"
#include "ScopedEnv.h"
#include "ZevrinDevice/GlobalLock.h"
#include "ZevrinDevice/ZVDeviceCenter.h"
#include "ZevrinDevice/ZVDeviceConstants.h"
#include "ZevrinDevice/ZVHardware.h"
#include "ZevrinDevice/ZVMeasurement.h"
#include "ZevrinDevice/ZVNumber.h"

using daemontest::DaemonProcess;

namespace {

// A pod as plugIn() writes it into the hardware folder. The name also selects the plug-in's log
// file, and the path is the key by which record() finds the device.
struct Pod {
    const char* name; // the record's device name
    int product;
    const char* path;
    const char* display;
};

class ColorimeterProcessTest : public ::testing::Test {
protected:
    // The order matters: the daemon comes first because its runtime folder is needed for the
    // environment, then the scene, and last the center, which is fetched only after transport and
    // port point at this daemon.
    void SetUp() override
    {
        ASSERT_TRUE(m_daemon.startServer({ "VELQUOR_SIMULATION=1" }));
        // The daemon has its hardware folder before anything is plugged in.
        ASSERT_TRUE(daemontest::waitUntil([&] {
            return access((m_daemon.runtimeFolder() + "/Velquor/Hardware").c_str(), F_OK) == 0;
        })) << m_daemon.log();
        // Remembered for TearDown(). An unset and an empty variable both become the empty string
        // here, and both are restored as unset.
        m_oldRuntime = getenv("XDG_RUNTIME_DIR") ? getenv("XDG_RUNTIME_DIR") : "";
        setenv("XDG_RUNTIME_DIR", m_daemon.runtimeFolder().c_str(), 1);
        setenv("VELQUOR_SIMULATION", "1", 1);
        // The program writes the scene the simulated pods look at, as the user the daemon runs as;
        // here a child of the test does, as that user.
        const pid_t writer = fork();
        if (writer == 0) {
            struct stat folder { };
            // The group is changed before the user: after setuid() the process would no longer be
            // allowed to change its group. The ids are taken from the owner of the runtime folder.
            if (geteuid() == 0 && stat(m_daemon.runtimeFolder().c_str(), &folder) == 0
                && (setgid(folder.st_gid) != 0 || setuid(folder.st_uid) != 0))
                _exit(2);
            std::string why;
            // Leaves with _exit so that the child does not run the exit handlers and buffered
            // output it inherited from the test process. Code 1 means the scene failed, 2 that the
            // user could not be changed.
            _exit(Instruments::ensureDefaultScene(why) ? 0 : 1);
        }
        int status = -1;
        waitpid(writer, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        setenv("ZV_DEVICE_TEST_PORT", std::to_string(m_daemon.port()).c_str(), 1);
        ZVTestSelectTransport(kZVTestTransportTCP);
        ZVTestResetDistributedCenter();
        m_center = ZVDeviceCenterGetDistributedCenter();
        ZVDeviceCenterRegisterCommandResponseObserver(m_center, this, nullptr, &onResponse, true);
    }
    // Undoes SetUp() for the next test in the same process. The observer goes first, while
    // m_center still refers to a live center, and the kept responses are dropped before that
    // center is reset.
    void TearDown() override
    {
        ZVDeviceCenterUnregisterObserver(m_center, this);
        m_responses.clear();
        ZVTestResetDistributedCenter();
        ZVTestSelectTransport(kZVTestTransportHub);
        unsetenv("ZV_DEVICE_TEST_PORT");
        unsetenv("VELQUOR_SIMULATION");
        // Done while XDG_RUNTIME_DIR still names this daemon's folder, which is put back only
        // afterwards.
        ZVHardwareDescriptorRemove("pod-1");
        if (m_oldRuntime.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", m_oldRuntime.c_str(), 1);
    }
    // Retained because the response is kept beyond this callback; the Owned entry takes over that
    // reference.
    static void onResponse(void* self, ZVDeviceCommandResponseRef response)
    {
        ZVRetain(response);
        static_cast<ColorimeterProcessTest*>(self)->m_responses.emplace_back(response);
    }
    // Each poll turns the center's loop once before asking the condition. Records and responses
    // arrive through that loop, so a plain sleep would wait for them in vain.
    bool pumpUntil(const std::function<bool()>& done, int milliseconds = 20000)
    {
        return daemontest::waitUntil(
            [&] {
                ZVDeviceCenterRunLoopOnce(m_center);
                return done();
            },
            milliseconds);
    }
    // Looks the record up anew at each call and is null until the daemon has announced the path.
    // Callers ask again instead of holding a pointer across loop turns.
    ZVDeviceRef record(const Pod& pod) const { return ZVDeviceCenterGetDeviceByPath(m_center, str(pod.path).get()); }
    std::string pluginLog(const char* name) const
    {
        // Plug-in logs lie beside the daemon's: a daemon log /a/b/d.log gives
        // /a/b/device_Lumivar.log for the name "Lumivar".
        const std::string daemonLog = m_daemon.logPath();
        return daemontest::readFile(daemonLog.substr(0, daemonLog.rfind('/')) + "/device_" + name + ".log");
    }
    // The driver of this build cannot open a simulated pod, or lacks a measuring call: the
    // plug-in says so in its log, and these tests have nothing to drive.
    bool driverMissing(const Pod& pod) const
    {
        const std::string log = pluginLog(pod.name);
        return log.find("qipOpenUSBChroma failed") != std::string::npos
            || log.find("is not in this driver build") != std::string::npos;
    }
    // Plugged in and started; true once the plug-in's own record is there.
    bool plugIn(const Pod& pod)
    {
        ZVHardwareDescriptor d {};
        d.vendor = 0x9E10;
        d.product = pod.product;
        std::strcpy(d.name, pod.name);
        std::strcpy(d.path, pod.path);
        if (!ZVHardwareDescriptorWrite(&d, "pod-1") || !pumpUntil([&] { return record(pod) != nullptr; }))
            return false;
        auto unproxy = own(ZVDeviceCommandCreate(str("__Unproxy__").get()));
        ZVDeviceSendCommand(record(pod), unproxy.get());
        return pumpUntil(
            [&] {
                return driverMissing(pod)
                    || ZVDeviceGetAttributeForKeyAsString(record(pod), str("DeviceProcessPID").get()) != nullptr;
            },
            40000);
    }
    // Sends a command and waits up to 20 seconds for its own answer, null if none came. The result
    // is borrowed from m_responses and stays valid until TearDown() clears that list. Argument
    // values remain the caller's and must live through the call.
    ZVDeviceCommandResponseRef send(
        const Pod& pod, const char* name, std::vector<std::pair<const char*, ZVTypeRef>> arguments = {})
    {
        auto command = own(ZVDeviceCommandCreate(str(name).get()));
        for (const auto& [key, value] : arguments)
            ZVDeviceCommandSetArgument(command.get(), str(key).get(), value);
        // The ticket tells this command's answer from those of earlier commands, which stay in
        // m_responses and often have the same name.
        const std::string ticket = text(ZVReceiptGetTicket(ZVDeviceSendCommand(record(pod), command.get())));
        ZVDeviceCommandResponseRef found = nullptr;
        pumpUntil([&] {
            for (const auto& r : m_responses) {
                Owned<ZVDeviceCommandRef> c = own(ZVDeviceCommandResponseCopyCommand(r.get()));
                if (text(ZVReceiptGetTicket(ZVDeviceCommandGetReceipt(c.get()))) == ticket
                    && text(ZVDeviceCommandGetCommandName(c.get())) == name)
                    found = r.get();
            }
            return found != nullptr;
        });
        return found;
    }

    DaemonProcess m_daemon;
    std::string m_oldRuntime;
    ZVDeviceCenterRef m_center = nullptr;
    std::vector<Owned<ZVDeviceCommandResponseRef>> m_responses;
};

// The record's name is the family's, "Lumivar", which also names the log and the family lock; the
// variant shows only in the DisplayName attribute.
const Pod kLumivarPro { "Lumivar", 0x3003, "100-7", "Lumivar Pro" };
const Pod kSorel { "Pocketa Sorel", 0x3010, "100-8", "Pocketa Sorel" };

// A daemon run as root, handing its plug-ins to another user, as it hands them to the seat's user.
class ColorimeterUnderRootDaemonTest : public ColorimeterProcessTest {
protected:
    // Chosen in the constructor because SetUp() starts the daemon, and by then it must be settled
    // which user the plug-ins get.
    ColorimeterUnderRootDaemonTest() { m_asRoot = m_daemon.runAsRootWithPluginsAsNobody(); }
    bool m_asRoot = false;
};

} // namespace

TEST_F(ColorimeterUnderRootDaemonTest, PluginsOfAnotherUserWaitOnTheFamilyLockAndTheDaemonOnTheirs)
{
    if (!m_asRoot)
        GTEST_SKIP() << "needs root to hand the plug-in to another user";
    // Another process of the family (root's, here) is connecting: the plug-in waits for it.
    ScopedEnv folder("ZV_LOCK_FOLDER", m_daemon.lockFolder().c_str());
    // Opened under the daemon's lock folder and taken before anything is plugged in, so the
    // plug-in meets a lock that is already held.
    zv::GlobalLock family("Lumivar");
    ASSERT_TRUE(family.lock(1));
    // A plug-in of another user cannot write into root's log folder: its lines go to standard error.
    const auto plugin = [&] { return pluginLog("Lumivar") + m_daemon.standardError(); };
    std::atomic<bool> waited { false };
    // Runs beside plugIn(), which blocks this thread while it pumps the center. The thread reads
    // only logs and leaves the center to the main thread.
    std::thread releaser([&] {
        const bool trying = daemontest::waitUntil(
            [&] { return plugin().find("lock name for 'Lumivar'") != std::string::npos; }, 40000);
        // Still attaching: not connected, and the daemon still waits on the plug-in's hardware lock.
        waited = trying && plugin().find("Device is now available") == std::string::npos
            && m_daemon.log().find("child is done starting up") == std::string::npos;
        // Released whether or not the wait was seen; otherwise the plug-in could not attach, and a
        // failed observation would also cost the whole timeout of plugIn().
        family.unlock();
    });
    const bool plugged = plugIn(kLumivarPro);
    // Joined before the first assertion that can leave the test: destroying a thread that is still
    // joinable ends the process.
    releaser.join();
    ASSERT_TRUE(plugged) << plugin();
    if (driverMissing(kLumivarPro))
        GTEST_SKIP() << "the pod driver of this build cannot serve a simulated pod";
    EXPECT_TRUE(waited.load()) << plugin();
    EXPECT_NE(plugin().find("Device is now available"), std::string::npos);
    EXPECT_NE(m_daemon.log().find("child is done starting up"), std::string::npos) << m_daemon.log();
    const std::string pid
        = text(ZVDeviceGetAttributeForKeyAsString(record(kLumivarPro), str("DeviceProcessPID").get()));
    const std::string status = daemontest::readFile("/proc/" + pid + "/status");
    // The first number on the Uid line of /proc/<pid>/status is the real user id. The newline and
    // tabs in the pattern tie the match to that field and that exact number.
    EXPECT_NE(status.find("\nUid:\t65534\t"), std::string::npos) << status;
}

TEST_F(ColorimeterProcessTest, Lm2AttachesAsItsVariantWithEmissionAndItsNumberAttributes)
{
    ASSERT_TRUE(plugIn(kLumivarPro)) << m_daemon.log() << pluginLog("Lumivar");
    if (driverMissing(kLumivarPro))
        GTEST_SKIP() << "the pod driver of this build cannot serve a simulated pod";
    ZVDeviceRef d = record(kLumivarPro);
    EXPECT_EQ(text(ZVDeviceGetAttributeForKeyAsString(d, str("DisplayName").get())), "Lumivar Pro");
    EXPECT_EQ(ZVDeviceGetCalibrationStatus(d), 1);
    EXPECT_EQ(text(ZVDeviceGetMode(d)), "SingleEmission");
    // The cast gives null for a value of another type, so this checks that the attribute is a
    // number and not its text form.
    auto active = ZVDynamicCast(ZVDeviceGetAttributeForKey(d, kZVDeviceAttributeActiveCalibration), ZVNumberRef);
    EXPECT_TRUE(active);
    EXPECT_TRUE(ZVDynamicCast(ZVDeviceGetAttributeForKey(d, kZVDeviceAttributeIntegrationTime), ZVNumberRef));
    EXPECT_NE(pluginLog("Lumivar").find("GOOD ONE Path: 100-7"), std::string::npos);
}

TEST_F(ColorimeterProcessTest, Lm2AnswersItsOwnCommandsAndAttributes)
{
    ASSERT_TRUE(plugIn(kLumivarPro)) << m_daemon.log() << pluginLog("Lumivar");
    if (driverMissing(kLumivarPro))
        GTEST_SKIP() << "the pod driver of this build cannot serve a simulated pod";
    // One command with its expected response code. The arguments hold bare pointers, so the
    // strings and the number created below must outlive the table.
    struct Row {
        const char* what;
        const char* command;
        std::vector<std::pair<const char*, ZVTypeRef>> arguments;
        int code;
    };
    auto lcd = str("lcd");
    auto one = str("1");
    auto ambient = str("SingleAmbientLight");
    auto boolean = own(ZVNumberCreateWithBoolean(true));
    const std::vector<Row> rows = {
        { "display measure type is not handled", "SetDisplayMeasureType", {}, 15 },
        { "screen type in lower case", "SetScreenType", { { "value", lcd.get() } }, 0 },
        { "active calibration 1", "SetAttribute",
            { { "key", kZVDeviceAttributeActiveCalibration }, { "value", one.get() } }, 0 },
        { "a boolean asks for 99999", "SetAttribute",
            { { "key", kZVDeviceAttributeActiveCalibration }, { "value", boolean.get() } }, 9 },
        { "no value", "SetAttribute", { { "key", kZVDeviceAttributeActiveCalibration } }, 9 },
        { "calibration passes through", "Calibrate", {}, 0 },
    };
    for (const Row& row : rows) {
        ZVDeviceCommandResponseRef r = send(kLumivarPro, row.command, row.arguments);
        ASSERT_TRUE(r) << row.what;
        EXPECT_EQ(ZVDeviceCommandResponseGetCode(r), row.code) << row.what;
        // Code 15 stands for a command nobody handled and is left out; the failures the plug-in
        // reports itself, here the rows with 9, must carry this message.
        if (row.code != 0 && row.code != 15) {
            EXPECT_EQ(text(ZVDeviceCommandResponseGetMessage(r)), "{ERROR}") << row.what;
        }
    }
    const std::string log = pluginLog("Lumivar");
    EXPECT_NE(log.find("qipSelectCalibration which: 1"), std::string::npos);
    EXPECT_NE(log.find("qipSelectCalibration which: 99999"), std::string::npos);
    std::vector<std::string> modes;
    ZVArrayRef list = ZVDeviceGetModes(record(kLumivarPro));
    for (ZVIndex i = 0; i < ZVArrayGetCount(list); ++i)
        modes.push_back(text(ZVArrayGetValueAtIndex(list, i)));
    // Whether ambient light is offered can differ, so the refusal is checked only when the record
    // does not list that mode. When it is listed, nothing further is claimed.
    if (std::find(modes.begin(), modes.end(), "SingleAmbientLight") == modes.end()) {
        ZVDeviceCommandResponseRef r = send(kLumivarPro, "SetMode", { { "Mode", ambient.get() } });
        ASSERT_TRUE(r);
        EXPECT_EQ(ZVDeviceCommandResponseGetCode(r), 7);
    }
}

TEST_F(ColorimeterProcessTest, VrndIsTheSorelWithTheDefaultCommandsAndAnIntegrationTime)
{
    ASSERT_TRUE(plugIn(kSorel)) << m_daemon.log() << pluginLog("Pocketa Sorel");
    if (driverMissing(kSorel))
        GTEST_SKIP() << "the pod driver of this build cannot serve a simulated pod";
    ZVDeviceRef d = record(kSorel);
    EXPECT_EQ(text(ZVDeviceGetAttributeForKeyAsString(d, str("DisplayName").get())), "Pocketa Sorel");
    auto half = own(ZVNumberCreateWithDouble(0.5));
    ZVDeviceCommandResponseRef r
        = send(kSorel, "SetAttribute", { { "key", kZVDeviceAttributeIntegrationTime }, { "value", half.get() } });
    ASSERT_TRUE(r);
    // Waits for the attribute to be a number whatever the command answered; the response and the
    // changed record may arrive at different times.
    ASSERT_TRUE(pumpUntil([&] {
        return ZVDynamicCast(ZVDeviceGetAttributeForKey(record(kSorel), kZVDeviceAttributeIntegrationTime), ZVNumberRef)
            != nullptr;
    }));
    auto seconds
        = ZVDynamicCast(ZVDeviceGetAttributeForKey(record(kSorel), kZVDeviceAttributeIntegrationTime), ZVNumberRef);
    // The driver may refuse this integration time. Only an accepted value has to read back as 0.5;
    // after a refusal it is enough that some number is there.
    if (ZVDeviceCommandResponseGetCode(r) == 0) {
        EXPECT_NEAR(ZVNumberGetDouble(seconds), 0.5, 1e-6);
    }
    auto ambient = str("SingleAmbientLight");
    ZVDeviceCommandResponseRef mode = send(kSorel, "SetMode", { { "Mode", ambient.get() } });
    ASSERT_TRUE(mode);
    EXPECT_EQ(ZVDeviceCommandResponseGetCode(mode), 7);
}

// A reading of the simulated pod through the plug-in process: "yxY" then "XYZ", consistent.
TEST_F(ColorimeterProcessTest, BothPluginsMeasureEmissionAsYxyThenXyz)
{
    // The pods take turns under the same descriptor id "pod-1", so the body ends by removing one
    // before the next is plugged in.
    for (const Pod& pod : { kLumivarPro, kSorel }) {
        ASSERT_TRUE(plugIn(pod)) << m_daemon.log() << pluginLog(pod.name);
        if (driverMissing(pod))
            GTEST_SKIP() << "the pod driver of this build cannot serve a simulated pod";
        ZVDeviceCommandResponseRef r = send(pod, "Measure");
        ASSERT_TRUE(r) << pod.name;
        // Asked a second time because a missing measuring call is logged only when a measurement
        // is tried, so the check after plugIn() cannot see it yet.
        if (driverMissing(pod))
            GTEST_SKIP() << "the pod driver of this build has no measuring call";
        ASSERT_EQ(ZVDeviceCommandResponseGetCode(r), 0) << pod.name << pluginLog(pod.name);
        Owned<ZVMeasurementSetRef> set = own(ZVDeviceCommandResponseCopyMeasurementSet(r));
        ASSERT_EQ(ZVMeasurementSetGetCount(set.get()), 1);
        // Borrowed from the set, which therefore has to stay in scope while the measurement is
        // read.
        ZVMeasurementRef m = ZVMeasurementSetGetMeasurementAtIndex(set.get(), 0);
        EXPECT_EQ(text(ZVMeasurementGetMode(m)), "Emissive");
        ASSERT_EQ(ZVMeasurementGetColorCount(m), 2);
        EXPECT_EQ(text(ZVMeasurementColorGetColorSpace(ZVMeasurementGetColorAtIndex(m, 0))), "yxY");
        EXPECT_EQ(text(ZVMeasurementColorGetColorSpace(ZVMeasurementGetColorAtIndex(m, 1))), "XYZ");
        double yxY[3] = {};
        double XYZ[3] = {};
        ASSERT_TRUE(ZVMeasurementColorGetDoubleValues(ZVMeasurementGetColorAtIndex(m, 0), yxY, 3));
        ASSERT_TRUE(ZVMeasurementColorGetDoubleValues(ZVMeasurementGetColorAtIndex(m, 1), XYZ, 3));
        EXPECT_GT(yxY[2], 0.0);
        EXPECT_NEAR(XYZ[1], yxY[2], 1e-9);
        // The array order is y, x, Y, so X = x * Y / y reads index 1 times 2 over 0. For { 0.5,
        // 0.25, 100 } that is 50.
        EXPECT_NEAR(XYZ[0], yxY[1] * yxY[2] / yxY[0], 1e-6);
        ZVHardwareDescriptorRemove("pod-1");
        // Either outcome counts as unplugged: the record is gone, or it is still known but no
        // longer available.
        ASSERT_TRUE(pumpUntil([&] { return record(pod) == nullptr || !ZVDeviceGetAvailable(record(pod)); }));
    }
    EXPECT_NE(pluginLog("Pocketa Sorel").find("Measuring with units: 1 and type: 1"), std::string::npos);
}

// Twenty patches the virtual display shows, each measured through daemon → lm2 process → driver →
// simulated pod, against the display model the landed virtual-display check holds to ArgyllCMS's
// fakeread: XYZ within 0.1 cd/m2.
TEST_F(ColorimeterProcessTest, Lm2ReadsTwentyDisplayPatchesAsTheDisplayModelDoes)
{
    const Pod standard { "Lumivar", 0x3001, "100-9", "Lumivar" };
    ASSERT_TRUE(plugIn(standard)) << m_daemon.log() << pluginLog(standard.name);
    if (driverMissing(standard))
        GTEST_SKIP() << "the pod driver of this build cannot serve a simulated pod";
    std::string why;
    Instruments::Scene scene;
    // Starts from the scene SetUp() had written, so the loop changes nothing but the colour shown
    // on display 0.
    ASSERT_TRUE(Instruments::readSceneFile(m_daemon.runtimeFolder() + "/Velquor/VirtualScene", scene, why)) << why;
    Instruments::DisplayColorimeter model;
    for (int i = 0; i < 20; ++i) {
        // The first two channels walk a grid of 5 by 4 levels, so no patch repeats, and the third
        // is scattered over tenths. For i = 7 this is 2/4 = 0.5, 1/3 and (49 % 11)/10 = 0.5.
        const std::array<double, 3> rgb { (i % 5) / 4.0, ((i / 5) % 4) / 3.0, (i * 7 % 11) / 10.0 };
        scene.displayForUpdate(0).shown = rgb;
        // The scene is the daemon's user's file, as the program writes it.
        const pid_t writer = fork();
        if (writer == 0) {
            struct stat folder { };
            if (geteuid() == 0 && stat(m_daemon.runtimeFolder().c_str(), &folder) == 0
                && (setgid(folder.st_gid) != 0 || setuid(folder.st_uid) != 0))
                _exit(2);
            _exit(Instruments::writeSceneFile(Instruments::sceneFilePath(), scene) ? 0 : 1);
        }
        int status = -1;
        // The child must have finished before "Measure" is sent, or the pod could still look at
        // the previous patch.
        waitpid(writer, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ZVDeviceCommandResponseRef r = send(standard, "Measure");
        ASSERT_TRUE(r) << i;
        if (driverMissing(standard))
            GTEST_SKIP() << "the pod driver of this build has no measuring call";
        ASSERT_EQ(ZVDeviceCommandResponseGetCode(r), 0) << i;
        Owned<ZVMeasurementSetRef> set = own(ZVDeviceCommandResponseCopyMeasurementSet(r));
        ZVMeasurementRef m = ZVMeasurementSetGetMeasurementAtIndex(set.get(), 0);
        double XYZ[3] = {};
        ASSERT_TRUE(ZVMeasurementColorGetDoubleValues(ZVMeasurementGetColorForColorSpace(m, str("XYZ").get()), XYZ, 3));
        Instruments::Vec3 expected {};
        // The model is given the same display entry that was just written to the file, so both
        // sides start from the same patch and differ only by the path the reading takes.
        ASSERT_TRUE(model.measureShown(*scene.display(0), expected, why)) << why;
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(XYZ[c], expected[c], 0.1) << "patch " << i << " channel " << c;
    }
}
