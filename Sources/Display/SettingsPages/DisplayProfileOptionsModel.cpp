/*
 * Turns the choices of the display settings page (white point, luminance, contrast, gamma and
 * colour space) into values of a shared options record, and reads and writes that record as
 * settings files. Beside the record it keeps the last single white and luminance readings, a cache
 * of printer profiles and a flag against nested ambient loads. A saved ambient reading goes from
 * name to path, CxF text and measured value before it touches the record. Settings, from a file or
 * a profile, are loaded into the record first; then the old profile object is released and
 * refreshFromOptions brings the kept reading and the view into line.
 */
#include "DisplayProfileOptionsModel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include "FileSave/PlainFileQt.h"
#include "FileSave/SaveFile.h"
#include <QSettings>
#include <QTextStream>

#include <cmath>
#include <memory>

#include "Customization.h"
#include "CxfWrapper.h"
#include "DeviceSettings.h"
#include "DisplayColorSpace.h"
#include "DisplayEntry.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplaySelector.h"
#include "Kaleon/KLCxf3.h"
#include "Kaleon/KLCxf3Records.h"
#include "KaleonEngine.h"
#include "KaleonSDKWrapper.h"
#include "LightingInfo.h"
#include "Logger.h"
#include "PathUtilities.h"
#include "PromptService.h"
#include "RGBPrimaries.h"
#include "SpectralColorValue.h"
#include "VelquorSettings.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"
#include "XYZColorValue.h"
#include "YxyColorValue.h"

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// These are floats and are widened where they are used, so the stored gamma is 2.2000000477 and
// not exactly 2.2. Compare it with a tolerance.
constexpr float kStandardGamma = 2.2f;
constexpr float kPalGamma = 2.8f;
// Decides which instrument's ambient folder receives restored measurement files.
constexpr int kLumivarDeviceType = 11;

// unique_ptr calls this only for a reference that is not null, so a failed parse needs no special
// care and each early return still releases a good one.
struct ParamsRelease {
    void operator()(ZVProfileParamsRef params) const { ZVProfileParamsRelease(params); }
};
using ParamsHandle = std::unique_ptr<std::remove_pointer_t<ZVProfileParamsRef>, ParamsRelease>;

// The gamma table of the page, in its order.
QStringList gammaTexts()
{
    // The position is the stored gamma type: 0 for standard, 1 for custom, 2 for sRGB. It goes
    // into the record and the settings, so entries must keep their places. The texts are
    // translated, and callers have to pass the same translation.
    return { DisplayProfileOptionsModel::tr("Standard (default)"), DisplayProfileOptionsModel::tr("Custom"),
        DisplayProfileOptionsModel::tr("sRGB") };
}

// Y, x and y are written only when the whole chain succeeds; on false they keep what the caller
// put there.
bool yxyOf(const ZVCT::MeasuredColorValue& measured, double& Y, double& x, double& y)
{
    ZVCT::ColorValue* found = nullptr;
    ZVCT::YxyColorValue* yxy = nullptr;
    if (!measured.colorValue(kZVColorSpaceYxy, found) || !found || !found->toYxy(yxy) || !yxy)
        return false;
    Y = yxy->Y();
    x = yxy->x();
    y = yxy->y();
    return true;
}

// Whether path, once resolved, lies inside folder.
bool staysInside(const QString& folder, const QString& path)
{
    // The slash at the end keeps a neighbour out: "/a/Ambient2/x.cxf" does not start with
    // "/a/Ambient/". cleanPath folds "..", so "/a/Ambient/../b.cxf" becomes "/a/b.cxf" and is
    // refused.
    const QString root = QDir::cleanPath(QDir(folder).absolutePath()) + QLatin1Char('/');
    const QString resolved = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return resolved.startsWith(root);
}

// Only for writing restored files; lookups by name search both instrument folders.
QString defaultAmbientFolder()
{
    return DeviceSettings::instance()->defaultDisplayDeviceType() == kLumivarDeviceType
        ? WorkspaceUtilities::getLumivarAmbientMeasurementsFolder()
        : WorkspaceUtilities::getSpectrelAmbientMeasurementsFolder();
}

// The names of the plain files of folder, as a directory lists them, without ".cxf".
QStringList measurementNamesIn(const QString& folder)
{
    QStringList names;
    // Folders are left out and the case of letters is ignored in the sorting. The order counts,
    // because removeAmbientMeasurement loads the first name that is left.
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (QString name : files) {
        name.remove(QStringLiteral(".cxf"));
        names << name;
    }
    return names;
}

// The next workflow of the kind starts from the gamma chosen last, as from the white point: kept
// under the keys its defaults read, the display's for both display workflows and the projector's
// for both projector ones.
void keepGamma(int workflow, const char* what, const QVariant& value)
{
    // The key is the prefix and what: workflow 1 with "GammaType" writes "DisplayGammaType",
    // workflow 4 with "GammaValue" writes "ProjectorGammaValue". Other workflows store nothing.
    QString prefix;
    if (workflow == 1 || workflow == 3)
        prefix = QStringLiteral("Display");
    else if (workflow == 2 || workflow == 4)
        prefix = QStringLiteral("Projector");
    else
        return;
    VelquorSettings::instance()->setValue(prefix + QLatin1String(what), value);
}

} // namespace

// The pointers are only stored. measurement may be null and is tested before each use, while most
// methods use options without a test.
DisplayProfileOptionsModel::DisplayProfileOptionsModel(
    DisplayProfileOptionsInfo* options, DisplayMeasurementInfo* measurement, QObject* parent)
    : QObject(parent)
    , m_options(options)
    , m_measurement(measurement)
{
}

int DisplayProfileOptionsModel::currentWorkflowType() const
{
    return WorkflowModel::getCurrentWorkflowType();
}

// --- Workflow and record

