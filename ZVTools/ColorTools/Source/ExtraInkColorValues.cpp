/*
 * Extends CMYK values with one to four extra inks, in four classes of the same shape. The extra
 * inks follow the four CMYK coordinates, from index 4 on. Each class fixes its colour space,
 * checks against it, and names the input profile for its number of inks. The PlusColorNamer part
 * lies outside the colour data, so copying and assigning leave it out. The classes repeat one
 * pattern, so a change to one has to be weighed for the other three.
 */
#include "ExtraInkColorValues.h"

#include "ColorToolsLog.h"
#include "ProfilesDirectory.h"

namespace ZVCT {
FiveColorValue::FiveColorValue()
    : CmykColorValue(kZVColorSpace5Color)
{
}

FiveColorValue::FiveColorValue(const QVector<double>& coordinates)
    : CmykColorValue(kZVColorSpace5Color, coordinates)
{
}

FiveColorValue::FiveColorValue(const double* values, unsigned long count)
    : CmykColorValue(kZVColorSpace5Color, values, count)
{
}

FiveColorValue::FiveColorValue(_ZVColor* colour)
    : CmykColorValue(colour)
{
}

// PlusColorNamer is started afresh, not copied, so the copy takes over the colour but nothing that
// other holds in its namer part.
FiveColorValue::FiveColorValue(const FiveColorValue& other)
    : CmykColorValue(other)
    , PlusColorNamer()
{
}

// Copies only the ColorValue part; the namer part of this object stays as it was.
FiveColorValue& FiveColorValue::operator=(const FiveColorValue& other)
{
    ColorValue::copy(other);
    return *this;
}

FiveColorValue& FiveColorValue::operator=(_ZVColor* colour)
{
    ColorValue::operator=(colour);
    // Runs after the colour has been taken, and its result is not used, so a colour of another
    // space is not undone here.
    ColorValue::checkColorSpace(m_zvColor);
    return *this;
}

double FiveColorValue::plus1() const
{
    // Indexes 0 to 3 are the CMYK amounts, so the first extra ink is at 4.
    return coordinateAt(4);
}

QString FiveColorValue::inputProfile() const
{
    return ProfilesDirectory::instance()->cmyk1ProfilePath();
}

bool FiveColorValue::checkColorSpace(ZVColorSpace space) const
{
    // Exact match only: CMYK or 6Color is refused, although those classes share the CmykColorValue
    // code.
    if (space == kZVColorSpace5Color)
        return true;
    logColorError(ZVCT_LOCATION,
        QStringLiteral("FiveColorValue::checkColorSpace(): ZVColorRef must be 5Color (found colorspace=%1).")
            .arg(space));
    return false;
}

bool FiveColorValue::checkCoordinates(const QVector<double>& coordinates) const
{
    // The shared check is told the colour space, so that five coordinates are not judged as plain
    // CMYK.
    return checkCmykCoordinates(kZVColorSpace5Color, coordinates);
}

SixColorValue::SixColorValue()
    : CmykColorValue(kZVColorSpace6Color)
{
}

SixColorValue::SixColorValue(const QVector<double>& coordinates)
    : CmykColorValue(kZVColorSpace6Color, coordinates)
{
}

SixColorValue::SixColorValue(const double* values, unsigned long count)
    : CmykColorValue(kZVColorSpace6Color, values, count)
{
}

SixColorValue::SixColorValue(_ZVColor* colour)
    : CmykColorValue(colour)
{
}

// As in FiveColorValue, the namer part begins from its default and not from other.
SixColorValue::SixColorValue(const SixColorValue& other)
    : CmykColorValue(other)
    , PlusColorNamer()
{
}

SixColorValue& SixColorValue::operator=(const SixColorValue& other)
{
    ColorValue::copy(other);
    return *this;
}

SixColorValue& SixColorValue::operator=(_ZVColor* colour)
{
    ColorValue::operator=(colour);
    ColorValue::checkColorSpace(m_zvColor);
    return *this;
}

double SixColorValue::plus1() const
{
    return coordinateAt(4);
}

double SixColorValue::plus2() const
{
    // Index 5 needs at least six coordinates; FiveColorValue ends at index 4.
    return coordinateAt(5);
}

// The number in the accessor's name counts the extra inks, not all of them: six colours are CMYK
// plus two, hence cmyk2ProfilePath().
QString SixColorValue::inputProfile() const
{
    return ProfilesDirectory::instance()->cmyk2ProfilePath();
}

bool SixColorValue::checkColorSpace(ZVColorSpace space) const
{
    if (space == kZVColorSpace6Color)
        return true;
    logColorError(ZVCT_LOCATION,
        QStringLiteral("SixColorValue::checkColorSpace(): ZVColorRef must be 6Color (found colorspace=%1).")
            .arg(space));
    return false;
}

bool SixColorValue::checkCoordinates(const QVector<double>& coordinates) const
{
    return checkCmykCoordinates(kZVColorSpace6Color, coordinates);
}

SevenColorValue::SevenColorValue()
    : CmykColorValue(kZVColorSpace7Color)
{
}

SevenColorValue::SevenColorValue(const QVector<double>& coordinates)
    : CmykColorValue(kZVColorSpace7Color, coordinates)
{
}

SevenColorValue::SevenColorValue(const double* values, unsigned long count)
    : CmykColorValue(kZVColorSpace7Color, values, count)
{
}

SevenColorValue::SevenColorValue(_ZVColor* colour)
    : CmykColorValue(colour)
{
}

SevenColorValue::SevenColorValue(const SevenColorValue& other)
    : CmykColorValue(other)
    , PlusColorNamer()
{
}

SevenColorValue& SevenColorValue::operator=(const SevenColorValue& other)
{
    ColorValue::copy(other);
    return *this;
}

SevenColorValue& SevenColorValue::operator=(_ZVColor* colour)
{
    ColorValue::operator=(colour);
    // m_zvColor is read only after the base assignment, so that the check sees the new colour and
    // not the previous one.
    ColorValue::checkColorSpace(m_zvColor);
    return *this;
}

double SevenColorValue::plus1() const
{
    return coordinateAt(4);
}

double SevenColorValue::plus2() const
{
    return coordinateAt(5);
}

double SevenColorValue::plus3() const
{
    // The third extra ink: 4 + 2 = 6, the last index of seven coordinates.
    return coordinateAt(6);
}

QString SevenColorValue::inputProfile() const
{
    return ProfilesDirectory::instance()->cmyk3ProfilePath();
}

bool SevenColorValue::checkColorSpace(ZVColorSpace space) const
{
    // A refusal is logged here with the space that was found, so a caller need not log it again.
    if (space == kZVColorSpace7Color)
        return true;
    logColorError(ZVCT_LOCATION,
        QStringLiteral("SevenColorValue::checkColorSpace(): ZVColorRef must be 7Color (found colorspace=%1).")
            .arg(space));
    return false;
}

bool SevenColorValue::checkCoordinates(const QVector<double>& coordinates) const
{
    return checkCmykCoordinates(kZVColorSpace7Color, coordinates);
}

EightColorValue::EightColorValue()
    : CmykColorValue(kZVColorSpace8Color)
{
}

EightColorValue::EightColorValue(const QVector<double>& coordinates)
    : CmykColorValue(kZVColorSpace8Color, coordinates)
{
}

EightColorValue::EightColorValue(const double* values, unsigned long count)
    : CmykColorValue(kZVColorSpace8Color, values, count)
{
}

EightColorValue::EightColorValue(_ZVColor* colour)
    : CmykColorValue(colour)
{
}

EightColorValue::EightColorValue(const EightColorValue& other)
    : CmykColorValue(other)
    , PlusColorNamer()
{
}

EightColorValue& EightColorValue::operator=(const EightColorValue& other)
{
    // Goes straight to ColorValue::copy(), which leaves the namer part of this object alone.
    ColorValue::copy(other);
    return *this;
}

EightColorValue& EightColorValue::operator=(_ZVColor* colour)
{
    ColorValue::operator=(colour);
    ColorValue::checkColorSpace(m_zvColor);
    return *this;
}

double EightColorValue::plus1() const
{
    return coordinateAt(4);
}

double EightColorValue::plus2() const
{
    return coordinateAt(5);
}

double EightColorValue::plus3() const
{
    return coordinateAt(6);
}

double EightColorValue::plus4() const
{
    // Eight coordinates run from index 0 to 7, so the fourth extra ink, 4 + 3 = 7, is the last.
    return coordinateAt(7);
}

QString EightColorValue::inputProfile() const
{
    // Eight inks less the four of CMYK leave four, hence the cmyk4 profile.
    return ProfilesDirectory::instance()->cmyk4ProfilePath();
}

bool EightColorValue::checkColorSpace(ZVColorSpace space) const
{
    if (space == kZVColorSpace8Color)
        return true;
    logColorError(ZVCT_LOCATION,
        QStringLiteral("EightColorValue::checkColorSpace(): ZVColorRef must be 8Color (found colorspace=%1).")
            .arg(space));
    return false;
}

bool EightColorValue::checkCoordinates(const QVector<double>& coordinates) const
{
    return checkCmykCoordinates(kZVColorSpace8Color, coordinates);
}
} // namespace ZVCT
