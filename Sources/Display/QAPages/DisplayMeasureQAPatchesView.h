// The full-screen page of a display QA run: it paints the target RGB of every QA reference patch
// in turn, has the instrument measure each one and hands the readings to the QA loop model; a bar
// at the bottom holds Cancel and the remaining time. GUI thread only.
#ifndef VELQUOR_DISPLAYMEASUREQAPATCHESVIEW_H
#define VELQUOR_DISPLAYMEASUREQAPATCHESVIEW_H

#include <memory>

#include "BaseDeviceView.h"

class DisplayMeasureQAPatchesModel;
class QLabel;
class QPushButton;
class QTimer;

class DisplayMeasureQAPatchesView : public BaseDeviceView {
    Q_OBJECT
public:
    // The painter argument is replaced by the page's own painter.
    DisplayMeasureQAPatchesView(DisplayMeasureQAPatchesModel* model, ScreenPatchesPainter* painter,
        const std::string& deviceName, QWidget* parent = nullptr);
    ~DisplayMeasureQAPatchesView() override;

    void deviceControllerDidChangeStep(ZevrinDevice::DeviceController* controller, int step) override;
    void deviceControllerDidReceiveMeasurement(ZevrinDevice::DeviceController* controller,
        const std::vector<ZevrinDevice::Measurement>& measurements) override;
    // The sequencer's entry point, after it has connected sgMeasurementsDone.
    virtual void startPage();

    QPushButton* cancelButton() const { return m_cancelButton; }
    QLabel* statusLabel() const { return m_statusLabel; }
    QTimer* cursorTimer() const { return m_cursorTimer; }
    // Between startPage and the end of the run; readings outside it are ignored.
    bool isRunning() const { return m_running; }

signals:
    void sgMeasurementsDone(bool isSuccessMeasurements);
    void sgFailedToOpen();

public slots:
    void cancelProcess() override;
    void onMeasureNextPatch();
    void hideCursor();
    void hidePage() override;
    void onStatusMessage(const QString& message);
    void onDelayedMeasureNextPatch() override;

protected:
    // Cancel is this page's way out of the run, the user's and Escape's as well, while it runs.
    void leaveRun() override { cancelProcess(); }
    bool offersUserLeave() const override { return m_running; }
    bool userPrevious() override
    {
        cancelProcess();
        return true;
    }
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void paintNextAndMeasure();

    DisplayMeasureQAPatchesModel* m_model = nullptr;
    ScreenPatchesPainter* m_ownPainter = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QLabel* m_statusLabel = nullptr;
    QTimer* m_cursorTimer = nullptr;
    bool m_running = false;
};

#endif
