// The single display measurement's common form and flow, and the two instrument bases, against the
// real controllers of the simulated colorimeter and spectrophotometer.
#include "InstrumentControllerTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include <memory>

#include "AmbientMeasurement.h"
#include "ChromaticityWidget.h"
#include "Customization.h"
#include "CxfWrapper.h"
#include "DeviceStatusControlBase.h"
#include "LogFileWatch.h"
#include "PaperInBoothMeasurement.h"
#include "RunPageTestSupport.h"
#include "SecondDisplayMeasurement.h"
#include "SingleMeasurementTestSupport.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"
#include "XYZColorValue.h"

namespace {

using namespace ControllerTesting;
using namespace RunPageTesting;
using namespace SingleMeasurementTesting;

// The tests drive the page in two ways: through a simulated instrument on the bus, where replies
// need pumping, or by calling the page's listener callbacks directly, where the test picks the
// controller, step, result or reading itself. The workflow type and the pending clearing of the
// calibration live outside the page, so they are set before and put back after.
class SingleMeasurementBaseTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        WorkflowModel::setCurrentWorkflowType(1, -1);
        // A clearing left pending would make a spectrophotometer page restart its sequence at step
        // 3 instead of going on to measure.
        WorkflowSettings::instance()->setNeedToClearCalibration(false);
    }
    void TearDown() override
    {
        WorkflowModel::setCurrentWorkflowType(0, -1);
        // Repeated here because a failed ASSERT leaves the test body early, possibly with the flag
        // still set, while TearDown still runs.
        WorkflowSettings::instance()->setNeedToClearCalibration(false);
        ControllerTest::TearDown();
    }
    // The colorimeter on the bus, its diffuser in the given position.
    SimulatedInstrument& lm3In(const std::string& mode, const std::string& path = "/sim/single-lm3")
    {
        SimulatedInstrument& sim = instrument("lm3", path);
        // The position is set before plugging in, so the controller meets the instrument with its
        // diffuser already there and no change of mode is reported first.
        sim.setMode(mode);
        sim.plug();
        pump();
        return sim;
    }
    SimulatedInstrument& spectrelOnBus(const std::string& path = "/sim/single-spectrel")
    {
        SimulatedInstrument& sim = instrument("Spectrel", path);
        sim.placeSensor(Instruments::SensorPlacement());
        sim.plug();
        pump();
        return sim;
    }
    // Counts the commands whose described name matches exactly. The tests clear the received
    // commands first, so that the number belongs to the step under test.
    static int countOf(const SimulatedInstrument& sim, const std::string& name)
    {
        int n = 0;
        for (const std::string& c : describe(sim.receivedCommands()))
            n += c == name ? 1 : 0;
        return n;
    }
    // Gives the off times as the text that was sent, in the order of the settings, so back() is
    // the latest blink pattern. A setting without that key adds nothing, and an instrument that is
    // not the colorimeter gives an empty list.
    static std::vector<std::string> ledOffTimes(const SimulatedInstrument& sim)
    {
        std::vector<std::string> out;
        const auto* lm3 = dynamic_cast<const Instruments::SimulatedLm3*>(&sim);
        if (!lm3)
            return out;
        for (const auto& setting : lm3->ledSettings())
            for (const auto& [key, value] : setting)
                if (key == "LEDOffTime")
                    out.push_back(value);
        return out;
    }
};

// Turns the widget into its listener interface, so a test can call the callbacks as a controller
// would, with no instrument involved and at a moment it chooses.
ZevrinDevice::IDeviceControllerListener& listenerOf(DeviceDisplayMeasurementBase& widget)
{
    return widget;
}

// The kind picks the family and the mode picks the screen: 11 gives the LM3 classes, while 0, 1
// and 7 give the Spectrel ones, so 7 with mode 0 must be a SpectrelAmbient. The meta object is
// asked because the factory returns the base type.
TEST_F(SingleMeasurementBaseTest, CreationByInstrumentKindAndMode)
{
    // The page hands back the very address it was given, so the delegate stays the test's own and
    // is declared before the pages that refer to it.
    AnyReadingDelegate delegate;
    delegate.white = true;
    const struct {
        int kind;
        int mode;
        const char* className;
    } cases[] = {
        { 11, 0, "LM3Ambient" },
        { 11, 1, "LM3SecondDisplay" },
        { 11, 2, "LM3PaperInBooth" },
        { 0, 0, "SpectrelAmbient" },
        { 0, 1, "SpectrelSecondDisplay" },
        { 0, 2, "SpectrelPaperInBooth" },
        { 1, 2, "SpectrelPaperInBooth" },
        { 7, 0, "SpectrelAmbient" },
    };
    for (const auto& c : cases) {
        std::unique_ptr<DeviceDisplayMeasurementBase> made(
            DeviceDisplayMeasurementBase::create(&delegate, c.kind, c.mode));
        ASSERT_NE(made, nullptr) << c.className;
        EXPECT_STREQ(made->metaObject()->className(), c.className);
        EXPECT_TRUE(made->isWhite()) << c.className;
        EXPECT_FALSE(made->isEasyWorkflow()) << c.className;
        EXPECT_EQ(made->delegate(), &delegate);
    }
    // The watch is set up before the call, so that the line it looks for is one written from here
    // on.
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    // Mode 3 is one past the last known mode. The factory answers with null and a log line, so a
    // caller has to check the result before using it.
    EXPECT_EQ(DeviceDisplayMeasurementBase::create(&delegate, 11, 3), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("Unknown eMeasureMode 3.")));

    WorkflowModel::setCurrentWorkflowType(3, -1);
    // White is turned off together with the change to type 3, so both answers are the opposite of
    // those in the table above and neither can be a constant.
    delegate.white = false;
    std::unique_ptr<DeviceDisplayMeasurementBase> easy(DeviceDisplayMeasurementBase::create(&delegate, 0, 0));
    EXPECT_TRUE(easy->isEasyWorkflow());
    EXPECT_FALSE(easy->isWhite());
}

