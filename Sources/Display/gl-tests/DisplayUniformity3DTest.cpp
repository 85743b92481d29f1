// The uniformity results' surface drawn on a real OpenGL context (Xvfb with Mesa's software
// renderer), reached from the results page as its 3D button would reach it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QSettings>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "Customization.h"
#include "DisplayUniformityInfo.h"
#include "DisplayUniformityResult3DView.h"
#include "DisplayUniformityResultsModel.h"
#include "DisplayUniformityResultsView.h"
#include "DrawnGlFrame.h"
#include "MeasuredColorValue.h"
#include "XYZColorValue.h"

namespace {

// Holds the one QApplication that all the tests here share: GoogleTest calls SetUp before the
// first test and TearDown after the last.
class GlEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Kept mapped, as in the viewer's own drawing tests, so the sanitizer can name its allocations.
        dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
        // Static because QApplication keeps a reference to argc and uses argv for as long as it
        // lives.
        static int argc = 1;
        static char name[] = "DisplayPages_gl_tests";
        static char* argv[] = { name, nullptr };
        m_application = std::make_unique<QApplication>(argc, argv);
    }
    // Destroyed here, while the program is still running, and not during static destruction.
    void TearDown() override { m_application.reset(); }

private:
    std::unique_ptr<QApplication> m_application;
};

::testing::Environment* const gl = ::testing::AddGlobalTestEnvironment(new GlEnvironment);

QString artifact(const char* name)
{
    QDir().mkpath(QStringLiteral(VELQUOR_BUILD_DIR "/test-artifacts"));
    return QStringLiteral(VELQUOR_BUILD_DIR "/test-artifacts/") + QLatin1String(name);
}

// A screen whose white falls off by 6 % a step away from the centre (12 % in the corners) and
// drifts bluer to the right.
void measureFallOff(DisplayUniformityInfo& info)
{
    const int n = info.gridSize;
    const int c = n / 2;
    for (int i = 0; i < info.grid.size(); ++i) {
        const int di = std::abs(i / n - c), dj = std::abs(i % n - c);
        // The division by 2c gives the corners the same loss at either size: 1 - 0.12 * 2 / 2 =
        // 0.88 for three cells a side and 1 - 0.12 * 4 / 4 = 0.88 for five. One step from the
        // centre thus costs 0.06 in the first and 0.03 in the second.
        const double fall = 1.0 - 0.12 * (di + dj) / (2.0 * c);
        for (auto it = info.grid[i].begin(); it != info.grid[i].end(); ++it) {
            // The key picks the grey level, 0 being the brightest. Its corners read 120 * 0.88 =
            // 105.6, which is 14.4 below the centre.
            const double y = (it.key() == 0 ? 120.0 : it.key() == 1 ? 25.0 : 5.0) * fall;
            auto* reading = new ZVCT::MeasuredColorValue(eIlluminationEmissive, nullptr);
            reading->addColorValue(new ZVCT::XYZColorValue(0.9505 * y, y, 1.089 * y));
            reading->setColorTemperature(6504 + 100 * (i % n - c));
            it->addMeasuredColor(reading);
        }
    }
}

// Counts exact matches, so pixels blended at an edge are left out. The tests therefore ask for a
// minimum number of pixels, not an exact area.
int countOf(const QImage& image, const QColor& color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == color;
    return count;
}

const QColor kMiddle(158, 154, 200);
const QColor kLowest(63, 0, 125);

} // namespace

