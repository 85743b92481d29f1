// The simple measuring wrapper against the simulated spectrophotometer on the in-process hub.
#include <gtest/gtest.h>
#include <poll.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <functional>
#include <memory>

#include "DeviceSDKWrapper.h"
#include "Instruments/InstrumentClient.h"
#include "Instruments/SimulatedFamilies.h"
#include "LogFileWatch.h"
#include "ZevrinDevice/ZVTesting.h"
#include "ZevrinDevice/ZevrinDevice.h"

namespace {

using Instruments::SimValue;

// QCoreApplication keeps references to argc and argv for its whole life, so both are static. An
// instance that already exists is reused, since Qt allows only one per process.
QCoreApplication* application()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "GenericDeviceSDK_tests";
        static char* argv[] = { name, nullptr };
        new QCoreApplication(argc, argv); // kept for the run
    }
    return QCoreApplication::instance();
}

ZVDeviceCenterRef center()
{
    return ZVDeviceCenterGetDistributedCenter();
}

// Runs the device center until it has gone quiet: five rounds in a row without a delivery, or 1000
// rounds at the most. Any delivery sets the count back to 0, so an answer that triggers further
// messages is followed to its end. Tests call this after each action whose effect travels over the
// bus.
void pump()
{
    int quiet = 0;
    for (int i = 0; i < 1000 && quiet < 5; ++i) {
        const int delivered = ZVDeviceCenterRunLoopOnce(center());
        quiet = delivered > 0 ? 0 : quiet + 1;
        if (delivered == 0) {
            // Waits up to 1 ms for the wake-up descriptor, so the quiet rounds give a late message
            // time to arrive instead of spinning past it.
            pollfd p { ZVDeviceCenterGetWakeUpFileDescriptor(center()), POLLIN, 0 };
            poll(&p, 1, 1);
        }
    }
}

// One scene serves every kind of reading: a single CMYK patch for reflectance, a white display at
// luminance 100 for emission and an illuminance of 321 for ambient light. MeasurementSetValues
// expects these numbers back, so change them together.
Instruments::Scene chartScene()
{
    Instruments::Scene scene;
    scene.printerProfiles["CMYK"] = VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc";
    Instruments::SceneChart chart;
    chart.name = "chart";
    chart.colorSpace = "CMYK";
    chart.patches.push_back({ 1, 0, 0, { 20, 40, 0, 0 } });
    scene.placeChart(chart);
    Instruments::SceneDisplay& display = scene.displayForUpdate(0);
    display.profilePath = VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc";
    display.luminance = 100;
    display.shown = { 1, 1, 1 };
    scene.ambient.illuminance = 321;
    return scene;
}

// Every answer the bus carries for "Spectrel", this process's own included.
struct Answers {
    std::vector<std::string> sources;
    Answers()
    {
        // The observer is registered under this object's address, so the object must stay where it
        // is until the destructor unregisters that same address.
        ZVDeviceCenterRegisterCommandResponseObserver(
            center(), this, ZVConstStringCreateWithCString("Spectrel"), &Answers::on, true);
    }
    ~Answers() { ZVDeviceCenterUnregisterObserver(center(), this); }
    static void on(void* self, ZVDeviceCommandResponseRef response)
    {
        ZVDeviceCommandRef command = ZVDeviceCommandResponseCopyCommand(response);
        const ZVReceiptRef receipt = command ? ZVDeviceCommandGetReceipt(command) : nullptr;
        const char* source = receipt ? ZVStringGetCString(ZVReceiptGetSource(receipt)) : nullptr;
        // The source text is copied into a std::string before the command is released, because the
        // pointer is reached through that command. A missing receipt or source is recorded as an
        // empty string, which a comparison with an expected name then shows up.
        static_cast<Answers*>(self)->sources.push_back(source ? source : "");
        if (command)
            ZVRelease(command);
    }
};

