// The CxF3 wrapper frame, and the CxF3 text a display profile carries read back through the engine
// and the profile objects.
#include "CxfWrapper.h"
#include "ColorToolsLogger.h"
#include "CxfIO.h"
#include "DisplayProfileWrapper.h"
#include "ILogMessageObserver.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLCxf3.h"
#include "Kaleon/KLCxf3Records.h"
#include "Kaleon/KLProfile.h"
#include "KaleonUtilities.h"
#include "LogStream.h"
#include "PlusNColor.h"
#include "Profile.h"
#include "TestChartInfo.h"
#include "WrappersTestSupport.h"

#include <cmath>

namespace {

// Lines of the program-wide logger's stream 0.
class StreamLines : public ILogMessageObserver {
public:
    StreamLines()
    {
        ZVCT::ColorToolsLogger::getInstance();
        ZVCT::ColorToolsLogger::getStream(0)->attach(this);
    }
    ~StreamLines() override { ZVCT::ColorToolsLogger::getStream(0)->detach(this); }
    StreamLines(const StreamLines&) = delete;
    StreamLines& operator=(const StreamLines&) = delete;
    void update(const std::string& text) override { lines << QString::fromStdString(text); }
    void updateStatus(int) override { }
    QStringList lines;
};

class CxfWrapperTest : public WrappersTest {
protected:
    void SetUp() override
    {
        // The wrapper's constants live for the run; they are made before the handle count starts.
        CxfWrapper::targetGroup();
        CxfWrapper::measurementGroup();
        CxfWrapper::uvMeasurementGroup();
        CxfWrapper::visMeasurementGroup();
        WrappersTest::SetUp();
    }
    QString lastLine() const
    {
        const QStringList lines = logLines();
        return lines.isEmpty() ? QString() : lines.last();
    }
};

TEST_F(CxfWrapperTest, CalibrationStandardFromName)
{
    const std::pair<const char*, int> cases[] = { { "", 0 }, { "ZVGA", 1 }, { "zvga data", 1 }, { "old ZVDI set", 3 },
        { "NIST or Reference", 4 }, { "unknown ZVGA", 0 }, { "KVDI", 2 }, { "Reference", 5 }, { "none", 0 } };
    for (const auto& c : cases)
        EXPECT_EQ(CxfWrapper::calibrationStandardFromName(QString::fromLatin1(c.first)), c.second) << c.first;
}

TEST_F(CxfWrapperTest, ConstantsAreEngineStringsAndText)
{
    EXPECT_EQ(CxfWrapper::getInstance(), CxfWrapper::getInstance());
    EXPECT_EQ(CxfWrapper::targetGroupText(), QStringLiteral("Target"));
    EXPECT_STREQ(ZVUniStringToUtf8(CxfWrapper::uvMeasurementGroup()), "UVMeasurement");
    EXPECT_EQ(CxfWrapper::visMeasurementGroupText(), QStringLiteral("VISMeasurement"));
    EXPECT_EQ(CxfWrapper::measurementGroupText(), QStringLiteral("Measurement"));
    EXPECT_EQ(CxfWrapper::kAmbientLuminanceKey, QStringLiteral("Zelm_Luminance"));
    EXPECT_EQ(CxfWrapper::kAmbientLuxKey, QStringLiteral("Lux"));
}

TEST_F(CxfWrapperTest, ExtraInkNamesGoIntoTheParameters)
{
    KLStatus st = KL_FAILURE;
    ZVProfilePrinterParamsRef params = ZVProfilePrinterParamsCreate(&st);
    TestChartInfo chart;
    chart.setColorSpace(1);
    EXPECT_TRUE(CxfWrapper::getInstance()->addNColorNames(params, chart));
    EXPECT_EQ(ZVProfilePrinterParamsGetExtraColorNameCount(params, &st), 0);

    chart.setColorSpace(5);
    const char* names[] = { "Orange", "Green", "Violet", "Grün" };
    for (int ink = 1; ink <= 4; ++ink)
        ASSERT_TRUE(chart.setPlusNColor(ink, PlusNColor(ink, QString::fromUtf8(names[ink - 1]), 50, 10, 10)));
    EXPECT_TRUE(CxfWrapper::getInstance()->setExtraColorNames(params, chart));
    ASSERT_EQ(ZVProfilePrinterParamsGetExtraColorNameCount(params, &st), 4);
    for (int ink = 1; ink <= 4; ++ink) {
        ZVUniStringRef name = ZVProfilePrinterParamsCopyExtraColorName(params, ink, &st);
        EXPECT_STREQ(ZVUniStringToUtf8(name), names[ink - 1]);
        ZVUniStringRelease(name);
    }

    for (int space : { -1, 6 }) {
        chart.setColorSpace(space);
        EXPECT_FALSE(CxfWrapper::getInstance()->addNColorNames(params, chart));
        EXPECT_TRUE(lastLine().endsWith(QStringLiteral("Unsupported colorspace: %1").arg(space))) << space;
    }
    chart.setColorSpace(3);
    KLTestFailNextCall("ZVProfilePrinterParamsSetExtraColorNames", KL_BAD_PARAMETER);
    EXPECT_FALSE(CxfWrapper::getInstance()->addNColorNames(params, chart));
    EXPECT_TRUE(lastLine().endsWith(QStringLiteral(
        "Error marshaling patch data to cxf. Error occurred while adding N-Color names. Error code: 27")));
    ZVProfilePrinterParamsRelease(params);
}

// A built display profile on a synthetic sRGB display, saved with cxfText embedded.
QString savedDisplayProfile(const QString& file, const QString& cxfText)
{
    ZVProfileDisplayParamsRef params = ZVProfileDisplayParamsCreate(nullptr);
    ZVDisplayProfileObjectRef object = ZVDisplayProfileObjectRefCreate(params, nullptr);
    ZVProfileDisplayParamsRelease(params);
    EXPECT_TRUE(object);
    QList<ZVCT::Patch> patches;
    EXPECT_TRUE(DisplayProfileWrapper::getTargetPreview(object, false, patches));
    KLStatus st = KL_FAILURE;
    std::vector<ZVColorRef> rgb, xyz;
    for (ZVCT::Patch& patch : patches) {
        ZVCT::ColorValue* target = nullptr;
        EXPECT_TRUE(patch.targetColor(kZVColorSpaceRGB, target));
        const QVector<double> c = target->coordinates();
        double v[3];
        const double m[3][3] = { { 0.4124, 0.3576, 0.1805 }, { 0.2126, 0.7152, 0.0722 }, { 0.0193, 0.1192, 0.9505 } };
        for (int row = 0; row < 3; ++row) {
            v[row] = 0.2;
            for (int k = 0; k < 3; ++k)
                v[row] += 100 * m[row][k] * std::pow(c[k] / 255, 2.2);
        }
        rgb.push_back(ZVColorCreate(c.constData(), 3, kZVColorSpaceRGB, nullptr, &st));
        xyz.push_back(ZVColorCreate(v, 3, kZVColorSpaceXYZ, nullptr, &st));
    }
    EXPECT_EQ(ZVDiplayProfileObjectSetPatches(object, rgb.data(), xyz.data(), rgb.size()), KL_SUCCESS);
    for (size_t i = 0; i < rgb.size(); ++i) {
        ZVColorRelease(rgb[i]);
        ZVColorRelease(xyz[i]);
    }
    EXPECT_TRUE(DisplayProfileWrapper::buildProfile(object));
    EXPECT_TRUE(DisplayProfileWrapper::saveProfile(object, cxfText, file));
    ZVDisplayProfileObjectRefRelease(object);
    return file;
}

// A bare reader that stamps the application as the 1.1 writers do.
class StampingIO : public CxfIO {
public:
    using CxfIO::CxfIO;
    void stamp()
    {
        KLStatus st = KL_FAILURE;
        ZVUniStringRef app = ZVUniStringCreate("Velquor"), version = ZVUniStringCreate("1.1.0");
        EXPECT_TRUE(ZVCxf3SetAppVersion(stream, app, version, &st));
        ZVUniStringRelease(app);
        ZVUniStringRelease(version);
    }
};

// The text of a document holding display parameters with ambient 120 lux.
QString displayDocument()
{
    StampingIO io(ZVCT::ColorToolsLogger::getStream(0));
    KLStatus st = KL_FAILURE;
    ZVProfileDisplayParamsRef params = ZVProfileDisplayParamsCreate(&st);
    ZVProfileDisplayParamsSetAmbient(params, 120, &st);
    ZVNameValueMapRef map = ZVNameValueMapCreate(&st);
    KaleonUtilities::addNameValue(map, QStringLiteral("DisplayName"), QStringLiteral("Test"));
    ZVProfileDisplayParamsSetCustomAttributes(params, map, &st);
    EXPECT_TRUE(io.addProfileParams(ZVProfileParamsFromDisplay(params)));
    EXPECT_TRUE(io.addCustomAttributes(map));
    ZVNameValueMapRelease(map);
    ZVProfileDisplayParamsRelease(params);
    io.stamp();
    return io.writeString();
}

TEST_F(CxfWrapperTest, DisplayProfileCarriesItsCxf3Text)
{
    ZVCT::ColorToolsLogger::getInstance();
    const QString text = displayDocument();
    ASSERT_FALSE(text.isEmpty());
    const QString file = savedDisplayProfile(path(QStringLiteral("display.icc")), text);

    KLStatus st = KL_FAILURE;
    ZVUniStringRef enginePath = ZVUniStringCreate(file.toUtf8().constData());
    ZVUniStringRef byPath = ZVProfileGetCxfDataBuffer(enginePath, &st);
    EXPECT_EQ(st, KL_SUCCESS);
    EXPECT_EQ(QString::fromUtf8(ZVUniStringToUtf8(byPath)), text);
    ZVUniStringRelease(byPath);
    ZVProfileRef profile = ZVProfileFromPathCreate(enginePath, &st);
    ZVUniStringRef byHandle = ZVProfileGetCxfDataBufferFromProfile(profile, &st);
    EXPECT_EQ(QString::fromUtf8(ZVUniStringToUtf8(byHandle)), text);
    ZVUniStringRelease(byHandle);
    ZVProfileRelease(profile);

    cmsHPROFILE raw = cmsOpenProfileFromFile(file.toUtf8().constData(), "r");
    ASSERT_TRUE(raw);
    const cmsUInt32Number size = cmsReadRawTag(raw, cmsTagSignature(KL_CXF_TAG_SIGNATURE), nullptr, 0);
    QByteArray tag(int(size), '\0');
    cmsReadRawTag(raw, cmsTagSignature(KL_CXF_TAG_SIGNATURE), tag.data(), size);
    cmsCloseProfile(raw);
    EXPECT_TRUE(tag.startsWith("text"));
    EXPECT_EQ(QString::fromUtf8(tag.mid(8).constData()), text);

    ZVStreamHandle stream = ZVCxf3ProfileOpenStream(enginePath, &st);
    ASSERT_TRUE(stream);
    ZVUniStringRef creator = nullptr, application = nullptr, version = nullptr;
    EXPECT_TRUE(ZVCxf3ProfileGetVersionInfo(stream, &creator, &application, &version, &st));
    EXPECT_STREQ(ZVUniStringToUtf8(creator), "Zevrin - Kaleon");
    EXPECT_STREQ(ZVUniStringToUtf8(application), "Velquor");
    EXPECT_STREQ(ZVUniStringToUtf8(version), "1.1.0");
    ZVUniStringRelease(creator);
    ZVUniStringRelease(application);
    ZVUniStringRelease(version);
    const char* data = nullptr;
    EXPECT_TRUE(ZVCxf3ProfileGetCxfData(stream, &data, &st));
    EXPECT_EQ(QString::fromUtf8(data), text);
    ZVCxf3CloseStream(stream, &st);
    ZVUniStringRelease(enginePath);

    EXPECT_EQ(CxfWrapper::getInstance()->profileCxfData(file), text);
    EXPECT_TRUE(CxfWrapper::getInstance()->checkProfileHasCxfData(file));
    EXPECT_TRUE(prompts.texts.isEmpty());
    // The parameters embedded there.
    ZVProfileParamsRef embedded = CxfWrapper::getInstance()->profileParamsFromProfile(file);
    ASSERT_TRUE(embedded);
    EXPECT_EQ(ZVProfileParamsGetKind(embedded), 2);
    EXPECT_EQ(ZVProfileDisplayParamsGetAmbient(reinterpret_cast<ZVProfileDisplayParamsRef>(embedded), &st), 120);
    ZVProfileParamsRelease(embedded);
    EXPECT_FALSE(CxfWrapper::getInstance()->profileParamsFromProfile(path(QStringLiteral("no profile.icc"))));

    DisplayProfile display;
    ASSERT_TRUE(display.load(file));
    EXPECT_TRUE(display.loadEmbeddedCxf());
    EXPECT_TRUE(display.loadEmbeddedCxf());
    ASSERT_TRUE(display.loadDisplayParams());
    double lux = 0;
    EXPECT_TRUE(display.ambientLux(lux));
    EXPECT_EQ(lux, 120);
    ZVNameValueMapRef attributes = ZVProfileDisplayParamsGetCustomAttributes(display.paramsHandle(), &st);
    EXPECT_EQ(KaleonUtilities::toQMap(attributes), (QMap<QString, QString> { { "DisplayName", "Test" } }));
    ZVNameValueMapRelease(attributes);
}

TEST_F(CxfWrapperTest, ProfilesWithoutAWellFormedTagAreRefused)
{
    StreamLines log;
    const QString plain = save(cmsCreate_sRGBProfile(), QStringLiteral("plain.icc"));
    DisplayProfile profile;
    ASSERT_TRUE(profile.load(plain));
    EXPECT_FALSE(profile.loadEmbeddedCxf());
    ASSERT_FALSE(log.lines.isEmpty());
    EXPECT_TRUE(log.lines.last().contains(QStringLiteral("ERROR")));
    EXPECT_TRUE(log.lines.last().endsWith(QStringLiteral("Profilename: ") + plain)) << log.lines.last().toStdString();
    EXPECT_FALSE(profile.loadDisplayParams());
    double lux = 0;
    EXPECT_FALSE(profile.ambientLux(lux));
    EXPECT_FALSE(CxfWrapper::getInstance()->checkProfileHasCxfData(plain));
    EXPECT_FALSE(CxfWrapper::getInstance()->checkProfileHasCxfData(path(QStringLiteral("no profile.icc"))));
    const QString lacks = QStringLiteral("This profile lacks CxF data\nand cannot be modified or optimized further.");
    EXPECT_EQ(prompts.texts, (QStringList { lacks, lacks }));

    const std::pair<const char*, QByteArray> tags[] = {
        { "not a text tag", QByteArray("desc\0\0\0\0<x/>\0", 13) },
        { "shorter than its header", QByteArray("text", 4) },
        { "without its NUL", QByteArray("text\0\0\0\0<CxF/>", 14) },
    };
    for (const auto& t : tags) {
        cmsHPROFILE p = cmsCreate_sRGBProfile();
        cmsWriteRawTag(
            p, cmsTagSignature(KL_CXF_TAG_SIGNATURE), t.second.constData(), cmsUInt32Number(t.second.size()));
        const QString file = save(p, QStringLiteral("bad.icc"));
        KLStatus st = KL_SUCCESS;
        ZVUniStringRef enginePath = ZVUniStringCreate(file.toUtf8().constData());
        EXPECT_EQ(ZVProfileGetCxfDataBuffer(enginePath, &st), nullptr) << t.first;
        EXPECT_EQ(st, KL_ERROR_READ_TAG) << t.first;
        ZVUniStringRelease(enginePath);
    }
    KLStatus st = KL_SUCCESS;
    ZVUniStringRef enginePath = ZVUniStringCreate(plain.toUtf8().constData());
    EXPECT_EQ(ZVProfileGetCxfDataBuffer(enginePath, &st), nullptr);
    EXPECT_EQ(st, KL_ICC_MISS_TAG);
    EXPECT_EQ(ZVCxf3ProfileOpenStream(enginePath, &st), nullptr);
    ZVUniStringRelease(enginePath);
    EXPECT_EQ(ZVProfileGetCxfDataBufferFromProfile(nullptr, &st), nullptr);
    EXPECT_EQ(st, KL_INVALID_PROFILE_HANDLE);
}

} // namespace
