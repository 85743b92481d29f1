// The C interface of printer profile builds and optimisations: checks the caller's colours and
// parameters, turns them into the builder's patches and settings, and saves what it makes.
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "Colorimetry.h"
#include "Cxf3Internal.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLColorSpace.h"
#include "Kaleon/KLCxf3.h"
#include "Kaleon/KLDisplayProfile.h"
#include "Kaleon/KLPrinterBuild.h"
#include "Kaleon/KLString.h"
#include "LogInternal.h"
#include "PatchSetInternal.h"
#include "PrinterBuilder.h"
#include "ProfileInternal.h"
#include "ProfileSave.h"
#include "ProgressInternal.h"

using kaleon::setStatus;
using kaleon::Vec3;

// The handle a finished build answers. It records where the profile was written and its device
// space; the lcms2 profile itself is already closed by then, so nothing here keeps the file open.
struct _ZVDeviceProfile : kaleon::Counted {
    std::string path;
    ZVColorSpace space = kZVColorSpaceUnset;
};

// The selection an optimisation reads. The selected group and specification are keys, not document
// names: embeddedSet looks both up in groupNames to get the name used in the document. The has
// flags tell a name that was never set from one set to an empty string.
struct _ZVCxf3ProcessFileParams : kaleon::Counted {
    std::vector<std::pair<std::string, std::string>> groupNames;
    bool hasGroup = false;
    std::string group;
    bool hasSpec = false;
    std::string spec;
};

