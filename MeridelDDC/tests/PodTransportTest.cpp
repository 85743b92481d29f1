// The pods' USB transport on its backend seam: frames as control requests, the busy retries, no
// device, device paths, and the simulated pods of the daemon's hardware folder.
#include "QipFrame.h"
#include "QipMeasure.h"
#include "SimulatedUsbBackend.h"
#include "UsbTransport.h"

#include <Instruments/VirtualScene.h>
#include <ZevrinDevice/ZVHardware.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace meridel;

namespace {

// Opens simulated USB devices through the library's transport functions and checks the control
// requests, the waits and the handles left open. The ids, the backend and the sleeper are state of
// the whole process, so Transport installs them for one test and clears them in its destructor.
// The last two tests use the backend that follows the daemon's descriptors instead; they need the
// simulation variable set first and put the shared state back by hand.
constexpr uint32_t kVendor = 0x9E10;
constexpr uint32_t kPodProduct = 0x2010;
constexpr uint32_t kCableProduct = 5;

// The name supplies bus and port chain, the arguments the ids. The vendor has a default because
// just one device in these tests belongs to another vendor.
pod::UsbDeviceInfo device(const char* sysfsName, uint32_t product, uint32_t vendor = kVendor)
{
    pod::UsbDeviceInfo info;
    EXPECT_TRUE(sim::SimulatedUsbBackend::parseSysfsName(sysfsName, info));
    info.vendor = static_cast<uint16_t>(vendor);
    info.product = static_cast<uint16_t>(product);
    return info;
}

struct Transport {
    Transport()
    {
        pod::mdSetProductInfo(kVendor, kPodProduct);
        pod::installUsbBackend(backend);
        // Records the milliseconds instead of waiting, so the retry test takes no real time. The
        // lambda holds this object's address, so the destructor has to take it out again.
        pod::setPodSleeper([this](unsigned ms) { waits.push_back(ms); });
    }
    ~Transport()
    {
        pod::installUsbBackend(nullptr);
        pod::setPodSleeper(nullptr);
        pod::mdSetProductInfo(0, 0);
    }
    std::shared_ptr<sim::SimulatedUsbBackend> backend = std::make_shared<sim::SimulatedUsbBackend>();
    std::vector<unsigned> waits;
};

} // namespace

TEST(PodTransport, FramesGoOutOneByteAPerRequestAndTheReplyComesInTheLast)
{
    Transport t;
    // The variable pod hides the namespace of the same name, except before "::", where variables
    // are not looked up; so pod::IOInitEx and pod->requests can stand side by side.
    auto pod = std::make_shared<sim::SimulatedPod>("V1.2");
    t.backend->attach(device("3-1.2", kPodProduct), pod);
    pod::UsbMasterPort master = 0;
    pod::UsbIterator iterator = 0;
    pod::UsbDeviceInterface* interface = nullptr;
    ASSERT_EQ(pod::IOInitEx(0, &master, &iterator, &interface, kPodProduct), 0);
    ASSERT_NE(interface, nullptr);
    EXPECT_EQ(pod::IODevicePath(interface), "3-1.2");

    // In this frame and the two further down, the first byte equals the number of bytes after it.
    const uint8_t version[2] = { 1, 0 };
    uint8_t reply[6] = {};
    int n = -1;
    ASSERT_EQ(pod::IOSendGetDataEx(interface, 0, version, 2, reply, &n), 0);
    // Byte i of the frame travels as the request code, i as the value and the number of bytes
    // still to come as the index. For the frame {1, 0} that gives request 1, value 0, index 1,
    // then request 0, value 1, index 0.
    ASSERT_EQ(pod->requests.size(), 2u);
    // In the USB standard, 0xC2 is a vendor request from device to host, addressed to an endpoint.
    EXPECT_EQ(pod->requests[0].type, 0xC2);
    EXPECT_EQ(pod->requests[0].request, 1);
    EXPECT_EQ(pod->requests[0].value, 0);
    EXPECT_EQ(pod->requests[0].index, 1);
    EXPECT_EQ(pod->requests[1].request, 0);
    EXPECT_EQ(pod->requests[1].value, 1);
    EXPECT_EQ(pod->requests[1].index, 0);
    // One leading byte and the four characters of the version, which is why the text is read from
    // reply + 1.
    ASSERT_EQ(n, 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply + 1), 4), "V1.2");

    // Dropped so that the indexes below belong to the six-byte frame alone; the last one is 0
    // again.
    pod->requests.clear();
    const uint8_t integration[6] = { 5, 5, 0, 1, 2, 3 };
    ASSERT_EQ(pod::IOSendGetDataEx(interface, 0, integration, 6, reply, &n), 0);
    std::vector<int> indexes;
    for (const auto& r : pod->requests)
        indexes.push_back(r.index);
    EXPECT_EQ(indexes, (std::vector<int> { 5, 4, 3, 2, 1, 0 }));

    // Six bytes went through above and seven are refused, as is a null interface with a good
    // frame.
    const uint8_t tooLong[7] = { 6, 0, 0, 0, 0, 0, 0 };
    EXPECT_EQ(pod::IOSendGetDataEx(interface, 0, tooLong, 7, reply, &n), -1);
    EXPECT_EQ(pod::IOSendGetDataEx(nullptr, 0, version, 2, reply, &n), -1);
    EXPECT_EQ(pod::MacUSBClose(master, interface), 0);
    EXPECT_EQ(t.backend->openHandles(), 0);
}

