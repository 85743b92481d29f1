// The fixed tables around white points and illuminants that the display profiling pages and
// the data analysis use: the white-point choices, the CIE daylight names, the conversions between
// the pages' numbers and the colour engine's, and the names of the target RGB primaries.
#ifndef VELQUOR_WHITEPOINTTABLES_H
#define VELQUOR_WHITEPOINTTABLES_H

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

// The white-point combo box for a workflow type; key -1 is a separator "-". Empty for workflows
// that choose no display white point.
QList<QPair<int, QString>> whitePointChoices(int workflowType, bool withSaved, bool withMeasurement);
// 0 to 3: D50, D55, D65, D75, untranslated.
QMap<int, QString> whitePointIlluminantNames();
// 0 to 3 to the engine's D50, D55, D65, D75.
QMap<int, int> whitePointIlluminantToEngineIlluminant();

// A CIE white-point index, 0 to 3, passes; anything else is -1.
int cieWhitePointToEngine(int index);
int cieWhitePointFromEngine(int index);
int cieIlluminantToChoiceIndex(int index);
int choiceIndexToCieIlluminant(int index);

// Between the display profiling options' white-point kinds and the engine's; -1 when the other
// side has no such kind.
int whitePointKindToEngine(int kind);
int whitePointKindFromEngine(int kind);

// "Unknown" past the last set of primaries.
const char* rgbPrimariesName(unsigned index);

#endif
