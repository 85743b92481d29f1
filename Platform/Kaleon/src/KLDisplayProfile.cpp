// Display profile parameters and the display-profile object: targets, measurements, flare, the
// fitted display with its calibration curves, and the matrix/shaper profile (with tables when asked)
// written with LittleCMS.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "Colorimetry.h"
#include "Cxf3Internal.h"
#include "DisplayModel.h"
#include "Host/Edid.h"
#include "Host/HostDisplays.h"
#include "Kaleon/KLTesting.h"
#include "ProfileInternal.h"
#include "ProfileSave.h"

namespace {

// Returned by the save entry while no build has succeeded yet, because a save renders from the fit
// that the last successful build left in the object.
constexpr KLStatus kObjectNotInitialized = 33;
// Upper limit for a non-zero initial patch count. Zero is accepted separately by the setter and
// means no initial patches.
constexpr int kMostInitialPatches = 255;
// Limit on grid points per channel. Targets grow with the cube, so 17 points already mean 17 * 17
// * 17 = 4913 patches.
constexpr int kMostGridPoints = 17;

// Lets a unique_ptr hold one counted reference to a map: going out of scope drops that reference
// through the release call, and other holders keep theirs.
struct MapRelease {
    void operator()(ZVNameValueMapRef map) const { ZVNameValueMapRelease(map); }
};
using MapHandle = std::unique_ptr<_ZVNameValueMap, MapRelease>;
// The same arrangement for colours, used where a colour is built for a short calculation and must
// be released on each way out.
struct ColorRelease {
    void operator()(ZVColorRef color) const { ZVColorRelease(color); }
};
using ColorHandle = std::unique_ptr<_ZVColor, ColorRelease>;

} // namespace

// The settings a caller edits through the C functions. A display-profile object takes its own
// copy, so edits made here afterwards reach that object only when they are handed over again with
// the modify call.
struct _ZVProfileDisplayParams : _ZVProfileParams {
    // Zero by default; a negative number is also stored and means no contrast ratio was chosen.
    double contrastRatio = 0;
    double blackLuminance = 0;
    // Points per channel of the measuring grid. The default 4 gives 4 * 4 * 4 = 64 patches at the
    // levels 0, 85, 170 and 255; 0 gives no grid at all.
    int gridPoints = 4;
    // The default 11 splits into five fixed patches (black, white and the three full primaries)
    // plus two intermediate steps for each channel, with no greys left over.
    int initialPatches = 11;
    // The setter admits 2 or 4. The writer tests for 2 alone, so another number arriving through a
    // record is written as version 4.
    int version = 4;
    int adaptation = kZVAdaptationBradford;
    // -1 means not chosen. Just the table type changes the output, by adding the lookup tables
    // beside the matrix and curves.
    int profileType = -1;
    int displayType = 1;
    std::vector<std::pair<std::string, std::string>> dictionary;
    // A counted reference, not a copy of the entries: copies of these parameters share one map.
    // The dictionary above is held by value instead.
    MapHandle customAttributes;
    int gammaType = kZVDisplayGammaNative;
    // Used with the standard and custom gamma types. Choosing sRGB or native leaves the number as
    // it was, so the getter can report a gamma that is not in effect.
    double gamma = 2.2;
    int whiteType = kZVDisplayWhiteNative;
    kaleon::Vec3 white { 0, 0, 0 }; // XYZ with Y = 1 unless native
    int luminanceType = kZVDisplayLuminanceNative;
    // In cd/m2. Zero means no target was given, and the calibration then keeps the display's own
    // luminance unless a measured value stands in for it.
    double luminance = 0;
    // Negative means not set; the ambient value that came with the flare measurements is used
    // then.
    double ambient = -1;
    kaleon::DisplayParamsExtras extras;

    _ZVProfileDisplayParams()
        : _ZVProfileParams(Display)
    {
    }
    // Written by hand because the map handle is a unique_ptr and cannot be copied; the copy
    // retains the same map instead. A field added to this struct must be added to this list too,
    // or copies silently fall back to its default. The two record functions near the end list the
    // fields as well and need the same change.
    _ZVProfileDisplayParams(const _ZVProfileDisplayParams& other)
        : _ZVProfileParams(other)
        , contrastRatio(other.contrastRatio)
        , blackLuminance(other.blackLuminance)
        , gridPoints(other.gridPoints)
        , initialPatches(other.initialPatches)
        , version(other.version)
        , adaptation(other.adaptation)
        , profileType(other.profileType)
        , displayType(other.displayType)
        , dictionary(other.dictionary)
        , customAttributes(other.customAttributes ? ZVNameValueMapRetain(other.customAttributes.get()) : nullptr)
        , gammaType(other.gammaType)
        , gamma(other.gamma)
        , whiteType(other.whiteType)
        , white(other.white)
        , luminanceType(other.luminanceType)
        , luminance(other.luminance)
        , ambient(other.ambient)
        , extras(other.extras)
    {
    }
    // Parameters held by an object are replaced as a whole with a freshly copied instance, so
    // assignment has no user and is ruled out.
    _ZVProfileDisplayParams& operator=(const _ZVProfileDisplayParams&) = delete;
};

// Gathers one display's session. Readings and flare pile up over several calls, a build turns them
// into the fitted model, and a save renders that model. Adding readings later does not touch the
// fit; another build is needed before a save reflects them.
struct _ZVDisplayProfileObject : kaleon::Counted {
    std::unique_ptr<_ZVProfileDisplayParams> params;
    // Drive values are stored as 0..1, while the patches come and go as 0..255. The XYZ values are
    // absolute, as measured.
    std::vector<kaleon::display::Reading> readings; // flare not yet removed
    // One entry per flare measurement. Their mean is what gets subtracted from the readings, so
    // repeated measurements average out rather than add up.
    std::vector<kaleon::Vec3> flare;
    // Taken from the latest flare call and overwritten by the next one. It counts only while the
    // parameters leave their own ambient negative.
    double ambient = -1;
    // These references belong to the object. The caller receives a pointer to this vector's
    // storage, which stops being valid at the next call that makes a target list or when the
    // object is released.
    std::vector<ZVColorRef> targets; // the last target list handed out
    // The single null entry gives the caller a valid pointer even when there are no targets, so a
    // null result stays reserved for errors.
    ZVColorRef emptyList[1] = { nullptr }; // handed out for an empty list, which is not null
    // The display as the last build fitted it; every save renders the profile from it and the
    // parameters the object holds then.
    std::optional<kaleon::display::Model> fitted;

    // Copies the parameters, so the caller may change or release its own set straight after
    // creating the object.
    explicit _ZVDisplayProfileObject(const _ZVProfileDisplayParams& p)
        : params(std::make_unique<_ZVProfileDisplayParams>(p))
    {
    }
    ~_ZVDisplayProfileObject() { clearTargets(); }
    _ZVDisplayProfileObject(const _ZVDisplayProfileObject&) = delete;
    _ZVDisplayProfileObject& operator=(const _ZVDisplayProfileObject&) = delete;

    // Releases the references and then empties the vector, so that a second call, such as the
    // destructor's after a list was replaced, does not release anything twice.
    void clearTargets()
    {
        for (ZVColorRef c : targets)
            ZVColorRelease(c);
        targets.clear();
    }
};

