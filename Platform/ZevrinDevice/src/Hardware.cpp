// Attached hardware: udev's USB devices and the simulated instruments' descriptor files.
#include <dirent.h>
#include <fcntl.h>
#include <libudev.h>
#include <sys/epoll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Object.h"
#include "ZevrinDevice/ZVDictionary.h"
#include "ZevrinDevice/ZVHardware.h"
#include "ZevrinDevice/ZVLog.h"
#include "ZevrinDevice/ZVNumber.h"

const ZVStringRef kZVHardwareDeviceClass = ZVConstStringCreateWithCString("DeviceClass");
const ZVStringRef kZVHardwareVendorID = ZVConstStringCreateWithCString("VendorID");
const ZVStringRef kZVHardwareProductID = ZVConstStringCreateWithCString("ProductID");
const ZVStringRef kZVHardwareDeviceClassUSB = ZVConstStringCreateWithCString("USB");
const ZVStringRef kZVHardwareDeviceClassDisplay = ZVConstStringCreateWithCString("Display");

namespace {

// The whole field is written: nothing of an earlier value stays behind the terminator, so equal
// descriptors compare equal byte for byte.
bool copyField(char* field, size_t size, const std::string& value)
{
    if (value.size() >= size)
        return false;
    std::memset(field, 0, size);
    std::memcpy(field, value.data(), value.size());
    return true;
}

bool parseId(const std::string& text, int& out)
{
    std::string digits = text;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits = digits.substr(2);
    if (digits.empty() || digits.size() > 4)
        return false;
    for (char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    }
    out = int(std::strtol(digits.c_str(), nullptr, 16));
    return true;
}

bool simulationOn()
{
    const char* value = std::getenv("VELQUOR_SIMULATION");
    return value && *value && std::strcmp(value, "0") != 0;
}

std::string readDescriptorFile(int folder, const char* name, bool& ok)
{
    ok = false;
    const int fd = openat(folder, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return std::string();
    struct stat st { };
    std::string text;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kZVHardwareDescriptorMaxBytes) {
        char buffer[kZVHardwareDescriptorMaxBytes + 1];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n >= 0 && n <= kZVHardwareDescriptorMaxBytes) {
            text.assign(buffer, size_t(n));
            ok = true;
        }
    }
    close(fd);
    return text;
}

} // namespace

struct ZVHardwareDeviceObject final : zevrin::Object {
    static constexpr ZVTypeID kType = zevrin::kHardwareDeviceType;
    explicit ZVHardwareDeviceObject(const ZVHardwareDescriptor& d)
        : Object(kType, zevrin::Lifetime::Counted)
        , vendor(d.vendor)
        , product(d.product)
        , path(ZVStringCreateWithCString(d.path))
        , name(ZVStringCreateWithCString(d.name))
        , serial(ZVStringCreateWithCString(d.serial))
        , deviceClass(ZVStringCreateWithCString(d.deviceClass))
        , parent(d.path)
    {
        // A USB device "3-1.2" sits on the parent "3-1"; a simulated "/sim/x/1" on "/sim/x".
        const size_t cut = parent.find_last_of("./");
        parent = cut == std::string::npos ? std::string() : parent.substr(0, cut);
    }
    ~ZVHardwareDeviceObject() override
    {
        ZVRelease(path);
        ZVRelease(name);
        ZVRelease(serial);
        ZVRelease(deviceClass);
    }
    bool equals(const Object& other) const override
    {
        const auto* o = dynamic_cast<const ZVHardwareDeviceObject*>(&other);
        return o && ZVEqual(o->path, path) && o->vendor == vendor && o->product == product;
    }
    const int vendor;
    const int product;
    ZVStringRef path;
    ZVStringRef name;
    ZVStringRef serial;
    ZVStringRef deviceClass;
    std::string parent;
};

struct ZVHardwareManagerObject final : zevrin::Object {
    static constexpr ZVTypeID kType = zevrin::kHardwareManagerType;
    ZVHardwareManagerObject()
        : Object(kType, zevrin::Lifetime::Counted)
    {
    }
    ~ZVHardwareManagerObject() override
    {
        closeAll();
        ZVRelease(criteria);
    }

    struct Criterion {
        std::string deviceClass;
        int vendor = -1; // -1: any
        int product = -1;
    };

    bool matches(const ZVHardwareDescriptor& d) const
    {
        for (const Criterion& c : criteriaList) {
            if (c.deviceClass != d.deviceClass)
                continue;
            if ((c.vendor < 0 || c.vendor == d.vendor) && (c.product < 0 || c.product == d.product))
                return true;
        }
        return false;
    }

