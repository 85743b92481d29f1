// The printer, printer QA and chart pages of the main window: built under their step keys,
// published to the workflows, prepared at each type change, and clear about what they cannot do.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QMetaObject>
#include <QScrollArea>
#include <QSignalSpy>

#include <functional>

#include "DefinePatchChartView.h"
#include "EasyModePrinterSelectView.h"
#include "FileChoiceService.h"
#include "HoleyCheckerModel.h"
#include "HoleyCheckerView.h"
#include "LightingParametersModel.h"
#include "LightingParametersView.h"
#include "LinearizationView.h"
#include "LogFileWatch.h"
#include "MeasurementModel.h"
#include "MeasurementWidgetForm.h"
#include "OBCParametersModel.h"
#include "OBCParametersView.h"
#include "PatchSetEditorView.h"
#include "PatchSetModel.h"
#include "PatchSetView.h"
#include "PatchWedgeView.h"
#include "PrinterIccProfileModel.h"
#include "PrinterIccProfileView.h"
#include "PrinterProfileSettingsModel.h"
#include "PrinterProfileSettingsView.h"
#include "ProfileSettingsInfo.h"
#include "PromptService.h"
#include "ReferenceQASettingsModel.h"
#include "ReferenceQASettingsView.h"
#include "ScriptedDialogs.h"
#include "TestChartModel.h"
#include "TestChartView.h"
#include "WorkFlow.h"

#include "MainFrameFixture.h"
#include "iPhotoButton.h"
#include <QScreen>
#include "TestDisplayModels.h"

