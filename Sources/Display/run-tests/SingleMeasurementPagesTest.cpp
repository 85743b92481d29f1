// The single measurements of ambient light, an illuminant, paper in the booth and a second display,
// measured in the virtual scene by the simulated instruments.
#include "InstrumentControllerTestSupport.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <memory>

#include "AmbientMeasurement.h"
#include "ChromaticityWidget.h"
#include "DisplayPatchMeasureDelegate.h"
#include "DisplaySelector.h"
#include "Host/HostDisplays.h"
#include "LogFileWatch.h"
#include "PaperInBoothMeasurement.h"
#include "ReflectionContainerWidget.h"
#include "RunPageTestSupport.h"
#include "SecondDisplayMeasurement.h"
#include "SingleMeasurementTestSupport.h"
#include "SpectralColorValue.h"
#include "SpectralCurvePlot.h"
#include "VelquorImages.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"

namespace {

using namespace ControllerTesting;
using namespace RunPageTesting;
using namespace SingleMeasurementTesting;

// Upcasts the page to the interface through which instruments report to it, so that a test can
// hand it a made-up reading or step change and check the page's answer without a real measurement.
ZevrinDevice::IDeviceControllerListener& listenerOf(DeviceDisplayMeasurementBase& widget)
{
    return widget;
}

// A reading holding only this spectrum, 380 to 730 nm.
std::vector<ZevrinDevice::Measurement> spectrumReading(const std::vector<double>& samples)
{
    // The range 380 to 730 nm in steps of 10 describes (730 - 380) / 10 + 1 = 36 samples. Nothing
    // here checks that the vector has that length, so callers must pass 36 values.
    ZVMeasurementBuilderRef builder = ZVMeasurementBuilderCreate(V::kMeasurementEmissive);
    ZVMeasurementBuilderAddColor(builder, V::kSpaceSpectral, samples.data(), int(samples.size()));
    ZVMeasurementBuilderSetSpectralRange(builder, 380, 730, 10);
    ZVMeasurementRef made = ZVMeasurementBuilderCopyMeasurement(builder);
    ZVRelease(builder);
    return { ZevrinDevice::Measurement(made, true) };
}

// Fetches the page's colour in two steps: the stored Yxy entry, then its conversion to the Yxy
// type. On false the three outputs keep their old values, so callers assert the result before they
// read them.
bool heldYxy(const DeviceDisplayMeasurementBase& page, double& Y, double& x, double& y)
{
    ZVCT::ColorValue* found = nullptr;
    ZVCT::YxyColorValue* yxy = nullptr;
    // The order of the tests matters: found is checked for null before toYxy() is called through
    // it.
    if (!page.measuredColor().colorValue(kZVColorSpaceYxy, found) || !found || !found->toYxy(yxy) || !yxy)
        return false;
    Y = yxy->Y();
    x = yxy->x();
    y = yxy->y();
    return true;
}

// The fixture keeps its settings in statics and singletons that outlive a single test, so what a
// test changes there must be undone in TearDown() and not at the end of the test body.
class SingleMeasurementPagesTest : public ControllerTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so its support is there while the
        // settings of this class are made and undone.
        ControllerTest::SetUp();
        ensureVelquorImages();
        WorkflowModel::setCurrentWorkflowType(1, -1);
        WorkflowSettings::instance()->setNeedToClearCalibration(false);
    }
    void TearDown() override
    {
        WorkflowModel::setCurrentWorkflowType(0, -1);
        // Only the calibration test replaces the host displays and fills the selector, but the
        // reset runs after each test. A failed ASSERT leaves the test body at once, and TearDown()
        // still runs then.
        Host::setHostDisplaysForTests(std::nullopt);
        DisplaySelector::resetForTests();
        ControllerTest::TearDown();
    }
    // The scene of the tests with the room and booth light.
    static Instruments::Scene lightScene()
    {
        // Room and booth differ in both illuminance and chromaticity. A sensor reading the wrong
        // light is thus caught by the checks: the room gives 500 lx at x 0.3127, the booth 2000 lx
        // at x 0.3457.
        Instruments::Scene scene = testScene();
        scene.ambient.illuminance = 500;
        scene.ambient.x = 0.3127;
        scene.ambient.y = 0.3290;
        scene.booth.illuminance = 2000;
        scene.booth.x = 0.3457;
        scene.booth.y = 0.3585;
        return scene;
    }
    // Plugs in a simulated instrument. Scene and sensor placement are set before plug(), so the
    // instrument has its surroundings from the moment it appears; pump() follows before the caller
    // goes on. Each test uses paths of its own.
    SimulatedInstrument& onBus(const std::string& name, const std::string& path, Instruments::SensorPlacement where)
    {
        SimulatedInstrument& sim = instrument(name, path);
        sim.useScene(lightScene());
        sim.placeSensor(where);
        sim.plug();
        pump();
        return sim;
    }
    // The page shown, attached, and on its measurement screen.
    static bool ready(DeviceDisplayMeasurementBase& page)
    {
        // The page comes to its measurement screen through events, so the result is awaited and
        // not read at once. False means it stopped elsewhere, for example on the calibration
        // screen, which needs a click first.
        page.initializePage();
        page.show();
        return pumpUntil([&page] { return currentPageName(page, "deviceStackedWidget") == "measurementPage"; });
    }
    // Presses Measure and waits for a result screen. The wait looks only at which screen is
    // current, so call this on a page that does not show a result yet, or it can succeed before
    // the new reading arrives.
    static bool measure(DeviceDisplayMeasurementBase& page)
    {
        const int before = page.measuredColor().colorValueCount();
        (void)before;
        auto* button = child<QPushButton>(page, "measureButton");
        // Qt ignores click() on a disabled button. Returning here makes the failure immediate
        // instead of waiting for a reading that was never requested.
        if (!button->isEnabled())
            return false;
        button->click();
        // Two screens count as a result, since the illuminant page shows its curve on
        // illuminantPage while the other measurements end on shoeSolePage.
        return pumpUntil([&page] {
            return currentPageName(page, "measurementStackedWidget") == "shoeSolePage"
                || currentPageName(page, "measurementStackedWidget") == "illuminantPage";
        });
    }
};

