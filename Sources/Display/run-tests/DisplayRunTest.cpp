// A whole display run in process, started from the Measurement step as a user does: the main
// window's pieces (page-model factory, instrument page factory, sequencer, Measurement step) and
// the simulated colorimeter hanging on the simulated monitor of the scene.
#include "InstrumentControllerTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <lcms2.h>

#include <algorithm>
#include <memory>

#include "CreateProfileThread.h"
#include "DeviceSettings.h"
#include "DisplayAmbientPageView.h"
#include "DisplayDeviceFactory.h"
#include "DisplayFlarePageView.h"
#include "DisplayInstructionPageView.h"
#include "DisplayMeasureQAPatchesModel.h"
#include "DisplayMeasureQAPatchesView.h"
#include "DisplayMeasureTestPatchesModel.h"
#include "DisplayMeasureTestPatchesView.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayMeasurementModel.h"
#include "DisplayMeasurementView.h"
#include "DisplayModelFactory.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayProjectorAngleFinderPageView.h"
#include "DisplayQAMeasurementModel.h"
#include "DisplayQAMeasurementView.h"
#include "DisplayQAReferenceInfo.h"
#include "DisplayUniformityInfo.h"
#include "FullScreenStackedWidget.h"
#include "Host/HostScene.h"
#include "LogFileWatch.h"
#include "MeasuredColorValue.h"
#include "MonitorCalibrationIndicatorWindow.h"
#include "OrdvaneCustomization.h"
#include "Patch.h"
#include "RgbColorValue.h"
#include "ScriptedDialogs.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"
#include "ZevrinDevice/ZVDeviceCenter.h"
#include "ui_DisplayMeasurementForm.h"
#include "ui_DisplayQAMeasurementForm.h"

namespace {

using namespace ControllerTesting;

// Qt's timers and the instruments' replies both, until the condition holds.
bool runUntil(const std::function<bool()>& done, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ZVDeviceCenterRunLoopOnce(ZVDeviceCenterGetDistributedCenter());
        if (done())
            return true;
    }
    return false;
}

class SoftwareCalibrationEdition : public OrdvaneCustomization {
public:
    bool isHardwareCalibrationDefault() const override { return false; }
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
        step = std::make_unique<DisplayMeasurementView>(stepModel.get(), sequencer.get());
        step->setModelFactory(models.get());
        QObject::connect(sequencer.get(), qOverload<bool>(&FullScreenStackedWidget::sgMeasurementsDone),
            [this](bool ok) { ends << (ok ? QStringLiteral("done:1") : QStringLiteral("done:0")); });
        QObject::connect(sequencer.get(), &FullScreenStackedWidget::sgProcessComplete,
            [this] { ends << QStringLiteral("complete"); });
    }
    void TearDown() override
    {
        step.reset();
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
    EXPECT_FALSE(diffuser->indicatorWindow()->nextButton()->isEnabled()) << "the diffuser is not over the lens yet";
    sim.setMode(ZevrinDevice::kZVDeviceModeSpotAmbientLight);
    ASSERT_TRUE(runUntil([diffuser] { return diffuser->indicatorWindow()->nextButton()->isEnabled(); }, 5000));
    savePage(diffuser, QStringLiteral("LM3DisplayInstructionAmbientView"));
    diffuser->indicatorWindow()->nextButton()->click();

    ASSERT_TRUE(runUntil([this] { return ends.size() >= 2; }, 5000));
    EXPECT_EQ(ends, QStringList({ QStringLiteral("done:1"), QStringLiteral("complete") }));
    EXPECT_EQ(factory->currentPage(), nullptr);
    EXPECT_TRUE(step->measurementsDone());
    // The Measurement step (19) turns green.
    EXPECT_TRUE(green.contains(191));
    EXPECT_FALSE(display.contains(QStringLiteral("the full-screen measuring run is not part of this build")));
    EXPECT_EQ(display.count(QStringLiteral("FullScreenStackedWidget::onMeasureTestPatchesDone(1) ==============")), 1);
    // The placement question on the instruction page and on the diffuser page, nothing else.
    EXPECT_EQ(boxes.texts.size(), 2) << boxes.texts.join(QLatin1Char('|')).toStdString();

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
    hangColorimeter();
    LogFileWatch display(QStringLiteral("DisplayLogger.txt"));
    step->show();
    if (lm3().currentStep() == 1)
        lm3().beginSequence();
    pump();
    QTest::mouseClick(step->form()->btnStartMeasurement, Qt::LeftButton);
    auto* instruction = current<LM3DisplayInstructionPageView>();
    ASSERT_TRUE(instruction) << display.added().toStdString();
    ASSERT_TRUE(runUntil([instruction] { return instruction->indicatorWindow()->nextButton()->isEnabled(); }, 5000));
    instruction->indicatorWindow()->nextButton()->click();

    ASSERT_TRUE(runUntil([this] { return current<LM3DisplayProjectorAngleFinderPageView>() != nullptr; }, 20000))
        << display.errors().join(QLatin1Char('\n')).toStdString();
    auto* angle = current<LM3DisplayProjectorAngleFinderPageView>();
    bool saved = false;
    bool offered = false;
    ASSERT_TRUE(runUntil(
        [&] {
            if (!saved && angle->isVisible()) {
                savePage(angle, QStringLiteral("LM3DisplayProjectorAngleFinderPageView"));
                saved = true;
            }
            if (angle->buttonPanel()->isVisible()) {
                offered = true;
                angle->continueButton()->click();
            }
            return current<DisplayMeasureTestPatchesView>() != nullptr || !ends.isEmpty();
        },
        60000))
        << display.errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lm3().internalCalibrationKey(), "Generic Type 22");
    ASSERT_TRUE(current<DisplayMeasureTestPatchesView>()) << ends.join(QLatin1Char(' ')).toStdString() << offered;
    ASSERT_TRUE(runUntil([this] { return ends.size() >= 2; }, 240000))
        << display.errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ends, QStringList({ QStringLiteral("done:1"), QStringLiteral("complete") }));
    EXPECT_EQ(factory->currentPage(), nullptr);
}

