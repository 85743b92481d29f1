// The monitor model's definition file and its choice of colour preset and gain limits.
#include "Backends.h"
#include "Controllers.h"
#include "Diagnostics.h"
#include "Folders.h"
#include "Monitor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace meridel {

namespace {

// Byte offsets into the descriptor block, read and written through its typed accessors.
constexpr size_t kManualBrightness = 8750, kManualContrast = 8751, kManualColorTemp = 8752, kGainsAdjustable = 8753;
constexpr size_t kDefinitionVersion = 8756, kDefinitionFileVersion = 8760, kDefinitionSource = 8764;
constexpr size_t kDigitalColorTemperature = 33394;
constexpr size_t kTextField = 256;

void storeText(DisplaySystemDescriptorBlock& block, size_t at, const std::string& text)
{
    // The whole field is cleared first so that no tail of a longer earlier text remains. At most
    // 255 characters are copied, which leaves a closing zero.
    std::memset(block.bytes.data() + at, 0, kTextField);
    std::memcpy(block.bytes.data() + at, text.data(), std::min(text.size(), kTextField - 1));
}

std::string loadText(const DisplaySystemDescriptorBlock& block, size_t at)
{
    const char* text = reinterpret_cast<const char*>(block.bytes.data() + at);
    // strnlen stops at the end of the field, so a text without a closing zero does not run into
    // the bytes behind it.
    return std::string(text, strnlen(text, kTextField));
}

// MAX_GAIN_BIAS_DATA: code, then red, green, blue, all; each maximum gain, maximum bias, gain
// limit, bias limit.
enum { kMaxGain = 0, kMaxBias = 1, kGainLimit = 2, kBiasLimit = 3 };
// Channel is 0..2 for red, green, blue and 3 for all. The blue gain limit is at 1 + 4 * 2 + 2 =
// 11, and the last entry used is 16. It returns a reference, so callers also write through it.
int16_t& limit(MAX_GAIN_BIAS_DATA& d, int channel, int kind) { return d.values[size_t(1 + 4 * channel + kind)]; }

} // namespace

std::string CVesaMonitorBase::GetDisplayableName()
{
    std::string name = loadText(dsdb.block, DisplaySystemDescriptorBlock::kDisplayableName);
    // The EDID's name is only the fallback: a name already in the block, such as one that
    // ApplyMonitorDefinition took from DisplayableName, is kept.
    if (name.empty()) {
        GetNameFromEDID(name);
        storeText(dsdb.block, DisplaySystemDescriptorBlock::kDisplayableName, name);
    }
    return name;
}

bool CVesaMonitorBase::BuildMDFFileNameFromEDID(std::string* out)
{
    if (!out)
        return false;
    std::string name;
    GetNameFromEDID(name);
    char codes[16];
    // Masking to 16 bits holds each code to four digits, so the text needs 10 of the 16 bytes with
    // its closing zero. Codes 0x1234 and 0x00AB after the name Foo give Foo_123400AB.xml.
    std::snprintf(codes, sizeof codes, "_%04X%04X", edidInfo.manufacturerCode() & 0xFFFF, edidInfo.productCode() & 0xFFFF);
    *out = name + codes + ".xml";
    return true;
}

bool CVesaMonitorBase::ProcessMonitorProfileFile()
{
    std::string folder, file;
    GetMonitorProfilePath(folder);
    std::string name;
    // The name is checked here because BuildMDFFileNameFromEDID ignores a failed name lookup and
    // would build a file name from the codes alone.
    if (!GetNameFromEDID(name) || name.empty() || !BuildMDFFileNameFromEDID(&file))
        return false;
    CMDFParser parser;
    // Part of the file name comes from the monitor's EDID, so it is passed through safeFileName
    // and tied to the profile folder; an empty path counts as no definition.
    const std::string path = pathInsideFolder(folder, safeFileName(file));
    if (path.empty() || !parser.LoadFromFile(path))
        return false;
    return ApplyMonitorDefinition(parser, file);
}

