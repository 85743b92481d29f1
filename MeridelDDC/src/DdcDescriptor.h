// What the capability discovery learns about the monitor's controls, kept as the fixed 5,988-byte
// record that "ddc_descriptor.dat" and the per-monitor discovery file hold byte for byte, and the
// discovery that fills it by driving the monitor while the caller's painter and instrument work.
#ifndef MERIDEL_DDCDESCRIPTOR_H
#define MERIDEL_DDCDESCRIPTOR_H

#include "ByteRecord.h"
#include "Capabilities.h"
#include "MeridelDDC/MeridelDDC.h"

#include <cstdint>
#include <string>

namespace meridel {

class CVesaMonitorBase;

struct DisplayDDCDescriptor : ByteRecord<5988> {
    static constexpr int32_t kVersion = 2;
    static constexpr int kMaxPresets = 25;
    static constexpr int kGreySteps = 18;
    // Byte offsets.
    enum : size_t {
        Version = 0,
        USERPreset1Present = 4,
        RestoreColorDefaultsPresent = 5,
        RestoreFactoryDefaultsPresent = 6,
        SaturationCapable = 7,
        ExplicitWhitePointCapable = 8,
        DisplayIsColorimetricallyAdditive = 9,
        BlackPointAdjustmentCapable = 10,
        RGBGainsPresent = 11,
        RGBBiasPresent = 12,
        ColorTempIncPresent = 13,
        DisplayGammaAdjustmentPresent = 14,
        DisplayInternalLutPresent = 15,
        GammaMethod = 16,
        WhitePointMethod = 20,
        SaturationMethod = 24,
        ContrastControl = 28,
        BlackLevelControlKind = 32,
        LuminanceControl = 36,
        SaturationControl = 38,
        SaturationControlValue = 40,
        BlackLevelControl = 42,
        ColorTempPresetCount = 44,
        ColorTempPresets = 48, // 25 x {double kelvin, int32 VCP 0x14 value}
        ColorTempIncValue = 348,
        MeasuredWhite = 352,
        MeasuredRed = 384,
        MeasuredGreen = 416,
        MeasuredBlue = 448,
        MeasuredCyan = 480,
        MeasuredMagenta = 512,
        MeasuredYellow = 544,
        GreyRamp = 640,
        AdditivityRatios = 1216,
        AdditivityFlags = 1312,
        Capabilities = 1316,
        SavedControls = 5976,
    };

    DisplayDDCDescriptor() { setDefaults(); }
    void setDefaults();

    bool flag(size_t at) const { return u8(at) != 0; }
    void setFlag(size_t at, bool on) { setU8(at, on ? 1 : 0); }
    dYxy reading(size_t at) const;
    void setReading(size_t at, const dYxy& value);
    double presetKelvin(int i) const { return f64(ColorTempPresets + 12 * size_t(i)); }
    int32_t presetValue(int i) const { return s32(ColorTempPresets + 12 * size_t(i) + 8); }
    // The count as stored, held to the table's 25 entries.
    int presetCount() const;
    MonitorCapabilities capabilities() const;
    void setCapabilities(const MonitorCapabilities& caps);
    int16_t savedControl(int i) const { return s16(SavedControls + 2 * size_t(i)); }
};

enum CDisplayDDCDescriptor_Status_e : unsigned {
    kDDCStatusDone = 1,
    kDDCStatusNoScreen = 2,
    kDDCStatusNoUser1 = 3,
    kDDCStatusTooBright = 4,
    kDDCStatusTooDim = 5,
    kDDCStatusNoLuminanceControl = 6,
    kDDCStatusGainsConverged = 8,
};

// Paints (r, g, b) with the caller's painter and measures it once with the caller's instrument.
dYxy paintAndMeasure(CCalTargetDisplayBase* painter, CGenericCalibrator* instrument, int r, int g, int b);

class CDisplayDDCDescriptor {
public:
    static constexpr size_t kMaxName = 2047;

    unsigned DiscoverAll(float whiteX, float whiteY);
    void PrintDescriptorReport();
    bool PuckOnScreen();
    double MeasureContrastRatio();
    void MeasurePhotometry();
    void TestAdditivity();
    unsigned DiscoverColorTemperatureAdjustMethod();
    void DiscoverColorTemperaturePresets();
    void DiscoverRGBGains();
    void DiscoverRGBBiasControls();
    void DiscoverResetControls();
    unsigned DiscoverLuminanceControl();
    unsigned DiscoverSaturationValue();
    unsigned DiscoverColorAdditivity();
    unsigned DiscoverGammaMethod();
    void DiscoverBlackLevelControl() {}
    void DiscoverLuminanceSaturationControl() {}
    unsigned ResetToKnownState();
    void SaveControls();
    void RestoreControls();
    bool GetDDCDiscoveryFilename(std::string& path);
    void SaveDDCDiscovery();
    bool ReadDDCDiscovery(DisplayDDCDescriptor* record);
    static bool isChangeVisible(double reference, double value);

    DisplayDDCDescriptor record;
    CCalTargetDisplayBase* painter = nullptr;
    CGenericCalibrator* instrument = nullptr;
    CVesaMonitorBase* monitor = nullptr;
    double contrastRatios[256] = {};
    std::string name; // the monitor's displayable name, at most kMaxName characters

private:
    dYxy measure(int r, int g, int b) { return paintAndMeasure(painter, instrument, r, g, b); }
    bool read(int control, int* current = nullptr, int* maximum = nullptr);
    void write(int control, int value);
    // "<displayable name><suffix>" in the data folder, by the library's base-name rule.
    std::string traceFile(const char* suffix) const;
};

// Reads "ddc_descriptor.dat" into record: only a file of exactly 5,988 bytes with version 2 is
// taken; anything else leaves record as it was and answers false.
bool readDescriptorFile(const std::string& path, DisplayDDCDescriptor& record);
// The same rule on bytes already read.
bool takeDescriptorBytes(const void* bytes, size_t size, DisplayDDCDescriptor& record);

} // namespace meridel

#endif