namespace {

// The printer area's step pages, each under the key of its step and of its own class.
const char* const kPrinterPages[] = { "TestChartView", "ControlWedgeView", "MeasurementWidgetForm", "LinearizationView",
    "LightingParametersView", "PrinterProfileSettingsView", "OBCParametersView", "PrinterIccProfileView",
    "PatchWedgeView", "ReferenceQASettingsView", "HoleyCheckerView", "PatchSetEditorView", "DefinePatchChartView",
    "PatchSetView", "EasyModePrinterSelectView" };

// Looks a step page up by its key and casts it to the class the caller names. qobject_cast gives
// null when the page has another class, or when stepPage gives null, so a wrong pair of key and
// type shows up as a null pointer rather than as a page of the wrong type.
template <typename Page> Page* page(MainFrame& window, const char* key)
{
    return qobject_cast<Page*>(window.stepPage(QLatin1String(key)));
}

// Every file choice cancelled, counted.
class CancelledFiles : public FileChoiceService {
public:
    // The object puts itself in place as the process-wide file chooser for as long as it lives.
    // The destructor sets the instance to null, not back to what was there before, so two such
    // objects must not overlap: the inner one's end would also unhook the outer one. The tests
    // below give each its own block.
    CancelledFiles() { FileChoiceService::setInstance(this); }
    ~CancelledFiles() override { FileChoiceService::setInstance(nullptr); }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override
    {
        // The null string stands for a cancelled dialog, as with Qt's own file dialogs. Counting
        // before returning lets a test tell a page that asked and got nothing from a page that did
        // not ask.
        ++asked;
        return QString();
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override
    {
        ++asked;
        return QString();
    }
    // Open and save questions share this one count, so an expected value below is the sum over
    // both buttons.
    int asked = 0;
};

// Writes the setting as the text "true" through the settings singleton, so it stays set after the
// call returns. The tests that need it call it before the first onWorkFlowTypeChanged.
void ignoreDisplayCheck()
{
    WorkflowSettings::instance()->setStringValue(QStringLiteral("IgnoreDisplayCheck"), QStringLiteral("true"));
}

} // namespace

TEST_F(MainFrameTest, PrinterPagesAreBuiltUnderTheirKeysAndPublished)
{
    // The factory and the display models stand outside the inner block, so the window is destroyed
    // first and they outlive it. That also gives the test a point after the window's end where the
    // registry can be looked at.
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        for (const char* key : kPrinterPages) {
            SCOPED_TRACE(key);
            QWidget* built = window.stepPage(QLatin1String(key));
            ASSERT_NE(built, nullptr);
            // The class name comes from the page's meta-object, so the key must equal the name of
            // the most derived class that has Q_OBJECT. EXPECT_STREQ compares the characters;
            // comparing the two const char pointers would compare addresses.
            EXPECT_STREQ(built->metaObject()->className(), key);
            // QScrollArea::setWidget gives a page a parent. A null parent here means that building
            // the pages has not put one of them in the centre yet.
            EXPECT_EQ(built->parent(), nullptr);
        }

        // Every page works on the models the workflows reach through the registry.
        WorkflowPages& pages = WorkflowPages::instance();
        // These are assertions and not expectations because the models are dereferenced further
        // down. Ruling out null also gives the pointer comparisons their worth, since two null
        // pointers would compare equal.
        ASSERT_NE(pages.patchSetModel, nullptr);
        ASSERT_NE(pages.testChartModel, nullptr);
        ASSERT_NE(pages.referenceQASettingsModel, nullptr);
        ASSERT_NE(pages.lightingParametersModel, nullptr);
        ASSERT_NE(pages.printerIccProfileModel, nullptr);
        EXPECT_EQ(page<PatchSetView>(window, "PatchSetView")->model(), pages.patchSetModel);
        EXPECT_TRUE(bool(window.pageHooks().patchSetProfileDropped)) << "the optimisation's profile reaches the page";
        // The proof started from the printer profile page takes that page's profile.
        ASSERT_TRUE(bool(window.pageHooks().setMosaixActiveProfile));
        // The expected path is brought to the form the page keeps: canonical, with links and dot
        // segments resolved, and with the platform's separators. The define may spell the same
        // file in another way, so the raw string is not compared.
        const QString srgb = QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc");
        window.pageHooks().setMosaixActiveProfile(srgb);
        EXPECT_EQ(page<HoleyCheckerView>(window, "HoleyCheckerView")->model()->profilePath(),
            QDir::toNativeSeparators(QFileInfo(srgb).canonicalFilePath()));
        // Both models must work on the very chart object the factory hands out. The next test
        // relies on this when it changes the chart through the factory and then looks at what a
        // type change made of it.
        EXPECT_EQ(pages.testChartModel->testChartInfo(), factory.testChartInfo());
        EXPECT_EQ(pages.patchSetModel->testChartInfo(), factory.testChartInfo());
        auto* easy = page<EasyModePrinterSelectView>(window, "EasyModePrinterSelectView");
        EXPECT_EQ(easy->workflowModel(), window.workflowModel());
        EXPECT_EQ(easy->patchSetModel(), pages.patchSetModel);
        EXPECT_EQ(easy->testChartModel(), pages.testChartModel);
        // The patch-set model hears a workflow file loading and the chart updates of the other pages.
        emit window.workflowModel()->sgInitializePatches(false);
        // The signal is sent with false and then with true, so the flag is seen to follow it both
        // ways and cannot pass by its starting value alone. It is read with no event loop in
        // between, so the connection has to deliver directly.
        EXPECT_FALSE(pages.patchSetModel->initializePatches());
        emit window.workflowModel()->sgInitializePatches(true);
        EXPECT_TRUE(pages.patchSetModel->initializePatches());
        // The spy is set up after the signals above, so it counts just the view updates caused by
        // the two chart updates that follow.
        QSignalSpy chartViews(pages.patchSetModel, &PatchSetModel::sgUpdateView);
        emit pages.testChartModel->sgTestChartInfoUpdated();
        ASSERT_NE(pages.measurementModel, nullptr);
        // The measurement model's update reaches the patch-set model directly and again through the
        // test-chart model, which passes it on.
        emit pages.measurementModel->sgTestChartInfoUpdated();
        // One update comes from the test-chart model's own signal and two from the measurement
        // model's, one by each of its roads: 1 + 2 = 3. Dropping either connection gives 2, and
        // connecting one twice gives more than 3.
        EXPECT_EQ(chartViews.count(), 3);
        EXPECT_EQ(
            page<LightingParametersView>(window, "LightingParametersView")->model(), pages.lightingParametersModel);
        EXPECT_EQ(page<LightingParametersView>(window, "LightingParametersView")->kind(), 2);
        EXPECT_EQ(page<OBCParametersView>(window, "OBCParametersView")->model(), factory.getOBCParametersModel());
        EXPECT_EQ(
            page<LinearizationView>(window, "LinearizationView")->measurementModel(), factory.getMeasurementModel());
        auto* profilePage = page<PrinterIccProfileView>(window, "PrinterIccProfileView");
        EXPECT_EQ(profilePage->printerModel(), pages.printerIccProfileModel);
        // The registry entry is not the page widget but the object its leaveQuestionPage()
        // returns. With no measurements loaded and no profile built, that object must answer no to
        // both questions below.
        EXPECT_EQ(pages.printerProfilePage, profilePage->leaveQuestionPage());
        EXPECT_FALSE(pages.printerProfilePage->isDataComplete());
        EXPECT_FALSE(pages.printerProfilePage->isProfileCreated());
        // The registry holds the measuring page as a WorkflowMeasurementPage. The pointer is
        // converted to that type before it is compared, because the address of a base part can
        // differ from the address of the whole object.
        EXPECT_EQ(pages.printerMeasurementPage,
            static_cast<WorkflowMeasurementPage*>(page<MeasurementWidgetForm>(window, "MeasurementWidgetForm")));
        // The asset browser's model is the window's one.
        auto* wedges = page<PatchWedgeView>(window, "PatchWedgeView");
        EXPECT_EQ(wedges->referenceModel(), pages.referenceQASettingsModel);
        EXPECT_EQ(wedges->measurementModel(), factory.getMeasurementModel());
        // Null is ruled out first; otherwise the comparison on the next line would also hold if
        // neither the window nor the page had an assets model.
        ASSERT_NE(window.assetsModel(), nullptr);
        EXPECT_EQ(wedges->assetsModel(), window.assetsModel());

        // Printer QA shows its control-wedge page at step 6, printer profiling the patch-set page.
        ignoreDisplayCheck();
        // Both types open at step 6 but on different pages, so the page has to be chosen by type
        // and step together. Running 13 before 6 in one window also shows that the second change
        // replaces the page the first one put in the centre.
        for (int type : { 13, 6 }) {
            SCOPED_TRACE(type);
            // The workflow instance is made before the window is told of the type. The tests in
            // this file keep that order at each type change.
            WorkFlow::createInstance(eWorkflowType(type));
            window.onWorkFlowTypeChanged(eWorkflowType(type), TestChartColorSpace(1));
            EXPECT_EQ(window.currentStep(), 6);
            EXPECT_EQ(window.ui._scrollArea->widget(),
                window.stepPage(type == 13 ? QStringLiteral("PatchWedgeView") : QStringLiteral("PatchSetView")));
        }

        // A replaced page leaves the registry rather than pointing at a deleted object.
        giveEveryStepPage(window);
        // These two entries are cleared while the window is still alive, because their pages have
        // been replaced. The model entries are checked further down, once the window itself is
        // gone.
        EXPECT_EQ(pages.printerProfilePage, nullptr);
        EXPECT_EQ(pages.printerMeasurementPage, nullptr);
    }
    // WorkflowPages is a singleton and outlives the window, so the window has to take its entries
    // out when it is destroyed. An entry left behind would point at a deleted model and be picked
    // up by whatever asks the registry next.
    const WorkflowPages& pages = WorkflowPages::instance();
    EXPECT_EQ(pages.patchSetModel, nullptr);
    EXPECT_EQ(pages.testChartModel, nullptr);
    EXPECT_EQ(pages.referenceQASettingsModel, nullptr);
    EXPECT_EQ(pages.lightingParametersModel, nullptr);
    EXPECT_EQ(pages.printerIccProfileModel, nullptr);
    EXPECT_EQ(pages.obcParametersModel, nullptr);
    // The test deletes the measurement model itself, and does so after the block: pages of the
    // window point at this object, so it has to stay alive until they are gone.
    delete factory.getMeasurementModel();
}