// Carries a parsed definition into the block, the control table, the controller and the monitor's
// own fields; a tag that is absent leaves its setting alone. Gain ceilings are settled in order:
// MaxGain tags, preset limits, then the forced percentage, each replacing the one before.
bool CVesaMonitorBase::ApplyMonitorDefinition(const CMDFParser& parser, const std::string& file)
{
    DisplaySystemDescriptorBlock& block = dsdb.block;
    MonitorColorData color = block.colorData();
    int16_t overridden[3];
    // Only the two results matter here, which is why both calls may fill the same array. Where
    // gains or biases are overridden, the file's ceilings for them are not taken.
    const bool gainsOverridden = dsdb.GetOverriddenGains(&overridden[0], &overridden[1], &overridden[2]);
    const bool biasesOverridden = dsdb.GetOverriddenBiases(&overridden[0], &overridden[1], &overridden[2]);
    CDigitalController* controller = context.controller;

    size_t at = 0;
    CMDFParser::Chromaticities chroma {};
    if (parser.GetChromaticityValues(at, chroma) == CMeridelXMLParser::kFound) {
        dYxy* colours[4] = { &color.red, &color.green, &color.blue, &color.white };
        for (int i = 0; i < 4; ++i) {
            colours[i]->x = chroma[size_t(i)][0];
            colours[i]->y = chroma[size_t(i)][1];
        }
    }
    // Each lookup starts a cursor of its own at 0, so single tags may stand in any order. The
    // repeated elements further down share the cursor at, which moves from one element to the next
    // and must be reset before each loop.
    const auto integer = [&](const char* tag, int& value) {
        size_t cursor = 0;
        return parser.GetIntegerValue(cursor, tag, &value) == CMeridelXMLParser::kFound;
    };
    const auto real = [&](const char* tag, float& value) {
        size_t cursor = 0;
        return parser.GetFloatValue(cursor, tag, &value) == CMeridelXMLParser::kFound;
    };
    const auto text = [&](const char* tag, std::string& value) {
        size_t cursor = 0;
        return parser.GetStringValue(cursor, tag, value) == CMeridelXMLParser::kFound;
    };
    int gains[3];
    // All three gains must be present. With one missing the ceilings stay as they are, and the
    // unset entries of gains are not read.
    if (integer("MaxGainRed", gains[0]) && integer("MaxGainGreen", gains[1]) && integer("MaxGainBlue", gains[2])
        && !gainsOverridden)
        for (int i = 0; i < 3; ++i)
            color.gainCeiling[i] = static_cast<int16_t>(gains[i]);
    int value = 0;
    float number = 0;
    std::string words;
    if (real("DefaultBlackPoint", number))
        defaultBlackPoint = number;
    if (real("DefaultWhitePoint", number))
        defaultWhitePoint = number;
    if (integer("BiasesReversed", value))
        block.setU8(DisplaySystemDescriptorBlock::kBiasesReversed, value != 0);
    if (integer("Technology", value))
        displayTechnology = static_cast<int16_t>(value);

    at = 0;
    CMDFParser::VCPInfoStruct vcp;
    while (parser.GetVCPCommand(at, vcp) == CMeridelXMLParser::kFound) {
        const DMC_CONTROL_INDEX place = DMC_GetIndexForControl(vcp.code);
        if (place < 0 || place >= kControlPlaces) {
            mdLog(kLogWarn, "Monitor definition %s: VCP code 0x%02X is not a known control\n", file.c_str(), vcp.code);
            continue;
        }
        // The definition alone makes the control valid; the monitor is not asked.
        controls.mccs[size_t(place)].valid = 1;
    }
    at = 0;
    // Starting again at 0 lets a second definition replace the entries of the first instead of
    // adding to them.
    extraControlCount = 0;
    CMDFParser::VCPExInfoStruct extra;
    while (parser.GetVCPExCommand(at, extra) == CMeridelXMLParser::kFound) {
        if (extraControlCount >= kMaxExtraControls) {
            mdLog(kLogWarn, "Monitor definition %s: more than %d VCPEx entries, the rest ignored\n", file.c_str(),
                kMaxExtraControls);
            break;
        }
        extraControls[extraControlCount++] = extra;
    }
    at = 0;
    int command = 0, offset = 0;
    // The loops read every entry even without a controller. Offsets and mappings are handed to the
    // controller, not written into the block.
    while (parser.GetDDCCommandOffset(at, &command, &offset) == CMeridelXMLParser::kFound)
        if (controller)
            controller->SetDMCOffset(command, static_cast<int16_t>(offset));
    at = 0;
    int from = 0, to = 0;
    while (parser.GetDDCMapping(at, &from, &to) == CMeridelXMLParser::kFound)
        if (controller)
            controller->SetMappedControl(from, to);
    // Only the value 1 allows it, and SelectMonitor acts on the result after the definition is
    // applied. Without the tag the field keeps its value, which starts as true.
    if (integer("SoftDDCSupport", value))
        softDdcAllowed = value == 1;
    if (integer("ForceDarkGreyPoint", value))
        darkGreyPoint = value;
    if (integer("EnableDesaturation", value))
        desaturationEnabled = value == 1;
    static const struct {
        const char* tag;
        size_t at;
    } kFlags[] = { { "CanManuallyAdjustBrightness", kManualBrightness }, { "CanManuallyAdjustContrast", kManualContrast },
        { "CanManuallyAdjustColorTemp", kManualColorTemp }, { "CanManuallyAdjustGains", kGainsAdjustable } };
    for (const auto& f : kFlags)
        if (integer(f.tag, value))
            block.setU8(f.at, value == 1);
    if (integer("MDFDefinitionVersion", value))
        block.setS32(kDefinitionVersion, value);
    if (integer("MDFFileVersion", value))
        block.setS32(kDefinitionFileVersion, value);
    if (text("MDFSource", words))
        storeText(block, kDefinitionSource, words);
    if (text("DisplayableName", words))
        storeText(block, DisplaySystemDescriptorBlock::kDisplayableName, words);
    if (integer("InternalLUTDepth", value)) {
        // Stored twice on purpose: SupportsDisplayHardwareLUT asks the controller and also needs
        // nonzero values in the block.
        block.setS32(DisplaySystemDescriptorBlock::kInternalLutDepth, value);
        if (controller)
            controller->SetInternalLUTDepth(value);
    }
    if (integer("InternalLUTChannels", value)) {
        block.setS32(DisplaySystemDescriptorBlock::kInternalLutChannels, value);
        if (controller)
            controller->SetInternalLUTChannels(value);
    }
    if (integer("PrologueType", value))
        prologueType = value;
    if (integer("EpilogueType", value))
        epilogueType = value;

    // Colour preset limits.
    at = 0;
    presetLimitCount = 0;
    MAX_GAIN_BIAS_DATA entry;
    // The count is tested first, so the array cannot overflow; entries past the tenth are not
    // read.
    while (presetLimitCount < kMaxPresetLimits && parser.GetColorPresetInfo(at, entry) == CMeridelXMLParser::kFound)
        presetLimits[presetLimitCount++] = entry;
    if (presetLimitCount > 0) {
        // Without a stated preference the first listed preset is the preferred one.
        SetPreferredMonitorPreset(integer("ColorPresetPreference", value) ? value : presetLimits[0].values[0]);
    }
    // The preferred preset may also come from a block stored earlier, so it can be set although
    // this definition lists no presets.
    if (GetPreferredMonitorPreset() != -1 && presetLimitCount == 0) {
        mdLog(kLogWarn, "Monitor definition %s: a preferred preset without colour presets, the limits kept\n",
            file.c_str());
    } else if (GetPreferredMonitorPreset() != -1) {
        // The first entry is assigned, not compared, so that larger values already in the block do
        // not survive. The loop below then raises each figure to the largest over the presets: red
        // maxima of 200 and 240 give a ceiling of 240.
        MAX_GAIN_BIAS_DATA& first = presetLimits[0];
        if (!gainsOverridden) {
            for (int c = 0; c < 3; ++c)
                color.gainCeiling[c] = limit(first, c, kMaxGain);
            color.highestGain = limit(first, 3, kGainLimit);
        }
        if (!biasesOverridden) {
            for (int c = 0; c < 3; ++c)
                color.biasCeiling[c] = limit(first, c, kMaxBias);
            color.highestBias = limit(first, 3, kBiasLimit);
        }
        for (int i = 0; i < presetLimitCount; ++i) {
            MAX_GAIN_BIAS_DATA& e = presetLimits[i];
            for (int c = 0; c < 3; ++c) {
                if (!gainsOverridden)
                    color.gainCeiling[c] = std::max(color.gainCeiling[c], limit(e, c, kMaxGain));
                if (!biasesOverridden)
                    color.biasCeiling[c] = std::max(color.biasCeiling[c], limit(e, c, kMaxBias));
            }
            if (!gainsOverridden)
                color.highestGain = std::max(color.highestGain, limit(e, 3, kGainLimit));
            if (!biasesOverridden)
                color.highestBias = std::max(color.highestBias, limit(e, 3, kBiasLimit));
        }
        int limitPreset = 0;
        if (integer("GainLimitPreset", limitPreset) && controller) {
            // This switches the monitor itself to the preset whose gain range is to be measured,
            // and the earlier preset is not put back here.
            controller->SetVCPFeature(context, 0x14, limitPreset);
            int largest = 0;
            for (int code : { 0x16, 0x18, 0x1A }) {
                int maximum = 0, current = 0, result = 0;
                // A failed read contributes nothing to the largest maximum.
                if (controller->GetVCPFeatureEx(context, code, &maximum, &current, &result) == 0)
                    largest = std::max(largest, maximum);
            }
            color.highestGain = static_cast<int16_t>(largest);
            int percent = 0;
            // The percentage is applied to the maximum just read, in whole numbers: 80 percent of
            // 255 gives 204, and 50 percent gives 127. Values outside 1..100 are ignored.
            if (integer("ForceGainsMaxPercent", percent) && percent >= 1 && percent <= 100 && !gainsOverridden)
                for (int16_t& ceiling : color.gainCeiling)
                    ceiling = static_cast<int16_t>(largest * percent / 100);
        }
        if (integer("ForceBiasMax", value) && !biasesOverridden)
            for (int16_t& ceiling : color.biasCeiling)
                ceiling = static_cast<int16_t>(value);
    }
    // A highest bias of 0 means the biases cannot be set, as CanSetBias also reads it, so no
    // ceiling may remain above it.
    if (color.highestBias == 0)
        for (int16_t& ceiling : color.biasCeiling)
            ceiling = 0;
    // The colour data was changed in a copy, so none of it reaches the block before this line.
    block.setColorData(color);
    mdfProcessed = true;
    return true;
}

