/*
 * Draws either one page of a measured chart or a comparison of two data sets, and marks and
 * reports the patch, row or column selected on a page. drawPage() places one item per patch,
 * indexes them by place and adds four hidden highlight pictures; the select methods look a patch
 * up through walkFor() and move the picture of the current mode. drawPatches() replaces the
 * contents with comparison items, whose annotations come from the model. Selections count from
 * one, patch locations from zero. Changing the page takes clearPatches() and then drawPage(); the
 * selection outlives the clearing, so the new page can restore it.
 */
#include "PatchGridScene.h"

#include <QAbstractItemModel>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsSceneMouseEvent>
#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>
#include <QSet>
#include <QWindow>

#include <algorithm>
#include <cmath>

#include "AnnotationData.h"
#include "ColorValue.h"
#include "MainLog.h"
#include "MeasurementDetailModel.h"
#include "MeasurementModel.h"
#include "Patch.h"
#include "PatchCompareItem.h"
#include "PatchControlItem.h"
#include "TestChartInfo.h"
#include "Utilities.h"
#include "VelquorImages.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"

PatchGridScene::PatchGridScene(QObject* parent)
    : QGraphicsScene(parent)
{
    // No position index: a page's patches are placed once and dropped with the page, while the
    // highlight moves with every row; a walk over one page's items is cheaper than keeping a tree.
    setItemIndexMethod(QGraphicsScene::NoIndex);
    ensureVelquorImages();
    // The patches show the colours of the display the focused window is on and keep their last
    // paint: when that display changes, those that look otherwise there are painted again.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        m_display = ZVCT::ColorValue::currentDisplay();
        connect(application, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
            // Only the focused window's screen is followed, so the link to the window focused
            // before is cut first.
            disconnect(m_focusScreen);
            if (window)
                m_focusScreen = connect(window, &QWindow::screenChanged, this, &PatchGridScene::followDisplay);
            followDisplay();
        });
        // The three signals share one signature, so a single list can hold them; followDisplay()
        // takes no argument and drops the screen they pass.
        for (auto changed : { &QGuiApplication::screenAdded, &QGuiApplication::screenRemoved,
                 &QGuiApplication::primaryScreenChanged })
            connect(application, changed, this, &PatchGridScene::followDisplay);
    }
}

void PatchGridScene::followDisplay()
{
    const int display = ZVCT::ColorValue::currentDisplay();
    // A focus change within one display ends here; otherwise each one would work out the colours
    // of every patch on the page again.
    if (display == m_display)
        return;
    m_display = display;
    refreshChangedPatches();
}

// Goes with each clear(), which deletes the pictures: highlightOfMode() then returns null instead
// of a picture of the dropped page.
void PatchGridScene::forgetHighlights()
{
    m_rowHighlight = nullptr;
    m_columnHighlight = nullptr;
    m_patchHighlight = nullptr;
    m_doubleRowHighlight = nullptr;
}

// Takes effect at the next drawPage(). Items already placed keep the size they were built with,
// and showsPage() answers false while the sizes differ.
void PatchGridScene::setCellSize(int width, int height)
{
    cellWidth = width;
    cellHeight = height;
}

namespace {
// Where the first patch is drawn, and how far a highlight bar reaches past the patches it marks:
// a bar as wide as the chart and no wider.
constexpr int kChartOrigin = 90;
// With ten columns of 40 the bar is 400 + 2 * 10 = 420 wide and starts at 90 - 10 = 80, so it ends
// at 500, ten past the last patch on either side.
constexpr int kBarOverhang = 10;
} // namespace

namespace {
// Row in the high half and column in the low half: row 2, column 5 gives 0x0000000200000005. The
// page is left out because both callers have already dropped patches of other pages.
quint64 placeOf(const ZVCT::PatchLocation& at)
{
    return (quint64(quint32(at.row)) << 32) | quint32(at.column);
}
} // namespace

