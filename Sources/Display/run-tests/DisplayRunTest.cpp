// A whole display run in process, started from the Measurement step as a user does: the main
// window's pieces (page-model factory, instrument page factory, sequencer, Measurement step) and
// the simulated colorimeter hanging on the simulated monitor of the scene.
#include "InstrumentControllerTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMap>
#include <QMenuBar>
#include <QComboBox>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <lcms2.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

#include "BaseDisplayController.h"
#include "CreateProfileThread.h"
#include "Customization.h"
#include "DataAnalysisModel.h"
#include "DataAnalysisView.h"
#include "DeviceSettings.h"
#include "DisplayAmbientPageView.h"
#include "DisplayContrastClipTestView.h"
#include "DisplayDDCPageModel.h"
#include "DisplayDDCPageView.h"
#include "DisplayDeviceFactory.h"
#include "DisplayFlarePageView.h"
#include "DisplayInstructionPageView.h"
#include "DisplayMeasurePreCalBrightnessView.h"
#include "DisplayMeasureQAPatchesModel.h"
#include "DisplayMeasureQAPatchesView.h"
#include "DisplayMeasureTestPatchesModel.h"
#include "DisplayMeasureTestPatchesView.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayMeasurementModel.h"
#include "DisplayMeasurementView.h"
#include "DisplayModelFactory.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayProfileUtil.h"
#include "DisplayProjectorAngleFinderPageView.h"
#include "DisplayQAMeasurementModel.h"
#include "DisplayQAMeasurementView.h"
#include "DisplayQAReferenceInfo.h"
#include "DisplayQAReferenceModel.h"
#include "DisplayQAReferenceView.h"
#include "DisplayQATrendsModel.h"
#include "DisplayQATrendsView.h"
#include "DisplayRunQuit.h"
#include "DisplaySelector.h"
#include "DisplayUniformityInfo.h"
#include "DisplayUniformityPageView.h"
#include "EditionHooks.h"
#include "FullScreenStackedWidget.h"
#include "Host/HostScene.h"
#include "Instruments/SimulatedFamilies.h"
#include "Instruments/VirtualScene.h"
#include "LabColorValue.h"
#include "LogFileWatch.h"
#include "MeasuredColorValue.h"
#include "MonitorCalibrationIndicatorWindow.h"
#include "MultipleDisplaySelectorWidget.h"
#include "OrdvaneCustomization.h"
#include "ProfilesDirectory.h"
#include "RampedProfile.h"
#include "Patch.h"
#include "PrinterQAInfo.h"
#include "QualityIndicator.h"
#include "RgbColorValue.h"
#include "RunPageEndSupport.h"
#include "XYZColorValue.h"
#include "ScopedEnv.h"
#include "ScriptedDialogs.h"
#include "TestChartInfo.h"
#include "Utilities.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"
#include "XvfbServer.h"
#include "ui_DisplayMeasurementForm.h"
#include "ui_DisplayQAMeasurementForm.h"

namespace {

using namespace ControllerTesting;

using RunPageEnd::runUntil;

class SoftwareCalibrationEdition : public OrdvaneCustomization {
public:
    bool isHardwareCalibrationDefault() const override { return false; }
};

// A monitor calibration that runs until the test ends it, in an edition that falls back to the
// software pre-calibration when it fails.
class HeldController : public BaseDisplayController {
public:
    using BaseDisplayController::BaseDisplayController;
    bool attach() override { return true; }
    bool setCurrentDisplay(int& code) override
    {
        code = 0;
        return true;
    }
    void startCalibration() override { started = true; }
    bool started = false;
};

// The monitor answers but its controller cannot be initialised: the page's result is 3.
class UnattachableController : public HeldController {
public:
    using HeldController::HeldController;
    bool attach() override { return false; }
};

class UnattachableEdition : public OrdvaneCustomization {
public:
    explicit UnattachableEdition(DisplayProfileOptionsInfo* options)
        : controller(options)
    {
    }
    BaseDisplayController* getDisplayController(PreCalBaseModel*) override { return &controller; }
    UnattachableController controller;
};

class HeldCalibrationEdition : public SoftwareCalibrationEdition {
public:
    explicit HeldCalibrationEdition(DisplayProfileOptionsInfo* options)
        : controller(options)
    {
    }
    BaseDisplayController* getDisplayController(PreCalBaseModel*) override { return &controller; }
    HeldController controller;
};

// Laid out over the whole screen, as the run shows a page.
bool shownFullScreen(QWidget* page)
{
    return page->isVisible() && page->geometry() == Utilities::screenGeometry();
}

// The red ramp's last value on display 0 of the scene; 1 for a ramp that passes values through.
double sceneRampTop()
{
    Instruments::Scene scene;
    std::string error;
    if (!Instruments::readSceneFile(Instruments::sceneFilePath(), scene, error) || !scene.display(0))
        return -1;
    const std::vector<double>& red = scene.display(0)->ramp[0];
    return red.empty() ? 1.0 : red.back();
}

// With its contrast too high the simulated display shows the light greys as white.
void clipHighlights(bool on)
{
    QVector<double> ramp;
    if (on)
        for (int i = 0; i < 256; ++i)
            ramp << std::min(1.0, i / 255.0 / 0.9);
    EXPECT_TRUE(Host::HostScene::setGammaRamp(0, ramp, ramp, ramp));
}

// The user on the brightness page: reads the measured luminance, turns the display's white down
// to the target and waits until the page has measured it.
struct BrightnessUser {
    struct Reading {
        double luminance;
        double level;
    };
    std::vector<Reading> readings;
    int target = -1;
    bool turnedDown = false;

    bool act(DisplayMeasurePreCalBrightnessView* page)
    {
        if (!page || !page->luminancePanel()->isVisible())
            return false;
        bool number = false;
        const double shown = page->currentValueLabel()->text().toDouble(&number);
        if (!number)
            return false;
        target = page->targetValueLabel()->text().toInt();
        const double level = page->indicatorWindow()->qualityIndicator()->bar()->level();
        if (readings.empty() || readings.back().luminance != shown)
            readings.push_back({ shown, level });
        if (!turnedDown) {
            turnedDown = true;
            EXPECT_TRUE(Host::HostScene::setDisplayProfile(0, VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc", 122));
            return false;
        }
        return std::abs(shown - 122) < 10;
    }
};

// Every box of the run answered OK, the placement question among them.
struct Boxes : ScriptedDialogs {
    Boxes()
        : ScriptedDialogs([this](QDialog& dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(&dialog))
                texts << box->text();
            return int(QMessageBox::Ok);
        })
    {
    }
    QStringList texts;
};

class DisplayRunTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        qputenv("VELQUOR_SIMULATION", "1");
        // The program installs the profile build at start-up.
        installProfileBuild();
        DeviceSettings::resetForTests();
        DeviceSettings::instance()->setDefaultDisplayDeviceByIdentifier(QStringLiteral("lm3"));
        DisplayProfileOptionsInfo::resetInstance();
        options = DisplayProfileOptionsInfo::getInstance();
        WorkflowModel::setCurrentWorkflowType(1, 0);
        // The native target: this edition asks for no hardware calibration then.
        options->setColorSpace(DisplayProfileOptionsInfo::kNativeDisplayColorSpace);
        options->setLuminanceType(3);
        options->patchSetSize = 0;
        QList<ZVCT::Patch> defaults;
        for (int i = 0; i < 11; ++i)
            defaults << ZVCT::Patch();
        measurement.setMeasurements(0, defaults);

        models = std::make_unique<DisplayModelFactory>(options, &measurement, &qaReference, &uniformity);
        factory = std::make_unique<DisplayDeviceFactory>(models.get());
        sequencer = std::make_unique<FullScreenStackedWidget>(options, factory.get());
        stepModel.reset(models->createDisplayMeasurementModel());
        // The program's main window: the full-screen pages take their screen from it.
        mainWindow = std::make_unique<QMainWindow>();
        mainWindow->menuBar()->addMenu(QStringLiteral("File"));
        mainWindow->show();
        step = std::make_unique<DisplayMeasurementView>(stepModel.get(), sequencer.get());
        step->setModelFactory(models.get());
        QObject::connect(sequencer.get(), qOverload<bool>(&FullScreenStackedWidget::sgMeasurementsDone),
            [this](bool ok) { ends << (ok ? QStringLiteral("done:1") : QStringLiteral("done:0")); });
        QObject::connect(sequencer.get(), &FullScreenStackedWidget::sgProcessComplete,
            [this] { ends << QStringLiteral("complete"); });
        QObject::connect(sequencer.get(),
            qOverload<eCalibrationResult, int>(&FullScreenStackedWidget::sgMeasurementsDone),
            [this](eCalibrationResult result, int status) {
                ends << QStringLiteral("calibration:%1:%2").arg(int(result)).arg(status);
            });
    }
    void TearDown() override
    {
        step.reset();
        mainWindow.reset();
        stepModel.reset();
        sequencer.reset();
        factory.reset();
        delete models->getMeasureTestPatchesModel();
        models.reset();
        WorkflowModel::setCurrentWorkflowType(0, -1);
        DeviceSettings::resetForTests();
        qunsetenv("VELQUOR_SIMULATION");
        ControllerTest::TearDown();
    }

