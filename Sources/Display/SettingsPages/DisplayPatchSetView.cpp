/*
 * Shows the patch lists of a shared model as four stacked previews, one for everything and one
 * each for default, spot-colour and image patches, and carries the user's changes back to the
 * model. Lists travel from the model to the previews in reloadPatchViews, and the spot and image
 * lists travel back in applyUserPatches. m_updating is set during the first trip so that its
 * change signals do not start the second. A patch-set file runs from drop or import through one
 * open QFile to the model, and refresh then rereads the lists, the measured mark and the counts.
 */
#include "DisplayPatchSetView.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>

#include "BasePatchSetModel.h"
#include "Customization.h"
#include "CxfWrapper.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayPatchSetModel.h"
#include "DisplayProfileOptionsInfo.h"
#include "FileChoiceService.h"
#include "FileSave/PlainFileQt.h"
#include "GenericPatchSetView.h"
#include "ImagePatchSetModel.h"
#include "ImagePatchSetView.h"
#include "KaleonSDKWrapper.h"
#include "OverrideCursor.h"
#include "PatchVec.h"
#include "PromptService.h"
#include "SpotColorPatchSetModel.h"
#include "SpotColorPatchSetView.h"
#include "WorkflowModel.h"
#include "WorkspaceUtilities.h"
#include "ui_DisplayPatchSetForm.h"

namespace {

// The Import and Save handlers compare the step they are given with this number and ignore other
// steps.
constexpr int kPatchSetStep = 18;
constexpr int kMeasurementStep = 19;
// Holds the dot, so it serves both as the ending to test and, after a star, as the dialog filter
// "*.dptf".
const QString kExtension = QStringLiteral(".dptf");

// On and Off share one picture, so a checked selector looks different only through its button; the
// second picture is for the disabled state.
QIcon selectorIcon(const char* normal, const char* disabled)
{
    QIcon icon;
    icon.addFile(QLatin1String(normal), QSize(), QIcon::Normal, QIcon::Off);
    icon.addFile(QLatin1String(normal), QSize(), QIcon::Normal, QIcon::On);
    icon.addFile(QLatin1String(disabled), QSize(), QIcon::Disabled, QIcon::Off);
    icon.addFile(QLatin1String(disabled), QSize(), QIcon::Disabled, QIcon::On);
    return icon;
}

// The views redraw through their protected slot.
void redraw(QWidget* view)
{
    // The slot is found by its name at run time, so renaming it breaks this without a compile
    // error. The direct connection runs the redraw before the call returns.
    QMetaObject::invokeMethod(view, "onUpdateView", Qt::DirectConnection);
}

// Both ends are included: 0 to 1 gives the default and optimisation patches, 0 to 3 adds the
// user's spot and image lists. The order of the types is the order in the result, which is a new
// list.
PatchList_t joined(DisplayPatchSetModel* model, int first, int last)
{
    PatchList_t all;
    for (int type = first; type <= last; ++type)
        all += model->patchList(type);
    return all;
}

} // namespace

