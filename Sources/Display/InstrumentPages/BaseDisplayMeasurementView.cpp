/*
 * Keeps one instrument panel matched to the default display instrument and placed in two
 * containers the page supplies. Nothing is built until setMeasurementContainers stores those
 * containers; from then on a change of the default device in DeviceSettings runs the same rebuild.
 * The measurement widget and its status panel sit in different layouts, so they are taken out and
 * deleted separately. With an unsupported device there is no measurement widget at all, which is
 * why the other methods test the pointer first.
 */
#include "BaseDisplayMeasurementView.h"

#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "Customization.h"
#include "DeviceConstants.h"
#include "DeviceDisplayMeasurementBase.h"
#include "DeviceSettings.h"
#include "DeviceStatusControlBase.h"
#include "LM3DeviceController.h"
#include "Logger.h"
#include "SingleDisplayMeasurement.h"
#include "SpectrelDeviceController.h"

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// The container's layout; a box is made for a container without one.
QLayout* layoutOf(QWidget* container)
{
    // Callers test the result, so a page may leave out either container. A layout the container
    // already has keeps its own margins; a new box gets none, so the panel fills the container to
    // its edges.
    if (!container)
        return nullptr;
    if (!container->layout()) {
        auto* box = new QVBoxLayout(container);
        box->setContentsMargins(0, 0, 0, 0);
    }
    return container->layout();
}

} // namespace

// No panel is built here: the containers aren't known yet, and rebuildMeasurementWidget calls the
// pure virtual calibrateButton, which can't be called during construction.
BaseDisplayMeasurementView::BaseDisplayMeasurementView()
    : QWidget(nullptr)
    , m_deviceSettings(DeviceSettings::instance())
{
    connect(m_deviceSettings, &DeviceSettings::sgDefaultDisplayDeviceChanged, this,
        &BaseDisplayMeasurementView::onDefaultDisplayDeviceChanged);
}

BaseDisplayMeasurementView::~BaseDisplayMeasurementView()
{
    disconnect(m_deviceSettings, nullptr, this, nullptr);
    if (m_measurementWidget) {
        // The panel is fetched while its measurement widget still exists. That widget's destructor
        // deletes a panel without a parent; the QPointer is then null and the second delete does
        // nothing, while a panel held by a container is deleted here.
        QPointer<DeviceStatusControlBase> panel = m_measurementWidget->deviceStatusControl();
        delete m_measurementWidget;
        delete panel.data();
    }
}

void BaseDisplayMeasurementView::connectDeviceSignals()
{
    // The unique connection lets this run on each return of focus without onDeviceModeChanged
    // being called twice per signal.
    if (m_measurementWidget)
        connect(m_measurementWidget, &DeviceDisplayMeasurementBase::sgDeviceModeChanged, this,
            &BaseDisplayMeasurementView::onDeviceModeChanged, Qt::UniqueConnection);
}

void BaseDisplayMeasurementView::disconnectDeviceSignals()
{
    if (m_measurementWidget)
        disconnect(m_measurementWidget, &DeviceDisplayMeasurementBase::sgDeviceModeChanged, this,
            &BaseDisplayMeasurementView::onDeviceModeChanged);
}

void BaseDisplayMeasurementView::applyDeviceAttribute(const std::string& mode, bool enabled)
{
    // Acts only for device type 0, on a second-generation controller, in spot emission mode; any
    // other combination leaves the instrument untouched. The cast also gives null when there is no
    // controller.
    if (m_deviceSettings->defaultDisplayDeviceType() != 0)
        return;
    auto* gen2 = dynamic_cast<ZevrinDevice::SpectrelGen2DeviceController*>(
        ZevrinDevice::DeviceController::controllerForDevice(ZevrinDevice::kZVDeviceIdentifierSpectrel));
    if (!gen2 || mode != ZevrinDevice::kZVDeviceModeSpotEmission)
        return;
    // Sets the attribute only when it differs from the controller's present state.
    if (gen2->isAdaptiveMeasurements() != enabled)
        gen2->setAdaptiveMeasurements(enabled);
}

void BaseDisplayMeasurementView::setMeasurementContainers(
    QWidget* statusContainer, QWidget* measurementContainer, bool showCancelButton)
{
    m_statusContainer = statusContainer;
    m_measurementContainer = measurementContainer;
    m_showCancelButton = showCancelButton;
    rebuildMeasurementWidget();
}

// Takes the old pair down completely before the new one is made. Disconnecting comes before the
// delete, while the virtual call still reaches the derived class, and the pointer is cleared so
// that an unsupported kind leaves null and not a dangling address.
void BaseDisplayMeasurementView::rebuildMeasurementWidget()
{
    if (m_measurementWidget) {
        // The status panel sits in this page's layout, so it is this page's to delete.
        QPointer<DeviceStatusControlBase> panel = m_measurementWidget->deviceStatusControl();
        if (QLayout* status = layoutOf(m_statusContainer))
            status->removeWidget(panel);
        if (QLayout* measurement = layoutOf(m_measurementContainer))
            measurement->removeWidget(m_measurementWidget);
        m_measurementWidget->disconnectDevice();
        delete m_measurementWidget;
        m_measurementWidget = nullptr;
        delete panel.data();
    }
    const int kind = m_deviceSettings->defaultDisplayDeviceType();
    bool spectrophotometer = false;
    if (kind == 0 || kind == 1) {
        m_measurementWidget = new SpectrelDisplayMeasurement;
        spectrophotometer = true;
    } else if (kind == 11) {
        m_measurementWidget = new LM3DisplayMeasurement;
    } else {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Unsupported default display device: %1").arg(kind));
        return;
    }
    // Reached only for a supported kind; with an unsupported one the button keeps its last
    // visibility.
    if (QPushButton* calibrate = calibrateButton())
        calibrate->setVisible(spectrophotometer);
    m_measurementWidget->setConnectionCancelVisible(m_showCancelButton);
    if (QLayout* status = layoutOf(m_statusContainer))
        status->addWidget(m_measurementWidget->deviceStatusControl());
    if (QLayout* measurement = layoutOf(m_measurementContainer))
        measurement->addWidget(m_measurementWidget);
}

void BaseDisplayMeasurementView::restartDeviceSequence()
{
    const int kind = m_deviceSettings->defaultDisplayDeviceType();
    ZevrinDevice::DeviceController* controller
        = ZevrinDevice::DeviceController::controllerForDevice(m_deviceSettings->defaultDisplayDeviceIdentifier());
    if (kind == 0) {
        if (auto* spectrel = dynamic_cast<ZevrinDevice::SpectrelDeviceController*>(controller))
            spectrel->restartSequence();
    } else if (kind == 11) {
        if (auto* lm3 = dynamic_cast<ZevrinDevice::LM3DeviceController*>(controller))
            lm3->restartSequence();
    } else {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Unsupported default display device: %1").arg(kind));
    }
}

void BaseDisplayMeasurementView::onDeviceModeChanged(const QString&) { }

void BaseDisplayMeasurementView::onDefaultDisplayDeviceChanged()
{
    // The page's connections go with the old panel and come back for the new one.
    disconnectDeviceSignals();
    rebuildMeasurementWidget();
    if (m_active)
        connectDeviceSignals();
}

void BaseDisplayMeasurementView::onFocusChanged(QWidget* old, QWidget* now)
{
    // A null old widget means focus came from outside the application's widgets, a null new one
    // that it left them. Moves between two widgets match neither branch, so they don't restart the
    // sequence.
    if (!old && now) {
        connectDeviceSignals();
        restartDeviceSequence();
    } else if (old && !now) {
        disconnectDeviceSignals();
    }
}
