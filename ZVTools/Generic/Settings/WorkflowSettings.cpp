/*
 * Keeps the remembered choices of the profiling workflows in one settings store, reached through a
 * single shared object. The first call of instance() builds that object: it opens the store, fills
 * in missing starting values and writes back, so the getters run against a prepared store. Getters
 * go through small typed readers that take a fallback for an absent key, and setters go through
 * setValue() into the same m_store. Charts and measurements are chosen by a workflow number that
 * selects the key. Some values need more than a plain read: name lists are filtered, switches are
 * kept as text, and primaries are packed six to a string.
 */
#include "WorkflowSettings.h"

#include "Customization.h"

#include <QFile>
#include <QObject>
#include <QSettings>

#include "SettingsValues.h"

namespace {

// Marks a chart, measurement or configuration that has not been chosen. It is stored in the file
// and compared in lastMeasurements(), so it stays untranslated; a translated word would no longer
// match after a change of language.
const QString kDefault = QStringLiteral("Default");

// Callers pass these numbers as a plain int workflowType, so the values have to stay in step with
// theirs. They only select a key here and are not written to the store.
enum PrinterWorkflowType { Profiling = 6, Optimization = 7, OpticalBrightener = 8, Linearization = 9 };

// These strings are the key names in existing files. Renaming one orphans the value stored under
// the old name, and for keys listed in writeDefaults() the starting value then appears under the
// new name.
const QString kProfileCreationTestChart = QStringLiteral("LastProfileCreationTestChart");
const QString kProfileCreationMeasurements = QStringLiteral("LastProfileCreationMeasurements");
// The misspelling is the key that existing files hold.
const QString kOptimizationTestChart = QStringLiteral("LastProfileOptmizationTestChart");
const QString kOptimizationMeasurements = QStringLiteral("LastProfileOptimizationMeasurements");
const QString kOBCTestChart = QStringLiteral("LastOBCTestChart");
const QString kOBCMeasurements = QStringLiteral("LastOBCMeasurements");
const QString kLinearizationTestChart = QStringLiteral("LastLinearizationTestChart");
const QString kLinearizationMeasurements = QStringLiteral("LastLinearizationMeasurements");
const QString kUsedProfileConfiguration = QStringLiteral("LastUsedProfileConfiguration");
const QString kProjectorWhitePointLightness = QStringLiteral("ProjectorWhitePointLightness");
const QString kProjectorAlignmentMaxDeltaE = QStringLiteral("ProjectorAlignmentMaxDeltaE");
const QString kUseEasyMode = QStringLiteral("UseEasyMode");
const QString kNeedToClearCalibration = QStringLiteral("NeedToClearCalibration");
const QString kMeasurementTolerance = QStringLiteral("MeasurementTolerance");
const QString kMeasurementRGBTolerance = QStringLiteral("MeasurementRGBTolerance");
const QString kFastModeOn = QStringLiteral("FastModeOn");
const QString kDefaultDisplayDeviceName = QStringLiteral("DefaultDisplayDeviceName");
const QString kRGBPrimaryXY = QStringLiteral("LastRGBPrimary_xy");
const QString kRGBPrimaryUV = QStringLiteral("LastRGBPrimary_uv");

// Shared by writeDefaults() and the getters, so a tolerance reads the same whether the key was
// just filled in or is absent.
constexpr double kDefaultMeasurementTolerance = 1.5;
constexpr double kDefaultMeasurementRGBTolerance = 0.6;

// A function rather than a constant because tr() gives the text for the translator installed at
// the time of the call. The result is a fallback for getters and is not among the values
// writeDefaults() stores, so it follows the current language.
QString none()
{
    return QObject::tr("None");
}

// Writes the form that sixValues() reads back: six numbers with one space between them. arg()
// formats a double with six significant digits and a decimal point whatever the locale, so
// 0.31271234 is stored as 0.312712 and further digits are lost.
QString sixValuesText(double a, double b, double c, double d, double e, double f)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6").arg(a).arg(b).arg(c).arg(d).arg(e).arg(f);
}

} // namespace

WorkflowSettings* WorkflowSettings::s_instance = nullptr;

