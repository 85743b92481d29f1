/*
 * Adds a half-transparent mask and three corner callouts to a drawn patch page, and shows one
 * callout at a time beside the corner patch to aim at. Drawing a page creates all four helpers
 * hidden; the show methods then reveal the mask and one callout and place it from the patch items'
 * positions. The scene owns the helpers, so their plain pointers count only while the row
 * highlight drawn with them lives.
 */
#include "RailvoPatchGridScene.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsRectItem>
#include <QPainter>

#include "Patch.h"
#include "PatchControlItem.h"
#include "Utilities.h"

namespace {
constexpr int kGridCell = 100; // the fixed grid cell, not the scene's cell size
} // namespace

RailvoIndicatorItem::RailvoIndicatorItem(const QPixmap& picture, const QString& text, int kind)
    : m_picture(picture)
    , m_text(text)
    , m_kind(kind)
{
}

QRectF RailvoIndicatorItem::boundingRect() const
{
    return QRectF(0, 0, m_picture.width(), m_picture.height());
}

QRectF RailvoIndicatorItem::textRect() const
{
    // Inside the picture, 350 units clear of the side its corner patch is on.
    const int k = 3 * kGridCell;
    // A 1000 by 600 picture gives a place 600 wide and 500 high, from x 50 for kind 1 and from x
    // 350 otherwise. A null picture gives an empty rectangle instead of a negative one.
    const QRectF inside(50, 50, qMax(0, m_picture.width() - k - 100), qMax(0, m_picture.height() - 100));
    return m_kind == 1 ? inside : inside.translated(k, 0);
}

QFont RailvoIndicatorItem::textFont() const
{
    // As large as fits the text's place, from 72 points down.
    QFont font;
    const QRectF place = textRect();
    // Tries 72, 68 and so on down to 12; if nothing fits, 12 stays. The width is checked too, as a
    // single long word cannot be wrapped.
    for (int size = 72; size > 8; size -= 4) {
        font.setPointSize(size);
        const QRectF needed = QFontMetricsF(font).boundingRect(place, textFlags(), m_text);
        if (needed.width() <= place.width() && needed.height() <= place.height())
            break;
    }
    return font;
}

int RailvoIndicatorItem::textFlags() const
{
    // Measuring and painting share these flags; with different ones, the size found by textFont()
    // might not fit when drawn.
    return Qt::TextWordWrap | Qt::AlignTop | (m_kind == 1 ? Qt::AlignRight : Qt::AlignLeft);
}

void RailvoIndicatorItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->drawPixmap(0, 0, m_picture);
    painter->setFont(textFont());
    // Dark on the callout's light picture, whatever text colour the view's palette has.
    painter->setPen(QColor(40, 40, 40));
    painter->drawText(textRect(), textFlags(), m_text);
}

RailvoPatchGridScene::RailvoPatchGridScene()
    : PatchGridScene(nullptr)
{
}

QGraphicsRectItem* RailvoPatchGridScene::mask() const
{
    // The tracked highlight turns null when the scene deletes its items, which is when m_mask
    // would dangle.
    return m_helpersOwner ? m_mask : nullptr;
}

RailvoIndicatorItem* RailvoPatchGridScene::callout(int kind) const
{
    if (!m_helpersOwner)
        return nullptr;
    return kind == 0 ? m_topLeft : kind == 1 ? m_bottomRight : m_bottomLeft;
}

