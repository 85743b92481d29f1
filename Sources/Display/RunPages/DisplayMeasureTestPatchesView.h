// The full-screen page of the profiling run: it paints each colour the loop model asks for, asks
// the instrument for a reading a moment later and acts on the status the model returns (next
// patch, verification, profile build, uniformity hand-off, end of run or error). A thin bar at
// the bottom holds Cancel, a status line and a busy indicator. GUI thread only.
#ifndef VELQUOR_DISPLAYMEASURETESTPATCHESVIEW_H
#define VELQUOR_DISPLAYMEASURETESTPATCHESVIEW_H

#include <QList>
#include <QString>

#include <memory>

#include "BaseDeviceView.h"
#include "MeasuredColorValue.h"
#include "Patch.h"

class DisplayMeasureTestPatchesModel;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class UniformityColorSource;

class DisplayMeasureTestPatchesView : public BaseDeviceView {
    Q_OBJECT
public:
    // The painter argument is the base page's and is replaced by the page's own painter.
    DisplayMeasureTestPatchesView(DisplayMeasureTestPatchesModel* model, ScreenPatchesPainter* painter,
        const std::string& deviceName, QWidget* parent = nullptr);
    ~DisplayMeasureTestPatchesView() override;

    void deviceControllerDidChangeStep(ZevrinDevice::DeviceController* controller, int step) override;
    void deviceControllerDidReceiveMeasurement(ZevrinDevice::DeviceController* controller,
        const std::vector<ZevrinDevice::Measurement>& measurements) override;
    void setPatchColor(const QColor& color) override;
    void hidePage() override;
    // Shows the page; with the loop armed it starts the patch loop a second later.
    virtual void startPage();
    virtual void onMeasurementsFinished(bool ok, const QString& text);

    // After a uniformity correction: the white and black point and the quality patches.
    void startWhiteAndBlackPoint();
    // The display controller's completion, through the observer cell.
    void notifyLuminanceCalibrationComplete(DisplayMeasureTestPatchesView** cell);
    QColor nextDummyPatchColor();
    void storeQualityMeasurement(const ZVCT::MeasuredColorValue& measurement);
    void logQualityMeasurements();
    void connectModel();
    void fitToScreen();
    void finishCalibration();

    DisplayMeasureTestPatchesModel* model() const { return m_model; }
    ZevrinDevice::DeviceController* keptController() const { return m_deviceController; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QLabel* statusLabel() const { return m_statusLabel; }
    QProgressBar* busyIndicator() const { return m_busyIndicator; }
    QTimer* cursorTimer() const { return m_cursorTimer.get(); }
    int dummyIndex() const { return m_dummyIndex; }
    bool isQualityPhase() const { return m_qualityPhase; }
    const QList<ZVCT::Patch>& qualityPatchList() const { return m_qualityPatches; }
    int qualityShown() const { return m_qualityShown; }
    int qualityMeasured() const { return m_qualityMeasured; }
    UniformityColorSource* uniformitySource() const { return m_uniformitySource.get(); }

signals:
    void sgMeasurementsDone(bool isSuccessMeasurements);
    void sgGetUniformityMeasurements();

public slots:
    void onLuminanceComplete(int status);
    void showPageOnly();
    void hidePageOnly();
    void onShowMessage(QString msg);
    void onHideMessage();

private slots:
    void onCancel();
    void hideCursor();
    void onMeasureNextPatch();
    void onStatusMessage(QString message);
    void onProfilingDone(int errorStatus);
    void onShowDummyPatches();
    void onSetTargetLuminance();
    void onMeasureWhitePatch();
    void checkForDuplicateMeasurement();
    void showAndMeasureQualityPatches(ZVCT::MeasuredColorValue measuredColor, int qsize);
    void onDelayedMeasureNextPatch() override;

protected:
    // Cancel is this page's way out of the run; Escape is the Cancel while the page offers one.
    void leaveRun() override { onCancel(); }
    bool offersUserLeave() const override;
    bool userPrevious() override
    {
        onCancel();
        return true;
    }
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void measureIn250();
    void finishLuminanceCalibration();

    DisplayMeasureTestPatchesModel* m_model = nullptr;
    ZevrinDevice::DeviceController* m_deviceController = nullptr;
    ScreenPatchesPainter* m_ownPainter = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QLabel* m_statusLabel = nullptr;
    QProgressBar* m_busyIndicator = nullptr;
    std::unique_ptr<QTimer> m_cursorTimer;
    std::unique_ptr<QTimer> m_loopStartTimer;
    std::unique_ptr<QTimer> m_luminanceTimer;
    int m_displayIndex = -1;
    int m_dummyIndex = 0;
    std::unique_ptr<UniformityColorSource> m_uniformitySource;
    bool m_startLoopOnShow = true;
    DisplayMeasureTestPatchesView* m_observerCell = nullptr;
    bool m_qualityPhase = false;
    QList<ZVCT::Patch> m_qualityPatches;
    int m_qualityShown = 0;
    int m_qualityMeasured = 0;
};

// The colorimeter blinks twice when the profiling measurements end.
class LM3DisplayMeasureTestPatchesView : public DisplayMeasureTestPatchesView {
    Q_OBJECT
public:
    LM3DisplayMeasureTestPatchesView(DisplayMeasureTestPatchesModel* model, ScreenPatchesPainter* painter,
        const std::string& deviceName, QWidget* parent = nullptr);
    void onMeasurementsFinished(bool ok, const QString& text) override;
};

#endif
