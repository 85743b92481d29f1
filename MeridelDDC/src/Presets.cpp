/*
 * Stores calibration presets as fixed-size binary files and keeps the named list of them. A preset
 * is its record: saving writes those bytes out unchanged, and loading accepts a file only after
 * its size and version have been checked. The file path is derived from the name inside the
 * record, so the name decides which file Save and Delete act on. The list owns its presets and
 * writes two text files, one with a preset name per line and one with the default's name. Loading
 * the list reads those names back and then loads each preset by name.
 */
#include "Presets.h"

#include "Folders.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace meridel {

namespace {

constexpr size_t kRecordSize = 1796;
// One less than the 128-byte name field, so that a terminating zero always fits.
constexpr size_t kMaxName = 127;
constexpr size_t kMaxListFile = 1 << 20;

std::string presetFolder()
{
    std::string folder;
    GetPresetPath(folder);
    return folder;
}

// Callers take an empty result as a failure and do not write.
std::string listFile(const char* name)
{
    return pathInsideFolder(presetFolder(), name);
}

} // namespace

// The table starts at byte 20 with 256 two-byte entries for each of three channels. Each entry
// holds its own index, so the last one, channel 2 and index 255, lies at 20 + 1024 + 510 = 1554.
WorkSpaceDescriptorEx WorkSpaceDescriptorEx::fresh()
{
    WorkSpaceDescriptorEx r;
    r.setU32(0, kRecordSize);
    r.setS32(4, kVersion);
    for (int channel = 0; channel < 3; ++channel)
        for (int i = 0; i < 256; ++i)
            r.setU16(20 + 512 * channel + 2 * i, static_cast<uint16_t>(i));
    return r;
}

CPresetBase::CPresetBase()
    : record(WorkSpaceDescriptorEx::fresh())
{
}

// The length is bounded by the field, because a record loaded from a file may carry a name without
// a terminating zero.
std::string CPresetBase::GetName() const
{
    const char* text = reinterpret_cast<const char*>(record.bytes.data() + 1620);
    return std::string(text, strnlen(text, 128));
}

// The whole field is cleared first, so a shorter name leaves no tail of the old one and the text
// ends in a zero. Longer names are cut to 127 bytes. Files already saved under the old name stay
// where they are.
void CPresetBase::SetName(const std::string& name)
{
    std::memset(record.bytes.data() + 1620, 0, 128);
    std::memcpy(record.bytes.data() + 1620, name.data(), std::min(name.size(), kMaxName));
}

std::string CPresetBase::fileName() const
{
    std::string path;
    ConvertPresetNameToFileName(GetName().c_str(), path);
    return path;
}

bool CPresetBase::Delete() { return DeleteWithFullPath(fileName()); }

bool CPresetBase::DeleteWithFullPath(const std::string& path)
{
    // Only a file of the preset folder is ever removed.
    const std::string folder = presetFolder();
    // The prefix test alone would let through a remainder that leads out of the folder again, so
    // the path is rebuilt from that remainder and must come out identical.
    if (path.empty() || path.compare(0, folder.size(), folder) != 0
        || pathInsideFolder(folder, path.substr(folder.size())) != path)
        return false;
    ::unlink(path.c_str());
    return true;
}

bool CPresetBase::DeleteWithGroup(const std::string& group)
{
    std::string path;
    ConvertPresetWithGroupNameToFileName(GetName().c_str(), group.c_str(), path);
    if (path.empty())
        return false;
    ::unlink(path.c_str());
    return true;
}

bool CPresetBase::Save() { return SaveWithFullPath(fileName()); }

bool CPresetBase::SaveWithGroup(const std::string& group)
{
    std::string path;
    ConvertPresetWithGroupNameToFileName(GetName().c_str(), group.c_str(), path);
    if (path.empty())
        return false;
    const std::string folder = path.substr(0, path.rfind('/'));
    // Creates the group's folder on first use, readable by its owner only. A folder that already
    // exists is fine.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    return SaveWithFullPath(path);
}

bool CPresetBase::LoadWithGroup(const std::string& name, const std::string& group)
{
    std::string path;
    ConvertPresetWithGroupNameToFileName(name.c_str(), group.c_str(), path);
    return LoadWithFullPath(path);
}

