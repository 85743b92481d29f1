// The page on which a printed test chart is measured, and the base of every instrument's
// measurement view: the chart page by page, the printer and paper information, the illumination
// and calibration panels, the measurement modes, the data check before the page is left, and
// importing, dropping and saving measurement files. The instrument work is the subclasses'.
#ifndef VELQUOR_MEASUREMENTVIEWBASE_H
#define VELQUOR_MEASUREMENTVIEWBASE_H

#include <QPoint>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <QVector>
#include <QWidget>

#include <memory>

#include "IlluminationModeList.h"
#include "WorkflowTypes.h"

class MeasurementModel;
class PatchGridScene;
class TestChartInfo;

namespace Ui {
class MeasurementForm;
}

class MeasurementViewBase : public QWidget {
    Q_OBJECT
public:
    // The status control is owned; the scene goes with the chart view; the instruction and
    // calibration widgets may be null.
    MeasurementViewBase(MeasurementModel* model, QWidget* deviceStatusControl, PatchGridScene* scene,
        QWidget* instructionWidget = nullptr, QWidget* calibrationWidget = nullptr);
    ~MeasurementViewBase() override;

    MeasurementModel* model() const { return _model; }
    void setModel(MeasurementModel* model) { _model = model; }
    void connectModelSignals();
    void disconnectModelSignals();
    bool modelSignalsConnected() const { return _modelSignalsConnected; }

    int currentPage() const { return _currentPage; }
    // Only a page of the chart other than the current one is drawn.
    void setCurrentPage(int page);
    void advanceHighlight();
    // The same after a reading stored only the patches at these places of the current page
    // (x the column, y the row, 0-based): only their items are painted again.
    void advanceHighlight(const QVector<QPoint>& stored);
    void showDeviceReadyPage(bool calibrated);
    void showConnectionPage();
    void showMeasurementPage();
    void resetCalibrationStandard();
    // 3 spot, 1 single scan, 2 dual scan, 0 otherwise.
    int selectedMeasurementMode() const;
    // The closing step once the instrument view has measured the whole chart: the model's
    // finalizeMeasurement; step 8 turns green only when it succeeded, and the page says which.
    bool completeMeasurement();
    // A chart measured whole (a loaded file, a finished measurement) marks no row to measure: the page
    // says so and waits for the row or patch the user picks to measure again. False while a patch
    // lacks its measurement.
    virtual bool showCompleteChart();
    // Before measuring what (a row, a page) again on a chart measured whole: the user is asked,
    // keeping the measurements by default. True when the chart is not whole or the user agrees.
    bool agreeToMeasureAgain(const QString& what);
    // The scene rectangle of the current page.
    QRectF pageRect() const;
    void drawCurrentPage();

    Ui::MeasurementForm& form() { return *ui; }

    // The text of a device error code (empty for 0).
    virtual QString decodeError(int responseCode);
    // False after telling the user that the readings look questionable.
    virtual bool verifyMeasurementData(eIlluminationMode mode);
    virtual bool isDualScanSupported() { return false; }

signals:
    void sgUpdateDeviceView();
    void sgRefreshAssetView(eWorkflowType type, eWorkflowStep step);
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool setGreen);
    void sgRebuildAssetView(eWorkflowType type);
    void sgEnableIterativeWorkflow(bool enable);
    void sgMeasurementInProgress(bool running);
    void sgEnableWorkflowButton(eWorkflowButton button, bool enable);

public slots:
    void onImportButtonPressed(eWorkflowStep step);
    void onProfileDropped(const QString& profileName);
    virtual void onMeasurementDropped(const QString& fileName);
    void onMeasurementsDropped(const QStringList& fileNameList);
    void onSaveButtonPressed(eWorkflowStep step);
    void onUpdateIllumination(eIlluminationMode selected);
    virtual void onUpdateView();
    virtual void onDrawPatchesAndUpdateUI();

protected slots:
    virtual void on__pageForwardButton_clicked();
    virtual void on__pageBackButton_clicked();
    virtual void on_barcodeCheckBox_toggled(bool) { }
    virtual void on_lowResolutionTestChartCheckBox_toggled(bool) { }
    virtual void on_numberOfMeasurementPerPatch_dataChanged(float) { }
    virtual void on_calibrateButton_clicked() { }
    // Measure, on every page that offers it: a chart laid out again since its print is refused here,
    // before the instrument is asked anything; else the page's own startMeasuring.
    void on_measureButton_clicked();
    virtual void on_cancelButton_clicked();
    virtual void on_dualSpotMode_clicked() { }
    virtual void on_spotMode_clicked() { }
    virtual void on_dualScan_clicked() { }
    virtual void on_singleScan_clicked() { }

