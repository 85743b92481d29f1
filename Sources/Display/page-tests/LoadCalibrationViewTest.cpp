// The load calibration page over the connection panel, with a scripted monitor controller: the
// stored calibrations of the connected monitor, the summary of the chosen one, and the sending
// with its progress, status texts, cancel and end.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <vector>

#include <lcms2.h>

#include "BaseDisplayController.h"
#include "DisplayProfileOptionsInfo.h"
#include "LoadCalibrationView.h"
#include "LoadCalibrationWorkflow.h"
#include "MonitorConnectionPanel.h"
#include "OrdvaneCustomization.h"
#include "QtTestApplication.h"
#include "WorkflowFactory.h"
#include "WorkspaceUtilities.h"

namespace {

// Runs the real LoadCalibrationView against a controller that answers from plain fields and sends
// nothing. The fixture installs an edition that hands out this controller, creates the workflow
// and then the page, selects a monitor and waits until the file list is filled. From there a test
// changes the controller's fields, picks an entry with choose and reads the summary, or starts a
// sending and plays its course by emitting the controller's signals itself. Page and test share
// the one controller object, so a changed field takes effect at the page's next question.
const auto* const environment = addQtApplication<QApplication>("DisplayPages_tests");

// What the page asks for is kept in askedSerial, folder and loadedName; what it is told comes from
// files, loads, profile and colorSpace, which a test may change between two choices.
class StoringController : public BaseDisplayController {
public:
    using BaseDisplayController::BaseDisplayController;
    bool attach() override { return true; }
    void startCalibration() override { }
    bool setCurrentDisplay(int& code) override
    {
        // Code 0 together with true is a successful opening, so the panel goes on to its connected
        // page.
        code = 0;
        return true;
    }
    // An empty list returns false, so clearing files plays a monitor that has no stored
    // calibrations.
    bool findCalibrationFiles(const QString& serial, const QString&, QList<QFileInfo>& found) override
    {
        askedSerial = serial;
        found = files;
        return !found.isEmpty();
    }
    bool setCalibrationPath(const QString& path) override
    {
        folder = path;
        return true;
    }
    // The name is noted before the answer, so a refused load can still be seen to have been asked
    // for.
    bool loadState(const QString& name) override
    {
        loadedName = name;
        return loads;
    }
    // Returns true even while the path is empty; the page then warns that the associated profile
    // was not found.
    bool profileName(QString& path) override
    {
        path = profile;
        return true;
    }
    bool colorSpaceName(QString& name) override
    {
        name = colorSpace;
        return true;
    }
    bool whitePoint(double& x, double& y) override
    {
        // The D65 white, about 6500 K, which the tests look for as 6400 to 6599 K.
        x = 0.3127;
        y = 0.3290;
        return true;
    }
    bool luminance(double& value) override
    {
        value = 120;
        return true;
    }
    bool gamma(double& value) override
    {
        value = 2.2;
        return true;
    }
    // The comma counts the call and then returns true. Progress and end do not follow by
    // themselves: they come when a test emits the signals.
    bool sendCalibration() override { return ++sends, true; }
    bool cancelSendCalibration() override { return ++cancels, true; }

