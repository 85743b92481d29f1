// The library's model of one attached monitor: its controller, parsed EDID and capabilities,
// control records, name and alias, and the checked reads and writes of its controls.
#ifndef MERIDEL_MONITOR_H
#define MERIDEL_MONITOR_H

#include "Capabilities.h"
#include "ControlTable.h"
#include "DdcMessages.h"
#include "DefinitionFile.h"
#include "Dsdb.h"
#include "Presets.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace meridel {

class CDigitalController;
class CDisplayAdapter;

// A device LUT: red, green, blue, 256 entries each, 0..65535.
struct CMDGammaRamp {
    uint16_t red[256] = {};
    uint16_t green[256] = {};
    uint16_t blue[256] = {};
};

class CVesaMonitorBase {
public:
    static constexpr size_t kRawCapabilitiesSize = 32768;
    static constexpr size_t kMaxName = 255;

    CVesaMonitorBase();
    virtual ~CVesaMonitorBase();
    CVesaMonitorBase(const CVesaMonitorBase&) = delete;
    CVesaMonitorBase& operator=(const CVesaMonitorBase&) = delete;

    // Calibration set-up and the monitor's own panel.
    virtual bool PreCalibrationSetup();
    // The model's quirk of the prologue, then the preferred colour preset (VCP 0x14) when the
    // monitor runs digitally and one is set.
    virtual bool ResetColorPreset();
    virtual bool PostCalibrationSetup();
    virtual bool LockControlPanel(bool lock);
    virtual bool ReturnAliasedName(std::string& name);
    virtual std::string GetSerialNumberFromEDID();
    virtual bool RestoreSettingSnapshot();
    virtual bool SaveSettingSnapshot();
    virtual bool CloseMonitor();
    // Secondary descriptor files: this model keeps no others; the list is only emptied.
    virtual std::string GetMonitorDirectory();
    virtual bool WriteSecondaryDSDB();
    virtual bool FindSecondaryDSDBFiles();
    virtual void EmptySecondaryDSDBFileList();
    virtual bool MakeDefaultDSDBFile(const std::string& name);
    virtual bool SetPrimaryDSDB(const std::string& name);
    // The descriptor store the model hands out (null: its own); its working block stays its own.
    virtual void SetCDSDB(CDSDB* store);
    CDSDB* GetCDSDB() { return m_store; }
    const std::vector<std::string>& secondaryDSDBFiles() const { return m_secondaryFiles; }
    virtual bool LoadMonitorAliasList();
    virtual bool ClearMonitorAliasList();
    virtual void DumpMonitorAliasList();
    virtual void SetController(CDigitalController* controller);
    virtual CDigitalController* GetController();
    virtual CDisplayAdapter* GetDisplayAdapter();
    virtual void SetDisplayAdapter(CDisplayAdapter* adapter);
    virtual bool OpenMonitor(int index);
    virtual bool GetNameFromEDID(std::string& out);
    virtual bool GetCapabilitiesString();
    virtual bool GetCapabilitiesStringTheHardWay();
    virtual bool GetEDIDString();
    virtual int GetManufacturerID();
    virtual bool SaveCurrentSettings();
    virtual bool SetPhotometryControl(DMC_CONTROL_INDEX place, int value);
    virtual bool GetPhotometryControl(DMC_CONTROL_INDEX place, int* current, int* maximum);
    virtual bool GetControlVal(DMC_CONTROL control, int* current, int* maximum);
    virtual bool SetControlVal(DMC_CONTROL control, int value);
    virtual bool IsValid(DMC_CONTROL control);
    virtual bool SetEDIDExternally(const uint8_t* edid256);
    virtual const uint8_t* GetEDIDPointer() const;
    virtual void Cleanup();
    virtual const uint8_t* GetCapabilitiesStringBuffer() const;
    virtual int GetCapabilitiesStringLength() const;
    virtual float GetMCCSVersion() const;
    virtual bool RunningDigital();
    virtual bool DigitallyEnabled();
    virtual bool DiscoverDMCControl(DMC_CONTROL control);
    virtual bool DiscoverContrastAndBrightness();
    virtual bool DiscoverRGBGains();
    virtual bool DiscoverDigitalColorTemp();
    virtual bool DiscoverColorPresetLock();
    virtual double GetDefaultBlackPoint() const { return defaultBlackPoint; }
    virtual void SetDefaultBlackPoint(double value) { defaultBlackPoint = value; }
    virtual double GetDefaultWhitePoint() const { return defaultWhitePoint; }
    virtual void SetDefaultWhitePoint(double value) { defaultWhitePoint = value; }
    virtual int16_t GetBitsPerPixel() const { return m_bitsPerPixel; }
    virtual void SetBitsPerPixel(int16_t value) { m_bitsPerPixel = value; }
    // The block's preferred colour preset (value of VCP 0x14), -1 for none.
    virtual int16_t GetPreferredMonitorPreset() const
    {
        return dsdb.block.s16(DisplaySystemDescriptorBlock::kPreferredPreset);
    }
    virtual void SetPreferredMonitorPreset(int value)
    {
        dsdb.block.setS16(DisplaySystemDescriptorBlock::kPreferredPreset, value);
    }