// The order matters: the stored block is loaded or a new one built, its preset is matched with the
// list, the definition is applied over that, and only then are the controller and preset choices
// made, since both depend on the definition. It needs a controller in the context.
bool CVesaMonitorBase::SelectMonitor(CPresetList& presets)
{
    constexpr size_t kPresetRecord = DisplaySystemDescriptorBlock::kPreset;
    const auto takePreset = [this](const WorkSpaceDescriptorEx& record) {
        std::memcpy(dsdb.block.bytes.data() + kPresetRecord, record.bytes.data(), WorkSpaceDescriptorEx::kSize);
    };
    const auto blockPreset = [this]() {
        WorkSpaceDescriptorEx record;
        std::memcpy(record.bytes.data(), dsdb.block.bytes.data() + kPresetRecord, WorkSpaceDescriptorEx::kSize);
        return record;
    };
    if (edidValid)
        ParseEDIDV13(m_rawEdid.data(), edidInfo);
    std::string key;
    GetKeyNameFromEDID(key);
    CPreset* chosen = presets.GetDefaultPreset();
    if (chosen)
        takePreset(chosen->record);
    newlySelected = false;

    // LoadDSDB takes the file into the monitor's block: put ours back when it is not this monitor's.
    const DisplaySystemDescriptorBlock before = dsdb.block;
    DisplaySystemDescriptorBlock scratch;
    bool matched = false;
    if (LoadDSDB(key, scratch) == 0) {
        // A stored block counts only if it was saved in the same mode, digital or not, as the
        // monitor is in now.
        matched = (scratch.u8(DisplaySystemDescriptorBlock::kRunsDigitally) != 0) == DigitallyEnabled();
        if (matched) {
            SetValidityFlags();
        } else {
            dsdb.block = before;
            dsdbMismatch = true;
        }
    }
    GetChromaticities();
    // A block that was not found, does not match or has a zero in this byte of its preset record
    // is set up as new.
    if (!matched || blockPreset().bytes[1620] == 0) {
        newlySelected = true;
        if (!edidValid && !GetEDIDString())
            return false;
        SetWhichPlatform(static_cast<uint16_t>(GetManufacturerID()));
        MonitorColorData colour = dsdb.block.colorData();
        // Starting limits for a new block; the definition's presets can replace them later.
        colour.highestGain = 255;
        colour.highestBias = 255;
        dsdb.block.setColorData(colour);
        if (deviceLutValid)
            GetLUT();
        DisplaySystemDescriptorBlock& block = dsdb.block;
        block.setU32(0, DisplaySystemDescriptorBlock::kSize);
        block.setS32(4, 0);
        block.setS32(DisplaySystemDescriptorBlock::kColorData, 0);
        block.setS16(kPresetRecord + 1768, controls.mccs[12].sControlValue);
        block.setU8(8728, 0);
        block.setS32(8732, 0);
        block.setU8(DisplaySystemDescriptorBlock::kRunsDigitally, DigitallyEnabled() ? 1 : 0);
        if (chosen)
            takePreset(chosen->record);
        SaveDSDB(key, dsdb.block, false);
    }

    CPreset preset;
    preset.record = blockPreset();
    const std::string name = preset.GetName();
    // The list and the block are matched by preset name. An unknown preset is added to the list
    // from the block; for a known one with different content the list wins and the block is saved
    // again.
    CPreset* listed = presets.GetFromName(name.c_str());
    if (!listed) {
        auto* created = new CPreset;
        created->record = preset.record;
        presets.Add(created);
        presets.Save();
        presetCreated = true;
    } else if (!listed->IsEqual(preset.record)) {
        takePreset(listed->record);
        dsdb.block.setU8(DisplaySystemDescriptorBlock::kRunsDigitally, DigitallyEnabled() ? 1 : 0);
        SaveDSDB(key, dsdb.block, false);
        presetChanged = true;
    }
    // A matching stored block thus makes its own preset the default, in place of the one the list
    // came with.
    presets.SetDefaultPreset(name);

    // Cleared first so that MDFValid speaks for this selection and not for an earlier one.
    mdfProcessed = false;
    if (ProcessMonitorProfileFile())
        SaveDSDB(key, dsdb.block, false);
    if (context.controller->IsSoftwareDDC() && !softDdcAllowed) {
        SetForcedNonDigitalReason("No MDF Entry for SupportSoftDDC");
        // The monitor owns its controller: the replaced one is closed and released, not leaked.
        CDigitalController* replaced = context.controller;
        replaced->CloseDevice(&context, 0);
        SetController(new CNullController);
        // nullController is a shared object and not a heap one, so it must not be deleted.
        if (replaced != &nullController)
            delete replaced;
    }
    if (RunningDigital() && GetPreferredMonitorPreset() == -1) {
        // Probing writes to the monitor and waits between steps, so it runs only when neither the
        // block nor the definition names a preset. GetMaximumGains uses the probe results and must
        // follow it.
        SetPreferredMonitorPreset(SelectBestPreset(nullptr));
        GetMaximumGains();
        UpdateDSDB();
    }
    GetOSDControls();
    brightnessAvailable = controls.mccs[12].valid != 0;
    contrastAvailable = controls.mccs[14].valid != 0;
    redGainAvailable = controls.mccs[17].valid != 0;
    greenGainAvailable = controls.mccs[19].valid != 0;
    blueGainAvailable = controls.mccs[20].valid != 0;
    dsdb.block.setU8(kGainsAdjustable, controls.mccs[17].valid != 0);
    dsdb.block.setU8(kDigitalColorTemperature, controls.mccs[52].valid != 0);
    // One model keeps its preset in a register of its own.
    if (RunningDigital() && m_rawEdid[8] == 0x38 && m_rawEdid[9] == 0xA3 && edidInfo.productCode() == 0x61BE)
        SetControlVal(0xD8, GetPreferredMonitorPreset());
    return true;
}

