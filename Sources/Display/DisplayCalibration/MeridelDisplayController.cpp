/*
 * Drives the pre-calibration of a display over the Eizo and DDC/CI libraries and reports its end
 * to the page. Attaching sets the libraries up once and checks the monitor, and starting a run
 * depends on that result. A run connects the calibrator, painter and worker, passes the parameters
 * over, resets the hand-over and starts the thread; instrument readings then come in on the GUI
 * thread and are handed to the waiting worker. The finishing slot takes all this down before it
 * tells the page. A process-wide count keeps two controllers from running at once, since the
 * DDC/CI library holds one painter and one instrument.
 */
#include "MeridelDisplayController.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QThread>

#include <EizoIF/Kplx_EizoIF.h>

#include <atomic>

#include "ColorValue.h"
#include "Customization.h"
#include "EizoUtil.h"
#include "DisplayProfileOptionsInfo.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "MeridelDDCThreads.h"
#include "PromptService.h"
#include "YxyColorValue.h"

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// The DDC/CI library serves one caller at a time, whichever controller it is.
std::atomic<int> runningPrecalibrations { 0 };

} // namespace

MeridelDisplayController::MeridelDisplayController(DisplayProfileOptionsInfo* options, const std::string& instrument)
    : BaseDisplayController(options, instrument)
    , m_wrapper(std::make_unique<MeridelDDCWrapper>())
    , m_target(std::make_unique<CalTargetDisplayTarrok>())
    , m_handOver(std::make_unique<DdcReadingHandOver>(m_mutex, m_waitCondition))
{
    // The painter's settling pause then ends early when the run is abandoned.
    m_target->setHandOver(m_handOver.get());
    // One Eizo interface is shared by the process; it is created on first use and not deleted with
    // the controller.
    if (!Kplx_EizoIF_mac::m_instance)
        Kplx_EizoIF_mac::m_instance = new Kplx_EizoIF_mac;
    m_eizo = Kplx_EizoIF_mac::m_instance;
    // Created without a parent because Qt refuses to move an object that has one to another
    // thread. The destructor deletes it for that reason.
    m_calibrator = new MeridelDDCCalibratorThread(options, m_handOver.get(), m_eizo);
    m_worker = new QThread(this);
    // From here on its slots run on the worker when called through a queued or automatic
    // connection, which keeps the blocking library calls off the GUI thread.
    m_calibrator->moveToThread(m_worker);
    // The calibrator emits its off-screen result from the worker; the page hears it as the
    // controller's.
    connect(
        m_calibrator, &MeridelDDCCalibratorThread::sgDeviceOffScreen, this, &BaseDisplayController::sgDeviceOffScreen);
}

MeridelDisplayController::~MeridelDisplayController()
{
    // A running library call returns at its next reading or paint; the thread then ends.
    m_handOver->abandon();
    // The order matters: abandoning has released a worker waiting for a reading, disconnecting
    // keeps the ending run from calling into this object, and the calibrator is deleted after the
    // thread has stopped using it.
    disconnectRun();
    m_worker->quit();
    m_worker->wait();
    // Still connected means the finishing slot has not run, so this run's share of the count is
    // given back here. Without it other controllers would stay blocked.
    if (m_connected)
        --runningPrecalibrations;
    delete m_calibrator;
    delete m_worker;
}

bool MeridelDisplayController::isRunning() const
{
    return m_worker->isRunning();
}

// A point 10 pixels inside the screen's top left corner, by which the libraries find the monitor:
// a screen at (1920, 0) gives (1930, 10). A number out of range falls back to the primary screen,
// and with no screen at all the result is (10, 10).
QPoint MeridelDisplayController::monitorPoint(int screenNumber)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* screen = screenNumber >= 0 && screenNumber < screens.size() ? screens.at(screenNumber)
                                                                         : QGuiApplication::primaryScreen();
    const QRect geometry = screen ? screen->geometry() : QRect();
    return geometry.topLeft() + QPoint(10, 10);
}

bool MeridelDisplayController::canCalibrate() const
{
    return m_eizoMonitorsFound || (m_ddcReady && m_checkResult == 1);
}

QString MeridelDisplayController::calibrationFailureReason(int statusCode) const
{
    // Before the first attach the check result means nothing yet, so the base class gives the
    // reason.
    if (m_initialised && !canCalibrate())
        return tr("The display does not answer over DDC/CI (check result %1): its own controls cannot be set.")
            .arg(m_checkResult);
    return BaseDisplayController::calibrationFailureReason(statusCode);
}

