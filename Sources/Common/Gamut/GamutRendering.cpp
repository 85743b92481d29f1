// How the gamut window draws a frame with fixed-function OpenGL.
#include <GL/glu.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "GamutSources.h"
#include "GamutWindow.h"

// The projection is orthographic, so size on screen follows the zoom and not the distance. The
// aspect ratio widens x only: at the default extent e is 160, and a 1000 by 500 widget shows x
// from -320 to 320 and y from -160 to 160. GL_MODELVIEW is left selected with identity on top,
// which is why paintGL pushes its matrix before calling this.
void GamutWindow::setupProjection(int width, int height)
{
    makeCurrent();
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double e = halfExtent(baseExtent, zoom, minimumExtent);
    // A height of 0 would divide by zero; the ratio then falls back to 1.
    const double aspect = height > 0 ? double(float(width) / float(height)) : 1.0;
    glOrtho(-e * aspect, e * aspect, -e, e, -1000, 1000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void GamutWindow::resizeGL(int width, int height)
{
    setupProjection(width, height);
}

void GamutWindow::initializeGL()
{
    discImage = QGLWidget::convertToGLFormat(QImage(QStringLiteral(":Images/Data/ABTexture.png")));
    glClearColor(backgroundColor.redF(), backgroundColor.greenF(), backgroundColor.blueF(), 1.0);
    // Under GL_FLAT a triangle takes the lit colour of its last corner.
    glShadeModel(GL_FLAT);
    glEnable(GL_DEPTH_TEST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    discTexture = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
    if (!discImage.isNull())
        glTexImage2D(GL_TEXTURE_2D, 0, 3, discImage.width(), discImage.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
            discImage.constBits());
    // The default minifying filter needs mipmaps. Only level 0 is loaded, so without GL_LINEAR the
    // texture would be incomplete and would not be applied.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// drawSurface and drawWireframe run this for every mesh, because drawAxes switches lighting off
// earlier in the same frame.
void GamutWindow::setupLighting()
{
    // The constructor runs this before any context exists; the frame runs it again.
    if (!context() || !context()->isValid())
        return;
    makeCurrent();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // GL transforms a light position by the modelview matrix current at the call. With identity
    // loaded the light stays fixed to the viewer while the gamut turns, and the w of 0 makes the
    // position a direction.
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glFrontFace(GL_CW);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_LIGHTING);
    const GLfloat ambient[] = { ambientLevel, ambientLevel, ambientLevel, 1 };
    const GLfloat diffuse[] = { diffuseLevel, diffuseLevel, diffuseLevel, 1 };
    const GLfloat specular[] = { specularLevel, specularLevel, specularLevel, 1 };
    const GLfloat position[] = { 0.2f, -0.2f, -0.5f, 0 };
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glEnable(GL_LIGHT0);
    // With colour material on, glColor supplies the ambient and diffuse material, so the mesh
    // colour and its alpha still count while lighting is enabled.
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    const GLfloat white[] = { 1, 1, 1, 1 };
    glMaterialfv(GL_FRONT, GL_SPECULAR, white);
    glMaterialf(GL_FRONT, GL_SHININESS, 80);
    glPopMatrix();
}

void GamutWindow::paintGL()
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    setupProjection(width(), height());
    glClearColor(backgroundColor.redF(), backgroundColor.greenF(), backgroundColor.blueF(), 1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Vertices go through these calls in reverse order. The -90 degree turn about x comes first
    // and takes (a*, b*, L*) = (10, 20, 50) to (10, 50, -20), which stands L* upright. Spin,
    // rotation and tilt follow, and the shift comes last, so panning moves along the screen axes
    // at any angle.
    glTranslated(offsetX + panX, offsetY + panY, offsetZ);
    glRotated(tiltAngle, 1, 0, 0);
    glRotated(rotationAngle, 0, 1, 0);
    glRotated(spinAngle, 0, 0, 1);
    glRotated(-90, 1, 0, 0);
    drawAxes(0, 0, 0, lAxisLength, abAxisLength);

    glPushMatrix();
    GLfloat modelview[16];
    // The depths that order the meshes must belong to this frame's view, so each mesh is sorted
    // with this matrix before its maxDepth is read. Hidden meshes are sorted too and skipped only
    // when drawing.
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    drawOrder.assign(size_t(gamuts.size()), DrawEntry());
    for (int i = 0; i < gamuts.size(); ++i) {
        GamutDescription* mesh = gamuts.at(i);
        mesh->sortFacesByDepth(modelview);
        drawOrder[size_t(i)] = { mesh, mesh->maxDepth, mesh->displayName };
    }
    if (gamutSorting)
        sortDrawOrder(drawOrder);
    for (const DrawEntry& entry : drawOrder) {
        GamutDescription* mesh = entry.mesh;
        if (!mesh->visible)
            continue;
        if (mesh->drawFlags & DrawSurface)
            drawSurface(mesh);
        // The wireframe comes after the fill of the same mesh, so its lines are laid over the
        // surface.
        if (mesh->drawFlags & DrawWireframe)
            drawWireframe(mesh);
        if (mesh->drawFlags & DrawPoints)
            drawPoints(mesh);
    }
    glPopMatrix();
    if (showDisc)
        drawLabDisc(discHeight);
    glPopMatrix();
    if (showLegend)
        drawLegend();
}

void GamutWindow::drawLegend()
{
    // QImage stores the top row first while glDrawPixels fills from the bottom up, hence the
    // mirroring. RGBA8888 gives the byte order that GL_RGBA with GL_UNSIGNED_BYTE reads.
    const QImage legend = legendImage().mirrored().convertToFormat(QImage::Format_RGBA8888);
    if (legend.isNull())
        return;
    const int margin = 10;
    // The attribute stack brings back the enable flags and the blend function but not the
    // matrices, so those are pushed and popped separately below.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit is one widget pixel here, with the origin at the lower left.
    glOrtho(0, width(), 0, height(), -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Pixels go up from the raster position: the legend's lower left corner.
    glRasterPos2i(margin, std::max(height() - margin - legend.height(), 0));
    // The clamp above keeps y at 0 or more: a raster position outside the view is invalid, and GL
    // would then drop the whole image. A legend 50 high in a view 300 high starts at y 240; in a
    // view 40 high it starts at 0 instead of -20.
    glDrawPixels(legend.width(), legend.height(), GL_RGBA, GL_UNSIGNED_BYTE, legend.constBits());
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

// The a* and b* axes lie in the plane of the lower end of L*, each in two colours that meet at the
// centre. With the default lengths they run from -128 to 128 at z -50, and the L* axis runs from
// -50 up to 55.
void GamutWindow::drawAxes(double x, double y, double z, double lLength, double abLength)
{
    const double h = lLength / 2;
    const double k = abLength / 2;
    glPushMatrix();
    glTranslated(x, y, z);
    glLineWidth(2);
    // With lighting on, the axes would be shaded by the light instead of showing their plain
    // colours.
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    struct Line {
        Qt::GlobalColor colour;
        double from[3], to[3];
    };
    const Line lines[] = {
        { Qt::green, { -k, 0, -h }, { 0, 0, -h } },
        { Qt::red, { 0, 0, -h }, { k, 0, -h } },
        { Qt::blue, { 0, -k, -h }, { 0, 0, -h } },
        { Qt::yellow, { 0, 0, -h }, { 0, k, -h } },
        { Qt::white, { 0, 0, h + 5 }, { 0, 0, -h } },
    };
    glBegin(GL_LINES);
    for (const Line& line : lines) {
        const QColor c(line.colour);
        glColor3ub(GLubyte(c.red()), GLubyte(c.green()), GLubyte(c.blue()));
        glVertex3dv(line.from);
        glVertex3dv(line.to);
    }
    glEnd();
    glColor4ub(
        GLubyte(axisColor.red()), GLubyte(axisColor.green()), GLubyte(axisColor.blue()), GLubyte(axisColor.alpha()));
    glPopMatrix();
}

namespace {

// Line and polygon smoothing write edge coverage into alpha, so they need blending to show.
// Blending therefore stays on for opaque meshes too, whose alpha of 255 still covers what lies
// behind.
void commonSurfaceState()
{
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glHint(GL_LINE_SMOOTH_HINT, GL_DONT_CARE);
    glEnable(GL_POLYGON_SMOOTH);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
}

// The three indices of every record, in the records' order: the records carry depth and centroid
// between their index triples, so they are gathered into one buffer and drawn with one call.
void drawRecords(const GamutDescription* mesh)
{
    // The buffer keeps its capacity between calls, so redrawing meshes of the same size allocates
    // nothing. It can be shared because glDrawElements has read the client memory by the time it
    // returns.
    static thread_local std::vector<GLuint> indices;
    indices.resize(mesh->faceRecords.size() * 3);
    size_t k = 0;
    for (const GamutFaceRecord& rec : mesh->faceRecords) {
        indices[k++] = GLuint(rec.p);
        indices[k++] = GLuint(rec.q);
        indices[k++] = GLuint(rec.r);
    }
    // GL reads the vertex and normal arrays the caller has set, and does not check the indices
    // against their length.
    if (!indices.empty())
        glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_INT, indices.data());
}

} // namespace

namespace {

// A mesh loaded from a file has no draw data until updateDrawData; the arrays GL reads must be there.
bool hasDrawData(const GamutDescription* mesh)
{
    // The count can be -1; converted straight to size_t it would become a huge number, so it is
    // raised to 0 first.
    return mesh->vertexNormals.size() >= size_t(std::max(mesh->vertexCount, 0))
        && mesh->vertices.size() >= size_t(std::max(mesh->vertexCount, 0));
}

} // namespace

void GamutWindow::drawSurface(GamutDescription* mesh)
{
    if (!hasDrawData(mesh))
        return;
    glPushMatrix();
    setupLighting();
    commonSurfaceState();
    glPolygonMode(GL_FRONT, GL_FILL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    // GL keeps only the address, so the mesh's vectors must not be resized or freed before the
    // draw call has read them.
    glVertexPointer(3, GL_FLOAT, 0, mesh->vertices.data());
    glNormalPointer(GL_FLOAT, 0, mesh->vertexNormals.data());
    glFrontFace(GL_CW);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Moves L* 0..100 to -50..50, the span of the default L* axis. drawWireframe and drawPoints
    // use the same shift, so the three styles of a mesh coincide.
    glTranslated(0, 0, -50);
    GLfloat modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    // Sorted again because the shift changed the matrix. Blending needs the faces far to near, and
    // the wireframe that may follow reuses this order.
    mesh->sortFacesByDepth(modelview);
    int alpha = 255;
    // With the depth test off nothing is written to the depth buffer either. The far faces of the
    // gamut then show through the near ones, and the result rests on the face order alone.
    if (mesh->drawFlags & DrawTransparent) {
        alpha = mesh->alpha;
        if (depthTesting)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
    } else {
        glEnable(GL_DEPTH_TEST);
    }
    glColor4ub(GLubyte(mesh->surfaceColor.red()), GLubyte(mesh->surfaceColor.green()),
        GLubyte(mesh->surfaceColor.blue()), GLubyte(alpha));
    if (improvedShading) {
        glBegin(GL_TRIANGLES);
        for (int i = 0; i < int(mesh->faceRecords.size()); ++i)
            drawImprovedTriangle(mesh, i);
        glEnd();
    } else {
        drawRecords(mesh);
    }
    glPopMatrix();
}

// Emits one record with each corner's normal blended between the vertex normal and the face
// normal. A degenerate triangle returns before any vertex is sent, so the grouping by threes
// between glBegin and glEnd stays intact.
void GamutWindow::drawImprovedTriangle(GamutDescription* mesh, int record)
{
    const GamutFaceRecord& rec = mesh->faceRecords[size_t(record)];
    const std::int32_t corners[3] = { rec.p, rec.q, rec.r };
    GamutVertex nf;
    if (!GamutDescription::faceNormal(
            mesh->vertices[size_t(rec.p)], mesh->vertices[size_t(rec.q)], mesh->vertices[size_t(rec.r)], nf))
        return;
    // Called between glBegin(GL_TRIANGLES) and glEnd(): three corners make one triangle.
    for (std::int32_t corner : corners) {
        const GamutVertex& nv = mesh->vertexNormals[size_t(corner)];
        const double dx = nv.x - nf.x, dy = nv.y - nf.y, dz = nv.z - nf.z;
        // The length of the difference is tripled before the lookup: a difference of 0.1 or less
        // keeps the vertex normal, 0.15 gives 0.45 and a weight of 0.75, and from about 0.167 on
        // the face normal is used alone.
        const double w = faceNormalWeight(3.0 * std::sqrt(dx * dx + dy * dy + dz * dz));
        glNormal3d((1 - w) * nv.x + w * nf.x, (1 - w) * nv.y + w * nf.y, (1 - w) * nv.z + w * nf.z);
        const GamutVertex& v = mesh->vertices[size_t(corner)];
        glVertex3f(v.x, v.y, v.z);
    }
}

void GamutWindow::drawWireframe(GamutDescription* mesh)
{
    if (!hasDrawData(mesh))
        return;
    glPushMatrix();
    setupLighting();
    commonSurfaceState();
    // drawSurface may have left the test off for a transparent mesh.
    glEnable(GL_DEPTH_TEST);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, mesh->vertices.data());
    glNormalPointer(GL_FLOAT, 0, mesh->vertexNormals.data());
    glTranslated(0, 0, -50);
    glFrontFace(GL_CW);
    glLineWidth(1);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glPolygonMode(GL_FRONT, GL_LINE);
    // Without a surface under it the wireframe takes the surface colour, the one the legend's
    // swatch shows.
    const QColor& c = (mesh->drawFlags & DrawSurface) ? mesh->lineColor : mesh->surfaceColor;
    glColor4ub(GLubyte(c.red()), GLubyte(c.green()), GLubyte(c.blue()), 255);
    // No sort here: the records are in the order left by drawSurface, or by paintGL when the mesh
    // has no surface.
    drawRecords(mesh);
    glPolygonMode(GL_FRONT, GL_FILL);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glPopMatrix();
}

void GamutWindow::drawPoints(GamutDescription* mesh)
{
    glMatrixMode(GL_MODELVIEW);
    glFrontFace(GL_CW);
    glPolygonMode(GL_FRONT, GL_FILL);
    // A point cloud needs only its vertices, so this count is the check here and not hasDrawData.
    if (mesh->vertexCount <= 0)
        return;
    const double s = pointSize * 0.5;
    for (int i = 0; i < mesh->vertexCount; ++i) {
        const GamutVertex& v = mesh->vertices[size_t(i)];
        double r = 0, g = 0, b = 0;
        labToDisplayRgb(v.z, v.x, v.y, r, g, b);
        glColor4ub(GLubyte(int(r)), GLubyte(int(g)), GLubyte(int(b)), 255);
        drawPointGlyph(s, v.x, v.y, double(v.z) - 50);
    }
}

// Draws a small tetrahedron as one strip. Seven vertices make five triangles: the four sides, then
// the first once more. A strip reverses every second triangle, which gives the sides one
// consistent winding for face culling.
void GamutWindow::drawPointGlyph(double s, double x, double y, double z)
{
    glBegin(GL_TRIANGLE_STRIP);
    glVertex3d(x - s, y - s, z - s);
    glVertex3d(x + s, y - s, z - s);
    glVertex3d(x, y + s, z - s);
    glVertex3d(x, y, z + s);
    glVertex3d(x - s, y - s, z - s);
    glVertex3d(x + s, y - s, z - s);
    glVertex3d(x, y + s, z - s);
    glEnd();
}

void GamutWindow::drawLabDisc(double height)
{
    glPushMatrix();
    glDisable(GL_LIGHTING);
    glColor4f(1, 1, 1, 0.8f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_SRC_ALPHA_SATURATE);
    glEnable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT, GL_FILL);
    // The disc has to be visible from below as well as from above.
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    // The texture is stored as RGB, so GL_DECAL replaces the colour and leaves the alpha at the
    // 0.8 set above.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    glBindTexture(GL_TEXTURE_2D, discTexture);
    glTranslated(0, 0, height);
    if (GLUquadric* quadric = gluNewQuadric()) {
        gluQuadricDrawStyle(quadric, GLU_FILL);
        gluQuadricTexture(quadric, GL_TRUE);
        // The radius is half the a*b* axis length, 128 by default, so the rim meets the ends of
        // the axes.
        gluDisk(quadric, 0, abAxisLength / 2, 50, 10);
        gluDeleteQuadric(quadric);
    }
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glPopMatrix();
}