    // Photometry, geometry and image controls, the on-screen controls' first read.
    virtual bool GetOSDControls();
    virtual bool GetPhotometry();
    virtual bool GetGeometryControls();
    virtual bool GetImageControls();
    virtual bool RestoreGeometry();
    virtual bool RestorePhotometry();
    virtual bool SetGeometryControl(DMC_CONTROL_INDEX place, int value);
    virtual bool SetImageControl(DMC_CONTROL_INDEX place, int value);
    virtual bool GetGeometryControl(DMC_CONTROL_INDEX place, int* current, int* maximum);
    virtual bool GetImageControl(DMC_CONTROL_INDEX place, int* current, int* maximum);

    // Colour data and LUTs.
    virtual MonitorColorData GetChromaticities();
    // False (nothing written) for a temperature off the daylight locus (below 4000 K or from
    // 25000 K) or colour data without usable primaries.
    virtual bool SetColorTempEDIDbased(double kelvin);
    virtual bool SetGammaAbsolute(double gamma);
    virtual bool GetLUT();
    virtual bool SetLUT();
    virtual bool LUTIsValid(const CMDGammaRamp& ramp);
    virtual bool SetLinearLUT();
    virtual bool SupportsDisplayHardwareLUT();
    virtual bool SetDeviceLUTs(CMDGammaRamp& ramp);
    virtual bool GetDeviceLUTs(CMDGammaRamp& ramp);
    // The monitor's stored block back onto the monitor: its photometry controls when it runs
    // digitally, and its device LUT.
    virtual bool ResetMonitorFromDSDB();
    virtual bool SetValidityFlags();
    bool CanSetBias() const;

    // Descriptor-block files.
    virtual bool GetFileName(std::string& path, const std::string& name);
    virtual std::string FormatDSDBFileName(const std::string& name, const std::string& serial);
    virtual bool GetKeyNameFromEDID(std::string& out);
    virtual int LoadDSDB(const std::string& name, DisplaySystemDescriptorBlock& out);
    virtual int SaveDSDB(const std::string& name, DisplaySystemDescriptorBlock& block, bool force);
    virtual int UpdateDSDB();
    virtual bool VerifyDSDB(const DisplaySystemDescriptorBlock& block, bool flag);
    virtual bool UpdateCalibrationTime(int32_t time);
    virtual bool SetReminderPeriods(int32_t calibrationPeriod, int32_t warningPeriod);
    virtual bool IsCalibrationCurrent();
    virtual bool IsCalibrationExpirationWarningPending();
    virtual bool SyncWithPreset(const CPresetBase& preset);
    const std::string& currentDescriptorPath() const { return m_descriptorPath; }

    // The monitor definition file of the model and the choice of preset and gain limits.
    static constexpr int kMaxExtraControls = 20;
    static constexpr int kMaxPresetLimits = 10;
    static constexpr int kProbeEntries = 14;
    struct PresetProbe {
        int16_t value = 0;
        bool tried = false;
        int16_t gain[3] = {};
        bool canChange[5] = {}; // 0x10, 0x12, 0x16, 0x6C, 0x54
    };
    virtual bool BuildMDFFileNameFromEDID(std::string* out);
    virtual bool ProcessMonitorProfileFile();
    // The settings of a loaded definition (file: its name, for the diagnostics lines).
    bool ApplyMonitorDefinition(const CMDFParser& parser, const std::string& file);
    // Prepares the monitor for calibration with the list's default preset: its stored block or a
    // new one, its preset in the list, its definition file, its preset choice. False without EDID.
    virtual bool SelectMonitor(CPresetList& presets);
    virtual int SelectBestPreset(PresetProbe* chosen);
    virtual bool GetGainAndBiasValues(MAX_GAIN_BIAS_DATA* data);
    virtual bool GetMaximumGains();
    bool MDFValid() const { return mdfProcessed; }
    // The block's displayable name, filled from the EDID's name when empty.
    std::string GetDisplayableName();

