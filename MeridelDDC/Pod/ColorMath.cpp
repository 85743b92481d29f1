/*
 * Converts colours between Yxy, XYZ, Lab, LHC and display RGB, estimates colour temperature, and
 * builds monitor matrices and ICC fixed-point values. XYZ is the hub of the conversions, and
 * matrices are row-major arrays of double. For a monitor, FindMonitorXYZFromDefaults or
 * CalcMonitorXYZfromYxyDefaults fills the primaries' XYZ first, then FindControlXYZ2ControlMatrix
 * fits the matrices from them. The ICC helpers share one mutable media white, so
 * ICCCalcMediaWhiteXYZ has to run before the relative conversions that should use that monitor's
 * white.
 */
#include "ColorMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace meridel {

namespace {

// Ratio to white at which Lab changes from a straight line to a cube root. The two L formulas meet
// here: 903.3 * 0.008856 and 116 * cbrt(0.008856) - 16 both give about 8.
constexpr double kEpsilon = 0.008856;
// Row-major, one row each for R, G and B. The D65 white below maps to about 1 in each channel; for
// red, 3.0804 - 1.5374 - 0.5430 = 1.0000.
const double kSrgbFromXYZ[9] = { 3.241, -1.5374, -0.4986, -0.9692, 1.876, 0.0416, 0.0556, -0.204, 1.057 };
const double kD65[3] = { 0.950455927, 1.0, 1.08905775076 };

// One line of constant correlated temperature: it passes through (u, v) in the CIE 1960 diagram
// with slope t. Neighbouring entries must stay in order of falling kelvin, because Pxy2Kelvin
// interpolates between adjacent ones.
struct Isotemperature {
    double reciprocal, kelvin, u, v, t;
};

// Robertson's isotemperature lines; kelvin is 10^6 / reciprocal rounded (1e8 for the line at 0).
const Isotemperature kRobertson[31] = {
    { 0, 100000000, 0.18006, 0.26352, -0.24341 },
    { 10, 100000, 0.18066, 0.26589, -0.25479 },
    { 20, 50000, 0.18133, 0.26846, -0.26876 },
    { 30, 33333, 0.18208, 0.27119, -0.28539 },
    { 40, 25000, 0.18293, 0.27407, -0.30470 },
    { 50, 20000, 0.18388, 0.27709, -0.32675 },
    { 60, 16667, 0.18494, 0.28021, -0.35156 },
    { 70, 14286, 0.18611, 0.28342, -0.37915 },
    { 80, 12500, 0.18740, 0.28668, -0.40955 },
    { 90, 11111, 0.18880, 0.28997, -0.44278 },
    { 100, 10000, 0.19032, 0.29326, -0.47888 },
    { 125, 8000, 0.19462, 0.30141, -0.58204 },
    { 150, 6667, 0.19962, 0.30921, -0.70471 },
    { 175, 5714, 0.20525, 0.31647, -0.84901 },
    { 200, 5000, 0.21142, 0.32312, -1.0182 },
    { 225, 4444, 0.21807, 0.32909, -1.2168 },
    { 250, 4000, 0.22511, 0.33439, -1.4512 },
    { 275, 3636, 0.23247, 0.33904, -1.7298 },
    { 300, 3333, 0.24010, 0.34308, -2.0637 },
    { 325, 3077, 0.24792, 0.34655, -2.4681 },
    { 350, 2857, 0.25591, 0.34951, -2.9641 },
    { 375, 2667, 0.26400, 0.35200, -3.5814 },
    { 400, 2500, 0.27218, 0.35407, -4.3633 },
    { 425, 2353, 0.28039, 0.35577, -5.3762 },
    { 450, 2222, 0.28863, 0.35714, -6.7262 },
    { 475, 2105, 0.29685, 0.35823, -8.5955 },
    { 500, 2000, 0.30505, 0.35907, -11.324 },
    { 525, 1905, 0.31320, 0.35968, -15.628 },
    { 550, 1818, 0.32129, 0.36011, -23.325 },
    { 575, 1739, 0.32931, 0.36038, -40.770 },
    { 600, 1667, 0.33724, 0.36051, -116.45 },
};

// CIE 1931 2 degree colour-matching functions, 380..780 nm in 5 nm steps, four decimals.
const double kCmfX[kSpectrumSamples] = {
    0.0014, 0.0022, 0.0042, 0.0076, 0.0143, 0.0232, 0.0435, 0.0776, 0.1344,
    0.2148, 0.2839, 0.3285, 0.3483, 0.3481, 0.3362, 0.3187, 0.2908, 0.2511,
    0.1954, 0.1421, 0.0956, 0.0580, 0.0320, 0.0147, 0.0049, 0.0024, 0.0093,
    0.0291, 0.0633, 0.1096, 0.1655, 0.2257, 0.2904, 0.3597, 0.4334, 0.5121,
    0.5945, 0.6784, 0.7621, 0.8425, 0.9163, 0.9786, 1.0263, 1.0567, 1.0622,
    1.0456, 1.0026, 0.9384, 0.8544, 0.7514, 0.6424, 0.5419, 0.4479, 0.3608,
    0.2835, 0.2187, 0.1649, 0.1212, 0.0874, 0.0636, 0.0468, 0.0329, 0.0227,
    0.0158, 0.0114, 0.0081, 0.0058, 0.0041, 0.0029, 0.0020, 0.0014, 0.0010,
    0.0007, 0.0005, 0.0003, 0.0002, 0.0002, 0.0001, 0.0001, 0.0001, 0.0000,
};
// Peaks at 1.0000 at index 35, which is 380 + 35 * 5 = 555 nm. The column adds up to about 21.37,
// the Y that Spec5_2XYZ returns for a spectrum of all ones.
const double kCmfY[kSpectrumSamples] = {
    0.0000, 0.0001, 0.0001, 0.0002, 0.0004, 0.0006, 0.0012, 0.0022, 0.0040,
    0.0073, 0.0116, 0.0168, 0.0230, 0.0298, 0.0380, 0.0480, 0.0600, 0.0739,
    0.0910, 0.1126, 0.1390, 0.1693, 0.2080, 0.2586, 0.3230, 0.4073, 0.5030,
    0.6082, 0.7100, 0.7932, 0.8620, 0.9149, 0.9540, 0.9803, 0.9950, 1.0000,
    0.9950, 0.9786, 0.9520, 0.9154, 0.8700, 0.8163, 0.7570, 0.6949, 0.6310,
    0.5668, 0.5030, 0.4412, 0.3810, 0.3210, 0.2650, 0.2170, 0.1750, 0.1382,
    0.1070, 0.0816, 0.0610, 0.0446, 0.0320, 0.0232, 0.0170, 0.0119, 0.0082,
    0.0057, 0.0041, 0.0029, 0.0021, 0.0015, 0.0010, 0.0007, 0.0005, 0.0004,
    0.0002, 0.0002, 0.0001, 0.0001, 0.0001, 0.0000, 0.0000, 0.0000, 0.0000,
};
// Must stay on the same grid as the X and Y tables, since Spec5_2XYZ uses one index for all three.
const double kCmfZ[kSpectrumSamples] = {
    0.0065, 0.0105, 0.0201, 0.0362, 0.0679, 0.1102, 0.2074, 0.3713, 0.6456,
    1.0391, 1.3856, 1.6230, 1.7471, 1.7826, 1.7721, 1.7441, 1.6692, 1.5281,
    1.2876, 1.0419, 0.8130, 0.6162, 0.4652, 0.3533, 0.2720, 0.2123, 0.1582,
    0.1117, 0.0782, 0.0573, 0.0422, 0.0298, 0.0203, 0.0134, 0.0087, 0.0057,
    0.0039, 0.0027, 0.0021, 0.0018, 0.0017, 0.0014, 0.0011, 0.0010, 0.0008,
    0.0006, 0.0003, 0.0002, 0.0002, 0.0001, 0.0000, 0.0000, 0.0000, 0.0000,
    0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000,
    0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000,
    0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000,
};

// The pod's sensor sensitivities on the same grid.
const double kSensorRed[kSpectrumSamples] = {
    0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000,
    0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000,
    0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000,
    0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000,
    0.00000, 0.00000, 2.64474, 6.87185, 15.00950, 27.55882, 42.53598, 55.18918, 60.19399047,
    59.72556, 58.34202, 56.10697, 53.12101, 49.51423, 45.43681, 41.04874, 36.50950, 31.96879,
    27.55882, 23.38886, 19.54213, 16.07492, 13.01786, 10.37875, 8.14637, 6.29503, 4.78900,
    3.58680, 2.64474, 1.91987, 1.37207, 0.96537, 0.66869, 0.45601, 0.30615, 0.20235,
    0.13167, 0.08435, 0.05320, 0.03303, 0.02019, 0.01215, 0.00720, 0.00420, 0.00241,
};
// Peaks at index 29, 525 nm. The three sensor curves have different peak heights, so a flat
// spectrum doesn't give equal R, G and B.
const double kSensorGreen[kSpectrumSamples] = {
    0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000,
    0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.56555,
    1.16044, 2.23680, 4.05032, 6.88982, 11.00990, 16.52782, 23.30796, 30.87804, 38.42834,
    44.92728, 49.34296, 50.9092741, 50.39243, 48.87318, 46.44219, 43.24060, 39.44641, 35.25820,
    30.87804, 26.49574, 22.27610, 18.35014, 14.81072, 11.71251, 9.07529, 6.88982, 5.12498,
    3.73520, 2.66730, 1.86623, 1.27937, 0.85934, 0.56555, 0.36468, 0.23041, 0.14263,
    0.08651, 0.05141, 0.02993, 0.01708, 0.00955, 0.00523, 0.00281, 0.00148, 0.00076,
    0.00038, 0.00019, 0.00009, 0.00004, 0.00002, 0.00001, 0.00000, 0.00000, 0.00000,
    0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000,
};
// Peaks at index 14, 450 nm, and has faded to zero by index 48, 620 nm.
const double kSensorBlue[kSpectrumSamples] = {
    1.02787, 1.64680, 2.54788, 3.80675, 5.49245, 7.65272, 10.29679, 13.37904, 16.78746,
    20.34146, 23.80214, 26.89594, 29.34908, 30.92709, 31.47172969, 31.03764, 29.77098, 27.77370,
    25.20059, 22.23944, 19.08857, 15.93526, 12.93841, 10.21737, 7.84755, 5.86225, 4.25924,
    3.00978, 2.06859, 1.38277, 0.89901, 0.56847, 0.34962, 0.20913, 0.12167, 0.06884,
    0.03789, 0.02028, 0.01056, 0.00535, 0.00263, 0.00126, 0.00059, 0.00027, 0.00012,
    0.00005, 0.00002, 0.00001, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000,
    0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000,
    0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000,
    0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000,
};

// The D50 white of the ICC connection space (63190/65536, 1, 54060/65536).
constexpr double kIccD50X = 0.964202880859375;
constexpr double kIccD50Z = 0.82489013671875;
// Shared by all callers and replaced by ICCCalcMediaWhiteXYZ. Until then it equals D50, so
// MakeICCXYZRelativeData leaves its input practically unchanged. Its Y stays 1.
double mediaWhite[3] = { kIccD50X, 1.0, kIccD50Z };

// Truncated toward zero; beyond the 32-bit range it saturates, and what is not a number is 0.
int32_t toS15Fixed16(double v)
{
    // S15Fixed16 keeps 16 fraction bits: 0.964202880859375 * 65536 = 63190.
    const double scaled = v * 65536.0;
    // Only NaN differs from itself. It has to be caught before the clamp, which would let it
    // through to the cast.
    if (!(scaled == scaled))
        return 0;
    // The clamp comes before the cast because converting an out-of-range double to an integer is
    // undefined in C++.
    return static_cast<int32_t>(std::clamp(scaled, -2147483648.0, 2147483647.0));
}

// The Lab companding function. The linear branch avoids the steep slope of the cube root near zero
// and joins it at the threshold, where both give about 0.2069.
double labF(double t)
{
    return t > kEpsilon ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0;
}

// Shared body of XYZ2RGB and XYZ2RGBNoScale. Negative channels become 0 in either mode; limit
// decides only whether values above 1 are cut to 1.
void toRGB(const double XYZ[3], double RGB[3], bool limit)
{
    for (int c = 0; c < 3; ++c) {
        const double linear = kSrgbFromXYZ[3 * c] * XYZ[0] + kSrgbFromXYZ[3 * c + 1] * XYZ[1] + kSrgbFromXYZ[3 * c + 2] * XYZ[2];
        // A plain power curve with no linear toe: 0.5 becomes about 0.732. The test also keeps pow
        // away from negative bases, which would give NaN with this exponent.
        RGB[c] = linear > 0 ? std::pow(linear, 0.45) : 0;
        if (limit && RGB[c] > 1)
            RGB[c] = 1;
    }
}

} // namespace

