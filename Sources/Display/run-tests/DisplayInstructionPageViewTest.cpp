// The instruction page: titles by workflow, the display settings choices, and the test that the
// instrument looks at the screen, against the real controller of a simulated spectrophotometer.
#include "InstrumentControllerTestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "Customization.h"
#include "DeviceProfileRecord.h"
#include "DeviceProfileRecordManager.h"
#include "DisplayInstructionPageModel.h"
#include "DisplayInstructionPageView.h"
#include "DisplayMeasurePatchesUtility.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayQAReferenceInfo.h"
#include "MonitorCalibrationIndicatorWindow.h"
#include "RunPageTestSupport.h"
#include "ScreenPatchesPainter.h"
#include "WorkflowModel.h"
#include "XYZColorValue.h"

namespace {

using namespace ControllerTesting;
using namespace RunPageTesting;

// An edition whose display runs do not default to hardware calibration.
class SoftwareCalibrationEdition : public Customization {
public:
    bool isHardwareCalibrationDefault() const override { return false; }
};

struct Change {
    int action;
    int type;
    bool operator==(const Change& other) const { return action == other.action && type == other.type; }
};

void changesOf(DisplayInstructionPageView& page, std::vector<Change>& into)
{
    QObject::connect(&page, &DisplayInstructionPageView::sgChangePage, [&into](ePageAction action, eWorkflowType type) {
        into.push_back({ int(action), int(type) });
    });
}

class DisplayInstructionPageViewTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        DisplayProfileOptionsInfo::resetInstance();
        options = DisplayProfileOptionsInfo::getInstance();
        options->displayName = QStringLiteral("Instruction Display");
        WorkflowModel::setCurrentWorkflowType(1, -1);
        SimulatedInstrument& made = instrument("Spectrel", "/sim/instruction-spectrel");
        made.placeSensor(Instruments::SensorPlacement());
        made.plug();
        pump();
        spectrel().changeMode(ZevrinDevice::kZVDeviceModeSpotEmission);
        made.setCalibrationStatus(1);
        pump();
        spectrel().setCurrentStep(3, false);
        sim = &made;
    }
    void TearDown() override
    {
        ZVCT::XYZColorValue::resetWhitePointsForTests();
        WorkflowModel::setCurrentWorkflowType(0, -1);
        DisplayProfileOptionsInfo::resetInstance();
        ControllerTest::TearDown();
    }
    DisplayProfileOptionsInfo* options = nullptr;
    DisplayQAReferenceInfo qaReference;
    SimulatedInstrument* sim = nullptr;
    ScreenPatchesPainter shared;
};

// Black and then white, fed by hand; the page's own timers find no instrument of that name.
TEST_F(DisplayInstructionPageViewTest, DeviceOnScreenVerdict)
{
    struct Case {
        const char* name;
        double black;
        double white;
        bool recordLuminance;
        bool onScreen;
        int luminance;
    };
    const Case cases[] = {
        { "difference of exactly 10", 0.5, 10.5, true, false, -1 },
        { "clearly brighter", 0.2, 120.7, true, true, 120 },
        { "uniformity run keeps the luminance", 0.2, 120.7, false, true, -1 },
    };
    for (const Case& c : cases) {
        options->measuredWhiteLuminance = -1;
        DisplayInstructionPageModel model(options, &qaReference);
        SpectrelDisplayInstructionPageView page(&model, &shared, "NoSuchInstrument");
        page.setRecordLuminance(c.recordLuminance);
        std::vector<Change> changes;
        changesOf(page, changes);
        page.showPage(ePageActionNext);
        EXPECT_FALSE(page.warningLabel()->isVisible()) << c.name;
        page.indicatorWindow()->nextButton()->click();
        EXPECT_FALSE(page.indicatorWindow()->nextButton()->isEnabled()) << c.name;
        EXPECT_FALSE(page.pictureLabel()->isVisible()) << c.name;
        EXPECT_EQ(page.patchColor(), QColor(Qt::black)) << c.name;
        page.deviceControllerDidReceiveMeasurement(&spectrel(), one({ c.black, -1, false, {} }));
        EXPECT_EQ(page.patchColor(), QColor(Qt::white)) << c.name;
        page.deviceControllerDidReceiveMeasurement(&spectrel(), one({ c.white, -1, false, {} }));
        EXPECT_EQ(options->measuredWhiteLuminance, c.luminance) << c.name;
        if (c.onScreen) {
            EXPECT_EQ(changes, std::vector<Change>({ { 0, 1 } })) << c.name;
            EXPECT_FALSE(page.isVisible()) << c.name;
            continue;
        }
        EXPECT_TRUE(changes.empty()) << c.name;
        EXPECT_TRUE(page.isVisible()) << c.name;
        EXPECT_TRUE(page.warningLabel()->isVisible()) << c.name;
        EXPECT_TRUE(page.pictureLabel()->isVisible()) << c.name;
        EXPECT_TRUE(page.indicatorWindow()->nextButton()->isEnabled()) << c.name;
        page.resize(640, 400);
        EXPECT_TRUE(saveArtifact(page, QStringLiteral("instruction-page-not-detected.png")));
    }
}