// The suggested white luminance depends on the kind of instrument. At 0 lx both functions give 80,
// so only the other rows tell them apart: 400 lx gives 80 for the colorimeter and 92 for the
// spectrophotometer, 1000 lx gives 137.5 and 170.
TEST_F(SingleMeasurementPagesTest, SuggestedLuminance)
{
    const struct {
        double lux, colorimeter, spectrophotometer;
    } cases[] = { { 0, 80, 80 }, { 400, 80, 92 }, { 1000, 137.5, 170 } };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(suggestedLuminanceForColorimeter(c.lux), c.colorimeter) << c.lux;
        EXPECT_DOUBLE_EQ(suggestedLuminanceForSpectrophotometer(c.lux), c.spectrophotometer) << c.lux;
    }
    // Shown with the illuminance on the colorimeter's page.
    AnyReadingDelegate delegate;
    // Kind 11 creates the LM3's page and kind 0 the Spectrel's. The last argument picks the
    // measurement: 0 for ambient light, 1 for the second display, 2 for paper in the booth.
    std::unique_ptr<DeviceDisplayMeasurementBase> page(DeviceDisplayMeasurementBase::create(&delegate, 11, 0));
    // The reading carries its Y of 1000 as the third component, and the checks below take the
    // second one, 0.31, as x. As LUX is present, the page replaces Y by the suggestion for 1000
    // lx, 137.5, and keeps the chromaticity.
    listenerOf(*page).didReceiveMeasurements(
        &lm3(), one({ -1, -1, false, { { "LUX", { 1000.0 } }, { V::kSpaceYxY, { 0.33, 0.31, 1000.0 } } } }));
    double Y = 0, x = 0, y = 0;
    ASSERT_TRUE(heldYxy(*page, Y, x, y));
    EXPECT_DOUBLE_EQ(Y, 137.5);
    EXPECT_NEAR(x, 0.31, 1e-9);
    EXPECT_TRUE(
        page->findChild<QLabel*>(QStringLiteral("lblLuminance"))->text().contains(QStringLiteral("1000.000 lx")));
    EXPECT_TRUE(page->findChild<QLabel*>(QStringLiteral("lblLuminance"))->text().contains(QStringLiteral("137.5 cd")));
}

// Runs the whole path from the simulated room to the held colour. Both instruments are on the bus
// together, so each page also has to work with the instrument of its own kind.
TEST_F(SingleMeasurementPagesTest, AmbientLightOfTheSceneOnBothInstruments)
{
    Instruments::SensorPlacement room;
    room.target = Instruments::SensorPlacement::Target::Ambient;
    SimulatedInstrument& colorimeter = onBus("lm3", "/sim/pages-ambient-lm3", room);
    // The colorimeter is put in its ambient mode beforehand, as its measurements depend on the
    // position of the diffuser; the booth test shows a page refusing to measure in the wrong one.
    colorimeter.setMode(ZevrinDevice::kZVDeviceModeSpotAmbientLight);
    // The room's light needs only the spectrophotometer's dark calibration, made on the page.
    onBus("Spectrel", "/sim/pages-ambient-spectrel", room);
    AnyReadingDelegate delegate;
    for (int kind : { 11, 0 }) {
        std::unique_ptr<DeviceDisplayMeasurementBase> page(DeviceDisplayMeasurementBase::create(&delegate, kind, 0));
        SCOPED_TRACE(page->metaObject()->className());
        // The Spectrel's page stops at its calibration screen first. The test waits for that
        // screen before it clicks, then lets ready() initialize the page again and wait for the
        // measurement screen.
        if (kind == 0) {
            page->initializePage();
            page->show();
            ASSERT_TRUE(pumpUntil([&page] { return currentPageName(*page, "deviceStackedWidget") == "calibrationPage"; }))
                << currentPageName(*page, "deviceStackedWidget").toStdString();
            child<QPushButton>(*page, "calibrateButton")->click();
        }
        ASSERT_TRUE(ready(*page));
        ASSERT_TRUE(measure(*page));
        double lux = 0;
        ASSERT_TRUE(page->measuredColor().lux(lux));
        // The tolerance of 5 lx is 1 % of the room's 500 lx.
        EXPECT_NEAR(lux, 500, 5);
        double Y = 0, x = 0, y = 0;
        ASSERT_TRUE(heldYxy(*page, Y, x, y));
        EXPECT_NEAR(x, 0.3127, 0.002);
        EXPECT_NEAR(y, 0.3290, 0.002);
        // The expected Y is worked out from the illuminance just measured and not from the nominal
        // 500 lx. The tolerance can therefore be as tight as 1e-6 although the reading itself may
        // be off by up to 5 lx.
        EXPECT_NEAR(
            Y, kind == 11 ? suggestedLuminanceForColorimeter(lux) : suggestedLuminanceForSpectrophotometer(lux), 1e-6);
        EXPECT_TRUE(page->isValid());
        saveSheet(*page, QString::fromLatin1(page->metaObject()->className()) + QStringLiteral("-result"));
        // The page lets go of its device before it is destroyed at the end of the pass and the
        // other kind's page is created.
        page->disconnectDevice();
    }
}

