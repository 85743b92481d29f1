// A scanner profile as a new user makes one in the real program (program_main) on an X server of
// the test's own: a synthetic 16-bit scan dropped on the load page, its reference chosen on the
// reference page, the crop page, the profile built and saved to the user's ICC folder and a hot
// folder; pictures of the four pages. A reference the scan cannot take leaves the one loaded before;
// a quit during the build saves its profile.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QUrl>

#include <cmath>
#include <functional>
#include <memory>

#include <lcms2.h>

#include "ColorValue.h"
#include "FileChoiceService.h"
#include "FirstMeasuredValue.h"
#include "LogFileWatch.h"
#include "MainFrame.h"
#include "MeasuredColorValue.h"
#include "ProgramMain.h"
#include "ProgramRun.h"
#include "PromptService.h"
#include "ScannerProfileWorkflow.h"
#include "SyntheticScan.h"
#include "VelquorSettings.h"
#include "WorkFlow.h"
#include "WorkflowSettings.h"
#include "WorkflowTypes.h"
#include "WorkspaceUtilities.h"
#include "XvfbServer.h"

namespace {

using namespace ProgramRun;

// Answers the program's file and folder dialogs without showing any: each call returns whatever
// file or folder holds at that moment and ignores the parent, title and filter it is passed. A
// test therefore sets the field just before the click that leads to the question; until then the
// answer is an empty string.
class ChosenFiles : public FileChoiceService {
public:
    // The object installs itself for the whole process and its destructor puts null back, so it
    // has to live as long as the program run that asks it. Two at once would not nest: the first
    // to go removes the other as well.
    ChosenFiles() { FileChoiceService::setInstance(this); }
    ~ChosenFiles() override { FileChoiceService::setInstance(nullptr); }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return file; }
    QString existingDirectory(QWidget*, const QString&, const QString&) override { return folder; }
    QString file;
    QString folder;
};

// Calls the page's event handler directly, so the handler has run when this returns and the caller
// can check the result at once. The cast to QObject is needed because event() is protected in
// QWidget but public in QObject; the virtual call still reaches the page's own override. The event
// only points at the mime data, which must therefore be declared first and outlive it.
void drop(QWidget* page, const QString& path)
{
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(path) });
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Straight to the page: the application delivers drops only during a real drag.
    static_cast<QObject*>(page)->event(&event);
}

// The last step-green signal of the spy was (step, true).
bool turnedGreen(const QSignalSpy& spy, int step)
{
    // Searched from the end because a page may signal several times and only its latest word on
    // the step counts. With (54, true), (55, true), (54, false) recorded, the answer for 54 is
    // false and for 55 true.
    for (int i = spy.count() - 1; i >= 0; --i) {
        // The argument is stored as the enum's own type, so its bytes are read as an int. That
        // relies on the enum having the size of an int and on eWorkflowStep being registered
        // before the spy records anything.
        if (*static_cast<const int*>(spy.at(i).at(0).constData()) == step)
            return spy.at(i).at(1).toBool();
    }
    // A step that was never signalled counts as not green, so a cleared spy gives false until a
    // new signal arrives.
    return false;
}

// Compares every fifth pixel in both directions with the top left one, so a 1000 x 500 picture is
// looked at in 200 x 100 points. False means a single flat colour at all those points, as an
// undrawn page would give. A picture that could not be loaded has no height, the loops do not run
// and the answer is false too.
bool varied(const QImage& picture)
{
    const QRgb first = picture.pixel(0, 0);
    for (int y = 0; y < picture.height(); y += 5)
        for (int x = 0; x < picture.width(); x += 5)
            if (picture.pixel(x, y) != first)
                return true;
    return false;
}

// Checks the picture as read back from disk, not the page, so a failed save is caught along with
// an empty page. It only expects, so the test goes on after a bad picture.
void savePage(QWidget& page, const QString& name)
{
    const QString path = artifactPath(QStringLiteral("program"), name);
    savePicture(page, path);
    EXPECT_TRUE(varied(QImage(path))) << name.toStdString();
}

