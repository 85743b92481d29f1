/*
 * Keeps the program's one active workflow and the behaviour its kinds share. createInstance
 * replaces the active object at once, while createCandidate prepares one beside it that activate
 * later puts in its place; on both paths initialize runs before connectViews. Conditions arrive
 * for data sets 0 and 1, and a difference between them builds the warning texts and opens a
 * chooser, which then stays blocked for a while. The chart checks report and ask through one
 * prompt helper. WorkflowPages holds the pages, models and sources these methods look up.
 */
#include "WorkFlow.h"

#include "Customization.h"
#include "Exception.h"
#include "IlluminationConditionNames.h"
#include "MainLog.h"
#include "OverrideCursor.h"
#include "PatchVec.h"
#include "PrinterOptionTables.h"
#include "PromptService.h"
#include "ResolveMismatchDialog.h"
#include "TestChartInfo.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>

namespace {
// Owned here: createInstance and activate delete it before putting in another, and the destructor
// clears it when the active object goes by any other way.
WorkFlow* s_active = nullptr;
// Kept apart from the object, so it can be read with no active workflow and follows a candidate
// while one is being prepared.
eWorkflowType s_workflowType = eWorkflowUnknown;
// When set, runs the mismatch chooser in place of PromptService; an empty one means the normal
// dialog.
WorkFlow::MismatchDialogRunner s_runner;

constexpr int unblockMilliseconds = 2000;
// Below this a chart's patch size is taken as missing.
constexpr double smallestPatchMillimetres = 0.01;

// Maps 0 to 1 and any other index to 0.
int otherDataSet(int dataSet)
{
    return dataSet == 0 ? 1 : 0;
}

QMessageBox::StandardButton prompt(QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton)
{
    OverrideCursor arrow(Qt::ArrowCursor);
    return PromptService::instance()->prompt(QApplication::activeWindow(), icon,
        Customization::getInstance()->applicationName(), text, buttons, defaultButton);
}
} // namespace

WorkFlow::WorkFlow(eWorkflowType type)
    : QObject(nullptr)
{
    // Runs for candidates too and overwrites the active workflow's type, which is why
    // createCandidate reads the old value before it builds one.
    s_workflowType = type;
    // The edition reads the type through its hook; the first workflow object puts it there.
    EditionHooks& hooks = Customization::hooks();
    // A hook that is already installed stays as it is.
    if (!hooks.workflowType)
        hooks.workflowType = &WorkFlow::workflowType;
    if (type == eWorkflowDataAnalysis) {
        labelA = tr("Data set A");
        labelB = tr("Data set B");
    } else if (type == eWorkflowPrinterProfileOptimization) {
        labelA = tr("Measurements");
        labelB = tr("Profile");
    } else {
        labelA = tr("Measurements");
        labelB = tr("Reference");
    }
}

// A candidate dropped without activation puts the earlier type back: with a display workflow
// active, building a scanner candidate changes the type, and deleting that candidate returns it to
// display.
WorkFlow::~WorkFlow()
{
    // Only the active object gives up the active place: deleting another one must not leave the
    // program without its workflow.
    if (s_active == this)
        s_active = nullptr;
    else if (m_candidate)
        s_workflowType = m_typeBeforeCandidate;
}

// Throws when there is no active workflow. The typed getters below catch this and return null
// instead.
WorkFlow* WorkFlow::getInstance()
{
    if (!s_active)
        throw Exception(QStringLiteral("[%1] WorkFlow::getInstance: No WorkFlow object.").arg(VELQUOR_LOCATION));
    return s_active;
}

void WorkFlow::finishActiveWork()
{
    if (s_active)
        s_active->finishRunningWork();
}

// The old workflow is gone before the new one is built, so a null from the factory leaves the
// program with no active workflow. Use createCandidate and activate where the old one must survive
// a failure.
WorkFlow* WorkFlow::createInstance(eWorkflowType type)
{
    if (s_active) {
        s_active->disconnectViews();
        // Asked again because disconnecting may itself lead to the object's deletion, in which
        // case the destructor has already cleared the pointer.
        if (s_active)
            delete s_active;
        s_active = nullptr;
    }
    s_active = Customization::getInstance()->createWorkflow(type);
    if (!s_active)
        return nullptr;
    // The pointer is set by now, so code run from initialize() can reach the new object through
    // getInstance().
    s_active->initialize();
    s_active->connectViews();
    return s_active;
}

