// How far a sheet's readings lie from the colours its patches were printed with, and the question
// the measuring pages ask when a sheet seems to be another page's: the scanning table and the
// sheet reader judge a row of readings alike.
#ifndef VELQUOR_TARGETDIFFERENCE_H
#define VELQUOR_TARGETDIFFERENCE_H

#include <QList>
#include <QPair>
#include <QVector>

namespace ZVCT {
class MeasuredColorValue;
class Patch;
} // namespace ZVCT

namespace TargetDifference {

// A reading beside the patch it was taken of, not stored yet.
using Reading = QPair<const ZVCT::Patch*, ZVCT::MeasuredColorValue*>;

// Each failure is logged under the name of the page that judges (its class name), as its own
// colour check says it.

// ΔE 1976 of the patch's estimated target against its first measured value; 0 for targets of
// more than four inks, -1 when either is missing.
double ofPatch(const ZVCT::Patch& patch, const char* page);
// The sum of the same over stored patches, their targets through one transform; -1 when any of
// them has none.
double sumOfPatches(const QVector<const ZVCT::Patch*>& patches, const char* page);
// The same of readings not stored yet.
double sumOfReadings(const QVector<Reading>& readings, const char* page);

enum class Verdict { Near, Far, Failed };
// A row of `count` readings (those beside a patch in readings) against the targets: far when their
// mean difference is over 40 for a CMYK chart, 50 for another; failed when a target or a reading
// cannot be converted (logged). A chart of the user's own (Measure Chart) is not judged.
Verdict judgeRow(const QVector<Reading>& readings, int count, const QList<ZVCT::Patch>& chartPatches, const char* page);

// The question on a sheet judged far: true when the user goes on with it (OK).
bool userKeepsSheet();

// A refused sheet leaves nothing: each patch it touched gets back what it held before (pairs of
// patch and its earlier readings), and the pairs are emptied. True when there was any.
template <class SheetBefore>
bool putSheetBack(SheetBefore& sheetBefore)
{
    for (auto& [patch, before] : sheetBefore) {
        patch->clearMeasurements();
        if (!before->isEmpty())
            patch->setMeasuredColor(*before);
    }
    const bool changed = !sheetBefore.empty();
    sheetBefore.clear();
    return changed;
}

} // namespace TargetDifference

#endif
