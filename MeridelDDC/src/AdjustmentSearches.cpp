// The measure-and-adjust searches of a digitally controlled monitor: white by gains or by the
// colour-curve control, black by brightness (then biases), white luminance by contrast without
// saturating, the saturation edge of contrast, and black above the room light.
#include "Backends.h"
#include "Diagnostics.h"
#include "Monitor.h"
#include "Processes.h"

#include <MeridelDDC/MeridelDDC.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace meridel {

namespace {

constexpr DMC_CONTROL_INDEX kBrightness = 12, kContrast = 14, kColorCurve = 52;
// Offsets handed to the s16 and f64 readers of m_pWSD. kDefaultBias is the first of three 16-bit
// values: red is read there, green at +2 and blue at +4.
constexpr size_t kHighestGain = 7902, kHighestBias = 7904, kDefaultBias = 7896, kKelvinAt = 1584,
                 kStoredBrightness = 1780;
// An absolute difference in measured Y, not a ratio. Three successive black readings that differ
// pairwise by less than this count as a black that no longer moves.
constexpr double kBlackAgreement = 0.025;

// Makes green the unit, so only the colour balance is left: (0.9, 0.5, 0.25) becomes (1.8, 1,
// 0.5). A zero green leaves all three values as they were, which avoids a division by zero.
void divideByGreen(dRGB& v)
{
    if (v.G == 0)
        return;
    v.R /= v.G;
    v.B /= v.G;
    v.G = 1.0;
}

// Scales three values together so none exceeds the highest, rounding to nearest.
bool scaleIntoRange(int& r, int& g, int& b, int highest)
{
    // False means nothing was changed; callers use the result only to log an overflow.
    if (r <= highest && g <= highest && b <= highest)
        return false;
    // The value furthest over the limit decides the factor, so the proportions survive where
    // clipping one channel would shift the colour. With highest 255, (300, 200, 100) gives 0.85
    // and becomes (255, 170, 85). Values of zero or less cannot exceed the limit and are skipped,
    // which also keeps the division valid.
    double factor = 1.0;
    for (int v : { r, g, b })
        if (v > 0)
            factor = std::min(factor, double(highest) / v);
    // Adding 0.5 before the cast rounds to nearest only for values that are not negative. Callers
    // raise negative results to their own floor afterwards.
    r = int(r * factor + 0.5);
    g = int(g * factor + 0.5);
    b = int(b * factor + 0.5);
    return true;
}

bool desaturationEnabled(CVesaMonitorBase* monitor)
{
    return monitor && monitor->desaturationEnabled;
}

} // namespace

// Divides a by b channel by channel. If any channel of b is zero it returns false and leaves out
// untouched, so a member passed as out keeps the ratio of an earlier round. The entry trace reads
// out before it is written, so it must already hold values.
bool CmdcmProcesses::mdcmCalcAbsoluteRatio(const dRGB* a, const dRGB* b, dRGB* out)
{
    colorDebug(">>> mdcmCalcAbsoluteRatio data1](%f %f %f), data2=(%f %f %f), dRatio=(%f %f %f)\n", a->R, a->G, a->B,
        b->R, b->G, b->B, out->R, out->G, out->B);
    if (b->R == 0 || b->G == 0 || b->B == 0)
        return false;
    *out = { a->R / b->R, a->G / b->G, a->B / b->B };
    colorDebug("<<< mdcmCalcAbsoluteRatio %f %f %f\n", out->R, out->G, out->B);
    return true;
}

// Reports true even when green is zero and the values were left undivided.
bool CmdcmProcesses::mdcmCalcRelativeRatio(dRGB* v)
{
    divideByGreen(*v);
    colorDebug("mdcmCalcRelativeRatio %f %f %f\n", v->R, v->G, v->B);
    return true;
}

bool CmdcmProcesses::mdcmRootScaleRatio(dRGB* v)
{
    colorDebug(">>> mdcmRootScaleRatio %f %f %f\n", v->R, v->G, v->B);
    v->R = std::sqrt(v->R);
    v->G = std::sqrt(v->G);
    v->B = std::sqrt(v->B);
    colorDebug("<<< mdcmRootScaleRatio %f %f %f\n", v->R, v->G, v->B);
    return true;
}

bool CmdcmProcesses::mdcmCheckRGBRatioTolerance(const dRGB* r, double tolerance)
{
    const auto within = [&](double v) { return v > 1 - tolerance && v < 1 + tolerance; };
    return within(r->R) && within(r->G) && within(r->B);
}

// Measures full white and leaves target over measured in m_whiteRatio, which
// mdcmCalibrationWhitePointMeasureAndAdjust then turns into gains. The busy flag raised here is
// still up on return; the adjustment lowers it once the gains are handled.
bool CmdcmProcesses::mdcmCalibrationWhitePointCalculate(dYxy* target, bool relative)
{
    ensureColorDebugFile();
    colorDebug("\n<<-->> mdcmCalibrationWhitePointCalculate (Begin) {\n");
    colorDebug("\nmdcmCalibrationWhitePointCalculate::: (Yxy) %f, %f, %f\n", target->Y, target->x, target->y);
    setBusy(m_whiteBusy, true);
    mdcmGetRGBfromYxyMeasurement(target, &m_targetWhiteRGB);
    mdcmTakeYxyMeasurement(&m_measuredWhite, short(255), short(255), short(255));
    // The measured white is always divided by green, but the target only when relative is set.
    // Without it the target keeps its own scale, and so does the resulting ratio.
    if (relative)
        mdcmCalcRelativeRatio(&m_targetWhiteRGB);
    mdcmGetRGBfromYxyMeasurement(&m_measuredWhite, &m_measuredWhiteRGB);
    divideByGreen(m_measuredWhiteRGB);
    // When a measured channel is zero no ratio can be formed; the && then skips the normalisation
    // and m_whiteRatio stays as the previous round left it.
    if (mdcmCalcAbsoluteRatio(&m_targetWhiteRGB, &m_measuredWhiteRGB, &m_whiteRatio) && relative)
        divideByGreen(m_whiteRatio);
    colorDebug("\nmdcmCalibrationWhitePointCalculate::: Measured WhiteYxy: %.3f %.3f %.3f\n", m_measuredWhite.Y,
        m_measuredWhite.x, m_measuredWhite.y);
    colorDebug("+++ %s R:%f G:%f B:%f\n", "whitePointCalculate", m_whiteRatio.R, m_whiteRatio.G, m_whiteRatio.B);
    colorDebug("\n<<-->>  } mdcmCalibrationWhitePointCalculate (End) \n");
    return true;
}