// One form holds the screens of the three modes, so the second display and booth widgets must be
// found even though this page was made for ambient light. The other tests look widgets up by these
// object names, and renaming one breaks them too.
TEST_F(SingleMeasurementBaseTest, TheFormHoldsEveryScreen)
{
    std::unique_ptr<DeviceDisplayMeasurementBase> widget(DeviceDisplayMeasurementBase::create(nullptr, 0, 0));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->size(), QSize(422, 539));
    const struct {
        const char* name;
        const char* text; // empty: only the widget is looked for
    } widgets[] = {
        { "deviceStackedWidget", "" },
        { "connectionPage", "" },
        { "label_2", "Please connect a measurement device to your computer." },
        { "cancelDeviceConnectionButton", "Cancel" },
        { "calibrationPage", "" },
        { "calibrationStackedWidget", "" },
        { "ambientPage", "" },
        { "ambientCalPixmapWidget", "" },
        { "reflectionContainerAmbientCalWidget", "" },
        { "secondDisplayPage", "" },
        { "secondDisplayCalReflWidget", "" },
        { "secondDisplayInstructionsLabel",
            "Please position your device on the white calibration plate and push the measurement button on the device "
            "or the calibrate button below." },
        { "paperInBoothPage", "" },
        { "paperInBoothCalReflWidget", "" },
        { "calibrateButton", "Calibrate" },
        { "cancelCalibrationButton", "Cancel" },
        { "measurementPage", "" },
        { "measurementStackedWidget", "" },
        { "ambientMeasurePage", "" },
        { "ambMeasureReflWidget", "" },
        { "noAmbientWidget", "" },
        { "noAmbientLabel", "This device does not support ambient measurements." },
        { "secondDisplayMeasurePage", "" },
        { "secondDisplayMeasureReflWidget", "" },
        { "secondDisplayMeasureInstructionsLabel",
            "Click the White Patch button and drag the white patch window to the target display. Mount the device in "
            "the center of the white patch window and click the Measure button." },
        { "whitePatchButton", "White Patch..." },
        { "paperInBoothMeasurePage", "" },
        { "paperInBoothMeasureReflWidget", "" },
        { "boothMeasureInstructionsLabel",
            "Place your paper in the light booth. Point your device at the paper and click the Measure button." },
        { "shoeSolePage", "" },
        { "chromaticityWidget", "" },
        { "illuminantPage", "" },
        { "_reflectionContainerWidget", "" },
        { "measureButton", "Measure" },
        { "errMeasureWidget", "" },
        { "errMeasureLabel",
            "Invalid measurement. Please ensure that the device is positioned correctly and measure again." },
        { "line", "" },
        { "keepMeasurementButton", "Keep Measurement" },
        { "saveButton", "Save As..." },
        { "cancelMeasurementButton", "Cancel" },
        { "errorPage", "" },
        { "lbDeviceError", "Device does not support single ambient measurements" },
        { "cancelSingleAmbientButton", "Cancel" },
    };
    for (const auto& w : widgets) {
        QWidget* found = child(*widget, w.name);
        ASSERT_NE(found, nullptr) << w.name;
        // Tests the first character, which is the terminating zero for an empty text.
        if (!*w.text)
            continue;
        // The text is compared for labels and push buttons; for another kind of widget the row
        // checks just that it exists.
        if (auto* label = qobject_cast<QLabel*>(found)) {
            EXPECT_EQ(label->text(), QString::fromUtf8(w.text)) << w.name;
        } else if (auto* button = qobject_cast<QPushButton*>(found)) {
            EXPECT_EQ(button->text(), QString::fromUtf8(w.text)) << w.name;
        }
    }
    // A resource that is not built in gives a null pixmap and no error, so this is where a missing
    // picture shows up.
    EXPECT_FALSE(child<QLabel>(*widget, "label_12")->pixmap(Qt::ReturnByValue).isNull()) << ":/warning.png loads";
    EXPECT_FALSE(child<QLabel>(*widget, "label_3")->pixmap(Qt::ReturnByValue).isNull()) << ":/q5g2style/OBC_No.png";
    EXPECT_FALSE(child<QLabel>(*widget, "label")->pixmap(Qt::ReturnByValue).isNull());
    // The form is not shown in this test, so isVisible() would be false for its children in any
    // case. isHidden() tells whether the widget itself was hidden.
    EXPECT_TRUE(child(*widget, "errMeasureWidget")->isHidden());
    EXPECT_EQ(child(*widget, "label_2")->styleSheet(), QStringLiteral("gray_text"));
    EXPECT_EQ(child(*widget, "measureButton")->styleSheet(), QStringLiteral("mac_btn_single"));
}

