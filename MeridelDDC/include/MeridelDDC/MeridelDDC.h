// libMeridelDDC's public interface: seven C functions that check, name, discover and pre-calibrate
// the monitor under a desktop point over DDC/CI, and the two classes the caller implements to paint
// patches and to measure them.
//
// The library takes no lock: a caller must not let two of these calls overlap. The painter and the
// instrument handed to MeridelDDCInit are borrowed; they must stay alive while any call may run and
// the library never deletes them. Both are called synchronously on the calling thread.
#ifndef MERIDELDDC_MERIDELDDC_H
#define MERIDELDDC_MERIDELDDC_H

#include <cstdint>

#if defined(__GNUC__)
#define MERIDELDDC_EXPORT __attribute__((visibility("default")))
#else
#define MERIDELDDC_EXPORT
#endif

// One reading: luminance in cd/m2, CIE 1931 chromaticity and z = 1 - x - y (an instrument may leave
// z alone; the library reads Y, x and y only).
struct dYxy {
    double Y = 0, x = 0, y = 0, z = 0;
};

struct dRGB {
    double R = 0, G = 0, B = 0;
};

// The display a caller asks the instrument to measure.
enum CAL_DISPLAY_TECHNOLOGY {
    CAL_DISPLAY_CRT = 1,
    CAL_DISPLAY_LCD = 2,
    CAL_DISPLAY_AMBIENT = 16,
};

// Which of a pod's calibrations is in use (CRT 1 -> 0, LCD 2 -> 1).
enum CALIBRATOR_TECHNOLOGY {
    CALIBRATOR_CRT = 0,
    CALIBRATOR_LCD = 1,
};

// The caller's patch painter. The library writes red, green and blue (0..255) and then calls
// DisplayColor(0), which must return only once the patch is on screen and settled: the library
// measures right after it returns. The layout is fixed: the caller passes the address of this
// sub-object.
class CCalTargetDisplayBase {
public:
    virtual ~CCalTargetDisplayBase() = default;
    virtual void DisplayColor(int unused) = 0;
    // Never called by the library.
    virtual void ShowTarget() = 0;
    virtual void HideTarget() = 0;

    // The painter's own, never read or written by the library.
    void* painterData = nullptr;
    int16_t red = 0;
    int16_t green = 0;
    int16_t blue = 0;
};