namespace {

using kaleon::Mat3;
using kaleon::setStatus;
using kaleon::Vec3;

// A status-returning entry: the injected failure first.
#define KL_STATUS_ENTRY()                                                                                              \
    do {                                                                                                               \
        KLStatus injected = KL_SUCCESS;                                                                                \
        if (::kaleon::injectedFailure(__func__, &injected))                                                            \
            return injected;                                                                                           \
    } while (0)

// XYZ of a chromaticity scaled to Y = 1. For x = 0.3127 and y = 0.3290 this gives X = 0.3127 /
// 0.3290 = 0.9505 and Z = 0.3583 / 0.3290 = 1.0891. The division needs y above zero, which each
// calling setter checks first.
Vec3 xyzOfChromaticity(double x, double y)
{
    return { x / y, 1.0, (1.0 - x - y) / y };
}

// Divides by the spectrum's own Y, so the result has Y = 1 whatever scale the illuminant's white
// is computed in. The parameters keep their target white in this form.
Vec3 whiteOfSpectrum(const kaleon::Spectrum& s)
{
    const Vec3 w = kaleon::illuminantWhite(s, kZVObserver2Degree);
    return { w[0] / w[1], 1.0, w[2] / w[1] };
}

// Absolute XYZ of an emissive XYZ or spectral colour; false for any other space.
bool emissiveXyzOf(ZVColorRef color, Vec3& out)
{
    // A null colour gives the same false as a wrong colour space; callers that report different
    // errors for the two test the pointer themselves. The output is written on success only.
    if (!color)
        return false;
    // XYZ coordinates pass through unscaled, so they must already be absolute, with Y as the
    // luminance.
    if (color->space == kZVColorSpaceXYZ && color->coords.size() == 3) {
        out = { color->coords[0], color->coords[1], color->coords[2] };
        return true;
    }
    // A spectrum is integrated with the 2 degree observer, the same one used for the target white,
    // so measurements and targets can be compared.
    if (color->space == kZVColorSpaceSpectral && color->coords.size() >= 3) {
        out = kaleon::emissiveXYZ(kaleon::spectrumOf(*color), kZVObserver2Degree);
        return true;
    }
    return false;
}

// Makes a patch on the 0..255 scale, the same scale in which the measured patches are accepted
// back. The new reference belongs to whoever asked for it until a target list takes it over.
ZVColorRef rgbColor(double r, double g, double b)
{
    return kaleon::makeColor(kZVColorSpaceRGB, { r, g, b });
}

// Hands out a new target list; the object keeps it.
ZVColorRef* keepTargets(_ZVDisplayProfileObject* object, std::vector<ZVColorRef> colors, unsigned long* count)
{
    // The old list goes first, which also invalidates the array handed out by the previous target
    // call.
    object->clearTargets();
    object->targets = std::move(colors);
    if (count)
        *count = static_cast<unsigned long>(object->targets.size());
    // The returned pointer is the vector's own storage, so the vector must not grow or shrink
    // while the caller may still read it.
    return object->targets.empty() ? object->emptyList : object->targets.data();
}

// Builds the first patch set: five anchors, then evenly spaced steps per channel, then greys for
// the remainder. For 21 patches, 16 remain after the anchors, giving 5 steps per channel and 1
// grey at round(127.5) = 128. A count from 1 to 4 would still produce five patches, which is why
// the setter refuses it.
std::vector<ZVColorRef> initialTargets(int count)
{
    std::vector<ZVColorRef> out;
    // Zero is a valid setting and yields an empty list, not an error.
    if (count <= 0)
        return out;
    const double full = 255.0;
    out.push_back(rgbColor(0, 0, 0));
    out.push_back(rgbColor(full, full, full));
    out.push_back(rgbColor(full, 0, 0));
    out.push_back(rgbColor(0, full, 0));
    out.push_back(rgbColor(0, 0, full));
    const int rest = std::max(0, count - 5);
    // Whole division, so the channels get equal numbers of steps and at most two patches are left
    // for greys.
    const int perChannel = rest / 3;
    const int greys = rest - 3 * perChannel;
    for (int c = 0; c < 3; ++c) {
        for (int j = 1; j <= perChannel; ++j) {
            double rgb[3] = { 0, 0, 0 };
            // Dividing by one more than the number of steps keeps the ramp away from full drive,
            // which is already among the anchors. Two steps give 85 and 170.
            rgb[c] = std::round(full * j / (perChannel + 1));
            out.push_back(rgbColor(rgb[0], rgb[1], rgb[2]));
        }
    }
    for (int j = 1; j <= greys; ++j) {
        // The same spacing for greys, so neither black nor white is repeated: two greys land on 85
        // and 170.
        const double v = std::round(full * j / (greys + 1));
        out.push_back(rgbColor(v, v, v));
    }
    return out;
}

// Builds the full cube of drive levels, with blue changing fastest. Both ends are included, so two
// points per channel give exactly the eight corners.
std::vector<ZVColorRef> gridTargets(int points)
{
    std::vector<ZVColorRef> out;
    // One point would make the divisor below zero, and zero points is the setting for no grid;
    // both end in an empty list.
    if (points < 2)
        return out;
    for (int r = 0; r < points; ++r)
        for (int g = 0; g < points; ++g)
            for (int b = 0; b < points; ++b) {
                // Levels are rounded to whole drive steps. With 17 points the spacing is 15.9375,
                // so the first levels are 0, 16, 32 and 48. The search for unmeasured grid points
                // relies on patches coming back at these whole values.
                auto level = [&](int i) { return std::round(255.0 * i / (points - 1)); };
                out.push_back(rgbColor(level(r), level(g), level(b)));
            }
    return out;
}

// The model of the patches so far with the flare removed; none while patches are missing.
std::optional<kaleon::display::Model> currentModel(const _ZVDisplayProfileObject& object, KLStatus* why = nullptr)
{
    // Averages the flare measurements per component. Without any, the loop body never runs, so
    // there is no division by zero and the flare stays at nothing.
    Vec3 flare { 0, 0, 0 };
    for (const Vec3& f : object.flare)
        for (size_t i = 0; i < 3; ++i)
            flare[i] += f[i] / double(object.flare.size());
    // Works on a copy. The object keeps the raw readings, so flare measured later is applied
    // afresh to all of them and never subtracted twice.
    std::vector<kaleon::display::Reading> readings = object.readings;
    // The result is not clamped here; a dark patch that read below the mean flare goes into the
    // fit with a negative component.
    for (auto& r : readings)
        for (size_t i = 0; i < 3; ++i)
            r.xyz[i] -= flare[i];
    kaleon::display::Model model;
    // The fit decides whether there are enough patches. Its status goes out through the optional
    // pointer: the build reports it, while the target search just falls back to another model.
    const KLStatus st = kaleon::display::fitModel(readings, model);
    if (why)
        *why = st;
    if (st != KL_SUCCESS)
        return std::nullopt;
    return model;
}

// sRGB primaries at 100 cd/m2 with the sRGB curve, for targets before any measurement.
kaleon::display::Model srgbModel()
{
    // Each column holds one primary's XYZ. The rows add up to 95.05, 100.00 and 108.90, the D65
    // white at 100 cd/m2.
    kaleon::display::Model m;
    const Mat3 primaries { { { 41.24, 35.76, 18.05 }, { 21.26, 71.52, 7.22 }, { 1.93, 11.92, 95.05 } } };
    m.primaries = primaries;
    for (auto& curve : m.channel) {
        // Samples run from drive 0 to drive 1 inclusive, hence the division by 1023 for 1024
        // entries.
        curve.samples.resize(1024);
        for (size_t i = 0; i < curve.samples.size(); ++i) {
            const double v = double(i) / 1023.0;
            // The sRGB decoding function: a straight line near black, then a power curve. The two
            // pieces meet at 0.04045, where both give about 0.0031.
            curve.samples[i] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        }
    }
    return m;
}

// The drive that shows a D50 Lab colour, relative to the model's white and adapted from D50.
Vec3 driveFor(const kaleon::display::Model& model, const Vec3& lab)
{
    // The predicted full-drive white is the reference that Lab lightness 100 is mapped to, so
    // requested colours are relative to this display's white and not to an absolute luminance.
    const Vec3 white = model.predict({ 1, 1, 1 });
    // Brought to Y = 100 because the D50 white it is paired with is on that scale.
    const Vec3 white100 { white[0] / white[1] * 100.0, 100.0, white[2] / white[1] * 100.0 };
    Mat3 toNative;
    // If no adaptation can be formed the answer is black rather than an error, so the caller's
    // list keeps one drive for each colour asked for.
    if (!kaleon::adaptationMatrix(kZVAdaptationBradford, kaleon::iccD50(), white100, toNative))
        return { 0, 0, 0 };
    const Vec3 d50 = kaleon::labToXyz(lab, kaleon::iccD50());
    Vec3 xyz = kaleon::mul(toNative, d50);
    // Returns from the 0..100 scale to the display's own luminance: with a white of 250 cd/m2, Y =
    // 50 becomes 125.
    for (double& v : xyz)
        v *= white[1] / 100.0;
    Mat3 inverse;
    if (!kaleon::invert(model.primaries, inverse))
        return { 0, 0, 0 };
    // The display's black is present in whatever it shows, so it is taken off first. What remains
    // is split into the linear share each primary has to contribute.
    const Vec3 shares
        = kaleon::mul(inverse, Vec3 { xyz[0] - model.black[0], xyz[1] - model.black[1], xyz[2] - model.black[2] });
    Vec3 rgb;
    // Shares outside 0..1 belong to colours the display cannot show and are clipped channel by
    // channel: 1.2 becomes 1, which is drive 255. The inverse curve then turns light into drive,
    // rounded to a whole step.
    for (size_t c = 0; c < 3; ++c)
        rgb[c] = std::round(255.0 * model.channel[c].inverse(std::clamp(shares[c], 0.0, 1.0)));
    return rgb;
}

cmsCIEXYZ toCms(const Vec3& v)
{
    return { v[0], v[1], v[2] };
}

// Quantises a 0..1 table to 16 bits, with 1.0 becoming 65535. Clamping comes before the
// conversion, since a value slightly above 1 would otherwise wrap round to near black. The caller
// frees the returned curve.
cmsToneCurve* tabulated(const std::vector<double>& values)
{
    std::vector<cmsUInt16Number> words(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        words[i] = cmsUInt16Number(std::lround(std::clamp(values[i], 0.0, 1.0) * 65535.0));
    return cmsBuildTabulatedToneCurve16(nullptr, cmsUInt32Number(words.size()), words.data());
}

// Writes one English text into a tag, replacing what the tag held. LittleCMS stores its own copy
// on writing, so the string object is freed here whether or not the write worked.
bool writeText(cmsHPROFILE profile, cmsTagSignature sig, const std::string& utf8)
{
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    if (!mlu)
        return false;
    const std::wstring wide = _ZVUniString(utf8).wide();
    const bool ok = cmsMLUsetWide(mlu, "en", "US", wide.c_str()) && cmsWriteTag(profile, sig, mlu);
    cmsMLUfree(mlu);
    return ok;
}

// Serialises the open profile; an empty vector means failure. The identifier is an MD5 over the
// content, so it has to be computed after the last tag has been written and before the bytes are
// produced.
std::vector<char> profileBytes(cmsHPROFILE profile, bool withId)
{
    if (withId && !cmsMD5computeID(profile))
        return {};
    cmsUInt32Number size = 0;
    // With a null buffer LittleCMS just reports the size needed; the second call fills the buffer.
    if (!cmsSaveProfileToMem(profile, nullptr, &size) || size == 0)
        return {};
    std::vector<char> bytes(size);
    if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
        return {};
    bytes.resize(size);
    return bytes;
}

// A LittleCMS profile handle is a plain void pointer, so the deleter is what makes unique_ptr
// close it on each return path.
struct ProfileClose {
    void operator()(void* p) const { cmsCloseProfile(p); }
};
using CmsProfile = std::unique_ptr<void, ProfileClose>;

// LittleCMS carries PCS XYZ in tables as X * 32768 / 65535 (u1Fixed15 on a 0..1 scale).
constexpr double kXyzTableScale = 32768.0 / 65535.0;
// Grid for the version 2 forward table. The tone curves ahead of it have already made the data
// linear, so apart from the correction it interpolates a plane.
constexpr int kForwardGridPoints = 17;
// Grid for the table from XYZ back to drive, finer than the forward one: 33 points per axis mean
// 35937 nodes.
constexpr int kInverseGridPoints = 33;
// The inverse of a gamma curve is steep near black, so it takes finer steps.
constexpr int kInverseCurveEntries = 4096;

// What the sampling callbacks receive through their untyped cargo pointer: the calibration,
// borrowed and not owned, and the inverse of its colorant matrix, which turns XYZ into linear
// shares. Sampling finishes while the table is being built, so an instance local to the writer
// lives long enough.
struct TableModel {
    const kaleon::display::Calibration* cal;
    Mat3 inverse;
};

// Linear shares to PCS XYZ; the tone curves sit before the grid, so it interpolates a plane and
// the model's correction for what the channels do to each other.
int sampleForward(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo)
{
    // The inputs are linear shares and not drive values, because the tone curves stand before this
    // grid in the pipeline.
    const auto* model = static_cast<const TableModel*>(cargo);
    const Vec3 shares { in[0] / 65535.0, in[1] / 65535.0, in[2] / 65535.0 };
    Vec3 xyz = kaleon::mul(model->cal->colorants, shares);
    const Vec3 extra = model->cal->correctionAt(shares);
    for (size_t i = 0; i < 3; ++i)
        xyz[i] += extra[i];
    // An XYZ value of 1.0 is stored as 32768, not 65535, which leaves room for values up to nearly
    // 2. Anything beyond that, or below zero, is clamped.
    for (int i = 0; i < 3; ++i)
        out[i] = cmsUInt16Number(std::lround(std::clamp(xyz[size_t(i)] * kXyzTableScale, 0.0, 1.0) * 65535.0));
    // A non-zero result tells LittleCMS to carry on with the next node; zero would abort the
    // sampling.
    return 1;
}

// PCS XYZ to linear shares. The grid stays a plane by carrying shares from -0.5 to 1.5 unclipped;
// the curves after it clip, per channel, where interpolation cannot smear the gamut's edge.
constexpr double kShareOffset = 0.5;
// With the offset above, a share s is stored as (s + 0.5) / 2: share 0 becomes 0.25 and share 1
// becomes 0.75. The curves after the grid undo exactly this mapping, so the two constants must be
// used in both places.
constexpr double kShareSpan = 2.0;

// Computes one node of the XYZ to share grid. The encoding into drive is left to the curves behind
// the grid.
int sampleInverse(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo)
{
    const auto* model = static_cast<const TableModel*>(cargo);
    // Undoes the table scaling, so that the stored word 32768 is XYZ 1.0 again, the scale the
    // colorants are in.
    const Vec3 xyz { in[0] / 65535.0 / kXyzTableScale, in[1] / 65535.0 / kXyzTableScale,
        in[2] / 65535.0 / kXyzTableScale };
    // The exact answer when there is no correction, and otherwise the starting point for the steps
    // below.
    Vec3 shares = kaleon::mul(model->inverse, xyz);
    // The correction is small against the colorants: a few fixed-point steps invert it.
    if (!model->cal->correction.empty()) {
        constexpr int kSteps = 6;
        for (int step = 0; step < kSteps; ++step) {
            const Vec3 extra = model->cal->correctionAt(shares);
            // Each step starts again from the original XYZ, takes off the correction found at the
            // latest shares and solves the matrix for new shares. Subtracting from the previous
            // result instead would count the correction several times.
            shares = kaleon::mul(model->inverse, Vec3 { xyz[0] - extra[0], xyz[1] - extra[1], xyz[2] - extra[2] });
        }
    }
    for (int i = 0; i < 3; ++i) {
        const double encoded = (shares[size_t(i)] + kShareOffset) / kShareSpan;
        // Shares beyond -0.5 and 1.5 saturate here. Those between the limits stay unclipped, so
        // interpolation near the gamut's edge still runs along a plane.
        out[i] = cmsUInt16Number(std::lround(std::clamp(encoded, 0.0, 1.0) * 65535.0));
    }
    return 1;
}

// A stage of three curves; identity when none are given.
cmsStage* curveStage(const std::vector<double>* values)
{
    // LittleCMS makes identity curves when it is given none. Otherwise the pointer must lead to
    // three tables, one per channel.
    if (!values)
        return cmsStageAllocToneCurves(nullptr, 3, nullptr);
    cmsToneCurve* curves[3] = { tabulated(values[0]), tabulated(values[1]), tabulated(values[2]) };
    // A stage is made only if all three curves exist. It holds its own duplicates, so the
    // originals are freed below in either case.
    cmsStage* stage = curves[0] && curves[1] && curves[2] ? cmsStageAllocToneCurves(nullptr, 3, curves) : nullptr;
    for (cmsToneCurve* curve : curves)
        if (curve)
            cmsFreeToneCurve(curve);
    return stage;
}

// Curves, a 16-bit grid, curves: the shape both table tag types store.
cmsPipeline* tablePipeline(const std::vector<double>* before, int gridPoints, cmsSAMPLER16 sampler, TableModel& model,
    const std::vector<double>* after)
{
    // Assembles the pipeline from drive to XYZ for version 2, and from XYZ to drive for both
    // versions. The caller frees the result; null means that some part could not be made.
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 3, 3);
    if (!pipeline)
        return nullptr;
    cmsStage* grid = cmsStageAllocCLut16bit(nullptr, cmsUInt32Number(gridPoints), 3, 3, nullptr);
    // Fills the grid before it is inserted, calling the sampler once per node. The model is used
    // during this call and not kept.
    bool ok = grid && cmsStageSampleCLut16bit(grid, sampler, &model, 0);
    // An inserted stage belongs to the pipeline. After the first failure the remaining stages are
    // no longer inserted but freed one by one, so each has exactly one owner. If the grid could
    // not be sampled, even the first curve stage takes that path.
    for (cmsStage* stage : { curveStage(before), grid, curveStage(after) }) {
        if (ok && stage && cmsPipelineInsertStage(pipeline, cmsAT_END, stage))
            continue;
        ok = false;
        if (stage)
            cmsStageFree(stage);
    }
    // Freeing the pipeline also frees the stages already inserted in it.
    if (!ok) {
        cmsPipelineFree(pipeline);
        return nullptr;
    }
    return pipeline;
}

// Version 4 tables keep the colorants as the tag's own matrix after the same tone curves: without
// a correction the matrix profile step for step; with one, a grid between them carries it, on
// shares with room below 0 and above 1, (s + below) / span. 65535 / 17 is whole, so the grid's
// nodes are exact in 16 bits.
constexpr int kEncodedGridPoints = 18;
constexpr double kShareBelow = 0.05;
// Together with the room below, the span is 1.15: share 0 is stored as 0.05 / 1.15 = 0.043 and
// share 1 as 1.05 / 1.15 = 0.913.
constexpr double kShareAbove = 0.1;

struct ShareEncoding {
    double below = 0;
    double span = 1;
    // Corrected shares outside the reserved room, below -0.05 or above 1.1 when a correction is
    // present, are cut off here.
    double encode(double s) const { return std::clamp((s + below) / span, 0.0, 1.0); }
    double decode(double e) const { return e * span - below; }
};

// The grid sampler and the decoding curve both take their encoding from here, so what one stores
// the other reads back. Changing it in just one of them would shift all colours of the table.
ShareEncoding shareEncodingOf(const kaleon::display::Calibration& cal)
{
    if (cal.correction.empty())
        return {};
    return { kShareBelow, 1.0 + kShareBelow + kShareAbove };
}

// Shares to encoded corrected shares.
int sampleCorrectedShares(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo)
{
    // Input shares arrive unencoded straight from the tone curves; only the output uses the
    // encoding with extra room.
    const auto* model = static_cast<const TableModel*>(cargo);
    const ShareEncoding encoding = shareEncodingOf(*model->cal);
    const Vec3 shares { in[0] / 65535.0, in[1] / 65535.0, in[2] / 65535.0 };
    // The correction is an XYZ amount, but the colorant matrix follows this grid. Multiplying by
    // the inverse turns it into shares, so that the matrix restores it: M * (s + inverse(M) * e) =
    // M * s + e.
    const Vec3 extra = kaleon::mul(model->inverse, model->cal->correctionAt(shares));
    for (size_t i = 0; i < 3; ++i)
        out[i] = cmsUInt16Number(std::lround(encoding.encode(shares[i] + extra[i]) * 65535.0));
    return 1;
}

// Tone curves, grid, decoding curves, the colorants, identity curves: the lutAtoBType layout with a
// matrix.
cmsPipeline* matrixTablePipeline(const kaleon::display::Calibration& cal, TableModel& model)
{
    // Row by row, scaled so that the matrix output is already in the table encoding of XYZ and
    // needs no further step.
    double matrix[9];
    for (size_t r = 0; r < 3; ++r)
        for (size_t c = 0; c < 3; ++c)
            matrix[3 * r + c] = cal.colorants[r][c] * kXyzTableScale;
    // Collected in pipeline order first and inserted together below, so that a failure at any
    // point is cleaned up in one place.
    std::vector<cmsStage*> stages { curveStage(cal.toneCurves) };
    bool ok = true;
    if (!cal.correction.empty()) {
        const ShareEncoding encoding = shareEncodingOf(cal);
        cmsStage* grid = cmsStageAllocCLut16bit(nullptr, cmsUInt32Number(kEncodedGridPoints), 3, 3, nullptr);
        ok = grid && cmsStageSampleCLut16bit(grid, sampleCorrectedShares, &model, 0);
        // LittleCMS type 3: (aX + b)^g + c.
        const double decode[4] = { 1.0, encoding.span, 0.0, -encoding.below };
        cmsToneCurve* decoding = cmsBuildParametricToneCurve(nullptr, 3, decode);
        // The channels share one decoding curve. The stage duplicates it three times, so the
        // original is freed once below.
        cmsToneCurve* decodings[3] = { decoding, decoding, decoding };
        stages.push_back(grid);
        stages.push_back(decoding ? cmsStageAllocToneCurves(nullptr, 3, decodings) : nullptr);
        if (decoding)
            cmsFreeToneCurve(decoding);
    }
    stages.push_back(cmsStageAllocMatrix(nullptr, 3, 3, matrix, nullptr));
    // Identity curves close the pipeline because the tag layout expects a curve set after the
    // matrix.
    stages.push_back(curveStage(nullptr));
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 3, 3);
    ok = ok && pipeline;
    // The same ownership rule as for the other pipeline: inserted stages belong to it, the rest
    // are freed here, also when the pipeline itself could not be allocated.
    for (cmsStage* stage : stages) {
        if (ok && stage && cmsPipelineInsertStage(pipeline, cmsAT_END, stage))
            continue;
        ok = false;
        if (stage)
            cmsStageFree(stage);
    }
    if (!ok && pipeline) {
        cmsPipelineFree(pipeline);
        return nullptr;
    }
    return pipeline;
}

