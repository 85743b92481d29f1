#include "Monitor.h"

#include "Backends.h"
#include "Controllers.h"
#include "Folders.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace meridel {

namespace {

constexpr int kCapabilitiesRetries = 5;
constexpr unsigned kProbeWaitMs = 40;
constexpr size_t kMaxAliasFile = 1 << 20;

bool isNameCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == ' ';
}

} // namespace

CVesaMonitorBase::CVesaMonitorBase()
    : m_rawCapabilities(kRawCapabilitiesSize, 0)
{
    context.controller = &nullController;
    LoadMonitorAliasList();
}

CVesaMonitorBase::~CVesaMonitorBase()
{
    CloseMonitor();
    EmptySecondaryDSDBFileList();
    if (context.controller != &nullController)
        delete context.controller;
    context.controller = &nullController;
    ClearMonitorAliasList();
}

bool CVesaMonitorBase::ReturnAliasedName(std::string& name)
{
    const std::string alias = LookupMonitorAlias(name);
    if (!alias.empty())
        name = alias.substr(0, kMaxName);
    return true;
}

std::string CVesaMonitorBase::GetSerialNumberFromEDID() { return edidInfo.serialText(); }

bool CVesaMonitorBase::RestoreSettingSnapshot()
{
    static const int kPhotometry[] = { 12, 14, 17, 19, 20 };
    static const int kBiases[] = { 67, 68, 69 };
    for (int place : kPhotometry)
        if (controls.mccs[place].sControlValue != snapshot.mccs[place].sControlValue)
            SetPhotometryControl(place, snapshot.mccs[place].sControlValue);
    if (snapshot.mccs[67].valid)
        for (int place : kBiases)
            if (controls.mccs[place].sControlValue != snapshot.mccs[place].sControlValue)
                SetPhotometryControl(place, snapshot.mccs[place].sControlValue);
    controls = snapshot;
    return true;
}

bool CVesaMonitorBase::SaveSettingSnapshot()
{
    snapshot = controls;
    return true;
}

bool CVesaMonitorBase::CloseMonitor()
{
    return context.controller->CloseDevice(&context, 0);
}

std::string CVesaMonitorBase::GetMonitorDirectory()
{
    return std::string();
}
bool CVesaMonitorBase::WriteSecondaryDSDB()
{
    return true;
}
bool CVesaMonitorBase::FindSecondaryDSDBFiles()
{
    return false;
}
void CVesaMonitorBase::EmptySecondaryDSDBFileList()
{
    m_secondaryFiles.clear();
}
bool CVesaMonitorBase::MakeDefaultDSDBFile(const std::string&)
{
    return false;
}
bool CVesaMonitorBase::SetPrimaryDSDB(const std::string&)
{
    return false;
}
void CVesaMonitorBase::SetCDSDB(CDSDB* store)
{
    m_store = store ? store : &dsdb;
}

void CVesaMonitorBase::DumpMonitorAliasList()
{
    for (const auto& pair : m_aliases)
        (void)pair;
}

bool CVesaMonitorBase::LoadMonitorAliasList()
{
    AddAliasPairToList("NSZ2107U", "DP2060U");
    std::string folder;
    GetMonitorProfilePath(folder);
    const std::string path = pathInsideFolder(folder, "Aliases.txt");
    if (path.empty())
        return false;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::string text;
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (text.size() > kMaxAliasFile)
        text.resize(kMaxAliasFile);
    size_t at = 0;
    std::string name, alias;
    while (GetNextAliasEntry(text, at, name, alias))
        if (!name.empty())
            AddAliasPairToList(name, alias);
    return true;
}

