/*
 * Sorts what is dropped on a step button into signals. A drop first goes to dropWorkflowFile(),
 * which compares the path with the one workflow extension of the current type and, on a match, has
 * the file loaded through sgWorkflowDropped. What it doesn't finish goes on to dropByStep(), where
 * the button's own step and the extension choose the signal and whether the update animation runs.
 * Both halves read the current type from WorkflowModel at the time of the drop, so a button keeps
 * no copy of it.
 */
#include "WorkflowButton.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

#include <memory>

#include "FileSave/PlainFileQt.h"
#include "MainLog.h"
#include "WorkflowFileCopyOffer.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"

namespace {

// The comparison is by the end of the path and ignores case, so "Chart.MXF" matches ".mxf". An
// empty path matches nothing, because each extension passed in has at least one character.
bool endsWithAny(const QString& path, std::initializer_list<const char*> extensions)
{
    for (const char* extension : extensions) {
        if (path.endsWith(QLatin1String(extension), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool isIcc(const QString& path)
{
    return endsWithAny(path, { ".icc", ".icm" });
}

// A local file arrives fully decoded, so names with "%", blanks or other letters reach the pages
// as they are; other URLs keep their text, with an escaped backslash turned back.
QString dropPath(const QUrl& url)
{
    if (url.isLocalFile())
        return url.toLocalFile();
    QString text = url.toString();
    text.replace(QLatin1String("%5C"), QLatin1String("\\"), Qt::CaseInsensitive);
    return text;
}

} // namespace

// Step 0 has no case in dropByStep(), so until the panel writes a real step the button announces
// workflow files and nothing else.
WorkflowButton::WorkflowButton(QWidget* parent)
    : ZVGlossyButton(parent)
    , workflowStep(eWorkflowStep(0))
{
    setObjectName(QStringLiteral("_workflowButton"));
    setAcceptDrops(true);
}

// x() counts from the parent's left edge, so the answer is meaningful for buttons that share a
// parent. Equal positions give false both ways, as a sort comparison needs.
bool WorkflowButton::isLeftOf(const WorkflowButton* other) const
{
    return x() < other->x();
}

void WorkflowButton::dragEnterEvent(QDragEnterEvent* event)
{
    // Each drag is accepted here, whatever it carries. Whether the file suits the step is decided
    // at the drop, when the path is looked at.
    event->acceptProposedAction();
}

void WorkflowButton::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData() ? event->mimeData()->urls() : QList<QUrl>();
    if (urls.isEmpty())
        return;
    // The first URL alone decides what kind of drop this is. The others matter just for a
    // measurement drop of several files, which hands the whole list on.
    const QString path = dropPath(urls.first());
    if (path.isEmpty())
        return;
    const bool singleLocalFile = urls.size() == 1 && urls.first().isLocalFile();
    // The workflow test has to come first: true means the drop is used up, and the step must not
    // look at the file again.
    if (dropWorkflowFile(path, singleLocalFile))
        return;
    QStringList allPaths;
    for (const QUrl& url : urls)
        allPaths << dropPath(url);
    dropByStep(path, allPaths);
    // Left unaccepted: the drag source sees the drop as ignored.
}

// Returns true when the drop is finished, also when the load failed. False means the step may
// still look at the path: the type has no workflow file, the extension differs, or the drop was
// not a single local file, in which case the load has been announced already.
bool WorkflowButton::dropWorkflowFile(const QString& path, bool singleLocalFile)
{
    const int type = WorkflowModel::getCurrentWorkflowType();
    const int colorSpace = WorkflowModel::getCurrentColorSpace();
    const char* extension = nullptr;
    int step = 0;
    WorkflowFileCopyOffer::Folder folder = WorkflowFileCopyOffer::PrinterWorkflows;
    switch (type) {
    case 1:
        extension = ".dwxf";
        step = 20;
        folder = WorkflowFileCopyOffer::DisplayWorkflows;
        break;
    case 2:
        extension = ".pjxf";
        step = 25;
        folder = WorkflowFileCopyOffer::ProjectorWorkflows;
        break;
    // These five types share one extension and keep the folder set at the declaration. Type 13
    // with "job.PWXF" therefore matches, while type 1 with the same file returns false.
    case 6:
    case 7:
    case 8:
    case 9:
    case 13:
        extension = ".pwxf";
        step = 14;
        break;
    case 18:
        extension = ".cwxf";
        step = 14;
        folder = WorkflowFileCopyOffer::MeasureChartWorkflows;
        break;
    case 19:
        extension = ".rwxf";
        step = 14;
        folder = WorkflowFileCopyOffer::MeasureReferenceWorkflows;
        break;
    default:
        return false;
    }
    if (!path.endsWith(QLatin1String(extension), Qt::CaseInsensitive))
        return false;
    // The step sent here stands for the whole row: the panel answers 14, and likewise 20 and 25,
    // by animating a chain of buttons and not just one.
    emit sgAnimateUpdate(eWorkflowStep(step));
    // A workflow left as it was (the user kept it when asked) takes nothing of the file.
    // The copy offered is made of the open the load read, which the model hands on with its news.
    WorkflowModel* model = WorkflowPages::instance().workflowModel;
    // With a model this starts false and turns true only if sgWorkflowLoaded(true) arrives while
    // the drop is being announced. A load that is refused or never begun so counts as not opened.
    bool opened = !model;
    std::unique_ptr<QFile> read;
    QMetaObject::Connection loaded;
    // The lambda writes to locals of this call, so the connection must be gone before the method
    // returns. It is cut directly after the emit, and this relies on the load running to its end
    // inside that emit.
    if (model)
        loaded = connect(model, &WorkflowModel::sgWorkflowLoaded, this, [&opened, &read, model](bool success) {
            opened = success;
            if (success)
                read = model->takeReadFile();
        });
    emit sgWorkflowDropped(path);
    disconnect(loaded);
    if (!singleLocalFile)
        return false;
    // Nothing was opened, so no copy is offered. The drop still counts as handled, which keeps
    // dropByStep() away from it.
    if (!opened)
        return true;
    // A file no load read (no model, or the file appeared after it looked) offers nothing: the
    // assets keep only the bytes a load took.
    if (read && WorkflowFileCopyOffer::offer(folder, type, colorSpace, path, filesave::bytesRead(*read)))
        emit sgRebuildAssetView(eWorkflowType(type));
    return true;
}

// Each step picks one of three modes: Always animates even if the extension fitted nothing,
// OnSignal needs an accepted file, and Never is left for steps without a case. A step that uses
// OnSignal has to clear the emitted flag in its refusing branch, since the flag starts out true.
void WorkflowButton::dropByStep(const QString& path, const QStringList& allPaths)
{
    enum Animation { Always, OnSignal, Never };
    Animation animation = Never;
    bool emitted = true;
    const int type = WorkflowModel::getCurrentWorkflowType();
    switch (int(workflowStep)) {
    case 4:
        animation = Always;
        if (isIcc(path))
            emit sgIccProfileDropped(path);
        break;
    case 6:
    case 58:
        animation = Always;
        if (isIcc(path))
            emit sgIccProfileDropped(path);
        else if (endsWithAny(path, { ".pxf", ".txt", ".txf", ".mxf" }))
            emit sgPatchSetDropped(path);
        break;
    case 7:
        animation = Always;
        if (isIcc(path))
            emit sgIccProfileDropped(path);
        else if (endsWithAny(path, { ".txf", ".cmxf", ".rmxf", ".mxf" }))
            emit sgTestChartDropped(path);
        break;
    case 8:
        animation = OnSignal;
        if (isIcc(path)) {
            // A ".txt" file counts as a measurement for types 6 and 9 alone; in another type the
            // step refuses it and nothing animates. One file goes out as a path, several as the
            // full list in the order they were dropped.
            emit sgIccProfileDropped(path);
        } else if (endsWithAny(path, { ".mxf", ".cmxf", ".rmxf", ".rxf", ".cxf" })
            || (endsWithAny(path, { ".txt" }) && (type == 6 || type == 9))) {
            if (allPaths.size() == 1)
                emit sgMeasurementDropped(path);
            else
                emit sgMeasurementsDropped(allPaths);
        } else {
            emitted = false;
        }
        break;
    case 9:
    case 26:
    case 34:
        animation = Always;
        if (endsWithAny(path, { ".mxf" }))
            emit sgMeasurementDropped(path);
        break;
    case 10:
        animation = OnSignal;
        if (endsWithAny(path, { ".rxf" }))
            emit sgLinearizationResultsDropped(path);
        else
            emitted = false;
        break;
    case 11:
        animation = OnSignal;
        if (isIcc(path))
            emit sgIccProfileDropped(path);
        else if (endsWithAny(path, { ".oxf" }))
            emit sgMeasurementDropped(path);
        else
            emitted = false;
        break;
    case 12:
        animation = OnSignal;
        if (isIcc(path))
            emit sgIccProfileDropped(path);
        else if (endsWithAny(path, { ".lxf" }))
            emit sgLightingParametersDropped(path);
        else
            emitted = false;
        break;
    case 13:
        animation = OnSignal;
        if (isIcc(path))
            emit sgIccProfileDropped(path);
        else if (endsWithAny(path, { ".sxf" }))
            emit sgProfileSettingsDropped(path);
        else
            emitted = false;
        break;
    case 14:
    case 20:
    case 42:
        animation = OnSignal;
        if (isIcc(path))
            emit sgIccProfileDropped(path);
        else
            emitted = false;
        break;
    case 16:
        animation = OnSignal;
        if (isIcc(path))
            emit sgIccProfileDropped(path);
        else if (endsWithAny(path, { ".dpxf", ".ppxf" }))
            emit sgDisplayProfileOptionsDropped(path);
        else
            emitted = false;
        break;
    case 17:
        animation = OnSignal;
        if (isIcc(path))
            emit sgIccProfileDropped(path);
        else if (endsWithAny(path, { ".dpsf", ".ppsf" }))
            emit sgDisplayProfileSettingsDropped(path);
        else
            emitted = false;
        break;
    case 18:
        animation = OnSignal;
        if (isIcc(path))
            emit sgIccProfileDropped(path);
        else if (endsWithAny(path, { ".dptf" }))
            emit sgPatchSetDropped(path);
        else
            emitted = false;
        break;
    case 19:
        animation = OnSignal;
        // A profile dropped on this step also animates steps 17 and 16, a measurement just step
        // 16. Step 19 itself follows at the end of the method through the shared animation line.
        if (isIcc(path)) {
            emit sgIccProfileDropped(path);
            emit sgAnimateUpdate(eWorkflowStep(17));
            emit sgAnimateUpdate(eWorkflowStep(16));
        } else if (endsWithAny(path, { ".dmxf", ".pmxf" })) {
            emit sgDisplayMeasurementsDropped(path);
            emit sgAnimateUpdate(eWorkflowStep(16));
        } else {
            emitted = false;
        }
        break;
    case 36:
        animation = OnSignal;
        if (isIcc(path) || endsWithAny(path, { ".mxf", ".txt", ".cmxf", ".rmxf" }))
            emit sgDataA_Dropped(path);
        else
            emitted = false;
        break;
    case 37:
        animation = OnSignal;
        if (isIcc(path)) {
            emit sgDataB_Dropped(path);
            emitted = false; // an ICC profile is taken without animation
        } else if (endsWithAny(path, { ".mxf", ".txt", ".cmxf", ".rmxf" })) {
            emit sgDataB_Dropped(path);
        } else {
            emitted = false;
        }
        break;
    case 43:
        animation = OnSignal;
        if (endsWithAny(path, { ".lsxf" }))
            emit sgDeviceLinkProfileSettingsDropped(path);
        else
            emitted = false;
        break;
    case 44:
        animation = OnSignal;
        if (isIcc(path))
            emit sgDestinationProfileDropped(path);
        else
            emitted = false;
        break;
    case 45:
        animation = OnSignal;
        if (isIcc(path))
            emit sgSourceProfileDropped(path);
        else
            emitted = false;
        break;
    case 57:
        animation = Always;
        if (endsWithAny(path, { ".cmxf", ".rmxf" }))
            emit sgDefineChartDropped(path);
        break;
    default:
        break;
    }
    // The step's own animation is sent after the file's signal, so directly connected receivers
    // have dealt with the file by the time the button starts to move.
    if (animation == Always || (animation == OnSignal && emitted))
        emit sgAnimateUpdate(workflowStep);
}
