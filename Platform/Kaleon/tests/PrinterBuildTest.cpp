// Printer profile builds, optimisations and their progress control: accuracy against foreign
// printers, valid files, separation rules, stop and bad input.
#include <gtest/gtest.h>

#include <lcms2.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "EngineTestSupport.h"
#include "IccStructure.h"
#include "PrinterBuildSupport.h"
#include "TagTypes.h"

namespace {

// Params owns the handle, so an ASSERT that returns early from a test still releases it on the way
// out.
struct ParamsDeleter {
    void operator()(_ZVProfilePrinterParams* p) const { ZVProfilePrinterParamsRelease(p); }
};
using Params = std::unique_ptr<_ZVProfilePrinterParams, ParamsDeleter>;

// Owns a progress control for the tests that keep it to their end. A build running in another
// thread must be joined before the owner goes out of scope. The stop test holds a raw handle
// instead, because it lets go in the middle of the build.
struct ProgressDeleter {
    void operator()(_ZVProgressControl* p) const { ZVProgressControlObjectRelease(p); }
};
using ProgressHandle = std::unique_ptr<_ZVProgressControl, ProgressDeleter>;

// What build leaves behind once the profile handle is released: the status it wrote and whether a
// handle came back. The status begins at -1, so a call that reports nothing is not taken for a
// code it wrote.
struct BuildResult {
    KLStatus status = -1;
    bool handle = false;
};

// Targets and measurements are parallel: index i in both vectors is one patch. The Color objects
// own the engine colours, and the two ref methods hand out raw handles in the same order. A vector
// of refs is therefore usable only while its Patches object lives, so callers keep the object in a
// variable beside the refs.
struct Patches {
    std::vector<Color> targets, measured;
    std::vector<ZVColorRef> targetRefs() const
    {
        std::vector<ZVColorRef> r;
        for (const Color& c : targets)
            r.push_back(c.get());
        return r;
    }
    std::vector<ZVColorRef> measuredRefs() const
    {
        std::vector<ZVColorRef> r;
        for (const Color& c : measured)
            r.push_back(c.get());
        return r;
    }
};

// Turns plain numbers into engine colours, one target and one measurement per patch, so the two
// vectors stay aligned. The target takes the given device space; the measurement is Lab whatever
// that space is.
Patches enginePatches(const std::vector<LabPatch>& patches, ZVColorSpace space)
{
    Patches p;
    for (const LabPatch& patch : patches) {
        p.targets.push_back(makeColor(patch.device, space));
        p.measured.push_back(makeColor({ patch.lab.L, patch.lab.a, patch.lab.b }, kZVColorSpaceLab));
    }
    return p;
}

// Builds the parameters the tests start from. The size goes to the AToB tables as it is, but to
// the BToA tables capped at 2: size 3 gives AToB 3 and BToA 2, size 1 gives 1 for both. Tests that
// need finer BToA tables set that size again afterwards. An inkLimit of 0 creates no limit at all,
// which is how RGB and the unset space are handled.
Params makeParams(ZVColorSpace space, int version = 4, int size = 3, int inkLimit = 0)
{
    KLStatus st = -1;
    Params params(ZVProfilePrinterParamsCreate(&st));
    ZVProfilePrinterParamsSetColorSpace(params.get(), space, &st);
    ZVProfilePrinterParamsSetProfileVersion(params.get(), version, &st);
    ZVProfilePrinterParamsSetTableSizeAToBWithEnum(params.get(), size, space, &st);
    ZVProfilePrinterParamsSetTableSizeBToAWithEnum(params.get(), std::min(size, 2), &st);
    if (inkLimit > 0) {
        // The limit object is created for the same colour space as the parameters and released
        // here, before a build reads the parameters.
        ZVInkLimitRef limit = ZVInkLimitCreate(space, inkLimit, &st);
        ZVProfilePrinterParamsSetInkLimit(params.get(), limit, &st);
        ZVInkLimitRelease(limit);
    }
    EXPECT_EQ(st, KL_SUCCESS);
    return params;
}

// Runs one build without a stream and reduces it to a status and a flag. The patch count comes
// from the targets, so the measurements must be at least as many, which enginePatches ensures.
// Whatever the tests check afterwards they read from the file on disk, not from the handle.
BuildResult build(const Patches& p, const std::string& path, ZVProfilePrinterParamsRef params,
    ZVProgressControlRef progress = nullptr, ZVNameValueMapRef metadata = nullptr)
{
    BuildResult r;
    String file(ZVUniStringCreate(path.c_str()));
    // The raw handles are borrowed from p, which the caller keeps alive for the length of the
    // call, also when build runs in a worker thread.
    const std::vector<ZVColorRef> t = p.targetRefs(), m = p.measuredRefs();
    ZVDeviceProfileRef made = ZVCxf3CreateProfileAdv(
        nullptr, t.data(), m.data(), file.get(), int(t.size()), params, metadata, progress, &r.status);
    // Noted before the release, since the handle is gone after the next line.
    r.handle = made != nullptr;
    ZVDeviceProfileRelease(made);
    return r;
}

// Device values of a fixed chart.
std::vector<std::vector<double>> chartDevices(int number, ZVColorSpace space, int limit)
{
    // The engine's chart is copied into plain vectors and then released together with its array,
    // so callers own nothing of the engine. The values are on the engine's own scale: percent for
    // CMYK, 0 to 255 for RGB, as printThroughProfile expects them. A chart with count 0 gives an
    // empty result.
    KLStatus st = -1;
    ZVInkLimitRef inkLimit = ZVInkLimitCreate(space, limit, &st);
    int count = 0;
    ZVColorRef* chart = ZVChartCreate(number, inkLimit, &count, &st);
    ZVInkLimitRelease(inkLimit);
    EXPECT_EQ(st, KL_SUCCESS);
    std::vector<std::vector<double>> out;
    for (int i = 0; i < count; ++i)
        out.push_back(coordsOf(chart[i]));
    ZVReleaseChart(chart, (unsigned long)count);
    return out;
}

// GoogleTest makes a new fixture object for each test, so each test gets its own empty directory,
// deleted with the object. That is why fixed file names do not collide between tests, and why the
// number of files in the directory can be checked exactly.
class PrinterBuildTest : public EngineTest {
protected:
    QTemporaryDir dir;
    std::string path(const char* name) const { return QDir(dir.path()).filePath(name).toStdString(); }
};

// Walks the handle through its life without a build: created at 0, stopped, then the refusals. A
// total of 0 is a bad parameter, while a null handle is an invalid handle for both reading and
// stopping; releasing null has to be harmless.
TEST_F(PrinterBuildTest, ProgressControlHandlesAndStopFlag)
{
    KLStatus st = -1;
    ProgressHandle control(ZVProgressControlObjectCreate(100, &st));
    ASSERT_TRUE(control);
    EXPECT_EQ(st, KL_SUCCESS);
    EXPECT_EQ(ZVProgressControlGetCurrentValue(control.get(), &st), 0);
    ZVProgressControlStopProcess(control.get(), &st);
    EXPECT_EQ(st, KL_SUCCESS);
    EXPECT_EQ(ZVProgressControlObjectCreate(0, &st), nullptr);
    EXPECT_EQ(st, KL_BAD_PARAMETER);
    ZVProgressControlGetCurrentValue(nullptr, &st);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    ZVProgressControlStopProcess(nullptr, &st);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    ZVProgressControlObjectRelease(nullptr);
    // The same arguments succeeded at the top of the test, so the null result and the allocation
    // error can come only from the failure injected for this call.
    KLTestFailNextCall("ZVProgressControlObjectCreate", KL_MEM_ALLOC_ERROR);
    EXPECT_EQ(ZVProgressControlObjectCreate(100, &st), nullptr);
    EXPECT_EQ(st, KL_MEM_ALLOC_ERROR);
    // Stopping this handle worked above, also with a status of success; the injected failure is
    // what turns the same call into KL_FAILURE.
    KLTestFailNextCall("ZVProgressControlStopProcess", KL_FAILURE);
    ZVProgressControlStopProcess(control.get(), &st);
    EXPECT_EQ(st, KL_FAILURE);
}

// Checks the selection as stored state: absent at first, then set, then read back. The parameters
// are used after the names map has been released, so they must not depend on the caller's map
// handle.
TEST_F(PrinterBuildTest, ProcessFileParamsKeepTheSelection)
{
    KLStatus st = -1;
    ZVCxf3ProcessFileParamsRef params = ZVCxf3ProcessFileParamsCreate(&st);
    ASSERT_TRUE(params);
    // With nothing selected the answer is null together with KL_NOT_PRESENT, which tells an empty
    // selection apart from a bad handle.
    EXPECT_EQ(ZVCxf3ProcessFileParamsCopySelectedColorGroupName(params, &st), nullptr);
    EXPECT_EQ(st, KL_NOT_PRESENT);
    ZVNameValueMapRef names = ZVNameValueMapCreate(&st);
    String key(ZVUniStringCreate("M2MeasurementsObjectType")), value(ZVUniStringCreate("M2_Measurements"));
    ZVNameValueMapAddValue(names, key.get(), value.get(), &st);
    ZVCxf3ProcessFileParamsSetColorGroupNames(params, names, &st);
    EXPECT_EQ(st, KL_SUCCESS);
    ZVNameValueMapRelease(names);
    // The selection is made by the key of the names map, not by its value. Reading it back
    // therefore gives M2MeasurementsObjectType and not M2_Measurements.
    ZVCxf3ProcessFileParamsSetSelectedColorGroupName(params, key.get(), &st);
    String spec(ZVUniStringCreate("M2MeasurementsSpecObjectType"));
    ZVCxf3ProcessFileParamsSetSelectedColorSpecName(params, spec.get(), &st);
    EXPECT_EQ(st, KL_SUCCESS);
    String group(ZVCxf3ProcessFileParamsCopySelectedColorGroupName(params, &st));
    ASSERT_TRUE(group);
    EXPECT_STREQ(ZVUniStringToUtf8(group.get()), "M2MeasurementsObjectType");
    String specName(ZVCxf3ProcessFileParamsCopySelectedColorSpecName(params, &st));
    ASSERT_TRUE(specName);
    EXPECT_STREQ(ZVUniStringToUtf8(specName.get()), "M2MeasurementsSpecObjectType");
    ZVCxf3ProcessFileParamsSetSelectedColorGroupName(nullptr, key.get(), &st);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    // A null map is reported with the same status as null parameters, although the parameters here
    // are valid.
    ZVCxf3ProcessFileParamsSetColorGroupNames(params, nullptr, &st);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    ZVCxf3ProcessFileParamsRelease(params);
    ZVCxf3ProcessFileParamsRelease(nullptr);
}

// Prints a chart through the foreign profile, trains on about four fifths of it and measures the
// new profile on the rest. Only the AToB direction is judged here, since heldOutError goes from
// device values to Lab; the separation has tests of its own.
TEST_F(PrinterBuildTest, CmykFromAForeignPrinterPredictsHeldOutPatches)
{
    const char* printer = foreignCmykProfile();
    if (!printer)
        GTEST_SKIP() << "no CMYK profile of Ghostscript installed";
    std::vector<LabPatch> train, test;
    // Fixed seed and index hash make the run repeatable. Index 1 hashes to 40503, remainder 3 by
    // five, and trains; index 2 hashes to 15470, remainder 0, and is held out unless it is a
    // corner. The chart goes up to 400 % ink although the profile's limit is 300, so the forward
    // tables are also tested on heavy overprints.
    split(printThroughProfile(printer, chartDevices(8, kZVColorSpaceCMYK, 400), 0.1, 7), train, test);
    const Patches p = enginePatches(train, kZVColorSpaceCMYK);
    Params params = makeParams(kZVColorSpaceCMYK, 4, 3, 300);
    const std::string out = path("cmyk.icc");
    // The clock covers the call to build, including its conversion of the patches to raw handles.
    // The time is recorded and printed but not asserted, so a slow machine does not fail the test.
    const auto start = std::chrono::steady_clock::now();
    const BuildResult r = build(p, out, params.get());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(r.status, KL_SUCCESS);
    ASSERT_TRUE(r.handle);
    // The held-out measurements carry the same 0.1 noise as the training ones, so even a perfect
    // model would show a small error here.
    const Errors e = heldOutError(out, test);
    RecordProperty("build_seconds", std::to_string(seconds));
    std::printf("CMYK held out: mean %.3f max %.3f dE00 (%zu training patches, %.2f s)\n", e.mean, e.max, train.size(),
        seconds);
    // This smaller chart comes near the wanted 0.2 / 2.0 (the benchmark's sets reach them); the
    // worst patches are the darkest overprints.
    EXPECT_LE(e.mean, 0.25);
    EXPECT_LE(e.max, 2.5);
    EXPECT_EQ(iccStructureProblem(out), "");
}

// Lab -> device through a profile's BToA table of an intent, on the engine scale.
std::vector<double> separate(const std::string& profile, int intent, const cmsCIELab& lab)
{
    // Creates a Lab to device transform for the given intent, so that intent 1 reads B2A1 and
    // intent 0 reads B2A0. The result has one value per channel in percent, with black at index 3
    // and the first extra ink at index 4.
    cmsHPROFILE p = cmsOpenProfileFromFile(profile.c_str(), "r");
    cmsHPROFILE l = cmsCreateLab4Profile(nullptr);
    const int channels = int(cmsChannelsOf(cmsGetColorSpace(p)));
    // LittleCMS has no ready-made floating-point format for the multi-ink spaces used here, so it
    // is put together. PT_MCH1 + channels - 1 gives PT_MCH5 for five channels, and BYTES_SH(0)
    // stands for an eight-byte double, because 8 does not fit the field.
    const cmsUInt32Number format = channels == 4
        ? TYPE_CMYK_DBL
        : cmsUInt32Number(FLOAT_SH(1) | COLORSPACE_SH(PT_MCH1 + channels - 1) | CHANNELS_SH(channels) | BYTES_SH(0));
    cmsHTRANSFORM t = cmsCreateTransform(l, TYPE_Lab_DBL, p, format, cmsUInt32Number(intent), cmsFLAGS_NOCACHE);
    // The -1 values remain when no transform can be made, which makes a missing result
    // recognisable in a failure message.
    std::vector<double> out(size_t(channels), -1);
    if (t)
        cmsDoTransform(t, &lab, out.data(), 1);
    if (t)
        cmsDeleteTransform(t);
    cmsCloseProfile(l);
    cmsCloseProfile(p);
    return out;
}

// The printer-model charts of 5 to 8 inks: advanced charts under the ink limit, printed by the
// test printer with noise.
std::vector<LabPatch> inkChart(int extras, int patches, int limit, unsigned seed)
{
    // Creates the extra inks' solids as colours, lets the engine design a chart around them, and
    // prints that chart with the ink model. The chart and the model must agree on the inks and
    // their order, which is why both take them from the same printer object.
    const TestInkPrinter printer = TestInkPrinter::withExtras(extras);
    std::vector<Color> inks;
    std::vector<ZVColorRef> refs;
    for (int e = 0; e < extras; ++e) {
        // Solids 0 to 3 are C, M, Y and K, so extra ink e sits at 4 + e.
        const cmsCIELab& l = printer.solids[size_t(4 + e)];
        inks.push_back(makeColor({ l.L, l.a, l.b }, kZVColorSpaceLab));
        // The raw handle is kept beside its owner. When inks grows, its Color objects move but the
        // handles they own stay the same, so the refs collected earlier remain usable.
        refs.push_back(inks.back().get());
    }
    KLStatus st = -1;
    // Relies on the multi-ink spaces being consecutive in the enum: one extra ink gives the
    // 5-colour space, four give the 8-colour space.
    const ZVColorSpace space = ZVColorSpace(kZVColorSpace5Color + extras - 1);
    ZVInkLimitRef inkLimit = ZVInkLimitCreate(space, limit, &st);
    int count = 0;
    // The chart number also depends on the inks, from 13 for one extra to 16 for four. The
    // requested number of patches is only an input; the loop below goes by the count the engine
    // returns.
    ZVColorRef* chart
        = ZVChartCreateAdv(12 + extras, inkLimit, refs.data(), extras, kZVChartSamplingLab, 50, patches, &count, &st);
    ZVInkLimitRelease(inkLimit);
    EXPECT_EQ(st, KL_SUCCESS);
    std::mt19937 random(seed);
    // Three separate draws of the same size, for L, a and b, with a fixed seed, so a given call
    // produces the same measurements on each run with the same library.
    std::normal_distribution<double> gauss(0.0, 0.1);
    std::vector<LabPatch> out;
    for (int i = 0; i < count; ++i) {
        LabPatch p;
        p.device = coordsOf(chart[i]);
        // The model reads one percentage for each of its solids, so the chart's colours must have
        // 4 + extras channels.
        p.lab = printer.lab(p.device);
        p.lab.L += gauss(random);
        p.lab.a += gauss(random);
        p.lab.b += gauss(random);
        out.push_back(p);
    }
    ZVReleaseChart(chart, (unsigned long)count);
    return out;
}

// Adds the extra ink names to the common parameters. Like inkChart it derives the space from the
// number of extras, so the two must be called with the same number to fit together.
Params inkParams(int extras, int size, int limit)
{
    const ZVColorSpace space = ZVColorSpace(kZVColorSpace5Color + extras - 1);
    Params params = makeParams(space, 4, size, limit);
    std::vector<String> names;
    std::vector<ZVUniStringRef> refs;
    // The names follow the order of the extra solids in TestInkPrinter::withExtras. The validity
    // test finds the first of them again as colorant 4, right after the four process inks.
    static const char* const inkNames[4] = { "Orange", "Green", "Violet", "Light Orange" };
    for (int e = 0; e < extras; ++e) {
        names.emplace_back(ZVUniStringCreate(inkNames[e]));
        refs.push_back(names.back().get());
    }
    KLStatus st = -1;
    ZVProfilePrinterParamsSetExtraColorNames(params.get(), refs.data(), extras, &st);
    EXPECT_EQ(st, KL_SUCCESS);
    return params;
}

// What the builds of one printer share: the chart, printed and split.
struct CmykSet {
    // Disjoint parts of one printed chart: builds see train, and test is kept for measuring them.
    std::vector<LabPatch> train, test;
};

// The shared set is printed once per process, on first use, and then handed out read-only, which
// spares each test the chart and the transform. It has the chart and seed of the first CMYK test.
// Without the foreign profile both parts stay empty, so tests check for the profile and skip
// before they use it.
const CmykSet& foreignSet()
{
    static const CmykSet set = []() {
        CmykSet s;
        if (foreignCmykProfile())
            split(printThroughProfile(foreignCmykProfile(), chartDevices(8, kZVColorSpaceCMYK, 400), 0.1, 7), s.train,
                s.test);
        return s;
    }();
    return set;
}

TEST_F(PrinterBuildTest, ARampSampledSparselyNearSolidKeepsItsNodesThere)
{
    // Each ink's ramp measured up to 70 % and at solid only, its overprints everywhere: the input
    // curves must not give the unsampled stretch near solid, where the ramp slows down, so few
    // nodes that the table misses the near-solid tints between them.
    const TestInkPrinter inks = TestInkPrinter::withExtras(0);
    // A soft paper: the inks' tone rises steeply and comes to rest well before solid.
    auto lab = [&](std::vector<double> d) {
        // Works on its own copy of the device values and steepens the tone before the ink model
        // sees it. 50 % becomes 75, 70 % becomes 91 and 90 % becomes 99: between 70 % and solid
        // the ramp has little left to do, which is the flat stretch the test is about.
        for (double& v : d)
            v = 100.0 * (1.0 - std::pow(1.0 - v / 100.0, 2.0));
        return inks.lab(d);
    };
    std::vector<LabPatch> train, nearSolid;
    for (const std::vector<double>& d : chartDevices(12, kZVColorSpaceCMYK, 400)) {
        // The number of inks in use tells ramp patches from overprints. A patch of 80 % cyan alone
        // is dropped, 80 % cyan with 20 % magenta stays, and so do single inks at exactly 70 and
        // 100 %.
        const int inked = int(std::count_if(d.begin(), d.end(), [](double v) { return v > 0; }));
        const double most = *std::max_element(d.begin(), d.end());
        if (inked == 1 && most > 70 && most < 100)
            continue;
        train.push_back({ d, lab(d) });
    }
    // Twenty probes, five tints for each of the four inks, all inside the gap that was cut out.
    // They carry no noise, so the error comes from the profile alone.
    for (int ink = 0; ink < 4; ++ink)
        for (double v : { 75.0, 80.0, 85.0, 90.0, 95.0 }) {
            std::vector<double> d(4, 0.0);
            d[size_t(ink)] = v;
            nearSolid.push_back({ d, lab(d) });
        }
    // Size 2 gives CMYK 13 AToB nodes a side. Evenly spread they would stand about 8.3 % apart, so
    // where the input curves move them decides how well the gap is covered.
    Params params = makeParams(kZVColorSpaceCMYK, 4, 2, 400);
    const std::string out = path("gap.icc");
    const BuildResult r = build(enginePatches(train, kZVColorSpaceCMYK), out, params.get());
    ASSERT_EQ(r.status, KL_SUCCESS);
    const Errors e = heldOutError(out, nearSolid);
    std::printf("near-solid tints of ramps sampled to 70 %%: mean %.3f max %.3f dE00\n", e.mean, e.max);
    // Curves that follow the ramp's own pace across the gap miss them by 0.25 / 0.60.
    EXPECT_LE(e.mean, 0.18);
    EXPECT_LE(e.max, 0.5);
}

// Builds one profile per row and examines each from several sides: file structure, raw header
// bytes, the tags, transforms in LittleCMS, and the engine's own reading of metadata and extra
// inks. Accuracy is not judged here, so the charts may be small.
TEST_F(PrinterBuildTest, ProfilesOfEverySpaceAndFormatAreValid)
{
    const char* cmyk = foreignCmykProfile();
    const std::string srgb = "/usr/share/color/argyll/ref/sRGB.icm";
    if (!cmyk || !std::ifstream(srgb).good())
        GTEST_SKIP() << "no foreign printer profiles installed";
    // One row names the space, the profile version, the table bit depth, the two table sizes and
    // the four-character signature expected in the header, padded with a space where needed.
    struct Case {
        ZVColorSpace space;
        int version, bits, aToB, bToA;
        const char* colorSpace;
    };
    // Rows cover each space at least once. The largest size, 5, is used for the AToB tables in RGB
    // and for the BToA tables in CMYK; the multi-ink rows vary version and depth on the smallest
    // tables.
    const Case cases[] = {
        { kZVColorSpaceRGB, 4, 16, 5, 1, "RGB " },
        { kZVColorSpaceRGB, 2, 8, 1, 1, "RGB " },
        { kZVColorSpaceCMYK, 2, 16, 1, 5, "CMYK" },
        { kZVColorSpaceCMYK, 4, 8, 1, 1, "CMYK" },
        { kZVColorSpaceCMYK, 2, 8, 1, 1, "CMYK" },
        { kZVColorSpace5Color, 4, 16, 1, 1, "5CLR" },
        { kZVColorSpace6Color, 2, 16, 1, 1, "6CLR" },
        { kZVColorSpace7Color, 4, 8, 1, 1, "7CLR" },
        { kZVColorSpace8Color, 2, 16, 1, 1, "8CLR" },
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.colorSpace) + " v" + std::to_string(c.version) + " " + std::to_string(c.bits));
        std::vector<LabPatch> patches;
        Params params;
        if (c.space == kZVColorSpaceRGB) {
            // RGB needs no ink limit in its parameters, so makeParams gets 0 and leaves it out.
            // The chart call still takes a limit object, hence the 300 there.
            patches = printThroughProfile(srgb.c_str(), chartDevices(2, kZVColorSpaceRGB, 300), 0.1, 3);
            params = makeParams(c.space, c.version, c.aToB, 0);
        } else if (c.space == kZVColorSpaceCMYK) {
            patches = printThroughProfile(cmyk, chartDevices(5, kZVColorSpaceCMYK, 320), 0.1, 3);
            params = makeParams(c.space, c.version, c.aToB, 320);
        } else {
            // Undoes the enum arithmetic of inkParams: the 6-colour space gives 2 extras, and with
            // them a request for 150 + 80 = 230 patches.
            const int extras = c.space - kZVColorSpace5Color + 1;
            patches = inkChart(extras, 150 + 40 * extras, 300, 5);
            params = inkParams(extras, c.aToB, 300);
            // inkParams sets version 4, so the row's version has to be set after it.
            ZVProfilePrinterParamsSetProfileVersion(params.get(), c.version, nullptr);
        }
        KLStatus st = -1;
        ZVProfilePrinterParamsSetTableBitDepth(params.get(), c.bits, &st);
        // Must follow makeParams, which caps the BToA size at 2; without this the row that asks
        // for 5 would be built with a smaller table.
        ZVProfilePrinterParamsSetTableSizeBToAWithEnum(params.get(), c.bToA, &st);
        KLStatus ms = -1;
        // One metadata entry is handed to the build and looked for again below, in the tag that
        // fits the version and through the engine. The key string is reused for that lookup, so it
        // lives to the end of the loop body.
        ZVNameValueMapRef meta = ZVNameValueMapCreate(&ms);
        String key(ZVUniStringCreate("CreatorApp")), value(ZVUniStringCreate("Velquor"));
        ZVNameValueMapAddValue(meta, key.get(), value.get(), &ms);
        const std::string out = path(("valid" + std::to_string(index++) + ".icc").c_str());
        const auto started = std::chrono::steady_clock::now();
        const BuildResult r = build(enginePatches(patches, c.space), out, params.get(), nullptr, meta);
        std::printf("%s v%d %d-bit: %.2f s\n", c.colorSpace, c.version, c.bits,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        ZVNameValueMapRelease(meta);
        ASSERT_EQ(r.status, KL_SUCCESS);
        EXPECT_EQ(iccStructureProblem(out), "");
        if (c.version == 2) {
            EXPECT_EQ(argyllDumpProblem(out), "");
        }
        // The header is checked on raw bytes, independently of both libraries. More than 132 bytes
        // means the 128-byte header and the tag count are there, so the fixed offsets below are
        // inside the buffer.
        std::ifstream in(out, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GT(bytes.size(), 132u);
        EXPECT_EQ(int(static_cast<unsigned char>(bytes[8])), c.version);
        // The minor version is in the high half of this byte: 0x40 after major version 2 means
        // 2.4, and 0x30 after 4 means 4.3.
        EXPECT_EQ(int(static_cast<unsigned char>(bytes[9])), c.version == 2 ? 0x40 : 0x30);
        // The words at 12, 16 and 20 are the profile class, the device colour space and the
        // connection space: an output profile from the row's space to Lab.
        EXPECT_EQ(iccWord(bytes, 12), iccSignature("prtr"));
        EXPECT_EQ(iccWord(bytes, 16), iccSignature(c.colorSpace));
        EXPECT_EQ(iccWord(bytes, 20), iccSignature("Lab "));
        cmsHPROFILE p = cmsOpenProfileFromFile(out.c_str(), "r");
        ASSERT_TRUE(p);
        std::vector<const char*> tags
            = { "desc", "cprt", "wtpt", "A2B0", "A2B1", "A2B2", "B2A0", "B2A1", "B2A2", "gamt" };
        // The metadata as a dictionary from version 4; version 2 has no dictionary type, so they
        // go as text in the private tag, and every tag has a type of version 2 (LittleCMS reads).
        if (c.version == 4) {
            tags.push_back("chad");
            tags.push_back("meta");
        } else {
            tags.push_back("ZVmd");
            EXPECT_FALSE(cmsIsTag(p, cmsSigMetaTag));
            EXPECT_EQ(version4TypesIn(out), "");
            EXPECT_EQ(lcmsTagTypes(out)["ZVmd"], "text");
        }
        // Depends on the multi-ink spaces having higher enum values than RGB and CMYK. Those
        // profiles must also name their colorants.
        if (c.space >= kZVColorSpace5Color)
            tags.push_back("clrt");
        for (const char* tag : tags)
            EXPECT_TRUE(cmsIsTag(p, cmsTagSignature(iccSignature(tag)))) << tag;
        cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
        const int channels = int(cmsChannelsOf(cmsGetColorSpace(p)));
        // Sixteen-bit formats this time, so the multi-ink one uses BYTES_SH(2) and has no float
        // flag. The transforms are only created, not run, so this shows that LittleCMS accepts the
        // tables in both directions.
        const cmsUInt32Number format = c.space == kZVColorSpaceRGB ? TYPE_RGB_16
            : channels == 4
            ? TYPE_CMYK_16
            : cmsUInt32Number(COLORSPACE_SH(PT_MCH1 + channels - 1) | CHANNELS_SH(channels) | BYTES_SH(2));
        // Intents 0 to 3 are perceptual, relative colorimetric, saturation and absolute
        // colorimetric.
        for (int intent = 0; intent < 4; ++intent) {
            cmsHTRANSFORM forward
                = cmsCreateTransform(p, format, lab, TYPE_Lab_16, cmsUInt32Number(intent), cmsFLAGS_NOOPTIMIZE);
            cmsHTRANSFORM backward
                = cmsCreateTransform(lab, TYPE_Lab_16, p, format, cmsUInt32Number(intent), cmsFLAGS_NOOPTIMIZE);
            EXPECT_TRUE(forward) << intent;
            EXPECT_TRUE(backward) << intent;
            if (forward)
                cmsDeleteTransform(forward);
            if (backward)
                cmsDeleteTransform(backward);
        }
        KLStatus ps = -1;
        String file(ZVUniStringCreate(out.c_str()));
        ZVProfileRef engine = ZVProfileFromPathCreate(file.get(), &ps);
        ZVNameValueMapRef readBack = ZVProfileGetMetaDataMap(engine, &ps);
        ASSERT_EQ(ps, KL_SUCCESS);
        // The value is copied so that creator has a string of its own to release and to read,
        // independent of the map, which is released below. A missing key leaves creator null and
        // ends the test at the assertion.
        String creator(ZVNameValueMapGetValue(readBack, key.get(), &ps)
                ? ZVUniStringCopy(ZVNameValueMapGetValue(readBack, key.get(), &ps))
                : nullptr);
        ASSERT_TRUE(creator);
        EXPECT_STREQ(ZVUniStringToUtf8(creator.get()), "Velquor");
        ZVNameValueMapRelease(readBack);
        if (c.space >= kZVColorSpace5Color) {
            // The extra inks read back near their measured solids.
            const int extras = c.space - kZVColorSpace5Color + 1;
            // The same fixed solids that inkChart printed. The file should hold them within 1
            // dE00, which leaves room for the measurement noise and the fit.
            const TestInkPrinter printer = TestInkPrinter::withExtras(extras);
            unsigned long processInks = 0, count = 0;
            ZVColorRef* colors = nullptr;
            ZVProfileGetExtraColorData(engine, &processInks, &colors, &count, &ps);
            ASSERT_EQ(ps, KL_SUCCESS);
            ASSERT_EQ(count, (unsigned long)extras);
            for (int e = 0; e < extras; ++e) {
                const std::vector<double> l = coordsOf(colors[e]);
                const cmsCIELab got { l[0], l[1], l[2] };
                EXPECT_LT(cmsCIE2000DeltaE(&got, &printer.solids[size_t(4 + e)], 1, 1, 1), 1.0) << e;
            }
            ZVReleaseChart(colors, count);
            // The list belongs to the open profile, so it is not freed here and has to be read
            // before p is closed. The name buffer has the 256 characters LittleCMS may write.
            // Colorant 0 is the first process ink and 4 the first name given by inkParams.
            auto* list = static_cast<cmsNAMEDCOLORLIST*>(cmsReadTag(p, cmsSigColorantTableTag));
            ASSERT_TRUE(list);
            char name[256];
            cmsNamedColorInfo(list, 0, name, nullptr, nullptr, nullptr, nullptr);
            EXPECT_STREQ(name, "Cyan");
            cmsNamedColorInfo(list, 4, name, nullptr, nullptr, nullptr, nullptr);
            EXPECT_STREQ(name, "Orange");
        }
        ZVProfileRelease(engine);
        cmsCloseProfile(lab);
        cmsCloseProfile(p);
    }
}

// Tests two rules of the separation on one profile: no table entry goes over 300 % total ink, and
// black on the neutral axis follows a custom curve. The first is read directly from the tables,
// the second through transforms.
TEST_F(PrinterBuildTest, SeparationKeepsTheInkLimitAndTheBlackCurve)
{
    if (!foreignCmykProfile())
        GTEST_SKIP() << "no CMYK profile of Ghostscript installed";
    Params params = makeParams(kZVColorSpaceCMYK, 4, 2, 300);
    // The curve gives black against grey level: none up to 20, 40 % at 60 and 90 % at full grey.
    // The same arrays go into the build and into the interpolation that yields the expected
    // values, so both work from one definition.
    const double x[] = { 0, 20, 60, 100 }, y[] = { 0, 0, 40, 90 };
    KLStatus st = -1;
    ZVBlackGenerationRef black = ZVBlackGenerationCreate(false, false, 50, x, y, 4, kZVBlackCurveCustom, &st);
    ZVProfilePrinterParamsSetBlackGeneration(params.get(), black, &st);
    ZVBlackGenerationRelease(black);
    const std::string out = path("separation.icc");
    ASSERT_EQ(build(enginePatches(foreignSet().train, kZVColorSpaceCMYK), out, params.get()).status, KL_SUCCESS);
    // Every node of the three tables under the limit.
    cmsHPROFILE p = cmsOpenProfileFromFile(out.c_str(), "r");
    ASSERT_TRUE(p);
    for (cmsTagSignature tag : { cmsSigBToA0Tag, cmsSigBToA1Tag, cmsSigBToA2Tag }) {
        // The pipeline is owned by the profile, so it is only borrowed until p is closed.
        auto* pipeline = static_cast<cmsPipeline*>(cmsReadTag(p, tag));
        ASSERT_TRUE(pipeline);
        double worst = 0;
        // Seventeen steps a side match the BToA grid of size 2 chosen above, 4913 points per
        // table. If that size changes, this number has to follow, or the samples no longer fall on
        // the nodes.
        const int n = 17;
        for (int l = 0; l < n; ++l)
            for (int a = 0; a < n; ++a)
                for (int b = 0; b < n; ++b) {
                    const cmsFloat32Number in[3] = { float(l) / (n - 1), float(a) / (n - 1), float(b) / (n - 1) };
                    cmsFloat32Number device[4];
                    cmsPipelineEvalFloat(in, device, pipeline);
                    // The pipeline works on values from 0 to 1, so the sum of the four inks times
                    // 100 is the total in percent.
                    worst = std::max(worst, 100.0 * double(device[0] + device[1] + device[2] + device[3]));
                }
        // Allows each of the four inks one step of sixteen-bit rounding, about 0.006 % together.
        EXPECT_LE(worst, 300.0 + 4 * 100.0 / 65535.0) << tag;
    }
    cmsCloseProfile(p);
    // K on the neutral axis follows the curve of the grey level.
    const std::vector<double> darkest = separate(out, 1, { 0, 0, 0 });
    std::vector<LabPatch> probe = { { darkest, {} } };
    cmsHPROFILE printer = cmsOpenProfileFromFile(out.c_str(), "r");
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM toLab
        = cmsCreateTransform(printer, TYPE_CMYK_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsCIELab darkestLab;
    cmsDoTransform(toLab, darkest.data(), &darkestLab, 1);
    cmsDeleteTransform(toLab);
    cmsCloseProfile(lab);
    cmsCloseProfile(printer);
    // Begins just above the darkest neutral, where the grey level is slightly under 100, and stays
    // short of paper white.
    for (double l = darkestLab.L + 0.5; l <= 96; l += 3.125) {
        const std::vector<double> device = separate(out, 1, { l, 0, 0 });
        // Maps lightness to the curve's axis: 0 at L 100 and 100 at the darkest neutral. With a
        // darkest L of 10, L 55 gives 100 * 45 / 90 = 50.
        const double grey = 100.0 * (100.0 - l) / (100.0 - darkestLab.L);
        double wanted = 0;
        ZVBlackGenerationGetCurveInterpolation(x, y, 4, &grey, &wanted, 1);
        // Near the darkest neutral K gives way to reach the colour under the limit.
        if (grey > 90.0)
            continue;
        // Above 20 black must lie within 2.5 of the curve on either side. At 20 and below the
        // curve asks for none, so only an upper bound is checked.
        if (grey > 20.0)
            EXPECT_NEAR(device[3], wanted, 2.5) << "L " << l;
        else
            EXPECT_LE(device[3], 2.5) << "L " << l;
    }
}

// Measures how well the two table directions undo each other. Colours are compared, not ink
// values, because one colour can be printed with many combinations of C, M, Y and K and the
// separation need not return the patch's own.
TEST_F(PrinterBuildTest, RoundTripOfHeldOutPatchesThroughTheTables)
{
    if (!foreignCmykProfile())
        GTEST_SKIP() << "no CMYK profile of Ghostscript installed";
    // A limit of 400 % does not restrict four inks, so the round trip is not disturbed by colours
    // the limit would make unreachable. The BToA size is then raised to 4, past the cap in
    // makeParams.
    Params params = makeParams(kZVColorSpaceCMYK, 4, 2, 400);
    ZVProfilePrinterParamsSetTableSizeBToAWithEnum(params.get(), 4, nullptr);
    const std::string out = path("roundtrip.icc");
    ASSERT_EQ(build(enginePatches(foreignSet().train, kZVColorSpaceCMYK), out, params.get()).status, KL_SUCCESS);
    cmsHPROFILE p = cmsOpenProfileFromFile(out.c_str(), "r");
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM toDevice = cmsCreateTransform(lab, TYPE_Lab_DBL, p, TYPE_CMYK_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsHTRANSFORM toLab = cmsCreateTransform(p, TYPE_CMYK_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    double mean = 0, worst = 0;
    int count = 0;
    for (const LabPatch& patch : foreignSet().test) {
        // In gamut: the profile's own colour of the patch's device values.
        cmsCIELab target, back;
        double device[4];
        // The measured Lab of the patch is not used, so noise and the error of the fit do not
        // enter: target and back both come from the same AToB table.
        cmsDoTransform(toLab, patch.device.data(), &target, 1);
        cmsDoTransform(toDevice, &target, device, 1);
        cmsDoTransform(toLab, device, &back, 1);
        const double d = cmsCIE2000DeltaE(&target, &back, 1, 1, 1);
        mean += d;
        worst = std::max(worst, d);
        ++count;
    }
    // Needs at least one test patch, which the shared set provides once the foreign profile is
    // installed.
    mean /= count;
    std::printf("round trip Lab -> B2A1 -> A2B1: mean %.3f max %.3f dE00\n", mean, worst);
    EXPECT_LE(mean, 0.5);
    EXPECT_LE(worst, 2.0);
    cmsDeleteTransform(toDevice);
    cmsDeleteTransform(toLab);
    cmsCloseProfile(lab);
    cmsCloseProfile(p);
}

// Takes the two ends of the supported range, one and four extra inks, that is five and eight
// channels.
TEST_F(PrinterBuildTest, ExtraInksPredictHeldOutPatches)
{
    for (int extras : { 1, 4 }) {
        SCOPED_TRACE(extras);
        std::vector<LabPatch> train, test;
        // The chart and the parameters share the 320 % limit, so the profile is trained and tested
        // on inks it may use.
        split(inkChart(extras, 700, 320, 11), train, test);
        Params params = inkParams(extras, 2, 320);
        const ZVColorSpace space = ZVColorSpace(kZVColorSpace5Color + extras - 1);
        const std::string out = path(("inks" + std::to_string(extras) + ".icc").c_str());
        ASSERT_EQ(build(enginePatches(train, space), out, params.get()).status, KL_SUCCESS);
        const Errors e = heldOutError(out, test);
        std::printf("%d inks held out: mean %.3f max %.3f dE00\n", 4 + extras, e.mean, e.max);
        // Eight inks on five nodes a side stay a little above the wanted 0.2 mean.
        EXPECT_LE(e.mean, extras == 1 ? 0.25 : 0.3);
        EXPECT_LE(e.max, extras == 1 ? 1.0 : 2.0);
    }
}

// Builds the same patches twice with one stream, first with embedding switched off and then on,
// into two files. That shows the switch, and not the mere presence of a stream, decides whether
// the document is stored.
TEST_F(PrinterBuildTest, TheStreamsDocumentGoesToThePrivateTag)
{
    const std::vector<LabPatch> patches = inkChart(1, 80, 300, 2);
    Params params = inkParams(1, 1, 300);
    KLStatus st = -1;
    ZVStreamHandle stream = ZVCxf3OpenStream(&st);
    ASSERT_EQ(st, KL_SUCCESS);
    const char* text = nullptr;
    const char* unused = nullptr;
    ASSERT_TRUE(ZVCxf3WriteStream(stream, &text, &unused, &st));
    // Copied before the builds use the stream, so the comparison does not depend on how long the
    // stream keeps its text buffer.
    const std::string document(text);
    const Patches p = enginePatches(patches, kZVColorSpace5Color);
    const std::vector<ZVColorRef> t = p.targetRefs(), m = p.measuredRefs();
    for (bool enabled : { false, true }) {
        SCOPED_TRACE(enabled);
        ZVProfilePrinterParamsSetEnableCxfData(params.get(), enabled, &st);
        const std::string out = path(enabled ? "with.icc" : "without.icc");
        String file(ZVUniStringCreate(out.c_str()));
        ZVDeviceProfileRef made = ZVCxf3CreateProfileAdv(
            stream, t.data(), m.data(), file.get(), int(t.size()), params.get(), nullptr, nullptr, &st);
        ASSERT_EQ(st, KL_SUCCESS);
        ZVDeviceProfileRelease(made);
        EXPECT_EQ(iccStructureProblem(out), "");
        // Read from the finished file by its path. Without the document the result is null and the
        // status names the missing tag; with it the text must match to the last character.
        String embedded(ZVProfileGetCxfDataBuffer(file.get(), &st));
        if (enabled) {
            ASSERT_TRUE(embedded);
            EXPECT_EQ(std::string(ZVUniStringToUtf8(embedded.get())), document);
        } else {
            EXPECT_FALSE(embedded);
            EXPECT_EQ(st, KL_ICC_MISS_TAG);
        }
    }
    ZVCxf3CloseStream(stream, &st);
}

// Runs a build in a worker thread, waits until it is well under way, stops it and checks what
// remains. A stopped build has to return quickly, give no handle, and leave neither a changed
// target nor a temporary file.
TEST_F(PrinterBuildTest, StopEndsTheBuildAndLeavesTheOldFile)
{
    if (!foreignCmykProfile())
        GTEST_SKIP() << "no CMYK profile of Ghostscript installed";
    const std::string out = path("kept.icc");
    {
        // The inner scope closes the stream, so the old text is on disk before the build begins.
        std::ofstream old(out, std::ios::binary);
        old << "the old file";
    }
    Params params = makeParams(kZVColorSpaceCMYK, 4, 3, 300);
    KLStatus st = -1;
    ZVProgressControlRef control = ZVProgressControlObjectCreate(100, &st);
    const Patches p = enginePatches(foreignSet().train, kZVColorSpaceCMYK);
    // The flag is atomic because both threads use it while the build runs. The result and the end
    // time are plain variables: the worker writes them and this thread reads them only after join.
    std::atomic<bool> finished { false };
    BuildResult r;
    std::chrono::steady_clock::time_point ended;
    // From here to join the checks are EXPECT, not ASSERT. An ASSERT would return from the test
    // and destroy a joinable std::thread, which terminates the whole process.
    std::thread worker([&]() {
        r = build(p, out, params.get(), control);
        ended = std::chrono::steady_clock::now();
        finished = true;
    });
    // Progress rises, then the stop.
    int last = 0;
    const auto begin = std::chrono::steady_clock::now();
    // Ends when 40 of 100 is reached, so that there is still work left to interrupt. The other two
    // conditions keep the loop from hanging if the build returns early or progress stands still
    // for a minute.
    while (!finished && last < 40 && std::chrono::steady_clock::now() - begin < std::chrono::seconds(60)) {
        const int value = ZVProgressControlGetCurrentValue(control, &st);
        EXPECT_GE(value, last);
        last = value;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Taken before the stop call, so the one second allowed below includes the call itself.
    const auto stopped = std::chrono::steady_clock::now();
    ZVProgressControlStopProcess(control, &st);
    // The creator lets go while the build may still run; the build holds its own reference.
    ZVProgressControlObjectRelease(control);
    worker.join();
    EXPECT_EQ(r.status, KL_STOPPED);
    EXPECT_FALSE(r.handle);
    EXPECT_LT(std::chrono::duration<double>(ended - stopped).count(), 1.0);
    std::ifstream in(out, std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "the old file");
    // The one file is the old target, so no partial output may remain beside it under another
    // name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

// How often it rises is a matter of speed, for the benchmark; here it only rises, in many steps,
// to the end.
TEST_F(PrinterBuildTest, ProgressRisesInStepsToTheEnd)
{
    if (!foreignCmykProfile())
        GTEST_SKIP() << "no CMYK profile of Ghostscript installed";
    Params params = makeParams(kZVColorSpaceCMYK, 4, 3, 300);
    KLStatus st = -1;
    ProgressHandle control(ZVProgressControlObjectCreate(100, &st));
    // Lives in this frame, outside the thread, because the worker reads its handles until join.
    const Patches p = enginePatches(foreignSet().train, kZVColorSpaceCMYK);
    std::atomic<bool> finished { false };
    BuildResult r;
    std::thread worker([&]() {
        r = build(p, path("progress.icc"), params.get(), control.get());
        finished = true;
    });
    int last = 0;
    // A set keeps distinct values, so a long build that reports the same number for many polls
    // does not count as many steps.
    std::set<int> seen;
    while (!finished) {
        // Polled from this thread while the build writes it. The value may repeat but not fall.
        const int value = ZVProgressControlGetCurrentValue(control.get(), &st);
        EXPECT_GE(value, last);
        seen.insert(value);
        last = value;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    worker.join();
    EXPECT_EQ(r.status, KL_SUCCESS);
    // Equals the total the control was created with, and is read after join, when the build can no
    // longer change it.
    EXPECT_EQ(ZVProgressControlGetCurrentValue(control.get(), &st), 100);
    EXPECT_GE(seen.size(), 5u) << "progress seen only at " << seen.size() << " values";
    // Read and stopped after its build: nothing happens.
    ZVProgressControlStopProcess(control.get(), &st);
    EXPECT_EQ(st, KL_SUCCESS);
}

// Goes through the refusals one at a time, so that the status shows which check caught the input.
// The first part uses the build helper; the second calls the engine directly, since the helper
// cannot pass null arguments.
TEST_F(PrinterBuildTest, BadInputIsRefusedAndWritesNothing)
{
    const std::vector<LabPatch> patches = inkChart(1, 60, 300, 1);
    Params params = inkParams(1, 1, 300);
    const std::string out = path("bad.icc");
    const Patches good = enginePatches(patches, kZVColorSpace5Color);
    // Colours of another space than the parameters'.
    Params cmyk = makeParams(kZVColorSpaceCMYK, 4, 1, 300);
    // The targets have five channels while the parameters say CMYK.
    EXPECT_EQ(build(good, out, cmyk.get()).status, KL_COLORSPACE_MISMATCH);
    // A non-finite measurement.
    std::vector<LabPatch> broken = patches;
    // A single bad number in one of the measurements has to be enough to refuse the whole set.
    broken[3].lab.a = std::nan("");
    EXPECT_EQ(build(enginePatches(broken, kZVColorSpace5Color), out, params.get()).status, KL_BAD_VALUE);
    // Fewer patches than five channels need.
    std::vector<LabPatch> few(patches.begin(), patches.begin() + 5);
    // Five patches for five channels is still too few, and counts as a bad parameter, not as a bad
    // value.
    EXPECT_EQ(build(enginePatches(few, kZVColorSpace5Color), out, params.get()).status, KL_BAD_PARAMETER);
    // The unset space.
    Params unset = makeParams(kZVColorSpaceUnset, 4, 1, 0);
    // A plain build has nowhere else to take the space from. The optimisation tests pass
    // parameters with the same unset space and expect success, since there a source profile is
    // given.
    EXPECT_EQ(build(good, out, unset.get()).status, KL_COLORSPACE_NOTSUPPORTED);
    // Checked before the test itself puts notaprofile.icc in the directory, so the count of 0 also
    // covers temporary files left by the refused builds.
    EXPECT_FALSE(std::ifstream(out).good());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 0);
    // Null handles and injected failures.
    KLStatus st = -1;
    const std::vector<ZVColorRef> t = good.targetRefs(), m = good.measuredRefs();
    String file(ZVUniStringCreate(out.c_str()));
    // The next four calls each spoil one argument: the path, the parameters, the target array and
    // the count. The first two are handles and give KL_INVALID_HANDLE, the array gives
    // KL_INVALID_PTR, and a count of 0 is a bad parameter. The 60 is the number of patches asked
    // of the chart above.
    EXPECT_EQ(
        ZVCxf3CreateProfileAdv(nullptr, t.data(), m.data(), nullptr, 60, params.get(), nullptr, nullptr, &st), nullptr);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    EXPECT_EQ(
        ZVCxf3CreateProfileAdv(nullptr, t.data(), m.data(), file.get(), 60, nullptr, nullptr, nullptr, &st), nullptr);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    EXPECT_EQ(ZVCxf3CreateProfileAdv(nullptr, nullptr, m.data(), file.get(), 60, params.get(), nullptr, nullptr, &st),
        nullptr);
    EXPECT_EQ(st, KL_INVALID_PTR);
    EXPECT_EQ(ZVCxf3CreateProfileAdv(nullptr, t.data(), m.data(), file.get(), 0, params.get(), nullptr, nullptr, &st),
        nullptr);
    EXPECT_EQ(st, KL_BAD_PARAMETER);
    // For the optimisation the first argument is the path of the source profile and is required,
    // while in a plain build null there means no stream.
    EXPECT_EQ(ZVProfileCreateOptimizedAdv(
                  nullptr, t.data(), m.data(), file.get(), 60, params.get(), nullptr, nullptr, nullptr, &st),
        nullptr);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    // Here the arguments are valid, so only the injected failure can refuse them. The last line of
    // the test confirms that it left no file either.
    KLTestFailNextCall("ZVCxf3CreateProfileAdv", KL_MEM_ALLOC_ERROR);
    EXPECT_EQ(ZVCxf3CreateProfileAdv(nullptr, t.data(), m.data(), file.get(), 60, params.get(), nullptr, nullptr, &st),
        nullptr);
    EXPECT_EQ(st, KL_MEM_ALLOC_ERROR);
    KLTestFailNextCall("ZVProfileCreateOptimizedAdv", KL_FAILURE);
    // The source is a path at which no file exists, yet the injected status is expected and not an
    // error about opening it: the injection has to act before the source is read.
    EXPECT_EQ(ZVProfileCreateOptimizedAdv(
                  file.get(), t.data(), m.data(), file.get(), 60, params.get(), nullptr, nullptr, nullptr, &st),
        nullptr);
    EXPECT_EQ(st, KL_FAILURE);
    KLTestFailNextCall("ZVCxf3ProcessFileParamsCreate", KL_FAILURE);
    EXPECT_EQ(ZVCxf3ProcessFileParamsCreate(&st), nullptr);
    EXPECT_EQ(st, KL_FAILURE);
    EXPECT_EQ(ZVDeviceProfileCopyPath(nullptr, &st), nullptr);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    ZVDeviceProfileRelease(nullptr);
    // A source that is no profile.
    std::ofstream(path("notaprofile.icc")) << "not a profile";
    String notProfile(ZVUniStringCreate(path("notaprofile.icc").c_str()));
    EXPECT_EQ(ZVProfileCreateOptimizedAdv(
                  notProfile.get(), t.data(), m.data(), file.get(), 60, params.get(), nullptr, nullptr, nullptr, &st),
        nullptr);
    EXPECT_EQ(st, KL_ERROR_OPEN_PROFILE);
    EXPECT_FALSE(std::ifstream(out).good());
}

// Profiles a printer, changes the printer, and corrects the profile with fewer patches than a full
// build had. A second run with a control stopped beforehand must leave the first result alone.
TEST_F(PrinterBuildTest, OptimisationFollowsTheChangedPrinterAndStops)
{
    const char* printer = foreignCmykProfile();
    if (!printer)
        GTEST_SKIP() << "no CMYK profile of Ghostscript installed";
    const std::string source = path("source.icc");
    Params params = makeParams(kZVColorSpaceCMYK, 4, 2, 400);
    ASSERT_EQ(build(enginePatches(foreignSet().train, kZVColorSpaceCMYK), source, params.get()).status, KL_SUCCESS);
    // The same printer with more dot gain, measured on a smaller chart.
    const auto gain = [](double v) { return v + 0.12 * v * (1 - v); };
    std::vector<LabPatch> train, test;
    // Same chart as the source, so the hash holds out the same indices and no test patch was used
    // for either profile. The different seed gives fresh noise.
    split(printThroughProfile(printer, chartDevices(8, kZVColorSpaceCMYK, 400), 0.1, 9, gain), train, test);
    std::vector<LabPatch> fewer;
    for (size_t i = 0; i < train.size(); i += 3)
        fewer.push_back(train[i]);
    const Patches p = enginePatches(fewer, kZVColorSpaceCMYK);
    const std::vector<ZVColorRef> t = p.targetRefs(), m = p.measuredRefs();
    // No colour space and no ink limit are set, so the caller's parameters do not state what the
    // source profile already knows.
    Params empty = makeParams(kZVColorSpaceUnset, 4, 2, 0);
    String from(ZVUniStringCreate(source.c_str()));
    const std::string optimised = path("optimised.icc");
    String to(ZVUniStringCreate(optimised.c_str()));
    KLStatus st = -1;
    // Has neither group names nor a selection, so no embedded set is chosen for merging.
    ZVCxf3ProcessFileParamsRef process = ZVCxf3ProcessFileParamsCreate(&st);
    ZVDeviceProfileRef made = ZVProfileCreateOptimizedAdv(
        from.get(), t.data(), m.data(), to.get(), int(t.size()), empty.get(), nullptr, nullptr, process, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    ASSERT_TRUE(made);
    ZVDeviceProfileRelease(made);
    // Both profiles are measured against the changed printer. The source's error is thus mostly
    // the added dot gain, and the correction has to remove at least half of it.
    const Errors before = heldOutError(source, test);
    const Errors after = heldOutError(optimised, test);
    std::printf("optimisation: source %.3f / %.3f, optimised %.3f / %.3f dE00\n", before.mean, before.max, after.mean,
        after.max);
    EXPECT_LE(after.mean, 0.5 * before.mean);
    EXPECT_EQ(iccStructureProblem(optimised), "");
    // A stopped optimisation gives 53 and leaves the earlier result as it was.
    std::ifstream in(optimised, std::ios::binary);
    // The whole file is kept in memory, because the next call has the same target path and must
    // leave these bytes unchanged.
    const std::string earlier((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ZVProgressControlRef control = ZVProgressControlObjectCreate(100, &st);
    // Stopped before the call begins, so the outcome does not depend on timing and needs no second
    // thread.
    ZVProgressControlStopProcess(control, &st);
    made = ZVProfileCreateOptimizedAdv(
        from.get(), t.data(), m.data(), to.get(), int(t.size()), empty.get(), control, nullptr, process, &st);
    EXPECT_EQ(st, KL_STOPPED);
    EXPECT_FALSE(made);
    ZVProgressControlObjectRelease(control);
    ZVCxf3ProcessFileParamsRelease(process);
    std::ifstream again(optimised, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), earlier);
}

} // namespace

namespace {

// The type and grid of a profile's table tag, read from its bytes: lut8/lut16 keep the grid at byte
// 10, mAB/mBA in their colour table (16 grid bytes at the table's offset, word 24 of the tag).
struct TableShape {
    // Stays empty, with grid 0, when the profile or the tag cannot be read, so a comparison with
    // an expected type or size fails.
    std::string type;
    int grid = 0;
};

// Reads the raw tag instead of a LittleCMS pipeline, since a pipeline no longer tells which table
// type the file used. The grid reported is that of the first input channel.
TableShape tableShape(const std::string& profile, cmsTagSignature tag)
{
    TableShape shape;
    cmsHPROFILE p = cmsOpenProfileFromFile(profile.c_str(), "r");
    if (!p)
        return shape;
    // With a null buffer LittleCMS returns the size of the tag, or 0 if there is none.
    const cmsUInt32Number size = cmsReadRawTag(p, tag, nullptr, 0);
    std::vector<unsigned char> raw(size);
    // At least 32 bytes are required, which covers the highest fixed offset read below, 27.
    if (size >= 32 && cmsReadRawTag(p, tag, raw.data(), size) == size) {
        shape.type.assign(raw.begin(), raw.begin() + 4);
        if (shape.type == "mft1" || shape.type == "mft2") {
            shape.grid = raw[10];
        } else {
            // The offset is stored with its high byte first: 00 00 00 80 gives 128. An offset of 0
            // means there is no colour table, and the bounds check keeps the 16 grid bytes inside
            // the tag.
            const size_t clut = (size_t(raw[24]) << 24) | (size_t(raw[25]) << 16) | (size_t(raw[26]) << 8) | raw[27];
            if (clut > 0 && clut + 16 <= raw.size())
                shape.grid = raw[clut];
        }
    }
    cmsCloseProfile(p);
    return shape;
}

// Relative colorimetric device -> Lab of a few device points through a profile.
std::vector<cmsCIELab> forwardColours(const std::string& profile, const std::vector<std::vector<double>>& devices)
{
    // Gives one result per device colour even if the profile cannot be opened, so indices stay
    // aligned between two profiles; such results have the impossible lightness -1. Optimisation is
    // off, so small differences between tables are not blurred by resampling.
    std::vector<cmsCIELab> out;
    cmsHPROFILE p = cmsOpenProfileFromFile(profile.c_str(), "r");
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM t = p ? cmsCreateTransform(p, TYPE_CMYK_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC,
                          cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE)
                        : nullptr;
    for (const std::vector<double>& d : devices) {
        cmsCIELab l { -1, 0, 0 };
        if (t)
            cmsDoTransform(t, d.data(), &l, 1);
        out.push_back(l);
    }
    if (t)
        cmsDeleteTransform(t);
    cmsCloseProfile(lab);
    if (p)
        cmsCloseProfile(p);
    return out;
}

// Compares by position over the shorter of the two lists, and gives 0 if either is empty.
double largestDifference(const std::vector<cmsCIELab>& a, const std::vector<cmsCIELab>& b)
{
    double worst = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        worst = std::max(worst, cmsCIE2000DeltaE(&a[i], &b[i], 1, 1, 1));
    return worst;
}

// Reflectance spectra (36 samples, 380..730 nm) of CMYK inks overprinting, for builds that read
// spectral measurements.
std::vector<double> cmykSpectrum(const std::vector<double>& percent)
{
    // Begins with a flat paper of 0.88 and multiplies in one factor per ink. Black at 50 % gives 1
    // - 0.5 + 0.5 * 0.03 = 0.515, so the paper falls to about 0.45. The percentages must hold at
    // least four channels.
    std::vector<double> r(36, 0.88);
    for (int i = 0; i < 36; ++i) {
        const double nm = 380.0 + 10.0 * i;
        // A smooth step over wavelength: near 0 well below the given position, 0.5 at it, near 1
        // well above. The width sets how gradual it is.
        auto edge = [&](double at, double width) { return 1.0 / (1.0 + std::exp(-(nm - at) / width)); };
        // Cyan reflects below about 590 nm, yellow above about 495. For magenta, 2 * edge - 1
        // passes through 0 at 530, so its absolute value dips there and the ink absorbs green.
        // Black is flat.
        const double inks[4] = { 0.05 + 0.85 * (1 - edge(590, 18)), 0.05 + 0.85 * std::fabs(2 * edge(530, 15) - 1),
            0.04 + 0.86 * edge(495, 12), 0.03 };
        for (int k = 0; k < 4; ++k) {
            const double a = std::clamp(percent[size_t(k)] / 100.0, 0.0, 1.0);
            r[size_t(i)] *= 1 - a + a * inks[k];
        }
    }
    return r;
}

} // namespace

// Changes one parameter at a time and looks for its effect in the file or in the colours: version
// and bit depth, table size, illuminant with adaptation, and smoothness. The first three parts use
// the shared foreign targets; the last prints a noisier set of its own.
TEST_F(PrinterBuildTest, ParametersAreHonoured)
{
    if (!foreignCmykProfile())
        GTEST_SKIP() << "no CMYK profile of Ghostscript installed";
    const Patches p = enginePatches(foreignSet().train, kZVColorSpaceCMYK);
    // Versions and bit depths: the table types, and both versions measure the same (each writes
    // its own Lab encoding).
    struct Format {
        int version, bits;
        const char *aToB, *bToA;
    };
    // Version 4 uses mAB and mBA at both depths. In version 2 the depth decides the type: mft1 for
    // eight bits, mft2 for sixteen.
    const Format formats[] = {
        { 2, 16, "mft2", "mft2" },
        { 4, 16, "mAB ", "mBA " },
        { 2, 8, "mft1", "mft1" },
        { 4, 8, "mAB ", "mBA " },
    };
    // Indexed like formats: 0 and 1 are the sixteen-bit pair, 2 and 3 the eight-bit pair. Within
    // this test the name hides the helper function heldOut.
    Errors heldOut[4];
    for (int i = 0; i < 4; ++i) {
        const Format& f = formats[i];
        SCOPED_TRACE("version " + std::to_string(f.version) + ", " + std::to_string(f.bits) + " bits");
        Params params = makeParams(kZVColorSpaceCMYK, f.version, 2, 400);
        ZVProfilePrinterParamsSetTableBitDepth(params.get(), f.bits, nullptr);
        const std::string out = path(("format" + std::to_string(i) + ".icc").c_str());
        ASSERT_EQ(build(p, out, params.get()).status, KL_SUCCESS);
        EXPECT_EQ(tableShape(out, cmsSigAToB0Tag).type, f.aToB);
        EXPECT_EQ(tableShape(out, cmsSigBToA1Tag).type, f.bToA);
        heldOut[i] = heldOutError(out, foreignSet().test);
    }
    std::printf("held out by format: v2/16 %.3f, v4/16 %.3f, v2/8 %.3f, v4/8 %.3f dE00\n", heldOut[0].mean,
        heldOut[1].mean, heldOut[2].mean, heldOut[3].mean);
    // Each pair differs only in version, so the Lab encoding is the main thing that could drive
    // the two apart.
    EXPECT_NEAR(heldOut[0].mean, heldOut[1].mean, 0.02);
    EXPECT_LT(heldOut[1].mean, 0.3);
    // Eight bits cost some precision, the same in both versions; a wrong encoding far more.
    EXPECT_NEAR(heldOut[2].mean, heldOut[3].mean, 0.02);
    EXPECT_LT(heldOut[2].mean, 0.8);

    // Table sizes: the grids of the documented table, growing.
    struct Size {
        int size, aToBGrid, bToAGrid;
    };
    // CMYK grids grow by 4 nodes a side per size for AToB and by 8 for BToA. Profiles with more
    // channels use smaller grids, so these numbers hold for four inks.
    const Size sizes[] = { { 1, 9, 9 }, { 2, 13, 17 }, { 3, 17, 25 }, { 4, 21, 33 }, { 5, 25, 41 } };
    for (const Size& s : sizes) {
        SCOPED_TRACE("size " + std::to_string(s.size));
        Params params = makeParams(kZVColorSpaceCMYK, 4, s.size, 400);
        // Lifts the cap of makeParams, without which sizes 3 to 5 would get the 17-node BToA grid
        // of size 2.
        ZVProfilePrinterParamsSetTableSizeBToAWithEnum(params.get(), s.size, nullptr);
        const std::string out = path(("size" + std::to_string(s.size) + ".icc").c_str());
        ASSERT_EQ(build(p, out, params.get()).status, KL_SUCCESS);
        EXPECT_EQ(tableShape(out, cmsSigAToB0Tag).grid, s.aToBGrid);
        EXPECT_EQ(tableShape(out, cmsSigBToA0Tag).grid, s.bToAGrid);
    }

    // Spectra under D65: Bradford and CAT02 give other colours and each its own 'chad' (taking D65
    // to D50); Lab measurements are D50 whatever the illuminant.
    Patches spectra;
    // The targets are the foreign set's, but the spectra come from the simple ink model above, so
    // this profile describes another printer. Only the adaptations are compared with one another,
    // not with the foreign measurements.
    for (const LabPatch& patch : foreignSet().train) {
        spectra.targets.push_back(makeColor(patch.device, kZVColorSpaceCMYK));
        spectra.measured.push_back(makeColor(cmykSpectrum(patch.device), kZVColorSpaceSpectral));
    }
    const std::vector<std::vector<double>> probes = { { 100, 0, 0, 0 }, { 0, 100, 0, 0 }, { 0, 0, 100, 0 },
        { 60, 60, 0, 0 }, { 0, 70, 70, 0 }, { 30, 20, 20, 0 } };
    struct Adaptation {
        bool spectral;
        ZVIlluminantType illuminant;
        int method;
    };
    // Arranged in pairs: the first two differ only in the adaptation method, the last two only in
    // the illuminant. The indices in the checks after the loop depend on this order.
    const Adaptation adaptations[] = {
        { true, kZVIlluminantD65, kZVAdaptationBradford },
        { true, kZVIlluminantD65, kZVAdaptationCAT02 },
        { false, kZVIlluminantD65, kZVAdaptationBradford },
        { false, kZVIlluminantD50, kZVAdaptationBradford },
    };
    std::vector<std::vector<cmsCIELab>> colours;
    std::vector<std::array<double, 9>> chads;
    for (const Adaptation& a : adaptations) {
        SCOPED_TRACE(std::to_string(a.spectral) + " " + std::to_string(a.illuminant) + " " + std::to_string(a.method));
        Params params = makeParams(kZVColorSpaceCMYK, 4, 1, 400);
        KLStatus st = -1;
        // The environment takes the illuminant over.
        ZVViewingEnvironmentRef env
            = ZVViewingEnvironmentCreateWithIlluminant(ZVIlluminantCreateForStandard(a.illuminant, &st), &st);
        ZVProfilePrinterParamsSetViewIlluminant(params.get(), env, &st);
        ZVViewingEnvironmentRelease(env);
        ZVProfilePrinterParamsSetChromaticAdaptation(params.get(), a.method, &st);
        ASSERT_EQ(st, KL_SUCCESS);
        const std::string out = path(("adapted" + std::to_string(colours.size()) + ".icc").c_str());
        ASSERT_EQ(build(a.spectral ? spectra : p, out, params.get()).status, KL_SUCCESS);
        colours.push_back(forwardColours(out, probes));
        cmsHPROFILE profile = cmsOpenProfileFromFile(out.c_str(), "r");
        ASSERT_TRUE(profile);
        // The pointer goes into memory owned by the profile, so the nine values are copied before
        // it is closed.
        const auto* chad = static_cast<const cmsFloat64Number*>(cmsReadTag(profile, cmsSigChromaticAdaptationTag));
        ASSERT_TRUE(chad);
        std::array<double, 9> m {};
        std::copy(chad, chad + 9, m.begin());
        chads.push_back(m);
        cmsCloseProfile(profile);
        if (a.illuminant == kZVIlluminantD65) {
            // D65 white through 'chad' lands on D50.
            const double d65[3] = { 0.9504, 1.0, 1.0888 };
            const cmsCIEXYZ* d50 = cmsD50_XYZ();
            // Each row of the matrix times the D65 white must give one component of D50; the first
            // row has to yield about 0.964. This also holds for the Lab build under D65, whose tag
            // describes the illuminant although its colours do not change.
            const double want[3] = { d50->X, d50->Y, d50->Z };
            for (int r = 0; r < 3; ++r)
                EXPECT_NEAR(m[size_t(3 * r)] * d65[0] + m[size_t(3 * r + 1)] * d65[1] + m[size_t(3 * r + 2)] * d65[2],
                    want[r], 2e-3);
        }
    }
    EXPECT_GT(largestDifference(colours[0], colours[1]), 0.2);
    EXPECT_NE(chads[0], chads[1]);
    // Practically equal, because measurements already given as Lab are not adapted again.
    EXPECT_LT(largestDifference(colours[2], colours[3]), 1e-6);

    // Smoothness on a noisy set: 100 fits the noise less than 0 (higher training error) and
    // predicts better.
    std::vector<LabPatch> train, test;
    // Noise of 1.0, ten times that of the shared set, so that following it closely does visible
    // harm.
    split(printThroughProfile(foreignCmykProfile(), chartDevices(8, kZVColorSpaceCMYK, 400), 1.0, 21), train, test);
    const Patches noisy = enginePatches(train, kZVColorSpaceCMYK);
    Errors training[2], predicted[2];
    for (int i = 0; i < 2; ++i) {
        Params params = makeParams(kZVColorSpaceCMYK, 4, 2, 400);
        ZVProfilePrinterParamsSetSmoothness(params.get(), i == 0 ? 0.0 : 100.0, nullptr);
        const std::string out = path(i == 0 ? "rough.icc" : "smooth.icc");
        ASSERT_EQ(build(noisy, out, params.get()).status, KL_SUCCESS);
        // The training error is also measured against noisy values. A fit that chases the noise
        // looks better on these patches and worse on the held-out ones, and the two checks below
        // expect exactly that exchange.
        training[i] = heldOutError(out, train);
        predicted[i] = heldOutError(out, test);
    }
    std::printf("smoothness 0: training %.3f, held out %.3f; 100: training %.3f, held out %.3f dE00\n",
        training[0].mean, predicted[0].mean, training[1].mean, predicted[1].mean);
    EXPECT_GT(training[1].mean, training[0].mean);
    EXPECT_LT(predicted[1].mean, predicted[0].mean);
}

// Embeds a document with two measurement sets in a profile, then optimises it with each selection.
// The M2 set fits the printer and should help, the M0 set is off and should hurt, and with no
// usable set the profile is corrected without merging. The documents carried by the results show
// what was merged.
TEST_F(PrinterBuildTest, OptimisationMergesTheSelectedEmbeddedSet)
{
    const char* printer = foreignCmykProfile();
    if (!printer)
        GTEST_SKIP() << "no CMYK profile of Ghostscript installed";
    // The source's document: its targets, the true measurements as M2 and those of another printer
    // (yellower) as M0, and its parameters.
    const std::vector<LabPatch>& train = foreignSet().train;
    Params params = makeParams(kZVColorSpaceCMYK, 4, 2, 400);
    KLStatus st = -1;
    // Without this the source would carry no document, and there would be nothing to merge from.
    ZVProfilePrinterParamsSetEnableCxfData(params.get(), true, &st);
    ZVStreamHandle stream = ZVCxf3OpenStream(&st);
    ASSERT_TRUE(stream);
    const Patches truth = enginePatches(train, kZVColorSpaceCMYK);
    std::vector<LabPatch> other = train;
    for (LabPatch& patch : other)
        patch.lab.b += 6.0;
    const Patches wrong = enginePatches(other, kZVColorSpaceCMYK);
    // The first patch has a name, which the merged set keeps.
    String location(ZVUniStringCreate("Location")), sampleName(ZVUniStringCreate("SampleName"));
    {
        // The name is attached to the colour before the measured colours go into the stream, so it
        // is there when they are added.
        ZVNameValueMapRef names = ZVNameValueMapCreate(&st);
        String a1(ZVUniStringCreate("A1"));
        ZVNameValueMapAddValue(names, sampleName.get(), a1.get(), &st);
        ZVColorAddUserMap(truth.measured[0].get(), location.get(), names, &st);
        ZVNameValueMapRelease(names);
    }
    String target(ZVUniStringCreate("Target"));
    const std::vector<ZVColorRef> targets = truth.targetRefs();
    ASSERT_TRUE(ZVCxf3AddColors(stream, target.get(), targets.data(), targets.size(), nullptr, nullptr, &st));
    // Both sets belong to the one list of targets. Their ids and spec names have to match the
    // values entered into the names map further down, since that map leads from a mode to its set.
    for (const auto& [name, set] : { std::pair<const char*, const Patches*> { "M2", &truth }, { "M0", &wrong } }) {
        String id(ZVUniStringCreate((std::string(name) + "_Measurement").c_str()));
        String spec(ZVUniStringCreate((std::string(name) + "_Measurement_spec").c_str()));
        ZVCxf3AddMeasurementCondition(stream, spec.get(), &st);
        const std::vector<ZVColorRef> colours = set->measuredRefs();
        ASSERT_TRUE(ZVCxf3AddMeasuredColors(stream, id.get(), spec.get(), colours.data(), colours.size(), nullptr, &st))
            << st;
    }
    ZVCxf3AddProfileParams(stream, ZVProfileParamsFromPrinter(params.get()), &st);
    ASSERT_EQ(st, KL_SUCCESS);
    const std::string source = path("documented.icc");
    String from(ZVUniStringCreate(source.c_str()));
    {
        // The source is built from the M2 measurements, so its tables and that set agree, while M0
        // exists only in its document.
        const std::vector<ZVColorRef> m = truth.measuredRefs();
        ZVDeviceProfileRelease(ZVCxf3CreateProfileAdv(
            stream, targets.data(), m.data(), from.get(), int(targets.size()), params.get(), nullptr, nullptr, &st));
        ASSERT_EQ(st, KL_SUCCESS);
    }
    ZVCxf3CloseStream(stream, &st);
    String document(ZVProfileGetCxfDataBuffer(from.get(), &st));
    ASSERT_TRUE(document);

    // The printer changed; a third of the chart measured again.
    const auto gain = [](double v) { return v + 0.12 * v * (1 - v); };
    std::vector<LabPatch> again, test;
    // The chart, the dot gain and the seed of the other optimisation test, so the device values
    // repeat ones in the embedded set, with new measurements.
    split(printThroughProfile(printer, chartDevices(8, kZVColorSpaceCMYK, 400), 0.1, 9, gain), again, test);
    std::vector<LabPatch> fewer;
    for (size_t i = 0; i < again.size(); i += 3)
        fewer.push_back(again[i]);
    // And one patch the chart does not have: it joins the merged set.
    const std::vector<LabPatch> added = printThroughProfile(printer, { { 13.7, 41.3, 7.9, 3.1 } }, 0.1, 10, gain);
    // Appended last, so it is also checked by the loop over fewer below. A repeated device colour
    // must not add a patch, but this one must, which makes the expected count one more than the
    // original targets.
    fewer.push_back(added.front());
    const Patches p = enginePatches(fewer, kZVColorSpaceCMYK);
    const std::vector<ZVColorRef> t = p.targetRefs(), m = p.measuredRefs();
    Params caller = makeParams(kZVColorSpaceUnset, 4, 2, 0);
    ZVProfilePrinterParamsSetEnableCxfData(caller.get(), true, &st);
    ZVNameValueMapRef names = ZVNameValueMapCreate(&st);
    for (const char* mode : { "M0", "M1", "M2" }) {
        // Each mode gets two entries, one for the measurements and one for their spec. For M2 the
        // key M2MeasurementsObjectType leads to M2_Measurement. M1 has entries too, but the
        // document has no set of that name.
        const std::string key = std::string(mode) + "Measurements";
        const std::string value = std::string(mode) + "_Measurement";
        String k(ZVUniStringCreate((key + "ObjectType").c_str())), v(ZVUniStringCreate(value.c_str()));
        String ks(ZVUniStringCreate((key + "SpecObjectType").c_str())),
            vs(ZVUniStringCreate((value + "_spec").c_str()));
        ZVNameValueMapAddValue(names, k.get(), v.get(), &st);
        ZVNameValueMapAddValue(names, ks.get(), vs.get(), &st);
    }
    // Which set is merged: M2 (the source's own), M0 (another printer's), M1 (not in the document:
    // the residual correction), none selected (the same).
    struct Case {
        const char* mode;
        double error = 0;
    };
    Case cases[] = { { "M2" }, { "M0" }, { "M1" }, { nullptr } };
    // By reference, because each case stores its error for the comparisons after the loop.
    for (Case& c : cases) {
        SCOPED_TRACE(c.mode ? c.mode : "none");
        ZVCxf3ProcessFileParamsRef process = ZVCxf3ProcessFileParamsCreate(&st);
        ZVCxf3ProcessFileParamsSetColorGroupNames(process, names, &st);
        if (c.mode) {
            String group(ZVUniStringCreate((std::string(c.mode) + "MeasurementsObjectType").c_str()));
            String spec(ZVUniStringCreate((std::string(c.mode) + "MeasurementsSpecObjectType").c_str()));
            ZVCxf3ProcessFileParamsSetSelectedColorGroupName(process, group.get(), &st);
            ZVCxf3ProcessFileParamsSetSelectedColorSpecName(process, spec.get(), &st);
        }
        const std::string optimised = path((std::string("merged-") + (c.mode ? c.mode : "none") + ".icc").c_str());
        String to(ZVUniStringCreate(optimised.c_str()));
        ZVDeviceProfileRef made = ZVProfileCreateOptimizedAdv(
            from.get(), t.data(), m.data(), to.get(), int(t.size()), caller.get(), nullptr, nullptr, process, &st);
        ZVCxf3ProcessFileParamsRelease(process);
        ASSERT_EQ(st, KL_SUCCESS);
        ASSERT_TRUE(made);
        ZVDeviceProfileRelease(made);
        c.error = heldOutError(optimised, test).mean;
        EXPECT_EQ(iccStructureProblem(optimised), "");
        String carried(ZVProfileGetCxfDataBuffer(to.get(), &st));
        ASSERT_TRUE(carried);
        // For these two cases there is no merged set to examine, so the remaining checks are
        // skipped.
        if (!c.mode || std::string(c.mode) == "M1") {
            // The residual correction carries the source's document.
            EXPECT_STREQ(ZVUniStringToUtf8(carried.get()), ZVUniStringToUtf8(document.get()));
            continue;
        }
        // A merge carries what the profile was built from: every new measurement with its device
        // values in the merged set, the other set as it was.
        ZVStreamHandle back = ZVCxf3OpenStream(&st);
        ASSERT_TRUE(ZVCxf3ReadStream(back, ZVUniStringToUtf8(carried.get()), &st)) << st;
        ZVColorRef* devices = nullptr;
        ZVColorRef* merged = nullptr;
        ZVColorRef* kept = nullptr;
        unsigned long deviceCount = 0, mergedCount = 0, keptCount = 0;
        const bool m2 = std::string(c.mode) == "M2";
        String mergedName(ZVUniStringCreate(m2 ? "M2_Measurement" : "M0_Measurement"));
        String keptName(ZVUniStringCreate(m2 ? "M0_Measurement" : "M2_Measurement"));
        ZVCxf3GetColorsByColorSpace(back, target.get(), kZVColorSpaceCMYK, &devices, &deviceCount, &st);
        ZVCxf3GetColors(back, mergedName.get(), &merged, &mergedCount, &st);
        ZVCxf3GetColors(back, keptName.get(), &kept, &keptCount, &st);
        // The sizes are asserted because the loops below use one index for devices and merged
        // alike.
        ASSERT_EQ(mergedCount, deviceCount);
        EXPECT_EQ(deviceCount, targets.size() + 1);
        ASSERT_EQ(keptCount, targets.size());
        if (m2) {
            // The first patch has to keep both its place and its name through the merge, also if
            // its measurement was replaced.
            ZVNameValueMapRef place = ZVColorGetUserMap(merged[0], location.get(), &st);
            ASSERT_TRUE(place);
            ZVUniStringRef name = ZVNameValueMapGetValue(place, sampleName.get(), &st);
            EXPECT_STREQ(name ? ZVUniStringToUtf8(name) : "", "A1");
            ZVNameValueMapRelease(place);
        }
        // The set that was not selected: after merging M2 that is the yellow one, after merging M0
        // the true one. It is compared by exact value at every 97th patch, which is enough to
        // notice a shift or a rewrite.
        const Patches& before = m2 ? wrong : truth;
        for (size_t i = 0; i < keptCount; i += 97)
            EXPECT_EQ(coordsOf(kept[i]), coordsOf(before.measured[i].get())) << i;
        for (size_t i = 0; i < fewer.size(); ++i) {
            const std::vector<double> device = coordsOf(t[i]);
            // Finds the new measurement's patch by its device values, compared exactly, so these
            // must survive the document unchanged. The assertion on the position comes before it
            // is used as an index.
            size_t at = 0;
            while (at < deviceCount && coordsOf(devices[at]) != device)
                ++at;
            ASSERT_LT(at, deviceCount) << i;
            EXPECT_EQ(ZVColorGetColorSpace(merged[at], &st), kZVColorSpaceLab);
            const std::vector<double> lab = coordsOf(merged[at]);
            ASSERT_EQ(lab.size(), 3u);
            EXPECT_NEAR(lab[0], fewer[i].lab.L, 1e-9);
            EXPECT_NEAR(lab[1], fewer[i].lab.a, 1e-9);
            EXPECT_NEAR(lab[2], fewer[i].lab.b, 1e-9);
        }
        ZVCxf3CloseStream(back, &st);
    }
    // Optimised again with the same measurements, the merged profile stays where the first merge
    // took it: its own document, not the source's, is what it merges from.
    double again2 = 0;
    {
        ZVCxf3ProcessFileParamsRef process = ZVCxf3ProcessFileParamsCreate(&st);
        ZVCxf3ProcessFileParamsSetColorGroupNames(process, names, &st);
        String group(ZVUniStringCreate("M2MeasurementsObjectType"));
        String spec(ZVUniStringCreate("M2MeasurementsSpecObjectType"));
        ZVCxf3ProcessFileParamsSetSelectedColorGroupName(process, group.get(), &st);
        ZVCxf3ProcessFileParamsSetSelectedColorSpecName(process, spec.get(), &st);
        // Uses the file the first case of the loop wrote, so that case has to stay in the list and
        // keep its name.
        String once(ZVUniStringCreate(path("merged-M2.icc").c_str()));
        const std::string twice = path("merged-twice.icc");
        String to(ZVUniStringCreate(twice.c_str()));
        ZVDeviceProfileRelease(ZVProfileCreateOptimizedAdv(
            once.get(), t.data(), m.data(), to.get(), int(t.size()), caller.get(), nullptr, nullptr, process, &st));
        ZVCxf3ProcessFileParamsRelease(process);
        ASSERT_EQ(st, KL_SUCCESS);
        again2 = heldOutError(twice, test).mean;
    }
    ZVNameValueMapRelease(names);
    const double before = heldOutError(source, test).mean;
    std::printf("merged twice: %.3f dE00\n", again2);
    EXPECT_LE(again2, cases[0].error + 0.05);
    std::printf("merged optimisation: source %.3f; M2 %.3f, M0 %.3f, M1 %.3f, none %.3f dE00\n", before, cases[0].error,
        cases[1].error, cases[2].error, cases[3].error);
    // Cases 0 to 3 are M2, M0, M1 and none. Merging the right set must at least halve the source's
    // error, and the yellow set must end at least 0.5 worse than that.
    EXPECT_LE(cases[0].error, 0.5 * before);
    EXPECT_GT(cases[1].error, cases[0].error + 0.5);
    EXPECT_LE(cases[2].error, 0.5 * before);
    // The last two must agree, not just come close: a selected set that the document does not have
    // is treated like no selection.
    EXPECT_DOUBLE_EQ(cases[2].error, cases[3].error);
}

// Builds three profiles that differ only in how the orange ink is generated, then asks the
// separation for colours placed relative to that ink's solid: on its hue, opposite to it, near
// neutral and beyond it.
TEST_F(PrinterBuildTest, ExtraInkFollowsItsGeneration)
{
    // One extra ink (orange) with a curve up to 60 % at the solid's chroma.
    std::vector<LabPatch> patches = inkChart(1, 700, 320, 13);
    const Patches p = enginePatches(patches, kZVColorSpace5Color);
    const double fractions[] = { 0.0, 0.6 }, positions[] = { 0.0, 100.0 };
    // Filled in only after the builds, from the first profile. The lambda below captures them by
    // reference, so it gives meaningful colours only once that has happened.
    cmsCIELab solid {};
    double solidChroma = 0, hue = 0;
    // At the solid's hue (media-relative, as the tables see it), a fraction of its chroma, lightness
    // between paper and solid.
    auto atHue = [&](double share, double angle = 0.0) {
        // A share of 0 is paper white and 1 the solid itself; with a solid of L 64, a share of 0.5
        // has L 82 and half the chroma. An angle of pi turns to the opposite hue.
        const double c = share * solidChroma;
        return cmsCIELab { 100.0 + share * (solid.L - 100.0), c * std::cos(hue + angle), c * std::sin(hue + angle) };
    };
    struct Case {
        double neutralAmount;
        bool preserveGamut;
        const char* name;
    };
    // The checks below use the positions: 0 is the plain case, 1 sets the neutral amount to 0, and
    // 2 preserves the gamut.
    const Case cases[] = { { 100, false, "plain" }, { 0, false, "no neutral" }, { 100, true, "preserve" } };
    std::vector<std::string> files;
    for (const Case& c : cases) {
        Params params = inkParams(1, 1, 320);
        // Fine Lab steps, so colours between the nodes read close to the nodes' own separation.
        ZVProfilePrinterParamsSetTableSizeBToAWithEnum(params.get(), 4, nullptr);
        KLStatus st = -1;
        ZVInkGenerationRef generation
            = ZVInkGenerationCreate(c.neutralAmount, 50, c.preserveGamut, fractions, positions, 2, &st);
        ZVProfilePrinterParamsSetExtraColorInkGeneration(params.get(), generation, 1, &st);
        ZVInkGenerationRelease(generation);
        ASSERT_EQ(st, KL_SUCCESS);
        files.push_back(path((std::string("extra-") + c.name + ".icc").c_str()));
        ASSERT_EQ(build(p, files.back(), params.get()).status, KL_SUCCESS) << c.name;
    }
    {
        // The solid is taken from the profile in relative colorimetric, not from the ink model,
        // whose values include the paper's colour. The separation is asked in the same relative
        // terms.
        cmsHPROFILE profile = cmsOpenProfileFromFile(files[0].c_str(), "r");
        cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
        const cmsUInt32Number format
            = cmsUInt32Number(FLOAT_SH(1) | COLORSPACE_SH(PT_MCH5) | CHANNELS_SH(5) | BYTES_SH(0));
        cmsHTRANSFORM toLab
            = cmsCreateTransform(profile, format, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
        ASSERT_TRUE(toLab);
        const double full[5] = { 0, 0, 0, 0, 100 };
        cmsDoTransform(toLab, full, &solid, 1);
        cmsDeleteTransform(toLab);
        cmsCloseProfile(lab);
        cmsCloseProfile(profile);
        solidChroma = std::hypot(solid.a, solid.b);
        hue = std::atan2(solid.b, solid.a);
    }
    // Outside its hue sector (the opposite hue) the extra ink stays 0.
    for (double share : { 0.2, 0.5 })
        EXPECT_LE(separate(files[0], 1, atHue(share, M_PI))[4], 0.5) << share;
    // Inside it follows the curve: 60 % of the position, never above without preserve gamut.
    for (double share : { 0.3, 0.6, 0.9 }) {
        const double extra = separate(files[0], 1, atHue(share))[4];
        // The curve runs from 0 to 60 %, so shares of 0.3, 0.6 and 0.9 should give about 18, 36
        // and 54 % orange.
        EXPECT_NEAR(extra, 60.0 * share, 6.0) << share;
    }
    // Continued past the solid the curve would reach 69 %, but without preserving the gamut it has
    // to stop at its end point of 60. The 0.01 is for rounding.
    EXPECT_LE(separate(files[0], 1, atHue(1.15))[4], 60.0 + 0.01);
    // Neutral amount 0 keeps less of it near neutral (chroma 12) than 100.
    const cmsCIELab nearNeutral = atHue(12.0 / solidChroma);
    EXPECT_LT(separate(files[1], 1, nearNeutral)[4], separate(files[0], 1, nearNeutral)[4] - 2.0);
    // Preserve gamut lets it go past its share for colours at and beyond the solid.
    EXPECT_GT(separate(files[2], 1, atHue(1.0))[4], 70.0);
}

// Switches on one feature per case and leaves the others off, so a failure points to that feature.
// The black curve is the one of the separation test.
TEST_F(PrinterBuildTest, MaximumAndIntelligentBlackAndGreyNeutralisation)
{
    if (!foreignCmykProfile())
        GTEST_SKIP() << "no CMYK profile of Ghostscript installed";
    const Patches p = enginePatches(foreignSet().train, kZVColorSpaceCMYK);
    const double x[] = { 0, 20, 60, 100 }, y[] = { 0, 0, 40, 90 };
    struct Case {
        bool maximum, intelligent;
        double neutralize;
    };
    const Case cases[] = { { true, false, 0 }, { false, true, 0 }, { false, false, 80 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            std::to_string(c.maximum) + " " + std::to_string(c.intelligent) + " " + std::to_string(c.neutralize));
        Params params = makeParams(kZVColorSpaceCMYK, 4, 2, 320);
        KLStatus st = -1;
        ZVBlackGenerationRef black
            = ZVBlackGenerationCreate(c.maximum, c.intelligent, 30, x, y, 4, kZVBlackCurveCustom, &st);
        ZVProfilePrinterParamsSetBlackGeneration(params.get(), black, &st);
        ZVBlackGenerationRelease(black);
        ZVProfilePrinterParamsSetNeutralizeGray(params.get(), c.neutralize, &st);
        ASSERT_EQ(st, KL_SUCCESS);
        // The same name for each case: the build replaces the earlier file, and the checks are
        // done before the next round.
        const std::string out = path("black.icc");
        ASSERT_EQ(build(p, out, params.get()).status, KL_SUCCESS);
        if (c.maximum) {
            // The darkest neutral takes all the black (the curve alone gives 90).
            EXPECT_GE(separate(out, 1, { 0, 0, 0 })[3], 98.0);
        }
        if (c.intelligent) {
            // Saturated colours get less black than the neutral of their lightness.
            for (double l : { 40.0, 55.0 }) {
                // The reference for the saturated colours below. It must itself hold more than 5 %
                // black, or there would be little to reduce and the comparison would say nothing.
                const double neutral = separate(out, 1, { l, 0, 0 })[3];
                EXPECT_GT(neutral, 5.0) << l;
                for (const cmsCIELab& saturated :
                    { cmsCIELab { l, 45, 0 }, cmsCIELab { l, 0, -45 }, cmsCIELab { l, -35, 20 } })
                    EXPECT_LT(separate(out, 1, saturated)[3], neutral - 2.0)
                        << l << " " << saturated.a << " " << saturated.b;
            }
        }
        if (c.neutralize > 0) {
            // Paper white and the neutral axis stay neutral through B2A0 and back.
            cmsHPROFILE profile = cmsOpenProfileFromFile(out.c_str(), "r");
            cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
            // Perceptual in both directions, so the trip goes through B2A0 and A2B0.
            cmsHTRANSFORM toDevice
                = cmsCreateTransform(lab, TYPE_Lab_DBL, profile, TYPE_CMYK_DBL, INTENT_PERCEPTUAL, 0);
            cmsHTRANSFORM toLab = cmsCreateTransform(profile, TYPE_CMYK_DBL, lab, TYPE_Lab_DBL, INTENT_PERCEPTUAL, 0);
            for (double l = 10; l <= 100; l += 10) {
                const cmsCIELab grey { l, 0, 0 };
                double device[4];
                cmsCIELab back;
                cmsDoTransform(toDevice, &grey, device, 1);
                cmsDoTransform(toLab, device, &back, 1);
                // Only the distance from neutral is limited. Lightness is left out, since the
                // darkest greys asked for may lie below the printer's black.
                EXPECT_LE(std::hypot(back.a, back.b), 1.0) << "L " << l << ": " << back.a << " " << back.b;
            }
            cmsDeleteTransform(toDevice);
            cmsDeleteTransform(toLab);
            cmsCloseProfile(lab);
            cmsCloseProfile(profile);
        }
    }
}
