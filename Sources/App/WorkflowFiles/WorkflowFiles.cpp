/*
 * Saves the current workflow to a file and opens one again on behalf of WorkflowModel. A save
 * gathers type, step and printer QA choices into a text map and hands it to the display model, the
 * printer model or the active workflow, as the current type asks. An open picks its reader by the
 * file's ending, reads into a candidate workflow and makes that one active only after the type and
 * colour space have been accepted. Type and colour space are static state of WorkflowModel, so an
 * open notes them first and puts them back when it fails. The signals that follow a successful
 * open go out in a fixed order, which the tests compare.
 */
#include "WorkflowFiles.h"

#include "CreateProfileWorkflowModel.h"
#include "CxfIO.h"
#include "DisplayWorkflowModel.h"
#include "Exception.h"
#include "FileSave/PlainFileQt.h"
#include "MainLog.h"
#include "OptionTables.h"
#include "OverrideCursor.h"
#include "PrinterOptionTables.h"
#include "PrinterQAInfo.h"
#include "ReferenceQASettingsModel.h"
#include "TestChartInfo.h"
#include "TestChartModel.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {
// These keys are used both to write the attributes on a save and to find them on an open, so a
// changed spelling would leave the entries of files already saved unread.
const QString typeKey = QStringLiteral("WorkflowType");
const QString stepKey = QStringLiteral("WorkflowStep");
const QString wedgeKey = QStringLiteral("ControlWedgeType");
const QString referenceKey = QStringLiteral("ReferenceFileName");
// A chart saved before any reading whose sheets were printed; one with readings was printed.
const QString printedKey = QStringLiteral("TestChartPrinted");
// Patch group under which the control wedge and reference patches are put into a chart.
const QString coreGroup = QStringLiteral("Core");

TestChartColorSpace currentSpace()
{
    return TestChartColorSpace(WorkflowModel::getCurrentColorSpace());
}

eWorkflowType currentType()
{
    return eWorkflowType(WorkflowModel::getCurrentWorkflowType());
}

// The ending a workflow file of the type is opened and listed by.
QString workflowFileSuffix(eWorkflowType type)
{
    // Types not listed share the printer ending, among them printer QA and type 0: saving while no
    // type is set gives a .pwxf file.
    switch (type) {
    case eWorkflowDisplayProfile:
    case eWorkflowDisplayProfileEasy:
        return QStringLiteral(".dwxf");
    case eWorkflowProjectorProfile:
    case eWorkflowProjectorProfileEasy:
        return QStringLiteral(".pjxf");
    case eWorkflowMeasureChart:
        return QStringLiteral(".cwxf");
    case eWorkflowMeasureReferenceChart:
        return QStringLiteral(".rwxf");
    case eWorkflowDeviceLinkProfile:
        return QStringLiteral(".lwxf");
    default:
        return QStringLiteral(".pwxf");
    }
}

// The file dialog takes the name as typed; without its ending the file would be neither listed nor
// opened again.
QString withWorkflowSuffix(const QString& filePath, eWorkflowType type)
{
    // The comparison is case-sensitive and looks only for the ending of the given type. For a
    // projector workflow "proj1" becomes "proj1.pjxf", "proj2.pjxf" stays, and "proj3.dwxf"
    // becomes "proj3.dwxf.pjxf".
    const QString suffix = workflowFileSuffix(type);
    return filePath.endsWith(suffix) ? filePath : filePath + suffix;
}
} // namespace

// The workflow files' side of WorkflowModel.
class WorkflowFiles : public WorkflowFileHandler {
public:
    QMap<QString, QString> toAttributeMap(const WorkflowModel& model) override;
    void updateFromAttributeMap(WorkflowModel& model, const QMap<QString, QString>& attributes) override;
    bool saveWorkflowFile(WorkflowModel& model, const QString& filePath) override;
    // The save itself, to the path with its ending.
    bool saveWorkflowAs(WorkflowModel& model, const QString& filePath);
    void openWorkflowFile(WorkflowModel& model, const QString& filePath) override;
    void printerQAFollowUp(WorkflowModel& model) override;
    bool runGuarded(const std::function<void()>& work) override;
};

// Runs the work under a wait cursor and turns a thrown Exception into an error line and a false
// return. True means only that the work ran to its end; whether a save or load in it succeeded has
// to be reported by the work itself.
bool WorkflowFiles::runGuarded(const std::function<void()>& work)
{
    OverrideCursor wait(Qt::WaitCursor);
    try {
        work();
        return true;
    } catch (const Exception& error) {
        // No exception may leave a slot.
        mainLog()->error(VELQUOR_LOCATION, error.text());
        return false;
    }
}

