// Plug-in bundles: their information from Info.plist through libplist, their code through dlopen.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <plist/plist.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Object.h"
#include "ZevrinDevice/ZVLibrary.h"
#include "ZevrinDevice/ZVLog.h"
#include "ZevrinDevice/ZVNumber.h"

namespace {

// Turns bundle folders on disk into library objects and loads their code on demand. A directory
// scan filters and sorts the entries and passes each to ZVLibraryCreate, which reads Info.plist,
// has libplist parse it and converts the nodes into framework values. The object then keeps that
// dictionary and two paths; dlopen waits until a function is first asked for, under the object's
// own mutex. Separately, a process-wide set of names, under another mutex, records which services
// are marked as running.
constexpr size_t kMaxInfoBytes = 1u << 20;

// Why a list was refused, for the caller's line; null while it is fine.
struct Damage {
    // Only the first reason is kept, because fromPlist stops converting as soon as this is set.
    const char* reason = nullptr;
};

// Converts a node and, by recursion, its children into new framework values that the caller must
// release. When damage is set, an enclosing array or dictionary may still come back partly filled,
// so the caller has to check damage.reason and release the result as well.
ZVTypeRef fromPlist(plist_t node, int depth, Damage& damage)
{
    // The root is depth 0, so depth 32 is the last level converted; anything deeper comes back
    // null and its container leaves it out.
    if (!node || depth > 32 || damage.reason)
        return nullptr;
    switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
        // By pointer and length: libplist's copying getter aborts the process on a string that holds a NUL.
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        if (!text || length > kMaxInfoBytes) {
            damage.reason = "a string that cannot be read";
            return nullptr;
        }
        if (std::memchr(text, 0, size_t(length))) {
            damage.reason = "a string that holds a NUL";
            return nullptr;
        }
        ZVTypeRef value = ZVStringCreateWithBytes(text, ZVIndex(length));
        if (!value)
            damage.reason = "a string that is not UTF-8";
        return value;
    }
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return ZVNumberCreateWithBoolean(b != 0);
    }
    case PLIST_UINT: {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        return ZVNumberCreateWithInteger(int64_t(v));
    }
    case PLIST_REAL: {
        double v = 0;
        plist_get_real_val(node, &v);
        return ZVNumberCreateWithDouble(v);
    }
    case PLIST_ARRAY: {
        ZVMutableArrayRef array = ZVArrayCreate();
        const uint32_t count = plist_array_get_size(node);
        for (uint32_t i = 0; i < count; ++i) {
            ZVTypeRef item = fromPlist(plist_array_get_item(node, i), depth + 1, damage);
            // Null items are skipped, so later ones move up: an integer, a date and a string give
            // two elements, with the string at index 1.
            if (item) {
                ZVArrayAppendValue(array, item);
                ZVRelease(item);
            }
        }
        return array;
    }
    case PLIST_DICT: {
        ZVMutableDictionaryRef dictionary = ZVDictionaryCreate();
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, it, &key, &item);
            // libplist marks the end of the iteration with a null item. The key is allocated for
            // the caller, so both this way out and the normal path free it.
            if (!item) {
                free(key);
                break;
            }
            ZVTypeRef value = key ? fromPlist(item, depth + 1, damage) : nullptr;
            if (value) {
                ZVStringRef k = ZVStringCreateWithCString(key);
                ZVDictionarySetObjectForKey(dictionary, value, k);
                ZVRelease(k);
                ZVRelease(value);
            }
            free(key);
        }
        free(it);
        return dictionary;
    }
    default:
        return nullptr; // dates and data carry nothing a bundle description needs
    }
}

bool readSmallFile(const std::string& path, std::string& text)
{
    // O_NOFOLLOW makes open fail when the last part of the path is a symbolic link; links in
    // earlier parts are still followed.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat st { };
    // Checked on the open descriptor rather than the path, so the file examined is the one that is
    // read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || size_t(st.st_size) > kMaxInfoBytes) {
        close(fd);
        return false;
    }
    text.clear();
    char buffer[8192];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        // A signal may interrupt read before any byte arrives; that is not an error, so the read
        // is repeated.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || text.size() + size_t(n) > kMaxInfoBytes)
            break;
        text.append(buffer, size_t(n));
    }
    close(fd);
    return true;
}