// Input order is Y, x, y, and y must not be zero because it divides. For Y = 1, x = 0.3127, y =
// 0.3290 the result is about 0.9505, 1, 1.0891.
void Yxy2XYZ(const double Yxy[3], double XYZ[3])
{
    const double Y = Yxy[0], x = Yxy[1], y = Yxy[2];
    XYZ[0] = x * Y / y;
    XYZ[1] = Y;
    XYZ[2] = (1 - x - y) * Y / y;
}

// Writes four values, Y, x, y and z, so out needs room for one more than the Yxy arrays used
// elsewhere. The sum must not be zero: black at 0, 0, 0 yields NaN chromaticities.
void XYZ2Yxy(const double XYZ[3], double out[4])
{
    const double sum = XYZ[0] + XYZ[1] + XYZ[2];
    out[0] = XYZ[1];
    out[1] = XYZ[0] / sum;
    out[2] = XYZ[1] / sum;
    out[3] = XYZ[2] / sum;
}

void Yxy2LAB(const double Yxy[3], const double whiteYxy[3], double Lab[3])
{
    // A white with no luminance can't be divided by, so all three results are set to -1 as a
    // marker. CalcDeltaE and CalcDeltaC then see two equal Labs and return 0.
    if (whiteYxy[0] == 0) {
        Lab[0] = Lab[1] = Lab[2] = -1;
        return;
    }
    double c[3], w[3];
    Yxy2XYZ(Yxy, c);
    Yxy2XYZ(whiteYxy, w);
    const double qx = c[0] / w[0], qy = c[1] / w[1], qz = c[2] / w[2];
    // L uses its own pair of formulas; a and b go through labF. A colour equal to the white gives
    // 100, 0, 0.
    Lab[0] = qy > kEpsilon ? 116 * std::cbrt(qy) - 16 : 903.3 * qy;
    Lab[1] = 500 * (labF(qx) - labF(qy));
    Lab[2] = 200 * (labF(qy) - labF(qz));
}