// The type comes from WorkflowModel's static state, the step from the model passed in. The wedge
// is stored by name rather than by number, and updateFromAttributeMap looks the number up again.
// Without a printer QA info both QA entries are written as empty strings, so the map holds the
// same four keys either way.
QMap<QString, QString> WorkflowFiles::toAttributeMap(const WorkflowModel& model)
{
    QMap<QString, QString> attributes;
    attributes.insert(typeKey, WorkflowModel::workflowTypeName(currentType()));
    attributes.insert(stepKey, WorkflowModel::workflowStepName(model.m_step));
    attributes.insert(
        wedgeKey, model.m_qaInfo ? controlWedgeNames().value(model.m_qaInfo->controlWedgeType) : QString());
    attributes.insert(referenceKey, model.m_qaInfo ? model.m_qaInfo->referenceFileName : QString());
    return attributes;
}

// Applies only the entries that are present: a key not in the map leaves its setting as it was,
// and keys it does not know, such as the printed mark, are passed over. The QA entries are skipped
// when the model has no QA info to hold them.
void WorkflowFiles::updateFromAttributeMap(WorkflowModel& model, const QMap<QString, QString>& attributes)
{
    for (auto entry = attributes.constBegin(); entry != attributes.constEnd(); ++entry) {
        if (entry.key() == typeKey) {
            // The colour space is passed on unchanged, so a caller that wants another one must set
            // it before applying the map, as openWorkflowFile does.
            WorkflowModel::setCurrentWorkflowType(
                WorkflowModel::workflowTypeFromName(entry.value()), WorkflowModel::getCurrentColorSpace());
        } else if (entry.key() == stepKey) {
            model.m_step = WorkflowModel::workflowStepFromName(entry.value());
        } else if (entry.key() == wedgeKey) {
            // A wedge name that is not in the table falls back to wedge 0.
            if (model.m_qaInfo)
                model.m_qaInfo->controlWedgeType = controlWedgeNames().key(entry.value(), 0);
        } else if (entry.key() == referenceKey) {
            if (model.m_qaInfo)
                model.m_qaInfo->referenceFileName = entry.value();
        }
    }
}

// Adds the ending, saves, and on failure leaves a sentence for the user in m_saveFailure. The
// sentence names the file with the platform's separators and gives the writer's reason when there
// is one.
bool WorkflowFiles::saveWorkflowFile(WorkflowModel& model, const QString& typedPath)
{
    const QString filePath = withWorkflowSuffix(typedPath, currentType());
    // The write failure is kept in CxfIO between calls. Clearing it first keeps the reason of an
    // earlier save out of this one's message.
    CxfIO::clearLastWriteFailure();
    const bool saved = saveWorkflowAs(model, filePath);
    if (!saved) {
        const QString reason = CxfIO::lastWriteFailure();
        const QString file = QDir::toNativeSeparators(filePath);
        model.m_saveFailure = reason.isEmpty() ? QObject::tr("Error saving workflow to %1.").arg(file)
                                               : QObject::tr("Error saving workflow to %1: %2.").arg(file, reason);
    }
    return saved;
}

bool WorkflowFiles::saveWorkflowAs(WorkflowModel& model, const QString& filePath)
{
    // A changeable copy, because the printer model's saveWorkflow takes the map by reference and
    // may add entries of its own.
    QMap<QString, QString> attributes = toAttributeMap(model);
    const eWorkflowType type = currentType();
    switch (type) {
    case eWorkflowDisplayProfile:
    case eWorkflowProjectorProfile: {
        // Without a display model the result is false, as for a failed write. The asset view is
        // told to rebuild in both cases.
        const bool saved = model.m_displayModel && model.m_displayModel->saveWorkflow(filePath, attributes);
        emit model.sgRebuildAssetView(type);
        return saved;
    }
    case eWorkflowPrinterQA:
        return model.m_printerModel && model.m_printerModel->saveQAWorkflow(filePath, model.m_qaInfo, attributes);
    case eWorkflowMeasureChart:
    case eWorkflowMeasureReferenceChart:
    case eWorkflowDeviceLinkProfile:
        // Chart and device link workflows are written by the active workflow object itself, and no
        // rebuild of the asset view is asked for here.
        return WorkFlow::getInstance()->saveWorkflow(filePath, attributes);
    default: {
        // The mark is written only when it is true. On opening, a file without it yields an empty
        // value, which does not equal "True" and so counts as not printed.
        const TestChartModel* charts = WorkflowPages::instance().testChartModel;
        if (model.m_printerModel && !model.m_printerModel->chart().hasAnyMeasurement() && charts
            && charts->sheetsPrinted())
            attributes.insert(printedKey, QStringLiteral("True"));
        const bool saved = model.m_printerModel && model.m_printerModel->saveWorkflow(filePath, attributes);
        emit model.sgRebuildAssetView(type);
        return saved;
    }
    }
}

