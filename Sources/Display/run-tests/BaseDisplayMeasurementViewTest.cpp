// The Measurement step page base: the instrument panel follows the default display instrument.
#include "InstrumentControllerTestSupport.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "BaseDisplayMeasurementView.h"
#include "DeviceDisplayMeasurementBase.h"
#include "DeviceSettings.h"
#include "Instruments/SimulatorVocabulary.h"
#include "LogFileWatch.h"
#include "ReflectionContainerWidget.h"
#include "SingleDisplayMeasurement.h"
#include "VelquorImages.h"

namespace {

using namespace ControllerTesting;
namespace V = Instruments::Vocabulary;

// The smallest concrete page. It hands its own containers to the base and records the mode reports
// that reach it. The members are public because the tests check directly which container the base
// put a panel into and which reports came through.
class Page : public BaseDisplayMeasurementView {
public:
    Page()
    {
        auto* layout = new QVBoxLayout(this);
        status = new QWidget(this);
        container = new QWidget(this);
        calibrate = new QPushButton(QStringLiteral("Calibrate"), this);
        layout->addWidget(status);
        layout->addWidget(container);
        layout->addWidget(calibrate);
        // The containers exist and lie in the layout before the base gets them. The false declines
        // a cancel button, which the first test checks on the panel. The tests ask for
        // measurementWidget() right after construction, so the default instrument has to be set
        // before a Page is built.
        setMeasurementContainers(status, container, false);
    }
    QPushButton* calibrateButton() override { return calibrate; }
    // Keeps each report in order, repeats included, so that a test can count deliveries and notice
    // a signal that is connected twice.
    void onDeviceModeChanged(const QString& mode) override { modes.append(mode); }

    QWidget* status = nullptr;
    QWidget* container = nullptr;
    QPushButton* calibrate = nullptr;
    QStringList modes;
};

class BaseDisplayMeasurementViewTest : public ControllerTest {
protected:
    // The settings are one shared instance, so the instrument a test picked would otherwise still
    // be the default in the next one. Pages are locals of the test bodies and are already gone
    // here.
    void TearDown() override
    {
        DeviceSettings::resetForTests();
        ControllerTest::TearDown();
    }
};

TEST_F(BaseDisplayMeasurementViewTest, PanelFollowsTheDefaultDisplayInstrument)
{
    DeviceSettings::resetForTests();
    DeviceSettings::instance()->setDefaultDisplayDeviceByIdentifier(QStringLiteral("Spectrel"));
    Page page;
    auto* first = qobject_cast<SpectrelDisplayMeasurement*>(page.measurementWidget());
    ASSERT_NE(first, nullptr);
    // A QPointer turns null when its object is destroyed. The checks after the switch need that,
    // because the raw pointer first must not be used once the panel has been replaced.
    QPointer<QWidget> firstWidget = first;
    QPointer<QWidget> firstPanel = first->deviceStatusControl();
    EXPECT_EQ(firstPanel->parentWidget(), page.status);
    EXPECT_EQ(first->parentWidget(), page.container);
    // isHidden() asks only whether the widget itself was hidden. isVisible() would be false for
    // every child here, as this page is never shown.
    EXPECT_FALSE(page.calibrate->isHidden());
    EXPECT_TRUE(first->cancelButton()->isHidden()) << "the page asked for no cancel button";

    // Changing the setting is enough to swap the panel, with no call on the page. The events are
    // not pumped before the checks, so old widgets that merely waited for a deleteLater() would
    // still be found.
    DeviceSettings::instance()->setDefaultDisplayDeviceByIdentifier(QStringLiteral("lm3"));
    EXPECT_TRUE(firstWidget.isNull());
    EXPECT_TRUE(firstPanel.isNull()) << "the old status panel goes with its widget";
    auto* second = qobject_cast<LM3DisplayMeasurement*>(page.measurementWidget());
    ASSERT_NE(second, nullptr);
    // One item in each layout means the new widgets took the place of the old ones and were not
    // added beside them.
    EXPECT_EQ(page.status->layout()->count(), 1);
    EXPECT_EQ(page.container->layout()->count(), 1);
    EXPECT_TRUE(page.calibrate->isHidden());
}

TEST_F(BaseDisplayMeasurementViewTest, UnsupportedInstrumentLeavesThePageWithoutPanel)
{
    DeviceSettings::resetForTests();
    // This name belongs to no supported instrument, and the page logs it as device -1. The log
    // watch is set up before the page because the message is already written during construction.
    DeviceSettings::instance()->setDefaultDisplayDeviceName(QStringLiteral("Unknown Meter"));
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    Page page;
    EXPECT_EQ(page.measurementWidget(), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("Unsupported default display device: -1")));
    // A restart without a panel must be harmless and tries the default instrument again: one
    // message from the constructor and one from here make the two counted below.
    page.restartDeviceSequence();
    EXPECT_EQ(log.count(QStringLiteral("Unsupported default display device: -1")), 2);
}

