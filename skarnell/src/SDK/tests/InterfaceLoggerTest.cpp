/*
 * Checks how call parameters are rendered as text for logging and which of them the logger holds
 * on to. A FunctionParameter wraps a variable, or a pointer with an element count, and GetValue
 * renders it; InterfaceLogger keeps the output holders by name so that they can be rendered later.
 */
#include "SDK/InterfaceLogger.h"
#include "SDK/ErrorHandler.h"

#include <gtest/gtest.h>

using namespace Korvath::DeviceDriver::Skarnell;
using Utilities::FunctionParameter;
using Utilities::InterfaceLogger;

TEST(InterfaceLogger, RendersHolders)
{
    const char* text = "abc";
    const char* none = nullptr;
    float lab[3] = { 50.0f, -1.25f, 0.5f };
    float* labPointer = lab;
    // These two values fall outside plain notation. 12345678 is rendered with seven significant
    // digits, so it is rounded to 1.234568e+07.
    float small[2] = { 0.00001f, 12345678.0f };
    float* smallPointer = small;
    unsigned int sizes[1] = { 7 };
    unsigned int* sizesPointer = sizes;
    unsigned char name[2] = { 'A', 'B' };
    unsigned char* namePointer = name;
    bool off = false;
    int zero = 0;
    SK_ResultType ok = SK_SUCCESS;
    SDK::ErrorCallback callback = nullptr;

    EXPECT_EQ(FunctionParameter<const char*>(text).GetValue(), "\"abc\"");
    EXPECT_EQ(FunctionParameter<const char*>(none).GetValue(), "Null pointer");
    EXPECT_EQ(FunctionParameter<float*>(labPointer, 3).GetValue(), "50, -1.25, 0.5");
    EXPECT_EQ(FunctionParameter<float*>(smallPointer, 2).GetValue(), "1e-05, 1.234568e+07");
    // A count of 0 gives an empty text, which differs from the "Null pointer" of a null address.
    EXPECT_EQ(FunctionParameter<unsigned int*>(sizesPointer, 0).GetValue(), "");
    EXPECT_EQ(FunctionParameter<unsigned char*>(namePointer, 2).GetValue(), "A, B");
    EXPECT_EQ(FunctionParameter<bool>(off).GetValue(), "0");
    EXPECT_EQ(FunctionParameter<int>(zero).GetValue(), "0");
    EXPECT_EQ(FunctionParameter<SK_ResultType>(ok).GetValue(), "0");
    EXPECT_EQ(FunctionParameter<SDK::ErrorCallback>(callback).GetValue(), "Null pointer");
}

TEST(InterfaceLogger, KeepsOnlyOutputHolders)
{
    unsigned int first = 1, second = 2;
    InterfaceLogger logger("Skarnell.SDK.Interface", "SK_FileRead");
    auto input = std::make_shared<FunctionParameter<unsigned int>>(first);
    logger.AddParameter("devHandle", input, InterfaceLogger::In);
    // A count of 1 proves that the logger took no share of the input holder.
    EXPECT_EQ(input.use_count(), 1);
    logger.AddParameter("xBytes", std::make_shared<FunctionParameter<unsigned int>>(first), InterfaceLogger::Out);
    // The same name again replaces the kept holder: one entry remains, and it renders 2, the value
    // of second.
    logger.AddParameter("xBytes", std::make_shared<FunctionParameter<unsigned int>>(second), InterfaceLogger::Out);
    EXPECT_EQ(logger.KeptParameterCount(), 1u);
    EXPECT_EQ(logger.KeptParameter("xBytes")->GetValue(), "2");
    SK_ResultType result = SK_RESULT_COMMUNICATION;
    // The helper hands the result through unchanged, so it can wrap a return expression.
    EXPECT_EQ(Utilities::ReturnValueHelper<SK_ResultType>(logger, result).Value(), SK_RESULT_COMMUNICATION);
}
