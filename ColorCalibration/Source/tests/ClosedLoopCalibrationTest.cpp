// A whole hardware calibration against the simulated monitor, through the facade.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <lcms2.h>

#include "ColorCalibrator.h"
#include "Kaleon/KLTesting.h"
#include "QtTestApplication.h"
#include "ScopedEnv.h"
#include "SimulatedMonitor.h"

using namespace ColorCalibration;
using calibtest::Vec3;

namespace {

const auto* const app = addQtApplication<QCoreApplication>("OrdvaneColorCalibration_tests");

// All three components are divided by the white's Y, not each by its own, so the white keeps its
// chromaticity and the adaptation can move it to D50. A reading equal to the white comes out as L
// 100 with a and b at 0.
cmsCIELab labD50(const Vec3& xyz, const Vec3& white)
{
    // The reading relative to its white, adapted to D50 as an ICC profile's PCS holds it.
    cmsCIEXYZ source { xyz[0] / white[1], xyz[1] / white[1], xyz[2] / white[1] };
    cmsCIEXYZ sourceWhite { white[0] / white[1], 1.0, white[2] / white[1] };
    cmsCIEXYZ adapted;
    cmsAdaptToIlluminant(&adapted, &sourceWhite, cmsD50_XYZ(), &source);
    cmsCIELab lab;
    cmsXYZ2Lab(cmsD50_XYZ(), &lab, &adapted);
    return lab;
}

// Puts a fake controller for the virtual monitor into the shared calibrator and takes it out again
// after each test. The message observer is detached in TearDown because the calibrator outlives
// the fixture.
class ClosedLoopCalibrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        controller = new calibtest::FakeDisplayController(monitor);
        calibrator()->testSetCurrentController(controller);
        calibrator()->attach(&messages);
    }
    void TearDown() override
    {
        calibrator()->detach(&messages);
        calibrator()->testSetCurrentController(nullptr);
    }
    static ColorCalibrator* calibrator() { return ColorCalibrator::getInstance(); }
    // Waits in two stages: up to 60 s for the thread to end, then up to 5 s for the completion,
    // which may arrive only once the event loop has run. True means that the run ended, with
    // whatever code; the caller checks the code.
    bool runToCompletion(calibtest::ScriptedMeasureObserver& observer)
    {
        if (!calibrator()->start())
            return false;
        return QTest::qWaitFor([&] { return !controller->calibrateThread().isRunning(); }, 60000)
            && QTest::qWaitFor([&] { return !observer.completions.isEmpty(); }, 5000);
    }

    // A member rather than a line in a test, so the variable is set before SetUp runs and stays
    // set through TearDown.
    ScopedEnv pacing { "VELQUOR_PACING", "0" };
    calibtest::VirtualMonitor monitor;
    calibtest::FakeDisplayController* controller = nullptr;
    calibtest::RecordingMessageObserver messages;
};

