/*
 * Turns the bytes of one monitor's descriptor block into typed values and back. Control records,
 * colour data and the device LUT move through load and store pairs that share the same offsets, so
 * a change to one half needs the same change in the other. CDSDB holds such a block and adds
 * overridden gains, biases and three 18-point curves, each group guarded by a flag byte that its
 * getter returns or tests. The setters change only the block in memory.
 */
#include "Dsdb.h"

namespace meridel {

// Record i starts at 3360 + 28 * i, so record 2 is at 3416 and its scale at 3432. Bytes 5, 14 and
// 15 of a record are not written and keep what they held.
void DisplaySystemDescriptorBlock::storeControls(const DigitalMonitorMCCS& controls)
{
    for (int i = 0; i < kControlPlaces; ++i) {
        const DigitalMonitorControl& c = controls.mccs[i];
        const size_t at = kControls + kControlRecordSize * i;
        setS32(at, c.control);
        setU8(at + 4, c.valid);
        setS16(at + 6, c.minimum);
        setS16(at + 8, c.maximum);
        setS16(at + 10, c.sControlValue);
        setS16(at + 12, c.scaledValue);
        setF64(at + 16, c.scale);
        // These four bytes are the slot of the name pointer; loadControls finds the name again
        // from the control code.
        setU32(at + 24, 0);
    }
}

void DisplaySystemDescriptorBlock::loadControls(DigitalMonitorMCCS& controls) const
{
    for (int i = 0; i < kControlPlaces; ++i) {
        DigitalMonitorControl& c = controls.mccs[i];
        const size_t at = kControls + kControlRecordSize * i;
        c.control = s32(at);
        c.valid = u8(at + 4);
        c.minimum = s16(at + 6);
        c.maximum = s16(at + 8);
        c.sControlValue = s16(at + 10);
        c.scaledValue = s16(at + 12);
        c.scale = f64(at + 16);
        // A scale that does not follow from the maximum would scale writes wrongly.
        if (!(c.valid && c.maximum > 0 && c.scale > 0)) {
            c.valid = 0;
            c.scale = 0;
        }
        c.name = DM_ReturnStringNameFromControl(c.control);
    }
}

namespace {

// Each colour takes 32 bytes, four doubles in the order Y, x, y, z. The first follows the 4-byte
// selection, and the last ends at 132, where whiteKelvin starts.
constexpr size_t kColorOffsets[4] = { 4, 36, 68, 100 }; // red, green, blue, white dYxy

} // namespace

// Must mirror setColorData offset for offset. The last field ends at 984 + 8 = 992, and 7476 + 992
// = 8468 is where kEdid begins, so nothing can be added after it.
MonitorColorData DisplaySystemDescriptorBlock::colorData() const
{
    const size_t at = kColorData;
    MonitorColorData d;
    d.selected = s32(at);
    dYxy* colors[4] = { &d.red, &d.green, &d.blue, &d.white };
    for (int c = 0; c < 4; ++c) {
        colors[c]->Y = f64(at + kColorOffsets[c]);
        colors[c]->x = f64(at + kColorOffsets[c] + 8);
        colors[c]->y = f64(at + kColorOffsets[c] + 16);
        colors[c]->z = f64(at + kColorOffsets[c] + 24);
    }
    d.whiteKelvin = f64(at + 132);
    d.gamma = f64(at + 140);
    double* triples[5] = { d.redXYZ, d.greenXYZ, d.blueXYZ, d.whiteXYZ, d.sumXYZ };
    // Five triples of 24 bytes fill 148 to 267, so the two matrices of 72 bytes each follow at 268
    // and 340.
    for (int t = 0; t < 5; ++t)
        for (int k = 0; k < 3; ++k)
            triples[t][k] = f64(at + 148 + 24 * t + 8 * k);
    for (int k = 0; k < 9; ++k) {
        d.xyzToControl[k] = f64(at + 268 + 8 * k);
        d.controlToXYZ[k] = f64(at + 340 + 8 * k);
    }
    // The matrices end at 412; the two bytes before 414 belong to no field here.
    for (int k = 0; k < 3; ++k) {
        d.gainCeiling[k] = s16(at + 414 + 2 * k);
        d.biasCeiling[k] = s16(at + 420 + 2 * k);
    }
    d.highestGain = s16(at + 426);
    d.highestBias = s16(at + 428);
    d.edidKelvin = f64(at + 976);
    d.edidGamma = f64(at + 984);
    return d;
}

void DisplaySystemDescriptorBlock::setColorData(const MonitorColorData& d)
{
    const size_t at = kColorData;
    setS32(at, d.selected);
    const dYxy* colors[4] = { &d.red, &d.green, &d.blue, &d.white };
    for (int c = 0; c < 4; ++c) {
        setF64(at + kColorOffsets[c], colors[c]->Y);
        setF64(at + kColorOffsets[c] + 8, colors[c]->x);
        setF64(at + kColorOffsets[c] + 16, colors[c]->y);
        setF64(at + kColorOffsets[c] + 24, colors[c]->z);
    }
    setF64(at + 132, d.whiteKelvin);
    setF64(at + 140, d.gamma);
    const double* triples[5] = { d.redXYZ, d.greenXYZ, d.blueXYZ, d.whiteXYZ, d.sumXYZ };
    for (int t = 0; t < 5; ++t)
        for (int k = 0; k < 3; ++k)
            setF64(at + 148 + 24 * t + 8 * k, triples[t][k]);
    for (int k = 0; k < 9; ++k) {
        setF64(at + 268 + 8 * k, d.xyzToControl[k]);
        setF64(at + 340 + 8 * k, d.controlToXYZ[k]);
    }
    for (int k = 0; k < 3; ++k) {
        setS16(at + 414 + 2 * k, d.gainCeiling[k]);
        setS16(at + 420 + 2 * k, d.biasCeiling[k]);
    }
    setS16(at + 426, d.highestGain);
    setS16(at + 428, d.highestBias);
    setF64(at + 976, d.edidKelvin);
    setF64(at + 984, d.edidGamma);
}

// Entry i of channel c lies at 1808 + 2 * (256 * c + i): green entry 10 is at 1808 + 532 = 2340.
// The table takes 1536 bytes and ends at 3344, before the control records.
void DisplaySystemDescriptorBlock::loadDeviceLut(uint16_t out[3][256]) const
{
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i)
            out[c][i] = u16(kDeviceLut + 2 * (256 * c + i));
}