    bool mdfProcessed = false;
    bool newlySelected = false, dsdbMismatch = false, presetCreated = false, presetChanged = false;
    CMDFParser::VCPExInfoStruct extraControls[kMaxExtraControls];
    int extraControlCount = 0;
    MAX_GAIN_BIAS_DATA presetLimits[kMaxPresetLimits];
    int presetLimitCount = 0;
    double defaultBlackPoint = 0.15, defaultWhitePoint = 80.0;
    int32_t darkGreyPoint = 0;
    bool desaturationEnabled = false;
    int32_t epilogueType = 0;
    PresetProbe presetProbes[kProbeEntries];

    bool MonitorPrologue();
    // The expert mode (VCP 0xF5) the EDID's model needs, 0 for none.
    int modelExpertMode() const;
    bool MonitorEpilogue() { return true; }
    void SetForcedNonDigitalReason(const std::string& text);
    const std::string& forcedNonDigitalReason() const { return m_forcedReason; }
    bool forcedNonDigital() const { return m_forcedNonDigital; }
    bool IsPointOnMonitor(long x, long y) const;
    bool IsRectOnMonitor(long y1, long y2, long x1, long x2) const;
    bool IsRectInsideMonitor(long y1, long y2, long x1, long x2) const;
    bool IsRectOutsideMonitor(long y1, long y2, long x1, long x2) const;
    bool ControlIsInCapString(DMC_CONTROL control) const;
    bool CanChangeControl(DMC_CONTROL control);
    int GetVCPFeatureEx(DMC_CONTROL control, int* maximum, int* current, int* resultCode);
    int SetVCPFeature(DMC_CONTROL control, int value);
    bool SonySetExpertMode();
    bool SonySetExpertModeEx(int value);
    bool SonySetCID6500();
    // The alias of the first pair with exactly this model name; empty when none.
    std::string LookupMonitorAlias(const std::string& name) const;
    void AddAliasPairToList(const std::string& name, const std::string& alias);
    // One "model = alias" line of the alias file; false at the end of the text.
    static bool GetNextAliasEntry(const std::string& text, size_t& at, std::string& name, std::string& alias);

    // Desktop bounds, both edges included.
    int left = 0, right = 0, top = 0, bottom = 0;
    bool onDesktop = false;
    int16_t adapterCableIndex = -1;
    bool edidValid = false;
    bool capabilitiesValid = false;
    bool photometryRead = false;
    bool geometryRead = false;
    bool imageRead = false;
    bool deviceLutValid = false;
    bool softDdcAllowed = true;
    bool osdControlsRead = false;
    int32_t prologueType = 0;
    // The display technology of the descriptor block: -1 unknown, 0 CRT, 1 LCD.
    int16_t displayTechnology = -1;
    bool brightnessAvailable = false, contrastAvailable = false;
    bool redGainAvailable = false, greenGainAvailable = false, blueGainAvailable = false;
    bool gainsAdjustable = false;
    bool colorPresetLock = false;

    VESAMonitorContext context;
    DigitalMonitorMCCS controls;
    DigitalMonitorMCCS snapshot;
    EDIDInfo edidInfo;
    MonitorCapabilities capabilities;
    CDSDB dsdb;

protected:
    // The chromaticities, gamma and temperature of the EDID into the colour data (and the EDID
    // copies at 976/984), then the primaries and control matrices; false when the EDID does not parse.
    bool refreshColorDataFromEdid(MonitorColorData& data);
    bool setPlaceControl(DMC_CONTROL_INDEX place, int value);
    bool getPlaceControl(DMC_CONTROL_INDEX place, int* current, int* maximum);
    // The live fields into the block before a save, and back after a load.
    void storeIntoBlock(DisplaySystemDescriptorBlock& block);
    void takeFromBlock(const DisplaySystemDescriptorBlock& block);
    std::string m_keyName;
    std::string m_descriptorPath;
    CDisplayAdapter* m_adapter = nullptr;
    std::array<uint8_t, 256> m_rawEdid {};
    std::vector<uint8_t> m_rawCapabilities;
    int m_capabilitiesLength = 0;
    std::vector<std::pair<std::string, std::string>> m_aliases;
    std::string m_forcedReason;
    bool m_forcedNonDigital = false;
    bool m_reserved = false;
    int16_t m_bitsPerPixel = 0;
    std::vector<std::string> m_secondaryFiles;
    CDSDB* m_store = &dsdb;
};

class CVesaMonitor : public CVesaMonitorBase {
public:
    // The display's transfer table (256 entries, value / 65535); a monitor that takes a hardware
    // LUT corrects itself and the table gets the identity.
    bool SetDeviceLUTs(CMDGammaRamp& ramp) override;
    bool GetDeviceLUTs(CMDGammaRamp& ramp) override;
    std::string FormatDSDBFileName(const std::string& name, const std::string& serial) override;
    bool GetKeyNameFromEDID(std::string& out) override;
    uint32_t displayId = 0;
};

} // namespace meridel

#endif
