/*
 * Fades a hint overlay in and out with a 350 ms animation of its opacity property, while a timer
 * asks for repaints until finishAnimation stops it. The opacity left at the end decides whether
 * the widget is shown or hidden. The page using it sets settingsKey before fadeIn, which reads the
 * check box state from it.
 */
#include "HeadsUpHelpWidget.h"

#include <QPaintEvent>
#include <QPainter>

#include "CheckedConnect.h"
#include "Customization.h"
#include "HelpOverlayFade.h"
#include "VelquorImages.h"

HeadsUpHelpWidget::HeadsUpHelpWidget(QWidget* parent)
    : QWidget(parent)
{
    ensureVelquorImages();
    ui.setupUi(this);
    ui._titleLabel->setText(ui._titleLabel->text().arg(Customization::getInstance()->applicationName()));
    m_timer = new QTimer(this);
    checkedConnect(m_timer, SIGNAL(timeout()), this, SLOT(timesup()));
    m_animation = new QPropertyAnimation(this, "opacity", this);
    m_animation->setDuration(350);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    checkedConnect(m_animation, SIGNAL(finished()), this, SLOT(finishAnimation()));
}

HeadsUpHelpWidget::~HeadsUpHelpWidget()
{
    m_timer->stop();
}

void HeadsUpHelpWidget::setOpacity(int opacity)
{
    m_opacity = opacity;
    update();
}

bool HeadsUpHelpWidget::showAtStartup() const
{
    return settingsKey.isEmpty() || HelpOverlay::storedFlag(settingsKey);
}

void HeadsUpHelpWidget::fadeIn()
{
    // If this changes the box, its stateChanged slot runs and writes back the value just read.
    ui._showAtStartupCheckBox->setChecked(showAtStartup());
    m_animation->stop();
    setOpacity(0);
    m_animation->setEndValue(shownOpacity);
    m_animation->start();
    m_timer->start(75);
}

void HeadsUpHelpWidget::fadeOut()
{
    m_animation->stop();
    // A fade-out starts from full opacity even when it interrupts a fade-in, since the animation
    // takes the current value as its start.
    setOpacity(shownOpacity);
    m_animation->setEndValue(0);
    m_animation->start();
    m_timer->start(75);
}

void HeadsUpHelpWidget::finishAnimation()
{
    m_timer->stop();
    if (m_opacity > 0)
        show();
    else
        hide();
}

void HeadsUpHelpWidget::timesup()
{
    update();
}

void HeadsUpHelpWidget::on__showAtStartupCheckBox_stateChanged(int state)
{
    // Without a key there is nowhere to keep the choice, so ticking the box has no lasting effect.
    if (!settingsKey.isEmpty())
        HelpOverlay::storeFlag(settingsKey, state == Qt::Checked);
}

void HeadsUpHelpWidget::on__closeButton_clicked()
{
    fadeOut();
}

void HeadsUpHelpWidget::paintEvent(QPaintEvent* event)
{
    // Text and ground take their alpha from the same value, so they fade together.
    HelpOverlay::applyTextAlpha(*this, m_opacity);
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), QColor(0, 0, 0, qBound(0, m_opacity, 255)));
    }
    QWidget::paintEvent(event);
}

void HeadsUpHelpWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    update();
}
