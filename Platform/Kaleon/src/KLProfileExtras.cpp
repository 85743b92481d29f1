// Smaller profile services: extra-ink colours, contrast ratio, optimisation targets, viewing
// environments and the extra-ink reference profiles.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>

#include "Colorimetry.h"
#include "GamutInternal.h"
#include "InkMixing.h"
#include "Kaleon/KLBlackGeneration.h"
#include "Kaleon/KLColorSpace.h"
#include "Numbers.h"
#include "PrinterBuilder.h"
#include "ProfileInternal.h"
#include "ProfileSave.h"

using kaleon::setStatus;

// Releases its illuminant when destroyed. Copying is deleted because two copies would release the
// same illuminant twice.
struct _ZVViewingEnvironment : kaleon::Counted {
    ZVIlluminantRef illuminant = nullptr;
    _ZVViewingEnvironment() = default;
    _ZVViewingEnvironment(const _ZVViewingEnvironment&) = delete;
    _ZVViewingEnvironment& operator=(const _ZVViewingEnvironment&) = delete;
    ~_ZVViewingEnvironment() { ZVIlluminantRelease(illuminant); }
};

namespace {

// Hands the colours over to the caller as a plain array. The vector is cleared last, so a
// ColorsGuard holding it no longer releases them; if the allocation throws, the guard still has
// them all.
ZVColorRef* newArray(std::vector<ZVColorRef>& colors, unsigned long* count)
{
    auto* array = new ZVColorRef[colors.empty() ? 1 : colors.size()];
    std::copy(colors.begin(), colors.end(), array);
    if (count)
        *count = static_cast<unsigned long>(colors.size());
    colors.clear();
    return array;
}

// Releases the colours gathered so far when a function leaves early or an exception passes. After
// newArray the list is empty and the destructor does nothing.
struct ColorsGuard {
    std::vector<ZVColorRef> colors;
    ~ColorsGuard()
    {
        for (ZVColorRef c : colors)
            ZVColorRelease(c);
    }
};

// Expects 5 to 8; ZVProfileCmykPlusNCreate ensures this by its check of the colour count.
cmsColorSpaceSignature inkSpace(int inks)
{
    switch (inks) {
    case 5:
        return cmsSig5colorData;
    case 6:
        return cmsSig6colorData;
    case 7:
        return cmsSig7colorData;
    default:
        return cmsSig8colorData;
    }
}

// Called by LittleCMS for each grid node of the ink to Lab table. The 16-bit inputs become
// coverages from 0 to 1, so 65535 is a solid ink, and slots beyond the model's inks stay 0.
// Returning 0 would stop the sampling.
int cmykPlusNSampler(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo)
{
    const auto* model = static_cast<const kaleon::InkMixing*>(cargo);
    double coverage[8] = { 0 };
    for (std::size_t i = 0; i < model->inks.size(); ++i)
        coverage[i] = in[i] / 65535.0;
    const cmsCIELab lab = model->relativeLab(coverage);
    cmsFloat2LabEncoded(out, &lab);
    return 1;
}

// The tag gets its own copy of the text, so the text object is freed whether or not the write
// worked.
bool writeText(cmsHPROFILE profile, cmsTagSignature tag, const char* text)
{
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    const bool ok = mlu && cmsMLUsetASCII(mlu, "en", "US", text) && cmsWriteTag(profile, tag, mlu);
    if (mlu)
        cmsMLUfree(mlu);
    return ok;
}

// The Lab -> ink table of the model from the printer builder's separation: medium black, each
// extra ink in the hue sector of its solid. Null when stopped or out of memory.
bool cmykPlusNSeparation(const kaleon::InkMixing& model, int nodes, std::vector<cmsUInt16Number>& table)
{
    namespace printer = kaleon::printer;
    const int inks = int(model.inks.size());
    printer::BuildSpec spec;
    // Relies on the ink spaces having consecutive values: six inks give kZVColorSpace5Color + 1.
    spec.space = ZVColorSpace(kZVColorSpace5Color + inks - 5);
    spec.channels = inks;
    spec.inkLimit = double(inks);
    const double *x = nullptr, *y = nullptr;
    long count = 0;
    // The curve is optional: if it cannot be had or has fewer than two points, the spec keeps its
    // default black curve.
    if (ZVBlackGenerationGetPresetBlackCurve(10.0, 100.0, kZVBlackCurveMedium, &x, &y, &count) == KL_SUCCESS
        && count >= 2) {
        spec.blackX.assign(x, x + count);
        spec.blackY.assign(y, y + count);
    }
    // One default entry for each ink after the first four, so six inks make two.
    spec.extras.assign(size_t(inks - 4), printer::ExtraInk {});
    printer::GridModel forward;
    forward.resize(inks, printer::aToBNodes(inks, 3));
    std::vector<double> at(static_cast<size_t>(inks));
    // Evaluates the same model that fills the AToB table, so both directions of the profile
    // describe the same inks.
    for (size_t node = 0; node < forward.size(); ++node) {
        forward.position(node, at.data());
        const cmsCIELab lab = model.relativeLab(at.data());
        forward.nodes[node] = { lab.L, lab.a, lab.b };
    }
    kaleon::Progress none(nullptr);
    return printer::separationTable(spec, forward, nodes, none, table) == KL_SUCCESS;
}

const char* const kInkNames[8] = { "Cyan", "Magenta", "Yellow", "Black", "Extra 1", "Extra 2", "Extra 3", "Extra 4" };

// The profile of the model, or null. The tables hold media-relative values and 'wtpt' the paper, so
// the CMM makes absolute colorimetry from it; with one meaning for every intent, the intents share
// one table each way.
cmsHPROFILE cmykPlusNProfile(const kaleon::InkMixing& model)
{
    const int inks = int(model.inks.size());
    // The grid gets coarser as inks are added, because nodes grow as a power of the ink count: 7
    // to the 5th is 16807, 5 to the 6th is 15625, 4 to the 7th is 16384 and 4 to the 8th is 65536.
    const int grid = inks == 5 ? 7 : inks == 6 ? 5 : 4;
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    if (!profile)
        return nullptr;
    cmsSetProfileVersion(profile, 4.3);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, inkSpace(inks));
    cmsSetPCS(profile, cmsSigLabData);
    cmsSetHeaderRenderingIntent(profile, INTENT_PERCEPTUAL);
    std::vector<cmsUInt16Number> separation;
    // The 17 nodes per axis must match the grid size given to cmsStageAllocCLut16bit for the Lab
    // to ink table below, which reads this vector as 17 x 17 x 17 nodes with one value per ink.
    bool ok = cmykPlusNSeparation(model, 17, separation);
    // Direction 0 builds the ink to Lab table by sampling the model, direction 1 the Lab to ink
    // table from the separation. A failure in the first skips the second.
    for (int direction = 0; ok && direction < 2; ++direction) {
        const cmsUInt32Number in = direction == 0 ? cmsUInt32Number(inks) : 3;
        const cmsUInt32Number out = direction == 0 ? 3 : cmsUInt32Number(inks);
        cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, in, out);
        cmsStage* table = direction == 0 ? cmsStageAllocCLut16bit(nullptr, cmsUInt32Number(grid), in, out, nullptr)
                                         : cmsStageAllocCLut16bit(nullptr, 17, in, out, separation.data());
        // Null curves are identity curves. They stand on both sides of the grid because the ICC
        // table types pair a grid with curves at input and output.
        ok = pipeline && table
            && (direction == 1
                || cmsStageSampleCLut16bit(table, cmykPlusNSampler, const_cast<kaleon::InkMixing*>(&model), 0))
            && cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, in, nullptr))
            && cmsPipelineInsertStage(pipeline, cmsAT_END, table);
        // If a step before this failed, table still belongs to this function and is freed below.
        // Once inserted it is freed with the pipeline, and freeing it here too would be a double
        // free.
        if (ok)
            table = nullptr; // owned by the pipeline now
        ok = ok && cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, out, nullptr))
            && cmsWriteTag(profile, direction == 0 ? cmsSigAToB0Tag : cmsSigBToA0Tag, pipeline);
        if (direction == 0)
            ok = ok && cmsLinkTag(profile, cmsSigAToB1Tag, cmsSigAToB0Tag)
                && cmsLinkTag(profile, cmsSigAToB2Tag, cmsSigAToB0Tag);
        else
            ok = ok && cmsLinkTag(profile, cmsSigBToA1Tag, cmsSigBToA0Tag)
                && cmsLinkTag(profile, cmsSigBToA2Tag, cmsSigBToA0Tag);
        if (table)
            cmsStageFree(table);
        // cmsWriteTag has stored a copy, so the pipeline is freed on success as well.
        if (pipeline)
            cmsPipelineFree(pipeline);
    }
    const cmsCIEXYZ white = model.paper;
    ok = ok && cmsWriteTag(profile, cmsSigMediaWhitePointTag, &white) && kaleon::writeGamutTag(profile) == KL_SUCCESS
        && writeText(
            profile, cmsSigProfileDescriptionTag, ("Velquor CMYK + " + std::to_string(inks - 4) + " inks").c_str())
        && writeText(profile, cmsSigCopyrightTag, "No copyright, use freely");
    // The colorant table keeps the inks as measured: callers read them back as the measurements, and
    // an ink at the edge of the PCS (b -128) would not survive the shift to media-relative values.
    cmsNAMEDCOLORLIST* colorants = ok ? cmsAllocNamedColorList(nullptr, cmsUInt32Number(inks), 0, "", "") : nullptr;
    for (int i = 0; colorants && ok && i < inks; ++i) {
        double full[8] = { 0 };
        // One solid ink at a time, with the others at 0, gives the colour of that ink alone.
        full[i] = 1.0;
        const cmsCIELab lab = model.lab(full);
        cmsUInt16Number pcs[3];
        cmsFloat2LabEncoded(pcs, &lab);
        // The list was allocated with no device channels, so these zeros only fill the argument.
        cmsUInt16Number device[cmsMAXCHANNELS] = { 0 };
        ok = cmsAppendNamedColor(colorants, kInkNames[i], pcs, device);
    }
    ok = ok && colorants && cmsWriteTag(profile, cmsSigColorantTableTag, colorants);
    if (colorants)
        cmsFreeNamedColorList(colorants);
    // The ID is a checksum of the finished profile, so it comes after the last tag; a tag written
    // later would make it stale.
    if (!ok || !cmsMD5computeID(profile)) {
        cmsCloseProfile(profile);
        return nullptr;
    }
    return profile;
}

