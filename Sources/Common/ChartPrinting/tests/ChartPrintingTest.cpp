/*
 * Tests chart printing from TestCharPrint down to the documents a print queue receives.
 * RecordingPrompts stands in for the user: it answers the dialogs and collects the message boxes,
 * while generated TIFF pages with known samples serve as charts. The first tests need no print
 * service; those on ChartPrintingCupsTest start a private scheduler, wait for its jobs and inspect
 * them with Ghostscript and pdfimages. Dialog answers work by changing the dialog's own QPrinter,
 * which is what the code under test reads back.
 */
#include <QApplication>
#include <QFile>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <tiffio.h>

#include <cups/cups.h>

#include <functional>
#include <vector>

#include "LogFileWatch.h"
#include "PrintColorTarget.h"
#include "PrivateCups.h"
#include "PromptService.h"
#include "QtPrinters.h"
#include "QtTestApplication.h"
#include "TestCharPrint.h"

namespace {

const auto* const environment = addQtApplication<QApplication>("ChartPrinting_tests");

constexpr int kJobMilliseconds = 60000;
// Compared as a whole with the box that printToQueue shows, so the two texts must change together.
const QString kNoService = QStringLiteral("No printer is available: the print service (CUPS) cannot be reached.");

// Answers the program's dialogs through the action and records every box's text.
class RecordingPrompts : public PromptService {
public:
    // The former service is read in the initialiser list, before the body installs this one; in
    // the other order the object would remember itself.
    explicit RecordingPrompts(std::function<int(QDialog&)> action = {})
        : m_action(std::move(action))
        , m_previous(PromptService::instance())
    {
        PromptService::setInstance(this);
    }
    ~RecordingPrompts() override { PromptService::setInstance(m_previous); }
    // Answers OK without opening a window, so a warning cannot block the run.
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString&, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        boxes << text;
        return QMessageBox::Ok;
    }
    int exec(QDialog& dialog) override
    {
        // Counted before the action runs, so a rejected dialog counts too. Without an action each
        // dialog is cancelled.
        ++dialogs;
        return m_action ? m_action(dialog) : QDialog::Rejected;
    }
    QStringList boxes;
    int dialogs = 0;

private:
    std::function<int(QDialog&)> m_action;
    PromptService* m_previous;
};

// The print dialog accepted after the action changed its printer.
std::function<int(QDialog&)> acceptPrint(std::function<void(QPrinter&)> change = {})
{
    // The change is captured by value because the returned function outlives this call. A dialog
    // of another kind, such as page setup, is cancelled.
    return [change](QDialog& dialog) {
        auto* print = qobject_cast<QPrintDialog*>(&dialog);
        if (!print)
            return int(QDialog::Rejected);
        if (change)
            change(*print->printer());
        return int(QDialog::Accepted);
    };
}

// A chart page: CMYK or RGB samples in patches, different per page, at 72 ppi so that Letter paper
// holds it at 612 × 792 px.
std::vector<uint8_t> pageSamples(int page, int channels, uint32_t width, uint32_t height)
{
    std::vector<uint8_t> samples(size_t(width) * height * channels);
    // Patches are 24 pixels square and the channels interleaved. At x = 24, y = 0, channel 1 of
    // page 1 the value is 37 + 0 + 71 + 53 = 161; on page 2 it is 214. The mask keeps larger sums
    // within a byte, so a swapped page or channel shows up in a comparison.
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                samples[(size_t(y) * width + x) * channels + size_t(c)]
                    = uint8_t(((x / 24) * 37 + (y / 24) * 11 + uint32_t(c) * 71 + uint32_t(page) * 53) & 0xff);
    return samples;
}