class DeviceSDKWrapperTest : public ::testing::Test {
protected:
    // Runs once before the first test and goes through measure, lock, mode change and device
    // lookup. Objects the framework creates once and keeps would otherwise appear in the first
    // test's count and look like a leak.
    static void SetUpTestSuite()
    {
        application();
        // The framework's constant strings of the wrapper exist before any test counts objects.
        DeviceSDKWrapper warm;
        warm.initialize();
        DeviceSDKWrapper::kindForDeviceName(nullptr);
        auto client = Instruments::InstrumentClient::create("Spectrel", "/warm/spectrel");
        client->instrument().useScene(chartScene());
        client->instrument().plug();
        client->instrument().setCalibrationStatus(1);
        pump();
        warm.measure(MeasurementDeviceSpectrel);
        warm.lockDevice(MeasurementDeviceSpectrel);
        warm.setMode(QStringLiteral("SingleReflectance"), MeasurementDeviceSpectrel);
        warm.getDevice(MeasurementDeviceLumivar);
        pump();
        // The instrument goes away while the warm wrapper still exists, and the second pump
        // delivers whatever its removal sends.
        client.reset();
        pump();
    }

    void SetUp() override { m_live = ZVTestGetLiveObjectCount(); }

    // The test's local wrappers and measurement sets are already destroyed here. The instruments
    // go next, and the pump lets their last messages drain, so the live count must be back at the
    // value SetUp noted.
    void TearDown() override
    {
        m_clients.clear();
        pump();
        EXPECT_EQ(ZVTestGetLiveObjectCount(), m_live) << "framework objects leaked";
    }

    // Sets the scene and the sensor before plugging in, so the instrument is ready to read the
    // patch once it is announced, and pumps so that the wrapper knows it on return. The fixture
    // owns the client through a unique_ptr, so the returned reference stays valid until TearDown
    // even if the vector grows.
    Instruments::SimulatedInstrument& plugged(const std::string& name, const std::string& path)
    {
        m_clients.push_back(Instruments::InstrumentClient::create(name, path));
        Instruments::SimulatedInstrument& sim = m_clients.back()->instrument();
        sim.useScene(chartScene());
        Instruments::SensorPlacement onChart;
        onChart.target = Instruments::SensorPlacement::Target::Patch;
        sim.placeSensor(onChart);
        sim.plug();
        sim.setCalibrationStatus(1);
        pump();
        return sim;
    }

    std::vector<std::unique_ptr<Instruments::InstrumentClient>> m_clients;
    long m_live = 0;
};

TEST_F(DeviceSDKWrapperTest, QueriesReadTheInstrumentsRecord)
{
    DeviceSDKWrapper wrapper;
    {
        // Before initialize() there is no device center, so the lookup gives null and logs exactly
        // one error. The inner block ends this watch before the rest of the test runs.
        LogFileWatch log;
        EXPECT_EQ(wrapper.spectrophotometerDevice(), nullptr);
        EXPECT_EQ(log.errors(), QStringList({ QStringLiteral("Got NULL for device center for Spectrel.") }));
    }
    wrapper.initialize();
    Instruments::SimulatedInstrument& sim = plugged("Spectrel", "/sim/wrapper");
    EXPECT_TRUE(wrapper.isAvailable(MeasurementDeviceSpectrel));
    EXPECT_TRUE(wrapper.isEnabled(MeasurementDeviceSpectrel));
    EXPECT_TRUE(wrapper.isConnected(MeasurementDeviceSpectrel));
    EXPECT_EQ(wrapper.calibrationStatus(MeasurementDeviceSpectrel), 1);
    sim.setCalibrationStatus(-1);
    // The new status reaches the wrapper over the bus, so it is pumped before being read.
    pump();
    EXPECT_EQ(wrapper.calibrationStatus(MeasurementDeviceSpectrel), -1);
    EXPECT_EQ(wrapper.currentMode(MeasurementDeviceSpectrel), QStringLiteral("SingleReflectance"));
    QStringList expectedModes;
    for (const std::string& mode : sim.record().modes)
        expectedModes << QString::fromStdString(mode);
    EXPECT_EQ(wrapper.modes(MeasurementDeviceSpectrel), expectedModes);

    // The attribute is text, and only the exact lower-case "true" counts as calibrated; "TRUE" and
    // a missing attribute both read as false.
    const struct {
        const char* label;
        const char* value; // null: absent
        bool expected;
    } black[] = { { "true", "true", true }, { "TRUE", "TRUE", false }, { "absent", nullptr, false } };
    for (const auto& c : black) {
        if (c.value)
            sim.setAttribute("IsBlackCalibrated", SimValue::ofText(c.value));
        else
            sim.removeAttribute("IsBlackCalibrated");
        pump();
        EXPECT_EQ(wrapper.isBlackCalibrated(MeasurementDeviceSpectrel), c.expected) << c.label;
    }

    // The colorimeter is found under the name it is reported by, and kept.
    EXPECT_EQ(wrapper.getDevice(MeasurementDeviceLumivar), nullptr);
    plugged("lm3", "/sim/wrapper-lm3");
    const ZVDeviceRef colorimeter = wrapper.getDevice(MeasurementDeviceLumivar);
    ASSERT_NE(colorimeter, nullptr);
    EXPECT_STREQ(ZVStringGetCString(ZVDeviceGetName(colorimeter)), "lm3");
    // A second lookup must give the same reference as the first.
    EXPECT_EQ(wrapper.getDevice(MeasurementDeviceLumivar), colorimeter);

    LogFileWatch log;
    // Kind 5 has a name in the tables but no device behind this wrapper. Each query falls back to
    // its own empty answer, here false, 0 and an empty list, and each logs one line, hence the
    // count of 3.
    EXPECT_FALSE(wrapper.isAvailable(MeasurementDevice(5)));
    EXPECT_EQ(wrapper.calibrationStatus(MeasurementDevice(5)), 0);
    EXPECT_TRUE(wrapper.modes(MeasurementDevice(5)).isEmpty());
    EXPECT_EQ(log.count(QStringLiteral("DeviceSDKWrapper::getDevice(): device 5 not handled")), 3);
    EXPECT_TRUE(log.contains(QStringLiteral("DeviceSDKWrapper.cpp:")));
}

