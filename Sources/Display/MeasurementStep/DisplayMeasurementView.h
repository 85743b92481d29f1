// The page of the Measurement step of display and projector profiling (steps 19 and 24): the
// instrument panel, the step's options (accelerated measuring, hardware calibration over DDC, manual
// pre-calibration, calibration presets, uniformity calibration and correction), the grid of measured
// patches, the Start and Calibrate buttons, the connection check of monitors driven over USB, and
// the import, export and drops of display measurement files. Start hands the run to the full-screen
// sequencer; when it reports the end, the step model keeps or discards the measurements.
#ifndef VELQUOR_DISPLAYMEASUREMENTVIEW_H
#define VELQUOR_DISPLAYMEASUREMENTVIEW_H

#include <QPixmap>
#include <QPointer>
#include <QString>

#include "BaseDisplayMeasurementView.h"
#include "DisplayRunEnd.h"
#include "DisplayRunTypes.h"
#include "WorkflowTypes.h"

class ColorChart;
class DisplayMeasureTestPatchesModel;
class DisplayMeasurementModel;
class DisplayModelFactory;
class DisplayUniformityInfo;
class QLabel;

namespace Ui {
class DisplayMeasurementForm;
}

// A display type record: four names (the fourth is the type's name), the display technology and
// its generic colorimeter-correction index.
class DisplayTypeInfo {
public:
    DisplayTypeInfo(
        const QString& a, const QString& b, const QString& c, const QString& typeName, const QString& technology);
    // Stores the technology; a text naming a generic type also names the type after it.
    void setTechnology(const QString& technology);
    QString getTypeName() const { return m_typeName; }
    QString technology() const { return m_technology; }
    int genericIndex() const { return m_genericIndex; }

private:
    QString m_first;
    QString m_second;
    QString m_third;
    QString m_typeName;
    QString m_technology;
    int m_genericIndex = 0;
};

class DisplayMeasurementView : public BaseDisplayMeasurementView {
    Q_OBJECT
public:
    // Neither the model nor the sequencer is owned.
    DisplayMeasurementView(DisplayMeasurementModel* model, QWidget* fullScreen);
    ~DisplayMeasurementView() override;

    DisplayMeasurementModel* model() const { return m_model; }
    // Where the page takes the uniformity information and the patch loop's model when shown.
    void setModelFactory(DisplayModelFactory* factory) { m_factory = factory; }

    void connectDeviceSignals() override;
    void disconnectDeviceSignals() override;
    QPushButton* calibrateButton() override;

    void drawMeasuredPatches();
    void selectUniformityCorrection();
    void updateStackPage();
    void resizeUsbPicture();
    bool isDisplayConnected() const { return m_displayConnected; }
    bool measurementsDone() const { return m_measurementsDone; }
    int lastRunDisplay() const { return m_lastRunDisplay; }
    // Why the last run did not complete, in one sentence ("lblRunEnd"); hidden after a complete one.
    QLabel* runEndLabel() const { return m_runEndLabel; }
    // The run's end in one sentence on the page; hidden for a completed run.
    void showRunEnd(eRunEnd why, bool restored);
    ColorChart* patchScene() const { return m_scene; }
    Ui::DisplayMeasurementForm* form() const { return m_ui; }

signals:
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool green);
    void sgRebuildAssetView(eWorkflowType type);
    void sgEnableSaveButton(bool enable);

public slots:
    void onUpdateView();
    void onImportButtonPressed(eWorkflowStep step);
    void onSaveButtonPressed(eWorkflowStep step);
    void onLoadInDisplayMeasurementPage(const QString& fileName);
    void onDisplayMeasurementsDropped(const QString& path);
    void onDisplayPatchSetDropped(const QString& path);
    void onIccProfileDropped(const QString& path);
    void onDeviceOnline(bool online);
    void onDeviceCalibrationChanged(bool isCalibrated);
    void onAmbientModeAvailable(bool available);
    void onDeviceModeChanged(const QString& mode) override;

private slots:
    void onMeasurementsDone(eCalibrationResult result, int statusCode);
    void onMeasurementsDone(bool success);
    void on_preCalCheckBox_stateChanged(int state);
    void on_enableDDCCheckBox_stateChanged(int state);
    void on_chbAcceleratedMode_stateChanged(int state);
    void on_instrumentButton_clicked(bool checked);
    void on_measurementOptionsButton_clicked(bool checked);
    void on_calibrationOptionsButton_clicked(bool checked);
    void on_btnStartMeasurement_clicked();
    void on_btnCalibrate_clicked();
    void on_btnRetryUsbConnection_clicked(bool clicked);
    void on_cbxCalibrationPreset_currentIndexChanged(int index);
    void on_cbxUniformityCorrectionGrid_currentIndexChanged(int index);
    void onPreCal(bool perform, bool enable);
    void onDDC(bool perform, bool enable);
    bool checkUSBConnection();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateInstrumentRows();
    void onMeasurementsLoaded(const QString& path);
    // Starts the sequencer's run; false, with an error line, when the sequencer cannot start one.
    bool startRun(bool withFlags, bool ddc, bool preCalibration);
    DisplayUniformityInfo* uniformityInfo() const;
    bool sequencerReportsEnds() const;
    // The user accepted a hardware calibration that missed its target: the sequencer measures the
    // patches as after a successful one.
    void continueAfterAcceptedCalibration(int statusCode);
    bool m_deviceSignalsConnected = false;
    Ui::DisplayMeasurementForm* m_ui = nullptr;
    DisplayMeasurementModel* m_model = nullptr;
    DisplayModelFactory* m_factory = nullptr;
    QPointer<DisplayMeasureTestPatchesModel> m_patchLoopModel;
    QWidget* m_fullScreen = nullptr;
    int m_lastRunDisplay = -1;
    QLabel* m_connectionLabel = nullptr;
    QLabel* m_runEndLabel = nullptr;
    QPixmap m_connectionPicture;
    QPixmap m_scaledConnectionPicture;
    bool m_measurementsDone = false;
    ColorChart* m_scene = nullptr;
    bool m_deviceCalibrated = false;
    bool m_displayConnected = false;
};

#endif
