// The two charts of printer profiling with the entry-level instrument: the engine's fixed first
// chart for RGB or CMYK printers, and the second chart the engine computes from the first chart's
// targets and M2 spectra. No state; every engine handle made here is released before returning.
#ifndef VELQUOR_POCKETACHARTGENERATOR_H
#define VELQUOR_POCKETACHARTGENERATOR_H

#include <QList>

#include "Patch.h"

class PocketaChartGenerator {
public:
    // The list is emptied first; true when it holds the engine chart's patches.
    static bool generateCmykTestChart(QList<ZVCT::Patch>& patches);
    static bool generateRgbTestChart(QList<ZVCT::Patch>& patches);
    // first: the measured first chart (a copy the call may change); second: receives the
    // optimised patches, appended. True when it holds the engine's target count of patches.
    static bool generateOptimizedCmykTestChart(QList<ZVCT::Patch>& first, QList<ZVCT::Patch>& second);
    static bool generateOptimizedRgbTestChart(QList<ZVCT::Patch>& first, QList<ZVCT::Patch>& second);
};

#endif
