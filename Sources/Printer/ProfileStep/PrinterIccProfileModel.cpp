/*
 * Backs the printer profile step: it fills in profile settings, proposes a file name, judges
 * whether the measured data suffice and hands the build to a worker thread. The chart, settings
 * and related objects come in as pointers, and the current workflow type, read from WorkflowModel,
 * picks the branch in many methods. A build passes through the data and profile checks, then
 * startProfileCreation, where the base class must start before the thread is used. Beside that, a
 * SHA-1 over the patches tells new data from data already shown, so that the step resets only on a
 * real change.
 */
#include "PrinterIccProfileModel.h"

#include <QCryptographicHash>
#include <QFileInfo>

#include "ColorValue.h"
#include "MainLog.h"
#include "MeasuredColorValue.h"
#include "OBCInfo.h"
#include "Patch.h"
#include "ProfileBuildThread.h"
#include "ProfileSettingsInfo.h"
#include "StringsFactory.h"
#include "TestChartInfo.h"
#include "Utilities.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"

// The pointers are stored as given and may be null. The public methods test them before use, so a
// model without a chart or settings answers with empty values or false.
PrinterIccProfileModel::PrinterIccProfileModel(TestChartInfo* chart, ProfileSettingsInfo* settings,
    LightingInfo* lighting, OBCInfo* obcInfo, PlusNColorInfo* plusNColors)
    : IccProfileModel(nullptr)
    , m_chart(chart)
    , m_settings(settings)
    , m_lighting(lighting)
    , m_obcInfo(obcInfo)
    , m_plusNColors(plusNColors)
{
}

void PrinterIccProfileModel::setWorkflowType(eWorkflowType type, TestChartColorSpace colorSpace)
{
    // Both members are set before resetForWorkflowType runs, so the reset already sees the new
    // type and colour space.
    m_type = type;
    m_colorSpace = colorSpace;
    resetForWorkflowType();
    if (m_initializeData)
        resetProfileName();
    // A loaded Basic workflow keeps the settings its file holds; a new one starts from Basic's.
    if (WorkflowModel::getCurrentWorkflowType() != 5 || !m_settings || !m_initializeData)
        return;
    // Order matters: the defaults go in first, then the plus-N colours, and the colour space
    // values last, so that setDefaults cannot overwrite them.
    m_settings->setDefaults(true);
    if (m_plusNColors)
        m_settings->setPlusNColorInfo(m_plusNColors, false);
    applyEasyColorSpace(int(colorSpace));
}

// Needs a non-null m_settings, which both callers check first. Colour space 1 gets maximum black
// and an ink limit of 400; for another value, say 0, maximum black is off and the limit is 300.
void PrinterIccProfileModel::applyEasyColorSpace(int colorSpace)
{
    m_settings->setColorSpace(colorSpace);
    m_settings->useMaximumBlack = colorSpace == 1;
    m_settings->setUseIntelligentBlack(true);
    m_settings->setInkLimit(colorSpace == 1 ? 400 : 300);
}

void PrinterIccProfileModel::resetProfileName()
{
    if (m_settings)
        m_settings->setProfileFilename(QString());
}

void PrinterIccProfileModel::setProfileName(const QString& name)
{
    if (m_settings)
        m_settings->setProfileFilename(name);
}

// Although const, this writes the proposed name into the settings. The first call settles the name
// and later calls return it unchanged, even if the chart title changes, until the stored name is
// cleared.
QString PrinterIccProfileModel::getProfileName() const
{
    if (!m_settings)
        return QString();
    if (!m_settings->profileFilename().isEmpty())
        return m_settings->profileFilename();
    // For Japanese and Chinese the chart title is replaced by a text built from the patch count,
    // so the default name below serves only other languages with an empty title.
    QString base = chartTitle();
    const QString language = Utilities::languageCode();
    if (language.startsWith(QLatin1String("ja")) || language.startsWith(QLatin1String("zh")))
        base = tr("Chart %1 Patches").arg(getPatchCount());
    QString name = base.isEmpty() ? tr("Default Profile Name") : base;
    // The suffix goes on before the extension: a title "Proof" becomes "Proof_opt" and then gets
    // the profile extension. A name that already ends in "_opt" is not given a second one.
    if (WorkflowModel::getCurrentWorkflowType() == 7 && !name.endsWith(QLatin1String("_opt")))
        name += QLatin1String("_opt");
    if (QFileInfo(name).completeSuffix().isEmpty())
        name += WorkspaceUtilities::getProfileExtension();
    // Numbered past the profiles already saved: Create never replaces one under a name the user
    // did not type.
    name = unusedProfileName(name);
    m_settings->setProfileFilename(name);
    return name;
}

