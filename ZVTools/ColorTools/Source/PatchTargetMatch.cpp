/*
 * Finds the first patch of a list whose CMYK target is close to that of a given patch, by a plain
 * scan or through an index built once for many look-ups. The index sorts the targets into cells
 * one tolerance wide in each channel, so a match can only lie in the wanted target's own cell or
 * in one that touches it. It keeps a reference to the list and positions in it, so the list must
 * outlive the index and stay unchanged.
 */
#include "PatchTargetMatch.h"

#include <QHash>

#include <algorithm>
#include <cmath>

#include "ColorValue.h"

namespace ZVCT {

namespace {

bool cmykOf(const Patch& patch, ColorValue*& target)
{
    return patch.targetColor(kZVColorSpaceCMYK, target) && target;
}

} // namespace

int findPatchIndexByTarget(const QList<Patch>& patches, const Patch& patch)
{
    ColorValue* target = nullptr;
    if (!cmykOf(patch, target))
        return -1;
    for (int i = 0; i < patches.size(); ++i) {
        ColorValue* candidate = nullptr;
        if (cmykOf(patches.at(i), candidate) && target->withinTolerance(candidate, kTargetMatchTolerance))
            return i;
    }
    return -1;
}

bool findPatchByTarget(const QList<Patch>& patches, const Patch& patch, Patch& found)
{
    const int index = findPatchIndexByTarget(patches, patch);
    if (index < 0)
        return false;
    found = patches.at(index);
    return true;
}

TargetIndex::TargetIndex(const QList<Patch>& patches)
    : m_patches(patches)
{
    for (int i = 0; i < patches.size(); ++i) {
        ColorValue* target = nullptr;
        if (!cmykOf(patches.at(i), target) || target->coordinates().size() != 4)
            continue;
        const QVector<double>& cmyk = target->coordinates();
        int cells[4];
        // With steps of 0.1, a channel of 50.05 falls into cell 500.
        for (int c = 0; c < 4; ++c)
            cells[c] = int(std::floor(cmyk[c] / kTargetMatchTolerance));
        m_buckets[bucketKey(cells)].append({ i, cmyk });
    }
}

quint64 TargetIndex::bucketKey(const int* cells)
{
    quint64 key = 0;
    // Each cell takes 16 bits of the key, and the offset keeps negative cells apart from positive
    // ones, such as the -1 that find() asks for next to 0. Cells outside -32768 to 32767 wrap and
    // may share a key, which find() tolerates because it compares the channels themselves.
    for (int c = 0; c < 4; ++c)
        key = key * 65536u + quint64(quint16(cells[c] + 32768));
    return key;
}

int TargetIndex::find(const Patch& patch) const
{
    ColorValue* target = nullptr;
    if (!cmykOf(patch, target))
        return -1;
    const QVector<double>& cmyk = target->coordinates();
    // Other channel counts take the plain rule, which logs the mismatch as it always did.
    if (cmyk.size() != 4)
        return findPatchIndexByTarget(m_patches, patch);
    int base[4];
    for (int c = 0; c < 4; ++c)
        base[c] = int(std::floor(cmyk[c] / kTargetMatchTolerance));
    int best = -1;
    int cells[4];
    // The four base-3 digits of d are the steps per channel, less one. For example, d = 5 gives
    // +1, 0, -1, -1, and d = 40 is the target's own cell.
    for (int d = 0; d < 81; ++d) {
        int rest = d;
        for (int c = 0; c < 4; ++c) {
            cells[c] = base[c] + rest % 3 - 1;
            rest /= 3;
        }
        const auto found = m_buckets.constFind(bucketKey(cells));
        if (found == m_buckets.constEnd())
            continue;
        for (const Entry& entry : found.value()) {
            // The constructor appends in list order, so indexes rise within a bucket and nothing
            // after this entry can be better. The buckets themselves come in no list order, so all
            // 81 are visited to find the lowest index.
            if (best >= 0 && entry.index >= best)
                break;
            bool within = true;
            // The limit itself is outside: channels must differ by less than the tolerance.
            for (int c = 0; c < 4 && within; ++c)
                within = std::fabs(entry.cmyk[c] - cmyk[c]) < kTargetMatchTolerance;
            if (within)
                best = entry.index;
        }
    }
    return best;
}

} // namespace ZVCT
