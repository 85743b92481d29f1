/*
 * Turns choices of paper, instrument, margins and patch sizes into settings of one chart, has a
 * generator lay that chart out in pages, and previews, loads and saves it. Setters write to the
 * chart and then signal the views, while size getters ask the generator through
 * laidOutGenerator(), converting its centimetres to the chart's unit. Alongside this it remembers
 * the pages last laid out and the pages taken as printed, so that a change can mark the chart as
 * not printed yet. For that record, a layout made with createGenerator() is followed by
 * noteLayout(), which compares, or takeLayout(), which sets a new baseline.
 */
#include "TestChartModel.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QScopedValueRollback>
#include "FileSave/SaveFile.h"

#include <cmath>

#include "CGATSWrapper.h"
#include "ColorValue.h"
#include "CxfWrapper.h"
#include "FileSave/PlainFileQt.h"
#include "LargestChart.h"
#include "Logger.h"
#include "MainLog.h"
#include "PaperFormats.h"
#include "PatchSetModel.h"
#include "PathUtilities.h"
#include "PrinterOptionTables.h"
#include "PromptService.h"
#include "ReferenceQASettingsModel.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"
#include "Utilities.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"

namespace {

constexpr double kMmPerInch = 25.4;
constexpr int kMillimetres = 2;
constexpr int kInches = 0;
constexpr int kPrinterQA = 13;
constexpr int kEasyPrinter = 5;
constexpr int kOptimization = 7;
constexpr int kOBC = 8;
constexpr int kDualScan = 2;
constexpr int kTestChartFileKind = 7;
constexpr int kTestChartDocument = 2;

// Together with an enabled bar code, one of these instrument kinds makes a loaded or saved chart
// count as saved (testChartSaved).
bool isReader(int kind)
{
    return kind >= 5 && kind <= 8;
}

} // namespace

// A null serializer is allowed: loading and saving then use CxfWrapper::getInstance(). The
// generator and the chart may be null too, which is why the methods test them before use.
TestChartModel::TestChartModel(TestChartWrapper* generator, CxfWrapper* serializer, TestChartInfo* chart)
    : QObject(nullptr)
    , m_generator(generator)
    , m_serializer(serializer)
    , m_chart(chart)
{
}

void TestChartModel::resetForTests()
{
    m_currentPage = 1;
    holdColorPatchesUpdate = false;
    testChartSaved = false;
}

QMap<int, QString> TestChartModel::chartImageFilterNames()
{
    static const QMap<int, QString> names = {
        { eChartImageTIFF, QObject::tr("TIFF Files (*.tif)") },
        { eChartImagePDF, QObject::tr("Adobe PDF Files (*.pdf)") },
        { eChartImageEPS, QObject::tr("EPS Files (*.eps)") },
    };
    return names;
}

QMap<int, QString> TestChartModel::chartImageExtensions()
{
    static const QMap<int, QString> extensions = {
        { eChartImageTIFF, QStringLiteral("tif") },
        { eChartImagePDF, QStringLiteral("pdf") },
        { eChartImageEPS, QStringLiteral("eps") },
    };
    return extensions;
}

QString TestChartModel::saveAsFilters(int colorSpace)
{
    const QMap<int, QString> filters = chartImageFilterNames();
    // The unsigned comparison also turns away negative values: -1 becomes the largest unsigned
    // number, so it gets the EPS filter alone, like a colour space above CMYK.
    if (unsigned(colorSpace) <= unsigned(TestChartColorSpaceCMYK))
        return QStringList(filters.values()).join(QStringLiteral(";;"));
    return filters.value(eChartImageEPS);
}

int TestChartModel::toEngineFileFormat(int format)
{
    return format >= 0 && format <= 2 ? format : -1;
}

double TestChartModel::roundToDecimals(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    // Rounds halves up. The constant is a hair under 0.5, so that a half that floating point left
    // slightly short still goes up: 0.25 to one decimal gives 2.5, then 2.0000000000001, then 3,
    // hence 0.3; 0.24 gives 1.9, then 2, hence 0.2.
    return std::ceil(value * scale - 0.4999999999999) / scale;
}

// Const for the callers, yet it may lay the shared generator out again. Returns null without a
// generator, so callers check m_generator first. It does not call noteLayout(): reading a size
// never changes the printed mark.
TestChartWrapper* TestChartModel::laidOutGenerator() const
{
    // The generator is shared with the grey chart of the OBC step: its geometry is this chart's only
    // while the chart's layout is the one it holds. Limits read from another layout gave the chart
    // patch sizes for another instrument and another page.
    if (m_generator && m_chart && !m_generator->laysOut(*m_chart))
        m_generator->createGenerator(*m_chart);
    return m_generator;
}

// --- signals ---

void TestChartModel::sendPreview()
{
    // The hold silences only the preview signal; sendBoth() still sends sgUpdateView while it is
    // set.
    if (!holdColorPatchesUpdate)
        emit sgUpdateColorPatchesView();
}

void TestChartModel::sendBoth()
{
    sendPreview();
    emit sgUpdateView();
}

void TestChartModel::onTestChartInfoUpdated()
{
    sendPreview();
    emit sgUpdateView();
    emit sgTestChartInfoUpdated();
}

void TestChartModel::onUpdateViewAndControls()
{
    sendBoth();
}

void TestChartModel::onCheckForSaved()
{
    // Only ever sets the flag; it is cleared in initializeForWorkflow() and resetForTests().
    if (m_chart && isReader(m_chart->measurementDevice()) && m_chart->barCodeEnabled())
        testChartSaved = true;
}

