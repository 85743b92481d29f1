#include "TestChartInfo.h"

#include <algorithm>
#include <cmath>

#include <QStringList>

#include "ColorValue.h"
#include "Customization.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLPatchSet.h"
#include "KaleonString.h"
#include "LabColorValue.h"
#include "LargestChart.h"
#include "MainLog.h"
#include "MeasuredColorValue.h"
#include "MeasurementDeviceNames.h"
#include "PaperFormats.h"
#include "PatchVec.h"
#include "PlusNColorInfo.h"
#include "PrinterOptionTables.h"
#include "ProfilesDirectory.h"
#include "Utilities.h"

const QMap<int, QString> testChartTypeNames {
    { 0, QStringLiteral("RGB 50 Patches") },
    { 1, QStringLiteral("RGB 343 patches") },
    { 2, QStringLiteral("RGB 729 patches") },
    { 3, QStringLiteral("RGB 1728 patches") },
    { 4, QStringLiteral("CMYK 50 Patches") },
    { 5, QStringLiteral("CMYK 328 patches") },
    { 6, QStringLiteral("CMYK 530 patches") },
    { 7, QStringLiteral("CMYK 917 patches") },
    { 8, QStringLiteral("CMYK 1379 patches") },
    { 9, QStringLiteral("CMYK 2989 patches") },
    { 10, QStringLiteral("ECI") },
    { 11, QStringLiteral("IT8.7 3") },
    { 12, QStringLiteral("IT8.7 4") },
    { 13, QStringLiteral("RGB Variable") },
    { 14, QStringLiteral("CMYK Variable") },
    { 15, QStringLiteral("CMYK + 1") },
    { 16, QStringLiteral("CMYK + 2") },
    { 17, QStringLiteral("CMYK + 3") },
    { 18, QStringLiteral("CMYK + 4") },
    { 19, QStringLiteral("Linear RGB") },
    { 20, QStringLiteral("Linear CMYK") },
    { 21, QStringLiteral("Linear CMYK + 1") },
    { 22, QStringLiteral("Linear CMYK + 2") },
    { 23, QStringLiteral("Linear CMYK + 3") },
    { 24, QStringLiteral("Linear CMYK + 4") },
};

namespace {

// The entry-instrument edition lays charts out for its own instrument.
constexpr int kDefaultMeasurementDevice
    = Customization::isTintaraEdition() ? MeasurementDeviceFerrantMeter : MeasurementDeviceSpectrel2;
constexpr int kMinimumInkLimit = 140;
constexpr int kMinimumCopiedInkLimit = 200;
constexpr int kMillimetreUnit = 2;

ZVCT::ByFirstColorSpace printOrDisplaySpaces()
{
    return ZVCT::ByFirstColorSpace { ZVCT::ColorValue::printMeasurementColorSpaces()
        + ZVCT::ColorValue::displayMeasurementColorSpaces() };
}

// PatchVec's queries change nothing, but it only wraps a modifiable list.
QList<ZVCT::Patch>& queried(const QList<ZVCT::Patch>& patches)
{
    return const_cast<QList<ZVCT::Patch>&>(patches);
}

} // namespace

TestChartInfo::TestChartInfo()
    : m_plusNColorInfo(new PlusNColorInfo)
    , m_ownsPlusNColorInfo(true)
{
    TestChartInfo::setDefaults();
}

TestChartInfo::TestChartInfo(const TestChartInfo& other)
    : QObject(nullptr)
{
    copyFrom(other);
    m_loading = false;
}

TestChartInfo& TestChartInfo::operator=(const TestChartInfo& other)
{
    if (this != &other)
        copyFrom(other);
    return *this;
}

void TestChartInfo::assignExactly(const TestChartInfo& other)
{
    if (this == &other)
        return;
    PlusNColorInfo* borrowed = m_ownsPlusNColorInfo ? nullptr : m_plusNColorInfo;
    copyFrom(other);
    m_inkLimit = other.m_inkLimit;
    if (borrowed) {
        *borrowed = *m_plusNColorInfo;
        setPlusNColorInfo(borrowed, false);
    }
}

