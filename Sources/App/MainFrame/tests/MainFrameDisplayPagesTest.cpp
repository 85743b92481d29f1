#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "AdvancedEditorView.h"
#include "Customization.h"
#include "DisplayIccProfileModel.h"
#include "DisplayIccProfileView.h"
#include "DisplayMeasurementView.h"
#include "DisplayPatchSetModel.h"
#include "DisplayPatchSetView.h"
#include "DisplayProfileOptionsModel.h"
#include "DisplayProfileOptionsView.h"
#include "DisplayProfileSettingsView.h"
#include "DisplayQAMeasurementView.h"
#include "DisplayQAReferenceModel.h"
#include "DisplayQAReferenceView.h"
#include "DisplayQATrendsView.h"
#include "DisplayUniformityMeasurementModel.h"
#include "DisplayUniformityMeasurementView.h"
#include "DisplayUniformityResultsView.h"
#include "DisplayUniformitySelectView.h"
#include "DisplayWorkflowModel.h"
#include "FileChoiceService.h"
#include "Kaleon/KLTesting.h"
#include "LoadCalibrationView.h"
#include "MainFrameFixture.h"
#include "MeasurementModel.h"
#include "Patch.h"
#include "ProgramEdition.h"
#include "RgbColorValue.h"
#include "WorkFlow.h"
#include "WorkspaceUtilities.h"
#include "XYZColorValue.h"

namespace {

template <typename Page> Page* pageOf(MainFrame& window, const char* key)
{
    return qobject_cast<Page*>(window.stepPage(QString::fromLatin1(key)));
}

void ignoreDisplayCheckForTests(bool ignore)
{
    WorkflowSettings::instance()->setStringValue(
        QStringLiteral("IgnoreDisplayCheck"), ignore ? QStringLiteral("true") : QStringLiteral("false"));
}

void startType(MainFrame& window, int type)
{
    WorkFlow::createInstance(eWorkflowType(type));
    window.onWorkFlowTypeChanged(eWorkflowType(type), TestChartColorSpace(0));
}

// Readings the colour engine takes as a display's.
QList<ZVCT::Patch> measuredPatches(int n)
{
    QList<ZVCT::Patch> out;
    for (int i = 0; i < n; ++i) {
        ZVCT::Patch patch;
        const double v = 255.0 * i / (n - 1);
        patch.addTargetColor(new ZVCT::RgbColorValue(v, (i % 2) * v, (i % 3) * v / 2));
        patch.addMeasuredColor(eIlluminationEmissive, new ZVCT::XYZColorValue(1 + v / 3, 1 + v / 2.5, 1 + v / 2));
        out << patch;
    }
    return out;
}

// Hands out one path for every open and save.
class OneFile : public FileChoiceService {
public:
    explicit OneFile(QString path)
        : m_path(std::move(path))
    {
        FileChoiceService::setInstance(this);
    }
    ~OneFile() override { FileChoiceService::setInstance(nullptr); }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return m_path; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return m_path; }

private:
    QString m_path;
};

} // namespace

