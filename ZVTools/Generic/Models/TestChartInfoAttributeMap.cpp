// The string map of a test chart as the asset files carry it.
#include <QObject>

#include <cmath>

#include "DeviceSettings.h"
#include "IlluminationConditionNames.h"
#include "MainLog.h"
#include "MeasurementDeviceNames.h"
#include "PaperFormats.h"
#include "PlusNColorInfo.h"
#include "PrinterOptionTables.h"
#include "PrinterTypes.h"
#include "TestChartInfo.h"

namespace {

// Turns a chart's settings into a map of texts and reads such a map back into the chart. Writing
// formats flags, numbers and lengths with small helpers and looks numbered options up in name
// tables. Reading goes the other way through the read helpers, which log an unreadable text and
// hand back a fallback, so one bad entry does not stop the rest. Each entry is offered to the keys
// of the highest asset level first, then to those of the levels below. The patches are not in the
// map, just the group counts by which a patch list is cut.
const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");
// Shared by writer and reader, so both build the same keys: ink 1 is stored under PLUS_1_COLOR.
const QString kPlusColorKey = QStringLiteral("PLUS_%1_COLOR");
// toAttributeMap does not write this key. Its mere presence in a map changes how applyLevel8 reads
// "MeasurementMode"; its own value is not used.
const QString kScanningModeKey = QStringLiteral("MeasurementScanningMode");
const QString kRailvoCompatibilityName = QStringLiteral("Railvo (Compatibility Mode)");
const QString kSpectrel2LongName = QStringLiteral("Spectrel 2nd Generation");
// The parts between the '|' signs of a stored ink, so a complete text has eight separators. Empty
// parts count, because split keeps them by default.
constexpr int kPlusNTextFields = 9;

QString flagText(bool on)
{
    return on ? kTrue : kFalse;
}

// Two decimals, so a length can come back changed by up to 0.005 mm: 8.4667 is stored as "8.47".
QString lengthText(double mm)
{
    return QString::number(mm, 'f', 2);
}

// Six significant digits without trailing zeros: 12.3456789 is stored as "12.3457" and 50.0 as
// "50".
QString percentText(double percent)
{
    return QString::number(percent, 'g', 6);
}

// Reports and changes nothing; the caller applies the fallback itself, so readAs must name the
// value it really goes on with.
void logUnreadable(const QString& key, const QString& value, const QString& readAs)
{
    // The three texts go into one arg call, which fills the places in a single pass. In chained
    // calls a "%3" inside a damaged value would itself be replaced.
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("Test chart attribute %1: unreadable value \"%2\", read as %3.").arg(key, value, readAs));
}

int readInt(const QString& key, const QString& value)
{
    // toInt also fails on fractions and on numbers beyond the int range, so "12.5" and
    // "3000000000" are both logged and read as 0.
    bool ok = false;
    const int number = value.toInt(&ok);
    if (ok)
        return number;
    logUnreadable(key, value, QStringLiteral("0"));
    return 0;
}

// Counts split the patch list; a negative one would take every patch to the end.
int readCount(const QString& key, const QString& value)
{
    bool ok = false;
    const int number = value.toInt(&ok);
    // Zero is a valid count of an empty group. "-3" parses but is treated like unreadable text:
    // logged and read as 0.
    if (ok && number >= 0)
        return number;
    logUnreadable(key, value, QStringLiteral("0"));
    return 0;
}

double readDouble(const QString& key, const QString& value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (ok && std::isfinite(number))
        return number;
    logUnreadable(key, value, QStringLiteral("0"));
    return 0.0;
}

bool readFlag(const QString& key, const QString& value)
{
    // The comparison is exact, so "true", "1" and an empty text are logged and count as off.
    if (value != kTrue && value != kFalse)
        logUnreadable(key, value, kFalse);
    return value == kTrue;
}

