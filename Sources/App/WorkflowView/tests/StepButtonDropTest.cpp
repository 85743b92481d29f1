// What a step button announces for the files dropped on it.

#include <gtest/gtest.h>

#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

#include "../../../../ZVTools/Generic/tests/PathTestSupport.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayWorkflowModel.h"
#include "FileSave/PlainFileQt.h"
#include "Kaleon/KLTesting.h"
#include "LogFileWatch.h"
#include "PanelTestSupport.h"
#include "Patch.h"
#include "RgbColorValue.h"
#include "UnwrittenFiles.h"
#include "WorkflowButton.h"
#include "WorkflowFactory.h"
#include "WorkflowFileCopyOffer.h"
#include "WorkflowFiles.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"
#include "WorkspaceHooksInstall.h"
#include "WorkspaceUtilities.h"
#include "XYZColorValue.h"

namespace {

// Every signal of the button, in order, as "name path" or "animate step".
class Recorder {
public:
    // The connections have no context object and capture this, so they last as long as the button.
    // The recorder must therefore stay alive for as long as the button may still emit.
    explicit Recorder(WorkflowButton& button)
    {
        // Makes one slot per label for the signals that carry a single path. The label is kept as
        // a bare pointer, which holds because the callers pass string literals. Both places are
        // filled by one arg call, so a percent sign inside a path is not taken for a place marker.
        const auto path = [this](const char* name) {
            return [this, name](const QString& p) { events << QStringLiteral("%1 %2").arg(QLatin1String(name), p); };
        };
        QObject::connect(&button, &WorkflowButton::sgPatchSetDropped, path("patchSet"));
        QObject::connect(&button, &WorkflowButton::sgTestChartDropped, path("testChart"));
        QObject::connect(&button, &WorkflowButton::sgMeasurementDropped, path("measurement"));
        QObject::connect(&button, &WorkflowButton::sgDataA_Dropped, path("dataA"));
        QObject::connect(&button, &WorkflowButton::sgDataB_Dropped, path("dataB"));
        // The whole list becomes one event, joined with a bar, so one signal with two paths can't
        // be mistaken for two signals with one path each.
        QObject::connect(&button, &WorkflowButton::sgMeasurementsDropped,
            [this](const QStringList& p) { events << QStringLiteral("measurements ") + p.join(QLatin1Char('|')); });
        QObject::connect(&button, &WorkflowButton::sgLinearizationResultsDropped, path("linearization"));
        QObject::connect(&button, &WorkflowButton::sgProfileSettingsDropped, path("profileSettings"));
        QObject::connect(&button, &WorkflowButton::sgLightingParametersDropped, path("lighting"));
        QObject::connect(&button, &WorkflowButton::sgIccProfileDropped, path("icc"));
        QObject::connect(&button, &WorkflowButton::sgDeviceLinkProfileSettingsDropped, path("linkSettings"));
        QObject::connect(&button, &WorkflowButton::sgSourceProfileDropped, path("source"));
        QObject::connect(&button, &WorkflowButton::sgDestinationProfileDropped, path("destination"));
        QObject::connect(&button, &WorkflowButton::sgDefineChartDropped, path("defineChart"));
        QObject::connect(&button, &WorkflowButton::sgDisplayProfileOptionsDropped, path("displayOptions"));
        QObject::connect(&button, &WorkflowButton::sgDisplayProfileSettingsDropped, path("displaySettings"));
        QObject::connect(&button, &WorkflowButton::sgDisplayMeasurementsDropped, path("displayMeasurements"));
        QObject::connect(&button, &WorkflowButton::sgWorkflowDropped, path("workflow"));
        // Goes into the same list as the path signals, so comparing the list also checks the order
        // in which the signals were sent.
        QObject::connect(&button, &WorkflowButton::sgAnimateUpdate,
            [this](eWorkflowStep step) { events << QStringLiteral("animate %1").arg(int(step)); });
        QObject::connect(&button, &WorkflowButton::sgRebuildAssetView,
            [this](eWorkflowType type) { events << QStringLiteral("rebuild %1").arg(int(type)); });
    }
    // Grows over all drops on the button. A test that drops twice with one recorder has to clear
    // it in between.
    QStringList events;
};

// Hands the event straight to dropEvent, with no drag-enter before it, so the tests cover what a
// drop announces and not whether a drag is accepted. The mime data lives on the stack, and
// directly connected slots have run by the time this returns.
void drop(WorkflowButton& button, const QList<QUrl>& urls)
{
    QMimeData data;
    data.setUrls(urls);
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    button.dropEvent(&event);
}

// fromLocalFile treats its argument as a plain path, so characters such as % and # stay part of
// the file name instead of being read as URL syntax.
QList<QUrl> files(const QStringList& paths)
{
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    return urls;
}

// A workflow model that loads every workflow file dropped on button as a load does: it reads the
// file whole through the plain-file door and hands the open on with its news.
class ReadingModel {
public:
    // Registers model with the shared pages, so use one ReadingModel at a time. Create it after
    // the Recorder: Qt calls slots in the order they were connected, so the "workflow" event is
    // noted before whatever the load sets off. With model as context, the connection ends when
    // model is destroyed.
    explicit ReadingModel(WorkflowButton& button)
    {
        WorkflowPages::instance().workflowModel = &model;
        QObject::connect(&button, &WorkflowButton::sgWorkflowDropped, &model, [this](const QString& path) {
            auto read = std::make_unique<QFile>();
            filesave::PlainRead status = filesave::PlainRead::Unopened;
            QByteArray bytes;
            // The read is tried only if the open succeeded, and opens stays false if either step
            // fails. The local bytes are dropped; what travels on is the open file itself.
            const bool opens = filesave::openPlainFile(*read, path, QIODevice::ReadOnly, status)
                && filesave::readPlainFile(*read, 1 << 20, bytes) == filesave::PlainRead::Read;
            // Gives up ownership of the open file; read is empty afterwards.
            model.emitWorkflowLoaded(opens, std::move(read));
        });
    }
    // The body runs before the member model is destroyed, so the pages are reset while the pointer
    // registered with them is still valid.
    ~ReadingModel() { WorkflowPages::resetForTests(); }
    // Not copyable: the connected lambda holds this and the pages hold the address of this very
    // model.
    ReadingModel(const ReadingModel&) = delete;
    ReadingModel& operator=(const ReadingModel&) = delete;