    // The colorimeter hanging on display 0, reading what the pages' painters publish to the scene.
    SimulatedInstrument& hangColorimeter()
    {
        SimulatedInstrument& sim = instrument("lm3", "/sim/display-run-lm3");
        EXPECT_TRUE(Host::HostScene::setDisplayProfile(0, VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc", 120));
        sim.useSceneFile(Host::HostScene::sceneFilePath().toStdString());
        sim.setMode(ZevrinDevice::kZVDeviceModeSpotEmission);
        sim.plug();
        pump();
        return sim;
    }

    template <typename Page> Page* current() const { return qobject_cast<Page*>(factory->currentPage()); }

    // Start on the QA measurement step, Next on the colorimeter's instruction page, then the run
    // to its end.
    void runQA(QPushButton* start, const QStringList& boxes)
    {
        LogFileWatch display(QStringLiteral("DisplayLogger.txt"));
        start->click();
        auto* instruction = current<LM3DisplayInstructionPageView>();
        ASSERT_TRUE(instruction);
        ASSERT_TRUE(
            runUntil([instruction] { return instruction->indicatorWindow()->nextButton()->isEnabled(); }, 5000));
        instruction->indicatorWindow()->nextButton()->click();
        ASSERT_TRUE(runUntil([this] { return ends.size() >= 2; }, 60000))
            << display.errors().join(QLatin1Char('\n')).toStdString() << boxes.join(QLatin1Char('|')).toStdString();
    }

    void savePage(QWidget* page, const QString& name)
    {
        const QString folder = QStringLiteral(VELQUOR_TEST_ARTIFACTS "/display-run");
        QDir().mkpath(folder);
        EXPECT_TRUE(page->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"))) << name.toStdString();
    }

    DisplayProfileOptionsInfo* options = nullptr;
    DisplayMeasurementInfo measurement;
    DisplayQAReferenceInfo qaReference;
    DisplayUniformityInfo uniformity;
    std::unique_ptr<DisplayModelFactory> models;
    std::unique_ptr<DisplayDeviceFactory> factory;
    std::unique_ptr<FullScreenStackedWidget> sequencer;
    std::unique_ptr<DisplayMeasurementModel> stepModel;
    std::unique_ptr<QMainWindow> mainWindow;
    std::unique_ptr<DisplayMeasurementView> step;
    QStringList ends;
};

TEST_F(DisplayRunTest, DisplayProfilingFromStartEndsWithAProfile)
{
    Boxes boxes;
    // A version 2 profile, so that the outside reader below can take it too.
    options->profileVersion = 0;
    SimulatedInstrument& sim = hangColorimeter();
    ASSERT_TRUE(factory->connectedControllers().contains(&lm3()));
    LogFileWatch display(QStringLiteral("DisplayLogger.txt"));
    QList<int> green;
    QObject::connect(step.get(), &DisplayMeasurementView::sgWorkflowStepSetGreen,
        [&green](eWorkflowStep s, bool on) { green << int(s) * 10 + int(on); });

    step->show();
    // Attached, as the program leaves it (the step's instrument panel may have begun a sequence of
    // its own): the run's first page begins its sequence.
    ASSERT_GE(lm3().currentStep(), 1);
    QPushButton* start = step->form()->btnStartMeasurement;
    ASSERT_TRUE(start->isEnabled());
    QTest::mouseClick(start, Qt::LeftButton);

    // The instruction page, its placement question answered OK, then Next.
    auto* instruction = current<LM3DisplayInstructionPageView>();
    ASSERT_TRUE(instruction) << display.added().toStdString();
    ASSERT_TRUE(runUntil([instruction] { return instruction->indicatorWindow()->nextButton()->isEnabled(); }, 5000));
    savePage(instruction, QStringLiteral("LM3DisplayInstructionPageView"));
    instruction->indicatorWindow()->nextButton()->click();

    // The on-screen test, the profiling patches, the build, the verification patches.
    ASSERT_TRUE(runUntil([this] { return current<DisplayMeasureTestPatchesView>() != nullptr; }, 20000))
        << display.added().toStdString();
    auto* patches = current<DisplayMeasureTestPatchesView>();
    ASSERT_TRUE(runUntil([patches] { return patches->isVisible(); }, 5000));
    savePage(patches, QStringLiteral("LM3DisplayMeasureTestPatchesView"));
    ASSERT_TRUE(
        runUntil([this] { return current<LM3DisplayInstructionAmbientView>() != nullptr || !ends.isEmpty(); }, 240000))
        << display.added().toStdString();
    auto* diffuser = current<LM3DisplayInstructionAmbientView>();
    ASSERT_TRUE(diffuser) << ends.join(QLatin1Char(' ')).toStdString()
                          << display.errors().join(QLatin1Char('\n')).toStdString()
                          << boxes.texts.join(QLatin1Char('|')).toStdString();
    // The page blinks for a turn and the simulated hand turns the diffuser over the lens.
    // The plug-in's passes give the instrument its time; here the test's do.
    ASSERT_TRUE(runUntil(
        [diffuser, &sim] {
            sim.tick();
            return diffuser->indicatorWindow()->nextButton()->isEnabled();
        },
        20000));
    EXPECT_EQ(sim.record().mode, ZevrinDevice::kZVDeviceModeSpotAmbientLight);
    const auto& led = dynamic_cast<Instruments::SimulatedLm3&>(sim).ledSettings();
    EXPECT_TRUE(std::any_of(led.begin(), led.end(), [](const Instruments::SimArguments& a) {
        return a[0].second == "FLASH" && a[1].second == "0.1";
    })) << "the page asked for the turn";
    EXPECT_TRUE(diffuser->indicatorWindow()->previousButton()->isEnabled()) << "the way out stays open";
    savePage(diffuser, QStringLiteral("LM3DisplayInstructionAmbientView"));
    diffuser->indicatorWindow()->nextButton()->click();

    ASSERT_TRUE(runUntil([this] { return ends.size() >= 2; }, 5000));
    EXPECT_EQ(ends, QStringList({ QStringLiteral("done:1"), QStringLiteral("complete") }));
    EXPECT_EQ(factory->currentPage(), nullptr);
    EXPECT_TRUE(step->measurementsDone());
    // The Measurement step (19) turns green.
    EXPECT_TRUE(green.contains(191));
    EXPECT_FALSE(display.contains(QStringLiteral("the full-screen measuring run could not be started")));
    EXPECT_EQ(display.count(QStringLiteral("FullScreenStackedWidget::onMeasureTestPatchesDone(1) ==============")), 1);
    // The placement question once, on the instruction page, nothing else: the diffuser page asks
    // for the turn on its own page.
    EXPECT_EQ(boxes.texts,
        QStringList({ QStringLiteral("For best results, please be sure the measurement device is resting flat on the "
                                     "display. Then click \"OK\" to continue.") }));

    // The measurement record: the initial and the optimisation patches, all measured.
    for (int type : { 0, 1 }) {
        const QList<ZVCT::Patch> measured = measurement.measurements(type);
        EXPECT_FALSE(measured.isEmpty()) << type;
        for (const ZVCT::Patch& patch : measured) {
            ZVCT::MeasuredColorValue* value = nullptr;
            EXPECT_TRUE(patch.measuredColors().measuredColorValue(value) && value) << type;
        }
    }

    // The profile lies in the run's own folder and is a display-class RGB profile.
    const QString profile = models->getMeasureTestPatchesModel()->profilePath();
    ASSERT_TRUE(QFileInfo::exists(profile)) << profile.toStdString();
    const QFileInfo folder(QFileInfo(profile).path());
    EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther),
        QFile::Permissions());
    cmsHPROFILE opened = cmsOpenProfileFromFile(QFile::encodeName(profile).constData(), "r");
    ASSERT_TRUE(opened);
    EXPECT_EQ(cmsGetDeviceClass(opened), cmsSigDisplayClass);
    EXPECT_EQ(cmsGetColorSpace(opened), cmsSigRgbData);
    cmsCloseProfile(opened);
    // The outside reader takes it as well.
    if (!QStandardPaths::findExecutable(QStringLiteral("iccdump")).isEmpty()) {
        QProcess dump;
        dump.start(QStringLiteral("iccdump"), { QStringLiteral("-v"), QStringLiteral("3"), profile });
        ASSERT_TRUE(dump.waitForFinished(60000));
        EXPECT_EQ(dump.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(dump.exitCode(), 0) << dump.readAllStandardError().toStdString();
    }
}

// The run on an X server of the test's own: the install tool loads each profile's 'vcgt' into the
// server's output and the virtual display both, so what the run leaves on the display can be read.
class DisplayRunXvfbTest : public DisplayRunTest {
protected:
    void SetUp() override
    {
        DisplayRunTest::SetUp();
        QString why;
        ASSERT_TRUE(server.start(&why)) << "no Xvfb: " << why.toStdString();
        ASSERT_TRUE(server.setOutput(QStringLiteral("screen"), QByteArray(), true));
        // The install tool is a process of its own: it finds the server through the environment.
        display.emplace("DISPLAY", server.displayName().toUtf8().constData());
        // The scene the program writes at its start: its display 0 stands on the primary output with
        // an identity of its own, so this process, which shows its windows offscreen, and the tool,
        // which reads the server's outputs, know display 0 by the same EDID.
        std::string error;
        ASSERT_TRUE(Instruments::ensureDefaultScene(error)) << error;
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override
    {
        // The ramps stay in the scene file: the next test starts from the default scene.
        ::unlink(Instruments::sceneFilePath().c_str());
        display.reset();
        DisplayRunTest::TearDown();
    }

    // The red ramp's last value on the server's output, 0..1; -1 when it cannot be read.
    double serverRampTop() const
    {
        std::array<std::vector<uint16_t>, 3> ramp;
        if (!server.crtcGamma(QStringLiteral("screen"), ramp) || ramp[0].empty())
            return -1;
        return ramp[0].back() / 65535.0;
    }

    // The display's own calibrated profile, its ramp topping at 0.8, installed before the run.
    void installOwnProfile()
    {
        QString error;
        const QString own = writeRampedProfile(folder.filePath(QStringLiteral("Own.icc")), 0.8);
        ASSERT_TRUE(DisplayProfileUtil::installProfile(own, 0, error)) << error.toStdString();
        ASSERT_NEAR(sceneRampTop(), 0.8, 0.01);
        ASSERT_NEAR(serverRampTop(), 0.8, 0.01);
        before = ProfilesDirectory::instance()->displayProfilePath(0);
        log.emplace(QStringLiteral("DisplayLogger.txt"));
    }

    // The run ended unmeasured and the display has its own profile and ramp back.
    void expectTheDisplaysOwnProfileBack()
    {
        ASSERT_TRUE(runUntil([this] { return ends.size() >= 2; }, 10000)) << ends.join(' ').toStdString();
        EXPECT_EQ(ends, QStringList({ QStringLiteral("done:0"), QStringLiteral("complete") }));
        EXPECT_EQ(factory->currentPage(), nullptr);
        EXPECT_FALSE(step->measurementsDone());
        EXPECT_EQ(ProfilesDirectory::instance()->displayProfilePath(0), before);
        EXPECT_NEAR(sceneRampTop(), 0.8, 0.01) << log->errors().join(QLatin1Char('\n')).toStdString();
        EXPECT_NEAR(serverRampTop(), 0.8, 0.01);
    }

    // Flare measurement and ambient control on, no illuminance yet: the ambient page, then the flare page.
    void escapeBeforeTheInstructionPage(bool onFlare)
    {
        Boxes boxes;
        options->flareCompensation = true;
        options->useCiecam02 = true;
        options->ambientLux = -1;
        SimulatedInstrument& sim = hangColorimeter();
        // The diffuser stays where the test puts it.
        dynamic_cast<Instruments::SimulatedLm3&>(sim).setTurnsDiffuserWhenAsked(false);
        installOwnProfile();
        step->show();
        if (lm3().currentStep() == 1)
            lm3().beginSequence();
        pump();
        QTest::mouseClick(step->form()->btnStartMeasurement, Qt::LeftButton);
        BaseDeviceView* page = current<LM3DisplayAmbientPageView>();
        ASSERT_TRUE(page);
        EXPECT_NEAR(serverRampTop(), 1.0, 0.01) << "the run measures through the linear ramp";
        if (onFlare) {
            // The room's light first, then the flare page measures.
            auto* ambient = current<LM3DisplayAmbientPageView>();
            ASSERT_TRUE(ambient);
            sim.setMode(ZevrinDevice::kZVDeviceModeSpotAmbientLight);
            ASSERT_TRUE(runUntil([ambient] { return ambient->indicatorWindow()->nextButton()->isEnabled(); }, 5000));
            ambient->indicatorWindow()->nextButton()->click();
            ASSERT_TRUE(runUntil([this] { return current<LM3DisplayFlarePageView>() != nullptr; }, 10000));
            page = current<LM3DisplayFlarePageView>();
            sim.setMode(ZevrinDevice::kZVDeviceModeSpotEmission);
            auto* flare = current<LM3DisplayFlarePageView>();
            ASSERT_TRUE(runUntil([flare] { return flare->indicatorWindow()->nextButton()->isEnabled(); }, 5000));
            flare->indicatorWindow()->nextButton()->click();
            EXPECT_FALSE(flare->indicatorWindow()->previousButton()->isEnabled()) << "measuring";
        }
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(page, &escape);
        EXPECT_FALSE(page->isVisible());
        expectTheDisplaysOwnProfileBack();
    }

    XvfbServer server;
    std::optional<ScopedEnv> display;
    QTemporaryDir folder;
    QString before;
    std::optional<LogFileWatch> log;
};

// Escape on the full-screen instruction page ends the run: nothing is kept and the display gets its
// own profile and ramp back, not the linear ones the run measures through.
TEST_F(DisplayRunXvfbTest, EscapeOnTheInstructionPageRestoresTheDisplaysProfile)
{
    Boxes boxes;
    hangColorimeter();
    installOwnProfile();
    step->show();
    QTest::mouseClick(step->form()->btnStartMeasurement, Qt::LeftButton);
    auto* instruction = current<LM3DisplayInstructionPageView>();
    ASSERT_TRUE(instruction);
    ASSERT_TRUE(runUntil([instruction] { return instruction->indicatorWindow()->nextButton()->isEnabled(); }, 5000));
    EXPECT_NEAR(sceneRampTop(), 1.0, 0.01) << "the run measures through the linear ramp";
    EXPECT_NEAR(serverRampTop(), 1.0, 0.01);

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(instruction, &escape);
    EXPECT_FALSE(instruction->isVisible());
    expectTheDisplaysOwnProfileBack();
}

// The ambient and flare pages come before the instruction page: Escape on either ends the run as
// well, the flare page's also while it measures.
TEST_F(DisplayRunXvfbTest, EscapeOnTheAmbientPageRestoresTheDisplaysProfile)
{
    escapeBeforeTheInstructionPage(false);
}

TEST_F(DisplayRunXvfbTest, EscapeOnTheMeasuringFlarePageRestoresTheDisplaysProfile)
{
    escapeBeforeTheInstructionPage(true);
}

// Two runs in one start with the simulated hand on the colorimeter: each time the patches'
// instruction page has the diffuser the room's reading left over the lens turned away, and the
// Ambient page has it turned over the lens again, so that the later run goes to its end as the
// first does. A reading the patches' page still sends after the Ambient page asked for the turn
// (its flash on the instrument) does not stop the hand.
TEST_F(DisplayRunTest, ALaterRunIsServedAtTheAmbientStepAsTheFirst)
{
    Boxes boxes;
    SimulatedInstrument& sim = hangColorimeter();
    step->show();
    QPushButton* start = step->form()->btnStartMeasurement;
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        ends.clear();
        if (run > 1) {
            // A new profiling of the same start: its Measurement step unmeasured, shown again.
            step->hide();
            QList<ZVCT::Patch> defaults;
            for (int i = 0; i < 11; ++i)
                defaults << ZVCT::Patch();
            measurement.setMeasurements(0, defaults);
            measurement.setMeasurements(1, QList<ZVCT::Patch>());
            // The landing page's instrument changed and back between the runs.
            DeviceSettings::instance()->setDefaultDisplayDeviceByIdentifier(QStringLiteral("Spectrel"));
            pump();
            DeviceSettings::instance()->setDefaultDisplayDeviceByIdentifier(QStringLiteral("lm3"));
            pump();
            step->show();
        }
        LogFileWatch display(QStringLiteral("DisplayLogger.txt"));
        ASSERT_TRUE(runUntil([start] { return start->isEnabled(); }, 10000));
        QTest::mouseClick(start, Qt::LeftButton);
        // As a user: Next on each instruction page once it is offered; the test gives the
        // instrument its time, as the plug-in's passes do.
        QObject* pressed = nullptr;
        QString waiting;
        bool ambientShown = false;
        bool lateReading = false;
        const auto& led = dynamic_cast<Instruments::SimulatedLm3&>(sim).ledSettings();
        const bool ended = runUntil(
            [&] {
                sim.tick();
                auto* page = qobject_cast<DisplayInstructionPageView*>(factory->currentPage());
                if (!page || !page->isVisible())
                    return ends.size() >= 2;
                const bool onAmbient = qobject_cast<LM3DisplayInstructionAmbientView*>(page) != nullptr;
                ambientShown = ambientShown || onAmbient;
                if (onAmbient && !lateReading && !led.empty() && led.back()[0].second == "FLASH"
                    && led.back()[1].second == "0.1") {
                    lateReading = true;
                    lm3().measure();
                }
                if (page != pressed && page->indicatorWindow()->nextButton()->isEnabled()) {
                    pressed = page;
                    page->indicatorWindow()->nextButton()->click();
                } else if (page != pressed) {
                    waiting = page->instructionLabel()->text();
                }
                return ends.size() >= 2;
            },
            240000);
        ASSERT_TRUE(ended) << "waiting on: " << waiting.toStdString() << "\n"
                           << display.errors().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(ambientShown);
        EXPECT_TRUE(lateReading);
        EXPECT_EQ(ends, QStringList({ QStringLiteral("done:1"), QStringLiteral("complete") }))
            << display.errors().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(sim.record().mode, ZevrinDevice::kZVDeviceModeSpotAmbientLight) << "the room was read";
        EXPECT_TRUE(step->measurementsDone());
    }
}

// The colorimeter's diffuser page after the patches, left by Previous and, in the next run of the
// same start, by Escape: each run ends as the user's cancel, and the Measurement step says so in the
// cancel's sentence, not as a step of the run that failed.
TEST_F(DisplayRunTest, LeavingTheDiffuserPageIsTheUsersCancel)
{
    Boxes boxes;
    SimulatedInstrument& sim = hangColorimeter();
    step->show();
    QPushButton* start = step->form()->btnStartMeasurement;
    for (const bool byEscape : { false, true }) {
        SCOPED_TRACE(byEscape ? "Escape" : "Previous");
        ends.clear();
        ASSERT_TRUE(runUntil([start] { return start->isEnabled(); }, 10000));
        QTest::mouseClick(start, Qt::LeftButton);
        // As a user: Next on each instruction page once it is offered, up to the diffuser page.
        QObject* pressed = nullptr;
        LM3DisplayInstructionAmbientView* diffuser = nullptr;
        const bool reached = runUntil(
            [&] {
                sim.tick();
                auto* page = qobject_cast<DisplayInstructionPageView*>(factory->currentPage());
                if (!page || !page->isVisible())
                    return !ends.isEmpty();
                diffuser = qobject_cast<LM3DisplayInstructionAmbientView*>(page);
                if (diffuser)
                    return true;
                if (page != pressed && page->indicatorWindow()->nextButton()->isEnabled()) {
                    pressed = page;
                    page->indicatorWindow()->nextButton()->click();
                }
                return !ends.isEmpty();
            },
            240000);
        ASSERT_TRUE(reached && diffuser) << ends.join(' ').toStdString();
        if (byEscape)
            QTest::keyClick(diffuser, Qt::Key_Escape);
        else
            diffuser->indicatorWindow()->previousButton()->click();
        ASSERT_TRUE(runUntil([this] { return ends.size() >= 2; }, 10000));
        EXPECT_EQ(ends, QStringList({ QStringLiteral("done:0"), QStringLiteral("complete") }));
        EXPECT_FALSE(step->measurementsDone());
        const QString sentence = step->runEndLabel()->text();
        EXPECT_TRUE(sentence.startsWith(QStringLiteral("The measurements were cancelled, and "))) << sentence.toStdString();
    }
}

// Ctrl+Q's question asked over the profiling patches, as a real modal box: the run goes on under
// it, the patches end and the diffuser page comes up full screen, raised and active. The question
// stays the window that takes the input (the modal one, active, with the keys), and once the user
// stays in the run the diffuser page's Next goes on to the run's end.
TEST_F(DisplayRunTest, TheQuitQuestionStaysOnTopOfThePagesTheRunShowsUnderIt)
{
    SimulatedInstrument& sim = hangColorimeter();
    struct Seen {
        bool asked = false;
        bool overPatches = false;
        bool reachedTheDiffuser = false;
        bool modal = false;
        bool active = false;
        bool focused = false;
        bool keysElsewhere = false;
        bool shown = false;
    } seen;
    // The question's own loop, as the program runs it.
    MessageBoxPromptService real;
    ScriptedDialogs dialogs([&](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        if (!box || !box->text().startsWith(QLatin1String("The measurements are still running.")))
            return int(QMessageBox::Ok);
        seen.asked = true;
        seen.overPatches = current<DisplayMeasureTestPatchesView>() != nullptr;
        // The box's own loop runs the run on; the instrument gets its time as the plug-in's passes
        // give it.
        QTimer drive;
        QObject::connect(&drive, &QTimer::timeout, [&] {
            ZVDeviceCenterRunLoopOnce(ZVDeviceCenterGetDistributedCenter());
            sim.tick();
            auto* diffuser = current<LM3DisplayInstructionAmbientView>();
            if (!diffuser || !diffuser->isVisible() || !diffuser->indicatorWindow()->nextButton()->isEnabled()) {
                if (!ends.isEmpty())
                    box->done(QMessageBox::Yes);
                return;
            }
            // Once the page has done showing itself.
            if (!seen.reachedTheDiffuser) {
                seen.reachedTheDiffuser = true;
                return;
            }
            drive.stop();
            seen.modal = QApplication::activeModalWidget() == box;
            seen.active = QApplication::activeWindow() == box;
            seen.focused = QGuiApplication::focusWindow() == box->windowHandle();
            seen.keysElsewhere = QWidget::keyboardGrabber() && QWidget::keyboardGrabber() != box;
            seen.shown = box->isVisible();
            box->button(QMessageBox::Cancel)->click();
        });
        drive.start(5);
        return real.exec(dialog);
    });
    step->show();
    QPushButton* start = step->form()->btnStartMeasurement;
    ASSERT_TRUE(runUntil([start] { return start->isEnabled(); }, 10000));
    QTest::mouseClick(start, Qt::LeftButton);
    auto* instruction = current<LM3DisplayInstructionPageView>();
    ASSERT_TRUE(instruction);
    ASSERT_TRUE(runUntil([instruction] { return instruction->indicatorWindow()->nextButton()->isEnabled(); }, 5000));
    instruction->indicatorWindow()->nextButton()->click();
    ASSERT_TRUE(runUntil(
        [this] {
            auto* patches = current<DisplayMeasureTestPatchesView>();
            return patches && patches->isVisible();
        },
        20000));

    // Ctrl+Q on the patches page: the user stays in the run.
    EXPECT_FALSE(DisplayRunQuit::confirm(nullptr));
    ASSERT_TRUE(seen.asked);
    EXPECT_TRUE(seen.overPatches);
    ASSERT_TRUE(seen.reachedTheDiffuser) << ends.join(' ').toStdString();
    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(seen.modal) << "the question is not the modal window";
    EXPECT_TRUE(seen.active) << "the diffuser page took the input over the question";
    EXPECT_TRUE(seen.focused) << "the keys go to another window than the question";
    EXPECT_FALSE(seen.keysElsewhere) << "a page holds the keyboard under the question";

    // The page the run shows now has the input back, and its Next goes on.
    auto* diffuser = current<LM3DisplayInstructionAmbientView>();
    ASSERT_TRUE(diffuser && diffuser->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(runUntil([diffuser] { return QApplication::activeWindow() == diffuser; }, 5000))
        << "the input went to "
        << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "no window");
    savePage(diffuser, QStringLiteral("LM3DisplayInstructionAmbientView-after-the-quit-question"));
    diffuser->indicatorWindow()->nextButton()->click();
    ASSERT_TRUE(runUntil([this] { return ends.size() >= 2; }, 20000));
    EXPECT_EQ(ends, QStringList({ QStringLiteral("done:1"), QStringLiteral("complete") }));
    EXPECT_TRUE(step->measurementsDone());
}

// A colorimeter whose diffuser an earlier run left over the lens: the run's first page asks for the
// turn with Next off, the simulated hand turns the diffuser as asked, and the page then asks for
// the placement with Next on.
TEST_F(DisplayRunTest, TheSimulatedHandTurnsTheDiffuserTheFirstPageAsksFor)
{
    Boxes boxes;
    SimulatedInstrument& sim = hangColorimeter();
    sim.setMode(ZevrinDevice::kZVDeviceModeSpotAmbientLight);
    pump();
    step->show();
    QTest::mouseClick(step->form()->btnStartMeasurement, Qt::LeftButton);
    auto* page = current<LM3DisplayInstructionPageView>();
    ASSERT_TRUE(page);
    ASSERT_TRUE(runUntil([this] { return lm3().mode() == ZevrinDevice::kZVDeviceModeSpotAmbientLight; }, 5000));
    EXPECT_EQ(page->instructionLabel()->text(),
        QStringLiteral("Ambient diffuser is covering the lens. Please rotate to the rear position."));
    EXPECT_FALSE(page->indicatorWindow()->nextButton()->isEnabled()) << "the colorimeter cannot see the screen";
    ASSERT_TRUE(runUntil(
        [&] {
            sim.tick();
            return page->indicatorWindow()->nextButton()->isEnabled();
        },
        30000));
    EXPECT_EQ(sim.record().mode, ZevrinDevice::kZVDeviceModeSpotEmission);
    EXPECT_TRUE(page->instructionLabel()->text().endsWith(
        QStringLiteral("Please hang the device at the center of the display and press Next.")))
        << page->instructionLabel()->text().toStdString();
    QTest::keyClick(page, Qt::Key_Escape);
    ASSERT_TRUE(runUntil([this] { return ends.size() >= 2; }, 10000));
}

// The spectrophotometer: no placement question, no diffuser page after the patches.
TEST_F(DisplayRunTest, WithTheSpectrophotometerTheRunEndsAfterThePatches)
{
    Boxes boxes;
    DeviceSettings::instance()->setDefaultDisplayDeviceByIdentifier(QStringLiteral("Spectrel"));
    SimulatedInstrument& sim = instrument("Spectrel", "/sim/display-run-spectrel");
    ASSERT_TRUE(Host::HostScene::setDisplayProfile(0, VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc", 120));
    sim.useSceneFile(Host::HostScene::sceneFilePath().toStdString());
    sim.placeSensor(Instruments::SensorPlacement());
    sim.plug();
    pump();
    spectrel().changeMode(ZevrinDevice::kZVDeviceModeSpotEmission);
    sim.setCalibrationStatus(1);
    pump();
    spectrel().setCurrentStep(3, false);
    ASSERT_TRUE(factory->connectedControllers().contains(&spectrel()));
    // Calibrated in this session: the step's instrument panel keeps the calibration.
    WorkflowSettings::instance()->setNeedToClearCalibration(false);
    LogFileWatch display(QStringLiteral("DisplayLogger.txt"));

    step->show();
    QTest::mouseClick(step->form()->btnStartMeasurement, Qt::LeftButton);
    auto* instruction = current<SpectrelDisplayInstructionPageView>();
    ASSERT_TRUE(instruction) << display.added().toStdString();
    ASSERT_TRUE(runUntil([instruction] { return instruction->indicatorWindow()->nextButton()->isEnabled(); }, 5000));
    savePage(instruction, QStringLiteral("SpectrelDisplayInstructionPageView"));
    instruction->indicatorWindow()->nextButton()->click();
    ASSERT_TRUE(runUntil([this] { return ends.size() >= 2; }, 240000))
        << display.errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ends, QStringList({ QStringLiteral("done:1"), QStringLiteral("complete") }))
        << display.errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(factory->currentPage(), nullptr);
    EXPECT_TRUE(step->measurementsDone());
    EXPECT_TRUE(QFileInfo::exists(models->getMeasureTestPatchesModel()->profilePath()));
}

// Flare measurement and ambient control on, no illuminance yet: the ambient and the flare page come
// before the instruction page, each waiting for the colorimeter's diffuser.
TEST_F(DisplayRunTest, AmbientAndFlarePagesComeFirst)
{
    Boxes boxes;
    options->flareCompensation = true;
    options->useCiecam02 = true;
    options->ambientLux = -1;
    SimulatedInstrument& sim = hangColorimeter();
    LogFileWatch display(QStringLiteral("DisplayLogger.txt"));
    step->show();
    if (lm3().currentStep() == 1)
        lm3().beginSequence();
    pump();
    QTest::mouseClick(step->form()->btnStartMeasurement, Qt::LeftButton);

    auto* ambient = current<LM3DisplayAmbientPageView>();
    ASSERT_TRUE(ambient) << display.added().toStdString();
    // The diffuser moves by the test's hand here.
    dynamic_cast<Instruments::SimulatedLm3&>(sim).setTurnsDiffuserWhenAsked(false);
    EXPECT_FALSE(ambient->indicatorWindow()->nextButton()->isEnabled());
    sim.setMode(ZevrinDevice::kZVDeviceModeSpotAmbientLight);
    ASSERT_TRUE(runUntil([ambient] { return ambient->indicatorWindow()->nextButton()->isEnabled(); }, 5000));
    savePage(ambient, QStringLiteral("LM3DisplayAmbientPageView"));
    ambient->indicatorWindow()->nextButton()->click();

    ASSERT_TRUE(runUntil([this] { return current<LM3DisplayFlarePageView>() != nullptr; }, 10000))
        << display.errors().join(QLatin1Char('\n')).toStdString();
    // The scene has no room light: measured, but dark.
    EXPECT_GE(options->ambientLux, 0.0);
    auto* flare = current<LM3DisplayFlarePageView>();
    sim.setMode(ZevrinDevice::kZVDeviceModeSpotEmission);
    ASSERT_TRUE(runUntil([flare] { return flare->indicatorWindow()->nextButton()->isEnabled(); }, 5000));
    savePage(flare, QStringLiteral("LM3DisplayFlarePageView"));
    flare->indicatorWindow()->nextButton()->click();

    ASSERT_TRUE(runUntil([this] { return current<LM3DisplayInstructionPageView>() != nullptr; }, 30000))
        << display.errors().join(QLatin1Char('\n')).toStdString();
    auto* instruction = current<LM3DisplayInstructionPageView>();
    ASSERT_TRUE(runUntil([instruction] { return instruction->indicatorWindow()->nextButton()->isEnabled(); }, 5000));
    // Back out: the run ends unmeasured half a second later.
    instruction->indicatorWindow()->previousButton()->click();
    ASSERT_TRUE(runUntil([this] { return ends.size() >= 2; }, 5000));
    EXPECT_EQ(ends, QStringList({ QStringLiteral("done:0"), QStringLiteral("complete") }));
    EXPECT_EQ(factory->currentPage(), nullptr);
    EXPECT_EQ(display.count(QStringLiteral("FullScreenStackedWidget::onDelayedMeasurementFalse() =========")), 1);
}

// Projector profiling: the angle finder between the instruction page and the patches. The
// simulated display answers its white, black and centre checks; the half-image evaluation needs a
// spatial scene, so the test goes on where the page offers it.
TEST_F(DisplayRunTest, ProjectorProfilingPassesTheAngleFinder)
{
    Boxes boxes;
    WorkflowModel::setCurrentWorkflowType(2, 0);
    SimulatedInstrument& sim = hangColorimeter();
    // On a stand before the screen, turned away from it at first.
    Instruments::SensorPlacement away;
    away.target = Instruments::SensorPlacement::Target::Away;
    sim.placeSensor(away);
    LogFileWatch display(QStringLiteral("DisplayLogger.txt"));
    step->show();
    if (lm3().currentStep() == 1)
        lm3().beginSequence();
    pump();
    QTest::mouseClick(step->form()->btnStartMeasurement, Qt::LeftButton);
    auto* instruction = current<LM3DisplayInstructionPageView>();
    ASSERT_TRUE(instruction) << display.added().toStdString();
    ASSERT_TRUE(runUntil([instruction] { return instruction->indicatorWindow()->nextButton()->isEnabled(); }, 5000));
    // The on-screen test of the instruction page reads the screen.
    Instruments::SensorPlacement aimed;
    aimed.aim = std::array<double, 2> { 0.5, 0.5 };
    sim.placeSensor(aimed);
    instruction->indicatorWindow()->nextButton()->click();

    ASSERT_TRUE(runUntil([this] { return current<LM3DisplayProjectorAngleFinderPageView>() != nullptr; }, 20000))
        << display.errors().join(QLatin1Char('\n')).toStdString();
    auto* angle = current<LM3DisplayProjectorAngleFinderPageView>();
    sim.placeSensor(away);
    ASSERT_TRUE(runUntil([angle] { return angle->buttonPanel()->isVisible(); }, 20000));
    EXPECT_TRUE(angle->messageLabel()->text().startsWith(
        QStringLiteral("The measurement device could not detect the projected image.")))
        << angle->messageLabel()->text().toStdString();
    savePage(angle, QStringLiteral("LM3DisplayProjectorAngleFinderPageView"));

    // Aimed beside the centre square, the halves differ; turned back to the centre, the aim is accepted
    // without the way round.
    Instruments::SensorPlacement left = aimed;
    left.aim = std::array<double, 2> { 0.1, 0.5 };
    sim.placeSensor(left);
    angle->tryAgainButton()->click();
    ASSERT_TRUE(runUntil([angle] { return angle->buttonPanel()->isVisible(); }, 20000));
    EXPECT_TRUE(angle->messageLabel()->text().startsWith(QStringLiteral("The measurement device is pointing too far")))
        << angle->messageLabel()->text().toStdString();
    sim.placeSensor(aimed);
    angle->tryAgainButton()->click();
    bool offered = false;
    ASSERT_TRUE(runUntil(
        [&] {
            offered = offered || angle->buttonPanel()->isVisible();
            return current<DisplayMeasureTestPatchesView>() != nullptr || !ends.isEmpty() || offered;
        },
        60000))
        << display.errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(offered) << angle->messageLabel()->text().toStdString();
    EXPECT_EQ(lm3().internalCalibrationKey(), "Generic Type 22");
    ASSERT_TRUE(current<DisplayMeasureTestPatchesView>()) << ends.join(QLatin1Char(' ')).toStdString() << offered;
    ASSERT_TRUE(runUntil([this] { return ends.size() >= 2; }, 240000))
        << display.errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ends, QStringList({ QStringLiteral("done:1"), QStringLiteral("complete") }));
    EXPECT_EQ(factory->currentPage(), nullptr);
}

// The projector road in one start that has had a uniformity run and lost its instrument's device
// service twice (the colorimeter pulled out and plugged in again, as the device daemon's death and
// return leave it to the program): in the uniformity run, and among a projector run's quality
// patches. Start starts each run; the run that lost its instrument says so; the next projector run
// reads every patch of its record, builds its profile and ends measured.
TEST_F(DisplayRunTest, AProjectorRunAfterAUniformityRunAndTwoLostDeviceServicesReadsEveryPatch)
{
    Boxes boxes;
    SimulatedInstrument& sim = hangColorimeter();
    Instruments::SensorPlacement aimed;
    aimed.aim = std::array<double, 2> { 0.5, 0.5 };
    sim.placeSensor(aimed);
    auto serviceGoes = [&] {
        sim.unplug();
        return runUntil([this] { return !factory->connectedControllers().contains(&lm3()); }, 5000);
    };
    auto serviceComesBack = [&] {
        sim.plug();
        const bool back = runUntil([this] { return factory->connectedControllers().contains(&lm3()); }, 5000);
        pump();
        return back;
    };

    // The uniformity run: its first cell under way, then the device service gone.
    WorkflowModel::setCurrentWorkflowType(11, 0);
    uniformity.setGridKind(1);
    uniformity.buildGrid(1);
    if (lm3().currentStep() == 1)
        lm3().beginSequence();
    pump();
    LogFileWatch uniformityLog(QStringLiteral("DisplayLogger.txt"));
    sequencer->startRun();
    auto* cells = current<LM3DisplayUniformityPageView>();
    ASSERT_TRUE(cells);
    ASSERT_TRUE(runUntil([cells] { return cells->indicatorWindow()->nextButton()->isEnabled(); }, 5000));
    cells->indicatorWindow()->nextButton()->click();
    ASSERT_TRUE(runUntil([cells] { return cells->cellIndex() == 1 && cells->isMeasuring(); }, 5000))
        << uniformityLog.added().toStdString();
    ASSERT_TRUE(serviceGoes());
    ASSERT_TRUE(runUntil([this] { return ends.size() >= 2; }, 5000));
    EXPECT_EQ(ends, QStringList({ QStringLiteral("done:0"), QStringLiteral("complete") }));
    ASSERT_TRUE(serviceComesBack());

    // A projector run from its Measurement step, to its patches.
    WorkflowModel::setCurrentWorkflowType(2, 0);
    step->show();
    if (lm3().currentStep() == 1)
        lm3().beginSequence();
    pump();
    QPushButton* start = step->form()->btnStartMeasurement;
    auto toThePatches = [&]() -> DisplayMeasureTestPatchesView* {
        auto* instruction = current<LM3DisplayInstructionPageView>();
        if (!instruction
            || !runUntil([instruction] { return instruction->indicatorWindow()->nextButton()->isEnabled(); }, 5000))
            return nullptr;
        instruction->indicatorWindow()->nextButton()->click();
        runUntil(
            [this] {
                // The half-image check needs a spatial scene: the user goes on where the page offers it.
                if (auto* angle = current<LM3DisplayProjectorAngleFinderPageView>();
                    angle && angle->buttonPanel()->isVisible())
                    angle->continueButton()->click();
                return current<DisplayMeasureTestPatchesView>() != nullptr || !ends.isEmpty();
            },
            60000);
        return current<DisplayMeasureTestPatchesView>();
    };
    auto recordPatches = [this](bool measuredOnly) {
        int count = 0;
        for (int type = 0; type <= 3; ++type) {
            for (const ZVCT::Patch& patch : measurement.measurements(type)) {
                ZVCT::MeasuredColorValue* value = nullptr;
                if (!measuredOnly || (patch.measuredColor(eIlluminationEmissive, value) && value))
                    ++count;
            }
        }
        return count;
    };

    // The first projector run loses its device service among the quality patches.
    ends.clear();
    ASSERT_TRUE(start->isEnabled());
    QTest::mouseClick(start, Qt::LeftButton);
    DisplayMeasureTestPatchesView* patches = toThePatches();
    ASSERT_TRUE(patches) << ends.join(QLatin1Char(' ')).toStdString();
    ASSERT_TRUE(runUntil([patches] { return patches->isQualityPhase() && patches->qualityMeasured() >= 3; }, 240000))
        << ends.join(QLatin1Char(' ')).toStdString();
    ASSERT_TRUE(serviceGoes());
    ASSERT_TRUE(runUntil([this] { return ends.size() >= 2; }, 5000));
    EXPECT_EQ(ends, QStringList({ QStringLiteral("done:0"), QStringLiteral("complete") }));
    EXPECT_TRUE(step->runEndLabel()->text().startsWith(
        QStringLiteral("The measurements stopped because the instrument or its device service was lost, and ")))
        << step->runEndLabel()->text().toStdString();
    ASSERT_TRUE(serviceComesBack());

    // The next one, started again from Start, reads the whole record and builds its profile.
    ends.clear();
    const QString earlierProfile = models->getMeasureTestPatchesModel()->profilePath();
    ASSERT_TRUE(runUntil([start] { return start->isEnabled(); }, 5000)) << "Start is not offered again";
    LogFileWatch display(QStringLiteral("DisplayLogger.txt"));
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_TRUE(display.contains(QStringLiteral("FullScreenStackedWidget::showInstructionPageView()")))
        << "Start did not start the run";
    patches = toThePatches();
    ASSERT_TRUE(patches) << ends.join(QLatin1Char(' ')).toStdString();
    LogFileWatch onThePatches(QStringLiteral("DisplayLogger.txt"));
    ASSERT_TRUE(runUntil([this] { return ends.size() >= 2; }, 240000))
        << display.errors().join(QLatin1Char('\n')).toStdString();
    const int readings = onThePatches.count(QStringLiteral("BaseDeviceView:: Sending command to measure"));
    const int total = recordPatches(false);
    const int read = recordPatches(true);
    const std::string figures = "patch page readings " + std::to_string(readings) + ", record " + std::to_string(read)
        + " of " + std::to_string(total) + " read, ends " + ends.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(ends, QStringList({ QStringLiteral("done:1"), QStringLiteral("complete") })) << figures;
    EXPECT_GT(total, 11) << figures;
    EXPECT_EQ(read, total) << figures;
    EXPECT_GE(readings, total) << figures;
    EXPECT_EQ(patches->qualityMeasured(), 19);
    EXPECT_TRUE(step->measurementsDone());
    EXPECT_TRUE(step->runEndLabel()->isHidden()) << step->runEndLabel()->text().toStdString();
    // The profile is this run's own, built from its record.
    const QString profile = models->getMeasureTestPatchesModel()->profilePath();
    EXPECT_NE(profile.toStdString(), earlierProfile.toStdString());
    ASSERT_TRUE(QFileInfo::exists(profile)) << profile.toStdString();
    cmsHPROFILE opened = cmsOpenProfileFromFile(QFile::encodeName(profile).constData(), "r");
    ASSERT_TRUE(opened);
    EXPECT_EQ(cmsGetDeviceClass(opened), cmsSigDisplayClass);
    cmsCloseProfile(opened);
}

// The software pre-calibration chain on the simulated display, asked of the sequencer directly (this
// edition never asks for it from the step): each page measures, the test acts as the user where a
// page waits for them, and the patches follow.
TEST_F(DisplayRunTest, PreCalibrationChainLeadsToThePatches)
{
    Boxes boxes;
    // A target the display must be brought to by hand: pre-calibration, a preset luminance, a
    // daylight white, and a display whose controls can be adjusted.
    options->performPreCalibration = true;
    options->setLuminanceType(0);
    options->luminance = 120;
    options->setWhitePointType(3);
    options->hasBrightnessControl = true;
    options->hasContrastControl = true;
    options->hasRgbGainControl = true;
    // An edition that offers the software pre-calibration: this one clears the display's
    // adjustable controls on the instruction page.
    Customization::setInstanceForTests(new SoftwareCalibrationEdition);
    SimulatedInstrument& sim = hangColorimeter();
    // Too bright, and with its contrast so high that the light greys clip to white: the clip test
    // fails and both contrast pages are shown.
    ASSERT_TRUE(Host::HostScene::setDisplayProfile(0, VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc", 200));
    clipHighlights(true);
    if (lm3().currentStep() == 1)
        lm3().beginSequence();
    pump();
    LogFileWatch display(QStringLiteral("DisplayLogger.txt"));
    sequencer->startRun(false, true);
    auto* instruction = current<LM3DisplayInstructionPageView>();
    ASSERT_TRUE(instruction);
    ASSERT_TRUE(runUntil([instruction] { return instruction->indicatorWindow()->nextButton()->isEnabled(); }, 5000));
    // The user says which controls the display has.
    instruction->brightnessBox()->setChecked(true);
    instruction->contrastBox()->setChecked(true);
    instruction->rgbBox()->setChecked(true);
    instruction->indicatorWindow()->nextButton()->click();

    // What the user does on a page before Next; true once done.
    BrightnessUser brightness;
    const std::function<bool(QObject*)> noAdjustment = [](QObject*) { return true; };
    const QMap<QString, std::function<bool(QObject*)>> user = {
        { QStringLiteral("DisplayMeasurePreCalContrastView"),
            [this](QObject*) {
                // The contrast turned down until the light greys show again.
                clipHighlights(false);
                return true;
            } },
        { QStringLiteral("DisplayMeasurePreCalBrightnessView"),
            [&brightness](
                QObject* page) { return brightness.act(qobject_cast<DisplayMeasurePreCalBrightnessView*>(page)); } },
    };
    QStringList visited;
    QObject* pressed = nullptr;
    bool saved = false;
    ASSERT_TRUE(runUntil(
        [&] {
            QObject* page = factory->currentPage();
            if (!page)
                return !ends.isEmpty();
            const QString name = QLatin1String(page->metaObject()->className());
            // The instruction page stays current until its on-screen test ends.
            if (page == instruction)
                return false;
            if (visited.isEmpty() || visited.last() != name) {
                visited << name;
                saved = false;
            }
            if (qobject_cast<DisplayMeasureTestPatchesView*>(page))
                return true;
            auto* indicator = page->findChild<MonitorCalibrationIndicatorWindow*>();
            auto* widget = qobject_cast<QWidget*>(page);
            if (page == pressed || !indicator || !widget || !shownFullScreen(widget) || !indicator->isVisible())
                return false;
            // The clip test ends by itself; the other pages wait for Next once they have measured, and
            // are pictured as the user leaves them.
            if (!saved && qobject_cast<DisplayContrastClipTestView*>(page)) {
                savePage(widget, name);
                saved = true;
            }
            const bool waiting = indicator->nextButton()->isVisible() && indicator->nextButton()->isEnabled();
            if (!waiting || !user.value(name, noAdjustment)(page))
                return false;
            if (!saved)
                savePage(widget, name);
            saved = true;
            pressed = page;
            indicator->nextButton()->click();
            return false;
        },
        120000))
        << visited.join(QLatin1Char(' ')).toStdString() << display.added().right(4000).toStdString();
    ASSERT_TRUE(current<DisplayMeasureTestPatchesView>()) << visited.join(QLatin1Char(' ')).toStdString();
    // Every page of the chain in its order: the display needs each of them.
    EXPECT_EQ(visited,
        QStringList({ QStringLiteral("DisplayContrastClipTestView"), QStringLiteral("DisplayMaxContrastPageView"),
            QStringLiteral("DisplayMeasurePreCalContrastView"), QStringLiteral("DisplayWhitePointView"),
            QStringLiteral("DisplayMeasurePreCalBrightnessView"), QStringLiteral("LM3DisplayMeasureTestPatchesView") }))
        << display.errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(options->contrastClipTestPassed);
    // The brightness page followed the display down to the target.
    ASSERT_GE(brightness.readings.size(), 2u);
    EXPECT_NEAR(brightness.readings.front().luminance, 200, 20);
    EXPECT_NEAR(brightness.readings.back().luminance, 120, 12);
    EXPECT_EQ(brightness.target, 120);
    EXPECT_LT(std::abs(brightness.readings.back().level), std::abs(brightness.readings.front().level));

    ASSERT_TRUE(runUntil([this] { return current<LM3DisplayInstructionAmbientView>() || !ends.isEmpty(); }, 240000))
        << display.errors().join(QLatin1Char('\n')).toStdString();
    auto* diffuser = current<LM3DisplayInstructionAmbientView>();
    ASSERT_TRUE(diffuser) << ends.join(QLatin1Char(' ')).toStdString();
    sim.setMode(ZevrinDevice::kZVDeviceModeSpotAmbientLight);
    ASSERT_TRUE(runUntil([diffuser] { return diffuser->indicatorWindow()->nextButton()->isEnabled(); }, 5000));
    diffuser->indicatorWindow()->nextButton()->click();
    ASSERT_TRUE(runUntil([this] { return ends.size() >= 2; }, 5000));
    EXPECT_EQ(ends, QStringList({ QStringLiteral("done:1"), QStringLiteral("complete") }));
    Customization::resetForTests();
}

// This edition always offers the monitor's own calibration: a target other than the native one
// goes from the instruction page to the hardware-calibration page, whose answer (a controller that
// cannot be initialised) is the run's only end.
TEST_F(DisplayRunTest, HardwareCalibrationFromStartEndsWithItsResult)
{
    // Every box answered OK but the offer of the software road after the failure, which is declined.
    QStringList offers;
    ScriptedDialogs boxes([&offers](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        if (box && box->text().contains(QStringLiteral("calibrate the display in software instead"))) {
            offers << box->text();
            return int(QMessageBox::Cancel);
        }
        return int(QMessageBox::Ok);
    });
    Customization::setInstanceForTests(new UnattachableEdition(options));
    options->setLuminanceType(0);
    options->luminance = 120;
    hangColorimeter();
    LogFileWatch display(QStringLiteral("DisplayLogger.txt"));
    // Heard before the page's own relay, while the page still covers the screen.
    QImage shown;
    QObject::connect(models->getDDCPageModel(), &DisplayDDCPageModel::sgCalibrationDone, [this, &shown] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* page = qobject_cast<DisplayDDCPageView*>(widget); page && page->isVisible()) {
                savePage(page, QStringLiteral("DisplayDDCPageView"));
                shown = page->grab().toImage();
            }
    });
    step->show();
    if (lm3().currentStep() == 1)
        lm3().beginSequence();
    pump();
    QTest::mouseClick(step->form()->btnStartMeasurement, Qt::LeftButton);
    auto* instruction = current<LM3DisplayInstructionPageView>();
    ASSERT_TRUE(instruction) << display.added().toStdString();
    ASSERT_TRUE(runUntil([instruction] { return instruction->indicatorWindow()->nextButton()->isEnabled(); }, 5000));
    instruction->indicatorWindow()->nextButton()->click();
    ASSERT_TRUE(runUntil([this] { return !ends.isEmpty(); }, 20000))
        << display.errors().join(QLatin1Char('\n')).toStdString();
    pump();
    EXPECT_EQ(ends, QStringList({ QStringLiteral("calibration:3:0") }));
    // The page covered the screen in white while the calibration ran.
    ASSERT_EQ(shown.size(), Utilities::screenGeometry().size());
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::white));
    EXPECT_EQ(display.count(QStringLiteral("FullScreenStackedWidget::onCalibrationDone(3, 0) ==============")), 1);
    EXPECT_EQ(factory->currentPage(), nullptr);
    // The Measurement step is back, Start offered again, nothing measured.
    EXPECT_TRUE(step->form()->btnStartMeasurement->isEnabled());
    EXPECT_FALSE(step->measurementsDone());
    EXPECT_FALSE(display.contains(QStringLiteral("the full-screen measuring run could not be started")));
    EXPECT_EQ(display.count(QStringLiteral("DDC initialization failed.")), 1);
    EXPECT_EQ(offers.size(), 1) << offers.join(QLatin1Char('\n')).toStdString();
    Customization::resetForTests();
}

