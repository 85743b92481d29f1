/*
 * Saves and opens workflow files and turns the type, step, control wedge and reference file into a
 * map of named texts and back. Saving builds the map and passes it to the model or workflow
 * responsible for the current type. Opening picks the loader by file suffix, applies the map that
 * the loader filled and then sends signals in a fixed order, ending with the jump to the step. The
 * current type and colour space are static state of WorkflowModel, while the step belongs to the
 * object. The slots catch Exception and report it as a failed save or load.
 */
#include "WorkflowModel.h"

#include "CreateProfileWorkflowModel.h"
#include "DisplayWorkflowModel.h"
#include "Exception.h"
#include "MainLog.h"
#include "OptionTables.h"
#include "OverrideCursor.h"
#include "PrinterOptionTables.h"
#include "PrinterQAInfo.h"
#include "ReferenceQASettingsModel.h"
#include "TestChartInfo.h"
#include "WorkFlow.h"
#include "WorkflowPages.h"

#include <QFileInfo>
#include <QHash>

namespace {
// These texts are the keys of the map for both saving and opening. A changed text would make the
// value under the old key go unnoticed, since unknown keys are skipped.
const QString typeKey = QStringLiteral("WorkflowType");
const QString stepKey = QStringLiteral("WorkflowStep");
const QString wedgeKey = QStringLiteral("ControlWedgeType");
const QString referenceKey = QStringLiteral("ReferenceFileName");
const QString coreGroup = QStringLiteral("Core");

// A number-to-name table and its reverse, in which the lowest number wins a shared name.
struct NameTable {
    QMap<int, QString> names;
    QHash<QString, int> numbers;

    explicit NameTable(QMap<int, QString> table)
        : names(std::move(table))
    {
        // Ascending keys: the first number seen for a name is its lowest.
        for (auto entry = names.constBegin(); entry != names.constEnd(); ++entry) {
            // "DisplayProfileOptions" stands for 16 and 21, and the reverse table keeps 16. A step
            // 21 that is saved by name therefore comes back as 16.
            if (!numbers.contains(entry.value()))
                numbers.insert(entry.value(), entry.key());
        }
    }
};

const NameTable& typeNames()
{
    // The numbers are the values of eWorkflowType and must follow it. A number without an entry,
    // such as 3, gives an empty name, which reads back as eWorkflowUnknown.
    static const NameTable table({ { 0, "Unknown" }, { 1, "DisplayProfile" }, { 2, "ProjectorProfile" },
        { 5, "PrinterProfileEasy" }, { 6, "PrinterProfilePro" }, { 7, "PrinterProfileOptimization" },
        { 8, "PrinterProfileOBC" }, { 9, "PrinterProfileLinearization" }, { 10, "DisplayQA" },
        { 11, "DisplayUniformity" }, { 12, "ProjectorQA" }, { 13, "PrinterQA" }, { 14, "MosaixProof" },
        { 15, "DataAnalysis" }, { 18, "MeasureChart" }, { 19, "MeasureReferenceChart" }, { 20, "DeviceLinkProfile" },
        { 27, "LoadCalibration" } });
    return table;
}

const NameTable& stepNames()
{
    // The names are matched exactly, including case and spaces, so "trending", "monitorpatchset"
    // and "QA Report" must keep their spelling for saved steps to be found. Several names occur
    // twice, and for those the lower number is the one read back.
    static const NameTable table({ { 0, "Unknown" }, { 2, "LandingsPage" }, { 3, "VelquorSettings" }, { 4, "Mosaix" },
        { 5, "EasyModePrinterSelect" }, { 6, "PatchSet" }, { 7, "TestChart" }, { 8, "Measurement" },
        { 9, "PrinterQAReference" }, { 10, "Linearization" }, { 11, "OBC" }, { 12, "LightingParameters" },
        { 13, "ProfileSettings" }, { 14, "IccProfile" }, { 15, "QA Report" }, { 16, "DisplayProfileOptions" },
        { 17, "DisplayProfileSettings" }, { 18, "monitorpatchset" }, { 19, "DisplayMeasurement" },
        { 20, "IccDisplayProfile" }, { 21, "DisplayProfileOptions" }, { 22, "DisplayProfileSettings" },
        { 24, "DisplayMeasurement" }, { 25, "IccDisplayProfile" }, { 26, "DisplayQAReference" },
        { 27, "DisplayQAMeasurement" }, { 28, "trending" }, { 29, "DisplayUniformity" },
        { 30, "DisplayUniformityMeasurement" }, { 31, "DisplayUniformityResults" }, { 34, "DisplayQAReference" },
        { 35, "DisplayQAMeasurement" }, { 36, "DataSetA" }, { 37, "DataSetB" }, { 38, "Comparison" },
        { 42, "DeviceLinkProfile" }, { 43, "DeviceLinkProfileSettings" }, { 44, "SelectDestinationProfile" },
        { 45, "SelectSourceProfile" }, { 46, "DisplayProfileLink" }, { 47, "RgbPrinterProfileLink" },
        { 48, "CmykPrinterProfileLink" }, { 53, "scannerloadtargetform" }, { 54, "scannerreferenceform" },
        { 55, "ScannerTarget" }, { 56, "IccScannerProfile" }, { 57, "DefineChart" } });
    return table;
}

TestChartColorSpace currentSpace()
{
    return TestChartColorSpace(WorkflowModel::getCurrentColorSpace());
}

eWorkflowType currentType()
{
    return eWorkflowType(WorkflowModel::getCurrentWorkflowType());
}
} // namespace

