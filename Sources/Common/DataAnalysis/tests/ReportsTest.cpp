/*
 * Checks the reports that a DataAnalysisView writes as HTML and PDF, and the trend file that a
 * display comparison is added to. Most tests run a comparison through the fixture, write a report
 * into a temporary folder and read it back with outside programs, skipping that part when a
 * program is missing. Saving goes through a replaced file dialog and recorded prompts, so names,
 * error texts and leftover files can be checked without a user. The failure tests make the writer,
 * the PDF step or the wedge mask fail, and look at both the message and the folder. The dialog,
 * the mask source, the trend folder and the workflow are global state that has to be put back
 * after a test.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QXmlStreamReader>

#include <stdexcept>

#include "AnalysisTestData.h"
#include "Customization.h"
#include "DataAnalysisModel.h"
#include "DataAnalysisView.h"
#include "DisplayQAReferenceInfo.h"
#include "DisplayQATrendingFile.h"
#include "EditionHooks.h"
#include "Exception.h"
#include "FileChoiceService.h"
#include "MeasurementDetailModel.h"
#include "PrinterQAInfo.h"
#include "QADataReportWriter.h"
#include "TestChartInfo.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"
#include "XYZColorValue.h"
#include "ui_DataAnalysisForm.h"

using namespace AnalysisTest;

namespace {

// Runs an outside reader; an empty result when it is not installed (the test then says so).
QString run(const QString& program, const QStringList& arguments, bool* found = nullptr)
{
    const QString path = QStandardPaths::findExecutable(program);
    // Tells a program that is not installed from one that ran and printed nothing, as both return
    // an empty string.
    if (found)
        *found = !path.isEmpty();
    if (path.isEmpty())
        return QString();
    QProcess process;
    process.start(path, arguments);
    // Waits for at most a minute. Only standard output is returned, so warnings that a reader
    // prints to its error channel don't mix with the text compared.
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Takes the place of the save dialog: it returns the answer and filter that a test has set, and
// records the caption and the suggested path it was asked with.
struct ChosenFile : FileChoiceService {
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return QString(); }
    QString saveFileNameWithFilter(
        QWidget*, const QString& caption, const QString& folder, const QString&, QString* selectedFilter) override
    {
        captions << caption;
        folders << folder;
        // The caller may pass no filter pointer. When it does pass one, the chosen filter goes
        // back through it, as from a real dialog.
        if (selectedFilter)
            *selectedFilter = filter;
        return answer;
    }
    QString answer;
    QString filter;
    QStringList captions;
    QStringList folders;
};

// Runs under workflow type 13, both as the WorkFlow instance and as the current type in
// WorkflowModel. A test that needs another type changes it at its start.
class ReportsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        Customization::hooks().makeWorkflow = [](WorkflowClass, eWorkflowType type) { return new WorkFlow(type); };
        ASSERT_TRUE(WorkFlow::createInstance(eWorkflowType(13)));
        WorkflowModel::setCurrentWorkflowType(13, 1);
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override
    {
        // Tests install a ChosenFile that lives on their own stack. It is gone by now, even when
        // an ASSERT ended the test early, so the pointer to it has to be cleared here.
        FileChoiceService::setInstance(nullptr);
        WorkflowPages::setPatchIndexMaskSource(nullptr);
        delete WorkFlow::getInstance();
        Customization::hooks().makeWorkflow = nullptr;
    }
    QString path(const QString& name) const { return folder.filePath(name); }

    // A printer-QA comparison under ISO 12647-7 on a QA page: paper, the solids and tints.
    void printerComparison(DataAnalysisView& page, int wedge = 8)
    {
        page.setAnalysisMode(1);
        page.showToleranceColumn(true);
        page.setDataCompareMode(false);
        // The wedge number and the measured patches are put into printerQA before the reference is
        // selected at the end, because that call is what starts the comparison.
        printerQA.controlWedgeType = wedge;
        QList<ZVCT::Patch> reference;
        QList<ZVCT::Patch> measured;
        const auto sets = chart54();
        for (int i = 0; i < sets.size(); ++i) {
            reference << cmykPatch(sets[i], { 50, double(i), 0 }, eIlluminationM0, i);
            // The L* difference runs through 0.5, 1.0, 1.5, 2.0 and 2.5. Patch 7 has 7 % 5 = 2 and
            // so 51.5 against 50, a difference of 1.5. The a* and b* values are equal on both
            // sides.
            measured << cmykPatch(sets[i], { 50.5 + (i % 5) * 0.5, double(i), 0 }, eIlluminationM0, i);
        }
        printerQA.controlWedgePatches = measured;
        TestChartInfo wedgeChart;
        wedgeChart.setPatches(reference, QStringLiteral("Core"));
        // The comparison is finished when this returns: the callers check analysisDone() straight
        // after, without waiting.
        page.onQAReferenceFileSelected(wedgeChart);
    }

    QTemporaryDir folder;
    PrinterQAInfo printerQA;
    DisplayQAReferenceInfo displayQA;
    TestChartInfo chart;
    DataAnalysisModel model { nullptr, &chart, &printerQA, &displayQA };
};

} // namespace

TEST_F(ReportsTest, TheHtmlReportReadsBackThroughAnHtmlParser)
{
    DataAnalysisView page(&model);
    printerComparison(page);
    ASSERT_TRUE(page.analysisDone());
    // A name with a tag in it. Whatever the report prints of it must not turn into an element,
    // which the count of script elements at the end checks.
    model.setDataSetAName(QStringLiteral("/data/a<script>b.mxf"));
    const QString html = path(QStringLiteral("Report.html"));
    // writeReport() returns an empty string on success and the text for the user otherwise.
    ASSERT_EQ(page.writeReport(html, false), QString());
    bool found = false;
    const QString title = run(QStringLiteral("xmllint"), { "--html", "--xpath", "string(//title)", html }, &found);
    // The report has been written by now, so that much is tested even where xmllint is missing.
    if (!found)
        GTEST_SKIP() << "xmllint (libxml2) is not installed: the report is not read back";
    EXPECT_EQ(title.trimmed(), Customization::getInstance()->applicationName() + QStringLiteral(" Verification Print"));
    const QString header
        = run(QStringLiteral("xmllint"), { "--html", "--xpath", "//tr[th[@class='sum']]/th/text()", html });
    // En spaces (U+2002) are removed, so that only the words and their order are compared.
    EXPECT_EQ(header.simplified().remove(QChar(0x2002)).simplified(), QStringLiteral("Test Tolerance Measured Status"));
    const QString classes = run(QStringLiteral("xmllint"), { "--html", "--xpath", "//tr[@class]/@class", html });
    EXPECT_TRUE(classes.contains(QLatin1String("class=\"bk0\"")) && classes.contains(QLatin1String("class=\"bk1\"")));
    // Summary order of ISO 12647-7: kinds 1, 2, 5, 6, 7, 8, 13, 9, 16, 17.
    const QString names
        = run(QStringLiteral("xmllint"), { "--html", "--xpath", "//tr[starts-with(@class,'bk')]/td[1]/text()", html });
    QStringList rows;
    for (const QString& line : names.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        rows << line.trimmed().remove(QChar(0x2002)).trimmed();
    // Kinds 6, 7 and 13 are listed although this standard has them disabled, while 20, 21 and 22
    // have no line here. Kind 13 stands before 9, so the order is not simply that of the numbers.
    EXPECT_EQ(rows,
        QStringList({ QStringLiteral("Average \u2206E, all patches"), QStringLiteral("\u2206E, Paper White"),
            QStringLiteral("Average \u2206E, Outer Gamut"), QStringLiteral("Average \u2206E of the lowest 90%"),
            QStringLiteral("Average \u2206E of the highest 10%"), QStringLiteral("Maximum \u2206E, all patches"),
            QStringLiteral("Maximum \u2206E of the lowest 90%"), QStringLiteral("Maximum \u2206E, Primaries"),
            QStringLiteral("Average \u2206H, colored gray patches"), QStringLiteral("Maximum \u2206H, Primaries") }));
    EXPECT_EQ(run(QStringLiteral("xmllint"), { "--html", "--xpath", "count(//script)", html }).trimmed(),
        QStringLiteral("0"));
}

TEST_F(ReportsTest, TheDataAnalysisReportNamesItsSetsAsText)
{
    DataAnalysisView page(&model);
    printerComparison(page);
    // The comparison was made as a printer QA one. Switching the mode afterwards makes
    // writeReport() produce the data analysis report from the same figures.
    page.setAnalysisMode(0);
    model.setDataSetAName(QStringLiteral("/data/a<script>b.mxf"));
    model.setDataSetBName(QStringLiteral("/data/b.mxf"));
    const QString html = path(QStringLiteral("Compare.html"));
    ASSERT_EQ(page.writeReport(html, false), QString());
    bool found = false;
    // The script collects the tag names and the text of the report. Its first output line says
    // whether a script element was met, and the text follows with everything beyond ASCII escaped,
    // so the result doesn't depend on the encoding of the console.
    const QString text = run(QStringLiteral("python3"),
        { "-c",
            "import sys, html.parser\n"
            "class P(html.parser.HTMLParser):\n"
            "    def __init__(s):\n"
            "        super().__init__(); s.out=[]; s.tags=[]\n"
            "    def handle_starttag(s, t, a): s.tags.append(t)\n"
            "    def handle_data(s, d): s.out.append(d)\n"
            "p=P(); p.feed(open(sys.argv[1], encoding='utf-8').read())\n"
            "print('SCRIPT' if 'script' in p.tags else 'NOSCRIPT')\n"
            "print(''.join(p.out).encode('unicode_escape').decode())\n",
            html },
        &found);
    if (!found)
        GTEST_SKIP() << "python3 is not installed: the report is not read back";
    EXPECT_TRUE(text.startsWith(QLatin1String("NOSCRIPT")));
    // The parser turns entities back into characters, so a properly escaped name reads here just
    // as it was set.
    EXPECT_TRUE(text.contains(QLatin1String("a<script>b.mxf")));
    // The script prints the degree sign as the four characters \xb0, hence the doubled backslash.
    EXPECT_TRUE(text.contains(QLatin1String("2\\xb0"))) << "the degree sign is U+00B0";
    EXPECT_TRUE(text.contains(QLatin1String("Data Analysis")));
}

// Two files compared on the data compare page while the shared chart still carries another road's
// title: the headline names the files, and the saved report carries the page's figures as shown.
TEST_F(ReportsTest, TheComparisonIsNamedAfterItsSetsAndItsReportCarriesThePagesSummary)
{
    WorkflowModel::setCurrentWorkflowType(15, 1);
    chart.setTitleString(QStringLiteral("Chart 2033 Patches"));
    const auto sets = chart54();
    // Both files hold the same targets with the same a* values. The second one moves L* by up to 6
    // * 0.37 = 2.22 and b* by up to 0.3, so average, spread and maximum all have something to
    // show.
    ASSERT_TRUE(writeCgats(path(QStringLiteral("press-run.txt")), sets, [](int i) {
        return QVector<double> { 50, double(i % 9), 0 };
    }));
    // The name holds a tag and an ampersand, which must come out unchanged in the headline and
    // must not break the report.
    ASSERT_TRUE(writeCgats(path(QStringLiteral("proof <b>2 & 3.txt")), sets, [](int i) {
        return QVector<double> { 50 + (i % 7) * 0.37, double(i % 9), 0.1 * (i % 4) };
    }));
    DataAnalysisView page(&model);
    page.setTitle(QStringLiteral("Data Compare Tool"));
    page.setAnalysisMode(0);
    RecordedPrompts prompts;
    // Until the first set arrives the label shows the page's own title, and not that of the chart.
    EXPECT_EQ(page._pageTitleLbl->text(), QStringLiteral("Data Compare Tool"));
    ASSERT_TRUE(page.onDataset_A_Dropped(path(QStringLiteral("press-run.txt"))));
    EXPECT_EQ(page._pageTitleLbl->text(), QStringLiteral("press-run.txt"));
    ASSERT_TRUE(page.onDataset_B_Dropped(path(QStringLiteral("proof <b>2 & 3.txt"))));
    const QString headline = QStringLiteral("press-run.txt compared with proof <b>2 & 3.txt");
    EXPECT_EQ(page._pageTitleLbl->text(), headline);
    EXPECT_EQ(page._pageTitleLbl->textFormat(), Qt::PlainText) << "file names are never markup";
    EXPECT_TRUE(page.summaryLines().isEmpty()) << "no figures before a comparison";
    // Showing the page (as the window does on every step) keeps the sets' names; it also runs
    // the comparison of the two sets.
    QSignalSpy finished(&page, &DataAnalysisView::sgAnalysisFinished);
    // The spy above has to exist before this call, as showing the page starts the comparison.
    page.show();
    EXPECT_EQ(page._pageTitleLbl->text(), headline);
    ASSERT_TRUE(waitFor([&] { return finished.count() == 1; }));
    page.hide();
    EXPECT_EQ(page._pageTitleLbl->text(), headline);
    // Taken once the comparison is finished. The same lines serve below as the expected rows of
    // the report.
    const QList<QADataReportWriter::SummaryLine> shown = page.summaryLines();
    // Joins the three cells in the form that the script below prints, with runs of white space
    // reduced to one space, so that both lists can be compared as plain strings.
    const auto row = [](const QString& group, const QString& caption, const QString& value) {
        return QStringList { group.simplified(), caption.simplified(), value.simplified() }.join(QLatin1Char('|'));
    };
    QStringList expected;
    for (const auto& line : shown)
        expected << row(line.group, line.caption, line.value);
    // Display Quality: the average, spread and maximum lines of the page.
    ASSERT_GE(shown.size(), 3);
    // Ties the summary to the labels on the page, so that a wrong figure can't pass merely by
    // being the same in summaryLines() and in the report.
    EXPECT_EQ(shown.first().value, page.form()->_deltaEValLbl->text());
    EXPECT_TRUE(expected.contains(row(page.form()->label_19->text(), page.form()->_maxDELabelLine1->text(),
        page.form()->_avgDeltaEMaxValLbl->text())))
        << expected.join(QStringLiteral(" / ")).toStdString();
    // The number in brackets is the count of patches behind the figure, here all 54 pairs.
    EXPECT_TRUE(shown.first().value.endsWith(QStringLiteral("(54)"))) << shown.first().value.toStdString();
    for (const auto& line : shown)
        EXPECT_NE(line.value, QStringLiteral("N/A")) << line.caption.toStdString();

    const QString html = path(QStringLiteral("Compare.html"));
    ASSERT_EQ(page.writeReport(html, false), QString());
    bool found = false;
    // Every row of the report's tables as its cells' texts, "|" between them.
    const QString rows = run(QStringLiteral("python3"),
        { "-c",
            "import sys, html.parser\n"
            "class P(html.parser.HTMLParser):\n"
            "    def __init__(s):\n"
            "        super().__init__(); s.rows=[]; s.cells=None; s.cell=None\n"
            "    def handle_starttag(s, t, a):\n"
            "        if t=='tr': s.cells=[]\n"
            "        if t=='td': s.cell=''\n"
            "    def handle_endtag(s, t):\n"
            "        if t=='td' and s.cells is not None: s.cells.append(' '.join(s.cell.split())); s.cell=None\n"
            "        if t=='tr' and s.cells: s.rows.append('|'.join(s.cells)); s.cells=None\n"
            "    def handle_data(s, d):\n"
            "        if s.cell is not None: s.cell+=d\n"
            "p=P(); p.feed(open(sys.argv[1], encoding='utf-8').read())\n"
            "sys.stdout.buffer.write('\\n'.join(p.rows).encode('utf-8'))\n",
            html },
        &found);
    if (!found)
        GTEST_SKIP() << "python3 is not installed: the report is not read back";
    QStringList reported;
    for (const QString& line : rows.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        reported << line.trimmed();
    // Only the presence of each line is checked. The report may hold more rows, and their order is
    // left open.
    for (const QString& line : expected)
        EXPECT_TRUE(reported.contains(line)) << line.toStdString() << " is not a row of the report";
    // The report names the conditions it compared, each set's.
    for (const int set : { 1, 2 }) {
        // The condition name is taken from the same function that names it for the user, so the
        // check holds for whichever condition the comparison selected.
        const QString named = row(QStringLiteral("Measurement conditions"),
            set == 1 ? QStringLiteral("Data Set A") : QStringLiteral("Data Set B"),
            DataAnalysisView::conditionName(model.getSelectedMeasurementCondition(set)));
        EXPECT_TRUE(reported.contains(named)) << named.toStdString() << "\n"
                                              << reported.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(ReportsTest, ThePdfReportIsLandscapeAndLeavesTheUsersHtmlAlone)
{
    DataAnalysisView page(&model);
    printerComparison(page);
    // Has the same folder and base name as the PDF, so an HTML file written on the way to it under
    // that name would overwrite this one.
    const QString existing = path(QStringLiteral("X.html"));
    QFile mine(existing);
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("the user's own page");
    // Closed before the report is written, so that the text is on disk and not still in the
    // buffer. The same object is opened again for reading further down.
    mine.close();
    const QString pdf = path(QStringLiteral("X.pdf"));
    ASSERT_EQ(page.writeReport(pdf, true), QString());
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), QByteArray("the user's own page"));
    // The two files are X.html and X.pdf.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2) << "no temporary file is left";

    bool found = false;
    const QString info = run(QStringLiteral("pdfinfo"), { pdf }, &found);
    if (!found)
        GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed: the PDF is not read back";
    // The names come from the customization, so they are escaped before they become part of the
    // pattern.
    const QString creator = Customization::getInstance()->organizationName() + QLatin1Char('-')
        + Customization::getInstance()->applicationName();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+") + QRegularExpression::escape(creator))))
        << info.toStdString();
    // pdfinfo prints the width first, then the height. A landscape page has the larger number in
    // front.
    const QRegularExpression size(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)"));
    const auto match = size.match(info);
    ASSERT_TRUE(match.hasMatch()) << info.toStdString();
    EXPECT_GT(match.captured(1).toDouble(), match.captured(2).toDouble()) << "landscape";
    const QString text = run(QStringLiteral("pdftotext"), { "-layout", pdf, "-" });
    // Either verdict will do: this test is about the text being in the PDF, not about the result
    // of the comparison.
    EXPECT_TRUE(text.contains(QLatin1String("Passed.")) || text.contains(QLatin1String("Failed.")));
    EXPECT_TRUE(text.contains(QStringLiteral("\u2206E")));
    EXPECT_TRUE(text.contains(QLatin1String("Tolerance")));
    // The first page as a picture, to look at.
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    // This step is optional and doesn't skip the test when pdftoppm is missing, as the checks
    // above are complete without it.
    if (!pdftoppm.isEmpty()) {
        QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
        // execute() returns only when the program has ended, so the picture can be loaded right
        // after. With -singlefile the name gets .png but no page number.
        QProcess::execute(pdftoppm,
            { "-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", pdf,
                QStringLiteral(VELQUOR_TEST_ARTIFACTS "/qa-report-pdf-page") });
        EXPECT_FALSE(QImage(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/qa-report-pdf-page.png")).isNull());
    }
}

TEST_F(ReportsTest, SavingAddsTheFiltersSuffixAndRefusesAnUnwritableFolder)
{
    DataAnalysisView page(&model);
    printerComparison(page);
    ChosenFile files;
    FileChoiceService::setInstance(&files);
    RecordedPrompts prompts;
    // The name is given without a suffix, so the chosen filter alone decides between Typed.pdf and
    // Typed.html.
    files.answer = path(QStringLiteral("Typed"));
    files.filter = QStringLiteral("PDF (*.pdf)");
    page.onSaveAsQAReportButtonPressed();
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("Typed.pdf"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Typed.html"))));
    EXPECT_EQ(files.captions, QStringList { QStringLiteral("Save QA report as") });
    // The suggested path ends in the default file name, and the folder before it is left open.
    EXPECT_TRUE(files.folders.first().endsWith(QStringLiteral("NewQAReport")));
    EXPECT_TRUE(prompts.texts.isEmpty());

    // A folder that cannot be made: a plain file stands where it would be.
    const QString locked = path(QStringLiteral("locked"));
    QFile blocker(locked);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    for (const char* filter : { "HTML (*.html)", "PDF (*.pdf)" }) {
        SCOPED_TRACE(filter);
        // Cleared for each filter, because one recorder serves the whole test and exactly one text
        // is expected per attempt.
        prompts.texts.clear();
        // This path runs through a plain file, so neither the folder nor the report in it can be
        // created.
        files.answer = QDir(locked).filePath(QStringLiteral("Report"));
        files.filter = QString::fromLatin1(filter);
        page.onSaveAsQAReportButtonPressed();
        ASSERT_EQ(prompts.texts.size(), 1);
        EXPECT_EQ(prompts.icons.first(), QMessageBox::Critical);
        EXPECT_TRUE(prompts.texts.first().contains(locked)) << prompts.texts.first().toStdString();
        // Hidden files are counted too, so a partly written file under a dotted name would be
        // noticed.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "Typed.pdf and the blocker";
    }
}

TEST_F(ReportsTest, WriterFailuresCarryTheirTexts)
{
    // Builds the three states the writer has to tell apart: no measured colour at all, a measured
    // colour without Lab, and one with Lab. Without a measured colour the second argument has no
    // effect.
    const auto labPatch = [](bool measured, bool lab) {
        ZVCT::Patch patch = cmykPatch({ 0, 0, 0, 0 }, {});
        if (measured) {
            auto* value = new ZVCT::MeasuredColorValue();
            value->setMeasurementCondition(eIlluminationM0);
            if (lab)
                value->addColorValue(new ZVCT::LabColorValue({ 50, 0, 0 }, kZVIlluminantD50, kZVObserver2Degree));
            patch.addMeasuredColor(value);
        }
        return patch;
    };
    // Both sets ask for M0, the condition that labPatch() gives its values. A lookup can then fail
    // only because the patch lacks the value, not because of the condition.
    model.setSelectedMeasurementCondition(1, eIlluminationM0);
    model.setSelectedMeasurementCondition(2, eIlluminationM0);
    // The number in brackets in a text is the column that failed, 0 for patch a and 1 for patch b.
    // In each of the first four rows only one side is incomplete, so the number is certain.
    const struct {
        ZVCT::Patch a;
        ZVCT::Patch b;
        bool printReport;
        QString text;
    } cases[] = {
        { labPatch(false, false), labPatch(true, true), true,
            QStringLiteral("QADataReportWriter::addDataTableRecords(): measuredColor() failed [0].") },
        { labPatch(true, true), labPatch(false, false), true,
            QStringLiteral("QADataReportWriter::addDataTableRecords(): measuredColor() failed [1].") },
        { labPatch(true, false), labPatch(true, true), true,
            QStringLiteral("QADataReportWriter::addDataTableRecords(): colorValue(Lab) failed [0].") },
        { labPatch(true, true), labPatch(true, false), true,
            QStringLiteral("QADataReportWriter::addDataTableRecords(): colorValue(Lab) failed [1].") },
        // A display report has no XYZ to take from Lab alone.
        { labPatch(true, true), labPatch(true, true), false,
            QStringLiteral("QADataReportWriter::addDataTableRecords(): No measured data available") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The same layout as a comparison's result: the two patches in columns 0 and 1 under
        // Qt::UserRole, and the difference in column 2.
        QStandardItemModel table(1, 3);
        table.setData(table.index(0, 0), QVariant::fromValue(c.a), Qt::UserRole);
        table.setData(table.index(0, 1), QVariant::fromValue(c.b), Qt::UserRole);
        table.setData(table.index(0, 2), 1.0);
        QString text;
        QTextStream stream(&text);
        QADataReportWriter writer(&stream);
        // The writer is set up through its members and called directly, so its exception arrives
        // here instead of being turned into a message by the page.
        writer._dataModel = &model;
        writer._printReport = c.printReport;
        try {
            writer.write(&table);
            // Reached only if write() returned normally, which is a failure for every row of the
            // table.
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.text(), c.text);
        }
    }
    // No rows: both header rows and nothing else.
    QStandardItemModel empty(0, 3);
    QString text;
    QTextStream stream(&text);
    QADataReportWriter writer(&stream);
    // This writer gets no data model. With no rows there is no patch to look up, and the document
    // must still be closed properly.
    writer.write(&empty);
    stream.flush();
    EXPECT_TRUE(text.endsWith(QLatin1String("</table>\n</body>\n</html>\n")));
}

TEST_F(ReportsTest, ADisplayComparisonIsAddedToTheDisplaysTrendFile)
{
    // Set before any path is asked for, so that the test's trend files are created in the
    // temporary folder.
    DisplayQATrendingFile::setTrendFolderForTests(path(QStringLiteral("DisplayQATrending")));
    DataAnalysisView page(&model);
    page.setAnalysisMode(1);
    DisplayQAReferenceInfo info;
    info.measurementPatches = cmykSet(12, [](int) { return 50.0; });
    // Against a measured 50, the reference is 52 at even places and 51 at odd ones. Six
    // differences of 2 and six of 1 average 1.5, which is the AverageDeltaE expected in the trend
    // file below.
    info.referencePatches = cmykSet(12, [](int i) { return 50.0 + (i % 2 ? 1.0 : 2.0); });
    // Display measurements carry XYZ, which the display report lists.
    for (ZVCT::Patch& patch : info.measurementPatches) {
        ZVCT::MeasuredColorValue* measured = nullptr;
        ASSERT_TRUE(patch.measuredColorByIndex(0, measured));
        measured->addColorValue(new ZVCT::XYZColorValue(0.2, 0.21, 0.22));
    }
    // A file of another kind, or a trend past its bound, stands in the way.
    const QByteArray pastBound = "<?xml version=\"1.0\"?>\n<Trending>\n<!-- "
        + QByteArray(int(DisplayQATrendingFile::kMaxFileSize), ' ') + " -->\n</Trending>\n";
    const QString pastBoundFile = DisplayQATrendingFile::trendFilePath(QStringLiteral("display-8"));
    // The first two ids contain path separators. They must still give a file directly inside the
    // trend folder, which is checked for each case below.
    const struct {
        QString id;
        bool writable;
        QByteArray standing;
        QString text;
    } cases[] = {
        { QStringLiteral("../display-7"), true, QByteArray(),
            QStringLiteral("This measurement was successfully added to the trend file.") },
        { QStringLiteral("display/7"), false, "<Other/>",
            QStringLiteral("Unable to add measurement to the trend file.") },
        { QStringLiteral("display-8"), false, pastBound,
            QStringLiteral("The QA trend file %1 is larger than 4 MB, more than any trend holds. It is kept as it is, "
                           "but its trend is not shown and no measurement can be added to it.")
                .arg(QDir::toNativeSeparators(pastBoundFile)) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        info.displayHardwareId = c.id;
        page.onDisplayQAMeasurements(info);
        ASSERT_TRUE(page.analysisDone());
        const QString trendFile = DisplayQATrendingFile::trendFilePath(c.id);
        // The obstacle is put in place after the comparison and before the click, so only the
        // adding itself meets it.
        if (!c.writable) {
            QFile other(trendFile);
            ASSERT_TRUE(other.open(QIODevice::WriteOnly));
            // The file is closed at the end of this block, which gets its content onto disk before
            // the button is clicked.
            other.write(c.standing);
        }
        RecordedPrompts prompts;
        // click() does nothing on a disabled button, so it is enabled here whatever state the
        // comparison left it in.
        page.form()->btnAddToTrending->setEnabled(true);
        page.form()->btnAddToTrending->click();
        ASSERT_EQ(prompts.texts.size(), 1);
        EXPECT_EQ(prompts.texts.first(), c.text);
        EXPECT_EQ(prompts.titles.first(), c.writable ? Customization::getInstance()->applicationName() : "Error");
        EXPECT_EQ(QFileInfo(trendFile).absolutePath(), QDir(path(QStringLiteral("DisplayQATrending"))).absolutePath());
        if (!c.writable) {
            QFile file(trendFile);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // Compared inside EXPECT_TRUE, so that a mismatch doesn't print the whole padded file.
            EXPECT_TRUE(file.readAll() == c.standing) << "the file in the way stays as it was";
        }
        if (c.writable) {
            QFile file(trendFile);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QString xml = QString::fromLatin1(file.readAll());
            EXPECT_TRUE(xml.contains(QLatin1String("AverageDeltaE=\"1.50\""))) << xml.toStdString();
            EXPECT_TRUE(xml.contains(QLatin1String("MeasurementTime=\"")));
        }
    }
    DisplayQATrendingFile::setTrendFolderForTests(QString());
    // The report of a display comparison can be written: both sets have their mode.
    EXPECT_EQ(page.writeReport(path(QStringLiteral("Display.html")), false), QString());
}

namespace {

// What the proof wedge's mask source throws while the report is written: the mask is asked for
// again when a proof wedge's table is written, after the criteria were built.
enum class Thrown { nothing, exception, other };
// Read by the mask source each time it is called, so a test can let the comparison run normally
// and switch the failure on just for the save.
Thrown s_thrown = Thrown::nothing;

} // namespace

TEST_F(ReportsTest, AnExceptionWhileWritingShowsItsTextAndLeavesNoFile)
{
    // Installed before the page is made, and answers with an empty mask as long as nothing is to
    // be thrown. TearDown() removes it.
    WorkflowPages::setPatchIndexMaskSource([](const ReferenceQASettingsModel*, int, int) {
        if (s_thrown == Thrown::exception)
            throw Exception(QStringLiteral("The wedge's mask is not known."));
        if (s_thrown == Thrown::other)
            throw std::runtime_error("mask");
        return QSet<int>();
    });
    DataAnalysisView page(&model);
    // A Japan Color proof wedge: its report table leaves out the wedge's masked rows.
    printerComparison(page, 13);
    ASSERT_TRUE(page.analysisDone());
    ChosenFile files;
    FileChoiceService::setInstance(&files);
    // The text of an Exception is passed on to the user, while anything else thrown gives a
    // general message. The second kind is tried with both formats, since each has its own files to
    // clean up.
    const struct {
        Thrown thrown;
        const char* filter;
        QString text;
    } cases[] = {
        { Thrown::exception, "HTML (*.html)", QStringLiteral("The wedge's mask is not known.") },
        { Thrown::other, "HTML (*.html)", QStringLiteral("Unexpected exception occurred.") },
        { Thrown::other, "PDF (*.pdf)", QStringLiteral("Unexpected exception occurred.") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter + c.text.toStdString());
        RecordedPrompts prompts;
        files.answer = path(QStringLiteral("Thrown"));
        files.filter = QString::fromLatin1(c.filter);
        // Set just before the save and reset right after it, ahead of the first ASSERT, so that a
        // failing check can't leave it on for later code.
        s_thrown = c.thrown;
        page.onSaveAsQAReportButtonPressed();
        s_thrown = Thrown::nothing;
        ASSERT_EQ(prompts.texts, QStringList { c.text });
        EXPECT_EQ(prompts.icons.first(), QMessageBox::Critical);
        EXPECT_FALSE(prompts.cursorOverridden.first());
        // The folder must be entirely empty after each case, hidden files included.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList()) << "no partial report";
    }
    // Once the mask answers again the same report is written.
    files.answer = path(QStringLiteral("Thrown.html"));
    files.filter = QStringLiteral("HTML (*.html)");
    RecordedPrompts prompts;
    // Shows that a failed save leaves the page usable: the same page and comparison give a report
    // without being set up again.
    page.onSaveAsQAReportButtonPressed();
    EXPECT_TRUE(prompts.texts.isEmpty());
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("Thrown.html"))).size() > 0);
}

TEST_F(ReportsTest, AFailedPdfKeepsTheReportAsHtmlAndSaysSo)
{
    DataAnalysisView page(&model);
    printerComparison(page);
    // A folder of the PDF's name: the printed file cannot take its place.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Report.pdf/inside")));
    const QString pdf = path(QStringLiteral("Report.pdf"));
    const QString text = page.writeReport(pdf, true);
    // Only the start and the end of the message are fixed. Whatever stands between the two paths
    // is left open.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Unable to write the PDF report:\n\n") + pdf)) << text.toStdString();
    const QString kept = path(QStringLiteral("Report.html"));
    EXPECT_TRUE(text.endsWith(QStringLiteral("The report was kept as HTML:\n\n") + kept)) << text.toStdString();
    QFile html(kept);
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    EXPECT_TRUE(html.readAll().contains("Verification Print"));
    // QDir::Files leaves folders out, so the folder named Report.pdf is not counted.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("Report.html") })
        << "no printed part is left";
    EXPECT_TRUE(QFileInfo(pdf).isDir());

    // Through the save button the user is told in a critical box; a second failure keeps a second
    // copy and leaves the first one as it was.
    const QByteArray first = [&] {
        // The file was read to its end above, so it has to be rewound before its content can be
        // kept for the later comparison.
        html.seek(0);
        return html.readAll();
    }();
    ChosenFile files;
    FileChoiceService::setInstance(&files);
    // The name already has its suffix, and the save runs into the same folder as before.
    files.answer = pdf;
    files.filter = QStringLiteral("PDF (*.pdf)");
    RecordedPrompts prompts;
    page.onSaveAsQAReportButtonPressed();
    ASSERT_EQ(prompts.texts.size(), 1);
    EXPECT_EQ(prompts.icons.first(), QMessageBox::Critical);
    EXPECT_TRUE(prompts.texts.first().contains(QStringLiteral("The report was kept as HTML:")));
    // Report.html is taken by the first copy, so the second one gets a number.
    EXPECT_TRUE(prompts.texts.first().endsWith(path(QStringLiteral("Report-1.html"))));
    html.close();
    // Opened again by name, so that the content compared is that of the file now on disk and not
    // what the earlier handle had buffered.
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    EXPECT_EQ(html.readAll(), first);
    // The two files are Report.html and Report-1.html.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2);
}