    void attach(const std::string& key, const ZVHardwareDescriptor& d)
    {
        if (!matches(d) || devices.count(key))
            return;
        ZVHardwareDeviceRef device = ZVHardwareDeviceCreate(&d);
        devices[key] = device;
        if (matchCallback)
            matchCallback(this, device, matchContext);
    }
    void detach(const std::string& key)
    {
        auto it = devices.find(key);
        if (it == devices.end())
            return;
        ZVHardwareDeviceRef device = it->second;
        devices.erase(it);
        if (removalCallback)
            removalCallback(this, device, removalContext);
        ZVRelease(device);
    }

    void scanFolder()
    {
        if (folderFd < 0)
            return;
        const int dup = fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
        DIR* dir = dup >= 0 ? fdopendir(dup) : nullptr;
        if (!dir) {
            if (dup >= 0)
                close(dup);
            return;
        }
        rewinddir(dir);
        std::vector<std::string> names;
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        }
        closedir(dir);
        for (const std::string& name : names)
            fileChanged(name);
    }
    void fileChanged(const std::string& name)
    {
        const std::string key = "file:" + name;
        bool ok = false;
        const std::string text = readDescriptorFile(folderFd, name.c_str(), ok);
        if (!ok) {
            detach(key);
            return;
        }
        ZVHardwareDescriptor d {};
        if (!ZVHardwareDescriptorParse(text.data(), text.size(), &d)) {
            ZVLogError("[ZVHardwareManager] - the hardware descriptor %s is not valid; ignored", name.c_str());
            detach(key);
            return;
        }
        // A changed file is a new device.
        detach(key);
        attach(key, d);
    }

    static bool describeUdev(udev_device* device, ZVHardwareDescriptor& d)
    {
        const char* vendor = udev_device_get_sysattr_value(device, "idVendor");
        const char* product = udev_device_get_sysattr_value(device, "idProduct");
        const char* sysname = udev_device_get_sysname(device);
        if (!vendor || !product || !sysname || !parseId(vendor, d.vendor) || !parseId(product, d.product))
            return false;
        const char* name = udev_device_get_sysattr_value(device, "product");
        const char* serial = udev_device_get_sysattr_value(device, "serial");
        copyField(d.deviceClass, sizeof d.deviceClass, "USB");
        copyField(d.name, sizeof d.name, name ? name : "USB device");
        copyField(d.serial, sizeof d.serial, serial ? serial : "");
        return copyField(d.path, sizeof d.path, sysname);
    }
    void openUdev()
    {
        udevContext = udev_new();
        if (!udevContext)
            return;
        monitor = udev_monitor_new_from_netlink(udevContext, "udev");
        if (monitor) {
            udev_monitor_filter_add_match_subsystem_devtype(monitor, "usb", "usb_device");
            if (udev_monitor_enable_receiving(monitor) == 0) {
                const int fd = udev_monitor_get_fd(monitor);
                fcntl(fd, F_SETFD, FD_CLOEXEC);
                addToEpoll(fd);
            }
        }
        udev_enumerate* enumerate = udev_enumerate_new(udevContext);
        udev_enumerate_add_match_subsystem(enumerate, "usb");
        udev_enumerate_add_match_property(enumerate, "DEVTYPE", "usb_device");
        udev_enumerate_scan_devices(enumerate);
        udev_list_entry* entry = nullptr;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate))
        {
            udev_device* device = udev_device_new_from_syspath(udevContext, udev_list_entry_get_name(entry));
            ZVHardwareDescriptor d {};
            if (device && describeUdev(device, d))
                attach(std::string("usb:") + d.path, d);
            if (device)
                udev_device_unref(device);
        }
        udev_enumerate_unref(enumerate);
    }
    void udevEvent()
    {
        udev_device* device = monitor ? udev_monitor_receive_device(monitor) : nullptr;
        if (!device)
            return;
        const char* action = udev_device_get_action(device);
        const char* sysname = udev_device_get_sysname(device);
        if (action && sysname && std::strcmp(action, "remove") == 0) {
            detach(std::string("usb:") + sysname);
        } else if (action && std::strcmp(action, "add") == 0) {
            ZVHardwareDescriptor d {};
            if (describeUdev(device, d))
                attach(std::string("usb:") + d.path, d);
        }
        udev_device_unref(device);
    }
    void addToEpoll(int fd)
    {
        epoll_event event {};
        event.events = EPOLLIN;
        event.data.fd = fd;
        epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &event);
    }

    bool openAll()
    {
        if (epollFd >= 0)
            return true;
        epollFd = epoll_create1(EPOLL_CLOEXEC);
        if (epollFd < 0)
            return false;
        openUdev();
        if (simulationOn()) {
            const char* folder = ZVHardwareSimulatedFolder();
            if (folder && *folder) {
                inotifyFd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
                folderFd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
                if (inotifyFd >= 0 && folderFd >= 0
                    && inotify_add_watch(inotifyFd, folder, IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM)
                        >= 0)
                    addToEpoll(inotifyFd);
                scanFolder();
            }
        }
        return true;
    }
    void closeAll()
    {
        // No callbacks after Close: the devices are forgotten silently.
        for (auto& entry : devices)
            ZVRelease(entry.second);
        devices.clear();
        if (monitor)
            udev_monitor_unref(monitor);
        monitor = nullptr;
        if (udevContext)
            udev_unref(udevContext);
        udevContext = nullptr;
        for (int* fd : { &inotifyFd, &folderFd, &epollFd }) {
            if (*fd >= 0)
                close(*fd);
            *fd = -1;
        }
    }
    void processEvents()
    {
        if (epollFd < 0)
            return;
        epoll_event events[8];
        const int n = epoll_wait(epollFd, events, 8, 0);
        for (int i = 0; i < n; ++i) {
            if (monitor && events[i].data.fd == udev_monitor_get_fd(monitor)) {
                udevEvent();
            } else if (events[i].data.fd == inotifyFd) {
                alignas(inotify_event) char buffer[4096];
                const ssize_t length = read(inotifyFd, buffer, sizeof buffer);
                for (ssize_t at = 0; length > 0 && at < length;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                    if (event->len > 0 && event->name[0] != '.')
                        fileChanged(event->name);
                    at += ssize_t(sizeof(inotify_event) + event->len);
                }
            }
        }
    }

    ZVArrayRef criteria = nullptr;
    std::vector<Criterion> criteriaList;
    ZVHardwareManagerCallback matchCallback = nullptr;
    void* matchContext = nullptr;
    ZVHardwareManagerCallback removalCallback = nullptr;
    void* removalContext = nullptr;
    std::map<std::string, ZVHardwareDeviceRef> devices;
    int epollFd = -1;
    int inotifyFd = -1;
    int folderFd = -1;
    udev* udevContext = nullptr;
    udev_monitor* monitor = nullptr;
};