// Creates the object on first use, and again on the first call after deleteInstance(). Pointers
// from before a deletion are dangling, so fetch the instance anew instead of keeping it. Creation
// takes no lock, so the first call has to be made from one thread.
WorkflowSettings* WorkflowSettings::instance()
{
    if (!s_instance)
        s_instance = new WorkflowSettings;
    return s_instance;
}

void WorkflowSettings::deleteInstance()
{
    // The destructor sets s_instance back to null, which is what lets instance() build a new
    // object and makes a second call harmless, as deleting null does nothing.
    delete s_instance;
}

void WorkflowSettings::resetForTests()
{
    deleteInstance();
}

WorkflowSettings::WorkflowSettings()
{
    m_fileName = QStringLiteral("ZVq5G2WorkflowSettings.ini");
    // The file name is set before this call and writeDefaults() works on m_store, so the order is
    // name, open, defaults, write back.
    open();
    writeDefaults();
    writeBack();
}

WorkflowSettings::~WorkflowSettings()
{
    // Only the registered object clears the pointer; destroying another one would otherwise make
    // instance() forget the live object and create a second.
    if (s_instance == this)
        s_instance = nullptr;
}

// Adds starting values only for absent keys, so a user's choices survive each start and an older
// file gains keys it lacks. Keys left out of the list rely on their getter's fallback.
// DefaultDisplayDeviceName has to stay out, because hasDefaultDisplayDeviceName() tests whether
// the key exists.
void WorkflowSettings::writeDefaults()
{
    const QList<QPair<QString, QVariant>> defaults {
        { kProfileCreationTestChart, kDefault },
        { kProfileCreationMeasurements, kDefault },
        { kUsedProfileConfiguration, kDefault },
        { kOptimizationTestChart, kDefault },
        { kOptimizationMeasurements, kDefault },
        { kOBCTestChart, kDefault },
        { kOBCMeasurements, kDefault },
        { kLinearizationTestChart, kDefault },
        { kLinearizationMeasurements, kDefault },
        { kProjectorWhitePointLightness, 60 },
        { kProjectorAlignmentMaxDeltaE, 3 },
        { kUseEasyMode, true },
        { kNeedToClearCalibration, true },
        { kMeasurementTolerance, kDefaultMeasurementTolerance },
        { kMeasurementRGBTolerance, kDefaultMeasurementRGBTolerance },
    };
    for (const auto& entry : defaults) {
        if (!m_store->contains(entry.first))
            m_store->setValue(entry.first, entry.second);
    }
}

bool WorkflowSettings::boolSetting(const QString& key, bool defaultValue) const
{
    return readBoolSetting(*m_store, key, defaultValue);
}

int WorkflowSettings::intSetting(const QString& key, int defaultValue) const
{
    return readIntSetting(*m_store, key, defaultValue);
}

QString WorkflowSettings::stringSetting(const QString& key, const QString& defaultValue) const
{
    return readStringSetting(*m_store, key, defaultValue);
}

// Drops empty entries from the returned copy only; the store keeps them until the matching setter
// writes a new list. Order and duplicates are preserved, and a name made of spaces counts as
// non-empty.
QStringList WorkflowSettings::nonEmptyNames(const QString& key) const
{
    QStringList names = readStringListSetting(*m_store, key);
    // Runs from the end so that removeAt() shifts only entries already checked. With "A", "", "B",
    // "" it removes index 3, keeps 2, removes 1 and keeps 0, leaving "A", "B".
    for (int i = names.size() - 1; i >= 0; --i) {
        if (names.at(i).isEmpty())
            names.removeAt(i);
    }
    return names;
}

// Reads a switch stored as text. Only the exact lower-case word "true" turns it on; "True", "1" or
// an empty text count as off. The default text matters only for an absent key, so a switch that
// defaults to on is still off when its stored text is something else.
bool WorkflowSettings::textSwitch(const QString& key, const QString& defaultText) const
{
    return stringSetting(key, defaultText) == QLatin1String("true");
}

