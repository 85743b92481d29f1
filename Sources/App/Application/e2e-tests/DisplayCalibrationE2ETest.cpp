// A display calibration as a new user makes it, seen from outside the program: the program on an X
// server of the test's own with the simulation on, driven by clicks from the landing page to the
// ICC Profile step's Create, and what it leaves read back: the profile with LittleCMS and iccdump, the X
// server's property and ramps, the scene's ramps and the monitor's white and black through them, the
// colour daemon's default profile. Then the saved workflow file in later starts of the program: the
// same profile again without measuring, a daemon that refuses the profile, and no daemon at all.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QColor>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <lcms2.h>
#include <tiffio.h>

#include <array>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <iostream>
#include <memory>
#include <tuple>
#include <vector>

#include "ColordStandIn.h"
#include "Instruments/MeasurementModels.h"
#include "Instruments/VirtualScene.h"
#include "PrivateSessionBus.h"
#include "QtTestApplication.h"
#include "XvfbServer.h"

QT_BEGIN_NAMESPACE
// Failure messages show the text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// Where the pictures go: the folder the test entry names, as the two halves of these runs go side
// by side and their probes name their pictures alike, else the build's test artifacts.
QString artifactsFolder()
{
    QString folder = qEnvironmentVariable("VELQUOR_E2E_PICTURES");
    if (folder.isEmpty())
        folder = QStringLiteral(VELQUOR_TEST_ARTIFACTS);
    QDir().mkpath(folder);
    return folder;
}

// The colour daemon's stand-in talks on the bus's thread through Qt.
const auto* const qtApplication = addQtApplication<QCoreApplication>("display_calibration_e2e");

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A new user's environment: a HOME, XDG folders and a private runtime folder of its own, the
// update check off, the simulated instruments on the in-process hub. Unless the monitor is to
// calibrate itself, the user has switched its hardware calibration off.
QProcessEnvironment freshEnvironment(const QString& homePath, const QString& display, bool hardwareCalibration)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : env.keys())
        if (name.startsWith(QLatin1String("XDG_")))
            env.remove(name);
    for (const char* name : { "QT_QPA_PLATFORM", "ZV_DEVICE_TRANSPORT", "ZV_DEVICE_TEST_PORT", "VELQUOR_SIMULATION",
             "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "DBUS_SYSTEM_BUS_ADDRESS" })
        env.remove(QString::fromLatin1(name));
    const QDir folder(homePath);
    env.insert(QStringLiteral("HOME"), homePath);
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
    // A later start keeps what the program stored.
    QFile settings(QDir(support).filePath(QStringLiteral("ZVq5G2WorkflowSettings.ini")));
    if (!settings.exists() && settings.open(QIODevice::WriteOnly))
        settings.write("[General]\nCheckUpdatesAtStartup=false\n");
    // The user's own switch for the software road: the monitor's hardware calibration is not used.
    QFile blocked(QDir(support).filePath(QStringLiteral("DDC-BlockedDisplays.txt")));
    if (!hardwareCalibration && blocked.open(QIODevice::WriteOnly))
        blocked.write("Ordvane OA2512\nVelquor Virtual 24\n");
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

// A program of the desktop run on its own; started false when it is not installed.
struct ProgramOutput {
    bool started = false;
    int exitCode = -1;
    QString output;
};

ProgramOutput runProgram(const QString& program, const QStringList& arguments)
{
    ProgramOutput run;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    run.started = process.waitForStarted(10000);
    if (!run.started)
        return run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromLocal8Bit(process.readAll());
    return run;
}

QByteArray rawTag(cmsHPROFILE profile, uint32_t signature)
{
    const auto tag = cmsTagSignature(signature);
    const cmsUInt32Number size = cmsReadRawTag(profile, tag, nullptr, 0);
    QByteArray bytes(int(size), '\0');
    if (size == 0 || cmsReadRawTag(profile, tag, bytes.data(), size) != size)
        return QByteArray();
    return bytes;
}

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
    if (!curves || size < 2)
        return out;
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
        if (loaded[c].size() != vcgt[c].size() || loaded[c].empty())
            return 65535;
        for (size_t i = 0; i < loaded[c].size(); ++i)
            most = std::max(most, std::abs(loaded[c][i] - vcgt[c][i]));
    }
    return most;
}

// What a calibration aims at: the white's chromaticity, the luminance and the tone curve's gamma.
struct CalibrationTarget {
    double x = 0.3127, y = 0.3290;
    double luminance = 120;
    double gamma = 2.2;
};

// The virtual scene the program's run left in the user's runtime folder.
Instruments::Scene sceneOf(const QString& home)
{
    Instruments::Scene scene;
    std::string error;
    if (!Instruments::readSceneFile(
            QDir(home).filePath(QStringLiteral("runtime/Velquor/VirtualScene")).toStdString(), scene, error))
        ADD_FAILURE() << "the scene: " << error;
    return scene;
}

// What the scene showed of a calibrated display: its white and how far it missed the target white.
struct SceneFigures {
    cmsCIExyY white {};
    double whiteError = 0;
};

// What a colorimeter resting on the screen's centre reads of rgb: the light model, dimmed as the
// monitor's own uniformity compensation dims it when that is on.
bool measureAtCentre(Instruments::DisplayColorimeter& meter, Instruments::SceneDisplay display,
    const std::array<double, 3>& rgb, Instruments::Vec3& xyz, std::string& error)
{
    display.shown = rgb;
    display.shownArea = { 0, 0, 1, 1 };
    return meter.measureShown(display, xyz, error);
}

// The profile's prediction of random colours against the display (its ramp as given), both relative
// to their whites and adapted to D50 (Bradford) as ICC display profiles are: the mean and the
// largest CIEDE2000 over `colours` colours.
std::pair<double, double> profileAgainstDisplay(
    const Instruments::SceneDisplay& display, cmsHPROFILE profile, int colours = 500)
{
    Instruments::DisplayColorimeter meter;
    auto measure = [&](double r, double g, double b) {
        Instruments::Vec3 xyz {};
        std::string error;
        EXPECT_TRUE(measureAtCentre(meter, display, { r, g, b }, xyz, error)) << error;
        return cmsCIEXYZ { xyz[0], xyz[1], xyz[2] };
    };
    const cmsCIEXYZ white = measure(1, 1, 1);
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM toLab
        = cmsCreateTransform(profile, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
    EXPECT_TRUE(toLab);
    if (!toLab) {
        cmsCloseProfile(lab);
        return { 1e9, 1e9 };
    }
    const cmsCIEXYZ source { white.X / white.Y, 1.0, white.Z / white.Y };
    uint32_t seed = 97;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return double(seed >> 8) / double(1u << 24);
    };
    double sum = 0, most = 0;
    for (int i = 0; i < colours; ++i) {
        const double rgb[3] = { next(), next(), next() };
        cmsCIELab predicted;
        cmsDoTransform(toLab, rgb, &predicted, 1);
        const cmsCIEXYZ seen = measure(rgb[0], rgb[1], rgb[2]);
        const cmsCIEXYZ relative { seen.X / white.Y, seen.Y / white.Y, seen.Z / white.Y };
        cmsCIEXYZ adapted;
        cmsAdaptToIlluminant(&adapted, &source, cmsD50_XYZ(), &relative);
        cmsCIELab measured;
        cmsXYZ2Lab(cmsD50_XYZ(), &measured, &adapted);
        const double e = cmsCIE2000DeltaE(&predicted, &measured, 1, 1, 1);
        sum += e;
        most = std::max(most, e);
    }
    cmsDeleteTransform(toLab);
    cmsCloseProfile(lab);
    return { sum / colours, most };
}

// The display as the scene shows it through the profile's 'vcgt' (loaded as installation loads
// it), measured with the simulated colorimeter's model, against the target and the profile's own
// prediction read by LittleCMS. Prints the figures, and keeps the white's in figures when given.
void expectTheSceneTruth(const Instruments::SceneDisplay& shown, cmsHPROFILE profile, const CalibrationTarget& target,
    const std::string& what, SceneFigures* figures = nullptr)
{
    SCOPED_TRACE(what);
    Instruments::SceneDisplay display = shown;
    const std::array<std::vector<double>, 3> vcgt = vcgtAt(profile, 256);
    for (size_t c = 0; c < 3; ++c) {
        ASSERT_EQ(vcgt[c].size(), 256u);
        display.ramp[c].clear();
        for (size_t i = 0; i < 256; ++i) {
            display.ramp[c].push_back(vcgt[c][i] / 65535.0);
            if (i > 0) {
                EXPECT_GE(vcgt[c][i], vcgt[c][i - 1]) << "channel " << c << " falls at " << i;
            }
        }
    }
    Instruments::DisplayColorimeter meter;
    auto measure = [&](double r, double g, double b) {
        Instruments::Vec3 xyz {};
        std::string error;
        EXPECT_TRUE(measureAtCentre(meter, display, { r, g, b }, xyz, error)) << error;
        return cmsCIEXYZ { xyz[0], xyz[1], xyz[2] };
    };
    const cmsCIEXYZ white = measure(1, 1, 1);
    const cmsCIEXYZ black = measure(0, 0, 0);
    cmsCIExyY wanted { target.x, target.y, white.Y };
    cmsCIEXYZ targetWhite;
    cmsxyY2XYZ(&targetWhite, &wanted);
    cmsCIELab whiteLab;
    cmsXYZ2Lab(&targetWhite, &whiteLab, &white);
    const cmsCIELab perfect { 100, 0, 0 };
    const double whiteError = cmsCIE2000DeltaE(&whiteLab, &perfect, 1, 1, 1);
    EXPECT_LT(whiteError, 1.0);
    if (figures) {
        cmsXYZ2xyY(&figures->white, &white);
        figures->whiteError = whiteError;
    }
    // A white the panel cannot give as bright as asked (a D50 white on a D65 panel) is as bright as
    // the panel's primaries allow at that chromaticity.
    Instruments::SceneDisplay raw = shown;
    for (auto& channel : raw.ramp)
        channel.clear();
    Instruments::DisplayColorimeter rawMeter;
    double primaries[3][3] {};
    for (int p = 0; p < 3; ++p) {
        Instruments::Vec3 xyz {};
        std::string error;
        EXPECT_TRUE(measureAtCentre(rawMeter, raw, { p == 0 ? 1.0 : 0.0, p == 1 ? 1.0 : 0.0, p == 2 ? 1.0 : 0.0 }, xyz, error))
            << error;
        for (int row = 0; row < 3; ++row)
            primaries[row][p] = xyz[static_cast<size_t>(row)];
    }
    const double w[3] = { target.x / target.y, 1.0, (1 - target.x - target.y) / target.y };
    const auto det3 = [](const double m[3][3]) {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
            + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    };
    double drive = 0; // of the three channels, the largest drive a unit of the target white takes
    for (int p = 0; p < 3; ++p) {
        double m[3][3];
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                m[row][col] = col == p ? w[row] : primaries[row][col];
        drive = std::max(drive, det3(m) / det3(primaries));
    }
    const double reachable = drive > 0 ? 1.0 / drive : target.luminance;
    const double luminance = std::min(target.luminance, reachable);
    EXPECT_NEAR(white.Y, luminance, luminance * 0.03);
    // Every grey of a 17-step ramp neutral at the target white; the tone curve above black.
    double worstGrey = 0, worstGamma = target.gamma;
    int worstGreyStep = 0;
    for (int step = 1; step < 16; ++step) {
        const double v = step / 16.0;
        const cmsCIEXYZ grey = measure(v, v, v);
        cmsCIELab lab;
        cmsXYZ2Lab(&targetWhite, &lab, &grey);
        const cmsCIELab neutral { lab.L, 0, 0 };
        const double greyError = cmsCIE2000DeltaE(&lab, &neutral, 1, 1, 1);
        if (greyError > worstGrey) {
            worstGrey = greyError;
            worstGreyStep = step;
        }
        const double gamma = std::log((grey.Y - black.Y) / (white.Y - black.Y)) / std::log(v);
        if (std::abs(gamma - target.gamma) > std::abs(worstGamma - target.gamma))
            worstGamma = gamma;
    }
    EXPECT_LT(worstGrey, 1.0);
    EXPECT_NEAR(worstGamma, target.gamma, 0.05);
    const auto* lumi = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, cmsSigLuminanceTag));
    ASSERT_TRUE(lumi);
    EXPECT_NEAR(lumi->Y, white.Y, white.Y * 0.01) << "'lumi' holds another white than the one measured";

    const int colours = 500;
    const std::pair<double, double> against = profileAgainstDisplay(display, profile, colours);
    const double sum = against.first * colours, most = against.second;
    EXPECT_LT(sum / colours, 0.6);
    EXPECT_LT(most, 2.5);
    std::cout << what << ": white dE00 " << whiteError << " at " << white.Y << " cd/m2 (target " << target.luminance
              << ", the panel's most there " << reachable << "), worst grey dE00 " << worstGrey << " (step " << worstGreyStep
              << " of 16), gamma " << worstGamma << " (target " << target.gamma
              << "), lumi " << lumi->Y << ", profile vs display over " << colours << " colours: mean dE00 "
              << sum / colours << ", max " << most << std::endl;
}

// Regular files and folders of one tree copied into another (sockets and the like left out).
bool copyTree(const QString& from, const QString& to, const QString& leftOut = QString())
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
        QDirIterator::Subdirectories);
    bool ok = true;
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString relative = QDir(from).relativeFilePath(path);
        const QString target = QDir(to).filePath(relative);
        if (!leftOut.isEmpty() && (relative == leftOut || relative.startsWith(leftOut + QLatin1Char('/'))))
            continue;
        if (info.isSymLink())
            continue;
        if (info.isDir())
            ok = QDir().mkpath(target) && ok;
        else if (info.isFile())
            ok = QFile::copy(path, target) && ok;
    }
    return ok;
}

// A user's own 8-bit RGB picture with an sRGB profile embedded, for the before/after view.
bool writePicture(const QString& path)
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(srgb, nullptr, &size);
    std::vector<char> icc(size);
    const bool saved = size > 0 && cmsSaveProfileToMem(srgb, icc.data(), &size);
    cmsCloseProfile(srgb);
    TIFF* tiff = saved ? TIFFOpen(QFile::encodeName(path).constData(), "w") : nullptr;
    if (!tiff)
        return false;
    const uint32_t width = 96, height = 64;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
    TIFFSetField(tiff, TIFFTAG_ICCPROFILE, uint32_t(icc.size()), icc.data());
    bool ok = true;
    std::vector<uint8_t> row(width * 3);
    for (uint32_t y = 0; y < height && ok; ++y) {
        // Hue across, lightness down.
        for (uint32_t x = 0; x < width; ++x) {
            const QColor colour = QColor::fromHsv(int(x * 359 / width), 200, int(255 - y * 3));
            row[x * 3] = uint8_t(colour.red());
            row[x * 3 + 1] = uint8_t(colour.green());
            row[x * 3 + 2] = uint8_t(colour.blue());
        }
        ok = TIFFWriteScanline(tiff, row.data(), y, 0) >= 0;
    }
    TIFFClose(tiff);
    return ok;
}

// The HOME as a saved copy holds it, at the same path, so that every path stored in it holds.
bool restoreHome(const QString& snapshot, const QString& home)
{
    QDir(home).removeRecursively();
    return copyTree(snapshot, home);
}

// The lines of the program's stored records that give a profile's creation date.
QStringList createdDates(const QString& home)
{
    QStringList found;
    QDirIterator it(home, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileInfo().size() > 1000000 || path.endsWith(QLatin1String(".icc")))
            continue;
        for (const QByteArray& line : readFile(path).split('\n'))
            if (line.contains("ProfileCreatedDate"))
                found << QDir(home).relativeFilePath(path) + QStringLiteral(": ") + QString::fromUtf8(line);
    }
    return found;
}

// One start of the program's probe and what it left.
struct ProbeRun {
    QStringList report;
    std::string all; // the report as one text, for failure messages
    int exitCode = -1;
    bool ended = false;
    QByteArray displayLog;
    QByteArray mainLog;
};

// The monitor's hardware calibration is left on for the hardware road, and for a later run when
// `monitorCalibrates` says so.
// A probe that takes its road again is given longer: `seconds` for the whole start.
ProbeRun runProbe(const QString& home, const XvfbServer& server, const PrivateSessionBus& systemBus,
    const QList<QPair<QString, QString>>& extra, bool monitorCalibrates = false, int seconds = 560)
{
    const bool hardware
        = monitorCalibrates || extra.contains({ QStringLiteral("VELQUOR_PROBE_MODE"), QStringLiteral("hardware") });
    QProcessEnvironment env = freshEnvironment(home, server.displayName(), hardware);
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), systemBus.address());
    const QString reportFile = QDir(home).filePath(QStringLiteral("report.txt"));
    QFile::remove(reportFile);
    env.insert(QStringLiteral("VELQUOR_PROBE_REPORT"), reportFile);
    env.insert(QStringLiteral("VELQUOR_PROBE_PICTURES"), artifactsFolder());
    env.insert(QStringLiteral("VELQUOR_PROBE_SECONDS"), QStringLiteral("420"));
    for (const auto& entry : extra)
        env.insert(entry.first, entry.second);
    ProbeRun run;
    QProcess probe;
    probe.setProcessEnvironment(env);
    // What the probe prints (a sanitizer's report among it) goes to the test's own output.
    probe.setProcessChannelMode(QProcess::ForwardedChannels);
    probe.start(QStringLiteral(VELQUOR_DISPLAY_E2E_PROBE), QStringList());
    if (!probe.waitForStarted())
        return run;
    run.ended = probe.waitForFinished(1000 * seconds);
    if (!run.ended) {
        probe.kill();
        probe.waitForFinished();
    }
    run.exitCode = probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1;
    run.report = QString::fromUtf8(readFile(reportFile)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.all = run.report.join(QLatin1Char('\n')).toStdString();
    const QString state = QDir(home).filePath(QStringLiteral(".local/state/Tonemill/"));
    run.displayLog = readFile(state + QStringLiteral("TonemillDisplayLogger.txt"));
    run.mainLog = readFile(state + QStringLiteral("TonemillLogger.txt"));
    run.all += "\n--- the end of the display log ---\n" + run.displayLog.right(4000).toStdString();
    return run;
}

