#include "SheetraChartGeometry.h"

void copyChartGeometry(SheetraChartGeometry& to, const SheetraChartGeometry& from)
{
    to.numberOfRows = from.numberOfRows;
    to.numberOfColumns = from.numberOfColumns;
    to.chartSizeX = from.chartSizeX;
    to.barSizeX = from.barSizeX;
    to.barSizeY = from.barSizeY;
    to.distancePaperEdgeToBar = from.distancePaperEdgeToBar;
    to.distanceBarToFirstLine = from.distanceBarToFirstLine;
    to.markerDistance = from.markerDistance;
    to.patchSizeX = from.patchSizeX;
    to.patchSizeY = from.patchSizeY;
    to.markerPatchDistance = from.markerPatchDistance;
}