TestChartInfo::~TestChartInfo()
{
    if (m_ownsPlusNColorInfo)
        delete m_plusNColorInfo;
}

void TestChartInfo::copyFrom(const TestChartInfo& other)
{
    m_titleString = other.m_titleString;
    m_controlWedge = other.m_controlWedge;
    m_layoutUnprinted = other.m_layoutUnprinted;
    m_paperFormat = other.m_paperFormat;
    m_paperOrientation = other.m_paperOrientation;
    m_measurementDevice = other.m_measurementDevice;
    m_measurementDeviceSerialNumber = other.m_measurementDeviceSerialNumber;
    m_testChartType = other.m_testChartType;
    m_dimensionUnit = other.m_dimensionUnit;
    m_optimizeProfile = other.m_optimizeProfile;
    m_inkLimit = std::max(other.m_inkLimit, kMinimumCopiedInkLimit);
    m_colorCorrectionPatchCount = other.m_colorCorrectionPatchCount;
    m_printMarginTop = other.m_printMarginTop;
    m_printMarginBottom = other.m_printMarginBottom;
    m_printMarginLeft = other.m_printMarginLeft;
    m_printMarginRight = other.m_printMarginRight;
    m_headerEdgeSizePercent = other.m_headerEdgeSizePercent;
    m_patchSizeWidthPercent = other.m_patchSizeWidthPercent;
    m_patchSizeHeightPercent = other.m_patchSizeHeightPercent;
    m_patchSizeWidthValue = other.m_patchSizeWidthValue;
    m_patchSizeHeightValue = other.m_patchSizeHeightValue;
    m_pageWidth = other.m_pageWidth;
    m_pageHeight = other.m_pageHeight;
    m_numberPatchPages = other.m_numberPatchPages;
    m_numberPatchRows = other.m_numberPatchRows;
    m_numberPatchColumns = other.m_numberPatchColumns;
    m_rowsPerPage = other.m_rowsPerPage;
    m_lockWriteProtection = other.m_lockWriteProtection;
    m_writeProtected = other.m_writeProtected;
    m_barCodeEnabled = other.m_barCodeEnabled;
    m_tightMarginsEnabled = other.m_tightMarginsEnabled;
    m_usePaperFormat = other.m_usePaperFormat;
    m_scramblePatches = other.m_scramblePatches;
    m_numLinearSteps = other.m_numLinearSteps;
    m_linearMeasurements = other.m_linearMeasurements;
    m_selectedMeasurementCondition = other.m_selectedMeasurementCondition;
    m_patches = other.m_patches;
    m_measurementCondition = other.m_measurementCondition;
    m_defaultMeasurementCondition = other.m_defaultMeasurementCondition;
    m_chartGroups = other.m_chartGroups;
    m_sourceSpots = other.m_sourceSpots;
    m_darkLightRatio = other.m_darkLightRatio;
    m_colorSpace = other.m_colorSpace;
    m_lowTestChartResolution = other.m_lowTestChartResolution;
    m_calibrationStandard = other.m_calibrationStandard;
    m_defaultCalibrationStandard = other.m_defaultCalibrationStandard;
    m_measurementPerPatch = other.m_measurementPerPatch;
    m_measurementMode = other.m_measurementMode;
    m_printerType = other.m_printerType;
    m_printerName = other.m_printerName;
    m_paperType = other.m_paperType;
    m_paper = other.m_paper;
    m_usePatchSettingDefaults = other.m_usePatchSettingDefaults;
    m_useLegacyTestChart = other.m_useLegacyTestChart;
    m_imagePath = other.m_imagePath;

    auto* inks = other.m_plusNColorInfo ? new PlusNColorInfo(*other.m_plusNColorInfo) : new PlusNColorInfo;
    if (m_ownsPlusNColorInfo)
        delete m_plusNColorInfo;
    m_plusNColorInfo = inks;
    m_ownsPlusNColorInfo = true;
}

