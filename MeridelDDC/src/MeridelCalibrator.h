// The library's own instrument: the colorimeter pod through its C interface (the qip calls) on a
// device block of the object's own. Nothing in the library creates one; a caller that wants the
// pod as its instrument constructs it and hands it on.
#ifndef MERIDEL_MERIDELCALIBRATOR_H
#define MERIDEL_MERIDELCALIBRATOR_H

#include "CaldataBlock.h"

#include <MeridelDDC/MeridelDDC.h>

#include <cstdint>

namespace meridel {

class CMeridelCalibrator : public CGenericCalibrator {
public:
    // Status of the last open or attach.
    static constexpr int32_t kNotChosen = -100;
    static constexpr int32_t kNoFamily = -99;
    static constexpr int32_t kUnsupportedConnection = -98;
    static constexpr int32_t kGammaNotOpened = -97;
    static constexpr int32_t kSerialFailed = -1;
    // Device families and connections.
    enum Family : int32_t { GammaFamily = 0, ChromaFamily = 1, ChromaSerialFamily = 2 };
    enum Connection : int32_t { Serial = 0, Usb = 1, UsbAdapter = 2, UsbType11 = 5, NoGamma = -1 };

    CMeridelCalibrator();
    ~CMeridelCalibrator() override;

    bool InitializeCalibrator(void* device) override;
    bool CloseCalibrator() override;
    bool AutoAttach() override;
    bool AddExisting(void* device) override;
    bool MeasureYxy(dYxy* reading, short count) override;
    void MeasureFrequency() override;
    const char* GetVersionString() override { return m_version; }
    const char* GetToolkitVersionString() override;
    bool MeasureAmbient(dYxy* reading) override;
    bool SupportsTechnology(CAL_DISPLAY_TECHNOLOGY technology) override;
    bool SupportsDarkCurrentMeasurement() override;
    bool SupportsDarkCurrentValueReturn() override { return true; }
    bool SupportsAmbientMeasurements() override;
    bool SupportsSetFrequency() override;
    bool SupportsSetIntegrationTimeSecs() override;
    bool SupportsRGBdataConversion() override { return !IsLuminanceOnlyDevice(); }
    bool SupportsMATRIXreturn() override { return true; }
    bool CalibratorRequiresFrequencyBeforeDarkCurrent() override { return GetCalibratorType() == 11; }
    bool SetDarkCurrent(int count) override;
    bool GetDarkCurrentValues(double* red, double* green, double* blue) override;
    bool GetIntegrationTimeSecs(double* seconds) override;
    long GetSerialNumber() override;
    bool GetSerialNumber(char* text) override;
    bool SetDisplayTechnologyType(CAL_DISPLAY_TECHNOLOGY technology) override;
    bool GetRGBfromYxy(dYxy* reading, dRGB* rgb) override;
    bool GetRGB2XYZmatrix(double* matrix) override;
    int GetCalibratorType() override;
    bool IsLuminanceOnlyDevice() override;
    int MeasureLumOnlyRedY() override { return measureChannel(0); }
    int MeasureLumOnlyGreenY() override { return measureChannel(1); }
    int MeasureLumOnlyBlueY() override { return measureChannel(2); }
    void GetLumOnlyYxy(dYxy* reading) override;
    void SetLumOnlyRedMonitorYxy(dYxy* primary) override { m_primaries[0] = *primary; }
    void SetLumOnlyGreenMonitorYxy(dYxy* primary) override { m_primaries[1] = *primary; }
    void SetLumOnlyBlueMonitorYxy(dYxy* primary) override { m_primaries[2] = *primary; }
    bool SupportsLEDs() override;
    void TurnLEDsOff() override { SetLEDs(15); }
    void TurnLEDsOn() override { SetLEDs(0); }
    void SetLEDs(unsigned char mask) override;

