#include "PatchGrid.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kVertical = 1e-10;

bool isVertical(const GridPoint& a, const GridPoint& b)
{
    return std::fabs(a.x - b.x) < kVertical;
}

double distance(const GridPoint& a, const GridPoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

GridPoint toGrid(const ShortPoint& p)
{
    return GridPoint { double(p.h), double(p.v) };
}
} // namespace

int IntersectLines(const GridPoint& a, const GridPoint& b, const GridPoint& c, const GridPoint& d, GridPoint& out)
{
    const bool firstVertical = isVertical(a, b);
    const bool secondVertical = isVertical(c, d);
    if (firstVertical && secondVertical) {
        out = a;
        return 0;
    }
    if (firstVertical) {
        const double m = (c.y - d.y) / (c.x - d.x);
        out = GridPoint { a.x, c.y + m * (a.x - c.x) };
        return 1;
    }
    if (secondVertical) {
        const double m = (a.y - b.y) / (a.x - b.x);
        out = GridPoint { c.x, a.y + m * (c.x - a.x) };
        return 1;
    }
    const double m1 = (a.y - b.y) / (a.x - b.x);
    const double m2 = (c.y - d.y) / (c.x - d.x);
    if (m1 == m2) {
        out = c;
        return 0;
    }
    const double x = (c.y - a.y + m1 * a.x - m2 * c.x) / (m1 - m2);
    out = GridPoint { x, a.y + m1 * (x - a.x) };
    return 1;
}

ShortPoint ScalePoint(const ShortPoint& point, double scaleX, double scaleY)
{
    ShortPoint out;
    out.h = std::int16_t(std::trunc(point.h / scaleX));
    out.v = std::int16_t(std::trunc(point.v / scaleY));
    return out;
}

PatchGrid::PatchGrid(int initialCapacity)
{
    m_regions.reserve(std::size_t(std::max(1, initialCapacity)));
}

bool PatchGrid::AddRegion(const double& vStart, const double& uStart, const double& vEnd, const double& uEnd,
    const int& rows, const int& columns)
{
    PatchRegion region;
    region.vStart = vStart;
    region.uStart = uStart;
    region.vEnd = vEnd;
    region.uEnd = uEnd;
    region.rows = rows;
    region.columns = columns;
    return AddRegion(region);
}

bool PatchGrid::AddRegion(const PatchRegion& region)
{
    m_regions.push_back(region);
    return true;
}

void PatchGrid::storeCorners(const ShortPoint& c0, const ShortPoint& c1, const ShortPoint& c2, const ShortPoint& c3)
{
    m_corners[0] = toGrid(c0);
    m_corners[1] = toGrid(c1);
    m_corners[2] = toGrid(c2);
    m_corners[3] = toGrid(c3);
}

void PatchGrid::edgePair(Edge& first, Edge& second, bool& vanishing)
{
    GridPoint point;
    vanishing = IntersectLines(first.a, first.b, second.a, second.b, point) == 1;
    for (Edge* edge : { &first, &second }) {
        edge->length = distance(edge->a, edge->b);
        if (edge->length < 1e-12)
            m_degenerate = true;
        if (!vanishing)
            continue;
        const double toA = distance(point, edge->a);
        const double toB = distance(point, edge->b);
        edge->farIsA = toA >= toB;
        edge->distance = std::max(toA, toB);
        // 1 / (1 - L / D) - 1, without the cancellation of a far vanishing point.
        edge->k = edge->length / (edge->distance - edge->length);
        // A vanishing point on a corner (three corners on one line) leaves nothing to map.
        if (!std::isfinite(edge->k) || !std::isfinite(edge->distance))
            m_degenerate = true;
    }
}

void PatchGrid::ComputePerspective()
{
    m_degenerate = false;
    m_uEdges[0].a = m_corners[0];
    m_uEdges[0].b = m_corners[1];
    m_uEdges[1].a = m_corners[2];
    m_uEdges[1].b = m_corners[3];
    m_vEdges[0].a = m_corners[0];
    m_vEdges[0].b = m_corners[2];
    m_vEdges[1].a = m_corners[1];
    m_vEdges[1].b = m_corners[3];
    edgePair(m_uEdges[0], m_uEdges[1], m_uVanishing);
    edgePair(m_vEdges[0], m_vEdges[1], m_vVanishing);
}

GridPoint PatchGrid::onEdge(const Edge& edge, bool vanishing, double t) const
{
    if (!vanishing)
        return GridPoint { edge.a.x + t * (edge.b.x - edge.a.x), edge.a.y + t * (edge.b.y - edge.a.y) };
    const GridPoint& farEnd = edge.farIsA ? edge.a : edge.b;
    const GridPoint& nearEnd = edge.farIsA ? edge.b : edge.a;
    const double s = edge.farIsA ? t : 1.0 - t;
    // (1 - 1 / (1 + k s)) written so that a far vanishing point keeps its precision.
    const double ks = edge.k * s;
    const double f = ks / (1.0 + ks) * edge.distance / edge.length;
    return GridPoint { farEnd.x + f * (nearEnd.x - farEnd.x), farEnd.y + f * (nearEnd.y - farEnd.y) };
}

