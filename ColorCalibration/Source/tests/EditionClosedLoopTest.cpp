// A whole hardware calibration of the edition monitor through the real protocol: the controller
// sends its commands, LUTs and matrix as MPSSE byte streams to the simulated bridge, the simulated
// monitor writes what it decoded into its scene display, and the light model shows it.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <lcms2.h>

#include <cmath>
#include <cstdio>
#include <mutex>

#include <Instruments/MeasurementModels.h>
#include <Instruments/VirtualScene.h>

#include "ColorCalibrator.h"
#include "EditionBridge.h"
#include "MonitorRecord.h"
#include "OrdvaneDisplayController.h"
#include "QtTestApplication.h"
#include "ScopedEnv.h"
#include "SimulatedMonitor.h"
#include "TestFolder.h"

using namespace ColorCalibration;
using calibtest::Vec3;

namespace {

const auto* const app = addQtApplication<QCoreApplication>("OrdvaneColorCalibration_tests");

// A colorimeter on the scene display the monitor drives: its profile, brightness, contrast and the
// pipeline the simulated monitor wrote into the scene.
class SceneMeter {
public:
    Vec3 xyz(const Vec3& rgb)
    {
        Instruments::Scene scene;
        std::string error;
        Instruments::Vec3 out {};
        if (!Instruments::readSceneFile(Instruments::sceneFilePath(), scene, error) || !scene.display(0)
            || !m_meter.measure(*scene.display(0), { rgb[0] / 255, rgb[1] / 255, rgb[2] / 255 }, out, error)) {
            ADD_FAILURE() << "no reading: " << error;
            return { 0, 0, 0 };
        }
        return { out[0], out[1], out[2] };
    }
    Vec3 yxy(const Vec3& rgb)
    {
        const Vec3 v = xyz(rgb);
        const double s = v[0] + v[1] + v[2];
        return { v[1], v[0] / s, v[1] / s };
    }

private:
    Instruments::DisplayColorimeter m_meter;
};

// The monitor as the run found it: its controls, preset and every preset's pipeline, with no colour
// state left open and its own controls unlocked.
void expectTheMonitorAsBefore(const D2XX::MonitorState& after, const D2XX::MonitorState& before)
{
    EXPECT_EQ(after.brightness, before.brightness);
    EXPECT_EQ(after.contrast, before.contrast);
    EXPECT_EQ(after.preset, before.preset);
    EXPECT_FALSE(after.colorStateOpen);
    EXPECT_FALSE(after.controlsLocked);
    for (size_t p = 0; p < 2; ++p) {
        const D2XX::MonitorPipeline& a = after.presets[p];
        const D2XX::MonitorPipeline& b = before.presets[p];
        EXPECT_EQ(a.preLut, b.preLut) << "preset " << p + 1;
        EXPECT_EQ(a.matrix, b.matrix) << "preset " << p + 1;
        EXPECT_EQ(a.postLut, b.postLut) << "preset " << p + 1;
        EXPECT_EQ(a.hue, b.hue) << "preset " << p + 1;
        EXPECT_EQ(a.saturation, b.saturation) << "preset " << p + 1;
    }
}

class EditionClosedLoopTest : public calibtest::EditionBridgeFixture {
protected:
    void SetUp() override
    {
        EditionBridgeFixture::SetUp();
        std::string error;
        ASSERT_TRUE(Instruments::ensureDefaultScene(error)) << error;
        // A panel of the edition's brightness: 250 cd/m2 at full backlight.
        ASSERT_TRUE(Instruments::SceneWriter().update(
            [](Instruments::Scene& scene) { scene.displayForUpdate(0).luminance = 250; }));
        // The simulated monitor "Ordvane OA2512" of the scene, behind its bridge.
        D2XX::removeSimulatedBridges();
        bridge = D2XX::addSimulatedBridge("SIM2512001", 0);
        bridge->setOnChange([](const D2XX::MonitorState& state) { D2XX::writeMonitorToScene(0, state); });
        ASSERT_TRUE(D2XX::writeMonitorToScene(0, bridge->monitor()));
        controller = new OrdvaneDisplayController(std::make_unique<calibtest::PacedConnection>());
        ASSERT_TRUE(controller->open((unsigned short)0));
        calibrator()->testSetCurrentController(controller);
        calibrator()->attach(&messages);
    }
    void TearDown() override
    {
        calibrator()->detach(&messages);
        calibrator()->testSetCurrentController(nullptr);
        bridge->setOnChange(nullptr);
        EditionBridgeFixture::TearDown();
    }
    static ColorCalibrator* calibrator() { return ColorCalibrator::getInstance(); }

