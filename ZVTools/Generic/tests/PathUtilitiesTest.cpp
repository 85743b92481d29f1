/*
 * Checks the path helpers against real folders on disk: which folder each one names under a given
 * environment, which folders they make and with what mode bits, and which strings they turn into
 * file names. The folder tests work inside a PrivateHome, whose root, home and data home supply
 * the expected paths, and change variables such as HOME before they call a helper. Many tests walk
 * a table of cases and attach the case's label to a failure. The drop tests need a GUI
 * application, and the engine string test counts live handles to see that ownership is balanced.
 */
#include "PathUtilities.h"

#include "PathTestSupport.h"

#include "Kaleon/KLString.h"
#include "Kaleon/KLTesting.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QSaveFile>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

class PathUtilitiesTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so each one gets its own home. A
    // failed ASSERT here keeps the test body from running with a home that could not be made.
    void SetUp() override { ASSERT_TRUE(home.isValid()); }

    PrivateHome home;
};

// Each case changes the environment of a fresh private home and names the folders it expects.
struct FolderCase {
    const char* label;
    // Runs before the helper is called, and takes the home by non-const reference because it sets
    // or unsets variables through it.
    std::function<void(PrivateHome&)> arrange;
    // A function rather than a string, because the path depends on the root of a home that does
    // not exist yet when the table is built.
    std::function<QString(const PrivateHome&)> expected;
};

TEST_F(PathUtilitiesTest, LogFolderIsTheApplicationsFolderInTheStateHome)
{
    // XDG_STATE_HOME counts only as an absolute path. Otherwise the folder lies in .local/state
    // below HOME, and when HOME is empty or names no folder, the data home takes over. With a root
    // of /r, both "/r/state" and "/r/state/" give "/r/state/Tonemill/".
    const std::vector<FolderCase> cases = {
        { "state home set", [](PrivateHome& h) { h.setEnv("XDG_STATE_HOME", h.root() + "/state"); },
            [](const PrivateHome& h) { return h.root() + "/state/Tonemill/"; } },
        { "state home with a trailing slash", [](PrivateHome& h) { h.setEnv("XDG_STATE_HOME", h.root() + "/state/"); },
            [](const PrivateHome& h) { return h.root() + "/state/Tonemill/"; } },
        { "state home unset", [](PrivateHome& h) { h.unsetEnv("XDG_STATE_HOME"); },
            [](const PrivateHome& h) { return h.home() + "/.local/state/Tonemill/"; } },
        { "relative state home is ignored", [](PrivateHome& h) { h.setEnv("XDG_STATE_HOME", "relative/state"); },
            [](const PrivateHome& h) { return h.home() + "/.local/state/Tonemill/"; } },
        { "empty home",
            [](PrivateHome& h) {
                // Unset as well, because a usable state home would decide the result and HOME
                // would not matter.
                h.unsetEnv("XDG_STATE_HOME");
                h.setEnv("HOME", "");
            },
            [](const PrivateHome& h) { return h.dataHome() + "/Tonemill/"; } },
        { "home that does not exist",
            [](PrivateHome& h) {
                h.unsetEnv("XDG_STATE_HOME");
                // An absolute path is not enough for HOME: the folder has to exist, or the result
                // is the same as for an empty HOME.
                h.setEnv("HOME", h.root() + "/gone");
            },
            [](const PrivateHome& h) { return h.dataHome() + "/Tonemill/"; } },
    };
    for (const FolderCase& c : cases) {
        // A fresh home per case, so that a variable set for one case does not decide the next. It
        // must stay alive until the comparison, since expected() reads its paths.
        PrivateHome fresh;
        c.arrange(fresh);
        MessageCapture quiet;
        EXPECT_EQ(PathUtilities::logFolder(), c.expected(fresh)) << c.label;
    }
}

