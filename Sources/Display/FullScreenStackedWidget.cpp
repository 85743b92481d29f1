/*
 * Starts as an empty stack that merely keeps two pointers it does not delete.
 */
#include "FullScreenStackedWidget.h"

FullScreenStackedWidget::FullScreenStackedWidget(
    DisplayProfileOptionsInfo* options, DisplayDeviceFactory* devices, QWidget* parent)
    : QStackedWidget(parent)
    , m_options(options)
    , m_devices(devices)
{
}