// Records what the look of a page depends on, for showsPage() to compare later. A value added here
// has to be compared there too, or a stale page would pass as current. Without a model or chart
// the record stays at its defaults.
PatchGridScene::PageDrawing PatchGridScene::drawingOf(MeasurementModel* model, int page) const
{
    PageDrawing drawing;
    if (!model || !model->testChartInfo())
        return drawing;
    TestChartInfo* chart = model->testChartInfo();
    drawing.model = model;
    drawing.chart = chart;
    drawing.page = page;
    drawing.rows = chart->rowsOnPage(page);
    drawing.columns = chart->numberPatchColumns();
    drawing.cellWidth = cellWidth;
    drawing.cellHeight = cellHeight;
    // The highlight mode belongs to the record because createHighlightItems() picks its picture
    // file by it.
    drawing.highlightMode = m_highlightMode;
    drawing.measuredOnly = model->measuredColorsOnly;
    drawing.patches.reserve(model->patches().size());
    for (const ZVCT::Patch& patch : model->patches()) {
        const ZVCT::PatchLocation& at = patch.location();
        if (at.page == page)
            drawing.patches.append(qMakePair(&patch, placeOf(at)));
    }
    return drawing;
}

// Tells whether the scene still holds this very page, so that a caller can refresh it instead of
// drawing it again. The owner test comes first: clearPatches() and drawPatches() null
// m_rowHighlight, so a dropped page fails it even when all the recorded values still match.
bool PatchGridScene::showsPage(MeasurementModel* model, int page) const
{
    if (!model || !model->testChartInfo() || m_drawingOwner.isNull() || m_drawingOwner != m_rowHighlight)
        return false;
    // drawingOf() compared piece by piece, without a copy of the page's patches.
    const TestChartInfo* chart = model->testChartInfo();
    const PageDrawing& d = m_drawing;
    if (d.model != model || d.chart != chart || d.page != page || d.rows != chart->rowsOnPage(page)
        || d.columns != chart->numberPatchColumns() || d.cellWidth != cellWidth || d.cellHeight != cellHeight
        || d.highlightMode != m_highlightMode || d.measuredOnly != model->measuredColorsOnly)
        return false;
    int k = 0;
    for (const ZVCT::Patch& patch : model->patches()) {
        const ZVCT::PatchLocation& at = patch.location();
        if (at.page != page)
            continue;
        // The address counts as well as the place: the items keep pointers to the model's patches,
        // so a list whose patches have moved in memory needs new items. The size test stops a page
        // that has gained patches from reading past the record.
        if (k >= d.patches.size() || d.patches[k].first != &patch || d.patches[k].second != placeOf(at))
            return false;
        ++k;
    }
    // Catches a page that has lost patches at its end: with 3 recorded and 2 found, both match
    // above and only the count differs.
    return k == d.patches.size();
}

// Cheap way to follow a measurement: each patch compares the look it would have now with its last
// painted one, and only those that differ are scheduled for painting. The cast skips the highlight
// pictures.
void PatchGridScene::refreshChangedPatches()
{
    const int screen = ZVCT::ColorValue::currentDisplay();
    for (QGraphicsItem* item : items())
        if (auto* patchItem = dynamic_cast<PatchControlItem*>(item))
            if (patchItem->looksChanged(screen))
                patchItem->update();
}

// Adds to the scene and removes nothing, so the old page has to be cleared beforehand. The items
// point into the model's patch list, which must stay in place for as long as they are shown. The
// highlights come after the patches and therefore lie above them.
void PatchGridScene::drawPage(MeasurementModel* model, int page)
{
    if (!model || !model->testChartInfo())
        return;
    QList<ZVCT::Patch>& patches = model->patches();
    TestChartInfo* chart = model->testChartInfo();
    m_drawing = drawingOf(model, page);
    m_rows = chart->rowsOnPage(page);
    m_columns = chart->numberPatchColumns();
    QVector<PatchControlItem*> placed;
    placed.reserve(m_drawing.patches.size());
    for (ZVCT::Patch& patch : patches) {
        const ZVCT::PatchLocation& at = patch.location();
        if (at.page != page)
            continue;
        auto* item = new PatchControlItem(&patch, cellWidth, cellHeight);
        item->setPos(kChartOrigin + cellWidth * at.column, kChartOrigin + cellHeight * at.row);
        item->showMeasured = model->measuredColorsOnly;
        addItem(item);
        placed.append(item);
    }
    // Must precede createHighlightItems(), which may restore a selection and looks its patch up
    // through walkFor().
    indexPatchItems(placed);
    createHighlightItems(m_columns, m_rows);
    // Set last, since the row highlight that stands for this page exists only now.
    m_drawingOwner = m_rowHighlight;
}

namespace {
// Row in the high half, column in the low half; -1 stands for "any" in either. Built unsigned,
// since shifting a negative row is undefined.
quint64 placeKey(int row, int column)
{
    return (quint64(quint32(row)) << 32) | quint32(column);
}
} // namespace