// Unpacks text made by sixValuesText() into the caller's variables, in the same order. Returns
// false without touching them unless there are exactly six parts, so callers should check the
// result or initialise their variables first.
bool WorkflowSettings::sixValues(const QString& key, double* values[6]) const
{
    // Empty parts are kept, so an empty text gives one part and fails the count, and a doubled
    // space adds a part of its own.
    const QStringList parts = stringSetting(key).split(QLatin1Char(' '), Qt::KeepEmptyParts);
    if (parts.size() != 6)
        return false;
    // A part that is not a number becomes 0 and the method still returns true; only the count is
    // checked.
    for (int i = 0; i < 6; ++i)
        *values[i] = parts.at(i).toDouble();
    return true;
}

// Common path of the setters into m_store. Unlike the constructor, it does not call writeBack()
// afterwards.
void WorkflowSettings::setValue(const QString& key, const QVariant& value)
{
    m_store->setValue(key, value);
}

QString WorkflowSettings::lastTestChart(int workflowType) const
{
    switch (workflowType) {
    case Profiling:
        return stringSetting(kProfileCreationTestChart, kDefault);
    case Optimization:
        return stringSetting(kOptimizationTestChart, kDefault);
    case OpticalBrightener:
        return stringSetting(kOBCTestChart, kDefault);
    case Linearization:
        return stringSetting(kLinearizationTestChart, kDefault);
    // An unknown workflow reads as not chosen. The setter treats it differently and stores under
    // the profile creation key, so a path set for type 3 is returned for Profiling (6), while
    // asking for type 3 gives "Default".
    default:
        return kDefault;
    }
}

void WorkflowSettings::setLastTestChart(int workflowType, const QString& path)
{
    switch (workflowType) {
    case Linearization:
        setValue(kLinearizationTestChart, path);
        break;
    case OpticalBrightener:
        setValue(kOBCTestChart, path);
        break;
    case Optimization:
        setValue(kOptimizationTestChart, path);
        break;
    default:
        setValue(kProfileCreationTestChart, path);
        break;
    }
}

QString WorkflowSettings::lastMeasurements(int workflowType) const
{
    switch (workflowType) {
    case Profiling:
        return stringSetting(kProfileCreationMeasurements, kDefault);
    case Optimization: {
        // An optimisation started from a chart alone measures that chart.
        const QString measurements = stringSetting(kOptimizationMeasurements, kDefault);
        // The placeholder counts as no measurements, whether it came from writeDefaults() or from
        // the fallback. With measurements "Default" and the chart "a.mxf" the result is "a.mxf";
        // if both are "Default", the result is "Default".
        return measurements == kDefault ? stringSetting(kOptimizationTestChart, kDefault) : measurements;
    }
    case OpticalBrightener:
        return stringSetting(kOBCMeasurements, kDefault);
    case Linearization:
        return stringSetting(kLinearizationMeasurements, kDefault);
    // An unknown workflow gives an empty string here, not the "Default" that lastTestChart()
    // returns, so a caller that tests for the placeholder has to allow for both.
    default:
        return QString();
    }
}

void WorkflowSettings::setLastMeasurements(int workflowType, const QString& path)
{
    switch (workflowType) {
    case Linearization:
        setValue(kLinearizationMeasurements, path);
        break;
    case OpticalBrightener:
        setValue(kOBCMeasurements, path);
        break;
    case Optimization:
        setValue(kOptimizationMeasurements, path);
        break;
    // As with the charts, any type without its own case overwrites the profile creation entry.
    default:
        setValue(kProfileCreationMeasurements, path);
        break;
    }
}

QString WorkflowSettings::lastUsedProfileConfiguration() const
{
    return stringSetting(kUsedProfileConfiguration, kDefault);
}

void WorkflowSettings::setLastUsedProfileConfiguration(const QString& name)
{
    setValue(kUsedProfileConfiguration, name);
}

QStringList WorkflowSettings::hotFolders() const
{
    // With nothing stored the list holds one translated "None" entry and is not empty, so a caller
    // cannot use isEmpty() to detect that no folder is set.
    return readStringListSetting(*m_store, QStringLiteral("HotFolder"), QStringList(none()));
}

void WorkflowSettings::setHotFolders(const QStringList& folders)
{
    setValue(QStringLiteral("HotFolder"), folders);
}