// The delegate's texts must replace the form's own, such as "White Patch...", on the second
// display screen. The save button needs both a delegate that allows saving and a workflow other
// than the easy one.
TEST_F(SingleMeasurementBaseTest, DelegateTextsAndTheSaveButton)
{
    AnyReadingDelegate delegate;
    delegate.buttonText = QStringLiteral("Black Patch...");
    delegate.instructionText = QStringLiteral("Measure the black patch.");
    std::unique_ptr<DeviceDisplayMeasurementBase> widget(DeviceDisplayMeasurementBase::create(&delegate, 0, 1));
    EXPECT_EQ(child<QPushButton>(*widget, "whitePatchButton")->text(), delegate.buttonText);
    EXPECT_EQ(child<QLabel>(*widget, "secondDisplayMeasureInstructionsLabel")->text(), delegate.instructionText);

    // Hidden in the easy workflow whatever the delegate says; without saving offered in every workflow.
    const struct {
        int workflowType;
        bool allowSave;
        bool shown;
    } cases[] = { { 1, true, true }, { 3, true, false }, { 1, false, false }, { 3, false, false } };
    for (const auto& c : cases) {
        // Both conditions are set before the page is made and initialized. The row with type 3 and
        // saving allowed is the one that shows the workflow winning over the delegate.
        WorkflowModel::setCurrentWorkflowType(c.workflowType, -1);
        delegate.allowSave = c.allowSave;
        std::unique_ptr<DeviceDisplayMeasurementBase> page(DeviceDisplayMeasurementBase::create(&delegate, 11, 0));
        page->initializePage();
        EXPECT_EQ(!child(*page, "saveButton")->isHidden(), c.shown) << c.workflowType << " " << c.allowSave;
        // Undoes the connection made by initializePage() before the page is destroyed at the end
        // of the row.
        page->disconnectDevice();
    }
}

// Save and Keep follow the last reading: enabled after an accepted one, disabled after a rejected one.
TEST_F(SingleMeasurementBaseTest, ReadingsDecideSaveAndKeep)
{
    // The booth page measures with the diffuser off the lens, so the instrument is put in spot
    // emission. In the ambient position the Measure button would be disabled.
    lm3In(ZevrinDevice::kZVDeviceModeSpotEmission);
    WhiteLuminanceMeasureDelegate delegate;
    std::unique_ptr<DeviceDisplayMeasurementBase> page(DeviceDisplayMeasurementBase::create(&delegate, 11, 2));
    page->initializePage();
    pump();
    auto* save = child<QPushButton>(*page, "saveButton");
    auto* keep = child<QPushButton>(*page, "keepMeasurementButton");
    QWidget* error = child(*page, "errMeasureWidget");
    // Before the first reading there is nothing to save or keep, so both buttons start disabled.
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(keep->isEnabled());

    // The values are Y, L, spectrum and extra, and a negative one leaves its colour out. Y 120
    // thus gives a reading with XYZ 114.06, 120, 130.68 and no Lab, which the delegate accepts as
    // a white.
    listenerOf(*page).didReceiveMeasurements(&lm3(), one({ 120.0, -1, false, {} }));
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(keep->isEnabled());
    EXPECT_TRUE(error->isHidden());
    EXPECT_EQ(currentPageName(*page, "measurementStackedWidget"), QStringLiteral("shoeSolePage"));
    ZVCT::ColorValue* found = nullptr;
    // The reading carried XYZ alone, so the page must have derived the Yxy itself. The pointer is
    // checked beside the result because both are needed before the value can be used.
    EXPECT_TRUE(page->measuredColor().colorValue(kZVColorSpaceYxy, found) && found) << "the Yxy is kept";

    // Y 5 is no white luminance.
    listenerOf(*page).didReceiveMeasurements(&lm3(), one({ 5.0, -1, false, {} }));
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(keep->isEnabled());
    EXPECT_FALSE(error->isHidden());
    // A rejected reading also drops the accepted one before it, so the earlier 120 cannot be saved
    // or kept by mistake.
    EXPECT_EQ(page->measuredColor().colorValueCount(), 0);

    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    // With Y and L both negative and no spectrum, the unknown colour space is the reading's sole
    // content, so the failure to add it cannot be hidden by another colour.
    listenerOf(*page).didReceiveMeasurements(&lm3(), one({ -1, -1, false, { { "NoSuchSpace", { 1, 2, 3 } } } }));
    EXPECT_TRUE(log.contains(
        QStringLiteral("LM3DisplayMeasurementBase::deviceControllerDidReceiveMeasurement(): addColorValue() failed.")));
    page->disconnectDevice();
}