// Files each patch under three keys, so that a row, a column or a single place is found without a
// walk. A patch at row 2, column 5 goes under (2, 5), (2, -1) and (-1, 5); inserting an existing
// key replaces its value, so the row key ends up with the last patch placed in that row.
void PatchGridScene::indexPatchItems(const QVector<PatchControlItem*>& placed)
{
    m_index.clear();
    // In the order they were added to the cleared scene, which is their stacking order: a later
    // one is higher in the stack and wins.
    for (PatchControlItem* patchItem : placed)
        if (const ZVCT::Patch* patch = patchItem->patch()) {
            const int row = patch->location().row, column = patch->location().column;
            m_index.insert(placeKey(row, column), patchItem);
            m_index.insert(placeKey(row, -1), patchItem);
            m_index.insert(placeKey(-1, column), patchItem);
        }
    // The index has no owner until createHighlightItems() ties it to the new row highlight.
    m_indexOwner = nullptr;
}

// row or column -1 matches any.
PatchControlItem* PatchGridScene::walkFor(int row, int column) const
{
    if (indexValid())
        return m_index.value(placeKey(row, column), nullptr);
    // Without a valid index the topmost match is taken, the same patch the index would give.
    // Highlights and comparison items fail the cast.
    for (QGraphicsItem* item : itemsInStackingOrder(Qt::DescendingOrder))
        if (auto* patchItem = dynamic_cast<PatchControlItem*>(item))
            if (const ZVCT::Patch* patch = patchItem->patch())
                if ((row < 0 || patch->location().row == row) && (column < 0 || patch->location().column == column))
                    return patchItem;
    return nullptr;
}

QList<QGraphicsItem*> PatchGridScene::itemsInStackingOrder(Qt::SortOrder order) const
{
    // Without a position index items(order) comes in no order; a query by place is sorted.
    return items(itemsBoundingRect(), Qt::IntersectsItemBoundingRect, order);
}

// Leaves m_selectedRow and m_selectedColumn alone, which is how a selection carries over to the
// next page; clearHighlight() is what drops it.
void PatchGridScene::clearPatches()
{
    // Everything goes: clear() drops the item index once instead of once an item.
    clear();
    forgetHighlights();
}

// The scene takes over the item and the item its shadow. The picture starts hidden, so the first
// moveHighlightTo() puts it straight in place instead of sliding it in from the origin.
PixmapItem* PatchGridScene::addHighlightItem(const QPixmap& picture)
{
    auto* item = new PixmapItem(picture);
    addItem(item);
    item->hide();
    auto* shadow = new QGraphicsDropShadowEffect;
    shadow->setBlurRadius(5.0);
    shadow->setOffset(3.0, 3.0);
    item->setGraphicsEffect(shadow);
    return item;
}

// Makes the pictures for all four modes and restores the selection kept from the page before. Each
// select call has to follow the creation of its own picture, which highlightOfMode() returns to
// it. A kept position beyond this page falls back to the first one and is reported, as the
// listeners still hold the old one: row 12 on a page of 8 rows becomes row 1.
void PatchGridScene::createHighlightItems(int columns, int rows)
{
    const QString name = m_highlightMode == 2 ? QStringLiteral(":/q5g2style/Vertical-slider-1000-80.png")
                                              : QStringLiteral(":/q5g2style/Monster-slider-1000-80.png");
    // Every page turn makes the same few sizes again: each is scaled once.
    auto scaled = [this, &name](int w, int h) {
        // The file name is part of the key because column mode uses another picture, which may be
        // wanted at the same size.
        const QString key = QStringLiteral("%1 %2x%3").arg(name).arg(w).arg(h);
        auto known = m_scaledHighlights.constFind(key);
        if (known != m_scaledHighlights.constEnd())
            return *known;
        const QPixmap picture = QPixmap(name).scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        m_scaledHighlights.insert(key, picture);
        return picture;
    };
    const int stripWidth = cellWidth * columns + 2 * kBarOverhang;

    m_rowHighlight = addHighlightItem(scaled(stripWidth, 105));
    // Already needed by the selectRow() calls below, whose lookup asks indexValid().
    m_indexOwner = m_rowHighlight;
    if (m_highlightMode == 0 && m_selectedRow > 0) {
        if (m_selectedRow > rows) {
            selectRow(1);
            emit sgColorSelected(m_selectedRow, m_selectedColumn);
        } else {
            selectRow(m_selectedRow);
        }
    }
    m_doubleRowHighlight = addHighlightItem(scaled(stripWidth, 210));
    if (m_highlightMode == 1 && m_selectedRow > 0) {
        if (m_selectedRow > rows) {
            selectRow(1);
            emit sgColorSelected(m_selectedRow, m_selectedColumn);
        } else {
            selectRow(m_selectedRow);
        }
    }
    m_patchHighlight = addHighlightItem(scaled(cellWidth, cellHeight));
    if (m_highlightMode == 3 && m_selectedRow > 0 && m_selectedColumn > 0) {
        if (m_selectedRow > rows || m_selectedColumn > columns) {
            selectPatch(1, 1);
            emit sgColorSelected(m_selectedRow, m_selectedColumn);
        } else {
            selectPatch(m_selectedRow, m_selectedColumn);
        }
    }
    m_columnHighlight = addHighlightItem(scaled(cellWidth + 5, rows * cellHeight + 2 * kBarOverhang));
    if (m_highlightMode == 2 && m_selectedColumn > 0) {
        if (m_selectedColumn > columns) {
            selectColumn(1);
            emit sgColorSelected(m_selectedRow, m_selectedColumn);
        } else {
            selectColumn(m_selectedColumn);
        }
    }
}