// Adaptive measuring is sent only in spot emission and only when it changes.
TEST_F(BaseDisplayMeasurementViewTest, AcceleratedMeasuringOfTheSecondGeneration)
{
    DeviceSettings::resetForTests();
    DeviceSettings::instance()->setDefaultDisplayDeviceByIdentifier(QStringLiteral("Spectrel"));
    SimulatedInstrument& sim = instrument("Spectrel", "/sim/base-view");
    sim.plug();
    pump();
    Page page;
    // Counts the commands received since the last clear whose text starts with this prefix,
    // whatever value is sent. rfind() with position 0 can match only at the start. The count is
    // not cleared between the steps below, so it runs 0, 0, 1.
    auto sentAdaptive = [&sim] {
        int count = 0;
        for (const std::string& c : describe(sim.receivedCommands()))
            count += c.rfind("SetAttribute AdaptiveMeasurements=", 0) == 0 ? 1 : 0;
        return count;
    };
    // The wanted values are taken relative to the present one, so the test does not depend on the
    // simulator's initial state. If it is false, the calls ask for true in reflectance, false in
    // emission and true in emission, and only the last one has something to send.
    const bool current = spectrel().isAdaptiveMeasurements();
    sim.clearReceivedCommands();
    page.applyDeviceAttribute(ZevrinDevice::kZVDeviceModeSpotReflectance, !current);
    pump();
    EXPECT_EQ(sentAdaptive(), 0) << "not in spot emission";
    page.applyDeviceAttribute(ZevrinDevice::kZVDeviceModeSpotEmission, current);
    pump();
    EXPECT_EQ(sentAdaptive(), 0) << "already so";
    page.applyDeviceAttribute(ZevrinDevice::kZVDeviceModeSpotEmission, !current);
    pump();
    EXPECT_EQ(sentAdaptive(), 1);
}

TEST_F(BaseDisplayMeasurementViewTest, ModeReportsReachThePageWhileConnected)
{
    DeviceSettings::resetForTests();
    DeviceSettings::instance()->setDefaultDisplayDeviceByIdentifier(QStringLiteral("Spectrel"));
    SimulatedInstrument& sim = instrument("Spectrel", "/sim/base-view-mode");
    sim.plug();
    pump();
    Page page;
    page.measurementWidget()->connectDevice();
    // With two connections each report would be appended twice, and the count of exactly 1 below
    // would fail.
    page.connectDeviceSignals();
    page.connectDeviceSignals(); // once only
    spectrel().changeMode(ZevrinDevice::kZVDeviceModeSpotEmission);
    pump();
    ASSERT_FALSE(page.modes.isEmpty());
    EXPECT_EQ(page.modes.count(QString::fromStdString(ZevrinDevice::kZVDeviceModeSpotEmission)), 1);

    page.modes.clear();
    // The instrument still changes its mode afterwards; only the way to the page is cut, so the
    // cleared list has to stay empty.
    page.disconnectDeviceSignals();
    spectrel().changeMode(ZevrinDevice::kZVDeviceModeSpotReflectance);
    pump();
    EXPECT_TRUE(page.modes.isEmpty());

    // A focus change inside the program changes nothing; coming back from outside connects again.
    QWidget a, b;
    // The slot is called by name through the meta-object. With both widgets given, focus only
    // moved within the program, so the signals cut above stay disconnected.
    QMetaObject::invokeMethod(&page, "onFocusChanged", Q_ARG(QWidget*, &a), Q_ARG(QWidget*, &b));
    spectrel().changeMode(ZevrinDevice::kZVDeviceModeSpotEmission);
    pump();
    EXPECT_TRUE(page.modes.isEmpty());
    // A null old widget means that focus came from outside the program, which connects the signals
    // again. The mode set next differs from the emission mode set just before, so there is a real
    // change to report.
    QMetaObject::invokeMethod(&page, "onFocusChanged", Q_ARG(QWidget*, nullptr), Q_ARG(QWidget*, &b));
    spectrel().changeMode(ZevrinDevice::kZVDeviceModeSpotReflectance);
    pump();
    EXPECT_FALSE(page.modes.isEmpty());
    page.measurementWidget()->disconnectDevice();
}

