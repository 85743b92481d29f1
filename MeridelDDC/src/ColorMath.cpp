/*
 * Converts colours between Yxy, XYZ, Lab, its polar form and RGB, estimates colour temperature,
 * and solves small matrix problems. XYZ is the hub: Lab2sRGB and LHC2XYZ go through LAB2XYZ, while
 * the two difference functions bring both colours to Lab with Yxy2LAB first. A_solve is built from
 * Trans, MatMult and Invert. The functions share only constant tables and write their results
 * through the caller's pointers, so those arrays must be large enough. The byte-order and rounding
 * helpers at the end stand apart from the colour code.
 */
#include "ColorMath.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace meridel {

namespace {

// Ratio to white at which the cube-root and straight-line branches of Lab meet; both give a
// lightness of about 8 here.
constexpr double kEpsilon = 0.008856;
// Row-major, for XYZ scaled so that white has Y = 1: kD65 comes out as roughly 1, 1, 1.
const double kSrgbFromXYZ[9] = { 3.241, -1.5374, -0.4986, -0.9692, 1.876, 0.0416, 0.0556, -0.204, 1.057 };
const double kD65[3] = { 0.950455927, 1.0, 1.08905775076 };

// One line of constant colour temperature: it crosses the black-body curve at (u, v) with slope t.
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

double labF(double t)
{
    return t > kEpsilon ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0;
}

void toRGB(const double XYZ[3], double RGB[3], bool limit)
{
    for (int c = 0; c < 3; ++c) {
        const double linear = kSrgbFromXYZ[3 * c] * XYZ[0] + kSrgbFromXYZ[3 * c + 1] * XYZ[1] + kSrgbFromXYZ[3 * c + 2] * XYZ[2];
        // Negative light, from a colour outside the gamut, becomes 0 first, because pow of a
        // negative base with a fractional exponent is NaN.
        RGB[c] = linear > 0 ? std::pow(linear, 0.45) : 0;
        if (limit && RGB[c] > 1)
            RGB[c] = 1;
    }
}

} // namespace

// y must not be 0, as it divides both results. Y = 1, x = 0.3127, y = 0.329 gives X = 0.9505 and Z
// = 1.0891.
void Yxy2XYZ(const double Yxy[3], double XYZ[3])
{
    const double Y = Yxy[0], x = Yxy[1], y = Yxy[2];
    XYZ[0] = x * Y / y;
    XYZ[1] = Y;
    XYZ[2] = (1 - x - y) * Y / y;
}

// out needs room for four values, since z follows Y, x and y. An all-zero XYZ has no chromaticity
// and divides by zero.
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
    // A white without luminance cannot serve as a reference, so all three values become -1.
    // CalcDeltaE and CalcDeltaC then return 0, as both colours carry the same marker.
    if (whiteYxy[0] == 0) {
        Lab[0] = Lab[1] = Lab[2] = -1;
        return;
    }
    double c[3], w[3];
    Yxy2XYZ(Yxy, c);
    Yxy2XYZ(whiteYxy, w);
    const double qx = c[0] / w[0], qy = c[1] / w[1], qz = c[2] / w[2];
    Lab[0] = qy > kEpsilon ? 116 * std::cbrt(qy) - 16 : 903.3 * qy;
    Lab[1] = 500 * (labF(qx) - labF(qy));
    Lab[2] = 200 * (labF(qy) - labF(qz));
}

