// The process-wide record of the last error, its translation into result codes, and the error
// callbacks that receive each error as it is made.
#ifndef SKARNELL_SDK_ERRORHANDLER_H
#define SKARNELL_SDK_ERRORHANDLER_H

#include "Utilities/BoostHelpers/ReadWriteMutex.h"
#include "Utilities/SkarnellException.h"
#include "Utilities/SkarnellResult.h"
#include "skarnell/SK_API.h"

#include <boost/thread/lock_guard.hpp>
#include <boost/thread/recursive_mutex.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Korvath::DeviceDriver::Skarnell::SDK {

using ErrorCallback = ::ErrorCallback;

struct SkarnellErrorCodesHolder {
    static const std::map<std::int64_t, SK_ResultType> smErrorCodes;
};

class ErrorHandler {
public:
    static std::shared_ptr<ErrorHandler> Instance();

    void ClearLastError();
    void SetLastError(std::int64_t number, const std::string& text);
    void SetError(const std::string& function, const SkarnellException& exception);
    void SetError(const std::string& function, const std::string& message);
    void SetError(const std::string& function);
    SK_ResultType GetLastError() const;
    static SK_ResultType ExceptionNumberToErrorType(std::int64_t number);

    SK_ResultType AddErrorHandler(ErrorCallback callback, void* context);
    SK_ResultType RemoveErrorHandler(ErrorCallback callback);
    void CallCallback();

    ErrorHandler(const ErrorHandler&) = delete;
    ErrorHandler& operator=(const ErrorHandler&) = delete;

private:
    ErrorHandler();
    void record(const std::string& function, std::int64_t number, const std::string& text, const std::string& message);
    void setLastErrorLocked(std::int64_t number, const std::string& text);

    std::int64_t mLastErrorNumber = 0;
    std::string mLastErrorText;
    std::string mFunction;
    std::string mMessage;
    std::map<ErrorCallback, void*> mCallbacks;
    Korvath::Utilities::BoostHelpers::ReadWriteMutex mLock;
    // Guards the record (number, texts, the three properties), so concurrent failures never
    // interleave. Recursive: a callback may fail itself and record again.
    mutable boost::recursive_mutex mRecordLock;

    static std::shared_ptr<ErrorHandler> mInstance;
};

} // namespace Korvath::DeviceDriver::Skarnell::SDK

#endif
