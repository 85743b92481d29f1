// Arrays: ordered elements, each held by one reference.
#include "Values.h"

using zevrin::Ref;

bool ZVArrayObject::equals(const Object& other) const
{
    const auto* a = zevrin::as<ZVArrayObject>(&other);
    if (!a || a->values.size() != values.size())
        return false;
    for (size_t i = 0; i < values.size(); ++i) {
        if (!ZVEqual(values[i].get(), a->values[i].get()))
            return false;
    }
    return true;
}

ZVHashCode ZVArrayObject::hash() const
{
    ZVHashCode h = ZVHashCode(values.size());
    for (const auto& v : values)
        h = zevrin::combineHash(h, v->hash());
    return h;
}

const zevrin::Object* ZVArrayObject::copy() const
{
    if (!m_mutable) {
        retain();
        return this;
    }
    return new ZVArrayObject(false, values);
}

namespace {

const ZVArrayObject* asArray(ZVArrayRef a)
{
    return zevrin::as<ZVArrayObject>(a);
}

// The array when it may be changed, else null.
ZVArrayObject* changeable(ZVMutableArrayRef a)
{
    ZVArrayObject* array = zevrin::asMutable<ZVArrayObject>(a);
    return array && array->isMutable() ? array : nullptr;
}

bool storable(const ZVArrayObject* array, ZVTypeRef value)
{
    return value && value != static_cast<const zevrin::Object*>(array);
}

bool inRange(const ZVArrayObject* array, ZVIndex index)
{
    return index >= 0 && size_t(index) < array->values.size();
}

} // namespace

extern "C" {

ZVTypeID ZVArrayGetTypeID(void)
{
    return zevrin::kArrayType;
}

ZVMutableArrayRef ZVArrayCreate(void)
{
    return zevrin::guarded<ZVMutableArrayRef>(__func__, nullptr, [] { return new ZVArrayObject(true); });
}

ZVArrayRef ZVArrayCreateWithValues(const ZVTypeRef* values, ZVIndex count)
{
    if (count < 0 || (count > 0 && !values))
        return nullptr;
    for (ZVIndex i = 0; i < count; ++i) {
        if (!values[i])
            return nullptr;
    }
    return zevrin::guarded<ZVArrayRef>(__func__, nullptr, [&] {
        std::vector<Ref<>> elements;
        elements.reserve(size_t(count));
        for (ZVIndex i = 0; i < count; ++i)
            elements.push_back(Ref<>::retain(zevrin::object(values[i])));
        return new ZVArrayObject(false, std::move(elements));
    });
}

ZVIndex ZVArrayGetCount(ZVArrayRef array)
{
    const ZVArrayObject* a = asArray(array);
    return a ? ZVIndex(a->values.size()) : 0;
}

ZVTypeRef ZVArrayGetValueAtIndex(ZVArrayRef array, ZVIndex index)
{
    const ZVArrayObject* a = asArray(array);
    return a && inRange(a, index) ? a->values[size_t(index)].get() : nullptr;
}

ZVIndex ZVArrayGetFirstIndexOfValue(ZVArrayRef array, ZVTypeRef value)
{
    const ZVArrayObject* a = asArray(array);
    if (!a || !value)
        return kZVNotFound;
    for (size_t i = 0; i < a->values.size(); ++i) {
        if (ZVEqual(a->values[i].get(), value))
            return ZVIndex(i);
    }
    return kZVNotFound;
}

bool ZVArrayAppendValue(ZVMutableArrayRef array, ZVTypeRef value)
{
    ZVArrayObject* a = changeable(array);
    if (!a || !storable(a, value))
        return false;
    return zevrin::guarded(__func__, false, [&] {
        a->values.push_back(Ref<>::retain(zevrin::object(value)));
        return true;
    });
}

bool ZVArrayInsertValueAtIndex(ZVMutableArrayRef array, ZVIndex index, ZVTypeRef value)
{
    ZVArrayObject* a = changeable(array);
    if (!a || !storable(a, value) || index < 0 || size_t(index) > a->values.size())
        return false;
    return zevrin::guarded(__func__, false, [&] {
        a->values.insert(a->values.begin() + index, Ref<>::retain(zevrin::object(value)));
        return true;
    });
}

bool ZVArraySetValueAtIndex(ZVMutableArrayRef array, ZVIndex index, ZVTypeRef value)
{
    ZVArrayObject* a = changeable(array);
    if (!a || !storable(a, value) || !inRange(a, index))
        return false;
    a->values[size_t(index)] = Ref<>::retain(zevrin::object(value));
    return true;
}

bool ZVArrayRemoveValueAtIndex(ZVMutableArrayRef array, ZVIndex index)
{
    ZVArrayObject* a = changeable(array);
    if (!a || !inRange(a, index))
        return false;
    a->values.erase(a->values.begin() + index);
    return true;
}

bool ZVArrayRemoveAllValues(ZVMutableArrayRef array)
{
    ZVArrayObject* a = changeable(array);
    if (!a)
        return false;
    a->values.clear();
    return true;
}

} // extern "C"
