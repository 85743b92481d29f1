// The backlight controller on the hardware-calibration page, as the run drives it: a scene display
// that the display list flags as an Apple display, its backlight under a fake sysfs root, the
// simulated colorimeter on the in-process hub reading the light the backlight leaves.
#include "InstrumentControllerTestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <lcms2.h>

#include <cmath>
#include <memory>

#include "AppleDisplayController.h"
#include "DisplayDDCPageModel.h"
#include "DisplayDDCPageView.h"
#include "DisplayEntry.h"
#include "DisplayProfileOptionsInfo.h"
#include "Host/HostBacklight.h"
#include "Host/HostScene.h"
#include "Instruments/VirtualScene.h"
#include "KaleonSDKWrapper.h"
#include "LogFileWatch.h"
#include "PreCalBrightnessModel.h"
#include "ScopedEnv.h"
#include "ScreenPatchesPainter.h"

namespace {

using ControllerTesting::lm3;

constexpr double kFullLuminance = 300; // cd/m2 of white at full backlight
// With 300 cd/m2 at full backlight and 1200 raw steps, one step of the node is worth 0.25 cd/m2.
// The end check of the search test allows for one such step.
constexpr long kMaximum = 1200;

// An sRGB-like panel whose native white is bluer than D65.
QString writeBluishPanel(const QString& path)
{
    // D65 lies near x 0.3127, y 0.3290; both coordinates here are lower, which is towards blue.
    // Pulling this white to D65 costs light, and the D65 case of the search test depends on that
    // loss.
    const cmsCIExyY white { 0.2848, 0.2932, 1.0 };
    const cmsCIExyYTRIPLE primaries { { 0.64, 0.33, 1.0 }, { 0.30, 0.60, 1.0 }, { 0.15, 0.06, 1.0 } };
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    // The three channels share one curve, so it is freed once, after the profile has been written
    // and closed.
    cmsToneCurve* curves[3] = { gamma, gamma, gamma };
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsSaveProfileToFile(profile, path.toLocal8Bit().constData());
    cmsCloseProfile(profile);
    cmsFreeToneCurve(gamma);
    return path;
}

// What one run left behind. Each sgFinished is kept in order, true meaning failed, so comparing
// the vector with a single element also catches a run that ends twice.
struct RunResult {
    std::vector<bool> finished;
    QString log;
    QStringList errors;
    // The page's colour at each reading.
    QStringList coloursRead;
};

// Notes what the page shows whenever the instrument hands a reading over.
class ColourAtReading : public ControllerTesting::LM3Listener {
public:
    explicit ColourAtReading(DisplayDDCPageView* page)
        : m_page(page)
    {
    }
    void didReceiveMeasurements(
        ZevrinDevice::DeviceController* controller, const std::vector<ZevrinDevice::Measurement>& received) override
    {
        // The base class still handles the reading; the colour is noted in addition to that.
        LM3Listener::didReceiveMeasurements(controller, received);
        colours << m_page->patchColor().name();
    }
    QStringList colours;

private:
    DisplayDDCPageView* m_page;
};

class AppleDisplayControllerTest : public ControllerTesting::ControllerTest {
protected:
    // The order matters: the sysfs root, the backlight node and the scene have to be in place
    // before the options select a display from the display list. The instrument comes last and
    // uses the same scene file.
    void SetUp() override
    {
        ControllerTest::SetUp();
        ASSERT_TRUE(root.isValid());
        sysfs = std::make_unique<ScopedEnv>("VELQUOR_SYSFS_ROOT", root.path().toLocal8Bit().constData());
        device = root.filePath(QStringLiteral("class/backlight/test0"));
        ASSERT_TRUE(QDir().mkpath(device));
        // Starting at 600 of 1200 keeps the backlight away from both ends and from the tested
        // targets, so no check of the final brightness can pass on the starting value.
        write(QStringLiteral("brightness"), "600\n");
        write(QStringLiteral("max_brightness"), QByteArray::number(qlonglong(kMaximum)) + '\n');

        // Display 0 says it is an Apple display; the display list flags it.
        const QString profile = writeBluishPanel(root.filePath(QStringLiteral("panel.icc")));
        ASSERT_TRUE(Instruments::SceneWriter(Host::HostScene::sceneFilePath().toStdString())
                        .update([&](Instruments::Scene& scene) {
                            // Clearing first leaves display 0 as the scene's single display, the
                            // one that is selected from the list below.
                            scene.displays.clear();
                            Instruments::SceneDisplay& d = scene.displayForUpdate(0);
                            d.profilePath = profile.toStdString();
                            d.luminance = kFullLuminance;
                            Instruments::SceneIdentity identity;
                            identity.name = "Studio Display";
                            identity.manufacturer = "APP";
                            identity.productCode = 0x1114;
                            identity.serialText = "SIMAPPLE001";
                            identity.output = Instruments::SceneIdentity::kPrimaryOutput;
                            d.identity = identity;
                        }));
        // Starting from a new options object keeps settings of an earlier test out of this one.
        // The Apple flag checked at the end is a precondition of the tests in this fixture.
        DisplayProfileOptionsInfo::resetInstance();
        options = DisplayProfileOptionsInfo::getInstance();
        const QList<DisplayEntry> displays = KaleonSDKWrapper::instance()->displayList();
        ASSERT_FALSE(displays.isEmpty());
        options->selectDisplay(displays.first());
        ASSERT_TRUE(options->isAppleDisplay);

        Instruments::SimulatedInstrument& sim = instrument("lm3", "/sim/apple-display-lm3");
        // The colorimeter reads the scene that also describes the display, so its light comes from
        // this panel's profile and luminance.
        sim.useSceneFile(Host::HostScene::sceneFilePath().toStdString());
        sim.setMode(ZevrinDevice::kZVDeviceModeSpotEmission);
        sim.plug();
        pump();
    }
    void TearDown() override
    {
        // The page was given pointers to the model and the painter, and the model one to the
        // controller. Each user therefore goes before what it uses, and the options are reset
        // after them.
        page.reset();
        painter.reset();
        model.reset();
        controller.reset();
        DisplayProfileOptionsInfo::resetInstance();
        ControllerTest::TearDown();
    }