// The first number, in ascending order, whose text is the value. An empty value is what the
// writer stores for a number without text, so only other misses are logged.
int readOption(const QMap<int, QString>& table, const QString& key, const QString& value, int fallback)
{
    // A table maps number to text, so the reverse lookup walks it. QMap iterates by ascending key,
    // which is why the lowest number wins when two share a text. Case and blanks must match.
    for (auto entry = table.cbegin(); entry != table.cend(); ++entry) {
        if (entry.value() == value)
            return entry.key();
    }
    if (!value.isEmpty())
        logUnreadable(key, value, QString::number(fallback));
    return fallback;
}

const QMap<int, QString>& conditionNames()
{
    return IlluminationConditionNames::getInstance().names(IlluminationConditionNames::BracketedNames);
}

} // namespace

// Writes the fields as they are and leaves the chart unchanged. A number missing from its name
// table is stored as an empty text, since QMap::value gives a default-constructed string for an
// unknown key.
QMap<QString, QString> TestChartInfo::toAttributeMap() const
{
    QMap<QString, QString> map;
    map.insert(QStringLiteral("TitleString"), m_titleString);
    map.insert(QStringLiteral("OptimizeProfile"), m_optimizeProfile);
    map.insert(QStringLiteral("ImagePath"), m_imagePath);
    map.insert(QStringLiteral("TestChartType"), testChartTypeNames.value(m_testChartType));
    map.insert(QStringLiteral("ColorSpace"), colorSpaceNames().value(m_colorSpace));
    map.insert(QStringLiteral("InkLimit"), QString::number(m_inkLimit));
    // The counts come from the groups, not from the flattened list. setPatches for "All" cuts a
    // list by these sizes, so they have to match the patches stored alongside the map.
    map.insert(QStringLiteral("numberCorePatches"), QString::number(m_chartGroups.groupSize(ZVCT::groupCore)));
    map.insert(QStringLiteral("numberImagePatches"), QString::number(m_chartGroups.groupSize(ZVCT::groupImage)));
    map.insert(QStringLiteral("numberSpotPatches"), QString::number(m_chartGroups.groupSize(ZVCT::groupSpot)));
    map.insert(QStringLiteral("ColorCorrectionPatchCount"),
        colorCorrectionPatchCountNames().value(m_colorCorrectionPatchCount));
    map.insert(QStringLiteral("DarkLightRatio"), QString::number(m_darkLightRatio));
    map.insert(QStringLiteral("LockWriteProtection"), flagText(m_lockWriteProtection));
    map.insert(QStringLiteral("WriteProtected"), flagText(m_writeProtected));
    map.insert(QStringLiteral("ScramblePatches"), flagText(m_scramblePatches));
    map.insert(QStringLiteral("numLinearSteps"), QString::number(m_numLinearSteps));
    map.insert(QStringLiteral("linearMeasurements"), m_linearMeasurements);
    // Without an ink object the map has no ink keys at all, and reading it leaves the inks of the
    // receiving chart alone.
    if (m_plusNColorInfo) {
        for (int number = 1; number <= PlusNColorInfo::SLOT_COUNT; ++number)
            map.insert(kPlusColorKey.arg(number), PlusNColorInfo::toString(m_plusNColorInfo->plusNColor(number)));
    }

    // The format names depend on the unit, so the text can be found again only with the same
    // choice of table; applyLevel7 makes it from the unit it has read.
    map.insert(QStringLiteral("PaperFormat"), paperFormatNames(m_dimensionUnit != 0).value(m_paperFormat));
    map.insert(QStringLiteral("PaperOrientation"), paperOrientationNames.value(m_paperOrientation));
    map.insert(QStringLiteral("MeasurementDevice"), allMeasurementDeviceNames().value(m_measurementDevice));
    map.insert(QStringLiteral("MeasurementDeviceSerialNumber"), QString::number(m_measurementDeviceSerialNumber));
    map.insert(QStringLiteral("MeasurementMode"), measurementModeNames().value(m_measurementMode));
    map.insert(QStringLiteral("DimensionUnit"), unitNames().value(m_dimensionUnit));
    // Lengths are stored in millimetres whatever the chart's unit is: a 5 mm margin is "5.00" on
    // an inch chart too.
    map.insert(QStringLiteral("PrintMarginTop"), lengthText(m_printMarginTop));
    map.insert(QStringLiteral("PrintMarginBottom"), lengthText(m_printMarginBottom));
    map.insert(QStringLiteral("PrintMarginLeft"), lengthText(m_printMarginLeft));
    map.insert(QStringLiteral("PrintMarginRight"), lengthText(m_printMarginRight));
    map.insert(QStringLiteral("HeaderEdgeSizePercent"), QString::number(m_headerEdgeSizePercent));
    map.insert(QStringLiteral("PatchSizeWidthPercent"), percentText(m_patchSizeWidthPercent));
    map.insert(QStringLiteral("PatchSizeHeightPercent"), percentText(m_patchSizeHeightPercent));
    map.insert(QStringLiteral("PatchSizeWidthValue"), lengthText(m_patchSizeWidthValue));
    map.insert(QStringLiteral("PatchSizeHeightValue"), lengthText(m_patchSizeHeightValue));
    map.insert(QStringLiteral("UsePatchSettingDefaults"), flagText(m_usePatchSettingDefaults));
    map.insert(QStringLiteral("UseLegacyTestChart"), flagText(m_useLegacyTestChart));
    map.insert(QStringLiteral("PageWidth"), lengthText(m_pageWidth));
    map.insert(QStringLiteral("PageHeight"), lengthText(m_pageHeight));
    map.insert(QStringLiteral("NumberPatchPages"), QString::number(m_numberPatchPages));
    map.insert(QStringLiteral("NumberPatchRows"), QString::number(m_numberPatchRows));
    map.insert(QStringLiteral("NumberPatchColumns"), QString::number(m_numberPatchColumns));
    map.insert(QStringLiteral("BarCodeEnabled"), flagText(m_barCodeEnabled));
    map.insert(QStringLiteral("TightMarginsEnabled"), flagText(m_tightMarginsEnabled));

    map.insert(QStringLiteral("MeasurementPerPatch"), QString::number(m_measurementPerPatch));
    map.insert(QStringLiteral("LowTestChartResolution"), flagText(m_lowTestChartResolution));
    map.insert(QStringLiteral("PrinterType"), PrinterTypes::getInstance()->printerTechnologies().value(m_printerType));
    map.insert(QStringLiteral("PaperType"), PrinterTypes::getInstance()->mediaTypes().value(m_paperType));
    map.insert(QStringLiteral("PrinterName"), m_printerName);
    map.insert(QStringLiteral("Paper"), m_paper);
    map.insert(QStringLiteral("SelectedMeasurementCondition"), conditionNames().value(m_selectedMeasurementCondition));
    return map;
}

