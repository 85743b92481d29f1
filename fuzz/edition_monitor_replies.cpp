// What the edition monitor answers over the bridge: any bytes as the reply frame of every query
// the controller makes, read through the real transport.
#include <cstddef>
#include <cstdint>

#include <D2XX/Simulation.h>

#include "FuzzSupport.h"
#include "OrdvaneDisplayConnection.h"
#include "OrdvaneDisplayController.h"

namespace {

class QuietConnection : public ColorCalibration::OrdvaneDisplayConnection {
public:
    void settle(unsigned int) override { }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    D2XX::setSimulation(true);
    D2XX::removeSimulatedBridges();
    auto bridge = D2XX::addSimulatedBridge("FUZZ0000001");
    auto owned = std::make_unique<QuietConnection>();
    owned->setByteDelay(0);
    ColorCalibration::OrdvaneDisplayController controller(std::move(owned));
    if (!controller.open((unsigned short)0))
        return 0;
    controller.displayConnection()->setRetryCount(3);
    bridge->setForcedReply(std::vector<uint8_t>(data, data + std::min<std::size_t>(size, 300)));
    QString serial;
    controller.getSerialNumber(serial);
    unsigned char major = 0, minor = 0;
    controller.firmwareVersion(major, minor);
    std::vector<unsigned char> values;
    controller.getHueSaturation(values);
    unsigned short brightness = 0;
    controller.receiveBrightness(brightness);
    unsigned char checksum = 0;
    controller.sendGetReadyToReceiveStatus(checksum);
    controller.isReadyToReceive();
    std::vector<unsigned char> reply;
    controller.displayConnection()->read(0x6E, reply, QStringLiteral("fuzz"), true);
    controller.close();
    D2XX::removeSimulatedBridges();
    return 0;
}
