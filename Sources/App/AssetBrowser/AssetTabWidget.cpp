/*
 * Creates the tab widget without a parent; all behaviour is QTabWidget's.
 */
#include "AssetTabWidget.h"

AssetTabWidget::AssetTabWidget()
    : QTabWidget(nullptr)
{
}

AssetTabWidget::~AssetTabWidget() = default;