// Takes no reading of its own: it applies the m_whiteRatio of the last
// mdcmCalibrationWhitePointCalculate, so that must run first in each round. False means the gains
// came out the same as before, and another round would change nothing.
bool CmdcmProcesses::mdcmCalibrationWhitePointMeasureAndAdjust()
{
    setBusy(m_whiteBusy, true);
    m_set.setValid(false);
    setCancelState(-1);
    // Works on a copy, so m_whiteRatio keeps the measured ratio. Red becomes the reference and its
    // gain moves only if the overflow scaling lowers all three. From gains of 200, a ratio of
    // (0.8, 1, 0.9) becomes (1, 1.25, 1.125), its roots are about (1, 1.118, 1.061), and the new
    // gains are 200, 224 and 212.
    dRGB ratio = m_whiteRatio;
    if (ratio.R != 0) {
        ratio.G /= ratio.R;
        ratio.B /= ratio.R;
        ratio.R = 1.0;
    }
    colorDebug("\n<<++>> mdcmCalibrationWhitePointMeasureAndAdjust (Begin) {\n");
    colorDebug("mdcmCalibrationWhitePointMeasureAndAdjust Normalized to red Gain RGB(%f, %f, %f)\n", ratio.R, ratio.G,
        ratio.B);
    mdcmRootScaleRatio(&ratio);
    colorDebug("+++ %s R:%f G:%f B:%f\n", "whitePointAdjust", ratio.R, ratio.G, ratio.B);
    // A reading of 0 or NaN gives no ratio to move by.
    for (double* c : { &ratio.R, &ratio.G, &ratio.B })
        if (!std::isfinite(*c) || *c <= 0)
            *c = 1.0;
    short r = 0, g = 0, b = 0;
    mdcmGetDisplayRGBgains(&r, &g, &b);
    // Rounded, not truncated: truncation stops a gain one step short of a white that lies within
    // the tolerance, since a step that rounds down changes nothing and ends the white loop.
    int nr = int16_t(std::lround(r * ratio.R)), ng = int16_t(std::lround(g * ratio.G)), nb = int16_t(std::lround(b * ratio.B));
    // A stored limit of zero counts as not set and gives 255, as does a null m_pWSD.
    const int highest = m_pWSD && m_pWSD->s16(kHighestGain) != 0 ? m_pWSD->s16(kHighestGain) : 255;
    if (scaleIntoRange(nr, ng, nb, highest))
        colorDebug("mdcmCalibrationWhitePointMeasureAndAdjust Overflow! RGB %d, %d, %d, \n", nr, ng, nb);
    nr = std::max(nr, 0);
    ng = std::max(ng, 0);
    nb = std::max(nb, 0);
    if (GainEnabled()) {
        short sr = short(nr), sg = short(ng), sb = short(nb);
        mdcmSetDisplayRGBgains(&sr, &sg, &sb);
        colorDebug("\n<<++>> mdcmCalibrationWhitePointMeasureAndAdjust::: Setting Gains(RGB) - %d,%d,%d \n", nr, ng, nb);
    }
    m_set.setValid(true);
    setBusy(m_whiteBusy, false);
    if (nr == r && ng == g && nb == b) {
        colorDebug("<++>> mdcmCalibrationWhitePointMeasureAndAdjust ::: WARNING: GAINS NOT CHANGING\n");
        return false;
    }
    colorDebug("\n<<++>> } mdcmCalibrationWhitePointMeasureAndAdjust (End) \n");
    return true;
}