// Walks one window through a row of type changes. Before each change the models are set to marker
// values, and afterwards each value shows whether the change reached that model: a marker still in
// place means no call came, a default or the row's type means one did.
TEST_F(MainFrameTest, TypeChangesPrepareThePrinterModelsByType)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        ignoreDisplayCheck();
        WorkflowPages& pages = WorkflowPages::instance();
        PatchSetModel* patchSets = pages.patchSetModel;
        MeasurementModel* measurement = factory.getMeasurementModel();
        OBCParametersModel* obc = factory.getOBCParametersModel();
        // The settings model is reached through its page, while the patch-set and profile models
        // come from the registry and the measurement and OBC models from the factory.
        PrinterProfileSettingsModel* settings
            = page<PrinterProfileSettingsView>(window, "PrinterProfileSettingsView")->model();
        // A static_cast is not checked at run time, so the assertion below rules out null but says
        // nothing about the object's real class.
        auto* profile = static_cast<PrinterIccProfileModel*>(pages.printerIccProfileModel);
        ASSERT_NE(settings, nullptr);
        ASSERT_NE(profile, nullptr);

        // None means the call is not expected to come. Keep and Fresh both mean that it comes, and
        // differ in what it does: Keep goes with false, Fresh with true.
        enum Reset { None = -1, Keep = 0, Fresh = 1 };
        struct Case {
            int type;
            // Stands for a workflow file whose own patches have just been loaded. The request is
            // good for one type change, so it is made again in each row that needs it.
            bool keepLoadedPatches; // onInitializePatches(false) just before the change
            Reset patchSet; // whether PatchSetModel::updateColorSpace resets the patch set, if called
            Reset measurements; // what MeasurementModel::setInitializeMeasurements is told, if called
            bool profileTyped; // both profile models take the type and colour space
            bool obcCleared;
            bool settingsDefaults;
        };
        // The order of the rows is part of the test, since they share one window and its state.
        // Type 6 keeps the loaded patches and type 7 right after it must start fresh, which shows
        // that the request was used up. Type 13 sets it and starts fresh all the same, and the
        // type 5 row after it is fresh too, so the request does not linger there either.
        const Case cases[] = {
            { 6, true, Keep, Keep, true, true, false }, // the loaded patches survive one change
            { 7, false, Fresh, Fresh, true, true, false }, // and only one
            { 9, false, Fresh, Fresh, true, true, false },
            { 13, true, Fresh, Keep, false, false, false }, // printer QA always starts afresh
            { 5, false, Fresh, None, true, false, true }, // easy printer profiling
            { 5, true, Keep, None, true, false, true }, // a Basic workflow loaded keeps its chart
            { 20, false, None, None, true, false, false },
            { 14, false, None, None, false, false, false }, // the proof prepares nothing
            { 11, false, None, None, false, false, false },
            { 1, false, None, None, false, false, false }, // nor do the display types
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.type);
            // Marks that show whether a call arrived.
            measurement->setInitializeMeasurements(c.measurements == Keep);
            // OBC starts from HasGrayChart, the opposite of what clearing leaves. A row that does
            // not clear must still show this value at the end.
            obc->setGrayChartState(OBCParametersModel::HasGrayChart);
            // 80 is chosen to differ from the default of 50 that is expected after a reset to
            // defaults. The check at the end of the loop tells the two apart.
            settings->profileSettingsInfo()->setSaturation(80);
            // No row uses type 0 or colour space -1, so either value still standing after the
            // change proves that the settings model was not given the type. The -1 values put into
            // the chart below work in the same way.
            settings->setWorkflowType(eWorkflowType(0), TestChartColorSpace(-1));
            factory.testChartInfo()->setColorSpace(-1);
            factory.testChartInfo()->setTestChartType(-1);
            // What an earlier workflow left in the shared chart: its linearization and the single
            // scan its measuring page was in.
            factory.testChartInfo()->setLinearMeasurements(QStringLiteral("Earlier linearization"));
            // Mode 1 differs from the 2 that a new printer workflow sets, so the check below can
            // see whether the change touched it.
            factory.testChartInfo()->setMeasurementMode(1);
            // The spies are made anew for each row and after the markers are set. They start at
            // zero and count what the request and the type change send, not the preparation.
            QSignalSpy patchResets(patchSets, &PatchSetModel::sgWorkFlowTypeChanged);
            QSignalSpy profileResets(profile, &IccProfileModel::sgWorkFlowTypeChanged);

            // The request has to come before the type change, because the change is what reads it
            // and uses it up.
            if (c.keepLoadedPatches)
                window.onInitializePatches(false);
            WorkFlow::createInstance(eWorkflowType(c.type));
            window.onWorkFlowTypeChanged(eWorkflowType(c.type), TestChartColorSpace(1));

            // The patch-set model sends this signal for a kept patch set as well as for a fresh
            // one. The count therefore tells whether it was called, and the chart type checked
            // below tells which of the two happened.
            EXPECT_EQ(patchResets.count(), c.patchSet == None ? 0 : 1);
            if (c.patchSet != None) {
                // A reset takes the colour space's default chart type; a kept patch set leaves it.
                EXPECT_EQ(factory.testChartInfo()->testChartType() != -1, c.patchSet == Fresh);
                // The chart follows the workflow's colour space.
                EXPECT_EQ(factory.testChartInfo()->colorSpace(), 1);
            }
            // Before the change the flag was set to the opposite of what is expected. A Keep row
            // starts at true and must end at false, a Fresh row starts at false and must end at
            // true, so a call that does not come fails either way. Rows with None are left out.
            if (c.measurements != None) {
                EXPECT_EQ(measurement->initializeMeasurements(), c.measurements == Fresh);
            }
            // A fresh patch set is made without it; a new printer workflow measures in the chart's
            // own mode, a loaded one in the file's.
            EXPECT_EQ(factory.testChartInfo()->linearMeasurements().isEmpty(), c.patchSet == Fresh);
            // A fresh patch set is not the same as a new workflow. Type 7 without loaded patches
            // gives true, so the mode goes from 1 to 2. Type 13 with loaded patches resets the
            // patch set too, yet counts as loaded, so the mode stays at 1. Type 20 does not touch
            // the patch set and stays at 1 as well.
            const bool newPrinterWorkflow = c.patchSet != None && !c.keepLoadedPatches;
            EXPECT_EQ(factory.testChartInfo()->measurementMode(), newPrinterWorkflow ? 2 : 1);
            EXPECT_EQ(settings->workflowType(), c.profileTyped ? c.type : 0);
            EXPECT_EQ(settings->colorSpace(), c.profileTyped ? 1 : -1);
            // The profile model gets no marker before the change, so in an untyped row it still
            // holds the type of an earlier row, for instance 9 when type 13 comes. There is no
            // fixed value to expect then; in those rows it is the signal count below that must be
            // 0.
            EXPECT_EQ(profile->workflowType(), c.profileTyped ? c.type : profile->workflowType());
            EXPECT_EQ(profileResets.count(), c.profileTyped ? 1 : 0);
            EXPECT_EQ(obc->grayChartState(),
                c.obcCleared ? int(OBCParametersModel::NoGrayChart) : int(OBCParametersModel::HasGrayChart));
            // Just the two rows of type 5 expect the default of 50. In the others the 80 set
            // before the change must come through untouched.
            EXPECT_EQ(settings->profileSettingsInfo()->saturation(), c.settingsDefaults ? 50.0 : 80.0);
        }
    }
    delete factory.getMeasurementModel();
}

