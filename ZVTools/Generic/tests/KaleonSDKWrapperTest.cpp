#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <optional>

#include <unistd.h>

#include "EngineWrapperTestSupport.h"
#include "Instruments/VirtualScene.h"
#include "Kaleon/KLConvert.h"
#include "KaleonUtilities.h"
#include "Utilities.h"

namespace {

class KaleonSDKWrapperTest : public EngineWrapperTest {
protected:
    KaleonSDKWrapper* wrapper() { return KaleonSDKWrapper::instance(); }
};

TEST_F(KaleonSDKWrapperTest, StatusAndColourSpaceNames)
{
    const std::pair<KLStatus, const char*> statuses[] = {
        { 0, "KL_SUCCESS" },
        { 1, "KL_FAILURE" },
        { 13, "KL_INVALID_TARGET_TYPE" },
        { 14, "Unknown Error" },
        { 15, "KL_WRONG_ILLUMINANT" },
        { 53, "KL_NOT_TIFF_FILE" },
        { 55, "KL_CMYK_TABEL_NOT_LOADED" },
        { 104, "KL_CLONE_MODE_ERROR" },
        { 105, "KL_ERROR_GET_TAG" },
        { 125, "KL_UNSUPPORTED_PLATFORM" },
        { 126, "Unknown Error" },
        { 200, "Unknown Error" },
        { -1, "Unknown Error" },
    };
    for (const auto& [status, name] : statuses)
        EXPECT_EQ(KaleonSDKWrapper::statusName(status), QLatin1String(name)) << status;

    const std::pair<ZVColorSpace, const char*> spaces[] = {
        { 1, "L*a*b*" },
        { 6, "Grayscale" },
        { 11, "-Unknown-" },
        { 12, "Spectral" },
        { 16, "CMYK+4" },
        { 17, "LCH" },
        { 29, "-Unknown-" },
        { 99, "-Unknown-" },
    };
    for (const auto& [space, name] : spaces)
        EXPECT_EQ(wrapper()->colorSpaceName(space), QLatin1String(name)) << space;
    EXPECT_EQ(KaleonSDKWrapper::iccVersionMap().value(4), 4);
    EXPECT_EQ(KaleonSDKWrapper::iccVersionMap().value(2), 2);
}

TEST_F(KaleonSDKWrapperTest, DeviceClassOfProfiles)
{
    cmsHPROFILE rgbPrinter = cmsCreate_sRGBProfile();
    cmsSetDeviceClass(rgbPrinter, cmsSigOutputClass);
    cmsHPROFILE scanner = cmsCreate_sRGBProfile();
    cmsSetDeviceClass(scanner, cmsSigInputClass);
    // A device link from sRGB to the program's CMYK profile.
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE cmyk = cmsOpenProfileFromFile(generatedProfile("CMYK-Profile.icc").toUtf8().constData(), "r");
    cmsHTRANSFORM transform
        = cmsCreateTransform(srgb, TYPE_RGB_16, cmyk, TYPE_CMYK_16, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsHPROFILE link = cmsTransform2DeviceLink(transform, 4.3, 0);
    cmsDeleteTransform(transform);
    cmsCloseProfile(cmyk);
    cmsCloseProfile(srgb);

    const std::pair<QString, ProfileKind> cases[] = {
        { generatedProfile("CMYK-Profile.icc"), 8 },
        { generatedProfile("CMYK_1-Profile.icc"), 16 },
        { generatedProfile("CMYK_2-Profile.icc"), 32 },
        { generatedProfile("CMYK_3-Profile.icc"), 64 },
        { generatedProfile("CMYK_4-Profile.icc"), 128 },
        { save(rgbPrinter, "rgbPrinter.icc"), 4 },
        { generatedProfile("sRGB-Profile.icc"), 1 },
        { save(link, "link.icc"), 256 },
        { save(scanner, "scanner.icc"), 0 },
        { generatedProfile("Lab-Profile.icm"), 0 },
    };
    for (const auto& [file, kind] : cases)
        EXPECT_EQ(wrapper()->profileDeviceClass(file), kind) << file.toStdString();
    EXPECT_TRUE(logLines().isEmpty()) << logLines().join('\n').toStdString();

    const QString missing = path("missing.icc");
    EXPECT_EQ(wrapper()->profileDeviceClass(missing), 0);
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(
        lines[0].contains(QStringLiteral("Failed to open profile: %1; error: KL_ERROR_OPEN_PROFILE").arg(missing)))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("ERROR"))) << lines[0].toStdString();
}

