// The "Test Chart" step page (step 7) of the printer workflows: the instrument, paper, margins,
// patch layout and unit of the chart, its preview page by page, and the instruments that come and
// go. The page never refreshes itself after calling its model: the model's signals drive it while
// the page is shown.
#ifndef VELQUOR_TESTCHARTVIEW_H
#define VELQUOR_TESTCHARTVIEW_H

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include "IDeviceControllerListener.h"
#include "MeasurementDeviceNames.h"
#include "TestChartModel.h"
#include "WorkflowTypes.h"

class QLabel;
class ReferenceQASettingsModel;
class TestCharPrint;
class ZVShrinkWidget;
namespace Ui {
class TestChartForm;
}

class TestChartView : public QWidget, public ZevrinDevice::IDeviceControllerListener {
    Q_OBJECT
public:
    explicit TestChartView(TestChartModel* model, QWidget* parent = nullptr);
    ~TestChartView() override;

    TestChartModel* model() const { return m_model; }
    Ui::TestChartForm* form() const { return ui; }
    QLabel* previewLabel() const { return m_previewLabel; }
    const QList<MeasurementDevice>& connectedDevices() const { return m_connectedDevices; }
    MeasurementDevice currentDevice() const { return m_currentDevice; }
    bool deviceConnected() const { return m_deviceConnected; }
    // The print session the page keeps between prints.
    TestCharPrint* testChartPrint() const { return m_testChartPrint; }
    // The printer-QA reference model that tells a loaded wedge layout's control wedge; not owned.
    void setReferenceQAModel(ReferenceQASettingsModel* reference);
    // Whether a new chart may be made: with measurements on the chart the user is asked first,
    // Cancel the default. Every road that replaces a measured chart asks through here.
    static bool confirmNewChart(const TestChartInfo* chart);
    // The steps made of a chart's readings, no longer done once the readings go.
    static const QList<eWorkflowStep>& stepsMadeOfReadings();

    // The controller listener: a non-zero step is an attached instrument, zero a detached one.
    virtual void deviceControllerDidChangeState(ZevrinDevice::DeviceController* controller, int state);
    void stepDidChange(ZevrinDevice::DeviceController* controller, int step) override;
    void didReceiveMeasurements(ZevrinDevice::DeviceController*, const std::vector<ZevrinDevice::Measurement>&) override
    {
    }
    void calibrationDidBegin(ZevrinDevice::DeviceController*) override { }
    void calibrationDidFinish(ZevrinDevice::DeviceController*, int, int) override { }
    void modeDidChange(ZevrinDevice::DeviceController*, const std::string&) override { }
    void calibrationStatusDidChange(ZevrinDevice::DeviceController*, int) override { }
    void didFail(ZevrinDevice::DeviceController*, int) override { }
    void attributesDidChange(ZevrinDevice::DeviceController*, const std::map<std::string, std::string>&) override { }
    void deviceStateDidChange(ZevrinDevice::DeviceController*) override { }

    virtual void deviceDetached(ZevrinDevice::DeviceController* controller);
    virtual void deviceAttached(ZevrinDevice::DeviceController* controller);
    virtual void updateConnectedDevice();
    // The chart instrument of a controller, -1 for any other; switches the chart to legacy charts for
    // a second-generation instrument without UV LED.
    virtual MeasurementDevice deviceKindOf(ZevrinDevice::DeviceController* controller);
    virtual void connectSignals();
    virtual void disconnectSignals();
    virtual void updatePreview();

signals:
    void sgRefreshAssetView(eWorkflowType type, eWorkflowStep step);
    void sgRebuildAssetView(eWorkflowType type);
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool setGreen);
    void sgUpdatePageNumInfo(const QString& text);
    void sgEnableWorkflowButton(eWorkflowButton button, bool enable);
    void sgUpdatePatchWedgeView();

public slots:
    bool onTestChartDropped(const QString& fileName);
    bool onLoadInTestChartPage(const QString& fileName);
    bool onProfileDropped(const QString& profileName);
    void onUpdateColorPatchesView();

protected slots:
    virtual void onUpdateView();
    // A new workflow began: the instruments the page knew are forgotten, so those still plugged
    // report again and one the new workflow offers becomes the chart's.
    virtual void onWorkflowStarted();
    void updateShowLegacyMode(MeasurementDevice device);
    virtual void onSaveAsImageButtonPressed();
    virtual bool saveTestChartImage(QString saveFileName, TestChartImageFileFormat fileFormat);
    virtual QString getSaveAsFilters();
    virtual void on_chbLegacyCharts_clicked(bool checked);
    void updateWidthWarningLabel(float data);
    void updateHeightWarningLabel(float data);

