// The model behind the test-chart pages: it works on the printer chart that the page models share
// and drives the one chart generator. Lengths pass in the chart's display unit (millimetres when
// "DimensionUnit" is 2, inches otherwise); patch and header sizes reach the generator as percent
// of its range.
#ifndef VELQUOR_TESTCHARTMODEL_H
#define VELQUOR_TESTCHARTMODEL_H

#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QVector>

#include "MeasurementDeviceNames.h"
#include "PatchList.h"
#include "WorkflowTypes.h"

class CxfWrapper;
class QFile;
enum TestChartColorSpace : int;
class TestChartInfo;
class TestChartWrapper;

// Chart image files: 0 TIFF, 1 PDF, 2 EPS.
enum TestChartImageFileFormat : int { eChartImageTIFF = 0, eChartImagePDF = 1, eChartImageEPS = 2 };

class TestChartModel : public QObject {
    Q_OBJECT
public:
    // None of the three is owned; each may be null.
    TestChartModel(TestChartWrapper* generator, CxfWrapper* serializer, TestChartInfo* chart);

    TestChartInfo* testChartInfo() const { return m_chart; }
    TestChartWrapper* testChartWrapper() const { return m_generator; }

    // While set, the model sends no sgUpdateColorPatchesView; its other signals still go out.
    bool holdColorPatchesUpdate = false;
    // The chart was saved or loaded while its bar code was on: the sheet-fed reader may print it.
    bool testChartSaved = false;
    // Page 1, no hold, not saved: a test starts from a fresh run.
    void resetForTests();

    // Chart image formats.
    static QMap<int, QString> chartImageFilterNames();
    static QMap<int, QString> chartImageExtensions();
    // All three filters for RGB and CMYK, only EPS for any other colour space.
    static QString saveAsFilters(int colorSpace);
    // 0 to 2 as they are, anything else -1.
    static int toEngineFileFormat(int format);
    // ceil(v * 10^d - 0.4999999999999) / 10^d.
    static double roundToDecimals(double value, int decimals);

    // Page navigation.
    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page);
    bool canGoToPreviousPage() const;
    bool canGoToNextPage() const;
    int pageCount() const;

    // Paper.
    int paperOrientation() const;
    void setPaperOrientation(int orientation);
    int paperFormat() const;
    void setPaperFormat(int format);
    void setCustomPaperSize(double width, double height, bool notify);
    double paperWidth() const;
    double paperHeight() const;
    double minimumPaperSize() const;
    double maximumPaperSize() const;
    void setPrintMargins(double top, double bottom, double left, double right);
    double topMargin() const;
    double bottomMargin() const;
    double leftMargin() const;
    double rightMargin() const;
    double maximumMargin() const;
    void setDimensionUnit(int unit);
    int dimensionUnit() const;
    void setPrinterName(const QString& name);

    // Instrument and layout.
    MeasurementDevice measurementDevice() const;
    // An instrument the chart follows (one plugged, the workflow's own): pages that stay as
    // printed serve it too.
    void setMeasurementDevice(MeasurementDevice kind);
    // The user's choice of instrument: the sheets printed for another are not its sheets, unless
    // it is the instrument and layout they were printed for. Said once: sgChartLaidOutAnew, or
    // sgChartLaidOutAsPrinted.
    void chooseMeasurementDevice(MeasurementDevice kind);
    void reapplyMeasurementDevice();
    bool useLegacyTestChart() const;
    void setUseLegacyTestChart(bool legacy, bool notify);
    bool barCodeEnabled() const;
    void setBarCodeEnabled(bool on);
    bool tightMarginsEnabled() const;
    void setTightMarginsEnabled(bool on);
    bool regenerateChart();
    QString titleString() const;

    // Patch and header sizes.
    bool usePatchSettingDefaults() const;
    double patchWidth() const;
    double patchHeight() const;
    double effectivePatchWidth() const;
    double effectivePatchHeight() const;
    double minimumPatchWidth() const;
    double maximumPatchWidth() const;
    double minimumPatchHeight() const;
    double maximumPatchHeight() const;
    double patchWidthAllowance() const;
    double patchHeightAllowance() const;
    void setPatchWidthPercent(double value);
    void setPatchHeightPercent(double value);
    void setHeaderLengthPercent(double value);
    void setPatchWidth(double value);
    void setPatchHeight(double value);
    void setHeaderLength(double value);
    double headerLength() const;
    double minimumHeaderLength() const;
    double maximumHeaderLength() const;
    void applyPatchSettingDefaults(bool useDefaults, bool notify);
    // Whether the value, rounded to the display decimals, is below the instrument's recommended
    // minimum, which is written to minimum; false, minimum untouched, for a kind without one.
    bool isPatchWidthBelowMinimum(double value, double* minimum) const;
    bool isPatchHeightBelowMinimum(double value, double* minimum) const;

    // Preview and images.
    QSize previewSize(int width, int height) const;
    QPixmap pagePixmap(int page, int width, int height);
    // The number of image files written; 0 for an empty chart or a failure. placeInScene as
    // TestChartWrapper::saveChartFiles has it.
    int saveTestChartImages(const QString& fileName, TestChartImageFileFormat format, bool placeInScene = true);

    // Loads: 0 done (or a text that does not read, see below), 1 cannot load, 2 instrument not
    // offered in the optical-brightener workflow.
    int loadTestChart(const QString& path);
    // The same of file, opened through the plain-file door on path: the path is not opened again.
    int loadTestChart(QFile& file, const QString& path);
    int loadTestChartFromProfile(const QString& path);
    int loadTestChartFromCxf(const QString& text, const QString& title);
    // The same of a document's UTF-8 bytes, parsed where they are.
    int loadTestChartFromCxfBytes(const QByteArray& utf8, const QString& title);
    // Why the last load gave 1, in a sentence for the page's box; empty when no reader said.
    const QString& loadRefusal() const { return m_loadRefusal; }
    // A chart past the largest chart the program keeps is refused before any format is written
    // (saveRefusal says why): what is saved opens again.
    bool saveTestChart(const QString& fileName, const QString& selectedFilter);
    const QString& saveRefusal() const { return m_saveRefusal; }
    // The chart as a workflow type starts it. A new workflow (not one read from a file) also starts
    // in the chart's default measuring mode and lets the pages choose the instrument anew
    // (sgWorkflowStarted).
    void initializeForWorkflow(bool newWorkflow = true);
    // The chart's pages as laid out now went to the printer or were saved to be printed: they are
    // the sheets at hand, and the chart is not marked.
    void notePrinted();
    // A chart of new patches that has not been printed: marked, with no sheets of it at hand.
    void noteNewChart();
    // The sheets at hand are of the chart as laid out now: printed, saved or read as printed.
    bool sheetsPrinted() const;
    // A chart read from a workflow file keeps the instrument it was laid out for, as a measured
    // chart does, until the user chooses one: the instruments that report in do not lay it out anew.
    bool keepsInstrument() const { return m_keepsInstrument; }
    void setKeepsInstrument(bool on) { m_keepsInstrument = on; }