void TestChartInfo::setDefaults()
{
    m_titleString.clear();
    m_paperFormat = defaultPaperFormat();
    m_paperOrientation = 1;
    m_measurementDevice = kDefaultMeasurementDevice;
    m_measurementDeviceSerialNumber = 0;
    m_testChartType = -1;
    m_dimensionUnit = kMillimetreUnit;
    m_optimizeProfile.clear();
    m_inkLimit = 300;
    m_colorCorrectionPatchCount = 0;
    m_printMarginTop = 5.0;
    m_printMarginBottom = 5.0;
    m_printMarginLeft = 5.0;
    m_printMarginRight = 5.0;
    m_headerEdgeSizePercent = 0;
    m_patchSizeWidthPercent = 0;
    m_patchSizeHeightPercent = 0;
    m_patchSizeWidthValue = 0;
    m_patchSizeHeightValue = 0;
    m_pageWidth = 50.0;
    m_pageHeight = 50.0;
    m_numberPatchPages = 0;
    m_numberPatchRows = 0;
    m_numberPatchColumns = 0;
    m_lockWriteProtection = false;
    m_writeProtected = false;
    m_barCodeEnabled = false;
    m_tightMarginsEnabled = false;
    m_usePaperFormat = true;
    m_scramblePatches = false;
    m_numLinearSteps = 28;
    m_linearMeasurements.clear();
    m_selectedMeasurementCondition = -1;
    m_measurementCondition = -1;
    m_defaultMeasurementCondition = -1;
    m_chartGroups.reset();
    m_patches = m_chartGroups.allPatches();
    m_loading = false;
    m_darkLightRatio = 50;
    m_colorSpace = -1;
    m_lowTestChartResolution = false;
    m_calibrationStandard = eCalibrationStandardZVGA;
    m_defaultCalibrationStandard = eCalibrationStandardZVGA;
    m_measurementPerPatch = 0;
    m_measurementMode = 2;
    m_printerType = 0;
    m_printerName.clear();
    m_paperType = 0;
    m_paper.clear();
    m_usePatchSettingDefaults = true;
    m_useLegacyTestChart = false;
    m_imagePath.clear();
    // The ownership flag stays with the extra inks it belongs to: a borrowed set must never be
    // deleted by this chart.
}

void TestChartInfo::setPlusNColorInfo(PlusNColorInfo* info, bool owned)
{
    if (!info)
        return;
    if (info != m_plusNColorInfo && m_ownsPlusNColorInfo)
        delete m_plusNColorInfo;
    m_plusNColorInfo = info;
    m_ownsPlusNColorInfo = owned;
}

void TestChartInfo::setMeasurementDevice(int kind)
{
    m_measurementDevice = kind;
    const bool secondGeneration = kind == MeasurementDeviceSpectrel2 || kind == MeasurementDeviceRailvo2;
    emit sgGrayChartTypeUpdated(secondGeneration ? 1 : 0);
}

void TestChartInfo::setInkLimit(int percent)
{
    m_inkLimit = std::max(percent, kMinimumInkLimit);
    if (!m_loading)
        emit sgInkLimitUpdated(m_inkLimit);
}

bool TestChartInfo::setColorCorrectionPatchCount(int option, qint64* wouldHold)
{
    const qint64 total = patchesWithSpots(m_sourceSpots.groupSize(ZVCT::groupSpot), option);
    if (wouldHold)
        *wouldHold = total;
    // A chart the surroundings take past the bound could not be saved and opened again; one that
    // shrinks is always taken.
    if (!LargestChart::holds(total) && total > m_patches.size()) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Spot colour correction %1 not set: the chart would hold %2 patches, more than %3.")
                .arg(option)
                .arg(total)
                .arg(LargestChart::kPatches));
        return false;
    }
    m_colorCorrectionPatchCount = option;
    updateSpotPatches();
    return true;
}

int TestChartInfo::patchesPerSpot() const
{
    return spotPatchesWithSurroundings(m_colorCorrectionPatchCount);
}

qint64 TestChartInfo::patchesWithSpots(qint64 spots, int option) const
{
    return qint64(m_patches.size()) - m_chartGroups.groupSize(ZVCT::groupSpot)
        + spots * spotPatchesWithSurroundings(option);
}

double TestChartInfo::toUnit(double mm) const
{
    return m_dimensionUnit == kMillimetreUnit ? mm : Utilities::mmToInches(mm);
}