// The program's own profiles in the user's ICC folder (not the linear one a run measures through,
// nor the copy of the display's earlier profile that the Before view loads).
// The program ended by itself, reported no error and closed its window.
void expectACleanEnd(const ProbeRun& run)
{
    EXPECT_TRUE(run.ended) << "the program did not end\n" << run.all;
    EXPECT_EQ(run.exitCode, 0) << run.all;
    EXPECT_TRUE(run.report.filter(QRegularExpression(QStringLiteral("^error="))).isEmpty()) << run.all;
    EXPECT_TRUE(run.report.contains(QStringLiteral("closed=1"))) << run.all;
}

QStringList madeProfiles(const QString& home)
{
    QStringList made;
    QDirIterator icc(QDir(home).filePath(QStringLiteral(".local/share/icc")), { QStringLiteral("*.icc") }, QDir::Files);
    while (icc.hasNext()) {
        const QString path = icc.next();
        if (!path.endsWith(QLatin1String("LinearProfile.icc")) && !path.endsWith(QLatin1String("/beforeProfile.icc")))
            made << path;
    }
    return made;
}

// The X server's CRTC of "screen" and the scene's display both hold the profile's 'vcgt'.
void expectRampsOf(const XvfbServer& server, const QString& home, cmsHPROFILE profile, const char* what)
{
    SCOPED_TRACE(what);
    std::array<std::vector<uint16_t>, 3> crtc;
    ASSERT_TRUE(server.crtcGamma(QStringLiteral("screen"), crtc));
    std::array<std::vector<double>, 3> crtcRamp;
    for (size_t c = 0; c < 3; ++c)
        crtcRamp[c].assign(crtc[c].begin(), crtc[c].end());
    EXPECT_LE(farthest(crtcRamp, vcgtAt(profile, crtc[0].size())), 1.0);
    const Instruments::Scene scene = sceneOf(home);
    ASSERT_TRUE(scene.display(0));
    std::array<std::vector<double>, 3> sceneRamp;
    for (size_t c = 0; c < 3; ++c)
        for (double v : scene.display(0)->ramp[c])
            sceneRamp[c].push_back(v * 65535.0);
    EXPECT_LE(farthest(sceneRamp, vcgtAt(profile, scene.display(0)->ramp[0].size())), 1.0);
}

// What the first run leaves for the later starts: its HOME as it was after quitting, the profile
// and the saved workflow file.
struct FirstRun {
    QTemporaryDir home;
    QTemporaryDir snapshot;
    QString profilePath;
    QByteArray profile;
    QString workflow;
    QStringList report;
    bool ready = false;
};

FirstRun& firstRun()
{
    static FirstRun run;
    return run;
}

// The system bus of a later start, its X server and the daemon's stand-in when there is one.
struct LaterStart {
    XvfbServer server;
    PrivateSessionBus systemBus;
    std::unique_ptr<ColordStandIn> colord;
    std::string why;

    bool start(bool withColord)
    {
        QString reason;
        if (!server.start(&reason, { QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1920x1200x24") })
            || !systemBus.start(&reason)) {
            why = reason.toStdString();
            return false;
        }
        if (withColord) {
            colord = std::make_unique<ColordStandIn>();
            if (!colord->start(systemBus.address(), { { QStringLiteral("screen"), {}, {} } }, &reason)) {
                why = reason.toStdString();
                return false;
            }
        }
        return true;
    }
};

// A start of the program's probe in the first run's HOME, as it was after the first run.
ProbeRun inTheFirstHome(LaterStart& later, const QList<QPair<QString, QString>>& extra)
{
    FirstRun& first = firstRun();
    EXPECT_TRUE(restoreHome(first.snapshot.path(), first.home.path()));
    return runProbe(first.home.path(), later.server, later.systemBus, extra);
}

// Opening the saved workflow file and creating the profile again (or what extra says instead).
ProbeRun reopen(LaterStart& later, const QList<QPair<QString, QString>>& extra = {})
{
    return inTheFirstHome(later,
        QList<QPair<QString, QString>> { { QStringLiteral("VELQUOR_PROBE_MODE"), QStringLiteral("reopen") },
            { QStringLiteral("VELQUOR_PROBE_WORKFLOW"), firstRun().workflow } }
            + extra);
}

Profile openProfile(const QByteArray& bytes)
{
    return Profile(cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size())), cmsCloseProfile);
}

// The boxes of a later start, but the note the Settings step shows over measured data: it comes a
// moment after the step is shown, so a probe that goes on at once may not see it; where it came,
// it came over that step. A reopened workflow's profile gets a name of its own, as a new run's:
// nothing asks to replace the earlier run's.
QStringList otherBoxes(const ProbeRun& run)
{
    const QString measured = QStringLiteral(
        "question=Any changes made to the display settings will result in invalidating the measurements.");
    QStringList boxes = run.report.filter(QRegularExpression(QStringLiteral("^(box|question|lutserror|dialog)=")));
    boxes.removeAll(measured);
    for (const QString& over : run.report.filter(QRegularExpression(QStringLiteral("^note\\.over="))))
        EXPECT_EQ(over, QStringLiteral("note.over=DisplayProfileOptionsView")) << run.all;
    return boxes;
}

// The name a reopened workflow proposes beside the earlier run's profile: numbered past it.
QString numberedPast(const QString& profilePath)
{
    const QFileInfo info(profilePath);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(" 2.") + info.suffix());
}

// What a road's reopened workflow shows: the Settings step's title, the workflow's title and the
// pictures of the later start.
struct Reopened {
    QString settingsStep;
    QString title;
    std::vector<QString> pictures;
};

const Reopened& displayRoad()
{
    static const Reopened road { QStringLiteral("Display Settings"), QStringLiteral("Office Monitor"),
        { QStringLiteral("20-reopened-settings"), QStringLiteral("21-reopened-measurement"),
            QStringLiteral("22-reopened-icc-results") } };
    return road;
}

// The reopened workflow's Settings and Measurement steps as the first run left them, and a
// profile built without measuring.
void expectTheWorkflowBack(const ProbeRun& run, const QStringList& first, const Reopened& road)
{
    EXPECT_TRUE(run.ended) << run.all;
    EXPECT_EQ(run.exitCode, 0) << run.all;
    EXPECT_TRUE(run.report.filter(QRegularExpression(QStringLiteral("^error="))).isEmpty()) << run.all;
    EXPECT_EQ(value(run.report, QStringLiteral("reopen.step")), road.settingsStep) << run.all;
    for (const char* field : { "white", "luminance", "gamma", "contrast" })
        EXPECT_EQ(value(run.report, QStringLiteral("reopen.") + QLatin1String(field)),
            value(first, QStringLiteral("settings.") + QLatin1String(field)))
            << field << "\n"
            << run.all;
    EXPECT_EQ(value(run.report, QStringLiteral("reopen.title")), road.title) << run.all;
    EXPECT_EQ(value(run.report, QStringLiteral("reopen.measurementTitle")), road.title) << run.all;
    EXPECT_TRUE(run.report.contains(QStringLiteral("green=19:1"))) << run.all;
    // Nothing measured again.
    EXPECT_TRUE(run.report.filter(QRegularExpression(QStringLiteral("^(page|done|calibration)="))).isEmpty())
        << run.all;
    EXPECT_TRUE(value(run.report, QStringLiteral("created")).startsWith(QStringLiteral("1:0:"))) << run.all;
    for (const QString& name : road.pictures) {
        const QString path
            = QDir(artifactsFolder()).filePath(QStringLiteral("display-e2e-%1.png").arg(name));
        EXPECT_TRUE(nonBlank(path)) << name.toStdString();
    }
    for (const char* absent : { "not part of this build", "not available" }) {
        EXPECT_FALSE(run.displayLog.contains(absent)) << absent;
        EXPECT_FALSE(run.mainLog.contains(absent)) << absent;
    }
}

void expectTheWorkflowBack(const ProbeRun& run)
{
    expectTheWorkflowBack(run, firstRun().report, displayRoad());
}

// The calibration and the description of the display of two profiles, tag for tag.
void expectTheSameDisplay(cmsHPROFILE before, cmsHPROFILE again)
{
    for (uint32_t tag : { 0x76636774u /* vcgt */, 0x7258595Au, 0x6758595Au, 0x6258595Au, 0x72545243u, 0x67545243u,
             0x62545243u, 0x77747074u /* wtpt */, 0x6C756D69u /* lumi */ }) {
        const QByteArray a = rawTag(before, tag);
        EXPECT_FALSE(a.isEmpty()) << std::hex << tag;
        EXPECT_TRUE(a == rawTag(again, tag)) << std::hex << tag;
    }
}

// The display QA the probe ran after a profile: per Mosaix 24 patch the measured colour against the
// reference (dE00), and how far the measured half is drawn from the measured colour through the profile.
struct QAFigures {
    int patches = 0;
    double mean = 0, most = 0;
    int farthestDrawn = 0;
};

QAFigures displayQAOf(const ProbeRun& run, cmsHPROFILE profile)
{
    QAFigures figures;
    const QStringList patches = run.report.filter(QRegularExpression(QStringLiteral("^qa\\.patch=")));
    figures.patches = patches.size();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM toDisplay
        = cmsCreateTransform(lab, TYPE_Lab_DBL, profile, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
    EXPECT_TRUE(toDisplay);
    double sum = 0;
    for (const QString& line : patches) {
        SCOPED_TRACE(line.toStdString());
        const QStringList fields = line.mid(int(std::strlen("qa.patch="))).split(QLatin1Char('|'));
        EXPECT_EQ(fields.size(), 5);
        if (fields.size() != 5 || !toDisplay)
            continue;
        auto numbers = [](const QString& text) {
            const QStringList parts = text.split(QLatin1Char(' '));
            std::array<double, 3> out { -1, -1, -1 };
            for (int i = 0; i < 3 && parts.size() == 3; ++i)
                out[size_t(i)] = parts[i].toDouble();
            return out;
        };
        const auto m = numbers(fields[1]), r = numbers(fields[2]), drawn = numbers(fields[3]);
        EXPECT_GE(drawn[0], 0);
        const cmsCIELab measured { m[0], m[1], m[2] }, reference { r[0], r[1], r[2] };
        const double e = cmsCIE2000DeltaE(&measured, &reference, 1, 1, 1);
        sum += e;
        figures.most = std::max(figures.most, e);
        uint8_t expected[3];
        cmsDoTransform(toDisplay, &measured, expected, 1);
        for (size_t c = 0; c < 3; ++c)
            figures.farthestDrawn = std::max(figures.farthestDrawn, int(std::abs(drawn[c] - expected[c])));
        EXPECT_GT(drawn[0] + drawn[1] + drawn[2], 0) << "drawn black";
    }
    if (toDisplay)
        cmsDeleteTransform(toDisplay);
    cmsCloseProfile(lab);
    figures.mean = patches.isEmpty() ? 0 : sum / patches.size();
    return figures;
}

// The results page after a run against the display the scene shows: the achieved white and
// luminance as measured, the gamma of the new profile, and a warning exactly for what misses the
// target (white beyond 1 dE00, luminance beyond 3 %, gamma beyond 0.05).
void expectTheResultsAsMeasured(
    const ProbeRun& run, const SceneFigures& shown, const CalibrationTarget& target, const std::string& what)
{
    SCOPED_TRACE(what);
    const QString xy = value(run.report, QStringLiteral("results.lblAchievedWhitexy"));
    const QRegularExpressionMatch chromaticity
        = QRegularExpression(QStringLiteral("x: ([0-9.]+), y: ([0-9.]+)")).match(xy);
    ASSERT_TRUE(chromaticity.hasMatch()) << xy.toStdString() << run.all;
    EXPECT_NEAR(chromaticity.captured(1).toDouble(), shown.white.x, 0.002);
    EXPECT_NEAR(chromaticity.captured(2).toDouble(), shown.white.y, 0.002);
    const double luminance = value(run.report, QStringLiteral("results.lblAchievedLuminance")).section(' ', 0, 0).toDouble();
    EXPECT_NEAR(luminance, shown.white.Y, 0.01 * shown.white.Y + 0.5);
    const double gamma = value(run.report, QStringLiteral("results.lblAchievedGamma")).toDouble();
    EXPECT_GT(gamma, 1.0) << run.all;
    const QString miss = value(run.report, QStringLiteral("results.targetMissLabel"));
    EXPECT_EQ(miss.contains(QLatin1String("white")), shown.whiteError > 1.0) << miss.toStdString();
    EXPECT_EQ(miss.contains(QLatin1String("luminance")),
        std::abs(shown.white.Y - target.luminance) > 0.03 * target.luminance)
        << miss.toStdString();
    EXPECT_EQ(miss.contains(QLatin1String("gamma")), std::abs(gamma - target.gamma) > 0.05) << miss.toStdString();
    std::cout << what << ": the results page: " << value(run.report, QStringLiteral("results.lblAchievedWhitePoint")).toStdString()
              << ", " << xy.toStdString() << ", "
              << value(run.report, QStringLiteral("results.lblAchievedLuminance")).toStdString() << ", gamma " << gamma
              << "; warning: '" << miss.toStdString() << "'; primaries: '"
              << value(run.report, QStringLiteral("results.gamutLimitLabel")).toStdString() << "'" << std::endl;
}

// The display QA after a run: every patch measured, the display found as the profile describes it.
void expectDisplayQAAsProfiled(const ProbeRun& run, cmsHPROFILE profile, const std::string& what)
{
    SCOPED_TRACE(what);
    const QAFigures qa = displayQAOf(run, profile);
    EXPECT_EQ(qa.patches, 24) << run.all;
    EXPECT_LT(qa.mean, 1.0);
    EXPECT_LE(qa.farthestDrawn, 8) << "the measured halves are not drawn in the measured colours";
    std::cout << what << ": display QA on the Mosaix 24 patches: mean dE00 " << qa.mean << ", max " << qa.most
              << " (the page: mean " << value(run.report, QStringLiteral("qa._deltaEValLbl")).toStdString() << ", max "
              << value(run.report, QStringLiteral("qa._avgDeltaEMaxValLbl")).toStdString() << ")" << std::endl;
}

} // namespace

