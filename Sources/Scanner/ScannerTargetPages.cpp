#include "ScannerTargetPages.h"

TargetView::TargetView(QWidget* parent)
    : QWidget(parent)
{
}

ScannerLoadTargetView::ScannerLoadTargetView(QWidget* parent)
    : TargetView(parent)
{
}

ScannerReferenceView::ScannerReferenceView(QWidget* parent)
    : TargetView(parent)
{
}

ScannerTargetView::ScannerTargetView(QWidget* parent)
    : TargetView(parent)
{
}
