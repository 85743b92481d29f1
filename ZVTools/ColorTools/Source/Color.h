#pragma once

#include <QColor>
#include <QVector>

#include "Kaleon/KLTypes.h"

namespace ZVCT {
class ColorValue;
class Patch;

// One colour in several colour spaces at once. Owns its values; lookups give the first match.
class Color : public QVector<ColorValue*> {
public:
    Color() = default;
    // Deep copies; values whose class cannot be copied are left out.
    Color(const Color& other);
    virtual ~Color();

    void init() { }
    // Appends deep copies of the other's values, in its order; the copies have no patch.
    void copy(const Color& other);
    Color& operator=(const Color& other);
    // Stores a copy in place of the value of the same space, or appends it; the caller keeps value.
    Color& operator=(const ColorValue* value);

    // Takes ownership; false for null or a value already held.
    bool addColorValue(ColorValue* value);
    bool colorValue(ZVColorSpace space, ColorValue*& out) const;
    // The first value, or null when the colour is empty.
    bool colorValue(ColorValue*& out) const;
    // Takes ownership and replaces the value of the same space, or appends; false for null.
    bool setColorValue(ColorValue* value);

    // Of the first value of that space, else of the first value; white for an empty colour.
    QColor& displayRGB(ZVColorSpace space, int screen = -1);
    void clearRGB();
    void setParentPatch(Patch* patch);
    void releaseAllColors();

private:
    // Position of the first value of the space, or -1.
    int positionOf(ZVColorSpace space) const;
};
} // namespace ZVCT