// Works in stages: choose the reader from the ending, open the file once, read it into a
// candidate, apply and check the attributes, then activate the candidate and announce it.
// Everything that can refuse the file comes before the activation; from there on the open counts
// as succeeded. An ending it does not know ends the call with no signal and no log line.
void WorkflowFiles::openWorkflowFile(WorkflowModel& model, const QString& filePath)
{
    enum class Reader { Display, Printer, Workflow };
    // This is the part after the last dot, in the case it was typed: "proj3.dwxf.pjxf" gives
    // "pjxf", while "CHART.PWXF" matches none of the endings below.
    const QString suffix = QFileInfo(filePath).suffix();
    Reader reader = Reader::Workflow;
    eWorkflowType type = eWorkflowUnknown;
    QList<eWorkflowStep> animated;
    if (suffix == QLatin1String("dwxf") || suffix == QLatin1String("pjxf")) {
        reader = Reader::Display;
        // Only the type the candidate is created for. A projector file starts as a display
        // workflow too, and its WorkflowType entry sets the current type later.
        type = eWorkflowDisplayProfile;
    } else if (suffix == QLatin1String("pwxf")) {
        reader = Reader::Printer;
        type = eWorkflowPrinterProfilePro;
        // The steps are announced in the order of this list once the candidate is active. Display
        // and projector files leave the list empty.
        animated
            = { eStepPatchSet, eStepTestChart, eStepMeasurement, eStepOBC, eStepPrinterQAReference, eStepIccProfile };
    } else if (suffix == QLatin1String("cwxf") || suffix == QLatin1String("rwxf")) {
        type = suffix == QLatin1String("cwxf") ? eWorkflowMeasureChart : eWorkflowMeasureReferenceChart;
        animated = { eStepMeasurement };
    } else if (suffix == QLatin1String("lwxf")) {
        type = eWorkflowDeviceLinkProfile;
        animated = { eStepDeviceLinkProfileSettings, eStepSelectDestinationProfile, eStepSelectSourceProfile };
    } else {
        return;
    }

    model.m_loadFailure.clear();
    // A file that is there but no plain file, or cannot be opened, is told in one sentence that
    // names it and why, before the readers (each of which would say only that it could not open
    // it). A name that is gone is left to the readers, as before.
    // The printer and display readers read this open; the other workflows the bytes read from it.
    // The open is handed on with the news of a load that succeeded: a copy kept is what was read.
    auto probe = std::make_unique<QFile>();
    QByteArray probed;
    bool doorRead = false;
    if (QFileInfo::exists(filePath)) {
        filesave::PlainRead status = filesave::PlainRead::Unopened;
        const bool opens = filesave::openPlainFile(*probe, filePath, QIODevice::ReadOnly, status);
        // Taken directly after the open, since later calls may overwrite errno before the message
        // is built.
        const int error = errno;
        if (opens && reader == Reader::Workflow) {
            // One that cannot be read whole is refused by the workflow from its empty bytes.
            CxfIO::readBoundedFile(*probe, filePath, probed);
            doorRead = true;
        }
        // The refusal text comes first because it tells why a path is no plain file; the system's
        // error text is used only when there is none. Nothing has been changed yet at this point,
        // so returning needs no restoring.
        if (!opens) {
            const QString refusal = filesave::plainFileRefusal(status, filePath);
            model.m_loadFailure = !refusal.isEmpty()
                ? refusal
                : QObject::tr("The file %1 is not read: %2.")
                      .arg(QFileInfo(filePath).fileName(), QString::fromLocal8Bit(std::strerror(error)));
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("WorkflowModel: %1 is not opened: %2").arg(filePath, model.m_loadFailure));
            emit model.sgWorkflowLoaded(false);
            return;
        }
    }

    // The file is read into a new workflow while the user's one stays active with its type,
    // colour space and step: a file that cannot be read or names no workflow changes nothing.
    std::unique_ptr<WorkFlow> candidate = WorkFlow::createCandidate(type);
    // Noted before a reader runs: the printer reader is handed m_qaInfo, and applying the
    // attributes writes type, step, wedge and reference name.
    const int typeBefore = WorkflowModel::getCurrentWorkflowType();
    const int spaceBefore = WorkflowModel::getCurrentColorSpace();
    const eWorkflowStep stepBefore = model.m_step;
    const int wedgeBefore = model.m_qaInfo ? model.m_qaInfo->controlWedgeType : 0;
    const QString referenceBefore = model.m_qaInfo ? model.m_qaInfo->referenceFileName : QString();
    // Puts back what was noted above and reports the failed load. An empty reason writes no log
    // line, for cases where the reader has already logged one.
    auto fail = [&](const QString& why) {
        if (!why.isEmpty())
            mainLog()->error(VELQUOR_LOCATION, why);
        WorkflowModel::setCurrentWorkflowType(typeBefore, spaceBefore);
        model.m_step = stepBefore;
        if (model.m_qaInfo) {
            model.m_qaInfo->controlWedgeType = wedgeBefore;
            model.m_qaInfo->referenceFileName = referenceBefore;
        }
        emit model.sgWorkflowLoaded(false);
    };

    if (!candidate) {
        fail(QStringLiteral("WorkflowModel: no workflow of type %1 is made to read %2.").arg(int(type)).arg(filePath));
        return;
    }

    QMap<QString, QString> attributes;
    // Chart and device link files keep the colour space that is current, because their branch
    // below does not set one. With none current, such a file is read and then turned down by the
    // check on type and colour space.
    int space = spaceBefore;
    bool read = false;
    switch (reader) {
    case Reader::Display:
        if (!model.m_displayModel) {
            fail(QStringLiteral("WorkflowModel: no display workflow model reads %1.").arg(filePath));
            return;
        }
        // Reads through the file already opened, so what was checked is what is read. The overload
        // with the path alone serves a name at which no file was found.
        read = probe->isOpen() ? model.m_displayModel->loadWorkflow(*probe, filePath, attributes)
                               : model.m_displayModel->loadWorkflow(filePath, attributes);
        space = TestChartColorSpaceRGB;
        break;
    case Reader::Printer:
        if (!model.m_printerModel) {
            fail(QStringLiteral("WorkflowModel: no printer workflow model reads %1.").arg(filePath));
            return;
        }
        read = probe->isOpen() ? model.m_printerModel->loadWorkflow(*probe, filePath, model.m_qaInfo, attributes)
                               : model.m_printerModel->loadWorkflow(filePath, model.m_qaInfo, attributes);
        space = model.m_printerModel->chart().colorSpace();
        // Sent even when the read failed, so the page count shown follows the chart as the reader
        // left it.
        emit model.sgUpdatePageNumInfo(QString::number(model.m_printerModel->chart().computedPageCount()));
        break;
    case Reader::Workflow:
        read = doorRead ? candidate->loadWorkflow(filePath, probed, attributes)
                        : candidate->loadWorkflow(filePath, attributes);
        break;
    }
    // The readers and the edition have logged why; a reason for the user a reader noted on the
    // open (a chart past the largest) is the box's.
    if (!read) {
        // This assignment may leave the text empty; a chart or device link workflow is then asked
        // for its own refusal.
        if (probe->isOpen())
            model.m_loadFailure = filesave::refusalNoted(*probe);
        if (model.m_loadFailure.isEmpty() && reader == Reader::Workflow)
            model.m_loadFailure = candidate->loadRefusal();
        fail(QString());
        return;
    }

    // Changes the colour space alone and keeps the type, so that the type entry applied next is
    // combined with the space of the file just read.
    WorkflowModel::setCurrentWorkflowType(WorkflowModel::getCurrentWorkflowType(), space);
    updateFromAttributeMap(model, attributes);
    // Printer QA is fixed to CMYK, whatever space the chart was read with.
    if (WorkflowModel::getCurrentWorkflowType() == eWorkflowPrinterQA)
        WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterQA, TestChartColorSpaceCMYK);
    if (WorkflowModel::getCurrentWorkflowType() == eWorkflowUnknown
        || WorkflowModel::getCurrentColorSpace() == TestChartColorSpaceNone) {
        fail(QStringLiteral("WorkflowModel: %1 names no known workflow type or colour space; the workflow stays as "
                            "it was.")
                 .arg(filePath));
        return;
    }

    // Ownership of the workflow passes on here, so the candidate must not be used below this line.
    WorkFlow::activate(std::move(candidate));
    for (eWorkflowStep step : animated)
        emit model.sgAnimateUpdate(step);
    emit model.sgInitializePatches(false);
    // The step read from the file is kept aside because the handlers of the following signals can
    // change m_step.
    const eWorkflowStep noted = model.m_step;
    emit model.sgWorkFlowTypeChanged(currentType(), currentSpace());
    emit model.sgWorkFlowTypeChangedUpdateView(currentType(), currentSpace());
    emit model.sgRebuildAssetView(currentType());
    // An unopened probe is dropped, so listeners get either an open file or a null pointer.
    if (!probe->isOpen())
        probe.reset();
    model.emitWorkflowLoaded(true, std::move(probe));
    emit model.sgInitializePatches(true);
    emit model.sgCheckForSaved();

    // A chart that comes with its readings was printed, one without says so: its step is done, and
    // its pages as read are the sheets at hand.
    if (reader == Reader::Printer && model.m_printerModel
        && (model.m_printerModel->chart().hasAnyMeasurement()
            || attributes.value(printedKey) == QLatin1String("True"))) {
        if (TestChartModel* charts = WorkflowPages::instance().testChartModel)
            charts->notePrinted();
        emit model.sgWorkflowStepSetGreen(eStepTestChart, true);
    } else if (reader == Reader::Printer) {
        // The tick of the workflow open before is not this chart's: its sheets are not printed.
        emit model.sgWorkflowStepSetGreen(eStepTestChart, false);
    }
    if (WorkflowModel::getCurrentWorkflowType() == eWorkflowPrinterProfileLinearization)
        emit model.sgWorkflowStepSetGreen(eStepLinearization, true);
    else if (WorkflowModel::getCurrentWorkflowType() == eWorkflowPrinterQA)
        printerQAFollowUp(model);

    // Handlers of the signals above may have moved the step.
    if (noted >= eStepLandingsPage)
        model.m_step = noted;
    emit model.sgJumpToWorkflowStep(model.m_step);
}