TEST(DisplayCalibrationE2E, FromTheLandingPageToAnInstalledProfile)
{
    // The system bus is one of the test's own, with the colour daemon's stand-in listing the output.
    LaterStart session;
    ASSERT_TRUE(session.start(true)) << session.why;
    FirstRun& first = firstRun();
    ASSERT_TRUE(first.home.isValid() && first.snapshot.isValid());
    const QString homePath = first.home.path();
    const QString picture = QDir(homePath).filePath(QStringLiteral("Pictures/Garden.tif"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(picture).path()) && writePicture(picture));
    const ProbeRun run = runProbe(homePath, session.server, session.systemBus,
        { { QStringLiteral("VELQUOR_PROBE_WORKFLOW"), QStringLiteral("Office Monitor.dwxf") },
            { QStringLiteral("VELQUOR_PROBE_IMAGE"), picture } });
    const QStringList& report = run.report;
    const std::string& all = run.all;
    expectACleanEnd(run);
    const XvfbServer& server = session.server;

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
    for (const QString& line : report) {
        if (line.startsWith(QLatin1String("box=")) || line.startsWith(QLatin1String("question="))) {
            EXPECT_EQ(line.toStdString(), placement.toStdString()) << "unexpected box";
        }
    }

    for (const char* name : { "00-landing", "01-settings", "02-profile-settings", "03-patch-set", "04-measurement",
             "05-instruction", "05-ambient-instruction", "06-patch", "07-icc-profile", "08-icc-results", "09-luts",
             "10-after", "11-before" }) {
        const QString path = QDir(artifactsFolder()).filePath(QStringLiteral("display-e2e-%1.png").arg(QLatin1String(name)));
        EXPECT_TRUE(nonBlank(path)) << name;
    }

    const QByteArray& displayLog = run.displayLog;
    const QByteArray& mainLog = run.mainLog;
    for (const char* absent : { "not part of this build", "not available" }) {
        EXPECT_FALSE(displayLog.contains(absent)) << absent;
        EXPECT_FALSE(mainLog.contains(absent)) << absent;
    }

    // The profile the run left where the desktop keeps the user's profiles (beside the linear one
    // the run measured through).
    const QStringList made = madeProfiles(homePath);
    ASSERT_EQ(made.size(), 1) << made.join(QLatin1Char(' ')).toStdString() << "\n" << all;
    EXPECT_EQ(QFileInfo(made.first()).fileName(), QStringLiteral("Ordvane OA2512.icc"));
    // Quitting loads the new profile's ramps on the display again.
    EXPECT_TRUE(displayLog.contains(
        QStringLiteral("Installing and Loading profile with name [ %1 ] with result [1]").arg(made.first()).toUtf8()))
        << displayLog.right(2000).toStdString();
    // The colour daemon took the profile as the device's default.
    int imported = -1;
    const QList<ColordImport> imports = session.colord->service().imports();
    for (int i = 0; i < imports.size(); ++i)
        if (imports[i].filename == made.first())
            imported = i;
    ASSERT_GE(imported, 0) << "the daemon was not given the profile";
    EXPECT_EQ(imports[imported].bytesRead, QFileInfo(made.first()).size());
    EXPECT_EQ(session.colord->service().deviceProfiles(0).value(0), ColordService::importPath(imported));
    EXPECT_FALSE(displayLog.contains("colord is not running"));
    Profile profile(cmsOpenProfileFromFile(QFile::encodeName(made.first()).constData(), "r"), cmsCloseProfile);
    ASSERT_TRUE(profile);
    EXPECT_EQ(cmsGetDeviceClass(profile.get()), cmsSigDisplayClass);
    EXPECT_TRUE(cmsIsTag(profile.get(), cmsSigVcgtTag));
    EXPECT_EQ(metaValue(profile.get(), L"CreatorApp"), QStringLiteral("Velquor"));
    const auto* luminance = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile.get(), cmsSigLuminanceTag));
    ASSERT_TRUE(luminance);
    EXPECT_NEAR(luminance->Y, 120, 3);
    EXPECT_TRUE(cmsIsTag(profile.get(), cmsTagSignature(0x5A566378u))) << "no settings document";

    const QByteArray bytes = readFile(made.first());

    // The workflow saved under the name the user gave, in the display workflows folder.
    const QString saved = value(report, QStringLiteral("saved"));
    EXPECT_TRUE(saved.endsWith(QLatin1String("/Office Monitor.dwxf:1"))) << all;
    first.workflow = saved.left(saved.lastIndexOf(QLatin1Char(':')));
    first.profilePath = made.first();
    first.profile = bytes;
    first.report = report;
    // The login session's runtime folder (and the scene in it) ends with the session.
    first.ready = QFileInfo(first.workflow).isFile() && copyTree(homePath, first.snapshot.path(), QStringLiteral("runtime"));


    // The make and model as the monitor's EDID gives them.
    const Instruments::Scene scene = sceneOf(homePath);
    const Instruments::SceneDisplay* monitor = scene.display(0);
    ASSERT_TRUE(monitor && monitor->identity);
    expectTheSceneTruth(*monitor, profile.get(), CalibrationTarget {}, "Ordvane OA2512, software, D65 gamma 2.2");
    const std::vector<uint8_t> edid = Instruments::makeEdid(*monitor->identity);
    ASSERT_EQ(edid.size(), 128u);
    const QByteArray mmod = rawTag(profile.get(), 0x6D6D6F64u);
    ASSERT_EQ(mmod.size(), 40) << "no make and model";
    EXPECT_EQ(bigEndian(mmod, 0, 4), 0x6D6D6F64u);
    EXPECT_EQ(bigEndian(mmod, 8, 4), uint32_t(edid[8]) << 8 | edid[9]);
    EXPECT_EQ(bigEndian(mmod, 12, 4), uint32_t(edid[10]) | uint32_t(edid[11]) << 8);
    EXPECT_EQ(bigEndian(mmod, 16, 4),
        uint32_t(edid[12]) | uint32_t(edid[13]) << 8 | uint32_t(edid[14]) << 16 | uint32_t(edid[15]) << 24);
    EXPECT_EQ(bigEndian(mmod, 20, 4), uint32_t(edid[17]) * 256 + edid[16]);

    // What the monitor gives through the loaded ramps: the target white, and no more than its own
    // black.
    const QStringList white = value(report, QStringLiteral("after.white")).split(QLatin1Char(' '));
    const QStringList black = value(report, QStringLiteral("after.black")).split(QLatin1Char(' '));
    ASSERT_EQ(white.size(), 3) << all;
    ASSERT_EQ(black.size(), 3) << all;
    const cmsCIEXYZ measuredWhite { white[0].toDouble(), white[1].toDouble(), white[2].toDouble() };
    EXPECT_NEAR(measuredWhite.Y, 120, 3);
    cmsCIExyY d65 { 0.3127, 0.3290, 120 };
    cmsCIEXYZ targetWhite;
    cmsxyY2XYZ(&targetWhite, &d65);
    cmsCIELab whiteLab;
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
    EXPECT_LT(vcgtAt(profile.get(), 256)[1].back(), 65000.0);

    // The X server: the root window's _ICC_PROFILE holds the profile's bytes, and the CRTC of
    // "screen" and the scene's display both hold its curves.
    const ProgramOutput xprop = runProgram(QStringLiteral("xprop"),
        { QStringLiteral("-display"), server.displayName(), QStringLiteral("-len"), QStringLiteral("100000000"),
            QStringLiteral("-root"), QStringLiteral("_ICC_PROFILE") });
    QStringList notChecked;
    if (!xprop.started) {
        notChecked << QStringLiteral("xprop (x11-utils) is not installed: the root window's profile was not checked");
    } else {
        EXPECT_EQ(xprop.exitCode, 0) << xprop.output.toStdString();
        const QString prefix = QStringLiteral("_ICC_PROFILE(CARDINAL) = ");
        const QString line = xprop.output.trimmed();
        ASSERT_TRUE(line.startsWith(prefix)) << line.left(200).toStdString();
        QByteArray property;
        for (const QString& number : line.mid(prefix.size()).split(QStringLiteral(", ")))
            property.append(char(number.toInt()));
        EXPECT_EQ(property.size(), bytes.size());
        EXPECT_TRUE(property == bytes) << "the root window holds other bytes";
    }
    // The Before view was left showing: quitting loads the new profile's ramps again.
    expectRampsOf(server, homePath, profile.get(), "after quitting");

    // The LUT plot shows the 'vcgt' curves (0..255 over 0..255), and Before put other ramps on the
    // display than After.
    const std::array<std::vector<double>, 3> vcgt = vcgtAt(profile.get(), 256);
    const char* channels[] = { "red", "green", "blue" };
    for (size_t c = 0; c < 3; ++c) {
        const QStringList plotted = value(report, QStringLiteral("luts.") + QLatin1String(channels[c])).split(' ');
        ASSERT_EQ(plotted.size(), 2) << all;
        EXPECT_EQ(plotted[0], QStringLiteral("256")) << channels[c];
        EXPECT_NEAR(plotted[1].toDouble(), vcgt[c].back() / 257.0, 0.6) << channels[c];
    }
    EXPECT_EQ(value(report, QStringLiteral("after.checked")), QStringLiteral("1")) << all;
    EXPECT_EQ(value(report, QStringLiteral("before.checked")), QStringLiteral("1")) << all;
    EXPECT_NEAR(value(report, QStringLiteral("after.ramp")).toDouble(), vcgt[1].back() / 65535.0, 1e-4) << all;
    EXPECT_NE(value(report, QStringLiteral("before.ramp")), value(report, QStringLiteral("after.ramp"))) << all;

    // Another profiler's reader takes it without an error.
    const ProgramOutput dump = runProgram(QStringLiteral("iccdump"), { QStringLiteral("-v3"), made.first() });
    if (!dump.started) {
        notChecked << QStringLiteral("iccdump (argyll) is not installed: no other reader read the profile");
    } else if (dump.output.contains(QLatin1String("V4 not supported"))) {
        // An older reader refuses every version 4 profile by its header alone: LittleCMS, above, is
        // the outside reader then.
        std::cout << "this iccdump reads no version 4 profile (" << dump.output.trimmed().toStdString()
                  << "); the profile was read by LittleCMS only" << std::endl;
    } else {
        EXPECT_EQ(dump.exitCode, 0) << dump.output.right(2000).toStdString();
        for (const QString& line : dump.output.split(QLatin1Char('\n')))
            EXPECT_FALSE(line.contains(QLatin1String("error"), Qt::CaseInsensitive)) << line.toStdString();
    }
    // scripts/setup installs both readers (x11-utils, argyll): a check they could not make fails.
    EXPECT_TRUE(notChecked.isEmpty()) << notChecked.join(QLatin1Char('\n')).toStdString();
}

TEST(DisplayCalibrationE2E, TheSavedWorkflowMakesTheSameProfileAfterARestart)
{
    FirstRun& first = firstRun();
    ASSERT_TRUE(first.ready)
        << "the first run (FromTheLandingPageToAnInstalledProfile) failed or did not run: it left no workflow file";
    LaterStart session;
    ASSERT_TRUE(session.start(true)) << session.why;
    const ProbeRun run = reopen(session);
    expectTheWorkflowBack(run);
    EXPECT_TRUE(run.report.contains(QStringLiteral("green=20:1"))) << run.all;
    EXPECT_EQ(otherBoxes(run), QStringList());
    const QString remade = numberedPast(first.profilePath);
    EXPECT_EQ(value(run.report, QStringLiteral("profile.path")), remade) << run.all;

    // The same calibration and the same description of the display, tag for tag.
    const Profile before = openProfile(first.profile);
    Profile again(cmsOpenProfileFromFile(QFile::encodeName(remade).constData(), "r"), cmsCloseProfile);
    ASSERT_TRUE(before && again);
    expectTheSameDisplay(before.get(), again.get());
    EXPECT_TRUE(run.displayLog.contains(
        QStringLiteral("Installing and Loading profile with name [ %1 ] with result [1]").arg(remade).toUtf8()));
    expectRampsOf(session.server, first.home.path(), again.get(), "after quitting");
}

// The saved workflow opened in a later start under a bare X server (no window manager): the
// Settings step's note over measured data comes over that step only, as a box on top that takes
// Return and Escape from the X server's keyboard; a user who shows the step and goes on at once
// (Next) sees no note on the next step.
TEST(DisplayCalibrationE2E, TheMeasuredDataNoteComesOverItsStepOnlyAndTakesItsKeys)
{
    // scripts/setup installs it (xdotool).
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        << "no xdotool to press the keys on the X server";
    FirstRun& first = firstRun();
    ASSERT_TRUE(first.ready)
        << "the first run (FromTheLandingPageToAnInstalledProfile) failed or did not run: it left no workflow file";
    LaterStart session;
    ASSERT_TRUE(session.start(true)) << session.why;
    const ProbeRun run = reopen(session, { { QStringLiteral("VELQUOR_PROBE_NOTE"), QStringLiteral("keys") } });
    expectACleanEnd(run);
    for (const char* key : { "1.Return", "2.Escape" }) {
        SCOPED_TRACE(key);
        const QString prefix = QStringLiteral("note.") + QLatin1String(key);
        EXPECT_EQ(value(run.report, prefix + QStringLiteral(".active")), QStringLiteral("1")) << run.all;
        EXPECT_EQ(value(run.report, prefix + QStringLiteral(".keys")), QStringLiteral("1")) << run.all;
        EXPECT_EQ(value(run.report, prefix), QStringLiteral("1"))
            << value(run.report, prefix + QStringLiteral(".xfocus")).toStdString() << "\n"
            << run.all;
    }
    // Two notes, each over the Settings step; none over the step after it.
    EXPECT_EQ(run.report.filter(QRegularExpression(QStringLiteral("^note\\.over="))),
        QStringList({ QStringLiteral("note.over=DisplayProfileOptionsView"),
            QStringLiteral("note.over=DisplayProfileOptionsView") }))
        << run.all;
    EXPECT_EQ(value(run.report, QStringLiteral("note.next.page")), QStringLiteral("DisplayProfileSettingsView"))
        << run.all;
    EXPECT_EQ(value(run.report, QStringLiteral("note.next.notes")), QStringLiteral("0")) << run.all;
    std::cout << "Next " << value(run.report, QStringLiteral("note.next.ms")).toStdString()
              << " ms after the Settings step was shown; notes on the next step: "
              << value(run.report, QStringLiteral("note.next.notes")).toStdString() << std::endl;
}

TEST(DisplayCalibrationE2E, WhenTheDaemonRefusesTheProfileTheDisplayKeepsItsOwn)
{
    FirstRun& first = firstRun();
    ASSERT_TRUE(first.ready)
        << "the first run (FromTheLandingPageToAnInstalledProfile) failed or did not run: it left no workflow file";
    LaterStart session;
    ASSERT_TRUE(session.start(true)) << session.why;
    session.colord->service().refuseAddProfile(true);
    const QStringList datesBefore = createdDates(first.snapshot.path());
    const ProbeRun run = reopen(session);
    expectTheWorkflowBack(run);

    // The user is told, the step stays to do, and no creation date is stored.
    const QString path = value(run.report, QStringLiteral("profile.path"));
    EXPECT_EQ(path, numberedPast(first.profilePath)) << run.all;
    EXPECT_EQ(otherBoxes(run),
        QStringList { QStringLiteral("lutserror=Failed to install profile: %1 on display index: 0. Error Code: 76")
                          .arg(path) })
        << run.all;
    EXPECT_TRUE(run.report.contains(QStringLiteral("green=20:0"))) << run.all;
    EXPECT_EQ(createdDates(first.home.path()), datesBefore);
    // Quitting loads the display's profile from before the build again (the earlier run's); this
    // daemon refuses every profile added to the device, that one too, and the line says so with
    // result 0. The ramps stay the earlier run's.
    EXPECT_TRUE(run.displayLog.contains(
        QStringLiteral("Installing and Loading profile with name [ %1 ] with result [0]").arg(first.profilePath).toUtf8()))
        << run.displayLog.right(3000).toStdString();
    const Profile before = openProfile(first.profile);
    ASSERT_TRUE(before);
    expectRampsOf(session.server, first.home.path(), before.get(), "after quitting");
}

TEST(DisplayCalibrationE2E, WithoutTheDaemonTheProfileIsTheUsersAndLoaded)
{
    FirstRun& first = firstRun();
    ASSERT_TRUE(first.ready)
        << "the first run (FromTheLandingPageToAnInstalledProfile) failed or did not run: it left no workflow file";
    LaterStart session;
    ASSERT_TRUE(session.start(false)) << session.why;
    const ProbeRun run = reopen(session);
    expectTheWorkflowBack(run);
    EXPECT_TRUE(run.report.contains(QStringLiteral("green=20:1"))) << run.all;
    EXPECT_EQ(otherBoxes(run), QStringList());
    const QString remade = numberedPast(first.profilePath);
    QStringList made = madeProfiles(first.home.path());
    QStringList both { first.profilePath, remade };
    made.sort();
    both.sort();
    ASSERT_EQ(made, both);
    EXPECT_TRUE(run.displayLog.contains(
        QStringLiteral("Installed profile %1 on display 0; colord is not running").arg(remade).toUtf8()))
        << run.displayLog.right(3000).toStdString();
    Profile again(cmsOpenProfileFromFile(QFile::encodeName(remade).constData(), "r"), cmsCloseProfile);
    ASSERT_TRUE(again);
    expectRampsOf(session.server, first.home.path(), again.get(), "after quitting");
}

// A projector profiled on the display the first run profiled, in the same HOME: the projector's
// profile is a file of its own, and its calibration is what its own run measured for the projector's
// target (the native white at gamma 2.2 on a gamma-2.2 panel: nearly the identity, at the panel's
// full luminance), not the display's (D65 at 120 cd/m2).
TEST(DisplayCalibrationE2E, AProjectorAfterTheDisplayCarriesItsOwnCalibration)
{
    FirstRun& first = firstRun();
    ASSERT_TRUE(first.ready)
        << "the first run (FromTheLandingPageToAnInstalledProfile) failed or did not run: it left no HOME";
    LaterStart session;
    ASSERT_TRUE(session.start(true)) << session.why;
    const ProbeRun run = inTheFirstHome(session,
        { { QStringLiteral("VELQUOR_PROBE_MODE"), QStringLiteral("projector") },
            { QStringLiteral("VELQUOR_PROBE_WORKFLOW"), QStringLiteral("Office Projector.pjxf") } });
    expectACleanEnd(run);
    EXPECT_TRUE(run.report.contains(QStringLiteral("done=1"))) << run.all;
    const QString made = value(run.report, QStringLiteral("profile.path"));
    ASSERT_FALSE(made.isEmpty()) << run.all;
    EXPECT_EQ(QFileInfo(made).fileName(), QStringLiteral("Ordvane OA2512 Projector.icc"));
    EXPECT_TRUE(readFile(first.profilePath) == first.profile) << "the display's profile was replaced";

    Profile projector(cmsOpenProfileFromFile(QFile::encodeName(made).constData(), "r"), cmsCloseProfile);
    const Profile display = openProfile(first.profile);
    ASSERT_TRUE(projector && display);
    EXPECT_EQ(metaValue(projector.get(), L"ProjectorProfile"), QStringLiteral("True"));
    const std::array<std::vector<double>, 3> own = vcgtAt(projector.get(), 256);
    const std::array<std::vector<double>, 3> displays = vcgtAt(display.get(), 256);
    std::array<std::vector<double>, 3> identity;
    for (auto& channel : identity)
        for (size_t i = 0; i < 256; ++i)
            channel.push_back(65535.0 * double(i) / 255.0);
    const double fromDisplay = farthest(own, displays);
    const double fromIdentity = farthest(own, identity);
    const auto* projectorWhite = static_cast<const cmsCIEXYZ*>(cmsReadTag(projector.get(), cmsSigLuminanceTag));
    const auto* displayWhite = static_cast<const cmsCIEXYZ*>(cmsReadTag(display.get(), cmsSigLuminanceTag));
    ASSERT_TRUE(projectorWhite && displayWhite);
    std::cout << "projector vcgt at white " << own[0].back() << " " << own[1].back() << " " << own[2].back()
              << ", display's " << displays[0].back() << " " << displays[1].back() << " " << displays[2].back()
              << "; farthest from the display's " << fromDisplay << ", from the identity " << fromIdentity
              << " (of 65535); lumi " << projectorWhite->Y << " (display's " << displayWhite->Y << ")" << std::endl;
    for (size_t c = 0; c < 3; ++c)
        EXPECT_NEAR(own[c].back(), 65535.0, 0.01 * 65535.0) << c;
    EXPECT_LT(fromIdentity, 0.03 * 65535.0);
    EXPECT_GT(fromDisplay, 0.1 * 65535.0);
    // Measured through linear ramps: the panel's own white, not the display calibration's.
    EXPECT_NEAR(projectorWhite->Y, 250, 0.03 * 250);
    EXPECT_NEAR(displayWhite->Y, 120, 3);
    expectRampsOf(session.server, first.home.path(), projector.get(), "after quitting");
}

