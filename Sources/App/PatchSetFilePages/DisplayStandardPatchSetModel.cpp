/*
 * Builds the device colours for a chosen standard, along one of two roads. The built-in chart is
 * read from a compiled-in resource and its spectra are converted straight into the model's patch
 * list. A printing standard takes two calls: loadStandardFile keeps the chart's patches aside,
 * then loadReferenceFile matches them with a reference measurement and fills the patch list from
 * the result. The second call relies on the type and patches the first one stored. Both roads go
 * through Lab and the target profile, so that profile must be set beforehand.
 */
#include "DisplayStandardPatchSetModel.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

#include "CGATSFile.h"
#include "CGATSOptionsInfo.h"
#include "Cxf3MeasurementFile.h"
#include "Cxf3PatchSetFile.h"
#include "CxfIO.h"
#include "CxfWrapper.h"
#include "DataAnalysisModel.h"
#include "Exception.h"
#include "LabColorValue.h"
#include "MainLog.h"
#include "MeasuredColorValue.h"
#include "PatchVec.h"
#include "PrinterOptionTables.h"
#include "ReferenceConditionNames.h"
#include "ReferenceQASettingsModel.h"
#include "SpectralColorValue.h"
#include "TestChartInfo.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"
#include "WorkspaceUtilities.h"

// Outside any namespace, as the resource initialiser must be.
static void initPatchSetResources()
{
    Q_INIT_RESOURCE(PatchSetResources);
}

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

bool isQAWorkflow()
{
    const int type = WorkflowModel::getCurrentWorkflowType();
    return type == eWorkflowDisplayQA || type == eWorkflowProjectorQA;
}

// Outside the two QA workflows the user's selection stays as it is. Data set 2 is set here,
// whereas the custom patch set model sets data set 1.
void selectDataSetBCondition(int condition)
{
    if (!isQAWorkflow())
        return;
    if (DataAnalysisModel* analysis = WorkflowPages::instance().dataAnalysisModel)
        analysis->setSelectedMeasurementCondition(2, eIlluminationMode(condition));
}

// The reader's version probe tells the user itself; only files of a known version reach it.
bool hasKnownVersion(const QString& path)
{
    QString text;
    if (!CxfIO::readTextFile(path, text))
        return false;
    const int version = Cxf3PatchSetFile::textVersion(text);
    return version == 2 || version == 3;
}

// The reference's Lab value; a reference measured only spectrally gives its D50 value.
bool measuredLab(ZVCT::MeasuredColorValue& measured, ZVCT::LabColorValue& lab)
{
    ZVCT::ColorValue* value = nullptr;
    ZVCT::LabColorValue* held = nullptr;
    // A stored Lab value comes before the spectrum here, the reverse of the custom patch set
    // model. A Lab entry that does not cast ends in false and is not replaced by a conversion.
    if (measured.colorValue(kZVColorSpaceLab, value) && value) {
        if (!value->toLab(held) || !held)
            return false;
        lab = *held;
        return true;
    }
    return measured.convertToDefaultLab(lab);
}

// The printing condition of the standard the name stands for, as the build's own table spells it;
// empty when the name is none of them.
QString conditionOf(int standard, const QString& name)
{
    // The comparison is exact, case included. Callers use a non-empty result as the sign that the
    // name is a known condition.
    for (const QString& condition : buildReferenceConditionNames(standard))
        if (condition == name)
            return condition;
    return QString();
}

// The colour engine's stream, closed on every road out.
struct StreamCloser {
    // unique_ptr calls this only for a non-null handle, so a stream that failed to open is not
    // closed.
    void operator()(ZVStreamHandle stream) const { CxfWrapper::closeCxfStream(stream); }
};
using OpenStream = std::unique_ptr<std::remove_pointer_t<ZVStreamHandle>, StreamCloser>;

} // namespace

const QString DisplayStandardPatchSetModel::kMosaixResource = QStringLiteral(":/text/mosaix24_spectral.cxf");

DisplayStandardPatchSetModel::DisplayStandardPatchSetModel()
{
    // Registers the compiled-in resources before any load, since kMosaixResource is a ":/" path
    // that can be opened only once they are registered.
    initPatchSetResources();
}

DisplayStandardPatchSetModel::~DisplayStandardPatchSetModel() = default;