void DisplayProfileOptionsModel::initiateWorkflow(bool initialize)
{
    // A flag left over from an interrupted load would make the next luminance choice skip its
    // file.
    m_loadingAmbient = false;
    m_workflowType = currentWorkflowType();
    if (initialize) {
        displayLog()->info(QStringLiteral("DisplayProfileOptionsModel::initiateWorkflow(%1) ========").arg(1));
        if (m_options) {
            // The display being profiled stays chosen; only the workflow's choices start over.
            DisplayEntry display;
            display.name = m_options->displayName;
            display.displayId = m_options->displayId();
            display.manufacturerId = m_options->displayManufacturerId;
            display.serialNumber = m_options->displaySerialNumber;
            display.appleDisplay = m_options->isAppleDisplay;
            // Overwrites the record, so the display's identity is copied out before this line and
            // put back after it.
            m_options->setDefaults(m_workflowType);
            m_options->displayName = display.name;
            m_options->setDisplayId(display.displayId);
            m_options->displayManufacturerId = display.manufacturerId;
            m_options->displaySerialNumber = display.serialNumber;
            m_options->isAppleDisplay = display.appleDisplay;
            // Comes after the name and id are back in the record, so that it works with the chosen
            // display and not with a default one.
            m_options->loadDisplayControls();
            m_options->setSettingsName(tr("Default Measurement"));
        }
        if (m_measurement)
            m_measurement->clearAllMeasurements();
        // The next call of printerProfiles searches the folders again.
        m_printerProfiles.clear();
        // The signals follow all changes to the record, so a listener that reads it finds the new
        // defaults.
        emit sgSetDisplaySettingsTitleString(tr("Default Display Settings"));
        emit sgSetDisplayProfileSettingsTitleString(tr("Default Profile Settings"));
        emit sgWorkflowChanged(eWorkflowType(m_workflowType));
    }
    // Done for a continued workflow as well as for a new one.
    WorkflowSettings::instance()->setNeedToClearCalibration(true);
}

// Drops the readings and the profile object together, so that no profile outlives the readings it
// belongs to. The settings in the record stay.
void DisplayProfileOptionsModel::resetDisplayMeasurementInfo()
{
    displayLog()->info(QStringLiteral("DisplayProfileOptionsModel::resetDisplayMeasurementInfo() =============="));
    if (m_measurement)
        m_measurement->clearAllMeasurements();
    m_options->releaseProfileObject();
    emit sgResetProfile();
}

bool DisplayProfileOptionsModel::hasDisplayMeasurements() const
{
    // Both kinds must be complete; a half-measured set counts as no measurement.
    return m_measurement && m_measurement->hasCompleteMeasurements(0) && m_measurement->hasCompleteMeasurements(1);
}

bool DisplayProfileOptionsModel::isSelected(const DisplayEntry& display) const
{
    // The id alone is not enough: the same id under another name counts as another display.
    return m_options && m_options->displayId() == display.displayId && m_options->displayName == display.name;
}

// Writes the identity into the record in any case. The answer is true only when another display
// was chosen and the readings in hand are not recorded as belonging to a certain display; it is
// also true for another display when there is no measurement record.
bool DisplayProfileOptionsModel::setDisplay(const DisplayEntry& display, bool another)
{
    m_options->displayName = display.name;
    m_options->setDisplayId(display.displayId);
    m_options->isAppleDisplay = display.appleDisplay;
    m_options->displayManufacturerId = display.manufacturerId;
    m_options->displaySerialNumber = display.serialNumber;
    // The technology lives with the display selector; an empty one keeps what it had.
    if (!display.technologyType.isEmpty())
        DisplaySelector::getInstance()->setTechnologyType(display.displayId, display.technologyType);
    // Sent once the record holds the new display, so listeners can read the rest of its identity
    // from there.
    emit sgDisplayNameChanged(display.name);
    displayLog()->info(QStringLiteral("Name of the display: %1").arg(display.name));
    displayLog()->info(QStringLiteral("Index of the display: %1").arg(display.displayId));
    if (!another)
        return false;
    const bool recorded = m_measurement && m_measurement->measuredOn().kind == MeasuredDisplay::Kind::Recorded;
    if (recorded)
        displayLog()->info(
            QStringLiteral("The readings in hand stay readings of %1.").arg(m_measurement->measuredOn().describe()));
    return !recorded;
}

void DisplayProfileOptionsModel::onDisplayMeasurementsUpdated(const QString& titleString)
{
    // The title is stored first because refreshFromOptions ends with the signal that makes the
    // view read the record.
    m_options->setSettingsName(titleString);
    refreshFromOptions();
}

