// The install library with the real install tool beside the test, in the test's private HOME:
// two simulated displays on outputs of their own ("DP-1", "HDMI-1"), no X server, and a colour
// daemon stand-in on a bus of the test's own where a test asks for one.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <lcms2.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "ColordStandIn.h"
#include "Host/DisplayActivation.h"
#include "Host/HostDisplays.h"
#include "Instruments/VirtualScene.h"
#include "Kaleon/KLDisplayProfile.h"
#include "Kaleon/KLProfile.h"
#include "Kaleon/KLString.h"
#include "KaleonInterpose/KaleonInterpose.h"
#include "PrivateSessionBus.h"
#include "ScopedEnv.h"

namespace {

// Lets unique_ptr close the lcms handle on each way out of a function.
struct ProfileClose {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileClose>;

// An RGB display profile whose 'vcgt' is a pure power of the given exponent; gray = a grey one.
bool writeDisplayProfile(const QString& path, double vcgtGamma, bool gray = false)
{
    cmsCIExyY d65 { 0.3127, 0.3290, 1.0 };
    const cmsCIExyYTRIPLE primaries { { 0.64, 0.33, 1.0 }, { 0.30, 0.60, 1.0 }, { 0.15, 0.06, 1.0 } };
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
    cmsToneCurve* curves[3] = { curve, curve, curve };
    // One curve serves all three channels. It can be freed straight afterwards because lcms stores
    // its own copy in the profile.
    Profile profile(gray ? cmsCreateGrayProfile(&d65, curve) : cmsCreateRGBProfile(&d65, &primaries, curves));
    cmsFreeToneCurve(curve);
    if (!profile)
        return false;
    cmsToneCurve* ramp = cmsBuildGamma(nullptr, vcgtGamma);
    const cmsToneCurve* ramps[3] = { ramp, ramp, ramp };
    // The tag takes an array of three curves, even for the grey profile. The file is saved only if
    // the tag was written.
    const bool ok = cmsWriteTag(profile.get(), cmsSigVcgtTag, ramps)
        && cmsSaveProfileToFile(profile.get(), QFile::encodeName(path).constData());
    cmsFreeToneCurve(ramp);
    return ok;
}

// The scene ramp the profile's 'vcgt' gives, 0..1 at 256 inputs.
std::vector<double> expectedRamp(const QString& path)
{
    Profile profile(cmsOpenProfileFromFile(QFile::encodeName(path).constData(), "r"));
    auto* const* curves = static_cast<cmsToneCurve* const*>(cmsReadTag(profile.get(), cmsSigVcgtTag));
    std::vector<double> ramp;
    // The factor 257 spreads 0 to 255 over the full 16-bit range: 255 * 257 = 65535. Channel 0 is
    // enough, since the profiles written here use the same ramp for all three.
    for (int i = 0; i < 256; ++i)
        ramp.push_back(double(cmsEvalToneCurve16(curves[0], cmsUInt16Number(i * 257))) / 65535.0);
    return ramp;
}

// A file that can't be opened and an empty one both give an empty array, so two missing files
// would compare equal.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class KaleonInterposeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // QCoreApplication keeps references to argc and argv, so these have to live as long as the
        // application object does.
        static int argc = 1;
        static char name[] = "KaleonInterpose_tests";
        static char* argv[] = { name, nullptr };
        // Created once for the process and kept, since a second application object is not allowed
        // beside the first.
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
    }

    void SetUp() override
    {
        m_scenePath = Instruments::sceneFilePath();
        ASSERT_FALSE(m_scenePath.empty());
        Instruments::Scene scene = Instruments::defaultScene(Instruments::sceneFolder());
        ASSERT_GE(scene.displays.size(), 2u);
        // Exactly two displays, so that index 2 is the first one out of range in the refusal
        // tests.
        scene.displays.resize(2);
        scene.displays[0].identity->output = "DP-1";
        scene.displays[1].identity->output = "HDMI-1";
        // These paths are markers: an install must leave them as they are, which the first test
        // checks on display 0.
        scene.displays[0].profilePath = "/truth/zero.icc";
        scene.displays[1].profilePath = "/truth/one.icc";
        ASSERT_TRUE(Instruments::writeSceneFile(m_scenePath, scene));
        // Confirms that the scene file just written is what the host code reads, before a test
        // builds on it.
        ASSERT_EQ(Host::hostDisplays().size(), 2u);

        // HOME is shared by the tests of this program, so the work folder, the ICC folder and the
        // per-user record of earlier tests are cleared first.
        m_work = QDir::home().filePath(QStringLiteral("work"));
        QDir(m_work).removeRecursively();
        QDir(userIcc()).removeRecursively();
        QFile::remove(QString::fromStdString(Host::displayProfileRecordPath()));
        ASSERT_TRUE(QDir().mkpath(m_work));
    }
    void TearDown() override { ::unlink(m_scenePath.c_str()); }