QString DisplayStandardPatchSetModel::standardChartPath(int type)
{
    switch (type) {
    case 0:
        return WorkspaceUtilities::getWedgeLayoutsFolder(TestChartColorSpaceCMYK)
            + QStringLiteral("IDEAlliance ISO 12647-7 Digital Control Strip 2009 Spectrel.txf");
    case 1:
        return WorkspaceUtilities::getWedgeLayoutsFolder(TestChartColorSpaceCMYK)
            + QStringLiteral("Ugra-FOGRA Mediawedge CMYK v3 AED Spectrel.txf");
    case 2:
        return WorkspaceUtilities::getTestChartsFolder(TestChartColorSpaceCMYK)
            + QStringLiteral("IT8.7-4 CMYK visual 1P Sheetra.txf");
    case 3:
        return WorkspaceUtilities::getTestChartsFolder(TestChartColorSpaceCMYK)
            + QStringLiteral("IT8.7-3 CMYK visual 1P Railvo Scan FV5.txf");
    default:
        return QString();
    }
}

QString DisplayStandardPatchSetModel::referenceFilePath(const QString& referenceName)
{
    // No separator is added, so the folder text has to end with one. The name "X" gives the folder
    // followed by "X.mxf".
    return WorkspaceUtilities::getReferenceMeasurementsFolder(TestChartColorSpaceCMYK) + referenceName
        + QStringLiteral(".mxf");
}

QString DisplayStandardPatchSetModel::userReferenceFileName(const QString& condition)
{
    return condition + QStringLiteral(".txt");
}

bool DisplayStandardPatchSetModel::readUserReference(
    const QString& condition, TestChartInfo& chart, QString& path, QString& reason)
{
    // The name is the build's own, never the user's text.
    const QString folder = WorkspaceUtilities::getReferenceMeasurementsFolder(TestChartColorSpaceCMYK);
    const QString name = userReferenceFileName(condition);
    // Written back before the checks: the caller replaces its .mxf path with this one and names it
    // in later log lines and in the refusal.
    path = folder + name;
    if (!QFileInfo::exists(path)) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("No reference data for %1: this build does not carry it and %2 is missing")
                .arg(condition, path));
        reason = tr("The reference data of %1 does not come with this program: place its CGATS data set \"%2\" in "
                    "the folder %3.")
                     .arg(condition, name, QDir::toNativeSeparators(folder));
        return false;
    }
    // Outside input: the program's CGATS reader bounds its size, lines and rows.
    CGATSOptionsInfo options;
    const std::unique_ptr<CGATSFile> reader(CGATSFile::createFromFile(path, options));
    // No reader for the file counts as a failed read, so the single check below covers both cases.
    const int status = reader ? reader->read(path, chart, nullptr) : int(CGATSFile::ReadFailed);
    // A data set that reads well but holds no patches is refused too; it then gets the general
    // "cannot be read" sentence.
    if (status != CGATSFile::ReadOk || chart.patches().isEmpty()) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("The reference data set %1 does not read (%2)").arg(path).arg(status));
        reason = status == CGATSFile::ReadConditionUnknown
            ? tr("The CGATS data set %1 of %2 does not state its measurement condition.").arg(path, condition)
            : tr("The CGATS data set %1 of %2 cannot be read.").arg(path, condition);
        return false;
    }
    return true;
}

void DisplayStandardPatchSetModel::resetStandard()
{
    m_standardType = kMosaixStandard;
    // Type and chart patches are dropped together because loadReferenceFile uses them as a pair.
    m_standardPatches.clear();
    BasePatchSetModel::clearPatches(false);
}

bool DisplayStandardPatchSetModel::loadStandardFile(int type, bool& hasReferences, QString* reason)
{
    // Kept for loadReferenceFile, which looks up the printing conditions of this number.
    m_standardType = type;
    if (type == 4 || type == 5) {
        // Set before the load, so the page knows whether to offer references even when the chart
        // fails.
        hasReferences = false;
        return loadCheckerChart(reason);
    }
    hasReferences = true;
    // Types 4 and 5 have already returned, so what passes this check is 0 to 3, the types
    // standardChartPath has a file for.
    if (type < 0 || type > 5) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unsupported standardPatchSetType"));
        return false;
    }
    const QString path = standardChartPath(type);
    std::unique_ptr<Cxf3PatchSetFile> file;
    try {
        int version = 0;
        // An unknown version leaves the pointer null, as does an exception, and both end in the
        // one error below.
        if (hasKnownVersion(path))
            file.reset(Cxf3PatchSetFile::open(path, version));
    } catch (const Exception&) {
        file.reset();
    }
    if (!file) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error opening stream from file: %1").arg(path));
        return false;
    }
    // Read whatever the current workflow's colour space: the charts are CMYK and the QA
    // workflows are not.
    TestChartInfo chart;
    if (!file->load(chart)) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to deserialize and update from file: %1").arg(path));
        return false;
    }
    // Only the chart is kept here. The patch list stays as it was and no signal goes out until a
    // reference has been matched.
    m_standardPatches = chart.patches();
    return true;
}

