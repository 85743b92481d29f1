// What follows a controller: pages, panels and measuring threads. Each listener gives empty bodies
// to the calls it ignores.
#ifndef ZEVRINDEVICESDK_IDEVICECONTROLLERLISTENER_H
#define ZEVRINDEVICESDK_IDEVICECONTROLLERLISTENER_H

#include <map>
#include <string>
#include <vector>

#include "Measurement.h"

namespace ZevrinDevice {

class DeviceController;

// A controller passes itself as the first argument, so one listener can follow several controllers
// and tell them apart by the pointer. Controllers with extra events derive their own listener type
// from this one and find it by dynamic_cast.
class IDeviceControllerListener {
public:
    virtual ~IDeviceControllerListener() = default;
    virtual void stepDidChange(DeviceController* controller, int step) = 0;
    virtual void didReceiveMeasurements(DeviceController* controller, const std::vector<Measurement>& measurements) = 0;
    virtual void calibrationDidBegin(DeviceController* controller) = 0;
    // RailvoDeviceController reports a success here with flag 1 and code 0, and sends a failure to
    // didFail instead.
    virtual void calibrationDidFinish(DeviceController* controller, int flag, int code) = 0;
    virtual void modeDidChange(DeviceController* controller, const std::string& mode) = 0;
    virtual void calibrationStatusDidChange(DeviceController* controller, int status) = 0;
    virtual void didFail(DeviceController* controller, int code) = 0;
    virtual void attributesDidChange(DeviceController* controller, const std::map<std::string, std::string>& changes)
        = 0;
    virtual void deviceStateDidChange(DeviceController* controller) = 0;
};

} // namespace ZevrinDevice

#endif