    WorkflowModel model { nullptr, nullptr, nullptr };
};

struct DropCase {
    int type;
    int step;
    QStringList paths;
    QStringList expected; // with P standing for the first path
};

// The ApplicationFirst base is built before a test body runs, so the QApplication exists before
// the first button, which is a widget, is created.
class StepButtonDrops : public ::testing::Test, private PanelTest::ApplicationFirst {
protected:
    // The copy offer, the current workflow type and the pages are process-wide. GoogleTest calls
    // this even after a failed ASSERT, so one test's hook or type doesn't reach the next; the test
    // without the workspace layer depends on the hook being emptied here.
    void TearDown() override
    {
        WorkflowFileCopyOffer::install({});
        WorkflowModel::resetForTests();
        WorkflowPages::resetForTests();
    }
};

} // namespace

// Runs one table of type, step and dropped paths, with a new button and recorder for each row so
// that no event carries over.
TEST_F(StepButtonDrops, StepRules)
{
    const QString icc = QStringLiteral("/data/Print.ICC");
    // An expectation of only "animate" differs from an empty one: at type 6, a.mxf on step 4 still
    // animates, while a.sxf on step 14 sends nothing. The type matters as well as the step: a.txt
    // on step 8 is a measurement for types 6 and 9 but ignored for 7 and 13. Two files on step 8
    // go out as one list, on step 9 only the first is announced. Step 19 animates earlier steps
    // before its own, and an ICC profile on step 37 is announced without animation.
    const QList<DropCase> cases {
        { 6, 4, { icc }, { "icc P", "animate 4" } },
        { 6, 4, { "/d/a.mxf" }, { "animate 4" } },
        { 6, 6, { icc }, { "icc P", "animate 6" } },
        { 6, 6, { "/d/a.pxf" }, { "patchSet P", "animate 6" } },
        { 6, 6, { "/d/photo.jpg" }, { "animate 6" } },
        { 6, 58, { "/d/a.txf" }, { "patchSet P", "animate 58" } },
        { 6, 7, { "/d/a.rmxf" }, { "testChart P", "animate 7" } },
        { 6, 7, { "/d/a.pxf" }, { "animate 7" } },
        { 6, 8, { icc }, { "icc P", "animate 8" } },
        { 6, 8, { "/d/a.cxf" }, { "measurement P", "animate 8" } },
        { 6, 8, { "/d/a.txt" }, { "measurement P", "animate 8" } },
        { 9, 8, { "/d/a.txt" }, { "measurement P", "animate 8" } },
        { 7, 8, { "/d/a.txt" }, {} },
        { 13, 8, { "/d/a.txt" }, {} },
        { 6, 8, { "/d/a.mxf", "/d/b.mxf" }, { "measurements /d/a.mxf|/d/b.mxf", "animate 8" } },
        { 6, 9, { "/d/a.mxf", "/d/b.mxf" }, { "measurement P", "animate 9" } },
        { 6, 9, { "/d/a.txt" }, { "animate 9" } },
        { 10, 26, { "/d/a.mxf" }, { "measurement P", "animate 26" } },
        { 12, 34, { "/d/a.mxf" }, { "measurement P", "animate 34" } },
        { 9, 10, { "/d/a.rxf" }, { "linearization P", "animate 10" } },
        { 9, 10, { "/d/a.mxf" }, {} },
        { 8, 11, { "/d/a.oxf" }, { "measurement P", "animate 11" } },
        { 8, 11, { icc }, { "icc P", "animate 11" } },
        { 6, 12, { "/d/a.lxf" }, { "lighting P", "animate 12" } },
        { 6, 12, { "/d/photo.jpg" }, {} },
        { 6, 13, { "/d/a.sxf" }, { "profileSettings P", "animate 13" } },
        { 6, 14, { icc }, { "icc P", "animate 14" } },
        { 6, 14, { "/d/a.sxf" }, {} },
        { 1, 20, { "/d/a.icm" }, { "icc P", "animate 20" } },
        { 20, 42, { icc }, { "icc P", "animate 42" } },
        { 1, 16, { "/d/a.ppxf" }, { "displayOptions P", "animate 16" } },
        { 1, 17, { "/d/a.dpsf" }, { "displaySettings P", "animate 17" } },
        { 1, 18, { "/d/a.dptf" }, { "patchSet P", "animate 18" } },
        { 1, 19, { icc }, { "icc P", "animate 17", "animate 16", "animate 19" } },
        { 1, 19, { "/d/a.pmxf" }, { "displayMeasurements P", "animate 16", "animate 19" } },
        { 1, 19, { "/d/a.mxf" }, {} },
        { 15, 36, { icc }, { "dataA P", "animate 36" } },
        { 15, 36, { "/d/a.txt" }, { "dataA P", "animate 36" } },
        { 15, 37, { icc }, { "dataB P" } },
        { 15, 37, { "/d/a.cmxf" }, { "dataB P", "animate 37" } },
        { 20, 43, { "/d/a.lsxf" }, { "linkSettings P", "animate 43" } },
        { 20, 44, { icc }, { "destination P", "animate 44" } },
        { 20, 45, { icc }, { "source P", "animate 45" } },
        { 20, 45, { "/d/a.lsxf" }, {} },
        { 18, 57, { "/d/a.cmxf" }, { "defineChart P", "animate 57" } },
        { 18, 57, { "/d/a.mxf" }, { "animate 57" } },
        { 6, 0, { icc }, {} },
        { 6, 0, { "/d/a.pxf" }, {} },
        { 6, 31, { icc }, {} },
    };
    for (const DropCase& c : cases) {
        // Names the row in a failure message; EXPECT_EQ lets the remaining rows run, so several
        // rows can fail in one go.
        SCOPED_TRACE(testing::Message() << "type " << c.type << " step " << c.step << " "
                                        << c.paths.join(QLatin1Char(',')).toStdString());
        // The type is global state and not a property of the button, so it has to be set before
        // the drop.
        WorkflowModel::setCurrentWorkflowType(c.type, 1);
        WorkflowButton button;
        button.workflowStep = eWorkflowStep(c.step);
        Recorder recorder(button);
        drop(button, files(c.paths));
        QStringList expected = c.expected;
        // The leading space keeps the match to the placeholder. "icc P" with /data/Print.ICC
        // becomes "icc /data/Print.ICC", while "measurements /d/a.mxf|/d/b.mxf" has no " P" and
        // stays as written.
        expected.replaceInStrings(QStringLiteral(" P"), QLatin1Char(' ') + c.paths.first());
        EXPECT_EQ(recorder.events, expected);
    }
}