bool DisplayStandardPatchSetModel::loadCheckerChart(QString* reason)
{
    const QString profile = targetColorProfilePath();
    // A reference to the model's own list: what is added or cleared below changes the model at
    // once, so the failure roads empty it.
    PatchList_t& list = patches();
    if (profile.isEmpty() || !QFileInfo::exists(profile)) {
        displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("No display profile active for DisplayName: %1").arg(profile));
        list.clear();
        return false;
    }
    list.clear();
    CxfWrapper* cxf = CxfWrapper::getInstance();
    OpenStream stream(cxf->openCxfStream(kMosaixResource));
    if (!stream) {
        displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Error opening Checker Color Chart resource: %1").arg(kMosaixResource));
        return false;
    }
    QVector<ZVColorRef> colors;
    if (!cxf->readMeasurementColors(stream.get(), colors)) {
        displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Error reading Checker Color Chart resource: %1").arg(kMosaixResource));
        return false;
    }
    ZVCT::PatchVec vec(list);
    // The loop below expects one patch for each colour read; a differing count is treated as a
    // failure.
    if (!vec.zvAddMeasurements(eIlluminationEmissive, colors.constData(), static_cast<unsigned long>(colors.size()))
        || list.size() != colors.size()) {
        displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("zvAddMeasurements() failed or size mismatch: %1").arg(kMosaixResource));
        list.clear();
        return false;
    }
    // The colours are in memory now, so the stream is closed here rather than held open through
    // the conversions.
    stream.reset();

    // Empties the list on any failure, so a chart with only some patches converted is never left
    // behind. For instance, a failure at patch 10 also drops the nine already done.
    auto fail = [&](const QString& text) {
        displayLog()->error(VELQUOR_LOCATION, text);
        list.clear();
        return false;
    };
    for (ZVCT::Patch& patch : list) {
        ZVCT::MeasuredColorValue* measured = nullptr;
        if (!patch.measuredColor(eIlluminationEmissive, measured) || !measured)
            return fail(QStringLiteral("MeasuredColor(Emissive) failed."));
        ZVCT::ColorValue* value = nullptr;
        ZVCT::SpectralColorValue* spectral = nullptr;
        if (!measured->colorValue(kZVColorSpaceSpectral, value) || !value || !value->toSpectral(spectral) || !spectral)
            return fail(
                QStringLiteral("Error converting spectral to lab; Spectral not available: %1").arg(kMosaixResource));
        // The unique_ptr owns the Lab value until the measured colour has accepted it, so a
        // refused add frees it. After acceptance it must be released, or it would be deleted
        // twice; held keeps pointing at it for the conversion that follows.
        auto lab = std::make_unique<ZVCT::LabColorValue>();
        if (!spectral->convertTo(*lab, kZVIlluminantD50, kZVObserver2Degree))
            return fail(QStringLiteral("Error converting spectral to lab: %1").arg(kMosaixResource));
        ZVCT::LabColorValue* held = lab.get();
        if (!measured->addColorValue(lab.get()))
            return fail(QStringLiteral("Error converting spectral to lab: %1").arg(kMosaixResource));
        lab.release();
        ZVCT::ColorValue* device = nullptr;
        if (!held->convertWithProfile(profile, device) || !device || !patch.addTargetColor(device)) {
            // Reached with a null pointer when the conversion gave nothing, which delete ignores,
            // or with a value the patch did not accept, which is still ours to free.
            delete device;
            // Without its patches the chart cannot be measured: the user is told why, not left
            // before a run that never starts.
            if (reason)
                *reason = tr("The colours of the chart cannot be converted through the display's profile %1, so "
                             "the display cannot be checked with it.")
                              .arg(QDir::toNativeSeparators(profile));
            return fail(
                QStringLiteral("Error converting Lab to device: %1; ProfileName: ").arg(kMosaixResource) + profile);
        }
    }
    // Selection, name and signal wait until every patch is converted, so listeners see a complete
    // chart.
    selectDataSetBCondition(eIlluminationEmissive);
    setPatchSetName(QStringLiteral("Mosaix") + QChar(0x00AE) + QStringLiteral(" 24 Patch"));
    emit sgPatchesChanged();
    return true;
}

