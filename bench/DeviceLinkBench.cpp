// Device links against LittleCMS's linkicc and ArgyllCMS's collink from the same two printer
// profiles (relative colorimetric): over 1,000 held-out CMYK values inside both gamuts, the dE00
// between the destination profile's Lab of each link's output and that of the two-profile LittleCMS
// transform, and each build's time. A tool that is missing skips its row.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <lcms2.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "Kaleon/Kaleon.h"
#include "QuietChild.h"
#include "PrinterBuildSupport.h"

// Two simulated CMYK printers are each turned into a chart of ink values with their Lab colours,
// and each chart is used twice: to build a printer profile on disk and as direct input to our own
// link builder. The outside tools get the two profile files instead. The benchmark draws its test
// values from those profiles, has the three links built into one scratch folder, then scores each
// link file with the same function against the same reference colours. A time or mean of -1 means
// "no result" all the way through to the final verdict, so a real result has to be zero or more.
extern char** environ;

namespace {

std::string scratch()
{
    // Set once on the first call, so later callers get the same folder. mkdtemp writes the final
    // name over the X's, so the pattern has to be a writable array; if it fails, files go straight
    // into /tmp.
    static std::string dir = []() {
        char pattern[] = "/tmp/linkbench-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return dir;
}

// Starts from the same model as the press and replaces its paper and four solids (Lab, in channel
// order), so that the link has a real colour difference to convert.
TestInkPrinter proofer()
{
    TestInkPrinter p = TestInkPrinter::withExtras(0);
    p.paper = { 95.5, 0.2, -4.0 };
    p.solids[0] = { 54, -38, -53 };
    p.solids[1] = { 47, 77, -3 };
    p.solids[2] = { 88, -4, 94 };
    p.solids[3] = { 14, 0.3, 0.2 };
    return p;
}

// Owns one reference to each colour, with targets[i] and measured[i] describing the same patch.
// Copying is deleted because two copies would release the same references twice; a move leaves the
// source's vectors empty, so its destructor releases nothing.
struct Colors {
    std::vector<ZVColorRef> targets, measured;
    Colors() = default;
    Colors(const Colors&) = delete;
    Colors& operator=(const Colors&) = delete;
    Colors(Colors&&) = default;
    ~Colors()
    {
        for (ZVColorRef c : targets)
            ZVColorRelease(c);
        for (ZVColorRef c : measured)
            ZVColorRelease(c);
    }
};

Colors chart(const TestInkPrinter& printer)
{
    KLStatus st = -1;
    // 400 is four inks at 100 % each, so the limit excludes no combination.
    ZVInkLimitRef limit = ZVInkLimitCreate(kZVColorSpaceCMYK, 400, &st);
    int count = 0;
    ZVColorRef* devices = ZVChartCreate(8, limit, &count, &st);
    ZVInkLimitRelease(limit);
    Colors c;
    for (int i = 0; i < count; ++i) {
        std::vector<double> d(4);
        ZVColorGetCoordinates(devices[i], d.data(), &st);
        const cmsCIELab lab = printer.lab(d);
        const double l[3] = { lab.L, lab.a, lab.b };
        // The patch is created anew from its coordinates, so the result does not depend on the
        // chart array released after the loop.
        c.targets.push_back(ZVColorCreate(d.data(), 4, kZVColorSpaceCMYK, nullptr, &st));
        c.measured.push_back(ZVColorCreate(l, 3, kZVColorSpaceLab, nullptr, &st));
    }
    ZVReleaseChart(devices, (unsigned long)count);
    return c;
}

bool buildProfile(const Colors& c, const std::string& path)
{
    KLStatus st = -1;
    ZVProfilePrinterParamsRef params = ZVProfilePrinterParamsCreate(&st);
    ZVProfilePrinterParamsSetColorSpace(params, kZVColorSpaceCMYK, &st);
    ZVProfilePrinterParamsSetProfileVersion(params, 2, &st);
    ZVUniStringRef file = ZVUniStringCreate(path.c_str());
    ZVDeviceProfileRef made = ZVCxf3CreateProfileAdv(
        nullptr, c.targets.data(), c.measured.data(), file, int(c.targets.size()), params, nullptr, nullptr, &st);
    ZVDeviceProfileRelease(made);
    ZVUniStringRelease(file);
    ZVProfilePrinterParamsRelease(params);
    return made != nullptr && st == KL_SUCCESS;
}

// Returns the seconds of the create call alone, without the parameter setup before it, or -1 if no
// link was made.
double buildOurs(const Colors& source, const Colors& destination, const std::string& path)
{
    KLStatus st = -1;
    // The engine's source side is the printer the link writes for.
    ZVLinkProfileParamsRef p = ZVLinkProfileParamsCreate(kZVColorSpaceCMYK, kZVColorSpaceCMYK, &st);
    ZVLinkProfileParamsSetGamutMapping(p, kZVLinkGamutMappingRelative, &st);
    ZVLinkProfileParamsSetTableDimensions(p, 17, &st);
    ZVLinkProfileParamsSetProfileVersion(p, 2, &st);
    ZVLinkProfileParamsSetSourceData(
        p, destination.targets.data(), destination.measured.data(), int(destination.targets.size()), &st);
    ZVLinkProfileParamsSetTargetData(p, source.targets.data(), source.measured.data(), int(source.targets.size()), &st);
    ZVUniStringRef file = ZVUniStringCreate(path.c_str());
    const auto start = std::chrono::steady_clock::now();
    ZVLinkProfileRef link = ZVLinkProfileCreateAdv(p, file, nullptr, nullptr, &st);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ZVLinkProfileRelease(link);
    ZVUniStringRelease(file);
    ZVLinkProfileParamsRelease(p);
    return link && st == KL_SUCCESS ? seconds : -1;
}

cmsHTRANSFORM toLab(cmsHPROFILE profile)
{
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM t
        = cmsCreateTransform(profile, TYPE_CMYK_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
    // The transform keeps what it needs of a profile, so the Lab profile can be closed here. The
    // caller still owns the profile it passed in and must delete the returned transform.
    cmsCloseProfile(lab);
    return t;
}

struct Row {
    double mean = -1, p95 = -1;
};

// Sends each value through the link, then the link's CMYK through the destination profile to Lab,
// and takes the dE00 to the reference of the same index. Needs at least one value and a reference
// for each; a link that cannot be opened or used gives a row of -1.
Row compare(const std::string& linkPath, const std::vector<std::array<double, 4>>& values,
    const std::vector<cmsCIELab>& reference, cmsHTRANSFORM destinationLab)
{
    Row row;
    cmsHPROFILE link = cmsOpenProfileFromFile(linkPath.c_str(), "r");
    // A device link holds both ends of the conversion, so there is no output profile to give.
    cmsHTRANSFORM t = link ? cmsCreateTransform(
                          link, TYPE_CMYK_DBL, nullptr, TYPE_CMYK_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE)
                           : nullptr;
    if (link)
        cmsCloseProfile(link);
    if (!t)
        return row;
    std::vector<double> errors;
    for (size_t i = 0; i < values.size(); ++i) {
        double out[4];
        cmsDoTransform(t, values[i].data(), out, 1);
        cmsCIELab lab;
        cmsDoTransform(destinationLab, out, &lab, 1);
        errors.push_back(cmsCIE2000DeltaE(&reference[i], &lab, 1, 1, 1));
    }
    cmsDeleteTransform(t);
    double sum = 0;
    for (double e : errors)
        sum += e;
    std::sort(errors.begin(), errors.end());
    row.mean = sum / double(errors.size());
    // Needs the sorted order from above. With 1,000 errors the index is 0.95 x 999 = 949.05, cut
    // to 949: the 950th smallest.
    row.p95 = errors[size_t(0.95 * double(errors.size() - 1))];
    return row;
}

void BM_CmykToCmykLinks(benchmark::State& state)
{
    const std::string dir = scratch();
    const std::string src = dir + "/press.icc", dst = dir + "/proofer.icc";
    const Colors pressChart = chart(TestInkPrinter::withExtras(0)), prooferChart = chart(proofer());
    if (!buildProfile(pressChart, src) || !buildProfile(prooferChart, dst)) {
        state.SkipWithError("the two printer profiles cannot be built");
        return;
    }
    cmsHPROFILE s = cmsOpenProfileFromFile(src.c_str(), "r"), d = cmsOpenProfileFromFile(dst.c_str(), "r");
    cmsHTRANSFORM direct
        = cmsCreateTransform(s, TYPE_CMYK_DBL, d, TYPE_CMYK_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
    cmsHTRANSFORM sourceLab = toLab(s), destinationLab = toLab(d);
    cmsHPROFILE labProfile = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM intoDestination = cmsCreateTransform(
        labProfile, TYPE_Lab_DBL, d, TYPE_CMYK_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
    cmsCloseProfile(labProfile);
    // Held-out values: random CMYK under 300 % whose colour the destination reproduces (its round
    // trip within 1 dE00), so every link can reach it.
    std::mt19937 random(20261228);
    std::uniform_real_distribution<double> amount(0.0, 100.0);
    std::vector<std::array<double, 4>> values;
    std::vector<cmsCIELab> reference;
    // Rejected draws do not count, so the loop runs until 1,000 values are accepted. The fixed
    // seed repeats the same draws on every run.
    while (values.size() < 1000) {
        std::array<double, 4> v { amount(random), amount(random), amount(random), amount(random) };
        if (v[0] + v[1] + v[2] + v[3] > 300)
            continue;
        cmsCIELab wanted, back, via;
        cmsDoTransform(sourceLab, v.data(), &wanted, 1);
        double cmyk[4];
        cmsDoTransform(intoDestination, &wanted, cmyk, 1);
        cmsDoTransform(destinationLab, cmyk, &back, 1);
        if (cmsCIE2000DeltaE(&wanted, &back, 1, 1, 1) > 1.0)
            continue;
        // The reference is the colour the destination gives for the direct transform's CMYK, not
        // the wanted colour itself, so a link that matches the two-profile transform scores zero.
        cmsDoTransform(direct, v.data(), cmyk, 1);
        cmsDoTransform(destinationLab, cmyk, &via, 1);
        values.push_back(v);
        reference.push_back(via);
    }
    // A non-empty reason means the tool was not found; seconds still below zero without one means
    // the build failed.
    struct Builder {
        std::string name;
        double seconds = -1;
        Row row;
        std::string why;
        explicit Builder(const char* n)
            : name(n)
        {
        }
    };
    std::vector<Builder> builders = { Builder("ours"), Builder("linkicc"), Builder("collink") };
    for (auto _ : state) {
        builders[0].seconds = buildOurs(pressChart, prooferChart, dir + "/ours.icc");
        const std::string linkicc = findProgram("linkicc"), collink = findProgram("collink");
        // Both tools are asked for relative colorimetric (-t 1 and -i r), the intent of our link
        // and of the reference.
        if (linkicc.empty())
            builders[1].why = "linkicc is not installed";
        else
            builders[1].seconds = quietSeconds({ linkicc, "-t", "1", "-o", dir + "/linkicc.icc", src, dst });
        if (collink.empty())
            builders[2].why = "collink is not installed";
        else
            builders[2].seconds = quietSeconds({ collink, "-v", "-qm", "-s", "-i", "r", src, dst, dir + "/collink.icm" });
    }
    // Same order as the builders, and the same names as the output paths passed to them above.
    const char* files[3] = { "/ours.icc", "/linkicc.icc", "/collink.icm" };
    std::printf("\n%-8s %8s %8s %9s %7s\n", "link", "mean", "p95", "build s", "ratio");
    for (size_t i = 0; i < builders.size(); ++i) {
        Builder& b = builders[i];
        if (!b.why.empty()) {
            std::printf("%-8s skipped: %s\n", b.name.c_str(), b.why.c_str());
            continue;
        }
        if (b.seconds < 0) {
            std::printf("%-8s skipped: the build failed\n", b.name.c_str());
            continue;
        }
        b.row = compare(dir + files[i], values, reference, destinationLab);
        // The floor keeps the divisor positive even when our own build failed with -1.
        std::printf("%-8s %8.3f %8.3f %9.2f %7.2f\n", b.name.c_str(), b.row.mean, b.row.p95, b.seconds,
            b.seconds / std::max(builders[0].seconds, 1e-6));
    }
    // The lowest mean among the outside links that were scored: 0.9 and 0.6 give 0.6. It stays -1
    // if there was none.
    double better = -1;
    for (size_t i = 1; i < builders.size(); ++i)
        if (builders[i].row.mean >= 0 && (better < 0 || builders[i].row.mean < better))
            better = builders[i].row.mean;
    // With a better outside mean of 0.6 the bound is 1.5 x 0.6 + 0.3 = 1.2. From 0.8 upwards the
    // fixed 1.5 is the tighter one, and without an outside link it is the only one.
    const bool accurate = builders[0].row.mean >= 0 && builders[0].row.mean <= 1.5
        && (better < 0 || builders[0].row.mean <= 1.5 * better + 0.3);
    const bool fast = builders[0].seconds >= 0 && builders[0].seconds <= 20.0;
    std::printf("ours: mean %s 1.5 and 1.5 x the better outside link + 0.3; 17-point build %s 20 s\n",
        accurate ? "within" : "NOT within", fast ? "within" : "NOT within");
    state.counters["ours_mean_dE00"] = builders[0].row.mean;
    state.counters["ours_p95_dE00"] = builders[0].row.p95;
    state.counters["ours_seconds"] = builders[0].seconds;
    // Comes after the table and counters, so the figures are printed even when the row is reported
    // as an error.
    if (!accurate || !fast)
        state.SkipWithError("our link misses its accuracy or time bound");
    cmsDeleteTransform(direct);
    cmsDeleteTransform(sourceLab);
    cmsDeleteTransform(destinationLab);
    cmsDeleteTransform(intoDestination);
    cmsCloseProfile(s);
    cmsCloseProfile(d);
}

} // namespace

// Wall-clock time, because the outside tools work in child processes whose CPU time is not this
// process's own.
BENCHMARK(BM_CmykToCmykLinks)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

BENCHMARK_MAIN();