TEST_F(DisplayInstructionPageViewTest, ReadingsOutsideTheTestOrEmissionAreIgnored)
{
    DisplayInstructionPageModel model(options, &qaReference);
    SpectrelDisplayInstructionPageView page(&model, &shared, "NoSuchInstrument");
    std::vector<Change> changes;
    changesOf(page, changes);
    page.showPage(ePageActionNext);
    // Before Next: the instrument's own button.
    page.deviceControllerDidReceiveMeasurement(&spectrel(), one({ 0.2, -1, false, {} }));
    EXPECT_TRUE(model.testPatches().isEmpty());

    spectrel().changeMode(ZevrinDevice::kZVDeviceModeSpotAmbientLight);
    pump();
    page.indicatorWindow()->nextButton()->click();
    page.deviceControllerDidReceiveMeasurement(&spectrel(), one({ 0.2, -1, false, {} }));
    EXPECT_EQ(model.currentIndex(), 0) << "a reading in ambient mode is ignored";
    EXPECT_TRUE(changes.empty());
    EXPECT_FALSE(page.indicatorWindow()->previousButton()->isEnabled()) << "the test waits";
    page.deviceControllerDidChangeStep(&spectrel(), 6);
    EXPECT_EQ(changes, std::vector<Change>({ { 1, 1 } }));
    EXPECT_FALSE(page.isVisible());
}

TEST_F(DisplayInstructionPageViewTest, TitlesByWorkflow)
{
    DisplayMeasurePatchesUtility* utility = DisplayMeasurePatchesUtility::getInstance();
    struct Case {
        int type;
        QString title;
        bool projectorPicture;
        QString instruction;
    };
    const Case cases[] = {
        { 1, QStringLiteral("Profile My Display"), false,
            QStringLiteral("Please hang the device at the center of the display and press Next.") },
        { 2, QStringLiteral("Profile My Projector"), true,
            QStringLiteral("Please target the center of the projected image and press Next.") },
        { 10, QStringLiteral("Check My Display"), false,
            QStringLiteral("Please hang the device at the center of the display and press Next.") },
        { 12, QStringLiteral("Check My Projector"), false,
            QStringLiteral("Please target the center of the projected image and press Next.") },
    };
    for (const Case& c : cases) {
        WorkflowModel::setCurrentWorkflowType(c.type, -1);
        DisplayInstructionPageModel model(options, &qaReference);
        SpectrelDisplayInstructionPageView page(&model, &shared, "Spectrel");
        QString title;
        QPixmap picture;
        QObject::connect(page.indicatorWindow(), &MonitorCalibrationIndicatorWindow::setTitleSignal,
            [&title](const QString& t) { title = t; });
        QObject::connect(page.indicatorWindow(), &MonitorCalibrationIndicatorWindow::setImageSignal,
            [&picture](const QPixmap& p) { picture = p; });
        page.showPage(ePageActionNext);
        EXPECT_EQ(title, c.title) << c.type;
        const QPixmap expected = c.projectorPicture ? utility->projectorImage() : utility->monitorImage();
        EXPECT_EQ(picture.toImage(), expected.toImage()) << c.type;
        EXPECT_EQ(page.instructionLabel()->text(), c.instruction) << c.type;
        EXPECT_FALSE(page.settingsWidget()->isVisible()) << c.type;
        page.hidePage();
    }
}

