// Image colours, measurement combining, screen colours, estimated Lab, optimisation patches, black
// generation and viewing environments through the wrapper.
#include <QColor>

#include "KaleonSDKWrapper.h"
#include "KaleonString.h"
#include "LabColorValue.h"
#include "MeasuredColorValue.h"
#include "Patch.h"
#include "PatchVec.h"
#include "ProfileSettingsInfo.h"
#include "SpectralColorValue.h"
#include "ViewingIlluminant.h"
#include "WrappersTestSupport.h"

namespace {

using ColorWrappersTest = WrappersTest;

// The reference for the wrapper's answers, worked out directly with lcms2. A null white point
// gives the Lab profile D50, the white of the profile connection space.
cmsCIELab srgbToLab(const unsigned char rgb[3])
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile(), lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM t = cmsCreateTransform(srgb, TYPE_RGB_8, lab, TYPE_Lab_DBL, INTENT_PERCEPTUAL, 0);
    cmsCIELab out;
    cmsDoTransform(t, rgb, &out, 1);
    cmsDeleteTransform(t);
    cmsCloseProfile(srgb);
    cmsCloseProfile(lab);
    return out;
}

TEST_F(ColorWrappersTest, ExtractedColoursBecomeLabPatches)
{
    KaleonSDKWrapper* wrapper = KaleonSDKWrapper::instance();
    // The image is 30 pixels wide and x / 10 picks the row of this table, so columns 0 to 9, 10 to
    // 19 and 20 to 29 form three equal bands of one colour each.
    const unsigned char colours[3][3] = { { 250, 20, 20 }, { 20, 200, 40 }, { 30, 30, 220 } };
    const QString image = tiff(QStringLiteral("three.tif"), 30, 10, 3, srgbIcc(),
        [&](int x, int, int s) -> unsigned char { return colours[x / 10][s]; });
    QList<ZVCT::Patch> patches;
    EXPECT_FALSE(wrapper->extractColorsFromImage(patches, image, 0));
    EXPECT_TRUE(patches.isEmpty());
    // Exactly one line: a count of 0 is refused with its own message and nothing else is logged.
    ASSERT_EQ(logLines().size(), 1);
    EXPECT_TRUE(logLines().first().contains(QStringLiteral("Attempted to extract 0 colors from image. Ignored.")));

    // Twelve patches are asked of an image with only three colours, so which patch holds which
    // colour is not fixed. The loop below therefore looks for the nearest patch to each colour
    // instead of comparing by position.
    ASSERT_TRUE(wrapper->extractColorsFromImage(patches, image, 12));
    ASSERT_EQ(patches.size(), 12);
    for (const unsigned char* rgb : colours) {
        const cmsCIELab expected = srgbToLab(rgb);
        // Starts far above a real colour difference, so a colour that no patch comes near fails
        // the limit of 0.1.
        double best = 1e9;
        for (const ZVCT::Patch& patch : patches) {
            ZVCT::ColorValue* target = nullptr;
            ASSERT_TRUE(patch.targetColor(kZVColorSpaceLab, target));
            // The cast holds because the target was asked for in the Lab space.
            auto* lab = static_cast<ZVCT::LabColorValue*>(target);
            const cmsCIELab got = { lab->L(), lab->a(), lab->b() };
            best = std::min(best, cmsDeltaE(&got, &expected));
        }
        EXPECT_LT(best, 0.1);
    }

    // An engine failure is logged, adds nothing and reports false.
    QList<ZVCT::Patch> none;
    EXPECT_FALSE(wrapper->extractColorsFromImage(none, path(QStringLiteral("missing.png")), 4));
    EXPECT_TRUE(none.isEmpty());
    EXPECT_TRUE(logLines().last().contains(QStringLiteral("Error extracting colors from the image: ")));
}