TEST_F(KaleonSDKWrapperTest, VersionStringAndCreationTime)
{
    cmsHPROFILE v2 = cmsCreate_sRGBProfile();
    cmsSetProfileVersion(v2, 2.1);
    struct tm written { };
    cmsGetHeaderCreationDateTime(v2, &written);
    const QString v2File = save(v2, "v2.icc");

    EXPECT_EQ(wrapper()->profileVersionString(generatedProfile("CMYK_2-Profile.icc")), QStringLiteral("0x4300000"));
    EXPECT_EQ(wrapper()->profileVersionString(v2File), QStringLiteral("0x2100000"));
    EXPECT_TRUE(logLines().isEmpty());
    EXPECT_EQ(wrapper()->profileVersionString(path("missing.icc")), QStringLiteral("0x0"));
    EXPECT_EQ(logLines().size(), 1);

    const QDateTime created = wrapper()->profileCreationTime(v2File);
    ASSERT_TRUE(created.isValid());
    EXPECT_EQ(created.date(), QDate(written.tm_year + 1900, written.tm_mon + 1, written.tm_mday));
    EXPECT_EQ(created.time(), QTime(written.tm_hour, written.tm_min, written.tm_sec));
    EXPECT_TRUE(wrapper()->profileCreationTime(path("missing.icc")).isNull());
}

TEST_F(KaleonSDKWrapperTest, CreatorAndOpticalBrightenerMetadata)
{
    struct Case {
        const char* file;
        QMap<QString, QString> metadata;
        bool creator;
        bool obc;
    };
    const Case cases[] = {
        { "plain.icc", {}, false, false },
        { "ours.icc", { { "CreatorApp", "Velquor" } }, true, false },
        { "upper.icc", { { "CreatorApp", "VELQUOR" } }, true, false },
        { "other.icc", { { "CreatorApp", "Velquor2" }, { "CreatorType", "OBCPrinter" } }, false, true },
        { "obc.icc", { { "CreatorApp", "velquor" }, { "CreatorType", "OBCPrinter" } }, true, true },
        { "obcCase.icc", { { "CreatorApp", "Velquor" }, { "CreatorType", "obcprinter" } }, true, false },
    };
    for (const Case& c : cases) {
        const QString file = save(cmsCreate_sRGBProfile(), QString::fromLatin1(c.file));
        if (!c.metadata.isEmpty())
            writeMetadata(file, c.metadata);
        EXPECT_EQ(wrapper()->profileCreatorMatches(file), c.creator) << c.file;
        EXPECT_EQ(wrapper()->isOBCPrinterProfile(file), c.obc) << c.file;
        QMap<QString, QString> read;
        wrapper()->profileMetadata(file, read);
        EXPECT_EQ(read, c.metadata) << c.file;
    }
    EXPECT_TRUE(logLines().isEmpty()) << "a profile without metadata is no error";

    QMap<QString, QString> untouched { { "kept", "yes" } };
    wrapper()->profileMetadata(path("missing.icc"), untouched);
    EXPECT_EQ(untouched.size(), 1);
    EXPECT_FALSE(wrapper()->profileCreatorMatches(path("missing.icc")));
}

TEST_F(KaleonSDKWrapperTest, MetadataWritersFillTheEngineMap)
{
    KLStatus status = KL_SUCCESS;
    wrapper()->attachOBCPrinterMetadata(nullptr, status);
    EXPECT_EQ(status, 1);
    wrapper()->addDeviceLinkMetadata(nullptr, "a", "b", status);
    EXPECT_EQ(status, 1);

    ZVNameValueMapRef map = ZVNameValueMapCreate(&status);
    wrapper()->attachOBCPrinterMetadata(map, status);
    EXPECT_EQ(status, KL_SUCCESS);
    wrapper()->addDeviceLinkMetadata(map, QStringLiteral("Source \u00e9"), QStringLiteral("Destination"), status);
    EXPECT_EQ(status, KL_SUCCESS);
    const QMap<QString, QString> expected { { "CreatorApp", "Velquor" }, { "CreatorType", "OBCPrinter" },
        { "DeviceLinkSourceProfileName", QStringLiteral("Source \u00e9") },
        { "DeviceLinkDestinationProfileName", "Destination" } };
    EXPECT_EQ(KaleonUtilities::toQMap(map), expected);
    ZVNameValueMapRelease(map);

    // The first refused entry ends the writer with the engine's status.
    map = ZVNameValueMapCreate(&status);
    KLTestFailNextCall("ZVNameValueMapAddValue", KL_MEM_ALLOC_ERROR);
    wrapper()->attachOBCPrinterMetadata(map, status);
    EXPECT_EQ(status, KL_MEM_ALLOC_ERROR);
    EXPECT_TRUE(KaleonUtilities::toQMap(map).isEmpty());
    ZVNameValueMapRelease(map);

    // Written into a profile, the entries make it one of ours.
    const QString file = save(cmsCreate_sRGBProfile(), "written.icc");
    map = ZVNameValueMapCreate(&status);
    wrapper()->attachOBCPrinterMetadata(map, status);
    ZVUniStringRef enginePath = ZVUniStringCreate(file.toUtf8().constData());
    ZVEditableICCProfileRef profile = ZVEditableICCProfileFromPathCreate(enginePath, &status);
    ZVEditableICCProfileSetMetaDataMap(profile, map, &status);
    ZVEditableICCProfileSave(profile, &status);
    EXPECT_EQ(status, KL_SUCCESS);
    EXPECT_EQ(iccStructureProblem(file.toStdString()), "");
    ZVEditableICCProfileRelease(profile);
    ZVUniStringRelease(enginePath);
    ZVNameValueMapRelease(map);
    EXPECT_TRUE(wrapper()->profileCreatorMatches(file));
    EXPECT_TRUE(wrapper()->isOBCPrinterProfile(file));
}

