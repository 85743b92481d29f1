/*
 * Turns the calibration engine's callbacks into Qt signals and view updates. A request for a patch
 * leaves as sgDisplayColor, one for a reading as sgMeasure and the end as sgCalibrationComplete;
 * none of them waits here for an answer. Status codes take another path: they are moved to the GUI
 * thread and reach a page's view only through the observer that reporting points to. The sending
 * of a stored calibration has its own pair, which passes the codes to a receiver and signals the
 * end.
 */
#include "CalibrationObservers.h"

#include <QCoreApplication>
#include <QThread>

#include "BaseDisplayController.h"
#include "Customization.h"
#include "Logger.h"
#include "RgbColorValue.h"

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// Status-9 reports since the last setStatusView.
int progressTicks = 0;
// The engine's observers are attached for good, one set for each controller: only the one that
// was last given a view reports, so that a run's codes reach its page once.
const PrecalMessageObserver* reporting = nullptr;

// Without an application object the answer is false, so a status code is then queued and touches
// no widget.
bool onGuiThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

ColorCalibratorMeasureObserver::ColorCalibratorMeasureObserver() = default;
ColorCalibratorMeasureObserver::~ColorCalibratorMeasureObserver() = default;

void ColorCalibratorMeasureObserver::display()
{
    CVAL::RgbColorValue target;
    IMeasureObserver::target(target);
    const double r = target.R(), g = target.G(), b = target.B();
    displayLog()->info(QStringLiteral("Target: R: %1 G: %2 B: %3")
                           .arg(QString::number(r, 'g'), QString::number(g, 'g'), QString::number(b, 'g')));
    // The colour lives in this stack frame: a receiver has to use or copy it before the emit
    // returns.
    ZVCT::RgbColorValue rgb(r, g, b);
    emit sgDisplayColor(rgb);
}

void ColorCalibratorMeasureObserver::measure()
{
    emit sgMeasure();
}

void ColorCalibratorMeasureObserver::complete(int statusCode)
{
    // The controller that hears it says whether the end is a fault.
    displayLog()->info(QStringLiteral("The calibration thread ended: code = %1").arg(statusCode));
    emit sgCalibrationComplete(statusCode);
}

PrecalMessageObserver::PrecalMessageObserver() = default;

PrecalMessageObserver::~PrecalMessageObserver()
{
    if (reporting == this)
        reporting = nullptr;
}

void PrecalMessageObserver::update(const std::string&) { }

void PrecalMessageObserver::statusUpdate(int code)
{
    // The queued call has this observer as its context, so Qt drops it if the observer is
    // destroyed first. When it runs, the view and reporting are tested afresh.
    if (!onGuiThread()) {
        // The view is a widget: only the GUI thread may touch it.
        QMetaObject::invokeMethod(this, [this, code] { statusUpdate(code); }, Qt::QueuedConnection);
        return;
    }
    if (!m_statusView || reporting != this)
        return;
    m_statusView->showCalibrationStatus(code);
    // The count is raised after it is handed over: the first table block shows 0, the second 1.
    if (code == CAL_LUT_DATA_BLOCK)
        m_statusView->setCalibrationProgress(progressTicks++);
}

void PrecalMessageObserver::setStatusView(CalibrationStatusView* view)
{
    m_statusView = view;
    // A null view gives up reporting only if this observer holds it, so clearing an idle
    // controller does not silence the active one.
    if (view)
        reporting = this;
    else if (reporting == this)
        reporting = nullptr;
    progressTicks = 0;
}

LoadCalibrationMeasureObserver::LoadCalibrationMeasureObserver() = default;
LoadCalibrationMeasureObserver::~LoadCalibrationMeasureObserver() = default;

void LoadCalibrationMeasureObserver::display()
{
    displayLog()->debug(VELQUOR_LOCATION, QStringLiteral("LoadCalibrationMeasureObserver::display"));
}

void LoadCalibrationMeasureObserver::measure()
{
    displayLog()->debug(VELQUOR_LOCATION, QStringLiteral("LoadCalibrationMeasureObserver::measure"));
}

void LoadCalibrationMeasureObserver::complete(int statusCode)
{
    emit sgSendComplete(statusCode);
}

LoadCalibrationMessageObserver::LoadCalibrationMessageObserver() = default;
LoadCalibrationMessageObserver::~LoadCalibrationMessageObserver() = default;

void LoadCalibrationMessageObserver::update(const std::string&) { }

void LoadCalibrationMessageObserver::statusUpdate(int code)
{
    displayLog()->debug(VELQUOR_LOCATION, QStringLiteral("LoadCalibrationMessageObserver::statusUpdate = %1").arg(code));
    if (m_receiver) {
        m_receiver->updateProgress(code);
        m_receiver->updateMessage(code);
    }
}