TEST_F(MainFrameTest, TheDisplayPagesStandUnderTheirStepKeys)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        const struct {
            const char* key;
            const char* className;
        } pages[] = {
            { "DisplayProfileOptionsView", "DisplayProfileOptionsView" },
            { "DisplayMeasurementView", "DisplayMeasurementView" },
            { "DisplayPatchSetView", "DisplayPatchSetView" },
            { "DisplayProfileSettingsView", "DisplayProfileSettingsView" },
            { "DisplayIccProfileView", "DisplayIccProfileView" },
            { "DisplayQAReferenceView", "DisplayQAReferenceView" },
            { "DisplayQAMeasurementView", "DisplayQAMeasurementView" },
            { "DisplayQATrendsView", "DisplayQATrendsView" },
            { "DisplayUniformitySelectView", "DisplayUniformitySelectView" },
            { "DisplayUniformityMeasurementView", "DisplayUniformityMeasurementView" },
            { "DisplayUniformityResultsView", "DisplayUniformityResultsView" },
            { "LoadCalibrationView", "LoadCalibrationView" },
            { "AdvancedEditorView", "AdvancedEditorView" },
        };
        for (const auto& page : pages) {
            QWidget* shown = window.stepPage(QString::fromLatin1(page.key));
            ASSERT_NE(shown, nullptr) << page.key;
            EXPECT_STREQ(shown->metaObject()->className(), page.className);
        }

        // The profile page is the window's child, out of sight until a step shows it, and it answers
        // the step panel's leave question.
        auto* icc = pageOf<DisplayIccProfileView>(window, "DisplayIccProfileView");
        EXPECT_EQ(icc->parentWidget(), &window);
        EXPECT_TRUE(icc->isHidden());
        const WorkflowPages& registry = WorkflowPages::instance();
        EXPECT_EQ(registry.displayIccProfileModel, icc->model());
        EXPECT_EQ(registry.displayProfilePage, icc->leaveQuestion());
        EXPECT_FALSE(registry.displayProfilePage->isDataComplete());

        // Every move of the window is passed on by the settings page.
        QSignalSpy moves(pageOf<DisplayProfileOptionsView>(window, "DisplayProfileOptionsView"),
            &DisplayProfileOptionsView::sgMoveMainFrame);
        emit window.sgMoveApplication();
        EXPECT_EQ(moves.count(), 1);

        // Step 16 now shows the settings page instead of an empty centre.
        ignoreDisplayCheckForTests(true);
        startType(window, 1);
        EXPECT_EQ(window.currentStep(), 16);
        EXPECT_EQ(window.ui._scrollArea->widget(), window.stepPage(QStringLiteral("DisplayProfileOptionsView")));

        // A page given in the profile page's place takes the leave question with it.
        window.setStepPage(QStringLiteral("DisplayIccProfileView"), new QWidget);
        EXPECT_EQ(registry.displayProfilePage, nullptr);
    }
    EXPECT_EQ(WorkflowPages::instance().displayIccProfileModel, nullptr);
    EXPECT_EQ(WorkflowPages::instance().displayProfilePage, nullptr);
    delete factory.getMeasurementModel();
}

TEST_F(MainFrameTest, ADisplayTypeChangePreparesTheDisplayModels)
{
    // The options record is process-wide: this case starts from a new one.
    DisplayProfileOptionsInfo::resetInstance();
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        ignoreDisplayCheckForTests(true);
        DisplayProfileOptionsModel* options
            = pageOf<DisplayProfileOptionsView>(window, "DisplayProfileOptionsView")->model();
        DisplayPatchSetModel* patchSet = pageOf<DisplayPatchSetView>(window, "DisplayPatchSetView")->model();
        IccProfileModel* profile = WorkflowPages::instance().displayIccProfileModel;
        DisplayUniformityInfo* uniformity
            = pageOf<DisplayUniformityMeasurementView>(window, "DisplayUniformityMeasurementView")
                  ->model()
                  ->uniformityInfo();
        EXPECT_EQ(uniformity, &displayModels.uniformity);
        QSignalSpy titles(options, &DisplayProfileOptionsModel::sgSetDisplaySettingsTitleString);
        QSignalSpy profileResets(profile, &IccProfileModel::sgWorkFlowTypeChanged);
        EXPECT_NE(window.displayQAReportTitle(), QStringLiteral("Default Measurement"));

        uniformity->setGridKind(2);
        uniformity->buildGrid(1);
        startType(window, 1);
        EXPECT_EQ(options->workflowType(), 1);
        EXPECT_EQ(titles.count(), 1);
        EXPECT_TRUE(patchSet->defaultsRequested());
        EXPECT_EQ(profileResets.count(), 1);
        EXPECT_EQ(uniformity->gridKind, 0);
        EXPECT_EQ(window.displayQAReportTitle(), QStringLiteral("Default Measurement"));

        // The last run's end stands on the Measurement step until the next workflow starts (a
        // projector after a display), whose page starts without it.
        QLabel* runEnd = pageOf<DisplayMeasurementView>(window, "DisplayMeasurementView")->runEndLabel();
        runEnd->setText(QStringLiteral("The measurements were cancelled, and the display is back as it was."));
        runEnd->show();

        // A loaded workflow keeps its patches and measurements for exactly one type change.
        window.onInitializePatches(false);
        startType(window, 2);
        EXPECT_TRUE(runEnd->isHidden());
        EXPECT_EQ(runEnd->text(), QString());
        EXPECT_EQ(options->workflowType(), 2);
        EXPECT_FALSE(patchSet->defaultsRequested());
        EXPECT_EQ(titles.count(), 1);
        startType(window, 1);
        EXPECT_TRUE(patchSet->defaultsRequested());
        EXPECT_EQ(titles.count(), 2);

        // Display QA measures emissively and starts from a fresh reference.
        QList<int> references;
        QObject::connect(pageOf<DisplayQAReferenceView>(window, "DisplayQAReferenceView")->model(),
            &DisplayQAReferenceModel::sgWorkflowChanged, [&references](eWorkflowType type) { references << type; });
        WorkFlow::createInstance(eWorkflowType(10))->setIlluminationMode(false, eIlluminationMode(5));
        window.onWorkFlowTypeChanged(eWorkflowType(10), TestChartColorSpace(0));
        EXPECT_EQ(WorkFlow::getInstance()->illuminationMode(), eIlluminationMode(0));
        EXPECT_EQ(references, QList<int>({ 10 }));
        EXPECT_EQ(window.currentStep(), 26);
    }
    delete factory.getMeasurementModel();
}

