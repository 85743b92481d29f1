// The colour-science tables checked against published colorimetric results: a mistyped or shifted
// entry moves a white point, a chromaticity or a peak, where comparing entries would only repeat them.
#include "SpectralData.h"

#include <gtest/gtest.h>

#include <string>

namespace kaleon::data {
namespace {

struct Xyz {
    double x = 0, y = 0, z = 0;
};

// The row of t at nm, or null when nm is off the table's grid.
const double* row3(const Table3& t, int nm)
{
    const int offset = nm - t.first;
    if (offset < 0 || offset % t.step != 0 || offset / t.step >= t.count)
        return nullptr;
    return t.rows[offset / t.step];
}

int wavelength(const Table3& t, int i)
{
    return t.first + i * t.step;
}

// CIE daylight from the basis as CIE 15 builds it: the chromaticity on the daylight locus at the
// correlated colour temperature, then the weights M1 and M2 (left unrounded).
struct DaylightWeights {
    double m1, m2;
};

DaylightWeights daylightWeights(double cct)
{
    const double t = cct, t2 = t * t, t3 = t2 * t;
    const double x = cct <= 7000 ? -4.6070e9 / t3 + 2.9678e6 / t2 + 0.09911e3 / t + 0.244063
                                 : -2.0064e9 / t3 + 1.9018e6 / t2 + 0.24748e3 / t + 0.237040;
    const double y = -3.000 * x * x + 2.870 * x - 0.275;
    const double m = 0.0241 + 0.2562 * x - 0.7341 * y;
    return { (-1.3515 - 1.7703 * x + 5.9114 * y) / m, (0.0300 - 31.4424 * x + 30.0717 * y) / m };
}

// Tristimulus values of a daylight over the observer's whole range, scaled to Y = 100.
Xyz daylightWhite(const Table3& observer, double cct)
{
    const DaylightWeights w = daylightWeights(cct);
    Xyz sum;
    for (int i = 0; i < observer.count; ++i) {
        const double* s = row3(daylightBasis(), wavelength(observer, i));
        if (s == nullptr) {
            ADD_FAILURE() << "daylight basis lacks " << wavelength(observer, i) << " nm";
            return {};
        }
        const double power = s[0] + w.m1 * s[1] + w.m2 * s[2];
        sum.x += power * observer.rows[i][0];
        sum.y += power * observer.rows[i][1];
        sum.z += power * observer.rows[i][2];
    }
    return { 100 * sum.x / sum.y, 100, 100 * sum.z / sum.y };
}

Xyz integrate(const Table1& spd, const Table3& observer)
{
    Xyz sum;
    for (int i = 0; i < spd.count; ++i) {
        const double* c = row3(observer, spd.first + i * spd.step);
        if (c == nullptr) {
            ADD_FAILURE() << "observer lacks " << spd.first + i * spd.step << " nm";
            return {};
        }
        sum.x += spd.values[i] * c[0];
        sum.y += spd.values[i] * c[1];
        sum.z += spd.values[i] * c[2];
    }
    return sum;
}

// Strictly rising up to the peak and strictly falling after it, over the span where the column is
// not zero, with zeros only outside that span: a transposed pair of digits or a shifted row breaks it.
void expectSinglePeak(const Table3& t, int column, int peakNm)
{
    int firstNonZero = -1, lastNonZero = -1, peak = 0;
    for (int i = 0; i < t.count; ++i) {
        if (t.rows[i][column] > 0) {
            if (firstNonZero < 0)
                firstNonZero = i;
            lastNonZero = i;
        }
        if (t.rows[i][column] > t.rows[peak][column])
            peak = i;
    }
    ASSERT_GE(firstNonZero, 0) << "column " << column << " is empty";
    EXPECT_EQ(wavelength(t, peak), peakNm) << "column " << column;
    for (int i = firstNonZero; i < lastNonZero; ++i) {
        const double here = t.rows[i][column], next = t.rows[i + 1][column];
        if (i < peak) {
            EXPECT_LT(here, next) << "column " << column << " at " << wavelength(t, i) << " nm";
        } else {
            EXPECT_GT(here, next) << "column " << column << " at " << wavelength(t, i) << " nm";
        }
    }
}

TEST(SpectralDataTest, TablesCoverTheirPublishedRanges)
{
    struct Case {
        std::string name;
        const Table3& table;
        int first, step, count;
    };
    const Case cases[] = {
        { "CIE 1931", cie1931Observer(), 360, 5, 95 },
        { "CIE 1964", cie1964Observer(), 360, 5, 95 },
        { "daylight basis", daylightBasis(), 300, 5, 107 },
        { "visual", densityResponse(Density::Visual), 340, 10, 44 },
        { "type 1", densityResponse(Density::Type1), 340, 10, 44 },
        { "type 2", densityResponse(Density::Type2), 340, 10, 44 },
        { "status A", densityResponse(Density::StatusA), 340, 10, 44 },
        { "status M", densityResponse(Density::StatusM), 340, 10, 44 },
        { "status T", densityResponse(Density::StatusT), 340, 10, 44 },
        { "status E", densityResponse(Density::StatusE), 340, 10, 44 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.table.first, c.first);
        EXPECT_EQ(c.table.step, c.step);
        EXPECT_EQ(c.table.count, c.count);
        EXPECT_NE(c.table.rows, nullptr);
    }
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE("F" + std::to_string(n));
        const Table1* f = fluorescent(n);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->first, 380);
        EXPECT_EQ(f->step, 5);
        EXPECT_EQ(f->count, 81);
        EXPECT_NE(f->values, nullptr);
    }
    EXPECT_EQ(fluorescent(0), nullptr);
    EXPECT_EQ(fluorescent(13), nullptr);
}

