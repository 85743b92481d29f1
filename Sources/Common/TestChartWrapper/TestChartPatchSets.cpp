// Patch sets of printer charts: fixed and advanced engine charts, with or without a stored
// linearization, and linearization ramps.
#include <QObject>

#include "FirstMeasuredValue.h"
#include "Kaleon/KLColor.h"
#include "LabColorValue.h"
#include "LinearizationResultsReader.h"
#include "MainLog.h"
#include "MeasuredColorValue.h"
#include "Patch.h"
#include "PatchVec.h"
#include "PlusNColor.h"
#include "PrinterOptionTables.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"
#include "WorkspaceUtilities.h"

namespace {

// Both ranges include their ends and hold chart types as TestChartInfo stores them. Engine chart
// numbers, which TestChartInfo::engineChartType() derives from these, are a separate numbering, so
// the two must not be mixed in comparisons.
constexpr int kFirstAdvancedType = 13;
constexpr int kLastAdvancedType = 18;
constexpr int kFirstLinearizationType = 19;
constexpr int kLastLinearizationType = 24;

bool isAdvancedType(int chartType)
{
    return chartType >= kFirstAdvancedType && chartType <= kLastAdvancedType;
}

// Channels of an advanced engine chart number; 0 for any other number.
int channelsOfAdvancedChart(int engineChartType)
{
    // Engine numbers 13 to 16 give 5 to 8 channels, for example 14 - 8 = 6. The 0 for other
    // numbers makes createAdvancedChart() give up.
    switch (engineChartType) {
    case 18:
        return 3;
    case 17:
        return 4;
    case 13:
    case 14:
    case 15:
    case 16:
        return engineChartType - 8;
    default:
        return 0;
    }
}

// Releases the ink limit on every way out of generatePatchSet(). Don't copy it: both copies would
// release the same handle.
struct InkLimit {
    ZVInkLimitRef handle = nullptr;
    ~InkLimit()
    {
        if (handle)
            ZVInkLimitRelease(handle);
    }
};

// The chart's "Core" group made from engine colours; 0 with a line on failure.
int storeCorePatches(ZVColorRef* colors, int count, TestChartInfo& chart, const QString& addFailure)
{
    QList<ZVCT::Patch> patches;
    ZVCT::PatchVec vec(patches);
    // The colours remain the caller's, which releases them whether or not this succeeds. The vec
    // fills the patches list it was built on.
    if (!vec.zvAddTargets(colors, (unsigned long)(count))) {
        mainLog()->error(VELQUOR_LOCATION, addFailure);
        return 0;
    }
    chart.setCorePatches(patches);
    // Checked on the chart itself after storing, so on this failure the chart's former core
    // patches are already replaced.
    if (chart.patches().isEmpty()) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to convert ZVColorRefs generated to PatchInfo"));
        return 0;
    }
    return count;
}

} // namespace

// One reader for the whole program, created on the first call. The non-const reference lets other
// code install it, and generatePatchSet() tests it before use.
LinearizationResultsReader& linearizationResultsReader()
{
    static LinearizationResultsReader reader;
    return reader;
}

