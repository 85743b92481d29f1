// Colour conversions, correlated colour temperature and small dense matrices (row-major doubles).
#ifndef MERIDEL_COLORMATH_H
#define MERIDEL_COLORMATH_H

#include <cstdint>

namespace meridel {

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

void SwapLongWords(void* buffer, uint16_t length);
void SwapShortWords(void* buffer, uint16_t length);
int32_t lToBigEndian(uint32_t value);
int sToBigEndian(uint16_t value);
int MakeMod4(int value);

} // namespace meridel

#endif
