// The stored calibrations, presets, hue and saturation and uniformity of DisplayController.
#include "DisplayController.h"

#include <QDir>
#include <QHash>

#include "CalibrationObservers.h"
#include "ColorCalibrator.h"
#include "Customization.h"
#include "DisplayProfileOptionsInfo.h"
#include "Exception.h"
#include "Logger.h"

using ColorCalibration::ColorCalibrator;

namespace {

// The logger name starts with the application name, so applications with different names ask for
// different loggers.
Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// The methods below share this one engine instance and leave state in it between calls: the preset
// chosen with setCurrentPreset, for example, is what sendCurrentPreset then sends without being
// told it again.
ColorCalibrator* engine()
{
    return ColorCalibrator::getInstance();
}

// Maps the options' preset number, counted from 1, to the engine's enum, where these three presets
// sit four places higher: 1 becomes 5 and 3 becomes 7. The range check comes before the cast
// because a cast would let any number through.
ColorCalibrator::eDisplayPreset presetFromIndex(int preset)
{
    if (preset < 1 || preset > 3)
        throw Exception(QStringLiteral("Unknown preset %1.").arg(preset));
    return static_cast<ColorCalibrator::eDisplayPreset>(preset + 4);
}

// The axis number is the enum value itself, with no offset. The check keeps numbers outside 0 to 5
// from being cast into the enum.
ColorCalibrator::eAxisColor axisColor(int axis)
{
    if (axis < 0 || axis > 5)
        throw Exception(QStringLiteral("Unknown axis color %1.").arg(axis));
    return static_cast<ColorCalibrator::eAxisColor>(axis);
}

// The value's low byte after truncation toward zero, as the monitor takes it.
unsigned char monitorByte(float value)
{
    // Going through int keeps values outside 0 to 255 well defined: they wrap and are not clamped.
    // 300.7 becomes 300 and then 44, and -3.9 becomes -3 and then 253.
    return static_cast<unsigned char>(static_cast<int>(value) & 0xff);
}

} // namespace

// Collects the calibration files in the folder that belong to one monitor, in name order without
// regard to case. Matches are appended to what the list already holds, and the result tells
// whether the list has entries at the end.
bool DisplayController::findCalibrationFiles(
    const QString& serialNumber, const QString& folder, QList<QFileInfo>& found)
{
    // Only files that can be both read and written are considered; a read-only calibration is not
    // offered. Subfolders are not searched.
    const QFileInfoList entries = QDir(folder).entryInfoList({ QStringLiteral("*.xml") },
        QDir::Files | QDir::Readable | QDir::Writable | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        QString first, second, identifier;
        // The identifier is compared only after the header was read successfully, so an XML file
        // of another kind is passed over silently. The comparison is exact, including case.
        if (engine()->readCalibrationHeader(entry.canonicalFilePath(), first, second, identifier)
            && identifier == serialNumber)
            found.append(entry);
    }
    return !found.isEmpty();
}

// Starts the transfer and returns. True means that it has started, not that the monitor holds the
// calibration; the outcome arrives in onSendCalibrationFinished, which emits sgSendComplete.
// Failures before that are logged and give false.
bool DisplayController::sendCalibration()
{
    try {
        if (!isCalibrationLoaded())
            throw Exception(QStringLiteral("No calibration data."));
        if (!engine()->setCurrentPreset(static_cast<ColorCalibrator::eDisplayPreset>(calibrationPresetFromOptions())))
            throw Exception(QStringLiteral("setCurrentPreset failed."));
        // Qt would accept the same connection twice and then call the slot twice for one signal.
        // The flag keeps it to one connection until onSendCalibrationFinished removes it.
        if (!m_sendCompleteConnected) {
            connect(m_loadMeasureObserver, &LoadCalibrationMeasureObserver::sgSendComplete, this,
                &DisplayController::onSendCalibrationFinished);
            m_sendCompleteConnected = true;
        }
        // The receiver is set before the observer is attached, so the first message already has
        // somewhere to go.
        m_loadMessageObserver->setReceiver(this);
        engine()->attach(static_cast<ColorCalibration::IMessageObserver*>(m_loadMessageObserver));
        engine()->attach(static_cast<ColorCalibration::IMeasureObserver*>(m_loadMeasureObserver));
        // The progress is a running sum, so it has to return to 0 before the start; otherwise a
        // second transfer would count on from the end of the first.
        m_sendProgress = 0;
        if (!engine()->startSendCalibration())
            throw Exception(QStringLiteral("startSendCalibration failed."));
        return true;
    } catch (const Exception& error) {
        displayLog()->error(VELQUOR_LOCATION, error.text());
        return false;
    }
}

