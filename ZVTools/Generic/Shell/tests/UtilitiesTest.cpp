/*
 * Checks the static helpers and the singleton of Utilities against tables of cases: time
 * estimates, temporary folders, locale choice, aspect ratios, user name, opened addresses, screen
 * geometry, device events and keep-awake. Much of the input is process-wide state, namely
 * environment variables, the default QLocale, the DeviceSettings singleton and the device center,
 * so a test sets that state first and then calls the helper. ScopedEnvironment undoes the changes
 * to variables when it goes out of scope, and in table loops it is built anew for each row. Where
 * a helper reports a problem by logging, a MainLogWatch created before the call picks up the added
 * text.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

#include <csignal>

#include <unistd.h>

#include "DeviceSettings.h"
#include "PrivateSessionBus.h"
#include "PrivateTempFile.h"
#include "ShellTestSupport.h"
#include "ZevrinDevice/ZVDeviceCenter.h"
#include "ZevrinDevice/ZVTesting.h"

namespace {

using namespace ShellTesting;
using UtilitiesTest = ShellTest;

// Sets environment variables for one test and puts them back afterwards.
class ScopedEnvironment {
public:
    // Restores from the newest entry to the oldest, so a variable changed twice ends with the
    // value it had first. If LANG was "de" and was set to "C" and then "zh", the saved values are
    // "de" and "C"; going backwards writes "C" and then "de". A forward walk would leave "C"
    // behind.
    ~ScopedEnvironment()
    {
        for (auto it = m_saved.crbegin(); it != m_saved.crend(); ++it) {
            if (it->second)
                qputenv(it->first.constData(), *it->second);
            else
                qunsetenv(it->first.constData());
        }
    }
    // The old value has to be saved before the write, as save() reads it from the live
    // environment. Calling this again for the same name is fine: it adds another entry, and the
    // destructor's order sorts that out.
    void set(const char* name, const QByteArray& value)
    {
        save(name);
        qputenv(name, value);
    }
    void unset(const char* name)
    {
        save(name);
        qunsetenv(name);
    }

private:
    void save(const char* name)
    {
        // An unset variable is stored as nullopt, which keeps it apart from one that is set to an
        // empty value. The name is copied into a QByteArray, so the caller's pointer need not
        // outlive the call.
        m_saved.emplace_back(QByteArray(name),
            qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt);
    }
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> m_saved;
};

// Leaves LANGUAGE and LANG as the sources of the preferred language. LC_ALL and LC_MESSAGES are
// removed because both take precedence over LANG in the POSIX lookup, and a value from the
// developer's own session would otherwise change the result.
void preferLanguages(ScopedEnvironment& environment, const QByteArray& language, const QByteArray& lang = "C")
{
    // Tests for null, not for empty: a default-constructed QByteArray means the variable is
    // absent, while an empty string would be set as an empty LANGUAGE.
    if (language.isNull())
        environment.unset("LANGUAGE");
    else
        environment.set("LANGUAGE", language);
    environment.unset("LC_ALL");
    environment.unset("LC_MESSAGES");
    environment.set("LANG", lang);
}

// The estimate grows with the count passed in: 100 at 2300 ms gives the 230000 expected for the
// Spectrel family, and 90000 for the Lumivar means 900 ms apiece. A count of zero must give 0, not
// an error value.
TEST_F(UtilitiesTest, MeasuringTimeDependsOnTheDefaultDisplayInstrument)
{
    struct Case {
        QString device;
        double milliseconds;
    };
    const Case cases[] = {
        { DeviceSettings::lumivarName, 90000 },
        // No spectrophotometer controller is there to ask: the first generation's time.
        { DeviceSettings::spectrelFamilyName, 230000 },
    };
    for (const Case& c : cases) {
        DeviceSettings::instance()->setDefaultDisplayDeviceName(c.device);
        EXPECT_EQ(Utilities::estimateDisplayMeasuringTime(100), c.milliseconds) << c.device.toStdString();
        EXPECT_EQ(Utilities::estimateDisplayMeasuringTime(0), 0) << c.device.toStdString();
    }
}

// The result -1 marks an unsupported device and so differs from the valid estimate 0 for no
// patches. The device name is set before the log watch starts, so the watch spans just the
// estimate.
TEST_F(UtilitiesTest, InstrumentThatCannotMeasureDisplaysGivesMinusOneAndALogLine)
{
    DeviceSettings::instance()->setDefaultDisplayDeviceName("Printer Scanner 9000");
    MainLogWatch log;
    EXPECT_EQ(Utilities::estimateDisplayMeasuringTime(100), -1);
    EXPECT_TRUE(log.added().contains(" : Device is not supported for display estimation time\n"))
        << log.added().toStdString();
}

// The slower 3250 ms needs three conditions at once: second generation, no adaptive measurement
// and revision E. The other three rows each flip exactly one of them and fall back to 2300 ms, so
// dropping any condition from the helper fails a row.
TEST_F(UtilitiesTest, OnlyNewSpectrophotometersWithoutAdaptiveMeasurementsAreSlower)
{
    struct Case {
        bool secondGeneration;
        bool adaptive;
        bool revisionE;
        double milliseconds;
    };
    const Case cases[] = {
        { true, false, true, 3250 },
        { true, true, true, 2300 },
        { true, false, false, 2300 },
        { false, false, true, 2300 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utilities::spectrelMillisecondsPerPatch(c.secondGeneration, c.adaptive, c.revisionE), c.milliseconds)
            << c.secondGeneration << c.adaptive << c.revisionE;
}

TEST_F(UtilitiesTest, TemporaryProfilesGoToAPrivateFolderOfTheRun)
{
    const QString folder = Utilities::temporaryFolder();
    const QFileInfo info(folder);
    ASSERT_TRUE(info.isDir());
    EXPECT_NE(QDir(folder), QDir(QDir::tempPath())) << "never the shared temporary folder itself";
    // Masks out the owner's bits and expects nothing to remain. Group execute is not in this mask;
    // the kOthersAccess mask of the next test includes it.
    EXPECT_EQ(info.permissions()
            & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther | QFileDevice::ReadGroup
                | QFileDevice::WriteGroup),
        QFileDevice::Permissions());

    struct Case {
        QString path;
        QString fileName;
    };
    // Dots in the version become underscores, so "2.1.0" with number 4 ends in "_2_1_0_4.icc". In
    // the name, slashes are replaced but dots stay: "../../etc/Display" turns into
    // ".._.._etc_Display", a single file name that can no longer climb out of the folder.
    const Case cases[] = {
        { Utilities::tempProfilePath("Display", 3), "Display_3.icc" },
        { Utilities::tempVersionedProfilePath("Display", "2.1.0", 4), "Display_2_1_0_4.icc" },
        { Utilities::tempVersionedProfilePath("Display", "4", 0), "Display_4_0.icc" },
        { Utilities::tempProfilePath("../../etc/Display", 1), ".._.._etc_Display_1.icc" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QFileInfo(c.path).fileName(), c.fileName);
        EXPECT_EQ(QFileInfo(c.path).absolutePath(), info.absoluteFilePath()) << c.path.toStdString();
    }
}

// Follows one process through changing TMPDIR values: two usable folders, a run folder that was
// deleted, and finally places that may be refused. The steps build on each other, since later ones
// compare with the paths in run and moved.
TEST_F(UtilitiesTest, TheRunFolderFollowsTheTemporaryFolderAndHoldsEveryFolderOfOneUse)
{
    QTemporaryDir first;
    QTemporaryDir second;
    ASSERT_TRUE(first.isValid() && second.isValid());
    const QFileDevice::Permissions kOthersAccess = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Declared after the two temporary folders and therefore destroyed before them, so TMPDIR is
    // restored before the folders it pointed to are removed.
    ScopedEnvironment environment;
    environment.set("TMPDIR", QFile::encodeName(first.path()));
    const QString run = Utilities::temporaryFolder();
    EXPECT_EQ(QFileInfo(run).absolutePath(), QFileInfo(first.path()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(run + QStringLiteral("/.run")).isFile()) << "marked, so that a start after a kill removes it";

    // Each folder of one use (print pages, a thumbnail) lies inside the run's folder, private.
    auto print = Utilities::newRunSubfolder(QStringLiteral("velquor-print-"));
    ASSERT_TRUE(print->isValid());
    EXPECT_EQ(QFileInfo(print->path()).absolutePath(), QFileInfo(run).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(print->path()).fileName().startsWith(QStringLiteral("velquor-print-")));
    EXPECT_EQ(QFile(print->path()).permissions() & kOthersAccess, QFileDevice::Permissions());
    const QString thumbnail
        = createPrivateTempFilePath(run, QStringLiteral("velquor-thumbnail"), QStringLiteral("t.png"));
    ASSERT_FALSE(thumbnail.isEmpty());
    // Goes up two levels: the file t.png lies in a private folder of its own, and that folder lies
    // in the run's folder.
    EXPECT_EQ(QFileInfo(QFileInfo(thumbnail).absolutePath()).absolutePath(), QFileInfo(run).absoluteFilePath());
    removePrivateTempFile(thumbnail);
    // Keeps the path as a string, because print is reset further down and the test must still be
    // able to ask whether the folder is gone.
    const QString printFolder = print->path();
    EXPECT_EQ(QDir(first.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { QFileInfo(run).fileName() })
        << "nothing beside the run's folder";

    // Another TMPDIR (as each of many tests sets one): the run has a folder there too; the first
    // stays with what it holds, and is the run's again when TMPDIR names its folder again.
    environment.set("TMPDIR", QFile::encodeName(second.path()));
    const QString moved = Utilities::temporaryFolder();
    EXPECT_EQ(QFileInfo(moved).absolutePath(), QFileInfo(second.path()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(moved + QStringLiteral("/.run")).isFile());
    // Switching TMPDIR must not clean up the earlier run folder while a subfolder in it is still
    // in use.
    EXPECT_TRUE(QFileInfo(printFolder).isDir());
    environment.set("TMPDIR", QFile::encodeName(first.path()));
    EXPECT_EQ(Utilities::temporaryFolder(), run);
    // Giving up the subfolder object deletes its folder, even after TMPDIR has moved away and
    // back.
    print.reset();
    EXPECT_FALSE(QFileInfo::exists(printFolder));
    environment.set("TMPDIR", QFile::encodeName(second.path()));
    EXPECT_EQ(Utilities::temporaryFolder(), moved);
    // A run folder taken away (its TMPDIR removed and made again) is made anew.
    ASSERT_TRUE(QDir(moved).removeRecursively());
    const QString again = Utilities::temporaryFolder();
    EXPECT_TRUE(QFileInfo(again).isDir());
    EXPECT_TRUE(QFileInfo(again + QStringLiteral("/.run")).isFile());
    EXPECT_EQ(QFileInfo(again).absolutePath(), QFileInfo(second.path()).absoluteFilePath());

    // A TMPDIR the run cannot use is said once, and the run's folder goes to a private folder of the
    // user's cache, marked there, where the start sweeps what a killed run left as it does in TMPDIR.
    QTemporaryDir unusable;
    ASSERT_TRUE(unusable.isValid());
    const QString locked = unusable.filePath(QStringLiteral("locked"));
    const QString plain = unusable.filePath(QStringLiteral("plain"));
    // Nobody, the owner included, gets write permission, so an ordinary user can enter and list
    // the folder but not create anything in it.
    ASSERT_TRUE(QDir().mkdir(locked)
        && QFile::setPermissions(locked,
            QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                | QFileDevice::ReadOther | QFileDevice::ExeOther));
    ASSERT_TRUE(QFile(plain).open(QIODevice::WriteOnly));
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/tmp");
    // Builds the name of a leftover folder by swapping the last six characters of the real run
    // folder's name for the six letters of "killed". The prefix and the length stay the same, so
    // it looks like a run folder, and the .run file below marks it as one.
    const QString killed = cache + QLatin1Char('/') + QFileInfo(run).fileName().chopped(6) + QStringLiteral("killed");
    ASSERT_TRUE(QDir().mkpath(killed) && QFile(killed + QStringLiteral("/.run")).open(QIODevice::WriteOnly));
    struct Case {
        QString temporary;
        QString why; // empty: the run may use it
    };
    const Case cases[] = {
        { unusable.filePath(QStringLiteral("missing")), QStringLiteral("it does not exist") },
        { plain, QStringLiteral("it is not a folder") },
        // Root may write in any folder: there it is the run's.
        { locked, ::geteuid() == 0 ? QString() : QStringLiteral("no folder can be made in it (") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.temporary.toStdString());
        environment.set("TMPDIR", QFile::encodeName(c.temporary));
        MainLogWatch log;
        const QString instead = Utilities::temporaryFolder();
        // The second call must return the same folder. Together with the count of 1 below, it
        // shows that the message is not repeated on later calls, nor by newRunSubfolder.
        EXPECT_EQ(Utilities::temporaryFolder(), instead);
        EXPECT_TRUE(QFileInfo(instead + QStringLiteral("/.run")).isFile());
        EXPECT_EQ(QFile(instead).permissions() & kOthersAccess, QFileDevice::Permissions());
        const auto subfolder = Utilities::newRunSubfolder(QStringLiteral("VelquorDisplayRun-"));
        ASSERT_TRUE(subfolder->isValid());
        EXPECT_EQ(QFileInfo(subfolder->path()).absolutePath(), QFileInfo(instead).absoluteFilePath());
        const QString said = QStringLiteral("The temporary folder %1 cannot be used: ").arg(c.temporary);
        // Taken for the locked folder when running as root: the run folder is then made in TMPDIR
        // itself and nothing may be logged. The checks of the cache folder below do not apply,
        // hence the continue.
        if (c.why.isEmpty()) {
            EXPECT_EQ(QFileInfo(instead).absolutePath(), QFileInfo(c.temporary).absoluteFilePath());
            EXPECT_EQ(log.count(said), 0) << log.added().toStdString();
            continue;
        }
        EXPECT_EQ(QFileInfo(instead).absolutePath(), QFileInfo(cache).absoluteFilePath());
        EXPECT_EQ(QFile(cache).permissions() & kOthersAccess, QFileDevice::Permissions());
        EXPECT_EQ(log.count(said + c.why), 1) << log.added().toStdString();
        EXPECT_EQ(log.count(QStringLiteral("; the run's files go to %1 instead").arg(instead)), 1)
            << log.added().toStdString();
        EXPECT_FALSE(QFileInfo::exists(killed)) << "a killed run's folder there stays";
    }
    // Gives the owner write access back before unusable is destroyed and deletes its tree, since
    // an ordinary user cannot delete entries from a folder without it.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The script comes from the preferred language, not from the region passed in: "zh_HK" becomes
// "zh_CN" when LANGUAGE is "zh_CN".
TEST_F(UtilitiesTest, ChineseLocalesResolveToTheScriptOfTheFirstPreferredLanguage)
{
    struct Case {
        QString locale;
        QByteArray language; // LANGUAGE; null: not set
        QByteArray lang;
        QString expected;
    };
    // With "en:zh_TW" the first entry is not Chinese, the second is not considered and the result
    // is "zh_CN". LANG decides when LANGUAGE is unset, as in "zh_HK.UTF-8" giving "zh_TW"; with
    // LANG "C" even "zh_TW" resolves to "zh_CN". Locales that do not start with lower-case "zh"
    // come back unchanged, including "ZH_cn".
    const Case cases[] = {
        { "zh_HK", "zh_TW:en", "C", "zh_TW" },
        { "zh_HK", "zh_CN", "C", "zh_CN" },
        { "zh_HK", "zh-Hant", "C", "zh_TW" },
        { "zh_CN", "en:zh_TW", "C", "zh_CN" },
        { "zh", QByteArray(), "zh_HK.UTF-8", "zh_TW" },
        { "zh_TW", QByteArray(), "C", "zh_CN" },
        { "de_DE", "zh_TW", "C", "de_DE" },
        { "ZH_cn", "zh_TW", "C", "ZH_cn" },
    };
    for (const Case& c : cases) {
        ScopedEnvironment environment;
        preferLanguages(environment, c.language, c.lang);
        EXPECT_EQ(Utilities::resolveChineseLocale(c.locale), c.expected)
            << c.locale.toStdString() << " with " << c.language.toStdString() << "/" << c.lang.toStdString();
    }
}

// Chinese gets a code by script, taken from the preferred language: the default locale zh_CN with
// LANGUAGE "zh_Hant" gives "ZH-CHT". The other locales give their plain two-letter code.
TEST_F(UtilitiesTest, LanguageCodeOfTheDefaultLocale)
{
    struct Case {
        const char* locale;
        QByteArray language;
        QString code;
    };
    const Case cases[] = {
        { "en_US", "en_US", "en" },
        { "de_DE", "de", "de" },
        { "zh_CN", "zh_CN", "ZH-CHS" },
        { "zh_CN", "zh_Hant", "ZH-CHT" },
        { "zh_TW", "zh_TW", "ZH-CHT" },
    };
    // A default-constructed QLocale is a copy of the current default, which the loop below
    // replaces.
    const QLocale saved;
    for (const Case& c : cases) {
        ScopedEnvironment environment;
        preferLanguages(environment, c.language);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(Utilities::languageCode(), c.code) << c.locale;
    }
    // Reached even after a mismatch, because EXPECT_EQ records the failure and carries on. An
    // ASSERT in the loop would skip this restore.
    QLocale::setDefault(saved);
}

TEST_F(UtilitiesTest, AspectFitShortensTheLongerSide)
{
    struct Case {
        int width, height, refWidth, refHeight;
        QSize fitted;
    };
    // For 16:9 the width 1920 stays and the height becomes 1920 * 9 / 16 = 1080. A reference
    // height of 0 gives the same result as a square reference, and a height of 0 is filled in from
    // the width: 100 * 3 / 4 = 75. In the last row the ratios already agree, but 300000 * 10000 is
    // 3000000000, more than a 32-bit int holds, so cross-multiplying in int would go wrong.
    const Case cases[] = {
        { 400, 300, 100, 100, { 300, 300 } },
        { 300, 400, 100, 100, { 300, 300 } },
        { 400, 300, 100, 0, { 300, 300 } },
        { 1920, 1200, 16, 9, { 1920, 1080 } },
        { 100, 0, 4, 3, { 100, 75 } },
        { 300000, 100000, 30000, 10000, { 300000, 100000 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utilities::fitToAspectRatio(c.width, c.height, c.refWidth, c.refHeight), c.fitted)
            << c.width << "x" << c.height << " to " << c.refWidth << ":" << c.refHeight;
}

// Priority follows the kind of variable, not the order of setting: USERNAME wins although USER was
// set before it. A value containing "=" does not count as plain, so the search moves on to
// HOSTNAME.
TEST_F(UtilitiesTest, UserNameComesFromTheFirstPatternWithAPlainValue)
{
    const char* const patterns[] = { "USERNAME", "USERDOMAIN", "HOSTNAME", "DOMAINNAME", "COMPUTERNAME", "USER" };
    struct Case {
        const char* label;
        std::vector<std::pair<const char*, QByteArray>> variables; // in the order they are set
        QString expected;
    };
    const Case cases[] = {
        { "only USER", { { "USER", "anna" } }, "anna" },
        { "USERNAME before USER", { { "USER", "anna" }, { "USERNAME", "bert" } }, "bert" },
        { "a USERNAME with = is skipped", { { "USERNAME", "a=b" }, { "HOSTNAME", "box" } }, "box" },
        { "none", {}, "" },
    };
    for (const Case& c : cases) {
        ScopedEnvironment environment;
        // The list is a snapshot, so unsetting variables inside the loop does not disturb the
        // iteration.
        const QStringList present = QProcess::systemEnvironment();
        for (const QString& entry : present) {
            const QByteArray name = entry.section('=', 0, 0).toLocal8Bit();
            for (const char* pattern : patterns) {
                // Matches by prefix, so longer names that begin with a pattern are cleared too.
                // USERNAME matches both "USERNAME" and "USER" and is saved twice, first with its
                // value and then as unset; the newest-first restore ends with the value.
                if (name.startsWith(pattern))
                    environment.unset(name.constData());
            }
        }
        for (const auto& variable : c.variables)
            environment.set(variable.first, variable.second);
        EXPECT_EQ(Utilities::environmentUserName(), c.expected) << c.label;
    }
}

TEST_F(UtilitiesTest, OnlyTextThatFormsAnAddressIsOpened)
{
    OpenedUrls opened;
    struct Case {
        QString text;
        bool opens;
    };
    // The unescaped space in the fourth row is enough to refuse an otherwise complete address, and
    // empty text opens nothing.
    const Case cases[] = {
        { "https://127.0.0.1/videos?name=intro", true },
        { "file:///tmp/intro.mov", true },
        { "not an address", false },
        { "http://127.0.0.1/a b", false },
        { "", false },
    };
    for (const Case& c : cases) {
        // Compares with the count before the call, because opened collects the addresses of all
        // rows.
        const int before = opened.urls().size();
        Utilities::openUrl(c.text);
        EXPECT_EQ(opened.urls().size(), before + (c.opens ? 1 : 0)) << c.text.toStdString();
    }
    EXPECT_EQ(opened.urls().first(), QUrl("https://127.0.0.1/videos?name=intro"));
}

// The slot reads the address and name from the singleton's fields, so both are set before it is
// called. A failed request opens nothing and leaves the fields in place for the successful one.
TEST_F(UtilitiesTest, VideoSlotOpensTheAddressOrNothing)
{
    OpenedUrls opened;
    Utilities* utilities = Utilities::instance();
    utilities->videoUrl = "https://127.0.0.1/videos?name=intro";
    utilities->videoName = "intro-that-is-not-installed";
    utilities->onVideoRequestFinished(false);
    EXPECT_TRUE(opened.urls().isEmpty());
    utilities->onVideoRequestFinished(true);
    EXPECT_EQ(opened.urls(), QList<QUrl> { QUrl("https://127.0.0.1/videos?name=intro") });
}

// Walks through three states in order: no window at all, a window that is not shown yet, and a
// shown window. The first two return the fallback of 10 by 10 at the origin and differ in the log
// line; the last returns the geometry of the window's screen. Each log watch has its own block, so
// a message is tied to its state.
TEST_F(UtilitiesTest, ScreenGeometryNamesThePieceThatIsMissing)
{
    {
        MainLogWatch log;
        EXPECT_EQ(Utilities::screenGeometry(), QRect(0, 0, 10, 10));
        EXPECT_TRUE(log.added().contains(" : Could not load the screenWidget.\n")) << log.added().toStdString();
    }
    QMainWindow window;
    window.menuBar()->addMenu("File");
    {
        MainLogWatch log;
        EXPECT_EQ(Utilities::screenGeometry(), QRect(0, 0, 10, 10));
        EXPECT_TRUE(log.added().contains(" : Could not load the window.\n")) << log.added().toStdString();
    }
    window.show();
    EXPECT_EQ(Utilities::screenWidget(), &window);
    EXPECT_EQ(Utilities::screenGeometry(), window.screen()->geometry());
    EXPECT_EQ(Utilities::topLevelWindow(), &window);
}

TEST_F(UtilitiesTest, DevicePumpDeliversOnePassAndPaintsWhatChanged)
{
    struct CountingWidget : QWidget {
        int paints = 0;
        void paintEvent(QPaintEvent*) override { ++paints; }
    } widget;
    widget.resize(50, 50);
    widget.show();
    // Waits for the first paint, so that the later increase comes from the explicit update() and
    // not from showing the widget.
    ASSERT_TRUE(waitUntil([&] { return widget.paints > 0; }));

    ZVTestResetDistributedCenter();
    ZVDeviceCenterRef center = ZVDeviceCenterGetDistributedCenter();
    int delivered = 0;
    ZVStringRef name = ZVConstStringCreateWithCString("UtilitiesTest");
    // The address of delivered serves both as the pointer handed to the callback and as the key
    // for unregistering, so the registration has to end while the variable still exists. The
    // lambda captures nothing, which lets it convert to a plain function pointer.
    ASSERT_TRUE(ZVDeviceCenterRegisterMessageObserver(
        center, &delivered, name, [](void* observer, ZVStringRef, ZVStringRef) { ++*static_cast<int*>(observer); }));
    ZVStringRef text = ZVStringCreateWithCString("patch shown");
    ASSERT_TRUE(ZVDeviceCenterPostSimpleMessage(center, name, text));
    ZVRelease(text);

    const int paintsBefore = widget.paints;
    // update() merely schedules a paint. Nothing runs an event loop before the next line, so the
    // pump itself has to deliver it.
    widget.update();
    EXPECT_EQ(Utilities::processDeviceEvents(), 1);
    EXPECT_EQ(delivered, 1);
    EXPECT_GT(widget.paints, paintsBefore) << "painted without an event loop";
    // The message was used up by the first pass: the second returns 0 and the observer is not
    // called again.
    EXPECT_EQ(Utilities::processDeviceEvents(), 0);
    EXPECT_EQ(delivered, 1);
    ZVDeviceCenterUnregisterObserver(center, &delivered);
    ZVTestResetDistributedCenter();
}

// Starts are not counted: one stop ends what two starts began. A further stop with no timer
// running must be harmless.
TEST_F(UtilitiesTest, SecondKeepAwakeStartLeavesOneTimer)
{
    Utilities* utilities = Utilities::instance();
    utilities->startKeepAwake();
    utilities->startKeepAwake();
    EXPECT_EQ(Host::KeepAwakeTimer::liveCount(), 1);
    EXPECT_TRUE(utilities->isKeepingAwake());
    utilities->stopKeepAwake();
    EXPECT_EQ(Host::KeepAwakeTimer::liveCount(), 0);
    EXPECT_FALSE(utilities->isKeepingAwake());
    utilities->stopKeepAwake();
}

TEST_F(UtilitiesTest, KeepAwakeDeclaresActivityOnTheSessionBus)
{
    PrivateSessionBus bus;
    // Declared after the bus it connects to, so it is destroyed before the bus goes away.
    FakeScreenSaver screenSaver;
    QString why;
    // The bus must be running before its address can be handed to the fake service. The && stops
    // at the first failure, so why holds the reason of the step that failed.
    ASSERT_TRUE(bus.start(&why) && screenSaver.start(bus.address(), &why)) << why.toStdString();
    Host::resetPowerForTests();
    Utilities::instance()->startKeepAwake();
    // The call reaches the fake service through the bus and not within startKeepAwake itself, so
    // the test waits for the count.
    ASSERT_TRUE(waitUntil([&] { return screenSaver.service().activityCalls() == 1; }));
    // A repeated start declares activity again although it adds no second timer. Waiting for the
    // first call beforehand keeps the two apart.
    Utilities::instance()->startKeepAwake();
    ASSERT_TRUE(waitUntil([&] { return screenSaver.service().activityCalls() == 2; }));
    Utilities::instance()->stopKeepAwake();
    Host::resetPowerForTests();
}

} // namespace
