// The one wrapper of the colour engine's test-chart generator: lays printer charts and the
// optical-brightener grey chart out, renders their pages, saves chart files, answers the
// generator's geometry queries and fills charts with the patches of the engine's patch sets.
#ifndef VELQUOR_TESTCHARTWRAPPER_H
#define VELQUOR_TESTCHARTWRAPPER_H

#include <QList>
#include <QPixmap>
#include <QSizeF>
#include <QString>
#include <QVector>

#include "Kaleon/KLChart.h"
#include "Kaleon/KLPatchSet.h"
#include "Kaleon/KLTypes.h"
#include "MeasurementDeviceNames.h"
#include "SheetraChartGeometry.h"

class OBCInfo;
class TestChartInfo;
namespace ZVCT {
class Patch;
} // namespace ZVCT

// The chart-file format code: 0 TIFF, 1 PDF, 2 EPS; any other value -1.
int testChartImageFormat(int format);

class TestChartWrapper {
public:
    TestChartWrapper();
    // Virtual, so the checker chart's subclass is safe to delete through this class.
    virtual ~TestChartWrapper();
    TestChartWrapper(const TestChartWrapper&) = delete;
    TestChartWrapper& operator=(const TestChartWrapper&) = delete;

    // (Re)creates the generator from the chart's targets and lays it out; the chart's patch count,
    // also when the generator could not be made or laid out.
    int createGenerator(TestChartInfo& chart);
    // Whether the generator holds the chart's layout: the last createGenerator was for it and no
    // other chart (the grey chart, a checker chart) has been laid out in it since.
    bool laysOut(const TestChartInfo& chart) const { return m_laidOut == &chart; }
    // False at the first layout step the engine refuses; the extra-ink names do not fail it.
    bool setupGenerator(TestChartInfo& chart);
    // The first- (legacy) or second-generation hand-held layout.
    bool setLegacyLayout(bool legacy);

    // One page (from 1) of the chart at width x height pixels; writes the laid-out geometry back
    // into the chart. Null on failure.
    QPixmap createChartImage(TestChartInfo& chart, int page, int width, int height);
    // Page 1 of the current generator, kept as the cached pixmap.
    QPixmap renderFirstPage(int width, int height);
    void releaseChartBitmap();
    // Format 0 TIFF, 1 PDF, 2 EPS. While simulation is on the chart also goes into the virtual scene,
    // named by the file's base name, unless placeInScene is off: a print's files have names of
    // their own, and the print places the chart under its title once it is printed.
    virtual bool saveChartFiles(const QString& path, int format, bool placeInScene = true);
    // While simulation is on, a saved or printed chart is what the virtual printer printed: the
    // chart's patches under that name in the virtual scene.
    bool placeChartInScene(const QString& name);
    // Answers false; no subclass changes it.
    virtual bool reservedQuery();

    bool getSheetraTestChartInfo(SheetraChartGeometry& out);

    static ZVColorSpace colorSpaceOfChartKind(const int& engineChartType);
    static bool isInkLimitValid(int colorSpaceIndex, int inkLimit);
    static bool isValidResult(const void* pointer, int value);

    // Geometry of the current generator; -1 on failure. Lengths in centimetres.
    double getPatchHeightPercent();
    double getPatchHeightAbsolute();
    double getPatchWidthPercent();
    double getPatchWidthAbsolute();
    double getAbsolutePaperHeight();
    double getAbsolutePaperWidth();
    double getPrintablePaperHeight();
    double getPrintablePaperWidth();
    int getNumberOfPages();
    int getStripCount();
    int getNumberOfColumns();
    int getNumberOfRows();
    int getMaximumNumberOfRows();
    int getPaperOrientation();
    int getDimensionsUnit();
    int getHeaderEdgePercent();
    double getHeaderEdgeAbsolute();
    double getTopMargin();
    double getBottomMargin();
    double getLeftMargin();
    double getRightMargin();
    double getMinimumHeaderEdgeSize();
    double getMaximumHeaderEdgeSize();
    double getMinimalPatchWidth();
    double getMaximumPatchWidth();
    double getMinimalPatchHeight();
    double getMaximumPatchHeight();

    // Patch sets: the patches made, stored as the chart's "Core" group; 0 on failure.
    int generatePatchSet(int chartType, int darkLightRatio, int patchCount, TestChartInfo& chart);
    int getLinearizationPatchSet(int steps, TestChartInfo& chart);
    // An advanced chart's colours (owned by the caller, released with ZVReleaseChart) or null.
    ZVColorRef* createAdvancedChart(int engineChartType, ZVInkLimitRef inkLimit, int darkLightRatio, int patchCount,
        int& count, const ZVColorRef* linearizationTargets, const ZVColorRef* linearizationMeasured,
        int linearizationPatchCount, TestChartInfo& chart);
    // The engine colour of each patch's measured value at a measurement position, of the first
    // wanted space; the values keep owning them.
    static bool collectMeasuredColorsByIndex(const QList<ZVCT::Patch>& patches, int measurementIndex,
        const QVector<ZVColorSpace>& wanted, QVector<ZVColorRef>& out);

    // The optical-brightener grey chart. generateOBCGrayValues may run on a worker thread and uses
    // no member of the wrapper.
    bool generateOBCGrayValues(TestChartInfo& chart, OBCInfo& obc);
    QPixmap generateOBCChartImage(OBCInfo& obc, int width, int height);
    bool initOBCChart(OBCInfo& obc);
    bool setupOBCPage(int grayChartType);
    bool setOBCLayout(int grayChartType);
    // The grey chart's printable page (US Letter portrait within its margins), in cm, asked without
    // touching the generator, which may hold the test chart's layout.
    static QSizeF grayChartPrintableSize();

protected:
    ZVTestChartGeneratorRef generator() const { return m_generator; }
    // A generator a subclass made over colours of its own; the one held before is released.
    void adoptGenerator(ZVTestChartGeneratorRef generator);
    // The page kept by the last renderFirstPage.
    const QPixmap& cachedPixmap() const { return m_cachedPixmap; }

private:
    void releaseGenerator();
    // The bitmap kept as the wrapper's; null pixmap and no bitmap on failure.
    QPixmap renderPage(int page, int width, int height);
    // Logs "Test chart not initialized" with 47 when there is no generator.
    bool checkGenerator();
    ZVTestChartGeneratorRef m_generator = nullptr;
    // The chart the generator was last laid out for; null once another chart took the generator.
    const TestChartInfo* m_laidOut = nullptr;
    ZVTestChartHBITMAPRef m_chartBitmap = nullptr;
    QPixmap m_cachedPixmap;
    ZVUniStringRef m_infoFormat = nullptr;
};

#endif