void DisplaySystemDescriptorBlock::storeDeviceLut(const uint16_t lut[3][256])
{
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i)
            setU16(kDeviceLut + 2 * (256 * c + i), lut[c][i]);
}

CDSDB::CDSDB()
{
    block.setS16(DisplaySystemDescriptorBlock::kPreferredPreset, -1);
    block.setS32(DisplaySystemDescriptorBlock::kCalibrationPeriod, 1209600);
    block.setS32(DisplaySystemDescriptorBlock::kWarningPeriod, 86400);
}

// The flag byte at 33380 is what marks the three values as present; the getter returns it.
void CDSDB::SetOverriddenGains(int16_t red, int16_t green, int16_t blue)
{
    block.setS16(33382, red);
    block.setS16(33384, green);
    block.setS16(33386, blue);
    block.setU8(33380, 1);
}

// The three outputs are written even when the result is false, so the caller must test the result
// before using them. None of the pointers may be null.
bool CDSDB::GetOverriddenGains(int16_t* red, int16_t* green, int16_t* blue) const
{
    *red = block.s16(33382);
    *green = block.s16(33384);
    *blue = block.s16(33386);
    return block.u8(33380) != 0;
}

void CDSDB::SetOverriddenBiases(int16_t red, int16_t green, int16_t blue)
{
    block.setS16(33388, red);
    block.setS16(33390, green);
    block.setS16(33392, blue);
    block.setU8(33381, 1);
}

bool CDSDB::GetOverriddenBiases(int16_t* red, int16_t* green, int16_t* blue) const
{
    *red = block.s16(33388);
    *green = block.s16(33390);
    *blue = block.s16(33392);
    return block.u8(33381) != 0;
}

// A curve takes 18 * 8 = 144 bytes, which is the distance between the starts 33400, 33544 and
// 33688.
void CDSDB::setCurve(size_t at, const double curve[18])
{
    for (int i = 0; i < 18; ++i)
        block.setF64(at + 8 * i, curve[i]);
}

// The flag at 33398 is raised only once all three colours have been set through this object, in
// whatever order, so GetLutDoubleVals does not hand out a half-filled set. m_curveSet is not part
// of the block.
void CDSDB::SetLutDoubleRed(const double curve[18])
{
    setCurve(33400, curve);
    m_curveSet[0] = true;
    if (m_curveSet[0] && m_curveSet[1] && m_curveSet[2])
        block.setU8(33398, 1);
}

void CDSDB::SetLutDoubleGreen(const double curve[18])
{
    setCurve(33544, curve);
    m_curveSet[1] = true;
    if (m_curveSet[0] && m_curveSet[1] && m_curveSet[2])
        block.setU8(33398, 1);
}

void CDSDB::SetLutDoubleBlue(const double curve[18])
{
    setCurve(33688, curve);
    m_curveSet[2] = true;
    if (m_curveSet[0] && m_curveSet[1] && m_curveSet[2])
        block.setU8(33398, 1);
}

void CDSDB::SetLutDoubleVals(const double red[18], const double green[18], const double blue[18])
{
    setCurve(33400, red);
    setCurve(33544, green);
    setCurve(33688, blue);
    block.setU8(33398, 1);
}

// Without the flag the caller's arrays are left untouched.
bool CDSDB::GetLutDoubleVals(double red[18], double green[18], double blue[18]) const
{
    if (!block.u8(33398))
        return false;
    for (int i = 0; i < 18; ++i) {
        red[i] = block.f64(33400 + 8 * i);
        green[i] = block.f64(33544 + 8 * i);
        blue[i] = block.f64(33688 + 8 * i);
    }
    return true;
}

} // namespace meridel