// --- units ---

double TestChartModel::fromCm(double cm) const
{
    return fromMm(cm * 10.0);
}

double TestChartModel::fromMm(double mm) const
{
    // Every unit other than millimetres is treated as inches here and in toMm(), which keeps the
    // two exact opposites: 25.4 mm becomes 1 and comes back as 25.4.
    return dimensionUnit() == kMillimetres ? mm : mm / kMmPerInch;
}

double TestChartModel::toMm(double value) const
{
    return dimensionUnit() == kMillimetres ? value : value * kMmPerInch;
}

bool TestChartModel::inPrinterQA() const
{
    return WorkflowModel::getCurrentWorkflowType() == kPrinterQA;
}

bool TestChartModel::isDualScan() const
{
    return m_chart && m_chart->measurementMode() == kDualScan;
}

// --- page navigation ---

void TestChartModel::setCurrentPage(int page)
{
    // Only the lower end is bounded here. A page past the last one is put back to 1 by
    // pagePixmap(), once the layout has settled the page count.
    m_currentPage = page <= 0 ? 1 : page;
    sendPreview();
}

bool TestChartModel::canGoToPreviousPage() const
{
    return m_currentPage > 1;
}

bool TestChartModel::canGoToNextPage() const
{
    return m_currentPage < pageCount();
}

int TestChartModel::pageCount() const
{
    return m_chart ? m_chart->numberPatchPages() : 0;
}

// --- paper ---

int TestChartModel::paperOrientation() const
{
    return m_chart ? m_chart->paperOrientation() : 0;
}

void TestChartModel::setPaperOrientation(int orientation)
{
    if (m_chart)
        m_chart->setPaperOrientation(orientation);
    sendPreview();
}

int TestChartModel::paperFormat() const
{
    return m_chart ? m_chart->paperFormat() : 0;
}

int TestChartModel::orientationForFormat(int format) const
{
    // Unsigned: kind -1 is no hand-held instrument.
    const unsigned kind = unsigned(measurementDevice());
    // The result is 1 only for instrument kinds 0 and 1 with a format that uses landscape; every
    // other pairing gives 0.
    return kind <= 1 && paperFormatUsesLandscape(format) ? 1 : 0;
}

void TestChartModel::setPaperFormat(int format)
{
    if (m_chart) {
        // The orientation follows the new format and the present instrument, replacing one set
        // earlier through setPaperOrientation(). Format 0 means no named format, so it switches
        // the use of formats off.
        m_chart->setPaperOrientation(orientationForFormat(format));
        m_chart->setPaperFormat(format);
        m_chart->setUsePaperFormat(format != 0);
    }
    sendBoth();
}

void TestChartModel::setCustomPaperSize(double width, double height, bool notify)
{
    if (m_chart) {
        m_chart->setPageWidth(width);
        m_chart->setPageHeight(height);
        m_chart->setUsePaperFormat(false);
    }
    if (notify)
        sendPreview();
}

double TestChartModel::paperWidth() const
{
    // Cuts to one decimal instead of rounding, so the value shown never exceeds the real page:
    // 210.96 is given as 210.9.
    return m_chart ? std::trunc(m_chart->pageWidth() * 10.0) / 10.0 : 0.0;
}

double TestChartModel::paperHeight() const
{
    return m_chart ? std::trunc(m_chart->pageHeight() * 10.0) / 10.0 : 0.0;
}

double TestChartModel::minimumPaperSize() const
{
    // Both values are the same length, 5 × 25.4 = 127 mm; the maximum below pairs 50 in with 1270
    // mm in the same way.
    return dimensionUnit() == kMillimetres ? 127.0 : 5.0;
}

double TestChartModel::maximumPaperSize() const
{
    return dimensionUnit() == kMillimetres ? 1270.0 : 50.0;
}

void TestChartModel::setPrintMargins(double top, double bottom, double left, double right)
{
    if (m_chart) {
        m_chart->setPrintMarginTop(top);
        m_chart->setPrintMarginBottom(bottom);
        m_chart->setPrintMarginLeft(left);
        m_chart->setPrintMarginRight(right);
    }
    sendPreview();
}

double TestChartModel::topMargin() const
{
    return m_chart ? m_chart->printMarginTop() : 0.0;
}

double TestChartModel::bottomMargin() const
{
    return m_chart ? m_chart->printMarginBottom() : 0.0;
}

double TestChartModel::leftMargin() const
{
    return m_chart ? m_chart->printMarginLeft() : 0.0;
}

double TestChartModel::rightMargin() const
{
    return m_chart ? m_chart->printMarginRight() : 0.0;
}

double TestChartModel::maximumMargin() const
{
    return fromMm(100.0);
}

void TestChartModel::setDimensionUnit(int unit)
{
    if (m_chart)
        m_chart->setDimensionUnit(unit);
    emit sgUpdateView();
}

int TestChartModel::dimensionUnit() const
{
    return m_chart ? m_chart->dimensionUnit() : kMillimetres;
}

void TestChartModel::setPrinterName(const QString& name)
{
    // A null name leaves the stored one alone, while an empty but non-null name is still written.
    if (m_chart && !name.isNull())
        m_chart->setPrinterName(name);
}

// --- instrument and layout ---

MeasurementDevice TestChartModel::measurementDevice() const
{
    // Without a chart the kind is -1, which the switches on the instrument below send to their
    // default branch.
    return MeasurementDevice(m_chart ? m_chart->measurementDevice() : -1);
}

