/*
 * Drives the measuring loop of a display profiling run as a state machine fed with one reading at
 * a time. onPageShown resets the run and fetches the first patch list; processMeasurement stores
 * readings patch by patch and passes a full list to the profile object and the measurement record.
 * A second pass follows with targets fetched after the first one's readings are in. startProfiling
 * then builds the profile on a thread, and once its tables are loaded the white and black readings
 * finish the run. The patch index, the state and the pass flags tie these steps together.
 */
#include "DisplayMeasureTestPatchesModel.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <stdexcept>

#include "BaseDisplayController.h"
#include "ColorValue.h"
#include "Customization.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayProfileUtil.h"
#include "EizoUtil.h"
#include "FirstMeasuredValue.h"
#include "KaleonTarget.h"
#include "LabColorValue.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "PathUtilities.h"
#include "ProfileBuildThread.h"
#include "RgbColorValue.h"
#include "SpectralColorValue.h"
#include "Utilities.h"
#include "WorkflowModel.h"
#include "XYZColorValue.h"
#include "YxyColorValue.h"

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

Logger* measurementLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("MeasurementLogger.txt"));
}

// A function-local static exists from the first call on, so a serializer can be installed even
// while other globals are still being set up. startProfiling gives up with error 12 as long as it
// tests false.
DisplayMeasureTestPatchesModel::CxfSerializer& cxfSerializer()
{
    static DisplayMeasureTestPatchesModel::CxfSerializer serializer;
    return serializer;
}

QString g6(double value)
{
    return QString::number(value, 'g', 6);
}

// The number fills the lowest marker first, then one call fills the other three. row(0, 255, 0, 0)
// gives 0, 255, 0 and 0 with tabs between them and a line break at the end.
QString row(int number, double a, double b, double c)
{
    return QStringLiteral("%0\t%1\t%2\t%3\n").arg(number).arg(g6(a), g6(b), g6(c));
}

// Each step from patch to RGB value is tested, the final pointer included, so a caller may use rgb
// as soon as this returns true and must not look at it otherwise.
bool rgbTarget(const ZVCT::Patch& patch, ZVCT::RgbColorValue*& rgb)
{
    ZVCT::ColorValue* target = nullptr;
    return patch.targetColor(kZVColorSpaceRGB, target) && target && target->toRgb(rgb) && rgb;
}

bool emissiveXYZ(const ZVCT::Patch& patch, ZVCT::XYZColorValue*& xyz)
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    ZVCT::ColorValue* value = nullptr;
    return patch.measuredColor(eIlluminationEmissive, measured) && measured
        && measured->colorValue(kZVColorSpaceXYZ, value) && value && value->toXYZ(xyz) && xyz;
}

bool xyzOf(const ZVCT::MeasuredColorValue& measurement, ZVCT::XYZColorValue*& xyz)
{
    ZVCT::ColorValue* value = nullptr;
    return measurement.colorValue(kZVColorSpaceXYZ, value) && value && value->toXYZ(xyz) && xyz;
}

} // namespace

// One serializer serves all models in the program; a later call replaces it for models that
// already exist too.
void DisplayMeasureTestPatchesModel::setCxfSerializer(CxfSerializer serializer)
{
    cxfSerializer() = std::move(serializer);
}

DisplayMeasureTestPatchesModel::DisplayMeasureTestPatchesModel(
    DisplayProfileOptionsInfo* options, DisplayMeasurementInfo* measurement, QObject* parent)
    : QObject(parent)
    , m_options(options)
    , m_measurement(measurement)
    , m_target(std::make_unique<KaleonTarget>())
{
}

// Blocks until a running build has ended, because the thread object must not be deleted while its
// thread still runs.
DisplayMeasureTestPatchesModel::~DisplayMeasureTestPatchesModel()
{
    if (m_profileThread) {
        m_profileThread->wait();
        delete m_profileThread;
    }
}

// Takes ownership and deletes the target held before. Null is ignored, which keeps the
// constructor's target in place and lets nextTargets use m_target without a check.
void DisplayMeasureTestPatchesModel::setTarget(KaleonTarget* target)
{
    if (target)
        m_target.reset(target);
}