// The order matters: the form exists before its widgets are touched, the default patches are reset
// before they are joined into the previews, and the signals are connected last, so nothing the
// sub-models send while they are filled reaches this page.
DisplayPatchSetView::DisplayPatchSetView(DisplayPatchSetModel* model, int mode, QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::DisplayPatchSetForm)
    , m_model(model)
    , m_mode(mode)
{
    m_ui->setupUi(this);
    QIcon section;
    section.addFile(QStringLiteral(":/Expert open.png"), QSize(), QIcon::Normal, QIcon::On);
    section.addFile(QStringLiteral(":/Expert close.png"), QSize(), QIcon::Normal, QIcon::Off);
    m_ui->defaultPatchesBtn->setIcon(section);
    m_ui->_allBtn->setIcon(selectorIcon(":/IconAllPatches_20x11.png", ":/IconAllPatchesDisabled_20x11.png"));
    m_ui->_genBtn->setIcon(selectorIcon(":/IconGenPatches_15x11.png", ":/IconGenPatchesDisabled_15x11.png"));
    m_ui->_spotBtn->setIcon(selectorIcon(":/IconSpotColors_9x13.png", ":/IconSpotColorsDisabled_9x13.png"));
    m_ui->_imgBtn->setIcon(selectorIcon(":/Icon_Image.png", ":/Icon_ImageDisabled_24x16.png"));

    // The combo box shows only names, in the ascending key order of the map. The activated slot
    // looks the chosen name up in the same table to get the size back.
    const QMap<int, QString> sizes = displayPatchSizeNames();
    for (auto it = sizes.cbegin(); it != sizes.cend(); ++it)
        m_ui->_defaultOptimizationPatchesComboBox->addItem(it.value());
    m_ui->displayProfileLabel->hide();
    m_ui->_currentDisplayProfileLabel->hide();
    m_ui->lineProfileName->hide();
    // Must come before the first joined call below, which copies lists 0 and 1 as they stand at
    // that moment.
    m_model->resetDefaultPatches();
    m_ui->lblDisplayPatchSetIcon->setPixmap(
        QPixmap(Customization::getInstance()->getResourceRoot() + QStringLiteral("IconPatchSet.png")));

    // The stack positions are fixed by these inserts: 0 for all patches, 1 for the defaults, 2 for
    // spot colours, 3 for images. selectPage uses the same numbers for the buttons, so both must
    // change together.
    m_allModel = new BasePatchSetModel;
    m_allModel->setPatches(joined(m_model, 0, 1), m_model->pageTitle());
    m_allView = new GenericPatchSetView(m_allModel, this);
    m_ui->_stackWidget->insertWidget(0, m_allView);
    m_defaultModel = new BasePatchSetModel;
    m_defaultModel->setPatches(joined(m_model, 0, 1), QString());
    m_defaultView = new GenericPatchSetView(m_defaultModel, this);
    m_ui->_stackWidget->insertWidget(1, m_defaultView);
    m_spotModel = new SpotColorPatchSetModel(CxfWrapper::getInstance());
    m_spotView = new SpotColorPatchSetView(m_spotModel, this);
    m_ui->_stackWidget->insertWidget(2, m_spotView);
    m_imageModel = new ImagePatchSetModel;
    m_imageView = new ImagePatchSetView(m_imageModel, this);
    m_ui->_stackWidget->insertWidget(3, m_imageView);
    m_ui->_stackWidget->setCurrentIndex(0);
    m_ui->_reflectionContainerWidget->setWidget(m_ui->_stackWidget);

    connect(m_model, &DisplayPatchSetModel::sgWorkflowChanged, this, &DisplayPatchSetView::onWorkflowChanged);
    connect(m_model, &DisplayPatchSetModel::sgSetPageTitle, this, &DisplayPatchSetView::onSetPageTitle);
    connect(m_defaultModel, &BasePatchSetModel::sgPatchesLoaded, this, &DisplayPatchSetView::onIterativePatchesLoaded);
    // m_allModel is left out because it is only a joined copy of the other lists and is rebuilt
    // whenever they change.
    for (BasePatchSetModel* changing :
        { m_defaultModel, static_cast<BasePatchSetModel*>(m_spotModel), static_cast<BasePatchSetModel*>(m_imageModel) })
        connect(changing, &BasePatchSetModel::sgPatchesChanged, this, &DisplayPatchSetView::onIterativePatchesChanged);
}

DisplayPatchSetView::~DisplayPatchSetView()
{
    // The sub-views read their models while they go.
    delete m_allModel;
    delete m_allView;
    delete m_defaultView;
    delete m_defaultModel;
    delete m_spotView;
    delete m_spotModel;
    delete m_imageView;
    delete m_imageModel;
}

// Reads the label and not the model, so until onSetPageTitle has run this is the text the form
// came with.
QString DisplayPatchSetView::pageTitle() const
{
    return m_ui->displayPatchSetTitleLabel->text();
}

void DisplayPatchSetView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The target profile can change while the page is hidden, so the path is compared at each show
    // and passed on only where it differs.
    const QString target = m_model->targetColorProfilePath();
    for (BasePatchSetModel* shown :
        { m_defaultModel, static_cast<BasePatchSetModel*>(m_imageModel), static_cast<BasePatchSetModel*>(m_spotModel) })
        if (shown->targetColorProfilePath() != target)
            shown->setTargetColorProfilePath(target);
    updatePatchCounts();
    redraw(m_defaultView);
    redraw(m_allView);
}

