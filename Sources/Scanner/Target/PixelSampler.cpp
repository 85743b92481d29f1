#include "PixelSampler.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {
constexpr double kInverse = 1.0 / PixelSampler::kExponent;

// x^(1/1.6) of every 8-bit and 16-bit value, built on first use.
const std::vector<double>& powerTable(unsigned maximum)
{
    static const std::vector<double> table8 = [] {
        std::vector<double> t(256);
        for (unsigned i = 0; i < t.size(); ++i)
            t[i] = std::pow(i / 255.0, kInverse);
        return t;
    }();
    static const std::vector<double> table16 = [] {
        std::vector<double> t(65536);
        for (unsigned i = 0; i < t.size(); ++i)
            t[i] = std::pow(i / 65535.0, kInverse);
        return t;
    }();
    return maximum == 255 ? table8 : table16;
}
} // namespace

PixelSampler::PixelSampler(const double unitCorners[8], const double imageCorners[8])
{
    std::copy(unitCorners, unitCorners + 8, m_unit);
    std::copy(imageCorners, imageCorners + 8, m_image);
    double minX = m_image[0], maxX = m_image[0], minY = m_image[1], maxY = m_image[1];
    bool finite = true;
    for (int i = 0; i < 4; ++i) {
        const double x = m_image[2 * i], y = m_image[2 * i + 1];
        finite = finite && std::isfinite(x) && std::isfinite(y);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    // Corners beyond 16 bits never come from a grid; such a quadrilateral lists nothing.
    if (!finite || minX < -65536 || minY < -65536 || maxX > 65536 || maxY > 65536)
        return;
    m_x0 = int(std::floor(minX));
    m_y0 = int(std::floor(minY));
    m_x1 = int(std::ceil(maxX));
    m_y1 = int(std::ceil(maxY));
    const std::size_t capacity = std::size_t(m_y1 - m_y0 + 1) * std::size_t(m_x1 - m_x0 + 1);
    m_pixels.reserve(2 * capacity);
    listPixels();
    if (m_pixelCount > 0)
        m_samples.resize(std::size_t(m_pixelCount) * 3);
}

bool PixelSampler::lineSpan(double y, double& left, double& right) const
{
    // Edges P0-P1, P0-P2, P1-P3, P2-P3.
    static const int edges[4][2] = { { 0, 1 }, { 0, 2 }, { 1, 3 }, { 2, 3 } };
    bool any = false;
    left = std::numeric_limits<double>::infinity();
    right = -left;
    auto take = [&](double x) {
        left = std::min(left, x);
        right = std::max(right, x);
        any = true;
    };
    for (const auto& e : edges) {
        const double xa = m_image[2 * e[0]], ya = m_image[2 * e[0] + 1];
        const double xb = m_image[2 * e[1]], yb = m_image[2 * e[1] + 1];
        if (y < std::min(ya, yb) || y > std::max(ya, yb))
            continue;
        if (xa == xb) {
            take(xa);
        } else if (ya == yb) {
            take(xa);
            take(xb);
        } else {
            const double m = (yb - ya) / (xb - xa);
            const double c = yb - xb * m;
            take((y - c) / m);
        }
    }
    return any;
}

void PixelSampler::listPixels()
{
    double left0 = 0, right0 = 0;
    bool upper = lineSpan(m_y0, left0, right0);
    for (int row = m_y0; row < m_y1; ++row) {
        double left1 = 0, right1 = 0;
        const bool lower = lineSpan(row + 1, left1, right1);
        if (upper && lower) {
            const int first = int(std::floor(std::min(left0, left1)));
            const int last = int(std::ceil(std::max(right0, right1)));
            for (int x = first; x <= last; ++x) {
                m_pixels.push_back(x);
                m_pixels.push_back(row);
            }
        }
        upper = lower;
        left0 = left1;
        right0 = right1;
    }
    m_pixelCount = int(m_pixels.size() / 2);
}

bool PixelSampler::GetPixel(unsigned index, ShortPoint& out) const
{
    if (index >= unsigned(m_pixelCount))
        return false;
    out.h = std::int16_t(m_pixels[2 * std::size_t(index)]);
    out.v = std::int16_t(m_pixels[2 * std::size_t(index) + 1]);
    return true;
}

bool PixelSampler::storeTransformed(double red, double green, double blue)
{
    double* s = &m_samples[std::size_t(m_sampleCount) * 3];
    s[0] = red;
    s[1] = green;
    s[2] = blue;
    m_sums[0] += red;
    m_sums[1] += green;
    m_sums[2] += blue;
    ++m_sampleCount;
    return true;
}

bool PixelSampler::AddSample(double red, double green, double blue)
{
    if (m_sampleCount >= m_pixelCount)
        return false;
    return storeTransformed(std::pow(red, kInverse), std::pow(green, kInverse), std::pow(blue, kInverse));
}

bool PixelSampler::AddSample(unsigned red, unsigned green, unsigned blue, unsigned maximum)
{
    if (m_sampleCount >= m_pixelCount || (maximum != 255 && maximum != 65535))
        return false;
    const std::vector<double>& table = powerTable(maximum);
    const unsigned top = maximum;
    return storeTransformed(table[std::min(red, top)], table[std::min(green, top)], table[std::min(blue, top)]);
}

bool PixelSampler::GetPatchRGB(double& red, double& green, double& blue)
{
    const int n = m_sampleCount;
    if (n == 0)
        return false;
    for (double& sum : m_sums)
        sum /= n;
    double result[3] = { m_sums[0], m_sums[1], m_sums[2] };
    const int k = m_rejectOutliers ? int(n * 0.0625) : 0;
    if (k > 0) {
        std::vector<double> distance(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            const double* s = &m_samples[std::size_t(i) * 3];
            double d = 0;
            for (int c = 0; c < 3; ++c)
                d += (s[c] - m_sums[c]) * (s[c] - m_sums[c]);
            distance[std::size_t(i)] = d;
        }
        std::vector<int> order(static_cast<std::size_t>(n));
        std::iota(order.begin(), order.end(), 0);
        // The n - k nearest samples first.
        std::nth_element(order.begin(), order.begin() + (n - k), order.end(),
            [&](int a, int b) { return distance[std::size_t(a)] < distance[std::size_t(b)]; });
        double kept[3] = { 0, 0, 0 };
        for (int i = 0; i < n - k; ++i) {
            const double* s = &m_samples[std::size_t(order[std::size_t(i)]) * 3];
            for (int c = 0; c < 3; ++c)
                kept[c] += s[c];
        }
        for (int c = 0; c < 3; ++c)
            result[c] = kept[c] / (n - k);
    }
    red = std::pow(result[0], kExponent);
    green = std::pow(result[1], kExponent);
    blue = std::pow(result[2], kExponent);
    return true;
}

void PixelSampler::GetCentres(double& u, double& v, double& x, double& y) const
{
    u = (m_unit[0] + m_unit[2] + m_unit[4] + m_unit[6]) / 4;
    v = (m_unit[1] + m_unit[3] + m_unit[5] + m_unit[7]) / 4;
    x = (m_image[0] + m_image[2] + m_image[4] + m_image[6]) / 4;
    y = (m_image[1] + m_image[3] + m_image[5] + m_image[7]) / 4;
}

void PixelSampler::GetImageCorners(double out[8]) const
{
    std::copy(m_image, m_image + 8, out);
}
