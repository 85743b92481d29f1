/*
 * Checks and changes a whole list of patches, which it holds by pointer, so the caller's own list
 * is changed and must outlive this object. Measurements are summed, divided and recalibrated in
 * place, through the value pointers that the patches hand out. A mean over several lists takes an
 * order of calls: sumMeasurements() for each list, starting from an empty one, then
 * divideMeasurements() with the number of lists. Failures go to the log or into a text argument,
 * and the result is false.
 */
#include "PatchVec.h"

#include <algorithm>

#include "ColorToolsLog.h"
#include "ColorValue.h"
#include "FirstMeasuredValue.h"
#include "MeasuredColorValue.h"
#include "SpectralColorValue.h"

namespace ZVCT {
namespace {
// Null stands for a patch without measurements, so callers need to test only the pointer.
MeasuredColorValue* firstMeasured(const Patch& patch)
{
    MeasuredColorValue* measured = nullptr;
    if (!patch.measuredColors().measuredColorValue(measured))
        return nullptr;
    return measured;
}

// Null when the measurement holds no spectral value, or holds one that is not of the spectral
// class.
SpectralColorValue* spectralOf(const MeasuredColorValue& measured)
{
    ColorValue* value = nullptr;
    if (!measured.colorValue(kZVColorSpaceSpectral, value))
        return nullptr;
    return dynamic_cast<SpectralColorValue*>(value);
}
} // namespace

bool ByFirstColorSpace::matches(const MeasuredColorValue& measured) const
{
    return firstMeasuredValueInSpaces(measured, spaces, nullptr);
}

PatchVec::PatchVec(QList<Patch>& patches)
    : m_patches(&patches)
{
}

bool PatchVec::newPatches(unsigned long count)
{
    // The old patches go in any case, and the new ones are numbered from 0, so number and list
    // index agree.
    m_patches->clear();
    for (unsigned long i = 0; i < count; ++i) {
        m_patches->append(Patch());
        m_patches->last().setPatchNumber(int(i));
    }
    return true;
}

bool PatchVec::copyPatches(const QList<Patch>& patches)
{
    // A copy first, so that a list copied onto itself survives the clear.
    const QList<Patch> source = patches;
    m_patches->clear();
    // The patches keep the numbers they came with; they are not renumbered as in newPatches().
    for (const Patch& patch : source)
        m_patches->append(patch);
    return true;
}

void PatchVec::clearMeasurements()
{
    // A loop over the non-const list detaches it first, so another list that shares the same data
    // keeps its measurements.
    for (Patch& patch : *m_patches)
        patch.clearMeasurements();
}

void PatchVec::clearTargets()
{
    for (Patch& patch : *m_patches)
        patch.clearTargets();
}

bool PatchVec::hasTargetColor(ZVColorSpace space) const
{
    // all_of() is true for an empty range, so without this check an empty list would claim to have
    // the target.
    if (m_patches->isEmpty())
        return false;
    ColorValue* value = nullptr;
    return std::all_of(
        m_patches->cbegin(), m_patches->cend(), [&](const Patch& patch) { return patch.targetColor(space, value); });
}

bool PatchVec::hasMeasuredColor(const ByFirstColorSpace& selection) const
{
    if (m_patches->isEmpty())
        return false;
    // Only the value that firstMeasured() gives is tested; a match under another condition of the
    // patch does not count.
    return std::all_of(m_patches->cbegin(), m_patches->cend(), [&](const Patch& patch) {
        const MeasuredColorValue* measured = firstMeasured(patch);
        return measured && selection.matches(*measured);
    });
}

bool PatchVec::hasMeasuredColor(const ByFirstColorSpace& selection, eIlluminationMode mode) const
{
    if (m_patches->isEmpty())
        return false;
    return std::all_of(m_patches->cbegin(), m_patches->cend(), [&](const Patch& patch) {
        MeasuredColorValue* measured = nullptr;
        // Here the value of the given mode is tested, so a patch measured only under other
        // conditions fails.
        return patch.measuredColor(mode, measured) && measured && selection.matches(*measured);
    });
}

bool PatchVec::hasIncompleteMeasuredColor(const ByFirstColorSpace& selection) const
{
    // This is not the plain opposite of hasMeasuredColor(): for an empty list any_of() is false,
    // so both answer false.
    return std::any_of(m_patches->cbegin(), m_patches->cend(), [&](const Patch& patch) {
        const MeasuredColorValue* measured = firstMeasured(patch);
        return !measured || !selection.matches(*measured);
    });
}

bool PatchVec::hasAtLeastOneMeasuredColor(const ByFirstColorSpace& selection) const
{
    return std::any_of(m_patches->cbegin(), m_patches->cend(), [&](const Patch& patch) {
        const MeasuredColorValue* measured = firstMeasured(patch);
        return measured && selection.matches(*measured);
    });
}

bool PatchVec::hasMeasurementConditions(const QVector<eIlluminationMode>& modes) const
{
    if (m_patches->isEmpty())
        return false;
    // Every patch must have every mode. With no modes asked for, any list that is not empty
    // passes.
    for (const Patch& patch : *m_patches) {
        for (eIlluminationMode mode : modes) {
            MeasuredColorValue* measured = nullptr;
            if (!patch.measuredColor(mode, measured))
                return false;
        }
    }
    return true;
}

bool PatchVec::hasMeasurementCondition(eIlluminationMode mode) const
{
    return hasMeasurementConditions(QVector<eIlluminationMode> { mode });
}

bool PatchVec::getMeasurementConditions(IlluminationModeList& out) const
{
    if (m_patches->isEmpty())
        return false;
    // The first patch speaks for the list; hasMeasurementConditions() is the check that asks all
    // of them. An empty list leaves out as it was, while a first patch without measurements
    // empties it.
    out = m_patches->first().mConditionList();
    return !out.isEmpty();
}

// Taken from the first patch alone; an empty list or a first patch without a target gives
// kZVColorSpaceUnset.
ZVColorSpace PatchVec::targetColorSpace() const
{
    ColorValue* value = nullptr;
    if (m_patches->isEmpty() || !m_patches->first().targetColor(value) || !value)
        return kZVColorSpaceUnset;
    return value->colorSpace();
}

// To walk through all matches, pass the last result plus one as start. A start just past the last
// patch gives -1, which ends such a loop.
int PatchVec::indexOfTarget(const ColorValue* value, int start) const
{
    if (!value || start < 0 || start >= m_patches->size())
        return -1;
    for (int i = start; i < m_patches->size(); ++i) {
        ColorValue* target = nullptr;
        // Targets are compared in the colour space of value, so patches without a target in that
        // space are passed over.
        if (m_patches->at(i).targetColor(value->colorSpace(), target) && target && target->withinTolerance(value, 0.1))
            return i;
    }
    return -1;
}

bool PatchVec::hasEqualTargets(const QList<Patch>& other, ZVColorSpace space, double tolerance) const
{
    // Patches are paired by position, not searched for. Surplus patches at the end of a longer
    // other list are not looked at.
    for (int i = 0; i < m_patches->size(); ++i) {
        ColorValue* mine = nullptr;
        ColorValue* theirs = nullptr;
        // The size is tested first, because at(i) needs a valid index; a shorter other list
        // therefore ends here with false.
        if (i >= other.size() || !m_patches->at(i).targetColor(space, mine) || !mine
            || !other.at(i).targetColor(space, theirs) || !theirs) {
            logColorError(ZVCT_LOCATION,
                QStringLiteral("PatchVec::hasEqualTargets(): ColorValue not found for colorspace %1.").arg(int(space)));
            return false;
        }
        if (!mine->withinTolerance(theirs, tolerance)) {
            logColorError(ZVCT_LOCATION, QStringLiteral("PatchVec::hasEqualTargets(): Target [%1] not equal.").arg(i));
            return false;
        }
    }
    return true;
}

bool PatchVec::hasTargetWhitePatch(Patch* out) const
{
    for (const Patch& patch : *m_patches) {
        ColorValue* target = nullptr;
        // A patch without a target ends the search at once, even when a white one would follow, so
        // false can mean either no white patch or a missing target.
        if (!patch.targetColor(target) || !target) {
            logColorError(ZVCT_LOCATION, QStringLiteral("PatchVec::hasTargetWhitePatch(): targetColor() failed."));
            return false;
        }
        if (target->isWhite()) {
            if (out)
                *out = patch;
            return true;
        }
    }
    return false;
}

int PatchVec::rowCount() const
{
    // The result is the highest row number, not a count of different rows, so it equals the number
    // of rows only while they are numbered from 1: rows 1 to 12 give 12, but 11 after
    // convertToZeroOrigin(). Rows of -1 do not lower it below 0.
    int rows = 0;
    for (const Patch& patch : *m_patches)
        rows = std::max(rows, patch.location().row);
    return rows;
}

int PatchVec::columnCount() const
{
    int columns = 0;
    for (const Patch& patch : *m_patches)
        columns = std::max(columns, patch.location().column);
    return columns;
}

void PatchVec::convertToZeroOrigin()
{
    // Row 1 becomes row 0. Nothing records that this was done, so a second call would shift the
    // patches again.
    for (Patch& patch : *m_patches) {
        --patch.location().row;
        --patch.location().column;
    }
}

bool PatchVec::sumMeasurements(const QList<Patch>& other, QString& error)
{
    error.clear();
    if (other.isEmpty())
        return true;
    // The first list of a series is taken over as copies, with its numbers and locations, and
    // later lists are added to it.
    if (m_patches->isEmpty()) {
        for (const Patch& patch : other)
            m_patches->append(patch);
        return true;
    }
    const QString mismatch = QStringLiteral("Expected: %1\nFound: %2");
    if (m_patches->size() != other.size()) {
        error = tr("All files must have the same number of patches.\n\n")
            + mismatch.arg(m_patches->size()).arg(other.size());
        return false;
    }
    const QString conditions = tr("All files must contain the same set of measurement conditions.\n\n");
    // The first patch sets how many conditions are summed for all patches. Which conditions they
    // are is checked patch by patch below.
    const int m = m_patches->first().measuredColors().size();
    if (other.first().measuredColors().size() != m) {
        error = conditions + mismatch.arg(m_patches->first().mConditionString(), other.first().mConditionString());
        return false;
    }
    for (int k = 0; k < m_patches->size(); ++k) {
        Patch& mine = (*m_patches)[k];
        const Patch& theirs = other.at(k);
        for (int j = 0; j < m; ++j) {
            MeasuredColorValue* sum = nullptr;
            if (!mine.measuredColorByIndex(static_cast<unsigned long>(j), sum) || !sum) {
                error = tr("Expected measurement condition not found at index %1.").arg(j);
                return false;
            }
            MeasuredColorValue* addend = nullptr;
            // The partner is looked up by condition, not by index, so M0/M2 and M2/M0 are summed
            // correctly. As this check runs while summing, a false result can leave the patches
            // before this one already summed.
            if (!theirs.measuredColor(sum->measurementCondition(), addend) || !addend) {
                error = conditions + mismatch.arg(mine.mConditionString(), theirs.mConditionString());
                return false;
            }
            // sum() logs its own refusal; the remaining values are still summed.
            sum->sum(*addend);
        }
    }
    return true;
}

bool PatchVec::divideMeasurements(int divisor)
{
    if (divisor == 1)
        return true;
    if (divisor == 0) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("PatchVec::divideMeasurements(): Attempted to divide by zero (ignored; data not changed)."));
        return false;
    }
    // Although each patch is const here, the loop runs over the non-const list and detaches it, so
    // the pointers lead to values of this list and not to those of a list sharing its data.
    for (const Patch& patch : *m_patches) {
        for (MeasuredColorValue* measured : patch.measuredColors()) {
            if (measured)
                measured->divide(divisor);
        }
    }
    return true;
}