    ScopedEnv pacing { "VELQUOR_PACING", "0" };
    ScopedEnv simulation { "VELQUOR_SIMULATION", "1" };
    calibtest::VirtualMonitor unused;
    SceneMeter panel;
    OrdvaneDisplayController* controller = nullptr;
    calibtest::RecordingMessageObserver messages;
};

TEST_F(EditionClosedLoopTest, TheMonitorReachesSrgbAt120ThroughTheBridge)
{
    calibtest::ScriptedMeasureObserver observer(unused);
    observer.reading = [this](const Vec3& rgb) { return panel.yxy(rgb); };
    ASSERT_TRUE(calibrator()->attach(&observer));
    ASSERT_TRUE(calibrator()->setColorSpace(ColorCalibrator::CS_SRGB));
    ASSERT_TRUE(calibrator()->setWhitePointIlluminant(ColorCalibrator::CIE_D65));
    ASSERT_TRUE(calibrator()->setGamma(2.2));
    ASSERT_TRUE(calibrator()->setLuminance(120));
    ASSERT_TRUE(calibrator()->setContrastRatioNative());
    ASSERT_TRUE(calibrator()->start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->calibrateThread().isRunning(); }, 120000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !observer.completions.isEmpty(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(observer.completions, QList<int>({ 1 })) << messages.lines.join('\n').toStdString();

    // The tables went over the wire and were taken on apply.
    const D2XX::MonitorState state = bridge->monitor();
    EXPECT_FALSE(state.colorStateOpen);
    Instruments::Scene scene;
    std::string error;
    ASSERT_TRUE(Instruments::readSceneFile(Instruments::sceneFilePath(), scene, error)) << error;
    ASSERT_TRUE(scene.display(0)->pipeline.has_value());
    EXPECT_EQ(scene.display(0)->pipeline->postLut[0].size(), 1024u);
    int chunks = 0;
    for (const auto& m : state.commands)
        chunks += m.size() > 5 && m[3] == 0xF0 && (m[4] == 0x34 || m[4] == 0x30);
    EXPECT_GE(chunks, 3 * 16 + 3 * 64);

    const Vec3 white = panel.yxy({ 255, 255, 255 });
    EXPECT_NEAR(white[1], 0.3127, 0.003);
    EXPECT_NEAR(white[2], 0.3290, 0.003);
    EXPECT_NEAR(white[0], 120.0, 3.6);
    const Vec3 grey = panel.yxy({ 128, 128, 128 });
    EXPECT_NEAR(std::log(grey[0] / white[0]) / std::log(128.0 / 255.0), 2.2, 0.05);

    // The measured tone curves of the three channels and the grey against the target.
    QImage plot(520, 520, QImage::Format_RGB32);
    plot.fill(Qt::white);
    {
        QPainter painter(&plot);
        painter.setRenderHint(QPainter::Antialiasing);
        auto at = [](double v, double y) { return QPointF(10 + 500 * v, 510 - 500 * y); };
        painter.setPen(QPen(Qt::lightGray, 1));
        painter.drawRect(QRectF(at(0, 1), at(1, 0)));
        const Vec3 black = panel.xyz({ 0, 0, 0 });
        const QColor colours[5] = { Qt::black, Qt::red, QColor(0, 160, 0), Qt::blue, Qt::darkGray };
        for (int c = -1; c < 4; ++c) {
            QPolygonF line;
            for (int level = 0; level <= 255; level += 5) {
                const double v = level / 255.0;
                double y = std::pow(v, 2.2);
                if (c >= 0) {
                    Vec3 rgb { 0, 0, 0 }, full { 0, 0, 0 };
                    for (size_t k = 0; k < 3; ++k)
                        if (c == 3 || size_t(c) == k) {
                            rgb[k] = level;
                            full[k] = 255;
                        }
                    y = (panel.xyz(rgb)[1] - black[1]) / (panel.xyz(full)[1] - black[1]);
                }
                line << at(v, y);
            }
            painter.setPen(QPen(colours[c + 1], c < 0 ? 3 : 1.5, c < 0 ? Qt::DashLine : Qt::SolidLine));
            painter.drawPolyline(line);
        }
    }
    const QString folder = QStringLiteral(VELQUOR_ARTIFACT_DIR);
    QDir().mkpath(folder);
    EXPECT_TRUE(plot.save(folder + QStringLiteral("/edition-monitor-calibration.png")));
    calibrator()->detach(&observer);
    controller->calibrateThread().releaseMatchingObjects();
}

// A cancel at any step leaves the monitor as the user had it: its brightness, contrast and preset,
// and the pipelines of both presets, with no colour state open. Once the tables are applied (the
// luminance step) the cancel sends the factory ones back: no program kept any of this monitor.
TEST_F(EditionClosedLoopTest, ACancelAtAnyStepLeavesTheMonitorAsItWas)
{
    // Cancels once the thread reports the status (the tables' steps measure nothing).
    struct CancellingMessages : calibtest::RecordingMessageObserver {
        int at = -1;
        IMeasureObserver* measures = nullptr;
        void statusUpdate(int code) override
        {
            RecordingMessageObserver::statusUpdate(code);
            if (code == at && measures) {
                measures->cancel(ColorCalibrator::COMPLETE_USER_CANCEL);
                at = -1;
            }
        }
    };
    struct Case {
        const char* step;
        int cancelAtMeasurement;
        int cancelAtStatus;
    };
    const Case cases[] = {
        { "setting the contrast", 2, -1 },
        { "measuring the patches", -1, IMessageObserver::CAL_MEASURE_PATCHES_1 },
        // The status reaches the observer queued: this cancel lands while the many output-table
        // chunks are still going out, well before the apply.
        { "loading the input tables", -1, IMessageObserver::CAL_LOAD_PRELUT_DATA },
        { "setting the luminance", -1, IMessageObserver::CAL_SET_LUMINANCE },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        const D2XX::MonitorState before = bridge->monitor();
        calibtest::ScriptedMeasureObserver observer(unused);
        observer.reading = [this](const Vec3& rgb) { return panel.yxy(rgb); };
        observer.cancelAt = c.cancelAtMeasurement;
        observer.cancelCode = ColorCalibrator::COMPLETE_USER_CANCEL;
        CancellingMessages cancelling;
        cancelling.at = c.cancelAtStatus;
        cancelling.measures = &observer;
        ASSERT_TRUE(calibrator()->attach(&observer));
        ASSERT_TRUE(calibrator()->attach(&cancelling));
        ASSERT_TRUE(calibrator()->setColorSpace(ColorCalibrator::CS_SRGB));
        ASSERT_TRUE(calibrator()->setWhitePointIlluminant(ColorCalibrator::CIE_D65));
        ASSERT_TRUE(calibrator()->setGamma(2.2));
        ASSERT_TRUE(calibrator()->setLuminance(120));
        ASSERT_TRUE(calibrator()->start());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->calibrateThread().isRunning(); }, 120000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !observer.completions.isEmpty(); }, 5000));
        QCoreApplication::processEvents();
        calibrator()->detach(&cancelling);
        calibrator()->detach(static_cast<IMeasureObserver*>(&observer));
        EXPECT_EQ(observer.completions, QList<int>({ int(ColorCalibrator::COMPLETE_USER_CANCEL) }));

        expectTheMonitorAsBefore(bridge->monitor(), before);
    }
}