// Plain distance in Lab: a difference of 3 in a and 4 in b gives 5.
double deltaE(const cmsCIELab& a, const cmsCIELab& b)
{
    return cmsDeltaE(&a, &b);
}

} // namespace

KL_API void ZVReleaseChart(ZVColorRef* colors, unsigned long count)
{
    ZVColorArrayRelease(colors, count);
}

// Returns the colorants after the first four, which are taken to be the process inks. A six-ink
// profile with a full colorant table gives two Lab colours.
KL_API void ZVProfileGetExtraColorData(
    ZVProfileRef profile, unsigned long* processInks, ZVColorRef** colors, unsigned long* count, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!profile || !profile->handle) {
        setStatus(status, KL_INVALID_PROFILE_HANDLE);
        return;
    }
    if (!count || !colors) {
        setStatus(status, KL_INVALID_PTR);
        return;
    }
    *colors = nullptr;
    *count = 0;
    kaleon::guarded<ZVColorRef*>(status, nullptr, [&]() -> ZVColorRef* {
        const ZVColorSpace space = kaleon::engineSpace(cmsGetColorSpace(profile->handle));
        if (space < kZVColorSpace5Color || space > kZVColorSpace8Color) {
            setStatus(status, KL_COLORSPACE_NOTSUPPORTED);
            return nullptr;
        }
        // The list belongs to the profile and must not be freed here.
        auto* list = static_cast<cmsNAMEDCOLORLIST*>(cmsReadTag(profile->handle, cmsSigColorantTableTag));
        const int entries = list ? int(cmsNamedColorCount(list)) : 0;
        // Covers a missing table as well as one that holds no ink beyond the first four.
        if (entries <= 4) {
            setStatus(status, KL_ICC_MISS_TAG);
            return nullptr;
        }
        ColorsGuard made;
        for (int i = 4; i < entries; ++i) {
            char name[256];
            cmsUInt16Number pcs[3];
            if (!cmsNamedColorInfo(list, cmsUInt32Number(i), name, nullptr, nullptr, pcs, nullptr)) {
                setStatus(status, KL_ERROR_READ_TAG);
                return nullptr;
            }
            cmsCIELab lab;
            // Colorant values are stored in the profile's connection space, so XYZ ones are
            // decoded as XYZ and converted against D50; both ways end in Lab.
            if (cmsGetPCS(profile->handle) == cmsSigXYZData) {
                cmsCIEXYZ xyz;
                cmsXYZEncoded2Float(&xyz, pcs);
                cmsXYZ2Lab(cmsD50_XYZ(), &lab, &xyz);
            } else {
                cmsLabEncoded2Float(&lab, pcs);
            }
            made.colors.push_back(kaleon::makeColor(kZVColorSpaceLab, { lab.L, lab.a, lab.b }));
        }
        // The process ink count is optional and is written once all the colours have been made.
        if (processInks)
            *processInks = 4;
        *colors = newArray(made.colors, count);
        setStatus(status, KL_SUCCESS);
        return *colors;
    });
}