QString WorkflowSettings::lutsErrorInfoUrl() const
{
    // The support address serves as the fallback. It is an argument, so Customization is asked on
    // each call, even when the store holds its own address.
    return stringSetting(QStringLiteral("LutsErrorInfoUrl"), Customization::getInstance()->getSupportUrl());
}

QString WorkflowSettings::lastHotFolderSelected() const
{
    return stringSetting(QStringLiteral("LastHotFolderSelected"), none());
}

void WorkflowSettings::setLastHotFolderSelected(const QString& folder)
{
    setValue(QStringLiteral("LastHotFolderSelected"), folder);
}

QStringList WorkflowSettings::printerNames() const
{
    return nonEmptyNames(QStringLiteral("PrinterNames"));
}

void WorkflowSettings::setPrinterNames(const QStringList& names)
{
    setValue(QStringLiteral("PrinterNames"), names);
}

QStringList WorkflowSettings::paperNames() const
{
    // Read without the filter that the other name lists use, so empty entries reach the caller.
    return readStringListSetting(*m_store, QStringLiteral("PaperNames"));
}

void WorkflowSettings::setPaperNames(const QStringList& names)
{
    setValue(QStringLiteral("PaperNames"), names);
}

QStringList WorkflowSettings::companyNames() const
{
    return nonEmptyNames(QStringLiteral("CompanyNames"));
}

void WorkflowSettings::setCompanyNames(const QStringList& names)
{
    setValue(QStringLiteral("CompanyNames"), names);
}

QStringList WorkflowSettings::locationNames() const
{
    return nonEmptyNames(QStringLiteral("LocationNames"));
}

void WorkflowSettings::setLocationNames(const QStringList& names)
{
    setValue(QStringLiteral("LocationNames"), names);
}

QStringList WorkflowSettings::clientNames() const
{
    return nonEmptyNames(QStringLiteral("ClientNames"));
}

void WorkflowSettings::setClientNames(const QStringList& names)
{
    setValue(QStringLiteral("ClientNames"), names);
}

QStringList WorkflowSettings::brandNames() const
{
    return nonEmptyNames(QStringLiteral("BrandNames"));
}

void WorkflowSettings::setBrandNames(const QStringList& names)
{
    setValue(QStringLiteral("BrandNames"), names);
}

QStringList WorkflowSettings::jobIDNames() const
{
    return nonEmptyNames(QStringLiteral("JobIDNames"));
}

void WorkflowSettings::setJobIDNames(const QStringList& names)
{
    setValue(QStringLiteral("JobIDNames"), names);
}

QStringList WorkflowSettings::substrateNames() const
{
    return nonEmptyNames(QStringLiteral("SubstrateNames"));
}

void WorkflowSettings::setSubstrateNames(const QStringList& names)
{
    setValue(QStringLiteral("SubstrateNames"), names);
}

// Independent of saveToUserFolder(): the two keys do not exclude each other, so both or neither
// may be on. With no keys stored, only the user folder is selected.
bool WorkflowSettings::saveToSystemFolder() const
{
    return boolSetting(QStringLiteral("SaveToSystemFolder"), false);
}

void WorkflowSettings::setSaveToSystemFolder(bool save)
{
    setValue(QStringLiteral("SaveToSystemFolder"), save);
}

bool WorkflowSettings::saveToUserFolder() const
{
    return boolSetting(QStringLiteral("SaveToUserFolder"), true);
}

void WorkflowSettings::setSaveToUserFolder(bool save)
{
    setValue(QStringLiteral("SaveToUserFolder"), save);
}

QString WorkflowSettings::lastIlluminantSelectionFile() const
{
    return stringSetting(QStringLiteral("LastIlluminantSelectionFile"), none());
}

void WorkflowSettings::setLastIlluminantSelectionFile(const QString& path)
{
    setValue(QStringLiteral("LastIlluminantSelectionFile"), path);
}

QString WorkflowSettings::lastLuminanceSelectionFile() const
{
    return stringSetting(QStringLiteral("LastLuminanceSelectionFile"), none());
}

void WorkflowSettings::setLastLuminanceSelectionFile(const QString& path)
{
    setValue(QStringLiteral("LastLuminanceSelectionFile"), path);
}