double TestChartInfo::fromUnit(double value) const
{
    return m_dimensionUnit == kMillimetreUnit ? value : Utilities::inchesToMm(value);
}

double TestChartInfo::printMarginTop() const
{
    return toUnit(m_printMarginTop);
}
double TestChartInfo::printMarginBottom() const
{
    return toUnit(m_printMarginBottom);
}
double TestChartInfo::printMarginLeft() const
{
    return toUnit(m_printMarginLeft);
}
double TestChartInfo::printMarginRight() const
{
    return toUnit(m_printMarginRight);
}
double TestChartInfo::printMarginTopCm() const
{
    return Utilities::mmToCm(m_printMarginTop);
}
double TestChartInfo::printMarginBottomCm() const
{
    return Utilities::mmToCm(m_printMarginBottom);
}
double TestChartInfo::printMarginLeftCm() const
{
    return Utilities::mmToCm(m_printMarginLeft);
}
double TestChartInfo::printMarginRightCm() const
{
    return Utilities::mmToCm(m_printMarginRight);
}
void TestChartInfo::setPrintMarginTop(double value)
{
    m_printMarginTop = fromUnit(value);
}
void TestChartInfo::setPrintMarginBottom(double value)
{
    m_printMarginBottom = fromUnit(value);
}
void TestChartInfo::setPrintMarginLeft(double value)
{
    m_printMarginLeft = fromUnit(value);
}
void TestChartInfo::setPrintMarginRight(double value)
{
    m_printMarginRight = fromUnit(value);
}
double TestChartInfo::patchSizeWidthValueCm() const
{
    return Utilities::mmToCm(m_patchSizeWidthValue);
}
void TestChartInfo::setPatchSizeWidthValue(double value)
{
    m_patchSizeWidthValue = fromUnit(value);
}
void TestChartInfo::setPatchSizeHeightValue(double value)
{
    m_patchSizeHeightValue = fromUnit(value);
}
void TestChartInfo::setPatchSizeWidthValueCm(double cm)
{
    m_patchSizeWidthValue = Utilities::cmToMm(cm);
}
void TestChartInfo::setPatchSizeHeightValueCm(double cm)
{
    m_patchSizeHeightValue = Utilities::cmToMm(cm);
}
double TestChartInfo::pageWidth() const
{
    return toUnit(m_pageWidth);
}
double TestChartInfo::pageHeight() const
{
    return toUnit(m_pageHeight);
}
double TestChartInfo::pageWidthCm() const
{
    return Utilities::mmToCm(m_pageWidth);
}
double TestChartInfo::pageHeightCm() const
{
    return Utilities::mmToCm(m_pageHeight);
}
void TestChartInfo::setPageWidth(double value)
{
    m_pageWidth = fromUnit(value);
}
void TestChartInfo::setPageHeight(double value)
{
    m_pageHeight = fromUnit(value);
}
void TestChartInfo::setPageWidthCm(double cm)
{
    m_pageWidth = Utilities::cmToMm(cm);
}
void TestChartInfo::setPageHeightCm(double cm)
{
    m_pageHeight = Utilities::cmToMm(cm);
}

void TestChartInfo::setCalibrationStandard(eDeviceCalibrationStandard standard, int workflowType)
{
    m_calibrationStandard = standard;
    if (workflowType != 7 && workflowType != 13 && workflowType != 15)
        m_defaultCalibrationStandard = standard;
}

PlusNColor TestChartInfo::plusNColor(int number) const
{
    return m_plusNColorInfo->plusNColor(number);
}

bool TestChartInfo::setPlusNColor(int number, const PlusNColor& ink)
{
    return m_plusNColorInfo->setPlusNColor(number, ink);
}

void TestChartInfo::removePlusNColor(int number)
{
    m_plusNColorInfo->removePlusNColor(number);
}

void TestChartInfo::loadPlusNColors()
{
    m_plusNColorInfo->reloadSettings();
}

QString TestChartInfo::plusNColorToString(const PlusNColor& ink) const
{
    return PlusNColorInfo::toString(ink);
}

PlusNColor TestChartInfo::plusNColorFromString(const QString& text) const
{
    return PlusNColorInfo::fromString(text);
}