int DisplayMeasureTestPatchesModel::workflowType() const
{
    return int(WorkflowModel::getCurrentWorkflowType());
}

int DisplayMeasureTestPatchesModel::displayIndex() const
{
    return m_options ? m_options->displayId() : 0;
}

bool DisplayMeasureTestPatchesModel::onPageShown()
{
    // A build of a run that ended before the build did must not end this run (its end would set
    // the loop on to the white point whatever patch this run is at), nor a uniformity pass of it.
    if (m_profileThread)
        disconnect(m_profileThread, nullptr, this, nullptr);
    m_uniformityPhase = 0;
    m_firstPass = true;
    m_measuredCount = 0;
    // Drops the profile object of an earlier run before nextTargets asks for one, so that old
    // readings do not shape the new targets.
    releaseProfileObject();
    Utilities::sleepMilliseconds(1000);
    // Type 0 holds the first pass, 1 the second, 2 the spot colours and 3 the image colours. The
    // total counts the lists as they stand on entry; nextTargets replaces them later without
    // touching the total, so the remaining time is an estimate.
    m_totalPatchCount = 0;
    if (m_measurement) {
        for (int type = 0; type <= 3; ++type)
            m_totalPatchCount += m_measurement->measurements(type).size();
    }
    m_estimatedTotalMs = int(Utilities::estimateDisplayMeasuringTime(m_totalPatchCount));
    m_state = PreCalStatus_MeasurePatches;
    m_profileFinished = false;
    return nextTargets();
}

// Rewinds the index and fills m_currentPatches for the pass that m_uniformityPhase and m_firstPass
// select. Standard exceptions end here as a log entry and a false result, so a caller must test
// the result before it shows a patch.
bool DisplayMeasureTestPatchesModel::nextTargets()
{
    m_patchIndex = 0;
    m_currentPatches.clear();
    try {
        if (!m_measurement)
            throw std::runtime_error("No display measurement record.");
        m_target->setProfileObject(m_options ? m_options->updateProfileObject(workflowType()) : nullptr);
        if (!m_target->nextList(m_currentPatches))
            throw std::runtime_error("nextList() failed.");
        // The uniformity list is not put into the record at this point; setUniformityMeasurements
        // stores it after its last reading.
        if (m_uniformityPhase == 1) {
            if (!m_target->getUniformityPatches(m_currentPatches))
                throw std::runtime_error("getUniformityPatches() failed.");
            return !m_currentPatches.isEmpty();
        }
        if (m_currentPatches.isEmpty())
            throw std::runtime_error("ZVDisplayProfileObjectGetNextTarget() returned 0 patches.");
        if (m_firstPass) {
            m_measurement->setMeasurements(0, m_currentPatches);
        } else {
            m_measurement->setMeasurements(1, m_currentPatches);
            const QList<ZVCT::Patch> spots = m_measurement->measurements(2);
            // Spots and images are predicted in one call and split again by index. With 2 spots
            // and 3 images, predictions 0 and 1 are spots and 2 to 4 are images.
            const QList<ZVCT::Patch> user = spots + m_measurement->measurements(3);
            if (!user.isEmpty()) {
                QList<ZVCT::Patch> predicted = DisplayProfileWrapper::getOptimizedTargets(
                    m_options ? m_options->profileObject() : nullptr, user);
                // Predictions are matched to the user's patches by index alone, so a list of
                // another length cannot be used; the user's colours are then left out of the list
                // to measure.
                if (predicted.size() == user.size()) {
                    QList<ZVCT::Patch> newSpots;
                    QList<ZVCT::Patch> newImages;
                    for (int i = 0; i < user.size(); ++i) {
                        ZVCT::ColorValue* target = nullptr;
                        // The predicted patch takes the place of the user's patch in the record,
                        // so the Lab and spectral targets have to be carried over or they would be
                        // lost there.
                        if (user.at(i).targetColor(kZVColorSpaceLab, target) && target)
                            predicted[i].addTargetColor(*target);
                        if (user.at(i).targetColor(kZVColorSpaceSpectral, target) && target)
                            predicted[i].addTargetColor(*target);
                        (i < spots.size() ? newSpots : newImages).append(predicted.at(i));
                    }
                    // The order must stay second-pass targets, spots, images:
                    // setDisplayMeasurements cuts the measured list back into these three by their
                    // sizes.
                    m_currentPatches += newSpots;
                    m_currentPatches += newImages;
                    m_measurement->setMeasurements(2, newSpots);
                    m_measurement->setMeasurements(3, newImages);
                }
            }
        }
        return !m_currentPatches.isEmpty();
    } catch (const std::exception& error) {
        displayLog()->error(VELQUOR_LOCATION, QString::fromUtf8(error.what()));
    }
    return false;
}