TEST(ScannerProgram, AScanBecomesAnInstalledInputProfile)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the X platform's OpenGL driver under the leak checker";
#endif
    XvfbServer server;
    QString why;
    // A desktop-sized screen: the first start's window (1085 x 480) is enlarged below as a user would.
    ASSERT_TRUE(server.start(&why, { QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1600x1000x24") }))
        << why.toStdString();
    // Declared after the server because locals are destroyed in reverse order: this goes first,
    // while the server it names still exists.
    const OnXServer onServer(server.displayName());
    FreshHome home;
    ASSERT_TRUE(home.isValid());
    RecordingPrompts prompts;
    PromptService::setInstance(&prompts);
    ChosenFiles files;
    // Static, so the directory stays until the process ends and not just until this test does. The
    // hot folder chosen below lies in it and may still be set when a later test builds a profile.
    static QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Must come before the spies are made, since QSignalSpy can only keep arguments of types the
    // meta-object system knows.
    qRegisterMetaType<eWorkflowStep>("eWorkflowStep");

    bool shown = false;
    ProgramHooks hooks;
    hooks.beforeWindow = [] { WorkflowSettings::instance()->setCheckUpdatesAtStartup(false); };
    hooks.afterShow = [&](MainFrame& window) {
        shown = true;
        // A failing ASSERT returns from the function it stands in. Inside this inner lambda it
        // ends only the checks, and the quit after it is still reached, so the program does not
        // stay open with the test waiting for it.
        [&] {
            SyntheticScan::Options options;
            options.bits = 16;
            options.ppi = 200;
            SyntheticScan::Scan scan;
            ASSERT_TRUE(SyntheticScan::make(folder.filePath(QStringLiteral("my scan.tif")), options, scan));
            const QString reference = folder.filePath(QStringLiteral("R190808.txt"));
            // The values come from scan, so the scan has to be made first. The 2 is the target
            // type, the same one the scan is loaded as.
            ASSERT_TRUE(SyntheticScan::writeReference(reference, 2, scan));
            const QString hot = folder.filePath(QStringLiteral("hot"));
            ASSERT_TRUE(QDir().mkpath(hot));

            QWidget* load = window.stepPage(QStringLiteral("ScannerLoadTargetView"));
            QWidget* referencePage = window.stepPage(QStringLiteral("ScannerReferenceView"));
            QWidget* crop = window.stepPage(QStringLiteral("ScannerTargetView"));
            QWidget* profile = window.stepPage(QStringLiteral("ScannerIccProfileView"));
            ASSERT_TRUE(load && referencePage && crop && profile);
            // The signal is named by its text because the pages are known here only as plain
            // widgets. All four spies exist before the workflow starts, so no early signal is
            // missed.
            const char* green = SIGNAL(sgWorkflowStepSetGreen(eWorkflowStep, bool));
            QSignalSpy loadSteps(load, green);
            QSignalSpy referenceSteps(referencePage, green);
            QSignalSpy cropSteps(crop, green);
            QSignalSpy profileSteps(profile, green);

            // The pages get the room of the window, not the size of their forms.
            window.resize(1400, 900);
            ASSERT_TRUE(waitFor([&] { return window.height() == 900; })) << window.height();
            window.on_btnScannerProfiling_clicked();
            // Steps 53 to 56 are the load, reference, crop and profile pages, in the order a user
            // walks them. Both the step and the visible page are awaited, as the drop goes to the
            // page itself.
            ASSERT_TRUE(waitFor([&] { return window.currentStep() == 53 && load->isVisible(); }))
                << int(window.currentStep());
            // Emptied here so that the check below counts only boxes raised by the drop.
            prompts.boxes.clear();
            drop(load, scan.path);
            // The kind's own resolution: no warning, no box.
            EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(turnedGreen(loadSteps, 53));
            EXPECT_EQ(load->findChild<QLabel*>(QStringLiteral("lblFilename"))->text(), QStringLiteral("my scan.tif"));
            EXPECT_TRUE(load->findChild<QWidget*>(QStringLiteral("messageWidget"))->isHidden());
            savePage(*load, QStringLiteral("scanner-load-page.png"));

            window.onWorkflowButtonPressed(eWorkflowStep(54));
            ASSERT_TRUE(waitFor([&] { return referencePage->isVisible(); })) << int(window.currentStep());
            // Nothing has been chosen yet in the fresh home, so the step must not be green. This
            // also proves that the green seen below comes from the click.
            EXPECT_FALSE(turnedGreen(referenceSteps, 54));
            files.file = reference;
            click(referencePage->findChild<QPushButton*>(QStringLiteral("btnSelectReference")));
            EXPECT_TRUE(turnedGreen(referenceSteps, 54)) << prompts.boxes.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(referencePage->findChild<QLabel*>(QStringLiteral("lblReferenceFileName"))->text(),
                QStringLiteral("R190808.txt"));
            savePage(*referencePage, QStringLiteral("scanner-reference-page.png"));

            window.onWorkflowButtonPressed(eWorkflowStep(55));
            ASSERT_TRUE(waitFor([&] { return crop->isVisible(); })) << int(window.currentStep());
            // Green on arrival: the test does nothing on the crop page itself before going on to
            // the profile.
            EXPECT_TRUE(turnedGreen(cropSteps, 55));
            auto* cropView = crop->findChild<QWidget*>(QStringLiteral("imgGraphicsView"));
            ASSERT_TRUE(cropView);
            // Lower bounds well inside the 1400 x 900 window; they fail if the page or its view is
            // kept at a small fixed size.
            EXPECT_GE(crop->width(), 800);
            EXPECT_GE(cropView->height(), 300);
            savePage(*crop, QStringLiteral("scanner-crop-page.png"));

            window.onWorkflowButtonPressed(eWorkflowStep(56));
            ASSERT_TRUE(waitFor([&] { return profile->isVisible(); })) << int(window.currentStep());
            files.folder = hot;
            click(profile->findChild<QPushButton*>(QStringLiteral("btnHotFolferPlus")));
            // Version 2, which the outside reader also reads.
            auto* versions = profile->findChild<QComboBox*>(QStringLiteral("versionComboBox"));
            ASSERT_TRUE(versions);
            versions->setCurrentIndex(0);
            // Setting the index from code does not emit textActivated, which Qt sends only for a
            // choice by the user, so it is emitted by hand. Without it, a page listening for that
            // signal would not hear of the new version.
            emit versions->textActivated(versions->currentText());
            // Created before the click so that the lines written during the build fall within its
            // watch.
            LogFileWatch log(QStringLiteral("ScannerLogger.txt"));
            prompts.boxes.clear();
            click(profile->findChild<QPushButton*>(QStringLiteral("createProfileButton")));
            // Ends on the first signal of either value, within two minutes. A build that signals
            // failure is thus reported by the next line together with its boxes, not as a timeout.
            ASSERT_TRUE(waitFor([&] { return !profileSteps.isEmpty(); }, 120000));
            EXPECT_TRUE(turnedGreen(profileSteps, 56)) << prompts.boxes.join(QLatin1Char('|')).toStdString();
            auto* stack = profile->findChild<QStackedWidget*>(QStringLiteral("profileViewStackedWidget"));
            ASSERT_TRUE(stack);
            EXPECT_EQ(stack->currentWidget()->objectName(), QStringLiteral("scannerResultsPage"));
            // Six figures, none of them "N\A".
            for (const char* name :
                { "lblDeltaEAll", "lblDeltaECMC", "lblDeltaEInGamut", "lblDeltaE_CMCInGamut" }) {
                const QString text = profile->findChild<QLabel*>(QLatin1String(name))->text();
                // One or more digits, a point and exactly two decimals: "0.84" passes, while
                // "1.5", an empty label and "N\A" do not.
                EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d$")).match(text).hasMatch())
                    << name << ": " << text.toStdString();
            }
            for (const char* name : { "lblInGamut", "lblOutGamut" }) {
                const QString text = profile->findChild<QLabel*>(QLatin1String(name))->text();
                EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d%$")).match(text).hasMatch())
                    << name << ": " << text.toStdString();
            }
            // A clean scan gets no verdict.
            EXPECT_TRUE(profile->findChild<QWidget*>(QStringLiteral("scanResultsWidget"))->isHidden());
            savePage(*profile, QStringLiteral("scanner-profile-results.png"));

            // HOME is read while the program runs under the fresh home, so the expected folder is
            // the test's and not that of the person running it.
            const QString user = QString::fromLocal8Bit(qgetenv("HOME")) + QStringLiteral("/.local/share/icc");
            EXPECT_EQ(QDir(WorkspaceUtilities::getUserProfilesFolder()).absolutePath(), QDir(user).absolutePath());
            // The one build has to leave the profile in both places, the user's ICC folder and the
            // hot folder, and each copy is opened and checked by itself.
            for (const QString& path :
                { QDir(user).filePath(QStringLiteral("Scanner.icc")), QDir(hot).filePath(QStringLiteral("Scanner.icc")) }) {
                cmsHPROFILE icc = cmsOpenProfileFromFile(path.toUtf8().constData(), "r");
                ASSERT_TRUE(icc) << path.toStdString();
                EXPECT_EQ(cmsGetDeviceClass(icc), cmsSigInputClass);
                EXPECT_EQ(cmsGetColorSpace(icc), cmsSigRgbData);
                EXPECT_EQ(cmsGetPCS(icc), cmsSigLabData);
                EXPECT_NEAR(cmsGetProfileVersion(icc), 2.1, 0.01);
                cmsCloseProfile(icc);
            }
            QProcess dump;
            dump.start(QStringLiteral("iccdump"), { QStringLiteral("-v"), QStringLiteral("3"),
                                                      QDir(hot).filePath(QStringLiteral("Scanner.icc")) });
            // Also false when the tool could not be started, so iccdump has to be installed and on
            // the path for this test to pass.
            ASSERT_TRUE(dump.waitForFinished(60000));
            EXPECT_EQ(dump.exitCode(), 0) << dump.readAllStandardError().toStdString();
            EXPECT_FALSE(dump.readAllStandardOutput().isEmpty());
            EXPECT_TRUE(log.contains(QStringLiteral("ID\tR\tG\tB\t\tL\ta\tb\t\tRow\tColumn")));
            EXPECT_TRUE(log.contains(QStringLiteral("(0)\t")));
            EXPECT_TRUE(log.contains(QStringLiteral("\t\t-2\t-2")));
        }();
        QApplication::quit();
    };
    EXPECT_EQ(runProgram(hooks), 0);
    // The checks above live in the hook. If the program ended with 0 without calling it, none of
    // them would have run, and only this line would tell.
    EXPECT_TRUE(shown);
    // The recorder is a local variable, so it is taken out before it goes out of scope.
    PromptService::setInstance(nullptr);
}

// The reference written for the scan with its last patches left out, as a user's file of another
// chart edition would be.
bool writeShortReference(const QString& from, const QString& to, int leftOut)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QList<QByteArray> lines = in.readAll().split('\n');
    // Looks for a line that is exactly END_DATA; with Windows line ends the carriage return would
    // stay on the line and nothing would be found.
    const int end = lines.indexOf(QByteArray("END_DATA"));
    // Covers a missing END_DATA as well, where end is -1, and a file with fewer lines before it
    // than are to be left out.
    if (end < leftOut)
        return false;
    QByteArray text;
    for (int i = 0; i < lines.size(); ++i) {
        // Takes the patches to stand one to a line directly above END_DATA. Leaving out 8 skips
        // the lines from end - 8 to end - 1 and keeps END_DATA itself.
        if (i >= end - leftOut && i < end)
            continue;
        QByteArray line = lines.at(i);
        // The stated count has to follow the lines removed, or the file would contradict itself:
        // 288 - 8 gives 280. The 288 is fixed, so this suits only a reference for the full chart
        // of that size.
        if (line.startsWith("NUMBER_OF_SETS"))
            line = "NUMBER_OF_SETS\t" + QByteArray::number(288 - leftOut);
        // Line ends go only between the pieces of the split, so the copy ends with or without a
        // newline just as the source does.
        text += line + (i + 1 < lines.size() ? "\n" : "");
    }
    QFile out(to);
    return out.open(QIODevice::WriteOnly) && out.write(text) == text.size();
}

// The first Lab coordinate measured for the patch, or NaN when the patch has no measurement or
// none in Lab. NaN fails every EXPECT_NEAR, so a lost value cannot pass for a match.
double measuredL(const ZVCT::Patch& patch)
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    ZVCT::ColorValue* value = nullptr;
    if (!patch.measuredColor(eIlluminationUnknown, measured) || !measured
        || !ZVCT::firstMeasuredValueInSpaces(*measured, { kZVColorSpaceLab }, &value) || !value)
        return std::nan("");
    return value->coordinates().value(0);
}

