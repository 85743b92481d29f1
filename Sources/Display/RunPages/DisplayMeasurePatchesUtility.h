// Small drawing and placement helpers shared by the full-screen pages of the measurement run.
#ifndef VELQUOR_DISPLAYMEASUREPATCHESUTILITY_H
#define VELQUOR_DISPLAYMEASUREPATCHESUTILITY_H

#include <QPixmap>
#include <QString>

class MonitorCalibrationIndicatorWindow;

class DisplayMeasurePatchesUtility {
public:
    // Made on first use and kept for the program's life.
    static DisplayMeasurePatchesUtility* getInstance();
    virtual ~DisplayMeasurePatchesUtility() = default;

    // Into the top-left corner of its page; nothing without a window or when place is false.
    void placeIndicatorWindow(MonitorCalibrationIndicatorWindow* window, int displayIndex, bool place);
    // The indicator window's task line: white text on grey, 282 x 34.
    QPixmap createTaskPixmap(const QString& text);
    QPixmap monitorImage();
    QPixmap monitorUniformityImage();
    QPixmap projectorImage();

private:
    DisplayMeasurePatchesUtility() = default;
};

#endif
