// Device records, commands, receipts and responses: the C interface and the wire form.
#include "Devices.h"
#include <climits>

#include <cstring>
#include <vector>

#include "DeviceCenter.h"
#include "ZevrinDevice/ZVDeviceConstants.h"
#include "ZevrinDevice/ZVDeviceServer.h"

using zevrin::as;
using zevrin::asMutable;
using zevrin::Ref;

namespace {

Ref<ZVStringObject> retainString(ZVTypeRef s)
{
    return Ref<ZVStringObject>::retain(as<ZVStringObject>(s));
}

Ref<ZVStringObject> literal(const char* text)
{
    return zevrin::makeString(text);
}

Ref<ZVDictionaryObject> newDictionary()
{
    return Ref<ZVDictionaryObject>::adopt(new ZVDictionaryObject(true));
}

// Values the coder carries: what may sit in an attribute or an argument.
bool isCodable(ZVTypeRef v)
{
    const ZVTypeID t = ZVGetTypeID(v);
    return t == zevrin::kStringType || t == zevrin::kNumberType || t == zevrin::kArrayType
        || t == zevrin::kDictionaryType || t == zevrin::kDataType;
}

template <typename R> R handle(const zevrin::Object* o)
{
    return (R)(const_cast<zevrin::Object*>(o));
}

ZVDeviceObject* ownRecord(ZVDeviceRef device)
{
    ZVDeviceObject* d = asMutable<ZVDeviceObject>(device);
    return d && d->ownRecord ? d : nullptr;
}

template <typename Change> bool setOwn(ZVDeviceRef device, Change&& change)
{
    ZVDeviceObject* d = ownRecord(device);
    if (!d)
        return false;
    std::lock_guard<std::mutex> lock(d->mutex);
    return change(d->state);
}

bool setString(ZVDeviceRef device, ZVStringRef value, Ref<ZVStringObject> zevrin::DeviceState::*field)
{
    if (value && !as<ZVStringObject>(value))
        return false;
    return setOwn(device, [&](zevrin::DeviceState& s) {
        s.*field = retainString(value);
        return true;
    });
}

bool setFlag(ZVDeviceRef device, bool value, bool zevrin::DeviceState::*field)
{
    return setOwn(device, [&](zevrin::DeviceState& s) {
        s.*field = value;
        return true;
    });
}

// Reads of a record: a snapshot of the field under the record's lock.
template <typename T, typename Read> T readDevice(ZVDeviceRef device, T absent, Read&& read)
{
    const ZVDeviceObject* d = as<ZVDeviceObject>(device);
    if (!d)
        return absent;
    std::lock_guard<std::mutex> lock(d->mutex);
    return read(d->state);
}

ZVStringRef readString(ZVDeviceRef device, Ref<ZVStringObject> zevrin::DeviceState::*field)
{
    return readDevice<ZVStringRef>(device, nullptr, [&](const zevrin::DeviceState& s) { return (s.*field).get(); });
}

bool readFlag(ZVDeviceRef device, bool zevrin::DeviceState::*field)
{
    return readDevice<bool>(device, false, [&](const zevrin::DeviceState& s) { return s.*field; });
}

// --- the wire form

void put(ZVDictionaryObject& d, const char* key, const zevrin::Object* value)
{
    if (value)
        d.set(value, literal(key).get());
}

void putInteger(ZVDictionaryObject& d, const char* key, int64_t value)
{
    Ref<> n = Ref<>::adopt(ZVNumberCreateWithInteger(value));
    put(d, key, n.get());
}

void putBool(ZVDictionaryObject& d, const char* key, bool value)
{
    Ref<> n = Ref<>::adopt(ZVNumberCreateWithBoolean(value));
    put(d, key, n.get());
}

ZVTypeRef field(ZVTypeRef dictionary, const char* key)
{
    return ZVDictionaryGetObjectForKey(as<ZVDictionaryObject>(dictionary), literal(key).get());
}

// A field of the named kind: absent is fine (ok stays), present of another kind is not.
template <typename T> Ref<T> typed(ZVTypeRef dictionary, const char* key, bool& ok)
{
    ZVTypeRef v = field(dictionary, key);
    if (!v)
        return {};
    const T* t = as<T>(v);
    if (!t)
        ok = false;
    return Ref<T>::retain(t);
}

int64_t integer(ZVTypeRef dictionary, const char* key, bool& ok)
{
    ZVTypeRef v = field(dictionary, key);
    if (v && !as<ZVNumberObject>(v))
        ok = false;
    return ZVNumberGetInteger(as<ZVNumberObject>(v));
}

bool boolean(ZVTypeRef dictionary, const char* key, bool& ok)
{
    return integer(dictionary, key, ok) != 0;
}

Ref<> encodeReceipt(const ZVReceiptObject& r)
{
    auto d = newDictionary();
    auto* m = asMutable<ZVDictionaryObject>(d.get());
    put(*m, "Source", r.source.get());
    put(*m, "ProcessIdentifier", r.processIdentifier.get());
    put(*m, "Ticket", r.ticket.get());
    put(*m, "Context", r.context.get());
    return Ref<>::retain(d.get());
}

Ref<ZVReceiptObject> decodeReceipt(ZVTypeRef v, bool& ok)
{
    if (!as<ZVDictionaryObject>(v)) {
        ok = false;
        return {};
    }
    auto r = Ref<ZVReceiptObject>::adopt(new ZVReceiptObject);
    auto* m = const_cast<ZVReceiptObject*>(r.get());
    m->source = typed<ZVStringObject>(v, "Source", ok);
    m->processIdentifier = typed<ZVStringObject>(v, "ProcessIdentifier", ok);
    m->ticket = typed<ZVStringObject>(v, "Ticket", ok);
    m->context = typed<ZVStringObject>(v, "Context", ok);
    return r;
}

Ref<> encodeMeasurements(const ZVMeasurementSetObject& set)
{
    auto list = Ref<ZVArrayObject>::adopt(new ZVArrayObject(true));
    auto* l = asMutable<ZVArrayObject>(list.get());
    for (const auto& measurement : set.measurements) {
        auto md = newDictionary();
        auto* m = asMutable<ZVDictionaryObject>(md.get());
        put(*m, "Mode", measurement->mode.get());
        auto colors = Ref<ZVArrayObject>::adopt(new ZVArrayObject(true));
        for (const auto& color : measurement->colors) {
            auto cd = newDictionary();
            auto* c = asMutable<ZVDictionaryObject>(cd.get());
            put(*c, "Space", color->space.get());
            std::vector<Ref<>> values;
            values.reserve(color->values.size());
            for (double v : color->values)
                values.push_back(Ref<>::adopt(ZVNumberCreateWithDouble(v)));
            auto valueArray = Ref<>::adopt(new ZVArrayObject(false, std::move(values)));
            put(*c, "Values", valueArray.get());
            put(*c, "Attributes", color->attributes.get());
            if (color->range) {
                const Ref<> range[] = { Ref<>::adopt(ZVNumberCreateWithDouble(color->range->first)),
                    Ref<>::adopt(ZVNumberCreateWithDouble(color->range->last)),
                    Ref<>::adopt(ZVNumberCreateWithDouble(color->range->interval)) };
                auto rangeArray = Ref<>::adopt(new ZVArrayObject(false, { range[0], range[1], range[2] }));
                put(*c, "Range", rangeArray.get());
            }
            asMutable<ZVArrayObject>(colors.get())->values.push_back(Ref<>::retain(cd.get()));
        }
        put(*m, "Colors", colors.get());
        l->values.push_back(Ref<>::retain(md.get()));
    }
    return Ref<>::retain(list.get());
}

Ref<ZVMeasurementSetObject> decodeMeasurements(ZVTypeRef v, bool& ok)
{
    const ZVArrayObject* list = as<ZVArrayObject>(v);
    if (!list || list->values.size() > size_t(kZVMeasurementSetMaxCount)) {
        ok = false;
        return {};
    }
    auto set = Ref<ZVMeasurementSetObject>::adopt(new ZVMeasurementSetObject);
    for (const auto& entry : list->values) {
        auto measurement = Ref<ZVMeasurementObject>::adopt(new ZVMeasurementObject);
        auto* m = const_cast<ZVMeasurementObject*>(measurement.get());
        m->mode = typed<ZVStringObject>(entry.get(), "Mode", ok);
        auto colors = typed<ZVArrayObject>(entry.get(), "Colors", ok);
        if (!as<ZVDictionaryObject>(entry.get())
            || (colors && colors->values.size() > size_t(kZVMeasurementMaxColors))) {
            ok = false;
            return {};
        }
        for (const auto& colorEntry : colors ? colors->values : std::vector<Ref<>>()) {
            auto color = Ref<ZVMeasurementColorObject>::adopt(new ZVMeasurementColorObject);
            auto* c = const_cast<ZVMeasurementColorObject*>(color.get());
            c->space = typed<ZVStringObject>(colorEntry.get(), "Space", ok);
            auto values = typed<ZVArrayObject>(colorEntry.get(), "Values", ok);
            if (values) {
                if (values->values.size() > size_t(kZVMeasurementColorMaxValues))
                    ok = false;
                for (const auto& number : values->values) {
                    if (!as<ZVNumberObject>(number.get()))
                        ok = false;
                    c->values.push_back(ZVNumberGetDouble(as<ZVNumberObject>(number.get())));
                }
            }
            c->attributes = typed<ZVDictionaryObject>(colorEntry.get(), "Attributes", ok);
            auto range = typed<ZVArrayObject>(colorEntry.get(), "Range", ok);
            if (range) {
                double r[3] = {};
                if (range->values.size() != 3)
                    ok = false;
                for (size_t i = 0; i < 3 && i < range->values.size(); ++i)
                    r[i] = ZVNumberGetDouble(as<ZVNumberObject>(range->values[i].get()));
                if (!zevrin::isValidSpectralRange(r[0], r[1], r[2]))
                    ok = false;
                c->range = zevrin::SpectralRange { r[0], r[1], r[2] };
            }
            if (!ok)
                return {};
            m->colors.push_back(std::move(color));
        }
        const_cast<ZVMeasurementSetObject*>(set.get())->measurements.push_back(std::move(measurement));
    }
    return ok ? set : Ref<ZVMeasurementSetObject>();
}

ZVDeviceCommandObject* command(ZVDeviceCommandRef c)
{
    return asMutable<ZVDeviceCommandObject>(c);
}

ZVDeviceCommandResponseObject* response(ZVDeviceCommandResponseRef r)
{
    return asMutable<ZVDeviceCommandResponseObject>(r);
}

ZVReceiptObject* receipt(ZVReceiptRef r)
{
    return asMutable<ZVReceiptObject>(r);
}

Ref<ZVDictionaryObject> copyArguments(const ZVDictionaryObject* from)
{
    auto d = newDictionary();
    if (from)
        asMutable<ZVDictionaryObject>(d.get())->entries = from->entries;
    return d;
}

// A command made and sent in one call; its receipt lives as long as a "With" result.
ZVReceiptRef sendNamed(ZVDeviceRef device, const char* name, const char* key = nullptr, ZVStringRef value = nullptr)
{
    if (!as<ZVDeviceObject>(device))
        return nullptr;
    Ref<> cmd = Ref<>::adopt(ZVDeviceCommandCreate(literal(name).get()));
    if (key)
        ZVDeviceCommandSetArgument(handle<ZVDeviceCommandRef>(cmd.get()), literal(key).get(), value);
    ZVReceiptRef r = ZVDeviceSendCommand(device, handle<ZVDeviceCommandRef>(cmd.get()));
    zevrin::holdForThread(cmd);
    return r;
}

} // namespace