bool CPresetBase::SaveWithFullPath(const std::string& path)
{
    return !path.empty() && writeFileAtomically(path, record.bytes.data(), kRecordSize);
}

bool CPresetBase::Load(const std::string& name)
{
    std::string path;
    ConvertPresetNameToFileName(name.c_str(), path);
    return LoadWithFullPath(path);
}

// The record is overwritten only after the data has passed validation, so a failed load leaves the
// preset as it was.
bool CPresetBase::LoadWithFullPath(const std::string& path)
{
    std::string data;
    // The limit is one byte above the record size, so that a file that is too long can be told
    // from one that fits exactly.
    if (path.empty() || !readFileUpTo(path, kRecordSize + 1, data))
        return false;
    if (!ValidateContents(data)) {
        // Kept for the user to look at, out of the way of the next load.
        std::rename(path.c_str(), (path + ".invalid").c_str());
        return false;
    }
    std::memcpy(record.bytes.data(), data.data(), kRecordSize);
    return true;
}

// Accepts exactly 1796 bytes whose 16-bit little-endian number at byte 4 is 3, the version fresh()
// writes.
bool CPresetBase::ValidateContents(const std::string& data) const
{
    return data.size() == kRecordSize && (static_cast<uint8_t>(data[4]) | (static_cast<uint8_t>(data[5]) << 8)) == 3;
}

bool CPresetBase::IsEqual(const CPresetBase* other) const
{
    return other && IsEqual(other->record);
}

// Compares settings, not history: the ambient and measured values from byte 1748 on, the read-only
// flag and the calibration time take no part, so recalibrating does not make a preset differ.
// Names are compared up to their terminating zero, so bytes behind it do not count. The last
// comparison covers bytes 20 to 1571, the lookup table and what follows it up to the colour
// temperature.
bool CPresetBase::IsEqual(const WorkSpaceDescriptorEx& r) const
{
    const WorkSpaceDescriptorEx& a = record;
    return a.u32(0) == r.u32(0) && a.u16(4) == r.u16(4) && a.f64(8) == r.f64(8) && a.u8(16) == r.u8(16)
        && a.f64(1572) == r.f64(1572) && a.u8(1580) == r.u8(1580) && a.f64(1584) == r.f64(1584)
        && a.f64(1592) == r.f64(1592) && a.u8(1600) == r.u8(1600) && a.u8(1601) == r.u8(1601)
        && a.u8(1603) == r.u8(1603) && a.f64(1604) == r.f64(1604) && a.f64(1612) == r.f64(1612)
        && std::strncmp(reinterpret_cast<const char*>(a.bytes.data() + 1620),
               reinterpret_cast<const char*>(r.bytes.data() + 1620), 128)
        == 0
        && std::memcmp(a.bytes.data() + 20, r.bytes.data() + 20, 1552) == 0;
}

bool CPresetBase::HasExpertFeatures() const
{
    return GetColorTempCustom() || GetUseAbsoluteBlack() || GetUseAbsoluteWhite();
}

CPresetListBase::~CPresetListBase()
{
    for (CPreset* preset : m_presets)
        delete preset;
}

bool CPresetListBase::DeleteAll(bool includeReadOnly)
{
    for (auto it = m_presets.begin(); it != m_presets.end();) {
        CPreset* preset = *it;
        if (preset->GetReadOnly() && !includeReadOnly) {
            ++it;
            continue;
        }
        // The default must be dropped before the object is deleted, or m_default would point to
        // freed memory.
        if (preset == m_default)
            m_default = nullptr;
        preset->Delete();
        delete preset;
        it = m_presets.erase(it);
    }
    return Save();
}

// Only forgets the pointers and deletes nothing. Whoever calls it must have deleted the presets or
// taken them over, as Load does beforehand.
void CPresetListBase::Erase()
{
    m_presets.clear();
    m_default = nullptr;
}

// The list takes ownership, so the preset must come from new and must not be added twice.
bool CPresetListBase::Add(CPreset* preset)
{
    m_presets.push_back(preset);
    return true;
}

