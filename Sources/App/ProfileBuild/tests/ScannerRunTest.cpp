// A scanner profile end to end on the real pages and the profile thread: a synthetic IT8 scan is
// dropped on the load page, its reference chosen on the reference page, the profile built from
// the profile page and saved to the user's ICC folder and a hot folder. While the build runs the
// pages refuse to change the workflow, and a new workflow waits for the build and its save.
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>
#include <lcms2.h>

#include "CreateProfileThread.h"
#include "Customization.h"
#include "FileChoiceService.h"
#include "LogFileWatch.h"
#include "OptionNameTables.h"
#include "PromptService.h"
#include "QtTestApplication.h"
#include "ScannerIccProfileModel.h"
#include "ScannerIccProfileView.h"
#include "ScannerProfileWorkflow.h"
#include "ScannerTargetPages.h"
#include "StringsFactory.h"
#include "SyntheticScan.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"

namespace {

// Feeds a generated scan through the real pages and checks the profile that is saved and the
// figures that are shown. Message boxes and file dialogs are answered in code, so no step waits
// for a user. The pages meet in the current ScannerProfileWorkflow, whose model runs the build. A
// test calls prepare first, because scan and reference must both be in place before a build can
// start.
const auto* const environment = addQtApplication<QApplication>("ProfileBuild_tests");

// Supplies scanner workflows for types 16 and 17 and null for other types, among them the 0 that
// TearDown asks for.
class ScannerEdition : public Customization {
public:
    WorkFlow* createWorkflow(eWorkflowType type) override
    {
        return type == 16 || type == 17 ? new ScannerProfileWorkflow(type) : nullptr;
    }
};

// Answers boxes with OK and records the texts of prompts, which tests check or print on failure.
// The earlier service is remembered before this one replaces it and is put back on destruction.
class Boxes : public PromptService {
public:
    Boxes()
        : m_previous(PromptService::instance())
    {
        PromptService::setInstance(this);
    }
    ~Boxes() override { PromptService::setInstance(m_previous); }
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString&, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        texts << text;
        return QMessageBox::Ok;
    }
    int exec(QDialog&) override { return QMessageBox::Ok; }
    QStringList texts;

private:
    PromptService* m_previous;
};

// Returns preset paths instead of opening dialogs, so file or folder must be set before the click
// that asks for it.
class Files : public FileChoiceService {
public:
    Files() { FileChoiceService::setInstance(this); }
    ~Files() override { FileChoiceService::setInstance(nullptr); }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return file; }
    QString existingDirectory(QWidget*, const QString&, const QString&) override { return folder; }
    QString file;
    QString folder;
};

// Hands the page a drop event directly. The cast is needed because QWidget narrows event to
// protected; the call is virtual, so the page's own handler still runs. It is also synchronous,
// which lets the event point to mime data on the stack.
void drop(QWidget* page, const QString& path)
{
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(path) });
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Straight to the page: the application delivers drops only during a real drag.
    static_cast<QObject*>(page)->event(&event);
}