// Defaults are counted in the shared model but spots and images in their sub-models, so the
// previews must be loaded before this is called. With 40 and 10 patches in lists 0 and 1, 5 spots
// and 3 images, the labels read 50, 5 and 3 and the signal carries "58".
void DisplayPatchSetView::updatePatchCounts()
{
    const QString name = displayPatchSizeNames().value(m_model->defaultPatchSetSize());
    const int index = m_ui->_defaultOptimizationPatchesComboBox->findText(name);
    // A size without a name in the table finds no entry, and the first one is shown. Setting the
    // index from code does not send activated, so this does not come back as a choice by the user.
    m_ui->_defaultOptimizationPatchesComboBox->setCurrentIndex(index < 0 ? 0 : index);
    const int defaults = m_model->patchList(0).size() + m_model->patchList(1).size();
    const int spots = m_spotModel->patches().size();
    const int images = m_imageModel->patches().size();
    m_ui->_defaultOptimizationPatchesLabel->setText(QString::number(defaults));
    m_ui->_lblSpotColorTotal->setText(QString::number(spots));
    m_ui->_lblImageColorTotal->setText(QString::number(images));
    redraw(m_allView);
    emit sgUpdateMetaInfo(QString::number(defaults + spots + images));
}

void DisplayPatchSetView::reloadPatchViews()
{
    // Without the flag, a change signal from the spot list would run applyUserPatches while the
    // image preview still holds its old patches, and those would overwrite list 3 before it is
    // read below.
    m_updating = true;
    const QString title = m_model->pageTitle();
    m_defaultModel->setPatches(joined(m_model, 0, 1), title);
    redraw(m_defaultView);
    m_spotModel->setPatches(m_model->patchList(2), title);
    redraw(m_spotView);
    m_imageModel->restorePatches(m_model->patchList(3));
    // The path of the image is kept in the options record, apart from the patches, and has to be
    // carried along in both directions.
    m_imageModel->setImageFilePath(m_model->options()->extractedImageFilePath);
    redraw(m_imageView);
    m_allModel->setPatches(joined(m_model, 0, 3), QString());
    redraw(m_allView);
    m_updating = false;
}

// The way back from the previews to the shared record. clearMeasurements works on a list local to
// this method and runs before setPatchList, since an edited list has to be measured again. The
// joined preview is rebuilt last because it reads the lists just stored.
void DisplayPatchSetView::applyUserPatches()
{
    PatchList_t spots = m_spotModel->patches();
    ZVCT::PatchVec(spots).clearMeasurements();
    m_model->setPatchList(2, spots);
    PatchList_t images = m_imageModel->patches();
    ZVCT::PatchVec(images).clearMeasurements();
    m_model->setPatchList(3, images);
    m_model->options()->extractedImageFilePath = m_imageModel->imageFilePath();
    m_allModel->setPatches(joined(m_model, 0, 3), m_model->pageTitle());
    redraw(m_allView);
}

void DisplayPatchSetView::onIterativePatchesChanged()
{
    if (m_updating)
        return;
    // A user's edit starts from fresh default patches. The reset comes first, as the joined
    // preview, the measured mark and the counts that follow all read lists 0 and 1.
    m_model->resetDefaultPatches();
    applyUserPatches();
    emit sgWorkflowStepSetGreen(eWorkflowStep(kMeasurementStep), m_model->isDefaultSetMeasured());
    updatePatchCounts();
}

// Takes the model's lists as they are and, unlike the handler of a user's edit, does not reset the
// defaults, so patches just read from a file survive.
void DisplayPatchSetView::refresh()
{
    if (m_updating)
        return;
    reloadPatchViews();
    emit sgWorkflowStepSetGreen(eWorkflowStep(kMeasurementStep), m_model->isDefaultSetMeasured());
    updatePatchCounts();
    // The Save button is shared with other steps through the signal, so a load that happens while
    // this page is hidden leaves it alone.
    if (isVisible())
        emit sgEnableSaveButton(true);
}

void DisplayPatchSetView::onIterativePatchesLoaded()
{
    refresh();
}

// The title is ignored here; only the lists, the mark and the counts are read again.
void DisplayPatchSetView::onDisplayMeasurementsUpdated(const QString&)
{
    refresh();
}

void DisplayPatchSetView::onWorkflowDropped()
{
    refresh();
}

