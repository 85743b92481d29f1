// A measured uniformity grid for the tests: every cell's readings are the display's white scaled
// by a per-cell factor.
#pragma once

#include <QList>
#include <QMap>

#include <functional>

#include "DisplayUniformityInfo.h"
#include "MeasuredColorValue.h"
#include "Patch.h"
#include "XYZColorValue.h"

inline void measureCell(QMap<int, ZVCT::Patch>& cell, double factor)
{
    for (auto it = cell.begin(); it != cell.end(); ++it) {
        const double level = it.key() == 0 ? 1.0 : it.key() == 1 ? 0.2 : 0.05;
        auto* reading = new ZVCT::MeasuredColorValue(eIlluminationEmissive, nullptr);
        reading->addColorValue(new ZVCT::XYZColorValue(95.05 * factor * level * 1.2, 100.0 * factor * level * 1.2,
            108.9 * factor * level * 1.2));
        it->addMeasuredColor(reading);
    }
}

// size 3 or 5; factor(cell index) scales the white of that cell.
inline void buildMeasuredGrid(DisplayUniformityInfo& info, int size, const std::function<double(int)>& factor)
{
    info.reset();
    info.setGridKind(size == 5 ? 2 : 1);
    info.buildGrid(1);
    for (int i = 0; i < info.grid.size(); ++i)
        measureCell(info.grid[i], factor(i));
}
