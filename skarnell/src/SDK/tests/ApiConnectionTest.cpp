#include "ApiFixture.h"

#include "LowLevel/LibusbBackend.h"
#include "LowLevel/ProtocolTable.h"
#include "SDK/ApiFrame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

using namespace Korvath::DeviceDriver::Skarnell;
using namespace SkarnellTest;
using SDK::SkarnellDeviceManager;

namespace {

using ConnectionTest = ApiFixture;

std::string info(SK_deviceHandleType handle, const char* key, SK_ResultType* result = nullptr)
{
    unsigned char text[4096] = {};
    const SK_ResultType r = SK_GetInfo(handle, key, text);
    if (result)
        *result = r;
    return reinterpret_cast<const char*>(text);
}

TEST_F(ConnectionTest, OpenCloseAndTheHandleTable)
{
    auto instrument = attach("1-1");
    EXPECT_EQ(SK_GetDeviceCount(), 1);
    SK_deviceHandleType handle = 77;
    ASSERT_EQ(SK_OpenDevice(0, &handle), SK_SUCCESS);
    EXPECT_EQ(handle, 1u);
    EXPECT_EQ(option("DeviceType"), "Skarnell");

    SK_deviceHandleType second = 77;
    EXPECT_EQ(SK_OpenDevice(0, &second), SK_RESULT_HANDLE_IN_USE);
    EXPECT_EQ(second, 0u);

    SK_ResultType result = SK_RESULT_UNKNOWN;
    EXPECT_EQ(info(1, "SerialNumber", &result), instrument->SerialNumber());
    EXPECT_EQ(result, SK_SUCCESS);
    EXPECT_FALSE(option("SerialNumber").empty());

    // Handles outside 1 to 10 reach nothing and leave the record clear.
    instrument->ClearRecorded();
    for (SK_deviceHandleType bad : { 0u, 11u }) {
        SCOPED_TRACE(bad);
        unsigned char text[4096] = { 'x', 0 };
        EXPECT_EQ(SK_GetInfo(bad, "ChipId", text), SK_RESULT_BAD_HANDLE);
        EXPECT_EQ(text[0], 'x');
        int mode = 5;
        EXPECT_EQ(SK_GetDeviceMode(bad, &mode), SK_RESULT_BAD_HANDLE);
        EXPECT_EQ(mode, 5);
        EXPECT_EQ(SK_EnableDeviceInterrupt(bad, true), SK_RESULT_BAD_HANDLE);
        EXPECT_EQ(option("LastError"), "0");
    }
    EXPECT_TRUE(instrument->Requests().empty());

    const struct {
        SK_deviceHandleType handle;
        SK_ResultType result;
    } closes[] = { { 0, SK_RESULT_CLOSE_BAD_HANDLE }, { 11, SK_RESULT_CLOSE_BAD_HANDLE }, { 5, SK_SUCCESS },
        { 1, SK_SUCCESS } };
    for (const auto& c : closes)
        EXPECT_EQ(SK_CloseDevice(c.handle), c.result) << c.handle;
    ASSERT_EQ(SK_OpenDevice(0, &handle), SK_SUCCESS);
    EXPECT_EQ(handle, 1u);
}

TEST_F(ConnectionTest, AClosedHandleRefusesTheSelection)
{
    attach("1-1");
    SK_deviceHandleType handle = 0;
    ASSERT_EQ(SK_OpenDevice(0, &handle), SK_SUCCESS);
    ASSERT_EQ(SK_CloseDevice(handle), SK_SUCCESS);
    std::vector<ErrorCall> errors;
    SK_AddErrorHandler(&ApiFixture::recordError, &errors);
    SK_ResultType result = SK_SUCCESS;
    info(handle, "ChipId", &result);
    EXPECT_EQ(result, SK_RESULT_BAD_PARAMETER);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].function, "SK_SetOption");
    EXPECT_EQ(lastErrorText(), "Exception in SK_SetOption:\nUnsupported device type: ");
}

TEST_F(ConnectionTest, TheSecondIndexWithOneInstrument)
{
    attach("1-1");
    SK_deviceHandleType handle = 9;
    EXPECT_EQ(SK_OpenDevice(1, &handle), SK_RESULT_OPEN_FAILED);
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(option("DeviceType"), "Skarnell1");
    // The table stays empty: index 0 opens.
    EXPECT_EQ(SK_OpenDevice(0, &handle), SK_SUCCESS);
}