// A room without light, read by either instrument for a white luminance: the page says that no
// light was measured, not that the device is placed wrongly, and keeps nothing.
TEST_F(SingleMeasurementPagesTest, ADarkRoomIsSaidToBeDarkOnBothInstruments)
{
    // Only the room is dark; the booth keeps its 2000 lx. The sensor must therefore be placed in
    // the room for the reading to be without light.
    Instruments::Scene dark = lightScene();
    dark.ambient.illuminance = 0;
    Instruments::SensorPlacement room;
    room.target = Instruments::SensorPlacement::Target::Ambient;
    for (const char* name : { "lm3", "Spectrel" }) {
        // onBus() is not used here because it would load the lit scene. The steps are the same,
        // with the dark scene and the colorimeter's mode set before the instrument is plugged in.
        SimulatedInstrument& sim = instrument(name, std::string("/sim/pages-dark-") + name);
        sim.useScene(dark);
        sim.placeSensor(room);
        if (std::string(name) == "lm3")
            sim.setMode(ZevrinDevice::kZVDeviceModeSpotAmbientLight);
        sim.plug();
    }
    pump();
    WhiteLuminanceMeasureDelegate delegate;
    for (int kind : { 11, 0 }) {
        std::unique_ptr<DeviceDisplayMeasurementBase> page(DeviceDisplayMeasurementBase::create(&delegate, kind, 0));
        SCOPED_TRACE(page->metaObject()->className());
        if (kind == 0) {
            page->initializePage();
            page->show();
            ASSERT_TRUE(pumpUntil([&page] {
                return currentPageName(*page, "deviceStackedWidget") == "calibrationPage";
            }));
            child<QPushButton>(*page, "calibrateButton")->click();
        }
        ASSERT_TRUE(ready(*page));
        // The button is clicked directly because measure() waits for a result screen, and a dark
        // reading ends in the notice instead.
        child<QPushButton>(*page, "measureButton")->click();
        auto* notice = child<QWidget>(*page, "errMeasureWidget");
        // isVisibleTo() asks whether the notice would show whenever the page does, so the check
        // depends on the notice being revealed and not on the state of the page's window.
        ASSERT_TRUE(pumpUntil([&] { return notice->isVisibleTo(page.get()); }));
        EXPECT_EQ(child<QLabel>(*page, "errMeasureLabel")->text(),
            QStringLiteral(
                "No light was measured. Please switch on the light you want to measure and measure again."));
        EXPECT_FALSE(page->isValid());
        EXPECT_FALSE(child<QPushButton>(*page, "keepMeasurementButton")->isEnabled());
        page->disconnectDevice();
    }
}

// The counterpart of the reading with LUX: without an illuminance there is nothing to derive a
// suggestion from, so the page logs the lack, keeps the reading's own Y of 42 and shows no lx
// value.
TEST_F(SingleMeasurementPagesTest, ColorimeterReadingWithoutIlluminance)
{
    Instruments::SensorPlacement room;
    onBus("lm3", "/sim/pages-nolux", room);
    AnyReadingDelegate delegate;
    std::unique_ptr<DeviceDisplayMeasurementBase> page(DeviceDisplayMeasurementBase::create(&delegate, 11, 0));
    auto* luminance = page->findChild<QLabel*>(QStringLiteral("lblLuminance"));
    // The text is taken before the reading arrives, so that the last check can tell that the label
    // was really rewritten.
    const QString shown = luminance->text();
    // The watch is created before the reading is handed over, as the message is logged while the
    // page handles it.
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    listenerOf(*page).didReceiveMeasurements(
        &lm3(), one({ -1, -1, false, { { V::kSpaceYxY, { 0.33, 0.31, 42.0 } } } }));
    EXPECT_TRUE(log.contains(QStringLiteral("Measurement did not contain LUX colorspace representation. Current device "
                                            "mode %1")
                                 .arg(QString::fromStdString(lm3().mode()))));
    double Y = 0, x = 0, y = 0;
    ASSERT_TRUE(heldYxy(*page, Y, x, y));
    EXPECT_DOUBLE_EQ(Y, 42.0) << "the reading's own Y stays";
    EXPECT_FALSE(luminance->text().contains(QStringLiteral("lx")));
    EXPECT_NE(luminance->text(), shown) << "the base shows the reading's luminance";
}