bool PatchGrid::MapPoint(double u, double v, double& x, double& y) const
{
    const GridPoint a = onEdge(m_uEdges[0], m_uVanishing, u);
    const GridPoint b = onEdge(m_uEdges[1], m_uVanishing, u);
    const GridPoint e = onEdge(m_vEdges[0], m_vVanishing, v);
    const GridPoint g = onEdge(m_vEdges[1], m_vVanishing, v);
    GridPoint result;
    IntersectLines(a, b, e, g, result);
    x = result.x;
    y = result.y;
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    if (u >= 0 && u <= 1 && v >= 0 && v <= 1) {
        double minX = m_corners[0].x, maxX = minX, minY = m_corners[0].y, maxY = minY;
        for (const GridPoint& c : m_corners) {
            minX = std::min(minX, c.x);
            maxX = std::max(maxX, c.x);
            minY = std::min(minY, c.y);
            maxY = std::max(maxY, c.y);
        }
        if (x < minX || x > maxX || y < minY || y > maxY)
            return false;
    }
    return true;
}

bool PatchGrid::testValidity()
{
    double x = 0, y = 0;
    m_valid = !m_degenerate && MapPoint(0.5, 0.5, x, y);
    return m_valid;
}

void PatchGrid::SetCorners(
    const ShortPoint& c0, const ShortPoint& c1, const ShortPoint& c2, const ShortPoint& c3, ShortRect* boxes)
{
    storeCorners(c0, c1, c2, c3);
    ComputePerspective();
    if (!testValidity() || !boxes)
        return;
    std::size_t index = 0;
    for (const PatchRegion& region : m_regions) {
        const double pitchV = (region.vEnd - region.vStart) / region.rows;
        const double pitchU = (region.uEnd - region.uStart) / region.columns;
        const double hV = pitchV * m_sampleFraction / 2;
        const double hU = pitchU * m_sampleFraction / 2;
        for (int i = 0; i < region.rows; ++i) {
            for (int j = 0; j < region.columns; ++j) {
                const double vc = region.vStart + (i + 0.5) * pitchV;
                const double uc = region.uStart + (j + 0.5) * pitchU;
                double px = 0, py = 0, qx = 0, qy = 0;
                MapPoint(uc, vc, px, py);
                MapPoint(uc + hU, vc + hV, qx, qy);
                const double dx = std::fabs(qx - px);
                const double dy = std::fabs(qy - py);
                ShortRect& box = boxes[index++];
                box.top = std::int16_t(std::ceil(py - dy));
                box.left = std::int16_t(std::ceil(px - dx));
                box.bottom = std::int16_t(std::ceil(py + dy));
                box.right = std::int16_t(std::ceil(px + dx));
            }
        }
    }
}

void PatchGrid::CheckCorners(const ShortPoint& c0, const ShortPoint& c1, const ShortPoint& c2, const ShortPoint& c3)
{
    storeCorners(c0, c1, c2, c3);
    testValidity();
}

int PatchGrid::PatchCount() const
{
    if (!m_valid)
        return 0;
    int count = 0;
    for (const PatchRegion& region : m_regions)
        count += region.rows * region.columns;
    return count;
}

bool PatchGrid::locate(int index, const PatchRegion*& region, int& row, int& column) const
{
    if (!m_valid || index < 0)
        return false;
    for (const PatchRegion& r : m_regions) {
        const int cells = r.rows * r.columns;
        if (index < cells) {
            region = &r;
            row = index / r.columns;
            column = index % r.columns;
            return true;
        }
        index -= cells;
    }
    return false;
}

PixelSampler* PatchGrid::GetPixelSampler(int index) const
{
    const PatchRegion* region = nullptr;
    int row = 0, column = 0;
    if (!locate(index, region, row, column))
        return nullptr;
    const double pitchV = (region->vEnd - region->vStart) / region->rows;
    const double pitchU = (region->uEnd - region->uStart) / region->columns;
    const double vc = region->vStart + (row + 0.5) * pitchV;
    const double uc = region->uStart + (column + 0.5) * pitchU;
    const double hU = pitchU * m_sampleFraction / 2;
    const double hV = pitchV * m_sampleFraction / 2;
    const double unit[8] = { uc - hU, vc - hV, uc + hU, vc - hV, uc - hU, vc + hV, uc + hU, vc + hV };
    double image[8];
    for (int i = 0; i < 4; ++i)
        if (!MapPoint(unit[2 * i], unit[2 * i + 1], image[2 * i], image[2 * i + 1]))
            return nullptr;
    return new PixelSampler(unit, image);
}
