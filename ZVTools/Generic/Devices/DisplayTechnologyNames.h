// The display-technology keys the colorimeter's display corrections are known by.
#ifndef VELQUOR_DISPLAYTECHNOLOGYNAMES_H
#define VELQUOR_DISPLAYTECHNOLOGYNAMES_H

#include <QString>

// The generic display-correction index of a technology key: "Generic Type 1" to "Generic Type 22"
// give 1 to 22, "Generic Type 23" 24, "__Generic CMF__" 23, "TSY1057" 25; any other text 0. Exact
// and case-sensitive.
int getGenericTypeIndex(const QString& displayType);

#endif