TEST_F(SingleMeasurementPagesTest, IlluminantCurveAndItsRange)
{
    SpectrelIlluminant page(false, false, nullptr);
    // Each list collects the flag its signal carries. Comparing a list with a single value later
    // also proves that the signal came exactly once.
    QList<bool> kept, saved, cancelled;
    QObject::connect(&page, &DeviceDisplayMeasurementBase::sgMeasurementKept,
        [&kept](ZVCT::MeasuredColorValue, bool w) { kept << w; });
    QObject::connect(&page, &DeviceDisplayMeasurementBase::sgCancelled, [&cancelled](bool w) { cancelled << w; });
    QObject::connect(
        &page, &DeviceDisplayMeasurementBase::sgSavedMeasurements, [&saved](const QString&, bool w) { saved << w; });
    page.initializePage();
    EXPECT_EQ(page.plot()->plotKind(), 2);
    EXPECT_EQ(page.plot()->parentWidget()->parentWidget(), child(page, "_reflectionContainerWidget"));
    // Builds 36 samples at half the peak, then sets index 20 (580 nm) to the peak and index 3 (410
    // nm) to the second argument. With 0.5 and -0.01 the curve lies at 0.25 apart from 0.5 at 580
    // nm and -0.01 at 410 nm.
    auto spectrum = [](double peak, double negative) {
        std::vector<double> samples(36, peak / 2);
        samples[20] = peak;
        samples[3] = negative;
        return samples;
    };
    // A bright illuminant, then a dimmer one: the range stays.
    listenerOf(page).didReceiveMeasurements(&spectrel(), spectrumReading(spectrum(0.5, -0.01)));
    EXPECT_EQ(currentPageName(page, "measurementStackedWidget"), QStringLiteral("illuminantPage"));
    ASSERT_EQ(page.plot()->curves().size(), 1);
    EXPECT_EQ(page.plot()->curves().front()->title().text(), QStringLiteral("Custom Illuminant"));
    EXPECT_EQ(page.plot()->curves().front()->dataSize(), 36u);
    EXPECT_DOUBLE_EQ(page.plot()->curves().front()->sample(3).y(), 0.0) << "a negative sample is drawn as 0";
    EXPECT_DOUBLE_EQ(page.spectrumMaximum(), 0.5);
    // The dimmer reading replaces the curve instead of adding a second one. Its peak of 0.2 lies
    // below the 0.5 reached before, so the maximum stays and the two illuminants can be compared
    // by height.
    listenerOf(page).didReceiveMeasurements(&spectrel(), spectrumReading(spectrum(0.2, 0.1)));
    ASSERT_EQ(page.plot()->curves().size(), 1);
    EXPECT_DOUBLE_EQ(page.spectrumMaximum(), 0.5) << "the range never shrinks";
    // Initializing the page again removes the curve but not the range: the maximum outlives the
    // reading it came from.
    page.initializePage();
    EXPECT_TRUE(page.plot()->curves().isEmpty());
    EXPECT_DOUBLE_EQ(page.spectrumMaximum(), 0.5);

    // A bright reading passes the white luminance; kept it is a white measurement.
    listenerOf(page).didReceiveMeasurements(&spectrel(), spectrumReading(spectrum(0.5, 0.1)));
    ASSERT_TRUE(page.isValid());
    child<QPushButton>(page, "keepMeasurementButton")->click();
    EXPECT_EQ(kept, QList<bool> { true });
    // The page is initialized between the cases so that cancelling and saving do not start from
    // the measurement just kept. Both report false, unlike keeping.
    page.initializePage();
    child<QPushButton>(page, "cancelMeasurementButton")->click();
    EXPECT_EQ(cancelled, QList<bool> { false });
    page.initializePage();
    listenerOf(page).didReceiveMeasurements(&spectrel(), spectrumReading(spectrum(0.5, 0.1)));
    {
        // The typed name must be in place while onSave runs. Page and test share a thread, so
        // invokeMethod() calls the slot directly and returns when it is done, before the block
        // ends the typing.
        TypedText typed(QStringLiteral("illuminant-test"));
        QMetaObject::invokeMethod(&page, "onSave");
    }
    EXPECT_EQ(saved, QList<bool> { false });
    // Removes what the save wrote, so that the next run does not meet a file of the same name.
    QFile::remove(page.saveFolder() + QStringLiteral("illuminant-test.cxf"));
    // As the lighting page shows a reading.
    page.resize(422, 539);
    page.show();
    // No instrument is plugged in during this test, so the measurement screen is chosen by hand
    // before the reading is shown.
    child<QStackedWidget>(page, "deviceStackedWidget")->setCurrentWidget(child(page, "measurementPage"));
    listenerOf(page).didReceiveMeasurements(&spectrel(), spectrumReading(spectrum(0.5, 0.1)));
    ASSERT_EQ(page.plot()->curves().size(), 1);
    saveSheet(page, QStringLiteral("SpectrelIlluminant-illuminant"));
    page.hide();
}

