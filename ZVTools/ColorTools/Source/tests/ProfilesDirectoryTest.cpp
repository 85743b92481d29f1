// Where the program's profiles are, the user copies of the extra-ink profiles and display profiles.
#include <gmock/gmock.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "ColorToolsTestSupport.h"
#include "Customization.h"
#include "Logger.h"
#include "PathUtilities.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A file that cannot be opened reads as empty, just like a file with no bytes. Two missing files
// would therefore compare equal, which is why the shipped profile is asserted to be non-empty
// before it is compared with its copy.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Empty parts are dropped, so the newline that ends the file does not count as a line and one
// single-line entry raises the size by exactly one.
QStringList displayLogLines()
{
    const QString name = Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt");
    Logger::getLogger(name);
    const QString text = QString::fromUtf8(contents(QDir(PathUtilities::logFolder()).filePath(name)));
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Each test sees a fresh singleton whose user folder lies in a private support root.
class ProfilesDirectoryTest : public ColorToolsTest {
protected:
    void SetUp() override
    {
        ColorToolsTest::SetUp();
        ASSERT_TRUE(m_support.isValid());
        // Read before useSupportRoot() overwrites the variable, otherwise TearDown() would put the
        // temporary folder back.
        m_savedRoot = qgetenv("VELQUOR_SUPPORT_ROOT");
        useSupportRoot(m_support.path());
    }
    void TearDown() override
    {
        // qgetenv() gives an empty array for an unset variable, so an empty value is restored by
        // removing the variable.
        if (m_savedRoot.isEmpty())
            qunsetenv("VELQUOR_SUPPORT_ROOT");
        else
            qputenv("VELQUOR_SUPPORT_ROOT", m_savedRoot);
        // Reset after the variable is restored, so that no instance tied to the temporary folder
        // outlives the test.
        ProfilesDirectory::resetForTests();
        ColorToolsTest::TearDown();
    }

    // The variable is set before the reset, so the next instance() starts with the new root
    // already in place. A test may call this again to move the root midway.
    static void useSupportRoot(const QString& root)
    {
        qputenv("VELQUOR_SUPPORT_ROOT", root.toUtf8());
        ProfilesDirectory::resetForTests();
    }

    QTemporaryDir m_support;

private:
    QByteArray m_savedRoot;
};

TEST_F(ProfilesDirectoryTest, ProgramProfilesLieInTheProfilesFolderBesideTheProgram)
{
    // absolutePath() has no trailing slash, so one is added here. The expected folder ends in a
    // slash because the file names below are appended to it directly.
    const QString folder = QDir(qEnvironmentVariable("VELQUOR_APP_DIR")).absolutePath() + QStringLiteral("/Profiles/");
    EXPECT_EQ(ProfilesDirectory::programProfilesFolder(), folder);

    using Accessor = QString (ProfilesDirectory::*)() const;
    const std::pair<Accessor, const char*> cases[] = {
        { &ProfilesDirectory::labProfilePath, "Lab-Profile.icm" },
        { &ProfilesDirectory::srgbProfilePath, "sRGB-Profile.icc" },
        { &ProfilesDirectory::cmykProfilePath, "CMYK-Profile.icc" },
        { &ProfilesDirectory::xyzProfilePath, "XYZ-Profile.icc" },
        { &ProfilesDirectory::labPreviewProfilePath, "labpreview.icc" },
        { &ProfilesDirectory::cmykPreviewProfilePath, "cmykPreview.icc" },
        { &ProfilesDirectory::linearProfilePath, "Zevrin_LinearProfile.icc" },
    };
    ProfilesDirectory* profiles = ProfilesDirectory::instance();
    EXPECT_EQ(profiles, ProfilesDirectory::instance());
    for (const auto& [accessor, name] : cases) {
        const QString path = (profiles->*accessor)();
        EXPECT_EQ(path, folder + QLatin1String(name));
        // A correct path is not enough: the profile must also be present as a file in the
        // program's folder.
        EXPECT_TRUE(QFileInfo(path).isFile()) << name;
    }
}

TEST_F(ProfilesDirectoryTest, ExtraInkProfileIsCopiedOnceAndAUserCopyIsKept)
{
    // The support folder must already end in a slash, since the name is joined without one.
    const QString userFolder = PathUtilities::applicationSupportFolder() + QStringLiteral("Profiles/");
    EXPECT_EQ(ProfilesDirectory::userProfilesFolder(), userFolder);
    // An assertion and not an expectation: if the redirect failed, the test stops here, before it
    // writes into the real user folder.
    ASSERT_TRUE(userFolder.startsWith(m_support.path()));
    // Asking for the folder's path does not create it. It appears with the first request for one
    // of the extra-ink profiles.
    EXPECT_FALSE(QFileInfo::exists(userFolder));

    ProfilesDirectory* profiles = ProfilesDirectory::instance();
    const QString path = profiles->cmyk2ProfilePath();
    EXPECT_EQ(path, userFolder + QStringLiteral("CMYK_2-Profile.icc"));
    const QByteArray shipped
        = contents(ProfilesDirectory::programProfilesFolder() + QStringLiteral("CMYK_2-Profile.icc"));
    ASSERT_FALSE(shipped.isEmpty());
    EXPECT_EQ(contents(path), shipped);
    EXPECT_EQ(QDir(userFolder).entryList(QDir::Files), QStringList { "CMYK_2-Profile.icc" })
        << "only the profile asked for is copied";

    // The user's edit is simulated by replacing the whole content with a short text. The next
    // request must return the same path and leave these bytes alone, so an existing file is not
    // compared with the shipped one or refreshed.
    QFile edited(path);
    ASSERT_TRUE(edited.open(QIODevice::WriteOnly | QIODevice::Truncate));
    edited.write("edited by the user");
    edited.close();
    EXPECT_EQ(profiles->cmyk2ProfilePath(), path);
    EXPECT_EQ(contents(path), "edited by the user");

    const std::pair<QString (ProfilesDirectory::*)() const, const char*> others[] = {
        { &ProfilesDirectory::cmyk1ProfilePath, "CMYK_1-Profile.icc" },
        { &ProfilesDirectory::cmyk3ProfilePath, "CMYK_3-Profile.icc" },
        { &ProfilesDirectory::cmyk4ProfilePath, "CMYK_4-Profile.icc" },
    };
    for (const auto& [accessor, name] : others) {
        const QString copy = (profiles->*accessor)();
        EXPECT_EQ(copy, userFolder + QLatin1String(name));
        EXPECT_EQ(contents(copy), contents(ProfilesDirectory::programProfilesFolder() + QLatin1String(name))) << name;
    }
}

TEST_F(ProfilesDirectoryTest, UserFolderThatCannotBeMadeStillGivesThePath)
{
    // A plain file stands where a parent folder would be needed, so creating anything below it
    // fails whatever rights the test runs with. Removing write permission would not stop an
    // administrator account.
    const QString blocker = m_support.filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a folder");
    file.close();
    useSupportRoot(blocker + QStringLiteral("/root"));

    const QString path = ProfilesDirectory::instance()->cmyk1ProfilePath();
    EXPECT_TRUE(path.endsWith(QStringLiteral("/Profiles/CMYK_1-Profile.icc")));
    EXPECT_FALSE(QFileInfo::exists(path));
    // The accessor returns its path even when the copy failed, so the false from ensureUserCopy()
    // is what reveals the failure.
    EXPECT_FALSE(ProfilesDirectory::ensureUserCopy(path, QStringLiteral("CMYK_1-Profile.icc")));
}

TEST_F(ProfilesDirectoryTest, DisplayProfileOfAMonitor)
{
    // The log may already hold lines from earlier lookups, so the test compares against this
    // starting point and does not expect an empty file.
    const QStringList before = displayLogLines();
    const QString assigned = programProfile("Zevrin_LinearProfile.icc");
    // The number at the end of the variable name is the monitor index that is passed to
    // displayProfilePath().
    qputenv("KALEON_DISPLAY_PROFILE_3", assigned.toUtf8());
    EXPECT_EQ(ProfilesDirectory::instance()->displayProfilePath(3), assigned);
    qunsetenv("KALEON_DISPLAY_PROFILE_3");

    // A monitor without a profile is no failure.
    KLTestFailNextCall("ZVDisplayProfileGetPathWithMonitorIndex", KL_NO_COLORGROUP_FOR_COLORSPEC);
    EXPECT_EQ(ProfilesDirectory::instance()->displayProfilePath(0), QString());
    EXPECT_EQ(displayLogLines(), before);

    // A real error gives the caller the same empty path as a monitor without a profile. The two
    // differ in the log, where this one adds a line with the code, here 76.
    KLTestFailNextCall("ZVDisplayProfileGetPathWithMonitorIndex", KL_ERROR_GETTING_DISPLAY_PROFILE);
    EXPECT_EQ(ProfilesDirectory::instance()->displayProfilePath(0), QString());
    const QStringList after = displayLogLines();
    // Asserted because last() must not be called on an empty list.
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_TRUE(after.last().endsWith(
        QStringLiteral(" : Unable to get default profile for DisplayIndex [0] with error code [76]")))
        << after.last().toStdString();
    EXPECT_TRUE(after.last().contains(QStringLiteral("ERROR  ProfilesDirectory.cpp:")));
    EXPECT_THAT(log.texts(), IsEmpty()) << "display lookups go to the display log, not to the colour model's";
}

} // namespace