    // Asks the library on each call, so the answer follows a test's change of XDG_DATA_HOME.
    static QString userIcc() { return QString::fromStdString(KaleonInterpose::userIccFolder()); }

    static int install(const QString& path, int display)
    {
        ZVUniStringRef handle = ZVUniStringCreate(path.toUtf8().constData());
        // Starts at a value that is neither 0 nor 76, so a call that never wrote its result would
        // be noticed.
        int32_t result = -1;
        KaleonInterposeInstallActivateDisplayProfile(handle, display, &result);
        ZVUniStringRelease(handle);
        return result;
    }

    // Reads the file anew on each call, because the install tool changes it from another process.
    // An unlisted number gives a default display.
    Instruments::SceneDisplay sceneDisplay(int number) const
    {
        Instruments::Scene scene;
        std::string why;
        EXPECT_TRUE(Instruments::readSceneFile(m_scenePath, scene, why)) << why;
        const Instruments::SceneDisplay* d = scene.display(number);
        return d ? *d : Instruments::SceneDisplay {};
    }

    // The path the engine's look-up gives for a display, or "(none)" when it returns a null
    // handle.
    static std::string lookUp(int display)
    {
        KLStatus status = -1;
        ZVUniStringRef path = ZVDisplayProfileGetPathWithMonitorIndex(display, &status);
        const std::string text = path ? ZVUniStringToUtf8(path) : "(none)";
        ZVUniStringRelease(path);
        return text;
    }

    QString makeProfile(const QString& name, double vcgtGamma = 0.8)
    {
        const QString path = QDir(m_work).filePath(name);
        EXPECT_TRUE(writeDisplayProfile(path, vcgtGamma));
        return path;
    }

    // These are members so that the environment is in place before SetUp runs and stays so through
    // TearDown. The tool inherits it too, which keeps the child process on the simulated displays.
    const ScopedEnv m_simulation { "VELQUOR_SIMULATION", "1" };
    const ScopedEnv m_noX { "DISPLAY", nullptr };
    const ScopedEnv m_noWayland { "WAYLAND_DISPLAY", nullptr };
    // Points at a socket that doesn't exist, so a colour daemon running on the test machine can't
    // answer.
    const ScopedEnv m_noSystemBus { "DBUS_SYSTEM_BUS_ADDRESS",
        "unix:path=/nonexistent/velquor-test/system_bus_socket" };
    const ScopedEnv m_noOverride0 { "KALEON_DISPLAY_PROFILE_0", nullptr };
    const ScopedEnv m_noOverride1 { "KALEON_DISPLAY_PROFILE_1", nullptr };
    std::string m_scenePath;
    QString m_work;
};

