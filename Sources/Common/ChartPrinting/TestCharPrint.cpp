/*
 * Checks a chart print request and passes it to the PrintColorTarget it owns. Each entry point
 * refuses bad input before a printer or dialog is touched, then settles the page format: the one
 * kept from a page setup goes before whatever the caller passes. The kept format lives in
 * m_pageFormat and is set only by pageSetup, so calling that first changes every later print.
 */
#include "TestCharPrint.h"

#include "MainLog.h"
#include "PrintColorTarget.h"

namespace {

bool isPrintable(TestChartColorSpace colorSpace)
{
    if (colorSpace == TestChartColorSpaceRGB || colorSpace == TestChartColorSpaceCMYK)
        return true;
    mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Application only supports printing RGB or CYMK test charts"));
    return false;
}

} // namespace

TestCharPrint::TestCharPrint()
    : m_printColorTarget(new PrintColorTarget())
{
}

TestCharPrint::~TestCharPrint()
{
    // Deleted here and not in the header, where PrintColorTarget is only declared and its
    // destructor is unknown.
    delete m_printColorTarget;
}

int TestCharPrint::pageSetup(TestChartColorSpace colorSpace, int orientation, const QString& printerName)
{
    if (!isPrintable(colorSpace))
        return -1;
    // The orientation counts only on the first call. The format is stored before the dialog opens,
    // so it is kept even if the user cancels; an accepted dialog changes it in place.
    if (!m_pageFormat)
        m_pageFormat = m_printColorTarget->createPageFormat(orientation != 0);
    return m_printColorTarget->pageSetupDialog(*m_pageFormat, printerName);
}

int TestCharPrint::printTestChart(const QStringList& images, TestChartColorSpace colorSpace, int orientation,
    const QString& printerName, const QString& title)
{
    // Tested before the colour space, so an empty chart logs only this line, whatever its colour
    // space.
    if (images.isEmpty()) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("No images to print."));
        return -1;
    }
    if (!isPrintable(colorSpace))
        return -1;
    // Without a page setup every job has a page format of its own.
    const QPageLayout format = m_pageFormat ? *m_pageFormat : m_printColorTarget->createPageFormat(orientation != 0);
    return m_printColorTarget->print(format, images, printerName, colorSpace == TestChartColorSpaceCMYK, title);
}

int TestCharPrint::printTestChart(const QStringList& images, TestChartColorSpace colorSpace, const QPageLayout& paper,
    const QString& printerName, const QString& title)
{
    // Handed over before the other checks, which the called overload makes itself, so a refusal is
    // logged once.
    if (!paper.isValid())
        return printTestChart(images, colorSpace, 0, printerName, title);
    if (images.isEmpty()) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("No images to print."));
        return -1;
    }
    if (!isPrintable(colorSpace))
        return -1;
    return m_printColorTarget->print(
        m_pageFormat ? *m_pageFormat : paper, images, printerName, colorSpace == TestChartColorSpaceCMYK, title);
}

int TestCharPrint::printTestChart(int pageCount, const std::function<QStringList(const QPageLayout&)>& pagesFor,
    TestChartColorSpace colorSpace, int orientation, const QString& printerName, const QString& title)
{
    // An empty std::function would throw when called, so it is refused like a chart without pages.
    // The pages themselves cannot be checked here, as they are made after the dialog.
    if (pageCount < 1 || !pagesFor) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("No images to print."));
        return -1;
    }
    if (!isPrintable(colorSpace))
        return -1;
    const QPageLayout format = m_pageFormat ? *m_pageFormat : m_printColorTarget->createPageFormat(orientation != 0);
    return m_printColorTarget->print(
        format, pageCount, pagesFor, printerName, colorSpace == TestChartColorSpaceCMYK, title);
}
