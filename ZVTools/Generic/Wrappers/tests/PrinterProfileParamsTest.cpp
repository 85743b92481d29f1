// Printer profile parameters filled from the workflow models: the value mappings read back from
// the engine's object, the extra inks, the attributes, the optical-brightener data, and the one
// log line of each failure with nothing left behind.
#include <functional>

#include "CmykColorValue.h"
#include "KaleonSDKWrapper.h"
#include "KaleonUtilities.h"
#include "LightingInfo.h"
#include "MeasuredColorValue.h"
#include "OBCInfo.h"
#include "Patch.h"
#include "PlusNColorInfo.h"
#include "ProfileSettingsInfo.h"
#include "SpectralColorValue.h"
#include "TestChartInfo.h"
#include "WrappersTestSupport.h"
#include "XYZColorValue.h"

namespace {

// Used as a unique_ptr deleter, so parameters are released on every way out of a test, including
// the early return of a failed ASSERT. unique_ptr skips the deleter for null, so a refused build
// needs no special handling.
struct ParamsDeleter {
    void operator()(_ZVProfilePrinterParams* p) const { ZVProfilePrinterParamsRelease(p); }
};
using Params = std::unique_ptr<_ZVProfilePrinterParams, ParamsDeleter>;

// Makes a flat spectrum: all 36 samples hold the same level, so reading the first coordinate back
// is enough to tell which colour arrived.
ZVCT::SpectralColorValue* spectral(double level)
{
    return new ZVCT::SpectralColorValue(QVector<double>(36, level), eCalibrationStandardZVGA);
}

// A false target or a null measurement leaves that colour out of the patch altogether. The refusal
// cases use this to make patches that lack exactly one thing; a complete patch has the CMYK target
// 10, 20, 30, 0 and both measurements.
ZVCT::Patch patchWith(bool target, ZVCT::ColorValue* m0, ZVCT::ColorValue* m2)
{
    ZVCT::Patch patch;
    if (target)
        patch.addTargetColor(new ZVCT::CmykColorValue(QVector<double> { 10, 20, 30, 0 }));
    if (m0)
        patch.addMeasuredColor(eIlluminationM0, m0);
    if (m2)
        patch.addMeasuredColor(eIlluminationM2, m2);
    return patch;
}

// Reads the limit through a copy that is released here. The result is -1 when the status left by
// the value read is not success, which matches none of the limits the tests expect.
int inkLimitOf(ZVProfilePrinterParamsRef params)
{
    KLStatus st = -1;
    ZVInkLimitRef limit = ZVProfilePrinterParamsInkLimitCopy(params, &st);
    const int value = ZVInkLimitGetInkValue(limit, &st);
    ZVInkLimitRelease(limit);
    return st == KL_SUCCESS ? value : -1;
}

// The map comes from a Get call and is not released here, unlike the results of the Copy calls in
// the helpers around it.
QMap<QString, QString> attributesOf(ZVProfilePrinterParamsRef params)
{
    KLStatus st = -1;
    return KaleonUtilities::toQMap(ZVProfilePrinterParamsGetCustomAttributes(params, &st));
}

// The engine counts extra inks from 1 while the returned list counts from 0, so the name of ink 2
// is at index 1.
QStringList extraNamesOf(ZVProfilePrinterParamsRef params)
{
    KLStatus st = -1;
    QStringList names;
    const int count = ZVProfilePrinterParamsGetExtraColorNameCount(params, &st);
    for (int ink = 1; ink <= count; ++ink) {
        ZVUniStringRef name = ZVProfilePrinterParamsCopyExtraColorName(params, ink, &st);
        // fromUtf8 makes its own copy of the text, so the engine string can be released straight
        // after.
        names.append(QString::fromUtf8(ZVUniStringToUtf8(name)));
        ZVUniStringRelease(name);
    }
    return names;
}

// The defaults describe an ink without a generation: no points, and -1 for both amounts, which no
// test here sets.
struct InkRead {
    std::vector<double> fractions;
    std::vector<double> positions;
    double neutral = -1;
    double hue = -1;
    bool preserve = false;
};

// Empty arrays when the ink has no generation.
InkRead inkOf(ZVProfilePrinterParamsRef params, int ink)
{
    KLStatus st = -1;
    InkRead read;
    ZVInkGenerationRef generation = ZVProfilePrinterParamsExtraColorInkGenerationCopy(params, ink, &st);
    if (!generation)
        return read;
    const long count = ZVInkGenerationGetPointCount(generation, &st);
    // Both arrays must have their full size before the points are fetched, because the call writes
    // through the raw pointers and is told to expect that many elements.
    read.fractions.resize(size_t(count));
    read.positions.resize(size_t(count));
    ZVInkGenerationGetPoints(generation, read.fractions.data(), read.positions.data(), count, &st);
    read.neutral = ZVInkGenerationGetNeutralAmount(generation, &st);
    read.hue = ZVInkGenerationGetHueLikeness(generation, &st);
    read.preserve = ZVInkGenerationGetPreserveGamut(generation, &st);
    ZVInkGenerationRelease(generation);
    return read;
}

// Sets up plain CMYK settings and D50 lighting for every test. Tests change these members first
// and then build parameters from them, so the order of change and build decides what is read back.
class PrinterProfileParamsTest : public WrappersTest {
protected:
    void SetUp() override
    {
        WrappersTest::SetUp();
        // The settings number their spaces differently from the engine: -1 is unset, 0 RGB, 1
        // CMYK, and from 2 on CMYK with extra inks, so 2 gives one extra ink (five colours) and 5
        // gives four (eight colours).
        settings.setColorSpace(1);
        lighting.setStandardIlluminant(kZVIlluminantD50);
        wrapper = KaleonSDKWrapper::instance();
    }