// The row counts from one, walkFor() from zero. Any patch of the row will do, since the bar takes
// only its height on the page from it. A row without patches changes neither the selection nor the
// highlight.
void PatchGridScene::selectRow(int row)
{
    if (row < 1)
        return;
    if (PatchControlItem* item = walkFor(row - 1, -1)) {
        m_selectedRow = row;
        moveHighlightTo(item);
    }
}

void PatchGridScene::selectColumn(int column)
{
    if (column < 1)
        return;
    if (PatchControlItem* item = walkFor(-1, column - 1)) {
        m_selectedColumn = column;
        moveHighlightTo(item);
    }
}

// Returns false, with the selection untouched, when the page has no patch there; selectNext() uses
// that to step over holes.
bool PatchGridScene::selectPatch(int row, int column)
{
    if (row < 1 || column < 1)
        return false;
    PatchControlItem* item = walkFor(row - 1, column - 1);
    if (!item)
        return false;
    m_selectedRow = row;
    m_selectedColumn = column;
    moveHighlightTo(item);
    return true;
}

// Every mode other than 0, 1 and 2 counts as single-patch mode, the same split the select methods
// make. The result is null until createHighlightItems() has made the picture, so callers test it.
PixmapItem* PatchGridScene::highlightOfMode(int mode) const
{
    switch (mode) {
    case 0:
        return m_rowHighlight;
    case 1:
        return m_doubleRowHighlight;
    case 2:
        return m_columnHighlight;
    default:
        return m_patchHighlight;
    }
}

// Takes one coordinate from the patch and, for a bar, the other from the chart's edge. In the row
// modes a patch at (250, 130) sends the bar to (80, 130); in column mode it goes to (250, 80); a
// single-patch highlight goes to (250, 130) itself.
void PatchGridScene::moveHighlightTo(QGraphicsItem* item)
{
    if (!item)
        return;
    QPointF target = item->scenePos();
    if (m_highlightMode == 0 || m_highlightMode == 1)
        target.setX(kChartOrigin - kBarOverhang);
    else if (m_highlightMode == 2)
        target.setY(kChartOrigin - kBarOverhang);
    if (PixmapItem* highlight = highlightOfMode(m_highlightMode)) {
        if (highlight->isVisible()) {
            // One animation per picture, restarted from where the picture is: a walk over a large
            // page would otherwise leave one object per step waiting for deferred deletion.
            auto* animation = highlight->findChild<QPropertyAnimation*>(QString(), Qt::FindDirectChildrenOnly);
            if (!animation) {
                animation = new QPropertyAnimation(highlight, "pos", highlight);
                animation->setDuration(100);
                animation->setEasingCurve(QEasingCurve::Linear);
            }
            // Stopped before the new ends are set, so a step that comes within the 100 ms starts
            // from the picture's present position and does not jump back.
            animation->stop();
            animation->setStartValue(highlight->scenePos());
            animation->setEndValue(target);
            animation->start();
        } else {
            highlight->show();
            highlight->setPos(target);
        }
    }
    Utilities::processDeviceEvents();
}