QList<ZVCT::Patch>& TestChartInfo::patchGroup(const QString& name)
{
    if (name == ZVCT::groupAll)
        return m_chartGroups.allPatches();
    return m_chartGroups.group(name);
}

void TestChartInfo::setPatches(const QList<ZVCT::Patch>& patches, const QString& group)
{
    if (group == ZVCT::groupAll) {
        m_chartGroups.setAllPatches(patches);
        takeSourceSpotsFromPrinted();
    } else {
        m_chartGroups.setGroup(group, patches);
    }
    m_patches = m_chartGroups.allPatches();
    updateSelectedMeasurementCondition();
    emit sgTestChartUpdated();
}

void TestChartInfo::setCorePatches(const QList<ZVCT::Patch>& patches)
{
    setPatches(patches, ZVCT::groupCore);
}

void TestChartInfo::clearCorePatches()
{
    setPatches(QList<ZVCT::Patch>(), ZVCT::groupCore);
}

const QList<ZVCT::Patch>& TestChartInfo::corePatches()
{
    return m_chartGroups.group(ZVCT::groupCore);
}

const QList<ZVCT::Patch>& TestChartInfo::imagePatches()
{
    return m_chartGroups.group(ZVCT::groupImage);
}

const QList<ZVCT::Patch>& TestChartInfo::spotPatches()
{
    return m_chartGroups.group(ZVCT::groupSpot);
}

int TestChartInfo::corePatchCount() const
{
    return m_chartGroups.groupSize(ZVCT::groupCore);
}

int TestChartInfo::imagePatchCount() const
{
    return m_chartGroups.groupSize(ZVCT::groupImage);
}

int TestChartInfo::spotPatchCount() const
{
    return m_chartGroups.groupSize(ZVCT::groupSpot);
}

bool TestChartInfo::setImagePatches(const QList<ZVCT::Patch>& patches, qint64* wouldHold)
{
    const qint64 total = qint64(m_patches.size()) - m_chartGroups.groupSize(ZVCT::groupImage) + patches.size();
    if (wouldHold)
        *wouldHold = total;
    if (!LargestChart::holds(total) && total > m_patches.size()) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("%1 image colours not set: the chart would hold %2 patches, more than %3.")
                .arg(patches.size())
                .arg(total)
                .arg(LargestChart::kPatches));
        return false;
    }
    m_chartGroups.setGroup(ZVCT::groupImage, patches);
    m_patches = m_chartGroups.allPatches();
    updateSelectedMeasurementCondition();
    return true;
}

void TestChartInfo::clearImagePatches()
{
    setImagePatches(QList<ZVCT::Patch>());
}

void TestChartInfo::clearPatches()
{
    m_chartGroups.reset();
    m_sourceSpots.setGroup(ZVCT::groupSpot, QList<ZVCT::Patch>());
    m_patches.clear();
    m_selectedMeasurementCondition = -1;
}

QList<ZVCT::Patch>& TestChartInfo::sourceSpotPatches()
{
    return m_sourceSpots.group(ZVCT::groupSpot);
}

void TestChartInfo::setSourceSpotPatches(const QList<ZVCT::Patch>& patches)
{
    m_sourceSpots.setGroup(ZVCT::groupSpot, patches);
    updateSpotPatches();
}

bool TestChartInfo::appendSourceSpotPatches(const QList<ZVCT::Patch>& patches, qint64* wouldHold)
{
    // Each library is bounded on its own; their sum, as the chart lays them out with their
    // surrounding colours, is bounded here, before anything is kept.
    const qint64 total = patchesWithSpots(
        qint64(m_sourceSpots.groupSize(ZVCT::groupSpot)) + patches.size(), m_colorCorrectionPatchCount);
    if (wouldHold)
        *wouldHold = total;
    if (!LargestChart::holds(total)) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("%1 spot colours not added: the chart would hold %2 patches, more than %3.")
                .arg(patches.size())
                .arg(total)
                .arg(LargestChart::kPatches));
        return false;
    }
    m_sourceSpots.appendToGroup(ZVCT::groupSpot, patches);
    updateSpotPatches();
    return true;
}

