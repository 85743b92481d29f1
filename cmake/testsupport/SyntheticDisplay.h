// A display the tests can "measure": sRGB primaries, gamma 2.2 per channel, a 120 cd/m2 white over
// a 0.3 cd/m2 black, read as emissive XYZ.
#ifndef VELQUOR_SYNTHETICDISPLAY_H
#define VELQUOR_SYNTHETICDISPLAY_H

#include <QVector>

#include <cmath>

inline QVector<double> syntheticDisplayXyz(double r, double g, double b)
{
    static const double m[3][3]
        = { { 0.4124, 0.3576, 0.1805 }, { 0.2126, 0.7152, 0.0722 }, { 0.0193, 0.1192, 0.9505 } };
    const double d65[3] = { 0.9505, 1.0, 1.089 };
    const double drive[3] = { std::pow(r / 255, 2.2), std::pow(g / 255, 2.2), std::pow(b / 255, 2.2) };
    QVector<double> xyz(3);
    for (int row = 0; row < 3; ++row) {
        xyz[row] = 0.3 * d65[row];
        for (int c = 0; c < 3; ++c)
            xyz[row] += 119.7 * m[row][c] * drive[c];
    }
    return xyz;
}

#endif