// The colorimeter pulled out while the monitor calibrates itself: the controller hears the
// instrument leave, the page goes back and the run ends unmeasured at once; the controller's late
// end, whichever way, reaches no page.
TEST_F(DisplayRunTest, TheInstrumentPulledOutBetweenPagesEndsTheRun)
{
    Boxes boxes;
    auto* edition = new HeldCalibrationEdition(options);
    Customization::setInstanceForTests(edition);
    SimulatedInstrument& sim = hangColorimeter();
    struct Case {
        bool calibrated;
        QString line;
    };
    const Case cases[] = {
        { true, QStringLiteral("FullScreenStackedWidget: no profiling patch page for the current instrument.") },
        { false, QStringLiteral("onCalibrationDone == error ======") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calibrated);
        ends.clear();
        if (!factory->connectedControllers().contains(&lm3())) {
            sim.plug();
            ASSERT_TRUE(runUntil([this] { return factory->connectedControllers().contains(&lm3()); }, 5000));
        }
        if (lm3().currentStep() == 1)
            lm3().beginSequence();
        pump();
        LogFileWatch display(QStringLiteral("DisplayLogger.txt"));
        sequencer->startRun(true, false);
        auto* instruction = current<LM3DisplayInstructionPageView>();
        ASSERT_TRUE(instruction);
        ASSERT_TRUE(
            runUntil([instruction] { return instruction->indicatorWindow()->nextButton()->isEnabled(); }, 5000));
        instruction->indicatorWindow()->nextButton()->click();
        ASSERT_TRUE(runUntil([edition] { return edition->controller.started; }, 20000))
            << display.added().toStdString() << ends.join(QLatin1Char(' ')).toStdString();

        sim.unplug();
        ASSERT_TRUE(runUntil([this] { return !factory->connectedControllers().contains(&lm3()); }, 5000));
        ASSERT_TRUE(runUntil([this] { return ends.size() >= 2; }, 5000)) << display.added().toStdString();
        EXPECT_EQ(ends, QStringList({ QStringLiteral("done:0"), QStringLiteral("complete") }));
        emit edition->controller.sgFinished(!c.calibrated, 0);
        pump();
        EXPECT_EQ(ends.size(), 2);
        EXPECT_EQ(display.count(c.line), 0) << display.added().toStdString();
        EXPECT_EQ(factory->currentPage(), nullptr);
        edition->controller.started = false;
    }
    Customization::resetForTests();
}

