#include "HoleyCheckerChart.h"

#include <QCoreApplication>
#include <QStringList>

#include "Kaleon/KLChart.h"
#include "Kaleon/KLString.h"
#include "MainLog.h"
#include "PrinterOptionTables.h"
#include "TestCharPrint.h"

namespace {

const int kCheckerLayout = 14;
const int kLetterPaper = 16;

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
{
}

HoleyCheckerChart::~HoleyCheckerChart()
{
    delete m_print;
}

bool HoleyCheckerChart::createChart(const ZVColorRef* colors, int count)
{
    adoptGenerator(nullptr);
    KLStatus status = KL_SUCCESS;
    ZVTestChartGeneratorRef made = ZVTestChartGeneratorCreate(colors, count, &status);
    if (!made || status != KL_SUCCESS) {
        ZVTestChartGeneratorRelease(made);
        return false;
    }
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
    ZVUniStringRef info = ZVUniStringCreate(format.constData());
    ZVTestChartGeneratorSetInfoFormat(gen, info, &status);
    ZVUniStringRelease(info);
    if (!layoutStep(status, "Error occurred setting Chart Info string: %1"))
        return false;
    ZVTestChartGeneratorSetInstrumentLayoutType(gen, kCheckerLayout, &status);
    if (!layoutStep(status, "Error setting the Mosaix chart layout: %1"))
        return false;
    ZVTestChartGeneratorSetPaperOrientation(gen, kZVPaperPortrait, &status);
    if (!layoutStep(status, "Error setting the paper orientation: %1"))
        return false;
    ZVTestChartGeneratorSetPaperFormat(gen, kLetterPaper, &status);
    if (!layoutStep(status, "Error setting the paper type: %1"))
        return false;
    ZVTestChartGeneratorSetPrintMargins(gen, 0.0, 0.0, 0.0, 0.0, &status);
    return layoutStep(status, "Error setting the print margins: %1");
}

QPixmap HoleyCheckerChart::chartPixmap(const QSize& size)
{
    if (!generator())
        return cachedPixmap();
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

void HoleyCheckerChart::printChart(const QString& imagePath, int engineColorSpace)
{
    m_print->printTestChart(QStringList { imagePath }, colorSpaceIndexFromColorSpace(ZVColorSpace(engineColorSpace)), 0,
        QString(), QString());
}

void HoleyCheckerChart::setGamutWarnings(const QVector<int>& flags)
{
    KLStatus status = KL_SUCCESS;
    ZVChartGeneratorSetGamutWarning(generator(), flags.isEmpty() ? nullptr : flags.constData(), flags.size(), &status);
}
