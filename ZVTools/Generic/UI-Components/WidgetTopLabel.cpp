/*
 * Shows a guide picture and accepts drags whatever they carry; a drop is not examined here but
 * passed on as a signal, its content left to the receiver.
 */
#include "WidgetTopLabel.h"

#include <QDragEnterEvent>
#include <QDropEvent>

#include "Customization.h"
#include "VelquorImages.h"

WidgetTopLabel::WidgetTopLabel(QWidget* parent)
    : QLabel(parent)
{
    ensureVelquorImages();
    setAcceptDrops(true);
    setObjectName(QStringLiteral("widgetTop"));
    setPixmap(
        QPixmap(Customization::getInstance()->getStyleResourceRoot() + QStringLiteral("EZ-Mode-Guide-90-104x104.png")));
}

void WidgetTopLabel::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
}

void WidgetTopLabel::dropEvent(QDropEvent* event)
{
    emit sgDropFile(event);
}
