// Each of the build's two programs as a user starts it (program_main, the edition chosen as its
// main() chooses it, a fresh home with the simulation on, the display profiled once, so that display
// QA has its profile): every workflow the landing page and the selector offer is clicked and reaches
// its first step without a box, and the edition's names, folders and hidden groups are its own. One
// program run per case, on an X server of the test's own (the profile install needs one): the
// program's singletons live for the process.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QScrollArea>
#include <QTemporaryDir>

#include "Customization.h"
#include "DisplayProfileUtil.h"
#include "DisplayQAProfile.h"
#include "EditionStarts.h"
#include "LandingsView.h"
#include "MainFrame.h"
#include "PathUtilities.h"
#include "PrivateFolders.h"
#include "ProgramEdition.h"
#include "ProgramRun.h"
#include "PromptService.h"
#include "SlidingStackedWidget.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"
#include "XvfbServer.h"
#include "iPhotoButton.h"
#include "ui_MainFrameForm.h"

namespace {

using namespace EditionStarts;
using ProgramRun::click;
using ProgramRun::FreshHome;
using ProgramRun::RecordingPrompts;
using ProgramRun::waitFor;

struct EditionCase {
    ProgramEdition edition;
    const char* artifacts;
    const char* applicationName;
    const char* organizationName;
};

// Back on the landing page, as the user is before the next start.
void goHome(MainFrame& window, RecordingPrompts& prompts)
{
    click(window.homeButton());
    ASSERT_TRUE(waitFor([&window] { return window.currentStep() == eStepLandingsPage; }));
    settle(window);
    ASSERT_TRUE(prompts.boxes.isEmpty()) << "Home: " << prompts.boxes.join('\n').toStdString();
}

// The start opens its workflow on a page of the window's centre, with no box on the way.
void startAndReachTheFirstStep(MainFrame& window, RecordingPrompts& prompts, const Start& start, const QString& folder)
{
    SCOPED_TRACE(start.control);
    auto* control = window.findChild<QAbstractButton*>(QLatin1String(start.control));
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(waitFor([control] { return control->isVisible(); })) << "not shown";
    click(control);
    ASSERT_TRUE(waitFor([&window] { return window.currentStep() != eStepLandingsPage; }))
        << "the workflow did not open";
    settle(window);
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join('\n').toStdString();
    prompts.boxes.clear();
    EXPECT_EQ(WorkflowModel::getCurrentWorkflowType(), start.type);
    QWidget* page = window.ui._scrollArea->widget();
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page, window.landingsView());
    EXPECT_TRUE(page->isVisible()) << page->objectName().toStdString();
    ProgramRun::savePicture(window, ProgramRun::artifactPath(folder, QLatin1String(start.control) + ".png"));
    goHome(window, prompts);
}

void walkEveryStart(MainFrame& window, RecordingPrompts& prompts, const EditionCase& edition)
{
    const QString folder = QStringLiteral("edition-walk/") + QLatin1String(edition.artifacts);
    ASSERT_EQ(window.currentStep(), eStepLandingsPage);
    ASSERT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join('\n').toStdString();
    ProgramRun::savePicture(window, ProgramRun::artifactPath(folder, QStringLiteral("landing.png")));

    // A new user sees the basic landing page: its starts of this edition, the others not at all.
    ASSERT_TRUE(WorkflowSettings::instance()->useEasyMode());
    for (const Start& start : kLandingStarts) {
        auto* control = window.findChild<QAbstractButton*>(QLatin1String(start.control));
        ASSERT_NE(control, nullptr) << start.control;
        EXPECT_EQ(control->isHidden(), !offered(start, edition.edition)) << start.control;
    }
    for (const Start& start : kLandingStarts) {
        if (!offered(start, edition.edition))
            continue;
        startAndReachTheFirstStep(window, prompts, start, folder);
        if (::testing::Test::HasFatalFailure())
            return;
    }

    // The advanced selector with every section the edition offers open.
    auto* advanced = window.findChild<QAbstractButton*>(QStringLiteral("_proModeButton"));
    click(advanced);
    ASSERT_FALSE(WorkflowSettings::instance()->useEasyMode());
    settle(window);
    openTheSections(window);
    settle(window);
    // The printer starts are for the printer type chosen: a CMYK printer has them all.
    if (window.ui.cbColorSpace->isVisible())
        ProgramRun::choose(window.ui.cbColorSpace, window.ui.cbColorSpace->itemText(1));
    ProgramRun::savePicture(window, ProgramRun::artifactPath(folder, QStringLiteral("selector.png")));
    for (const Start& start : kSelectorStarts) {
        auto* control = window.findChild<QAbstractButton*>(QLatin1String(start.control));
        ASSERT_NE(control, nullptr) << start.control;
        if (offered(start, edition.edition))
            EXPECT_TRUE(waitFor([control] { return control->isVisible(); })) << start.control;
        else
            EXPECT_FALSE(control->isVisible()) << start.control;
    }
    for (const Start& start : kSelectorStarts) {
        if (!offered(start, edition.edition))
            continue;
        startAndReachTheFirstStep(window, prompts, start, folder);
        if (::testing::Test::HasFatalFailure())
            return;
        // The scanner start turns basic mode on, and Home off again: the selector comes back.
        if (WorkflowSettings::instance()->useEasyMode()) {
            click(advanced);
            settle(window);
        }
    }
}

