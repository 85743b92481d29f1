/*
 * Checks how the shared error handler turns exceptions into result codes, publishes the last error
 * as global properties, and calls registered callbacks. The fixture clears the handler and the
 * recorded calls before a test, because the handler instance and gCalls outlive a single test.
 * Errors then go in through SetError, and the tests read them back from GetLastError, from the
 * properties, or from gCalls, which the two callbacks fill.
 */
#include "SDK/ErrorHandler.h"
#include "Utilities/Configuration/Properties.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Korvath::DeviceDriver::Skarnell;
using SDK::ErrorHandler;
using Utilities::Configuration::Properties;

namespace {

struct Call {
    std::string function;
    SK_ResultType result;
    std::string message;
    void* context;
    int which;
};
std::vector<Call> gCalls;

void firstCallback(const char* function, SK_ResultType result, const char* message, void* context)
{
    // The text arguments are copied into strings here, so a record stays valid after SetError
    // returns. Neither pointer may be null: an error without a message arrives as an empty text.
    gCalls.push_back({ function, result, message, context, 1 });
}
void secondCallback(const char* function, SK_ResultType result, const char* message, void* context)
{
    gCalls.push_back({ function, result, message, context, 2 });
}

std::string global(const char* name)
{
    return Properties::GlobalProperties()->GetValue<std::string>(name);
}

class ErrorHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        handler = ErrorHandler::Instance();
        // A null callback removes the whole list, so nothing registered by an earlier test is
        // called in this one.
        handler->RemoveErrorHandler(nullptr);
        handler->ClearLastError();
        gCalls.clear();
    }
    void TearDown() override { handler->RemoveErrorHandler(nullptr); }
    std::shared_ptr<ErrorHandler> handler;
};

} // namespace

TEST_F(ErrorHandlerTest, ExceptionNumbersToResults)
{
    // 16 is the result for numbers without an entry: 0x1000 and -1 both give it, although 0x1001,
    // the direct neighbour, gives 15.
    const std::pair<std::int64_t, int> cases[] = { { 0x1001, 15 }, { 0x3101, 1 }, { 0x1000, 16 }, { -1, 16 },
        { 0x3081, 2 }, { 0x10001, 13 }, { 0x10006, 15 }, { 0x1042, 3 }, { 0x1187, 4 }, { 0, 0 } };
    for (const auto& [number, result] : cases)
        EXPECT_EQ(ErrorHandler::ExceptionNumberToErrorType(number), result) << std::hex << number;
    EXPECT_EQ(SDK::SkarnellErrorCodesHolder::smErrorCodes.size(), 59u);
}

TEST_F(ErrorHandlerTest, RecordsOfTheThreeKinds)
{
    EXPECT_EQ(handler->GetLastError(), 0);
    EXPECT_EQ(global("LastError"), "0");
    EXPECT_EQ(global("LastErrorText"), "");
    EXPECT_EQ(global("LastErrorNumber"), "0");

    // The number 0x3081 becomes result 2. Only the message enters the text; the third argument,
    // "here", does not.
    handler->SetError("SK_GetLab", SkarnellException(0x3081, "No device connected", "here"));
    EXPECT_EQ(handler->GetLastError(), 2);
    EXPECT_EQ(global("LastErrorText"), "Exception in SK_GetLab:\nNo device connected");

    handler->SetError("SK_GetLab", std::string("bad thing"));
    EXPECT_EQ(global("LastErrorText"), "Unknown exception in SK_GetLab:\nbad thing");

    handler->SetError("SK_GetLab");
    EXPECT_EQ(handler->GetLastError(), 16);
    EXPECT_EQ(global("LastError"), "16");
    EXPECT_EQ(global("LastErrorNumber"), "-1");
    EXPECT_EQ(global("LastErrorText"), "Unknown exception in SK_GetLab");

    // The properties are read-only to everyone else.
    try {
        Properties::GlobalProperties()->SetValue("LastError", std::string("0"));
        ADD_FAILURE();
    } catch (const SkarnellException& e) {
        EXPECT_EQ(e.GetNumber(), 0x10001);
    }
}

TEST_F(ErrorHandlerTest, CallbacksInAddressOrderOnce)
{
    int a = 0, b = 0;
    // Registered in the opposite of address order on purpose.
    const bool firstIsLower
        = reinterpret_cast<std::uintptr_t>(&firstCallback) < reinterpret_cast<std::uintptr_t>(&secondCallback);
    handler->AddErrorHandler(firstIsLower ? &secondCallback : &firstCallback, &a);
    handler->AddErrorHandler(firstIsLower ? &firstCallback : &secondCallback, &a);
    // firstCallback now has &b in place of &a and keeps its single entry, hence two calls below
    // and not three.
    handler->AddErrorHandler(&firstCallback, &b); // replaces the context
    EXPECT_EQ(handler->AddErrorHandler(nullptr, &a), 0);

    handler->SetError("SK_FileOpen");
    ASSERT_EQ(gCalls.size(), 2u);
    EXPECT_EQ(gCalls[0].which, firstIsLower ? 1 : 2);
    EXPECT_EQ(gCalls[1].which, firstIsLower ? 2 : 1);
    for (const Call& call : gCalls) {
        EXPECT_EQ(call.function, "SK_FileOpen");
        EXPECT_EQ(call.result, 16);
        EXPECT_EQ(call.message, "");
        EXPECT_EQ(call.context, call.which == 1 ? static_cast<void*>(&b) : static_cast<void*>(&a));
    }

    gCalls.clear();
    // Number 0 maps to result 0: no callback runs, yet the stored error is still overwritten, from
    // 16 to 0.
    handler->SetError("SK_GetLab", SkarnellException(0, "quiet", ""));
    EXPECT_TRUE(gCalls.empty());
    EXPECT_EQ(handler->GetLastError(), 0);

    EXPECT_EQ(handler->RemoveErrorHandler(nullptr), 0);
    handler->SetError("SK_GetLab");
    EXPECT_TRUE(gCalls.empty());
}
