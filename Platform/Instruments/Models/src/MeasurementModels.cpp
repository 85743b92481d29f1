/*
 * Turns a virtual scene into the numbers an instrument would read: XYZ from a display,
 * chromaticity and irradiance from a light, Lab and reflectance from a printed patch. Display and
 * printer values both go through LittleCMS transforms that are built on first use and kept per
 * profile path, so a profile is parsed once per object. A display reading runs ramp, pipeline,
 * monitor controls, profile, luminance scaling and then the response across the screen, in that
 * order. A patch reading takes Lab from the printer profile, fits a reflectance to it and adds the
 * paper's fluorescence last. Failures come back as false or null with a reason in error.
 */
#include "Instruments/MeasurementModels.h"

#include "Instruments/MonitorLightModel.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <unistd.h>

#include "FileSave/PlainFile.h"

namespace Instruments {

namespace {

// The profile at path through the plain-file door, within the engine's bound: a FIFO or a device
// named as the scene's profile is refused at once.
cmsHPROFILE openProfileFile(const std::string& path)
{
    // The limit is 268,435,456 bytes, so the size always fits the 32-bit count LittleCMS takes. An
    // empty file counts as unreadable.
    std::string bytes;
    if (filesave::readPlainFile(path, std::size_t(256) << 20, bytes) != filesave::PlainRead::Read || bytes.empty())
        return nullptr;
    // LittleCMS copies a memory block it opens for reading, so the profile outlives this local
    // string.
    return cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size()));
}

// A sine-squared bump that is 0 at 400 and 480 nm and 1 at 440 nm. At 420 nm the sine's angle is a
// quarter of pi, which gives 0.5.
double fluorescenceShape(double nm)
{
    if (nm <= 400 || nm >= 480)
        return 0;
    const double s = std::sin(M_PI * (nm - 400) / 80);
    return s * s;
}

