#include "DeviceIdentifiers.h"

// Must equal the device-services framework's kZVDeviceIdentifierSpectrel; take it from there once
// the framework is built.
const std::string spectrelDeviceIdentifier = "Spectrel";
const std::string lm3DeviceIdentifier = "lm3";