// Finds a white by sweeping the colour-curve control instead of the gains. It measures the colour
// temperature at ten settings, interpolates the setting that gives the target temperature, and
// sets it. It declines when both gains and a digital colour temperature can be set. True means the
// control ended on a value other than its starting one.
bool CmdcmProcesses::mdcmCalibrationWhitePointProbeColorCurve()
{
    if (!m_monitor)
        return false;
    m_monitor->DiscoverDigitalColorTemp();
    if (GainEnabled() && CanSetDigitalColorTemp())
        return false;
    int current = 0, maximum = 0;
    m_monitor->GetControlVal(0x54, &current, &maximum);
    const int startValue = current;
    // Integer division can leave the ninth step short of the maximum, so the last probe uses the
    // maximum itself. For a maximum of 100 the step is 11 and the probes are 0, 11, 22 and so on
    // up to 88, then 100.
    const int step = maximum / 9;
    const std::string log = diagnosticsFilePath("ColorCurveProbe.txt");
    LoggingEnable(log.c_str(), 0);
    LogMsgFPrintf(log.c_str(), "ControlVal\t(Y,x,y)\t\tKelvin\n");
    double values[10], kelvins[10];
    for (int i = 0; i < 10; ++i) {
        if (IsCancelling())
            return false;
        int ignored = 0, ignoredMax = 0;
        m_monitor->GetControlVal(0x54, &ignored, &ignoredMax);
        sleepMs(300);
        const int value = i == 9 ? maximum : i * step;
        m_monitor->SetPhotometryControl(kColorCurve, value);
        sleepMs(300);
        dYxy white;
        mdcmTakeYxyMeasurement(&white, short(255), short(255), short(255));
        sleepMs(300);
        values[i] = value;
        kelvins[i] = Pxy2Kelvin(white.x, white.y);
        LogMsgFPrintf(log.c_str(), "%d\t\t(%.3f,%.3f.%.3f)\t%f\n", value, white.Y, white.x, white.y, kelvins[i]);
    }
    // The temperatures are passed as the abscissa and the control values as the ordinate, so
    // looking up a temperature returns a control value directly.
    CInterpolator curve(kelvins, values, 10, CInterpolator::Linear);
    curve.Init();
    // The stored temperature, or 6500 without m_pWSD, applies only while the target is not given
    // as xy. An xy target is converted with the same Pxy2Kelvin as the probes, so both sides of
    // the lookup are on one scale.
    double targetK = m_pWSD ? m_pWSD->f64(kKelvinAt) : 6500;
    if (whiteAsXY()) {
        double x = 0, y = 0;
        targetWhiteXY(&x, &y);
        targetK = Pxy2Kelvin(x, y);
    }
    LogMsgFPrintf(log.c_str(), "\nTargetK: %f\n", targetK);
    const double chosen = curve.GetInterpolatedValue(targetK);
    LogMsgFPrintf(log.c_str(), "Chose Value: %f\n", chosen);
    // A negative or non-finite result is not a usable setting, so it ends the probe before
    // anything is written from it.
    if (chosen < 0 || !std::isfinite(chosen)) {
        LogMsgFPrintf(log.c_str(), "ERROR: Still in saturation\n");
        return false;
    }
    // The check above leaves no negative value here, so adding 0.5 rounds to nearest: 43.6 gives
    // 44.
    const int value = int16_t(chosen + 0.5);
    m_monitor->SetPhotometryControl(kColorCurve, value);
    dYxy white;
    mdcmTakeYxyMeasurement(&white, short(255), short(255), short(255));
    return value != startValue;
}

// Sets no control directly. With gains enabled it declines; otherwise it hands over to
// mdcmMeasureColorTemp and reports true whatever that call finds.
bool CmdcmProcesses::mdcmCalibrationWhitePointAdjustByColorCurve()
{
    if (GainEnabled())
        return false;
    mdcmMeasureColorTemp();
    return true;
}

// Returns measured over target, the inverse of the ratio used for the gains, scaled so that the
// largest channel is 1. Quotients of (0.6, 1.2, 0.9) come out as (0.5, 1, 0.75). Nothing on the
// display is adjusted.
bool CmdcmProcesses::mdcmComputeWhitePoint(double* r, double* g, double* b)
{
    double x = 0, y = 0;
    targetWhiteXY(&x, &y);
    dYxy target { 1, x, y, 1 - x - y };
    dRGB targetRGB, measuredRGB;
    mdcmGetRGBfromYxyMeasurement(&target, &targetRGB);
    dYxy white;
    mdcmTakeYxyMeasurement(&white, short(255), short(255), short(255));
    mdcmGetRGBfromYxyMeasurement(&white, &measuredRGB);
    // A zero target channel yields 0 instead of a division by zero. If no quotient is above zero
    // the scaling is skipped too, and the method still returns true.
    double v[3] = { targetRGB.R != 0 ? measuredRGB.R / targetRGB.R : 0, targetRGB.G != 0 ? measuredRGB.G / targetRGB.G : 0,
        targetRGB.B != 0 ? measuredRGB.B / targetRGB.B : 0 };
    const double largest = std::max({ v[0], v[1], v[2] });
    if (largest > 0)
        for (double& c : v)
            c /= largest;
    *r = v[0];
    *g = v[1];
    *b = v[2];
    return true;
}

// The ratio is black over white, not the usual white over black: 0.001 with a white of 250 asks
// for a black of 0.25.
bool CmdcmProcesses::mdcmCalibrationSetBlackPointByContrastRatio(double ratio, double tolerance, void*)
{
    dYxy white;
    mdcmTakeYxyMeasurement(&white, short(255), short(255), short(255));
    colorDebug("\n");
    colorDebug("<<**>> mdcmCalibrationSetBlackPointByContrastRatio::: whiteYxy: %.2f %.3f %.3f\n", white.Y, white.x,
        white.y);
    const double target = ratio * white.Y;
    // Written as a negated comparison so that a NaN target is refused along with zero and negative
    // ones.
    if (!(target > 0))
        return false;
    colorDebug("<<**>> mdcmCalibrationSetBlackPointByContrastRatio::: contrast ratio: %.3f\n", ratio);
    colorDebug("<<**>> mdcmCalibrationSetBlackPointByContrastRatio::: computed blackpoint: %.3f\n", target);
    colorDebug("\n");
    return mdcmCalibrationSetSpecificBlackPoint(target, tolerance, nullptr);
}

// Alternates measuring and moving the brightness for at most 20 rounds. True means the search
// stopped by itself, whether on target, on readings that no longer move, at full brightness or
// after the last round; it does not prove that the target was met. False means the brightness
// floor was hit or the user cancelled.
bool CmdcmProcesses::mdcmCalibrationSetSpecificBlackPoint(double target, double tolerance, void*)
{
    lumBlack = target;
    // Seeds the history with a value far from any real black, so the agreement test in
    // mdcmCalibrationApproveBlackPoint cannot pass before the third reading. Without the reset,
    // readings of an earlier search could end this one.
    m_previousBlack[0] = m_previousBlack[1] = 99999.0;
    colorDebug("\n");
    colorDebug("<<++>> mdcmCalibrationSetSpecificBlackPoint (%.3f) (Begin){ \n", target);
    for (int round = 0; round < 20; ++round) {
        dYxy reading;
        if (!mdcmCalibrationBlackPointCalculate(&reading, tolerance))
            break;
        if (!mdcmCalibrationBlackPointAdjust() || IsCancelling())
            return false;
    }
    colorDebug("\n");
    colorDebug("<<++>> } mdcmCalibrationSetSpecificBlackPoint (End) \n");
    return true;
}