// The scan dropped on the load page and its reference chosen on the reference page of a new
// scanner workflow; the reference step's signals in steps.
void scanAndReference(MainFrame& window, ChosenFiles& files, const QString& scan, const QString& reference,
    std::unique_ptr<QSignalSpy>& steps)
{
    QWidget* load = window.stepPage(QStringLiteral("ScannerLoadTargetView"));
    QWidget* referencePage = window.stepPage(QStringLiteral("ScannerReferenceView"));
    ASSERT_TRUE(load && referencePage);
    // Handed back through a parameter because ASSERT works only in functions returning void. It is
    // made before the workflow starts, so it already holds the reference step's signals when the
    // caller gets it.
    steps = std::make_unique<QSignalSpy>(referencePage, SIGNAL(sgWorkflowStepSetGreen(eWorkflowStep, bool)));
    window.on_btnScannerProfiling_clicked();
    ASSERT_TRUE(waitFor([&] { return window.currentStep() == 53 && load->isVisible(); }));
    drop(load, scan);
    window.onWorkflowButtonPressed(eWorkflowStep(54));
    ASSERT_TRUE(waitFor([&] { return referencePage->isVisible(); })) << int(window.currentStep());
    files.file = reference;
    click(referencePage->findChild<QPushButton*>(QStringLiteral("btnSelectReference")));
    ASSERT_TRUE(turnedGreen(*steps, 54));
}