bool PatchVec::setMeasurements(const QVector<MeasuredColorValue*>& values)
{
    // The lengths are compared before any pointer is handed over, so after false all values still
    // belong to the caller.
    if (values.size() != m_patches->size()) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("PatchVec::setMeasurements(): patch length mismatch (%1, %2).")
                .arg(values.size())
                .arg(m_patches->size()));
        return false;
    }
    // Value i goes to patch i, which then owns it. It replaces only the measurement of the same
    // condition, and a null entry leaves its patch unchanged.
    for (int i = 0; i < values.size(); ++i)
        (*m_patches)[i].setMeasuredColor(values.at(i));
    return true;
}

// Hands each spectral value its own samples back together with the standard, whereas
// convertCalibration() asks the values to convert. Measurements without a spectral value are
// passed over.
bool PatchVec::declareCalibration(eDeviceCalibrationStandard standard)
{
    for (const Patch& patch : *m_patches) {
        for (MeasuredColorValue* measured : patch.measuredColors()) {
            SpectralColorValue* spectral = measured ? spectralOf(*measured) : nullptr;
            if (spectral) {
                // A copy: the samples are handed back to the value they come from.
                const QVector<double> samples = spectral->coordinates();
                spectral->setCoordinates(samples, standard);
            }
        }
    }
    return true;
}

