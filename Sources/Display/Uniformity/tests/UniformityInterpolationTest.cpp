/*
 * Checks the bicubic interpolation at three levels: the coefficient matrix against a known
 * polynomial, whole grids against their own cells, and the helper functions at their edge inputs.
 * makeGrid fills square input grids from a function of row and column, with bumpy as the curved
 * one. Sizes are checked with ASSERT, so a wrong size ends the test before the loops index into
 * the result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UniformityInterpolation.h"

using namespace UniformityInterpolation;

namespace {

Grid makeGrid(int size, double (*value)(int row, int column))
{
    Grid g(size, QVector<double>(size));
    for (int i = 0; i < size; ++i)
        for (int j = 0; j < size; ++j)
            g[i][j] = value(i, j);
    return g;
}

// Differs when row and column are swapped, so mixed-up indices show: (0, 1) gives 3, (1, 0) about
// 19.3.
double bumpy(int row, int column)
{
    return std::sin(row * 1.3) * 20 + column * column * 3 - row * column;
}

} // namespace

TEST(UniformityInterpolation, CoefficientMatrixIsTheBicubicOne)
{
    const Grid m = coefficientMatrix();
    ASSERT_EQ(m.size(), 16);
    const QVector<double> first { 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    const QVector<double> last { 4, -4, -4, 4, 2, 2, -2, -2, 2, -2, 2, -2, 1, 1, 1, 1 };
    EXPECT_EQ(m.first(), first);
    EXPECT_EQ(m.last(), last);
    // A bicubic polynomial is reproduced exactly from its corner values and derivatives.
    auto p = [](double x, double y) { return 1 + 2 * x - 3 * y + x * x * y + 0.5 * x * x * x * y * y * y; };
    auto px = [](double x, double y) { return 2 + 2 * x * y + 1.5 * x * x * y * y * y; };
    auto py = [](double x, double y) { return -3 + x * x + 1.5 * x * x * x * y * y; };
    auto pxy = [](double x, double y) { return 2 * x + 4.5 * x * x * y * y; };
    const double cx[4] = { 0, 1, 0, 1 }, cy[4] = { 0, 0, 1, 1 };
    // v holds p at the corners (0,0), (1,0), (0,1), (1,1), then px, py and pxy in the same corner
    // order, matching the matrix columns. The unary plus turns the lambdas into function pointers
    // of one type, which the braced list needs.
    QVector<double> v;
    for (auto f : { +p, +px, +py, +pxy })
        for (int c = 0; c < 4; ++c)
            v << f(cx[c], cy[c]);
    // Row i + 4 * j yields the factor of x^i y^j. For the last row the four groups of v add up to
    // 6 - 7 - 7 + 8.5 = 0.5, the factor of x^3 y^3 in p.
    QVector<double> a;
    for (const QVector<double>& row : m)
        a << dotProduct(row, v);
    double value = 0;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            value += a[i + 4 * j] * std::pow(0.3, i) * std::pow(0.7, j);
    EXPECT_NEAR(value, p(0.3, 0.7), 1e-12);
}

TEST(UniformityInterpolation, ReproducesTheGridAtTheCellsAndKeepsFlatAndLinearGrids)
{
    struct Case {
        const char* name;
        int size;
        double (*value)(int, int);
    };
    const Case cases[] = {
        { "bumpy 3", 3, bumpy },
        { "bumpy 5", 5, bumpy },
        { "constant", 5, [](int, int) { return 7.5; } },
        { "column ramp", 3, [](int, int column) { return 4.0 * column - 2; } },
    };
    for (const Case& c : cases) {
        const Grid g = makeGrid(c.size, c.value);
        const Grid out = interpolateBicubic(g, 40);
        // 40 samples go between neighbouring cells, so cells lie 41 apart: size 3 gives 3 + 40 * 2
        // = 83 samples, with cells at 0, 41 and 82.
        const int samples = c.size + 40 * (c.size - 1);
        ASSERT_EQ(out.size(), samples) << c.name;
        ASSERT_EQ(out.first().size(), samples) << c.name;
        for (int i = 0; i < c.size; ++i)
            for (int j = 0; j < c.size; ++j)
                EXPECT_NEAR(out[i * 41][j * 41], g[i][j], 1e-9) << c.name << " " << i << "," << j;
        if (std::string(c.name) == "constant") {
            for (const QVector<double>& row : out)
                for (double v : row)
                    EXPECT_NEAR(v, 7.5, 1e-9);
        }
        // The ramp stays straight only if the derivatives at the border match its slope too;
        // sample 82 must give 4 * 82 / 41 - 2 = 6.
        if (std::string(c.name) == "column ramp") {
            for (int r = 0; r < samples; r += 7)
                for (int q = 0; q < samples; ++q)
                    EXPECT_NEAR(out[r][q], 4.0 * q / 41.0 - 2, 1e-9) << r << "," << q;
        }
    }
}

TEST(UniformityInterpolation, StepsAndCellsAtTheEdges)
{
    const Grid g = makeGrid(3, bumpy);
    const Grid same = interpolateBicubic(g, 0);
    ASSERT_EQ(same.size(), 3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(same[i][j], g[i][j], 1e-9);
    EXPECT_EQ(interpolateBicubic(makeGrid(5, bumpy), 40).size(), 165);
    // Fewer than two rows or columns have no cells: the grid comes back as it is.
    const Grid single { { 3.0 } };
    EXPECT_EQ(interpolateBicubic(single, 40), single);
    EXPECT_TRUE(derivativeX(single).isEmpty());
    EXPECT_TRUE(derivativeY(Grid { { 1.0, 2.0 } }).isEmpty());
    // Operands of different length give 0, not the partial sum 3.
    EXPECT_EQ(dotProduct({ 1, 2 }, { 3 }), 0.0);

    int first = -1, second = -1;
    ASSERT_TRUE(cellIndex(41, 3, 40, first, second));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_DOUBLE_EQ(localCoordinate(41, 3, 40), 0.0);
    // No interval starts at the last sample, 82, so it counts as the end of the interval from 1 to
    // 2.
    ASSERT_TRUE(cellIndex(82, 3, 40, first, second));
    EXPECT_EQ(first, 1);
    EXPECT_DOUBLE_EQ(localCoordinate(82, 3, 40), 1.0);
    EXPECT_FALSE(cellIndex(5, 3, -1, first, second));
    // Size 3 has samples 0 to 82, so 123 is outside and its coordinate is -1, a value outside the
    // range 0 to 1.
    EXPECT_FALSE(cellIndex(123, 3, 40, first, second));
    EXPECT_EQ(localCoordinate(123, 3, 40), -1.0);
}
