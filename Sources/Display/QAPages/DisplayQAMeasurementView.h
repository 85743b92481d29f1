// The display QA measurement step's page (steps 27 and 35): the reference patches as a grid, the
// display instrument, and the full-screen QA run that measures every patch on the display.
#ifndef VELQUOR_DISPLAYQAMEASUREMENTVIEW_H
#define VELQUOR_DISPLAYQAMEASUREMENTVIEW_H

#include <QString>

#include "BaseDisplayMeasurementView.h"
#include "WorkflowTypes.h"

// Forward declarations are enough here because the header handles these types only as pointers; a
// source that calls into them includes their own headers.
class ColorChart;
class DisplayQAMeasurementModel;
class QPushButton;

namespace Ui {
// The type stays incomplete in this header, so a caller of form() that reaches a widget, and the
// code that deletes the form, must include the generated form header.
class DisplayQAMeasurementForm;
}

class DisplayQAMeasurementView : public BaseDisplayMeasurementView {
    Q_OBJECT
public:
    // Neither the model nor the full-screen run is owned.
    DisplayQAMeasurementView(
        DisplayQAMeasurementModel* model, QWidget* fullScreen, int mode = 0, QWidget* parent = nullptr);
    ~DisplayQAMeasurementView() override;

    DisplayQAMeasurementModel* model() const { return m_model; }
    Ui::DisplayQAMeasurementForm* form() const { return m_ui; }
    ColorChart* scene() const { return m_scene; }
    bool lastRunSucceeded() const { return m_lastRunSucceeded; }

    void connectDeviceSignals() override;
    void disconnectDeviceSignals() override;
    QPushButton* calibrateButton() override;
    QPushButton* recalibrateButton();
    void drawPatchView();

signals:
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool setGreen);
    void sgEnableSaveButton(bool enable);

public slots:
    void onDeviceCalibrationChanged(bool isCalibrated);
    void onReferenceFileSelected(const QString& fileName);

private slots:
    void onMeasurementsDone(bool success);
    // The on_<object>_<signal> name is the pattern Qt matches at run time when slots are connected
    // by name. Renaming the slot or the widget still compiles but ends such a connection.
    void on_instrumentButton_clicked(bool checked);
    // The state is a Qt::CheckState value: an unticked box sends 0 and a ticked one 2, not 1.
    void on_chbAcceleratedMode_stateChanged(int state);
    void onDeviceModeChanged(const QString& deviceMode) override;
    void onDeviceOnline(bool deviceIsOnline);
    void on_btnStartMeasurement_clicked();
    void on_btnRecalibrate_clicked();
    void resizeView();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void connectRun();
    void disconnectRun();
    void updateStartButton();

    Ui::DisplayQAMeasurementForm* m_ui = nullptr;
    DisplayQAMeasurementModel* m_model = nullptr;
    QWidget* m_fullScreen = nullptr;
    ColorChart* m_scene = nullptr;
    // Starts false, so lastRunSucceeded() answers false before a run has ended too; it cannot tell
    // "not run yet" from "failed".
    bool m_lastRunSucceeded = false;
    bool m_deviceSignalsConnected = false;
};

#endif