// A first run on a fresh monitor of a fresh scene, cancelled at its first measured step: what the
// monitor answered before the run is what the scene showed, so its put back leaves the display's
// white, black and grey as they were.
TEST_F(EditionClosedLoopTest, AFirstRunCancelledOnAFreshMonitorLeavesTheDisplayAsItWas)
{
    const Vec3 white = panel.xyz({ 255, 255, 255 });
    const Vec3 black = panel.xyz({ 0, 0, 0 });
    const Vec3 grey = panel.xyz({ 128, 128, 128 });
    EXPECT_NEAR(white[1], 250, 2.5) << "the scene's own white";
    calibtest::ScriptedMeasureObserver observer(unused);
    observer.reading = [this](const Vec3& rgb) { return panel.yxy(rgb); };
    observer.cancelAt = 2;
    observer.cancelCode = ColorCalibrator::COMPLETE_USER_CANCEL;
    ASSERT_TRUE(calibrator()->attach(&observer));
    ASSERT_TRUE(calibrator()->setColorSpace(ColorCalibrator::CS_SRGB));
    ASSERT_TRUE(calibrator()->setWhitePointIlluminant(ColorCalibrator::CIE_D65));
    ASSERT_TRUE(calibrator()->setGamma(2.2));
    ASSERT_TRUE(calibrator()->setLuminance(120));
    ASSERT_TRUE(calibrator()->start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->calibrateThread().isRunning(); }, 120000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !observer.completions.isEmpty(); }, 5000));
    QCoreApplication::processEvents();
    calibrator()->detach(static_cast<IMeasureObserver*>(&observer));
    EXPECT_EQ(observer.completions, QList<int>({ int(ColorCalibrator::COMPLETE_USER_CANCEL) }));

    const Vec3 whiteAfter = panel.xyz({ 255, 255, 255 });
    const Vec3 blackAfter = panel.xyz({ 0, 0, 0 });
    const Vec3 greyAfter = panel.xyz({ 128, 128, 128 });
    std::printf("[fresh cancel] white Y %.2f -> %.2f cd/m2, black Y %.4f -> %.4f, grey Y %.2f -> %.2f\n", white[1],
        whiteAfter[1], black[1], blackAfter[1], grey[1], greyAfter[1]);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(whiteAfter[i], white[i], white[i] * 0.005) << i;
        EXPECT_NEAR(blackAfter[i], black[i], black[i] * 0.005 + 1e-6) << i;
        EXPECT_NEAR(greyAfter[i], grey[i], grey[i] * 0.005) << i;
    }
}

