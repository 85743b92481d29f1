// The landing page in the main window, the workflow launch, the workflow files, the asset
// routing and the write protection.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <functional>
#include <lcms2.h>
#include <stdexcept>
#include <sys/stat.h>

#include "AssetRouting.h"
#include "AssetsModel.h"
#include "CmykColorValue.h"
#include "CopyQuestions.h"
#include "Customization.h"
#include "Cxf3MeasurementFile1_1.h"
#include "DisplayEntry.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayProfileWrapper.h"
#include "EventLoopTurn.h"
#include "Exception.h"
#include "FileChoiceService.h"
#include "FileSave/PlainFileQt.h"
#include "IccProfileModel.h"
#include "Kaleon/KLDisplayProfile.h"
#include "Kaleon/KLString.h"
#include "Kaleon/KLTesting.h"
#include "KaleonSDKWrapper.h"
#include "LabColorValue.h"
#include "LandingsView.h"
#include "LogFileWatch.h"
#include "MainFrame.h"
#include "MeasuredColorValue.h"
#include "MeasurementDeviceNames.h"
#include "MeasurementFileReaders.h"
#include "MeasurementModel.h"
#include "ModelFactory.h"
#include "Patch.h"
#include "PatchSetModel.h"
#include "ProfileSettingsInfo.h"
#include "PromptService.h"
#include "SlidingStackedWidget.h"
#include "TestChartInfo.h"
#include "TestChartView.h"
#include "TestChartWrapper.h"
#include "TestDisplayModels.h"
#include "TestFolder.h"
#include "UnwrittenFiles.h"
#include "VelquorSettings.h"
#include "WorkFlow.h"
#include "WorkflowButton.h"
#include "WorkflowFactory.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"
#include "WorkflowSettings.h"
#include "WorkflowView.h"
#include "WorkspaceUtilities.h"
#include "XYZColorValue.h"
#include "iPhotoButton.h"

namespace {

// Makes the process's QApplication unless one exists already. Qt allows one application object per
// process, so the check lets the fixture call this again for each case without effect.
void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    // QApplication keeps a reference to argc and the argv pointer for as long as it lives, so
    // these are static; plain locals would dangle as soon as this function returned.
    static int argc = 1;
    static char name[] = "MainFrame_tests";
    static char* argv[] = { name, nullptr };
    new QApplication(argc, argv); // kept for the rest of the run
}

// Answers every box with its default and records it.
class RecordedPrompts : public MessageBoxPromptService {
public:
    // Reads the installed service into m_previous in the initialiser, before the body replaces it
    // with this object. The other order would store this object as its own predecessor.
    RecordedPrompts()
        : m_previous(PromptService::instance())
    {
        PromptService::setInstance(this);
    }
    // Puts back the service found at construction. When several of these are nested, they must go
    // in reverse order of creation, or a destroyed one is installed again.
    ~RecordedPrompts() override { PromptService::setInstance(m_previous); }
    // Notes the box and replies at once without showing anything. The default button passed in is
    // ignored: if Yes is offered, answerYes picks Yes or No; otherwise the reply is Ok when
    // offered, else NoButton. A Yes/No box with answerYes false therefore gives No.
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton) override
    {
        boxes.append({ title, text });
        if (buttons.testFlag(QMessageBox::Yes))
            return answerYes ? QMessageBox::Yes : QMessageBox::No;
        return buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::NoButton;
    }
    // A full dialog is rejected at once and is not noted, so the size of boxes counts calls of
    // prompt() alone.
    int exec(QDialog&) override { return QDialog::Rejected; }
    // Title and text in the order asked. Nothing here empties the list, so a test that goes
    // through several steps clears it before it counts again.
    QList<QPair<QString, QString>> boxes;
    bool answerYes = false;

private:
    // The service to restore, held without ownership; it must outlive this object.
    PromptService* m_previous;
};

// Chooses the files of the workflow dialogs and records what they were shown with.
class ChosenFiles : public FileChoiceService {
public:
    ChosenFiles() { FileChoiceService::setInstance(this); }
    // Clears the installed service instead of restoring an earlier one, unlike RecordedPrompts, so
    // two of these must not overlap.
    ~ChosenFiles() override { FileChoiceService::setInstance(nullptr); }
    QString openFileName(QWidget*, const QString& caption, const QString& folder, const QString& filter) override
    {
        return record(caption, folder, filter);
    }
    QString saveFileName(QWidget*, const QString& caption, const QString& folder, const QString& filter) override
    {
        return record(caption, folder, filter);
    }
    // The path that the next dialog returns. Left empty it stands for a cancelled dialog, as with
    // Qt's own file dialogs.
    QString answer;
    // What the latest dialog was shown with. Open and save share these three fields, so a test has
    // to check them after one click and before the next.
    QString caption, folder, filter;

private:
    QString record(const QString& c, const QString& d, const QString& f)
    {
        caption = c;
        folder = d;
        filter = f;
        return answer;
    }
};

// A display profile page model that shows what it is given.
class ShownProfiles : public IccProfileModel {
public:
    void resetProfileName() override { name.clear(); }
    void setProfileName(const QString& n) override { name = n; }
    QString getProfileName() const override { return name; }
    bool isDataComplete() const override { return true; }
    QString getHotFolderPath() const override { return QString(); }
    bool isHotFolderUsed() const override { return false; }
    int getPatchCount() const override { return 0; }
    bool isMeasurementComplete() const override { return false; }
    PatchList_t getPatches() const override { return {}; }
    bool showAmbientLightControls() const override { return false; }
    // The sole state of this model: the last name set, or empty after a reset. Tests read it to
    // see which profile the window showed; the other answers are constants.
    QString name;
};

// A measurement model whose profile loading the test decides.
class ScriptedMeasurementModel : public MeasurementModel {
public:
    using MeasurementModel::MeasurementModel;
    // While no function is set, loading reports failure; a test sets one to let it succeed, count
    // calls or throw.
    std::function<bool(const QString&)> load;
    bool loadFromProfile(const QString& path) override { return load ? load(path) : false; }
};

// A member of this type makes the application during construction of the fixture, which comes
// before SetUp().
struct ApplicationBeforeMembers {
    ApplicationBeforeMembers() { ensureApplication(); }
};

// Each case gets a new fixture object, but the settings, the pages and the workflow model are
// process-wide. SetUp() and TearDown() therefore bring them to a known state, so that the order of
// the cases does not matter.
class MainFrameLaunchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        // Comes before connectedDisplays is replaced below, so that installing the hooks cannot
        // overwrite the made-up display.
        installEditionHooks();
        // One display of another maker, which only the ignored display check lets through.
        Customization::hooks().connectedDisplays = [] {
            DisplayEntry display;
            display.name = QStringLiteral("Other Maker 24");
            display.displayId = 1;
            return QList<DisplayEntry> { display };
        };
        // Lets workflow starts through although the one display belongs to another maker. The
        // value is the text "true", not a bool, and TearDown() sets it back to "false" because the
        // settings outlive the case.
        WorkflowSettings::instance()->setStringValue(QStringLiteral("IgnoreDisplayCheck"), QStringLiteral("true"));
        WorkflowSettings::instance()->setUseEasyMode(false);
    }
    // Runs after the test body has returned, so its window and local models are gone already. The
    // registries that were pointed at them are reset here before the next case makes its own.
    void TearDown() override
    {
        WorkflowSettings::instance()->setStringValue(QStringLiteral("IgnoreDisplayCheck"), QStringLiteral("false"));
        WorkflowSettings::instance()->setUseEasyMode(false);
        WorkflowPages::resetForTests();
        WorkflowModel::resetForTests();
    }
    // Must stay the first member. Members are built in the order they are declared, so the
    // QApplication exists before the chart wrapper and the prompts, and it is not left to SetUp(),
    // which runs later.
    ApplicationBeforeMembers application;
    TestChartWrapper wrapper;
    RecordedPrompts prompts;
};

