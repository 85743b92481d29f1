/*
 * Renders the source widget into a pixmap at paint time, multiplies it by a vertical alpha ramp
 * and draws the result upside down. Nothing is cached and changes of the source are not watched,
 * so the reflection catches up when this widget is repainted.
 */
#include "ReflectionWidget.h"

#include <QEvent>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include "ui_ReflectionWidget.h"

ReflectionWidget::ReflectionWidget(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::ReflectionWidget)
{
    ui->setupUi(this);
}

ReflectionWidget::~ReflectionWidget()
{
    delete ui;
}

void ReflectionWidget::setWidget(QWidget* source)
{
    // Not owned: the source must outlive this widget or be replaced first. Null leaves the area
    // empty.
    m_source = source;
    repaint();
}

void ReflectionWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
}

void ReflectionWidget::paintEvent(QPaintEvent*)
{
    if (!m_source)
        return;
    const int w = m_source->width();
    const int h = m_source->height();
    if (w <= 0 || h <= 0)
        return;
    QPixmap pixmap(w, h);
    pixmap.fill(Qt::transparent);
    m_source->render(&pixmap, QPoint(0, 0), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);

    // Only the gradient's alpha matters.
    QLinearGradient fade(0, 0, 0, h - 1);
    // Alpha is 0 over the upper 60 percent and rises to 128 at the bottom: with h = 101, row 80
    // gets 64.
    fade.setColorAt(0.6, QColor(255, 0, 255, 0));
    fade.setColorAt(1.0, QColor(0, 255, 0, 128));

    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter composer(&image);
        composer.setCompositionMode(QPainter::CompositionMode_Source);
        // The new image holds uninitialised pixels; Source mode overwrites them, where SourceOver
        // would blend with them.
        composer.fillRect(image.rect(), Qt::transparent);
        composer.setCompositionMode(QPainter::CompositionMode_SourceOver);
        composer.drawPixmap(0, 0, pixmap);
        composer.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        composer.fillRect(QRect(0, 0, w, h), fade);
    }

    QPainter painter(this);
    QTransform mirror;
    // The translation applies first, so y becomes h - y and the source's bottom edge lands on top.
    mirror.scale(1, -1);
    mirror.translate(0, -h);
    painter.setWorldTransform(mirror);
    painter.drawImage(QRect(0, 0, w, h), image);
}