// A projector profiled as a new user does it: Projector Profiling on the landing page, the same
// steps with the Settings and Profile Settings files saved, the run past the angle finder, Create;
// then the saved ".pjxf" opened in a later start makes the same profile without measuring.
TEST(DisplayCalibrationE2E, AProjectorFromTheLandingPageAndItsWorkflowBack)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ProbeRun run;
    {
        LaterStart session;
        ASSERT_TRUE(session.start(true)) << session.why;
        run = runProbe(home.path(), session.server, session.systemBus,
            { { QStringLiteral("VELQUOR_PROBE_MODE"), QStringLiteral("projector") },
                { QStringLiteral("VELQUOR_PROBE_WORKFLOW"), QStringLiteral("Office Projector.pjxf") } });
        const QStringList& report = run.report;
        const std::string& all = run.all;
        expectACleanEnd(run);
        EXPECT_EQ(value(report, QStringLiteral("workflow.type")), QStringLiteral("2")) << all;
        EXPECT_EQ(value(report, QStringLiteral("settings.step")), QStringLiteral("Projector Settings")) << all;
        EXPECT_EQ(value(report, QStringLiteral("patchset.count")), QStringLiteral("75")) << all;
        // The run: the instruction page, the angle finder the user goes past, the patches.
        EXPECT_EQ(report.filter(QRegularExpression(QStringLiteral("^page="))),
            QStringList({ QStringLiteral("page=LM3DisplayInstructionPageView"),
                QStringLiteral("page=LM3DisplayProjectorAngleFinderPageView"),
                QStringLiteral("page=LM3DisplayMeasureTestPatchesView") }))
            << all;
        EXPECT_TRUE(report.contains(QStringLiteral("done=1"))) << all;
        EXPECT_TRUE(value(report, QStringLiteral("created")).startsWith(QStringLiteral("1:0:"))) << all;
        for (int step = 16; step <= 20; ++step)
            EXPECT_TRUE(report.contains(QStringLiteral("green=%1:1").arg(step))) << step << "\n" << all;
        // No box on this road.
        EXPECT_TRUE(report.filter(QRegularExpression(QStringLiteral("^(box|question|lutserror|dialog)="))).isEmpty())
            << all;
        for (const char* name : { "40-projector-landing", "41-projector-settings", "42-projector-profile-settings",
                 "43-projector-patch-set", "44-projector-measurement", "45-projector-instruction",
                 "45-projector-angle-finder", "46-projector-patch", "47-projector-icc-profile",
                 "48-projector-icc-results" }) {
            const QString path = QDir(artifactsFolder())
                                     .filePath(QStringLiteral("display-e2e-%1.png").arg(QLatin1String(name)));
            EXPECT_TRUE(nonBlank(path)) << name;
        }
        for (const char* absent : { "not part of this build", "not available" }) {
            EXPECT_FALSE(run.displayLog.contains(absent)) << absent;
            EXPECT_FALSE(run.mainLog.contains(absent)) << absent;
        }
        // The two steps' files, each in its own folder.
        for (const auto& [key, folder, extension] :
            { std::make_tuple("saved.options", "ProjectorProfileOptions", ".ppxf"),
                std::make_tuple("saved.profileSettings", "ProjectorProfileSettings", ".ppsf") }) {
            const QString saved = value(report, QLatin1String(key));
            EXPECT_TRUE(saved.endsWith(QLatin1String(extension) + QStringLiteral(":1"))) << key << "\n" << all;
            const QFileInfo file(saved.left(saved.lastIndexOf(QLatin1Char(':'))));
            EXPECT_EQ(file.dir().dirName(), QLatin1String(folder)) << key;
            EXPECT_TRUE(file.isFile() && file.size() > 0) << key;
        }

        // The installed profile says it describes a projector.
        const QStringList made = madeProfiles(home.path());
        ASSERT_EQ(made.size(), 1) << made.join(QLatin1Char(' ')).toStdString() << "\n" << all;
        EXPECT_EQ(value(report, QStringLiteral("profile.path")), made.first()) << all;
        Profile profile(cmsOpenProfileFromFile(QFile::encodeName(made.first()).constData(), "r"), cmsCloseProfile);
        ASSERT_TRUE(profile);
        EXPECT_EQ(cmsGetDeviceClass(profile.get()), cmsSigDisplayClass);
        EXPECT_TRUE(cmsIsTag(profile.get(), cmsSigVcgtTag));
        EXPECT_EQ(metaValue(profile.get(), L"ProjectorProfile"), QStringLiteral("True"));
        EXPECT_EQ(metaValue(profile.get(), L"CreatorApp"), QStringLiteral("Velquor"));
        const QList<ColordImport> imports = session.colord->service().imports();
        ASSERT_FALSE(imports.isEmpty());
        EXPECT_EQ(imports.last().filename, made.first());
        EXPECT_EQ(session.colord->service().deviceProfiles(0).value(0), ColordService::importPath(imports.size() - 1));
        EXPECT_TRUE(run.displayLog.contains(
            QStringLiteral("Installing and Loading profile with name [ %1 ] with result [1]").arg(made.first()).toUtf8()))
            << run.displayLog.right(2000).toStdString();
        expectRampsOf(session.server, home.path(), profile.get(), "after quitting");
        const QString saved = value(report, QStringLiteral("saved"));
        EXPECT_TRUE(saved.endsWith(QLatin1String("/Office Projector.pjxf:1"))) << all;
    }
    const QString workflow = value(run.report, QStringLiteral("saved")).section(QLatin1Char(':'), 0, -2);
    const QString profilePath = value(run.report, QStringLiteral("profile.path"));
    const QByteArray bytes = readFile(profilePath);
    ASSERT_TRUE(QFileInfo(workflow).isFile() && !bytes.isEmpty()) << run.all;

    // A later start: the login session's runtime folder (and the scene in it) went with the first.
    ASSERT_TRUE(QDir(QDir(home.path()).filePath(QStringLiteral("runtime"))).removeRecursively());
    LaterStart later;
    ASSERT_TRUE(later.start(true)) << later.why;
    const ProbeRun again = runProbe(home.path(), later.server, later.systemBus,
        { { QStringLiteral("VELQUOR_PROBE_MODE"), QStringLiteral("reopen") },
            { QStringLiteral("VELQUOR_PROBE_WORKFLOW"), workflow } });
    expectTheWorkflowBack(again, run.report,
        { QStringLiteral("Projector Settings"), QStringLiteral("Office Projector"),
            { QStringLiteral("60-projector-reopened-settings"), QStringLiteral("61-projector-reopened-measurement"),
                QStringLiteral("62-projector-reopened-icc-results") } });
    EXPECT_TRUE(again.report.contains(QStringLiteral("green=20:1"))) << again.all;
    EXPECT_EQ(otherBoxes(again), QStringList());
    EXPECT_EQ(value(again.report, QStringLiteral("profile.path")), numberedPast(profilePath)) << again.all;
    const Profile before = openProfile(bytes);
    Profile remade(
        cmsOpenProfileFromFile(QFile::encodeName(numberedPast(profilePath)).constData(), "r"), cmsCloseProfile);
    ASSERT_TRUE(before && remade);
    expectTheSameDisplay(before.get(), remade.get());
    EXPECT_EQ(metaValue(remade.get(), L"ProjectorProfile"), QStringLiteral("True"));
}

// The HOME of the monitor's own calibration on the default road, as it left it, for the projector
// after it.
struct HardwareRun {
    QTemporaryDir home;
    bool ready = false;
};

HardwareRun& hardwareRun()
{
    static HardwareRun run;
    return run;
}

// The edition's own monitor calibrated in hardware as a new user starts it, every default
// untouched: AdobeRGB primaries (wider than the panel's), D65, gamma 2.2, 120 cd/m² into
// "Calibration 1", the hardware-calibration page through its steps, then the patches, the profile
// and display QA. The monitor carries the correction as near as its gamut allows, so the profile
// describes the target and its video card curves stay close to linear.
TEST(DisplayCalibrationE2E, TheEditionMonitorCalibratesItselfBeforeItIsProfiled)
{
    HardwareRun& kept = hardwareRun();
    ASSERT_TRUE(kept.home.isValid());
    const QTemporaryDir& home = kept.home;
    LaterStart session;
    ASSERT_TRUE(session.start(true)) << session.why;
    // The engine's measurement watchdog is paced, the page's settle after each colour is not: a
    // pacing whose watchdog (4 s) outlasts a patch on a loaded machine.
    const ProbeRun run = runProbe(home.path(), session.server, session.systemBus,
        { { QStringLiteral("VELQUOR_PROBE_MODE"), QStringLiteral("hardware") },
            { QStringLiteral("VELQUOR_PROBE_WORKFLOW"), QStringLiteral("Hardware Monitor.dwxf") },
            { QStringLiteral("VELQUOR_PROBE_QA"), QStringLiteral("1") },
            { QStringLiteral("VELQUOR_PACING"), QStringLiteral("0.1") } });
    const QStringList& report = run.report;
    const std::string& all = run.all;
    expectACleanEnd(run);

    // The targets as the user found them.
    EXPECT_EQ(value(report, QStringLiteral("settings.colorSpace")), QStringLiteral("AdobeRGB")) << all;
    EXPECT_EQ(value(report, QStringLiteral("settings.white")), QStringLiteral("CIE Illuminant D65")) << all;
    EXPECT_EQ(value(report, QStringLiteral("settings.luminance")), QStringLiteral("120 cd/m\u00B2")) << all;
    EXPECT_EQ(value(report, QStringLiteral("settings.gamma")), QStringLiteral("Standard (default)")) << all;
    EXPECT_EQ(value(report, QStringLiteral("measurement.preset")), QStringLiteral("Calibration 1")) << all;
    EXPECT_EQ(value(report, QStringLiteral("measurement.ddc")), QStringLiteral("1")) << all;

    // The hardware-calibration page: its text, its steps and progress, and its result.
    EXPECT_TRUE(report.contains(QStringLiteral("ddc.status=Zevrin ADC (Automatic Display Control) is now optimizing "
                                               "the contrast, color temperature and luminance of your display.")))
        << all;
    // Each step once, in the order the monitor goes through them: the contrast first, the
    // luminance once its tables are in.
    EXPECT_EQ(report.filter(QRegularExpression(QStringLiteral("^ddc\\.step="))),
        QStringList({ QStringLiteral("ddc.step=[Step 1 of 6] Setting optimum contrast..."),
            QStringLiteral("ddc.step=[Step 2 of 6] Measuring calibration patches..."),
            QStringLiteral("ddc.step=[Step 3 of 6] Building color transform..."),
            QStringLiteral("ddc.step=[Step 4 of 6] Loading input data tables..."),
            QStringLiteral("ddc.step=[Step 5 of 6] Loading output data tables..."),
            QStringLiteral("ddc.step=[Step 6 of 6] Setting target luminance...") }))
        << all;
    const QStringList progress = value(report, QStringLiteral("ddc.progress")).split(QLatin1Char(':'));
    ASSERT_EQ(progress.size(), 2) << all;
    EXPECT_GT(progress[0].toInt(), 0) << all;
    EXPECT_EQ(progress[1], QStringLiteral("240")) << all;
    // The hardware adjustment succeeded, with the engine's status of success.
    EXPECT_TRUE(report.contains(QStringLiteral("ddc.done=1:1"))) << all;
    EXPECT_EQ(value(report, QStringLiteral("options.ddcCalibrated")), QStringLiteral("1")) << all;

    // Then the patches and a profile built without an error.
    EXPECT_TRUE(report.contains(QStringLiteral("done=1"))) << all;
    EXPECT_TRUE(value(report, QStringLiteral("created")).startsWith(QStringLiteral("1:0:"))) << all;
    for (const char* absent : { "not part of this build", "not available" }) {
        EXPECT_FALSE(run.displayLog.contains(absent)) << absent;
        EXPECT_FALSE(run.mainLog.contains(absent)) << absent;
    }
    for (const char* name : { "hardware-calibration-page.png", "hardware-calibration-result.png" })
        EXPECT_TRUE(nonBlank(QDir(artifactsFolder()).filePath(QLatin1String(name)))) << name;

    const QStringList made = madeProfiles(home.path());
    ASSERT_EQ(made.size(), 1) << made.join(QLatin1Char(' ')).toStdString() << "\n" << all;
    Profile profile(cmsOpenProfileFromFile(QFile::encodeName(made.first()).constData(), "r"), cmsCloseProfile);
    ASSERT_TRUE(profile);
    // The white the profile describes, back from the connection space's D50 through its
    // adaptation matrix where it has one.
    const auto* wtpt = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile.get(), cmsSigMediaWhitePointTag));
    ASSERT_TRUE(wtpt);
    cmsCIEXYZ white = *wtpt;
    if (const auto* chad = static_cast<const cmsFloat64Number*>(cmsReadTag(profile.get(), cmsSigChromaticAdaptationTag))) {
        // The inverse of the 3 x 3 matrix by its adjugate.
        const double* m = chad;
        const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6])
            + m[2] * (m[3] * m[7] - m[4] * m[6]);
        ASSERT_GT(std::abs(det), 1e-9);
        const double inv[9] = { (m[4] * m[8] - m[5] * m[7]) / det, (m[2] * m[7] - m[1] * m[8]) / det,
            (m[1] * m[5] - m[2] * m[4]) / det, (m[5] * m[6] - m[3] * m[8]) / det, (m[0] * m[8] - m[2] * m[6]) / det,
            (m[2] * m[3] - m[0] * m[5]) / det, (m[3] * m[7] - m[4] * m[6]) / det, (m[1] * m[6] - m[0] * m[7]) / det,
            (m[0] * m[4] - m[1] * m[3]) / det };
        const cmsCIEXYZ d50 = white;
        white.X = inv[0] * d50.X + inv[1] * d50.Y + inv[2] * d50.Z;
        white.Y = inv[3] * d50.X + inv[4] * d50.Y + inv[5] * d50.Z;
        white.Z = inv[6] * d50.X + inv[7] * d50.Y + inv[8] * d50.Z;
    }
    cmsCIExyY whitexyY;
    cmsXYZ2xyY(&whitexyY, &white);
    EXPECT_NEAR(whitexyY.x, 0.3127, 0.003);
    EXPECT_NEAR(whitexyY.y, 0.3290, 0.003);
    const auto* luminance = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile.get(), cmsSigLuminanceTag));
    ASSERT_TRUE(luminance);
    EXPECT_NEAR(luminance->Y, 120, 120 * 0.03);
    for (const cmsTagSignature curve : { cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag }) {
        const auto* trc = static_cast<const cmsToneCurve*>(cmsReadTag(profile.get(), curve));
        ASSERT_TRUE(trc) << std::hex << curve;
        // The curves start at the monitor's black, which a pure power law does not: a looser spread.
        EXPECT_NEAR(cmsEstimateGamma(trc, 0.1), 2.2, 0.05) << std::hex << curve;
    }
    // The video card curves, where the profile has them, stay within 2 % of the identity.
    if (cmsIsTag(profile.get(), cmsSigVcgtTag)) {
        const std::array<std::vector<double>, 3> vcgt = vcgtAt(profile.get(), 256);
        for (size_t c = 0; c < 3; ++c) {
            ASSERT_EQ(vcgt[c].size(), 256u);
            for (size_t i = 0; i < 256; ++i)
                EXPECT_NEAR(vcgt[c][i], 65535.0 * double(i) / 255.0, 0.02 * 65535.0) << c << " " << i;
        }
    }

    const Instruments::Scene scene = sceneOf(home.path());
    ASSERT_TRUE(scene.display(0));
    SceneFigures figures;
    expectTheSceneTruth(
        *scene.display(0), profile.get(), CalibrationTarget {}, "Ordvane OA2512, hardware, D65 gamma 2.2", &figures);
    expectTheResultsAsMeasured(run, figures, CalibrationTarget {}, "Ordvane OA2512, hardware, D65 gamma 2.2");
    // AdobeRGB's green lies beyond the panel's: both pages say the monitor shows it as near as it can.
    const QString nearest = QStringLiteral("as near as the panel's gamut allows.");
    EXPECT_TRUE(value(report, QStringLiteral("ddc.result")).startsWith(QLatin1String("The panel cannot show the target's")))
        << all;
    EXPECT_TRUE(value(report, QStringLiteral("ddc.result")).endsWith(nearest)) << all;
    EXPECT_EQ(value(report, QStringLiteral("results.gamutLimitLabel")), value(report, QStringLiteral("ddc.result")))
        << all;

    // What the monitor itself gives through the loaded curves: the target white.
    const QStringList measured = value(report, QStringLiteral("after.white")).split(QLatin1Char(' '));
    ASSERT_EQ(measured.size(), 3) << all;
    cmsCIEXYZ shown { measured[0].toDouble(), measured[1].toDouble(), measured[2].toDouble() };
    cmsCIExyY shownxyY;
    cmsXYZ2xyY(&shownxyY, &shown);
    EXPECT_NEAR(shownxyY.x, 0.3127, 0.003);
    EXPECT_NEAR(shownxyY.y, 0.3290, 0.003);
    EXPECT_NEAR(shownxyY.Y, 120, 120 * 0.03);
    expectDisplayQAAsProfiled(run, profile.get(), "Ordvane OA2512, hardware, D65 gamma 2.2");
    kept.ready = true;
}