// Writes one page as an uncropped strip TIFF. The default 612 × 792 pixels at 72 ppi make 8.5 × 11
// inches, which is Letter. False when the file cannot be opened or a row cannot be written.
bool writePage(
    const QString& path, int page, int channels, uint16_t bits = 8, uint32_t width = 612, uint32_t height = 792)
{
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tif)
        return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(channels));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, channels == 4 ? PHOTOMETRIC_SEPARATED : PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 32u);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, 72.0f);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, 72.0f);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    const std::vector<uint8_t> samples = pageSamples(page, channels, width, height);
    // Sized in bytes: a CMYK row of 612 pixels takes 2448 at 8 bits and 4896 at 16.
    std::vector<uint8_t> row(size_t(width) * channels * bits / 8);
    bool ok = true;
    for (uint32_t y = 0; y < height && ok; ++y) {
        for (size_t i = 0; i < size_t(width) * channels; ++i) {
            // Times 257 repeats the byte in both halves of the 16-bit sample, so 255 becomes 65535
            // and 1 becomes 257; the full range is used and byte order does not matter.
            if (bits == 8)
                row[i] = samples[size_t(y) * width * channels + i];
            else
                reinterpret_cast<uint16_t*>(row.data())[i] = uint16_t(samples[size_t(y) * width * channels + i] * 257);
        }
        ok = TIFFWriteScanline(tif, row.data(), y, 0) >= 0;
    }
    // Reached after a failed row too, since the loop only stops, so the handle is released either
    // way.
    TIFFClose(tif);
    return ok;
}

