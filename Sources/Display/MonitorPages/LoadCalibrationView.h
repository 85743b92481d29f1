// The load calibration step's page: the connection panel, then the calibrations stored for the
// connected monitor, the parameters of the chosen one, and its sending into a monitor preset with
// progress and status texts. GUI thread only.
#ifndef VELQUOR_LOADCALIBRATIONVIEW_H
#define VELQUOR_LOADCALIBRATIONVIEW_H

#include <QWidget>

#include <memory>

#include "DisplayEntry.h"

namespace Ui {
class LoadCalibrationForm;
}
class MonitorConnectionPanel;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTextEdit;

// The widget pointers exposed here belong to the form; callers may use them but must not delete
// them.
class LoadCalibrationView : public QWidget {
    Q_OBJECT
public:
    explicit LoadCalibrationView(QWidget* parent = nullptr);
    ~LoadCalibrationView() override;

    MonitorConnectionPanel* connectionPanel() const { return m_panel; }
    QComboBox* presetList() const { return m_cbxCalPreset; }
    QComboBox* fileList() const { return m_cbxCalFile; }
    QTextEdit* summary() const { return m_txtSelectedFileData; }
    QLabel* statusLabel() const { return m_lblLoadingStatusMessage; }
    QProgressBar* progressBar() const { return m_loadingProgressBar; }
    QPushButton* loadButton() const { return m_btnLoadCalibration; }
    // Turns false as soon as the user cancels, which can be before the controller reports the end.
    bool isLoading() const { return m_loading; }

    // The parameters of the loaded calibration as the summary's HTML; false without a controller.
    bool buildCalibrationSummary(QString& summary);
    // Needs no controller or workflow; the path is escaped before it enters the HTML.
    static QString buildLoadErrorText(const QString& path);

signals:
    // Carries the preset number counted from 1, not the list row.
    void sgSelectPreset(int preset);
    void sgSelectFile(QString path);
    // Emitted after the page's controls are usable again.
    void sgLoadCalibrationFinished(bool success);

public slots:
    // Expects percent from 0 to 100.
    void onLoadProgress(float percent);
    void onLoadMessage(QString msg);
    void on_cbxCalPreset_activated(int index);
    void on_cbxCalFile_activated(int index);
    void on_btnLoadCalibration_clicked();
    void on_btnConnectRetry_clicked();
    void on_displaySelectorWidget_displaySelected(const DisplayEntry& di);
    void on_displaySelectorWidget_noDisplaysFound();
    void onConnectToSelectedDisplay();
    // The message is shown to the user as the final status.
    void onLoadCalibrationFinished(bool success, QString message);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void connectToWorkflow();
    void disconnectFromWorkflow();
    void resetPage();
    void onConnected();
    void fillPresetList();
    void fillCalibrationFileList();
    bool startLoad();
    void cancelLoad();
    void setLoadButtonText(bool load);
    void setChoicesEnabled(bool enabled);

    // Ui::LoadCalibrationForm is only declared here, so the destructor must be defined in the
    // source file, where the type is complete.
    std::unique_ptr<Ui::LoadCalibrationForm> m_ui;
    // This and the widget pointers below are set once in the constructor from the form.
    MonitorConnectionPanel* m_panel = nullptr;
    QComboBox* m_cbxCalPreset = nullptr;
    QComboBox* m_cbxCalFile = nullptr;
    QTextEdit* m_txtSelectedFileData = nullptr;
    QLabel* m_lblLoadingStatusMessage = nullptr;
    QProgressBar* m_loadingProgressBar = nullptr;
    QPushButton* m_btnLoadCalibration = nullptr;
    // True exactly while m_toWorkflow holds live connections; change the two together.
    bool m_workflowConnected = false;
    // The same pairing for m_sending; it can outlast m_loading after a cancel.
    bool m_sendingConnected = false;
    // Decides whether the next button click cancels or starts.
    bool m_loading = false;
    QList<QMetaObject::Connection> m_toWorkflow;
    // Filled by startLoad and emptied by onLoadCalibrationFinished, not by hiding the page.
    QList<QMetaObject::Connection> m_sending;
};

#endif