// The same Spectrel is turned from revision D into E while it stays plugged in. New pages are
// built in each pass, and their texts must follow the revision the controller reports at that
// time.
TEST_F(SingleMeasurementPagesTest, GenerationsChooseTheTexts)
{
    SimulatedInstrument& sim = onBus("Spectrel", "/sim/pages-generation", Instruments::SensorPlacement());
    for (const char* revision : { "D", "E" }) {
        sim.setAttribute(V::kAttrHardwareRevision, SimValue::ofText(revision));
        // The new revision has to reach the controller before the pages are created and choose
        // their texts by it.
        pump();
        SpectrelAmbient page(false, false, nullptr);
        page.afterModeChange();
        const bool second = std::string(revision) == "E";
        EXPECT_EQ(spectrel().hasRevisionEOrLater(), second);
        EXPECT_EQ(
            child<QLabel>(page, "ambientMeasureInstructionsLabel")->text().endsWith(QStringLiteral("ready ")), second)
            << revision << ": the second generation's text ends with a blank";
        EXPECT_EQ(
            child<QLabel>(page, "ambientInstructionsLabel")->text().contains(QStringLiteral("Spectrel 2")), second);
        // The booth text is checked the other way round: the beamer holder is mentioned for the
        // first generation only, while the other two pages name the Spectrel 2 for the second.
        SpectrelPaperInBooth booth(false, false, nullptr);
        booth.afterModeChange();
        EXPECT_EQ(
            child<QLabel>(booth, "boothInstructionsLabel")->text().contains(QStringLiteral("beamer holder")), !second);
        SpectrelSecondDisplay display(false, false, nullptr);
        display.afterModeChange();
        EXPECT_EQ(
            child<QLabel>(display, "secondDisplayInstructionsLabel")->text().contains(QStringLiteral("Spectrel 2")),
            second);
    }
}

// The colorimeter starts with its diffuser over the lens, which blocks this measurement. Turning
// it away must change the instruction and enable Measure without the page being initialized again.
TEST_F(SingleMeasurementPagesTest, PaperInTheBooth)
{
    Instruments::SensorPlacement booth;
    booth.target = Instruments::SensorPlacement::Target::Booth;
    booth.paperReflectance = 0.9;
    SimulatedInstrument& sim = onBus("lm3", "/sim/pages-booth", booth);
    sim.setMode(ZevrinDevice::kZVDeviceModeSpotAmbientLight);
    pump();
    AnyReadingDelegate delegate;
    std::unique_ptr<DeviceDisplayMeasurementBase> page(DeviceDisplayMeasurementBase::create(&delegate, 11, 2));
    ASSERT_TRUE(ready(*page));
    auto* label = child<QLabel>(*page, "boothMeasureInstructionsLabel");
    auto* button = child<QPushButton>(*page, "measureButton");
    EXPECT_EQ(
        label->text(), QStringLiteral("Ambient diffuser is covering the lens. Please rotate to the rear position."));
    EXPECT_FALSE(button->isEnabled());
    saveSheet(*page, QStringLiteral("LM3PaperInBooth-booth-diffuser"));
    sim.setMode(ZevrinDevice::kZVDeviceModeSpotEmission);
    // The change of mode reaches the page through events, so the button is awaited; the text is
    // then compared when the page has already reacted.
    ASSERT_TRUE(pumpUntil([button] { return button->isEnabled(); }));
    EXPECT_EQ(label->text(),
        QStringLiteral(
            "Place your paper in the light booth. Point your device at the paper and click the Measure button."));
    saveSheet(*page, QStringLiteral("LM3PaperInBooth-booth"));
    ASSERT_TRUE(measure(*page));
    double Y = 0, x = 0, y = 0;
    ASSERT_TRUE(heldYxy(*page, Y, x, y));
    // Matt paper under illuminance E with reflectance r has the luminance E * r / pi, here 2000 *
    // 0.9 / 3.14159 = 573 cd/m2, checked to within 1 %. The next line pins the same number without
    // the formula.
    EXPECT_NEAR(Y, 2000 * 0.9 / M_PI, 2000 * 0.9 / M_PI * 0.01);
    EXPECT_NEAR(Y, 573, 573 * 0.01);
    EXPECT_NEAR(x, 0.3457, 0.002);
    EXPECT_NEAR(y, 0.3585, 0.002);
    page->disconnectDevice();
}

// The result is there first, and only then does the instrument appear and change its step. The
// page may return to its measurement screen, but the inner stack must still show the result and
// not the instructions for a new measurement.
TEST_F(SingleMeasurementPagesTest, BoothResultStaysWhenTheInstrumentIsReadyAgain)
{
    AnyReadingDelegate delegate;
    std::unique_ptr<DeviceDisplayMeasurementBase> page(DeviceDisplayMeasurementBase::create(&delegate, 0, 2));
    // The reading holds no colours at all; with this delegate it still counts as valid, which is
    // all the test needs to have a result on screen.
    listenerOf(*page).didReceiveMeasurements(&spectrel(), one({ -1, -1, true, {} }));
    ASSERT_TRUE(page->isValid());
    const int step = spectrel().currentStep();
    const std::string mode = spectrel().mode();
    onBus("Spectrel", "/sim/pages-booth-ready", Instruments::SensorPlacement());
    spectrel().changeMode(ZevrinDevice::kZVDeviceModeSpotEmission);
    pump();
    listenerOf(*page).stepDidChange(&spectrel(), 3);
    EXPECT_EQ(currentPageName(*page, "deviceStackedWidget"), QStringLiteral("measurementPage"));
    EXPECT_EQ(currentPageName(*page, "measurementStackedWidget"), QStringLiteral("shoeSolePage"));
    (void)step;
    (void)mode;
}