bool PatchVec::convertCalibration(eDeviceCalibrationStandard target)
{
    const int code = int(target);
    // For these targets there is nothing to convert: the measurements stay as they are, and this
    // counts as success.
    if (code == -1 || code == eCalibrationStandardUnknown || code == eCalibrationStandardNIST || code == 6)
        return true;
    for (const Patch& patch : *m_patches) {
        for (MeasuredColorValue* measured : patch.measuredColors()) {
            SpectralColorValue* spectral = measured ? spectralOf(*measured) : nullptr;
            // Each value logs its own failure; the others are still converted.
            if (spectral)
                spectral->convertCalibration(target);
        }
    }
    return true;
}

bool PatchVec::averageWhitePoint(Patch& out, ZVColorSpace space, QString* reason)
{
    // Old measurements would be added into the totals, so they go first, even if the call fails
    // later. The targets and the number of out are kept.
    out.clearMeasurements();
    int whites = 0;
    for (const Patch& patch : *m_patches) {
        ColorValue* target = nullptr;
        // Every patch needs a target in this space, not only the white ones. When one is missing,
        // out may be left with sums that are not yet divided.
        if (!patch.targetColor(space, target) || !target) {
            logColorError(ZVCT_LOCATION, QStringLiteral("Target from colorspace %1 not found.").arg(int(space)));
            return false;
        }
        if (!target->isWhite())
            continue;
        for (MeasuredColorValue* measured : patch.measuredColors()) {
            if (!measured)
                continue;
            MeasuredColorValue* total = nullptr;
            // The first white patch with a condition supplies the starting total, and later ones
            // are added to it space by space. For example, channel values of 94 and 96 give 94,
            // then 190, and 95 after the division by 2. A space that the total lacks is skipped.
            if (out.measuredColor(measured->measurementCondition(), total) && total) {
                for (ColorValue* value : measured->colorValues()) {
                    ColorValue* into = nullptr;
                    if (value && total->colorValue(value->colorSpace(), into) && into)
                        *into += *value;
                }
            } else {
                // out gets a copy of its own, because adding to the patch's value directly would
                // change the measurement in the list.
                out.addMeasuredColor(new MeasuredColorValue(*measured));
            }
        }
        // White patches are counted, not values, so the mean holds for conditions and spaces that
        // every white patch has.
        ++whites;
    }
    if (whites == 0) {
        // The text is optional and is set only in this case; a missing target is reported through
        // the log.
        if (reason)
            *reason = tr("No white patches found.");
        return false;
    }
    for (MeasuredColorValue* measured : out.measuredColors()) {
        if (!measured)
            continue;
        for (ColorValue* value : measured->colorValues()) {
            // whites is at least 1 here, as the check above has already returned for 0.
            if (value)
                *value /= whites;
        }
    }
    return true;
}
} // namespace ZVCT