bool CVesaMonitorBase::GetNextAliasEntry(const std::string& text, size_t& at, std::string& name, std::string& alias)
{
    if (at >= text.size())
        return false;
    size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos)
        end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end < text.size() ? end + 1 : end;
    const size_t equals = line.find('=');
    if (equals == std::string::npos) {
        name = line.substr(0, kMaxName);
        alias.clear();
        return true;
    }
    name = line.substr(0, equals);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
        name.pop_back();
    size_t from = equals + 1;
    while (from < line.size() && (line[from] == ' ' || line[from] == '\t'))
        ++from;
    name = name.substr(0, kMaxName);
    alias = line.substr(from).substr(0, kMaxName);
    return true;
}

bool CVesaMonitorBase::ClearMonitorAliasList()
{
    m_aliases.clear();
    return true;
}

std::string CVesaMonitorBase::LookupMonitorAlias(const std::string& name) const
{
    for (const auto& pair : m_aliases)
        if (pair.first == name)
            return pair.second;
    return std::string();
}

void CVesaMonitorBase::AddAliasPairToList(const std::string& name, const std::string& alias)
{
    m_aliases.emplace_back(name.substr(0, kMaxName), alias.substr(0, kMaxName));
}

void CVesaMonitorBase::SetController(CDigitalController* controller)
{
    context.controller = controller ? controller : &nullController;
}

CDigitalController* CVesaMonitorBase::GetController() { return context.controller; }
CDisplayAdapter* CVesaMonitorBase::GetDisplayAdapter() { return m_adapter; }
void CVesaMonitorBase::SetDisplayAdapter(CDisplayAdapter* adapter) { m_adapter = adapter; }

bool CVesaMonitorBase::OpenMonitor(int index)
{
    const bool opened = context.controller->OpenDevice(&context, index);
    if (opened)
        MonitorPrologue();
    return opened;
}

bool CVesaMonitorBase::GetNameFromEDID(std::string& out)
{
    std::string name;
    for (int d = 0; d < 3; ++d) {
        if (edidInfo.descriptorTag(d) != 0xFC)
            continue;
        std::string data = edidInfo.descriptorData(d).substr(0, 13);
        const size_t zero = data.find('\0');
        if (zero != std::string::npos)
            data.resize(zero);
        name += data;
    }
    if (name.empty())
        name = "Unnamed Monitor";
    while (name.size() > 1 && (name.back() == ' ' || name.back() == '\n' || name.back() == '\r'))
        name.pop_back();
    for (char& c : name)
        if (!isNameCharacter(c))
            c = '_';
    if (name.empty())
        return false;
    ReturnAliasedName(name);
    out = name.substr(0, kMaxName);
    return true;
}

bool CVesaMonitorBase::GetCapabilitiesString()
{
    if (capabilitiesValid)
        return true;
    auto readAndParse = [this]() {
        int length = 0;
        std::fill(m_rawCapabilities.begin(), m_rawCapabilities.end(), 0);
        if (context.controller->GetCapabilities(context, m_rawCapabilities.data(), &length) != 0)
            return false;
        if (length <= 0 || static_cast<size_t>(length) > m_rawCapabilities.size())
            return true; // read, but nothing to parse
        MonitorCapabilities parsed;
        if (ParseCapabilities(reinterpret_cast<const char*>(m_rawCapabilities.data()), static_cast<size_t>(length), parsed)
            == 0) {
            capabilities = parsed;
            capabilitiesValid = true;
            m_capabilitiesLength = length;
        }
        return true;
    };
    bool read = readAndParse();
    for (int attempt = 0; !capabilitiesValid && attempt < kCapabilitiesRetries; ++attempt) {
        if (read) {
            read = false;
            continue;
        }
        read = readAndParse();
    }
    if (capabilitiesValid) {
        const char* text = reinterpret_cast<const char*>(m_rawCapabilities.data());
        const char* type = static_cast<const char*>(memmem(text, static_cast<size_t>(m_capabilitiesLength), "type", 4));
        if (type) {
            const char* end = text + m_capabilitiesLength;
            const char* p = static_cast<const char*>(std::memchr(type, '(', static_cast<size_t>(end - type)));
            if (p) {
                while (p < end && (*p == ' ' || *p == '(' || *p == ')'))
                    ++p;
                std::string kind;
                for (; p < end && *p && kind.size() < 9; ++p)
                    kind += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
                if (kind.compare(0, 3, "crt") == 0)
                    displayTechnology = 0;
                else if (kind.compare(0, 3, "lcd") == 0)
                    displayTechnology = 1;
            }
        }
    }
    return capabilitiesValid;
}