// A display profile as the program's display profile builder writes it: an sRGB-like panel with
// gamma 2.2, measured on the builder's own targets, with the program's metadata.
QString writeDisplayProfile(const QString& path)
{
    // The record's own parameter build adds the program's metadata; medium size is 19 patches.
    KLTestSetHostDisplays(nullptr, nullptr, 1);
    // This record owns the course of the build: it makes the profile object, is filled with the
    // measurements and releases the object at the end.
    DisplayProfileOptionsInfo options;
    options.patchSetSize = 1;
    // Models the panel's light for an RGB target. Each channel gives 0.3 of black level plus 119.7
    // times (value / 255) to the power 2.2. White gives 0.3 + 119.7 = 120 per channel, and as the
    // Y row sums to 1 its luminance is 120; black gives 0.3.
    auto shown = [](const QVector<double>& rgb) {
        // Rows are X, Y and Z, columns are linear red, green and blue: the usual sRGB matrix for a
        // D65 white.
        static const double m[3][3]
            = { { 0.4124, 0.3576, 0.1805 }, { 0.2126, 0.7152, 0.0722 }, { 0.0193, 0.1192, 0.9505 } };
        QVector<double> xyz(3, 0.0);
        for (int row = 0; row < 3; ++row) {
            // The black level goes in before the signal part, so no patch has zero luminance, not
            // even RGB 0, 0, 0.
            xyz[row] = 0.3 * m[row][0] + 0.3 * m[row][1] + 0.3 * m[row][2];
            // The exponent applies to the value scaled to 0..1. For a grey of 128, (128 / 255)^2.2
            // is about 0.22, which makes 26.3 per channel and, with the black level, a Y of about
            // 26.6.
            for (int c = 0; c < 3; ++c)
                xyz[row] += 119.7 * m[row][c] * std::pow(rgb[c] / 255, 2.2);
        }
        return xyz;
    };
    // Stays null until the file is saved, so a caller that compares the result with its path
    // notices a failure at any step.
    QString written;
    // Without a profile object the build is skipped and the function goes straight to the clean-up
    // below.
    if (ZVDisplayProfileObjectRef object = options.updateProfileObject(1)) {
        QList<ZVCT::Patch> primary, grid;
        DisplayProfileWrapper::getTargetPreview(object, false, primary);
        DisplayProfileWrapper::getTargetPreview(object, true, grid);
        // Goes over pointers to the two lists, so that the measured colours are added to the lists
        // themselves and not to copies.
        for (QList<ZVCT::Patch>* patches : { &primary, &grid }) {
            for (ZVCT::Patch& patch : *patches) {
                ZVCT::ColorValue* rgb = nullptr;
                // A patch without an RGB target has nothing to compute a reading from and stays
                // unmeasured.
                if (!patch.targetColor(kZVColorSpaceRGB, rgb))
                    continue;
                const QVector<double> xyz = shown(rgb->coordinates());
                // The readings are emissive because a display gives off its own light; the printer
                // patches further down use a reflective condition instead.
                patch.addMeasuredColor(eIlluminationEmissive, new ZVCT::XYZColorValue(xyz[0], xyz[1], xyz[2]));
            }
        }
        DisplayMeasurementInfo record;
        // Index 0 takes the primaries and index 1 the grid, matching the false and true passed to
        // getTargetPreview() above.
        record.setMeasurements(0, primary);
        record.setMeasurements(1, grid);
        // The order is fixed: the measurements go into the object, the profile is built from them
        // and then saved. The && chain stops at the first failure and leaves the result empty.
        if (DisplayProfileWrapper::loadMeasurementData(options, record, 1)
            && DisplayProfileWrapper::buildProfile(options.profileObject())
            && DisplayProfileWrapper::saveProfile(options.profileObject(), QStringLiteral("<cc:CxF/>"), path))
            written = path;
        record.clearPatchLists();
    }
    // There is no early return above, so the release and the second display call run after a
    // failure as well. The call with -1 is the counterpart of the one with 1 at the start, so that
    // setting does not stay for later tests.
    options.releaseProfileObject();
    KLTestSetHostDisplays(nullptr, nullptr, -1);
    return written;
}

// Runs the event loop until the stack reports the end of its slide, for two seconds at most. The
// spy notices only what is emitted after it is made, so call this right after the click that
// starts the slide. A timeout is not reported here; it shows in the checks that follow.
void finishSlides(SlidingStackedWidget* stack)
{
    QSignalSpy done(stack, &SlidingStackedWidget::animationFinished);
    done.wait(2000);
}

} // namespace

// Where recordQtWarning() puts its texts. A Qt message handler is a plain function and cannot
// capture, so the list is reached through this pointer; null means that messages are dropped.
QStringList* s_qtWarnings = nullptr;

// Takes messages of every level, not just warnings, and does not pass them on, so Qt prints
// nothing while this is installed.
void recordQtWarning(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (s_qtWarnings)
        s_qtWarnings->append(text);
}

// Builds the window with Qt's messages recorded, checks what the landing page shows and hides,
// then clicks the two mode buttons and checks which page the left panel ends on.
TEST_F(MainFrameLaunchTest, TheLandingPageIsTheStartPageAndItsModeMovesTheLeftPanel)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    QStringList warnings;
    s_qtWarnings = &warnings;
    // Installed just around the window's construction. Connections that fail at run time give no
    // compile error, only a Qt message that contains "connect", so an empty filter result shows
    // that the constructor's connections and its named slots were found.
    const QtMessageHandler previous = qInstallMessageHandler(recordQtWarning);
    MainFrame window(&factory, &displayModels.factory, nullptr);
    // The earlier handler goes back first and the pointer is cleared after it, because the list is
    // local to this test and must not be reached once it is gone.
    qInstallMessageHandler(previous);
    s_qtWarnings = nullptr;
    EXPECT_TRUE(warnings.filter(QStringLiteral("connect")).isEmpty()) << warnings.join('\n').toStdString();
    ASSERT_NE(window.landingsView(), nullptr);
    window.resize(1200, 800);
    window.show();
    EXPECT_EQ(window.ui._scrollArea->widget(), window.landingsView());
    EXPECT_EQ(window.workflowModel()->getWorkflowStep(), eStepLandingsPage);
    // isHidden() asks whether the widget itself was hidden, whatever its parents do, so these
    // checks test the window's own choice.
    EXPECT_TRUE(window.ui._workflowFrame->isHidden());
    EXPECT_TRUE(window.ui._workflowActionFrame->isHidden());
    EXPECT_TRUE(window.ui._titleWidget->isHidden());
    // The style sheet's text serves as a marker for the window's mode: this value goes with the
    // landing page, "splitterHorAssets" with a running workflow.
    EXPECT_EQ(window.ui.splitter->styleSheet(), QStringLiteral("splitterHorWorkflow"));

    QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
    // The picture is for people to look at. Its result is not checked, so a folder that cannot be
    // written does not fail the test.
    window.grab().save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/main-window-landing-page.png"));

    auto* basic = window.landingsView()->findChild<QRadioButton*>(QStringLiteral("_easyModeButton"));
    auto* advanced = window.landingsView()->findChild<QRadioButton*>(QStringLiteral("_proModeButton"));
    ASSERT_TRUE(basic && advanced);
    QTest::mouseClick(basic, Qt::LeftButton);
    // The current page is checked after the slide has ended, because the stack changes pages by
    // animation and the click returns before that is over.
    finishSlides(window.ui.leftAssetStackWidget);
    EXPECT_TRUE(WorkflowSettings::instance()->useEasyMode());
    EXPECT_EQ(window.ui.leftAssetStackWidget->currentWidget(), window.ui.basicPage);
    QTest::mouseClick(advanced, Qt::LeftButton);
    finishSlides(window.ui.leftAssetStackWidget);
    EXPECT_EQ(window.ui.leftAssetStackWidget->currentWidget(), window.ui.workflowPage);
}

