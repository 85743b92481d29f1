// The studio plug-in and its entry-level twin in plug-in processes the real daemon starts, on the
// SDK stand-ins scripted by the tests.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <functional>

#include "DaemonProcess.h"
#include "FrameworkTestSupport.h"
#include "Instruments/SpectralModel.h"
#include "Instruments/VirtualScene.h"
#include "SimulatedSDKControl.h"
#include "ZevrinDevice/ZVDeviceCenter.h"
#include "ZevrinDevice/ZVHardware.h"
#include "ZevrinDevice/ZVMeasurement.h"
#include "ZevrinDevice/ZVNumber.h"

using daemontest::DaemonProcess;

namespace {

// family serves as the script name, the descriptor's device name and part of the plug-in's log
// name, so the three must stay the same string.
struct Build {
    const char* family; // the device name, the SDK's family
    int product;
};
const Build kAteliox { "Ateliox", 0x3020 };
const Build kPocketa { "Pocketa", 0x3021 };
// Every descriptor is written with this path and record() looks it up again, so a test has one
// instrument at a time.
constexpr const char* kPath = "100-20";

// Each test gets its own daemon. SetUp starts it and points this process at its runtime folder and
// port, plugIn brings up one instrument, send and codeOf talk to it over the bus, and TearDown
// puts the process-wide settings back for the next test.
class StudioProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_daemon.startServer({ "VELQUOR_SIMULATION=1" }));
        // The daemon has its hardware folder before anything is plugged in.
        ASSERT_TRUE(daemontest::waitUntil([&] {
            return access((m_daemon.runtimeFolder() + "/Velquor/Hardware").c_str(), F_OK) == 0;
        })) << m_daemon.log();
        // An unset variable and an empty one are both kept as "", and TearDown unsets the variable
        // for either.
        m_oldRuntime = getenv("XDG_RUNTIME_DIR") ? getenv("XDG_RUNTIME_DIR") : "";
        setenv("XDG_RUNTIME_DIR", m_daemon.runtimeFolder().c_str(), 1);
        setenv("ZV_DEVICE_TEST_PORT", std::to_string(m_daemon.port()).c_str(), 1);
        setenv("VELQUOR_SIMULATION", "1", 1);
        // The scene the stand-ins read, written as the daemon's user as the program would.
        const pid_t writer = fork();
        // The child leaves through _exit, so it neither runs the test program's exit handlers nor
        // flushes buffers it inherited. Status 2 means the change of user failed, 1 that the scene
        // could not be written.
        if (writer == 0) {
            struct stat folder {};
            // Only root has to change user. The group goes first, because once setuid has given up
            // root the process may no longer set its group.
            if (geteuid() == 0 && stat(m_daemon.runtimeFolder().c_str(), &folder) == 0
                && (setgid(folder.st_gid) != 0 || setuid(folder.st_uid) != 0))
                _exit(2);
            std::string why;
            _exit(Instruments::ensureDefaultScene(why) ? 0 : 1);
        }
        int status = -1;
        // Waiting here means the scene exists before a plug-in can look for it. A child killed by
        // a signal fails WIFEXITED and so fails the set-up too.
        waitpid(writer, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // The transport, the port and the runtime folder are all set before the center is fetched,
        // so m_center is obtained under the test's settings.
        ZVTestSelectTransport(kZVTestTransportTCP);
        ZVTestResetDistributedCenter();
        m_center = ZVDeviceCenterGetDistributedCenter();
        ZVDeviceCenterRegisterCommandResponseObserver(m_center, this, nullptr, &onResponse, true);
    }
    void TearDown() override
    {
        // The observer holds a bare pointer to this fixture, so it is taken off before the
        // responses and the center go.
        ZVDeviceCenterUnregisterObserver(m_center, this);
        m_responses.clear();
        ZVTestResetDistributedCenter();
        ZVTestSelectTransport(kZVTestTransportHub);
        unsetenv("ZV_DEVICE_TEST_PORT");
        unsetenv("VELQUOR_SIMULATION");
        ZVHardwareDescriptorRemove("studio-1");
        if (m_oldRuntime.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", m_oldRuntime.c_str(), 1);
    }
    static void onResponse(void* self, ZVDeviceCommandResponseRef response)
    {
        // The response is kept in m_responses beyond this callback, so it takes a reference of its
        // own first.
        ZVRetain(response);
        static_cast<StudioProcessTest*>(self)->m_responses.emplace_back(response);
    }
    // Runs one pass of the center's loop before each check of done. Bus traffic reaches this
    // process only in such a pass, so a plain waitUntil on record() or m_responses would wait for
    // something that is never read.
    bool pumpUntil(const std::function<bool()>& done, int milliseconds = 20000)
    {
        return daemontest::waitUntil(
            [&] {
                ZVDeviceCenterRunLoopOnce(m_center);
                return done();
            },
            milliseconds);
    }
    // Looked up anew on each call, and null until the center knows a device at kPath.
    ZVDeviceRef record() const { return ZVDeviceCenterGetDeviceByPath(m_center, str(kPath).get()); }
    // A missing attribute reads as "<null>", which keeps it apart from an empty one; plugIn
    // depends on that to see when DeviceProcessPID appears.
    std::string attribute(const char* key) const
    {
        const char* t = ZVStringGetCString(ZVDeviceGetAttributeForKeyAsString(record(), str(key).get()));
        return t ? t : "<null>";
    }
    std::vector<std::string> modes() const
    {
        std::vector<std::string> out;
        ZVArrayRef list = ZVDeviceGetModes(record());
        for (ZVIndex i = 0; i < ZVArrayGetCount(list); ++i)
            out.push_back(text(ZVArrayGetValueAtIndex(list, i)));
        return out;
    }
    // The plug-in's log lies beside the daemon's: with a daemon log at /tmp/t/daemon.log, Ateliox
    // writes /tmp/t/device_Ateliox.log. The name must match the "device_" name DevicePlugin
    // builds.
    std::string pluginLog(const Build& build) const
    {
        const std::string daemonLog = m_daemon.logPath();
        return daemontest::readFile(daemonLog.substr(0, daemonLog.rfind('/')) + "/device_" + build.family + ".log");
    }
    // Scripted, plugged in and started; true once the plug-in's record is attached.
    bool plugIn(const Build& build, const std::string& script)
    {
        // The script is written before the instrument is plugged in, so the plug-in finds it on
        // its first connect.
        if (!Instruments::writeSimulatedSDKScript(build.family, script))
            return false;
        ZVHardwareDescriptor d {};
        d.vendor = 0x9E10;
        d.product = build.product;
        std::strcpy(d.name, build.family);
        std::strcpy(d.path, kPath);
        if (!ZVHardwareDescriptorWrite(&d, "studio-1") || !pumpUntil([&] { return record() != nullptr; }))
            return false;
        // The record appears before the plug-in has attached; this command is what gets the
        // plug-in process going.
        auto unproxy = own(ZVDeviceCommandCreate(str("__Unproxy__").get()));
        ZVDeviceSendCommand(record(), unproxy.get());
        // DevicePlugin posts its process ID only in a status, and it refuses to post one until it
        // has attached, so the attribute proves that connecting succeeded. The longer limit leaves
        // room for the plug-in's second attempt after its five-second sleep.
        return pumpUntil([&] { return attribute("DeviceProcessPID") != "<null>"; }, 40000);
    }
    // Sends one command and pumps until its answer arrives. The result is null on a timeout;
    // otherwise it is borrowed from m_responses and stays valid until TearDown clears that list.
    ZVDeviceCommandResponseRef send(const char* name, std::vector<std::pair<const char*, const char*>> arguments = {})
    {
        auto command = own(ZVDeviceCommandCreate(str(name).get()));
        for (const auto& [key, value] : arguments)
            ZVDeviceCommandSetArgument(command.get(), str(key).get(), str(value).get());
        const std::string ticket = text(ZVReceiptGetTicket(ZVDeviceSendCommand(record(), command.get())));
        ZVDeviceCommandResponseRef found = nullptr;
        pumpUntil([&] {
            for (const auto& r : m_responses) {
                Owned<ZVDeviceCommandRef> c = own(ZVDeviceCommandResponseCopyCommand(r.get()));
                // Other responses, such as the BeginCalibrate notice, land in the same list, so
                // the ticket and the name must both match.
                if (text(ZVReceiptGetTicket(ZVDeviceCommandGetReceipt(c.get()))) == ticket
                    && text(ZVDeviceCommandGetCommandName(c.get())) == name)
                    found = r.get();
            }
            return found != nullptr;
        });
        return found;
    }
    // A timeout gives 9999, a value no test expects, so a lost answer fails the comparison instead
    // of passing for a code.
    int codeOf(const char* name, std::vector<std::pair<const char*, const char*>> arguments = {})
    {
        ZVDeviceCommandResponseRef r = send(name, std::move(arguments));
        return r ? ZVDeviceCommandResponseGetCode(r) : 9999;
    }

    // Declared first and so destroyed last, after the responses and the other members.
    DaemonProcess m_daemon;
    std::string m_oldRuntime;
    ZVDeviceCenterRef m_center = nullptr;
    std::vector<Owned<ZVDeviceCommandResponseRef>> m_responses;
};

