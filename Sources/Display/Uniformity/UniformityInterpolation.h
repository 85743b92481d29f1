// Bicubic interpolation of a grid of cell values onto a finer grid, with the derivatives taken from
// finite differences of the grid. Grids are rows of columns, [row][column].
#ifndef VELQUOR_UNIFORMITYINTERPOLATION_H
#define VELQUOR_UNIFORMITYINTERPOLATION_H

#include <QVector>

namespace UniformityInterpolation {

using Grid = QVector<QVector<double>>;

// The 16 x 16 matrix from corner values and derivatives (f, fx, fy, fxy at (0,0), (1,0), (0,1),
// (1,1)) to the coefficients a(i,j) at position i + 4j.
Grid coefficientMatrix();
Grid derivativeX(const Grid& g);
Grid derivativeY(const Grid& g);
Grid derivativeXY(const Grid& g);
// 0 when the sizes differ.
double dotProduct(const QVector<double>& a, const QVector<double>& b);
// The two grid indices of the cell that holds the sample; the last sample row or column belongs
// to the last cell.
bool cellIndex(int sample, int count, int steps, int& first, int& second);
// Position of the sample inside its cell, 0 to 1; -1 when cellIndex fails.
double localCoordinate(int sample, int count, int steps);
// steps samples between two neighbours in both directions. A grid with fewer than 2 rows or
// columns has no cells and is returned as it is.
Grid interpolateBicubic(const Grid& g, int steps);

} // namespace UniformityInterpolation

#endif