TEST_F(ConnectionTest, TwoInstrumentsCountAndOpenApart)
{
    auto first = attach("1-1");
    auto second = attach("1-2");
    SK_deviceHandleType handle = 0;
    ASSERT_EQ(SK_OpenDevice(0, &handle), SK_SUCCESS);
    EXPECT_EQ(SK_GetDeviceCount(), 2);
    // The count emptied the table.
    ASSERT_EQ(SK_OpenDevice(1, &handle), SK_SUCCESS);
    EXPECT_EQ(handle, 2u);
    EXPECT_EQ(info(2, "SerialNumber"), second->SerialNumber());
    EXPECT_EQ(SkarnellDeviceManager::Instance()->OpenDeviceCount(), 2u);
}

// As a new user meets it: the libusb backend with nothing attached (or libusb unusable here).
TEST(ConnectionWithoutInstrument, NothingWaitsAndNothingOpens)
{
    LowLevel::UsbBackend::SetCurrent(std::make_shared<LowLevel::LibusbBackend>());
    SK_SetOption("Reset", "All");
    EXPECT_EQ(SK_GetDeviceCount(), 0);
    SK_deviceHandleType handle = 3;
    EXPECT_EQ(SK_OpenDevice(0, &handle), SK_RESULT_OPEN_FAILED);
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(SK_IsConnected(), SK_RESULT_NO_DEVICE);
    int mode = 7;
    EXPECT_EQ(SK_GetDeviceMode(1, &mode), SK_RESULT_NO_DEVICE);
    EXPECT_EQ(mode, 0);
    // The handle's entry is empty: the selection is refused.
    unsigned char text[4096] = {};
    EXPECT_EQ(SK_GetInfo(1, "ChipId", text), SK_RESULT_BAD_PARAMETER);
    SK_SetOption("Reset", "All");
    LowLevel::UsbBackend::SetCurrent(nullptr);
}

TEST_F(ConnectionTest, AnInstrumentUnpluggedUnderAnOpenHandle)
{
    auto instrument = attach("1-1");
    SK_deviceHandleType handle = 0;
    ASSERT_EQ(SK_OpenDevice(0, &handle), SK_SUCCESS);
    MessageLog log;
    ASSERT_EQ(SK_AddDeviceMessageHandler(&ApiFixture::collect, &log), SK_SUCCESS);
    const std::string serial = option("SerialNumber");
    // The removal is seen by a pending event read.
    while (!instrument->HasPendingEventRead())
        std::this_thread::yield();
    backend->Detach("1-1");
    const auto messages = log.waitFor(1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, eDeviceDisconnected);
    EXPECT_EQ(messages[0].text, serial);

    std::vector<ErrorCall> errors;
    SK_AddErrorHandler(&ApiFixture::recordError, &errors);
    // The information call answers 16 for any exception, the record keeps the mapped number.
    SK_ResultType result = SK_SUCCESS;
    info(handle, "ChipId", &result);
    EXPECT_EQ(result, SK_RESULT_UNKNOWN);
    EXPECT_EQ(option("LastError"), "2");
    EXPECT_EQ(lastErrorText(), "Exception in SK_GetInfo:\nNo device connected");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].function, "SK_GetInfo");
    EXPECT_EQ(errors[0].result, SK_RESULT_NO_DEVICE);
    EXPECT_EQ(errors[0].message, "No device connected");
    int mode = 4;
    EXPECT_EQ(SK_GetDeviceMode(handle, &mode), SK_RESULT_NO_DEVICE);
    EXPECT_EQ(mode, 0);

    // Plugged in again: the next request opens it anew.
    attach("1-1");
    EXPECT_EQ(SK_IsConnected(), SK_SUCCESS);
    EXPECT_EQ(SK_GetDeviceMode(handle, &mode), SK_SUCCESS);
}

TEST_F(ConnectionTest, AnInstrumentPulledBeforeTheEventThreadReads)
{
    auto instrument = attach("1-1");
    MessageLog log;
    ASSERT_EQ(SK_AddDeviceMessageHandler(&ApiFixture::collect, &log), SK_SUCCESS);
    // Pulled as the opening's last request is answered: the event thread starts on a gone
    // instrument, and its first step (the abort of the event pipe) fails.
    instrument->AfterReplyTo(LowLevel::Command::ChipId, [this] { backend->Detach("1-1"); });
    SK_deviceHandleType handle = 0;
    SK_OpenDevice(0, &handle);
    const auto messages = log.waitFor(1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, eDeviceDisconnected);
    EXPECT_EQ(SK_IsConnected(), SK_RESULT_NO_DEVICE);
}

