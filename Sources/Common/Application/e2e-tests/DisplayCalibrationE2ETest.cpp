// A display calibration as a new user makes it, seen from outside the program: the program on an X
// server of the test's own with the simulation on, driven by clicks from the landing page to the
// ICC Profile step's Create, and what it leaves read back: the profile with LittleCMS and iccdump, the X
// server's property and ramps, the scene's ramps and the monitor's white and black through them.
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

#include <array>
#include <cmath>
#include <cwchar>
#include <memory>
#include <vector>

#include "Instruments/VirtualScene.h"
#include "PrivateSessionBus.h"
#include "XvfbServer.h"

namespace {

// A file that cannot be opened reads as empty, so a missing report shows up as missing keys in the
// checks and not as a stop here.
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
    // keys() returns a list of its own, so removing entries inside the loop does not disturb it.
    for (const QString& name : env.keys())
        if (name.startsWith(QLatin1String("XDG_")))
            env.remove(name);
    // What the developer's own session set must not reach the program. Some of these get the
    // test's values below; the system bus address is filled in by the test itself, once its
    // private bus is up.
    for (const char* name : { "QT_QPA_PLATFORM", "ZV_DEVICE_TRANSPORT", "ZV_DEVICE_TEST_PORT", "VELQUOR_SIMULATION",
             "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "DBUS_SYSTEM_BUS_ADDRESS" })
        env.remove(QString::fromLatin1(name));
    const QDir folder(home.path());
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral(".local/share")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), folder.filePath(QStringLiteral(".cache")));
    folder.mkpath(QStringLiteral("runtime"));
    // A runtime folder has to belong to its owner alone; Qt checks the mode of XDG_RUNTIME_DIR and
    // warns about a wider one.
    QFile::setPermissions(folder.filePath(QStringLiteral("runtime")),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("ZV_DEVICE_TRANSPORT"), QStringLiteral("hub"));
    env.insert(QStringLiteral("VELQUOR_SIMULATION"), QStringLiteral("1"));
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Sanitizer options are split by colons and a later one overrides an earlier, so the appended
    // part wins whatever was inherited. A leak report at exit would change the exit code, which
    // the test expects to be 0.
    if (env.contains(QStringLiteral("ASAN_OPTIONS")))
        env.insert(QStringLiteral("ASAN_OPTIONS"),
            env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    // This path has to agree with the XDG_DATA_HOME set above, and both files have to be written
    // before the program starts.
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

// The report is made of key=value lines and the first match wins. For "settings.contrast=Native"
// the key has 17 characters, so mid(18) skips the equals sign too and gives "Native". A missing
// key gives an empty string, which fails the comparisons made with it.
QString value(const QStringList& report, const QString& key)
{
    const QStringList found = report.filter(QRegularExpression(QStringLiteral("^") + key + QStringLiteral("=")));
    return found.isEmpty() ? QString() : found.first().mid(key.size() + 1);
}

// Whether the picture holds more than one colour.
bool nonBlank(const QString& path)
{
    // Every seventh pixel in both directions is compared with the top left one, which is enough
    // for a window and quick on a large picture. A missing or unreadable picture counts as blank.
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

// Walks the linked entries of the profile's metadata dictionary. The dictionary belongs to the
// profile and is not freed here; the returned string is a copy. No dictionary, no such key or a
// key without a value all give an empty string.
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

// A program of the desktop run on its own; started false when it is not installed.
struct ProgramOutput {
    bool started = false;
    // Stays -1 for a program that did not start, and is set to -1 for one that crashed or was
    // killed after the time limit, so a check for 0 fails in each case.
    int exitCode = -1;
    QString output;
};

ProgramOutput runProgram(const QString& program, const QStringList& arguments)
{
    ProgramOutput run;
    QProcess process;
    // Standard error is merged in, so that complaints written there also reach the checks on the
    // output.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    run.started = process.waitForStarted(10000);
    if (!run.started)
        return run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        // The second wait lets the killed process end, so that its exit status and the rest of its
        // output can be read below.
        process.waitForFinished();
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromLocal8Bit(process.readAll());
    return run;
}

// Gives a tag's bytes as stored, so that the layout itself can be checked. The first call, without
// a buffer, only asks for the size; the second fills the buffer. A missing tag or a short read
// gives an empty array.
QByteArray rawTag(cmsHPROFILE profile, uint32_t signature)
{
    const auto tag = cmsTagSignature(signature);
    const cmsUInt32Number size = cmsReadRawTag(profile, tag, nullptr, 0);
    QByteArray bytes(int(size), '\0');
    if (size == 0 || cmsReadRawTag(profile, tag, bytes.data(), size) != size)
        return QByteArray();
    return bytes;
}

// ICC numbers are stored with the high byte first: the two bytes 01 00 give 1 * 256 + 0 = 256. The
// cast to uint8_t keeps bytes from 0x80 up from being sign-extended. Reading stops at the end of
// the array, and size may be at most 4 for the result to fit.
uint32_t bigEndian(const QByteArray& bytes, int at, int size)
{
    uint32_t value = 0;
    for (int i = 0; i < size && at + i < bytes.size(); ++i)
        value = (value << 8) | uint8_t(bytes[at + i]);
    return value;
}

// The 'vcgt' curves at `size` evenly spaced inputs, 0..65535.
std::array<std::vector<double>, 3> vcgtAt(cmsHPROFILE profile, size_t size)
{
    std::array<std::vector<double>, 3> out;
    const auto* curves = static_cast<cmsToneCurve* const*>(cmsReadTag(profile, cmsSigVcgtTag));
    // Fewer than two points would divide by zero below. The empty channels returned here make
    // farthest() report full scale, so a missing tag cannot pass as a match.
    if (!curves || size < 2)
        return out;
    // Dividing by size - 1 puts the first point at input 0 and the last at exactly 1: with 256
    // points, i = 255 gives 255 / 255. A ramp of another length is compared by asking for that
    // many points.
    for (size_t c = 0; c < 3; ++c)
        for (size_t i = 0; i < size; ++i)
            out[c].push_back(
                65535.0 * double(cmsEvalToneCurveFloat(curves[c], cmsFloat32Number(double(i) / double(size - 1)))));
    return out;
}

// The largest difference of a loaded ramp (0..65535) from the profile's curves.
double farthest(const std::array<std::vector<double>, 3>& loaded, const std::array<std::vector<double>, 3>& vcgt)
{
    double most = 0;
    for (size_t c = 0; c < 3; ++c) {
        // Ramps that are empty or differ in length cannot be compared point by point; the answer
        // is the full range, far above the tolerance of 1 used by the callers.
        if (loaded[c].size() != vcgt[c].size() || loaded[c].empty())
            return 65535;
        for (size_t i = 0; i < loaded[c].size(); ++i)
            most = std::max(most, std::abs(loaded[c][i] - vcgt[c][i]));
    }
    return most;
}

} // namespace

// The probe process does the clicking and writes its findings to a report; once it has ended, the
// test reads the report, pictures, logs, profile and X server in turn. The server and the home
// folder must outlive the probe, because the ramps, the property and the files are read after it
// is gone. ASSERT stands where later lines would index or dereference the result, EXPECT where the
// run can go on to show more.
TEST(DisplayCalibrationE2E, FromTheLandingPageToAnInstalledProfile)
{
    XvfbServer server;
    QString why;
    // Without a server, or below without a bus, the test is skipped with the reason and not
    // failed.
    if (!server.start(&why, { QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1920x1200x24") }))
        GTEST_SKIP() << why.toStdString();
    // The system bus is one of the test's own, with no colour daemon on it.
    PrivateSessionBus systemBus;
    if (!systemBus.start(&why))
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = freshEnvironment(home, server.displayName());
    // Has to come after freshEnvironment(), which takes out any inherited address.
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), systemBus.address());
    const QString reportFile = home.filePath(QStringLiteral("report.txt"));
    // The pictures go outside the temporary home, which is deleted at the end of the test.
    const QString pictures = QStringLiteral(VELQUOR_TEST_ARTIFACTS);
    env.insert(QStringLiteral("VELQUOR_PROBE_REPORT"), reportFile);
    env.insert(QStringLiteral("VELQUOR_PROBE_PICTURES"), pictures);
    env.insert(QStringLiteral("VELQUOR_PROBE_SECONDS"), QStringLiteral("420"));
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(VELQUOR_DISPLAY_E2E_PROBE), QStringList());
    ASSERT_TRUE(probe.waitForStarted());
    // The wait of 560 seconds is longer than the 420 handed to the probe in VELQUOR_PROBE_SECONDS;
    // keep it the longer of the two when changing either.
    if (!probe.waitForFinished(560000)) {
        probe.kill();
        probe.waitForFinished();
        // Not fatal, so the checks below still print what the report held when the program was
        // stopped.
        ADD_FAILURE() << "the program did not end";
    }
    const QStringList report = QString::fromUtf8(readFile(reportFile)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The whole report goes along with most failures, so that one failed line can be read in its
    // context.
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
    // Just the start is compared; what follows the second colon is left open.
    EXPECT_TRUE(value(report, QStringLiteral("created")).startsWith(QStringLiteral("1:0:"))) << all;
    // Five lines are needed, from "green=16:1" to "green=20:1"; arg() replaces the %1 and leaves
    // the ":1" as it stands.
    for (int step = 16; step <= 20; ++step)
        EXPECT_TRUE(report.contains(QStringLiteral("green=%1:1").arg(step))) << step << "\n" << all;
    // The boxes a user meets on this road, and no other.
    const QString placement = QStringLiteral("question=For best results, please be sure the measurement device is "
                                             "resting flat on the display. Then click \"OK\" to continue.");
    // Each line about a box must equal the placement question in full. The question may come
    // several times or not at all; any other text is reported, line by line.
    for (const QString& line : report) {
        if (line.startsWith(QLatin1String("box=")) || line.startsWith(QLatin1String("question="))) {
            EXPECT_EQ(line.toStdString(), placement.toStdString()) << "unexpected box";
        }
    }

    for (const char* name : { "00-landing", "01-settings", "02-profile-settings", "03-patch-set", "04-measurement",
             "05-instruction", "05-ambient-instruction", "06-patch", "07-icc-profile", "08-icc-results" }) {
        const QString path = QDir(pictures).filePath(QStringLiteral("display-e2e-%1.png").arg(QLatin1String(name)));
        EXPECT_TRUE(nonBlank(path)) << name;
    }

    // No XDG_STATE_HOME is set for the program, so its logs lie in the default place under HOME.
    // File names are appended directly, hence the slash at the end.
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
    // Every later check opens made.first(), so an empty list has to stop the test here, and a
    // second profile would leave open which one was meant.
    ASSERT_EQ(made.size(), 1) << made.join(QLatin1Char(' ')).toStdString() << "\n" << all;
    EXPECT_EQ(QFileInfo(made.first()).fileName(), QStringLiteral("Ordvane OA2512.icc"));
    // Quitting loads the new profile's ramps on the display again.
    EXPECT_TRUE(displayLog.contains(
        QStringLiteral("Installing and Loading profile with name [ %1 ] with result [1]").arg(made.first()).toUtf8()))
        << displayLog.right(2000).toStdString();
    // The ending about colord follows from the private system bus, which carries no colour daemon;
    // on the machine's own bus the outcome would depend on the machine.
    EXPECT_TRUE(displayLog.contains(
        QStringLiteral("Installed profile %1 on display 0; colord is not running").arg(made.first()).toUtf8()));
    // The profile is closed when this pointer goes out of scope. The luminance tag and the curves
    // read from it are owned by it and are valid only until then.
    Profile profile(cmsOpenProfileFromFile(QFile::encodeName(made.first()).constData(), "r"), cmsCloseProfile);
    ASSERT_TRUE(profile);
    EXPECT_EQ(cmsGetDeviceClass(profile.get()), cmsSigDisplayClass);
    EXPECT_TRUE(cmsIsTag(profile.get(), cmsSigVcgtTag));
    EXPECT_EQ(metaValue(profile.get(), L"CreatorApp"), QStringLiteral("Velquor"));
    const auto* luminance = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile.get(), cmsSigLuminanceTag));
    ASSERT_TRUE(luminance);
    // The luminance tag holds an absolute value in cd/m², so 117 to 123 is accepted for the target
    // of 120.
    EXPECT_NEAR(luminance->Y, 120, 3);
    EXPECT_TRUE(cmsIsTag(profile.get(), cmsTagSignature(0x5A566378u))) << "no settings document";

    const QByteArray bytes = readFile(made.first());

    // The make and model as the monitor's EDID gives them.
    Instruments::Scene scene;
    std::string sceneError;
    // The scene file lies in the runtime folder given to the program and is still there after it
    // has quit, so it shows the ramps as they were left at the end.
    ASSERT_TRUE(Instruments::readSceneFile(
        home.filePath(QStringLiteral("runtime/Velquor/VirtualScene")).toStdString(), scene, sceneError))
        << sceneError;
    const Instruments::SceneDisplay* monitor = scene.display(0);
    ASSERT_TRUE(monitor && monitor->identity);
    const std::vector<uint8_t> edid = Instruments::makeEdid(*monitor->identity);
    // One EDID base block is 128 bytes; the checks below index it up to byte 17.
    ASSERT_EQ(edid.size(), 128u);
    // The tag's layout is the type signature at 0, four reserved bytes, then maker at 8, model at
    // 12, serial number at 16 and date at 20, filled up to 40 bytes.
    const QByteArray mmod = rawTag(profile.get(), 0x6D6D6F64u);
    ASSERT_EQ(mmod.size(), 40) << "no make and model";
    EXPECT_EQ(bigEndian(mmod, 0, 4), 0x6D6D6F64u);
    // The EDID keeps the maker with the high byte first, but the product code and serial number
    // with the low byte first. Product bytes 34 12 (hex) therefore have to appear in the tag as
    // 0x1234.
    EXPECT_EQ(bigEndian(mmod, 8, 4), uint32_t(edid[8]) << 8 | edid[9]);
    EXPECT_EQ(bigEndian(mmod, 12, 4), uint32_t(edid[10]) | uint32_t(edid[11]) << 8);
    EXPECT_EQ(bigEndian(mmod, 16, 4),
        uint32_t(edid[12]) | uint32_t(edid[13]) << 8 | uint32_t(edid[14]) << 16 | uint32_t(edid[15]) << 24);
    // The date joins the EDID's year byte, in the high part, and its week byte: year byte 35 and
    // week 10 give 35 * 256 + 10 = 8970.
    EXPECT_EQ(bigEndian(mmod, 20, 4), uint32_t(edid[17]) * 256 + edid[16]);

    // What the monitor gives through the loaded ramps: the target white, and no more than its own
    // black.
    const QStringList white = value(report, QStringLiteral("after.white")).split(QLatin1Char(' '));
    const QStringList black = value(report, QStringLiteral("after.black")).split(QLatin1Char(' '));
    // A missing key splits into a single empty piece, so the size check stops the test before an
    // index runs past the end.
    ASSERT_EQ(white.size(), 3) << all;
    ASSERT_EQ(black.size(), 3) << all;
    const cmsCIEXYZ measuredWhite { white[0].toDouble(), white[1].toDouble(), white[2].toDouble() };
    EXPECT_NEAR(measuredWhite.Y, 120, 3);
    // The target as chromaticity and luminance; converted it is about X 114.05, Y 120, Z 130.69,
    // on the same absolute scale as the measured values.
    cmsCIExyY d65 { 0.3127, 0.3290, 120 };
    cmsCIEXYZ targetWhite;
    cmsxyY2XYZ(&targetWhite, &d65);
    cmsCIELab whiteLab;
    // The target serves as the white point, so an exact match is L 100, a 0, b 0, and both tint
    // and brightness count in the difference. The right tint at Y 117 would give L of about 99.0
    // with a and b at 0.
    cmsXYZ2Lab(&targetWhite, &whiteLab, &measuredWhite);
    const cmsCIELab perfect { 100, 0, 0 };
    EXPECT_LT(cmsCIE2000DeltaE(&whiteLab, &perfect, 1, 1, 1), 1.0)
        << whiteLab.L << " " << whiteLab.a << " " << whiteLab.b;
    EXPECT_LE(black[1].toDouble(), monitor->blackLuminance * 1.05) << monitor->blackLuminance;

    // The calibration: a table of three channels of 256 16-bit values, not the identity (the
    // monitor is brighter than the target).
    const QByteArray vcgtBytes = rawTag(profile.get(), 0x76636774u);
    EXPECT_EQ(vcgtBytes.size(), 18 + 3 * 256 * 2);
    EXPECT_EQ(bigEndian(vcgtBytes, 8, 4), 0u) << "not a table";
    EXPECT_EQ(bigEndian(vcgtBytes, 12, 2), 3u);
    EXPECT_EQ(bigEndian(vcgtBytes, 14, 2), 256u);
    EXPECT_EQ(bigEndian(vcgtBytes, 16, 2), 2u);
    // The last point of the second channel; an identity curve would end at 65535.
    EXPECT_LT(vcgtAt(profile.get(), 256)[1].back(), 65000.0);

    // The X server: the root window's _ICC_PROFILE holds the profile's bytes, and the CRTC of
    // "screen" and the scene's display both hold its curves.
    const ProgramOutput xprop = runProgram(QStringLiteral("xprop"),
        { QStringLiteral("-display"), server.displayName(), QStringLiteral("-len"), QStringLiteral("100000000"),
            QStringLiteral("-root"), QStringLiteral("_ICC_PROFILE") });
    // Checks that need a tool which is not installed are collected here and reported at the very
    // end, so that the others still run.
    QStringList notChecked;
    if (!xprop.started) {
        notChecked << QStringLiteral("xprop (x11-utils) is not installed: the root window's profile was not checked");
    } else {
        EXPECT_EQ(xprop.exitCode, 0) << xprop.output.toStdString();
        const QString prefix = QStringLiteral("_ICC_PROFILE(CARDINAL) = ");
        const QString line = xprop.output.trimmed();
        ASSERT_TRUE(line.startsWith(prefix)) << line.left(200).toStdString();
        QByteArray property;
        // xprop prints each byte as a decimal number: "172" becomes the byte 0xAC.
        for (const QString& number : line.mid(prefix.size()).split(QStringLiteral(", ")))
            property.append(char(number.toInt()));
        EXPECT_EQ(property.size(), bytes.size());
        // Compared inside EXPECT_TRUE so that a mismatch prints one sentence and not both byte
        // arrays.
        EXPECT_TRUE(property == bytes) << "the root window holds other bytes";
    }
    std::array<std::vector<uint16_t>, 3> crtc;
    ASSERT_TRUE(server.crtcGamma(QStringLiteral("screen"), crtc));
    std::array<std::vector<double>, 3> crtcRamp;
    for (size_t c = 0; c < 3; ++c)
        crtcRamp[c].assign(crtc[c].begin(), crtc[c].end());
    // The server decides the length of its ramp, so the curves are evaluated at that many points.
    // One step of 65535 is allowed for rounding to whole 16-bit values.
    EXPECT_LE(farthest(crtcRamp, vcgtAt(profile.get(), crtc[0].size())), 1.0);
    std::array<std::vector<double>, 3> sceneRamp;
    // The scene keeps its ramps as fractions of full scale; they are brought to 0..65535 before
    // the comparison.
    for (size_t c = 0; c < 3; ++c)
        for (double v : monitor->ramp[c])
            sceneRamp[c].push_back(v * 65535.0);
    EXPECT_LE(farthest(sceneRamp, vcgtAt(profile.get(), monitor->ramp[0].size())), 1.0);

    // Another profiler's reader takes it without an error.
    const ProgramOutput dump = runProgram(QStringLiteral("iccdump"), { QStringLiteral("-v3"), made.first() });
    if (!dump.started) {
        notChecked << QStringLiteral("iccdump (argyll) is not installed: no other reader read the profile");
    } else if (dump.output.contains(QLatin1String("V4 not supported"))) {
        // An older reader refuses every version 4 profile by its header alone.
        notChecked << QStringLiteral("this iccdump reads no version 4 profile: ") + dump.output.trimmed();
    } else {
        EXPECT_EQ(dump.exitCode, 0) << dump.output.right(2000).toStdString();
        for (const QString& line : dump.output.split(QLatin1Char('\n')))
            EXPECT_FALSE(line.contains(QLatin1String("error"), Qt::CaseInsensitive)) << line.toStdString();
    }
    // Skipping last marks an incomplete run without hiding anything: a test with failures before
    // this point still counts as failed.
    if (!notChecked.isEmpty())
        GTEST_SKIP() << notChecked.join(QLatin1Char('\n')).toStdString();
}
