#include "PocketaChartGenerator.h"

#include <QVector>

#include "Kaleon/KLBlackGeneration.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLPatchSet.h"
#include "MainLog.h"
#include "PatchVec.h"

namespace {

bool firstChart(QList<ZVCT::Patch>& patches, ZVColorSpace space, int inkLimit, int chartType, const char* kind)
{
    patches.clear();
    KLStatus status = KL_SUCCESS;
    ZVInkLimitRef limit = ZVInkLimitCreate(space, inkLimit, &status);
    if (!limit || status != KL_SUCCESS) {
        if (limit)
            ZVInkLimitRelease(limit);
        const QString failed = space == kZVColorSpaceCMYK
            ? QStringLiteral("Failed to generate ink limit ref for pocketa cmyk chart. Error Code: %1")
            : QStringLiteral("Failed to generate ink limit ref for pocketa rgb chart. Error Code: %1");
        mainLog()->error(VELQUOR_LOCATION, failed.arg(status));
        return false;
    }
    int count = 0;
    ZVColorRef* colors = ZVChartCreate(chartType, limit, &count, &status);
    if (!colors || status != KL_SUCCESS || count <= 0) {
        if (colors)
            ZVReleaseChart(colors, (unsigned long)std::max(0, count));
        ZVInkLimitRelease(limit);
        const QString failed = space == kZVColorSpaceCMYK
            ? QStringLiteral("Failed to generate pocketa cmyk chart. Num Patches: %1, Error Code: %2")
            : QStringLiteral("Failed to generate pocketa rgb chart. Num Patches: %1, Error Code: %2");
        mainLog()->error(VELQUOR_LOCATION, failed.arg(count).arg(status));
        return false;
    }
    bool result = false;
    ZVCT::PatchVec vec(patches);
    if (!vec.zvAddTargets(colors, (unsigned long)count))
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("The patches of the pocketa %1 chart could not be made from its %2 colors.")
                .arg(QLatin1String(kind))
                .arg(count));
    else
        result = patches.size() == count;
    ZVReleaseChart(colors, (unsigned long)count);
    ZVInkLimitRelease(limit);
    return result;
}

bool secondChart(QList<ZVCT::Patch>& first, QList<ZVCT::Patch>& second, bool cmyk)
{
    const QString operation = cmyk ? QStringLiteral("PocketaChartGenerator::generateOptimizedCmykTestChart()")
                                   : QStringLiteral("PocketaChartGenerator::generateOptimizedRgbTestChart()");
    KLStatus status = KL_SUCCESS;
    unsigned long valueCount = 0;
    ZVColorRef* corrections = ZVColorCorrectionValuesLabCreate(&valueCount, &status);
    if (!corrections || valueCount == 0 || status != KL_SUCCESS) {
        if (corrections)
            ZVReleaseChart(corrections, valueCount);
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Failed to generate pocketa correction values. Num Values: %1, Error Code: %2")
                .arg(valueCount)
                .arg(status));
        return false;
    }
    ZVCT::PatchVec vec(first);
    QVector<ZVColorRef> targets;
    QVector<ZVColorRef> measured;
    if (!vec.zvTargets(targets)) {
        ZVReleaseChart(corrections, valueCount);
        mainLog()->error(VELQUOR_LOCATION, operation + QStringLiteral(": zvTargets() failed."));
        return false;
    }
    if (!vec.zvMeasurements(eIlluminationMode(2), kZVColorSpaceSpectral, measured)) {
        ZVReleaseChart(corrections, valueCount);
        mainLog()->error(VELQUOR_LOCATION, operation + QStringLiteral(": zvMeasurements() failed."));
        return false;
    }
    ZVBlackGenerationRef black = nullptr;
    if (cmyk)
        black = ZVBlackGenerationCreate(false, true, -1.0, nullptr, nullptr, -1, -1, &status);
    unsigned long targetCount = 0;
    ZVColorRef* optimized = ZVOptimizedTargetCreate(cmyk ? 0 : 1, corrections, valueCount, targets.constData(),
        measured.constData(), (unsigned long)first.size(), &targetCount, black, &status);
    ZVReleaseChart(corrections, valueCount);
    if (black)
        ZVBlackGenerationRelease(black);
    if (status != KL_SUCCESS || !optimized) {
        if (optimized)
            ZVReleaseChart(optimized, targetCount);
        const QString failed = cmyk
            ? QStringLiteral("Failed to generate pocketa opt cmyk target. Num Values: %1, Error Code: %2")
            : QStringLiteral("Failed to generate pocketa opt rgb target. Num Values: %1, Error Code: %2");
        mainLog()->error(VELQUOR_LOCATION, failed.arg(targetCount).arg(status));
        return false;
    }
    const int before = second.size();
    bool result = false;
    ZVCT::PatchVec out(second);
    if (!out.zvAddTargets(optimized, targetCount))
        mainLog()->error(VELQUOR_LOCATION,
            operation + QStringLiteral(": the %1 optimized colors could not be made into patches.").arg(targetCount));
    else
        result = second.size() - before == int(targetCount);
    ZVReleaseChart(optimized, targetCount);
    return result;
}

} // namespace

bool PocketaChartGenerator::generateCmykTestChart(QList<ZVCT::Patch>& patches)
{
    return firstChart(patches, kZVColorSpaceCMYK, 400, 0, "cmyk");
}

bool PocketaChartGenerator::generateRgbTestChart(QList<ZVCT::Patch>& patches)
{
    return firstChart(patches, kZVColorSpaceRGB, 300, 1, "rgb");
}

bool PocketaChartGenerator::generateOptimizedCmykTestChart(QList<ZVCT::Patch>& first, QList<ZVCT::Patch>& second)
{
    return secondChart(first, second, true);
}

bool PocketaChartGenerator::generateOptimizedRgbTestChart(QList<ZVCT::Patch>& first, QList<ZVCT::Patch>& second)
{
    return secondChart(first, second, false);
}
