// "ddc_descriptor.dat" or a per-monitor discovery file as a file hands it over: when the reader
// takes it, the pre-calibration runs on what it says, against an instrument that reads a fixed
// white (and, in turn, one that reads nothing) and no monitor.
#include "DdcDescriptor.h"
#include "PreCalibration.h"

#include <cstddef>
#include <cstdint>

namespace {

class FixedInstrument : public CGenericCalibrator {
public:
    bool InitializeCalibrator(void*) override { return true; }
    bool CloseCalibrator() override { return true; }
    bool AutoAttach() override { return true; }
    bool AddExisting(void*) override { return true; }
    bool MeasureYxy(dYxy* reading, short) override
    {
        *reading = blind ? dYxy {} : dYxy { 100, 0.3127, 0.329, 0.3583 };
        return !blind;
    }
    bool SupportsTechnology(CAL_DISPLAY_TECHNOLOGY) override { return true; }
    bool SetDisplayTechnologyType(CAL_DISPLAY_TECHNOLOGY) override { return true; }
    bool GetRGBfromYxy(dYxy*, dRGB*) override { return false; }
    bool GetRGB2XYZmatrix(double*) override { return false; }
    int GetCalibratorType() override { return 9999; }
    bool blind = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    meridel::DisplayDDCDescriptor record;
    if (!meridel::takeDescriptorBytes(data, size, record))
        return 0;
    (void)record.presetCount();
    (void)record.capabilities().presetCount();
    FixedInstrument instrument;
    meridel::CDDC_CalMethods run;
    run.record = &record;
    run.instrument = &instrument;
    run.targetX = 0.3127;
    run.targetY = 0.329;
    run.targetLuminance = 80;
    (void)run.DoCalibration();
    run.bypassRGBGains = false;
    (void)run.SetWhitePointRGBGains();
    instrument.blind = true;
    (void)run.DoCalibration();
    return 0;
}