// The blocks share the file on disk and the list of offers, and the expected count runs on from
// block to block (1, 1, 1, 2, 3), so their order matters.
TEST_F(StepButtonDrops, WorkflowFilesAreAnnouncedAndOfferedForCopying)
{
    struct Offer {
        int folder;
        int type;
        int colorSpace;
        QString path;
        QByteArray bytes;
    };
    QList<Offer> offers;
    // Stands in for the workspace copy and reports success. That true is what leads to the
    // "rebuild" event; the last block installs a hook that returns false and gets none.
    WorkflowFileCopyOffer::install([&](WorkflowFileCopyOffer::Folder folder, int type, int colorSpace,
                                       const QString& path, const QByteArray& read) {
        offers.append({ int(folder), type, colorSpace, path, read });
        return true;
    });
    WorkflowModel::setCurrentWorkflowType(6, 2);
    QTemporaryDir desktop;
    ASSERT_TRUE(desktop.isValid());
    // The space and the upper-case suffix are deliberate parts of the case: the suffix must match
    // regardless of case and the path must arrive unchanged.
    const QString file = desktop.filePath(QStringLiteral("Print Run.PWXF"));
    {
        // The inner scope closes the file, so its bytes are on disk before the drop reads them.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("workflow bytes");
    }
    {
        WorkflowButton button;
        button.workflowStep = eWorkflowStep(6);
        Recorder recorder(button);
        ReadingModel reading(button);
        drop(button, files({ file }));
        // A workflow file is handled ahead of the step rules: the animated step is 14 although the
        // button is at step 6, and no "animate 6" follows.
        EXPECT_EQ(recorder.events, (QStringList { "animate 14", "workflow " + file, "rebuild 6" }));
        ASSERT_EQ(offers.size(), 1);
        EXPECT_EQ(offers.at(0).folder, int(WorkflowFileCopyOffer::PrinterWorkflows));
        EXPECT_EQ(offers.at(0).type, 6);
        EXPECT_EQ(offers.at(0).colorSpace, 2);
        EXPECT_EQ(offers.at(0).path, file);
        EXPECT_EQ(offers.at(0).bytes, QByteArray("workflow bytes"));
    }
    {
        // With a second file there is no copy offer and the step rules run on the same path.
        WorkflowButton button;
        button.workflowStep = eWorkflowStep(6);
        Recorder recorder(button);
        ReadingModel reading(button);
        drop(button, files({ file, QStringLiteral("/d/other.pxf") }));
        // The step rules look at the first path, which is no patch set, so step 6 just animates.
        // The .pxf in second place is not announced.
        EXPECT_EQ(recorder.events, (QStringList { "animate 14", "workflow " + file, "animate 6" }));
        EXPECT_EQ(offers.size(), 1);
    }
    {
        // A display workflow file in a printer workflow is no workflow.
        WorkflowButton button;
        // Step 14 is chosen because it stays silent for a suffix it doesn't know. Step 6 would
        // animate anyway and blur the result.
        button.workflowStep = eWorkflowStep(14);
        Recorder recorder(button);
        drop(button, files({ QStringLiteral("/d/screen.dwxf") }));
        EXPECT_TRUE(recorder.events.isEmpty());
    }
    {
        // Without a workflow model nothing reads the file, and nothing of it is offered.
        WorkflowButton button;
        button.workflowStep = eWorkflowStep(6);
        Recorder recorder(button);
        drop(button, files({ file }));
        EXPECT_EQ(recorder.events, (QStringList { "animate 14", "workflow " + file }));
        EXPECT_EQ(offers.size(), 1);
    }
    {
        // The workflow the file would replace: a file it did not read whole, the user keeping the
        // workflow or the file unreadable, is offered to no folder; one it read is, of the bytes read.
        WorkflowModel model(nullptr, nullptr, nullptr);
        WorkflowPages::instance().workflowModel = &model;
        // Captured by reference, so the same connection can report a failed load on the first drop
        // and a successful one on the second.
        bool opens = false;
        WorkflowButton button;
        button.workflowStep = eWorkflowStep(6);
        QObject::connect(&button, &WorkflowButton::sgWorkflowDropped, &model, [&](const QString& path) {
            auto read = std::make_unique<QFile>(path);
            read->open(QIODevice::ReadOnly);
            // Reads 4 of the 14 bytes, so the file handed on was opened but not read whole.
            read->read(4);
            model.emitWorkflowLoaded(opens, std::move(read));
        });
        drop(button, files({ file }));
        // The load reported failure, so the hook was not called and the count stays where the
        // first block left it.
        EXPECT_EQ(offers.size(), 1);
        opens = true;
        drop(button, files({ file }));
        // After a successful load the hook is called even for the partly read file, but with a
        // null byte array instead of the four bytes.
        ASSERT_EQ(offers.size(), 2);
        EXPECT_TRUE(offers.at(1).bytes.isNull()) << "only four bytes were read: nothing to copy";
        // Without this the earlier slot would run as well, and each drop would report two loads.
        QObject::disconnect(&button, &WorkflowButton::sgWorkflowDropped, &model, nullptr);
        QObject::connect(&button, &WorkflowButton::sgWorkflowDropped, &model, [&](const QString& path) {
            auto read = std::make_unique<QFile>();
            filesave::PlainRead status = filesave::PlainRead::Unopened;
            QByteArray bytes;
            filesave::openPlainFile(*read, path, QIODevice::ReadOnly, status);
            filesave::readPlainFile(*read, 1 << 20, bytes);
            // Rewritten once the load has read it: the copy is of what the load read.
            QFile rewrite(path);
            // WriteOnly truncates the same file that read still has open, and close puts the new
            // content on disk before the news goes out. Reading again, by path or through the open
            // file, would give "rewritten"; only bytes kept from the first read can match the
            // check below.
            rewrite.open(QIODevice::WriteOnly);
            rewrite.write("rewritten");
            rewrite.close();
            model.emitWorkflowLoaded(true, std::move(read));
        });
        drop(button, files({ file }));
        ASSERT_EQ(offers.size(), 3);
        EXPECT_EQ(offers.at(2).bytes, QByteArray("workflow bytes")) << "the bytes the load read";
        EXPECT_FALSE(model.takeReadFile()) << "the open is let go after the news";
        // Done while model is still alive, since the pages hold its address.
        WorkflowPages::resetForTests();
        // The next block copies this file, so it gets its first content back.
        QFile restore(file);
        ASSERT_TRUE(restore.open(QIODevice::WriteOnly));
        restore.write("workflow bytes");
    }
    {
        // A button still at step 0 reacts to workflow files only; a refused copy rebuilds nothing.
        WorkflowFileCopyOffer::install(
            [](WorkflowFileCopyOffer::Folder, int, int, const QString&, const QByteArray&) { return false; });
        // For type 1 a display workflow file does count as a workflow, and it animates step 20
        // where the printer type animated 14.
        WorkflowModel::setCurrentWorkflowType(1, -1);
        const QString screen = desktop.filePath(QStringLiteral("screen.DWXF"));
        ASSERT_TRUE(QFile::copy(file, screen));
        WorkflowButton button;
        Recorder recorder(button);
        ReadingModel reading(button);
        drop(button, files({ screen }));
        EXPECT_EQ(recorder.events, (QStringList { "animate 20", "workflow " + screen }));
    }
}

