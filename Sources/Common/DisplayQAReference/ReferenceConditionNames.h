// The printing reference conditions a display QA standard's control chart can be judged against.
#ifndef VELQUOR_REFERENCECONDITIONNAMES_H
#define VELQUOR_REFERENCECONDITIONNAMES_H

#include <QMap>
#include <QString>

// By the standard's index in the QA reference page's list: 0 and 2 the three coated conditions
// (keys 0 to 2), 1 and 3 all 26, any other index none.
QMap<int, QString> buildReferenceConditionNames(int standardIndex);
// The same, kept as the conditions of the standard asked for last.
QMap<int, QString> referenceConditionNames(int standardIndex);

#endif