TEST_F(MainFrameTest, PrinterPagesRefuseWhatTheyCannotDoWithOneLine)
{
    // The boxes the pages show on refusing (the settings page's white-point question among them)
    // are answered.
    struct AnsweredPrompts : PromptService {
        // This registers for the whole test, and it is declared ahead of the window, so it is
        // destroyed after it and also answers a prompt that comes up while the window closes.
        AnsweredPrompts() { PromptService::setInstance(this); }
        ~AnsweredPrompts() override { PromptService::setInstance(nullptr); }
        QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString&, const QString&,
            QMessageBox::StandardButtons, QMessageBox::StandardButton) override
        {
            // Each prompt gets Ok, whichever buttons it offers. Nothing is shown, so the test
            // cannot hang waiting for a user.
            return QMessageBox::Ok;
        }
    } answered;
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        WorkflowPages& pages = WorkflowPages::instance();
        // The path must not exist on the machine that runs the test, because the checks below rest
        // on reading it failing. The space in the name takes such a path through each loader as
        // well.
        const QString file = QStringLiteral("/tmp/some file.txt");
        auto* patchSetPage = page<PatchSetView>(window, "PatchSetView");
        auto* editor = page<PatchSetEditorView>(window, "PatchSetEditorView");
        auto* measuring = page<MeasurementWidgetForm>(window, "MeasurementWidgetForm");
        auto* settingsPage = page<PrinterProfileSettingsView>(window, "PrinterProfileSettingsView");
        auto* profilePage = page<PrinterIccProfileView>(window, "PrinterIccProfileView");
        auto* obcPage = page<OBCParametersView>(window, "OBCParametersView");
        auto* lightingPage = page<LightingParametersView>(window, "LightingParametersView");
        auto* linearization = page<LinearizationView>(window, "LinearizationView");
        auto* reference = page<ReferenceQASettingsView>(window, "ReferenceQASettingsView");

        // The QA reference, OBC, lighting and linearization pages are built: a missing file is
        // refused as such.
        const std::pair<const char*, std::function<bool()>> built[] = {
            { "QA reference", [&] { return reference->onMeasurementDropped(file); } },
            { "QA reference by name", [&] { return reference->loadReferenceByName(QStringLiteral("ref.txt")); } },
            { "OBC measurement", [&] { return obcPage->onMeasurementDropped(file); } },
            { "OBC from profile", [&] { return obcPage->model()->loadFromProfile(file); } },
            { "lighting from profile", [&] { return lightingPage->model()->loadFromProfile(file); } },
            { "lighting drop", [&] { return lightingPage->onLightingParametersDropped(file); } },
            { "lighting asset", [&] { return lightingPage->onLoadInLightingParametersPage(file); } },
            { "linearization", [&] { return linearization->onLinearizationMeasurementDropped(file); } },
        };
        // Each request gets its own watch, so a line logged by one is not held against the next.
        // The return value alone would not do: a page that had no loader could also say false, so
        // the log is checked for the words such a refusal would carry.
        for (const auto& [name, op] : built) {
            SCOPED_TRACE(name);
            LogFileWatch log;
            EXPECT_FALSE(op());
            EXPECT_FALSE(log.added().contains(QLatin1String("not part of this build")));
        }

        // The settings page reads its files through the model: a missing one says so once, a file
        // that is neither settings nor a profile is not the page's.
        {
            LogFileWatch log;
            EXPECT_FALSE(settingsPage->onProfileSettingsDropped(file));
            EXPECT_TRUE(log.contains(QStringLiteral("Profile Configuration file not found - %1").arg(file)));
            // The second watch is started after the drop has logged its error. The first one
            // already holds that line, so asking it for an empty error list would fail even though
            // the second call is quiet.
            const LogFileWatch quiet;
            EXPECT_FALSE(settingsPage->onLoadInProfileSettingsPage(file));
            EXPECT_TRUE(quiet.errors().isEmpty());
        }

        // The profile page builds for real: without measurements it offers no build and logs nothing.
        {
            LogFileWatch log;
            EXPECT_FALSE(profilePage->onCreateAndSaveProfile());
            EXPECT_FALSE(pages.printerIccProfileModel->isDataComplete());
            // The same request now goes by the road the rest of the program uses, through the
            // registry's page object instead of the view. It must also leave no profile behind and
            // log no error.
            pages.printerProfilePage->onCreateAndSaveProfile();
            EXPECT_FALSE(pages.printerProfilePage->isProfileCreated());
            EXPECT_TRUE(log.errors().isEmpty()) << log.added().toStdString();
        }

        // The measurement host hands what is dropped to the instrument page it hosts, which reports
        // a file it cannot read itself: the host's own refusal line does not come.
        {
            // Four ways in which files reach the measuring page. They are kept as functions so
            // that each runs inside the loop with its own log watch, after the scripted dialogs
            // are in place.
            const std::function<bool()> requests[] = {
                [&] { return measuring->onMeasurementDropped(file); },
                [&] {
                    return measuring->onMeasurementsDropped({ file, file });
                },
                [&] { return measuring->onProfileDropped(file); },
                [&] { return measuring->onLoadInMeasurementPage(file); },
            };
            // The page's own boxes are answered at once.
            ScriptedDialogs boxes([](QDialog&) { return int(QMessageBox::Ok); });
            for (const auto& request : requests) {
                LogFileWatch log;
                // True means that the host passed the request on, not that the file could be read.
                // Errors from the hosted page are therefore allowed, and the loop below looks just
                // for the line the host writes when it has no page to pass to.
                EXPECT_TRUE(request());
                for (const QString& error : log.errors())
                    EXPECT_FALSE(error.startsWith(QLatin1String("No measurement page is hosted")))
                        << error.toStdString();
            }
        }

        // The patch-set editor is built: outside its own workflow it leaves dropped patch sets alone.
        {
            LogFileWatch log;
            EXPECT_FALSE(editor->onPatchSetDropped(file));
            EXPECT_FALSE(editor->onLoadInPatchSetEditorPage(file));
            EXPECT_TRUE(log.errors().isEmpty());
        }

        // The patch-set page loads for real: a file its model cannot read gets the page's warning.
        {
            // Collects the text of each message box and answers Ok. Other kinds of dialog are
            // answered too but leave no text. The count matches whole strings, so the two loads
            // must give this exact warning once each, while a box with another text does not
            // disturb the result.
            QStringList texts;
            ScriptedDialogs boxes([&](QDialog& dialog) {
                if (auto* box = qobject_cast<QMessageBox*>(&dialog))
                    texts << box->text();
                return int(QMessageBox::Ok);
            });
            patchSetPage->onPatchSetDropped(file);
            patchSetPage->onLoadInPatchSetPage(file);
            EXPECT_EQ(texts.count(QStringLiteral("Cannot load patch set file")), 2) << texts.join(',').toStdString();
        }

        // The patch-set page's Load and Save open their dialogs only in its own step.
        {
            struct Cancelled : FileChoiceService {
                QString openFileName(QWidget*, const QString&, const QString&, const QString&) override
                {
                    ++asked;
                    return QString();
                }
                QString saveFileNameWithFilter(
                    QWidget*, const QString&, const QString&, const QString&, QString*) override
                {
                    ++asked;
                    return QString();
                }
                int asked = 0;
            } files;
            FileChoiceService::setInstance(&files);
            for (int step : { 6, 2 }) {
                LogFileWatch log;
                patchSetPage->onImportButtonPressed(eWorkflowStep(step));
                patchSetPage->onSaveButtonPressed(eWorkflowStep(step));
                EXPECT_TRUE(log.errors().isEmpty());
            }
            // The service is unhooked before the object leaves its block; otherwise the global
            // pointer would go on pointing at a dead local. The count can still be read below
            // because the object itself is alive until the closing brace.
            FileChoiceService::setInstance(nullptr);
            // Step 6 is the page's own step and asks twice, once for Load and once for Save. Step
            // 2 adds nothing, so the total is 2.
            EXPECT_EQ(files.asked, 2);
        }

        // No request, no line: an empty reference name and the selector's placeholder.
        for (const QString& name : { QString(), ReferenceQASettingsView::tr("Select...") }) {
            LogFileWatch log;
            // The result is false here just as for the missing ref.txt above. What sets these two
            // names apart is that they must not log an error. The placeholder is taken through the
            // view's own tr, so it matches the text in whatever language is active.
            EXPECT_FALSE(reference->loadReferenceByName(name));
            EXPECT_TRUE(log.errors().isEmpty());
        }

        // Pairs a page with the step in which its file buttons are live. The slots are called by
        // name, so a plain QWidget pointer is enough to handle pages of different classes in one
        // loop.
        struct Button {
            QWidget* page;
            int ownStep;
            bool save;
        };
        // The QA reference page is built: a cancelled choice in its own step does nothing, another
        // step asks nothing.
        {
            CancelledFiles cancelled;
            for (int step : { 9, 2 }) {
                LogFileWatch log;
                // Calls the slot by name through the meta-object. This works only if the slot's
                // parameter type is spelled as in Q_ARG, and invokeMethod returns false if no such
                // slot is found. The direct connection runs the slot inside the call, so the log
                // and the count can be read right after it.
                ASSERT_TRUE(QMetaObject::invokeMethod(reference, "onImportButtonPressed", Qt::DirectConnection,
                    Q_ARG(eWorkflowStep, eWorkflowStep(step))));
                EXPECT_TRUE(log.errors().isEmpty()) << step;
            }
            // Of the two steps tried, 9 is the page's own and asks once, while 2 asks nothing.
            EXPECT_EQ(cancelled.asked, 1);
        }
        // The OBC, lighting and linearization pages are built: a cancelled choice in their own step
        // does nothing, another step asks nothing.
        {
            CancelledFiles cancelled;
            for (const Button& b :
                { Button { linearization, 10, true }, Button { obcPage, 11, true }, Button { lightingPage, 12, true } })
                for (const char* slot : { "onImportButtonPressed", "onSaveButtonPressed" })
                    for (int step : { b.ownStep, 2 }) {
                        LogFileWatch log;
                        ASSERT_TRUE(QMetaObject::invokeMethod(
                            b.page, slot, Qt::DirectConnection, Q_ARG(eWorkflowStep, eWorkflowStep(step))));
                        EXPECT_TRUE(log.errors().isEmpty()) << slot << " " << step;
                    }
            // Three pages with two slots each make six questions, asked in steps 10, 11 and 12.
            // The other six calls, made with step 2, must add nothing to the count.
            EXPECT_EQ(cancelled.asked, 6);
        }
        // The measurement step's hosted page asks for its file in its own step only; a cancelled
        // choice does nothing.
        {
            CancelledFiles cancelled;
            // Answers with Ok any dialog the hosted instrument page might open, so that a modal
            // box cannot stop the test.
            ScriptedDialogs boxes([](QDialog&) { return int(QMessageBox::Ok); });
            for (int step : { 8, 2 }) {
                LogFileWatch log;
                ASSERT_TRUE(QMetaObject::invokeMethod(measuring, "onImportButtonPressed", Qt::DirectConnection,
                    Q_ARG(eWorkflowStep, eWorkflowStep(step))));
                EXPECT_TRUE(log.errors().isEmpty()) << step;
            }
            EXPECT_EQ(cancelled.asked, 1);
        }
        // The settings page asks for its file; a cancelled choice does nothing.
        {
            CancelledFiles cancelled;
            for (const char* slot : { "onImportButtonPressed", "onSaveButtonPressed" }) {
                for (int step : { 13, 2 }) {
                    LogFileWatch log;
                    ASSERT_TRUE(QMetaObject::invokeMethod(
                        settingsPage, slot, Qt::DirectConnection, Q_ARG(eWorkflowStep, eWorkflowStep(step))));
                    EXPECT_TRUE(log.errors().isEmpty()) << slot << " " << step;
                }
            }
            // Load and Save ask once each in step 13, and step 2 adds nothing.
            EXPECT_EQ(cancelled.asked, 2);
        }
    }
    delete factory.getMeasurementModel();
}

