#include "WorkFlowTestSupport.h"

#include "AdvancedEditorWorkflow.h"
#include "BaseDisplayController.h"
#include "DisplayControllerThread.h"
#include "KaleonSDKWrapper.h"
#include "LogFileWatch.h"
#include "OrdvaneCustomization.h"

#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <thread>

using namespace WorkFlowTest;

namespace {

::testing::Environment* const gui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// A monitor controller played by the test: the scan finds indexes 4 and 7, index 4 cannot be
// selected; every call notes whether another one was still running.
class ScriptedController : public BaseDisplayController {
public:
    ScriptedController()
        : BaseDisplayController(nullptr)
    {
    }
    bool attach() override { return true; }
    void startCalibration() override { }
    bool scan(const QString& manufacturer, std::vector<unsigned short>& indexes) override
    {
        const Busy busy(*this);
        scannedFor = manufacturer;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        indexes = { 4, 7 };
        return scanAnswer;
    }
    bool setCurrentDisplayDirect(const QString&, int index) override
    {
        const Busy busy(*this);
        return index != 4;
    }
    bool firmwareVersion(int& major, int& minor) override
    {
        const Busy busy(*this);
        major = 1;
        minor = firmwareMinor;
        return true;
    }
    bool setCurrentDisplay(int& code) override
    {
        const Busy busy(*this);
        code = 0;
        return true;
    }
    bool closeCurrentDisplay() override
    {
        const Busy busy(*this);
        ++closes;
        return true;
    }

    QString scannedFor;
    bool scanAnswer = true;
    int firmwareMinor = 2;
    std::atomic<int> closes { 0 };
    std::atomic<int> overlaps { 0 };

private:
    struct Busy {
        explicit Busy(ScriptedController& owner)
            : controller(owner)
        {
            if (controller.m_running.fetch_add(1) != 0)
                ++controller.overlaps;
        }
        ~Busy() { --controller.m_running; }
        ScriptedController& controller;
    };
    std::atomic<int> m_running { 0 };
};

class FirmwareCheckTest : public WorkflowFixture {
protected:
    void SetUp() override
    {
        WorkflowFixture::SetUp();
        DisplayEntry monitor;
        monitor.name = QStringLiteral("Ordvane OA2512");
        monitor.displayId = 5;
        EditionHooks& hooks = Customization::hooks();
        hooks.connectedDisplays
            = [this, monitor] { return connected ? QList<DisplayEntry> { monitor } : QList<DisplayEntry> {}; };
        hooks.selectedDisplayIndex = [this] { return connected ? 0 : -1; };
        hooks.selectedDisplayId = [this] { return connected ? 5 : -1; };
        hooks.makeDisplayController = [this](DisplayControllerKind, PreCalBaseModel*, const std::string&) {
            return static_cast<BaseDisplayController*>(&controller);
        };
        // The controller is the test's.
        hooks.deleteDisplayController = nullptr;
        WorkFlow::createInstance(eWorkflowDisplayProfile);
    }
    void TearDown() override
    {
        Customization::resetForTests();
        Customization::hooks() = EditionHooks();
        WorkflowFixture::TearDown();
    }

    // Runs a check on the program's edition and waits for its announcement.
    bool runCheck()
    {
        QList<bool> shown;
        bool arrivedOnGuiThread = false;
        const QMetaObject::Connection watch = QObject::connect(Customization::getInstance(),
            &Customization::sgShowAdvancedEditorWorkflow, [&shown, &arrivedOnGuiThread](bool& show) {
                arrivedOnGuiThread = QThread::currentThread() == qApp->thread();
                shown << show;
            });
        EXPECT_TRUE(Customization::getInstance()->startFirmwareCheck());
        EXPECT_TRUE(QTest::qWaitFor([&shown] { return !shown.isEmpty(); }, 5000));
        QObject::disconnect(watch);
        EXPECT_EQ(shown.size(), 1);
        EXPECT_TRUE(arrivedOnGuiThread);
        return shown.value(0, false);
    }

    ScriptedController controller;
    bool connected = true;
};

TEST_F(FirmwareCheckTest, SupportedMonitorIsAnnouncedOnTheGuiThread)
{
    LogFileWatch displayLines(QStringLiteral("DisplayLogger.txt"));
    EXPECT_TRUE(runCheck());
    EXPECT_EQ(controller.scannedFor, QStringLiteral("ODV"));
    EXPECT_TRUE(displayLines.errors().contains(QStringLiteral("Could not set display index 4. Skipping.")));
    EXPECT_TRUE(displayLines.contains(QStringLiteral("Display firmware version = 1.2. ")));
    EXPECT_EQ(controller.closes, 1);
}

TEST_F(FirmwareCheckTest, OldFirmwareAndNoMonitor)
{
    controller.firmwareMinor = 1;
    LogFileWatch displayLines(QStringLiteral("DisplayLogger.txt"));
    EXPECT_FALSE(runCheck());
    EXPECT_TRUE(
        displayLines.errors().contains(QStringLiteral("Display firmware version = 1.1. Version 1.2 or greater is "
                                                      "required to support the Hue and Saturation commands.")));

    controller.scanAnswer = false;
    EXPECT_FALSE(runCheck());
    EXPECT_TRUE(displayLines.errors().contains(QStringLiteral("No Ordvane displays connected.")));
}

TEST_F(FirmwareCheckTest, NoDisplayConnectedGivesFalseWithoutACrash)
{
    connected = false;
    LogFileWatch displayLines(QStringLiteral("DisplayLogger.txt"));
    EXPECT_FALSE(runCheck());
    EXPECT_TRUE(displayLines.errors().contains(QStringLiteral("No Ordvane displays connected.")));
    EXPECT_EQ(controller.closes, 0);
}

TEST_F(FirmwareCheckTest, ConnectionCheckWaitsForARunningCheck)
{
    int shown = 0;
    QObject::connect(
        Customization::getInstance(), &Customization::sgShowAdvancedEditorWorkflow, [&shown](bool&) { ++shown; });
    ASSERT_TRUE(Customization::getInstance()->startFirmwareCheck());
    ASSERT_TRUE(Customization::getInstance()->startFirmwareCheck()) << "a second start while running changes nothing";
    int code = 9;
    EXPECT_TRUE(Customization::getInstance()->checkDisplayConnection(code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(controller.overlaps, 0);
    EXPECT_TRUE(QTest::qWaitFor([&shown] { return shown > 0; }, 5000));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(controller.closes, 2) << "the check's close and the connection check's";
}

TEST_F(FirmwareCheckTest, FeatureCheckWithoutController)
{
    connected = false;
    LogFileWatch displayLines(QStringLiteral("DisplayLogger.txt"));
    EXPECT_FALSE(AdvancedEditorWorkflow::isHueSaturationSupported());
    EXPECT_EQ(displayLines.errors(), QStringList { "No display controller." });
}

} // namespace