void LAB2XYZ(const double Lab[3], const double whiteXYZ[3], double XYZ[3])
{
    // Tries the straight-line branch first and switches when its result lies above the threshold:
    // L = 50 gives 0.055, so the cubic applies and yields (66 / 116)^3 = 0.184.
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

// The order is lightness, hue in radians, chroma, and LHC2XYZ expects the same. a = 3, b = 4 gives
// hue 0.927 and chroma 5.
void CalcLHC(const double Lab[3], double LHC[3])
{
    LHC[0] = Lab[0];
    LHC[1] = std::atan2(Lab[2], Lab[1]);
    LHC[2] = std::sqrt(Lab[1] * Lab[1] + Lab[2] * Lab[2]);
}

void LHC2XYZ(const double LHC[3], const double whiteXYZ[3], double XYZ[3])
{
    const double Lab[3] = { LHC[0], LHC[2] * std::cos(LHC[1]), LHC[2] * std::sin(LHC[1]) };
    LAB2XYZ(Lab, whiteXYZ, XYZ);
}

double CalcDeltaE(const double Yxy1[3], const double Yxy2[3], const double whiteYxy[3])
{
    double a[3], b[3];
    Yxy2LAB(Yxy1, whiteYxy, a);
    Yxy2LAB(Yxy2, whiteYxy, b);
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Leaves the lightness term out, so two greys of different brightness come out at about 0.
double CalcDeltaC(const double Yxy1[3], const double Yxy2[3], const double whiteYxy[3])
{
    double a[3], b[3];
    Yxy2LAB(Yxy1, whiteYxy, a);
    Yxy2LAB(Yxy2, whiteYxy, b);
    return std::sqrt((a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

void XYZ2RGB(const double XYZ[3], double RGB[3]) { toRGB(XYZ, RGB, true); }
void XYZ2RGBNoScale(const double XYZ[3], double RGB[3]) { toRGB(XYZ, RGB, false); }

void Lab2sRGB(const double Lab[3], double RGB[3])
{
    double XYZ[3];
    LAB2XYZ(Lab, kD65, XYZ);
    XYZ2RGB(XYZ, RGB);
}

// Moves the point to CIE 1960 u, v and looks for two neighbouring lines that have it on opposite
// sides, which shows as signed distances of different sign.
double Pxy2Kelvin(double x, double y)
{
    const double denominator = 6 * y - x + 1.5;
    const double u = 2 * x / denominator, v = 3 * y / denominator;
    auto distance = [&](const Isotemperature& line) {
        return ((v - line.v) - line.t * (u - line.u)) / std::sqrt(1 + line.t * line.t);
    };
    for (int i = 0; i < 30; ++i) {
        const double di = distance(kRobertson[i]);
        const double dn = distance(kRobertson[i + 1]);
        if (dn != 0 && di / dn > 0)
            continue;
        // f is the share of the way from line i to line i + 1; a point exactly on the latter gets
        // 1 without a division.
        const double f = dn == 0 ? 1 : di / (di - dn);
        const double ti = kRobertson[i].kelvin, tn = kRobertson[i + 1].kelvin;
        // Interpolates reciprocals, not kelvins: halfway between 6667 and 5714 gives 6153.8, which
        // the steps below cut down to 6150.
        const double t = 1 / (1 / ti + f * (1 / tn - 1 / ti));
        // Written as a negation so that NaN is refused too, along with values too large for
        // int16_t.
        if (!(t < 32768))
            return 0;
        const int16_t whole = static_cast<int16_t>(t);
        return static_cast<double>(whole / 5 * 5);
    }
    return 0;
}

// 7000 belongs to the upper formula and 25000 is already outside. 6500 gives x = 0.3128 and y =
// 0.3292.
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

int find_yd(double x, double* y)
{
    *y = -3 * x * x + 2.87 * x - 0.275;
    return 0;
}

bool Invert(double* a, int n)
{
    if (!a || n <= 0)
        return false;
    // Working on a copy is what leaves the caller's matrix intact when a later pivot fails.
    std::vector<double> m(a, a + n * n);
    for (int k = 0; k < n; ++k) {
        // Rows are not exchanged, so a zero on the diagonal ends the attempt even for an
        // invertible matrix such as { 0, 1, 1, 0 }.
        const double p = m[k * n + k];
        if (p == 0 || !std::isfinite(p))
            return false;
        for (int j = 0; j < n; ++j)
            if (j != k)
                m[k * n + j] /= p;
        m[k * n + k] = 1 / p;
        for (int i = 0; i < n; ++i) {
            if (i == k)
                continue;
            for (int j = 0; j < n; ++j)
                if (j != k)
                    m[i * n + j] -= m[k * n + j] * m[i * n + k];
        }
        // The pivot column has to come last, because the elimination above still reads its old
        // values.
        for (int i = 0; i < n; ++i)
            if (i != k)
                m[i * n + k] = -m[i * n + k] * m[k * n + k];
    }
    for (double value : m)
        if (!std::isfinite(value))
            return false;
    std::memcpy(a, m.data(), sizeof(double) * m.size());
    return true;
}

// out must not overlap a. In a 2 x 3 matrix the element at row 0, column 2 moves from index 2 to
// index 4.
void Trans(const double* a, int rows, int columns, double* out)
{
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            out[c * rows + r] = a[r * columns + c];
}

int MatMult(const double* A, int r1, int c1, const double* B, int r2, int c2, double* R)
{
    if (c1 != r2)
        return -1;
    // The product is built aside, so R may be the same array as A or B.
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

// Computes A x Bt x (B x Bt)^-1. A and B hold one sample per column, so their column counts must
// agree.
int A_solve(const double* A, int r, int c, const double* B, int m, int n, double* R)
{
    if (c != n)
        return -1;
    std::vector<double> bt(static_cast<size_t>(n) * m), ab(static_cast<size_t>(r) * m), g(static_cast<size_t>(m) * m);
    Trans(B, m, n, bt.data());
    MatMult(A, r, c, bt.data(), n, m, ab.data());
    MatMult(B, m, n, bt.data(), n, m, g.data());
    if (!Invert(g.data(), m))
        return -1;
    return MatMult(ab.data(), r, m, g.data(), m, m, R);
}

void SwapLongWords(void* buffer, uint16_t length)
{
    auto* bytes = static_cast<uint8_t*>(buffer);
    // A tail shorter than four bytes stays as it is: with a length of 10, bytes 8 and 9 are not
    // moved.
    for (uint16_t at = 0; at + 3 < length; at += 4) {
        std::swap(bytes[at], bytes[at + 3]);
        std::swap(bytes[at + 1], bytes[at + 2]);
    }
}

void SwapShortWords(void* buffer, uint16_t length)
{
    auto* bytes = static_cast<uint8_t*>(buffer);
    for (uint16_t at = 0; at + 1 < length; at += 2)
        std::swap(bytes[at], bytes[at + 1]);
}

// Swaps whatever the host's byte order is: 0x12345678 becomes 0x78563412. A low byte of 0x80 or
// more makes the result negative.
int32_t lToBigEndian(uint32_t value)
{
    return static_cast<int32_t>(__builtin_bswap32(value));
}

int sToBigEndian(uint16_t value)
{
    return __builtin_bswap16(value);
}

// Rounds a non-negative value up to a multiple of four: 5 becomes 8 and 8 stays 8.
int MakeMod4(int value)
{
    return value % 4 == 0 ? value : (value / 4 + 1) * 4;
}

} // namespace meridel