// No hook is installed here, so the drop meets the default behaviour: the workflow is still
// announced and loaded, the copy fails with one logged error, and no "rebuild" follows.
TEST_F(StepButtonDrops, WithoutTheWorkspaceLayerTheCopyIsRefusedAndLogged)
{
    WorkflowModel::setCurrentWorkflowType(18, 1);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString chart = folder.filePath(QStringLiteral("chart.cwxf"));
    {
        QFile out(chart);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    }
    WorkflowButton button;
    Recorder recorder(button);
    ReadingModel reading(button);
    LogFileWatch log;
    drop(button, files({ chart }));
    EXPECT_EQ(recorder.events, (QStringList { "animate 14", "workflow " + chart }));
    EXPECT_EQ(log.errors(),
        QStringList { QStringLiteral("The workspace folders are not available: %1 was not copied into the workspace.")
                          .arg(chart) });
}

TEST_F(StepButtonDrops, AWorkflowFileFromOutsideTheWorkspaceGoesThroughTheWorkspaceOffer)
{
    PrivateHome home;
    ASSERT_TRUE(home.isValid());
    // Set before the hooks are installed and before a workspace folder is asked for, so that the
    // folders resolve inside the private home.
    home.setEnv("VELQUOR_SUPPORT_ROOT", home.root() + "/support");
    installWorkspaceHooks();
    const QString file = home.root() + "/Desktop/Print Run.pwxf";
    ASSERT_TRUE(QDir().mkpath(home.root() + "/Desktop"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("workflow bytes");
    }
    WorkflowModel::setCurrentWorkflowType(6, 1);
    const QString folder = WorkspaceUtilities::getPrinterWorkflowsFolder(eWorkflowType(6), TestChartColorSpaceCMYK);
    // Stops the test before the drop if the folder lies elsewhere; otherwise the copy would be
    // written outside the private home.
    ASSERT_TRUE(folder.startsWith(home.root() + "/support/")) << folder.toStdString();

    // Registers itself as the prompt service on construction, so it has to exist before the drop,
    // which asks its question synchronously.
    PanelTest::ScriptedPrompts prompts;
    prompts.answers = { QMessageBox::Yes };
    WorkflowButton button;
    button.workflowStep = eWorkflowStep(6);
    Recorder recorder(button);
    ReadingModel reading(button);
    // Created after the file was written and closed, so the count covers the drop alone. One open
    // means that the load and the copy share it.
    VelquorTest::OpenWatch watch(file.toStdString());
    ASSERT_TRUE(watch.ready());
    drop(button, files({ file }));
    EXPECT_EQ(watch.opens(), 1);
    EXPECT_EQ(recorder.events, (QStringList { "animate 14", "workflow " + file, "rebuild 6" }));
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].icon, QMessageBox::Question);
    EXPECT_TRUE(prompts.boxes[0].text.startsWith(QStringLiteral("Would you like to copy this file to the ")));
    // The folder already ends with a separator, so the file name is appended directly.
    QFile copied(folder + QStringLiteral("Print Run.pwxf"));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("workflow bytes"));
}