// The caller puts the preset's code in the first value; the rest is output. The monitor is left on
// that preset.
bool CVesaMonitorBase::GetGainAndBiasValues(MAX_GAIN_BIAS_DATA* data)
{
    if (!data || context.kind == 2)
        return false;
    SetControlVal(0x14, data->values[0]);
    // Gives the monitor time to change over, so that the reads below belong to the new preset.
    sleepMs(200);
    for (size_t i = 1; i < data->values.size(); ++i)
        data->values[i] = 0;
    static const struct {
        int code, channel, kind;
    } kReads[] = { { 0x16, 0, kMaxGain }, { 0x18, 1, kMaxGain }, { 0x1A, 2, kMaxGain }, { 0x6C, 0, kMaxBias },
        { 0x6E, 1, kMaxBias }, { 0x70, 2, kMaxBias } };
    for (const auto& r : kReads) {
        int maximum = 0, current = 0, result = 0;
        if (context.controller->GetVCPFeatureEx(context, r.code, &maximum, &current, &result) == 0 && result == 0) {
            limit(*data, r.channel, r.kind) = static_cast<int16_t>(current);
            // Kind + 2 turns a maximum into its limit. Code 0x18 with current 180 and maximum 255
            // puts 180 in value 5 and 255 in value 7; a failed read leaves both at 0.
            limit(*data, r.channel, r.kind + 2) = static_cast<int16_t>(maximum);
        }
    }
    for (int kind = 0; kind < 4; ++kind)
        limit(*data, 3, kind) = std::max({ limit(*data, 0, kind), limit(*data, 1, kind), limit(*data, 2, kind) });
    return true;
}