// The tests play the controller's part through this interface. A call on it reaches the panel's
// overrides by virtual dispatch, whatever access the panel class gives them.
ZevrinDevice::IDeviceControllerListener* listenerOf(DeviceDisplayMeasurementBase* panel)
{
    return panel;
}

// The picture a panel shows: the named picture as the panel scales it into its container.
QImage expectedPicture(const char* name, ReflectionContainerWidget* container)
{
    // The target is the container's present size, so call this only after the panel has been shown
    // and laid out. The aspect ratio is kept: a 400x200 picture in a 100x100 container becomes
    // 100x50. Scaling must use the same modes as the panel, or the pixel comparison fails.
    const QSize target = container->mainWidgetSize();
    return QPixmap(QString::fromLatin1(name)).scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation).toImage();
}

// Returns a null image if the container holds no label. That differs from any loaded picture, so
// the comparison fails instead of the test crashing.
QImage shownPicture(ReflectionContainerWidget* container)
{
    auto* label = qobject_cast<QLabel*>(container->widget());
    return label ? label->pixmap(Qt::ReturnByValue).toImage() : QImage();
}

// As a new user meets it: the colorimeter's panel only shows the instrument.
TEST_F(BaseDisplayMeasurementViewTest, ColorimeterPanelShowsTheInstrumentOnly)
{
    ensureVelquorImages();
    DeviceSettings::resetForTests();
    DeviceSettings::instance()->setDefaultDisplayDeviceByIdentifier(QStringLiteral("lm3"));
    Page page;
    auto* panel = qobject_cast<LM3DisplayMeasurement*>(page.measurementWidget());
    ASSERT_NE(panel, nullptr);
    QStringList modes;
    QList<bool> calibrated;
    // Both signals are connected before the instrument is plugged in, so the reports that come
    // with connecting are caught as well.
    QObject::connect(
        panel, &DeviceDisplayMeasurementBase::sgDeviceModeChanged, [&modes](const QString& m) { modes << m; });
    QObject::connect(
        panel, &DeviceDisplayMeasurementBase::sgDeviceCalibrationChanged, [&calibrated](bool b) { calibrated << b; });
    // The checks below use isVisible(), which is true only if all the parents are shown too.
    page.show();
    SimulatedInstrument& sim = instrument("lm3", "/sim/panel-lm3");
    sim.plug();
    pump();
    panel->connectDevice();
    // The panel reaches its measurement page through events, so the test polls for it instead of
    // checking once.
    ASSERT_TRUE(pumpUntil([panel] {
        auto* stack = panel->findChild<QStackedWidget*>(QStringLiteral("deviceStackedWidget"));
        return stack->currentWidget()->objectName() == QStringLiteral("measurementPage");
    }));
    for (const char* hidden :
        { "measureButton", "keepMeasurementButton", "saveButton", "cancelMeasurementButton", "whitePatchButton" })
        EXPECT_FALSE(panel->findChild<QWidget*>(QLatin1String(hidden))->isVisible()) << hidden;
    auto* container = panel->findChild<ReflectionContainerWidget*>(QStringLiteral("secondDisplayMeasureReflWidget"));
    EXPECT_TRUE(container->isVisible());
    EXPECT_EQ(shownPicture(container), expectedPicture(":/deviceimages/DevicePage_sm.png", container));
    // The colorimeter is reported as calibrated although this test never starts a calibration.
    EXPECT_TRUE(calibrated.contains(true));
    EXPECT_TRUE(modes.contains(QString::fromStdString(ZevrinDevice::kZVDeviceModeSpotEmission)));
    // Cleared first, so that the wait ends on the report of the new mode and not on an older one.
    // The mode is changed on the simulator itself, as if by hand on the instrument.
    modes.clear();
    sim.setMode(ZevrinDevice::kZVDeviceModeSpotAmbientLight);
    ASSERT_TRUE(pumpUntil([&modes] { return !modes.isEmpty(); }));
    EXPECT_EQ(modes.back(), QString::fromStdString(ZevrinDevice::kZVDeviceModeSpotAmbientLight));
    for (const char* hidden :
        { "measureButton", "keepMeasurementButton", "saveButton", "cancelMeasurementButton", "whitePatchButton" })
        EXPECT_FALSE(panel->findChild<QWidget*>(QLatin1String(hidden))->isVisible())
            << hidden << " after a mode report";
    // A reading changes nothing.
    const QImage before = panel->grab().toImage();
    // The callback is called directly with an empty list, and the two grabs are compared pixel by
    // pixel, so any repaint with other content would show.
    listenerOf(panel)->didReceiveMeasurements(&lm3(), {});
    EXPECT_EQ(panel->grab().toImage(), before);
    // QPixmap::save() does not create folders, so the path is made first.
    QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/display-single-measurements"));
    panel->grab().save(
        QStringLiteral(VELQUOR_TEST_ARTIFACTS "/display-single-measurements/LM3DisplayMeasurement-panel.png"));
    panel->disconnectDevice();
}

