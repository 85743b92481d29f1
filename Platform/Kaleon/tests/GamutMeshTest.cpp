/*
 * Extracts 3D gamut boundary meshes from the built ICC profiles and checks their geometry, then
 * checks what the same calls return for bad arguments. The tests get their meshes through the
 * fixture's helper, as an owning pointer that releases them. Vertices come back as colour objects,
 * which are turned into Lab numbers and then released; faces are triples of indices into those
 * vertices. lcms2, called directly, gives the Lab value the red corner is held against.
 */
#include <lcms2.h>

#include <array>
#include <map>
#include <string>
#include <utility>

#include "EngineTestSupport.h"

namespace {

std::string generated(const char* name)
{
    return std::string(VELQUOR_BUILD_PROFILES_DIR) + "/" + name;
}

// unique_ptr calls this only for a non-null pointer, so a failed extraction releases nothing.
struct BoundaryDeleter {
    void operator()(_ZVGamutBoundary3D* b) const { ZVGamutBoundary3DRelease(b); }
};
using Boundary = std::unique_ptr<_ZVGamutBoundary3D, BoundaryDeleter>;

class GamutMeshTest : public EngineTest {
protected:
    static Boundary boundaryOf(const std::string& file)
    {
        KLStatus st = -1;
        String p(ZVUniStringCreate(file.c_str()));
        Boundary b(ZVExtractGamutBoundary3DFromProfile(p.get(), 3, 1, &st));
        // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function that returns
        // void. The caller still has to check the result for null.
        EXPECT_EQ(st, KL_SUCCESS) << file;
        return b;
    }
};

// Both program profiles give a closed surface; the RGB one has its primaries as vertices.
TEST_F(GamutMeshTest, ProgramProfilesGiveClosedSurfaces)
{
    for (const char* name : { "sRGB-Profile.icc", "CMYK-Profile.icc" }) {
        SCOPED_TRACE(name);
        Boundary b = boundaryOf(generated(name));
        ASSERT_NE(b, nullptr);
        KLStatus st = -1;
        const long vertices = ZVGetNumberOfGamutBoundaryVertices(b.get(), &st);
        EXPECT_EQ(st, KL_SUCCESS);
        const long faces = ZVGetNumberOfGamutBoundaryFaces(b.get(), &st);
        EXPECT_EQ(st, KL_SUCCESS);
        // The two counts fit a closed surface without handles, where V - E + F = 2: three edges
        // per face, each shared by two faces, make 12288 * 3 / 2 = 18432 edges, and 6146 - 18432 +
        // 12288 = 2.
        EXPECT_EQ(vertices, 6146);
        EXPECT_EQ(faces, 12288);
        std::vector<std::vector<double>> lab;
        for (long i = 0; i < vertices; ++i) {
            ZVColorRef c = nullptr;
            ASSERT_TRUE(ZVGetGamutBoundaryVertex(b.get(), i, &c, &st));
            lab.push_back(coordsOf(c));
            ZVColorRelease(c);
        }
        std::map<std::pair<int, int>, int> edges;
        double volume = 0;
        for (long f = 0; f < faces; ++f) {
            int ids[3] = { -1, -1, -1 };
            ASSERT_TRUE(ZVGetGamutBoundaryFaceIDs(b.get(), f, ids, &st));
            const auto &p = lab[size_t(ids[0])], &q = lab[size_t(ids[1])], &r = lab[size_t(ids[2])];
            // Six times the signed volume of the tetrahedron between the Lab origin and this face.
            // Over a closed surface the parts outside cancel, whichever point is the origin; the
            // division by 6 waits for the final check.
            volume += p[0] * (q[1] * r[2] - q[2] * r[1]) - p[1] * (q[0] * r[2] - q[2] * r[0])
                + p[2] * (q[0] * r[1] - q[1] * r[0]);
            for (int k = 0; k < 3; ++k) {
                ASSERT_GE(ids[k], 0);
                ASSERT_LT(ids[k], vertices);
                // Each directed edge once: a consistent winding.
                const std::pair<int, int> edge(ids[k], ids[(k + 1) % 3]);
                EXPECT_EQ(++edges[edge], 1);
            }
        }
        // Since no directed edge occurs twice, finding its reverse means that exactly two faces
        // meet there. A hole would leave an edge without one.
        for (const auto& [edge, count] : edges)
            ASSERT_EQ(edges.count(std::make_pair(edge.second, edge.first)), 1u) << "open edge " << count;
        // Clockwise seen from outside: the enclosed volume counts negative.
        EXPECT_LT(volume / 6, -1e5);
    }

    Boundary srgb = boundaryOf(generated("sRGB-Profile.icc"));
    cmsHPROFILE profile = cmsOpenProfileFromFile(generated("sRGB-Profile.icc").c_str(), "r");
    // A null white point means D50, the white the relative colorimetric transform below maps to.
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM toLab = cmsCreateTransform(profile, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    const double red[3] = { 1, 0, 0 };
    cmsCIELab cusp;
    cmsDoTransform(toLab, red, &cusp, 1);
    cmsDeleteTransform(toLab);
    cmsCloseProfile(lab);
    cmsCloseProfile(profile);
    double nearest = 1e9;
    KLStatus st = -1;
    for (long i = 0; i < ZVGetNumberOfGamutBoundaryVertices(srgb.get(), &st); ++i) {
        ZVColorRef c = nullptr;
        ASSERT_TRUE(ZVGetGamutBoundaryVertex(srgb.get(), i, &c, &st));
        const std::vector<double> v = coordsOf(c);
        ZVColorRelease(c);
        const cmsCIELab p { v[0], v[1], v[2] };
        nearest = std::min(nearest, cmsDeltaE(&p, &cusp));
    }
    // The limit is far below a mesh step, so a vertex must sit on the primary itself, not just
    // near it.
    EXPECT_LT(nearest, 1e-6);
}

TEST_F(GamutMeshTest, BadCallsGiveStatusesAndNothing)
{
    Boundary b = boundaryOf(generated("sRGB-Profile.icc"));
    ASSERT_NE(b, nullptr);
    KLStatus st = KL_SUCCESS;
    EXPECT_EQ(ZVGetNumberOfGamutBoundaryVertices(nullptr, &st), -1);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    EXPECT_EQ(ZVGetNumberOfGamutBoundaryFaces(nullptr, &st), -1);
    EXPECT_EQ(st, KL_INVALID_HANDLE);

    // A non-null value that is never dereferenced: the failing call has to overwrite it with null.
    ZVColorRef c = reinterpret_cast<ZVColorRef>(1);
    for (long index : { -1L, 6146L }) {
        EXPECT_FALSE(ZVGetGamutBoundaryVertex(b.get(), index, &c, &st));
        EXPECT_EQ(st, KL_OUT_OF_RANGE);
        EXPECT_EQ(c, nullptr);
    }
    int ids[3] = { 7, 7, 7 };
    for (long index : { -1L, 12288L }) {
        EXPECT_FALSE(ZVGetGamutBoundaryFaceIDs(b.get(), index, ids, &st));
        EXPECT_EQ(st, KL_OUT_OF_RANGE);
    }
    // Unlike the vertex call, which clears its output, a refused index leaves the caller's array
    // as it was.
    EXPECT_EQ(ids[0], 7);
    EXPECT_FALSE(ZVGetGamutBoundaryFaceIDs(b.get(), 0, nullptr, &st));
    EXPECT_EQ(st, KL_INVALID_PTR);

    // The injected failure is used up by one call: the same arguments succeed right after it.
    KLTestFailNextCall("ZVGetGamutBoundaryVertex", KL_MEM_ALLOC_ERROR);
    EXPECT_FALSE(ZVGetGamutBoundaryVertex(b.get(), 0, &c, &st));
    EXPECT_EQ(st, KL_MEM_ALLOC_ERROR);
    ASSERT_TRUE(ZVGetGamutBoundaryVertex(b.get(), 0, &c, &st));
    ZVColorRelease(c);
}

} // namespace