// The edition's names, and its support and log folders in the fresh home, only the user's.
void checkTheEditionsPlace(MainFrame& window, const EditionCase& edition)
{
    Customization* policy = Customization::getInstance();
    EXPECT_EQ(policy->applicationName(), QLatin1String(edition.applicationName));
    EXPECT_EQ(policy->organizationName(), QLatin1String(edition.organizationName));
    EXPECT_EQ(QCoreApplication::applicationName(), QLatin1String(edition.applicationName));
    EXPECT_EQ(window.windowTitle(), QLatin1String(edition.applicationName));

    const QDir home(QDir::homePath());
    const QString organization = home.filePath(QStringLiteral(".local/share/") + edition.organizationName);
    EXPECT_EQ(PathUtilities::applicationSupportFolder(),
        organization + QLatin1Char('/') + edition.applicationName + QLatin1Char('/'));
    const QString logs = home.filePath(QStringLiteral(".local/state/") + edition.applicationName);
    EXPECT_EQ(PathUtilities::logFolder(), logs + QLatin1Char('/'));
    EXPECT_TRUE(QFileInfo::exists(logs + QLatin1Char('/') + edition.applicationName + QStringLiteral("Logger.txt")));
}

// After every workflow has been opened: the edition's settings, support and log folders and
// everything in them are the user's alone.
void checkTheEditionsFilesArePrivate(const EditionCase& edition)
{
    const QString organization = QLatin1String(edition.organizationName);
    const QString application = QLatin1String(edition.applicationName);
    int files = 0;
    const QStringList open = ProgramRun::openEntries(QDir::homePath(),
        { QStringLiteral(".config/") + organization, QStringLiteral(".config/") + application,
            QStringLiteral(".local/share/") + organization, QStringLiteral(".local/state/") + application },
        &files);
    EXPECT_TRUE(open.isEmpty()) << open.join('\n').toStdString();
    EXPECT_GT(files, 5) << "the run wrote its logs, settings and data files";
}

void runTheEdition(const EditionCase& edition)
{
#if defined(__SANITIZE_ADDRESS__)
    // In this process the X platform loads and unloads its OpenGL driver, which leaves allocations in
    // a module LeakSanitizer can no longer name.
    GTEST_SKIP() << "the X platform's OpenGL driver under the leak checker";
#endif
    XvfbServer server;
    QString why;
    ASSERT_TRUE(server.start(&why)) << why.toStdString();
    const ProgramRun::OnXServer onServer(server.displayName());
    FreshHome home;
    ASSERT_TRUE(home.isValid());
    // As the program's main() does before the first use of the edition.
    chooseProgramEdition(edition.edition);
    Customization::resetForTests();
    RecordingPrompts prompts;
    PromptService::setInstance(&prompts);

    bool shown = false;
    ProgramHooks hooks;
    hooks.beforeWindow = [] { WorkflowSettings::instance()->setCheckUpdatesAtStartup(false); };
    hooks.afterShow = [&](MainFrame& window) {
        shown = true;
        checkTheEditionsPlace(window, edition);
        [&] {
            static QTemporaryDir folder;
            ASSERT_TRUE(folder.isValid());
            const QString profile = ProgramRun::qaProfile(folder.filePath(QStringLiteral("Profiled.icc")));
            ASSERT_FALSE(profile.isEmpty());
            QString error;
            ASSERT_TRUE(DisplayProfileUtil::installProfile(profile, 0, error)) << error.toStdString();
        }();
        if (!::testing::Test::HasFatalFailure())
            walkEveryStart(window, prompts, edition);
        if (!::testing::Test::HasFatalFailure())
            checkTheEditionsFilesArePrivate(edition);
        QApplication::quit();
    };
    EXPECT_EQ(ProgramRun::runProgram(hooks), 0);
    EXPECT_TRUE(shown);
    PromptService::setInstance(nullptr);
    chooseProgramEdition(ProgramEdition::MonitorMaker);
}

TEST(EditionWalk, TheSuitesEditionOpensEveryWorkflowOfTheLandingPageAndTheSelector)
{
    runTheEdition({ ProgramEdition::Suite, "suite", "Velquor", "Zevrin" });
}

TEST(EditionWalk, TheMonitorMakersEditionOpensItsWorkflowsAndHidesTheOthers)
{
    runTheEdition({ ProgramEdition::MonitorMaker, "monitor-maker", "Tonemill", "Ordvane" });
}

} // namespace
