// Dictionaries: entries in insertion order, keys compared by value.
#include "Values.h"

using zevrin::Ref;

// Scans linearly, so a lookup costs one ZVEqual call per entry up to the match. The result points
// into the entries storage: use it before anything is added or erased, since either can move the
// entries.
const ZVDictionaryObject::Entry* ZVDictionaryObject::find(ZVTypeRef key) const
{
    for (const Entry& e : entries) {
        if (ZVEqual(e.first.get(), key))
            return &e;
    }
    return nullptr;
}

// Both arguments must be non-null, which ZVDictionarySetObjectForKey checks first. Setting an
// existing key replaces just the value: with keys A, B, setting A again keeps the order A, B and
// the key object stored first. A new key goes to the end.
bool ZVDictionaryObject::set(ZVTypeRef object, ZVTypeRef key)
{
    if (Entry* e = find(key)) {
        e->second = Ref<>::retain(zevrin::object(object));
        return true;
    }
    // A mutable key changed later must not move the entry, so the dictionary keeps a snapshot.
    Ref<> keyCopy = Ref<>::adopt(zevrin::object(key)->copy());
    // A key that yields no copy is refused before entries is touched, so a failed set leaves the
    // dictionary as it was.
    if (!keyCopy)
        return false;
    // Unlike the key, the value is retained and not copied, so later changes to a mutable value
    // show through the dictionary.
    entries.emplace_back(std::move(keyCopy), Ref<>::retain(zevrin::object(object)));
    return true;
}

bool ZVDictionaryObject::equals(const Object& other) const
{
    const auto* d = zevrin::as<ZVDictionaryObject>(&other);
    if (!d || d->entries.size() != entries.size())
        return false;
    // One direction is enough: the sizes match and set never appends a key that find already
    // matches.
    for (const Entry& e : entries) {
        const Entry* match = d->find(e.first.get());
        if (!match || !ZVEqual(match->second.get(), e.second.get()))
            return false;
    }
    return true;
}

ZVHashCode ZVDictionaryObject::hash() const
{
    // Order-independent: equal dictionaries may hold their entries in different orders.
    uint32_t sum = uint32_t(entries.size());
    // Unsigned addition wraps without undefined behaviour and gives the same sum in whatever order
    // the entries come.
    for (const Entry& e : entries)
        sum += uint32_t(zevrin::combineHash(e.first->hash(), e.second->hash()));
    return ZVHashCode(sum);
}

// The caller owns one reference in both cases, which is why set adopts the result. The copy of a
// mutable dictionary is shallow: a new entry list over the same key and value objects.
const zevrin::Object* ZVDictionaryObject::copy() const
{
    if (!m_mutable) {
        retain();
        return this;
    }
    return new ZVDictionaryObject(false, entries);
}

namespace {

const ZVDictionaryObject* asDictionary(ZVDictionaryRef d)
{
    return zevrin::as<ZVDictionaryObject>(d);
}

ZVDictionaryObject* changeable(ZVMutableDictionaryRef d)
{
    ZVDictionaryObject* dictionary = zevrin::asMutable<ZVDictionaryObject>(d);
    return dictionary && dictionary->isMutable() ? dictionary : nullptr;
}

} // namespace

extern "C" {

ZVTypeID ZVDictionaryGetTypeID(void)
{
    return zevrin::kDictionaryType;
}

ZVMutableDictionaryRef ZVDictionaryCreate(void)
{
    return zevrin::guarded<ZVMutableDictionaryRef>(__func__, nullptr, [] { return new ZVDictionaryObject(true); });
}

ZVIndex ZVDictionaryGetCount(ZVDictionaryRef dictionary)
{
    const ZVDictionaryObject* d = asDictionary(dictionary);
    return d ? ZVIndex(d->entries.size()) : 0;
}

// The result carries no extra retain, so it is borrowed from the entry. Null stands for a missing
// key as well as for an unusable argument.
ZVTypeRef ZVDictionaryGetObjectForKey(ZVDictionaryRef dictionary, ZVTypeRef key)
{
    const ZVDictionaryObject* d = asDictionary(dictionary);
    if (!d || !key)
        return nullptr;
    const ZVDictionaryObject::Entry* e = d->find(key);
    return e ? e->second.get() : nullptr;
}

ZVTypeRef ZVDictionaryGetKeyAtIndex(ZVDictionaryRef dictionary, ZVIndex index)
{
    const ZVDictionaryObject* d = asDictionary(dictionary);
    return d && index >= 0 && size_t(index) < d->entries.size() ? d->entries[size_t(index)].first.get() : nullptr;
}

ZVTypeRef ZVDictionaryGetObjectAtIndex(ZVDictionaryRef dictionary, ZVIndex index)
{
    const ZVDictionaryObject* d = asDictionary(dictionary);
    return d && index >= 0 && size_t(index) < d->entries.size() ? d->entries[size_t(index)].second.get() : nullptr;
}

ZVArrayRef ZVDictionaryCopyAllKeys(ZVDictionaryRef dictionary)
{
    const ZVDictionaryObject* d = asDictionary(dictionary);
    if (!d)
        return nullptr;
    return zevrin::guarded<ZVArrayRef>(__func__, nullptr, [&] {
        std::vector<Ref<>> keys;
        keys.reserve(d->entries.size());
        for (const auto& e : d->entries)
            keys.push_back(e.first);
        return new ZVArrayObject(false, std::move(keys));
    });
}

bool ZVDictionarySetObjectForKey(ZVMutableDictionaryRef dictionary, ZVTypeRef object, ZVTypeRef key)
{
    ZVDictionaryObject* d = changeable(dictionary);
    // A dictionary stored as its own value would hold a reference to itself, and hash would
    // recurse without end. The key needs no such test because set stores a snapshot of it.
    if (!d || !object || !key || object == static_cast<const zevrin::Object*>(d))
        return false;
    return zevrin::guarded(__func__, false, [&] { return d->set(object, key); });
}

bool ZVDictionaryRemoveObjectForKey(ZVMutableDictionaryRef dictionary, ZVTypeRef key)
{
    ZVDictionaryObject* d = changeable(dictionary);
    if (!d || !key)
        return false;
    ZVDictionaryObject::Entry* e = d->find(key);
    if (!e)
        return false;
    // Pointer distance gives the index to erase. Later entries move down by one: after index 1 of
    // three goes, the former index 2 answers at 1.
    d->entries.erase(d->entries.begin() + (e - d->entries.data()));
    return true;
}

bool ZVDictionaryRemoveAllObjects(ZVMutableDictionaryRef dictionary)
{
    ZVDictionaryObject* d = changeable(dictionary);
    if (!d)
        return false;
    d->entries.clear();
    return true;
}

} // extern "C"