// Names are matched exactly, case included. "lm3" finds the colorimeter's device in getDevice(),
// yet as a name it maps to no kind; "Pocketa" maps to the FerrantMeter kind.
TEST_F(DeviceSDKWrapperTest, KindsOfDeviceNames)
{
    const struct {
        const char* name;
        MeasurementDevice kind;
    } cases[] = { { "Spectrel", MeasurementDeviceSpectrel }, { "Lumivar", MeasurementDeviceLumivar },
        { "Pocketa", MeasurementDeviceFerrantMeter }, { "spectrel", MeasurementDeviceUnknown },
        { "lm3", MeasurementDeviceUnknown }, { "", MeasurementDeviceUnknown } };
    for (const auto& c : cases)
        EXPECT_EQ(DeviceSDKWrapper::kindForDeviceName(ZVConstStringCreateWithCString(c.name)), c.kind) << c.name;
    EXPECT_EQ(DeviceSDKWrapper::kindForDeviceName(nullptr), MeasurementDeviceUnknown);
    EXPECT_STREQ(DeviceSDKWrapper::staticMetaObject.className(), "DeviceSDKWrapper");
    const QMetaObject& meta = DeviceSDKWrapper::staticMetaObject;
    QStringList signalNames;
    // Starting at methodOffset() leaves out the signals inherited from QObject. The comparison
    // also fixes the order of the signals, not just their names.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        if (meta.method(i).methodType() == QMetaMethod::Signal)
            signalNames << QString::fromLatin1(meta.method(i).name());
    EXPECT_EQ(signalNames,
        QStringList(
            { "sgDeviceState", "sgMeasurementSetReceived", "sgDeviceError", "sgLockCommand", "sgSetModeCommand" }));
}