    // Fills new parameters; null (with the parameters released) when the filler refuses.
    Params filled()
    {
        KLStatus st = -1;
        ZVProfilePrinterParamsRef params = ZVProfilePrinterParamsCreate(&st);
        // A refusing filler has already released the parameters, so handing them to the smart
        // pointer as well would release them twice. The result of the create call goes in
        // unchecked, since the filler itself refuses null.
        return Params(wrapper->fillPrinterProfileParams(params, settings) ? params : nullptr);
    }
    // With an empty log this returns an empty string, so a check on the end of the line fails
    // normally instead of reading from an empty list.
    QString lastLine() const
    {
        const QStringList lines = logLines();
        return lines.isEmpty() ? QString() : lines.last();
    }

    ProfileSettingsInfo settings;
    LightingInfo lighting;
    // Points to the shared instance, which the fixture uses but never deletes.
    KaleonSDKWrapper* wrapper = nullptr;
};

// Only the colour space is set by the fixture, so the other values show how the defaults of the
// settings arrive in the engine object.
TEST_F(PrinterProfileParamsTest, DefaultCmykSettingsReadBackWithTheirEngineValues)
{
    Params params = filled();
    ASSERT_TRUE(params);
    ZVProfilePrinterParamsRef p = params.get();
    KLStatus st = -1;
    EXPECT_EQ(ZVProfilePrinterParamsGetProfileVersion(p, &st), 4);
    EXPECT_EQ(ZVProfilePrinterParamsGetColorSpace(p, &st), kZVColorSpaceCMYK);
    // 400 equals 100 for each of the four inks; the six-colour default parameters in the last test
    // read 600 in the same way.
    EXPECT_EQ(inkLimitOf(p), 400);
    EXPECT_EQ(ZVProfilePrinterParamsGetSaturation(p, &st), 50.0);
    EXPECT_EQ(ZVProfilePrinterParamsGetSmoothness(p, &st), 50.0);
    EXPECT_EQ(ZVProfilePrinterParamsGetContrast(p, &st), 50.0);
    EXPECT_EQ(ZVProfilePrinterParamsGetNeutralizeGray(p, &st), 0.0);
    EXPECT_EQ(ZVProfilePrinterParamsGetTableBitDepth(p, &st), 16);
    // Engine sizes lie one above the settings' index: the next test shows 0 becoming 1 and 3
    // becoming 4, so 2 here fits index 1.
    EXPECT_EQ(ZVProfilePrinterParamsGetTableSizeAToBEnum(p, &st), 2);
    EXPECT_EQ(ZVProfilePrinterParamsGetTableSizeBToAEnum(p, &st), 2);
    EXPECT_EQ(ZVProfilePrinterParamsGetChromaticAdaptation(p, &st), kZVAdaptationBradford);
    EXPECT_TRUE(ZVProfilePrinterParamsGetEnableCxfData(p, &st));
    EXPECT_EQ(st, KL_SUCCESS);

    // This is a copy the test has to release itself, separately from the parameters held in
    // params.
    ZVBlackGenerationRef black = ZVProfilePrinterParamsBlackGenerationCopy(p, &st);
    ASSERT_TRUE(black);
    EXPECT_TRUE(ZVBlackGenerationGetIsIntelligentBlackEnabled(black, &st));
    EXPECT_FALSE(ZVBlackGenerationGetUseMaximumBlack(black, &st));
    EXPECT_EQ(ZVBlackGenerationGetBlackWidth(black, &st), 50.0);
    EXPECT_EQ(ZVBlackGenerationGetCurveType(black, &st), 4);
    const QList<BlackCoordinate> points = settings.blackCoordinates();
    ASSERT_FALSE(points.isEmpty());
    // The count has to match before the points are read, because the buffers below are sized from
    // the settings' list and not from the engine's count.
    ASSERT_EQ(ZVBlackGenerationGetCurveNumberOfPoints(black, &st), points.size());
    std::vector<double> x(size_t(points.size())), y(size_t(points.size()));
    ZVBlackGenerationGetCurvePoints(black, x.data(), y.data(), points.size(), &st);
    // Takes one value from each array at different places, the last x and the second y, to check
    // both the order of the points and which array is which.
    EXPECT_EQ(x.back(), points.last().x());
    EXPECT_EQ(y[1], points[1].y());
    ZVBlackGenerationRelease(black);

    // CMYK has no extra inks; the settings' own attributes are carried.
    EXPECT_FALSE(ZVProfilePrinterParamsHasExtraColorInkGeneration(p, 1, &st));
    EXPECT_TRUE(extraNamesOf(p).isEmpty());
    EXPECT_EQ(attributesOf(p), settings.toAttributeMap());
}

// Each case changes one setting, fills new parameters and reads one engine value, so a wrong
// mapping is reported under its own name.
TEST_F(PrinterProfileParamsTest, SettingsChoicesMapToEngineValues)
{
    // The what text appears in the failure message. The reader returns int, so enum and integer
    // getters and inkLimitOf all fit the same field.
    struct Case {
        const char* what;
        std::function<void(ProfileSettingsInfo&)> set;
        std::function<int(ZVProfilePrinterParamsRef)> read;
        int expected;
    };
    KLStatus st = -1;
    // The readers write their status into the shared local st by reference, which is sound because
    // they are called only within this test.
    auto aToB = [&](ZVProfilePrinterParamsRef p) { return ZVProfilePrinterParamsGetTableSizeAToBEnum(p, &st); };
    auto bToA = [&](ZVProfilePrinterParamsRef p) { return ZVProfilePrinterParamsGetTableSizeBToAEnum(p, &st); };
    auto adaptation = [&](ZVProfilePrinterParamsRef p) { return ZVProfilePrinterParamsGetChromaticAdaptation(p, &st); };
    auto version = [&](ZVProfilePrinterParamsRef p) { return ZVProfilePrinterParamsGetProfileVersion(p, &st); };
    auto space = [&](ZVProfilePrinterParamsRef p) { return ZVProfilePrinterParamsGetColorSpace(p, &st); };
    // Table indexes 0, 2 and 3 read back as 1, 3 and 4, while the out-of-range -1 and 9 give 5,
    // the same as index 4. The adaptation mapping is not in order: 0, 1, 2, 3 become 2, 5, 3, 4,
    // and the unknown 7 gives -1. ICC version 3 gives 0. An ink limit of 299.9 is cut to 299, not
    // rounded to 300.
    const std::vector<Case> cases = {
        { "A2B 0", [](ProfileSettingsInfo& s) { s.setAToBTableSize(0); }, aToB, 1 },
        { "A2B 3", [](ProfileSettingsInfo& s) { s.setAToBTableSize(3); }, aToB, 4 },
        { "A2B 4", [](ProfileSettingsInfo& s) { s.setAToBTableSize(4); }, aToB, 5 },
        { "A2B -1", [](ProfileSettingsInfo& s) { s.setAToBTableSize(-1); }, aToB, 5 },
        { "B2A 2", [](ProfileSettingsInfo& s) { s.setBToATableSize(2); }, bToA, 3 },
        { "B2A 9", [](ProfileSettingsInfo& s) { s.setBToATableSize(9); }, bToA, 5 },
        { "adaptation 0", [](ProfileSettingsInfo& s) { s.setChromaticAdaptation(0); }, adaptation, 2 },
        { "adaptation 1", [](ProfileSettingsInfo& s) { s.setChromaticAdaptation(1); }, adaptation, 5 },
        { "adaptation 2", [](ProfileSettingsInfo& s) { s.setChromaticAdaptation(2); }, adaptation, 3 },
        { "adaptation 3", [](ProfileSettingsInfo& s) { s.setChromaticAdaptation(3); }, adaptation, 4 },
        { "adaptation 7", [](ProfileSettingsInfo& s) { s.setChromaticAdaptation(7); }, adaptation, -1 },
        { "ICC 2", [](ProfileSettingsInfo& s) { s.setIccVersion(2); }, version, 2 },
        { "ICC 3", [](ProfileSettingsInfo& s) { s.setIccVersion(3); }, version, 0 },
        { "ink limit 299.9", [](ProfileSettingsInfo& s) { s.setInkLimit(299.9); }, inkLimitOf, 299 },
        { "RGB", [](ProfileSettingsInfo& s) { s.setColorSpace(0); }, space, kZVColorSpaceRGB },
        { "CMYK+1", [](ProfileSettingsInfo& s) { s.setColorSpace(2); }, space, kZVColorSpace5Color },
        { "CMYK+4", [](ProfileSettingsInfo& s) { s.setColorSpace(5); }, space, kZVColorSpace8Color },
    };
    for (const Case& c : cases) {
        // Restoring the defaults also unsets the colour space, so CMYK is chosen again right
        // after. The case's own change comes last; otherwise the cases that pick a colour space
        // would be overwritten.
        settings.setDefaults(true);
        settings.setColorSpace(1);
        c.set(settings);
        Params params = filled();
        ASSERT_TRUE(params) << c.what;
        EXPECT_EQ(c.read(params.get()), c.expected) << c.what;
    }
}

// Types 0 to 4 have their own curves; any other type takes type 2's.
TEST_F(PrinterProfileParamsTest, ExtraInksGetTheCurveOfTheirTypeAndTheirNames)
{
    // Space 4 is CMYK with three extra inks, one for each entry of the type list. The -3 is there
    // to reach the fallback curve.
    settings.setColorSpace(4);
    const int types[] = { 1, 4, -3 };
    for (int ink = 1; ink <= 3; ++ink) {
        // Works on a local copy, so the changes count only once setPlusNColor stores them back
        // under the same ink number.
        PlusNColor color = settings.plusNColor(ink);
        color.setName(QStringLiteral("Ink %1").arg(ink));
        color.inkGenerationType = types[ink - 1];
        // Neutral amount and hue likeness differ for each ink (10, 20, 30 and 89, 88, 87) and only
        // ink 2 turns gamut preservation off, so values attached to the wrong ink would show.
        color.neutralAmount = 10.0 * ink;
        color.hueLikeness = 90.0 - ink;
        color.preserveGamut = ink != 2;
        ASSERT_TRUE(settings.setPlusNColor(ink, color));
    }
    Params params = filled();
    ASSERT_TRUE(params);
    const InkRead first = inkOf(params.get(), 1);
    // Fractions run from 0 to 1 and positions from 0 to 100, to be read in pairs. Type 1 stays at
    // 0 until position 11, reaches 1 at 56 and is still 1 at 100.
    EXPECT_EQ(first.fractions, (std::vector<double> { 0, 0, 1, 1 }));
    EXPECT_EQ(first.positions, (std::vector<double> { 0, 11, 56, 100 }));
    EXPECT_EQ(first.neutral, 10.0);
    EXPECT_EQ(first.hue, 89.0);
    EXPECT_TRUE(first.preserve);
    const InkRead second = inkOf(params.get(), 2);
    // Type 4 needs just two points, because the fraction is 1 at both ends.
    EXPECT_EQ(second.fractions, (std::vector<double> { 1, 1 }));
    EXPECT_EQ(second.positions, (std::vector<double> { 0, 100 }));
    EXPECT_FALSE(second.preserve);
    const InkRead third = inkOf(params.get(), 3);
    // The curve type -3 falls back to: 0 at position 0, 1 at 56 and 1 at 100, without the flat
    // start that type 1 has.
    EXPECT_EQ(third.fractions, (std::vector<double> { 0, 1, 1 }));
    EXPECT_EQ(third.positions, (std::vector<double> { 0, 56, 100 }));
    KLStatus st = -1;
    EXPECT_FALSE(ZVProfilePrinterParamsHasExtraColorInkGeneration(params.get(), 4, &st));
    EXPECT_EQ(extraNamesOf(params.get()), (QStringList { "Ink 1", "Ink 2", "Ink 3" }));
    // Called directly for a space without extra inks, the setter returns -1. Filling CMYK settings
    // succeeds all the same, so this result does not count as a failure of the fill.
    EXPECT_EQ(wrapper->setExtraColorInkGeneration(kZVColorSpaceCMYK, params.get(), settings), -1);
}

// Trouble with an extra ink does not refuse the whole fill: the parameters come back, but the work
// on the inks stops at the one that failed.
TEST_F(PrinterProfileParamsTest, ARefusedInkGenerationLeavesTheEarlierInksAndNoNames)
{
    settings.setColorSpace(4);
    // The engine refuses a neutral amount of 150 when the generation of ink 2 is created. Ink 1 is
    // already stored by then, and ink 3 and the names are not reached.
    settings.setPlusNNeutralAmount(2, 150.0);
    Params params = filled();
    ASSERT_TRUE(params);
    EXPECT_FALSE(inkOf(params.get(), 1).fractions.empty());
    EXPECT_TRUE(inkOf(params.get(), 2).fractions.empty());
    EXPECT_TRUE(inkOf(params.get(), 3).fractions.empty());
    EXPECT_TRUE(extraNamesOf(params.get()).isEmpty());
    const QStringList lines = logLines();
    // One error line in total shows that the loop stops at ink 2 and does not go on to log ink 3
    // or the missing names.
    EXPECT_EQ(lines.filter(QStringLiteral("ERROR")).size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("Error 48 in ZVInkGenerationCreate()")));