void DisplayProfileOptionsModel::restoreMissingMeasurementFiles()
{
    // A document names these files; only their base names are used, inside the default
    // instrument's folder, and nothing there is overwritten.
    auto restore = [](const QString& named, const ZVCT::MeasuredColorValue& measured) -> QString {
        // Backslashes are turned first, so a name written with them is cut down as well:
        // "C:\data\lamp.cxf" gives "lamp.cxf". Without this the whole text would count as one file
        // name.
        const QString base = QFileInfo(QString(named).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
        if (base.isEmpty() || base == QLatin1String("..") || base == QLatin1String(".")) {
            displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Measurement file name refused: %1").arg(named));
            return QString();
        }
        const QString folder = defaultAmbientFolder();
        const QString target = QDir(folder).filePath(base);
        if (!staysInside(folder, target)) {
            displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Measurement file name refused: %1").arg(named));
            return QString();
        }
        // A file of that name already in the folder is used as it stands, and the reading from the
        // record is not written.
        if (QFileInfo::exists(target))
            return target;
        if (!saveMeasuredColorAsText(measured, target)) {
            displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Could not restore measurement file %1").arg(target));
            return QString();
        }
        return target;
    };

    // Runs only when the record relies on a saved white reading, names its file and the file is
    // gone. The reading is then put together again from the values the record carries.
    if (m_options->whitePointType() == DisplayProfileOptionsInfo::SavedWhiteMeasurement
        && !m_options->measuredWhiteName.isEmpty() && !QFileInfo::exists(m_options->measuredWhiteName)) {
        ZVCT::MeasuredColorValue measured;
        measured.setMeasurementCondition(eIlluminationEmissive);
        const QList<double> yxy = m_options->getWhitePointYxy();
        if (yxy.size() == 3) {
            auto value = std::make_unique<ZVCT::YxyColorValue>(yxy[0], yxy[1], yxy[2]);
            // On success the measured value owns the colour value, so the pointer lets go; on
            // failure it keeps it and frees it. The same pattern is used for each value added in
            // this file.
            if (measured.addColorValue(value.get()))
                value.release();
        }
        // The spectrum is added when the record has one, so that a later load can start from it
        // instead of from Yxy alone.
        if (!m_options->measuredWhite.isEmpty()) {
            auto spectral = std::make_unique<ZVCT::SpectralColorValue>(
                m_options->measuredWhite.toVector(), eCalibrationStandardZVGA);
            if (measured.addColorValue(spectral.get()))
                spectral.release();
        }
        const QString written = restore(m_options->measuredWhiteName, measured);
        // When the restore fails the old name stays in the record.
        if (!written.isEmpty())
            m_options->measuredWhiteName = written;
    }
    // The same for the luminance reading, which is rebuilt from its spectrum alone.
    if (m_options->luminanceType() == DisplayProfileOptionsInfo::SavedLuminanceMeasurement
        && !m_options->measuredLuminanceName.isEmpty() && !QFileInfo::exists(m_options->measuredLuminanceName)) {
        ZVCT::MeasuredColorValue measured;
        measured.setMeasurementCondition(eIlluminationEmissive);
        auto spectral = std::make_unique<ZVCT::SpectralColorValue>(
            m_options->measuredLuminance.toVector(), eCalibrationStandardZVGA);
        if (measured.addColorValue(spectral.get()))
            spectral.release();
        const QString written = restore(m_options->measuredLuminanceName, measured);
        if (!written.isEmpty())
            m_options->measuredLuminanceName = written;
    }
}

void DisplayProfileOptionsModel::refreshFromOptions()
{
    // Comes first because it can change the file names in the record that the view shows
    // afterwards.
    restoreMissingMeasurementFiles();
    // Loaded settings carry the measured white as numbers only. Rebuilding the kept reading from
    // them lets hasWhitePointMeasurement and a later choice of the measured kind work as if it had
    // just been taken.
    if (m_options->whitePointType() == DisplayProfileOptionsInfo::WhiteMeasurement) {
        m_whitePointMeasurement.reset();
        m_whitePointMeasurement.setMeasurementCondition(eIlluminationEmissive);
        const QList<double> yxy = m_options->getWhitePointYxy();
        if (yxy.size() == 3) {
            auto value = std::make_unique<ZVCT::YxyColorValue>(yxy[0], yxy[1], yxy[2]);
            if (m_whitePointMeasurement.addColorValue(value.get()))
                value.release();
        }
    }
    if (DisplayColorSpace* space = m_options->colorSpace()) {
        // The colour space holds its own copy of this choice, which has to follow the record.
        space->nativeWhitePoint = m_options->whitePointType() == DisplayProfileOptionsInfo::NativeWhite;
        WorkflowSettings::instance()->setLastLuminanceSourceSelected(m_options->luminanceType());
    }
    emit sgUpdateView();
}

// --- White point

void DisplayProfileOptionsModel::setWhitePointTemp(int colorTemp)
{
    // Each of these setters writes the kind together with its value, so that the record does not
    // pair a kind with the value of another.
    m_options->setWhitePointType(DisplayProfileOptionsInfo::Daylight);
    m_options->setColorTemperature(colorTemp);
}

void DisplayProfileOptionsModel::setWhitePointXy(double x, double y)
{
    m_options->setWhitePointType(DisplayProfileOptionsInfo::CustomXy);
    // Only the chromaticity is chosen here, so Y is set to 1.0 and says nothing about the
    // luminance.
    m_options->setWhitePointValues(1.0, x, y);
}

void DisplayProfileOptionsModel::setWhitePointUv(double u, double v)
{
    m_options->setWhitePointType(DisplayProfileOptionsInfo::CustomUpVp);
    m_options->setWhitePointUpVp(u, v);
}

void DisplayProfileOptionsModel::setWhitePointCIEIlluminant(int illuminant)
{
    m_options->setWhitePointType(DisplayProfileOptionsInfo::StandardIlluminant);
    m_options->setIlluminantIndex(illuminant);
}

void DisplayProfileOptionsModel::setNativeWhitePoint()
{
    m_options->setWhitePointType(DisplayProfileOptionsInfo::NativeWhite);
}

void DisplayProfileOptionsModel::setWhitePointFromFile(const QString& fileName)
{
    m_options->setWhitePointType(DisplayProfileOptionsInfo::SavedWhiteMeasurement);
    // The second true asks for a view update, which is sent for any .cxf path even if its reading
    // could not be loaded.
    loadAmbientMeasurementFile(fileName, true, true);
}

void DisplayProfileOptionsModel::setMeasuredWhitePoint(double Y, double x, double y)
{
    m_options->setWhitePointType(DisplayProfileOptionsInfo::WhiteMeasurement);
    m_options->setWhitePointValues(Y, x, y);
}

// Changing to the measured kind also brings back the kept reading. Without one the kind is still
// set, the error is logged and the white values stay as they were.
void DisplayProfileOptionsModel::setWhitePointType(int type)
{
    m_options->setWhitePointType(type);
    if (type != DisplayProfileOptionsInfo::WhiteMeasurement)
        return;
    double Y = 0, x = 0, y = 0;
    if (!yxyOf(m_whitePointMeasurement, Y, x, y)) {
        displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Selected From Measurement but no measurement available."));
        return;
    }
    m_options->setWhitePointValues(Y, x, y);
}

// --- Luminance

void DisplayProfileOptionsModel::showInvalidLuminance() const
{
    PromptService::warning(QApplication::activeWindow(), Customization::getInstance()->applicationName(),
        tr("Invalid luminance measurement."));
}

void DisplayProfileOptionsModel::setLuminancePreset(int index)
{
    m_options->setLuminanceType(DisplayProfileOptionsInfo::StandardLuminance);
    m_options->luminance = luminancePresetValue(index);
    // -1 stands for no illuminance reading. The preset, custom and plain measured setters write it
    // so that the lux of an earlier reading does not stay beside a new luminance.
    m_options->ambientLux = -1;
}

void DisplayProfileOptionsModel::setCustomLuminance(int luminanceCd)
{
    m_options->setLuminanceType(DisplayProfileOptionsInfo::CustomLuminance);
    m_options->luminance = luminanceCd;
    m_options->ambientLux = -1;
}

void DisplayProfileOptionsModel::setNativeLuminance()
{
    // The stored luminance value is left alone; the kind says that it does not apply.
    m_options->setLuminanceType(DisplayProfileOptionsInfo::NativeLuminance);
}

void DisplayProfileOptionsModel::setMeasuredLuminance(int luminanceCd)
{
    // The test comes before any write, so a refused reading leaves the previous choice whole.
    if (luminanceCd <= 0) {
        showInvalidLuminance();
        return;
    }
    m_options->setLuminanceType(DisplayProfileOptionsInfo::LuminanceMeasurement);
    m_options->luminance = luminanceCd;
    m_options->ambientLux = -1;
}

// The same rule for a reading that came with an illuminance, which is kept instead of -1.
void DisplayProfileOptionsModel::setMeasuredLuminanceWithLux(double lux, int luminanceCd)
{
    if (luminanceCd <= 0) {
        showInvalidLuminance();
        return;
    }
    m_options->setLuminanceType(DisplayProfileOptionsInfo::LuminanceMeasurement);
    m_options->ambientLux = lux;
    m_options->luminance = luminanceCd;
}

// Works for the two measured kinds of white and does nothing for the others. A kept reading
// supplies the luminance directly; a saved one is read from its file again, this time for the
// luminance fields.
void DisplayProfileOptionsModel::setLuminanceSameAsWhite()
{
    const int whiteType = m_options->whitePointType();
    if (whiteType == DisplayProfileOptionsInfo::WhiteMeasurement) {
        double Y = 0, x = 0, y = 0;
        if (!yxyOf(m_whitePointMeasurement, Y, x, y))
            return;
        // Tested before the kind is set, so an unusable reading does not leave the record on the
        // new kind.
        if (Y <= 0) {
            showInvalidLuminance();
            return;
        }
        m_options->setLuminanceType(DisplayProfileOptionsInfo::SameAsWhite);
        m_options->luminance = Y;
        double lux = 0;
        if (m_whitePointMeasurement.lux(lux)) {
            m_options->ambientLux = lux;
        } else {
            displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to compute LUX values"));
            m_options->ambientLux = -1;
        }
        emit sgUpdateView();
    } else if (whiteType == DisplayProfileOptionsInfo::SavedWhiteMeasurement) {
        m_options->setLuminanceType(DisplayProfileOptionsInfo::SameAsWhite);
        // The load sends sgLuminanceMeasured. A listener that answers by choosing the luminance
        // again would start another load without end; with the flag set, the nested call only sets
        // the kind.
        if (!m_loadingAmbient) {
            m_loadingAmbient = true;
            loadAmbientMeasurementFile(m_options->measuredWhiteName, false, false);
            m_loadingAmbient = false;
        }
    }
}

void DisplayProfileOptionsModel::setLuminanceFromFile(const QString& path, int type)
{
    m_options->setLuminanceType(type);
    // The same flag as in setLuminanceSameAsWhite, so either method called from within the other's
    // load stops here after setting the kind.
    if (m_loadingAmbient)
        return;
    m_loadingAmbient = true;
    // The view is told only for a saved luminance reading; other kinds leave that to the caller.
    loadAmbientMeasurementFile(path, false, type == DisplayProfileOptionsInfo::SavedLuminanceMeasurement);
    m_loadingAmbient = false;
}

// For kinds other than the measured one only the kind changes. For the measured one the values
// come from the kept reading, and without a reading they stay as they were.
void DisplayProfileOptionsModel::setLuminanceType(int type)
{
    m_options->setLuminanceType(type);
    if (type != DisplayProfileOptionsInfo::LuminanceMeasurement)
        return;
    // A repeated choice of the measured kind takes the kept luminance reading.
    double Y = 0, x = 0, y = 0;
    if (!yxyOf(m_whiteLuminanceMeasurement, Y, x, y)) {
        displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Selected From Measurement but no measurement available."));
        return;
    }
    // The fraction is cut off, not rounded: 120.7 becomes 120.
    m_options->luminance = int(Y);
    double lux = 0;
    m_options->ambientLux = m_whiteLuminanceMeasurement.lux(lux) ? lux : -1.0;
}

// --- Kept single measurements

bool DisplayProfileOptionsModel::setWhitePointMeasurement(ZVCT::MeasuredColorValue& measurement)
{
    // The reading is kept before it is checked, so a refused one still replaces the one before it.
    m_whitePointMeasurement = measurement;
    double Y = 0, x = 0, y = 0;
    // Written as "not greater than zero" so that a NaN is refused too, which x <= 0 would let
    // through.
    if (!yxyOf(measurement, Y, x, y) || !(x > 0) || !(y > 0))
        return false;
    m_options->setWhitePointType(DisplayProfileOptionsInfo::WhiteMeasurement);
    m_options->setWhitePointValues(Y, x, y);
    // The record is complete by now, so both listeners read the new white point.
    emit sgUpdateWhitePoints(eWorkflowType(currentWorkflowType()));
    emit sgUpdateView();
    return true;
}

bool DisplayProfileOptionsModel::setWhiteLuminanceMeasurement(ZVCT::MeasuredColorValue& measurement)
{
    m_whiteLuminanceMeasurement = measurement;
    double Y = 0, x = 0, y = 0;
    if (!yxyOf(measurement, Y, x, y))
        return false;
    // Cut to whole units before the check in the setters: 119.9 counts as 119, while 0.6 becomes 0
    // and is refused there with a warning.
    const int luminanceCd = int(Y);
    double lux = 0;
    if (measurement.lux(lux))
        setMeasuredLuminanceWithLux(lux, luminanceCd);
    else
        setMeasuredLuminance(luminanceCd);
    emit sgUpdateLuminanceComboBox(true);
    emit sgUpdateView();
    return true;
}

// True as soon as Y, x and y can be read; their size is not checked, unlike in
// setWhitePointMeasurement.
bool DisplayProfileOptionsModel::hasWhitePointMeasurement() const
{
    double Y = 0, x = 0, y = 0;
    return yxyOf(m_whitePointMeasurement, Y, x, y);
}

bool DisplayProfileOptionsModel::hasWhiteLuminanceMeasurement() const
{
    double Y = 0, x = 0, y = 0;
    return yxyOf(m_whiteLuminanceMeasurement, Y, x, y);
}

void DisplayProfileOptionsModel::setWhiteMeasurementTarget(int target)
{
    m_options->whitePointSource = target;
}

void DisplayProfileOptionsModel::setLuminanceMeasurementTarget(int target)
{
    m_options->luminanceSource = target;
}

// --- Contrast

void DisplayProfileOptionsModel::setNativeContrast()
{
    m_options->contrastRatioType = DisplayProfileOptionsInfo::NativeContrast;
    // -1 stands for no wanted ratio, so contrastRatio must be read together with its type.
    m_options->contrastRatio = -1;
}

void DisplayProfileOptionsModel::setCustomContrastRatio(int ratio)
{
    m_options->contrastRatioType = DisplayProfileOptionsInfo::CustomContrast;
    m_options->contrastRatio = ratio;
}

void DisplayProfileOptionsModel::setPcsBlackPointContrast()
{
    m_options->contrastRatioType = DisplayProfileOptionsInfo::IccPcsBlackPoint;
    m_options->contrastRatio = 287;
}

// Path, kind and ratio change together, and only if the profile yields a ratio. The view is
// updated either way, so that after a failure it shows again what the record holds.
bool DisplayProfileOptionsModel::setContrastFromProfile(const QString& path)
{
    double ratio = 0;
    const bool ok = KaleonSDKWrapper::instance()->getContrastRatio(path, ratio);
    if (ok) {
        m_options->contrastProfilePath = path;
        m_options->contrastRatioType = DisplayProfileOptionsInfo::FromPrinterProfile;
        // Rounds to the nearest whole number, halves upwards: 250.4 gives 250 and 250.5 gives 251.
        m_options->contrastRatio = int(std::floor(ratio + 0.5));
    }
    emit sgUpdateView();
    return ok;
}

void DisplayProfileOptionsModel::setCustomBlackLuminance(double black)
{
    // Keeps zero out of the division below, and the form of the test refuses a NaN as well.
    if (!(black > 0)) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Black luminance must be > 0."));
        return;
    }
    m_options->contrastRatioType = DisplayProfileOptionsInfo::CustomBlackPoint;
    m_options->customBlackLuminance = black;
    // Uses the luminance in the record at this moment: 120 with a black of 0.35 gives 342.86,
    // stored as 342. The luminance setters do not work it out again, so the luminance has to be
    // set first.
    m_options->contrastRatio = int(m_options->luminance / black);
}