// The easy printer page holds Next while it cannot go on; the hold ends with the page's own word and
// never reaches another step's page.
TEST_F(MainFrameTest, TheEasyPrinterPageHoldsNextOnlyWhileItIsShown)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        ignoreDisplayCheck();
        WorkFlow::createInstance(eWorkflowType(5));
        window.onWorkFlowTypeChanged(eWorkflowType(5), TestChartColorSpace(1));
        auto* easy = page<EasyModePrinterSelectView>(window, "EasyModePrinterSelectView");
        // The button belongs to the bottom bar and serves each step in turn. That is why a hold
        // asked for by one page has to be lifted when another page is shown.
        QPushButton* next = window.ui._nextButton;
        window.onWorkflowButtonPressed(eWorkflowStep(5));
        ASSERT_EQ(window.ui._scrollArea->widget(), easy);

        // The page's signal is sent from outside, which stands in for the page finding itself
        // unable to go on. The steps below pair a hold and a release with the page being shown or
        // not, and read the button after each.
        emit easy->sgEnableGoNextButton(false);
        EXPECT_FALSE(next->isEnabled()) << "no instrument yet";
        window.onWorkflowButtonPressed(eWorkflowStep(6));
        EXPECT_TRUE(next->isEnabled()) << "the patch-set page is not held";
        // The release comes while step 6 is shown. It must be remembered and not lost, or the
        // button would be found disabled on the way back to step 5.
        emit easy->sgEnableGoNextButton(true);
        window.onWorkflowButtonPressed(eWorkflowStep(5));
        EXPECT_TRUE(next->isEnabled()) << "released while another page was shown";
        // Now the hold is given on the page itself and the page is left and shown again. Setting
        // the button once would not pass here: the window has to keep the hold and apply it again
        // whenever step 5 comes back.
        emit easy->sgEnableGoNextButton(false);
        window.onWorkflowButtonPressed(eWorkflowStep(6));
        window.onWorkflowButtonPressed(eWorkflowStep(5));
        EXPECT_FALSE(next->isEnabled()) << "the hold comes back with its page";
        emit easy->sgEnableGoNextButton(true);
        EXPECT_TRUE(next->isEnabled());
    }
    delete factory.getMeasurementModel();
}

