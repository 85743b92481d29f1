/*
 * Drives an instrument's status panel from its controller's callbacks and passes the state on to
 * the pages as Qt signals. connectDevice registers this widget as a listener and replays the
 * current step through stepDidChange, so a page has its first state at once; later callbacks
 * update the panel before any signal goes out. The controller is looked up by device name at each
 * use and never stored, so each lookup has to cope with null.
 */
#include "DeviceDisplayMeasurementBase.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "DeviceConstants.h"
#include "DeviceController.h"
#include "DeviceStatusControlBase.h"
#include "LM3DeviceStatusControl.h"
#include "SpectrelDeviceController.h"
#include "SpectrelDeviceStatusControl.h"

DeviceDisplayMeasurementBase::DeviceDisplayMeasurementBase(
    const std::string& deviceName, DeviceStatusControlBase* panel, QWidget* parent)
    : QWidget(parent)
    , m_deviceName(deviceName)
    , m_panel(panel)
{
    m_panel->setParent(this);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(m_cancel, 0, Qt::AlignRight);
    m_panel->deviceNotFound();
}

DeviceDisplayMeasurementBase::~DeviceDisplayMeasurementBase()
{
    // Unregister first, or the controller would keep a listener pointer to a destroyed widget.
    disconnectDevice();
    // The page may have taken the panel into its own layout; it is still ours.
    delete m_panel.data();
}

ZevrinDevice::DeviceController* DeviceDisplayMeasurementBase::controller() const
{
    return ZevrinDevice::DeviceController::controllerForDevice(m_deviceName);
}

void DeviceDisplayMeasurementBase::connectDevice()
{
    ZevrinDevice::DeviceController* c = controller();
    // Without a controller m_connected stays false, so a later call can still succeed; once
    // connected, a repeated call does not register a second time.
    if (m_connected || !c)
        return;
    c->addListener(this);
    m_connected = true;
    // Report the instrument as it is now.
    stepDidChange(c, c->currentStep());
}

void DeviceDisplayMeasurementBase::disconnectDevice()
{
    if (!m_connected)
        return;
    if (ZevrinDevice::DeviceController* c = controller())
        c->removeListener(this);
    // Cleared even when the controller no longer exists, so connectDevice can register again.
    m_connected = false;
}

void DeviceDisplayMeasurementBase::calibrateDevice()
{
    if (ZevrinDevice::DeviceController* c = controller())
        c->calibrate();
}

bool DeviceDisplayMeasurementBase::isAmbientModeAvailable() const
{
    ZevrinDevice::DeviceController* c = controller();
    return c && c->isAttached() && c->hasMode(ZevrinDevice::kZVDeviceModeSpotAmbientLight);
}

void DeviceDisplayMeasurementBase::stepDidChange(ZevrinDevice::DeviceController* c, int step)
{
    // Steps 0 and 6 count as offline even while the instrument is attached: step 6 shows the panel
    // as not found, step 1 as attached.
    const bool online = c && c->isAttached() && step != 0 && step != 6;
    if (online)
        m_panel->deviceAttached(c);
    else
        m_panel->deviceNotFound();
    emit sgDeviceOnline(online);
    // Offline, only sgDeviceOnline(false) goes out; pages get no separate false for ambient light
    // or calibration.
    if (online) {
        emit sgAmbientModeAvailable(isAmbientModeAvailable());
        emit sgDeviceCalibrationChanged(c->calibrationStatus() == 1);
    }
}

void DeviceDisplayMeasurementBase::calibrationDidBegin(ZevrinDevice::DeviceController*)
{
    m_panel->calibrationStarted();
}

void DeviceDisplayMeasurementBase::calibrationDidFinish(ZevrinDevice::DeviceController* c, int, int code)
{
    m_panel->calibrationFinished(c, code);
}

void DeviceDisplayMeasurementBase::modeDidChange(ZevrinDevice::DeviceController* c, const std::string& mode)
{
    m_panel->modeChanged(c);
    emit sgDeviceModeChanged(QString::fromStdString(mode));
    emit sgAmbientModeAvailable(isAmbientModeAvailable());
}

void DeviceDisplayMeasurementBase::calibrationStatusDidChange(ZevrinDevice::DeviceController* c, int status)
{
    m_panel->calibrationStatusChanged(c, status);
    emit sgDeviceCalibrationChanged(status == 1);
}

void DeviceDisplayMeasurementBase::didFail(ZevrinDevice::DeviceController* c, int code)
{
    m_panel->deviceFailed(c, code);
}

SpectrelDisplayMeasurement::SpectrelDisplayMeasurement(QWidget* parent)
    : DeviceDisplayMeasurementBase(ZevrinDevice::kZVDeviceIdentifierSpectrel, new SpectrelDeviceStatusControl, parent)
{
}

void SpectrelDisplayMeasurement::clearDeviceCalibration()
{
    // The cast yields null both for a missing controller and for one of another type, and then
    // nothing is sent.
    if (auto* spectrel = dynamic_cast<ZevrinDevice::SpectrelDeviceController*>(controller()))
        spectrel->clearCalibration(true);
}

LM3DisplayMeasurement::LM3DisplayMeasurement(QWidget* parent)
    : DeviceDisplayMeasurementBase("lm3", new LM3DeviceStatusControl, parent)
{
}