void RailvoPatchGridScene::drawPage(MeasurementModel* model, int page)
{
    PatchGridScene::drawPage(model, page);
    // Without a row highlight there is nothing to tie the helpers' lifetime to, so none are made.
    if (!rowHighlight())
        return;
    m_mask = addRect(90, 90, kGridCell * m_columns, kGridCell * m_rows, QPen(Qt::NoPen), QBrush(Qt::white));
    m_mask->setOpacity(0.5);
    m_mask->hide();
    const QString text = PatchGridScene::tr(
        "Target the cross hairs on the Railvo arm to this patch and press the measure button on the arm.");
    auto callout = [this, &text](const char* picture, int kind) {
        QPixmap& pixmap = m_calloutPictures[kind];
        if (pixmap.isNull())
            pixmap = QPixmap(QString::fromLatin1(picture));
        auto* item = new RailvoIndicatorItem(pixmap, text, kind);
        addItem(item);
        item->hide();
        return item;
    };
    m_topLeft = callout(":/q5g2style/Devices/Railvo-Positioning-helper-topleft-8x.png", 0);
    m_bottomLeft = callout(":/q5g2style/Devices/Railvo-Positioning-helper-bottomleft-8x.png", 2);
    m_bottomRight = callout(":/q5g2style/Devices/Railvo-Positioning-helper-bottomright-8x.png", 1);
    // Set last, so a live owner means that all four helper pointers are set; show() and
    // hidePositioningHelpers() rely on that.
    m_helpersOwner = rowHighlight();
}

bool RailvoPatchGridScene::showsPage(MeasurementModel* model, int page) const
{
    if (!PatchGridScene::showsPage(model, page))
        return false;
    if (!m_helpersOwner)
        return true;
    for (const QGraphicsItem* helper :
        std::initializer_list<const QGraphicsItem*> { m_mask, m_topLeft, m_bottomLeft, m_bottomRight })
        if (helper && helper->isVisible())
            return false;
    return true;
}

void RailvoPatchGridScene::show(int kind)
{
    if (!m_helpersOwner)
        return;
    m_mask->show();
    for (RailvoIndicatorItem* item : { m_topLeft, m_bottomLeft, m_bottomRight })
        item->setVisible(item->kind() == kind);
    if (kind == 0)
        placeHelpers(1, 1, 0);
    else if (kind == 2)
        placeHelpers(m_rows, 1, 2);
    else
        placeHelpers(m_rows, m_columns, 1);
    Utilities::processDeviceEvents();
}

void RailvoPatchGridScene::showTopLeftHelper()
{
    show(0);
}

void RailvoPatchGridScene::showBottomLeftHelper()
{
    show(2);
}

void RailvoPatchGridScene::showBottomRightHelper()
{
    show(1);
}

void RailvoPatchGridScene::hidePositioningHelpers()
{
    if (m_helpersOwner) {
        m_mask->hide();
        m_topLeft->hide();
        m_bottomLeft->hide();
        m_bottomRight->hide();
    }
    Utilities::processDeviceEvents();
}

void RailvoPatchGridScene::placeHelpers(int row, int column, int kind)
{
    RailvoIndicatorItem* item = callout(kind);
    if (!item)
        return;
    // Only the items at the two places can be the one: those, topmost first, instead of all.
    QRectF places;
    // For column 1 the second place is -1, which walkFor() takes as any column. That can only
    // widen the search area; the location test below drops the extra patches.
    for (int at : { column - 1, column - 2 })
        if (PatchControlItem* patchItem = walkFor(row - 1, at))
            places |= patchItem->sceneBoundingRect();
    // With no patch found, the callout keeps its old position.
    if (places.isNull())
        return;
    for (QGraphicsItem* candidate : items(places, Qt::IntersectsItemBoundingRect, Qt::DescendingOrder)) {
        auto* patchItem = dynamic_cast<PatchControlItem*>(candidate);
        if (!patchItem || !patchItem->patch())
            continue;
        const ZVCT::PatchLocation& at = patchItem->patch()->location();
        if (at.row != row - 1 || (at.column != column - 1 && at.column != column - 2))
            continue;
        const QPointF p = patchItem->scenePos();
        if (kind == 0) {
            item->setPos(p + QPointF(-50, -120));
        } else if (kind == 2) {
            item->setPos(p + QPointF(-50, -310));
        } else {
            const int d = at.column == column - 2 ? 270 : 150;
            // Puts the callout's right edge d units right of the patch's origin: with a width of
            // 1000, d 150 and the patch at x 700, the callout spans -150 to 850.
            item->setPos(p.x() - (item->boundingRect().width() - d), p.y() - 310);
        }
        return;
    }
}
