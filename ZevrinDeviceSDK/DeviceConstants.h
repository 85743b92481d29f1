// The framework constants the client layer compares against, copied once at start-up.
#ifndef ZEVRINDEVICESDK_DEVICECONSTANTS_H
#define ZEVRINDEVICESDK_DEVICECONSTANTS_H

#include <string>

namespace ZevrinDevice {

// Same names as the framework's strings, so code inside the namespace reads these copies.
extern const std::string kZVDeviceAttributeIllumination;
extern const std::string kZVDeviceIlluminationM0;
extern const std::string kZVDeviceIlluminationM1;
extern const std::string kZVDeviceIlluminationM2;
extern const std::string kZVDeviceIdentifierSpectrel;
extern const std::string kZVDeviceHardwareRevision;

} // namespace ZevrinDevice

// The device-services identifiers of the hand-held spectrophotometer and of the colorimeter.
extern const std::string spectrelDeviceIdentifier;
extern const std::string lm3DeviceIdentifier;

#endif
