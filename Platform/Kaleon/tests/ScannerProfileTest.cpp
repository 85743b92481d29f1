// Scanner input profiles built from the synthetic scanner model's chart: the written profiles
// open in LittleCMS and reproduce held-out colours of the same model; the statuses and the six
// figures answer the scan's defects.
#include <gtest/gtest.h>

#include <lcms2.h>

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <random>

#include "Kaleon/KLColor.h"
#include "Kaleon/KLScannerProfile.h"
#include "Kaleon/KLString.h"
#include "Kaleon/KLTesting.h"
#include "SyntheticScan.h"

namespace {

using Vec3 = std::array<double, 3>;

// The 288 patches of an IT8 chart: 264 colours and the 24 greys, in the model's device values.
struct Chart {
    // Entry i here and entry i of device are the same patch. Entries 0 to 263 are the colours and
    // 264 to 287 the greys, and the defects further down pick patches by these positions.
    std::vector<Vec3> lab;
    std::vector<Vec3> device;
    Chart()
    {
        // A default model, the same one heldOut builds, so the chart and the held-out colours
        // follow one and the same scanner.
        const SyntheticScan::ScannerModel model;
        for (int i = 0; i < 264; ++i) {
            // The reference is what the model makes of the device values, so that colours the
            // model cannot reach do not count as errors of the fit.
            device.push_back(model.deviceFromLab(SyntheticScan::chartLab(i, 264)));
            lab.push_back(model.labFromDevice(device.back()));
        }
        for (int k = 0; k < 24; ++k) {
            // The ramp runs from light to dark: k = 0 gives L* 97, k = 23 gives 97 - 93 = 4, in
            // steps of about 4.04.
            device.push_back(model.deviceFromLab({ 97 - 93.0 * k / 23, 0, 0 }));
            lab.push_back(model.labFromDevice(device.back()));
        }
    }
};

// What one build leaves behind. The profile belongs to the test that called build, which has to
// release it. The status starts at -1, so a creation that never wrote it cannot pass for success.
struct Built {
    KLStatus status = -1;
    ZVInputProfileRef profile = nullptr;
    // In order: highlight clipping, shadow clipping, bumps of the neutral ramp, mean and largest
    // initial dE, average gamma. The limit tables of the tests use the same indices for the first
    // five; the gamma has no limit.
    double figures[6] = {};
};

// Runs the whole C interface once: colour handles, parameters, creation, figures, then release of
// all but the profile. A negative scannedCount means as many scanned colours as reference ones;
// another value lets a test claim a count that differs from the reference's.
Built build(const Chart& chart, const QString& path, int version, long scannedCount = -1)
{
    std::vector<ZVColorRef> reference, scanned;
    // Takes the status of the helper calls, so that out.status holds the answer of
    // ZVProfileScannerCreate alone.
    KLStatus s = 0;
    for (std::size_t i = 0; i < chart.lab.size(); ++i) {
        reference.push_back(ZVColorCreate(chart.lab[i].data(), 3, kZVColorSpaceLab, nullptr, &s));
        scanned.push_back(ZVColorCreate(chart.device[i].data(), 3, kZVColorSpaceRGB, nullptr, &s));
    }
    Built out;
    ZVProfileInputParamsRef params = ZVProfileInputParamsCreate(&s);
    ZVProfileInputParamsSetProfileVersion(params, version, &s);
    ZVUniStringRef name = ZVUniStringCreate(path.toUtf8().constData());
    const long n = long(chart.lab.size());
    out.profile = ZVProfileScannerCreate(
        10, reference.data(), scanned.data(), n, scannedCount < 0 ? n : scannedCount, params, name, &out.status);
    // The figures are read from the parameters and not from the profile: the creation fills them
    // in there. They therefore have to be read after it and before the parameters are released.
    out.figures[0] = ZVProfileInputParamsGetHighlightClipPercent(params, &s);
    out.figures[1] = ZVProfileInputParamsGetShadowClipPercent(params, &s);
    out.figures[2] = ZVProfileInputParamsGetNeutralRampBumps(params, &s);
    out.figures[3] = ZVProfileInputParamsGetInitialDeltaE(params, &s);
    out.figures[4] = ZVProfileInputParamsGetMaximumInitialDeltaE(params, &s);
    out.figures[5] = ZVProfileInputParamsGetAverageGamma(params, &s);
    ZVProfileInputParamsRelease(params);
    ZVUniStringRelease(name);
    for (ZVColorRef c : reference)
        ZVColorRelease(c);
    for (ZVColorRef c : scanned)
        ZVColorRelease(c);
    return out;
}

// Mean and largest dE2000 of 500 device colours not on the chart through the written profile.
std::pair<double, double> heldOut(const QString& path)
{
    cmsHPROFILE profile = cmsOpenProfileFromFile(path.toUtf8().constData(), "r");
    EXPECT_TRUE(profile);
    // Without a profile the pair is so large that the caller's limit on the mean fails as well,
    // and the null handle goes no further.
    if (!profile)
        return { 1e9, 1e9 };
    EXPECT_EQ(cmsGetDeviceClass(profile), cmsSigInputClass);
    EXPECT_EQ(cmsGetColorSpace(profile), cmsSigRgbData);
    EXPECT_EQ(cmsGetPCS(profile), cmsSigLabData);
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM transform = cmsCreateTransform(profile, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_PERCEPTUAL, 0);
    EXPECT_TRUE(transform);
    const SyntheticScan::ScannerModel model;
    // The fixed seed draws the same 500 colours on each run, so a failure can be repeated.
    std::mt19937 random(500);
    // From 15.3 to 239.7 on the 0 to 255 scale, which leaves out the outer 6 % at either end.
    std::uniform_real_distribution<double> channel(0.06 * 255, 0.94 * 255);
    double sum = 0, worst = 0;
    // If the transform could not be made, the loop does not run and the mean comes out as 0. The
    // expectation above has then already failed the test.
    for (int i = 0; i < 500 && transform; ++i) {
        const Vec3 device { channel(random), channel(random), channel(random) };
        const Vec3 truth = model.labFromDevice(device);
        // The model counts channels from 0 to 255, while LittleCMS takes RGB as doubles from 0 to
        // 1. Lab needs no scaling: TYPE_Lab_DBL delivers plain L*, a* and b*.
        const double in[3] = { device[0] / 255, device[1] / 255, device[2] / 255 };
        cmsCIELab out;
        cmsDoTransform(transform, in, &out, 1);
        const cmsCIELab expected { truth[0], truth[1], truth[2] };
        const double e = cmsCIE2000DeltaE(&out, &expected, 1, 1, 1);
        sum += e;
        worst = std::max(worst, e);
    }
    if (transform)
        cmsDeleteTransform(transform);
    cmsCloseProfile(lab);
    cmsCloseProfile(profile);
    return { sum / 500, worst };
}

} // namespace

