// The pixel sampler's scan-line rule and power mean, and the patch grid's perspective mapping,
// against the worked numbers and an independent four-point homography.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include <Eigen/Dense>

#include "ImagePatchesColorExtractor.h"
#include "PatchGrid.h"
#include "PixelSampler.h"

namespace {

std::unique_ptr<PixelSampler> square(double x0, double y0, double x1, double y1)
{
    const double unit[8] = { 0, 0, 1, 0, 0, 1, 1, 1 };
    const double image[8] = { x0, y0, x1, y0, x0, y1, x1, y1 };
    return std::make_unique<PixelSampler>(unit, image);
}

ShortPoint sp(int x, int y)
{
    ShortPoint p;
    p.h = std::int16_t(x);
    p.v = std::int16_t(y);
    return p;
}

// The projective map of the unit square onto four corners, solved as an 8 x 8 system.
struct Homography {
    Eigen::Matrix3d h;
    Homography(const double corners[8])
    {
        const double unit[4][2] = { { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 } };
        Eigen::Matrix<double, 8, 8> a = Eigen::Matrix<double, 8, 8>::Zero();
        Eigen::Matrix<double, 8, 1> b;
        for (int i = 0; i < 4; ++i) {
            const double u = unit[i][0], v = unit[i][1], x = corners[2 * i], y = corners[2 * i + 1];
            a.row(2 * i) << u, v, 1, 0, 0, 0, -u * x, -v * x;
            a.row(2 * i + 1) << 0, 0, 0, u, v, 1, -u * y, -v * y;
            b(2 * i) = x;
            b(2 * i + 1) = y;
        }
        const Eigen::Matrix<double, 8, 1> s = a.fullPivLu().solve(b);
        h << s(0), s(1), s(2), s(3), s(4), s(5), s(6), s(7), 1;
    }
    void map(double u, double v, double& x, double& y) const
    {
        const Eigen::Vector3d p = h * Eigen::Vector3d(u, v, 1);
        x = p(0) / p(2);
        y = p(1) / p(2);
    }
};

} // namespace