// The pointers may be null. Methods here test them before use, and a missing model makes the save
// or load fail.
WorkflowModel::WorkflowModel(
    PrinterQAInfo* qaInfo, DisplayWorkflowModel* displayModel, CreateProfileWorkflowModel* printerModel)
    : QObject(nullptr)
    , m_displayModel(displayModel)
    , m_printerModel(printerModel)
    , m_qaInfo(qaInfo)
{
}

WorkflowModel::~WorkflowModel() = default;

eWorkflowStep WorkflowModel::getWorkflowStep() const
{
    return m_step;
}

void WorkflowModel::setWorkflowStep(eWorkflowStep step)
{
    m_step = step;
}

QString WorkflowModel::workflowTypeName(eWorkflowType type)
{
    return typeNames().names.value(type);
}

QString WorkflowModel::workflowStepName(eWorkflowStep step)
{
    return stepNames().names.value(step);
}

eWorkflowType WorkflowModel::workflowTypeFromName(const QString& name)
{
    // An unknown or empty name gives eWorkflowUnknown, which openWorkflowFile later rejects.
    return eWorkflowType(typeNames().numbers.value(name, eWorkflowUnknown));
}

eWorkflowStep WorkflowModel::workflowStepFromName(const QString& name)
{
    return eWorkflowStep(stepNames().numbers.value(name, eStepUnknown));
}

// Sets both outputs on every path, so callers need no check. An unlisted type gets 2 rows of 27,
// that is 54 places. This includes 0, the value updateFromAttributeMap stores for an unknown wedge
// name.
void WorkflowModel::controlWedgeLayout(int wedgeType, int& rows, int& columns)
{
    switch (wedgeType) {
    case 1:
    case 2:
        rows = 3, columns = 28;
        return;
    case 3:
        rows = 50, columns = 33;
        return;
    case 4:
        rows = 49, columns = 33;
        return;
    case 5:
        rows = 25, columns = 12;
        return;
    case 8:
    case 9:
        rows = 3, columns = 24;
        return;
    case 10:
        rows = 6, columns = 12;
        return;
    case 13:
        rows = 27, columns = 31;
        return;
    case 14:
        rows = 35, columns = 24;
        return;
    default:
        rows = 2, columns = 27;
        return;
    }
}