    void write(const QString& name, const QByteArray& text)
    {
        QFile file(device + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    double backlight() const
    {
        // The level is a fraction, 1.0 being full. If the host call sets nothing, the -1 stays and
        // fails the comparisons made with it.
        double brightness = -1;
        Host::backlightBrightness(QStringLiteral("test0"), brightness);
        return brightness;
    }

    // The hardware-calibration page with the controller, from its start to the controller's end.
    RunResult run()
    {
        // Each call builds the objects anew, so a test can run several targets in a row. They are
        // fixture members because a test may still ask the controller for its backlight after the
        // run.
        RunResult out;
        brightnessModel = std::make_unique<PreCalBrightnessModel>(options);
        controller = std::make_unique<AppleDisplayController>(options, brightnessModel.get(), "lm3");
        model = std::make_unique<DisplayDDCPageModel>(options);
        // The patch window the page paints into, shown full screen as the run shows it.
        painter = std::make_unique<ScreenPatchesPainter>();
        painter->show();
        page = std::make_unique<DisplayDDCPageView>(model.get(), painter.get());
        model->setDisplayController(controller.get());
        ColourAtReading readings(page.get());
        // The colour listener is registered ahead of the controller, because the controller
        // answers a reading by moving on, which may change the patch on the page.
        listen(lm3(), readings);
        listen(lm3(), *controller);
        QObject::connect(controller.get(), qOverload<bool>(&BaseDisplayController::sgFinished),
            [&out](bool failed) { out.finished.push_back(failed); });
        // The watch starts just before the run, so the log text and errors it returns belong to
        // this run and not to an earlier one.
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        page->startDDC();
        // Pumping inside the wait keeps the simulated instrument delivering while the GUI events
        // run. The wait ends at the first sgFinished or after 60 seconds; a timeout is recorded
        // without leaving the function, so the listeners below are still removed.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                pump();
                return !out.finished.empty();
            },
            60000));
        // One more round lets a late second sgFinished or reading arrive before the results are
        // collected.
        pump();
        // The colour listener is a local object and must be off the hub before this function
        // returns.
        lm3().removeListener(&readings);
        lm3().removeListener(controller.get());
        out.log = log.added();
        out.errors = log.errors();
        out.coloursRead = readings.colours;
        return out;
    }

    // The number after the text in the log's line, -1 without one.
    static double loggedValue(const QString& log, const QString& text)
    {
        // The text is escaped because the searched lines contain full stops. The first match
        // counts, so a caller who wants a later line has to pass the log from that line on.
        const QRegularExpressionMatch match
            = QRegularExpression(QRegularExpression::escape(text) + QStringLiteral("([0-9.e+-]+)")).match(log);
        return match.hasMatch() ? match.captured(1).toDouble() : -1;
    }