    QList<QFileInfo> files;
    QString askedSerial;
    QString folder;
    QString loadedName;
    bool loads = true;
    QString profile;
    QString colorSpace = QStringLiteral("sRGB");
    int sends = 0;
    int cancels = 0;
};

// Holds the controller by value and returns that same object for whatever model asks, so what a
// test sets on edition->controller is what the page meets.
class StoringEdition : public OrdvaneCustomization {
public:
    BaseDisplayController* getDisplayController(PreCalBaseModel*) override { return &controller; }
    StoringController controller { DisplayProfileOptionsInfo::getInstance() };
};

// Brings the page up to the point where the monitor is connected and its calibrations are listed,
// which is where the tests begin.
class LoadCalibrationViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Comes before the edition is created, because the controller inside it is built with the
        // current options instance.
        DisplayProfileOptionsInfo::resetInstance();
        installWorkflowFactory();
        edition = new StoringEdition;
        // The fixture has no delete for the edition; it keeps a plain pointer, which must not be
        // used after resetForTests in TearDown.
        Customization::setInstanceForTests(edition);
        // The files stay empty. Their names and folder are what counts, since the controller
        // answers for their contents.
        for (const char* name : { "Office.icc.xml", "attic.xml", "Studio.icc.xml" }) {
            QFile file(folder.filePath(QLatin1String(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // In the order the controller's search gives them (file names without regard to case).
        edition->controller.files = { QFileInfo(folder.filePath(QStringLiteral("attic.xml"))),
            QFileInfo(folder.filePath(QStringLiteral("Office.icc.xml"))),
            QFileInfo(folder.filePath(QStringLiteral("Studio.icc.xml"))) };
        monitor.name = QStringLiteral("Ordvane OA2512");
        monitor.serialNumber = QStringLiteral("S1001");
        // The hook captures the fixture, so TearDown has to clear it before the fixture is gone.
        Customization::hooks().connectedDisplays = [this] { return QList<DisplayEntry>({ monitor }); };
        // The panel ignores a selection made under a workflow of another kind, so the load
        // workflow has to exist before the monitor is selected.
        WorkFlow::createInstance(eWorkflowLoadCalibration);
        page = std::make_unique<LoadCalibrationView>();
        page->resize(900, 760);
        page->show();
        page->connectionPanel()->onDisplaySelected(monitor);
        // The form starts on page 1: the filled list tells that the opening is through.
        ASSERT_TRUE(QTest::qWaitFor([this] { return page->fileList()->count() > 0; }, 5000));
    }
    void TearDown() override
    {
        // The page goes first, while the edition, its controller and the options still exist.
        page.reset();
        Customization::hooks().connectedDisplays = nullptr;
        Customization::resetForTests();
        DisplayProfileOptionsInfo::resetInstance();
    }
    QStringList entries() const
    {
        QStringList texts;
        for (int i = 0; i < page->fileList()->count(); ++i)
            texts << page->fileList()->itemText(i);
        return texts;
    }
    // Does what a user's pick does. QComboBox does not send activated when the index is set by
    // code, so the slot is called directly; this also makes a repeated choice of the same entry
    // load again.
    void choose(int index)
    {
        page->fileList()->setCurrentIndex(index);
        page->on_cbxCalFile_activated(index);
    }

    QTemporaryDir folder;
    StoringEdition* edition = nullptr;
    DisplayEntry monitor;
    std::unique_ptr<LoadCalibrationView> page;
};

TEST_F(LoadCalibrationViewTest, TheFormsTitleAndHelpKeys)
{
    auto* icon = page->findChild<QLabel*>(QStringLiteral("lblTitleIcon"));
    ASSERT_TRUE(icon);
    EXPECT_FALSE(icon->pixmap(Qt::ReturnByValue).isNull());
    // Pairs of a widget's object name in the form and the help key expected as its whatsThis text.
    // A renamed widget fails at the findChild below.
    const struct {
        const char* object;
        const char* key;
    } help[] = { { "cbxCalPreset", "loadcalpreset" }, { "cbxCalFile", "loadcalfile" },
        { "txtSelectedFileData", "loadcalparameters" }, { "btnLoadCalibration", "loadcalbutton" },
        { "displaySelectorWidget", "loadcalselector" }, { "edConnectedDisplay", "loadselecteddisplay" } };
    for (const auto& h : help) {
        auto* widget = page->findChild<QWidget*>(QLatin1String(h.object));
        ASSERT_TRUE(widget) << h.object;
        EXPECT_EQ(widget->whatsThis(), QLatin1String(h.key)) << h.object;
    }
    // The list sits under the connected display, on the panel's page 1.
    EXPECT_TRUE(page->connectionPanel()->connectedPage()->isAncestorOf(page->fileList()));
}

TEST_F(LoadCalibrationViewTest, ListsTheMonitorsCalibrationsByTheirProfilesName)
{
    EXPECT_EQ(edition->controller.askedSerial, QStringLiteral("S1001"));
    // Entry 0 is a prompt, so the files begin at 1. Just the last ending is dropped:
    // Office.icc.xml is listed as Office.icc, attic.xml as attic.
    EXPECT_EQ(entries(),
        QStringList({ QStringLiteral("-- Select calibration file --"), QStringLiteral("attic"),
            QStringLiteral("Office.icc"), QStringLiteral("Studio.icc") }));
    EXPECT_EQ(page->presetList()->count(), 2);
    EXPECT_EQ(page->presetList()->itemText(1), QStringLiteral("Calibration 2"));
    EXPECT_FALSE(page->loadButton()->isEnabled());
    EXPECT_EQ(page->loadButton()->text(), QStringLiteral("Load Calibration"));

    // No stored calibration for the monitor.
    edition->controller.files.clear();
    // Reports a successful connection a second time, which fills the list again without a new
    // opening.
    page->connectionPanel()->onConnectionFinished(true);
    EXPECT_EQ(entries(), QStringList({ QStringLiteral("-- No calibrations available --") }));
}

TEST_F(LoadCalibrationViewTest, TheChosenCalibrationsParametersOrItsError)
{
    // Entry 2 is Office.icc, after the prompt and attic.
    choose(2);
    EXPECT_EQ(edition->controller.loadedName, QStringLiteral("Office.icc"));
    // The canonical path is compared because a temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(edition->controller.folder, QFileInfo(folder.path()).canonicalFilePath());
    const QString text = page->summary()->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Color Space:"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("sRGB")));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("White Point:\\s*6[45]\\d\\dK")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("120")));
    EXPECT_TRUE(text.contains(QStringLiteral("2.2")));
    // No associated profile: the warning, and the load is still allowed.
    EXPECT_TRUE(text.contains(QStringLiteral("Warning: Could not find the associated profile file:")));
    EXPECT_TRUE(page->loadButton()->isEnabled());

    // A name from the file is shown as text, not markup.
    edition->controller.colorSpace = QStringLiteral("<b>bold</b>");
    choose(3);
    // If the name were taken as markup, the plain text would read just "bold", without the tags.
    EXPECT_TRUE(page->summary()->toPlainText().contains(QStringLiteral("<b>bold</b>")));

    // The first entry empties the summary without loading.
    edition->controller.loadedName.clear();
    choose(0);
    EXPECT_TRUE(page->summary()->toPlainText().trimmed().isEmpty());
    EXPECT_TRUE(edition->controller.loadedName.isEmpty());
    EXPECT_FALSE(page->loadButton()->isEnabled());

    // A state that does not load.
    edition->controller.loads = false;
    choose(1);
    const QString error = page->summary()->toPlainText();
    EXPECT_TRUE(error.contains(QStringLiteral("Could not load calibration file:")));
    EXPECT_TRUE(error.contains(QStringLiteral("File format error.")));
    EXPECT_FALSE(page->loadButton()->isEnabled());
}

// A display profile of gamma 2.4 whose 'lumi' holds the measured white (xyY); none when Y is 0.
QString writeMeasuredProfile(const QString& path, double x, double y, double Y)
{
    // The Y of 1.0 is relative; the measured luminance goes into the 'lumi' tag instead.
    cmsCIExyY white { x, y, 1.0 };
    const cmsCIExyYTRIPLE primaries { { 0.64, 0.33, 1.0 }, { 0.30, 0.60, 1.0 }, { 0.15, 0.06, 1.0 } };
    // Differs from the controller's 2.2, so the summary shows which of the two sources it used.
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.4);
    // The three channels share one curve, which is therefore freed once.
    cmsToneCurve* curves[3] = { curve, curve, curve };
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    if (Y > 0) {
        // From xyY to XYZ: x 0.3457, y 0.3585 and Y 116 give X = 0.3457 / 0.3585 * 116, about
        // 111.9, and Z = 0.2958 / 0.3585 * 116, about 95.7.
        const cmsCIEXYZ lumi { x / y * Y, Y, (1 - x - y) / y * Y };
        cmsWriteTag(profile, cmsSigLuminanceTag, &lumi);
    }
    cmsSaveProfileToFile(profile, QFile::encodeName(path).constData());
    cmsFreeToneCurve(curve);
    cmsCloseProfile(profile);
    return path;
}

// The chosen calibration shows what it achieved, as its profile was measured, beside what it aimed
// at; without those measurements it shows the aim and says that it is one. A profile outside the
// workspace and the ICC folders is not read.
TEST_F(LoadCalibrationViewTest, TheChosenCalibrationShowsWhatItAchieved)
{
    // QTemporaryDir creates the last folder of its path but not missing parents, so the workspace
    // root has to be there first.
    QDir().mkpath(WorkspaceUtilities::getWorkspaceRoot());
    QTemporaryDir workspace(QDir(WorkspaceUtilities::getWorkspaceRoot()).filePath(QStringLiteral("achieved-XXXXXX")));
    ASSERT_TRUE(workspace.isValid());
    // The texts in shown are regular expressions, hence the escaped brackets. The measured white
    // is D50, about 5000 K, well apart from the controller's 6500 K aim.
    const struct {
        const char* what;
        double Y; // of the profile's 'lumi'; 0 none; -1 no profile at all
        bool inWorkspace;
        std::vector<const char*> shown;
    } cases[] = {
        { "measured", 116, true, { "Achieved, as measured for its profile:", "White Point: 50\\d\\dK, x 0.346, y 0.359 \\(target: 6[45]\\d\\dK\\)",
                               "Luminance: 116.0 cd/m\u00B2 \\(target: 120\\)", "Gamma: 2.40 \\(target: 2.2\\)" } },
        { "measured, elsewhere", 116, false, { "Target:", "White Point: 6[45]\\d\\dK\n", "Gamma: 2.2\n" } },
        { "no lumi", 0, true, { "Target:", "White Point: 6[45]\\d\\dK\n", "Luminance: 120\n", "Gamma: 2.2\n" } },
        { "no profile", -1, true, { "Target:", "White Point: 6[45]\\d\\dK\n", "Could not find the associated profile" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's own temporary folder serves as the place outside the workspace.
        const QTemporaryDir& where = c.inWorkspace ? workspace : folder;
        // The file is named after its luminance, 116.icc or 0.icc. For -1 a path is given at which
        // no file was written.
        edition->controller.profile = c.Y < 0 ? where.filePath(QStringLiteral("gone.icc"))
                                              : writeMeasuredProfile(where.filePath(QStringLiteral("%1.icc").arg(c.Y)),
                                                  0.3457, 0.3585, c.Y);
        choose(2);
        // A row's label and value as one line.
        const QString text = page->summary()->toPlainText().replace(QStringLiteral(":\n"), QStringLiteral(": "));
        for (const char* shown : c.shown)
            EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8(shown)))) << shown << "\n" << text.toStdString();
        // The heading is expected in the first case alone; the other three fall back to the aim.
        EXPECT_EQ(text.contains(QStringLiteral("Achieved")), c.Y > 0 && c.inWorkspace) << text.toStdString();
        // A missing or unread profile does not stand in the way of loading the calibration.
        EXPECT_TRUE(page->loadButton()->isEnabled());
    }
}

TEST_F(LoadCalibrationViewTest, SendingShowsProgressAndCancels)
{
    choose(2);
    // One button both starts and cancels; its text tells which of the two the next click does.
    QTest::mouseClick(page->loadButton(), Qt::LeftButton);
    EXPECT_EQ(edition->controller.sends, 1);
    EXPECT_EQ(page->loadButton()->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(page->statusLabel()->text(), QStringLiteral("Loading..."));
    EXPECT_FALSE(page->fileList()->isEnabled());
    struct Step {
        float percent;
        int bar;
    };
    // The bar takes three steps per percent and drops the fraction: 33.3 percent gives 99, not
    // 100.
    for (const Step& s : { Step { 0.0f, 0 }, Step { 33.3f, 99 }, Step { 100.0f, 300 } }) {
        // The page handles the signal before emit returns, so the bar can be read on the next line
        // without waiting.
        emit edition->controller.sgSendProgress(s.percent);
        EXPECT_EQ(page->progressBar()->value(), s.bar) << s.percent;
    }
    emit edition->controller.sgSendMessage(QStringLiteral("Loading color matrix..."));
    EXPECT_EQ(page->statusLabel()->text(), QStringLiteral("Loading color matrix..."));
    // Back from 100 percent, so that the saved picture shows a partly filled bar.
    emit edition->controller.sgSendProgress(33.3f);
    const QString artifacts = QStringLiteral(VELQUOR_TEST_ARTIFACTS);
    QDir().mkpath(artifacts);
    EXPECT_TRUE(page->grab().save(artifacts + QStringLiteral("/load-calibration-page.png")));

    QTest::mouseClick(page->loadButton(), Qt::LeftButton);
    EXPECT_EQ(edition->controller.cancels, 1);
    EXPECT_EQ(page->statusLabel()->text(), QStringLiteral("Canceling..."));
    // Cancelling is a request. The button stays disabled until the controller reports the end, so
    // it cannot be sent twice.
    EXPECT_FALSE(page->loadButton()->isEnabled());
    EXPECT_TRUE(page->progressBar()->isHidden());
    // The end of a cancelled sending comes as a completion with false; its message becomes the
    // status text and the page is ready for another load.
    emit edition->controller.sgSendComplete(false, QStringLiteral("Load canceled by user."));
    EXPECT_EQ(page->statusLabel()->text(), QStringLiteral("Load canceled by user."));
    EXPECT_EQ(page->loadButton()->text(), QStringLiteral("Load Calibration"));
    EXPECT_TRUE(page->loadButton()->isEnabled());
    EXPECT_TRUE(page->fileList()->isEnabled());

    // A second sending hears the controller once again, not twice.
    QTest::mouseClick(page->loadButton(), Qt::LeftButton);
    int ends = 0;
    // Counts the ends that the page passes on, not those that the controller emits.
    QObject::connect(page.get(), &LoadCalibrationView::sgLoadCalibrationFinished, [&ends](bool) { ++ends; });
    emit edition->controller.sgSendComplete(true, QStringLiteral("Calibration loaded successfully."));
    // Connections left over from the first sending would pass this one end on twice.
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(page->statusLabel()->text(), QStringLiteral("Calibration loaded successfully."));
    // The page stopped listening at the first end, so a late completion is not passed on.
    emit edition->controller.sgSendComplete(true, QStringLiteral("late"));
    EXPECT_EQ(ends, 1);
}

} // namespace
