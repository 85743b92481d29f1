/*
 * Exercises the data analysis model without a page: the Lab converter and measurement condition of
 * each data set, the matching of two patch lists by target colour, the reference name, and the
 * reading and writing of files. The fixture supplies the application and a workflow instance, and
 * tests that need another workflow type switch it through WorkflowModel. The QA infos are handed
 * over as pointers to local objects, so the tests change them or read them back directly. Where an
 * error is expected, the log lines are checked as well as the return value.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "AnalysisTestData.h"
#include "CmykColorValue.h"
#include "DisplayQAReferenceInfo.h"
#include "IDEAllianceOptionsInfo.h"
#include "PrinterQAInfo.h"
#include "TestChartInfo.h"
#include "WorkflowModel.h"

#include "Customization.h"
#include "DataAnalysisModel.h"
#include "EditionHooks.h"
#include "LogFileWatch.h"
#include "ScopedEnv.h"
#include "Utilities.h"
#include "WorkFlow.h"

namespace {

// Surrounds each test with its own workflow instance. The application is created once and outlives
// the tests, so its arguments are static.
class DataAnalysisModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "DataAnalysis_tests";
            static char* argv[] = { name, nullptr };
            new QApplication(argc, argv); // kept for the rest of the run
        }
        // The factory is installed before the instance is requested. It makes a plain WorkFlow of
        // the requested type.
        Customization::hooks().makeWorkflow = [](WorkflowClass, eWorkflowType type) { return new WorkFlow(type); };
        ASSERT_TRUE(WorkFlow::createInstance(eWorkflowDataAnalysis));
    }
    void TearDown() override
    {
        // The workflow is global, so it is deleted after each test; the next SetUp() then starts
        // from a new one.
        delete WorkFlow::getInstance();
        Customization::hooks().makeWorkflow = nullptr;
    }
};

} // namespace

// Sets 1 and 2 have separate converters. Any other number tried, 0 below the range and 3 above it,
// falls back to the converter of set 1 and logs one line, so callers still get a usable reference.
TEST_F(DataAnalysisModelTest, EachSetHasItsLabConverterAndABadSetGetsAsWithALine)
{
    DataAnalysisModel model(nullptr, nullptr, nullptr, nullptr);
    LabDataMapper& a = model.getLabConverter(1);
    LabDataMapper& b = model.getLabConverter(2);
    EXPECT_NE(&a, &b);
    EXPECT_EQ(a.columnCount(), 3);
    EXPECT_FALSE(a.isVisible());

    // Started after the valid calls, so the list below holds just the two lines of the bad ones,
    // in call order.
    LogFileWatch log;
    EXPECT_EQ(&model.getLabConverter(0), &a);
    EXPECT_EQ(&model.getLabConverter(3), &a);
    EXPECT_EQ(log.errors(),
        QStringList({ QStringLiteral("DataAnalysisModel::getLabConverter(): Bad DataSetType 0."),
            QStringLiteral("DataAnalysisModel::getLabConverter(): Bad DataSetType 3.") }));
}

TEST_F(DataAnalysisModelTest, TheSelectedConditionIsTheConvertersModeAndSurvivesClearing)
{
    DataAnalysisModel model(nullptr, nullptr, nullptr, nullptr);
    // Both converters start in M2, so switching one to M0 is visible, and the other staying at M2
    // shows they are independent.
    EXPECT_EQ(model.getLabConverter(1).illuminationMode(), eIlluminationM2);
    model.setSelectedMeasurementCondition(1, eIlluminationM0);
    EXPECT_EQ(model.getLabConverter(1).illuminationMode(), eIlluminationM0);
    EXPECT_EQ(model.getLabConverter(2).illuminationMode(), eIlluminationM2) << "each set has its own";
    model.setSelectedMeasurementCondition(2, eIlluminationM0);
    EXPECT_EQ(model.getLabConverter(2).illuminationMode(), eIlluminationM0);
    // Clearing resets the selected condition to unknown, but the converter keeps the M0 it was
    // last given.
    model.clearDataSetA();
    EXPECT_EQ(model.getSelectedMeasurementCondition(1), eIlluminationUnknown);
    EXPECT_EQ(model.getLabConverter(1).illuminationMode(), eIlluminationM0);
}

namespace {

// Builds a patch with a target colour and no measurement. The sample id is also used as the row,
// so a location taken over from another patch can be recognized.
ZVCT::Patch target(double c, double m, int sampleId)
{
    ZVCT::Patch patch;
    patch.addTargetColor(new ZVCT::CmykColorValue(QVector<double> { c, m, 0, 0 }));
    patch.location().sampleId = sampleId;
    patch.location().row = sampleId;
    return patch;
}

// Reduces a list to its sample ids, so order, selection and taken-over locations can be compared
// in one step.
QList<int> ids(const QList<ZVCT::Patch>& patches)
{
    QList<int> out;
    for (const ZVCT::Patch& patch : patches)
        out << patch.location().sampleId;
    return out;
}

} // namespace

TEST_F(DataAnalysisModelTest, MatchingByTargetFollowsTheSubsetsOrder)
{
    // Ids 1 to 4 belong to set A, and those from 11 on to set B, so a result id tells which set
    // its location came from. Two cases pair 66.12 in A with 66.1 and 66.12 in B; the first shows
    // that targets need not be exactly equal.
    const QList<ZVCT::Patch> a { target(0, 0, 1), target(10, 0, 2), target(66.12, 0, 3), target(20, 0, 4) };
    const struct {
        const char* what;
        QList<ZVCT::Patch> b;
        bool matched;
        QList<int> idsA;
        QList<int> idsB;
    } cases[] = {
        // B a subset in its own order: A's patches take B's locations.
        { "b a reversed subset", { target(20, 0, 14), target(66.1, 0, 13), target(0, 0, 11) }, true, { 14, 13, 11 },
            { 14, 13, 11 } },
        // A a subset of B: A's order, locations unchanged.
        { "a a subset",
            { target(30, 0, 15), target(20, 0, 14), target(66.12, 0, 13), target(10, 0, 12), target(0, 0, 11) }, true,
            { 1, 2, 3, 4 }, { 11, 12, 13, 14 } },
        { "neither", { target(0, 0, 11), target(50, 0, 16) }, false, {}, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DataAnalysisModel model(nullptr, nullptr, nullptr, nullptr);
        // A marker patch that is in neither list: it must survive a failed match and be replaced
        // by a successful one.
        model.getDataSetA() << target(99, 99, 99);
        EXPECT_EQ(model.matchDataSetsByTarget(a, c.b), c.matched);
        if (!c.matched) {
            EXPECT_EQ(ids(model.getDataSetA()), QList<int> { 99 }) << "unchanged";
            continue;
        }
        EXPECT_EQ(ids(model.getDataSetA()), c.idsA);
        EXPECT_EQ(ids(model.getDataSetB()), c.idsB);
    }
}

TEST_F(DataAnalysisModelTest, ConditionsAndTheReferenceName)
{
    TestChartInfo chart;
    chart.setTitleString(QStringLiteral("Wedge reference"));
    DisplayQAReferenceInfo display;
    PrinterQAInfo printer;
    printer.controlWedgeType = 8;
    DataAnalysisModel model(nullptr, &chart, &printer, &display);
    EXPECT_EQ(model.getIlluminant(), 0);
    EXPECT_EQ(model.getObserverAngle(), 2);
    ZVCT::IlluminationModeList choices;
    // No data set is loaded, so there is no condition to choose from and the call returns false.
    EXPECT_FALSE(model.getIlluminationChoices(1, choices));
    model.setIlluminant(2);
    model.setObserverAngle(10);
    EXPECT_EQ(model.getIlluminant(), 2);
    EXPECT_EQ(model.getObserverAngle(), 10);
    model.resetPrinterQAInfo();
    // The reset goes through the pointer given to the model, so the caller's own object changes;
    // -1 replaces the 8 set above.
    EXPECT_EQ(printer.controlWedgeType, -1);

    const struct {
        int type;
        QString profile;
        QString name;
    } cases[] = {
        { 13, QString(), QStringLiteral("Wedge reference") },
        { 10, QString(), QStringLiteral("(No active profile)") },
        { 12, QStringLiteral("/p/Office display.icc"), QStringLiteral("Office display") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Changed after the model was built: the name is worked out from the current path at each
        // call, not stored in advance.
        display.profilePath = c.profile;
        WorkflowModel::setCurrentWorkflowType(c.type, 1);
        EXPECT_EQ(model.getReferenceName(), c.name);
    }
    display.profilePath = QStringLiteral("/p/x.icc");
    model.resetDisplayQAReferenceInfo();
    EXPECT_TRUE(display.profilePath.isEmpty());
}

TEST_F(DataAnalysisModelTest, ACgatsFileReadAsOneLineIsRetriedOnceFromACopy)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("one-line.txt"));
    // The whole header on the first line, with line feeds: the copy reads as one line again.
    ASSERT_TRUE(AnalysisTest::writeCgats(
        path, AnalysisTest::chart54(),
        [](int i) {
            return QVector<double> { 50, double(i), 0 };
        },
        true));
    // The copy goes into the process's run folder, which follows the TMPDIR of this test's own;
    // nothing goes beside it, and the copy goes once read.
    const QString temporary = folder.filePath(QStringLiteral("tmp"));
    // The folder has to exist before TMPDIR names it, since the run folder is created inside it.
    ASSERT_TRUE(QDir().mkpath(temporary));
    ScopedEnv tmpdir("TMPDIR", temporary.toUtf8().constData());
    DataAnalysisModel model(nullptr, nullptr, nullptr, nullptr);
    LogFileWatch log;
    EXPECT_FALSE(model.loadCgatsFile(path, 1));
    // The failure is logged once for the whole load, although the file is also tried from a copy.
    EXPECT_EQ(log.count(QStringLiteral("Error reading CGATS file: ")), 1);
    const QDir run(Utilities::temporaryFolder());
    EXPECT_EQ(QFileInfo(run.path()).absolutePath(), QFileInfo(temporary).absoluteFilePath());
    // Hidden entries are listed too, so the run folder must be the single thing left in the
    // temporary folder.
    EXPECT_EQ(QDir(temporary).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { QFileInfo(run.path()).fileName() });
    EXPECT_TRUE(run.entryList({ QStringLiteral("cgats-copy-*") }, QDir::AllEntries).isEmpty())
        << run.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString();

    const QString plain = folder.filePath(QStringLiteral("plain.txt"));
    // The same patches with the header on separate lines load, which shows that the layout made
    // the first file fail and not its values.
    ASSERT_TRUE(AnalysisTest::writeCgats(plain, AnalysisTest::chart54(), [](int i) {
        return QVector<double> { 50, double(i), 0 };
    }));
    EXPECT_TRUE(model.loadCgatsFile(plain, 1));
    EXPECT_EQ(model.getDataSetA().size(), 54);
    // The set is named by the full path; shortening it for display is left to others.
    EXPECT_EQ(model.getDataSetAName(), plain);
}

TEST_F(DataAnalysisModelTest, TheIDEAllianceReportNeedsItsChart)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("report.xml"));
    PrinterQAInfo printer;
    IDEAllianceOptionsInfo options;
    // Printer info is supplied and the chart is null. The save must return false before it creates
    // the file, so no partial report is left at the path.
    DataAnalysisModel withoutChart(nullptr, nullptr, &printer, nullptr);
    EXPECT_FALSE(withoutChart.saveIDEAllianceReport(path, options));
    EXPECT_FALSE(QFileInfo::exists(path)) << "nothing half written";
}
