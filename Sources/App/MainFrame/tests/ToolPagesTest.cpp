/*
 * Tests the tool pages that MainFrame builds itself and the models behind them. Pages are fetched
 * by step key and cast to their class, workflow types are started through the window, and the
 * effect is read from pages, models, signals or the log. Two DataAnalysisModel objects matter: one
 * serves the QA report, the other is shared by the compare page and both data-set pages. The
 * factory and display models are made before the window and outlive it, and the measurement model
 * is deleted after the window's block.
 */
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>

#include <functional>

#include "AssetView.h"
#include "AssetsModel.h"
#include "CriteriaWidgets.h"
#include "Customization.h"
#include "DataAnalysisModel.h"
#include "DataAnalysisView.h"
#include "DataSetView.h"
#include "DisplayProfileOptionsInfo.h"
#include "FileChoiceService.h"
#include "InfoView.h"
#include "LinkProfileModel.h"
#include "LinkProfileSettingsView.h"
#include "LinkProfileView.h"
#include "LogFileWatch.h"
#include "MainFrameFixture.h"
#include "MeasurementModel.h"
#include "PatchViewerWidget.h"
#include "ScannerIccProfileModel.h"
#include "ScannerIccProfileView.h"
#include "ScannerTargetPages.h"
#include "SelectProfilesView.h"
#include "TestDisplayModels.h"
#include "WorkFlow.h"
#include "WorkflowAssetView.h"

namespace {

// Gives null when no page is stored under the key and also when the page is of another class,
// since qobject_cast passes null through. A non-null result proves both key and class.
template <typename Page> Page* pageOf(MainFrame& window, const char* key)
{
    return qobject_cast<Page*>(window.stepPage(QString::fromLatin1(key)));
}

// Creates the workflow object before telling the window of the type. The window then goes to the
// type's first step, 36 for type 15, so a test that needs another step presses it afterwards.
void startType(MainFrame& window, int type)
{
    WorkflowSettings::instance()->setStringValue(QStringLiteral("IgnoreDisplayCheck"), QStringLiteral("true"));
    WorkFlow::createInstance(eWorkflowType(type));
    window.onWorkFlowTypeChanged(eWorkflowType(type), TestChartColorSpace(1));
}

} // namespace