// Going Home and starting the display road again offers a profile name no earlier profile has, on
// the page too; so does a workflow opened from its file, numbered from the name it holds.
TEST_F(MainFrameTest, EachNewDisplayRunOffersAProfileNameOfItsOwn)
{
    DisplayProfileOptionsInfo::resetInstance();
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        ignoreDisplayCheckForTests(true);
        IccProfileModel* profile = WorkflowPages::instance().displayIccProfileModel;
        auto* name = pageOf<DisplayIccProfileView>(window, "DisplayIccProfileView")
                         ->findChild<QLineEdit*>(QStringLiteral("profileNameLineEdit"));
        ASSERT_TRUE(profile && name);
        // The fixture's one display.
        startType(window, 1);
        EXPECT_EQ(profile->getProfileName(), QStringLiteral("Acme 27.icc"));
        EXPECT_EQ(name->text(), QStringLiteral("Acme 27.icc"));

        // The first run's profile is saved; the next run of the same start names its own.
        QFile made(QDir(WorkspaceUtilities::getUserProfilesFolder()).filePath(QStringLiteral("Acme 27.icc")));
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        made.write("the first run's profile");
        made.close();
        for (int type : { 1, 3 }) {
            startType(window, type);
            EXPECT_EQ(profile->getProfileName(), QStringLiteral("Acme 27 2.icc")) << type;
            EXPECT_EQ(name->text(), QStringLiteral("Acme 27 2.icc")) << type;
        }
        // A workflow opened from its file, whose profile was installed under the name it holds: it
        // is proposed the next free name, as a new run is, not the installed profile's.
        profile->setProfileName(QStringLiteral("Acme 27.icc"));
        window.onInitializePatches(false);
        startType(window, 1);
        EXPECT_EQ(profile->getProfileName(), QStringLiteral("Acme 27 2.icc")) << "not the installed profile's own";
        EXPECT_EQ(name->text(), QStringLiteral("Acme 27 2.icc"));
        EXPECT_TRUE(made.remove());
    }
    delete factory.getMeasurementModel();
}

// The display workflow's first three steps show the settings, profile settings and patch set pages
// with their forms.
TEST_F(MainFrameTest, TheDisplayWorkflowWalksThroughSettingsProfileSettingsAndPatchSet)
{
    DisplayProfileOptionsInfo::resetInstance();
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        ignoreDisplayCheckForTests(true);
        startType(window, 1);
        const struct {
            int step;
            const char* page;
            const char* control;
        } steps[] = {
            { 16, "DisplayProfileOptionsView", "whitePointComboBox" },
            { 17, "DisplayProfileSettingsView", "chadComboBox" },
            { 18, "DisplayPatchSetView", "_defaultOptimizationPatchesComboBox" },
        };
        for (const auto& s : steps) {
            SCOPED_TRACE(s.page);
            window.onWorkflowButtonPressed(eWorkflowStep(s.step));
            ASSERT_EQ(window.currentStep(), s.step);
            QWidget* page = window.stepPage(QString::fromLatin1(s.page));
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(window.ui._scrollArea->widget(), page);
            EXPECT_NE(page->findChild<QWidget*>(QLatin1String(s.control)), nullptr);
        }
    }
    delete factory.getMeasurementModel();
}