// The caller owns the result; the active workflow stays in place and connected. No views are
// connected to the candidate until activate().
std::unique_ptr<WorkFlow> WorkFlow::createCandidate(eWorkflowType type)
{
    const eWorkflowType before = s_workflowType;
    std::unique_ptr<WorkFlow> candidate(Customization::getInstance()->createWorkflow(type));
    // A constructor may have changed the type even though nothing came back, so it is restored by
    // hand here.
    if (!candidate) {
        s_workflowType = before;
        return nullptr;
    }
    // Marked before initialize(), so that if that call throws, the destructor still restores the
    // earlier type.
    candidate->m_candidate = true;
    candidate->m_typeBeforeCandidate = before;
    // Unlike in createInstance, getInstance() still gives the previous workflow during this call,
    // or throws if there is none.
    candidate->initialize();
    return candidate;
}

WorkFlow* WorkFlow::activate(std::unique_ptr<WorkFlow> candidate)
{
    // An empty candidate leaves the active workflow untouched.
    if (!candidate)
        return nullptr;
    if (s_active) {
        s_active->disconnectViews();
        if (s_active)
            delete s_active;
        s_active = nullptr;
    }
    // The type needs no change here: the candidate's constructor has set it, and deleting the old
    // active object did not alter it.
    s_active = candidate.release();
    s_active->m_candidate = false;
    s_active->connectViews();
    return s_active;
}

// Null both when no workflow is active and when the active one gives no such interface; neither
// case is logged.
MeasureReferenceChartWorkflow* WorkFlow::getMeasureReferenceChartWorkflow()
{
    try {
        return WorkFlow::getInstance()->asMeasureReferenceChartWorkflow();
    } catch (const Exception&) {
        return nullptr;
    }
}

MeasurePrintChartWorkflow* WorkFlow::getMeasurePrintChartWorkflow()
{
    try {
        return WorkFlow::getInstance()->asMeasurePrintChartWorkflow();
    } catch (const Exception&) {
        return nullptr;
    }
}

// Unlike the quiet getters, this one logs an error for a missing workflow as well as for one of
// another kind: the caught exception falls through to the same lines.
DisplayWorkflow* WorkFlow::getDisplayWorkflow()
{
    try {
        if (auto* workflow = WorkFlow::getInstance()->asDisplayWorkflow())
            return workflow;
    } catch (const Exception&) {
    }
    mainLog()->error(VELQUOR_LOCATION, QStringLiteral("DisplayWorkflow error."));
    return nullptr;
}

AdvancedEditorWorkflow* WorkFlow::getAdvancedEditorWorkflow()
{
    try {
        if (auto* workflow = WorkFlow::getInstance()->asAdvancedEditorWorkflow())
            return workflow;
    } catch (const Exception&) {
    }
    mainLog()->error(VELQUOR_LOCATION, QStringLiteral("AdvancedEditorWorkflow error."));
    return nullptr;
}

LoadCalibrationWorkflow* WorkFlow::getLoadCalibrationWorkflow()
{
    try {
        if (auto* workflow = WorkFlow::getInstance()->asLoadCalibrationWorkflow())
            return workflow;
    } catch (const Exception&) {
    }
    mainLog()->error(VELQUOR_LOCATION, QStringLiteral("LoadCalibrationWorkflow error."));
    return nullptr;
}

ScannerProfileWorkflow* WorkFlow::getScannerProfileWorkflow()
{
    try {
        return WorkFlow::getInstance()->asScannerProfileWorkflow();
    } catch (const Exception&) {
        return nullptr;
    }
}

LinkProfileWorkflow* WorkFlow::getLinkProfileWorkflow()
{
    // Pages ask before any device link is open, as for the other kinds: no workflow, no fault.
    try {
        return WorkFlow::getInstance()->asLinkProfileWorkflow();
    } catch (const Exception&) {
        return nullptr;
    }
}

eWorkflowType WorkFlow::workflowType()
{
    return s_workflowType;
}

void WorkFlow::setActiveStep(eWorkflowStep) { }

// The base touches no file. The attributes come by value, so whatever addWorkflowAttributes puts
// in stays within this call.
bool WorkFlow::saveWorkflow(const QString&, QMap<QString, QString> attributes)
{
    return addWorkflowAttributes(attributes);
}

