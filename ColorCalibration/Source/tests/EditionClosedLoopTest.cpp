// A whole hardware calibration of the edition monitor through the real protocol: the controller
// sends its commands, LUTs and matrix as MPSSE byte streams to the simulated bridge, and the panel
// that is measured shows what the simulated monitor decoded from them.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <mutex>

#include "ColorCalibrator.h"
#include "EditionBridge.h"
#include "OrdvaneDisplayController.h"
#include "QtTestApplication.h"
#include "ScopedEnv.h"
#include "SimulatedMonitor.h"

using namespace ColorCalibration;
using calibtest::Vec3;

namespace {

const auto* const app = addQtApplication<QCoreApplication>("OrdvaneColorCalibration_tests");

// What the monitor shows, back in the 16-bit and floating-point terms of the panel model.
void showPipeline(const D2XX::MonitorState& state, calibtest::VirtualMonitor& panel)
{
    const D2XX::MonitorPipeline& p = state.active();
    for (size_t c = 0; c < 3; ++c) {
        panel.pre[c].resize(p.preLut[c].size());
        for (size_t i = 0; i < p.preLut[c].size(); ++i)
            panel.pre[c][i] = (unsigned short)std::lround(std::min(4094, int(p.preLut[c][i])) * 65535.0 / 4094.0);
        panel.post[c].resize(p.postLut[c].size());
        for (size_t i = 0; i < p.postLut[c].size(); ++i)
            panel.post[c][i] = (unsigned short)std::lround(p.postLut[c][i] * 65535.0 / 16383.0);
    }
    panel.matrix.resize(9);
    for (size_t i = 0; i < 9; ++i) {
        const int v = p.matrix[i] & 0x1FFF;
        panel.matrix[i] = (v & 0x1000 ? v - 0x2000 : v) / 1024.0;
    }
    panel.brightness = state.brightness;
    panel.contrast = state.contrast;
}

class EditionClosedLoopTest : public calibtest::EditionBridgeFixture {
protected:
    void SetUp() override
    {
        EditionBridgeFixture::SetUp();
        bridge->changeMonitor([](D2XX::MonitorState& s) {
            s.brightness = 100;
            s.contrast = 100;
        });
        showPipeline(bridge->monitor(), panel);
        bridge->setOnChange([this](const D2XX::MonitorState& state) { showPipeline(state, panel); });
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
    calibtest::VirtualMonitor panel;
    OrdvaneDisplayController* controller = nullptr;
    calibtest::RecordingMessageObserver messages;
};

TEST_F(EditionClosedLoopTest, TheMonitorReachesSrgbAt120ThroughTheBridge)
{
    calibtest::ScriptedMeasureObserver observer(panel);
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

} // namespace
