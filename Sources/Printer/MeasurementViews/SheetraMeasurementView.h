// The chart reader's measurement page: the reader pulls in one chart page at a time, identifies it
// by its barcode when asked to, and scans all its rows by itself; the page follows its steps and
// stores every batch of readings per illumination.
#ifndef VELQUOR_SHEETRAMEASUREMENTVIEW_H
#define VELQUOR_SHEETRAMEASUREMENTVIEW_H

#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "MeasuredColor.h"
#include "MeasuredColorValue.h"
#include "MeasurementModel.h"
#include "MeasurementViewBase.h"
#include "SheetraDeviceController.h"

// What the reader is told about the chart; built fresh for each run.
struct SheetraChartInfo {
    bool barcodeOnChart = false;
    bool scanningIncludingUV = false;
    ChartGeometry geometry;
};

class SheetraMeasurementView : public MeasurementViewBase, public ZevrinDevice::SheetraDeviceControllerListener {
    Q_OBJECT
public:
    explicit SheetraMeasurementView(MeasurementModel* model, QWidget* parent = nullptr);
    ~SheetraMeasurementView() override;

    QString decodeError(int code) override;
    bool isDualScanSupported() override { return true; }
    SheetraChartInfo buildChartInfo();
    int barcodePageNumber() const { return barcodePage; }
    const QString& barcodeName() const { return barcodeChartName; }

    void stepDidChange(ZevrinDevice::DeviceController* controller, int step) override;
    void didReceiveMeasurements(
        ZevrinDevice::DeviceController* controller, const std::vector<ZevrinDevice::Measurement>& batch) override;
    void calibrationDidBegin(ZevrinDevice::DeviceController*) override { }
    void calibrationDidFinish(ZevrinDevice::DeviceController*, int, int) override { }
    void modeDidChange(ZevrinDevice::DeviceController* controller, const std::string& mode) override;
    void calibrationStatusDidChange(ZevrinDevice::DeviceController*, int) override { }
    void didFail(ZevrinDevice::DeviceController* controller, int code) override;
    void attributesDidChange(ZevrinDevice::DeviceController*, const std::map<std::string, std::string>&) override { }
    void deviceStateDidChange(ZevrinDevice::DeviceController*) override { }
    void prescanDidFinish(ZevrinDevice::DeviceController* controller) override;

public slots:
    void onUpdateView() override;

protected slots:
    void showEvent(QShowEvent* event) override;
    void on_barcodeCheckBox_toggled(bool checked) override;
    void on_cancelButton_clicked() override;
    void on_spotMode_clicked() override { setScanMode(3); }
    void on_dualSpotMode_clicked() override { setScanMode(4); }
    void on_dualScan_clicked() override { setScanMode(2); }
    void on_singleScan_clicked() override { setScanMode(1); }
    void on__pageForwardButton_clicked() override;
    void on__pageBackButton_clicked() override;

private slots:
    void onMeasureButtonFromInstructions();
    bool tryToLoadChart();

protected:
    static ZevrinDevice::SheetraDeviceController* controller();
    void startMeasuring() override;
    void registerDeviceListener() override;
    void unregisterDeviceListener() override;

private:
    template <typename Body> void guarded(const char* where, Body body);
    void handleStep(ZevrinDevice::SheetraDeviceController* reader, int step);
    void initControls();
    void setScanMode(int mode);
    // What the mode's label names: M2 in single scan, M0, M1 and M2 (M0 and M2 without M1) in dual.
    ZVCT::IlluminationModeList conditionsOfMode() const override;
    void updateStatusPicture();
    void setMeasuringState(bool measuring);
    void onDeviceReady(ZevrinDevice::SheetraDeviceController* reader);
    void onMeasuringRows(ZevrinDevice::SheetraDeviceController* reader);
    // While simulation is on, the current page is asked of the reader in the virtual scene; false
    // after the page said that no printed sheet holds it.
    bool askForSheet(ZevrinDevice::SheetraDeviceController* reader);
    // The run ends before anything of the sheet was read, with the page's message: the reader stops
    // waiting for the sheet, the chart keeps its readings, the page and the window are given back.
    void giveUpSheet(ZevrinDevice::SheetraDeviceController* reader);
    // The page shown or turned while a sheet lies in the idle reader: its own sheet is asked for.
    void askAgainForSheetInReader();
    void onPageMeasured(ZevrinDevice::SheetraDeviceController* reader);
    void onMeasurementCancelled(ZevrinDevice::SheetraDeviceController* reader);
    void showMeasuringRows();
    bool loadChartFile(const QString& nameOrPath, bool isPath);
    void logChartInfo(const SheetraChartInfo& info);
    // A reading beside the patch of the current page it was taken of, not stored yet.
    struct SheetReading {
        ZVCT::Patch* patch = nullptr;
        std::unique_ptr<ZVCT::MeasuredColorValue> value;
    };
    // The batch's readings of the current page's patches; true when it held M1 or M2 readings of
    // a dual-scan chart. An unknown illumination throws, nothing of the batch converted then.
    bool convertRow(const std::vector<ZevrinDevice::Measurement>& batch, std::vector<SheetReading>& readings);
    // The readings become their patches' measurements; what a patch held before is kept once a
    // sheet, for a sheet refused. False when there was none.
    bool storeReadings(std::vector<SheetReading>& readings);
    // A sheet whose colours lie far from the page's targets is asked about, as on the scanning
    // table: false when the user cancels it (nothing of the sheet kept, the reader told).
    bool acceptsColours(ZevrinDevice::SheetraDeviceController* reader,
        const std::vector<ZevrinDevice::Measurement>& batch, const std::vector<SheetReading>& readings);
    void putSheetBack();
    QString refusedSheetText(int sheet) const;
    void checkModeButton(int mode);

    // The user's Cancel came before any row of the sheet was stored: the chart keeps its readings.
    bool sheetUnread = false;
    bool ignoreMeasurements = false;
    bool keepMessage = false;
    // The run was stopped by a reading that could not be stored, not by the user.
    bool stoppedByFailure = false;
    // The colour question was asked of the current sheet; it is open; the page of the sheet
    // refused at it, until the next Measure (0: none).
    bool colourQuestionAsked = false;
    bool questionOpen = false;
    int refusedPage = 0;
    std::deque<std::function<void()>> heldCallbacks;
    // What each patch stored on from the current sheet held before it.
    std::map<ZVCT::Patch*, std::unique_ptr<ZVCT::MeasuredColor>> sheetBefore;
    ZevrinDevice::SheetraDeviceController* chartController = nullptr;
    int barcodePage = 0;
    QString barcodeChartName;
};

#endif
