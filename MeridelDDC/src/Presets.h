// Presets: named calibration targets kept as the fixed 1,796-byte record that is also their file,
// and the preset list stored as "PresetList" and "DefaultPreset" in the preset folder.
#ifndef MERIDEL_PRESETS_H
#define MERIDEL_PRESETS_H

#include "ByteRecord.h"

#include <list>
#include <string>

namespace meridel {

// The bytes are the file format, so moving a field makes existing files unreadable. Several
// doubles, such as those at 1572 and 1604, do not lie on 8-byte boundaries, so fields are read and
// written through the record's accessors and not through a cast pointer.
struct WorkSpaceDescriptorEx : ByteRecord<1796> {
    static constexpr uint32_t kVersion = 3;
    // A new record: size, version, the identity lookup table.
    static WorkSpaceDescriptorEx fresh();
};

// Holds no state besides the record, so writing its bytes saves the preset completely. The
// accessors below only name fixed offsets in it.
class CPresetBase {
public:
    CPresetBase();
    virtual ~CPresetBase() = default;
    virtual bool Add() { return true; }
    // Remove the preset's file (inside the preset folder only); the object stays with its owner.
    virtual bool Delete();
    virtual bool DeleteWithFullPath(const std::string& path);
    // The group variants keep the preset in the group's folder beside the preset folder.
    virtual bool DeleteWithGroup(const std::string& group);
    // Writes to the file that matches the current name, replacing what was there. After SetName
    // this is a different file.
    virtual bool Save();
    virtual bool SaveWithFullPath(const std::string& path);
    virtual bool SaveWithGroup(const std::string& group);
    virtual bool Load(const std::string& name);
    virtual bool LoadWithGroup(const std::string& name, const std::string& group);
    virtual bool LoadWithFullPath(const std::string& path);
    // A null argument is never equal.
    virtual bool IsEqual(const CPresetBase* other) const;
    virtual bool IsEqual(const WorkSpaceDescriptorEx& record) const;
    virtual bool HasExpertFeatures() const;
    virtual bool ValidateContents(const std::string& data) const;

    std::string GetName() const;
    void SetName(const std::string& name);
    double GetGamma() const { return record.f64(8); }
    void SetGamma(double v) { record.setF64(8, v); }
    double GetColorTemp() const { return record.f64(1572); }
    void SetColorTemp(double v) { record.setF64(1572, v); }
    bool GetGammaCustom() const { return record.u8(16) != 0; }
    void SetGammaCustom(bool v) { record.setU8(16, v); }
    // This flag and the two coordinates after it belong together. A preset with the flag set
    // counts as having expert features.
    bool GetColorTempCustom() const { return record.u8(1580) != 0; }
    void SetColorTempCustom(bool v) { record.setU8(1580, v); }
    double GetColorTempCustomX() const { return record.f64(1584); }
    void SetColorTempCustomX(double v) { record.setF64(1584, v); }
    double GetColorTempCustomY() const { return record.f64(1592); }
    void SetColorTempCustomY(double v) { record.setF64(1592, v); }
    // Also counts as an expert feature, as does the black flag next to it. Each flag has its
    // luminance value further on, at 1604 for white and 1612 for black.
    bool GetUseAbsoluteWhite() const { return record.u8(1600) != 0; }
    void SetUseAbsoluteWhite(bool v) { record.setU8(1600, v); }
    bool GetUseAbsoluteBlack() const { return record.u8(1601) != 0; }
    void SetUseAbsoluteBlack(bool v) { record.setU8(1601, v); }
    bool GetUseNativeGamma() const { return record.u8(1602) != 0; }
    void SetUseNativeGamma(bool v) { record.setU8(1602, v); }
    bool GetIgnoreGainFlag() const { return record.u8(1603) != 0; }
    void SetIgnoreGainFlag(bool v) { record.setU8(1603, v); }
    double GetLumValueWhite() const { return record.f64(1604); }
    void SetLumValueWhite(double v) { record.setF64(1604, v); }
    // Both pairs are the black luminance.
    double GetLumValueBlack() const { return record.f64(1612); }
    void SetLumValueBlack(double v) { record.setF64(1612, v); }
    double GetDarkLuminance() const { return record.f64(1612); }
    void SetDarkLuminance(double v) { record.setF64(1612, v); }
    // From this offset on the record holds measured results and housekeeping rather than targets,
    // and IsEqual ignores them.
    bool GetAmbientMeasurementValid() const { return record.u8(1748) != 0; }
    void SetAmbientMeasurementValid(bool v) { record.setU8(1748, v); }
    double GetAmbientLuminance() const { return record.f64(1752); }
    void SetAmbientLuminance(double v) { record.setF64(1752, v); }
    int16_t GetNativeBiasSetting() const { return record.s16(1768); }
    void SetNativeBiasSetting(int16_t v) { record.setS16(1768, v); }
    double GetDarkLuminanceNative() const { return record.f64(1772); }
    void SetDarkLuminanceNative(double v) { record.setF64(1772, v); }
    double GetMaxMeasuredWhite() const { return record.f64(1780); }
    void SetMaxMeasuredWhite(double v) { record.setF64(1780, v); }
    // Protects the preset in DeleteAll unless read-only presets are explicitly included. The
    // single Delete of the list does not look at it.
    bool GetReadOnly() const { return record.u8(1788) != 0; }
    void SetReadOnly(bool v) { record.setU8(1788, v); }
    int32_t GetLastCalibrationTime() const { return record.s32(1792); }
    void SetLastCalibrationTime(int32_t v) { record.setS32(1792, v); }

    // The preset's file: the preset folder and its name made a plain file name.
    std::string fileName() const;

    WorkSpaceDescriptorEx record;
};

class CPreset : public CPresetBase {
};

// Owns the presets and keeps the rules for adding, deleting and finding them. Where the list is
// stored is left to the derived class, and the changing methods here finish by calling its Save.
class CPresetListBase {
public:
    virtual ~CPresetListBase();
    virtual bool Load() = 0;
    virtual bool Save() = 0;
    virtual bool DeleteAll(bool includeReadOnly);
    virtual void Erase();
    virtual bool Add(CPreset* preset);
    virtual bool SetDefaultPreset(const std::string& name) = 0;
    virtual bool Delete(CPreset* preset);
    // Adds to whatever the list already holds, so it is meant for an empty list.
    virtual bool InitDefaultList();
    virtual bool HasExpertPreset() const;

    CPreset* GetFromName(const char* name) const;
    // Not const, because it fixes the first preset as the default when none is set. Returns null
    // only for an empty list.
    CPreset* GetDefaultPreset();
    // The pointers stay owned by the list and become invalid when the preset is deleted or the
    // list is loaded again.
    const std::list<CPreset*>& presets() const { return m_presets; }

protected:
    std::list<CPreset*> m_presets; // owned
    // Null or one of the entries of m_presets. It owns nothing, so it must be cleared whenever its
    // preset goes.
    CPreset* m_default = nullptr;
};

class CPresetList : public CPresetListBase {
public:
    // Replaces the current contents, deleting the old presets, so pointers obtained earlier are
    // dead even if loading then fails.
    bool Load() override;
    bool Save() override;
    bool SetDefaultPreset(const std::string& name) override;
};

} // namespace meridel

#endif
