// The scene a printed chart is shown on page by page while it is measured: one item per patch by
// its row and column, and an animated highlight (a row, two rows, a column or one patch) that
// marks where the instrument goes next.
#ifndef VELQUOR_PATCHGRIDSCENE_H
#define VELQUOR_PATCHGRIDSCENE_H

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QHash>
#include <QObject>
#include <QPair>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QVector>

#include "ComparisonPicture.h"

namespace ZVCT {
class Patch;
}

class DataAnalysisModel;
class MeasurementModel;
class QAbstractItemModel;
class QGraphicsSceneMouseEvent;
class PatchControlItem;

// A pixmap item whose position a property animation can move.
class PixmapItem : public QObject, public QGraphicsPixmapItem {
    Q_OBJECT
    Q_PROPERTY(QPointF pos READ pos WRITE setPos)
public:
    explicit PixmapItem(const QPixmap& pixmap)
        : QGraphicsPixmapItem(pixmap)
    {
    }
};

class PatchGridScene : public QGraphicsScene, public ComparisonPicture {
    Q_OBJECT
public:
    explicit PatchGridScene(QObject* parent = nullptr);

    // The owner clears the scene and sets its rectangle first.
    virtual void drawPage(MeasurementModel* model, int page);
    void clearPatches();
    // Whether drawing that page again would make the very items the scene holds: the same patches
    // at the same places, the same highlight pictures, nothing shown that a new drawing hides.
    virtual bool showsPage(MeasurementModel* model, int page) const;
    // Paints again the patch items that would now look other than they did. The items keep their
    // last paint, so every change of a patch's look on a drawn page ends here or in refreshPatchAt.
    void refreshChangedPatches();

    void setHighlightMode(const int& mode);
    void highlightFirst();
    void highlightFirstIfNone();
    void selectNext();
    void clearHighlight();
    bool hasSelection() const;
    int selectedRowIndex() const { return m_selectedRow; }
    int selectedColumnIndex() const { return m_selectedColumn; }
    int highlightMode() const { return m_highlightMode; }
    void setSelectOnRelease(bool on) { m_selectOnRelease = on; }
    void setCellSize(int width, int height);

    // 1-based; the first patch item in descending stacking order at that place.
    void selectRow(int row);
    void selectColumn(int column);
    bool selectPatch(int row, int column);

    void moveHighlightTo(QGraphicsItem* item);
    // Repaints the item of the patch at that place (0-based), whose measurements changed.
    void refreshPatchAt(int row, int column);
    PixmapItem* addHighlightItem(const QPixmap& picture);
    void createHighlightItems(int columns, int rows);

    // For tests and subclasses: the highlight pictures of the page drawn last, null once cleared.
    PixmapItem* rowHighlight() const { return m_rowHighlight; }
    PixmapItem* doubleRowHighlight() const { return m_doubleRowHighlight; }
    PixmapItem* columnHighlight() const { return m_columnHighlight; }
    PixmapItem* patchHighlight() const { return m_patchHighlight; }
    int rows() const { return m_rows; }
    int columns() const { return m_columns; }

    // The comparison picture of the data analysis, one 25-unit item per model row: kind 0 at the
    // patches' chart locations with the pages side by side, 1 in printer QA on one page at the
    // wedge's own locations, else at the QA reference chart's where the wedge's fold onto each other
    // (elsewhere rows of int(sqrt(n)) + 1), 2 rows of value, 3 columns of value; unusable locations
    // fall back to columns of int(sqrt(n)). Writes the picture's width and height.
    void drawPatches(const QList<ZVCT::Patch>& patches, QAbstractItemModel* model, DataAnalysisModel* dataModel,
        int columnCount, int kind, int value, QRectF& size);
    // One rectangle per page in scene units, laid left to right 50 units apart; false (partly
    // filled) at the first unusable location, with an error line.
    bool computePageRects(const QList<ZVCT::Patch>& patches, QVector<QRect>& rects, bool singlePage);
    // Whether the first count patches have places of their own on one page: none unusable, no two
    // alike (a reference data set without a layout puts every patch in one place).
    static bool placesApartOnOnePage(const QList<ZVCT::Patch>& patches, int count);