bool CVesaMonitorBase::GetCapabilitiesStringTheHardWay()
{
    if (context.kind == 2)
        return false;
    std::string text = "vcp(";
    for (int code = 0; code < 256; ++code) {
        int maximum = 0, current = 0, result = 0;
        if (context.controller->GetVCPFeatureEx(context, code, &maximum, &current, &result) == 0 && result == 0) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02x ", code);
            text += hex;
        }
    }
    text += ")";
    std::fill(m_rawCapabilities.begin(), m_rawCapabilities.end(), 0);
    std::memcpy(m_rawCapabilities.data(), text.c_str(), text.size() + 1);
    MonitorCapabilities parsed;
    capabilitiesValid = ParseCapabilities(text.c_str(), text.size() + 1, parsed) == 0;
    if (capabilitiesValid) {
        capabilities = parsed;
        m_capabilitiesLength = static_cast<int>(text.size() + 1);
        return true;
    }
    for (int attempt = 0; attempt < kCapabilitiesRetries; ++attempt) {
        int length = 0;
        if (context.controller->GetCapabilities(context, m_rawCapabilities.data(), &length) == 0 && length > 0) {
            capabilitiesValid = ParseCapabilities(reinterpret_cast<const char*>(m_rawCapabilities.data()),
                                    static_cast<size_t>(length), parsed)
                == 0;
            if (capabilitiesValid) {
                capabilities = parsed;
                m_capabilitiesLength = length;
            }
            break;
        }
    }
    return capabilitiesValid;
}

bool CVesaMonitorBase::GetEDIDString()
{
    uint8_t block[128] = {};
    if (context.controller->GetEDIDBlock(context, 0, block) != 0) {
        edidValid = false;
        return false;
    }
    m_rawEdid.fill(0);
    std::memcpy(m_rawEdid.data(), block, 128);
    ParseEDIDV13(m_rawEdid.data(), edidInfo);
    edidValid = true;
    return true;
}

int CVesaMonitorBase::GetManufacturerID() { return edidInfo.manufacturerCode(); }

bool CVesaMonitorBase::SaveCurrentSettings()
{
    if (context.kind == 2)
        return true;
    return RunningDigital() && context.controller->SaveMonitorSettings(context);
}

bool CVesaMonitorBase::SetPhotometryControl(DMC_CONTROL_INDEX place, int value)
{
    return setPlaceControl(place, value);
}

bool CVesaMonitorBase::GetPhotometryControl(DMC_CONTROL_INDEX place, int* current, int* maximum)
{
    if (place < 0 || place >= kControlPlaces)
        return false;
    if (!GetControlVal(GetVCPToControlMapValue(place), current, maximum)) {
        controls.mccs[place].valid = 0;
        return false;
    }
    controls.mccs[place].sControlValue = static_cast<int16_t>(*current);
    controls.mccs[place].valid = 1;
    return true;
}

bool CVesaMonitorBase::GetControlVal(DMC_CONTROL control, int* current, int* maximum)
{
    CDigitalController* c = context.controller;
    int result = 0, scratchMax = 0, scratch = 0, scratchResult = 0;
    const int first = c->GetVCPFeatureEx(context, control, maximum, current, &result);
    const int second = c->GetVCPFeatureEx(context, control, &scratchMax, &scratch, &scratchResult);
    if (first != 0 && second != 0)
        return false;
    if (first != 0 || second != 0 || scratch != *current) {
        const int third = c->GetVCPFeatureEx(context, control, maximum, current, &result);
        const int fourth = c->GetVCPFeatureEx(context, control, &scratchMax, &scratch, &scratchResult);
        if (third != 0 || fourth != 0 || scratch != *current) {
            *current = 0x80;
            return false;
        }
    }
    return result == 0;
}