struct NameCase {
    Build build;
    const char* isPhoto;
    const char* display;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing case with it instead of
// dumping the bytes of the struct.
void PrintTo(const NameCase& c, std::ostream* out)
{
    *out << c.build.family << " IsPhoto \"" << c.isPhoto << "\"";
}

class StudioNameTest : public StudioProcessTest, public ::testing::WithParamInterface<NameCase> {};

} // namespace

TEST_P(StudioNameTest, TheDisplayNameFollowsIsPhoto)
{
    const NameCase c = GetParam();
    // The script holds just this one key; for the empty case it is the line "IsPhoto=" with
    // nothing after the sign.
    ASSERT_TRUE(plugIn(c.build, std::string("IsPhoto=") + c.isPhoto + "\n")) << m_daemon.log() << pluginLog(c.build);
    EXPECT_EQ(attribute("DisplayName"), c.display);
    EXPECT_EQ(attribute("IsPhoto"), c.isPhoto);
}

// The cases cover both answers in mixed case and the empty answer, which names both variants. The
// index makes each test name unique although the family repeats, as in Ateliox_0 and Pocketa_3.
INSTANTIATE_TEST_SUITE_P(Builds, StudioNameTest,
    ::testing::Values(NameCase { kAteliox, "YES", "Ateliox Photo" }, NameCase { kAteliox, "No", "Ateliox Design" },
        NameCase { kAteliox, "", "Ateliox Photo/Design" }, NameCase { kPocketa, "yes", "Pocketa Photo" }),
    [](const auto& info) { return std::string(info.param.build.family) + "_" + std::to_string(info.index); });