TEST_F(ColorWrappersTest, CombinedMeasurementsFollowPatchOrder)
{
    QList<ZVCT::Patch> patches;
    // The patch without measurements stands in the middle, so a gap or a shift it caused would
    // show in the third handle.
    const int measurements[] = { 2, 0, 1 };
    QVector<double> expectedL;
    for (int count : measurements) {
        ZVCT::Patch patch;
        for (int m = 0; m < count; ++m) {
            // L comes from the number of values made so far: the first patch gets 10 and 20, the
            // second nothing, the third 30. The expected list is thus in patch order by
            // construction.
            const double L = 10.0 * (expectedL.size() + 1);
            // The second value of a patch goes under another condition than the first, so both can
            // be held side by side.
            patch.addMeasuredColor(static_cast<eIlluminationMode>(m == 0 ? 0 : 2),
                new ZVCT::LabColorValue(L, 0, 0, kZVIlluminantD50, kZVObserver2Degree));
            expectedL.append(L);
        }
        patches.append(patch);
    }
    QVector<_ZVColor*> combined;
    // The PatchVec is a temporary that is gone before the handles are read below; patches itself
    // lives on until the end of the test.
    ASSERT_TRUE(ZVCT::PatchVec(patches).zvCombineMeasurements(combined));
    ASSERT_EQ(combined.size(), 3);
    for (int i = 0; i < combined.size(); ++i)
        EXPECT_DOUBLE_EQ(KaleonSDKWrapper::instance()->colorCoordinates(combined[i]).value(0), expectedL[i]);
}

TEST_F(ColorWrappersTest, LabToScreenColourTruncatesTheSrgbValues)
{
    KaleonSDKWrapper* wrapper = KaleonSDKWrapper::instance();
    const QColor white = wrapper->labToSrgbColor(100, 0, 0);
    ASSERT_TRUE(white.isValid());
    // Truncation turns a channel that comes out just under 255 into 254, so white is allowed one
    // step below the maximum.
    EXPECT_GE(white.red(), 254);
    EXPECT_GE(white.blue(), 254);
    // A positive a leans to red and a negative b to blue, which leaves green as the weakest
    // channel; only this order is checked, not exact values.
    const QColor colour = wrapper->labToSrgbColor(50, 40, -20);
    ASSERT_TRUE(colour.isValid());
    EXPECT_EQ(colour.alpha(), 255);
    EXPECT_GT(colour.red(), colour.green());
    EXPECT_GT(colour.blue(), colour.green());
}

TEST_F(ColorWrappersTest, DeviceTargetsGiveEstimatedLabThroughTheProgramsProfiles)
{
    KaleonSDKWrapper* wrapper = KaleonSDKWrapper::instance();
    ZVCT::LabColorValue lab;
    // Two values and nine values are counts with no profile to go through. They are turned down
    // quietly: the log must still be empty afterwards.
    EXPECT_FALSE(wrapper->convertTargetColorToEstimatedLab({ 1, 2 }, lab));
    EXPECT_FALSE(wrapper->convertTargetColorToEstimatedLab(QVector<double>(9, 10.0), lab));
    EXPECT_TRUE(logLines().isEmpty());

    // Five values are CMYK + 1, through "CMYK_1-Profile.icc".
    ASSERT_TRUE(wrapper->convertTargetColorToEstimatedLab({ 0, 0, 0, 0, 100 }, lab));
    cmsHPROFILE device = cmsOpenProfileFromFile(generatedProfile("CMYK_1-Profile.icc").toUtf8().constData(), "r");
    cmsHPROFILE labProfile = cmsCreateLab4Profile(nullptr);
    // Five interleaved doubles. The size field of an lcms2 format has three bits, so 8 bytes are
    // written as 0. Floating-point ink values run from 0 to 100, which makes the ink below full
    // coverage of the fifth channel alone.
    const cmsUInt32Number five = FLOAT_SH(1) | COLORSPACE_SH(PT_MCH5) | CHANNELS_SH(5) | BYTES_SH(0);
    // The colour model's two-profile transforms are absolute colorimetric.
    cmsHTRANSFORM t = cmsCreateTransform(device, five, labProfile, TYPE_Lab_DBL, INTENT_ABSOLUTE_COLORIMETRIC, 0);
    ASSERT_TRUE(t);
    const double ink[5] = { 0, 0, 0, 0, 100 };
    cmsCIELab expected;
    cmsDoTransform(t, ink, &expected, 1);
    cmsDeleteTransform(t);
    cmsCloseProfile(device);
    cmsCloseProfile(labProfile);
    const cmsCIELab got = { lab.L(), lab.a(), lab.b() };
    EXPECT_LT(cmsDeltaE(&got, &expected), 1.0);

    // Three values are an accepted count, unlike the two above, so this call gets as far as
    // creating the engine colour and meets the failure there.
    KLTestFailNextCall("ZVColorCreate", KL_BAD_PARAMETER);
    EXPECT_FALSE(wrapper->convertTargetColorToEstimatedLab({ 10, 20, 30 }, lab));
    EXPECT_TRUE(logLines().last().contains(QStringLiteral("Error calling ZVColorCreate()")));
}