// Black stands in for an index outside the list, which is logged, and for a patch whose target
// gives no RGB value, which is not.
QColor DisplayMeasureTestPatchesModel::currentPatchColor()
{
    if (m_patchIndex < 0 || m_patchIndex >= m_currentPatches.size()) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Not enough patches in the list or the index is wrong."));
        return QColor(Qt::black);
    }
    ZVCT::ColorValue* target = nullptr;
    ZVCT::RgbColorValue* rgb = nullptr;
    if (m_currentPatches.at(m_patchIndex).targetColor(target) && target && target->toRgb(rgb) && rgb)
        return QColor(*rgb);
    return QColor(Qt::black);
}

void DisplayMeasureTestPatchesModel::updateStatusMessage()
{
    QString line;
    if (m_uniformityPhase == 1) {
        line = tr("Measuring uniformity patches. This may take approximately %1 minutes.")
                   .arg(Customization::getInstance()->getUniformityMeasurementMinutes());
    } else {
        // The count goes up here and not where readings are stored, so each call outside a
        // uniformity pass stands for one patch.
        ++m_measuredCount;
        const float factor = 1.0f - float(m_measuredCount) / float(m_totalPatchCount);
        // Truncated here and raised by one for display: with 600000 ms estimated and 25 of 100
        // patches counted, 450000 ms are left, 7.5 becomes 7, and the line says 8 minutes. A count
        // above the total makes the factor negative and ends in the "Less than 1 minute" text.
        const int minutes = int(double(float(m_estimatedTotalMs) * factor) / 60000.0);
        line = minutes <= 0 ? tr("Less than 1 minute remaining...")
                            : tr("Approximately %1 minutes remaining...").arg(minutes + 1);
    }
    emit sgStatusMessage(line);
}

