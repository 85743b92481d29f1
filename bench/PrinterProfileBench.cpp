// Printer profile builds against ArgyllCMS's colprof on the same training files: held-out accuracy
// (LittleCMS, absolute colorimetric, device -> Lab D50, dE00), wall time and peak memory, each build
// in a child process of its own. The sets: the engine's chart through Ghostscript's CMYK profile;
// two published characterisations; and two virtual presses, an uncoated and a newsprint one, made
// by fakeread looking the engine's chart up, with seeded noise, in a profile colprof (-qh) builds
// from a published characterisation of that paper. Then the 5- to 8-ink builds, which colprof
// cannot make.
#include <benchmark/benchmark.h>

#include <lcms2.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Kaleon/Kaleon.h"
#include "PrinterBuildSupport.h"
#include "QuietChild.h"


namespace {

// A CMYK training file both builders read.
void writeTi3(const std::string& path, const std::vector<LabPatch>& patches)
{
    std::ofstream out(path);
    out << "CTI3\n\nDESCRIPTOR \"Training patches\"\nORIGINATOR \"benchmark\"\nKEYWORD \"DEVICE_CLASS\"\n"
           "DEVICE_CLASS \"OUTPUT\"\nKEYWORD \"COLOR_REP\"\nCOLOR_REP \"CMYK_LAB\"\n\nNUMBER_OF_FIELDS 8\n"
           "BEGIN_DATA_FORMAT\nSAMPLE_ID CMYK_C CMYK_M CMYK_Y CMYK_K LAB_L LAB_A LAB_B\nEND_DATA_FORMAT\n"
        << "NUMBER_OF_SETS " << patches.size() << "\nBEGIN_DATA\n";
    char line[256];
    for (size_t i = 0; i < patches.size(); ++i) {
        const LabPatch& p = patches[i];
        std::snprintf(line, sizeof line, "%zu %.4f %.4f %.4f %.4f %.4f %.4f %.4f\n", i + 1, p.device[0], p.device[1],
            p.device[2], p.device[3], p.lab.L, p.lab.a, p.lab.b);
        out << line;
    }
    out << "END_DATA\n";
}

// Our build of patches (device on the engine scale) into out; exit status 0 on success.
int buildOurs(const std::vector<LabPatch>& patches, ZVColorSpace space, int size, int inkLimit, int extras,
    const std::string& out, int bToASize = 2)
{
    KLStatus st = 0;
    ZVProfilePrinterParamsRef params = ZVProfilePrinterParamsCreate(&st);
    ZVProfilePrinterParamsSetColorSpace(params, space, &st);
    ZVProfilePrinterParamsSetTableSizeAToBWithEnum(params, size, space, &st);
    ZVProfilePrinterParamsSetTableSizeBToAWithEnum(params, bToASize, &st);
    ZVInkLimitRef limit = ZVInkLimitCreate(space, inkLimit, &st);
    ZVProfilePrinterParamsSetInkLimit(params, limit, &st);
    ZVInkLimitRelease(limit);
    (void)extras;
    std::vector<ZVColorRef> targets, measured;
    for (const LabPatch& p : patches) {
        targets.push_back(ZVColorCreate(p.device.data(), p.device.size(), space, nullptr, &st));
        const double lab[3] = { p.lab.L, p.lab.a, p.lab.b };
        measured.push_back(ZVColorCreate(lab, 3, kZVColorSpaceLab, nullptr, &st));
    }
    ZVUniStringRef path = ZVUniStringCreate(out.c_str());
    ZVDeviceProfileRef made = ZVCxf3CreateProfileAdv(
        nullptr, targets.data(), measured.data(), path, int(targets.size()), params, nullptr, nullptr, &st);
    const int result = made && st == KL_SUCCESS ? 0 : 1;
    ZVDeviceProfileRelease(made);
    ZVUniStringRelease(path);
    for (ZVColorRef c : targets)
        ZVColorRelease(c);
    for (ZVColorRef c : measured)
        ZVColorRelease(c);
    ZVProfilePrinterParamsRelease(params);
    return result;
}

ChildRun runOurs(const std::function<int()>& body)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    if (pid < 0)
        return {};
    return finishChild(pid, start);
}