// Returns true while another adjustment is needed. It leaves target over measured in dRatio, from
// which mdcmCalibrationBlackPointAdjust takes its step; a reading of zero gives a ratio of 0.
bool CmdcmProcesses::mdcmCalibrationBlackPointCalculate(dYxy* reading, double tolerance)
{
    short brightness = 0;
    mdcmGetDisplayBrightness(&brightness);
    mdcmTakeYxyMeasurement(reading, short(0), short(0), short(0));
    dRatio = reading->Y != 0 ? lumBlack / reading->Y : 0;
    m_lastBlack = *reading;
    // The black is darker than wanted but brightness is already at its maximum, so the search ends
    // here.
    if (dRatio > 1.0 && brightness == controlMaximum(kBrightness))
        return false;
    colorDebug("mdcmCalibrationBlackPointCalculate: lumBlack[%8.4f] Black.Y[%8.4f] dRatio[%8.4f]\n", lumBlack, reading->Y,
        dRatio);
    return !mdcmCalibrationApproveBlackPoint(reading, tolerance);
}

// Approves a black within the tolerance of the target, or one that has stopped moving. Readings of
// 0.30, 0.31 and 0.32 differ by 0.01, 0.01 and 0.02, all below 0.025, so they end the search even
// when the target lies elsewhere. Each call also shifts the history, so it must run once per
// reading.
bool CmdcmProcesses::mdcmCalibrationApproveBlackPoint(dYxy* reading, double tolerance)
{
    const double ratio = reading->Y != 0 ? lumBlack / reading->Y : 0;
    colorDebug("mdcmCalibrationApproveBlackPoint: lumBlack[%8.4f] Black.Y[%8.4f] dRatio[%8.4f]\n", lumBlack, reading->Y,
        ratio);
    bool approved = std::fabs(ratio) > 1 - tolerance && std::fabs(ratio) < 1 + tolerance;
    const double d1 = std::fabs(reading->Y - m_previousBlack[0]);
    const double d2 = std::fabs(reading->Y - m_previousBlack[1]);
    const double d3 = std::fabs(m_previousBlack[1] - m_previousBlack[0]);
    if (!approved && d1 < kBlackAgreement && d2 < kBlackAgreement && d3 < kBlackAgreement) {
        approved = true;
        colorDebug("\nmdcmCalibrationApproveBlackPoint:  ( %f, %f, %f < %f )\n", d1, d2, d3, kBlackAgreement);
    }
    // The older slot is filled first; in the opposite order both slots would hold the new reading.
    m_previousBlack[1] = m_previousBlack[0];
    m_previousBlack[0] = reading->Y;
    return approved;
}

// Relies on the dRatio left by mdcmCalibrationBlackPointCalculate. A false result means the
// brightness was held at its lowest allowed value, which makes the search give up.
bool CmdcmProcesses::mdcmCalibrationBlackPointAdjust()
{
    setBusy(m_blackBusy, true);
    m_set.setValid(false);
    setCancelState(-1);
    short b = 0;
    mdcmGetDisplayBrightness(&b);
    colorDebug("mdcmCalibrationBlackPointMeasureAndAdjust:got brightness as %d\n", b);
    int value = b + CalcBrightnessIncrement(dRatio);
    colorDebug("mdcmCalibrationBlackPointMeasureAndAdjust:dRatio:%f, new Brightness:%d\n", dRatio, value);
    const int highest = controlMaximum(kBrightness);
    if (value > highest) {
        value = highest;
        // Brightness has no range left, so the rest of the lift comes from the biases. The same
        // ratio goes to all three channels, capped at 1.1 to limit what one round can do.
        if (CanSetBias()) {
            const double r = std::min(dRatio, 1.1);
            dRGB ratio { r, r, r };
            mdcmScaleRGBBiases(&ratio);
            colorDebug("mdcmCalibrationBlackPointMeasureAndAdjust: Blackpoint Overflow, Scaling Bias By: %f\n", dRatio);
        }
    }
    bool result = true;
    if (value < 3) {
        value = 3;
        result = false;
    }
    mdcmSetDisplayBrightness(short(value));
    colorDebug("mdcmCalibrationBlackPointMeasureAndAdjust: lumBlack[%8.4f] dRatio[%8.4f]\n", lumBlack, dRatio);
    m_set.setValid(true);
    setBusy(m_blackBusy, false);
    return result;
}

// Shared by the black search, which passes equal ratios, and the dark-point adjustment, which
// passes one per channel. Each ratio becomes a step added to the current bias. An overflow scales
// the three together, and no bias is written below 1.
bool CmdcmProcesses::mdcmScaleRGBBiases(dRGB* ratio)
{
    short r = 0, g = 0, b = 0;
    mdcmGetDisplayRGBbias(&r, &g, &b);
    int nr = r + CalcBiasIncrement(ratio->R), ng = g + CalcBiasIncrement(ratio->G), nb = b + CalcBiasIncrement(ratio->B);
    colorDebug("mdcmScaleRGBBiases RGB %d, %d, %d, \n", nr, ng, nb);
    const int highest = m_pWSD && m_pWSD->s16(kHighestBias) != 0 ? m_pWSD->s16(kHighestBias) : 255;
    if (scaleIntoRange(nr, ng, nb, highest))
        colorDebug("mdcmScaleRGBBiases Overflow! RGB %d, %d, %d, \n", nr, ng, nb);
    short sr = short(std::max(nr, 1)), sg = short(std::max(ng, 1)), sb = short(std::max(nb, 1));
    mdcmSetDisplayRGBbias(&sr, &sg, &sb);
    return true;
}