// A picture is scaled into its container however small the page leaves it (a 1280 x 1024 window
// leaves the Spectrel's calibration picture less than 350 px), and again whenever its label is
// resized by the page's layout.
TEST_F(SingleMeasurementPagesTest, PicturesScaleIntoTheirContainers)
{
    LM3PaperInBooth page(false, false, nullptr);
    auto* container = child<ReflectionContainerWidget>(page, "paperInBoothMeasureReflWidget");
    // The container gets its size before afterModeChange(), since the picture is scaled to the
    // room it finds at that moment.
    container->mainWidget()->resize(300, 150);
    page.afterModeChange();
    // The cast gives null if the container holds something other than a label, and the assertion
    // stops the test before the pointer is used.
    auto* label = qobject_cast<QLabel*>(container->widget());
    ASSERT_NE(label, nullptr);
    const QSize source = QPixmap(QStringLiteral(":/deviceimages/LM3/LM3-WhitePaper_sm.png")).size();
    ASSERT_FALSE(source.isEmpty());
    // The expected size comes from the picture's own proportions. A square picture, for example,
    // would be 150 x 150 in a space of 300 x 150 and 400 x 400 in one of 700 x 400, so it must
    // also be able to grow again.
    EXPECT_EQ(label->pixmap(Qt::ReturnByValue).size(), source.scaled(300, 150, Qt::KeepAspectRatio));
    container->mainWidget()->resize(700, 400);
    page.afterModeChange();
    EXPECT_EQ(label->pixmap(Qt::ReturnByValue).size(), source.scaled(700, 400, Qt::KeepAspectRatio));
    // Laid out anew by the page: the resize Qt delivers to the label.
    label->resize(240, 300);
    // Qt holds back the resize event of a widget that has not been shown, so it is sent by hand.
    // The label must scale its picture from this event alone, without another afterModeChange().
    QResizeEvent resized(label->size(), QSize(700, 400));
    QCoreApplication::sendEvent(label, &resized);
    EXPECT_EQ(label->pixmap(Qt::ReturnByValue).size(), source.scaled(240, 300, Qt::KeepAspectRatio));
    // With the Ignored policy the layout disregards the label's size hint, which follows the
    // picture. Otherwise a large picture would claim its width from the page and stop it from
    // shrinking.
    EXPECT_EQ(label->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored) << "the picture never widens its page";
}

// A light panel squeezed by a narrow page keeps its buttons' words whole: its row gives them no
// less than their text needs ("Keep Measurement" read "ep Measureme" at 80 px).
TEST_F(SingleMeasurementPagesTest, ANarrowPanelKeepsItsButtonsWordsWhole)
{
    SpectrelIlluminant page(false, false, nullptr);
    for (const char* name : { "keepMeasurementButton", "saveButton" }) {
        auto* button = child<QPushButton>(page, name);
        // The size hint depends on the style and font in use, so this check follows the platform.
        // The fixed 80 px below it rules out the width at which the text was cut.
        EXPECT_GE(button->minimumWidth(), button->sizeHint().width()) << name;
        EXPECT_GT(button->minimumWidth(), 80) << name;
    }
}

