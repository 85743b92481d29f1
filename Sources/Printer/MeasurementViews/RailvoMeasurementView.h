// The scanning table's measurement pages: the user lays a chart page on the table and shows it three
// corner patches; the table then reads the page row by row. The second generation adds the dual
// modes, M0, M1 and M2 in one pass.
#ifndef VELQUOR_RAILVOMEASUREMENTVIEW_H
#define VELQUOR_RAILVOMEASUREMENTVIEW_H

#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QSet>

#include "IDeviceControllerListener.h"
#include "MeasuredColor.h"
#include "MeasurementViewBase.h"

class QTimer;

namespace ZVCT {
class MeasuredColorValue;
class Patch;
}
namespace ZevrinDevice {
class RailvoDeviceController;
}

class RailvoMeasurementView : public MeasurementViewBase, public ZevrinDevice::IDeviceControllerListener {
    Q_OBJECT
public:
    explicit RailvoMeasurementView(MeasurementModel* model, QWidget* parent = nullptr);
    ~RailvoMeasurementView() override;

    // 0 stored, 1 failed, 2 stored but far from the chart's colours.
    int processMeasurementsReceived(const std::vector<ZevrinDevice::Measurement>& row);
    // A reading of a row beside the patch it belongs to, converted and not stored yet.
    struct RowReading {
        ZVCT::Patch* patch = nullptr;
        std::unique_ptr<ZVCT::MeasuredColor> colour;
        QPoint place;
    };
    // The row's readings against the chart's colours before anything is stored: 0 near, 2 far from
    // them, 1 failed (readings empty then).
    int judgeRow(const std::vector<ZevrinDevice::Measurement>& row, std::vector<RowReading>& readings);
    // The judged readings become their patches' measurements; what a patch held before is kept
    // once a sheet, for the sheet refused.
    bool storeRow(std::vector<RowReading>& readings);
    bool isStopRequested() const { return stopRequested; }
    // How long Measure waits for the table to calibrate, take its mode and the layout, scaled by
    // VELQUOR_PACING with a floor, in milliseconds.
    static int preparationTimeoutMilliseconds();

    void stepDidChange(ZevrinDevice::DeviceController* controller, int step) override;
    void didReceiveMeasurements(
        ZevrinDevice::DeviceController* controller, const std::vector<ZevrinDevice::Measurement>& row) override;
    void calibrationDidBegin(ZevrinDevice::DeviceController* controller) override;
    void calibrationDidFinish(ZevrinDevice::DeviceController* controller, int byButton, int code) override;
    void modeDidChange(ZevrinDevice::DeviceController*, const std::string&) override { }
    void calibrationStatusDidChange(ZevrinDevice::DeviceController*, int) override { }
    void didFail(ZevrinDevice::DeviceController* controller, int code) override;
    void attributesDidChange(
        ZevrinDevice::DeviceController* controller, const std::map<std::string, std::string>& changes) override;
    void deviceStateDidChange(ZevrinDevice::DeviceController*) override { }

protected slots:
    void showEvent(QShowEvent* event) override;
    void on_cancelButton_clicked() override;
    void on_spotMode_clicked() override;
    void on_singleScan_clicked() override;
    void on_dualScan_clicked() override;
    void on_numberOfMeasurementPerPatch_dataChanged(float value) override;
    void onMeasureButtonFromInstructions();
    void onShowErrorDialog();

protected:
    static ZevrinDevice::RailvoDeviceController* controller();
    void startMeasuring() override;
    void registerDeviceListener() override;
    void unregisterDeviceListener() override;

    virtual void handleStep(ZevrinDevice::RailvoDeviceController* controller, int step);
    // OBC reads the chart with and without UV in one pass, which a table without its UV LED (this
    // page) cannot: the page says so, offers no mode and asks the table for nothing.
    bool refusesBrightenerChart();
    void showBrightenerRefusal();
    virtual void initMeasurementControls();
    virtual void updateModeLabels(ZevrinDevice::RailvoDeviceController* controller);
    // The single modes' labels name the condition the table measures in (none before it says).
    void labelModes(ZevrinDevice::RailvoDeviceController* controller);
    // The averaging control shows what the table is asked for: one reading a patch in a scan.
    void showMeasurementsPerPatch();
    virtual void setMeasurementMode(int mode);
    virtual void chooseScanningMode(ZevrinDevice::RailvoDeviceController* controller);
    // The dual modes' M0, M1 and M2, else the one condition the table's illumination names.
    ZVCT::IlluminationModeList conditionsOfMode() const override;
    template <typename Body> void guarded(const char* where, Body body);
    template <typename Body> void runGuarded(const char* where, const Body& body);