// Returns 1 with the ratio set, or 0 with the reason in status. A ContrastRatio entry in the
// metadata comes first; otherwise a display profile's ratio is worked out from its black point.
KL_API int ZVProfileGetContrastRatio(ZVUniStringRef path, double* ratio, KLStatus* status)
{
    KL_ENTRY(status, 0);
    if (!path) {
        setStatus(status, KL_INVALID_HANDLE);
        return 0;
    }
    if (!ratio) {
        setStatus(status, KL_INVALID_PTR);
        return 0;
    }
    kaleon::installErrorHandler();
    return kaleon::guarded<int>(status, 0, [&]() -> int {
        _ZVProfile profile;
        profile.handle = kaleon::openProfileFile(ZVUniStringToUtf8(path));
        if (!profile.handle) {
            setStatus(status, KL_ERROR_OPEN_PROFILE);
            return 0;
        }
        // The builder's own value when it wrote one.
        std::vector<std::pair<std::wstring, std::wstring>> entries;
        if (kaleon::readMetaEntries(profile.handle, entries)) {
            for (const auto& entry : entries) {
                if (entry.first != L"ContrastRatio")
                    continue;
                double value = 0;
                // An entry that does not parse or is not positive is passed over, and the search
                // goes on before falling back to the black point.
                if (kaleon::parseNumber(std::wstring_view(entry.second), value) && value > 0) {
                    *ratio = value;
                    setStatus(status, KL_SUCCESS);
                    return 1;
                }
            }
        }
        if (cmsGetDeviceClass(profile.handle) != cmsSigDisplayClass) {
            setStatus(status, KL_NOT_PRESENT);
            return 0;
        }
        cmsCIEXYZ black;
        // Written as a negated comparison so that a NaN fails too. The limit keeps the division
        // below from blowing up; a black Y of 0.001 against a white of 1 gives a ratio of 1000.
        if (!cmsDetectBlackPoint(&black, profile.handle, INTENT_RELATIVE_COLORIMETRIC, 0) || !(black.Y > 1e-6)) {
            setStatus(status, KL_MATH_ERROR);
            return 0;
        }
        *ratio = 1.0 / black.Y;
        setStatus(status, KL_SUCCESS);
        return 1;
    });
}

