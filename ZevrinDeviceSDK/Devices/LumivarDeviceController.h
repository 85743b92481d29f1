// The older colorimeter family's placeholder: every step operation does nothing and the class stays
// abstract, so nothing makes one.
#ifndef ZEVRINDEVICESDK_LUMIVARDEVICECONTROLLER_H
#define ZEVRINDEVICESDK_LUMIVARDEVICECONTROLLER_H

#include "DeviceController.h"

namespace ZevrinDevice {

class LumivarDeviceController : public DeviceController {
public:
    LumivarDeviceController();
    ~LumivarDeviceController() noexcept(false) override;

protected:
    void didCalibrate(const Command& command, int code) override;
    void didMeasure(const Command& command, const std::vector<Measurement>& measurements, int code) override;
    void onDeviceConnected() override;
    void onDeviceDisconnected() override;
    void prepareStep() override;
    DeviceControllerStep nextStep() override;
    void notifyStep() override;
};

} // namespace ZevrinDevice

#endif