// A projector profiled on the monitor that calibrated itself, in the same HOME: the monitor keeps
// its own tables, and the projector's profile describes the display as it then shows.
TEST(DisplayCalibrationE2E, AProjectorAfterTheMonitorsOwnCalibrationDescribesWhatItShows)
{
    HardwareRun& kept = hardwareRun();
    ASSERT_TRUE(kept.ready) << "the hardware run (TheEditionMonitorCalibratesItselfBeforeItIsProfiled) failed or did "
                               "not run: it left no HOME";
    LaterStart session;
    ASSERT_TRUE(session.start(true)) << session.why;
    // The same session: the runtime folder keeps the scene, the monitor's tables in it.
    const ProbeRun run = runProbe(kept.home.path(), session.server, session.systemBus,
        { { QStringLiteral("VELQUOR_PROBE_MODE"), QStringLiteral("projector") },
            { QStringLiteral("VELQUOR_PROBE_WORKFLOW"), QStringLiteral("Office Projector.pjxf") } },
        true);
    expectACleanEnd(run);
    EXPECT_TRUE(run.report.contains(QStringLiteral("done=1"))) << run.all;
    const QString made = value(run.report, QStringLiteral("profile.path"));
    ASSERT_FALSE(made.isEmpty()) << run.all;
    Profile projector(cmsOpenProfileFromFile(QFile::encodeName(made).constData(), "r"), cmsCloseProfile);
    ASSERT_TRUE(projector);
    EXPECT_EQ(metaValue(projector.get(), L"ProjectorProfile"), QStringLiteral("True"));
    const Instruments::Scene scene = sceneOf(kept.home.path());
    ASSERT_TRUE(scene.display(0));
    ASSERT_TRUE(scene.display(0)->pipeline) << "the monitor's own tables are gone";
    // The projector's target: the native white at gamma 2.2, which the monitor's tables now give
    // as D65 at 120 cd/m2.
    expectTheSceneTruth(*scene.display(0), projector.get(), CalibrationTarget {},
        "Ordvane OA2512, projector after the monitor's own calibration");
}

// The monitor's own calibration to a target other than its default, measured with the
// spectrophotometer: the white and gamma the user sets reach the monitor, the display then shows
// them through the installed profile, the results page reports them as measured, and display QA
// with the same spectrophotometer finds the display as profiled.
TEST(DisplayCalibrationE2E, TheEditionMonitorCalibratesItselfToAnotherTarget)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    LaterStart session;
    ASSERT_TRUE(session.start(true)) << session.why;
    const ProbeRun run = runProbe(home.path(), session.server, session.systemBus,
        { { QStringLiteral("VELQUOR_PROBE_MODE"), QStringLiteral("hardware") },
            { QStringLiteral("VELQUOR_PROBE_WORKFLOW"), QStringLiteral("Hardware D50.dwxf") },
            { QStringLiteral("VELQUOR_PROBE_WHITE"), QStringLiteral("CIE Illuminant D50") },
            { QStringLiteral("VELQUOR_PROBE_GAMMA"), QStringLiteral("2.4") },
            { QStringLiteral("VELQUOR_PROBE_INSTRUMENT"), QStringLiteral("Spectrel") },
            { QStringLiteral("VELQUOR_PROBE_QA"), QStringLiteral("1") },
            { QStringLiteral("VELQUOR_PACING"), QStringLiteral("0.1") } });
    expectACleanEnd(run);
    EXPECT_TRUE(value(run.report, QStringLiteral("landing.instrument")).startsWith(QLatin1String("Spectrel")))
        << run.all;
    EXPECT_EQ(value(run.report, QStringLiteral("settings.colorSpace")), QStringLiteral("AdobeRGB")) << run.all;
    EXPECT_EQ(value(run.report, QStringLiteral("settings.white")), QStringLiteral("CIE Illuminant D50")) << run.all;
    EXPECT_TRUE(run.report.contains(QStringLiteral("ddc.done=1:1"))) << run.all;
    EXPECT_TRUE(run.report.contains(QStringLiteral("done=1"))) << run.all;
    const QStringList made = madeProfiles(home.path());
    ASSERT_EQ(made.size(), 1) << made.join(QLatin1Char(' ')).toStdString() << "\n" << run.all;
    Profile profile(cmsOpenProfileFromFile(QFile::encodeName(made.first()).constData(), "r"), cmsCloseProfile);
    ASSERT_TRUE(profile);
    const Instruments::Scene scene = sceneOf(home.path());
    ASSERT_TRUE(scene.display(0));
    const CalibrationTarget d50 { 0.3457, 0.3585, 120, 2.4 };
    SceneFigures figures;
    expectTheSceneTruth(*scene.display(0), profile.get(), d50, "Ordvane OA2512, hardware, D50 gamma 2.4, Spectrel", &figures);
    expectTheResultsAsMeasured(run, figures, d50, "Ordvane OA2512, hardware, D50 gamma 2.4, Spectrel");
    // The QA step measured with the spectrophotometer, calibrated from the run before or on its own panel.
    EXPECT_TRUE(QStringList({ QStringLiteral("kept"), QStringLiteral("1") })
                    .contains(value(run.report, QStringLiteral("qa.calibration"))))
        << run.all;
    expectDisplayQAAsProfiled(run, profile.get(), "Ordvane OA2512, hardware, D50 gamma 2.4, Spectrel");
}

// Display QA of the profile the software road just made, on the same display and the Mosaix 24
// patches: the display is found as the profile describes it, the report names that profile and
// draws the measured patches in their colours.
TEST(DisplayCalibrationE2E, DisplayQAOfTheNewProfileFindsTheDisplayAsProfiled)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    LaterStart session;
    ASSERT_TRUE(session.start(true)) << session.why;
    const QString picture = QDir(home.path()).filePath(QStringLiteral("Pictures/Garden.tif"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(picture).path()) && writePicture(picture));
    const ProbeRun run = runProbe(home.path(), session.server, session.systemBus,
        { { QStringLiteral("VELQUOR_PROBE_MODE"), QStringLiteral("qa") },
            { QStringLiteral("VELQUOR_PROBE_WORKFLOW"), QStringLiteral("QA Monitor.dwxf") },
            { QStringLiteral("VELQUOR_PROBE_IMAGE"), picture } });
    const QStringList& report = run.report;
    const std::string& all = run.all;
    expectACleanEnd(run);
    // The profiling run, then the QA run, each to its end.
    const QStringList ends = report.filter(QRegularExpression(QStringLiteral("^done=")));
    EXPECT_GE(ends.size(), 2) << all << "\n" << run.displayLog.right(6000).toStdString();
    EXPECT_EQ(ends.filter(QStringLiteral("done=1")), ends) << all;
    const QStringList made = madeProfiles(home.path());
    ASSERT_EQ(made.size(), 1) << made.join(QLatin1Char(' ')).toStdString() << "\n" << all;
    const QString name = QFileInfo(made.first()).fileName();
    Profile profile(cmsOpenProfileFromFile(QFile::encodeName(made.first()).constData(), "r"), cmsCloseProfile);
    ASSERT_TRUE(profile);

    // The profile under test, on the reference step and in the saved report's header.
    EXPECT_EQ(value(report, QStringLiteral("qa.profileLabel")), name) << all;
    const QString saved = value(report, QStringLiteral("qa.reportFile"));
    ASSERT_TRUE(saved.endsWith(QLatin1String(":1"))) << all;
    const QString html = QString::fromUtf8(readFile(saved.section(QLatin1Char(':'), 0, -2)));
    const QRegularExpressionMatch header
        = QRegularExpression(QStringLiteral("&ensp;Profile</td>\\s*<td[^>]*>&ensp;([^<]*)</td>")).match(html);
    ASSERT_TRUE(header.hasMatch()) << html.left(4000).toStdString();
    EXPECT_EQ(header.captured(1), name.toHtmlEscaped());
    // The display-QA tolerances: 15 on the average, 50 on the maximum.
    EXPECT_EQ(value(report, QStringLiteral("qa._deltaETolLbl")).toDouble(), 15) << all;
    EXPECT_EQ(value(report, QStringLiteral("qa._avgDeltaEMaxTolLbl")).toDouble(), 50) << all;

    // Every patch: the measured colour against the reference through the profile (dE00), and the
    // measured half drawn in the measured colour as the reference half is drawn in its own.
    expectDisplayQAAsProfiled(run, profile.get(), "display QA of " + name.toStdString());
    EXPECT_TRUE(nonBlank(QDir(artifactsFolder()).filePath(QStringLiteral("display-e2e-72-qa-grid.png"))));
}

// Software calibration of a display of the scene to a target the user sets on the Settings step,
// the monitors' own calibration blocked: each display is measured from its own light and shows
// the target through the profile's 'vcgt'.
TEST(DisplayCalibrationE2E, EachDisplayReachesTheTargetSetForIt)
{
    const struct {
        int display;
        const char* name;
        const char* white; // empty: the default
        bool typeGamma; // false: the default gamma
        CalibrationTarget target;
        const char* instrument; // empty: the default colorimeter
    } cases[] = {
        { 0, "Ordvane OA2512", "", false, {}, "Spectrel" },
        { 1, "Velquor Virtual 24", "", false, {}, "" },
        { 1, "Velquor Virtual 24", "CIE Illuminant D50", true, { 0.3457, 0.3585, 120, 2.4 }, "" },
        { 0, "Ordvane OA2512", "CIE Illuminant D50", true, { 0.3457, 0.3585, 120, 2.4 }, "" },
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.name) + ", software, " + (*c.white ? c.white : "D65") + " gamma "
            + QString::number(c.target.gamma).toStdString() + (*c.instrument ? ", " : "") + c.instrument;
        SCOPED_TRACE(what);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        LaterStart session;
        ASSERT_TRUE(session.start(true)) << session.why;
        QList<QPair<QString, QString>> extra { { QStringLiteral("VELQUOR_PROBE_WORKFLOW"), QStringLiteral("Target.dwxf") },
            { QStringLiteral("VELQUOR_PROBE_DISPLAY"), QString::fromLatin1(c.name) } };
        if (c.typeGamma)
            extra.append({ QStringLiteral("VELQUOR_PROBE_GAMMA"), QString::number(c.target.gamma) });
        if (*c.white)
            extra.append({ QStringLiteral("VELQUOR_PROBE_WHITE"), QString::fromLatin1(c.white) });
        if (*c.instrument)
            extra.append({ QStringLiteral("VELQUOR_PROBE_INSTRUMENT"), QString::fromLatin1(c.instrument) });
        const ProbeRun run = runProbe(home.path(), session.server, session.systemBus, extra);
        expectACleanEnd(run);
        EXPECT_TRUE(run.report.contains(QStringLiteral("settings.display=%1:%2").arg(QLatin1String(c.name)).arg(c.display))) << run.all;
        EXPECT_TRUE(run.report.contains(QStringLiteral("done=1"))) << run.all;
        if (*c.instrument) {
            EXPECT_TRUE(value(run.report, QStringLiteral("landing.instrument")).startsWith(QLatin1String(c.instrument)))
                << run.all;
            EXPECT_TRUE(run.report.contains(QStringLiteral("measurement.calibrated=1"))) << run.all;
        }
        const QStringList made = madeProfiles(home.path());
        ASSERT_EQ(made.size(), 1) << made.join(QLatin1Char(' ')).toStdString() << "\n" << run.all;
        EXPECT_EQ(QFileInfo(made.first()).completeBaseName(), QLatin1String(c.name));
        Profile profile(cmsOpenProfileFromFile(QFile::encodeName(made.first()).constData(), "r"), cmsCloseProfile);
        ASSERT_TRUE(profile);
        const Instruments::Scene scene = sceneOf(home.path());
        ASSERT_TRUE(scene.display(c.display));
        expectTheSceneTruth(*scene.display(c.display), profile.get(), c.target, what);
    }
}

namespace {

// The lines of the road a probe took again, without their prefix, as a run of their own.
ProbeRun theRoadAgain(const ProbeRun& run)
{
    ProbeRun again = run;
    again.report.clear();
    const QString prefix = QStringLiteral("again.");
    for (const QString& line : run.report)
        if (line.startsWith(prefix))
            again.report << line.mid(prefix.size());
    return again;
}

// One hardware calibration of the monitor as the probe kept it: the scene and the profile right
// after the road. The monitor carries the target in itself: the profile's ramp stays near the
// identity at the top, and through it the scene's display meets the target and the profile.
void expectTheMonitorAtItsTarget(const ProbeRun& run, const CalibrationTarget& target, const std::string& what)
{
    SCOPED_TRACE(what);
    EXPECT_TRUE(run.report.contains(QStringLiteral("ddc.done=1:1"))) << run.all;
    EXPECT_TRUE(run.report.contains(QStringLiteral("done=1"))) << run.all;
    const QString keptScene = value(run.report, QStringLiteral("kept.scene"));
    const QString keptProfile = value(run.report, QStringLiteral("kept.profile"));
    ASSERT_TRUE(keptScene.endsWith(QLatin1String(":1"))) << run.all;
    ASSERT_TRUE(keptProfile.endsWith(QLatin1String(":1"))) << run.all;
    Instruments::Scene scene;
    std::string error;
    ASSERT_TRUE(Instruments::readSceneFile(keptScene.section(QLatin1Char(':'), 0, -2).toStdString(), scene, error))
        << error;
    ASSERT_TRUE(scene.display(0));
    ASSERT_TRUE(scene.display(0)->pipeline) << "the monitor holds no tables of its own";
    Profile profile(
        cmsOpenProfileFromFile(QFile::encodeName(keptProfile.section(QLatin1Char(':'), 0, -2)).constData(), "r"),
        cmsCloseProfile);
    ASSERT_TRUE(profile);
    // A profile without 'vcgt' leaves the ramp at the identity.
    std::array<double, 3> top { 1, 1, 1 };
    if (cmsIsTag(profile.get(), cmsSigVcgtTag)) {
        const std::array<std::vector<double>, 3> vcgt = vcgtAt(profile.get(), 256);
        for (size_t c = 0; c < 3; ++c) {
            ASSERT_EQ(vcgt[c].size(), 256u);
            top[c] = vcgt[c].back() / 65535.0;
        }
    }
    for (size_t c = 0; c < 3; ++c)
        EXPECT_GT(top[c], 0.97) << "channel " << c << ": the ramp, not the monitor, pulls the white to the target";
    const std::array<double, 9>& m = scene.display(0)->pipeline->matrix;
    std::cout << what << ": the ramp's top R " << top[0] << " G " << top[1] << " B " << top[2]
              << "; the monitor's matrix diagonal " << m[0] << " " << m[4] << " " << m[8] << std::endl;
    SceneFigures figures;
    expectTheSceneTruth(*scene.display(0), profile.get(), target, what, &figures);
    // The luminance asked for, not only what the monitor's own matrix leaves the panel.
    EXPECT_NEAR(figures.white.Y, target.luminance, 0.03 * target.luminance);
    expectTheResultsAsMeasured(run, figures, target, what);
}

} // namespace

// Two runs in one start of the program, the second from the same workflow's Settings step to
// another target (D50, gamma 2.4): before Create the ICC Profile step shows the new target and no
// achieved figure of the first profile (as before the first run's Create); after it, the second
// profile's figures.
TEST(DisplayCalibrationE2E, ASecondRunShowsItsOwnResultsNotTheEarlierProfiles)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    LaterStart session;
    ASSERT_TRUE(session.start(true)) << session.why;
    const ProbeRun run = runProbe(home.path(), session.server, session.systemBus,
        { { QStringLiteral("VELQUOR_PROBE_WORKFLOW"), QStringLiteral("Second Run.dwxf") },
            { QStringLiteral("VELQUOR_PROBE_AGAIN"), QStringLiteral("settings") },
            { QStringLiteral("VELQUOR_PROBE_AGAIN_WHITE"), QStringLiteral("CIE Illuminant D50") },
            { QStringLiteral("VELQUOR_PROBE_AGAIN_GAMMA"), QStringLiteral("2.4") } });
    expectACleanEnd(run);
    const ProbeRun again = theRoadAgain(run);
    ASSERT_TRUE(value(again.report, QStringLiteral("created")).startsWith(QStringLiteral("1:0:"))) << run.all;
    EXPECT_EQ(madeProfiles(home.path()).size(), 2) << run.all;
    const char* achieved[] = { "lblAchievedWhitePoint", "lblAchievedWhitexy", "lblAchievedLuminance",
        "lblAchievedContrastRatio", "lblAchievedGamma" };
    const QStringList nothing = { QStringLiteral("n/a"), QStringLiteral("x: n/a, y: n/a"), QStringLiteral("n/a"),
        QStringLiteral("n/a : 1"), QStringLiteral("n/a") };
    auto figures = [](const ProbeRun& road, const QString& prefix, const char* const* names, int count) {
        QStringList shown;
        for (int i = 0; i < count; ++i)
            shown << value(road.report, prefix + QLatin1String(names[i]));
        return shown;
    };
    const ProbeRun* roads[] = { &run, &again };
    for (const ProbeRun* road : roads) {
        SCOPED_TRACE(road == &run ? "the first run" : "the second run");
        EXPECT_EQ(figures(*road, QStringLiteral("before.results."), achieved, 5), nothing) << run.all;
    }
    EXPECT_EQ(value(again.report, QStringLiteral("before.results.lblTargetWhitePoint")),
        QStringLiteral("CCT: CIE Illuminant D50"))
        << run.all;
    EXPECT_EQ(value(again.report, QStringLiteral("before.results.lblTargetGamma")), QStringLiteral("2.40")) << run.all;
    // After Create, each profile's own white and gamma.
    EXPECT_EQ(value(run.report, QStringLiteral("results.lblAchievedWhitexy")), QStringLiteral("x: 0.313, y: 0.329"))
        << run.all;
    EXPECT_EQ(value(again.report, QStringLiteral("results.lblAchievedWhitexy")), QStringLiteral("x: 0.346, y: 0.358"))
        << run.all;
    const double gamma = value(again.report, QStringLiteral("results.lblAchievedGamma")).toDouble();
    EXPECT_NEAR(gamma, 2.4, 0.05) << run.all;
    for (const ProbeRun* road : roads)
        std::cout
            << (road == &run ? "first run" : "second run") << ", before Create: "
            << figures(*road, QStringLiteral("before.results."), achieved, 5).join(QStringLiteral(" | ")).toStdString()
            << "\n  after Create: "
            << figures(*road, QStringLiteral("results."), achieved, 5).join(QStringLiteral(" | ")).toStdString()
            << std::endl;
}