signals:
    void sgUpdateView();
    void sgUpdateColorPatchesView();
    void sgTestChartInfoUpdated();
    void sgUpdateColorGroupsView(bool showSpotColors, bool showImageColors);
    void sgUpdateMetaInfo(const QString& text);
    void sgWorkFlowTypeChanged(eWorkflowType type, TestChartColorSpace colorSpace);
    void sgControlWedgeLayoutDropped(ControlWedgeType type, PatchList_t& patches);
    void sgAnimateUpdate(eWorkflowStep step);
    // A new workflow began: what the pages learnt of the instruments belongs to the last one.
    void sgWorkflowStarted();
    // The chart's patches were laid out on pages other than before, and the chart is marked not
    // printed: the sheets at hand are of the layout before.
    void sgChartLaidOutAnew();
    // The chart is laid out again as its sheets were printed (or saved, or read from a chart
    // file): the mark is gone, and the sheets at hand are its sheets.
    void sgChartLaidOutAsPrinted();

public slots:
    void onTestChartInfoUpdated();
    void onUpdateViewAndControls();
    void onCheckForSaved();
    // The Patch Set step changed the chart's patches: they are laid out and judged at once, as the
    // pages of the Test Chart step are (a chart printed with other patches is not printed).
    void onPatchSetChanged();

private:
    // The generator, laid out for the chart again if another chart took it.
    TestChartWrapper* laidOutGenerator() const;
    // Both signals: the preview (unless held), then the view.
    void sendBoth();
    void sendPreview();
    // Centimetres of the generator, millimetres of the chart, to the display unit.
    double fromCm(double cm) const;
    double fromMm(double mm) const;
    double toMm(double value) const;
    bool inPrinterQA() const;
    bool isDualScan() const;
    double defaultPatchWidth() const;
    double defaultPatchHeight() const;
    // The recommended minimum in millimetres; negative for none.
    double widthThresholdMm() const;
    double heightThresholdMm() const;
    bool isBelow(double value, double thresholdMm, double* minimum) const;
    // The orientation rule of a paper format for the chart's instrument.
    int orientationForFormat(int format) const;
    // The pages the generator has laid out (their count, grid, patch, paper and margin sizes) and
    // a digest of the patches laid out; empty when the generator has no layout.
    QVector<qint64> pageLayout() const;
    // The digest of the chart's patches, their numbers and device values, that ends pageLayout.
    qint64 patchDigest() const;
    // After each layout of the chart, the one judge of whether it is printed: pages or patches
    // other than the ones printed are a chart not printed yet, marked; the pages printed again
    // clear the mark (not for a control wedge, laid out as the wedge is). Other patches only become
    // the layout compared with while nothing of the workflow is printed yet, or when they come
    // with their readings.
    void noteLayout();
    // The chart's own layout of now becomes the one compared with, and the chart is not marked (a
    // workflow started or read; printed, when the sheets were printed, saved or read from a chart
    // file).
    void takeLayout(bool printed);
    // The pages as now are the ones printed, for the instrument they were printed for.
    bool laidOutAsPrinted(const QVector<qint64>& layout) const;
    // The mark cleared, said when the sheets at hand were printed.
    void clearUnprintedMark();

    TestChartWrapper* m_generator = nullptr;
    CxfWrapper* m_serializer = nullptr;
    TestChartInfo* m_chart = nullptr;
    int m_currentPage = 1;
    // The layout seen last, and the one whose sheets are at hand with their instrument.
    bool m_keepsInstrument = false;
    QVector<qint64> m_laidOut;
    QVector<qint64> m_printed;
    int m_printedDevice = -1;
    // The sheets of m_printed were printed, saved or read through this page, not only laid out
    // when the workflow began.
    bool m_printedSheets = false;
    // While an instrument is chosen its layouts say nothing: the choice says it once.
    bool m_choosingDevice = false;
    QString m_loadRefusal;
    bool m_pastLargestChart = false;
    QString m_saveRefusal;
};

#endif
