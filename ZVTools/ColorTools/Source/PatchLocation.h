#pragma once

#include <QPointF>
#include <QString>

#include "Kaleon/KLTypes.h"

namespace ZVCT {
// A patch's place on a chart. It travels on engine colours as the user map "Location".
class PatchLocation {
public:
    PatchLocation() = default;
    // The default location with what the colour's "Location" map holds.
    explicit PatchLocation(_ZVColor* colour);
    // Reads the colour over the current fields, without resetting them first.
    PatchLocation& operator=(_ZVColor* colour);

    void init() { *this = PatchLocation(); }

    // Fields the colour's "Location" map holds; a colour without one leaves the location as it was.
    bool read(_ZVColor* colour);

    // Attaches the location to the colour; a location without page, row or column writes nothing.
    bool write(_ZVColor* colour) const;

    int page = -1;
    int row = -1;
    int column = -1;
    int sampleId = -1;
    QString sampleName;
    // Place in a patch graphics view; kept with the location, not written to engine colours.
    QPointF position;
};
} // namespace ZVCT
