// The 3-D view of colour gamuts in L*a*b*: meshes over a*, b* and L* axes, turned and moved
// with the mouse and zoomed with the wheel.
#ifndef VELQUOR_GAMUTWINDOW_H
#define VELQUOR_GAMUTWINDOW_H

#include <QColor>
#include <QGLWidget>
#include <QImage>
#include <QList>
#include <QString>

#include <vector>

#include "GamutDescription.h"
#include "PatchList.h"

class GamutWindow : public QGLWidget {
    Q_OBJECT

public:
    explicit GamutWindow(QWidget* parent = nullptr);
    ~GamutWindow() override;

    // The pointers, not the meshes; the caller repaints.
    void setGamuts(const QList<GamutDescription*>& list);
    void clearGamuts();
    // The look of the profile pages: grey ground, white axes, larger points; repaints.
    void setLinkPageLook();
    // Names and colours of the listed gamuts over the view, a hidden one with an empty swatch.
    bool showLegend = false;
    // The legend as it is drawn: a row per listed gamut on a dark plate; null with none listed.
    QImage legendImage() const;
    // The legend's plate around its rows, and its width.
    static constexpr QRgb kLegendPlate = 0xff282828;
    static constexpr int kLegendMargin = 4;
    QSize sizeHint() const override;

    // The angle after a drag of delta pixels: whole degrees, 0..359.
    static double dragAngle(double angle, int delta);
    // The zoom after a wheel turn of delta eighths of a degree; unchanged when the view would
    // shrink to the minimum.
    static float wheelZoom(float zoom, int delta, double baseExtent, double minimumExtent);
    // Half the visible height of the scene.
    static double halfExtent(double baseExtent, float zoom, double minimumExtent);
    // The mesh order of a frame: opaque meshes by ascending depth, transparent surfaces last.
    struct DrawEntry {
        GamutDescription* mesh = nullptr;
        float depth = 0;
        QString name;
    };
    static void sortDrawOrder(std::vector<DrawEntry>& entries);
    // Improved shading's share of the face normal for a normal difference of d.
    static double faceNormalWeight(double d);
    static void drawPointGlyph(double s, double x, double y, double z);

public slots:
    void setGamutSorting(bool gamutSortingON);
    void setGamutDepthTesting(bool depthTestingForGamutObjectsON);
    void setTilt(int angle);
    void setRotation(int angle);
    void setZAxisValue(int zValue);
    void SetBackgroundColor(QColor color);
    void SetAxisColor(QColor color);
    QColor GetBackgroundColor();
    void EnableImprovedShadingMode(bool enable);
    void animate();
    void onUpdateGamutGraph(const QString& profileName, PatchList_t patches, bool hasMeasurements, bool updateSource,
        GamutDescription** sourceGamut, GamutDescription** destinationGamut, bool showSource, bool showDestination);

protected:
    void setupProjection(int width, int height);
    void setupLighting();
    void drawAxes(double x, double y, double z, double lLength, double abLength);
    void drawSurface(GamutDescription* mesh);
    void drawWireframe(GamutDescription* mesh);
    void drawPoints(GamutDescription* mesh);
    void drawImprovedTriangle(GamutDescription* mesh, int record);
    void drawLabDisc(double height);
    void drawLegend();

    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;

    QString currentProfilePath;
    double tiltAngle = 40;
    double rotationAngle = 20;
    double spinAngle = 0;
    double panX = 0, panY = 0;
    double offsetX = 0, offsetY = -10, offsetZ = 0;
    double baseExtent = 320;
    double minimumExtent = 10;
    float zoom = 0;
    int lastMousePos[2] = { 0, 0 };
    float pointSize = 1.0f;
    double abAxisLength = 256;
    double lAxisLength = 100;
    double discHeight = -50;
    bool showDisc = false;
    QColor backgroundColor { 100, 100, 100 };
    QColor axisColor { 255, 255, 255 };
    bool improvedShading = true;
    QImage discImage;
    float ambientLevel = 0.14f;
    float specularLevel = 0.13f;
    float diffuseLevel = 0.5f;
    bool gamutSorting = true;
    bool depthTesting = true;
    QList<GamutDescription*> gamuts;
    unsigned int discTexture = 0;
    // Sized to gamuts every frame, so every mesh of the list is drawn.
    std::vector<DrawEntry> drawOrder;
};

#endif