QString MeridelDisplayController::displayControlRefusal()
{
    // During a run the display is not probed and no refusal is given. The attach comes last
    // because it would log an error and return false while a run is going on.
    if (isRunning() || runningPrecalibrations > 0 || attach())
        return QString();
    return tr("ADC cannot be used with this display: it does not answer over DDC/CI, so its own controls cannot be "
              "set.");
}

bool MeridelDisplayController::attach()
{
    if (isRunning() || runningPrecalibrations > 0) {
        displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("MeridelDisplayController::attach: a pre-calibration is still running."));
        return false;
    }
    // The libraries are set up once per controller, while the monitor check below is repeated at
    // each attach, as the options may name another display by then.
    if (!m_initialised) {
        m_eizoMonitorsFound = m_eizo && m_eizo->EizoIF_Init();
        m_ddcReady = m_wrapper->init(m_target.get(), m_calibrator) == 1;
        m_initialised = true;
    }
    if (m_ddcReady) {
        const QPoint point = monitorPoint(options() ? options()->displayId() : 0);
        m_checkResult = m_wrapper->checkMonitor(point.x(), point.y());
        // Without a usable monitor the worker never runs: its line tells why here.
        if (m_checkResult != 1 && !m_eizoMonitorsFound)
            displayLog()->info(
                QStringLiteral("DDC measurement thread: meridelDDCCheckMonitor returned %1.").arg(m_checkResult));
    }
    return canCalibrate();
}

void MeridelDisplayController::connectRun()
{
    // Connecting twice would deliver each signal twice and count this run twice.
    if (m_connected)
        return;
    m_connections << connect(
        m_calibrator, &TarrokDDCCalibratorThread::sgFinished, this, &MeridelDisplayController::onFinished);
    m_connections << connect(m_calibrator, &TarrokDDCCalibratorThread::sgTakeMeasurement, this,
        &MeridelDisplayController::onTakeMeasurement);
    m_connections << connect(
        m_worker, &QThread::started, m_calibrator, &MeridelDDCCalibratorThread::onPerformDDCCalibration);
    // The painter lives on the GUI thread but emits from the worker. The automatic connection goes
    // by the emitting thread, so the patch is queued to the GUI thread and the worker goes on to
    // its pause.
    m_connections << connect(m_target.get(), &CalTargetDisplayTarrok::sgDisplayPatchForDDC, this,
        &BaseDisplayController::sgDisplayPatchForDDC);
    m_connected = true;
    ++runningPrecalibrations;
}

void MeridelDisplayController::disconnectRun()
{
    // Removes the connections made for the run; the off-screen one from the constructor is not in
    // the list and lasts as long as the controller.
    for (const QMetaObject::Connection& connection : qAsConst(m_connections))
        disconnect(connection);
    m_connections.clear();
}