// A row of targets through one transform gives what each gives alone; a list the profiles cannot
// take as one is refused and leaves the answer as it was.
TEST_F(ColorWrappersTest, ARowOfTargetsGivesTheLabOfEachAlone)
{
    KaleonSDKWrapper* wrapper = KaleonSDKWrapper::instance();
    // Bare paper, one full ink, a mixture and full black: four different answers, so results
    // returned in the wrong order would not match.
    const QVector<QVector<double>> row { { 0, 0, 0, 0 }, { 100, 0, 0, 0 }, { 20, 40, 60, 10 }, { 0, 0, 0, 100 } };
    QVector<QVector<double>> labs;
    ASSERT_TRUE(wrapper->convertTargetColorsToEstimatedLab(row, labs));
    ASSERT_EQ(labs.size(), row.size());
    for (int i = 0; i < row.size(); ++i) {
        ZVCT::LabColorValue alone;
        ASSERT_TRUE(wrapper->convertTargetColorToEstimatedLab(row[i], alone)) << i;
        ASSERT_EQ(labs[i].size(), 3);
        // EXPECT_DOUBLE_EQ allows only a few units in the last place, so the row may not take a
        // route that is merely close to the single conversion.
        EXPECT_DOUBLE_EQ(labs[i][0], alone.L()) << i;
        EXPECT_DOUBLE_EQ(labs[i][1], alone.a()) << i;
        EXPECT_DOUBLE_EQ(labs[i][2], alone.b()) << i;
    }
    EXPECT_GT(labs[0][0], labs[3][0]) << "paper is lighter than black";

    // An empty list, rows of different lengths (4 and 3), and a single row of a length that is
    // refused on its own as well.
    const QVector<QVector<double>> refused[] = { {}, { { 0, 0, 0, 0 }, { 10, 20, 30 } }, { { 1, 2 } } };
    for (const QVector<QVector<double>>& targets : refused) {
        // The output starts with the earlier answer in it, so a refused call that cleared or
        // partly filled it would be noticed.
        QVector<QVector<double>> kept = labs;
        EXPECT_FALSE(wrapper->convertTargetColorsToEstimatedLab(targets, kept)) << targets.size();
        EXPECT_EQ(kept, labs);
    }
    // This time the row itself is valid and the failure comes from the engine half-way; the output
    // must still be untouched.
    KLTestFailNextCall("ZVColorCreate", KL_BAD_PARAMETER);
    QVector<QVector<double>> kept = labs;
    EXPECT_FALSE(wrapper->convertTargetColorsToEstimatedLab(row, kept));
    EXPECT_EQ(kept, labs);
    EXPECT_TRUE(logLines().last().contains(QStringLiteral("Error calling ZVColorCreate()")));
}

TEST_F(ColorWrappersTest, OptimisationPatchesComeFromTheProfile)
{
    KaleonSDKWrapper* wrapper = KaleonSDKWrapper::instance();
    KaleonString profile(generatedProfile("CMYK-Profile.icc"));
    QList<ZVCT::Patch> patches;
    ASSERT_TRUE(wrapper->generateOptimizationPatchesFromProfile(profile, 20, patches));
    ASSERT_EQ(patches.size(), 20);
    ZVCT::ColorValue* target = nullptr;
    EXPECT_TRUE(patches.first().targetColor(kZVColorSpaceCMYK, target));

    // The list still holds the 20 patches of the first call. A failed call may neither clear it
    // nor append, so the size stays 20; the message gives the status KL_ERROR_OPEN_PROFILE as the
    // number 3.
    KLTestFailNextCall("ZVOptimizedTargetCreateFromProfile", KL_ERROR_OPEN_PROFILE);
    EXPECT_FALSE(wrapper->generateOptimizationPatchesFromProfile(profile, 20, patches));
    EXPECT_EQ(patches.size(), 20);
    EXPECT_TRUE(logLines().last().contains(QStringLiteral("ZVOptimizedTargetCreateFromProfile() failed. Error=3.")));
}