TEST_F(StudioProcessTest, AtTheSubstrateTheModesFollowTheTableOrder)
{
    // The script lists emission first on purpose: the reversed order expected below shows that the
    // plug-in sorts the modes by its own table.
    ASSERT_TRUE(plugIn(kAteliox, "position=Substrate\nmodes=SingleEmission;SingleReflectance\n")) << pluginLog(kAteliox);
    EXPECT_EQ(modes(), (std::vector<std::string> { "SingleReflectance", "SingleEmission" }));
    // With no SetMode sent, the first mode offered is the current one.
    EXPECT_EQ(text(ZVDeviceGetMode(record())), "SingleReflectance");
    EXPECT_EQ(attribute("SensorPosition"), "Substrate");
    EXPECT_EQ(attribute("MeasurementMode"), "SingleReflectance");
}

TEST_F(StudioProcessTest, AtTheWhiteTileNoModeIsOffered)
{
    ASSERT_TRUE(plugIn(kPocketa, "position=WhiteTile\n")) << pluginLog(kPocketa);
    EXPECT_TRUE(modes().empty());
    // DevicePlugin passes the result of setMode on as the response code, so the 7 is the plug-in's
    // own refusal.
    EXPECT_EQ(codeOf("SetMode", { { "Mode", "SingleReflectance" } }), 7);
}