void DisplayPatchSetView::on__defaultOptimizationPatchesComboBox_activated(const QString& text)
{
    // Stays 0 when no name matches, and the model is then asked for size 0.
    int size = 0;
    const QMap<int, QString> sizes = displayPatchSizeNames();
    for (auto it = sizes.cbegin(); it != sizes.cend(); ++it) {
        if (it.value() == text) {
            size = it.key();
            break;
        }
    }
    m_model->setDefaultPatchSetSize(size);
    reloadPatchViews();
    emit sgWorkflowStepSetGreen(eWorkflowStep(kMeasurementStep), m_model->isDefaultSetMeasured());
    updatePatchCounts();
}

// page must be 0 to 3: it indexes the array and the stack without a check. setChecked does not
// send clicked, so the button slots that call this are not entered again.
void DisplayPatchSetView::selectPage(int page)
{
    QPushButton* buttons[] = { m_ui->_allBtn, m_ui->_genBtn, m_ui->_spotBtn, m_ui->_imgBtn };
    buttons[page]->setChecked(true);
    m_ui->_stackWidget->setCurrentIndex(page);
}

void DisplayPatchSetView::on__allBtn_clicked(bool checked)
{
    if (checked)
        redraw(m_allView);
    // Runs also when checked is false, so a click that would uncheck the button checks it again.
    selectPage(0);
}

void DisplayPatchSetView::on__genBtn_clicked(bool checked)
{
    if (checked)
        redraw(m_defaultView);
    selectPage(1);
}

void DisplayPatchSetView::on__spotBtn_clicked(bool)
{
    selectPage(2);
}

void DisplayPatchSetView::on__imgBtn_clicked(bool)
{
    selectPage(3);
}

void DisplayPatchSetView::on_defaultPatchesBtn_clicked(bool checked)
{
    m_ui->patchesTypeWidget->setVisible(checked);
}

void DisplayPatchSetView::onWorkflowChanged(eWorkflowType, bool initData)
{
    // Without initData the user's lists and the title are kept, and only the preview goes back to
    // all patches. The clears run without m_updating, so a change signal they send is handled like
    // a user's edit.
    if (initData) {
        m_imageModel->clearPatches(true);
        m_spotModel->clearPatches(true);
        emit sgWorkflowStepSetGreen(eWorkflowStep(kMeasurementStep), false);
        // A new workflow measures the default set, whatever file the last one read.
        onSetPageTitle(tr("Default Patch Set"));
    }
    on__allBtn_clicked(true);
}

void DisplayPatchSetView::onImportButtonPressed(eWorkflowStep step)
{
    // Import works in workflow type 1 alone, while onLoadInDisplayPatchSetPage turns away only
    // types 10 and 12.
    if (int(step) != kPatchSetStep || WorkflowModel::getCurrentWorkflowType() != 1)
        return;
    const QString chosen = FileChoiceService::getOpenFileName(this, tr("Select Patch Set File"),
        WorkspaceUtilities::getDisplayPatchSetsFolder(), tr("Patch Set Files (*%1)").arg(kExtension));
    if (!chosen.isEmpty())
        onLoadInDisplayPatchSetPage(chosen);
}

void DisplayPatchSetView::onLoadInDisplayPatchSetPage(const QString& path)
{
    const int type = WorkflowModel::getCurrentWorkflowType();
    if (type == 10 || type == 12)
        return;
    // The case of the ending does not matter, so "A.DPTF" is taken. Other files are passed over
    // without a message.
    if (path.endsWith(kExtension, Qt::CaseInsensitive))
        onDisplayPatchSetDropped(path);
}