// Tries each candidate preset on the monitor, notes which controls can be changed under it, and
// picks the one that leaves the most useful set adjustable. Returns its VCP 0x14 value, or -1 when
// the preset cannot be read or none qualifies.
int CVesaMonitorBase::SelectBestPreset(PresetProbe* chosen)
{
    static const int kProbes[5] = { 0x10, 0x12, 0x16, 0x6C, 0x54 };
    SetControlVal(0x08, 1);
    sleepMs(200);
    for (PresetProbe& p : presetProbes)
        p = PresetProbe {};
    int current = 0, maximum = 0;
    if (!GetControlVal(0x14, &current, &maximum)) {
        if (chosen)
            *chosen = PresetProbe {};
        return -1;
    }
    std::vector<int> candidates;
    for (int i = 0; i < std::min(capabilities.presetCount(), MonitorCapabilities::kMaxPresets); ++i)
        if (capabilities.preset(i) != 1 && capabilities.preset(i) != 2)
            candidates.push_back(capabilities.preset(i));
    // Without a preset list the values 0 to 13 are tried, 1 and 2 included, which exactly fills
    // the 14 probe entries.
    if (capabilities.presetCount() == 0)
        for (int v = 0; v <= 13; ++v)
            candidates.push_back(v);
    static const int kGains[3] = { 0x16, 0x18, 0x1A };
    for (size_t i = 0; i < candidates.size() && i < size_t(kProbeEntries); ++i) {
        const int value = candidates[i];
        PresetProbe& entry = presetProbes[i];
        int back = 0, top = 0;
        // A monitor may accept a write and not act on it, so the value is read back; a candidate
        // that does not come back the same stays untried.
        if (!SetControlVal(0x14, value) || !GetControlVal(0x14, &back, &top) || back != value)
            continue;
        entry.tried = true;
        entry.value = static_cast<int16_t>(value);
        for (int k = 0; k < 5; ++k)
            entry.canChange[k] = CanChangeControl(kProbes[k]);
        // The red gain stands for all three. The gains kept are the current ones under this
        // preset, which GetMaximumGains compares later.
        if (entry.canChange[2])
            for (int c = 0; c < 3; ++c) {
                int gain = 0, gainMax = 0, result = 0;
                context.controller->GetVCPFeatureEx(context, kGains[c], &gainMax, &gain, &result);
                entry.gain[c] = static_cast<int16_t>(gain);
                sleepMs(40);
            }
    }
    // Brightness, contrast, red gain, red bias; then fewer; the colour curve last.
    static const std::vector<int> kChoices[4] = { { 0, 1, 2, 3 }, { 0, 1, 2 }, { 0, 1, 4 }, { 0, 4 } };
    const PresetProbe* best = nullptr;
    for (const auto& needed : kChoices) {
        for (const PresetProbe& p : presetProbes) {
            if (!p.tried)
                continue;
            bool all = true;
            for (int k : needed)
                all = all && p.canChange[k];
            if (all) {
                best = &p;
                break;
            }
        }
        if (best)
            break;
    }
    if (!best)
        return -1;
    DisplaySystemDescriptorBlock& block = dsdb.block;
    block.setU8(kManualBrightness, best->canChange[0]);
    block.setU8(kManualContrast, best->canChange[1]);
    block.setU8(kGainsAdjustable, best->canChange[2]);
    block.setU8(kDigitalColorTemperature, best->canChange[4]);
    if (chosen)
        *chosen = *best;
    // Probing left the monitor on the last candidate written, so the chosen preset has to be set
    // again.
    SetControlVal(0x14, best->value);
    return best->value;
}

// Takes for each colour the largest gain seen in the probes, so SelectBestPreset must have run
// before. Red gains of 230, 255 and 200 give 255; with no tried preset the ceilings become 0.
bool CVesaMonitorBase::GetMaximumGains()
{
    MonitorColorData color = dsdb.block.colorData();
    for (int c = 0; c < 3; ++c) {
        int16_t largest = 0;
        for (const PresetProbe& p : presetProbes)
            if (p.tried)
                largest = std::max(largest, p.gain[c]);
        color.gainCeiling[c] = largest;
    }
    dsdb.block.setColorData(color);
    return true;
}

} // namespace meridel