    // The injected failure hits the next call of the setter, here the one for ink 1. The neutral
    // amount goes back to 50 so that creating the generations succeeds and does not add a refusal
    // of its own.
    KLTestFailNextCall("ZVProfilePrinterParamsSetExtraColorInkGeneration", KL_FAILURE);
    settings.setPlusNNeutralAmount(2, 50.0);
    EXPECT_TRUE(filled());
    EXPECT_TRUE(logLines().join('\n').contains(
        QStringLiteral("Error 1 in ZVProfilePrinterParamsSetExtraColorInkGeneration()")));
}

// Each refusal gives its own line, and the filler releases the parameters and what it made.
TEST_F(PrinterProfileParamsTest, EachFillFailureLogsItsCallAndReleasesEverything)
{
    // Space 2 has one extra ink, so the fill has a name to set and the injected failure of that
    // step can take effect.
    settings.setColorSpace(2);
    // Each pair holds the engine call to fail and the end of the expected log line. The two names
    // do not always agree: a failed ZVBlackGenerationCreate is logged as createBlackGen(), and a
    // failed ZVProfilePrinterParamsSetExtraColorNames as
    // ZVProfilePrinterParamsSetAdditionalColors(). Both attribute failures share one text.
    const std::pair<const char*, const char*> cases[] = {
        { "ZVProfilePrinterParamsSetProfileVersion", "Error calling ZVProfilePrinterParamsSetProfileVersion()" },
        { "ZVInkLimitCreate", "Error calling ZVInkLimitCreate()" },
        { "ZVProfilePrinterParamsSetInkLimit", "Error calling ZVProfilePrinterParamsSetInkLimit()" },
        { "ZVBlackGenerationCreate", "Error calling createBlackGen()" },
        { "ZVProfilePrinterParamsSetBlackGeneration", "Error calling ZVProfilePrinterParamsSetBlackGeneration()" },
        { "ZVProfilePrinterParamsSetExtraColorNames", "Error calling ZVProfilePrinterParamsSetAdditionalColors()" },
        { "ZVProfilePrinterParamsSetSaturation", "Error calling ZVProfilePrinterParamsSetSaturation()" },
        { "ZVProfilePrinterParamsSetSmoothness", "Error calling ZVProfilePrinterParamsSetSmoothness()" },
        { "ZVProfilePrinterParamsSetContrast", "Error calling ZVProfilePrinterParamsSetContrast()" },
        { "ZVProfilePrinterParamsSetNeutralizeGray", "Error calling ZVProfilePrinterParamsSetNeutralizeGray()" },
        { "ZVProfilePrinterParamsSetTableBitDepth", "Error calling ZVProfilePrinterParamsSetTableBitDepth()" },
        { "ZVProfilePrinterParamsSetTableSizeAToBWithEnum",
            "Error calling ZVProfilePrinterParamsSetTableSizeAToBWithEnum()" },
        { "ZVProfilePrinterParamsSetTableSizeBToAWithEnum",
            "Error calling ZVProfilePrinterParamsSetTableSizeBToAWithEnum()" },
        { "ZVProfilePrinterParamsSetColorSpace", "Error calling ZVProfilePrinterParamsSetColorSpace()" },
        { "ZVProfilePrinterParamsSetChromaticAdaptation",
            "Error calling ZVProfilePrinterParamsSetChromaticAdaptation()" },
        { "ZVProfilePrinterParamsSetCustomAttributes", "Failed to set custom attributes into the profile params." },
        { "ZVNameValueMapAppend", "Failed to set custom attributes into the profile params." },
        { "ZVProfilePrinterParamsSetEnableCxfData", "Error calling ZVProfilePrinterParamsSetEnableCxfData()" },
    };
    // With attributes already held, the merge appends to them.
    KLStatus st = -1;
    for (const auto& c : cases) {
        // Counted before the parameters are created, so an equal count after the refusal means
        // that the parameters and everything made during the fill are gone.
        const long handles = KLTestLiveHandleCount();
        ZVProfilePrinterParamsRef params = ZVProfilePrinterParamsCreate(&st);
        // QByteArray compares the text; comparing the two char pointers would compare addresses.
        // An empty map is enough to make the parameters hold attributes before the fill starts.
        if (QByteArray(c.first) == "ZVNameValueMapAppend") {
            ZVNameValueMapRef map = ZVNameValueMapCreate(&st);
            ZVProfilePrinterParamsSetCustomAttributes(params, map, &st);
            ZVNameValueMapRelease(map);
        }
        KLTestFailNextCall(c.first, KL_FAILURE);
        // The parameters are not released here after the call, because the refusing filler has
        // done that already.
        EXPECT_FALSE(wrapper->fillPrinterProfileParams(params, settings)) << c.first;
        // Drops a failure that was not used up, so it cannot strike during the next case.
        KLTestClearFailures();
        EXPECT_TRUE(lastLine().contains(QStringLiteral("ERROR"))) << c.first;
        EXPECT_TRUE(lastLine().endsWith(QString::fromLatin1(c.second))) << c.first << ": " << lastLine().toStdString();
        EXPECT_EQ(KLTestLiveHandleCount(), handles) << c.first;
    }

    // Null is how a failed create call reaches the filler, which is why the log names
    // ZVProfilePrinterParamsCreate() although the filler did not call it here.
    EXPECT_FALSE(wrapper->fillPrinterProfileParams(nullptr, settings));
    EXPECT_TRUE(lastLine().endsWith(QStringLiteral("Error calling ZVProfilePrinterParamsCreate()")));
}