TEST_F(MainFrameTest, ToolPagesAreBuiltUnderTheirStepKeys)
{
    // The window starts at its form's size, not at one an earlier window of the run saved.
    QSettings(Customization::getInstance()->organizationName(), Customization::getInstance()->applicationName())
        .remove(QStringLiteral("geometry"));
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);

        // The QA report and the compare page are one class in two modes, and their checks mirror
        // each other: the delta E selector and tolerance columns belong to the report, the Analyze
        // button to the comparison.
        auto* qaReport = pageOf<DataAnalysisView>(window, "QAReportView");
        ASSERT_NE(qaReport, nullptr);
        EXPECT_EQ(qaReport->model(), window.qaReportModel());
        // The same chart object, not an equal one: a title set through the factory is then seen by
        // the report model.
        EXPECT_EQ(qaReport->model()->chart(), factory.getMeasurementModel()->testChartInfo());
        EXPECT_EQ(qaReport->model()->printerQAInfo(), factory.printerQAInfo());
        EXPECT_EQ(qaReport->_pageMode, 1);
        EXPECT_EQ(qaReport->_deltaEType, DeltaE1976);
        EXPECT_FALSE(qaReport->deltaESelectorWidget->isHidden());
        EXPECT_EQ(qaReport->_pageTitleLbl->text(), QStringLiteral("QA Report Tool"));
        EXPECT_TRUE(qaReport->_toleranceColumnVisible);
        EXPECT_TRUE(qaReport->_AnalyzeButton->isHidden());
        EXPECT_FALSE(qaReport->_dataCompareMode);
        EXPECT_NE(qobject_cast<CriteriaPassFailWidget*>(qaReport->criteriaWidget()), nullptr);

        auto* dataCompare = pageOf<DataAnalysisView>(window, "DataCompareView");
        ASSERT_NE(dataCompare, nullptr);
        EXPECT_EQ(dataCompare->model(), window.dataCompareModel());
        EXPECT_NE(window.dataCompareModel(), window.qaReportModel());
        EXPECT_EQ(dataCompare->_pageMode, 0);
        EXPECT_TRUE(dataCompare->deltaESelectorWidget->isHidden());
        EXPECT_FALSE(dataCompare->_ZVGAwarningLabel->text().isEmpty());
        EXPECT_EQ(dataCompare->_pageTitleLbl->text(), QStringLiteral("Data Compare Tool"));
        EXPECT_FALSE(dataCompare->_toleranceColumnVisible);
        EXPECT_FALSE(dataCompare->_AnalyzeButton->isHidden());
        EXPECT_TRUE(dataCompare->_dataCompareMode);
        EXPECT_NE(qobject_cast<CriteriaSelectorWidget*>(dataCompare->criteriaWidget()), nullptr);
        // The registry holds the compare model, although the QA report has a separate model of the
        // same class. The entry must be null again once the window is gone, which is checked after
        // the block.
        EXPECT_EQ(WorkflowPages::instance().dataAnalysisModel, window.dataCompareModel());

        // Both pages work on the compare model and are told apart by their set number, 1 for A and
        // 2 for B. The model's measurement conditions are selected by the same numbers.
        const struct {
            const char* key;
            int set;
        } dataSets[] = { { "DataSetViewA", 1 }, { "DataSetViewB", 2 } };
        for (const auto& d : dataSets) {
            auto* page = pageOf<DataSetView>(window, d.key);
            ASSERT_NE(page, nullptr) << d.key;
            EXPECT_EQ(page->dataSet(), d.set);
            EXPECT_EQ(page->model(), window.dataCompareModel());
        }

        auto* source = pageOf<SelectProfilesView>(window, "SourceProfilesView");
        auto* destination = pageOf<SelectProfilesView>(window, "DestinationProfilesView");
        ASSERT_NE(source, nullptr);
        ASSERT_NE(destination, nullptr);
        EXPECT_EQ(window.selectProfilesView(0), source);
        EXPECT_EQ(window.selectProfilesView(1), destination);
        // Side and step run in opposite order: the source page is side 0 but step 45, the
        // destination page side 1 but step 44.
        EXPECT_EQ(source->side, 0);
        EXPECT_EQ(source->step, 45);
        EXPECT_EQ(destination->side, 1);
        EXPECT_EQ(destination->step, 44);
        EXPECT_NE(pageOf<LinkProfileSettingsView>(window, "LinkProfileSettingsView"), nullptr);
        auto* link = pageOf<LinkProfileView>(window, "LinkProfileView");
        ASSERT_NE(link, nullptr);
        EXPECT_NE(link->linkModel(), nullptr);

        EXPECT_NE(pageOf<ScannerLoadTargetView>(window, "ScannerLoadTargetView"), nullptr);
        EXPECT_NE(pageOf<ScannerReferenceView>(window, "ScannerReferenceView"), nullptr);
        EXPECT_NE(pageOf<ScannerTargetView>(window, "ScannerTargetView"), nullptr);
        auto* scannerProfile = pageOf<ScannerIccProfileView>(window, "ScannerIccProfileView");
        ASSERT_NE(scannerProfile, nullptr);
        EXPECT_NE(scannerProfile->localModel(), nullptr);

        // The left panel's widgets: both trees in their layouts, one shared asset model.
        AssetsModel* assets = window.assetsModel();
        ASSERT_NE(assets, nullptr);
        EXPECT_EQ(window.ui._assetView->treeView()->parentWidget(), window.ui._assetView);
        // indexOf gives -1 for a widget the layout does not hold, so 0 or more means the tree was
        // placed there and not merely given a parent.
        EXPECT_GE(window.ui._layoutAssetTree->indexOf(window.ui._assetView->treeView()), 0);
        EXPECT_GE(window.ui._layoutSaveWorkflow->indexOf(window.ui._savedWorkflowView->treeView()), 0);
        EXPECT_EQ(window.ui._assetView->assetsModel(), assets);
        EXPECT_EQ(window.ui._savedWorkflowView->assetsModel(), assets);
        EXPECT_EQ(window.ui._infoDetails->assetsModel, assets);
        EXPECT_EQ(window.ui._assetView->treeView()->model(), window.ui._assetView->itemModel());
        ASSERT_NE(window.patchViewerWidget(), nullptr);
        EXPECT_EQ(window.patchViewerWidget()->parentWidget(), window.ui.patchViewerPage);
        EXPECT_EQ(window.patchViewerWidget()->objectName(), QStringLiteral("_patchViewerWidget"));
        EXPECT_EQ(window.size(), QSize(1085, 480));

        // The routing's profile lookup now asks the asset model.
        ASSERT_TRUE(bool(window.pageHooks().findProfileFolder));
        // Put straight into the cache; the test makes no such file on disk. The key is "listed"
        // while the lookup asks for "Listed.icc", and the answer must be the folder with a
        // separator at its end.
        assets->profileCache.insert(QStringLiteral("listed"), QFileInfo(QStringLiteral("/assets/profiles/Listed.icc")));
        EXPECT_EQ(window.pageHooks().findProfileFolder(QStringLiteral("Listed.icc")),
            QStringLiteral("/assets/profiles") + QDir::separator());

        // A second build of the scanner pages makes nothing.
        const QStringList scannerKeys
            = { "ScannerLoadTargetView", "ScannerReferenceView", "ScannerTargetView", "ScannerIccProfileView" };
        // Addresses are kept because a page replaced by a new one of the same class would pass a
        // check of key and class. The profile page's model is compared too, as the page could stay
        // and its model change.
        QList<QWidget*> before;
        for (const QString& key : scannerKeys)
            before << window.stepPage(key);
        window.buildScannerPagesForTests();
        for (int i = 0; i < scannerKeys.size(); ++i)
            EXPECT_EQ(window.stepPage(scannerKeys[i]), before[i]) << scannerKeys[i].toStdString();
        EXPECT_EQ(
            scannerProfile->localModel(), pageOf<ScannerIccProfileView>(window, "ScannerIccProfileView")->localModel());
    }
    // The registry outlives the window, so the window must take its model out when it ends, or
    // later users would find a pointer left by a window that is gone.
    EXPECT_EQ(WorkflowPages::instance().dataAnalysisModel, nullptr);
    delete factory.getMeasurementModel();
}