QMap<QString, QString> WorkflowModel::toAttributeMap() const
{
    QMap<QString, QString> attributes;
    attributes.insert(typeKey, workflowTypeName(currentType()));
    attributes.insert(stepKey, workflowStepName(m_step));
    // Without QA info the two keys are still present, with empty texts.
    attributes.insert(wedgeKey, m_qaInfo ? controlWedgeNames().value(m_qaInfo->controlWedgeType) : QString());
    attributes.insert(referenceKey, m_qaInfo ? m_qaInfo->referenceFileName : QString());
    return attributes;
}

void WorkflowModel::emitWorkflowTypeChangedUpdateView()
{
    emit sgWorkFlowTypeChangedUpdateView(currentType(), currentSpace());
}

void WorkflowModel::updateFromAttributeMap(QMap<QString, QString> attributes)
{
    // QMap walks its keys in ascending order, so wedge and reference come first, then the step and
    // the type last, however the map was filled. A missing key leaves the present value as it is.
    for (auto entry = attributes.constBegin(); entry != attributes.constEnd(); ++entry) {
        if (entry.key() == typeKey) {
            // The map carries no colour space, so the current one is passed on. The loader must
            // have set the right one before this runs.
            setCurrentWorkflowType(workflowTypeFromName(entry.value()), getCurrentColorSpace());
        } else if (entry.key() == stepKey) {
            m_step = workflowStepFromName(entry.value());
        } else if (entry.key() == wedgeKey) {
            if (m_qaInfo)
                m_qaInfo->controlWedgeType = controlWedgeNames().key(entry.value(), 0);
        } else if (entry.key() == referenceKey) {
            if (m_qaInfo)
                m_qaInfo->referenceFileName = entry.value();
        }
    }
}

bool WorkflowModel::saveWorkflowFile(const QString& filePath)
{
    QMap<QString, QString> attributes = toAttributeMap();
    const eWorkflowType type = currentType();
    switch (type) {
    case eWorkflowDisplayProfile:
    case eWorkflowProjectorProfile: {
        const bool saved = m_displayModel && m_displayModel->saveWorkflow(filePath, attributes);
        // Sent after a failed save too; the result goes back separately.
        emit sgRebuildAssetView(type);
        return saved;
    }
    case eWorkflowPrinterQA:
        // The QA save takes the wedge and reference data along and, unlike the profile saves,
        // sends no rebuild of the asset view from here.
        return m_printerModel && m_printerModel->saveQAWorkflow(filePath, m_qaInfo, attributes);
    case eWorkflowMeasureChart:
    case eWorkflowMeasureReferenceChart:
    case eWorkflowDeviceLinkProfile:
        // These types have no model here; the active workflow writes its own file.
        return WorkFlow::getInstance()->saveWorkflow(filePath, attributes);
    // The remaining types, the printer profiles among them, go to the printer model.
    default: {
        const bool saved = m_printerModel && m_printerModel->saveWorkflow(filePath, attributes);
        emit sgRebuildAssetView(type);
        return saved;
    }
    }
}

void WorkflowModel::onSaveWorkFlow(const QString& filePath)
{
    bool saved = false;
    {
        // The inner block ends the wait cursor before the two signals are sent, so their handlers
        // run without it.
        OverrideCursor wait(Qt::WaitCursor);
        try {
            saved = saveWorkflowFile(filePath);
        } catch (const Exception& error) {
            // No exception may leave a slot.
            mainLog()->error(VELQUOR_LOCATION, error.text());
            saved = false;
        }
    }
    // Both signals go out after a failure as well, and sgWorkflowSaved carries the result.
    emit sgRebuildWorkflowSelector(true);
    emit sgWorkflowSaved(saved);
}

void WorkflowModel::onWorkflowDropped(const QString& filePath)
{
    // Unlike in saving, the wait cursor covers the signals too, because openWorkflowFile sends
    // them itself.
    OverrideCursor wait(Qt::WaitCursor);
    try {
        openWorkflowFile(filePath);
    } catch (const Exception& error) {
        mainLog()->error(VELQUOR_LOCATION, error.text());
        emit sgWorkflowLoaded(false);
    }
}

void WorkflowModel::onLoadWorkFlow(const QString& filePath)
{
    onWorkflowDropped(filePath);
}