TEST_F(StudioProcessTest, ThreeSamplesGiveThreeSpectralAndLabMeasurements)
{
    ASSERT_TRUE(plugIn(kPocketa, "position=Substrate\nsamples=3\n")) << pluginLog(kPocketa);
    // Measure is refused for an uncalibrated instrument that cannot measure without calibration,
    // so this has to succeed first.
    ASSERT_EQ(codeOf("Calibrate"), 0);
    ZVDeviceCommandResponseRef r = send("Measure");
    ASSERT_TRUE(r);
    ASSERT_EQ(ZVDeviceCommandResponseGetCode(r), 0) << pluginLog(kPocketa);
    Owned<ZVMeasurementSetRef> set = own(ZVDeviceCommandResponseCopyMeasurementSet(r));
    ASSERT_EQ(ZVMeasurementSetGetCount(set.get()), 3);
    // Each measurement carries two colors in a fixed order, the spectrum at index 0 and the Lab at
    // index 1.
    for (ZVIndex i = 0; i < 3; ++i) {
        ZVMeasurementRef m = ZVMeasurementSetGetMeasurementAtIndex(set.get(), i);
        EXPECT_EQ(text(ZVMeasurementGetMode(m)), "Reflective");
        ASSERT_EQ(ZVMeasurementGetColorCount(m), 2);
        ZVMeasurementColorRef spectral = ZVMeasurementGetColorAtIndex(m, 0);
        ZVMeasurementColorRef lab = ZVMeasurementGetColorAtIndex(m, 1);
        EXPECT_EQ(text(ZVMeasurementColorGetColorSpace(spectral)), "Spectral");
        EXPECT_EQ(text(ZVMeasurementColorGetAttribute(spectral, str("Range").get())), "380,730");
        EXPECT_EQ(text(ZVMeasurementColorGetColorSpace(lab)), "Lab");
        EXPECT_EQ(text(ZVMeasurementColorGetAttribute(lab, str("Ill").get())), "D50");
        EXPECT_EQ(text(ZVMeasurementColorGetAttribute(lab, str("Obs").get())), "2");
        Instruments::Spectrum36 spectrum {};
        // The range 380 to 730 in steps of 10 gives 350 / 10 + 1 = 36 values, both ends included.
        ASSERT_EQ(ZVMeasurementColorGetNumberOfValues(spectral), 36);
        ASSERT_TRUE(ZVMeasurementColorGetDoubleValues(spectral, spectrum.data(), 36));
        Instruments::Vec3 labValues {};
        ASSERT_TRUE(ZVMeasurementColorGetDoubleValues(lab, labValues.data(), 3));
        // The Lab the instrument reports is that of the spectrum it reports (single precision apart).
        EXPECT_LT(Instruments::deltaE2000(Instruments::reflectanceLab(spectrum), labValues), 0.5);
    }
}

TEST_F(StudioProcessTest, ACalibrationWhoseSecondModeFailsRestoresTheModes)
{
    // The error is scripted for one mode only, so the calibration gets past the first mode before
    // it fails.
    ASSERT_TRUE(plugIn(kAteliox, "position=Substrate\nerror.Calibrate.ScanningReflectance=15\n")) << pluginLog(kAteliox);
    const std::vector<std::string> before = modes();
    ASSERT_EQ(before.size(), 3u);
    EXPECT_EQ(codeOf("Calibrate"), 27);
    // The status may come in after the response, so it is pumped for rather than read once.
    EXPECT_TRUE(pumpUntil([&] { return ZVDeviceGetCalibrationStatus(record()) == 0; }));
    EXPECT_EQ(modes(), before);
    // A mode change that succeeds shows the instrument is still usable after the failed
    // calibration. The attribute can be read at once because the status is posted in one group
    // with the response, ahead of it.
    EXPECT_EQ(codeOf("SetMode", { { "Mode", "SingleEmission" } }), 0);
    EXPECT_EQ(attribute("MeasurementMode"), "SingleEmission");
}

TEST_F(StudioProcessTest, TheWhiteTileNeedingCleaningAnswers11AndUncalibrates)
{
    ASSERT_TRUE(plugIn(kPocketa, "position=Substrate\nerror.Calibrate=6\n")) << pluginLog(kPocketa);
    ZVDeviceCommandResponseRef r = send("Calibrate");
    ASSERT_TRUE(r);
    EXPECT_EQ(ZVDeviceCommandResponseGetCode(r), 11);
    // A response with a code other than 0 takes its message from sdkGetLastError, so this text
    // comes from the plug-in's last error.
    EXPECT_EQ(text(ZVDeviceCommandResponseGetMessage(r)), "calibration of SingleReflectance failed");
    EXPECT_TRUE(pumpUntil([&] { return ZVDeviceGetCalibrationStatus(record()) == 0; }));
}

