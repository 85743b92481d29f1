// The defaults of the caller-implemented instrument: an instrument built on them alone can do
// nothing beyond its pure operations. They live here so that the table and these bodies are the
// library's own, exported for the callers that derive from it.
#include "MeridelDDC/MeridelDDC.h"

// Releases nothing; an instrument that holds a device has to close it in its own destructor, as
// CMeridelCalibrator does.
CGenericCalibrator::~CGenericCalibrator() = default;

void CGenericCalibrator::MeasureFrequency() {}
// Both version strings are literals, so the caller must not free them.
const char* CGenericCalibrator::GetVersionString() { return "V0.0"; }
const char* CGenericCalibrator::GetToolkitVersionString() { return "v0.0"; }
// The reading is left as the caller had it; only the false result tells that nothing was measured.
bool CGenericCalibrator::MeasureAmbient(dYxy*) { return false; }
// The Supports queries answer false to agree with the refusing operations below. A derived
// instrument that adds a feature has to override the query together with the operation, as
// CMeridelCalibrator does for ambient measurement.
bool CGenericCalibrator::SupportsDarkCurrentMeasurement() { return false; }
bool CGenericCalibrator::SupportsDarkCurrentValueReturn() { return false; }
bool CGenericCalibrator::SupportsAmbientMeasurements() { return false; }
bool CGenericCalibrator::SupportsSetFrequency() { return false; }
bool CGenericCalibrator::SupportsSetIntegrationTimeSecs() { return false; }
bool CGenericCalibrator::SupportsRGBdataConversion() { return false; }
bool CGenericCalibrator::SupportsMATRIXreturn() { return false; }
bool CGenericCalibrator::CalibratorRequiresFrequencyBeforeDarkCurrent() { return false; }
bool CGenericCalibrator::SupportsNamedCalibrations() { return false; }
bool CGenericCalibrator::SetDarkCurrent(int) { return false; }
bool CGenericCalibrator::GetDarkCurrentValues(double*, double*, double*) { return false; }
bool CGenericCalibrator::SetIntegrationTimeSecs(double) { return false; }
bool CGenericCalibrator::GetIntegrationTimeSecs(double*) { return false; }
// Here 0 stands for no serial number, while the text overload returns false and writes nothing to
// the buffer.
long CGenericCalibrator::GetSerialNumber() { return 0; }
bool CGenericCalibrator::GetSerialNumber(char*) { return false; }
bool CGenericCalibrator::IsLuminanceOnlyDevice() { return false; }
int CGenericCalibrator::MeasureLumOnlyRedY() { return 0; }
int CGenericCalibrator::MeasureLumOnlyGreenY() { return 0; }
int CGenericCalibrator::MeasureLumOnlyBlueY() { return 0; }
// Does not write to the reading, so a caller should ask IsLuminanceOnlyDevice before relying on
// it.
void CGenericCalibrator::GetLumOnlyYxy(dYxy*) {}
void CGenericCalibrator::SetLumOnlyRedMonitorYxy(dYxy*) {}
void CGenericCalibrator::SetLumOnlyGreenMonitorYxy(dYxy*) {}
void CGenericCalibrator::SetLumOnlyBlueMonitorYxy(dYxy*) {}
bool CGenericCalibrator::CanSupportSpectralData() { return false; }
bool CGenericCalibrator::GetSpectralDataInfo(double*, double*, double*) { return false; }
void CGenericCalibrator::GetSpectralData(double*) {}
bool CGenericCalibrator::SupportsLEDs() { return false; }
// An empty body lets callers switch the LEDs without asking SupportsLEDs first.
void CGenericCalibrator::TurnLEDsOff() {}
void CGenericCalibrator::TurnLEDsOn() {}
int CGenericCalibrator::GetNumberOfLEDs() { return 0; }
void CGenericCalibrator::SetLEDs(unsigned char) {}
// A count of zero agrees with the lookups below, which refuse each index and name.
int CGenericCalibrator::GetNamedCalibrationCount() { return 0; }
bool CGenericCalibrator::GetNamedCalibrationFromIndex(int*, unsigned char*, unsigned int) { return false; }
bool CGenericCalibrator::SelectNamedCalibration(unsigned char*) { return false; }
bool CGenericCalibrator::SelectNamedCalibration(unsigned int) { return false; }