void MeridelDisplayController::startCalibration()
{
    displayLog()->info(QStringLiteral("MeridelDisplayController ::: startCalibration"));
    // No end is signalled here, unlike in the refusals below: the run under way will send its own,
    // and an extra one would be taken for it.
    if (isRunning() || m_connected) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("MeridelDisplayController: a run is already going on."));
        return;
    }
    if (!canCalibrate()) {
        // Nobody is to wait for an end that would never come.
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("MeridelDisplayController: no monitor to pre-calibrate (check result %1).")
                .arg(m_checkResult));
        emit sgFinished(true);
        return;
    }
    // Checked before connectRun, which adds this run to the same count.
    if (runningPrecalibrations > 0) {
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("MeridelDisplayController: another display's pre-calibration is still running."));
        emit sgFinished(true);
        return;
    }
    // Another display's controller may have given the library its own painter and instrument.
    if (m_ddcReady && !m_wrapper->isLibraryBoundToThis())
        m_ddcReady = m_wrapper->init(m_target.get(), m_calibrator) == 1;
    // Has to precede the start of the thread, whose started signal is what sets the calibrator
    // going.
    connectRun();

    DisplayProfileOptionsInfo* info = options();
    const int displayIndex = info ? info->displayId() : 0;
    QPoint point = monitorPoint(displayIndex);
    // Stays -1 unless the Eizo library finds one of its monitors at the point; 0 is already a
    // valid index.
    short eizoIndex = -1;
    if (m_eizo && m_eizoMonitorsFound)
        m_eizo->GetDisplayIndex(&eizoIndex, point.x(), point.y());
    int index = displayIndex;
    const bool eizoMonitor = eizoIndex >= 0;
    if (info)
        info->eizoMonitor = eizoMonitor;
    if (eizoMonitor) {
        // Kept for restoring the display's original LUTs after the run.
        if (!EizoUtil::getInstance()->saveSettings(displayIndex, true)) {
            // A failed save is a warning and does not stop the run.
            PromptService::instance()->prompt(QApplication::activeWindow(), QMessageBox::Warning,
                Customization::getInstance()->applicationName(), tr("Failed to save the state of the display"),
                QMessageBox::Ok, QMessageBox::Ok);
        }
        index = eizoIndex;
        // A failed Eizo pre-calibration goes on over DDC/CI on the screen of that number.
        point = monitorPoint(index);
    }

    double whiteX = -1;
    double whiteY = -1;
    if (info && !info->isNativeWhitePoint()) {
        const QList<double> white = info->getWhitePointYxy();
        // The list holds Y, x and y in that order, and the luminance is taken from the target
        // instead of its Y. With any other length both stay -1, which asks for the native white.
        if (white.size() == 3) {
            whiteX = white.at(1);
            whiteY = white.at(2);
        } else {
            displayLog()->error(VELQUOR_LOCATION, QStringLiteral("ADC Failed to get white Yxy"));
        }
    }
    const double luminance = info ? info->getTargetLuminance() : 0;

    displayLog()->info(QStringLiteral("MeridelDisplayController ::: Starting Meridel DDC thread"));
    // The parameters are written while the worker is stopped, so they need no lock. The failure
    // flag goes along because an off-screen result gives it back unchanged.
    m_calibrator->init(m_ddcReady ? m_wrapper.get() : nullptr, eizoMonitor, index, luminance, whiteX, whiteY, point,
        info && info->ddcCalibrationFailed);
    // From here on an instrument error counts against this run.
    m_handOver->beginRun();
    m_worker->start(QThread::InheritPriority);
}

void MeridelDisplayController::onTakeMeasurement()
{
    // Without an instrument to ask, no reading will come.
    if (!measureNextPatch())
        m_handOver->abandon();
}

void MeridelDisplayController::deviceControllerDidReceiveMeasurement(
    ZevrinDevice::DeviceController* controller, const std::vector<ZevrinDevice::Measurement>& measurements)
{
    if (!controller)
        return;
    ZVCT::MeasuredColorValue measured(eIlluminationEmissive, nullptr);
    // The empty check comes first, as front() of an empty list is undefined. After a failure
    // measured holds no usable Yxy value, and the code below still answers.
    if (measurements.empty() || !processMeasurements(measurements.front(), measured))
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("MeridelDisplayController::received measurement. Error with measurements"));
    ZVCT::ColorValue* found = nullptr;
    ZVCT::YxyColorValue* yxy = nullptr;
    // Both branches answer, so the worker learns of a reading without colour at once instead of
    // waiting for its timeout. Measurements the worker did not ask for are dropped by deliver.
    if (measured.colorValue(kZVColorSpaceYxy, found) && found && found->toYxy(yxy) && yxy)
        m_handOver->deliver(true, yxy->Y(), yxy->x(), yxy->y());
    else
        m_handOver->deliver(false, 0, 0, 0);
}

void MeridelDisplayController::deviceOffScreen()
{
    // Releases the worker first; the run then ends as failed, whatever the libraries return.
    m_handOver->abandon();
    BaseDisplayController::deviceOffScreen();
}

void MeridelDisplayController::onFinished(bool ddcFailed)
{
    // The count and the connections are released once per run. Leftover connections would make the
    // next start call the calibrator's slot twice.
    if (m_connected) {
        disconnectRun();
        m_connected = false;
        --runningPrecalibrations;
    }
    m_worker->quit();
    // The calibrator has left its slot: it emitted its end as its last act.
    m_worker->wait();
    if (options())
        options()->ddcCalibrationFailed = ddcFailed;
    // Comes last so that a listener may start the next run from here: the thread has stopped, the
    // count is given back and the options hold the new flag.
    emit sgFinished(ddcFailed);
}
