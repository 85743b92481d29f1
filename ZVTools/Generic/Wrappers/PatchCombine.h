// Every measured colour of a patch list in one array, for the optical-brightener correction.
#ifndef VELQUOR_PATCHCOMBINE_H
#define VELQUOR_PATCHCOMBINE_H

#include <QList>
#include <QVector>

#include "Kaleon/KLTypes.h"

namespace ZVCT {
class Patch;

// Appends the engine colour of the first value of each measured value, patch by patch in order
// (patches without measurements add nothing). The colours stay owned by the patches. False at the
// first measured value that cannot be read or holds no value; colours appended before stay.
bool zvCombineMeasurements(const QList<Patch>& patches, QVector<_ZVColor*>& out);
} // namespace ZVCT

#endif
