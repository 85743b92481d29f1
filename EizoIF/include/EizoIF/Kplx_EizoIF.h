// libZVEizoIF: the display maker's own monitors through its SDK: the list of monitors and where
// they lie on the desktop, their settings (colour mode, brightness, gains, internal LUTs), and the
// pre-calibration that measures a monitor with the caller's instrument.
#ifndef VELQUOR_KPLX_EIZOIF_H
#define VELQUOR_KPLX_EIZOIF_H

#include <MeridelDDC/MeridelDDC.h>

#include <cstdint>
#include <cstdio>

#define ZVEIZOIF_EXPORT __attribute__((visibility("default")))

struct ZV_EIZO_MONITOR {
    int32_t handle = 0;
    uint32_t displayID = 0;
    char productName[32] = {};
    int32_t left = 0, right = 0, top = 0, bottom = 0;
};

struct ZV_EIZO_SETTINGS {
    int32_t colorMode = 0;
    bool gainsValid = false;
    int32_t gains[3] = {};
    bool brightnessValid = false;
    int32_t brightness = 0;
    bool lutsValid = false;
    uint16_t redLut[256] = {};
    uint16_t greenLut[256] = {};
    uint16_t blueLut[256] = {};
};

// The library's own copy of the colour math: Y, x, y to XYZ, and XYZ to gamma-encoded sRGB.
ZVEIZOIF_EXPORT void Yxy2XYZ(const double Yxy[3], double XYZ[3]);
ZVEIZOIF_EXPORT void XYZ2RGB(const double XYZ[3], double RGB[3]);

class ZVEIZOIF_EXPORT Kplx_EizoIF_base {
public:
    static constexpr int kMaxMonitors = 32;

    Kplx_EizoIF_base();
    ~Kplx_EizoIF_base();

    virtual void GetDisplayCoordinates() = 0;
    virtual int GetEizoDisplayID(ZV_EIZO_MONITOR* monitor) = 0;
    virtual void MilliSecSleep(int milliseconds) = 0;
    virtual FILE* OpenLogFile(char* name) = 0;

    bool EizoIF_Init();
    bool EizoIF_CleanUp();
    bool GetDisplayArray();
    short GetNumberOfDisplays() const { return m_monitorCount; }
    short GetCurrentDisplay() const { return m_currentDisplay; }
    short GetDisplayIndex(short* index, int x, int y);
    uint32_t GetError() const { return m_error; }
    bool SaveSettings(short display, ZV_EIZO_SETTINGS* settings);
    bool RestoreSettings(short display, ZV_EIZO_SETTINGS* settings);
    bool GetInternalLUTs(short display, unsigned short* red, unsigned short* green, unsigned short* blue);
    bool SetInternalLUTs(short display, unsigned short* red, unsigned short* green, unsigned short* blue);
    bool SetInternalLUTsLinear(short display);
    bool GetRGBGains(short display);
    bool SetRGBGains(short display);
    bool CommitSettings(short display);
    bool SetSaturationContrast(short display);
    bool MeasureAndSettle(dYxy* reading, double tolerance);
    bool SetLuminance(short display, double luminance);
    bool SetColorTemperature(short display, double x, double y);
    bool PreCalibrate(CGenericCalibrator* calibrator, short display, double luminance, double x, double y);

    // The monitor at a display index; null outside the enumerated ones.
    const ZV_EIZO_MONITOR* monitor(short display) const;

protected:
    ZV_EIZO_MONITOR m_monitors[kMaxMonitors];
    short m_monitorCount = 0;
    ZV_EIZO_SETTINGS m_savedSettings;
    CGenericCalibrator* m_calibrator = nullptr;
    uint32_t m_error = 0;
    int32_t m_requestedGains[3] = {};
    int32_t m_maxGains[3] = {};
    bool m_deviceCreated = false;
    short m_currentDisplay = -1;
    int32_t m_currentGains[3] = {};

private:
    int32_t handleOf(short display) const;
};

// The desktop's implementation: bounds from the display registry's outputs, pauses through the
// program's pacing, logs in the program's log folder.
class ZVEIZOIF_EXPORT Kplx_EizoIF_mac : public Kplx_EizoIF_base {
public:
    void GetDisplayCoordinates() override;
    int GetEizoDisplayID(ZV_EIZO_MONITOR* monitor) override;
    void MilliSecSleep(int milliseconds) override;
    FILE* OpenLogFile(char* name) override;

    static Kplx_EizoIF_mac* m_instance;
};

#endif
