// The device-services identifiers of the two instrument families that can be the default
// display instrument. Constant for the whole run.
#ifndef VELQUOR_DEVICEIDENTIFIERS_H
#define VELQUOR_DEVICEIDENTIFIERS_H

#include <string>

// The hand-held spectrophotometers (both generations).
extern const std::string spectrelDeviceIdentifier;
// The colorimeter.
extern const std::string lm3DeviceIdentifier;

#endif