TEST_F(DeviceSDKWrapperTest, CommandsAndTheirSignals)
{
    DeviceSDKWrapper wrapper;
    wrapper.initialize();
    Answers answers;
    QSignalSpy state(&wrapper, &DeviceSDKWrapper::sgDeviceState);
    Instruments::SimulatedInstrument& sim = plugged("Spectrel", "/sim/commands");
    // Plugging in alone must already have emitted the state signal; no command has been sent yet.
    ASSERT_FALSE(state.isEmpty());
    EXPECT_EQ(state.last().at(0).value<MeasurementDevice>(), MeasurementDeviceSpectrel);

    QSignalSpy sets(&wrapper, &DeviceSDKWrapper::sgMeasurementSetReceived);
    QSignalSpy errors(&wrapper, &DeviceSDKWrapper::sgDeviceError);
    QSignalSpy locks(&wrapper, &DeviceSDKWrapper::sgLockCommand);
    QSignalSpy modes(&wrapper, &DeviceSDKWrapper::sgSetModeCommand);

    // Only the answer to the last command counts.
    ASSERT_TRUE(wrapper.measure(MeasurementDeviceSpectrel));
    // Sent before any pump, so both commands are pending together. The single set expected below
    // shows that the first answer was dropped.
    ASSERT_TRUE(wrapper.measure(MeasurementDeviceSpectrel));
    pump();
    ASSERT_EQ(sets.size(), 1);
    // The signal carries a raw pointer that the receiver must delete. The unique_ptr does so;
    // without it the set would still be counted as live in TearDown.
    std::unique_ptr<ZVMeasurementSetWrapper> set(sets.first().at(0).value<ZVMeasurementSetWrapper*>());
    EXPECT_EQ(set->count(), 1);
    EXPECT_EQ(set->labValues(0).size(), 3);
    ASSERT_FALSE(answers.sources.empty());
    for (const std::string& source : answers.sources)
        EXPECT_EQ(source, "Velquor");

    // A failing Lock: the error first, then the lock's own result.
    std::vector<std::string> order;
    QObject::connect(&wrapper, &DeviceSDKWrapper::sgDeviceError, [&order](int code, MeasurementDevice kind) {
        order.push_back("error:" + std::to_string(code) + ":" + std::to_string(int(kind)));
    });
    QObject::connect(&wrapper, &DeviceSDKWrapper::sgLockCommand,
        [&order](bool success) { order.push_back(std::string("lock:") + (success ? "1" : "0")); });
    // The script applies to the next answer, which is the Lock's. "error:50:0" is code 50 from
    // kind 0, the Spectrel, and "lock:0" is the failed result.
    sim.scriptNextAnswer({ Instruments::SimScript::Kind::FailWithCode, 50 });
    ASSERT_TRUE(wrapper.lockDevice(MeasurementDeviceSpectrel));
    pump();
    EXPECT_EQ(order, std::vector<std::string>({ "error:50:0", "lock:0" }));

    ASSERT_TRUE(wrapper.setMode(QStringLiteral("ScanningReflectance"), MeasurementDeviceSpectrel));
    pump();
    ASSERT_EQ(modes.size(), 1);
    EXPECT_TRUE(modes.first().at(0).toBool());

    // The unlock's answer is not reported, failing or not.
    errors.clear();
    sim.scriptNextAnswer({ Instruments::SimScript::Kind::FailWithCode, 7 });
    ASSERT_TRUE(wrapper.unlockDevice(MeasurementDeviceSpectrel));
    pump();
    EXPECT_TRUE(errors.isEmpty());

    LogFileWatch log;
    // One failed call logs twice: the lookup first, then measure() itself. The lines are compared
    // by their endings, so whatever the log puts in front does not matter.
    EXPECT_FALSE(wrapper.measure(MeasurementDevice(5)));
    const QStringList lines = log.lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("DeviceSDKWrapper::getDevice(): device 5 not handled")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("DeviceSDKWrapper::measure - Failed to get device Exiting... ")))
        << lines[1].toStdString();
}

TEST_F(DeviceSDKWrapperTest, ResponseObserverFlagAndTheWrappersEnd)
{
    // Declared outside the block because the instrument belongs to the fixture and outlives the
    // wrapper, which the last steps rely on.
    Instruments::SimulatedInstrument* sim = nullptr;
    {
        DeviceSDKWrapper wrapper;
        wrapper.initialize();
        // Changing the flag after initialize() alters what the getter returns but does not remove
        // the registration, so the next measurement still arrives.
        wrapper.setResponseObserverFlag(false);
        EXPECT_FALSE(wrapper.responseObserverFlag());
        sim = &plugged("Spectrel", "/sim/flag");
        QSignalSpy sets(&wrapper, &DeviceSDKWrapper::sgMeasurementSetReceived);
        wrapper.measure(MeasurementDeviceSpectrel);
        pump();
        EXPECT_EQ(sets.size(), 1) << "still registered as initialize left it";
        wrapper.setResponseObserverFlag(true);
        EXPECT_TRUE(wrapper.responseObserverFlag());
        wrapper.measure(MeasurementDeviceSpectrel);
        pump();
        // One more set, not two: turning the flag on must not make an answer arrive twice.
        EXPECT_EQ(sets.size(), 2);
        for (const QList<QVariant>& signal : sets)
            delete signal.at(0).value<ZVMeasurementSetWrapper*>();
    }
    // Gone: the instrument's next notification and answer reach nobody.
    sim->setMode("ScanningReflectance");
    sim->pressMeasureButton();
    pump();
}