TEST(ScannerProfile, CleanChartGivesProfilesThatReproduceTheModel)
{
    QTemporaryDir dir;
    // Counted before the first handle is made and compared at the end, so a handle left over from
    // either version's round fails the test.
    const long live = KLTestLiveHandleCount();
    const Chart chart;
    for (int version : { 2, 4 }) {
        const QString path = dir.filePath(QStringLiteral("scanner-v%1.icc").arg(version));
        Built built = build(chart, path, version);
        ASSERT_EQ(built.status, 0) << version;
        ASSERT_TRUE(built.profile);
        cmsHPROFILE profile = cmsOpenProfileFromFile(path.toUtf8().constData(), "r");
        ASSERT_TRUE(profile);
        // Asking for version 4 gives a 4.3 profile and asking for 2 gives 2.1. The tolerance is
        // there because the header's version comes back as a floating-point number.
        EXPECT_NEAR(cmsGetProfileVersion(profile), version == 4 ? 4.3 : 2.1, 0.01);
        cmsCloseProfile(profile);
        const auto [mean, worst] = heldOut(path);
        // Only the mean is held to a limit; the largest error is printed for information.
        EXPECT_LE(mean, 1.5) << version;
        std::printf("v%d held-out dE2000 mean %.3f max %.3f\n", version, mean, worst);
        // Far below the scan-quality limits.
        const double limits[5] = { 10, 17, 6, 6, 45 };
        // Half of each limit, so 5, 8.5, 3, 3 and 22.5. The average gamma at index 5 is left out.
        for (int i = 0; i < 5; ++i)
            EXPECT_LT(built.figures[i], limits[i] / 2) << "figure " << i;
        double value = -1;
        KLStatus s = -1;
        EXPECT_TRUE(ZVInputProfileGetAverageDeltaEAll(built.profile, &value, &s));
        EXPECT_EQ(s, 0);
        EXPECT_LT(value, 1.0);
        // figures[3] is the mean error before the correction table, value the mean of the finished
        // profile. An initial mean of 1.0, for instance, would call for a final one under 0.7.
        EXPECT_LT(value, built.figures[3] * 0.7) << "the table corrects what matrix and curves cannot";
        EXPECT_TRUE(ZVInputProfileGetAverageDeltaECMC(built.profile, &value, &s));
        EXPECT_TRUE(ZVInputProfileGetAverageDeltaEInGamut(built.profile, &value, &s));
        EXPECT_TRUE(ZVInputProfileGetAverageDeltaECMCInGamut(built.profile, &value, &s));
        int32_t in = 0, out = 0;
        EXPECT_TRUE(ZVInputProfileGetPercentInAndOutGamut(built.profile, &in, &out, &s));
        // Despite the function's name the two numbers are patch counts here and not percentages:
        // together they make up the chart's 264 + 24 patches.
        EXPECT_EQ(in + out, 288);
        // Released before the dump step, whose ASSERT can leave the test early and would otherwise
        // leak the handle.
        ZVInputProfileRelease(built.profile);

        // The installed dump tool reads version 2 profiles only.
        const QString dump = QStandardPaths::findExecutable(QStringLiteral("iccdump"));
        // Where the tool is not installed this step is skipped and the test still passes.
        if (!dump.isEmpty() && version == 2) {
            QProcess process;
            process.start(dump, { QStringLiteral("-v"), QStringLiteral("3"), path });
            ASSERT_TRUE(process.waitForFinished(30000));
            // Both channels are joined, so a complaint is found whichever of them the tool writes
            // it to.
            const QString output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
            EXPECT_EQ(process.exitCode(), 0) << output.left(400).toStdString();
            EXPECT_FALSE(output.contains(QStringLiteral("Error"), Qt::CaseInsensitive))
                << output.left(400).toStdString();
        }
    }
    EXPECT_EQ(KLTestLiveHandleCount(), live);
}

