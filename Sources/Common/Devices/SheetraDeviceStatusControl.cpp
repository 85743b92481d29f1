/*
 * Turns what happens to the reader into texts and picture layers, using the setters of
 * DeviceStatusControlBase. A missing reader goes through deviceNotFound() and a connected one
 * through deviceAttached(), which reads the mode and calibration state from the controller. Both
 * look up the chart's kind of reader again at each call, so a changed chart shows only from the
 * next such event on.
 */
#include "SheetraDeviceStatusControl.h"

#include "DeviceConstants.h"
#include "DeviceController.h"
#include "MeasurementModel.h"
#include "TestChartInfo.h"

using namespace ZevrinDevice;

// By the time the body runs m_model is set, which deviceNotFound() needs to choose its title.
SheetraDeviceStatusControl::SheetraDeviceStatusControl(MeasurementModel* model, QWidget* parent)
    : DeviceStatusControlBase(parent)
    , m_standardModel(picture("DSD-Sheetra-332x92.png"))
    , m_largeModel(picture("DSD-SheetraXL-332x92.png"))
    , m_ownDualScan(picture("DSD-Dual-Scan-332x92.png"))
    , m_model(model)
{
    deviceNotFound();
}

// Gives -1 without a model or without a chart; both callers then fall back to the plain Sheetra.
int SheetraDeviceStatusControl::chartDeviceKind() const
{
    return m_model && m_model->testChartInfo() ? m_model->testChartInfo()->measurementDevice() : -1;
}

void SheetraDeviceStatusControl::showCalibrationStatus(int status)
{
    showCalibrationState(status, tr("Device ready"), tr("Device not calibrated"));
}

void SheetraDeviceStatusControl::showModeImage(const std::string& mode)
{
    if (mode == kZVDeviceModeSpotReflectance)
        setModeImage(m_singleScan);
    else if (mode == kZVDeviceModeScanningReflectance)
        setModeImage(m_ownDualScan);
    else
        setModeImage(QPixmap());
}

void SheetraDeviceStatusControl::deviceNotFound()
{
    QString model;
    switch (chartDeviceKind()) {
    case 8:
        model = QStringLiteral("Sheetra 2 XL");
        break;
    case 7:
        model = QStringLiteral("Sheetra 2");
        break;
    case 6:
        model = QStringLiteral("Sheetra XL");
        break;
    default:
        model = QStringLiteral("Sheetra");
        break;
    }
    // The barcode and page layers are not touched here, so they keep what they showed before.
    setDeviceImage(m_noDevice);
    setTitleAndCalibrationImage(tr("%1 not found").arg(model), QPixmap());
    showAbsentHint(tr("please connect your measurement instrument to your computer."));
    setFilterImages(QPixmap(), QPixmap());
    setModeImage(QPixmap());
    setWarningImage(QPixmap());
    setStandardImage(QPixmap());
}

void SheetraDeviceStatusControl::deviceAttached(DeviceController* controller)
{
    const int kind = chartDeviceKind();
    // Kinds 6 and 8 are the XL readers; anything else, -1 included, gets the standard picture.
    setDeviceImage(kind == 6 || kind == 8 ? m_largeModel : m_standardModel);
    setStandardImage(m_standard);
    clearDeviceError();
    showModeImage(controller->mode());
    showCalibrationStatus(controller->calibrationStatus());
}

void SheetraDeviceStatusControl::deviceFailed(DeviceController*, int code)
{
    // Zero and negative codes leave the panel as it was.
    if (code > 0)
        showDeviceError(code);
}

void SheetraDeviceStatusControl::measurementStarted()
{
    setStatusText(tr("...measuring"));
}

void SheetraDeviceStatusControl::showModeIcon(int condition)
{
    setFilterImages(QPixmap(), condition == 2 ? m_m0m2 : m_uvCut);
}

void SheetraDeviceStatusControl::showDefaultIcon()
{
    setFilterImages(QPixmap(), m_obc);
}

void SheetraDeviceStatusControl::showBarcode(bool on)
{
    setBarcodeImage(on ? m_barcode : QPixmap());
}

void SheetraDeviceStatusControl::showDeviceMessage(DeviceController*, const QString& text)
{
    setStatusText(text);
}
