// Scanner profiling on synthetic scans: extraction of the patch colours, the engine's profile
// builds (IT8 288 patches v4 with a 33^3 table, HCT 638), the decode of a large 16-bit scan and the
// crop-mark search on a mark-free one. Then our profile against ArgyllCMS's colprof built from the
// same extracted patches, and against scanin + colprof reading the same scan through a recognition
// file of the synthetic layout: held-out mean and largest dE00 through LittleCMS and the time ratio.
// ArgyllCMS is a reference here only; the program never calls it.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <lcms2.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <random>
#include <sstream>

#include "Host/HostRaster.h"
#include "ImagePatchesColorExtractor.h"
#include "ImageProcessor.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLScannerProfile.h"
#include "Kaleon/KLString.h"
#include "QuietChild.h"
#include "SyntheticScan.h"

// Follows the scanner-profile path from a generated scan to an ICC file and scores the result.
// extract yields one RGB triple per patch, buildProfile pairs the triples with Lab values by
// index, and heldOut tests a finished profile on colours from the synthetic scanner model. The
// comparison benchmarks write text files for the ArgyllCMS tools, run those as child processes and
// pass both profiles to report. The scans and the scratch folder are function-local statics shared
// by the benchmarks, so file names in that folder must stay distinct.
extern char** environ;

