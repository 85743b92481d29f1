#ifndef VELQUOR_SHEETRACHARTGEOMETRY_H
#define VELQUOR_SHEETRACHARTGEOMETRY_H

// What the sheet-fed chart reader needs of a laid-out chart, in the engine's values. Filled when
// rows and columns are both non-zero.
struct SheetraChartGeometry {
    int numberOfRows = 0;
    int numberOfColumns = 0;
    float chartSizeX = 0;
    float barSizeX = 0;
    float barSizeY = 0;
    float distancePaperEdgeToBar = 0;
    float distanceBarToFirstLine = 0;
    float markerDistance = 0;
    float patchSizeX = 0;
    float patchSizeY = 0;
    float markerPatchDistance = 0;
};

void copyChartGeometry(SheetraChartGeometry& to, const SheetraChartGeometry& from);

#endif