// The monitor let go while it calibrates itself (another display chosen, the program's end): the
// run stops between its steps and puts the monitor back before its controller goes.
TEST_F(EditionClosedLoopTest, AMonitorLetGoWhileItCalibratesIsLeftAsItWas)
{
    bridge->changeMonitor([](D2XX::MonitorState& state) {
        state.brightness = 63;
        state.contrast = 58;
    });
    const D2XX::MonitorState before = bridge->monitor();
    calibtest::ScriptedMeasureObserver observer(unused);
    observer.reading = [this](const Vec3& rgb) { return panel.yxy(rgb); };
    ASSERT_TRUE(calibrator()->attach(&observer));
    ASSERT_TRUE(calibrator()->setColorSpace(ColorCalibrator::CS_SRGB));
    ASSERT_TRUE(calibrator()->setWhitePointIlluminant(ColorCalibrator::CIE_D65));
    ASSERT_TRUE(calibrator()->setGamma(2.2));
    ASSERT_TRUE(calibrator()->setLuminance(120));
    ASSERT_TRUE(calibrator()->start());
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return messages.codes.contains(int(IMessageObserver::CAL_MEASURE_PATCHES_1)); }, 120000));

    calibrator()->testSetCurrentController(nullptr);
    controller = nullptr;
    // The ended thread's last log lines reach the logger here, not in a later test.
    QCoreApplication::processEvents();
    expectTheMonitorAsBefore(bridge->monitor(), before);
}

// The program's record of its monitors in a folder of the test's own, for the test's length.
struct RecordFolder {
    VelquorTest::TestFolder folder { "monitor-put-back" };
    const QString path = QString::fromStdString(folder.path()) + QStringLiteral("/Monitor Records/");
    RecordFolder() { MonitorRecord::setFolder(path); }
    ~RecordFolder() { MonitorRecord::setFolder(QString()); }
};

// What the scene shows of one calibrated monitor, against the run's target.
struct Shown {
    double diag[3] = { 0, 0, 0 };
    double whiteDeltaE = 0; // of the white against the target white
    double luminanceError = 0; // percent of the target
    double greyDeltaE = 0; // the worst grey against neutral
    double gamma = 0; // of the greys between 10 % and 90 %
    double gammaSpread = 0; // the largest departure of one grey's exponent from that
};

