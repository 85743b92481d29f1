// The load calibration step's page (step 32); its controls come with the monitor hardware
// calibration.
#ifndef VELQUOR_LOADCALIBRATIONVIEW_H
#define VELQUOR_LOADCALIBRATIONVIEW_H

#include <QWidget>

class LoadCalibrationView : public QWidget {
    Q_OBJECT
public:
    explicit LoadCalibrationView(QWidget* parent = nullptr);
};

#endif