// Display QA: the instruction page, then the QA patch page over the reference; its end is the run's.
TEST_F(DisplayRunTest, DisplayQAEndsWithTheQAPagesFlag)
{
    Boxes boxes;
    WorkflowModel::setCurrentWorkflowType(10, 0);
    QTemporaryDir folder;
    qaReference.profilePath = folder.filePath(QStringLiteral("display.icc"));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsCIEXYZ luminance = { 95.05, 100.0, 108.9 };
    cmsWriteTag(srgb, cmsSigLuminanceTag, &luminance);
    ASSERT_TRUE(cmsSaveProfileToFile(srgb, QFile::encodeName(qaReference.profilePath).constData()));
    cmsCloseProfile(srgb);
    for (int i = 0; i < 3; ++i) {
        ZVCT::Patch patch;
        patch.addTargetColor(ZVCT::RgbColorValue(255 - 40 * i, 128, 40 * i));
        qaReference.referencePatches << patch;
    }
    hangColorimeter();
    if (lm3().currentStep() == 1)
        lm3().beginSequence();
    pump();
    LogFileWatch display(QStringLiteral("DisplayLogger.txt"));
    sequencer->startRun();
    auto* instruction = current<LM3DisplayInstructionPageView>();
    ASSERT_TRUE(instruction);
    ASSERT_TRUE(runUntil([instruction] { return instruction->indicatorWindow()->nextButton()->isEnabled(); }, 5000));
    instruction->indicatorWindow()->nextButton()->click();
    ASSERT_TRUE(
        runUntil([this] { return current<DisplayMeasureQAPatchesView>() != nullptr || !ends.isEmpty(); }, 20000))
        << display.errors().join(QLatin1Char('\n')).toStdString();
    auto* qa = current<DisplayMeasureQAPatchesView>();
    ASSERT_TRUE(qa) << ends.join(QLatin1Char(' ')).toStdString();
    ASSERT_TRUE(runUntil([qa] { return qa->isVisible(); }, 5000));
    savePage(qa, QStringLiteral("DisplayMeasureQAPatchesView"));
    ASSERT_TRUE(runUntil([this] { return ends.size() >= 2; }, 60000))
        << display.errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ends, QStringList({ QStringLiteral("done:1"), QStringLiteral("complete") }));
    EXPECT_EQ(factory->currentPage(), nullptr);
}

