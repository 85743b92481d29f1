// A display descriptor block as a file hands it over (34,112 bytes; shorter inputs padded with
// zeros): its colour data and device LUT go through the monitor model's colour operations.
#include "ColorMath.h"
#include "Dsdb.h"
#include "Monitor.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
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