// Fills the chart's core patches and returns their count, or 0 on failure. Linearization types
// branch off first; the others need an ink limit and then a fixed or an advanced engine chart.
int TestChartWrapper::generatePatchSet(int chartType, int darkLightRatio, int patchCount, TestChartInfo& chart)
{
    const ZVColorSpace space = colorSpaceFromIndex(TestChartColorSpace(chart.colorSpace()));
    // The type stored in the chart decides here, not the chartType argument. This path uses
    // neither darkLightRatio nor patchCount.
    if (chart.testChartType() >= kFirstLinearizationType && chart.testChartType() <= kLastLinearizationType)
        return getLinearizationPatchSet(chart.numLinearSteps(), chart);

    const int engineType = TestChartInfo::engineChartType(chartType);
    InkLimit inkLimit;
    KLStatus status = KL_SUCCESS;
    // Stored in the owner before the check, so a handle that comes with an error status is
    // released too.
    inkLimit.handle = ZVInkLimitCreate(space, chart.inkLimit(), &status);
    if (!inkLimit.handle || status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Error creating ink limit while generating target patches: %1").arg(status));
        return 0;
    }

    const QString linearization = chart.linearMeasurements();
    // The comparison uses the translated word, so the chart's entry must come from the same
    // translation to mean no linearization. Outside CMYK a stored name is ignored.
    const bool useLinearization = linearization != QObject::tr("None") && !linearization.isEmpty()
        && chart.colorSpace() == TestChartColorSpaceCMYK;

    int count = 0;
    ZVColorRef* colors = nullptr;
    KLStatus chartStatus = KL_SUCCESS;
    if (!useLinearization) {
        if (isAdvancedType(chartType))
            colors = createAdvancedChart(
                engineType, inkLimit.handle, darkLightRatio, patchCount, count, nullptr, nullptr, 0, chart);
        else
            colors = ZVChartCreate(engineType, inkLimit.handle, &count, &chartStatus);
    } else {
        // The stored linearization: a measurement file in the colour space's results folder.
        const QString path = WorkspaceUtilities::getLinearizationResultsFolder(TestChartColorSpace(chart.colorSpace()))
            + linearization + QStringLiteral(".rxf");
        // The target and measured handles collected below are not released here, so this list must
        // outlive the createAdvancedChart() call that uses them.
        QList<ZVCT::Patch> loaded;
        QMap<QString, QString> attributes;
        const LinearizationResultsReader& reader = linearizationResultsReader();
        if (!reader)
            mainLog()->error(VELQUOR_LOCATION, QStringLiteral("No measurement file reader is installed."));
        if (!reader || !reader(path, loaded, attributes)) {
            mainLog()->error(
                VELQUOR_LOCATION, QStringLiteral("TestChartWrapper::generatePatchSet(): CxF load() failed."));
            return 0;
        }
        // A missing or non-numeric attribute converts to 0 and therefore also ends here, without a
        // log line.
        if (attributes.value(QStringLiteral("numLinearSteps")).toInt() < 1 || loaded.isEmpty())
            return 0;
        ZVCT::PatchVec loadedVec(loaded);
        QVector<_ZVColor*> targets;
        if (!loadedVec.zvTargets(space, targets))
            return 0;
        QVector<ZVColorRef> measured;
        // Only spectral values of the first measurement count. Success means one colour for each
        // loaded patch, which is why loaded.size() can stand for the length of both arrays.
        if (!collectMeasuredColorsByIndex(loaded, 0, { kZVColorSpaceSpectral }, measured))
            return 0;
        if (isAdvancedType(chartType))
            colors = createAdvancedChart(engineType, inkLimit.handle, darkLightRatio, patchCount, count,
                targets.constData(), measured.constData(), loaded.size(), chart);
    }

    if (!colors || chartStatus != KL_SUCCESS) {
        // A negative count would turn into a huge number in the unsigned cast, so it is passed as
        // 0.
        if (colors)
            ZVReleaseChart(colors, (unsigned long)(count > 0 ? count : 0));
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error generating target patches: %1").arg(chartStatus));
        return 0;
    }

    const int made = storeCorePatches(colors, count, chart, QStringLiteral("Error setting target patches."));
    ZVReleaseChart(colors, (unsigned long)(count));
    if (made == 0)
        return 0;
    chart.setColorSpace(colorSpaceIndexFromColorSpace(space));
    return count;
}