// Updates the chart in place: apart from the two protection flags, a setting whose key is absent
// keeps its current value. The patch list is not touched, so a list that is to be cut by the
// counts read here must be set afterwards.
void TestChartInfo::fromAttributeMap(const QMap<QString, QString>& map, int workflowType, int assetLevel)
{
    // Checked before anything is changed, so an unknown level leaves the chart as it was,
    // protection flags included.
    if (assetLevel != PatchSetAsset && assetLevel != TestChartAsset && assetLevel != MeasurementAsset) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Test chart attributes of unknown asset level %1 are not read.").arg(assetLevel));
        return;
    }
    // While this is set, setInkLimit does not announce the new limit, so listeners do not react to
    // a half-read chart.
    m_loading = true;
    // A map without these keys leaves the chart unprotected.
    m_lockWriteProtection = false;
    m_writeProtected = false;
    // QMap delivers the keys in ascending order, capitals before small letters. applyLevel7
    // depends on it, because the unit has to be known before the paper format.
    for (auto entry = map.cbegin(); entry != map.cend(); ++entry) {
        const QString& key = entry.key();
        const QString& value = entry.value();
        // The highest level goes first so that it can claim "MeasurementMode" before applyLevel7
        // looks the text up as an option name.
        if (assetLevel == MeasurementAsset && applyLevel8(key, value, map))
            continue;
        // The comparison relies on the ascending values of AssetLevel: 7 and 8 pass here, 6 goes
        // straight to applyLevel6.
        if (assetLevel >= TestChartAsset && applyLevel7(key, value, workflowType))
            continue;
        // The result is not needed, as no lower level is left. A key that nobody claims, such as
        // "PageWidth" when a patch set is read, is dropped without a log entry.
        applyLevel6(key, value);
    }
    m_loading = false;
}