// Four passes: both instruments, each without a delegate, which gives a white patch, and with one,
// whose colour is used. Measure is enabled only while the patch window is open.
TEST_F(SingleMeasurementPagesTest, WhitePatchWindow)
{
    AnyReadingDelegate black;
    black.patchColor = QStringLiteral("rgb(0, 0, 0)");
    for (int kind : { 11, 0 }) {
        for (DisplayPatchMeasureDelegate* delegate :
            { static_cast<DisplayPatchMeasureDelegate*>(nullptr), static_cast<DisplayPatchMeasureDelegate*>(&black) }) {
            std::unique_ptr<DeviceDisplayMeasurementBase> page(DeviceDisplayMeasurementBase::create(delegate, kind, 1));
            SCOPED_TRACE(page->metaObject()->className());
            page->initializePage();
            page->show();
            auto* measure = child<QPushButton>(*page, "measureButton");
            child<QPushButton>(*page, "whitePatchButton")->click();
            // The window is a child of the page and is created by the first click, so searching
            // the page's children finds it and also shows later that a second click reuses it.
            QList<QDialog*> windows = page->findChildren<QDialog*>();
            ASSERT_EQ(windows.size(), 1);
            QDialog* window = windows.front();
            EXPECT_TRUE(window->isVisible());
            EXPECT_EQ(window->size(), QSize(500, 500));
            EXPECT_NE(window->findChild<QVBoxLayout*>(QStringLiteral("verticalLayout")), nullptr);
            auto* patch = window->findChild<QLabel*>(QStringLiteral("label"));
            ASSERT_NE(patch, nullptr);
            EXPECT_EQ(patch->styleSheet(),
                delegate ? QStringLiteral("background-color: rgb(0, 0, 0);")
                         : QStringLiteral("background-color: rgb(255, 255, 255);"));
            EXPECT_TRUE(measure->isEnabled());
            if (!delegate)
                saveSheet(*page, QString::fromLatin1(page->metaObject()->className()) + "-second-display");
            window->reject();
            EXPECT_FALSE(measure->isEnabled()) << "closing the window";
            // Changes the delegate's colour between two openings of the same window. The patch
            // must keep its first colour, so a delegate has to know its colour before the window
            // is first opened.
            black.patchColor = QStringLiteral("rgb(9, 9, 9)");
            child<QPushButton>(*page, "whitePatchButton")->click();
            EXPECT_EQ(page->findChildren<QDialog*>().size(), 1) << "built once";
            EXPECT_EQ(patch->styleSheet(),
                delegate ? QStringLiteral("background-color: rgb(0, 0, 0);")
                         : QStringLiteral("background-color: rgb(255, 255, 255);"))
                << "the colour is fixed at the first build";
            // The delegate is shared by the passes, so its colour is put back to black for the
            // next page built with it.
            black.patchColor = QStringLiteral("rgb(0, 0, 0)");
            EXPECT_TRUE(measure->isEnabled());
            page->hide();
            EXPECT_FALSE(window->isVisible()) << "hiding the page hides the window";
            page->disconnectDevice();
        }
    }
}

// The colorimeter takes the correction of the display under the window before it measures.
TEST_F(SingleMeasurementPagesTest, ColorimeterSelectsTheCalibrationOfTheWindowsDisplay)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    Host::HostDisplay display;
    // The chain to the calibration starts here: the output carries the name of the Qt screen the
    // window will lie on, the display entry has id 0, and the technology type set for id 0 is the
    // key to look for on the instrument.
    display.outputName = screen->name();
    display.primary = true;
    Host::setHostDisplaysForTests(std::vector<Host::HostDisplay> { display });
    DisplayEntry entry;
    entry.name = QStringLiteral("Test display");
    entry.displayId = 0;
    DisplaySelector::getInstance()->setDisplays({ entry });
    DisplaySelector::getInstance()->setTechnologyType(0, QStringLiteral("Generic OLED"));
    Instruments::SensorPlacement onDisplay;
    SimulatedInstrument& sim = onBus("lm3", "/sim/pages-second-display", onDisplay);
    // A cast to a reference throws if the instrument is not a simulated LM3, so the test cannot go
    // on with the wrong type.
    auto& lm3sim = dynamic_cast<Instruments::SimulatedLm3&>(sim);
    // The wanted calibration is listed second. A page that simply took the first one would select
    // the key 0 of the LCD and fail.
    lm3sim.setCalibrations({ { { "Type", "Factory" }, { "InternalKey", "0" }, { "DisplayName", "Generic LCD" } },
        { { "Type", "Factory" }, { "InternalKey", "Generic OLED" }, { "DisplayName", "Generic OLED" } } });
    AnyReadingDelegate delegate;
    std::unique_ptr<DeviceDisplayMeasurementBase> page(DeviceDisplayMeasurementBase::create(&delegate, 11, 1));
    ASSERT_TRUE(ready(*page));
    child<QPushButton>(*page, "whitePatchButton")->click();
    QDialog* window = page->findChildren<QDialog*>().front();
    // The window is 500 x 500, so moving its corner 250 px up and left of the screen's centre puts
    // its middle there and leaves no doubt about the display under it.
    window->move(screen->geometry().center() - QPoint(250, 250));
    ASSERT_EQ(displayNameUnderWindow(window), QStringLiteral("Generic OLED"));
    // Forgets the commands sent while the page was being connected, so that what follows comes
    // from the press of Measure.
    sim.clearReceivedCommands();
    child<QPushButton>(*page, "measureButton")->click();
    ASSERT_TRUE(pumpUntil([&page] { return page->isValid(); })) << "one press: the reading follows the selection";
    const std::vector<std::string> sent = describe(sim.receivedCommands());
    const auto selected = std::find(sent.begin(), sent.end(), "SetAttribute Calibration_InternalKey=Generic OLED");
    ASSERT_NE(selected, sent.end());
    // The search starts at the selection and not at the beginning, which proves the order: a
    // Measure sent before the calibration was selected would not count.
    EXPECT_NE(std::find(selected, sent.end(), "Measure"), sent.end());
    EXPECT_EQ(lm3().internalCalibrationKey(), "Generic OLED");

    // A key differing in letter case only: measured at once.
    DisplaySelector::getInstance()->setTechnologyType(0, QStringLiteral("generic oled"));
    // The instrument still has Generic OLED selected from the first part, and generic oled must
    // count as the same key. The list is cleared so that the earlier selection is not found again.
    sim.clearReceivedCommands();
    page->initializePage();
    pump();
    child<QPushButton>(*page, "whitePatchButton")->click();
    child<QPushButton>(*page, "measureButton")->click();
    ASSERT_TRUE(pumpUntil([&page] { return page->isValid(); }));
    // rfind() with position 0 can only match at the start of the text, so this asks that no
    // command begins with the calibration attribute. A repeated selection would give 0 and fail.
    for (const std::string& c : describe(sim.receivedCommands()))
        EXPECT_EQ(c.rfind("SetAttribute Calibration_InternalKey", 0), std::string::npos) << c;

    // The diffuser in the wrong position while the window is up: told, and Measure stays enabled.
    sim.setMode(ZevrinDevice::kZVDeviceModeSpotAmbientLight);
    ASSERT_TRUE(pumpUntil([&page] {
        return child<QLabel>(*page, "secondDisplayMeasureInstructionsLabel")->text().startsWith("Ambient diffuser");
    }));
    // This differs from the booth page, which disables Measure while the diffuser covers the lens.
    EXPECT_TRUE(child<QPushButton>(*page, "measureButton")->isEnabled());
    page->hide();
    page->disconnectDevice();
}

