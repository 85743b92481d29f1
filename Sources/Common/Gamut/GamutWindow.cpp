/*
 * Holds the view state of the gamut window, turns mouse, wheel and slot calls into changes of it,
 * and builds the meshes shown for a source and a destination. Most setters only store a value and
 * ask for a repaint; the next frame reads it. The small static functions hold the arithmetic for
 * angles, zoom, draw order and shading, apart from any widget state. The window lists meshes by
 * pointer without owning them: onUpdateGamutGraph creates them, hands them to the caller's two
 * holders and rebuilds the list from there.
 */
#include "GamutWindow.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "Exception.h"
#include "GamutSources.h"
#include "Logger.h"
#include "MainLog.h"

namespace {

// floor keeps the rounding even across zero: -1.2 gives -1, where a plain cast of -0.7 would give
// 0.
int roundHalfUp(double v)
{
    return int(std::floor(v + 0.5));
}

} // namespace

GamutWindow::GamutWindow(QWidget* parent)
    : QGLWidget(QGLFormat(QGL::SampleBuffers), parent)
{
    // The disc texture lives in this static library's resources.
    Q_INIT_RESOURCE(gamut_qrc);
    setAutoFillBackground(false);
    setupLighting();
    GamutDescription::fillProfilePalette();
}

GamutWindow::~GamutWindow() = default;

// The listed meshes must stay alive while they are listed, since every frame dereferences them.
void GamutWindow::setGamuts(const QList<GamutDescription*>& list)
{
    gamuts = list;
}

void GamutWindow::clearGamuts()
{
    gamuts.clear();
}

void GamutWindow::setLinkPageLook()
{
    pointSize = 2.0f;
    SetBackgroundColor(QColor(128, 128, 128));
    SetAxisColor(QColor(255, 255, 255));
}

QImage GamutWindow::legendImage() const
{
    if (gamuts.isEmpty())
        return QImage();
    const int swatch = 12;
    const int gap = 6;
    const QFontMetrics metrics(font());
    // A font 15 pixels high gives rows of 19, and the swatch then starts 3 pixels down in its row.
    // Two such rows make an image 46 high with the margins.
    const int rowHeight = std::max(metrics.height(), swatch) + 4;
    int textWidth = 0;
    for (const GamutDescription* mesh : gamuts)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(mesh->displayName));
    // The names stand on a plate of their own: the view's grey and the gamuts' colours behind them
    // leave no light text readable.
    QImage legend(kLegendMargin * 2 + swatch + gap + textWidth + 2, kLegendMargin * 2 + rowHeight * gamuts.size(),
        QImage::Format_ARGB32);
    legend.fill(kLegendPlate);
    QPainter painter(&legend);
    painter.setFont(font());
    painter.translate(kLegendMargin, kLegendMargin);
    for (int row = 0; row < gamuts.size(); ++row) {
        const GamutDescription* mesh = gamuts.at(row);
        const QRect box(0, row * rowHeight + (rowHeight - swatch) / 2, swatch, swatch);
        // A hidden gamut keeps its row, with only the swatch's outline.
        if (mesh->visible) {
            painter.fillRect(box, mesh->surfaceColor);
        } else {
            painter.setPen(mesh->surfaceColor);
            // drawRect with a one-pixel pen reaches one pixel past the rectangle's width and
            // height; the adjustment keeps the outline as large as a filled swatch.
            painter.drawRect(box.adjusted(0, 0, -1, -1));
        }
        // Set for every row, because a hidden gamut has just changed the pen to its own colour.
        painter.setPen(axisColor);
        painter.drawText(
            QRect(swatch + gap, row * rowHeight, textWidth + 2, rowHeight), Qt::AlignVCenter, mesh->displayName);
    }
    return legend;
}

QSize GamutWindow::sizeHint() const
{
    return QSize(1000, 300);
}

// Half a degree per pixel, with fractions cut off. From 40, a drag of 10 gives 45 and one of -100
// gives -10, which wraps to 350. The single added turn covers sums down to -360.
double GamutWindow::dragAngle(double angle, int delta)
{
    return double((int(delta * 0.5 + angle) + 360) % 360);
}

