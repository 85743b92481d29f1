// What every SK_ function shares: the process-wide state of the API unit and the call frame that
// logs the call, keeps the record of the last error and turns every exception into a result.
#ifndef SKARNELL_SDK_APIFRAME_H
#define SKARNELL_SDK_APIFRAME_H

#include "SDK/ErrorHandler.h"
#include "SDK/InterfaceLogger.h"
#include "SDK/VersionRecord.h"
#include "Utilities/SkarnellException.h"
#include "skarnell/SK_API.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

namespace Korvath::DeviceDriver::Skarnell::SDK::Api {

constexpr std::size_t kHandleCount = 10;
// The host passes 4,096 bytes for every text out-parameter.
constexpr std::size_t kHostTextSize = 4096;
constexpr const char* kInterfaceChannel = "Skarnell.SDK.Interface";

// Entry i: the device type that handle i + 1 stands for; empty while the handle is not open.
extern std::string sHandle[kHandleCount];
// Replies the API asks for its own use.
extern unsigned char sInfo[kTextField];
// The API's copy of the open file's descriptor.
extern sFileDescriptor fd;

inline bool handleInRange(SK_deviceHandleType handle)
{
    return handle >= 1 && handle <= kHandleCount;
}

// 4001 for a handle outside 1 to 10; otherwise the result of making its device type current.
SK_ResultType selectHandle(SK_deviceHandleType handle);

// Copies text with a terminator into capacity bytes, cut at a UTF-8 character boundary.
void copyText(unsigned char* destination, const std::string& text, std::size_t capacity = kHostTextSize);
inline void copyText(char* destination, const std::string& text, std::size_t capacity = kTextField)
{
    copyText(reinterpret_cast<unsigned char*>(destination), text, capacity);
}

using Utilities::InterfaceLogger;

// A failed registration never ends the call.
template <typename T>
void addParameter(InterfaceLogger& logger, const char* name, T& value, InterfaceLogger::Direction direction,
    std::uint64_t count = 1) noexcept
{
    try {
        logger.AddParameter(name, std::make_shared<Utilities::FunctionParameter<T>>(value, count), direction);
    } catch (...) {
    }
}

struct FrameOptions {
    // Off for the calls that clear the record themselves (SK_GetLab after its selection,
    // SK_GetOption unless the key reads the record).
    bool clearFirst = true;
    // SK_GetInfo answers 16 after any exception, while the record keeps the mapped number.
    bool unknownAfterException = false;
};

inline SK_ResultType lastError()
{
    return ErrorHandler::Instance()->GetLastError();
}

// Runs body (returning R) inside the frame. registerParameters receives the logger.
template <typename R, typename Parameters, typename Body>
R frame(const char* function, Parameters&& registerParameters, Body&& body, FrameOptions options = FrameOptions())
{
    InterfaceLogger logger(kInterfaceChannel, function);
    registerParameters(logger);
    R result {};
    try {
        if (options.clearFirst)
            ErrorHandler::Instance()->ClearLastError();
        result = body();
    } catch (const SkarnellException& exception) {
        ErrorHandler::Instance()->SetError(function, exception);
        result = options.unknownAfterException ? static_cast<R>(SK_RESULT_UNKNOWN) : static_cast<R>(lastError());
    } catch (const std::exception& exception) {
        ErrorHandler::Instance()->SetError(function, std::string(exception.what()));
        result = options.unknownAfterException ? static_cast<R>(SK_RESULT_UNKNOWN) : static_cast<R>(lastError());
    } catch (...) {
        ErrorHandler::Instance()->SetError(function);
        result = options.unknownAfterException ? static_cast<R>(SK_RESULT_UNKNOWN) : static_cast<R>(lastError());
    }
    try {
        Utilities::ReturnValueHelper<R> report(logger, result);
        return result;
    } catch (...) {
        return static_cast<R>(lastError());
    }
}

// The frame of a call without logged parameters.
template <typename R, typename Body> R frame(const char* function, Body&& body, FrameOptions options = FrameOptions())
{
    return frame<R>(function, [](InterfaceLogger&) {}, std::forward<Body>(body), options);
}

// The argument checks of the API: 0x3005, which the frame turns into 13.
[[noreturn]] void throwBadArgument(const std::string& message);

} // namespace Korvath::DeviceDriver::Skarnell::SDK::Api

#endif