ZVDeviceObject::ZVDeviceObject(ZVDeviceCenterObject* home, bool owned)
    : Object(kType, zevrin::Lifetime::Counted)
    , center(home)
    , ownRecord(owned)
{
    state.attributes = newDictionary();
}

bool ZVReceiptObject::equals(const Object& other) const
{
    const auto* r = as<ZVReceiptObject>(&other);
    auto same = [](const Ref<ZVStringObject>& a, const Ref<ZVStringObject>& b) { return ZVEqual(a.get(), b.get()); };
    return r && same(source, r->source) && same(processIdentifier, r->processIdentifier) && same(ticket, r->ticket);
}

ZVHashCode ZVReceiptObject::hash() const
{
    return zevrin::combineHash(
        zevrin::combineHash(ZVHash(source.get()), ZVHash(processIdentifier.get())), ZVHash(ticket.get()));
}

ZVDeviceCommandObject::ZVDeviceCommandObject()
    : Object(kType, zevrin::Lifetime::Counted)
    , arguments(newDictionary())
{
}

namespace zevrin {

unsigned int changesBetween(const DeviceState& a, const DeviceState& b)
{
    unsigned int bits = 0;
    if (a.calibrationStatus != b.calibrationStatus)
        bits |= kZVDeviceChangeCalibrationStatus;
    if (!ZVEqual(a.mode.get(), b.mode.get()))
        bits |= kZVDeviceChangeMode;
    if (!ZVEqual(a.modes.get(), b.modes.get()))
        bits |= kZVDeviceChangeModes;
    if (a.softwareMeasureAvailable != b.softwareMeasureAvailable)
        bits |= kZVDeviceChangeSoftwareMeasureAvailable;
    if (!ZVEqual(a.attributes.get(), b.attributes.get()))
        bits |= kZVDeviceChangeAttributes;
    return bits;
}

Ref<> encodeDevice(const DeviceState& s)
{
    auto d = newDictionary();
    auto* m = asMutable<ZVDictionaryObject>(d.get());
    put(*m, "Name", s.name.get());
    put(*m, "Path", s.path.get());
    put(*m, "SerialNumber", s.serialNumber.get());
    put(*m, "ServiceVersion", s.serviceVersion.get());
    put(*m, "Mode", s.mode.get());
    put(*m, "Modes", s.modes.get());
    put(*m, "LockHolder", s.lockHolder.get());
    putInteger(*m, "CalibrationStatus", s.calibrationStatus);
    putBool(*m, "SoftwareMeasureAvailable", s.softwareMeasureAvailable);
    putBool(*m, "Available", s.available);
    putBool(*m, "Connected", s.connected);
    putBool(*m, "Enabled", s.enabled);
    putBool(*m, "IsProxy", s.proxy);
    put(*m, "Attributes", s.attributes.get());
    return Ref<>::retain(d.get());
}

bool decodeDevice(ZVTypeRef v, DeviceState& s)
{
    bool ok = as<ZVDictionaryObject>(v) != nullptr;
    if (!ok)
        return false;
    s.name = typed<ZVStringObject>(v, "Name", ok);
    s.path = typed<ZVStringObject>(v, "Path", ok);
    s.serialNumber = typed<ZVStringObject>(v, "SerialNumber", ok);
    s.serviceVersion = typed<ZVStringObject>(v, "ServiceVersion", ok);
    s.mode = typed<ZVStringObject>(v, "Mode", ok);
    s.modes = typed<ZVArrayObject>(v, "Modes", ok);
    s.lockHolder = typed<ZVStringObject>(v, "LockHolder", ok);
    // Instruments report more than -1, 0 and 1 (2 is "calibrated, but not for this mode"): the
    // status passes through as an int, only kept inside its range.
    const int64_t status = integer(v, "CalibrationStatus", ok);
    s.calibrationStatus = status < INT_MIN ? INT_MIN : status > INT_MAX ? INT_MAX : int(status);
    s.softwareMeasureAvailable = boolean(v, "SoftwareMeasureAvailable", ok);
    s.available = boolean(v, "Available", ok);
    s.connected = boolean(v, "Connected", ok);
    s.enabled = boolean(v, "Enabled", ok);
    s.proxy = boolean(v, "IsProxy", ok);
    auto attributes = typed<ZVDictionaryObject>(v, "Attributes", ok);
    s.attributes = attributes ? attributes : newDictionary();
    return ok && s.path && s.name;
}

Ref<> encodeCommand(const ZVDeviceCommandObject& c)
{
    auto d = newDictionary();
    auto* m = asMutable<ZVDictionaryObject>(d.get());
    put(*m, "Name", c.name.get());
    put(*m, "DeviceName", c.deviceName.get());
    put(*m, "DevicePath", c.devicePath.get());
    put(*m, "Arguments", c.arguments.get());
    put(*m, "Data", c.data.get());
    if (c.receipt) {
        Ref<> r = encodeReceipt(*c.receipt.get());
        put(*m, "Receipt", r.get());
    }
    return Ref<>::retain(d.get());
}

Ref<ZVDeviceCommandObject> decodeCommand(ZVTypeRef v)
{
    bool ok = as<ZVDictionaryObject>(v) != nullptr;
    if (!ok)
        return {};
    auto c = Ref<ZVDeviceCommandObject>::adopt(new ZVDeviceCommandObject);
    auto* m = const_cast<ZVDeviceCommandObject*>(c.get());
    m->name = typed<ZVStringObject>(v, "Name", ok);
    m->deviceName = typed<ZVStringObject>(v, "DeviceName", ok);
    m->devicePath = typed<ZVStringObject>(v, "DevicePath", ok);
    m->arguments = copyArguments(typed<ZVDictionaryObject>(v, "Arguments", ok).get());
    m->data = typed<ZVDataObject>(v, "Data", ok);
    if (ZVTypeRef r = field(v, "Receipt"))
        m->receipt = decodeReceipt(r, ok);
    return ok && m->name ? c : Ref<ZVDeviceCommandObject>();
}

Ref<> encodeResponse(const ZVDeviceCommandResponseObject& r)
{
    auto d = newDictionary();
    auto* m = asMutable<ZVDictionaryObject>(d.get());
    if (r.command) {
        Ref<> c = encodeCommand(*r.command.get());
        put(*m, "Command", c.get());
    }
    putInteger(*m, "Code", r.code);
    put(*m, "Message", r.message.get());
    put(*m, "Data", r.data.get());
    if (r.measurements) {
        Ref<> set = encodeMeasurements(*r.measurements.get());
        put(*m, "MeasurementSet", set.get());
    }
    return Ref<>::retain(d.get());
}

Ref<ZVDeviceCommandResponseObject> decodeResponse(ZVTypeRef v)
{
    bool ok = as<ZVDictionaryObject>(v) != nullptr;
    if (!ok)
        return {};
    auto r = Ref<ZVDeviceCommandResponseObject>::adopt(new ZVDeviceCommandResponseObject);
    auto* m = const_cast<ZVDeviceCommandResponseObject*>(r.get());
    m->command = decodeCommand(field(v, "Command"));
    const int64_t code = integer(v, "Code", ok);
    m->code = code < INT32_MIN ? INT32_MIN : code > INT32_MAX ? INT32_MAX : int(code);
    m->message = typed<ZVStringObject>(v, "Message", ok);
    m->data = typed<ZVDataObject>(v, "Data", ok);
    if (ZVTypeRef set = field(v, "MeasurementSet"))
        m->measurements = decodeMeasurements(set, ok);
    return ok && m->command ? r : Ref<ZVDeviceCommandResponseObject>();
}

namespace {

struct ThreadHold {
    int depth = 0;
    std::vector<Ref<>> held;
};

ThreadHold& threadHold()
{
    thread_local ThreadHold hold;
    return hold;
}

} // namespace

void holdForThread(Ref<> object)
{
    if (object)
        threadHold().held.push_back(std::move(object));
}

void enterPass()
{
    ++threadHold().depth;
}

void leavePass()
{
    ThreadHold& h = threadHold();
    if (--h.depth <= 0) {
        h.depth = 0;
        drainThreadHold();
    }
}

void drainThreadHold()
{
    std::vector<Ref<>> dropped;
    dropped.swap(threadHold().held);
}

} // namespace zevrin

