// The print object a chart page owns: it keeps the page format from the first page setup for its
// life and refuses the colour spaces that cannot be printed.
#ifndef VELQUOR_TESTCHARPRINT_H
#define VELQUOR_TESTCHARPRINT_H

#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "PrinterOptionTables.h"

class PrintColorTarget;

class TestCharPrint {
public:
    TestCharPrint();
    ~TestCharPrint();
    TestCharPrint(const TestCharPrint&) = delete;
    TestCharPrint& operator=(const TestCharPrint&) = delete;

    // orientation 0 portrait, any other landscape. Colour spaces other than RGB and CMYK are refused
    // with an error line; the status of the dialog otherwise.
    int pageSetup(TestChartColorSpace colorSpace, int orientation, const QString& printerName);
    // Prints the chart's page images (TIFF, in page order); title names the job. -1 when refused.
    int printTestChart(const QStringList& images, TestChartColorSpace colorSpace, int orientation,
        const QString& printerName, const QString& title = QString());
    // The same on that paper (an invalid layout: the default paper in portrait), unless a page setup
    // chose one.
    int printTestChart(const QStringList& images, TestChartColorSpace colorSpace, const QPageLayout& paper,
        const QString& printerName, const QString& title = QString());

    // The same for a chart made once the print dialog chose its paper (see PrintColorTarget).
    int printTestChart(int pageCount, const std::function<QStringList(const QPageLayout&)>& pagesFor,
        TestChartColorSpace colorSpace, int orientation, const QString& printerName, const QString& title);

    // The kept page format; empty until the first page setup.
    const std::optional<QPageLayout>& pageFormat() const { return m_pageFormat; }
    PrintColorTarget* printColorTarget() const { return m_printColorTarget; }

private:
    std::optional<QPageLayout> m_pageFormat;
    PrintColorTarget* m_printColorTarget;
};

#endif
