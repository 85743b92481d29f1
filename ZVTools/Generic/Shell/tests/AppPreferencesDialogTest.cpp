/*
 * Drives the preferences dialog through its widgets, found by object name, and checks what the
 * ways of closing it leave in the shared settings. The fixture writes a small executable and hands
 * its path to the dialog, because the check box is shown when there is a tray program to start. A
 * typical test shows the dialog, changes the box, presses a button and reads the stored key back.
 * The order matters: the box takes its state from the settings when the dialog is shown, not when
 * it is built.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>

#include "AppPreferencesDialog.h"
#include "SettingsValues.h"
#include "ShellTestSupport.h"
#include "TestFolder.h"
#include "Utilities.h"

namespace {

using namespace ShellTesting;

// An executable file where the tray program would be.
QString makeTray(const QString& folder)
{
    const QString tray = folder + QStringLiteral("/VelquorTray");
    QFile file(tray);
    if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n") < 0)
        return QString();
    file.close();
    // Opening the file for writing creates it without execute permission, so that is added here.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return tray;
}

class AppPreferencesDialogTest : public ShellTest {
protected:
    // The lookup gives null when no child has this name; the first test asserts that before it
    // uses the box.
    QCheckBox* checkBox() { return dialog.findChild<QCheckBox*>("launchTrayAtStartupChkBox"); }
    void press(QDialogButtonBox::StandardButton which)
    {
        // Clicking the real button sends the press through the dialog's own signal handling, as a
        // user's click would.
        dialog.findChild<QDialogButtonBox*>("buttonBox")->button(which)->click();
    }
    QVariant stored() { return VelquorSettings::instance()->value("LaunchTrayAtStartup"); }

    // Must stay declared before the dialog, whose initializer puts the tray file into this folder;
    // members are built in order of declaration.
    VelquorTest::TestFolder folder { "preferences" };
    AppPreferencesDialog dialog { makeTray(QString::fromStdString(folder.path())), nullptr };
};

TEST_F(AppPreferencesDialogTest, MissingSettingShowsTickedAndOkStoresTrue)
{
    EXPECT_EQ(dialog.windowTitle(), "Settings");
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    ASSERT_NE(checkBox(), nullptr);
    EXPECT_TRUE(checkBox()->isChecked());
    press(QDialogButtonBox::Ok);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    // The fallback is false, the opposite of the expected value, so a key that was never written
    // fails here.
    EXPECT_TRUE(readBoolSetting(*VelquorSettings::instance(), "LaunchTrayAtStartup", false));
    EXPECT_EQ(finished.count(), 1) << "closed once";
}

TEST_F(AppPreferencesDialogTest, CancelLeavesTheStoredChoiceAndTheNextOpeningShowsIt)
{
    // Stored after the fixture built the dialog, so an unticked box proves that showing reads the
    // setting.
    VelquorSettings::instance()->setValue("LaunchTrayAtStartup", false);
    dialog.show();
    EXPECT_FALSE(checkBox()->isChecked()) << "the value another page stored";
    checkBox()->setChecked(true);
    press(QDialogButtonBox::Cancel);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(stored(), QVariant(false));

    // The same dialog object was left ticked by the cancelled round, so an unticked box means the
    // state was loaded again.
    dialog.show();
    EXPECT_FALSE(checkBox()->isChecked());
    checkBox()->setChecked(true);
    dialog.reject(); // closing the window
    EXPECT_EQ(stored(), QVariant(false));
}

TEST_F(AppPreferencesDialogTest, UntickedAndOkStoresFalse)
{
    dialog.show();
    checkBox()->setChecked(false);
    press(QDialogButtonBox::Ok);
    // Here the fallback is true, so a missing key cannot pass for a stored false.
    EXPECT_FALSE(readBoolSetting(*VelquorSettings::instance(), "LaunchTrayAtStartup", true));
    dialog.show();
    EXPECT_FALSE(checkBox()->isChecked());
}

// The texts name the tray program by its file name, and the window is tall enough for all of them.
TEST_F(AppPreferencesDialogTest, TheTextsNameTheTrayProgramAndShowWhole)
{
    dialog.show();
    auto* text = dialog.findChild<QLabel*>("label");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->text().startsWith("The Profile Reminder and Ambient Light Monitoring functions require "
                                        "VelquorTray to run continuously"))
        << text->text().toStdString();
    EXPECT_TRUE(text->text().contains("VelquorTray will keep a connection open"));
    EXPECT_FALSE(text->text().contains("Velquor Tray"));
    EXPECT_EQ(checkBox()->text(), "Start VelquorTray on system startup");
    EXPECT_GE(text->height(), text->heightForWidth(text->width())) << "the last line is not cut off";
}

// A build that makes no tray program: the dialog says so in its own words and stores nothing.
TEST_F(AppPreferencesDialogTest, WithoutATrayProgramNothingNamesOne)
{
    const QString missing = QString::fromStdString(folder.path()) + QStringLiteral("/NoTray");
    // Two paths that are no tray program: one that does not exist, and a folder, which does exist
    // and usually carries execute permission, so neither test alone would turn it down.
    for (const QString& tray : { missing, QString::fromStdString(folder.path()) }) {
        AppPreferencesDialog bare(tray, nullptr);
        bare.show();
        QStringList shown;
        // Hidden labels may stay in the dialog; what counts is the text a user can see, which is
        // why the dialog is shown first.
        for (const QLabel* label : bare.findChildren<QLabel*>())
            if (label->isVisible())
                shown << label->text();
        EXPECT_EQ(shown, QStringList({ "This build has no settings to change here." })) << tray.toStdString();
        // Its one text shows whole, and the window is as tall as what it shows.
        auto* text = bare.findChild<QLabel*>("label");
        EXPECT_GE(text->height(), text->heightForWidth(text->width())) << "the last line is not cut off";
        EXPECT_GE(bare.height(), bare.layout()->totalHeightForWidth(bare.width()));
        auto* box = bare.findChild<QCheckBox*>("launchTrayAtStartupChkBox");
        EXPECT_FALSE(box->isVisible());
        bare.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(bare.result(), QDialog::Accepted);
        // Ok still accepts the dialog, but the hidden box must not write its state under the key.
        EXPECT_FALSE(VelquorSettings::instance()->contains("LaunchTrayAtStartup"));
    }
}

} // namespace
