// The hooks start-up installs into the edition object, read through the edition.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include "BaseDisplayController.h"
#include "ColorCalibrator.h"
#include "ColorValue.h"
#include "IMeasureObserver.h"
#include "Customization.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplaySelector.h"
#include "Instruments/MeasurementModels.h"
#include "Instruments/VirtualScene.h"
#include "LogFileWatch.h"
#include "OrdvaneCustomization.h"
#include "WorkFlow.h"
#include "WorkflowFactory.h"

namespace {

class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "WorkflowFactory_tests";
        static char* argv[] = { name, nullptr };
        m_application = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { m_application.reset(); }

private:
    std::unique_ptr<QApplication> m_application;
};

::testing::Environment* const gui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// The program's edition with its reading of the options in reach of the test.
class Edition : public OrdvaneCustomization {
public:
    using Customization::selectedDisplayId;
};

DisplayEntry display(const QString& name, int id, const QString& maker)
{
    DisplayEntry entry;
    entry.name = name;
    entry.displayId = id;
    entry.manufacturerId = maker;
    return entry;
}

class EditionHooksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Customization::resetForTests();
        installEditionHooks();
        // Distinct tokens stand for the controllers; nothing dereferences them.
        Customization::hooks().makeDisplayController
            = [this](DisplayControllerKind kind, PreCalBaseModel*, const std::string&) {
                  kinds << kind;
                  return reinterpret_cast<BaseDisplayController*>(&tokens[kinds.size() % 8]);
              };
        Customization::hooks().deleteDisplayController = nullptr;
        DisplaySelector::resetForTests();
        DisplayProfileOptionsInfo::resetInstance();
    }
    void TearDown() override
    {
        Customization::resetForTests();
        Customization::hooks() = EditionHooks();
        DisplaySelector::resetForTests();
        DisplayProfileOptionsInfo::resetInstance();
    }

    QList<DisplayControllerKind> kinds;
    char tokens[8] = {};
};

TEST_F(EditionHooksTest, TheEditionReadsTheSelectedDisplayFromTheOptions)
{
    DisplaySelector::getInstance()->setDisplays({ display(QStringLiteral("Acme 24"), 0, QStringLiteral("ACM")),
        display(QStringLiteral("Other 27"), 1, QStringLiteral("OTH")) });
    struct Case {
        int id;
        bool apple;
        const char* serial;
        bool controller;
        DisplayControllerKind route;
    };
    const Case cases[] = {
        { 0, false, "", true, DisplayControllerKind::Meridel },
        { 0, true, "SIM2512001", true, DisplayControllerKind::Apple },
        { 1, true, "", true, DisplayControllerKind::Apple },
        { 1, false, "SIM2512001", true, DisplayControllerKind::Meridel },
        { -1, true, "SIM2512001", false, DisplayControllerKind::Meridel },
        { -1, false, "", false, DisplayControllerKind::Meridel },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << (c.apple ? " Apple " : " other ") << c.serial);
        auto* edition = new Edition;
        Customization::setInstanceForTests(edition);
        kinds.clear();
        DisplayProfileOptionsInfo* options = DisplayProfileOptionsInfo::getInstance();
        options->setDisplayId(c.id);
        options->isAppleDisplay = c.apple;
        options->displaySerialNumber = QString::fromLatin1(c.serial);
        LogFileWatch mainLog;

        EXPECT_EQ(edition->selectedDisplayId(), c.id);
        EXPECT_EQ(edition->getSelectedDisplaySerialNumber(), QString::fromLatin1(c.serial));
        // The Apple route is taken on the pre-calibration's behalf only, for the selected display's flag.
        PreCalBaseModel* preCalibration = reinterpret_cast<PreCalBaseModel*>(&tokens[0]);
        EXPECT_EQ(edition->getDisplayController(preCalibration) != nullptr, c.controller);
        if (c.controller) {
            ASSERT_EQ(kinds.size(), 2);
            EXPECT_EQ(kinds.first(), c.route);
            EXPECT_EQ(kinds.last(), c.route);
        } else {
            EXPECT_TRUE(kinds.isEmpty());
        }
        EXPECT_EQ(mainLog.count(QStringLiteral("is not available")), 0) << mainLog.added().toStdString();
    }
}