// Takes one reading and returns the state that tells the caller what comes next. A reading without
// usable colour data returns PreCalStatus_NoXYZData but leaves m_state and the patch index alone,
// so the same patch can be measured again.
int DisplayMeasureTestPatchesModel::processMeasurement(const ZVCT::MeasuredColorValue& measurement)
{
    displayLog()->info(QStringLiteral("DisplayMeasureTestPatchesModel::processMeasurement, uniformityPhase = %1.")
                           .arg(m_uniformityPhase));
    ZVCT::ColorValue* value = nullptr;
    if (!ZVCT::firstMeasuredValueInSpaces(measurement, ZVCT::ColorValue::displayMeasurementColorSpaces(), &value)) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("No XYZ or Spectral data."));
        return PreCalStatus_NoXYZData;
    }
    if (m_state == PreCalStatus_MeasurePatches)
        m_state = processPatchMeasurement(measurement);
    // The states below belong to the time after the build. Until onProfilingThreadFinished has set
    // the flag, a reading can only advance the patch loop.
    if (!m_profileFinished)
        return m_state;
    switch (m_state) {
    case PreCalStatus_PatchesDone:
        displayLog()->info(QStringLiteral("Done measuring test patches. Setting the next state to Measure White."));
        m_state = PreCalStatus_MeasureWhite;
        break;
    // White comes before black, and one reading serves one state: the reading stored as white only
    // moves the state on, and black waits for the next call.
    case PreCalStatus_MeasureWhite:
        displayLog()->info(QStringLiteral("Received White measurement. "));
        if (storeMeasuredPoint(measurement, true)) {
            displayLog()->info(QStringLiteral("Setting the next state to Measure black. "));
            m_state = PreCalStatus_MeasureBlack;
        } else {
            displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Error occurred processing white measurement."));
            m_state = PreCalStatus_SetMeasureError;
        }
        break;
    case PreCalStatus_MeasureBlack:
        displayLog()->info(QStringLiteral("Received Black measurement. "));
        if (storeMeasuredPoint(measurement, false)) {
            displayLog()->info(QStringLiteral("Setting the next state to Results Done. "));
            m_state = PreCalStatus_ResultsDone;
        } else {
            displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Error occurred processing black measurement."));
            m_state = PreCalStatus_SetMeasureError;
        }
        break;
    case PreCalStatus_UniformitySetLuminance: {
        ZVCT::XYZColorValue* xyz = nullptr;
        ZVCT::XYZColorValue fromSpectral;
        ZVCT::SpectralColorValue* spectral = nullptr;
        ZVCT::YxyColorValue yxy;
        bool ok = false;
        // XYZ is taken directly when the reading has it; otherwise the spectrum is converted to
        // XYZ first and from there to Yxy. If neither way works, no controller is fetched and the
        // state becomes an error.
        if (xyzOf(measurement, xyz))
            ok = xyz->convertTo(yxy);
        else if (measurement.colorValue(kZVColorSpaceSpectral, value) && value && value->toSpectral(spectral)
            && spectral && spectral->convertTo(fromSpectral, ZVMeasurementType(0)))
            ok = fromSpectral.convertTo(yxy);
        // The controller's luminance calibration goes on with the reading; its end comes back to
        // the page.
        BaseDisplayController* controller = ok ? Customization::getInstance()->getDisplayController(nullptr) : nullptr;
        if (controller) {
            // yxy lives in this call's frame, so the pointer is good only until observerDone
            // returns. The state is not advanced here, so a further reading in the same state goes
            // to the controller as well.
            controller->observerDone(&yxy);
            break;
        }
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Error occurred in PreCalStatus_UniformitySetLuminance."));
        m_state = PreCalStatus_SetMeasureError;
        break;
    }
    default:
        break;
    }
    return m_state;
}

// Saves the point in the options as a list in the order X, Y, Z. Without options or an XYZ value
// it returns false and stores nothing, which the caller turns into PreCalStatus_SetMeasureError.
bool DisplayMeasureTestPatchesModel::storeMeasuredPoint(const ZVCT::MeasuredColorValue& measurement, bool white)
{
    ZVCT::XYZColorValue* xyz = nullptr;
    if (!m_options || !xyzOf(measurement, xyz))
        return false;
    const QList<double> values = { xyz->X(), xyz->Y(), xyz->Z() };
    if (white)
        m_options->setMeasuredWhiteXyz(values);
    else
        m_options->setMeasuredBlackXyz(values);
    displayLog()->info(QStringLiteral("%1 Point Measurement: X=%2, Y=%3, Z=%4.")
                           .arg(white ? QStringLiteral("White") : QStringLiteral("Black"), g6(values[0]), g6(values[1]),
                               g6(values[2])));
    return true;
}

// Attaches the reading to the current patch and works out the next state. In a list of 3, the
// readings at index 0 and 1 move the index on; the one at index 2 leaves it there and closes the
// list.
int DisplayMeasureTestPatchesModel::processPatchMeasurement(const ZVCT::MeasuredColorValue& measurement)
{
    // A reading while no patch waits (the targets could not be had) belongs to none.
    if (m_patchIndex < 0 || m_patchIndex >= m_currentPatches.size())
        return PreCalStatus_SetTargetError;
    // A reference, so that the reading lands in the list itself and not in a copy. nextTargets
    // clears that list, so patch must not be used after that call.
    ZVCT::Patch& patch = m_currentPatches[m_patchIndex];
    patch.addMeasuredColor(new ZVCT::MeasuredColorValue(measurement));
    // Reading the value back proves that the patch has it as an emissive reading, the kind the
    // later tables and counts look for.
    ZVCT::MeasuredColorValue* stored = nullptr;
    if (!patch.measuredColor(eIlluminationEmissive, stored) || !stored)
        return PreCalStatus_SetTargetError;
    if (m_patchIndex < m_currentPatches.size() - 1) {
        ++m_patchIndex;
        updateStatusMessage();
        return PreCalStatus_MeasurePatches;
    }
    if (m_uniformityPhase == 1) {
        setUniformityMeasurements(m_currentPatches);
        return PreCalStatus_UniformityDone;
    }
    if (!setDisplayMeasurements(m_currentPatches)) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Error occurred setting patch measurements."));
        return PreCalStatus_SetMeasureError;
    }
    if (m_firstPass) {
        // The flag has to fall between the two calls: setDisplayMeasurements needs it set to store
        // the list as type 0, and nextTargets needs it cleared to file the new list as type 1.
        m_firstPass = false;
        return nextTargets() ? PreCalStatus_MeasurePatches : PreCalStatus_SetTargetError;
    }
    logMeasurementTables();
    return PreCalStatus_PatchesDone;
}