bool PrinterIccProfileModel::isDataComplete() const
{
    if (!m_chart || m_chart->patches().isEmpty())
        return false;
    // Workflow 8 ignores the selected condition: it needs M0 and M2 readings together, plus an OBC
    // chart with patches and gray patch indexes.
    if (WorkflowModel::getCurrentWorkflowType() == 8) {
        return m_chart->hasMeasurementsForCondition(eIlluminationM0)
            && m_chart->hasMeasurementsForCondition(eIlluminationM2) && m_obcInfo && !m_obcInfo->patches().isEmpty()
            && m_obcInfo->hasGrayPatchIndexes();
    }
    return m_chart->hasMeasurementsForCondition(eIlluminationMode(m_chart->selectedMeasurementCondition()));
}

// Explains a false result of isDataComplete and tests in the same order, from no chart down to
// single unmeasured patches. It does not itself check that something is missing, so call it only
// after that result.
QString PrinterIccProfileModel::missingDataText() const
{
    if (!m_chart || m_chart->patches().isEmpty())
        return tr("There is no chart yet: choose a patch set and print its test chart, then measure it.");
    if (WorkflowModel::getCurrentWorkflowType() == 8)
        return tr("The profile needs the chart measured in M0 and in M2 and the optical brightener step's gray "
                  "chart: finish the Measurement and OBC steps first.");
    if (!m_chart->hasAnyMeasurement())
        return tr("The chart has not been measured yet: measure it on the Measurement step or load a measurement "
                  "file, then create the profile.");
    // What is missing, by count and by page, so the user knows which sheet to measure again.
    const QMap<int, int> unmeasured = m_chart->unmeasuredPatchesByPage();
    // Adds up the counts of the pages: 3 unmeasured patches on page 1 and 4 on page 2 give 7.
    int missing = 0;
    for (int count : unmeasured)
        missing += count;
    const QString pages = TestChartInfo::pagesText(unmeasured.keys());
    // A count of zero would read as "0 of its patches", so this case speaks of the measurement
    // condition instead.
    if (missing == 0)
        return tr("The chart is not measured completely in its measurement condition: measure it again on the "
                  "Measurement step, then create the profile.");
    const QString which = pages.isEmpty()
        ? tr("%1 of its %2 patches have no measurement").arg(missing).arg(m_chart->patches().size())
        : tr("%1 of its %2 patches, on %3, have no measurement").arg(missing).arg(m_chart->patches().size()).arg(pages);
    return tr("The chart is not measured completely: %1. Measure them on the Measurement step, then create the "
              "profile.")
        .arg(which);
}

QString PrinterIccProfileModel::getHotFolderPath() const
{
    return isHotFolderSelected() ? lastHotFolderSelected() : QString();
}

int PrinterIccProfileModel::getPatchCount() const
{
    return m_chart ? m_chart->patches().size() : 0;
}

bool PrinterIccProfileModel::isMeasurementComplete() const
{
    return m_chart && m_chart->hasMeasurements();
}

PatchList_t PrinterIccProfileModel::getPatches() const
{
    return m_chart ? m_chart->patches() : PatchList_t();
}