// Works in the order create, load, set the colour space, apply the attributes, announce. A failed
// load ends with sgWorkflowLoaded(false) and sends none of the signals of the common part below.
void WorkflowModel::openWorkflowFile(const QString& filePath)
{
    // suffix is the part after the last dot, and the comparison minds the case: "a.b.pwxf" is
    // taken as pwxf, while "a.PWXF" matches nothing.
    const QString suffix = QFileInfo(filePath).suffix();
    QMap<QString, QString> attributes;
    // Tells the common part below that sgWorkFlowTypeChanged has already been sent.
    bool announced = false;

    if (suffix == QLatin1String("dwxf") || suffix == QLatin1String("pjxf")) {
        // A starting type for both suffixes. The type named in the file replaces it when the
        // attributes are applied.
        WorkFlow::createInstance(eWorkflowDisplayProfile);
        if (!m_displayModel || !m_displayModel->loadWorkflow(filePath, attributes)) {
            emit sgWorkflowLoaded(false);
            return;
        }
        // Keeps the type and sets RGB now, because applying the attributes passes the current
        // colour space on unchanged.
        setCurrentWorkflowType(getCurrentWorkflowType(), TestChartColorSpaceRGB);
    } else if (suffix == QLatin1String("pwxf")) {
        for (eWorkflowStep step :
            { eStepPatchSet, eStepTestChart, eStepMeasurement, eStepOBC, eStepPrinterQAReference, eStepIccProfile })
            emit sgAnimateUpdate(step);
        WorkFlow::createInstance(eWorkflowPrinterProfilePro);
        // Sent before the load, with the colour space of that moment. For this reason the common
        // part must not send it a second time.
        emit sgWorkFlowTypeChanged(eWorkflowPrinterProfilePro, currentSpace());
        const bool loaded = m_printerModel && m_printerModel->loadWorkflow(filePath, m_qaInfo, attributes);
        if (loaded) {
            // The colour space comes from the loaded chart here, not from a fixed value, so this
            // has to wait for a successful load.
            setCurrentWorkflowType(getCurrentWorkflowType(), m_printerModel->chart().colorSpace());
            announced = true;
        }
        // Sent after a failed load too. The text "0" stands for a missing printer model.
        emit sgUpdatePageNumInfo(
            m_printerModel ? QString::number(m_printerModel->chart().computedPageCount()) : QStringLiteral("0"));
        if (!loaded) {
            emit sgWorkflowLoaded(false);
            return;
        }
    } else if (suffix == QLatin1String("cwxf") || suffix == QLatin1String("rwxf") || suffix == QLatin1String("lwxf")) {
        WorkFlow* workflow = nullptr;
        if (suffix == QLatin1String("lwxf")) {
            workflow = WorkFlow::createInstance(eWorkflowDeviceLinkProfile);
            for (eWorkflowStep step :
                { eStepDeviceLinkProfileSettings, eStepSelectDestinationProfile, eStepSelectSourceProfile })
                emit sgAnimateUpdate(step);
        } else {
            workflow = WorkFlow::createInstance(
                suffix == QLatin1String("cwxf") ? eWorkflowMeasureChart : eWorkflowMeasureReferenceChart);
            emit sgAnimateUpdate(eStepMeasurement);
        }
        // No colour space is set in this branch. If it is still TestChartColorSpaceNone after the
        // load, the check below reports a failure.
        if (!workflow || !workflow->loadWorkflow(filePath, attributes)) {
            emit sgWorkflowLoaded(false);
            return;
        }
    } else {
        // Any other suffix changes nothing and sends no signal, not even a failed load.
        return;
    }

    updateFromAttributeMap(attributes);
    // Printer QA works in CMYK, so this overrides the space taken from the chart.
    if (getCurrentWorkflowType() == eWorkflowPrinterQA)
        setCurrentWorkflowType(eWorkflowPrinterQA, TestChartColorSpaceCMYK);
    // Catches a file whose type name is not in the table, as well as a load that left no colour
    // space.
    if (getCurrentWorkflowType() == eWorkflowUnknown || getCurrentColorSpace() == TestChartColorSpaceNone) {
        emit sgWorkflowLoaded(false);
        return;
    }

    // The pair of false here and true below encloses the signals that rebuild the views.
    emit sgInitializePatches(false);
    // Holds the step from the file before the signals go out. A value below eStepLandingsPage,
    // such as an unknown step, is not put back later, and the jump then goes to whatever m_step
    // holds by that time.
    const eWorkflowStep noted = m_step;
    if (!announced)
        emit sgWorkFlowTypeChanged(currentType(), currentSpace());
    emit sgWorkFlowTypeChangedUpdateView(currentType(), currentSpace());
    emit sgRebuildAssetView(currentType());
    // Success is reported before the printer QA follow-up, so a wedge that can't be matched does
    // not turn the load into a failure.
    emit sgWorkflowLoaded(true);
    emit sgInitializePatches(true);
    emit sgCheckForSaved();

    if (getCurrentWorkflowType() == eWorkflowPrinterProfileLinearization)
        emit sgWorkflowStepSetGreen(eStepLinearization, true);
    else if (getCurrentWorkflowType() == eWorkflowPrinterQA)
        printerQAFollowUp();

    // Handlers of the signals above may have moved the step.
    if (noted >= eStepLandingsPage)
        m_step = noted;
    // Comes last, so that the jump meets views that have been rebuilt and steps that have been
    // marked.
    emit sgJumpToWorkflowStep(m_step);
}