// The title a report chart gets depends on the type: the display settings name for 10 and 12, the
// chart's existing title for 13, and a fixed text for 6 and 15.
TEST_F(MainFrameTest, TheReportPagesTitleTheirChartByType)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        // The report models work on the measurement model's chart: its title is what step 15
        // keeps in printer QA.
        DisplayProfileOptionsInfo::getInstance()->setSettingsName(QStringLiteral("Office display"));
        struct Case {
            int type;
            int step;
            const char* title;
        };
        for (const Case& c : { Case { 10, 15, "Office display" }, Case { 12, 15, "Office display" },
                 Case { 13, 15, "Press run 7" }, Case { 6, 15, "QA Report" }, Case { 15, 38, "Data Analysis" } }) {
            SCOPED_TRACE(c.type);
            // After the start: printer QA starts from a freshly generated patch set and its title.
            startType(window, c.type);
            // Set again in each round, so that no row passes on an old title. Types 10 and 12
            // follow each other and expect the same text; without this, type 12 could pass on what
            // type 10 left.
            factory.testChartInfo()->setTitleString(QStringLiteral("Press run 7"));
            window.onWorkflowButtonPressed(eWorkflowStep(c.step));
            DataAnalysisModel* model = c.step == 15 ? window.qaReportModel() : window.dataCompareModel();
            ASSERT_NE(model->chart(), nullptr);
            EXPECT_EQ(model->chart()->titleString(), QString::fromLatin1(c.title));
        }
        // The settings object is a singleton shared with other tests, so the name is cleared
        // before leaving.
        DisplayProfileOptionsInfo::getInstance()->setSettingsName(QString());
    }
    delete factory.getMeasurementModel();
}

