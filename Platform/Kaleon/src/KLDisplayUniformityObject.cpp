// Uniformity compensation: factors that bring every cell down to the dimmest one, interpolated
// between the cell centres by inverse-distance weighting (exact at the centres).
#include <cmath>
#include <map>
#include <vector>

#include "Internal.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLDisplayUniformity.h"

using kaleon::setStatus;

namespace {

struct Cell {
    // Position on a 0 to 1 scale in both axes, enforced by the setter before a cell is stored.
    double x = 0;
    double y = 0;
    // Above zero in every stored cell, because readCell refuses anything else; the scaling code
    // divides by these values.
    double luminance[3] { 0, 0, 0 }; // red, green and blue patches; the white's where none
};

} // namespace

// Holds the readings as measured. Floors and factors are worked out afresh on each request, so
// patches may be set again and the mode switched in any order.
struct _ZVDisplayUniformityObject : kaleon::Counted {
    bool primarySet = false;
    double primaryRow = 0;
    double primaryColumn = 0;
    // Takes part only in finding the dimmest level; it is not a point in the interpolation.
    double primary[3] { 0, 0, 0 };
    std::vector<Cell> cells;
    bool custom = true;
};

namespace {

// Returns from the calling function on a null object. The fallback is pasted as text and evaluated
// after setStatus, so a caller can pass its own local status and return the code just stored; void
// functions leave it blank.
#define UNIFORMITY_ENTRY(object, status, fallback)                                                                      \
    KL_ENTRY(status, fallback);                                                                                        \
    if (!(object)) {                                                                                                   \
        setStatus(status, KL_INVALID_HANDLE);                                                                          \
        return fallback;                                                                                               \
    }

// Y is the second coordinate in XYZ but the first in Yxy. A null colour, a coordinate count other
// than three, another colour space or a non-finite Y leaves ok false. Negative values pass here
// and are dealt with in readCell.
double luminanceOf(ZVColorRef color, bool& ok)
{
    ok = false;
    if (!color || color->coords.size() != 3)
        return 0;
    if (color->space == kZVColorSpaceXYZ || color->space == kZVColorSpaceYxy) {
        ok = std::isfinite(color->coords[color->space == kZVColorSpaceXYZ ? 1 : 0]);
        return color->coords[color->space == kZVColorSpaceXYZ ? 1 : 0];
    }
    return 0;
}

// The luminance of each channel's patch (the white's where there is none).
KLStatus readCell(ZVColorRef* targets, ZVColorRef* measurements, unsigned long count, double out[3])
{
    // Tested before the pointers, so an empty list gives KL_BAD_PARAMETER even when the arrays are
    // null.
    if (count == 0)
        return KL_BAD_PARAMETER;
    if (!targets || !measurements)
        return KL_INVALID_PTR;
    double white = -1;
    double channel[3] = { -1, -1, -1 };
    double best = -1;
    for (unsigned long i = 0; i < count; ++i) {
        const ZVColorRef t = targets[i];
        if (!t || t->space != kZVColorSpaceRGB || t->coords.size() != 3)
            return KL_COLORSPACE_MISMATCH;
        bool ok = false;
        const double Y = luminanceOf(measurements[i], ok);
        if (!ok)
            return KL_COLORSPACE_MISMATCH;
        const double sum = t->coords[0] + t->coords[1] + t->coords[2];
        // The patch with the largest RGB sum serves as white, so it need not be full white. The
        // comparison is strict: among equal sums the first one stays.
        if (sum > best) {
            best = sum;
            white = Y;
        }
        // Counts only patches with exactly one channel lit: (0, 255, 0) sets channel[1], while
        // white and black set none. A later patch of the same channel replaces an earlier one.
        for (int c = 0; c < 3; ++c)
            if (t->coords[size_t(c)] > 0 && t->coords[size_t((c + 1) % 3)] == 0 && t->coords[size_t((c + 2) % 3)] == 0)
                channel[c] = Y;
    }
    if (!(white > 0))
        return KL_BAD_VALUE;
    // A channel with no patch, or with a reading of zero or less, takes the white's value, so all
    // three results are positive.
    for (int c = 0; c < 3; ++c)
        out[c] = channel[c] > 0 ? channel[c] : white;
    return KL_SUCCESS;
}

} // namespace