void DisplayPatchSetView::onDisplayPatchSetDropped(const QString& given)
{
    // A path without a leading slash gets one: "Users/a.dptf" becomes "/Users/a.dptf". The offer
    // to copy further down still gets the path as it was given.
    QString path = given;
    if (path.isEmpty() || !path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    // One open: the model reads the file looked at, and the offer copies the bytes it read.
    QFile opened;
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    const bool opens = filesave::openPlainFile(opened, path, QIODevice::ReadOnly, status);
    emit sgAnimateUpdate(eWorkflowStep(kPatchSetStep));
    emit sgAnimateUpdate(eWorkflowStep(kMeasurementStep));
    const QString refusal = opens ? QString() : filesave::plainFileRefusal(status, path);
    const bool loaded = loadDisplayPatchSetFile(path, opened, refusal);
    emit sgWorkflowStepSetGreen(eWorkflowStep(kPatchSetStep), loaded);
    QString folder = WorkspaceUtilities::getDisplayPatchSetsFolder();
    // The offer is made only after a successful load. opened must still exist here, because the
    // copy is made from the bytes read through it.
    if (loaded && WorkspaceUtilities::offerCopyToAssets(folder, given, filesave::bytesRead(opened)))
        emit sgRebuildAssetView(eWorkflowType(WorkflowModel::getCurrentWorkflowType()));
}

bool DisplayPatchSetView::loadDisplayPatchSetFile(const QString& path, QFile& file, const QString& refusal)
{
    // Held by pointer so that it can be dropped before a message box opens; otherwise the wait
    // cursor would stay over the box.
    std::unique_ptr<OverrideCursor> wait(new OverrideCursor(Qt::WaitCursor));
    const QString product = Customization::getInstance()->applicationName();
    if (!file.isOpen()) {
        wait.reset();
        PromptService::warning(QApplication::activeWindow(), product,
            refusal.isEmpty() ? tr("Unable to open %1 file").arg(path) : refusal);
        return false;
    }
    // The ending is tested first, so a file with another one never reaches the model.
    if (!path.endsWith(kExtension, Qt::CaseInsensitive) || !m_model->loadPatchSet(file, path)) {
        wait.reset();
        // A refusal noted while the file was being read says more than the general sentence and
        // takes its place.
        const QString noted = filesave::refusalNoted(file);
        PromptService::warning(
            QApplication::activeWindow(), product, noted.isEmpty() ? tr("Invalid display patch set file") : noted);
        return false;
    }
    if (!m_updating)
        refresh();
    return true;
}

void DisplayPatchSetView::onIccProfileDropped(const QString& path)
{
    if (!KaleonSDKWrapper::instance()->checkProfileModifiable(
            path, WorkflowModel::getCurrentColorSpace(), WorkflowModel::getCurrentWorkflowType()))
        return;
    bool loaded = false;
    {
        // The inner block ends the wait cursor before refresh or the warning runs.
        OverrideCursor wait(Qt::WaitCursor);
        loaded = m_model->loadPatchSetFromProfile(path);
    }
    if (loaded) {
        if (!m_updating)
            refresh();
        return;
    }
    PromptService::warning(
        QApplication::activeWindow(), Customization::getInstance()->applicationName(), tr("Cannot load profile"));
}

void DisplayPatchSetView::onSaveButtonPressed(eWorkflowStep step)
{
    if (int(step) != kPatchSetStep)
        return;
    // The title on the page becomes the file name: "Default Patch Set" is offered as "Default
    // Patch Set.dptf".
    const QString suggestion
        = WorkspaceUtilities::getDisplayPatchSetsFolder() + m_ui->displayPatchSetTitleLabel->text() + kExtension;
    const QString path = FileChoiceService::getSaveFileName(
        this, tr("Save Patch Set File"), suggestion, tr("Patch Set files (*%1)").arg(kExtension));
    // baseName stops at the first dot, so a path such as "/sets/.dptf" has an empty one and is
    // dropped without a message, as is a cancelled dialog.
    if (path.isEmpty() || QFileInfo(path).baseName().isEmpty())
        return;
    OverrideCursor wait(Qt::WaitCursor);
    if (m_model->savePatchSet(path)) {
        emit sgWorkflowStepSetGreen(eWorkflowStep(kPatchSetStep), true);
        emit sgRebuildAssetView(eWorkflowType(WorkflowModel::getCurrentWorkflowType()));
    } else {
        PromptService::information(QApplication::activeWindow(), tr("Error"), tr("Unable to save the patch set data."));
    }
}

void DisplayPatchSetView::onSetPageTitle(const QString& title)
{
    // Serves the model's signal as well as direct calls, so the title may or may not be in the
    // model already. The label is set in either case, which keeps the two equal.
    if (m_model->pageTitle() != title)
        m_model->setPageTitle(title);
    m_ui->displayPatchSetTitleLabel->setText(title);
}