namespace {

namespace printer = kaleon::printer;

// Source profiles are read whole (kaleon::kLargestProfileBytes); an embedded document is no larger.
constexpr std::size_t kLargestSourceBytes = kaleon::kLargestProfileBytes;

using kaleon::logLine;

// Releases a handle when the scope ends, so the early returns in readSpec and embeddedSet need no
// cleanup of their own. Copying is deleted because two owners would release the same handle twice.
template <typename Handle, void (*Release)(Handle)> struct Owned {
    Handle h = nullptr;
    Owned() = default;
    explicit Owned(Handle handle)
        : h(handle)
    {
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned()
    {
        if (h)
            Release(h);
    }
};

// The profile description taken from its path: the last path component without its last extension.
// "/out/Matte.v2.icc" gives "Matte.v2", and a path without a slash is used whole.
std::string baseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    // A dot in first place is part of the name, so ".icc" stays ".icc" instead of becoming an
    // empty description.
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

// The measured colour as Lab (D50), or a status.
struct Measurement {
    kaleon::Spectrum illuminant; // the view illuminant, D50 without one
    // Passed to reflectiveXYZ together with the spectrum, so the two must be set as a pair;
    // readSpec replaces both or neither.
    std::string illuminantKey;
    int adaptation = kZVAdaptationBradford;
    // Holds a usable matrix only while hasMatrix is true. With no adaptation, or when no matrix
    // can be made, spectral XYZ goes to Lab as it is.
    kaleon::Mat3 toD50 {};
    bool hasMatrix = false;

    // Three forms are accepted. Lab is taken unchanged, XYZ is converted against the D50 white
    // with no adaptation, and spectra are integrated under the view illuminant and then adapted.
    // The illuminant settings therefore have no effect on Lab or XYZ input.
    KLStatus lab(ZVColorRef color, Vec3& out) const
    {
        if (!color)
            return KL_INVALID_HANDLE;
        // NaN and infinity are refused before any conversion, since they would otherwise run
        // through the Lab arithmetic into the build.
        for (double v : color->coords)
            if (!std::isfinite(v))
                return KL_BAD_VALUE;
        const Vec3 d50 = kaleon::iccD50();
        if (color->space == kZVColorSpaceLab && color->coords.size() == 3) {
            out = { color->coords[0], color->coords[1], color->coords[2] };
            return KL_SUCCESS;
        }
        if (color->space == kZVColorSpaceXYZ && color->coords.size() == 3) {
            out = kaleon::xyzToLab({ color->coords[0], color->coords[1], color->coords[2] }, d50);
            return KL_SUCCESS;
        }
        if (color->space == kZVColorSpaceSpectral && color->coords.size() >= 3) {
            const kaleon::Spectrum s = kaleon::spectrumOf(*color);
            Vec3 xyz = kaleon::reflectiveXYZ(s, illuminantKey, illuminant, kZVObserver2Degree);
            // The matrix has to act on XYZ, before the step to Lab, because xyzToLab below is
            // given the D50 white.
            if (hasMatrix)
                xyz = kaleon::mul(toD50, xyz);
            out = kaleon::xyzToLab(xyz, d50);
            return KL_SUCCESS;
        }
        // Reached by device colours, and also by a Lab or XYZ colour that does not have exactly
        // three coordinates or a spectrum of fewer than three samples.
        return KL_COLORSPACE_MISMATCH;
    }
};

// Adds to what out already holds and keeps repeated names; entries lacking a key or a value are
// skipped. A null map adds nothing, so optional metadata can be passed straight in.
void appendMap(ZVNameValueMapRef map, std::vector<std::pair<std::wstring, std::wstring>>& out)
{
    if (!map)
        return;
    for (const auto& entry : map->entries)
        if (entry.first && entry.second)
            out.emplace_back(entry.first->wide(), entry.second->wide());
}

// The builder's settings from the parameters; status on a value it cannot use.
KLStatus readSpec(ZVProfilePrinterParamsRef params, ZVColorSpace space, printer::BuildSpec& spec, Measurement& meas)
{
    KLStatus st = KL_SUCCESS;
    spec.space = space;
    spec.channels = kaleon::deviceChannels(space);
    const int version = ZVProfilePrinterParamsGetProfileVersion(params, &st);
    // Version and bit depth fall back instead of failing: a version other than 2 builds version 4,
    // and a depth other than 8 builds 16-bit tables.
    spec.version = version == 2 ? 2 : 4;
    spec.bitDepth = ZVProfilePrinterParamsGetTableBitDepth(params, &st) == 8 ? 8 : 16;
    spec.aToBSize = ZVProfilePrinterParamsGetTableSizeAToBEnum(params, &st);
    spec.bToASize = ZVProfilePrinterParamsGetTableSizeBToAEnum(params, &st);
    spec.smoothness = ZVProfilePrinterParamsGetSmoothness(params, &st);
    spec.saturation = ZVProfilePrinterParamsGetSaturation(params, &st);
    spec.contrast = ZVProfilePrinterParamsGetContrast(params, &st);
    spec.neutralizeGray = ZVProfilePrinterParamsGetNeutralizeGray(params, &st);
    if (st != KL_SUCCESS)
        return st;
    // Ink is counted in full channels, so the channel count itself means no limit: 4.0 for CMYK is
    // 400 percent.
    spec.inkLimit = double(spec.channels);
    // RGB skips the limit even when the parameters carry one.
    if (space != kZVColorSpaceRGB && ZVProfilePrinterParamsHasInkLimit(params, &st)) {
        Owned<ZVInkLimitRef, ZVInkLimitRelease> limit(ZVProfilePrinterParamsInkLimitCopy(params, &st));
        const int value = limit.h ? ZVInkLimitGetInkValue(limit.h, &st) : 0;
        // A limit below 100 percent is an error, not clamped; a null limit handle gives 0 and so
        // ends here too.
        if (st != KL_SUCCESS || value < 100)
            return st != KL_SUCCESS ? st : KL_BAD_VALUE;
        // Percent to channels, capped at what the device can lay down: for CMYK 300 becomes 3.0,
        // while 450 becomes 4.0 rather than 4.5.
        spec.inkLimit = std::min(double(value) / 100.0, double(spec.channels));
    }
    // Black: the parameters' curve, else a medium preset.
    int type = kZVBlackCurveMedium;
    // Set once the parameters supply a curve of two or more points. While it is false, the preset
    // chosen by type fills the curve below.
    bool points = false;
    if (ZVProfilePrinterParamsHasBlackGeneration(params, &st)) {
        Owned<ZVBlackGenerationRef, ZVBlackGenerationRelease> black(
            ZVProfilePrinterParamsBlackGenerationCopy(params, &st));
        if (!black.h || st != KL_SUCCESS)
            return st != KL_SUCCESS ? st : KL_FAILURE;
        spec.maximumBlack = ZVBlackGenerationGetUseMaximumBlack(black.h, &st);
        spec.intelligentBlack = ZVBlackGenerationGetIsIntelligentBlackEnabled(black.h, &st);
        spec.blackWidth = ZVBlackGenerationGetBlackWidth(black.h, &st);
        type = ZVBlackGenerationGetCurveType(black.h, &st);
        const long count = ZVBlackGenerationGetCurveNumberOfPoints(black.h, &st);
        if (count >= 2) {
            // Both arrays are sized before the call because it writes count values into each.
            spec.blackX.assign(size_t(count), 0);
            spec.blackY.assign(size_t(count), 0);
            ZVBlackGenerationGetCurvePoints(black.h, spec.blackX.data(), spec.blackY.data(), count, &st);
            points = true;
        }
        if (st != KL_SUCCESS)
            return st;
    }
    if (!points) {
        const double *x = nullptr, *y = nullptr;
        long count = 0;
        // A custom type that arrives here has no usable points, so it takes the medium preset, as
        // does a type outside the preset range.
        const int preset = type >= 0 && type < kZVBlackCurveCustom ? type : kZVBlackCurveMedium;
        if (ZVBlackGenerationGetPresetBlackCurve(10.0, 100.0, preset, &x, &y, &count) == KL_SUCCESS && count >= 2) {
            // The preset's arrays are copied into the spec, which then does not depend on the
            // pointers handed back.
            spec.blackX.assign(x, x + count);
            spec.blackY.assign(y, y + count);
        }
    }
    static const char* const process[4] = { "Cyan", "Magenta", "Yellow", "Black" };
    // Names and extra-ink settings are filled in for devices of more than four channels; the first
    // four channels are taken to be cyan, magenta, yellow and black in that order.
    if (spec.channels > 4) {
        spec.inkNames.assign(process, process + 4);
        const int named = ZVProfilePrinterParamsGetExtraColorNameCount(params, &st);
        // Extra inks are numbered from 1, as the parameter calls expect. Six channels give e = 1
        // and 2, which are channels 5 and 6.
        for (int e = 1; e + 4 <= spec.channels; ++e) {
            std::string name = "Extra " + std::to_string(e);
            if (e <= named) {
                // A status of its own: an extra ink whose name cannot be read keeps "Extra 1" or
                // the like, and the build goes on.
                KLStatus ns = KL_SUCCESS;
                Owned<ZVUniStringRef, ZVUniStringRelease> text(
                    ZVProfilePrinterParamsCopyExtraColorName(params, e, &ns));
                if (text.h && ns == KL_SUCCESS && !text.h->utf8.empty())
                    name = text.h->utf8;
            }
            spec.inkNames.push_back(name);
            printer::ExtraInk ink;
            // Again a separate status, so trouble with one ink's generation settings turns
            // generation off for that ink instead of failing the build.
            KLStatus is = KL_SUCCESS;
            if (ZVProfilePrinterParamsHasExtraColorInkGeneration(params, e, &is)) {
                Owned<ZVInkGenerationRef, ZVInkGenerationRelease> gen(
                    ZVProfilePrinterParamsExtraColorInkGenerationCopy(params, e, &is));
                if (gen.h && is == KL_SUCCESS) {
                    ink.generated = true;
                    ink.neutralAmount = ZVInkGenerationGetNeutralAmount(gen.h, &is);
                    ink.hueLikeness = ZVInkGenerationGetHueLikeness(gen.h, &is);
                    ink.preserveGamut = ZVInkGenerationGetPreserveGamut(gen.h, &is);
                    const long count = ZVInkGenerationGetPointCount(gen.h, &is);
                    // The count is held at zero or more before the cast; a negative long turned
                    // into size_t would ask for an enormous array.
                    ink.fractions.assign(size_t(std::max(count, 0L)), 0);
                    ink.positions.assign(size_t(std::max(count, 0L)), 0);
                    if (count > 0)
                        ZVInkGenerationGetPoints(gen.h, ink.fractions.data(), ink.positions.data(), count, &is);
                    // Generation counts only with at least one point and every read successful.
                    // The flag is taken back here because it was set before the values were read.
                    if (is != KL_SUCCESS || count < 1)
                        ink.generated = false;
                }
            }
            // Pushed for every extra ink, with or without settings, so that extras[e - 1] goes on
            // matching ink e.
            spec.extras.push_back(ink);
        }
    }
    // Spectra: under the view illuminant, adapted to D50.
    meas.illuminant = kaleon::standardIlluminant(kZVIlluminantD50);
    meas.illuminantKey = "D50";
    if (ZVProfilePrinterParamsHasViewIlluminant(params, &st)) {
        Owned<ZVViewingEnvironmentRef, ZVViewingEnvironmentRelease> env(
            ZVProfilePrinterParamsViewIlluminantCopy(params, &st));
        Owned<ZVIlluminantRef, ZVIlluminantRelease> illuminant(
            env.h ? ZVViewingEnvironmentCreateIlluminantCopy(env.h, &st) : nullptr);
        if (illuminant.h && !illuminant.h->model->spd().empty()) {
            const kaleon::IlluminantModel& model = *illuminant.h->model;
            meas.illuminant = model.spd();
            // A model without a key gets one computed from its spectrum, so the key always goes
            // with the illuminant stored on the line before.
            meas.illuminantKey = model.key().empty() ? kaleon::spectrumKey(meas.illuminant) : model.key();
        }
    }
    meas.adaptation = ZVProfilePrinterParamsGetChromaticAdaptation(params, &st);
    // Uses the 2 degree observer, the same as Measurement::lab, so that the white being adapted
    // and the colours being adapted are computed alike.
    const Vec3 source = kaleon::illuminantWhite(meas.illuminant, kZVObserver2Degree);
    if (meas.adaptation != kZVAdaptationNone
        && kaleon::adaptationMatrix(meas.adaptation, source, kaleon::iccD50(), meas.toD50)) {
        meas.hasMatrix = true;
        // The builder receives the same matrix that the measurements are converted with, so the
        // two cannot disagree.
        spec.hasAdaptation = true;
        spec.adaptation = meas.toD50;
    }
    // The parameters' own attributes come first in spec.meta. Both callers later put their
    // metadata argument ahead of them.
    appendMap(ZVProfilePrinterParamsGetCustomAttributes(params, &st), spec.meta);
    return KL_SUCCESS;
}

// The patches of the caller's colours, or a status.
KLStatus readPatches(const ZVColorRef* targets, const ZVColorRef* measured, int count, const printer::BuildSpec& spec,
    const Measurement& meas, std::vector<printer::Patch>& out)
{
    // At least one more patch than there are channels: 4 for RGB, 5 for CMYK, 9 for eight inks.
    // The embedded set has to meet this as well.
    if (count < spec.channels + 1)
        return KL_BAD_PARAMETER;
    // Device values arrive as 0 to 255 for RGB and 0 to 100 for inks; patches hold them as 0 to 1.
    // An RGB value of 51 becomes 0.2.
    const double scale = spec.space == kZVColorSpaceRGB ? 255.0 : 100.0;
    out.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const ZVColorRef t = targets[i];
        if (!t || !measured[i])
            return KL_INVALID_HANDLE;
        // Every target must be in the build's own space with the full number of channels; one
        // stray colour refuses the whole set.
        if (t->space != spec.space || int(t->coords.size()) != spec.channels)
            return KL_COLORSPACE_MISMATCH;
        printer::Patch p;
        for (double v : t->coords) {
            if (!std::isfinite(v))
                return KL_BAD_VALUE;
            // The small tolerance lets rounding noise through, and the clamp below removes it: an
            // ink value of 100.0000005 passes and becomes exactly 1.0, while 100.1 is refused.
            if (v < -1e-6 || v > scale + 1e-6)
                return KL_OUT_OF_RANGE;
            p.device.push_back(std::clamp(v / scale, 0.0, 1.0));
        }
        const KLStatus st = meas.lab(measured[i], p.lab);
        if (st != KL_SUCCESS)
            return st;
        // Written as a negated range so that a NaN lightness, for which both comparisons are
        // false, is refused too. Lightness may run a little past 100; a and b are not limited
        // here.
        if (!(p.lab[0] >= 0 && p.lab[0] <= 110))
            return KL_OUT_OF_RANGE;
        out.push_back(std::move(p));
    }
    return KL_SUCCESS;
}

// The device spaces a build can take: RGB, CMYK and five to eight inks. The range test relies on
// the enum values between 5Color and 8Color being consecutive.
bool buildSpace(ZVColorSpace space)
{
    return space == kZVColorSpaceRGB || space == kZVColorSpaceCMYK
        || (space >= kZVColorSpace5Color && space <= kZVColorSpace8Color);
}

// Saves and answers the handle; status KL_STOPPED when the stop came before the rename.
ZVDeviceProfileRef save(
    cmsHPROFILE profile, const std::string& path, ZVColorSpace space, kaleon::Progress& progress, KLStatus* status)
{
    // The callback answers false once the user has stopped, which lets the save give up instead of
    // replacing the file.
    const KLStatus saved = kaleon::saveProfileReplacing(profile, path, [&]() { return !progress.stopped(); });
    // Closed before the status is looked at, so the profile is released on both paths. The caller
    // hands it over and must not use it after this call.
    cmsCloseProfile(profile);
    if (saved != KL_SUCCESS) {
        setStatus(status, saved);
        return nullptr;
    }
    // Full progress is reported only once the file has been saved; a stopped or failed save never
    // shows 100.
    progress.report(100);
    auto* result = new _ZVDeviceProfile;
    result->path = path;
    result->space = space;
    setStatus(status, KL_SUCCESS);
    return result;
}

// The source profile opened from memory, or null with a status.
cmsHPROFILE openSource(const std::string& path, KLStatus& status)
{
    std::vector<char> bytes;
    if (!kaleon::readProfileFile(path, bytes, status))
        return nullptr;
    // An empty file reads without error, so it needs a status of its own here.
    if (bytes.empty()) {
        status = KL_NOT_VALID_ICC;
        return nullptr;
    }
    // lcms2 copies the block when it opens a profile from memory for reading, so bytes may go out
    // of scope while the handle lives on.
    cmsHPROFILE handle = cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size()));
    if (!handle)
        status = KL_ERROR_OPEN_PROFILE;
    return handle;
}

