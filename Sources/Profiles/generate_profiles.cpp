// Writes the program's standard ICC profiles into a folder at build time.
//
// The working-space profiles come from LittleCMS's built-ins. The CMYK and extra-ink printer
// profiles describe a synthetic press: a subtractive ink model sampled into the AToB0 table and
// inverted numerically for BToA0, so transforms through them behave like a plausible printer. The
// press has one rendering for every intent, so AToB1/AToB2 and BToA1/BToA2 share those tables; the
// 'gamt' tag comes from the engine's gamut boundary of the finished tables.
#include <lcms2.h>

#include "GamutInternal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Rgb = std::array<double, 3>;

// Reflectance of each ink at full coverage in three broad bands (red, green, blue).
struct Ink {
    // Written to the colorant table by printerProfile, as the name of the matching device channel.
    const char* name;
    // Fractions from 0 to 1 in band order red, green, blue. Solid cyan reflects only 0.05 of the
    // red band but 0.85 of the blue.
    Rgb reflectance;
};
// The extra inks in the program's default slot order: orange, green, red, blue.
const Ink kInks[] = {
    { "Cyan", { 0.05, 0.45, 0.85 } },
    { "Magenta", { 0.85, 0.10, 0.45 } },
    { "Yellow", { 0.90, 0.85, 0.08 } },
    { "Black", { 0.03, 0.03, 0.03 } },
    { "Orange", { 0.95, 0.35, 0.02 } },
    { "Green", { 0.05, 0.75, 0.10 } },
    { "Red", { 0.90, 0.05, 0.05 } },
    { "Blue", { 0.08, 0.10, 0.85 } },
};
// Bare paper is the starting value in reflectanceOf and the divisor in labOf, so a change here
// shifts each colour of the printer profiles and the white point written with them.
const Rgb kPaper = { 0.92, 0.92, 0.90 };

// Band reflectances to XYZ (D50, Y = 1 for a perfect white): the sRGB primaries adapted to D50.
const double kBandToXyz[3][3]
    = { { 0.4360747, 0.3850649, 0.1430804 }, { 0.2225045, 0.7168786, 0.0606169 }, { 0.0139322, 0.0971045, 0.7141733 } };

Rgb reflectanceOf(const double* coverage, int inks)
{
    Rgb r = kPaper;
    // The factors multiply, so the order in which inks are laid down makes no difference, and a
    // channel at 0 leaves the colour unchanged. That lets invert model four inks only while the
    // extra ones stay at zero.
    for (int i = 0; i < inks; ++i) {
        // A mild dot gain: 50 % nominal prints as about 62 %.
        const double c = std::clamp(coverage[i], 0.0, 1.0);
        const double a = 1.0 - std::pow(1.0 - c, 1.4);
        for (int band = 0; band < 3; ++band)
            r[size_t(band)] *= 1.0 - a * (1.0 - kInks[i].reflectance[size_t(band)]);
    }
    return r;
}

// A plain matrix product. The middle row sums to 1, so bands of { 1, 1, 1 } give Y = 1, and the
// three rows together give the D50 white.
cmsCIEXYZ xyzOf(const Rgb& r)
{
    cmsCIEXYZ xyz;
    xyz.X = kBandToXyz[0][0] * r[0] + kBandToXyz[0][1] * r[1] + kBandToXyz[0][2] * r[2];
    xyz.Y = kBandToXyz[1][0] * r[0] + kBandToXyz[1][1] * r[1] + kBandToXyz[1][2] * r[2];
    xyz.Z = kBandToXyz[2][0] * r[0] + kBandToXyz[2][1] * r[1] + kBandToXyz[2][2] * r[2];
    return xyz;
}

// Measures against a perfect white instead of the paper, so bare paper comes out at about L 96.8.
// printerProfile needs this for the media white point; the tables use labOf.
cmsCIELab absoluteLabOf(const Rgb& r)
{
    const cmsCIEXYZ xyz = xyzOf(r);
    cmsCIELab lab;
    cmsXYZ2Lab(cmsD50_XYZ(), &lab, &xyz);
    return lab;
}

