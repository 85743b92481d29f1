// Everything the library keeps about one monitor: the fixed 34,112-byte descriptor block and its
// holder, saved per monitor as "DSDB_<name>_<serial>" in the descriptor folder.
#ifndef MERIDEL_DSDB_H
#define MERIDEL_DSDB_H

#include "ByteRecord.h"
#include "ColorMath.h"
#include "ControlTable.h"

#include <cstdint>
#include <string>

namespace meridel {

struct DisplaySystemDescriptorBlock : ByteRecord<34112> {
    static constexpr uint32_t kVersion = 15;
    static constexpr size_t kPreset = 12;
    static constexpr size_t kControls = 3360;
    static constexpr size_t kControlRecordSize = 28;
    static constexpr size_t kColorData = 7476;
    static constexpr size_t kEdid = 8468;
    static constexpr size_t kRunsDigitally = 8740;
    static constexpr size_t kTechnology = 8744;
    static constexpr size_t kBiasesReversed = 8748;
    static constexpr size_t kGainsAdjustable = 8753;
    static constexpr size_t kDigitalColorTemp = 33394;
    static constexpr size_t kDisplayableName = 33116;
    static constexpr size_t kPreferredPreset = 33396;
    static constexpr size_t kLastWarning = 33844;
    static constexpr size_t kCalibrationPeriod = 33848;
    static constexpr size_t kWarningPeriod = 33852;
    static constexpr size_t kCalibrationTime = kPreset + 1792;
    static constexpr size_t kDeviceLut = 1808;
    static constexpr size_t kInternalLutDepth = 33372;
    static constexpr size_t kInternalLutChannels = 33376;

    // The colour data's fields at their offsets from 7476; the bytes between them stay as they are.
    MonitorColorData colorData() const;
    void setColorData(const MonitorColorData& data);
    // The monitor model's device LUT: red, green, blue, 256 entries each.
    void loadDeviceLut(uint16_t out[3][256]) const;
    void storeDeviceLut(const uint16_t lut[3][256]);

    // Control records: 28 bytes each; the name pointer's 4 bytes stay zero (names go by code).
    void storeControls(const DigitalMonitorMCCS& controls);
    void loadControls(DigitalMonitorMCCS& controls) const;
};

class CDSDB {
public:
    CDSDB();
    virtual ~CDSDB() = default;

    void SetOverriddenGains(int16_t red, int16_t green, int16_t blue);
    bool GetOverriddenGains(int16_t* red, int16_t* green, int16_t* blue) const;
    void SetOverriddenBiases(int16_t red, int16_t green, int16_t blue);
    bool GetOverriddenBiases(int16_t* red, int16_t* green, int16_t* blue) const;
    void SetLutDoubleRed(const double curve[18]);
    void SetLutDoubleGreen(const double curve[18]);
    void SetLutDoubleBlue(const double curve[18]);
    void SetLutDoubleVals(const double red[18], const double green[18], const double blue[18]);
    bool GetLutDoubleVals(double red[18], double green[18], double blue[18]) const;

    DisplaySystemDescriptorBlock block;

private:
    void setCurve(size_t at, const double curve[18]);
    bool m_curveSet[3] = { false, false, false };
};

} // namespace meridel

#endif