// A2B0 and B2A0 tables of the display model, beside the matrix and curves.
bool writeTables(cmsHPROFILE h, const kaleon::display::Calibration& cal, bool v4)
{
    TableModel model { &cal, {} };
    // Colorants that lie in one plane have no inverse. No table can then go from XYZ to drive, and
    // the whole profile fails rather than going out with half its tables.
    if (!kaleon::invert(cal.colorants, model.inverse))
        return false;
    std::vector<double> inverseTone[3];
    for (int c = 0; c < 3; ++c) {
        // Wraps the forward tone curve so that its inverse can be looked up for the output side of
        // the reverse table.
        kaleon::display::Curve tone { cal.toneCurves[c] };
        inverseTone[c].resize(kInverseCurveEntries);
        for (size_t i = 0; i < inverseTone[c].size(); ++i) {
            const double encoded = double(i) / double(inverseTone[c].size() - 1);
            // Undoes the share encoding and clips before inverting. Inputs up to 0.25 therefore
            // all give the drive for share 0, and inputs from 0.75 upwards the drive for share 1.
            inverseTone[c][i] = tone.inverse(std::clamp(encoded * kShareSpan - kShareOffset, 0.0, 1.0));
        }
    }
    // Version 4 can store a matrix inside the table tag, so it gets the pipeline built around the
    // colorants. Version 2 has the XYZ result baked into the grid.
    cmsPipeline* forward = v4 ? matrixTablePipeline(cal, model)
                              : tablePipeline(cal.toneCurves, kForwardGridPoints, sampleForward, model, nullptr);
    // The tag keeps its own copy, so the pipeline is freed whether the write succeeded or not.
    bool ok = forward && cmsWriteTag(h, cmsSigAToB0Tag, forward);
    if (forward)
        cmsPipelineFree(forward);
    // The reverse table has the same form in both versions: identity curves, the share grid, then
    // the inverse tone curves with clipping.
    cmsPipeline* inverse = tablePipeline(nullptr, kInverseGridPoints, sampleInverse, model, inverseTone);
    ok = ok && inverse && cmsWriteTag(h, cmsSigBToA0Tag, inverse);
    if (inverse)
        cmsPipelineFree(inverse);
    return ok;
}

// The make-and-model tag ('mmod'): its type signature, four reserved bytes, the four values
// (manufacturer, model, serial number, date) big-endian, padded with zeros to 40 bytes.
constexpr uint32_t kMmodSignature = 0x6D6D6F64u;

// Appends the low bytes of the value, highest first. 768 in four bytes becomes 00 00 03 00; with
// two bytes anything above 16 bits is dropped.
void putBigEndian(std::vector<unsigned char>& out, uint32_t value, int bytes)
{
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>((value >> shift) & 0xFF));
}

// Eight header bytes and four values of four bytes make 24; the resize supplies the remaining 16
// zero bytes. The pointer must lead to four values.
std::vector<unsigned char> mmodTag(const unsigned int* values)
{
    std::vector<unsigned char> out;
    putBigEndian(out, kMmodSignature, 4);
    putBigEndian(out, 0, 4);
    for (int i = 0; i < 4; ++i)
        putBigEndian(out, values[i], 4);
    out.resize(40, 0);
    return out;
}

// 256 even steps from 0 to 1. In 16 bits entry i becomes exactly i * 257, a video table that
// changes nothing.
std::vector<double> identityRamp()
{
    std::vector<double> ramp(256);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = double(i) / 255.0;
    return ramp;
}

// The calibration the display would load, in the layout KL_DISPLAY_LUT_TAG_SIGNATURE names: 768
// 16-bit values, red, green, blue, 256 each.
std::vector<unsigned char> displayLutTag(const kaleon::display::Calibration& cal)
{
    // Twelve header bytes followed by 768 two-byte values make 1548 bytes. The function that
    // extracts this tag again checks the same header and reads the count from offset 8, so the two
    // must change together.
    std::vector<unsigned char> out;
    putBigEndian(out, KL_DISPLAY_LUT_TAG_SIGNATURE, 4);
    putBigEndian(out, 0, 4);
    putBigEndian(out, 768, 4);
    for (int c = 0; c < 3; ++c) {
        const std::vector<double>& curve = cal.videoCurves[c];
        // The layout allows 256 entries per channel and no others. A curve of another length gives
        // an empty result, which the caller turns into a failed profile.
        if (curve.size() != 256)
            return {};
        for (double v : curve)
            putBigEndian(out, uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 65535.0)), 2);
    }
    return out;
}

