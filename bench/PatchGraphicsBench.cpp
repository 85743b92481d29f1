// The patch graphics' hot paths: one full single-patch pass of selectNext over a 50 x 33 page with
// 10 % holes; building and rendering the colour chart of a patch-set page, 5,000 ColorSamples of
// measured patches (each a deep copy with its display colours), beside 5,000 plain rectangle items
// of the same colours built and rendered in the same run.

#include <QApplication>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#include <vector>

#include "BenchSupport.h"
#include "ColorChart.h"
#include "LabColorValue.h"
#include "MeasurementModel.h"
#include "PatchGridScene.h"
#include "RgbColorValue.h"
#include "TestChartInfo.h"

namespace {

constexpr int kSamples = 5000;
constexpr int kPerRow = 100;

// Built once, on the first call, and shared by both chart benchmarks. Each calls it before its
// timed loop, so making the colours is not measured and both draw from the same patches.
std::vector<ZVCT::Patch>& measuredPatches()
{
    static std::vector<ZVCT::Patch> patches = [] {
        std::vector<ZVCT::Patch> made(kSamples);
        for (int i = 0; i < kSamples; ++i) {
            // The divisors make the three components change at different rates while the remainder
            // keeps each in 0 to 255: patch 1000 gets (232, 142, 32).
            made[i].addTargetColor(new ZVCT::RgbColorValue(i % 256, (i / 7) % 256, (i / 31) % 256));
            // L runs from 20 to 79, a from -20 to 19 and b from -25 to 24; patch 1000 gets (60,
            // -20, -25).
            made[i].addMeasuredColor(eIlluminationM1,
                new ZVCT::LabColorValue(
                    20 + i % 60, (i % 40) - 20, (i % 50) - 25, kZVIlluminantD50, kZVObserver2Degree));
        }
        return made;
    }();
    return patches;
}

void BM_SelectNextFullPassOverASparsePage(benchmark::State& state)
{
    constexpr int kRows = 33, kColumns = 50;
    TestChartInfo chart;
    chart.setNumberPatchColumns(kColumns);
    chart.setRowsPerPage({ kRows, 0 });
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            // 50 columns is a multiple of 10, so the holes line up as columns 7, 17, 27, 37 and 47
            // of each row: 165 of 1,650 cells, leaving 1,485 patches.
            if ((row * kColumns + column) % 10 == 7)
                continue;
            ZVCT::Patch patch;
            patch.location().page = 1;
            patch.location().row = row;
            patch.location().column = column;
            chart.patches().append(patch);
        }
    MeasurementModel model(nullptr, &chart);
    PatchGridScene scene;
    scene.setHighlightMode(3);
    scene.drawPage(&model, 1);
    // Done once, outside the timing; a later iteration goes on from the selection the one before
    // left.
    scene.highlightFirst();
    const int items = chart.patches().size();
    for (auto _ : state)
        for (int i = 0; i < items; ++i)
            scene.selectNext();
}
BENCHMARK(BM_SelectNextFullPassOverASparsePage)->Unit(benchmark::kMillisecond);

void render(QGraphicsScene& scene)
{
    // Kept between calls so that its allocation does not recur in the timed loops; the fill below
    // wipes the previous picture.
    static QImage image(1000, 500, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The items span about 1,200 x 600 units, so the scene is scaled to roughly 0.83 to fit the
    // image.
    scene.render(&painter, QRectF(image.rect()), scene.itemsBoundingRect());
}

void BM_ColorSamplesBuiltAndRendered(benchmark::State& state)
{
    std::vector<ZVCT::Patch>& patches = measuredPatches();
    for (auto _ : state) {
        // Made inside the loop, so destroying the scene with the items it owns is timed too.
        ColorChart chart;
        for (int i = 0; i < kSamples; ++i) {
            auto* sample = new ColorSample(patches[i], 10);
            sample->colorMode = 0;
            // A 12-unit step leaves 2 units between samples 10 wide: sample 250 is column 50 of
            // row 2, at (600, 24). The plain items use the same grid, which keeps the two
            // benchmarks comparable.
            sample->setPos(12 * (i % kPerRow), 12 * (i / kPerRow));
            chart.addItem(sample);
        }
        render(chart);
    }
}
BENCHMARK(BM_ColorSamplesBuiltAndRendered)->Unit(benchmark::kMillisecond);

void BM_PlainRectItemsBuiltAndRendered(benchmark::State& state)
{
    std::vector<ZVCT::Patch>& patches = measuredPatches();
    std::vector<QColor> colors(kSamples);
    // The colours are worked out ahead of the timed loop, so the plain items pay only for being
    // built and drawn.
    for (int i = 0; i < kSamples; ++i) {
        ZVCT::ColorValue* target = nullptr;
        patches[i].targetColor(target);
        colors[i] = target->displayRGB(-1);
    }
    for (auto _ : state) {
        QGraphicsScene scene;
        for (int i = 0; i < kSamples; ++i) {
            auto* item = new QGraphicsRectItem(0, 0, 10, 10);
            item->setBrush(colors[i]);
            item->setPos(12 * (i % kPerRow), 12 * (i / kPerRow));
            scene.addItem(item);
        }
        render(scene);
    }
}
BENCHMARK(BM_PlainRectItemsBuiltAndRendered)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    PrivateBenchHome home;
    // Qt loads its platform plug-in while QApplication is constructed, so the platform must be
    // chosen before that.
    useOffscreenPlatform();
    QApplication application(argc, argv);
    return runRegisteredBenchmarks(argc, argv);
}
