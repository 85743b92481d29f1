// Display matching: fits the panel's native primaries and per-channel responses from the
// readings, then builds pre-LUTs (target tone decode), the matrix (target -> native linear RGB)
// and post-LUTs (inverse native response).
#include "Kaleon/KLDisplayMatching.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>

#include "Colorimetry.h"
#include "Internal.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLTesting.h"

using kaleon::Mat3;
using kaleon::setStatus;
using kaleon::Vec3;

namespace {

struct Chromaticity {
    double x = 0;
    double y = 0;
};

struct MatchingTarget {
    int rgbColorSpace = -1;
    Chromaticity primaries[3] { { 0.64, 0.33 }, { 0.30, 0.60 }, { 0.15, 0.06 } };
    Chromaticity white { 0.3127, 0.3290 };
    int whiteType = 3; // 0 custom, 1..4 D50..D75, 5 native
    bool nativeWhite = false;
    bool srgbCurve = false;
    double gamma = 2.2;
    double contrastRatio = -1; // the panel's own black
    unsigned long preSteps = 256;
    unsigned long postSteps = 1024;
    double limits[4] { -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity() };
};

const Chromaticity kIlluminantWhites[4] = { { 0.3457, 0.3585 }, { 0.3324, 0.3474 }, { 0.3127, 0.3290 },
    { 0.2990, 0.3149 } };

// A channel's response: drive 0..1 -> relative luminance 0..1, monotone cubic through the samples.
class Response {
public:
    bool fit(std::map<double, std::pair<double, int>> samples)
    {
        samples[0.0] = { 0.0, 1 };
        if (samples.size() < 2)
            return false;
        m_x.clear();
        m_y.clear();
        double top = 0;
        for (const auto& [level, sum] : samples) {
            // Readings that step back are noise: the panel's response never falls.
            top = std::max(top, sum.first / sum.second);
            m_x.push_back(level);
            m_y.push_back(top);
        }
        if (m_x.back() < 1.0 || !(m_y.back() > 0))
            return false;
        for (double& y : m_y)
            y /= m_y.back();
        // Fritsch-Carlson slopes.
        const size_t n = m_x.size();
        std::vector<double> delta(n - 1);
        for (size_t i = 0; i + 1 < n; ++i)
            delta[i] = (m_y[i + 1] - m_y[i]) / (m_x[i + 1] - m_x[i]);
        m_m.assign(n, 0.0);
        m_m[0] = delta[0];
        m_m[n - 1] = delta[n - 2];
        for (size_t i = 1; i + 1 < n; ++i)
            m_m[i] = delta[i - 1] * delta[i] <= 0 ? 0.0 : (delta[i - 1] + delta[i]) / 2;
        for (size_t i = 0; i + 1 < n; ++i) {
            if (delta[i] == 0) {
                m_m[i] = m_m[i + 1] = 0;
                continue;
            }
            const double a = m_m[i] / delta[i];
            const double b = m_m[i + 1] / delta[i];
            const double h = a * a + b * b;
            if (h > 9) {
                const double t = 3 / std::sqrt(h);
                m_m[i] = t * a * delta[i];
                m_m[i + 1] = t * b * delta[i];
            }
        }
        return true;
    }
    double at(double x) const
    {
        x = std::clamp(x, 0.0, 1.0);
        size_t i = size_t(std::upper_bound(m_x.begin(), m_x.end(), x) - m_x.begin());
        i = std::clamp<size_t>(i, 1, m_x.size() - 1) - 1;
        const double h = m_x[i + 1] - m_x[i];
        const double t = (x - m_x[i]) / h;
        const double t2 = t * t;
        const double t3 = t2 * t;
        return (2 * t3 - 3 * t2 + 1) * m_y[i] + (t3 - 2 * t2 + t) * h * m_m[i] + (-2 * t3 + 3 * t2) * m_y[i + 1]
            + (t3 - t2) * h * m_m[i + 1];
    }
    // The drive that gives the relative luminance y.
    double inverse(double y) const
    {
        if (y <= 0)
            return 0;
        if (y >= 1)
            return 1;
        double lo = 0;
        double hi = 1;
        for (int i = 0; i < 40; ++i) {
            const double mid = (lo + hi) / 2;
            (at(mid) < y ? lo : hi) = mid;
        }
        return (lo + hi) / 2;
    }

private:
    std::vector<double> m_x;
    std::vector<double> m_y;
    std::vector<double> m_m;
};

struct Patch {
    Vec3 rgb;
    Vec3 xyz;
};

std::mutex s_passLock;
std::vector<unsigned long>& passSizes()
{
    static std::vector<unsigned long> sizes;
    return sizes;
}

// The engine's own passes: the corners and a coarse ramp per channel, then the ramp in between.
std::vector<Vec3> passTargets(int pass)
{
    std::vector<Vec3> out;
    auto ramp = [&out](std::initializer_list<double> levels) {
        for (int channel = 0; channel < 3; ++channel)
            for (double level : levels) {
                Vec3 rgb { 0, 0, 0 };
                rgb[size_t(channel)] = level;
                out.push_back(rgb);
            }
    };
    if (pass == 0) {
        out = { { 255, 255, 255 }, { 0, 0, 0 }, { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 } };
        ramp({ 51, 102, 153, 204 });
    } else if (pass == 1) {
        ramp({ 13, 26, 77, 128, 179, 230 });
        out.push_back({ 128, 128, 128 });
    }
    return out;
}

Vec3 xyToXyz(const Chromaticity& c, double Y)
{
    return { c.x * Y / c.y, Y, (1 - c.x - c.y) * Y / c.y };
}

// Columns: the primaries scaled so that (1, 1, 1) gives the white with Y = 1.
bool rgbToXyz(const Chromaticity primaries[3], const Chromaticity& white, Mat3& out)
{
    Mat3 p {};
    for (size_t c = 0; c < 3; ++c) {
        if (!(primaries[c].y > 0))
            return false;
        const Vec3 column = xyToXyz(primaries[c], 1.0);
        for (size_t r = 0; r < 3; ++r)
            p[r][c] = column[r];
    }
    Mat3 inverse;
    if (!(white.y > 0) || !kaleon::invert(p, inverse))
        return false;
    const Vec3 scale = kaleon::mul(inverse, xyToXyz(white, 1.0));
    for (size_t r = 0; r < 3; ++r)
        for (size_t c = 0; c < 3; ++c)
            out[r][c] = p[r][c] * scale[c];
    return true;
}

double decode(const MatchingTarget& target, double v)
{
    if (target.srgbCurve)
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    return std::pow(v, target.gamma);
}

constexpr double kGamutEdgeTolerance = 0.001; // in xy

// The point of the segment a..b nearest to p.
Chromaticity nearestOnSegment(const Chromaticity& a, const Chromaticity& b, const Chromaticity& p)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = dx * dx + dy * dy;
    const double t = length > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0) : 0.0;
    return { a.x + t * dx, a.y + t * dy };
}