// The QA measurement step over nine reference patches with a fit profile, its model hearing the QA
// patch loop as the main window connects them, and what reaches the data analysis written down.
struct QAStep {
    explicit QAStep(DisplayModelFactory& models, QWidget* sequencer, DisplayQAReferenceInfo& record)
        : model(models.getQAMeasurementModel())
        , page(model.get(), sequencer)
    {
        record.profilePath = folder.filePath(QStringLiteral("display.icc"));
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        cmsCIEXYZ luminance = { 95.05, 100.0, 108.9 };
        cmsWriteTag(srgb, cmsSigLuminanceTag, &luminance);
        EXPECT_TRUE(cmsSaveProfileToFile(srgb, QFile::encodeName(record.profilePath).constData()));
        cmsCloseProfile(srgb);
        record.canQA = true;
        for (int i = 0; i < 9; ++i) {
            ZVCT::Patch patch;
            patch.addTargetColor(ZVCT::RgbColorValue(255 - 25 * i, 128, 25 * i));
            record.referencePatches << patch;
        }
        QObject::connect(models.getMeasureQAPatchesModel(), SIGNAL(sgMeasurementsDone(bool)), model.get(),
            SLOT(onMeasurementsDone(bool)));
        DisplayQAMeasurementModel::setDataSetModeSelector(
            [this](int set, int mode) { heard << QStringLiteral("mode %1 %2").arg(set).arg(mode); });
        QObject::connect(model.get(), &DisplayQAMeasurementModel::sgDisplayQAMeasurements,
            [this](const DisplayQAReferenceInfo& info) {
                heard << QStringLiteral("measured %1").arg(info.measurementPatches.size());
            });
        QObject::connect(
            model.get(), &DisplayQAMeasurementModel::sgClearDisplayQAMeasurements, [this] { heard << "clear"; });
        QObject::connect(
            &page, &DisplayQAMeasurementView::sgWorkflowStepSetGreen, [this](eWorkflowStep step, bool done) {
                green.append({ int(step), done });
            });
        page.resize(1000, 600);
    }
    ~QAStep() { DisplayQAMeasurementModel::setDataSetModeSelector(nullptr); }