void TestChartInfo::takeSourceSpotsFromPrinted()
{
    const QList<ZVCT::Patch>& printed = m_chartGroups.group(ZVCT::groupSpot);
    const int each = patchesPerSpot();
    QList<ZVCT::Patch> sources;
    if (each > 1 && printed.size() % each == 0) {
        for (int i = 0; i < printed.size(); i += each)
            sources.append(printed.at(i));
    } else {
        if (each > 1)
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("%1 spot patches are no clusters of %2: each is taken as a spot colour.")
                    .arg(printed.size())
                    .arg(each));
        sources = printed;
    }
    m_sourceSpots.setGroup(ZVCT::groupSpot, sources);
}

void TestChartInfo::clearSpotPatches()
{
    m_sourceSpots.removeGroup(ZVCT::groupSpot);
    m_chartGroups.removeGroup(ZVCT::groupSpot);
    updateSpotPatches();
}

void TestChartInfo::updateSpotPatches()
{
    const QList<ZVCT::Patch>& source = sourceSpotPatches();
    if (m_colorCorrectionPatchCount == 0 || m_colorCorrectionPatchCount == -1 || source.isEmpty())
        m_chartGroups.setGroup(ZVCT::groupSpot, source);
    else
        generateSpotCorrectionPatches();
    m_patches = m_chartGroups.allPatches();
    updateSelectedMeasurementCondition();
}

void TestChartInfo::generateSpotCorrectionPatches()
{
    const QList<ZVCT::Patch>& source = sourceSpotPatches();
    if (m_colorCorrectionPatchCount == 0 || m_colorCorrectionPatchCount == -1 || source.isEmpty())
        return;
    generateSpotColorCorrection(
        m_optimizeProfile, m_colorCorrectionPatchCount, source, m_chartGroups.group(ZVCT::groupSpot));
    m_chartGroups.rebuildAll();
    if (m_chartGroups.groupSize(ZVCT::groupSpot) == 0)
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Spot color correction patch generation failed."));
}

namespace {

// Stops the correction; its text becomes an information line.
struct SpotCorrectionFailure {
    QString text;
};

SpotCorrectionFailure spotFailure(const QString& location)
{
    return { QStringLiteral("[%1]: KaleonSDKWrapper::generateSpotColorCorrection(): ").arg(location) };
}

} // namespace

bool TestChartInfo::generateSpotColorCorrection(
    const QString& profilePath, int option, const QList<ZVCT::Patch>& source, QList<ZVCT::Patch>& output)
{
    if (profilePath.isEmpty())
        return false;
    QVector<_ZVColor*> inputs;
    _ZVColor** clusters = nullptr;
    int clusterCount = 0;
    const auto releaseAll = [&]() {
        for (_ZVColor* colour : inputs)
            ZVColorRelease(colour);
        inputs.clear();
        if (clusters)
            ZVReleaseChart(clusters, (unsigned long)(clusterCount > 0 ? clusterCount : 0));
        clusters = nullptr;
    };
    bool result = false;
    try {
        const ZVColorSpace space
            = colorSpaceFromIndex(TestChartColorSpace(ZVCT::ColorValue::getProfileColorSpace(profilePath)));
        if (space == kZVColorSpaceUnset)
            throw SpotCorrectionFailure { QStringLiteral(
                "[%1]: KaleonSDKWrapper::generateSpotColorCorrection(): unknown profile colorspace. [%2]")
                                              .arg(VELQUOR_LOCATION, profilePath) };
        for (const ZVCT::Patch& patch : source) {
            ZVCT::ColorValue* device = nullptr;
            if (!patch.targetColor(space, device) || !device)
                throw spotFailure(VELQUOR_LOCATION);
            ZVCT::LabColorValue lab;
            if (!lab.importWithProfile(profilePath, device->coordinates()))
                throw spotFailure(VELQUOR_LOCATION);
            KLStatus status = KL_SUCCESS;
            _ZVColor* copy = ZVColorCopy(static_cast<_ZVColor*>(lab), &status);
            if (status != KL_SUCCESS || !copy) {
                if (copy)
                    ZVColorRelease(copy);
                throw spotFailure(VELQUOR_LOCATION);
            }
            inputs.append(copy);
        }

        KaleonString printerProfile(profilePath);
        KaleonString labProfile(ProfilesDirectory::instance()->labProfilePath());
        KLStatus status = KL_SUCCESS;
        clusters = ZVSpotClusterCreateSpecifiedCount(printerProfile.toUniString(), labProfile.toUniString(),
            inputs.constData(), inputs.size(), &clusterCount, patchCountFromIndex(option), &status);
        if (!clusters || status != KL_SUCCESS) {
            mainLog()->error(
                VELQUOR_LOCATION, QStringLiteral("Error generating spot cluster patches. Error: %1").arg(status));
            throw spotFailure(VELQUOR_LOCATION);
        }

        output.clear();
        ZVCT::PatchVec vec(output);
        if (!vec.zvAddTargets(clusters, (unsigned long)(clusterCount)))
            throw spotFailure(VELQUOR_LOCATION);
        result = true;
    } catch (const SpotCorrectionFailure& failure) {
        mainLog()->info(failure.text);
    } catch (...) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unexpected excpetion."));
    }
    releaseAll();
    return result;
}