bool DisplayController::cancelSendCalibration()
{
    // Passes the cancel status to the observer. onSendCalibrationFinished reports that status as a
    // load canceled by the user, with success false.
    m_loadMeasureObserver->cancel(ColorCalibrator::COMPLETE_USER_CANCEL);
    return true;
}

void DisplayController::updateProgress(int status)
{
    // Each status is worth a fixed share. Statuses 1 and 2 split 10 between them: 5 and 5 with
    // contrast adjustment, 0 and 10 without. With 7 and 11 to 14 the single steps add up to 40
    // either way. Status 9 adds 0.248 each time it arrives, so 100 reports add 24.8.
    static const QHash<int, float> weights = [] {
        const bool contrast = engine()->isUsingContrastAdjustment();
        return QHash<int, float> { { 1, contrast ? 5.0f : 0.0f }, { 2, contrast ? 5.0f : 10.0f }, { 7, 10.0f },
            { 9, 0.248f }, { 11, 5.0f }, { 12, 5.0f }, { 13, 5.0f }, { 14, 5.0f } };
    }();
    // A status without a weight adds nothing, but the unchanged sum is still emitted.
    m_sendProgress += weights.value(status, 0.0f);
    emit sgSendProgress(m_sendProgress);
}

void DisplayController::updateMessage(int status)
{
    // Leaves before the lookup, so data blocks emit no message at all, not even the one for an
    // unexpected status.
    if (status == ColorCalibration::IMessageObserver::CAL_LUT_DATA_BLOCK)
        return;
    // Status 0 is listed with an empty text on purpose of the lookup: a missing key would be
    // reported as unexpected, while this one emits an empty message.
    static const QHash<int, QString> texts = {
        { 0, QString() },
        { 1, tr("Loading display contrast...") },
        { 2, tr("Loading display luminance...") },
        { 6, tr("Loading input gamma tables...") },
        { 7, tr("Loading color matrix...") },
        { 8, tr("Loading output gamma tables...") },
        { 11, tr("Setting preset...") },
        { 12, tr("Disable the on-screen display menus...") },
        { 13, tr("Initialize color pipeline...") },
        { 14, tr("Loading uniformity...") },
        { 15, tr("Update color pipeline...") },
    };
    const auto found = texts.constFind(status);
    emit sgSendMessage(
        found != texts.constEnd() ? *found : tr("Load Calibration unexpected status = %1.").arg(status));
}

void DisplayController::onSendCalibrationFinished(int statusCode)
{
    displayLog()->debug(VELQUOR_LOCATION, QStringLiteral("onSendCalibrationFinished(%1)").arg(statusCode));
    bool success = false;
    QString message;
    // Only COMPLETE_SUCCESS counts as success. A cancel and an error both give false, and
    // listeners can tell them apart only by the message.
    if (statusCode == ColorCalibrator::COMPLETE_SUCCESS) {
        success = true;
        message = tr("Calibration loaded successfully.");
    } else if (statusCode == ColorCalibrator::COMPLETE_USER_CANCEL) {
        message = tr("Load canceled by user.");
    } else {
        message = tr("Load Calibration error. Status code = %1.").arg(statusCode);
    }
    // Connection, flag and observers are all released before sgSendComplete goes out, so a
    // listener that starts the next transfer from that signal finds a clean state and its new
    // registrations are not undone here.
    if (m_sendCompleteConnected) {
        disconnect(m_loadMeasureObserver, &LoadCalibrationMeasureObserver::sgSendComplete, this,
            &DisplayController::onSendCalibrationFinished);
        m_sendCompleteConnected = false;
    }
    engine()->detach(static_cast<ColorCalibration::IMessageObserver*>(m_loadMessageObserver));
    engine()->detach(static_cast<ColorCalibration::IMeasureObserver*>(m_loadMeasureObserver));
    emit sgSendComplete(success, message);
}

// Makes the preset from the options current and sends only that, without calibration data or
// observers. An index outside 1 to 3 is thrown by presetFromIndex, caught here, logged and
// returned as false.
bool DisplayController::sendPreset()
{
    try {
        if (!engine()->setCurrentPreset(presetFromIndex(DisplayProfileOptionsInfo::getCalibrationPreset())))
            throw Exception(QStringLiteral("setCurrentPreset() failed."));
        if (!engine()->sendCurrentPreset())
            throw Exception(QStringLiteral("sendCurrentPreset() failed."));
        return true;
    } catch (const Exception& error) {
        displayLog()->error(VELQUOR_LOCATION, error.text());
        return false;
    }
}