// The source's media-relative device-to-Lab table sampled on the builder's grid.
KLStatus samplePrior(cmsHPROFILE source, const printer::BuildSpec& spec, int n, printer::Prior& prior)
{
    // Builds the starting model for a correction or a merge by running every grid node through the
    // source profile. The result is relative to the paper, so the paper's own colour is kept apart
    // in prior.paperLab.
    const bool rgb = spec.space == kZVColorSpaceRGB;
    // The format describes doubles, which lcms2 marks with a byte size of 0. The multi-ink layouts
    // are consecutive, so six channels give PT_MCH1 + 5, the six-channel one.
    const cmsUInt32Number format = rgb    ? TYPE_RGB_DBL
        : spec.space == kZVColorSpaceCMYK ? TYPE_CMYK_DBL
                                          : cmsUInt32Number(FLOAT_SH(1) | COLORSPACE_SH(PT_MCH1 + spec.channels - 1)
                                              | CHANNELS_SH(spec.channels) | BYTES_SH(0));
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM toLab = lab ? cmsCreateTransform(source, format, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC,
                              cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE)
                              : nullptr;
    // The transform does not need the Lab profile once it is created, so the profile is closed
    // here whether or not creation succeeded.
    if (lab)
        cmsCloseProfile(lab);
    if (!toLab)
        return KL_ERROR_CREATING_TRANSFORM;
    prior.model.resize(spec.channels, n);
    std::vector<double> x(size_t(spec.channels)), device(size_t(spec.channels));
    for (size_t node = 0; node < prior.model.size(); ++node) {
        prior.model.position(node, x.data());
        // In lcms2's floating-point formats RGB runs from 0 to 1 but inks run from 0 to 100, so a
        // node at 0.5 is sent as 0.5 for RGB and 50 for an ink.
        for (int t = 0; t < spec.channels; ++t)
            device[size_t(t)] = rgb ? x[size_t(t)] : 100.0 * x[size_t(t)];
        cmsCIELab out;
        cmsDoTransform(toLab, device.data(), &out, 1);
        prior.model.nodes[node] = { out.L, out.a, out.b };
    }
    cmsDeleteTransform(toLab);
    // The tag's memory belongs to the source profile and is not freed here.
    const auto* white = static_cast<const cmsCIEXYZ*>(cmsReadTag(source, cmsSigMediaWhitePointTag));
    // A missing or black white point leaves paperLab at its initial value; this is not an error.
    if (white && white->Y > 0) {
        // The tag holds XYZ with 1.0 as full scale, while the Lab conversion here works on 100: a
        // Y of 0.88 becomes 88.
        const Vec3 xyz { white->X * 100.0, white->Y * 100.0, white->Z * 100.0 };
        prior.paperLab = kaleon::xyzToLab(xyz, kaleon::iccD50());
    }
    return KL_SUCCESS;
}

