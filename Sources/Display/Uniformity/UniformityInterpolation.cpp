/*
 * Refines a coarse grid by fitting a bicubic surface to its cells. interpolateBicubic estimates
 * slopes with the derivative functions, then for each output sample finds the enclosing cell with
 * cellIndex and the place inside it with localCoordinate, turns sixteen corner values into
 * coefficients through coefficientMatrix and evaluates the polynomial. x runs along the columns
 * and y along the rows, and the order of the corner values has to match the columns of the matrix.
 */
#include "UniformityInterpolation.h"

#include <cmath>

namespace UniformityInterpolation {

namespace {

int columnCount(const Grid& g)
{
    return g.isEmpty() ? 0 : g.first().size();
}

bool isRectangular(const Grid& g)
{
    const int columns = columnCount(g);
    for (const QVector<double>& row : g)
        if (row.size() != columns)
            return false;
    return true;
}

} // namespace

// The columns come in four blocks of four, f, fx, fy and fxy, so column 4 is fx at (0,0). Row 2,
// for example, gives a(2,0) = -3 f(0,0) + 3 f(1,0) - 2 fx(0,0) - fx(1,0).
Grid coefficientMatrix()
{
    static const double kRows[16][16] = {
        { 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
        { 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
        { -3, 3, 0, 0, -2, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
        { 2, -2, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
        { 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0 },
        { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0 },
        { 0, 0, 0, 0, 0, 0, 0, 0, -3, 3, 0, 0, -2, -1, 0, 0 },
        { 0, 0, 0, 0, 0, 0, 0, 0, 2, -2, 0, 0, 1, 1, 0, 0 },
        { -3, 0, 3, 0, 0, 0, 0, 0, -2, 0, -1, 0, 0, 0, 0, 0 },
        { 0, 0, 0, 0, -3, 0, 3, 0, 0, 0, 0, 0, -2, 0, -1, 0 },
        { 9, -9, -9, 9, 6, 3, -6, -3, 6, -6, 3, -3, 4, 2, 2, 1 },
        { -6, 6, 6, -6, -3, -3, 3, 3, -4, 4, -2, 2, -2, -2, -1, -1 },
        { 2, 0, -2, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0 },
        { 0, 0, 0, 0, 2, 0, -2, 0, 0, 0, 0, 0, 1, 0, 1, 0 },
        { -6, 6, 6, -6, -4, -2, 4, 2, -3, 3, -3, 3, -2, -1, -2, -1 },
        { 4, -4, -4, 4, 2, 2, -2, -2, 2, -2, 2, -2, 1, 1, 1, 1 },
    };
    Grid m(16, QVector<double>(16));
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j)
            m[i][j] = kRows[i][j];
    return m;
}

// Slopes per grid step, one-sided at both ends and central in between: the row 1, 2, 4 gives 1,
// 1.5, 2. Fewer than two columns or rows of unequal length give an empty grid.
Grid derivativeX(const Grid& g)
{
    const int n = columnCount(g);
    if (g.isEmpty() || n < 2 || !isRectangular(g))
        return {};
    Grid d(g.size(), QVector<double>(n));
    for (int i = 0; i < g.size(); ++i) {
        d[i][0] = g[i][1] - g[i][0];
        d[i][n - 1] = g[i][n - 1] - g[i][n - 2];
        for (int j = 1; j < n - 1; ++j)
            d[i][j] = (g[i][j + 1] - g[i][j - 1]) * 0.5;
    }
    return d;
}

Grid derivativeY(const Grid& g)
{
    const int m = g.size();
    const int n = columnCount(g);
    if (m < 2 || n == 0 || !isRectangular(g))
        return {};
    Grid d(m, QVector<double>(n));
    for (int j = 0; j < n; ++j) {
        d[0][j] = g[1][j] - g[0][j];
        d[m - 1][j] = g[m - 1][j] - g[m - 2][j];
        for (int i = 1; i < m - 1; ++i)
            d[i][j] = (g[i + 1][j] - g[i - 1][j]) * 0.5;
    }
    return d;
}

// A grid that derivativeX refuses comes back empty, and derivativeY then returns an empty grid as
// well.
Grid derivativeXY(const Grid& g)
{
    return derivativeY(derivativeX(g));
}

double dotProduct(const QVector<double>& a, const QVector<double>& b)
{
    if (a.size() != b.size())
        return 0;
    double sum = 0;
    for (int i = 0; i < a.size(); ++i)
        sum += a[i] * b[i];
    return sum;
}

bool cellIndex(int sample, int count, int steps, int& first, int& second)
{
    if (steps < 0 || count < 2 || sample < 0)
        return false;
    // A cell spans steps + 1 samples. With count 3 and steps 1, sample 3 gives k = 1 and the pair
    // 1, 2.
    const int k = static_cast<int>(static_cast<double>(sample) / (steps + 1));
    if (k < 0 || k > count - 1)
        return false;
    // The last grid point starts no cell of its own: sample 4 in that example has k = 2 and goes
    // to the pair 1, 2, where localCoordinate gives (4 - 2) / 2 = 1.
    if (k == count - 1) {
        first = count - 2;
        second = count - 1;
    } else {
        first = k;
        second = k + 1;
    }
    return true;
}

double localCoordinate(int sample, int count, int steps)
{
    int first = 0, second = 0;
    if (!cellIndex(sample, count, steps, first, second))
        return -1;
    return static_cast<double>(sample - first * (steps + 1)) / (steps + 1);
}

Grid interpolateBicubic(const Grid& g, int steps)
{
    const int m = g.size();
    const int n = columnCount(g);
    if (m < 2 || n < 2 || steps < 0 || !isRectangular(g))
        return g;
    // Three rows with one step give 3 + 1 * 2 = 5. The largest sample index is (m - 1) * (steps +
    // 1), which cellIndex still accepts, so the loops need not test its result.
    const int rows = m + steps * (m - 1);
    const int columns = n + steps * (n - 1);
    Grid result(rows, QVector<double>(columns, 0.0));
    const Grid matrix = coefficientMatrix();
    const Grid fx = derivativeX(g);
    const Grid fy = derivativeY(g);
    const Grid fxy = derivativeXY(g);
    QVector<double> corners(16);
    QVector<double> coefficients(16);
    for (int r = 0; r < rows; ++r) {
        int r0 = 0, r1 = 0;
        cellIndex(r, m, steps, r0, r1);
        const double y = localCoordinate(r, m, steps);
        for (int q = 0; q < columns; ++q) {
            int c0 = 0, c1 = 0;
            cellIndex(q, n, steps, c0, c1);
            const double x = localCoordinate(q, n, steps);
            const Grid* sources[4] = { &g, &fx, &fy, &fxy };
            for (int s = 0; s < 4; ++s) {
                const Grid& src = *sources[s];
                // The corners go in as (0,0), (1,0), (0,1), (1,1) in x, y order, so the column
                // changes first.
                corners[s * 4 + 0] = src[r0][c0];
                corners[s * 4 + 1] = src[r0][c1];
                corners[s * 4 + 2] = src[r1][c0];
                corners[s * 4 + 3] = src[r1][c1];
            }
            for (int k = 0; k < 16; ++k)
                coefficients[k] = dotProduct(matrix[k], corners);
            // Sums a(i,j) * x^i * y^j with running powers. At x = y = 0 only a(0,0) is left, which
            // is the grid value itself.
            double p = 0;
            double yj = 1;
            for (int j = 0; j < 4; ++j) {
                double xi = 1;
                for (int i = 0; i < 4; ++i) {
                    p += coefficients[i + 4 * j] * xi * yj;
                    xi *= x;
                }
                yj *= y;
            }
            result[r][q] = p;
        }
    }
    return result;
}

} // namespace UniformityInterpolation