TEST(SpectralDataTest, ObserversIntegrateToPublishedSums)
{
    const Table3& obs = cie1931Observer();
    double ySum = 0;
    for (int i = 0; i < obs.count; ++i)
        ySum += obs.rows[i][1] * obs.step;
    EXPECT_NEAR(ySum, 106.857, 1e-3);
    EXPECT_NEAR(row3(obs, 555)[1], 1.0, 1e-4);

    // Both observers are scaled so that the equal-energy stimulus sits at x = y = 1/3.
    struct Case {
        const char* name;
        const Table3& table;
    };
    for (const Case& c : { Case { "CIE 1931", cie1931Observer() }, Case { "CIE 1964", cie1964Observer() } }) {
        SCOPED_TRACE(c.name);
        Xyz e;
        for (int i = 0; i < c.table.count; ++i) {
            e.x += c.table.rows[i][0];
            e.y += c.table.rows[i][1];
            e.z += c.table.rows[i][2];
        }
        const double sum = e.x + e.y + e.z;
        EXPECT_NEAR(e.x / sum, 1.0 / 3, 1e-4);
        EXPECT_NEAR(e.y / sum, 1.0 / 3, 1e-4);
        // y and z have one hump each; x has two and is covered by the white points.
        expectSinglePeak(c.table, 1, 555);
        expectSinglePeak(c.table, 2, 445);
    }
}

TEST(SpectralDataTest, DaylightFromBasisMatchesPublishedWhitePoints)
{
    // White points of the tabulated D illuminants (ASTM E308); CCTs as CIE 15 gives them.
    struct Case {
        const char* name;
        const Table3& observer;
        double cct, x, z;
    };
    const Case cases[] = {
        { "D50 2", cie1931Observer(), 5003, 96.422, 82.521 },
        { "D55 2", cie1931Observer(), 5503, 95.682, 92.149 },
        { "D65 2", cie1931Observer(), 6504, 95.047, 108.883 },
        { "D75 2", cie1931Observer(), 7504, 94.972, 122.638 },
        { "D50 10", cie1964Observer(), 5003, 96.720, 81.427 },
        { "D55 10", cie1964Observer(), 5503, 95.799, 90.926 },
        { "D65 10", cie1964Observer(), 6504, 94.811, 107.304 },
        { "D75 10", cie1964Observer(), 7504, 94.416, 120.641 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Xyz white = daylightWhite(c.observer, c.cct);
        // Z carries the rounding of the published D tables (up to 0.04 off the basis); X does not.
        EXPECT_NEAR(white.x, c.x, 0.01);
        EXPECT_NEAR(white.z, c.z, 0.05);
    }
}

TEST(SpectralDataTest, FluorescentChromaticitiesMatchPublishedValues)
{
    // CIE 15:2004 chromaticities for the 2 degree observer. F10's published point does not follow
    // from its own tabulated power (it lands near 0.3458, 0.3588), so it is left out.
    struct Case {
        int n;
        double x, y;
    };
    const Case cases[] = {
        { 1, 0.31310, 0.33727 },
        { 2, 0.37208, 0.37529 },
        { 3, 0.40910, 0.39430 },
        { 4, 0.44018, 0.40329 },
        { 5, 0.31379, 0.34531 },
        { 6, 0.37790, 0.38835 },
        { 7, 0.31292, 0.32933 },
        { 8, 0.34588, 0.35875 },
        { 9, 0.37417, 0.37281 },
        { 11, 0.38052, 0.37713 },
        { 12, 0.43695, 0.40441 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("F" + std::to_string(c.n));
        const Table1* f = fluorescent(c.n);
        ASSERT_NE(f, nullptr);
        const Xyz t = integrate(*f, cie1931Observer());
        const double sum = t.x + t.y + t.z;
        EXPECT_NEAR(t.x / sum, c.x, 5e-4);
        EXPECT_NEAR(t.y / sum, c.y, 5e-4);
    }
}

TEST(SpectralDataTest, DensityResponsesPeakWhereTabulated)
{
    // Peak wavelengths of the blue, green and red columns as the tables print them; the one-response
    // kinds repeat theirs.
    struct Case {
        const char* name;
        Density kind;
        int blue, green, red;
    };
    const Case cases[] = {
        { "visual", Density::Visual, 570, 570, 570 },
        { "type 1", Density::Type1, 400, 400, 400 },
        { "type 2", Density::Type2, 430, 430, 430 },
        { "status A", Density::StatusA, 440, 530, 620 },
        { "status M", Density::StatusM, 450, 540, 640 },
        { "status T", Density::StatusT, 460, 530, 600 },
        { "status E", Density::StatusE, 440, 530, 600 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Table3& t = densityResponse(c.kind);
        ASSERT_GT(t.count, 0);
        const int peaks[3] = { c.blue, c.green, c.red };
        for (int column = 0; column < 3; ++column) {
            expectSinglePeak(t, column, peaks[column]);
            // Stored linear: the tabulated peak is log 5.000.
            const double* peakRow = row3(t, peaks[column]);
            ASSERT_NE(peakRow, nullptr);
            EXPECT_DOUBLE_EQ(peakRow[column], 1e5);
        }
        if (c.blue == c.red) {
            for (int i = 0; i < t.count; ++i) {
                EXPECT_EQ(t.rows[i][0], t.rows[i][1]) << wavelength(t, i) << " nm";
                EXPECT_EQ(t.rows[i][0], t.rows[i][2]) << wavelength(t, i) << " nm";
            }
        }
    }
}

} // namespace
} // namespace kaleon::data
