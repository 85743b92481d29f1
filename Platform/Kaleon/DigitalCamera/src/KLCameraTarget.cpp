#include "KaleonDigitalCamera/KLCameraTarget.h"

#include <Eigen/Dense>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>
#include <vector>

#include "Host/HostRaster.h"
#include "Kaleon/KLString.h"

struct _ZVCoordinates {
    ZVPoint2D points[4];
};

namespace {

std::atomic<long> g_live { 0 };

void setStatus(KLStatus* status, KLStatus value)
{
    if (status)
        *status = value;
}

ZVCoordinatesRef makeCoordinates(const ZVPoint2D (&points)[4])
{
    auto* c = new (std::nothrow) _ZVCoordinates;
    if (!c)
        return nullptr;
    std::copy(points, points + 4, c->points);
    ++g_live;
    return c;
}

struct Component {
    long area = 0;
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    double sumX = 0, sumY = 0;
    bool border = false;
    double cx() const { return sumX / area; }
    double cy() const { return sumY / area; }
};

// The image reduced to about 1000 pixels on its longer side, three channels on the 8-bit scale.
struct Small {
    int width = 0, height = 0, factor = 1;
    std::vector<float> pixels;
    const float* at(int x, int y) const { return &pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3]; }
};

Small reduce(const Host::Raster& raster)
{
    Small s;
    const int w = int(raster.width()), h = int(raster.height());
    s.factor = std::max(1, int(std::ceil(std::max(w, h) / 1000.0)));
    s.width = w / s.factor;
    s.height = h / s.factor;
    s.pixels.assign(std::size_t(s.width) * std::size_t(s.height) * 3, 0.f);
    const double scale = raster.bitsPerComponent() == 16 ? 1.0 / 257.0 : 1.0;
    const double share = scale / (double(s.factor) * s.factor);
    for (int y = 0; y < s.height * s.factor; ++y)
        for (int x = 0; x < s.width * s.factor; ++x) {
            unsigned r = 0, g = 0, b = 0;
            raster.pixel(x, y, r, g, b);
            float* p = &s.pixels[(std::size_t(y / s.factor) * std::size_t(s.width) + std::size_t(x / s.factor)) * 3];
            p[0] += float(r * share);
            p[1] += float(g * share);
            p[2] += float(b * share);
        }
    return s;
}

// Otsu's threshold of a histogram of 256 bins.
int otsu(const std::vector<long>& histogram)
{
    long total = 0;
    double sum = 0;
    for (int i = 0; i < 256; ++i) {
        total += histogram[std::size_t(i)];
        sum += double(i) * histogram[std::size_t(i)];
    }
    double sumBelow = 0, best = -1;
    long below = 0;
    int threshold = 0;
    for (int t = 0; t < 256; ++t) {
        below += histogram[std::size_t(t)];
        if (below == 0)
            continue;
        const long above = total - below;
        if (above == 0)
            break;
        sumBelow += double(t) * histogram[std::size_t(t)];
        const double m0 = sumBelow / below, m1 = (sum - sumBelow) / above;
        const double between = double(below) * double(above) * (m0 - m1) * (m0 - m1);
        if (between > best) {
            best = between;
            threshold = t;
        }
    }
    return threshold;
}

