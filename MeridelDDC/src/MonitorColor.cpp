// The monitor model's photometry, geometry and image controls, its colour data and its LUTs.
#include "Monitor.h"

#include "Backends.h"
#include "ColorMath.h"
#include "Controllers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace meridel {

namespace {

constexpr int kOsdReads = 4;
// A quarter of 65535. Entries are whole numbers, so LUTIsValid refuses a last entry of 16383 and
// takes 16384.
constexpr double kQuarterScale = 16383.75;
constexpr int kHardwareLutPoints = 18;

void identityRamp(CMDGammaRamp& ramp)
{
    // The factor 257 spreads 0..255 over the full 16 bits without rounding: entry 128 is 32896 and
    // entry 255 exactly 65535.
    for (int i = 0; i < 256; ++i)
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<uint16_t>(i * 257);
}

// A 16-bit entry; what is not a number becomes 0.
uint16_t toEntry(double v)
{
    // The comparison is false for NaN as for negatives, so both become 0. The cast truncates, so a
    // caller that wants rounding adds 0.5 first.
    return v >= 0 ? static_cast<uint16_t>(std::min(v, 65535.0)) : 0;
}

// entry i = 65280 * (i / 255)^exponent * scale
void powerChannel(uint16_t* channel, double exponent, double scale)
{
    for (int i = 0; i < 256; ++i)
        channel[i] = toEntry(65280.0 * std::pow(i / 255.0, exponent) * scale);
}

void blockToRamp(const DisplaySystemDescriptorBlock& block, CMDGammaRamp& ramp)
{
    uint16_t lut[3][256];
    block.loadDeviceLut(lut);
    std::copy(lut[0], lut[0] + 256, ramp.red);
    std::copy(lut[1], lut[1] + 256, ramp.green);
    std::copy(lut[2], lut[2] + 256, ramp.blue);
}

void rampToBlock(const CMDGammaRamp& ramp, DisplaySystemDescriptorBlock& block)
{
    uint16_t lut[3][256];
    std::copy(ramp.red, ramp.red + 256, lut[0]);
    std::copy(ramp.green, ramp.green + 256, lut[1]);
    std::copy(ramp.blue, ramp.blue + 256, lut[2]);
    block.storeDeviceLut(lut);
}

bool missing(const dYxy& c)
{
    return c.x == 0 || c.y == 0;
}

} // namespace

// The shared write behind the geometry and image setters. The table takes the value only after
// SetControlVal succeeded, so a failed write leaves the last known value for RestoreGeometry and
// RestorePhotometry to send.
bool CVesaMonitorBase::setPlaceControl(DMC_CONTROL_INDEX place, int value)
{
    if (place < 0 || place >= kControlPlaces)
        return false;
    if (!SetControlVal(GetVCPToControlMapValue(place), value))
        return false;
    controls.mccs[place].sControlValue = static_cast<int16_t>(value);
    return true;
}

// A successful read also refreshes the table's value. The current pointer must not be null,
// because it is read here after the call.
bool CVesaMonitorBase::getPlaceControl(DMC_CONTROL_INDEX place, int* current, int* maximum)
{
    if (place < 0 || place >= kControlPlaces)
        return false;
    if (!GetControlVal(GetVCPToControlMapValue(place), current, maximum))
        return false;
    controls.mccs[place].sControlValue = static_cast<int16_t>(*current);
    return true;
}

bool CVesaMonitorBase::SetGeometryControl(DMC_CONTROL_INDEX place, int value)
{
    return setPlaceControl(place, value);
}
bool CVesaMonitorBase::SetImageControl(DMC_CONTROL_INDEX place, int value)
{
    return setPlaceControl(place, value);
}
bool CVesaMonitorBase::GetGeometryControl(DMC_CONTROL_INDEX place, int* current, int* maximum)
{
    return getPlaceControl(place, current, maximum);
}
bool CVesaMonitorBase::GetImageControl(DMC_CONTROL_INDEX place, int* current, int* maximum)
{
    return getPlaceControl(place, current, maximum);
}

bool CVesaMonitorBase::GetOSDControls()
{
    if (DigitallyEnabled()) {
        // Stops as soon as place 12 is marked valid, after four reads at the latest. The method
        // returns true even if none succeeded, so callers must look at the valid marks in the
        // table.
        for (int read = 0; read < kOsdReads && !controls.mccs[12].valid; ++read)
            GetPhotometry();
    }
    osdControlsRead = true;
    return true;
}

