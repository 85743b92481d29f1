// Measurements, their colours and measurement sets.
#include <cmath>

#include "Measurements.h"

using zevrin::Ref;

namespace zevrin {

// Implements the C interface to a three-level model: a set holds measurements, a measurement holds
// colours, and a colour holds numbers with an optional spectral range and attributes. Entry points
// first turn the handle into its object and answer null, 0 or false when that fails. Containers
// keep references, not copies, so a colour changed after it was added shows the change through its
// measurement. Getters return borrowed objects, while Create and Copy functions return new ones
// for the caller to release. Work that allocates mostly runs inside zevrin::guarded with a failure
// value; no lock is taken here.
bool isValidSpectralRange(double first, double last, double interval)
{
    // The finite checks matter because an infinite last would pass the comparisons. 380 to 730 by
    // 10 is valid, and so is a single point, 500 to 500 by 10; an interval of 0 is not. The span
    // need not be a multiple of the interval.
    return std::isfinite(first) && std::isfinite(last) && std::isfinite(interval) && first >= 0.0 && last >= first
        && interval > 0.0;
}

} // namespace zevrin

namespace {

// The handle check shared by the measurement functions, which test the result for null before
// using it; asColor and asSet do the same for their types.
ZVMeasurementObject* asMeasurement(ZVMeasurementRef m)
{
    return zevrin::asMutable<ZVMeasurementObject>(m);
}

ZVMeasurementColorObject* asColor(ZVMeasurementColorRef c)
{
    return zevrin::asMutable<ZVMeasurementColorObject>(c);
}

ZVMeasurementSetObject* asSet(ZVMeasurementSetRef s)
{
    return zevrin::asMutable<ZVMeasurementSetObject>(s);
}

// An array of number strings, one per value.
ZVArrayRef numberStrings(const double* values, size_t count)
{
    // Allocation may throw here, so both callers run this function inside zevrin::guarded.
    std::vector<Ref<>> elements;
    elements.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        Ref<ZVStringObject> s = zevrin::makeString(zevrin::formatDouble(values[i]));
        // One string that cannot be made drops the whole array, so a caller never gets fewer
        // strings than values.
        if (!s)
            return nullptr;
        elements.push_back(Ref<>::retain(s.get()));
    }
    return new ZVArrayObject(false, std::move(elements));
}

} // namespace