// A calibration of the monitor's own pipeline to a white, a gamma and a luminance, in the sRGB
// gamut of the panel: the matrix mostly moves the white.
class EditionRecalibrationTest : public EditionClosedLoopTest {
protected:
    // The run's completion code; with cancelAt, the user cancels at that reading.
    int calibrate(ColorCalibrator::eCIEIlluminant white, double gamma, double luminance, int cancelAt = 0)
    {
        calibtest::ScriptedMeasureObserver observer(unused);
        observer.reading = [this](const Vec3& rgb) { return panel.yxy(rgb); };
        if (cancelAt > 0) {
            observer.cancelAt = cancelAt;
            observer.cancelCode = ColorCalibrator::COMPLETE_USER_CANCEL;
        }
        EXPECT_TRUE(calibrator()->attach(&observer));
        // As the program starts a run: the preset the monitor is calibrated in.
        EXPECT_TRUE(calibrator()->setCurrentPreset(ColorCalibrator::PRESET_CAL1));
        EXPECT_TRUE(calibrator()->setColorSpace(ColorCalibrator::CS_SRGB));
        EXPECT_TRUE(calibrator()->setWhitePointIlluminant(white));
        EXPECT_TRUE(calibrator()->setGamma(gamma));
        EXPECT_TRUE(calibrator()->setLuminance(luminance));
        EXPECT_TRUE(calibrator()->setContrastRatioNative());
        EXPECT_TRUE(calibrator()->start());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !controller->calibrateThread().isRunning(); }, 240000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !observer.completions.isEmpty(); }, 5000));
        QCoreApplication::processEvents();
        calibrator()->detach(static_cast<IMeasureObserver*>(&observer));
        return observer.completions.value(0, -1);
    }

    Shown shown(double x, double y, double luminance, double gamma)
    {
        Shown out;
        const D2XX::MonitorState state = bridge->monitor();
        for (int c = 0; c < 3; ++c)
            out.diag[c] = double(int16_t(state.active().matrix[size_t(c * 4)])) / 1024.0;
        const Vec3 white = panel.xyz({ 255, 255, 255 });
        const Vec3 black = panel.xyz({ 0, 0, 0 });
        // The target white at the luminance the monitor shows: the chromaticity alone counts.
        const cmsCIEXYZ target { x / y, 1.0, (1 - x - y) / y };
        auto lab = [&](const Vec3& v) {
            const cmsCIEXYZ xyz { v[0] / white[1], v[1] / white[1], v[2] / white[1] };
            cmsCIELab out {};
            cmsXYZ2Lab(&target, &out, &xyz);
            return out;
        };
        const cmsCIELab whiteLab = lab(white);
        const cmsCIELab neutralWhite { whiteLab.L, 0, 0 };
        out.whiteDeltaE = cmsCIE2000DeltaE(&whiteLab, &neutralWhite, 1, 1, 1);
        out.luminanceError = 100.0 * (white[1] - luminance) / luminance;
        double sum = 0;
        std::vector<double> exponents;
        for (int level = 26; level <= 230; level += 17) {
            const Vec3 grey = panel.xyz({ double(level), double(level), double(level) });
            const cmsCIELab g = lab(grey);
            const cmsCIELab neutral { g.L, 0, 0 };
            out.greyDeltaE = std::max(out.greyDeltaE, cmsCIE2000DeltaE(&g, &neutral, 1, 1, 1));
            const double share = (grey[1] - black[1]) / (white[1] - black[1]);
            exponents.push_back(std::log(share) / std::log(level / 255.0));
            sum += exponents.back();
        }
        out.gamma = sum / double(exponents.size());
        for (double e : exponents)
            out.gammaSpread = std::max(out.gammaSpread, std::fabs(e - gamma));
        return out;
    }

    // A D50 / 2.4 run whose profile was installed, and what the monitor holds after it.
    void calibrateAndKeep(D2XX::MonitorPipeline& calibrated)
    {
        ASSERT_EQ(calibrate(ColorCalibrator::CIE_D50, 2.4, 120), 1) << messages.lines.join('\n').toStdString();
        ASSERT_TRUE(calibrator()->keepMonitor());
        calibrated = bridge->monitor().active();
    }

    static void print(const char* what, const Shown& s)
    {
        std::printf("[recalibration] %s: matrix diag(%.3f, %.3f, %.3f), white dE00 %.3f, luminance %+.2f %%, "
                    "greys max dE00 %.3f, gamma %.3f (worst grey off by %.3f)\n",
            what, s.diag[0], s.diag[1], s.diag[2], s.whiteDeltaE, s.luminanceError, s.greyDeltaE, s.gamma,
            s.gammaSpread);
    }

    static void expectOnTarget(const Shown& s, double gamma)
    {
        EXPECT_LT(s.whiteDeltaE, 1.0);
        EXPECT_LT(std::fabs(s.luminanceError), 3.0);
        EXPECT_LT(s.greyDeltaE, 1.0);
        EXPECT_NEAR(s.gamma, gamma, 0.05);
    }
};