// A profile's embedded document as its tag holds it ('text', four reserved bytes, the text, a NUL),
// or empty: none, a damaged tag (a length past its file, no 'text' type or no NUL) count as none.
std::string embeddedDocument(cmsHPROFILE profile)
{
    const cmsTagSignature sig = cmsTagSignature(KL_CXF_TAG_SIGNATURE);
    if (!cmsIsTag(profile, sig))
        return {};
    // With no buffer, lcms2 answers the size of the tag without reading it.
    const cmsUInt32Number size = cmsReadRawTag(profile, sig, nullptr, 0);
    // Eight header bytes and a NUL are the least a text tag can hold. The upper bound keeps a
    // damaged length from causing a huge allocation.
    if (size < 9 || size > kLargestSourceBytes)
        return {};
    std::string raw(size, '\0');
    if (cmsReadRawTag(profile, sig, raw.data(), size) != size || raw.compare(0, 4, "text") != 0)
        return {};
    // The search starts after the header because the four reserved bytes are normally zero and
    // would end it at once.
    const size_t nul = raw.find('\0', 8);
    if (nul == std::string::npos)
        return {};
    // Bytes after the NUL are dropped. The header stays, so the result can be written back as a
    // tag unchanged, and openDocument has to skip it.
    raw.resize(nul + 1);
    return raw;
}

// Closes the parser stream on every way out. It also owns the document that embeddedSet reads and
// mergedDocument rewrites, so it must outlive both.
struct Stream {
    ZVStreamHandle h = nullptr;
    Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    ~Stream()
    {
        KLStatus st = KL_SUCCESS;
        if (h)
            ZVCxf3CloseStream(h, &st);
    }
};

// The document of a tag read by the CxF3 parser; false when it refuses it.
bool openDocument(const std::string& tag, Stream& stream)
{
    // Guards the step over the eight header bytes below; an empty string, meaning no document,
    // ends here.
    if (tag.size() < 9)
        return false;
    KLStatus st = KL_SUCCESS;
    // The handle is stored before reading, so a document the parser refuses is still closed by
    // Stream.
    stream.h = ZVCxf3OpenStream(&st);
    return stream.h && ZVCxf3ReadStream(stream.h, tag.c_str() + 8, &st) && st == KL_SUCCESS;
}