// Hands the measured list to the profile object first and to the record second, so the next
// targets can build on the readings. If the record refuses them, the profile object keeps what it
// was given.
bool DisplayMeasureTestPatchesModel::setDisplayMeasurements(const QList<ZVCT::Patch>& patches)
{
    ZVDisplayProfileObjectRef object = m_options ? m_options->updateProfileObject(workflowType()) : nullptr;
    if (!DisplayProfileWrapper::setPatches(object, patches)) {
        displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Failed to set the display Measurements in the profile object."));
        return false;
    }
    QString table
        = QStringLiteral("Post-calibration patch measurements -----------------------------------------------");
    for (const ZVCT::Patch& patch : patches) {
        ZVCT::RgbColorValue* rgb = nullptr;
        ZVCT::XYZColorValue* xyz = nullptr;
        // A patch without an RGB target or an emissive XYZ reading is left out of the log table
        // only; it is still stored below.
        if (rgbTarget(patch, rgb) && emissiveXYZ(patch, xyz)) {
            table += QStringLiteral("\nRGB:\t %1\t %2\t %3\t XYZ:\t %4\t %5\t %6")
                         .arg(rgb->R(), 8, 'f', 4)
                         .arg(rgb->G(), 8, 'f', 4)
                         .arg(rgb->B(), 8, 'f', 4)
                         .arg(xyz->X(), 8, 'f', 4)
                         .arg(xyz->Y(), 8, 'f', 4)
                         .arg(xyz->Z(), 8, 'f', 4);
        }
    }
    displayLog()->info(table);
    // The readings carry the display they are measured on from here: no later choice moves them.
    const MeasuredDisplay on = m_options
        ? MeasuredDisplay::ofThisRun(m_options->displayName, m_options->displaySerialNumber, m_options->displayId())
        : MeasuredDisplay();
    if (m_firstPass) {
        if (!m_measurement->setDisplayMeasurements(0, patches, on)) {
            displayLog()->error(VELQUOR_LOCATION,
                QStringLiteral(" DisplayMeasureTestPatchesModel::setDisplayMeasurements(): Error setting first display "
                               "patch set."));
            return false;
        }
        return true;
    }
    displayLog()->info(QStringLiteral("storing iterative patch data.\n"));
    int start = 0;
    for (int type = 1; type <= 3; ++type) {
        // Undoes the joining in nextTargets. With 50 patches, 40 of type 1 and 4 of type 2, the
        // cuts are 0 to 39, 40 to 43 and, as the rest, 44 to 49 for the images. The floor of 0
        // matters because mid() takes a length of -1 as "up to the end".
        const int count = type == 3 ? patches.size() - start : m_measurement->measurements(type).size();
        if (!m_measurement->setDisplayMeasurements(type, patches.mid(start, std::max(0, count)), on)) {
            displayLog()->error(VELQUOR_LOCATION,
                QStringLiteral(" DisplayMeasureTestPatchesModel::setDisplayMeasurements(): Error setting Display "
                               "Iterative patch set."));
            return false;
        }
        start += std::max(0, count);
    }
    return true;
}