TEST_F(DeviceSDKWrapperTest, MeasurementSetValues)
{
    DeviceSDKWrapper wrapper;
    wrapper.initialize();
    Instruments::SimulatedInstrument& sim = plugged("Spectrel", "/sim/values");
    QSignalSpy sets(&wrapper, &DeviceSDKWrapper::sgMeasurementSetReceived);
    const struct {
        const char* mode;
    } modes[] = { { "SingleReflectance" }, { "SingleAmbientLight" }, { "ScanningReflectance" }, { "SingleEmission" } };
    // The mode is set on the instrument itself and pumped before measuring. Each measurement is
    // pumped too, since a later command would make the wrapper ignore the earlier answer. The sets
    // therefore arrive in the order of the modes, which the indices 0 to 3 below rely on.
    for (const auto& c : modes) {
        sim.setMode(c.mode);
        pump();
        wrapper.measure(MeasurementDeviceSpectrel);
        pump();
    }
    ASSERT_EQ(sets.size(), 4);
    // Taking ownership before the detailed checks means a failing ASSERT further down still frees
    // all four sets.
    std::unique_ptr<ZVMeasurementSetWrapper> spot(sets[0].at(0).value<ZVMeasurementSetWrapper*>());
    std::unique_ptr<ZVMeasurementSetWrapper> ambient(sets[1].at(0).value<ZVMeasurementSetWrapper*>());
    std::unique_ptr<ZVMeasurementSetWrapper> row(sets[2].at(0).value<ZVMeasurementSetWrapper*>());
    std::unique_ptr<ZVMeasurementSetWrapper> display(sets[3].at(0).value<ZVMeasurementSetWrapper*>());

    ASSERT_EQ(spot->count(), 1);
    EXPECT_EQ(spot->labValues(0).size(), 3);
    EXPECT_TRUE(spot->xyzValues(0).isEmpty()) << "a reflectance reading has no XYZ";
    EXPECT_EQ(spot->spectralValues(0).size(), 36);
    EXPECT_GT(spot->labValues(0).first(), 0);
    EXPECT_EQ(spot->luxValue(0), -1);
    // The set holds one measurement, so index 1 is the first one out of range: lists come back
    // empty and attributes as -1.
    EXPECT_TRUE(spot->labValues(1).isEmpty()) << "past the end";
    EXPECT_EQ(spot->row(1), -1);
    EXPECT_EQ(spot->column(0), -1) << "no such attribute";

    ASSERT_EQ(ambient->count(), 1);
    EXPECT_EQ(ambient->luxValue(0), -1) << "the instrument names its space \"LUX\"";
    // The 321 is the illuminance given in chartScene(). The same reading gives -1 under "Lux", so
    // the two spellings are not interchangeable.
    EXPECT_NEAR(ambient->luxUpperCaseValue(0), 321, 1);

    EXPECT_EQ(row->count(), 1) << "the chart's one row";

    ASSERT_EQ(display->count(), 1);
    const QList<double> xyz = display->xyzValues(0);
    const QList<double> yxy = display->yxyValues(0);
    ASSERT_EQ(xyz.size(), 3);
    ASSERT_EQ(yxy.size(), 3);
    EXPECT_NEAR(xyz[1], 100, 1) << "white at 100 cd/m2";
    // Despite the name "yxY", the luminance is the third value, so index 2 must match the Y at
    // index 1 of the XYZ list.
    EXPECT_NEAR(yxy[2], xyz[1], 1e-6) << "x, y, then Y";
}

} // namespace