// Each case damages a fresh chart in one way and expects exactly one of the five figures over its
// limit. This checks both that a figure reacts and that it stays quiet about the other defects.
TEST(ScannerProfile, EachDefectRaisesItsOwnFigure)
{
    QTemporaryDir dir;
    struct Defect {
        const char* name;
        std::function<void(Chart&)> apply;
        int figure; // the one figure over its limit; -1 none
    };
    const double limits[5] = { 10, 17, 6, 6, 45 };
    const Defect defects[] = {
        { "clean", [](Chart&) {}, -1 },
        { "clipped highlights",
            [](Chart& c) {
                // Everything above 215 lands on 255, so the brightest patches can no longer be
                // told apart in that channel.
                for (Vec3& d : c.device)
                    for (double& v : d)
                        if (v > 215)
                            v = 255;
            },
            0 },
        { "crushed shadows",
            [](Chart& c) {
                // The same at the dark end: everything below 70 becomes 0.
                for (Vec3& d : c.device)
                    for (double& v : d)
                        if (v < 70)
                            v = 0;
            },
            1 },
        { "mis-ordered ramp",
            [](Chart& c) {
                // Swaps two neighbouring greys and leaves the third in place: 264 with 265, 267
                // with 268, and so on up to 285 with 286, eight swaps in all. The reference keeps
                // its order, so the scanned ramp goes the wrong way at each swap.
                for (int k = 264; k + 1 < 288; k += 3)
                    std::swap(c.device[size_t(k)], c.device[size_t(k + 1)]);
            },
            2 },
        { "wrong reference",
            [](Chart& c) {
                std::mt19937 random(7);
                std::uniform_real_distribution<double> angle(0, 2 * M_PI);
                // Moves a* and b* by a distance of 11 in a direction drawn per patch, so the error
                // is not one common shift. L* and the greys from 264 on stay as they were, which
                // keeps the ramp figure out of it.
                for (std::size_t i = 0; i < 264; ++i) {
                    const double a = angle(random);
                    c.lab[i][1] += 11 * std::cos(a);
                    c.lab[i][2] += 11 * std::sin(a);
                }
            },
            3 },
        { "one damaged patch",
            [](Chart& c) {
                // One colour patch far off lifts the largest error but hardly the mean: even an
                // error of 100 adds only 100 / 288, about 0.35, to the mean, whose limit is 6.
                c.device[100] = { 250, 10, 240 };
            },
            4 },
    };
    for (const Defect& d : defects) {
        // Made anew for each case, since apply changes it in place and the defects would otherwise
        // add up.
        Chart chart;
        d.apply(chart);
        Built built = build(chart, dir.filePath(QStringLiteral("defect.icc")), 4);
        ASSERT_TRUE(built.profile) << d.name;
        // Compares two truth values, so it fails in both directions: when the defect's own figure
        // stays under its limit and when another one goes over. For the clean chart -1 matches no
        // index, and all five have to stay under.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(built.figures[i] > limits[i], i == d.figure)
                << d.name << ": figure " << i << " = " << built.figures[i];
        ZVInputProfileRelease(built.profile);
    }
}