// Applies one factor to two sets: the default biases, which go to the monitor's dsdb as overrides,
// and the biases now on the display. The casts drop the fraction, so 51 with a factor of 0.9 gives
// 45.
bool CmdcmProcesses::mdcmCalibrationAdjustBiasForDarkerBlackPoint(double factor)
{
    short r = 0, g = 0, b = 0;
    mdcmGetDisplayRGBbias(&r, &g, &b);
    const int dr = m_pWSD ? m_pWSD->s16(kDefaultBias) : 0, dg = m_pWSD ? m_pWSD->s16(kDefaultBias + 2) : 0,
              db = m_pWSD ? m_pWSD->s16(kDefaultBias + 4) : 0;
    colorDebug("mdcmCalibrationAdjustBiasForDarkerBlackPoint: RGB Bias %d, %d, %d   %d, %d, %d\n", dr, dg, db, r, g, b);
    const int16_t odr = int16_t(dr * factor), odg = int16_t(dg * factor), odb = int16_t(db * factor);
    if (m_monitor)
        m_monitor->dsdb.SetOverriddenBiases(odr, odg, odb);
    short nr = short(r * factor), ng = short(g * factor), nb = short(b * factor);
    mdcmSetDisplayRGBbias(&nr, &ng, &nb);
    colorDebug("mdcmCalibrationAdjustBiasForDarkerBlackPoint: New RGB Bias (%d, %d, %d -- %d, %d, %d)\n", odr, odg, odb,
        nr, ng, nb);
    return true;
}

// Measures a dark grey and leaves the green-normalised ratio of target to measured in m_darkRatio
// for mdcmCalibrationDarkPointMeasureAndAdjust.
bool CmdcmProcesses::mdcmCalibrationDarkPointCalculate(dYxy* target, bool firstTry)
{
    colorDebug("mdcmCalibrationDarkPointCalculate (Yxy) %f, %f, %f\n", target->Y, target->x, target->y);
    mdcmGetRGBfromYxyMeasurement(target, &m_targetDarkRGB);
    divideByGreen(m_targetDarkRGB);
    mdcmTakeYxyMeasurement(&m_lastDark, m_darkGreyLevel, m_darkGreyLevel, m_darkGreyLevel);
    // A first reading of 1.0 or less moves to a lighter grey, 15 levels up but at most 255, and
    // measures again. Passing false limits this to one retry. The raised level stays in
    // m_darkGreyLevel, so the later adjustment measures the same grey.
    if (firstTry && m_lastDark.Y <= 1.0) {
        m_darkGreyLevel = int16_t(std::min(255, m_darkGreyLevel + 15));
        return mdcmCalibrationDarkPointCalculate(target, false);
    }
    mdcmGetRGBfromYxyMeasurement(&m_lastDark, &m_measuredDarkRGB);
    divideByGreen(m_measuredDarkRGB);
    if (mdcmCalcAbsoluteRatio(&m_targetDarkRGB, &m_measuredDarkRGB, &m_darkRatio))
        divideByGreen(m_darkRatio);
    colorDebug("+++ %s R:%f G:%f B:%f\n", "darkPointCalculate", m_darkRatio.R, m_darkRatio.G, m_darkRatio.B);
    return true;
}

// Applies the m_darkRatio already computed, then measures the same grey again and refreshes the
// ratio against the target kept in m_targetDarkRGB. It always returns false, so the outcome has to
// be read from m_darkRatio.
bool CmdcmProcesses::mdcmCalibrationDarkPointMeasureAndAdjust()
{
    setBusy(m_darkBusy, true);
    m_set.setValid(false);
    setCancelState(-1);
    colorDebug("mdcmCalibrationDarkPointMeasureAndAdjust RGB Ratio [%8.4f][%8.4f][%8.4f]\n", m_darkRatio.R,
        m_darkRatio.G, m_darkRatio.B);
    divideByGreen(m_darkRatio);
    mdcmScaleRGBBiases(&m_darkRatio);
    colorDebug("+++ %s R:%f G:%f B:%f\n", "darkPointMeasureAndAdjust(old)", m_darkRatio.R, m_darkRatio.G,
        m_darkRatio.B);
    mdcmTakeYxyMeasurement(&m_lastDark, m_darkGreyLevel, m_darkGreyLevel, m_darkGreyLevel);
    colorDebug("mdcmCalibrationDarkPointMeasureAndAdjust mdcmTakeYxyMeasurement Yxy = (%f, %f, %f)\n", m_lastDark.Y,
        m_lastDark.x, m_lastDark.y);
    mdcmGetRGBfromYxyMeasurement(&m_lastDark, &m_measuredDarkRGB);
    divideByGreen(m_measuredDarkRGB);
    mdcmCalcAbsoluteRatio(&m_targetDarkRGB, &m_measuredDarkRGB, &m_darkRatio);
    colorDebug("+++ %s R:%f G:%f B:%f\n", "darkPointMeasureAndAdjust(new)", m_darkRatio.R, m_darkRatio.G,
        m_darkRatio.B);
    m_set.setValid(true);
    setBusy(m_darkBusy, false);
    return false;
}