// The same arithmetic for a measured black, stored in a field of its own so that the custom value
// is not lost.
void DisplayProfileOptionsModel::setMeasuredBlackLuminance(double black)
{
    if (!(black > 0)) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Black luminance must be > 0."));
        return;
    }
    m_options->contrastRatioType = DisplayProfileOptionsInfo::MeasuredBlackPoint;
    m_options->measuredBlackLuminance = black;
    m_options->contrastRatio = int(m_options->luminance / black);
}

// Searches the folders on the first call and then answers from the cache until a new workflow
// clears it. An empty result is not remembered, so the next call searches again. The caller gets
// the cache itself, and changes made through the reference stay in it.
QMap<QString, QFileInfo>& DisplayProfileOptionsModel::printerProfiles()
{
    if (!m_printerProfiles.isEmpty())
        return m_printerProfiles;
    const QList<int> classes = { kProfileKindRGBPrinter, kProfileKindCMYKPrinter, kProfileKindCMYKPlus1Printer,
        kProfileKindCMYKPlus2Printer, kProfileKindCMYKPlus3Printer, kProfileKindCMYKPlus4Printer };
    const QString userFolder = WorkspaceUtilities::getUserProfilesFolder();
    const QString localFolder = WorkspaceUtilities::getLocalProfilesFolder();
    WorkspaceUtilities::getProfileFiles(userFolder, classes, m_printerProfiles, true, true);
    WorkspaceUtilities::getProfileFiles(localFolder, classes, m_printerProfiles, true, true);
    const QString none = tr("None");
    const QStringList hotFolders = WorkflowSettings::instance()->hotFolders();
    for (const QString& entry : hotFolders) {
        const QString folder = QDir::toNativeSeparators(entry);
        // The translated "None" can stand in the list in place of a folder.
        if (folder.isEmpty() || folder == none)
            continue;
        // Leaves out hot folders whose path contains the user or local folder, as
        // "/Lib/Profiles/Press" does "/Lib/Profiles". The emptiness tests are needed because each
        // string contains the empty one, and an unset folder would rule out all hot folders.
        if ((!userFolder.isEmpty() && folder.contains(QDir::toNativeSeparators(userFolder)))
            || (!localFolder.isEmpty() && folder.contains(QDir::toNativeSeparators(localFolder))))
            continue;
        WorkspaceUtilities::getProfileFiles(folder, classes, m_printerProfiles, false, false);
    }
    return m_printerProfiles;
}