// The printer parameters of an embedded document, or null.
ZVProfilePrinterParamsRef embeddedParams(const Stream& stream)
{
    KLStatus st = KL_SUCCESS;
    ZVProfilePrinterParamsRef params = ZVCxf3GetPrinterProfileParams(stream.h, &st);
    // On failure whatever came back is released and null returned. On success the caller owns the
    // parameters and has to release them.
    return st == KL_SUCCESS ? params : (ZVProfilePrinterParamsRelease(params), nullptr);
}

// The first entry with the key wins. An unknown key gives an empty string, which embeddedSet
// treats the same as a name mapped to nothing.
std::string mappedName(const _ZVCxf3ProcessFileParams& process, const std::string& key)
{
    for (const auto& entry : process.groupNames)
        if (entry.first == key)
            return entry.second;
    return {};
}

// The embedded measurement set the process-file parameters select: the document's targets with the
// colours of the selected colour group, else of the selected ColorSpecification. False, with the
// reason, when there is none to merge.
bool embeddedSet(const Stream& stream, ZVCxf3ProcessFileParamsRef process, const printer::BuildSpec& spec,
    const Measurement& meas, std::vector<printer::Patch>& out, std::string& chosen, std::string& reason)
{
    // A selected specification alone is not enough: without a selected group there is no merge.
    // False is no error for the caller, which logs the reason and corrects the source's table
    // instead.
    if (!process || !process->hasGroup) {
        reason = "no colour group selected";
        return false;
    }
    const std::string group = mappedName(*process, process->group);
    const std::string specId = process->hasSpec ? mappedName(*process, process->spec) : std::string();
    if (group.empty() && specId.empty()) {
        reason = "no object type named for " + process->group;
        return false;
    }
    KLStatus st = KL_SUCCESS;
    ZVColorRef* measured = nullptr;
    unsigned long measuredCount = 0;
    if (!group.empty()) {
        Owned<ZVUniStringRef, ZVUniStringRelease> name(kaleon::makeString(group));
        ZVCxf3GetColors(stream.h, name.h, &measured, &measuredCount, &st);
        chosen = group;
    }
    // The specification is a fallback, tried when the group lookup failed, found no colours or had
    // no name to look for.
    if ((st != KL_SUCCESS || measuredCount == 0) && !specId.empty()) {
        Owned<ZVUniStringRef, ZVUniStringRelease> name(kaleon::makeString(specId));
        // Clears the group's failure, which would otherwise survive and spoil a lookup that
        // succeeds.
        st = KL_SUCCESS;
        if (!ZVCxf3GetColorsByMeasurementID(stream.h, name.h, &measured, &measuredCount, &st))
            st = st != KL_SUCCESS ? st : KL_NOT_PRESENT;
        // The group the call above answers from: the first with colours under that specification.
        chosen.clear();
        // The name is needed later: mergedDocument finds the group to rewrite by it.
        for (const auto& g : stream.h->doc.groups)
            if (g->specId == specId && !g->spaces.empty()) {
                chosen = g->name;
                break;
            }
    }
    if (st != KL_SUCCESS || measuredCount == 0) {
        reason = "the document has no colours of " + (group.empty() ? specId : group);
        return false;
    }
    Owned<ZVUniStringRef, ZVUniStringRelease> targetName(kaleon::makeString("Target"));
    ZVColorRef* targets = nullptr;
    unsigned long targetCount = 0;
    ZVCxf3GetColorsByColorSpace(stream.h, targetName.h, spec.space, &targets, &targetCount, &st);
    // Targets and measurements are paired by position alone, so unequal counts mean the pairs
    // cannot be relied on.
    if (st != KL_SUCCESS || targetCount != measuredCount) {
        reason = "the document's targets do not pair with " + (group.empty() ? specId : group);
        return false;
    }
    // readPatches takes an int count; this check keeps the cast below from overflowing.
    if (measuredCount > static_cast<unsigned long>(std::numeric_limits<int>::max())) {
        reason = "too many colours";
        return false;
    }
    const KLStatus read = readPatches(targets, measured, int(measuredCount), spec, meas, out);
    if (read != KL_SUCCESS) {
        reason = "its colours cannot be used (status " + std::to_string(read) + ")";
        // readPatches keeps the patches read before the one that failed, so the partial set is
        // thrown away.
        out.clear();
        return false;
    }
    return true;
}

// The private tag of a document: an ICC 'text' tag.
std::vector<char> textTag(const char* text)
{
    const size_t length = std::strlen(text);
    // A five-letter text makes 14 bytes: "text", four zero bytes, the five letters and the closing
    // NUL that embeddedDocument looks for.
    std::vector<char> tag(8 + length + 1, '\0');
    std::memcpy(tag.data(), "text", 4);
    std::memcpy(tag.data() + 8, text, length);
    return tag;
}