// Unlike the select methods this takes zero-based positions, as patch locations have them.
void PatchGridScene::refreshPatchAt(int row, int column)
{
    if (row < 0 || column < 0)
        return;
    if (PatchControlItem* item = walkFor(row, column))
        item->update();
}

void PatchGridScene::setHighlightMode(const int& mode)
{
    if (mode == m_highlightMode)
        return;
    m_highlightMode = mode;
    PixmapItem* shown = highlightOfMode(mode);
    // Before the first drawPage() there are no pictures and the loop skips the null pointers; the
    // mode is kept for createHighlightItems().
    for (PixmapItem* highlight :
        { m_rowHighlight.data(), m_doubleRowHighlight.data(), m_columnHighlight.data(), m_patchHighlight.data() })
        if (highlight)
            highlight->setVisible(highlight == shown);
    // Moves the new mode's picture to the selection held so far. Single-patch mode starts at the
    // first column of the selected row, whatever column was selected before.
    if (mode == 2)
        selectColumn(m_selectedColumn);
    else if (mode == 0 || mode == 1)
        selectRow(m_selectedRow);
    else
        selectPatch(m_selectedRow, 1);
}

// Reports in any case: if the first position has no patch, the listeners get the selection as it
// stood.
void PatchGridScene::highlightFirst()
{
    if (m_highlightMode == 0 || m_highlightMode == 1)
        selectRow(1);
    else if (m_highlightMode == 2)
        selectColumn(1);
    else
        selectPatch(1, 1);
    emit sgColorSelected(m_selectedRow, m_selectedColumn);
}

void PatchGridScene::highlightFirstIfNone()
{
    if (m_selectedRow < 0)
        highlightFirst();
}

void PatchGridScene::selectNext()
{
    switch (m_highlightMode) {
    case 0:
        if (m_rows > 0) {
            // Stored before the lookup, so that a row without patches is passed on the next call
            // instead of holding the selection in front of it.
            m_selectedRow = m_selectedRow < m_rows ? m_selectedRow + 1 : 1;
            selectRow(m_selectedRow);
        }
        break;
    case 1:
        if (m_rows > 0) {
            // Steps by pairs and wraps when no further pair starts on the page: with 7 rows it
            // goes 1, 3, 5, 7 and then back to 1, as 9 exceeds 7.
            m_selectedRow = m_selectedRow + 2 <= m_rows ? m_selectedRow + 2 : 1;
            selectRow(m_selectedRow);
        }
        break;
    case 2:
        if (m_columns > 0) {
            m_selectedColumn = m_selectedColumn < m_columns ? m_selectedColumn + 1 : 1;
            selectColumn(m_selectedColumn);
        }
        break;
    default:
        if (m_rows > 0 && m_columns > 0) {
            // Bounds the search, so a page without any patch ends after one round instead of
            // looping for ever.
            const int positions = m_rows * m_columns;
            int holes = 0;
            for (int step = 0; step < positions; ++step) {
                // Walks along the row, then to the next row, and from the last corner back to the
                // first. With 2 rows of 3 columns, (1, 3) leads to (2, 1); if no patch is there,
                // (2, 2) is tried, and sgColorSelected goes out twice with (2, 2), once for the
                // hole and once at the end.
                if (m_selectedRow >= m_rows && m_selectedColumn >= m_columns) {
                    m_selectedRow = 1;
                    m_selectedColumn = 1;
                } else if (m_selectedColumn < m_columns) {
                    ++m_selectedColumn;
                } else {
                    m_selectedColumn = 1;
                    ++m_selectedRow;
                }
                if (selectPatch(m_selectedRow, m_selectedColumn))
                    break;
                ++holes;
            }
            // Each repetition for a hole reports too, with the final selection.
            for (int i = 0; i < holes; ++i)
                emit sgColorSelected(m_selectedRow, m_selectedColumn);
        }
        break;
    }
    emit sgColorSelected(m_selectedRow, m_selectedColumn);
}

// Sets both positions to -1, which also keeps createHighlightItems() from restoring a selection on
// the next page.
void PatchGridScene::clearHighlight()
{
    m_selectedRow = -1;
    m_selectedColumn = -1;
    if (PixmapItem* highlight = highlightOfMode(m_highlightMode))
        highlight->hide();
}

bool PatchGridScene::hasSelection() const
{
    if (m_highlightMode == 0 || m_highlightMode == 1)
        return m_selectedRow > 0;
    if (m_highlightMode == 2)
        return m_selectedColumn > 0;
    return m_selectedRow > 0 && m_selectedColumn > 0;
}