// Settings without a colour space, as setDefaults leaves them, still make parameters: they carry
// the unset engine space, whose ink limit no chart takes.
TEST_F(PrinterProfileParamsTest, SettingsWithoutColorSpaceGiveTheUnsetEngineSpace)
{
    // This also undoes the CMYK choice made in SetUp, leaving the space at -1.
    settings.setDefaults(true);
    ASSERT_EQ(settings.colorSpace(), -1);
    Params params = filled();
    ASSERT_TRUE(params) << logLines().join('\n').toStdString();
    KLStatus st = -1;
    EXPECT_EQ(ZVProfilePrinterParamsGetColorSpace(params.get(), &st), kZVColorSpaceUnset);
    // The conversion to int cuts off decimals, the same way the fill turns 299.9 into 299.
    EXPECT_EQ(inkLimitOf(params.get()), int(settings.inkLimit()));
    EXPECT_FALSE(ZVProfilePrinterParamsHasExtraColorInkGeneration(params.get(), 1, &st));
    EXPECT_TRUE(extraNamesOf(params.get()).isEmpty());
    ZVInkLimitRef limit = ZVProfilePrinterParamsInkLimitCopy(params.get(), &st);
    ASSERT_TRUE(limit);
    int count = -1;
    EXPECT_EQ(ZVChartCreate(5, limit, &count, &st), nullptr);
    EXPECT_EQ(st, KL_COLORSPACE_MISMATCH);
    ZVInkLimitRelease(limit);

    // reset receives the new parameters before it releases the old ones, so for a moment both
    // exist. The next lines put the other builders through the same unset space, the last one with
    // no ink list at all.
    params.reset(wrapper->createPrinterProfileParams(settings));
    EXPECT_TRUE(params);
    params.reset(wrapper->createPrinterProfileParams(settings, lighting));
    EXPECT_TRUE(params);
    params.reset(wrapper->createDefaultPrinterProfileParams(-1, nullptr));
    ASSERT_TRUE(params);
    EXPECT_EQ(ZVProfilePrinterParamsGetColorSpace(params.get(), &st), kZVColorSpaceUnset);
    // Checks the log of the whole test, so none of the builds above may have logged an error on
    // its way to a usable result.
    EXPECT_TRUE(logLines().filter(QStringLiteral("ERROR")).isEmpty()) << logLines().join('\n').toStdString();
}