// Starts every row of the table from the landing page through its real button or signal, and
// checks the type, the colour space, the ink limit, the step and the splitter. The same window
// serves all rows, so each start also has to cope with what the previous one left.
TEST_F(MainFrameLaunchTest, EveryLaunchControlStartsItsTypeWithItsColourSpace)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    MainFrame window(&factory, &displayModels.factory, nullptr);
    // The launch controls act on the window's own patch-set model.
    ASSERT_NE(WorkflowPages::instance().patchSetModel, nullptr);
    PatchSetModel& patchSets = *WorkflowPages::instance().patchSetModel;
    window.ui.cbColorSpace->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the user, so the
    // slot is called by hand after it.
    window.on_cbColorSpace_activated(1); // "CMYK Printer"
    ASSERT_EQ(WorkflowModel::getCurrentColorSpace(), 1);

    using Launch = void (MainFrame::*)();
    // The slots in this table are not called: the start goes by the control name, and the member
    // pointer is merely compared further down to pick out the scanner row. For the colour space, 1
    // means that the chosen printer space is kept, while the scanner rows expect 0 and the easy
    // mode display and projector rows and the iterative rows expect -1.
    const struct {
        const char* control;
        Launch launch;
        int type;
        int colorSpace;
    } table[] = {
        { "btnDisplayProfiling", &MainFrame::on_btnDisplayProfiling_clicked, 1, 1 },
        { "btnAdvancedEditor", &MainFrame::on_btnAdvancedEditor_clicked, 28, 1 },
        { "btnLoadCalibration", &MainFrame::on_btnLoadCalibration_clicked, 27, 1 },
        { "btnDisplayQA", &MainFrame::on_btnDisplayQA_clicked, 10, 1 },
        { "btnDisplayUniformity", &MainFrame::on_btnDisplayUniformity_clicked, 11, 1 },
        { "btnProjectorProfiling", &MainFrame::on_btnProjectorProfiling_clicked, 2, 1 },
        { "btnProjectorQA", &MainFrame::on_btnProjectorQA_clicked, 12, 1 },
        { "btnPrinterLinearization", &MainFrame::on_btnPrinterLinearization_clicked, 9, 1 },
        { "btnPrinterProfiling", &MainFrame::on_btnPrinterProfiling_clicked, 6, 1 },
        { "btnPrinterOBCProfiling", &MainFrame::on_btnPrinterOBCProfiling_clicked, 8, 1 },
        { "btnPrinterProfileOptimization", &MainFrame::on_btnPrinterProfileOptimization_clicked, 7, 1 },
        { "btnPrinterQA", &MainFrame::on_btnPrinterQA_clicked, 13, 1 },
        { "btnPrinterMeasureChart", &MainFrame::on_btnPrinterMeasureChart_clicked, 18, 1 },
        { "btnPrinterMeasureReference", &MainFrame::on_btnPrinterMeasureReference_clicked, 19, 1 },
        { "btnLinkProfiling", &MainFrame::on_btnLinkProfiling_clicked, 20, 1 },
        { "btnLinkProfile", &MainFrame::onLinkProfileButtonClicked, 20, 1 },
        { "btnScannerProfiling", &MainFrame::on_btnScannerProfiling_clicked, 16, 0 },
        { "btnMosaixProof", &MainFrame::on_btnMosaixProof_clicked, 14, 1 },
        { "btnLighting", &MainFrame::on_btnLighting_clicked, 25, 1 },
        { "btnDataAnalysis", &MainFrame::on_btnDataAnalysis_clicked, 15, 1 },
        { "btnPatchSetEditor", &MainFrame::on_btnPatchSetEditor_clicked, 26, 1 },
        { "_displayProfilingButton", &MainFrame::onEasyModeDisplayProfilingButtonClicked, 3, -1 },
        { "_projectorProfilingButton", &MainFrame::onEasyModeProjectorProfilingButtonClicked, 4, -1 },
        { "_scannerProfilingButton", &MainFrame::onEasyModeScannerProfilingButtonClicked, 16, 0 },
        { "sgIterativeDisplay", &MainFrame::onIterativeDisplay, 1, -1 },
        { "sgIterativeDisplayQA", &MainFrame::onIterativeDisplayQA, 10, -1 },
        { "sgIterativeProjector", &MainFrame::onIterativeProjector, 2, -1 },
        { "_printerProfilingButton", &MainFrame::onEasyModePrinterProfilingButtonClicked, 5, 1 },
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.control);
        // Back to the landing page and the chosen printer, as the user would be before a click.
        window.onHomeButtonClicked();
        // Needed for every row, because a scanner or iterative start leaves 0 or -1 behind and the
        // next row expects to begin with 1.
        window.ui.cbColorSpace->setCurrentIndex(1);
        window.on_cbColorSpace_activated(1);
        // A marker value. A start has to replace the ink limit, so finding 250 afterwards would
        // mean that the old settings were carried over.
        factory.profileSettingsInfo()->setInkLimit(250);

        // Every button of the form is clicked once; the step bar's starts are sent as it sends them.
        const QString control = QString::fromLatin1(row.control);
        // These three starts come from signals of the step bar and have no button of their own, so
        // the test emits the signals. That covers the window's connections to them as well.
        if (control == QLatin1String("sgIterativeDisplay")) {
            emit window.ui._workflowFrame->sgIterativeDisplay();
        } else if (control == QLatin1String("sgIterativeDisplayQA")) {
            emit window.ui._workflowFrame->sgIterativeDisplayQA();
        } else if (control == QLatin1String("sgIterativeProjector")) {
            emit window.ui._workflowFrame->sgIterativeProjector();
        } else {
            auto* button = window.findChild<QAbstractButton*>(control);
            ASSERT_NE(button, nullptr);
            // click() does nothing on a disabled button. Without this check such a button would
            // show up as a confusing wrong type below.
            ASSERT_TRUE(button->isEnabled());
            button->click();
        }
        // The advanced scanner start turns easy mode on by itself. The easy mode scanner button
        // starts the same type 16 but is not checked for this.
        if (row.launch == &MainFrame::on_btnScannerProfiling_clicked) {
            EXPECT_TRUE(WorkflowSettings::instance()->useEasyMode());
            EXPECT_TRUE(window.scannerEasyModeActive());
        }

        EXPECT_NE(WorkFlow::getInstance(), nullptr);
        // The type is held in two places, the workflow instance and the workflow model, and a
        // start has to bring both to the same value.
        EXPECT_EQ(WorkFlow::workflowType(), row.type);
        EXPECT_EQ(WorkflowModel::getCurrentWorkflowType(), row.type);
        EXPECT_EQ(WorkflowModel::getCurrentColorSpace(), row.colorSpace);
        EXPECT_NE(factory.profileSettingsInfo()->inkLimit(), 250.0);
        EXPECT_NE(window.workflowModel()->getWorkflowStep(), eStepLandingsPage);
        EXPECT_EQ(window.ui.splitter->styleSheet(), QStringLiteral("splitterHorAssets"));
    }
    // Read after the loop, whose last row is the easy mode printer start. Keep that row last,
    // since a later start may change the flag.
    EXPECT_TRUE(patchSets.easyModeStarting);

    // The display types open on their settings step.
    window.onIterativeDisplay();
    EXPECT_EQ(window.workflowModel()->getWorkflowStep(), eWorkflowStep(16));
    window.onIterativeProjector();
    EXPECT_EQ(window.workflowModel()->getWorkflowStep(), eWorkflowStep(16));

    // The advanced scanner start turns easy mode on; Home turns it off again.
    window.ui.btnScannerProfiling->click();
    // Repeats the scanner start outside the loop to follow it with Home: the start turned easy
    // mode on for its own use, so going Home has to restore the professional mode that SetUp()
    // chose.
    EXPECT_EQ(WorkFlow::workflowType(), 16);
    EXPECT_EQ(WorkflowModel::getCurrentColorSpace(), 0);
    EXPECT_TRUE(WorkflowSettings::instance()->useEasyMode());
    EXPECT_TRUE(window.scannerEasyModeActive());
    window.onHomeButtonClicked();
    EXPECT_FALSE(WorkflowSettings::instance()->useEasyMode());
    EXPECT_FALSE(window.scannerEasyModeActive());
    EXPECT_EQ(window.ui.splitter->styleSheet(), QStringLiteral("splitterHorWorkflow"));
    EXPECT_EQ(window.ui._scrollArea->widget(), window.landingsView());
}

// The printer maker's selector: its own workflows are not in this edition, so their buttons say so
// and leave the running workflow.
TEST_F(MainFrameLaunchTest, ThePrinterMakersOwnWorkflowsSayTheyComeWithThatEditionOnly)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    MainFrame window(&factory, &displayModels.factory, nullptr);
    const struct {
        const char* button;
        const char* line;
    } table[] = {
        { "btnFerrantCalibration",
            "The printer maker's calibration comes with the printer maker's edition only; nothing is started." },
        { "btnPocketaPrinterProfiling",
            "The two-step printer profiling comes with the printer maker's edition only; nothing is started." },
        { "btnManageProfiles",
            "The profile management comes with the printer maker's edition only; nothing is started." },
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.button);
        // Taken before each click, so the comparison afterwards shows that the click left the type
        // alone, whatever an earlier test had started.
        const int before = WorkFlow::workflowType();
        auto* button = window.findChild<QAbstractButton*>(QLatin1String(row.button));
        ASSERT_NE(button, nullptr);
        // Made anew for each button just before the click, so that a line logged by the previous
        // row cannot satisfy this one.
        LogFileWatch log;
        button->click();
        EXPECT_TRUE(log.contains(QLatin1String(row.line))) << log.added().toStdString();
        EXPECT_EQ(WorkFlow::workflowType(), before);
    }
    // Their page holds the selector's six buttons with their captions.
    const QStringList captions { "Calibrate My Ferrant 5120DN", "Display Profiling", "Printer Profiling",
        "Printer Profile Optimization", "Custom Color Correction", "Manage Profiles" };
    // The captions are compared as a sequence, in the order findChildren() walks the page, so
    // rearranging the buttons in the form can fail this as well as renaming one.
    QStringList shown;
    for (QPushButton* button : window.ui.ferrantWorkflowPage->findChildren<QPushButton*>())
        shown << button->text();
    EXPECT_EQ(shown, captions);
}

TEST_F(MainFrameLaunchTest, AStartRefusedForWantOfADisplayKeepsTheLandingPage)
{
    // Undoes what SetUp() switched on: with the check active, the single display of another maker
    // does not count and the start has to be refused.
    WorkflowSettings::instance()->setStringValue(QStringLiteral("IgnoreDisplayCheck"), QStringLiteral("false"));
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    MainFrame window(&factory, &displayModels.factory, nullptr);
    window.show(); // on the landing page
    window.on_btnPrinterProfiling_clicked();
    // Exactly one box, so that the refusal is told once; the two checks after its text show that
    // neither the step nor the splitter has moved on to a workflow.
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes.first().second, QStringLiteral("Failed to find any of the supported Ordvane displays."));
    EXPECT_EQ(window.workflowModel()->getWorkflowStep(), eStepLandingsPage);
    EXPECT_EQ(window.ui.splitter->styleSheet(), QStringLiteral("splitterHorWorkflow"));
}

// Tests the section slots twice: called directly for the printer section, then through the real
// buttons of all five sections in the table.
TEST_F(MainFrameLaunchTest, SectionButtonsShowTheirBodiesAndRememberIt)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    MainFrame window(&factory, &displayModels.factory, nullptr);
    window.show();
    VelquorSettings* settings = VelquorSettings::instance();
    window.on_printerWidgetButton_clicked(false);
    EXPECT_TRUE(window.ui.printerWorkflows->isHidden());
    EXPECT_FALSE(settings->printerProfilingMenuExpanded());
    window.on_printerWidgetButton_clicked(true);
    EXPECT_FALSE(window.ui.printerWorkflows->isHidden());
    EXPECT_TRUE(settings->printerProfilingMenuExpanded());

    // The expand buttons of the form, clicked: each click flips its section and stores it.
    const struct {
        QAbstractButton* expander;
        QWidget* body;
        // A pointer to the getter, so that one loop can ask the settings for a different section
        // in each row.
        bool (VelquorSettings::*stored)() const;
        const char* key;
    } table[] = {
        { window.ui.displayWidgetButton, window.ui.displayWidget, &VelquorSettings::displayProfilingMenuExpanded,
            "DisplayProfilingMenu" },
        { window.ui.projectorWidgetButton, window.ui.projectorWidget, &VelquorSettings::projectorProfilingMenuExpanded,
            "ProjectorProfilingMenu" },
        { window.ui.printerWidgetButton, window.ui.printerWorkflows, &VelquorSettings::printerProfilingMenuExpanded,
            "PrinterProfilingMenu" },
        { window.ui.toolsWidgetButton, window.ui.toolsWidget, &VelquorSettings::toolsMenuExpanded, "ToolsMenu" },
        { window.ui.scannerWidgetButton, window.ui.btnScannerProfiling, &VelquorSettings::scannerProfilingMenuExpanded,
            "ScannerProfilingMenu" },
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.key);
        // Closes first and opens second, which covers both directions and leaves each section
        // open.
        for (bool open : { false, true }) {
            // Sets the opposite state first, since click() toggles. For open = false the button is
            // set checked and the click unchecks it, so the result does not depend on what the
            // settings held. setChecked() does not emit clicked(), so the slot runs for the click
            // alone.
            row.expander->setChecked(!open);
            row.expander->click();
            EXPECT_EQ(row.expander->isChecked(), open);
            EXPECT_EQ(row.body->isHidden(), !open);
            EXPECT_EQ((settings->*row.stored)(), open);
            // Reads the stored value by its key too, so a getter that answers from somewhere else
            // than the settings entry would be noticed.
            EXPECT_EQ(settings->value(QLatin1String(row.key)).toBool(), open);
        }
    }
}