TEST_F(StudioProcessTest, TheButtonCalibratesAtTheTileAndMeasuresElsewhere)
{
    // The button starts at 0, so the 1 and the 2 written later are changes the plug-in can notice
    // while it runs.
    ASSERT_TRUE(plugIn(kAteliox, "position=Substrate\npositionCode=2001\nbutton=0\n")) << pluginLog(kAteliox);
    ASSERT_TRUE(Instruments::writeSimulatedSDKScript("Ateliox", "position=Substrate\npositionCode=2001\nbutton=1\n"));
    // This watches the plug-in's log and not the bus, so no pumping is needed. The line looked for
    // is the one didReceiveCommand writes when the button's command comes back to the plug-in.
    ASSERT_TRUE(daemontest::waitUntil(
        [&] { return pluginLog(kAteliox).find("[DevicePlugin::didReceiveCommand] Calibrate") != std::string::npos; }))
        << pluginLog(kAteliox);
    // Only the position code and the button count differ from the previous script; the same press
    // now has to lead to a measurement.
    ASSERT_TRUE(Instruments::writeSimulatedSDKScript("Ateliox", "position=Substrate\npositionCode=7\nbutton=2\n"));
    ASSERT_TRUE(daemontest::waitUntil(
        [&] { return pluginLog(kAteliox).find("[DevicePlugin::didReceiveCommand] Measure") != std::string::npos; }))
        << pluginLog(kAteliox);
    // Calibrated by the button, the button's measurement is answered.
    EXPECT_TRUE(daemontest::waitUntil(
        [&] { return pluginLog(kAteliox).find("posting response for cmd Measure") != std::string::npos; }));
}

TEST_F(StudioProcessTest, AnotherInstrumentOnTheBusEndsThePluginWithTheRestartCode)
{
    // "100-2" is the start of "100-20" but names another port.
    ASSERT_TRUE(Instruments::writeSimulatedSDKScript("Pocketa", "identifier=100-2\n"));
    // plugIn cannot be used here: it waits for a process ID, which a plug-in that refuses its
    // instrument never posts.
    ZVHardwareDescriptor d {};
    d.vendor = 0x9E10;
    d.product = kPocketa.product;
    std::strcpy(d.name, "Pocketa");
    std::strcpy(d.path, kPath);
    ASSERT_TRUE(ZVHardwareDescriptorWrite(&d, "studio-1"));
    ASSERT_TRUE(pumpUntil([&] { return record() != nullptr; }));
    auto unproxy = own(ZVDeviceCommandCreate(str("__Unproxy__").get()));
    ZVDeviceSendCommand(record(), unproxy.get());
    ASSERT_TRUE(pumpUntil(
        [&] {
            auto code = static_cast<ZVNumberRef>(ZVDeviceGetAttributeForKey(record(), str("LastLaunchErrorCode").get()));
            // The same number as kRestartErrorCode, which didAttach exits with when connecting
            // fails.
            return code && ZVNumberGetInteger(code) == -1020;
        },
        40000))
        << pluginLog(kPocketa);
    EXPECT_NE(pluginLog(kPocketa).find("Wrong pocketa on bus, quitting"), std::string::npos);
}

// The daemon reads every bundle of the build's plug-in folder without an error line.
TEST_F(StudioProcessTest, EveryBundleIsLoadedWithoutAnError)
{
    const std::string log = m_daemon.log();
    // No instrument is plugged in; the lines come from the daemon's own start, which SetUp has
    // waited for.
    for (const char* bundle : { "Ateliox", "Pocketa", "lm2", "vrnd", "SimulatedInstruments" })
        EXPECT_NE(log.find("Found plugin " + m_daemon.placedPath(std::string(ZVDD_BUILD_PLUGINS) + "/" + bundle + ".zvdevice")),
            std::string::npos)
            << bundle;
    EXPECT_EQ(log.find("ERROR: [ZVLibrary"), std::string::npos) << log;
    EXPECT_EQ(log.find("ERROR: [DeviceServiceManager"), std::string::npos) << log;
}