// A usual wheel notch of 120 changes the zoom by 4.8. With the default extents of 320 and 10 the
// zoom has to stay above -310; a step past that is refused whole, not cut to fit.
float GamutWindow::wheelZoom(float zoom, int delta, double baseExtent, double minimumExtent)
{
    const float z = zoom + float(delta) * 0.04f;
    return z + baseExtent > minimumExtent ? z : zoom;
}

double GamutWindow::halfExtent(double baseExtent, float zoom, double minimumExtent)
{
    return std::max(baseExtent + zoom, minimumExtent) * 0.5;
}

// Transparent surfaces go last so that they blend over the opaque meshes. Among themselves they
// compare equal, and the stable sort keeps them in list order.
void GamutWindow::sortDrawOrder(std::vector<DrawEntry>& entries)
{
    auto transparent
        = [](const DrawEntry& e) { return (e.mesh->drawFlags & DrawSurface) && (e.mesh->drawFlags & DrawTransparent); };
    std::stable_sort(entries.begin(), entries.end(), [&](const DrawEntry& a, const DrawEntry& b) {
        const bool ta = transparent(a), tb = transparent(b);
        if (ta != tb)
            return tb;
        return !ta && a.depth < b.depth;
    });
}

// Linear interpolation in a small table. For d = 0.45 the bisection ends between 0.4 and 0.5, and
// the result is 0.5 + 0.5 * 0.05 / 0.1 = 0.75.
double GamutWindow::faceNormalWeight(double d)
{
    static const double xs[] = { 0, 0.3, 0.4, 0.5, 1000 };
    static const double ys[] = { 0, 0, 0.5, 1, 1 };
    // The segment of d, found by bisection; beyond the ends the outer segments go on.
    int lo = 0, hi = 4;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        (d < xs[mid] ? hi : lo) = mid;
    }
    return ys[lo] + (ys[hi] - ys[lo]) * (d - xs[lo]) / (xs[hi] - xs[lo]);
}

void GamutWindow::setGamutSorting(bool gamutSortingON)
{
    gamutSorting = gamutSortingON;
    update();
}

void GamutWindow::setGamutDepthTesting(bool depthTestingForGamutObjectsON)
{
    depthTesting = depthTestingForGamutObjectsON;
    update();
}

// Brings -30 to 330. This stores the angle without asking for a repaint, as does setRotation.
void GamutWindow::setTilt(int angle)
{
    tiltAngle = (angle + 360) % 360;
}

void GamutWindow::setRotation(int angle)
{
    rotationAngle = (angle + 360) % 360;
}

void GamutWindow::setZAxisValue(int zValue)
{
    // Matches the meshes' shift of -50 along L*: -50 is the height of L* 0 and 50 that of L* 100.
    discHeight = std::clamp(zValue, -50, 50);
    update();
}

void GamutWindow::SetBackgroundColor(QColor color)
{
    backgroundColor = color;
    update();
}

void GamutWindow::SetAxisColor(QColor color)
{
    axisColor = color;
    update();
}

QColor GamutWindow::GetBackgroundColor()
{
    return backgroundColor;
}

void GamutWindow::EnableImprovedShadingMode(bool enable)
{
    improvedShading = enable;
    update();
}

void GamutWindow::animate()
{
    update();
}

// Records the starting point, so that the first move is measured from the press and not from an
// older position.
void GamutWindow::mousePressEvent(QMouseEvent* event)
{
    lastMousePos[0] = roundHalfUp(event->localPos().x());
    lastMousePos[1] = roundHalfUp(event->localPos().y());
}