// Inverse by cofactors over the determinant. A nearly singular matrix returns false before
// anything is written to out, so the caller's matrix keeps its old values.
bool invert3(const double m[3][3], double out[3][3])
{
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
        - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    if (std::fabs(det) < 1e-12)
        return false;
    out[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
    out[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
    out[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
    out[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
    out[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
    out[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
    out[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
    out[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
    out[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
    return true;
}

} // namespace

// A ramp with fewer than two entries means no ramp, and v passes through clamped. With entries 0,
// 0.2, 1 and v = 0.75 the position is 1.5, so i = 1, t = 0.5 and the result is 0.6.
double applyRamp(const std::vector<double>& ramp, double v)
{
    v = std::clamp(v, 0.0, 1.0);
    if (ramp.size() < 2)
        return v;
    const double position = v * static_cast<double>(ramp.size() - 1);
    // Capped at the last but one entry so that ramp[i + 1] exists at v = 1; t is then 1 and the
    // last entry comes out exactly.
    const size_t i = std::min(static_cast<size_t>(position), ramp.size() - 2);
    const double t = position - static_cast<double>(i);
    return ramp[i] + t * (ramp[i + 1] - ramp[i]);
}

// Owns its transform. The matrix and the white belong to that transform, and measure needs all of
// them together to get from the profile's D50 values to light.
struct DisplayColorimeter::Profile {
    cmsHTRANSFORM toPcs = nullptr;
    // PCS XYZ (Y = 1) to the display's own: the inverse of its adaptation, or the white scaling.
    double toNative[3][3] = { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } };
    double white[3] = { 0, 1, 0 }; // native white on the PCS scale
    double whiteY = 1;
    ~Profile()
    {
        if (toPcs)
            cmsDeleteTransform(toPcs);
    }
};

DisplayColorimeter::DisplayColorimeter() = default;
DisplayColorimeter::~DisplayColorimeter() = default;

// Returns a pointer owned by m_profiles, which stays valid as more profiles are added. Failures
// are not kept, so the next call tries the file again; a profile that loaded is not read again,
// even if its file changes.
DisplayColorimeter::Profile* DisplayColorimeter::profileFor(const std::string& path, std::string& error)
{
    auto found = m_profiles.find(path);
    if (found != m_profiles.end())
        return found->second.get();
    if (path.empty()) {
        error = "the display has no profile";
        return nullptr;
    }
    cmsHPROFILE display = openProfileFile(path);
    if (!display) {
        error = "cannot open the display profile " + path;
        return nullptr;
    }
    if (cmsGetColorSpace(display) != cmsSigRgbData) {
        cmsCloseProfile(display);
        error = "the display profile is not an RGB profile";
        return nullptr;
    }
    auto made = std::make_unique<Profile>();
    // An adapted profile keeps its native white in 'chad'; without it the ICC absolute scaling by
    // the media white applies.
    // The tag reads as nine doubles, row by row.
    const auto* chad = static_cast<const double*>(cmsReadTag(display, cmsSigChromaticAdaptationTag));
    // Both tag pointers belong to the open profile and must be used before it is closed.
    const auto* wtpt = static_cast<const cmsCIEXYZ*>(cmsReadTag(display, cmsSigMediaWhitePointTag));
    const cmsCIEXYZ* d50 = cmsD50_XYZ();
    if (chad) {
        double m[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m[r][c] = chad[r * 3 + c];
        // The tag's matrix takes the native white to D50; its inverse takes PCS colours back to
        // the native white.
        if (!invert3(m, made->toNative)) {
            cmsCloseProfile(display);
            error = "the display profile's adaptation cannot be undone";
            return nullptr;
        }
    } else if (wtpt && wtpt->Y > 0) {
        // Per-channel scaling from D50 to the media white. A white of X 0.9505 over D50's 0.9642
        // gives a factor of about 0.986. With neither tag usable the matrix stays the identity and
        // the white stays D50.
        made->toNative[0][0] = wtpt->X / d50->X;
        made->toNative[1][1] = wtpt->Y / d50->Y;
        made->toNative[2][2] = wtpt->Z / d50->Z;
    }
    cmsHPROFILE xyz = cmsCreateXYZProfile();
    // Relative colorimetric puts the profile's white at D50, so toNative is the one step that
    // brings the native white back; an absolute intent here would apply the white twice.
    made->toPcs = cmsCreateTransform(
        display, TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
    // A finished transform no longer needs its profiles, so both can be closed even when creating
    // it failed.
    cmsCloseProfile(xyz);
    cmsCloseProfile(display);
    if (made->toPcs) {
        // The white the profile really gives (its tags are rounded), so full white has the luminance.
        const double white[3] = { 1, 1, 1 };
        double pcs[3] = { 0, 0, 0 };
        cmsDoTransform(made->toPcs, white, pcs, 1);
        for (int r = 0; r < 3; ++r)
            made->white[r]
                = made->toNative[r][0] * pcs[0] + made->toNative[r][1] * pcs[1] + made->toNative[r][2] * pcs[2];
        made->whiteY = made->white[1];
    }
    // measure divides by whiteY, so a profile whose white has no positive Y is refused here.
    // Leaving drops made, which deletes any transform.
    if (!made->toPcs || made->whiteY <= 0) {
        error = "no transform through the display profile " + path;
        return nullptr;
    }
    Profile* kept = made.get();
    m_profiles.emplace(path, std::move(made));
    return kept;
}

// Values of rgb outside 0..1 are clamped by applyRamp. xyz is written only once the profile has
// been found.
bool DisplayColorimeter::measure(
    const SceneDisplay& display, const std::array<double, 3>& rgb, Vec3& xyz, std::string& error)
{
    Profile* profile = profileFor(display.profilePath, error);
    if (!profile)
        return false;
    // The monitor's own controls, when the monitor libraries set any.
    const MonitorLight light = monitorLight(display);
    double in[3];
    std::array<double, 3> drive {};
    for (size_t c = 0; c < 3; ++c)
        drive[c] = applyRamp(display.ramp[c], rgb[c]);
    // A monitor that calibrates in itself runs the signal through its own tables first.
    if (display.pipeline)
        drive = applyPipeline(*display.pipeline, drive);
    for (size_t c = 0; c < 3; ++c) {
        in[c] = drive[c];
        if (light.active)
            in[c] = monitorDrive(light, static_cast<int>(c), in[c]);
    }
    double pcs[3] = { 0, 0, 0 };
    cmsDoTransform(profile->toPcs, in, pcs, 1);
    // White Y of the native scale becomes the luminance; the black level is light of the white's
    // colour under every colour, so black reads it and white still reads the luminance.
    const double black = light.blackLuminance;
    // With white at 100 cd/m2, black at 0.2 and whiteY 1, scale is 99.8 and flare 0.2. A native Y
    // of 0.2 then reads 19.96 + 0.2 = 20.16, and full white reads 100.
    const double scale = (light.luminance - black) / profile->whiteY;
    const double flare = black / profile->whiteY;
    for (int r = 0; r < 3; ++r) {
        const double native
            = profile->toNative[r][0] * pcs[0] + profile->toNative[r][1] * pcs[1] + profile->toNative[r][2] * pcs[2];
        xyz[r] = scale * native + flare * profile->white[r];
    }
    // Done after the black level is added, so that light moves to the preset's white along with
    // the rest.
    if (light.active && light.presetKelvin) {
        const std::array<double, 3> white { profile->white[0], profile->white[1], profile->white[2] };
        const auto adapted = adaptToPresetWhite({ xyz[0], xyz[1], xyz[2] }, white, *light.presetKelvin);
        for (int r = 0; r < 3; ++r)
            xyz[r] = adapted[r];
    }
    return true;
}

bool DisplayColorimeter::measureShown(const SceneDisplay& display, Vec3& xyz, std::string& error)
{
    if (!measure(display, display.shown, xyz, error))
        return false;
    // A monitor with its uniformity compensation on evens its screen out to what its dimmest
    // corner gives, in the centre's colour.
    if (display.pipeline && display.pipeline->uniformity) {
        // A corner has r = 1 in applySpatialResponse, hence 1 - falloff: a falloff of 0.2 leaves
        // 80 %. Scaling X, Y and Z alike keeps the chromaticity.
        const double share = 1 - display.response.falloff;
        for (double& v : xyz)
            v *= share;
        return true;
    }
    // The area is left, top, width, height, so its centre is left + width / 2 and top + height /
    // 2.
    const auto& area = display.shownArea;
    xyz = applySpatialResponse(display.response, area[0] + area[2] / 2, area[1] + area[3] / 2, xyz);
    return true;
}

bool DisplayColorimeter::measureAimed(
    const SceneDisplay& display, double x, double y, double radius, Vec3& xyz, std::string& error)
{
    Vec3 lit, dark;
    if (!measure(display, display.shown, lit, error) || !measure(display, { 0, 0, 0 }, dark, error))
        return false;
    const double share = discCoverage(display.shownArea, x, y, radius);
    for (size_t i = 0; i < 3; ++i)
        xyz[i] = share * lit[i] + (1 - share) * dark[i];
    xyz = applySpatialResponse(display.response, x, y, xyz);
    return true;
}

double discCoverage(const std::array<double, 4>& area, double x, double y, double r)
{
    // Samples sit at cell centres, and the odd count puts one exactly on the aim. With r = 0 all
    // samples fall on that point, so the result is 0 or 1.
    constexpr int kSteps = 41;
    int inside = 0, total = 0;
    for (int i = 0; i < kSteps; ++i) {
        for (int j = 0; j < kSteps; ++j) {
            const double dx = (2.0 * (i + 0.5) / kSteps - 1) * r;
            const double dy = (2.0 * (j + 0.5) / kSteps - 1) * r;
            if (dx * dx + dy * dy > r * r)
                continue;
            ++total;
            const double px = x + dx, py = y + dy;
            // The right and bottom edges are excluded, so a sample on the border of two adjoining
            // areas belongs to one of them.
            if (px >= area[0] && px < area[0] + area[2] && py >= area[1] && py < area[1] + area[3])
                ++inside;
        }
    }
    return total > 0 ? double(inside) / total : 0;
}

Vec3 applySpatialResponse(const SpatialResponse& response, double x, double y, const Vec3& xyz)
{
    if (response.isNeutral())
        return xyz;
    // 0.5 is a corner's squared distance from the centre, 0.25 + 0.25. The middle of the right
    // edge gets r = 0.5, so a falloff of 0.2 leaves 90 % of Y there.
    const double r = ((x - 0.5) * (x - 0.5) + (y - 0.5) * (y - 0.5)) / 0.5;
    const double sum = xyz[0] + xyz[1] + xyz[2];
    // Black has no chromaticity to move, and the divisions below need a positive sum.
    if (sum <= 0 || xyz[1] <= 0)
        return xyz;
    const double Y = xyz[1] * (1 - response.falloff * r);
    const double cx = xyz[0] / sum + response.driftX * r;
    // The floor keeps a large drift from bringing the divisor below to zero or under it.
    const double cy = std::max(xyz[1] / sum + response.driftY * r, 1e-6);
    return Vec3 { Y * cx / cy, Y, Y * (1 - cx - cy) / cy };
}

namespace {

// The scene light's own spectrum at the samples, linear between its points, 0 outside them.
Spectrum36 sampledSpectrum(const SceneLight& light)
{
    Spectrum36 sampled {};
    for (int i = 0; i < kSpectralSamples; ++i) {
        const double nm = kSpectralFirst + i * kSpectralStep;
        const double position = (nm - light.spectrumFirst) / light.spectrumStep;
        if (position < 0 || position > static_cast<double>(light.spectrum.size() - 1))
            continue;
        const size_t k = std::min(static_cast<size_t>(position), light.spectrum.size() - 1);
        const double t = position - static_cast<double>(k);
        // At the last point there is no next one, so it stands in for itself.
        const double next = k + 1 < light.spectrum.size() ? light.spectrum[k + 1] : light.spectrum[k];
        sampled[i] = light.spectrum[k] + t * (next - light.spectrum[k]);
    }
    return sampled;
}

} // namespace

Spectrum36 lightIrradiance(const SceneLight& light)
{
    Spectrum36 shape {};
    const AmbientReading reading = readAmbient(light);
    if (light.illuminance <= 0)
        return shape;
    if (!light.spectrum.empty()) {
        shape = sampledSpectrum(light);
    } else if (!locusSpectrum(light.x, light.y, shape)) {
        // The chromaticity as XYZ with Y = 1: x = 0.3, y = 0.4 gives 0.75, 1, 0.75. The level is
        // arbitrary, since the scaling below sets it.
        const double x = reading.yxY[1], y = reading.yxY[0];
        fitEmission(y > 0 ? Vec3 { x / y, 1, (1 - x - y) / y } : Vec3 { 0, 1, 0 }, shape);
    }
    // Scaled so that 683 lm/W of its luminous part give the illuminance.
    const double lux = emissionXYZ(shape)[1];
    // Catches a spectrum with no luminous part, such as one lying wholly outside the samples, and
    // also a NaN. The light is then all zeros instead of a division by zero.
    if (!(lux > 0))
        return Spectrum36 {};
    for (double& v : shape)
        v *= light.illuminance / lux;
    return shape;
}

// A spectrum overrides the stated x and y, unless its tristimulus sum is not positive. The
// illuminance is taken from the scene as it is, never computed from the spectrum.
AmbientReading readAmbient(const SceneLight& light)
{
    AmbientReading out;
    out.lux = light.illuminance;
    double x = light.x, y = light.y;
    if (!light.spectrum.empty()) {
        // Chromaticity of the spectrum through the observer at its own samples.
        const Vec3 xyz = emissionXYZ(sampledSpectrum(light));
        const double sum = xyz[0] + xyz[1] + xyz[2];
        if (sum > 0) {
            x = xyz[0] / sum;
            y = xyz[1] / sum;
        }
    }
    out.yxY = { y, x, light.illuminance };
    return out;
}

const char* illuminationName(Illumination illumination)
{
    switch (illumination) {
    case Illumination::M0:
        return "M0";
    case Illumination::M1:
        return "M1";
    case Illumination::M2:
        // M2 shares the final return, so the function returns a name for any value.
        break;
    }
    return "M2";
}

struct VirtualPrinter::Transform {
    cmsHTRANSFORM toLab = nullptr;
    int channels = 0;
    bool percent = true; // CMYK and n-ink values are 0..100 in LittleCMS; RGB and grey 0..1
    ~Transform()
    {
        if (toLab)
            cmsDeleteTransform(toLab);
    }
};

VirtualPrinter::VirtualPrinter() = default;
VirtualPrinter::~VirtualPrinter() = default;

std::string VirtualPrinter::programProfilesFolder()
{
    if (const char* app = std::getenv("VELQUOR_APP_DIR"); app && app[0])
        return std::string(app) + "/Profiles";
    char buffer[4096];
    // readlink adds no terminating zero, so the string is built from the returned length. If the
    // link cannot be read, the folder is relative to the working directory.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return "Profiles";
    std::string exe(buffer, static_cast<size_t>(n));
    return exe.substr(0, exe.rfind('/')) + "/Profiles";
}

// An unknown colour space gives an empty path, which transformFor reports as a missing printer
// profile.
std::string VirtualPrinter::profilePathFor(const Scene& scene, const std::string& colorSpace)
{
    const auto named = scene.printerProfiles.find(colorSpace);
    if (named != scene.printerProfiles.end())
        return named->second;
    static const std::map<std::string, std::string> ownProfiles
        = { { "CMYK", "CMYK-Profile.icc" }, { "RGB", "sRGB-Profile.icc" }, { "5CLR", "CMYK_1-Profile.icc" },
              { "6CLR", "CMYK_2-Profile.icc" }, { "7CLR", "CMYK_3-Profile.icc" }, { "8CLR", "CMYK_4-Profile.icc" } };
    const auto own = ownProfiles.find(colorSpace);
    return own == ownProfiles.end() ? std::string() : programProfilesFolder() + "/" + own->second;
}

// Keeps and owns transforms as profileFor does: by path, successes only.
VirtualPrinter::Transform* VirtualPrinter::transformFor(const std::string& path, std::string& error)
{
    auto found = m_transforms.find(path);
    if (found != m_transforms.end())
        return found->second.get();
    if (path.empty()) {
        error = "no printer profile for the chart's colour space";
        return nullptr;
    }
    cmsHPROFILE printer = openProfileFile(path);
    if (!printer) {
        error = "cannot open the printer profile " + path;
        return nullptr;
    }
    auto made = std::make_unique<Transform>();
    const cmsColorSpaceSignature space = cmsGetColorSpace(printer);
    made->channels = static_cast<int>(cmsChannelsOf(space));
    made->percent = space != cmsSigRgbData && space != cmsSigGrayData;
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    // A byte count of 0 with the float flag is how LittleCMS describes doubles, since 8 does not
    // fit the format's size field.
    const cmsUInt32Number input
        = COLORSPACE_SH(_cmsLCMScolorSpace(space)) | CHANNELS_SH(made->channels) | BYTES_SH(0) | FLOAT_SH(1);
    // Absolute colorimetric keeps the paper's own colour in the Lab, so bare paper does not read
    // as a perfect white.
    made->toLab = cmsCreateTransform(printer, input, lab, TYPE_Lab_DBL, INTENT_ABSOLUTE_COLORIMETRIC, 0);
    cmsCloseProfile(lab);
    cmsCloseProfile(printer);
    // The limit of 15 matches the input array in deviceToLab; raise both together.
    if (!made->toLab || made->channels < 1 || made->channels > 15) {
        error = "no transform through the printer profile " + path;
        return nullptr;
    }
    Transform* kept = made.get();
    m_transforms.emplace(path, std::move(made));
    return kept;
}

bool VirtualPrinter::deviceToLab(
    const std::string& profilePath, const std::vector<double>& values, Vec3& lab, std::string& error)
{
    Transform* t = transformFor(profilePath, error);
    if (!t)
        return false;
    // The transform reads exactly t->channels values, so a shorter list would leave it reading
    // unset ones.
    if (static_cast<int>(values.size()) != t->channels) {
        error
            = "the patch has " + std::to_string(values.size()) + " values, the profile " + std::to_string(t->channels);
        return false;
    }
    double in[15];
    for (size_t c = 0; c < values.size(); ++c)
        in[c] = t->percent ? values[c] : values[c] / 100.0;
    double out[3];
    cmsDoTransform(t->toLab, in, out, 1);
    lab = { out[0], out[1], out[2] };
    return true;
}

// Multiplies what each ink leaves free. CMYK 50, 20, 0, 0 gives 0.5 * 0.8 = 0.4; in RGB high
// values mean bare paper, so 50, 80, 100 also gives 0.4.
double VirtualPrinter::uncoveredPaper(const std::string& colorSpace, const std::vector<double>& values)
{
    double paper = 1;
    const bool additive = colorSpace == "RGB";
    for (double v : values) {
        const double share = std::clamp(v / 100.0, 0.0, 1.0);
        paper *= additive ? share : 1 - share;
    }
    return paper;
}

bool VirtualPrinter::measure(const Scene& scene, const SceneChart& chart, const ScenePatch& patch,
    Illumination illumination, PatchReading& out, std::string& error)
{
    return conditionReading(scene, chart.colorSpace, patch.values, illumination, out, error);
}

bool VirtualPrinter::conditionReading(const Scene& scene, const std::string& colorSpace,
    const std::vector<double>& values, Illumination illumination, PatchReading& out, std::string& error)
{
    Vec3 lab;
    if (!deviceToLab(profilePathFor(scene, colorSpace), values, lab, error))
        return false;
    Spectrum36 base;
    fitReflectance(lab, base); // the closest smooth spectrum also when a patch lies beyond them
    out.lab = lab;
    out.reflectance = base;
    const double share = illumination == Illumination::M0 ? 1.0 : illumination == Illumination::M1 ? 0.5 : 0.0;
    // With a paper fluorescence of 0.1 and 0.4 of the paper bare, M0 adds 0.04 at 440 nm, M1 adds
    // 0.02 and M2 nothing.
    const double amount = share * scene.paperFluorescence * uncoveredPaper(colorSpace, values);
    if (amount > 0) {
        for (int i = 0; i < kSpectralSamples; ++i)
            out.reflectance[i] += amount * fluorescenceShape(kSpectralFirst + i * kSpectralStep);
        // Only the difference between the two spectra is added to the profile's Lab, so an error
        // in the fit does not replace the colour the profile gave. Without fluorescence the Lab is
        // the profile's own.
        const Vec3 before = reflectanceLab(base), after = reflectanceLab(out.reflectance);
        for (int c = 0; c < 3; ++c)
            out.lab[c] += after[c] - before[c];
    }
    return true;
}

} // namespace Instruments