int WorkflowSettings::lastLuminanceValue() const
{
    // The fallback -1 stands for nothing stored, as it does for the luminance type, the luminance
    // source and the RGB primary. Check for it before using such a result as an index.
    return intSetting(QStringLiteral("LastLuminanceValue"), -1);
}

void WorkflowSettings::setLastLuminanceValue(int value)
{
    setValue(QStringLiteral("LastLuminanceValue"), value);
}

int WorkflowSettings::lastLuminanceTypeSelected() const
{
    return intSetting(QStringLiteral("LastLuminanceTypeSelected"), -1);
}

void WorkflowSettings::setLastLuminanceTypeSelected(int index)
{
    setValue(QStringLiteral("LastLuminanceTypeSelected"), index);
}

int WorkflowSettings::lastLuminanceSourceSelected() const
{
    return intSetting(QStringLiteral("LastLuminanceSourceSelected"), -1);
}

void WorkflowSettings::setLastLuminanceSourceSelected(int index)
{
    setValue(QStringLiteral("LastLuminanceSourceSelected"), index);
}

QString WorkflowSettings::lastPresetSelected() const
{
    // This fallback is a fixed, untranslated word, unlike the translated "None" of the file
    // selections, so it can be compared in any language.
    return stringSetting(QStringLiteral("LastPresetSelected"), QStringLiteral("Custom"));
}

void WorkflowSettings::setLastPresetSelected(const QString& name)
{
    setValue(QStringLiteral("LastPresetSelected"), name);
}

int WorkflowSettings::lastRGBPrimary() const
{
    return intSetting(QStringLiteral("LastRGBPrimary"), -1);
}

void WorkflowSettings::setLastRGBPrimary(int index)
{
    setValue(QStringLiteral("LastRGBPrimary"), index);
}

bool WorkflowSettings::lastRGBPrimaryXY(double& rx, double& ry, double& gx, double& gy, double& bx, double& by) const
{
    // The order has to match the argument order in setLastRGBPrimaryXY(). The text "0.64 0.33 0.3
    // 0.6 0.15 0.06" gives rx 0.64, ry 0.33, gx 0.3, gy 0.6, bx 0.15 and by 0.06.
    double* values[6] = { &rx, &ry, &gx, &gy, &bx, &by };
    return sixValues(kRGBPrimaryXY, values);
}

void WorkflowSettings::setLastRGBPrimaryXY(double rx, double ry, double gx, double gy, double bx, double by)
{
    setValue(kRGBPrimaryXY, sixValuesText(rx, ry, gx, gy, bx, by));
}

bool WorkflowSettings::lastRGBPrimaryUV(double& ru, double& rv, double& gu, double& gv, double& bu, double& bv) const
{
    double* values[6] = { &ru, &rv, &gu, &gv, &bu, &bv };
    return sixValues(kRGBPrimaryUV, values);
}

// Stored under its own key. Neither setter converts or updates the other pair, so a caller that
// wants xy and uv to agree sets both.
void WorkflowSettings::setLastRGBPrimaryUV(double ru, double rv, double gu, double gv, double bu, double bv)
{
    setValue(kRGBPrimaryUV, sixValuesText(ru, rv, gu, gv, bu, bv));
}

int WorkflowSettings::projectorWhitePointLightness() const
{
    // The constructor stores 60 when the key is absent, so the 0 here applies only if the key has
    // since gone from the store. The alignment limit below works the same way, with 3 as its
    // starting value.
    return intSetting(kProjectorWhitePointLightness, 0);
}

int WorkflowSettings::projectorAlignmentMaxDeltaE() const
{
    return intSetting(kProjectorAlignmentMaxDeltaE, 0);
}

// Says which of the two image entries below applies. Flag, standard name and custom path are
// separate keys, and setting one leaves the others alone, so a caller that switches kind has to
// store the flag as well.
bool WorkflowSettings::lastLoadedBAImageTypeCustom() const
{
    return boolSetting(QStringLiteral("LastLoadedBAImageTypeCustom"), false);
}

void WorkflowSettings::setLastLoadedBAImageTypeCustom(bool custom)
{
    setValue(QStringLiteral("LastLoadedBAImageTypeCustom"), custom);
}

