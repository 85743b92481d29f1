// The engine's colour-science tables: CIE observers, daylight basis, fluorescent illuminants and
// ISO 5-3 density responses.
#ifndef KALEON_SPECTRALDATA_H
#define KALEON_SPECTRALDATA_H

namespace kaleon::data {

// A table of rows at first, first + step, ... nm.
struct Table3 {
    int first;
    int step;
    int count;
    const double (*rows)[3];
};

struct Table1 {
    int first;
    int step;
    int count;
    const double* values;
};

// CIE 1931 2 degree and CIE 1964 10 degree colour-matching functions x, y, z; 360..830 nm, 5 nm.
const Table3& cie1931Observer();
const Table3& cie1964Observer();

// CIE daylight basis S0, S1, S2; 300..830 nm, 5 nm.
const Table3& daylightBasis();

// CIE F1..F12 relative spectral power; 380..780 nm, 5 nm. n outside 1..12 gives null.
const Table1* fluorescent(int n);

enum class Density { Visual, Type1, Type2, StatusA, StatusM, StatusT, StatusE, StatusI };

// ISO 5-3 spectral products as linear weights (10 to the power of the tabulated logarithm, 0 where
// the standard gives none) at 10 nm; columns blue, green, red. The visual and the two printing
// types have one response, repeated in all three columns.
const Table3& densityResponse(Density kind);

} // namespace kaleon::data

#endif