TEST_F(KaleonSDKWrapperTest, ColourDifferences)
{
    // Sharma, Wu and Dalal (2005), pair 1: delta E*ab 4.0011, CIEDE2000 2.0425.
    const QVector<double> a { 50.0, 2.6772, -79.7751 }, b { 50.0, 0.0, -82.7485 };
    double out = -1;
    ASSERT_TRUE(wrapper()->calculateDeltaE(a, b, out));
    EXPECT_NEAR(out, 4.0011, 1e-4);
    ASSERT_TRUE(wrapper()->calculateDeltaE2000(a, b, 1, 1, 1, out));
    EXPECT_NEAR(out, 2.0425, 1e-4);
    ASSERT_TRUE(wrapper()->calculateDeltaE(a, a, out));
    EXPECT_EQ(out, 0.0);

    // CIE 1994: a pure lightness difference divided by kL.
    ASSERT_TRUE(wrapper()->calculateDeltaE94({ 50, 0, 0 }, { 60, 0, 0 }, 2, 1, 1, out));
    EXPECT_NEAR(out, 5.0, 1e-12);
    const cmsCIELab x { 50, 2.6772, -79.7751 }, y { 50, 0, -82.7485 };
    ASSERT_TRUE(wrapper()->calculateDeltaECMC(a, b, 2, 1, out));
    EXPECT_NEAR(out, cmsCMCdeltaE(&x, &y, 2, 1), 1e-9);

    // Wrong vectors and engine failures leave the output alone.
    out = -7;
    EXPECT_FALSE(wrapper()->calculateDeltaE({ 50, 1 }, b, out));
    EXPECT_FALSE(wrapper()->calculateDeltaE94(a, { 1, 2, 3, 4 }, 1, 1, 1, out));
    EXPECT_FALSE(wrapper()->calculateDeltaECMC(a, b, 0, 1, out));
    KLTestFailNextCall("ZVColorCreate", KL_MEM_ALLOC_ERROR);
    EXPECT_FALSE(wrapper()->calculateDeltaE2000(a, b, 1, 1, 1, out));
    KLTestFailNextCall("ZVCalculateDeltaE", KL_MATH_ERROR);
    EXPECT_FALSE(wrapper()->calculateDeltaE(a, b, out));
    EXPECT_EQ(out, -7);
    EXPECT_TRUE(logLines().isEmpty());
}

// The run's private folder holds it, so that it goes with the run however the run ends.
TEST_F(KaleonSDKWrapperTest, BeforeProfileLivesInAPrivateFolderAndGoesWithTheWrapper)
{
    const QString before = wrapper()->beforeProfilePath();
    ASSERT_FALSE(before.isEmpty());
    EXPECT_EQ(QFileInfo(before).fileName(), QStringLiteral("beforeProfile.icc"));
    EXPECT_EQ(QFileInfo(before).absolutePath(), QFileInfo(Utilities::temporaryFolder()).absoluteFilePath());
    EXPECT_NE(QFileInfo(before).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_EQ(QFileInfo(QFileInfo(before).absolutePath()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);

    qputenv("KALEON_DISPLAY_PROFILE_6", generatedProfile("sRGB-Profile.icc").toUtf8());
    wrapper()->cacheBeforeProfile(6);
    ASSERT_TRUE(QFileInfo::exists(before));
    QFile copy(before), original(generatedProfile("sRGB-Profile.icc"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), original.readAll());

    // A display without a profile: the old copy goes and the display log says so.
    qputenv("KALEON_DISPLAY_PROFILE_6", path("missing.icc").toUtf8());
    wrapper()->cacheBeforeProfile(6);
    qunsetenv("KALEON_DISPLAY_PROFILE_6");
    EXPECT_FALSE(QFileInfo::exists(before));
    const QStringList lines = logLines("DisplayLogger.txt");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("INFO  No before profile to cache."))) << lines[0].toStdString();

    qputenv("KALEON_DISPLAY_PROFILE_6", generatedProfile("sRGB-Profile.icc").toUtf8());
    wrapper()->cacheBeforeProfile(6);
    qunsetenv("KALEON_DISPLAY_PROFILE_6");
    ASSERT_TRUE(QFileInfo::exists(before));
    KaleonSDKWrapper::resetForTests();
    EXPECT_FALSE(QFileInfo::exists(before));
}