TEST_F(PrinterProfileParamsTest, ViewIlluminantIsTheLightingsAndFailuresLeaveTheParametersToTheCaller)
{
    // Differs from the D50 that SetUp chose, so a value left over from the fixture would not pass.
    lighting.setStandardIlluminant(kZVIlluminantD65);
    Params params = filled();
    ASSERT_TRUE(params);
    ASSERT_TRUE(wrapper->setViewIlluminantAndAttributes(params.get(), lighting));
    KLStatus st = -1;
    // The environment, the illuminant taken from it and the D65 reference are three separate
    // objects, and all three are released below.
    ZVViewingEnvironmentRef env = ZVProfilePrinterParamsViewIlluminantCopy(params.get(), &st);
    ZVIlluminantRef light = ZVViewingEnvironmentCreateIlluminantCopy(env, &st);
    ZVIlluminantRef d65 = ZVIlluminantCreateForStandard(kZVIlluminantD65, &st);
    // The two arrays start with different values, so a computation that wrote nothing could not
    // make them look equal. The illuminants are compared by their XYZ values, because the one read
    // back is a copy with its own handle.
    double got[3] = { 0, 0, 0 }, want[3] = { 1, 1, 1 };
    ZVComputeIlluminantXYZ(light, kZVObserver2Degree, got, &st);
    ZVComputeIlluminantXYZ(d65, kZVObserver2Degree, want, &st);
    EXPECT_EQ(st, KL_SUCCESS);
    EXPECT_DOUBLE_EQ(got[0], want[0]);
    EXPECT_DOUBLE_EQ(got[2], want[2]);
    ZVIlluminantRelease(d65);
    ZVIlluminantRelease(light);
    ZVViewingEnvironmentRelease(env);
    // The lighting adds no attributes, so the settings' stay as they were.
    EXPECT_EQ(attributesOf(params.get()), settings.toAttributeMap());

    // Unlike the filler, this method leaves the parameters alone when it fails, so the same object
    // can serve for all three failures and is still released by params.
    KLTestFailNextCall("ZVProfilePrinterParamsSetViewIlluminant", KL_FAILURE);
    EXPECT_FALSE(wrapper->setViewIlluminantAndAttributes(params.get(), lighting));
    EXPECT_TRUE(lastLine().endsWith(QStringLiteral("Error calling ZVProfilePrinterParamsSetViewIlluminant()")));
    // The attributes are written back even though the lighting adds none, so this setter is
    // reached and its failure refuses the call.
    KLTestFailNextCall("ZVProfilePrinterParamsSetCustomAttributes", KL_FAILURE);
    EXPECT_FALSE(wrapper->setViewIlluminantAndAttributes(params.get(), lighting));
    EXPECT_TRUE(lastLine().endsWith(QStringLiteral("Error calling ZVProfilePrinterParamsSetCustomAttributes()")));
    // A default LightingInfo gives no viewing environment, so the call fails before it has
    // anything to set.
    EXPECT_FALSE(wrapper->setViewIlluminantAndAttributes(params.get(), LightingInfo()));
    EXPECT_TRUE(lastLine().endsWith(QStringLiteral("Error calling createViewingEnvRef()")));
    // The caller still holds them: they read as before.
    EXPECT_EQ(ZVProfilePrinterParamsGetColorSpace(params.get(), &st), kZVColorSpaceCMYK);
}

