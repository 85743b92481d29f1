/*
 * Holds a gamut as a triangle mesh and prepares it for drawing. Vertices and faces come from the
 * constructor or from a comma-separated text file; updateDrawData() derives the face records,
 * their winding and the vertex normals from them. transform() moves the vertices and rebuilds the
 * records, while sortFacesByDepth() reorders the records alone, so after a sort record i need not
 * belong to face i. Two static palettes shared by the meshes supply the colours by slot.
 */
#include "GamutDescription.h"

#include <GL/gl.h>

#include <QByteArray>
#include <QFile>
#include <QList>

#include <array>
#include <cmath>
#include <cstring>

#include "FileSave/PlainFileQt.h"
#include "MainLog.h"

QList<QColor> GamutDescription::gamutSurfacePalette;
QList<QColor> GamutDescription::gamutLinePalette;

namespace {

// Longest line the text loader takes; mesh lines are a few dozen characters.
constexpr qint64 kMaxLineLength = 64 * 1024;

// A float as an unsigned key whose order is the float's order.
inline std::uint32_t sortKey(float value)
{
    // Negative floats grow in magnitude with their bits, so all bits are flipped; the others only
    // get the top bit set. -2 becomes 0x3FFFFFFF, -1 becomes 0x407FFFFF and 1 becomes 0xBF800000,
    // which sorts them correctly as unsigned numbers.
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
}

} // namespace

// The counts are taken from the filled members, so vertices and faces must be declared ahead of
// them. Face corners must be valid vertex indices, as the draw data is built without checking
// them.
GamutDescription::GamutDescription(std::vector<GamutVertex>&& v, std::vector<GamutFace>&& f)
    : vertices(std::move(v))
    , vertexCount(int(vertices.size()))
    , faces(std::move(f))
    , faceCount(int(faces.size()))
{
    updateDrawData();
}

GamutDescription::~GamutDescription()
{
    releaseArrays();
}

void GamutDescription::fillProfilePalette()
{
    if (!gamutSurfacePalette.isEmpty())
        return;
    // Entry i of both lists belongs to slot i, so the lists have to stay equally long.
    gamutSurfacePalette = { QColor(49, 130, 189), QColor(244, 109, 67), QColor(35, 139, 69), QColor(106, 81, 163) };
    gamutLinePalette = { QColor(8, 81, 156), QColor(215, 48, 39), QColor(0, 88, 36), QColor(74, 20, 134) };
}

void GamutDescription::resetProfilePalette()
{
    gamutSurfacePalette.clear();
    gamutLinePalette.clear();
}

void GamutDescription::setProfileSlot(int slot, const QString& name, const QString& profilePath)
{
    displayName = name;
    path = profilePath;
    // With an unfilled palette or a slot out of range only name and path change, so
    // fillProfilePalette() has to run first.
    if (slot >= 0 && slot < gamutSurfacePalette.size() && slot < gamutLinePalette.size()) {
        surfaceColor = gamutSurfacePalette.at(slot);
        lineColor = gamutLinePalette.at(slot);
        drawFlags = DrawSurface | DrawTransparent | DrawWireframe;
    }
}

void GamutDescription::releaseArrays()
{
    vertices = {};
    faces = {};
    vertexNormals = {};
    faceRecords = {};
    m_sortScratch = {};
    // The loops over the mesh run to these counts, not to the vector sizes, so they must be reset
    // together with the arrays.
    vertexCount = 0;
    faceCount = 0;
}

void GamutDescription::updateDrawData()
{
    // Orientation needs fresh records, still in face order. The normals are computed from faces
    // and do not depend on the corner swap.
    buildFaceRecords();
    orientFaceRecords(GL_CW);
    computeVertexNormals();
}

bool GamutDescription::faceNormal(const GamutVertex& p, const GamutVertex& q, const GamutVertex& r, GamutVertex& out)
{
    // Cross product of the edges p to q and q to r: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1).
    // Doubles limit the rounding on small faces.
    const double ux = double(q.x) - p.x, uy = double(q.y) - p.y, uz = double(q.z) - p.z;
    const double vx = double(r.x) - q.x, vy = double(r.y) - q.y, vz = double(r.z) - q.z;
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    // Written as a negation so that a NaN length is refused too; out is then left as it was.
    if (!(length >= 1e-6))
        return false;
    out = { float(nx / length), float(ny / length), float(nz / length) };
    return true;
}