bool TestChartInfo::addSpotColors(const QVector<_ZVColor*>& colors, qint64* wouldHold)
{
    QList<ZVCT::Patch> added;
    ZVCT::PatchVec vec(added);
    if (!vec.zvAddTargets(colors.constData(), (unsigned long)(colors.size()))) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Could not append ZVColorRefs into list of patches"));
        return false;
    }
    if (!vec.updateTargetsWithProfile(m_optimizeProfile)) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Failed to convert spectral color to lab or lab to profile color space. [%1]")
                .arg(m_optimizeProfile));
        return false;
    }
    return appendSourceSpotPatches(added, wouldHold);
}

void TestChartInfo::updateSourceSpotTargets()
{
    ZVCT::PatchVec vec(sourceSpotPatches());
    if (!vec.updateTargetsWithProfile(m_optimizeProfile)) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Failed to convert target colors with profile [%1]").arg(m_optimizeProfile));
        return;
    }
    updateSpotPatches();
}

bool TestChartInfo::hasMeasurements() const
{
    return ZVCT::PatchVec(queried(m_patches)).hasMeasuredColor(printOrDisplaySpaces());
}

bool TestChartInfo::hasIncompleteMeasurements() const
{
    return ZVCT::PatchVec(queried(m_patches)).hasIncompleteMeasuredColor(printOrDisplaySpaces());
}

bool TestChartInfo::hasMeasurementsForCondition(eIlluminationMode mode) const
{
    return ZVCT::PatchVec(queried(m_patches)).hasMeasuredColor(printOrDisplaySpaces(), mode);
}

bool TestChartInfo::hasAnyMeasurement() const
{
    const ZVCT::ByFirstColorSpace printSpaces { ZVCT::ColorValue::printMeasurementColorSpaces() };
    return ZVCT::PatchVec(queried(m_patches)).hasAtLeastOneMeasuredColor(printSpaces);
}

bool TestChartInfo::hasM0Measurements() const
{
    return std::any_of(m_patches.cbegin(), m_patches.cend(), [](const ZVCT::Patch& patch) {
        ZVCT::MeasuredColorValue* measured = nullptr;
        return patch.measuredColor(eIlluminationM0, measured);
    });
}

void TestChartInfo::clearMeasurements()
{
    ZVCT::PatchVec(m_patches).clearMeasurements();
    m_selectedMeasurementCondition = -1;
}

QMap<int, int> TestChartInfo::unmeasuredPatchesByPage() const
{
    QMap<int, int> unmeasured;
    for (const ZVCT::Patch& patch : m_patches)
        if (patch.measuredColors().isEmpty())
            ++unmeasured[patch.location().page < 0 ? -1 : patch.location().page];
    return unmeasured;
}

QMap<int, int> TestChartInfo::unmeasuredPatchesByPage(const ZVCT::IlluminationModeList& conditions) const
{
    if (conditions.isEmpty())
        return unmeasuredPatchesByPage();
    QMap<int, int> unmeasured;
    for (const ZVCT::Patch& patch : m_patches) {
        const bool whole = std::all_of(conditions.cbegin(), conditions.cend(), [&patch](eIlluminationMode mode) {
            ZVCT::MeasuredColorValue* measured = nullptr;
            return patch.measuredColor(mode, measured) && measured;
        });
        if (!whole)
            ++unmeasured[patch.location().page < 0 ? -1 : patch.location().page];
    }
    return unmeasured;
}