    QTemporaryDir folder;
    // The factory hands its models over; this one outlives the page.
    std::unique_ptr<DisplayQAMeasurementModel> model;
    DisplayQAMeasurementView page;
    QStringList heard;
    QList<QPair<int, bool>> green;
};

// From Start with the colorimeter: the measured patches come back parallel to the reference, the
// step turns green, and the data analysis hears of them after data set A went emissive.
TEST_F(DisplayRunTest, TheQAMeasurementStepMeasuresTheReferenceOnTheDisplay)
{
    Boxes boxes;
    WorkflowModel::setCurrentWorkflowType(10, 0);
    QAStep qa(*models, sequencer.get(), qaReference);
    hangColorimeter();
    if (lm3().currentStep() == 1)
        lm3().beginSequence();
    pump();
    qa.page.show();
    ASSERT_TRUE(qa.page.form()->btnStartMeasurement->isEnabled());
    EXPECT_TRUE(qa.page.form()->acceleratedModeWidget->isHidden()) << "the colorimeter has no accelerated mode";
    runQA(qa.page.form()->btnStartMeasurement, boxes.texts);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(qa.heard, QStringList({ QStringLiteral("mode 1 5"), QStringLiteral("measured 9") }));
    ASSERT_EQ(qaReference.measurementPatches.size(), 9);
    for (const ZVCT::Patch& patch : qaReference.measurementPatches) {
        ZVCT::MeasuredColorValue* emissive = nullptr;
        EXPECT_TRUE(patch.measuredColor(eIlluminationMode(5), emissive) && emissive);
    }
    EXPECT_TRUE(qa.green.contains(qMakePair(27, true)));
    EXPECT_TRUE(qa.page.lastRunSucceeded());
    qa.page.hide();
    qa.page.show();
    EXPECT_EQ(qa.page.form()->btnStartMeasurement->text(), QStringLiteral("Remeasure"));
    runUntil([] { return false; }, 600);
    savePage(&qa.page, QStringLiteral("../display-qa-measurement"));
}