TEST(ScannerProfile, StatusesAndRefusals)
{
    QTemporaryDir dir;
    const long live = KLTestLiveHandleCount();
    Chart bright;
    // A channel of 204 or more ends at 255, since 204 * 1.25 = 255; lower ones are only scaled.
    for (Vec3& d : bright.device)
        for (double& v : d)
            v = std::min(255.0, v * 1.25);
    const QString path = dir.filePath(QStringLiteral("over.icc"));
    Built over = build(bright, path, 2);
    // Status 79 is not a refusal: the profile is returned and the file written. A caller that
    // takes each non-zero status for failure would leak the handle.
    EXPECT_EQ(over.status, 79);
    EXPECT_TRUE(over.profile);
    EXPECT_TRUE(QFileInfo::exists(path));
    ZVInputProfileRelease(over.profile);

    const Chart chart;
    // Claims 287 scanned colours against 288 reference ones. The array still holds 288, so only
    // the count is wrong, and the refusal must leave no file behind.
    Built mismatch = build(chart, dir.filePath(QStringLiteral("mismatch.icc")), 4, 287);
    EXPECT_NE(mismatch.status, 0);
    EXPECT_EQ(mismatch.profile, nullptr);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("mismatch.icc"))));

    Built unwritable = build(chart, dir.filePath(QStringLiteral("no-folder/x.icc")), 4);
    EXPECT_NE(unwritable.status, 0);
    EXPECT_EQ(unwritable.profile, nullptr);

    // The failure-injection switch makes each call answer the status asked for.
    for (const char* function : { "ZVProfileScannerCreate", "ZVProfileInputParamsCreate" }) {
        // Arms the named function for its next call, which happens inside build.
        KLTestFailNextCall(function, 45);
        Built failed = build(chart, dir.filePath(QStringLiteral("failed.icc")), 4);
        if (std::string(function) == "ZVProfileScannerCreate") {
            EXPECT_EQ(failed.status, 45);
            EXPECT_EQ(failed.profile, nullptr);
        } else {
            // The injected 45 went to the parameters' creation, and build does not report that
            // status. What shows here is its consequence: no profile comes out.
            EXPECT_EQ(failed.profile, nullptr) << "no parameters, no build";
        }
        ZVInputProfileRelease(failed.profile);
    }
    KLTestClearFailures();
    double value = 0;
    KLStatus s = 0;
    EXPECT_FALSE(ZVInputProfileGetAverageDeltaEAll(nullptr, &value, &s));
    EXPECT_NE(s, 0);
    // Covers the refused and failed builds too: they must not leave handles behind.
    EXPECT_EQ(KLTestLiveHandleCount(), live);
}