// The base class check comes first and its message stands if it fails. Only workflow 7 needs more:
// the profile to optimize must still exist as a file. A null chart gives an empty path, which is
// refused too.
bool PrinterIccProfileModel::checkBeforeProfileCreation(QString& message)
{
    if (!IccProfileModel::checkBeforeProfileCreation(message))
        return false;
    if (WorkflowModel::getCurrentWorkflowType() != 7)
        return true;
    const QString path = m_chart ? m_chart->optimizeProfile() : QString();
    if (!path.isEmpty() && QFileInfo(path).isFile())
        return true;
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("Could not find profile path [%1] for optimization. Perhaps the internal name no longer "
                       "matches the real file name on disk.")
            .arg(path));
    message = tr("The selected profile \"%1\" could not be found on your computer.\nPlease go back and select a "
                 "valid profile on the Patch Set page.")
                  .arg(QFileInfo(path).fileName());
    return false;
}

bool PrinterIccProfileModel::includeCxfData() const
{
    return m_settings && m_settings->embedCxfData();
}

void PrinterIccProfileModel::setIncludeCxfData(bool include)
{
    if (m_settings)
        m_settings->setEmbedCxfData(include);
}

bool PrinterIccProfileModel::isBuildSuccessful(bool result, int status) const
{
    // The engine's cancel (53) made nothing; 79 is a profile made.
    return result && (status == 0 || status == 79);
}

bool PrinterIccProfileModel::startProfileCreation()
{
    if (!m_chart || !m_settings || !m_lighting) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("The printer profile has no chart, settings or lighting."));
        return false;
    }
    // The Basic road's printer page settles the chart's colour space after the workflow began,
    // and the user has no settings step: the build takes the chart's.
    if (WorkflowModel::getCurrentWorkflowType() == 5 && m_chart->colorSpace() >= 0
        && m_chart->colorSpace() != m_settings->colorSpace())
        applyEasyColorSpace(m_chart->colorSpace());
    // The settings are final by this point. The thread and the temporary path used below belong to
    // the base class and are touched only once its start has succeeded.
    if (!IccProfileModel::startProfileCreation())
        return false;
    if (WorkflowModel::getCurrentWorkflowType() == 8) {
        if (!m_obcInfo) {
            mainLog()->error(VELQUOR_LOCATION, QStringLiteral("The optical-brightener profile has no OBC chart."));
            // The base start has already succeeded here, so the flag is cleared by hand. Left set,
            // it would make onDataMaybeChanged return early although no build runs.
            m_profilingRunning = false;
            return false;
        }
        m_profilingThread->startOBCProfileCreation(m_chart, m_settings, m_lighting, m_obcInfo, m_tempProfilePath);
    } else {
        m_profilingThread->startPrinterProfileCreation(m_chart, m_settings, m_lighting, m_tempProfilePath);
    }
    return true;
}

QString PrinterIccProfileModel::chartTitle() const
{
    return m_chart ? m_chart->titleString() : QString();
}

void PrinterIccProfileModel::setChartTitle(const QString& title)
{
    if (m_chart)
        m_chart->setTitleString(title);
}

QStringList PrinterIccProfileModel::hotFolders() const
{
    return WorkflowSettings::instance()->hotFolders();
}

QString PrinterIccProfileModel::lastHotFolderSelected() const
{
    return WorkflowSettings::instance()->lastHotFolderSelected();
}

// No selection is stored as the "none" text itself, so the test compares with that text and not
// with an empty string.
bool PrinterIccProfileModel::isHotFolderSelected() const
{
    return lastHotFolderSelected() != StringsFactory::getInstance()->noneText;
}

void PrinterIccProfileModel::selectHotFolder(const QString& folder)
{
    WorkflowSettings::instance()->setLastHotFolderSelected(folder);
    updateReadyToMakeProfile();
}

void PrinterIccProfileModel::addHotFolder(const QString& path)
{
    selectHotFolder(path);
    QStringList folders = hotFolders();
    folders.append(path);
    WorkflowSettings::instance()->setHotFolders(folders);
    emit sgUpdateView();
}

// The first remaining folder becomes the selected one, whichever was selected before: removing B
// from A, B, C selects A.
void PrinterIccProfileModel::removeHotFolder(const QString& name)
{
    QStringList folders = hotFolders();
    folders.removeOne(name);
    WorkflowSettings::instance()->setHotFolders(folders);
    // An empty list falls back to "None".
    selectHotFolder(folders.isEmpty() ? StringsFactory::getInstance()->noneText : folders.first());
    emit sgUpdateView();
}