// Lays out the chart for the control wedge and tries to match the wedge to the reference patches.
// It needs the QA info already filled by the load, as the wedge type decides rows and columns:
// wedge 3, for example, is laid out as 50 rows by 33 columns.
void WorkflowFiles::printerQAFollowUp(WorkflowModel& model)
{
    if (!model.m_printerModel || !model.m_qaInfo) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("WorkflowModel: printer QA follow-up without its models."));
        return;
    }
    TestChartInfo& chart = model.m_printerModel->chart();
    chart.setColorSpace(TestChartColorSpaceCMYK);
    chart.setPatches(model.m_qaInfo->controlWedgePatches, coreGroup);
    int rows = 0;
    int columns = 0;
    WorkflowModel::controlWedgeLayout(model.m_qaInfo->controlWedgeType, rows, columns);
    chart.setNumberPatchRows(rows);
    chart.setNumberPatchColumns(columns);
    emit model.sgPrinterQAInfoChanged();
    // Only the file name is sent, not its folder: "/refs/FOGRA39.txt" goes out as "FOGRA39.txt".
    emit model.sgReferenceFileSelected(QFileInfo(model.m_qaInfo->referenceFileName).fileName());

    ReferenceQASettingsModel* reference = WorkflowPages::instance().referenceQASettingsModel;
    if (!reference) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("WorkflowModel: the reference QA settings model is not built; the wedge is not matched."));
    } else {
        TestChartInfo wedgeChart;
        wedgeChart.setColorSpace(TestChartColorSpaceCMYK);
        wedgeChart.setPatches(model.m_qaInfo->controlWedgePatches, coreGroup);
        TestChartInfo referenceChart;
        referenceChart.setColorSpace(TestChartColorSpaceCMYK);
        referenceChart.setPatches(model.m_qaInfo->referencePatches, coreGroup);
        // The match is given a copy, so the wedge patches held in the QA info keep their values.
        // The chart sent out is filled from that copy once the match has succeeded.
        QList<ZVCT::Patch> wedge = model.m_qaInfo->controlWedgePatches;
        if (reference->matchWedgeToReference(wedge, model.m_qaInfo->referencePatches)) {
            wedgeChart.setPatches(wedge, coreGroup);
            emit model.sgQAReferenceFileSelected(wedgeChart);
            for (eWorkflowStep step : { eStepMeasurement, eStepPrinterQAReference, eStepTestChart })
                emit model.sgWorkflowStepSetGreen(step, true);
        }
    }
    // The Test Chart step is ticked even when the wedge found no match or the reference model is
    // not built.
    emit model.sgWorkflowStepSetGreen(eStepTestChart, true);
}

void installWorkflowFileHandler()
{
    // The handler is built on the first call and lives until the program ends, so the pointer
    // given to WorkflowModel stays valid. Calling again installs the same object.
    static WorkflowFiles files;
    WorkflowModel::setFileHandler(&files);
}