// Splits sorted projections into groups at gaps wider than half the even spacing of count groups.
std::vector<int> groups(const std::vector<double>& values, int count)
{
    std::vector<std::size_t> order(values.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
    std::vector<int> group(values.size(), 0);
    if (values.empty() || count < 2)
        return group;
    const double spacing = (values[order.back()] - values[order.front()]) / (count - 1);
    int current = 0;
    for (std::size_t k = 1; k < order.size(); ++k) {
        if (values[order[k]] - values[order[k - 1]] > 0.5 * spacing)
            ++current;
        group[order[k]] = current;
    }
    return group;
}

KLStatus recognise(const Host::Raster& raster, ZVPoint2D (&corners)[4])
{
    const Small s = reduce(raster);
    if (s.width < 8 || s.height < 8)
        return kZVCameraTargetNotFound;
    // Local uniformity: the largest step to the right or below, over the channels.
    std::vector<std::uint8_t> gradient(std::size_t(s.width) * std::size_t(s.height), 255);
    std::vector<long> histogram(256, 0);
    for (int y = 0; y + 1 < s.height; ++y)
        for (int x = 0; x + 1 < s.width; ++x) {
            const float* p = s.at(x, y);
            const float* r = s.at(x + 1, y);
            const float* d = s.at(x, y + 1);
            float g = 0;
            for (int c = 0; c < 3; ++c)
                g = std::max({ g, std::fabs(p[c] - r[c]), std::fabs(p[c] - d[c]) });
            const int v = std::min(255, int(g));
            gradient[std::size_t(y) * std::size_t(s.width) + std::size_t(x)] = std::uint8_t(v);
            ++histogram[std::size_t(v)];
        }
    // Otsu's split of the steps, held near the noise of the flat areas (most of the image) so
    // that neighbouring patches of close colours stay apart.
    long counted = 0, total = 0;
    for (long c : histogram)
        total += c;
    int typical = 0;
    while (typical < 255 && (counted += histogram[std::size_t(typical)]) < total / 2)
        ++typical;
    const int threshold = std::max(2, std::min(otsu(histogram), std::max(4, 4 * typical)));
    // Uniform regions as 4-connected components.
    std::vector<int> label(gradient.size(), -1);
    std::vector<Component> components;
    std::vector<int> stack;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(s.width) + std::size_t(x);
            if (label[i] >= 0 || gradient[i] > threshold)
                continue;
            Component c;
            c.minX = c.maxX = x;
            c.minY = c.maxY = y;
            const int id = int(components.size());
            label[i] = id;
            stack.assign(1, int(i));
            while (!stack.empty()) {
                const int at = stack.back();
                stack.pop_back();
                const int px = at % s.width, py = at / s.width;
                ++c.area;
                c.sumX += px;
                c.sumY += py;
                c.minX = std::min(c.minX, px);
                c.maxX = std::max(c.maxX, px);
                c.minY = std::min(c.minY, py);
                c.maxY = std::max(c.maxY, py);
                c.border = c.border || px == 0 || py == 0 || px >= s.width - 2 || py >= s.height - 2;
                const int next[4][2] = { { px + 1, py }, { px - 1, py }, { px, py + 1 }, { px, py - 1 } };
                for (const auto& n : next) {
                    if (n[0] < 0 || n[1] < 0 || n[0] >= s.width || n[1] >= s.height)
                        continue;
                    const std::size_t j = std::size_t(n[1]) * std::size_t(s.width) + std::size_t(n[0]);
                    if (label[j] < 0 && gradient[j] <= threshold) {
                        label[j] = id;
                        stack.push_back(int(j));
                    }
                }
            }
            components.push_back(c);
        }
    // Square-ish, well filled patches of about the median size.
    std::vector<const Component*> patches;
    for (const Component& c : components) {
        const double w = c.maxX - c.minX + 1, h = c.maxY - c.minY + 1;
        if (c.border || c.area < 16 || c.area < 0.8 * w * h || w / h < 0.6 || w / h > 1.6)
            continue;
        patches.push_back(&c);
    }
    if (patches.size() < 4)
        return kZVCameraTargetNotFound;
    std::vector<long> areas;
    for (const Component* c : patches)
        areas.push_back(c->area);
    std::nth_element(areas.begin(), areas.begin() + long(areas.size() / 2), areas.end());
    const double median = double(areas[areas.size() / 2]);
    patches.erase(std::remove_if(patches.begin(), patches.end(),
                      [&](const Component* c) { return c->area < 0.5 * median || c->area > 2 * median; }),
        patches.end());
    const std::size_t n = patches.size();
    if (n < 4)
        return kZVCameraTargetNotFound;

    // Grid axes from the centroids' principal directions.
    Eigen::Vector2d mean(0, 0);
    std::vector<Eigen::Vector2d> centres;
    for (const Component* c : patches) {
        centres.emplace_back((c->cx() + 0.5) * s.factor, (c->cy() + 0.5) * s.factor);
        mean += centres.back();
    }
    mean /= double(n);
    Eigen::Matrix2d covariance = Eigen::Matrix2d::Zero();
    for (const Eigen::Vector2d& c : centres)
        covariance += (c - mean) * (c - mean).transpose();
    Eigen::SelfAdjointEigenSolver<Eigen::Matrix2d> solver(covariance);
    const Eigen::Vector2d along = solver.eigenvectors().col(1), across = solver.eigenvectors().col(0);
    std::vector<double> a(n), b(n);
    for (std::size_t i = 0; i < n; ++i) {
        a[i] = (centres[i] - mean).dot(along);
        b[i] = (centres[i] - mean).dot(across);
    }
    const int layouts[2][2] = { { 6, 4 }, { 14, 10 } };
    for (const auto& layout : layouts) {
        const int columns = layout[0], rows = layout[1];
        if (n != std::size_t(columns * rows))
            continue;
        const std::vector<int> column = groups(a, columns), row = groups(b, rows);
        if (*std::max_element(column.begin(), column.end()) != columns - 1
            || *std::max_element(row.begin(), row.end()) != rows - 1)
            continue;
        // Least squares from grid places to centroids: x = (h0 u + h1 v + h2) / (h6 u + h7 v + 1).
        Eigen::MatrixXd m(2 * n, 8);
        Eigen::VectorXd rhs(2 * n);
        for (std::size_t i = 0; i < n; ++i) {
            const double u = column[i] + 0.5, v = row[i] + 0.5, x = centres[i].x(), y = centres[i].y();
            m.row(long(2 * i)) << u, v, 1, 0, 0, 0, -u * x, -v * x;
            m.row(long(2 * i + 1)) << 0, 0, 0, u, v, 1, -u * y, -v * y;
            rhs(long(2 * i)) = x;
            rhs(long(2 * i + 1)) = y;
        }
        const Eigen::VectorXd h = m.colPivHouseholderQr().solve(rhs);
        auto map = [&](double u, double v) {
            const double w = h(6) * u + h(7) * v + 1;
            return ZVPoint2D { (h(0) * u + h(1) * v + h(2)) / w, (h(3) * u + h(4) * v + h(5)) / w };
        };
        const ZVPoint2D found[4] = { map(0, 0), map(columns, 0), map(columns, rows), map(0, rows) };
        // Into image order: top-left, top-right, bottom-right, bottom-left.
        auto pick = [&](auto score) {
            return *std::max_element(
                found, found + 4, [&](const ZVPoint2D& p, const ZVPoint2D& q) { return score(p) < score(q); });
        };
        corners[0] = pick([](const ZVPoint2D& p) { return -(p.x + p.y); });
        corners[1] = pick([](const ZVPoint2D& p) { return p.x - p.y; });
        corners[2] = pick([](const ZVPoint2D& p) { return p.x + p.y; });
        corners[3] = pick([](const ZVPoint2D& p) { return p.y - p.x; });
        const double w = raster.width(), ht = raster.height();
        for (const ZVPoint2D& p : corners)
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || p.x < -0.5 * w || p.y < -0.5 * ht || p.x > 1.5 * w
                || p.y > 1.5 * ht)
                return kZVCameraTargetImplausible;
        return 0;
    }
    return kZVCameraTargetImplausible;
}

} // namespace