// A display workflow file dropped on a step button is opened once: the workflow opened from it and
// the copy kept in the workflow folder are the same file. A FIFO is refused with the door's sentence,
// and nothing is offered.
TEST_F(StepButtonDrops, ADroppedWorkflowFileIsOpenedOnceForTheLoadAndTheCopy)
{
    PrivateHome home;
    ASSERT_TRUE(home.isValid());
    home.setEnv("VELQUOR_SUPPORT_ROOT", home.root() + "/support");
    KLTestSetHostDisplays(nullptr, nullptr, 1);
    struct HostDisplaysBack {
        // A guard object, so the setting is put back even when a failed ASSERT returns early.
        // Being declared first among the objects that follow, it is destroyed after them.
        ~HostDisplaysBack() { KLTestSetHostDisplays(nullptr, nullptr, -1); }
    } displaysBack;
    installWorkflowFactory();
    installWorkflowFileHandler();
    installDisplayMeasurementFiles();
    installWorkspaceHooks();
    WorkflowModel::setCurrentWorkflowType(1, 0);
    DisplayProfileOptionsInfo options;
    DisplayMeasurementInfo measurement;
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < 11; ++i) {
        ZVCT::Patch patch;
        // v runs from 0 to 255 in steps of 25.5. The factors i % 2 and i % 3 vary green and blue
        // without leaving that range: i = 5 gives 127.5 for all three, i = 10 gives 255, 0, 127.5.
        // The added 1 keeps the measured values above zero, even for black.
        const double v = 25.5 * i;
        patch.addTargetColor(new ZVCT::RgbColorValue(v, (i % 2) * v, (i % 3) * v / 2));
        patch.addMeasuredColor(eIlluminationEmissive, new ZVCT::XYZColorValue(1 + v / 3, 1 + v / 2.5, 1 + v / 2));
        patches << patch;
    }
    measurement.setMeasurements(0, patches);
    // Works on options and measurement through pointers, so both are declared before it and
    // outlive it. The save reads from them and the load below fills the same two objects.
    DisplayWorkflowModel display(nullptr, &options, &measurement);
    const QString desktop = home.root() + "/Desktop";
    ASSERT_TRUE(QDir().mkpath(desktop));
    const QString file = desktop + "/Office Monitor.dwxf";
    ASSERT_TRUE(display.saveWorkflow(file,
        { { QStringLiteral("WorkflowType"), WorkflowModel::workflowTypeName(eWorkflowType(1)) },
            { QStringLiteral("WorkflowStep"), WorkflowModel::workflowStepName(eWorkflowStep(19)) } }));
    const QString fifo = desktop + "/fifo.dwxf";
    // An ordinary blocking open of a FIFO for reading waits for a writer, so a load that didn't
    // refuse it would hang rather than fail.
    VelquorTest::UnwrittenFifo unwritten(fifo.toStdString());
    ASSERT_TRUE(unwritten.made());
    const QString folder = WorkspaceUtilities::getDisplayWorkflowsFolder();
    ASSERT_TRUE(folder.startsWith(home.root() + "/support/")) << folder.toStdString();

    const struct {
        QString path;
        bool loaded;
    } cases[] = { { file, true }, { fifo, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Empties what the save used, and what the previous round loaded, so that the name and the
        // 11 patches checked below can only come from the dropped file.
        options.setSettingsName(QString());
        measurement.clearPatchLists();
        WorkflowModel model(nullptr, &display, nullptr);
        WorkflowPages::instance().workflowModel = &model;
        QSignalSpy loaded(&model, &WorkflowModel::sgWorkflowLoaded);
        PanelTest::ScriptedPrompts prompts;
        prompts.answers = { QMessageBox::Yes };
        WorkflowButton button;
        button.workflowStep = eWorkflowStep(19);
        // Uses the model's real load slot, unlike the tests with ReadingModel, so the refusal text
        // and the loaded data are checked too.
        QObject::connect(&button, &WorkflowButton::sgWorkflowDropped, &model, &WorkflowModel::onWorkflowDropped);
        VelquorTest::OpenWatch watch(c.path.toStdString());
        ASSERT_TRUE(watch.ready());
        drop(button, files({ c.path }));
        // Holds for both rounds: the FIFO is opened once as well, and then refused.
        EXPECT_EQ(watch.opens(), 1);
        // Comes before the checks that can leave the round early, because model is destroyed at
        // the end of each round.
        WorkflowPages::resetForTests();
        ASSERT_EQ(loaded.size(), 1);
        EXPECT_EQ(loaded.at(0).at(0).toBool(), c.loaded);
        const QString kept = folder + QFileInfo(c.path).fileName();
        // For the refused FIFO the scripted Yes is never used: no question is asked and no file of
        // that name appears in the folder.
        if (!c.loaded) {
            EXPECT_TRUE(prompts.boxes.empty());
            EXPECT_EQ(model.loadFailure(), filesave::plainFileRefusal(filesave::PlainRead::NotPlain, c.path));
            EXPECT_FALSE(QFileInfo::exists(kept));
            continue;
        }
        EXPECT_EQ(options.settingsName(), QStringLiteral("Office Monitor"));
        EXPECT_EQ(measurement.measurements(0).size(), 11);
        ASSERT_EQ(prompts.boxes.size(), 1u);
        EXPECT_TRUE(prompts.boxes[0].text.startsWith(QStringLiteral("Would you like to copy this file to the ")));
        QFile dropped(c.path);
        QFile copy(kept);
        ASSERT_TRUE(dropped.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), dropped.readAll());
    }
    options.releaseProfileObject();
    measurement.clearPatchLists();
}

