// One display uniformity measurement: the display measured, its grid of measuring positions and,
// per cell, the grey levels shown and measured there.
#ifndef VELQUOR_DISPLAYUNIFORMITYINFO_H
#define VELQUOR_DISPLAYUNIFORMITYINFO_H

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include "Patch.h"

class DisplayUniformityInfo : public QObject {
public:
    DisplayUniformityInfo();

    // Back to a 3 x 3 grid of all three levels for no display; what buildGrid gives.
    bool reset();
    // 2 is five by five, anything else three by three; the grid is not rebuilt.
    void setGridKind(int kind);
    // Mode 0 puts only white into each cell, mode 1 all three levels; any other mode is refused.
    bool buildGrid(int mode);
    // Every patch of a non-empty grid has an emissive reading holding XYZ.
    bool allMeasured() const;

    // The workflow setting "FastModeOn"; no copy is kept here.
    void setFastMode(bool on);
    bool fastMode() const;

    // One map per cell in row-major order, keyed by level: 0 white, 1 grey, 2 dark grey.
    QList<QMap<int, ZVCT::Patch>> grid;
    int displayIndex = 0;
    QString displayProfilePath;
    // The display name when the grid was last built.
    QString gridDisplayName;
    QString displayName;
    // 0 none chosen yet, 1 three by three, 2 five by five.
    int gridKind = 0;
    int gridSize = 3;
    bool measureWithProfiling = false;
};

#endif
