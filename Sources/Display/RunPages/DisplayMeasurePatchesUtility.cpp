/*
 * Gives the run pages one shared helper without state of its own, which moves indicator windows,
 * draws caption pixmaps and loads device pictures from the resources.
 */
#include "DisplayMeasurePatchesUtility.h"

#include <QPainter>

#include "MonitorCalibrationIndicatorWindow.h"
#include "VelquorImages.h"

DisplayMeasurePatchesUtility* DisplayMeasurePatchesUtility::getInstance()
{
    static DisplayMeasurePatchesUtility* instance = new DisplayMeasurePatchesUtility;
    return instance;
}

void DisplayMeasurePatchesUtility::placeIndicatorWindow(MonitorCalibrationIndicatorWindow* window, int, bool place)
{
    if (window && place)
        window->move(0, 0);
}

QPixmap DisplayMeasurePatchesUtility::createTaskPixmap(const QString& text)
{
    QPixmap pixmap(282, 34);
    pixmap.fill(QColor(100, 100, 100));
    QPainter painter(&pixmap);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPointSize(11);
    painter.setFont(font);
    // The rectangle ends at the pixmap's lower edge, 8 + 26 = 34; flags of 0 leave the text at its
    // left and top.
    painter.drawText(QRect(0, 8, 282, 26), 0, text);
    return pixmap;
}

QPixmap DisplayMeasurePatchesUtility::monitorImage()
{
    // Must come before the path is used, since QPixmap yields a null pixmap for a resource that is
    // not registered.
    ensureVelquorImages();
    return QPixmap(QStringLiteral(":/LCD_Monitor.png"));
}

QPixmap DisplayMeasurePatchesUtility::monitorUniformityImage()
{
    ensureVelquorImages();
    return QPixmap(QStringLiteral(":/LCD_MonitorUniformity.png"));
}

QPixmap DisplayMeasurePatchesUtility::projectorImage()
{
    ensureVelquorImages();
    return QPixmap(QStringLiteral(":/Projector.png"));
}