bool WorkFlow::addWorkflowAttributes(QMap<QString, QString>&)
{
    return true;
}

bool WorkFlow::loadWorkflow(const QString&, QMap<QString, QString>& attributes)
{
    return applyWorkflowAttributes(attributes);
}

// The byte array is ignored and the call passed on, so a kind that overrides the two-argument form
// is reached from here as well.
bool WorkFlow::loadWorkflow(const QString& path, const QByteArray&, QMap<QString, QString>& attributes)
{
    return loadWorkflow(path, attributes);
}

bool WorkFlow::applyWorkflowAttributes(QMap<QString, QString>&)
{
    return true;
}

MeasurementModel* WorkFlow::getMeasurementModel()
{
    return WorkflowPages::instance().measurementModel;
}

// Chosen by the stored type and not by the active object, so while a candidate exists the answer
// follows the candidate. Types outside the display, projector and printer cases get null.
IccProfileModel* WorkFlow::getIccProfileModel()
{
    const WorkflowPages& pages = WorkflowPages::instance();
    switch (s_workflowType) {
    case eWorkflowDisplayProfile:
    case eWorkflowProjectorProfile:
    case eWorkflowDisplayProfileEasy:
    case eWorkflowProjectorProfileEasy:
        return pages.displayIccProfileModel;
    case eWorkflowPrinterProfileEasy:
    case eWorkflowPrinterProfilePro:
    case eWorkflowPrinterProfileOBC:
        return pages.printerIccProfileModel;
    default:
        return nullptr;
    }
}

void WorkFlow::setUseLegacyTestChart(bool on)
{
    // The chart counts only when a measurement model is there too; if either is missing, the call
    // logs and changes nothing.
    TestChartInfo* chart = getMeasurementModel() ? WorkflowPages::instance().measurementChart : nullptr;
    if (!chart) {
        mainLog()->info(
            QStringLiteral("%1: Internal error - MeasurementModel not defined in Workflow.").arg(VELQUOR_LOCATION));
        return;
    }
    chart->setUseLegacyTestChart(on);
}

// The first known condition of a data set wins: later calls for it return early until
// removeMeasurementCondition() clears the entry, while an unknown one may be replaced. With M0
// stored for set 0, M1 for set 1 builds the texts and opens the chooser; M0 for set 1 would clear
// the warning instead.
void WorkFlow::setMeasurementCondition(int dataSet, eIlluminationMode mode)
{
    changedByUser = false;
    const auto selected = selectedConditions.constFind(dataSet);
    if (selected != selectedConditions.constEnd() && selected.value() != eIlluminationUnknown)
        return;
    selectedConditions[dataSet] = mode;
    const auto other = selectedConditions.constFind(otherDataSet(dataSet));
    // There is nothing to compare until both data sets have a known condition.
    if (mode == eIlluminationUnknown || other == selectedConditions.constEnd() || other.value() == eIlluminationUnknown)
        return;
    if (other.value() == mode) {
        clearMismatchWarning();
        return;
    }
    buildMismatchTexts();
    showMismatchDialog();
}

// Works from the selected conditions and the available lists, so it must run again whenever a
// choice changes. A data set with no entry counts as unknown.
void WorkFlow::buildMismatchTexts()
{
    const QMap<int, QString>& shortNames
        = IlluminationConditionNames::getInstance().names(IlluminationConditionNames::ShortNames);
    const QString lowerA = labelA.toLower();
    const QString lowerB = labelB.toLower();

    mismatchMessage = tr("Measurement Condition Mismatch.\n\nThis can increase color deviations on papers that contain "
                         "Optical Brightening Agents.\n");
    mismatchWarning = mismatchMessage;
    conditionNameA = shortNames.value(selectedConditions.value(0, eIlluminationUnknown));
    conditionNameB = shortNames.value(selectedConditions.value(1, eIlluminationUnknown));

    const int countA = availableConditions.value(0).size();
    const int countB = availableConditions.value(1).size();
    // Tested first, so the branches after it can speak of a matching condition that really is on
    // offer. With M0 and M1 for A but just M1 for B, the lists share M1 and the advice is to pick
    // the one that matches B.
    if (!hasCommonMeasurementCondition()) {
        mismatchAdvice
            = tr("\nFor best results, either use %1 with a matching measurement condition, or select a %2 with "
                 "a matching measurement condition.")
                  .arg(lowerA, lowerB);
    } else if (countA >= 2 && countB >= 2) {
        mismatchAdvice = tr("\nFor best results, select a pair of measurement conditions that match.");
    } else if (countA >= 2) {
        mismatchAdvice = tr("\nFor best results, select the measurement condition that matches the %1.").arg(lowerB);
    } else if (countB >= 2) {
        mismatchAdvice = tr("\nFor best results, select the matching %1 measurement condition.").arg(lowerB);
    }
}