// The matrix/shaper profile of the calibrated display, its calibration curves and dictionary.
KLStatus writeDisplayProfile(
    const _ZVProfileDisplayParams& params, const kaleon::display::Calibration& cal, std::vector<char>& out)
{
    // Starts from an empty profile; everything written below is added tag by tag. The handle
    // closes it on each return.
    CmsProfile profile(cmsCreateProfilePlaceholder(nullptr));
    if (!profile)
        return KL_ICC_ERROR;
    cmsHPROFILE h = profile.get();
    const bool v4 = params.version != 2;
    // Set before the tags, because LittleCMS picks the stored type of several tags by the
    // profile's version.
    cmsSetProfileVersion(h, v4 ? 4.3 : 2.4);
    cmsSetDeviceClass(h, cmsSigDisplayClass);
    cmsSetColorSpace(h, cmsSigRgbData);
    const bool linearVideo = params.extras.applyLinearVideoLuts != 0;
    cmsSetPCS(h, cmsSigXYZData);
    cmsSetHeaderRenderingIntent(h, INTENT_PERCEPTUAL);

    // Success is chained through this flag: after the first failed write the later ones are
    // skipped, while curves already made are still freed.
    bool ok = true;
    const cmsTagSignature colorantTags[3] = { cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag };
    const cmsTagSignature curveTags[3] = { cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag };
    // Collected over the loop because the video table tag takes the three channels in a single
    // write.
    cmsToneCurve* video[3] = { nullptr, nullptr, nullptr };
    for (int c = 0; c < 3; ++c) {
        // Channel c is column c of the colorant matrix, holding that primary's X, Y and Z.
        const cmsCIEXYZ colorant { cal.colorants[0][size_t(c)], cal.colorants[1][size_t(c)],
            cal.colorants[2][size_t(c)] };
        ok = ok && cmsWriteTag(h, colorantTags[c], &colorant);
        // When the calibration can state its curve as a formula, the formula itself is stored, in
        // LittleCMS's parametric type 5. Otherwise the sampled tone curve is stored as a table.
        cmsToneCurve* tone = cal.parametric ? cmsBuildParametricToneCurve(nullptr, 5, cal.curveParams[c].data())
                                            : tabulated(cal.toneCurves[c]);
        ok = ok && tone && cmsWriteTag(h, curveTags[c], tone);
        if (tone)
            cmsFreeToneCurve(tone);
        // With linear video LUTs the display is measured and used uncalibrated: the loaded LUT is
        // the identity, and the calibration goes into the private display-LUT tag instead.
        video[c] = linearVideo ? tabulated(identityRamp()) : tabulated(cal.videoCurves[c]);
        ok = ok && video[c];
    }
    ok = ok && cmsWriteTag(h, cmsSigVcgtTag, video);
    for (cmsToneCurve* curve : video)
        if (curve)
            cmsFreeToneCurve(curve);
    // Done only in the linear case: the video table above is an identity then, and this tag is
    // where the real calibration curves are kept.
    if (linearVideo) {
        const std::vector<unsigned char> lut = displayLutTag(cal);
        ok = ok && !lut.empty()
            && cmsWriteRawTag(
                h, cmsTagSignature(KL_DISPLAY_LUT_TAG_SIGNATURE), lut.data(), cmsUInt32Number(lut.size()));
    }
    if (params.extras.writeMmod) {
        const std::vector<unsigned char> mmod = mmodTag(params.extras.mmod);
        ok = ok && cmsWriteRawTag(h, cmsTagSignature(kMmodSignature), mmod.data(), cmsUInt32Number(mmod.size()));
    }

    // Version 4 keeps the white in the adaptation; version 2 names the display's own white.
    const Vec3 d50 = kaleon::iccD50();
    const cmsCIEXYZ mediaWhite = v4 ? cmsCIEXYZ { d50[0] / 100.0, d50[1] / 100.0, d50[2] / 100.0 }
                                    : cmsCIEXYZ { cal.white[0] / cal.white[1], 1.0, cal.white[2] / cal.white[1] };
    ok = ok && cmsWriteTag(h, cmsSigMediaWhitePointTag, &mediaWhite);
    // Nine doubles, row by row, as LittleCMS takes the adaptation matrix.
    double chad[9];
    // Flattened explicitly, since the tag writer expects one run of nine doubles.
    for (size_t r = 0; r < 3; ++r)
        for (size_t c = 0; c < 3; ++c)
            chad[3 * r + c] = cal.adaptation[r][c];
    ok = ok && cmsWriteTag(h, cmsSigChromaticAdaptationTag, chad);
    // The tables come in addition to the matrix and curves, which are written for each profile
    // type.
    if (params.profileType == kZVDisplayProfileTable)
        ok = ok && writeTables(h, cal, v4);
    // The display's white as the calibration gives it, not divided by its Y as the version 2 media
    // white is, so the luminance survives in the profile.
    const cmsCIEXYZ lumi = toCms(cal.white);
    ok = ok && cmsWriteTag(h, cmsSigLuminanceTag, &lumi);
    ok = ok && writeText(h, cmsSigCopyrightTag, "No copyright, use freely");
    // Provisional text; the save replaces it with a name taken from the output file.
    ok = ok && writeText(h, cmsSigProfileDescriptionTag, "Display");

    // An empty dictionary cannot be written, and says nothing; a version 2 profile has no
    // dictionary type, its entries go as text.
    if (ok && !params.dictionary.empty()) {
        std::vector<std::pair<std::wstring, std::wstring>> entries;
        for (const auto& [name, value] : params.dictionary)
            entries.emplace_back(_ZVUniString(name).wide(), _ZVUniString(value).wide());
        ok = kaleon::writeMetaEntries(h, entries);
    }
    if (!ok)
        return KL_ICC_ERROR;
    // Without an identifier, because the save still adds tags and an identifier computed now would
    // no longer match.
    out = profileBytes(h, false);
    return out.empty() ? KL_ICC_ERROR : KL_SUCCESS;
}

// The Y of the kept white measurement (white types 6 and 7); 0 without one.
double measuredWhiteLuminance(const _ZVProfileDisplayParams& p)
{
    const kaleon::DisplayParamsExtras& e = p.extras;
    // This type comes with a Y, x and y given directly, so the Y stands ready.
    if (p.whiteType == kZVDisplayWhiteMeasurement)
        return e.whiteYxy[0];
    if (p.whiteType != kZVDisplayWhiteSavedMeasurement || e.measuredWhiteSpace < 0)
        return 0;
    // For a kept Yxy colour the first coordinate is already the luminance.
    if (e.measuredWhiteSpace == kZVColorSpaceYxy)
        return e.measuredWhiteCoords.empty() ? 0 : e.measuredWhiteCoords[0];
    // A kept spectrum has to be made into a colour again and integrated to find its Y. The handle
    // releases that temporary colour.
    ColorHandle color(kaleon::makeColor(
        ZVColorSpace(e.measuredWhiteSpace), e.measuredWhiteCoords.data(), e.measuredWhiteCoords.size()));
    Vec3 xyz;
    return color && emissiveXyzOf(color.get(), xyz) ? xyz[1] : 0;
}

// What the parameters ask of the calibration; ambient is the flare page's reading.
kaleon::display::Target targetOf(const _ZVProfileDisplayParams& p, double ambient)
{
    // Translates the settings into the request that the calibration works from, settling which of
    // several possible luminance and ambient values counts.
    kaleon::display::Target target;
    target.nativeWhite = p.whiteType == kZVDisplayWhiteNative;
    target.white = p.white;
    target.gammaType = p.gammaType;
    target.gamma = p.gamma;
    std::copy(p.extras.customGamma, p.extras.customGamma + 5, target.customGamma);
    double luminance = p.luminance;
    // A saved luminance measurement beats the plain number: while this type is selected, a target
    // set separately has no effect. The type that follows the white looks at the white measurement
    // just when no positive number was given.
    if (p.luminanceType == kZVDisplayLuminanceSavedMeasurement && p.extras.measuredLuminanceSpace >= 0)
        luminance = p.extras.measuredLuminanceValue;
    else if (p.luminanceType == kZVDisplayLuminanceSameAsWhite && !(luminance > 0))
        luminance = measuredWhiteLuminance(p);
    target.luminance = luminance;
    // Without hitting the target the white keeps the display's own luminance.
    target.nativeLuminance = p.luminanceType == kZVDisplayLuminanceNative || !p.extras.hitTarget || !(luminance > 0);
    target.blackLuminance = p.blackLuminance;
    target.contrastRatio = p.contrastRatio;
    target.useCiecam02 = p.extras.useCiecam02 != 0;
    // An ambient value in the parameters, zero included, wins over the one reported with the flare
    // measurements.
    target.ambient = p.ambient >= 0 ? p.ambient : ambient;
    target.adaptation = p.adaptation;
    return target;
}

// The profile of the fitted display under the object's current parameters, without description
// and CxF3 text.
KLStatus renderProfile(
    const _ZVDisplayProfileObject& object, const kaleon::display::Model& model, std::vector<char>& out)
{
    // Shared by the build, which uses it as a trial, and the save, which writes the result, so a
    // successful build has gone through the same steps as the save.
    const _ZVProfileDisplayParams& p = *object.params;
    kaleon::display::Calibration cal;
    // For table profiles a separate description of the display is used when the fit produced one;
    // all other cases take the main model.
    const kaleon::display::Model& described
        = p.profileType == kZVDisplayProfileTable && model.table ? *model.table : model;
    // Targets the display cannot meet come back as a status here, before any profile is written.
    const KLStatus calibrated = kaleon::display::calibrate(described, targetOf(p, object.ambient), cal);
    if (calibrated != KL_SUCCESS)
        return calibrated;
    return writeDisplayProfile(p, cal, out);
}

// File name without folder and last extension: "out/Screen.icc" gives "Screen". A name whose only
// dot comes first, such as ".icc", is kept whole, and a path ending in a slash gives an empty
// name.
std::string baseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

// A text tag: 'text', four reserved bytes, the text and its NUL.
std::vector<char> textTagData(const std::string& text)
{
    // Zero-filled, which provides both the four reserved bytes and the closing NUL. The text "ab"
    // takes 8 + 2 + 1 = 11 bytes.
    std::vector<char> data(8 + text.size() + 1, '\0');
    std::memcpy(data.data(), "text", 4);
    std::memcpy(data.data() + 8, text.data(), text.size());
    return data;
}

// Runs a setter on live parameters.
template <typename Body> void setParam(ZVProfileDisplayParamsRef params, KLStatus* status, Body&& body)
{
    // The null check shared by the setters. The body's return value becomes the status, so a
    // setter rejects a value simply by returning an error before it stores anything.
    if (!params) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    setStatus(status, body(*params));
}

template <typename T, typename Body>
T getParam(ZVProfileDisplayParamsRef params, KLStatus* status, T fallback, Body&& body)
{
    // On a null handle the caller gets the fallback together with an error status. The body itself
    // has no way to report a failure.
    if (!params) {
        setStatus(status, KL_INVALID_HANDLE);
        return fallback;
    }
    setStatus(status, KL_SUCCESS);
    return body(*params);
}

bool isFiniteValue(double v)
{
    return std::isfinite(v);
}

} // namespace

extern "C" {

KL_API ZVProfileDisplayParamsRef ZVProfileDisplayParamsCreate(KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    return kaleon::guarded<ZVProfileDisplayParamsRef>(status, nullptr, [&] {
        // The caller owns the new set and gives it back through the release function below.
        // Objects created from it hold copies, so the order of release does not matter.
        auto* params = new _ZVProfileDisplayParams();
        setStatus(status, KL_SUCCESS);
        return params;
    });
}

KL_API void ZVProfileDisplayParamsRelease(ZVProfileDisplayParamsRef params)
{
    delete params;
}

KL_API void ZVProfileDisplayParamsSetContrastRatio(ZVProfileDisplayParamsRef params, double ratio, KLStatus* status)
{
    KL_ENTRY(status, );
    setParam(params, status, [&](_ZVProfileDisplayParams& p) -> KLStatus {
        // A negative ratio is "none": the options record keeps -1 until a target is chosen.
        if (!isFiniteValue(ratio))
            return KL_BAD_PARAMETER;
        p.contrastRatio = ratio;
        return KL_SUCCESS;
    });
}

KL_API double ZVProfileDisplayParamsGetContrastRatio(ZVProfileDisplayParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, 0.0);
    return getParam(params, status, 0.0, [](const _ZVProfileDisplayParams& p) { return p.contrastRatio; });
}

KL_API void ZVProfileDisplayParamsSetBlackLuminance(ZVProfileDisplayParamsRef params, double cdm2, KLStatus* status)
{
    KL_ENTRY(status, );
    setParam(params, status, [&](_ZVProfileDisplayParams& p) -> KLStatus {
        // Zero is allowed and equals the default; negative luminances are refused.
        if (!isFiniteValue(cdm2) || cdm2 < 0)
            return KL_BAD_PARAMETER;
        p.blackLuminance = cdm2;
        return KL_SUCCESS;
    });
}

KL_API double ZVProfileDisplayParamsGetBlackLuminance(ZVProfileDisplayParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, 0.0);
    return getParam(params, status, 0.0, [](const _ZVProfileDisplayParams& p) { return p.blackLuminance; });
}

KL_API void ZVProfileDisplayParamsSetNumIterativeGridPoints(
    ZVProfileDisplayParamsRef params, int points, KLStatus* status)
{
    KL_ENTRY(status, );
    setParam(params, status, [&](_ZVProfileDisplayParams& p) -> KLStatus {
        // Accepts 0 for no grid or 2 to 17 points. One point is refused because the levels are
        // spaced by dividing by the number of points less one.
        if (points != 0 && (points < 2 || points > kMostGridPoints))
            return KL_OUT_OF_RANGE;
        p.gridPoints = points;
        return KL_SUCCESS;
    });
}

KL_API void ZVProfileDisplayParamsSetNumInitialPatchSet(ZVProfileDisplayParamsRef params, int count, KLStatus* status)
{
    KL_ENTRY(status, );
    setParam(params, status, [&](_ZVProfileDisplayParams& p) -> KLStatus {
        // Accepts 0 for none or 5 to 255. Below five, the fixed patches alone would exceed the
        // number asked for.
        if (count != 0 && (count < 5 || count > kMostInitialPatches))
            return KL_OUT_OF_RANGE;
        p.initialPatches = count;
        return KL_SUCCESS;
    });
}

KL_API void ZVProfileDisplayParamsSetProfileVersion(ZVProfileDisplayParamsRef params, int version, KLStatus* status)
{
    KL_ENTRY(status, );
    setParam(params, status, [&](_ZVProfileDisplayParams& p) -> KLStatus {
        if (version != 2 && version != 4)
            return KL_BAD_PARAMETER;
        p.version = version;
        return KL_SUCCESS;
    });
}

KL_API int ZVProfileDisplayParamsGetProfileVersion(ZVProfileDisplayParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, 0);
    return getParam(params, status, 0, [](const _ZVProfileDisplayParams& p) { return p.version; });
}