// The document an optimised profile carries: the source's, with the selected set holding the
// measurements the profile was built from (Lab D50, as the build took them) and the targets of the
// patches that joined it, so a later optimisation merges from this profile's own data.
KLStatus mergedDocument(Stream& stream, const std::string& group, ZVColorSpace space,
    const std::vector<printer::Patch>& merged, const ZVColorRef* targets, const ZVColorRef* measuredColors,
    const std::vector<size_t>& joined, std::vector<char>& tag)
{
    kaleon::CxfDocument& doc = stream.h->doc;
    kaleon::CxfGroup* measured = doc.findGroup(group);
    kaleon::CxfGroup* target = doc.findGroup("Target");
    // Both groups must exist and differ. If the selected group were "Target" itself, replacing its
    // colours with Lab would wipe out the device values.
    if (!measured || !target || measured == target)
        return KL_NOT_PRESENT;
    kaleon::CxfSpaceColors& devices = target->space(space);
    // The merged set must be the document's targets followed by the joined patches, such as 900 +
    // 40 = 940. Any other size would attach Lab values to the wrong targets.
    if (devices.refs.size() + joined.size() != merged.size())
        return KL_FAILURE;
    // The copies are made before any are added, so a failed copy returns without a half-extended
    // target list.
    std::vector<kaleon::OwnedColor> added;
    for (size_t index : joined) {
        KLStatus st = KL_SUCCESS;
        added.emplace_back(ZVColorCopy(targets[index], &st));
        if (!added.back() || st != KL_SUCCESS)
            return st != KL_SUCCESS ? st : KL_MEM_ALLOC_ERROR;
    }
    // Each keeps the maps (sample names and places) of the colour it stands for.
    const std::vector<ZVColorRef> before
        = measured->spaces.empty() ? std::vector<ZVColorRef>() : measured->spaces.front().refs;
    // The boundary between embedded and joined patches in merged, taken before the joined targets
    // are appended to devices.
    const size_t kept = devices.refs.size();
    kaleon::CxfSpaceColors lab;
    lab.space = kZVColorSpaceLab;
    for (size_t i = 0; i < merged.size(); ++i) {
        lab.add(kaleon::makeColor(kZVColorSpaceLab, merged[i].lab.data(), 3));
        // Below kept, the colour stood in that place before; from kept on, joined gives the
        // caller's index. With kept at 900 and joined { 3, 17 }, i = 901 takes measuredColors[17].
        const ZVColorRef from = i < kept ? (i < before.size() ? before[i] : nullptr) : measuredColors[joined[i - kept]];
        if (from && !std::as_const(*from).userMaps().empty()) {
            kaleon::UserMaps& maps = lab.refs.back()->userMaps();
            maps = std::as_const(*from).userMaps();
            // The assignment copied only the map handles, so each map is retained once more for
            // its second holder; otherwise releasing one colour would take the maps from the
            // other.
            for (auto& entry : maps)
                ZVNameValueMapRetain(entry.second);
        }
    }
    for (kaleon::OwnedColor& c : added)
        devices.add(c.release());
    // The old colours may go only now, since the loop above still reads their maps through the
    // pointers in before.
    measured->spaces.clear();
    measured->spaces.push_back(std::move(lab));
    // The code list is cut to match the single Lab space the group now has.
    measured->codes.assign(1, kZVColorSpaceLab);
    const char* text = nullptr;
    const char* unused = nullptr;
    KLStatus st = KL_SUCCESS;
    if (!ZVCxf3WriteStream(stream.h, &text, &unused, &st) || st != KL_SUCCESS || !text)
        return st != KL_SUCCESS ? st : KL_FAILURE;
    tag = textTag(text);
    return KL_SUCCESS;
}

// Shared by both selection setters; group picks which pair of fields is written. The name is
// assigned before its flag, so a failed assignment does not mark a name as set.
void setName(ZVCxf3ProcessFileParamsRef params, ZVUniStringRef name, bool group, KLStatus* status)
{
    if (!params || !name) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    kaleon::guarded<int>(status, 0, [&]() {
        (group ? params->group : params->spec) = name->utf8;
        (group ? params->hasGroup : params->hasSpec) = true;
        setStatus(status, KL_SUCCESS);
        return 0;
    });
}

// A selection never made answers KL_NOT_PRESENT with null, whereas one set to an empty string
// answers that empty string.
ZVUniStringRef copyName(ZVCxf3ProcessFileParamsRef params, bool group, KLStatus* status)
{
    if (!params) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    return kaleon::guarded<ZVUniStringRef>(status, nullptr, [&]() -> ZVUniStringRef {
        if (!(group ? params->hasGroup : params->hasSpec)) {
            setStatus(status, KL_NOT_PRESENT);
            return nullptr;
        }
        setStatus(status, KL_SUCCESS);
        return kaleon::makeString(group ? params->group : params->spec);
    });
}

} // namespace

extern "C" {

// Builds a profile from scratch: settings, then patches, then the optional embedded document, then
// build and save. Nothing is written to path before the final save, so an earlier failure or stop
// leaves an existing file alone.
KL_API ZVDeviceProfileRef ZVCxf3CreateProfileAdv(ZVStreamHandle stream, const ZVColorRef* targets,
    const ZVColorRef* measured, ZVUniStringRef path, int count, ZVProfilePrinterParamsRef params,
    ZVNameValueMapRef metadata, ZVProgressControlRef progress, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!path || !params) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    // Tested before the arrays, so a call with no colours and null arrays answers KL_BAD_PARAMETER
    // rather than KL_INVALID_PTR.
    if (count <= 0) {
        setStatus(status, KL_BAD_PARAMETER);
        return nullptr;
    }
    if (!targets || !measured) {
        setStatus(status, KL_INVALID_PTR);
        return nullptr;
    }
    kaleon::installErrorHandler();
    return kaleon::guarded<ZVDeviceProfileRef>(status, nullptr, [&]() -> ZVDeviceProfileRef {
        kaleon::Progress hold(progress);
        KLStatus st = KL_SUCCESS;
        const ZVColorSpace space = ZVProfilePrinterParamsGetColorSpace(params, &st);
        if (st != KL_SUCCESS || !buildSpace(space)) {
            setStatus(status, st != KL_SUCCESS ? st : KL_COLORSPACE_NOTSUPPORTED);
            return nullptr;
        }
        printer::BuildSpec spec;
        Measurement meas;
        // The settings come first because readPatches needs their channel count, and the measured
        // spectra need the illuminant and matrix filled in here.
        st = readSpec(params, space, spec, meas);
        std::vector<printer::Patch> patches;
        if (st == KL_SUCCESS)
            st = readPatches(targets, measured, count, spec, meas, patches);
        if (st != KL_SUCCESS) {
            setStatus(status, st);
            return nullptr;
        }
        KLStatus cs = KL_SUCCESS;
        if (stream && ZVProfilePrinterParamsGetEnableCxfData(params, &cs)) {
            // The private tag: an ICC 'text' tag of the stream's document.
            const char* text = nullptr;
            const char* unused = nullptr;
            if (!ZVCxf3WriteStream(stream, &text, &unused, &cs) || cs != KL_SUCCESS || !text) {
                // The text is logged even on failure, as it may then hold the writer's message.
                logLine(std::string("ZVCxf3CreateProfileAdv: the stream's document cannot be written: ")
                    + (text ? text : ""));
                setStatus(status, cs != KL_SUCCESS ? cs : KL_FAILURE);
                return nullptr;
            }
            spec.cxfDocument = textTag(text);
        }
        std::vector<std::pair<std::wstring, std::wstring>> meta;
        // The caller's metadata goes ahead of the parameters' attributes. Repeated names are kept,
        // unlike in ZVProfileCreateOptimizedAdv.
        appendMap(metadata, meta);
        meta.insert(meta.end(), spec.meta.begin(), spec.meta.end());
        spec.meta = std::move(meta);
        spec.description = baseName(path->utf8);
        if (hold.stopped()) {
            setStatus(status, KL_STOPPED);
            return nullptr;
        }
        cmsHPROFILE profile = nullptr;
        // The null prior asks for a build from the patches alone, with no source table to start
        // from.
        st = printer::buildFromPatches(spec, std::move(patches), nullptr, hold, profile);
        if (st != KL_SUCCESS) {
            setStatus(status, st);
            return nullptr;
        }
        return save(profile, path->utf8, space, hold, status);
    });
}