// A monitor calibrated a second time is measured as its panel is, not through the first run's
// matrix and tables: the D65 / 2.2 run after a D50 / 2.4 one shows what the same run shows on a
// monitor in its factory state.
TEST_F(EditionRecalibrationTest, ASecondRunMeasuresThePanelNotTheFirstRunsPipeline)
{
    ASSERT_EQ(calibrate(ColorCalibrator::CIE_D50, 2.4, 120), 1) << messages.lines.join('\n').toStdString();
    const Shown first = shown(0.3457, 0.3585, 120, 2.4);
    print("first run, D50 / 2.4", first);
    expectOnTarget(first, 2.4);

    ASSERT_EQ(calibrate(ColorCalibrator::CIE_D65, 2.2, 120), 1) << messages.lines.join('\n').toStdString();
    const Shown second = shown(0.3127, 0.3290, 120, 2.2);
    print("second run, D65 / 2.2 after D50 / 2.4", second);
    {
        SCOPED_TRACE("the second run");
        expectOnTarget(second, 2.2);
    }

    // The same run on the monitor as it left the factory.
    bridge->changeMonitor([](D2XX::MonitorState& state) {
        state.presets = {};
        state.brightness = 50;
        state.contrast = 50;
    });
    ASSERT_TRUE(D2XX::writeMonitorToScene(0, bridge->monitor()));
    ASSERT_EQ(calibrate(ColorCalibrator::CIE_D65, 2.2, 120), 1) << messages.lines.join('\n').toStdString();
    const Shown factory = shown(0.3127, 0.3290, 120, 2.2);
    print("D65 / 2.2 from the factory state", factory);
    {
        SCOPED_TRACE("from the factory state");
        expectOnTarget(factory, 2.2);
    }
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(second.diag[c], factory.diag[c], 0.01) << "channel " << c;
    controller->calibrateThread().releaseMatchingObjects();
}

// A run that ends early after an earlier run had calibrated the monitor: everything of the earlier
// run comes back, its tables from the record, and the record stays what it was. Cancelled while
// the patches are measured (the factory pipeline is applied by then), or ended by the road after
// the hardware calibration finished (the patches or the profile failed): the road puts it back.
TEST_F(EditionRecalibrationTest, ARunThatEndsEarlyPutsTheEarlierCalibrationBack)
{
    const RecordFolder recordFolder;
    const QString& records = recordFolder.path;
    ASSERT_EQ(calibrate(ColorCalibrator::CIE_D50, 2.4, 120), 1) << messages.lines.join('\n').toStdString();
    ASSERT_TRUE(calibrator()->keepMonitor());
    bridge->changeMonitor([](D2XX::MonitorState& state) {
        state.brightness = 84;
        state.contrast = 70;
    });
    ASSERT_TRUE(D2XX::writeMonitorToScene(0, bridge->monitor()));
    auto recordFiles = [&] {
        QMap<QString, QByteArray> files;
        for (const QFileInfo& info : QDir(records).entryInfoList(QDir::Files | QDir::Hidden)) {
            QFile file(info.filePath());
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            files.insert(info.fileName(), file.readAll());
        }
        return files;
    };
    const D2XX::MonitorState before = bridge->monitor();
    const QMap<QString, QByteArray> recordBefore = recordFiles();
    ASSERT_FALSE(recordBefore.isEmpty());
    const Vec3 whiteBefore = panel.yxy({ 255, 255, 255 });

    struct Case {
        const char* end;
        bool cancelAtThePatches;
    };
    for (const Case& c : { Case { "cancelled at the patches", true }, Case { "ended by the road", false } }) {
        SCOPED_TRACE(c.end);
        // The contrast search takes its readings first; the patches come after them.
        const int end = calibrate(ColorCalibrator::CIE_D65, 2.2, 120, c.cancelAtThePatches ? 40 : 0);
        if (c.cancelAtThePatches) {
            EXPECT_EQ(end, int(ColorCalibrator::COMPLETE_USER_CANCEL));
            // The run put it all back itself: the road has nothing left to do.
            EXPECT_FALSE(calibrator()->hasMonitorToPutBack());
        } else {
            ASSERT_EQ(end, 1);
            EXPECT_NE(bridge->monitor().active().matrix, before.active().matrix);
            EXPECT_NE(recordFiles(), recordBefore);
            ASSERT_TRUE(calibrator()->hasMonitorToPutBack());
            ASSERT_TRUE(calibrator()->startMonitorPutBack());
            ASSERT_TRUE(QTest::qWaitFor([&] { return !calibrator()->isCalibrating(); }, 240000));
            EXPECT_FALSE(calibrator()->hasMonitorToPutBack());
        }
        EXPECT_TRUE(calibrator()->monitorPutBackWorked());

        expectTheMonitorAsBefore(bridge->monitor(), before);
        EXPECT_EQ(bridge->monitor().uniformity, before.uniformity);
        EXPECT_EQ(recordFiles(), recordBefore);
        const Vec3 white = panel.yxy({ 255, 255, 255 });
        EXPECT_NEAR(white[1], whiteBefore[1], 1e-4);
        EXPECT_NEAR(white[2], whiteBefore[2], 1e-4);
        std::printf("[put back] %s: white x %.4f y %.4f Y %.1f (before the run x %.4f y %.4f Y %.1f)\n", c.end,
            white[1], white[2], white[0], whiteBefore[1], whiteBefore[2], whiteBefore[0]);
    }
    // An installed profile keeps what the run left.
    ASSERT_EQ(calibrate(ColorCalibrator::CIE_D65, 2.2, 120), 1);
    ASSERT_TRUE(calibrator()->keepMonitor());
    EXPECT_FALSE(calibrator()->hasMonitorToPutBack());
    EXPECT_FALSE(calibrator()->startMonitorPutBack());
    controller->calibrateThread().releaseMatchingObjects();
}

