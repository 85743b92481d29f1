// The device-services identifiers of the two instrument families that can be the default
// display instrument. Constant for the whole run. They are defined once, by the device-services
// client layer, which copies them from the framework at start-up.
#ifndef VELQUOR_DEVICEIDENTIFIERS_H
#define VELQUOR_DEVICEIDENTIFIERS_H

#include "DeviceConstants.h"

#endif