TEST_F(ConnectionTest, OptionsAndTheirErrors)
{
    struct Case {
        const char* key;
        const char* value;
        SK_ResultType result;
        const char* errorText; // null: not examined
    };
    const Case cases[] = {
        { nullptr, "x", SK_RESULT_BAD_PARAMETER, "Exception in SK_SetOption:\nxKey must not be null" },
        { "", "x", SK_RESULT_BAD_PARAMETER, "Exception in SK_SetOption:\nxKey must not be empty" },
        { "DeviceType", nullptr, SK_RESULT_BAD_PARAMETER, "Exception in SK_SetOption:\nxValue must not be null" },
        { "DeviceType", "Skarnell128", SK_RESULT_BAD_PARAMETER,
            "Exception in SK_SetOption:\nUnsupported device context: Skarnell128" },
        { "DeviceType", "Skarnell-1", SK_RESULT_BAD_PARAMETER, nullptr },
        { "DeviceType", "skarnell", SK_RESULT_BAD_PARAMETER,
            "Exception in SK_SetOption:\nUnsupported device type: skarnell" },
        { "DeviceType", "XSkarnell", SK_RESULT_BAD_PARAMETER, nullptr },
        { "DeviceType", "Skarnell 5", SK_RESULT_UNKNOWN, nullptr },
        { "DeviceType", "Skarnell5x", SK_RESULT_UNKNOWN, nullptr },
        { "UsbConnections", "3", SK_RESULT_BAD_PARAMETER, nullptr },
        { "SDKVersion", "9", SK_RESULT_BAD_PARAMETER, nullptr },
        { "NoSuchKey", "1", SK_RESULT_NO_DEVICE, nullptr },
        // Not the reset in another letter case: a device property, and no instrument is open.
        { "Reset", "all", SK_RESULT_NO_DEVICE, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key ? c.key : "(null)") + " = " + (c.value ? c.value : "(null)"));
        EXPECT_EQ(SK_SetOption(c.key, c.value), c.result);
        if (c.errorText) {
            EXPECT_EQ(lastErrorText(), c.errorText);
        }
        EXPECT_EQ(option("DeviceType"), "Skarnell");
    }
    SK_SetOption("UsbConnections", "3");
    EXPECT_EQ(option("LastErrorNumber"), "65537");

    const struct {
        const char* value;
        int context;
    } accepted[] = { { "Skarnell127", 127 }, { "Skarnell+5", 5 }, { "Skarnell0", 0 }, { "Skarnell", 0 } };
    for (const auto& a : accepted) {
        EXPECT_EQ(SK_SetOption("DeviceType", a.value), SK_SUCCESS) << a.value;
        EXPECT_EQ(option("DeviceType"), a.value);
        EXPECT_EQ(SkarnellDeviceManager::Instance()->GetContext(), a.context);
    }
}

TEST_F(ConnectionTest, ReadingTheErrorRecordKeepsIt)
{
    EXPECT_EQ(SK_SetOption("", "x"), SK_RESULT_BAD_PARAMETER);
    const std::string first = lastErrorText();
    EXPECT_EQ(first, "Exception in SK_SetOption:\nxKey must not be empty");
    EXPECT_EQ(lastErrorText(), first);
    EXPECT_EQ(option("LastError"), "13");
    // Any other key clears it first.
    option("DeviceType");
    EXPECT_EQ(lastErrorText(), "");
    unsigned char text[16] = {};
    EXPECT_EQ(SK_GetOption(nullptr, text), SK_RESULT_BAD_PARAMETER);
    EXPECT_EQ(lastErrorText(), "Exception in SK_GetOption:\nxKey must not be null");
}

TEST_F(ConnectionTest, UsbConnectionsCountsOnEveryRead)
{
    EXPECT_EQ(option("UsbConnections"), "0");
    attach("1-1");
    EXPECT_EQ(option("UsbConnections"), "1");
    EXPECT_EQ(option("SDKVersion"), "0.1.1  Build 94504  ");
    attach("1-2");
    EXPECT_EQ(SK_GetDeviceCount(), 2);
}

TEST_F(ConnectionTest, ResetAllMakesANewManager)
{
    attach("1-1");
    attach("1-2");
    ASSERT_EQ(SK_SetOption("DeviceType", "Skarnell1"), SK_SUCCESS);
    ASSERT_EQ(SK_IsConnected(), SK_SUCCESS);
    const auto before = SkarnellDeviceManager::Instance();
    EXPECT_EQ(SK_SetOption("Reset", "All"), SK_SUCCESS);
    EXPECT_NE(SkarnellDeviceManager::Instance(), before);
    EXPECT_EQ(option("DeviceType"), "Skarnell");
    EXPECT_EQ(SkarnellDeviceManager::Instance()->OpenDeviceCount(), 0u);
}

