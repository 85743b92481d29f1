// The display maker's monitor SDK as the Eizo interface uses it: the EM_ calls and the colour-mode
// numbers. Behind it stand simulated monitors only: with simulation on, one per scene display whose
// controls hold "eizo" = "1", or those a test adds; without simulation no monitor is listed.
#ifndef VELQUOR_EIZOSDK_H
#define VELQUOR_EIZOSDK_H

#include <cstdint>
#include <memory>
#include <string>

constexpr int EM_CM_CAL = 7;
constexpr int EM_CM_CGCAL1 = 28;
constexpr int EM_CM_CGCAL2 = 29;
constexpr int EM_CM_CGCAL3 = 30;

bool EM_CreateEizoDevice();
void EM_ReleaseEizoDevice();
int32_t EM_EnumMonitors(int number);
int EM_GetDisplayIDForMac(int32_t handle, uint32_t* displayID);
bool EM_SupportsProduct(int32_t handle);
int EM_GetProductSize(int32_t handle);
int EM_GetProduct(int32_t handle, char* buffer, int size);
int EM_GetColorMode(int32_t handle, int* mode);
int EM_SetColorMode(int32_t handle, int mode);
int EM_GetInputSource(int32_t handle, int* source);
bool EM_SupportsBrightness(int32_t handle);
int EM_GetBrightness(int32_t handle, int* value);
int EM_SetBrightness(int32_t handle, int value);
int EM_GetBrightnessRange(int32_t handle, int* minimum, int* maximum);
bool EM_SupportsGainForCurrentColorMode(int32_t handle);
int EM_GetGain(int32_t handle, int channel, int* value);
int EM_SetGain(int32_t handle, int channel, int value);
int EM_GetGainRange(int32_t handle, int* lower, int* upper);
bool EM_SupportsRGBLUTForCurrentColorMode(int32_t handle);
int EM_GetRGBLUT(int32_t handle, int channel, uint16_t* table);
int EM_SetRGBLUT(int32_t handle, int channel, const uint16_t* table);
int EM_GetRGBLUTDataRange(int32_t handle, uint16_t* lower, uint16_t* upper);
int EM_Save(int32_t handle, int flags);

namespace EizoSim {

struct Faults {
    bool noLut = false; // no colour mode has an RGB LUT
    bool saveFails = false; // EM_Save answers 0
    bool displayIdFails = false;
    bool productFails = false;
    bool unreachable = false; // the backlight gives at most a tenth of its light
};

struct MonitorState {
    int colorMode = 1;
    int inputSource = 20;
    int brightness = 75; // 0..100
    int gains[3] { 255, 255, 255 }; // 0..255
    uint16_t luts[3][256] {};
    uint16_t lutUpper = 4095;
    int saves = 0;
};

// A test's monitor: it drives the scene display it stands for (-1: none), and sits on host
// display hostDisplay.
void addMonitor(const std::string& product, int sceneDisplay, uint32_t hostDisplay);
void removeMonitors();
// Back to the environment's choice of monitors (the scene's under simulation).
void followEnvironment();
void setFaults(int number, const Faults& faults);
MonitorState state(int number);
void setState(int number, const MonitorState& state);

} // namespace EizoSim

#endif
