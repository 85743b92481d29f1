/*
 * Supplies eight reference spectra, four greys on each of two papers, from constant tables. Each
 * accessor passes its member and the matching table to curve, which fills the member on the first
 * call and returns a pointer to it. The pointers refer to members of the GlossLevels object, so
 * they are valid only while it lives, and a change made through one is seen by later callers.
 */
#include "GlossLevels.h"

// QMap sorts by key, so a walk through the map gives "Unknown" first, then "High Gloss" and
// "Matte".
const QMap<int, QString> glossLevelNames
    = { { -1, QStringLiteral("Unknown") }, { 0, QStringLiteral("High Gloss") }, { 1, QStringLiteral("Matte") } };

namespace {
// From 380 to 730 nm there are 35 steps of 10 nm and so 36 samples. Sample i belongs to 380 + 10 *
// i nm, which puts 550 nm at index 17.
constexpr int kSampleCount = 36;

// Reflectance factors from 380 to 730 nm in 10 nm steps.
const double kHighGlossN8[kSampleCount] = { 0.1054, 0.1940, 0.3666, 0.5295, 0.5956, 0.6101, 0.6147, 0.6167, 0.6171,
    0.6148, 0.6125, 0.6118, 0.6106, 0.6107, 0.6114, 0.6105, 0.6101, 0.6094, 0.6079, 0.6100, 0.6093, 0.6090, 0.6072,
    0.6048, 0.6022, 0.5984, 0.5966, 0.5947, 0.5932, 0.5900, 0.5865, 0.5839, 0.5823, 0.5808, 0.5781, 0.5766 };
// In each of these tables a 37th value would not compile, but a missing one is filled with zero
// without an error, so count the values after an edit.
const double kHighGlossN65[kSampleCount] = { 0.0914, 0.1606, 0.2668, 0.3396, 0.3616, 0.3680, 0.3727, 0.3755, 0.3751,
    0.3721, 0.3691, 0.3679, 0.3674, 0.3683, 0.3696, 0.3699, 0.3700, 0.3697, 0.3689, 0.3707, 0.3706, 0.3699, 0.3675,
    0.3646, 0.3613, 0.3571, 0.3539, 0.3508, 0.3479, 0.3442, 0.3402, 0.3370, 0.3343, 0.3313, 0.3281, 0.3256 };
const double kHighGlossN5[kSampleCount] = { 0.0705, 0.1119, 0.1600, 0.1847, 0.1913, 0.1945, 0.1976, 0.1994, 0.1989,
    0.1969, 0.1949, 0.1939, 0.1936, 0.1942, 0.1949, 0.1950, 0.1951, 0.1949, 0.1949, 0.1965, 0.1970, 0.1970, 0.1957,
    0.1938, 0.1915, 0.1888, 0.1866, 0.1845, 0.1825, 0.1801, 0.1776, 0.1755, 0.1738, 0.1718, 0.1699, 0.1682 };
const double kHighGlossN35[kSampleCount] = { 0.0447, 0.0632, 0.0794, 0.0862, 0.0880, 0.0896, 0.0915, 0.0924, 0.0918,
    0.0902, 0.0890, 0.0883, 0.0882, 0.0886, 0.0892, 0.0895, 0.0896, 0.0896, 0.0898, 0.0908, 0.0912, 0.0912, 0.0905,
    0.0893, 0.0879, 0.0862, 0.0850, 0.0838, 0.0827, 0.0812, 0.0799, 0.0788, 0.0778, 0.0768, 0.0759, 0.0749 };
const double kMatteN8[kSampleCount] = { 0.1283, 0.2078, 0.3613, 0.5070, 0.5668, 0.5797, 0.5827, 0.5836, 0.5845, 0.5829,
    0.5809, 0.5803, 0.5793, 0.5794, 0.5800, 0.5795, 0.5791, 0.5788, 0.5782, 0.5805, 0.5802, 0.5805, 0.5793, 0.5781,
    0.5766, 0.5738, 0.5729, 0.5717, 0.5712, 0.5691, 0.5665, 0.5650, 0.5644, 0.5635, 0.5620, 0.5617 };
const double kMatteN65[kSampleCount] = { 0.1186, 0.1787, 0.2719, 0.3372, 0.3570, 0.3623, 0.3663, 0.3683, 0.3679, 0.3649,
    0.3619, 0.3605, 0.3599, 0.3607, 0.3621, 0.3626, 0.3627, 0.3626, 0.3619, 0.3635, 0.3632, 0.3625, 0.3604, 0.3576,
    0.3544, 0.3507, 0.3481, 0.3453, 0.3425, 0.3390, 0.3353, 0.3327, 0.3303, 0.3279, 0.3253, 0.3234 };
const double kMatteN5[kSampleCount] = { 0.0916, 0.1261, 0.1649, 0.1845, 0.1900, 0.1926, 0.1948, 0.1959, 0.1959, 0.1946,
    0.1932, 0.1927, 0.1924, 0.1928, 0.1934, 0.1936, 0.1936, 0.1935, 0.1934, 0.1944, 0.1946, 0.1947, 0.1938, 0.1928,
    0.1916, 0.1898, 0.1888, 0.1877, 0.1868, 0.1854, 0.1839, 0.1830, 0.1823, 0.1815, 0.1807, 0.1803 };
const double kMatteN35[kSampleCount] = { 0.0647, 0.0760, 0.0852, 0.0893, 0.0902, 0.0911, 0.0920, 0.0923, 0.0920, 0.0911,
    0.0903, 0.0899, 0.0897, 0.0898, 0.0900, 0.0901, 0.0901, 0.0899, 0.0898, 0.0901, 0.0901, 0.0900, 0.0895, 0.0891,
    0.0886, 0.0880, 0.0876, 0.0873, 0.0870, 0.0865, 0.0860, 0.0858, 0.0856, 0.0854, 0.0853, 0.0852 };

// Builds the curve on first request; later requests find the samples present.
ZVCT::SpectralColorValue* curve(ZVCT::SpectralColorValue& value, const double (&samples)[kSampleCount])
{
    if (!value.hasCoordinates()) {
        QVector<double> coordinates;
        coordinates.reserve(kSampleCount);
        for (double sample : samples)
            coordinates.append(sample);
        // No wavelengths go along with the samples: their place in the vector is all that tells
        // them apart, so the order of the tables must be kept.
        value.setCoordinates(coordinates, eCalibrationStandardZVGA);
    }
    return &value;
}
} // namespace