// Sets row and column whatever the mode, while only the current mode's picture moves. Where no
// patch lies under the point it returns false, with nothing changed or reported. sgPatchPicked
// goes out before sgColorSelected and tells a pick by mouse from a selection made by stepping.
bool PatchGridScene::selectItemAt(const QPointF& scenePos)
{
    auto* patchItem = dynamic_cast<PatchControlItem*>(itemAt(scenePos, QTransform()));
    if (!patchItem || !patchItem->patch())
        return false;
    m_selectedRow = patchItem->patch()->location().row + 1;
    m_selectedColumn = patchItem->patch()->location().column + 1;
    moveHighlightTo(patchItem);
    emit sgPatchPicked(m_selectedRow, m_selectedColumn);
    emit sgColorSelected(m_selectedRow, m_selectedColumn);
    return true;
}

void PatchGridScene::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // A new click: a double click's release, if it came, has passed.
    m_releaseEndsDoubleClick = false;
    QGraphicsScene::mousePressEvent(event);
}

void PatchGridScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    // The release that ends a double click selects nothing again.
    if (m_selectOnRelease && !m_releaseEndsDoubleClick)
        selectItemAt(event->scenePos());
    m_releaseEndsDoubleClick = false;
    QGraphicsScene::mouseReleaseEvent(event);
}

// A double click arrives as press, release, double click, release. The first release may already
// have selected the patch; the flag set here makes the last one pass without selecting.
void PatchGridScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (!doubleClickEnabled) {
        event->accept();
        return;
    }
    // The mode changes first, so that selectItemAt() moves the single-patch highlight and not a
    // bar.
    setHighlightMode(3);
    selectItemAt(event->scenePos());
    m_releaseEndsDoubleClick = true;
    emit sgDoubleClicked();
    // The base class hands the event to the item under the pointer, where PatchControlItem opens
    // the patch's viewer dialog.
    QGraphicsScene::mouseDoubleClickEvent(event);
}

bool PatchGridScene::event(QEvent* e)
{
    // Looks at the move and still passes it on: the base class derives from it the hover events
    // that PatchCompareItem draws its frame by.
    if (e->type() == QEvent::GraphicsSceneMouseMove)
        mouseHoverEvent(static_cast<QGraphicsSceneMouseEvent*>(e));
    return QGraphicsScene::event(e);
}

void PatchGridScene::mouseHoverEvent(QGraphicsSceneMouseEvent* event)
{
    if (!event)
        return;
    QGraphicsItem* item = itemAt(event->scenePos(), QTransform());
    if (!item) {
        // Sent for each move over empty ground, not only on leaving a patch, so a receiver must
        // bear repeats.
        emit sgPatchMouseExit();
        return;
    }
    // Only the comparison items carry a model (data 2) and its row (data 3).
    auto* model = qobject_cast<MeasurementDetailModel*>(item->data(2).value<QObject*>());
    if (model)
        emit sgPatchMouseHover(model, item->data(3).toInt());
}

// Reads the annotations anew into the comparison items. Each one is cleared first, so that a
// removed or no longer highlighted annotation loses its frame; an item without a model stays
// unannotated.
void PatchGridScene::onModelAnnotationsChanged()
{
    for (QGraphicsItem* item : items()) {
        auto* compare = dynamic_cast<PatchCompareItem*>(item);
        if (!compare)
            continue;
        compare->setAnnotated(false);
        if (MeasurementDetailModel* model = compare->model()) {
            const QVariant held = model->data(model->index(compare->row(), 0), MeasurementDetailModel::kAnnotationRole);
            auto* annotation = qobject_cast<AnnotationData*>(held.value<QObject*>());
            if (annotation && annotation->highlighted) {
                compare->setAnnotationColor(annotation->color);
                compare->setAnnotated(true);
            }
        }
    }
    // The setters on the items only store their values, so the repaint is asked for here, once for
    // the whole scene.
    update(sceneRect());
}

namespace {
constexpr int kComparePatchSize = 25;
} // namespace

