// How patches of two lists are paired by their device targets: CMYK targets equal within 0.1 per
// channel, the first match in list order.
#pragma once

#include <QHash>
#include <QList>
#include <QVector>

#include "Patch.h"

namespace ZVCT {

constexpr double kTargetMatchTolerance = 0.1;

// The index in the list of the first patch whose CMYK target lies within the tolerance of the
// patch's; -1 when the patch has no CMYK target or nothing matches.
int findPatchIndexByTarget(const QList<Patch>& patches, const Patch& patch);
// The same, with a copy of the match.
bool findPatchByTarget(const QList<Patch>& patches, const Patch& patch, Patch& found);

// The same rule for many look-ups in one list: the targets are bucketed once by their channels in
// tolerance steps, and a look-up scans the neighbouring buckets only.
class TargetIndex {
public:
    explicit TargetIndex(const QList<Patch>& patches);
    int find(const Patch& patch) const;

private:
    struct Entry {
        int index;
        QVector<double> cmyk;
    };
    static quint64 bucketKey(const int* cells);
    const QList<Patch>& m_patches;
    QHash<quint64, QVector<Entry>> m_buckets;
};

} // namespace ZVCT