void LAB2XYZ(const double Lab[3], const double whiteXYZ[3], double XYZ[3])
{
    // Tries the linear segment first and switches to the cube when the ratio lies above the
    // threshold, roughly L > 8. L = 50 gives 0.0554, so it is recomputed as (66 / 116)^3 = 0.184;
    // L = 5 keeps 0.0055.
    double qy = Lab[0] / 903.3;
    if (qy > kEpsilon)
        qy = std::pow((Lab[0] + 16) / 116, 3);
    const double fy = std::cbrt(qy);
    const double fx = Lab[1] / 500 + fy;
    const double fz = fy - Lab[2] / 200;
    XYZ[0] = fx * fx * fx * whiteXYZ[0];
    XYZ[1] = qy * whiteXYZ[1];
    XYZ[2] = fz * fz * fz * whiteXYZ[2];
}

// The order is lightness, hue, chroma. Hue is in radians from -pi to pi: a = 0, b = 20 gives hue
// 1.571 and chroma 20.
void CalcLHC(const double Lab[3], double LHC[3])
{
    LHC[0] = Lab[0];
    LHC[1] = std::atan2(Lab[2], Lab[1]);
    LHC[2] = std::sqrt(Lab[1] * Lab[1] + Lab[2] * Lab[2]);
}