TEST_F(DisplayInstructionPageViewTest, DisplaySettingsChoices)
{
    options->performPreCalibration = true;
    {
        // This build's edition calibrates by hardware: no choices.
        DisplayInstructionPageModel model(options, &qaReference);
        SpectrelDisplayInstructionPageView page(&model, &shared, "Spectrel");
        page.showPage(ePageActionNext);
        EXPECT_FALSE(page.settingsWidget()->isVisible());
        page.hidePage();
    }
    Customization::setInstanceForTests(new SoftwareCalibrationEdition);
    struct EditionBack {
        ~EditionBack() { Customization::resetForTests(); }
    } editionBack;

    DisplayInstructionPageModel model(options, &qaReference);
    model.setContrastAdjustable(true);
    model.setRGBGainsAdjustable(false);
    model.setBrightnessAdjustable(true);
    model.saveDisplayControls();
    SpectrelDisplayInstructionPageView page(&model, &shared, "Spectrel");
    page.showPage(ePageActionNext);
    ASSERT_TRUE(page.settingsWidget()->isVisible());
    EXPECT_TRUE(page.settingsInstructionsWidget()->isVisible());
    EXPECT_TRUE(page.instructionLabel()->text().startsWith(QStringLiteral("1. ")));
    EXPECT_TRUE(page.contrastBox()->isChecked()) << "the record's flags";
    EXPECT_FALSE(page.rgbBox()->isChecked());
    EXPECT_TRUE(page.brightnessBox()->isChecked());
    page.resize(640, 500);
    EXPECT_TRUE(saveArtifact(page, QStringLiteral("instruction-page-settings.png")));

    page.rgbBox()->setChecked(true);
    page.contrastBox()->setChecked(false);
    const DeviceProfileRecord record
        = DeviceProfileRecordManager::instance()->deviceRecord(0, QStringLiteral("Instruction Display"));
    EXPECT_TRUE(record.rgbGains) << "saved on every toggle";
    EXPECT_FALSE(record.contrast);
    EXPECT_TRUE(record.brightness);
    page.hidePage();

    // A second showing adds nothing twice.
    page.showPage(ePageActionNext);
    EXPECT_EQ(page.settingsWidget()->findChildren<QCheckBox*>().size(), 3);
    page.hidePage();

    // An Apple display: no choices, and its brightness control stays.
    options->isAppleDisplay = true;
    page.showPage(ePageActionNext);
    EXPECT_FALSE(page.settingsWidget()->isVisible());
    EXPECT_TRUE(model.isBrightnessAdjustable());
    EXPECT_FALSE(model.isContrastAdjustable());
    EXPECT_FALSE(model.isRGBGainsAdjustable());
    page.hidePage();
}

// The whole test with the simulated instrument: exactly two measure commands, then a verdict.
TEST_F(DisplayInstructionPageViewTest, TwoMeasureCommandsPerTest)
{
    DisplayInstructionPageModel model(options, &qaReference);
    SpectrelDisplayInstructionPageView page(&model, &shared, "Spectrel");
    listen(spectrel(), page);
    int verdicts = 0;
    QObject::connect(&model, &DisplayInstructionPageModel::sgDeviceOnScreen, [&verdicts](bool) { ++verdicts; });
    page.showPage(ePageActionNext);
    sim->clearReceivedCommands();
    page.indicatorWindow()->nextButton()->click();
    ASSERT_TRUE(runUntil(
        &pumpUntil, [&verdicts] { return verdicts > 0; }, 10000));
    runUntil(
        &pumpUntil, [] { return false; }, 400); // nothing further is sent
    const std::vector<std::string> sent = describe(sim->receivedCommands());
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "Measure"), 2);
    EXPECT_EQ(verdicts, 1);
    page.hidePage();
}

// Losing the instrument, or the page closed with the program's window, ends the run as Previous.
TEST_F(DisplayInstructionPageViewTest, InstrumentLossOrClosingGoesBack)
{
    RecordingPrompts prompts; // the colorimeter's placement question
    DisplayInstructionPageModel model(options, &qaReference);
    LM3DisplayInstructionPageView page(&model, &shared, "NoSuchInstrument");
    std::vector<Change> changes;
    changesOf(page, changes);
    for (int step : { 0, 6 }) {
        page.showPage(ePageActionNext);
        page.deviceControllerDidChangeStep(&spectrel(), step);
        EXPECT_FALSE(page.isVisible()) << step;
    }
    page.showPage(ePageActionNext);
    page.deviceControllerDidChangeStep(nullptr, 0);
    page.onDeviceModeChanged(&spectrel(), ZevrinDevice::kZVDeviceModeSpotEmission);
    EXPECT_TRUE(page.isVisible()) << "a mode change does not leave the page";
    EXPECT_TRUE(page.close());
    EXPECT_FALSE(page.isVisible());
    EXPECT_FALSE(page.indicatorWindow()->isVisible());
    EXPECT_EQ(changes, std::vector<Change>({ { 1, 1 }, { 1, 1 }, { 1, 1 } }));
    page.close();
    EXPECT_EQ(changes.size(), 3u) << "a page already gone ends nothing";
}

} // namespace
