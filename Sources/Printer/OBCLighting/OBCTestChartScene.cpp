/*
 * Lays out the grey chart from a patch list and a state, and keeps one movable marker per column
 * on the chosen letter. The two drawChart methods add background and patches first and call
 * finishChart last, so that a cover or the markers stack above the patches. Chosen letters are
 * stored apart from the markers, which lets createSelectors put the markers back after a redraw,
 * while a cover clears the letters. Clicks and selectLetter both go through moveSelector, but
 * selectLetter emits no click signal.
 */
#include "OBCTestChartScene.h"

#include <QFont>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTransform>

#include "ColorValue.h"

namespace {

QFont letterFont(int weight, int pixelSize)
{
    // The size is set in pixels, not points, so letters keep their proportion to patches that are
    // also measured in pixels.
    QFont font;
    font.setWeight(weight);
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

PatchWithLabel::PatchWithLabel(int width, int height, const QColor& colour, const QString& letter, int column)
    : m_width(width)
    , m_height(height)
    , m_colour(colour)
    , m_letter(letter)
    , m_column(column)
{
}

QRectF PatchWithLabel::boundingRect() const
{
    return QRectF(0, 0, m_width, m_height);
}

void PatchWithLabel::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setBrush(QBrush(m_colour));
    painter->setPen(Qt::white);
    painter->drawRect(QRect(0, 0, m_width, m_height));
    if (!m_showLetter)
        return;
    painter->setFont(letterFont(50, 10));
    // Dark letters on the light greys, light ones on the dark greys.
    const bool light = m_column <= OBCColumnN65;
    painter->setPen(light ? Qt::black : Qt::white);
    // The y value is the text baseline, so it lies 5 pixels below the middle to centre a 10-pixel
    // letter. The first two columns write at the left edge and the last two at the right.
    painter->drawText(QPointF(light ? 10 : m_width - 15, m_height / 2 + 5), m_letter);
}

LabelWithoutPatch::LabelWithoutPatch(int width, int height, const QString& text, int position)
    : m_width(width)
    , m_height(height)
    , m_text(text)
    , m_position(position)
{
}

QRectF LabelWithoutPatch::boundingRect() const
{
    return QRectF(0, 0, m_width, m_height);
}

void LabelWithoutPatch::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setBrush(Qt::transparent);
    painter->setPen(Qt::darkGray);
    // The line under a row is left out for the letter S, which is row 18 ('A' + 18) and so the
    // last of the 19.
    if (!m_text.contains(QLatin1Char('S')))
        painter->drawLine(0, m_height, m_width, m_height);
    painter->setPen(Qt::black);
    painter->setFont(letterFont(50, 10));
    painter->drawText(QPointF(m_position < 2 ? 10 : m_width - 15, m_height / 2 + 5), m_text);
}

OBCTestChartScene::OBCTestChartScene(QObject* parent)
    : QGraphicsScene(parent)
{
    // The column travels in queued and recorded signals too.
    qRegisterMetaType<OBCColumnIndex>("OBCColumnIndex");
}

QColor OBCTestChartScene::patchColor(const QList<ZVCT::Patch>& patches, int index, int state)
{
    // While generating, a worker may be replacing the list: it is not read.
    if (state == 0 || index < 0 || index >= patches.size())
        return QColor(Qt::gray);
    ZVCT::ColorValue* target = nullptr;
    if (!patches.at(index).targetColor(target) || !target)
        return QColor(Qt::gray);
    return target->displayRGB(-1);
}

void OBCTestChartScene::drawChart(const QList<ZVCT::Patch>& patches, int state)
{
    // The layout follows the scene rectangle, so that has to be set before the call. Items already
    // in the scene are not removed here.
    const int width = int(sceneRect().width());
    const int height = int(sceneRect().height());
    addRect(0, 0, width, height, QPen(), QBrush(Qt::white));
    // The 25 is 8 pixels at each side plus three gaps of 3. A width of 425 gives patches of 100 at
    // x = 8, 111, 214 and 317, the last ending at 417.
    const int patchWidth = (width - 25) / kColumns;
    const int rowHeight = (height - 60) / kRows;
    for (int column = 0; column < kColumns; ++column) {
        const int x = 8 + column * (patchWidth + 3);
        for (int row = 0; row < kRows; ++row) {
            // The list runs column by column: row 0 of column 1 is patch 19, and the last patch of
            // the chart is 75.
            auto* patch = new PatchWithLabel(
                patchWidth, rowHeight, patchColor(patches, column * kRows + row, state), rowLetter(row), column);
            patch->setPos(x, 30 + row * rowHeight);
            addItem(patch);
        }
    }
    finishChart(state, width, height, patchWidth, rowHeight);
}

void OBCTestChartScene::finishChart(int state, int width, int height, int patchWidth, int patchHeight)
{
    // A state other than -1, 0 or 1 adds neither cover nor markers.
    if (state == -1)
        showChartNotGenerated(width, height);
    else if (state == 0)
        showChartInProgress(width, height);
    else if (state == 1)
        createSelectors(patchWidth, patchHeight);
}

