// What a CGATS reader learned from the header of one file: the data-format flags, the counting
// keywords, the data's illumination mode, calibration standard and instrument, the extra-ink
// texts and the chart geometry of the sheet-fed chart reader's info line.
#ifndef VELQUOR_CGATSHEADERINFO_H
#define VELQUOR_CGATSHEADERINFO_H

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

// Where the value groups stand in a data row: column indexes from 0, from the names of the
// file's field-name line (or, without one, in the order the dialects write them). An empty
// group or -1 is absent.
struct CGATSColumns {
    bool mapped = false;
    int sampleId = -1;
    int sampleName = -1;
    // In channel order: RGB, CMYK, then the extra inks.
    QVector<int> device;
    QVector<int> xyz;
    // x, y, Y.
    QVector<int> xyY;
    // L, a, b and L, C, h; L is one column.
    QVector<int> lab;
    QVector<int> lch;
    // 36 bands from 380 nm or 31 from 400 nm, 10 nm apart.
    QVector<int> spectrum;
    // The parts a row must hold for every column mapped here.
    int needed = 0;
};

class CGATSHeaderInfo : public QObject {
public:
    CGATSHeaderInfo() = default;

    // True when a header line begins with GAPTOPATCHRATIO; the value is not read.
    bool parseGapToPatchRatio(const QStringList& headerLines);
    // The first "Sheetra_INFO" line's name=value pairs; false when there is none, leaving the
    // geometry as it was.
    bool parseInfoLine(const QStringList& headerLines);

    // 13 to 18: device values with three to eight channels; -1 none.
    int chartType = 13;
    // 0 RGB, 1 CMYK, 2 to 5 CMYK with 1 to 4 extra inks; -1 none.
    int colorSpaceIndex = -1;
    // 0 M0, 1 M1, 2 M2, -1 not given.
    int measurementCondition = -1;
    int calibrationStandard = 1;
    int instrumentKind = 0;
    int serialNumber = 0;
    bool hasSampleId = false;
    bool hasSampleName = false;
    bool hasXYZ = false;
    bool hasXyY = false;
    bool hasStdDev = false;
    bool hasDeviceValues = false;
    bool hasLab = false;
    bool hasLCh = false;
    bool hasSpectrum = false;
    // 380 to 730 nm; false: 400 to 700 nm. Meaningful only with hasSpectrum.
    bool spectrumFrom380 = true;
    bool hasDensity = false;
    bool hasDensityType = false;
    int rowLength = -1;
    int numberOfFields = -1;
    // The number of pages of the chart.
    int numberOfStrips = -1;
    // The number of data rows.
    int numberOfSets = -1;
    // The names of the field-name line, in file order; empty when there is none.
    QStringList fieldNames;
    CGATSColumns columns;
    QStringList extraInkTexts;
    bool hasGapToPatchRatio = false;
    bool hasInfoLine = false;
    // The info line's values, kept in the file's units.
    int numberOfRows = 0;
    int numberOfColumns = 0;
    float chartSizeX = 0;
    float barSizeX = 0;
    float barSizeY = 0;
    float distancePaperEdgeToBar = 0;
    float distBarToFirstLine = 0;
    float markersDistance = 0;
    float patchSizeX = 0;
    float patchSizeY = 0;
    float markerPatchDistance = 0;
    QString colorSpace;
    QString densityStandard;
    QString illumination;
    QString observer;
    QString type;
};

#endif
