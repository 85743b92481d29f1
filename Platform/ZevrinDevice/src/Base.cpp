// Counting, type identity, equality, hashing and copying of every framework object.
#include <cstring>

#include "Object.h"
#include "Values.h"
#include "ZevrinDevice/ZVTesting.h"

namespace zevrin {

std::atomic<long>& liveObjects()
{
    static std::atomic<long> count { 0 };
    return count;
}

ZVHashCode Object::hash() const
{
    const uintptr_t bits = reinterpret_cast<uintptr_t>(this);
    return ZVHashCode(uint32_t(bits >> 4) ^ uint32_t(uint64_t(bits) >> 36));
}

} // namespace zevrin

namespace {

const char* const kTypeNames[] = {
    nullptr,
    "ZVStringRef",
    "ZVNumberRef",
    "ZVArrayRef",
    "ZVDictionaryRef",
    "ZVDataRef",
    "ZVMeasurementRef",
    "ZVMeasurementColorRef",
    "ZVMeasurementSetRef",
    "ZVMeasurementBuilderRef",
    "ZVDeviceCenterRef",
    "ZVLogRef",
    "ZVDeviceRef",
    "ZVDeviceCommandRef",
    "ZVDeviceCommandResponseRef",
    "ZVReceiptRef",
    "ZVLibraryRef",
    "ZVHardwareDeviceRef",
    "ZVHardwareManagerRef",
};
static_assert(sizeof(kTypeNames) / sizeof(kTypeNames[0]) == zevrin::kLastType + 1, "a name for every type");

struct MutableName {
    const char* name;
    ZVTypeID type;
};
const MutableName kMutableNames[] = {
    { "ZVMutableArrayRef", zevrin::kArrayType },
    { "ZVMutableDictionaryRef", zevrin::kDictionaryType },
    { "ZVMutableDataRef", zevrin::kDataType },
};

} // namespace

extern "C" {

ZVTypeRef ZVRetain(ZVTypeRef object)
{
    if (object)
        zevrin::object(object)->retain();
    return object;
}

void ZVRelease(ZVTypeRef object)
{
    if (object)
        zevrin::object(object)->release();
}

ZVIndex ZVGetRetainCount(ZVTypeRef object)
{
    return object ? zevrin::object(object)->retainCount() : 0;
}

ZVTypeID ZVGetTypeID(ZVTypeRef object)
{
    return object ? zevrin::object(object)->type() : 0;
}

const char* ZVGetTypeName(ZVTypeID type)
{
    return type <= zevrin::kLastType ? kTypeNames[type] : nullptr;
}

ZVTypeRef ZVDynamicCastHelper(ZVTypeRef object, const char* typeName)
{
    if (!object || !typeName)
        return nullptr;
    const zevrin::Object* o = zevrin::object(object);
    if (std::strcmp(typeName, "ZVTypeRef") == 0 || std::strcmp(typeName, kTypeNames[o->type()]) == 0)
        return object;
    for (const MutableName& m : kMutableNames) {
        if (std::strcmp(typeName, m.name) == 0)
            return o->type() == m.type && o->isMutable() ? object : nullptr;
    }
    return nullptr;
}

bool ZVEqual(ZVTypeRef a, ZVTypeRef b)
{
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    return zevrin::object(a)->equals(*zevrin::object(b));
}

ZVHashCode ZVHash(ZVTypeRef object)
{
    return object ? zevrin::object(object)->hash() : 0;
}

ZVTypeRef ZVCopy(ZVTypeRef object)
{
    if (!object)
        return nullptr;
    return zevrin::guarded<ZVTypeRef>(__func__, nullptr, [&] { return zevrin::object(object)->copy(); });
}

long ZVTestGetLiveObjectCount(void)
{
    return zevrin::liveObjects().load();
}

} // extern "C"
