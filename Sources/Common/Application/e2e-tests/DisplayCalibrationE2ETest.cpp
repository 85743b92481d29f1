// A display calibration as a new user makes it, seen from outside the program: the program on an X
// server of the test's own with the simulation on, driven by clicks from the landing page to the
// ICC Profile step's Create, and the profile it leaves read back with LittleCMS.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <lcms2.h>

#include <cwchar>
#include <memory>

#include "XvfbServer.h"

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A new user's environment: a HOME, XDG folders and a private runtime folder of its own, the
// update check off, the simulated instruments on the in-process hub.
QProcessEnvironment freshEnvironment(const QTemporaryDir& home, const QString& display)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : env.keys())
        if (name.startsWith(QLatin1String("XDG_")))
            env.remove(name);
    for (const char* name : { "QT_QPA_PLATFORM", "ZV_DEVICE_TRANSPORT", "ZV_DEVICE_TEST_PORT", "VELQUOR_SIMULATION",
             "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "DBUS_SYSTEM_BUS_ADDRESS" })
        env.remove(QString::fromLatin1(name));
    const QDir folder(home.path());
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral(".local/share")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), folder.filePath(QStringLiteral(".cache")));
    folder.mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(folder.filePath(QStringLiteral("runtime")),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("ZV_DEVICE_TRANSPORT"), QStringLiteral("hub"));
    env.insert(QStringLiteral("VELQUOR_SIMULATION"), QStringLiteral("1"));
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    if (env.contains(QStringLiteral("ASAN_OPTIONS")))
        env.insert(QStringLiteral("ASAN_OPTIONS"),
            env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    const QString support = folder.filePath(QStringLiteral(".local/share/Ordvane/Tonemill"));
    folder.mkpath(support);
    QFile settings(QDir(support).filePath(QStringLiteral("ZVq5G2WorkflowSettings.ini")));
    if (settings.open(QIODevice::WriteOnly))
        settings.write("[General]\nCheckUpdatesAtStartup=false\n");
    // The user's own switch for the software road: the monitor's hardware calibration is not used.
    QFile blocked(QDir(support).filePath(QStringLiteral("DDC-BlockedDisplays.txt")));
    if (blocked.open(QIODevice::WriteOnly))
        blocked.write("Ordvane OA2512\n");
    return env;
}

QString value(const QStringList& report, const QString& key)
{
    const QStringList found = report.filter(QRegularExpression(QStringLiteral("^") + key + QStringLiteral("=")));
    return found.isEmpty() ? QString() : found.first().mid(key.size() + 1);
}

// Whether the picture holds more than one colour.
bool nonBlank(const QString& path)
{
    const QImage image(path);
    if (image.isNull())
        return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

using Profile = std::unique_ptr<void, cmsBool (*)(cmsHPROFILE)>;

QString metaValue(cmsHPROFILE profile, const wchar_t* key)
{
    auto* dict = static_cast<cmsHANDLE>(cmsReadTag(profile, cmsSigMetaTag));
    if (!dict)
        return QString();
    for (const cmsDICTentry* entry = cmsDictGetEntryList(dict); entry; entry = cmsDictNextEntry(entry))
        if (entry->Name && std::wcscmp(entry->Name, key) == 0 && entry->Value)
            return QString::fromWCharArray(entry->Value);
    return QString();
}

} // namespace

