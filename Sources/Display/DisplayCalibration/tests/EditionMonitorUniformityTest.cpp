// The uniformity correction of a measured grid sent to the simulated edition monitor behind its
// simulated bridge, and the grid measured again through the scene's colorimeter model.
#include <gtest/gtest.h>

#include <Instruments/MeasurementModels.h>
#include <Instruments/VirtualScene.h>

#include <QApplication>

#include <array>
#include <memory>
#include <vector>

#include "ColorCalibrator.h"
#include "DisplayController.h"
#include "DisplayProfileOptionsInfo.h"
#include "LogFileWatch.h"
#include "QtTestApplication.h"
#include "RgbColorValue.h"
#include "ScopedEnv.h"
#include "XYZColorValue.h"

namespace {

const auto* const environment = addQtApplication<QApplication>("DisplayCalibration_tests");

// The corner cells of three by three lie 4/9 of the way (in squared distance) to the corners.
constexpr double kFalloff = 0.29;

// White on each cell of a 3 x 3 grid of display 0, row-major, as the scene gives it now.
std::vector<Instruments::Vec3> measureGrid()
{
    std::vector<Instruments::Vec3> out;
    Instruments::Scene scene;
    std::string error;
    EXPECT_TRUE(Instruments::readSceneFile(Instruments::sceneFilePath(), scene, error)) << error;
    if (!scene.display(0))
        return out;
    Instruments::SceneDisplay display = *scene.display(0);
    display.shown = { 1, 1, 1 };
    Instruments::DisplayColorimeter colorimeter;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            display.shownArea = { column / 3.0, row / 3.0, 1 / 3.0, 1 / 3.0 };
            Instruments::Vec3 xyz {};
            EXPECT_TRUE(colorimeter.measureShown(display, xyz, error)) << error;
            out.push_back(xyz);
        }
    return out;
}

// The corners' luminance as a share of the centre's.
std::vector<double> cornerShares(const std::vector<Instruments::Vec3>& grid)
{
    std::vector<double> out;
    if (grid.size() == 9)
        for (int corner : { 0, 2, 6, 8 })
            out.push_back(grid[size_t(corner)][1] / grid[4][1]);
    return out;
}

TEST(EditionMonitorUniformity, TheCorrectionSentToTheMonitorEvensOutASecondRun)
{
    ScopedEnv pacing("VELQUOR_PACING", "0");
    ScopedEnv simulation("VELQUOR_SIMULATION", "1");
    std::string error;
    ASSERT_TRUE(Instruments::ensureDefaultScene(error)) << error;
    // Display 0 is the edition monitor, and its light falls off toward the corners.
    ASSERT_TRUE(Instruments::SceneWriter().update([](Instruments::Scene& scene) {
        for (Instruments::SceneDisplay& d : scene.displays)
            if (d.identity)
                d.identity->manufacturer = d.number == 0 ? "ODV" : "GSM";
        scene.displayForUpdate(0).response.falloff = kFalloff;
    }));
    ColorCalibration::ColorCalibrator::getInstance()->testSetCurrentController(nullptr);
    DisplayProfileOptionsInfo options;
    options.displaySerialNumber = QStringLiteral("SIM2512001");
    auto controller = std::make_unique<DisplayController>(&options, std::string());
    // Whatever an earlier calibration left, the compensation starts switched off.
    ASSERT_TRUE(controller->resetUniformity());
    int code = -1;
    ASSERT_TRUE(controller->setCurrentDisplay(code));
    // The targets the hardware calibration before the run gave the monitor.
    ColorCalibration::ColorCalibrator* engine = ColorCalibration::ColorCalibrator::getInstance();
    ASSERT_TRUE(engine->setColorSpace(ColorCalibration::ColorCalibrator::CS_SRGB));
    ASSERT_TRUE(engine->setWhitePoint(0.3127, 0.3290));

    const std::vector<Instruments::Vec3> first = measureGrid();
    ASSERT_EQ(first.size(), 9u);
    for (double share : cornerShares(first))
        EXPECT_NEAR(share, 1 - kFalloff * 4 / 9, 0.005);

    // The run's readings: the white of every cell, and the centre's as the primaries'.
    // One white per cell: a value's engine colour is made anew (and the last one freed) on each use.
    std::vector<std::unique_ptr<ZVCT::RgbColorValue>> whites;
    std::vector<std::unique_ptr<ZVCT::XYZColorValue>> readings;
    QVector<_ZVColor*> targets, measurements;
    for (const Instruments::Vec3& xyz : first) {
        whites.push_back(std::make_unique<ZVCT::RgbColorValue>(255, 255, 255));
        readings.push_back(std::make_unique<ZVCT::XYZColorValue>(xyz[0], xyz[1], xyz[2]));
        targets.append(static_cast<_ZVColor*>(*whites.back()));
        measurements.append(static_cast<_ZVColor*>(*readings.back()));
    }
    ASSERT_TRUE(controller->setUniformityPrimaryMeasurements({ targets[4] }, { measurements[4] }));
    ASSERT_TRUE(controller->setUniformityGridMeasurements(3, 3, targets, measurements));
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    ASSERT_TRUE(controller->applyUniformityCorrection()) << log.errors().join('\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Uniformity correction succeeded.")));

    const std::vector<Instruments::Vec3> second = measureGrid();
    ASSERT_EQ(second.size(), 9u);
    for (double share : cornerShares(second))
        EXPECT_NEAR(share, 1.0, 0.03);

    // Switched off again, the panel falls off as before.
    controller->closeCurrentDisplay();
    ASSERT_TRUE(controller->resetUniformity());
    for (double share : cornerShares(measureGrid()))
        EXPECT_NEAR(share, 1 - kFalloff * 4 / 9, 0.005);
    controller.reset();
    ColorCalibration::ColorCalibrator::getInstance()->testSetCurrentController(nullptr);
}

} // namespace