bool CVesaMonitorBase::GetPhotometry()
{
    // A failed read does not clear photometryRead, so once it is set the method goes on returning
    // true.
    if (context.controller->FindPhotometry(context, controls)) {
        photometryRead = true;
        if (edidValid) {
            MonitorColorData data = dsdb.block.colorData();
            refreshColorDataFromEdid(data);
            dsdb.block.setColorData(data);
        }
    }
    return photometryRead;
}

bool CVesaMonitorBase::GetGeometryControls()
{
    if (context.controller->FindGeometry(context, controls))
        geometryRead = true;
    return geometryRead;
}

bool CVesaMonitorBase::GetImageControls()
{
    if (context.controller->FindImage(context, controls))
        imageRead = true;
    return imageRead;
}

bool CVesaMonitorBase::RestoreGeometry()
{
    static const DMC_CONTROL kOrder[] = { 0x24, 0x26, 0x20, 0x22, 0x40, 0x41, 0x44, 0x42, 0x43, 0x30, 0x32 };
    for (DMC_CONTROL code : kOrder)
        SetControlVal(code, controls.mccs[DMC_GetIndexForControl(code)].sControlValue);
    return true;
}

bool CVesaMonitorBase::RestorePhotometry()
{
    // Brightness, contrast, the three gains, then the places from 67 on for the biases. A control
    // that refuses its value does not stop the ones after it.
    static const DMC_CONTROL_INDEX kPlaces[] = { 12, 14, 17, 19, 20, 67, 68, 69 };
    for (DMC_CONTROL_INDEX place : kPlaces)
        SetPhotometryControl(place, controls.mccs[place].sControlValue);
    return true;
}

bool CVesaMonitorBase::refreshColorDataFromEdid(MonitorColorData& d)
{
    EDIDInfo parsed;
    // A parse failure returns before d is touched. If only the matrix steps at the end fail, d
    // already holds the EDID's new values.
    if (ParseEDIDV13(m_rawEdid.data(), parsed) != 0)
        return false;
    dYxy* colors[4] = { &d.red, &d.green, &d.blue, &d.white };
    for (int c = 0; c < 4; ++c) {
        colors[c]->x = parsed.chromaticity(2 * c);
        colors[c]->y = parsed.chromaticity(2 * c + 1);
    }
    d.gamma = parsed.gammaTimes100() / 100.0;
    d.whiteKelvin = Pxy2Kelvin(d.white.x, d.white.y);
    d.edidKelvin = d.whiteKelvin;
    d.edidGamma = d.gamma;
    return FindMonitorXYZFromDefaults(d) && FindControlXYZ2ControlMatrix(d);
}

// Layers three sources: the block's colour data, the EDID's values over it, and fixed defaults for
// what is still zero. The result is also stored in the block, so a caller may want only that
// effect and drop the return value.
MonitorColorData CVesaMonitorBase::GetChromaticities()
{
    MonitorColorData d = dsdb.block.colorData();
    EDIDInfo parsed;
    if (ParseEDIDV13(m_rawEdid.data(), parsed) == 0) {
        dYxy* colors[4] = { &d.red, &d.green, &d.blue, &d.white };
        for (int c = 0; c < 4; ++c) {
            colors[c]->x = parsed.chromaticity(2 * c);
            colors[c]->y = parsed.chromaticity(2 * c + 1);
        }
        d.gamma = parsed.gammaTimes100() / 100.0;
        d.whiteKelvin = Pxy2Kelvin(d.white.x, d.white.y);
    }
    const struct {
        dYxy* color;
        double x, y;
    } defaults[4]
        = { { &d.red, 0.64, 0.33 }, { &d.green, 0.30, 0.60 }, { &d.blue, 0.15, 0.06 }, { &d.white, 0.3127, 0.329 } };
    for (const auto& fallback : defaults)
        if (missing(*fallback.color)) {
            fallback.color->x = fallback.x;
            fallback.color->y = fallback.y;
        }
    if (d.gamma == 0)
        d.gamma = 2.2;
    if (d.whiteKelvin == 0)
        d.whiteKelvin = 6500;
    dsdb.block.setColorData(d);
    return d;
}

