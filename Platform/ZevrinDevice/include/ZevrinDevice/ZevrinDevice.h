// The device-services framework: values, the coder, measurements, device records, commands and
// responses, the device center and the log.
#ifndef ZEVRINDEVICE_ZEVRINDEVICE_H
#define ZEVRINDEVICE_ZEVRINDEVICE_H

#include "ZVArray.h"
#include "ZVBase.h"
#include "ZVCoder.h"
#include "ZVData.h"
#include "ZVDevice.h"
#include "ZVDeviceCenter.h"
#include "ZVDeviceConstants.h"
#include "ZVDictionary.h"
#include "ZVLog.h"
#include "ZVMeasurement.h"
#include "ZVMeasurementBuilder.h"
#include "ZVNumber.h"
#include "ZVString.h"

#endif
