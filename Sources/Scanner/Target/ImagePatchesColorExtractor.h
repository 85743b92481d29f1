// Patch data from four crop corners: one colour per patch of a rows x columns grid laid in
// perspective between the corners, or the corners of each patch's sample square for drawing.
#ifndef VELQUOR_IMAGEPATCHESCOLOREXTRACTOR_H
#define VELQUOR_IMAGEPATCHESCOLOREXTRACTOR_H

#include <QColor>
#include <QGraphicsItem>
#include <QList>
#include <QPoint>

class ImageProcessor;
class PatchGrid;

class ImagePatchesColorExtractor {
public:
    // The one instance the target images share.
    static ImagePatchesColorExtractor& instance();

    // Corners top-left, top-right, bottom-left, bottom-right. Empty when the grid is not valid or
    // any patch fails; the processor's fixedInset chooses the grid region.
    QList<QColor> extractColors(int rows, int columns, const QPoint& c0, const QPoint& c1, const QPoint& c2,
        const QPoint& c3, ImageProcessor* processor) const;
    // Four points per patch (top-left, top-right, bottom-left, bottom-right of its sample square),
    // rows x columns x 4 in patch order; a patch without a sampler gets four points at (0, 0).
    QList<QPoint> patchCorners(int rows, int columns, const QPoint& c0, const QPoint& c1, const QPoint& c2,
        const QPoint& c3, bool fixedInset) const;

private:
    void setupGrid(int rows, int columns, const QPoint& c0, const QPoint& c1, const QPoint& c2, const QPoint& c3,
        PatchGrid& grid, bool fixedInset) const;
};

// The sample squares of a grid as green outlines over the scan, at z 1 with the crop marks.
class GridItem : public QGraphicsItem {
public:
    explicit GridItem(QGraphicsItem* parent = nullptr);

    // Groups of four points: top-left, top-right, bottom-left, bottom-right of one square.
    void setPoints(const QList<QPoint>& points);
    const QList<QPoint>& points() const { return m_points; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QList<QPoint> m_points;
};

#endif