TEST_F(PrinterProfileParamsTest, ChartParametersCarryTheMergedAttributesAndTheChartsInkNames)
{
    TestChartInfo chart;
    chart.setTitleString(QStringLiteral("Chart title"));
    chart.setColorSpace(3);
    PlusNColor orange = chart.plusNColor(1);
    orange.setName(QStringLiteral("Orange"));
    ASSERT_TRUE(chart.setPlusNColor(1, orange));
    settings.setColorSpace(3);
    // TitleString is set both on the chart and here, so the value read back shows which source
    // wins: the extra map over the chart.
    const QMap<QString, QString> extra { { QStringLiteral("TitleString"), QStringLiteral("from extra") },
        { QStringLiteral("Custom"), QStringLiteral("1") } };

    Params params(wrapper->createPrinterProfileParams(settings, lighting, chart, extra));
    ASSERT_TRUE(params);
    const QMap<QString, QString> attributes = attributesOf(params.get());
    EXPECT_EQ(attributes.value(QStringLiteral("TitleString")), QStringLiteral("from extra"));
    EXPECT_EQ(attributes.value(QStringLiteral("Custom")), QStringLiteral("1"));
    EXPECT_EQ(attributes.value(QStringLiteral("InkLimit")), chart.toAttributeMap().value(QStringLiteral("InkLimit")));
    // The settings' attributes were merged in first and stay.
    const QMap<QString, QString> own = settings.toAttributeMap();
    for (auto it = own.constBegin(); it != own.constEnd(); ++it)
        EXPECT_EQ(attributes.value(it.key()), it.value()) << it.key().toStdString();
    // The names come from the chart: the renamed ink 1 and, for ink 2, the name the chart already
    // had. Space 3 gives two extra inks, so there are two names.
    EXPECT_EQ(extraNamesOf(params.get()), (QStringList { "Orange", chart.plusNColor(2).name() }));
    KLStatus st = -1;
    EXPECT_TRUE(ZVProfilePrinterParamsHasViewIlluminant(params.get(), &st));

    // A chart space the names cannot be given for is logged, and the parameters still come back.
    chart.setColorSpace(7);
    // The settings keep space 3, so the parameters themselves can still be built and just the
    // naming from the chart's space 7 fails.
    params.reset(wrapper->createPrinterProfileParams(settings, lighting, chart));
    EXPECT_TRUE(params);
    EXPECT_TRUE(lastLine().endsWith(QStringLiteral("Unsupported colorspace: 7")));

    // Missing lighting, a failed create call and a failed attribute map all end in this same last
    // line. Each returns null, so the test has nothing to release.
    const QString refused = QStringLiteral("Failed to create profile params ref from profile setting.");
    EXPECT_EQ(wrapper->createPrinterProfileParams(settings, LightingInfo(), chart), nullptr);
    EXPECT_TRUE(lastLine().endsWith(refused));
    KLTestFailNextCall("ZVProfilePrinterParamsCreate", KL_MEM_ALLOC_ERROR);
    EXPECT_EQ(wrapper->createPrinterProfileParams(settings, lighting, chart), nullptr);
    EXPECT_TRUE(lastLine().endsWith(refused));
    // A map that cannot be made fails the build rather than dropping the attributes.
    KLTestFailNextCall("ZVNameValueMapCreate", KL_MEM_ALLOC_ERROR);
    EXPECT_EQ(wrapper->createPrinterProfileParams(settings, lighting, chart), nullptr);
    EXPECT_TRUE(lastLine().endsWith(refused));
}

