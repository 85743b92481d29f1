// The full-screen uniformity run: the screen is split into n x n cells, measured one after the
// other in a serpentine with the cells under the indicator window last; each cell is filled with
// each of its test patches and measured. Measured cells show their luminance and white point. The
// instrument variants give the picture drawn in the waiting cell, a placement question and the
// measure command. GUI thread only.
#ifndef VELQUOR_DISPLAYUNIFORMITYPAGEVIEW_H
#define VELQUOR_DISPLAYUNIFORMITYPAGEVIEW_H

#include <QColor>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include "BaseDeviceView.h"
#include "Patch.h"
#include "UniformityCellRect.h"
#include "WorkflowTypes.h"

class DisplayMeasureTestPatchesModel;
class DisplayUniformityPageModel;
class MonitorCalibrationIndicatorWindow;
class QKeyEvent;
class QLabel;
class QPainter;

class DisplayUniformityPageView : public BaseDeviceView {
    Q_OBJECT
public:
    // Neither the model nor the painter is owned.
    DisplayUniformityPageView(DisplayUniformityPageModel* model, ScreenPatchesPainter* painter,
        const std::string& deviceName, QWidget* parent = nullptr);
    ~DisplayUniformityPageView() override;

    void showPage(ePageAction action) override;
    void hidePage() override;
    void deviceControllerDidChangeStep(ZevrinDevice::DeviceController* controller, int step) override;
    void deviceControllerDidReceiveMeasurement(ZevrinDevice::DeviceController* controller,
        const std::vector<ZevrinDevice::Measurement>& measurements) override;
    void onDeviceModeChanged(ZevrinDevice::DeviceController* controller, const std::string& mode) override;
    void onMeasureError(ZevrinDevice::DeviceController* controller, int code) override;

    virtual void setupIndicator();
    // The picture drawn in the waiting cell; owned by the variant.
    virtual QImage* deviceImage() = 0;
    virtual void setIndicatorTitle();
    virtual void setInstructionText();
    // Null: no question before the first cell.
    virtual ConfirmationMessage* createPlacementDialog();
    virtual void abandonRun();

    // The test-patch model of the run, set by the sequencer before a correction run; else the
    // run's own is taken at showPage.
    void setTestPatchesModel(DisplayMeasureTestPatchesModel* model) { m_testPatchesModel = model; }

    MonitorCalibrationIndicatorWindow* indicatorWindow() const { return m_indicator; }
    QLabel* instructionLabel() const { return m_instruction; }
    QLabel* pictureLabel() const { return m_picture; }
    const QList<UniformityCellRect>& cells() const { return m_cells; }
    // What the page writes over a measured cell, level by level until one lacks its reading: its
    // luminance line, then its white point line.
    static QList<QPair<QString, QString>> cellReadings(const QMap<int, ZVCT::Patch>& cell);
    int cellIndex() const { return m_cellIndex; }
    int levelIndex() const { return m_levelIndex; }
    bool isMeasuring() const { return m_measuring; }
    // Splits the page into the grid's cells and puts them in measuring order.
    void layoutCells();
    // The ring drawn at the centre of the cell waiting for the instrument.
    static QColor placementRingColor();

signals:
    void sgChangePage(ePageAction action, eWorkflowType workflow);
    void sgUniformityCorrectionStart();
    void sgUniformityCorrectionComplete(bool status);
    void sgShowMessage(const QString& message);
    void sgHideMessage();

public slots:
    void showUniformityMessage(bool show);
    void showNextPatch();
    void onMeasurementReceived();
    void onDelayedMeasureNextPatch() override;

protected slots:
    void onPreviousPageClicked() override;
    void onNextPageClicked() override;

protected:
    // Previous only steps back a cell: the way out of the run is to abandon it, Escape's too.
    void leaveRun() override { abandonRun(); }
    // The user's Previous ends the run on the first cell only.
    bool userPreviousEndsRun() const override { return m_cellIndex <= 0; }
    bool userEscape() override
    {
        abandonRun();
        return true;
    }
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // A measurement the instrument started itself: the waiting cell is measured from its first level.
    void beginCellFromInstrument();
    void setDiffuserWarning(bool on) { m_diffuserWarning = on; }
    bool diffuserWarning() const { return m_diffuserWarning; }

private:
    void drawPlacementRing(QPainter& painter, const QRect& cell);
    void orderCells();
    void placeIndicatorWindow();
    bool selectCurrentCell();
    // Back to waiting at the current cell after a reading that could not be used.
    void resumeAfterFailure(const QString& reason);
    void drawCellResults(QPainter& painter, int row, int column);
    // Tells the simulated instruments which part of the screen shows which colour.
    void publishShownCell(const QColor& color);
    QRect indicatorArea() const;

    MonitorCalibrationIndicatorWindow* m_indicator = nullptr;
    QLabel* m_picture = nullptr;
    DisplayUniformityPageModel* m_model = nullptr;
    DisplayMeasureTestPatchesModel* m_testPatchesModel = nullptr;
    QLabel* m_instruction = nullptr;
    bool m_diffuserWarning = false;
    QList<UniformityCellRect> m_cells;
    QMap<int, ZVCT::Patch> m_currentCell;
    int m_cellIndex = 0;
    int m_levelIndex = 0;
    int m_displayIndex = 0;
    bool m_measuring = false;
    bool m_restartAfterError = false;
};

// The colorimeter: its own placement picture, the diffuser gate and measuring with the display's
// own instrument calibration.
class LM3DisplayUniformityPageView : public DisplayUniformityPageView {
    Q_OBJECT
public:
    LM3DisplayUniformityPageView(DisplayUniformityPageModel* model, ScreenPatchesPainter* painter,
        const std::string& deviceName, QWidget* parent = nullptr);
    ~LM3DisplayUniformityPageView() override;

    QImage* deviceImage() override;
    void setupIndicator() override;
    void onDeviceModeChanged(ZevrinDevice::DeviceController* controller, const std::string& mode) override;
    ConfirmationMessage* createPlacementDialog() override;
    void onDelayedMeasureNextPatch() override;

private:
    QImage* m_image = nullptr;
};

// The spectrophotometer: a target picture, and its own button starts the cell.
class SpectrelDisplayUniformityPageView : public DisplayUniformityPageView {
    Q_OBJECT
public:
    SpectrelDisplayUniformityPageView(DisplayUniformityPageModel* model, ScreenPatchesPainter* painter,
        const std::string& deviceName, QWidget* parent = nullptr);
    ~SpectrelDisplayUniformityPageView() override;

    QImage* deviceImage() override;
    void deviceControllerDidBeginMeasure(ZevrinDevice::DeviceController* controller, bool byHardware) override;

private:
    QImage* m_image = nullptr;
};

#endif
