/*
 * Stores a text and a locked flag; both setters schedule a repaint, in which paintEvent draws the
 * image first and the text over it.
 */
#include "LockLabel.h"

#include <QPainter>
#include <QPixmap>

#include "VelquorImages.h"

LockLabel::LockLabel(QWidget* parent)
    : QLabel(parent)
{
    // The image path in paintEvent resolves once its resources are registered, so this comes
    // before any painting.
    ensureVelquorImages();
}

void LockLabel::setLockText(const QString& text)
{
    m_lockText = text;
    update();
}

void LockLabel::setLocked(bool locked)
{
    m_locked = locked;
    update();
}

void LockLabel::paintEvent(QPaintEvent* event)
{
    const QRect area(0, 0, width(), height());
    {
        // Scoped so that the painter has ended before the base handler runs on the same widget.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_locked)
            painter.drawPixmap(area, QPixmap(QStringLiteral(":/Lock_White_45x45.png")));
        painter.drawText(area, Qt::AlignCenter, m_lockText);
    }
    // The label's own text and picture are never drawn.
    QWidget::paintEvent(event);
}
