// The automatic scanning table: calibrate the instrument it carries, put it in spot mode, send the
// chart layout, record three corner positions by hand, then scan the chart row by row under the
// electrostatic foil. It also judges the table's firmware once per run.
#ifndef ZEVRINDEVICESDK_RAILVODEVICECONTROLLER_H
#define ZEVRINDEVICESDK_RAILVODEVICECONTROLLER_H

#include <string>

#include <QString>

#include "DeviceController.h"
#include "WorkflowTypes.h"

namespace ZevrinDevice {

// Steps: 0 no device, 1 ready, 2 calibration needed, 4 scanning, 5 cancelling, 6 failed, 100 spot
// mode needed, 101–103 recording the top-left, bottom-left and bottom-right corners, 104 layout
// being sent, 105 measuring mode being chosen, 106 cancelled, 107 complete.
class RailvoDeviceController : public DeviceController {
public:
    RailvoDeviceController();
    ~RailvoDeviceController() noexcept(false) override;

    // The table's answer to a scanned row in which it finds no patch where the layout has them (a
    // sheet printed in another layout): the chart does not correlate with the layout.
    static constexpr int kRowWithoutPatches = 32;

    // The scan of the next row (or of every row); nothing once all rows are measured.
    void measure() override;
    int illuminationMode() const override;

    void setChartLayout(int rows, int columns, bool lowResolution, int measurementsPerSpot, int columnsInLastRow);
    // Checks the three recorded corners against a right angle and the chart's size in millimetres;
    // failure (written only on false) is 0 for the angle, 1 for the size.
    bool checkCornerPositions(double patchWidth, double patchHeight, eWorkflowType workflowType, int& failure);
    void resetStepToReady();
    void resetStepToFinished();
    void requestCancel();
    // Cancel during the scan: the table is told at once to stop, and what it still sends of the
    // sheet is over; the sheet ends as cancelled (106). Nothing outside the scan.
    void cancelScan();
    // The sheet being made ready (before its scan) is given up: the foil goes off and the table is
    // at its start again (ready, or no device), without a step announced. What the table still
    // answers of that sheet moves no step.
    void abandonSheet();
    bool hasRevisionEOrLater() const;
    bool hasRevisionEOrLater(const Device& device) const;
    bool hasUVLed() const;
    int rows() const { return m_rows; }
    int rowsMeasured() const { return m_rowsMeasured; }

    // The table measures without UV (M2), as illuminationMode() says.
    virtual bool isUVExcludedIllumination() const;
    virtual void requestFirmwareVersion();

    // The main and informative texts of the firmware warning for a firmware number (major × 256 +
    // minor).
    static QString firmwareWarningText(int firmware);
    static QString firmwareWarningInformativeText();
    // The table's firmware answer: 3 to 127 bytes, the text up to its first zero byte a whole
    // decimal number with blanks around it (anything else reads as 0); false, number untouched, for
    // another length.
    static bool firmwareNumber(const void* bytes, long length, int& number);
    // A position text of the table's: its leading decimal number in the C form, else 0.
    static float positionCoordinate(const std::string& text);

protected:
    void didBeginCalibrate(const Command& command) override;
    void didCalibrate(const Command& command, int code) override;
    void didMeasure(const Command& command, const std::vector<Measurement>& measurements, int code) override;
    void didSetMode(const Command& command, int code) override;
    void didReceiveResponse(const Command& command, int code) override;
    void didCancelMeasure(const Command& command) override;
    void onDeviceConnected() override;
    void reportDeviceTo(IDeviceControllerListener* listener) override;
    void onDeviceDisconnected() override;
    void refreshDeviceState(IDeviceControllerListener* listener) override;
    void onAttributesChanged(const std::map<std::string, std::string>& changes) override;
    void prepareStep() override;
    DeviceControllerStep nextStep() override;
    void notifyStep() override;
    bool handleDeviceResponse(const CommandResponse& response) override;
    bool takesButtonReadingWhilePending() const override;

private:
    void sendSetAttribute(const std::string& key, const std::string& value);
    void switchFoilOn();
    void fail(int code);
    void showFirmwareWarning(int firmware);

    bool m_firmwareCheckPending = true;
    bool m_stopRequested = false;
    float m_topLeftX = 0, m_topLeftY = 0;
    float m_bottomLeftX = 0, m_bottomLeftY = 0;
    float m_bottomRightX = 0, m_bottomRightY = 0;
    int m_rows = 0;
    int m_columns = 0;
    int m_columnsInLastRow = 0;
    int m_rowsMeasured = -1;
    int m_measurementsPerSpot = 0;
};

} // namespace ZevrinDevice

#endif