// The monitor's own calibration three times on one monitor, as a user who recalibrates: D50 and
// gamma 2.4, then in the same start D65 and 2.2 with the spectrophotometer, then after a restart
// of the program D65 and 2.2 with the colorimeter. Each run measures the panel as it calibrates
// it, so that after each the monitor itself shows the target.
TEST(DisplayCalibrationE2E, TheMonitorRecalibratedMeetsEachTargetInItself)
{
    QTemporaryDir home;
    QTemporaryDir kept;
    ASSERT_TRUE(home.isValid() && kept.isValid());
    LaterStart session;
    ASSERT_TRUE(session.start(true)) << session.why;
    const CalibrationTarget d50 { 0.3457, 0.3585, 120, 2.4 };
    const CalibrationTarget d65 {};
    const QString firstStart = QDir(kept.path()).filePath(QStringLiteral("first start"));
    const ProbeRun both = runProbe(home.path(), session.server, session.systemBus,
        { { QStringLiteral("VELQUOR_PROBE_MODE"), QStringLiteral("hardware") },
            { QStringLiteral("VELQUOR_PROBE_WORKFLOW"), QStringLiteral("Recalibrated.dwxf") },
            { QStringLiteral("VELQUOR_PROBE_WHITE"), QStringLiteral("CIE Illuminant D50") },
            { QStringLiteral("VELQUOR_PROBE_GAMMA"), QStringLiteral("2.4") },
            { QStringLiteral("VELQUOR_PROBE_AGAIN"), QStringLiteral("1") },
            { QStringLiteral("VELQUOR_PROBE_AGAIN_WHITE"), QStringLiteral("CIE Illuminant D65") },
            { QStringLiteral("VELQUOR_PROBE_AGAIN_GAMMA"), QStringLiteral("2.2") },
            { QStringLiteral("VELQUOR_PROBE_AGAIN_INSTRUMENT"), QStringLiteral("Spectrel") },
            { QStringLiteral("VELQUOR_PROBE_KEEP"), firstStart },
            { QStringLiteral("VELQUOR_PACING"), QStringLiteral("0.1") } },
        false, 1000);
    expectACleanEnd(both);
    EXPECT_EQ(value(both.report, QStringLiteral("settings.white")), QStringLiteral("CIE Illuminant D50")) << both.all;
    expectTheMonitorAtItsTarget(both, d50, "Ordvane OA2512, first calibration, D50 gamma 2.4");

    const ProbeRun again = theRoadAgain(both);
    EXPECT_TRUE(both.report.contains(QStringLiteral("home=1"))) << both.all;
    EXPECT_TRUE(again.report.filter(QRegularExpression(QStringLiteral("^(error|blocked|stuck)="))).isEmpty())
        << both.all;
    EXPECT_TRUE(value(again.report, QStringLiteral("landing.instrument")).startsWith(QLatin1String("Spectrel")))
        << both.all;
    EXPECT_EQ(value(again.report, QStringLiteral("settings.white")), QStringLiteral("CIE Illuminant D65")) << both.all;
    expectTheMonitorAtItsTarget(again, d65, "Ordvane OA2512, again in the same start, D65 gamma 2.2, Spectrel");
    // The second run's profile is a file of its own: the first run's stays where it was saved.
    const QString firstProfile = value(both.report, QStringLiteral("profile.path"));
    const QString secondProfile = value(again.report, QStringLiteral("profile.path"));
    EXPECT_FALSE(secondProfile.isEmpty()) << both.all;
    EXPECT_NE(firstProfile, secondProfile) << both.all;
    EXPECT_TRUE(QFileInfo::exists(firstProfile)) << qPrintable(firstProfile);

    // A restart of the program on the same HOME and scene: the monitor keeps the second run's tables.
    const ProbeRun restarted = runProbe(home.path(), session.server, session.systemBus,
        { { QStringLiteral("VELQUOR_PROBE_MODE"), QStringLiteral("hardware") },
            { QStringLiteral("VELQUOR_PROBE_WORKFLOW"), QStringLiteral("Recalibrated again.dwxf") },
            { QStringLiteral("VELQUOR_PROBE_WHITE"), QStringLiteral("CIE Illuminant D65") },
            { QStringLiteral("VELQUOR_PROBE_GAMMA"), QStringLiteral("2.2") },
            { QStringLiteral("VELQUOR_PROBE_INSTRUMENT"), QStringLiteral("Lumivar") },
            { QStringLiteral("VELQUOR_PROBE_KEEP"), QDir(kept.path()).filePath(QStringLiteral("restart")) },
            { QStringLiteral("VELQUOR_PACING"), QStringLiteral("0.1") } });
    expectACleanEnd(restarted);
    EXPECT_TRUE(value(restarted.report, QStringLiteral("landing.instrument")).startsWith(QLatin1String("Lumivar")))
        << restarted.all;
    expectTheMonitorAtItsTarget(restarted, d65, "Ordvane OA2512, after a restart, D65 gamma 2.2, colorimeter");
}

namespace {

// The scene's display with the profile's 'vcgt' loaded, as installation loads it.
Instruments::SceneDisplay throughVcgt(const Instruments::SceneDisplay& shown, cmsHPROFILE profile)
{
    Instruments::SceneDisplay display = shown;
    const std::array<std::vector<double>, 3> vcgt = vcgtAt(profile, 256);
    for (size_t c = 0; c < 3; ++c) {
        display.ramp[c].clear();
        for (double v : vcgt[c])
            display.ramp[c].push_back(v / 65535.0);
    }
    return display;
}

// A scene the probe kept ("path:1"), read back.
bool keptScene(const QString& entry, Instruments::Scene& scene)
{
    if (!entry.endsWith(QLatin1String(":1")))
        return false;
    std::string error;
    const bool read = Instruments::readSceneFile(entry.section(QLatin1Char(':'), 0, -2).toStdString(), scene, error);
    EXPECT_TRUE(read) << error;
    return read && scene.display(0) && scene.display(0)->pipeline;
}

} // namespace

// Finished hardware runs left without Create, as a user leaves them: each road started from the
// landing page in its mode (the Basic and Advanced buttons), the run finished through its pages,
// then Home, Quit, or the first road's saved workflow opened in the run's place (Load Workflow by
// the bottom bar and by the File menu, the asset browser, a drop on the step bar) with each answer
// to what the monitor keeps. After a D50 run whose profile was installed, a D65 run's Yes (the
// default) puts the monitor back as it was before the run, so that the installed profile describes
// the display again, and the window's status line says so while the tables go out; a click or key
// meanwhile is dropped, never done after it. No keeps the run's tables under the D50 profile;
// Cancel stays in the workflow and changes nothing. A new
// workflow after an opened file starts as the start's first one did, not from the file's targets.
// No road makes a profile of its own.
TEST(DisplayCalibrationE2E, AFinishedRunLeftWithoutItsProfileAsksWhatTheMonitorKeeps)
{
    QTemporaryDir home;
    QTemporaryDir kept;
    ASSERT_TRUE(home.isValid() && kept.isValid());
    LaterStart session;
    ASSERT_TRUE(session.start(true)) << session.why;
    const QString question = QStringLiteral("The monitor holds the new calibration of this run");
    const QString working = QStringLiteral("Putting the monitor back as it was before the run...");
    struct Start {
        const char* what;
        bool firstRoad; // the D50 road with Create first
        const char* leaves;
    };
    // Each mode meets each answer; each way out meets a put back and a kept calibration. Basic has no
    // Load Workflow, nor the asset browser. The puts back come while the monitor still matches the
    // installed profile, before a No keeps a run's tables in it.
    const Start starts[] = {
        { "the first start", true, "basic:home:Cancel,basic:home:Yes,advanced:quit:Cancel,advanced:quit:Yes" },
        { "a start that opens another workflow", false,
            "advanced:load:Cancel,advanced:load:Yes,advanced:drop:Cancel,advanced:asset:Yes,advanced:menu:No" },
        { "a later start", false, "advanced:home:No,basic:quit:No" },
    };
    const CalibrationTarget d50 { 0.3457, 0.3585, 120, 2.4 };
    QString installed;
    // The first road's workflow, which the later leaves open in the run's place.
    QString savedWorkflow;
    // The scene as the last road or leave left it: what a Yes puts back; and as the last run ended.
    QString before;
    QString pendingRun;
    for (const Start& start : starts) {
        SCOPED_TRACE(start.what);
        QList<QPair<QString, QString>> env = { { QStringLiteral("VELQUOR_PROBE_MODE"), QStringLiteral("hardware") },
            { QStringLiteral("VELQUOR_PROBE_WORKFLOW"), QStringLiteral("Left %1.dwxf").arg(start.firstRoad ? 1 : 2) },
            { QStringLiteral("VELQUOR_PROBE_WHITE"), QStringLiteral("CIE Illuminant D50") },
            { QStringLiteral("VELQUOR_PROBE_GAMMA"), QStringLiteral("2.4") },
            { QStringLiteral("VELQUOR_PROBE_LEAVE"), QString::fromLatin1(start.leaves) },
            { QStringLiteral("VELQUOR_PROBE_LEAVE_WHITE"), QStringLiteral("CIE Illuminant D65") },
            { QStringLiteral("VELQUOR_PROBE_LEAVE_GAMMA"), QStringLiteral("2.2") },
            { QStringLiteral("VELQUOR_PROBE_KEEP"),
                QDir(kept.path()).filePath(QString::fromLatin1(start.firstRoad ? "first" : "later")) },
            { QStringLiteral("VELQUOR_PACING"), QStringLiteral("0.1") } };
        if (!start.firstRoad)
            env << qMakePair(QStringLiteral("VELQUOR_PROBE_LEAVE_ONLY"), QStringLiteral("1"))
                << qMakePair(QStringLiteral("VELQUOR_PROBE_LEAVE_OPEN"), savedWorkflow);
        const ProbeRun run = runProbe(home.path(), session.server, session.systemBus, env, false, 1500);
        expectACleanEnd(run);
        if (start.firstRoad) {
            installed = value(run.report, QStringLiteral("profile.path"));
            ASSERT_FALSE(installed.isEmpty()) << run.all;
            before = value(run.report, QStringLiteral("kept.scene"));
            savedWorkflow = value(run.report, QStringLiteral("saved"));
            ASSERT_TRUE(savedWorkflow.endsWith(QLatin1String(":1"))) << run.all;
            savedWorkflow = savedWorkflow.section(QLatin1Char(':'), 0, -2);
        }
        Profile profile(cmsOpenProfileFromFile(QFile::encodeName(installed).constData(), "r"), cmsCloseProfile);
        ASSERT_TRUE(profile) << installed.toStdString();
        const QStringList entries = QString::fromLatin1(start.leaves).split(QLatin1Char(','));
        // A workflow file opened in a run's place: the next run's workflow is new all the same.
        bool afterAnOpenedFile = false;
        for (int i = 0; i < entries.size(); ++i) {
            const QString prefix = QStringLiteral("leave%1.").arg(i);
            const QString entry = value(run.report, prefix + QStringLiteral("entry"));
            SCOPED_TRACE(entries.at(i).toStdString());
            ASSERT_EQ(entry, entries.at(i)) << run.all;
            const QStringList field = entry.split(QLatin1Char(':'));
            const QString answer = field.at(2);
            // The run a leave starts, if it started one, is seen before the leave.
            const QString runScene = value(run.report, prefix + QStringLiteral("run.scene"));
            if (!runScene.isEmpty() && afterAnOpenedFile) {
                SCOPED_TRACE("the workflow started after a workflow file was opened");
                // Each step's heading and the targets, as the start's first workflow opened them.
                for (const char* key : { "opened.title", "opened.white", "opened.gamma", "opened.gammaValue",
                         "profile.title", "patchset.title" }) {
                    const QString opened = QLatin1String(key);
                    EXPECT_EQ(value(run.report, prefix + opened), value(run.report, QStringLiteral("leave0.") + opened))
                        << key << "\n"
                        << run.all;
                }
            }
            if (!runScene.isEmpty()) {
                EXPECT_TRUE(run.report.contains(prefix + QStringLiteral("ddc.done=1:1"))) << run.all;
                EXPECT_EQ(value(run.report, prefix + QStringLiteral("workflow.type")),
                    field.at(0) == QLatin1String("basic") ? QStringLiteral("3") : QStringLiteral("1"))
                    << run.all;
            }
            // Basic asks first whether to build the profile (No), then both modes what the monitor keeps.
            const QStringList asked
                = value(run.report, prefix + QStringLiteral("asked")).split(QStringLiteral(" || "), Qt::SkipEmptyParts);
            ASSERT_EQ(asked.size(), field.at(0) == QLatin1String("basic") ? 2 : 1) << run.all;
            EXPECT_TRUE(asked.last().startsWith(question)) << run.all;
            EXPECT_EQ(value(run.report, prefix + QStringLiteral("left")),
                answer == QLatin1String("Cancel") ? QStringLiteral("0") : QStringLiteral("1"))
                << run.all;
            const bool opens = field.at(1) != QLatin1String("home") && field.at(1) != QLatin1String("quit");
            if (opens) {
                // Cancel opens nothing: the run's workflow stays, its data with it.
                EXPECT_EQ(value(run.report, prefix + QStringLiteral("opened.file")),
                    savedWorkflow + (answer == QLatin1String("Cancel") ? QStringLiteral(":0") : QStringLiteral(":1")))
                    << run.all;
                afterAnOpenedFile = afterAnOpenedFile || answer != QLatin1String("Cancel");
            }
            const QString status = value(run.report, prefix + QStringLiteral("status"));
            EXPECT_EQ(status.contains(working), answer == QLatin1String("Yes")) << run.all;
            // The clicks and keys of the put back's wait were dropped: no road started after it, and
            // Home stays on the landing page.
            EXPECT_EQ(value(run.report, prefix + QStringLiteral("held.input")),
                answer == QLatin1String("Yes") ? QStringLiteral("2:0") : QStringLiteral("0:0"))
                << run.all;
            if (field.at(1) == QLatin1String("home") && answer != QLatin1String("Cancel")) {
                EXPECT_EQ(value(run.report, prefix + QStringLiteral("after.landing")), QStringLiteral("1")) << run.all;
            }
            Instruments::Scene after, runEnd, earlier;
            ASSERT_TRUE(keptScene(value(run.report, prefix + QStringLiteral("scene")), after)) << run.all;
            ASSERT_TRUE(keptScene(before, earlier)) << before.toStdString();
            // A Cancel keeps the road, and its run, for the next entry.
            if (!runScene.isEmpty())
                pendingRun = runScene;
            ASSERT_TRUE(keptScene(pendingRun, runEnd)) << run.all;
            const Instruments::ScenePipeline& shown = *after.display(0)->pipeline;
            // The run's tables are new: a put back has something to do.
            if (answer == QLatin1String("Yes")) {
                EXPECT_NE(runEnd.display(0)->pipeline->matrix, earlier.display(0)->pipeline->matrix);
            }
            EXPECT_TRUE(shown == *(answer == QLatin1String("Yes") ? earlier : runEnd).display(0)->pipeline)
                << "the monitor's tables after " << answer.toStdString();
            const std::pair<double, double> figures
                = profileAgainstDisplay(throughVcgt(*after.display(0), profile.get()), profile.get());
            std::cout << start.what << ", " << entry.toStdString() << ": the installed D50 profile against the display: mean dE00 "
                      << figures.first << ", max " << figures.second << "; the put back took "
                      << value(run.report, prefix + QStringLiteral("ms")).toStdString() << " ms; status line: "
                      << status.toStdString() << std::endl;
            if (answer == QLatin1String("Yes")) {
                // The display is again what the installed profile describes.
                expectTheSceneTruth(*after.display(0), profile.get(), d50, "put back after " + entry.toStdString());
                before = value(run.report, prefix + QStringLiteral("scene"));
            } else if (answer == QLatin1String("No")) {
                EXPECT_GT(figures.first, 1.0) << "the D65 tables kept under the D50 profile";
                before = value(run.report, prefix + QStringLiteral("scene"));
            }
        }
        // No road built a profile: the D50 one stays the only one.
        EXPECT_EQ(madeProfiles(home.path()), QStringList { installed }) << run.all;
    }
}

