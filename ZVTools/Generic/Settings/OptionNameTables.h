// Option tables shared by the pages and models that offer the same choices, with the small
// conversions that go with them. The getters build their table on the first request that finds
// it empty, in the language active then, and hand out a copy.
#ifndef VELQUOR_OPTIONNAMETABLES_H
#define VELQUOR_OPTIONNAMETABLES_H

#include <QMap>
#include <QString>

// Perceptual rendering types of printer profiles: 0 "Custom", 1 "Colorful", 2 "Saturation".
QMap<int, QString> perceptualTypeNames();
// Display gamma types: 0 standard, 1 custom, 2 sRGB.
QMap<int, QString> standardCustomSrgbNames();
// ICC versions of display and scanner profiles: 0 version 2, 1 version 4.
QMap<int, QString> iccVersionNames();
// Where a viewing illuminant comes from: 0 standard, 1 daylight, 2 saved, 3 measure, 4 from measurement.
QMap<int, QString> illuminantSourceNames();
// By the engine's illuminant type: the translated display names ("CIE Illuminant D65").
QMap<int, QString> standardIlluminantNames();
// By the engine's illuminant type: the names under which the engine converts spectra to Lab
// ("D50", "F11"). Not translated; D55 and D75 have none.
QMap<int, QString> illuminantEngineNames();
// Density statuses 0 to 6; status 7 (ISO visual) has a colour space but no text.
QMap<int, QString> densityStatusNames();

// Colour-difference formulas; fixed texts, never translated.
extern const QMap<int, QString> deltaENames;

// 0 to 2 are the same in both numberings; anything else -1.
int toEngineGammaType(int type);
int fromEngineGammaType(int type);
// Index 1 is version 4, anything else version 2.
int iccVersionFromIndex(int index);
// Version 2 is index 0, 4 is 1, anything else -1.
int indexFromIccVersion(int version);
// The density colour space of status 0 to 7; 29 (unset) otherwise.
int densityStatusToColorSpace(int status);
// The status of density colour spaces 21 to 28; -1 otherwise.
int colorSpaceToDensityStatus(int space);

// Forgets the built tables, so a test starts from a fresh run.
void resetOptionNameTablesForTests();

#endif