TEST_F(PathUtilitiesTest, SupportFoldersLieInTheDataHomeOrTheSharedRoot)
{
    // An absolute VELQUOR_SUPPORT_ROOT goes before the data home, and its trailing slashes shrink
    // to one: "/r/shared//" gives "/r/shared/". The value "shared" has no leading slash, so the
    // data home stays in force.
    const std::vector<FolderCase> cases = {
        { "data home", [](PrivateHome&) {}, [](const PrivateHome& h) { return h.dataHome() + "/"; } },
        { "data home unset", [](PrivateHome& h) { h.unsetEnv("XDG_DATA_HOME"); },
            [](const PrivateHome& h) { return h.home() + "/.local/share/"; } },
        { "shared root", [](PrivateHome& h) { h.setEnv("VELQUOR_SUPPORT_ROOT", h.root() + "/shared//"); },
            [](const PrivateHome& h) { return h.root() + "/shared/"; } },
        { "relative shared root is ignored", [](PrivateHome& h) { h.setEnv("VELQUOR_SUPPORT_ROOT", "shared"); },
            [](const PrivateHome& h) { return h.dataHome() + "/"; } },
    };
    for (const FolderCase& c : cases) {
        PrivateHome fresh;
        c.arrange(fresh);
        const QString root = c.expected(fresh);
        // The three results nest below one root and each ends in a slash, so callers can append a
        // name directly: /r/shared/, then /r/shared/Ordvane/, then /r/shared/Ordvane/Tonemill/.
        EXPECT_EQ(PathUtilities::localApplicationSupportFolder(), root) << c.label;
        EXPECT_EQ(PathUtilities::organizationSupportFolder(), root + "Ordvane/") << c.label;
        EXPECT_EQ(PathUtilities::applicationSupportFolder(), root + "Ordvane/Tonemill/") << c.label;
        EXPECT_TRUE(QFileInfo(root).isDir()) << c.label << ": the support root is made when missing";
    }
}

TEST_F(PathUtilitiesTest, PicturesFolderIsCanonicalAndFallsBackToHome)
{
    // HOME is going to be a link to this folder, so a result spelled with realHome shows that the
    // link was resolved.
    const QString realHome = home.root() + "/real-home";
    ASSERT_TRUE(QDir().mkpath(realHome));
    ASSERT_TRUE(QFile::link(realHome, home.root() + "/linked-home"));
    home.setEnv("HOME", home.root() + "/linked-home");

    // The order of the steps matters, because each adds a candidate that goes before the last one.
    // The home is the answer while it has no Pictures folder, then Pictures is, and at the end the
    // folder from user-dirs.dirs wins although Pictures still exists.
    EXPECT_EQ(PathUtilities::picturesFolder(), realHome) << "no Pictures folder: the home itself";

    ASSERT_TRUE(QDir().mkpath(realHome + "/Pictures"));
    EXPECT_EQ(PathUtilities::picturesFolder(), realHome + "/Pictures");

    // The user's own pictures folder, as the desktop names it.
    ASSERT_TRUE(QDir().mkpath(home.configHome()));
    ASSERT_TRUE(QDir().mkpath(realHome + "/Bilder"));
    // The entry spells its path through $HOME, which is the link, yet the expected result is the
    // real folder.
    ASSERT_TRUE(writeFile(home.configHome() + "/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"));
    EXPECT_EQ(PathUtilities::picturesFolder(), realHome + "/Bilder");
}

TEST_F(PathUtilitiesTest, ProfileFoldersAreTheFreedesktopIccFolders)
{
    // The argument picks the user's folder (true) or the system-wide one (false). Asking for the
    // user's folder also makes it.
    const QString userFolder = home.dataHome() + "/icc/";
    EXPECT_EQ(colorSyncProfilesFolder(true), userFolder);
    EXPECT_TRUE(QFileInfo(userFolder).isDir());

    struct Case {
        const char* label;
        QString dataDirs;
        QString expected;
    };
    // Nothing can be made below a plain file, not even by root, so this entry is unusable whoever
    // runs the test.
    const QString blocked = home.blocker() + "/share";
    // The first list splits at its colons into five entries: one below a file, a relative one, an
    // empty one, then system and second. The first three are passed over, color/icc is made below
    // system, and the search ends there. With no usable entry the user's folder is the fallback.
    const std::vector<Case> cases = {
        { "first writable entry", blocked + ":relative/share::" + home.root() + "/system:" + home.root() + "/second",
            home.root() + "/system/color/icc/" },
        { "no writable entry", blocked, userFolder },
    };
    for (const Case& c : cases) {
        // Both cases share one home, so the second result also shows that the variable is read
        // again at each call.
        home.setEnv("XDG_DATA_DIRS", c.dataDirs);
        EXPECT_EQ(colorSyncProfilesFolder(false), c.expected) << c.label;
        EXPECT_TRUE(QFileInfo(c.expected).isDir()) << c.label;
    }
    EXPECT_FALSE(QFileInfo::exists(home.root() + "/second")) << "later entries are not touched";
    // This name is resolved against the working directory of the test run, which is where a
    // relative entry would have been made.
    EXPECT_FALSE(QFileInfo::exists("relative")) << "relative entries are not touched";
}