void OBCSpectrelGen2TestChartScene::drawChart(const QList<ZVCT::Patch>& patches, int state)
{
    const int width = int(sceneRect().width());
    const int height = int(sceneRect().height());
    addRect(0, 0, width, height, QPen(), QBrush(Qt::white));
    const int rowHeight = (height - 60) / kRows;
    // The 129 is 60 pixels at each side for the letters plus three gaps of 3.
    const int patchWidth = (width - 129) / kColumns;
    const int letterWidth = 2 * patchWidth;
    for (int row = 0; row < kRows; ++row) {
        const int y = 30 + row * rowHeight;
        // Labels go in before the patches because they can reach under them. At a width of 529 a
        // label is 200 wide and spans 8 to 208, while the patches start at 60; its letter, at the
        // outer end, stays visible.
        auto* left = new LabelWithoutPatch(letterWidth, rowHeight, rowLetter(row), 0);
        left->setPos(8, y);
        addItem(left);
        auto* right = new LabelWithoutPatch(letterWidth, rowHeight, rowLetter(row), 3);
        right->setPos(width - 8 - letterWidth, y);
        addItem(right);
    }
    for (int column = 0; column < kColumns; ++column) {
        const int x = 60 + column * (patchWidth + 3);
        for (int row = 0; row < kRows; ++row) {
            auto* patch = new PatchWithLabel(
                patchWidth, rowHeight, patchColor(patches, column * kRows + row, state), rowLetter(row), column);
            // The letter is hidden but still stored, since selectLetter and the mouse handler
            // identify a patch by it.
            patch->setShowLetter(false);
            patch->setPos(x, 30 + row * rowHeight);
            addItem(patch);
        }
    }
    finishChart(state, width, height, patchWidth, rowHeight);
}

// Needs the patches in the scene already, because restoring a remembered letter searches the
// scene's items.
void OBCTestChartScene::createSelectors(int patchWidth, int patchHeight)
{
    const QPixmap frame = QPixmap(QStringLiteral(":/q5g2style/OBC_Selector_2.png"))
                              .scaled(patchWidth, patchHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    for (int column = 0; column < kColumns; ++column)
        m_selectors[column] = createSelectorItem(frame);
    for (int column = 0; column < kColumns; ++column)
        if (!m_letters[column].isEmpty())
            selectLetter(m_letters[column], OBCColumnIndex(column));
}

PixmapItem* OBCTestChartScene::createSelectorItem(const QPixmap& pixmap)
{
    auto* shadow = new QGraphicsDropShadowEffect;
    shadow->setBlurRadius(5);
    shadow->setOffset(3, 3);
    auto* item = new PixmapItem(pixmap);
    addItem(item);
    // Hidden until moveSelector gives it a place, so a column without a choice shows no marker.
    item->hide();
    item->setGraphicsEffect(shadow);
    return item;
}

bool OBCTestChartScene::selectLetter(const QString& letter, OBCColumnIndex column)
{
    for (QGraphicsItem* item : items(Qt::DescendingOrder)) {
        // The type test has to come before the cast: the scene also holds rectangles, labels and
        // markers.
        if (item->type() != PatchWithLabel::Type)
            continue;
        auto* patch = static_cast<PatchWithLabel*>(item);
        if (patch->label() == letter && patch->columnIndex() == column) {
            moveSelector(patch, column);
            return true;
        }
    }
    // With no matching patch the column's old choice is dropped and its marker hidden.
    moveSelector(nullptr, column);
    return false;
}

void OBCTestChartScene::moveSelector(QGraphicsItem* patch, OBCColumnIndex column)
{
    if (column < 0 || column >= kColumns)
        return;
    PixmapItem* marker = m_selectors[column];
    if (!patch) {
        m_letters[column].clear();
        if (marker)
            marker->hide();
        return;
    }
    // Stored before the marker is checked, so a choice made while no markers exist is there for
    // createSelectors to restore.
    m_letters[column]
        = patch->type() == PatchWithLabel::Type ? static_cast<PatchWithLabel*>(patch)->label() : QString();
    if (!marker)
        return;
    const QPointF target = patch->scenePos();
    if (marker->isVisible()) {
        // The marker is the animation's parent, so clearing the scene during the glide deletes
        // both. A marker that was hidden has no meaningful start point and is placed directly.
        auto* glide = new QPropertyAnimation(marker, "pos", marker);
        glide->setDuration(500);
        glide->setEasingCurve(QEasingCurve::Linear);
        glide->setStartValue(marker->scenePos());
        glide->setEndValue(target);
        glide->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        marker->show();
        marker->setPos(target);
    }
}

void OBCTestChartScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    // itemAt returns the topmost item. While a cover lies over the chart it is hit instead of a
    // patch, and the click is ignored.
    QGraphicsItem* item = itemAt(event->scenePos(), QTransform());
    if (!item || item->type() != PatchWithLabel::Type)
        return;
    auto* patch = static_cast<PatchWithLabel*>(item);
    // The letter is stored before the signal goes out, so a directly connected slot already reads
    // the new choice from rememberedLetter.
    moveSelector(patch, OBCColumnIndex(patch->columnIndex()));
    emit sgGrayPatchLetterClicked(patch->label(), OBCColumnIndex(patch->columnIndex()));
}

void OBCTestChartScene::showChartNotGenerated(int width, int height)
{
    addOverlayMessage(width / 2 - 80, height / 2, width, height, tr("Test chart was not generated."));
    // Added after the message's veil, so the picture is not whitened by it.
    QGraphicsPixmapItem* no = addPixmap(QPixmap(QStringLiteral(":/q5g2style/OBC_No.png")));
    no->setPos(width / 2 - 30, height / 2 - 60);
}

void OBCTestChartScene::showChartInProgress(int width, int height)
{
    addOverlayMessage(width / 2 - 110, height / 2, width, height, tr("Test chart generation in progress..."));
}

void OBCTestChartScene::addOverlayMessage(int x, int y, int width, int height, const QString& text)
{
    // The veil is partly transparent (190 of 255), so the patches stay faintly visible beneath it.
    addRect(0, 0, width, height, QPen(), QBrush(QColor(255, 255, 255, 190)));
    QGraphicsSimpleTextItem* message = addSimpleText(text, letterFont(75, 12));
    message->setPos(x, y);
    for (QString& letter : m_letters)
        letter.clear();
}