// Every screen of both instruments' pages, as pictures to look at.
TEST_F(SingleMeasurementPagesTest, SheetsOfTheScreens)
{
    // Covers both instruments with each of the three measurements. The illuminant page is added
    // separately at the end, which makes 7 pages with 4 outer and 5 inner screens each, 63
    // pictures in all.
    const struct {
        int kind, mode;
    } pages[] = { { 11, 0 }, { 11, 1 }, { 11, 2 }, { 0, 0 }, { 0, 1 }, { 0, 2 } };
    const char* stackPages[] = { "connectionPage", "calibrationPage", "measurementPage", "errorPage" };
    const char* subPages[] = { "ambientMeasurePage", "secondDisplayMeasurePage", "paperInBoothMeasurePage",
        "shoeSolePage", "illuminantPage" };
    auto sheets = [&](DeviceDisplayMeasurementBase& page) {
        const QString name = QString::fromLatin1(page.metaObject()->className());
        // The same size as in the illuminant test, so that the sheets show the pages as narrow as
        // the lighting page makes them.
        page.resize(422, 539);
        page.show();
        auto* stack = child<QStackedWidget>(page, "deviceStackedWidget");
        for (const char* p : stackPages) {
            stack->setCurrentWidget(child(page, p));
            EXPECT_TRUE(saveSheet(page, name + QLatin1Char('-') + QLatin1String(p)));
        }
        // The inner stack lies on the measurement screen, so that screen must be current again
        // after the loop above ended on the error screen; otherwise the inner screens would not be
        // seen.
        stack->setCurrentWidget(child(page, "measurementPage"));
        auto* sub = child<QStackedWidget>(page, "measurementStackedWidget");
        for (const char* p : subPages) {
            sub->setCurrentWidget(child(page, p));
            // Called after the screen is switched, so that texts and pictures are set for the
            // screen being saved.
            page.afterModeChange();
            EXPECT_TRUE(saveSheet(page, name + QLatin1Char('-') + QLatin1String(p)));
        }
        page.hide();
    };
    for (const auto& p : pages) {
        std::unique_ptr<DeviceDisplayMeasurementBase> page(
            DeviceDisplayMeasurementBase::create(nullptr, p.kind, p.mode));
        sheets(*page);
    }
    SpectrelIlluminant illuminant(false, false, nullptr);
    sheets(illuminant);
}

// Resource names are resolved at run time, so a wrong or missing one breaks no build: it only
// gives a null pixmap and an empty place on the page. The names must match exactly, including the
// blank in the last one.
TEST_F(SingleMeasurementPagesTest, EveryPictureOfThePagesLoads)
{
    for (const char* name : { ":/deviceimages/LM3/LM3-AmbientMeasurement_sm.png",
             ":/deviceimages/LM3/LM3-DisplayMeasure01_sm.png", ":/deviceimages/LM3/LM3-ProjectorMeasure01_sm.png",
             ":/deviceimages/LM3/LM3-AmbientMode_sm.png", ":/deviceimages/LM3/LM3-WhitePaper_sm.png",
             ":/deviceimages/LM3/LM3-DisplayCal_White_sm.png", ":/deviceimages/SpectrelGen2/Spl_Calibrating_sm.png",
             ":/deviceimages/SpectrelGen2/Spl_AmbientLight_sm.png", ":/deviceimages/SpectrelGen2/Spl_WhitePaper_sm.png",
             ":/deviceimages/SpectrelGen2/Spl_MonitorCal_white_sm.png", ":/deviceimages/DevicePageAmbient_sm.png",
             ":/deviceimages/SplLuminationRemove_sm.png", ":/deviceimages/ProjectorDevicePage_sm.png",
             ":/deviceimages/SplWhitePaper_sm.png", ":/deviceimages/DevicePage_sm.png",
             ":/deviceimages/SpectrelMonitorCal_white_sm.png",
             ":/q5g2style/Devices/Device-Status-not-connected-64x52.png", ":/q5g2style/OBC_No.png", ":/warning.png",
             ":/q5g2style/LandingPage/Update-27x27 Kopie.png" })
        EXPECT_FALSE(QPixmap(QString::fromLatin1(name)).isNull()) << name;
}

} // namespace