bool CVesaMonitorBase::SetControlVal(DMC_CONTROL control, int value)
{
    return context.controller->SetVCPFeature(context, control, value) == 0;
}

bool CVesaMonitorBase::IsValid(DMC_CONTROL control)
{
    if (!capabilitiesValid) {
        int maximum = 0, current = 0, result = 0;
        return context.controller->GetVCPFeatureEx(context, control, &maximum, &current, &result) == 0 && result == 0;
    }
    return ControlIsInCapString(control);
}

bool CVesaMonitorBase::SetEDIDExternally(const uint8_t* edid256)
{
    std::memcpy(m_rawEdid.data(), edid256, 256);
    ParseEDIDV13(m_rawEdid.data(), edidInfo);
    edidValid = true;
    return true;
}

const uint8_t* CVesaMonitorBase::GetEDIDPointer() const { return m_rawEdid.data(); }
void CVesaMonitorBase::Cleanup() {}
const uint8_t* CVesaMonitorBase::GetCapabilitiesStringBuffer() const { return m_rawCapabilities.data(); }
int CVesaMonitorBase::GetCapabilitiesStringLength() const { return m_capabilitiesLength; }
float CVesaMonitorBase::GetMCCSVersion() const { return capabilitiesValid ? capabilities.mccsVersion() : -1.0f; }
bool CVesaMonitorBase::RunningDigital() { return !m_reserved && DigitallyEnabled(); }
bool CVesaMonitorBase::DigitallyEnabled() { return context.controller->IsDigitallyEnabled(); }

bool CVesaMonitorBase::DiscoverDMCControl(DMC_CONTROL control)
{
    CDigitalController* c = context.controller;
    if (!c)
        return false;
    const bool graphicsDriver = context.device == nullptr;
    auto wait = [graphicsDriver]() {
        if (graphicsDriver)
            sleepMs(kProbeWaitMs);
    };
    int maximum = 0, current = 0, result = 0;
    if (c->GetVCPFeatureEx(context, control, &maximum, &current, &result) != 0 || result != 0)
        return false;
    wait();
    const int test = current == 0 ? 1 : current - 1;
    c->SetVCPFeature(context, control, test);
    wait();
    int readMax = 0, readBack = 0, readResult = 0;
    const int read = c->GetVCPFeatureEx(context, control, &readMax, &readBack, &readResult);
    wait();
    c->SetVCPFeature(context, control, current);
    wait();
    return read == 0 && readResult == 0 && readBack == test;
}

bool CVesaMonitorBase::DiscoverContrastAndBrightness()
{
    CDigitalController* c = context.controller;
    brightnessAvailable = c->CanProbeForBrightness() ? DiscoverDMCControl(0x10) : c->DefaultBrightnessEnabledValue();
    contrastAvailable = c->CanProbeForContrast() ? DiscoverDMCControl(0x12) : c->DefaultContrastEnabledValue();
    return true;
}

bool CVesaMonitorBase::DiscoverRGBGains()
{
    redGainAvailable = gainsAdjustable = DiscoverDMCControl(0x16);
    greenGainAvailable = gainsAdjustable = DiscoverDMCControl(0x18);
    blueGainAvailable = gainsAdjustable = DiscoverDMCControl(0x1A);
    return true;
}

bool CVesaMonitorBase::DiscoverDigitalColorTemp()
{
    DisplaySystemDescriptorBlock& block = dsdb.block;
    if (block.u8(DisplaySystemDescriptorBlock::kGainsAdjustable) != 0)
        block.setU8(DisplaySystemDescriptorBlock::kDigitalColorTemp, 0);
    else
        block.setU8(DisplaySystemDescriptorBlock::kDigitalColorTemp, DiscoverDMCControl(0x54) ? 1 : 0);
    return true;
}

bool CVesaMonitorBase::DiscoverColorPresetLock()
{
    colorPresetLock = true;
    return true;
}

