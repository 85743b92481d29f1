// The sentence of every patch-set reader for a file of more patches than the largest chart the
// program keeps whole in a CxF3 file (kZVCxf3LargestChartPatches).
#ifndef VELQUOR_LARGESTCHART_H
#define VELQUOR_LARGESTCHART_H

#include <QString>

#include "Kaleon/KLCxf3.h"

namespace LargestChart {
constexpr int kPatches = kZVCxf3LargestChartPatches;
QString refusal(const QString& path);
} // namespace LargestChart

#endif