// Each target primary outside the panel's gamut moved to the nearest chromaticity the panel shows
// (on the edge of its triangle), so no colour of the target asks the panel for a drive below 0.
// When the white would then fall outside the primaries' triangle, those primaries are instead taken
// in towards the white to the gamut's edge. A white outside the panel's gamut leaves them as they
// are. Answers the mask of the primaries it moved.
int limitToNativeGamut(const Mat3& nativeInverse, const Chromaticity native[3], const Chromaticity& white,
    Chromaticity primaries[3])
{
    auto nativeOf = [&](const Chromaticity& c) { return kaleon::mul(nativeInverse, Vec3 { c.x, c.y, 1 - c.x - c.y }); };
    const Vec3 w = nativeOf(white);
    if (!(w[0] > 0 && w[1] > 0 && w[2] > 0))
        return 0;
    auto inside = [&](const Chromaticity& c) {
        const Vec3 v = nativeOf(c);
        return v[0] >= 0 && v[1] >= 0 && v[2] >= 0;
    };
    Chromaticity nearest[3], towardsWhite[3];
    int limited = 0;
    for (size_t p = 0; p < 3; ++p) {
        nearest[p] = towardsWhite[p] = primaries[p];
        if (inside(primaries[p]))
            continue;
        double best = std::numeric_limits<double>::infinity();
        for (size_t e = 0; e < 3; ++e) {
            const Chromaticity c = nearestOnSegment(native[e], native[(e + 1) % 3], primaries[p]);
            const double d = std::hypot(c.x - primaries[p].x, c.y - primaries[p].y);
            if (d < best) {
                best = d;
                nearest[p] = c;
            }
        }
        // A primary on the gamut's edge already: the noise of the readings is no reason to move it.
        if (best < kGamutEdgeTolerance) {
            nearest[p] = towardsWhite[p] = primaries[p];
            continue;
        }
        // Along the line from the white the native RGB (as X+Y+Z = 1) changes linearly.
        const Vec3 v = nativeOf(primaries[p]);
        double t = 1;
        for (size_t i = 0; i < 3; ++i)
            if (v[i] < 0)
                t = std::min(t, w[i] / (w[i] - v[i]));
        towardsWhite[p] = { white.x + t * (primaries[p].x - white.x), white.y + t * (primaries[p].y - white.y) };
        limited |= 1 << p;
    }
    // The white within the triangle of the moved primaries: its barycentric weights all positive.
    Mat3 triangle {};
    for (size_t c = 0; c < 3; ++c) {
        triangle[0][c] = nearest[c].x;
        triangle[1][c] = nearest[c].y;
        triangle[2][c] = 1 - nearest[c].x - nearest[c].y;
    }
    Mat3 inverse;
    const Vec3 weights = kaleon::invert(triangle, inverse)
        ? kaleon::mul(inverse, Vec3 { white.x, white.y, 1 - white.x - white.y })
        : Vec3 { -1, -1, -1 };
    const bool whiteInside = weights[0] > 0 && weights[1] > 0 && weights[2] > 0;
    for (size_t p = 0; p < 3; ++p)
        primaries[p] = whiteInside ? nearest[p] : towardsWhite[p];
    return limited;
}

