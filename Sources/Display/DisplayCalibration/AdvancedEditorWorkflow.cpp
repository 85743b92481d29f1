/*
 * Carries out the advanced editor's requests on the monitor through the current display
 * controller, which it asks for again on each request. onSelectPreset reads a preset's values into
 * m_hueSaturation, from where onGetHueSaturation hands them out; onSetHueSaturation replaces them
 * and sends them in a timed sequence. Controller failures are mostly raised as Exception and end
 * in the log of the same method, so callers see them only through the signals, a false answer or
 * an empty value list.
 */
#include "AdvancedEditorWorkflow.h"

#include <QDebug>
#include <QTimer>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "BaseDisplayController.h"
#include "Customization.h"
#include "DisplayProfileOptionsInfo.h"
#include "Exception.h"
#include "Logger.h"
#include "MainLog.h"

AdvancedEditorWorkflow::AdvancedEditorWorkflow(eWorkflowType type)
    : WorkFlow(type)
{
}

AdvancedEditorWorkflow::~AdvancedEditorWorkflow() = default;

void AdvancedEditorWorkflow::onSelectDisplay(const DisplayEntry& di)
{
    m_selectedDisplay = std::make_unique<DisplayEntry>(di);
    DisplayProfileOptionsInfo* options = DisplayProfileOptionsInfo::getInstance();
    options->displayName = m_selectedDisplay->name;
    options->setDisplayId(m_selectedDisplay->displayId);
    options->isAppleDisplay = m_selectedDisplay->appleDisplay;
    options->displaySerialNumber = m_selectedDisplay->serialNumber;
    options->displayManufacturerId = m_selectedDisplay->manufacturerId;
}

bool AdvancedEditorWorkflow::isHueSaturationSupported()
{
    Logger* displayLog
        = Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
    try {
        BaseDisplayController* controller = Customization::getInstance()->getDisplayController(nullptr);
        if (!controller)
            throw Exception(QStringLiteral("No display controller."));
        int major = 0;
        int minor = 0;
        if (!controller->firmwareVersion(major, minor))
            throw Exception(
                QStringLiteral("firmwareVersion failed. This display may not support the firmwareVersion command."));
        const QString version = QStringLiteral("Display firmware version = %1.%2. ").arg(major).arg(minor);
        // The numbers are compared as integers, major first: 1.1 and 0.9 are refused, 1.2, 1.10
        // and 2.0 pass.
        if (major < 1 || (major == 1 && minor < 2))
            throw Exception(version
                + QStringLiteral("Version 1.2 or greater is required to support the Hue and Saturation commands."));
        displayLog->info(version);
        return true;
    } catch (const Exception& error) {
        displayLog->error(VELQUOR_LOCATION, error.text());
        return false;
    }
}

namespace {

Logger* editorLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// Throws instead of returning null, so it has to be called inside a try block that catches
// Exception.
BaseDisplayController* editorController()
{
    BaseDisplayController* controller = Customization::getInstance()->getDisplayController(nullptr);
    if (!controller)
        throw Exception(QStringLiteral("No display controller."));
    return controller;
}

// The monitor needs its time between commands; the simulation scales the wait.
int commandGapMilliseconds()
{
    double factor = 1.0;
    if (const char* text = std::getenv("VELQUOR_PACING")) {
        // In the C locale, as a decimal comma's locale would stop strtod at the '.'.
        double value = 1.0;
        const auto read = std::from_chars(text, text + std::strlen(text), value);
        // Unreadable or negative text keeps the factor 1 and so the full 500 ms; "0.5" gives 250
        // ms and "0" no wait.
        if (read.ec == std::errc() && value >= 0)
            factor = value;
    }
    return int(500.0 * factor);
}

} // namespace

void AdvancedEditorWorkflow::onSelectPreset(int preset)
{
    try {
        BaseDisplayController* controller = editorController();
        DisplayProfileOptionsInfo::getInstance();
        // sendPreset takes no argument, so the preset has to be set in the shared options before
        // it is called.
        DisplayProfileOptionsInfo::setCalibrationPreset(preset);
        // Another preset's values must not pass for this one's when the read fails.
        m_hueSaturation.clear();
        if (!controller->sendPreset())
            throw Exception(QStringLiteral("sendCurrentPreset() failed."));
        std::vector<unsigned char> values;
        if (!controller->getHueSaturation(values))
            throw Exception(QStringLiteral("getHueSaturation() failed."));
        // Stored only after a complete read, so the member is either empty or holds this preset's
        // values.
        m_hueSaturation = values;
    } catch (const Exception& e) {
        editorLog()->error(VELQUOR_LOCATION, e.text());
    }
}