TEST(DisplayUniformity3D, TheResultsPageDrawsTheMeasuredSurfaceAgainstItsThreshold)
{
    {
        // The page keeps its thresholds in the settings, so a value left by an earlier run would
        // replace the default of 10 that the colour checks rely on. The block closes the settings
        // before any page is made.
        QSettings settings(
            Customization::getInstance()->organizationName(), Customization::getInstance()->applicationName());
        settings.remove(QStringLiteral("UniformityThresholdDeltaL"));
    }
    struct Case {
        int kind;
        int size;
        const char* picture;
    };
    for (const Case& c : { Case { 1, 3, "uniformity-3d.png" }, Case { 2, 5, "uniformity-3d-5x5.png" } }) {
        SCOPED_TRACE(c.size);
        DisplayUniformityInfo info;
        // The kind sets gridSize and buildGrid then makes the cells, so both must come before the
        // readings are added.
        info.setGridKind(c.kind);
        info.buildGrid(1);
        ASSERT_EQ(info.gridSize, c.size);
        measureFallOff(info);
        // Declared after the record and before the page, so destruction runs page, model, record
        // and no pointer outlives its target.
        DisplayUniformityResultsModel results(&info);
        DisplayUniformityResultsView page(&results);
        page.resize(1280, 662);
        page.show();
        QApplication::processEvents();
        page.on__dataGrid3DButton_toggled(true);
        ASSERT_EQ(page.viewMode(), 1);
        DisplayUniformityResult3DView* view = page.surfaceView();
        ASSERT_NE(view, nullptr);
        // The view gets its OpenGL context when it is shown, so pending events must run before
        // isValid can tell whether there is one.
        QApplication::processEvents();
        if (!view->isValid())
            GTEST_SKIP() << "no OpenGL context on this display";
        ASSERT_TRUE(view->isVisible());
        // Each gap between neighbouring cells is split into 41 steps: 83 samples for three cells a
        // side and 165 for five. The middle index, 41 or 82, falls exactly on the centre cell.
        const int samples = (c.size - 1) * 41 + 1;
        ASSERT_EQ(view->currentSurface().size(), samples);
        EXPECT_NEAR(view->currentSurface()[samples / 2][samples / 2], 0, 1e-9);
        // Heights are scaled, not raw: the corner, 14.4 below the centre, stands at -50.
        EXPECT_NEAR(view->currentSurface()[0][0], -50, 1e-9);
        EXPECT_NEAR(view->maximumDeviation(0), 120 * 0.12, 1e-6);

        // Threshold 10 against a deviation of 14.4: the corners are drawn in the lowest colour,
        // the band around the centre in the middle one.
        QImage frame;
        ASSERT_TRUE(drawngl::readDrawnFrame(*view, frame));
        ASSERT_TRUE(frame.save(artifact(c.picture)));
        // A point at the right edge, outside the surface, shows the background.
        EXPECT_EQ(frame.pixelColor(frame.width() - 2, frame.height() / 2), QColor(100, 100, 100));
        EXPECT_GT(countOf(frame, kMiddle), 500);
        EXPECT_GT(countOf(frame, kLowest), 50);

        // A threshold above the deviation covers the scale: nothing beyond it is left.
        page.onDeltaLThresholdChanged(15);
        QImage within;
        ASSERT_TRUE(drawngl::readDrawnFrame(*view, within));
        EXPECT_EQ(countOf(within, kLowest), 0);
        EXPECT_GT(countOf(within, kMiddle), countOf(frame, kMiddle));
        // The page's destructor writes its thresholds to the settings, so 10 is put back for the
        // next page.
        page.onDeltaLThresholdChanged(10);
    }
}

TEST(DisplayUniformity3D, EqualCellsDrawAFlatSurfaceInTheMiddleColour)
{
    DisplayUniformityInfo info;
    info.setGridKind(1);
    info.buildGrid(1);
    // Identical readings make every deviation 0, which leaves no range to scale the heights by.
    // The surface must still come out in the middle colour and not at the bottom of the scale.
    for (auto& cell : info.grid)
        for (auto it = cell.begin(); it != cell.end(); ++it) {
            auto* reading = new ZVCT::MeasuredColorValue(eIlluminationEmissive, nullptr);
            reading->addColorValue(new ZVCT::XYZColorValue(0.9505 * 100, 100, 1.089 * 100));
            reading->setColorTemperature(6504);
            it->addMeasuredColor(reading);
        }
    DisplayUniformityResultsModel results(&info);
    DisplayUniformityResultsView page(&results);
    page.resize(1280, 662);
    page.show();
    QApplication::processEvents();
    page.on__dataGrid3DButton_toggled(true);
    DisplayUniformityResult3DView* view = page.surfaceView();
    QApplication::processEvents();
    if (!view->isValid())
        GTEST_SKIP() << "no OpenGL context on this display";
    QImage frame;
    ASSERT_TRUE(drawngl::readDrawnFrame(*view, frame));
    frame.save(artifact("uniformity-3d-flat.png"));
    EXPECT_GT(countOf(frame, kMiddle), 500);
    EXPECT_EQ(countOf(frame, kLowest), 0);
}