// With simulation on, the default scene's two displays are the engine's first, with their
// identity: the monitor on the offscreen screen, the generic display on none.
TEST_F(KaleonSDKWrapperTest, SimulatedDisplaysAreListedWithTheirIdentity)
{
    std::optional<QGuiApplication> app;
    static int argc = 1;
    static char name[] = "Generic_tests";
    static char* argv[] = { name, nullptr };
    if (!QCoreApplication::instance())
        app.emplace(argc, argv);
    qputenv("VELQUOR_SIMULATION", "1");
    const std::string path = Instruments::sceneFilePath();
    ASSERT_TRUE(Instruments::writeSceneFile(path, Instruments::defaultScene(Instruments::sceneFolder())));

    const QList<DisplayEntry> displays = wrapper()->displayList();
    qunsetenv("VELQUOR_SIMULATION");
    ::unlink(path.c_str());
    ASSERT_EQ(displays.size(), 2);
    EXPECT_EQ(displays[0].name, QStringLiteral("Ordvane OA2512"));
    EXPECT_EQ(displays[0].hardwareId, QStringLiteral("ODV:Ordvane OA2512"));
    EXPECT_EQ(displays[0].manufacturerId, QStringLiteral("ODV"));
    EXPECT_EQ(displays[0].serialNumber, QStringLiteral("SIM2512001"));
    EXPECT_EQ(displays[0].displayId, 0);
    EXPECT_TRUE(displays[0].primary);
    EXPECT_EQ(displays[0].refreshRate, 60);
    EXPECT_EQ(displays[1].name, QStringLiteral("Velquor Virtual 24"));
    EXPECT_EQ(displays[1].hardwareId, QStringLiteral("VLQ:Velquor Virtual 24"));
    EXPECT_EQ(displays[1].manufacturerId, QStringLiteral("VLQ"));
    EXPECT_EQ(displays[1].displayId, 1);
    EXPECT_FALSE(displays[1].primary);
    EXPECT_FALSE(displays[1].appleDisplay);
}

TEST_F(KaleonSDKWrapperTest, DisplaysWithoutNamesAreNumberedInEachListing)
{
    std::optional<QGuiApplication> app;
    static int argc = 1;
    static char name[] = "Generic_tests";
    static char* argv[] = { name, nullptr };
    if (!QCoreApplication::instance())
        app.emplace(argc, argv);
    ASSERT_NE(qobject_cast<QGuiApplication*>(QCoreApplication::instance()), nullptr);
    // The offscreen platform's one screen has neither a model nor an output name.
    ASSERT_EQ(QGuiApplication::screens().size(), 1);
    ASSERT_TRUE(QGuiApplication::primaryScreen()->model().isEmpty());
    ASSERT_TRUE(QGuiApplication::primaryScreen()->name().isEmpty());

    for (int listing = 0; listing < 2; ++listing) {
        const QList<DisplayEntry> displays = wrapper()->displayList();
        ASSERT_EQ(displays.size(), 1);
        EXPECT_EQ(displays[0].name, QStringLiteral("Display 1"));
        EXPECT_EQ(displays[0].deviceName, QStringLiteral("Display 2"));
        EXPECT_EQ(displays[0].displayId, 0);
        EXPECT_TRUE(displays[0].primary);
        EXPECT_FALSE(displays[0].appleDisplay);
        EXPECT_EQ(displays[0].refreshRate, 60);
        // Neither a record nor a technology list here: the list's fallback type.
        EXPECT_EQ(displays[0].technologyType, QStringLiteral("Generic Type 9"));
    }
    QStringList lines = logLines("DisplayLogger.txt");
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("INFO  Display technology type (from calibration matrix) for display "
                                                 "name: [Display 1] Technology Type: [Generic Type 9]")));
    EXPECT_TRUE(lines[3].endsWith(
        QStringLiteral("INFO  Display refresh rate for display name: [Display 1] Refresh Rate: [60]")));

    KLTestFailNextCall("ZVGetDisplayList", KL_NO_DISPLAYS_FOUND);
    EXPECT_TRUE(wrapper()->displayList().isEmpty());
    lines = logLines("DisplayLogger.txt");
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[4].endsWith(QStringLiteral("Error in getting display list: 73")));
}

} // namespace