TEST_F(BaseDisplayMeasurementViewTest, SpectrophotometerPanelAsksForTheCalibration)
{
    ensureVelquorImages();
    DeviceSettings::resetForTests();
    DeviceSettings::instance()->setDefaultDisplayDeviceByIdentifier(QStringLiteral("Spectrel"));
    SimulatedInstrument& sim = instrument("Spectrel", "/sim/panel-spectrel");
    sim.placeSensor(Instruments::SensorPlacement());
    sim.plug();
    pump();
    // Each row pairs a hardware revision and the projector mode with the texts and the picture
    // expected for them. The two rows for revision D differ only in the projector flag, so the
    // panel has to take both into account.
    const struct {
        const char* revision;
        bool projector;
        const char* instruction;
        const char* status;
        const char* picture;
    } cases[] = {
        { "E", true,
            "Open the protective slider for the white reference tile on the calibration plate and place the Spectrel 2 "
            "over it. Press the measurement button on the device or the calibrate button below.",
            "Open the protective slider for the white reference tile and place the Spectrel 2 device over it. Press "
            "\"Calibrate\" to begin calibration",
            ":/deviceimages/SpectrelGen2/Spl_Calibrating_sm.png" },
        { "D", true,
            "Please position your device on the holder and close the dark calibration shutter. Press the measurement "
            "button on the device or the calibration button below.",
            "Please place the device on holder and close the dark calibration shutter. Press \"Calibrate\" to begin "
            "calibration",
            ":/deviceimages/ProjectorDevicePage_sm.png" },
        { "D", false,
            "Please position your device on the white calibration plate and push the measurement button on the device "
            "or the calibration button below.",
            "Please place the device on the white calibration plaque and press \"Calibrate\" to begin calibration",
            ":/deviceimages/DevicePage_sm.png" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.revision) + (c.projector ? " projector" : " display"));
        // The instrument stays plugged in while its revision changes. The events are pumped before
        // the page is built, and each case gets a new page, so no panel carries over the state of
        // the case before.
        sim.setAttribute(V::kAttrHardwareRevision, SimValue::ofText(c.revision));
        pump();
        Page page;
        auto* panel = qobject_cast<SpectrelDisplayMeasurement*>(page.measurementWidget());
        ASSERT_NE(panel, nullptr);
        QList<bool> calibrated;
        QObject::connect(panel, &DeviceDisplayMeasurementBase::sgDeviceCalibrationChanged,
            [&calibrated](bool b) { calibrated << b; });
        page.show();
        // The projector mode is set before the calibration step is announced, because the texts
        // and the picture are checked afterwards without pumping events again.
        panel->setProjectorMode(c.projector);
        listenerOf(panel)->stepDidChange(&spectrel(), 1);
        spectrel().changeMode(ZevrinDevice::kZVDeviceModeSpotEmission);
        pump();
        // The controller's own step is set before the panel is told, so the panel finds 2 both in
        // the argument and on the controller.
        spectrel().setCurrentStep(2, false);
        listenerOf(panel)->stepDidChange(&spectrel(), 2);
        auto* stack = panel->findChild<QStackedWidget*>(QStringLiteral("deviceStackedWidget"));
        EXPECT_EQ(stack->currentWidget()->objectName(), QStringLiteral("calibrationPage"));
        EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("secondDisplayInstructionsLabel"))->text(),
            QString::fromUtf8(c.instruction));
        EXPECT_EQ(panel->deviceStatusControl()->findChild<QLabel*>(QStringLiteral("lblStatusMessage"))->text(),
            QString::fromUtf8(c.status));
        ASSERT_FALSE(calibrated.isEmpty());
        // Other reports may come earlier; the last one has to say that the instrument is not
        // calibrated.
        EXPECT_FALSE(calibrated.back());
        auto* container = panel->findChild<ReflectionContainerWidget*>(QStringLiteral("secondDisplayCalReflWidget"));
        EXPECT_EQ(shownPicture(container), expectedPicture(c.picture, container));
        EXPECT_TRUE(panel->findChild<QWidget*>(QStringLiteral("cancelCalibrationButton"))->isHidden());

        // The calibration's outcome.
        calibrated.clear();
        // The last argument decides the outcome: 7 is reported as false and 0 as true. Comparing
        // the whole list also shows that each call gives exactly one report, in order.
        listenerOf(panel)->calibrationDidFinish(&spectrel(), 0, 7);
        listenerOf(panel)->calibrationDidFinish(&spectrel(), 0, 0);
        EXPECT_EQ(calibrated, (QList<bool> { false, true }));
        pump();
        const QImage before = panel->grab().toImage();
        listenerOf(panel)->didReceiveMeasurements(&spectrel(), {});
        EXPECT_EQ(panel->grab().toImage(), before) << "a reading changes nothing";
        QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/display-single-measurements"));
        // Revision and mode are part of the name, as in
        // SpectrelDisplayMeasurement-D-projector.png, so the cases do not overwrite each other's
        // pictures.
        panel->grab().save(
            QStringLiteral(VELQUOR_TEST_ARTIFACTS "/display-single-measurements/SpectrelDisplayMeasurement-")
            + QString::fromLatin1(c.revision) + (c.projector ? "-projector" : "-display") + ".png");
        panel->disconnectDevice();
    }
}