// A display workflow opened from its file heads its Measurement and Settings steps with the file's
// name; each new display or projector workflow started after it in the same start heads them with
// their own defaults.
TEST_F(MainFrameTest, ANewDisplayWorkflowHeadsItsMeasurementStepWithItsOwnDefault)
{
    DisplayProfileOptionsInfo::resetInstance();
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The engine's displays, so that the fixture's display 1 is one of them.
    KLTestSetHostDisplays(nullptr, nullptr, 2);
    struct SystemDisplaysBack {
        ~SystemDisplaysBack() { KLTestSetHostDisplays(nullptr, nullptr, -1); }
    } systemDisplaysBack;
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        ignoreDisplayCheckForTests(true);
        window.show();
        auto* page = pageOf<DisplayMeasurementView>(window, "DisplayMeasurementView");
        auto* heading = page->findChild<QLabel*>(QStringLiteral("displayMeasurementTitleLabel"));
        ASSERT_TRUE(heading);
        auto* settingsPage = pageOf<DisplayProfileOptionsView>(window, "DisplayProfileOptionsView");
        auto* settingsHeading = settingsPage->findChild<QLabel*>(QStringLiteral("displayProfileOptionsTitleLabel"));
        ASSERT_TRUE(settingsHeading);
        // The heading a step shows as its button takes the user there.
        auto headingOf = [&](int step, QWidget* shown, QLabel* label) {
            window.onWorkflowButtonPressed(eWorkflowStep(step));
            EXPECT_EQ(window.currentStep(), step);
            EXPECT_TRUE(shown->isVisible());
            return label->text();
        };
        auto measurementHeading = [&](int step) { return headingOf(step, page, heading); };
        auto settingsHeadingOf = [&](int step) { return headingOf(step, settingsPage, settingsHeading); };
        window.startWorkflow(eWorkflowType(1), 0);
        EXPECT_EQ(measurementHeading(19), QStringLiteral("Default Measurement"));
        EXPECT_EQ(settingsHeadingOf(16), QStringLiteral("Default Display Settings"));

        displayModels.measurement.setMeasurements(0, measuredPatches(11));
        displayModels.measurement.setMeasurements(1, measuredPatches(8));
        OneFile file(folder.filePath(QStringLiteral("Office Monitor.dwxf")));
        window.onSaveWorkFlowButtonClicked();
        ASSERT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("Office Monitor.dwxf"))));
        displayModels.measurement.clearPatchLists();
        window.onLoadWorkFlowButtonClicked();
        ASSERT_TRUE(displayModels.measurement.hasCompleteMeasurements(1)) << "the workflow was opened";
        EXPECT_EQ(measurementHeading(19), QStringLiteral("Office Monitor"));
        EXPECT_EQ(settingsHeadingOf(16), QStringLiteral("Office Monitor"));

        const struct {
            int type;
            int settingsStep;
            int step;
        } next[] = { { 1, 16, 19 }, { 2, 21, 24 }, { 1, 16, 19 } };
        for (const auto& n : next) {
            SCOPED_TRACE(n.type);
            window.startWorkflow(eWorkflowType(n.type), 0);
            EXPECT_EQ(measurementHeading(n.step), QStringLiteral("Default Measurement"));
            EXPECT_EQ(settingsHeadingOf(n.settingsStep), QStringLiteral("Default Display Settings"));
        }
        window.hide();
    }
    displayModels.measurement.clearPatchLists();
    DisplayProfileOptionsInfo::getInstance()->releaseProfileObject();
    delete factory.getMeasurementModel();
}