extern "C" {

ZVTypeID ZVMeasurementGetTypeID(void)
{
    return zevrin::kMeasurementType;
}

ZVTypeID ZVMeasurementColorGetTypeID(void)
{
    return zevrin::kMeasurementColorType;
}

ZVTypeID ZVMeasurementSetGetTypeID(void)
{
    return zevrin::kMeasurementSetType;
}

ZVMeasurementRef ZVMeasurementCreate(void)
{
    return zevrin::guarded<ZVMeasurementRef>(__func__, nullptr, [] { return new ZVMeasurementObject; });
}

ZVStringRef ZVMeasurementGetMode(ZVMeasurementRef measurement)
{
    const ZVMeasurementObject* m = asMeasurement(measurement);
    // Null means either a handle that is no measurement or a mode that was never set.
    return m ? m->mode.get() : nullptr;
}

bool ZVMeasurementSetMode(ZVMeasurementRef measurement, ZVStringRef mode)
{
    ZVMeasurementObject* m = asMeasurement(measurement);
    // A null mode is accepted and clears the present one; an object of another type is refused and
    // the old mode stays.
    if (!m || (mode && !zevrin::as<ZVStringObject>(mode)))
        return false;
    m->mode = Ref<ZVStringObject>::retain(mode);
    return true;
}

ZVIndex ZVMeasurementGetColorCount(ZVMeasurementRef measurement)
{
    const ZVMeasurementObject* m = asMeasurement(measurement);
    return m ? ZVIndex(m->colors.size()) : 0;
}

ZVMeasurementColorRef ZVMeasurementGetColorAtIndex(ZVMeasurementRef measurement, ZVIndex index)
{
    const ZVMeasurementObject* m = asMeasurement(measurement);
    // With 3 colours, indexes 0 to 2 are answered; 3 and -1 give null.
    if (!m || index < 0 || size_t(index) >= m->colors.size())
        return nullptr;
    // The stored reference gives a const pointer while the handle type is not const. No reference
    // is added, so a caller that outlives the measurement must retain the colour.
    return const_cast<ZVMeasurementColorObject*>(m->colors[size_t(index)].get());
}

ZVMeasurementColorRef ZVMeasurementGetColorForColorSpace(ZVMeasurementRef measurement, ZVStringRef space)
{
    const ZVMeasurementObject* m = asMeasurement(measurement);
    if (!m || !zevrin::as<ZVStringObject>(space))
        return nullptr;
    // Searched in the order of adding: of two colours with an equal space the first wins, and
    // colours without a space are passed over.
    for (const auto& c : m->colors) {
        if (c->space && ZVEqual(c->space.get(), space))
            return const_cast<ZVMeasurementColorObject*>(c.get());
    }
    return nullptr;
}

ZVArrayRef ZVMeasurementCopyColorSpaces(ZVMeasurementRef measurement)
{
    const ZVMeasurementObject* m = asMeasurement(measurement);
    if (!m)
        return nullptr;
    return zevrin::guarded<ZVArrayRef>(__func__, nullptr, [&] {
        std::vector<Ref<>> names;
        // Positions need not match the colour indexes: with spaces Lab, none and XYZ the result
        // has two names, and XYZ is at 1 although its colour is at 2. Repeated spaces are kept.
        for (const auto& c : m->colors) {
            if (c->space)
                names.push_back(Ref<>::retain(c->space.get()));
        }
        return new ZVArrayObject(false, std::move(names));
    });
}

bool ZVMeasurementAddColor(ZVMeasurementRef measurement, ZVMeasurementColorRef color)
{
    ZVMeasurementObject* m = asMeasurement(measurement);
    const ZVMeasurementColorObject* c = asColor(color);
    // A full measurement refuses further colours. Duplicates are not looked for, so the same
    // colour can be added twice and then takes two places.
    if (!m || !c || m->colors.size() >= size_t(kZVMeasurementMaxColors))
        return false;
    return zevrin::guarded(__func__, false, [&] {
        m->colors.push_back(Ref<ZVMeasurementColorObject>::retain(c));
        return true;
    });
}

ZVMeasurementColorRef ZVMeasurementColorCreate(void)
{
    return zevrin::guarded<ZVMeasurementColorRef>(__func__, nullptr, [] { return new ZVMeasurementColorObject; });
}

ZVStringRef ZVMeasurementColorGetColorSpace(ZVMeasurementColorRef color)
{
    const ZVMeasurementColorObject* c = asColor(color);
    return c ? c->space.get() : nullptr;
}

bool ZVMeasurementColorSetColorSpace(ZVMeasurementColorRef color, ZVStringRef space)
{
    ZVMeasurementColorObject* c = asColor(color);
    if (!c || (space && !zevrin::as<ZVStringObject>(space)))
        return false;
    c->space = Ref<ZVStringObject>::retain(space);
    return true;
}

ZVIndex ZVMeasurementColorGetNumberOfValues(ZVMeasurementColorRef color)
{
    const ZVMeasurementColorObject* c = asColor(color);
    return c ? ZVIndex(c->values.size()) : 0;
}

bool ZVMeasurementColorGetDoubleValues(ZVMeasurementColorRef color, double* buffer, ZVIndex capacity)
{
    const ZVMeasurementColorObject* c = asColor(color);
    // All or nothing: 3 values with a capacity of 2 return false and write nothing.
    // ZVMeasurementColorGetNumberOfValues tells the room needed; a null buffer is accepted only
    // when there are no values.
    if (!c || capacity < 0 || size_t(capacity) < c->values.size() || (!buffer && !c->values.empty()))
        return false;
    std::copy(c->values.begin(), c->values.end(), buffer);
    return true;
}

bool ZVMeasurementColorSetDoubleValues(ZVMeasurementColorRef color, const double* values, ZVIndex count)
{
    ZVMeasurementColorObject* c = asColor(color);
    // A count of 0 is valid, even with null values, and empties the colour.
    if (!c || count < 0 || count > kZVMeasurementColorMaxValues || (!values && count > 0))
        return false;
    return zevrin::guarded(__func__, false, [&] {
        // The numbers are copied, so the caller's buffer may go once this returns.
        c->values.assign(values, values + count);
        return true;
    });
}

ZVArrayRef ZVMeasurementColorCopyValues(ZVMeasurementColorRef color)
{
    const ZVMeasurementColorObject* c = asColor(color);
    if (!c)
        return nullptr;
    return zevrin::guarded<ZVArrayRef>(
        __func__, nullptr, [&] { return numberStrings(c->values.data(), c->values.size()); });
}

bool ZVMeasurementColorSetValues(ZVMeasurementColorRef color, ZVArrayRef values)
{
    ZVMeasurementColorObject* c = asColor(color);
    const ZVArrayObject* a = zevrin::as<ZVArrayObject>(values);
    if (!c || !a || a->values.size() > size_t(kZVMeasurementColorMaxValues))
        return false;
    return zevrin::guarded(__func__, false, [&] {
        // Collected apart from the colour, so a bad element leaves its present values as they
        // were: an array of "1.5" and a dictionary fails at the second element and changes
        // nothing.
        std::vector<double> numbers;
        numbers.reserve(a->values.size());
        for (const auto& element : a->values) {
            double value = 0.0;
            // Strings and number objects may be mixed in one array; strings are also what
            // ZVMeasurementColorCopyValues produces.
            if (const auto* s = zevrin::as<ZVStringObject>(element.get())) {
                if (!zevrin::parseDouble(s->text.c_str(), true, value))
                    return false;
            } else if (const auto* n = zevrin::as<ZVNumberObject>(element.get())) {
                value = n->asDouble();
            } else {
                return false;
            }
            numbers.push_back(value);
        }
        c->values = std::move(numbers);
        return true;
    });
}

ZVTypeRef ZVMeasurementColorGetAttribute(ZVMeasurementColorRef color, ZVStringRef key)
{
    const ZVMeasurementColorObject* c = asColor(color);
    return c && c->attributes ? ZVDictionaryGetObjectForKey(c->attributes.get(), key) : nullptr;
}

bool ZVMeasurementColorSetAttribute(ZVMeasurementColorRef color, ZVStringRef key, ZVTypeRef value)
{
    ZVMeasurementColorObject* c = asColor(color);
    // A colour may not be its own attribute: it would hold a reference to itself through the
    // dictionary, and its count could never reach zero.
    if (!c || !zevrin::as<ZVStringObject>(key) || value == static_cast<const zevrin::Object*>(c))
        return false;
    return zevrin::guarded(__func__, false, [&] {
        // A null value removes the key, and this succeeds even when the colour has no attributes
        // yet.
        if (!value) {
            if (c->attributes)
                ZVDictionaryRemoveObjectForKey(const_cast<ZVDictionaryObject*>(c->attributes.get()), key);
            return true;
        }
        // Made at the first attribute that is set, so colours without any carry no dictionary.
        // adopt takes over the reference the new object starts with, where retain would add a
        // second one and leak it.
        if (!c->attributes)
            c->attributes = Ref<ZVDictionaryObject>::adopt(new ZVDictionaryObject(true));
        return const_cast<ZVDictionaryObject*>(c->attributes.get())->set(value, key);
    });
}

ZVDictionaryRef ZVMeasurementColorGetAttributes(ZVMeasurementColorRef color)
{
    const ZVMeasurementColorObject* c = asColor(color);
    // The colour's own dictionary, not a copy, so later changes to attributes show in it. It is
    // null until a first attribute is set, but stays, possibly empty, after removals.
    return c ? c->attributes.get() : nullptr;
}

bool ZVMeasurementColorSetSpectralRange(ZVMeasurementColorRef color, double first, double last, double interval)
{
    ZVMeasurementColorObject* c = asColor(color);
    // A refused range leaves the one set before in place.
    if (!c || !zevrin::isValidSpectralRange(first, last, interval))
        return false;
    c->range = zevrin::SpectralRange { first, last, interval };
    return true;
}

bool ZVMeasurementColorGetSpectralRange(ZVMeasurementColorRef color, double* first, double* last, double* interval)
{
    const ZVMeasurementColorObject* c = asColor(color);
    // Without a range the three outputs are left untouched, so callers must look at the result
    // before reading them.
    if (!c || !c->range)
        return false;
    // Each output is optional; a caller that wants only the interval passes null for the other
    // two.
    if (first)
        *first = c->range->first;
    if (last)
        *last = c->range->last;
    if (interval)
        *interval = c->range->interval;
    return true;
}

ZVArrayRef ZVMeasurementColorCopySpectralRange(ZVMeasurementColorRef color)
{
    const ZVMeasurementColorObject* c = asColor(color);
    if (!c || !c->range)
        return nullptr;
    // Just the two ends, as strings: a range of 380 to 730 by 10 gives two elements, and the
    // interval has to come from ZVMeasurementColorGetSpectralRange.
    const double ends[] = { c->range->first, c->range->last };
    return zevrin::guarded<ZVArrayRef>(__func__, nullptr, [&] { return numberStrings(ends, 2); });
}

ZVMeasurementSetRef ZVMeasurementSetCreate(void)
{
    return zevrin::guarded<ZVMeasurementSetRef>(__func__, nullptr, [] { return new ZVMeasurementSetObject; });
}

ZVIndex ZVMeasurementSetGetCount(ZVMeasurementSetRef set)
{
    const ZVMeasurementSetObject* s = asSet(set);
    return s ? ZVIndex(s->measurements.size()) : 0;
}

ZVMeasurementRef ZVMeasurementSetGetMeasurementAtIndex(ZVMeasurementSetRef set, ZVIndex index)
{
    const ZVMeasurementSetObject* s = asSet(set);
    if (!s || index < 0 || size_t(index) >= s->measurements.size())
        return nullptr;
    // Borrowed from the set, as colours are from a measurement.
    return const_cast<ZVMeasurementObject*>(s->measurements[size_t(index)].get());
}

bool ZVMeasurementSetAddMeasurement(ZVMeasurementSetRef set, ZVMeasurementRef measurement)
{
    ZVMeasurementSetObject* s = asSet(set);
    const ZVMeasurementObject* m = asMeasurement(measurement);
    // The limit is checked before the vector grows, so a full set returns false unchanged. The
    // same measurement may be added more than once.
    if (!s || !m || s->measurements.size() >= size_t(kZVMeasurementSetMaxCount))
        return false;
    return zevrin::guarded(__func__, false, [&] {
        // Growing the vector may throw; guarded then gives the caller false.
        s->measurements.push_back(Ref<ZVMeasurementObject>::retain(m));
        return true;
    });
}

} // extern "C"