// A failure is only logged; the slider that caused the call is not told and keeps its position.
void AdvancedEditorWorkflow::onSetHue(int color, float gain)
{
    try {
        if (!editorController()->setHue(color, gain))
            throw Exception(QStringLiteral("setHue() failed."));
    } catch (const Exception& e) {
        editorLog()->error(VELQUOR_LOCATION, e.text());
    }
}

void AdvancedEditorWorkflow::onSetSaturation(int color, float gain)
{
    try {
        if (!editorController()->setSaturation(color, gain))
            throw Exception(QStringLiteral("setSaturation() failed."));
    } catch (const Exception& e) {
        editorLog()->error(VELQUOR_LOCATION, e.text());
    }
}

void AdvancedEditorWorkflow::onGetHueSaturation(std::vector<unsigned char>& gains)
{
    gains = m_hueSaturation;
}

// A timer-stepped sequence instead of nested event loops: the workflow may be replaced while it
// runs, and the sequence then dies with it.
void AdvancedEditorWorkflow::onSetHueSaturation(std::vector<unsigned char>& gains)
{
    m_hueSaturation = gains;
    // A new request replaces a running one. Deleting the old object takes its timer along, so the
    // old sequence sends no further command and never emits sgHueSaturationSent.
    if (m_sequence)
        delete m_sequence.data();
    auto* sequence = new QObject(this);
    m_sequence = sequence;
    auto* timer = new QTimer(sequence);
    timer->setSingleShot(true);
    // Shared, because the timer's handler holds its own copy of next; with a plain captured int
    // the direct first call and the handler would count separately.
    auto step = std::make_shared<int>(0);
    // The copy outlives the caller's vector, which may be gone when the timer fires.
    const std::vector<unsigned char> values = gains;
    auto next = [this, sequence, timer, step, values]() {
        try {
            BaseDisplayController* controller = editorController();
            // Two steps make one axis, even for hue and odd for saturation: step 7 is axis 3 and
            // sends values[9]. A value missing from a short list is sent as 0.
            const int axis = *step / 2;
            if (*step % 2 == 0) {
                if (!controller->setHue(axis, values.size() > size_t(axis) ? values[axis] : 0))
                    throw Exception(QStringLiteral("onSetHue() failed."));
            } else if (!controller->setSaturation(axis, values.size() > size_t(axis + 6) ? values[axis + 6] : 0)) {
                throw Exception(QStringLiteral("onSetSaturation() failed."));
            }
        } catch (const Exception& e) {
            editorLog()->error(VELQUOR_LOCATION, e.text());
            // Deleted later, not at once, since this can run inside the timeout of the timer that
            // the object owns. m_sequence is therefore still set while the signal below is
            // handled.
            sequence->deleteLater();
            emit sgHueSaturationSent(false);
            return;
        }
        ++*step;
        // The wait follows every command, the last one too.
        timer->start(commandGapMilliseconds());
    };
    connect(timer, &QTimer::timeout, sequence, [this, sequence, step, next]() {
        // Step 12 means all twelve commands were sent and the last wait is over, about 6 seconds
        // after the start at the normal pace.
        if (*step >= 12) {
            sequence->deleteLater();
            emit sgHueSaturationSent(true);
            return;
        }
        next();
    });
    // The first command goes out at once, so a failure in it is reported before this method
    // returns.
    next();
}

void AdvancedEditorWorkflow::onGetFeatureSupport(bool& supported)
{
    supported = isHueSaturationSupported();
}

void AdvancedEditorWorkflow::onEditingDone()
{
    BaseDisplayController* controller = Customization::getInstance()->getDisplayController(nullptr);
    // The controller is fetched without editorController here, as a missing one must still be
    // answered with a signal and not only logged.
    if (!controller) {
        editorLog()->error(VELQUOR_LOCATION, QStringLiteral("No display controller."));
        emit sgEditingDoneFinished(false);
        return;
    }
    qDebug() << "editing done - enable OSD";
    emit sgEditingDoneFinished(controller->enableOsdControls());
}