// Builds the four pages and then a workflow for them to attach to. Save settings are fixed to the
// user's folder with no hot folder, so earlier choices can't add copies.
class ScannerRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Lets QSignalSpy record the step argument of the pages' signals, which needs a registered
        // type.
        qRegisterMetaType<eWorkflowStep>("eWorkflowStep");
        installProfileBuild();
        Customization::setInstanceForTests(new ScannerEdition);
        // Must come before the hot folder settings, which read noneText.
        StringsFactory::getInstance()->initStrings();
        WorkflowModel::setCurrentWorkflowType(16, 1);
        WorkflowSettings::instance()->setSaveToUserFolder(true);
        WorkflowSettings::instance()->setSaveToSystemFolder(false);
        WorkflowSettings::instance()->setHotFolders({ StringsFactory::getInstance()->noneText });
        WorkflowSettings::instance()->setLastHotFolderSelected(StringsFactory::getInstance()->noneText);
        load = std::make_unique<ScannerLoadTargetView>();
        reference = std::make_unique<ScannerReferenceView>();
        crop = std::make_unique<ScannerTargetView>();
        profile = std::make_unique<ScannerIccProfileView>(&standalone);
        for (QWidget* page : std::initializer_list<QWidget*> { load.get(), reference.get(), crop.get(), profile.get() })
            page->resize(985, 601);
        // Created after the pages on purpose: the profile page starts on the standalone model and
        // has to switch to the workflow's own when it arrives.
        WorkFlow::createInstance(eWorkflowType(16));
    }
    void TearDown() override
    {
        // The workflow is replaced while the pages still exist, so they can let go of it. They are
        // then destroyed in the reverse of their creation order.
        WorkFlow::createInstance(eWorkflowType(0));
        profile.reset();
        crop.reset();
        reference.reset();
        load.reset();
        Customization::resetForTests();
        ProfileBuildThread::setFactory(nullptr);
    }
    // Drops the scan and chooses its reference; true when the profile can be built.
    bool prepare(const QString& name)
    {
        SyntheticScan::Options options;
        options.bits = 16;
        if (!SyntheticScan::make(dir.filePath(name + QStringLiteral(".tif")), options, scan))
            return false;
        const QString referencePath = dir.filePath(name + QStringLiteral(".txt"));
        // Needs the scan filled in by make, so the image has to be generated before its reference
        // is written.
        if (!SyntheticScan::writeReference(referencePath, 2, scan))
            return false;
        drop(load.get(), scan.path);
        files.file = referencePath;
        reference->show();
        // Set up after the drop, so the steps it records come from choosing the reference and not
        // from loading the scan.
        QSignalSpy steps(reference.get(), &ScannerReferenceView::sgWorkflowStepSetGreen);
        reference->form().btnSelectReference->click();
        reference->hide();
        ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow();
        // The second signal argument is the green flag. The last signal counts, as a page may send
        // more than one, and the workflow must agree that it is ready.
        return !steps.isEmpty() && steps.last().at(1).toBool() && workflow && workflow->isReadyToBuildProfile();
    }

    QTemporaryDir dir;
    Boxes boxes;
    Files files;
    SyntheticScan::Scan scan;
    ScannerIccProfileModel standalone;
    std::unique_ptr<ScannerLoadTargetView> load;
    std::unique_ptr<ScannerReferenceView> reference;
    std::unique_ptr<ScannerTargetView> crop;
    std::unique_ptr<ScannerIccProfileView> profile;
};

} // namespace