extern "C" {

bool ZVHardwareDescriptorParse(const char* text, size_t length, ZVHardwareDescriptor* out)
{
    if (!out)
        return false;
    *out = ZVHardwareDescriptor {};
    if (!text || length > kZVHardwareDescriptorMaxBytes)
        return false;
    ZVHardwareDescriptor d {};
    bool vendor = false, product = false;
    copyField(d.deviceClass, sizeof d.deviceClass, "USB");
    const std::string all(text, length);
    std::set<std::string> seen;
    size_t at = 0;
    while (at < all.size()) {
        size_t end = all.find('\n', at);
        if (end == std::string::npos)
            end = all.size();
        std::string line = all.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        // No control characters: a value ending in one would not read back as it was written.
        const auto control = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; };
        if (std::any_of(line.begin(), line.end(), control))
            return false;
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            return false;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        // Which of two values was meant cannot be told. An unknown key ends the parse at its first
        // line, so only known keys are named here.
        if (!seen.insert(key).second) {
            ZVLogError(
                "[ZVHardwareDescriptorParse] - the key %s is given twice; the descriptor is refused", key.c_str());
            return false;
        }
        bool ok = true;
        if (key == "vendor")
            ok = vendor = parseId(value, d.vendor);
        else if (key == "product")
            ok = product = parseId(value, d.product);
        else if (key == "class")
            ok = !value.empty() && copyField(d.deviceClass, sizeof d.deviceClass, value);
        else if (key == "name")
            ok = copyField(d.name, sizeof d.name, value);
        else if (key == "serial")
            ok = copyField(d.serial, sizeof d.serial, value);
        else if (key == "path")
            ok = !value.empty() && copyField(d.path, sizeof d.path, value);
        else
            ok = false;
        if (!ok)
            return false;
    }
    if (!vendor || !product || !d.path[0])
        return false;
    *out = d;
    return true;
}

namespace {

// Private to the runtime folder's owner, whoever makes it first: a root test that writes a descriptor
// before the daemon (running as another user) has made the folder must not close it to the daemon.
void makeRuntimeOwnedFolder(const std::string& path, const struct stat& owner)
{
    mkdir(path.c_str(), 0700);
    if (geteuid() != 0)
        return;
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st { };
    // Only a folder root made is handed over; another user's folder is left as it is.
    if (fstat(fd, &st) == 0 && st.st_uid == 0 && owner.st_uid != 0)
        (void)!fchown(fd, owner.st_uid, owner.st_gid);
    close(fd);
}

} // namespace

