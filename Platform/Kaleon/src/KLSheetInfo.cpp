// The sheet-fed reader's chart geometry, read off the generator's layout.
#include "KLChartInternal.h"
#include "Numbers.h"

using kaleon::setStatus;

namespace {

// Texts must not follow the user's locale: the reader's side parses a decimal point.
std::string millimetres(double cm)
{
    // Layout lengths are in centimetres, so 0.8 cm is written as 8.000.
    return kaleon::formatNumber(cm * 10.0, 'f', 3);
}

// Appends without looking for an existing key, unlike _ZVNameValueMap::set, so each key may be
// added only once per map.
void add(_ZVNameValueMap& map, const char* key, std::string value)
{
    map.entries.emplace_back(std::make_unique<_ZVUniString>(key), std::make_unique<_ZVUniString>(std::move(value)));
}

} // namespace

extern "C" {

ZVNameValueMapRef ZVChartGenerationGetSheetraTestChartInfo(ZVTestChartGeneratorRef gen, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!gen) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    return kaleon::guarded<ZVNameValueMapRef>(status, nullptr, [&]() -> ZVNameValueMapRef {
        const kaleon::LayoutLimits* limits = kaleon::layoutLimits(gen->input.type);
        // A chart type without limits and one that is not sheet-fed get the same answer,
        // KL_NOT_PRESENT.
        if (!limits || !limits->sheetFed) {
            setStatus(status, KL_NOT_PRESENT);
            return nullptr;
        }
        const kaleon::Layout l = gen->layout();
        if (l.status != KL_SUCCESS) {
            setStatus(status, l.status);
            return nullptr;
        }
        // Across the sheet lie left margin, barcode band, patches and right margin, with a marker
        // in the middle of each margin. With margins of 2, a band of 1 and 10 columns of 0.8, bar
        // is 8, the markers sit at 1 and 12, and the chart is 13 wide.
        const double bar = l.columns * l.patchWidth;
        const double leftMarker = l.left / 2.0;
        const double rightMarker = l.left + l.barcodeBand + bar + l.right / 2.0;
        // The map is held with its own release function, so an exception in one of the add calls
        // still frees it; map.release() at the end passes it to the caller.
        std::unique_ptr<_ZVNameValueMap, void (*)(_ZVNameValueMap*)> map(new _ZVNameValueMap, ZVNameValueMapRelease);
        add(*map, "NumberOfRows", std::to_string(l.rows));
        add(*map, "NumberOfColumns", std::to_string(l.columns));
        add(*map, "ChartSizeX", millimetres(l.left + l.barcodeBand + bar + l.right));
        add(*map, "BarSizeX", millimetres(bar));
        add(*map, "BarSizeY", millimetres(l.header));
        add(*map, "DistancePaperEdgeToBar", millimetres(l.top));
        // Measured to the middle of the first patch row, hence the half patch height.
        add(*map, "DistanceBarToFirstLine", millimetres(l.header + l.patchHeight / 2.0));
        add(*map, "MarkerDistance", millimetres(rightMarker - leftMarker));
        add(*map, "PatchSizeX", millimetres(l.patchWidth));
        add(*map, "PatchSizeY", millimetres(l.patchHeight));
        // Runs from the left marker to the centre of the first patch: with the numbers above, 2 +
        // 1 + 0.4 - 1 = 2.4 cm, written as 24.000.
        add(*map, "MarkerPatchDistance", millimetres(l.left + l.barcodeBand + l.patchWidth / 2.0 - leftMarker));
        setStatus(status, KL_SUCCESS);
        return map.release();
    });
}

} // extern "C"
