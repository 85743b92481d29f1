// Numeric services of the calibration processes: colour-difference statistics, the t and F tests
// of two series of readings, a linear / cubic-spline interpolator, and the ratio checks and
// control increments of the luminance and bias loops.
#ifndef MERIDEL_CALSTATS_H
#define MERIDEL_CALSTATS_H

#include "ColorMath.h"

#include <cstdint>
#include <vector>

namespace meridel {

// R, G, B: the public interface's record.
using ::dRGB;

constexpr int kStatsCapacity = 128;

class CColorStats {
public:
    CColorStats() = default;
    virtual ~CColorStats() = default;

    // Statistics over entries first..n-1; false when n is 0 (or out of the table).
    bool CalcStats(short first);

    int16_t n = 0;
    bool useWhite = false;
    dYxy white;
    dYxy desired[kStatsCapacity];
    dYxy measured[kStatsCapacity];
    double desiredLab[kStatsCapacity][3] = {};
    double measuredLab[kStatsCapacity][3] = {};
    double entryData[kStatsCapacity][4] = {};
    double desiredL[kStatsCapacity] = {};
    double deltaE[kStatsCapacity] = {};
    double deltaL[kStatsCapacity] = {};
    double deltaC[kStatsCapacity] = {};
    double averageDeltaE = 0, averageDeltaC = 0, averageDeltaL = 0;
    double peakDeltaE = 0, peakDeltaC = 0, peakDeltaL = 0;
    int32_t calculated = 0;
    double largestY = -1.0;
};

// One series of repeated readings and its statistics.
struct _YxyMeasurementSet {
    int16_t n = 0;
    dYxy readings[kStatsCapacity];
    dYxy white;
    double meanY = 0, meanx = 0, meany = 0;
    double spreadY = 0, spreadx = 0, spready = 0;
    double largestDx = 0, largestDy = 0;
    double largestDeltaE = 0, meanDeltaE = 0;
    double unused = 0;
};

struct _MeasurementSetCompStats {
    double tY = 0, tx = 0, ty = 0;
    double fY = 0, fy = 0, fx = 0;
};

void CalcMeasurementStats(_YxyMeasurementSet* set);
double TValue(double mean1, double mean2, double spread1, double spread2, short count1, short count2);
void ComputeTValue(_YxyMeasurementSet* a, _YxyMeasurementSet* b, _MeasurementSetCompStats* out);
double FValue(double spread1, double spread2);
void ComputeFValue(_YxyMeasurementSet* a, _YxyMeasurementSet* b, _MeasurementSetCompStats* out);
bool MeasurementsAreDifferent(_YxyMeasurementSet* a, _YxyMeasurementSet* b, _MeasurementSetCompStats* out, short,
    double tCritical, double fCritical, bool* tDifferent, bool* fDifferent);

// Interpolates y over x (tables borrowed; Init may rewrite x, see SmoothX).
class CInterpolator {
public:
    enum Mode { Linear = 0, Spline = 1 };
    enum Status { Interpolated = 0, Constructed = 1, UnknownMode = 2, EqualNeighbours = 3, Ready = 4, Extrapolated = 5 };

    CInterpolator() = default;
    CInterpolator(double* x, double* y, int16_t count, int32_t mode) : xTable(x), yTable(y), n(count), mode(mode) { }

    int Init();
    double GetInterpolatedValue(double x0);
    void SmoothX();
    static void spline(double* x, double* y, unsigned short n, double slopeFirst, double slopeLast,
        double* secondDerivatives);
    static bool splint(const double* x, const double* y, const double* secondDerivatives, unsigned short n,
        double x0, double* result);

    double* xTable = nullptr;
    double* yTable = nullptr;
    double result = -1.0;
    int16_t n = 0;
    int32_t mode = Linear;
    int32_t status = Constructed;
    std::vector<double> slopes, starts, secondDerivatives;
};

bool CheckRatioCoarse(const dRGB& ratios);
bool CheckRatioCoarse(double ratio);
bool CheckRatioFine(const dRGB& ratios);
int CalcBrightnessIncrement(double ratio);
int CalcBiasIncrement(double ratio);

} // namespace meridel

#endif