TEST_F(ClosedLoopCalibrationTest, TheMonitorReachesTheTargetOfSrgbAt120)
{
    // Taken before the run and compared at the end, once the thread's matching objects are
    // released, so a handle left open by the calibration shows up as a difference.
    const long handles = KLTestLiveHandleCount();
    calibtest::ScriptedMeasureObserver observer(monitor);
    ASSERT_TRUE(calibrator()->attach(&observer));
    ASSERT_TRUE(calibrator()->setColorSpace(ColorCalibrator::CS_SRGB));
    ASSERT_TRUE(calibrator()->setWhitePointIlluminant(ColorCalibrator::CIE_D65));
    ASSERT_TRUE(calibrator()->setGamma(2.2));
    ASSERT_TRUE(calibrator()->setLuminance(120));
    ASSERT_TRUE(calibrator()->setContrastRatioNative());
    ASSERT_TRUE(runToCompletion(observer));
    QCoreApplication::processEvents();
    EXPECT_EQ(observer.completions, QList<int>({ 1 })) << messages.lines.join('\n').toStdString();
    // Starts at a value the call should not deliver, so the 0 expected below must have been
    // written by it.
    int limited = -1;
    EXPECT_TRUE(calibrator()->limitedPrimaries(limited));
    EXPECT_EQ(limited, 0) << "sRGB lies within the panel's gamut";

    // Pre-LUTs, matrix, post-LUTs, in that order and with the monitor's sizes.
    const int preR = int(controller->sent.indexOf("preR"));
    // indexOf gives -1 when nothing was sent; stopping here keeps the slice below from starting at
    // a meaningless position.
    ASSERT_GE(preR, 0);
    EXPECT_EQ(controller->sent.mid(preR, 7), QStringList({ "preR", "preG", "preB", "matrix", "postR", "postG", "postB" }));
    // Three input tables followed by three output tables, so index 0 is the first of 256 entries
    // and index 5 the last of 1024. The matrix is not among them.
    ASSERT_GE(controller->luts.size(), 6u);
    EXPECT_EQ(controller->luts[0].size(), 256u);
    EXPECT_EQ(controller->luts[5].size(), 1024u);

    // yxy returns the luminance first, then x and y. The tolerance of 3.6 cd/m2 below is 3 % of
    // the 120 asked for.
    const Vec3 white = monitor.yxy({ 255, 255, 255 });
    EXPECT_NEAR(white[1], 0.3127, 0.003);
    EXPECT_NEAR(white[2], 0.3290, 0.003);
    EXPECT_NEAR(white[0], 120.0, 3.6);
    const Vec3 grey = monitor.yxy({ 128, 128, 128 });
    // The exponent that takes the input share to the luminance share: at 2.2, level 128 should
    // show about 0.22 of the white.
    EXPECT_NEAR(std::log(grey[0] / white[0]) / std::log(128.0 / 255.0), 2.2, 0.05);

    // The primaries against a LittleCMS transform of the target (flare-free: the black is taken off).
    const cmsCIExyY d65 { 0.3127, 0.3290, 1.0 };
    const cmsCIExyYTRIPLE primaries { { 0.64, 0.33, 1.0 }, { 0.30, 0.60, 1.0 }, { 0.15, 0.06, 1.0 } };
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
    // One curve serves all three channels, so it is freed once at the end, not three times.
    cmsToneCurve* curves[3] = { curve, curve, curve };
    cmsHPROFILE target = cmsCreateRGBProfile(&d65, &primaries, curves);
    cmsHPROFILE lab = cmsCreateLab4Profile(cmsD50_xyY());
    // The relative intent maps the target's white to the D50 white, the same reference that labD50
    // gives the measured colours. With an absolute intent the two sides could not be compared.
    cmsHTRANSFORM toLab = cmsCreateTransform(target, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    ASSERT_NE(toLab, nullptr);
    const Vec3 black = monitor.xyz({ 0, 0, 0 });
    // The black is taken off the white as well as off each primary, so both sides of the ratio in
    // labD50 are free of flare.
    Vec3 whiteXyz = monitor.xyz({ 255, 255, 255 });
    for (size_t i = 0; i < 3; ++i)
        whiteXyz[i] -= black[i];
    const Vec3 rgbs[3] = { { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 } };
    for (size_t p = 0; p < 3; ++p) {
        Vec3 measured = monitor.xyz(rgbs[p]);
        for (size_t i = 0; i < 3; ++i)
            measured[i] -= black[i];
        const cmsCIELab got = labD50(measured, whiteXyz);
        // TYPE_RGB_DBL expects channels from 0 to 1, while the monitor model takes 0 to 255.
        const double device[3] = { rgbs[p][0] / 255, rgbs[p][1] / 255, rgbs[p][2] / 255 };
        cmsCIELab want;
        cmsDoTransform(toLab, device, &want, 1);
        EXPECT_LE(cmsCIE2000DeltaE(&got, &want, 1, 1, 1), 1.0) << "primary " << p;
    }
    cmsDeleteTransform(toLab);
    cmsCloseProfile(lab);
    cmsCloseProfile(target);
    cmsFreeToneCurve(curve);

    // The three measured tone curves against the target.
    QImage plot(520, 520, QImage::Format_RGB32);
    plot.fill(Qt::white);
    {
        // The painter lives in a block of its own so that it has finished with the image before
        // the image is saved.
        QPainter painter(&plot);
        painter.setRenderHint(QPainter::Antialiasing);
        // Maps the unit square to the plot with a margin of 10 pixels and y pointing up: (0, 0)
        // lands at (10, 510) and (1, 1) at (510, 10).
        auto at = [](double v, double y) { return QPointF(10 + 500 * v, 510 - 500 * y); };
        painter.setPen(QPen(Qt::lightGray, 1));
        painter.drawRect(QRectF(at(0, 1), at(1, 0)));
        const QColor colours[4] = { Qt::black, Qt::red, QColor(0, 160, 0), Qt::blue };
        // -1 stands for the target curve, drawn dashed, and 0 to 2 for the measured channels;
        // hence the colour index c + 1.
        for (int c = -1; c < 3; ++c) {
            QPolygonF line;
            for (int level = 0; level <= 255; level += 5) {
                const double v = level / 255.0;
                double y = std::pow(v, 2.2);
                if (c >= 0) {
                    Vec3 rgb { 0, 0, 0 };
                    rgb[size_t(c)] = level;
                    Vec3 full { 0, 0, 0 };
                    full[size_t(c)] = 255;
                    // Each channel is scaled by its own full output after the black is removed, so
                    // its curve runs from 0 to 1 and can be laid over the target.
                    y = (monitor.xyz(rgb)[1] - black[1]) / (monitor.xyz(full)[1] - black[1]);
                }
                line << at(v, y);
            }
            painter.setPen(QPen(colours[c + 1], c < 0 ? 3 : 1.5, c < 0 ? Qt::DashLine : Qt::SolidLine));
            painter.drawPolyline(line);
        }
    }
    const QString folder = QStringLiteral(VELQUOR_ARTIFACT_DIR);
    QDir().mkpath(folder);
    EXPECT_TRUE(plot.save(folder + QStringLiteral("/monitor-calibration-closed-loop.png")));

    // The observer is local to the test and must be detached before it goes out of scope, as the
    // calibrator lives on.
    calibrator()->detach(&observer);
    controller->calibrateThread().releaseMatchingObjects();
    EXPECT_EQ(KLTestLiveHandleCount(), handles);
}

// DCI-P3's red and green lie beyond the panel's: the monitor is set to the nearest it shows and
// the facade says which primaries moved; the white and the greys stay the target's.
TEST_F(ClosedLoopCalibrationTest, PrimariesThePanelCannotShowAreSetAsNearAsItsGamutAllows)
{
    const long handles = KLTestLiveHandleCount();
    calibtest::ScriptedMeasureObserver observer(monitor);
    ASSERT_TRUE(calibrator()->attach(&observer));
    ASSERT_TRUE(calibrator()->setColorSpace(ColorCalibrator::CS_DCI_P3));
    ASSERT_TRUE(calibrator()->setWhitePointIlluminant(ColorCalibrator::CIE_D65));
    ASSERT_TRUE(calibrator()->setGamma(2.2));
    ASSERT_TRUE(calibrator()->setLuminance(120));
    ASSERT_TRUE(calibrator()->setContrastRatioNative());
    ASSERT_TRUE(runToCompletion(observer));
    QCoreApplication::processEvents();
    EXPECT_EQ(observer.completions, QList<int>({ 1 })) << messages.lines.join('\n').toStdString();
    int limited = -1;
    EXPECT_TRUE(calibrator()->limitedPrimaries(limited));
    // The value has its two lowest bits set, for the two primaries that were moved. The run still
    // completes with 1: a limited gamut is reported, not treated as a failure.
    EXPECT_EQ(limited, 3);
    // The light, middle and dark greys must all keep the D65 chromaticity, so the limited
    // primaries may not tint the neutral axis.
    for (double level : { 255.0, 128.0, 64.0 }) {
        SCOPED_TRACE(level);
        const Vec3 grey = monitor.yxy({ level, level, level });
        EXPECT_NEAR(grey[1], 0.3127, 0.003);
        EXPECT_NEAR(grey[2], 0.3290, 0.003);
    }
    calibrator()->detach(&observer);
    controller->calibrateThread().releaseMatchingObjects();
    EXPECT_EQ(KLTestLiveHandleCount(), handles);
}

} // namespace