bool chromaticityOf(ZVColorRef color, Chromaticity& out)
{
    if (!color)
        return false;
    if (color->space == kZVColorSpacexy && color->coords.size() == 2) {
        out = { color->coords[0], color->coords[1] };
    } else if (color->space == kZVColorSpaceYxy && color->coords.size() == 3) {
        out = { color->coords[1], color->coords[2] };
    } else {
        return false;
    }
    return out.x > 0 && out.y > 0 && out.x + out.y < 1;
}

} // namespace

struct _ZVDisplayMatchingParams : kaleon::Counted {
    MatchingTarget target;
};

struct _ZVDisplayMatchingObject : kaleon::Counted {
    MatchingTarget target;
    std::vector<unsigned long> passSizes;
    int pass = 0;
    std::vector<Patch> patches;
    bool built = false;
    Response response[3];
    double matrix[9] {};
    double blackLift = 0;
    Chromaticity matched[4]; // the primaries and the white the monitor is set to
    int limited = 0; // the target primaries outside the panel's gamut, 1 red, 2 green, 4 blue
};

namespace {

// The entry of a parameters call: the injected failure, then the handle.
#define PARAMS_ENTRY(params, status, fallback)                                                                          \
    KL_ENTRY(status, fallback);                                                                                        \
    if (!(params)) {                                                                                                   \
        setStatus(status, KL_INVALID_HANDLE);                                                                          \
        return fallback;                                                                                               \
    }

void setPrimary(ZVDisplayMatchingParamsRef params, size_t which, ZVColorRef xy, KLStatus* status)
{
    Chromaticity c;
    if (!chromaticityOf(xy, c)) {
        setStatus(status, xy ? KL_BAD_VALUE : KL_INVALID_HANDLE);
        return;
    }
    params->target.primaries[which] = c;
    params->target.rgbColorSpace = -1;
    setStatus(status, KL_SUCCESS);
}

ZVColorRef getChromaticity(ZVDisplayMatchingParamsRef params, int which, KLStatus* status)
{
    return kaleon::guarded<ZVColorRef>(status, nullptr, [&] {
        const Chromaticity c = which < 3 ? params->target.primaries[which] : params->target.white;
        setStatus(status, KL_SUCCESS);
        const double coords[2] = { c.x, c.y };
        return kaleon::makeColor(kZVColorSpacexy, coords, 2);
    });
}

void setLimit(ZVDisplayMatchingParamsRef params, size_t which, double value, KLStatus* status)
{
    if (!std::isfinite(value)) {
        setStatus(status, KL_BAD_VALUE);
        return;
    }
    params->target.limits[which] = value;
    setStatus(status, KL_SUCCESS);
}

} // namespace