// The program on an X server of its own with a fresh home, an 8-bit scan and its reference; run
// takes the road to the reference page and then does the test's part.
class ScannerProgramRoad : public testing::Test {
protected:
    void SetUp() override
    {
#if defined(__SANITIZE_ADDRESS__)
        // A skip in SetUp also keeps the test body from running; TearDown still runs, and putting
        // null back there does no harm.
        GTEST_SKIP() << "the X platform's OpenGL driver under the leak checker";
#endif
        QString why;
        ASSERT_TRUE(server.start(&why, { QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1600x1000x24") }))
            << why.toStdString();
        // Held by pointer because the display name is available only once the server has started,
        // long after the members were constructed.
        onServer = std::make_unique<OnXServer>(server.displayName());
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(folder.isValid());
        PromptService::setInstance(&prompts);
        qRegisterMetaType<eWorkflowStep>("eWorkflowStep");
        SyntheticScan::Options options;
        options.ppi = 200;
        ASSERT_TRUE(SyntheticScan::make(folder.filePath(QStringLiteral("scan.tif")), options, scan));
        reference = folder.filePath(QStringLiteral("R190808.txt"));
        ASSERT_TRUE(SyntheticScan::writeReference(reference, 2, scan));
    }
    // Runs before the fixture's members are destroyed, so the recorder is no longer installed when
    // it goes. The file chooser needs no such line, as its own destructor does this.
    void TearDown() override { PromptService::setInstance(nullptr); }

    // Returns only when the program has ended, so code after it sees what the program left on
    // disk. The window and the spy given to part are valid only during the call.
    void run(const std::function<void(MainFrame&, QSignalSpy&)>& part)
    {
        bool shown = false;
        ProgramHooks hooks;
        hooks.beforeWindow = [] { WorkflowSettings::instance()->setCheckUpdatesAtStartup(false); };
        hooks.afterShow = [&](MainFrame& window) {
            shown = true;
            [&] {
                std::unique_ptr<QSignalSpy> steps;
                scanAndReference(window, files, scan.path, reference, steps);
                // A failed ASSERT in scanAndReference ends that function only. Without this check
                // part would run on a half-made workflow, possibly with steps still null.
                if (!HasFatalFailure())
                    part(window, *steps);
            }();
            QApplication::quit();
        };
        EXPECT_EQ(runProgram(hooks), 0);
        EXPECT_TRUE(shown);
    }

    // The order matters: members are destroyed from the last to the first, so onServer goes before
    // the server it refers to.
    XvfbServer server;
    std::unique_ptr<OnXServer> onServer;
    FreshHome home;
    RecordingPrompts prompts;
    ChosenFiles files;
    QTemporaryDir folder;
    SyntheticScan::Scan scan;
    QString reference;
};

// Two files are refused for different reasons, a wrong number of patches and a wrong target type.
// Both are tried in one run of the program, so the second round also shows that the first refusal
// left nothing behind.
TEST_F(ScannerProgramRoad, AReferenceTheScanCannotTakeLeavesTheOneLoadedBefore)
{
    const QString shortOne = folder.filePath(QStringLiteral("short.txt"));
    ASSERT_TRUE(writeShortReference(reference, shortOne, 8));
    // Another maker's reflective chart: its kind is not the scan's.
    ASSERT_TRUE(SyntheticScan::writeReference(folder.filePath(QStringLiteral("other kind.txt")), 7, scan));
    run([&](MainFrame& window, QSignalSpy& referenceSteps) {
        QWidget* referencePage = window.stepPage(QStringLiteral("ScannerReferenceView"));
        auto* button = referencePage->findChild<QPushButton*>(QStringLiteral("btnSelectReference"));
        auto* name = referencePage->findChild<QLabel*>(QStringLiteral("lblReferenceFileName"));
        ASSERT_TRUE(button && name);
        ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow();
        ASSERT_TRUE(workflow);
        ASSERT_EQ(workflow->patches.size(), 288);

        const struct {
            const char* file;
            // The end of the expected message. Its numbers come from the files: 288 patches less
            // the 8 left out make 280, and the types are those passed to writeReference, 7 here
            // and 2 in SetUp.
            QString sentence;
        } rows[] = {
            { "short.txt",
                QStringLiteral("Reference file specifies 280 colors.\nTarget scan specifies 288 colors.\n\nSizes must agree.") },
            { "other kind.txt",
                QStringLiteral("Target type of the reference must agree with the target type that is loaded.\n\n"
                               "Reference target type: 7\n   Loaded target type: 2") },
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.file);
            prompts.boxes.clear();
            // The spy still holds the green of the reference loaded first. Once it is cleared, the
            // check below can succeed only if the page signals green again after the refusal.
            referenceSteps.clear();
            files.file = folder.filePath(QLatin1String(row.file));
            click(button);
            // One box with the reason; the file, the values, the step and the remembered reference
            // are those of the one loaded before.
            ASSERT_EQ(prompts.boxes.size(), 1) << prompts.boxes.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(prompts.boxes.first().endsWith(row.sentence)) << prompts.boxes.first().toStdString();
            EXPECT_EQ(name->text().toStdString(), "R190808.txt");
            EXPECT_TRUE(turnedGreen(referenceSteps, 54));
            EXPECT_EQ(workflow->referenceModel.referenceFilePath().toStdString(), reference.toStdString());
            // The path is looked up twice, in the running workflow above and here in the settings,
            // since a refused file could replace either one alone.
            EXPECT_EQ(VelquorSettings::instance()->zevrinReflectiveReferenceFile(QString()).toStdString(),
                reference.toStdString());
            ASSERT_EQ(workflow->patches.size(), 288);
            // The first patch, the last one the short file still has (280 sets, so index 279) and
            // the last of the chart, which the short file lacks. A partly applied reference would
            // show at one end or the other.
            for (int i : { 0, 279, 287 })
                EXPECT_NEAR(measuredL(workflow->patches.at(i)), scan.referenceLab[size_t(i)][0], 1e-3) << i;
            EXPECT_TRUE(workflow->isReadyToBuildProfile());
        }
    });
}

// Quit while the profile is built: the build, which cannot be stopped, ends and its profile is
// saved, as leaving by Home does; before, the program went with the build and no profile.
TEST_F(ScannerProgramRoad, AProfileBuiltWhileTheProgramIsQuitIsSaved)
{
    // Lives outside the hook because it is judged after the program has ended. It stays false if
    // the part is left early by a failed ASSERT.
    bool building = false;
    run([&](MainFrame& window, QSignalSpy&) {
        QWidget* profile = window.stepPage(QStringLiteral("ScannerIccProfileView"));
        ASSERT_TRUE(profile);
        window.onWorkflowButtonPressed(eWorkflowStep(56));
        ASSERT_TRUE(waitFor([&] { return profile->isVisible(); })) << int(window.currentStep());
        // A name of its own: the hot folder an earlier test chose may hold a Scanner.icc.
        auto* name = profile->findChild<QLineEdit*>(QStringLiteral("profileNameLineEdit"));
        ASSERT_TRUE(name);
        name->setText(QStringLiteral("Quit while built.icc"));
        // setText clears the modified flag and does not emit editingFinished, so both are done by
        // hand to look like a name typed by the user.
        name->setModified(true);
        emit name->editingFinished();
        prompts.boxes.clear();
        click(profile->findChild<QPushButton*>(QStringLiteral("createProfileButton")));
        ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow();
        ASSERT_TRUE(workflow);
        // Read between the click and the quit with no wait in between. Without it a build that had
        // already finished, or never began, could not be told from one the quit interrupted.
        building = workflow->isBuildRunning();
        // File > Quit, as Ctrl+Q.
        window.onQuit();
    });
    ASSERT_TRUE(building) << "no build ran at the quit: " << prompts.boxes.join(QLatin1Char('|')).toStdString();
    // Counts from the click on: neither the build nor the quit may put up a box, such as a
    // question whether to leave.
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join(QLatin1Char('|')).toStdString();
    // Looked for without waiting: the program has ended by now, so the file must already be there.
    // The folder still lies in the fresh home, which lives as long as the fixture.
    const QString saved = QDir(WorkspaceUtilities::getUserProfilesFolder()).filePath(QStringLiteral("Quit while built.icc"));
    cmsHPROFILE icc = cmsOpenProfileFromFile(saved.toUtf8().constData(), "r");
    ASSERT_TRUE(icc) << saved.toStdString();
    EXPECT_EQ(cmsGetDeviceClass(icc), cmsSigInputClass);
    cmsCloseProfile(icc);
}

} // namespace