// Runs a tool for up to two minutes and returns its output; a null array means it did not start,
// did not finish in time or gave a non-zero exit code.
QByteArray runTool(const QString& name, const QStringList& arguments)
{
    QProcess process;
    process.start(QStandardPaths::findExecutable(name), arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return QByteArray();
    // The added space keeps a successful run without output from looking like a failure:
    // renderCmyk tests for null, and a quiet Ghostscript prints nothing.
    return process.readAllStandardOutput() + ' ';
}

// Ghostscript's CMYK samples of a PostScript page at 72 dpi; empty when it cannot render it.
std::vector<uint8_t> renderCmyk(const QByteArray& postScript, const QString& folder)
{
    const QString ps = folder + QStringLiteral("/job.ps");
    const QString tiff = folder + QStringLiteral("/job.tif");
    QFile file(ps);
    if (!file.open(QIODevice::WriteOnly) || file.write(postScript) != postScript.size())
        return {};
    // Closed before Ghostscript starts, so the whole document is on disk when it reads the file.
    file.close();
    // The tiff32nc device writes 8-bit CMYK, four bytes a pixel, and 72 dpi gives one pixel per
    // point. That is the layout of pageSamples, so the two can be compared byte by byte.
    if (runTool(QStringLiteral("gs"),
            { QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
                QStringLiteral("-sDEVICE=tiff32nc"), QStringLiteral("-r72"), QStringLiteral("-sOutputFile=") + tiff,
                ps })
            .isNull())
        return {};
    TIFF* tif = TIFFOpen(QFile::encodeName(tiff).constData(), "r");
    if (!tif)
        return {};
    uint32_t width = 0, height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    std::vector<uint8_t> samples(size_t(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y)
        TIFFReadScanline(tif, &samples[size_t(y) * width * 4], y, 0);
    TIFFClose(tif);
    // Another page size gives an empty result, which then differs from the expected samples and
    // fails the test.
    return width == 612 && height == 792 ? samples : std::vector<uint8_t>();
}

// Each test gets a fixture of its own and so a fresh folder, which QTemporaryDir removes with its
// contents at the end.
class ChartPrintingTest : public ::testing::Test {
protected:
    // Makes the TIFFs of a chart in page order. Page numbers start at 1, so the default
    // sixteenBitPage of 0 matches no page and all are 8-bit.
    QStringList pages(int count, int channels, int sixteenBitPage = 0)
    {
        QStringList paths;
        for (int i = 1; i <= count; ++i) {
            // The name holds page and count only, so two charts in one test need different counts
            // or the second overwrites the first.
            const QString path = m_folder.filePath(QStringLiteral("q5chart_XXXXXX_%1_%2.tif").arg(i).arg(count));
            EXPECT_TRUE(writePage(path, i, channels, i == sixteenBitPage ? 16 : 8));
            paths << path;
        }
        return paths;
    }
    QTemporaryDir m_folder;
};

TEST_F(ChartPrintingTest, RefusesExtraInksAndEmptyChartsWithoutADialog)
{
    LogFileWatch log;
    // The prompts would accept a print dialog, so the count of 0 below shows that refusal comes
    // before the dialog and not from a cancel.
    RecordingPrompts prompts(acceptPrint());
    TestCharPrint print;
    EXPECT_EQ(print.printTestChart(pages(1, 4), TestChartColorSpaceCMYKPlus1, 0, QString()), -1);
    EXPECT_EQ(print.pageSetup(TestChartColorSpaceCMYKPlus2, 0, QString()), -1);
    EXPECT_EQ(print.printTestChart({}, TestChartColorSpaceCMYK, 0, QString()), -1);
    EXPECT_EQ(prompts.dialogs, 0);
    EXPECT_TRUE(prompts.boxes.isEmpty());
    EXPECT_FALSE(print.pageFormat().has_value());
    // One line from the print and one from the page setup; the empty chart is turned away before
    // its colour space is looked at.
    EXPECT_EQ(log.count(QStringLiteral("Application only supports printing RGB or CYMK test charts")), 2);
    EXPECT_EQ(log.count(QStringLiteral("No images to print.")), 1);
}

TEST_F(ChartPrintingTest, PageFormatOfTheFirstSetupStaysAndPrintsUseIt)
{
    QPageLayout seenByPrint;
    // Accepts the page setup with A5 and cancels the print, after noting the layout that the print
    // dialog was given.
    RecordingPrompts prompts([&](QDialog& dialog) {
        if (auto* setup = qobject_cast<QPageSetupDialog*>(&dialog)) {
            setup->printer()->setPageSize(QPageSize(QPageSize::A5));
            return int(QDialog::Accepted);
        }
        if (auto* printDialog = qobject_cast<QPrintDialog*>(&dialog))
            seenByPrint = printDialog->printer()->pageLayout();
        return int(QDialog::Rejected);
    });
    TestCharPrint print;
    EXPECT_EQ(print.pageSetup(TestChartColorSpaceRGB, 1, QString()), 0);
    ASSERT_TRUE(print.pageFormat().has_value());
    EXPECT_EQ(print.pageFormat()->pageSize().id(), QPageSize::A5);
    EXPECT_EQ(print.pageFormat()->orientation(), QPageLayout::Landscape);
    // A later setup in portrait starts from the kept format; cancelling the print reports nothing.
    EXPECT_EQ(print.pageSetup(TestChartColorSpaceCMYK, 0, QString()), 0);
    EXPECT_EQ(print.pageFormat()->orientation(), QPageLayout::Landscape);
    // Portrait is passed here, yet the kept format is used. The cancel comes back as kCancelled
    // and not as an error.
    EXPECT_EQ(print.printTestChart(pages(1, 3), TestChartColorSpaceRGB, 0, QString()), PrintColorTarget::kCancelled);
    EXPECT_EQ(seenByPrint.pageSize().id(), QPageSize::A5);
    EXPECT_TRUE(prompts.boxes.isEmpty());
}

TEST_F(ChartPrintingTest, NoPrintServiceTellsTheUserAndSendsNothing)
{
    QTemporaryDir nowhere;
    // Null means the variable was not set, which differs from set but empty; the end of the test
    // restores whichever it was.
    const QByteArray saved = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", nowhere.filePath(QStringLiteral("none.sock")).toUtf8());
    // CUPS remembers its server within the process; a null name drops that, so the changed
    // variable is read again. The same call is needed after the variable is restored, or later
    // tests would keep the dead socket.
    cupsSetServer(nullptr);
    RecordingPrompts prompts([](QDialog& dialog) {
        return qobject_cast<QPageSetupDialog*>(&dialog) || qobject_cast<QPrintDialog*>(&dialog)
            ? int(QDialog::Accepted)
            : int(QDialog::Rejected);
    });
    TestCharPrint print;
    const QStringList images = pages(2, 4);
    // The dialog is accepted without a file name, so the job takes the queue route and stops where
    // the queues are listed. One box appears, not one for each page.
    EXPECT_NE(print.printTestChart(images, TestChartColorSpaceCMYK, 0, QStringLiteral("ChartCMYK")), 0);
    EXPECT_EQ(prompts.boxes, QStringList { kNoService });
    // The named printer cannot be selected either, but pageSetupDialog only logs that and goes on.
    EXPECT_EQ(print.pageSetup(TestChartColorSpaceCMYK, 0, QStringLiteral("ChartCMYK")), 0)
        << "the setup dialog still opens";
    // One print dialog and one page setup.
    EXPECT_EQ(prompts.dialogs, 2);
    for (const QString& image : images)
        EXPECT_TRUE(QFile::exists(image)) << "the chart's files stay";
    if (saved.isNull())
        qunsetenv("CUPS_SERVER");
    else
        qputenv("CUPS_SERVER", saved);
    cupsSetServer(nullptr);
}

TEST_F(ChartPrintingTest, PrintToFileWritesTheChosenPagesAsPdf)
{
    const QString file = m_folder.filePath(QStringLiteral("chart.pdf"));
    // The .pdf file name turns the printer to PDF output, which together with the name selects
    // printToFile. The range of 2 to 9 is cut to the chart's 3 pages.
    RecordingPrompts prompts(acceptPrint([&](QPrinter& printer) {
        printer.setOutputFileName(file);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 9);
    }));
    TestCharPrint print;
    EXPECT_EQ(print.printTestChart(pages(3, 4), TestChartColorSpaceCMYK, 0, QString(), QStringLiteral("Chart")), 0);
    const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), { file }));
    // Pages 2 and 3 remain. The line end in the pattern keeps a count such as 20 from matching.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << info.toStdString();
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join('|').toStdString();
}

