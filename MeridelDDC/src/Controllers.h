// The objects through which a monitor model talks to its monitor: the base with offsets and
// remapping, the MCCS controller, the i2c-dev controller of the graphics driver's bus and the null
// controller of a monitor without a working DDC/CI channel.
#ifndef MERIDEL_CONTROLLERS_H
#define MERIDEL_CONTROLLERS_H

#include "ControlTable.h"
#include "DdcMessages.h"

#include <array>
#include <cstdint>
#include <string>

namespace meridel {

class CVesaMonitor;

class CDigitalController {
public:
    CDigitalController();
    virtual ~CDigitalController() = default;
    virtual const char* GetControllerType();
    virtual bool OpenDevice(VESAMonitorContext* context, int index);
    virtual bool CloseDevice(VESAMonitorContext* context, int index);
    virtual int SetVCPFeature(VESAMonitorContext context, DMC_CONTROL control, int value);
    virtual int GetVCPFeatureEx(VESAMonitorContext context, DMC_CONTROL control, int* maximum, int* current,
        int* resultCode);
    virtual bool FindPhotometry(VESAMonitorContext context, DigitalMonitorMCCS& table);
    virtual bool FindGeometry(VESAMonitorContext context, DigitalMonitorMCCS& table);
    virtual bool FindImage(VESAMonitorContext context, DigitalMonitorMCCS& table);
    virtual int GetEDIDBlock(VESAMonitorContext context, int offset, uint8_t* block128);
    virtual void SetMonitorObject(CVesaMonitor* monitor);
    virtual int GetCapabilities(VESAMonitorContext context, uint8_t* buffer, int* length);
    virtual bool IsDigitallyEnabled();
    virtual bool InitLocalData();
    virtual bool FindDDCPhotometry(VESAMonitorContext context, DigitalMonitorMCCS& table);
    virtual bool FindDDCGeometry(VESAMonitorContext context, DigitalMonitorMCCS& table);
    virtual bool FindDDCImage(VESAMonitorContext context, DigitalMonitorMCCS& table);
    virtual bool DDC_GetControl(VESAMonitorContext context, DMC_CONTROL control, DigitalMonitorControl& out);
    virtual bool IsSoftwareDDC();
    virtual void SetDMCOffset(DMC_CONTROL control, int16_t value);
    virtual int16_t GetDMCOffset(DMC_CONTROL control);
    virtual DMC_CONTROL GetMappedControl(DMC_CONTROL control);
    virtual void SetMappedControl(DMC_CONTROL control, DMC_CONTROL mapped);
    virtual bool SaveMonitorSettings(VESAMonitorContext context);
    virtual bool EnableOnScreenControls(VESAMonitorContext context, bool enable);
    virtual bool CanProbeForBrightness();
    virtual bool CanProbeForContrast();
    virtual bool DefaultBrightnessEnabledValue();
    virtual bool DefaultContrastEnabledValue();
    virtual void SetInternalLUTDepth(int32_t depth);
    virtual void SetInternalLUTChannels(int32_t channels);
    virtual int32_t GetInternalLUTDepth();
    virtual int32_t GetInternalLUTChannels();
    virtual int SupportsDDC(VESAMonitorContext context);
    virtual bool SupportsDisplayHardwareLUT(VESAMonitorContext context);
    virtual bool GetDisplayHardwareLUT(uint16_t* red, uint16_t* green, uint16_t* blue, int count);
    virtual bool SetDisplayHardwareLUT(const uint16_t* red, const uint16_t* green, const uint16_t* blue, int count);

    CVesaMonitor* monitor() const { return m_monitor; }

protected:
    std::array<int16_t, 256> m_offsets {};
    std::array<DMC_CONTROL, 256> m_mapped {};
    int32_t m_lutDepth = 0;
    int32_t m_lutChannels = 0;
    CVesaMonitor* m_monitor = nullptr;

private:
    bool fillControls(VESAMonitorContext context, DigitalMonitorMCCS& table, const uint8_t* codes, int count);
};

class CMCCSController : public CDigitalController {
public:
    int SupportsDDC(VESAMonitorContext context) override;
    bool SupportsDisplayHardwareLUT(VESAMonitorContext context) override;

private:
    bool m_lutProbed = false;
    bool m_lutSupported = false;
};

// The graphics driver's bus through i2c-dev: the controller of the main road.
class CMacDDCCIController : public CMCCSController {
public:
    explicit CMacDDCCIController(CVesaMonitor* monitor = nullptr);
    ~CMacDDCCIController() override;