ZVCoordinatesRef ZVCoordinatesCreate(
    ZVPoint2D first, ZVPoint2D second, ZVPoint2D third, ZVPoint2D fourth, KLStatus* status)
{
    const ZVPoint2D points[4] = { first, second, third, fourth };
    ZVCoordinatesRef c = makeCoordinates(points);
    setStatus(status, c ? 0 : KL_MEM_ALLOC_ERROR);
    return c;
}

void ZVCoordinatesRelease(ZVCoordinatesRef coordinates)
{
    if (!coordinates)
        return;
    delete coordinates;
    --g_live;
}

namespace {
ZVPoint2D corner(ZVCoordinatesRef coordinates, int index, KLStatus* status)
{
    if (!coordinates) {
        setStatus(status, KL_INVALID_HANDLE);
        return ZVPoint2D { 0, 0 };
    }
    setStatus(status, 0);
    return coordinates->points[index];
}
} // namespace

ZVPoint2D ZVCoordinatesGetTopLeft(ZVCoordinatesRef coordinates, KLStatus* status)
{
    return corner(coordinates, 0, status);
}

ZVPoint2D ZVCoordinatesGetTopRight(ZVCoordinatesRef coordinates, KLStatus* status)
{
    return corner(coordinates, 1, status);
}

ZVPoint2D ZVCoordinatesGetBottomRight(ZVCoordinatesRef coordinates, KLStatus* status)
{
    return corner(coordinates, 2, status);
}

ZVPoint2D ZVCoordinatesGetBottomLeft(ZVCoordinatesRef coordinates, KLStatus* status)
{
    return corner(coordinates, 3, status);
}

ZVCoordinatesRef ZVTargetRecognitionAutoCropping(ZVUniStringRef path, ZVCoordinatesRef frame, KLStatus* status)
{
    const char* file = ZVUniStringToUtf8(path);
    if (!file || !frame) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    try {
        Host::Raster raster;
        if (!raster.load(file, {})) {
            setStatus(status, kZVCameraTargetUnreadable);
            return nullptr;
        }
        ZVPoint2D corners[4];
        const KLStatus found = recognise(raster, corners);
        setStatus(status, found);
        return found == 0 ? makeCoordinates(corners) : nullptr;
    } catch (const std::bad_alloc&) {
        setStatus(status, KL_MEM_ALLOC_ERROR);
        return nullptr;
    }
}

long ZVCoordinatesLiveCount(void)
{
    return g_live.load();
}
