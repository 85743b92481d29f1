#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSignalSpy>

#include "AppPreferencesDialog.h"
#include "SettingsValues.h"
#include "ShellTestSupport.h"

namespace {

using namespace ShellTesting;

class AppPreferencesDialogTest : public ShellTest {
protected:
    QCheckBox* checkBox() { return dialog.findChild<QCheckBox*>("launchTrayAtStartupChkBox"); }
    void press(QDialogButtonBox::StandardButton which)
    {
        dialog.findChild<QDialogButtonBox*>("buttonBox")->button(which)->click();
    }
    QVariant stored() { return VelquorSettings::instance()->value("LaunchTrayAtStartup"); }

    AppPreferencesDialog dialog;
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
    EXPECT_TRUE(readBoolSetting(*VelquorSettings::instance(), "LaunchTrayAtStartup", false));
    EXPECT_EQ(finished.count(), 1) << "closed once";
}

TEST_F(AppPreferencesDialogTest, CancelLeavesTheStoredChoiceAndTheNextOpeningShowsIt)
{
    VelquorSettings::instance()->setValue("LaunchTrayAtStartup", false);
    dialog.show();
    EXPECT_FALSE(checkBox()->isChecked()) << "the value another page stored";
    checkBox()->setChecked(true);
    press(QDialogButtonBox::Cancel);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(stored(), QVariant(false));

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
    EXPECT_FALSE(readBoolSetting(*VelquorSettings::instance(), "LaunchTrayAtStartup", true));
    dialog.show();
    EXPECT_FALSE(checkBox()->isChecked());
}

} // namespace
