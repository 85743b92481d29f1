/*
 * Fills vertex and face arrays for a gamut mesh, either from the boundary the colour engine
 * extracts from a profile or from the measured Lab values of a patch list. Both routes reset their
 * outputs first, collect into local vectors and move these out only when everything has succeeded.
 * A caller therefore sees a complete result or empty arrays with counts of -1, also after an
 * exception. Engine coordinates arrive as L*, a*, b* and are stored as x = a*, y = b*, z = L*.
 */
#include "GamutSources.h"

#include <cmath>
#include <memory>

#include "Exception.h"
#include "Kaleon/Kaleon.h"
#include "LabColorValue.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "PathUtilities.h"

namespace {

// Lets unique_ptr release the engine's boundary on every way out, the throws below included.
struct BoundaryCloser {
    void operator()(_ZVGamutBoundary3D* b) const { ZVGamutBoundary3DRelease(b); }
};

// Without a slash lastIndexOf gives -1, so mid(0) returns the whole text.
QString sourceFile(const QString& location)
{
    return location.mid(location.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

void gamutFromProfile(std::vector<GamutVertex>& vertices, std::vector<GamutFace>& faces, int& vertexCount,
    int& faceCount, const PatchList_t& patches, bool hasMeasurements, const QString& path)
{
    vertices.clear();
    faces.clear();
    vertexCount = -1;
    faceCount = -1;
    if (patches.isEmpty() || path.isEmpty() || !hasMeasurements)
        return;

    KLStatus status = KL_SUCCESS;
    ZVUniStringRef name = createZVUniString(path);
    std::unique_ptr<_ZVGamutBoundary3D, BoundaryCloser> boundary(
        ZVExtractGamutBoundary3DFromProfile(name, 3, 1, &status));
    // Released before the result is checked, so that the throw below cannot leak it.
    ZVUniStringRelease(name);
    if (!boundary || status != KL_SUCCESS)
        throw Exception(QStringLiteral("%1 ---> Error generating gamut boundary in function "
                                       "ZVCreateGamutBoundaryFromTarget() with Error status %2")
                            .arg(sourceFile(VELQUOR_LOCATION))
                            .arg(status));

    std::vector<GamutVertex> v;
    std::vector<GamutFace> f;
    const long n = ZVGetNumberOfGamutBoundaryVertices(boundary.get(), &status);
    for (long i = 0; i < n; ++i) {
        ZVColorRef lab = nullptr;
        if (!ZVGetGamutBoundaryVertex(boundary.get(), i, &lab, &status) || !lab)
            throw Exception(
                QStringLiteral("%1 ---> Error generating gamut boundary in function ZVGetGamutBoundaryVertex()")
                    .arg(sourceFile(VELQUOR_LOCATION)));
        double c[3] = { 0, 0, 0 };
        ZVColorGetCoordinatesChecked(lab, c, 3, &status);
        ZVColorRelease(lab);
        // Coordinates {50, 10, -20} become the vertex {10, -20, 50}.
        v.push_back({ float(c[1]), float(c[2]), float(c[0]) });
    }
    const long m = ZVGetNumberOfGamutBoundaryFaces(boundary.get(), &status);
    for (long i = 0; i < m; ++i) {
        int ids[3] = { 0, 0, 0 };
        if (!ZVGetGamutBoundaryFaceIDs(boundary.get(), i, ids, &status))
            throw Exception(
                QStringLiteral("%1 ---> Error generating gamut boundary in function ZVGetGamutBoundaryFaceIDs()")
                    .arg(sourceFile(VELQUOR_LOCATION)));
        // The ids index the vertices in the engine's order, which the loop above has kept.
        f.push_back({ ids[0], ids[1], ids[2] });
    }
    vertices = std::move(v);
    faces = std::move(f);
    vertexCount = int(vertices.size());
    faceCount = int(faces.size());
}

void gamutFromPatches(
    std::vector<GamutVertex>& vertices, int& vertexCount, const PatchList_t& patches, bool hasMeasurements)
{
    vertices.clear();
    vertexCount = -1;
    if (patches.isEmpty() || !hasMeasurements)
        return;
    // One patch without a usable measurement leaves the function from inside the loop; the points
    // gathered so far are then dropped with this vector.
    std::vector<GamutVertex> points;
    points.reserve(size_t(patches.size()));
    for (const ZVCT::Patch& patch : patches) {
        ZVCT::MeasuredColorValue* measured = nullptr;
        ZVCT::LabColorValue lab;
        if (!patch.measuredColor(eIlluminationM2, measured) || !measured || !measured->convertToDefaultLab(lab))
            return;
        points.push_back({ float(lab.a()), float(lab.b()), float(lab.L()) });
    }
    vertices = std::move(points);
    vertexCount = int(vertices.size());
}
