/*
 * Keeps the reference patches of a display QA run in step with the chosen display, patch set kind
 * and workflow. Four patch set models each have a page in a stacked widget; changed patches pass
 * through onPatchesChanged into m_model, which also takes back the green mark of the measurement
 * step. Standard charts and their references load in two deferred stages: a combo box slot stores
 * the choice, raises the wait cursor and starts a timer, then a load slot reads, restores the
 * cursor and reports. A dropped or imported measurement file goes through onMeasurementDropped,
 * which gives the kind combo box a temporary fourth entry.
 */
#include "DisplayQAReferenceView.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QStackedWidget>
#include <QTimer>

#include "CheckedConnect.h"
#include "ColorValue.h"
#include "CustomPatchSetModel.h"
#include "CustomPatchSetView.h"
#include "Customization.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayQAReferenceInfo.h"
#include "DisplayQAReferenceModel.h"
#include "DisplayStandardPatchSetModel.h"
#include "FileChoiceService.h"
#include "FileSave/PlainFileQt.h"
#include "GenericPatchSetView.h"
#include "ImagePatchSetModel.h"
#include "ImagePatchSetView.h"
#include "MeasuredColorValue.h"
#include "ProfilesDirectory.h"
#include "PromptService.h"
#include "ReferenceConditionNames.h"
#include "SpotColorPatchSetModel.h"
#include "SpotColorPatchSetView.h"
#include "WorkflowModel.h"
#include "WorkspaceUtilities.h"
#include "ui_DisplayQAReferenceForm.h"

namespace {

// Types 10 and 12 are the workflows that accept a reference file; 12 uses steps 34 and 35, and 10
// uses steps 26 and 27.
bool isQAWorkflow(int type)
{
    return type == 10 || type == 12;
}

// Every patch's measured colour in M2 becomes a copy of the target values that exist of the given spaces.
void measureTargets(PatchList_t& patches, std::initializer_list<ZVColorSpace> spaces)
{
    for (ZVCT::Patch& patch : patches) {
        // Built before it is known whether the patch has a usable target; it goes to the patch
        // only if it ends up holding at least one value, and is deleted here otherwise.
        auto* measured = new ZVCT::MeasuredColorValue(eIlluminationMode(2), &patch);
        for (ZVColorSpace space : spaces) {
            ZVCT::ColorValue* target = nullptr;
            // A patch may lack one of the spaces. With Lab and spectral asked for and only Lab
            // present, the measured colour gets the Lab copy alone.
            if (!patch.targetColor(space, target) || !target)
                continue;
            // The target still belongs to the patch, so the measured colour gets its own copy. A
            // copy that addColorValue turns down has no owner and is deleted at once.
            ZVCT::ColorValue* copy = ZVCT::ColorValue::colorValueFactory(target);
            if (copy && !measured->addColorValue(copy))
                delete copy;
        }
        if (measured->colorValueCount() > 0)
            patch.addMeasuredColor(measured);
        else
            delete measured;
    }
}

} // namespace