// Goes through saving in three parts: a new file that is read back, names that must write nothing,
// and an existing file that is replaced after a Yes alone. The parts share one path and one QFile,
// so each closes the file before the next uses it.
TEST_F(SingleMeasurementBaseTest, SavingUnderATypedName)
{
    AnyReadingDelegate delegate;
    delegate.white = true;
    std::unique_ptr<DeviceDisplayMeasurementBase> page(DeviceDisplayMeasurementBase::create(&delegate, 11, 0));
    page->initializePage();
    // This reading has an illuminance and a Yxy but no XYZ, so what the file gives back can be
    // compared for both.
    const std::vector<ZevrinDevice::Measurement> reading
        = one({ -1, -1, false, { { "LUX", { 400.0 } }, { V::kSpaceYxY, { 0.33, 0.31, 400.0 } } } });
    listenerOf(*page).didReceiveMeasurements(&lm3(), reading);
    ASSERT_TRUE(page->isValid());
    const QString folder = page->saveFolder();
    const QString path = folder + QStringLiteral("abc.cxf");
    // A file left from an earlier run would bring up the question about overwriting, which the
    // first part does not answer.
    QFile::remove(path);
    QStringList saved;
    // The flag is added to the path as a suffix, so one comparison checks the path, the white flag
    // and the number of signals together.
    QObject::connect(page.get(), &DeviceDisplayMeasurementBase::sgSavedMeasurements,
        [&saved](const QString& file, bool white) { saved << file + (white ? QStringLiteral(" white") : QString()); });
    {
        // The typed name is supplied while this object lives, so it must exist before onSave is
        // invoked. The call by name runs directly in the same thread, so the file and signal are
        // there when it returns.
        TypedText typed(QStringLiteral("abc"));
        QMetaObject::invokeMethod(page.get(), "onSave");
        EXPECT_EQ(typed.labels, QStringList { QStringLiteral("Save Measurement As:") });
        EXPECT_EQ(typed.titles, QStringList { Customization::getInstance()->applicationName() });
    }
    EXPECT_EQ(saved, QStringList { path + QStringLiteral(" white") });
    EXPECT_FALSE(page->isConnected()) << "saving ends the measurement";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ZVCT::MeasuredColorValue back;
    double luminance = 0;
    ASSERT_TRUE(CxfWrapper().deSerializeAmbientMeasurementFromCxf(QString::fromUtf8(file.readAll()), back, luminance));
    ZVCT::ColorValue* found = nullptr;
    ZVCT::YxyColorValue* yxy = nullptr;
    ASSERT_TRUE(back.colorValue(kZVColorSpaceYxy, found) && found && found->toYxy(yxy) && yxy);
    ZVCT::ColorValue* mine = nullptr;
    ZVCT::YxyColorValue* held = nullptr;
    // The file is compared with what the page holds and not with the numbers put in, so the check
    // is about writing and reading alone. The tolerance for Y is wider than for x and y, as Y is
    // 400 here and they are below 1.
    ASSERT_TRUE(page->measuredColor().colorValue(kZVColorSpaceYxy, mine) && mine->toYxy(held) && held);
    EXPECT_NEAR(yxy->x(), held->x(), 1e-5);
    EXPECT_NEAR(yxy->y(), held->y(), 1e-5);
    EXPECT_NEAR(yxy->Y(), held->Y(), 1e-3);
    double lux = 0;
    EXPECT_TRUE(back.lux(lux));
    EXPECT_NEAR(lux, 400.0, 1e-3);
    file.close();

    // Empty or cancelled names, and names that leave the folder, write nothing.
    page->initializePage();
    listenerOf(*page).didReceiveMeasurements(&lm3(), reading);
    saved.clear();
    // An empty name is dropped silently, while the other three bring up an error with the full
    // path. "../abc" and "sub/abc" point outside the folder itself; "a..b" has no separator and is
    // refused for its two dots.
    for (const char* name : { "", "../abc", "sub/abc", "a..b" }) {
        TypedText typed(QString::fromLatin1(name));
        AnsweringPrompts prompts(QMessageBox::Ok);
        QMetaObject::invokeMethod(page.get(), "onSave");
        if (*name)
            EXPECT_EQ(prompts.texts,
                QStringList { QStringLiteral("Error saving %1").arg(folder + QString::fromLatin1(name) + ".cxf") })
                << name;
        else
            EXPECT_TRUE(prompts.texts.isEmpty());
    }
    EXPECT_TRUE(saved.isEmpty());
    // A refused name does not end the measurement, so the user can try again with the same
    // reading.
    EXPECT_TRUE(page->isConnected());
    // This is where "../abc" would have landed, one level above the save folder.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("../abc.cxf")));

    // An existing file is replaced only when the user agrees.
    QFile::remove(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Known bytes that are no valid measurement file make it plain afterwards whether the file was
    // touched.
    file.write("old bytes");
    file.close();
    {
        TypedText typed(QStringLiteral("abc"));
        // After a No the old bytes must still be there and no signal may be sent, as a listener
        // would take it for a finished save.
        AnsweringPrompts prompts(QMessageBox::No);
        QMetaObject::invokeMethod(page.get(), "onSave");
        EXPECT_EQ(prompts.texts, QStringList { QStringLiteral("Would you like to overwrite the existing file?") });
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("old bytes"));
    file.close();
    EXPECT_TRUE(saved.isEmpty());
    {
        TypedText typed(QStringLiteral("abc"));
        AnsweringPrompts prompts(QMessageBox::Yes);
        QMetaObject::invokeMethod(page.get(), "onSave");
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_NE(file.readAll(), QByteArray("old bytes"));
    // The list was cleared before the refused names and stayed empty through the No, so the single
    // entry comes from this save.
    EXPECT_EQ(saved.size(), 1);
    QFile::remove(path);
}

// Who is told of a kept measurement depends on the delegate: with one, its own signal is sent;
// without one, the page's is. Keeping and cancelling both end the connection, so the page is
// initialized again before each step.
TEST_F(SingleMeasurementBaseTest, KeepingAndCancelling)
{
    SimulatedInstrument& sim = lm3In(ZevrinDevice::kZVDeviceModeSpotAmbientLight, "/sim/single-keep");
    AnyReadingDelegate delegate;
    delegate.white = true;
    std::unique_ptr<DeviceDisplayMeasurementBase> page(DeviceDisplayMeasurementBase::create(&delegate, 11, 0));
    int delegateKept = 0, kept = 0;
    QList<bool> cancelled;
    QObject::connect(&delegate, &DisplayPatchMeasureDelegate::sgKeepMeasurement,
        [&delegateKept](ZVCT::MeasuredColorValue&) { ++delegateKept; });
    QObject::connect(page.get(), &DeviceDisplayMeasurementBase::sgMeasurementKept,
        [&kept](ZVCT::MeasuredColorValue, bool) { ++kept; });
    QObject::connect(page.get(), &DeviceDisplayMeasurementBase::sgCancelled, [&cancelled](bool w) { cancelled << w; });
    page->initializePage();
    pump();
    listenerOf(*page).didReceiveMeasurements(&lm3(), one({ 100.0, -1, false, {} }));
    child<QPushButton>(*page, "keepMeasurementButton")->click();
    EXPECT_EQ(delegateKept, 1);
    EXPECT_EQ(kept, 0) << "with a delegate only the delegate keeps";
    EXPECT_FALSE(page->isConnected());

    // With the delegate gone the second Keep must reach the page's signal, and the delegate's
    // count must stay at 1.
    page->setDelegate(nullptr);
    page->initializePage();
    listenerOf(*page).didReceiveMeasurements(&lm3(), one({ 100.0, -1, false, {} }));
    child<QPushButton>(*page, "keepMeasurementButton")->click();
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(delegateKept, 1);

    page->initializePage();
    pump();
    dynamic_cast<Instruments::SimulatedLm3&>(sim).ledSettings();
    // The number of LED settings is taken before the click. Without it, a slow pulse sent earlier
    // could pass for the one that cancelling has to send.
    const size_t ledsBefore = ledOffTimes(sim).size();
    child<QPushButton>(*page, "cancelMeasurementButton")->click();
    pump();
    // The flag is still true although the delegate that said white has been taken away by now.
    EXPECT_EQ(cancelled, QList<bool> { true });
    EXPECT_FALSE(page->isConnected());
    const std::vector<std::string> leds = ledOffTimes(sim);
    ASSERT_GT(leds.size(), ledsBefore);
    EXPECT_EQ(leds.back(), "7.5") << "the slow pulse";
}

// The page gives the instrument up when focus leaves the program and takes it back when focus
// returns. The signals are emitted by hand with the old and new widget, so the test does not
// depend on the window system; a null widget stands for a place outside the program.
TEST_F(SingleMeasurementBaseTest, FocusTrackingDetachesAndAttachesOnce)
{
    spectrelOnBus("/sim/single-focus");
    std::unique_ptr<DeviceDisplayMeasurementBase> page(DeviceDisplayMeasurementBase::create(nullptr, 0, 0));
    int online = 0;
    QObject::connect(page.get(), &DeviceDisplayMeasurementBase::sgDeviceOnline, [&online](bool) { ++online; });
    page->initializePage();
    EXPECT_TRUE(page->isConnected());
    // Attaching may report the state of the instrument, so the count is taken after the first
    // attach and must not move with the second.
    const int reported = online;
    page->connectDevice();
    EXPECT_EQ(online, reported) << "a second attach changes nothing";
    // The page has to be shown, as a hidden one does not follow the focus; the end of the test
    // checks exactly that.
    page->show();
    pump();
    SpectrelListener steps;
    listen(spectrel(), steps);
    QWidget other;
    emit qApp->focusChanged(page.get(), nullptr);
    EXPECT_FALSE(page->isConnected());
    // A second loss of focus must be harmless for a page that is already detached.
    emit qApp->focusChanged(page.get(), nullptr);
    emit qApp->focusChanged(page.get(), &other); // inside the program: nothing
    EXPECT_FALSE(page->isConnected());
    // Forgets the steps so far, so that the count below covers the return of the focus alone.
    steps.clear();
    emit qApp->focusChanged(nullptr, &other);
    EXPECT_TRUE(page->isConnected());
    // A page attached twice, or one that restarted the sequence for each signal, would bring step
    // 1 more than once.
    EXPECT_EQ(std::count(steps.steps.begin(), steps.steps.end(), 1), 1) << "the sequence restarts once";
    page->hide();
    emit qApp->focusChanged(page.get(), nullptr);
    EXPECT_TRUE(page->isConnected()) << "a hidden page follows no focus";
    page->disconnectDevice();
}

// Follows the colorimeter page from no instrument, through one with its diffuser over the lens and
// one ready to measure, to an unplugged one. The LED's off time tells the states apart on the
// instrument: 0.1 while the user has to turn the diffuser, 7.5 when it can measure.
TEST_F(SingleMeasurementBaseTest, ColorimeterStepsAndTheDiffuser)
{
    std::unique_ptr<DeviceDisplayMeasurementBase> page(DeviceDisplayMeasurementBase::create(nullptr, 11, 2));
    QList<bool> online, calibrated;
    QStringList modes;
    QObject::connect(page.get(), &DeviceDisplayMeasurementBase::sgDeviceOnline, [&online](bool b) { online << b; });
    QObject::connect(page.get(), &DeviceDisplayMeasurementBase::sgDeviceCalibrationChanged,
        [&calibrated](bool b) { calibrated << b; });
    QObject::connect(
        page.get(), &DeviceDisplayMeasurementBase::sgDeviceModeChanged, [&modes](const QString& m) { modes << m; });
    page->setProjectorMode(true);
    page->initializePage();
    pump();
    EXPECT_EQ(currentPageName(*page, "deviceStackedWidget"), QStringLiteral("connectionPage"));
    // With nothing plugged in, initializing reports offline and uncalibrated once each, so a
    // listener knows the state without waiting for an instrument.
    EXPECT_EQ(online, QList<bool> { false });
    EXPECT_EQ(calibrated, QList<bool> { false });

    SimulatedInstrument& sim = lm3In(ZevrinDevice::kZVDeviceModeSpotAmbientLight, "/sim/single-diffuser");
    // The instrument is found over several passes of the run loop, so the test waits for the page
    // and not for a fixed number of passes.
    ASSERT_TRUE(pumpUntil([&] { return currentPageName(*page, "deviceStackedWidget") == "measurementPage"; }));
    EXPECT_TRUE(online.contains(true));
    // The same label shows the instructions and, while the diffuser is in the way, the warning.
    auto* label = child<QLabel>(*page, "boothMeasureInstructionsLabel");
    auto* measure = child<QPushButton>(*page, "measureButton");
    EXPECT_EQ(label->text(),
        QStringLiteral("Ambient diffuser is covering the lens. Please rotate to projector measurement position."));
    EXPECT_FALSE(measure->isEnabled());
    // The LED command goes through the run loop too, so it is counted after another pump.
    pump();
    ASSERT_FALSE(ledOffTimes(sim).empty());
    EXPECT_EQ(ledOffTimes(sim).back(), "0.1") << "fast blinking";
    EXPECT_TRUE(modes.contains(QString::fromStdString(ZevrinDevice::kZVDeviceModeSpotAmbientLight)));

    page->setProjectorMode(false);
    // The instrument's mode has not changed, so no report would come by itself. The callback is
    // called by hand to have the text chosen again for a page that is not in projector mode.
    listenerOf(*page).modeDidChange(&lm3(), ZevrinDevice::kZVDeviceModeSpotAmbientLight);
    EXPECT_EQ(
        label->text(), QStringLiteral("Ambient diffuser is covering the lens. Please rotate to the rear position."));

    // Cleared so that the check for the new mode cannot be met by an earlier report.
    modes.clear();
    sim.setMode(ZevrinDevice::kZVDeviceModeSpotEmission);
    ASSERT_TRUE(pumpUntil([&] { return measure->isEnabled(); }));
    pump();
    EXPECT_EQ(ledOffTimes(sim).back(), "7.5") << "slow pulse";
    EXPECT_EQ(label->text(),
        QStringLiteral(
            "Place your paper in the light booth. Point your device at the paper and click the Measure button."));
    EXPECT_TRUE(modes.contains(QString::fromStdString(ZevrinDevice::kZVDeviceModeSpotEmission)));

    // Unplugged: the not-found state.
    online.clear();
    sim.unplug();
    ASSERT_TRUE(pumpUntil([&] { return currentPageName(*page, "deviceStackedWidget") == "connectionPage"; }));
    EXPECT_EQ(online, QList<bool> { false });
    page->disconnectDevice();
}

// Both controllers can exist side by side, so a page must ignore the steps of the other family.
// Step 0 from the Spectrel or from no controller at all leaves the LM3 page silent, and the LM3's
// step leaves the Spectrel page silent.
TEST_F(SingleMeasurementBaseTest, ColorimeterStepsOfAnotherFamilyAreIgnored)
{
    std::unique_ptr<DeviceDisplayMeasurementBase> page(DeviceDisplayMeasurementBase::create(nullptr, 11, 0));
    int online = 0;
    QObject::connect(page.get(), &DeviceDisplayMeasurementBase::sgDeviceOnline, [&online](bool) { ++online; });
    listenerOf(*page).stepDidChange(&spectrel(), 0);
    listenerOf(*page).stepDidChange(nullptr, 0);
    EXPECT_EQ(online, 0);
    std::unique_ptr<DeviceDisplayMeasurementBase> other(DeviceDisplayMeasurementBase::create(nullptr, 0, 0));
    QObject::connect(other.get(), &DeviceDisplayMeasurementBase::sgDeviceOnline, [&online](bool) { ++online; });
    listenerOf(*other).stepDidChange(&lm3(), 0);
    EXPECT_EQ(online, 0);
}

// The instrument is not set as calibrated here, so the sequence must stop at the calibration page
// before it lets the user measure.
TEST_F(SingleMeasurementBaseTest, SpectrophotometerCalibratesFirst)
{
    SimulatedInstrument& sim = spectrelOnBus("/sim/single-calibrate");
    std::unique_ptr<DeviceDisplayMeasurementBase> page(DeviceDisplayMeasurementBase::create(nullptr, 0, 2));
    page->initializePage();
    ASSERT_TRUE(pumpUntil([&] { return currentPageName(*page, "deviceStackedWidget") == "calibrationPage"; }))
        << currentPageName(*page, "deviceStackedWidget").toStdString();
    EXPECT_EQ(spectrel().mode(), ZevrinDevice::kZVDeviceModeSpotEmission) << "the page asked for its mode";
    EXPECT_EQ(currentPageName(*page, "calibrationStackedWidget"), QStringLiteral("paperInBoothPage"));
    auto* calibrate = child<QPushButton>(*page, "calibrateButton");
    auto* cancel = child<QPushButton>(*page, "cancelCalibrationButton");
    // Drops what connecting and changing the mode have sent, so the one CalibrateBlack counted
    // later comes from the click.
    sim.clearReceivedCommands();
    calibrate->click();
    // Looked at before the next pump: the wait cursor and the disabled buttons must be there at
    // once, as the instrument's answer takes them away again. The ASSERT guards the use of the
    // pointer on the next line.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_FALSE(calibrate->isEnabled());
    EXPECT_FALSE(cancel->isEnabled());
    ASSERT_TRUE(pumpUntil([&] { return currentPageName(*page, "deviceStackedWidget") == "measurementPage"; }));
    EXPECT_EQ(countOf(sim, "CalibrateBlack"), 1);
    EXPECT_TRUE(calibrate->isEnabled());
    EXPECT_TRUE(cancel->isEnabled());
    // Override cursors are stacked, so a null here also means that none was set twice and restored
    // once.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    page->disconnectDevice();
}

// A failing calibration that asks to be retried is sent again three times at most.
TEST_F(SingleMeasurementBaseTest, CalibrationRetriesAreBounded)
{
    SimulatedInstrument& sim = spectrelOnBus("/sim/single-retry");
    std::unique_ptr<DeviceDisplayMeasurementBase> page(DeviceDisplayMeasurementBase::create(nullptr, 0, 2));
    // The page is not initialized, so the calibration commands counted below come from these
    // callbacks and not from the page's own sequence.
    auto& listener = listenerOf(*page);
    auto* calibrate = child<QPushButton>(*page, "calibrateButton");
    sim.clearReceivedCommands();
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The arguments 1 and 5 are a failure that asks for a retry; 0 and 0 further down are a
        // success. Calls one to three each send the command again and keep the button disabled,
        // and the fourth sends nothing and gives the button back.
        listener.calibrationDidFinish(&spectrel(), 1, 5);
        EXPECT_FALSE(calibrate->isEnabled()) << attempt;
    }
    listener.calibrationDidFinish(&spectrel(), 1, 5);
    EXPECT_TRUE(calibrate->isEnabled()) << "then the error is shown";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    pump();
    // Three commands for four failures: the first attempt was not sent by this page, so the three
    // are all retries.
    EXPECT_EQ(countOf(sim, "CalibrateBlack"), 3);
    // The count starts again after a shown result.
    listener.calibrationDidFinish(&spectrel(), 1, 5);
    // The fifth failure is the first of a new count, so it is retried and disables the button
    // again. The success after it enables the button and ends the retries.
    EXPECT_FALSE(calibrate->isEnabled());
    listener.calibrationDidFinish(&spectrel(), 0, 0);
    EXPECT_TRUE(calibrate->isEnabled());
    pump();
}

// The same error is given in three situations, and the status panel must change in the last one
// alone. Showing it in that one proves that the silence before came from the situation and not
// from an error the page does not know.
TEST_F(SingleMeasurementBaseTest, SpectrophotometerErrorsWhileCalibratingAreNotShown)
{
    spectrelOnBus("/sim/single-errors");
    std::unique_ptr<DeviceDisplayMeasurementBase> page(DeviceDisplayMeasurementBase::create(nullptr, 0, 2));
    DeviceStatusControlBase* panel = page->deviceStatusControl();
    auto texts = [panel] {
        QStringList out;
        // A label that is not hidden gets a plus sign, so the comparison notices a label that is
        // shown or hidden as well as one whose text changes.
        for (QLabel* l : panel->findChildren<QLabel*>())
            out << l->text() + (l->isHidden() ? "" : "+");
        return out;
    };
    auto& listener = listenerOf(*page);
    listener.calibrationDidBegin(&spectrel());
    const QStringList before = texts();
    listener.didFail(&spectrel(), 17);
    EXPECT_EQ(texts(), before) << "not while calibrating";
    listener.calibrationDidFinish(&spectrel(), 0, 0);
    pump();
    const int step = spectrel().currentStep();
    spectrel().setCurrentStep(2, false);
    // Taken anew because finishing the calibration and pumping may have changed the panel since
    // the first snapshot.
    const QStringList atStep2 = texts();
    listener.didFail(&spectrel(), 17);
    EXPECT_EQ(texts(), atStep2) << "not at step 2";
    spectrel().setCurrentStep(3, false);
    listener.didFail(&spectrel(), 17);
    EXPECT_NE(texts(), atStep2) << "shown otherwise";
    // The controller is put back at the step it had before the test moved it by hand.
    spectrel().setCurrentStep(step, false);
}

// A pending clearing takes effect when the sequence reaches step 3: the page does not go on to
// measure but starts over, and the flag is dropped once the command is on its way. If the flag
// stayed set, each arrival at step 3 would clear again and the page would not get to measure.
TEST_F(SingleMeasurementBaseTest, ClearingTheCalibrationOnce)
{
    SimulatedInstrument& sim = spectrelOnBus("/sim/single-clear");
    // An instrument that counts as calibrated can reach step 3, so it is the pending flag that
    // holds the page back and not a missing calibration.
    sim.setCalibrationStatus(1);
    std::unique_ptr<DeviceDisplayMeasurementBase> page(DeviceDisplayMeasurementBase::create(nullptr, 0, 2));
    page->initializePage();
    pump();
    spectrel().changeMode(ZevrinDevice::kZVDeviceModeSpotEmission);
    pump();
    // Set after the page is connected and the mode has settled, so that the clearing is still
    // pending when step 3 is set below.
    WorkflowSettings::instance()->setNeedToClearCalibration(true);
    sim.clearReceivedCommands();
    SpectrelListener steps;
    listen(spectrel(), steps);
    spectrel().setCurrentStep(3, true);
    EXPECT_NE(currentPageName(*page, "deviceStackedWidget"), QStringLiteral("measurementPage"));
    EXPECT_NE(std::find(steps.steps.begin(), steps.steps.end(), 201), steps.steps.end())
        << "step 3 with clearing pending restarts the sequence, which clears";
    // The flag is waited for first and the commands are counted after one more pump, so that a
    // second clearing would have the chance to show.
    ASSERT_TRUE(pumpUntil([&] { return !WorkflowSettings::instance()->needToClearCalibration(); }));
    pump();
    EXPECT_EQ(countOf(sim, "ClearCalibration"), 1);
    page->disconnectDevice();
}

// The spectrophotometer pages work from the spectrum. The reading has 36 samples from 380 to 730
// in steps of 10 and no colour beside them, so the XYZ and Yxy found afterwards were computed by
// the page.
TEST_F(SingleMeasurementBaseTest, SpectrumOnlyReadingKeepsXyzAndYxy)
{
    AnyReadingDelegate delegate;
    std::unique_ptr<DeviceDisplayMeasurementBase> page(DeviceDisplayMeasurementBase::create(&delegate, 0, 2));
    listenerOf(*page).didReceiveMeasurements(&spectrel(), one({ -1, -1, true, {} }));
    EXPECT_TRUE(page->isValid());
    ZVCT::ColorValue* found = nullptr;
    EXPECT_TRUE(page->measuredColor().colorValue(kZVColorSpaceXYZ, found) && found);
    EXPECT_TRUE(page->measuredColor().colorValue(kZVColorSpaceYxy, found) && found);
    // One Yxy and not two: the derived value must not be added a second time.
    EXPECT_EQ(page->measuredColor().colorValueCount(kZVColorSpaceYxy), 1);

    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    // A reading with XYZ but no spectrum is logged as incomplete, even though its Y of 100 would
    // do for a colorimeter page.
    listenerOf(*page).didReceiveMeasurements(&spectrel(), one({ 100.0, -1, false, {} }));
    EXPECT_TRUE(log.contains(QStringLiteral("Spectral values could not be found for measurement")));
}

// Whether ambient light can be measured is read from the instrument's current list of modes and
// not remembered from when the page was made, so the answer must turn to false when the list
// changes under a living page.
TEST_F(SingleMeasurementBaseTest, AmbientModeFollowsTheModeList)
{
    SimulatedInstrument& sim = spectrelOnBus("/sim/single-no-ambient");
    std::unique_ptr<DeviceDisplayMeasurementBase> page(DeviceDisplayMeasurementBase::create(nullptr, 0, 0));
    EXPECT_TRUE(page->isAmbientModeAvailable());
    spectrel().changeMode(ZevrinDevice::kZVDeviceModeSpotAmbientLight);
    pump();
    // Makes sure the instrument really is in the ambient mode before that mode is taken off its
    // list.
    ASSERT_EQ(spectrel().mode(), ZevrinDevice::kZVDeviceModeSpotAmbientLight);
    // An instrument whose list no longer offers the mode.
    sim.setModes({ ZevrinDevice::kZVDeviceModeSpotEmission, ZevrinDevice::kZVDeviceModeSpotReflectance });
    pump();
    EXPECT_FALSE(page->isAmbientModeAvailable());
    QList<bool> available;
    QObject::connect(
        page.get(), &DeviceDisplayMeasurementBase::sgAmbientModeAvailable, [&available](bool b) { available << b; });
    page->deviceReady(&spectrel());
    EXPECT_EQ(available, QList<bool> { false });
    page->show();
    // Step 3 still leads to the measurement page. There the notice takes the place of the
    // instructions and the Measure button is disabled, so the user learns why nothing can be
    // measured.
    listenerOf(*page).stepDidChange(&spectrel(), 3);
    EXPECT_EQ(currentPageName(*page, "deviceStackedWidget"), QStringLiteral("measurementPage"));
    EXPECT_FALSE(child(*page, "noAmbientWidget")->isHidden());
    EXPECT_EQ(child<QLabel>(*page, "noAmbientLabel")->text(),
        QStringLiteral("This device does not support ambient measurements."));
    EXPECT_TRUE(child(*page, "ambientMeasureInstructionsLabel")->isHidden());
    EXPECT_FALSE(child<QPushButton>(*page, "measureButton")->isEnabled());
    page->hide();
}

} // namespace