private slots:
    void on__portraitButton_clicked();
    void on__landscapeButton_clicked();
    void on_dscaBarCodeEnabledCheckBox_released();
    void on_dscaTightMarginsEnabledCheckBox_released();
    void on_paperDimensionUnitsComboBox_activated(const QString& text);
    void on_pageBackButton_clicked();
    void on_pageForwardButton_clicked();
    void on__paperWidthSlider_dataChanged(float data);
    void on__paperHeightSlider_dataChanged(float data);
    void on__topMarginSlider_dataChanged(float data);
    void on__bottomMarginSlider_dataChanged(float data);
    void on__leftMarginSlider_dataChanged(float data);
    void on__rightMarginSlider_dataChanged(float data);
    void on__patchWidthSlider_dataChanged(float data);
    void on__patchHeightSlider_dataChanged(float data);
    void on_headerLengthZid_dataChanged(float data);
    void on_deviceSetupButton_clicked(bool checked);
    void on_paperSetupButton_clicked(bool checked);
    void widget_Expander(ZVShrinkWidget* widget, bool checked);
    void on_patchLayoutButton_clicked(bool checked);
    void on_patchLayoutDefaultCheckBox_clicked(bool checked);
    void on_spotMode_clicked(bool checked);
    void on_singleScan_clicked(bool checked);
    void on_dualSpotMode_clicked(bool checked);
    void on_dualScan_clicked(bool checked);
    void on_paperFormatComboBox_activated(const QString& text);
    void on_deviceTypeComboBox_activated(const QString& text);

public slots:
    // Printing, page setup and the chart files of the page: the main window's save and import
    // buttons act for step 7 only.
    void onImportButtonPressed(eWorkflowStep step);
    void onSaveButtonPressed(eWorkflowStep step);
    virtual void onPrintButton_clicked();
    void onPageSetupButton_clicked();

private slots:
    void on__btnPrint_clicked();
    void on__btnSaveAs_clicked();

protected:
    virtual void initControls();
    virtual void fillDeviceComboBox();
    virtual void fillPaperComboBox();

    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    // deviceKindOf for a controller whose instrument is there.
    MeasurementDevice kindOfAttached(ZevrinDevice::DeviceController* controller);
    // deviceKindOf for a controller that reports an instrument. A controller holds one: another model
    // in its place, plugged while the page was hidden and not listening, replaces the one the page
    // counted, which is no longer counted and is returned through replaced.
    MeasurementDevice attachedKindOf(
        ZevrinDevice::DeviceController* controller, MeasurementDevice* replaced = nullptr);
    // Standard paper: the orientation buttons; custom paper: the size rows.
    void showPaperRows(bool custom);
    // Both sizes to the minimum plus the allowance, stored in the chart; both warnings refreshed.
    void resetPatchSizeToMinimum();
    void setMeasurementMode(int mode);
    // The slider value, 0 when it stands on its lower limit and shows that as zero.
    static double sliderValue(const class BrenloStyleSliderWidget* slider);
    QList<QLabel*> unitLabels() const;
    QString unitName() const;
    // The chart's "PrinterName".
    QString chartPrinterName() const;
    // Both patch-size warnings from the chart's effective patch size.
    void refreshPatchSizeWarnings();
    // The line under the instrument choice while the chart's instrument is not plugged.
    void updateInstrumentNote();
    // The readings of the chart printed before go, and the ticks of what was made of them.
    void dropReadings(TestChartInfo& chart);
    // The steps made of the chart's readings are no longer done.
    void untickWhatWasMeasured();
    // The instrument choice shows the chart's instrument again.
    void showChartInstrument();
    // The chart went to the printer, or its pages were saved to be printed: its step is done.
    virtual void chartPrinted();
    // A new chart is made: the sheets printed before are not its sheets until it is printed.
    void newLayoutMade();

    Ui::TestChartForm* ui = nullptr;
    TestChartModel* m_model = nullptr;
    TestCharPrint* m_testChartPrint = nullptr;
    ReferenceQASettingsModel* m_referenceQA = nullptr;
    QList<MeasurementDevice> m_connectedDevices;
    // The kind each controller's instrument had while it was there: a detached instrument no longer
    // tells its revision and attributes.
    QHash<ZevrinDevice::DeviceController*, MeasurementDevice> m_lastKinds;
    QLabel* m_previewLabel = nullptr;
    QLabel* m_instrumentNote = nullptr;
    bool m_deviceConnected = false;
    MeasurementDevice m_currentDevice = MeasurementDeviceUnknown;
    double m_lastPatchWidth = 0;
    double m_lastPatchHeight = 0;
};

#endif
