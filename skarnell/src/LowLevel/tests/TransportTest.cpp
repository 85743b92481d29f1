/*
 * Pins down how the USB layer opens, closes and fails, first with the real libusb backend and then
 * with simulated instruments. Callers see failures as SkarnellException, so the tests fix both
 * number and text: 4097 for nothing to open, 4098 for use while closed, 4099 for an instrument
 * held elsewhere. The libusb test that installs its own backend has to clear it again; the fixture
 * does so for the others.
 */
#include "LowLevel/LibusbBackend.h"
#include "LowLevel/SkarnellProtocol.h"
#include "SimulatedFixture.h"
#include "Utilities/SkarnellException.h"

#include <gtest/gtest.h>

using namespace SkarnellTest;
using Korvath::DeviceDriver::Skarnell::SkarnellException;

namespace {

// Success is reported as number 0 with the text "opened", so one comparison covers either outcome.
// Other exception types pass through and fail the test.
std::pair<std::int64_t, std::string> openFailure(USBDevice& device, std::int16_t index)
{
    try {
        device.Open(index);
    } catch (const SkarnellException& e) {
        return { e.GetNumber(), e.what() };
    }
    return { 0, "opened" };
}

} // namespace

// The real transport as a new user meets it: no instrument, perhaps no usbfs at all.
TEST(LibusbTransport, NoInstrumentMeansNoDevicesConnected)
{
    auto libusb = std::make_shared<LibusbBackend>();
    // Skipping happens before SetCurrent, so a skipped run leaves the process's backend alone.
    if (!libusb->Devices(kSkarnellVendorId, kSkarnellProductId).empty())
        GTEST_SKIP() << "a TK40 is attached to this machine";
    UsbBackend::SetCurrent(libusb);
    EXPECT_EQ(SkarnellProtocol::GetNumberOfDevices(), 0);
    SkarnellProtocol protocol;
    try {
        protocol.OpenDevice(0);
        ADD_FAILURE();
    } catch (const SkarnellException& e) {
        EXPECT_EQ(e.GetNumber(), 4097);
        EXPECT_STREQ(e.what(), "No devices connected");
    }
    UsbBackend::SetCurrent(nullptr);
}

TEST(LibusbTransport, ErrorCodesAndTexts)
{
    // Access denied (-3) and busy (-6) share one code, and -99 stands for the codes that get only
    // the general error.
    const std::pair<int, IOReturnCode> codes[]
        = { { 0, kIOReturnSuccess }, { -7, kIOReturnTimeout }, { -9, kIOUSBPipeStalled },
              { -6, kIOReturnExclusiveAccess }, { -3, kIOReturnExclusiveAccess }, { -4, kIOReturnNotResponding },
              { -8, kIOReturnOverrun }, { -2, kIOReturnBadArgument }, { -99, kIOReturnError } };
    for (const auto& [libusb, code] : codes)
        EXPECT_EQ(LibusbBackend::ToIOReturn(libusb), code) << libusb;
    EXPECT_EQ(USBDevice::GetErrorDescription(0xE00002D6), "I/O Timeout");
    EXPECT_EQ(USBDevice::GetErrorDescription(0), "no error");
    // The code splits by bits: the top 6 give 0x38, the next 12 give 0x001 and the low 14 give
    // 0x061.
    EXPECT_EQ(USBDevice::GetErrorDescription(0xE0004061),
        "Unknown USB error: 0xE0004061 - system: 0x38 sub: 0x001 code: 0x061");
}

class TransportTest : public SimulatedFixture { };

TEST_F(TransportTest, OpeningByIndex)
{
    attach("usb-3-1.2.4");
    attach("usb-3-1.2.5");
    USBDevice_Linux device(kSkarnellVendorId, kSkarnellProductId);
    // Two instruments occupy indices 0 and 1. An index past them has a different text from an
    // empty bus, though the number is the same.
    EXPECT_EQ(openFailure(device, 2), std::make_pair(std::int64_t(4097), std::string("No device connected?!")));
    EXPECT_EQ(openFailure(device, 1).second, "opened");
    char path[10];
    device.GetDevicePath(path, sizeof path);
    // Ten bytes hold nine characters and the terminator, so "usb-3-1.2.5" is cut to "usb-3-1.2".
    EXPECT_STREQ(path, "usb-3-1.2");
    // Opening again closes the first connection (else the claim would be refused).
    EXPECT_EQ(openFailure(device, 1).second, "opened");
    device.Close();
    // Closing twice must do no harm.
    device.Close();
    EXPECT_FALSE(device.IsOpen());
    try {
        ByteVector buffer(2);
        device.Read(1, buffer, kNoTimeout);
        ADD_FAILURE();
    } catch (const SkarnellException& e) {
        EXPECT_EQ(e.GetNumber(), 4098);
        EXPECT_STREQ(e.what(), "Device not open");
    }
}

TEST_F(TransportTest, HeldInstrumentLeavesTheObjectClosed)
{
    USBDevice_Linux device(kSkarnellVendorId, kSkarnellProductId);
    EXPECT_EQ(openFailure(device, 0), std::make_pair(std::int64_t(4097), std::string("No devices connected")));
    attach("1-1")->SetHeldByOtherProcess(true);
    EXPECT_EQ(openFailure(device, 0),
        std::make_pair(std::int64_t(4099), std::string("Device already open by other process")));
    EXPECT_FALSE(device.IsOpen());
    attach("1-2", 0x6002);
    // The held instrument still counts; the one with the other product id does not.
    EXPECT_EQ(USBDevice::GetNumberOfDevices(kSkarnellVendorId, kSkarnellProductId), 1);
}
