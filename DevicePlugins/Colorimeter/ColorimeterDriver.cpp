/*
 * Guards two optional driver calls and turns a reading into named colour values. The wrappers pass
 * the driver's status through, and representationsFor() works on plain numbers without touching
 * the device.
 */
#include "ColorimeterDriver.h"

#include "ZevrinDevice/ZVLog.h"

namespace colorimeter {

int autoMeasureYxy(uint16_t unit, double result[4])
{
    // A weak symbol the driver lacks has a null address; calling it would crash, so the address is
    // tested first.
    if (!&meridel::pod::qipAutoMeasureYxy) {
        ZVLogError("[colorimeter] - qipAutoMeasureYxy is not in this driver build\n");
        return kMissingDriverCall;
    }
    return meridel::pod::qipAutoMeasureYxy(unit, result);
}

int measureAmbient(uint16_t unit, double result[4])
{
    if (!&meridel::pod::qipMeasureAmbient) {
        ZVLogError("[colorimeter] - qipMeasureAmbient is not in this driver build\n");
        return kMissingDriverCall;
    }
    return meridel::pod::qipMeasureAmbient(unit, result);
}

bool representationsFor(
    const std::string& measurementMode, double Y, double x, double y, std::vector<Representation>& out)
{
    out.clear();
    // Written as a negation so that NaN is refused too; y is a divisor below.
    if (!(y > 0))
        return false;
    if (measurementMode == "Emissive") {
        out.push_back({ "yxY", { y, x, Y } });
        // With Y = 100, x = 0.25, y = 0.5 this gives X = 50, Y = 100, Z = 200 * 0.25 = 50.
        out.push_back({ "XYZ", { x * Y / y, Y, Y / y * (1.0 - x - y) } });
    } else if (measurementMode == "Ambient") {
        out.push_back({ "yxY", { y, x, Y } });
        out.push_back({ "LUX", { Y } });
    }
    // An unknown mode also ends here: true, with an empty list.
    return true;
}

} // namespace colorimeter
