// The test-chart generator's C interface: creation, settings and geometry queries.
#include <algorithm>
#include <cmath>

#include "KLChartInternal.h"

using kaleon::setStatus;

namespace {

using Gen = ZVTestChartGeneratorRef;

// The second test treats the five- to eight-colour spaces as one unbroken run of enum values, so
// it relies on their order.
bool isPatchSpace(ZVColorSpace space)
{
    return space == kZVColorSpaceRGB || space == kZVColorSpaceCMYK
        || (space >= kZVColorSpace5Color && space <= kZVColorSpace8Color);
}

bool isFinite(double v)
{
    return std::isfinite(v);
}

// A setter's shared checks: the injected failure, the handle, the exception guard.
template <typename Body> void setting(const char* function, Gen gen, KLStatus* status, Body&& body)
{
    // A failure injected under the function's name ends the call before the handle is looked at,
    // so no setting changes.
    if (kaleon::injectedFailure(function, status))
        return;
    if (!gen) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    // The body's return value becomes the status, so a setter reports a refusal by returning its
    // code. The 0 is only there to satisfy guarded.
    kaleon::guarded(status, 0, [&] {
        setStatus(status, body(*gen));
        return 0;
    });
}

// A geometry query: the value of the current layout, or -1 with the layout's status.
template <typename R, typename Pick> R query(const char* function, Gen gen, KLStatus* status, Pick&& pick)
{
    // Each failure yields -1, converted to the query's result type.
    if (kaleon::injectedFailure(function, status))
        return R(-1);
    if (!gen) {
        setStatus(status, KL_INVALID_HANDLE);
        return R(-1);
    }
    return kaleon::guarded(status, R(-1), [&] {
        // The layout is asked for on each query, so an answer follows the settings made so far. A
        // layout that fails passes its own status on, and pick is not called.
        const kaleon::Layout layout = gen->layout();
        if (layout.status != KL_SUCCESS) {
            setStatus(status, layout.status);
            return R(-1);
        }
        // Success is set before pick runs, so that pick can still replace it with an error.
        // ZVTestChartGeneratorGetPatch depends on this order.
        setStatus(status, KL_SUCCESS);
        return R(pick(layout));
    });
}

// A query of the layout type's limits, which need no fitting page.
template <typename Pick> double limit(const char* function, Gen gen, KLStatus* status, Pick&& pick)
{
    if (kaleon::injectedFailure(function, status))
        return -1.0;
    if (!gen) {
        setStatus(status, KL_INVALID_HANDLE);
        return -1.0;
    }
    // Uses only the layout type, so limits can be read even while the paper, margins and patch
    // sizes do not yet give a valid layout.
    const kaleon::LayoutLimits* lim = kaleon::layoutLimits(gen->input.type);
    if (!lim) {
        setStatus(status, KL_BAD_PARAMETER);
        return -1.0;
    }
    setStatus(status, KL_SUCCESS);
    return pick(*lim);
}

// Both 0 and 100 are allowed. A refused value, including NaN or infinity, leaves the field as it
// was.
KLStatus setPercent(double& field, double percent)
{
    if (!isFinite(percent) || percent < 0 || percent > 100)
        return KL_OUT_OF_RANGE;
    field = percent;
    return KL_SUCCESS;
}

} // namespace