TEST(DisplayCalibrationE2E, FromTheLandingPageToAnInstalledProfile)
{
    XvfbServer server;
    QString why;
    if (!server.start(&why, { QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1920x1200x24") }))
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = freshEnvironment(home, server.displayName());
    const QString reportFile = home.filePath(QStringLiteral("report.txt"));
    const QString pictures = QStringLiteral(VELQUOR_TEST_ARTIFACTS);
    env.insert(QStringLiteral("VELQUOR_PROBE_REPORT"), reportFile);
    env.insert(QStringLiteral("VELQUOR_PROBE_PICTURES"), pictures);
    env.insert(QStringLiteral("VELQUOR_PROBE_SECONDS"), QStringLiteral("420"));
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(VELQUOR_DISPLAY_E2E_PROBE), QStringList());
    ASSERT_TRUE(probe.waitForStarted());
    if (!probe.waitForFinished(560000)) {
        probe.kill();
        probe.waitForFinished();
        ADD_FAILURE() << "the program did not end";
    }
    const QStringList report = QString::fromUtf8(readFile(reportFile)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const std::string all = report.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(probe.exitCode(), 0) << all;
    EXPECT_TRUE(report.filter(QStringLiteral("error=")).isEmpty()) << all;

    // The steps as the user found them.
    EXPECT_EQ(value(report, QStringLiteral("settings.step")), QStringLiteral("Display Settings")) << all;
    EXPECT_EQ(value(report, QStringLiteral("settings.gamma")), QStringLiteral("Standard (default)")) << all;
    EXPECT_EQ(value(report, QStringLiteral("settings.contrast")), QStringLiteral("Native")) << all;
    EXPECT_EQ(value(report, QStringLiteral("profile.adaptation")), QStringLiteral("Bradford (default)")) << all;
    EXPECT_EQ(value(report, QStringLiteral("profile.version")), QStringLiteral("Version 4 (default)")) << all;
    EXPECT_EQ(value(report, QStringLiteral("profile.type")), QStringLiteral("Matrix based (default)")) << all;
    EXPECT_EQ(value(report, QStringLiteral("settings.white")), QStringLiteral("CIE Illuminant D65")) << all;
    EXPECT_EQ(value(report, QStringLiteral("settings.luminance")), QStringLiteral("120 cd/m\u00B2")) << all;
    EXPECT_EQ(value(report, QStringLiteral("patchset.size")), QStringLiteral("Small")) << all;
    EXPECT_EQ(value(report, QStringLiteral("patchset.count")), QStringLiteral("75")) << all;

    // A whole run, then a profile built without an error.
    EXPECT_TRUE(report.contains(QStringLiteral("page=LM3DisplayInstructionPageView"))) << all;
    EXPECT_TRUE(report.contains(QStringLiteral("done=1"))) << all;
    EXPECT_TRUE(value(report, QStringLiteral("created")).startsWith(QStringLiteral("1:0:"))) << all;
    for (int step = 16; step <= 20; ++step)
        EXPECT_TRUE(report.contains(QStringLiteral("green=%1:1").arg(step))) << step << "\n" << all;
    // The boxes a user meets on this road, and no other.
    const QString placement = QStringLiteral("question=For best results, please be sure the measurement device is "
                                             "resting flat on the display. Then click \"OK\" to continue.");
    for (const QString& line : report)
        if (line.startsWith(QLatin1String("box=")) || line.startsWith(QLatin1String("question=")))
            EXPECT_EQ(line, placement) << "unexpected box";

    for (const char* name : { "00-landing", "01-settings", "02-profile-settings", "03-patch-set", "04-measurement",
             "05-instruction", "05-ambient-instruction", "06-patch", "07-icc-profile", "08-icc-results" }) {
        const QString path = QDir(pictures).filePath(QStringLiteral("display-e2e-%1.png").arg(QLatin1String(name)));
        EXPECT_TRUE(nonBlank(path)) << name;
    }

    const QString state = home.filePath(QStringLiteral(".local/state/Tonemill/"));
    const QByteArray displayLog = readFile(state + QStringLiteral("TonemillDisplayLogger.txt"));
    const QByteArray mainLog = readFile(state + QStringLiteral("TonemillLogger.txt"));
    for (const char* absent : { "not part of this build", "not available" }) {
        EXPECT_FALSE(displayLog.contains(absent)) << absent;
        EXPECT_FALSE(mainLog.contains(absent)) << absent;
    }

    // The profile the run left where the desktop keeps the user's profiles (beside the linear one
    // the run measured through).
    QStringList made;
    QDirIterator icc(home.filePath(QStringLiteral(".local/share/icc")), { QStringLiteral("*.icc") }, QDir::Files);
    while (icc.hasNext()) {
        const QString path = icc.next();
        if (!path.endsWith(QLatin1String("LinearProfile.icc")))
            made << path;
    }
    ASSERT_EQ(made.size(), 1) << made.join(QLatin1Char(' ')).toStdString() << "\n" << all;
    EXPECT_EQ(QFileInfo(made.first()).fileName(), QStringLiteral("Ordvane OA2512.icc"));
    // Quitting loads the new profile's ramps on the display again.
    EXPECT_TRUE(displayLog.contains(
        QStringLiteral("Installing and Loading profile with name [ %1 ] with result [1]").arg(made.first()).toUtf8()))
        << displayLog.right(2000).toStdString();
    Profile profile(cmsOpenProfileFromFile(QFile::encodeName(made.first()).constData(), "r"), cmsCloseProfile);
    ASSERT_TRUE(profile);
    EXPECT_EQ(cmsGetDeviceClass(profile.get()), cmsSigDisplayClass);
    EXPECT_TRUE(cmsIsTag(profile.get(), cmsSigVcgtTag));
    EXPECT_EQ(metaValue(profile.get(), L"CreatorApp"), QStringLiteral("Velquor"));
    const auto* luminance = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile.get(), cmsSigLuminanceTag));
    ASSERT_TRUE(luminance);
    EXPECT_NEAR(luminance->Y, 120, 3);
    EXPECT_TRUE(cmsIsTag(profile.get(), cmsTagSignature(0x5A566378u))) << "no settings document";
}
