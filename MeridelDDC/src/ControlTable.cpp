/*
 * Maps monitor control codes to names through one fixed table and converts control values between
 * raw units and thousandths of their maximum. A place is a position in that table: some lookups
 * start from a place, while others start from a code and search for its place first.
 * fillControlRecord joins both halves by naming a control and working out its scale, which
 * scaledToRaw later uses to turn a requested level into a raw value. The tables are constant, and
 * the returned names are string literals that callers must not free.
 */
#include "ControlTable.h"

namespace meridel {

namespace {

// An entry's position is its public index, so inserting or reordering entries changes what stored
// indexes mean. The array's size is fixed by kControlPlaces: surplus entries do not compile, and
// lacking ones would become code 0 with a null name.
struct Place {
    DMC_CONTROL code;
    const char* name;
};

// Names are exact, trailing blanks and the tab included; the last three places carry no name.
const Place kPlaces[kControlPlaces] = {
    { 0x00, "Degauss" },
    { 0x01, "Degauss" },
    { 0x02, "NewControlValue" },
    { 0x03, "SoftControls" },
    { 0x04, "RestoreFactoryDefaults" },
    { 0x05, "eRestoreFactoryLuminanceContrast" },
    { 0x06, "RestoreGeometry" },
    { 0x08, "RestoreColor" },
    { 0x0A, "RestorePosition" },
    { 0x0B, "ColorTemperatureIncrement" },
    { 0x0C, "ColorTemperatureRequest" },
    { 0x0E, "Clock" },
    { 0x10, "Brightness " },
    { 0x11, "FleshToneEnhancement" },
    { 0x12, "Contrast " },
    { 0x13, "BacklightControl" },
    { 0x14, "SelectColorPreset" },
    { 0x16, "Red Gain " },
    { 0x17, "UserColorVisionCompensation" },
    { 0x18, "Green Gain " },
    { 0x1A, "Blue Gain " },
    { 0x1C, "Focus " },
    { 0x1E, "AutoSetup" },
    { 0x1F, "AutoColorSetup" },
    { 0x20, "H Pos " },
    { 0x22, "H Size " },
    { 0x24, "H Pin" },
    { 0x26, "H Pin Bal" },
    { 0x28, "HorizontalConvergenceRB" },
    { 0x29, "HorizontalConvergenceMG" },
    { 0x2A, "HorizonatalLinearity" },
    { 0x2C, "HorizontalLinearityBalance" },
    { 0x2E, "GrayScaleExpansion" },
    { 0x30, "V Pos " },
    { 0x32, "V Size" },
    { 0x34, "VerticalPincushion" },
    { 0x36, "VerticalPincushionBalance" },
    { 0x38, "VerticalConvergenceRB" },
    { 0x39, "VerticalConvergenceMG" },
    { 0x3A, "VerticalLinearity" },
    { 0x3C, "VerticalLinearityBalance" },
    { 0x3E, "ClockPhase" },
    { 0x40, "HorizontalParallelogram" },
    { 0x41, "VerticalParallelogram" },
    { 0x42, "HorizontalKeystone" },
    { 0x43, "VerticalKeystone" },
    { 0x44, "Tilt" },
    { 0x46, "TopCornerDistortionControl" },
    { 0x48, "TopCornerDistortionBalance" },
    { 0x4A, "BottomCornerDistortionControl" },
    { 0x4C, "BottomCornerDistortionBalance" },
    { 0x52, "ActiveControl" },
    { 0x54, "ColorCurveAdjust" },
    { 0x56, "HorizontalMoire" },
    { 0x58, "VerticalMoire" },
    { 0x59, "SixAxisSaturationControlRed" },
    { 0x5A, "SixAxisSaturationControlYellow" },
    { 0x5B, "SixAxisSaturationControlGreen" },
    { 0x5C, "SixAxisSaturationControlCyan" },
    { 0x5D, "SixAxisSaturationControlBlue" },
    { 0x5E, "SixAxisSaturationControlMagenta" },
    { 0x5E, "InputLevelSelect\t" },
    { 0x60, "InputSourceSelect" },
    { 0x66, "AmbientLightSensor" },
    { 0x62, "AudioSpeakerVolume" },
    { 0x64, "AudioMicrophoneVolume" },
    { 0x68, "LanguageSelect" },
    { 0x6C, "Red bias" },
    { 0x6E, "Green bias" },
    { 0x70, "Blue bias" },
    { 0x72, "Gamma" },
    { 0x73, "LUTSize" },
    { 0x74, "SinglePointLUTOperation" },
    { 0x75, "BlockLUTOperation" },
    { 0x76, "RemoteProcedureCall" },
    { 0x78, "EDIDOperation" },
    { 0x7C, "AdjustZoom" },
    { 0x82, "HorizontalMirror" },
    { 0x84, "VerticalMirror" },
    { 0x86, "DisplayScaling" },
    { 0x87, "Sharpness" },
    { 0x88, "VelocityScanModulation" },
    { 0x8A, "ColorSaturation" },
    { 0x8B, "TVChannelUpDown" },
    { 0x8C, "TVSharpness" },
    { 0x8D, "AudioMute" },
    { 0x8E, "TVContrast" },
    { 0x8F, "AudioTreble" },
    { 0x90, "Hue" },
    { 0x91, "AudioBass" },
    { 0x92, "TVBlackLevel" },
    { 0x93, "AudioBalance" },
    { 0x94, "AudioStereoMode" },
    { 0x95, "WindowPositionTLX" },
    { 0x96, "WindowPositionTLY" },
    { 0x97, "WindowPositionBRX" },
    { 0x98, "WindowPositionBRY" },
    { 0x9A, "WindowBackground" },
    { 0x9B, "SixAxisHueControlRed" },
    { 0x9C, "SixAxisHueControlYellow" },
    { 0x9D, "SixAxisHueControlGreen" },
    { 0x9E, "SixAxisHueControlCyan" },
    { 0x9F, "SixAxisHueControlBlue" },
    { 0xA0, "SixAxisHueControlMagenta" },
    { 0xA2, "AutoSizeCenter" },
    { 0xA4, "WindowControlOnOff" },
    { 0xA5, "WindowSelect" },
    { 0xA8, "SyncType" },
    { 0xAA, "ScreenOrientation" },
    { 0xAC, "HorizontalFrequency" },
    { 0xAE, "VerticalFrequency" },
    { 0xB0, "SettingsControl" },
    { 0xB2, "FlatPanelSubPixelLayout" },
    { 0xB6, "DisplayTechnologyType" },
    { 0xB7, "MonitorStatus" },
    { 0xB8, "PacketCount" },
    { 0xB9, "MonitoyXOrigin" },
    { 0xBA, "MonitoyYOrigin" },
    { 0xBB, "HeaderErrorCount" },
    { 0xBC, "BodyCRCErrorCount" },
    { 0xBD, "ClientID" },
    { 0xBE, "LinkControl" },
    { 0xC0, "DisplayUsageTime" },
    { 0xC2, "DisplayDescriptorLength" },
    { 0xC3, "TransmitDisplayDescriptor" },
    { 0xC4, "EnableDisplayOfDisplayDescriptor" },
    { 0xC6, "ApplicationEnableKey" },
    { 0xC7, "DisplayEnableKey" },
    { 0xC8, "DisplayControllerType" },
    { 0xC9, "DisplayFirmwareLevel" },
    { 0xCA, "OSD" },
    { 0xCC, "OSDLanguage" },
    { 0xCD, "StatusIndicators" },
    { 0xCE, "AuxiliaryDisplaySize" },
    { 0xCF, "AuxiliaryDisplayData=" },
    { 0xD0, "OutputSelect" },
    { 0xD4, "StereoVideoMode" },
    { 0xD6, "PowerMode" },
    { 0xD7, "AuxiliaryPowerOutput" },
    { 0xDA, "ScanMode" },
    { 0xDC, "DisplayApplication" },
    { 0xDE, "OperationMode" },
    { 0xDF, "VCPVersion" },
    { 0xE3, "ControlLock" },
    { 0x54, nullptr },
    { 0x00, nullptr },
    { 0x00, nullptr },
};

// The position is the preset value itself, so 5 is "6500K". GetColorPresetName repeats the size 14
// as its bound, and both must change together.
const char* const kPresetNames[14] = { "(NONE)", "sRGB", "Native", "4000K", "5000K", "6500K", "7500K", "8200K", "9300K",
    "10000K", "11500K", "User1", "User2", "User3" };

// Stands in for a missing name, so that DM_ReturnStringNameFromControl has text to return for any
// code.
const char* const kNonStandard = "****Non Standard Control****";

} // namespace

// Out-of-range places give -1 and not 0, because 0 is a real code in the table.
DMC_CONTROL GetVCPToControlMapValue(DMC_CONTROL_INDEX place)
{
    return place >= 0 && place < kControlPlaces ? kPlaces[place].code : -1;
}

DMC_CONTROL DMC_EnumerateByIndex(DMC_CONTROL_INDEX place)
{
    return GetVCPToControlMapValue(place);
}

// Accepts any index, including the -1 of a failed DMC_GetIndexForControl, and answers null outside
// the named places. DM_ReturnStringNameFromControl relies on this and passes its search result on
// unchecked.
const char* GetVCPToControlNameValue(DMC_CONTROL_INDEX place)
{
    return place >= 0 && place < kNamedControlPlaces ? kPlaces[place].name : nullptr;
}

const std::array<const char*, kControlPlaces>& GetVCPStringNames()
{
    // Filled once, on the first call, and kept until the program ends, so callers may hold on to
    // the reference. The last three entries are null, which anyone who prints the whole list has
    // to expect.
    static const std::array<const char*, kControlPlaces> names = [] {
        std::array<const char*, kControlPlaces> all {};
        for (int place = 0; place < kControlPlaces; ++place)
            all[place] = kPlaces[place].name;
        return all;
    }();
    return names;
}

const std::array<const char*, kControlPlaces>& DMC_ReturnStringNames()
{
    return GetVCPStringNames();
}

// Searches from the start and returns the first match, which matters for codes listed more than
// once: 0x5E finds "SixAxisSaturationControlMagenta" and not the "InputLevelSelect" entry after
// it, and 0x54 finds "ColorCurveAdjust" and not the nameless entry near the end. A code that is
// not listed gives -1.
DMC_CONTROL_INDEX DMC_GetIndexForControl(DMC_CONTROL code)
{
    for (int place = 0; place < kControlPlaces; ++place)
        if (kPlaces[place].code == code)
            return place;
    return -1;
}

const char* DM_ReturnStringNameFromControl(DMC_CONTROL code)
{
    // A code such as 0x07 is not in the table, so the place is -1, the name is null and the
    // fallback text is returned.
    const DMC_CONTROL_INDEX place = DMC_GetIndexForControl(code);
    const char* name = GetVCPToControlNameValue(place);
    return name ? name : kNonStandard;
}

// Null marks a value outside 0..13; 0 itself is valid and reads "(NONE)".
const char* GetColorPresetName(int value)
{
    return value >= 0 && value < 14 ? kPresetNames[value] : nullptr;
}

const char* DM_ReturnColorPresetNameString(int value)
{
    return GetColorPresetName(value);
}

// Code, name, maximum and current value are stored even when the read failed, so valid has to be
// checked before the numbers are used.
void fillControlRecord(DigitalMonitorControl& record, DMC_CONTROL code, int maximum, int current, bool readOk,
    int resultCode)
{
    record.control = code;
    record.name = DM_ReturnStringNameFromControl(code);
    record.minimum = 0;
    record.maximum = static_cast<int16_t>(maximum);
    record.sControlValue = static_cast<int16_t>(current);
    // A maximum of 0 would make the scale infinite: such a control cannot be driven.
    if (readOk && resultCode == 0 && maximum > 0) {
        record.valid = 1;
        // Thousandths per raw step: a maximum of 100 gives 10, and a maximum of 255 gives about
        // 3.92.
        record.scale = 1000.0 / maximum;
        record.scaledValue = static_cast<int16_t>(record.scale * record.scaledValue);
    } else {
        // A scale of 0 goes with valid = 0, and scaledToRaw refuses a record on either of them.
        record.valid = 0;
        record.scale = 0;
        record.scaledValue = 0;
    }
}

// Reverses the scale for a record filled by fillControlRecord. On false, raw is left untouched.
bool scaledToRaw(const DigitalMonitorControl& record, int thousandths, int& raw)
{
    // The scale is tested as well as valid because it is the divisor below; the negated comparison
    // also turns NaN away.
    if (!record.valid || !(record.scale > 0))
        return false;
    // The cast drops the fraction: 500 with a maximum of 100 gives 50, and with a maximum of 255
    // it gives 127 from 127.5.
    const int value = static_cast<int>(thousandths / record.scale);
    // Requests beyond the control's range are rejected, not clamped: 1200 with a maximum of 100
    // would be 120 and returns false.
    if (value < record.minimum || value > record.maximum)
        return false;
    raw = value;
    return true;
}

} // namespace meridel