    // The data-analysis page's picture.
    QGraphicsScene* scene() override { return this; }
    void drawComparison(const QList<ZVCT::Patch>& patches, QAbstractItemModel* model, DataAnalysisModel* dataModel,
        int column, int kind, int value, QRectF& size) override
    {
        drawPatches(patches, model, dataModel, column, kind, value, size);
    }
    // Makes the data-analysis pages draw their comparisons on this scene.
    static void installAsComparisonPicture();

    bool doubleClickEnabled = true;
    int cellWidth = 100;
    int cellHeight = 100;

signals:
    void sgColorSelected(int rowIndex, int columnIndex);
    // The user clicked a patch, just before its sgColorSelected.
    void sgPatchPicked(int rowIndex, int columnIndex);
    // The user double-clicked the chart, after the double click's own selection.
    void sgDoubleClicked();
    void sgPatchMouseHover(const QAbstractItemModel* m, int row);
    void sgPatchMouseExit();

public slots:
    // Copies the row's AnnotationData (role 257, column 0) into each comparison item.
    void onModelAnnotationsChanged();

protected:
    // The visible items in stacking order: the topmost last when ascending, first when descending.
    QList<QGraphicsItem*> itemsInStackingOrder(Qt::SortOrder order) const;
    // The topmost patch item at that place (0-based; -1 matches any row or column), or null.
    PatchControlItem* walkFor(int row, int column) const;
    virtual void mouseHoverEvent(QGraphicsSceneMouseEvent* event);
    bool event(QEvent* e) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

    int m_rows = -1;
    int m_columns = -1;

private:
    PixmapItem* highlightOfMode(int mode) const;
    void indexPatchItems(const QVector<PatchControlItem*>& placed);
    bool indexValid() const { return !m_indexOwner.isNull(); }
    void forgetHighlights();
    // What drawPage makes of a page: compared before drawing the same page again.
    struct PageDrawing {
        const MeasurementModel* model = nullptr;
        const void* chart = nullptr;
        int page = 0;
        int rows = 0;
        int columns = 0;
        int cellWidth = 0;
        int cellHeight = 0;
        int highlightMode = 0;
        bool measuredOnly = false;
        // Each patch of the page and its row and column, in the model's order.
        QVector<QPair<const ZVCT::Patch*, quint64>> patches;
    };
    PageDrawing drawingOf(MeasurementModel* model, int page) const;
    bool selectItemAt(const QPointF& scenePos);
    void followDisplay();

    // Null again once the scene's items are cleared.
    QPointer<PixmapItem> m_rowHighlight;
    QPointer<PixmapItem> m_columnHighlight;
    QPointer<PixmapItem> m_patchHighlight;
    QPointer<PixmapItem> m_doubleRowHighlight;
    // Where each patch item sits, the topmost winning, for the page drawn last; usable while the
    // row highlight made with it lives (clearing the scene deletes both). -1 keys a whole row or column.
    QHash<quint64, PatchControlItem*> m_index;
    QPointer<PixmapItem> m_indexOwner;
    // The page drawn last, while the row highlight made with it lives.
    PageDrawing m_drawing;
    QPointer<PixmapItem> m_drawingOwner;
    // The highlight pictures at the sizes drawn so far, by picture and size.
    QHash<QString, QPixmap> m_scaledHighlights;
    int m_display = 0;
    QMetaObject::Connection m_focusScreen;
    int m_highlightMode = 0;
    bool m_selectOnRelease = false;
    bool m_releaseEndsDoubleClick = false;
    int m_selectedColumn = -1;
    int m_selectedRow = -1;
};

#endif