// The tables hold media-relative colorimetry: paper is the PCS white.
cmsCIELab labOf(const Rgb& r)
{
    const cmsCIEXYZ xyz = xyzOf(r);
    const cmsCIEXYZ paper = xyzOf(kPaper);
    const cmsCIEXYZ* d50 = cmsD50_XYZ();
    // Scales each XYZ component so that the paper lands exactly on D50. With no ink, xyz equals
    // paper and the result is Lab 100, 0, 0.
    const cmsCIEXYZ relative { xyz.X * d50->X / paper.X, xyz.Y * d50->Y / paper.Y, xyz.Z * d50->Z / paper.Z };
    cmsCIELab lab;
    cmsXYZ2Lab(d50, &lab, &relative);
    return lab;
}

// The cargo handed through LittleCMS to both samplers. The code that uses it needs inks between 4
// and 8: invert writes four channels without checking, and the coverage buffers hold eight.
struct Model {
    int inks;
};

// Called by LittleCMS once for each grid node of the AToB table. Node positions arrive as 16-bit
// values, so 65535 means full coverage, and the Lab result leaves in the 16-bit PCS encoding.
int forwardSampler(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo)
{
    const auto* model = static_cast<const Model*>(cargo);
    double coverage[8];
    for (int i = 0; i < model->inks; ++i)
        coverage[i] = in[i] / 65535.0;
    const cmsCIELab lab = labOf(reflectanceOf(coverage, model->inks));
    cmsFloat2LabEncoded(out, &lab);
    // A zero here would tell LittleCMS to stop sampling, and the table would be reported as
    // failed.
    return 1;
}

// Finds C, M, Y for a Lab colour with black from a grey-component rule; extra inks stay at 0.
void invert(const cmsCIELab& target, double* coverage, int inks)
{
    // Clears all channels first, since only the first four are set at the end. This is what keeps
    // the extra inks at exactly 0 in the BToA tables.
    std::fill(coverage, coverage + inks, 0.0);
    double cmy[3] = { 0.5, 0.5, 0.5 };
    // Returns the squared Lab distance between the printed trial and the target, and hands back
    // the signed differences that the solver below needs. Black is derived from the trial inside
    // the function, so the solver sees how much black darkens the colour while it varies only C, M
    // and Y.
    auto error = [&](const double* c3, double& dL, double& da, double& db) {
        double full[8] = { 0 };
        const double grey = std::min({ c3[0], c3[1], c3[2] });
        full[0] = c3[0];
        full[1] = c3[1];
        full[2] = c3[2];
        // Black starts once the smallest of C, M and Y passes 0.4 and reaches 1 when all three are
        // solid. A grey part of 0.7 gives (0.7 - 0.4) / 0.6 = 0.5.
        full[3] = std::max(0.0, grey - 0.4) / 0.6;
        const cmsCIELab lab = labOf(reflectanceOf(full, 4));
        dL = lab.L - target.L;
        da = lab.a - target.a;
        db = lab.b - target.b;
        return dL * dL + da * da + db * db;
    };
    // A coarse search first: the dot-gain curve flattens the slopes near solid ink.
    double best = 1e30;
    // Tries 9 * 9 * 9 = 729 combinations in steps of 0.125 and keeps the closest as the start for
    // the refinement.
    for (int c = 0; c <= 8; ++c)
        for (int m = 0; m <= 8; ++m)
            for (int y = 0; y <= 8; ++y) {
                const double trial[3] = { c / 8.0, m / 8.0, y / 8.0 };
                double d[3];
                const double cost = error(trial, d[0], d[1], d[2]);
                if (cost < best) {
                    best = cost;
                    std::copy(trial, trial + 3, cmy);
                }
            }
    // Refines the start with up to 40 damped Gauss-Newton steps. A colour the press cannot print
    // never gets under the cost limit, so the cap is what ends the loop for it if the determinant
    // test does not.
    for (int iteration = 0; iteration < 40; ++iteration) {
        double e[3];
        const double cost = error(cmy, e[0], e[1], e[2]);
        // The cost is a squared distance, so 1e-6 means a Lab difference of 0.001.
        if (cost < 1e-6)
            break;
        double jacobian[3][3];
        for (int k = 0; k < 3; ++k) {
            double shifted[3] = { cmy[0], cmy[1], cmy[2] };
            // The step points towards the middle of the range. At an ink of 1.0 a positive step
            // would be cut back by the clamp in reflectanceOf, and the measured slope would lose
            // that ink's effect.
            const double h = shifted[k] > 0.5 ? -1e-4 : 1e-4;
            shifted[k] += h;
            double d[3];
            error(shifted, d[0], d[1], d[2]);
            for (int r = 0; r < 3; ++r)
                jacobian[r][k] = (d[r] - e[r]) / h;
        }
        // Damped least squares step.
        double jtj[3][3] = { { 0 } }, jte[3] = { 0 };
        for (int a = 0; a < 3; ++a) {
            for (int b = 0; b < 3; ++b)
                for (int r = 0; r < 3; ++r)
                    jtj[a][b] += jacobian[r][a] * jacobian[r][b];
            for (int r = 0; r < 3; ++r)
                jte[a] += jacobian[r][a] * e[r];
            // The damping is one percent of the diagonal plus a small constant. The constant keeps
            // the system solvable when an ink has almost no slope and its row and column are near
            // zero.
            jtj[a][a] += 1e-3 + 1e-2 * jtj[a][a];
        }
        const double det = jtj[0][0] * (jtj[1][1] * jtj[2][2] - jtj[1][2] * jtj[2][1])
            - jtj[0][1] * (jtj[1][0] * jtj[2][2] - jtj[1][2] * jtj[2][0])
            + jtj[0][2] * (jtj[1][0] * jtj[2][1] - jtj[1][1] * jtj[2][0]);
        // A vanishing determinant would make the division below blow up, so the best values so far
        // are kept.
        if (std::abs(det) < 1e-18)
            break;
        double step[3];
        // Cramer's rule: column k is replaced by the right-hand side, and the ratio of the
        // determinants is the step for ink k. The copy keeps jtj intact for the next ink.
        for (int k = 0; k < 3; ++k) {
            double m[3][3];
            std::memcpy(m, jtj, sizeof m);
            for (int r = 0; r < 3; ++r)
                m[r][k] = jte[r];
            step[k]
                = (m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
                      + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]))
                / det;
        }
        // Clamping after each step keeps the inks printable, so a target outside the gamut ends
        // with some inks at 0 or 1.
        for (int k = 0; k < 3; ++k)
            cmy[k] = std::clamp(cmy[k] - step[k], 0.0, 1.0);
    }
    const double grey = std::min({ cmy[0], cmy[1], cmy[2] });
    coverage[0] = cmy[0];
    coverage[1] = cmy[1];
    coverage[2] = cmy[2];
    // Must stay the same rule as in the error function above; otherwise the returned black would
    // not belong to the C, M and Y that were solved for.
    coverage[3] = std::max(0.0, grey - 0.4) / 0.6;
}

