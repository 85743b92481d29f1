/*
 * Carries a chart's page images from the print dialog to a PDF file or to a CUPS queue. Both print
 * overloads end in the one that takes a page maker: it shows the dialog, settles the range and the
 * paper, has the pages made for that paper, and hands the chosen ones to the file route or the
 * queue route. The queue route sends an RGB chart as one job and a CMYK chart page by page.
 * Callers get 0, kCancelled or -1, and a cancelled dialog stops the work before a page is made.
 */
#include "PrintColorTarget.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

#include "Customization.h"
#include "HostPrinting/ChartPdfWriter.h"
#include "HostPrinting/TiffToPostScript.h"
#include "MainLog.h"
#include "PromptService.h"
#include "Utilities.h"

namespace {

const QByteArray kPostScript("application/postscript");
const QByteArray kPdf("application/pdf");

// The free functions here belong to no QObject class, so the translation context is named by hand;
// the texts of the message boxes are looked up under it.
QString tr(const char* text)
{
    return QCoreApplication::translate("PrintColorTarget", text);
}

void logError(const QString& location, const QString& text)
{
    mainLog()->error(location, text);
}

// The paper in points, width and height swapped for landscape.
QSizeF paperPoints(const QPageLayout& layout)
{
    // fullRect follows the orientation: Letter gives 612 × 792 in portrait and 792 × 612 in
    // landscape.
    return layout.fullRect(QPageLayout::Point).size();
}

QByteArray mediaName(const QPageLayout& layout)
{
    // Takes the size from the page size and not from the layout, so the medium has the same name
    // in both orientations. Letter stays 612 × 792 even when the sheet is used in landscape.
    return HostPrinting::mediaNameForPageSize(layout.pageSize().key(), layout.pageSize().size(QPageSize::Point));
}

// The converter ends a document with pages by its trailer; a rejected image leaves the header alone.
bool holdsPages(const QString& postScript)
{
    QFile file(postScript);
    // A file shorter than 64 bytes is turned away before the seek, whose offset would otherwise be
    // negative. The trailer line must lie wholly within the last 64 bytes to be found.
    if (!file.open(QIODevice::ReadOnly) || file.size() < 64 || !file.seek(file.size() - 64))
        return false;
    return file.read(64).contains("%%Trailer\n");
}

void showPageFailure(int page)
{
    PromptService::warning(QApplication::activeWindow(), Customization::getInstance()->applicationName(),
        tr("Page %1 of the chart could not be printed.").arg(page));
}

} // namespace

PrintColorTarget::~PrintColorTarget() = default;

QPageLayout PrintColorTarget::createPageFormat(bool landscape)
{
    // A QPrinter made without a name stands for the system's default printer, so its layout is the
    // starting point.
    QPrinter printer;
    QPageLayout layout = printer.pageLayout();
    if (!layout.isValid()) {
        logError(VELQUOR_LOCATION, QStringLiteral("Got an error = %1 creating the default page format").arg(-1));
        layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    }
    // Set after the fallback, so that the A4 layout gets the requested orientation as well.
    layout.setOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    return layout;
}

bool PrintColorTarget::selectPrinter(const QString& name, QPrinter& printer)
{
    QList<HostPrinting::PrintQueue> queues;
    QString why;
    if (!HostPrinting::printQueues(&queues, &why))
        return false;
    // The first match ends the search either way; a later queue that differs only in case is not
    // tried.
    for (const HostPrinting::PrintQueue& queue : queues) {
        if (queue.name.compare(name, Qt::CaseInsensitive) == 0) {
            printer.setPrinterName(queue.name);
            // The name is read back because QPrinter keeps its former printer when it does not
            // know the new one. The queue's own spelling is set, not the caller's, so this
            // comparison can be exact.
            if (printer.printerName() == queue.name)
                return true;
            mainLog()->info(queue.name);
            return false;
        }
    }
    return false;
}

int PrintColorTarget::pageSetupDialog(QPageLayout& pageFormat, const QString& printerName)
{
    QPrinter printer;
    // A printer that cannot be selected is only logged; the dialog still opens, on the default
    // printer.
    if (!printerName.isEmpty() && !selectPrinter(printerName, printer))
        logError(VELQUOR_LOCATION, QStringLiteral("Got an error selecting default printer %1 in Page Setup").arg(0));
    // Applied after the printer was chosen, so that the choice cannot replace the caller's layout
    // with the printer's own.
    printer.setPageLayout(pageFormat);
    QPageSetupDialog dialog(&printer, QApplication::activeWindow());
    if (PromptService::run(dialog) != QDialog::Accepted)
        return kCancelled;
    pageFormat = printer.pageLayout();
    return 0;
}