// The instrument, and the mode that goes with it in printer QA, must be on the chart before
// createGenerator(), because the size limits are read from that layout. The width and height
// percentages are then worked out anew, since the same size is another percentage between another
// instrument's limits.
void TestChartModel::setMeasurementDevice(MeasurementDevice kind)
{
    if (!m_chart)
        return;
    m_chart->setMeasurementDevice(kind);
    if (kind == MeasurementDeviceRailvo2 && inPrinterQA())
        m_chart->setMeasurementMode(1);
    if (m_generator) {
        m_generator->createGenerator(*m_chart);
        noteLayout();
    }
    setPatchWidthPercent(patchWidth());
    setPatchHeightPercent(effectivePatchHeight());
    sendBoth();
}

// For an instrument the user picks, as opposed to one the chart merely follows. It ends in at most
// one of two signals: sgChartLaidOutAnew when the sheets at hand no longer fit, or
// sgChartLaidOutAsPrinted when the choice leads back to them.
void TestChartModel::chooseMeasurementDevice(MeasurementDevice kind)
{
    if (!m_chart)
        return;
    // Read before anything is laid out, because noteLayout() may clear the mark on the way and the
    // return to the printed pages would then go unannounced.
    const bool marked = m_chart->isLayoutUnprinted();
    {
        // While this is set, noteLayout() and clearUnprintedMark() keep their signals back, so
        // only the verdict below is announced. The inner block ends the hold before that verdict.
        const QScopedValueRollback<bool> choosing(m_choosingDevice, true);
        setMeasurementDevice(kind);
        // Laid out with the instrument's patch sizes, as the preview will be.
        if (m_generator) {
            m_generator->createGenerator(*m_chart);
            noteLayout();
        }
    }
    // In printer QA and for a control wedge a chosen instrument always marks the chart as
    // unprinted, because noteLayout() does not judge those layouts.
    if (inPrinterQA() || m_chart->isControlWedge() || !laidOutAsPrinted(pageLayout())) {
        m_chart->setLayoutUnprinted(true);
        emit sgChartLaidOutAnew();
        return;
    }
    // The instrument and pages printed again: the sheets at hand are the chart's.
    m_chart->setLayoutUnprinted(false);
    if (marked && m_printedSheets)
        emit sgChartLaidOutAsPrinted();
}

void TestChartModel::reapplyMeasurementDevice()
{
    // Setting the same kind again is not idle: it lays the chart out afresh and recomputes the
    // size percentages from the current limits.
    setMeasurementDevice(measurementDevice());
}

bool TestChartModel::useLegacyTestChart() const
{
    return m_chart && m_chart->useLegacyTestChart();
}

void TestChartModel::setUseLegacyTestChart(bool legacy, bool notify)
{
    if (m_chart)
        m_chart->setUseLegacyTestChart(legacy);
    if (m_generator)
        m_generator->setLegacyLayout(legacy);
    // Must follow the legacy switch, as the default width of MeasurementDeviceSpectrel2 depends on
    // it (10 mm legacy, 8 mm otherwise). It is called without notification so that the views hear
    // of the change once, below.
    applyPatchSettingDefaults(usePatchSettingDefaults(), false);
    if (notify)
        sendBoth();
}

bool TestChartModel::barCodeEnabled() const
{
    return m_chart && m_chart->barCodeEnabled();
}

void TestChartModel::setBarCodeEnabled(bool on)
{
    if (m_chart)
        m_chart->setBarCodeEnabled(on);
    sendBoth();
}

bool TestChartModel::tightMarginsEnabled() const
{
    return m_chart && m_chart->tightMarginsEnabled();
}

void TestChartModel::setTightMarginsEnabled(bool on)
{
    if (m_chart) {
        m_chart->setTightMarginsEnabled(on);
        // The bar code goes off whichever way tight margins are switched, so setBarCodeEnabled()
        // has to come afterwards if both are wanted.
        m_chart->setBarCodeEnabled(false);
    }
    sendBoth();
}

bool TestChartModel::regenerateChart()
{
    if (!m_generator || !m_chart)
        return false;
    m_generator->createGenerator(*m_chart);
    noteLayout();
    // A negative page count stands for a failed layout; pageLayout() reads it in the same way.
    return laidOutGenerator()->getNumberOfPages() >= 0;
}

QString TestChartModel::titleString() const
{
    return m_chart ? m_chart->titleString() : QString();
}

// --- patch and header sizes ---

bool TestChartModel::usePatchSettingDefaults() const
{
    return m_chart && m_chart->usePatchSettingDefaults();
}

// Values are written in millimetres and returned in the chart's unit. Printer QA is tested first,
// so there the generator's minimum wins over every instrument's own default width.
double TestChartModel::defaultPatchWidth() const
{
    if (inPrinterQA())
        return minimumPatchWidth();
    switch (measurementDevice()) {
    case MeasurementDeviceSpectrel:
        return fromMm(10.0);
    case MeasurementDeviceSpectrel2:
        return fromMm(useLegacyTestChart() ? 10.0 : 8.0);
    case MeasurementDeviceRailvo:
        return fromMm(7.5);
    case MeasurementDeviceRailvo2:
        return fromMm(isDualScan() ? 8.0 : 7.0);
    default:
        return minimumPatchWidth();
    }
}

// Unlike the width, the height has no special case for printer QA: the Railvo heights hold there
// as well.
double TestChartModel::defaultPatchHeight() const
{
    switch (measurementDevice()) {
    case MeasurementDeviceRailvo:
        return fromMm(7.0);
    case MeasurementDeviceRailvo2:
        return fromMm(isDualScan() ? 7.5 : 7.0);
    default:
        return minimumPatchHeight();
    }
}