void WorkFlow::showMismatchDialog()
{
    // A blocked or disabled chooser returns with the texts and the warning kept, so the mismatch
    // can still be shown elsewhere.
    if (mismatchDialogBlocked || !mismatchDialogEnabled)
        return;

    // Equal conditions are no mismatch, whatever the texts built before say.
    const eIlluminationMode selectedA = selectedConditions.value(0, eIlluminationUnknown);
    const eIlluminationMode selectedB = selectedConditions.value(1, eIlluminationUnknown);
    if (selectedA == selectedB) {
        clearMismatchWarning();
        return;
    }
    ResolveMismatchDialog dialog(QApplication::activeWindow());
    dialog.setMessage(mismatchMessage);
    // Each side offers the condition its data has, also when its list was made before the data came.
    ZVCT::IlluminationModeList listA = availableConditions.value(0);
    ZVCT::IlluminationModeList listB = availableConditions.value(1);
    if (!listA.isEmpty() && selectedA != eIlluminationUnknown && !listA.contains(selectedA))
        listA.prepend(selectedA);
    if (!listB.isEmpty() && selectedB != eIlluminationUnknown && !listB.contains(selectedB))
        listB.prepend(selectedB);
    // The dialog is filled from these lists in their order, so a position it returns indexes the
    // same list again below.
    const ZVCT::IlluminationModeList* lists[2] = { &listA, &listB };
    const QString* labels[2] = { &labelA, &labelB };
    for (int dataSet = 0; dataSet < 2; ++dataSet) {
        // The dialog numbers its choices from 1, the data sets from 0.
        const int choice = dataSet + 1;
        dialog.setLabel(choice, *labels[dataSet]);
        dialog.loadChoices(choice, lists[dataSet]->toStringList(eIllumStringLong));
        dialog.setCurrentChoice(
            choice, lists[dataSet]->indexOf(selectedConditions.value(dataSet, eIlluminationUnknown)));
    }
    // Nothing is prepended to an empty list, so data sets without lists leave both sides with no
    // choice. Returning before the block is set lets the next change try again.
    if (listA.isEmpty() && listB.isEmpty()) {
        clearMismatchWarning();
        return;
    }
    dialog.setAdvice(mismatchAdvice);
    // The choices it announces change conditions again, which must not open a second chooser.
    mismatchDialogBlocked = true;

    {
        OverrideCursor arrow(Qt::ArrowCursor);
        // Waits for the dialog to close. Any result but Accepted leaves conditions, texts and
        // warning as they were.
        const int result = s_runner ? s_runner(dialog) : PromptService::run(dialog);
        if (result == QDialog::Accepted) {
            for (int dataSet = 0; dataSet < 2; ++dataSet) {
                const int position = dialog.currentChoice(dataSet + 1);
                // A side without a valid selection keeps its condition.
                if (position < 0 || position >= lists[dataSet]->size())
                    continue;
                const eIlluminationMode chosen = lists[dataSet]->at(position);
                if (chosen == selectedConditions.value(dataSet, eIlluminationUnknown))
                    continue;
                changedByUser = true;
                // Stored before the signal, so a slot that hands the same condition back to
                // setMeasurementCondition() returns early there.
                selectedConditions[dataSet] = chosen;
                emit sgUpdateIllumination(chosen);
            }
            // With M0 against M1, choosing M1 for the first side makes them equal and ends the
            // warning; if they still differ, the texts are rebuilt with the new names.
            if (selectedConditions.value(0, eIlluminationUnknown) == selectedConditions.value(1, eIlluminationUnknown))
                clearMismatchWarning();
            else
                buildMismatchTexts();
        }
    }
    // A burst of condition changes shows the chooser once.
    mismatchDialogBlocked = true;
    // Changes within these two seconds are still stored and their texts built; just the chooser
    // stays away. With this object as context, Qt drops the call if the workflow is deleted first.
    QTimer::singleShot(unblockMilliseconds, this, &WorkFlow::onUnblockMconditionDialog);
}