KL_API void ZVProfileDisplayParamsSetChromaticAdaptation(
    ZVProfileDisplayParamsRef params, int adaptation, KLStatus* status)
{
    KL_ENTRY(status, );
    setParam(params, status, [&](_ZVProfileDisplayParams& p) -> KLStatus {
        // None is tested on its own; the other methods are accepted as the run of values from
        // Bradford to CAT02.
        if (adaptation != kZVAdaptationNone && (adaptation < kZVAdaptationBradford || adaptation > kZVAdaptationCAT02))
            return KL_BAD_PARAMETER;
        p.adaptation = adaptation;
        return KL_SUCCESS;
    });
}

KL_API int ZVProfileDisplayParamsGetChromaticAdaptation(ZVProfileDisplayParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, -1);
    return getParam(params, status, -1, [](const _ZVProfileDisplayParams& p) { return p.adaptation; });
}

KL_API void ZVProfileDisplayParamsSetProfileType(ZVProfileDisplayParamsRef params, int type, KLStatus* status)
{
    KL_ENTRY(status, );
    setParam(params, status, [&](_ZVProfileDisplayParams& p) -> KLStatus {
        // -1 is accepted too, so a caller can return to the state of not having chosen a type.
        if (type < -1 || type > kZVDisplayProfileMatrix)
            return KL_BAD_PARAMETER;
        p.profileType = type;
        return KL_SUCCESS;
    });
}

KL_API int ZVProfileDisplayParamsGetProfileType(ZVProfileDisplayParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, -1);
    return getParam(params, status, -1, [](const _ZVProfileDisplayParams& p) { return p.profileType; });
}

KL_API void ZVProfileDisplayParamsSetDisplayType(ZVProfileDisplayParamsRef params, int type, KLStatus* status)
{
    KL_ENTRY(status, );
    setParam(params, status, [&](_ZVProfileDisplayParams& p) -> KLStatus {
        if (type != 0 && type != 1)
            return KL_BAD_PARAMETER;
        p.displayType = type;
        return KL_SUCCESS;
    });
}

KL_API void ZVProfileDisplayParamsSetDictTagMap(
    ZVProfileDisplayParamsRef params, ZVNameValueMapRef map, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!map) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    // Copying the strings can throw, so the setter runs inside the guard, which keeps exceptions
    // from crossing the C interface.
    kaleon::guarded<int>(status, 0, [&] {
        setParam(params, status, [&](_ZVProfileDisplayParams& p) -> KLStatus {
            // The new entries replace the old ones and are not merged with them, so an empty map
            // clears the dictionary. The text is copied, and changes to the map afterwards have no
            // effect here.
            p.dictionary.clear();
            for (const auto& [name, value] : map->entries)
                p.dictionary.emplace_back(name ? name->utf8 : std::string(), value ? value->utf8 : std::string());
            return KL_SUCCESS;
        });
        return 0;
    });
}

KL_API void ZVProfileDisplayParamsSetCustomAttributes(
    ZVProfileDisplayParamsRef params, ZVNameValueMapRef map, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!map) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    setParam(params, status, [&](_ZVProfileDisplayParams& p) -> KLStatus {
        // Keeps the map itself rather than its contents. It is retained before the old reference
        // is dropped, so setting the map that is already held works.
        p.customAttributes.reset(ZVNameValueMapRetain(map));
        return KL_SUCCESS;
    });
}

KL_API ZVNameValueMapRef ZVProfileDisplayParamsGetCustomAttributes(ZVProfileDisplayParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!params) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    // Having no attributes is reported with its own status, which separates it from an invalid
    // handle although both return null.
    if (!params->customAttributes) {
        setStatus(status, KL_NOT_PRESENT);
        return nullptr;
    }
    setStatus(status, KL_SUCCESS);
    // The caller gets a reference of its own and must release it.
    return ZVNameValueMapRetain(params->customAttributes.get());
}

KL_API void ZVProfileDisplayParamsSetGamma(ZVProfileDisplayParamsRef params, double gamma, KLStatus* status)
{
    KL_ENTRY(status, );
    setParam(params, status, [&](_ZVProfileDisplayParams& p) -> KLStatus {
        if (!isFiniteValue(gamma) || gamma < 1.0 || gamma > 4.0)
            return KL_BAD_PARAMETER;
        // The type changes along with the number, so setting a gamma leaves the native, sRGB or
        // custom mode.
        p.gammaType = kZVDisplayGammaStandard;
        p.gamma = gamma;
        return KL_SUCCESS;
    });
}

KL_API void ZVProfileDisplayParamsSetSRGBGamma(ZVProfileDisplayParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, );
    setParam(params, status, [](_ZVProfileDisplayParams& p) -> KLStatus {
        p.gammaType = kZVDisplayGammaSRGB;
        return KL_SUCCESS;
    });
}

KL_API void ZVProfileDisplayParamsSetNativeGamma(ZVProfileDisplayParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, );
    setParam(params, status, [](_ZVProfileDisplayParams& p) -> KLStatus {
        p.gammaType = kZVDisplayGammaNative;
        return KL_SUCCESS;
    });
}

KL_API int ZVProfileDisplayParamsGetGammaType(ZVProfileDisplayParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, -1);
    return getParam(params, status, -1, [](const _ZVProfileDisplayParams& p) { return p.gammaType; });
}

KL_API double ZVProfileDisplayParamsGetGamma(ZVProfileDisplayParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, 0.0);
    return getParam(params, status, 0.0, [](const _ZVProfileDisplayParams& p) { return p.gamma; });
}

KL_API void ZVProfileDisplayParamsSetWhitePointDaylightTemp(
    ZVProfileDisplayParamsRef params, double kelvin, KLStatus* status)
{
    KL_ENTRY(status, );
    kaleon::guarded<int>(status, 0, [&] {
        setParam(params, status, [&](_ZVProfileDisplayParams& p) -> KLStatus {
            // An empty spectrum counts as a temperature out of range, as does a kelvin value that
            // is not finite. Nothing is stored in either case.
            const kaleon::Spectrum daylight = kaleon::daylightIlluminant(kelvin);
            if (!isFiniteValue(kelvin) || daylight.empty())
                return KL_OUT_OF_RANGE;
            // The type and the computed white go together, and the temperature is kept beside them
            // so that it can be read back.
            p.whiteType = kZVDisplayWhiteDaylight;
            p.white = whiteOfSpectrum(daylight);
            p.extras.daylightTemp = kelvin;
            return KL_SUCCESS;
        });
        return 0;
    });
}

KL_API void ZVProfileDisplayParamsSetWhiteYxy(
    ZVProfileDisplayParamsRef params, double Y, double x, double y, int type, KLStatus* status)
{
    KL_ENTRY(status, );
    setParam(params, status, [&](_ZVProfileDisplayParams& p) -> KLStatus {
        // x + y must stay below 1, or Z would come out zero or negative, and y must be positive
        // because it is a divisor. Y just has to be finite; the target white does not use it.
        if (!isFiniteValue(Y) || !isFiniteValue(x) || !isFiniteValue(y) || x <= 0 || y <= 0 || x + y >= 1)
            return KL_BAD_PARAMETER;
        // The other white types have setters of their own, which store the extra values those
        // types need.
        if (type != kZVDisplayWhiteCustomXy && type != kZVDisplayWhiteSavedMeasurement
            && type != kZVDisplayWhiteMeasurement)
            return KL_BAD_PARAMETER;
        p.whiteType = type;
        p.white = xyzOfChromaticity(x, y);
        // The Y is not lost: for a measured white it can become the target luminance when the
        // luminance is to follow the white.
        p.extras.whiteYxy[0] = Y;
        p.extras.whiteYxy[1] = x;
        p.extras.whiteYxy[2] = y;
        return KL_SUCCESS;
    });
}

KL_API void ZVProfileDisplayParamsSetWhitePointCIEIlluminant(
    ZVProfileDisplayParamsRef params, int index, KLStatus* status)
{
    KL_ENTRY(status, );
    kaleon::guarded<int>(status, 0, [&] {
        setParam(params, status, [&](_ZVProfileDisplayParams& p) -> KLStatus {
            // The index is added to the D50 constant, so it relies on the four illuminants having
            // consecutive values from there on.
            if (index < 0 || index > 3)
                return KL_OUT_OF_RANGE;
            p.whiteType = kZVDisplayWhiteStandardIlluminant;
            p.white = whiteOfSpectrum(kaleon::standardIlluminant(kZVIlluminantD50 + index));
            p.extras.illuminantIndex = index;
            return KL_SUCCESS;
        });
        return 0;
    });
}

KL_API void ZVProfileDisplayParamsSetNativeWhitePoint(ZVProfileDisplayParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, );
    setParam(params, status, [](_ZVProfileDisplayParams& p) -> KLStatus {
        p.whiteType = kZVDisplayWhiteNative;
        // The zero white is a filler; the calibration is told separately to keep the display's own
        // white. The last chromaticity entered stays readable.
        p.white = { 0, 0, 0 };
        return KL_SUCCESS;
    });
}

KL_API int ZVProfileDisplayParamsGetWhitePointType(ZVProfileDisplayParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, -1);
    return getParam(params, status, -1, [](const _ZVProfileDisplayParams& p) { return p.whiteType; });
}

KL_API void ZVProfileDisplayParamsSetLuminanceType(ZVProfileDisplayParamsRef params, int type, KLStatus* status)
{
    KL_ENTRY(status, );
    setParam(params, status, [&](_ZVProfileDisplayParams& p) -> KLStatus {
        // Changes the type alone. The stored number is left as it is, and whether it counts is
        // decided when the target is put together.
        if (type < kZVDisplayLuminanceStandard || type > kZVDisplayLuminanceMeasurement)
            return KL_BAD_PARAMETER;
        p.luminanceType = type;
        return KL_SUCCESS;
    });
}

KL_API int ZVProfileDisplayParamsGetLuminanceType(ZVProfileDisplayParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, -1);
    return getParam(params, status, -1, [](const _ZVProfileDisplayParams& p) { return p.luminanceType; });
}

KL_API void ZVProfileDisplayParamsSetTargetLuminosity(ZVProfileDisplayParamsRef params, double cdm2, KLStatus* status)
{
    KL_ENTRY(status, );
    setParam(params, status, [&](_ZVProfileDisplayParams& p) -> KLStatus {
        // Zero is accepted and works as no target: the display keeps its own luminance unless a
        // measurement supplies one.
        if (!isFiniteValue(cdm2) || cdm2 < 0)
            return KL_BAD_PARAMETER;
        p.luminance = cdm2;
        return KL_SUCCESS;
    });
}

KL_API double ZVProfileDisplayParamsGetTargetLuminosity(ZVProfileDisplayParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, 0.0);
    return getParam(params, status, 0.0, [](const _ZVProfileDisplayParams& p) { return p.luminance; });
}

KL_API void ZVProfileDisplayParamsSetAmbient(ZVProfileDisplayParamsRef params, double lux, KLStatus* status)
{
    KL_ENTRY(status, );
    setParam(params, status, [&](_ZVProfileDisplayParams& p) -> KLStatus {
        // A negative value is accepted on purpose, as it hands the choice back to the ambient
        // value from the flare measurements.
        if (!isFiniteValue(lux))
            return KL_BAD_PARAMETER;
        p.ambient = lux;
        return KL_SUCCESS;
    });
}

KL_API double ZVProfileDisplayParamsGetAmbient(ZVProfileDisplayParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, -1.0);
    return getParam(params, status, -1.0, [](const _ZVProfileDisplayParams& p) { return p.ambient; });
}

} // extern "C"

namespace {

// A colour's space and coordinates, for keeping by value.
bool keepColor(ZVColorRef color, int& space, std::vector<double>& coords)
{
    if (!color)
        return false;
    // y has to be positive because it later serves as a divisor when the chromaticity is turned
    // into XYZ.
    if (color->space == kZVColorSpaceYxy && color->coords.size() == 3) {
        const double y = color->coords[2];
        if (!std::isfinite(color->coords[0]) || !std::isfinite(color->coords[1]) || !std::isfinite(y) || y <= 0)
            return false;
    } else if (color->space == kZVColorSpaceSpectral) {
        // Spectra are accepted with 31 or 36 bands and no other number.
        if (color->coords.size() != 31 && color->coords.size() != 36)
            return false;
    } else {
        // Any further space, XYZ included, is refused here although the patch readings accept it.
        return false;
    }
    // The outputs are written after all checks, so a refused colour leaves the caller's variables
    // alone.
    space = color->space;
    coords.assign(color->coords.begin(), color->coords.end());
    return true;
}

ZVColorRef colorOf(int space, const std::vector<double>& coords)
{
    return kaleon::makeColor(ZVColorSpace(space), coords.data(), coords.size());
}

// Hands out a stored colour with its name; true when both were made.
bool giveNamedColor(const std::string& nameText, int space, const std::vector<double>& coords, ZVUniStringRef* name,
    ZVColorRef* color, KLStatus* status)
{
    // Tells the caller whether both results were handed out, so that a related value is filled in
    // only then.
    bool given = false;
    kaleon::guarded<int>(status, 0, [&] {
        ZVUniStringRef text = kaleon::makeString(nameText);
        ZVColorRef made = colorOf(space, coords);
        // Either both come back or neither: if one could not be made, the other is released and
        // the outputs remain as the caller prepared them.
        if (!text || !made) {
            ZVUniStringRelease(text);
            ZVColorRelease(made);
            setStatus(status, KL_MEM_ALLOC_ERROR);
            return 0;
        }
        *name = text;
        *color = made;
        given = true;
        setStatus(status, KL_SUCCESS);
        return 0;
    });
    return given;
}

} // namespace