void PrinterIccProfileModel::onTestChartInfoUpdated()
{
    IccProfileModel::onTestChartInfoUpdated();
}

void PrinterIccProfileModel::proposeNameForNewData()
{
    if (!m_settings)
        return;
    // The name shown or typed was for the data before: the new data get the chart's own again.
    m_settings->setProfileFilename(QString());
    // Called for its side effect: with the stored name empty, it builds a new proposal and saves
    // it in the settings.
    getProfileName();
}

namespace {

// The count goes in before the values so that list borders change the hash: 1, 2 followed by 3
// differs from 1 followed by 2, 3. Values enter as raw bytes, so the smallest change in a double
// counts.
void addNumbers(QCryptographicHash& hash, const QVector<double>& numbers)
{
    const int count = numbers.size();
    hash.addData(reinterpret_cast<const char*>(&count), sizeof count);
    if (count > 0)
        hash.addData(reinterpret_cast<const char*>(numbers.constData()), int(sizeof(double)) * count);
}

void addNumber(QCryptographicHash& hash, int number)
{
    hash.addData(reinterpret_cast<const char*>(&number), sizeof number);
}

// A missing value adds -1 and no coordinates, so its place in the sequence still shows in the
// hash.
void addValue(QCryptographicHash& hash, const ZVCT::ColorValue* value)
{
    addNumber(hash, value ? int(value->colorSpace()) : -1);
    if (value)
        addNumbers(hash, value->coordinates());
}

// Each patch's first target (its device values) and the first value of each condition's reading
// (what the instrument or file gave): the values added beside them later, such as Lab computed
// from a spectrum, are not new data.
void addPatches(QCryptographicHash& hash, const QList<ZVCT::Patch>& patches)
{
    addNumber(hash, patches.size());
    for (const ZVCT::Patch& patch : patches) {
        addValue(hash, patch.targetColors().isEmpty() ? nullptr : patch.targetColors().first());
        addNumber(hash, patch.measuredColors().size());
        for (const ZVCT::MeasuredColorValue* measured : patch.measuredColors()) {
            addNumber(hash, measured ? int(measured->measurementCondition()) : -1);
            if (measured)
                addValue(hash, measured->colorValues().isEmpty() ? nullptr : measured->colorValues().first());
        }
    }
}

} // namespace

// The result depends on patch order as well as on values. OBC data enter only in workflow 8, so
// changes to them elsewhere do not count as new data. Without a chart the hash is still 20 bytes
// long and differs from an empty m_shownData.
QByteArray PrinterIccProfileModel::dataFingerprint() const
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (m_chart) {
        addNumber(hash, m_chart->selectedMeasurementCondition());
        addPatches(hash, m_chart->patches());
    }
    if (m_obcInfo && WorkflowModel::getCurrentWorkflowType() == 8) {
        addNumber(hash, m_obcInfo->glossLevel());
        addNumber(hash, int(m_obcInfo->grayChartType()));
        const QVector<int> greys = m_obcInfo->grayPatchIndexes();
        addNumber(hash, greys.size());
        for (int index : greys)
            addNumber(hash, index);
        addPatches(hash, m_obcInfo->patches());
    }
    return hash.result();
}

// Sets the baseline that onDataMaybeChanged compares with. Until it is called again, later changes
// are measured against this moment.
void PrinterIccProfileModel::keepShownData()
{
    m_shownData = dataFingerprint();
}

// Does nothing during a build, before a profile path exists, or when the data match the baseline.
// The hash is tested last because it walks through all patches, and the two cheap tests can spare
// that work. The baseline is not renewed in this method.
void PrinterIccProfileModel::onDataMaybeChanged()
{
    if (m_profilingRunning || m_currentProfilePath.isEmpty() || dataFingerprint() == m_shownData)
        return;
    onTestChartInfoUpdated();
}