// Checks that the first count patches have distinct, non-negative places. The page number is
// ignored on purpose of the single-page layout: two patches at row 0, column 0 of different pages
// would cover each other there, so they count as a clash.
bool PatchGridScene::placesApartOnOnePage(const QList<ZVCT::Patch>& patches, int count)
{
    if (count < 1 || patches.size() < count)
        return false;
    QSet<QPair<int, int>> taken;
    for (int i = 0; i < count; ++i) {
        const ZVCT::PatchLocation& at = patches[i].location();
        if (at.row < 0 || at.column < 0 || taken.contains({ at.row, at.column }))
            return false;
        taken.insert({ at.row, at.column });
    }
    return true;
}

// Gives each page the rectangle its patches take, with the pages side by side. The rects must come
// in empty, because they first hold counts of columns and rows and are then scaled to pixels.
// Pages count from one, and singlePage puts every patch on the first. After false the rects may be
// half filled and are not to be used.
bool PatchGridScene::computePageRects(const QList<ZVCT::Patch>& patches, QVector<QRect>& rects, bool singlePage)
{
    for (const ZVCT::Patch& patch : patches) {
        const ZVCT::PatchLocation& at = patch.location();
        const int page = singlePage ? 1 : at.page;
        if (page < 1) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("PatchGridScene::computePageRects(): bad page location %1.").arg(page));
            return false;
        }
        if (at.row < 0) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("PatchGridScene::computePageRects(): bad row location %1.").arg(at.row));
            return false;
        }
        if (at.column < 0) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("PatchGridScene::computePageRects(): bad column location %1.").arg(at.column));
            return false;
        }
        if (page > rects.size())
            rects.resize(page);
        QRect& rect = rects[page - 1];
        // An empty QRect has width 0, so each rectangle grows to the highest column plus one:
        // columns 0 to 2 give a width of 3.
        if (rect.width() < at.column + 1)
            rect.setWidth(at.column + 1);
        if (rect.height() < at.row + 1)
            rect.setHeight(at.row + 1);
    }
    int left = 0;
    for (QRect& rect : rects) {
        rect.setWidth(rect.width() * kComparePatchSize);
        rect.setHeight(rect.height() * kComparePatchSize);
        rect.moveLeft(left);
        // Leaves 50 pixels between pages. A first page of 3 columns is 75 wide and covers 0 to 74,
        // so the next starts at 0 + 75 - 1 + 51 = 125. A page number without patches has width 0
        // and still moves the next page on by 50.
        left = rect.left() + rect.width() - 1 + 51;
    }
    return true;
}

