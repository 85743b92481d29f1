#include "SDK/SkarnellDevice.h"

#include "SDK/ApiFrame.h"

namespace Korvath::DeviceDriver::Skarnell::SDK {

using Utilities::Configuration::Properties;

SkarnellDevice::SkarnellDevice(std::shared_ptr<LowLevel::LowLevelInterface> lowLevelInterface)
    : mProperties(std::make_unique<Properties>(&lowLevelInterface->GetProperties(), "SkarnellDevice"))
    , mLowLevelInterface(std::move(lowLevelInterface))
{
    mProperties->AddProperty<std::string>("SerialNumber", std::string(), false);
}

SkarnellDevice::~SkarnellDevice()
{
    // The interface first: its last release stops the event thread, which reads this set's group.
    mLowLevelInterface.reset();
    mProperties.reset();
}

SK_ResultType SkarnellDevice::SetOption(const char* key, const char* value)
{
    if (!key)
        Api::throwBadArgument("xKey must not be null");
    if (!value)
        Api::throwBadArgument("xValue must not be null");
    mProperties->SetValue(key, value);
    return SK_SUCCESS;
}

std::string SkarnellDevice::GetOption(const char* key) const
{
    if (!key)
        Api::throwBadArgument("xKey must not be null");
    return mProperties->GetValue<std::string>(key);
}

std::uint32_t SkarnellDevice::GetInfo(const char* key, unsigned char* text, std::size_t capacity)
{
    std::string reply;
    const std::uint16_t status = mLowLevelInterface->GetInfo(std::string(key ? key : ""), reply);
    if (getResult(status) == SK_SUCCESS)
        Api::copyText(text, reply, capacity);
    return status;
}

int SkarnellDevice::SimulateEvent(int n)
{
    try {
        mLowLevelInterface->GenerateInterrupt(n);
    } catch (...) {
    }
    return 1001;
}

} // namespace Korvath::DeviceDriver::Skarnell::SDK