ChildRun runColprof(const std::string& colprof, const std::string& base, const std::string& out)
{
    return runQuiet({ colprof, "-qm", "-O", out, base });
}

// The run's own folder, removed when it ends.
const std::string& scratch()
{
    static std::string dir;
    if (dir.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/printerbench-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            std::perror("printerprofile_bench: mkdtemp");
            std::exit(1);
        }
        dir = pattern;
        // Registered after the string exists, so it runs while the string still does.
        std::atexit([] { std::filesystem::remove_all(dir); });
    }
    return dir;
}

// Lab -> B2A1 -> A2B1 of the held-out patches' own colours in the profile (inside its gamut),
// relative colorimetric through LittleCMS.
Errors roundTrip(const std::string& profile, const std::vector<LabPatch>& patches)
{
    Errors e { -1, -1 };
    cmsHPROFILE p = cmsOpenProfileFromFile(profile.c_str(), "r");
    if (!p)
        return e;
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM toDevice = cmsCreateTransform(lab, TYPE_Lab_DBL, p, TYPE_CMYK_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsHTRANSFORM toLab = cmsCreateTransform(p, TYPE_CMYK_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    if (toDevice && toLab) {
        e = { 0, 0 };
        for (const LabPatch& patch : patches) {
            cmsCIELab target, back;
            double device[4];
            cmsDoTransform(toLab, patch.device.data(), &target, 1);
            cmsDoTransform(toDevice, &target, device, 1);
            cmsDoTransform(toLab, device, &back, 1);
            const double d = cmsCIE2000DeltaE(&target, &back, 1, 1, 1);
            e.mean += d / double(patches.size());
            e.max = std::max(e.max, d);
        }
    }
    if (toDevice)
        cmsDeleteTransform(toDevice);
    if (toLab)
        cmsDeleteTransform(toLab);
    cmsCloseProfile(lab);
    cmsCloseProfile(p);
    return e;
}

// The engine's 1617-patch CMYK chart, on the engine scale.
std::vector<std::vector<double>> chartDevices()
{
    KLStatus st = 0;
    ZVInkLimitRef limit = ZVInkLimitCreate(kZVColorSpaceCMYK, 400, &st);
    int count = 0;
    ZVColorRef* chart = ZVChartCreate(12, limit, &count, &st);
    ZVInkLimitRelease(limit);
    std::vector<std::vector<double>> devices;
    for (int i = 0; i < count; ++i) {
        std::vector<double> v(4);
        ZVColorGetCoordinates(chart[i], v.data(), &st);
        devices.push_back(v);
    }
    ZVReleaseChart(chart, (unsigned long)count);
    return devices;
}

struct Press {
    std::vector<LabPatch> measured; // with the noise
    std::vector<LabPatch> truth; // the same patches without it
};

// A virtual press: colprof's profile of a characterisation set, the engine's chart looked up in it
// by fakeread with seeded noise (average deviation in per cent of the Lab values) and without. The
// press comes from neither build under test, so a change to the engine's fit leaves its data as
// they are; colprof's high quality forward table, its inverse tables kept cheap (fakeread reads
// only the forward one). Empty when something is missing or fails.
Press virtualPress(const std::string& name, const std::string& characterisation, double noise, unsigned seed)
{
    const std::string fakeread = findProgram("fakeread");
    const std::string colprof = findProgram("colprof");
    if (fakeread.empty() || colprof.empty() || readCharacterisation(characterisation).empty())
        return {};
    const std::string base = scratch() + "/" + name + "-press";
    std::filesystem::copy_file(
        characterisation, base + "-source.ti3", std::filesystem::copy_options::overwrite_existing);
    if (!runQuiet({ colprof, "-qh", "-bl", "-O", base + ".icc", base + "-source" }).ok)
        return {};
    const std::vector<std::vector<double>> devices = chartDevices();
    {
        std::ofstream ti1(base + "-chart.ti1");
        ti1 << "CTI1\n\nDESCRIPTOR \"Press chart\"\nORIGINATOR \"benchmark\"\nCOLOR_REP \"CMYK\"\n\n"
               "NUMBER_OF_FIELDS 5\nBEGIN_DATA_FORMAT\nSAMPLE_ID CMYK_C CMYK_M CMYK_Y CMYK_K\nEND_DATA_FORMAT\n\n"
            << "NUMBER_OF_SETS " << devices.size() << "\nBEGIN_DATA\n";
        char line[160];
        for (size_t i = 0; i < devices.size(); ++i) {
            const std::vector<double>& d = devices[i];
            std::snprintf(line, sizeof line, "%zu %.4f %.4f %.4f %.4f\n", i + 1, d[0], d[1], d[2], d[3]);
            ti1 << line;
        }
        ti1 << "END_DATA\n";
    }
    char level[32];
    std::snprintf(level, sizeof level, "%.3f", noise);
    std::filesystem::copy_file(
        base + "-chart.ti1", base + "-truth.ti1", std::filesystem::copy_options::overwrite_existing);
    if (!runQuiet({ fakeread, "-l", "-S", std::to_string(seed), "-R", level, base + ".icc", base + "-chart" }).ok
        || !runQuiet({ fakeread, "-l", base + ".icc", base + "-truth" }).ok)
        return {};
    Press press { readCharacterisation(base + "-chart.ti3"), readCharacterisation(base + "-truth.ti3") };
    if (press.truth.size() != press.measured.size())
        return {};
    return press;
}

// Where the truth is given (the same patches without noise), the held-out patches are also judged
// against it.
void compare(benchmark::State& state, const std::string& name, const std::vector<LabPatch>& all,
    const std::vector<LabPatch>& truth = {})
{
    const std::string colprof = findProgram("colprof");
    if (colprof.empty()) {
        state.SkipWithError("colprof not installed");
        return;
    }
    if (all.empty()) {
        state.SkipWithError(("data set " + name + " missing").c_str());
        return;
    }
    std::vector<LabPatch> train, test, unusedTrain, truthTest;
    split(all, train, test);
    if (truth.size() == all.size())
        split(truth, unusedTrain, truthTest);
    const std::string base = scratch() + "/" + name;
    writeTi3(base + ".ti3", train);
    for (auto _ : state) {
        const ChildRun theirs = runColprof(colprof, base, base + "-colprof.icc");
        const ChildRun ours = runOurs([&]() {
            const std::vector<LabPatch> read = readCharacterisation(base + ".ti3");
            // The Lab table at size 4 (33 nodes a side), for the round trip.
            return buildOurs(read, kZVColorSpaceCMYK, 2, 400, 0, base + "-ours.icc", 4);
        });
        const Errors a = ours.ok ? heldOutError(base + "-ours.icc", test) : Errors { -1, -1 };
        const Errors b = theirs.ok ? heldOutError(base + "-colprof.icc", test) : Errors { -1, -1 };
        state.counters["ours_mean"] = a.mean;
        state.counters["ours_max"] = a.max;
        state.counters["ours_s"] = ours.seconds;
        state.counters["ours_MB"] = ours.peakMB;
        state.counters["colprof_mean"] = b.mean;
        state.counters["colprof_max"] = b.max;
        state.counters["colprof_s"] = theirs.seconds;
        state.counters["colprof_MB"] = theirs.peakMB;
        state.counters["time_ratio"] = theirs.seconds > 0 ? ours.seconds / theirs.seconds : -1;
        state.counters["MB_ratio"] = theirs.peakMB > 0 ? ours.peakMB / theirs.peakMB : -1;
        state.counters["mean_ratio"] = a.mean >= 0 && b.mean > 0 ? a.mean / b.mean : -1;
        state.counters["max_ratio"] = a.max >= 0 && b.max > 0 ? a.max / b.max : -1;
        if (!truthTest.empty()) {
            const Errors at = ours.ok ? heldOutError(base + "-ours.icc", truthTest) : Errors { -1, -1 };
            const Errors bt = theirs.ok ? heldOutError(base + "-colprof.icc", truthTest) : Errors { -1, -1 };
            state.counters["truth_mean_ratio"] = at.mean >= 0 && bt.mean > 0 ? at.mean / bt.mean : -1;
            state.counters["truth_max_ratio"] = at.max >= 0 && bt.max > 0 ? at.max / bt.max : -1;
            state.counters["ours_truth_mean"] = at.mean;
            state.counters["ours_truth_max"] = at.max;
            // The readings' own noise: what a perfect model still misses against them.
            Errors noise { 0, 0 };
            for (size_t i = 0; i < test.size(); ++i) {
                const double d = cmsCIE2000DeltaE(&test[i].lab, &truthTest[i].lab, 1, 1, 1);
                noise.mean += d / double(test.size());
                noise.max = std::max(noise.max, d);
            }
            state.counters["noise_mean"] = noise.mean;
            state.counters["noise_max"] = noise.max;
        }
        const Errors ra = ours.ok ? roundTrip(base + "-ours.icc", test) : Errors { -1, -1 };
        const Errors rb = theirs.ok ? roundTrip(base + "-colprof.icc", test) : Errors { -1, -1 };
        state.counters["ours_trip_mean"] = ra.mean;
        state.counters["ours_trip_max"] = ra.max;
        state.counters["colprof_trip_mean"] = rb.mean;
        state.counters["colprof_trip_max"] = rb.max;
        state.counters["training"] = double(train.size());
    }
}

void BM_CmykSynthetic(benchmark::State& state)
{
    std::vector<LabPatch> all;
    // The engine's 1617-patch chart through Ghostscript's CMYK profile, noise 0.1 in L, a, b.
    if (const char* printer = foreignCmykProfile())
        all = printThroughProfile(printer, chartDevices(), 0.1, 2024);
    compare(state, "synthetic", all);
}

void BM_CmykFogra29(benchmark::State& state)
{
    compare(state, "FOGRA29L", readCharacterisation("/usr/share/color/icc/FOGRA29L.ti3"));
}

void BM_CmykTr005(benchmark::State& state)
{
    compare(state, "TR005", readCharacterisation("/usr/share/color/icc/TR005.ti3"));
}

// Uncoated paper from FOGRA30's characterisation (slightly yellowish, uncoated).
void BM_CmykUncoatedPress(benchmark::State& state)
{
    const Press press = virtualPress("uncoated", "/usr/share/color/icc/FOGRA30L.ti3", 0.1, 30);
    compare(state, "uncoated", press.measured, press.truth);
}

// Coldset newsprint from TR002's characterisation.
void BM_CmykNewsprintPress(benchmark::State& state)
{
    const Press press = virtualPress("newsprint", "/usr/share/color/icc/TR002.ti3", 0.1, 2);
    compare(state, "newsprint", press.measured, press.truth);
}

void BM_ExtraInks(benchmark::State& state)
{
    const int extras = int(state.range(0));
    const TestInkPrinter printer = TestInkPrinter::withExtras(extras);
    const ZVColorSpace space = ZVColorSpace(kZVColorSpace5Color + extras - 1);
    KLStatus st = 0;
    std::vector<ZVColorRef> inks;
    for (int e = 0; e < extras; ++e) {
        const cmsCIELab& l = printer.solids[size_t(4 + e)];
        const double lab[3] = { l.L, l.a, l.b };
        inks.push_back(ZVColorCreate(lab, 3, kZVColorSpaceLab, nullptr, &st));
    }
    ZVInkLimitRef limit = ZVInkLimitCreate(space, 320, &st);
    int count = 0;
    ZVColorRef* chart
        = ZVChartCreateAdv(12 + extras, limit, inks.data(), extras, kZVChartSamplingLab, 50, 1500, &count, &st);
    ZVInkLimitRelease(limit);
    for (ZVColorRef c : inks)
        ZVColorRelease(c);
    std::mt19937 random(77);
    std::normal_distribution<double> gauss(0.0, 0.1);
    std::vector<LabPatch> all;
    for (int i = 0; i < count; ++i) {
        LabPatch p;
        p.device.resize(size_t(4 + extras));
        ZVColorGetCoordinates(chart[i], p.device.data(), &st);
        p.lab = printer.lab(p.device);
        p.lab.L += gauss(random);
        p.lab.a += gauss(random);
        p.lab.b += gauss(random);
        all.push_back(p);
    }
    ZVReleaseChart(chart, (unsigned long)count);
    std::vector<LabPatch> train, test;
    split(all, train, test);
    const std::string out = scratch() + "/inks" + std::to_string(4 + extras) + ".icc";
    for (auto _ : state) {
        // Table size 3: eight inks on the five nodes a side of size 2 stay further above 0.2 mean.
        const ChildRun ours = runOurs([&]() { return buildOurs(train, space, 3, 320, extras, out); });
        const Errors e = ours.ok ? heldOutError(out, test) : Errors { -1, -1 };
        state.counters["ours_mean"] = e.mean;
        state.counters["ours_max"] = e.max;
        state.counters["ours_s"] = ours.seconds;
        state.counters["ours_MB"] = ours.peakMB;
        state.counters["training"] = double(train.size());
    }
}

// The longest time the progress value of a CMYK build stands still, read from another thread as
// a page does (the page wants it to move at least once a second).
void BM_ProgressGap(benchmark::State& state)
{
    const char* printer = foreignCmykProfile();
    if (!printer) {
        state.SkipWithError("no CMYK profile of Ghostscript installed");
        return;
    }
    const std::vector<LabPatch> patches = printThroughProfile(printer, chartDevices(), 0.1, 2024);
    KLStatus ps = 0;
    ZVProfilePrinterParamsRef params = ZVProfilePrinterParamsCreate(&ps);
    ZVProfilePrinterParamsSetColorSpace(params, kZVColorSpaceCMYK, &ps);
    ZVProfilePrinterParamsSetTableSizeAToBWithEnum(params, 2, kZVColorSpaceCMYK, &ps);
    ZVProfilePrinterParamsSetTableSizeBToAWithEnum(params, 2, &ps);
    std::vector<ZVColorRef> targets, measured;
    for (const LabPatch& p : patches) {
        targets.push_back(ZVColorCreate(p.device.data(), 4, kZVColorSpaceCMYK, nullptr, &ps));
        const double lab[3] = { p.lab.L, p.lab.a, p.lab.b };
        measured.push_back(ZVColorCreate(lab, 3, kZVColorSpaceLab, nullptr, &ps));
    }
    ZVUniStringRef path = ZVUniStringCreate((scratch() + "/progress.icc").c_str());
    for (auto _ : state) {
        ZVProgressControlRef control = ZVProgressControlObjectCreate(100, &ps);
        std::atomic<bool> finished { false };
        KLStatus built = -1;
        std::thread worker([&]() {
            ZVDeviceProfileRelease(ZVCxf3CreateProfileAdv(
                nullptr, targets.data(), measured.data(), path, int(targets.size()), params, nullptr, control, &built));
            finished = true;
        });
        using Clock = std::chrono::steady_clock;
        Clock::time_point last = Clock::now();
        double longest = 0;
        int value = 0, rises = 0;
        while (!finished) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            KLStatus rs = 0;
            const int now = ZVProgressControlGetCurrentValue(control, &rs);
            const Clock::time_point t = Clock::now();
            if (now > value || finished) {
                longest = std::max(longest, std::chrono::duration<double>(t - last).count());
                last = t;
                value = now;
                ++rises;
            }
        }
        worker.join();
        ZVProgressControlObjectRelease(control);
        state.counters["longest_still_s"] = longest;
        state.counters["rises"] = rises;
        state.counters["final"] = value;
        state.counters["ok"] = built == KL_SUCCESS ? 1 : 0;
    }
    ZVUniStringRelease(path);
    for (ZVColorRef c : targets)
        ZVColorRelease(c);
    for (ZVColorRef c : measured)
        ZVColorRelease(c);
    ZVProfilePrinterParamsRelease(params);
}

} // namespace

BENCHMARK(BM_ProgressGap)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_CmykSynthetic)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_CmykFogra29)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_CmykTr005)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_CmykUncoatedPress)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_CmykNewsprintPress)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_ExtraInks)->DenseRange(1, 4)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

BENCHMARK_MAIN();
