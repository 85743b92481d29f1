// The hardware-calibration page with the engine's controller of the edition monitor: the simulated
// monitor behind its simulated bridge, the simulated colorimeter reading the scene. The user's
// Cancel, by the page's button or Escape, leaves the monitor as it was before the run (its
// brightness and contrast, the scene's pipeline) and the run ends as cancelled.
#include "InstrumentControllerTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <Instruments/VirtualScene.h>

#include <memory>
#include <optional>
#include <vector>

#include "ColorCalibrator.h"
#include "DisplayController.h"
#include "DisplayDDCPageModel.h"
#include "DisplayDDCPageView.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayRunEnd.h"
#include "DisplayRunTypes.h"
#include "LogFileWatch.h"
#include "ScopedEnv.h"
#include "VelquorSettings.h"

namespace {

using namespace ControllerTesting;

// What the scene shows of display 0: the monitor's controls and its pipeline.
struct ShownMonitor {
    std::vector<std::pair<std::string, std::string>> controls;
    std::optional<Instruments::ScenePipeline> pipeline;
};

ShownMonitor shownMonitor()
{
    Instruments::Scene scene;
    std::string error;
    EXPECT_TRUE(Instruments::readSceneFile(Instruments::sceneFilePath(), scene, error)) << error;
    const Instruments::SceneDisplay* display = scene.display(0);
    return display ? ShownMonitor { display->controls, display->pipeline } : ShownMonitor {};
}

std::string control(const ShownMonitor& shown, const std::string& key)
{
    for (const auto& [name, value] : shown.controls)
        if (name == key)
            return value;
    return std::string();
}

class EditionDDCPageCancelTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        // The default scene, whatever an earlier test left: display 0 is the edition monitor, the
        // others another maker's.
        std::string error;
        ASSERT_TRUE(Instruments::ensureDefaultScene(error)) << error;
        ASSERT_TRUE(Instruments::SceneWriter().update([](Instruments::Scene& scene) {
            scene = Instruments::defaultScene(Instruments::sceneFolder());
            for (Instruments::SceneDisplay& d : scene.displays)
                if (d.identity)
                    d.identity->manufacturer = d.number == 0 ? "ODV" : "GSM";
        }));
        ColorCalibration::ColorCalibrator::getInstance()->testSetCurrentController(nullptr);
        savedPreset = DisplayProfileOptionsInfo::getCalibrationPreset();
        DisplayProfileOptionsInfo::setCalibrationPreset(1);
        DisplayProfileOptionsInfo::resetInstance();
        options = DisplayProfileOptionsInfo::getInstance();
        options->displaySerialNumber = QStringLiteral("SIM2512001");
        ASSERT_TRUE(options->setColorSpace(1));
        options->setWhitePointType(DisplayProfileOptionsInfo::CustomXy);
        options->setWhitePointValues(1, 0.3127, 0.329);
        options->setLuminanceType(DisplayProfileOptionsInfo::CustomLuminance);
        options->luminance = 120;
        // The monitor cannot tell its uniformity switch: the run keeps the one it has (off), so
        // that what the cancel puts back is all the program can know.
        savedUniformity = VelquorSettings::instance()->uniformityCalibration();
        VelquorSettings::instance()->setUniformityCalibration(false);
        controller = std::make_unique<DisplayController>(options, "lm3");
        // The program's main window: the full-screen page takes its screen from it.
        mainWindow = std::make_unique<QMainWindow>();
        mainWindow->menuBar()->addMenu(QStringLiteral("File"));
        mainWindow->show();
        // One page for every run, as the device factory keeps it.
        model = std::make_unique<DisplayDDCPageModel>(options);
        page = std::make_unique<DisplayDDCPageView>(model.get(), nullptr);
        model->setDisplayController(controller.get());
        QObject::connect(page.get(), &DisplayDDCPageView::sgCalibrationDone,
            [this](eCalibrationResult result, int status) { ends.emplace_back(int(result), status); });
        QObject::connect(page.get(), &BaseDeviceView::sgChangePage, [this](ePageAction a) { actions.push_back(int(a)); });

        SimulatedInstrument& sim = instrument("lm3", "/sim/ddc-cancel-lm3");
        sim.useSceneFile(Instruments::sceneFilePath());
        sim.setMode(ZevrinDevice::kZVDeviceModeSpotEmission);
        sim.plug();
        pump();
        // As the display device factory does when it hands out the page.
        listen(lm3(), *controller);
        lm3().beginSequence();
        pump();
        ASSERT_EQ(lm3().currentStep(), 3);
    }
    void TearDown() override
    {
        // The engine's monitor first, its thread cancelled and waited for: a test that stopped
        // half-way leaves no run that calls the pages below.
        ColorCalibration::ColorCalibrator::getInstance()->testSetCurrentController(nullptr);
        page.reset();
        model.reset();
        mainWindow.reset();
        if (controller) {
            lm3().removeListener(controller.get());
            controller->closeCurrentDisplay();
        }
        controller.reset();
        DisplayProfileOptionsInfo::resetInstance();
        DisplayProfileOptionsInfo::setCalibrationPreset(savedPreset);
        VelquorSettings::instance()->setUniformityCalibration(savedUniformity);
        ControllerTest::TearDown();
    }

    ScopedEnv simulation { "VELQUOR_SIMULATION", "1" };
    int savedPreset = -1;
    bool savedUniformity = false;
    DisplayProfileOptionsInfo* options = nullptr;
    std::unique_ptr<QMainWindow> mainWindow;
    std::unique_ptr<DisplayDDCPageModel> model;
    std::unique_ptr<DisplayDDCPageView> page;
    std::unique_ptr<DisplayController> controller;
    std::vector<std::pair<int, int>> ends;
    std::vector<int> actions;
};