// Ctrl+Q pressed on the X server's keyboard once the patches are up, no window manager running,
// the question left open: on the profiling patches of each display and user mode (the patches
// follow the instruction page, which hides), and on display QA's patches. The patches go on being
// measured under it; on the profiling road the ambient page comes up full screen. The question is
// the window that takes the input (modal, active, with the keys) and the X server's top window over
// the run's page; answered Cancel, the run goes on and makes its profile (and its QA report).
TEST(DisplayCalibrationE2E, TheQuitQuestionAskedDuringThePatchesStaysOnTopOfTheNextPage)
{
    // scripts/setup installs both (x11-utils, xdotool).
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty())
        << "no xwininfo to read the X server's stacking";
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        << "no xdotool to press the keys on the X server";
    const struct {
        const char* what;
        const char* display; // empty: the edition's own monitor, its calibration blocked
        const char* landing; // the landing page's user mode; empty: as it opens
        bool qa; // Ctrl+Q over display QA's patches, after the profile's run
        const char* over; // the page the question is looked at over
    } cases[] = {
        { "the edition's monitor", "", "", false, "LM3DisplayInstructionAmbientView" },
        { "Velquor Virtual 24, Advanced", "Velquor Virtual 24", "advanced", false, "LM3DisplayInstructionAmbientView" },
        { "Velquor Virtual 24, Basic", "Velquor Virtual 24", "basic", false, "LM3DisplayInstructionAmbientView" },
        { "display QA", "", "", true, "DisplayMeasureQAPatchesView" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        LaterStart session;
        ASSERT_TRUE(session.start(true)) << session.why;
        QList<QPair<QString, QString>> extra { { QStringLiteral("VELQUOR_PROBE_QUIT"),
                                                   c.qa ? QStringLiteral("qa-patches") : QStringLiteral("patches") },
            { QStringLiteral("VELQUOR_PROBE_WORKFLOW"), QStringLiteral("Asked To Quit.dwxf") } };
        if (*c.display)
            extra.append({ QStringLiteral("VELQUOR_PROBE_DISPLAY"), QString::fromLatin1(c.display) });
        if (*c.landing)
            extra.append({ QStringLiteral("VELQUOR_PROBE_LANDING_MODE"), QString::fromLatin1(c.landing) });
        if (c.qa)
            extra.append({ QStringLiteral("VELQUOR_PROBE_MODE"), QStringLiteral("qa") });
        const ProbeRun run = runProbe(home.path(), session.server, session.systemBus, extra);
        expectACleanEnd(run);
        ASSERT_TRUE(run.report.contains(QStringLiteral("quit.asked=1"))) << run.all;
        EXPECT_TRUE(value(run.report, QStringLiteral("quit.page")).endsWith(QLatin1String("PatchesView"))) << run.all;
        EXPECT_EQ(value(run.report, QStringLiteral("quit.over")), QLatin1String(c.over)) << run.all;
        EXPECT_EQ(value(run.report, QStringLiteral("quit.question.shown")), QStringLiteral("1")) << run.all;
        EXPECT_EQ(value(run.report, QStringLiteral("quit.question.modal")), QStringLiteral("1")) << run.all;
        EXPECT_EQ(value(run.report, QStringLiteral("quit.question.active")), QStringLiteral("1")) << run.all;
        EXPECT_EQ(value(run.report, QStringLiteral("quit.question.keys")), QStringLiteral("1")) << run.all;
        EXPECT_EQ(value(run.report, QStringLiteral("quit.question.above")), QStringLiteral("1"))
            << value(run.report, QStringLiteral("quit.stack")).toStdString() << "\n"
            << run.all;
        EXPECT_TRUE(run.report.contains(QStringLiteral("quit.question.closed=Cancel"))) << run.all;
        EXPECT_TRUE(run.displayLog.contains("The user stays in the run rather than quit.")) << run.all;
        // The run went on: the room read (or the QA patches measured), the run done, the profile made.
        const QStringList ends = run.report.filter(QRegularExpression(QStringLiteral("^done=")));
        EXPECT_EQ(ends.size(), c.qa ? 2 : 1) << run.all;
        EXPECT_EQ(ends.filter(QStringLiteral("done=1")), ends) << run.all;
        EXPECT_TRUE(value(run.report, QStringLiteral("created")).startsWith(QStringLiteral("1:0:"))) << run.all;
        EXPECT_EQ(madeProfiles(home.path()).size(), 1) << run.all;
        if (c.qa) {
            EXPECT_TRUE(value(run.report, QStringLiteral("qa.reportFile")).endsWith(QLatin1String(":1"))) << run.all;
        }
        const QString places = value(run.report, QStringLiteral("quit.places"));
        std::cout << c.what << ": the X server's stack over " << c.over << " (0 on top): the question at "
                  << places.section(QLatin1Char(':'), 0, 0).toStdString() << ", the page at "
                  << places.section(QLatin1Char(':'), 1, 1).toStdString() << std::endl;
    }
}

// A logout (SIGTERM) during the monitor's own calibration on a fresh home, every default as a new
// user has them: while the monitor loads its factory tables, once the patches are measured after
// its calibration, and while the quit question that Ctrl+Q asked at the monitor's first step is
// open. The run ends through its Cancel, the program ends by its own quit once the monitor is back
// (not by the quit's watchdog), and the monitor holds what it held before the run: its tables, its
// controls (brightness, contrast) and its preset. No measure command goes out after the signal.
// On the bare X server Ctrl+Q needs no click: the monitor's page has the keys; the signal closes
// the open question, and the display log says so.
TEST(DisplayCalibrationE2E, TheEditionMonitorIsPutBackWhenASignalEndsTheProgramDuringItsRun)
{
    for (const char* phase : { "factory", "patches", "question" }) {
        SCOPED_TRACE(phase);
        QTemporaryDir home;
        QTemporaryDir kept;
        ASSERT_TRUE(home.isValid() && kept.isValid());
        LaterStart session;
        ASSERT_TRUE(session.start(true)) << session.why;
        const ProbeRun run = runProbe(home.path(), session.server, session.systemBus,
            { { QStringLiteral("VELQUOR_PROBE_MODE"), QStringLiteral("hardware") },
                { QStringLiteral("VELQUOR_PROBE_WORKFLOW"), QStringLiteral("Signalled.dwxf") },
                { QStringLiteral("VELQUOR_PROBE_SIGNAL"), QString::fromLatin1(phase) },
                { QStringLiteral("VELQUOR_PROBE_KEEP"), kept.path() },
                { QStringLiteral("VELQUOR_PACING"), QStringLiteral("0.1") } });
        ASSERT_TRUE(run.report.contains(QStringLiteral("signal.at=") + QLatin1String(phase))) << run.all;
        EXPECT_TRUE(run.ended) << run.all;
        EXPECT_EQ(run.exitCode, 0) << "not ended by its own quit\n" << run.all;
        // A monitor as delivered shows no controls and no tables of its own in the scene.
        const QString beforeRun = value(run.report, QStringLiteral("before.scene"));
        ASSERT_TRUE(beforeRun.endsWith(QLatin1String(":1"))) << run.all;
        Instruments::Scene before;
        std::string error;
        ASSERT_TRUE(Instruments::readSceneFile(beforeRun.section(QLatin1Char(':'), 0, -2).toStdString(), before, error))
            << error;
        const Instruments::Scene after = sceneOf(home.path());
        ASSERT_TRUE(before.display(0) && after.display(0)) << run.all;
        EXPECT_EQ(after.display(0)->controls, before.display(0)->controls) << run.all;
        EXPECT_EQ(after.display(0)->pipeline.has_value(), before.display(0)->pipeline.has_value()) << run.all;
        if (after.display(0)->pipeline && before.display(0)->pipeline) {
            EXPECT_TRUE(*after.display(0)->pipeline == *before.display(0)->pipeline)
                << "the monitor's tables\n" << run.all;
        }
        const int signalled = run.displayLog.indexOf("A termination signal ends the program during the run");
        EXPECT_GE(signalled, 0) << run.all;
        EXPECT_FALSE(run.displayLog.mid(signalled).contains("Sending command to measure"))
            << "a measure command after the signal\n" << run.displayLog.mid(signalled).toStdString();
        EXPECT_TRUE(run.displayLog.contains("The run ended: The measurements were cancelled, and the ")) << run.all;
        EXPECT_FALSE(run.displayLog.contains("could not be put back")) << run.all;
        const bool question = std::string(phase) == "question";
        if (question) {
            EXPECT_TRUE(run.report.contains(QStringLiteral("keys.window=DisplayDDCPageView"))) << run.all;
            // Closed by the signal, unanswered: the box's Cancel.
            EXPECT_TRUE(run.report.contains(QStringLiteral("quit.question.closed=Cancel"))) << run.all;
        }
        EXPECT_EQ(run.displayLog.contains("A termination signal came while the quit question was open: the question "
                                          "is closed unanswered, and the signal ends the program."),
            question)
            << run.displayLog.toStdString();
        EXPECT_FALSE(run.displayLog.contains("The user stays in the run rather than quit.")) << run.all;
        std::cout << phase << ": the monitor's controls after the quit:";
        for (const auto& [name, setting] : after.display(0)->controls)
            std::cout << " " << name << "=" << setting;
        std::cout << (after.display(0)->pipeline ? "; tables of its own" : "; as delivered") << std::endl;
    }
}

namespace {

// The scene of a later start that has only the monitor: the second display is gone.
bool sceneWithoutTheSecondDisplay(const QString& home)
{
    const QString folder = QDir(home).filePath(QStringLiteral("runtime/Velquor"));
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(
        QFileInfo(folder).path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    Instruments::Scene scene = Instruments::defaultScene(folder.toStdString());
    scene.displays.resize(1);
    std::string error;
    const bool truth
        = Instruments::writeTruthProfile(scene.displays[0].profilePath, "Ordvane OA2512 truth", 2.2, error);
    EXPECT_TRUE(truth) << error;
    return truth
        && Instruments::writeSceneFile(QDir(folder).filePath(QStringLiteral("VirtualScene")).toStdString(), scene);
}

// How far the profile is from a display of the scene it would be installed on: its 'vcgt' loaded
// there, mean and largest CIEDE2000 over 500 colours.
std::pair<double, double> againstTheDisplay(const Instruments::SceneDisplay& shown, cmsHPROFILE profile)
{
    return profileAgainstDisplay(throughVcgt(shown, profile), profile);
}

// A later start in the HOME the first run left: the workflow file as text (written before) and
// the scene with or without the second display; the workflow opened from the landing page and
// its profile made. The display log's lines of this start alone are in `added`.
struct Reopening {
    ProbeRun run;
    QByteArray added;
    std::string notStarted; // why the later start's X server, bus or daemon did not come up
};

Reopening reopenIn(const QString& home, const QString& snapshot, const QString& workflow, const QByteArray& text,
    bool secondDisplay, const QString& by = QString())
{
    Reopening out;
    EXPECT_TRUE(restoreHome(snapshot, home));
    QFile file(workflow);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size());
    file.close();
    if (!secondDisplay) {
        EXPECT_TRUE(sceneWithoutTheSecondDisplay(home));
    }
    LaterStart session;
    if (!session.start(false)) {
        out.notStarted = session.why;
        return out;
    }
    const qint64 before
        = QFileInfo(QDir(home).filePath(QStringLiteral(".local/state/Tonemill/TonemillDisplayLogger.txt"))).size();
    out.run = runProbe(home, session.server, session.systemBus,
        { { QStringLiteral("VELQUOR_PROBE_MODE"), QStringLiteral("reopen") },
            { QStringLiteral("VELQUOR_PROBE_WORKFLOW"), workflow }, { QStringLiteral("VELQUOR_PROBE_REOPEN_BY"), by },
            // The workflow file buttons and menu are the Advanced mode's.
            { QStringLiteral("VELQUOR_PROBE_LANDING_MODE"), by.isEmpty() ? QString() : QStringLiteral("advanced") } });
    out.added = out.run.displayLog.mid(int(before));
    return out;
}

QStringList installedLines(const QByteArray& log)
{
    QStringList found;
    for (const QByteArray& line : log.split('\n'))
        if (line.contains("Installed profile"))
            found << QString::fromUtf8(line);
    return found;
}

// What the program put on the monitor, display 0: a profile installed, or LUTs restored.
QStringList putOnTheMonitor(const QByteArray& log)
{
    QStringList put = installedLines(log).filter(QStringLiteral(" on display 0"));
    for (const QByteArray& line : log.split('\n'))
        if (line.contains("pass through for monitor index: 0"))
            put << QString::fromUtf8(line);
    return put;
}

// The farthest a display's ramp in the scene is from passing values through.
double rampOffPassingThrough(const Instruments::SceneDisplay& display)
{
    double off = 0;
    for (const std::vector<double>& channel : display.ramp)
        for (size_t i = 0; i < channel.size(); ++i)
            off = std::max(off, std::abs(channel[i] - double(i) / double(std::max<size_t>(channel.size() - 1, 1))));
    return off;
}

// The first start of the second display's roads in a new HOME: the Virtual 24 chosen on the Settings
// step, measured, its profile made and its workflow saved.
struct SecondDisplayProfiled {
    ProbeRun run;
    std::string notStarted; // why the later start's X server, bus or daemon did not come up
};

SecondDisplayProfiled profileTheSecondDisplay(const QString& home)
{
    SecondDisplayProfiled out;
    LaterStart session;
    if (!session.start(false)) {
        out.notStarted = session.why;
        return out;
    }
    out.run = runProbe(home, session.server, session.systemBus,
        { { QStringLiteral("VELQUOR_PROBE_WORKFLOW"), QStringLiteral("Second Display.dwxf") },
            { QStringLiteral("VELQUOR_PROBE_DISPLAY"), QStringLiteral("Velquor Virtual 24") } });
    expectACleanEnd(out.run);
    return out;
}

} // namespace

