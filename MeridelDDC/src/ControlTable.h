// Every monitor control the library knows: its MCCS VCP code, its place in the per-monitor control
// records and its name.
#ifndef MERIDEL_CONTROLTABLE_H
#define MERIDEL_CONTROLTABLE_H

#include <array>
#include <cstdint>

namespace meridel {

using DMC_CONTROL = int32_t;
using DMC_CONTROL_INDEX = int32_t;

constexpr int kControlPlaces = 147;
constexpr int kNamedControlPlaces = 144;

// One control as last read from the monitor.
struct DigitalMonitorControl {
    DMC_CONTROL control = 0;
    uint8_t valid = 0;
    int16_t minimum = 0;
    int16_t maximum = 0;
    int16_t sControlValue = 0;
    int16_t scaledValue = 0;
    double scale = 0;
    const char* name = nullptr;
};

struct DigitalMonitorMCCS {
    std::array<DigitalMonitorControl, kControlPlaces> mccs {};
};

DMC_CONTROL GetVCPToControlMapValue(DMC_CONTROL_INDEX place);
DMC_CONTROL DMC_EnumerateByIndex(DMC_CONTROL_INDEX place);
// Places 0..143; null beyond.
const char* GetVCPToControlNameValue(DMC_CONTROL_INDEX place);
// The whole name table, place by place (null for the unnamed last places).
const std::array<const char*, kControlPlaces>& GetVCPStringNames();
const std::array<const char*, kControlPlaces>& DMC_ReturnStringNames();
DMC_CONTROL_INDEX DMC_GetIndexForControl(DMC_CONTROL code);
const char* DM_ReturnStringNameFromControl(DMC_CONTROL code);
// Values 0..13; null beyond.
const char* GetColorPresetName(int value);
const char* DM_ReturnColorPresetNameString(int value);

// Fills a record from one read: valid only with result code 0 and a maximum above 0 (scale
// 1000 / maximum); otherwise invalid with scale 0.
void fillControlRecord(DigitalMonitorControl& record, DMC_CONTROL code, int maximum, int current, bool readOk,
    int resultCode);
// A value in thousandths of the range made raw: false for an invalid record, scale 0 or a value
// outside [minimum, maximum].
bool scaledToRaw(const DigitalMonitorControl& record, int thousandths, int& raw);

} // namespace meridel

#endif