// Runs once the second pass is stored, so the four lists are walked with their readings in place.
// RGB and XYZ rows go to the display log, Yxy rows with Y first to the measurement log; patches
// lacking the value are skipped.
void DisplayMeasureTestPatchesModel::logMeasurementTables()
{
    QString display = QStringLiteral("----------RGB Values------------------- \n");
    QString measured = QStringLiteral("----------RGB to Yxy Values------------------- \n");
    int targetRow = 0;
    for (int type = 0; type <= 3; ++type) {
        for (const ZVCT::Patch& patch : m_measurement->measurements(type)) {
            ZVCT::RgbColorValue* rgb = nullptr;
            if (rgbTarget(patch, rgb))
                display += row(targetRow++, rgb->R(), rgb->G(), rgb->B());
        }
    }
    display += QStringLiteral("----------XYZ values------------------- \n");
    measured += QStringLiteral("----------XYZ to Yxy Values------------------- \n");
    int measuredRow = 0;
    for (int type = 0; type <= 3; ++type) {
        for (const ZVCT::Patch& patch : m_measurement->measurements(type)) {
            ZVCT::XYZColorValue* xyz = nullptr;
            if (!emissiveXYZ(patch, xyz))
                continue;
            display += row(measuredRow++, xyz->X(), xyz->Y(), xyz->Z());
            ZVCT::YxyColorValue yxy;
            if (xyz->convertTo(yxy))
                measured += row(measuredRow++, yxy.Y(), yxy.x(), yxy.y());
        }
    }
    displayLog()->info(display);
    measurementLog()->info(measured);
}

// Starts the build on its own thread and returns; the outcome arrives through sgProfilingDone. A
// start that fails emits that signal with 12 before this method returns, so receivers must be
// connected beforehand.
void DisplayMeasureTestPatchesModel::startProfiling()
{
    // The old thread object may be deleted only after its thread has ended, so a build still
    // running holds up the caller here.
    if (m_profileThread) {
        m_profileThread->wait();
        delete m_profileThread;
        m_profileThread = nullptr;
    }
    m_profileThread = ProfileBuildThread::create(workflowType());
    QString text;
    ZVProfileDisplayParamsRef params = m_options ? m_options->createProfileDisplayParams(workflowType()) : nullptr;
    // The order of the tests matters: the serializer runs only once the thread, the record and the
    // parameters exist. Parameters can come only from m_options, so a non-null params also vouches
    // for *m_options.
    const bool serialised = m_profileThread && cxfSerializer() && m_measurement && params
        && cxfSerializer()(*m_options, *m_measurement, params, text) && !text.isEmpty();
    // Released on success and failure alike; the build works from the text and needs the
    // parameters no longer.
    if (params)
        ZVProfileDisplayParamsRelease(params);
    if (!serialised) {
        displayLog()->error(VELQUOR_LOCATION,
            m_profileThread ? QStringLiteral("Failed to serialize DisplayInfo")
                            : QStringLiteral("Failed to serialize DisplayInfo: no profile build is installed."));
        m_errorCode = 12;
        emit sgProfilingDone(12);
        return;
    }
    connect(m_profileThread, &ProfileBuildThread::sgProfilingThreadFinished, this,
        &DisplayMeasureTestPatchesModel::onProfilingThreadFinished);
    // A folder of the run's own: under a fixed name in the shared temporary folder another run or
    // a planted link could take the file's place. Inside the program's marked run folder, so that an
    // end the program does not see (its X server gone, SIGKILL) leaves it to the next start to remove.
    m_runFolder = Utilities::newRunSubfolder(QStringLiteral("VelquorDisplayRun-"));
    if (!m_runFolder->isValid()) {
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Failed to make the run's private profile folder: %1").arg(m_runFolder->errorString()));
        m_runFolder.reset();
        m_profilePath.clear();
        m_errorCode = 12;
        emit sgProfilingDone(12);
        return;
    }
    const QString name
        = m_options && !m_options->profileName().isEmpty() ? m_options->profileName() : QStringLiteral("tmpZVProfile");
    m_profilePath = m_runFolder->filePath(profileFileNameWithExtension(name));
    // Comes last because the finished slot must be connected and m_profilePath set before the
    // build can end; that slot looks for the file under this path.
    m_profileThread->startProfileCreation(m_options->updateProfileObject(workflowType()), text, m_profilePath, false);
}