// The name's route depends on the type: type 6 takes a linearization file, type 14 gets the name
// before the start and type 7 after it. The hooks note the running type at the moment they are
// called, which is how the test tells before from after.
TEST_F(MainFrameLaunchTest, AnIterativeStartHandsTheProfileNameOnByType)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    MainFrame window(&factory, &displayModels.factory, nullptr);
    // The launch controls act on the window's own patch-set model.
    ASSERT_NE(WorkflowPages::instance().patchSetModel, nullptr);
    PatchSetModel& patchSets = *WorkflowPages::instance().patchSetModel;

    // Kept for comparison, so that the refused file further down can be shown to have changed
    // nothing.
    const QString linearization = patchSets.linearizationFile();
    window.onStartIterativeProfileWithProfileName(QStringLiteral("p.icc"), eWorkflowType(6));
    EXPECT_EQ(WorkFlow::workflowType(), 6);
    EXPECT_TRUE(prompts.boxes.isEmpty()) << "only a linearization result is taken as one";
    // A linearization result is checked in the workspace; one that is not there is refused.
    window.onStartIterativeProfileWithProfileName(QStringLiteral("lin.rxf"), eWorkflowType(6));
    // The file "lin.rxf" does not exist in the workspace, so its check fails with one box, while
    // "p.icc" above went by without any.
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes.first().first, QStringLiteral("Invalid linearization file"));
    EXPECT_EQ(patchSets.linearizationFile(), linearization);
    prompts.boxes.clear();

    // Holds -1 until a hook has run, a value that none of the expected types has.
    int typeWhenHanded = -1;
    QString handed;
    window.pageHooks().setMosaixActiveProfile = [&](const QString& name) {
        handed = name;
        typeWhenHanded = WorkFlow::workflowType();
    };
    window.onStartIterativeProfileWithProfileName(QStringLiteral("proof.icc"), eWorkflowType(14));
    EXPECT_EQ(handed, QStringLiteral("proof.icc"));
    // Still the type of the previous start. Had the name been handed on after the start, 14 would
    // be read here.
    EXPECT_EQ(typeWhenHanded, 6); // before the start
    EXPECT_EQ(WorkFlow::workflowType(), 14);

    window.pageHooks().patchSetProfileDropped = [&](const QString& name) {
        handed = name;
        typeWhenHanded = WorkFlow::workflowType();
    };
    window.onStartIterativeProfileWithProfileName(QStringLiteral("opt.icc"), eWorkflowType(7));
    EXPECT_EQ(handed, QStringLiteral("opt.icc"));
    // Type 14 was running before this call, so reading 7 shows that the workflow had been started
    // by the time the name arrived.
    EXPECT_EQ(typeWhenHanded, 7); // after the start
    // A start that sets a wait cursor must also take it away, or it would stay for the whole
    // application.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Walks through the types with cancelled dialogs to check folders and filters, then gives a path
// once to check the signals and their order.
TEST_F(MainFrameLaunchTest, WorkflowFilesAreChosenInTheFolderAndFilterOfTheType)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    MainFrame window(&factory, &displayModels.factory, nullptr);
    ChosenFiles files;
    QSignalSpy loads(&window, &MainFrame::sgLoadWorkFlow);
    QSignalSpy saves(&window, &MainFrame::sgSaveWorkFlow);
    QList<int> rebuilds;
    QObject::connect(
        window.assetsModel(), &AssetsModel::sgRebuildAssetView, [&](eWorkflowType type) { rebuilds << type; });
    using W = WorkspaceUtilities;
    // The same 2 is set as the current colour space in the loop, so the expected folders are those
    // of that colour space.
    const TestChartColorSpace cs = TestChartColorSpace(2);
    const struct {
        int type;
        QString folder;
        QString filter;
    } table[] = {
        { 1, W::getDisplayWorkflowsFolder(), QStringLiteral("Display Workflow Files (*.dwxf)") },
        { 2, W::getProjectorWorkflowsFolder(), QStringLiteral("Projector Workflow Files (*.pjxf)") },
        { 18, W::getMeasureChartWorkflowsFolder(cs), QStringLiteral("Measure Chart Workflow Files (*.cwxf)") },
        { 19, W::getMeasureReferenceWorkflowsFolder(cs), QStringLiteral("Measure Reference Workflow Files (*.rwxf)") },
        { 20, W::getDeviceLinkProfilingWorkflowsFolder(),
            QStringLiteral("Device Link Profiling Workflow Files (*.lwxf)") },
        { 6, W::getPrinterWorkflowsFolder(eWorkflowType(6), cs), QStringLiteral("Printer Workflow Files (*.pwxf)") },
        { 13, W::getPrinterWorkflowsFolder(eWorkflowType(13), cs), QStringLiteral("Printer Workflow Files (*.pwxf)") },
    };
    const QString chosen = QDir::temp().filePath(QStringLiteral("velquor-launch-test.pwxf"));
    for (const auto& row : table) {
        SCOPED_TRACE(row.type);
        WorkflowModel::setCurrentWorkflowType(row.type, 2);
        // An empty answer makes both dialogs of this row count as cancelled.
        files.answer.clear();
        window.onLoadWorkFlowButtonClicked();
        EXPECT_EQ(files.caption, QStringLiteral("Load Workflow File"));
        EXPECT_EQ(files.folder, row.folder);
        EXPECT_EQ(files.filter, row.filter);
        window.onSaveWorkFlowButtonClicked();
        EXPECT_EQ(files.caption, QStringLiteral("Save Workflow File"));
        // Type 13 loads and saves in different places: the load uses the printer workflow folder
        // of the current colour space 2, the save uses the QA folder of colour space 1 with a
        // filter of its own.
        if (row.type == 13) {
            EXPECT_EQ(files.folder, W::getPrinterQAWorkflowsFolder(TestChartColorSpace(1)));
            EXPECT_EQ(files.filter, QStringLiteral("PrinterQA Workflow Files (*.pwxf)"));
        } else {
            EXPECT_EQ(files.folder, row.folder);
            EXPECT_EQ(files.filter, row.filter);
        }
        // Nothing resets the three counts between rows, so one signal sent after any cancelled
        // dialog fails this row and those after it.
        EXPECT_EQ(loads.count() + saves.count() + rebuilds.count(), 0);
    }

    WorkflowModel::setCurrentWorkflowType(6, 1);
    files.answer = chosen;
    window.onLoadWorkFlowButtonClicked();
    ASSERT_EQ(loads.count(), 1);
    EXPECT_EQ(loads.first().first().toString(), chosen);
    // The window's rebuild of the asset browser comes after the save.
    QStringList order;
    // Connected after the cancelled rounds, so the list starts with the one real save. The lambdas
    // run directly at the emit, which makes the list the true order of the signals.
    QObject::connect(&window, &MainFrame::sgSaveWorkFlow, [&] { order << "save"; });
    QObject::connect(window.assetsModel(), &AssetsModel::sgRebuildAssetView, [&] { order << "rebuild"; });
    window.onSaveWorkFlowButtonClicked();
    ASSERT_EQ(saves.count(), 1);
    EXPECT_EQ(saves.first().first().toString(), chosen);
    // The list is checked first because last() on an empty one is not allowed.
    ASSERT_FALSE(rebuilds.isEmpty());
    EXPECT_EQ(rebuilds.last(), 6);
    ASSERT_TRUE(order.contains(QStringLiteral("save")));
    // Compares the first save with the last rebuild. For "save", "rebuild" that is 0 < 1; without
    // a rebuild lastIndexOf() gives -1 and the check fails. An extra rebuild before the save is
    // accepted.
    EXPECT_LT(order.indexOf(QStringLiteral("save")), order.lastIndexOf(QStringLiteral("rebuild")));
    QFile::remove(chosen);
}

// Loads two workflows, one through the slot and one through the model's signal. In both the models
// have to be refreshed and the loaded step shown.
TEST_F(MainFrameLaunchTest, ALoadedWorkflowRefreshesItsModelThenShowsItsStep)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    MainFrame window(&factory, &displayModels.factory, nullptr);
    int refreshed = 0;
    window.pageHooks().refreshOBCAfterWorkflowLoad = [&] { ++refreshed; };

    // Both calls are needed: one makes the workflow object, the other sets the type and colour
    // space in the workflow model.
    WorkFlow::createInstance(eWorkflowType(8));
    WorkflowModel::setCurrentWorkflowType(8, 1);
    window.onWorkflowLoaded(eWorkflowStep(11));
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(window.workflowModel()->getWorkflowStep(), eWorkflowStep(11));

    WorkFlow::createInstance(eWorkflowType(6));
    WorkflowModel::setCurrentWorkflowType(6, 1);
    MeasurementModel* measurements = factory.getMeasurementModel();
    QStringList order;
    QObject::connect(measurements, &MeasurementModel::sgTestChartInfoUpdated, [&] { order << "chart"; });
    QObject::connect(measurements, &MeasurementModel::sgWorkflowLoaded, [&] { order << "workflow"; });
    emit window.workflowModel()->sgJumpToWorkflowStep(eWorkflowStep(8));
    // Whoever listens to the second signal can count on the chart being the loaded one, so the
    // chart has to be announced first.
    EXPECT_EQ(order, (QStringList { "chart", "workflow" }));
    EXPECT_EQ(window.workflowModel()->getWorkflowStep(), eWorkflowStep(8));
    // Still 1 from the type 8 load; loading type 6 must not run that hook.
    EXPECT_EQ(refreshed, 1);

    LogFileWatch log;
    // The value 3 is neither the save nor the load button, and is expected to be logged and
    // otherwise ignored.
    window.onEnableWorkflowButton(eWorkflowButton(3), true);
    EXPECT_TRUE(log.contains(QStringLiteral("MainFrame::onEnableWorkflowButton(): Unknown button code.")));
    window.onEnableWorkflowButton(eSaveWorkflowButton, false);
    EXPECT_FALSE(window.saveWorkflowButton()->isEnabled());
    window.onEnableWorkflowButton(eLoadWorkflowButton, false);
    EXPECT_FALSE(window.loadWorkflowButton()->isEnabled());
}