// Compares full white with a grey of 248. On a display with a 2.2 power response that grey is
// about 5.9 percent darker, so a drop below 5 percent means the top levels are merging. A white of
// 200 with a grey of 194 drops 3 percent and counts as saturated; a grey of 186 drops 7 percent
// and does not. With desaturation off it answers false without measuring.
bool CmdcmProcesses::mdcmCalibrationIsSaturated()
{
    if (!desaturationEnabled(m_monitor))
        return false;
    dYxy white, grey;
    mdcmSetPatchColor(255, 255, 255);
    sleepMs(300);
    mdcmTakeYxyMeasurement(&white);
    sleepMs(200);
    mdcmSetPatchColor(248, 248, 248);
    sleepMs(300);
    mdcmTakeYxyMeasurement(&grey);
    sleepMs(200);
    return white.Y != 0 && 1 - grey.Y / white.Y < 0.05;
}

// Runs compute and adjust in turn for at most 20 rounds. The || keeps the adjustment from running
// when the computation finds nothing to change. Only a cancel gives false, so true does not say
// that the luminance was reached.
bool CmdcmProcesses::mdcmCalibrationSetSpecificWhitePoint(double luminance, void*)
{
    colorDebug("\n");
    colorDebug("<<++>> mdcmCalibrationSetSpecificWhitePoint (%.3f) (Begin){ \n", luminance);
    for (int round = 0; round < 20; ++round) {
        if (IsCancelling())
            return false;
        if (!mdcmCalibrationTrimLuminanceCompute(luminance) || !mdcmCalibrationTrimLuminanceAdjust())
            break;
    }
    // Catches a cancel that arrived during the final round, after the check at the top of the
    // loop.
    if (IsCancelling())
        return false;
    colorDebug("\n");
    colorDebug("<<++>> } mdcmCalibrationSetSpecificWhitePoint (End) \n\n");
    return true;
}

// Decides the next contrast and stores it in m_newContrast. When it returns true, the busy flag
// and the invalid state stay in force until mdcmCalibrationTrimLuminanceAdjust clears them; both
// false paths clear them here.
bool CmdcmProcesses::mdcmCalibrationTrimLuminanceCompute(double luminance)
{
    m_dLmax = luminance;
    colorDebug("\n    <<<>>> mdcmCalibrationTrimLuminanceCompute (Begin) {\n");
    setBusy(m_lumTrimBusy, true);
    m_set.setValid(false);
    setCancelState(-1);
    dYxy white;
    mdcmTakeYxyMeasurement(&white, short(255), short(255), short(255));
    CR = white.Y > 0 ? luminance / white.Y : 0;
    colorDebug("    <<<>>> mdcmCalibrationTrimLuminanceCompute::: WhiteYxy: %.3f %.3f %.3f\n", white.Y, white.x, white.y);
    // Within 0.7 percent counts as reached: for a target of 200, a white between about 198.6 and
    // 201.4.
    if (CR > 0.993 && CR < 1.007) {
        m_set.setValid(true);
        setBusy(m_lumTrimBusy, false);
        return false;
    }
    short contrast = 0;
    mdcmGetDisplayContrast(&contrast);
    m_previousContrast = contrast;
    colorDebug("    <<<>>> mdcmCalibrationTrimLuminanceCompute::: Process->m_dLmax=%f\n", m_dLmax);
    // The root makes the step smaller than the ratio asks for. With contrast 50, a target of 200
    // and a measured 160, CR is 1.25, its root about 1.118, and 55.9 is cut to 55.
    int value = int16_t(contrast * std::sqrt(CR));
    colorDebug("    <<<>>> mdcmCalibrationTrimLuminanceCompute::: contrast=sContrast*pow(CR,0.5)  contrast=%d CR=%.2f\n",
        value, CR);
    value = std::min<int>(value, controlMaximum(kContrast));
    if (value < 0)
        value = controlMinimum(kContrast);
    m_newContrast = int16_t(value);
    // An unchanged value means the remaining error is smaller than one contrast step can correct,
    // so the trimming ends.
    if (m_newContrast != m_previousContrast) {
        colorDebug("    <<<>>>  } mdcmCalibrationTrimLuminanceCompute (End) \n\n");
        return true;
    }
    m_set.setValid(true);
    setBusy(m_lumTrimBusy, false);
    colorDebug("    <<<>>>  } mdcmCalibrationTrimLuminanceCompute (End - not changing) \n\n");
    return false;
}

// Writes m_newContrast and checks the result. False means it saturated and the contrast was taken
// back to an unsaturated limit; that ends the trimming, since going on would only push up into
// saturation again.
bool CmdcmProcesses::mdcmCalibrationTrimLuminanceAdjust()
{
    mdcmSetDisplayContrast(m_newContrast);
    bool result = true;
    if (mdcmCalibrationIsSaturated()) {
        colorDebug("\nWARNING: Request luminance too high - set into saturation - finding max lum for color temp\n");
        // -1 marks a limit not yet searched for. Once found it is reused, which spares the many
        // slow measurements of another search.
        if (m_maxUnsaturatedContrast == -1) {
            mdcmCalibrationSearchForMaxContrast(m_previousContrast, m_newContrast, 0);
        } else {
            colorDebug("\nMax for ccolor temp already found - setting to %d\n", m_maxUnsaturatedContrast);
            mdcmSetDisplayContrast(m_maxUnsaturatedContrast);
        }
        result = false;
    }
    m_set.setValid(true);
    setBusy(m_lumTrimBusy, false);
    return result;
}

