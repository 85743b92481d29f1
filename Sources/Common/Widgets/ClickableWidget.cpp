#include "ClickableWidget.h"

#include <QMouseEvent>

#include "ui_ClickableWidget.h"

ClickableWidget::ClickableWidget(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::ClickableWidget)
{
    ui->setupUi(this);
}

ClickableWidget::~ClickableWidget()
{
    delete ui;
}

void ClickableWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Kept here: the release does not travel on to the parent.
    if (event->type() == QEvent::MouseButtonRelease)
        emit sgClicked();
}
