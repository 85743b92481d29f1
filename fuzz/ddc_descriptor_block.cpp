// A display descriptor block as a file hands it over (34,112 bytes; shorter inputs padded with
// zeros): its colour data and device LUT go through the monitor model's colour operations.
#include "Backends.h"
#include "ColorMath.h"
#include "Dsdb.h"
#include "Monitor.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The LUTs go nowhere: never onto a real display's ramp.
    static const bool quiet = [] {
        meridel::Backends b;
        b.setTransfer = [](std::uint32_t, const float*, const float*, const float*, int) { return true; };
        b.getTransfer = [](std::uint32_t, float*, float*, float*, int) { return -1; };
        b.outputs = [] { return std::vector<meridel::DesktopOutput> {}; };
        meridel::test::installBackends(b);
        return true;
    }();
    (void)quiet;
    meridel::CVesaMonitor monitor;
    auto& bytes = monitor.dsdb.block.bytes;
    std::copy(data, data + std::min(size, bytes.size()), bytes.begin());
    meridel::MonitorColorData colour = monitor.dsdb.block.colorData();
    meridel::FindMonitorXYZFromDefaults(colour);
    meridel::FindControlXYZ2ControlMatrix(colour);
    meridel::CalcMonitorXYZfromYxyDefaults(colour);
    std::int32_t X, Y, Z;
    meridel::ICCCalcMediaWhiteXYZ(&X, &Y, &Z, colour);
    meridel::MakeICCXYZFromYxy(&X, &Y, &Z, colour.white.Y, colour.white.x, colour.white.y);
    meridel::CMDGammaRamp ramp;
    monitor.LUTIsValid(ramp);
    monitor.photometryRead = true;
    monitor.SetGammaAbsolute(2.2);
    monitor.SetColorTempEDIDbased(6500);
    (void)monitor.GetChromaticities();
    return 0;
}