// A cancel while the patches are measured on a monitor in its factory state: the factory tables
// the run measured through are what goes back, so no table goes over the bus a second time.
TEST_F(EditionRecalibrationTest, APutBackSendsOnlyTheTablesTheMonitorDoesNotHold)
{
    const D2XX::MonitorState before = bridge->monitor();
    bridge->clearWrites();
    EXPECT_EQ(calibrate(ColorCalibrator::CIE_D65, 2.2, 120, 40), int(ColorCalibrator::COMPLETE_USER_CANCEL));
    // Without a record the program cannot know the monitor was in its factory state: it says what it restored.
    EXPECT_FALSE(calibrator()->monitorPutBackWorked());
    EXPECT_EQ(calibrator()->monitorPutBack(), ColorCalibrator::PUT_BACK_FACTORY_TABLES);
    const D2XX::MonitorState after = bridge->monitor();
    int chunks = 0;
    for (const auto& m : after.commands)
        chunks += m.size() > 5 && m[3] == 0xF0 && (m[4] == 0x34 || m[4] == 0x30);
    // The factory tables once, before the first patch: 16 chunks of each input table, 64 of each
    // output table.
    EXPECT_EQ(chunks, 3 * 16 + 3 * 64);
    EXPECT_TRUE(log.has(QStringLiteral("6 of the six tables were in the monitor already")));
    EXPECT_EQ(after.active().preLut, before.active().preLut);
    EXPECT_EQ(after.active().matrix, before.active().matrix);
    EXPECT_EQ(after.active().postLut, before.active().postLut);
    EXPECT_EQ(after.brightness, before.brightness);
    EXPECT_EQ(after.contrast, before.contrast);
    controller->calibrateThread().releaseMatchingObjects();
}

// Load Calibration sends tables of the user's choosing: the record keeps them, and a recalibration
// cancelled at the patches puts exactly those back, not the tables of the calibration before.
TEST_F(EditionRecalibrationTest, ACancelAfterLoadCalibrationPutsBackWhatWasLoaded)
{
    const RecordFolder records;
    D2XX::MonitorPipeline calibrated;
    calibrateAndKeep(calibrated);
    if (HasFatalFailure())
        return;

    // Tables as a calibration file of this monitor brings them (its target as the run's): a matrix
    // of its own, darker input tables.
    std::vector<unsigned short> pre[3], post[3];
    std::vector<double> unit;
    ASSERT_TRUE(controller->factoryTables(pre, post, unit));
    for (int c = 0; c < 3; ++c)
        for (unsigned short& v : pre[c])
            v = (unsigned short)(v * (9 - c) / 10);
    ASSERT_TRUE(controller->stateSetColorMatrix({ 0x3a0 / 1024.0, 0, 0, 0, 0x380 / 1024.0, 0, 0, 0, 0x300 / 1024.0 }));
    ASSERT_TRUE(controller->stateSetRedPreLUT(pre[0]) && controller->stateSetGreenPreLUT(pre[1])
        && controller->stateSetBluePreLUT(pre[2]));
    ASSERT_TRUE(controller->stateSetRedPostLUT(post[0]) && controller->stateSetGreenPostLUT(post[1])
        && controller->stateSetBluePostLUT(post[2]));
    ASSERT_TRUE(controller->stateSetBrightness(60) && controller->stateSetOptimumContrast(55));
    calibtest::ScriptedMeasureObserver observer(unused);
    ASSERT_TRUE(calibrator()->attach(&observer));
    ASSERT_TRUE(calibrator()->setCurrentPreset(ColorCalibrator::PRESET_CAL1));
    ASSERT_TRUE(calibrator()->startSendCalibration());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->calibrateThread().isRunning(); }, 240000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !observer.completions.isEmpty(); }, 5000));
    EXPECT_EQ(observer.completions, QList<int>({ 1 }));
    calibrator()->detach(static_cast<IMeasureObserver*>(&observer));
    const D2XX::MonitorPipeline loaded = bridge->monitor().active();
    ASSERT_EQ(loaded.matrix[0], 0x3a0);
    ASSERT_EQ(loaded.matrix[4], 0x380);
    ASSERT_EQ(loaded.matrix[8], 0x300);
    ASSERT_NE(loaded.preLut, calibrated.preLut);

    EXPECT_EQ(calibrate(ColorCalibrator::CIE_D65, 2.2, 120, 40), int(ColorCalibrator::COMPLETE_USER_CANCEL));
    const D2XX::MonitorPipeline after = bridge->monitor().active();
    std::printf("[put back] after Load Calibration and a cancel: matrix diag 0x%x 0x%x 0x%x (loaded 0x%x 0x%x 0x%x)\n",
        after.matrix[0], after.matrix[4], after.matrix[8], loaded.matrix[0], loaded.matrix[4], loaded.matrix[8]);
    EXPECT_EQ(after.matrix, loaded.matrix);
    EXPECT_EQ(after.preLut, loaded.preLut);
    EXPECT_EQ(after.postLut, loaded.postLut);
    EXPECT_TRUE(calibrator()->monitorPutBackWorked());
    EXPECT_EQ(calibrator()->monitorPutBack(), ColorCalibrator::PUT_BACK_AS_IT_WAS);
    controller->calibrateThread().releaseMatchingObjects();
}