    ScopedEnv simulation { "VELQUOR_SIMULATION", "1" };
    // Declared before the environment override that points into it, so on destruction the override
    // goes first and the directory after it.
    QTemporaryDir root;
    std::unique_ptr<ScopedEnv> sysfs;
    QString device;
    DisplayProfileOptionsInfo* options = nullptr;
    std::unique_ptr<PreCalBrightnessModel> brightnessModel;
    std::unique_ptr<AppleDisplayController> controller;
    std::unique_ptr<DisplayDDCPageModel> model;
    std::unique_ptr<ScreenPatchesPainter> painter;
    std::unique_ptr<DisplayDDCPageView> page;
};

TEST_F(AppleDisplayControllerTest, TheSearchBringsWhiteToTheTargetOnAWhitePage)
{
    // A native white is one search; a D65 white on the bluish panel measures the colours and
    // searches again for the light the white-point correction will take away.
    struct Case {
        const char* what;
        bool nativeWhite;
    };
    for (const Case c : { Case { "native white", true }, Case { "D65", false } }) {
        SCOPED_TRACE(c.what);
        options->luminance = 120;
        // Type 4 is the native white and type 1 the corrected one; the next check guards against
        // these numbers changing their meaning.
        options->setWhitePointType(c.nativeWhite ? 4 : 1);
        ASSERT_EQ(options->isNativeWhitePoint(), c.nativeWhite);
        const RunResult r = run();
        ASSERT_EQ(r.finished, std::vector<bool> { false }) << r.log.toStdString();
        EXPECT_TRUE(r.errors.isEmpty()) << r.errors.join('\n').toStdString();
        EXPECT_EQ(controller->backlight(), QStringLiteral("test0"));
        // A search checks its lower and upper bound before it bisects. Those give about 60 and 300
        // cd/m2, neither of which is 120, so at least a third reading is needed.
        ASSERT_GE(r.coloursRead.size(), 3);
        // White from the first reading on; the colour patches only when the white is corrected.
        const QString white = QStringLiteral("#ffffff");
        EXPECT_EQ(r.coloursRead.front(), white);
        const QStringList colours { QStringLiteral("#ff0000"), QStringLiteral("#00ff00"), QStringLiteral("#0000ff"),
            white };
        // The first red reading marks the end of the first search. What precedes it must be white,
        // and the four readings from there on must be the colour patches in their order.
        const int at = r.coloursRead.indexOf(colours.front());
        if (c.nativeWhite) {
            EXPECT_EQ(r.coloursRead.count(white), r.coloursRead.size()) << r.coloursRead.join(' ').toStdString();
        } else {
            ASSERT_GT(at, 0) << r.coloursRead.join(' ').toStdString();
            EXPECT_EQ(r.coloursRead.mid(at, 4), colours);
            EXPECT_EQ(r.coloursRead.mid(0, at).count(white), at) << r.coloursRead.join(' ').toStdString();
        }
        double target = 120;
        if (!c.nativeWhite) {
            const double factor = loggedValue(r.log, QStringLiteral("; factor = "));
            target = loggedValue(r.log, QStringLiteral("Computed the new target luminance = "));
            // The correction has to cost this panel more than 2 percent of its light, or the
            // second search would prove little. With a factor of 1.10, for example, the new target
            // would be about 132 cd/m2.
            EXPECT_GT(factor, 1.02) << r.log.toStdString();
            EXPECT_NEAR(target, 120 * factor, 3.0);
        }
        // The last search ended within 2 cd/m2, and the backlight left there gives that light.
        const int last = r.log.lastIndexOf(QStringLiteral("Target luminance achieved "));
        // A corrected white logs this line once per search, so the last occurrence is the one that
        // belongs to the final target.
        ASSERT_GE(last, 0) << r.log.toStdString();
        EXPECT_NEAR(loggedValue(r.log.mid(last), QStringLiteral("Target luminance achieved ")), target, 2.0);
        // The tolerance is the search's 2 cd/m2 plus one raw step of 0.25. For a target of 120 the
        // backlight must therefore end near 0.4, give or take 0.0075.
        EXPECT_NEAR(backlight() * kFullLuminance, target, 2.0 + kFullLuminance / kMaximum);
    }
}