// Needs no window and no fixture, since routeAsset() gets the type, colour space and step as
// arguments and asks the context for the rest.
TEST(AssetRouting, TheFirstMatchingKindDecidesAndItsStepMustFit)
{
    const QString profiles = QStringLiteral("/profiles/");
    AssetRoutingContext context;
    // Stands for the lookup of the folder a profile lies in. A name that begins with "unlisted"
    // gets an empty folder, and the route expected for it is None.
    context.profileFolder
        = [&](const QString& name) { return name.startsWith(QLatin1String("unlisted")) ? QString() : profiles; };
    // Goes by the text "link" in the path, so no file has to exist. The folder "/profiles/" does
    // not contain that text and cannot trigger it.
    context.isDeviceLink = [](const QString& path) { return path.contains(QLatin1String("link")); };
    using W = WorkspaceUtilities;
    const TestChartColorSpace cmyk = TestChartColorSpace(1);
    // Each row is a file name, a type, a step and the expected receiver and path; None goes with
    // an empty path. Pairs of rows show the boundaries: "s.sxf" is refused on step 12 and taken on
    // step 13, and "link.icc" goes to the link page for type 6 and type 1 alike, so the link check
    // comes before the type. "A.ICC" and "r.RMXF" show that the case of the suffix does not count.
    const struct {
        const char* name;
        int type;
        int step;
        AssetReceiver receiver;
        QString path;
    } table[] = {
        { "A.ICC", 6, 6, AssetReceiver::PatchSetProfile, profiles + "A.ICC" },
        { "a.icm", 6, 14, AssetReceiver::MainFrameIccProfile, profiles + "a.icm" },
        { "link.icc", 6, 6, AssetReceiver::LinkProfileProfile, profiles + "link.icc" },
        { "link.icc", 1, 16, AssetReceiver::LinkProfileProfile, profiles + "link.icc" },
        { "unlisted.icc", 6, 6, AssetReceiver::None, QString() },
        { "a.icc", 6, 9, AssetReceiver::None, QString() },
        { "a.icc", 15, 37, AssetReceiver::DataSetB, profiles + "a.icc" },
        { "s.sxf", 6, 12, AssetReceiver::None, QString() },
        { "s.sxf", 6, 13, AssetReceiver::ProfileSettingsSettings, W::getProfileSettingsFolder(cmyk) + "s.sxf" },
        { "m.mxf", 13, 9, AssetReceiver::ReferenceQAByName, QStringLiteral("m.mxf") },
        { "m.mxf", 13, 8, AssetReceiver::MeasurementMeasurement, W::getQAMeasurementsFolder(cmyk) + "m.mxf" },
        { "m.mxf", 13, 6, AssetReceiver::None, QString() },
        { "m.mxf", 6, 8, AssetReceiver::MeasurementMeasurement, W::getMeasurementsFolder(cmyk) + "m.mxf" },
        { "m.mxf", 6, 36, AssetReceiver::None, QString() },
        { "p.pxf", 6, 6, AssetReceiver::PatchSetPatchSet, W::getPatchSetsFolder(cmyk) + "p.pxf" },
        { "p.pxf", 13, 58, AssetReceiver::PatchSetEditorPatchSet, W::getControlPatchesFolder(cmyk) + "p.pxf" },
        { "c.cmxf", 6, 12, AssetReceiver::MeasurementMeasurement,
            W::getMeasureChartMeasurementsFolder(cmyk) + "c.cmxf" },
        { "r.RMXF", 1, 16, AssetReceiver::MeasurementMeasurement,
            W::getMeasureReferenceMeasurementsFolder(cmyk) + "r.RMXF" },
        { "w.dwxf", 6, 12, AssetReceiver::LoadWorkflow, W::getDisplayWorkflowsFolder() + "w.dwxf" },
        { "w.pwxf", 7, 4, AssetReceiver::LoadWorkflow,
            W::getPrinterWorkflowsFolder(eWorkflowType(7), cmyk) + "w.pwxf" },
        { "w.cwxf", 18, 57, AssetReceiver::LoadWorkflow, W::getMeasureChartWorkflowsFolder(cmyk) + "w.cwxf" },
        { "w.lwxf", 20, 45, AssetReceiver::None, QString() },
        { "ref.TXT", 13, 9, AssetReceiver::ReferenceQAMeasurement,
            W::getReferenceMeasurementsFolder(cmyk) + "ref.TXT" },
        { "ref.txt", 13, 8, AssetReceiver::None, QString() },
        { "o.dpxf", 1, 16, AssetReceiver::DisplayOptionsOptions, W::getDisplayProfileOptionsFolder() + "o.dpxf" },
        { "o.ppxf", 2, 16, AssetReceiver::DisplayOptionsOptions, W::getProjectorProfileOptionsFolder() + "o.ppxf" },
        { "m.pmxf", 2, 24, AssetReceiver::DisplayMeasurementMeasurements,
            W::getProjectorMeasurementsFolder() + "m.pmxf" },
        { "l.lsxf", 20, 43, AssetReceiver::LinkProfileSettings, W::getDeviceLinkProfileSettingsFolder() + "l.lsxf" },
        { "notes.pdf", 6, 6, AssetReceiver::None, QString() },
    };
    for (const auto& row : table) {
        SCOPED_TRACE(QStringLiteral("%1 type %2 step %3").arg(row.name).arg(row.type).arg(row.step).toStdString());
        // The 1 is the colour space and has to agree with cmyk above, from which the expected
        // folders are made.
        const AssetRoute route = routeAsset(QString::fromLatin1(row.name), row.type, 1, row.step, context);
        // Compared as integers so that a failure can print them; the receiver's name is added to
        // make the number readable.
        EXPECT_EQ(int(route.receiver), int(row.receiver)) << assetReceiverName(route.receiver).toStdString();
        EXPECT_EQ(route.path, row.path);
    }
}

// Follows a file from the asset list through the window to one of two ends: the page hook for a
// page's own files, or the window's load signal for workflow files.
TEST_F(MainFrameLaunchTest, ADoubleClickedFileReachesItsPageOrTheWorkflowModel)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    MainFrame window(&factory, &displayModels.factory, nullptr);
    QList<QPair<AssetReceiver, QString>> delivered;
    window.pageHooks().assetDropped = [&](AssetReceiver receiver, const QString& path) {
        delivered.append({ receiver, path });
    };
    // Replaces the search for a profile's folder, so the test does not depend on the profiles
    // installed on the machine.
    window.pageHooks().findProfileFolder = [](const QString&) { return QStringLiteral("/listed/"); };
    QSignalSpy loads(&window, &MainFrame::sgLoadWorkFlow);
    QStandardItemModel assets;
    assets.appendRow(new QStandardItem(QStringLiteral("chart.sxf")));
    assets.appendRow(new QStandardItem(QStringLiteral("mine.cwxf")));

    WorkflowModel::setCurrentWorkflowType(6, 1);
    // Step 12 does not take an .sxf file and step 13 does, so the same index is first ignored and
    // then delivered.
    window.workflowModel()->setWorkflowStep(eWorkflowStep(12));
    window.onFileSelectedForLoading(assets.index(0, 0));
    EXPECT_TRUE(delivered.isEmpty());
    window.workflowModel()->setWorkflowStep(eWorkflowStep(13));
    window.onFileSelectedForLoading(assets.index(0, 0));
    ASSERT_EQ(delivered.size(), 1);
    EXPECT_EQ(delivered.first().first, AssetReceiver::ProfileSettingsSettings);
    EXPECT_EQ(delivered.first().second,
        WorkspaceUtilities::getProfileSettingsFolder(TestChartColorSpace(1)) + QStringLiteral("chart.sxf"));

    // A .cwxf file is loaded although the current type is 6 and the step is 13. Its folder follows
    // from the suffix and the colour space.
    window.onFileSelectedForLoading(assets.index(1, 0));
    ASSERT_EQ(loads.count(), 1);
    EXPECT_EQ(loads.first().first().toString(),
        WorkspaceUtilities::getMeasureChartWorkflowsFolder(TestChartColorSpace(1)) + QStringLiteral("mine.cwxf"));

    // An index without a model names no file.
    window.onFileSelectedForLoading(QModelIndex());
    // Both counts stay as they were, so the invalid index was neither delivered nor loaded.
    EXPECT_EQ(delivered.size(), 1);
    EXPECT_EQ(loads.count(), 1);
}