TEST_F(StepButtonDrops, PathsReachTheSignalsDecoded)
{
    WorkflowModel::setCurrentWorkflowType(6, 1);
    // Contains a space, a percent sign, a # and non-ASCII letters, which are escaped in a URL. The
    // signal must carry the path exactly as written here.
    const QString odd = QStringLiteral("/home/user/Mess 100% #1 Grüße.icc");
    WorkflowButton button;
    button.workflowStep = eWorkflowStep(14);
    Recorder recorder(button);
    drop(button, files({ odd }));
    EXPECT_EQ(recorder.events, (QStringList { "icc " + odd, "animate 14" }));

    // Several files on the measurement step: every path decoded.
    button.workflowStep = eWorkflowStep(8);
    recorder.events.clear();
    drop(button, files({ QStringLiteral("/d/a b.mxf"), QStringLiteral("/d/c%d.mxf") }));
    EXPECT_EQ(recorder.events, (QStringList { "measurements /d/a b.mxf|/d/c%d.mxf", "animate 8" }));

    // A non-local URL keeps its text, with an escaped backslash made plain in either case.
    button.workflowStep = eWorkflowStep(14);
    recorder.events.clear();
    // Built from URL text and not with files(), because fromLocalFile would take the escapes
    // literally. %5c and %5C must each arrive as one backslash, and the suffix still marks the
    // file as a profile.
    drop(button, { QUrl(QStringLiteral("smb://server/share%5cprofiles%5CPrint.icc")) });
    EXPECT_EQ(recorder.events, (QStringList { "icc smb://server/share\\profiles\\Print.icc", "animate 14" }));
}