TEST_F(MainFrameTest, DataAnalysisStartsWithBothDataSetsEmpty)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        WorkFlow::createInstance(eWorkflowType(15));
        DataAnalysisModel* model = window.dataCompareModel();
        ASSERT_NE(model, nullptr);
        // Leftovers for the start to clear: one patch in A, two in B, and a name and a known
        // condition for each. An untouched model could pass the checks below without being reset.
        model->getDataSetA() << ZVCT::Patch();
        model->getDataSetB() << ZVCT::Patch() << ZVCT::Patch();
        model->setDataSetAName(QStringLiteral("/m/a.mxf"));
        model->setDataSetBName(QStringLiteral("/m/b.mxf"));
        model->setSelectedMeasurementCondition(1, eIlluminationM1);
        model->setSelectedMeasurementCondition(2, eIlluminationM2);
        // QSignalSpy stores arguments as variants and looks up their types when it is constructed,
        // so the enum must be registered before the spies are made.
        qRegisterMetaType<eWorkflowStep>("eWorkflowStep");
        // Attached after the model was filled, so the counts below cover only what the start
        // emits.
        QSignalSpy updatedA(model, &DataAnalysisModel::sgUpdateDataSetA);
        QSignalSpy updatedB(model, &DataAnalysisModel::sgUpdateDataSetB);
        QSignalSpy greenA(pageOf<DataSetView>(window, "DataSetViewA"), &DataSetView::sgWorkflowStepSetGreen);
        QSignalSpy greenB(pageOf<DataSetView>(window, "DataSetViewB"), &DataSetView::sgWorkflowStepSetGreen);

        startType(window, 15);
        ASSERT_EQ(window.currentStep(), 36);
        EXPECT_TRUE(model->getDataSetA().isEmpty());
        EXPECT_TRUE(model->getDataSetB().isEmpty());
        EXPECT_TRUE(model->getDataSetAName().isEmpty());
        EXPECT_TRUE(model->getDataSetBName().isEmpty());
        EXPECT_EQ(model->getSelectedMeasurementCondition(1), eIlluminationUnknown);
        EXPECT_EQ(model->getSelectedMeasurementCondition(2), eIlluminationUnknown);
        // One signal for each set, although its patches, name and condition are all reset.
        EXPECT_EQ(updatedA.count(), 1);
        EXPECT_EQ(updatedB.count(), 1);
        ASSERT_EQ(greenA.count(), 1);
        // The variant holds a value of the registered enum, so its data can be read as an
        // eWorkflowStep. The count is asserted before this because first() needs a list that is
        // not empty.
        EXPECT_EQ(*static_cast<const eWorkflowStep*>(greenA.first().at(0).constData()), 36);
        EXPECT_FALSE(greenA.first().at(1).toBool());
        ASSERT_EQ(greenB.count(), 1);
        EXPECT_EQ(*static_cast<const eWorkflowStep*>(greenB.first().at(0).constData()), 37);
        // The QA report model is not touched by a data analysis.
        EXPECT_EQ(window.qaReportModel()->getDataSetA().size(), 0);
    }
    delete factory.getMeasurementModel();
}

TEST_F(MainFrameTest, QATypesPrepareTheQAReportPage)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        auto* qaReport = pageOf<DataAnalysisView>(window, "QAReportView");
        ASSERT_NE(qaReport, nullptr);
        // Gives the start something to clear; with an empty model the two isEmpty checks below
        // would prove nothing.
        window.qaReportModel()->getDataSetA() << ZVCT::Patch();
        window.qaReportModel()->setDataSetAName(QStringLiteral("/q/reference.mxf"));

        LogFileWatch log;
        startType(window, 13);
        EXPECT_EQ(qaReport->_gridLayoutKind, 1);
        EXPECT_EQ(qaReport->_gridLayoutParameter, 0);
        EXPECT_EQ(qaReport->_workflowType, 13);
        EXPECT_TRUE(window.qaReportModel()->getDataSetA().isEmpty());
        EXPECT_TRUE(window.qaReportModel()->getDataSetAName().isEmpty());
        // No control wedge is known yet: the page keeps its standard and takes the printer title.
        EXPECT_FALSE(qaReport->_printerCriteriaActive);
        EXPECT_EQ(qaReport->_pageTitleLbl->text(), QStringLiteral("Printer QA Tool"));

        const int types[] = { 10, 12 };
        for (int type : types) {
            // Shown by hand before each start. Otherwise type 12 could pass on the hidden state
            // that type 10 left.
            qaReport->_deltaEExtraStatWidget->show();
            qaReport->_deltaHExtraStatWidget->show();
            startType(window, type);
            EXPECT_EQ(qaReport->_workflowType, type);
            EXPECT_FALSE(qaReport->_printerCriteriaActive);
            EXPECT_TRUE(qaReport->_deltaEExtraStatWidget->isHidden());
            EXPECT_TRUE(qaReport->_deltaHExtraStatWidget->isHidden());
        }
    }
    {
        // Pages given under the tool pages' keys replace them: the preparation then reaches only
        // the models, and nothing through the deleted pages.
        MainFrame window(&factory, &displayModels.factory, nullptr);
        giveEveryStepPage(window);
        window.dataCompareModel()->getDataSetA() << ZVCT::Patch();
        // Types 13 and 10 run the preparation of the QA report and type 15 that of the comparison,
        // so both paths are taken without their own pages. The patch added above must be gone at
        // the end.
        for (int type : { 13, 10, 15 })
            startType(window, type);
        EXPECT_TRUE(window.dataCompareModel()->getDataSetA().isEmpty());
    }
    delete factory.getMeasurementModel();
}