// Returns whether the key belongs to this level, not whether its value was readable; a damaged
// value is still claimed.
bool TestChartInfo::applyLevel6(const QString& key, const QString& value)
{
    if (key == QLatin1String("TitleString")) {
        m_titleString = value;
    } else if (key == QLatin1String("OptimizeProfile")) {
        m_optimizeProfile = value;
    } else if (key == QLatin1String("ImagePath")) {
        m_imagePath = value;
    } else if (key == QLatin1String("TestChartType")) {
        m_testChartType = readOption(testChartTypeNames, key, value, 0);
    } else if (key == QLatin1String("ColorSpace")) {
        m_colorSpace = readOption(colorSpaceNames(), key, value, 0);
    } else if (key == QLatin1String("InkLimit")) {
        // The setter raises the limit to at least 140, so an unreadable text, read as 0, ends as
        // 140.
        setInkLimit(readInt(key, value));
    } else if (key == QLatin1String("numberCorePatches")) {
        // Sets just the size of the group. The patches follow when the flattened list is set.
        m_chartGroups.setCoreCount(readCount(key, value));
    } else if (key == QLatin1String("numberImagePatches")) {
        m_chartGroups.setImageCount(readCount(key, value));
    } else if (key == QLatin1String("numberSpotPatches")) {
        m_chartGroups.setSpotCount(readCount(key, value));
    } else if (key == QLatin1String("ColorCorrectionPatchCount")) {
        // A chart read from a file takes its spot group from the patch list, not by regeneration.
        m_colorCorrectionPatchCount = readOption(colorCorrectionPatchCountNames(), key, value, 0);
    } else if (key == QLatin1String("DarkLightRatio")) {
        m_darkLightRatio = readInt(key, value);
    } else if (key == QLatin1String("LockWriteProtection")) {
        m_lockWriteProtection = readFlag(key, value);
    } else if (key == QLatin1String("WriteProtected")) {
        m_writeProtected = readFlag(key, value);
    } else if (key == QLatin1String("ScramblePatches")) {
        m_scramblePatches = readFlag(key, value);
    } else if (key == QLatin1String("numLinearSteps")) {
        m_numLinearSteps = readInt(key, value);
    } else if (key == QLatin1String("linearMeasurements")) {
        m_linearMeasurements = value;
    } else {
        // The ink keys are built from their number, so they are compared in a loop after the fixed
        // names.
        for (int number = 1; number <= PlusNColorInfo::SLOT_COUNT; ++number) {
            if (key != kPlusColorKey.arg(number))
                continue;
            // A damaged text would replace the user's stored ink by an empty one.
            if (value.split(QLatin1Char('|')).size() != kPlusNTextFields) {
                logUnreadable(key, value, QStringLiteral("the current ink"));
                return true;
            }
            // Without an ink object the entry is claimed and its value dropped.
            if (m_plusNColorInfo)
                m_plusNColorInfo->setPlusNColor(number, PlusNColorInfo::fromString(value));
            return true;
        }
        return false;
    }
    return true;
}