// Lays the control wedge out as the CMYK chart of the printer model and then tries to match it to
// the reference patches. The test chart step turns green in either case; the measurement and
// reference steps need a match.
void WorkflowModel::printerQAFollowUp()
{
    if (!m_printerModel || !m_qaInfo) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("WorkflowModel: printer QA follow-up without its models."));
        return;
    }
    // A reference to the model's own chart, so the calls below change it in place.
    TestChartInfo& chart = m_printerModel->chart();
    chart.setColorSpace(TestChartColorSpaceCMYK);
    chart.setPatches(m_qaInfo->controlWedgePatches, coreGroup);
    int rows = 0;
    int columns = 0;
    // Wedge type 1, for example, gives 3 rows of 28.
    controlWedgeLayout(m_qaInfo->controlWedgeType, rows, columns);
    chart.setNumberPatchRows(rows);
    chart.setNumberPatchColumns(columns);
    emit sgPrinterQAInfoChanged();
    // Passes on the file name without its folder.
    emit sgReferenceFileSelected(QFileInfo(m_qaInfo->referenceFileName).fileName());

    // May be null when the settings model has not been built. The match is then skipped with a
    // logged error, and the rest still runs.
    ReferenceQASettingsModel* reference = WorkflowPages::instance().referenceQASettingsModel;
    if (!reference) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("WorkflowModel: the reference QA settings model is not built; the wedge is not matched."));
    } else {
        TestChartInfo wedgeChart;
        wedgeChart.setColorSpace(TestChartColorSpaceCMYK);
        wedgeChart.setPatches(m_qaInfo->controlWedgePatches, coreGroup);
        TestChartInfo referenceChart;
        referenceChart.setColorSpace(TestChartColorSpaceCMYK);
        referenceChart.setPatches(m_qaInfo->referencePatches, coreGroup);
        // A copy, because the match takes a list it may change. The result goes into wedgeChart,
        // and the patches in m_qaInfo stay as loaded.
        QList<ZVCT::Patch> wedge = m_qaInfo->controlWedgePatches;
        if (reference->matchWedgeToReference(wedge, m_qaInfo->referencePatches)) {
            wedgeChart.setPatches(wedge, coreGroup);
            emit sgQAReferenceFileSelected(wedgeChart);
            for (eWorkflowStep step : { eStepMeasurement, eStepPrinterQAReference, eStepTestChart })
                emit sgWorkflowStepSetGreen(step, true);
        }
    }
    // Outside the match on purpose of order: it also runs without a reference model or a match,
    // and after a match it repeats the signal.
    emit sgWorkflowStepSetGreen(eStepTestChart, true);
}
