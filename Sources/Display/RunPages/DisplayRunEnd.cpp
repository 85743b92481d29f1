/*
 * Keeps one pending reason for the end of a run in two file-wide variables and words it for the
 * user. A page fills the slot with note(), take() empties it and settles the reason against the
 * run's success, and sentence() turns the result into text. The slot has no lock, so its callers
 * must share one thread.
 */
#include "DisplayRunEnd.h"

#include <QCoreApplication>

#include "BaseDisplayController.h"

namespace {

bool s_noted = false;
eRunEnd s_why = eRunEnd::Completed;

} // namespace

namespace DisplayRunEnd {

void note(eRunEnd why)
{
    if (s_noted)
        return;
    s_noted = true;
    s_why = why;
}

bool isNoted()
{
    return s_noted;
}

eRunEnd take(bool success)
{
    // Read before reset(), which overwrites s_why with Completed.
    const eRunEnd noted = s_why;
    reset();
    if (success)
        return eRunEnd::Completed;
    // A failed run never comes out as Completed, for which sentence() would return an empty text
    // and the user would be told nothing.
    return noted == eRunEnd::Completed ? eRunEnd::StepFailed : noted;
}

void reset()
{
    s_noted = false;
    s_why = eRunEnd::Completed;
}

QString sentence(eRunEnd why, bool restored)
{
    return sentence(why, restored, eMonitorBack::AsItWas);
}

QString sentence(eRunEnd why, bool restored, eMonitorBack back)
{
    QString display = restored
        ? QCoreApplication::translate("DisplayRunEnd", "the display is back as it was before the run")
        : QCoreApplication::translate(
            "DisplayRunEnd", "the display could not be put back as it was before the run (see the display log)");
    // back counts only when restored is true: after a failed put back the text that points to the
    // log stays, whatever back says.
    if (restored && back == eMonitorBack::LastCalibration)
        display = QCoreApplication::translate("DisplayRunEnd",
            "the monitor has the tables of this program's last calibration back (this program has no record that "
            "it held them before the run)");
    else if (restored && back == eMonitorBack::FactoryTables)
        display = QCoreApplication::translate("DisplayRunEnd",
            "the monitor has its factory tables back, the ones it was delivered with (this program has no record of "
            "other tables in it)");
    switch (why) {
    case eRunEnd::Completed:
        return QString();
    case eRunEnd::Cancelled:
        return QCoreApplication::translate("DisplayRunEnd", "The measurements were cancelled, and %1.").arg(display);
    case eRunEnd::InstrumentLost:
        return QCoreApplication::translate(
            "DisplayRunEnd", "The measurements stopped because the instrument or its device service was lost, and %1.")
            .arg(display);
    case eRunEnd::PatchesUnread:
        return QCoreApplication::translate(
            "DisplayRunEnd", "The measurements stopped before every patch was read, and %1.")
            .arg(display);
    case eRunEnd::StepFailed:
        // Shares the return below, which also gives a value outside the enumerators a sentence.
        break;
    }
    return QCoreApplication::translate(
        "DisplayRunEnd", "The measurements stopped because a step of the run failed, and %1.")
        .arg(display);
}

} // namespace DisplayRunEnd
