// One colour gamut as a triangle mesh or a point cloud in L*a*b*, with what the 3-D viewer needs
// to draw it: normals, a face draw list with centroids, the winding check and the depth sort.
#ifndef VELQUOR_GAMUTDESCRIPTION_H
#define VELQUOR_GAMUTDESCRIPTION_H

#include <QColor>
#include <QList>
#include <QString>

#include <cstdint>
#include <vector>

// x = a*, y = b*, z = L*; also a normal.
struct GamutVertex {
    float x = 0, y = 0, z = 0;
};

// Corners P, Q, R of a triangle.
struct GamutFace {
    std::int32_t p = 0, q = 0, r = 0;
};

// The indices first, so that a record can be handed to the renderer as a run of three indices.
struct GamutFaceRecord {
    std::int32_t p = 0, q = 0, r = 0;
    float depth = 0;
    float cx = 0, cy = 0, cz = 0;
};

enum GamutDrawFlag {
    DrawSurface = 1,
    DrawTransparent = 2,
    DrawWireframe = 4,
    DrawPoints = 8,
};

class GamutDescription {
public:
    // Where the text loader stops: past this a file is refused rather than grown without end.
    static constexpr int kMaxVertices = 2000000;
    static constexpr int kMaxFaces = 4000000;

    GamutDescription() = default;
    // Takes the arrays over and builds the draw data; faces may be empty (a point cloud).
    GamutDescription(std::vector<GamutVertex>&& vertices, std::vector<GamutFace>&& faces);
    GamutDescription(const GamutDescription&) = delete;
    GamutDescription& operator=(const GamutDescription&) = delete;
    virtual ~GamutDescription();

    // Name and path; colours and draw flags 7 from the palette slot once a viewer filled it.
    void setProfileSlot(int slot, const QString& name, const QString& path);
    // Replaces vertices and faces with those of a text mesh file; builds no draw data. False for
    // a file that cannot be opened (the mesh unchanged) or a bad line (what came before it kept).
    bool loadFromFile(const QString& path);
    void updateDrawData();
    // m is a 4x4 matrix column by column; the normals are not recomputed.
    void transform(const double m[16]);
    // m is the modelview as OpenGL returns it; records end far to near.
    void sortFacesByDepth(const float m[16]);

    // False, out untouched, for a degenerate triangle.
    static bool faceNormal(const GamutVertex& p, const GamutVertex& q, const GamutVertex& r, GamutVertex& out);
    void computeVertexNormals();
    void buildFaceRecords();
    // frontFace is GL_CW or GL_CCW.
    void orientFaceRecords(unsigned int frontFace);
    void releaseArrays();

    // The profile palette: empty until the first viewer fills it.
    static QList<QColor> gamutSurfacePalette;
    static QList<QColor> gamutLinePalette;
    static void fillProfilePalette();
    // For tests: the state before any viewer existed.
    static void resetProfilePalette();

    std::vector<GamutVertex> vertices;
    int vertexCount = 0;
    std::vector<GamutFace> faces;
    int faceCount = 0;
    std::vector<GamutVertex> vertexNormals;
    std::vector<GamutFaceRecord> faceRecords;
    int vertexCapacity = 20000;
    int faceCapacity = 30000;
    QString displayName;
    QString path;
    QColor surfaceColor { 0, 255, 0 };
    QColor lineColor { 255, 255, 255 };
    bool visible = true;
    int drawFlags = DrawSurface;
    int alpha = 100;
    float minDepth = 0;
    float maxDepth = 0;

private:
    std::vector<GamutFaceRecord> m_sortScratch;
};

#endif