// Owned by root or by this user, and writable by nobody else.
bool trustedFolder(const std::string& path)
{
    struct stat st { };
    // lstat does not follow links, so a symbolic link to a folder is refused too.
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    // Mode 0755 has neither write bit and passes; 0775 has the group's write bit and is refused.
    return (st.st_uid == 0 || st.st_uid == geteuid()) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

// Holds one reference each to info, path and filename, which the destructor gives back.
// ZVLibraryCreate sets them before the object is handed out and nothing here changes them
// afterwards, so they are read without the mutex.
struct ZVLibraryObject final : zevrin::Object {
    static constexpr ZVTypeID kType = zevrin::kLibraryType;
    ZVLibraryObject()
        : Object(kType, zevrin::Lifetime::Counted)
    {
    }
    ~ZVLibraryObject() override
    {
        ZVRelease(info);
        ZVRelease(path);
        ZVRelease(filename);
        // The code stays loaded: function pointers handed out may still run.
    }
    // Always a dictionary once ZVLibraryCreate has returned the object;
    // ZVLibraryCopyPropertyForKey relies on that for its cast.
    ZVTypeRef info = nullptr;
    ZVStringRef path = nullptr;
    // The shared object inside the bundle: folder /opt/p/A.bundle with executable A gives
    // /opt/p/A.bundle/A.
    ZVStringRef filename = nullptr;
    mutable std::mutex mutex;
    // Null until a load succeeds, then kept for later lookups. Guarded by mutex; both are mutable
    // because they are used through a const pointer.
    mutable void* handle = nullptr;
};

extern "C" {

ZVTypeID ZVLibraryGetTypeID(void)
{
    return zevrin::kLibraryType;
}

ZVTypeRef ZVPropertyListCreateFromXML(const char* bytes, size_t length)
{
    if (!bytes || length == 0 || length > kMaxInfoBytes)
        return nullptr;
    // libplist's XML reader wants a terminated buffer and looks at its start only.
    const std::string text(bytes, length);
    if (text.find("<plist") == std::string::npos)
        return nullptr;
    // XML holds no NUL character, and libplist asserts on a string or key that carries one.
    if (text.find('\0') != std::string::npos) {
        ZVLogError("[ZVLibrary] - refusing a property list of %zu bytes: a NUL character", length);
        return nullptr;
    }
    plist_t root = nullptr;
    // The cast to 32 bits loses nothing, as the length was limited to 1 MiB above.
    plist_from_xml(text.c_str(), uint32_t(text.size()), &root);
    if (!root)
        return nullptr;
    Damage damage;
    ZVTypeRef value = fromPlist(root, 0, damage);
    plist_free(root);
    if (damage.reason) {
        ZVLogError("[ZVLibrary] - refusing a property list of %zu bytes: %s", length, damage.reason);
        ZVRelease(value);
        return nullptr;
    }
    return value;
}

ZVLibraryRef ZVLibraryCreate(ZVStringRef bundlePath)
{
    const char* path = ZVStringGetCString(bundlePath);
    if (!path || !*path)
        return nullptr;
    std::string text;
    const std::string folder(path);
    if (!readSmallFile(folder + "/Info.plist", text)) {
        ZVLogError("[ZVLibrary] - %s has no readable Info.plist", path);
        return nullptr;
    }
    ZVTypeRef info = ZVPropertyListCreateFromXML(text.data(), text.size());
    // A well-formed list whose root is an array or a string is refused as well, since the lookups
    // need a dictionary.
    if (!info || ZVGetTypeID(info) != ZVDictionaryGetTypeID()) {
        ZVLogError("[ZVLibrary] - skipping %s: its Info.plist is damaged", path);
        ZVRelease(info);
        return nullptr;
    }
    ZVStringRef key = ZVConstStringCreateWithCString("CFBundleExecutable");
    // This text is borrowed from info, so info must stay alive until filename has been built from
    // it.
    const char* executable = ZVStringGetCString(
        static_cast<ZVStringRef>(ZVDictionaryGetObjectForKey(static_cast<ZVDictionaryRef>(info), key)));
    // The shared object lies in the bundle itself: no separators, no way out of it.
    if (!executable || !*executable || std::strchr(executable, '/') || std::strcmp(executable, "..") == 0) {
        ZVLogError("[ZVLibrary] - %s/Info.plist names no executable", path);
        ZVRelease(info);
        return nullptr;
    }
    auto* library = new ZVLibraryObject;
    // The library takes over the reference to info, so this path does not release it.
    library->info = info;
    library->path = ZVStringCreateWithCString(path);
    library->filename = ZVStringCreateWithCString((folder + "/" + executable).c_str());
    return library;
}

ZVArrayRef ZVLibraryCreateLibrariesFromDirectory(ZVStringRef folderString, ZVStringRef extensionString)
{
    ZVMutableArrayRef result = ZVArrayCreate();
    const char* folder = ZVStringGetCString(folderString);
    const char* extension = ZVStringGetCString(extensionString);
    if (!folder || !extension)
        return result;
    DIR* dir = opendir(folder);
    // A folder that cannot be opened, for instance because it does not exist, gives an empty array
    // without a log line.
    if (!dir)
        return result;
    if (!trustedFolder(folder)) {
        ZVLogError("[DeviceServiceManager] - skipping plugin folder %s: writable by others", folder);
        closedir(dir);
        return result;
    }
    const std::string suffix = std::string(".") + extension;
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // The name must be longer than the suffix: with extension "bundle", "a.bundle" matches at
        // offset 1, while an entry named just ".bundle" is passed over.
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(name);
    }
    closedir(dir);
    // readdir promises no order; sorting makes the libraries come out in the same sequence on each
    // run.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string path = std::string(folder) + "/" + name;
        if (!trustedFolder(path)) {
            ZVLogError("[DeviceServiceManager] - skipping plugin folder %s: writable by others", path.c_str());
            continue;
        }
        ZVStringRef p = ZVStringCreateWithCString(path.c_str());
        ZVLibraryRef library = ZVLibraryCreate(p);
        ZVRelease(p);
        // A bundle that could not be read is left out, and the scan goes on with the rest.
        if (library) {
            ZVArrayAppendValue(result, library);
            ZVRelease(library);
        }
    }
    return result;
}