// Bisects between lo and hi for the highest contrast that does not saturate, and keeps it in
// m_maxUnsaturatedContrast. With the edge at 63, a search from 50 to 70 narrows to 61-70, 62-65
// and 64-65, finds 64 saturated and settles on 63.
bool CmdcmProcesses::mdcmCalibrationSearchForMaxContrast(short lo, short hi, short depth)
{
    const auto settle = [this](short value, const char* format) {
        colorDebug(format, value);
        mdcmSetDisplayContrast(value);
        m_maxUnsaturatedContrast = value;
        return true;
    };
    if (lo == -1 || hi == -1 || lo == hi)
        return settle(lo, "Found max lum for color temp at Contrast: %d\n\n");
    mdcmSetDisplayContrast(lo);
    sleepMs(200);
    const bool satLo = mdcmCalibrationIsSaturated();
    const short mid = short(lo + (hi - lo) / 2);
    mdcmSetDisplayContrast(mid);
    sleepMs(1000);
    const bool satMid = mdcmCalibrationIsSaturated();
    mdcmSetDisplayContrast(hi);
    sleepMs(1000);
    const bool satHi = mdcmCalibrationIsSaturated();
    // An unsaturated upper end is the answer. The display already stands at hi from the last
    // measurement, so only the limit has to be recorded.
    if (!satHi) {
        colorDebug("Found max lum for color temp at Contrast: %d\n\n", hi);
        m_maxUnsaturatedContrast = hi;
        return true;
    }
    if (depth > 5)
        return settle(lo, "Too many iterations finding max contrast, bailing out at: %d\n\n");
    // In a narrowed range lo is one above a contrast that measured unsaturated, so the step back
    // lands on that value.
    if (satLo)
        return settle(short(lo - 1), "Found max lum for color temp at Contrast: %d\n\n");
    if (!satMid)
        return mdcmCalibrationSearchForMaxContrast(short(mid + 1), hi, short(depth + 1));
    return mdcmCalibrationSearchForMaxContrast(short(lo + 1), mid, short(depth + 1));
}

// Finds the saturation edge by sweeping contrast downwards and comparing a grey of 248 with full
// white at each step. While saturated the two are nearly equal; where the ratio falls most
// sharply, the channel leaves saturation. The contrast just past that fall is set. A cancel, an
// empty range or fewer than two samples gives false.
bool CmdcmProcesses::mdcmCalibrationSetOptimumContrast(short low, short high, short depth, short step)
{
    colorDebug("\n");
    colorDebug("<<++>> mdcmCalibrationSetOptimumContrast (Begin){ \n");
    char name[64];
    std::snprintf(name, sizeof name, "ContrastProbe-depth%d.txt", depth);
    const std::string log = diagnosticsFilePath(name);
    LoggingEnable(log.c_str(), kLogAll);
    const auto fail = [&]() {
        LogMsgFPrintf(log.c_str(), "\nFAILED\n");
        return false;
    };
    // -1 asks for a default limit: the control's maximum for high, and a tenth of high for low.
    if (high == -1)
        high = controlMaximum(kContrast);
    if (low == -1)
        low = short(high * 0.1);
    // The first level ignores the step argument and uses a twentieth of high: 100 gives steps of 5
    // and, down to a low of 10, 19 samples. The floor of 1 keeps the sweep moving.
    double stepSize = step;
    if (depth == 0)
        stepSize = high * 0.05;
    if (stepSize < 1)
        stepSize = 1;
    const int wholeStep = std::max(1, int(stepSize));
    if (high < low)
        return fail();
    LogMsgFPrintf(log.c_str(), "contrastHighLimit: %d\n", high);
    LogMsgFPrintf(log.c_str(), "contrastLowLimit: %d\n", low);
    mdcmSendStringMessage(31);
    LogMsgFPrintf(log.c_str(),
        "\nindex\tcontrol\tmeasWhite(Y,x,y) \tmeasGrey(Y,x,y) \tmeasWhite(R,G,B) \tmeasGrey(R,G,B) "
        "\tcompRatioPct\tcompRatioRPct\tcompRatioGPct\tcompRatioBPct\n");
    struct Sample {
        int control;
        double lum, r, g, b;
    };
    std::vector<Sample> samples;
    for (int c = high; c >= low && samples.size() < 256; c -= wholeStep) {
        if (IsCancelling())
            return fail();
        mdcmSetDisplayContrast(short(c));
        sleepMs(200);
        dYxy white, grey;
        mdcmSetPatchColor(255, 255, 255);
        sleepMs(300);
        mdcmTakeYxyMeasurement(&white);
        sleepMs(200);
        mdcmSetPatchColor(248, 248, 248);
        sleepMs(300);
        mdcmTakeYxyMeasurement(&grey);
        sleepMs(200);
        dRGB w, g;
        mdcmGetRGBfromYxyMeasurement(&white, &w);
        mdcmGetRGBfromYxyMeasurement(&grey, &g);
        // Noise can make the grey read brighter than white, so the ratio is held to 1. A zero
        // white also counts as 1, that is, as no visible difference.
        const auto capped = [](double a, double b) { return b != 0 ? std::min(1.0, a / b) : 1.0; };
        const Sample s { c, capped(grey.Y, white.Y), capped(g.R, w.R), capped(g.G, w.G), capped(g.B, w.B) };
        LogMsgFPrintf(log.c_str(),
            "%d\t%d\t(%.3f %.3f %.3f)\t(%.3f %.3f %.3f)\t(%.4f %.4f %.4f)\t(%.4f %.4f %.4f)\t%f\t%f\t%f\t%f\n",
            int(samples.size()), c, white.Y, white.x, white.y, grey.Y, grey.x, grey.y, w.R, w.G, w.B, g.R, g.G, g.B,
            s.lum, s.r, s.g, s.b);
        samples.push_back(s);
    }
    const int n = int(samples.size());
    LogMsgFPrintf(log.c_str(), "\nsavedRGBRatios:\n");
    int smallest[3] = { -1, -1, -1 };
    double least[3] = { 9999.0, 9999.0, 9999.0 };
    for (int k = 0; k < n - 1; ++k) {
        const Sample& s = samples[k];
        LogMsgFPrintf(log.c_str(), "%d\t%d\t%f\t%f\t%f\n", k, s.control, s.r, s.g, s.b);
        const double v[3] = { s.r, s.g, s.b };
        for (int ch = 0; ch < 3; ++ch)
            if (v[ch] < least[ch]) {
                least[ch] = v[ch];
                smallest[ch] = k;
            }
    }
    // The loop above leaves out the last sample, so a single sample sets no index and fails here.
    if (smallest[0] < 0 || smallest[1] < 0 || smallest[2] < 0)
        return fail();
    LogMsgFPrintf(log.c_str(), "\nDerivatives:\n");
    int steepest[3] = { 0, 0, 0 };
    double most[3] = { 999.0, 999.0, 999.0 };
    // Samples run from high to low contrast, so a negative difference is the grey separating from
    // white. The index kept is that of the higher contrast of the pair.
    for (int k = 1; k <= n - 2; ++k) {
        const double d[3] = { samples[k].r - samples[k - 1].r, samples[k].g - samples[k - 1].g,
            samples[k].b - samples[k - 1].b };
        for (int ch = 0; ch < 3; ++ch)
            if (d[ch] < most[ch]) {
                most[ch] = d[ch];
                steepest[ch] = k - 1;
            }
        LogMsgFPrintf(log.c_str(), "%d\t%d\t%f\t%f\t%f\n", k - 1, samples[k - 1].control, d[0], d[1], d[2]);
    }
    // Taking the largest index waits for the last channel to leave saturation, and adding 2 goes
    // one sample beyond the lower end of its fall. For ratios 1, 1, 0.96, 0.94, 0.94 at contrasts
    // 100 down to 80, the steepest fall starts at index 1, so index 3 is chosen and contrast
    // becomes 85. The bound keeps the index inside the samples.
    const int chosen = std::min(n - 1, std::max({ 0, steepest[0], steepest[1], steepest[2] }) + 2);
    LogMsgFPrintf(log.c_str(), "\nChose Index: %d\n", chosen);
    LogMsgFPrintf(log.c_str(), "Derivative computed, setting contrast to %d\n", samples[chosen].control);
    mdcmSetDisplayContrast(short(samples[chosen].control));
    colorDebug("\n");
    colorDebug("<<++>>  } mdcmCalibrationSetOptimumContrast (End) \n\n");
    LogMsgFPrintf(log.c_str(), "\nSUCCESS\n");
    return true;
}