// Later issues connect these by signature, as the routing table spells them.
TEST_F(MainFrameTest, PrinterPagesCarryTheRoutingSignatures)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        WorkflowPages& pages = WorkflowPages::instance();
        // Turns the owner name of a row into the living object: a model from the registry, the
        // factory or a page, and otherwise the step page with that key. The return type is written
        // out because the branches return different classes. The name is wrapped in a QByteArray
        // so that == compares text and not pointers.
        auto object = [&](const char* key) -> QObject* {
            const QByteArray name(key);
            if (name == "PatchSetModel")
                return pages.patchSetModel;
            if (name == "TestChartModel")
                return pages.testChartModel;
            if (name == "ReferenceQASettingsModel")
                return pages.referenceQASettingsModel;
            if (name == "PrinterIccProfileModel")
                return pages.printerIccProfileModel;
            if (name == "MeasurementModel")
                return factory.getMeasurementModel();
            if (name == "OBCParametersModel")
                return factory.getOBCParametersModel();
            if (name == "PrinterProfileSettingsModel")
                return page<PrinterProfileSettingsView>(window, "PrinterProfileSettingsView")->model();
            if (name == "LightingParametersModel")
                return pages.lightingParametersModel;
            return window.stepPage(QLatin1String(key));
        };
        // Both lists are signatures parted by one space, and a signature itself must hold no space
        // because the list is split there. Where a list runs over several literals, each but the
        // last ends in a space; without it two signatures would run together into one that is not
        // found.
        struct Row {
            const char* owner;
            const char* signalNames;
            const char* slotNames;
        };
        // The names are plain text, so the compiler does not notice when a signal or slot is
        // renamed or gets another parameter. A string-based connection to it would then fail at
        // run time, and this table makes that a test failure instead.
        const Row rows[] = {
            { "PatchSetModel",
                "sgUpdateWriteProtection(bool,bool) sgGenerateTestChartPixmap() sgAnimateUpdate(eWorkflowStep)",
                "onInitializePatches(bool) onWorkflowLoaded() onTestChartInfoUpdated()" },
            { "TestChartModel",
                "sgControlWedgeLayoutDropped(ControlWedgeType,PatchList_t&) sgTestChartInfoUpdated() "
                "sgUpdateMetaInfo(QString) sgUpdateColorGroupsView(bool,bool) sgAnimateUpdate(eWorkflowStep)",
                "onCheckForSaved() onTestChartInfoUpdated() onUpdateViewAndControls()" },
            { "MeasurementModel",
                "sgControlWedgeMeasurementDropped(ControlWedgeType,PatchList_t&) sgInitializePatches(bool) "
                "sgMeasurementFileLoaded() sgSetMeasurementCalibration(eDeviceCalibrationStandard) "
                "sgTestChartInfoUpdated() sgWorkflowLoaded() sgUpdateColorGroupsView(bool,bool) "
                "sgWorkflowStepSetGreen(eWorkflowStep,bool) sgAnimateUpdate(eWorkflowStep)",
                "onTestChartInfoUpdated() onUpdateViewAndControls()" },
            { "ReferenceQASettingsModel",
                "sgQAReferenceFileSelected(TestChartInfo) sgReferenceChartNameChanged(QString) sgResetReferenceChart() "
                "sgUpdateView() sgWorkflowStepSetGreen(eWorkflowStep,bool)",
                "onControlWedgeMeasurementDropped(ControlWedgeType,PatchList_t&) onPrinterQAInfoChanged()" },
            { "OBCParametersModel", "sgRunProgressTimer(bool) sgTestChartInfoUpdated() sgUpdateProgressValue(int)",
                "onTestChartInfoUpdated()" },
            { "PrinterProfileSettingsModel",
                "sgUpdateMetaInfo(QString) sgWorkflowButtonPressed(eWorkflowStep) "
                "sgWorkflowStepSetGreen(eWorkflowStep,bool) sgAnimateUpdate(eWorkflowStep)",
                "onTestChartInfoUpdated()" },
            { "PrinterIccProfileModel", "sgUpdateIndependentTitleString(QString) sgAnimateUpdate(eWorkflowStep)",
                "onInitializeData(bool) onTestChartInfoUpdated()" },
            { "LightingParametersModel", "sgAnimateUpdate(eWorkflowStep)", "" },
            { "PatchSetView",
                "sgEnableWorkflowButton(eWorkflowButton,bool) sgRebuildAssetView(eWorkflowType) "
                "sgUpdateMetaInfo(QString) sgUpdatePageNumInfo(QString) sgWorkflowStepSetGreen(eWorkflowStep,bool)",
                "onImportButtonPressed(eWorkflowStep) onSaveButtonPressed(eWorkflowStep) onLoadInPatchSetPage(QString) "
                "onPatchSetDropped(QString) onProfileDropped(QString) onUpdateView() onHelpButtonClicked() "
                "onUpdateColorGroupsView(bool,bool)" },
            { "PatchSetEditorView",
                "sgRebuildAssetView(eWorkflowType) sgUpdateMetaInfo(QString) sgEnableSaveButton(bool)",
                "onImportButtonPressed(eWorkflowStep) onSaveButtonPressed(eWorkflowStep) onPatchSetDropped(QString) "
                "onProfileDropped(QString) onLoadInPatchSetEditorPage(QString)" },
            { "HoleyCheckerView", "sgEnableWorkflowButton(eWorkflowButton,bool) sgRebuildAssetView(eWorkflowType)",
                "onIccProfileDropped(QString)" },
            { "TestChartView",
                "sgEnableWorkflowButton(eWorkflowButton,bool) sgUpdatePageNumInfo(QString) sgUpdatePatchWedgeView() "
                "sgRebuildAssetView(eWorkflowType) sgWorkflowStepSetGreen(eWorkflowStep,bool)",
                "onProfileDropped(QString) onTestChartDropped(QString) onUpdateView() onLoadInTestChartPage(QString) "
                "onImportButtonPressed(eWorkflowStep) onSaveButtonPressed(eWorkflowStep)" },
            { "ControlWedgeView",
                "sgUpdatePageNumInfo(QString) sgUpdatePatchWedgeView() sgRebuildAssetView(eWorkflowType) "
                "sgWorkflowStepSetGreen(eWorkflowStep,bool)",
                "" },
            { "DefinePatchChartView", "sgRebuildAssetView(eWorkflowType) sgWorkflowStepSetGreen(eWorkflowStep,bool)",
                "onDefineChartDropped(QString)" },
            { "EasyModePrinterSelectView", "sgEnableGoNextButton(bool) sgWorkflowStepSetGreen(eWorkflowStep,bool)",
                "" },
            { "MeasurementWidgetForm",
                "sgEnableWorkflowButton(eWorkflowButton,bool) sgMeasurementInProgress(bool) sgUpdatePatchWedgeView() "
                "sgRebuildAssetView(eWorkflowType) sgWorkflowStepSetGreen(eWorkflowStep,bool)",
                "onMeasurementDropped(QString) onMeasurementsDropped(QStringList) onProfileDropped(QString) "
                "onLoadInMeasurementPage(QString) onUpdateDeviceView() onImportButtonPressed(eWorkflowStep) "
                "onSaveButtonPressed(eWorkflowStep)" },
            { "PrinterProfileSettingsView", "sgRebuildAssetView(eWorkflowType)",
                "onIccProfileDropped(QString) onMeasurementFileLoaded() onProfileSettingsDropped(QString) "
                "onSetProfileSettingsTitleString(QString) onUpdateWhitePointValues() "
                "onLoadInProfileSettingsPage(QString) onImportButtonPressed(eWorkflowStep) "
                "onSaveButtonPressed(eWorkflowStep)" },
            { "PrinterIccProfileView",
                "sgEnableIterativeWorkflow(bool) sgRunProgressTimer(bool) "
                "sgStartIterativeProfileWithProfileName(QString,eWorkflowType) sgUpdateMetaInfo(QString) "
                "sgUpdateProgressValue(int) sgRebuildAssetView(eWorkflowType) "
                "sgWorkflowStepSetGreen(eWorkflowStep,bool)",
                "onHoleyCheckerClicked() onIterativeProfileClicked() "
                "onSetMeasurementCalibration(eDeviceCalibrationStandard)" },
            { "OBCParametersView", "sgRebuildAssetView(eWorkflowType) sgWorkflowStepSetGreen(eWorkflowStep,bool)",
                "onMeasurementDropped(QString) onProfileDropped(QString) onUpdateView() "
                "onImportButtonPressed(eWorkflowStep) onSaveButtonPressed(eWorkflowStep)" },
            { "LightingParametersView",
                "sgMeasurementInProgress(bool) sgUpdateWhitePointValues() sgRebuildAssetView(eWorkflowType)",
                "onIccProfileDropped(QString) onLoadInLightingParametersPage(QString) "
                "onSetLightingParametersTitleString(QString) onImportButtonPressed(eWorkflowStep) "
                "onSaveButtonPressed(eWorkflowStep)" },
            { "LinearizationView",
                "sgEnableIterativeWorkflow(bool) sgStartIterativeProfileWithProfileName(QString,eWorkflowType) "
                "sgRebuildAssetView(eWorkflowType) sgWorkflowStepSetGreen(eWorkflowStep,bool)",
                "onClearLinearizationMessage() onIterativeLinearizationClicked() "
                "onLinearizationMeasurementDropped(QString) onImportButtonPressed(eWorkflowStep) "
                "onSaveButtonPressed(eWorkflowStep)" },
            { "PatchWedgeView", "sgUpdateMetaInfo(QString) sgWorkflowStepSetGreen(eWorkflowStep,bool)",
                "onControlWedgeDropped(ControlWedgeType,PatchList_t&) "
                "onControlWedgeMeasurementDropped(ControlWedgeType,PatchList_t&) onUpdateView()" },
            { "ReferenceQASettingsView",
                "sgUpdateMetaInfo(QString) sgWorkflowStepSetGreen(eWorkflowStep,bool) "
                "sgRebuildAssetView(eWorkflowType) "
                "sgAnimateUpdate(eWorkflowStep) sgReferenceFileSelected(QString)",
                "onImportButtonPressed(eWorkflowStep) onMeasurementDropped(QString) "
                "onReferenceChartNameChanged(QString)" },
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(row.owner);
            QObject* owner = object(row.owner);
            ASSERT_NE(owner, nullptr);
            // The meta-object is that of the object's real class, and the lookups also search its
            // base classes, so an inherited signal or slot counts. They return -1 for an unknown
            // signature, which is why 0 or more is the mark of success.
            const QMetaObject* meta = owner->metaObject();
            for (const QByteArray& name : QByteArray(row.signalNames).split(' '))
                EXPECT_GE(meta->indexOfSignal(QMetaObject::normalizedSignature(name.constData())), 0)
                    << name.constData();
            for (const QByteArray& name : QByteArray(row.slotNames).split(' ')) {
                // Splitting an empty list gives one empty entry, not none. Rows without slots,
                // such as LightingParametersModel and ControlWedgeView, would otherwise look up an
                // empty signature and fail. The signal loop needs no such guard because each row
                // names at least one signal.
                if (!name.isEmpty()) {
                    EXPECT_GE(meta->indexOfSlot(QMetaObject::normalizedSignature(name.constData())), 0)
                        << name.constData();
                }
            }
        }
    }
    delete factory.getMeasurementModel();
}