ZVStringRef ZVLibraryGetPath(ZVLibraryRef library)
{
    const auto* l = zevrin::as<ZVLibraryObject>(library);
    return l ? l->path : nullptr;
}

ZVStringRef ZVLibraryGetFilename(ZVLibraryRef library)
{
    // The bundle folder: what ZVLibraryCreate takes back in a plug-in host.
    const auto* l = zevrin::as<ZVLibraryObject>(library);
    return l ? l->path : nullptr;
}

ZVTypeRef ZVLibraryCopyPropertyForKey(ZVLibraryRef library, ZVStringRef key)
{
    const auto* l = zevrin::as<ZVLibraryObject>(library);
    if (!l || !key)
        return nullptr;
    ZVTypeRef value = ZVDictionaryGetObjectForKey(static_cast<ZVDictionaryRef>(l->info), key);
    // Retained for the caller, who must release it; unlike the path getters, the result does not
    // depend on the library staying alive.
    return value ? ZVRetain(value) : nullptr;
}

void* ZVLibraryGetFunctionPtr(ZVLibraryRef library, const char* name)
{
    const auto* l = zevrin::as<ZVLibraryObject>(library);
    if (!l || !name)
        return nullptr;
    // Held over both load and lookup, so two threads asking at once do not both call dlopen for
    // this object.
    std::lock_guard<std::mutex> lock(l->mutex);
    if (!l->handle) {
        // RTLD_NOW resolves the code's undefined symbols here, so a missing one fails the load
        // instead of a later call. RTLD_LOCAL keeps its symbols from serving libraries loaded
        // afterwards. A failed load leaves handle null, and the next request tries again.
        l->handle = dlopen(ZVStringGetCString(l->filename), RTLD_NOW | RTLD_LOCAL);
        if (!l->handle) {
            ZVLogError("[ZVLibrary] - cannot load %s: %s", ZVStringGetCString(l->filename), dlerror());
            return nullptr;
        }
    }
    void* symbol = dlsym(l->handle, name);
    if (!symbol)
        ZVLogError("[ZVLibrary] - %s exports no %s", ZVStringGetCString(l->filename), name);
    return symbol;
}

bool ZVGetBonjourEnabled(void)
{
    return false;
}

namespace {
std::mutex& runningMutex()
{
    // Allocated once and never deleted, so it can still be used while static objects are destroyed
    // at exit; the set of names below is kept the same way.
    static auto* m = new std::mutex;
    return *m;
}
std::set<std::string>& runningNames()
{
    static auto* names = new std::set<std::string>;
    return *names;
}
} // namespace

bool __ZVDeviceGetIsRunningZVDD(const char* name)
{
    // A null name asks about this process itself, judged by its application name and not by the
    // set.
    if (!name) {
        const char* self = ZEVRIN_DEVICE_APP_NAME;
        if (!self)
            return false;
        const size_t n = std::strlen(self);
        // "-plugin" has 7 characters: "color-plugin" has 12, so the comparison starts at offset 5
        // and matches. The bare "-plugin" does not count, because n must exceed 7.
        return std::strcmp(self, "zvdd-server") == 0 || (n > 7 && std::strcmp(self + n - 7, "-plugin") == 0);
    }
    std::lock_guard<std::mutex> lock(runningMutex());
    return runningNames().count(name) != 0;
}

void __ZVDeviceSetRunningZVDDName(const char* name, bool running)
{
    if (!name)
        return;
    // The set does not count: marking a name twice and clearing it once leaves it not running.
    std::lock_guard<std::mutex> lock(runningMutex());
    if (running)
        runningNames().insert(name);
    else
        runningNames().erase(name);
}

} // extern "C"