// Thread body that expects a CmdcmProcesses pointer and raises brightness until black reaches
// m_darkTarget. It returns 1 after a cancel and 0 otherwise, including when black already exceeds
// the target or reads zero and nothing is adjusted.
void* SetAbsouteDarkLuminanceThreadProc(void* argument)
{
    auto* p = static_cast<CmdcmProcesses*>(argument);
    static int percentCounter = 0;
    static const int percentMaximum = 0;
    p->setBusy(p->m_darkAmbientBusy, true);
    p->m_set.setValid(false);
    p->setCancelState(-1);
    char text[256];
    p->LoadStringFromID(text, 11);
    p->m_message = text;
    p->mdcmSendStringMessage();
    dYxy black;
    p->mdcmTakeYxyMeasurement(&black, short(0), short(0), short(0));
    double ratio = black.Y > 0 ? p->m_darkTarget / black.Y : 0;
    if (ratio >= 1.0) {
        int overflows = 0;
        for (int round = 0; round < 20; ++round) {
            if (percentCounter < percentMaximum) {
                ++percentCounter;
                p->mdcmSetProgressPercent(percentCounter);
            }
            p->mdcmSendStringMessage();
            if (CheckRatioCoarse(ratio))
                break;
            if (p->mdcmCheckCancelState() == 0) {
                p->setCancelState(1);
                p->m_set.setValid(false);
                p->mdcmSetProgressPercent(0);
                p->setCancelState(2);
                p->m_message = p->m_messageText;
                p->setBusy(p->m_darkAmbientBusy, false);
                return reinterpret_cast<void*>(intptr_t(1));
            }
            short b = 0;
            p->mdcmGetDisplayBrightness(&b);
            // The root damps the step: brightness 40 with a ratio of 1.5 gives 48, not 60.
            int value = int16_t(b * std::sqrt(ratio));
            const int highest = p->controlMaximum(kBrightness);
            if (value > highest) {
                value = highest;
                ++overflows;
            } else if (value < 5) {
                value = 5;
                ++overflows;
            }
            // Values outside 5 to the maximum are clamped and counted; the third one ends the
            // loop, since the control is stuck at a limit.
            if (overflows > 2) {
                colorDebug("   SetDarkLuminanceThreadProc Overflow occured too many times: exiting loop\n");
                break;
            }
            // A change of 2 or less ends the loop before it is written, so the display keeps the
            // brightness last measured.
            if (std::abs(value - b) <= 2) {
                colorDebug("\nSetAbsuloteDarkLuminanceThreadProc Quantization Break-out:  %d \n", value);
                break;
            }
            p->mdcmSetDisplayBrightness(short(value));
            p->mdcmTakeYxyMeasurement(&black, short(0), short(0), short(0));
            ratio = black.Y > 0 ? p->m_darkTarget / black.Y : 0;
        }
    }
    std::snprintf(p->m_messageText, sizeof p->m_messageText, "%s", "Ambient Correction Process Complete! ");
    p->m_message = p->m_messageText;
    p->mdcmSendStringMessage();
    p->m_set.setValid(true);
    p->setBusy(p->m_darkAmbientBusy, false);
    return reinterpret_cast<void*>(intptr_t(0));
}

} // namespace meridel