// Gives the size stored in the chart, whereas effectivePatchWidth() gives the size the generator
// really laid out. With the defaults on, the two agree.
double TestChartModel::patchWidth() const
{
    if (usePatchSettingDefaults())
        return defaultPatchWidth();
    return m_chart ? fromMm(m_chart->patchSizeWidthValue()) : 0.0;
}

double TestChartModel::patchHeight() const
{
    if (usePatchSettingDefaults())
        return defaultPatchHeight();
    return m_chart ? fromMm(m_chart->patchSizeHeightValue()) : 0.0;
}

double TestChartModel::effectivePatchWidth() const
{
    if (usePatchSettingDefaults())
        return defaultPatchWidth();
    // The generator answers in centimetres: 0.8 becomes 8 mm, or about 0.315 when the chart counts
    // in inches.
    return m_generator ? fromCm(laidOutGenerator()->getPatchWidthAbsolute()) : 0.0;
}

double TestChartModel::effectivePatchHeight() const
{
    if (usePatchSettingDefaults())
        return defaultPatchHeight();
    return m_generator ? fromCm(laidOutGenerator()->getPatchHeightAbsolute()) : 0.0;
}

double TestChartModel::minimumPatchWidth() const
{
    return m_generator ? fromCm(laidOutGenerator()->getMinimalPatchWidth()) : 0.0;
}

double TestChartModel::maximumPatchWidth() const
{
    return m_generator ? fromCm(laidOutGenerator()->getMaximumPatchWidth()) : 0.0;
}

double TestChartModel::minimumPatchHeight() const
{
    return m_generator ? fromCm(laidOutGenerator()->getMinimalPatchHeight()) : 0.0;
}

double TestChartModel::maximumPatchHeight() const
{
    return m_generator ? fromCm(laidOutGenerator()->getMaximumPatchHeight()) : 0.0;
}

double TestChartModel::patchWidthAllowance() const
{
    return measurementDevice() == MeasurementDeviceRailvo2 && isDualScan() && !inPrinterQA() ? fromMm(2.0) : 0.0;
}

double TestChartModel::patchHeightAllowance() const
{
    return measurementDevice() == MeasurementDeviceRailvo2 && isDualScan() && !inPrinterQA() ? fromMm(0.5) : 0.0;
}

// Stores a width as its place between the generator's limits. With limits of 6 and 26, a width of
// 11 gives 5 / 20 × 100 = 25 percent. The value must be in the same unit as the limits, the
// chart's. A width under the minimum is stored as 0, but nothing caps one above the maximum.
void TestChartModel::setPatchWidthPercent(double value)
{
    const double low = minimumPatchWidth();
    const double high = maximumPatchWidth();
    // Equal limits would divide by zero. They also occur without a generator, when both are 0, and
    // the stored percentage then stays as it is.
    if (!m_chart || high == low)
        return;
    m_chart->setPatchSizeWidthPercent(std::max(0.0, (value - low) / (high - low) * 100.0));
}

void TestChartModel::setPatchHeightPercent(double value)
{
    const double low = minimumPatchHeight();
    const double high = maximumPatchHeight();
    if (!m_chart || high == low)
        return;
    m_chart->setPatchSizeHeightPercent(std::max(0.0, (value - low) / (high - low) * 100.0));
}

void TestChartModel::setHeaderLengthPercent(double value)
{
    const double low = minimumHeaderLength();
    const double high = maximumHeaderLength();
    if (!m_chart || high == low)
        return;
    // The header is kept in whole percent with the fraction dropped, so 33.9 is stored as 33; a
    // header length read back can be slightly shorter than the one set.
    m_chart->setHeaderEdgeSizePercent(int(std::max(0.0, (value - low) / (high - low) * 100.0)));
}

void TestChartModel::setPatchWidth(double value)
{
    setPatchWidthPercent(value);
    // One flag covers width, height and header, so setting any of them by hand ends the defaults
    // for all three.
    if (m_chart)
        m_chart->setUsePatchSettingDefaults(false);
    sendPreview();
}

void TestChartModel::setPatchHeight(double value)
{
    setPatchHeightPercent(value);
    if (m_chart)
        m_chart->setUsePatchSettingDefaults(false);
    sendPreview();
}

void TestChartModel::setHeaderLength(double value)
{
    setHeaderLengthPercent(value);
    if (m_chart)
        m_chart->setUsePatchSettingDefaults(false);
    sendPreview();
}

double TestChartModel::headerLength() const
{
    if (!m_generator)
        return 0.0;
    return usePatchSettingDefaults() ? minimumHeaderLength() : fromCm(laidOutGenerator()->getHeaderEdgeAbsolute());
}

double TestChartModel::minimumHeaderLength() const
{
    return m_generator ? fromCm(laidOutGenerator()->getMinimumHeaderEdgeSize()) : 0.0;
}

double TestChartModel::maximumHeaderLength() const
{
    return m_generator ? fromCm(laidOutGenerator()->getMaximumHeaderEdgeSize()) : 0.0;
}