extern "C" {

KL_API void ZVProfileDisplayParamsSetHitTargetLuminosity(ZVProfileDisplayParamsRef params, int hit, KLStatus* status)
{
    KL_ENTRY(status, );
    setParam(params, status, [&](_ZVProfileDisplayParams& p) -> KLStatus {
        // Off means that the luminance number is kept but not aimed for. Any non-zero argument is
        // stored as 1, so the getters and records see just two values.
        p.extras.hitTarget = hit ? 1 : 0;
        return KL_SUCCESS;
    });
}

KL_API void ZVProfileDisplayParamsSetMeasuredLuminance(
    ZVProfileDisplayParamsRef params, ZVUniStringRef name, ZVColorRef color, double luminance, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!name || !color) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    kaleon::guarded<int>(status, 0, [&] {
        setParam(params, status, [&](_ZVProfileDisplayParams& p) -> KLStatus {
            if (!isFiniteValue(luminance) || luminance < 0)
                return KL_BAD_PARAMETER;
            // The colour is taken into local variables first, so a refused one leaves the previous
            // measurement and the luminance type unchanged.
            int space = -1;
            std::vector<double> coords;
            if (!keepColor(color, space, coords))
                return KL_BAD_PARAMETER;
            p.extras.measuredLuminanceName = name->utf8;
            p.extras.measuredLuminanceSpace = space;
            p.extras.measuredLuminanceCoords = std::move(coords);
            p.extras.measuredLuminanceValue = luminance;
            // Stored in both places: the getter for the target luminance reads this one, while the
            // calibration reads the measured value as long as the saved-measurement type is
            // selected.
            p.luminance = luminance;
            p.luminanceType = kZVDisplayLuminanceSavedMeasurement;
            return KL_SUCCESS;
        });
        return 0;
    });
}

KL_API void ZVProfileDisplayParamsGetMeasuredLuminance(
    ZVProfileDisplayParamsRef params, ZVUniStringRef* name, ZVColorRef* color, double* luminance, KLStatus* status)
{
    KL_ENTRY(status, );
    // Cleared before the checks, so a caller that releases whatever it received finds null after
    // an error. The luminance is written on success only.
    if (name)
        *name = nullptr;
    if (color)
        *color = nullptr;
    if (!params || !name || !color || !luminance) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    // A negative space marks that no measurement was ever stored, since a kept colour has a real
    // space.
    if (params->extras.measuredLuminanceSpace < 0) {
        setStatus(status, KL_NOT_PRESENT);
        return;
    }
    // The strings and colours handed out are new references that the caller releases.
    if (giveNamedColor(params->extras.measuredLuminanceName, params->extras.measuredLuminanceSpace,
            params->extras.measuredLuminanceCoords, name, color, status))
        *luminance = params->extras.measuredLuminanceValue;
}

KL_API int ZVProfileDisplayParamsGetWhitePointCIEIlluminant(ZVProfileDisplayParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, -1);
    // Reports the last index that was set, even if another kind of white has been chosen since;
    // the white type tells which one is in force.
    return getParam(params, status, -1, [](const _ZVProfileDisplayParams& p) { return p.extras.illuminantIndex; });
}

KL_API double ZVProfileDisplayParamsGetWhitePointDaylightTemp(ZVProfileDisplayParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, 0.0);
    return getParam(params, status, 0.0, [](const _ZVProfileDisplayParams& p) { return p.extras.daylightTemp; });
}

KL_API void ZVProfileDisplayParamsGetWhiteYxy(
    ZVProfileDisplayParamsRef params, double* Y, double* x, double* y, KLStatus* status)
{
    KL_ENTRY(status, );
    // The values come from the last Yxy or Yu'v' entry. Daylight, illuminant and saved-measurement
    // whites do not update them.
    if (!params || !Y || !x || !y) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    *Y = params->extras.whiteYxy[0];
    *x = params->extras.whiteYxy[1];
    *y = params->extras.whiteYxy[2];
    setStatus(status, KL_SUCCESS);
}

KL_API void ZVProfileDisplayParamsSetWhiteYupvp(
    ZVProfileDisplayParamsRef params, double Y, double up, double vp, KLStatus* status)
{
    KL_ENTRY(status, );
    setParam(params, status, [&](_ZVProfileDisplayParams& p) -> KLStatus {
        if (!isFiniteValue(Y) || !isFiniteValue(up) || !isFiniteValue(vp) || up <= 0 || vp <= 0)
            return KL_BAD_PARAMETER;
        // u'v' to xy; a point past the spectrum locus's end gives no chromaticity.
        const double d = 6.0 * up - 16.0 * vp + 12.0;
        // For u' = 0.1978 and v' = 0.4683 the divisor is 5.694, which gives x = 0.3126 and y =
        // 0.3290. A divisor of zero yields an infinite value, and the test below rejects it
        // together with negative ones.
        const double x = 9.0 * up / d;
        const double y = 4.0 * vp / d;
        if (!(d > 0) || x <= 0 || y <= 0 || x + y >= 1)
            return KL_BAD_PARAMETER;
        // Both forms are kept: the xy pair feeds the shared white and its getter, while the u'v'
        // pair can be read back exactly as entered.
        p.whiteType = kZVDisplayWhiteCustomUpVp;
        p.white = xyzOfChromaticity(x, y);
        p.extras.whiteYxy[0] = Y;
        p.extras.whiteYxy[1] = x;
        p.extras.whiteYxy[2] = y;
        p.extras.whiteUpVp[0] = up;
        p.extras.whiteUpVp[1] = vp;
        return KL_SUCCESS;
    });
}

KL_API void ZVProfileDisplayParamsGetWhiteYupvp(
    ZVProfileDisplayParamsRef params, double* Y, double* up, double* vp, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!params || !Y || !up || !vp) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    *Y = params->extras.whiteYxy[0];
    *up = params->extras.whiteUpVp[0];
    *vp = params->extras.whiteUpVp[1];
    setStatus(status, KL_SUCCESS);
}

KL_API void ZVProfileDisplayParamsSetMeasuredWhitePoint(
    ZVProfileDisplayParamsRef params, ZVUniStringRef name, ZVColorRef color, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!name || !color) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    kaleon::guarded<int>(status, 0, [&] {
        setParam(params, status, [&](_ZVProfileDisplayParams& p) -> KLStatus {
            int space = -1;
            std::vector<double> coords;
            if (!keepColor(color, space, coords))
                return KL_BAD_PARAMETER;
            Vec3 white;
            // For a Yxy colour the chromaticity alone defines the white. Its Y stays in the kept
            // coordinates and can serve as luminance later.
            if (space == kZVColorSpaceYxy) {
                white = xyzOfChromaticity(coords[1], coords[2]);
            } else {
                Vec3 xyz;
                // The spectrum has to give a positive Y, because the white is scaled by it to Y =
                // 1.
                if (!emissiveXyzOf(color, xyz) || !(xyz[1] > 0))
                    return KL_BAD_PARAMETER;
                white = { xyz[0] / xyz[1], 1.0, xyz[2] / xyz[1] };
            }
            // Reached after all checks, so a rejected colour leaves the earlier white in force.
            p.whiteType = kZVDisplayWhiteSavedMeasurement;
            p.white = white;
            p.extras.measuredWhiteName = name->utf8;
            p.extras.measuredWhiteSpace = space;
            p.extras.measuredWhiteCoords = std::move(coords);
            return KL_SUCCESS;
        });
        return 0;
    });
}

KL_API void ZVProfileDisplayParamsGetMeasuredWhitePoint(
    ZVProfileDisplayParamsRef params, ZVUniStringRef* name, ZVColorRef* color, KLStatus* status)
{
    KL_ENTRY(status, );
    if (name)
        *name = nullptr;
    if (color)
        *color = nullptr;
    if (!params || !name || !color) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    if (params->extras.measuredWhiteSpace < 0) {
        setStatus(status, KL_NOT_PRESENT);
        return;
    }
    // Sets the status itself, and there is no further output to fill in, so its answer is not
    // needed.
    giveNamedColor(params->extras.measuredWhiteName, params->extras.measuredWhiteSpace,
        params->extras.measuredWhiteCoords, name, color, status);
}

KL_API void ZVProfileDisplayParamsSetCustomGamma(
    ZVProfileDisplayParamsRef params, double g, double a, double b, double c, double d, KLStatus* status)
{
    KL_ENTRY(status, );
    setParam(params, status, [&](_ZVProfileDisplayParams& p) -> KLStatus {
        for (double v : { g, a, b, c, d })
            if (!isFiniteValue(v))
                return KL_BAD_PARAMETER;
        // The exponent alone is limited to 1..4, the same range as a plain gamma; the other
        // coefficients just have to be finite.
        if (g < 1.0 || g > 4.0)
            return KL_BAD_PARAMETER;
        p.gammaType = kZVDisplayGammaCustom;
        // The exponent also becomes the plain gamma, so the ordinary getter reports it. The full
        // set is kept in the order g, a, b, c, d, which the getter below and the calibration both
        // rely on.
        p.gamma = g;
        const double values[5] = { g, a, b, c, d };
        std::copy(values, values + 5, p.extras.customGamma);
        return KL_SUCCESS;
    });
}

KL_API void ZVProfileDisplayParamsGetCustomGamma(ZVProfileDisplayParamsRef params, double* values, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!params || !values) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    // The caller's array must have room for five doubles.
    std::copy(params->extras.customGamma, params->extras.customGamma + 5, values);
    setStatus(status, KL_SUCCESS);
}

KL_API void ZVProfileDisplayParamsSetUseCIECAM02(ZVProfileDisplayParamsRef params, int use, KLStatus* status)
{
    KL_ENTRY(status, );
    setParam(params, status, [&](_ZVProfileDisplayParams& p) -> KLStatus {
        p.extras.useCiecam02 = use ? 1 : 0;
        return KL_SUCCESS;
    });
}

KL_API int ZVProfileDisplayParamsGetUseCIECAM02(ZVProfileDisplayParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, 0);
    return getParam(params, status, 0, [](const _ZVProfileDisplayParams& p) { return p.extras.useCiecam02; });
}

KL_API void ZVProfileDisplayParamsSetHasInternalLUTs(ZVProfileDisplayParamsRef params, int has, KLStatus* status)
{
    KL_ENTRY(status, );
    setParam(params, status, [&](_ZVProfileDisplayParams& p) -> KLStatus {
        p.extras.hasInternalLuts = has ? 1 : 0;
        return KL_SUCCESS;
    });
}

KL_API void ZVProfileDisplayParamsSetApplyLinearVideoLuts(ZVProfileDisplayParamsRef params, int apply, KLStatus* status)
{
    KL_ENTRY(status, );
    setParam(params, status, [&](_ZVProfileDisplayParams& p) -> KLStatus {
        // When set, the written profile loads an identity video table and carries the calibration
        // curves in a separate tag instead.
        p.extras.applyLinearVideoLuts = apply ? 1 : 0;
        return KL_SUCCESS;
    });
}

KL_API int ZVProfileDisplayParamsGetApplyLinearVideoLuts(ZVProfileDisplayParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, 0);
    return getParam(params, status, 0, [](const _ZVProfileDisplayParams& p) { return p.extras.applyLinearVideoLuts; });
}

KL_API void ZVProfileDisplayParamsSetWrite_mmod_Tag(ZVProfileDisplayParamsRef params, int write, KLStatus* status)
{
    KL_ENTRY(status, );
    setParam(params, status, [&](_ZVProfileDisplayParams& p) -> KLStatus {
        // The switch and the four values are set independently: switching the tag on without
        // giving values writes the stored ones as they are.
        p.extras.writeMmod = write ? 1 : 0;
        return KL_SUCCESS;
    });
}

