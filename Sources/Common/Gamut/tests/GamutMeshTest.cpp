/*
 * Checks the gamut mesh on small hand-made shapes, on text files and on generated data. Faces are
 * copied into face records, which are then turned to one winding, given a depth and sorted, while
 * the faces themselves stay as loaded. Loading a file fills vertices and faces but no records;
 * those come from a separate call to update the draw data. The profile palette is shared by all
 * meshes in the process, so the palette test resets it before it looks at colours.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "GamutDescription.h"

namespace {

// The macro has to be a string literal, since it is joined to the slash at compile time.
QString data(const char* name)
{
    return QStringLiteral(VELQUOR_TEST_DATA "/") + QLatin1String(name);
}

// The tolerance is absolute. Around 10, neighbouring floats are already about 1e-6 apart, so there
// it lets through one step at most.
bool near(const GamutVertex& v, float x, float y, float z)
{
    return std::fabs(v.x - x) < 1e-6f && std::fabs(v.y - y) < 1e-6f && std::fabs(v.z - z) < 1e-6f;
}

TEST(GamutMeshMaths, NormalsWindingDepthAndTransform)
{
    // Face normals, including a triangle with two equal corners.
    GamutVertex out { 7, 7, 7 };
    EXPECT_TRUE(GamutDescription::faceNormal({ 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, out));
    EXPECT_TRUE(near(out, 0, 0, 1));
    // The sevens show that a refused triangle leaves the output untouched.
    out = { 7, 7, 7 };
    EXPECT_FALSE(GamutDescription::faceNormal({ 0, 0, 0 }, { 1, 0, 0 }, { 1, 0, 0 }, out));
    EXPECT_TRUE(near(out, 7, 7, 7));

    // Vertex 3 is touched only by the degenerate face; vertex 0 by two usable faces.
    GamutDescription mesh(
        { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, { 5, 5, 5 }, { 0, 0, 1 } }, { { 0, 1, 2 }, { 3, 3, 1 }, { 0, 4, 1 } });
    ASSERT_EQ(mesh.vertexNormals.size(), 5u);
    // The degenerate face adds nothing, so this vertex keeps a zero normal.
    EXPECT_TRUE(near(mesh.vertexNormals[3], 0, 0, 0));
    GamutVertex n1, n2;
    // n1 is (0, 0, 1) and n2 is (0, 1, 0), so vertex 0 expects (0, 0.5, 0.5), which is shorter
    // than 1.
    ASSERT_TRUE(GamutDescription::faceNormal(mesh.vertices[0], mesh.vertices[1], mesh.vertices[2], n1));
    ASSERT_TRUE(GamutDescription::faceNormal(mesh.vertices[0], mesh.vertices[4], mesh.vertices[1], n2));
    // The average of the two, not normalised again.
    EXPECT_TRUE(near(mesh.vertexNormals[0], (n1.x + n2.x) / 2, (n1.y + n2.y) / 2, (n1.z + n2.z) / 2));
    EXPECT_TRUE(near(mesh.vertexNormals[2], n1.x, n1.y, n1.z));

    // Winding: a face on the +x side whose normal points outward (+x) disagrees with clockwise.
    struct Case {
        unsigned int convention;
        bool outward;
        bool swapped;
    };
    // The left face's normal points to +x in all four cases, yet its record is expected to swap
    // whenever the right one does. The winding is decided once for the whole mesh, not face by
    // face.
    for (const Case& c : { Case { GL_CW, true, true }, Case { GL_CW, false, false }, Case { GL_CCW, true, false },
             Case { GL_CCW, false, true } }) {
        GamutFace right = c.outward ? GamutFace { 0, 1, 2 } : GamutFace { 0, 2, 1 };
        // Right face at x = 10 in the plane x = 10; left face at x = -10.
        GamutDescription m;
        // The fields are filled by hand, so both counts must be set and the records built before
        // they can be oriented.
        m.vertices = { { 10, 0, 0 }, { 10, 1, 0 }, { 10, 0, 1 }, { -10, 0, 0 }, { -10, 1, 0 }, { -10, 0, 1 } };
        m.vertexCount = 6;
        m.faces = { right, { 3, 4, 5 } };
        m.faceCount = 2;
        m.buildFaceRecords();
        m.orientFaceRecords(c.convention);
        EXPECT_EQ(m.faceRecords[0].p, c.swapped ? right.r : right.p) << c.convention << " " << c.outward;
        // A swapped record starts with the old r: 5 instead of 3 for the face { 3, 4, 5 }.
        EXPECT_EQ(m.faceRecords[1].p, c.swapped ? 5 : 3);
        EXPECT_EQ(m.faces[0].p, right.p) << "faces never change";
    }

    // Depth with w != 1 divides by w; records end far to near.
    GamutDescription depthMesh(
        { { 0, 0, 0 }, { 0, 0, 3 }, { 0, 0, 6 }, { 0, 0, 9 } }, { { 0, 0, 1 }, { 3, 3, 3 }, { 1, 2, 2 } });
    // The last element makes w equal to 2. The centroids lie at z 1, 9 and 5, so the depths are
    // 0.5, 4.5 and 2.5 before sorting, and the second and third records must change places.
    float m[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2 };
    depthMesh.sortFacesByDepth(m);
    ASSERT_EQ(depthMesh.faceRecords.size(), 3u);
    EXPECT_FLOAT_EQ(depthMesh.faceRecords[0].depth, 0.5f);
    EXPECT_FLOAT_EQ(depthMesh.faceRecords[1].depth, 2.5f);
    EXPECT_FLOAT_EQ(depthMesh.faceRecords[2].depth, 4.5f);
    EXPECT_FLOAT_EQ(depthMesh.minDepth, 0.5f);
    EXPECT_FLOAT_EQ(depthMesh.maxDepth, 4.5f);

    // Transform: centroids follow, normals stay.
    GamutDescription moved({ { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } }, { { 0, 1, 2 } });
    const GamutVertex normalBefore = moved.vertexNormals[0];
    // The offset 3 sits at index 12, so matrices are column by column as in OpenGL.
    const double translate[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 0, 0, 1 };
    // A quarter turn about x that takes y to z. The centroid (1/3, 1/3, 0) moves to x 3 1/3 and
    // then turns its y into z 1/3. The normal (0, 0, 1) would become (0, -1, 0) if it were turned
    // as well.
    const double rotate[16] = { 1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1 };
    moved.transform(translate);
    moved.transform(rotate);
    EXPECT_NEAR(moved.faceRecords[0].cx, 3 + 1.0f / 3, 1e-5);
    EXPECT_NEAR(moved.faceRecords[0].cz, 1.0f / 3, 1e-5);
    EXPECT_TRUE(near(moved.vertexNormals[0], normalBefore.x, normalBefore.y, normalBefore.z));
}

// Many depths, negative and positive and equal: the radix sort orders them as a comparison sort would.
TEST(GamutMeshMaths, DepthSortOrdersEveryRecord)
{
    // The fixed seed repeats the same depths on every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-500, 500);
    std::vector<GamutVertex> vertices;
    std::vector<GamutFace> faces;
    for (int i = 0; i < 3000; ++i) {
        // Every tenth depth is 12.5, which gives 300 equal keys.
        const float z = i % 10 == 0 ? 12.5f : spread(random);
        vertices.push_back({ 0, 0, z });
        // With all three corners on one vertex, the centroid is that vertex, so each record can be
        // checked against its own index after sorting.
        faces.push_back({ i, i, i });
    }
    GamutDescription mesh(std::move(vertices), std::move(faces));
    const float identity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    mesh.sortFacesByDepth(identity);
    EXPECT_TRUE(std::is_sorted(mesh.faceRecords.begin(), mesh.faceRecords.end(),
        [](const GamutFaceRecord& a, const GamutFaceRecord& b) { return a.depth < b.depth; }));
    for (const GamutFaceRecord& r : mesh.faceRecords)
        ASSERT_NEAR(r.cz, mesh.vertices[size_t(r.p)].z, 1e-3) << "a record moved apart from its indices";
}

TEST(GamutMeshFile, LinesDecideTheResult)
{
    // The counts are those expected after the load, whether it succeeds or not.
    struct Case {
        const char* file;
        bool result;
        int vertices;
        int faces;
    };
    // A failed load does not reset the counts: the file with a vertex out of sequence still leaves
    // 2 vertices.
    const Case cases[] = {
        { "tetrahedron.txt", true, 4, 4 },
        { "vertices-only.txt", true, 4, 0 },
        { "ends-in-edges.txt", true, 4, 0 },
        { "vertex-out-of-sequence.txt", false, 2, 0 },
        { "five-field-face.txt", false, 4, 1 },
        { "lower-case-section.txt", false, 0, 0 },
        { "empty-line.txt", false, 4, 0 },
        { "negative-face-index.txt", false, 4, 2 },
        { "face-index-past-vertices.txt", false, 4, 2 },
    };
    for (const Case& c : cases) {
        GamutDescription mesh;
        EXPECT_EQ(mesh.loadFromFile(data(c.file)), c.result) << c.file;
        EXPECT_EQ(mesh.vertexCount, c.vertices) << c.file;
        EXPECT_EQ(mesh.faceCount, c.faces) << c.file;
        EXPECT_EQ(int(mesh.vertices.size()), mesh.vertexCount) << c.file;
        // Loading alone must not make face records, even for a good file.
        EXPECT_TRUE(mesh.faceRecords.empty()) << "no draw data: " << c.file;
    }
    GamutDescription mesh;
    ASSERT_TRUE(mesh.loadFromFile(data("tetrahedron.txt")));
    // Stored as (a*, b*, L*).
    EXPECT_TRUE(near(mesh.vertices[3], 0, 0, 10));
    EXPECT_TRUE(near(mesh.vertices[1], 10, 0, 0));
    // Reuses the loaded mesh, so the counts below show that its old content survives.
    EXPECT_FALSE(mesh.loadFromFile(data("no-such-file.txt")));
    EXPECT_EQ(mesh.vertexCount, 4) << "an unopenable file leaves the mesh";
    EXPECT_EQ(mesh.faceCount, 4);
    mesh.updateDrawData();
    EXPECT_EQ(mesh.faceRecords.size(), 4u);
}

TEST(GamutMeshFile, LargeFilesGrowPastTheStartingRoom)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream out(&file);
    out << "Vertices\n";
    // The columns are index, tag, L*, a* and b*, so 1.5 ends up in x and -2.25 in y.
    for (int i = 0; i < 25000; ++i)
        out << i << ",v," << (i % 100) << ",1.5,-2.25\n";
    out << "Edges\nFaces\n";
    // A face line has six fields, the last three being vertex indices. The remainder keeps them
    // below 25000; the last face ends with 40001 % 25000 = 15001.
    for (int i = 0; i < 40000; ++i)
        out << i << ",f,x," << (i % 25000) << "," << ((i + 1) % 25000) << "," << ((i + 2) % 25000) << "\n";
    // The text stream writes out its buffer when the file is about to close, so the loader must
    // not read before this.
    file.close();
    GamutDescription mesh;
    ASSERT_TRUE(mesh.loadFromFile(path));
    EXPECT_EQ(mesh.vertexCount, 25000);
    EXPECT_EQ(mesh.faceCount, 40000);
    EXPECT_FLOAT_EQ(mesh.vertices[24999].x, 1.5f);
    EXPECT_FLOAT_EQ(mesh.vertices[24999].y, -2.25f);
    EXPECT_EQ(mesh.faces[39999].r, (39999 + 2) % 25000);
}

TEST(GamutMeshPalette, ProfileSlotsTakeColoursOnlyOnceFilled)
{
    // The palette is static, so without the reset the result would depend on which tests ran
    // earlier.
    GamutDescription::resetProfilePalette();
    GamutDescription before;
    before.setProfileSlot(1, QStringLiteral("one"), QStringLiteral("/p/one.icc"));
    EXPECT_EQ(before.displayName, "one");
    EXPECT_EQ(before.path, "/p/one.icc");
    EXPECT_EQ(before.surfaceColor, QColor(0, 255, 0));
    EXPECT_EQ(before.drawFlags, 1);

    GamutDescription::fillProfilePalette();
    GamutDescription four;
    // Slot 4 keeps the plain green and flag value 1 even with the palette filled; slot 3 below
    // gets its own colours and flags.
    four.setProfileSlot(4, QStringLiteral("four"), QStringLiteral("/p/four.icc"));
    EXPECT_EQ(four.displayName, "four");
    EXPECT_EQ(four.surfaceColor, QColor(0, 255, 0));
    EXPECT_EQ(four.lineColor, QColor(255, 255, 255));
    EXPECT_EQ(four.drawFlags, 1);
    GamutDescription three;
    three.setProfileSlot(3, QStringLiteral("three"), QString());
    EXPECT_EQ(three.surfaceColor, QColor(106, 81, 163));
    EXPECT_EQ(three.lineColor, QColor(74, 20, 134));
    EXPECT_EQ(three.drawFlags, 7);
}

} // namespace