// Makes each stage of a dropped profile fail in turn: the measurements, then the lighting, then
// the profile settings. Each failure has a sentence of its own in the log, which tells how far the
// drop went.
TEST_F(MainFrameLaunchTest, ADroppedProfileFailsClearlyAndNothingLeavesTheSlot)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    // Declared before the window and so destroyed after it, because the page registry is pointed
    // at this object while the window is in use.
    ScriptedMeasurementModel measurements(&wrapper, factory.testChartInfo());
    MainFrame window(&factory, &displayModels.factory, nullptr);
    // Set after the window is made, so that the scripted model takes the place of whatever the
    // registry held by then.
    WorkflowPages::instance().measurementModel = &measurements;
    WorkFlow::createInstance(eWorkflowType(20));
    WorkflowModel::setCurrentWorkflowType(20, 1);
    const QString path = QDir::temp().filePath(QStringLiteral("no-such-link.icc"));

    {
        // Every stage has its own block and its own watch, so a sentence logged by one stage
        // cannot be taken for the next. Here no load function is set, which counts as a failure to
        // load.
        LogFileWatch log;
        window.onIccProfileDropped(path);
        EXPECT_TRUE(log.contains(QStringLiteral("Failed to load measurements from Profile.")));
    }
    // The profile steps of the step bar drop into the same slot.
    for (WorkflowButton* step :
        { window.ui._workflowFrame->getIccProfileButton(), window.ui._workflowFrame->getIccDisplayProfileButton() }) {
        LogFileWatch log;
        emit step->sgIccProfileDropped(path);
        // Exactly once, not just at all: a button connected to the slot twice would log the
        // sentence twice.
        EXPECT_EQ(log.count(QStringLiteral("Failed to load measurements from Profile.")), 1);
    }
    {
        LogFileWatch log;
        // Qt does not support exceptions that pass through its signal delivery, so the slot has to
        // catch them itself. The program's own exception type and other standard exceptions get
        // different sentences.
        measurements.load = [](const QString&) -> bool { throw Exception(QStringLiteral("bad profile")); };
        EXPECT_NO_THROW(window.onIccProfileDropped(path));
        EXPECT_TRUE(log.contains(QStringLiteral("CMD caught exception; command canceled.")));
    }
    {
        LogFileWatch log;
        measurements.load = [](const QString&) -> bool { throw std::runtime_error("bad"); };
        EXPECT_NO_THROW(window.onIccProfileDropped(path));
        EXPECT_TRUE(log.contains(QStringLiteral("CMD caught unexpected exception; command canceled.")));
    }
    {
        // Measurements loaded: the settings follow, and a missing lighting page stops them.
        LogFileWatch log;
        // With the measurements loaded the next stage is reached. No lighting hook is set yet, so
        // that stage is the one that fails.
        measurements.load = [](const QString&) { return true; };
        window.onIccProfileDropped(path);
        EXPECT_FALSE(log.contains(QStringLiteral("Failed to load measurements from Profile.")));
        EXPECT_TRUE(log.contains(QStringLiteral("Failed to load lighting settings from Profile.")));
    }
    {
        LogFileWatch log;
        // Now the lighting succeeds and the settings fail, which shows that the settings come
        // last.
        window.pageHooks().loadLightingFromProfile = [](const QString&) { return true; };
        window.pageHooks().loadProfileSettingsFromProfile = [](const QString&) { return false; };
        window.onIccProfileDropped(path);
        EXPECT_TRUE(log.contains(QStringLiteral("Failed to load profile settings from Profile.")));
    }
    ASSERT_TRUE(VelquorTest::eventLoopTurned()); // the check's own warnings come after a zero-length timer
}

TEST_F(MainFrameLaunchTest, TheLockButtonWritesTheProtectionUnlessItIsLocked)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    MainFrame window(&factory, &displayModels.factory, nullptr);
    // The launch controls act on the window's own patch-set model.
    ASSERT_NE(WorkflowPages::instance().patchSetModel, nullptr);
    PatchSetModel& patchSets = *WorkflowPages::instance().patchSetModel;
    window.show();
    // The landing page keeps the title bar hidden, so its parts are shown by hand here and the
    // label is set to a known start.
    window.ui._titleWidget->show();
    window.ui._lockButton->show();
    window.ui._lblWriteProtect->hide();

    window.ui._lockButton->click();
    EXPECT_TRUE(patchSets.writeProtected());
    // Asks whether the label would be visible inside the title widget, which does not depend on
    // whether the window itself is on the screen.
    EXPECT_TRUE(window.ui._lblWriteProtect->isVisibleTo(window.ui._titleWidget));
    window.ui._lockButton->click();
    EXPECT_FALSE(patchSets.writeProtected());
    EXPECT_FALSE(window.ui._lblWriteProtect->isVisibleTo(window.ui._titleWidget));
    EXPECT_TRUE(prompts.boxes.isEmpty());

    patchSets.setWriteProtected(true);
    // Two separate flags: the protection is what the button switches, the lock forbids switching
    // it. With both set, the click has to give one box and leave the protection on.
    patchSets.testChartInfo()->setLockWriteProtection(true);
    const bool before = window.ui._lockButton->isChecked();
    window.ui._lockButton->click();
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes.first().first, QStringLiteral("Cannot unlock write protection"));
    EXPECT_EQ(prompts.boxes.first().second, QStringLiteral("This file is locked against editing"));
    EXPECT_TRUE(patchSets.writeProtected());
    EXPECT_EQ(window.ui._lockButton->isChecked(), !before);
}

// Drops the same profile twice, with No and then with Yes to the copy question. It is shown both
// times; the copy and the rebuild of the asset browser depend on the answer.
TEST_F(MainFrameLaunchTest, ADisplayProfileIsOfferedForCopyingAndShownEitherWay)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    MainFrame window(&factory, &displayModels.factory, nullptr);
    ShownProfiles displayProfiles;
    WorkflowPages::instance().displayIccProfileModel = &displayProfiles;
    QSignalSpy shown(&displayProfiles, &IccProfileModel::sgProfileLoaded);
    QList<int> rebuilds;
    QObject::connect(&window, &MainFrame::sgRebuildAssetView, [&](eWorkflowType type) { rebuilds << type; });
    const QString outside = QDir::temp().filePath(QStringLiteral("velquor-launch-display.icc"));
    ASSERT_EQ(writeDisplayProfile(outside), outside);
    // A precondition: the copy question is expected for the program's own profiles, so a wrong
    // creator should stop the test here and not as a missing box later.
    ASSERT_TRUE(KaleonSDKWrapper::instance()->profileCreatorMatches(outside));
    WorkFlow::createInstance(eWorkflowType(1));
    WorkflowModel::setCurrentWorkflowType(1, -1);

    prompts.answerYes = false;
    window.onIccProfileDropped(outside);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_TRUE(prompts.boxes.first().second.startsWith(QStringLiteral("Would you like to copy this file")));
    EXPECT_EQ(shown.count(), 1);
    EXPECT_TRUE(rebuilds.isEmpty());
    // The copy keeps the file's name and goes into the profile folder, outside the temporary one,
    // so the test has to remove it itself.
    const QString copied
        = WorkspaceUtilities::getColorSyncProfilesFolder(false) + QStringLiteral("velquor-launch-display.icc");
    EXPECT_FALSE(QFileInfo::exists(copied));

    prompts.answerYes = true;
    window.onIccProfileDropped(outside);
    // The spy counts on from the first drop, so 2 means once more. The rebuild list, still empty
    // after No, now holds type 1 exactly once.
    EXPECT_EQ(shown.count(), 2);
    EXPECT_EQ(rebuilds, (QList<int> { 1 }));
    EXPECT_TRUE(QFileInfo::exists(copied));
    QFile::remove(copied);
    QFile::remove(outside);
}

// The program's CMYK profile marked as made by the program, but without the CxF3 data its
// measurements would be read from.
QString writePrinterProfileWithoutCxf(const QString& path)
{
    // Opened for reading: the changed tag lives in memory and is saved under the new path, so the
    // profile of the build is left as it is.
    cmsHPROFILE profile = cmsOpenProfileFromFile(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc", "r");
    if (!profile)
        return QString();
    cmsHANDLE dict = cmsDictAlloc(nullptr);
    cmsDictAddEntry(dict, L"CreatorApp", L"Velquor", nullptr, nullptr);
    // The file is saved only if the tag was written. encodeName() turns the path into the bytes
    // the file system expects, as the engine takes a plain C string.
    const bool written = cmsWriteTag(profile, cmsSigMetaTag, dict)
        && cmsSaveProfileToFile(profile, QFile::encodeName(path).constData());
    // The engine keeps its own copy of a written tag, so the dictionary is freed here, after a
    // failure too.
    cmsDictFree(dict);
    cmsCloseProfile(profile);
    return written ? path : QString();
}

TEST_F(MainFrameLaunchTest, APrinterProfileWithoutItsMeasurementsGoesNoFurther)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    ScriptedMeasurementModel measurements(&wrapper, factory.testChartInfo());
    MainFrame window(&factory, &displayModels.factory, nullptr);
    WorkflowPages::instance().measurementModel = &measurements;
    // Counts how often the measurements are asked for. It has to stay 0 in this test, since both
    // profiles are turned away by the check before the load.
    int asked = 0;
    measurements.load = [&](const QString&) {
        ++asked;
        return true;
    };
    WorkFlow::createInstance(eWorkflowType(6));
    WorkflowModel::setCurrentWorkflowType(6, 1);
    // A profile the program did not make is refused by the check before anything is read. The
    // check holds its questions back for a while after one; an earlier test may have asked.
    KaleonSDKWrapper::instance()->onEnableProfileErrorDialogs();
    LogFileWatch log;
    window.onIccProfileDropped(QDir::temp().filePath(QStringLiteral("no-such-printer.icc")));
    // The check sends its warnings after the slot has returned, so the event loop has to turn once
    // before the log and the boxes are looked at.
    ASSERT_TRUE(VelquorTest::eventLoopTurned());
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(log.contains(QStringLiteral("Failed to load measurements from Profile.")));

    // One of the program's own printer profiles without its CxF3 data: the CxF3 wrapper says why.
    KaleonSDKWrapper::instance()->onEnableProfileErrorDialogs();
    // Drops the boxes of the first profile, so that the sentence searched for below comes from the
    // second.
    prompts.boxes.clear();
    const QString withoutCxf = QDir::temp().filePath(QStringLiteral("velquor-launch-no-cxf.icc"));
    ASSERT_EQ(writePrinterProfileWithoutCxf(withoutCxf), withoutCxf);
    // Shows that the creator is accepted, which leaves the missing CxF3 data as the reason for the
    // refusal.
    ASSERT_TRUE(KaleonSDKWrapper::instance()->profileCreatorMatches(withoutCxf));
    window.onIccProfileDropped(withoutCxf);
    ASSERT_TRUE(VelquorTest::eventLoopTurned());
    EXPECT_EQ(asked, 0);
    // Searches all boxes for the sentence, so other boxes next to it do not matter.
    bool told = false;
    for (const auto& box : prompts.boxes)
        told = told || box.second.startsWith(QStringLiteral("This profile lacks CxF data"));
    EXPECT_TRUE(told);
    QFile::remove(withoutCxf);
}

