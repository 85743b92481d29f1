// The single measurements with the third-generation colorimeter: its steps, the guidance to turn the
// ambient diffuser into the position the measurement needs (with the LED blinking fast while it is
// wrong), and its reading turned into Yxy.
#ifndef VELQUOR_LM3DISPLAYMEASUREMENTBASE_H
#define VELQUOR_LM3DISPLAYMEASUREMENTBASE_H

#include <QPixmap>

#include "DeviceDisplayMeasurementBase.h"

class QLabel;

class LM3DisplayMeasurementBase : public DeviceDisplayMeasurementBase {
    Q_OBJECT
public:
    // The third argument is not used.
    LM3DisplayMeasurementBase(bool easyWorkflow, bool white, QWidget* unused);

    void setProjectorMode(bool projector) override { m_projector = projector; }
    bool isProjectorMode() const { return m_projector; }
    bool isAmbientModeAvailable() const override { return true; }
    QString saveFolder() const override;
    const QPixmap& currentInstructionPicture() const { return m_currentPicture; }

protected slots:
    void onCancel() override;

protected:
    void stepDidChange(ZevrinDevice::DeviceController* controller, int step) override;
    void didReceiveMeasurements(ZevrinDevice::DeviceController* controller,
        const std::vector<ZevrinDevice::Measurement>& measurements) override;
    void calibrationDidBegin(ZevrinDevice::DeviceController*) override { }
    void calibrationDidFinish(ZevrinDevice::DeviceController*, int, int) override { }
    void modeDidChange(ZevrinDevice::DeviceController* controller, const std::string& mode) override;
    void calibrationStatusDidChange(ZevrinDevice::DeviceController*, int) override { }
    void didFail(ZevrinDevice::DeviceController* controller, int code) override;

    virtual void showMeasurementPage();
    virtual std::string requiredMode() const = 0;
    virtual void showCalibrationPage(ZevrinDevice::DeviceController*) { }
    virtual QLabel* instructionLabel() const = 0;

    QPixmap m_picture1;
    QPixmap m_picture2;
    QPixmap m_rightModePicture;
    QPixmap m_picture4;
    QPixmap m_diffuserNotCoveringPicture;
    QPixmap m_rearPositionPicture;
    QPixmap m_projectorPositionPicture;
    QPixmap m_currentPicture;
    QLabel* m_label1 = nullptr;
    QLabel* m_label2 = nullptr;
    bool m_projector = false;
};

#endif