// Places one item per model row, at chart locations or in rows or columns of equal length, and
// returns the extent in size. Row r takes the location of patch r, so the list of locations must
// be in the model's order. Without rows the size is zero and the scene keeps what it shows.
void PatchGridScene::drawPatches(const QList<ZVCT::Patch>& patches, QAbstractItemModel* model,
    DataAnalysisModel* dataModel, int columnCount, int kind, int value, QRectF& size)
{
    const int rows = model ? model->rowCount(QModelIndex()) : 0;
    if (rows < 1) {
        size.setWidth(0);
        size.setHeight(0);
        return;
    }
    clear();
    forgetHighlights();

    enum class Placement { ChartLocations, RowFill, ColumnFill };
    // Gives a roughly square block: ten patches have root 3, and the row fill below then takes 4 a
    // line.
    const int root = int(std::sqrt(float(patches.size())));
    Placement placement = Placement::ColumnFill;
    int perLine = root;
    QVector<QRect> pageRects;
    const QList<ZVCT::Patch>* positions = nullptr;
    bool singlePage = false;
    switch (kind) {
    case 0:
        positions = &patches;
        placement = Placement::ChartLocations;
        break;
    case 1:
        if (WorkflowModel::getCurrentWorkflowType() == 13) {
            // The wedge as it was printed; a reference's own places only stand in for a wedge without any.
            TestChartInfo* reference = WorkflowPages::referenceQAChart();
            // The patches' own places come first, then the reference's. The clash test also fails
            // for a reference that is too short, which is why that case has a branch of its own.
            if (placesApartOnOnePage(patches, rows))
                positions = &patches;
            else if (reference && placesApartOnOnePage(reference->patches(), rows))
                positions = &reference->patches();
            else if (reference && reference->patches().size() < rows)
                positions = &reference->patches(); // said below, with the sizes
            else
                mainLog()->error(VELQUOR_LOCATION,
                    QStringLiteral("PatchGridScene::drawPatches(): neither the wedge nor the printer QA reference "
                                   "chart places its patches apart; placing by column."));
            singlePage = true;
            placement = positions ? Placement::ChartLocations : Placement::ColumnFill;
        } else {
            placement = Placement::RowFill;
            perLine = root + 1;
        }
        break;
    case 2:
        placement = Placement::RowFill;
        perLine = value;
        break;
    default:
        placement = Placement::ColumnFill;
        perLine = kind == 3 ? value : root;
        break;
    }
    // Only the locations in use are measured, so patches beyond the last row add no empty page.
    // Failing either test falls back to columns, which need no locations; past this block each row
    // therefore has a location with a rectangle for its page.
    if (placement == Placement::ChartLocations) {
        // The pages of the places the items take.
        if (!computePageRects(positions->mid(0, rows), pageRects, singlePage) || pageRects.isEmpty()) {
            placement = Placement::ColumnFill;
        } else if (positions->size() < rows) {
            // A printer QA reference chart may be shorter than the comparison.
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("PatchGridScene::drawPatches(): %1 rows but only %2 patch locations; placing by column.")
                    .arg(rows)
                    .arg(positions->size()));
            placement = Placement::ColumnFill;
        }
        perLine = root;
    }

    auto* detailModel = qobject_cast<MeasurementDetailModel*>(model);
    qreal x = 0;
    qreal y = 0;
    int inLine = 0;
    int completed = 0;
    for (int r = 0; r < rows; ++r) {
        auto* item = new PatchCompareItem(kComparePatchSize, kComparePatchSize);
        for (int c = 0; c < columnCount; ++c) {
            const QModelIndex index = model->index(r, c, QModelIndex());
            if (!index.isValid()) {
                mainLog()->error(VELQUOR_LOCATION,
                    QStringLiteral("PatchGridScene::drawPatches(): index(row=%1, col=%2) is invalid.").arg(r).arg(c));
                // The item joins the scene only at the end of the loop body, so until then nothing
                // else would delete it. Items of earlier rows stay, and size keeps the caller's
                // value.
                delete item;
                return;
            }
            auto* annotation = qobject_cast<AnnotationData*>(
                model->data(index, MeasurementDetailModel::kAnnotationRole).value<QObject*>());
            if (annotation && annotation->highlighted) {
                // One highlighted column is enough to mark the item; with several, the last one
                // gives the colour.
                item->setAnnotationColor(annotation->color);
                item->setAnnotated(true);
            }
            item->setModelRow(detailModel, dataModel, r);
        }
        switch (placement) {
        case Placement::ChartLocations: {
            const ZVCT::PatchLocation& at = (*positions)[r].location();
            // With singlePage only the first rectangle exists, whatever page the location names.
            const QRect& page = singlePage ? pageRects[0] : pageRects[at.page - 1];
            item->setPos(page.left() + kComparePatchSize * at.column, kComparePatchSize * at.row);
            break;
        }
        case Placement::RowFill:
            item->setPos(x, y);
            // completed counts full lines only. With 4 a line, ten items complete two lines and
            // leave two items in a third.
            if (++inLine >= perLine) {
                y += kComparePatchSize;
                x = 0;
                inLine = 0;
                ++completed;
            } else {
                x += kComparePatchSize;
            }
            break;
        case Placement::ColumnFill:
            item->setPos(x, y);
            if (++inLine >= perLine) {
                x += kComparePatchSize;
                y = 0;
                inLine = 0;
                ++completed;
            } else {
                y += kComparePatchSize;
            }
            break;
        }
        addItem(item);
    }

    if (placement == Placement::ChartLocations) {
        // Pages run from left to right, so the last one's right edge is the width: a second page
        // of 2 columns starting at 125 gives 125 + 50 - 1 = 174. The height is that of the tallest
        // page.
        const QRect& last = pageRects.last();
        int height = 0;
        for (const QRect& page : pageRects)
            height = std::max(height, page.height());
        size.setWidth(last.left() + last.width() - 1);
        size.setHeight(height);
    } else {
        // The area is a square over the longer of the two directions: two completed lines of 4
        // give max(2, 4) * 25 = 100 a side, which also holds the unfinished third line.
        const qreal side = kComparePatchSize * std::max(completed, perLine);
        size.setWidth(side);
        size.setHeight(side);
    }
}

void PatchGridScene::installAsComparisonPicture()
{
    // Lets code that knows only ComparisonPicture create this scene. The parent is passed on to
    // the scene, which it then owns in the usual QObject way.
    ComparisonPicture::installMaker([](QObject* parent) -> ComparisonPicture* { return new PatchGridScene(parent); });
}
