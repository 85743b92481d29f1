// The display options record on the real engine: its defaults, copy rules, colour spaces, the
// parameter build with every failure it can meet, the stored attributes and their reader.
#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>

#include <clocale>

#include "Customization.h"
#include "DisplayColorSpace.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplaySelector.h"
#include "Kaleon/KLDisplayMatching.h"
#include "Kaleon/KLString.h"
#include "Kaleon/KLTesting.h"
#include "KaleonUtilities.h"
#include "LogFileWatch.h"
#include "OptionTables.h"
#include "VelquorSettings.h"
#include "WorkflowSettings.h"
#include "xyColorValue.h"

namespace {

std::string joined(const QStringList& lines)
{
    return lines.join(QLatin1Char('|')).toStdString();
}

class DisplayOptionsRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSettings(Customization::getInstance()->organizationName(), Customization::getInstance()->applicationName())
            .clear();
        VelquorSettings::resetForTests();
        WorkflowSettings::resetForTests();
        DisplayProfileOptionsInfo::resetInstance();
        DisplaySelector::resetForTests();
        // One display without EDID: the make-and-model look-up of display 0 finds it.
        KLTestSetHostDisplays(nullptr, nullptr, 1);
        handlesAtStart = KLTestLiveHandleCount();
    }
    void TearDown() override
    {
        KLTestClearFailures();
        KLTestSetHostDisplays(nullptr, nullptr, -1);
        DisplayProfileOptionsInfo::resetInstance();
        EXPECT_EQ(KLTestLiveHandleCount(), handlesAtStart) << "every engine handle is released";
        VelquorSettings::resetForTests();
        WorkflowSettings::resetForTests();
    }

    static QMap<QString, QString> attributesOf(ZVProfileDisplayParamsRef params)
    {
        KLStatus status = KL_FAILURE;
        ZVNameValueMapRef map = ZVProfileDisplayParamsGetCustomAttributes(params, &status);
        const QMap<QString, QString> out = map ? KaleonUtilities::toQMap(map) : QMap<QString, QString>();
        if (map)
            ZVNameValueMapRelease(map);
        return out;
    }

    static void setAttribute(ZVProfileDisplayParamsRef params, const char* key, const char* value)
    {
        KLStatus status = KL_FAILURE;
        ZVNameValueMapRef map = ZVProfileDisplayParamsGetCustomAttributes(params, &status);
        ASSERT_TRUE(map);
        ZVUniStringRef k = ZVUniStringCreate(key);
        ZVUniStringRef v = ZVUniStringCreate(value);
        ZVNameValueMapAddValue(map, k, v, &status);
        ZVUniStringRelease(k);
        ZVUniStringRelease(v);
        ZVNameValueMapRelease(map);
    }

    static void removeAttribute(ZVProfileDisplayParamsRef params, const char* key)
    {
        QMap<QString, QString> kept = attributesOf(params);
        kept.remove(QString::fromLatin1(key));
        KLStatus status = KL_FAILURE;
        ZVNameValueMapRef map = ZVNameValueMapCreate(&status);
        KaleonUtilities::toNameValueMap(map, kept);
        ZVProfileDisplayParamsSetCustomAttributes(params, map, &status);
        ZVNameValueMapRelease(map);
    }

    long handlesAtStart = 0;
};

