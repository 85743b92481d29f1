// The driver's own failure report: a number (mapped to a result code at the C boundary), a message
// and the trace entries of the operations it passed.
#ifndef SKARNELL_UTILITIES_SKARNELLEXCEPTION_H
#define SKARNELL_UTILITIES_SKARNELLEXCEPTION_H

#include "Utilities/Exceptions.h"
#include "Utilities/Logging/Loggable.h"

#include <cstdint>

namespace Korvath::DeviceDriver::Skarnell {

class SkarnellException : public ::Korvath::Utilities::Exceptions::RuntimeException,
                          private ::Korvath::Utilities::Logging::Loggable {
public:
    SkarnellException(std::int64_t number, const std::string& message, const std::string& entry);
    SkarnellException(const SkarnellException& other);
    ~SkarnellException() override;

    std::int64_t GetNumber() const { return mNumber; }

private:
    std::int64_t mNumber;
};

} // namespace Korvath::DeviceDriver::Skarnell

#define SKARNELL_THROW(number, message)                                                                                \
    throw ::Korvath::DeviceDriver::Skarnell::SkarnellException((number), (message), SKARNELL_TRACE_ENTRY())

#endif