// Returns an array the caller must free with ZVReleaseChart(), or null on failure. The
// linearization arrays are only read and may be null.
ZVColorRef* TestChartWrapper::createAdvancedChart(int engineChartType, ZVInkLimitRef inkLimit, int darkLightRatio,
    int patchCount, int& count, const ZVColorRef* linearizationTargets, const ZVColorRef* linearizationMeasured,
    int linearizationPatchCount, TestChartInfo& chart)
{
    count = 0;
    const int channels = channelsOfAdvancedChart(engineChartType);
    if (channels == 0)
        return nullptr;

    QVector<ZVColorRef> inks;
    const auto releaseInks = [&inks]() {
        for (ZVColorRef ink : inks)
            ZVColorRelease(ink);
        inks.clear();
    };
    // Engine types 13 to 16 take 1 to 4 extra inks: type 15 has 7 channels and 3 inks. Types 17
    // and 18 take none.
    const int inkCount = engineChartType >= 13 && engineChartType <= 16 ? engineChartType - 12 : 0;
    for (int number = 1; number <= inkCount; ++number) {
        const PlusNColor ink = chart.plusNColor(number);
        const double lab[3] = { ink.lab.L(), ink.lab.a(), ink.lab.b() };
        KLStatus status = KL_SUCCESS;
        ZVColorRef color = ZVColorCreate(lab, 3, kZVColorSpaceLab, nullptr, &status);
        if (status != KL_SUCCESS || !color) {
            if (color)
                ZVColorRelease(color);
            // If the third ink fails, the two already made are released here.
            releaseInks();
            return nullptr;
        }
        inks.append(color);
    }

    KLStatus status = KL_SUCCESS;
    ZVColorRef* colors = nullptr;
    // With 4 channels this asks for at least 7 * 4 + 1 = 29 patches, with 8 channels for 57. A
    // smaller set is not an error: the chart is made without the linearization.
    if (linearizationTargets && linearizationMeasured && linearizationPatchCount >= 7 * channels + 1) {
        colors = ZVChartCreateAdvWithLinearization(engineChartType, inkLimit, inks.constData(), inks.size(),
            darkLightRatio, patchCount, &count, linearizationTargets, linearizationMeasured, linearizationPatchCount,
            &status);
    } else {
        colors = ZVChartCreateAdv(engineChartType, inkLimit, inks.constData(), inks.size(), kZVChartSamplingLab,
            darkLightRatio, patchCount, &count, &status);
    }
    releaseInks();
    if (status != KL_SUCCESS) {
        if (colors)
            ZVReleaseChart(colors, (unsigned long)(count > 0 ? count : 0));
        count = 0;
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Error in ZVChartCreateAdv-WithLinearization-() : %1").arg(status));
        return nullptr;
    }
    return colors;
}

// Appends one borrowed handle per patch, in patch order, without clearing out first. After false,
// out may hold the handles of earlier patches and should be dropped; an empty patch list gives
// true.
bool TestChartWrapper::collectMeasuredColorsByIndex(const QList<ZVCT::Patch>& patches, int measurementIndex,
    const QVector<ZVColorSpace>& wanted, QVector<ZVColorRef>& out)
{
    if (measurementIndex < 0)
        return false;
    for (const ZVCT::Patch& patch : patches) {
        ZVCT::MeasuredColorValue* measured = nullptr;
        if (!patch.measuredColorByIndex((unsigned long)(measurementIndex), measured) || !measured)
            return false;
        ZVCT::ColorValue* value = nullptr;
        if (!ZVCT::firstMeasuredValueInSpaces(*measured, wanted, &value) || !value)
            return false;
        out.append(static_cast<ZVColorRef>(*value));
    }
    return true;
}

// The step count goes to the engine unchecked, and a result of fewer than one patch counts as
// failure even with a success status.
int TestChartWrapper::getLinearizationPatchSet(int steps, TestChartInfo& chart)
{
    const ZVColorSpace space = colorSpaceFromIndex(TestChartColorSpace(chart.colorSpace()));
    int count = 0;
    KLStatus status = KL_SUCCESS;
    ZVColorRef* colors = ZVLinearizationPatchesCreate(space, steps, &count, &status);
    if (!colors || status != KL_SUCCESS || count < 1) {
        if (colors)
            ZVReleaseChart(colors, (unsigned long)(count > 0 ? count : 0));
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Error generating linear test chart patches: %1").arg(status));
        return 0;
    }
    const int made = storeCorePatches(
        colors, count, chart, QStringLiteral("TestChartWrapper::getLinearizationPatchSet(): zvAddTargets() failed."));
    ZVReleaseChart(colors, (unsigned long)(count));
    return made;
}
