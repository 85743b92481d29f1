// Option tables shared by the pages and models that offer the same choices. Each is built on
// the first request that finds it empty, in the language active then, and handed out as a copy.
#ifndef VELQUOR_OPTIONNAMETABLES_H
#define VELQUOR_OPTIONNAMETABLES_H

#include <QMap>
#include <QString>

// By the engine's illuminant type: the short names under which the colour engine takes a standard
// illuminant for spectral conversions ("D50", "F11"). Not translated; D55 and D75 have none.
QMap<int, QString> standardIlluminantNames();
// By the engine's illuminant type: the translated display names ("CIE Illuminant D65").
QMap<int, QString> cieIlluminantNames();

// Forgets the built tables, so a test starts from a fresh run.
void resetOptionNameTablesForTests();

#endif