int PrintColorTarget::setApplicationColorMatching(HostPrinting::JobOptions* options)
{
    HostPrinting::addColourMatchingOff(options);
    return 0;
}

// copy() detaches the pixels, so the result shares no buffer with the argument.
QImage PrintColorTarget::imageForOutputIntent(const QImage& image)
{
    return image.copy();
}

int PrintColorTarget::print(const QPageLayout& pageFormat, const QStringList& images, const QString& printerName,
    bool cmyk, const QString& title)
{
    // The lambda ignores the paper, as these pages exist already. It holds images by reference,
    // which is sound because the other overload calls it before it returns and does not keep it.
    return print(
        pageFormat, int(images.size()), [&images](const QPageLayout&) { return images; }, printerName, cmyk, title);
}

int PrintColorTarget::print(const QPageLayout& pageFormat, int pageCount, const PagesForPaper& pagesFor,
    const QString& printerName, bool cmyk, const QString& title)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!printerName.isEmpty() && !selectPrinter(printerName, printer))
        logError(VELQUOR_LOCATION, QStringLiteral("Got an error selecting default printer %1 in DoPrint").arg(0));
    printer.setPageLayout(pageFormat);
    // Preset to the whole chart, so a dialog accepted unchanged prints every page.
    printer.setFromTo(1, pageCount);
    // The dialog proposes the print file's name after the document's.
    printer.setDocName(title);
    // The print service's colour management stays off for every job (calibration mode).
    HostPrinting::JobOptions colourOff;
    setApplicationColorMatching(&colourOff);

    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setMinMax(1, pageCount);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange);
    if (PromptService::run(dialog) != QDialog::Accepted)
        return kCancelled;

    // The chosen range, its end clamped to the number of pages.
    int first = 1;
    int last = pageCount;
    // A from or to page of 0 means unset: the start becomes 1 and the end stays pageCount. With 3
    // pages and a choice of 2 to 9, first is 2 and last is min(9, 3) = 3.
    if (printer.printRange() == QPrinter::PageRange || printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        last = printer.toPage() > 0 ? std::min(printer.toPage(), last) : last;
    }
    // A range wholly past the end, such as 5 to 9 of 3 pages, ends here before any page is made.
    if (first > last)
        return 0;
    const QPageLayout layout = printer.pageLayout();
    // The layout is read after the dialog, since the user may have changed the paper there. The
    // page maker must return the whole chart, not just the range: the count is checked against
    // pageCount and the range is cut out afterwards.
    const QStringList images = pagesFor(layout);
    if (images.size() != pageCount) {
        logError(VELQUOR_LOCATION,
            QStringLiteral("The chart could not be laid out on %1: %2 of %3 pages")
                .arg(layout.pageSize().name())
                .arg(images.size())
                .arg(pageCount));
        PromptService::warning(QApplication::activeWindow(), Customization::getInstance()->applicationName(),
            tr("The chart could not be made for the paper %1.").arg(layout.pageSize().name()));
        return -1;
    }
    // Page numbers start at 1 and list indexes at 0: for pages 2 to 3 this is mid(1, 2).
    const QStringList pages = images.mid(first - 1, last - first + 1);

    int status = 0;
    // Both conditions are needed. A QPrinter without a real printer may also report PDF output,
    // but with no file name; that case goes to the queue route, which tells the user that no
    // printer is available.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        status = printToFile(pages, layout, printer.outputFileName(), title);
    else
        status = printToQueue(pages, first, layout, printer.printerName(), cmyk, title);
    if (status != 0 && status != kCancelled)
        logError(VELQUOR_LOCATION, QStringLiteral("Got an error %1 in DoPrint!").arg(status));
    return status;
}

// Writes the pages into one PDF at the paper's size. It needs no cmyk flag, and no queue is asked
// for, so it works without a print service.
int PrintColorTarget::printToFile(
    const QStringList& pages, const QPageLayout& layout, const QString& file, const QString& title)
{
    QString why;
    if (!HostPrinting::writeChartPdfFile(file, pages, paperPoints(layout), title, &why)) {
        logError(VELQUOR_LOCATION, QStringLiteral("Cannot write the chart to %1: %2").arg(file, why));
        PromptService::warning(QApplication::activeWindow(), Customization::getInstance()->applicationName(),
            tr("Unable to save images to %1.").arg(file));
        return -1;
    }
    return 0;
}