// Picks the device colours that the profile reproduces worst when sent to Lab, back to device and
// to Lab again. There are 21 grey steps and 3000 random points, so a larger request still returns
// 3021 colours; count holds the true number.
KL_API ZVColorRef* ZVOptimizedTargetCreateFromProfile(
    ZVUniStringRef path, long requested, unsigned long* count, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!path) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    if (!count || requested < 1 || requested > 10000) {
        setStatus(status, !count ? KL_INVALID_PTR : KL_BAD_PARAMETER);
        return nullptr;
    }
    kaleon::installErrorHandler();
    return kaleon::guarded<ZVColorRef*>(status, nullptr, [&]() -> ZVColorRef* {
        _ZVProfile device, lab;
        device.handle = kaleon::openProfileFile(ZVUniStringToUtf8(path));
        lab.handle = cmsCreateLab4Profile(nullptr);
        if (!device.handle || !lab.handle) {
            setStatus(status, KL_ERROR_OPEN_PROFILE);
            return nullptr;
        }
        const ZVColorSpace space = kaleon::engineSpace(cmsGetColorSpace(device.handle));
        double scale = 1;
        const cmsUInt32Number format = kaleon::formatFor(space, scale);
        unsigned long channels = 0;
        // Lab and XYZ have formats but are no device spaces, so they are refused by name.
        if (!format || space == kZVColorSpaceLab || space == kZVColorSpaceXYZ
            || !ZVColorSpaceCoordinateCount(space, &channels)) {
            setStatus(status, KL_COLORSPACE_NOTSUPPORTED);
            return nullptr;
        }
        cmsHTRANSFORM forward = cmsCreateTransform(
            device.handle, format, lab.handle, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
        cmsHTRANSFORM inverse = cmsCreateTransform(
            lab.handle, TYPE_Lab_DBL, device.handle, format, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
        // Either transform may have been made without the other, so each is tested before it is
        // deleted.
        if (!forward || !inverse) {
            if (forward)
                cmsDeleteTransform(forward);
            if (inverse)
                cmsDeleteTransform(inverse);
            setStatus(status, KL_ERROR_CREATING_TRANSFORM);
            return nullptr;
        }
        // Candidates: the grey axis and points on the device gamut's surface (one ink at an end).
        // LittleCMS's double formats take RGB and XYZ on 0..1 and inks on 0..100.
        const double top = space == kZVColorSpaceRGB ? 1.0 : 100.0;
        // The fixed seed makes repeated calls draw the same candidates.
        std::mt19937 random(4711);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        std::vector<std::vector<double>> candidates;
        for (int step = 0; step <= 20; ++step) {
            std::vector<double> v(channels, 0.0);
            const double level = top * step / 20.0;
            // For ink spaces the ramp runs over the first three channels and leaves black and the
            // extra inks at 0.
            const unsigned long chromatic = space == kZVColorSpaceRGB ? channels : std::min<unsigned long>(3, channels);
            for (unsigned long c = 0; c < chromatic; ++c)
                v[c] = space == kZVColorSpaceRGB ? top - level : level;
            candidates.push_back(v);
        }
        for (int i = 0; i < 3000; ++i) {
            std::vector<double> v(channels);
            for (unsigned long c = 0; c < channels; ++c)
                v[c] = top * unit(random);
            // Forces one randomly chosen channel to 0 or full, which moves the point onto a face
            // of the device cube.
            v[std::size_t(random() % channels)] = (random() & 1) ? top : 0.0;
            candidates.push_back(v);
        }
        std::vector<std::pair<double, std::size_t>> errors;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            cmsCIELab first, second;
            std::vector<double> back(channels);
            // The first Lab value is what the device colour gives, the second what it gives after
            // the way through the inverse table. Their distance is the error, kept with the
            // candidate's index so that sorting need not move the colours.
            cmsDoTransform(forward, candidates[i].data(), &first, 1);
            cmsDoTransform(inverse, &first, back.data(), 1);
            cmsDoTransform(forward, back.data(), &second, 1);
            errors.emplace_back(deltaE(first, second), i);
        }
        cmsDeleteTransform(forward);
        cmsDeleteTransform(inverse);
        // Largest error first. The stable sort keeps equal errors in candidate order, with the
        // grey steps ahead of the random points.
        std::stable_sort(errors.begin(), errors.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        ColorsGuard made;
        const double engineScale = space == kZVColorSpaceRGB ? 255.0 : 1.0;
        for (std::size_t i = 0; i < errors.size() && long(made.colors.size()) < requested; ++i) {
            // Takes a copy, so the scaling to the engine's 0..255 for RGB leaves the candidate as
            // it was.
            std::vector<double> v = candidates[errors[i].second];
            for (double& x : v)
                x *= engineScale;
            made.colors.push_back(kaleon::makeColor(space, v));
        }
        setStatus(status, KL_SUCCESS);
        return newArray(made.colors, count);
    });
}

KL_API ZVViewingEnvironmentRef ZVViewingEnvironmentCreateWithIlluminant(ZVIlluminantRef illuminant, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!illuminant) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    return kaleon::guarded<ZVViewingEnvironmentRef>(status, nullptr, [&]() -> ZVViewingEnvironmentRef {
        auto* environment = new _ZVViewingEnvironment;
        environment->illuminant = illuminant;
        setStatus(status, KL_SUCCESS);
        return environment;
    });
}