// The virtual scene's two displays: display 1 is picked on the QA reference page, the QA run shows
// its patches there and the colorimeter hanging on display 1 reads them, and the trends step and
// the QA report name display 1. The tests have one screen: display 1 stands on it, display 0 on
// none, so the full-screen pages, which take the main window's screen, paint on display 1.
TEST_F(DisplayRunTest, TheQARunFollowsTheDisplayPickedOnTheReferencePage)
{
    Boxes boxes;
    WorkflowModel::setCurrentWorkflowType(10, 0);
    // The edition offers every display of the scene, not only its maker's; all of it is undone
    // however the test ends, and the next test starts from its own scene.
    struct Restore {
        WorkFlow* workflow = nullptr;
        ~Restore()
        {
            delete workflow;
            Customization::hooks().makeWorkflow = nullptr;
            Customization::hooks().connectedDisplays = nullptr;
            WorkflowSettings::instance()->setStringValue(QStringLiteral("IgnoreDisplayCheck"), QStringLiteral("false"));
            DisplaySelector::resetForTests();
            QFile::remove(QString::fromStdString(Instruments::sceneFilePath()));
        }
    } restore;
    Customization::hooks().connectedDisplays = [] { return DisplaySelector::getInstance()->getDisplays(); };
    WorkflowSettings::instance()->setStringValue(QStringLiteral("IgnoreDisplayCheck"), QStringLiteral("true"));
    DisplaySelector::resetForTests();
    std::string why;
    ASSERT_TRUE(Instruments::ensureDefaultScene(why)) << why;
    Instruments::Scene scene;
    ASSERT_TRUE(Instruments::readSceneFile(Instruments::sceneFilePath(), scene, why)) << why;
    ASSERT_TRUE(scene.displays.size() >= 2 && scene.displays[0].identity && scene.displays[1].identity);
    scene.displays[0].identity->output.clear();
    scene.displays[1].identity->output = Instruments::SceneIdentity::kPrimaryOutput;
    ASSERT_TRUE(Instruments::writeSceneFile(Instruments::sceneFilePath(), scene));
    // Display 0 three times as bright as display 1: a reading tells which one the instrument saw.
    ASSERT_TRUE(Host::HostScene::setDisplayProfile(0, VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc", 240));
    ASSERT_TRUE(Host::HostScene::setDisplayProfile(1, VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc", 80));
    SimulatedInstrument& sim = instrument("lm3", "/sim/display-run-lm3");
    sim.useSceneFile(Host::HostScene::sceneFilePath().toStdString());
    Instruments::SensorPlacement onDisplay1;
    onDisplay1.display = 1;
    sim.placeSensor(onDisplay1);
    sim.setMode(ZevrinDevice::kZVDeviceModeSpotEmission);
    sim.plug();
    pump();

    std::unique_ptr<DisplayQAReferenceModel> referenceModel(models->getQAReferenceModel());
    DisplayQAReferenceView reference(referenceModel.get(), nullptr);
    reference.show();
    auto* picker = reference.findChild<MultipleDisplaySelectorWidget*>(QStringLiteral("multipleDisplayWidget"));
    ASSERT_TRUE(picker);
    QString name;
    QStringList listed;
    for (const DisplayEntry& d : DisplaySelector::getInstance()->getDisplays()) {
        listed << QStringLiteral("%1:%2").arg(d.displayId).arg(d.name);
        if (d.displayId == 1)
            name = d.name;
    }
    ASSERT_FALSE(name.isEmpty()) << listed.join(QLatin1Char(' ')).toStdString();
    auto* button = picker->findChild<QPushButton*>(name);
    ASSERT_TRUE(button) << name.toStdString();
    button->click();
    EXPECT_EQ(qaReference.displayIndex, 1);
    EXPECT_EQ(qaReference.displayName, name);
    reference.hide();

    QAStep qa(*models, sequencer.get(), qaReference);
    if (lm3().currentStep() == 1)
        lm3().beginSequence();
    pump();
    qa.page.show();
    ASSERT_TRUE(qa.page.form()->btnStartMeasurement->isEnabled());
    runQA(qa.page.form()->btnStartMeasurement, boxes.texts);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(qaReference.measurementPatches.size(), 9);
    // The first patch, sRGB (255, 128, 0), has a relative luminance of 0.367.
    ZVCT::MeasuredColorValue* emissive = nullptr;
    ZVCT::ColorValue* value = nullptr;
    ZVCT::XYZColorValue* xyz = nullptr;
    ASSERT_TRUE(qaReference.measurementPatches.first().measuredColor(eIlluminationMode(5), emissive) && emissive
        && emissive->colorValue(kZVColorSpaceXYZ, value) && value && value->toXYZ(xyz) && xyz);
    EXPECT_NEAR(xyz->Y(), 0.367 * 80, 0.367 * 80 * 0.1) << "display 1's light";

    DisplayQATrendsModel trends(&qaReference, DisplaySelector::getInstance()->getDisplays());
    DisplayQATrendsView trendsPage(&trends);
    trendsPage.show();
    EXPECT_EQ(trendsPage.findChild<QComboBox*>(QStringLiteral("_displayNamesComboBox"))->currentText(), name);

    // The reference step gives each reference patch its values as an M2 measurement.
    for (ZVCT::Patch& patch : qaReference.referencePatches)
        patch.addMeasuredColor(eIlluminationMode(2),
            new ZVCT::LabColorValue(50, 10, -10, kZVIlluminantD50, ZVObserverType(kZVObserver2Degree)));
    Customization::hooks().makeWorkflow = [](WorkflowClass, eWorkflowType type) { return new WorkFlow(type); };
    restore.workflow = WorkFlow::createInstance(eWorkflowType(10));
    ASSERT_TRUE(restore.workflow);
    TestChartInfo chart;
    PrinterQAInfo printerQA;
    DataAnalysisModel analysis(nullptr, &chart, &printerQA, &qaReference);
    DataAnalysisView report(&analysis);
    report.setAnalysisMode(1);
    report.onDisplayQAMeasurements(qaReference);
    QTemporaryDir folder;
    const QString html = folder.filePath(QStringLiteral("Display QA.html"));
    ASSERT_EQ(report.writeReport(html, false), QString());
    QFile written(html);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(written.readAll()).contains(name.toHtmlEscaped()));
}

// The outside checker reads no version 4 profile: a version 2 copy of the same colour data. Every
// tag is read first, so that LittleCMS writes each anew in a type version 2 has.
bool writeVersion2Copy(const QString& source, const QString& target)
{
    cmsHPROFILE profile = cmsOpenProfileFromFile(QFile::encodeName(source).constData(), "r");
    if (!profile)
        return false;
    bool ok = true;
    for (cmsInt32Number i = 0, n = cmsGetTagCount(profile); i < n; ++i)
        ok = ok && cmsReadTag(profile, cmsGetTagSignature(profile, cmsUInt32Number(i))) != nullptr;
    cmsSetProfileVersion(profile, 2.1);
    ok = ok && cmsSaveProfileToFile(profile, QFile::encodeName(target).constData());
    cmsCloseProfile(profile);
    return ok;
}

// A display profile of LittleCMS with the sRGB primaries and white, the luminance given and the
// tone curve given (the sRGB curve when none).
QString writeDisplayProfile(const QString& path, double luminance, double gamma = 0)
{
    cmsHPROFILE profile = nullptr;
    if (gamma > 0) {
        const cmsCIExyY d65 { 0.3127, 0.3290, 1.0 };
        const cmsCIExyYTRIPLE primaries { { 0.64, 0.33, 1.0 }, { 0.30, 0.60, 1.0 }, { 0.15, 0.06, 1.0 } };
        cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
        cmsToneCurve* curves[3] = { curve, curve, curve };
        profile = cmsCreateRGBProfile(&d65, &primaries, curves);
        cmsFreeToneCurve(curve);
    } else {
        profile = cmsCreate_sRGBProfile();
    }
    const cmsCIEXYZ lumi { 0.9505 * luminance, luminance, 1.089 * luminance };
    const bool ok = profile && cmsWriteTag(profile, cmsSigLuminanceTag, &lumi)
        && cmsSaveProfileToFile(profile, QFile::encodeName(path).constData());
    if (profile)
        cmsCloseProfile(profile);
    return ok ? path : QString();
}

// The adaptation matrix and luminance of a display profile as it lies on disk.
bool readAdaptation(const QString& path, double chad[9], double& luminance)
{
    cmsHPROFILE profile = cmsOpenProfileFromFile(QFile::encodeName(path).constData(), "r");
    if (!profile)
        return false;
    const auto* matrix = static_cast<const double*>(cmsReadTag(profile, cmsSigChromaticAdaptationTag));
    const auto* lumi = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, cmsSigLuminanceTag));
    if (matrix)
        std::copy(matrix, matrix + 9, chad);
    luminance = lumi ? lumi->Y : 0;
    cmsCloseProfile(profile);
    return matrix && luminance > 0;
}

struct ShownAndMeasured {
    double device[3]; // 0..100
    double xyz[3]; // Y 0..100
};

// Already scaled to the profile's white: without the keyword the checker scales display data
// to its brightest patch, which hides a luminance error.
bool writeTi3(const QString& path, const std::vector<ShownAndMeasured>& rows)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QString text = QStringLiteral("CTI3\n\nDESCRIPTOR \"Display QA\"\nORIGINATOR \"Velquor tests\"\n"
                                  "DEVICE_CLASS \"DISPLAY\"\nCOLOR_REP \"RGB_XYZ\"\nNORMALIZED_TO_Y_100 \"YES\"\n\n"
                                  "NUMBER_OF_FIELDS 7\n"
                                  "BEGIN_DATA_FORMAT\nSAMPLE_ID RGB_R RGB_G RGB_B XYZ_X XYZ_Y XYZ_Z\n"
                                  "END_DATA_FORMAT\n\nNUMBER_OF_SETS %1\nBEGIN_DATA\n")
                       .arg(rows.size());
    int id = 0;
    for (const ShownAndMeasured& row : rows) {
        text += QString::number(++id);
        for (double v : row.device)
            text += QLatin1Char(' ') + QString::number(v, 'f', 6);
        for (double v : row.xyz)
            text += QLatin1Char(' ') + QString::number(v, 'f', 6);
        text += QLatin1Char('\n');
    }
    text += QStringLiteral("END_DATA\n");
    return file.write(text.toLatin1()) == text.size();
}

