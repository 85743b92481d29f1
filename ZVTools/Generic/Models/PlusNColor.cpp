/*
 * Builds and copies the value object for one extra ink. QObject cannot be copied, so copies are
 * made member by member and start without a parent. A default-made ink has number -1, which
 * PlusNColorInfo returns when it has no ink to give.
 */
#include "PlusNColor.h"

PlusNColor::PlusNColor()
    : QObject(nullptr)
{
}

PlusNColor::PlusNColor(int number, const QString& name, double L, double a, double b)
    : QObject(nullptr)
    , lab(L, a, b, kZVIlluminantD50, kZVObserver2Degree)
    , m_name(name)
    , m_number(number)
{
}

PlusNColor::PlusNColor(int number, const QString& name, const ZVCT::LabColorValue& colour)
    : QObject(nullptr)
    , lab(colour)
    , m_name(name)
    , m_number(number)
{
}

PlusNColor::PlusNColor(const PlusNColor& other)
    : QObject(nullptr)
    , lab(other.lab)
    , neutralAmount(other.neutralAmount)
    , hueLikeness(other.hueLikeness)
    , inkGenerationType(other.inkGenerationType)
    , preserveGamut(other.preserveGamut)
    , m_name(other.m_name)
    , m_number(other.m_number)
{
}

// A new member must be added both here and in the copy constructor, or copies will lose it.
PlusNColor& PlusNColor::copyFrom(const PlusNColor& other)
{
    if (this == &other)
        return *this;
    m_name = other.m_name;
    lab = other.lab;
    neutralAmount = other.neutralAmount;
    hueLikeness = other.hueLikeness;
    inkGenerationType = other.inkGenerationType;
    m_number = other.m_number;
    preserveGamut = other.preserveGamut;
    return *this;
}