TEST_F(DisplayOptionsRecordTest, AFreshRecordHoldsTheDefaults)
{
    DisplayProfileOptionsInfo options;
    EXPECT_EQ(options.whitePointType(), 3);
    EXPECT_EQ(options.illuminantIndex(), 2);
    EXPECT_EQ(options.luminance, 120.0);
    EXPECT_EQ(options.gammaType, 0);
    EXPECT_EQ(options.gamma, 2.2);
    EXPECT_EQ(options.profileVersion, 1);
    EXPECT_EQ(options.profileType, 1);
    EXPECT_EQ(options.chromaticAdaptation, 0);
    EXPECT_EQ(options.colorSpaceIdentifier(), 0);
    EXPECT_EQ(options.contrastRatioType, 0);
    EXPECT_EQ(options.contrastRatio, -1);
    EXPECT_EQ(options.customBlackLuminance, 0.30000001192092896);
    EXPECT_EQ(options.measuredBlackLuminance, 0.30000001192092896);
    EXPECT_EQ(options.whitePointYxy(), (QList<double> { 1.0, 0.313, 0.329 }));
    EXPECT_EQ(options.whitePointUpVp(), (QList<double> { 0.198, 0.468 }));
    EXPECT_EQ(options.colorTemperature(), 5000);
    EXPECT_EQ(options.ambientLux, -1.0);
    EXPECT_TRUE(options.performPreCalibration);
    EXPECT_FALSE(options.performDdc);
    EXPECT_TRUE(options.hitTargetLuminance);
    EXPECT_EQ(options.profileObject(), nullptr);
    EXPECT_FALSE(options.profileReady());
    EXPECT_EQ(options.settingsName(), QStringLiteral("Default Settings"));
    EXPECT_EQ(DisplayProfileOptionsInfo::getInstance(), DisplayProfileOptionsInfo::getInstance());
}