private slots:
    void on_instrumentButton_clicked(bool checked);
    void on_printerButton_clicked(bool checked);
    void on_paperButton_clicked(bool checked);
    void on_averagingButton_clicked(bool checked);
    void on_btnMeasurementConditions_clicked(bool checked);
    void on_cbPaper_activated(const QString& paperName);
    void on_cbPaperType_activated(const QString& paperType);
    void on_cbPrinter_activated(const QString& printerName);
    void on_cbPrinterType_activated(const QString& printerType);
    void on_btnPrinterPlus_clicked();
    void on_btnPrinterMinus_clicked();
    void onUpdatePrinterComboBox();
    void on_btnPaperPlus_clicked();
    void on_btnPaperMinus_clicked();
    void onUpdatePaperComboBox();
    void onUpdateIlluminationMode(TestChartInfo& tci);
    void on_illuminationWidget_sgActiveIllumination(eIlluminationMode iMode);

protected:
    // The conditions the attached instrument measures in in the chart's measurement mode, as the
    // mode's label names them; empty without an instrument.
    virtual ZVCT::IlluminationModeList conditionsOfMode() const { return {}; }
    // The conditions a reading of this page is stored in: the one of a single mode, M0 and M2 of a
    // dual one (its M1 comes with them where the instrument has it); none while no instrument tells.
    ZVCT::IlluminationModeList ownConditions() const;
    // The chart's patches without a reading in the page's own conditions, by page (any reading
    // while the page knows none).
    QMap<int, int> unmeasuredInOwnConditions() const;
    // Every patch read in the page's own conditions: another instrument's readings do not count.
    bool isMeasuredWhole() const;
    // The first page holding a patch without a reading in the page's own conditions, 0 when every
    // page holds them: the pages may be measured in any order, and a run goes on there.
    int firstPageWithoutReadings() const;
    // Shows that page as the page buttons would.
    void turnToPage(int page);
    // The chart was laid out again and not printed since: the sheets at hand are of the layout
    // before, so nothing is measured. True after the page said so.
    bool refusesUnprintedLayout();
    static QString unprintedLayoutText();
    // What the page says while it waits for Measure: text, or the not-printed sentence while the
    // chart is laid out anew since its print.
    void showReadyText(const QString& text);
    // The instrument's run, once Measure was let through; pages without the button have none.
    virtual void startMeasuring() { }
    // The common start of every instrument's run: the page buttons held, the calibration standard set.
    void prepareMeasuring();
    // The measurement conditions shown again: the chart's, or before the first reading the mode's.
    void showConditionsOfMode();
    virtual void registerDeviceListener() { }
    virtual void unregisterDeviceListener() { }
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    std::unique_ptr<Ui::MeasurementForm> ui;
    MeasurementModel* _model = nullptr;
    QWidget* _deviceStatusControl = nullptr;
    QWidget* _calibrationWidget = nullptr;
    int _currentPage = 1;
    bool _deviceReady = false;
    PatchGridScene* _scene = nullptr;
    // Every patch holds a measurement (a file was loaded, the measurement was finished) and the page
    // waits for the row or patch the user picks to measure again: the instrument is asked nothing.
    bool _completeChartShown = false;
    // Whether the page's last mark for the Measurement step was a tick.
    bool _measurementTicked = false;
    bool _modelSignalsConnected = false;
    // Set while the view is updated for one stored row under the condition already shown: only
    // that row's patches look different, and the page repaints them itself.
    bool _updateForStoredRow = false;

private:
    TestChartInfo* chart() const;
    int pageCount() const;
    void enablePageButtons();
    void initControls();
    void setPageCounter();
    void importCGATSMeasurement(const QString& fileName);
    void measurementDroppedGuarded(const QString& fileName);
    void judgeOpticalBrighteners();
    void checkMeasurementModeButton();
    void saveMeasurements();
    // Fits the page into the chart view unless the view still stands as the last fit left it.
    void fitPage(const QRectF& rect);

    // The view as the last fit left it.
    struct Fit {
        QRectF rect;
        QSize viewport;
        QTransform transform;
        QPoint scroll;
        bool operator==(const Fit& other) const
        {
            return rect == other.rect && viewport == other.viewport && transform == other.transform
                && scroll == other.scroll;
        }
    };
    Fit fitOf(const QRectF& rect) const;
    Fit _fit;
    bool _fitted = false;
};

#endif
