/*
 * Fades a help overlay in and out by animating its opacity property, which paintEvent turns into
 * the alpha of a black ground and of the white text. fadeIn and fadeOut start the animation and a
 * repaint timer; finishAnimation stops the timer, shows or hides the widget and reports the result
 * by signal. The check box is kept as a user setting through HelpOverlay.
 */
#include "DragIntroWidget.h"

#include <QPaintEvent>
#include <QPainter>

#include "CheckedConnect.h"
#include "Customization.h"
#include "HelpOverlayFade.h"
#include "VelquorImages.h"

namespace {
const QString showDragIntroKey = QStringLiteral("Show Drag Intro");
}

DragIntroWidget::DragIntroWidget(QWidget* parent)
    : QWidget(parent)
{
    ensureVelquorImages();
    setupUi(this);
    m_timer = new QTimer(this);
    checkedConnect(m_timer, SIGNAL(timeout()), this, SLOT(timesup()));
    m_animation = new QPropertyAnimation(this, "opacity", this);
    m_animation->setDuration(350);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    checkedConnect(m_animation, SIGNAL(finished()), this, SLOT(finishAnimation()));
    _titleLabel->setText(Customization::getInstance()->applicationName() + tr(" Help: How to use assets?"));
}

DragIntroWidget::~DragIntroWidget()
{
    m_timer->stop();
}

void DragIntroWidget::setOpacity(int opacity)
{
    m_opacity = opacity;
    update();
}

void DragIntroWidget::fadeIn()
{
    emit sgDragIntroWidgetUpdate(true);
    // The first showing is the one a first start owes; later starts show it only when the user
    // ticks the box.
    if (!HelpOverlay::hasStoredFlag(showDragIntroKey))
        HelpOverlay::storeFlag(showDragIntroKey, false);
    // An unwritten flag reads as true, so the false stored above is what leaves the box clear at
    // the first showing.
    _showAtStartupCheckBox->setChecked(HelpOverlay::storedFlag(showDragIntroKey));
    // A stopped animation does not run finishAnimation: the interrupted fade has no end.
    m_animation->stop();
    // The animation has no start value and begins at the property's current one, so this must come
    // before start().
    setOpacity(0);
    m_animation->setEndValue(shownOpacity);
    m_animation->start();
    m_timer->start(75);
}

void DragIntroWidget::fadeOut()
{
    m_animation->stop();
    setOpacity(shownOpacity);
    m_animation->setEndValue(0);
    m_animation->start();
    m_timer->start(75);
}

void DragIntroWidget::finishAnimation()
{
    m_timer->stop();
    // The opacity tells which fade has ended: 240 after fadeIn, 0 after fadeOut.
    if (m_opacity > 0) {
        show();
        emit sgDragIntroWidgetUpdate(true);
    } else {
        hide();
        emit sgDragIntroWidgetUpdate(false);
    }
}

void DragIntroWidget::timesup()
{
    update();
}

void DragIntroWidget::on__showAtStartupCheckBox_stateChanged(int state)
{
    HelpOverlay::storeFlag(showDragIntroKey, state == Qt::Checked);
}

void DragIntroWidget::on__closeButton_clicked()
{
    fadeOut();
}

void DragIntroWidget::paintEvent(QPaintEvent* event)
{
    HelpOverlay::applyTextAlpha(*this, m_opacity);
    {
        QPainter painter(this);
        // The painter's own block ends it before the base class handles the same event.
        painter.fillRect(event->rect(), QColor(0, 0, 0, qBound(0, m_opacity, 255)));
    }
    QWidget::paintEvent(event);
}

void DragIntroWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    update();
}
