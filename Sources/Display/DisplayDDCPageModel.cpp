/*
 * Runs a monitor's hardware calibration through a display controller and reports the outcome in
 * sgCalibrationDone. startDDC selects and attaches the display, then startCalibration connects the
 * controller's finish signal and sets it going; onFinishDDC turns that signal into a result.
 * Failures before the start go through fail with status 0. Both endings record success or failure
 * in the shared options before emitting, so receivers already see it.
 */
#include "DisplayDDCPageModel.h"

#include "BaseDisplayController.h"
#include "Customization.h"
#include "DisplayProfileOptionsInfo.h"
#include "Logger.h"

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
    qRegisterMetaType<eCalibrationResult>("eCalibrationResult");
}

DisplayDDCPageModel::~DisplayDDCPageModel() = default;

void DisplayDDCPageModel::setDisplayController(BaseDisplayController* controller)
{
    // A late finish from the controller being replaced must not be taken for one from the new
    // controller.
    if (m_controller != controller)
        disconnectController();
    m_controller = controller;
}

void DisplayDDCPageModel::startDDC()
{
    // Cleared first, so that a failed restart cannot leave startCalibration relying on an earlier
    // attach.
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
    if (!m_started || !m_controller) {
        displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Either DDC initialization failed or failed to initialize controller."));
        disconnectController();
        fail(eCalibrationResultFailed);
        return;
    }
    // Connected before the start, so a controller that finishes within the call is still heard.
    connectController();
    m_controller->startCalibration();
}

void DisplayDDCPageModel::onFinishDDC(bool success, int statusCode)
{
    // Dropped before emitting, because connectController does nothing while a connection is held
    // and a receiver may start another run.
    disconnectController();
    if (m_options)
        m_options->ddcCalibrationFailed = !success;
    emit sgCalibrationDone(success ? eCalibrationResultSuccess : eCalibrationResultAborted, statusCode);
}

void DisplayDDCPageModel::connectController()
{
    if (m_finished)
        return;
    m_finished
        = connect(m_controller.data(), QOverload<bool, int>::of(&BaseDisplayController::sgFinished), this,
            &DisplayDDCPageModel::onFinishDDC);
}

void DisplayDDCPageModel::disconnectController()
{
    if (m_finished)
        disconnect(m_finished);
    m_finished = QMetaObject::Connection();
}

void DisplayDDCPageModel::fail(eCalibrationResult result)
{
    if (m_options)
        m_options->ddcCalibrationFailed = true;
    emit sgCalibrationDone(result, 0);
}