// Removes the preset's file, the object and its list entry, so the caller's pointer is dead
// afterwards. A pointer that is not in the list deletes nothing, but the list is still saved.
bool CPresetListBase::Delete(CPreset* preset)
{
    bool wasDefault = false;
    for (auto it = m_presets.begin(); it != m_presets.end();) {
        if (*it != preset) {
            ++it;
            continue;
        }
        if (preset == m_default) {
            m_default = nullptr;
            wasDefault = true;
        }
        preset->Delete();
        delete preset;
        it = m_presets.erase(it);
        // Called for its side effect: the first remaining preset becomes the default, or none if
        // the list is now empty.
        if (wasDefault)
            GetDefaultPreset();
        break;
    }
    return Save();
}

bool CPresetListBase::InitDefaultList()
{
    struct Default {
        const char* name;
        double kelvin;
    };
    for (const Default& d : { Default { "sRGB", 6500 }, Default { "D50 Gamma 2.2", 5000 } }) {
        auto* preset = new CPreset;
        preset->SetName(d.name);
        preset->SetGamma(2.2);
        preset->SetColorTemp(d.kelvin);
        preset->SetReadOnly(true);
        Add(preset);
    }
    // Adding comes before saving, and saving before choosing the default, because SetDefaultPreset
    // looks the name up among the presets in memory.
    if (!Save())
        return false;
    return SetDefaultPreset("sRGB");
}

bool CPresetListBase::HasExpertPreset() const
{
    for (const CPreset* preset : m_presets)
        if (preset->HasExpertFeatures())
            return true;
    return false;
}

// Matching is exact and case-sensitive, and the first of several presets with the same name is
// returned.
CPreset* CPresetListBase::GetFromName(const char* name) const
{
    if (!name)
        return nullptr;
    for (CPreset* preset : m_presets)
        if (preset->GetName() == name)
            return preset;
    return nullptr;
}

CPreset* CPresetListBase::GetDefaultPreset()
{
    if (!m_default && !m_presets.empty())
        m_default = m_presets.front();
    return m_default;
}

bool CPresetList::Save()
{
    const std::string path = listFile("PresetList");
    if (path.empty())
        return false;
    std::string text;
    for (CPreset* preset : m_presets) {
        // The preset files are written before the list that names them, because Load reports
        // failure when a listed name has no loadable file.
        preset->Save();
        text += preset->GetName() + "\n";
    }
    return writeFileAtomically(path, text.data(), text.size());
}

// An unknown name clears the default in memory but is still written. GetDefaultPreset then falls
// back to the first preset. The result tells only whether the file was written.
bool CPresetList::SetDefaultPreset(const std::string& name)
{
    m_default = GetFromName(name.c_str());
    const std::string path = listFile("DefaultPreset");
    return !path.empty() && writeFileAtomically(path, name.data(), name.size());
}

bool CPresetList::Load()
{
    if (!m_presets.empty()) {
        for (CPreset* preset : m_presets)
            delete preset;
        Erase();
    }
    std::string text;
    if (!readFileUpTo(listFile("PresetList"), kMaxListFile, text))
        return false;
    bool failed = false;
    size_t at = 0;
    while (at < text.size()) {
        // Either line-end character ends a name. In "sRGB\r\n" the carriage return ends it and the
        // line feed then yields an empty name, which is skipped.
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos)
            end = text.size();
        const std::string name = text.substr(at, std::min<size_t>(end - at, 255));
        at = end + 1;
        if (name.empty())
            continue;
        auto* preset = new CPreset;
        if (preset->Load(name)) {
            Add(preset);
        } else {
            delete preset;
            // One bad preset does not stop the loop: the others are still added, but the method
            // returns false and leaves the default unset.
            failed = true;
        }
    }
    if (failed)
        return false;
    std::string name;
    if (!readFileUpTo(listFile("DefaultPreset"), 128, name))
        return SetDefaultPreset("sRGB");
    if (name.empty())
        return false;
    if (name.back() == '\n' || name.back() == '\r')
        name.pop_back();
    return SetDefaultPreset(name);
}

} // namespace meridel
