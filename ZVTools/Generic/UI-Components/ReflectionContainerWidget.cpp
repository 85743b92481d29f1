/*
 * Places one content widget in the form's main area and gives access to the reflection widget.
 * setWidget() does not pass the content on: a caller sets the reflection's source through
 * reflectionWidget().
 */
#include "ReflectionContainerWidget.h"

#include <QHBoxLayout>

#include "ReflectionWidget.h"
#include "ui_ReflectionContainerWidget.h"

ReflectionContainerWidget::ReflectionContainerWidget(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::ReflectionContainerWidget)
{
    ui->setupUi(this);
    // setWidget() fetches this layout from mainWidget, so it has to exist before the first call.
    auto* layout = new QHBoxLayout(ui->mainWidget);
    layout->setContentsMargins(0, 0, 0, 0);
}

ReflectionContainerWidget::~ReflectionContainerWidget()
{
    delete ui;
}

void ReflectionContainerWidget::setWidget(QWidget* widget)
{
    m_widget = widget;
    QLayout* layout = ui->mainWidget->layout();
    // The widget item goes with the layout entry; the widget itself stays a child of mainWidget.
    if (QLayoutItem* previous = layout->takeAt(0))
        delete previous;
    // Also makes mainWidget the widget's parent, and so its owner.
    layout->addWidget(widget);
}

QSize ReflectionContainerWidget::mainWidgetSize() const
{
    return ui->mainWidget->size();
}

void ReflectionContainerWidget::repaintReflection()
{
    ui->reflectionWidget->repaint();
}

QWidget* ReflectionContainerWidget::mainWidget() const
{
    return ui->mainWidget;
}

ReflectionWidget* ReflectionContainerWidget::reflectionWidget() const
{
    return ui->reflectionWidget;
}