// The description a caller gives is the profile's 'desc', in full Unicode; a null handle and a text
// of more than 1024 bytes are refused, and the earlier description stays.
TEST(ScannerProfile, TheDescriptionIsWrittenAsGivenAndBounded)
{
    QTemporaryDir dir;
    const long live = KLTestLiveHandleCount();
    KLStatus s = -1;
    ZVUniStringRef name = ZVUniStringCreate("Flachbett Übersicht");
    ZVProfileInputParamsSetDescription(nullptr, name, &s);
    EXPECT_EQ(s, KL_INVALID_HANDLE);
    ZVProfileInputParamsRef params = ZVProfileInputParamsCreate(&s);
    ASSERT_TRUE(params);
    ZVProfileInputParamsSetDescription(params, name, &s);
    EXPECT_EQ(s, KL_SUCCESS);
    // One byte over the bound, as each x takes a single byte in UTF-8.
    const std::string long1025(1025, 'x');
    ZVUniStringRef tooLong = ZVUniStringCreate(long1025.c_str());
    // Comes after the valid text on purpose: the description read back at the end then shows that
    // the refusal did not replace it.
    ZVProfileInputParamsSetDescription(params, tooLong, &s);
    EXPECT_EQ(s, KL_BAD_PARAMETER);

    const Chart chart;
    // The handles are made by hand because build creates its own parameters and has no way to pass
    // a description.
    std::vector<ZVColorRef> reference, scanned;
    for (std::size_t i = 0; i < chart.lab.size(); ++i) {
        reference.push_back(ZVColorCreate(chart.lab[i].data(), 3, kZVColorSpaceLab, nullptr, &s));
        scanned.push_back(ZVColorCreate(chart.device[i].data(), 3, kZVColorSpaceRGB, nullptr, &s));
    }
    const QString path = dir.filePath(QStringLiteral("named.icc"));
    ZVUniStringRef target = ZVUniStringCreate(path.toUtf8().constData());
    const long n = long(chart.lab.size());
    KLStatus built = -1;
    ZVInputProfileRef profile
        = ZVProfileScannerCreate(10, reference.data(), scanned.data(), n, n, params, target, &built);
    // Status 79 also comes with a written profile, and this test is about the description only.
    EXPECT_TRUE(built == 0 || built == 79) << built;
    ZVInputProfileRelease(profile);
    cmsHPROFILE read = cmsOpenProfileFromFile(path.toUtf8().constData(), "r");
    ASSERT_TRUE(read);
    wchar_t text[128] = {};
    cmsGetProfileInfo(read, cmsInfoDescription, "en", "US", text, 128);
    cmsCloseProfile(read);
    EXPECT_EQ(std::wstring(text), std::wstring(L"Flachbett Übersicht")) << "the refused text left it as it was";
    for (ZVColorRef c : reference)
        ZVColorRelease(c);
    for (ZVColorRef c : scanned)
        ZVColorRelease(c);
    // Setting a description does not take over the string: the test releases the accepted one and
    // the refused one itself, and the handle count has to come out even.
    for (ZVUniStringRef string : { name, tooLong, target })
        ZVUniStringRelease(string);
    ZVProfileInputParamsRelease(params);
    EXPECT_EQ(KLTestLiveHandleCount(), live);
}