TEST_F(ColorWrappersTest, BlackGenerationFromTheSettings)
{
    KaleonSDKWrapper* wrapper = KaleonSDKWrapper::instance();
    ProfileSettingsInfo settings;
    // One type above and one below the accepted values. The status starts as KL_SUCCESS, so the 47
    // can only have been written by the refusing call.
    for (int type : { 3, -1 }) {
        settings.m_blackType = type;
        KLStatus status = KL_SUCCESS;
        EXPECT_EQ(wrapper->createBlackGen(settings, status), nullptr);
        EXPECT_EQ(status, 47);
    }
    settings.m_blackType = 1;
    settings.setBlackWidth(40);
    settings.setBlackCoordinates({ BlackCoordinate(0, 0), BlackCoordinate(50, 20), BlackCoordinate(100, 85.5) });
    // Starts as a failure for the opposite reason: success has to be reported by the call itself.
    KLStatus status = KL_FAILURE;
    ZVBlackGenerationRef generation = wrapper->createBlackGen(settings, status);
    ASSERT_TRUE(generation);
    EXPECT_EQ(status, KL_SUCCESS);
    EXPECT_EQ(ZVBlackGenerationGetCurveNumberOfPoints(generation, &status), 3);
    EXPECT_DOUBLE_EQ(ZVBlackGenerationGetBlackWidth(generation, &status), 40.0);
    // The generation belongs to the caller, who releases it after each successful call.
    ZVBlackGenerationRelease(generation);

    // No points: the engine is told -1.
    settings.setBlackCoordinates({});
    generation = wrapper->createBlackGen(settings, status);
    ASSERT_TRUE(generation);
    EXPECT_EQ(ZVBlackGenerationGetCurveNumberOfPoints(generation, &status), 0);
    ZVBlackGenerationRelease(generation);
}

TEST_F(ColorWrappersTest, ViewingEnvironmentsForEachKindOfIlluminant)
{
    KaleonSDKWrapper* wrapper = KaleonSDKWrapper::instance();
    KLStatus status = KL_FAILURE;
    // A default-made illuminant is of no usable kind, so there is nothing to build an environment
    // from.
    EXPECT_EQ(wrapper->createViewingEnvRef(ViewingIlluminant(), status), nullptr);
    EXPECT_TRUE(logLines().last().endsWith(QStringLiteral("Unknown illuminant type")));

    // A flat spectrum of 36 equal samples. The name matters to the last step of this test, where
    // setting it is made to fail.
    ViewingIlluminant custom(ZVCT::SpectralColorValue(QVector<double>(36, 0.8), eCalibrationStandardUnknown));
    custom.setName(QStringLiteral("Booth"));
    // One light of each kind: a standard illuminant, one given by a number, and one given by its
    // spectrum.
    for (const ViewingIlluminant& light : { ViewingIlluminant(kZVIlluminantD50), ViewingIlluminant(5000.0), custom }) {
        ZVViewingEnvironmentRef environment = wrapper->createViewingEnvRef(light, status);
        ASSERT_TRUE(environment) << light.type();
        EXPECT_EQ(status, KL_SUCCESS);
        ZVViewingEnvironmentRelease(environment);
    }

    const ViewingIlluminant d65(kZVIlluminantD65);
    // The first of three failures, placed at successive engine calls: making the illuminant,
    // making the environment from it, and naming a custom light.
    KLTestFailNextCall("ZVIlluminantCreateForStandard", KL_WRONG_ILLUMINANT);
    EXPECT_EQ(wrapper->createViewingEnvRef(d65, status), nullptr);
    EXPECT_TRUE(logLines().last().endsWith(
        QStringLiteral("Failed to construct illuminant ref. Error code KL_WRONG_ILLUMINANT")));

    // Later failures release the illuminant made so far (the fixture counts the handles).
    KLTestFailNextCall("ZVViewingEnvironmentCreateWithIlluminant", KL_MEM_ALLOC_ERROR);
    EXPECT_EQ(wrapper->createViewingEnvRef(d65, status), nullptr);
    // The engine's own code reaches the caller through status as well as the log.
    EXPECT_EQ(status, KL_MEM_ALLOC_ERROR);
    EXPECT_TRUE(
        logLines().last().endsWith(QStringLiteral("Failed to create the viewing env. Error code KL_MEM_ALLOC_ERROR")));
    // The count is taken first so that the failure is shown to add exactly one line, not just to
    // leave a matching one at the end.
    const int lines = logLines().size();
    KLTestFailNextCall("ZVIlluminantSetName", KL_BAD_PARAMETER);
    EXPECT_EQ(wrapper->createViewingEnvRef(custom, status), nullptr);
    EXPECT_EQ(logLines().size(), lines + 1);
    EXPECT_TRUE(logLines().last().contains(QStringLiteral("ERROR")));
}

} // namespace