// Adds a chart and optical-brightener data to the CMYK settings and lighting of the base fixture.
// Each test starts from complete patches, spoils or removes what it needs and then calls make().
class OBCParamsTest : public PrinterProfileParamsTest {
protected:
    void SetUp() override
    {
        PrinterProfileParamsTest::SetUp();
        chart.setColorSpace(1);
        obc.setN8Index(4);
        resetPatches();
    }
    // Two complete grey patches and three chart patches measured in M0 and M2.
    void resetPatches()
    {
        obc.clearPatches();
        chart.patches().clear();
        // M0 lies 0.05 above M2 for the grey patches and 0.02 above it for the chart patches
        // below, so swapped measurements or swapped sources change the numbers: grey 0.4 gives
        // 0.45 and 0.4, chart 0.9 gives 0.92 and 0.9.
        for (double level : { 0.6, 0.4 })
            obc.patches().append(patchWith(true, spectral(level + 0.05), spectral(level)));
        for (double level : { 0.9, 0.5, 0.2 })
            chart.patches().append(patchWith(true, spectral(level + 0.02), spectral(level)));
        // The lighting is restored too, because one refusal case replaces it with an empty one.
        lighting.setStandardIlluminant(kZVIlluminantD50);
    }
    void TearDown() override
    {
        // The patches must go before the base teardown. Their colours hold engine handles, and as
        // members they would otherwise live until after TearDown and still count as live handles.
        obc.clearPatches();
        chart.patches().clear();
        PrinterProfileParamsTest::TearDown();
    }
    // Builds from the members as they are at the time of the call. The caller owns the result and
    // gets null on a refusal.
    ZVProfilePrinterParamsRef make() { return wrapper->createPrinterProfileParams(settings, lighting, chart, obc); }

    OBCInfo obc;
    TestChartInfo chart;
};

TEST_F(OBCParamsTest, GreyPatchesAndChartSpectraGoIntoTheParameters)
{
    Params params(make());
    ASSERT_TRUE(params);
    KLStatus st = -1;
    // The data belongs to the parameters and is not released here. It must not be used once params
    // has been reset.
    ZVProfileOBCParamsRef data = ZVProfilePrinterParamsGetOBCParams(params.get(), &st);
    ASSERT_TRUE(data);
    const ZVColorRef *targets = nullptr, *m0 = nullptr, *m2 = nullptr;
    int count = 0;
    // Fills the pointers with arrays the test does not free. The same three variables are used
    // again below for the chart's spectra, so each group has to be checked before the next call.
    ZVProfileOBCParamsGetGrayPatches(data, &targets, &m0, &m2, &count, &st);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(wrapper->colorCoordinates(targets[1]), (QList<double> { 10, 20, 30, 0 }));
    EXPECT_DOUBLE_EQ(wrapper->colorCoordinates(m0[1]).first(), 0.45);
    EXPECT_DOUBLE_EQ(wrapper->colorCoordinates(m2[1]).first(), 0.4);
    ZVProfileOBCParamsGetMeasuredUVSpectrals(data, &m0, &m2, &count, &st);
    ASSERT_EQ(count, 3);
    EXPECT_DOUBLE_EQ(wrapper->colorCoordinates(m0[0]).first(), 0.92);
    EXPECT_DOUBLE_EQ(wrapper->colorCoordinates(m2[2]).first(), 0.2);
    EXPECT_EQ(KaleonUtilities::toQMap(ZVProfileOBCParamsGetOBCCustomAttributes(data, &st)), obc.toAttributeMap());

    // Without grey patches the chart's spectra still go in.
    obc.clearPatches();
    params.reset(make());
    // Fetched again because the reset released the parameters the earlier pointer came from.
    data = ZVProfilePrinterParamsGetOBCParams(params.get(), &st);
    ASSERT_TRUE(data);
    ZVProfileOBCParamsGetGrayPatches(data, &targets, &m0, &m2, &count, &st);
    EXPECT_EQ(count, 0);
    ZVProfileOBCParamsGetMeasuredUVSpectrals(data, &m0, &m2, &count, &st);
    EXPECT_EQ(count, 3);
}

// One chart patch of three without M2 is enough to leave the optical-brightener data out, yet the
// parameters are still built. A grey patch without M2, by contrast, refuses the whole build, as
// the next test shows.
TEST_F(OBCParamsTest, AChartWithoutM2CarriesNoOpticalBrightenerData)
{
    chart.patches()[1] = patchWith(true, spectral(0.5), nullptr);
    Params params(make());
    ASSERT_TRUE(params);
    KLStatus st = -1;
    EXPECT_EQ(ZVProfilePrinterParamsGetOBCParams(params.get(), &st), nullptr);
    // This status tells data that was never set apart from a read that failed.
    EXPECT_EQ(st, KL_NOT_PRESENT);
}