// Turns the end of the build into an error code and, on full success, into the white point state.
// The code stays 0 only when the profile was made and its tables were loaded; in the other cases
// m_state is left as it was.
void DisplayMeasureTestPatchesModel::onProfilingThreadFinished(bool profileCreationResult, int zvStatus)
{
    m_errorCode = zvStatus;
    m_profileFinished = true;
    // Kept for the choice below: with result false and status 0, an empty text gives 12 and any
    // other text gives kProfileNotWritten.
    m_profileError = m_profileThread ? m_profileThread->lastError() : QString();
    // A build that failed with no engine status made no profile all the same: the run cannot go on.
    if (!profileCreationResult && zvStatus == 0)
        m_errorCode = m_profileError.isEmpty() ? 12 : kProfileNotWritten;
    const bool created = zvStatus == 0 && profileCreationResult;
    // Ready speaks of the build alone. If loading the tables fails afterwards, the error code
    // changes but this flag stays true.
    if (m_options)
        m_options->setProfileReady(created);
    if (created) {
        // The chain acts while it tests: loadCreatedProfileLuts is called inside a condition, so
        // the branches after it run with the tables already loaded, and the Eizo upload comes on
        // top. The tables must be in place before the white state, or white and black would be
        // read from an uncalibrated display.
        if (!QFile::exists(m_profilePath)) {
            displayLog()->error(VELQUOR_LOCATION,
                QStringLiteral(
                    "Failed to apply luts from profile: %1 to display index: %2 because file does not exist. ")
                    .arg(m_profilePath)
                    .arg(displayIndex()));
            m_errorCode = 82;
        } else if (!DisplayProfileUtil::loadCreatedProfileLuts(m_profilePath, displayIndex())) {
            displayLog()->error(VELQUOR_LOCATION,
                QStringLiteral("Failed to apply luts from profile: %1 to display index: %2")
                    .arg(m_profilePath)
                    .arg(displayIndex()));
            m_errorCode = 82;
        } else if (EizoUtil::getInstance()->isEizoDisplay(displayIndex()) && m_options && m_options->eizoMonitor
            && m_options->applyLinearVideoLuts) {
            // The Eizo monitor carries the calibration in its own LUTs.
            QString error;
            if (EizoUtil::getInstance()->setDisplayLutsFromProfile(displayIndex(), m_profilePath, error)) {
                m_state = PreCalStatus_MeasureWhite;
            } else {
                displayLog()->error(VELQUOR_LOCATION, error);
                m_errorCode = 125;
            }
        } else {
            m_state = PreCalStatus_MeasureWhite;
        }
    }
    emit sgProfilingDone(m_errorCode);
}

// Kind 1 sends readings through the patch loop, kind 2 goes back to white and then black, and 0
// clears the phase but leaves the state. Another value is logged, yet stored all the same. The
// uniformity patches themselves come from nextTargets, called while the phase is 1.
void DisplayMeasureTestPatchesModel::setUniformityPhase(int kind)
{
    m_uniformityPhase = kind;
    if (kind == 2)
        m_state = PreCalStatus_MeasureWhite;
    else if (kind == 1)
        m_state = PreCalStatus_MeasurePatches;
    else if (kind != 0)
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("This should never happen."));
}