TEST_F(EditionHooksTest, WhileSimulatingTheScenesMonitorAnswersTheConnectionCheck)
{
    qputenv("VELQUOR_SIMULATION", "1");
    // The program's own controllers this time: the check opens the monitor through them.
    Customization::hooks().makeDisplayController = &makeDisplayControllerOfKind;
    Customization::hooks().deleteDisplayController = [](BaseDisplayController* controller) { delete controller; };
    auto* edition = new Edition;
    Customization::setInstanceForTests(edition);
    DisplaySelector::getInstance()->setDisplays({ display(QStringLiteral("Ordvane OA2512"), 0, QStringLiteral("ODV")),
        display(QStringLiteral("Velquor Virtual 24"), 1, QStringLiteral("VLQ")) });
    WorkFlow::createInstance(eWorkflowDisplayProfile);
    const std::string path = Instruments::sceneFilePath();
    ASSERT_FALSE(path.empty());

    Instruments::SceneIdentity monitor;
    monitor.name = "Ordvane OA2512";
    monitor.manufacturer = "ODV";
    Instruments::SceneIdentity generic;
    generic.name = "Velquor Virtual 24";
    generic.manufacturer = "VLQ";
    struct Case {
        const char* what;
        int selected;
        bool linked; // display 0 carries the edition's code
        bool result;
        int code;
    };
    // The check opens the edition's monitor through the calibration engine and the scene's bridges:
    // it looks for the edition's monitor, whichever display is selected.
    const Case cases[] = {
        { "the simulated monitor", 0, true, true, 0 },
        { "the link removed", 0, false, false, 1 },
        // A generic display gets the DDC controller, which answers with the base's default.
        { "the generic display", 1, true, true, -1 },
        { "no display of that number", 5, false, false, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Instruments::Scene scene;
        scene.displayForUpdate(0).identity = c.linked ? monitor : generic;
        scene.displayForUpdate(1).identity = generic;
        ASSERT_TRUE(Instruments::writeSceneFile(path, scene));
        DisplayProfileOptionsInfo::getInstance()->setDisplayId(c.selected);
        DisplaySelector::getInstance()->currentIndex = c.selected;
        int code = -1;
        EXPECT_EQ(edition->checkDisplayConnection(code), c.result);
        EXPECT_EQ(code, c.code);
    }
    // The page shows the edition's text for the missing link.
    EXPECT_TRUE(edition->getDisplayConnectionMessage(1).startsWith(QStringLiteral("No matching displays found.")));

    // A scene that cannot be read has no bridge: no monitor answers.
    std::remove(path.c_str());
    DisplayProfileOptionsInfo::getInstance()->setDisplayId(0);
    int code = -1;
    EXPECT_FALSE(edition->checkDisplayConnection(code));
    EXPECT_EQ(code, 1);
    qunsetenv("VELQUOR_SIMULATION");
}

// Answers the engine at once with what the scene's monitor shows for its target.
class SceneMeasureObserver : public ColorCalibration::IMeasureObserver {
public:
    void display() override { }
    void measure() override
    {
        CVAL::RgbColorValue rgb;
        Instruments::Scene scene;
        std::string error;
        Instruments::Vec3 xyz {};
        if (!target(rgb) || !Instruments::readSceneFile(Instruments::sceneFilePath(), scene, error) || !scene.display(0)
            || !meter.measure(*scene.display(0), { rgb.R() / 255, rgb.G() / 255, rgb.B() / 255 }, xyz, error)) {
            cancel(23);
            return;
        }
        const double sum = xyz[0] + xyz[1] + xyz[2];
        CVAL::YxyColorValue reading;
        reading.setValue(xyz[1], xyz[0] / sum, xyz[1] / sum);
        done(reading);
    }
    void complete(int statusCode) override { completions << statusCode; }
    QList<int> completions;
    Instruments::DisplayColorimeter meter;
};

// The edition's text for a missed luminance gives what the engine's last luminance search aimed at
// and reached: the search of the scene's monitor behind its bridge.
TEST_F(EditionHooksTest, TheMissedLuminanceTextGivesTheEnginesLastSearch)
{
    qputenv("VELQUOR_SIMULATION", "1");
    auto* edition = new Edition;
    Customization::setInstanceForTests(edition);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string truth = folder.filePath(QStringLiteral("truth.icc")).toStdString();
    std::string error;
    ASSERT_TRUE(Instruments::writeTruthProfile(truth, "monitor", 2.2, error)) << error;
    Instruments::Scene scene;
    Instruments::SceneDisplay& monitor = scene.displayForUpdate(0);
    Instruments::SceneIdentity identity;
    identity.name = "Ordvane OA2512";
    identity.manufacturer = "ODV";
    identity.serialText = "SIM2512001";
    monitor.identity = identity;
    monitor.profilePath = truth;
    monitor.luminance = 250;
    monitor.blackLuminance = 0.16;
    // A contrast an earlier start left, which the monitor met again answers: a post-table gain of
    // two thirds.
    monitor.controls = { { "vcp:12", "50" } };
    const std::string path = Instruments::sceneFilePath();
    ASSERT_TRUE(Instruments::writeSceneFile(path, scene));

    // The monitor's controller takes its watchdog from the pacing when it is made: one that outlasts
    // a reading on a loaded machine (4 s).
    const QByteArray pacing = qgetenv("VELQUOR_PACING");
    qputenv("VELQUOR_PACING", "0.1");
    ColorCalibration::ColorCalibrator* engine = ColorCalibration::ColorCalibrator::getInstance();
    const bool opened = engine->setCurrentDisplayDirect(QStringLiteral("ODV"), 0);
    qputenv("VELQUOR_PACING", pacing);
    ASSERT_TRUE(opened);
    // No search yet: nothing to give.
    EXPECT_TRUE(edition->getCalibrationErrorMessage().contains(QStringLiteral("Internal error.")));

    SceneMeasureObserver observer;
    ASSERT_TRUE(engine->attach(&observer));
    ASSERT_TRUE(engine->startLuminanceCalibration(120));
    // The engine's thread reaches the observer through the event loop.
    QDeadlineTimer deadline(60000);
    while (observer.completions.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_FALSE(observer.completions.isEmpty());
    // At its own contrast the monitor stays below the target at full brightness: the search misses.
    EXPECT_EQ(observer.completions, QList<int>({ 9 }));
    double desired = 0;
    double achieved = 0;
    ASSERT_TRUE(engine->desiredLuminance(desired) && engine->achievedLuminance(achieved));
    EXPECT_EQ(desired, 120);
    EXPECT_GT(achieved, 50);
    EXPECT_LT(achieved, 119);
    const QString text = edition->getCalibrationErrorMessage();
    EXPECT_FALSE(text.contains(QStringLiteral("Internal error."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Target Luminance:    120\nLuminance Achieved:  %1").arg(achieved)))
        << text.toStdString();
    engine->detach(&observer);
    engine->closeCurrentDisplay();
    std::remove(path.c_str());
    qunsetenv("VELQUOR_SIMULATION");
}

} // namespace