// Frees the handle; the profile file it names stays on disk.
KL_API void ZVDeviceProfileRelease(ZVDeviceProfileRef profile)
{
    delete profile;
}

// Answers a new string holding the output path as it was given to the build.
KL_API ZVUniStringRef ZVDeviceProfileCopyPath(ZVDeviceProfileRef profile, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!profile) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    return kaleon::guarded<ZVUniStringRef>(status, nullptr, [&]() {
        setStatus(status, KL_SUCCESS);
        return kaleon::makeString(profile->path);
    });
}

KL_API ZVColorSpace ZVDeviceProfileGetColorSpace(ZVDeviceProfileRef profile, KLStatus* status)
{
    KL_ENTRY(status, kZVColorSpaceUnset);
    if (!profile) {
        setStatus(status, KL_INVALID_HANDLE);
        return kZVColorSpaceUnset;
    }
    setStatus(status, KL_SUCCESS);
    return profile->space;
}

// Improves an existing profile with new measurements in one of two ways: merged with a measurement
// set embedded in the source and built afresh, or used to correct the source's table. The source
// is read into memory, and output is written only by the save at the end.
KL_API ZVDeviceProfileRef ZVProfileCreateOptimizedAdv(ZVUniStringRef source, const ZVColorRef* targets,
    const ZVColorRef* measured, ZVUniStringRef output, int count, ZVProfilePrinterParamsRef params,
    ZVProgressControlRef progress, ZVNameValueMapRef metadata, ZVCxf3ProcessFileParamsRef processParams,
    KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!source || !output || !params) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    if (count <= 0) {
        setStatus(status, KL_BAD_PARAMETER);
        return nullptr;
    }
    if (!targets || !measured) {
        setStatus(status, KL_INVALID_PTR);
        return nullptr;
    }
    kaleon::installErrorHandler();
    return kaleon::guarded<ZVDeviceProfileRef>(status, nullptr, [&]() -> ZVDeviceProfileRef {
        kaleon::Progress hold(progress);
        KLStatus st = KL_SUCCESS;
        _ZVProfile src;
        src.handle = openSource(source->utf8, st);
        if (!src.handle) {
            setStatus(status, st);
            return nullptr;
        }
        const ZVColorSpace sourceSpace = kaleon::engineSpace(cmsGetColorSpace(src.handle));
        // The source must be an output profile with a Lab connection space and device channels
        // that a build can take; others are refused before any sampling.
        if (cmsGetDeviceClass(src.handle) != cmsSigOutputClass || cmsGetPCS(src.handle) != cmsSigLabData
            || !buildSpace(sourceSpace)) {
            setStatus(status, KL_COLORSPACE_NOTSUPPORTED);
            return nullptr;
        }
        const ZVColorSpace wanted = ZVProfilePrinterParamsGetColorSpace(params, &st);
        // Unset parameters accept whatever space the source has; a space that is set must agree
        // with it.
        if (wanted != kZVColorSpaceUnset && wanted != sourceSpace) {
            setStatus(status, KL_COLORSPACE_MISMATCH);
            return nullptr;
        }
        // The source's own parameters travel in its embedded document; without one the caller's
        // parameters stand.
        const std::string document = embeddedDocument(src.handle);
        Stream stream;
        const bool hasDocument = !document.empty() && openDocument(document, stream);
        // Null without a document or when its parameters cannot be read, and the caller's
        // parameters then drive readSpec below.
        Owned<ZVProfilePrinterParamsRef, ZVProfilePrinterParamsRelease> own(
            hasDocument ? embeddedParams(stream) : nullptr);
        printer::BuildSpec spec;
        Measurement meas;
        st = readSpec(own.h ? own.h : params, sourceSpace, spec, meas);
        std::vector<printer::Patch> patches;
        if (st == KL_SUCCESS)
            st = readPatches(targets, measured, count, spec, meas, patches);
        if (st != KL_SUCCESS) {
            setStatus(status, st);
            return nullptr;
        }
        printer::Prior prior;
        // The source is sampled on the grid size the builder uses for its own device-to-Lab table.
        // Both the merge and the correction need this prior.
        st = samplePrior(src.handle, spec, printer::aToBNodes(spec.channels, spec.aToBSize), prior);
        if (st != KL_SUCCESS) {
            setStatus(status, st);
            return nullptr;
        }
        // The source's entries in either form (a version 2 source holds them as text).
        std::vector<std::pair<std::wstring, std::wstring>> sourceMeta;
        if (kaleon::readMetaEntries(src.handle, sourceMeta))
            spec.meta.insert(spec.meta.end(), sourceMeta.begin(), sourceMeta.end());
        std::vector<std::pair<std::wstring, std::wstring>> meta;
        appendMap(metadata, meta);
        // By a set of names: a source's metadata may hold 100,000 entries.
        std::unordered_set<std::wstring> names;
        // Names already given by the caller are entered first, which is what gives them priority
        // over the entries below.
        for (const auto& m : meta)
            names.insert(m.first);
        for (const auto& entry : spec.meta)
            if (names.insert(entry.first).second)
                meta.push_back(entry);
        spec.meta = std::move(meta);
        spec.description = baseName(output->utf8);
        // A document goes on with the optimised profile when the caller asks for CxF data: the merged
        // one after a merge, else the source's (its set is what the corrected table started from).
        KLStatus cs = KL_SUCCESS;
        // Asks the caller's parameters, not the embedded ones, so carrying the document on is the
        // caller's choice for this call.
        const bool carry = hasDocument && ZVProfilePrinterParamsGetEnableCxfData(params, &cs) && cs == KL_SUCCESS;
        if (carry)
            spec.cxfDocument.assign(document.begin(), document.end());
        // The embedded measurement set the caller selects is merged and built afresh; without one
        // the new measurements correct the source's table.
        std::vector<printer::Patch> embedded;
        std::string group;
        std::string reason = "the source has no embedded document";
        // Without a document, embeddedSet is not run and the default reason stays for the log. It
        // has to follow readSpec, whose settings it uses to read the colours.
        const bool merge = hasDocument && embeddedSet(stream, processParams, spec, meas, embedded, group, reason);
        if (!merge)
            logLine("ZVProfileCreateOptimizedAdv: " + reason + "; the source's table is corrected instead");
        if (merge) {
            std::vector<size_t> joined;
            // Turns embedded into the merged set and fills joined with the indexes of the caller's
            // patches that were added, which mergedDocument uses to find their targets.
            st = printer::mergeMeasurements(spec, embedded, patches, prior, hold, joined);
            // Has to come before the build, which moves embedded away. A document that cannot be
            // rewritten fails the whole call.
            if (st == KL_SUCCESS && carry)
                st = mergedDocument(stream, group, sourceSpace, embedded, targets, measured, joined, spec.cxfDocument);
            if (st != KL_SUCCESS) {
                setStatus(status, st);
                return nullptr;
            }
        }
        cmsHPROFILE profile = nullptr;
        // A merged set is built without the prior, as it stands on its own; otherwise the new
        // patches go in with the prior to correct.
        st = merge ? printer::buildFromPatches(spec, std::move(embedded), nullptr, hold, profile)
                   : printer::buildFromPatches(spec, std::move(patches), &prior, hold, profile);
        if (st != KL_SUCCESS) {
            setStatus(status, st);
            return nullptr;
        }
        return save(profile, output->utf8, sourceSpace, hold, status);
    });
}

