// What the libraries below the engine wrapper need of the engine: status names and the preset
// black curve. KaleonSDKWrapper's members of the same names forward here.
#ifndef VELQUOR_KALEONENGINE_H
#define VELQUOR_KALEONENGINE_H

#include <QList>
#include <QString>

#include "BlackCoordinate.h"
#include "Kaleon/KLTypes.h"

namespace KaleonEngine {

// "Unknown Error" for a status without a name.
QString statusName(const KLStatus& status);
// The preset curve of a black curve type (0 to 8); empty when the engine gives none.
QList<BlackCoordinate> presetBlackCurve(int maximumBlack, double blackStart, int curveType);

} // namespace KaleonEngine

#endif
