// The largest chart the program keeps whole in a CxF3 file (kZVCxf3LargestChartPatches): every
// patch-set reader and writer asks holds() and refuses a larger set with its sentence, so that what
// is saved opens again and nothing past it is kept.
#ifndef VELQUOR_LARGESTCHART_H
#define VELQUOR_LARGESTCHART_H

#include <QString>

#include "Kaleon/KLCxf3.h"

namespace LargestChart {
constexpr int kPatches = kZVCxf3LargestChartPatches;
// The one bound: whether a set of this many patches is one the program keeps.
constexpr bool holds(qint64 patches)
{
    return patches <= kPatches;
}
// "The file X is not read: …" of a reader.
QString refusal(const QString& path);
// "The file X is not read: …" of a chart reader whose file is past its size bound, in bytes.
QString sizeRefusal(const QString& path, qint64 bound);
// "The file X is not saved: …" of a writer.
QString saveRefusal(const QString& path, qint64 patches);
// "The file X is not added: …" of colours that would take a chart of its own past the bound (no
// path: dropped colours), each colour taking perSpot patches with its surrounding colours.
QString additionRefusal(const QString& path, qint64 added, qint64 chart, int perSpot = 1);
// "The surrounding colours are not changed: …" of a correction option that would take the chart's
// spot colours past the bound.
QString surroundingsRefusal(qint64 spots, int perSpot, qint64 chart);
// "The core set of N patches is not made: …" of a core set that would take the chart, with its
// other patches (spot colours with their surroundings, image colours), past the bound.
QString coreSetRefusal(qint64 core, qint64 others, qint64 chart);
// "The grid of R x C patches is not made: …" of a chart definition past the bound.
QString gridRefusal(qint64 rows, qint64 columns);
} // namespace LargestChart

#endif
