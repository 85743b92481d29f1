// Choice tables of the printer workflows and the conversions between a printer colour-space
// choice, the colour engine's colour spaces and the channel count. Built once per run.
#ifndef VELQUOR_PRINTEROPTIONTABLES_H
#define VELQUOR_PRINTEROPTIONTABLES_H

#include <QMap>
#include <QString>

#include "Kaleon/KLTypes.h"

// The printer colour-space choice.
enum TestChartColorSpace : int {
    TestChartColorSpaceNone = -1,
    TestChartColorSpaceRGB = 0,
    TestChartColorSpaceCMYK = 1,
    TestChartColorSpaceCMYKPlus1 = 2,
    TestChartColorSpaceCMYKPlus2 = 3,
    TestChartColorSpaceCMYKPlus3 = 4,
    TestChartColorSpaceCMYKPlus4 = 5
};

// Colour-correction patches per spot colour of a test chart.
QMap<int, QString> colorCorrectionPatchCountNames();
// Table sizes of the A-to-B and of the B-to-A tables of printer profiles.
QMap<int, QString> noneSmallMediumLargeNames();
QMap<int, QString> noneSmallMediumLargeNames2();
QMap<int, QString> profileSizeOptionNames();
QMap<int, QString> colorSpaceNames();
QMap<int, QString> printerTypeNames();

int patchCountFromIndex(int index);
// The patches a spot colour takes on the chart with a correction option: itself and its surrounding
// colours (the engine's clusters of 5, 17 or 25), or itself alone without correction.
int spotPatchesWithSurroundings(int option);
int patchCountIndex(int count);
// "None" and unknown choices give the engine's "no table" size 5.
int aToBTableSizeFromIndex(int index);
int bToATableSizeFromIndex(int index);
int aToBTableSizeIndex(int size);
int bToATableSizeIndex(int size);
ZVColorSpace colorSpaceFromIndex(TestChartColorSpace index);
TestChartColorSpace colorSpaceIndexFromColorSpace(ZVColorSpace space);
int channelCountFromColorSpaceIndex(TestChartColorSpace index);

// Forgets the built tables, so a test starts from a fresh run.
void resetPrinterOptionTablesForTests();

#endif