// A printer profile of the program with its measurements embedded: the printer workflows'
// measurement model takes them.
TEST_F(MainFrameLaunchTest, APrinterProfileWithItsMeasurementsFillsTheChart)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    MainFrame window(&factory, &displayModels.factory, nullptr);
    // Needed before the drop, because here the real measurement model reads the embedded document
    // and no scripted one takes its place.
    installMeasurementFileReaders();
    WorkFlow::createInstance(eWorkflowType(6));
    WorkflowModel::setCurrentWorkflowType(6, 1);
    ASSERT_NE(WorkFlow::getInstance()->getMeasurementModel(), nullptr);

    TestChartInfo measured;
    measured.setColorSpace(1);
    QList<ZVCT::Patch> patches;
    // Six distinct patches: cyan rises by 10 and lightness falls by 5 at every step, from cyan 0
    // with L 90 to cyan 50 with L 65. The 6 is what the count at the end is compared with.
    for (int i = 0; i < 6; ++i) {
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::CmykColorValue(QVector<double> { 10.0 * i, 0, 0, 0 }));
        patch.addMeasuredColor(eIlluminationM0,
            new ZVCT::LabColorValue(QVector<double> { 90.0 - 5 * i, 0, 0 }, kZVIlluminantD50, kZVObserver2Degree));
        patches.append(patch);
    }
    measured.setPatches(patches, QStringLiteral("All"));
    const QString document = QDir::temp().filePath(QStringLiteral("velquor-launch-measurements.mxf"));
    {
        // The writer lives in this block so that it is destroyed, and its file finished, before
        // the document is read back below.
        std::unique_ptr<Cxf3MeasurementFile> out(Cxf3MeasurementFile::createForSave(document, true, 3));
        auto* writer = dynamic_cast<Cxf3MeasurementFile1_1*>(out.get());
        ASSERT_TRUE(writer && writer->saveChartAndWrite(measured, {}));
    }
    QFile text(document);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QByteArray bytes = text.readAll();
    const QString plain = QDir::temp().filePath(QStringLiteral("velquor-launch-plain.icc"));
    const QString withCxf = QDir::temp().filePath(QStringLiteral("velquor-launch-with-cxf.icc"));
    ASSERT_EQ(writePrinterProfileWithoutCxf(plain), plain);
    {
        cmsHPROFILE profile = cmsOpenProfileFromFile(QFile::encodeName(plain).constData(), "r");
        ASSERT_TRUE(profile);
        // A raw tag is written byte for byte, so the ICC text type is put together by hand: the
        // four letters "text", four reserved zero bytes, the document and a closing zero. The tag
        // is 9 bytes longer than the document.
        const QByteArray tag = QByteArray("text", 4) + QByteArray(4, '\0') + bytes + QByteArray(1, '\0');
        cmsWriteRawTag(profile, cmsTagSignature(KL_CXF_TAG_SIGNATURE), tag.constData(), cmsUInt32Number(tag.size()));
        // Saved under a second name because the engine still reads the unchanged tags from the
        // open source file, which must not be overwritten meanwhile.
        ASSERT_TRUE(cmsSaveProfileToFile(profile, QFile::encodeName(withCxf).constData()));
        cmsCloseProfile(profile);
    }
    KaleonSDKWrapper::instance()->onEnableProfileErrorDialogs();
    LogFileWatch log;
    window.onIccProfileDropped(withCxf);
    ASSERT_TRUE(VelquorTest::eventLoopTurned());
    EXPECT_FALSE(log.contains(QStringLiteral("Failed to load measurements from Profile.")))
        << log.added().toStdString();
    // The count comes from the running workflow's own model, so it shows that the six patches made
    // the whole way: written, embedded, extracted and loaded.
    EXPECT_EQ(WorkFlow::getInstance()->getMeasurementModel()->testChartInfo()->patchCount(), 6);
    QFile::remove(withCxf);
    QFile::remove(plain);
    QFile::remove(document);
}

// A copy of the profile at source whose description is description, with the program's metadata
// (CreatorType when one is given) and, when cxf is not empty, that CxF3 document as its CxF tag.
QString writeDescribedProfile(const QString& source, const QString& path, const wchar_t* description,
    const wchar_t* creatorType, const QByteArray& cxf)
{
    cmsHPROFILE profile = cmsOpenProfileFromFile(QFile::encodeName(source).constData(), "r");
    if (!profile)
        return QString();
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetWide(text, "en", "US", description);
    // Collects the success of all steps. A later step is skipped once one has failed, while the
    // objects made along the way are still freed.
    bool written = cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
    cmsMLUfree(text);
    // With null no metadata is written and the source's own stays. That suits the display
    // profiles, which carry it from their build; the CMYK source needs the entries to count as the
    // program's.
    if (creatorType) {
        cmsHANDLE dict = cmsDictAlloc(nullptr);
        cmsDictAddEntry(dict, L"CreatorApp", L"Velquor", nullptr, nullptr);
        cmsDictAddEntry(dict, L"CreatorType", creatorType, nullptr, nullptr);
        written = written && cmsWriteTag(profile, cmsSigMetaTag, dict);
        cmsDictFree(dict);
    }
    if (!cxf.isEmpty()) {
        // The same text tag layout as in the test above: a document of 100 bytes gives a tag of
        // 109.
        const QByteArray tag = QByteArray("text", 4) + QByteArray(4, '\0') + cxf + QByteArray(1, '\0');
        written = written
            && cmsWriteRawTag(
                profile, cmsTagSignature(KL_CXF_TAG_SIGNATURE), tag.constData(), cmsUInt32Number(tag.size()));
    }
    written = written && cmsSaveProfileToFile(profile, QFile::encodeName(path).constData());
    cmsCloseProfile(profile);
    return written ? path : QString();
}

// A CxF3 measurement document of count CMYK patches.
QByteArray measurementDocument(const QString& path, int count)
{
    // Returns the document's bytes and leaves no file behind; an empty result means that writing
    // or reading failed. Cyan goes up by 10 per patch, so 11 patches are the most that stay within
    // 100 percent.
    TestChartInfo measured;
    measured.setColorSpace(1);
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < count; ++i) {
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::CmykColorValue(QVector<double> { 10.0 * i, 0, 0, 0 }));
        patch.addMeasuredColor(eIlluminationM0,
            new ZVCT::LabColorValue(QVector<double> { 90.0 - 5 * i, 0, 0 }, kZVIlluminantD50, kZVObserver2Degree));
        patches.append(patch);
    }
    measured.setPatches(patches, QStringLiteral("All"));
    {
        // Closed at the end of this block, before the file is opened again for reading.
        std::unique_ptr<Cxf3MeasurementFile> out(Cxf3MeasurementFile::createForSave(path, true, 3));
        auto* writer = dynamic_cast<Cxf3MeasurementFile1_1*>(out.get());
        if (!writer || !writer->saveChartAndWrite(measured, {}))
            return QByteArray();
    }
    QFile text(path);
    const QByteArray bytes = text.open(QIODevice::ReadOnly) ? text.readAll() : QByteArray();
    QFile::remove(path);
    return bytes;
}