// At each step before the new tables are applied, the button and Escape alike: the page says it is
// putting the monitor back, then goes back without a calibration result, the run's end is a
// cancel, and the monitor shows what it showed before Start.
TEST_F(EditionDDCPageCancelTest, ACancelAtAnyStepBeforeTheTablesLeavesTheMonitorAsItWas)
{
    enum class By { Button, Escape };
    struct Case {
        const char* what;
        const char* step; // the step label's text when the user cancels
        By by;
    };
    const Case cases[] = {
        { "the button while the contrast is set", "Setting optimum contrast", By::Button },
        { "Escape while the patches are measured", "Measuring calibration patches", By::Escape },
        { "the button while the input tables load", "Loading input data tables", By::Button },
        { "Escape while the output tables load", "Loading output data tables", By::Escape },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ends.clear();
        actions.clear();
        DisplayRunEnd::reset();
        // The monitor's brightness and contrast as the user set them, shown in the scene.
        int code = -1;
        ASSERT_TRUE(controller->setCurrentDisplay(code)) << code;
        ColorCalibration::ColorCalibrator* engine = ColorCalibration::ColorCalibrator::getInstance();
        ASSERT_TRUE(engine->setBacklight(63));
        ASSERT_TRUE(engine->setContrast(58));
        const ShownMonitor before = shownMonitor();
        ASSERT_TRUE(before.pipeline);
        ASSERT_EQ(control(before, "vcp:10"), "63");
        ASSERT_EQ(control(before, "vcp:12"), "58");

        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        page->startDDC();
        QPushButton* cancel = page->cancelButton();
        ASSERT_TRUE(cancel->isVisible() && cancel->isEnabled());
        ASSERT_TRUE(pumpUntil(
            [&] {
                QCoreApplication::processEvents();
                return page->stepLabel()->text().contains(QLatin1String(c.step)) || !ends.empty() || !actions.empty();
            },
            300000))
            << "the step was not reached";
        ASSERT_TRUE(ends.empty() && actions.empty())
            << "the run ended before the step: " << (ends.empty() ? -1 : ends.front().first) << ":"
            << (ends.empty() ? -1 : ends.front().second) << ", steps seen up to " << page->stepLabel()->text().toStdString()
            << "\n"
            << log.added().right(3000).toStdString();
        ASSERT_TRUE(cancel->isEnabled());
        if (c.by == By::Button) {
            QTest::mouseClick(cancel, Qt::LeftButton);
        } else {
            // Where the keyboard's focus is; a child that does not take the key hands it to the page.
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : page.get();
            QTest::keyClick(focus, Qt::Key_Escape);
        }
        EXPECT_TRUE(page->isCancelling());
        EXPECT_FALSE(cancel->isEnabled());
        EXPECT_EQ(page->statusLabel()->text(),
            QStringLiteral("Cancelling: the display's controls and tables are being put back as they were..."));
        if (c.by == By::Button) {
            const QString folder = QStringLiteral(VELQUOR_TEST_ARTIFACTS "/display-run-pages");
            QDir().mkpath(folder);
            QCoreApplication::processEvents();
            EXPECT_TRUE(page->grab().save(folder + QStringLiteral("/ddc-cancelling.png")));
        }
        ASSERT_TRUE(pumpUntil(
            [&] {
                QCoreApplication::processEvents();
                return !actions.empty() || !ends.empty();
            },
            120000))
            << "the cancel did not end the calibration";
        EXPECT_EQ(actions, std::vector<int>({ int(ePageActionPrevious) }));
        EXPECT_TRUE(ends.empty());
        EXPECT_FALSE(page->isVisible());
        EXPECT_EQ(DisplayRunEnd::sentence(DisplayRunEnd::take(false), true),
            QStringLiteral("The measurements were cancelled, and the display is back as it was before the run."));
        EXPECT_TRUE(log.errors().isEmpty()) << log.errors().join(QLatin1Char('\n')).toStdString();

        // The engine's monitor closed and its thread ended before the scene is looked at.
        controller->closeCurrentDisplay();
        ColorCalibration::ColorCalibrator::getInstance()->testSetCurrentController(nullptr);
        const ShownMonitor shown = shownMonitor();
        EXPECT_EQ(shown.controls, before.controls);
        ASSERT_TRUE(shown.pipeline);
        EXPECT_EQ(shown.pipeline->preLut, before.pipeline->preLut);
        EXPECT_EQ(shown.pipeline->matrix, before.pipeline->matrix);
        EXPECT_EQ(shown.pipeline->postLut, before.pipeline->postLut);
        EXPECT_TRUE(*shown.pipeline == *before.pipeline) << "the scene's pipeline changed";
    }
}

} // namespace
