// Display QA as a new user starts it in the real program (program_main) with the simulation on:
// the virtual display carries a profile of this program with 'lumi' and 'chad', and the reference
// step opens on the checker chart drawn through it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <lcms2.h>

#include <cstring>

#include "DisplayEntry.h"
#include "DisplayProfileUtil.h"
#include "DisplayQAProfile.h"
#include "DisplayQAReferenceInfo.h"
#include "DisplayQAReferenceModel.h"
#include "DisplayQAReferenceView.h"
#include "MainFrame.h"
#include "ProfilesDirectory.h"
#include "ProgramMain.h"
#include "ProgramRun.h"
#include "PromptService.h"
#include "WorkflowSettings.h"
#include "XvfbServer.h"
#include "ui_DisplayQAReferenceForm.h"

namespace {

using namespace ProgramRun;

bool refusingRestore(int, bool)
{
    return false;
}

TEST(DisplayQAProgram, StartingDisplayQAShowsTheCheckerChartForTheDisplaysProfile)
{
#if defined(__SANITIZE_ADDRESS__)
    // In this process the X platform loads and unloads its OpenGL driver, which leaves allocations in
    // a module LeakSanitizer can no longer name; the QA pages run under the sanitizers offscreen.
    GTEST_SKIP() << "the X platform's OpenGL driver under the leak checker";
#endif
    // The profile install talks to an X server: the program runs on one of the test's own.
    XvfbServer server;
    QString why;
    ASSERT_TRUE(server.start(&why)) << why.toStdString();
    const OnXServer onServer(server.displayName());
    FreshHome home;
    ASSERT_TRUE(home.isValid());
    RecordingPrompts prompts;
    PromptService::setInstance(&prompts);
    static QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    bool shown = false;
    ProgramHooks hooks;
    hooks.beforeWindow = [] { WorkflowSettings::instance()->setCheckUpdatesAtStartup(false); };
    hooks.afterShow = [&](MainFrame& window) {
        shown = true;
        [&] {
            const QString profile = qaProfile(folder.filePath(QStringLiteral("Office QA.icc")));
            ASSERT_FALSE(profile.isEmpty());
            QString error;
            ASSERT_TRUE(DisplayProfileUtil::installProfile(profile, 0, error)) << error.toStdString();
            const QString installed = ProfilesDirectory::instance()->displayProfilePath(0);
            ASSERT_FALSE(installed.isEmpty());

            auto* page
                = qobject_cast<DisplayQAReferenceView*>(window.stepPage(QStringLiteral("DisplayQAReferenceView")));
            ASSERT_NE(page, nullptr);
            // The page's news that a standard's chart and reference are read; a box says why one is not.
            QSignalSpy read(page, &DisplayQAReferenceView::sgReferenceRead);
            const auto readOrRefused = [&](int standard, const QString& reference) {
                return waitFor([&] {
                    for (const QList<QVariant>& news : read)
                        if (news.at(0).toInt() == standard && news.at(1).toString() == reference)
                            return true;
                    return !prompts.boxes.isEmpty();
                });
            };
            window.on_btnDisplayQA_clicked();
            ASSERT_TRUE(waitFor([&window] { return window.currentStep() == 26; }));
            DisplayQAReferenceInfo* info = page->model()->info();
            ASSERT_TRUE(waitFor([info] { return info->displayIndex >= 0; }));
            // The checker chart, which has no references.
            ASSERT_TRUE(readOrRefused(4, QString()));
            ASSERT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(info->referencePatches.size(), 24);
            EXPECT_TRUE(info->canQA);
            EXPECT_EQ(info->profilePath, installed);
            Ui::DisplayQAReferenceForm* form = page->form();
            EXPECT_EQ(form->_patchSetTypeComboBox->currentText(), QStringLiteral("Standard"));
            EXPECT_EQ(form->_standardComboBox->currentIndex(), 4);
            EXPECT_FALSE(form->_referencesComboBox->isVisible());
            EXPECT_EQ(form->displayProfileLabel->text(), QFileInfo(installed).fileName());
            EXPECT_EQ(form->displayQAReferenceTitleLabel->text(), QFileInfo(installed).completeBaseName());
            QTest::qWait(300); // the chart page fits its scene 200 ms after it changed
            savePicture(window, artifactPath(QStringLiteral("program"), QStringLiteral("display-qa-reference.png")));

            // The printing standards the first start put into the workspace: each chart reads with
            // its first reference, the wedges of the European standard with the 26 names of its
            // data sets; a name without data is refused.
            const struct {
                int standard;
                int names;
                int patches;
            } standards[] = { { 1, 26, 72 }, { 0, 3, 54 }, { 2, 3, 1617 }, { 3, 26, 928 } };
            for (const auto& c : standards) {
                SCOPED_TRACE(c.standard);
                read.clear();
                form->_standardComboBox->setCurrentIndex(c.standard);
                ASSERT_TRUE(QMetaObject::invokeMethod(page, "on__standardComboBox_activated", Q_ARG(int, c.standard)));
                ASSERT_TRUE(readOrRefused(c.standard, QStringLiteral("GRACoL 2006 Coated 1")));
                ASSERT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join(QLatin1Char('\n')).toStdString();
                EXPECT_EQ(info->referencePatches.size(), c.patches);
                EXPECT_EQ(form->_referencesComboBox->count(), c.names);
                EXPECT_EQ(info->referenceName, QStringLiteral("GRACoL 2006 Coated 1"));
                EXPECT_TRUE(form->_referencesComboBox->isVisible());
            }
            ASSERT_TRUE(QMetaObject::invokeMethod(
                page, "on__referencesComboBox_activated", Q_ARG(QString, QStringLiteral("FOGRA40L"))));
            ASSERT_TRUE(readOrRefused(3, QStringLiteral("FOGRA40L")));
            ASSERT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(info->referenceName, QStringLiteral("FOGRA40L"));
            ASSERT_TRUE(QMetaObject::invokeMethod(
                page, "on__referencesComboBox_activated", Q_ARG(QString, QStringLiteral("FOGRA31L"))));
            ASSERT_TRUE(waitFor([&] { return !prompts.boxes.isEmpty(); }));
            // The box names the condition and the data set the user may bring for it.
            EXPECT_TRUE(prompts.boxes.first().contains(QStringLiteral("Cannot accept data set.\nThe reference data of "
                                                                      "FOGRA31L does not come with this program: "
                                                                      "place its CGATS data set \"FOGRA31L.txt\"")))
                << prompts.boxes.first().toStdString();
            EXPECT_EQ(info->referenceName, QStringLiteral("FOGRA40L"));
            EXPECT_EQ(info->referencePatches.size(), 928);
            prompts.boxes.clear();

            // A profile without 'chad' on the same display: the box names it, the controls close.
            const QString unfit = qaProfile(folder.filePath(QStringLiteral("No Adaptation.icc")), false);
            ASSERT_TRUE(DisplayProfileUtil::installProfile(unfit, 0, error)) << error.toStdString();
            const QString unfitInstalled = ProfilesDirectory::instance()->displayProfilePath(0);
            DisplayEntry display;
            display.name = info->displayName;
            display.displayId = info->displayIndex;
            emit form->multipleDisplayWidget->displaySelected(display);
            ASSERT_EQ(prompts.boxes.size(), 1);
            EXPECT_TRUE(prompts.boxes.first().endsWith(
                QStringLiteral("The active profile (%1) does not meet the criteria for Display QA. Please create a "
                               "new profile in order to QA your display.")
                    .arg(unfitInstalled)))
                << prompts.boxes.first().toStdString();
            EXPECT_FALSE(info->canQA);
            EXPECT_FALSE(form->_standardWidget->isEnabled());
            EXPECT_FALSE(form->_patchSetTypeWidget->isEnabled());
            // The same display again asks nothing.
            emit form->multipleDisplayWidget->displaySelected(display);
            EXPECT_EQ(prompts.boxes.size(), 1);

            // The LUT restore puts the fit profile back on the display; a failed monitor restore is
            // reported before it and leaves the profile installed.
            bool installedAgain = false;
            EXPECT_TRUE(restoreDisplayLuts(profile, 0, true, error, &installedAgain)) << error.toStdString();
            EXPECT_TRUE(error.isEmpty());
            EXPECT_TRUE(installedAgain);
            EXPECT_EQ(ProfilesDirectory::instance()->displayProfilePath(0), installed);
            setMonitorSettingsRestore(&refusingRestore);
            EXPECT_FALSE(restoreDisplayLuts(unfit, 0, false, error, &installedAgain));
            setMonitorSettingsRestore(nullptr);
            EXPECT_EQ(error, QStringLiteral("Failed to restore the new display LUTs for display: 0"));
            EXPECT_TRUE(installedAgain);
            EXPECT_EQ(ProfilesDirectory::instance()->displayProfilePath(0), unfitInstalled);
        }();
        QApplication::quit();
    };
    EXPECT_EQ(runProgram(hooks), 0);
    EXPECT_TRUE(shown);
    PromptService::setInstance(nullptr);
}

} // namespace