// There is no try block here or in setSaturation: a wrong axis reaches the caller as an Exception,
// while false is the engine's own answer.
bool DisplayController::setHue(int axis, float value)
{
    return engine()->setHue(axisColor(axis), monitorByte(value));
}

bool DisplayController::setSaturation(int axis, float value)
{
    return engine()->setSaturation(axisColor(axis), monitorByte(value));
}

bool DisplayController::setUniformityPrimaryMeasurements(
    const QVector<_ZVColor*>& targets, const QVector<_ZVColor*>& measurements)
{
    try {
        // Targets and measurements are paired by position, so the counts must match, and at least
        // one pair is required.
        if (targets.isEmpty() || targets.size() != measurements.size())
            throw Exception(QStringLiteral("Size error in primary measurements."));
        QVector<_ZVColor*> first, second;
        // Both lists go through appendColors, which is virtual, so a derived class can change what
        // the engine receives.
        appendColors(targets, first);
        appendColors(measurements, second);
        if (!engine()->uniformitySetPrimaryMeasurements(first, second))
            throw Exception(QStringLiteral("Could not set primary measurements for uniformity correction."));
        return true;
    } catch (const Exception& error) {
        displayLog()->error(VELQUOR_LOCATION, error.text());
        return false;
    }
}

// Takes both lists row by row in one sequence and gives the engine one cell at a time. The grid
// size must be set before the cells.
bool DisplayController::setUniformityGridMeasurements(
    int rows, int columns, const QVector<_ZVColor*>& targets, const QVector<_ZVColor*>& measurements)
{
    try {
        if (targets.size() != measurements.size())
            throw Exception(QStringLiteral("Target count does not equal Measurement count."));
        if (targets.size() != rows * columns)
            throw Exception(QStringLiteral("Incorrect number of measurements. Expected %1, got %2.")
                                .arg(rows * columns)
                                .arg(targets.size()));
        if (!engine()->uniformitySetGridSize(rows, columns))
            throw Exception(QStringLiteral("uniformitySetGridSize failed."));
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                // The index runs along a row first: with 5 columns, row 1 and column 2 is entry 7.
                // The engine call takes lists, so each cell is wrapped in a list of one.
                QVector<_ZVColor*> target { targets.at(r * columns + c) };
                QVector<_ZVColor*> measured { measurements.at(r * columns + c) };
                if (!engine()->uniformitySetGridMeasurements(r, c, target, measured))
                    throw Exception(QStringLiteral("Could not set grid measurements for uniformity correction."));
            }
        }
        return true;
    } catch (const Exception& error) {
        displayLog()->error(VELQUOR_LOCATION, error.text());
        return false;
    }
}

// The order matters: correction is switched off, the scaling is computed from the measurements
// given earlier, set, saved, and only then is correction switched on. Each refused step throws, so
// a scaling that could not be computed or set is never saved.
bool DisplayController::applyUniformityCorrection()
{
    try {
        ColorCalibrator* calibrator = engine();
        if (!calibrator)
            throw Exception(QStringLiteral("ColorCalibrator failed to get instance."));
        if (!calibrator->setUniformity(false))
            throw Exception(QStringLiteral("setUniformity failed."));
        if (!calibrator->uniformityStart())
            throw Exception(QStringLiteral("uniformityStart failed."));
        std::vector<unsigned short> scaling;
        if (!calibrator->uniformityComputeScaling(scaling))
            throw Exception(QStringLiteral("uniformityComputeScaling failed."));
        if (!calibrator->uniformitySetScaling(scaling))
            throw Exception(QStringLiteral("uniformitySetScaling failed."));
        if (!calibrator->uniformitySave())
            throw Exception(QStringLiteral("uniformitySave failed."));
        if (!calibrator->setUniformity(true))
            throw Exception(QStringLiteral("setUniformity failed."));
        displayLog()->info(QStringLiteral("Uniformity correction succeeded."));
        return true;
    } catch (const Exception& error) {
        displayLog()->error(VELQUOR_LOCATION, error.text());
        displayLog()->info(QStringLiteral("Uniformity correction failed."));
        return false;
    }
}

// Opens and closes the display itself. When setCurrentDisplay returns false there is nothing to
// close and the method leaves at once.
bool DisplayController::resetUniformity()
{
    int code = 0;
    if (!setCurrentDisplay(code))
        return false;
    bool result = false;
    // A display can be opened and still report a connection code other than 0. The reset is then
    // skipped and the result stays false, but the display is closed all the same.
    if (code == 0)
        result = engine()->resetUniformity();
    closeCurrentDisplay();
    return result;
}