// Every data operation of the stub pages and models answers false with one line naming what is
// missing; the pages' other steps stay silent.
TEST_F(MainFrameTest, StubDataOperationsAnswerFalseWithOneLine)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        auto* qaReport = pageOf<DataAnalysisView>(window, "QAReportView");
        auto* dataCompare = pageOf<DataAnalysisView>(window, "DataCompareView");
        auto* dataSetA = pageOf<DataSetView>(window, "DataSetViewA");
        auto* dataSetB = pageOf<DataSetView>(window, "DataSetViewB");
        auto* source = pageOf<SelectProfilesView>(window, "SourceProfilesView");
        auto* destination = pageOf<SelectProfilesView>(window, "DestinationProfilesView");
        auto* settings = pageOf<LinkProfileSettingsView>(window, "LinkProfileSettingsView");
        auto* link = pageOf<LinkProfileView>(window, "LinkProfileView");
        auto* scanner = pageOf<ScannerIccProfileView>(window, "ScannerIccProfileView");
        ASSERT_TRUE(
            qaReport && dataCompare && dataSetA && dataSetB && source && destination && settings && link && scanner);
        const auto step = [](int s) { return eWorkflowStep(s); };

        // Operations are kept as functions and run later, each under a log watch of its own, so
        // that errors are counted for each row. The text is compared only where lines is not 0,
        // which is the scanner build; an unlisted profile, a missing selection and page A called
        // with step 37 give false in silence.
        const struct {
            const char* what;
            std::function<bool()> operation;
            int lines;
            const char* text;
        } cases[] = {
            // Not listed: no folder, and no fault either.
            { "profile lookup",
                [&] { return !window.assetsModel()->getProfileFolder(QStringLiteral("a.icc")).isEmpty(); }, 0, "" },
            // No saved workflow selected: nothing to open, and no fault.
            { "saved workflow", [&] { return window.ui._savedWorkflowView->workflowTree()->onLoadWorkflow(); }, 0, "" },
            { "data set A on B's step", [&] { return dataSetA->onImportButtonPressed(step(37)); }, 0, "" },
            // The page's own model belongs to no scanner workflow: nothing to build from.
            { "scanner build", [&] { return scanner->localModel()->startProfileCreation(); }, 1,
                "No scanner profile can be built without its scanner workflow." },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            LogFileWatch log;
            EXPECT_FALSE(c.operation());
            const QStringList errors = log.errors();
            // Asserted, because a row that expects a line goes on to read first(), which needs a
            // list that is not empty.
            ASSERT_EQ(errors.size(), c.lines) << errors.join(QLatin1Char('\n')).toStdString();
            if (c.lines) {
                EXPECT_TRUE(errors.first().contains(QLatin1String(c.text)))
                    << errors.first().toStdString();
            }
        }
        {
            // The data-set pages ask for their file; a cancelled choice hands nothing on, quietly.
            struct Cancelled : FileChoiceService {
                // Takes the place of the file dialog: counts the question and returns no name, as
                // a cancelled dialog does.
                QString openFileName(QWidget*, const QString&, const QString&, const QString&) override
                {
                    ++asked;
                    return QString();
                }
                int asked = 0;
            } files;
            // The installed object is local to this block, so it has to be taken out again before
            // the block ends, or a later file choice would reach a destroyed object.
            FileChoiceService::setInstance(&files);
            LogFileWatch log;
            // Each page gets its own step here, unlike page A in the table above, so it goes as
            // far as asking for a file.
            EXPECT_FALSE(dataSetA->onImportButtonPressed(step(36)));
            EXPECT_FALSE(dataSetB->onImportButtonPressed(step(37)));
            FileChoiceService::setInstance(nullptr);
            // Separates a cancelled choice from a refused step: both give false, but only the
            // first asks. Two questions mean that each page got that far.
            EXPECT_EQ(files.asked, 2);
            EXPECT_TRUE(log.errors().isEmpty());
        }
        {
            // The patch viewer shows a patch for real: no line, and nothing measured is offered.
            LogFileWatch log;
            window.patchViewerWidget()->setPatch(ZVCT::Patch());
            EXPECT_TRUE(log.errors().isEmpty()) << log.errors().join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(window.patchViewerWidget()->shownConditions().isEmpty());
        }
    }
    delete factory.getMeasurementModel();
}