// --- Gamma and colour space

void DisplayProfileOptionsModel::setGammaType(const QString& text)
{
    // An unknown text gives -1, which max turns into 0, the standard gamma; "sRGB" gives 2.
    const int type = std::max(0, int(gammaTexts().indexOf(text)));
    m_options->gammaType = type;
    keepGamma(currentWorkflowType(), "GammaType", type);
}

void DisplayProfileOptionsModel::setGammaValue(double gamma)
{
    m_options->gamma = gamma;
    keepGamma(currentWorkflowType(), "GammaValue", gamma);
}

// Sets the primaries by index. Only 9 and 10 also bring their own white point and gamma here; for
// the others those stay, and colorSpaceGamma tells which gamma belongs to them.
void DisplayProfileOptionsModel::applyColorSpace(int index)
{
    // When the record refuses the index, nothing below runs, so white point and gamma are not
    // changed for a space that was not set.
    if (!m_options->setColorSpace(index)) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("No colour space for primaries %1.").arg(index));
        return;
    }
    if (index == 10) {
        m_options->setRedPrimary(0.64, 0.33);
        m_options->setGreenPrimary(0.29, 0.60);
        m_options->setBluePrimary(0.15, 0.06);
        m_options->setWhitePointType(DisplayProfileOptionsInfo::StandardIlluminant);
        m_options->setIlluminantIndex(2);
        // Goes through the setters and not straight to the fields, so the gamma is also kept for
        // the next workflow of this kind.
        setGammaType(tr("Custom"));
        setGammaValue(double(kPalGamma));
    } else if (index == 9) {
        m_options->setRedPrimary(0.67, 0.33);
        m_options->setGreenPrimary(0.21, 0.71);
        m_options->setBluePrimary(0.14, 0.08);
        m_options->setWhitePointType(DisplayProfileOptionsInfo::CustomXy);
        // This white is given as x and y, where the space above names a standard illuminant.
        m_options->setWhitePointValues(1.0, 0.31, 0.316);
        setGammaType(tr("Standard (default)"));
        setGammaValue(double(kStandardGamma));
    }
}