int CVesaMonitorBase::modelExpertMode() const
{
    const uint8_t* e = m_rawEdid.data();
    const int product = e[10] | (e[11] << 8);
    if (e[8] == 0x4D && e[9] == 0xD9)
        return (product == 0x01B1 || product == 0x00B1 || product == 0x06B0 || product == 0x07B0) ? 2 : 1;
    if (e[8] == 0x24 && e[9] == 0x4D && product == 0x19FC)
        return 2;
    return 0;
}

bool CVesaMonitorBase::MonitorPrologue()
{
    int mode = 0;
    if (prologueType == 1 || prologueType == 2)
        mode = prologueType;
    else if (prologueType == 0)
        mode = modelExpertMode();
    if (mode)
        SetControlVal(0xF5, mode);
    return true;
}

bool CVesaMonitorBase::PreCalibrationSetup()
{
    return ResetColorPreset();
}

bool CVesaMonitorBase::ResetColorPreset()
{
    if (const int mode = modelExpertMode())
        SetControlVal(0xF5, mode);
    const int16_t preset = GetPreferredMonitorPreset();
    if (RunningDigital() && preset != -1)
        SetControlVal(0x14, preset);
    return true;
}

bool CVesaMonitorBase::PostCalibrationSetup()
{
    return true;
}

bool CVesaMonitorBase::LockControlPanel(bool lock)
{
    SetControlVal(0xE3, lock ? 1 : 0);
    return true;
}

void CVesaMonitorBase::SetForcedNonDigitalReason(const std::string& text)
{
    m_forcedNonDigital = true;
    m_forcedReason = text;
}

bool CVesaMonitorBase::IsPointOnMonitor(long x, long y) const
{
    return left <= x && x <= right && top <= y && y <= bottom;
}

bool CVesaMonitorBase::IsRectOnMonitor(long y1, long y2, long x1, long x2) const
{
    return IsPointOnMonitor(x1, y1) || IsPointOnMonitor(x2, y1) || IsPointOnMonitor(x1, y2) || IsPointOnMonitor(x2, y2);
}

bool CVesaMonitorBase::IsRectInsideMonitor(long y1, long y2, long x1, long x2) const
{
    return IsPointOnMonitor(x1, y1) && IsPointOnMonitor(x2, y1) && IsPointOnMonitor(x1, y2) && IsPointOnMonitor(x2, y2);
}

bool CVesaMonitorBase::IsRectOutsideMonitor(long y1, long y2, long x1, long x2) const
{
    return !IsRectOnMonitor(y1, y2, x1, x2);
}

bool CVesaMonitorBase::ControlIsInCapString(DMC_CONTROL control) const { return capabilities.hasVcp(control); }

bool CVesaMonitorBase::CanChangeControl(DMC_CONTROL control)
{
    if (!ControlIsInCapString(control))
        return false;
    int current = 0, maximum = 0;
    if (!GetControlVal(control, &current, &maximum))
        return false;
    const int test = current == maximum ? current - 1 : current + 1;
    if (!SetControlVal(control, test))
        return false;
    int readBack = 0, readMax = 0;
    if (!GetControlVal(control, &readBack, &readMax))
        return false;
    if (readBack == current)
        return false;
    SetControlVal(control, current);
    return true;
}

int CVesaMonitorBase::GetVCPFeatureEx(DMC_CONTROL control, int* maximum, int* current, int* resultCode)
{
    return context.controller->GetVCPFeatureEx(context, control, maximum, current, resultCode);
}

int CVesaMonitorBase::SetVCPFeature(DMC_CONTROL control, int value)
{
    return context.controller->SetVCPFeature(context, control, value);
}

bool CVesaMonitorBase::SonySetExpertMode() { return SetControlVal(0xF5, 1); }
bool CVesaMonitorBase::SonySetExpertModeEx(int value) { return SetControlVal(0xF5, value); }
bool CVesaMonitorBase::SonySetCID6500() { return SetControlVal(0x14, 1); }