extern "C" {

KL_API ZVDisplayUniformityObjectRef ZVDisplayUniformObjectRefCreate(KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    return kaleon::guarded<ZVDisplayUniformityObjectRef>(status, nullptr, [&] {
        setStatus(status, KL_SUCCESS);
        return new _ZVDisplayUniformityObject();
    });
}

KL_API void ZVDisplayUniformObjectRefRelease(ZVDisplayUniformityObjectRef object)
{
    delete object;
}

KL_API KLStatus ZVDisplayUniformityObjectSetPrimaryTarget(ZVDisplayUniformityObjectRef object, ZVColorRef* targets,
    ZVColorRef* measurements, unsigned long count, double row, double column)
{
    KLStatus status = KL_SUCCESS;
    UNIFORMITY_ENTRY(object, &status, status);
    // Read into a temporary, so a failed call leaves the earlier primary readings intact.
    double values[3];
    status = readCell(targets, measurements, count, values);
    if (status != KL_SUCCESS)
        return status;
    std::copy(values, values + 3, object->primary);
    object->primaryRow = row;
    object->primaryColumn = column;
    object->primarySet = true;
    return KL_SUCCESS;
}

KL_API KLStatus ZVDisplayUniformityObjectSetSecondaryPatches(ZVDisplayUniformityObjectRef object, ZVColorRef* targets,
    ZVColorRef* measurements, unsigned long count, double x, double y)
{
    KLStatus status = KL_SUCCESS;
    UNIFORMITY_ENTRY(object, &status, status);
    // Written as a negated test so that NaN coordinates are rejected too.
    if (!(x >= 0 && x <= 1 && y >= 0 && y <= 1))
        return KL_OUT_OF_RANGE;
    Cell cell;
    cell.x = x;
    cell.y = y;
    status = readCell(targets, measurements, count, cell.luminance);
    if (status != KL_SUCCESS)
        return status;
    // A repeated position replaces its old reading. A second entry there would count twice in the
    // weighting.
    for (Cell& known : object->cells)
        if (std::fabs(known.x - x) < 1e-9 && std::fabs(known.y - y) < 1e-9) {
            known = cell;
            return KL_SUCCESS;
        }
    object->cells.push_back(cell);
    return KL_SUCCESS;
}

KL_API ZVColorRef ZVDisplayUniformityObjectGetScalingValues(
    ZVDisplayUniformityObjectRef object, double x, double y, KLStatus* status)
{
    UNIFORMITY_ENTRY(object, status, nullptr);
    // Needs both the primary reading and at least one cell, set in either order.
    if (object->cells.empty() || !object->primarySet) {
        setStatus(status, KL_NOT_PRESENT);
        return nullptr;
    }
    return kaleon::guarded<ZVColorRef>(status, nullptr, [&]() -> ZVColorRef {
        // A copy, since the native white branch below overwrites the luminances.
        std::vector<Cell> cells = object->cells;
        // The dimmest cell (the centre's readings count too) sets the level every cell comes down to.
        double floor[3] = { object->primary[0], object->primary[1], object->primary[2] };
        for (const Cell& c : cells)
            for (int i = 0; i < 3; ++i)
                floor[i] = std::min(floor[i], c.luminance[i]);
        if (!object->custom) {
            // Native white: one factor, from the white's luminance, keeps the panel's own chromaticity.
            const double f = *std::min_element(floor, floor + 3);
            for (double& v : floor)
                v = f;
            // Each cell shrinks to its smallest value in the same way as the floor: {20, 70, 7}
            // becomes {7, 7, 7}. All three factors then come out equal.
            for (Cell& c : cells) {
                const double m = *std::min_element(c.luminance, c.luminance + 3);
                for (double& v : c.luminance)
                    v = m;
            }
        }
        // Sums factors weighted by one over distance to the fourth power. With a floor of 80,
        // cells of 100 at (0, 0) and 80 at (1, 0) have factors 0.8 and 1; at (0.5, 0) both weigh
        // 16, giving (12.8 + 16) / 32 = 0.9.
        double factor[3] = { 0, 0, 0 };
        double weights = 0;
        for (const Cell& c : cells) {
            const double d2 = (c.x - x) * (c.x - x) + (c.y - y) * (c.y - y);
            // On a cell centre the weight would divide by zero. The cell's own factors overwrite
            // whatever was summed so far, and the zeroed weights make the division after the loop
            // skip them.
            if (d2 < 1e-12) {
                weights = 0;
                for (int i = 0; i < 3; ++i)
                    factor[i] = floor[i] / c.luminance[i];
                break;
            }
            const double w = 1.0 / (d2 * d2);
            weights += w;
            for (int i = 0; i < 3; ++i)
                factor[i] += w * floor[i] / c.luminance[i];
        }
        if (weights > 0)
            for (double& f : factor)
                f /= weights;
        setStatus(status, KL_SUCCESS);
        // The floor is never above a cell's luminance, so factors stay within 1 apart from
        // rounding, which the clamp removes.
        return kaleon::makeColor3(kZVColorSpaceRGB, std::clamp(factor[0], 0.0, 1.0), std::clamp(factor[1], 0.0, 1.0),
            std::clamp(factor[2], 0.0, 1.0));
    });
}

KL_API void ZVDisplayUniformityObjectSetWhiteChromaticity(
    ZVDisplayUniformityObjectRef object, ZVColorRef xy, KLStatus* status)
{
    UNIFORMITY_ENTRY(object, status, );
    if (!xy) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    setStatus(status, KL_SUCCESS);
}

KL_API void ZVDisplayUniformityObjectSetWhiteChromaticityToStandard(
    ZVDisplayUniformityObjectRef object, ZVIlluminantType type, KLStatus* status)
{
    UNIFORMITY_ENTRY(object, status, );
    // Relies on the order of the enum: every value from D50 to D75 is accepted, both ends
    // included.
    setStatus(status, type >= kZVIlluminantD50 && type <= kZVIlluminantD75 ? KL_SUCCESS : KL_WRONG_ILLUMINANT);
}

// True keeps a separate factor for each channel; false gives one shared factor. It takes effect at
// the next request for scaling values and leaves the stored readings alone.
KL_API void ZVDisplayUniformityObjectSetWhitePointType(ZVDisplayUniformityObjectRef object, bool custom, KLStatus* status)
{
    UNIFORMITY_ENTRY(object, status, );
    object->custom = custom;
    setStatus(status, KL_SUCCESS);
}

} // extern "C"