TEST_F(ConnectionTest, ResetOfOneContextGoesThroughTheLatestOpening)
{
    attach("1-1");
    attach("1-2");
    ASSERT_EQ(SK_IsConnected(), SK_SUCCESS);
    ASSERT_EQ(SK_SetOption("DeviceType", "Skarnell1"), SK_SUCCESS);
    ASSERT_EQ(SK_IsConnected(), SK_SUCCESS);
    const auto manager = SkarnellDeviceManager::Instance();
    ASSERT_EQ(manager->OpenDeviceCount(), 2u);
    // Through the second (latest) opening: works.
    EXPECT_EQ(SK_SetOption("Reset", "Skarnell0"), SK_SUCCESS);
    EXPECT_EQ(manager->OpenDeviceCount(), 1u);
    EXPECT_EQ(SK_SetOption("Reset", "Skarnell3"), SK_SUCCESS);
    EXPECT_EQ(manager->OpenDeviceCount(), 1u);
    EXPECT_EQ(SK_SetOption("Reset", "Other"), SK_RESULT_BAD_PARAMETER);
    EXPECT_EQ(lastErrorText(), "Exception in SK_SetOption:\nUnsupported type for option SK_RESET");
    // Through the first opening's device, reopened now: the latest opening is that one again.
    ASSERT_EQ(SK_SetOption("DeviceType", "Skarnell"), SK_SUCCESS);
    ASSERT_EQ(SK_IsConnected(), SK_SUCCESS);
    EXPECT_EQ(SK_SetOption("DeviceType", "Skarnell1"), SK_SUCCESS);
    EXPECT_EQ(SK_SetOption("Reset", "Skarnell1"), SK_RESULT_BAD_PARAMETER);
    EXPECT_EQ(option("LastErrorNumber"), "65538");
}

TEST_F(ConnectionTest, InterruptsAndTheDeviceMode)
{
    auto instrument = attach("1-1");
    SK_deviceHandleType handle = 0;
    ASSERT_EQ(SK_OpenDevice(0, &handle), SK_SUCCESS);
    instrument->ClearRecorded();
    EXPECT_EQ(SK_EnableDeviceInterrupt(handle, true), SK_SUCCESS);
    EXPECT_EQ(SK_EnableDeviceInterrupt(handle, false), SK_SUCCESS);
    EXPECT_EQ(instrument->Requests().size(), 2u);
    int mode = -1;
    EXPECT_EQ(SK_GetDeviceMode(handle, &mode), SK_SUCCESS);
    EXPECT_EQ(mode, instrument->DeviceMode());
}

TEST_F(ConnectionTest, ReadFandeckInformationDoesNothing)
{
    attach("1-1");
    auto instrument = backend->Find("1-1");
    instrument->ClearRecorded();
    EXPECT_EQ(SK_ReadFandeckInformation(1, nullptr, nullptr), SK_SUCCESS);
    EXPECT_EQ(SK_ReadFandeckInformation(99, nullptr, this), SK_SUCCESS);
    EXPECT_TRUE(instrument->Requests().empty());
}

TEST(ApiText, CopiesAreCutAtACharacterBoundary)
{
    const struct {
        std::string text;
        std::size_t capacity;
        std::string expected;
    } cases[] = {
        { "abc", 4, "abc" },
        { "abcd", 4, "abc" },
        { "ab\xC3\xA9", 4, "ab" },
        { "a\xF0\x9F\x98\x80z", 5, "a" },
        { std::string(300, 'x'), 260, std::string(259, 'x') },
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> out(c.capacity + 4, 0xEE);
        SDK::Api::copyText(out.data(), c.text, c.capacity);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data())), c.expected);
        EXPECT_EQ(out[c.capacity], 0xEE) << "written past the capacity";
    }
}

} // namespace

namespace {

using ChipIdTest = ApiFixture;

// An instrument that refuses its ChipId: opened but not identified (40) once, then in use with an
// empty serial number; the information call passes the refusal on and writes no text.
TEST_F(ChipIdTest, ARefusedChipIdOpensWithoutASerialNumber)
{
    auto instrument = attach("1-1");
    instrument->InjectFault(LowLevel::Command::ChipId, { LowLevel::SimulatedTk40::Fault::Status, 0x3302, {} });
    const auto manager = SkarnellDeviceManager::Instance();
    EXPECT_EQ(manager->IsActiveDeviceConnected(false), SK_RESULT_NOT_IDENTIFIED);
    EXPECT_EQ(manager->IsActiveDeviceConnected(false), SK_SUCCESS);
    EXPECT_EQ(manager->OpenDeviceCount(), 1u);
    EXPECT_EQ(option("SerialNumber"), "");

    SK_deviceHandleType handle = 0;
    ASSERT_EQ(SK_OpenDevice(0, &handle), SK_SUCCESS);
    unsigned char text[4096] = { 'x', 0 };
    EXPECT_EQ(SK_GetInfo(handle, "ChipId", text), SDK::getResult(0x3302));
    EXPECT_EQ(text[0], 'x');
}

} // namespace
