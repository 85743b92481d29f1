// Names of the grey patches of the G7 method by CMYK key, for the charts whose grey patches are
// known by size: the key is the four values with two decimals joined by commas, the value the
// patch name, a comma and its G7 class.
#ifndef VELQUOR_G7PATCHNAMES_H
#define VELQUOR_G7PATCHNAMES_H

#include <QMap>
#include <QString>

QMap<QString, QString> g7PatchNames54();
QMap<QString, QString> g7PatchNames300();
// The 1617-patch chart carries the grey patches of the 54-patch strip.
QMap<QString, QString> g7PatchNames1617();
QMap<QString, QString> g7PatchNames1650();

#endif
