/*
 * Holds one colour as a list of heap-allocated values and manages their lifetime. Copies are built
 * value by value through the ColorValue factory, while the adding and setting methods store the
 * caller's object itself. Replacing or releasing a value deletes it, which invalidates pointers
 * that a lookup handed out before.
 */
#include "Color.h"

#include "ColorToolsLog.h"
#include "ColorValue.h"

namespace ZVCT {
// The base starts empty, because copying the vector would share the pointers and both colours
// would delete them.
Color::Color(const Color& other)
    : QVector<ColorValue*>()
{
    copy(other);
}

Color::~Color()
{
    releaseAllColors();
}

void Color::copy(const Color& other)
{
    if (&other == this)
        return;
    for (const ColorValue* value : other) {
        // The factory logs what it cannot copy.
        if (ColorValue* copied = ColorValue::colorValueFactory(value))
            append(copied);
    }
}

Color& Color::operator=(const Color& other)
{
    if (&other == this)
        return *this;
    releaseAllColors();
    copy(other);
    return *this;
}

Color& Color::operator=(const ColorValue* value)
{
    if (!value)
        return *this;
    // Copied before anything is deleted, so value may be one this colour already holds, and a
    // failed copy leaves the colour unchanged.
    ColorValue* copied = ColorValue::colorValueFactory(value);
    if (!copied)
        return *this;
    const int index = positionOf(copied->colorSpace());
    if (index < 0) {
        append(copied);
    } else {
        delete at(index);
        replace(index, copied);
    }
    return *this;
}

bool Color::addColorValue(ColorValue* value)
{
    // Holding one object twice would delete it twice.
    if (!value || contains(value))
        return false;
    append(value);
    return true;
}

// On a miss out keeps its earlier content, unlike the overload without a space, which sets it to
// null.
bool Color::colorValue(ZVColorSpace space, ColorValue*& out) const
{
    const int index = positionOf(space);
    if (index < 0)
        return false;
    out = at(index);
    return true;
}

bool Color::colorValue(ColorValue*& out) const
{
    out = isEmpty() ? nullptr : first();
    return out != nullptr;
}

bool Color::setColorValue(ColorValue* value)
{
    if (!value)
        return false;
    // An object already held must not reach the delete below, which would destroy it while storing
    // it.
    if (contains(value))
        return true;
    const int index = positionOf(value->colorSpace());
    if (index < 0) {
        append(value);
    } else {
        delete at(index);
        replace(index, value);
    }
    return true;
}

QColor& Color::displayRGB(ZVColorSpace space, int screen)
{
    if (isEmpty()) {
        logColorError(ZVCT_LOCATION, QStringLiteral("Color::displayRGB(): No color values."));
        static QColor white(255, 255, 255, 255);
        // Callers get a mutable reference to this shared object, so it is reset to white on each
        // call.
        white = QColor(255, 255, 255, 255);
        return white;
    }
    const int index = positionOf(space);
    return at(index < 0 ? 0 : index)->displayRGB(screen);
}

void Color::clearRGB()
{
    for (ColorValue* value : qAsConst(*this))
        value->clearDisplayRGB();
}

void Color::setParentPatch(Patch* patch)
{
    for (ColorValue* value : qAsConst(*this))
        value->setParentPatch(patch);
}

void Color::releaseAllColors()
{
    for (ColorValue* value : qAsConst(*this))
        delete value;
    clear();
}

int Color::positionOf(ZVColorSpace space) const
{
    for (int i = 0; i < size(); ++i) {
        if (at(i)->colorSpace() == space)
            return i;
    }
    return -1;
}
} // namespace ZVCT