// Stores the default sizes, or the sizes now laid out, as percentages of the current limits.
// Needed whenever those limits may have moved, such as after a change of layout style or at the
// start of a workflow.
void TestChartModel::applyPatchSettingDefaults(bool useDefaults, bool notify)
{
    if (m_chart)
        m_chart->setUsePatchSettingDefaults(useDefaults);
    double width = 0;
    double height = 0;
    double header = 0;
    // All three sizes are read before the first percentage is written: a write changes the chart,
    // and laidOutGenerator() may then lay it out anew and answer with other sizes. With neither
    // defaults nor generator they stay 0, and the setters return early because their limits are
    // equal.
    if (useDefaults) {
        width = defaultPatchWidth();
        height = defaultPatchHeight();
        header = minimumHeaderLength();
    } else if (m_generator) {
        width = fromCm(laidOutGenerator()->getPatchWidthAbsolute());
        height = fromCm(laidOutGenerator()->getPatchHeightAbsolute());
        header = fromCm(laidOutGenerator()->getHeaderEdgeAbsolute());
    }
    setPatchHeightPercent(height);
    setPatchWidthPercent(width);
    setHeaderLengthPercent(header);
    if (notify)
        sendBoth();
}

// The width below which a patch counts as too narrow, in millimetres whatever the chart's unit; -1
// means no such limit. It is not the default width: MeasurementDeviceSpectrel2 starts at 8 mm but
// is accepted down to 7.
double TestChartModel::widthThresholdMm() const
{
    switch (measurementDevice()) {
    case MeasurementDeviceSpectrel:
        return 10.0;
    case MeasurementDeviceSpectrel2:
        return useLegacyTestChart() ? 10.0 : 7.0;
    case MeasurementDeviceRailvo:
        return 6.0;
    case MeasurementDeviceRailvo2:
        return isDualScan() ? 8.0 : 6.0;
    default:
        return -1.0;
    }
}

double TestChartModel::heightThresholdMm() const
{
    switch (measurementDevice()) {
    case MeasurementDeviceSpectrel2:
        return 8.0;
    case MeasurementDeviceRailvo:
        return 7.0;
    case MeasurementDeviceRailvo2:
        return isDualScan() ? 7.5 : 7.0;
    default:
        return -1.0;
    }
}

// Compares at the precision the unit is rounded to, so a value that rounds to the limit is not
// below it. In inches 7 mm becomes 0.276: 0.2756 rounds to 0.276 and passes, 0.2754 rounds to
// 0.275 and is below. With a negative threshold nothing is below, and minimum is left unwritten.
bool TestChartModel::isBelow(double value, double thresholdMm, double* minimum) const
{
    const bool inches = dimensionUnit() == kInches;
    const double rounded = roundToDecimals(value, inches ? 3 : 1);
    if (thresholdMm < 0)
        return false;
    const double limit = inches ? roundToDecimals(thresholdMm / kMmPerInch, 3) : thresholdMm;
    if (minimum)
        *minimum = limit;
    return rounded < limit;
}

bool TestChartModel::isPatchWidthBelowMinimum(double value, double* minimum) const
{
    return isBelow(value, widthThresholdMm(), minimum);
}

bool TestChartModel::isPatchHeightBelowMinimum(double value, double* minimum) const
{
    return isBelow(value, heightThresholdMm(), minimum);
}

// --- preview and images ---

QSize TestChartModel::previewSize(int width, int height) const
{
    const int pw = m_generator ? int(fromCm(laidOutGenerator()->getAbsolutePaperWidth())) : 0;
    const int ph = m_generator ? int(fromCm(laidOutGenerator()->getAbsolutePaperHeight())) : 0;
    // Fits the paper into the given area and keeps its shape. An A4 page of 210 by 297 mm in a 600
    // by 600 area has the smaller ratio (0.71 against 1), so the width shrinks to 600 × 210 / 297
    // = 424. Without a generator both paper sides are 0 and the result is a square.
    const double areaRatio = height <= 0 ? 1.0 : double(width) / double(height);
    const double paperRatio = ph <= 0 ? 1.0 : double(pw) / double(ph);
    QSize size(width, height);
    if (areaRatio > paperRatio)
        size.setWidth(ph <= 0 ? height : height * pw / ph);
    else
        size.setHeight(pw <= 0 ? width : width * ph / pw);
    return size;
}

QPixmap TestChartModel::pagePixmap(int page, int width, int height)
{
    if (!m_generator || !m_chart)
        return QPixmap();
    const QPixmap pixmap = m_generator->createChartImage(*m_chart, page, width, height);
    noteLayout();
    // Checked after drawing, because drawing lays the chart out and may leave fewer pages than
    // before. It only resets the stored page; the image returned is still of the page asked for.
    if (m_currentPage > m_chart->numberPatchPages())
        m_currentPage = 1;
    return pixmap;
}

// Returns the number of files written, 0 when there is nothing to save or saving fails.
int TestChartModel::saveTestChartImages(const QString& fileName, TestChartImageFileFormat format, bool placeInScene)
{
    if (!m_chart || !m_generator || m_chart->patches().isEmpty())
        return 0;
    // The files come from the laid-out chart as the preview shows it.
    m_generator->createGenerator(*m_chart);
    noteLayout();
    if (!m_generator->saveChartFiles(fileName, format, placeInScene))
        return 0;
    // A PDF holds every page; TIFF and EPS write one file per page.
    return format == eChartImagePDF ? 1 : std::max(1, laidOutGenerator()->getNumberOfPages());
}

// --- files ---

int TestChartModel::loadTestChart(const QString& path)
{
    QFile file;
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    if (!filesave::openPlainFile(file, path, QIODevice::ReadOnly, status)) {
        m_loadRefusal = filesave::plainFileRefusal(status, path);
        mainLog()->error(VELQUOR_LOCATION,
            m_loadRefusal.isEmpty() ? QStringLiteral("Unable to load file: %1").arg(path) : m_loadRefusal);
        return 1;
    }
    return loadTestChart(file, path);
}