DisplayQAReferenceView::DisplayQAReferenceView(DisplayQAReferenceModel* model, CxfWrapper* cxfWrapper, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_cxfWrapper(cxfWrapper)
    , ui(new Ui::DisplayQAReferenceForm)
{
    // setupUi also connects the on_<object>_<signal> slots by name, so renaming a widget in the
    // form or such a slot here cuts the connection without a compile error.
    ui->setupUi(this);
    ui->lblQAReferenceIcon->setPixmap(QPixmap(Customization::getInstance()->getWorkflowButtonResourceRoot()
        + QStringLiteral("PrinterQA-reference-75x75.png")));

    _stackWidget = new QStackedWidget(this);
    _stackWidget->setObjectName(QStringLiteral("_stackWidget"));
    // The models get no parent, so the destructor has to delete them; the view keeps both model
    // and page pointers for that.
    m_standardModel = new DisplayStandardPatchSetModel;
    m_standardPage = new GenericPatchSetView(m_standardModel, this);
    m_spotModel = new SpotColorPatchSetModel(m_cxfWrapper);
    m_spotPage = new SpotColorPatchSetView(m_spotModel, this);
    m_imageModel = new ImagePatchSetModel;
    m_imagePage = new ImagePatchSetView(m_imageModel, this);
    m_customModel = new CustomPatchSetModel(m_cxfWrapper);
    m_customPage = new CustomPatchSetView(m_customModel, this);
    // The order of these calls is the page index, and it must match the kinds in the combo box: 0
    // standard, 1 spot colours, 2 image, 3 custom.
    _stackWidget->addWidget(m_standardPage);
    _stackWidget->addWidget(m_spotPage);
    _stackWidget->addWidget(m_imagePage);
    _stackWidget->addWidget(m_customPage);
    ui->_reflectionContainerWidget->setWidget(_stackWidget);

    // SIGNAL and SLOT signatures are matched as text at run time; changing a parameter type in the
    // header needs the same change here.
    checkedConnect(m_model, SIGNAL(sgUpdateView(bool)), this, SLOT(onUpdateView(bool)));
    checkedConnect(m_model, SIGNAL(sgWorkflowChanged(eWorkflowType)), this, SLOT(onWorkflowChanged(eWorkflowType)));
    checkedConnect(m_model, SIGNAL(sgReferencePatchesUpdated()), this, SLOT(onReferencePatchesUpdated()));
    for (QObject* page : { static_cast<QObject*>(m_standardPage), static_cast<QObject*>(m_spotPage),
             static_cast<QObject*>(m_imagePage), static_cast<QObject*>(m_customPage) })
        checkedConnect(page, SIGNAL(sgViewPatchesChanged(QString, PatchList_t&)), this,
            SLOT(onPatchesChanged(QString, PatchList_t&)));
    checkedConnect(m_spotModel, SIGNAL(sgPatchesChanged()), this, SLOT(onSpotPatchesChanged()));
    checkedConnect(m_imageModel, SIGNAL(sgPatchesChanged()), this, SLOT(onImagePatchesChanged()));
}

DisplayQAReferenceView::~DisplayQAReferenceView()
{
    // A load timer aimed at this object no longer fires once it is gone, so its cursor would stay
    // on the application-wide stack. Two loads still waiting mean two restores.
    for (; m_pendingCursors > 0; --m_pendingCursors)
        QApplication::restoreOverrideCursor();
    // Each page goes before the model it was built on, so that no page outlives its model.
    // Deleting a page also takes it out of its parent, so the widget tree does not delete it
    // again.
    delete m_standardPage;
    delete m_standardModel;
    delete m_spotPage;
    delete m_spotModel;
    delete m_imagePage;
    delete m_imageModel;
    delete m_customPage;
    delete m_customModel;
}

eWorkflowStep DisplayQAReferenceView::referenceStep() const
{
    return eWorkflowStep(WorkflowModel::getCurrentWorkflowType() == 12 ? 34 : 26);
}

eWorkflowStep DisplayQAReferenceView::measurementStep() const
{
    return eWorkflowStep(WorkflowModel::getCurrentWorkflowType() == 12 ? 35 : 27);
}

void DisplayQAReferenceView::markMeasurementNotDone()
{
    // Both workflows' measurement steps are cleared, so the result does not depend on which
    // workflow is current at the time of the call.
    emit sgWorkflowStepSetGreen(eWorkflowStep(27), false);
    emit sgWorkflowStepSetGreen(eWorkflowStep(35), false);
}

// Returns the page to its starting state: spot and image patches cleared, the standard reset, the
// first kind chosen and its chart loaded again.
void DisplayQAReferenceView::onWorkflowChanged(eWorkflowType)
{
    markMeasurementNotDone();
    m_imageModel->clearPatches(true);
    m_spotModel->clearPatches(true);
    m_standardModel->resetStandard();
    // Sends currentIndexChanged only if another kind was shown; coming from Custom, that slot also
    // removes the Custom entry.
    ui->_patchSetTypeComboBox->setCurrentIndex(0);
    ui->_standardComboBox->setCurrentIndex(m_standardModel->standardType());
    // setCurrentIndex does not emit activated, so the load has to be started by hand.
    on__standardComboBox_activated(m_standardModel->standardType());
    emit sgReferenceFileSelected(QString());
}

void DisplayQAReferenceView::on_multipleDisplayWidget_displaySelected(DisplayEntry di)
{
    // A display the model does not take leaves the profile, the step marks and the selected
    // reference as they were.
    if (!m_model->setDisplay(di.name, di.displayId))
        return;
    markMeasurementNotDone();
    setTargetColorProfilePath(m_model->profilePath());
    emit sgReferenceFileSelected(QString());
}

void DisplayQAReferenceView::setTargetColorProfilePath(const QString& profilePath)
{
    // All four models get the profile, not just the one shown, so a later change of kind does not
    // work with the previous display's profile.
    m_standardModel->setTargetColorProfilePath(profilePath);
    m_spotModel->setTargetColorProfilePath(profilePath);
    m_imageModel->setTargetColorProfilePath(profilePath);
    m_customModel->setTargetColorProfilePath(profilePath);
}

void DisplayQAReferenceView::onUpdateView(bool canQA)
{
    const QString name = m_model->profileFileName();
    const QString shown = name.isEmpty() ? tr("(No active profile)") : name;
    // Only the last suffix is dropped: a profile file "Studio.v2.icc" is titled "Studio.v2".
    const QString title = name.isEmpty() ? tr("(No active profile)") : QFileInfo(name).completeBaseName();
    ui->displayProfileLabel->setText(shown);
    ui->displayQAReferenceTitleLabel->setText(title);
    if (m_model->options())
        m_model->options()->setSettingsName(title);
    ui->_standardWidget->setEnabled(canQA);
    ui->_patchSetTypeWidget->setEnabled(canQA);
    ui->_referencesComboBox->setEnabled(canQA);
    // The standard's controls belong to kind 0 alone. For the other kinds the chart is not read
    // again; for kind 0 each update of the view starts a fresh load.
    if (m_model->patchSetType != 0) {
        ui->_standardWidget->hide();
        return;
    }
    ui->_standardWidget->show();
    ui->_standardComboBox->setCurrentIndex(m_standardModel->standardType());
    on__standardComboBox_activated(m_standardModel->standardType());
}

void DisplayQAReferenceView::on__patchSetTypeComboBox_currentIndexChanged(int patchSetType)
{
    // The model learns the kind first, because onUpdateView reads patchSetType from it to decide
    // whether the standard's controls show.
    m_model->setPatchSetType(patchSetType);
    switch (patchSetType) {
    case 0:
        onPatchesChanged(m_standardModel->patchSetName(), m_standardModel->patches());
        ui->_standardWidget->show();
        break;
    case 1:
        onPatchesChanged(m_spotModel->patchSetName(), m_spotModel->patches());
        ui->_standardWidget->hide();
        break;
    case 2:
        onPatchesChanged(m_imageModel->patchSetName(), m_imageModel->patches());
        ui->_standardWidget->hide();
        break;
    // Custom patches are not handed over here; they reach the model through the custom page's
    // sgViewPatchesChanged. The early return also keeps the Custom entry, which the code below
    // would remove.
    case 3:
        ui->_standardWidget->hide();
        _stackWidget->setCurrentIndex(3);
        return;
    default:
        ui->_standardWidget->hide();
        break;
    }
    // Leaving the custom kind takes its entry away until another file is loaded. The entry sits
    // behind the chosen one, so removing it does not shift the current index.
    const int custom = ui->_patchSetTypeComboBox->findText(tr("Custom"), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (custom >= 0)
        ui->_patchSetTypeComboBox->removeItem(custom);
    _stackWidget->setCurrentIndex(patchSetType);
}

void DisplayQAReferenceView::on__standardComboBox_activated(int index)
{
    // The timer's slot takes no argument, so the choice waits in this member. Two activations
    // before the timer runs load the later index twice, and each run restores one cursor.
    m_standardIndex = index;
    m_model->standardName = ui->_standardComboBox->itemText(index);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++m_pendingCursors;
    // Both workflows' reference steps are told, whichever of them is current.
    emit sgAnimateUpdate(eWorkflowStep(26));
    emit sgAnimateUpdate(eWorkflowStep(34));
    // The wait cursor shows before the work.
    QTimer::singleShot(1, this, SLOT(loadStandardFile()));
}

void DisplayQAReferenceView::loadStandardFile()
{
    bool hasReferences = false;
    QString reason;
    const bool loaded = m_standardModel->loadStandardFile(m_standardIndex, hasReferences, &reason);
    // Restored before any prompt, so the user does not answer a message under a wait cursor; the
    // counter drops with it so the destructor does not restore it again.
    QApplication::restoreOverrideCursor();
    --m_pendingCursors;
    // The chart loads again on each start and display choice: the same refusal is told once.
    if (!loaded && !reason.isEmpty() && reason != m_toldRefusal)
        PromptService::warning(QApplication::activeWindow(), Customization::getInstance()->applicationName(), reason);
    // A successful load forgets the last refusal, so the same reason is told again if it comes
    // back later. A failure without a reason clears it too.
    m_toldRefusal = loaded ? QString() : reason;
    // Emptied even when the load failed, so no reference of the previous chart can still be
    // picked.
    ui->_referencesComboBox->clear();
    ui->_lblReferences->setVisible(hasReferences);
    ui->_referencesComboBox->setVisible(hasReferences);
    if (!loaded)
        return;
    if (!hasReferences) {
        // A chart without references is complete at this point. With references, the signal waits
        // until loadReferenceFile has read one.
        emit sgReferenceRead(m_standardModel->standardType(), QString());
        return;
    }
    const QMap<int, QString> names = referenceConditionNames(m_standardIndex);
    for (const QString& name : names)
        ui->_referencesComboBox->addItem(name);
    // The map is ordered by key, so its first name is also the first item, which the emptied combo
    // box makes current. Filling the box does not emit activated, hence the direct call.
    if (!names.isEmpty())
        on__referencesComboBox_activated(names.first());
}

void DisplayQAReferenceView::on__referencesComboBox_activated(const QString& fileName)
{
    // Kept for loadReferenceFile, which runs from the timer after the wait cursor has had a chance
    // to appear.
    m_referenceFileName = fileName;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++m_pendingCursors;
    emit sgAnimateUpdate(eWorkflowStep(26));
    emit sgAnimateUpdate(eWorkflowStep(34));
    QTimer::singleShot(1, this, SLOT(loadReferenceFile()));
}

void DisplayQAReferenceView::loadReferenceFile()
{
    QString reason;
    const bool loaded = m_standardModel->loadReferenceFile(m_referenceFileName, &reason);
    QApplication::restoreOverrideCursor();
    --m_pendingCursors;
    if (loaded) {
        emit sgReferenceFileSelected(m_referenceFileName);
        emit sgReferenceRead(m_standardModel->standardType(), m_referenceFileName);
        return;
    }
    // The model says which data is missing or unfit, when it knows.
    const QString text = tr("Cannot accept data set.") + (reason.isEmpty() ? QString() : QStringLiteral("\n") + reason);
    PromptService::warning(QApplication::activeWindow(), Customization::getInstance()->applicationName(), text);
}

void DisplayQAReferenceView::onPatchesChanged(QString patchSetName, PatchList_t& patches)
{
    // The common way for patches of every kind into the model. New reference patches make earlier
    // measurements out of date, so the measurement step loses its mark.
    m_model->setReferencePatches(patchSetName, patches);
    markMeasurementNotDone();
}

void DisplayQAReferenceView::onReferencePatchesUpdated()
{
    // The meta info is the bare number of patches: 24 patches give "24".
    emit sgUpdateMetaInfo(QString::number(m_model->referencePatches().size()));
}

void DisplayQAReferenceView::onSpotPatchesChanged()
{
    // The measured colours are added to the spot model's own patches before these are handed on,
    // so the model receives patches that already carry them.
    measureTargets(m_spotModel->patches(), { kZVColorSpaceLab, kZVColorSpaceSpectral });
    onPatchesChanged(m_spotModel->patchSetName(), m_spotModel->patches());
}

void DisplayQAReferenceView::onImagePatchesChanged()
{
    // Image patches get their measured colour from Lab alone, while spot colours also take a
    // spectral target.
    measureTargets(m_imageModel->patches(), { kZVColorSpaceLab });
    onPatchesChanged(m_imageModel->patchSetName(), m_imageModel->patches());
}

void DisplayQAReferenceView::onMeasurementDropped(const QString& fullfilePath)
{
    if (!isQAWorkflow(WorkflowModel::getCurrentWorkflowType()))
        return;
    emit sgAnimateUpdate(referenceStep());
    emit sgAnimateUpdate(measurementStep());
    QString path = fullfilePath;
    // A path that comes without its leading slash is made absolute: "tmp/a.mxf" becomes
    // "/tmp/a.mxf".
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    // One open: the patch page reads the file looked at, and the offer copies the bytes it read;
    // nothing is offered of a file that does not open or load.
    QFile opened;
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    const bool opens = filesave::openPlainFile(opened, path, QIODevice::ReadOnly, status);
    // When opening failed, the page is given the refusal text along with the file. A failed load
    // returns here, before the kind, the step marks or the assets change.
    if (!m_customPage->loadMeasurementFile(opened, path, opens ? QString() : filesave::plainFileRefusal(status, path)))
        return;
    QString folder = WorkspaceUtilities::getDisplayQAReferenceMeasurementsFolder();
    if (WorkspaceUtilities::offerCopyToAssets(folder, fullfilePath, filesave::bytesRead(opened)))
        emit sgRebuildAssetView(eWorkflowType(WorkflowModel::getCurrentWorkflowType()));
    // Three entries mean Custom is not there yet; appended, it gets index 3, the same as its stack
    // page. A second file finds four entries and adds none.
    if (ui->_patchSetTypeComboBox->count() == 3)
        ui->_patchSetTypeComboBox->addItem(tr("Custom"));
    ui->_patchSetTypeComboBox->setCurrentIndex(
        ui->_patchSetTypeComboBox->findText(tr("Custom"), Qt::MatchExactly | Qt::MatchCaseSensitive));
    // The file serves as the reference, so that step is done, while the measurement against it is
    // still to come.
    emit sgWorkflowStepSetGreen(referenceStep(), true);
    emit sgWorkflowStepSetGreen(measurementStep(), false);
    emit sgReferenceFileSelected(QFileInfo(fullfilePath).fileName());
}

void DisplayQAReferenceView::onImportButtonPressed(eWorkflowStep workflowStep)
{
    if (workflowStep != 26 && workflowStep != 34)
        return;
    if (!isQAWorkflow(WorkflowModel::getCurrentWorkflowType()))
        return;
    const QString path = FileChoiceService::instance()->openFileName(this, tr("Select Reference File"),
        WorkspaceUtilities::getDisplayQAReferenceMeasurementsFolder(),
        tr("Reference Files (*%1)").arg(QStringLiteral(".mxf")));
    // An empty path means no file was chosen. A chosen one takes the same way as a dropped file,
    // including the offer to copy it to the assets.
    if (!path.isEmpty())
        onMeasurementDropped(path);
}

void DisplayQAReferenceView::onSaveButtonPressed(eWorkflowStep workflowStep)
{
    if (workflowStep != 26 && workflowStep != 34)
        return;
    const QString suggested = WorkspaceUtilities::getDisplayQAReferenceMeasurementsFolder() + m_model->referenceName
        + QStringLiteral(".mxf");
    const QString path = FileChoiceService::instance()->saveFileName(
        this, tr("Save Reference File"), suggested, tr("Reference files (*%1)").arg(QStringLiteral(".mxf")));
    // A name that is only a suffix, such as ".mxf", has an empty base name and is treated like a
    // cancelled dialog.
    if (path.isEmpty() || QFileInfo(path).baseName().isEmpty())
        return;
    // Set and restored within this call, so this cursor is not counted in m_pendingCursors.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_model->saveReference(path))
        emit sgRebuildAssetView(eWorkflowType(WorkflowModel::getCurrentWorkflowType()));
    else
        PromptService::information(QApplication::activeWindow(), tr("Error"), tr("Unable to save the reference data."));
    QApplication::restoreOverrideCursor();
}

void DisplayQAReferenceView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_model->referencePatches().isEmpty())
        ui->multipleDisplayWidget->show();
    // A profile made since the last visit is the one under test now.
    const DisplayQAReferenceInfo* info = m_model->info();
    // A negative index means there is no display to compare. Otherwise the display's current
    // profile path is checked against the one stored in the info.
    if (info->displayIndex >= 0
        && ProfilesDirectory::instance()->displayProfilePath(info->displayIndex) != info->profilePath) {
        DisplayEntry same;
        same.name = info->displayName;
        same.displayId = info->displayIndex;
        // Choosing the same display again runs the whole path of a user's choice: the model, the
        // four patch set models, the measurement mark and the selected reference all follow the
        // new profile.
        on_multipleDisplayWidget_displaySelected(same);
    }
}
