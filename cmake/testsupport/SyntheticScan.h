// Scans of scanner targets made in the test: our own reference Lab values through a known scanner
// model (matrix with crosstalk, per-channel curves with a toe) to device RGB, laid out as each of
// the sixteen target kinds, rendered through a homography (rotation, scale, keystone) with seeded
// noise, dust specks and a scratch, crop marks drawn on the crop points, and written as an 8- or
// 16-bit TIFF by the tests' own writer. Independent of the code under test. Tests that include it
// link TIFF::TIFF, Eigen3::Eigen and ZLIB::ZLIB.
#ifndef VELQUOR_SYNTHETICSCAN_H
#define VELQUOR_SYNTHETICSCAN_H

#include <Eigen/Dense>
#include <zlib.h>

#include <QPointF>
#include <QString>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "TestTiff.h"

namespace SyntheticScan {

struct Options {
    int type = 2;
    int bits = 8;
    double rotation = 0; // degrees, clockwise as displayed
    double keystone = 0; // share of the width each top corner moves inward
    bool noise = true;
    bool reversedRamp = false;
    bool missingRamp = false;
    bool upsideDown = false; // the chart turned by 180 degrees inside the frame
    double pitch = 0; // patch pitch in pixels; 0 keeps the kind's own
    unsigned seed = 1;
    // A scanner's automatic levels: device values below blackPoint go to 0, above whitePoint to 255.
    double blackPoint = 0;
    double whitePoint = 255;
    // A grid cell (row by row) scratched to the paper's white; its reference value stays the
    // undamaged one.
    int damagedPatch = -1;
    // Neighbouring steps of the ramp printed in each other's place; the reference keeps their order.
    bool swappedRampSteps = false;
    float ppi = 300; // the resolution the file states
};

struct Scan {
    QString path;
    int width = 0;
    int height = 0;
    // The crop points in the image: top-left, top-right, bottom-left, bottom-right.
    std::array<QPointF, 4> cropPoints;
    // Noiseless device RGB (0..255) per patch in the workflow's order: colours, then the ramp; before
    // levels and damage.
    std::vector<std::array<double, 3>> deviceRgb;
    // Our reference Lab (D50) per patch, same order.
    std::vector<std::array<double, 3>> referenceLab;
};

// The layout of a kind: the colour grid, whether a ramp sits below it, the pitch in pixels.
struct Layout {
    int rows = 12;
    int columns = 22;
    bool ramp = true;
    bool kodak = false;
    bool mosaix = false;
    bool hct = false;
    double pitch = 24;
};

inline Layout layoutOf(int type)
{
    Layout l;
    if (type == 0 || type == 1) {
        l.mosaix = true;
        l.ramp = false;
        l.rows = type == 0 ? 4 : 10;
        l.columns = type == 0 ? 6 : 14;
        l.pitch = type == 0 ? 60 : 40;
    } else if (type >= 13) {
        l.hct = true;
        l.ramp = false;
        l.rows = 22;
        l.columns = 29;
        // The cells then start inside the crop points, clear of the marks' surround.
        l.pitch = 30;
    } else {
        l.kodak = type >= 4 && type <= 6;
        l.pitch = 24;
    }
    return l;
}

// The known scanner: device = curve(M^-1 · XYZ), the curve a gamma with a toe.
struct ScannerModel {
    Eigen::Matrix3d toXyz;
    ScannerModel()
    {
        // RGB primaries with crosstalk, white at D50.
        toXyz << 0.4360, 0.3851, 0.1431, 0.2225, 0.7169, 0.0606, 0.0139, 0.0971, 0.7141;
        Eigen::Matrix3d crosstalk;
        crosstalk << 0.92, 0.06, 0.02, 0.05, 0.90, 0.05, 0.02, 0.07, 0.91;
        toXyz = toXyz * crosstalk;
        // Keep white at D50.
        const Eigen::Vector3d white = toXyz * Eigen::Vector3d(1, 1, 1);
        const Eigen::Vector3d d50(0.9642, 1.0, 0.8249);
        for (int i = 0; i < 3; ++i)
            toXyz.row(i) *= d50(i) / white(i);
    }
    static double curve(double linear, int channel)
    {
        const double gamma = 2.0 + 0.15 * channel;
        return 0.02 + 0.96 * std::pow(std::max(0.0, linear), 1.0 / gamma);
    }
    // The model's Lab (D50) of device values 0..255.
    std::array<double, 3> labFromDevice(const std::array<double, 3>& device) const
    {
        Eigen::Vector3d linear;
        for (int c = 0; c < 3; ++c) {
            const double gamma = 2.0 + 0.15 * c;
            linear(c) = std::pow(std::max(0.0, (device[size_t(c)] / 255 - 0.02) / 0.96), gamma);
        }
        const Eigen::Vector3d xyz = toXyz * linear;
        auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
        const double fx = f(xyz(0) / 0.9642), fy = f(xyz(1)), fz = f(xyz(2) / 0.8249);
        // A small smooth distortion no matrix and curves can follow.
        const double r = device[0] / 255, g = device[1] / 255, b = device[2] / 255;
        return { 116 * fy - 16 + 1.2 * std::sin(M_PI * r) * std::sin(M_PI * g) * (1 - b),
            500 * (fx - fy) + 1.5 * std::sin(M_PI * g) * std::cos(M_PI * b),
            200 * (fy - fz) + 1.5 * std::sin(M_PI * r) * std::sin(M_PI * b) };
    }
    // Device values of a Lab colour through the model without its distortion.
    std::array<double, 3> deviceFromLab(const std::array<double, 3>& lab) const
    {
        auto f = [](double t) { return t > 6.0 / 29 ? t * t * t : 3 * (6.0 / 29) * (6.0 / 29) * (t - 4.0 / 29); };
        const double fy = (lab[0] + 16) / 116;
        const Eigen::Vector3d xyz(0.9642 * f(fy + lab[1] / 500), f(fy), 0.8249 * f(fy - lab[2] / 200));
        const Eigen::Vector3d linear = toXyz.inverse() * xyz;
        std::array<double, 3> out;
        for (int c = 0; c < 3; ++c)
            out[size_t(c)] = 255 * curve(std::min(1.0, std::max(0.0, linear(c))), c);
        return out;
    }
};

// Our reference values: a spread of colours, light first and dark last, and a neutral ramp.
inline std::array<double, 3> chartLab(int index, int count)
{
    const double t = double(index) / std::max(1, count - 1);
    const double golden = std::fmod(index * 0.6180339887, 1.0);
    const double L = 92 - 80 * t;
    const double chroma = 8 + 38 * std::fmod(index * 0.37, 1.0);
    return { L, chroma * std::cos(golden * 2 * M_PI), chroma * std::sin(golden * 2 * M_PI) };
}

inline Eigen::Matrix3d homography(const double from[8], const double to[8])
{
    Eigen::Matrix<double, 8, 8> a = Eigen::Matrix<double, 8, 8>::Zero();
    Eigen::Matrix<double, 8, 1> b;
    for (int i = 0; i < 4; ++i) {
        const double u = from[2 * i], v = from[2 * i + 1], x = to[2 * i], y = to[2 * i + 1];
        a.row(2 * i) << u, v, 1, 0, 0, 0, -u * x, -v * x;
        a.row(2 * i + 1) << 0, 0, 0, u, v, 1, -u * y, -v * y;
        b(2 * i) = x;
        b(2 * i + 1) = y;
    }
    const Eigen::Matrix<double, 8, 1> s = a.fullPivLu().solve(b);
    Eigen::Matrix3d h;
    h << s(0), s(1), s(2), s(3), s(4), s(5), s(6), s(7), 1;
    return h;
}

inline QPointF apply(const Eigen::Matrix3d& h, double x, double y)
{
    const Eigen::Vector3d p = h * Eigen::Vector3d(x, y, 1);
    return QPointF(p(0) / p(2), p(1) / p(2));
}

// Renders the scan of the kind into folder/name; false when the file could not be written.
inline bool make(const QString& file, const Options& options, Scan& scan)
{
    Layout l = layoutOf(options.type);
    if (options.pitch > 0)
        l.pitch = options.pitch;
    const ScannerModel model;
    const double p = l.pitch;
    // Chart extent between the crop points, in the ideal frame.
    double chartW = 0, chartH = 0;
    if (l.mosaix) {
        chartW = l.columns * p;
        chartH = l.rows * p;
    } else if (l.hct) {
        chartW = (l.columns + 1) * p - 26;
        chartH = (l.rows + 1) * p - 26;
    } else {
        chartW = (l.columns + 1) * p;
        chartH = (l.rows + 1) * p;
    }
    const double x0 = std::ceil(chartW / 6), y0 = 60;
    const int width = int(std::ceil(chartW + 2 * x0));
    const double bottom = y0 + chartH;
    // The bottom crop points in the lower half above the lowest 100 rows, the top ones in the upper.
    const int h = int(std::ceil(bottom + 170));

    // Colours of the chart in the workflow's order.
    const int cells = l.rows * l.columns;
    std::vector<std::array<double, 3>> cellRgb(static_cast<size_t>(cells));
    scan.deviceRgb.clear();
    scan.referenceLab.clear();
    for (int i = 0; i < cells; ++i) {
        const std::array<double, 3> lab = chartLab(i, cells);
        cellRgb[size_t(i)] = model.deviceFromLab(lab);
    }
    const int rampSteps = 24;
    std::vector<std::array<double, 3>> rampRgb(rampSteps);
    std::vector<std::array<double, 3>> rampLab(rampSteps);
    for (int k = 0; k < rampSteps; ++k) {
        const int step = options.reversedRamp ? rampSteps - 1 - k : k;
        rampLab[size_t(k)] = { 97 - 93.0 * step / (rampSteps - 1), 0, 0 };
        rampRgb[size_t(k)] = model.deviceFromLab(rampLab[size_t(k)]);
    }
    for (int i = 0; i < cells; ++i) {
        const int row = i / l.columns, column = i % l.columns;
        if (l.kodak && row < 8 && column >= 19)
            continue;
        scan.deviceRgb.push_back(cellRgb[size_t(i)]);
        scan.referenceLab.push_back(model.labFromDevice(cellRgb[size_t(i)]));
    }
    if (l.ramp)
        for (int k = 0; k < rampSteps; ++k) {
            scan.deviceRgb.push_back(rampRgb[size_t(k)]);
            scan.referenceLab.push_back(model.labFromDevice(rampRgb[size_t(k)]));
        }
    if (options.damagedPatch >= 0 && options.damagedPatch < cells)
        cellRgb[size_t(options.damagedPatch)] = { 235, 235, 232 };
    if (options.swappedRampSteps)
        for (int k = 0; k + 1 < rampSteps; k += 2)
            std::swap(rampRgb[size_t(k)], rampRgb[size_t(k + 1)]);

    const std::array<double, 3> background { 30, 30, 30 };
    const std::array<double, 3> paper { 200, 200, 195 };
    // The makers' film charts lay their ramp wider than the reflective ones.
    const bool film = options.type == 8 || options.type == 9 || options.type == 11 || options.type == 12;
    const double rampMargin = options.type == 6 ? 40 : (film ? 50 : 45);
    const double rampHeight = options.type == 6 ? 85 : 120;
    // The content at a point of the ideal frame, in device values 0..255.
    auto content = [&](double X, double Y) -> std::array<double, 3> {
        if (options.upsideDown) {
            X = 2 * x0 + chartW - X;
            Y = 2 * y0 + chartH - Y;
        }
        const double u = (X - x0) / chartW, v = (Y - y0) / chartH;
        if (l.mosaix) {
            if (u < 0 || u >= 1 || v < 0 || v >= 1)
                return background;
            const int j = int(u * l.columns), i = int(v * l.rows);
            const double fu = u * l.columns - j, fv = v * l.rows - i;
            if (fu < 0.08 || fu > 0.92 || fv < 0.08 || fv > 0.92)
                return { 12, 12, 12 }; // the black frame between patches
            return cellRgb[size_t(i * l.columns + j)];
        }
        if (l.hct) {
            const double ex = X - (x0 - 13), ey = Y - (y0 - 13);
            const int j = int(std::floor(ex / p - 0.5)), i = int(std::floor(ey / p - 0.5));
            if (i >= 0 && i < l.rows && j >= 0 && j < l.columns && ex >= 0 && ey >= 0)
                return cellRgb[size_t(i * l.columns + j)];
            return background;
        }
        const int j = int(std::floor(u * (l.columns + 1) - 0.5)), i = int(std::floor(v * (l.rows + 1) - 0.5));
        if (u >= 0 && v >= 0 && i >= 0 && i < l.rows && j >= 0 && j < l.columns) {
            if (l.kodak && i < 8 && j >= 19)
                return paper;
            return cellRgb[size_t(i * l.columns + j)];
        }
        // The ramp band below the chart, half a cell inset as the extraction lays it.
        if (l.ramp && !options.missingRamp) {
            const double ru = (X - (x0 - rampMargin)) / (chartW + 2 * rampMargin), rv = (Y - bottom) / rampHeight;
            const int k = int(std::floor(ru * 25 - 0.5));
            if (rv >= 0.15 && rv <= 0.85 && k >= 0 && k < rampSteps)
                return rampRgb[size_t(k)];
        }
        return background;
    };

    // Ideal frame to image: keystone, then rotation about the centre.
    const double cx = width / 2.0, cy = h / 2.0;
    const double a = options.rotation * M_PI / 180;
    const double ideal[8] = { 0, 0, double(width), 0, 0, double(h), double(width), double(h) };
    double target[8];
    for (int i = 0; i < 4; ++i) {
        double x = ideal[2 * i], y = ideal[2 * i + 1];
        if (i < 2)
            x += (i == 0 ? 1 : -1) * options.keystone * width;
        const double dx = x - cx, dy = y - cy;
        target[2 * i] = cx + dx * std::cos(a) - dy * std::sin(a);
        target[2 * i + 1] = cy + dx * std::sin(a) + dy * std::cos(a);
    }
    const Eigen::Matrix3d forward = homography(ideal, target);
    const Eigen::Matrix3d inverse = forward.inverse();
    scan.cropPoints = { apply(forward, x0, y0), apply(forward, x0 + chartW, y0), apply(forward, x0, bottom),
        apply(forward, x0 + chartW, bottom) };
    scan.width = width;
    scan.height = h;

    std::mt19937 random(options.seed);
    std::normal_distribution<double> noise(0, options.noise ? 0.8 : 0);
    std::vector<float> image(static_cast<size_t>(width) * size_t(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < width; ++x) {
            const QPointF q = apply(inverse, x + 0.5, y + 0.5);
            const std::array<double, 3> c = content(q.x(), q.y());
            for (int k = 0; k < 3; ++k)
                image[(size_t(y) * width + x) * 3 + k] = float(c[size_t(k)] + noise(random));
        }
    auto set = [&](int x, int y, double r, double g, double b) {
        if (x < 0 || y < 0 || x >= width || y >= h)
            return;
        float* px = &image[(size_t(y) * width + x) * 3];
        px[0] = float(r);
        px[1] = float(g);
        px[2] = float(b);
    };
    if (options.noise) {
        // Dust: a few dark 2 x 2 specks in the chart; a thin bright scratch along a row boundary in
        // the middle, away from the crop-mark search regions.
        std::uniform_real_distribution<double> along(0, 1);
        for (int s = 0; s < 12; ++s) {
            const QPointF at = apply(forward, x0 + along(random) * chartW, y0 + along(random) * chartH);
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    set(int(at.x()) + dx, int(at.y()) + dy, 5, 5, 5);
        }
        const double rowEdge = l.mosaix ? y0 + p : (l.hct ? y0 - 13 + 1.5 * p : y0 + 1.5 * p);
        for (double X = width / 3.0; X < 2 * width / 3.0; X += 0.5) {
            const QPointF at = apply(forward, X, rowEdge);
            set(int(at.x()), int(at.y()), 250, 250, 250);
        }
    }
    // Crop marks in the image: strokes 3 rows thick, 24 pixels long, running outward, their inner
    // end on the crop point (the lowest row for the top marks, the highest for the bottom ones).
    for (int i = 0; i < 4 && !l.mosaix; ++i) {
        const int px = int(std::lround(scan.cropPoints[size_t(i)].x()));
        const int py = int(std::lround(scan.cropPoints[size_t(i)].y()));
        const int direction = i % 2 == 0 ? -1 : 1;
        for (int k = 0; k < 24; ++k)
            for (int t = 0; t < 3; ++t)
                set(px + direction * k, i < 2 ? py - t : py + t, 235, 235, 232);
        scan.cropPoints[size_t(i)] = QPointF(px, py);
    }

    TestTiff::Layout layout;
    layout.width = std::uint32_t(width);
    layout.height = std::uint32_t(h);
    layout.bits = options.bits;
    layout.rowsPerStrip = 16;
    layout.xResolution = layout.yResolution = options.ppi;
    const double scale = options.bits == 8 ? 1.0 : 257.0;
    const double levels = 255 / std::max(1.0, options.whitePoint - options.blackPoint);
    scan.path = file;
    return TestTiff::write(file.toStdString(), layout, [&](std::uint32_t x, std::uint32_t y, int s) {
        const double v
            = (image[(size_t(y) * width + x) * 3 + size_t(s)] - options.blackPoint) * levels * scale;
        return unsigned(std::lround(std::min(255.0 * scale, std::max(0.0, v))));
    });
}

// The header lines by which the IT8 reference reader knows the kind; empty for kinds it names
// otherwise. The two makers' film references are known by their "IT8.7/1" line as 35 mm film (9,
// 12); no header names a maker's 4x5 film (8, 11), whose scans take the 35 mm reference.
inline QString referenceHeader(int type)
{
    switch (type) {
    case 9:
        return QStringLiteral("IT8.7/1\nORIGINATOR\t\"Vestrand\"\n");
    case 12:
        return QStringLiteral("IT8.7/1\nMANUFACTURER\t\"LaserSoft\"\n");
    case 2:
        return QStringLiteral("IT8.7/2\nDESCRIPTOR\t\"IT8.7/2 target\",\"Q60E3\"\n");
    case 4:
        return QStringLiteral("IT8.7/2\nDESCRIPTOR\t\"Q60R2\"\n");
    case 7:
        return QStringLiteral("IT8.7/2\nDESCRIPTOR\t\"none\"\nORIGINATOR\t\"Vestrand\"\n");
    case 10:
        return QStringLiteral("IT8.7/2\nDESCRIPTOR\t\"none\"\nMANUFACTURER\t\"LaserSoft\"\n");
    default:
        return QString();
    }
}

// Writes the scan's reference values as CIELab reference text of the kind at path, and the same
// text gzip-compressed beside it with the suffix "mrf"; false for a kind without a header here.
inline bool writeReference(const QString& path, int type, const Scan& scan)
{
    const QString header = referenceHeader(type);
    if (header.isEmpty())
        return false;
    QString text = header + QStringLiteral("CREATED\t\"2026-01-01\"\n")
        + QStringLiteral("NUMBER_OF_FIELDS\t4\nBEGIN_DATA_FORMAT\nSAMPLE_ID\tLAB_L\tLAB_A\tLAB_B\nEND_DATA_FORMAT\n")
        + QStringLiteral("NUMBER_OF_SETS\t%1\nBEGIN_DATA\n").arg(scan.referenceLab.size());
    // The maker's and the Kodak references name their columns in a comment row.
    if (type == 2 || type == 4)
        text += QStringLiteral("#ID\tL\tA\tB\n");
    for (std::size_t i = 0; i < scan.referenceLab.size(); ++i)
        text += QStringLiteral("%1\t%2\t%3\t%4\n")
                    .arg(i + 1)
                    .arg(scan.referenceLab[i][0], 0, 'f', 4)
                    .arg(scan.referenceLab[i][1], 0, 'f', 4)
                    .arg(scan.referenceLab[i][2], 0, 'f', 4);
    text += QStringLiteral("END_DATA\n");
    const QByteArray bytes = text.toUtf8();
    FILE* plain = std::fopen(path.toUtf8().constData(), "wb");
    if (!plain)
        return false;
    const bool written = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), plain) == size_t(bytes.size());
    std::fclose(plain);
    const QString packed = path.left(path.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".mrf");
    gzFile gz = gzopen(packed.toUtf8().constData(), "wb");
    if (!gz)
        return false;
    const bool compressed = gzwrite(gz, bytes.constData(), unsigned(bytes.size())) == bytes.size();
    return gzclose(gz) == Z_OK && written && compressed;
}