extern "C" {

// Builds a generator from a non-empty list of colours that all share one patch space. One bad
// entry refuses the whole list. The caller owns the result and hands it to
// ZVTestChartGeneratorRelease.
ZVTestChartGeneratorRef ZVTestChartGeneratorCreate(const ZVColorRef* colors, long count, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    return kaleon::guarded(status, static_cast<Gen>(nullptr), [&]() -> Gen {
        if (!colors) {
            setStatus(status, KL_INVALID_PTR);
            return nullptr;
        }
        if (count <= 0) {
            setStatus(status, KL_BAD_PARAMETER);
            return nullptr;
        }
        // Until release() the generator belongs to this pointer, so each early return in the loop
        // frees the patches gathered so far.
        auto gen = std::make_unique<_ZVTestChartGenerator>();
        gen->patches.reserve(size_t(count));
        for (long i = 0; i < count; ++i) {
            const _ZVColor* c = colors[i];
            if (!c) {
                setStatus(status, KL_INVALID_HANDLE);
                return nullptr;
            }
            // The first colour fixes the space and channel count for the chart, and the later ones
            // are measured against it.
            if (i == 0) {
                if (!isPatchSpace(c->space)) {
                    setStatus(status, KL_COLORSPACE_NOTSUPPORTED);
                    return nullptr;
                }
                gen->space = c->space;
                gen->channels = int(kaleon::coordinateCount(c->space));
            }
            if (c->space != gen->space) {
                setStatus(status, KL_COLORSPACE_MISMATCH);
                return nullptr;
            }
            // The space alone does not prove the number of coordinates.
            // ZVTestChartGeneratorGetPatch checks the caller's buffer against channels but copies
            // the whole patch, so each patch must have exactly that many values.
            if (long(c->coords.size()) != gen->channels) {
                setStatus(status, KL_WRONG_NUM_COMP);
                return nullptr;
            }
            gen->patches.push_back(c->coords);
        }
        setStatus(status, KL_SUCCESS);
        return gen.release();
    });
}

// A null generator is accepted, as delete ignores it.
void ZVTestChartGeneratorRelease(ZVTestChartGeneratorRef gen)
{
    delete gen;
}

// A null name is refused and the former name stays.
void ZVTestChartGeneratorSetTestChartName(ZVTestChartGeneratorRef gen, ZVUniStringRef name, KLStatus* status)
{
    setting(__func__, gen, status, [&](_ZVTestChartGenerator& g) {
        if (!name)
            return KL_INVALID_HANDLE;
        g.name = name->utf8;
        return KL_SUCCESS;
    });
}

void ZVTestChartGeneratorSetInfoFormat(ZVTestChartGeneratorRef gen, ZVUniStringRef format, KLStatus* status)
{
    setting(__func__, gen, status, [&](_ZVTestChartGenerator& g) {
        if (!format)
            return KL_INVALID_HANDLE;
        // Tries the format on sample numbers and stores it only if formatting works, so a bad
        // format is reported here and the former one stays in use.
        if (!kaleon::formatInfoLine(format->utf8, 1, 1, 1.0, 1.0, "cm", nullptr))
            return KL_BAD_VALUE;
        g.infoFormat = format->utf8;
        return KL_SUCCESS;
    });
}

void ZVTestChartGeneratorSetCopyrightString(ZVTestChartGeneratorRef gen, ZVUniStringRef text, KLStatus* status)
{
    setting(__func__, gen, status, [&](_ZVTestChartGenerator& g) {
        if (!text)
            return KL_INVALID_HANDLE;
        g.copyright = text->utf8;
        return KL_SUCCESS;
    });
}

void ZVTestChartGeneratorSetInstrumentLayoutType(ZVTestChartGeneratorRef gen, int type, KLStatus* status)
{
    setting(__func__, gen, status, [&](_ZVTestChartGenerator& g) {
        // A type without limits is refused, which keeps the limit queries and the layout type in
        // step.
        if (!kaleon::layoutLimits(type))
            return KL_BAD_PARAMETER;
        g.input.type = type;
        return KL_SUCCESS;
    });
}

void ZVTestChartGeneratorSetPaperOrientation(ZVTestChartGeneratorRef gen, int orientation, KLStatus* status)
{
    setting(__func__, gen, status, [&](_ZVTestChartGenerator& g) {
        if (orientation != kZVPaperPortrait && orientation != kZVPaperLandscape)
            return KL_BAD_PARAMETER;
        g.input.orientation = orientation;
        return KL_SUCCESS;
    });
}

// Format numbers run from 0 to 19. Zero succeeds and changes nothing, so dimensions set earlier
// remain.
void ZVTestChartGeneratorSetPaperFormat(ZVTestChartGeneratorRef gen, int format, KLStatus* status)
{
    setting(__func__, gen, status, [&](_ZVTestChartGenerator& g) {
        if (format < 0 || format > 19)
            return KL_BAD_PARAMETER;
        if (format == 0)
            return KL_SUCCESS;
        // The size goes into locals first, so a number in range without a known size reports
        // KL_NOT_PRESENT and leaves the paper alone.
        double w = 0, h = 0;
        if (!kaleon::paperFormatSize(format, w, h))
            return KL_NOT_PRESENT;
        g.input.paperWidth = w;
        g.input.paperHeight = h;
        return KL_SUCCESS;
    });
}

// Writes the same two fields as ZVTestChartGeneratorSetPaperFormat, so whichever of the two is
// called last decides the page size.
void ZVTestChartGeneratorSetPageDimensions(ZVTestChartGeneratorRef gen, double width, double height, KLStatus* status)
{
    setting(__func__, gen, status, [&](_ZVTestChartGenerator& g) {
        // A metre and a half covers the widest roll a chart is printed on.
        if (!isFinite(width) || !isFinite(height) || width <= 0 || height <= 0 || width > 150 || height > 150)
            return KL_OUT_OF_RANGE;
        g.input.paperWidth = width;
        g.input.paperHeight = height;
        return KL_SUCCESS;
    });
}

void ZVTestChartGeneratorSetPrintMargins(
    ZVTestChartGeneratorRef gen, double top, double bottom, double left, double right, KLStatus* status)
{
    setting(__func__, gen, status, [&](_ZVTestChartGenerator& g) {
        // All four margins are tested before any is stored, so a bad one cannot leave a
        // half-changed set. Each is judged alone, from 0 to 50, without comparing their sum to the
        // paper.
        for (double m : { top, bottom, left, right })
            if (!isFinite(m) || m < 0 || m > 50)
                return KL_OUT_OF_RANGE;
        g.input.top = top;
        g.input.bottom = bottom;
        g.input.left = left;
        g.input.right = right;
        return KL_SUCCESS;
    });
}

void ZVTestChartGeneratorSetDSCATightMargins(ZVTestChartGeneratorRef gen, bool enabled, KLStatus* status)
{
    setting(__func__, gen, status, [&](_ZVTestChartGenerator& g) {
        g.input.tightMargins = enabled;
        return KL_SUCCESS;
    });
}

void ZVTestChartGeneratorSetDSCABarcode(ZVTestChartGeneratorRef gen, bool enabled, KLStatus* status)
{
    setting(__func__, gen, status, [&](_ZVTestChartGenerator& g) {
        g.input.barcode = enabled;
        return KL_SUCCESS;
    });
}

// Stores only the percentage. The size that comes of it is read with
// ZVTestChartGeneratorGetPatchWidthAbsolute.
void ZVTestChartGeneratorSetPatchWidthPercent(ZVTestChartGeneratorRef gen, double percent, KLStatus* status)
{
    setting(__func__, gen, status,
        [&](_ZVTestChartGenerator& g) { return setPercent(g.input.patchWidthPercent, percent); });
}

void ZVTestChartGeneratorSetPatchHeightPercent(ZVTestChartGeneratorRef gen, double percent, KLStatus* status)
{
    setting(__func__, gen, status,
        [&](_ZVTestChartGenerator& g) { return setPercent(g.input.patchHeightPercent, percent); });
}

// The percentage is a whole number, so it needs no test for NaN and does not go through
// setPercent.
void ZVChartGeneratorSetHeaderEdgePercent(ZVTestChartGeneratorRef gen, int percent, KLStatus* status)
{
    setting(__func__, gen, status, [&](_ZVTestChartGenerator& g) {
        if (percent < 0 || percent > 100)
            return KL_OUT_OF_RANGE;
        g.input.headerPercent = percent;
        return KL_SUCCESS;
    });
}

void ZVChartGeneratorSetGamutWarning(ZVTestChartGeneratorRef gen, const int* flags, long count, KLStatus* status)
{
    setting(__func__, gen, status, [&](_ZVTestChartGenerator& g) {
        if (count < 0 || (count > 0 && !flags))
            return KL_INVALID_PTR;
        // Replaces the former flags. A count of 0 empties the list, and flags may then be null.
        g.gamutWarnings.assign(flags, flags + count);
        return KL_SUCCESS;
    });
}

// Names and tints the inks beyond CMYK. The chart's colours must already be known from creation: a
// six-channel chart needs exactly two entries, while RGB and CMYK charts accept no count at all.
void ZVChartGenerationSetNChannelsColorValues(
    ZVTestChartGeneratorRef gen, const ZVUniStringRef* names, const ZVColorRef* colors, long count, KLStatus* status)
{
    setting(__func__, gen, status, [&](_ZVTestChartGenerator& g) {
        if (!names || !colors)
            return KL_INVALID_PTR;
        if (count < 1 || count > 4)
            return KL_BAD_PARAMETER;
        // One name and colour for each ink after CMYK.
        if (count != g.channels - 4)
            return KL_WRONG_NUM_COMP;
        // Collected in locals and moved into the generator after the loop, so a bad entry halfway
        // leaves the former inks untouched and the two lists keep the same length.
        std::vector<std::string> inkNames;
        std::vector<std::array<int, 3>> inkRgb;
        for (long i = 0; i < count; ++i) {
            if (!names[i] || !colors[i])
                return KL_INVALID_HANDLE;
            if (colors[i]->space != kZVColorSpaceLab || colors[i]->coords.size() != 3)
                return KL_COLORSPACE_MISMATCH;
            inkNames.push_back(names[i]->utf8);
            // The ink preview needs a tint, not a colorimetric match: lightness and a rough hue.
            const auto& lab = colors[i]->coords;
            // Stretches lightness from 0..100 to 0..255.
            const double l = std::max(0.0, std::min(100.0, lab[0])) * 2.55;
            auto channel = [&](double v) { return int(std::lround(std::max(0.0, std::min(255.0, v)))); };
            // Positive a raises red and lowers green, positive b lowers blue. For Lab 60, 50, 0, l
            // is 153, which gives 233, 108, 153. channel rounds and clamps each result, since
            // strong colours would otherwise leave 0..255.
            inkRgb.push_back({ channel(l + 1.6 * lab[1] + 0.3 * lab[2]), channel(l - 0.9 * lab[1] + 0.3 * lab[2]),
                channel(l - 1.8 * lab[2]) });
        }
        g.inkNames = std::move(inkNames);
        g.inkRgb = std::move(inkRgb);
        return KL_SUCCESS;
    });
}

// Gives back the stored setting, yet goes through query. While the settings give no valid layout
// it therefore returns -1 and the layout's status instead of the percentage.
double ZVTestChartGeneratorGetPatchWidthPercent(ZVTestChartGeneratorRef gen, KLStatus* status)
{
    return query<double>(__func__, gen, status, [&](const kaleon::Layout&) { return gen->input.patchWidthPercent; });
}

double ZVTestChartGeneratorGetPatchHeightPercent(ZVTestChartGeneratorRef gen, KLStatus* status)
{
    return query<double>(__func__, gen, status, [&](const kaleon::Layout&) { return gen->input.patchHeightPercent; });
}

double ZVTestChartGeneratorGetPatchWidthAbsolute(ZVTestChartGeneratorRef gen, KLStatus* status)
{
    return query<double>(__func__, gen, status, [](const kaleon::Layout& l) { return l.patchWidth; });
}

double ZVTestChartGeneratorGetPatchHeightAbsolute(ZVTestChartGeneratorRef gen, KLStatus* status)
{
    return query<double>(__func__, gen, status, [](const kaleon::Layout& l) { return l.patchHeight; });
}

// Reads the size from the layout and not from the width that was set in input.
double ZVTestChartGeneratorGetAbsolutePaperWidth(ZVTestChartGeneratorRef gen, KLStatus* status)
{
    return query<double>(__func__, gen, status, [](const kaleon::Layout& l) { return l.paperWidth; });
}

double ZVTestChartGeneratorGetAbsolutePaperHeight(ZVTestChartGeneratorRef gen, KLStatus* status)
{
    return query<double>(__func__, gen, status, [](const kaleon::Layout& l) { return l.paperHeight; });
}

double ZVTestChartGeneratorGetPrintablePaperWidth(ZVTestChartGeneratorRef gen, KLStatus* status)
{
    return query<double>(__func__, gen, status, [](const kaleon::Layout& l) { return l.printableWidth; });
}

double ZVTestChartGeneratorGetPrintablePaperHeight(ZVTestChartGeneratorRef gen, KLStatus* status)
{
    return query<double>(__func__, gen, status, [](const kaleon::Layout& l) { return l.printableHeight; });
}

int ZVTestChartGeneratorGetNumberOfPages(ZVTestChartGeneratorRef gen, KLStatus* status)
{
    return query<int>(__func__, gen, status, [](const kaleon::Layout& l) { return l.pages; });
}

// Needs no layout, so the count is available even when the chart does not fit its page.
long ZVTestChartGeneratorGetPatchCount(ZVTestChartGeneratorRef gen, KLStatus* status)
{
    if (kaleon::injectedFailure(__func__, status))
        return -1;
    if (!gen) {
        setStatus(status, KL_INVALID_HANDLE);
        return -1;
    }
    setStatus(status, KL_SUCCESS);
    return long(gen->patches.size());
}

// Fixed when the generator is created, so no layout is needed here either. A failure gives
// kZVColorSpaceUnset in place of -1.
ZVColorSpace ZVTestChartGeneratorGetColorSpace(ZVTestChartGeneratorRef gen, KLStatus* status)
{
    if (kaleon::injectedFailure(__func__, status))
        return kZVColorSpaceUnset;
    if (!gen) {
        setStatus(status, KL_INVALID_HANDLE);
        return kZVColorSpaceUnset;
    }
    setStatus(status, KL_SUCCESS);
    return gen->space;
}

// Gives one patch's ink values and its place on the chart. The index counts from 0 in the order of
// the colours given at creation. Each output pointer may be null if the caller does not want that
// part, and the result is the number of values in the patch.
int ZVTestChartGeneratorGetPatch(ZVTestChartGeneratorRef gen, long index, double* values, int capacity, int* page,
    int* row, int* column, KLStatus* status)
{
    return query<int>(__func__, gen, status, [&](const kaleon::Layout& layout) {
        // capacity matters only if values is given. The status set here replaces the success that
        // query has already written, and nothing has been copied yet.
        if (index < 0 || index >= long(gen->patches.size()) || (values && capacity < gen->channels)) {
            setStatus(status, KL_OUT_OF_RANGE);
            return -1;
        }
        const std::vector<double>& patch = gen->patches[size_t(index)];
        if (values)
            std::copy(patch.begin(), patch.end(), values);
        // The place comes from the current layout, so changing the paper, margins or patch size
        // can move the same index to another page, row or column.
        const kaleon::PatchPlace place = layout.place(index);
        if (page)
            *page = place.page;
        if (row)
            *row = place.row;
        if (column)
            *column = place.column;
        return int(patch.size());
    });
}

int ZVTestChartGeneratorGetStripCount(ZVTestChartGeneratorRef gen, KLStatus* status)
{
    // The program takes the strip count for the chart's page count.
    return query<int>(__func__, gen, status, [](const kaleon::Layout& l) { return l.pages; });
}

int ZVTestChartGeneratorGetNumberPatchRows(ZVTestChartGeneratorRef gen, KLStatus* status)
{
    return query<int>(__func__, gen, status, [](const kaleon::Layout& l) { return l.rows; });
}

int ZVTestChartGeneratorGetNumberPatchColumns(ZVTestChartGeneratorRef gen, KLStatus* status)
{
    return query<int>(__func__, gen, status, [](const kaleon::Layout& l) { return l.columns; });
}

// Reads the layout's upper limit for rows, as opposed to the rows in use. It still needs a valid
// layout, unlike the limit queries further down.
int ZVTestChartGeneratorGetMaximumNumberPatchRows(ZVTestChartGeneratorRef gen, KLStatus* status)
{
    return query<int>(__func__, gen, status, [](const kaleon::Layout& l) { return l.maxRows; });
}

int ZVTestChartGeneratorGetPaperOrientation(ZVTestChartGeneratorRef gen, KLStatus* status)
{
    return query<int>(__func__, gen, status, [&](const kaleon::Layout&) { return gen->input.orientation; });
}

// The unit is the constant 0 for any chart with a valid layout. A failed layout still gives -1.
int ZVTestChartGeneratorGetDimensionsUnit(ZVTestChartGeneratorRef gen, KLStatus* status)
{
    return query<int>(__func__, gen, status, [](const kaleon::Layout&) { return 0; });
}

int ZVChartGeneratorGetHeaderEdgePercent(ZVTestChartGeneratorRef gen, KLStatus* status)
{
    return query<int>(__func__, gen, status, [&](const kaleon::Layout&) { return gen->input.headerPercent; });
}

double ZVTestChartGeneratorGetHeaderEdgeAbsolute(ZVTestChartGeneratorRef gen, KLStatus* status)
{
    return query<double>(__func__, gen, status, [](const kaleon::Layout& l) { return l.header; });
}

// Reports the margins of the layout, not the values stored by ZVTestChartGeneratorSetPrintMargins.
// The result of query is dropped, so the status is the only sign of failure, and the outputs are
// then left unwritten.
void ZVTestChartGeneratorGetPrintMargins(
    ZVTestChartGeneratorRef gen, double* top, double* bottom, double* left, double* right, KLStatus* status)
{
    query<int>(__func__, gen, status, [&](const kaleon::Layout& l) {
        if (top)
            *top = l.top;
        if (bottom)
            *bottom = l.bottom;
        if (left)
            *left = l.left;
        if (right)
            *right = l.right;
        return 0;
    });
}

// Like the five queries after it, this depends on the instrument layout type alone. Setting
// another type can change the answer, while paper and margins do not.
double ZVTestChartGeneratorGetMinimumHeaderEdgeSize(ZVTestChartGeneratorRef gen, KLStatus* status)
{
    return limit(__func__, gen, status, [](const kaleon::LayoutLimits& l) { return l.minHeader; });
}

double ZVTestChartGeneratorGetMaximumHeaderEdgeSize(ZVTestChartGeneratorRef gen, KLStatus* status)
{
    return limit(__func__, gen, status, [](const kaleon::LayoutLimits& l) { return l.maxHeader; });
}

double ZVTestChartGeneratorGetMinimalPatchWidth(ZVTestChartGeneratorRef gen, KLStatus* status)
{
    return limit(__func__, gen, status, [](const kaleon::LayoutLimits& l) { return l.minPatchWidth; });
}

double ZVTestChartGeneratorGetMaximumPatchWidth(ZVTestChartGeneratorRef gen, KLStatus* status)
{
    return limit(__func__, gen, status, [](const kaleon::LayoutLimits& l) { return l.maxPatchWidth; });
}

double ZVTestChartGeneratorGetMinimalPatchHeight(ZVTestChartGeneratorRef gen, KLStatus* status)
{
    return limit(__func__, gen, status, [](const kaleon::LayoutLimits& l) { return l.minPatchHeight; });
}

double ZVTestChartGeneratorGetMaximumPatchHeight(ZVTestChartGeneratorRef gen, KLStatus* status)
{
    return limit(__func__, gen, status, [](const kaleon::LayoutLimits& l) { return l.maxPatchHeight; });
}

} // extern "C"
