#include "Utilities/SkarnellException.h"

namespace Korvath::DeviceDriver::Skarnell {

namespace {
const char kChannel[] = "Skarnell.SkarnellException";
}

SkarnellException::SkarnellException(std::int64_t number, const std::string& message, const std::string& entry)
    : RuntimeException(message, entry)
    , Loggable(kChannel)
    , mNumber(number)
{
}

SkarnellException::SkarnellException(const SkarnellException& other)
    : RuntimeException(other)
    , Loggable(kChannel)
    , mNumber(other.mNumber)
{
}

SkarnellException::~SkarnellException() = default;

} // namespace Korvath::DeviceDriver::Skarnell
