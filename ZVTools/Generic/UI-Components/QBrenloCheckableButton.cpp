/*
 * Paints a checkable push button from two images: the well, chosen by the lock flag, and on top of
 * it a knob whose place shows the checked state.
 */
#include "QBrenloCheckableButton.h"

#include <QPainter>
#include <QPixmap>

#include "VelquorImages.h"

QBrenloCheckableButton::QBrenloCheckableButton(QWidget* parent)
    : QPushButton(parent)
{
    ensureVelquorImages();
    setCheckable(true);
    // Makes Qt repaint on mouse enter and leave, so that paintEvent() picks the knob image by
    // underMouse() afresh.
    setAttribute(Qt::WA_Hover);
}

void QBrenloCheckableButton::setUseLockIcon(bool use)
{
    m_useLockIcon = use;
    update();
}

void QBrenloCheckableButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(0, 0,
        QPixmap(m_useLockIcon ? QStringLiteral(":/q5g2style/brenlocheckablebutton/Lock-state-well-35x16.png")
                              : QStringLiteral(":/q5g2style/brenlocheckablebutton/Switch-well.png")));
    const QPixmap knob(underMouse()
            ? QStringLiteral(":/q5g2style/brenlocheckablebutton/Lock-state-button-pushed-14x14.png")
            : QStringLiteral(":/q5g2style/brenlocheckablebutton/Lock-state-button-14x14.png"));
    // Checked moves the knob 16 pixels right, from x 3 to x 19.
    painter.drawPixmap(isChecked() ? 19 : 3, 1, knob);
}
