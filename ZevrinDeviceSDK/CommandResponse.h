// A device's answer to a command: its code, and the measurements or data it carries.
#ifndef ZEVRINDEVICESDK_COMMANDRESPONSE_H
#define ZEVRINDEVICESDK_COMMANDRESPONSE_H

#include <string>
#include <vector>

#include "Command.h"
#include "Data.h"
#include "Measurement.h"
#include "Type.h"
#include "ZevrinDevice/ZVDevice.h"

namespace ZevrinDevice {

class CommandResponse : public Type {
public:
    CommandResponse(ZVTypeRef handle, bool owns)
        : Type(handle, owns)
    {
    }

    // A copy of the command answered, owned.
    Command command() const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        ZVDeviceCommandRef command = ZVDeviceCommandResponseCopyCommand(response());
        if (!command)
            throw ZEVRIN_DEVICE_EXCEPTION("NULL value");
        return Command(command, true);
    }

    std::string devicePath() const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        return command().devicePath();
    }

    // 0 is success, else a device error code.
    int errorCode() const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        return ZVDeviceCommandResponseGetCode(response());
    }

    bool containsMeasurements() const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        return ZVDeviceCommandResponseContainsMeasurementSet(response());
    }

    // The set's measurements in order, null entries left out; each shares the set's measurement.
    std::vector<Measurement> measurements() const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        const detail::Owned<ZVMeasurementSetRef> set(ZVDeviceCommandResponseCopyMeasurementSet(response()));
        if (!set)
            throw ZEVRIN_DEVICE_EXCEPTION("NULL value");
        std::vector<Measurement> result;
        const ZVIndex count = ZVMeasurementSetGetCount(set.get());
        result.reserve(size_t(count > 0 ? count : 0));
        for (ZVIndex i = 0; i < count; ++i) {
            if (ZVMeasurementRef measurement = ZVMeasurementSetGetMeasurementAtIndex(set.get(), i))
                result.emplace_back(measurement, false);
        }
        return result;
    }

    // The response's data, not owned.
    Data data() const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        ZVDataRef data = ZVDeviceCommandResponseGetData(response());
        if (!data)
            throw ZEVRIN_DEVICE_EXCEPTION("NULL value");
        return Data(data, false);
    }

private:
    ZVDeviceCommandResponseRef response() const { return detail::as<ZVDeviceCommandResponseRef>(typeRef()); }
};

} // namespace ZevrinDevice

#endif