// The counterpart of forwardSampler for the BToA table: decodes the Lab node, solves for the inks
// and scales them to 16 bits. Each node costs at least the whole coarse search, which makes this
// the slow part of a run.
int inverseSampler(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo)
{
    const auto* model = static_cast<const Model*>(cargo);
    cmsCIELab lab;
    cmsLabEncoded2Float(&lab, in);
    double coverage[8];
    invert(lab, coverage, model->inks);
    for (int i = 0; i < model->inks; ++i)
        out[i] = cmsUInt16Number(std::lround(std::clamp(coverage[i], 0.0, 1.0) * 65535.0));
    return 1;
}

// LittleCMS stores its own copy of the text when the tag is written, so the mlu is freed here on
// success as well as on failure.
bool writeText(cmsHPROFILE profile, cmsTagSignature tag, const char* text)
{
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    const bool ok = mlu && cmsMLUsetASCII(mlu, "en", "US", text) && cmsWriteTag(profile, tag, mlu);
    cmsMLUfree(mlu);
    return ok;
}

bool describe(cmsHPROFILE profile, const char* description)
{
    return writeText(profile, cmsSigProfileDescriptionTag, description)
        && writeText(profile, cmsSigCopyrightTag, "No copyright, use freely");
}

// Takes over the profile: a non-null handle is closed on every path, and the caller must not use
// it again. A null handle, which is how the builders report failure, gives false without a
// message.
bool saveAndClose(cmsHPROFILE profile, const std::string& path)
{
    if (!profile)
        return false;
    // Written beside the target and renamed, so an interrupted build never leaves half a profile.
    const std::string temporary = path + ".part";
    const bool saved = cmsSaveProfileToFile(profile, temporary.c_str());
    cmsCloseProfile(profile);
    if (!saved || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        std::fprintf(stderr, "generate_profiles: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// Any count other than 4 to 7 falls through to the eight-colour space; main asks for 4 to 8.
cmsColorSpaceSignature inkSpace(int inks)
{
    switch (inks) {
    case 4:
        return cmsSigCmykData;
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

// 'gamt' (0 in gamut, 1 outside) from the engine's boundary of the profile as it stands.
bool writeGamutTag(cmsHPROFILE profile)
{
    // The namespace is required: without it the name would resolve to this function itself and
    // recurse.
    return kaleon::writeGamutTag(profile) == KL_SUCCESS;
}

// Builds a complete output profile in memory, or returns null after closing what was begun. The
// caller owns the result.
cmsHPROFILE printerProfile(int inks)
{
    Model model { inks };
    // Nodes per axis shrink as inks are added because the table grows as grid to the power of
    // inks: 9^4 = 6561 nodes for CMYK, 7^5 = 16807 for five inks, 4^8 = 65536 for eight.
    const int grid = inks == 4 ? 9 : inks == 5 ? 7 : inks == 6 ? 5 : 4;
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    if (!profile)
        return nullptr;
    cmsSetProfileVersion(profile, 4.3);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, inkSpace(inks));
    cmsSetPCS(profile, cmsSigLabData);
    cmsSetHeaderRenderingIntent(profile, INTENT_PERCEPTUAL);

    cmsPipeline* forward = cmsPipelineAlloc(nullptr, cmsUInt32Number(inks), 3);
    cmsStage* forwardTable = cmsStageAllocCLut16bit(nullptr, cmsUInt32Number(grid), cmsUInt32Number(inks), 3, nullptr);
    cmsPipeline* inverse = cmsPipelineAlloc(nullptr, 3, cmsUInt32Number(inks));
    cmsStage* inverseTable = cmsStageAllocCLut16bit(nullptr, 17, 3, cmsUInt32Number(inks), nullptr);
    // The lutAtoB/lutBtoA types want curves around the table; identity ones do.
    bool ok = forward && forwardTable && inverse && inverseTable
        && cmsStageSampleCLut16bit(forwardTable, forwardSampler, &model, 0)
        && cmsPipelineInsertStage(forward, cmsAT_END, cmsStageAllocToneCurves(nullptr, cmsUInt32Number(inks), nullptr))
        && cmsPipelineInsertStage(forward, cmsAT_END, forwardTable);
    ok = ok && cmsPipelineInsertStage(forward, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    if (!ok && forwardTable)
        cmsStageFree(forwardTable);
    forwardTable = nullptr;
    const bool inverseOk = ok && cmsStageSampleCLut16bit(inverseTable, inverseSampler, &model, 0)
        && cmsPipelineInsertStage(inverse, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr))
        && cmsPipelineInsertStage(inverse, cmsAT_END, inverseTable)
        && cmsPipelineInsertStage(inverse, cmsAT_END, cmsStageAllocToneCurves(nullptr, cmsUInt32Number(inks), nullptr));
    if (!inverseOk && inverseTable)
        cmsStageFree(inverseTable);
    ok = inverseOk;

    cmsCIEXYZ paperWhite;
    // The unscaled paper colour goes into the white point tag. It carries what labOf divides out
    // of the tables, and absolute colorimetric transforms use it to bring the paper tint back.
    const cmsCIELab paperLab = absoluteLabOf(kPaper);
    cmsLab2XYZ(cmsD50_XYZ(), &paperWhite, &paperLab);
    const std::string description
        = inks == 4 ? std::string("Velquor CMYK") : "Velquor CMYK + " + std::to_string(inks - 4) + " inks";
    // The links make the other intents refer to the same stored tables, so nothing is sampled or
    // saved twice.
    ok = ok && cmsWriteTag(profile, cmsSigAToB0Tag, forward) && cmsWriteTag(profile, cmsSigBToA0Tag, inverse)
        && cmsLinkTag(profile, cmsSigAToB1Tag, cmsSigAToB0Tag) && cmsLinkTag(profile, cmsSigAToB2Tag, cmsSigAToB0Tag)
        && cmsLinkTag(profile, cmsSigBToA1Tag, cmsSigBToA0Tag) && cmsLinkTag(profile, cmsSigBToA2Tag, cmsSigBToA0Tag)
        && cmsWriteTag(profile, cmsSigMediaWhitePointTag, &paperWhite) && describe(profile, description.c_str());

    // Plain CMYK needs no list, as its colour space already says what the channels are. With more
    // inks, each channel gets its name and the Lab of that ink printed solid and alone.
    if (ok && inks > 4) {
        cmsNAMEDCOLORLIST* colorants = cmsAllocNamedColorList(nullptr, cmsUInt32Number(inks), 0, "", "");
        for (int i = 0; colorants && i < inks; ++i) {
            double full[8] = { 0 };
            full[i] = 1.0;
            const cmsCIELab lab = labOf(reflectanceOf(full, inks));
            cmsUInt16Number pcs[3];
            cmsFloat2LabEncoded(pcs, &lab);
            cmsUInt16Number device[cmsMAXCHANNELS] = { 0 };
            ok = ok && cmsAppendNamedColor(colorants, kInks[i].name, pcs, device);
        }
        ok = ok && colorants && cmsWriteTag(profile, cmsSigColorantTableTag, colorants);
        if (colorants)
            cmsFreeNamedColorList(colorants);
    }
    if (forward)
        cmsPipelineFree(forward);
    if (inverse)
        cmsPipelineFree(inverse);
    // Comes after the tables are written, because the boundary is computed from them.
    ok = ok && writeGamutTag(profile);
    if (!ok) {
        cmsCloseProfile(profile);
        return nullptr;
    }
    return profile;
}

cmsHPROFILE linearProfile()
{
    cmsCIExyY d65;
    cmsWhitePointFromTemp(&d65, 6504);
    const cmsCIExyYTRIPLE primaries = { { 0.6400, 0.3300, 1.0 }, { 0.3000, 0.6000, 1.0 }, { 0.1500, 0.0600, 1.0 } };
    // One curve serves all three channels, so it is freed once. The profile keeps its own copy.
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    cmsToneCurve* curves[3] = { linear, linear, linear };
    cmsHPROFILE profile = linear ? cmsCreateRGBProfile(&d65, &primaries, curves) : nullptr;
    if (linear)
        cmsFreeToneCurve(linear);
    if (profile && !describe(profile, "Velquor linear RGB")) {
        cmsCloseProfile(profile);
        return nullptr;
    }
    // An identity 'vcgt': installing the linear profile before a run must replace the LUT of the
    // last calibration, and a loader sees no LUT in a profile without one.
    cmsUInt16Number identity[256];
    for (int i = 0; i < 256; ++i)
        identity[i] = cmsUInt16Number(i * 257);
    cmsToneCurve* ramp = profile ? cmsBuildTabulatedToneCurve16(nullptr, 256, identity) : nullptr;
    const cmsToneCurve* ramps[3] = { ramp, ramp, ramp };
    const bool written = ramp && cmsWriteTag(profile, cmsSigVcgtTag, ramps);
    if (ramp)
        cmsFreeToneCurve(ramp);
    // Covers both a ramp that could not be built and a tag that could not be written.
    if (profile && !written) {
        cmsCloseProfile(profile);
        return nullptr;
    }
    return profile;
}

// Passes a null profile through and closes one it cannot label, so creation calls can be nested
// straight into saveAndClose.
cmsHPROFILE described(cmsHPROFILE profile, const char* description)
{
    if (profile && !describe(profile, description)) {
        cmsCloseProfile(profile);
        return nullptr;
    }
    return profile;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: generate_profiles <folder>\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    bool ok = saveAndClose(described(cmsCreateLab4Profile(nullptr), "Velquor Lab"), folder + "Lab-Profile.icm");
    // The call stands before "&& ok", so the remaining profiles are still written after one has
    // failed, while the failure is kept for the exit code.
    ok = saveAndClose(described(cmsCreateXYZProfile(), "Velquor XYZ"), folder + "XYZ-Profile.icc") && ok;
    ok = saveAndClose(described(cmsCreate_sRGBProfile(), "Velquor sRGB"), folder + "sRGB-Profile.icc") && ok;
    ok = saveAndClose(linearProfile(), folder + "Zevrin_LinearProfile.icc") && ok;
    ok = saveAndClose(described(cmsCreateLab4Profile(nullptr), "Velquor Lab preview"), folder + "labpreview.icc") && ok;
    // The same press is built afresh for each name, since saveAndClose closes the handle it gets.
    for (const char* name : { "CMYK-Profile.icc", "cmykPreview.icc" })
        ok = saveAndClose(printerProfile(4), folder + name) && ok;
    for (int extra = 1; extra <= 4; ++extra) {
        const std::string path = folder + "CMYK_" + std::to_string(extra) + "-Profile.icc";
        ok = saveAndClose(printerProfile(4 + extra), path) && ok;
    }
    return ok ? 0 : 1;
}