using zevrin::DeviceState;

extern "C" {

ZVTypeID ZVDeviceGetTypeID(void)
{
    return zevrin::kDeviceType;
}
ZVTypeID ZVDeviceCommandGetTypeID(void)
{
    return zevrin::kDeviceCommandType;
}
ZVTypeID ZVDeviceCommandResponseGetTypeID(void)
{
    return zevrin::kDeviceCommandResponseType;
}
ZVTypeID ZVReceiptGetTypeID(void)
{
    return zevrin::kReceiptType;
}

ZVStringRef ZVDeviceGetName(ZVDeviceRef device)
{
    return readString(device, &DeviceState::name);
}
ZVStringRef ZVDeviceGetPath(ZVDeviceRef device)
{
    return readString(device, &DeviceState::path);
}
ZVStringRef ZVDeviceGetSerialNumber(ZVDeviceRef device)
{
    return readString(device, &DeviceState::serialNumber);
}
ZVStringRef ZVDeviceGetServiceVersion(ZVDeviceRef device)
{
    return readString(device, &DeviceState::serviceVersion);
}
ZVStringRef ZVDeviceGetMode(ZVDeviceRef device)
{
    return readString(device, &DeviceState::mode);
}
ZVStringRef ZVDeviceGetLockHolder(ZVDeviceRef device)
{
    return readString(device, &DeviceState::lockHolder);
}
ZVArrayRef ZVDeviceGetModes(ZVDeviceRef device)
{
    return readDevice<ZVArrayRef>(device, nullptr, [](const DeviceState& s) { return s.modes.get(); });
}
bool ZVDeviceGetConnected(ZVDeviceRef device)
{
    return readFlag(device, &DeviceState::connected);
}
bool ZVDeviceGetAvailable(ZVDeviceRef device)
{
    return readFlag(device, &DeviceState::available);
}
bool ZVDeviceGetEnabled(ZVDeviceRef device)
{
    return readFlag(device, &DeviceState::enabled);
}
bool ZVDeviceGetIsProxy(ZVDeviceRef device)
{
    return readFlag(device, &DeviceState::proxy);
}
bool ZVDeviceGetSoftwareMeasureAvailable(ZVDeviceRef device)
{
    return readFlag(device, &DeviceState::softwareMeasureAvailable);
}
int ZVDeviceGetCalibrationStatus(ZVDeviceRef device)
{
    return readDevice<int>(device, 0, [](const DeviceState& s) { return s.calibrationStatus; });
}
unsigned int ZVDeviceGetChanges(ZVDeviceRef device)
{
    const ZVDeviceObject* d = as<ZVDeviceObject>(device);
    if (!d)
        return 0;
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->changes;
}
ZVDictionaryRef ZVDeviceGetAttributes(ZVDeviceRef device)
{
    return readDevice<ZVDictionaryRef>(device, nullptr, [](const DeviceState& s) { return s.attributes.get(); });
}
ZVTypeRef ZVDeviceGetAttribute(ZVDeviceRef device, ZVStringRef key)
{
    return ZVDictionaryGetObjectForKey(ZVDeviceGetAttributes(device), key);
}
ZVTypeRef ZVDeviceGetAttributeForKey(ZVDeviceRef device, ZVStringRef key)
{
    return ZVDeviceGetAttribute(device, key);
}
ZVStringRef ZVDeviceGetAttributeForKeyAsString(ZVDeviceRef device, ZVStringRef key)
{
    return as<ZVStringObject>(ZVDeviceGetAttribute(device, key));
}
ZVArrayRef ZVDeviceGetAttributeForKeyAsArray(ZVDeviceRef device, ZVStringRef key)
{
    return as<ZVArrayObject>(ZVDeviceGetAttribute(device, key));
}

ZVDeviceRef ZVDeviceCreate(void)
{
    return ZVDeviceCreateWithCenter(ZVDeviceCenterGetDistributedCenter());
}

ZVDeviceRef ZVDeviceCreateWithCenter(ZVDeviceCenterRef center)
{
    ZVDeviceCenterObject* c = asMutable<ZVDeviceCenterObject>(center);
    if (!c)
        return nullptr;
    return zevrin::guarded<ZVDeviceRef>(__func__, nullptr, [&] { return new ZVDeviceObject(c, true); });
}

bool ZVDeviceSetName(ZVDeviceRef device, ZVStringRef name)
{
    return setString(device, name, &DeviceState::name);
}
bool ZVDeviceSetPath(ZVDeviceRef device, ZVStringRef path)
{
    return setString(device, path, &DeviceState::path);
}
bool ZVDeviceSetSerialNumber(ZVDeviceRef device, ZVStringRef serialNumber)
{
    return setString(device, serialNumber, &DeviceState::serialNumber);
}
bool ZVDeviceSetServiceVersion(ZVDeviceRef device, ZVStringRef version)
{
    return setString(device, version, &DeviceState::serviceVersion);
}
bool ZVDeviceSetMode(ZVDeviceRef device, ZVStringRef mode)
{
    return setString(device, mode, &DeviceState::mode);
}
bool ZVDeviceSetLockHolder(ZVDeviceRef device, ZVStringRef holder)
{
    if (holder && !as<ZVStringObject>(holder))
        return false;
    // An empty holder is no holder.
    return setString(device, ZVStringGetLength(holder) > 0 ? holder : nullptr, &DeviceState::lockHolder);
}
bool ZVDeviceSetModes(ZVDeviceRef device, ZVArrayRef modes)
{
    const ZVArrayObject* a = as<ZVArrayObject>(modes);
    if (modes && !a)
        return false;
    return zevrin::guarded(__func__, false, [&] {
        return setOwn(device, [&](DeviceState& s) {
            std::vector<Ref<>> strings;
            for (const auto& v : a ? a->values : std::vector<Ref<>>()) {
                if (as<ZVStringObject>(v.get()))
                    strings.push_back(v);
            }
            s.modes
                = a ? Ref<ZVArrayObject>::adopt(new ZVArrayObject(false, std::move(strings))) : Ref<ZVArrayObject>();
            return true;
        });
    });
}
bool ZVDeviceSetCalibrationStatus(ZVDeviceRef device, int status)
{
    return setOwn(device, [&](DeviceState& s) {
        s.calibrationStatus = status;
        return true;
    });
}
bool ZVDeviceSetSoftwareMeasurementAvailable(ZVDeviceRef device, bool available)
{
    return setFlag(device, available, &DeviceState::softwareMeasureAvailable);
}
bool ZVDeviceSetAvailable(ZVDeviceRef device, bool available)
{
    return setFlag(device, available, &DeviceState::available);
}
bool ZVDeviceSetConnected(ZVDeviceRef device, bool connected)
{
    return setFlag(device, connected, &DeviceState::connected);
}
bool ZVDeviceSetEnabled(ZVDeviceRef device, bool enabled)
{
    return setFlag(device, enabled, &DeviceState::enabled);
}
bool ZVDeviceSetIsProxy(ZVDeviceRef device, bool proxy)
{
    return setFlag(device, proxy, &DeviceState::proxy);
}
bool ZVDeviceSetAttributeForKey(ZVDeviceRef device, ZVStringRef key, ZVTypeRef value)
{
    if (!as<ZVStringObject>(key) || (value && !isCodable(value)))
        return false;
    return zevrin::guarded(__func__, false, [&] {
        return setOwn(device, [&](DeviceState& s) {
            // The same text again changes nothing (the status is announced after every command).
            const auto* text = as<ZVStringObject>(value);
            const auto* old = as<ZVStringObject>(ZVDictionaryGetObjectForKey(s.attributes.get(), key));
            if (text && old && old->text == text->text)
                return true;
            // A new dictionary each time: a reader may still hold the last one it was given.
            auto d = copyArguments(s.attributes.get());
            auto* m = asMutable<ZVDictionaryObject>(d.get());
            if (value) {
                Ref<> v = Ref<>::adopt(zevrin::object(ZVCopy(value)));
                m->set(v.get(), key);
            } else {
                ZVDictionaryRemoveObjectForKey(handle<ZVMutableDictionaryRef>(m), key);
            }
            s.attributes = d;
            return true;
        });
    });
}
bool ZVDeviceClearAttributes(ZVDeviceRef device)
{
    return zevrin::guarded(__func__, false, [&] {
        return setOwn(device, [&](DeviceState& s) {
            s.attributes = newDictionary();
            return true;
        });
    });
}

bool ZVDevicePostStatus(ZVDeviceRef device)
{
    ZVDeviceObject* d = ownRecord(device);
    return d && zevrin::guarded(__func__, false, [&] { return d->center->postDevice(*d, false); });
}

bool ZVDevicePostClose(ZVDeviceRef device)
{
    ZVDeviceObject* d = ownRecord(device);
    return d && zevrin::guarded(__func__, false, [&] { return d->center->postDevice(*d, true); });
}

ZVReceiptRef ZVDeviceSendCommand(ZVDeviceRef device, ZVDeviceCommandRef cmd)
{
    ZVDeviceObject* d = asMutable<ZVDeviceObject>(device);
    ZVDeviceCommandObject* c = command(cmd);
    if (!d || !c)
        return nullptr;
    return zevrin::guarded<ZVReceiptRef>(__func__, nullptr, [&]() -> ZVReceiptRef {
        Ref<ZVStringObject> name, path;
        {
            std::lock_guard<std::mutex> lock(d->mutex);
            name = d->state.name;
            path = d->state.path;
        }
        ZVDeviceCommandSetDeviceName(cmd, name.get());
        c->devicePath = path;
        c->center = d->center;
        if (!d->center->sendCommand(*c))
            return nullptr;
        return handle<ZVReceiptRef>(c->receipt.get());
    });
}

ZVReceiptRef __ZVDeviceCenterSendCommand(ZVDeviceCenterRef centerRef, ZVDeviceCommandRef cmd)
{
    ZVDeviceCommandObject* c = command(cmd);
    auto* center = asMutable<ZVDeviceCenterObject>(centerRef);
    if (!c || !center)
        return nullptr;
    return zevrin::guarded<ZVReceiptRef>(__func__, nullptr, [&]() -> ZVReceiptRef {
        c->center = center;
        if (!center->sendCommand(*c))
            return nullptr;
        return handle<ZVReceiptRef>(c->receipt.get());
    });
}

ZVReceiptRef ZVDeviceSendEnableCommand(ZVDeviceRef device, bool enable)
{
    return sendNamed(device, enable ? "Enable" : "Disable");
}
ZVReceiptRef ZVDeviceSendMeasureCommand(ZVDeviceRef device)
{
    return sendNamed(device, "Measure");
}
ZVReceiptRef ZVDeviceSendLockCommand(ZVDeviceRef device)
{
    return sendNamed(device, "Lock");
}
ZVReceiptRef ZVDeviceSendUnlockCommand(ZVDeviceRef device)
{
    return sendNamed(device, "Unlock");
}
ZVReceiptRef ZVDeviceSendSetModeCommand(ZVDeviceRef device, ZVStringRef mode)
{
    return as<ZVStringObject>(mode) ? sendNamed(device, "SetMode", "Mode", mode) : nullptr;
}
ZVReceiptRef ZVDeviceSendCalibrateCommand(ZVDeviceRef device)
{
    return sendNamed(device, "Calibrate");
}
ZVReceiptRef ZVDeviceSendStatusCommand(ZVDeviceRef device)
{
    return sendNamed(device, "Status");
}

ZVDeviceCommandRef ZVDeviceCommandCreate(ZVStringRef name)
{
    if (!as<ZVStringObject>(name))
        return nullptr;
    return zevrin::guarded<ZVDeviceCommandRef>(__func__, nullptr, [&] {
        auto* c = new ZVDeviceCommandObject;
        c->name = retainString(name);
        return c;
    });
}

ZVDeviceCommandRef ZVDeviceCommandWithInfo(ZVStringRef name, ZVDictionaryRef info)
{
    const ZVDictionaryObject* d = as<ZVDictionaryObject>(info);
    if (info && !d)
        return nullptr;
    return zevrin::guarded<ZVDeviceCommandRef>(__func__, nullptr, [&]() -> ZVDeviceCommandRef {
        Ref<> c = Ref<>::adopt(ZVDeviceCommandCreate(name));
        ZVDeviceCommandObject* m = asMutable<ZVDeviceCommandObject>(c.get());
        if (!m)
            return nullptr;
        for (const auto& e : d ? d->entries : std::vector<ZVDictionaryObject::Entry>()) {
            if (as<ZVStringObject>(e.first.get()) && isCodable(e.second.get()))
                asMutable<ZVDictionaryObject>(m->arguments.get())->set(e.second.get(), e.first.get());
        }
        zevrin::holdForThread(c);
        return m;
    });
}

ZVStringRef ZVDeviceCommandGetCommandName(ZVDeviceCommandRef c)
{
    const ZVDeviceCommandObject* m = command(c);
    return m ? m->name.get() : nullptr;
}
bool ZVDeviceCommandSetCommandName(ZVDeviceCommandRef c, ZVStringRef name)
{
    ZVDeviceCommandObject* m = command(c);
    if (!m || !as<ZVStringObject>(name))
        return false;
    m->name = retainString(name);
    return true;
}
bool ZVDeviceCommandSetArgument(ZVDeviceCommandRef c, ZVStringRef key, ZVTypeRef value)
{
    ZVDeviceCommandObject* m = command(c);
    if (!m || !as<ZVStringObject>(key) || (value && !isCodable(value)))
        return false;
    return zevrin::guarded(__func__, false, [&] {
        auto* arguments = asMutable<ZVDictionaryObject>(m->arguments.get());
        if (!value)
            return ZVDictionaryRemoveObjectForKey(handle<ZVMutableDictionaryRef>(arguments), key) || true;
        Ref<> v = Ref<>::adopt(zevrin::object(ZVCopy(value)));
        return arguments->set(v.get(), key);
    });
}
ZVTypeRef ZVDeviceCommandGetArgument(ZVDeviceCommandRef c, ZVStringRef key)
{
    const ZVDeviceCommandObject* m = command(c);
    return m ? ZVDictionaryGetObjectForKey(m->arguments.get(), key) : nullptr;
}
ZVDictionaryRef ZVDeviceCommandGetArgumentDictionary(ZVDeviceCommandRef c)
{
    const ZVDeviceCommandObject* m = command(c);
    return m ? m->arguments.get() : nullptr;
}
bool ZVDeviceCommandSetDeviceName(ZVDeviceCommandRef c, ZVStringRef name)
{
    ZVDeviceCommandObject* m = command(c);
    if (!m || (name && !as<ZVStringObject>(name)))
        return false;
    m->deviceName = retainString(name);
    ZVDeviceCommandSetArgument(c, literal("Device").get(), name);
    return true;
}
ZVStringRef ZVDeviceCommandGetDeviceName(ZVDeviceCommandRef c)
{
    const ZVDeviceCommandObject* m = command(c);
    return m ? m->deviceName.get() : nullptr;
}
bool ZVDeviceCommandSetDevicePath(ZVDeviceCommandRef c, ZVStringRef path)
{
    ZVDeviceCommandObject* m = command(c);
    if (!m || (path && !as<ZVStringObject>(path)))
        return false;
    m->devicePath = retainString(path);
    return true;
}
ZVStringRef ZVDeviceCommandGetDevicePath(ZVDeviceCommandRef c)
{
    const ZVDeviceCommandObject* m = command(c);
    return m ? m->devicePath.get() : nullptr;
}
bool ZVDeviceCommandSetData(ZVDeviceCommandRef c, ZVDataRef data)
{
    ZVDeviceCommandObject* m = command(c);
    if (!m || (data && !as<ZVDataObject>(data)))
        return false;
    m->data = Ref<ZVDataObject>::adopt(as<ZVDataObject>(ZVCopy(data)));
    return true;
}
ZVDataRef ZVDeviceCommandGetData(ZVDeviceCommandRef c)
{
    const ZVDeviceCommandObject* m = command(c);
    return m ? m->data.get() : nullptr;
}
ZVReceiptRef ZVDeviceCommandGetReceipt(ZVDeviceCommandRef c)
{
    const ZVDeviceCommandObject* m = command(c);
    return m ? handle<ZVReceiptRef>(m->receipt.get()) : nullptr;
}

ZVReceiptRef ZVReceiptCreate(ZVStringRef context)
{
    if (context && !as<ZVStringObject>(context))
        return nullptr;
    return zevrin::guarded<ZVReceiptRef>(__func__, nullptr, [&] {
        // No process identifier and no ticket: a sent command always carries both.
        auto* r = new ZVReceiptObject;
        r->context = retainString(context);
        return r;
    });
}
ZVStringRef ZVReceiptGetContext(ZVReceiptRef r)
{
    const ZVReceiptObject* m = receipt(r);
    return m ? m->context.get() : nullptr;
}
ZVStringRef ZVReceiptGetSource(ZVReceiptRef r)
{
    const ZVReceiptObject* m = receipt(r);
    return m ? m->source.get() : nullptr;
}
ZVStringRef ZVReceiptGetTicket(ZVReceiptRef r)
{
    const ZVReceiptObject* m = receipt(r);
    return m ? m->ticket.get() : nullptr;
}
ZVStringRef ZVReceiptGetProcessIdentifier(ZVReceiptRef r)
{
    const ZVReceiptObject* m = receipt(r);
    return m ? m->processIdentifier.get() : nullptr;
}

ZVDeviceCommandResponseRef ZVDeviceCommandResponseCreate(ZVDeviceCommandRef c)
{
    ZVDeviceCommandObject* m = command(c);
    if (!m)
        return nullptr;
    return zevrin::guarded<ZVDeviceCommandResponseRef>(__func__, nullptr, [&] {
        auto* r = new ZVDeviceCommandResponseObject;
        r->command = Ref<ZVDeviceCommandObject>::retain(m);
        return r;
    });
}
bool ZVDeviceCommandResponseSetCode(ZVDeviceCommandResponseRef r, int code)
{
    ZVDeviceCommandResponseObject* m = response(r);
    if (!m)
        return false;
    m->code = code;
    return true;
}
int ZVDeviceCommandResponseGetCode(ZVDeviceCommandResponseRef r)
{
    const ZVDeviceCommandResponseObject* m = response(r);
    return m ? m->code : 0;
}
bool ZVDeviceCommandResponseSetMessage(ZVDeviceCommandResponseRef r, ZVStringRef message)
{
    ZVDeviceCommandResponseObject* m = response(r);
    if (!m || (message && !as<ZVStringObject>(message)))
        return false;
    m->message = retainString(message);
    return true;
}
ZVStringRef ZVDeviceCommandResponseGetMessage(ZVDeviceCommandResponseRef r)
{
    const ZVDeviceCommandResponseObject* m = response(r);
    return m ? m->message.get() : nullptr;
}
bool ZVDeviceCommandResponseSetMeasurementSet(ZVDeviceCommandResponseRef r, ZVMeasurementSetRef set)
{
    ZVDeviceCommandResponseObject* m = response(r);
    if (!m || (set && !as<ZVMeasurementSetObject>(set)))
        return false;
    m->measurements = Ref<ZVMeasurementSetObject>::retain(as<ZVMeasurementSetObject>(set));
    return true;
}
bool ZVDeviceCommandResponseContainsMeasurementSet(ZVDeviceCommandResponseRef r)
{
    const ZVDeviceCommandResponseObject* m = response(r);
    return m && m->measurements;
}
ZVMeasurementSetRef ZVDeviceCommandResponseCopyMeasurementSet(ZVDeviceCommandResponseRef r)
{
    const ZVDeviceCommandResponseObject* m = response(r);
    if (!m || !m->measurements)
        return nullptr;
    m->measurements->retain();
    return handle<ZVMeasurementSetRef>(m->measurements.get());
}
bool ZVDeviceCommandResponseSetData(ZVDeviceCommandResponseRef r, ZVDataRef data)
{
    ZVDeviceCommandResponseObject* m = response(r);
    if (!m || (data && !as<ZVDataObject>(data)))
        return false;
    m->data = Ref<ZVDataObject>::adopt(as<ZVDataObject>(ZVCopy(data)));
    return true;
}
ZVDataRef ZVDeviceCommandResponseGetData(ZVDeviceCommandResponseRef r)
{
    const ZVDeviceCommandResponseObject* m = response(r);
    return m ? m->data.get() : nullptr;
}
ZVDeviceCommandRef ZVDeviceCommandResponseCopyCommand(ZVDeviceCommandResponseRef r)
{
    const ZVDeviceCommandResponseObject* m = response(r);
    if (!m || !m->command)
        return nullptr;
    m->command->retain();
    return handle<ZVDeviceCommandRef>(m->command.get());
}
ZVStringRef ZVDeviceCommandResponseGetSourceDeviceName(ZVDeviceCommandResponseRef r)
{
    const ZVDeviceCommandResponseObject* m = response(r);
    return m && m->command ? m->command->deviceName.get() : nullptr;
}
bool ZVDeviceCommandResponsePost(ZVDeviceCommandResponseRef r)
{
    ZVDeviceCommandResponseObject* m = response(r);
    if (!m || !m->command)
        return false;
    return zevrin::guarded(__func__, false, [&] {
        ZVDeviceCenterObject* c = m->command->center;
        if (!c)
            c = zevrin::centerServing(m->command->devicePath.get());
        return c->postResponse(*m);
    });
}

ZVNumberRef ZVNumberWithInteger(int64_t value)
{
    return zevrin::guarded<ZVNumberRef>(__func__, nullptr, [&] {
        ZVNumberRef n = ZVNumberCreateWithInteger(value);
        zevrin::holdForThread(Ref<>::adopt(n));
        return n;
    });
}

ZVNumberRef ZVNumberWithDouble(double value)
{
    return zevrin::guarded<ZVNumberRef>(__func__, nullptr, [&] {
        ZVNumberRef n = ZVNumberCreateWithDouble(value);
        zevrin::holdForThread(Ref<>::adopt(n));
        return n;
    });
}

ZVArrayRef ZVMeasurementCopyColorValuesForColorSpace(ZVMeasurementRef measurement, ZVStringRef space)
{
    ZVMeasurementColorRef color = ZVMeasurementGetColorForColorSpace(measurement, space);
    return color ? ZVMeasurementColorCopyValues(color) : nullptr;
}

} // extern "C"