TEST(PixelSampler, ScanLineRuleListsWholeRowsAndPartialColumns)
{
    struct Case {
        double x0, y0, x1, y1;
        int count;
        int firstX, firstY;
    };
    const Case cases[] = {
        { 10, 20, 14, 24, 20, 10, 20 },
        { 10.5, 20.5, 13.5, 23.5, 10, 10, 21 },
        // Less than a pixel high: no full row.
        { 10, 20.2, 14, 20.8, 0, 0, 0 },
        { 10, 20.5, 14, 21.5, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        auto sampler = square(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(sampler->PixelCount(), c.count) << c.x0 << "," << c.y0;
        ShortPoint p;
        if (c.count > 0) {
            ASSERT_TRUE(sampler->GetPixel(0, p));
            EXPECT_EQ(p.h, c.firstX);
            EXPECT_EQ(p.v, c.firstY);
            ASSERT_TRUE(sampler->GetPixel(1, p));
            EXPECT_EQ(p.h, c.firstX + 1) << "row-major order";
        }
        const ShortPoint untouched = sp(-7, -9);
        p = untouched;
        EXPECT_FALSE(sampler->GetPixel(unsigned(c.count), p));
        EXPECT_EQ(p.h, untouched.h);
        double r = 0, g = 0, b = 0;
        if (c.count == 0) {
            EXPECT_FALSE(sampler->AddSample(0.5, 0.5, 0.5));
            EXPECT_FALSE(sampler->GetPatchRGB(r, g, b));
        }
    }
}

TEST(PixelSampler, PowerMeanAndOutlierRejection)
{
    struct Case {
        const char* name;
        int count; // samples of `value`
        double value;
        int extraCount; // then samples of `extra`
        double extra;
        bool reject;
        double expected;
    };
    const Case cases[] = {
        { "fifteen and an outlier, rejected", 15, 0.5, 1, 1.0, true, 0.5 },
        { "fifteen and an outlier, kept", 15, 0.5, 1, 1.0, false,
            std::pow((15 * std::pow(0.5, 1 / 1.6) + 1) / 16, 1.6) },
        { "halves of 0 and 1", 8, 0.0, 8, 1.0, false, std::pow(0.5, 1.6) },
        { "fourteen and an outlier: fewer than 16, nothing left out", 14, 0.5, 1, 1.0, true,
            std::pow((14 * std::pow(0.5, 1 / 1.6) + 1) / 15, 1.6) },
        { "identical samples, rejection on", 40, 0.25, 0, 0, true, 0.25 },
        { "identical samples, rejection off", 40, 0.25, 0, 0, false, 0.25 },
        // 100 samples: 94 of 0.2 and 6 far ones; all 6 go.
        { "a hundred samples lose six", 94, 0.2, 6, 0.9, true, 0.2 },
    };
    for (const Case& c : cases) {
        const int n = c.count + c.extraCount;
        auto sampler = square(0, 0, n - 1, 1); // one row of n pixels
        ASSERT_EQ(sampler->PixelCount(), n) << c.name;
        sampler->SetRejectOutliers(c.reject);
        for (int i = 0; i < c.count; ++i)
            ASSERT_TRUE(sampler->AddSample(c.value, c.value, c.value));
        for (int i = 0; i < c.extraCount; ++i)
            ASSERT_TRUE(sampler->AddSample(c.extra, c.extra, c.extra));
        EXPECT_FALSE(sampler->AddSample(0.1, 0.1, 0.1)) << "no room beyond the pixel count";
        double r = 0, g = 0, b = 0;
        ASSERT_TRUE(sampler->GetPatchRGB(r, g, b)) << c.name;
        EXPECT_NEAR(r, c.expected, 1e-12) << c.name;
        EXPECT_NEAR(g, c.expected, 1e-12) << c.name;
        EXPECT_NEAR(b, c.expected, 1e-12) << c.name;
    }
    EXPECT_NEAR(std::pow((15 * std::pow(0.5, 1 / 1.6) + 1) / 16, 1.6), 0.527, 0.001);
}

TEST(PixelSampler, IntegerSamplesMatchFractions)
{
    auto a = square(0, 0, 31, 1);
    auto b = square(0, 0, 31, 1);
    for (unsigned i = 0; i < 32; ++i) {
        a->AddSample(i * 8, 255 - i * 8, 128, 255);
        b->AddSample(i * 8 / 255.0, (255 - i * 8) / 255.0, 128 / 255.0);
    }
    double ra, ga, ba, rb, gb, bb;
    ASSERT_TRUE(a->GetPatchRGB(ra, ga, ba));
    ASSERT_TRUE(b->GetPatchRGB(rb, gb, bb));
    EXPECT_NEAR(ra, rb, 1e-12);
    EXPECT_NEAR(ga, gb, 1e-12);
    EXPECT_NEAR(ba, bb, 1e-12);
}

TEST(PatchGrid, WorkedExamples)
{
    struct MapCase {
        int corners[8];
        double u, v, x, y;
    };
    const MapCase maps[] = {
        { { 10, 10, 110, 10, 10, 60, 110, 60 }, 0.5, 0.5, 60, 35 },
        { { 0, 0, 100, 0, 0, 100, 100, 50 }, 0.5, 0.5, 200.0 / 3, 100.0 / 3 },
        { { 0, 0, 100, 0, 0, 100, 100, 50 }, 0.25, 0.75, 40, 60 },
    };
    for (const MapCase& m : maps) {
        PatchGrid grid;
        grid.AddRegion(0, 0, 1, 1, 1, 1);
        grid.SetCorners(sp(m.corners[0], m.corners[1]), sp(m.corners[2], m.corners[3]), sp(m.corners[4], m.corners[5]),
            sp(m.corners[6], m.corners[7]), nullptr);
        ASSERT_TRUE(grid.IsValid());
        double x = 0, y = 0;
        ASSERT_TRUE(grid.MapPoint(m.u, m.v, x, y));
        EXPECT_NEAR(x, m.x, 1e-9);
        EXPECT_NEAR(y, m.y, 1e-9);
    }

    // Two by two on a rectangle: patch 1's sample square.
    PatchGrid grid;
    EXPECT_EQ(grid.PatchCount(), 0) << "not valid before the corners";
    grid.AddRegion(0, 0, 1, 1, 2, 2);
    ShortRect boxes[4];
    grid.SetCorners(sp(10, 10), sp(110, 10), sp(10, 60), sp(110, 60), boxes);
    ASSERT_EQ(grid.PatchCount(), 4);
    std::unique_ptr<PixelSampler> sampler(grid.GetPixelSampler(1));
    ASSERT_TRUE(sampler);
    double corners[8];
    sampler->GetImageCorners(corners);
    const double expected[8] = { 75, 17.5, 95, 17.5, 75, 27.5, 95, 27.5 };
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(corners[i], expected[i], 1e-9) << i;
    EXPECT_EQ(grid.GetPixelSampler(4), nullptr);
    EXPECT_EQ(boxes[1].left, 75);
    EXPECT_EQ(boxes[1].right, 95);

    // A region reaching beyond the unit square still maps.
    double x = 0, y = 0;
    EXPECT_TRUE(grid.MapPoint(-0.01, 1.02, x, y));
    EXPECT_NEAR(x, 9, 1e-9);
    EXPECT_NEAR(y, 61, 1e-9);
}

TEST(PatchGrid, KeystoneEdgesHaveTheVanishingPointsOfTheFigures)
{
    GridPoint out;
    EXPECT_EQ(IntersectLines({ 0, 0 }, { 100, 0 }, { 0, 100 }, { 100, 50 }, out), 1);
    EXPECT_NEAR(out.x, 200, 1e-9);
    EXPECT_NEAR(out.y, 0, 1e-9);
    EXPECT_EQ(IntersectLines({ 0, 0 }, { 0, 100 }, { 100, 0 }, { 100, 50 }, out), 0);
    EXPECT_EQ(out.x, 0) << "both vertical: the first line's first point";
    EXPECT_EQ(IntersectLines({ 0, 0 }, { 10, 10 }, { 5, 0 }, { 15, 10 }, out), 0);
    EXPECT_EQ(out.x, 5) << "equal slopes: the second line's first point";
    const ShortPoint scaled = ScalePoint(sp(101, 55), 2.0, 3.0);
    EXPECT_EQ(scaled.h, 50);
    EXPECT_EQ(scaled.v, 18);
}

TEST(PatchGrid, AgreesWithAHomographyOnRandomConvexQuadrilaterals)
{
    std::mt19937 random(67);
    std::uniform_real_distribution<double> jitter(-0.2, 0.2);
    std::uniform_real_distribution<double> size(200, 6000);
    std::uniform_real_distribution<double> unit(0, 1);
    int tested = 0;
    while (tested < 1000) {
        const double w = size(random), h = size(random);
        // A jittered rectangle keeps the quadrilateral convex and in the 16-bit range.
        int c[8];
        const double base[8] = { 0, 0, 1, 0, 0, 1, 1, 1 };
        for (int i = 0; i < 4; ++i) {
            c[2 * i] = int(200 + (base[2 * i] + jitter(random)) * w);
            c[2 * i + 1] = int(200 + (base[2 * i + 1] + jitter(random)) * h);
        }
        const double corners[8] = { double(c[0]), double(c[1]), double(c[2]), double(c[3]), double(c[4]), double(c[5]),
            double(c[6]), double(c[7]) };
        PatchGrid grid;
        grid.AddRegion(0, 0, 1, 1, 1, 1);
        grid.SetCorners(sp(c[0], c[1]), sp(c[2], c[3]), sp(c[4], c[5]), sp(c[6], c[7]), nullptr);
        ASSERT_TRUE(grid.IsValid());
        const Homography reference(corners);
        for (int k = 0; k < 5; ++k) {
            const double u = unit(random), v = unit(random);
            double x = 0, y = 0, rx = 0, ry = 0;
            grid.MapPoint(u, v, x, y);
            reference.map(u, v, rx, ry);
            ASSERT_NEAR(x, rx, 1e-6) << tested;
            ASSERT_NEAR(y, ry, 1e-6) << tested;
        }
        ++tested;
    }
}

TEST(PatchGrid, CollinearCornersMakeNoGrid)
{
    const int sets[][8] = {
        { 0, 0, 100, 0, 0, 100, 200, 0 }, // C0, C1, C3 on one line
        { 0, 0, 100, 0, 0, 100, 0, 200 }, // C0, C2, C3 on one line
        { 0, 0, 0, 0, 0, 100, 100, 100 }, // C0 = C1
    };
    for (const auto& c : sets) {
        PatchGrid grid;
        grid.AddRegion(0, 0, 1, 1, 4, 6);
        grid.SetCorners(sp(c[0], c[1]), sp(c[2], c[3]), sp(c[4], c[5]), sp(c[6], c[7]), nullptr);
        EXPECT_FALSE(grid.IsValid());
        EXPECT_EQ(grid.PatchCount(), 0);
        EXPECT_EQ(grid.GetPixelSampler(0), nullptr);
    }
}

TEST(ImagePatchesColorExtractor, CornersOfTheElevenPixelPitch)
{
    const auto& extractor = ImagePatchesColorExtractor::instance();
    const QList<QPoint> corners
        = extractor.patchCorners(12, 22, QPoint(0, 0), QPoint(253, 0), QPoint(0, 143), QPoint(253, 143), false);
    ASSERT_EQ(corners.size(), 1056);
    EXPECT_EQ(corners[0], QPoint(8, 8));
    EXPECT_EQ(corners[1], QPoint(13, 8));
    EXPECT_EQ(corners[2], QPoint(8, 13));
    EXPECT_EQ(corners[3], QPoint(13, 13));
    EXPECT_EQ(
        extractor.patchCorners(1, 24, QPoint(0, 0), QPoint(250, 0), QPoint(0, 100), QPoint(250, 100), false).size(),
        96);
    // Corners on one line: still four points per patch.
    EXPECT_EQ(
        extractor.patchCorners(4, 6, QPoint(0, 0), QPoint(100, 0), QPoint(0, 100), QPoint(200, 0), true).size(), 96);
}

TEST(GridItem, BoundsAndWholeGroups)
{
    GridItem item;
    EXPECT_EQ(item.zValue(), 1);
    EXPECT_EQ(item.boundingRect(), QRectF(0, 0, 0, 0));
    item.setPoints({ QPoint(5, 7), QPoint(1, 9), QPoint(3, 2) });
    EXPECT_EQ(item.boundingRect(), QRectF(1, 2, 4, 7));
}
