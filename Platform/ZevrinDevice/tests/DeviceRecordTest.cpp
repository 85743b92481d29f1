// Records, commands, receipts and responses as objects, and the plug-in side's string and number calls.
#include "FrameworkTestSupport.h"

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class DeviceRecordTest : public FrameworkTest { };

} // namespace

TEST_F(DeviceRecordTest, APlugInsRecordTakesItsSettersAndRefusesWrongKinds)
{
    auto device = own(ZVDeviceCreate());
    ASSERT_TRUE(ZVDynamicCastHelper(device.get(), "ZVDeviceRef"));
    EXPECT_FALSE(ZVDeviceGetConnected(device.get()));
    EXPECT_EQ(ZVDeviceGetCalibrationStatus(device.get()), 0);
    EXPECT_TRUE(ZVDeviceSetName(device.get(), str("Spectrel").get()));
    EXPECT_TRUE(ZVDeviceSetSerialNumber(device.get(), str("1234").get()));
    EXPECT_TRUE(ZVDeviceSetCalibrationStatus(device.get(), 2));
    EXPECT_EQ(ZVDeviceGetCalibrationStatus(device.get()), 2);
    // Negative states are valid and are stored as given, without clamping to 0.
    EXPECT_TRUE(ZVDeviceSetCalibrationStatus(device.get(), -1));
    EXPECT_EQ(ZVDeviceGetCalibrationStatus(device.get()), -1);
    auto number = own(ZVNumberCreateWithInteger(7));
    // A setter given the wrong kind returns false and leaves the old value, so the name read next
    // is still "Spectrel".
    EXPECT_FALSE(ZVDeviceSetName(device.get(), reinterpret_cast<ZVStringRef>(number.get())));
    EXPECT_EQ(text(ZVDeviceGetName(device.get())), "Spectrel");

    // Modes keep only their strings, in order.
    auto modes = own(ZVArrayCreate());
    ZVArrayAppendValue(modes.get(), str("SingleEmission").get());
    // The number between two strings is dropped without failing the call: three values go in, two
    // remain, and "SingleReflectance" moves from index 2 to index 1.
    ZVArrayAppendValue(modes.get(), number.get());
    ZVArrayAppendValue(modes.get(), str("SingleReflectance").get());
    EXPECT_TRUE(ZVDeviceSetModes(device.get(), modes.get()));
    ASSERT_EQ(ZVArrayGetCount(ZVDeviceGetModes(device.get())), 2);
    EXPECT_EQ(text(ZVArrayGetValueAtIndex(ZVDeviceGetModes(device.get()), 1)), "SingleReflectance");

    // The empty lock holder is no holder.
    EXPECT_TRUE(ZVDeviceSetLockHolder(device.get(), str("zv-1-abc").get()));
    EXPECT_EQ(text(ZVDeviceGetLockHolder(device.get())), "zv-1-abc");
    // Setting the empty text succeeds and clears the field, so the getter gives null rather than
    // an empty string.
    EXPECT_TRUE(ZVDeviceSetLockHolder(device.get(), str("").get()));
    EXPECT_EQ(ZVDeviceGetLockHolder(device.get()), nullptr);

    // Attributes of any value kind; typed reads see only their own kind.
    EXPECT_TRUE(ZVDeviceSetAttributeForKey(device.get(), kZVDeviceLastLaunchErrorCode, number.get()));
    EXPECT_TRUE(ZVDeviceSetAttributeForKey(device.get(), str("DisplayName").get(), str("Spectrel 2").get()));
    auto measurement = own(ZVMeasurementCreate());
    // A measurement is an object but not an accepted attribute value. The refusal stores nothing,
    // so the count below is 2, not 3.
    EXPECT_FALSE(ZVDeviceSetAttributeForKey(device.get(), str("Bad").get(), measurement.get()));
    EXPECT_EQ(ZVNumberGetInteger(
                  static_cast<ZVNumberRef>(ZVDeviceGetAttributeForKey(device.get(), kZVDeviceLastLaunchErrorCode))),
        7);
    // The value is there but is a number; the string getter answers null and does not convert it
    // to "7".
    EXPECT_EQ(ZVDeviceGetAttributeForKeyAsString(device.get(), kZVDeviceLastLaunchErrorCode), nullptr);
    EXPECT_EQ(text(ZVDeviceGetAttributeForKeyAsString(device.get(), str("DisplayName").get())), "Spectrel 2");
    EXPECT_EQ(ZVDictionaryGetCount(ZVDeviceGetAttributes(device.get())), 2);
    EXPECT_TRUE(ZVDeviceClearAttributes(device.get()));
    EXPECT_EQ(ZVDictionaryGetCount(ZVDeviceGetAttributes(device.get())), 0);

    // A record without a path is not posted.
    LogCapture log;
    EXPECT_FALSE(ZVDevicePostStatus(device.get()));
    // Started just before the post, the capture holds the one line that reports the refusal.
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(DeviceRecordTest, NullAndWrongHandlesReadAsAbsent)
{
    auto string = str("x");
    // A live string posing as a device. Getters answer null and setters false, the same as for a
    // null handle, so callers need just one check.
    const auto device = reinterpret_cast<ZVDeviceRef>(const_cast<ZVStringObject*>(string.get()));
    EXPECT_EQ(ZVDeviceGetName(device), nullptr);
    EXPECT_EQ(ZVDeviceGetName(nullptr), nullptr);
    EXPECT_FALSE(ZVDeviceSetConnected(device, true));
    EXPECT_EQ(ZVDeviceSendMeasureCommand(nullptr), nullptr);
    EXPECT_EQ(ZVDeviceCommandGetCommandName(nullptr), nullptr);
    // The code is a plain number, so absent reads as 0 here instead of null.
    EXPECT_EQ(ZVDeviceCommandResponseGetCode(nullptr), 0);
    EXPECT_FALSE(ZVDeviceCommandResponsePost(nullptr));
    EXPECT_EQ(ZVDeviceCenterGetDeviceByPath(nullptr, string.get()), nullptr);
    // The center is real this time; null means that no device is known under this path.
    EXPECT_EQ(ZVDeviceCenterGetDeviceByPath(ZVDeviceCenterGetDistributedCenter(), string.get()), nullptr);
    EXPECT_EQ(ZVDeviceCommandCreate(nullptr), nullptr);
}

TEST_F(DeviceRecordTest, CommandsKeepTheirArgumentsInOrderAndNameTheirDevice)
{
    auto command = own(ZVDeviceCommandCreate(kZVDeviceCommandSetAttribute));
    EXPECT_TRUE(ZVDeviceCommandSetArgument(command.get(), str("key").get(), str("IsXl").get()));
    EXPECT_TRUE(ZVDeviceCommandSetArgument(command.get(), str("value").get(), str("true").get()));
    // The device name is stored as an ordinary argument under the key "Device", so it can be read
    // back like the others and counts as the third entry.
    EXPECT_TRUE(ZVDeviceCommandSetDeviceName(command.get(), kZVDeviceIdentifierSheetra));
    EXPECT_EQ(text(ZVDeviceCommandGetArgument(command.get(), str("Device").get())), "Sheetra");
    ZVDictionaryRef arguments = ZVDeviceCommandGetArgumentDictionary(command.get());
    ASSERT_EQ(ZVDictionaryGetCount(arguments), 3);
    EXPECT_EQ(text(ZVDictionaryGetKeyAtIndex(arguments, 0)), "key");
    EXPECT_EQ(text(ZVDictionaryGetKeyAtIndex(arguments, 2)), "Device");
    EXPECT_EQ(ZVDeviceCommandGetReceipt(command.get()), nullptr); // until sent
    // A null value removes the key. The dictionary fetched earlier shows the change, going from 3
    // entries to 2, so it is a live view of the command and not a snapshot.
    EXPECT_TRUE(ZVDeviceCommandSetArgument(command.get(), str("key").get(), nullptr));
    EXPECT_EQ(ZVDictionaryGetCount(arguments), 2);

    auto response = own(ZVDeviceCommandResponseCreate(command.get()));
    // Taken from the command the response was created for; nothing sets it on the response.
    EXPECT_EQ(text(ZVDeviceCommandResponseGetSourceDeviceName(response.get())), "Sheetra");
    EXPECT_FALSE(ZVDeviceCommandResponseContainsMeasurementSet(response.get()));
    // Without a set the copy call gives null, so a caller has to expect that or ask the Contains
    // call first.
    EXPECT_EQ(ZVDeviceCommandResponseCopyMeasurementSet(response.get()), nullptr);
    auto set = own(ZVMeasurementSetCreate());
    EXPECT_TRUE(ZVDeviceCommandResponseSetMeasurementSet(response.get(), set.get()));
    EXPECT_TRUE(ZVDeviceCommandResponseContainsMeasurementSet(response.get()));
    auto copied = own(ZVDeviceCommandResponseCopyCommand(response.get()));
    // Copy means a new reference to the same object, not a duplicate; own gives that reference
    // back at the end.
    EXPECT_EQ(copied.get(), command.get());
}

TEST_F(DeviceRecordTest, ReceiptsCompareByValue)
{
    auto a = own(ZVReceiptCreate(str("ctx").get()));
    // Deliberately a different context from the first receipt, to show that it plays no part in
    // the comparison.
    auto b = own(ZVReceiptCreate(str("").get()));
    EXPECT_EQ(text(ZVReceiptGetContext(a.get())), "ctx");
    // Only source, process identifier and ticket count: two unsent receipts are alike.
    EXPECT_TRUE(ZVEqual(a.get(), b.get()));
    // Equal objects must have equal hashes, or they could not be found as keys.
    EXPECT_EQ(ZVHash(a.get()), ZVHash(b.get()));
    EXPECT_TRUE(ZVDynamicCastHelper(a.get(), "ZVReceiptRef"));
}

TEST_F(DeviceRecordTest, BorrowedResultsLiveUntilTheOutermostPassEnds)
{
    const long before = ZVTestGetLiveObjectCount();
    // The With calls return borrowed objects, so unlike Create results they are not wrapped in own
    // and must not be released here.
    ZVNumberRef n = ZVNumberWithInteger(42);
    ZVStringRef s = ZVStringWithCStringUsingEncoding("caf\xc3\xa9", kZVStringEncodingUTF8);
    auto info = own(ZVDictionaryCreate());
    // The value comes before the key in this call: the file name is stored under "filename", as
    // the argument read below confirms.
    ZVDictionarySetObjectForKey(info.get(), s, str("filename").get());
    ZVDeviceCommandRef c = ZVDeviceCommandWithInfo(str("AddCalibrationFromFile").get(), info.get());
    EXPECT_EQ(ZVNumberGetInteger(n), 42);
    EXPECT_EQ(text(ZVDeviceCommandGetArgument(c, str("filename").get())), "caf\xc3\xa9");
    EXPECT_EQ(ZVNumberGetDouble(ZVNumberWithDouble(0.5)), 0.5);
    // The dictionary is owned by the test and would hold its contents past the pass, so it has to
    // go before the live objects are counted.
    info.reset();
    EXPECT_GT(ZVTestGetLiveObjectCount(), before);
    // The end of the pass lets go of the borrowed objects, even though no notification was queued.
    // Handles such as n, s and c must not be used after it.
    ZVDeviceCenterRunLoopOnce(ZVDeviceCenterGetDistributedCenter());
    EXPECT_EQ(ZVTestGetLiveObjectCount(), before);
}

TEST_F(DeviceRecordTest, StringEncodingsAndIntValues)
{
    // The two bytes of the accented letter lie above 0x7F, so the text is refused as ASCII instead
    // of being altered.
    EXPECT_EQ(ZVStringCreateWithCStringUsingEncoding("caf\xc3\xa9", kZVStringEncodingASCII), nullptr);
    EXPECT_EQ(ZVStringCreateWithCStringUsingEncoding("x", 12345), nullptr);
    auto s = own(ZVStringCreateWithCStringUsingEncoding("caf\xc3\xa9", kZVStringEncodingUTF8));
    // Four characters take five bytes in UTF-8, and the terminator makes six, so this is the exact
    // fit.
    char buffer[6];
    EXPECT_TRUE(ZVStringGetCStringUsingEncoding(s.get(), buffer, sizeof buffer, kZVStringEncodingUTF8));
    EXPECT_STREQ(buffer, "caf\xc3\xa9");
    // Five bytes would hold the text but not its terminator. The call fails rather than cutting
    // the text short.
    EXPECT_FALSE(ZVStringGetCStringUsingEncoding(s.get(), buffer, 5, kZVStringEncodingUTF8));
    EXPECT_FALSE(ZVStringGetCStringUsingEncoding(s.get(), buffer, sizeof buffer, kZVStringEncodingASCII));
    EXPECT_EQ(ZVStringGetIntValue(str("-1021").get()), -1021);
    // Values beyond the 32-bit range stop at its limit, here 2147483647, and do not wrap around.
    EXPECT_EQ(ZVStringGetIntValue(str("99999999999").get()), INT32_MAX);
    // Reading stops at the point, so the fraction is dropped and not rounded to 13.
    EXPECT_EQ(ZVStringGetIntValue(str("12.9").get()), 12);
}