// Only reports the gamma that goes with the current space and changes nothing in the record. An
// empty name with 0 means that there is none to suggest.
void DisplayProfileOptionsModel::colorSpaceGamma(QString& name, double& value) const
{
    name.clear();
    value = 0;
    const DisplayColorSpace* space = m_options->colorSpace();
    if (!space)
        return;
    const int index = space->identifier;
    // 7 and 8 are the spaces with the user's own primaries. With a custom gamma as well, that
    // gamma is the user's and is not replaced.
    if ((index == 7 || index == 8) && m_options->gammaType == DisplayProfileOptionsInfo::CustomGamma)
        return;
    switch (index) {
    case 1:
        name = tr("sRGB");
        value = double(kStandardGamma);
        break;
    case 2:
        name = tr("Custom");
        value = 2.0;
        break;
    case 10:
        name = tr("Custom");
        value = double(kPalGamma);
        break;
    // All other spaces, including 7 and 8 when the gamma is not custom, take the standard entry.
    default:
        name = tr("Standard (default)");
        value = double(kStandardGamma);
        break;
    }
}

// For spaces 7 and 8 the primaries in the record are copied into the object at each call, so the
// caller sees the latest values. Other spaces give their primaries unchanged. The answer is null
// without a colour space or when the space has no primaries.
RGBPrimaries* DisplayProfileOptionsModel::customPrimaries()
{
    DisplayColorSpace* space = m_options->colorSpace();
    if (!space)
        return nullptr;
    RGBPrimaries* primaries = space->primariesObject();
    if (primaries && (space->identifier == 7 || space->identifier == 8)) {
        double rx = 0, ry = 0, gx = 0, gy = 0, bx = 0, by = 0;
        m_options->getRedPrimary(rx, ry);
        m_options->getGreenPrimary(gx, gy);
        m_options->getBluePrimary(bx, by);
        primaries->setCustomPrimaries(rx, ry, gx, gy, bx, by);
    }
    return primaries;
}

void DisplayProfileOptionsModel::setMeasureFlare(bool on)
{
    m_options->flareCompensation = on;
}

void DisplayProfileOptionsModel::setAmbientLightSmartControl(bool on)
{
    // Kept in the record as the CIECAM02 switch; isAmbientLightSmartControl reads the same field.
    m_options->useCiecam02 = on;
}

// --- Saved ambient measurements

bool DisplayProfileOptionsModel::isPlainMeasurementName(const QString& name)
{
    // Accepts a bare name such as "Desk lamp" and refuses "a/b", "../lamp" and also "a..b".
    // Loading and removing both ask this before they build a path from the name.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QLatin1String(".."));
}

QStringList DisplayProfileOptionsModel::ambientMeasurementNames() const
{
    // A name found in both folders is listed twice; ambientMeasurementPath resolves both entries
    // to the file in the first folder.
    return measurementNamesIn(WorkspaceUtilities::getSpectrelAmbientMeasurementsFolder())
        + measurementNamesIn(WorkspaceUtilities::getLumivarAmbientMeasurementsFolder());
}

QString DisplayProfileOptionsModel::ambientMeasurementPath(const QString& name) const
{
    // Takes the name without its ending, as ambientMeasurementNames lists it: "Desk lamp" is
    // looked up as "Desk lamp.cxf". The first folder that has the file wins, and the answer is
    // empty when neither does.
    const QString file = name + QStringLiteral(".cxf");
    for (const QString& folder : { WorkspaceUtilities::getSpectrelAmbientMeasurementsFolder(),
             WorkspaceUtilities::getLumivarAmbientMeasurementsFolder() }) {
        const QString path = QDir(folder).filePath(file);
        if (QFileInfo(path).isFile() && staysInside(folder, path))
            return path;
    }
    return QString();
}