// A file that cannot be opened and an empty file both give an empty array, so compare the result
// with bytes known not to be empty.
QByteArray wholeFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A profile dropped on the main window is opened once, in a display, a printer and the OBC
// workflow: the check, the loads and the asset copy all read that one open file, also when another
// profile is renamed over the path at the copy question. A FIFO is refused at once with the
// door's sentence, and nothing is offered or loaded.
TEST_F(MainFrameLaunchTest, ADroppedProfileIsOpenedOnceForItsCheckLoadsAndCopy)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    MainFrame window(&factory, &displayModels.factory, nullptr);
    installMeasurementFileReaders();
    ShownProfiles displayProfiles;
    // Holds the files of this test by themselves, so names such as "dropped.icc" cannot meet files
    // of other tests.
    VelquorTest::TestFolder folder("dropped-profiles");
    const auto inFolder = [&](const char* name) { return QString::fromStdString(folder.filePath(name)); };
    const QString display = writeDisplayProfile(inFolder("built display.icc"));
    ASSERT_FALSE(display.isEmpty());
    const QString cmyk = QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc");
    // The different counts act as a signature: 6 patches in the chart mean that the dropped
    // profile was read, 4 that the other one was.
    const QByteArray sixPatches = measurementDocument(inFolder("six.mxf"), 6);
    const QByteArray fourPatches = measurementDocument(inFolder("four.mxf"), 4);
    ASSERT_FALSE(sixPatches.isEmpty());
    ASSERT_FALSE(fourPatches.isEmpty());

    // What happens to the path: nothing, another file renamed over it, the same file overwritten,
    // or a FIFO in place of a profile. The two middle ones take place while the copy question is
    // open.
    enum class Drop { Profile, RenamedOverAtTheQuestion, RewrittenInPlaceAtTheQuestion, Fifo };
    const struct Case {
        const char* name;
        int type;
        Drop drop;
    } cases[] = {
        { "display", 1, Drop::Profile },
        { "display, renamed over", 1, Drop::RenamedOverAtTheQuestion },
        { "display, rewritten in place", 1, Drop::RewrittenInPlaceAtTheQuestion },
        { "display, fifo", 1, Drop::Fifo },
        { "printer", 6, Drop::Profile },
        { "printer, renamed over", 6, Drop::RenamedOverAtTheQuestion },
        { "printer, rewritten in place", 6, Drop::RewrittenInPlaceAtTheQuestion },
        { "printer, fifo", 6, Drop::Fifo },
        { "obc", 8, Drop::Profile },
        { "obc, renamed over", 8, Drop::RenamedOverAtTheQuestion },
        { "obc, fifo", 8, Drop::Fifo },
    };
    const QString copyQuestion = QStringLiteral("Would you like to copy this file");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool printer = c.type != 1;
        const QString dropped = inFolder("dropped.icc");
        const QString other = inFolder("other.icc");
        // Both paths are cleared first; mkfifo() fails if something is there already, and an old
        // file could pass for a new one.
        QFile::remove(dropped);
        QFile::remove(other);
        const wchar_t* creator = c.type == 8 ? L"OBCPrinter" : L"Printer";
        if (c.drop == Drop::Fifo) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(dropped).constData(), 0600), 0);
        } else if (printer) {
            // The two profiles differ in description and patch count, so whatever is read later
            // tells which file it came from.
            ASSERT_FALSE(writeDescribedProfile(cmyk, dropped, L"The dropped one", creator, sixPatches).isEmpty());
            ASSERT_FALSE(writeDescribedProfile(cmyk, other, L"The other one", creator, fourPatches).isEmpty());
        } else {
            ASSERT_FALSE(writeDescribedProfile(display, dropped, L"The dropped one", nullptr, {}).isEmpty());
            ASSERT_FALSE(writeDescribedProfile(display, other, L"The other one", nullptr, {}).isEmpty());
        }
        // Taken before the drop, as the yardstick for the copy. A FIFO is left out, because
        // opening one for reading waits until something opens it for writing.
        const QByteArray first = c.drop == Drop::Fifo ? QByteArray() : wholeFile(dropped);
        const QByteArray second = c.drop == Drop::Fifo ? QByteArray() : wholeFile(other);

        WorkFlow::createInstance(eWorkflowType(c.type));
        WorkflowModel::setCurrentWorkflowType(c.type, printer ? 1 : -1);
        WorkflowPages::instance().displayIccProfileModel = &displayProfiles;
        displayProfiles.name.clear();
        // What each load after the copy question read of the path, through the engine.
        QStringList read;
        // Makes a hook that notes its label and the description the engine finds at the path it is
        // given, then reports success so that the next load follows. The label is captured by
        // value and the list by reference, as the hooks run after this lambda has returned.
        const auto reads = [&](const char* what) {
            return [&read, what](const QString& path) {
                read << QLatin1String(what) + QStringLiteral(": ")
                        + KaleonSDKWrapper::instance()->profileDescription(path);
                return true;
            };
        };
        window.pageHooks().loadOBCFromProfile = reads("obc");
        window.pageHooks().loadLightingFromProfile = reads("lighting");
        window.pageHooks().loadProfileSettingsFromProfile = reads("settings");
        IccProfileModel* printerProfiles = WorkflowPages::instance().printerIccProfileModel;
        ASSERT_NE(printerProfiles, nullptr);
        // The profile name and the chart are emptied for every case, or the results of the case
        // before could satisfy the checks.
        printerProfiles->resetProfileName();
        MeasurementModel* measurements = WorkFlow::getInstance()->getMeasurementModel();
        ASSERT_NE(measurements, nullptr);
        measurements->testChartInfo()->setPatches({}, QStringLiteral("All"));

        // Made after the profiles are written and read, so those opens are not counted. The second
        // watch shows whether the file waiting to be renamed was opened.
        VelquorTest::OpenWatch opens(QFile::encodeName(dropped).toStdString());
        VelquorTest::OpenWatch otherOpens(QFile::encodeName(other).toStdString());
        ASSERT_TRUE(opens.ready());
        bool renamed = false;
        bool rewritten = false;
        CopyQuestions questions;
        questions.whileAsked = [&](const QString&) {
            // A rename puts another file at the path, while a handle opened earlier still refers
            // to the old one. Anything that opened the path again after the question would get the
            // other profile.
            if (c.drop == Drop::RenamedOverAtTheQuestion)
                renamed
                    = std::rename(QFile::encodeName(other).constData(), QFile::encodeName(dropped).constData()) == 0;
            // The same file, so the page's open sees the other profile's bytes from now on.
            QFile same(dropped);
            // This overwrites the file itself, so even a handle opened earlier would read the new
            // bytes. The expected results can therefore come only from data taken before the
            // question was asked.
            if (c.drop == Drop::RewrittenInPlaceAtTheQuestion && same.open(QIODevice::WriteOnly | QIODevice::Truncate))
                rewritten = same.write(second) == second.size();
        };
        const QString copy = WorkspaceUtilities::getColorSyncProfilesFolder(false) + QStringLiteral("dropped.icc");
        // Removed before the drop, so that a copy found afterwards was made by this case.
        QFile::remove(copy);
        prompts.boxes.clear();
        KaleonSDKWrapper::instance()->onEnableProfileErrorDialogs();

        window.onIccProfileDropped(dropped);
        // Less the rewrite's own open.
        const int openCount = opens.opens() - (rewritten ? 1 : 0);
        ASSERT_TRUE(VelquorTest::eventLoopTurned()); // the check's own warnings come after a zero-length timer
        if (c.drop == Drop::Fifo) {
            // One box in all, with the refusal for something that is not a plain file. The checks
            // after it show that nothing was asked, loaded, shown or copied.
            ASSERT_EQ(prompts.boxes.size(), 1);
            EXPECT_EQ(prompts.boxes.first().second, filesave::plainFileRefusal(filesave::PlainRead::NotPlain, dropped));
            EXPECT_TRUE(questions.asked.isEmpty());
            EXPECT_TRUE(read.isEmpty());
            EXPECT_TRUE(displayProfiles.name.isEmpty());
            EXPECT_EQ(measurements->testChartInfo()->patchCount(), 0);
            EXPECT_FALSE(QFileInfo::exists(copy));
        } else {
            EXPECT_EQ(openCount, 1);
            EXPECT_EQ(otherOpens.opens(), 0) << "the file renamed over the path is not read";
            // Confirms that the swap really took place in the cases that call for it; without this
            // they would pass as plain drops.
            EXPECT_EQ(renamed, c.drop == Drop::RenamedOverAtTheQuestion);
            EXPECT_EQ(rewritten, c.drop == Drop::RewrittenInPlaceAtTheQuestion);
            ASSERT_EQ(questions.asked.size(), 1);
            EXPECT_TRUE(questions.asked.first().startsWith(copyQuestion));
            // For the renamed and rewritten cases the path holds other bytes by now, so a copy
            // made from the path again would differ from first.
            EXPECT_EQ(wholeFile(copy), first) << "the copy is the bytes the engine used";
            // Inside this block the name means the profile's description and hides the path of the
            // same name, which is used again after the block.
            const QString dropped = QStringLiteral("The dropped one");
            if (printer) {
                // The OBC road reads the measurements through the OBC model, here the recorded hook.
                EXPECT_EQ(measurements->testChartInfo()->patchCount(), c.type == 8 ? 0 : 6);
                // The order counts too: the lighting before the settings, and for type 8 the OBC
                // load before both.
                const QStringList loads = c.type == 8
                    ? QStringList { "obc: " + dropped, "lighting: " + dropped, "settings: " + dropped }
                    : QStringList { "lighting: " + dropped, "settings: " + dropped };
                EXPECT_EQ(read, loads);
                EXPECT_EQ(printerProfiles->getProfileName(), dropped);
            } else {
                EXPECT_EQ(displayProfiles.name, dropped);
            }
        }
        QFile::remove(copy);
        QFile::remove(dropped);
        QFile::remove(other);
    }
    QFile::remove(display);
}

// Goes from the launch to step 7 and compares the real page with the shared chart, so the page is
// checked against the model and not against fixed texts.
TEST_F(MainFrameLaunchTest, PrinterProfilingShowsItsTestChartStep)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    MainFrame window(&factory, &displayModels.factory, nullptr);
    window.resize(1400, 900);
    window.show();
    window.on_btnPrinterProfiling_clicked();
    emit window.workflowModel()->sgJumpToWorkflowStep(eWorkflowStep(7));
    // Lets events that were posted by the jump be handled before the page is looked up and its
    // visibility checked.
    QCoreApplication::processEvents();
    ASSERT_EQ(window.workflowModel()->getWorkflowStep(), eWorkflowStep(7));
    auto* page = window.findChild<TestChartView*>(QStringLiteral("_testChartView"));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    TestChartInfo* chart = factory.testChartInfo();
    // The start has to pass the current colour space on to the chart that the page and the window
    // share.
    EXPECT_EQ(chart->colorSpace(), WorkflowModel::getCurrentColorSpace());
    // The page shows the shared chart's instrument, paper and page count.
    auto* devices = page->findChild<QComboBox*>(QStringLiteral("deviceTypeComboBox"));
    ASSERT_NE(devices, nullptr);
    EXPECT_EQ(devices->currentText(), allMeasurementDeviceNames().value(chart->measurementDevice()));
    auto* pages = page->findChild<QLabel*>(QStringLiteral("_pageLabel"));
    ASSERT_NE(pages, nullptr);
    // The page count shown is at least 1: a chart with 0 pages reads "Page 1 of 1", one with 3
    // pages "Page 1 of 3".
    EXPECT_EQ(pages->text(), QStringLiteral("Page 1 of %1").arg(std::max(1, chart->numberPatchPages())));
    QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
    window.grab().save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/main-window-test-chart-step.png"));
}