// Calibrate on the simulator: its answer decides the report.
TEST_F(BaseDisplayMeasurementViewTest, SpectrophotometerPanelCalibratesOnTheSimulator)
{
    DeviceSettings::resetForTests();
    DeviceSettings::instance()->setDefaultDisplayDeviceByIdentifier(QStringLiteral("Spectrel"));
    SimulatedInstrument& sim = instrument("Spectrel", "/sim/panel-calibrate");
    sim.placeSensor(Instruments::SensorPlacement());
    sim.plug();
    pump();
    Page page;
    DeviceDisplayMeasurementBase* panel = page.measurementWidget();
    QList<bool> calibrated;
    QObject::connect(
        panel, &DeviceDisplayMeasurementBase::sgDeviceCalibrationChanged, [&calibrated](bool b) { calibrated << b; });
    panel->connectDevice();
    pump();
    // Connecting can bring calibration reports of its own. They are pumped and dropped here, so
    // that what arrives next belongs to calibrateDevice().
    calibrated.clear();
    panel->calibrateDevice();
    ASSERT_TRUE(pumpUntil([&calibrated] { return !calibrated.isEmpty(); }));
    EXPECT_TRUE(calibrated.contains(true));
    calibrated.clear();
    // The script applies to the next answer, so it is set directly before the calibration that is
    // meant to fail. The first report after the clear must then be false.
    sim.scriptNextAnswer({ Instruments::SimScript::Kind::FailWithCode, 9, 0 });
    panel->calibrateDevice();
    ASSERT_TRUE(pumpUntil([&calibrated] { return !calibrated.isEmpty(); }));
    EXPECT_EQ(calibrated.front(), false);
    panel->disconnectDevice();
}

} // namespace