// Each failure is logged and returns before the record is touched, so a bad file leaves the
// previous reading in place. forWhite chooses which half of the record, white point or luminance,
// takes the result.
void DisplayProfileOptionsModel::loadAmbientMeasurement(const QString& name, bool forWhite)
{
    if (!isPlainMeasurementName(name)) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Ambient measurement name refused - %1").arg(name));
        return;
    }
    const QString path = ambientMeasurementPath(name);
    if (path.isEmpty()) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Ambient Data file not found - %1").arg(name));
        return;
    }
    QByteArray text;
    if (!CxfWrapper::getInstance()->readCxfFile(path, text)) {
        displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Failed to read profile configuration file - %1").arg(path));
        return;
    }
    ZVCT::MeasuredColorValue measured;
    double extraLuminance = 0;
    if (!CxfWrapper::getInstance()->deSerializeAmbientMeasurementFromCxf(text, measured, extraLuminance)) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to de-serialized ambient measurements from cxf"));
        return;
    }
    double Y = 0, x = 0, y = 0;
    QList<double> samples;
    ZVCT::ColorValue* found = nullptr;
    ZVCT::SpectralColorValue* spectral = nullptr;
    // A spectrum is preferred: it is converted to XYZ and then to Yxy, and its samples are kept so
    // that a lost file can be written again. A file with Yxy only leaves samples empty, which also
    // clears the spectrum of an earlier reading.
    if (measured.colorValue(kZVColorSpaceSpectral, found) && found && found->toSpectral(spectral) && spectral) {
        ZVCT::XYZColorValue xyz;
        ZVCT::YxyColorValue yxy;
        if (!spectral->convertTo(xyz, kZVMeasurementEmissive) || !xyz.convertTo(yxy)) {
            displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to convert spectral to Yxy"));
            return;
        }
        Y = yxy.Y();
        x = yxy.x();
        y = yxy.y();
        const QVector<double>& values = spectral->coordinates();
        samples = QList<double>(values.begin(), values.end());
    } else if (!yxyOf(measured, Y, x, y)) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to capture Yxy values from measured color"));
        return;
    }
    if (forWhite) {
        // The bare name is remembered, not the path, since loading works by name.
        WorkflowSettings::instance()->setLastIlluminantSelectionFile(name);
        m_options->setWhitePointValues(Y, x, y);
        m_options->measuredWhiteName = path;
        m_options->measuredWhite = samples;
        emit sgWhitePointMeasured(x, y);
        // Set after the signal, so the saved kind holds even if a listener chose another one.
        m_options->setWhitePointType(DisplayProfileOptionsInfo::SavedWhiteMeasurement);
    } else {
        WorkflowSettings::instance()->setLastLuminanceSelectionFile(name);
        // A luminance stored separately in the file takes precedence over Y: with 160 stored and Y
        // at 142 the result is 160, with 0 stored it is 142.
        m_options->luminance = extraLuminance > 0 ? extraLuminance : Y;
        double lux = 0;
        if (measured.lux(lux))
            m_options->ambientLux = lux;
        m_options->measuredLuminanceName = path;
        m_options->measuredLuminance = samples;
        emit sgLuminanceMeasured(m_options->luminance);
    }
}

void DisplayProfileOptionsModel::loadAmbientMeasurementFile(const QString& path, bool forWhite, bool updateView)
{
    if (!path.endsWith(QStringLiteral(".cxf"), Qt::CaseInsensitive))
        return;
    // Only the name is taken from the path, up to its last dot: "/x/Desk.1.cxf" gives "Desk.1".
    // The folder is dropped and the file is looked up in the two ambient folders, so a file
    // elsewhere is not read.
    loadAmbientMeasurement(QFileInfo(path).completeBaseName(), forWhite);
    if (updateView)
        emit sgUpdateView();
}

// Deletes the file and then loads the first name still listed, so that the record moves on to a
// reading that exists. When none is left the record is not changed, but the list of names is still
// announced as new.
void DisplayProfileOptionsModel::removeAmbientMeasurement(const QString& name, bool forWhite)
{
    if (!isPlainMeasurementName(name)) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Ambient measurement name refused - %1").arg(name));
        return;
    }
    const QString path = ambientMeasurementPath(name);
    if (path.isEmpty()) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to find ambient file."));
        return;
    }
    QFile::remove(path);
    const QStringList names = ambientMeasurementNames();
    if (!names.isEmpty())
        loadAmbientMeasurement(names.first(), forWhite);
    emit sgUpdateAmbientFilenames();
}

QString DisplayProfileOptionsModel::lastIlluminantSelectionFile() const
{
    return WorkflowSettings::instance()->lastIlluminantSelectionFile();
}

QString DisplayProfileOptionsModel::lastLuminanceSelectionFile() const
{
    return WorkflowSettings::instance()->lastLuminanceSelectionFile();
}

// --- Settings files

bool DisplayProfileOptionsModel::saveSettingsFile(const QString& path)
{
    // The text is made before the file is opened, so an empty result returns without touching a
    // file already at path.
    const QString text
        = CxfWrapper::getInstance()->serializeDisplayProfileOptionsToCxf(*m_options, currentWorkflowType());
    if (text.isEmpty()) {
        displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Could not save file, workspace data is empty. filename: %1").arg(path));
        return false;
    }
    filesave::SaveFile file(path);
    // The access rights are set before the first byte is written, and a failure there ends the
    // save like a failed open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || !PathUtilities::keepPrivate(file)) {
        displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Could not save file, error opening file. filename: %1").arg(path));
        return false;
    }
    QTextStream stream(&file);
    // Otherwise QTextStream in Qt 5 writes in the system's own encoding, and other characters
    // could change.
    stream.setCodec("UTF-8");
    stream << text;
    // The stream has a buffer of its own. It must be emptied before the status is read and the
    // file committed, or the end of the text could be missing without an error.
    stream.flush();
    if (stream.status() != QTextStream::Ok || !file.commit()) {
        displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Could not save file, error writing file. filename: %1").arg(path));
        return false;
    }
    return true;
}