void GamutWindow::mouseMoveEvent(QMouseEvent* event)
{
    const int x = roundHalfUp(event->localPos().x());
    const int y = roundHalfUp(event->localPos().y());
    const int dx = x - lastMousePos[0];
    const int dy = y - lastMousePos[1];
    if (event->buttons() & Qt::LeftButton) {
        tiltAngle = dragAngle(tiltAngle, dy);
        rotationAngle = dragAngle(rotationAngle, dx);
    } else if (event->buttons() & Qt::RightButton) {
        panX += dx * 0.1;
        // Widget y grows downwards and scene y upwards, hence the minus. A drag of 30 pixels moves
        // the scene by 3 units.
        panY += -dy * 0.1;
    }
    // Stored on every move, so each event adds only the distance since the one before.
    lastMousePos[0] = x;
    lastMousePos[1] = y;
    update();
}

void GamutWindow::wheelEvent(QWheelEvent* event)
{
    event->accept();
    const QPoint d = event->angleDelta();
    // The larger of the two directions counts, so a wheel that reports sideways motion zooms as
    // well.
    const int delta = std::abs(d.x()) > std::abs(d.y()) ? d.x() : d.y();
    zoom = wheelZoom(zoom, delta, baseExtent, minimumExtent);
    update();
}

void GamutWindow::showEvent(QShowEvent*) { }

// Builds a mesh from the profile, or from the patches when the name is empty, and puts it in the
// source or destination holder. A holder must contain null or a mesh made with new, because the
// old one is deleted here. When no mesh results, the function returns before the holders and the
// list are touched.
void GamutWindow::onUpdateGamutGraph(const QString& profileName, PatchList_t patches, bool hasMeasurements,
    bool updateSource, GamutDescription** sourceGamut, GamutDescription** destinationGamut, bool showSource,
    bool showDestination)
{
    currentProfilePath = profileName;
    GamutDescription* mesh = nullptr;
    // An exception must not reach Qt's event loop, which would end the program: the failure is
    // logged and the view stays as it was.
    try {
        std::vector<GamutVertex> vertices;
        std::vector<GamutFace> faces;
        int vertexCount = -1, faceCount = -1;
        if (!profileName.isEmpty()) {
            gamutFromProfile(vertices, faces, vertexCount, faceCount, patches, hasMeasurements, profileName);
            if (vertexCount <= 0 || faceCount <= 0 || vertices.empty() || faces.empty())
                return;
            mesh = new GamutDescription(std::move(vertices), std::move(faces));
            mesh->drawFlags = DrawSurface | DrawTransparent | DrawWireframe;
        } else {
            gamutFromPatches(vertices, vertexCount, patches, hasMeasurements);
            if (vertexCount <= 0 || vertices.empty())
                return;
            mesh = new GamutDescription(std::move(vertices), {});
            mesh->drawFlags = DrawPoints;
        }
    } catch (const Exception& e) {
        mainLog()->error(VELQUOR_LOCATION, e.text());
        return;
    }
    mesh->path = profileName;
    const QString baseName = QFileInfo(profileName).fileName();
    GamutDescription** held = nullptr;
    if (updateSource) {
        mesh->surfaceColor = QColor(49, 130, 189);
        mesh->lineColor = QColor(8, 81, 156);
        mesh->displayName = tr("Source:  ") + baseName;
        held = sourceGamut;
    } else {
        mesh->surfaceColor = QColor(244, 109, 67);
        mesh->lineColor = QColor(215, 48, 39);
        mesh->displayName = tr("Destination:  ") + baseName;
        held = destinationGamut;
    }
    if (held) {
        delete *held;
        *held = mesh;
    }
    // The list may still point to the mesh just deleted, so it is rebuilt from the holders before
    // anything is painted.
    gamuts.clear();
    if (sourceGamut && *sourceGamut) {
        (*sourceGamut)->visible = showSource;
        gamuts.append(*sourceGamut);
    }
    if (destinationGamut && *destinationGamut) {
        (*destinationGamut)->visible = showDestination;
        gamuts.append(*destinationGamut);
    }
    // Without a holder nothing would own the mesh.
    if (!held)
        delete mesh;
    // Overrides an earlier setGamutDepthTesting, so transparent surfaces blend by face order
    // alone.
    depthTesting = false;
    update();
    // update() only schedules a repaint; this one draws at once.
    updateGL();
}