// ---- descriptor-block files ----

bool CVesaMonitorBase::GetFileName(std::string& path, const std::string& name)
{
    std::string base = name;
    const size_t slash = base.rfind('\\');
    if (slash != std::string::npos)
        base = base.substr(slash + 1);
    for (char& c : base)
        if (c == ' ')
            c = '_';
    std::string folder;
    GetDSDBPath(folder);
    path = pathInsideFolder(folder, safeFileName(base));
    return !path.empty();
}

std::string CVesaMonitorBase::FormatDSDBFileName(const std::string& name, const std::string& serial)
{
    return name + serial;
}

std::string CVesaMonitor::FormatDSDBFileName(const std::string& name, const std::string& serial)
{
    return "DSDB " + name + " " + serial;
}

bool CVesaMonitorBase::GetKeyNameFromEDID(std::string& out)
{
    std::string name;
    GetNameFromEDID(name);
    out = FormatDSDBFileName(name, GetSerialNumberFromEDID());
    m_keyName = out;
    return true;
}

bool CVesaMonitor::GetKeyNameFromEDID(std::string& out)
{
    std::string name;
    if (!GetNameFromEDID(name) || name.empty()) {
        out = "DSDB Non Digital Monitor";
        m_keyName = out;
        return true;
    }
    return CVesaMonitorBase::GetKeyNameFromEDID(out);
}

void CVesaMonitorBase::storeIntoBlock(DisplaySystemDescriptorBlock& block)
{
    block.storeControls(controls);
    std::memcpy(block.bytes.data() + DisplaySystemDescriptorBlock::kEdid, m_rawEdid.data(), 256);
    block.setS32(DisplaySystemDescriptorBlock::kTechnology, displayTechnology);
}

void CVesaMonitorBase::takeFromBlock(const DisplaySystemDescriptorBlock& block)
{
    block.loadControls(controls);
    const int32_t technology = block.s32(DisplaySystemDescriptorBlock::kTechnology);
    displayTechnology = static_cast<int16_t>(technology >= -1 && technology <= 3 ? technology : -1);
}

int CVesaMonitorBase::LoadDSDB(const std::string& name, DisplaySystemDescriptorBlock& out)
{
    std::string path, data;
    if (!GetFileName(path, name) || !readFileUpTo(path, DisplaySystemDescriptorBlock::kSize + 1, data))
        return 2;
    if (data.size() != DisplaySystemDescriptorBlock::kSize)
        return 2;
    std::memcpy(out.bytes.data(), data.data(), data.size());
    if (&out != &dsdb.block)
        dsdb.block = out;
    takeFromBlock(dsdb.block);
    ecSetBiasReversed(dsdb.block.u8(DisplaySystemDescriptorBlock::kBiasesReversed) != 0);
    return 0;
}

int CVesaMonitorBase::SaveDSDB(const std::string& name, DisplaySystemDescriptorBlock& block, bool force)
{
    DisplaySystemDescriptorBlock& own = dsdb.block;
    if (&block == &own)
        storeIntoBlock(own);
    own.setU32(0, DisplaySystemDescriptorBlock::kSize);
    own.setS32(4, 0);
    own.setS32(8, DisplaySystemDescriptorBlock::kVersion);
    if (!VerifyDSDB(block, false) || force) {
        own.setS32(DisplaySystemDescriptorBlock::kColorData, 0);
        own.setS16(DisplaySystemDescriptorBlock::kPreset + 1768, controls.mccs[12].sControlValue);
        own.setU8(DisplaySystemDescriptorBlock::kRunsDigitally, DigitallyEnabled() ? 1 : 0);
        own.setU8(8728, 0);
        own.setS32(8732, 0);
    }
    std::string path;
    if (!GetFileName(path, name)) {
        std::fprintf(stderr, "CVesaMonitorBase::SaveDSDB DSDB_STATUS_WRITE_ERROR 1\n");
        return 1;
    }
    block.setU32(0, DisplaySystemDescriptorBlock::kSize);
    if (!writeFileAtomically(path, block.bytes.data(), DisplaySystemDescriptorBlock::kSize)) {
        std::fprintf(stderr, "CVesaMonitorBase::SaveDSDB DSDB_STATUS_WRITE_ERROR 2\n");
        return 1;
    }
    m_descriptorPath = path;
    return 0;
}