bool WorkFlow::showBackNavigation(eWorkflowStep)
{
    return false;
}

bool WorkFlow::canImportInStep(eWorkflowStep)
{
    return false;
}

void WorkFlow::drawPatchLayout(QGraphicsScene*, const QList<ZVCT::Patch>&, QRectF&) { }

void WorkFlow::setPrinterChoiceEnabled(bool on)
{
    printerChoiceEnabled = on;
}

bool WorkFlow::isPrinterChoiceEnabled()
{
    return printerChoiceEnabled;
}

QString WorkFlow::helpTopic()
{
    return QStringLiteral("Workflow");
}

// The colour space is checked first, and a failure there skips the patch size notice. The size
// check itself does not reject a chart.
bool WorkFlow::checkChart(TestChartInfo* chart)
{
    return isChartColorSpaceSupported(chart) && checkPatchSize(chart);
}

bool WorkFlow::isChartColorSpaceSupported(TestChartInfo* chart)
{
    // A null chart gets the same message as an unsupported colour space.
    if (chart && printerTypeNames().contains(chart->colorSpace()))
        return true;
    showCriticalMessage(tr("Cannot import this file.\n\nColorspace setting not found or not supported."));
    return false;
}

bool WorkFlow::checkPatchSize(TestChartInfo* chart)
{
    // A missing chart and the patch set editor pass without a notice.
    if (!chart || s_workflowType == eWorkflowPatchSetEditor)
        return true;
    // One side below the limit is enough: 8 by 0 mm brings up the notice, and the import still
    // goes on.
    if (chart->patchSizeHeightValue() < smallestPatchMillimetres
        || chart->patchSizeWidthValue() < smallestPatchMillimetres)
        showInformationMessage(tr("This file does not contain patch size information.\n\nDefault values for the patch "
                                  "size will be applied.\nAll patches will be imported, but the layout on the page may "
                                  "change."));
    return true;
}

void WorkFlow::initialize() { }

void WorkFlow::connectViews()
{
    if (WorkflowMeasurementPage* page = WorkflowPages::instance().printerMeasurementPage)
        page->connectMeasurementView(this);
}

void WorkFlow::disconnectViews()
{
    if (WorkflowMeasurementPage* page = WorkflowPages::instance().printerMeasurementPage)
        page->disconnectMeasurementView(this);
}

// While locked, the stored mode stays and the new one is dropped.
void WorkFlow::setIlluminationMode(bool locked, eIlluminationMode mode)
{
    if (!locked)
        m_illuminationMode = mode;
}

void WorkFlow::setMeasurementConditionList(int dataSet, const ZVCT::IlluminationModeList& modes)
{
    availableConditions[dataSet] = modes;
}

ZVCT::IlluminationModeList WorkFlow::getMeasurementConditionList(int dataSet)
{
    return availableConditions[dataSet];
}

// Reading can write: a data set without an entry gets M0 stored, which then counts as known in
// setMeasurementCondition().
eIlluminationMode WorkFlow::measurementCondition(int dataSet)
{
    if (!selectedConditions.contains(dataSet))
        selectedConditions.insert(dataSet, eIlluminationM0);
    return selectedConditions.value(dataSet);
}

// Makes room for a new condition, since setMeasurementCondition() does not replace a known one.
void WorkFlow::removeMeasurementCondition(int dataSet)
{
    selectedConditions.remove(dataSet);
}

// True for M0, M1 against M1, M2, which share M1; false as soon as either list is empty.
bool WorkFlow::hasCommonMeasurementCondition() const
{
    const ZVCT::IlluminationModeList listA = availableConditions.value(0);
    const ZVCT::IlluminationModeList listB = availableConditions.value(1);
    for (eIlluminationMode mode : listA) {
        if (listB.contains(mode))
            return true;
    }
    return false;
}

// As with the selected conditions, the first known default stays and an unknown one may be
// replaced.
void WorkFlow::setDefaultMeasurementCondition(int dataSet, eIlluminationMode mode)
{
    const auto known = defaultConditions.constFind(dataSet);
    if (known != defaultConditions.constEnd() && known.value() != eIlluminationUnknown)
        return;
    defaultConditions[dataSet] = mode;
}