// Turns the wanted white into red, green and blue drive levels through the display's control
// matrix, then applies them as gains or, failing that, as a device LUT. With neither available
// only the block's colour data changes, and the result is still true.
bool CVesaMonitorBase::SetColorTempEDIDbased(double kelvin)
{
    double x = 0, y = 0;
    if (Kelvin2xy(kelvin, &x, &y) != 0)
        return false;
    MonitorColorData d = dsdb.block.colorData();
    if (!refreshColorDataFromEdid(d) || !(d.gamma > 0))
        return false;
    const double target[3] = { 1, x, y };
    double XYZ[3], drive[3];
    Yxy2XYZ(target, XYZ);
    MatMult(d.xyzToControl, 3, 3, XYZ, 3, 1, drive);
    for (double v : drive)
        if (!std::isfinite(v))
            return false;
    // Dividing by the largest drive keeps the strongest channel at full and only lowers the
    // others: 0.8, 1.0, 1.25 become 0.64, 0.8, 1. If no drive is positive there is nothing to
    // scale by.
    const double largest = std::max({ drive[0], drive[1], drive[2], 0.0 });
    if (!(largest > 0))
        return false;
    for (double& v : drive)
        v /= largest;
    d.red.Y *= drive[0];
    d.green.Y *= drive[1];
    d.blue.Y *= drive[2];
    const double sum = d.red.Y + d.green.Y + d.blue.Y;
    if (sum > 0) {
        d.red.Y /= sum;
        d.green.Y /= sum;
        d.blue.Y /= sum;
    }
    // Negative drives become 0 first, since pow of a negative base with a fractional exponent is
    // NaN. At gamma 2.2 the exponent is 1 / 1.65, so a drive of 0.64 becomes about 0.763 and a
    // gain of 194.
    for (double& v : drive)
        v = std::pow(std::max(v, 0.0), 1.0 / (0.75 * d.gamma));
    if (photometryRead) {
        SetPhotometryControl(17, static_cast<int>(drive[0] * 255));
        SetPhotometryControl(19, static_cast<int>(drive[1] * 255));
        SetPhotometryControl(20, static_cast<int>(drive[2] * 255));
    } else if (deviceLutValid) {
        CMDGammaRamp ramp;
        const double exponent = d.edidGamma / d.gamma;
        powerChannel(ramp.red, exponent, drive[0]);
        powerChannel(ramp.green, exponent, drive[1]);
        powerChannel(ramp.blue, exponent, drive[2]);
        // The block must get the ramp before SetDeviceLUTs, which may overwrite its argument with
        // the identity.
        rampToBlock(ramp, dsdb.block);
        SetDeviceLUTs(ramp);
    }
    d.edidKelvin = kelvin;
    CalcMonitorXYZfromYxyDefaults(d);
    dsdb.block.setColorData(d);
    return true;
}

// Bends the ramp by the ratio of wanted to present gamma: 1.8 on a display of 2.4 gives the
// exponent 0.75, and 2.4 * 0.75 is 1.8. Without photometry nothing is done and the result is true.
bool CVesaMonitorBase::SetGammaAbsolute(double gamma)
{
    if (!photometryRead)
        return true;
    MonitorColorData d = dsdb.block.colorData();
    const double exponent = gamma / d.gamma;
    // A stored gamma of 0 makes the quotient infinite or NaN and is refused here, before the block
    // is changed.
    if (!(gamma > 0) || !std::isfinite(exponent) || !(exponent > 0))
        return false;
    d.edidGamma = gamma;
    dsdb.block.setColorData(d);
    CMDGammaRamp ramp;
    powerChannel(ramp.red, exponent, 1);
    powerChannel(ramp.green, exponent, 1);
    powerChannel(ramp.blue, exponent, 1);
    rampToBlock(ramp, dsdb.block);
    return SetDeviceLUTs(ramp);
}

// A usable ramp reaches a quarter of full scale, never falls, and rises over each step of 16
// entries up to 240. Shorter flat runs pass, as does a flat stretch from 240 to 255.
bool CVesaMonitorBase::LUTIsValid(const CMDGammaRamp& ramp)
{
    const uint16_t* channels[3] = { ramp.red, ramp.green, ramp.blue };
    for (const uint16_t* c : channels)
        if (c[255] < kQuarterScale) {
            std::printf("CVesaMonitorBase::LUTIsValid -- failed 25 percent test\n");
            return false;
        }
    for (const uint16_t* c : channels) {
        for (int i = 1; i < 256; ++i)
            if (c[i] < c[i - 1])
                return false;
        for (int i = 0; i <= 224; i += 16)
            if (!(c[i + 16] > c[i]))
                return false;
    }
    return true;
}

bool CVesaMonitorBase::GetLUT()
{
    CMDGammaRamp ramp;
    // The ramp starts from the block's entries, so those that a short device table does not supply
    // keep their stored values.
    blockToRamp(dsdb.block, ramp);
    deviceLutValid = GetDeviceLUTs(ramp);
    if (deviceLutValid)
        rampToBlock(ramp, dsdb.block);
    return deviceLutValid;
}