TEST_F(KaleonInterposeTest, AProfileElsewhereIsCopiedIntoTheUserFolderAndMadeCurrent)
{
    const QString source = makeProfile(QStringLiteral("Studio Display.icc"));
    // A file of the target's name is put there first, to show that the install replaces it rather
    // than failing or choosing another name.
    ASSERT_TRUE(QDir().mkpath(userIcc()));
    const QString target = QDir(userIcc()).filePath(QStringLiteral("Studio Display.icc"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older profile of that name");
    }
    // Display 1 is recorded although display 0 is the one installed to: it is the one that must
    // not change.
    const Instruments::SceneDisplay before = sceneDisplay(1);

    EXPECT_EQ(install(source, 0), 0);

    EXPECT_EQ(contents(target), contents(source));
    const Instruments::SceneDisplay after = sceneDisplay(0);
    // The expected ramp comes from the source profile, so the comparison covers the copy and the
    // tool's reading of it together.
    const std::vector<double> ramp = expectedRamp(source);
    for (size_t c = 0; c < 3; ++c) {
        ASSERT_EQ(after.ramp[c].size(), 256u) << c;
        for (size_t i = 0; i < 256; ++i)
            EXPECT_NEAR(after.ramp[c][i], ramp[i], 1e-6) << c << " " << i;
    }
    // The display's physics stay; the other display is untouched.
    EXPECT_EQ(after.profilePath, "/truth/zero.icc");
    EXPECT_EQ(sceneDisplay(1).ramp, before.ramp);
    // Without a colour daemon the per-user record answers the engine's look-up.
    EXPECT_EQ(lookUp(0), target.toStdString());
    EXPECT_EQ(lookUp(1), "(none)");
}

TEST_F(KaleonInterposeTest, AProfileInAnIccFolderIsUsedInPlace)
{
    const QString system = QDir::home().filePath(QStringLiteral("system-data"));
    // The temporary folder comes first in the list and a usual one second, so the splitting at the
    // colon is exercised as well.
    const ScopedEnv dataDirs("XDG_DATA_DIRS", (system + QStringLiteral(":/usr/share")).toUtf8().constData());
    struct Case {
        const char* what;
        QString folder;
    };
    const Case cases[] = {
        { "the user's ICC folder", userIcc() },
        { "a system color/icc folder, deeper down", system + QStringLiteral("/color/icc/vendor") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so the listing at the end shows only what this install put there.
        QDir(userIcc()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(c.folder));
        const QString path = QDir(c.folder).filePath(QStringLiteral("In Place.icc"));
        ASSERT_TRUE(writeDisplayProfile(path, 0.9));
        EXPECT_EQ(install(path, 1), 0);
        EXPECT_EQ(lookUp(1), path.toStdString());
        // For the user's folder the one file is the profile itself; for the system folder the
        // user's must stay empty, which proves that no copy was made.
        EXPECT_EQ(QDir(userIcc()).entryList(QDir::Files),
            c.folder == userIcc() ? QStringList { QStringLiteral("In Place.icc") } : QStringList());
    }
}

TEST_F(KaleonInterposeTest, FoldersAreComparedByWholeComponents)
{
    const QString system = QDir::home().filePath(QStringLiteral("system-data"));
    const ScopedEnv dataDirs("XDG_DATA_DIRS", system.toUtf8().constData());
    // Shares all the characters of ".../color/icc" but not its last component, so a plain prefix
    // comparison would wrongly accept it.
    const QString lookalike = system + QStringLiteral("/color/icc-old");
    ASSERT_TRUE(QDir().mkpath(lookalike));
    ASSERT_TRUE(QDir().mkpath(userIcc()));
    const QString first = QDir(lookalike).filePath(QStringLiteral("a.icc"));
    ASSERT_TRUE(writeDisplayProfile(first, 0.9));
    // Inside the user folder by its characters, outside once cleaned.
    const QString climbing = userIcc() + QStringLiteral("/../b.icc");
    ASSERT_TRUE(writeDisplayProfile(climbing, 0.9));

    EXPECT_EQ(install(first, 0), 0);
    // The looked-up path lies in the user's folder, which shows that the profile was copied and
    // not used in place.
    EXPECT_EQ(lookUp(0), QDir(userIcc()).filePath(QStringLiteral("a.icc")).toStdString());
    EXPECT_EQ(install(climbing, 0), 0);
    EXPECT_EQ(lookUp(0), QDir(userIcc()).filePath(QStringLiteral("b.icc")).toStdString());
}

TEST_F(KaleonInterposeTest, RefusalsAnswer76AndTouchNoFile)
{
    const QString good = makeProfile(QStringLiteral("good.icc"));
    QString deep = m_work;
    // Each round adds 201 bytes, a slash and a 200-character name, which keeps the single names
    // within the usual limit of 255 while the whole path grows past 1,024.
    while (deep.toUtf8().size() < 1100)
        deep += QStringLiteral("/") + QString(200, QLatin1Char('d'));
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString longPath = deep + QStringLiteral("/long.icc");
    ASSERT_TRUE(writeDisplayProfile(longPath, 0.9));
    struct Case {
        const char* what;
        QString path;
        int display;
        bool nullHandle;
    };
    // Index 10 and -1 fail on the fixed limit, 2 on the number of displays, the others on the
    // path. Each install would be valid but for the one thing its label names.
    const Case cases[] = {
        { "display index 10", good, 10, false },
        { "beyond the registry's two displays", good, 2, false },
        { "a negative index", good, -1, false },
        { "a null string handle", good, 0, true },
        { "a missing file", m_work + QStringLiteral("/missing.icc"), 0, false },
        { "an installed path of 1,024 bytes or more", longPath, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the long case moves the data folder: its target "<deep>/icc/long.icc" is over the
        // limit. The other cases set the variable to the value it already has.
        const ScopedEnv userData(
            "XDG_DATA_HOME", c.path == longPath ? deep.toUtf8().constData() : std::getenv("XDG_DATA_HOME"));
        int32_t result = -1;
        ZVUniStringRef handle = c.nullHandle ? nullptr : ZVUniStringCreate(c.path.toUtf8().constData());
        KaleonInterposeInstallActivateDisplayProfile(handle, c.display, &result);
        ZVUniStringRelease(handle);
        EXPECT_EQ(result, 76);
        // Not even the folder may appear, since a refusal has to come before it is created. In the
        // long case userIcc() is the "icc" folder below deep, so both checks look at the same
        // place.
        EXPECT_FALSE(QFileInfo::exists(userIcc()));
        EXPECT_FALSE(QFileInfo::exists(deep + QStringLiteral("/icc")));
        // An empty ramp means that the tool never loaded a curve into display 0.
        EXPECT_TRUE(sceneDisplay(0).ramp[0].empty());
    }
}

TEST_F(KaleonInterposeTest, ANullResultPointerIsAllowed)
{
    const QString good = makeProfile(QStringLiteral("good.icc"));
    ZVUniStringRef handle = ZVUniStringCreate(good.toUtf8().constData());
    KaleonInterposeInstallActivateDisplayProfile(handle, 0, nullptr);
    // Index 7 takes the failing path, where the result is written a second time, so both writes
    // are tried with null.
    KaleonInterposeInstallActivateDisplayProfile(handle, 7, nullptr);
    ZVUniStringRelease(handle);
    EXPECT_EQ(sceneDisplay(0).ramp[0].size(), 256u);
}

TEST_F(KaleonInterposeTest, TheEngineEntryInstallsThroughTheProgramsTool)
{
    const QString source = makeProfile(QStringLiteral("Engine Entry.icc"));
    const QString installed = QDir(userIcc()).filePath(QStringLiteral("Engine Entry.icc"));
    ZVUniStringRef handle = ZVUniStringCreate(source.toUtf8().constData());
    int32_t result = -1;
    ZVInstallActivateDisplayProfile(handle, 1, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(contents(installed), contents(source));
    EXPECT_EQ(lookUp(1), installed.toStdString());
    // The index must reach the tool unchanged: display 1 gets its 256 entries and display 0 stays
    // empty.
    EXPECT_EQ(sceneDisplay(1).ramp[0].size(), 256u);
    EXPECT_TRUE(sceneDisplay(0).ramp[0].empty());
    // Its refusals are the library's own.
    ZVInstallActivateDisplayProfile(handle, 2, &result);
    EXPECT_EQ(result, 76);
    ZVUniStringRelease(handle);
    // No later library defines the engine's name.
    EXPECT_EQ(original_ZVInstallActivateDisplayProfile, nullptr);
}

TEST_F(KaleonInterposeTest, TheToolsArgumentsAndSilence)
{
    // Runs the tool directly, so its own checks are tested without the library's in front of them.
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/kaleon_profile_install");
    const QString good = makeProfile(QStringLiteral("good.icc"));
    const QString grey = QDir(m_work).filePath(QStringLiteral("grey.icc"));
    // A valid ICC file with a 'vcgt' tag, so its colour space is what sets it apart from the
    // accepted profile.
    ASSERT_TRUE(writeDisplayProfile(grey, 1.0, true));
    const QString junk = QDir(m_work).filePath(QStringLiteral("junk.icc"));
    {
        QFile file(junk);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("no profile at all");
    }
    struct Case {
        const char* what;
        QStringList arguments;
        int exitCode;
    };
    // The one successful case stands last: the ramp it loads stays in the scene, and the refusals
    // before it expect an empty one.
    const Case cases[] = {
        { "no arguments", {}, 1 },
        { "one argument", { good }, 1 },
        { "three arguments", { good, QStringLiteral("0"), QStringLiteral("0") }, 1 },
        { "index minus one", { good, QStringLiteral("-1") }, 1 },
        { "beyond the displays", { good, QStringLiteral("2") }, 1 },
        { "a grey profile", { grey, QStringLiteral("0") }, 1 },
        { "no profile", { junk, QStringLiteral("0") }, 1 },
        { "a missing file", { m_work + QStringLiteral("/missing.icc"), QStringLiteral("0") }, 1 },
        { "no digits select display 0", { good, QStringLiteral("x") }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess process;
        process.start(tool, c.arguments);
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), c.exitCode);
        // Nothing may be printed, not even on failure; the exit code is the tool's only answer to
        // its caller.
        EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
        EXPECT_TRUE(process.readAllStandardError().isEmpty());
        EXPECT_EQ(sceneDisplay(0).ramp[0].size(), c.exitCode == 0 ? 256u : 0u);
    }
}

class KaleonInterposeColordTest : public KaleonInterposeTest {
protected:
    // Two devices in the reverse order of the displays.
    bool startDaemon()
    {
        QString why;
        // Device 0 is HDMI-1, which is display 1, and device 1 is DP-1, which is display 0.
        // Matching by position instead of output name would therefore change the wrong device.
        if (!m_bus.start(&why)
            || !m_daemon.start(m_bus.address(),
                { { QStringLiteral("HDMI-1"), {}, QStringLiteral("/profiles/hdmi-before.icc") },
                    { QStringLiteral("DP-1"), {}, QStringLiteral("/profiles/dp-before.icc") } },
                &why)) {
            m_why = why.toStdString();
            return false;
        }
        // Set only now because the address is known once the bus runs; it replaces the dead socket
        // of the base fixture.
        m_systemBus.emplace("DBUS_SYSTEM_BUS_ADDRESS", m_bus.address().toUtf8().constData());
        return true;
    }

    PrivateSessionBus m_bus;
    ColordStandIn m_daemon;
    // Declared after the bus and the daemon, so it is destroyed before them and the variable is
    // restored while both still exist.
    std::optional<ScopedEnv> m_systemBus;
    std::string m_why;
};

TEST_F(KaleonInterposeColordTest, TheDaemonImportsTheProfileAndMakesItTheDevicesDefault)
{
    ASSERT_TRUE(startDaemon()) << m_why;
    const QString source = makeProfile(QStringLiteral("Second.icc"));
    const QString installed = QDir(userIcc()).filePath(QStringLiteral("Second.icc"));
    // Index 1 is a device number here, DP-1, the one the install to display 1 must leave alone.
    const QStringList dpBefore = m_daemon.service().deviceProfiles(1);

    EXPECT_EQ(install(source, 1), 0);

    const QList<ColordImport> imports = m_daemon.service().imports();
    ASSERT_EQ(imports.size(), 1);
    EXPECT_EQ(imports[0].filename, installed);
    // The daemon must have read the whole file, not just been told its name.
    EXPECT_EQ(imports[0].bytesRead, QFileInfo(installed).size());
    EXPECT_EQ(imports[0].scope, QStringLiteral("temp"));
    // The first entry of a device's list is its default, so the import has to stand at position 0.
    EXPECT_EQ(m_daemon.service().deviceProfiles(0).value(0), ColordService::importPath(0));
    EXPECT_EQ(m_daemon.service().deviceProfiles(1), dpBefore);
    EXPECT_EQ(lookUp(1), installed.toStdString());
    // Display 0 still answers with the profile its device had from the start.
    EXPECT_EQ(lookUp(0), "/profiles/dp-before.icc");
    EXPECT_TRUE(Host::colordRunning());

    // Installing it again finds the import instead of making another.
    EXPECT_EQ(install(installed, 1), 0);
    EXPECT_EQ(m_daemon.service().imports().size(), 1);
}

TEST_F(KaleonInterposeColordTest, ARefusingDaemonFailsTheInstall)
{
    ASSERT_TRUE(startDaemon()) << m_why;
    // With a daemon present, its refusal makes the tool fail, and the library turns that into 76.
    m_daemon.service().refuseAddProfile(true);
    EXPECT_EQ(install(makeProfile(QStringLiteral("Refused.icc")), 0), 76);
}

TEST_F(KaleonInterposeColordTest, ABusWithoutTheDaemonIsNoFailure)
{
    QString why;
    ASSERT_TRUE(m_bus.start(&why)) << why.toStdString();
    // Bus and variable are set up without startDaemon(), so a connection succeeds but no colour
    // service answers on it.
    const ScopedEnv systemBus("DBUS_SYSTEM_BUS_ADDRESS", m_bus.address().toUtf8().constData());
    EXPECT_FALSE(Host::colordRunning());
    EXPECT_EQ(install(makeProfile(QStringLiteral("Alone.icc")), 0), 0);
    EXPECT_EQ(sceneDisplay(0).ramp[0].size(), 256u);
}

} // namespace