    const char* GetControllerType() override;
    int SetVCPFeature(VESAMonitorContext context, DMC_CONTROL control, int value) override;
    int GetVCPFeatureEx(VESAMonitorContext context, DMC_CONTROL control, int* maximum, int* current,
        int* resultCode) override;
    int GetEDIDBlock(VESAMonitorContext context, int offset, uint8_t* block128) override;
    int GetCapabilities(VESAMonitorContext context, uint8_t* buffer, int* length) override;
    bool IsSoftwareDDC() override;
    bool SaveMonitorSettings(VESAMonitorContext context) override;
    bool EnableOnScreenControls(VESAMonitorContext context, bool enable) override;
    int SupportsDDC(VESAMonitorContext context) override;

    virtual bool OpenDevice(VESAMonitorContext context, int index);
    virtual int CloseDevice(VESAMonitorContext context, int index);
    virtual int SetVCPFeatureUtil(VESAMonitorContext context, DMC_CONTROL control, int value);
    virtual int LoGetVCPFeatureUtil(VESAMonitorContext* context, DMC_CONTROL control, int* maximum, int* current,
        int* resultCode, int delay);
    virtual int LoGetVCPFeatureEx(VESAMonitorContext* context, DMC_CONTROL control, int* maximum, int* current,
        int* resultCode, int delay);

    using CDigitalController::CloseDevice;
    using CDigitalController::OpenDevice;

    uint32_t GetDisplayID() const { return m_displayId; }
    void SetDisplayID(uint32_t id) { m_displayId = id; }
    // The i2c-dev node of the display's bus ("/dev/i2c-4").
    const std::string& GetBusPath() const { return m_busPath; }
    void SetBusPath(std::string path) { m_busPath = std::move(path); }
    bool isOpen() const { return m_opened; }

    // One write-only and one read-only transfer to the monitor's DDC/CI address.
    int SendI2CMessage(const uint8_t* message, int length);
    int GetAB_I2CMessage(uint8_t* buffer, int* length, int readCount);

private:
    void logErrno(const char* what, int error);

    uint32_t m_displayId = 0;
    std::string m_busPath;
    int m_fd = -1;
    bool m_opened = false;
};

// The USB adapter cable's path (no exported function constructs it).
class CEnableCableController : public CMCCSController {
public:
    explicit CEnableCableController(CVesaMonitor* monitor = nullptr);
    ~CEnableCableController() override;
    const char* GetControllerType() override;
    bool OpenDevice(VESAMonitorContext* context, int index) override;
    bool CloseDevice(VESAMonitorContext* context, int index) override;
    int SetVCPFeature(VESAMonitorContext context, DMC_CONTROL control, int value) override;
    int GetVCPFeatureEx(VESAMonitorContext context, DMC_CONTROL control, int* maximum, int* current,
        int* resultCode) override;
    int GetEDIDBlock(VESAMonitorContext context, int offset, uint8_t* block128) override;
    int GetCapabilities(VESAMonitorContext context, uint8_t* buffer, int* length) override;
    bool SaveMonitorSettings(VESAMonitorContext context) override;
    bool EnableOnScreenControls(VESAMonitorContext context, bool enable) override;
    bool CanProbeForBrightness() override { return true; }
    bool CanProbeForContrast() override { return true; }

private:
    VESAMonitorContext* m_context = nullptr;
};

class CNullController : public CDigitalController {
public:
    explicit CNullController(CVesaMonitor* monitor = nullptr);
    const char* GetControllerType() override;
    bool IsDigitallyEnabled() override;
    bool DefaultBrightnessEnabledValue() override;
    bool DefaultContrastEnabledValue() override;
};

// The shared controller of every monitor without one of its own; one of the library's static objects.
extern CNullController nullController;

// Opens an i2c-dev node and checks that the adapter does plain I2C transfers; -1 (errno kept)
// otherwise. Shared by the controller and the bus probe of the monitor world.
int openI2cBus(const std::string& path);
// Reads 128 EDID bytes at 0x50 (write offset 0, then read) in one transfer; false on failure.
bool readEdidAt50(int fd, uint8_t* block128);

} // namespace meridel

#endif