// Shared by the file loaders. Nothing is released or refreshed until the record has accepted the
// parameters.
bool DisplayProfileOptionsModel::loadSettingsText(const QByteArray& text)
{
    ParamsHandle params(CxfWrapper::getInstance()->profileParamsFromCxf(text));
    // The kind must be checked before the cast below: only kind 2 may be treated as display
    // parameters.
    if (!params || ZVProfileParamsGetKind(params.get()) != 2)
        return false;
    if (!m_options->loadFromAttributes(reinterpret_cast<ZVProfileDisplayParamsRef>(params.get()), 16))
        return false;
    // The old profile object belongs to the settings just replaced. It goes before the refresh,
    // whose signal makes the view read the record.
    m_options->releaseProfileObject();
    refreshFromOptions();
    return true;
}

// On true the file is left open for the caller, who reads from it without opening path again.
bool DisplayProfileOptionsModel::openSettingsFile(QFile& file, const QString& path)
{
    // Only gives a missing file its own log message; the open below would fail for it as well.
    if (!QFileInfo::exists(path)) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Profile Configuration file not found - %1").arg(path));
        return false;
    }
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    if (!filesave::openPlainFile(file, path, QIODevice::ReadOnly, status)) {
        displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Failed to read profile configuration file - %1").arg(path));
        return false;
    }
    return true;
}

bool DisplayProfileOptionsModel::loadSettingsFile(const QString& path)
{
    QFile file;
    // The load runs only after a successful open, and both use the same QFile, which closes when
    // this method returns.
    return openSettingsFile(file, path) && loadSettingsFile(file, path);
}

// For a caller that has opened the file already, with openSettingsFile for example. path is passed
// along for the reader and the log.
bool DisplayProfileOptionsModel::loadSettingsFile(QFile& file, const QString& path)
{
    QByteArray text;
    if (!CxfWrapper::getInstance()->readCxfFile(file, path, text)) {
        displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Failed to read profile configuration file - %1").arg(path));
        return false;
    }
    // Sent after the text was read but before it is parsed, so the step is animated even if the
    // settings turn out unusable.
    emit sgAnimateUpdate(eWorkflowStep(16));
    return loadSettingsText(text);
}

// Follows the same rules as loadSettingsText, with the parameters taken out of a profile. The
// animation starts before the profile is read.
bool DisplayProfileOptionsModel::loadSettingsFromProfile(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Profile not found - %1").arg(path));
        return false;
    }
    emit sgAnimateUpdate(eWorkflowStep(16));
    ParamsHandle params(CxfWrapper::getInstance()->profileParamsFromProfile(path));
    if (!params || ZVProfileParamsGetKind(params.get()) != 2)
        return false;
    if (!m_options->loadFromAttributes(reinterpret_cast<ZVProfileDisplayParamsRef>(params.get()), 16))
        return false;
    m_options->releaseProfileObject();
    refreshFromOptions();
    return true;
}

// --- Plain reads

int DisplayProfileOptionsModel::whitePointType() const
{
    return m_options->whitePointType();
}
int DisplayProfileOptionsModel::whitePointCIEIlluminant() const
{
    return m_options->illuminantIndex();
}
int DisplayProfileOptionsModel::whitePointTemp() const
{
    return m_options->colorTemperature();
}
QList<double> DisplayProfileOptionsModel::whitePointYxy() const
{
    return m_options->getWhitePointYxy();
}
QList<double> DisplayProfileOptionsModel::whitePointUv() const
{
    return m_options->getCustomWhitePoint();
}
QString DisplayProfileOptionsModel::whiteMeasurementFile() const
{
    return m_options->measuredWhiteName;
}
int DisplayProfileOptionsModel::whiteMeasurementTarget() const
{
    return m_options->whitePointSource;
}
int DisplayProfileOptionsModel::luminanceType() const
{
    return m_options->luminanceType();
}
int DisplayProfileOptionsModel::luminance() const
{
    // Whole units only: 120.9 reads as 120. Use the record itself where the fraction matters.
    return int(m_options->luminance);
}
double DisplayProfileOptionsModel::ambientIlluminance() const
{
    // Negative when no illuminance goes with the current luminance.
    return m_options->ambientLux;
}
QString DisplayProfileOptionsModel::luminanceMeasurementFile() const
{
    // Holds the full path of the file, not the bare name that loadAmbientMeasurement expects.
    return m_options->measuredLuminanceName;
}
int DisplayProfileOptionsModel::luminanceMeasurementTarget() const
{
    return m_options->luminanceSource;
}
int DisplayProfileOptionsModel::contrastType() const
{
    return m_options->contrastRatioType;
}
int DisplayProfileOptionsModel::contrastRatio() const
{
    return m_options->contrastRatio;
}
QString DisplayProfileOptionsModel::contrastProfilePath() const
{
    return m_options->contrastProfilePath;
}
double DisplayProfileOptionsModel::customBlackLuminance() const
{
    return m_options->customBlackLuminance;
}
double DisplayProfileOptionsModel::measuredBlackLuminance() const
{
    return m_options->measuredBlackLuminance;
}
bool DisplayProfileOptionsModel::isMeasureFlare() const
{
    return m_options->flareCompensation;
}
bool DisplayProfileOptionsModel::isAmbientLightSmartControl() const
{
    return m_options->useCiecam02;
}
int DisplayProfileOptionsModel::gammaType() const
{
    return m_options->gammaType;
}
double DisplayProfileOptionsModel::gammaValue() const
{
    return m_options->gamma;
}
bool DisplayProfileOptionsModel::isNativeLuminance() const
{
    return m_options->isNativeLuminance();
}
bool DisplayProfileOptionsModel::isNativeWhitePoint() const
{
    return m_options->isNativeWhitePoint();
}

// True for the two kinds whose ratio was worked out from a black luminance; for the others the
// ratio was given, read from a profile or left open.
bool DisplayProfileOptionsModel::usesBlackPointLuminance() const
{
    return m_options->contrastRatioType == DisplayProfileOptionsInfo::CustomBlackPoint
        || m_options->contrastRatioType == DisplayProfileOptionsInfo::MeasuredBlackPoint;
}