KL_API void ZVProfileDisplayParamsSet_mmod_TagInfo(ZVProfileDisplayParamsRef params, unsigned int manufacturer,
    unsigned int model, unsigned int serial, unsigned int date, KLStatus* status)
{
    KL_ENTRY(status, );
    setParam(params, status, [&](_ZVProfileDisplayParams& p) -> KLStatus {
        const unsigned int values[4] = { manufacturer, model, serial, date };
        std::copy(values, values + 4, p.extras.mmod);
        return KL_SUCCESS;
    });
}

KL_API void ZVGet_mmod_TagInfo(int displayId, unsigned int* manufacturer, unsigned int* model, unsigned int* serial,
    unsigned int* date, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!manufacturer || !model || !serial || !date) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    *manufacturer = *model = *serial = *date = 0;
    kaleon::guarded<int>(status, 0, [&] {
        const std::vector<Host::HostDisplay> displays = Host::hostDisplays();
        // The identifier is simply the position in the host's list of displays, starting at 0.
        if (displayId < 0 || size_t(displayId) >= displays.size()) {
            setStatus(status, KL_OUT_OF_RANGE);
            return 0;
        }
        // A display whose EDID cannot be read still counts as found: the four results stay zero
        // and the status is success.
        const Host::Edid edid = Host::Edid::parse(displays[size_t(displayId)].edid);
        if (edid.isValid()) {
            // The manufacturer code packed as in the EDID: three 5-bit letters, 'A' = 1.
            const QString code = edid.manufacturerCode();
            // Shifting five bits per letter packs "ABC" as 1 * 1024 + 2 * 32 + 3 = 1091. The date
            // below puts the years since 1990 above the week: week 10 of 2020 is 30 * 256 + 10 =
            // 7690, and a year before 1990 gives 0.
            unsigned int packed = 0;
            for (int i = 0; i < 3 && i < code.size(); ++i)
                packed = (packed << 5) | (unsigned(code.at(i).unicode() - 'A' + 1) & 0x1F);
            *manufacturer = packed;
            *model = unsigned(edid.productCode());
            *serial = edid.serialNumber();
            *date = edid.year() >= 1990 ? unsigned((edid.year() - 1990) * 256 + edid.week()) : 0;
        }
        setStatus(status, KL_SUCCESS);
        return 0;
    });
}

KL_API void KLTestDisplayParams_mmod(ZVProfileDisplayParamsRef params, int* write, unsigned int* values)
{
    if (!params)
        return;
    if (write)
        *write = params->extras.writeMmod;
    if (values)
        std::copy(params->extras.mmod, params->extras.mmod + 4, values);
}

KL_API void KLTestSetHostDisplays(const char* const* edids, const long* sizes, long count)
{
    // A negative count passes no list at all, whereas zero passes an empty list, that is, a host
    // without displays.
    if (count < 0) {
        Host::setHostDisplaysForTests(std::nullopt);
        return;
    }
    std::vector<Host::HostDisplay> displays;
    for (long i = 0; i < count; ++i) {
        Host::HostDisplay display;
        display.outputName = QStringLiteral("TEST-%1").arg(i);
        display.primary = i == 0;
        // Entries without data keep an empty EDID, which lets a test cover a display that reports
        // nothing. The bytes are copied, so the caller's buffers need not outlive the call.
        if (edids && sizes && edids[i] && sizes[i] > 0)
            display.edid = QByteArray(edids[i], int(sizes[i]));
        displays.push_back(display);
    }
    Host::setHostDisplaysForTests(std::move(displays));
}

KL_API void KLTestDisplayParamsFlags(
    ZVProfileDisplayParamsRef params, int* hitTarget, int* internalLuts, int* displayType)
{
    if (!params)
        return;
    if (displayType)
        *displayType = params->displayType;
    if (hitTarget)
        *hitTarget = params->extras.hitTarget;
    if (internalLuts)
        *internalLuts = params->extras.hasInternalLuts;
}

} // extern "C"

extern "C" {

KL_API ZVDisplayProfileObjectRef ZVDisplayProfileObjectRefCreate(ZVProfileDisplayParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!params) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    return kaleon::guarded<ZVDisplayProfileObjectRef>(status, nullptr, [&] {
        auto* object = new _ZVDisplayProfileObject(*params);
        setStatus(status, KL_SUCCESS);
        return object;
    });
}

KL_API void ZVDisplayProfileObjectRefRelease(ZVDisplayProfileObjectRef object)
{
    // Ends the readings, the fit and the target list together, so arrays obtained from the target
    // functions must not be used afterwards.
    delete object;
}

KL_API KLStatus ZVDisplayProfileObjectModifyParameters(
    ZVDisplayProfileObjectRef object, ZVProfileDisplayParamsRef params)
{
    KL_STATUS_ENTRY();
    if (!object || !params)
        return KL_INVALID_HANDLE;
    KLStatus status = KL_SUCCESS;
    return kaleon::guarded<KLStatus>(&status, KL_UNEXPECTED_EXCEPTION, [&]() -> KLStatus {
        // The new copy is complete before the old one is dropped, so a failure leaves the old
        // settings in place. Readings, flare and fit are kept: the next save renders the existing
        // fit under the new settings without another build, and may then report a target that
        // cannot be met.
        object->params = std::make_unique<_ZVProfileDisplayParams>(*params);
        return KL_SUCCESS;
    });
}

KL_API ZVColorRef* ZVDisplayProfileObjectGetTargetPreview(
    ZVDisplayProfileObjectRef object, unsigned long* count, bool selector, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!object) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    return kaleon::guarded<ZVColorRef*>(status, nullptr, [&] {
        // Shows what would be measured, the grid or the initial set, without regard to readings
        // already taken. Like each target call it replaces the list handed out before.
        std::vector<ZVColorRef> colors
            = selector ? gridTargets(object->params->gridPoints) : initialTargets(object->params->initialPatches);
        ZVColorRef* array = keepTargets(object, std::move(colors), count);
        setStatus(status, KL_SUCCESS);
        return array;
    });
}

KL_API ZVColorRef* ZVDisplayProfileObjectGetNextTarget(ZVDisplayProfileObjectRef object, long* count, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!object) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    return kaleon::guarded<ZVColorRef*>(status, nullptr, [&] {
        std::vector<ZVColorRef> colors;
        // The state lies in the readings alone. Before any exist the initial set is returned, and
        // calling again returns the same set. Afterwards the grid patches still missing are
        // returned, until an empty list says the measuring is done.
        if (object->readings.empty()) {
            colors = initialTargets(object->params->initialPatches);
        } else {
            // The grid points that no reading has covered yet.
            for (ZVColorRef c : gridTargets(object->params->gridPoints)) {
                // Compares on the 0..255 scale. Half a step absorbs the rounding of dividing by
                // 255 and multiplying back, while neighbouring grid levels stay distinct. Initial
                // patches that fall on a grid point, such as black and white, count as measured
                // too.
                const bool measured = std::any_of(object->readings.begin(), object->readings.end(), [&](const auto& r) {
                    for (size_t i = 0; i < 3; ++i)
                        if (std::fabs(r.rgb[i] * 255.0 - c->coords[i]) > 0.5)
                            return false;
                    return true;
                });
                // A colour left out of the list would have no owner, so it is released at once.
                if (measured)
                    ZVColorRelease(c);
                else
                    colors.push_back(c);
            }
        }
        unsigned long n = 0;
        ZVColorRef* array = keepTargets(object, std::move(colors), &n);
        if (count)
            *count = long(n);
        setStatus(status, KL_SUCCESS);
        return array;
    });
}

KL_API ZVColorRef* ZVDisplayProfileObjectGetTargetForColors(
    ZVDisplayProfileObjectRef object, ZVColorRef* labColors, unsigned long count, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!object) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    if (count > 0 && !labColors) {
        setStatus(status, KL_INVALID_PTR);
        return nullptr;
    }
    // Checks the whole input before any colour is made, so a bad entry leaves the previous target
    // list intact.
    for (unsigned long i = 0; i < count; ++i) {
        if (!labColors[i] || labColors[i]->space != kZVColorSpaceLab || labColors[i]->coords.size() != 3) {
            setStatus(status, labColors[i] ? KL_COLORSPACE_MISMATCH : KL_INVALID_HANDLE);
            return nullptr;
        }
    }
    return kaleon::guarded<ZVColorRef*>(status, nullptr, [&] {
        // Whatever keeps the fit from succeeding, such as missing patches, is not an error here;
        // the sRGB model takes over.
        const auto model = currentModel(*object);
        // The conditional yields a temporary model, and binding it to this const reference keeps
        // it alive until the end of the block.
        const kaleon::display::Model& use = model ? *model : srgbModel();
        std::vector<ZVColorRef> colors;
        // Space is reserved up front, so adding a colour does not need memory at a moment when the
        // new reference has no owner yet.
        colors.reserve(count);
        // Until the object takes the list over, these are bare references. If something throws,
        // those already made are released and the exception goes on to the guard, which turns it
        // into a status.
        try {
            for (unsigned long i = 0; i < count; ++i) {
                const auto& c = labColors[i]->coords;
                const Vec3 rgb = driveFor(use, { c[0], c[1], c[2] });
                colors.push_back(rgbColor(rgb[0], rgb[1], rgb[2]));
            }
        } catch (...) {
            for (ZVColorRef made : colors)
                ZVColorRelease(made);
            throw;
        }
        // No count is returned because there is one target for each colour passed in, in the same
        // order.
        ZVColorRef* array = keepTargets(object, std::move(colors), nullptr);
        setStatus(status, KL_SUCCESS);
        return array;
    });
}

KL_API KLStatus ZVDiplayProfileObjectSetPatches(
    ZVDisplayProfileObjectRef object, ZVColorRef* rgbColors, ZVColorRef* measuredColors, unsigned long count)
{
    KL_STATUS_ENTRY();
    if (!object)
        return KL_INVALID_HANDLE;
    if (count == 0 || !rgbColors || !measuredColors)
        return KL_BAD_PARAMETER;
    KLStatus status = KL_SUCCESS;
    return kaleon::guarded<KLStatus>(&status, KL_UNEXPECTED_EXCEPTION, [&]() -> KLStatus {
        // Pairs are collected here and added to the object at the end, so one bad pair rejects the
        // whole call and leaves the readings as they were.
        std::vector<kaleon::display::Reading> added;
        for (unsigned long i = 0; i < count; ++i) {
            ZVColorRef rgb = rgbColors[i];
            if (!rgb || !measuredColors[i])
                return KL_INVALID_HANDLE;
            if (rgb->space != kZVColorSpaceRGB || rgb->coords.size() != 3)
                return KL_COLORSPACE_MISMATCH;
            kaleon::display::Reading r;
            for (size_t c = 0; c < 3; ++c) {
                if (!isFiniteValue(rgb->coords[c]) || rgb->coords[c] < 0 || rgb->coords[c] > 255)
                    return KL_OUT_OF_RANGE;
                // From 0..255 to the 0..1 drive scale of the model; a drive of 128 is kept as
                // 0.502.
                r.rgb[c] = rgb->coords[c] / 255.0;
            }
            if (!emissiveXyzOf(measuredColors[i], r.xyz))
                return KL_COLORSPACE_MISMATCH;
            if (!isFiniteValue(r.xyz[0]) || !isFiniteValue(r.xyz[1]) || !isFiniteValue(r.xyz[2]))
                return KL_BAD_VALUE;
            added.push_back(r);
        }
        // Appends to earlier readings and does not replace them, so the initial set and the grid
        // patches can arrive in separate calls. An existing fit stays as it is until the next
        // build.
        object->readings.insert(object->readings.end(), added.begin(), added.end());
        return KL_SUCCESS;
    });
}