GlossLevels::GlossLevels(QObject* parent)
    : QObject(parent)
{
}

ZVCT::SpectralColorValue* GlossLevels::highGlossN8()
{
    return curve(m_highGlossN8, kHighGlossN8);
}

ZVCT::SpectralColorValue* GlossLevels::highGlossN65()
{
    return curve(m_highGlossN65, kHighGlossN65);
}

ZVCT::SpectralColorValue* GlossLevels::highGlossN5()
{
    return curve(m_highGlossN5, kHighGlossN5);
}

ZVCT::SpectralColorValue* GlossLevels::highGlossN35()
{
    return curve(m_highGlossN35, kHighGlossN35);
}

// The member and the table have to be of the same grey and paper. curve cannot notice a mismatch,
// and the wrong spectrum would then stay in the member.
ZVCT::SpectralColorValue* GlossLevels::matteN8()
{
    return curve(m_matteN8, kMatteN8);
}

ZVCT::SpectralColorValue* GlossLevels::matteN65()
{
    return curve(m_matteN65, kMatteN65);
}

ZVCT::SpectralColorValue* GlossLevels::matteN5()
{
    return curve(m_matteN5, kMatteN5);
}

ZVCT::SpectralColorValue* GlossLevels::matteN35()
{
    return curve(m_matteN35, kMatteN35);
}