// The bottom bar's buttons on the left stay through a measurement: the patch chart's tip, shown
// while the pointer rests on it, goes to the bar's centre and leaves with the page.
TEST_F(MainFrameTest, TheBottomBarKeepsItsLeftButtonsThroughAMeasurement)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        ignoreDisplayCheck();
        // The window has to be shown for real: isVisible is true only when a widget and its
        // parents are shown, and both the search for the chart and the button checks rest on it.
        window.show();
        WorkFlow::createInstance(eWorkflowType(6));
        window.onWorkFlowTypeChanged(eWorkflowType(6), TestChartColorSpace(1));
        window.on__nextButton_clicked();
        window.on__nextButton_clicked();
        // Type 6 opens at step 6, and two steps forward should bring up the measuring page. The
        // cast gives null for a page of another class, so the assertion also checks that the road
        // led there.
        auto* measuring = qobject_cast<MeasurementWidgetForm*>(window.ui._scrollArea->widget());
        ASSERT_NE(measuring, nullptr);
        // The chart is found by what it shows, a visible widget with a status tip, and not by an
        // object name. If several match, the last one found is taken. The visibility test leaves
        // out widgets on hidden parts of the page.
        QWidget* chart = nullptr;
        for (QWidget* widget : measuring->findChildren<QWidget*>())
            if (widget->isVisible() && !widget->statusTip().isEmpty())
                chart = widget;
        ASSERT_NE(chart, nullptr);
        // Checks the three left-hand buttons at one stage of the test. The stage's name goes into
        // the message, because the same check runs before the measurement, after it and after the
        // page has changed.
        const auto leftShown = [&](const char* when) {
            for (QWidget* button : { window.assetsButton(), window.helpButton(), window.homeButton() })
                EXPECT_TRUE(button->isVisible()) << when << " " << button->toolTip().toStdString();
        };
        leftShown("before");

        // The enter event is sent straight to the chart, so the result does not depend on where
        // the real pointer is. No leave event follows, so the tip is still up when the page is
        // left and the window must clear it by itself.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(chart, &enter);
        EXPECT_EQ(window.statusLabel()->text(), chart->statusTip());
        // Start and end of a measurement are signalled back to back without an instrument. The
        // buttons are checked after the pair, so a start that hid them would have to be undone by
        // the end.
        emit measuring->sgMeasurementInProgress(true);
        emit measuring->sgMeasurementInProgress(false);
        leftShown("measured");
        // The page leaves the centre with the pointer still on its chart: no leave comes.
        window.on__backButton_clicked();
        EXPECT_NE(window.ui._scrollArea->widget(), measuring);
        leftShown("the next step");
        EXPECT_TRUE(window.statusLabel()->text().isEmpty());
        window.hide();
    }
    delete factory.getMeasurementModel();
}