// Each refusal is one information line with the location, and no parameters.
TEST_F(OBCParamsTest, EachRefusalIsOneInformationLine)
{
    const QString prefix = QStringLiteral("KaleonSDKWrapper::createPrinterProfileParams(): ");
    struct Case {
        std::function<void()> spoil;
        QString text;
    };
    // A measurement that is absent fails its lookup, while an XYZ colour where a spectrum is
    // needed is found and then fails as a colour value. The text for
    // ZVProfileOBCParamsSetMeasuredUVSpectrals is written out in full because it has no space
    // after the colon and so cannot use the prefix. The codes 1 and 27 belong to KL_FAILURE and
    // KL_BAD_PARAMETER.
    const std::vector<Case> cases = {
        { [this] { obc.patches()[0] = patchWith(false, spectral(0.6), spectral(0.5)); },
            prefix + "targetColor() failed." },
        { [this] { obc.patches()[1] = patchWith(true, nullptr, spectral(0.5)); }, prefix + "gray M0 lookup failed." },
        { [this] { obc.patches()[1] = patchWith(true, new ZVCT::XYZColorValue(40, 42, 35), spectral(0.5)); },
            prefix + "gray M0 colorValue failed." },
        { [this] { obc.patches()[0] = patchWith(true, spectral(0.6), nullptr); }, prefix + "gray M2 lookup failed." },
        { [this] { obc.patches()[0] = patchWith(true, spectral(0.6), new ZVCT::XYZColorValue(40, 42, 35)); },
            prefix + "gray M2 colorValue failed." },
        { [this] { chart.patches()[2] = patchWith(true, new ZVCT::XYZColorValue(40, 42, 35), spectral(0.2)); },
            prefix + "M0 colorValue failed." },
        { [this] { chart.patches()[2] = patchWith(true, spectral(0.2), new ZVCT::XYZColorValue(40, 42, 35)); },
            prefix + "M2 colorValue failed." },
        { [] { KLTestFailNextCall("ZVProfileOBCParamsCreate", KL_FAILURE); },
            "Failed to create OBC Params Ref. Error Code: 1" },
        { [] { KLTestFailNextCall("ZVProfileOBCParamsSetGrayPatches", KL_BAD_PARAMETER); },
            prefix + "ZVProfileOBCParamsSetGrayPatches() failed. Error=27" },
        { [] { KLTestFailNextCall("ZVProfileOBCParamsSetMeasuredUVSpectrals", KL_FAILURE); },
            QStringLiteral("KaleonSDKWrapper::createPrinterProfileParams():ZVProfileOBCParamsSetMeasuredUVSpectrals() "
                           "failed.") },
        { [] { KLTestFailNextCall("ZVProfileOBCParamsSetOBCCustomAttributes", KL_FAILURE); },
            "Failed to set obc custom attributes in the obc params ref. Error Code: 1" },
        { [] { KLTestFailNextCall("ZVProfilePrinterParamsSetOBCParams", KL_FAILURE); },
            "Failed to set obc params ref in the profile params ref. Error Code: 1" },
        { [this] { lighting = LightingInfo(); }, "Failed to create profile params ref from profile setting." },
    };
    for (const Case& c : cases) {
        // Rebuilds the patches and the lighting first, so the damage from the previous case cannot
        // cause this case's refusal.
        resetPatches();
        c.spoil();
        // The patches' colours make their engine handles on first use, so leaks are counted at the end.
        EXPECT_EQ(make(), nullptr) << c.text.toStdString();
        KLTestClearFailures();
        // The line must carry the INFO level and a source location, with the text right after the
        // arrow, so an extra word before or after the text would fail.
        const QString line = lastLine();
        EXPECT_TRUE(line.contains(QStringLiteral("  INFO  "))) << line.toStdString();
        EXPECT_TRUE(line.contains(QStringLiteral(".cpp:"))) << line.toStdString();
        EXPECT_TRUE(line.endsWith(QStringLiteral(" -> ") + c.text)) << line.toStdString();
    }
}

TEST_F(PrinterProfileParamsTest, SmallBuildersAndTheDefaultParameters)
{
    PlusNColorInfo inks;
    PlusNColor violet = inks.plusNColor(2);
    violet.setName(QStringLiteral("Violet"));
    ASSERT_TRUE(inks.setPlusNColor(2, violet));
    // Space 3 is CMYK with two extra inks, hence six colours, a limit of 600 and the renamed ink 2
    // at index 1 of the names.
    Params params(wrapper->createDefaultPrinterProfileParams(3, &inks));
    ASSERT_TRUE(params);
    KLStatus st = -1;
    EXPECT_EQ(ZVProfilePrinterParamsGetColorSpace(params.get(), &st), kZVColorSpace6Color);
    EXPECT_EQ(inkLimitOf(params.get()), 600);
    EXPECT_EQ(extraNamesOf(params.get()).value(1), QStringLiteral("Violet"));
    EXPECT_FALSE(ZVProfilePrinterParamsHasViewIlluminant(params.get(), &st));

    // Each overload fills in what it is given: lighting alone sets the view illuminant but no ink
    // limit, while settings together with lighting set both.
    params.reset(wrapper->createPrinterProfileParams(lighting));
    ASSERT_TRUE(params);
    EXPECT_TRUE(ZVProfilePrinterParamsHasViewIlluminant(params.get(), &st));
    EXPECT_FALSE(ZVProfilePrinterParamsHasInkLimit(params.get(), &st));
    params.reset(wrapper->createPrinterProfileParams(settings, lighting));
    ASSERT_TRUE(params);
    EXPECT_TRUE(ZVProfilePrinterParamsHasViewIlluminant(params.get(), &st));
    EXPECT_TRUE(ZVProfilePrinterParamsHasInkLimit(params.get(), &st));
    EXPECT_EQ(wrapper->createPrinterProfileParams(settings, LightingInfo()), nullptr);
    KLTestFailNextCall("ZVProfilePrinterParamsCreate", KL_FAILURE);
    EXPECT_EQ(wrapper->createPrinterProfileParams(lighting), nullptr);
    EXPECT_TRUE(lastLine().endsWith(QStringLiteral("Error calling ZVProfilePrinterParamsCreate()")));

    ZVNameValueMapRef map = ZVNameValueMapCreate(&st);
    // The result comes back through st, which is passed by reference. The umlaut checks that text
    // outside ASCII survives the way into the engine map and back.
    wrapper->addNameValue(map, "Name", QStringLiteral("Wert ü"), st);
    EXPECT_EQ(st, KL_SUCCESS);
    EXPECT_EQ(KaleonUtilities::toQMap(map), (QMap<QString, QString> { { "Name", "Wert ü" } }));
    ZVNameValueMapRelease(map);
    // A null map is reported as an invalid handle through st, so callers have to look at the
    // status after each addition.
    wrapper->addNameValue(nullptr, "Name", QStringLiteral("x"), st);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
}

} // namespace