// Finds the queue, makes the job's folder, then converts and submits. firstPage is the chart's
// number for pages[0], so that file names and messages use the numbers the user knows.
int PrintColorTarget::printToQueue(const QStringList& pages, int firstPage, const QPageLayout& layout,
    const QString& chosenQueue, bool cmyk, const QString& title)
{
    QList<HostPrinting::PrintQueue> queues;
    QString why;
    const bool reached = HostPrinting::printQueues(&queues, &why);
    const QString queue = HostPrinting::resolveQueueName(queues, chosenQueue);
    // The queue name can be empty although queues exist, when the chosen name resolves to none of
    // them. The log line gives the service's reason only if the service was not reached.
    if (!reached || queues.isEmpty() || queue.isEmpty()) {
        logError(VELQUOR_LOCATION,
            QStringLiteral("No printer to print on: %1").arg(reached ? QStringLiteral("no printer") : why));
        PromptService::warning(QApplication::activeWindow(), Customization::getInstance()->applicationName(),
            tr("No printer is available: the print service (CUPS) cannot be reached."));
        return -1;
    }
    // Converted pages go into a folder of this job's own inside the run's, removed when the job was
    // handed over.
    const auto folder = Utilities::newRunSubfolder(QStringLiteral("velquor-job-"));
    if (!folder->isValid()) {
        logError(
            VELQUOR_LOCATION, QStringLiteral("No private folder for the print job: %1").arg(folder->errorString()));
        return -1;
    }
    const HostPrinting::JobOptions options = HostPrinting::chartJobOptions(mediaName(layout));
    const QSizeF paper = paperPoints(layout);
    const QString jobTitle = title.isEmpty() ? tr("Test chart") : title;

    if (!cmyk) {
        const QString pdf = folder->filePath(QStringLiteral("chart.pdf"));
        // The || stops at the first failure, so a PDF that could not be written is not submitted.
        // A submitted job has a positive number; 0 or less is a failure. As the pages share one
        // document, a failure concerns them all and the first one is named.
        if (!HostPrinting::writeChartPdfFile(pdf, pages, paper, jobTitle, &why)
            || HostPrinting::submitPrintJob(queue, pdf, kPdf, jobTitle, options, &why) <= 0) {
            logError(VELQUOR_LOCATION, QStringLiteral("The chart could not be sent to %1: %2").arg(queue, why));
            showPageFailure(firstPage);
            return -1;
        }
        return 0;
    }

    // Asked once before the loop, so all pages of a chart go out in the same format.
    const bool postScript = HostPrinting::queueAcceptsFormat(queue, kPostScript, &why);
    int failures = 0;
    for (int i = 0; i < pages.size(); ++i) {
        // For a range starting at 2, index 0 is page 2 and its file is page_2.ps.
        const int pageNumber = firstPage + i;
        bool sent = false;
        if (postScript) {
            const QString ps = folder->filePath(QStringLiteral("page_%1.ps").arg(pageNumber));
            QStringList messages;
            const int converted = HostPrinting::tiffToPostScript(
                ps, pages.at(i), paper.width(), paper.height(), false, jobTitle, &messages);
            for (const QString& message : messages)
                logError(VELQUOR_LOCATION, message);
            // Set before the submission, which can then put its own reason in its place; otherwise
            // the conversion's status is what gets logged.
            why = QStringLiteral("conversion gave %1").arg(converted);
            // A zero status alone is not enough: the file must also end with its trailer, so a
            // document with a header and no page is not sent.
            sent = converted == 0 && holdsPages(ps)
                && HostPrinting::submitPrintJob(queue, ps, kPostScript, jobTitle, options, &why) > 0;
        } else {
            const QString pdf = folder->filePath(QStringLiteral("page_%1.pdf").arg(pageNumber));
            sent = HostPrinting::writeChartPdfFile(pdf, { pages.at(i) }, paper, jobTitle, &why)
                && HostPrinting::submitPrintJob(queue, pdf, kPdf, jobTitle, options, &why) > 0;
        }
        // A failed page does not stop the loop. The remaining pages are still sent, and one
        // failure is enough to make the result -1.
        if (!sent) {
            ++failures;
            logError(VELQUOR_LOCATION,
                QStringLiteral("Page %1 could not be sent to %2: %3").arg(pageNumber).arg(queue, why));
            showPageFailure(pageNumber);
        }
    }
    return failures ? -1 : 0;
}