KL_API KLStatus ZVDiplayProfileObjectAddFlareMeasurements(
    ZVDisplayProfileObjectRef object, ZVColorRef* flareColors, unsigned long count, double ambient)
{
    KL_STATUS_ENTRY();
    if (!object)
        return KL_INVALID_HANDLE;
    if (count == 0 || !flareColors)
        return KL_BAD_PARAMETER;
    KLStatus status = KL_SUCCESS;
    return kaleon::guarded<KLStatus>(&status, KL_UNEXPECTED_EXCEPTION, [&]() -> KLStatus {
        std::vector<Vec3> added;
        for (unsigned long i = 0; i < count; ++i) {
            Vec3 xyz;
            // A null entry and a colour in the wrong space both fail here; the pointer decides
            // which error is reported.
            if (!emissiveXyzOf(flareColors[i], xyz))
                return flareColors[i] ? KL_COLORSPACE_MISMATCH : KL_INVALID_HANDLE;
            if (!isFiniteValue(xyz[0]) || !isFiniteValue(xyz[1]) || !isFiniteValue(xyz[2]))
                return KL_BAD_VALUE;
            added.push_back(xyz);
        }
        // Measurements accumulate over calls, whereas the ambient value is simply the latest one.
        object->flare.insert(object->flare.end(), added.begin(), added.end());
        object->ambient = ambient;
        return KL_SUCCESS;
    });
}

KL_API KLStatus ZVDiplayProfileObjectBuildProfile(ZVDisplayProfileObjectRef object)
{
    KL_STATUS_ENTRY();
    if (!object)
        return KL_INVALID_HANDLE;
    KLStatus status = KL_SUCCESS;
    return kaleon::guarded<KLStatus>(&status, KL_UNEXPECTED_EXCEPTION, [&]() -> KLStatus {
        kaleon::installErrorHandler();
        KLStatus why = KL_SUCCESS;
        // Fits all readings collected so far. The reason for a failure, such as missing patches,
        // becomes the result of the build.
        auto model = currentModel(*object, &why);
        if (!model)
            return why;
        // Rendered once here so that targets the display cannot reach fail the build, not the save.
        std::vector<char> bytes;
        // The bytes are thrown away; the status is what matters.
        const KLStatus rendered = renderProfile(*object, *model, bytes);
        if (rendered != KL_SUCCESS)
            return rendered;
        // Stored as the last step, so a failed build leaves the fit of an earlier successful one
        // in place and a save still works from that.
        object->fitted = std::move(model);
        return KL_SUCCESS;
    });
}

KL_API KLStatus ZVDisplayProfileObjectSaveProfile(
    ZVDisplayProfileObjectRef object, ZVUniStringRef cxfText, ZVUniStringRef path)
{
    KL_STATUS_ENTRY();
    if (!object || !cxfText || !path)
        return KL_INVALID_HANDLE;
    // Without a successful build there is nothing to render. Checked ahead of the path, so this
    // status takes precedence over an empty path.
    if (!object->fitted)
        return kObjectNotInitialized;
    if (path->utf8.empty())
        return KL_BAD_PARAMETER;
    KLStatus status = KL_SUCCESS;
    return kaleon::guarded<KLStatus>(&status, KL_UNEXPECTED_EXCEPTION, [&]() -> KLStatus {
        kaleon::installErrorHandler();
        std::vector<char> rendered;
        // Rendered anew and not reused from the build, because the parameters may have been
        // replaced since. A target can therefore still turn out to be unreachable here.
        const KLStatus made = renderProfile(*object, *object->fitted, rendered);
        if (made != KL_SUCCESS)
            return made;
        CmsProfile profile(cmsOpenProfileFromMem(rendered.data(), cmsUInt32Number(rendered.size())));
        if (!profile)
            return KL_ICC_ERROR;
        cmsHPROFILE h = profile.get();
        std::string description = baseName(path->utf8);
        // A path that ends in a slash has no file name, so the description falls back to the
        // neutral word.
        if (description.empty())
            description = "Display";
        bool ok = writeText(h, cmsSigProfileDescriptionTag, description);
        // Empty text is a valid argument and means that no such tag is written.
        if (!cxfText->utf8.empty()) {
            const std::vector<char> data = textTagData(cxfText->utf8);
            ok = ok
                && cmsWriteRawTag(h, cmsTagSignature(KL_CXF_TAG_SIGNATURE), data.data(), cmsUInt32Number(data.size()));
        }
        if (!ok)
            return KL_ICC_ERROR;
        // The identifier field is defined from version 4 on, so a version 2 profile goes out
        // without one. It is computed here because the description and text tags have just changed
        // the content.
        const std::vector<char> bytes = profileBytes(h, cmsGetEncodedICCversion(h) >= 0x04000000);
        if (bytes.empty())
            return KL_ICC_ERROR;
        return kaleon::writeFileReplacing(path->utf8, bytes);
    });
}
}

namespace kaleon {

void displayParamsToRecord(ZVProfileDisplayParamsRef params, DisplayParamsRecord& record)
{
    // Takes a plain copy of the fields for keeping elsewhere. The handle must not be null; nothing
    // here checks it.
    const _ZVProfileDisplayParams& p = *params;
    record.contrastRatio = p.contrastRatio;
    record.blackLuminance = p.blackLuminance;
    record.gridPoints = p.gridPoints;
    record.initialPatches = p.initialPatches;
    record.version = p.version;
    record.adaptation = p.adaptation;
    record.profileType = p.profileType;
    record.displayType = p.displayType;
    record.dictionary = p.dictionary;
    // The flag separates a set without attributes from one whose map is empty, which the list of
    // pairs alone could not show.
    record.hasCustomAttributes = p.customAttributes != nullptr;
    record.customAttributes = p.customAttributes ? pairsOf(p.customAttributes.get()) : Pairs();
    record.gammaType = p.gammaType;
    record.gamma = p.gamma;
    record.whiteType = p.whiteType;
    for (int i = 0; i < 3; ++i)
        record.white[i] = p.white[size_t(i)];
    record.luminanceType = p.luminanceType;
    record.luminance = p.luminance;
    record.ambient = p.ambient;
    record.extras = p.extras;
}

void displayParamsFromRecord(ZVProfileDisplayParamsRef params, const DisplayParamsRecord& record)
{
    _ZVProfileDisplayParams& p = *params;
    // Built before the first field changes, and held by a handle, so a failure here leaves the
    // parameters untouched. The fields below are copied without the setters' range checks, so the
    // record must already hold acceptable values.
    MapHandle attributes(record.hasCustomAttributes ? mapOf(record.customAttributes) : nullptr);
    p.contrastRatio = record.contrastRatio;
    p.blackLuminance = record.blackLuminance;
    p.gridPoints = record.gridPoints;
    p.initialPatches = record.initialPatches;
    p.version = record.version;
    p.adaptation = record.adaptation;
    p.profileType = record.profileType;
    p.displayType = record.displayType;
    p.dictionary = record.dictionary;
    p.customAttributes = std::move(attributes);
    p.gammaType = record.gammaType;
    p.gamma = record.gamma;
    p.whiteType = record.whiteType;
    for (int i = 0; i < 3; ++i)
        p.white[size_t(i)] = record.white[i];
    p.luminanceType = record.luminanceType;
    p.luminance = record.luminance;
    p.ambient = record.ambient;
    p.extras = record.extras;
}

} // namespace kaleon

namespace {

// Writes the values when they fit the caller's room; the count is always the LUT's own.
void handOut(const std::vector<uint16_t>& lut, uint16_t* values, unsigned long* count, KLStatus* status)
{
    // The count is both input and output: the caller's room is read before it is overwritten with
    // the table's own length.
    const unsigned long room = *count;
    *count = static_cast<unsigned long>(lut.size());
    // A call without a buffer is a size query and succeeds.
    if (!values) {
        kaleon::setStatus(status, KL_SUCCESS);
        return;
    }
    // Nothing is written when the room is too small, but the count already tells how much is
    // needed for a second attempt.
    if (room < lut.size()) {
        kaleon::setStatus(status, KL_BUFFER_TOO_SMALL);
        return;
    }
    std::copy(lut.begin(), lut.end(), values);
    kaleon::setStatus(status, KL_SUCCESS);
}

// 256 inputs for a formula; a table's own entries (LittleCMS keeps them as the curve's table).
std::vector<uint16_t> videoLutOf(cmsToneCurve* const* curves)
{
    std::vector<uint16_t> lut;
    for (int c = 0; c < 3; ++c) {
        const cmsToneCurve* curve = curves[c];
        // LittleCMS gives a non-zero type for a curve defined by one formula, and such a curve has
        // no stored table of interest to copy.
        const bool formula = cmsGetToneCurveParametricType(curve) != 0;
        const cmsInt32Number entries = formula ? 256 : cmsGetToneCurveEstimatedTableEntries(curve);
        // Fewer than two entries cannot describe a curve; the empty result makes the caller report
        // an unreadable tag.
        if (entries < 2)
            return {};
        if (formula || entries == 256) {
            // 257 spreads 0..255 over the whole 16-bit range, since 255 * 257 = 65535. In a table
            // of 256 entries these inputs fall exactly on the entries.
            for (int i = 0; i < 256; ++i)
                lut.push_back(cmsEvalToneCurve16(curve, cmsUInt16Number(i * 257)));
        } else {
            const cmsUInt16Number* table = cmsGetToneCurveEstimatedTable(curve);
            // Tables of other lengths are copied unchanged rather than resampled, so the result
            // can be longer or shorter than 768 values. Red comes first, then green, then blue.
            lut.insert(lut.end(), table, table + entries);
        }
    }
    return lut;
}

// Each byte is widened before shifting; a byte of 128 or more moved up by 24 bits would not fit a
// signed int.
uint32_t bigEndian32(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

} // namespace

extern "C" {

KL_API void ZVProfileExtractLutData(ZVUniStringRef path, uint16_t* values, unsigned long* count, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!path || !count) {
        kaleon::setStatus(status, KL_INVALID_PTR);
        return;
    }
    kaleon::guarded<int>(status, 0, [&]() -> int {
        kaleon::installErrorHandler();
        CmsProfile profile(kaleon::openProfileFile(path->utf8.c_str()));
        if (!profile) {
            kaleon::setStatus(status, KL_FILE_OPEN_ERROR);
            return 0;
        }
        // The curves belong to the open profile and are not freed here. Their values are copied
        // out before the handle closes it.
        auto* const* curves = static_cast<cmsToneCurve* const*>(cmsReadTag(profile.get(), cmsSigVcgtTag));
        if (!curves || !curves[0] || !curves[1] || !curves[2]) {
            kaleon::setStatus(status, KL_ICC_MISS_TAG);
            return 0;
        }
        const std::vector<uint16_t> lut = videoLutOf(curves);
        if (lut.empty()) {
            kaleon::setStatus(status, KL_ERROR_READ_TAG);
            return 0;
        }
        handOut(lut, values, count, status);
        return 0;
    });
}

KL_API void ZVProfileExtractDisplayLutData(
    ZVUniStringRef path, uint16_t* values, unsigned long* count, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!path || !count) {
        kaleon::setStatus(status, KL_INVALID_PTR);
        return;
    }
    kaleon::guarded<int>(status, 0, [&]() -> int {
        kaleon::installErrorHandler();
        CmsProfile profile(kaleon::openProfileFile(path->utf8.c_str()));
        if (!profile) {
            kaleon::setStatus(status, KL_FILE_OPEN_ERROR);
            return 0;
        }
        const cmsTagSignature tag = cmsTagSignature(KL_DISPLAY_LUT_TAG_SIGNATURE);
        // Asking with no buffer returns the tag's size, and zero means the tag is absent.
        const cmsUInt32Number size = cmsReadRawTag(profile.get(), tag, nullptr, 0);
        if (size == 0) {
            kaleon::setStatus(status, KL_ICC_MISS_TAG);
            return 0;
        }
        std::vector<unsigned char> raw(size);
        // The 12 header bytes must be there and the type signature must match before the count in
        // them is read.
        if (cmsReadRawTag(profile.get(), tag, raw.data(), size) != size || size < 12
            || bigEndian32(raw.data()) != KL_DISPLAY_LUT_TAG_SIGNATURE) {
            kaleon::setStatus(status, KL_ERROR_READ_TAG);
            return 0;
        }
        const uint32_t n = bigEndian32(raw.data() + 8);
        // The count has to divide evenly among three channels and fit the data present. Dividing
        // the size instead of doubling the count avoids an overflow for a huge count. For a tag of
        // 1548 bytes, (1548 - 12) / 2 = 768 values fit.
        if (n == 0 || n % 3 != 0 || (size - 12) / 2 < n) {
            kaleon::setStatus(status, KL_ERROR_READ_TAG);
            return 0;
        }
        std::vector<uint16_t> lut(n);
        // The values start right after the header, high byte first, and come out in the order in
        // which they are stored.
        for (uint32_t i = 0; i < n; ++i)
            lut[i] = uint16_t((raw[12 + 2 * i] << 8) | raw[13 + 2 * i]);
        handOut(lut, values, count, status);
        return 0;
    });
}
}
