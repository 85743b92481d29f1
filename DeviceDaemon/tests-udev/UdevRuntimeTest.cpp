// The hardware manager's udev path while it watches: a USB instrument of a mocked udev tree (our own
// description, no recording of a real instrument) is plugged and unplugged at run time. Runs under
// umockdev-wrapper, which CTest puts in front of it.
#include <gtest/gtest.h>

#include <poll.h>
#include <umockdev.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ZevrinDevice/ZVArray.h"
#include "ZevrinDevice/ZVDictionary.h"
#include "ZevrinDevice/ZVHardware.h"
#include "ZevrinDevice/ZVNumber.h"
#include "ZevrinDevice/ZVString.h"

namespace {

struct Seen {
    std::vector<std::string> attached;
    std::vector<std::string> removed;
    static std::string path(ZVHardwareDeviceRef device)
    {
        const char* p = ZVStringGetCString(ZVHardwareDeviceGetPath(device));
        return p ? p : "";
    }
    static void onMatch(ZVHardwareManagerRef, ZVHardwareDeviceRef device, void* self)
    {
        static_cast<Seen*>(self)->attached.push_back(path(device));
    }
    static void onRemoval(ZVHardwareManagerRef, ZVHardwareDeviceRef device, void* self)
    {
        static_cast<Seen*>(self)->removed.push_back(path(device));
    }
};

// Processes the manager's events until done or about ten seconds have passed.
bool pumpUntil(ZVHardwareManagerRef manager, const std::function<bool()>& done)
{
    const int fd = ZVHardwareManagerGetFileDescriptor(manager);
    for (int i = 0; i < 1000 && !done(); ++i) {
        pollfd p { fd, POLLIN, 0 };
        if (poll(&p, 1, 10) > 0)
            ZVHardwareManagerProcessEvents(manager);
    }
    return done();
}

} // namespace

TEST(UdevRuntime, AnInstrumentPluggedAndUnpluggedWhileWatchedIsReportedBothWays)
{
    const char* preload = getenv("LD_PRELOAD");
    if (!preload || !strstr(preload, "umockdev-preload"))
        GTEST_SKIP() << "not under umockdev-wrapper";
    UMockdevTestbed* testbed = umockdev_testbed_new();
    ZVHardwareManagerRef manager = ZVHardwareManagerCreate();
    ZVMutableArrayRef matching = ZVArrayCreate();
    ZVMutableDictionaryRef criteria = ZVDictionaryCreate();
    ZVNumberRef vendor = ZVNumberCreateWithInteger(0x9E10);
    ZVDictionarySetObjectForKey(criteria, kZVHardwareDeviceClassUSB, kZVHardwareDeviceClass);
    ZVDictionarySetObjectForKey(criteria, vendor, kZVHardwareVendorID);
    ZVArrayAppendValue(matching, criteria);
    ZVHardwareManagerSetDeviceMultipleMatchingCriteria(manager, matching);
    Seen seen;
    ZVHardwareManagerRegisterMatchCallback(manager, &Seen::onMatch, &seen);
    ZVHardwareManagerRegisterRemovalCallback(manager, &Seen::onRemoval, &seen);
    ASSERT_TRUE(ZVHardwareManagerOpen(manager));
    EXPECT_TRUE(seen.attached.empty());

    gchar* other = umockdev_testbed_add_device(testbed, "usb", "3-2", nullptr, "idVendor", "1234", "idProduct",
        "0001", "product", "not an instrument", nullptr, "DEVTYPE", "usb_device", nullptr);
    gchar* instrument = umockdev_testbed_add_device(testbed, "usb", "3-1", nullptr, "idVendor", "9e10", "idProduct",
        "2030", "product", "lm3 made up for the tests", "serial", "SIM-UDEV-2", nullptr, "DEVTYPE", "usb_device",
        "BUSNUM", "003", "DEVNUM", "004", nullptr);
    ASSERT_TRUE(other && instrument);
    umockdev_testbed_uevent(testbed, other, "add");
    umockdev_testbed_uevent(testbed, instrument, "add");
    ASSERT_TRUE(pumpUntil(manager, [&] { return !seen.attached.empty(); }));
    EXPECT_EQ(seen.attached, std::vector<std::string> { "3-1" });
    ZVStringRef path = ZVStringCreateWithCString("3-1");
    ZVHardwareDeviceRef device = ZVHardwareManagerGetDeviceWithPath(manager, path);
    ASSERT_TRUE(device);
    EXPECT_EQ(ZVHardwareDeviceGetProductID(device), 0x2030);

    umockdev_testbed_uevent(testbed, instrument, "remove");
    ASSERT_TRUE(pumpUntil(manager, [&] { return !seen.removed.empty(); }));
    EXPECT_EQ(seen.removed, std::vector<std::string> { "3-1" });
    EXPECT_FALSE(ZVHardwareManagerGetDeviceWithPath(manager, path));

    ZVRelease(path);
    ZVHardwareManagerClose(manager);
    ZVRelease(manager);
    ZVRelease(vendor);
    ZVRelease(criteria);
    ZVRelease(matching);
    g_free(other);
    g_free(instrument);
    g_object_unref(testbed);
}