TEST(ScannerProfile, FailureInjectionReachesEveryCall)
{
    QTemporaryDir dir;
    const Chart chart;
    // The profile getters in the table need a real profile, so one is built before any failure is
    // armed.
    Built built = build(chart, dir.filePath(QStringLiteral("base.icc")), 4);
    ASSERT_TRUE(built.profile);
    KLStatus s = 0;
    ZVProfileInputParamsRef params = ZVProfileInputParamsCreate(&s);
    // The name has to be exactly that of the function run calls, since the failure is armed by
    // name.
    struct Call {
        const char* name;
        std::function<void(KLStatus*)> run;
    };
    double value = 0;
    int32_t in = 0, out = 0;
    const Call calls[] = {
        { "ZVProfileInputParamsCreate",
            [&](KLStatus* st) { ZVProfileInputParamsRelease(ZVProfileInputParamsCreate(st)); } },
        { "ZVProfileInputParamsSetProfileVersion",
            [&](KLStatus* st) { ZVProfileInputParamsSetProfileVersion(params, 2, st); } },
        { "ZVProfileInputParamsSetDescription",
            [&](KLStatus* st) { ZVProfileInputParamsSetDescription(params, nullptr, st); } },
        { "ZVProfileInputParamsGetHighlightClipPercent",
            [&](KLStatus* st) { ZVProfileInputParamsGetHighlightClipPercent(params, st); } },
        { "ZVProfileInputParamsGetShadowClipPercent",
            [&](KLStatus* st) { ZVProfileInputParamsGetShadowClipPercent(params, st); } },
        { "ZVProfileInputParamsGetNeutralRampBumps",
            [&](KLStatus* st) { ZVProfileInputParamsGetNeutralRampBumps(params, st); } },
        { "ZVProfileInputParamsGetInitialDeltaE",
            [&](KLStatus* st) { ZVProfileInputParamsGetInitialDeltaE(params, st); } },
        { "ZVProfileInputParamsGetMaximumInitialDeltaE",
            [&](KLStatus* st) { ZVProfileInputParamsGetMaximumInitialDeltaE(params, st); } },
        { "ZVProfileInputParamsGetAverageGamma",
            [&](KLStatus* st) { ZVProfileInputParamsGetAverageGamma(params, st); } },
        { "ZVProfileScannerGenericCreate",
            [&](KLStatus* st) {
                // Null colours, zero counts and no target: the injected status has to come through
                // even though the arguments are empty. The null description above works the same
                // way.
                ZVInputProfileRelease(
                    ZVProfileScannerGenericCreate(nullptr, nullptr, 0, 0, nullptr, nullptr, params, nullptr, st));
            } },
        { "ZVInputProfileGetAverageDeltaEAll",
            [&](KLStatus* st) { ZVInputProfileGetAverageDeltaEAll(built.profile, &value, st); } },
        { "ZVInputProfileGetAverageDeltaECMC",
            [&](KLStatus* st) { ZVInputProfileGetAverageDeltaECMC(built.profile, &value, st); } },
        { "ZVInputProfileGetAverageDeltaEInGamut",
            [&](KLStatus* st) { ZVInputProfileGetAverageDeltaEInGamut(built.profile, &value, st); } },
        { "ZVInputProfileGetAverageDeltaECMCInGamut",
            [&](KLStatus* st) { ZVInputProfileGetAverageDeltaECMCInGamut(built.profile, &value, st); } },
        { "ZVInputProfileGetPercentInAndOutGamut",
            [&](KLStatus* st) { ZVInputProfileGetPercentInAndOutGamut(built.profile, &in, &out, st); } },
    };
    for (const Call& call : calls) {
        KLTestFailNextCall(call.name, 61);
        // Starts as success, so a 61 can only have been written by the call.
        KLStatus status = 0;
        call.run(&status);
        EXPECT_EQ(status, 61) << call.name;
    }
    // Drops whatever is still armed, so that it cannot reach the tests that run afterwards.
    KLTestClearFailures();
    ZVProfileInputParamsRelease(params);
    ZVInputProfileRelease(built.profile);
}