void GamutDescription::computeVertexNormals()
{
    // Each usable face adds its unit normal to its three corners, whatever its area. The mean is
    // not scaled back to length 1: normals (1,0,0) and (0,1,0) give (0.5,0.5,0).
    vertexNormals.assign(size_t(vertexCount), GamutVertex());
    std::vector<int> counts(size_t(vertexCount), 0);
    for (int i = 0; i < faceCount; ++i) {
        const GamutFace& f = faces[size_t(i)];
        GamutVertex n;
        if (!faceNormal(vertices[size_t(f.p)], vertices[size_t(f.q)], vertices[size_t(f.r)], n))
            continue;
        for (std::int32_t corner : { f.p, f.q, f.r }) {
            GamutVertex& sum = vertexNormals[size_t(corner)];
            sum.x += n.x;
            sum.y += n.y;
            sum.z += n.z;
            ++counts[size_t(corner)];
        }
    }
    for (int i = 0; i < vertexCount; ++i)
        if (const int c = counts[size_t(i)]) {
            GamutVertex& n = vertexNormals[size_t(i)];
            n = { n.x / float(c), n.y / float(c), n.z / float(c) };
        }
}

void GamutDescription::buildFaceRecords()
{
    // Rewrites each record from faces in their own order, which drops any earlier sort, depth and
    // corner swap.
    faceRecords.resize(size_t(faceCount));
    for (int i = 0; i < faceCount; ++i) {
        const GamutFace& f = faces[size_t(i)];
        const GamutVertex& p = vertices[size_t(f.p)];
        const GamutVertex& q = vertices[size_t(f.q)];
        const GamutVertex& r = vertices[size_t(f.r)];
        GamutFaceRecord& rec = faceRecords[size_t(i)];
        rec.p = f.p;
        rec.q = f.q;
        rec.r = f.r;
        rec.depth = 0;
        rec.cx = (0.0f + p.x + q.x + r.x) / 3.0f;
        rec.cy = (0.0f + p.y + q.y + r.y) / 3.0f;
        rec.cz = (0.0f + p.z + q.z + r.z) / 3.0f;
    }
}

void GamutDescription::orientFaceRecords(unsigned int frontFace)
{
    if (faceRecords.empty() || faces.size() < faceRecords.size())
        return;
    // The faces with the largest and smallest centroid x span the mesh, and the direction from
    // their midpoint to the larger one counts as outward. One face decides for all, so the faces
    // must share one winding.
    size_t maxAt = 0, minAt = 0;
    for (size_t i = 1; i < faceRecords.size(); ++i) {
        if (faceRecords[i].cx > faceRecords[maxAt].cx)
            maxAt = i;
        if (faceRecords[i].cx < faceRecords[minAt].cx)
            minAt = i;
    }
    const GamutFaceRecord& hi = faceRecords[maxAt];
    const GamutFaceRecord& lo = faceRecords[minAt];
    double v[3] = { hi.cx - (hi.cx + lo.cx) * 0.5, hi.cy - (hi.cy + lo.cy) * 0.5, hi.cz - (hi.cz + lo.cz) * 0.5 };
    const double vl = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (vl > 0)
        for (double& c : v)
            c /= vl;
    // Valid only while record i stands for face i, that is, before any sort. As faces keeps its
    // corner order, a second call without a rebuild would swap the records back.
    const GamutFace& f = faces[maxAt];
    GamutVertex n;
    // A degenerate face gives no direction; the normal stays zero and nothing is swapped.
    faceNormal(vertices[size_t(f.p)], vertices[size_t(f.q)], vertices[size_t(f.r)], n);
    // Positive means that the corners run counter-clockwise seen from outside. With centroids at x
    // = 50 and -50 and a normal of (1,0,0), dot is 1, and GL_CW swaps p and r in each record.
    const double dot = v[0] * n.x + v[1] * n.y + v[2] * n.z;
    if ((frontFace == GL_CW && dot > 0) || (frontFace == GL_CCW && dot < 0))
        for (GamutFaceRecord& rec : faceRecords)
            std::swap(rec.p, rec.r);
}

void GamutDescription::transform(const double m[16])
{
    if (vertexCount <= 0)
        return;
    for (int i = 0; i < vertexCount; ++i) {
        GamutVertex& p = vertices[size_t(i)];
        // Copied first, because p.x is overwritten before y and z are computed. The matrix is
        // column-major with the translation in m[12] to m[14]; its bottom row is not used.
        // Repeated calls accumulate.
        const double x = p.x, y = p.y, z = p.z;
        p.x = float(m[0] * x + m[4] * y + m[8] * z + m[12]);
        p.y = float(m[1] * x + m[5] * y + m[9] * z + m[13]);
        p.z = float(m[2] * x + m[6] * y + m[10] * z + m[14]);
    }
    buildFaceRecords();
}