namespace {

using Vec3 = std::array<double, 3>;

QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// A 200 ppi IT8 scan (pitch 60 pixels) and its truth, made once.
const SyntheticScan::Scan& it8Scan()
{
    // The callers fetch the scan before their timing loops, so the cost of making it is not in
    // their results.
    static SyntheticScan::Scan scan = [] {
        SyntheticScan::Options options;
        options.type = 2;
        options.pitch = 60;
        SyntheticScan::Scan s;
        SyntheticScan::make(scratch().filePath(QStringLiteral("it8.tif")), options, s);
        return s;
    }();
    return scan;
}

// Rounds to the nearest pixel, where a plain int conversion would cut 59.7 down to 59.
QPoint rounded(const QPointF& p)
{
    return QPoint(int(std::lround(p.x())), int(std::lround(p.y())));
}

// The 288 extracted colours (264 chart patches, then the ramp) on the 0..255 scale.
std::vector<Vec3> extract(ImageProcessor& processor, const SyntheticScan::Scan& scan)
{
    const auto& extractor = ImagePatchesColorExtractor::instance();
    const auto& c = scan.cropPoints;
    QList<QColor> colours
        = extractor.extractColors(12, 22, rounded(c[0]), rounded(c[1]), rounded(c[2]), rounded(c[3]), &processor);
    // The ramp is a single row of 24 in a strip below the field, 45 pixels wider on each side and
    // 120 high. These offsets belong to the 60-pixel pitch set in it8Scan, and
    // writeRecognitionFiles describes the same strip, so a new pitch means changing all three
    // places.
    const QPoint bl = rounded(c[2]), br = rounded(c[3]);
    colours += extractor.extractColors(
        1, 24, bl - QPoint(45, 0), br + QPoint(45, 0), bl + QPoint(-45, 120), br + QPoint(45, 120), &processor);
    std::vector<Vec3> out;
    // The float channels keep the fractions of deeper scans, which the 8-bit accessors would round
    // away.
    for (const QColor& colour : colours)
        out.push_back({ colour.redF() * 255, colour.greenF() * 255, colour.blueF() * 255 });
    return out;
}

// device must hold at least as many entries as lab, since entry i of one is matched with entry i
// of the other. The colour handles, parameters and name are released here once the build returns,
// while the returned profile belongs to the caller.
ZVInputProfileRef buildProfile(const std::vector<Vec3>& lab, const std::vector<Vec3>& device, int version,
    const std::string& path, KLStatus& status)
{
    std::vector<ZVColorRef> reference, scanned;
    KLStatus s = 0;
    for (std::size_t i = 0; i < lab.size(); ++i) {
        reference.push_back(ZVColorCreate(lab[i].data(), 3, kZVColorSpaceLab, nullptr, &s));
        scanned.push_back(ZVColorCreate(device[i].data(), 3, kZVColorSpaceRGB, nullptr, &s));
    }
    ZVProfileInputParamsRef params = ZVProfileInputParamsCreate(&s);
    ZVProfileInputParamsSetProfileVersion(params, version, &s);
    ZVUniStringRef name = ZVUniStringCreate(path.c_str());
    ZVInputProfileRef profile = ZVProfileScannerCreate(
        10, reference.data(), scanned.data(), long(lab.size()), long(lab.size()), params, name, &status);
    ZVProfileInputParamsRelease(params);
    ZVUniStringRelease(name);
    for (ZVColorRef c : reference)
        ZVColorRelease(c);
    for (ZVColorRef c : scanned)
        ZVColorRelease(c);
    return profile;
}

// Returns the mean and the largest dE00, or -1 for both when the profile cannot be opened.
std::pair<double, double> heldOut(const std::string& path)
{
    cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
    if (!profile)
        return { -1, -1 };
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM t = cmsCreateTransform(profile, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    const SyntheticScan::ScannerModel model;
    // The fixed seed gives both profiles of a comparison the same 500 colours, so their scores can
    // be set side by side. The range, 15.3 to 238.95, stays clear of both ends of the scale.
    std::mt19937 random(500);
    std::uniform_real_distribution<double> channel(0.06 * 255, 0.94 * 255);
    double sum = 0, worst = 0;
    for (int i = 0; i < 500 && t; ++i) {
        const Vec3 d { channel(random), channel(random), channel(random) };
        const Vec3 truth = model.labFromDevice(d);
        // LittleCMS expects RGB doubles from 0 to 1, so 127.5 goes in as 0.5.
        const double in[3] = { d[0] / 255, d[1] / 255, d[2] / 255 };
        cmsCIELab out;
        cmsDoTransform(t, in, &out, 1);
        const cmsCIELab expected { truth[0], truth[1], truth[2] };
        const double e = cmsCIE2000DeltaE(&out, &expected, 1, 1, 1);
        sum += e;
        worst = std::max(worst, e);
    }
    if (t)
        cmsDeleteTransform(t);
    cmsCloseProfile(lab);
    cmsCloseProfile(profile);
    return { sum / 500, worst };
}

void BM_ExtractIT8At200ppi(benchmark::State& state)
{
    const SyntheticScan::Scan& scan = it8Scan();
    // Constructed once outside the loop, so the time is that of extraction alone.
    ImageProcessor processor(scan.path);
    for (auto _ : state)
        benchmark::DoNotOptimize(extract(processor, scan));
}
BENCHMARK(BM_ExtractIT8At200ppi)->Unit(benchmark::kMillisecond);

void BM_BuildProfile(benchmark::State& state)
{
    // Argument 1 selects the 638-patch chart and 0 the 288-patch one.
    const bool hct = state.range(0) == 1;
    const SyntheticScan::ScannerModel model;
    std::vector<Vec3> lab, device;
    const int count = hct ? 638 : 288;
    for (int i = 0; i < count; ++i) {
        // The chart colour is turned into a device value first and its Lab is then recomputed from
        // that value. Each pair therefore agrees with the model even where deviceFromLab cannot
        // meet the chart colour exactly.
        device.push_back(model.deviceFromLab(SyntheticScan::chartLab(i, count)));
        lab.push_back(model.labFromDevice(device.back()));
    }
    const std::string path = scratch().filePath(QStringLiteral("bench.icc")).toStdString();
    for (auto _ : state) {
        KLStatus status = 0;
        ZVInputProfileRelease(buildProfile(lab, device, 4, path, status));
    }
    state.SetLabel(hct ? "HCT 638, v4 (budget 3 s)" : "IT8 288, v4, 33^3 table (budget 2 s)");
}
BENCHMARK(BM_BuildProfile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

const std::string& largeScan()
{
    static std::string path = [] {
        Host::Raster raster;
        raster.create(6000, 8000, 16);
        // Sets one pixel in 35 to keep the making of the scan short. The largest values are 5995 *
        // 10 = 59950 and 7994 * 8 = 63952, so both gradients fit in 16 bits without wrapping.
        for (std::uint32_t y = 0; y < 8000; y += 7)
            for (std::uint32_t x = 0; x < 6000; x += 5)
                raster.setPixel(x, y, x * 10, y * 8, 20000);
        const std::string file = scratch().filePath(QStringLiteral("large.tif")).toStdString();
        raster.save(file, {});
        return file;
    }();
    return path;
}

void BM_DecodeLarge16BitScan(benchmark::State& state)
{
    const std::string& path = largeScan();
    // Width, height, three channels and two bytes per channel make 288,000,000 bytes.
    const double raw = 6000.0 * 8000 * 3 * 2;
    long peak = 0;
    for (auto _ : state) {
        Host::Raster raster;
        benchmark::DoNotOptimize(raster.load(path, {}));
        // On Linux ru_maxrss is in KiB, hence the 1024 below, and it is a high-water mark of the
        // whole process that never falls. The budget of 2.5 times raw corresponds to 703,125 KiB.
        rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        peak = std::max(peak, usage.ru_maxrss);
    }
    state.counters["peak_over_raw"] = peak * 1024.0 / raw;
    state.SetLabel("6000 x 8000 RGB16 (budget 1.5 s, peak <= 2.5 x raw)");
}
BENCHMARK(BM_DecodeLarge16BitScan)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FindCropMarksMarkFree(benchmark::State& state)
{
    ImageProcessor processor(QString::fromStdString(largeScan()));
    for (auto _ : state) {
        // A fresh list for each search keeps points from one iteration out of the next.
        QList<QPoint> points;
        benchmark::DoNotOptimize(processor.findCropMarks(points, 175));
    }
    state.SetLabel("6000 x 8000, no marks (budget 0.3 s)");
}
BENCHMARK(BM_FindCropMarksMarkFree)->Unit(benchmark::kMillisecond)->Iterations(5);

// Both profiles' held-out accuracy and the time ratio, against the named outside tool.
void report(benchmark::State& state, const std::string& ours, const std::string& theirs, double ourSeconds,
    double theirSeconds, const std::string& tool)
{
    const auto [ourMean, ourMax] = heldOut(ours);
    const auto [theirMean, theirMax] = heldOut(theirs);
    state.counters["ours_mean_dE00"] = ourMean;
    state.counters["ours_max_dE00"] = ourMax;
    state.counters[tool + "_mean_dE00"] = theirMean;
    state.counters[tool + "_max_dE00"] = theirMax;
    state.counters["time_ratio"] = ourSeconds / theirSeconds;
    // The fixed 0.3 keeps the limit reasonable when the other tool's error is tiny. A mean of 1.0
    // on their side allows 1.8 on ours, and 0.1 allows 0.45. The outcome appears only in the label
    // and does not fail the benchmark.
    state.SetLabel((ourMean <= 1.5 * theirMean + 0.3 ? "within 1.5 x " : "OUTSIDE 1.5 x ") + tool + " + 0.3");
}

// Our build against colprof on the same extracted patches of the same scan.
void BM_AgainstColprof(benchmark::State& state)
{
    const std::string colprof = findProgram("colprof");
    if (colprof.empty()) {
        state.SkipWithError("colprof not installed");
        return;
    }
    const SyntheticScan::Scan& scan = it8Scan();
    ImageProcessor processor(scan.path);
    const std::vector<Vec3> device = extract(processor, scan);
    // Patches are matched by index from here on, so a short or long extraction would pair colours
    // with the wrong reference or run past the end.
    if (device.size() != scan.referenceLab.size()) {
        state.SkipWithError("extraction failed");
        return;
    }
    const std::vector<Vec3>& lab = scan.referenceLab;
    const std::string base = scratch().filePath(QStringLiteral("argyll")).toStdString();
    {
        // The enclosing block closes the stream, which puts the whole file on disk before colprof
        // reads it.
        std::ofstream ti3(base + ".ti3");
        ti3 << "CTI3\n\nDESCRIPTOR \"Synthetic scan\"\nORIGINATOR \"bench\"\nDEVICE_CLASS \"INPUT\"\nCOLOR_REP "
               "\"LAB_RGB\"\n\n"
            << "NUMBER_OF_FIELDS 7\nBEGIN_DATA_FORMAT\nSAMPLE_ID LAB_L LAB_A LAB_B RGB_R RGB_G "
               "RGB_B\nEND_DATA_FORMAT\n\n"
            << "NUMBER_OF_SETS " << lab.size() << "\nBEGIN_DATA\n";
        // Device values are written on a 0 to 100 scale, so dividing by 2.55 turns 127.5 into 50.
        for (std::size_t i = 0; i < lab.size(); ++i)
            ti3 << i + 1 << " " << lab[i][0] << " " << lab[i][1] << " " << lab[i][2] << " " << device[i][0] / 2.55
                << " " << device[i][1] / 2.55 << " " << device[i][2] / 2.55 << "\n";
        ti3 << "END_DATA\n";
    }
    const std::string ours = scratch().filePath(QStringLiteral("ours.icc")).toStdString();
    const std::string theirs = base + ".icc";
    double ourSeconds = 0, theirSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        KLStatus status = 0;
        ZVInputProfileRelease(buildProfile(lab, device, 2, ours, status));
        // Assigned, not summed, which suits the single iteration registered below. With more, the
        // last one would count.
        ourSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // colprof takes the base name and finds the .ti3 itself, while -O names the output. Its
        // time includes starting the process and reading that file.
        theirSeconds = quietSeconds({ colprof, "-v", "-qm", "-O", theirs, base });
    }
    // quietSeconds gives -1 on failure, and that must not reach the time ratio.
    if (theirSeconds < 0) {
        state.SkipWithError("colprof failed");
        return;
    }
    report(state, ours, theirs, ourSeconds, theirSeconds, "colprof");
}
BENCHMARK(BM_AgainstColprof)->Unit(benchmark::kMillisecond)->Iterations(1);

// The synthetic IT8 scan's layout for scanin: the four corners of the patch field as fiducials
// (top left, top right, bottom right, bottom left, in the clean scan's pixels), the 12 x 22 field
// labelled A01 ... L22 and the ramp GS00 ... GS23 below it; and its reference Lab values.
// Returns the -F argument.
std::string writeRecognitionFiles(const SyntheticScan::Scan& scan, const std::string& base)
{
    // Type 2 and the pitch of 60 repeat the options of it8Scan and have to follow them.
    const SyntheticScan::Layout l = SyntheticScan::layoutOf(2);
    const double p = 60;
    // Crop points are stored top left, top right, bottom left, bottom right. The fiducials run
    // around the field instead, which is why br is written before bl below.
    const QPointF tl = scan.cropPoints[0], tr = scan.cropPoints[1], bl = scan.cropPoints[2], br = scan.cropPoints[3];
    const double chartW = tr.x() - tl.x(), bottom = bl.y();
    // The strip holds 24 boxes with half a pitch free at each end, which makes 25 pitches. A
    // chartW of 1380 gives 1470 / 25 = 58.8.
    const double rampPitch = (chartW + 90) / 25;
    std::ostringstream fid;
    fid << std::fixed << std::setprecision(2) << tl.x() << "," << tl.y() << "," << tr.x() << "," << tr.y() << ","
        << br.x() << "," << br.y() << "," << bl.x() << "," << bl.y();
    {
        std::ofstream cht(base + ".cht");
        cht << std::fixed << std::setprecision(3);
        // For 12 rows of 22 this is 264 + 24 + 1 = 289.
        cht << "\nBOXES " << l.rows * l.columns + 24 + 1 << "\n";
        cht << "  F _ _ " << tl.x() << " " << tl.y() << " " << tr.x() << " " << tr.y() << " " << br.x() << " " << br.y()
            << " " << bl.x() << " " << bl.y() << "\n";
        cht << "  D ALL ALL _ _ " << scan.width << " " << scan.height << " 0 0 0 0\n";
        // The first box starts half a pitch inside the top left crop point, and the row letters
        // run from A to L for 12 rows.
        cht << "  Y 01 " << l.columns << " A " << char('A' + l.rows - 1) << " " << p << " " << p << " "
            << tl.x() + p / 2 << " " << tl.y() + p / 2 << " " << p << " " << p << "\n";
        // The boxes are 84 high and start 18 below the field, which leaves 18 free at the bottom
        // of the 120-pixel strip that extract reads.
        cht << "  X GS00 GS23 _ _ " << rampPitch << " 84 " << tl.x() - 45 + rampPitch / 2 << " " << bottom + 18 << " "
            << rampPitch << " 0\n";
        // The edge lists serve the automatic recognition only, which the fiducials replace.
        cht << "\nBOX_SHRINK 8.0\n\nREF_ROTATION 0.0\n\nXLIST 0\n\nYLIST 0\n\n";
    }
    {
        std::ofstream cie(base + ".cie");
        cie << "IT8.7/2\nORIGINATOR \"bench\"\nDESCRIPTOR \"Synthetic IT8\"\n\nNUMBER_OF_FIELDS 4\n"
               "BEGIN_DATA_FORMAT\nSAMPLE_ID LAB_L LAB_A LAB_B\nEND_DATA_FORMAT\n\nNUMBER_OF_SETS "
            << scan.referenceLab.size() << "\nBEGIN_DATA\n";
        for (std::size_t i = 0; i < scan.referenceLab.size(); ++i) {
            // The names must match the box labels in the .cht file, since they tie a reference
            // value to its box. With 22 columns, index 23 becomes B02, index 264 is GS00 and index
            // 287 is GS23.
            const int cells = l.rows * l.columns;
            char id[16];
            if (int(i) < cells)
                std::snprintf(id, sizeof id, "%c%02d", 'A' + int(i) / l.columns, int(i) % l.columns + 1);
            else
                std::snprintf(id, sizeof id, "GS%02d", int(i) - cells);
            const Vec3& lab = scan.referenceLab[i];
            cie << id << " " << lab[0] << " " << lab[1] << " " << lab[2] << "\n";
        }
        cie << "END_DATA\n";
    }
    return fid.str();
}

// Ours (extraction and build) against scanin reading the same scan and colprof building from it.
void BM_AgainstScanin(benchmark::State& state)
{
    const std::string scanin = findProgram("scanin"), colprof = findProgram("colprof");
    if (scanin.empty() || colprof.empty()) {
        state.SkipWithError("scanin or colprof not installed");
        return;
    }
    const SyntheticScan::Scan& scan = it8Scan();
    const std::string recognition = scratch().filePath(QStringLiteral("layout")).toStdString();
    const std::string fiducials = writeRecognitionFiles(scan, recognition);
    // scanin writes its .ti3 beside the scan it reads, under the scan's base name.
    const std::string image = scan.path.toStdString();
    // Dropping the extension turns it8.tif into the base name it8, which colprof is then given to
    // find the readings scanin left there.
    const std::string measured = image.substr(0, image.rfind('.'));
    const std::string ours = scratch().filePath(QStringLiteral("ours-scan.icc")).toStdString();
    const std::string theirs = measured + ".icc";
    double ourSeconds = 0, theirSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Constructed inside the timed part, unlike in BM_AgainstColprof, because scanin also has
        // to open the scan within its own time.
        ImageProcessor processor(scan.path);
        const std::vector<Vec3> device = extract(processor, scan);
        KLStatus status = 0;
        if (device.size() == scan.referenceLab.size())
            ZVInputProfileRelease(buildProfile(scan.referenceLab, device, 2, ours, status));
        ourSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double read = quietSeconds({ scanin, "-F", fiducials, image, recognition + ".cht", recognition + ".cie" });
        // colprof needs scanin's output, so it is not started after a failed read. Either failure
        // leaves theirSeconds at -1 for the check after the loop, and otherwise the two times add
        // up, as 2 s and 3 s make 5.
        const double built = read < 0 ? -1 : quietSeconds({ colprof, "-v", "-qm", "-O", theirs, measured });
        theirSeconds = built < 0 ? -1 : read + built;
    }
    if (theirSeconds < 0) {
        state.SkipWithError("scanin or colprof failed on the synthetic scan");
        return;
    }
    report(state, ours, theirs, ourSeconds, theirSeconds, "scanin+colprof");
}
BENCHMARK(BM_AgainstScanin)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