// Same contract as applyLevel6: false passes the key on to the level below.
bool TestChartInfo::applyLevel7(const QString& key, const QString& value, int workflowType)
{
    if (key == QLatin1String("PaperFormat")) {
        // Written in the form of the unit; "DimensionUnit" sorts before this key, so it is already read.
        m_paperFormat = readOption(paperFormatNames(m_dimensionUnit != 0), key, value, 0);
        // The custom size (0) lays the chart out on the stored page size.
        m_usePaperFormat = m_paperFormat != 0;
    } else if (key == QLatin1String("PaperOrientation")) {
        m_paperOrientation = readOption(paperOrientationNames, key, value, 0);
    } else if (key == QLatin1String("MeasurementDevice")) {
        // Goes through a method of its own because the names accepted depend on the workflow.
        applyMeasurementDevice(value, workflowType);
    } else if (key == QLatin1String("MeasurementDeviceSerialNumber")) {
        m_measurementDeviceSerialNumber = readInt(key, value);
    } else if (key == QLatin1String("MeasurementMode")) {
        const int mode = readOption(measurementModeNames(), key, value, 1);
        // Mode 0 is never taken from a file. It becomes 1, the same value an empty or unknown name
        // gives.
        m_measurementMode = mode == 0 ? 1 : mode;
    } else if (key == QLatin1String("DimensionUnit")) {
        // An unknown unit gives 0, which counts as inches and also makes "PaperFormat" be looked
        // up in the other form of the names. Without this key the chart's present unit decides.
        m_dimensionUnit = readOption(unitNames(), key, value, 0);
    } else if (key == QLatin1String("PrintMarginTop")) {
        m_printMarginTop = readDouble(key, value);
    } else if (key == QLatin1String("PrintMarginBottom")) {
        m_printMarginBottom = readDouble(key, value);
    } else if (key == QLatin1String("PrintMarginLeft")) {
        m_printMarginLeft = readDouble(key, value);
    } else if (key == QLatin1String("PrintMarginRight")) {
        m_printMarginRight = readDouble(key, value);
    } else if (key == QLatin1String("HeaderEdgeSizePercent")) {
        // A whole number, unlike the patch size percentages below: "12.5" is unreadable here and
        // gives 0.
        m_headerEdgeSizePercent = readInt(key, value);
    } else if (key == QLatin1String("PatchSizeWidthPercent")) {
        m_patchSizeWidthPercent = readDouble(key, value);
    } else if (key == QLatin1String("PatchSizeHeightPercent")) {
        m_patchSizeHeightPercent = readDouble(key, value);
    } else if (key == QLatin1String("PatchSizeWidthValue")) {
        // Stored directly, since the map holds millimetres. setPatchSizeWidthValue takes its value
        // in the chart's unit and would convert an inch chart's size a second time.
        m_patchSizeWidthValue = readDouble(key, value);
    } else if (key == QLatin1String("PatchSizeHeightValue")) {
        m_patchSizeHeightValue = readDouble(key, value);
    } else if (key == QLatin1String("UsePatchSettingDefaults")) {
        m_usePatchSettingDefaults = readFlag(key, value);
    } else if (key == QLatin1String("UseLegacyTestChart")) {
        m_useLegacyTestChart = readFlag(key, value);
    } else if (key == QLatin1String("PageWidth")) {
        m_pageWidth = readDouble(key, value);
    } else if (key == QLatin1String("PageHeight")) {
        m_pageHeight = readDouble(key, value);
    } else if (key == QLatin1String("NumberPatchPages")) {
        m_numberPatchPages = readInt(key, value);
    } else if (key == QLatin1String("NumberPatchRows")) {
        m_numberPatchRows = readInt(key, value);
    } else if (key == QLatin1String("NumberPatchColumns")) {
        m_numberPatchColumns = readInt(key, value);
    } else if (key == QLatin1String("BarCodeEnabled")) {
        m_barCodeEnabled = readFlag(key, value);
    } else if (key == QLatin1String("TightMarginsEnabled")) {
        m_tightMarginsEnabled = readFlag(key, value);
    } else {
        return false;
    }
    return true;
}

