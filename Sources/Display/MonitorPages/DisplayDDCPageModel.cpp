/*
 * Runs a hardware calibration on a display controller and turns its end into signals for the page.
 * startDDC() selects the display, attaches the controller and passes on to startCalibration(),
 * which connects the controller's signals before it starts the work. Colours are relayed as they
 * come; a finish, a lost instrument or a measurement error first cuts the connections and then
 * tells the page. The list of connections doubles as the mark that the model is listening, so it
 * must be emptied whenever they are cut.
 */
#include "DisplayDDCPageModel.h"

#include <QApplication>
#include <QMessageBox>

#include "BaseDisplayController.h"
#include "Customization.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayRunEnd.h"
#include "Logger.h"
#include "PromptService.h"

namespace {
Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}
} // namespace

DisplayDDCPageModel::DisplayDDCPageModel(DisplayProfileOptionsInfo* options, QObject* parent)
    : QObject(parent)
    , m_options(options)
{
    // A queued signal can carry this type once it is registered with Qt's meta-type system.
    qRegisterMetaType<eCalibrationResult>("eCalibrationResult");
}

DisplayDDCPageModel::~DisplayDDCPageModel() = default;

void DisplayDDCPageModel::setDisplayController(BaseDisplayController* controller)
{
    // A change of controller drops the old handles; if they stayed in the list,
    // connectController() would take the new controller for connected and return early. Setting
    // the same controller again keeps them.
    if (m_controller != controller)
        disconnectController();
    m_controller = controller;
}

void DisplayDDCPageModel::startDDC()
{
    m_started = false;
    if (!m_controller) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Display DDC Controller is not initialized"));
        fail(eCalibrationResultFailed);
        return;
    }
    int connectionCode = 0;
    if (!m_controller->setCurrentDisplay(connectionCode)) {
        fail(eCalibrationResultNoConnection);
        return;
    }
    if (!m_controller->attach()) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("DDC initialization failed."));
        fail(eCalibrationResultFailed);
        return;
    }
    m_started = true;
    startCalibration();
}

void DisplayDDCPageModel::startCalibration()
{
    // The pointer is tested again because a QPointer turns null when its object is destroyed.
    if (!m_started || !m_controller) {
        displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Either DDC initialization failed or failed to initialize controller."));
        disconnectController();
        fail(eCalibrationResultFailed);
        return;
    }
    // Connected before the start, so that signals emitted during the controller's
    // startCalibration() itself are heard.
    connectController();
    const bool contrast = m_controller->isUsingContrastAdjustment();
    emit sgIsAppleDisplay(false, contrast);
    emit sgDisplayHasInternalLUTs(false);
    if (m_options && m_options->isAppleDisplay) {
        emit sgIsAppleDisplay(false, contrast);
        emit sgDisplayPatchForDDC(255, 255, 255);
    }
    m_controller->startCalibration();
}

void DisplayDDCPageModel::onDisplayPatchForDDC(int red, int green, int blue)
{
    emit sgDisplayPatchForDDC(red, green, blue);
}

void DisplayDDCPageModel::onFinishDDC(bool ddcFailed)
{
    onFinishDDC(ddcFailed, 0);
}

void DisplayDDCPageModel::onFinishDDC(bool ddcFailed, int statusCode)
{
    // Cut first, so that a later emission, such as the other sgFinished overload, does not report
    // a second end. The flag is written before the emit, so receivers already read the new value.
    disconnectController();
    if (m_options)
        m_options->ddcCalibrationFailed = ddcFailed;
    emit sgCalibrationDone(ddcFailed ? eCalibrationResultAborted : eCalibrationResultSuccess, statusCode);
}

void DisplayDDCPageModel::onDeviceOffScreen()
{
    DisplayRunEnd::note(eRunEnd::InstrumentLost);
    disconnectController();
    emit sgDDCError();
}

void DisplayDDCPageModel::onMeasurementError(int errorCode)
{
    // The page hides on sgDDCError, before the prompt opens: it is full screen, stays on top and
    // grabs the keyboard, and would otherwise cover the message.
    disconnectController();
    emit sgDDCError();
    PromptService::instance()->prompt(QApplication::activeWindow(), QMessageBox::Warning,
        Customization::getInstance()->applicationName(),
        tr("The device encountered an error while taking measurements. Please try again."), QMessageBox::Ok,
        QMessageBox::NoButton);
    displayLog()->error(VELQUOR_LOCATION,
        QStringLiteral("The device encountered an error while taking measurements. Error code: %1").arg(errorCode));
}

void DisplayDDCPageModel::connectController()
{
    // A filled list means already connected; connecting twice would run the slots twice for a
    // single signal.
    if (!m_controller || !m_connections.isEmpty())
        return;
    BaseDisplayController* controller = m_controller.data();
    m_connections << connect(
        controller, &BaseDisplayController::sgDeviceOffScreen, this, &DisplayDDCPageModel::onDeviceOffScreen);
    // sgFinished and onFinishDDC are both overloaded, so qOverload picks the matching pair; the
    // form without a status reports 0.
    m_connections << connect(controller, qOverload<bool>(&BaseDisplayController::sgFinished), this,
        qOverload<bool>(&DisplayDDCPageModel::onFinishDDC));
    m_connections << connect(controller, qOverload<bool, int>(&BaseDisplayController::sgFinished), this,
        qOverload<bool, int>(&DisplayDDCPageModel::onFinishDDC));
    m_connections << connect(
        controller, &BaseDisplayController::sgMeasurementError, this, &DisplayDDCPageModel::onMeasurementError);
    m_connections << connect(
        controller, &BaseDisplayController::sgDisplayPatchForDDC, this, &DisplayDDCPageModel::sgDisplayPatchForDDC);
    m_connections
        << connect(controller, &BaseDisplayController::sgDisplayColor, this, &DisplayDDCPageModel::sgDisplayColor);
}

void DisplayDDCPageModel::disconnectController()
{
    for (const QMetaObject::Connection& connection : qAsConst(m_connections))
        disconnect(connection);
    m_connections.clear();
}

void DisplayDDCPageModel::fail(eCalibrationResult result)
{
    if (m_options)
        m_options->ddcCalibrationFailed = true;
    emit sgCalibrationDone(result, 0);
}