TEST_F(PathUtilitiesTest, MakePathReportsWhetherTheFolderIsThere)
{
    const QString existing = home.root() + "/existing";
    ASSERT_TRUE(QDir().mkpath(existing));
    struct Case {
        const char* label;
        QString folder;
        // Both the expected return value and whether a folder is there afterwards.
        bool made;
    };
    // True means that a folder is there at the end, not that one was created. An existing folder
    // therefore succeeds, while an existing file fails although the name is taken.
    const std::vector<Case> cases = {
        { "existing folder", existing, true },
        { "missing parents", home.root() + "/a/b/c/", true },
        { "below a file", home.blocker() + "/sub", false },
        { "a file", home.blocker(), false },
        { "empty name", QString(), false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathUtilities::makePath(c.folder), c.made) << c.label;
        // Looks at the disk as well, so that a returned true without a folder, or false with one,
        // is caught.
        EXPECT_EQ(QFileInfo(c.folder).isDir(), c.made) << c.label;
    }
}

// Reads the mode with lstat, so a link reports its own bits and not those of its target. The mask
// 07777 drops the file type and keeps the permission, set-id and sticky bits. A path that cannot
// be read gives 0, so a missing folder fails a comparison with 0700.
mode_t modeOf(const QString& path)
{
    struct stat status { };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

TEST_F(PathUtilitiesTest, TheProgramsFoldersAreMadeForItsUserAlone)
{
    // The support folders on a fresh home: each folder made on the way only this user's.
    const QString support = PathUtilities::applicationSupportFolder();
    EXPECT_EQ(modeOf(home.dataHome() + "/Ordvane"), 0700u);
    ASSERT_TRUE(PathUtilities::makePrivatePath(support + "Measurements/ColorSpaceRGB"));
    // The folder in the middle is checked too: restricting only the last one would leave
    // Measurements open.
    for (const QString& folder : { support, support + "Measurements", support + "Measurements/ColorSpaceRGB" })
        EXPECT_EQ(modeOf(folder), 0700u) << folder.toStdString();
    // Only the owner's bits are compared, since the others depend on how the data home was made:
    // 0755 and 0700 both pass.
    EXPECT_EQ(modeOf(home.dataHome()) & 0700, 0700u) << "the data home above is not the program's";

    // What an earlier version left open is closed; a link of the user's, and what it points to, stay.
    const QString earlier = home.root() + "/earlier";
    ASSERT_TRUE(QDir().mkpath(earlier));
    // chmod sets the mode exactly, while the mode mkpath leaves depends on the umask. Under a
    // umask of 077 the folder would already be 0700 and the check below would prove nothing.
    ASSERT_TRUE(::chmod(QFile::encodeName(earlier).constData(), 0755) == 0);
    EXPECT_TRUE(PathUtilities::makePrivatePath(earlier));
    EXPECT_EQ(modeOf(earlier), 0700u);
    const QString elsewhere = home.root() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(::chmod(QFile::encodeName(elsewhere).constData(), 0755) == 0);
    ASSERT_TRUE(QFile::link(elsewhere, home.root() + "/linked"));
    // The call succeeds through the link without closing what lies behind it. The mode is then
    // read from the target itself, because modeOf on the link would report the link's own bits.
    EXPECT_TRUE(PathUtilities::makePrivatePath(home.root() + "/linked"));
    EXPECT_EQ(modeOf(elsewhere), 0755u);
    EXPECT_FALSE(PathUtilities::makePrivatePath(home.blocker() + "/sub"));
    EXPECT_FALSE(PathUtilities::makePrivatePath(QString()));

    // A support root an install shares stays open to its users.
    PrivateHome shared;
    shared.setEnv("VELQUOR_SUPPORT_ROOT", shared.root() + "/shared");
    const QString sharedFolder = PathUtilities::applicationSupportFolder() + "Measurements";
    EXPECT_FALSE(PathUtilities::isInProgramFolder(sharedFolder));
    // The folder is outside the program's own ones, as the check above shows, so makeProgramPath
    // leaves it with the ordinary mode instead of 0700.
    ASSERT_TRUE(PathUtilities::makeProgramPath(sharedFolder));
    // The umask can only be read by setting it, so it is changed and put back at once, with no
    // file made in between. A umask of 022 makes the expected mode 0777 & ~022 = 0755.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    EXPECT_EQ(modeOf(sharedFolder), 0777u & ~mask);
}

TEST_F(PathUtilitiesTest, OnlyTheProgramsOwnFilesAreMadePrivate)
{
    MessageCapture quiet;
    struct Case {
        const char* label;
        QString path;
        // Decides both the answer expected from isInProgramFolder and the final mode of the file.
        bool own;
    };
    // The last path starts with the same text as the organisation's folder, "Ordvane" against
    // "OrdvaneOther", so comparing prefixes without the separator would count it as the program's
    // own. The installed profile lies in the data home too, but outside that folder.
    const std::vector<Case> cases = {
        { "workspace file", PathUtilities::applicationSupportFolder() + "Measurements/a.mxf", true },
        { "organisation file", PathUtilities::organizationSupportFolder() + "AmbientMeasurements/b.cxf", true },
        { "log file", PathUtilities::logFolder() + "TonemillLogger.txt", true },
        { "settings file", home.configHome() + "/Ordvane/Tonemill.conf", true },
        { "export options", home.configHome() + "/Tonemill/CGATS_OPTIONS.ini", true },
        { "installed profile", colorSyncProfilesFolder(true) + "Display.icc", false },
        { "export elsewhere", home.root() + "/Documents/chart.txt", false },
        { "a neighbour of the organisation's folder", home.dataHome() + "/OrdvaneOther/c.txt", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(PathUtilities::isInProgramFolder(c.path), c.own);
        // QSaveFile does not make missing parent folders, so open() would fail without this.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(c.path).absolutePath()));
        QSaveFile file(c.path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Called on the open file before a byte is written, so the content of an own file is not
        // readable by others in the meantime. QSaveFile writes to a temporary file and renames it
        // on commit, and the mode has to survive that. A file outside the program's folders also
        // gives true, but keeps its ordinary mode.
        EXPECT_TRUE(PathUtilities::keepPrivate(file));
        file.write("bytes");
        ASSERT_TRUE(file.commit());
        const mode_t mask = ::umask(022);
        ::umask(mask);
        // Own files are 0600 whatever the umask is. The others follow it: 022 gives 0666 & ~022 =
        // 0644.
        EXPECT_EQ(modeOf(c.path), c.own ? 0600u : 0666u & ~mask);
    }
    // A file written before, by path.
    const QString earlier = PathUtilities::applicationSupportFolder() + "earlier.xml";
    ASSERT_TRUE(writeFile(earlier, "x"));
    // Opened up by hand, so that the 0600 below can only come from the keepPrivate call that takes
    // a path.
    ASSERT_EQ(::chmod(QFile::encodeName(earlier).constData(), 0644), 0);
    EXPECT_TRUE(PathUtilities::keepPrivate(earlier));
    EXPECT_EQ(modeOf(earlier), 0600u);
}

TEST_F(PathUtilitiesTest, WritabilityProbeLeavesTheFolderAsItWas)
{
    const QString empty = home.root() + "/empty";
    ASSERT_TRUE(QDir().mkpath(empty));
    EXPECT_TRUE(PathUtilities::isWritable(empty));
    EXPECT_TRUE(folderEntries(empty).isEmpty());

    // The old fixed probe name, as a file of the user's and as a link planted to another file.
    const QString withFile = home.root() + "/with-file";
    ASSERT_TRUE(QDir().mkpath(withFile));
    ASSERT_TRUE(writeFile(withFile + "/fhgufy.txt", "the user's own file"));
    const QString withLink = home.root() + "/with-link";
    ASSERT_TRUE(QDir().mkpath(withLink));
    ASSERT_TRUE(writeFile(home.root() + "/victim.txt", "precious"));
    // Opening this name for writing would empty the user's file in one folder and, through the
    // link, victim.txt outside the other. Deleting it afterwards would remove the user's entry.
    // The checks below cover both kinds of damage.
    ASSERT_TRUE(QFile::link(home.root() + "/victim.txt", withLink + "/fhgufy.txt"));

    EXPECT_TRUE(PathUtilities::isWritable(withFile));
    EXPECT_TRUE(PathUtilities::isWritable(withLink + "/"));

    EXPECT_EQ(folderEntries(withFile), QStringList { "fhgufy.txt" });
    EXPECT_EQ(readLines(withFile + "/fhgufy.txt"), QStringList { "the user's own file" });
    EXPECT_EQ(folderEntries(withLink), QStringList { "fhgufy.txt" });
    // The list of entries looks the same if a plain file has replaced the link, so the type is
    // checked separately.
    EXPECT_TRUE(QFileInfo(withLink + "/fhgufy.txt").isSymLink());
    EXPECT_EQ(readLines(home.root() + "/victim.txt"), QStringList { "precious" });
}

TEST_F(PathUtilitiesTest, WritabilityProbeFailsWhereNothingCanBeMade)
{
    const QString readOnly = home.root() + "/read-only";
    ASSERT_TRUE(QDir().mkpath(readOnly));
    // The owner keeps the right to list and enter the folder, so creating a file is the one thing
    // that fails.
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    struct Case {
        const char* label;
        QString folder;
    };
    // Not const, because the read-only case is added below only for a user other than root.
    std::vector<Case> cases = {
        { "missing folder", home.root() + "/missing" },
        { "a file", home.blocker() },
        { "empty name", QString() },
        { "a folder no one may create in", "/proc" },
    };
    // Root writes into read-only folders all the same.
    if (geteuid() != 0)
        cases.push_back({ "read-only folder", readOnly });
    for (const Case& c : cases)
        EXPECT_FALSE(PathUtilities::isWritable(c.folder)) << c.label;
    EXPECT_TRUE(folderEntries(readOnly).isEmpty());
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A drop event needs the platform's drag support, so a GUI application.
bool haveGuiApplication()
{
    // Qt allows one application object per process, so an existing one is reused. If that is a
    // plain QCoreApplication, the cast at the end gives null and the caller skips its test.
    if (!QCoreApplication::instance()) {
        // A platform chosen from outside is kept. Otherwise offscreen lets the test run without a
        // display.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // QGuiApplication holds on to argc and argv for its whole life, so they are static and not
        // locals that end with this call.
        static int argc = 1;
        static char name[] = "Generic_tests";
        static char* argv[] = { name, nullptr };
        new QGuiApplication(argc, argv); // kept for the rest of the run
    }
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

TEST(DroppedFilePathTest, LocalFilesGiveTheirPathOtherAddressesTheirText)
{
    if (!haveGuiApplication())
        GTEST_SKIP() << "another test made an application without GUI";
    struct Case {
        const char* label;
        QByteArray uriList; // null: the drop carries text only
        QString expected;
    };
    // Percent codes are decoded exactly once: %20 becomes a space, %C3%A9 becomes é, and %2523
    // becomes %23, not #. The web address comes back unchanged, query included.
    const std::vector<Case> cases = {
        { "file", "file:///Users/x/a.cxf\r\n", "/Users/x/a.cxf" },
        { "percent-encoded file", "file:///tmp/My%20Chart%20%C3%A9%2523.cxf\r\n",
            QString::fromUtf8(u8"/tmp/My Chart é%23.cxf") },
        { "scheme in capitals", "FILE:///home/x/b.cxf\r\n", "/home/x/b.cxf" },
        { "web address", "https://videos.zevrin.com/videos?name=intro&lang=de\r\n",
            "https://videos.zevrin.com/videos?name=intro&lang=de" },
        { "first of several", "file:///first.cxf\r\nfile:///second.cxf\r\n", "/first.cxf" },
        { "no address", QByteArray(), QString() },
    };
    for (const Case& c : cases) {
        QMimeData data;
        // Tests for null, not empty, because null is the mark for a drop without a list. Plain
        // text alone gives an empty path.
        if (c.uriList.isNull())
            data.setText("just text");
        else
            data.setData("text/uri-list", c.uriList);
        // The event only points at the mime data and does not own it, so data is declared first
        // and outlives it.
        const QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        EXPECT_EQ(PathUtilities::droppedFilePath(&drop), c.expected) << c.label;
    }
    EXPECT_TRUE(PathUtilities::droppedFilePath(nullptr).isEmpty());
}

TEST(FileNameTest, SanitizingReplacesAndStrippingRemovesReservedCharacters)
{
    struct Case {
        QString name;
        QString sanitized;
        QString stripped;
    };
    // Sanitizing puts one underscore in place of each reserved character but keeps backslashes, so
    // server paths survive. Stripping drops the backslashes as well: a:b\c|d becomes a_b\c_d in
    // one and abcd in the other.
    const std::vector<Case> cases = {
        { "a:b\\c|d", "a_b\\c_d", "abcd" },
        { "<>:\"/|?*", "________", "" },
        { "\\\\server\\share", "\\\\server\\share", "servershare" },
        { "Monitor 2024-05-01 (D65).icc", "Monitor 2024-05-01 (D65).icc", "Monitor 2024-05-01 (D65).icc" },
        { QString::fromUtf8(u8"Grüße*ΔE"), QString::fromUtf8(u8"Grüße_ΔE"), QString::fromUtf8(u8"GrüßeΔE") },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sanitizeFileName(c.name), c.sanitized) << c.name.toStdString();
        EXPECT_EQ(stripIllegalCharacters(c.name), c.stripped) << c.name.toStdString();
    }
}

TEST(FileNameTest, ProfileNamesGetTheIccExtensionUnlessTheyHaveOne)
{
    // Only the last extension counts, in any letter case. Another extension is kept and .icc is
    // added after it, so Monitor.icc.bak becomes Monitor.icc.bak.icc.
    const std::vector<std::pair<QString, QString>> cases = {
        { "Monitor.ICM", "Monitor.ICM" },
        { "Monitor.icc", "Monitor.icc" },
        { "My.Profile.Icc", "My.Profile.Icc" },
        { "Monitor", "Monitor.icc" },
        { "Monitor.txt", "Monitor.txt.icc" },
        { "Monitor.iccx", "Monitor.iccx.icc" },
        { "Monitor.icc.bak", "Monitor.icc.bak.icc" },
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(profileFileNameWithExtension(name), expected) << name.toStdString();
}

TEST(StringConversionTest, NewCStringsHoldTheUtf8BytesAndANul)
{
    // The null string is the smallest input: no bytes of text, so the result is a single NUL.
    // QString compares null and empty as equal, which lets the way back match too.
    for (const QString& text : { QString::fromUtf8(u8"Grüße 🎨"), QString() }) {
        const QByteArray utf8 = text.toUtf8();
        // The caller owns the returned array and has to free it with delete[], which
        // unique_ptr<char[]> does.
        const std::unique_ptr<char[]> made(toUtf8CString(text));
        const std::unique_ptr<char[]> same(qStringToNewCString(text));
        // One byte more than the text is compared, to take in the closing NUL that QByteArray
        // keeps after its data.
        EXPECT_EQ(std::memcmp(made.get(), utf8.constData(), size_t(utf8.size()) + 1), 0);
        EXPECT_EQ(std::memcmp(same.get(), utf8.constData(), size_t(utf8.size()) + 1), 0);
        EXPECT_EQ(fromUtf8CString(made.get()), text);
    }
    EXPECT_TRUE(fromUtf8CString(nullptr).isEmpty());
}

TEST(StringConversionTest, EngineStringsRoundTripAndAreReleasedByTheReceiver)
{
    // Counts are compared with this starting value, so handles that are already live do not
    // disturb the test.
    const long before = KLTestLiveHandleCount();
    const QString text = QString::fromUtf8(u8"Zevrin Ordvane – Profil für Monitor 1 🎨");
    ZVUniStringRef made = toZVUniString(text);
    ZVUniStringRef same = createZVUniString(text);
    ASSERT_NE(made, nullptr);
    ASSERT_NE(same, nullptr);
    EXPECT_STREQ(ZVUniStringToUtf8(made), ZVUniStringToUtf8(same));
    EXPECT_EQ(fromZVUniString(made), text);
    EXPECT_EQ(KLTestLiveHandleCount(), before + 2) << "reading a handle leaves it to its owner";
    // Both creating functions hand their handle to the caller, so each needs its own release
    // before the count is back at its start.
    ZVUniStringRelease(made);
    ZVUniStringRelease(same);
    EXPECT_EQ(KLTestLiveHandleCount(), before);

    EXPECT_TRUE(fromZVUniString(nullptr).isEmpty());
    // Makes the engine's create call fail, to show that the null is passed on and no handle is
    // left over. The failure is cleared afterwards so that it cannot reach a later test.
    KLTestFailNextCall("ZVUniStringCreate", 1);
    EXPECT_EQ(toZVUniString(text), nullptr);
    KLTestClearFailures();
    EXPECT_EQ(KLTestLiveHandleCount(), before);
}

} // namespace
