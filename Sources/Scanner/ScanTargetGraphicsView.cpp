#include "ScanTargetGraphicsView.h"

ScanTargetGraphicsView::ScanTargetGraphicsView(QWidget* parent)
    : QGraphicsView(parent)
{
    setAcceptDrops(true);
}

void ScanTargetGraphicsView::onSliderValueChanged(int value)
{
    const int d = value - zoomLevel;
    if (zoomLevel == 0)
        emit sgResizeImage();
    if (d > 0 && zoomLevel < maximumZoomStep) {
        for (int i = 0; i < d; ++i)
            scale(zoomFactor, zoomFactor);
    } else if (d < 0 && zoomLevel > minimumZoomStep) {
        for (int i = 0; i < -d; ++i)
            scale(1 / zoomFactor, 1 / zoomFactor);
    }
    zoomLevel = value;
}
