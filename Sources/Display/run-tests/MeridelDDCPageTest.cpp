// The hardware-calibration page with the DDC/CI controller of another maker's monitor: the DDC/CI
// library paints its patches through the page and measures them with the simulated colorimeter.
#include "InstrumentControllerTestSupport.h"

#include <QCoreApplication>
#include <QDir>

#include <Instruments/MeasurementModels.h>
#include <Instruments/VirtualScene.h>

#include <vector>

#include "DisplayDDCPageModel.h"
#include "DisplayDDCPageView.h"
#include "DisplayProfileOptionsInfo.h"
#include "LogFileWatch.h"
#include "MeridelDisplayController.h"
#include "ScopedEnv.h"

namespace {

using namespace ControllerTesting;

// The fixture holds one complete calibration setup: a scene file with the monitor, the options
// with the target, the model, page and controller built on them, and a simulated colorimeter that
// reads the same scene file. A test then has only to start the run and wait for an entry in ends.
class MeridelDDCPageTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        std::string error;
        ASSERT_TRUE(Instruments::ensureDefaultScene(error)) << error;
        // Display 0 is another maker's monitor that answers over DDC/CI.
        ASSERT_TRUE(Instruments::SceneWriter().update([](Instruments::Scene& scene) {
            Instruments::SceneDisplay& d = scene.displayForUpdate(0);
            d.identity->name = "Velquor Office 27";
            d.identity->manufacturer = "VLQ";
            d.controls = { { "ddc", "1" } };
            // The monitor starts at 160 while the target set below is 120, so a run that changes
            // nothing cannot pass the final luminance check.
            d.luminance = 160;
        }));
        // Drops the options an earlier test left behind. The pointer is fetched after the reset
        // because getInstance hands out the shared object, which the fixture borrows and does not
        // own.
        DisplayProfileOptionsInfo::resetInstance();
        options = DisplayProfileOptionsInfo::getInstance();
        options->setWhitePointType(DisplayProfileOptionsInfo::CustomXy);
        options->setWhitePointValues(1, 0.3127, 0.329);
        options->setLuminanceType(DisplayProfileOptionsInfo::CustomLuminance);
        options->luminance = 120;
        model = std::make_unique<DisplayDDCPageModel>(options);
        page = std::make_unique<DisplayDDCPageView>(model.get(), nullptr);
        controller = std::make_unique<MeridelDisplayController>(options, "lm3");
        model->setDisplayController(controller.get());
        QObject::connect(page.get(), &DisplayDDCPageView::sgCalibrationDone,
            [this](eCalibrationResult result, int status) { ends.emplace_back(int(result), status); });

        SimulatedInstrument& sim = instrument("lm3", "/sim/ddc-page-lm3");
        sim.useSceneFile(Instruments::sceneFilePath());
        sim.setMode(ZevrinDevice::kZVDeviceModeSpotEmission);
        sim.plug();
        pump();
        // As the display device factory does when it hands out the page.
        listen(lm3(), *controller);
        lm3().beginSequence();
        pump();
        // The sequence has to stand at step 3 before a test may start. A failure here stops the
        // test in its setup instead of letting it wait for a run that cannot begin.
        ASSERT_EQ(lm3().currentStep(), 3);
    }
    void TearDown() override
    {
        // The page goes first because it was built on the raw model pointer, and the model before
        // the controller it was given. The controller leaves the instrument's listeners before it
        // is destroyed, so no later message reaches a dead object.
        page.reset();
        model.reset();
        lm3().removeListener(controller.get());
        controller.reset();
        DisplayProfileOptionsInfo::resetInstance();
        ControllerTest::TearDown();
    }

    ScopedEnv simulation { "VELQUOR_SIMULATION", "1" };
    DisplayProfileOptionsInfo* options = nullptr;
    std::unique_ptr<DisplayDDCPageModel> model;
    std::unique_ptr<DisplayDDCPageView> page;
    std::unique_ptr<MeridelDisplayController> controller;
    // One pair of result and status for each sgCalibrationDone. The test waits for the first entry
    // and then compares the whole vector, so a doubled signal fails too.
    std::vector<std::pair<int, int>> ends;
};

TEST_F(MeridelDDCPageTest, ThePagePaintsTheLibrarysPatchesUntilTheMonitorIsAtTheTarget)
{
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    EXPECT_TRUE(controller->displayControlRefusal().isEmpty()) << "the Measurement step offers ADC";
    page->startDDC();
    bool saved = false;
    ASSERT_TRUE(pumpUntil(
        [&] {
            QCoreApplication::processEvents();
            // Mid-run, a grey of the library's ramp on the page.
            if (!saved && log.contains(QStringLiteral("onDisplayPatchForDDC: Done painting 120  120  120"))) {
                const QString folder = QStringLiteral(VELQUOR_TEST_ARTIFACTS "/display-run-pages");
                QDir().mkpath(folder);
                saved = page->grab().save(folder + QStringLiteral("/ddc-precalibration-page.png"));
            }
            return !ends.empty();
        },
        600000))
        << "the pre-calibration did not end";
    EXPECT_EQ(ends, (std::vector<std::pair<int, int>> { { int(eCalibrationResultSuccess), 0 } }));
    EXPECT_FALSE(options->ddcCalibrationFailed);
    EXPECT_GT(log.count(QStringLiteral("onDisplayPatchForDDC: Done painting")), 10);
    EXPECT_TRUE(saved);

    // The scene is read afresh from its file and measured with a separate meter, so the result
    // does not rest on what the page or the controller reports.
    Instruments::Scene scene;
    std::string error;
    ASSERT_TRUE(Instruments::readSceneFile(Instruments::sceneFilePath(), scene, error)) << error;
    ASSERT_NE(scene.display(0), nullptr);
    Instruments::DisplayColorimeter meter;
    Instruments::Vec3 white {};
    ASSERT_TRUE(meter.measure(*scene.display(0), { 1, 1, 1 }, white, error)) << error;
    // The tolerance is 5 percent of 120, which is 6: a white between 114 and 126 passes.
    EXPECT_NEAR(white[1], 120, 120 * 0.05);
}

} // namespace