// The second of two displays measured and its workflow saved; another day the file comes back on
// that display: selected, its profile made and installed there, true to it as the scene shows it.
// With that display gone the page says which display the readings are of and Create makes nothing
// for the other; a file of before, which keeps no record of its display, says so.
TEST(DisplayCalibrationE2E, AWorkflowComesBackOnTheDisplayItWasMeasuredOn)
{
    QTemporaryDir home, snapshot;
    ASSERT_TRUE(home.isValid() && snapshot.isValid());
    QString workflow;
    {
        const SecondDisplayProfiled profiled = profileTheSecondDisplay(home.path());
        ASSERT_EQ(profiled.notStarted, std::string());
        const ProbeRun& first = profiled.run;
        ASSERT_TRUE(first.report.contains(QStringLiteral("settings.display=Velquor Virtual 24:1"))) << first.all;
        const QString saved = value(first.report, QStringLiteral("saved"));
        ASSERT_TRUE(saved.endsWith(QLatin1String(":1"))) << first.all;
        workflow = saved.left(saved.lastIndexOf(QLatin1Char(':')));
    }
    // The login session's runtime folder (and the scene in it) ends with the session.
    ASSERT_TRUE(copyTree(home.path(), snapshot.path(), QStringLiteral("runtime")));
    const QStringList firstProfiles = madeProfiles(home.path());
    ASSERT_EQ(firstProfiles.size(), 1);
    const QByteArray recorded = readFile(workflow);
    ASSERT_FALSE(recorded.isEmpty());

    // The roads a user opens it by: the landing page's Load Workflow and then dropped again on the
    // step panel; and, as the first workflow of the start and once, File > Load Workflow over the
    // Settings step of a new Display Profiling (the monitor selected there), and a press on the
    // file in the landing page's saved workflows.
    const struct {
        const char* road;
        const char* by;
    } roads[] = {
        { "Load Workflow, then dropped", "" },
        { "File > Load Workflow over a new Display Profiling", "menu" },
        { "the landing page's saved workflows", "saved" },
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        const Reopening again
            = reopenIn(home.path(), snapshot.path(), workflow, recorded, true, QString::fromLatin1(road.by));
        ASSERT_EQ(again.notStarted, std::string());
        const ProbeRun& run = again.run;
        expectACleanEnd(run);
        const QString made = value(run.report, QStringLiteral("profile.path"));
        const QStringList installed = installedLines(again.added);
        std::cout << "reopened with both displays by " << road.road << ": "
                  << value(run.report, QStringLiteral("reopen.display")).toStdString() << " selected, readings "
                  << (run.report.contains(QStringLiteral("green=19:1")) ? "kept" : "gone") << ", "
                  << made.toStdString() << "; " << installed.join(QStringLiteral(" | ")).toStdString() << std::endl;
        if (*road.by) {
            EXPECT_EQ(value(run.report, QStringLiteral("reopen.loaded.green")), QStringLiteral("1")) << run.all;
        }
        if (QLatin1String(road.by) == QLatin1String("saved")) {
            EXPECT_EQ(value(run.report, QStringLiteral("reopen.way")), QStringLiteral("saved:Display profiling"))
                << run.all;
        }
        EXPECT_EQ(value(run.report, QStringLiteral("reopen.display")), QStringLiteral("Velquor Virtual 24:1"))
            << run.all;
        // The readings are kept: the Measurement step ticked when the page is reached.
        EXPECT_TRUE(run.report.contains(QStringLiteral("green=19:1"))) << run.all;
        EXPECT_EQ(value(run.report, QStringLiteral("reopen.readings")), QString()) << run.all;
        EXPECT_TRUE(value(run.report, QStringLiteral("created")).startsWith(QLatin1String("1:0:"))) << run.all;
        EXPECT_EQ(made, numberedPast(firstProfiles.first())) << run.all;
        EXPECT_TRUE(again.added.contains(QStringLiteral("Installed profile %1 on display 1").arg(made).toUtf8()))
            << again.added.toStdString();
        EXPECT_TRUE(installed.filter(QStringLiteral(" on display 0")).isEmpty()) << again.added.toStdString();
        Profile profile(cmsOpenProfileFromFile(QFile::encodeName(made).constData(), "r"), cmsCloseProfile);
        ASSERT_TRUE(profile) << run.all;
        const Instruments::Scene scene = sceneOf(home.path());
        ASSERT_TRUE(scene.display(0) && scene.display(1));
        const auto onTheMonitor = againstTheDisplay(*scene.display(0), profile.get());
        const auto onItsDisplay = againstTheDisplay(*scene.display(1), profile.get());
        std::cout << "the reopened profile: against Velquor Virtual 24 mean dE00 " << onItsDisplay.first << ", max "
                  << onItsDisplay.second << "; against Ordvane OA2512 mean " << onTheMonitor.first << ", max "
                  << onTheMonitor.second << std::endl;
        expectTheSceneTruth(*scene.display(1), profile.get(), CalibrationTarget {}, "Velquor Virtual 24 reopened");
    }
    {
        SCOPED_TRACE("the second display gone");
        const Reopening gone = reopenIn(home.path(), snapshot.path(), workflow, recorded, false);
        ASSERT_EQ(gone.notStarted, std::string());
        const ProbeRun& run = gone.run;
        expectACleanEnd(run);
        std::cout << "reopened without the second display: "
                  << value(run.report, QStringLiteral("reopen.display")).toStdString() << " selected; the page: '"
                  << value(run.report, QStringLiteral("reopen.readings")).toStdString()
                  << "'; Create: " << value(run.report, QStringLiteral("created")).toStdString() << std::endl;
        EXPECT_EQ(value(run.report, QStringLiteral("reopen.display")), QStringLiteral("Ordvane OA2512:0")) << run.all;
        EXPECT_EQ(value(run.report, QStringLiteral("reopen.readings")),
            QStringLiteral("These readings were measured on Velquor Virtual 24 (serial VLQ2400001), which is not "
                           "connected: no profile is made from them for Ordvane OA2512."))
            << run.all;
        EXPECT_EQ(value(run.report, QStringLiteral("created")), QStringLiteral("refused")) << run.all;
        EXPECT_FALSE(run.report
                         .filter(QStringLiteral("|The profile is not made: its readings were measured on Velquor "
                                                "Virtual 24 (serial VLQ2400001), which is not connected"))
                         .isEmpty())
            << run.all;
        EXPECT_EQ(madeProfiles(home.path()), firstProfiles);
        EXPECT_TRUE(installedLines(gone.added).filter(QStringLiteral(" on display 0")).isEmpty())
            << gone.added.toStdString();
    }
    {
        SCOPED_TRACE("a file of before");
        const QByteArray before = QString::fromUtf8(recorded)
                                      .remove(QRegularExpression(QStringLiteral(
                                          R"(\s*<zk:Attribute Name="MeasuredDisplay\w+" Value="[^"]*"/>)")))
                                      .toUtf8();
        ASSERT_FALSE(before.contains("MeasuredDisplay"));
        const Reopening old = reopenIn(home.path(), snapshot.path(), workflow, before, true);
        ASSERT_EQ(old.notStarted, std::string());
        const ProbeRun& run = old.run;
        expectACleanEnd(run);
        std::cout << "a file of before: " << value(run.report, QStringLiteral("reopen.display")).toStdString()
                  << " selected; the page: '" << value(run.report, QStringLiteral("reopen.readings")).toStdString()
                  << "'" << std::endl;
        EXPECT_EQ(value(run.report, QStringLiteral("reopen.display")), QStringLiteral("Ordvane OA2512:0")) << run.all;
        EXPECT_EQ(value(run.report, QStringLiteral("reopen.readings")),
            QStringLiteral("The file of these readings does not say which display they were measured on: they are "
                           "taken as readings of Ordvane OA2512, the display selected."))
            << run.all;
    }
}

// A profile keeps the record of the display its readings are of. Made of the second display and
// dropped another day on the Measurement step of a new workflow on the monitor, its readings are
// not made into the monitor's profile: Create refuses with the page's sentence and nothing is
// installed or made.
TEST(DisplayCalibrationE2E, AProfileOfTheSecondDisplayDroppedOnTheMonitorMakesNoProfileForIt)
{
    QTemporaryDir home, snapshot;
    ASSERT_TRUE(home.isValid() && snapshot.isValid());
    QString profile;
    {
        const SecondDisplayProfiled profiled = profileTheSecondDisplay(home.path());
        ASSERT_EQ(profiled.notStarted, std::string());
        const ProbeRun& first = profiled.run;
        ASSERT_TRUE(first.report.contains(QStringLiteral("settings.display=Velquor Virtual 24:1"))) << first.all;
        profile = value(first.report, QStringLiteral("profile.path"));
        ASSERT_TRUE(
            first.displayLog.contains(QStringLiteral("Installed profile %1 on display 1").arg(profile).toUtf8()))
            << first.all;
    }
    ASSERT_TRUE(copyTree(home.path(), snapshot.path(), QStringLiteral("runtime")));
    const QStringList profiles = madeProfiles(home.path());
    ASSERT_EQ(profiles, QStringList { profile });
    ASSERT_TRUE(restoreHome(snapshot.path(), home.path()));

    LaterStart session;
    ASSERT_TRUE(session.start(false)) << session.why;
    const qint64 before
        = QFileInfo(QDir(home.path()).filePath(QStringLiteral(".local/state/Tonemill/TonemillDisplayLogger.txt")))
              .size();
    const ProbeRun run = runProbe(home.path(), session.server, session.systemBus,
        { { QStringLiteral("VELQUOR_PROBE_MODE"), QStringLiteral("dropprofile") },
            { QStringLiteral("VELQUOR_PROBE_PROFILE"), profile } });
    const QByteArray added = run.displayLog.mid(int(before));
    expectACleanEnd(run);
    const QString refusal = QStringLiteral(
        "The profile is not made: its readings were measured on Velquor Virtual 24 (serial VLQ2400001), not on "
        "Ordvane OA2512, the display selected. Select it and open them again, or measure Ordvane OA2512.");
    std::cout << "a profile of Velquor Virtual 24 dropped with "
              << value(run.report, QStringLiteral("drop.display")).toStdString() << " selected: Create "
              << value(run.report, QStringLiteral("created")).toStdString() << "; "
              << installedLines(added).join(QStringLiteral(" | ")).toStdString() << "; the monitor's ramps "
              << value(run.report, QStringLiteral("drop.ramp.before")).toStdString() << " -> "
              << value(run.report, QStringLiteral("drop.ramp.after")).toStdString() << std::endl;
    EXPECT_EQ(value(run.report, QStringLiteral("drop.display")), QStringLiteral("Ordvane OA2512:0")) << run.all;
    EXPECT_EQ(value(run.report, QStringLiteral("drop.green")), QStringLiteral("1")) << run.all;
    EXPECT_EQ(value(run.report, QStringLiteral("created")), QStringLiteral("refused")) << run.all;
    EXPECT_FALSE(run.report.filter(QStringLiteral("box=")).filter(refusal).isEmpty()) << run.all;
    EXPECT_EQ(value(run.report, QStringLiteral("drop.display.after")), QStringLiteral("Ordvane OA2512:0")) << run.all;
    EXPECT_EQ(installedLines(added), QStringList()) << added.toStdString();
    EXPECT_EQ(madeProfiles(home.path()), profiles);
    EXPECT_EQ(
        value(run.report, QStringLiteral("drop.ramp.after")), value(run.report, QStringLiteral("drop.ramp.before")))
        << run.all;
}

// Display QA of the second display, the one without an output of its own: once the user has
// profiled it, QA opens on it, by the step bar's link as from the landing page, nothing of its profile goes onto the
// monitor, and QA checks it through its own profile, runs its patches and saves its report; a display without a profile
// is refused on the step, at once.
TEST(DisplayCalibrationE2E, DisplayQAOfTheSecondDisplayChecksItThroughItsOwnProfile)
{
    const struct {
        const char* profiled; // the display the profiling run makes its profile of
        bool checked; // false: the step refuses the Virtual 24
        const char* from; // "landing": Home, then the landing page's Display > Quality; "uniformity"
    } cases[] = {
        { "Velquor Virtual 24", true, "" },
        { "Velquor Virtual 24", true, "landing" },
        // Home, then the landing page's Display > Uniformity: the step opens on the display just
        // profiled; no run is made.
        { "Velquor Virtual 24", true, "uniformity" },
        { "Ordvane OA2512", false, "" },
    };
    for (const auto& c : cases) {
        const bool uniformity = QLatin1String(c.from) == QLatin1String("uniformity");
        SCOPED_TRACE(std::string(c.profiled) + (uniformity ? ", Uniformity" : "")
            + (*c.from ? " from the landing page" : " by the step bar"));
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        LaterStart session;
        ASSERT_TRUE(session.start(true)) << session.why;
        const ProbeRun run = runProbe(home.path(), session.server, session.systemBus,
            { { QStringLiteral("VELQUOR_PROBE_MODE"), QStringLiteral("qa") },
                { QStringLiteral("VELQUOR_PROBE_WORKFLOW"), QStringLiteral("Second QA.dwxf") },
                { QStringLiteral("VELQUOR_PROBE_DISPLAY"), QString::fromLatin1(c.profiled) },
                { QStringLiteral("VELQUOR_PROBE_QA_DISPLAY"), QStringLiteral("Velquor Virtual 24") },
                { QStringLiteral("VELQUOR_PROBE_QA_FROM"), QString::fromLatin1(c.from) },
                { QStringLiteral("VELQUOR_PROBE_LANDING_MODE"), QStringLiteral("advanced") } });
        expectACleanEnd(run);
        const QStringList made = madeProfiles(home.path());
        ASSERT_EQ(made.size(), 1) << made.join(QLatin1Char(' ')).toStdString() << "\n" << run.all;
        if (c.checked) {
            // QA opens on the display just profiled, and the monitor keeps what it had: nothing
            // installed on it, its ramp in the scene as a new scene has it.
            const QStringList installed = putOnTheMonitor(run.displayLog);
            const Instruments::Scene scene = sceneOf(home.path());
            const QString page = QLatin1String(uniformity ? "uniformity" : "qa");
            const QString arrived = value(run.report, page + QStringLiteral(".arrived"));
            const QString label = value(run.report, page + (uniformity ? ".profileLabel" : ".arrived.profileLabel"));
            std::cout << "after profiling the Virtual 24, " << (uniformity ? "Uniformity" : "QA") << " opens on "
                      << arrived.toStdString() << " with '" << label.toStdString() << "'"
                      << (uniformity ? ", marked " + value(run.report, QStringLiteral("uniformity.marked")).toStdString()
                              + ", note '" + value(run.report, QStringLiteral("uniformity.note")).toStdString() + "'"
                                     : std::string())
                      << "; put on display 0: " << installed.size() << std::endl;
            EXPECT_EQ(arrived, QStringLiteral("Velquor Virtual 24:1")) << run.all;
            EXPECT_EQ(label, QFileInfo(made.first()).fileName()) << run.all;
            if (uniformity) {
                EXPECT_EQ(value(run.report, QStringLiteral("uniformity.marked")), QStringLiteral("Velquor Virtual 24:1"))
                    << run.all;
                EXPECT_EQ(value(run.report, QStringLiteral("uniformity.title")), QStringLiteral("Velquor Virtual 24"))
                    << run.all;
            }
            EXPECT_TRUE(installed.isEmpty()) << installed.join(QLatin1Char('\n')).toStdString();
            ASSERT_TRUE(scene.display(0));
            const double off = rampOffPassingThrough(*scene.display(0));
            std::cout << "the monitor's ramp after " << (uniformity ? "Uniformity" : "QA") << ": at most " << off
                      << " from passing values through" << std::endl;
            EXPECT_LE(off, 1e-4) << "the monitor's ramp was changed";
        }
        if (uniformity)
            continue;
        EXPECT_TRUE(run.report.contains(QStringLiteral("qa.display=Velquor Virtual 24:1"))) << run.all;
        EXPECT_EQ(value(run.report, QStringLiteral("qa.canQA")), QLatin1String(c.checked ? "1" : "0")) << run.all;
        const QStringList boxes = run.report.filter(QRegularExpression(QStringLiteral("^box=")));
        if (!c.checked) {
            // Said on the step, before any run.
            EXPECT_EQ(
                value(run.report, QStringLiteral("qa.displayProfileLabel")), QStringLiteral("(No active profile)"))
                << run.all;
            EXPECT_EQ(boxes.filter(QStringLiteral("No active profile was found for the display selected")).size(), 1)
                << run.all;
            EXPECT_TRUE(run.report.filter(QStringLiteral("step=DisplayQAMeasurementView")).isEmpty()) << run.all;
            continue;
        }
        const QString name = QFileInfo(made.first()).fileName();
        EXPECT_EQ(value(run.report, QStringLiteral("qa.displayProfileLabel")), name) << run.all;
        EXPECT_FALSE(run.mainLog.contains("Error converting Lab to device")) << run.all;
        EXPECT_FALSE(run.displayLog.contains("Error converting Lab to device")) << run.all;
        const QStringList ends = run.report.filter(QRegularExpression(QStringLiteral("^done=")));
        EXPECT_EQ(ends.size(), 2) << run.all;
        EXPECT_EQ(ends.filter(QStringLiteral("done=1")), ends) << run.all;
        EXPECT_TRUE(value(run.report, QStringLiteral("qa.reportFile")).endsWith(QLatin1String(":1"))) << run.all;
        Profile profile(cmsOpenProfileFromFile(QFile::encodeName(made.first()).constData(), "r"), cmsCloseProfile);
        ASSERT_TRUE(profile);
        // The patches measured on the Virtual 24 as its profile describes it.
        expectDisplayQAAsProfiled(run, profile.get(), "display QA of the Velquor Virtual 24");
    }
}

// A projector profiled on the second display; then, in the same start, Uniformity and Display QA
// from the landing page open on it with its profile and no note, as their pickers offer it; nothing
// of its profile goes onto the monitor, and the user's choice of the monitor, which has no profile,
// is refused on the QA step.
TEST(DisplayCalibrationE2E, AProjectorOnTheSecondDisplayThenUniformityAndQAOpenOnIt)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    LaterStart session;
    ASSERT_TRUE(session.start(true)) << session.why;
    const ProbeRun run = runProbe(home.path(), session.server, session.systemBus,
        { { QStringLiteral("VELQUOR_PROBE_MODE"), QStringLiteral("projector") },
            { QStringLiteral("VELQUOR_PROBE_QA"), QStringLiteral("1") },
            { QStringLiteral("VELQUOR_PROBE_WORKFLOW"), QStringLiteral("Second Projector.pjxf") },
            { QStringLiteral("VELQUOR_PROBE_DISPLAY"), QStringLiteral("Velquor Virtual 24") },
            { QStringLiteral("VELQUOR_PROBE_QA_FROM"), QStringLiteral("uniformity,landing") },
            { QStringLiteral("VELQUOR_PROBE_QA_DISPLAY"), QStringLiteral("Ordvane OA2512") },
            { QStringLiteral("VELQUOR_PROBE_LANDING_MODE"), QStringLiteral("advanced") } });
    expectACleanEnd(run);
    ASSERT_TRUE(run.report.contains(QStringLiteral("settings.display=Velquor Virtual 24:1"))) << run.all;
    const QString made = QFileInfo(value(run.report, QStringLiteral("profile.path"))).fileName();
    ASSERT_EQ(made, QStringLiteral("Velquor Virtual 24 Projector.icc")) << run.all;
    for (const char* page : { "uniformity", "qa" }) {
        SCOPED_TRACE(page);
        const bool uniformity = QLatin1String(page) == QLatin1String("uniformity");
        const QString key = QLatin1String(page);
        const QString arrived = value(run.report, key + QStringLiteral(".arrived"));
        const QString label = value(run.report, key + (uniformity ? ".profileLabel" : ".arrived.profileLabel"));
        const QString note = value(run.report, key + (uniformity ? ".pickerNote" : ".arrived.note"));
        std::cout << "after a projector on the Virtual 24, " << (uniformity ? "Uniformity" : "QA") << " opens on "
                  << arrived.toStdString() << " with '" << label.toStdString() << "', the picker's note '"
                  << note.toStdString() << "'" << std::endl;
        EXPECT_EQ(arrived, QStringLiteral("Velquor Virtual 24:1")) << run.all;
        EXPECT_EQ(label, made) << run.all;
        EXPECT_EQ(note, QString()) << run.all;
    }
    EXPECT_EQ(value(run.report, QStringLiteral("uniformity.marked")), QStringLiteral("Velquor Virtual 24:1"))
        << run.all;
    EXPECT_EQ(value(run.report, QStringLiteral("qa.display")), QStringLiteral("Ordvane OA2512:0")) << run.all;
    EXPECT_EQ(value(run.report, QStringLiteral("qa.displayProfileLabel")), QStringLiteral("(No active profile)"))
        << run.all;
    EXPECT_EQ(value(run.report, QStringLiteral("qa.canQA")), QStringLiteral("0")) << run.all;
    const QStringList put = putOnTheMonitor(run.displayLog);
    const Instruments::Scene scene = sceneOf(home.path());
    ASSERT_TRUE(scene.display(0));
    const double off = rampOffPassingThrough(*scene.display(0));
    std::cout << "installed: '" << installedLines(run.displayLog).join(QStringLiteral(" | ")).toStdString()
              << "'; put on display 0: " << put.size() << "; its ramp at most " << off << " from passing values through"
              << std::endl;
    EXPECT_TRUE(put.isEmpty()) << put.join(QLatin1Char('\n')).toStdString();
    EXPECT_LE(off, 1e-4) << "the monitor's ramp was changed";
}