TEST_F(AppleDisplayControllerTest, ATargetOutOfReachEndsTheRunAsFailed)
{
    // Native white keeps the run to one search, so the bound that stops it is met with the target
    // exactly as set.
    options->setWhitePointType(4);
    struct Case {
        double target;
        const char* line;
        double reach; // the light at the bound that stopped it
    };
    for (const Case c :
        { Case { 30, "Target luminance too low. The monitor can only go as low as ", 0.2 * kFullLuminance },
            Case { 450, "Target luminance too high. The monitor can only go as high as ", kFullLuminance } }) {
        SCOPED_TRACE(c.target);
        options->luminance = c.target;
        const RunResult r = run();
        EXPECT_EQ(r.finished, std::vector<bool> { true });
        // The bounds are 0.2 and 1.0 of 300 cd/m2, so the reported limits are about 60 for the
        // target of 30 and 300 for the target of 450. An unreachable target fails the run without
        // an entry among the logged errors.
        EXPECT_NEAR(loggedValue(r.log, QString::fromLatin1(c.line)), c.reach, 0.02 * c.reach) << r.log.toStdString();
        EXPECT_TRUE(r.errors.isEmpty()) << r.errors.join('\n').toStdString();
    }
}

TEST_F(AppleDisplayControllerTest, ABacklightTheKernelRefusesEndsTheRunWithItsError)
{
    // A node that takes no write, even from a user who may write anything.
    ASSERT_TRUE(QFile::remove(device + QStringLiteral("/brightness")));
    // A directory in place of the file cannot be opened for writing, whatever rights the user has.
    ASSERT_TRUE(QDir().mkpath(device + QStringLiteral("/brightness")));
    int refused = 0;
    // The direct call fetches the error number this system gives, so the log line expected below
    // need not assume one. The 0.2 is the lower bound, where the search begins.
    ASSERT_FALSE(Host::setBacklightBrightness(QStringLiteral("test0"), 0.2, refused));
    ASSERT_NE(refused, 0);
    options->luminance = 120;
    const RunResult r = run();
    EXPECT_EQ(r.finished, std::vector<bool> { true });
    EXPECT_EQ(r.errors,
        QStringList {
            QStringLiteral("IODisplaySetFloatParameter: Failed to set brightness to 0.2 of display 0 (error %1)")
                .arg(refused) });
    EXPECT_TRUE(r.coloursRead.isEmpty()) << "nothing is measured";
}

// The signal is counted right after the call, without running the event loop, so startCalibration
// itself has to report the failure. The attach succeeds because the backlight does not depend on
// the instrument.
TEST_F(AppleDisplayControllerTest, WithoutAnInstrumentTheRunEndsAtOnce)
{
    options->luminance = 120;
    AppleDisplayController alone(options, nullptr, "no-such-instrument");
    ASSERT_TRUE(alone.attach());
    QSignalSpy finished(&alone, qOverload<bool>(&BaseDisplayController::sgFinished));
    alone.startCalibration();
    ASSERT_EQ(finished.size(), 1);
    EXPECT_TRUE(finished.at(0).at(0).toBool());
}

TEST_F(AppleDisplayControllerTest, WithoutABacklightTheDisplayCannotBeAttached)
{
    // The sysfs root stays valid but offers no backlight class, so attach has nothing to find.
    ASSERT_TRUE(QDir(root.filePath(QStringLiteral("class/backlight"))).removeRecursively());
    AppleDisplayController alone(options, nullptr, "lm3");
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    EXPECT_FALSE(alone.attach());
    EXPECT_EQ(log.errors(), QStringList { QStringLiteral("_framebuffer NULL") });
}

// The slot is called directly after attach, with no run in progress. The backlight starts at half,
// so reading 1.0 afterwards shows that the slot raised it, and the error code must pass through
// unchanged.
TEST_F(AppleDisplayControllerTest, AnInstrumentErrorGivesTheDisplayItsFullBrightnessBack)
{
    AppleDisplayController alone(options, nullptr, "lm3");
    ASSERT_TRUE(alone.attach());
    QSignalSpy errors(&alone, &BaseDisplayController::sgMeasurementError);
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    alone.onMeasurementError(7);
    EXPECT_DOUBLE_EQ(backlight(), 1.0);
    EXPECT_EQ(log.errors(), QStringList { QStringLiteral("Measurement Error: 7") });
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.at(0).at(0).toInt(), 7);
}

} // namespace
