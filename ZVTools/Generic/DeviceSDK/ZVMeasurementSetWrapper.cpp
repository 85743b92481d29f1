/*
 * Reads colour values and position attributes out of one owned measurement set and hands them on
 * as Qt lists and plain numbers. The public readers pass a colour space or attribute key to two
 * shared routines, which both fetch the measurement through the same bounds check. A null set, a
 * bad index or an absent value therefore ends in an empty list or -1 instead of an error.
 */
#include "ZVMeasurementSetWrapper.h"

#include "ZevrinDevice/ZVArray.h"
#include "ZevrinDevice/ZVDevice.h"
#include "ZevrinDevice/ZVString.h"

namespace {

// Made once, never released.
ZVStringRef name(const char* text)
{
    return ZVConstStringCreateWithCString(text);
}

ZVStringRef spaceLab()
{
    static const ZVStringRef s = name("Lab");
    return s;
}

ZVStringRef spaceXYZ()
{
    static const ZVStringRef s = name("XYZ");
    return s;
}

ZVStringRef spaceSpectral()
{
    static const ZVStringRef s = name("Spectral");
    return s;
}

ZVStringRef spaceLux()
{
    static const ZVStringRef s = name("Lux");
    return s;
}

// Differs from the "Lux" key in case alone. The two are separate keys, and each has its own
// reader.
ZVStringRef spaceLUX()
{
    static const ZVStringRef s = name("LUX");
    return s;
}

ZVStringRef spaceYxY()
{
    static const ZVStringRef s = name("yxY");
    return s;
}

ZVStringRef attributeRow()
{
    static const ZVStringRef s = name("Row");
    return s;
}

ZVStringRef attributeColumn()
{
    static const ZVStringRef s = name("Column");
    return s;
}

} // namespace

ZVMeasurementSetWrapper::ZVMeasurementSetWrapper(ZVMeasurementSetRef set)
    : m_set(set)
{
}

// The constructor accepts a null set, so there may be nothing to release here.
ZVMeasurementSetWrapper::~ZVMeasurementSetWrapper()
{
    if (m_set)
        ZVRelease(m_set);
}

int ZVMeasurementSetWrapper::count() const
{
    return m_set ? int(ZVMeasurementSetGetCount(m_set)) : 0;
}

ZVMeasurementRef ZVMeasurementSetWrapper::measurementAt(int index) const
{
    // A null set or an index outside 0 to count() - 1 gives null. The result is not retained, so
    // it is used only while the wrapper holds the set.
    if (!m_set || index < 0 || index >= count())
        return nullptr;
    return ZVMeasurementSetGetMeasurementAtIndex(m_set, ZVIndex(index));
}

// An empty list can mean a null set, an index out of range or no values in this space; the caller
// cannot tell which.
QList<double> ZVMeasurementSetWrapper::values(int index, ZVStringRef space) const
{
    QList<double> out;
    const ZVMeasurementRef measurement = measurementAt(index);
    if (!measurement)
        return out;
    const ZVArrayRef numbers = ZVMeasurementCopyColorValuesForColorSpace(measurement, space);
    if (!numbers)
        return out;
    const ZVIndex n = ZVArrayGetCount(numbers);
    out.reserve(int(n));
    // The array holds the numbers as strings, so each one is parsed to a double.
    for (ZVIndex i = 0; i < n; ++i)
        out.append(ZVStringGetDoubleValue(static_cast<ZVStringRef>(ZVArrayGetValueAtIndex(numbers, i))));
    // The array came from a Copy call and is released here, after the last element has been read;
    // the measurement came from a Get call and is not.
    ZVRelease(numbers);
    return out;
}

QList<double> ZVMeasurementSetWrapper::labValues(int index) const
{
    return values(index, spaceLab());
}

QList<double> ZVMeasurementSetWrapper::xyzValues(int index) const
{
    return values(index, spaceXYZ());
}

QList<double> ZVMeasurementSetWrapper::spectralValues(int index) const
{
    return values(index, spaceSpectral());
}

double ZVMeasurementSetWrapper::luxValue(int index) const
{
    const QList<double> lux = values(index, spaceLux());
    // The -1 stands for "no reading", so a reading of 0 stays distinct from a missing one.
    return lux.isEmpty() ? -1 : lux.first();
}

double ZVMeasurementSetWrapper::luxUpperCaseValue(int index) const
{
    const QList<double> lux = values(index, spaceLUX());
    return lux.isEmpty() ? -1 : lux.first();
}

int ZVMeasurementSetWrapper::row(int index) const
{
    return intAttribute(index, attributeRow());
}

int ZVMeasurementSetWrapper::column(int index) const
{
    return intAttribute(index, attributeColumn());
}

QList<double> ZVMeasurementSetWrapper::yxyValues(int index) const
{
    return values(index, spaceYxY());
}

// Each step runs only if the one before gave something, so a missing measurement, colour or
// attribute, or a value the cast does not accept as a string, falls through to -1. An attribute
// whose text is "-1" looks the same as a missing one.
int ZVMeasurementSetWrapper::intAttribute(int index, ZVStringRef key) const
{
    const ZVMeasurementRef measurement = measurementAt(index);
    const ZVMeasurementColorRef color = measurement ? ZVMeasurementGetColorAtIndex(measurement, 0) : nullptr;
    const ZVTypeRef value = color ? ZVMeasurementColorGetAttribute(color, key) : nullptr;
    const auto text = value ? static_cast<ZVStringRef>(ZVDynamicCastHelper(value, "ZVStringRef")) : nullptr;
    return text ? ZVStringGetIntValue(text) : -1;
}