// Turns hue and chroma back into a and b, so the hue must be in radians as CalcLHC writes it.
void LHC2XYZ(const double LHC[3], const double whiteXYZ[3], double XYZ[3])
{
    const double Lab[3] = { LHC[0], LHC[2] * std::cos(LHC[1]), LHC[2] * std::sin(LHC[1]) };
    LAB2XYZ(Lab, whiteXYZ, XYZ);
}

// Straight-line distance in Lab (CIE 1976), with both colours referred to the same white.
double CalcDeltaE(const double Yxy1[3], const double Yxy2[3], const double whiteYxy[3])
{
    double a[3], b[3];
    Yxy2LAB(Yxy1, whiteYxy, a);
    Yxy2LAB(Yxy2, whiteYxy, b);
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// As CalcDeltaE without the lightness term, so two colours that differ only in L give 0.
double CalcDeltaC(const double Yxy1[3], const double Yxy2[3], const double whiteYxy[3])
{
    double a[3], b[3];
    Yxy2LAB(Yxy1, whiteYxy, a);
    Yxy2LAB(Yxy2, whiteYxy, b);
    return std::sqrt((a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

void XYZ2RGB(const double XYZ[3], double RGB[3]) { toRGB(XYZ, RGB, true); }
void XYZ2RGBNoScale(const double XYZ[3], double RGB[3]) { toRGB(XYZ, RGB, false); }

// Lab is taken as relative to D65, the white for which the RGB matrix gives equal channels.
void Lab2sRGB(const double Lab[3], double RGB[3])
{
    double XYZ[3];
    LAB2XYZ(Lab, kD65, XYZ);
    XYZ2RGB(XYZ, RGB);
}

// Robertson's method: finds the two neighbouring isotemperature lines that enclose the point and
// interpolates between them. Returns kelvin rounded down to a multiple of 5, or 0 when no pair
// encloses the point or the result doesn't fit 16 bits.
double Pxy2Kelvin(double x, double y)
{
    // Converts x, y to the CIE 1960 u, v in which the table is given.
    const double denominator = 6 * y - x + 1.5;
    const double u = 2 * x / denominator, v = 3 * y / denominator;
    // Signed distance from the point to a line; the sign tells on which side the point lies.
    auto distance = [&](const Isotemperature& line) {
        return ((v - line.v) - line.t * (u - line.u)) / std::sqrt(1 + line.t * line.t);
    };
    // Thirty steps cover the 31 lines, since each step also reads entry i + 1.
    for (int i = 0; i < 30; ++i) {
        const double di = distance(kRobertson[i]);
        const double dn = distance(kRobertson[i + 1]);
        // Equal signs mean the point lies beyond both lines, so the search moves on. A zero dn is
        // tested first to avoid the division and counts as a hit.
        if (dn != 0 && di / dn > 0)
            continue;
        // Share of the way from line i to the next: distances 2 and -1 give 2 / 3.
        const double f = dn == 0 ? 1 : di / (di - dn);
        const double ti = kRobertson[i].kelvin, tn = kRobertson[i + 1].kelvin;
        // Interpolates in reciprocal temperature, in which the lines are evenly spaced within each
        // part of the table. Halfway between 6667 and 5714 gives about 6154, not the plain mean of
        // 6190.
        const double t = 1 / (1 / ti + f * (1 / tn - 1 / ti));
        // Keeps the value within int16_t for the cast below, so temperatures of 32768 and above
        // return 0. Written as a negation so that NaN also ends here.
        if (!(t < 32768 && t > -32769))
            return 0;
        const int16_t whole = static_cast<int16_t>(t);
        // Integer division drops the remainder: 6153 / 5 * 5 = 6150.
        return static_cast<double>(whole / 5 * 5);
    }
    return 0;
}

// Point on the CIE daylight locus, from 4000 K up to but not including 25000 K. Outside that range
// it returns -1 and leaves x and y untouched. 6500 K gives about 0.3128, 0.3292.
int Kelvin2xy(double kelvin, double* x, double* y)
{
    const double T = kelvin;
    double cx;
    if (T >= 4000 && T < 7000)
        cx = -4.607e9 / (T * T * T) + 2.9678e6 / (T * T) + 99.11 / T + 0.244063;
    else if (T >= 7000 && T < 25000)
        cx = -2.0064e9 / (T * T * T) + 1.9018e6 / (T * T) + 247.48 / T + 0.23704;
    else
        return -1;
    *x = cx;
    *y = -3 * cx * cx + 2.87 * cx - 0.275;
    return 0;
}

// The same daylight parabola as in Kelvin2xy, for a caller that already has x. There is no range
// check and the result is 0 for any x.
int find_yd(double x, double* y)
{
    *y = -3 * x * x + 2.87 * x - 0.275;
    return 0;
}

// Gauss-Jordan inversion of an n by n matrix in place. Rows are not exchanged, so a zero reached
// on the diagonal returns false, even for { 0, 1, 1, 0 }.
bool Invert(double* a, int n)
{
    if (!a || n <= 0)
        return false;
    // All work happens on a copy, so a keeps its old contents whenever false is returned.
    std::vector<double> m(a, a + n * n);
    for (int k = 0; k < n; ++k) {
        const double p = m[k * n + k];
        if (p == 0 || !std::isfinite(p))
            return false;
        // The pivot itself is skipped here and replaced by its reciprocal afterwards, because p is
        // still the divisor for the rest of the row.
        for (int j = 0; j < n; ++j)
            if (j != k)
                m[k * n + j] /= p;
        m[k * n + k] = 1 / p;
        for (int i = 0; i < n; ++i) {
            if (i == k)
                continue;
            // Column k is left alone because m[i * n + k] is the factor for the whole row;
            // changing it now would spoil the remaining columns.
            for (int j = 0; j < n; ++j)
                if (j != k)
                    m[i * n + j] -= m[k * n + j] * m[i * n + k];
        }
        // Finishes column k last, once the old factors are no longer needed. It relies on the
        // pivot cell already holding 1 / p.
        for (int i = 0; i < n; ++i)
            if (i != k)
                m[i * n + k] = -m[i * n + k] * m[k * n + k];
    }
    // Near-singular input can overflow without a zero pivot, so the result is checked before it is
    // copied out.
    for (double value : m)
        if (!std::isfinite(value))
            return false;
    std::memcpy(a, m.data(), sizeof(double) * m.size());
    return true;
}

// Writes straight into out, which must not overlap a and needs rows * columns elements.
void Trans(const double* a, int rows, int columns, double* out)
{
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            out[c * rows + r] = a[r * columns + c];
}

int MatMult(const double* A, int r1, int c1, const double* B, int r2, int c2, double* R)
{
    // The inner dimensions must agree; otherwise R is left untouched.
    if (c1 != r2)
        return -1;
    // The product is built in separate storage, so R may be the same array as A or B. R needs room
    // for r1 * c2 values.
    std::vector<double> result(static_cast<size_t>(r1) * c2, 0.0);
    for (int i = 0; i < r1; ++i)
        for (int j = 0; j < c2; ++j) {
            double sum = 0;
            for (int k = 0; k < c1; ++k)
                sum += A[i * c1 + k] * B[k * c2 + j];
            result[static_cast<size_t>(i) * c2 + j] = sum;
        }
    std::memcpy(R, result.data(), sizeof(double) * result.size());
    return 0;
}

// Least-squares solution X of X * B = A, computed as A * Bt * inverse(B * Bt). A is r by c, B is m
// by n, and R receives r by m values.
int A_solve(const double* A, int r, int c, const double* B, int m, int n, double* R)
{
    if (c != n)
        return -1;
    std::vector<double> bt(static_cast<size_t>(n) * m), ab(static_cast<size_t>(r) * m), g(static_cast<size_t>(m) * m);
    Trans(B, m, n, bt.data());
    MatMult(A, r, c, bt.data(), n, m, ab.data());
    MatMult(B, m, n, bt.data(), n, m, g.data());
    // B * Bt can't be inverted when the rows of B are linearly dependent, for example with fewer
    // columns than rows. R is then not written.
    if (!Invert(g.data(), m))
        return -1;
    return MatMult(ab.data(), r, m, g.data(), m, m, R);
}

// Plain sums over the grid, with no step width or luminance factor applied, so the scale follows
// the units of the input. The return value is 0 in all cases.
int Spec5_2XYZ(const double spectrum[kSpectrumSamples], double XYZ[3])
{
    XYZ[0] = XYZ[1] = XYZ[2] = 0;
    for (int i = 0; i < kSpectrumSamples; ++i) {
        XYZ[0] += spectrum[i] * kCmfX[i];
        XYZ[1] += spectrum[i] * kCmfY[i];
        XYZ[2] += spectrum[i] * kCmfZ[i];
    }
    return 0;
}

// The same summation as Spec5_2XYZ but with the pod's sensor curves, giving the response expected
// from the sensors for that spectrum.
int Spec5_2ChromaRGB(const double spectrum[kSpectrumSamples], double RGB[3])
{
    RGB[0] = RGB[1] = RGB[2] = 0;
    for (int i = 0; i < kSpectrumSamples; ++i) {
        RGB[0] += spectrum[i] * kSensorRed[i];
        RGB[1] += spectrum[i] * kSensorGreen[i];
        RGB[2] += spectrum[i] * kSensorBlue[i];
    }
    return 0;
}

namespace {

void primaryXYZ(const dYxy& c, double Y, double out[3])
{
    out[0] = Y * c.x / c.y;
    out[1] = Y;
    out[2] = Y * c.z / c.y;
}

void sumPrimaries(MonitorColorData& d)
{
    for (int k = 0; k < 3; ++k)
        d.sumXYZ[k] = d.redXYZ[k] + d.greenXYZ[k] + d.blueXYZ[k];
}

} // namespace

// Derives the primaries' luminances from chromaticities alone, by requiring that red, green and
// blue together give the white at Y = 1. With the sRGB primaries and D65 this gives about 0.2126,
// 0.7152 and 0.0722.
bool FindMonitorXYZFromDefaults(MonitorColorData& d)
{
    for (dYxy* c : { &d.red, &d.green, &d.blue, &d.white })
        c->z = 1 - c->x - c->y;
    // Columns blue, green, red.
    const dYxy* columns[3] = { &d.blue, &d.green, &d.red };
    // Each column is the XYZ of one primary at Y = 1. The middle row is all ones, so the solved
    // luminances add up to the white's 1.
    double P[9];
    for (int i = 0; i < 3; ++i) {
        P[0 * 3 + i] = columns[i]->x / columns[i]->y;
        P[1 * 3 + i] = 1;
        P[2 * 3 + i] = columns[i]->z / columns[i]->y;
    }
    const double W[3] = { d.white.x / d.white.y, 1, d.white.z / d.white.y };
    double S[3];
    // On failure the z values are already filled in, but luminances, XYZ values and temperature
    // keep their old contents.
    if (!Invert(P, 3) || MatMult(P, 3, 3, W, 3, 1, S) != 0)
        return false;
    d.white.Y = 1;
    std::memcpy(d.whiteXYZ, W, sizeof W);
    // S follows the column order of P, so blue comes first.
    d.blue.Y = S[0];
    d.green.Y = S[1];
    d.red.Y = S[2];
    primaryXYZ(d.red, S[2], d.redXYZ);
    primaryXYZ(d.green, S[1], d.greenXYZ);
    primaryXYZ(d.blue, S[0], d.blueXYZ);
    sumPrimaries(d);
    d.whiteKelvin = Pxy2Kelvin(d.white.x, d.white.y);
    return true;
}

// Keeps the luminances already stored in the primaries instead of solving for them. It doesn't set
// whiteXYZ, which FindControlXYZ2ControlMatrix reads and which must therefore come from elsewhere.
void CalcMonitorXYZfromYxyDefaults(MonitorColorData& d)
{
    for (dYxy* c : { &d.red, &d.green, &d.blue })
        c->z = 1 - c->x - c->y;
    primaryXYZ(d.red, d.red.Y, d.redXYZ);
    primaryXYZ(d.green, d.green.Y, d.greenXYZ);
    primaryXYZ(d.blue, d.blue.Y, d.blueXYZ);
    sumPrimaries(d);
    d.whiteKelvin = Pxy2Kelvin(d.white.x, d.white.y);
}

// Fits the 3 by 3 matrix from control RGB to XYZ over four patches and stores it with its inverse.
// whiteXYZ and the three primaries must be filled in first.
bool FindControlXYZ2ControlMatrix(MonitorColorData& d)
{
    const double* patches[4] = { d.whiteXYZ, d.redXYZ, d.greenXYZ, d.blueXYZ };
    double A[12];
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            A[row * 4 + col] = patches[col][row];
    // Columns are the control values of the patches in the order of patches above: white 1, 1, 1,
    // then red, green and blue. Four patches for three unknowns per row make this a least-squares
    // fit; if white equals the sum of the primaries, the matrix columns are simply their XYZ.
    const double B[12] = { 1, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1 };
    double M[9];
    if (A_solve(A, 3, 4, B, 3, 4, M) != 0)
        return false;
    double inverse[9];
    std::memcpy(inverse, M, sizeof M);
    // Both results are stored only after the inversion succeeds, so d never holds a matrix without
    // its matching inverse.
    if (!Invert(inverse, 3))
        return false;
    std::memcpy(d.xyzToControl, inverse, sizeof inverse);
    std::memcpy(d.controlToXYZ, M, sizeof M);
    return true;
}

// Scales each axis so that the media white lands on D50; a colour equal to mediaWhite becomes
// 0.9642, 1, 0.8249.
void MakeICCXYZRelativeData(double XYZ[3])
{
    XYZ[0] = XYZ[0] * kIccD50X / mediaWhite[0];
    XYZ[1] = XYZ[1] * 1.0 / mediaWhite[1];
    XYZ[2] = XYZ[2] * kIccD50Z / mediaWhite[2];
}

// Divides by the D50 white, so D50 itself becomes 1, 1, 1. Y needs no step because that white has
// Y = 1.
void MakeICCXYZ_PCSRelativeData(double XYZ[3])
{
    XYZ[0] /= kIccD50X;
    XYZ[2] /= kIccD50Z;
}

void MakeICCXYZFromYxy(int32_t* X, int32_t* Y, int32_t* Z, double Yv, double x, double y)
{
    MakeICCXYZRelativeFromYxy(X, Y, Z, Yv, x, y, 0, 1);
}

// The unnamed parameter is ignored. divisor brings Y to a scale where white is 1 and must not be
// zero: Y = 50 with divisor 100 becomes 0.5, stored as 32768.
void MakeICCXYZRelativeFromYxy(int32_t* X, int32_t* Y, int32_t* Z, double Yv, double x, double y, double,
    double divisor)
{
    const double Yxy[3] = { Yv, x, y };
    double XYZ[3];
    Yxy2XYZ(Yxy, XYZ);
    for (double& v : XYZ)
        v /= divisor;
    MakeICCXYZRelativeData(XYZ);
    *X = toS15Fixed16(XYZ[0]);
    *Y = toS15Fixed16(XYZ[1]);
    *Z = toS15Fixed16(XYZ[2]);
}

// Besides returning the white in fixed point, this sets the shared mediaWhite that later relative
// conversions divide by.
void ICCCalcMediaWhiteXYZ(int32_t* X, int32_t* Y, int32_t* Z, const MonitorColorData& d)
{
    const double sumX = d.redXYZ[0] + d.greenXYZ[0] + d.blueXYZ[0];
    const double sumY = d.redXYZ[1] + d.greenXYZ[1] + d.blueXYZ[1];
    const double sumZ = d.redXYZ[2] + d.greenXYZ[2] + d.blueXYZ[2];
    // The white is normalised to Y = 1. With no luminance or a ratio that isn't finite, the
    // previous white stays in force and is what gets returned.
    if (sumY != 0 && std::isfinite(sumX / sumY) && std::isfinite(sumZ / sumY)) {
        mediaWhite[0] = sumX / sumY;
        mediaWhite[1] = 1;
        mediaWhite[2] = sumZ / sumY;
    }
    *X = toS15Fixed16(mediaWhite[0]);
    *Y = toS15Fixed16(mediaWhite[1]);
    *Z = toS15Fixed16(mediaWhite[2]);
}

// Reverses the bytes of each 4-byte group in place. length counts bytes, and one to three left
// over at the end stay as they are: a length of 10 swaps two groups.
void SwapLongWords(void* buffer, uint16_t length)
{
    auto* bytes = static_cast<uint8_t*>(buffer);
    for (uint16_t at = 0; at + 3 < length; at += 4) {
        std::swap(bytes[at], bytes[at + 3]);
        std::swap(bytes[at + 1], bytes[at + 2]);
    }
}

// The 2-byte counterpart, also with length in bytes; an odd last byte is left alone.
void SwapShortWords(void* buffer, uint16_t length)
{
    auto* bytes = static_cast<uint8_t*>(buffer);
    for (uint16_t at = 0; at + 1 < length; at += 2)
        std::swap(bytes[at], bytes[at + 1]);
}

// Swaps without testing the host's byte order, so the result is big-endian on a little-endian
// host: 0x12345678 becomes 0x78563412.
int32_t lToBigEndian(uint32_t value)
{
    return static_cast<int32_t>(__builtin_bswap32(value));
}

// Also swaps unconditionally. The int result holds the swapped word without sign extension, from 0
// to 65535.
int sToBigEndian(uint16_t value)
{
    return __builtin_bswap16(value);
}

// Rounds a non-negative size up to a multiple of four: 5 becomes (1 + 1) * 4 = 8, while 8 stays 8.
int MakeMod4(int value)
{
    return value % 4 == 0 ? value : (value / 4 + 1) * 4;
}

} // namespace meridel