int TestChartModel::loadTestChart(QFile& file, const QString& path)
{
    // Through the one door of the CxF3 files: a regular file within their size bound.
    CxfWrapper* serializer = m_serializer ? m_serializer : CxfWrapper::getInstance();
    QByteArray bytes;
    m_loadRefusal.clear();
    if (!serializer->readCxfFile(file, path, bytes, &m_loadRefusal))
        return 1;
    // This call clears m_loadRefusal and words a refusal with the bare title, so the text that
    // names the full path can only be put in afterwards.
    const int result = loadTestChartFromCxfBytes(bytes, QFileInfo(path).completeBaseName());
    // The reader's refusal names the file the user chose.
    if (result == 1 && m_pastLargestChart)
        m_loadRefusal = LargestChart::refusal(path);
    return result;
}

int TestChartModel::loadTestChartFromProfile(const QString& path)
{
    const QString native = QDir::toNativeSeparators(path);
    // The title keeps the profile's file extension, while a chart loaded from a chart file is
    // titled with its base name.
    const QString title = QFileInfo(native).fileName();
    emit sgAnimateUpdate(eWorkflowStep(6));
    emit sgAnimateUpdate(eWorkflowStep(7));
    CxfWrapper* serializer = m_serializer ? m_serializer : CxfWrapper::getInstance();
    const QString text = serializer->profileCxfData(native);
    if (text.isEmpty())
        return 1;
    return loadTestChartFromCxf(text, title);
}

int TestChartModel::loadTestChartFromCxf(const QString& text, const QString& title)
{
    return loadTestChartFromCxfBytes(text.toUtf8(), title);
}

int TestChartModel::loadTestChartFromCxfBytes(const QByteArray& text, const QString& title)
{
    m_loadRefusal.clear();
    m_pastLargestChart = false;
    if (!m_chart)
        return 1;
    CxfWrapper* serializer = m_serializer ? m_serializer : CxfWrapper::getInstance();
    const int type = WorkflowModel::getCurrentWorkflowType();
    if (type == kOBC) {
        // The instrument is checked on the raw text, before anything is read into m_chart, so a
        // refusal with 2 leaves the present chart as it was. The stored name must match an offered
        // one exactly.
        const QString stored = serializer->customAttributeValue(text, QStringLiteral("MeasurementDevice"));
        const QStringList offered = measurementDeviceNamesForWorkflow(kOBC).values();
        if (!offered.contains(stored))
            return 2;
    }
    emit sgAnimateUpdate(eWorkflowStep(6));
    emit sgAnimateUpdate(eWorkflowStep(7));
    // A text that opens but does not read is a chart file that cannot be loaded.
    if (!serializer->deSerializePatchSetFromCxfBytes(text, *m_chart, type, kTestChartFileKind, &m_pastLargestChart)) {
        if (m_pastLargestChart)
            m_loadRefusal = LargestChart::refusal(title);
        return 1;
    }

    if (type == kOptimization) {
        emit sgUpdateColorGroupsView(m_chart->spotPatchCount() > 0, m_chart->imagePatchCount() > 0);
        if (PatchSetModel* patchSets = WorkflowPages::instance().patchSetModel)
            patchSets->loadPatchesFromProfile(m_chart->optimizeProfile(), false);
    }
    if (type == kPrinterQA) {
        ReferenceQASettingsModel* reference = WorkflowPages::instance().referenceQASettingsModel;
        // Without the reference model no wedge can be recognised, which counts the same as a chart
        // that is none: the chart goes back to its defaults and the user is told.
        const int wedge = reference ? reference->identifyControlWedge(m_chart->patches(), measurementDevice())
                                    : int(eNoControlWedge);
        if (wedge != eNoControlWedge) {
            emit sgControlWedgeLayoutDropped(ControlWedgeType(wedge), m_chart->patches());
        } else {
            m_chart->setDefaults();
            PromptService::information(QApplication::activeWindow(), tr("Cannot load control wedge"),
                tr("No valid control wedge patches detected"), QMessageBox::Ok);
            mainLog()->info(
                QStringLiteral("Cannot load control wedge. No valid control wedge patches detected in %1").arg(title));
        }
    }
    if (isReader(m_chart->measurementDevice()) && m_chart->barCodeEnabled())
        testChartSaved = true;
    // Set after the read, so that the name of the file or profile is the title that stays.
    m_chart->setTitleString(title);
    if (m_generator)
        m_generator->createGenerator(*m_chart);
    // The chart file's pages are the ones printed from it: they are measured as they are.
    takeLayout(true);
    sendPreview();
    emit sgUpdateView();
    emit sgTestChartInfoUpdated();
    mainLog()->info(QStringLiteral("Done Calling _cxfWrapper->deSerializeFromCxf on %1").arg(title));
    return 0;
}