// Adds a private CUPS scheduler with queues for the charts, started anew for each test. A failed
// assertion in SetUp keeps the test body from running, so no test prints without it.
class ChartPrintingCupsTest : public ChartPrintingTest {
protected:
    void SetUp() override
    {
        QString why;
        ASSERT_TRUE(m_cups.start(&why)) << "no private print scheduler: " << why.toStdString();
        ASSERT_TRUE(m_cups.addChartQueues(&why)) << why.toStdString();
    }
    // Waits until count jobs have ended, for at most a minute. A timeout fails the test but still
    // returns the list, so callers check its size before they use the entries.
    QList<PrivateCups::Job> jobs(int count)
    {
        QList<PrivateCups::Job> ended;
        QString why;
        EXPECT_TRUE(m_cups.waitForEndedJobs(count, kJobMilliseconds, &ended, &why)) << why.toStdString();
        return ended;
    }
    PrivateCups m_cups;
};

TEST_F(ChartPrintingCupsTest, CmykChartGoesAsOnePostScriptJobPerPage)
{
    // Skipped before anything is printed, as the rendered comparison below cannot be made without
    // Ghostscript.
    if (QStandardPaths::findExecutable(QStringLiteral("gs")).isEmpty())
        GTEST_SKIP() << "Ghostscript (gs) is not installed";
    QString queueSeen;
    RecordingPrompts prompts(acceptPrint([&](QPrinter& printer) {
        // Read before the action changes anything, so it shows which printer the code chose from
        // the lower-case name.
        queueSeen = printer.printerName();
        // Letter is exactly as large as the page images, so the rendered page has neither margins
        // nor scaling to account for.
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 9);
    }));
    TestCharPrint print;
    const QStringList images = pages(3, 4);
    EXPECT_EQ(print.printTestChart(
                  images, TestChartColorSpaceCMYK, 0, QStringLiteral("chartcmyk"), QStringLiteral("Chart A")),
        0);
    EXPECT_EQ(queueSeen, QLatin1String(PrivateCups::kCmykQueue)) << "the chart's printer, matched without case";
    const QList<PrivateCups::Job> ended = jobs(2);
    ASSERT_EQ(ended.size(), 2) << "pages 2 to 9 of three print 2 and 3";
    for (int i = 0; i < ended.size(); ++i) {
        const PrivateCups::Job& job = ended.at(i);
        EXPECT_EQ(job.state, QStringLiteral("completed"));
        EXPECT_EQ(job.attributes.value(QStringLiteral("job-name")), QStringLiteral("Chart A"));
        EXPECT_EQ(job.attributes.value(QStringLiteral("print-scaling")), QStringLiteral("none"));
        EXPECT_EQ(job.attributes.value(QStringLiteral("cm-calibration")), QStringLiteral("true"));
        EXPECT_EQ(job.attributes.value(QStringLiteral("media")), QStringLiteral("na_letter_8.5x11in"));
        EXPECT_EQ(
            job.attributes.value(QStringLiteral("document-format-supplied")), QStringLiteral("application/postscript"));
        const QByteArray document = m_cups.jobDocument(job.id);
        EXPECT_FALSE(document.contains(QFile::encodeName(m_folder.path()))) << "no path reaches the printer";
        // The range starts at page 2, so job 0 must hold page 2 and job 1 page 3. Equal samples
        // show that no colour conversion, scaling or shift took place on the way.
        EXPECT_TRUE(renderCmyk(document, m_folder.path()) == pageSamples(i + 2, 4, 612, 792))
            << "page " << i + 2 << " renders to other samples than its TIFF";
    }
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join('|').toStdString();
}

