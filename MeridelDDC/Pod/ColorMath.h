// Colour conversions, correlated colour temperature and small dense matrices (row-major doubles).
#ifndef MERIDEL_COLORMATH_H
#define MERIDEL_COLORMATH_H

#include <cstdint>

#include "MeridelDDC/MeridelDDC.h"

namespace meridel {

// Y, x, y and z = 1 - x - y: the reading of the public instrument interface.
using ::dYxy;

// The photometry of one monitor as the descriptor block keeps it (at 7476; see
// DisplaySystemDescriptorBlock::colorData for the offsets).
struct MonitorColorData {
    int32_t selected = 0;
    dYxy red, green, blue, white;
    double whiteKelvin = 0;
    double gamma = 0;
    double redXYZ[3] = {}, greenXYZ[3] = {}, blueXYZ[3] = {}, whiteXYZ[3] = {};
    double sumXYZ[3] = {};
    double xyzToControl[9] = {};
    double controlToXYZ[9] = {};
    int16_t gainCeiling[3] = {};
    int16_t biasCeiling[3] = {};
    int16_t highestGain = 0; // 0 means 255
    int16_t highestBias = 0;
    double edidKelvin = 0;
    double edidGamma = 0;
};

void Yxy2XYZ(const double Yxy[3], double XYZ[3]);
void XYZ2Yxy(const double XYZ[3], double out[4]);
void Yxy2LAB(const double Yxy[3], const double whiteYxy[3], double Lab[3]);
void LAB2XYZ(const double Lab[3], const double whiteXYZ[3], double XYZ[3]);
void CalcLHC(const double Lab[3], double LHC[3]);
void LHC2XYZ(const double LHC[3], const double whiteXYZ[3], double XYZ[3]);
double CalcDeltaE(const double Yxy1[3], const double Yxy2[3], const double whiteYxy[3]);
double CalcDeltaC(const double Yxy1[3], const double Yxy2[3], const double whiteYxy[3]);
void XYZ2RGB(const double XYZ[3], double RGB[3]);
void XYZ2RGBNoScale(const double XYZ[3], double RGB[3]);
void Lab2sRGB(const double Lab[3], double RGB[3]);

// Robertson's method; a multiple of 5 K, 0 outside the table.
double Pxy2Kelvin(double x, double y);
// CIE daylight locus for 4000..25000 K; -1 (x, y untouched) outside.
int Kelvin2xy(double kelvin, double* x, double* y);
int find_yd(double x, double* y);

// Gauss-Jordan without pivoting, in place. False (matrix untouched) when a pivot is zero or the
// result is not finite.
bool Invert(double* a, int n);
void Trans(const double* a, int rows, int columns, double* out);
int MatMult(const double* A, int r1, int c1, const double* B, int r2, int c2, double* R);
// Least squares R (r x m) with R x B close to A; -1 when B x Bt cannot be inverted.
int A_solve(const double* A, int r, int c, const double* B, int m, int n, double* R);

// Spectra on 380..780 nm in 5 nm steps (81 samples), summed against the CIE 1931 2 degree
// observer or the pod's red, green and blue sensors; no normalisation. Both return 0.
constexpr int kSpectrumSamples = 81;
int Spec5_2XYZ(const double spectrum[kSpectrumSamples], double XYZ[3]);
int Spec5_2ChromaRGB(const double spectrum[kSpectrumSamples], double RGB[3]);

// Primaries scaled to a white of Y = 1 from the four chromaticities; false (record untouched)
// when the primaries' matrix cannot be inverted.
bool FindMonitorXYZFromDefaults(MonitorColorData& data);
// Primaries' XYZ from their own Y, x, y.
void CalcMonitorXYZfromYxyDefaults(MonitorColorData& data);
// Least-squares control-to-XYZ matrix of white, red, green and blue and its inverse; false
// (matrices untouched) when either cannot be formed.
bool FindControlXYZ2ControlMatrix(MonitorColorData& data);

// ICC fixed point: from the media white to the D50 white of the connection space, s15Fixed16.
// The media white is the module's, set by ICCCalcMediaWhiteXYZ (D50 before the first call).
void MakeICCXYZRelativeData(double XYZ[3]);
void MakeICCXYZ_PCSRelativeData(double XYZ[3]);
void MakeICCXYZFromYxy(int32_t* X, int32_t* Y, int32_t* Z, double Yv, double x, double y);
void MakeICCXYZRelativeFromYxy(int32_t* X, int32_t* Y, int32_t* Z, double Yv, double x, double y, double ignored,
    double divisor);
// Media white = (sum X / sum Y, 1, sum Z / sum Y) of the three primaries; kept as it was when
// their Y values sum to 0.
void ICCCalcMediaWhiteXYZ(int32_t* X, int32_t* Y, int32_t* Z, const MonitorColorData& data);

void SwapLongWords(void* buffer, uint16_t length);
void SwapShortWords(void* buffer, uint16_t length);
int32_t lToBigEndian(uint32_t value);
int sToBigEndian(uint16_t value);
int MakeMod4(int value);

} // namespace meridel

#endif