bool TestChartModel::saveTestChart(const QString& fileName, const QString& selectedFilter)
{
    m_saveRefusal.clear();
    if (fileName.isEmpty()) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Empty test chart path"));
        return false;
    }
    if (!m_chart)
        return false;
    // Asked before any format is written: a chart past the largest would not open again.
    if (!LargestChart::holds(m_chart->patches().size())) {
        m_saveRefusal = LargestChart::saveRefusal(fileName, m_chart->patches().size());
        mainLog()->error(VELQUOR_LOCATION, m_saveRefusal);
        return false;
    }
    // The title and the row and column counts are put on the chart first, because both formats
    // below are written from the chart itself.
    m_chart->setTitleString(QFileInfo(QDir::toNativeSeparators(fileName)).completeBaseName());
    if (m_generator) {
        m_chart->setNumberPatchRows(laidOutGenerator()->getNumberOfRows());
        m_chart->setNumberPatchColumns(laidOutGenerator()->getNumberOfColumns());
    }
    bool saved = false;
    // The filter text picks the format, not the extension of the file name: *.txf or *.cxf leads
    // to CxF3, CGATS to the exporter, and anything else is refused with a logged error.
    if (selectedFilter.contains(QLatin1String("*.txf")) || selectedFilter.contains(QLatin1String("*.cxf"))) {
        CxfWrapper* serializer = m_serializer ? m_serializer : CxfWrapper::getInstance();
        const QString text = serializer->serializeTestChartInfoToCxf(*m_chart, kTestChartDocument);
        if (text.isEmpty()) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("Could not save file, error serializing to cxf. filename: %1").arg(fileName));
            return false;
        }
        filesave::SaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || !PathUtilities::keepPrivate(file)) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("Could not save file, error opening file. filename: %1").arg(fileName));
            return false;
        }
        const QByteArray bytes = text.toUtf8();
        // A short write skips the commit, and the save counts as done only when commit() succeeds.
        // The length compared is that of the UTF-8 bytes, which can differ from the number of
        // characters in text.
        if (file.write(bytes) != bytes.size() || !file.commit()) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("Could not save file, error writing file. filename: %1").arg(fileName));
            return false;
        }
        saved = true;
    } else if (selectedFilter.contains(QLatin1String("CGATS"))) {
        CGATSWrapper cgats;
        saved = cgats.exportFile(fileName, m_chart, selectedFilter);
        if (!saved)
            return false;
    } else {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("No test chart format for the filter %1").arg(selectedFilter));
        return false;
    }
    mainLog()->info(QStringLiteral("Saved Test Chart: ") + fileName);
    if (m_chart->barCodeEnabled())
        testChartSaved = true;
    // The saved file is the chart to print and measure: its pages are the ones to measure.
    if (m_generator)
        m_generator->createGenerator(*m_chart);
    takeLayout(true);
    sendBoth();
    return saved;
}

// Prepares the chart for a workflow that is new or was read from a file. Mode, instrument and
// sizes are settled first and the layout is recorded last; a setting changed after takeLayout()
// would make the next noteLayout() see pages unlike the baseline.
void TestChartModel::initializeForWorkflow(bool newWorkflow)
{
    if (!m_chart)
        return;
    const int type = WorkflowModel::getCurrentWorkflowType();
    m_chart->setColorSpace(WorkflowModel::getCurrentColorSpace());
    // The measuring pages write their mode into the shared chart; a new workflow starts as the
    // first one of a start does, before the patch sizes follow it.
    if (newWorkflow)
        m_chart->setMeasurementMode(kDualScan);
    m_keepsInstrument = !newWorkflow;
    // Nothing is known of a new workflow's sheets; a workflow read from a file comes as it was
    // printed, if it was (its layout is taken below).
    m_chart->setLayoutUnprinted(false);
    if (m_generator)
        m_generator->createGenerator(*m_chart);
    applyPatchSettingDefaults(usePatchSettingDefaults(), false);
    if (type == kEasyPrinter) {
        m_chart->setUsePatchSettingDefaults(true);
        m_chart->setUsePaperFormat(true);
        // 5 mm, or 5 / 25.4 = 0.197 while the chart counts in inches. The unit that suits the
        // user's system is only chosen further down.
        const double margin = dimensionUnit() == kInches ? 5.0 / kMmPerInch : 5.0;
        m_chart->setPrintMarginTop(margin);
        m_chart->setPrintMarginBottom(margin);
        m_chart->setPrintMarginLeft(margin);
        m_chart->setPrintMarginRight(margin);
        applyPatchSettingDefaults(true, true);
        const bool metric = Utilities::useMetricUnits();
        m_chart->setDimensionUnit(metric ? kMillimetres : kInches);
        const int format = defaultPaperFormat();
        m_chart->setPaperOrientation(orientationForFormat(format));
        m_chart->setPaperFormat(format);
    }
    if (type == kOBC) {
        // This workflow starts with a fixed instrument and the current layout style, replacing
        // what the chart held.
        m_chart->setMeasurementDevice(MeasurementDeviceSheetra);
        m_chart->setUseLegacyTestChart(false);
    }
    testChartSaved = false;
    // The chart as the workflow starts or was read is laid out as it was printed, if it was.
    if (m_generator)
        m_generator->createGenerator(*m_chart);
    takeLayout(false);
    if (newWorkflow)
        emit sgWorkflowStarted();
}

void TestChartModel::notePrinted()
{
    takeLayout(true);
}

bool TestChartModel::sheetsPrinted() const
{
    // Both parts are needed: m_printedSheets stays true when the settings move away from the
    // printed pages, and the chart's mark then tells that those sheets no longer fit.
    return m_printedSheets && m_chart && !m_chart->isLayoutUnprinted();
}

void TestChartModel::noteNewChart()
{
    if (!m_chart)
        return;
    // An empty record matches no layout, so while the mark stays set noteLayout() cannot take the
    // new chart for the printed one. takeLayout() ends this state.
    m_printed.clear();
    m_printedSheets = false;
    m_chart->setLayoutUnprinted(true);
}