extern "C" {

KL_API ZVDisplayMatchingParamsRef ZVDisplayMatchingParamsCreate(KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    return kaleon::guarded<ZVDisplayMatchingParamsRef>(status, nullptr, [&] {
        auto* params = new _ZVDisplayMatchingParams();
        setStatus(status, KL_SUCCESS);
        return params;
    });
}

KL_API void ZVDisplayMatchingParamsRelease(ZVDisplayMatchingParamsRef params)
{
    delete params;
}

KL_API void ZVDisplayMatchingParamsSetRGBColorSpace(ZVDisplayMatchingParamsRef params, int space, KLStatus* status)
{
    PARAMS_ENTRY(params, status, );
    if (space < 0 || space > 6) {
        setStatus(status, KL_OUT_OF_RANGE);
        return;
    }
    static const Chromaticity spaces[6][4] = {
        { { 0.64, 0.33 }, { 0.30, 0.60 }, { 0.15, 0.06 }, { 0.3127, 0.3290 } }, // sRGB
        { { 0.64, 0.33 }, { 0.21, 0.71 }, { 0.15, 0.06 }, { 0.3127, 0.3290 } }, // AdobeRGB
        { { 0.64, 0.33 }, { 0.30, 0.60 }, { 0.15, 0.06 }, { 0.3127, 0.3290 } }, // Rec. 709
        { { 0.64, 0.33 }, { 0.29, 0.60 }, { 0.15, 0.06 }, { 0.3127, 0.3290 } }, // Rec. 601
        { { 0.630, 0.340 }, { 0.310, 0.595 }, { 0.155, 0.070 }, { 0.3127, 0.3290 } }, // SMPTE-C
        { { 0.680, 0.320 }, { 0.265, 0.690 }, { 0.150, 0.060 }, { 0.314, 0.351 } }, // DCI-P3
    };
    MatchingTarget& target = params->target;
    target.rgbColorSpace = space;
    // Native keeps the nominal sRGB values until the panel is measured.
    const Chromaticity* values = spaces[space == 6 ? 0 : space];
    for (size_t c = 0; c < 3; ++c)
        target.primaries[c] = values[c];
    target.white = values[3];
    target.nativeWhite = space == 6;
    target.whiteType = space == 6 ? 5 : space == 5 ? 0 : 3;
    setStatus(status, KL_SUCCESS);
}

KL_API void ZVDisplayMatchingParamsSetNumberOfPreLutSteps(
    ZVDisplayMatchingParamsRef params, unsigned long steps, KLStatus* status)
{
    PARAMS_ENTRY(params, status, );
    if (steps < 2 || steps > 65536) {
        setStatus(status, KL_OUT_OF_RANGE);
        return;
    }
    params->target.preSteps = steps;
    setStatus(status, KL_SUCCESS);
}

KL_API void ZVDisplayMatchingParamsSetNumberOfPostLutSteps(
    ZVDisplayMatchingParamsRef params, unsigned long steps, KLStatus* status)
{
    PARAMS_ENTRY(params, status, );
    if (steps < 2 || steps > 65536) {
        setStatus(status, KL_OUT_OF_RANGE);
        return;
    }
    params->target.postSteps = steps;
    setStatus(status, KL_SUCCESS);
}

KL_API void ZVDisplayMatchingParamsSetRedChromaticity(ZVDisplayMatchingParamsRef params, ZVColorRef xy, KLStatus* status)
{
    PARAMS_ENTRY(params, status, );
    setPrimary(params, 0, xy, status);
}

KL_API void ZVDisplayMatchingParamsSetGreenChromaticity(
    ZVDisplayMatchingParamsRef params, ZVColorRef xy, KLStatus* status)
{
    PARAMS_ENTRY(params, status, );
    setPrimary(params, 1, xy, status);
}

KL_API void ZVDisplayMatchingParamsSetBlueChromaticity(ZVDisplayMatchingParamsRef params, ZVColorRef xy, KLStatus* status)
{
    PARAMS_ENTRY(params, status, );
    setPrimary(params, 2, xy, status);
}

KL_API void ZVDisplayMatchingParamsSetWhiteChromaticity(
    ZVDisplayMatchingParamsRef params, ZVColorRef xy, KLStatus* status)
{
    PARAMS_ENTRY(params, status, );
    Chromaticity c;
    if (!chromaticityOf(xy, c)) {
        setStatus(status, xy ? KL_BAD_VALUE : KL_INVALID_HANDLE);
        return;
    }
    params->target.white = c;
    params->target.whiteType = 0;
    params->target.nativeWhite = false;
    setStatus(status, KL_SUCCESS);
}

KL_API void ZVDisplayMatchingParamsSetWhiteChromaticityToStandard(
    ZVDisplayMatchingParamsRef params, ZVIlluminantType type, KLStatus* status)
{
    PARAMS_ENTRY(params, status, );
    if (type < kZVIlluminantD50 || type > kZVIlluminantD75) {
        setStatus(status, KL_WRONG_ILLUMINANT);
        return;
    }
    params->target.white = kIlluminantWhites[type - kZVIlluminantD50];
    params->target.whiteType = type;
    params->target.nativeWhite = false;
    setStatus(status, KL_SUCCESS);
}

KL_API void ZVDisplayMatchingParamsSetWhiteChromaticityToNative(
    ZVDisplayMatchingParamsRef params, bool native, KLStatus* status)
{
    PARAMS_ENTRY(params, status, );
    params->target.nativeWhite = native;
    if (native)
        params->target.whiteType = 5;
    else if (params->target.whiteType == 5)
        params->target.whiteType = 0;
    setStatus(status, KL_SUCCESS);
}

KL_API void ZVDisplayMatchingParamsSetSRGBGamma(ZVDisplayMatchingParamsRef params, KLStatus* status)
{
    PARAMS_ENTRY(params, status, );
    params->target.srgbCurve = true;
    setStatus(status, KL_SUCCESS);
}

KL_API void ZVDisplayMatchingParamsSetGamma(ZVDisplayMatchingParamsRef params, double gamma, KLStatus* status)
{
    PARAMS_ENTRY(params, status, );
    if (!(gamma >= 0.3 && gamma <= 5.0)) {
        setStatus(status, KL_OUT_OF_RANGE);
        return;
    }
    params->target.srgbCurve = false;
    params->target.gamma = gamma;
    setStatus(status, KL_SUCCESS);
}

KL_API void ZVDisplayMatchingParamsSetBlackPointToMinimumNeutral(ZVDisplayMatchingParamsRef params, KLStatus* status)
{
    PARAMS_ENTRY(params, status, );
    params->target.contrastRatio = -1;
    setStatus(status, KL_SUCCESS);
}

KL_API void ZVDisplayMatchingParamsSetContrastRatio(ZVDisplayMatchingParamsRef params, double ratio, KLStatus* status)
{
    PARAMS_ENTRY(params, status, );
    if (!(ratio >= 1.0) || !std::isfinite(ratio)) {
        setStatus(status, KL_OUT_OF_RANGE);
        return;
    }
    params->target.contrastRatio = ratio;
    setStatus(status, KL_SUCCESS);
}

KL_API void ZVDisplayMatchingParamsSetMinimumMatrixDiagonalValue(
    ZVDisplayMatchingParamsRef params, double value, KLStatus* status)
{
    PARAMS_ENTRY(params, status, );
    setLimit(params, 0, value, status);
}

KL_API void ZVDisplayMatchingParamsSetMaximumMatrixDiagonalValue(
    ZVDisplayMatchingParamsRef params, double value, KLStatus* status)
{
    PARAMS_ENTRY(params, status, );
    setLimit(params, 1, value, status);
}

KL_API void ZVDisplayMatchingParamsSetMinimumMatrixNonDiagonalValue(
    ZVDisplayMatchingParamsRef params, double value, KLStatus* status)
{
    PARAMS_ENTRY(params, status, );
    setLimit(params, 2, value, status);
}

KL_API void ZVDisplayMatchingParamsSetMaximumMatrixNonDiagonalValue(
    ZVDisplayMatchingParamsRef params, double value, KLStatus* status)
{
    PARAMS_ENTRY(params, status, );
    setLimit(params, 3, value, status);
}

KL_API ZVColorRef ZVDisplayMatchingParamsGetRedChromaticity(ZVDisplayMatchingParamsRef params, KLStatus* status)
{
    PARAMS_ENTRY(params, status, nullptr);
    return getChromaticity(params, 0, status);
}

KL_API ZVColorRef ZVDisplayMatchingParamsGetGreenChromaticity(ZVDisplayMatchingParamsRef params, KLStatus* status)
{
    PARAMS_ENTRY(params, status, nullptr);
    return getChromaticity(params, 1, status);
}

KL_API ZVColorRef ZVDisplayMatchingParamsGetBlueChromaticity(ZVDisplayMatchingParamsRef params, KLStatus* status)
{
    PARAMS_ENTRY(params, status, nullptr);
    return getChromaticity(params, 2, status);
}

KL_API ZVColorRef ZVDisplayMatchingParamsGetWhiteChromaticity(ZVDisplayMatchingParamsRef params, KLStatus* status)
{
    PARAMS_ENTRY(params, status, nullptr);
    return getChromaticity(params, 3, status);
}

KL_API ZVIlluminantType ZVDisplayMatchingParamsGetWhiteChromaticityIlluminantType(
    ZVDisplayMatchingParamsRef params, KLStatus* status)
{
    PARAMS_ENTRY(params, status, 0);
    setStatus(status, KL_SUCCESS);
    return params->target.whiteType;
}

KL_API bool ZVDisplayMatchingParamsGetWhiteChromaticityToNative(ZVDisplayMatchingParamsRef params, KLStatus* status)
{
    PARAMS_ENTRY(params, status, false);
    setStatus(status, KL_SUCCESS);
    return params->target.nativeWhite;
}

KL_API ZVDisplayMatchingObjectRef ZVDisplayMatchingObjectRefCreate(ZVDisplayMatchingParamsRef params, KLStatus* status)
{
    PARAMS_ENTRY(params, status, nullptr);
    return kaleon::guarded<ZVDisplayMatchingObjectRef>(status, nullptr, [&] {
        auto* object = new _ZVDisplayMatchingObject();
        object->target = params->target;
        {
            std::lock_guard<std::mutex> lock(s_passLock);
            object->passSizes = passSizes();
        }
        setStatus(status, KL_SUCCESS);
        return object;
    });
}

KL_API void ZVDisplayMatchingObjectRefRelease(ZVDisplayMatchingObjectRef object)
{
    delete object;
}

KL_API ZVColorRef* ZVDisplayMatchingObjectGetNextTarget(
    ZVDisplayMatchingObjectRef object, unsigned long* count, KLStatus* status)
{
    PARAMS_ENTRY(object, status, nullptr);
    if (!count) {
        setStatus(status, KL_INVALID_PTR);
        return nullptr;
    }
    return kaleon::guarded<ZVColorRef*>(status, nullptr, [&]() -> ZVColorRef* {
        std::vector<Vec3> targets;
        if (object->passSizes.empty()) {
            targets = passTargets(object->pass);
        } else if (size_t(object->pass) < object->passSizes.size()) {
            // A scripted pass: the first targets of the engine's list for that pass, cycled.
            std::vector<Vec3> own = passTargets(object->pass % 2);
            for (unsigned long i = 0; i < object->passSizes[size_t(object->pass)]; ++i)
                targets.push_back(own[i % own.size()]);
        }
        ++object->pass;
        *count = (unsigned long)targets.size();
        setStatus(status, KL_SUCCESS);
        if (targets.empty())
            return nullptr;
        std::unique_ptr<ZVColorRef[]> out(new ZVColorRef[targets.size()]());
        for (size_t i = 0; i < targets.size(); ++i)
            out[i] = kaleon::makeColor3(kZVColorSpaceRGB, targets[i][0], targets[i][1], targets[i][2]);
        return out.release();
    });
}

KL_API KLStatus ZVDisplayMatchingObjectSetPatches(
    ZVDisplayMatchingObjectRef object, ZVColorRef* targets, ZVColorRef* measurements, unsigned long count)
{
    KLStatus status = KL_SUCCESS;
    PARAMS_ENTRY(object, &status, status);
    if (count > 0 && (!targets || !measurements))
        return KL_INVALID_PTR;
    return kaleon::guarded<KLStatus>(&status, status, [&]() -> KLStatus {
        std::vector<Patch> patches;
        for (unsigned long i = 0; i < count; ++i) {
            const ZVColorRef target = targets[i];
            const ZVColorRef reading = measurements[i];
            if (!target || !reading)
                return KL_INVALID_HANDLE;
            if (target->space != kZVColorSpaceRGB || target->coords.size() != 3)
                return KL_COLORSPACE_MISMATCH;
            Patch patch;
            patch.rgb = { target->coords[0], target->coords[1], target->coords[2] };
            if (reading->space == kZVColorSpaceYxy && reading->coords.size() == 3) {
                const double Y = reading->coords[0];
                const double x = reading->coords[1];
                const double y = reading->coords[2];
                if (!(y > 0.001))
                    return KL_BAD_VALUE;
                patch.xyz = { x * Y / y, Y, (1 - x - y) * Y / y };
            } else if (reading->space == kZVColorSpaceXYZ && reading->coords.size() == 3) {
                patch.xyz = { reading->coords[0], reading->coords[1], reading->coords[2] };
            } else {
                return KL_COLORSPACE_MISMATCH;
            }
            for (double v : patch.xyz)
                if (!std::isfinite(v))
                    return KL_BAD_VALUE;
            patches.push_back(patch);
        }
        object->patches = std::move(patches);
        object->built = false;
        return KL_SUCCESS;
    });
}

KL_API KLStatus ZVDisplayMatchingObjectBuildMatchingTransforms(ZVDisplayMatchingObjectRef object)
{
    KLStatus status = KL_SUCCESS;
    PARAMS_ENTRY(object, &status, status);
    return kaleon::guarded<KLStatus>(&status, status, [&]() -> KLStatus {
        object->built = false;
        // Repeated patches are averaged.
        std::map<std::array<int, 3>, std::pair<Vec3, int>> byTarget;
        for (const Patch& p : object->patches) {
            auto& sum = byTarget[{ int(std::lround(p.rgb[0])), int(std::lround(p.rgb[1])), int(std::lround(p.rgb[2])) }];
            for (size_t i = 0; i < 3; ++i)
                sum.first[i] += p.xyz[i];
            ++sum.second;
        }
        auto mean = [&](std::array<int, 3> key, Vec3& out) {
            const auto it = byTarget.find(key);
            if (it == byTarget.end())
                return false;
            for (size_t i = 0; i < 3; ++i)
                out[i] = it->second.first[i] / it->second.second;
            return true;
        };
        Vec3 black;
        Vec3 full[3];
        Vec3 white;
        if (!mean({ 0, 0, 0 }, black) || !mean({ 255, 0, 0 }, full[0]) || !mean({ 0, 255, 0 }, full[1])
            || !mean({ 0, 0, 255 }, full[2]) || !mean({ 255, 255, 255 }, white))
            return KL_NOT_PRESENT;
        Mat3 native {};
        for (size_t c = 0; c < 3; ++c)
            for (size_t r = 0; r < 3; ++r)
                native[r][c] = full[c][r] - black[r];
        for (size_t c = 0; c < 3; ++c)
            if (!(native[1][c] > 0))
                return KL_MATH_ERROR;
        // Each channel's ramp, in luminance above black relative to the channel's full output.
        for (size_t c = 0; c < 3; ++c) {
            std::map<double, std::pair<double, int>> samples;
            for (const auto& [key, sum] : byTarget) {
                bool single = true;
                for (size_t o = 0; o < 3; ++o)
                    if (o != c && key[o] != 0)
                        single = false;
                if (!single || key[c] == 0)
                    continue;
                const double Y = sum.first[1] / sum.second - black[1];
                auto& s = samples[key[c] / 255.0];
                s.first += Y / native[1][c];
                ++s.second;
            }
            if (!object->response[c].fit(samples))
                return KL_MATH_ERROR;
        }
        MatchingTarget& target = object->target;
        Mat3 nativeInverse;
        if (!kaleon::invert(native, nativeInverse))
            return KL_MATH_ERROR;
        if (target.rgbColorSpace == 6 || target.nativeWhite) {
            const Vec3 sum { native[0][0] + native[0][1] + native[0][2], native[1][0] + native[1][1] + native[1][2],
                native[2][0] + native[2][1] + native[2][2] };
            const double s = sum[0] + sum[1] + sum[2];
            target.white = { sum[0] / s, sum[1] / s };
        }
        if (target.rgbColorSpace == 6)
            for (size_t c = 0; c < 3; ++c) {
                const double s = native[0][c] + native[1][c] + native[2][c];
                target.primaries[c] = { native[0][c] / s, native[1][c] / s };
            }
        Chromaticity primaries[3] = { target.primaries[0], target.primaries[1], target.primaries[2] };
        Chromaticity nativePrimaries[3];
        for (size_t c = 0; c < 3; ++c) {
            const double sum = native[0][c] + native[1][c] + native[2][c];
            nativePrimaries[c] = { native[0][c] / sum, native[1][c] / sum };
        }
        object->limited = limitToNativeGamut(nativeInverse, nativePrimaries, target.white, primaries);
        Mat3 wanted;
        if (!rgbToXyz(primaries, target.white, wanted))
            return KL_MATH_ERROR;
        for (size_t c = 0; c < 3; ++c)
            object->matched[c] = primaries[c];
        object->matched[3] = target.white;
        Mat3 m = kaleon::mul(nativeInverse, wanted);
        // The brightest white the panel gives at the target's chromaticity.
        const Vec3 whiteDrive = kaleon::mul(m, Vec3 { 1, 1, 1 });
        const double peak = std::max({ whiteDrive[0], whiteDrive[1], whiteDrive[2] });
        if (!(peak > 0))
            return KL_MATH_ERROR;
        for (size_t r = 0; r < 3; ++r)
            for (size_t c = 0; c < 3; ++c) {
                double v = m[r][c] / peak;
                v = r == c ? std::clamp(v, target.limits[0], target.limits[1])
                           : std::clamp(v, target.limits[2], target.limits[3]);
                object->matrix[r * 3 + c] = v;
            }
        // A contrast ratio lower than the panel's lifts the black in the pre-LUTs.
        object->blackLift = 0;
        if (target.contrastRatio >= 1.0) {
            const double whiteY = 1.0 / peak + black[1];
            const double extra = whiteY / target.contrastRatio - black[1];
            if (extra > 0)
                object->blackLift = std::min(0.5, extra * peak);
        }
        object->built = true;
        return KL_SUCCESS;
    });
}

KL_API KLStatus ZVDisplayMatchingGetPreLuts(
    ZVDisplayMatchingObjectRef object, double* red, double* green, double* blue, unsigned long count)
{
    KLStatus status = KL_SUCCESS;
    PARAMS_ENTRY(object, &status, status);
    if (!red || !green || !blue)
        return KL_INVALID_PTR;
    if (count < 2)
        return KL_BAD_PARAMETER;
    if (!object->built)
        return KL_NOT_PRESENT;
    for (unsigned long i = 0; i < count; ++i) {
        const double v = double(i) / double(count - 1);
        const double out = object->blackLift + (1 - object->blackLift) * decode(object->target, v);
        red[i] = green[i] = blue[i] = std::clamp(out, 0.0, 1.0);
    }
    return KL_SUCCESS;
}

KL_API KLStatus ZVDisplayMatchingGetPostLuts(
    ZVDisplayMatchingObjectRef object, double* red, double* green, double* blue, unsigned long count)
{
    KLStatus status = KL_SUCCESS;
    PARAMS_ENTRY(object, &status, status);
    if (!red || !green || !blue)
        return KL_INVALID_PTR;
    if (count < 2)
        return KL_BAD_PARAMETER;
    if (!object->built)
        return KL_NOT_PRESENT;
    double* out[3] = { red, green, blue };
    for (size_t c = 0; c < 3; ++c)
        for (unsigned long i = 0; i < count; ++i)
            out[c][i] = object->response[c].inverse(double(i) / double(count - 1));
    return KL_SUCCESS;
}

KL_API KLStatus ZVDisplayMatchingGetMatrix(ZVDisplayMatchingObjectRef object, double* matrix)
{
    KLStatus status = KL_SUCCESS;
    PARAMS_ENTRY(object, &status, status);
    if (!matrix)
        return KL_INVALID_PTR;
    if (!object->built)
        return KL_NOT_PRESENT;
    std::copy(object->matrix, object->matrix + 9, matrix);
    return KL_SUCCESS;
}

KL_API ZVColorRef ZVDisplayMatchingObjectGetMatchedChromaticity(
    ZVDisplayMatchingObjectRef object, int which, KLStatus* status)
{
    PARAMS_ENTRY(object, status, nullptr);
    if (which < 0 || which > 3) {
        setStatus(status, KL_OUT_OF_RANGE);
        return nullptr;
    }
    if (!object->built) {
        setStatus(status, KL_NOT_PRESENT);
        return nullptr;
    }
    return kaleon::guarded<ZVColorRef>(status, nullptr, [&] {
        const Chromaticity c = object->matched[which];
        setStatus(status, KL_SUCCESS);
        const double coords[2] = { c.x, c.y };
        return kaleon::makeColor(kZVColorSpacexy, coords, 2);
    });
}

KL_API int ZVDisplayMatchingObjectGetLimitedPrimaries(ZVDisplayMatchingObjectRef object, KLStatus* status)
{
    PARAMS_ENTRY(object, status, 0);
    if (!object->built) {
        setStatus(status, KL_NOT_PRESENT);
        return 0;
    }
    setStatus(status, KL_SUCCESS);
    return object->limited;
}

KL_API int KLTestDisplayMatchingRGBColorSpace(KLTestDisplayMatchingRef params)
{
    return params ? params->target.rgbColorSpace : -1;
}

KL_API void KLTestDisplayMatchingPassSizes(const unsigned long* sizes, long count)
{
    std::lock_guard<std::mutex> lock(s_passLock);
    passSizes().assign(sizes, count > 0 && sizes ? sizes + count : sizes);
}

} // extern "C"