// The average CIEDE2000 the outside checker prints for the data against the profile; -1 when it
// did not run or printed none.
double profcheckAverage(const QString& ti3, const QString& profile, const char* intent, QString& output)
{
    QProcess check;
    check.start(QStringLiteral("profcheck"),
        { QStringLiteral("-k"), QStringLiteral("-I"), QLatin1String(intent), ti3, profile });
    if (!check.waitForFinished(60000))
        return -1;
    output = QString::fromLocal8Bit(check.readAllStandardOutput() + check.readAllStandardError());
    const QRegularExpressionMatch found
        = QRegularExpression(QStringLiteral("errors\\(CIEDE2000\\):.*avg\\. = ([0-9.]+)")).match(output);
    bool number = false;
    const double average = found.hasMatch() ? found.captured(1).toDouble(&number) : -1;
    return number ? average : -1;
}

// The outside anchor of the QA result: the patches measured on the virtual display and the
// colours the page showed go to the outside checker against the display's active profile, and its
// average CIEDE2000 is the one the run hands to the data analysis. The checker takes the data as
// relative XYZ under D50, the profile's connection space: each measured XYZ is scaled by the
// profile's luminance and adapted by its 'chad', the convention of a version 4 display profile.
// Against the profile's absolute intent the unadapted XYZ must fit as well, which checks that
// convention with the checker's own adaptation.
TEST_F(DisplayRunTest, TheQAResultAgreesWithTheOutsideProfileChecker)
{
    if (QStandardPaths::findExecutable(QStringLiteral("profcheck")).isEmpty())
        GTEST_SKIP() << "profcheck is not installed";
    Boxes boxes;
    WorkflowModel::setCurrentWorkflowType(10, 0);
    QAStep qa(*models, sequencer.get(), qaReference);
    QTemporaryDir folder;
    const QString active = writeDisplayProfile(folder.filePath(QStringLiteral("active.icc")), 120);
    const QString darker = writeDisplayProfile(folder.filePath(QStringLiteral("gamma 2.6.icc")), 120, 2.6);
    ASSERT_FALSE(active.isEmpty());
    ASSERT_FALSE(darker.isEmpty());
    const QString copy = folder.filePath(QStringLiteral("active v2.icc"));
    ASSERT_TRUE(writeVersion2Copy(active, copy));
    double chad[9];
    double luminance = 0;
    ASSERT_TRUE(readAdaptation(active, chad, luminance));
    qaReference.profilePath = active;

    // References inside the display's gamut, shown in the colours the page takes through the profile.
    const double labs[][3] = { { 95, 0, 0 }, { 80, 0, 0 }, { 65, 0, 0 }, { 50, 0, 0 }, { 35, 0, 0 }, { 20, 0, 0 },
        { 65, 18, 18 }, { 50, -20, 30 }, { 40, 10, -30 }, { 60, -30, -10 }, { 70, 5, 40 }, { 30, 20, -10 } };
    qaReference.referencePatches.clear();
    for (const auto& lab : labs) {
        ZVCT::LabColorValue reference(lab[0], lab[1], lab[2], kZVIlluminantD50, ZVObserverType(kZVObserver2Degree));
        ZVCT::ColorValue* device = nullptr;
        ASSERT_TRUE(reference.convertWithProfile(active, device) && device);
        ZVCT::Patch patch;
        patch.addTargetColor(device);
        patch.addMeasuredColor(eIlluminationM0, new ZVCT::LabColorValue(reference));
        qaReference.referencePatches << patch;
    }
    hangColorimeter();
    if (lm3().currentStep() == 1)
        lm3().beginSequence();
    pump();

    const struct {
        const char* what;
        QString sceneProfile;
        double sceneLuminance;
        bool deviates;
    } cases[] = {
        { "a steeper tone curve", darker, 120, true },
        { "a brighter white", active, 138, true },
        { "the active profile itself", active, 120, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Host::HostScene::setDisplayProfile(0, c.sceneProfile, c.sceneLuminance));
        ends.clear();
        qa.page.hide();
        qa.page.show();
        ASSERT_TRUE(qa.page.form()->btnStartMeasurement->isEnabled());
        runQA(qa.page.form()->btnStartMeasurement, {});
        if (HasFatalFailure())
            return;
        ASSERT_EQ(qaReference.measurementPatches.size(), qaReference.referencePatches.size());

        double sum = 0;
        std::vector<ShownAndMeasured> relative, absolute;
        for (int i = 0; i < qaReference.referencePatches.size(); ++i) {
            const ZVCT::Patch& reference = qaReference.referencePatches.at(i);
            const ZVCT::Patch& measured = qaReference.measurementPatches.at(i);
            ZVCT::MeasuredColorValue* referenceColor = nullptr;
            ZVCT::MeasuredColorValue* emissive = nullptr;
            ZVCT::ColorValue* value = nullptr;
            ZVCT::LabColorValue* referenceLab = nullptr;
            ZVCT::LabColorValue* measuredLab = nullptr;
            ASSERT_TRUE(reference.measuredColorByIndex(0, referenceColor) && referenceColor);
            ASSERT_TRUE(referenceColor->colorValue(kZVColorSpaceLab, value) && value->toLab(referenceLab));
            ASSERT_TRUE(measured.measuredColor(eIlluminationMode(5), emissive) && emissive);
            ASSERT_TRUE(emissive->colorValue(kZVColorSpaceLab, value) && value->toLab(measuredLab));
            sum += measuredLab->deltaE(DeltaE2000, referenceLab);
            ASSERT_TRUE(emissive->colorValue(kZVColorSpaceXYZ, value) && value && value->coordinates().size() == 3);
            const QVector<double> xyz = value->coordinates();
            // What the page painted: the patch's device colour as a screen colour.
            ASSERT_TRUE(reference.targetColor(kZVColorSpaceRGB, value) && value);
            ZVCT::RgbColorValue* rgb = nullptr;
            ASSERT_TRUE(value->toRgb(rgb) && rgb);
            const QColor shown(*rgb);
            ShownAndMeasured row { { 100 * shown.redF(), 100 * shown.greenF(), 100 * shown.blueF() }, {} };
            ShownAndMeasured raw = row;
            for (int r = 0; r < 3; ++r) {
                raw.xyz[r] = 100 * xyz[r] / luminance;
                row.xyz[r] = 0;
                for (int k = 0; k < 3; ++k)
                    row.xyz[r] += chad[3 * r + k] * 100 * xyz[k] / luminance;
            }
            relative.push_back(row);
            absolute.push_back(raw);
        }
        const double average = sum / qaReference.referencePatches.size();
        const QString relativeData = folder.filePath(QStringLiteral("relative.ti3"));
        const QString absoluteData = folder.filePath(QStringLiteral("absolute.ti3"));
        ASSERT_TRUE(writeTi3(relativeData, relative));
        ASSERT_TRUE(writeTi3(absoluteData, absolute));
        QString output;
        const double outside = profcheckAverage(relativeData, copy, "r", output);
        ASSERT_GE(outside, 0) << output.toStdString();
        EXPECT_NEAR(average, outside, 0.15) << output.toStdString();
        if (c.deviates) {
            EXPECT_GT(average, 1.0);
        } else {
            EXPECT_LT(average, 0.3);
            EXPECT_LT(outside, 0.3);
            const double unadapted = profcheckAverage(absoluteData, copy, "a", output);
            ASSERT_GE(unadapted, 0) << output.toStdString();
            EXPECT_LT(unadapted, 0.3) << output.toStdString();
        }
    }
}

// With the spectrophotometer the accelerated-mode row is offered and the loop measures all the same.
TEST_F(DisplayRunTest, TheQAMeasurementStepMeasuresWithTheSpectrophotometer)
{
    Boxes boxes;
    WorkflowModel::setCurrentWorkflowType(10, 0);
    DeviceSettings::instance()->setDefaultDisplayDeviceByIdentifier(QStringLiteral("Spectrel"));
    SimulatedInstrument& sim = instrument("Spectrel", "/sim/display-qa-spectrel");
    ASSERT_TRUE(Host::HostScene::setDisplayProfile(0, VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc", 120));
    sim.useSceneFile(Host::HostScene::sceneFilePath().toStdString());
    sim.placeSensor(Instruments::SensorPlacement());
    sim.plug();
    pump();
    spectrel().changeMode(ZevrinDevice::kZVDeviceModeSpotEmission);
    sim.setCalibrationStatus(1);
    pump();
    spectrel().setCurrentStep(3, false);
    WorkflowSettings::instance()->setNeedToClearCalibration(false);
    QAStep qa(*models, sequencer.get(), qaReference);
    qa.page.show();
    EXPECT_FALSE(qa.page.form()->acceleratedModeWidget->isHidden());
    LogFileWatch display(QStringLiteral("DisplayLogger.txt"));
    qa.page.form()->btnStartMeasurement->click();
    auto* instruction = current<SpectrelDisplayInstructionPageView>();
    ASSERT_TRUE(instruction) << display.added().toStdString();
    ASSERT_TRUE(runUntil([instruction] { return instruction->indicatorWindow()->nextButton()->isEnabled(); }, 5000));
    instruction->indicatorWindow()->nextButton()->click();
    ASSERT_TRUE(runUntil([this] { return ends.size() >= 2; }, 240000))
        << display.errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(qa.heard, QStringList({ QStringLiteral("mode 1 5"), QStringLiteral("measured 9") }));
    EXPECT_EQ(qaReference.measurementPatches.size(), 9);
    EXPECT_TRUE(qa.green.contains(qMakePair(27, true)));
}

// Leaving the instruction page without measuring ends the run unsuccessfully on both sides: the data
// analysis drops its result although the QA patch loop never ran.
TEST_F(DisplayRunTest, LeavingTheQAInstructionPageClearsTheQAResult)
{
    Boxes boxes;
    WorkflowModel::setCurrentWorkflowType(10, 0);
    QAStep qa(*models, sequencer.get(), qaReference);
    hangColorimeter();
    if (lm3().currentStep() == 1)
        lm3().beginSequence();
    pump();
    qa.page.show();
    qa.page.form()->btnStartMeasurement->click();
    auto* instruction = current<LM3DisplayInstructionPageView>();
    ASSERT_TRUE(instruction);
    ASSERT_TRUE(
        runUntil([instruction] { return instruction->indicatorWindow()->previousButton()->isEnabled(); }, 5000));
    instruction->indicatorWindow()->previousButton()->click();
    ASSERT_TRUE(runUntil([this] { return !ends.isEmpty(); }, 20000));
    EXPECT_EQ(ends.first(), QStringLiteral("done:0"));
    EXPECT_EQ(qa.heard, QStringList({ QStringLiteral("clear") }));
    EXPECT_TRUE(qaReference.measurementPatches.isEmpty());
    EXPECT_TRUE(qa.green.contains(qMakePair(27, false)));
    EXPECT_FALSE(qa.green.contains(qMakePair(27, true)));
}

} // namespace
