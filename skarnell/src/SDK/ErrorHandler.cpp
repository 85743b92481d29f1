#include "SDK/ErrorHandler.h"

#include "Utilities/Configuration/Properties.h"

#include <mutex>
#include <vector>

namespace Korvath::DeviceDriver::Skarnell::SDK {

using Utilities::Configuration::Properties;

namespace {

std::map<std::int64_t, SK_ResultType> makeErrorCodes()
{
    std::map<std::int64_t, SK_ResultType> codes;
    const auto range = [&codes](std::int64_t first, std::int64_t last, int result) {
        for (std::int64_t number = first; number <= last; ++number)
            codes[number] = static_cast<SK_ResultType>(result);
    };
    range(0x0, 0x0, 0);
    range(0x1001, 0x1001, 15);
    range(0x1002, 0x1003, 1);
    range(0x1004, 0x1007, 3);
    range(0x1008, 0x1008, 15);
    range(0x1009, 0x100A, 1);
    range(0x1042, 0x1042, 3);
    range(0x1043, 0x1045, 15);
    range(0x1081, 0x1088, 4);
    range(0x10A0, 0x10A7, 15);
    range(0x1101, 0x1103, 4);
    range(0x1104, 0x1105, 13);
    range(0x1106, 0x1106, 4);
    range(0x1181, 0x1183, 4);
    range(0x1184, 0x1185, 15);
    range(0x1186, 0x1187, 4);
    range(0x1201, 0x1201, 4);
    range(0x1202, 0x1202, 13);
    range(0x1203, 0x1203, 4);
    range(0x1401, 0x1401, 15);
    range(0x3005, 0x3005, 13);
    range(0x3081, 0x3081, 2);
    range(0x3082, 0x3083, 13);
    range(0x3101, 0x3101, 1);
    range(0x10001, 0x10002, 13);
    range(0x10003, 0x10006, 15);
    return codes;
}

} // namespace

const std::map<std::int64_t, SK_ResultType> SkarnellErrorCodesHolder::smErrorCodes = makeErrorCodes();

std::shared_ptr<ErrorHandler> ErrorHandler::mInstance;

std::shared_ptr<ErrorHandler> ErrorHandler::Instance()
{
    static std::once_flag made;
    std::call_once(made, [] { mInstance.reset(new ErrorHandler()); });
    return mInstance;
}

ErrorHandler::ErrorHandler()
{
    setLastErrorLocked(0, std::string());
}

SK_ResultType ErrorHandler::ExceptionNumberToErrorType(std::int64_t number)
{
    const auto found = SkarnellErrorCodesHolder::smErrorCodes.find(number);
    return found == SkarnellErrorCodesHolder::smErrorCodes.end() ? SK_RESULT_UNKNOWN : found->second;
}

void ErrorHandler::setLastErrorLocked(std::int64_t number, const std::string& text)
{
    mLastErrorNumber = number;
    mLastErrorText = text;
    const std::shared_ptr<Properties> global = Properties::GlobalProperties();
    global->AddProperty<std::string>(
        "LastError", std::to_string(static_cast<int>(ExceptionNumberToErrorType(number))), true);
    global->AddProperty<std::string>("LastErrorText", text, true);
    global->AddProperty<std::string>("LastErrorNumber", std::to_string(number), true);
}

void ErrorHandler::SetLastError(std::int64_t number, const std::string& text)
{
    boost::lock_guard<boost::recursive_mutex> guard(mRecordLock);
    setLastErrorLocked(number, text);
}

void ErrorHandler::ClearLastError()
{
    SetLastError(0, std::string());
}

void ErrorHandler::record(
    const std::string& function, std::int64_t number, const std::string& text, const std::string& message)
{
    {
        boost::lock_guard<boost::recursive_mutex> guard(mRecordLock);
        setLastErrorLocked(number, text);
        mFunction = function;
        mMessage = message;
    }
    CallCallback();
}

void ErrorHandler::SetError(const std::string& function, const SkarnellException& exception)
{
    record(function, exception.GetNumber(), "Exception in " + function + ":\n" + exception.what(), exception.what());
}

void ErrorHandler::SetError(const std::string& function, const std::string& message)
{
    record(function, -1, "Unknown exception in " + function + ":\n" + message, message);
}

void ErrorHandler::SetError(const std::string& function)
{
    record(function, -1, "Unknown exception in " + function, std::string());
}

SK_ResultType ErrorHandler::GetLastError() const
{
    boost::lock_guard<boost::recursive_mutex> guard(mRecordLock);
    return ExceptionNumberToErrorType(mLastErrorNumber);
}

SK_ResultType ErrorHandler::AddErrorHandler(ErrorCallback callback, void* context)
{
    if (!callback)
        return SK_SUCCESS;
    Korvath::Utilities::BoostHelpers::WriteLock lock(mLock);
    mCallbacks[callback] = context;
    return SK_SUCCESS;
}

SK_ResultType ErrorHandler::RemoveErrorHandler(ErrorCallback callback)
{
    Korvath::Utilities::BoostHelpers::WriteLock lock(mLock);
    if (callback)
        mCallbacks.erase(callback);
    else
        mCallbacks.clear();
    return SK_SUCCESS;
}

void ErrorHandler::CallCallback()
{
    // The callbacks get copies of the record, valid for the call, so another thread's failure
    // cannot change the texts under them.
    std::int64_t number;
    std::string function;
    std::string message;
    {
        boost::lock_guard<boost::recursive_mutex> guard(mRecordLock);
        number = mLastErrorNumber;
        function = mFunction;
        message = mMessage;
    }
    if (number == 0)
        return;
    const SK_ResultType result = ExceptionNumberToErrorType(number);
    Korvath::Utilities::BoostHelpers::ReadLock lock(mLock);
    for (const auto& [callback, context] : mCallbacks)
        callback(function.c_str(), result, message.c_str(), context);
}

} // namespace Korvath::DeviceDriver::Skarnell::SDK