TEST(PodTransport, ABusyDeviceIsClaimedAgainFiveTimes)
{
    struct Case {
        int busy;
        bool opens;
        size_t waits;
    };
    // A wait stands between two claims, not after the last. With 4 busy answers there are 4 waits
    // and the fifth claim succeeds; with 5 the fifth claim fails too, and there are again 4 waits.
    for (const Case& c : { Case { 4, true, 4 }, Case { 5, false, 4 } }) {
        Transport t;
        auto pod = std::make_shared<sim::SimulatedPod>();
        pod->busyClaims = c.busy;
        t.backend->attach(device("1-4", kPodProduct), pod);
        pod::UsbMasterPort master = 0;
        pod::UsbIterator iterator = 0;
        pod::UsbDeviceInterface* interface = nullptr;
        EXPECT_EQ(pod::IOInitEx(0, &master, &iterator, &interface, kPodProduct) == 0, c.opens) << c.busy;
        EXPECT_EQ(interface != nullptr, c.opens) << c.busy;
        // Parentheses make c.waits copies of 1000; braces would make a list of two numbers.
        EXPECT_EQ(t.waits, std::vector<unsigned>(c.waits, 1000)) << c.busy;
        // Called after the failed open as well, with a null interface, so that the handle count is
        // taken in the same state for both cases.
        pod::MacUSBClose(master, interface);
        EXPECT_EQ(t.backend->openHandles(), 0) << c.busy;
    }
}

TEST(PodTransport, WithoutAMatchingDeviceTheOpenFails)
{
    struct Case {
        const char* what;
        uint32_t libraryVendor;
        int index;
        uint32_t product;
    };
    const Case cases[] = {
        { "no vendor set", 0, 0, kPodProduct },
        { "index beyond the devices", kVendor, 1, kPodProduct },
        { "another product", kVendor, 0, 0x2030 },
    };
    for (const Case& c : cases) {
        Transport t;
        // Only 2-1 fits both vendor and product. Index 1 therefore has to fail although two
        // devices of that product are attached, which shows that the vendor is compared too.
        t.backend->attach(device("2-1", kPodProduct), std::make_shared<sim::SimulatedPod>());
        t.backend->attach(device("2-2", kPodProduct, 0x1234), std::make_shared<sim::SimulatedPod>());
        // Overrides the ids Transport has just set, so it has to come after the construction; the
        // destructor clears them in any case.
        pod::mdSetProductInfo(c.libraryVendor, kPodProduct);
        pod::UsbMasterPort master = 0;
        pod::UsbIterator iterator = 0;
        pod::UsbDeviceInterface* interface = nullptr;
        EXPECT_EQ(pod::IOInitEx(c.index, &master, &iterator, &interface, c.product), -1) << c.what;
        EXPECT_EQ(interface, nullptr) << c.what;
        // Checked without any close call: a failed open has to give back by itself whatever it
        // opened.
        EXPECT_EQ(t.backend->openHandles(), 0) << c.what;
    }
}

TEST(PodTransport, DevicesAreNumberedByBusAndPortChain)
{
    Transport t;
    // Attached in the reverse of the expected order, so the order of attaching cannot pass for the
    // right one. Bus 1 comes before bus 3, and the port chain 2 before the longer 2.3.
    t.backend->attach(device("3-1", kCableProduct), std::make_shared<sim::SimulatedPod>("THIRD"));
    t.backend->attach(device("1-2.3", kCableProduct), std::make_shared<sim::SimulatedPod>("SECND"));
    t.backend->attach(device("1-2", kCableProduct), std::make_shared<sim::SimulatedPod>("FIRST"));
    const char* expected[] = { "1-2", "1-2.3", "3-1" };
    for (int index = 0; index < 3; ++index) {
        pod::UsbMasterPort master = 0;
        pod::UsbIterator iterator = 0;
        pod::UsbDeviceInterface* cable = nullptr;
        ASSERT_EQ(pod::IOInitExTO(index, &master, &iterator, &cable, kCableProduct), 0) << "the adapter cable, product 5";
        EXPECT_EQ(pod::IODevicePath(cable), expected[index]);
        pod::MacUSBCloseTO(master, cable);
    }
}