int CVesaMonitorBase::UpdateDSDB()
{
    if (m_keyName.empty())
        GetKeyNameFromEDID(m_keyName);
    return SaveDSDB(m_keyName, dsdb.block, false);
}

bool CVesaMonitorBase::VerifyDSDB(const DisplaySystemDescriptorBlock& block, bool)
{
    for (size_t table = 0; table < 3; ++table)
        for (size_t i = 0; i < 256; ++i)
            if (block.u16(DisplaySystemDescriptorBlock::kPreset + 20 + 512 * table + 2 * i) > 255)
                return false;
    static const int kPlaces[] = { 12, 14, 17, 19, 20, 67, 68, 69, 24, 33, 25, 26, 27, 46, 42, 43, 44, 45, 37, 38, 28,
        29, 39, 40, 47, 49, 50, 53 };
    for (int place : kPlaces) {
        const size_t at = DisplaySystemDescriptorBlock::kControls + DisplaySystemDescriptorBlock::kControlRecordSize * place;
        if (!block.u8(at + 4))
            continue;
        const int minimum = block.s16(at + 6), maximum = block.s16(at + 8), current = block.s16(at + 10);
        if (current < minimum || current > maximum || current < 0 || current > 255)
            return false;
    }
    return true;
}

bool CVesaMonitorBase::UpdateCalibrationTime(int32_t time)
{
    dsdb.block.setS32(DisplaySystemDescriptorBlock::kCalibrationTime, time);
    dsdb.block.setS32(DisplaySystemDescriptorBlock::kLastWarning, 0);
    return UpdateDSDB() == 0;
}

bool CVesaMonitorBase::SetReminderPeriods(int32_t calibrationPeriod, int32_t warningPeriod)
{
    dsdb.block.setS32(DisplaySystemDescriptorBlock::kCalibrationPeriod, calibrationPeriod);
    dsdb.block.setS32(DisplaySystemDescriptorBlock::kWarningPeriod, warningPeriod ? warningPeriod : calibrationPeriod);
    GetKeyNameFromEDID(m_keyName);
    return UpdateDSDB() == 0;
}

bool CVesaMonitorBase::IsCalibrationCurrent()
{
    const int64_t calibrated = dsdb.block.s32(DisplaySystemDescriptorBlock::kCalibrationTime);
    if (calibrated == 0)
        return false;
    const int64_t period = dsdb.block.s32(DisplaySystemDescriptorBlock::kCalibrationPeriod);
    return period == 0 || nowSeconds() - calibrated <= period;
}

bool CVesaMonitorBase::IsCalibrationExpirationWarningPending()
{
    if (IsCalibrationCurrent())
        return false;
    const int64_t warned = dsdb.block.s32(DisplaySystemDescriptorBlock::kLastWarning);
    const int64_t period = dsdb.block.s32(DisplaySystemDescriptorBlock::kWarningPeriod);
    const int64_t now = nowSeconds();
    if (warned != 0 && now - warned <= period)
        return false;
    dsdb.block.setS32(DisplaySystemDescriptorBlock::kLastWarning, static_cast<int32_t>(now));
    GetKeyNameFromEDID(m_keyName);
    UpdateDSDB();
    return true;
}

bool CVesaMonitorBase::SyncWithPreset(const CPresetBase& preset)
{
    std::memcpy(dsdb.block.bytes.data() + DisplaySystemDescriptorBlock::kPreset, preset.record.bytes.data(),
        WorkSpaceDescriptorEx::kSize);
    return UpdateDSDB() == 0;
}

} // namespace meridel