KL_API ZVCxf3ProcessFileParamsRef ZVCxf3ProcessFileParamsCreate(KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    return kaleon::guarded<ZVCxf3ProcessFileParamsRef>(status, nullptr, [&]() {
        setStatus(status, KL_SUCCESS);
        return new _ZVCxf3ProcessFileParams;
    });
}

KL_API void ZVCxf3ProcessFileParamsRelease(ZVCxf3ProcessFileParamsRef params)
{
    delete params;
}

// Replaces the whole list with copies of the strings, so the caller's map is not needed
// afterwards. The copy is completed before the swap, and a failure part way keeps the old names.
KL_API void ZVCxf3ProcessFileParamsSetColorGroupNames(
    ZVCxf3ProcessFileParamsRef params, ZVNameValueMapRef names, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!params || !names) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    kaleon::guarded<int>(status, 0, [&]() {
        std::vector<std::pair<std::string, std::string>> copy;
        for (const auto& entry : names->entries)
            if (entry.first && entry.second)
                copy.emplace_back(entry.first->utf8, entry.second->utf8);
        params->groupNames.swap(copy);
        setStatus(status, KL_SUCCESS);
        return 0;
    });
}

// The name is not checked against the list here; the lookup happens during the optimisation, so
// names and selections may be set in either order.
KL_API void ZVCxf3ProcessFileParamsSetSelectedColorGroupName(
    ZVCxf3ProcessFileParamsRef params, ZVUniStringRef name, KLStatus* status)
{
    KL_ENTRY(status, );
    setName(params, name, true, status);
}

KL_API void ZVCxf3ProcessFileParamsSetSelectedColorSpecName(
    ZVCxf3ProcessFileParamsRef params, ZVUniStringRef name, KLStatus* status)
{
    KL_ENTRY(status, );
    setName(params, name, false, status);
}

KL_API ZVUniStringRef ZVCxf3ProcessFileParamsCopySelectedColorGroupName(
    ZVCxf3ProcessFileParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    return copyName(params, true, status);
}

KL_API ZVUniStringRef ZVCxf3ProcessFileParamsCopySelectedColorSpecName(
    ZVCxf3ProcessFileParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    return copyName(params, false, status);
}

KL_API ZVNameValueMapRef ZVCxf3ProcessFileParamsCopyColorGroupNames(ZVCxf3ProcessFileParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!params) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    // Starts as a failure so that the map counts as usable only once its creation has reported
    // success.
    KLStatus st = KL_FAILURE;
    ZVNameValueMapRef map = ZVNameValueMapCreate(&st);
    for (const auto& entry : params->groupNames) {
        // Stops at the first failed add. The partly filled map is then released below, so the
        // caller gets a complete copy or null.
        if (st != KL_SUCCESS)
            break;
        ZVUniStringRef key = ZVUniStringCreate(entry.first.c_str());
        ZVUniStringRef value = ZVUniStringCreate(entry.second.c_str());
        ZVNameValueMapAddValue(map, key, value, &st);
        // The references made in this pass are dropped whether or not the add succeeded, so
        // leaving the loop early leaks neither string.
        ZVUniStringRelease(key);
        ZVUniStringRelease(value);
    }
    if (st != KL_SUCCESS) {
        ZVNameValueMapRelease(map);
        map = nullptr;
    }
    setStatus(status, st);
    return map;
}
}
