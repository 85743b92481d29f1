#include "DeviceConstants.h"

#include "Type.h"
#include "ZevrinDevice/ZVDeviceConstants.h"

namespace ZevrinDevice {

const std::string kZVDeviceAttributeIllumination = detail::text(::kZVDeviceAttributeIllumination);
const std::string kZVDeviceIlluminationM0 = detail::text(::kZVDeviceIlluminationM0);
const std::string kZVDeviceIlluminationM1 = detail::text(::kZVDeviceIlluminationM1);
const std::string kZVDeviceIlluminationM2 = detail::text(::kZVDeviceIlluminationM2);
const std::string kZVDeviceIdentifierSpectrel = detail::text(::kZVDeviceIdentifierSpectrel);
const std::string kZVDeviceHardwareRevision = detail::text(::kZVDeviceHardwareRevision);

} // namespace ZevrinDevice

const std::string spectrelDeviceIdentifier = ZevrinDevice::kZVDeviceIdentifierSpectrel;
const std::string lm3DeviceIdentifier = "lm3";