// The caller's instrument. The library calls InitializeCalibrator(nullptr) once from MeridelDDCInit
// and MeasureYxy(reading, 1) for each patch; the reading left in the record is used whatever the
// result, so an instrument that cannot measure must still leave a defined reading there.
// Operations that are not pure have the defaults below (false, 0, "V0.0", "v0.0" or nothing).
class MERIDELDDC_EXPORT CGenericCalibrator {
public:
    virtual ~CGenericCalibrator();
    virtual bool InitializeCalibrator(void* device) = 0;
    virtual bool CloseCalibrator() = 0;
    virtual bool AutoAttach() = 0;
    virtual bool AddExisting(void* device) = 0;
    virtual bool MeasureYxy(dYxy* reading, short count) = 0;
    virtual void MeasureFrequency();
    virtual const char* GetVersionString();
    virtual const char* GetToolkitVersionString();
    virtual bool MeasureAmbient(dYxy* reading);
    virtual bool SupportsTechnology(CAL_DISPLAY_TECHNOLOGY technology) = 0;
    virtual bool SupportsDarkCurrentMeasurement();
    virtual bool SupportsDarkCurrentValueReturn();
    virtual bool SupportsAmbientMeasurements();
    virtual bool SupportsSetFrequency();
    virtual bool SupportsSetIntegrationTimeSecs();
    virtual bool SupportsRGBdataConversion();
    virtual bool SupportsMATRIXreturn();
    virtual bool CalibratorRequiresFrequencyBeforeDarkCurrent();
    virtual bool SupportsNamedCalibrations();
    virtual bool SetDarkCurrent(int mode);
    virtual bool GetDarkCurrentValues(double* red, double* green, double* blue);
    virtual bool SetIntegrationTimeSecs(double seconds);
    virtual bool GetIntegrationTimeSecs(double* seconds);
    virtual long GetSerialNumber();
    virtual bool GetSerialNumber(char* text);
    virtual bool SetDisplayTechnologyType(CAL_DISPLAY_TECHNOLOGY technology) = 0;
    virtual bool GetRGBfromYxy(dYxy* reading, dRGB* rgb) = 0;
    virtual bool GetRGB2XYZmatrix(double* matrix) = 0;
    virtual int GetCalibratorType() = 0;
    virtual bool IsLuminanceOnlyDevice();
    virtual int MeasureLumOnlyRedY();
    virtual int MeasureLumOnlyGreenY();
    virtual int MeasureLumOnlyBlueY();
    virtual void GetLumOnlyYxy(dYxy* reading);
    virtual void SetLumOnlyRedMonitorYxy(dYxy* primary);
    virtual void SetLumOnlyGreenMonitorYxy(dYxy* primary);
    virtual void SetLumOnlyBlueMonitorYxy(dYxy* primary);
    virtual bool CanSupportSpectralData();
    virtual bool GetSpectralDataInfo(double* first, double* last, double* step);
    virtual void GetSpectralData(double* data);
    virtual bool SupportsLEDs();
    virtual void TurnLEDsOff();
    virtual void TurnLEDsOn();
    virtual int GetNumberOfLEDs();
    virtual void SetLEDs(unsigned char mask);
    virtual int GetNamedCalibrationCount();
    virtual bool GetNamedCalibrationFromIndex(int* index, unsigned char* name, unsigned int size);
    virtual bool SelectNamedCalibration(unsigned char* name);
    virtual bool SelectNamedCalibration(unsigned int index);
};

extern "C" {

// Codes of MeridelDDCCheckMonitor and MeridelDDCIsMonitorSupported: 1 can be driven, 3 no usable
// capabilities string, 4 MCCS version below 2.0 (the check only), 5 no DDC support, 6 DDC turned off
// by the monitor's definition file, 7 not an LCD, 12 no monitor under the point.
// Codes of MeridelDiscoverMonitor and MeridelDoPrecalibration: 1 done, 5 no User 1 preset or no
// gains, 8 the instrument does not see the screen, 9 too bright, 10 too dim, 11 no luminance
// control, 12 no monitor under the point (or the gains did not converge), 0 anything else
// (MeridelDiscoverMonitor: also when "ddc_descriptor.dat" cannot be written).

// Takes the inventory of monitors, writes the diagnostics files and reads the stored descriptor.
// Returns 1.
MERIDELDDC_EXPORT int MeridelDDCInit(CCalTargetDisplayBase* painter, CGenericCalibrator* instrument);
MERIDELDDC_EXPORT int MeridelDDCCheckMonitor(int x, int y);
MERIDELDDC_EXPORT int MeridelDDCIsMonitorSupported(int x, int y);
// Writes at most 256 bytes (the terminating zero included) into name. 1 with the EDID's name, 0 when
// there is none or no monitor lies under the point (the buffer is then unchanged).
MERIDELDDC_EXPORT int MeridelDDCGetMonitorName(int x, int y, char* name);
// Stores the host's display number of the monitor under the point; 0 and *id unchanged when none.
MERIDELDDC_EXPORT int MeridelDDCGetMonitorDirectDeviceID(int x, int y, unsigned int* id);
// Measures what the monitor's controls do and stores it in "ddc_descriptor.dat". whiteX and whiteY:
// the white point asked for later (only whether both are above 0 matters).
MERIDELDDC_EXPORT int MeridelDiscoverMonitor(int x, int y, float whiteX, float whiteY);
// Brings the monitor's controls near the luminance (cd/m2) and, when whiteX and whiteY are above 0,
// the white point.
MERIDELDDC_EXPORT int MeridelDoPrecalibration(int x, int y, float luminance, float whiteX, float whiteY);

} // extern "C"

#endif
