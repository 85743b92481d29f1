// The device status panels, offscreen, fed by the real controllers of simulated instruments.
#include "InstrumentControllerTestSupport.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "LM3DeviceStatusControl.h"
#include "LogFileWatch.h"
#include "MeasurementModel.h"
#include "RailvoDeviceStatusControl.h"
#include "SheetraDeviceStatusControl.h"
#include "Spectrel2DeviceStatusControl.h"
#include "SpectrelDeviceStatusControl.h"
#include "TestChartInfo.h"

namespace {

using namespace ControllerTesting;

// These are the pictures shown() can name. A panel picture missing from this list comes back as
// "?", so a new one has to be added here too.
const char* const kPictures[] = { "Device-Status-Disp-332x92.png", "DSD-Page-332x92.png",
    "DSD-Sheetra-Barcode-332x92.png", "DSD-CALstate-true-332x92.png", "DSD-CALstate-false-332x92.png",
    "DSD-nodevice-332x92.png", "DSD-Mode-UVincluded-332x92.png", "DSD-Mode-M0M2-332x92.png",
    "DSD-Mode-UVcut-332x92.png", "DSD-Mode-OBC-332x92.png", "DSD-Dual-Scan-332x92.png", "DSD-Mode-M012-332x92.png",
    "DSD-Spectrel-Spot-332x92.png", "DSD-Screen-332x92.png", "DSD-Mode-Ambient-332x92.png",
    "DSD-Single-Scan-332x92.png", "DSD-ZVGA-332x92.png", "DSD-Error-332x92.png", "DSD-Lumivar3-332x92.png",
    "DSD-Railvo-332x92.png", "DSD-Sheetra-332x92.png", "DSD-SheetraXL-332x92.png", "DSD-Spectrel2-332x92.png",
    "DSD-Spectrel-332x92.png" };

// Finds a label by its object name and gives null if the panel has none of that name.
QLabel* label(QWidget& panel, const char* name)
{
    return panel.findChild<QLabel*>(QString::fromLatin1(name));
}

// What a layer shows: the resource file's name, "" for nothing, "?" for a picture of no resource.
std::string shown(QWidget& panel, const char* layer)
{
    // A missing label gives "" just like an empty layer, so the names passed in must match the
    // object names in the layout table further down.
    QLabel* l = label(panel, layer);
    const QPixmap pixmap = l ? l->pixmap(Qt::ReturnByValue) : QPixmap();
    if (pixmap.isNull())
        return "";
    // QPixmap has no comparison operator, so pictures are compared as images by their content.
    const QImage image = pixmap.toImage();
    for (const char* name : kPictures)
        if (DeviceStatusControlBase::picture(name).toImage() == image)
            return name;
    return "?";
}

std::string text(QWidget& panel, const char* name)
{
    // Unlike shown(), this needs the label to exist.
    return label(panel, name)->text().toStdString();
}

// The panel as a person sees it, for a look after the run.
void saveArtifact(QWidget& panel, const QString& name)
{
    // The macro is a string literal, joined with the folder name at compile time.
    const QString folder = QStringLiteral(VELQUOR_TEST_ARTIFACTS "/device-status-panels");
    QDir().mkpath(folder);
    panel.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Pictures need the widget application before any test of this program makes a plain one.
class WidgetApplication : public ::testing::Environment {
public:
    void SetUp() override { application(); }
};
// The initialiser runs before main(), so the environment is registered before the first test
// starts. GoogleTest takes ownership of the object, which must not be deleted here.
const auto* const kApplication = ::testing::AddGlobalTestEnvironment(new WidgetApplication);

// Adds one step to the controller fixture that nearly every test here starts with: an instrument
// that is already connected.
class DeviceStatusPanelTest : public ControllerTest {
protected:
    // Plugs in a simulated instrument and pumps, so that its controller knows about it on return.
    // The last part of the path ends up in the serial number: "/sim/panel-spectrel" gives
    // "SIM-panel-spectrel". The reference lets a test change the instrument later, and each such
    // change needs another pump() before the controller is read.
    SimulatedInstrument& pluggedIn(const std::string& name, const std::string& path)
    {
        SimulatedInstrument& sim = instrument(name, path);
        sim.plug();
        pump();
        return sim;
    }
};

// The panel stacks its pictures as labels of this size, all at the same corner. A picture of
// another size would not line up with the rest, and one without an alpha channel would cover the
// layers beneath it. A picture that fails to load has no size and is caught as well.
TEST_F(DeviceStatusPanelTest, EveryPictureIsOursAt332By92WithTransparency)
{
    for (const char* name : kPictures) {
        const QImage image = DeviceStatusControlBase::picture(name).toImage();
        EXPECT_EQ(image.size(), QSize(332, 92)) << name;
        EXPECT_TRUE(image.hasAlphaChannel()) << name;
    }
    // No two differ only by name, except the two calibration states the base loads from one file.
    for (size_t i = 0; i < std::size(kPictures); ++i)
        for (size_t j = i + 1; j < std::size(kPictures); ++j)
            EXPECT_NE(DeviceStatusControlBase::picture(kPictures[i]).toImage(),
                DeviceStatusControlBase::picture(kPictures[j]).toImage())
                << kPictures[i] << " " << kPictures[j];
}

// Builds each panel with no instrument connected and checks what its constructor alone leaves on
// the screen: geometry, styles, texts and layers.
TEST_F(DeviceStatusPanelTest, ANewPanelOfEachKind)
{
    TestChartInfo chart;
    struct Case {
        const char* label;
        std::function<std::unique_ptr<DeviceStatusControlBase>()> make;
        const char* title;
        bool pageCounter;
        bool barcode;
    };
    // The panels do not own their models, so the models are kept here, where they outlive each
    // panel made in the loop.
    std::vector<std::unique_ptr<MeasurementModel>> models;
    // Returns a factory for a panel whose chart asks for the given kind of reader. The kind is
    // captured by value, because the parameter is gone by the time the factory is called.
    const auto sheetraFor = [&](int kind) {
        return [&, kind] {
            auto* c = new TestChartInfo;
            c->setMeasurementDevice(kind);
            models.push_back(std::make_unique<MeasurementModel>(nullptr, c));
            return std::unique_ptr<DeviceStatusControlBase>(new SheetraDeviceStatusControl(models.back().get()));
        };
    };
    // Kind 5 has no case of its own in the reader's panel and so stands for the default title,
    // "Sheetra".
    const Case cases[] = {
        { "LM3", [] { return std::make_unique<LM3DeviceStatusControl>(); }, "Lumivar not found", false, false },
        { "Railvo", [] { return std::make_unique<RailvoDeviceStatusControl>(); }, "Railvo not found", true, false },
        { "Sheetra 2 XL", sheetraFor(8), "Sheetra 2 XL not found", true, true },
        { "Sheetra 2", sheetraFor(7), "Sheetra 2 not found", true, true },
        { "Sheetra XL", sheetraFor(6), "Sheetra XL not found", true, true },
        { "Sheetra", sheetraFor(5), "Sheetra not found", true, true },
        { "Spectrel", [] { return std::make_unique<SpectrelDeviceStatusControl>(); }, "Spectrel not found", false,
            false },
        { "Spectrel2", [] { return std::make_unique<Spectrel2DeviceStatusControl>(); }, "Spectrel 2 not found", false,
            false },
    };
    // The rows are in the order in which the labels are children of the panel. Siblings are
    // painted in that order, so comparing by index checks which layer lies on top as well as the
    // values.
    const struct {
        const char* name;
        QRect geometry;
        const char* style;
    } layout[] = { { "lblBackground", { 0, 0, 332, 92 }, "background-color: rgba(255, 255, 255, 0);" },
        { "lblDevice", { 0, 0, 332, 92 }, "background-color: rgba(255, 255, 255, 0);" },
        { "lblScanMode", { 0, 0, 332, 92 }, "background-color: rgba(255, 255, 255, 0);" },
        { "lblNoFilter", { 0, 0, 332, 92 }, "background-color: rgba(255, 255, 255, 0);" },
        { "lblCalibrationStatus", { 0, 0, 332, 92 }, "background-color: rgba(255, 255, 255, 0);" },
        { "lblWarning", { 0, 0, 332, 92 }, "background-color: rgba(255, 255, 255, 0);" },
        { "lblUVCut", { 0, 0, 332, 92 }, "background-color: rgba(255, 255, 255, 0);" },
        { "lblBarCode", { 0, 0, 332, 92 }, "background-color: rgba(255, 255, 255, 0);" },
        { "lblPageIcon", { 0, 0, 332, 92 }, "background-color: rgba(255, 255, 255, 0);" },
        { "lblTitle", { 85, 12, 240, 16 }, "big-font" },
        { "lblStatusMessage", { 70, 26, 255, 41 }, "device_message_font" },
        { "lblPageNumber", { 295, 68, 30, 20 }, "device_message_font" }, { "lblZVGA", { 0, 0, 392, 92 }, "" } };
    for (const Case& c : cases) {
        std::unique_ptr<DeviceStatusControlBase> panel = c.make();
        // isVisible() is true only for a widget whose window is shown, so the checks of the page
        // counter depend on this call.
        panel->show();
        EXPECT_EQ(panel->size(), QSize(332, 92)) << c.label;
        EXPECT_EQ(panel->minimumHeight(), 92) << c.label;
        const QList<QLabel*> labels = panel->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        // Asserted, because the loop below indexes 13 labels.
        ASSERT_EQ(labels.size(), 13) << c.label;
        for (int i = 0; i < 13; ++i) {
            EXPECT_EQ(labels[i]->objectName(), QString::fromLatin1(layout[i].name)) << c.label;
            EXPECT_EQ(labels[i]->geometry(), layout[i].geometry) << c.label << " " << layout[i].name;
            EXPECT_EQ(labels[i]->styleSheet(), QString::fromLatin1(layout[i].style)) << c.label;
        }
        EXPECT_EQ(text(*panel, "lblTitle"), c.title) << c.label;
        EXPECT_EQ(text(*panel, "lblStatusMessage"), "please connect your measurement instrument to your computer.");
        EXPECT_EQ(label(*panel, "lblPageNumber")->isVisible(), c.pageCounter) << c.label;
        EXPECT_EQ(label(*panel, "lblPageIcon")->isVisible(), c.pageCounter) << c.label;
        if (c.pageCounter) {
            EXPECT_EQ(text(*panel, "lblPageNumber"), "10/10") << c.label;
        }
        // Only the chart reader's panel starts with the barcode picture: its deviceNotFound() does
        // not touch that layer, while the Spectrel constructor clears it.
        EXPECT_EQ(shown(*panel, "lblBarCode"), c.barcode ? "DSD-Sheetra-Barcode-332x92.png" : "") << c.label;
        EXPECT_EQ(shown(*panel, "lblBackground"), "Device-Status-Disp-332x92.png") << c.label;
        EXPECT_EQ(shown(*panel, "lblDevice"), "DSD-nodevice-332x92.png") << c.label;
        for (const char* empty :
            { "lblCalibrationStatus", "lblNoFilter", "lblUVCut", "lblScanMode", "lblWarning", "lblZVGA" })
            EXPECT_EQ(shown(*panel, empty), "") << c.label << " " << empty;
        // Spaces become hyphens in the file name: "Sheetra 2 XL" is saved as new-Sheetra-2-XL.png.
        saveArtifact(*panel, QStringLiteral("new-%1").arg(QString::fromLatin1(c.label)).replace(' ', '-'));
    }
    // The charts were made with plain new in sheetraFor(). They are deleted here, after the last
    // panel that read them has gone.
    for (auto& model : models)
        delete model->testChartInfo();
}

// Drives both generations' panels by calling their handlers directly; nothing here listens to the
// controller. The first panel is carried through the whole test, so each part starts from the
// texts and layers the part before it left.
TEST_F(DeviceStatusPanelTest, SpectrelPanelStates)
{
    SimulatedInstrument& sim = pluggedIn("Spectrel", "/sim/panel-spectrel");
    SpectrelDeviceStatusControl panel;
    Spectrel2DeviceStatusControl panel2;
    // Either panel names the instrument found as every other line does, by its generation: the
    // lighting page's first-generation panel said "Found: Spectrel" for a Spectrel 2.
    const struct {
        const char* revision;
        const char* first;
        const char* second;
        const char* found;
    } revisions[] = { { "E", "DSD-Spectrel2-332x92.png", "DSD-Spectrel2-332x92.png", "Spectrel 2" },
        { "Z1", "DSD-Spectrel2-332x92.png", "DSD-Spectrel2-332x92.png", "Spectrel 2" },
        { "D", "DSD-Spectrel-332x92.png", "DSD-Spectrel2-332x92.png", "Spectrel" } };
    // "E" and "Z1" count as revision E or later, "D" does not. The second-generation panel shows
    // its own picture for all three, but its message still names the instrument by the revision.
    for (const auto& c : revisions) {
        sim.setAttribute("HardwareRevision", SimValue::ofText(c.revision));
        // Lets the controller take in the new revision before the panels ask for it.
        pump();
        panel.deviceAttached(&spectrel());
        panel2.deviceAttached(&spectrel());
        EXPECT_EQ(shown(panel, "lblDevice"), c.first) << c.revision;
        EXPECT_EQ(shown(panel2, "lblDevice"), c.second) << c.revision;
        const std::string found = std::string("Found: ") + c.found + ", serial number SIM-panel-spectrel";
        EXPECT_EQ(text(panel, "lblStatusMessage"), found) << c.revision;
        EXPECT_EQ(text(panel2, "lblStatusMessage"), found) << c.revision;
        EXPECT_EQ(shown(panel, "lblZVGA"), "DSD-ZVGA-332x92.png");
    }
    panel.deviceAttached(&lm3());
    EXPECT_EQ(shown(panel, "lblDevice"), "") << "another controller clears the picture";

    // Failures and calibration messages.
    panel.deviceFailed(&spectrel(), 0);
    // Code 0 returns at the top of deviceFailed(), so the warning layer stays empty.
    EXPECT_EQ(shown(panel, "lblWarning"), "");
    panel.deviceFailed(&spectrel(), 3);
    EXPECT_EQ(shown(panel, "lblWarning"), "DSD-Error-332x92.png");
    EXPECT_EQ(text(panel, "lblStatusMessage"), "Device not ready");
    const struct {
        const char* revision;
        const char* message;
    } calibration[] = { { "E",
                            "...error during calibration. Make sure the white tile protector is in the open position "
                            "and white tile is clean." },
        { "D", "...error during calibration." } };
    for (const auto& c : calibration) {
        sim.setAttribute("HardwareRevision", SimValue::ofText(c.revision));
        pump();
        // The message depends on the revision and not on the code: the general text for code 4,
        // "Device failed to change mode", is not shown here.
        panel.calibrationFinished(&spectrel(), 4);
        EXPECT_EQ(text(panel, "lblStatusMessage"), c.message) << c.revision;
    }
    // With status 1 the controller counts as calibrated, which the ready title and the calibration
    // picture below rely on.
    sim.setCalibrationStatus(1);
    pump();
    panel.calibrationFinished(&spectrel(), 0);
    // The warning dates from the failure with code 3 above; failed calibrations leave it alone and
    // only the successful one clears it.
    EXPECT_EQ(shown(panel, "lblWarning"), "");
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the text begins with this prefix.
    EXPECT_EQ(text(panel, "lblStatusMessage").rfind("Found: Spectrel", 0), 0u)
        << "with the error gone the line names the instrument found again: " << text(panel, "lblStatusMessage");
    EXPECT_EQ(text(panel, "lblTitle"), "Device ready");
    EXPECT_EQ(shown(panel, "lblCalibrationStatus"), "DSD-CALstate-true-332x92.png");
    panel.calibrationStarted();
    EXPECT_EQ(text(panel, "lblStatusMessage"), "Calibrating device...");
    saveArtifact(panel, QStringLiteral("spectrel-ready"));

    // The mode table: mode and filter layers for each mode (illumination attribute 0: UV excluded).
    sim.setAttribute("IlluminationMode", SimValue::ofNumber(0));
    const struct {
        const char* mode;
        const char* picture;
        const char* filter;
    } modes[] = { { "SingleEmission", "DSD-Screen-332x92.png", "" },
        { "SingleReflectance", "DSD-Spectrel-Spot-332x92.png", "DSD-Mode-UVcut-332x92.png" },
        { "SingleReflectanceDual", "DSD-Spectrel-Spot-332x92.png", "DSD-Mode-M012-332x92.png" },
        { "SingleAmbientLight", "DSD-Mode-Ambient-332x92.png", "" },
        { "ScanningReflectance", "DSD-Single-Scan-332x92.png", "DSD-Mode-UVcut-332x92.png" },
        { "ScanningReflectanceDual", "DSD-Dual-Scan-332x92.png", "DSD-Mode-M012-332x92.png" }, { "Unknown", "", "" } };
    // Neighbouring rows expect different filter pictures, so a branch that forgot to set the
    // filter would still show the one from the row before and fail.
    for (const auto& c : modes) {
        sim.setMode(c.mode);
        pump();
        panel.modeChanged(&spectrel());
        EXPECT_EQ(shown(panel, "lblScanMode"), c.picture) << c.mode;
        EXPECT_EQ(shown(panel, "lblUVCut"), c.filter) << c.mode;
        EXPECT_EQ(shown(panel, "lblNoFilter"), "") << c.mode;
    }
}

// Covers the colorimeter and the table instrument, whose panels treat some events differently from
// the Spectrel's.
TEST_F(DeviceStatusPanelTest, LM3AndRailvoPanelStates)
{
    pluggedIn("lm3", "/sim/panel-lm3");
    LM3DeviceStatusControl colorimeter;
    colorimeter.deviceAttached(&lm3());
    EXPECT_EQ(shown(colorimeter, "lblDevice"), "DSD-Lumivar3-332x92.png");
    EXPECT_EQ(shown(colorimeter, "lblScanMode"), "DSD-Screen-332x92.png") << "the colorimeter measures emission";
    EXPECT_EQ(text(colorimeter, "lblTitle"), "Device ready");
    EXPECT_EQ(text(colorimeter, "lblStatusMessage").rfind("Found: Lumivar", 0), 0u) << text(colorimeter, "lblStatusMessage");
    colorimeter.calibrationFinished(&lm3(), 2);
    EXPECT_EQ(text(colorimeter, "lblStatusMessage"), "...error with calibration");
    // The message from the failed calibration has to survive this call.
    colorimeter.measurementStarted();
    EXPECT_EQ(text(colorimeter, "lblStatusMessage"), "...error with calibration") << "not on this panel";

    SimulatedInstrument& table = pluggedIn("Railvo", "/sim/panel-railvo");
    RailvoDeviceStatusControl panel;
    // Without the attribute the controller reports illumination mode -1, which no filter picture
    // belongs to.
    table.removeAttribute("IlluminationMode");
    pump();
    {
        LogFileWatch log;
        panel.deviceAttached(&railvo());
        EXPECT_EQ(shown(panel, "lblNoFilter"), "");
        EXPECT_EQ(shown(panel, "lblUVCut"), "");
        const QString line
            = QStringLiteral("RailvoDeviceStatusControl::deviceBecameReady(): Unsupported illumination mode -1.");
        // The same line is expected twice for one attachment. The Spectrel panel would do likewise
        // in a plain reflectance mode: its deviceAttached() calls deviceBecameReady() once itself
        // and once through showModeImage().
        EXPECT_EQ(log.errors(), QStringList({ line, line }));
    }
    table.setMode("ScanningReflectanceDual");
    pump();
    panel.modeChanged(&railvo());
    // This panel shows the single-scan picture for the dual mode too, where the Spectrel panel has
    // one of its own.
    EXPECT_EQ(shown(panel, "lblScanMode"), "DSD-Single-Scan-332x92.png");
    EXPECT_EQ(shown(panel, "lblUVCut"), "DSD-Mode-M012-332x92.png");
    table.setMode("Other");
    pump();
    panel.modeChanged(&railvo());
    EXPECT_EQ(shown(panel, "lblScanMode"), "");
    // The picture is left from the dual mode above. The Spectrel panel would clear its filters for
    // an unknown mode.
    EXPECT_EQ(shown(panel, "lblUVCut"), "DSD-Mode-M012-332x92.png") << "filters unchanged";
    panel.measurementStarted();
    EXPECT_EQ(text(panel, "lblStatusMessage"), "...measuring");
    panel.calibrationFinished(&railvo(), 5);
    EXPECT_EQ(text(panel, "lblStatusMessage"), "...error with calibration");

    // showPageCounter() writes the page and the total, setPageNumber() the page alone.
    panel.showPageCounter(3, 10);
    EXPECT_EQ(text(panel, "lblPageNumber"), "3/10");
    panel.setPageNumber(-1);
    // The panel itself is never shown in this test, so isVisible() would be false in any case.
    // isVisibleTo() tells whether the label would appear if the panel were shown.
    EXPECT_FALSE(label(panel, "lblPageNumber")->isVisibleTo(&panel));
    EXPECT_FALSE(label(panel, "lblPageIcon")->isVisibleTo(&panel));
    // 0 is an ordinary page number: it brings back the label and icon that -1 has hidden.
    panel.setPageNumber(0);
    EXPECT_EQ(text(panel, "lblPageNumber"), "0");
    EXPECT_TRUE(label(panel, "lblPageIcon")->isVisibleTo(&panel));
    saveArtifact(panel, QStringLiteral("railvo-page-0"));
}

// While the device services are away (the daemon started again, given up, or its port another
// user's), a panel without its instrument says so in place of "connect your instrument", and follows
// the services' state until it has something else to say.
TEST_F(DeviceStatusPanelTest, AnAbsentInstrumentsLineSaysWhyTheServicesCannotBringOne)
{
    const std::string hint = "please connect your measurement instrument to your computer.";
    QString note = QStringLiteral("The device daemon ended; it is started again.");
    // The source is shared by all panels, and it captures the note by reference, so assigning to
    // the variable is enough to change what the panels read next.
    DeviceStatusControlBase::setServiceNoteSource([&note] { return note; });
    LM3DeviceStatusControl colorimeter;
    // The constructor already asks for the note, so no waiting is needed here.
    EXPECT_EQ(text(colorimeter, "lblStatusMessage"), note.toStdString());
    note.clear();
    // With an empty note the usual hint returns. qWaitFor() keeps the event loop running while it
    // waits, which the panel's timer needs in order to fire, and gives up after 10 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return text(colorimeter, "lblStatusMessage") == hint; }, 10000));
    note = QStringLiteral("5 starts of the device daemon in a row failed");
    EXPECT_TRUE(QTest::qWaitFor([&] { return text(colorimeter, "lblStatusMessage") == note.toStdString(); }, 10000));

    // The line follows the note through the panel's refresh, which ends once the instrument is found.
    const auto following = [&colorimeter] {
        // Any active timer belonging to the panel counts as following, whichever it is.
        for (const QTimer* timer : colorimeter.findChildren<QTimer*>())
            if (timer->isActive())
                return true;
        return false;
    };
    // Checked before attaching as well, since otherwise the opposite check below could pass
    // without a timer ever having run.
    EXPECT_TRUE(following());
    pluggedIn("lm3", "/sim/panel-lm3-services");
    colorimeter.deviceAttached(&lm3());
    const std::string found = text(colorimeter, "lblStatusMessage");
    EXPECT_EQ(found.rfind("Found: Lumivar", 0), 0u) << found;
    EXPECT_FALSE(following());
    // The source refers to a local variable of this test, so it must be taken out before the test
    // ends; a later panel would otherwise read a variable that no longer exists.
    DeviceStatusControlBase::setServiceNoteSource(nullptr);
}

// Follows the chart reader's panel through its events. The chart and the model are declared before
// the panel and so outlive it, as the panel needs.
TEST_F(DeviceStatusPanelTest, SheetraPanelStates)
{
    pluggedIn("Sheetra", "/sim/panel-sheetra");
    TestChartInfo chart;
    chart.setMeasurementDevice(8);
    MeasurementModel model(nullptr, &chart);
    SheetraDeviceStatusControl panel(&model);
    panel.deviceAttached(&sheetra());
    // Kind 8 is one of the two XL kinds, hence the large picture.
    EXPECT_EQ(shown(panel, "lblDevice"), "DSD-SheetraXL-332x92.png");
    EXPECT_EQ(shown(panel, "lblScanMode"), "DSD-Dual-Scan-332x92.png") << "its own picture for single scanning";
    panel.calibrationStarted();
    // This panel does not override calibrationStarted(), so the message the Spectrel panel would
    // show must not appear.
    EXPECT_NE(text(panel, "lblStatusMessage"), "Calibrating device...");
    panel.measurementStarted();
    EXPECT_EQ(text(panel, "lblStatusMessage"), "...measuring");
    panel.showModeIcon(2);
    EXPECT_EQ(shown(panel, "lblUVCut"), "DSD-Mode-M0M2-332x92.png");
    // 0 stands for any condition other than 2.
    panel.showModeIcon(0);
    EXPECT_EQ(shown(panel, "lblUVCut"), "DSD-Mode-UVcut-332x92.png");
    panel.showDefaultIcon();
    EXPECT_EQ(shown(panel, "lblUVCut"), "DSD-Mode-OBC-332x92.png");
    panel.showBarcode(false);
    EXPECT_EQ(shown(panel, "lblBarCode"), "");
    panel.deviceFailed(&sheetra(), 3);
    EXPECT_EQ(shown(panel, "lblWarning"), "DSD-Error-332x92.png");
    // The panel looks at the chart only when it handles an event, so the new kind needs another
    // deviceAttached() to take effect.
    chart.setMeasurementDevice(7);
    panel.deviceAttached(&sheetra());
    EXPECT_EQ(shown(panel, "lblDevice"), "DSD-Sheetra-332x92.png");
    saveArtifact(panel, QStringLiteral("sheetra-attached"));
}

// Puts the same seven modes to three panels and compares their choices side by side. A mode one
// panel has a picture for may leave another blank: the dual modes, for example, show a picture
// only on the table instrument's panel.
TEST_F(DeviceStatusPanelTest, TheModeTableOfTheOtherPanels)
{
    // The panels read only the controller's mode: the spectrophotometer's serves all of them.
    SimulatedInstrument& sim = pluggedIn("Spectrel", "/sim/panel-modes");
    LM3DeviceStatusControl colorimeter;
    RailvoDeviceStatusControl table;
    TestChartInfo chart;
    MeasurementModel model(nullptr, &chart);
    SheetraDeviceStatusControl reader(&model);
    const char* const spot = "DSD-Spectrel-Spot-332x92.png";
    const char* const single = "DSD-Single-Scan-332x92.png";
    const char* const m012 = "DSD-Mode-M012-332x92.png";
    const struct {
        const char* mode;
        const char* lm3;
        const char* railvo;
        const char* railvoFilter; // null: left as it was
        const char* sheetra;
    } modes[] = {
        { "SingleEmission", "DSD-Screen-332x92.png", "", nullptr, "" },
        { "SingleReflectance", spot, spot, "", single },
        { "SingleReflectanceDual", "", spot, m012, "" },
        { "SingleAmbientLight", "DSD-Mode-Ambient-332x92.png", "", nullptr, "" },
        { "ScanningReflectance", single, single, "DSD-Mode-UVincluded-332x92.png", "DSD-Dual-Scan-332x92.png" },
        { "ScanningReflectanceDual", "", single, m012, "" },
        { "Unknown", "", "", nullptr, "" },
    };
    for (const auto& c : modes) {
        sim.setMode(c.mode);
        pump();
        colorimeter.modeChanged(&spectrel());
        EXPECT_EQ(shown(colorimeter, "lblScanMode"), c.lm3) << c.mode;
        // Puts a picture on the filter layer that no row expects from a mode. If it is still there
        // afterwards the panel left the layer alone, which an empty layer to begin with could not
        // show.
        table.setFilterImages(QPixmap(), DeviceStatusControlBase::picture("DSD-Mode-OBC-332x92.png"));
        table.modeChanged(&spectrel());
        EXPECT_EQ(shown(table, "lblScanMode"), c.railvo) << c.mode;
        EXPECT_EQ(shown(table, "lblUVCut"), c.railvoFilter ? c.railvoFilter : "DSD-Mode-OBC-332x92.png") << c.mode;
        // Attaching is what makes the reader's panel read the mode.
        reader.deviceAttached(&spectrel());
        EXPECT_EQ(shown(reader, "lblScanMode"), c.sheetra) << c.mode;
        reader.modeChanged(&spectrel());
        EXPECT_EQ(shown(reader, "lblScanMode"), c.sheetra) << "the reader's panel ignores mode changes";
    }
}

// A page that listens to the controller and forwards to the panel as the measuring pages do.
class PanelPage : public Recording<ZevrinDevice::SpectrelDeviceControllerListener> {
public:
    // Only a reference is kept, so the panel has to outlive the page.
    explicit PanelPage(DeviceStatusControlBase& panel)
        : m_panel(panel)
    {
    }
    // What the panel showed after each event, in order: "title | message" entries from note() and
    // "mode ..." entries from modeDidChange().
    std::vector<std::string> seen;
    // Step 0 means no instrument and step 1 one that is attached; other steps change nothing on
    // the panel.
    void stepDidChange(ZevrinDevice::DeviceController* c, int step) override
    {
        if (step == 0)
            m_panel.deviceNotFound();
        else if (step == 1)
            m_panel.deviceAttached(c);
        note();
    }
    void calibrationDidBegin(ZevrinDevice::DeviceController*) override
    {
        m_panel.calibrationStarted();
        note();
    }
    void calibrationDidFinish(ZevrinDevice::DeviceController* c, int, int code) override
    {
        m_panel.calibrationFinished(c, code);
        note();
    }
    void modeDidChange(ZevrinDevice::DeviceController* c, const std::string&) override
    {
        m_panel.modeChanged(c);
        // Added without the comparison note() makes, so every mode change leaves an entry. It also
        // separates two equal states, and the one after the mode is then recorded again.
        seen.push_back("mode " + shown(m_panel, "lblScanMode"));
    }
    void calibrationStatusDidChange(ZevrinDevice::DeviceController* c, int status) override
    {
        m_panel.calibrationStatusChanged(c, status);
        note();
    }
    // The panel decides by itself whether the code is worth showing; a code of 0 or below would
    // leave it unchanged.
    void didFail(ZevrinDevice::DeviceController* c, int code) override
    {
        m_panel.deviceFailed(c, code);
        note();
    }
    void measurementDidBegin(ZevrinDevice::DeviceController*, bool) override { }

private:
    // Records the state only if it differs from the last entry, so several events that leave the
    // same title and message make one entry.
    void note()
    {
        const std::string state = text(m_panel, "lblTitle") + " | " + text(m_panel, "lblStatusMessage");
        if (seen.empty() || seen.back() != state)
            seen.push_back(state);
    }
    DeviceStatusControlBase& m_panel;
};

// Runs the whole chain from the simulated instrument through the controller and the listener to
// the panel, where the other tests call the panel's handlers themselves.
TEST_F(DeviceStatusPanelTest, APanelFedByALiveController)
{
    Spectrel2DeviceStatusControl panel;
    PanelPage page(panel);
    // Listening starts before the instrument is plugged in, so that the record opens with the "not
    // found" state.
    listen(spectrel(), page);
    SimulatedInstrument& sim = instrument("Spectrel", "/sim/panel-live");
    sim.plug();
    pump();
    EXPECT_EQ(shown(panel, "lblZVGA"), "DSD-ZVGA-332x92.png");
    // One press gives three entries: the start changes only the message, the new status turns the
    // title to "Device ready" while the message stays, and the end brings the "Found: ..." line
    // back.
    sim.pressCalibrateButton();
    pump();
    // The page asks for each mode; the instrument's answer reports it.
    for (const char* mode : { "SingleEmission", "SingleAmbientLight", "ScanningReflectance" }) {
        spectrel().changeMode(mode);
        // Each mode has to be answered before the next is asked for, so that its entries stay
        // together and in order.
        pump();
    }
    // Emission and ambient light count the dark calibration only, which this instrument lacks.
    // The status line names the instrument found whenever it has nothing else to say.
    const std::string found = "Found: Spectrel 2, serial number SIM-panel-live";
    // After the calibration every mode adds a pair: its picture, then the title that goes with it.
    // "Device not calibrated" with the found line appears twice in a row around the ambient
    // picture, since the mode entry in between keeps note() from dropping the second.
    const std::vector<std::string> expected = { "Spectrel 2 not found | please connect your measurement instrument to "
                                                "your computer.",
        "Device not calibrated | " + found, "Device not calibrated | Calibrating device...",
        "Device ready | Calibrating device...", "Device ready | " + found, "mode DSD-Screen-332x92.png",
        "Device not calibrated | " + found, "mode DSD-Mode-Ambient-332x92.png", "Device not calibrated | " + found,
        "mode DSD-Single-Scan-332x92.png", "Device ready | " + found };
    EXPECT_EQ(page.seen, expected);
    saveArtifact(panel, QStringLiteral("spectrel2-live"));
}

} // namespace