// A screen whose white drifts bluer to the right and greener downwards: the results page's "∆Eab"
// choice turns the surface to the u'v' distances of the cells, named so in its legend and tooltip.
TEST(DisplayUniformity3D, TheChromaticitySurfaceIsDrawnInUVAndNamedSo)
{
    DisplayUniformityInfo info;
    info.setGridKind(2);
    info.buildGrid(1);
    const int n = info.gridSize;
    for (int i = 0; i < info.grid.size(); ++i) {
        const double dx = i % n - n / 2, dy = i / n - n / 2;
        for (auto it = info.grid[i].begin(); it != info.grid[i].end(); ++it) {
            const double y = it.key() == 0 ? 120.0 : it.key() == 1 ? 25.0 : 5.0;
            auto* reading = new ZVCT::MeasuredColorValue(eIlluminationEmissive, nullptr);
            // With five cells a side dx and dy run from -2 to 2, so the first cell gets X =
            // 0.9705y, Y = 0.992y and Z = 1.029y. The shifts differ between the channels, so the
            // chromaticity changes and not just the brightness.
            reading->addColorValue(
                new ZVCT::XYZColorValue((0.9505 - 0.01 * dx) * y, (1.0 + 0.004 * dy) * y, (1.089 + 0.03 * dx) * y));
            reading->setColorTemperature(6504);
            it->addMeasuredColor(reading);
        }
    }
    DisplayUniformityResultsModel results(&info);
    DisplayUniformityResultsView page(&results);
    page.resize(1280, 662);
    page.show();
    QApplication::processEvents();
    auto* types = page.findChild<QComboBox*>(QStringLiteral("_cbResultsType"));
    ASSERT_NE(types, nullptr);
    // Looked up by its data value, so the test does not depend on the row's place in the list.
    const int row = types->findData(8);
    ASSERT_GE(row, 0);
    types->setCurrentIndex(row);
    // Setting the index in code does not send activated, so the slot is called as the user's
    // choice would call it. It is private, and invokeMethod reaches it by name.
    ASSERT_TRUE(QMetaObject::invokeMethod(&page, "on__cbResultsType_activated", Q_ARG(int, row)));
    page.on__dataGrid3DButton_toggled(true);
    DisplayUniformityResult3DView* view = page.surfaceView();
    ASSERT_NE(view, nullptr);
    QApplication::processEvents();
    if (!view->isValid())
        GTEST_SKIP() << "no OpenGL context on this display";
    ASSERT_EQ(view->resultKind, 8);
    double corner = 0;
    ASSERT_TRUE(results.deltaUVAt(0, 0, corner));
    double largest = 0;
    // The expected maximum comes from the model's own cell distances at grey level 0, so the view
    // is checked against the same source the page uses.
    for (int cell = 0; cell < n * n; ++cell) {
        double d = 0;
        ASSERT_TRUE(results.deltaUVAt(cell, 0, d));
        largest = std::max(largest, d);
    }
    EXPECT_NEAR(view->maximumDeviation(8), largest, 1e-12);
    // The corner's height is turned back into a distance, which shows that scaling to heights and
    // reading the scale agree.
    EXPECT_NEAR(view->valueFromHeight(view->currentSurface()[0][0]), corner, 1e-9);
    QImage frame;
    ASSERT_TRUE(drawngl::readDrawnFrame(*view, frame));
    ASSERT_TRUE(frame.save(artifact("uniformity-3d-uv.png")));
    EXPECT_EQ(view->toolTip(), QString::fromUtf8("Δu′v′"));
    // The distances run from the centre's white to the darkest grey at the farthest corner, and the
    // scale reads from 0 up: no negative distances.
    EXPECT_EQ(view->colorForHeight(0), QColor(255, 255, 255));
    // Taken from the drawn samples, because the colour scale is asked by height and not by
    // distance.
    double highest = 0;
    for (const QVector<double>& row : view->currentSurface())
        highest = std::max(highest, *std::max_element(row.begin(), row.end()));
    EXPECT_EQ(view->colorForHeight(highest), QColor(25, 25, 25));
    const QColor halfway = view->colorForHeight(highest / 2);
    EXPECT_GT(halfway.red(), 25);
    EXPECT_LT(halfway.red(), 255);
    int darkGreys = 0, lightGreys = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 60; x < frame.width(); ++x) {
            const QColor c = frame.pixelColor(x, y);
            // Unequal channels mean a coloured pixel, which is no part of the grey scale. The
            // background's 100 lies between the two limits below and adds to neither count.
            if (c.red() != c.green() || c.green() != c.blue())
                continue;
            // Below the background's grey (100).
            if (c.red() < 90)
                ++darkGreys;
            else if (c.red() > 200)
                ++lightGreys;
        }
    // Both ends of the scale must cover a real area, so a surface in one flat grey would fail.
    EXPECT_GT(darkGreys, 500);
    EXPECT_GT(lightGreys, 500);
}