// Runs the whole path once and then checks both saved copies, the log, an outside reader and the
// result figures against the workflow's own numbers.
TEST_F(ScannerRunTest, AScanBecomesASavedInputProfile)
{
    QSignalSpy loadSteps(load.get(), &ScannerLoadTargetView::sgWorkflowStepSetGreen);
    ASSERT_TRUE(prepare(QStringLiteral("it8"))) << boxes.texts.join(QLatin1Char('|')).toStdString();
    QSignalSpy cropSteps(crop.get(), &ScannerTargetView::sgWorkflowStepSetGreen);
    crop->show();
    ASSERT_FALSE(cropSteps.isEmpty());
    EXPECT_TRUE(cropSteps.last().at(1).toBool());
    crop->hide();

    ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow();
    EXPECT_EQ(profile->localModel(), &workflow->scannerProfileModel);
    const QString hot = dir.filePath(QStringLiteral("hot"));
    ASSERT_TRUE(QDir().mkpath(hot));
    files.folder = hot;
    profile->show();
    profile->findChild<QPushButton*>(QStringLiteral("btnHotFolferPlus"))->click();
    EXPECT_EQ(workflow->scannerProfileModel.getHotFolderPath(), hot);

    // Version 2, which the outside reader also reads.
    profile->on_versionComboBox_activated(iccVersionNames().value(0));
    EXPECT_EQ(workflow->iccVersion4, 0);
    LogFileWatch log(QStringLiteral("ScannerLogger.txt"));
    QSignalSpy finished(&workflow->scannerProfileModel, &IccProfileModel::sgProfileCreationFinish);
    QSignalSpy steps(profile.get(), &ScannerIccProfileView::sgWorkflowStepSetGreen);
    profile->findChild<QPushButton*>(QStringLiteral("createProfileButton"))->click();
    // The finish may already have come during the click. Waiting then would sit out the 60 seconds
    // for a second signal, so the count is looked at first.
    ASSERT_TRUE(finished.count() > 0 || finished.wait(60000)) << boxes.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(finished.first().at(0).toBool());
    ASSERT_FALSE(steps.isEmpty());
    EXPECT_TRUE(steps.last().at(1).toBool());

    const QString saved = QDir(WorkspaceUtilities::getUserProfilesFolder()).filePath(QStringLiteral("Scanner.icc"));
    // Shows the profile landed under the data folder given by the environment, which a test run
    // can redirect.
    EXPECT_TRUE(saved.startsWith(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/icc")));
    for (const QString& path : { saved, QDir(hot).filePath(QStringLiteral("Scanner.icc")) }) {
        cmsHPROFILE icc = cmsOpenProfileFromFile(path.toUtf8().constData(), "r");
        ASSERT_TRUE(icc) << path.toStdString();
        EXPECT_EQ(cmsGetDeviceClass(icc), cmsSigInputClass);
        EXPECT_EQ(cmsGetColorSpace(icc), cmsSigRgbData);
        EXPECT_EQ(cmsGetPCS(icc), cmsSigLabData);
        EXPECT_NEAR(cmsGetProfileVersion(icc), 2.1, 0.01);
        cmsCloseProfile(icc);
    }
    EXPECT_TRUE(log.contains(QStringLiteral("ID\tR\tG\tB\t\tL\ta\tb\t\tRow\tColumn")));
    // An outside reader takes the profile too.
    QProcess dump;
    dump.start(QStringLiteral("iccdump"), { QStringLiteral("-v"), QStringLiteral("3"), saved });
    ASSERT_TRUE(dump.waitForFinished(60000));
    EXPECT_EQ(dump.exitCode(), 0) << dump.readAllStandardError().toStdString();
    EXPECT_FALSE(dump.readAllStandardOutput().isEmpty());

    auto* stack = profile->findChild<QStackedWidget*>(QStringLiteral("profileViewStackedWidget"));
    EXPECT_EQ(stack->currentWidget()->objectName(), QStringLiteral("scannerResultsPage"));
    double inGamut = 0;
    ASSERT_TRUE(workflow->percentInGamut(inGamut));
    // The labels are rebuilt from the workflow's value with two decimals, and the second is the
    // rest to 100: 97.25 would show as 97.25% and 2.75%.
    EXPECT_EQ(profile->findChild<QLabel*>(QStringLiteral("lblInGamut"))->text(),
        QStringLiteral("%1%").arg(inGamut, 0, 'f', 2));
    EXPECT_EQ(profile->findChild<QLabel*>(QStringLiteral("lblOutGamut"))->text(),
        QStringLiteral("%1%").arg(100 - inGamut, 0, 'f', 2));
    double all = 0;
    ASSERT_TRUE(workflow->averageDeltaEAll(all));
    EXPECT_EQ(profile->findChild<QLabel*>(QStringLiteral("lblDeltaEAll"))->text(), QString::number(all, 'f', 2));
    EXPECT_LT(all, 3.0);
    // Saving an image doesn't create missing folders, so the target folder is made first.
    QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
    // The figures' new widths reach the grid through the event loop.
    QCoreApplication::processEvents();
    EXPECT_TRUE(profile->grab().save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/scanner-profile-results.png")));
}

// Tries to disturb a build in progress twice: a new scan must be refused, while a new workflow
// must hold until the profile is finished and saved.
TEST_F(ScannerRunTest, TheWorkflowStaysWhileItsBuildRuns)
{
    ASSERT_TRUE(prepare(QStringLiteral("first")));
    ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow();
    // A name with path parts tests that just the last one is used: the temporary and the saved
    // file are both called Held.icc.
    workflow->scannerProfileModel.setProfileName(QStringLiteral("../outside/Held"));
    ASSERT_TRUE(workflow->scannerProfileModel.startProfileCreation());
    // The temporary profile lies in the program's private folder whatever the name said.
    EXPECT_EQ(QFileInfo(workflow->scannerProfileModel.getTempProfilePath()).fileName(), QStringLiteral("Held.icc"));
    EXPECT_FALSE(workflow->scannerProfileModel.getTempProfilePath().contains(QStringLiteral("/outside/")));
    EXPECT_TRUE(workflow->isBuildRunning());

    // A new scan is refused while the build reads this one.
    boxes.texts.clear();
    // The texts were cleared just before, so the last one recorded must come from this drop.
    drop(load.get(), scan.path);
    EXPECT_EQ(WorkFlow::getScannerProfileWorkflow(), workflow);
    ASSERT_FALSE(boxes.texts.isEmpty());
    EXPECT_EQ(boxes.texts.last(), QStringLiteral("A scanner profile is being built. Please wait until it has finished."));

    // Another workflow waits for the build, whose profile is saved before the workflow goes.
    const QString saved = QDir(WorkspaceUtilities::getUserProfilesFolder()).filePath(QStringLiteral("Held.icc"));
    // Removes a copy from an earlier run; otherwise the check below could pass without this build
    // having saved anything.
    QFile::remove(saved);
    // Returns after the running build and its save are done. The workflow pointer held above no
    // longer counts from here on, which is why the last check asks for the current one again.
    WorkFlow::createInstance(eWorkflowType(16));
    EXPECT_TRUE(QFileInfo::exists(saved));
    EXPECT_EQ(profile->localModel(), &WorkFlow::getScannerProfileWorkflow()->scannerProfileModel);
}
