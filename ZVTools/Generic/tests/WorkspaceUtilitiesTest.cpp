/*
 * Checks that createSpotColorsFolder() builds the whole path below an empty support folder, and
 * that a second call keeps a file already stored there, so it can be called again at no cost to
 * the user's data.
 */
#include "WorkspaceUtilities.h"

#include "PathTestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

TEST(WorkspaceUtilitiesTest, SpotColorsFolderIsMadeWithItsParentsAndKeptWhenPresent)
{
    PrivateHome home;
    ASSERT_TRUE(home.isValid());
    home.setEnv("VELQUOR_SUPPORT_ROOT", home.root() + "/support");
    const QString folder = home.root() + "/support/Ordvane/Tonemill/SpotColors";

    WorkspaceUtilities::createSpotColorsFolder();
    ASSERT_TRUE(QFileInfo(folder).isDir());

    ASSERT_TRUE(writeFile(folder + "/Brand colours.cxf", "<cxf/>"));
    WorkspaceUtilities::createSpotColorsFolder();
    EXPECT_EQ(folderEntries(folder), QStringList { "Brand colours.cxf" });
}

} // namespace