TEST_F(DisplayOptionsRecordTest, TheResetReadsTheStoredChoices)
{
    struct Case {
        const char* what;
        QVariant whitePointIndex, typeSelected, value;
        int index;
        double luminance;
    };
    const Case cases[] = {
        { "nothing stored", {}, {}, {}, 2, 120 },
        { "an illuminant index outside the table", 7, {}, {}, 2, 120 },
        { "D50", 0, {}, {}, 0, 120 },
        { "preset 3", {}, 3, {}, 2, 160 },
        { "custom value", {}, 6, 95, 2, 95 },
        { "custom without value", {}, 6, {}, 2, 120 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VelquorSettings::resetForTests();
        WorkflowSettings::resetForTests();
        QSettings* native = VelquorSettings::instance();
        native->clear();
        if (c.whitePointIndex.isValid())
            native->setValue(QStringLiteral("White Point Index"), c.whitePointIndex);
        if (c.typeSelected.isValid())
            WorkflowSettings::instance()->setLastLuminanceTypeSelected(c.typeSelected.toInt());
        if (c.value.isValid())
            WorkflowSettings::instance()->setLastLuminanceValue(c.value.toInt());
        else
            WorkflowSettings::instance()->setLastLuminanceValue(-1);
        DisplayProfileOptionsInfo options;
        EXPECT_EQ(options.illuminantIndex(), c.index);
        EXPECT_EQ(options.luminance, c.luminance);
    }
}

TEST_F(DisplayOptionsRecordTest, NamesWhitesAndTheCopyRules)
{
    DisplayProfileOptionsInfo options;
    options.setProfileName(QStringLiteral("a<b>c:d?e"));
    EXPECT_EQ(options.profileName(), QStringLiteral("abcde"));
    options.setProfileName(QStringLiteral("x\"y/z|w*v\\u"));
    EXPECT_EQ(options.profileName(), QStringLiteral("xyzwvu"));

    options.setWhitePointType(DisplayProfileOptionsInfo::NativeWhite);
    EXPECT_TRUE(options.getWhitePointYxy().isEmpty());
    options.setWhitePointType(DisplayProfileOptionsInfo::StandardIlluminant);
    for (int outside : { -1, 4 }) {
        options.setIlluminantIndex(outside);
        EXPECT_TRUE(options.getWhitePointYxy().isEmpty()) << outside;
    }
    options.setIlluminantIndex(2);
    const QList<double> d65 = options.getWhitePointYxy();
    ASSERT_EQ(d65.size(), 3);
    EXPECT_NEAR(d65[1], 0.3127, 0.001);

    DisplayProfileOptionsInfo source;
    source.setColorSpace(3);
    source.setRedPrimary(0.7, 0.3);
    source.hasBrightnessControl = false;
    source.displaySerialNumber = QStringLiteral("S-1");
    source.displayManufacturerId = QStringLiteral("SRC");
    source.gamma = 1.8;
    source.setProfileName(QStringLiteral("Source"));
    ASSERT_TRUE(source.updateProfileObject(1));

    DisplayProfileOptionsInfo target;
    target.setColorSpace(7);
    target.setRedPrimary(0.6, 0.31);
    target.hasRgbGainControl = true;
    target.displaySerialNumber = QStringLiteral("T-1");
    target.displayManufacturerId = QStringLiteral("TGT");
    DisplayColorSpace* space = target.colorSpace();
    target = source;
    EXPECT_EQ(target.colorSpace(), space);
    EXPECT_EQ(target.colorSpaceIdentifier(), 7);
    EXPECT_EQ(target.redPrimaryPoint(), qMakePair(0.6, 0.31));
    EXPECT_TRUE(target.hasBrightnessControl);
    EXPECT_TRUE(target.hasRgbGainControl);
    EXPECT_EQ(target.displaySerialNumber, QStringLiteral("T-1"));
    EXPECT_EQ(target.displayManufacturerId, QStringLiteral("TGT"));
    EXPECT_EQ(target.profileObject(), nullptr);
    EXPECT_EQ(target.gamma, 1.8);
    EXPECT_EQ(target.profileName(), QStringLiteral("Source"));
    EXPECT_EQ(target.whitePointYxy(), source.getWhitePointYxy());
}

TEST_F(DisplayOptionsRecordTest, ColourSpacesAnswerTheirTable)
{
    struct Case {
        int identifier;
        int engineSpace;
        bool hasWhite;
        double x, y;
        bool toneCurve;
        double gamma;
        const char* curveName;
        bool custom, nativeWhite;
    };
    const double g22 = 2.200000047683716;
    const Case cases[] = {
        { 0, 1, true, 0.3127, 0.329, true, g22, "Standard (default)", false, false },
        { 1, 0, true, 0.3127, 0.329, false, -1, "sRGB", false, false },
        { 2, 3, true, 0.3127, 0.329, true, 2.0, "Custom", false, false },
        { 3, 2, true, 0.3127, 0.329, true, g22, "Standard (default)", false, false },
        { 4, 5, true, 0.314, 0.351, true, g22, "Standard (default)", false, false },
        { 5, 4, true, 0.3127, 0.329, true, g22, "Standard (default)", false, false },
        { 6, 6, false, 0, 0, true, g22, "Standard (default)", false, true },
        { 7, -1, false, 0, 0, true, g22, "Standard (default)", true, false },
        { 8, -1, false, 0, 0, true, g22, "Standard (default)", true, false },
        { 9, -1, true, 0.31, 0.316, true, g22, "Standard (default)", false, false },
        { 10, -1, true, 0.3127, 0.329, true, 2.799999952316284, "Custom", false, false },
        { 42, -1, false, 0, 0, true, g22, "Standard (default)", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier);
        DisplayColorSpace* space = DisplayColorSpace::factory(c.identifier);
        ASSERT_TRUE(space);
        EXPECT_EQ(KLTestDisplayMatchingRGBColorSpace(space->matchingParameters()), c.engineSpace);
        ZVCT::xyColorValue white;
        EXPECT_EQ(space->getWhitePoint(white), c.hasWhite);
        if (c.hasWhite) {
            EXPECT_DOUBLE_EQ(white.x(), c.x);
            EXPECT_DOUBLE_EQ(white.y(), c.y);
        }
        int index = -1;
        const bool d65 = c.hasWhite && c.x == 0.3127;
        EXPECT_EQ(space->getStandardIlluminant(index), d65);
        if (d65) {
            EXPECT_EQ(index, 2);
        }
        double gamma = -1;
        QString name;
        EXPECT_EQ(space->getToneCurve(gamma, name), c.toneCurve);
        EXPECT_EQ(gamma, c.gamma);
        EXPECT_EQ(name, QString::fromLatin1(c.curveName));
        EXPECT_EQ(space->isCustom, c.custom);
        EXPECT_EQ(space->nativeWhitePoint, c.nativeWhite);
        EXPECT_EQ(space->isSrgb(), c.identifier == 1);
        EXPECT_EQ(space->srgbCurve, c.identifier == 1);
        delete space;
    }

    DisplayProfileOptionsInfo options;
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    KLTestFailNextCall("ZVDisplayMatchingParamsSetRGBColorSpace", KL_ICC_ERROR);
    EXPECT_EQ(options.setColorSpace(0), nullptr);
    EXPECT_EQ(options.colorSpace(), nullptr);
    EXPECT_EQ(options.colorSpaceIdentifier(), -1);
    EXPECT_EQ(joined(log.errors()),
        "ZVDisplayMatchingParamsSetRGBColorSpace failed, error = 30.|DisplayColorSpace::factory(0) failed.");
}

TEST_F(DisplayOptionsRecordTest, TheBuildHandsTheEngineTheRecordsValues)
{
    struct Size {
        int size, initial, grid;
    };
    for (const Size& s : { Size { 0, 11, 64 }, Size { 1, 19, 125 }, Size { 2, 27, 343 }, Size { 3, 0, 0 } }) {
        SCOPED_TRACE(s.size);
        DisplayProfileOptionsInfo options;
        options.patchSetSize = s.size;
        ZVDisplayProfileObjectRef object = options.updateProfileObject(1);
        ASSERT_TRUE(object);
        unsigned long count = 99;
        KLStatus status = KL_FAILURE;
        ZVDisplayProfileObjectGetTargetPreview(object, &count, false, &status);
        EXPECT_EQ(count, static_cast<unsigned long>(s.initial));
        ZVDisplayProfileObjectGetTargetPreview(object, &count, true, &status);
        EXPECT_EQ(count, static_cast<unsigned long>(s.grid));
        EXPECT_EQ(options.updateProfileObject(1), object) << "modified, not made again";
        options.setProfileReady(true);
        options.releaseProfileObject();
        EXPECT_FALSE(options.profileReady());
    }

    struct Build {
        const char* what;
        int contrastKind, ratio;
        bool lut;
        int versionKey, workflowType;
        double contrast;
        int version, displayType;
    };
    const Build builds[] = {
        { "native contrast, normal mode", 0, 1000, false, 1, 1, 1000.0, 4, 1 },
        { "native contrast, LUT mode", 0, 1000, true, 1, 3, 0.0, 4, 1 },
        { "version 2, projector", 1, 500, false, 0, 4, 500.0, 2, 0 },
        { "easy projector", 2, 287, false, 3, 2, 287.0, 4, 0 },
    };
    for (const Build& b : builds) {
        SCOPED_TRACE(b.what);
        DisplayProfileOptionsInfo options;
        options.contrastRatioType = b.contrastKind;
        options.contrastRatio = b.ratio;
        options.applyLinearVideoLuts = b.lut;
        options.profileVersion = b.versionKey;
        ZVProfileDisplayParamsRef params = options.createProfileDisplayParams(b.workflowType);
        ASSERT_TRUE(params);
        KLStatus status = KL_FAILURE;
        EXPECT_EQ(ZVProfileDisplayParamsGetContrastRatio(params, &status), b.contrast);
        EXPECT_EQ(ZVProfileDisplayParamsGetProfileVersion(params, &status), b.version);
        int displayType = -1;
        KLTestDisplayParamsFlags(params, nullptr, nullptr, &displayType);
        EXPECT_EQ(displayType, b.displayType);
        int write = 0;
        unsigned int mmod[4] = { 9, 9, 9, 9 };
        KLTestDisplayParams_mmod(params, &write, mmod);
        EXPECT_EQ(write, 1);
        EXPECT_EQ(mmod[0] + mmod[1] + mmod[2] + mmod[3], 0u) << "a display without EDID gives zeros";
        ZVProfileDisplayParamsRelease(params);
    }
}

TEST_F(DisplayOptionsRecordTest, EveryFailingStepEndsTheBuildWithOneLine)
{
    struct Case {
        const char* call;
        const char* line;
    };
    const Case cases[] = {
        { "ZVProfileDisplayParamsCreate", "ZVProfileDisplayParamsCreate() failed, status = 30." },
        { "ZVProfileDisplayParamsSetContrastRatio", "ZVProfileDisplayParamsSetContrastRatio() failed, status = 30." },
        { "ZVProfileDisplayParamsSetBlackLuminance", "ZVProfileDisplayParamsSetBlackLuminance() failed, status = 30." },
        { "ZVProfileDisplayParamsSetNumIterativeGridPoints",
            "ZVProfileDisplayParamsSetNumIterativeGridPoints() failed, status = 30." },
        { "ZVProfileDisplayParamsSetNumInitialPatchSet",
            "ZVProfileDisplayParamsSetNumInitialPatchSet() failed, status = 30." },
        { "ZVNameValueMapCreate", "ZVNameValueMapCreate() failed, status = 30." },
        { "ZVNameValueMapAddValue", "attachVelquorMetadata() failed, status = 30." },
        { "ZVProfileDisplayParamsSetDictTagMap", "ZVProfileDisplayParamsSetDictTagMap() failed, status = 30." },
        { "ZVProfileDisplayParamsSetWrite_mmod_Tag", "ZVProfileDisplayParamsSetWrite_mmod_Tag() failed, status = 30." },
        { "ZVGet_mmod_TagInfo", "ZVGet_mmod_TagInfo() failed, status = 30." },
        { "ZVProfileDisplayParamsSet_mmod_TagInfo", "ZVProfileDisplayParamsSet_mmod_TagInfo() failed, status = 30." },
        { "ZVProfileDisplayParamsSetProfileVersion", "ZVProfileDisplayParamsSetProfileVersion() failed, status = 30." },
        { "ZVProfileDisplayParamsSetChromaticAdaptation",
            "ZVProfileDisplayParamsSetChromaticAdaptation() failed, status = 30." },
        { "ZVProfileDisplayParamsSetProfileType", "ZVProfileDisplayParamsSetProfileType() failed, status = 30." },
        { "ZVProfileDisplayParamsSetDisplayType", "ZVProfileDisplayParamsSetDisplayType() failed, status = 30." },
        { "ZVProfileDisplayParamsSetCustomAttributes",
            "ZVProfileDisplayParamsSetCustomAttributes() failed, status = 30." },
        { "ZVProfileDisplayParamsSetGamma", "Error setting gamma. Error code: 30" },
        { "ZVProfileDisplayParamsSetUseCIECAM02",
            "Failed to call ZVProfileDisplayParamsSetUseCIECAM02 with error code: 30" },
        { "ZVProfileDisplayParamsSetHasInternalLUTs",
            "Failed to call ZVProfileDisplayParamsSetHasInternalLUTs with error code: 30" },
    };
    DisplayProfileOptionsInfo options;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        const long before = KLTestLiveHandleCount();
        KLTestFailNextCall(c.call, KL_ICC_ERROR);
        EXPECT_EQ(options.createProfileDisplayParams(1), nullptr);
        EXPECT_EQ(joined(log.errors()), c.line);
        EXPECT_EQ(KLTestLiveHandleCount(), before);
        KLTestClearFailures();
    }

    // A display the registry does not list.
    options.setDisplayId(3);
    LogFileWatch unlisted(QStringLiteral("DisplayLogger.txt"));
    EXPECT_EQ(options.createProfileDisplayParams(1), nullptr);
    EXPECT_EQ(joined(unlisted.errors()), "ZVGet_mmod_TagInfo() failed, status = 48.");
    options.setDisplayId(0);

    // The kinds outside their tables.
    options.setWhitePointType(9);
    LogFileWatch white(QStringLiteral("DisplayLogger.txt"));
    EXPECT_EQ(options.createProfileDisplayParams(1), nullptr);
    EXPECT_TRUE(white.errors().contains(QStringLiteral("Unknown Whitepoint type"))) << joined(white.errors());
    options.setWhitePointType(3);
    options.setLuminanceType(8);
    LogFileWatch luminance(QStringLiteral("DisplayLogger.txt"));
    EXPECT_EQ(options.createProfileDisplayParams(1), nullptr);
    EXPECT_TRUE(luminance.errors().contains(QStringLiteral("Unknown luminance source type")))
        << joined(luminance.errors());
}

