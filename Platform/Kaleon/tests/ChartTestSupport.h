// Test charts for the chart tests: a generator owned by the test and patches of one space.
#ifndef KALEON_CHARTTESTSUPPORT_H
#define KALEON_CHARTTESTSUPPORT_H

#include <QCoreApplication>
#include <QGuiApplication>

#include "EngineTestSupport.h"

struct GeneratorDeleter {
    void operator()(_ZVTestChartGenerator* g) const { ZVTestChartGeneratorRelease(g); }
};
using Generator = std::unique_ptr<_ZVTestChartGenerator, GeneratorDeleter>;

struct BitmapDeleter {
    void operator()(_ZVTestChartBitmap* b) const { ZVTestChartHBITMAPRelease(b); }
};
using Bitmap = std::unique_ptr<_ZVTestChartBitmap, BitmapDeleter>;

// count patches; patch i has every channel at values[i % values.size()].
inline Generator makeGenerator(ZVColorSpace space, long count, const std::vector<std::vector<double>>& values)
{
    std::vector<Color> owned;
    std::vector<ZVColorRef> refs;
    for (long i = 0; i < count; ++i) {
        owned.push_back(makeColor(values[size_t(i) % values.size()], space));
        refs.push_back(owned.back().get());
    }
    KLStatus st = -1;
    Generator gen(ZVTestChartGeneratorCreate(refs.data(), count, &st));
    EXPECT_EQ(st, KL_SUCCESS);
    return gen;
}

// A 10 x 10 cm sheet with 2.5 cm patches under a 0.8 cm header: three rows of three per page.
inline void useSmallSheet(ZVTestChartGeneratorRef gen)
{
    KLStatus st = -1;
    ZVTestChartGeneratorSetInstrumentLayoutType(gen, 4, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    ZVTestChartGeneratorSetPageDimensions(gen, 10, 10, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    ZVTestChartGeneratorSetPrintMargins(gen, 0.5, 0.5, 0.5, 0.5, &st);
    ZVTestChartGeneratorSetPatchWidthPercent(gen, 100, &st);
    ZVTestChartGeneratorSetPatchHeightPercent(gen, 100, &st);
    ZVChartGeneratorSetHeaderEdgePercent(gen, 0, &st);
    ASSERT_EQ(st, KL_SUCCESS);
}

// Text is rasterised with Qt's fonts, which need the GUI application.
class ChartTest : public EngineTest {
protected:
    static void SetUpTestSuite()
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "Kaleon_tests";
            static char* argv[] = { name, nullptr };
            s_app = new QGuiApplication(argc, argv);
        }
    }
    static void TearDownTestSuite()
    {
        delete s_app;
        s_app = nullptr;
    }
    static inline QGuiApplication* s_app = nullptr;
};

#endif