// Writes the scan's reference values in the HCT dialect at path: rows by letter, columns from 1,
// one row of the file per cell of the grid; type 13 is the reflective chart, 14 the 4x5 and 15 the
// 35 mm transparency. False for another kind or a scan that is not of the HCT grid.
inline bool writeHctReference(const QString& path, int type, const Scan& scan)
{
    const Layout l = layoutOf(type);
    if (!l.hct || scan.referenceLab.size() != std::size_t(l.rows * l.columns))
        return false;
    const char* media = type == 13 ? "REFLECTION" : "TRANSMISSION";
    const char* size = type == 13 ? "5x7" : (type == 14 ? "4x5" : "35mm");
    QString text = QStringLiteral("HCT synthetic reference\nMEDIA_TYPE\t%1\nMEDIA_SIZE\t%2\n").arg(media, size)
        + QStringLiteral("DAY\t15\nMONTH\t3\nYEAR\t2026\nROWS_ALPHA\t%1\nPATCHES_ACTIVE\t%2\n")
              .arg(l.rows)
              .arg(scan.referenceLab.size())
        + QStringLiteral("NUMBER_OF_FIELDS\t7\nBEGIN_DATA_FORMAT\n")
        + QStringLiteral("SAMPLE_ID\tSAMPLE_NAME\tXYZ_X\tXYZ_Y\tXYZ_Z\tLAB_L\tLAB_A\tLAB_B\nEND_DATA_FORMAT\nBEGIN_DATA\n");
    for (std::size_t i = 0; i < scan.referenceLab.size(); ++i) {
        const int row = int(i) / l.columns, column = int(i) % l.columns;
        text += QStringLiteral("%1%2\tp%3\t0\t0\t0\t%4\t%5\t%6\n")
                    .arg(QChar('A' + row))
                    .arg(column + 1)
                    .arg(i)
                    .arg(scan.referenceLab[i][0], 0, 'f', 4)
                    .arg(scan.referenceLab[i][1], 0, 'f', 4)
                    .arg(scan.referenceLab[i][2], 0, 'f', 4);
    }
    text += QStringLiteral("END_DATA\n");
    const QByteArray bytes = text.toUtf8();
    FILE* file = std::fopen(path.toUtf8().constData(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file) == size_t(bytes.size());
    return std::fclose(file) == 0 && written;
}

} // namespace SyntheticScan

#endif