bool CVesaMonitorBase::SetLUT()
{
    CMDGammaRamp ramp;
    blockToRamp(dsdb.block, ramp);
    if (!LUTIsValid(ramp)) {
        // A refused ramp is not sent, and the cleared flag keeps SetColorTempEDIDbased from using
        // its LUT branch.
        deviceLutValid = false;
        return false;
    }
    deviceLutValid = SetDeviceLUTs(ramp);
    return deviceLutValid;
}

bool CVesaMonitorBase::SetLinearLUT()
{
    CMDGammaRamp ramp;
    identityRamp(ramp);
    if (SupportsDisplayHardwareLUT()) {
        double curve[kHardwareLutPoints];
        for (int i = 0; i < kHardwareLutPoints; ++i)
            curve[i] = i;
        // The base SetDeviceLUTs takes its hardware curves from the descriptor store and not from
        // the ramp, so they must be stored before the call below.
        dsdb.SetLutDoubleVals(curve, curve, curve);
    }
    deviceLutValid = SetDeviceLUTs(ramp);
    return deviceLutValid;
}

// The controller and the block must both agree; depth and channel count reach the block through
// ApplyMonitorDefinition.
bool CVesaMonitorBase::SupportsDisplayHardwareLUT()
{
    CDigitalController* c = context.controller;
    return c && c->SupportsDisplayHardwareLUT(context)
        && dsdb.block.s32(DisplaySystemDescriptorBlock::kInternalLutDepth) != 0
        && dsdb.block.s32(DisplaySystemDescriptorBlock::kInternalLutChannels) != 0;
}

bool CVesaMonitorBase::SetDeviceLUTs(CMDGammaRamp&)
{
    double curves[3][kHardwareLutPoints];
    if (!SupportsDisplayHardwareLUT() || !dsdb.GetLutDoubleVals(curves[0], curves[1], curves[2]))
        return false;
    uint16_t points[3][kHardwareLutPoints];
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < kHardwareLutPoints; ++i)
            points[c][i] = toEntry(curves[c][i]);
    return context.controller->SetDisplayHardwareLUT(points[0], points[1], points[2], kHardwareLutPoints);
}

bool CVesaMonitorBase::GetDeviceLUTs(CMDGammaRamp&)
{
    return false;
}

bool CVesaMonitorBase::ResetMonitorFromDSDB()
{
    std::string key;
    GetKeyNameFromEDID(key);
    // The load comes first because SetLUT sends what the block holds. The results of the load and
    // of both writes are ignored.
    LoadDSDB(key, dsdb.block);
    if (RunningDigital())
        RestorePhotometry();
    SetLUT();
    return true;
}

// Marks the data as present without reading anything. SelectMonitor calls it when a stored block
// matches and stands in for fresh reads.
bool CVesaMonitorBase::SetValidityFlags()
{
    edidValid = capabilitiesValid = photometryRead = geometryRead = deviceLutValid = true;
    return true;
}

bool CVesaMonitorBase::CanSetBias() const
{
    return controls.mccs[67].valid && dsdb.block.colorData().highestBias != 0;
}

bool CVesaMonitor::SetDeviceLUTs(CMDGammaRamp& ramp)
{
    // The caller's ramp is changed only when the hardware write succeeded; otherwise the ramp
    // itself goes into the transfer table, so the correction is applied in one place and not
    // twice.
    if (SupportsDisplayHardwareLUT() && CVesaMonitorBase::SetDeviceLUTs(ramp))
        identityRamp(ramp);
    float table[3][256];
    for (int i = 0; i < 256; ++i) {
        table[0][i] = static_cast<float>(ramp.red[i] / 65535.0);
        table[1][i] = static_cast<float>(ramp.green[i] / 65535.0);
        table[2][i] = static_cast<float>(ramp.blue[i] / 65535.0);
    }
    return setDisplayTransferTable(displayId, table[0], table[1], table[2], 256);
}

bool CVesaMonitor::GetDeviceLUTs(CMDGammaRamp& ramp)
{
    float table[3][256];
    const int count = getDisplayTransferTable(displayId, table[0], table[1], table[2], 256);
    if (count < 0)
        return false;
    uint16_t* channels[3] = { ramp.red, ramp.green, ramp.blue };
    // Adding 0.5 makes the truncation in toEntry round, so an entry that passed through float
    // comes back as the same number. Entries beyond count stay as the caller had them.
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < std::min(count, 256); ++i)
            channels[c][i] = toEntry(table[c][i] * 65535.0 + 0.5);
    return true;
}

} // namespace meridel