// On a 1280 x 1024 screen the OBC road's later pages, wider than the window, make it grow only
// into the room where it stands: it never moves, its frame stays on the screen, and the lighting
// page gets at least its least width.
TEST_F(MainFrameTest, TheOBCRoadKeepsTheWindowInPlaceOnA1280By1024Screen)
{
    // The screen is a plain rectangle handed to growToShowPage, so the limits tested do not depend
    // on the display the test runs on.
    const QRect screen(0, 0, 1280, 1024);
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        ignoreDisplayCheck();
        window.show();
        // Waits until the window system has really shown the window, because the frame around it,
        // which the checks below measure, may not be known before that.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Where and how large the first showing puts the window on that screen.
        window.setGeometry(64, 51, 1152, 922);
        WorkFlow::createInstance(eWorkflowType(8));
        window.onWorkFlowTypeChanged(eWorkflowType(8), TestChartColorSpace(1));
        QApplication::processEvents();
        // The corner is that of the frame, title bar included, and is read after pending events
        // have run. From the geometry set above, 1280 - 64 - 1152 leaves 64 pixels to the right
        // and 1024 - 51 - 922 leaves 51 below. Growing in place has to make do with that, less the
        // frame's own borders.
        const QPoint place = window.frameGeometry().topLeft();
        QScrollArea* area = window.ui._scrollArea;
        // The walk goes up to step 14 and then back by way of 12 and 11 to 6. The window is thus
        // tested both when a wider page comes up and when it returns to an earlier one after
        // having grown.
        for (int step : { 6, 7, 8, 11, 12, 13, 14, 12, 11, 6 }) {
            SCOPED_TRACE(step);
            window.onWorkflowButtonPressed(eWorkflowStep(step));
            ASSERT_EQ(window.currentStep(), step);
            QApplication::processEvents();
            // The order counts here. Pending events run first so that the new page is laid out,
            // then the window grows, and then the posted layout requests are delivered so that the
            // scroll area has its new size when it is measured.
            window.growToShowPage(screen);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            EXPECT_EQ(window.frameGeometry().topLeft(), place);
            // The whole frame must lie inside the screen, not just the client area, so a title bar
            // or border pushed over an edge fails too.
            EXPECT_TRUE(screen.contains(window.frameGeometry())) << window.frameGeometry().width() << "x"
                                                                 << window.frameGeometry().height();
            QWidget* shown = area->widget();
            ASSERT_NE(shown, nullptr);
            // maximumViewportSize is the room the page would have with the scroll bars hidden, so
            // a visible bar does not change the result. Being at least the page's least width
            // means that it can be shown without scrolling sideways.
            EXPECT_GE(area->maximumViewportSize().width(), shown->minimumSizeHint().width())
                << shown->objectName().toStdString();
        }
        // The walk ended on step 6, so the lighting page is brought up again, with the same
        // sequence of events, growth and layout as in the loop, before its picture is taken.
        auto* lighting = page<LightingParametersView>(window, "LightingParametersView");
        window.onWorkflowButtonPressed(eWorkflowStep(12));
        QApplication::processEvents();
        window.growToShowPage(screen);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        ASSERT_EQ(area->widget(), lighting);
        // The folder is made first because saving an image does not create missing folders. mkpath
        // also succeeds when the folder is already there. The test checks that the picture could
        // be written, not what it shows.
        QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
        EXPECT_TRUE(window.grab().save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/obc-lighting-step-1280x1024.png")));
        window.hide();
    }
    delete factory.getMeasurementModel();
}