// Each display-side workflow started after one of another type or mode in the same start heads every
// step page as its own, in either program: the window's title for the step, the page's own heading,
// and the page's icon, which an advanced workflow shows and Basic does not.
TEST_F(MainFrameTest, EachDisplayWorkflowTitlesItsStepPagesAsItsOwnWhateverCameBefore)
{
    DisplayProfileOptionsInfo::resetInstance();
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    KLTestSetHostDisplays(nullptr, nullptr, 2);
    struct Back {
        ~Back()
        {
            KLTestSetHostDisplays(nullptr, nullptr, -1);
            Customization::resetForTests();
            installEditionHooks();
        }
    } back;
    // The heading and icon labels of the pages the display and projector workflows share; the QA and
    // uniformity pages are headed by the window's title (and the display or profile they are for).
    struct Labels {
        const char* heading;
        const char* icon;
    };
    const QMap<QString, Labels> labels = {
        { QStringLiteral("DisplayProfileOptionsView"),
            { "displayProfileOptionsTitleLabel", "lblDisplayProfileOptionsIcon" } },
        { QStringLiteral("DisplayProfileSettingsView"),
            { "displayProfileSettingsTitleLabel", "lblProfileSettingsIcon" } },
        { QStringLiteral("DisplayPatchSetView"), { "displayPatchSetTitleLabel", "lblDisplayPatchSetIcon" } },
        { QStringLiteral("DisplayMeasurementView"), { "displayMeasurementTitleLabel", "lblDisplayMeasurementIcon" } },
        { QStringLiteral("DisplayIccProfileView"), { "_titleLabel", nullptr } },
    };
    struct Step {
        int step;
        const char* page;
        const char* title;
        const char* heading; // null: not a shared page
    };
    struct Workflow {
        int type;
        const char* name;
        bool basic;
        QList<Step> steps;
    };
    // A new workflow's measurement is named "Default Measurement" until saved or opened from a file;
    // its Settings step is headed by the settings' own default name.
    const Workflow advanced { 1, "Advanced", false,
        { { 16, "DisplayProfileOptionsView", "Display Settings", "Default Display Settings" },
            { 17, "DisplayProfileSettingsView", "Profile Settings", "Default Profile Settings" },
            { 18, "DisplayPatchSetView", "Patch Set", "Default Patch Set" },
            { 19, "DisplayMeasurementView", "Measurement", "Default Measurement" },
            { 20, "DisplayIccProfileView", "ICC Profile", "Default Measurement" } } };
    const Workflow basic { 3, "Basic", true,
        { { 16, "DisplayProfileOptionsView", "Display Settings",
              "Choose your display's target white point and luminance" },
            { 19, "DisplayMeasurementView", "Measurement", "Measure color patches" },
            { 20, "DisplayIccProfileView", "ICC Profile", "Default Measurement" } } };
    const Workflow projector { 2, "Projector", false,
        { { 21, "DisplayProfileOptionsView", "Projector Settings", "Default Display Settings" },
            { 22, "DisplayProfileSettingsView", "Profile Settings", "Default Profile Settings" },
            { 23, "DisplayPatchSetView", "Patch Set", "Default Patch Set" },
            { 24, "DisplayMeasurementView", "Measurement", "Default Measurement" },
            { 25, "DisplayIccProfileView", "ICC Profile", "Default Measurement" } } };
    const Workflow basicProjector { 4, "Basic projector", true,
        { { 21, "DisplayProfileOptionsView", "Projector Settings", "Choose your projector's target white point" },
            { 24, "DisplayMeasurementView", "Measurement", "Measure color patches" },
            { 25, "DisplayIccProfileView", "ICC Profile", "Default Measurement" } } };
    const Workflow qa { 10, "Display QA", false,
        { { 26, "DisplayQAReferenceView", "Display QA Reference", nullptr },
            { 27, "DisplayQAMeasurementView", "Display QA Measurement", nullptr },
            { 28, "DisplayQATrendsView", "Display QA Trending", nullptr } } };
    const Workflow uniformity { 11, "Uniformity", false,
        { { 29, "DisplayUniformitySelectView", "Select Display", nullptr },
            { 30, "DisplayUniformityMeasurementView", "Display Uniformity Measurement", nullptr },
            { 31, "DisplayUniformityResultsView", "Display Uniformity Results", nullptr } } };
    const QList<Workflow> sequence
        = { basic, advanced, basic, projector, qa, uniformity, advanced, basicProjector, projector, basic };
    for (const ProgramEdition edition : { ProgramEdition::MonitorMaker, ProgramEdition::Suite }) {
        Customization::setInstanceForTests(makeEdition(edition));
        installEditionHooks();
        SCOPED_TRACE(Customization::getInstance()->applicationName().toStdString());
        {
            MainFrame window(&factory, &displayModels.factory, nullptr);
            ignoreDisplayCheckForTests(true);
            window.show();
            int position = 0;
            for (const Workflow& workflow : sequence) {
                SCOPED_TRACE(testing::Message() << ++position << ". " << workflow.name);
                window.startWorkflow(eWorkflowType(workflow.type), 0);
                for (const Step& s : workflow.steps) {
                    SCOPED_TRACE(s.page);
                    window.onWorkflowButtonPressed(eWorkflowStep(s.step));
                    ASSERT_EQ(window.currentStep(), s.step);
                    QWidget* page = window.stepPage(QString::fromLatin1(s.page));
                    ASSERT_NE(page, nullptr);
                    EXPECT_TRUE(page->isVisible());
                    EXPECT_EQ(window.ui._titleLabel->text().toStdString(), s.title);
                    if (!s.heading)
                        continue;
                    const Labels shared = labels.value(QString::fromLatin1(s.page));
                    auto* heading = page->findChild<QLabel*>(QLatin1String(shared.heading));
                    ASSERT_NE(heading, nullptr);
                    EXPECT_EQ(heading->text().toStdString(), s.heading);
                    if (!shared.icon)
                        continue;
                    auto* icon = page->findChild<QLabel*>(QLatin1String(shared.icon));
                    ASSERT_NE(icon, nullptr);
                    EXPECT_EQ(icon->isVisible(), !workflow.basic) << "the icon";
                }
            }
            window.hide();
        }
        displayModels.measurement.clearPatchLists();
        DisplayProfileOptionsInfo::getInstance()->releaseProfileObject();
        Customization::resetForTests();
    }
    delete factory.getMeasurementModel();
}