TEST_F(DisplayOptionsRecordTest, TheWriterStoresTheAttributesAsTheyAreRead)
{
    {
        DisplayProfileOptionsInfo options;
        KLTestFailNextCall("ZVDisplayMatchingParamsSetRGBColorSpace", KL_ICC_ERROR);
        options.setColorSpace(0);
        options.setMeasuredWhiteXyz({ 95.047, 100, 108.883 });
        options.setMeasuredBlackXyz({ 0.000012345, 1234567, 0 });
        options.flareCompensation = true;
        ZVProfileDisplayParamsRef params = options.createProfileDisplayParams(1);
        ASSERT_TRUE(params);
        const QMap<QString, QString> stored = attributesOf(params);
        EXPECT_EQ(stored.value("RGBPrimaries"), "6");
        EXPECT_EQ(stored.value("MeasuredWhiteResult"), "95.047|100|108.883");
        EXPECT_EQ(stored.value("MeasuredBlackResult"), "1.2345e-05|1.23457e+06|0");
        EXPECT_EQ(stored.value("Glarion"), "True");
        EXPECT_EQ(stored.value("StandardChartType"), "0");
        EXPECT_FALSE(stored.contains("ExtractedImageFilePath"));
        ZVProfileDisplayParamsRelease(params);
    }
    {
        // A German number format changes nothing.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        std::setlocale(LC_ALL, "de_DE.UTF-8");
        DisplayProfileOptionsInfo options;
        options.setColorSpace(7);
        options.setRedPrimary(0.64, 0.33);
        options.setGreenPrimary(0.3, 0.6);
        options.setBluePrimary(0.15, 0.06);
        options.setMeasuredBlackXyz({ 0.000012345, 0, 0 });
        options.contrastRatioType = DisplayProfileOptionsInfo::FromPrinterProfile;
        options.contrastProfilePath = QStringLiteral("/profiles/paper.icc");
        ZVProfileDisplayParamsRef params = options.createProfileDisplayParams(1);
        std::setlocale(LC_ALL, "C");
        QLocale::setDefault(before);
        ASSERT_TRUE(params);
        const QMap<QString, QString> stored = attributesOf(params);
        EXPECT_EQ(stored.value("RGBPrimaries"), "7|0.64|0.33|0.3|0.6|0.15|0.06");
        EXPECT_EQ(stored.value("MeasuredBlackResult"), "1.2345e-05|0|0");
        EXPECT_EQ(stored.value("ContrastRatioType"), "3") << "the number is added last";
        EXPECT_EQ(stored.value("ProfileForContrastRatio"), "/profiles/paper.icc");
        EXPECT_EQ(stored.value("Glarion"), "False");
        ZVProfileDisplayParamsRelease(params);
    }
    {
        DisplayProfileOptionsInfo options;
        options.applyLinearVideoLuts = true;
        options.useCiecam02 = true;
        options.luminance = 140;
        ZVProfileDisplayParamsRef params = options.createProfileDisplayParams(1);
        ASSERT_TRUE(params);
        KLStatus status = KL_FAILURE;
        EXPECT_EQ(ZVProfileDisplayParamsGetWhitePointType(params, &status), kZVDisplayWhiteNative);
        EXPECT_EQ(ZVProfileDisplayParamsGetGammaType(params, &status), kZVDisplayGammaNative);
        EXPECT_EQ(ZVProfileDisplayParamsGetUseCIECAM02(params, &status), 0);
        EXPECT_EQ(ZVProfileDisplayParamsGetApplyLinearVideoLuts(params, &status), 1);
        EXPECT_EQ(ZVProfileDisplayParamsGetLuminanceType(params, &status), 0);
        EXPECT_EQ(ZVProfileDisplayParamsGetTargetLuminosity(params, &status), 140.0);
        int hit = -1, luts = -1;
        KLTestDisplayParamsFlags(params, &hit, &luts, nullptr);
        EXPECT_EQ(hit, 0);
        EXPECT_EQ(luts, 1);
        const QMap<QString, QString> stored = attributesOf(params);
        EXPECT_FALSE(stored.contains("Glarion")) << "LUT mode adds nothing beyond the common entries";
        EXPECT_EQ(stored.value("ContrastRatioType"), "Native");
        ZVProfileDisplayParamsRelease(params);
    }
    {
        // A native luminance clears the hit-target flag, in the record too.
        DisplayProfileOptionsInfo options;
        options.setLuminanceType(DisplayProfileOptionsInfo::NativeLuminance);
        ZVProfileDisplayParamsRef params = options.createProfileDisplayParams(1);
        ASSERT_TRUE(params);
        int hit = -1;
        KLTestDisplayParamsFlags(params, &hit, nullptr, nullptr);
        EXPECT_EQ(hit, 0);
        EXPECT_FALSE(options.hitTargetLuminance);
        ZVProfileDisplayParamsRelease(params);
    }
}

