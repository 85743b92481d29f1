// A perspective grid of patches inside four corner points of a scanned chart: unit-square positions
// mapped into image pixels through the corners' vanishing points, one pixel sampler per patch.
#ifndef VELQUOR_PATCHGRID_H
#define VELQUOR_PATCHGRID_H

#include <cstdint>
#include <vector>

#include "PixelSampler.h"

// One rectangle of the unit square divided into patches; v runs from C0 toward C2, u toward C1.
struct PatchRegion {
    double vStart = 0;
    double uStart = 0;
    double vEnd = 0;
    double uEnd = 0;
    int rows = 0;
    int columns = 0;
};

// A patch box in pixels.
struct ShortRect {
    std::int16_t top = 0;
    std::int16_t left = 0;
    std::int16_t bottom = 0;
    std::int16_t right = 0;
};

struct GridPoint {
    double x = 0;
    double y = 0;
};

// The intersection of the lines a-b and c-d: 1. When both are vertical (x within 1e-10) out is a,
// when their slopes are equal out is c, and the result is 0.
int IntersectLines(const GridPoint& a, const GridPoint& b, const GridPoint& c, const GridPoint& d, GridPoint& out);
// The point divided by the scale factors, each quotient truncated.
ShortPoint ScalePoint(const ShortPoint& point, double scaleX, double scaleY);

class PatchGrid {
public:
    explicit PatchGrid(int initialCapacity = 1);

    void SetSampleFraction(double fraction) { m_sampleFraction = fraction; }
    bool AddRegion(const double& vStart, const double& uStart, const double& vEnd, const double& uEnd, const int& rows,
        const int& columns);
    bool AddRegion(const PatchRegion& region);
    // Corners C0 top-left, C1 top-right, C2 bottom-left, C3 bottom-right; boxes (one per patch, may be
    // null) receive the patch boxes of a valid grid.
    void SetCorners(
        const ShortPoint& c0, const ShortPoint& c1, const ShortPoint& c2, const ShortPoint& c3, ShortRect* boxes);
    // Stores the corners and re-runs the validity test on the perspective already held.
    void CheckCorners(const ShortPoint& c0, const ShortPoint& c1, const ShortPoint& c2, const ShortPoint& c3);
    void ComputePerspective();
    // False for a position inside the unit square that lands outside the corners' bounding box, and
    // for a position that is not a finite number (corners on one line).
    bool MapPoint(double u, double v, double& x, double& y) const;
    int PatchCount() const;
    // A new sampler the caller deletes, or null.
    PixelSampler* GetPixelSampler(int index) const;

    bool IsValid() const { return m_valid; }

private:
    struct Edge {
        GridPoint a; // the end at u = 0 (or v = 0)
        GridPoint b;
        double length = 0;
        double distance = 0; // from the vanishing point to the farther end
        bool farIsA = true;
        double k = 0;
    };

    void storeCorners(const ShortPoint& c0, const ShortPoint& c1, const ShortPoint& c2, const ShortPoint& c3);
    void edgePair(Edge& first, Edge& second, bool& vanishing);
    GridPoint onEdge(const Edge& edge, bool vanishing, double t) const;
    bool testValidity();
    bool locate(int index, const PatchRegion*& region, int& row, int& column) const;

    std::vector<PatchRegion> m_regions;
    double m_sampleFraction = 0.4;
    GridPoint m_corners[4];
    bool m_valid = false;
    bool m_degenerate = false;
    bool m_uVanishing = false;
    bool m_vVanishing = false;
    Edge m_uEdges[2]; // C0-C1, C2-C3
    Edge m_vEdges[2]; // C0-C2, C1-C3
};

#endif