QString TestChartInfo::pagesText(QList<int> pages)
{
    pages.removeAll(-1);
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    if (pages.isEmpty())
        return QString();
    if (pages.size() == 1)
        return tr("page %1").arg(pages.first());
    QStringList first;
    for (int i = 0; i + 1 < pages.size(); ++i)
        first << QString::number(pages[i]);
    return tr("pages %1 and %2").arg(first.join(QStringLiteral(", "))).arg(pages.last());
}

void TestChartInfo::measurementConditions(ZVCT::IlluminationModeList& conditions) const
{
    if (!m_patches.isEmpty())
        conditions.append(m_patches.first().mConditionList());
}

void TestChartInfo::updateSelectedMeasurementCondition()
{
    if (!hasAnyMeasurement()) {
        m_selectedMeasurementCondition = -1;
        return;
    }
    ZVCT::IlluminationModeList conditions;
    measurementConditions(conditions);
    if (conditions.contains(eIlluminationMode(m_selectedMeasurementCondition)))
        return;
    m_selectedMeasurementCondition = conditions.isEmpty() ? -1 : conditions.first();
}

void TestChartInfo::setMeasurementCondition(int condition, int workflowType)
{
    m_measurementCondition = condition;
    // Optimisation, printer QA and data analysis measure against data of their own.
    if (workflowType != 7 && workflowType != 13 && workflowType != 15)
        m_defaultMeasurementCondition = condition;
}

int TestChartInfo::computedPageCount() const
{
    const double perPage = double(m_numberPatchRows) * m_numberPatchColumns;
    if (perPage <= 0)
        return 1;
    return int(std::ceil(m_patches.size() / perPage));
}

int TestChartInfo::columnsOnPage(int page) const
{
    const int columns = m_numberPatchColumns;
    if (m_measurementDevice != MeasurementDeviceRailvoCompatibility)
        return columns;
    // The last page holds only the columns its remaining patches fill, a column per rows patches.
    const double rows = m_numberPatchRows;
    const double perPage = rows * columns;
    const double count = m_patches.size();
    const double last = std::ceil(count / perPage);
    if (page != last)
        return columns;
    return int(columns - std::floor((perPage * page - count) / rows));
}

int TestChartInfo::rowsOnPage(int page) const
{
    if (page > 0 && m_rowsPerPage.size() >= 2 && page < m_rowsPerPage.size())
        return m_rowsPerPage.at(page - 1);
    const int kind = m_measurementDevice;
    if (kind < MeasurementDeviceSpectrel || kind > MeasurementDeviceFerrantMeter || kind == MeasurementDeviceLumivar)
        return -1;
    const int rows = m_numberPatchRows;
    if (kind != MeasurementDeviceSpectrel && kind != MeasurementDeviceSpectrel2)
        return rows;
    // The last page holds only the rows its remaining patches fill, a row per columns patches.
    const double columns = m_numberPatchColumns;
    const double perPage = rows * columns;
    const double count = m_patches.size();
    const double pages = perPage > 0 ? std::ceil(count / perPage) : 1;
    if (page < pages)
        return rows;
    if (columns <= 0)
        return 0;
    return int(std::ceil((count - (pages - 1) * perPage) / columns));
}

QString TestChartInfo::measurementDeviceName() const
{
    return allMeasurementDeviceNames().value(m_measurementDevice);
}

int TestChartInfo::engineChartType(int type)
{
    static const int engineTypes[] = { 1, 2, 3, 4, 0, 5, 6, 7, 8, 9, 10, 11, 12, 18, 17, 13, 14, 15, 16 };
    constexpr unsigned count = sizeof(engineTypes) / sizeof(engineTypes[0]);
    // Negative types compare as large ones: linearization charts and anything unknown give 19.
    return unsigned(type) < count ? engineTypes[type] : 19;
}