// Describes the laid-out pages as numbers that can be compared with ==. Empty means there are no
// pages to compare. The patch digest has to stay the last entry, since noteLayout() and
// onPatchSetChanged() read it with last().
QVector<qint64> TestChartModel::pageLayout() const
{
    if (!m_generator || !m_chart || m_chart->patches().isEmpty() || laidOutGenerator()->getNumberOfPages() < 0)
        return {};
    // Lengths to the micrometre: the same settings lay the same pages out.
    const auto length = [](double cm) { return qint64(std::llround(cm * 10000.0)); };
    QVector<qint64> layout { laidOutGenerator()->getNumberOfPages(), laidOutGenerator()->getNumberOfRows(),
        laidOutGenerator()->getNumberOfColumns(), laidOutGenerator()->getPaperOrientation(),
        length(laidOutGenerator()->getPatchWidthAbsolute()), length(laidOutGenerator()->getPatchHeightAbsolute()),
        length(laidOutGenerator()->getHeaderEdgeAbsolute()), length(laidOutGenerator()->getAbsolutePaperWidth()),
        length(laidOutGenerator()->getAbsolutePaperHeight()), length(laidOutGenerator()->getTopMargin()),
        length(laidOutGenerator()->getBottomMargin()), length(laidOutGenerator()->getLeftMargin()),
        length(laidOutGenerator()->getRightMargin()) };
    layout.append(patchDigest());
    return layout;
}

// Each hash seeds the next, so the count, the patch numbers, the target values and their order all
// matter. Measured values are left out: measuring a chart must not make it look like another one.
// Needs a chart; pageLayout() and onPatchSetChanged() check for it first.
qint64 TestChartModel::patchDigest() const
{
    uint digest = uint(m_chart->patches().size());
    for (const ZVCT::Patch& patch : m_chart->patches()) {
        ZVCT::ColorValue* target = nullptr;
        digest = qHash(patch.patchNumber(), digest);
        if (patch.targetColor(target) && target)
            for (double value : target->coordinates())
                digest = qHash(value, digest);
    }
    return qint64(digest);
}

void TestChartModel::onPatchSetChanged()
{
    if (!m_generator || !m_chart || m_chart->patches().isEmpty())
        return;
    // The patches the pages were laid out with last: nothing to judge.
    if (!m_laidOut.isEmpty() && m_laidOut.last() == patchDigest())
        return;
    // Laid out now, not when the Test Chart page is shown: the Measurement step may come first.
    m_generator->createGenerator(*m_chart);
    noteLayout();
}

// Compares the pages just laid out with the printed ones and sets or clears the chart's unprinted
// mark. Widening patches from 8 to 10 mm changes 8000 to 10000 in the layout, which sets the mark;
// going back to 8 mm restores the printed layout and clears it.
void TestChartModel::noteLayout()
{
    const QVector<qint64> now = pageLayout();
    if (now.isEmpty())
        return;
    // Pages that stay as printed serve an instrument the chart follows (one plugged) too; one the
    // user chooses is told apart below.
    if (!m_choosingDevice && !m_chart->isLayoutUnprinted() && now == m_printed)
        m_printedDevice = m_chart->measurementDevice();
    // Makes repeated calls harmless: drawing the preview again signals nothing while the pages
    // stay the same.
    if (now == m_laidOut)
        return;
    m_laidOut = now;
    // A control wedge keeps the wedge's own layout, the one its proofs were printed with.
    if (inPrinterQA() || m_chart->isControlWedge())
        return;
    // Compares the patches alone, so a chart with the printed patches in another size or page
    // division still counts as the printed chart, only laid out differently.
    const bool printedPatches = !m_printed.isEmpty() && m_printed.last() == now.last();
    if (!printedPatches && !m_chart->isLayoutUnprinted()) {
        // Patches of a workflow begun come before anything of it is printed; a chart that comes
        // with its readings was printed as it is. Other patches than the ones printed are a chart
        // not printed yet.
        const bool measured = m_chart->hasAnyMeasurement();
        // Here the patches are not the recorded ones. With no sheets printed, or with readings
        // present, this layout becomes the new baseline without a signal. Unmeasured patches that
        // replace printed ones fall through and are marked below.
        if (!m_printedSheets || measured) {
            m_printed = now;
            m_printedDevice = m_chart->measurementDevice();
            m_printedSheets = measured;
            return;
        }
    }
    if (laidOutAsPrinted(now)) {
        clearUnprintedMark();
        return;
    }
    m_chart->setLayoutUnprinted(true);
    // During a choice of instrument chooseMeasurementDevice() sends this signal itself.
    if (!m_choosingDevice)
        emit sgChartLaidOutAnew();
}

bool TestChartModel::laidOutAsPrinted(const QVector<qint64>& layout) const
{
    // The instrument counts as well as the pages: the same pages under another chosen instrument
    // are not the printed chart. An empty record never matches, not even an empty layout.
    return !m_printed.isEmpty() && layout == m_printed && m_chart && m_chart->measurementDevice() == m_printedDevice;
}

void TestChartModel::clearUnprintedMark()
{
    // The old state is read before it is cleared, so the signal marks a real return to the printed
    // sheets and is not sent when the mark was off or nothing was printed.
    const bool marked = m_chart->isLayoutUnprinted();
    m_chart->setLayoutUnprinted(false);
    if (marked && m_printedSheets && !m_choosingDevice)
        emit sgChartLaidOutAsPrinted();
}

// Makes the present pages the baseline without comparing and without a signal. The argument tells
// whether sheets of them exist: true after loading, saving or printing, false at the start of a
// workflow. The chart must carry its final settings by now.
void TestChartModel::takeLayout(bool printed)
{
    m_laidOut = pageLayout();
    m_printed = m_laidOut;
    m_printedDevice = m_chart ? m_chart->measurementDevice() : -1;
    m_printedSheets = printed;
    if (m_chart)
        m_chart->setLayoutUnprinted(false);
}