QString WorkflowSettings::lastLoadedBAImage() const
{
    return stringSetting(QStringLiteral("LastLoadedBAImage"));
}

void WorkflowSettings::setLastLoadedBAImage(const QString& name)
{
    setValue(QStringLiteral("LastLoadedBAImage"), name);
}

QString WorkflowSettings::lastLoadedCustomBAImage() const
{
    return stringSetting(QStringLiteral("LastLoadedCustomBAImage"));
}

void WorkflowSettings::setLastLoadedCustomBAImage(const QString& path)
{
    setValue(QStringLiteral("LastLoadedCustomBAImage"), path);
}

// The print preview follows the same scheme as the BA image, with its own flag and two name keys.
bool WorkflowSettings::lastPrintPreviewImageTypeCustom() const
{
    return boolSetting(QStringLiteral("LastPrintPreviewImageTypeCustom"), false);
}

void WorkflowSettings::setLastPrintPreviewImageTypeCustom(bool custom)
{
    setValue(QStringLiteral("LastPrintPreviewImageTypeCustom"), custom);
}

QString WorkflowSettings::lastPrintPreviewStandardImageName() const
{
    return stringSetting(QStringLiteral("LastPrintPreviewStandardImageName"));
}

void WorkflowSettings::setLastPrintPreviewStandardImageName(const QString& name)
{
    setValue(QStringLiteral("LastPrintPreviewStandardImageName"), name);
}

QString WorkflowSettings::lastPrintPreviewCustomImageName() const
{
    return stringSetting(QStringLiteral("LastPrintPreviewCustomImageName"));
}

void WorkflowSettings::setLastPrintPreviewCustomImageName(const QString& path)
{
    setValue(QStringLiteral("LastPrintPreviewCustomImageName"), path);
}

bool WorkflowSettings::useEasyMode() const
{
    // A fresh store starts in easy mode, because writeDefaults() puts true there; false is only
    // the answer for an absent key. needToClearCalibration() has the same pair of values.
    return boolSetting(kUseEasyMode, false);
}

void WorkflowSettings::setUseEasyMode(bool easy)
{
    setValue(kUseEasyMode, easy);
}

bool WorkflowSettings::checkUpdatesAtStartup() const
{
    return boolSetting(QStringLiteral("CheckUpdatesAtStartup"), true);
}

void WorkflowSettings::setCheckUpdatesAtStartup(bool check)
{
    setValue(QStringLiteral("CheckUpdatesAtStartup"), check);
}

bool WorkflowSettings::needToClearCalibration() const
{
    return boolSetting(kNeedToClearCalibration, false);
}

void WorkflowSettings::setNeedToClearCalibration(bool clear)
{
    // A file of this name in the working directory keeps the calibration from being cleared; the
    // Windows-style name is a plain relative file name here.
    setValue(kNeedToClearCalibration, clear && !QFile::exists(QStringLiteral("C:\\automation")));
}

double WorkflowSettings::measurementTolerance() const
{
    // sync() writes pending changes and reloads what other processes have changed in the file, so
    // a tolerance edited while the program runs takes effect at the next read. The RGB tolerance
    // does the same; the other getters do not sync first.
    m_store->sync();
    return readDoubleSetting(*m_store, kMeasurementTolerance, kDefaultMeasurementTolerance);
}

void WorkflowSettings::setMeasurementTolerance(double tolerance)
{
    setValue(kMeasurementTolerance, tolerance);
}

double WorkflowSettings::measurementRGBTolerance() const
{
    m_store->sync();
    return readDoubleSetting(*m_store, kMeasurementRGBTolerance, kDefaultMeasurementRGBTolerance);
}

bool WorkflowSettings::fastModeOn() const
{
    return textSwitch(kFastModeOn, QStringLiteral("false"));
}

void WorkflowSettings::setFastModeOn(bool on)
{
    // Stored as the exact words that textSwitch() compares with; another spelling of on would read
    // back as off.
    setValue(kFastModeOn, on ? QStringLiteral("true") : QStringLiteral("false"));
}