KL_API ZVIlluminantRef ZVViewingEnvironmentCreateIlluminantCopy(ZVViewingEnvironmentRef environment, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!environment) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    return ZVIlluminantCopy(environment->illuminant, status);
}

KL_API void ZVViewingEnvironmentRelease(ZVViewingEnvironmentRef environment)
{
    delete environment;
}

// Builds a profile from measured Lab colours and saves it. The order matters: paper first, then
// cyan, magenta, yellow and black, then the extra inks, as in kInkNames.
KL_API void ZVProfileCmykPlusNCreate(
    const ZVColorRef* colors, unsigned long count, ZVUniStringRef path, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!colors || !path) {
        setStatus(status, !path ? KL_INVALID_HANDLE : KL_INVALID_PTR);
        return;
    }
    // Paper plus five to eight inks: seven colours, for instance, make a six-ink profile with two
    // extra inks.
    if (count < 6 || count > 9) {
        setStatus(status, KL_BAD_PARAMETER);
        return;
    }
    kaleon::installErrorHandler();
    kaleon::guarded<int>(status, 0, [&]() {
        kaleon::InkMixing model;
        for (unsigned long i = 0; i < count; ++i) {
            const ZVColorRef c = colors[i];
            if (!c) {
                setStatus(status, KL_INVALID_HANDLE);
                return 0;
            }
            if (c->space != kZVColorSpaceLab || c->coords.size() != 3) {
                setStatus(status, KL_COLORSPACE_MISMATCH);
                return 0;
            }
            const cmsCIELab lab = { c->coords[0], c->coords[1], c->coords[2] };
            // Negated so that a NaN is refused along with an L of 0 or less or above 100.
            if (!(lab.L > 0.0 && lab.L <= 100.0)) {
                setStatus(status, KL_OUT_OF_RANGE);
                return 0;
            }
            if (i == 0)
                model.paper = kaleon::InkMixing::xyzOf(lab);
            else
                model.inks.push_back(kaleon::InkMixing::xyzOf(lab));
        }
        cmsHPROFILE profile = cmykPlusNProfile(model);
        if (!profile) {
            setStatus(status, KL_ICC_ERROR);
            return 0;
        }
        // The save result is kept so that the profile can be closed before status is set, whether
        // or not the save worked.
        const KLStatus saved = kaleon::saveProfileReplacing(profile, ZVUniStringToUtf8(path));
        cmsCloseProfile(profile);
        setStatus(status, saved);
        return 0;
    });
}