// Needs the whole map besides the entry, because the meaning of "MeasurementMode" depends on
// whether a scanning mode is present.
bool TestChartInfo::applyLevel8(const QString& key, const QString& value, const QMap<QString, QString>& map)
{
    if (key == QLatin1String("MeasurementPerPatch")) {
        m_measurementPerPatch = readInt(key, value);
    } else if (key == QLatin1String("LowTestChartResolution")) {
        m_lowTestChartResolution = readFlag(key, value);
    } else if (key == QLatin1String("PrinterType")) {
        m_printerType = readOption(PrinterTypes::getInstance()->printerTechnologies(), key, value, 0);
    } else if (key == QLatin1String("PaperType")) {
        m_paperType = readOption(PrinterTypes::getInstance()->mediaTypes(), key, value, 0);
    } else if (key == QLatin1String("PrinterName")) {
        m_printerName = value;
    } else if (key == QLatin1String("Paper")) {
        m_paper = value;
    } else if (key == QLatin1String("SelectedMeasurementCondition")) {
        // Searches for the short condition name inside the text instead of comparing with the
        // table, so the wording around it does not matter. A text with none of the three, an empty
        // one included, selects eIlluminationUnknown without a log entry.
        if (value.contains(QLatin1String("M0")))
            m_selectedMeasurementCondition = eIlluminationM0;
        else if (value.contains(QLatin1String("M1")))
            m_selectedMeasurementCondition = eIlluminationM1;
        else if (value.contains(QLatin1String("M2")))
            m_selectedMeasurementCondition = eIlluminationM2;
        else
            m_selectedMeasurementCondition = eIlluminationUnknown;
    } else if (key == QLatin1String("MeasurementMode") && map.contains(kScanningModeKey)) {
        // With a scanning mode present the mode is a free text naming strip or spot.
        if (value.contains(QLatin1String("Strip"), Qt::CaseInsensitive))
            m_measurementMode = 1;
        else if (value.contains(QLatin1String("Spot"), Qt::CaseInsensitive))
            m_measurementMode = 3;
    } else {
        // "MeasurementMode" also ends here when the map has no scanning mode; applyLevel7 then
        // reads it as an option name.
        return false;
    }
    // A free mode text naming neither strip nor spot is claimed as well: the mode stays as it was,
    // and applyLevel7 does not log the text as unreadable.
    return true;
}

void TestChartInfo::applyMeasurementDevice(const QString& value, int workflowType)
{
    // This long name is accepted in every workflow, before the list of offered instruments is
    // consulted.
    if (value == kSpectrel2LongName) {
        setMeasurementDevice(MeasurementDeviceSpectrel2);
        return;
    }
    // The file carries this name untranslated, so it is exchanged for the text in the running
    // language before the comparison. Without a translation tr returns the same text.
    const QString name = value == kRailvoCompatibilityName ? QObject::tr("Railvo (Compatibility Mode)") : value;
    const QMap<int, QString> offered = measurementDeviceNamesForWorkflow(workflowType);
    for (auto entry = offered.cbegin(); entry != offered.cend(); ++entry) {
        if (entry.value() == name) {
            // The setter is used instead of the field because it also announces the grey-chart
            // type that goes with the instrument.
            setMeasurementDevice(entry.key());
            return;
        }
    }
    // Reached by unknown names and also by real instruments that this workflow does not offer, so
    // the same map can give different instruments in different workflows. An empty name is logged
    // too, unlike in readOption.
    logUnreadable(QStringLiteral("MeasurementDevice"), value, QString::number(MeasurementDeviceSpectrel));
    setMeasurementDevice(MeasurementDeviceSpectrel);
}