TEST_F(ChartPrintingCupsTest, FailedPageIsNamedAndTheOthersStillPrint)
{
    RecordingPrompts prompts(acceptPrint());
    TestCharPrint print;
    EXPECT_NE(
        print.printTestChart(pages(3, 4, 2), TestChartColorSpaceCMYK, 0, QLatin1String(PrivateCups::kCmykQueue)), 0);
    EXPECT_EQ(prompts.boxes, QStringList { QStringLiteral("Page 2 of the chart could not be printed.") });
    EXPECT_EQ(jobs(2).size(), 2);
}

TEST_F(ChartPrintingCupsTest, QueueWithoutPostScriptGetsCmykPdfAndRgbChartsOnePdf)
{
    RecordingPrompts prompts(acceptPrint());
    TestCharPrint print;
    // This queue takes no PostScript, so the two CMYK pages become two PDF jobs. The RGB chart
    // that follows is a single job of three pages, hence three jobs in all.
    EXPECT_EQ(print.printTestChart(pages(2, 4), TestChartColorSpaceCMYK, 0, QLatin1String(PrivateCups::kRgbQueue)), 0);
    EXPECT_EQ(print.printTestChart(pages(3, 3), TestChartColorSpaceRGB, 0, QLatin1String(PrivateCups::kRgbQueue)), 0);
    const QList<PrivateCups::Job> ended = jobs(3);
    ASSERT_EQ(ended.size(), 3);
    QStringList colours;
    for (const PrivateCups::Job& job : ended) {
        EXPECT_EQ(job.attributes.value(QStringLiteral("document-format-supplied")), QStringLiteral("application/pdf"));
        const QString pdf = m_folder.filePath(QStringLiteral("job%1.pdf").arg(job.id));
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(m_cups.jobDocument(job.id));
        // Closed so that pdfimages finds the complete document.
        file.close();
        const QString list = QString::fromUtf8(runTool(QStringLiteral("pdfimages"), { QStringLiteral("-list"), pdf }));
        // Counts the 8-bit images with 4 CMYK and with 3 RGB components. The word image in the
        // encoding column also rules out JPEG, which pdfimages lists under another name.
        colours << QString::number(list.count(QRegularExpression(QStringLiteral("cmyk\\s+4\\s+8\\s+image"))))
                + QLatin1Char('/')
                + QString::number(list.count(QRegularExpression(QStringLiteral("rgb\\s+3\\s+8\\s+image"))));
    }
    // Read as CMYK/RGB images for each job: 1/0 is one CMYK page, 0/3 is three RGB pages in one
    // document. The order of the jobs counts as well.
    EXPECT_EQ(colours, (QStringList { "1/0", "1/0", "0/3" })) << "CMYK pages one by one, the RGB chart in one document";
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join('|').toStdString();
}

} // namespace