// Looks back from the index, which processPatchMeasurement has already moved on: at index 5 it
// compares the readings of patches 4 and 3. At index 1 there is no earlier reading to compare, so
// the answer is false.
bool DisplayMeasureTestPatchesModel::isDuplicateMeasurement()
{
    if (m_patchIndex <= 0 || m_patchIndex > m_currentPatches.size())
        return false;
    const ZVCT::Patch& previous = m_currentPatches.at(m_patchIndex - 1);
    ZVCT::RgbColorValue* rgb = nullptr;
    ZVCT::XYZColorValue* xyz = nullptr;
    if (rgbTarget(previous, rgb))
        displayLog()->info(QStringLiteral("Current Target %0\t%1\t%2\n").arg(g6(rgb->R()), g6(rgb->G()), g6(rgb->B())));
    const bool hasXYZ = emissiveXYZ(previous, xyz);
    if (hasXYZ)
        displayLog()->info(
            QStringLiteral("Current Measured %0\t%1\t%2\n").arg(g6(xyz->X()), g6(xyz->Y()), g6(xyz->Z())));
    ZVCT::XYZColorValue* before = nullptr;
    if (!hasXYZ || m_patchIndex <= 1 || !emissiveXYZ(m_currentPatches.at(m_patchIndex - 2), before))
        return false;
    // X, Y and Z must each differ by less than 1.0. Readings of 50, 50, 50 and 50.4, 49.7, 50.9
    // count as duplicates; a Z of 51 would not. The RGB targets are logged but have no say.
    if (std::fabs(xyz->X() - before->X()) < 1.0 && std::fabs(xyz->Y() - before->Y()) < 1.0
        && std::fabs(xyz->Z() - before->Z()) < 1.0) {
        displayLog()->info(
            QStringLiteral("Prev Measured %0\t%1\t%2\n").arg(g6(before->X()), g6(before->Y()), g6(before->Z())));
        ZVCT::RgbColorValue* beforeRgb = nullptr;
        if (rgbTarget(m_currentPatches.at(m_patchIndex - 2), beforeRgb))
            displayLog()->info(QStringLiteral("Previous Target %0\t%1\t%2\n")
                                   .arg(g6(beforeRgb->R()), g6(beforeRgb->G()), g6(beforeRgb->B())));
        displayLog()->info(QStringLiteral("!!!!!!!!!Identified duplicate measurement!!!!!!!!!"));
        return true;
    }
    return false;
}

// Returns 19 patches with targets and no readings, on a scale of 0 to 255: 16 greys from black at
// index 0 to white at 15, then red, green and blue at 16 to 18.
QList<ZVCT::Patch> DisplayMeasureTestPatchesModel::qualityPatches()
{
    static const int greys[] = { 0, 17, 34, 47, 67, 87, 107, 128, 146, 166, 186, 206, 221, 238, 247, 255 };
    QList<ZVCT::Patch> patches;
    auto add = [&patches](double r, double g, double b) {
        ZVCT::Patch patch;
        patch.addTargetColor(ZVCT::RgbColorValue(r, g, b));
        patches.append(patch);
    };
    for (int grey : greys)
        add(grey, grey, grey);
    add(255, 0, 0);
    add(0, 255, 0);
    add(0, 0, 255);
    return patches;
}

int DisplayMeasureTestPatchesModel::recordPatchCount() const
{
    int count = 0;
    if (m_measurement)
        for (int type = 0; type <= 3; ++type)
            count += m_measurement->measurements(type).size();
    return count;
}

// Counts the patches that hold an emissive reading, so it equals recordPatchCount once the whole
// record is measured. Without a record both return 0.
int DisplayMeasureTestPatchesModel::measuredRecordPatchCount() const
{
    int count = 0;
    if (!m_measurement)
        return 0;
    for (int type = 0; type <= 3; ++type) {
        for (const ZVCT::Patch& patch : m_measurement->measurements(type)) {
            ZVCT::MeasuredColorValue* measured = nullptr;
            if (patch.measuredColor(eIlluminationEmissive, measured) && measured)
                ++count;
        }
    }
    return count;
}

// Resets only the pass flag and the counter behind the remaining time; the patch list, the index
// and the state stay as they are.
void DisplayMeasureTestPatchesModel::resetFirstPass()
{
    m_firstPass = true;
    m_measuredCount = 0;
}

void DisplayMeasureTestPatchesModel::releaseProfileObject()
{
    if (m_options)
        m_options->releaseProfileObject();
    // The flag falls together with the object, so the options do not go on reporting a profile
    // from an earlier run.
    if (m_options)
        m_options->setProfileReady(false);
}

// Uniformity readings go to the record alone and, unlike those of the two passes, are not handed
// to the profile object. Without a record the result is false.
bool DisplayMeasureTestPatchesModel::setUniformityMeasurements(const QList<ZVCT::Patch>& patches)
{
    return m_measurement && m_measurement->setRunPatches(patches);
}
