#include "SDK/InterfaceLogger.h"

namespace Korvath::DeviceDriver::Skarnell::Utilities {

InterfaceLogger::InterfaceLogger(const std::string& channel, const std::string& functionName)
    : Loggable(channel)
    , mFunctionName(functionName)
{
}

InterfaceLogger::InterfaceLogger(const std::string& channel)
    : Loggable(channel)
{
}

InterfaceLogger::~InterfaceLogger()
{
    mParameters.clear();
}

void InterfaceLogger::AddParameter(
    const std::string& name, std::shared_ptr<FunctionParameterBase> holder, Direction direction)
{
    if (direction == Out || direction == InOut)
        mParameters[name] = std::move(holder);
}

std::shared_ptr<FunctionParameterBase> InterfaceLogger::KeptParameter(const std::string& name) const
{
    const auto found = mParameters.find(name);
    return found == mParameters.end() ? nullptr : found->second;
}

} // namespace Korvath::DeviceDriver::Skarnell::Utilities