void WorkFlow::setMismatchDialogEnabled(int selector, bool enabled)
{
    // Selectors other than 0 have no effect.
    if (selector == 0)
        mismatchDialogEnabled = enabled;
}

// Empties the warning alone; the message and the advice for the chooser stay.
void WorkFlow::clearMismatchWarning()
{
    mismatchWarning.clear();
}

// Returns true or throws, so callers must be ready for the exception, which also stands for the
// user's refusal. The colour space is taken from the chart, then from its patches, and last from
// the user's answer.
bool WorkFlow::checkChartColorSpace(TestChartInfo* chart)
{
    const int current = WorkflowModel::getCurrentColorSpace();
    const QMap<int, QString> names = colorSpaceNames();
    if (!chart)
        throw Exception(tr("Command canceled."));
    int index = chart->colorSpace();
    // What the patches show is used for the comparison but not written to the chart.
    if (index == TestChartColorSpaceNone && !chart->patches().isEmpty()) {
        ZVCT::PatchVec patches(chart->patches());
        index = colorSpaceIndexFromColorSpace(patches.targetColorSpace());
    }
    if (index == TestChartColorSpaceNone) {
        const QString question = tr("The colorspace of this workflow is set to %1.\nThe chart does not contain a "
                                    "colorspace setting.\nDoes it contain measurements of %1 patches?")
                                     .arg(names.value(current));
        // Yes stores the workflow's colour space in the chart, so the same chart is not asked
        // about again; it then passes the comparison below.
        if (!askQuestion(question))
            throw Exception(tr("Command canceled."));
        chart->setColorSpace(current);
        index = current;
    }
    if (index == current)
        return true;
    showCriticalMessage(
        tr("Chart not loaded.\n\nChart colorspace (%1) does not match the current workflow colorspace (%2).")
            .arg(names.value(index), names.value(current)));
    throw Exception(tr("Command canceled."));
}

void WorkFlow::showCriticalMessage(const QString& text)
{
    prompt(QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}

void WorkFlow::showInformationMessage(const QString& text)
{
    prompt(QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok);
}

void WorkFlow::showWarningMessage(const QString& text)
{
    prompt(QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::Ok);
}

// No is the default button, and any answer but Yes counts as no.
bool WorkFlow::askQuestion(const QString& text)
{
    return prompt(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

// An empty runner brings back the normal dialog.
void WorkFlow::setMismatchDialogRunner(MismatchDialogRunner runner)
{
    s_runner = std::move(runner);
}

void WorkFlow::onUnblockMconditionDialog()
{
    mismatchDialogBlocked = false;
}

WorkflowPages& WorkflowPages::instance()
{
    static WorkflowPages pages;
    return pages;
}

void WorkflowPages::resetForTests()
{
    // Assigns into the same object, so references already taken from instance() stay valid. The
    // two sources below are not members and keep their values.
    instance() = WorkflowPages();
}

namespace {
WorkflowPages::ReferenceChartSource s_referenceChartSource = nullptr;
WorkflowPages::PatchIndexMaskSource s_patchIndexMaskSource = nullptr;
} // namespace

void WorkflowPages::setPatchIndexMaskSource(PatchIndexMaskSource source)
{
    s_patchIndexMaskSource = source;
}

bool WorkflowPages::hasPatchIndexMaskSource()
{
    return s_patchIndexMaskSource != nullptr;
}

// Without a source the result is an empty set and an error in the log. The settings model is
// passed on unchecked, so the source must expect null when none is set.
QSet<int> WorkflowPages::patchIndexMask(int wedge, int subset)
{
    if (!s_patchIndexMaskSource) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("No patch index mask source is installed: wedge %1, subset %2 has no mask.")
                .arg(wedge)
                .arg(subset));
        return {};
    }
    return s_patchIndexMaskSource(instance().referenceQASettingsModel, wedge, subset);
}

void WorkflowPages::setReferenceChartSource(ReferenceChartSource source)
{
    s_referenceChartSource = source;
}

// Null when the model or the source is missing; unlike the mask lookup, this logs nothing.
TestChartInfo* WorkflowPages::referenceQAChart()
{
    const ReferenceQASettingsModel* model = instance().referenceQASettingsModel;
    return model && s_referenceChartSource ? s_referenceChartSource(model) : nullptr;
}