TEST_F(DisplayOptionsRecordTest, TheReaderRestoresEachShareOrNothing)
{
    QTemporaryDir folder;
    const QString paper = folder.filePath(QStringLiteral("paper.icc"));
    QFile file(paper);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();

    DisplayProfileOptionsInfo source;
    source.setWhitePointType(DisplayProfileOptionsInfo::Daylight);
    source.setColorTemperature(6500);
    source.gamma = 2.4;
    source.contrastRatio = 1234;
    source.contrastRatioType = DisplayProfileOptionsInfo::CustomContrast;
    source.profileVersion = 0;
    source.patchSetSize = 2;
    ZVProfileDisplayParamsRef params = source.createProfileDisplayParams(1);
    ASSERT_TRUE(params);

    DisplayProfileOptionsInfo fresh;
    EXPECT_FALSE(fresh.loadFromAttributes(nullptr, 19));
    EXPECT_EQ(fresh.gamma, 2.2);
    ASSERT_TRUE(fresh.loadFromAttributes(params, 16));
    EXPECT_EQ(fresh.whitePointType(), DisplayProfileOptionsInfo::Daylight);
    EXPECT_EQ(fresh.colorTemperature(), 6500);
    EXPECT_EQ(fresh.gamma, 2.4);
    EXPECT_EQ(fresh.contrastRatio, 1234);
    EXPECT_EQ(fresh.profileVersion, 1) << "step 16 leaves the profile settings";
    ASSERT_TRUE(fresh.loadFromAttributes(params, 17));
    EXPECT_EQ(fresh.profileVersion, 0);
    EXPECT_EQ(fresh.patchSetSize, 0);
    ASSERT_TRUE(fresh.loadFromAttributes(params, 18));
    EXPECT_EQ(fresh.patchSetSize, 2);

    struct Case {
        const char* what;
        const char* key;
        const char* value; // null: the key is removed
        int contrastKind;
        int colorSpace;
        bool result;
    };
    const QByteArray paperPath = paper.toUtf8();
    const Case cases[] = {
        { "no RGBPrimaries gives colour space 1", "RGBPrimaries", nullptr, 1, 1, true },
        { "three parts fail and keep the colour space", "RGBPrimaries", "7|0.6|0.3", 1, 4, false },
        { "6 for none reads as 6", "RGBPrimaries", "6", 1, 6, true },
        { "a measured black point by name", "ContrastRatioType", "MeasuredBlackPoint", 5, 0, true },
        { "the ISO name", "ContrastRatioType", "ISO_287", 2, 0, true },
        { "Unknown", "ContrastRatioType", "Unknown", 1, 0, true },
        { "4 now reads 4", "ContrastRatioType", "4", 4, 0, true },
        { "5 reads 5", "ContrastRatioType", "5", 5, 0, true },
        { "3 without its profile", "ContrastRatioType", "3", 1, 0, true },
        { "empty", "ContrastRatioType", "", 1, 0, true },
        { "missing", "ContrastRatioType", nullptr, 1, 0, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZVProfileDisplayParamsRef edited = source.createProfileDisplayParams(1);
        ASSERT_TRUE(edited);
        if (c.value)
            setAttribute(edited, c.key, c.value);
        else
            removeAttribute(edited, c.key);
        DisplayProfileOptionsInfo target;
        target.setColorSpace(4);
        EXPECT_EQ(target.loadFromAttributes(edited, 16), c.result);
        EXPECT_EQ(target.colorSpaceIdentifier(), c.colorSpace);
        if (c.result) {
            EXPECT_EQ(target.contrastRatioType, c.contrastKind);
        }
        ZVProfileDisplayParamsRelease(edited);
    }

    // Kind 3 with an existing profile; flare in any letter case; a ratio that is not whole.
    ZVProfileDisplayParamsRef edited = source.createProfileDisplayParams(1);
    setAttribute(edited, "ContrastRatioType", "3");
    setAttribute(edited, "ProfileForContrastRatio", paperPath.constData());
    setAttribute(edited, "Glarion", "tRUE");
    KLStatus status = KL_FAILURE;
    ZVProfileDisplayParamsSetContrastRatio(edited, 1234.9, &status);
    DisplayProfileOptionsInfo target;
    ASSERT_TRUE(target.loadFromAttributes(edited, 16));
    EXPECT_EQ(target.contrastRatioType, 3);
    EXPECT_EQ(target.contrastProfilePath, paper);
    EXPECT_TRUE(target.flareCompensation);
    EXPECT_EQ(target.contrastRatio, 1234);

    // A step-19 read whose step 17 fails applies nothing of step 16.
    DisplayProfileOptionsInfo partial;
    KLTestFailNextCall("ZVProfileDisplayParamsGetProfileVersion", KL_ICC_ERROR);
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    EXPECT_FALSE(partial.loadFromAttributes(edited, 19));
    EXPECT_EQ(partial.contrastRatioType, 0);
    EXPECT_FALSE(partial.flareCompensation);
    EXPECT_EQ(joined(log.errors()), "Error calling ZVProfileDisplayParamsGetProfileVersion()");
    ZVProfileDisplayParamsRelease(edited);

    // Steps 16 and 18 need the attribute map; step 17 does not.
    KLStatus made = KL_FAILURE;
    ZVProfileDisplayParamsRef bare = ZVProfileDisplayParamsCreate(&made);
    DisplayProfileOptionsInfo plain;
    EXPECT_FALSE(plain.loadFromAttributes(bare, 16));
    EXPECT_FALSE(plain.loadFromAttributes(bare, 18));
    EXPECT_TRUE(plain.loadFromAttributes(bare, 17));
    ZVProfileDisplayParamsRelease(bare);
    ZVProfileDisplayParamsRelease(params);
}

// Stored numbers that no int holds read as none, not as whatever converting them would give.
TEST_F(DisplayOptionsRecordTest, NumbersBeyondAnIntReadAsNone)
{
    DisplayProfileOptionsInfo source;
    source.contrastRatio = 1234;
    source.patchSetSize = 2;
    ZVProfileDisplayParamsRef params = source.createProfileDisplayParams(1);
    ASSERT_TRUE(params);
    KLStatus status = KL_FAILURE;
    ZVProfileDisplayParamsSetContrastRatio(params, 2.2e11, &status);
    ASSERT_EQ(status, KL_SUCCESS);
    setAttribute(params, "RGBPrimaries", "-1e20");
    setAttribute(params, "StandardChartType", "1e20");
    DisplayProfileOptionsInfo target;
    target.setColorSpace(4);
    ASSERT_TRUE(target.loadFromAttributes(params, 16));
    EXPECT_EQ(target.contrastRatio, -1);
    EXPECT_EQ(target.colorSpaceIdentifier(), 0);
    ASSERT_TRUE(target.loadFromAttributes(params, 18));
    EXPECT_EQ(target.patchSetSize, 0);
    ZVProfileDisplayParamsRelease(params);
}

} // namespace
