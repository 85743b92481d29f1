/*
 * Wraps the engine's chart generator for a checker chart on a single sheet and keeps the paper,
 * margins and preview size beside it. createChart() replaces the generator and lays it out through
 * setupChartLayout(), which ends in applyPaper(). setPaper() goes through applyPaper() too and
 * records the new values only once the generator took them. Paper set before there is a generator
 * is just remembered, and applied when the chart is made.
 */
#include "HoleyCheckerChart.h"

#include <QCoreApplication>
#include <QPageSize>
#include <QStringList>

#include "Kaleon/KLChart.h"
#include "Kaleon/KLString.h"
#include "MainLog.h"
#include "PaperFormats.h"
#include "PrinterOptionTables.h"
#include "TestCharPrint.h"

namespace {

const int kCheckerLayout = 14;

// The locale's office paper, as every road's chart starts on.
QSizeF localePaperCentimetres()
{
    // A default format other than Letter gives A4. QPageSize answers in millimetres and the chart
    // works in centimetres, so A4's 210 x 297 becomes 21.0 x 29.7.
    const QPageSize paper(defaultPaperFormat() == kPaperFormatLetter ? QPageSize::Letter : QPageSize::A4);
    return paper.size(QPageSize::Millimeter) / 10.0;
}

// Turns an engine status into a bool for one layout step. The message needs a %1, which takes the
// status code in the log.
bool layoutStep(KLStatus status, const char* message)
{
    if (status == KL_SUCCESS)
        return true;
    mainLog()->error(VELQUOR_LOCATION, QString::fromLatin1(message).arg(status));
    return false;
}

} // namespace

HoleyCheckerChart::HoleyCheckerChart()
    : m_print(new TestCharPrint)
    , m_paper(localePaperCentimetres())
{
}

HoleyCheckerChart::~HoleyCheckerChart()
{
    delete m_print;
}

bool HoleyCheckerChart::createChart(const ZVColorRef* colors, int count)
{
    // The former generator goes first, so that a failed creation does not leave the old chart
    // standing for the new colours.
    adoptGenerator(nullptr);
    KLStatus status = KL_SUCCESS;
    ZVTestChartGeneratorRef made = ZVTestChartGeneratorCreate(colors, count, &status);
    if (!made || status != KL_SUCCESS) {
        ZVTestChartGeneratorRelease(made);
        return false;
    }
    // Adopted before the layout, because setupChartLayout() and applyPaper() reach the generator
    // through generator().
    adoptGenerator(made);
    return setupChartLayout();
}

bool HoleyCheckerChart::setupChartLayout()
{
    ZVTestChartGeneratorRef gen = generator();
    KLStatus status = KL_SUCCESS;
    // The engine fills the page numbers and sizes in; the text itself is never a format here.
    const QByteArray format
        = QCoreApplication::translate("HoleyCheckerChart", "Velquor Test Chart Page: %d of %d; Size: %.3lg x %.3lg %s")
              .toUtf8();
    // A translation has to keep the five placeholders in their order and types, since the engine
    // fills them by position.
    ZVUniStringRef info = ZVUniStringCreate(format.constData());
    ZVTestChartGeneratorSetInfoFormat(gen, info, &status);
    ZVUniStringRelease(info);
    if (!layoutStep(status, "Error occurred setting Chart Info string: %1"))
        return false;
    ZVTestChartGeneratorSetInstrumentLayoutType(gen, kCheckerLayout, &status);
    if (!layoutStep(status, "Error setting the Mosaix chart layout: %1"))
        return false;
    // The remembered paper is used, so a chart made anew for other colours stays on the sheet
    // chosen before.
    return applyPaper(m_paper, m_margins);
}

// Works on the generator alone and leaves m_paper and m_margins to the caller. The orientation
// follows from the sides: 29.7 x 21.0 is landscape, while a square sheet counts as portrait.
bool HoleyCheckerChart::applyPaper(const QSizeF& centimetres, const QMarginsF& margins)
{
    ZVTestChartGeneratorRef gen = generator();
    KLStatus status = KL_SUCCESS;
    const bool landscape = centimetres.width() > centimetres.height();
    ZVTestChartGeneratorSetPaperOrientation(gen, landscape ? kZVPaperLandscape : kZVPaperPortrait, &status);
    if (!layoutStep(status, "Error setting the paper orientation: %1"))
        return false;
    ZVTestChartGeneratorSetPageDimensions(gen, centimetres.width(), centimetres.height(), &status);
    if (!layoutStep(status, "Error setting the paper size: %1"))
        return false;
    // The engine takes top, bottom, left, right, another order than QMarginsF's own left, top,
    // right, bottom.
    ZVTestChartGeneratorSetPrintMargins(gen, margins.top(), margins.bottom(), margins.left(), margins.right(), &status);
    if (!layoutStep(status, "Error setting the print margins: %1"))
        return false;
    // The proof is one sheet: printable margins that leave too little room are refused here, not
    // found as a cut or second page later.
    const int pages = ZVTestChartGeneratorGetNumberOfPages(gen, &status);
    if (status == KL_SUCCESS && pages == 1)
        return true;
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("The checker chart does not fit on one %1 x %2 cm sheet inside its margins: %3 pages, %4")
            .arg(centimetres.width())
            .arg(centimetres.height())
            .arg(pages)
            .arg(status));
    return false;
}

bool HoleyCheckerChart::setPaperSize(const QSizeF& centimetres)
{
    return setPaper(centimetres, m_margins);
}

// Without a generator the values are recorded unchecked, and createChart() tests them later. With
// one, a refusal puts the former paper back on it and leaves the members as they were.
bool HoleyCheckerChart::setPaper(const QSizeF& centimetres, const QMarginsF& margins)
{
    if (generator() && !applyPaper(centimetres, margins)) {
        // The generator keeps a refused size out; the layout stays on the paper it had.
        applyPaper(m_paper, m_margins);
        return false;
    }
    m_paper = centimetres;
    m_margins = margins;
    return true;
}

QPixmap HoleyCheckerChart::chartPixmap(const QSize& size)
{
    if (!generator())
        return cachedPixmap();
    // The size is kept for chartPixmap() without arguments, which renders again at it. Negative
    // sides are stored as 0, and previewSize() then counts as empty.
    m_previewWidth = unsigned(qMax(0, size.width()));
    m_previewHeight = unsigned(qMax(0, size.height()));
    return renderFirstPage(size.width(), size.height());
}

QPixmap HoleyCheckerChart::chartPixmap()
{
    // Nothing was sized yet: there is nothing to render again.
    if (previewSize().isEmpty())
        return cachedPixmap();
    return chartPixmap(previewSize());
}

// The colour space comes in as the engine's number and is translated to the index the print object
// takes.
int HoleyCheckerChart::printChart(
    const std::function<QStringList(const QPageLayout&)>& pagesFor, int engineColorSpace, const QString& title)
{
    return m_print->printTestChart(
        1, pagesFor, colorSpaceIndexFromColorSpace(ZVColorSpace(engineColorSpace)), 0, QString(), title);
}

// The flags go by position, one for each patch in the order of the colours given to createChart().
// An empty list is passed as a null pointer with count 0.
void HoleyCheckerChart::setGamutWarnings(const QVector<int>& flags)
{
    KLStatus status = KL_SUCCESS;
    ZVChartGeneratorSetGamutWarning(generator(), flags.isEmpty() ? nullptr : flags.constData(), flags.size(), &status);
}
