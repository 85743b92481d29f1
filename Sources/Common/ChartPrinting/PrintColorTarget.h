// The print session over Qt PrintSupport and the print service: the page format, the printer choice,
// the page-setup and print dialogs, and the job itself. The chart data are our own: RGB pages go as
// one lossless PDF, CMYK pages as PostScript from the converter (or CMYK PDF to a queue without
// PostScript), every job with scaling and colour management off, centred at physical size.
#ifndef VELQUOR_PRINTCOLORTARGET_H
#define VELQUOR_PRINTCOLORTARGET_H

#include <QImage>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <functional>

#include "HostPrinting/CupsPrinting.h"

class QPrinter;

class PrintColorTarget {
public:
    // The status of a dialog the user closed without accepting; not reported.
    static constexpr int kCancelled = 128;
    // The chart's page images laid out for the paper the print dialog chose, in page order; empty
    // when they cannot be made.
    using PagesForPaper = std::function<QStringList(const QPageLayout& paper)>;

    virtual ~PrintColorTarget();

    // The default page format of the default printer (Qt's when there is none) in that orientation.
    QPageLayout createPageFormat(bool landscape);
    // Makes the first queue whose name equals name, ignoring case, the printer's; false leaves it.
    bool selectPrinter(const QString& name, QPrinter& printer);
    // The page-setup dialog on the page format, which it changes in place when accepted.
    int pageSetupDialog(QPageLayout& pageFormat, const QString& printerName);
    // The print dialog and the job; 0 when every chosen page went out, kCancelled, or another status.
    int print(const QPageLayout& pageFormat, const QStringList& images, const QString& printerName, bool cmyk,
        const QString& title);
    // The same for a chart of pageCount pages that is made once the dialog chose the paper, so that
    // it fits the sheet it is printed on.
    int print(const QPageLayout& pageFormat, int pageCount, const PagesForPaper& pagesFor, const QString& printerName,
        bool cmyk, const QString& title);
    // Adds the options that turn the print service's colour management off; 0.
    int setApplicationColorMatching(HostPrinting::JobOptions* options);
    // The print service has no output intents and the chart data are never converted: a plain copy.
    QImage imageForOutputIntent(const QImage& image);

private:
    int printToFile(const QStringList& pages, const QPageLayout& layout, const QString& file, const QString& title);
    int printToQueue(const QStringList& pages, int firstPage, const QPageLayout& layout, const QString& queue,
        bool cmyk, const QString& title);
};

#endif