    // Operations after the base interface.
    virtual int SetDarkCurrentValues(int count);
    virtual bool CalibratorDoesDarkCurrent();
    virtual void SetTechnology(CALIBRATOR_TECHNOLOGY technology);
    virtual CALIBRATOR_TECHNOLOGY GetTechnology() { return m_technology; }
    virtual bool SupportsTechnology(CALIBRATOR_TECHNOLOGY technology);
    virtual int MeasureYxyEx();
    virtual bool MeasureYxyCRTMode();
    virtual bool MeasureYxyCRTMode(dYxy* reading);
    virtual bool MeasureYxy(int count);
    virtual void SetMeasurementSpeed();
    virtual bool GetIntegrationTimeSeconds();
    virtual bool SetIntegrationTimeSeconds();
    virtual bool GetRGBfromYxy();
    virtual int CalcRedScaleFactor() { return MeasureLumOnlyRedY(); }
    virtual int CalcGreenScaleFactor() { return MeasureLumOnlyGreenY(); }
    virtual int CalcBlueScaleFactor() { return MeasureLumOnlyBlueY(); }
    virtual void CalcCorrectedScaleFactors();
    virtual int GetLumOnlyData();
    virtual void MeasureLumOnlyBlack();
    virtual bool SetIntegrationTimeSecs();
    virtual bool AttachWithInventoryInfo(pod::CALINVENTORY* inventory);
    int InitializeCalibratorSerial(unsigned short port);
    int CloseCalibratorSerial();
    int RxSensor() { return 0; }
    int TxSensor() { return 0; }

    // The choice InitializeCalibrator opens.
    void select(int32_t family, int32_t gammaConnection, int32_t chromaConnection)
    {
        m_family = family;
        m_gammaConnection = gammaConnection;
        m_chromaConnection = chromaConnection;
    }
    int32_t status() const { return m_status; }
    bool attached() const { return m_attached; }
    int32_t chromaConnection() const { return m_chromaConnection; }
    int32_t periods() const { return m_periods; }
    const dYxy& lastReading() const { return m_last; }
    pod::CaldataBlock* block() { return m_block; }
    void setSerialPort(int32_t port) { m_serialPort = port; }
    void setIntegrationTime(double seconds) { m_integrationTime = seconds; }
    double refreshPeriod() const { return m_refreshPeriod; }

private:
    bool openGammaFamily();
    void afterOpen();
    void takeSingleChannelFactors();
    int measureChannel(int channel);

    uint8_t m_header[pod::kCalHeaderSize] = {};
    int32_t m_status = kNotChosen;
    int32_t m_family = kNotChosen;
    int32_t m_gammaConnection = kNotChosen;
    int32_t m_chromaConnection = kNotChosen;
    char m_version[256] = "No Calibrator";
    char m_toolkitVersion[256] = {};
    int32_t m_serialPort = 1;
    uint8_t m_flags[3] = {};
    double m_matrix[9] = {};
    dYxy m_primaries[3] = { { 6.0, 0.618, 0.342, 0 }, { 20.0, 0.297, 0.603, 0 }, { 3.7, 0.15, 0.079, 0 } };
    double m_scale[3] = { 0.01711, 0.01397, 0.0172 };
    double m_channelLuminance[3] = {};
    double m_referenceLuminance[3] = { 1.0, 1.0, 1.0 };
    int32_t m_rawCount = 0;
    int32_t m_blackCount = 0;
    int32_t m_gammaValue = 0;
    uint16_t m_unit = 1;
    double m_ambient[3] = {};
    dYxy m_last;
    double m_lastRGB[3] = {};
    double m_integrationTime = 0;
    double m_refreshPeriod = 0;
    int32_t m_periods = 32;
    bool m_attached = false;
    pod::CaldataBlock m_ownBlock {};
    pod::CaldataBlock* m_block = &m_ownBlock;
    CALIBRATOR_TECHNOLOGY m_technology = CALIBRATOR_CRT;
};

} // namespace meridel

#endif
