// The sheet-fed chart reader: a chart goes in, its layout is sent (or read back from its barcode
// after the prescan), then it is measured row by row, in one or several passes per row. Measuring
// errors are routed through the reader before they are reported.
#ifndef ZEVRINDEVICESDK_SHEETRADEVICECONTROLLER_H
#define ZEVRINDEVICESDK_SHEETRADEVICECONTROLLER_H

#include <string>

#include "DeviceController.h"

namespace ZevrinDevice {

class SheetraDeviceControllerListener : public IDeviceControllerListener {
public:
    virtual void prescanDidFinish(DeviceController* controller) = 0;
};

// A chart's geometry, as the reader takes it, in millimetres.
struct SheetraGeometry {
    int rows = 0;
    int columns = 0;
    float chartWidth = 0;
    float largeBarWidth = 0;
    float largeBarHeight = 0;
    float distanceToLargeBar = 0;
    float distanceToFirstLineY = 0;
    float markerDistance = 0;
    float patchWidth = 0;
    float patchHeight = 0;
    float distanceToFirstField = 0;
};

struct SheetraChartAttributes {
    bool barcodeChart = false;
    bool dualScan = false;
    int rows = 0;
    int columns = 0;
    float chartWidth = 0;
    float largeBarWidth = 0;
    float largeBarHeight = 0;
    float distanceToLargeBar = 0;
    float distanceToFirstLineY = 0;
    float markerDistance = 0;
    float patchWidth = 0;
    float patchHeight = 0;
    float distanceToFirstField = 0;

    // The geometry part (rows through distanceToFirstField); the two flags stay.
    SheetraChartAttributes& operator=(const SheetraGeometry& geometry);
};

// Steps: 0 no device, 1 ready, 4 measuring, 5 cancelling, 6 failed, 300 prescanning, 301 waiting
// for a chart, 302 chart attributes being sent, 303 measuring mode being set, 304 cancelled, 305
// complete.
class SheetraDeviceController : public DeviceController {
public:
    SheetraDeviceController();
    ~SheetraDeviceController() noexcept(false) override;

    void measure() override;

    bool isChartInDevice() const;
    void prescan();
    void setChartAttributes(const SheetraChartAttributes& attributes);
    void cancelMeasure();
    std::string barcodeText() const;
    bool isXl() const;
    bool supportsM1() const;
    int rowIndex() const { return m_rowIndex; }
    int rows() const { return m_chartAttributes.rows; }
    const SheetraChartAttributes& chartAttributes() const { return m_chartAttributes; }
    void resetStepToReady();

    // The "keys" and "values" texts of the SetAttributes command for a chart.
    static std::string chartAttributeKeys(const SheetraChartAttributes& attributes);
    static std::string chartAttributeValues(const SheetraChartAttributes& attributes);

protected:
    void didCalibrate(const Command& command, int code) override;
    void didMeasure(const Command& command, const std::vector<Measurement>& measurements, int code) override;
    void didSetMode(const Command& command, int code) override;
    void didReceiveResponse(const Command& command, int code) override;
    void didCancelMeasure(const Command& command) override;
    void didPrescan(const Command& command, int code) override;
    void onDeviceConnected() override;
    void reportDeviceTo(IDeviceControllerListener* listener) override;
    void onDeviceDisconnected() override;
    void refreshDeviceState(IDeviceControllerListener* listener) override;
    void onAttributesChanged(const std::map<std::string, std::string>& changes) override;
    void prepareStep() override;
    DeviceControllerStep nextStep() override;
    void notifyStep() override;

private:
    // The reader is told first; the listeners hear of the error with its answer.
    void routeErrorToReader(int code);
    void fail(int code);

    int m_rowIndex = -1;
    int m_passCount = 0;
    SheetraChartAttributes m_chartAttributes;
};

} // namespace ZevrinDevice

#endif