void GamutDescription::sortFacesByDepth(const float m[16])
{
    const size_t n = faceRecords.size();
    if (n == 0)
        return;
    for (GamutFaceRecord& rec : faceRecords) {
        // Only the third and fourth rows of the column-major matrix matter here: the centroid's z,
        // divided by w under a perspective matrix.
        float depth = m[2] * rec.cx + m[6] * rec.cy + m[10] * rec.cz + m[14];
        const float w = m[3] * rec.cx + m[7] * rec.cy + m[11] * rec.cz + m[15];
        if (w != 1.0f)
            depth /= w;
        rec.depth = depth;
    }
    minDepth = maxDepth = faceRecords[0].depth;
    for (const GamutFaceRecord& rec : faceRecords) {
        minDepth = std::min(minDepth, rec.depth);
        maxDepth = std::max(maxDepth, rec.depth);
    }
    // Least significant digit first, 11 bits a pass, on the records themselves: every repaint
    // sorts every face of every mesh, and a comparison sort is several times slower here.
    m_sortScratch.resize(n);
    GamutFaceRecord* from = faceRecords.data();
    GamutFaceRecord* to = m_sortScratch.data();
    // The shifts 0, 11 and 22 cover the 32 bits, the last pass seeing ten. Each pass has to keep
    // the order of equal digits, or it would undo the earlier ones.
    for (int shift = 0; shift < 32; shift += 11) {
        std::array<std::uint32_t, 2048> counts {};
        for (size_t i = 0; i < n; ++i)
            ++counts[(sortKey(from[i].depth) >> shift) & 2047u];
        // A digit that all keys share moves nothing.
        if (counts[(sortKey(from[0].depth) >> shift) & 2047u] == n)
            continue;
        // Turns counts into start positions: 2, 0, 3 becomes 0, 2, 2.
        std::uint32_t sum = 0;
        for (std::uint32_t& c : counts) {
            const std::uint32_t here = c;
            c = sum;
            sum += here;
        }
        for (size_t i = 0; i < n; ++i)
            to[counts[(sortKey(from[i].depth) >> shift) & 2047u]++] = from[i];
        std::swap(from, to);
    }
    // After an odd number of passes that moved records, the result lies in the scratch buffer. The
    // raw copy requires GamutFaceRecord to stay trivially copyable.
    if (from != faceRecords.data())
        std::memcpy(faceRecords.data(), from, n * sizeof(GamutFaceRecord));
}

// Reads the vertex rows, skips the edge rows and reads the face rows. A refused open leaves the
// mesh unchanged; a bad row returns false and keeps what was read before it. The draw data is left
// empty until updateDrawData() runs.
bool GamutDescription::loadFromFile(const QString& filePath)
{
    // Opened without waiting: a FIFO that nobody writes is refused, not waited on.
    QFile file;
    filesave::PlainRead opened = filesave::PlainRead::Unopened;
    if (!filesave::openPlainFile(file, filePath, QIODevice::ReadOnly | QIODevice::Text, opened)) {
        const QString refusal = filesave::plainFileRefusal(opened, filePath);
        if (!refusal.isEmpty())
            mainLog()->error(VELQUOR_LOCATION, refusal);
        return false;
    }
    releaseArrays();
    vertices.reserve(size_t(std::max(vertexCapacity, 0)));
    faces.reserve(size_t(std::max(faceCapacity, 0)));

    enum Phase { VertexPhase, EdgePhase, FacePhase } phase = VertexPhase;
    bool ok = true;
    while (!file.atEnd()) {
        // One byte beyond the limit is requested, so an overlong line shows by its size instead of
        // being split into two.
        QByteArray raw = file.readLine(kMaxLineLength + 1);
        if (raw.size() > kMaxLineLength) {
            ok = false;
            break;
        }
        if (raw.endsWith('\n'))
            raw.chop(1);
        if (raw.endsWith('\r'))
            raw.chop(1);
        const QStringList fields = QString::fromUtf8(raw).split(QLatin1Char(','));
        const QString& first = fields.at(0);
        if (phase == VertexPhase) {
            if (first == QLatin1String("Vertices"))
                continue;
            if (first == QLatin1String("Edges")) {
                phase = EdgePhase;
                continue;
            }
            // Rows must be numbered from 0 without gaps, since faces refer to vertices by that
            // number. A blank line fails here as well.
            if (fields.size() < 5 || first.toInt() != vertexCount || vertexCount >= kMaxVertices) {
                ok = false;
                break;
            }
            // Field 2 becomes z, and fields 3 and 4 become x and y: the row 0,0,50,10,-20 gives
            // (10, -20, 50).
            vertices.push_back({ fields.at(3).toFloat(), fields.at(4).toFloat(), fields.at(2).toFloat() });
            ++vertexCount;
        } else if (phase == EdgePhase) {
            if (first == QLatin1String("Faces"))
                phase = FacePhase;
        } else {
            if (fields.size() < 6 || first.toInt() != faceCount || faceCount >= kMaxFaces) {
                ok = false;
                break;
            }
            const int p = fields.at(3).toInt(), q = fields.at(4).toInt(), r = fields.at(5).toInt();
            // A corner that names no vertex read so far would send the drawing outside the array.
            auto valid = [&](int i) { return i >= 0 && i < vertexCount; };
            if (!valid(p) || !valid(q) || !valid(r)) {
                ok = false;
                break;
            }
            faces.push_back({ p, q, r });
            ++faceCount;
        }
    }
    file.close();
    return ok;
}
