// The uniformity measurement step's page (step 30): the default display instrument's panel until
// the instrument is calibrated, then the grid of the shared uniformity record. "Start
// Measurement..." runs the full-screen uniformity run; a complete grid is stored as a uniformity
// measurement file. Measurements can also be imported.
#ifndef VELQUOR_DISPLAYUNIFORMITYMEASUREMENTVIEW_H
#define VELQUOR_DISPLAYUNIFORMITYMEASUREMENTVIEW_H

#include <QList>
#include <QString>

#include <functional>
#include <memory>

#include "BaseDisplayMeasurementView.h"
#include "UniformityResultKind.h"
#include "WorkflowTypes.h"

class DisplayUniformityMeasurementModel;
class GridWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace Ui {
class DisplayUniformityMeasurementForm;
}

// The uniformity measurement files live with the asset files above the pages; the program installs
// their readers and writer at start-up.
struct UniformityFileHooks {
    // Writes a complete grid as a version 1.1 file; false when nothing was written.
    std::function<bool(DisplayUniformityMeasurementModel*)> save;
    // Loads a file this program wrote (version 1.1), or the white readings of an older one.
    std::function<bool(const QString& path, DisplayUniformityMeasurementModel*)> load;
    // Loads only a file of this program's version (1.1).
    std::function<bool(const QString& path, DisplayUniformityMeasurementModel*)> loadCurrent;
    // The start of the names the writer gives the files of a display ("uni_<name>_").
    std::function<QString(const QString& displayName)> namePrefix;
};

class DisplayUniformityMeasurementView : public BaseDisplayMeasurementView {
    Q_OBJECT
public:
    static void setFileHooks(UniformityFileHooks hooks);
    static const UniformityFileHooks& fileHooks();

    // Neither the model nor the full-screen run is owned.
    DisplayUniformityMeasurementView(
        DisplayUniformityMeasurementModel* model, QWidget* fullScreen, int mode = 0, QWidget* parent = nullptr);
    ~DisplayUniformityMeasurementView() override;

    DisplayUniformityMeasurementModel* model() const { return m_model; }
    QPushButton* calibrateButton() override;
    QPushButton* recalibrateButton() const { return m_btnRecalibrate; }
    GridWidget* gridWidget() const { return m_gridWidget; }
    Ui::DisplayUniformityMeasurementForm* form() const { return m_ui.get(); }
    bool isConnected() const { return m_connected; }
    int greyLevel() const { return m_greyLevel; }

signals:
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool green);
    void sgRebuildAssetView(eWorkflowType type);
    void sgEnableSaveButton(bool enable);

public slots:
    void onDeviceCalibrationChanged(bool isCalibrated);
    void onDeviceModeChanged(const QString& deviceMode) override;
    void onImportButtonPressed(eWorkflowStep workflowStep);
    void onSaveButtonPressed(eWorkflowStep workflowStep);
    virtual void onDeviceOnline(bool online);
    void onMeasurementsDone(bool success);

private slots:
    void on_instrumentButton_clicked(bool checked);
    void onUpdateView();
    void on_btnStartMeasurement_clicked();
    void on_btnRecalibrate_clicked();
    void onFocusChanged(QWidget* oldWidget, QWidget* newWidget);
    void on_chbAcceleratedMode_stateChanged(int state);
    void on_cbGreyLevels_activated(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setupPage();
    void fillGreyLevels();
    void rebuildGrid();
    void connectSignals();
    void disconnectSignals();
    void saveMeasurements();
    void importMeasurements();

    std::unique_ptr<Ui::DisplayUniformityMeasurementForm> m_ui;
    DisplayUniformityMeasurementModel* m_model = nullptr;
    QWidget* m_fullScreen = nullptr;
    GridWidget* m_gridWidget = nullptr;
    int m_greyLevel = 0;
    QList<UniformityResultKind> m_resultKinds;
    bool m_connected = false;

    QStackedWidget* m_colorGridStack = nullptr;
    QWidget* m_colorGridPage = nullptr;
    QWidget* m_deviceCalibrationPage = nullptr;
    QWidget* m_measurementGridWidget = nullptr;
    QWidget* m_measurementInstrumentWidget = nullptr;
    QWidget* m_acceleratedModeWidget = nullptr;
    QCheckBox* m_chbAcceleratedMode = nullptr;
    QComboBox* m_cbGreyLevels = nullptr;
    QLabel* m_lblBackingStatus = nullptr;
    QPushButton* m_btnRecalibrate = nullptr;
    QPushButton* m_btnStartMeasurement = nullptr;
};

#endif
