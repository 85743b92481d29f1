// Data blobs, limited to the largest packet the daemon carries.
#include <cstring>

#include "Values.h"

bool ZVDataObject::equals(const Object& other) const
{
    const auto* d = zevrin::as<ZVDataObject>(&other);
    return d && d->bytes == bytes;
}

ZVHashCode ZVDataObject::hash() const
{
    return zevrin::fnv1a(bytes.data(), bytes.size());
}

const zevrin::Object* ZVDataObject::copy() const
{
    if (!m_mutable) {
        retain();
        return this;
    }
    return new ZVDataObject(false, bytes);
}

namespace {

const ZVDataObject* asData(ZVDataRef d)
{
    return zevrin::as<ZVDataObject>(d);
}

bool acceptable(const void* bytes, ZVIndex length, size_t already)
{
    return length >= 0 && (bytes || length == 0) && size_t(length) <= size_t(kZVDataMaxLength) - already;
}

} // namespace

extern "C" {

ZVTypeID ZVDataGetTypeID(void)
{
    return zevrin::kDataType;
}

ZVMutableDataRef ZVDataCreate(void)
{
    return zevrin::guarded<ZVMutableDataRef>(__func__, nullptr, [] { return new ZVDataObject(true); });
}

ZVMutableDataRef ZVDataCreateWithBytes(const void* bytes, ZVIndex length)
{
    if (!acceptable(bytes, length, 0))
        return nullptr;
    return zevrin::guarded<ZVMutableDataRef>(__func__, nullptr, [&] {
        const auto* p = static_cast<const unsigned char*>(bytes);
        return new ZVDataObject(true, std::vector<unsigned char>(p, p + length));
    });
}

const void* ZVDataGetBytes(ZVDataRef data)
{
    const ZVDataObject* d = asData(data);
    return d && !d->bytes.empty() ? d->bytes.data() : nullptr;
}

ZVIndex ZVDataGetLength(ZVDataRef data)
{
    const ZVDataObject* d = asData(data);
    return d ? ZVIndex(d->bytes.size()) : 0;
}

bool ZVDataAppendBytes(ZVMutableDataRef data, const void* bytes, ZVIndex length)
{
    ZVDataObject* d = zevrin::asMutable<ZVDataObject>(data);
    if (!d || !d->isMutable() || !acceptable(bytes, length, d->bytes.size()))
        return false;
    return zevrin::guarded(__func__, false, [&] {
        // The bytes may lie inside the blob itself, which growing would move.
        const auto* p = static_cast<const unsigned char*>(bytes);
        const std::vector<unsigned char> chunk(p, p + length);
        d->bytes.insert(d->bytes.end(), chunk.begin(), chunk.end());
        return true;
    });
}

} // extern "C"
