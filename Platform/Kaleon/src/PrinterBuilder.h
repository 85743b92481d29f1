// The numerical side of printer profile builds: the fitted device-to-Lab grid, its inversion with
// black and extra-ink generation, the intents' gamut mapping and the profile LittleCMS writes.
#ifndef KALEON_PRINTERBUILDER_H
#define KALEON_PRINTERBUILDER_H

#include <lcms2.h>

#include <array>
#include <string>
#include <vector>

#include "Colorimetry.h"
#include "Internal.h"
#include "ProgressInternal.h"

namespace kaleon::printer {

// One measured patch: device values 0..1 per channel (RGB 1 is full light), Lab (D50).
struct Patch {
    std::vector<double> device;
    Vec3 lab { 0, 0, 0 };
};

// A regular grid of Lab values over device space 0..1, interpolated as LittleCMS does: linear
// over the leading channels, tetrahedral over the last three.
struct GridModel {
    int dims = 0;
    int n = 0;
    std::vector<size_t> stride; // channel 0 slowest
    std::vector<Vec3> nodes;
    // Input curves per channel (kShaperSamples values over device 0..1), none for the identity: the
    // grid lies over the shaped values, so it resolves where the colour changes fast.
    std::vector<std::vector<double>> shapers;

    void resize(int dimensions, int perAxis);
    // The shaped value of device value v of channel t.
    double shape(int t, double v) const;
    // The device value whose shaped value is s.
    double unshape(int t, double s) const;
    size_t size() const { return nodes.size(); }
    // The nodes and weights of a device point; at most 2^(dims-3) * 4 (4 for three channels).
    int weights(const double* x, size_t* index, double* weight) const;
    Vec3 eval(const double* x) const;
    // The device point of a node.
    void position(size_t node, double* x) const;
};

constexpr int kShaperSamples = 256;

// Input curves from the single-channel ramps among the patches (media-relative Lab): each follows the
// colour's path length from the paper, blended with the identity; the identity for a channel with
// fewer than three ramp steps.
std::vector<std::vector<double>> rampShapers(const std::vector<Patch>& patches, bool rgb);

struct ExtraInk {
    bool generated = false;
    double neutralAmount = 0;
    double hueLikeness = 50;
    bool preserveGamut = false;
    std::vector<double> fractions, positions; // share 0..1 over percent of its range
};

struct BuildSpec {
    ZVColorSpace space = kZVColorSpaceCMYK;
    int channels = 4;
    int version = 4;
    int bitDepth = 16;
    int aToBSize = 2;
    int bToASize = 2;
    double smoothness = 50;
    double saturation = 50;
    double contrast = 50;
    double neutralizeGray = 0;
    double inkLimit = 4; // total, channel units
    std::vector<double> blackX { 0, 100 }, blackY { 0, 100 }; // percent
    bool maximumBlack = false;
    bool intelligentBlack = false;
    double blackWidth = 50;
    std::vector<ExtraInk> extras;
    std::vector<std::string> inkNames; // every channel's colorant name for 5 to 8 inks
    std::vector<std::pair<std::wstring, std::wstring>> meta;
    bool hasAdaptation = false;
    Mat3 adaptation {}; // measurement white to D50, for 'chad'
    std::string description;
    std::vector<char> cxfDocument; // the private tag's contents, empty for none
    int threads = 0; // 0: the machine's
};

// The engine's grid sizes of the table-size values (see KLPrinterBuild.h).
int aToBNodes(int channels, int size);
int bToANodes(int size);

// Fits Lab = F(device) on a grid of n nodes per axis. The patches' Lab are the values fitted;
// progress runs from `from` to `to` percent; maxIterations per level, 0 for the default. KL_STOPPED
// when stopped.
KLStatus fitGrid(const std::vector<Patch>& patches, int dims, int n, double smoothness, Progress& progress, double from,
    double to, GridModel& out, int maxIterations = 0);
// The fit of a residual over a model: few iterations on the finest level, as many as predict folds
// of the patches best (chosen reports the count).
KLStatus fitResidual(const std::vector<Patch>& patches, int dims, int n, double smoothness, Progress& progress,
    double from, double to, GridModel& out, int* chosen = nullptr);

// The mean Lab of the patches without ink (RGB: all channels full); false, paperLab untouched,
// when there are none.
bool blankPaper(const std::vector<Patch>& patches, bool rgb, Vec3& paperLab);

// The paper's Lab: the mean of the patches without ink (RGB all full), else the fit's value there.
// Turns every patch's Lab media-relative (the paper becomes L 100, a = b = 0); paperXYZ gets the
// paper, Y = 1.
void makeRelative(std::vector<Patch>& patches, const Vec3& paperLab, cmsCIEXYZ& paperXYZ);

// The whole profile from a media-relative forward grid; the paper as its white point. KL_STOPPED
// when stopped; profile is set only on success.
KLStatus buildProfile(
    const BuildSpec& spec, const GridModel& model, const cmsCIEXYZ& paperXYZ, Progress& progress, cmsHPROFILE& profile);

struct Prior;

// The media-relative forward grid and the paper of absolute patches, as the profile build fits them
// (progress 0 to 20).
KLStatus fitPrinter(const BuildSpec& spec, std::vector<Patch> patches, const Prior* prior, Progress& progress,
    GridModel& model, cmsCIEXYZ& paperXYZ);

// The lightness of the darkest colour the printer reaches under the build's ink limit.
double darkestLightness(const BuildSpec& spec, const GridModel& model);

// Device values (0..1, channels() per target) of media-relative Lab targets with the build's
// separation; the targets come in rows of `row`, each target starting from the one before it.
// Progress from `from` to `to`; KL_STOPPED when stopped.
KLStatus separate(const BuildSpec& spec, const GridModel& model, const std::vector<Vec3>& targets, size_t row,
    Progress& progress, double from, double to, std::vector<double>& out);

// The colorimetric Lab -> device table (nb nodes a side, the version's Lab encoding) of a
// media-relative forward grid, with the build's separation settings.
KLStatus separationTable(
    const BuildSpec& spec, const GridModel& model, int nb, Progress& progress, std::vector<cmsUInt16Number>& table);

// A prior printer for an optimisation: its media-relative grid and its paper (absolute Lab).
struct Prior {
    GridModel model;
    Vec3 paperLab { 100, 0, 0 };
};

// Fit then build, from absolute patches. With a prior, the patches correct it by a smooth residual
// field instead of being fitted alone; patches without a paper patch keep the prior's paper.
KLStatus buildFromPatches(
    const BuildSpec& spec, std::vector<Patch> patches, const Prior* prior, Progress& progress, cmsHPROFILE& out);

// The measurement set of an optimisation, from the one embedded in the source: the embedded patches
// are moved by the smooth change between the source's table and the new measurements, a new
// measurement replaces the embedded one of the same device values, the others join at the end
// (joined lists their indexes in fresh). All patches absolute; progress 0 to 5.
KLStatus mergeMeasurements(const BuildSpec& spec, std::vector<Patch>& embedded, const std::vector<Patch>& fresh,
    const Prior& prior, Progress& progress, std::vector<size_t>& joined);

} // namespace kaleon::printer

#endif