namespace {

// The runtime folder's Velquor folder and its sub, made as ZVHardwareRuntimeFolder says; "" without a
// runtime folder.
std::string runtimeOwnedPath(const char* sub)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/')
        return std::string();
    const std::string base = std::string(runtime) + "/Velquor";
    const std::string path = base + sub;
    struct stat owner { };
    if (stat(runtime, &owner) != 0)
        return path;
    makeRuntimeOwnedFolder(base, owner);
    if (*sub)
        makeRuntimeOwnedFolder(path, owner);
    return path;
}

} // namespace

const char* ZVHardwareRuntimeFolder(void)
{
    static thread_local std::string folder;
    folder = runtimeOwnedPath("");
    return folder.c_str();
}

const char* ZVHardwareSimulatedFolder(void)
{
    static thread_local std::string folder;
    folder = runtimeOwnedPath("/Hardware");
    return folder.c_str();
}

bool ZVHardwareDescriptorWrite(const ZVHardwareDescriptor* d, const char* fileName)
{
    const char* folder = ZVHardwareSimulatedFolder();
    if (!d || !fileName || !*fileName || std::strchr(fileName, '/') || fileName[0] == '.' || !*folder)
        return false;
    char text[kZVHardwareDescriptorMaxBytes + 1];
    const int n = std::snprintf(text, sizeof text, "vendor=%04x\nproduct=%04x\nclass=%s\nname=%s\nserial=%s\npath=%s\n",
        unsigned(d->vendor), unsigned(d->product), d->deviceClass[0] ? d->deviceClass : "USB", d->name, d->serial,
        d->path);
    ZVHardwareDescriptor check {};
    if (n <= 0 || n > kZVHardwareDescriptorMaxBytes || !ZVHardwareDescriptorParse(text, size_t(n), &check))
        return false;
    // Written beside, then renamed: the watcher never reads half a file.
    const std::string target = std::string(folder) + "/" + fileName;
    const std::string temporary = std::string(folder) + "/." + fileName + ".tmp";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW,
        0644); // read by the daemon, which may run as another user
    if (fd < 0)
        return false;
    const bool written = write(fd, text, size_t(n)) == n && close(fd) == 0;
    if (!written || rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool ZVHardwareDescriptorRemove(const char* fileName)
{
    const char* folder = ZVHardwareSimulatedFolder();
    if (!fileName || !*fileName || std::strchr(fileName, '/') || fileName[0] == '.' || !*folder)
        return false;
    return unlink((std::string(folder) + "/" + fileName).c_str()) == 0;
}

ZVTypeID ZVHardwareDeviceGetTypeID(void)
{
    return zevrin::kHardwareDeviceType;
}

ZVHardwareDeviceRef ZVHardwareDeviceCreate(const ZVHardwareDescriptor* descriptor)
{
    return descriptor ? new ZVHardwareDeviceObject(*descriptor) : nullptr;
}

#define ZV_HARDWARE_GETTER(type, name, field, none)                                                                    \
    type name(ZVHardwareDeviceRef device)                                                                              \
    {                                                                                                                  \
        const auto* d = zevrin::as<ZVHardwareDeviceObject>(device);                                                    \
        return d ? d->field : none;                                                                                    \
    }
ZV_HARDWARE_GETTER(ZVStringRef, ZVHardwareDeviceGetPath, path, nullptr)
ZV_HARDWARE_GETTER(ZVStringRef, ZVHardwareDeviceGetName, name, nullptr)
ZV_HARDWARE_GETTER(ZVStringRef, ZVHardwareDeviceGetSerialNumber, serial, nullptr)
ZV_HARDWARE_GETTER(ZVStringRef, ZVHardwareDeviceGetDeviceClass, deviceClass, nullptr)
ZV_HARDWARE_GETTER(int, ZVHardwareDeviceGetVendorID, vendor, 0)
ZV_HARDWARE_GETTER(int, ZVHardwareDeviceGetProductID, product, 0)
#undef ZV_HARDWARE_GETTER

ZVStringRef ZVHardwareDeviceCopyName(ZVHardwareDeviceRef device)
{
    ZVStringRef name = ZVHardwareDeviceGetName(device);
    return name ? static_cast<ZVStringRef>(ZVRetain(name)) : nullptr;
}

ZVTypeID ZVHardwareManagerGetTypeID(void)
{
    return zevrin::kHardwareManagerType;
}

ZVHardwareManagerRef ZVHardwareManagerCreate(void)
{
    return new ZVHardwareManagerObject;
}

static ZVHardwareManagerObject* manager(ZVHardwareManagerRef ref)
{
    return const_cast<ZVHardwareManagerObject*>(zevrin::as<ZVHardwareManagerObject>(ref));
}

void ZVHardwareManagerSetDeviceMultipleMatchingCriteria(ZVHardwareManagerRef ref, ZVArrayRef criteria)
{
    ZVHardwareManagerObject* m = manager(ref);
    if (!m)
        return;
    m->criteriaList.clear();
    const ZVIndex count = ZVArrayGetCount(criteria);
    for (ZVIndex i = 0; i < count; ++i) {
        auto entry = static_cast<ZVDictionaryRef>(ZVArrayGetValueAtIndex(criteria, i));
        const char* deviceClass
            = ZVStringGetCString(static_cast<ZVStringRef>(ZVDictionaryGetObjectForKey(entry, kZVHardwareDeviceClass)));
        if (!deviceClass)
            continue;
        ZVHardwareManagerObject::Criterion c;
        c.deviceClass = deviceClass;
        if (auto vendor = static_cast<ZVNumberRef>(ZVDictionaryGetObjectForKey(entry, kZVHardwareVendorID)))
            c.vendor = int(ZVNumberGetInteger(vendor));
        if (auto product = static_cast<ZVNumberRef>(ZVDictionaryGetObjectForKey(entry, kZVHardwareProductID)))
            c.product = int(ZVNumberGetInteger(product));
        m->criteriaList.push_back(c);
    }
}

void ZVHardwareManagerRegisterMatchCallback(ZVHardwareManagerRef ref, ZVHardwareManagerCallback callback, void* context)
{
    if (ZVHardwareManagerObject* m = manager(ref)) {
        m->matchCallback = callback;
        m->matchContext = context;
    }
}

void ZVHardwareManagerRegisterRemovalCallback(
    ZVHardwareManagerRef ref, ZVHardwareManagerCallback callback, void* context)
{
    if (ZVHardwareManagerObject* m = manager(ref)) {
        m->removalCallback = callback;
        m->removalContext = context;
    }
}

bool ZVHardwareManagerOpen(ZVHardwareManagerRef ref)
{
    ZVHardwareManagerObject* m = manager(ref);
    return m && m->openAll();
}

void ZVHardwareManagerClose(ZVHardwareManagerRef ref)
{
    if (ZVHardwareManagerObject* m = manager(ref))
        m->closeAll();
}

int ZVHardwareManagerGetFileDescriptor(ZVHardwareManagerRef ref)
{
    ZVHardwareManagerObject* m = manager(ref);
    return m ? m->epollFd : -1;
}

void ZVHardwareManagerProcessEvents(ZVHardwareManagerRef ref)
{
    if (ZVHardwareManagerObject* m = manager(ref))
        m->processEvents();
}

ZVHardwareDeviceRef ZVHardwareManagerGetDeviceWithPath(ZVHardwareManagerRef ref, ZVStringRef path)
{
    ZVHardwareManagerObject* m = manager(ref);
    if (!m || !path)
        return nullptr;
    for (const auto& entry : m->devices) {
        if (ZVEqual(ZVHardwareDeviceGetPath(entry.second), path))
            return entry.second;
    }
    return nullptr;
}

ZVArrayRef ZVHardwareManagerCopyDevices(ZVHardwareManagerRef ref)
{
    ZVMutableArrayRef result = ZVArrayCreate();
    if (ZVHardwareManagerObject* m = manager(ref)) {
        for (const auto& entry : m->devices)
            ZVArrayAppendValue(result, entry.second);
    }
    return result;
}

ZVHardwareDeviceRef ZVHardwareDeviceCopyFirstSiblingWithInfo(
    ZVHardwareManagerRef ref, ZVHardwareDeviceRef device, int vendor, int product)
{
    ZVHardwareManagerObject* m = manager(ref);
    const auto* d = zevrin::as<ZVHardwareDeviceObject>(device);
    if (!m || !d || d->parent.empty())
        return nullptr;
    for (const auto& entry : m->devices) {
        const auto* other = zevrin::as<ZVHardwareDeviceObject>(entry.second);
        if (other != d && other->parent == d->parent && other->vendor == vendor && other->product == product)
            return static_cast<ZVHardwareDeviceRef>(ZVRetain(other));
    }
    return nullptr;
}

} // extern "C"
