/*
 * Runs the IDEAlliance export of DataAnalysisView from the button or its slot to the written XML,
 * with no user present. ScriptedDialogs answers the job dialog and ChosenFile the file choice, and
 * both record that they were asked. The fixture supplies the workflow, emptied stored choices and
 * a temporary folder; printerComparison() then brings a page to the finished comparison without
 * which the export stops. The tests cover that stop, a full export followed by a second proposal,
 * and cancels and failed writes; the last two also follow the folder kept in VelquorSettings.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "AnalysisTestData.h"
#include "Customization.h"
#include "DataAnalysisModel.h"
#include "DataAnalysisView.h"
#include "DisplayQAReferenceInfo.h"
#include "EditionHooks.h"
#include "FileChoiceService.h"
#include "LogFileWatch.h"
#include "PrinterQAInfo.h"
#include "ScriptedDialogs.h"
#include "TestChartInfo.h"
#include "VelquorSettings.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"
#include "WorkflowSettings.h"

using namespace AnalysisTest;

namespace {

// Registers itself as the file choice service for as long as it lives, so each test keeps one in
// scope around its exports.
struct ChosenFile : FileChoiceService {
    ChosenFile() { FileChoiceService::setInstance(this); }
    ~ChosenFile() override { FileChoiceService::setInstance(nullptr); }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return QString(); }
    QString saveFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) override
    {
        parents << parent;
        captions << caption;
        proposals << folder;
        filters << filter;
        return answer;
    }
    QString answer;
    QList<QWidget*> parents;
    QStringList captions;
    QStringList proposals;
    QStringList filters;
};

// The attribute or text of the first element of that name in the written report.
QString reportValue(const QByteArray& document, const QString& element, const QString& attribute = QString())
{
    QXmlStreamReader xml(document);
    while (!xml.atEnd()) {
        // The reader undoes XML escapes, so callers compare with plain text. A missing attribute
        // gives an empty string, a missing element the marker returned at the end. Broken XML ends
        // the loop too, because atEnd() is then true.
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == element)
            return attribute.isEmpty() ? xml.readElementText() : xml.attributes().value(attribute).toString();
    }
    return QStringLiteral("<absent>");
}

class IDEAllianceExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        clearStoredChoices();
        // The hook is set before createInstance() and builds a plain WorkFlow whatever class is
        // asked for.
        Customization::hooks().makeWorkflow = [](WorkflowClass, eWorkflowType type) { return new WorkFlow(type); };
        ASSERT_TRUE(WorkFlow::createInstance(eWorkflowType(13)));
        WorkflowModel::setCurrentWorkflowType(13, 1);
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override
    {
        WorkflowPages::setPatchIndexMaskSource(nullptr);
        delete WorkFlow::getInstance();
        Customization::hooks().makeWorkflow = nullptr;
        clearStoredChoices();
    }
    // The stores outlive their instances in the process's home: every test starts without lists and
    // without an export folder.
    static void clearStoredChoices()
    {
        WorkflowSettings* lists = WorkflowSettings::instance();
        // The setters share one signature, so a loop over member pointers can empty them all. A
        // further stored list has to be added here, or its entries carry over into the next test.
        for (void (WorkflowSettings::*write)(const QStringList&) :
            { &WorkflowSettings::setCompanyNames, &WorkflowSettings::setLocationNames, &WorkflowSettings::setClientNames,
                &WorkflowSettings::setBrandNames, &WorkflowSettings::setJobIDNames,
                &WorkflowSettings::setSubstrateNames })
            (lists->*write)({});
        VelquorSettings::instance()->remove(QStringLiteral("IDEAllianceXMLPath"));
    }
    QString path(const QString& name) const { return folder.filePath(name); }
    static QString storedFolder()
    {
        return VelquorSettings::instance()->value(QStringLiteral("IDEAllianceXMLPath")).toString();
    }

    // A judged 54-patch wedge against its reference, as the QA page has it after the comparison.
    void printerComparison(DataAnalysisView& page)
    {
        page.setAnalysisMode(1);
        page.showToleranceColumn(true);
        page.setDataCompareMode(false);
        // What is compared goes into printerQA first: onQAReferenceFileSelected() at the end sets
        // the comparison off, and the page reaches printerQA through the model.
        printerQA.controlWedgeType = 8;
        QList<ZVCT::Patch> reference;
        QList<ZVCT::Patch> measured;
        const auto sets = chart54();
        for (int i = 0; i < sets.size(); ++i) {
            reference << cmykPatch(sets[i], { 50, double(i), 0 }, eIlluminationM0, i);
            // Pair i shares its device values and index and differs only in the first coordinate,
            // by 0.5 to 2.5 in steps of 0.5: i = 7 gives 50.5 + 2 * 0.5 = 51.5 against 50.
            measured << cmykPatch(sets[i], { 50.5 + (i % 5) * 0.5, double(i), 0 }, eIlluminationM0, i);
        }
        printerQA.controlWedgePatches = measured;
        printerQA.referencePatches = reference;
        TestChartInfo wedgeChart;
        wedgeChart.setPatches(reference, QStringLiteral("Core"));
        page.onQAReferenceFileSelected(wedgeChart);
        ASSERT_TRUE(page.analysisDone());
    }

    QTemporaryDir folder;
    PrinterQAInfo printerQA;
    DisplayQAReferenceInfo displayQA;
    TestChartInfo chart;
    // Takes the addresses of the members above, so it is declared after them and destroyed before
    // them. A test that changes printerQA changes what the model points to.
    DataAnalysisModel model { nullptr, &chart, &printerQA, &displayQA };
};

} // namespace

TEST_F(IDEAllianceExportTest, WithoutAComparisonTheExportOnlyLogs)
{
    DataAnalysisView page(&model);
    LogFileWatch log;
    ScriptedDialogs dialogs([](QDialog&) { return int(QDialog::Accepted); });
    ChosenFile files;
    // The slot is called by its name; invokeMethod() returns false if the name is not found, which
    // would otherwise look like an export that did nothing.
    ASSERT_TRUE(QMetaObject::invokeMethod(&page, "on_btnIDEAlliance_clicked"));
    EXPECT_EQ(dialogs.runs, 0);
    EXPECT_TRUE(files.captions.isEmpty());
    EXPECT_EQ(log.errors(),
        QStringList { QStringLiteral("DataAnalysisView::on_btnIDEAlliance_clicked(): getSourceModel() failed.") });
}

// The user fills the job dialog from the page's button; the report is well-formed XML that carries
// the job fields, with the company's quotes and angle brackets escaped.
TEST_F(IDEAllianceExportTest, TheButtonsDialogFillsTheReportAndTheNextExportProposesItsFolder)
{
    const QString company = QStringLiteral("Smith \"&\" <Sons>");
    WorkflowSettings* lists = WorkflowSettings::instance();
    // The script below enters just the date and the description, so the company, location, client,
    // brand and substrate in the report must come from these one-entry lists.
    lists->setCompanyNames({ company });
    lists->setLocationNames({ "Quay 4" });
    lists->setClientNames({ "Blue Finch" });
    lists->setBrandNames({ "Spring" });
    lists->setSubstrateNames({ "Gloss 150" });
    DataAnalysisView page(&model);
    printerComparison(page);
    // isVisible() needs the page shown, and click() does nothing on a disabled button, so both are
    // checked before the click.
    page.show();
    auto* button = page.findChild<QPushButton*>(QStringLiteral("btnIDEAlliance"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("ICMXL..."));
    ASSERT_TRUE(button->isVisible() && button->isEnabled());

    QStringList titles;
    ScriptedDialogs dialogs([&](QDialog& dialog) {
        titles << dialog.windowTitle();
        dialog.show();
        dialog.findChild<QDateEdit*>(QStringLiteral("dateEditPrintedOn"))->setDate(QDate(2026, 11, 2));
        auto* description = dialog.findChild<QLineEdit*>(QStringLiteral("lineEditDescription"));
        description->setText(QStringLiteral("Cover proof"));
        // setText() does not emit editingFinished(), which a user would bring about by leaving the
        // field.
        emit description->editingFinished();
        dialog.hide();
        return int(QDialog::Accepted);
    });
    ChosenFile files;
    const QString written = path(QStringLiteral("report.xml"));
    files.answer = written;
    button->click();
    EXPECT_EQ(titles, QStringList { QStringLiteral("IDEAlliance G7 options") });
    ASSERT_EQ(files.captions, QStringList { QStringLiteral("Export IDEAlliance Report as") });
    // No folder is stored yet, so the proposal falls back to the home folder.
    EXPECT_EQ(files.proposals.first(), QDir::homePath() + QDir::separator() + QStringLiteral("NewIDEALLianceReport.xml"));
    EXPECT_EQ(files.filters.first(), QStringLiteral("*.xml"));
    EXPECT_EQ(files.parents.first(), nullptr);

    QFile report(written);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QByteArray document = report.readAll();
    EXPECT_EQ(reportValue(document, QStringLiteral("PrintedBy"), QStringLiteral("CompanyName")), company);
    EXPECT_EQ(reportValue(document, QStringLiteral("PrintedBy"), QStringLiteral("Printer")), company);
    EXPECT_EQ(reportValue(document, QStringLiteral("PrintedBy"), QStringLiteral("Location")), QStringLiteral("Quay 4"));
    EXPECT_EQ(
        reportValue(document, QStringLiteral("PrintedFor"), QStringLiteral("CompanyName")), QStringLiteral("Blue Finch"));
    EXPECT_EQ(reportValue(document, QStringLiteral("PrintedFor"), QStringLiteral("Brand")), QStringLiteral("Spring"));
    EXPECT_EQ(reportValue(document, QStringLiteral("Substrate"), QStringLiteral("Name")), QStringLiteral("Gloss 150"));
    EXPECT_EQ(reportValue(document, QStringLiteral("MeasurementInformation"), QStringLiteral("PrintedOn")),
        QDate(2026, 11, 2).toString(Qt::TextDate));
    EXPECT_EQ(reportValue(document, QStringLiteral("JobDescription")), QStringLiteral("Cover proof"));
    // reportValue() sees unescaped text, so the escapes are looked for in the raw bytes. XML
    // allows a bare closing angle bracket in an attribute value, hence the two forms.
    EXPECT_TRUE(document.contains("Smith &quot;&amp;&quot; &lt;Sons>") || document.contains("Smith &quot;&amp;&quot; &lt;Sons&gt;"));
    EXPECT_EQ(storedFolder(), folder.path());

    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (!xmllint.isEmpty()) {
        QProcess check;
        check.start(xmllint, { QStringLiteral("--noout"), written });
        // Waits up to 60000 ms. xmllint exits with 0 when the file is well formed; --noout keeps
        // it from printing the document.
        ASSERT_TRUE(check.waitForFinished(60000));
        EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
    } else {
        // Marks the test as failed but lets it run on, so the second export is still checked.
        ADD_FAILURE() << "xmllint (libxml2) is not installed: the report is not read back";
    }

    // The next export proposes the same name in the folder of the last one; a cancelled file
    // choice writes nothing and keeps the folder.
    files.answer.clear();
    button->click();
    ASSERT_EQ(files.proposals.size(), 2);
    EXPECT_EQ(files.proposals.last(), folder.path() + QDir::separator() + QStringLiteral("NewIDEALLianceReport.xml"));
    EXPECT_EQ(storedFolder(), folder.path());
}

TEST_F(IDEAllianceExportTest, CancelsAndAFailedWriteKeepTheStoredFolder)
{
    DataAnalysisView page(&model);
    printerComparison(page);
    VelquorSettings::instance()->setValue(QStringLiteral("IDEAllianceXMLPath"), folder.path());
    int answer = QDialog::Rejected;
    // Captures answer by reference, so changing the variable later changes how the same script
    // replies.
    ScriptedDialogs dialogs([&](QDialog&) { return answer; });
    ChosenFile files;

    // Cancel in the job dialog: no file is asked for.
    ASSERT_TRUE(QMetaObject::invokeMethod(&page, "on_btnIDEAlliance_clicked"));
    EXPECT_EQ(dialogs.runs, 1);
    EXPECT_TRUE(files.captions.isEmpty());

    // A report that cannot be written: nothing is left behind and the folder stays.
    answer = QDialog::Accepted;
    QFile blocker(path(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // blocker is a plain file, so a path below it cannot be created, whatever rights the user
    // running the test has.
    files.answer = QDir(blocker.fileName()).filePath(QStringLiteral("report.xml"));
    ASSERT_TRUE(QMetaObject::invokeMethod(&page, "on_btnIDEAlliance_clicked"));
    EXPECT_EQ(files.captions.size(), 1);
    EXPECT_EQ(storedFolder(), folder.path());
    // QDir::Hidden makes a left-over temporary file with a leading dot show up too.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "blocker" });

    // A failed write over an existing report keeps the old report.
    const QString old = path(QStringLiteral("old.xml"));
    QFile previous(old);
    ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
    previous.write("<old/>");
    previous.close();
    // Removed after the comparison was done, so that the export itself meets 54 measured patches
    // with 53 references and fails.
    printerQA.referencePatches.removeLast(); // the wedge's last colour now has no reference
    files.answer = old;
    // Differs from the folder of old.xml, so storing that folder after a failure would show.
    VelquorSettings::instance()->setValue(QStringLiteral("IDEAllianceXMLPath"), QStringLiteral("/elsewhere"));
    ASSERT_TRUE(QMetaObject::invokeMethod(&page, "on_btnIDEAlliance_clicked"));
    ASSERT_TRUE(previous.open(QIODevice::ReadOnly));
    EXPECT_EQ(previous.readAll(), QByteArray("<old/>"));
    EXPECT_EQ(storedFolder(), QStringLiteral("/elsewhere"));
}