bool WorkflowSettings::performCalibration() const
{
    // On when the key is absent, while the display check switch below starts as off. Nothing here
    // writes either key, so they change only through an entry in the store.
    return textSwitch(QStringLiteral("PerformCalibration"), QStringLiteral("true"));
}

bool WorkflowSettings::ignoreDisplayCheck() const
{
    return textSwitch(QStringLiteral("IgnoreDisplayCheck"), QStringLiteral("false"));
}

int WorkflowSettings::calibrationPreset() const
{
    return intSetting(QStringLiteral("CalibrationPreset"), 1);
}

void WorkflowSettings::setCalibrationPreset(int preset)
{
    setValue(QStringLiteral("CalibrationPreset"), preset);
}

// The caller's name is returned when none is stored, so the result alone does not tell the two
// apart; ask hasDefaultDisplayDeviceName() for that.
QString WorkflowSettings::defaultDisplayDeviceName(const QString& defaultName) const
{
    return stringSetting(kDefaultDisplayDeviceName, defaultName);
}

void WorkflowSettings::setDefaultDisplayDeviceName(const QString& name)
{
    setValue(kDefaultDisplayDeviceName, name);
}

bool WorkflowSettings::hasDefaultDisplayDeviceName() const
{
    return m_store->contains(kDefaultDisplayDeviceName);
}

QString WorkflowSettings::measurementFilesFilter() const
{
    return stringSetting(QStringLiteral("MeasurementFilesFilter"), QStringLiteral("Measurement Files (*.mxf)"));
}

void WorkflowSettings::setMeasurementFilesFilter(const QString& filter)
{
    setValue(QStringLiteral("MeasurementFilesFilter"), filter);
}

bool WorkflowSettings::appSettingsNode() const
{
    // This node starts open, while the other node states below start closed.
    return boolSetting(QStringLiteral("AppSettingsNode"), true);
}

void WorkflowSettings::setAppSettingsNode(bool expanded)
{
    setValue(QStringLiteral("AppSettingsNode"), expanded);
}

bool WorkflowSettings::perceptualNodeExpanded() const
{
    return boolSetting(QStringLiteral("PerceptualNodeExpanded"), false);
}

void WorkflowSettings::setPerceptualNodeExpanded(bool expanded)
{
    setValue(QStringLiteral("PerceptualNodeExpanded"), expanded);
}

bool WorkflowSettings::whitePointNodeExpanded() const
{
    return boolSetting(QStringLiteral("WhitePointNodeExpanded"), false);
}

void WorkflowSettings::setWhitePointNodeExpanded(bool expanded)
{
    setValue(QStringLiteral("WhitePointNodeExpanded"), expanded);
}

bool WorkflowSettings::tablesNodeExpanded() const
{
    return boolSetting(QStringLiteral("TablesNodeExpanded"), false);
}

void WorkflowSettings::setTablesNodeExpanded(bool expanded)
{
    setValue(QStringLiteral("TablesNodeExpanded"), expanded);
}

bool WorkflowSettings::advancedNodeExpanded() const
{
    return boolSetting(QStringLiteral("AdvancedNodeExpanded"), false);
}

void WorkflowSettings::setAdvancedNodeExpanded(bool expanded)
{
    setValue(QStringLiteral("AdvancedNodeExpanded"), expanded);
}

bool WorkflowSettings::deviceNodeExpanded() const
{
    return boolSetting(QStringLiteral("DeviceNodeExpanded"), false);
}

void WorkflowSettings::setDeviceNodeExpanded(bool expanded)
{
    setValue(QStringLiteral("DeviceNodeExpanded"), expanded);
}

bool WorkflowSettings::paperNodeExpanded() const
{
    return boolSetting(QStringLiteral("PaperNodeExpanded"), false);
}

void WorkflowSettings::setPaperNodeExpanded(bool expanded)
{
    setValue(QStringLiteral("PaperNodeExpanded"), expanded);
}

bool WorkflowSettings::patchNodeExpanded() const
{
    return boolSetting(QStringLiteral("PatchNodeExpanded"), false);
}

void WorkflowSettings::setPatchNodeExpanded(bool expanded)
{
    setValue(QStringLiteral("PatchNodeExpanded"), expanded);
}
