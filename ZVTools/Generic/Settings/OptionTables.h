// Choice tables shared by the printer-profiling, measurement, QA and report code, with the
// conversions between a choice number and the colour engine's value. Built once per run.
#ifndef VELQUOR_OPTIONTABLES_H
#define VELQUOR_OPTIONTABLES_H

#include <QMap>
#include <QString>

// The user's choice of chromatic adaptation.
enum ChromaticAdaptationType : int {
    ChromaticAdaptationUnknown = -1,
    ChromaticAdaptationBradford = 0,
    ChromaticAdaptationCIECAT02 = 1,
    ChromaticAdaptationSharp = 2,
    ChromaticAdaptationCMCCAT2000 = 3
};

// Presets of the black-generation curve of printer profiles.
QMap<int, QString> inkLevelNames();
QMap<int, QString> separationMethodNames();
// Only the formats the data allows, decided by the run's first call.
QMap<int, QString> cgatsFormatNames(bool withLab, bool withSpectral);
QMap<int, QString> chromaticAdaptationNames();
QMap<int, QString> controlWedgeNames();

// Grey-patch labels of G7 charts, keyed by the patch's CMYK target written "%1,%2,%3,%4" with
// two decimals each.
QMap<QString, QString> g7GrayPatchLabels54();
QMap<QString, QString> g7GrayPatchLabels300();
QMap<QString, QString> g7GrayPatchLabels1650();
QMap<QString, QString> g7GrayPatchLabels1617();

int inkLevelFromIndex(int index);
int inkLevelIndex(int inkLevel);
// 3 for an unknown choice.
int separationMethodFromIndex(int index);
int separationMethodIndex(int method);
int chromaticAdaptationFromIndex(ChromaticAdaptationType type);
ChromaticAdaptationType chromaticAdaptationIndex(int method);
// Position of a CGATS reference target type among the scanner targets.
int scannerTargetTypeIndex(int type);

// Forgets the built tables, so a test starts from a fresh run.
void resetOptionTablesForTests();

#endif