// Runs in three steps: read the reference into a local chart, match it with the stored standard
// patches, then convert each matched patch into a new list. The patch list and name change only
// when all three succeed.
bool DisplayStandardPatchSetModel::loadReferenceFile(const QString& referenceName, QString* reason)
{
    QString refusal;
    const auto refuse = [&] {
        // Written on every refusal, even when empty, so the caller's string cannot keep the text
        // of an earlier failure.
        if (reason)
            *reason = refusal;
        return false;
    };
    QString path = referenceFilePath(referenceName);
    const QString condition = conditionOf(m_standardType, referenceName);
    // The .mxf file comes first: the user's data set is tried only for a known condition without
    // one. An unknown name with no .mxf goes down the other road and fails there with an empty
    // reason.
    const bool userData = !condition.isEmpty() && !QFileInfo::exists(path);
    TestChartInfo chart;
    if (userData) {
        if (!readUserReference(condition, chart, path, refusal))
            return refuse();
    } else {
        std::unique_ptr<Cxf3MeasurementFile> file;
        try {
            int version = 0;
            if (hasKnownVersion(path))
                file.reset(Cxf3MeasurementFile::open(path, version));
        } catch (const Exception&) {
            file.reset();
        }
        if (!file) {
            mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error opening stream from file: %1").arg(path));
            return refuse();
        }
        if (!file->load(chart, WorkflowModel::getCurrentWorkflowType())) {
            mainLog()->error(
                VELQUOR_LOCATION, QStringLiteral("Failed to deserialize and update from file: %1").arg(path));
            return refuse();
        }
    }
    selectDataSetBCondition(chart.selectedMeasurementCondition());

    // The program's reference-QA model matches; without the main window a model of our own does.
    std::unique_ptr<ReferenceQASettingsModel> own;
    ReferenceQASettingsModel* reference = WorkflowPages::instance().referenceQASettingsModel;
    if (!reference) {
        // Declared outside the block so that the substitute lives until the match is done.
        own = std::make_unique<ReferenceQASettingsModel>(nullptr, nullptr, nullptr);
        reference = own.get();
    }
    bool result = reference->matchWedgeToReference(m_standardPatches, chart.patches());
    if (result) {
        const QString profile = targetColorProfilePath();
        // Filled apart from patches(), so a conversion that fails halfway leaves the former list
        // untouched.
        PatchList_t made;
        for (const ZVCT::Patch& standard : m_standardPatches) {
            // The targets go on a copy: the stored standard patches stay without them and can be
            // matched with another reference later.
            ZVCT::Patch copy(standard);
            ZVCT::MeasuredColorValue* measured = nullptr;
            ZVCT::ColorValue* device = nullptr;
            ZVCT::LabColorValue lab;
            // The first measured colour is taken, whatever its condition; a patch without one ends
            // the whole load.
            if (!copy.measuredColorByIndex(0, measured) || !measured || !measuredLab(*measured, lab)
                || !lab.convertWithProfile(profile, device) || !device) {
                mainLog()->error(VELQUOR_LOCATION,
                    QStringLiteral("Error converting Lab to device: %1; ProfileName: ").arg(path) + profile);
                result = false;
                break;
            }
            const std::unique_ptr<ZVCT::ColorValue> owned(device);
            copy.setTargetColor(owned.get());
            made.append(copy);
        }
        if (result) {
            setPatchSetName(referenceName);
            patches() = made;
        }
    } else if (userData) {
        // Only a failed match of the user's data set gets a sentence. A conversion failure, or an
        // .mxf file that does not match, leaves the reason empty.
        refusal = tr("The CGATS data set %1 of %2 does not hold every patch of the chart.").arg(path, condition);
    }
    // Sent after every match attempt, failed ones included; the refusals further up return without
    // it.
    emit sgPatchesChanged();
    return result || refuse();
}