// The software pre-calibration chain on the simulated display, asked of the sequencer directly (this
// edition never asks for it from the step): each page measures, the test acts as the user and
// presses Next where a page waits for it, and the patches follow.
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

    QStringList visited;
    QObject* pressed = nullptr;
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
                if (auto* widget = qobject_cast<QWidget*>(page); widget && widget->isVisible())
                    savePage(widget, name);
            }
            if (qobject_cast<DisplayMeasureTestPatchesView*>(page))
                return true;
            auto* indicator = page->findChild<MonitorCalibrationIndicatorWindow*>();
            auto* widget = qobject_cast<QWidget*>(page);
            if (page != pressed && indicator && widget && widget->isVisible() && indicator->nextButton()->isVisible()
                && indicator->nextButton()->isEnabled()) {
                pressed = page;
                indicator->nextButton()->click();
            }
            return false;
        },
        120000))
        << visited.join(QLatin1Char(' ')).toStdString() << display.errors().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(current<DisplayMeasureTestPatchesView>()) << visited.join(QLatin1Char(' ')).toStdString();
    // The chain in its order; a page that is not needed passes over at once.
    const QStringList chain = { QStringLiteral("DisplayContrastClipTestView"),
        QStringLiteral("DisplayMaxContrastPageView"), QStringLiteral("DisplayMeasurePreCalContrastView"),
        QStringLiteral("DisplayWhitePointView"), QStringLiteral("DisplayMeasurePreCalBrightnessView"),
        QStringLiteral("LM3DisplayMeasureTestPatchesView") };
    int at = 0;
    for (const QString& name : visited) {
        const int found = chain.indexOf(name);
        EXPECT_GE(found, at) << name.toStdString();
        at = std::max(at, found);
    }
    EXPECT_EQ(visited.first(), chain.first()) << visited.join(QLatin1Char(' ')).toStdString();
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
    LogFileWatch display(QStringLiteral("DisplayLogger.txt"));
    qa.page.form()->btnStartMeasurement->click();
    auto* instruction = current<LM3DisplayInstructionPageView>();
    ASSERT_TRUE(instruction);
    ASSERT_TRUE(runUntil([instruction] { return instruction->indicatorWindow()->nextButton()->isEnabled(); }, 5000));
    instruction->indicatorWindow()->nextButton()->click();
    ASSERT_TRUE(runUntil([this] { return ends.size() >= 2; }, 60000))
        << display.errors().join(QLatin1Char('\n')).toStdString();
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
