/*
 * Holds a CMYK colour as four percentages from 0 to 100 and converts it to and from QColor, whose
 * components run from 0 to 1. The coordinates live in the base class, and the constructors and
 * assignments here fill them through it. Constructors that take coordinates, and the assignment
 * from QColor, pass them to one shared check, which logs what is wrong. Its verdict doesn't undo
 * the change, so a colour can carry values outside the range, and the conversion back to QColor
 * tests them again.
 */
#include "CmykColorValue.h"

#include <cmath>

#include "ColorToolsLog.h"
#include "Kaleon/KLColor.h"
#include "ProfilesDirectory.h"

namespace ZVCT {
CmykColorValue::CmykColorValue()
    : DeviceDependentColorValue(kZVColorSpaceCMYK)
{
}

CmykColorValue::CmykColorValue(ZVColorSpace space)
    : DeviceDependentColorValue(space)
{
}

CmykColorValue::CmykColorValue(const QVector<double>& coordinates)
    : CmykColorValue(kZVColorSpaceCMYK, coordinates)
{
}

CmykColorValue::CmykColorValue(const double* values, unsigned long count)
    : CmykColorValue(kZVColorSpaceCMYK, values, count)
{
}

CmykColorValue::CmykColorValue(ZVColorSpace space, const QVector<double>& coordinates)
    : DeviceDependentColorValue(space, coordinates)
{
    // The check runs on the stored coordinates, after the base class has taken them in. Its result
    // is not used: a bad value is logged and kept.
    checkCmykCoordinates(space, m_coordinates);
}

CmykColorValue::CmykColorValue(ZVColorSpace space, const double* values, unsigned long count)
    : DeviceDependentColorValue(space, values, count)
{
    checkCmykCoordinates(space, m_coordinates);
}

CmykColorValue::CmykColorValue(_ZVColor* colour)
    : DeviceDependentColorValue(colour)
{
}

CmykColorValue::CmykColorValue(const QColor& colour)
    : DeviceDependentColorValue(kZVColorSpaceCMYK)
{
    *this = colour;
}

CmykColorValue::CmykColorValue(const CmykColorValue& other)
    : DeviceDependentColorValue(other)
{
}

CmykColorValue& CmykColorValue::operator=(const CmykColorValue& other)
{
    ColorValue::copy(other);
    return *this;
}

CmykColorValue& CmykColorValue::operator=(_ZVColor* colour)
{
    ColorValue::operator=(colour);
    ColorValue::checkColorSpace(m_zvColor);
    return *this;
}

CmykColorValue& CmykColorValue::operator=(const QColor& colour)
{
    // Fractions become percentages, so 0.25 is stored as 25. Alpha is not carried over.
    m_coordinates
        = { colour.cyanF() * 100.0, colour.magentaF() * 100.0, colour.yellowF() * 100.0, colour.blackF() * 100.0 };
    // The display RGB belonged to the former coordinates and must not outlive them.
    m_displayRGB.clear();
    checkCoordinates(m_coordinates);
    return *this;
}

CmykColorValue::operator QColor()
{
    const double components[] = { C() / 100.0, M() / 100.0, Y() / 100.0, K() / 100.0 };
    // QColor takes components from 0 to 1 only. A stored 120 gives 1.2 and so an invalid QColor; a
    // value that is not a number fails the comparisons and ends the same way.
    bool inRange = true;
    for (double component : components)
        inRange = inRange && component >= 0.0 && component <= 1.0;
    if (inRange)
        m_qcolor.setCmykF(components[0], components[1], components[2], components[3], 1.0);
    else
        m_qcolor = QColor();
    return m_qcolor;
}

bool CmykColorValue::init(_ZVColor* colour)
{
    return ColorValue::checkColorSpace(colour);
}

// The four readers fix the storage order: C, M, Y, K at positions 0 to 3.
double CmykColorValue::C() const
{
    return coordinateAt(0);
}

double CmykColorValue::M() const
{
    return coordinateAt(1);
}

double CmykColorValue::Y() const
{
    return coordinateAt(2);
}

double CmykColorValue::K() const
{
    return coordinateAt(3);
}

bool CmykColorValue::checkCmykCoordinates(ZVColorSpace space, const QVector<double>& coordinates) const
{
    QString text;
    unsigned long expected = 0;
    // The count is compared only for a space that has one, and the values only when the count
    // fits, so the log names the first cause alone.
    if (!ZVColorSpaceCoordinateCount(space, &expected)) {
        text = QStringLiteral("Colorspace %1 not supported.").arg(space);
    } else if (static_cast<unsigned long>(coordinates.size()) != expected) {
        text = QStringLiteral("Expected %1 coordinates, got %2.").arg(expected).arg(coordinates.size());
    } else {
        int bad = -1;
        // Stops at the first bad value. Its index counts from 0, while the message counts from 1.
        for (int i = 0; i < coordinates.size() && bad < 0; ++i) {
            // A value that is not a number is as bad as one out of range.
            if (!(coordinates[i] >= 0.0 && coordinates[i] <= 100.0))
                bad = i;
        }
        if (bad < 0)
            return true;
        QString values;
        for (double value : coordinates)
            values += QString::number(value, 'g', 3) + QLatin1Char(' ');
        text = QStringLiteral("Bad CMYK value in coordinate %1 of %2: (%3).")
                   .arg(bad + 1)
                   .arg(coordinates.size())
                   .arg(values.trimmed());
    }
    logColorError(ZVCT_LOCATION, text);
    return false;
}

QString CmykColorValue::toString() const
{
    return QStringLiteral("CMYK = { %1 %2 %3 %4 }")
        .arg(QString::number(C(), 'g', 6), QString::number(M(), 'g', 6), QString::number(Y(), 'g', 6),
            QString::number(K(), 'g', 6));
}

bool CmykColorValue::isWhite() const
{
    for (double value : m_coordinates) {
        // Less than a hundredth of a percent counts as no ink: 0.009 becomes 0.9 and is cut to 0,
        // while 0.02 becomes 2 and is not white. Without coordinates the answer is true.
        if (std::trunc(value * 100.0) != 0.0)
            return false;
    }
    return true;
}

QString CmykColorValue::inputProfile() const
{
    return ProfilesDirectory::instance()->cmykProfilePath();
}

// Only the plain CMYK space passes; another one is logged and refused.
bool CmykColorValue::checkColorSpace(ZVColorSpace space) const
{
    if (space == kZVColorSpaceCMYK)
        return true;
    logColorError(ZVCT_LOCATION,
        QStringLiteral("CmykColorValue::checkColorSpace(): ZVColorRef must be CMYK (found colorspace=%1).").arg(space));
    return false;
}

bool CmykColorValue::checkCoordinates(const QVector<double>& coordinates) const
{
    // Checks against the CMYK space itself, whatever space the object was constructed with.
    return checkCmykCoordinates(kZVColorSpaceCMYK, coordinates);
}
} // namespace ZVCT
