/*
 * Makes new colour value objects when the class is known only at run time, from the colour space.
 * Each row of valueClasses pairs a colour space with functions that make an empty value, a copy,
 * or a value from an engine colour's coordinates; valueClassFor() finds the row and the factories
 * call through it. Building from a QColor bypasses the table. A factory that fails returns null,
 * and an object it returns belongs to the caller.
 */
#include "ColorValue.h"

#include "CmykColorValue.h"
#include "ColorToolsLog.h"
#include "ExtraInkColorValues.h"
#include "Kaleon/KLColor.h"
#include "LabColorValue.h"
#include "LchColorValue.h"
#include "RgbColorValue.h"
#include "SpectralColorValue.h"
#include "XYZColorValue.h"
#include "YxyColorValue.h"

namespace ZVCT {
namespace {
// How the factories make a value of one class.
struct ValueClass {
    ZVColorSpace space;
    ColorValue* (*makeEmpty)();
    // Null when the value is not of the class.
    ColorValue* (*makeCopy)(const ColorValue& value);
    // From the coordinates read out of the engine colour, which is not kept.
    ColorValue* (*makeFromEngine)(_ZVColor* colour, const QVector<double>& coordinates);
};

template <typename T> ColorValue* makeEmpty()
{
    return new T;
}

// The cast also succeeds for classes derived from T, and FiveColorValue is built on
// CmykColorValue, so the row must be picked by the value's own colour space first, or the copy
// would lose its derived part.
template <typename T> ColorValue* makeCopy(const ColorValue& value)
{
    const T* typed = dynamic_cast<const T*>(&value);
    return typed ? new T(*typed) : nullptr;
}

template <typename T> ColorValue* makeFromCoordinates(_ZVColor*, const QVector<double>& coordinates)
{
    return new T(coordinates);
}

// An engine Lab colour is D50 and 2 degrees.
ColorValue* makeLabFromCoordinates(_ZVColor*, const QVector<double>& coordinates)
{
    return new LabColorValue(coordinates, kZVIlluminantD50, kZVObserver2Degree);
}

// The engine's wavelengths of the samples; a colour that has none keeps 380 nm every 10 nm.
ColorValue* makeSpectralFromCoordinates(_ZVColor* colour, const QVector<double>& coordinates)
{
    double first = 380.0;
    double last = 730.0;
    double interval = 10.0;
    KLStatus status = KL_SUCCESS;
    ZVColorGetSpectralParams(colour, &first, &last, &interval, &status);
    // SpectralRange gets the sample count, not last: 36 samples from 380 in steps of 10 end at 380
    // + 35 * 10 = 730.
    return new SpectralColorValue(
        coordinates, SpectralRange(coordinates.size(), first, interval), eCalibrationStandardZVGA);
}

template <typename T> constexpr ValueClass valueClass(ZVColorSpace space)
{
    return { space, &makeEmpty<T>, &makeCopy<T>, &makeFromCoordinates<T> };
}

// For classes that need more than bare coordinates, such as the illuminant and observer of Lab or
// the wavelengths of a spectrum.
template <typename T>
constexpr ValueClass valueClass(ZVColorSpace space, ColorValue* (*makeFromEngine)(_ZVColor*, const QVector<double>&))
{
    return { space, &makeEmpty<T>, &makeCopy<T>, makeFromEngine };
}

// One row per colour space the factories make; xy, u'v' and densities are made directly.
const ValueClass valueClasses[] = {
    valueClass<XYZColorValue>(kZVColorSpaceXYZ),
    valueClass<LabColorValue>(kZVColorSpaceLab, &makeLabFromCoordinates),
    valueClass<YxyColorValue>(kZVColorSpaceYxy),
    valueClass<RgbColorValue>(kZVColorSpaceRGB),
    valueClass<CmykColorValue>(kZVColorSpaceCMYK),
    valueClass<FiveColorValue>(kZVColorSpace5Color),
    valueClass<SixColorValue>(kZVColorSpace6Color),
    valueClass<SevenColorValue>(kZVColorSpace7Color),
    valueClass<EightColorValue>(kZVColorSpace8Color),
    valueClass<SpectralColorValue>(kZVColorSpaceSpectral, &makeSpectralFromCoordinates),
    valueClass<LchColorValue>(kZVColorSpaceLCh),
};

// Null for a space without a row, such as a density. The pointer leads into the static table and
// is not to be deleted.
const ValueClass* valueClassFor(ZVColorSpace space)
{
    for (const ValueClass& row : valueClasses) {
        if (row.space == space)
            return &row;
    }
    return nullptr;
}
} // namespace

// A null value asks for an empty object, any other for a copy. One message covers both ways to
// fail: no row for the space, or a value whose class does not match its colour space.
ColorValue* ColorValue::factoryHelper(ZVColorSpace space, const ColorValue* value)
{
    ColorValue* made = nullptr;
    if (const ValueClass* row = valueClassFor(space))
        made = value ? row->makeCopy(*value) : row->makeEmpty();
    if (!made) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("ColorValue::factoryHelper(): Create class failed for colorspace %1.").arg(space));
    }
    return made;
}

ColorValue* ColorValue::colorValueFactory(ZVColorSpace space)
{
    return factoryHelper(space, nullptr);
}

// Null gives null here, unlike in factoryHelper(), where a null value asks for an empty one.
ColorValue* ColorValue::colorValueFactory(const ColorValue* value)
{
    if (!value)
        return nullptr;
    return factoryHelper(value->colorSpace(), value);
}

ColorValue* ColorValue::colorValueFactory(_ZVColor* colour)
{
    if (!colour)
        return nullptr;
    KLStatus status = KL_SUCCESS;
    const ZVColorSpace space = ZVColorGetColorSpace(colour, &status);
    if (status != KL_SUCCESS) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("ColorValue::colorValueFactory: ZVColorGetColorSpace() failed. Error=%1.").arg(status));
        return nullptr;
    }
    const unsigned long count = ZVColorGetNumberOfCoordinates(colour, &status);
    if (status != KL_SUCCESS) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("ColorValue::colorValueFactory: ZVColorGetNumberOfCoordinates() failed. Error=%1.")
                .arg(status));
        return nullptr;
    }
    // Sized from the engine's own count before the buffer is handed over, because the engine
    // writes straight into it. The numbers are thus copied out, and the colour itself is not
    // released here.
    QVector<double> coordinates(int(count), 0.0);
    ZVColorGetCoordinatesChecked(colour, coordinates.data(), count, &status);
    if (status != KL_SUCCESS) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("ColorValue::colorValueFactory: ZVColorGetCoordinates() failed. Error=%1.").arg(status));
        return nullptr;
    }
    const ValueClass* row = valueClassFor(space);
    if (!row) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("ColorValue::colorValueFactory: Create class failed for colorspace %1.").arg(space));
        return nullptr;
    }
    return row->makeFromEngine(colour, coordinates);
}

ColorValue* ColorValue::colorValueFactory(const QColor& colour, DevDependentColorSpace_e space)
{
    // Only these two device spaces can be made from a QColor; another value falls through to the
    // log entry and null.
    switch (space) {
    case DevDependentCMYK:
        return new CmykColorValue(colour);
    case DevDependentRGB:
        return new RgbColorValue(colour);
    }
    logColorError(ZVCT_LOCATION,
        QStringLiteral("ColorValue::colorValueFactory: Create class failed for colorspace %1.").arg(int(space)));
    return nullptr;
}
} // namespace ZVCT