// Tables the program did not write cannot come back: the put back says which tables it sent
// instead, and once it sent the record's ones the monitor holds what the record says.
TEST_F(EditionRecalibrationTest, APutBackOfTablesTheProgramDidNotWriteSaysWhatItRestored)
{
    const RecordFolder records;
    D2XX::MonitorPipeline calibrated;
    calibrateAndKeep(calibrated);
    if (HasFatalFailure())
        return;
    const D2XX::MonitorPipeline factory;
    struct Case {
        const char* what;
        bool record; // false: the program has no record of the monitor
        ColorCalibrator::ePutBack restored;
        const char* line;
    };
    const Case cases[] = {
        { "a record of an earlier build", true, ColorCalibrator::PUT_BACK_LAST_CALIBRATION,
            "the tables of the last calibration this program made in preset 5: what the monitor held before the run "
            "is not known" },
        { "no record", false, ColorCalibrator::PUT_BACK_FACTORY_TABLES,
            "the factory tables of preset 5: what the monitor held before the run is not known" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Another program wrote the matrix; an earlier build's record has no mark of what the monitor holds.
        if (c.record) {
            const QStringList marks
                = QDir(records.path).entryList({ QStringLiteral("*-preset5-held.txt") }, QDir::Files);
            ASSERT_EQ(marks.size(), 1);
            ASSERT_TRUE(QFile::remove(records.path + marks.front()));
        } else {
            MonitorRecord::setFolder(QString());
        }
        bridge->changeMonitor([](D2XX::MonitorState& state) {
            state.presets[0].matrix = { 0x3a0, 0, 0, 0, 0x380, 0, 0, 0, 0x300 };
        });
        ASSERT_TRUE(D2XX::writeMonitorToScene(0, bridge->monitor()));
        log.lines.clear();
        EXPECT_EQ(calibrate(ColorCalibrator::CIE_D65, 2.2, 120, 40), int(ColorCalibrator::COMPLETE_USER_CANCEL));
        EXPECT_FALSE(calibrator()->monitorPutBackWorked());
        EXPECT_EQ(calibrator()->monitorPutBack(), c.restored);
        EXPECT_TRUE(log.has(QString::fromLatin1(c.line)));
        const D2XX::MonitorPipeline sent = c.record ? calibrated : factory;
        EXPECT_EQ(bridge->monitor().active().matrix, sent.matrix);
        EXPECT_EQ(bridge->monitor().active().postLut, sent.postLut);
        if (!c.record)
            continue;
        // The record's tables are in the monitor now: the next cancel finds them as they were.
        EXPECT_EQ(calibrate(ColorCalibrator::CIE_D65, 2.2, 120, 40), int(ColorCalibrator::COMPLETE_USER_CANCEL));
        EXPECT_TRUE(calibrator()->monitorPutBackWorked());
        EXPECT_EQ(bridge->monitor().active().matrix, calibrated.matrix);
    }
    controller->calibrateThread().releaseMatchingObjects();
}

} // namespace