    void deviceBecameOffline();
    void deviceBecameOnline(ZevrinDevice::RailvoDeviceController* controller);
    void checkCorners(ZevrinDevice::RailvoDeviceController* controller);
    // While simulation is on, the corner patch of that position (1 top left, 2 bottom left, 3 bottom
    // right) is asked of the table in the virtual scene.
    void askForCorner(ZevrinDevice::RailvoDeviceController* controller, int position);
    void startRowMeasurement(ZevrinDevice::RailvoDeviceController* controller);
    void showMeasuringRow(ZevrinDevice::RailvoDeviceController* controller);
    void showReadyToMeasure(ZevrinDevice::RailvoDeviceController* controller);
    bool confirmColorDifference();
    // Cancel on the colour question, or a row that could not be used (rowFailed): the table
    // stops, and nothing of the sheet stays.
    void refuseSheet(ZevrinDevice::RailvoDeviceController* controller, bool rowFailed = false);
    void giveRefusedSheetBack(ZevrinDevice::RailvoDeviceController* controller);
    // The scan stopped on a failure of that code: nothing of the sheet stays, and the page says why
    // (the sheet's row without patches, or the table's own text).
    void giveFailedSheetBack(ZevrinDevice::RailvoDeviceController* controller, int code);
    // The patches stored on in this sheet's scan get back what they held before it.
    void putSheetBack();
    void finishPage(ZevrinDevice::RailvoDeviceController* controller);
    void restoreControls();
    // From Measure until the table asks for the first corner: the table is being made ready.
    void endPreparation();
    // Cancel, or the table not ready in time: the sheet is given up and the page is back.
    void abandonPreparation(ZevrinDevice::RailvoDeviceController* controller, const QString& message);
    // The sheet cancelled during its scan: its page is back for Measure, what was read kept.
    void giveCancelledSheetBack(ZevrinDevice::RailvoDeviceController* controller);
    QString cancelledSheetText(int sheet) const;
    void onPreparationTimedOut();

    bool stopRequested = false;
    bool preparing = false;
    // The page whose scan the user cancelled, until the table has stopped; 0 for none.
    int cancelledPage = 0;
    // The page whose sheet the user refused at the colour question, until the table has stopped.
    int refusedPage = 0;
    // The refused sheet had a row that could not be used, not Cancel.
    bool refusedRowFailed = false;
    // The table failed while it scanned the sheet, with that code; the step it stops in then gives
    // the sheet back.
    bool scanFailed = false;
    int scanFailureCode = 0;
    // What each patch stored on in the current sheet's scan held before it.
    std::vector<std::pair<ZVCT::Patch*, std::unique_ptr<ZVCT::MeasuredColor>>> sheetBefore;
    QSet<const ZVCT::Patch*> sheetStored;
    // Bounds the wait for a table that does not get ready.
    QTimer* preparationWatchdog = nullptr;
    bool colorWarningAsked = false;
    // The places (column, row) of the patches the last reading stored on the current page.
    QVector<QPoint> storedPlaces;
    // Callbacks that arrived while one was running, in arrival order.
    bool inCallback = false;
    std::deque<std::function<void()>> deferredCallbacks;
};

class RailvoGen2MeasurementView : public RailvoMeasurementView {
    Q_OBJECT
public:
    explicit RailvoGen2MeasurementView(MeasurementModel* model, QWidget* parent = nullptr);
    bool isDualScanSupported() override { return true; }

protected slots:
    void showEvent(QShowEvent* event) override;
    void onUpdateView() override;
    void on_dualSpotMode_clicked() override;

protected:
    void updateModeLabels(ZevrinDevice::RailvoDeviceController* controller) override;
    void setMeasurementMode(int mode) override;
    void initMeasurementControls() override;
    void chooseScanningMode(ZevrinDevice::RailvoDeviceController* controller) override;
};

#endif