TEST(PodTransport, UnderSimulationPodsComeAndGoWithTheDaemonsDescriptors)
{
    ::setenv("VELQUOR_SIMULATION", "1", 1);
    pod::mdSetProductInfo(kVendor, kPodProduct);
    // The variable has to be set before this call, which hands out the simulated backend when
    // simulation is on.
    pod::installUsbBackend(sim::simulatedUsbBackendWhenOn());
    ZVHardwareDescriptor descriptor {};
    descriptor.vendor = static_cast<int>(kVendor);
    descriptor.product = static_cast<int>(kPodProduct);
    std::strcpy(descriptor.deviceClass, "USB");
    std::strcpy(descriptor.name, "Pocketa");
    std::strcpy(descriptor.serial, "P-1");
    std::strcpy(descriptor.path, "/sys/bus/usb/devices/100-1");
    ASSERT_TRUE(ZVHardwareDescriptorWrite(&descriptor, "pocketa-1"));

    pod::UsbMasterPort master = 0;
    pod::UsbIterator iterator = 0;
    pod::UsbDeviceInterface* interface = nullptr;
    // The descriptor was written after the backend was installed, so the open has to find devices
    // that came later.
    ASSERT_EQ(pod::IOInitEx(0, &master, &iterator, &interface, kPodProduct), 0);
    EXPECT_EQ(pod::IODevicePath(interface), "100-1");
    const uint8_t version[2] = { 1, 0 };
    uint8_t reply[6];
    int n = 0;
    EXPECT_EQ(pod::IOSendGetDataEx(interface, 0, version, 2, reply, &n), 0);
    pod::MacUSBClose(master, interface);

    ASSERT_TRUE(ZVHardwareDescriptorRemove("pocketa-1"));
    // The same backend is asked again with the same ids; only the descriptor has gone, so its
    // removal alone has to detach the pod.
    EXPECT_EQ(pod::IOInitEx(0, &master, &iterator, &interface, kPodProduct), -1) << "detached with its descriptor";
    pod::installUsbBackend(nullptr);
    pod::mdSetProductInfo(0, 0);
    ::unsetenv("VELQUOR_SIMULATION");
}

// A pod the daemon's folder attaches is a programmed pod on scene display 0: it identifies, gives
// the descriptor's serial number and measures what the display shows.
TEST(PodTransport, AFolderPodIsProgrammedAndSeesTheSceneDisplay)
{
    ::setenv("VELQUOR_SIMULATION", "1", 1);
    // Kept for the whole test, as the second half changes its shown colour and writes it again
    // with everything else unchanged.
    Instruments::Scene scene;
    Instruments::SceneDisplay& display = scene.displayForUpdate(0);
    std::string error;
    display.profilePath = Instruments::sceneFolder() + "/pod-display.icc";
    ASSERT_TRUE(Instruments::writeTruthProfile(display.profilePath, "Pod display", 2.2, error)) << error;
    display.luminance = 120;
    display.shown = { 1, 1, 1 };
    ASSERT_TRUE(Instruments::writeSceneFile(Instruments::sceneFilePath(), scene));

    pod::mdSetProductInfo(kVendor, kPodProduct);
    pod::installUsbBackend(sim::simulatedUsbBackendWhenOn());
    ZVHardwareDescriptor descriptor {};
    descriptor.vendor = static_cast<int>(kVendor);
    descriptor.product = static_cast<int>(kPodProduct);
    std::strcpy(descriptor.deviceClass, "USB");
    std::strcpy(descriptor.name, "Pocketa");
    std::strcpy(descriptor.serial, "4711");
    std::strcpy(descriptor.path, "/sys/bus/usb/devices/100-1");
    ASSERT_TRUE(ZVHardwareDescriptorWrite(&descriptor, "pocketa-1"));

    // Zero-filled, so it starts as a block that is not open; the open below fills it for all later
    // calls.
    pod::CaldataBlock block {};
    char text[16] = {};
    ASSERT_EQ(pod::qipOpenUSBChroma_M(&block, text, 1), 0);
    EXPECT_STREQ(text, "5.05");
    EXPECT_EQ(pod::qipGetCalibratorType_M(&block), 23u);
    EXPECT_EQ(pod::qipGetCalibratorSerialNumber_M(&block), 4711u);
    // Index 0 holds the luminance in cd/m2, 1 and 2 the chromaticity x and y.
    double Yxy[4] = {};
    ASSERT_EQ(pod::qipMeasureYxy_M(&block, pod::kUnitCandela, Yxy), 0);
    EXPECT_NEAR(Yxy[0], 120.0, 0.6);
    EXPECT_NEAR(Yxy[1], 0.3127, 0.002);
    EXPECT_NEAR(Yxy[2], 0.3290, 0.002);

    // The pod follows the scene as it changes.
    scene.displayForUpdate(0).shown = { 0.5, 0.5, 0.5 };
    // The change has to reach the file, because the pod does not see this object.
    ASSERT_TRUE(Instruments::writeSceneFile(Instruments::sceneFilePath(), scene));
    ASSERT_EQ(pod::qipMeasureYxy_M(&block, pod::kUnitCandela, Yxy), 0);
    // The profile was written with gamma 2.2, so half drive gives 120 * 0.5^2.2, about 26.1 cd/m2.
    EXPECT_NEAR(Yxy[0], 120.0 * std::pow(0.5, 2.2), 0.5);
    // The block is closed before its descriptor goes and the backend is taken out.
    pod::qipCloseCalibrator_M(&block);

    ASSERT_TRUE(ZVHardwareDescriptorRemove("pocketa-1"));
    pod::installUsbBackend(nullptr);
    pod::mdSetProductInfo(0, 0);
    ::unsetenv("VELQUOR_SIMULATION");
}
