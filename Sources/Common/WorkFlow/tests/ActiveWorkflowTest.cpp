/*
 * Checks how the active workflow is made, replaced and lost, and which class an edition builds for
 * a type. Spy workflows append their steps to one shared string list, so the order of creation,
 * connection and deletion can be compared as a whole. Later tests use real workflow classes and
 * read the log to tell a silent null from a reported one. The active workflow and the installed
 * edition are process-wide state, so a pointer from createInstance is good only until the next
 * replacement.
 */
#include <QTemporaryDir>

#include "WorkFlowTestSupport.h"

#include "AdvancedEditorWorkflow.h"
#include "DisplayWorkflow.h"
#include "Exception.h"
#include "LinkProfileWorkflow.h"
#include "LoadCalibrationWorkflow.h"
#include "LogFileWatch.h"
#include "MeasureReferenceChartWorkflow.h"
#include "OrdvaneCustomization.h"
#include "OrdvaneDisplayWorkflow.h"
#include "ScannerProfileWorkflow.h"

#include <QStringList>

using namespace WorkFlowTest;

namespace {

::testing::Environment* const gui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// Writes every call of the replacement's steps into one shared list.
QStringList s_calls;

// The overrides record the call and do not run the base versions, so the list shows when WorkFlow
// calls a step, not what the step does.
class SpyWorkflow : public WorkFlow {
public:
    SpyWorkflow(eWorkflowType type, int number)
        : WorkFlow(type)
        , m_name(QStringLiteral("w%1").arg(number))
    {
    }
    // Runs before the WorkFlow destructor, so the entry marks the start of the deletion.
    ~SpyWorkflow() override { s_calls << m_name + QStringLiteral(".deleted"); }
    void initialize() override { s_calls << m_name + QStringLiteral(".initialize"); }
    void connectViews() override { s_calls << m_name + QStringLiteral(".connectViews"); }
    void disconnectViews() override { s_calls << m_name + QStringLiteral(".disconnectViews"); }

private:
    QString m_name;
};

// Numbers its workflows from 1 in order of creation. A new edition object starts again at w1,
// which is why the expected lists can name them.
class SpyEdition : public Customization {
public:
    WorkFlow* createWorkflow(eWorkflowType type) override
    {
        s_calls << QStringLiteral("create");
        return new SpyWorkflow(type, ++m_made);
    }

private:
    int m_made = 0;
};

// Overrides nothing, so createWorkflow gives the choice of Customization itself.
class BaseEdition : public Customization { };

using ActiveWorkflowTest = WorkflowFixture;

TEST_F(ActiveWorkflowTest, ReplacementDisconnectsAndDeletesTheOldOneBeforeTheNewOneIsConnected)
{
    Customization::setInstanceForTests(new SpyEdition);
    // The list outlives a single test, so entries left by an earlier one must go before the calls
    // are compared.
    s_calls.clear();
    WorkFlow* first = WorkFlow::createInstance(eWorkflowPrinterProfilePro);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(WorkFlow::getInstance(), first);
    WorkFlow* second = WorkFlow::createInstance(eWorkflowDataAnalysis);
    EXPECT_EQ(WorkFlow::getInstance(), second);
    EXPECT_EQ(WorkFlow::workflowType(), eWorkflowDataAnalysis);
    // w1 is disconnected and deleted before the second "create", so the edition is asked for w2
    // when the old workflow is already gone.
    EXPECT_EQ(s_calls,
        QStringList({ "create", "w1.initialize", "w1.connectViews", "w1.disconnectViews", "w1.deleted", "create",
            "w2.initialize", "w2.connectViews" }));
}

TEST_F(ActiveWorkflowTest, ACandidateTakesTheActivePlaceOnlyWhenActivated)
{
    Customization::setInstanceForTests(new SpyEdition);
    WorkFlow* first = WorkFlow::createInstance(eWorkflowPrinterProfilePro);
    // Cleared after w1 was made, so the list expected below starts with the first candidate, w2.
    s_calls.clear();
    {
        // The inner block ends the life of w2 without activation; its deletion must leave both the
        // active workflow and the recorded type alone.
        std::unique_ptr<WorkFlow> dropped = WorkFlow::createCandidate(eWorkflowMeasureChart);
        ASSERT_NE(dropped, nullptr);
        EXPECT_EQ(WorkFlow::getInstance(), first);
    }
    EXPECT_EQ(WorkFlow::getInstance(), first);
    EXPECT_EQ(WorkFlow::workflowType(), eWorkflowPrinterProfilePro) << "a dropped candidate gives the type back";

    std::unique_ptr<WorkFlow> candidate = WorkFlow::createCandidate(eWorkflowDeviceLinkProfile);
    // Taken before the move, because the unique_ptr is null afterwards and could not be compared
    // with the result.
    WorkFlow* kept = candidate.get();
    EXPECT_EQ(WorkFlow::activate(std::move(candidate)), kept);
    EXPECT_EQ(WorkFlow::getInstance(), kept);
    EXPECT_EQ(WorkFlow::workflowType(), eWorkflowDeviceLinkProfile);
    // Unlike createInstance, a candidate is created and initialised while w1 is still active. Only
    // activation disconnects and deletes w1 and then connects w3; w2 never has its views
    // connected.
    EXPECT_EQ(s_calls,
        QStringList({ "create", "w2.initialize", "w2.deleted", "create", "w3.initialize", "w1.disconnectViews",
            "w1.deleted", "w3.connectViews" }));
}

TEST_F(ActiveWorkflowTest, NoWorkflowMadeLeavesNoneActive)
{
    WorkFlow::createInstance(eWorkflowPrinterProfilePro);
    Customization::setInstanceForTests(new NoWorkflowEdition);
    // The earlier workflow does not survive a replacement that yields nothing: the call returns
    // null and getInstance throws from then on.
    EXPECT_EQ(WorkFlow::createInstance(eWorkflowDeviceLinkProfile), nullptr);
    try {
        WorkFlow::getInstance();
        FAIL() << "getInstance must throw without a workflow";
    } catch (const Exception& error) {
        // The start, the end and the source file name are checked separately, so the text between
        // them, such as a line number, may change.
        EXPECT_TRUE(error.text().startsWith(QLatin1Char('[')));
        EXPECT_TRUE(error.text().endsWith(QStringLiteral("WorkFlow::getInstance: No WorkFlow object.")))
            << error.text().toStdString();
        EXPECT_TRUE(error.text().contains(QStringLiteral("WorkFlow.cpp:")));
    }
    LogFileWatch log;
    EXPECT_EQ(WorkFlow::getLinkProfileWorkflow(), nullptr);
    EXPECT_EQ(WorkFlow::getMeasurePrintChartWorkflow(), nullptr);
    // Asking for a kind that is not open is no fault: pages ask at the start.
    EXPECT_TRUE(log.errors().isEmpty()) << log.errors().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ActiveWorkflowTest, DeletingAnotherWorkflowLeavesTheActiveOne)
{
    WorkFlow* active = WorkFlow::createInstance(eWorkflowPrinterProfilePro);
    // Built directly, this one is neither active nor a candidate, so its destructor must not clear
    // the active pointer.
    delete new WorkFlow(eWorkflowPrinterQA);
    EXPECT_EQ(WorkFlow::getInstance(), active);
}

TEST_F(ActiveWorkflowTest, WithoutTheFactoryTheEditionMakesNothingAndSaysSo)
{
    Customization::hooks().makeWorkflow = nullptr;
    LogFileWatch log;
    EXPECT_EQ(WorkFlow::createInstance(eWorkflowPrinterProfilePro), nullptr);
    // An ASSERT, because first() below may not be called on an empty list.
    ASSERT_EQ(log.errors().size(), 1);
    EXPECT_TRUE(log.errors().first().contains(QStringLiteral("no workflow factory")));
}

TEST_F(ActiveWorkflowTest, EditionsChooseTheWorkflowClassByType)
{
    // Both editions are local and asked directly, without being installed, so the workflows they
    // make here never become active.
    const std::unique_ptr<Customization> edition = std::make_unique<OrdvaneCustomization>();
    const std::unique_ptr<Customization> base = std::make_unique<BaseEdition>();
    // The rows hold plain ints and the cast is made here, so a number such as 99 can be asked for
    // too.
    auto make = [](Customization& from, int type) {
        return std::unique_ptr<WorkFlow>(from.createWorkflow(eWorkflowType(type)));
    };
    // The meta-object gives the class of the object itself, not of the pointer. A null workflow
    // becomes the text "null", so a row fails with a readable message instead of crashing.
    auto className = [](const std::unique_ptr<WorkFlow>& workflow) {
        return workflow ? QString::fromLatin1(workflow->metaObject()->className()) : QStringLiteral("null");
    };

    // The editions differ for the display types, where one uses its own subclass, and for 27 and
    // 28, where the base falls back to plain WorkFlow. Types 0, 6 and 99 give plain WorkFlow from
    // both.
    const struct {
        int type;
        const char* edition;
        const char* base;
    } table[] = {
        { 1, "OrdvaneDisplayWorkflow", "DisplayWorkflow" },
        { 2, "OrdvaneDisplayWorkflow", "DisplayWorkflow" },
        { 4, "OrdvaneDisplayWorkflow", "DisplayWorkflow" },
        { 10, "OrdvaneDisplayWorkflow", "DisplayWorkflow" },
        { 12, "OrdvaneDisplayWorkflow", "DisplayWorkflow" },
        { 16, "ScannerProfileWorkflow", "ScannerProfileWorkflow" },
        { 17, "ScannerProfileWorkflow", "ScannerProfileWorkflow" },
        { 18, "MeasurePrintChartWorkflow", "MeasurePrintChartWorkflow" },
        { 19, "MeasureReferenceChartWorkflow", "MeasureReferenceChartWorkflow" },
        { 20, "LinkProfileWorkflow", "LinkProfileWorkflow" },
        { 27, "LoadCalibrationWorkflow", "WorkFlow" },
        { 28, "AdvancedEditorWorkflow", "WorkFlow" },
        { 0, "WorkFlow", "WorkFlow" },
        { 6, "WorkFlow", "WorkFlow" },
        { 99, "WorkFlow", "WorkFlow" },
    };
    for (const auto& row : table) {
        const std::unique_ptr<WorkFlow> own = make(*edition, row.type);
        EXPECT_EQ(className(own), QString::fromLatin1(row.edition)) << "type " << row.type;
        // Construction alone records the type, so it can be read here although nothing was
        // activated.
        EXPECT_EQ(WorkFlow::workflowType(), row.type);
        EXPECT_EQ(className(make(*base, row.type)), QString::fromLatin1(row.base)) << "type " << row.type;
    }
    // The class names above show the exact class only; these casts show the inheritance, for
    // example that type 19 is also a print-chart workflow. The temporary owner lives until the
    // comparison is done.
    EXPECT_NE(dynamic_cast<DisplayWorkflow*>(make(*edition, 1).get()), nullptr);
    EXPECT_NE(dynamic_cast<MeasurePrintChartWorkflow*>(make(*edition, 19).get()), nullptr);
}

TEST_F(ActiveWorkflowTest, TypedGettersMatchSubclassesAndLogTheirMisses)
{
    WorkFlow::createInstance(eWorkflowMeasureReferenceChart);
    EXPECT_NE(WorkFlow::getMeasureReferenceChartWorkflow(), nullptr);
    EXPECT_NE(WorkFlow::getMeasurePrintChartWorkflow(), nullptr) << "the reference-chart workflow is a chart workflow";
    LogFileWatch log;
    EXPECT_EQ(WorkFlow::getScannerProfileWorkflow(), nullptr);
    EXPECT_EQ(WorkFlow::getLoadCalibrationWorkflow(), nullptr);
    EXPECT_EQ(WorkFlow::getAdvancedEditorWorkflow(), nullptr);
    EXPECT_EQ(WorkFlow::getDisplayWorkflow(), nullptr);
    // Four getters miss but three lines are expected: the scanner getter returns null without an
    // error. Comparing the whole list also fixes the order and wording.
    EXPECT_EQ(log.errors(),
        QStringList({ "LoadCalibrationWorkflow error.", "AdvancedEditorWorkflow error.", "DisplayWorkflow error." }));

    WorkFlow::createInstance(eWorkflowDisplayProfile);
    EXPECT_NE(WorkFlow::getDisplayWorkflow(), nullptr) << "the edition's display workflow is a display workflow";
}

TEST_F(ActiveWorkflowTest, BaseBehaviours)
{
    WorkFlow* workflow = WorkFlow::createInstance(eWorkflowPrinterProfilePro);
    QMap<QString, QString> attributes { { "A", "1" } };
    // The folder does not exist, yet saving and loading succeed: the base versions report true
    // without needing the file, and the attributes keep their single entry.
    EXPECT_TRUE(workflow->saveWorkflow(QStringLiteral("/nonexistent/x.pwxf"), attributes));
    EXPECT_TRUE(workflow->loadWorkflow(QStringLiteral("/nonexistent/x.pwxf"), attributes));
    EXPECT_EQ(attributes.size(), 1);
    EXPECT_EQ(workflow->helpTopic(), QStringLiteral("Workflow"));
    EXPECT_FALSE(workflow->showBackNavigation(eStepDefineChart));
    EXPECT_FALSE(workflow->canImportInStep(eStepMeasurement));
    EXPECT_TRUE(workflow->isPrinterChoiceEnabled());
    workflow->setPrinterChoiceEnabled(false);
    EXPECT_FALSE(workflow->isPrinterChoiceEnabled());
    EXPECT_EQ(workflow->getMeasurementModel(), nullptr);
    EXPECT_EQ(workflow->getIccProfileModel(), nullptr);
    EXPECT_EQ(workflow->labelA, QStringLiteral("Measurements"));
    EXPECT_EQ(workflow->labelB, QStringLiteral("Reference"));
    // The second label depends on the type. This call also deletes the workflow used so far, so
    // the old pointer must not be used below; getInstance gives the new one.
    EXPECT_EQ(WorkFlow::createInstance(eWorkflowPrinterProfileOptimization)->labelB, QStringLiteral("Profile"));

    LogFileWatch log;
    WorkFlow::getInstance()->setUseLegacyTestChart(true);
    // Without a measurement model the setter does not throw; it leaves a single log line.
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(
        log.lines().first().contains(QStringLiteral(": Internal error - MeasurementModel not defined in Workflow.")));
}

TEST_F(ActiveWorkflowTest, FileReadingWorkflowsRefuseAFileThatIsNone)
{
    // A fresh temporary folder is empty, so a.cwxf is sure to be missing.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (eWorkflowType type : { eWorkflowMeasureChart, eWorkflowMeasureReferenceChart }) {
        WorkFlow* workflow = WorkFlow::createInstance(type);
        QMap<QString, QString> attributes;
        LogFileWatch log;
        // Here a missing file is refused, whereas the base class returns true for one.
        EXPECT_FALSE(workflow->loadWorkflow(folder.filePath(QStringLiteral("a.cwxf")), attributes)) << int(type);
        EXPECT_EQ(log.errors().size(), 1) << "a missing file is refused with one line";
    }
    // These classes replace the general "Workflow" help topic with one for their own first page.
    EXPECT_EQ(WorkFlow::createInstance(eWorkflowMeasureChart)->helpTopic(), QStringLiteral("DefineChart"));
    EXPECT_EQ(WorkFlow::createInstance(eWorkflowMeasureReferenceChart)->helpTopic(), QStringLiteral("DefineReference"));
}

} // namespace
