// The user's actions on the printer patch-set page: files dropped, imported and saved, the source
// profile, spot colours, image colours, colour drops and the generator controls.
#include "PatchSetView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGraphicsView>
#include <QLabel>
#include <QMimeData>
#include <QPixmap>
#include <QStackedWidget>
#include <QUrl>

#include "BrenloStyleSliderWidget.h"
#include "ColorChart.h"
#include "ColorValue.h"
#include "Customization.h"
#include "FileChoiceService.h"
#include "FileSave/PlainFileQt.h"
#include "IccProfileModel.h"
#include "KaleonSDKWrapper.h"
#include "MainLog.h"
#include "OutsidePicture.h"
#include "OverrideCursor.h"
#include "PatchSetForm.h"
#include "PatchSetModel.h"
#include "PatchSetScene.h"
#include "PatchVec.h"
#include "PathUtilities.h"
#include "PromptService.h"
#include "TestChartInfo.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"
#include "WorkspaceUtilities.h"
#include "ZVGlossyButton.h"
#include "ZVShrinkWidget.h"

namespace {

// The type is read afresh on each call, so a handler that needs one value before and after a
// dialog keeps it in a local, as onSaveButtonPressed does.
int workflowType()
{
    return WorkflowModel::getCurrentWorkflowType();
}

TestChartColorSpace colorSpace()
{
    return TestChartColorSpace(WorkflowModel::getCurrentColorSpace());
}

QString applicationName()
{
    return Customization::getInstance()->applicationName();
}

// QApplication::activeWindow() is null while no window of the program has the focus; the boxes are
// then given no parent.
QWidget* boxParent()
{
    return QApplication::activeWindow();
}

// Titled with the program's name, where errorBox below is titled "Error"; the handlers pick
// between them, so the choice shows in the box the user sees.
void warn(const QString& text)
{
    PromptService::warning(boxParent(), applicationName(), text);
}

void critical(const QString& text)
{
    PromptService::instance()->prompt(
        boxParent(), QMessageBox::Critical, applicationName(), text, QMessageBox::Ok, QMessageBox::NoButton);
}

void errorBox(const QString& text)
{
    PromptService::information(boxParent(), QObject::tr("Error"), text);
}

// Judged by the ending alone, in any case: "/tmp/Paper.ICM" counts as a profile without the file
// being opened.
bool isProfilePath(const QString& path)
{
    return path.endsWith(QLatin1String(".icc"), Qt::CaseInsensitive)
        || path.endsWith(QLatin1String(".icm"), Qt::CaseInsensitive);
}

// Without an engine the answer is false, so callers turn the profile away just as they do one the
// engine refuses. The check is made for the colour space and workflow type current at the call.
bool profileModifiable(const QString& path)
{
    KaleonSDKWrapper* engine = KaleonSDKWrapper::instance();
    return engine && engine->checkProfileModifiable(path, int(colorSpace()), workflowType());
}

// The patch-set folder of the workflow type, ending with a separator.
QString patchSetFolder(int type)
{
    const TestChartColorSpace space = colorSpace();
    QString folder;
    // Types 9 and 7 have folders of their own; any other type falls to the general one.
    if (type == 9)
        folder = WorkspaceUtilities::getLinearizationPatchSetsFolder(space);
    else if (type == 7)
        folder = WorkspaceUtilities::getOptimizationPatchSetsFolder(space);
    else
        folder = WorkspaceUtilities::getPatchSetsFolder(space);
    // onSaveButtonPressed appends a file name straight to the result, so the separator has to be
    // there. A folder that already ends with one is left alone, which avoids a doubled slash.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// Lower case and without the dot, because loadImageFile lowers a suffix before looking it up. The
// list is also joined, in this order, into the message about an unsupported format.
const QStringList& imageSuffixes()
{
    static const QStringList suffixes { QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("tif"),
        QStringLiteral("tiff"), QStringLiteral("png") };
    return suffixes;
}

} // namespace

// --- Files dropped and handed over ---------------------------------------------------------------

void PatchSetView::dragEnterEvent(QDragEnterEvent* event)
{
    // Any drag is accepted, whatever it carries; the sorting by file ending happens after the
    // drop, in onFilesDropped.
    event->acceptProposedAction();
}

void PatchSetView::dropEvent(QDropEvent* event)
{
    // Missing mime data is treated like a drop without URLs, such as dragged text, and ends at the
    // next test.
    const QList<QUrl> urls = event->mimeData() ? event->mimeData()->urls() : QList<QUrl>();
    if (urls.isEmpty())
        return;
    // The URLs go on as text with their scheme, which onFilesDropped strips itself.
    QStringList paths;
    for (const QUrl& url : urls)
        paths << url.toString();
    onFilesDropped(paths);
}

// Entries are handled in order, each through its own load, so several patch sets in one drop are
// loaded one after the other. The loop edits copies; the caller's list stays unchanged.
void PatchSetView::onFilesDropped(QStringList& paths)
{
    for (QString entry : paths) {
        // An empty entry ends the whole drop instead of being skipped: of "x.pxf", "", "y.icc"
        // just x.pxf is loaded.
        if (entry.isEmpty())
            break;
        if (entry.startsWith(QLatin1String("file:///"), Qt::CaseInsensitive))
            entry.remove(0, 7);
        // Other endings, ".cxf" among them, are passed over without a message. The import dialog
        // can still load a .cxf, since onPatchSetDropped does not look at the ending.
        if (entry.endsWith(QLatin1String(".pxf"), Qt::CaseInsensitive)
            || entry.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
            onPatchSetDropped(entry);
        else if (isProfilePath(entry))
            onProfileDropped(entry);
    }
}

void PatchSetView::on_dropAreaWidget_filesDropped(QStringList& paths)
{
    onFilesDropped(paths);
}

// Drops, the import dialog and onLoadInPatchSetPage all end here. The order is open, load, title,
// copy offer; a failure at one stage returns before the next, so a refused file never reaches the
// assets.
void PatchSetView::onPatchSetDropped(const QString& path)
{
    const int type = workflowType();
    // Type 13 takes no patch set, and the file is ignored without a message.
    if (type == 13 || !_model)
        return;
    // One open: the patch set read and the copy in the assets are the same bytes.
    QFile opened;
    // Filled by openPlainFile with the reason of a failure, which plainFileRefusal turns into a
    // sentence. An empty sentence means there is no special reason, and the general text is used.
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    if (!filesave::openPlainFile(opened, path, QIODevice::ReadOnly, status)) {
        const QString refusal = filesave::plainFileRefusal(status, path);
        mainLog()->error(
            VELQUOR_LOCATION, refusal.isEmpty() ? QStringLiteral("Unable to load file: %1").arg(path) : refusal);
        warn(refusal.isEmpty() ? tr("Cannot load patch set file") : refusal);
        return;
    }
    // Declared outside the block so that the wait cursor ends with the load, before a box or the
    // copy question can open.
    bool loaded = false;
    {
        OverrideCursor wait(Qt::WaitCursor);
        loaded = _model->loadPatchSetFile(opened, path);
    }
    if (!loaded) {
        // A refusal with its reason was shown by the model.
        if (_model->loadRefusal().isEmpty())
            warn(tr("Cannot load patch set file"));
        return;
    }
    // Without a chart the label is emptied rather than left with the title of an earlier set.
    TestChartInfo* chart = _model->testChartInfo();
    _form->_patchSetLabel->setText(chart ? chart->titleString() : QString());
    // Only what the load took is kept among the assets: the bytes it read.
    QString assetFolder = WorkspaceUtilities::getPatchSetsFolder(colorSpace());
    // Kept for comparison, because offerCopyToAssets can change the folder it is given. The asset
    // view is rebuilt only when the call succeeds and the folder has changed.
    const QString before = assetFolder;
    if (WorkspaceUtilities::offerCopyToAssets(assetFolder, path, filesave::bytesRead(opened)) && assetFolder != before)
        emit sgRebuildAssetView(eWorkflowType(type));
}

void PatchSetView::onLoadInPatchSetPage(const QString& path)
{
    if (isProfilePath(path))
        onProfileDropped(path);
    else
        onPatchSetDropped(path);
}

// The workflow type decides what a profile means. For type 7 it becomes the source profile, chosen
// through the combo box; otherwise the patch set held in the profile is loaded. A profile that
// fails the engine's check is dropped without a message.
void PatchSetView::onProfileDropped(const QString& profileName)
{
    if (!profileModifiable(profileName))
        return;
    if (workflowType() == 7) {
        QComboBox* list = _form->cbSourceProfiles;
        // The list shows bare file names, so the folder is cut off for the search, and case
        // counts: "own.icc" does not find "Own.icc". An absent name gives -1, which the slot below
        // handles like the heading, resetting the chart settings.
        const int index = list->findText(QFileInfo(profileName).fileName(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        list->setCurrentIndex(index);
        // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the slot
        // has to be called by hand.
        on_cbSourceProfiles_activated(index);
        return;
    }
    if (!_model)
        return;
    bool loaded = false;
    {
        OverrideCursor wait(Qt::WaitCursor);
        loaded = _model->loadProfilePatchSet(profileName);
    }
    if (loaded)
        emit sgWorkflowStepSetGreen(eStepPatchSet, true);
    else
        warn(_model->loadRefusal().isEmpty() ? tr("Cannot load patch set from profile.") : _model->loadRefusal());
}

// --- Import and save -----------------------------------------------------------------------------

void PatchSetView::onImportButtonPressed(eWorkflowStep step)
{
    // A press meant for another step leaves this page alone.
    if (step != eStepPatchSet)
        return;
    const int type = workflowType();
    QString title = tr("Select patch set");
    QString filter;
    // The filters narrow with the type: 7 offers .pxf alone and 8 leaves CGATS out. Only type 9
    // also changes the dialog title.
    switch (type) {
    case 9:
        title = tr("Select linearization patch set");
        filter = tr("Patch sets (*.pxf );;CGATS files (*.txt);;Cxf files (*.cxf)");
        break;
    case 7:
        filter = tr("Patch sets (*.pxf )");
        break;
    case 8:
        filter = tr("Patch sets (*.pxf );;Cxf files (*.cxf)");
        break;
    default:
        filter = tr("Patch sets (*.pxf );;CGATS files (*.txt);;Cxf files (*.cxf)");
        break;
    }
    // A cancelled dialog gives an empty path and nothing follows.
    const QString path = FileChoiceService::getOpenFileName(this, title, patchSetFolder(type), filter);
    if (!path.isEmpty())
        onPatchSetDropped(path);
}

void PatchSetView::onSaveButtonPressed(eWorkflowStep step)
{
    if (step != eStepPatchSet || !_model)
        return;
    // Read once before the dialog, so the proposed folder and the signal after saving refer to the
    // same type.
    const int type = workflowType();
    const QString label = _form->_patchSetLabel->text();
    // The page's title becomes the file name: a label "Gloss" proposes "Gloss.pxf" in the folder
    // of the type.
    const QString proposed
        = patchSetFolder(type) + (label.isEmpty() ? QStringLiteral("My patch set") : label) + QStringLiteral(".pxf");
    QString selectedFilter;
    // The inner call fills selectedFilter and the outer one uses it to settle the suffix. The
    // filter text also goes to the model, since three of the filters share ".txt" and the path
    // alone cannot tell them apart.
    const QString path = FileChoiceService::withFilterSuffix(
        FileChoiceService::getSaveFileName(this, tr("Save patch set"), proposed,
            tr("Patch set files (*.pxf);;Cxf files (*.cxf);;Velquor CGATS(*.txt);;Custom CGATS(*.txt);;Formavex5 "
               "CGATS(*.txt)"),
            &selectedFilter),
        selectedFilter);
    if (path.isEmpty())
        return;
    bool saved = false;
    {
        OverrideCursor wait(Qt::WaitCursor);
        saved = _model->savePatchSet(path, selectedFilter);
    }
    // A failed save leaves the label and the asset view as they were.
    if (!saved) {
        errorBox(_model->saveRefusal().isEmpty() ? tr("Unable to save patch set file.") : _model->saveRefusal());
        return;
    }
    // completeBaseName cuts just the last suffix, so "gloss.v2.pxf" is shown as "gloss.v2".
    _form->_patchSetLabel->setText(QFileInfo(QDir::toNativeSeparators(path)).completeBaseName());
    emit sgRebuildAssetView(eWorkflowType(type));
}

// --- The source profile of the optimisation ------------------------------------------------------

void PatchSetView::on_cbSourceProfiles_activated(int index)
{
    // While the flag is set an activation is ignored, so it neither loads a profile nor resets the
    // chart.
    if (_updatingProfileList)
        return;
    // Index 0 is the heading of the list and -1 means no entry, which onProfileDropped passes for
    // an unlisted profile. Both mean no source profile.
    if (index <= 0) {
        // Type 13 keeps the enabled state of both sections; for the others they wait until a
        // profile is chosen.
        if (workflowType() != 13) {
            _form->_numberOfPatchesWidget->setEnabled(false);
            _form->_additionalPatchesWidget->setEnabled(false);
        }
        if (_model)
            _model->resetChartSettings();
        onUpdateView();
        return;
    }
    // The path sits in the item's user data; the visible text is just a file name.
    const QString path = _form->cbSourceProfiles->itemData(index, Qt::UserRole).toString();
    // An accepted profile's index is remembered, so a refused one can put the box back on it. That
    // setCurrentIndex does not emit activated, so the slot is not entered again.
    if (onOptimizeProfileDropped(path))
        _sourceProfileIndex = index;
    else
        _form->cbSourceProfiles->setCurrentIndex(_sourceProfileIndex);
}

// True means the model has taken the profile and the title follows it; on false the title is
// untouched, and the combo box slot restores its earlier choice.
bool PatchSetView::onOptimizeProfileDropped(const QString& path)
{
    if (path.isEmpty() || !_model || !profileModifiable(path))
        return false;
    {
        OverrideCursor wait(Qt::WaitCursor);
        if (!_model->setSourceProfile(path))
            return false;
        // The step turns green only if the chart already has patches; choosing a profile is not
        // enough.
        if (_model->numberOfPatches() > 0)
            emit sgWorkflowStepSetGreen(eStepPatchSet, true);
    }
    showSourceProfilePlusNColors(path);
    // One name serves the chart's title and the page's label; the label is set even when there is
    // no chart.
    const QString name = QFileInfo(path).completeBaseName();
    if (TestChartInfo* chart = _model->testChartInfo())
        chart->setTitleString(name);
    _form->_patchSetLabel->setText(name);
    return true;
}

void PatchSetView::showSourceProfilePlusNColors(const QString& path)
{
    PatchSetForm& ui = *_form;
    // Done before the early return below, so hovering is switched off whatever the profile's
    // colour space is.
    for (ZVGlossyButton* tile : { ui._5Button, ui._6Button, ui._7Button, ui._8Button })
        tile->setDoMouseHover(false);
    // A device space of the printer (not XYZ or Lab).
    if (ZVCT::ColorValue::getProfileColorSpace(path) < 0 || !_model)
        return;
    // If reading the inks fails, whatever was collected is thrown away, and the empty list makes
    // updatePlusNColorButtons leave the tiles hidden.
    QList<PlusNColor> inks;
    if (!_model->plusNColorsFromProfile(path, inks))
        inks.clear();
    updatePlusNColorButtons(inks);
}

// --- Spot colours --------------------------------------------------------------------------------

void PatchSetView::on__loadSpotBtn_clicked(bool)
{
    // An empty folder means no earlier choice, so the dialog opens in the program's spot-colour
    // folder.
    if (_lastCxfFolder.isEmpty())
        _lastCxfFolder = WorkspaceUtilities::getSpotColorsFolder();
    const QString path
        = FileChoiceService::getOpenFileName(this, tr("Select a CxF File"), _lastCxfFolder, tr("CxF Library (*.cxf )"));
    // A cancelled dialog starts in the spot-colour folder again next time.
    _lastCxfFolder = path.isEmpty() ? QString() : QFileInfo(path).absoluteDir().canonicalPath();
    // Also reached after a cancelled dialog; the callee returns on an empty path.
    loadSpotColorFile(path);
}

void PatchSetView::on__spotDropAreaWidget_filesDropped(QStringList& files)
{
    // Of several dropped files just the first is read.
    if (!files.isEmpty())
        loadSpotColorFile(files.first());
}

void PatchSetView::loadSpotColorFile(const QString& path)
{
    if (path.isEmpty() || !_model)
        return;
    bool loaded = false;
    {
        OverrideCursor wait(Qt::WaitCursor);
        loaded = _model->loadSpotColorsFromFile(path, true);
    }
    if (!loaded) {
        // The model's own reason goes first; the general sentence fills in when it gives none.
        errorBox(_model->loadRefusal().isEmpty()
                ? tr("Unable to extract color(s) from file %1").arg(QFileInfo(path).fileName())
                : _model->loadRefusal());
        return;
    }
    // Reached only after a successful load: the patches are drawn before the stack turns to the
    // page that shows them.
    drawPatchGroup(_form->_spotPatchView, QStringLiteral("Spot"));
    _form->_spotStackWidget->setCurrentIndex(_spotDisplayIndex);
    onUpdateView();
}

void PatchSetView::on_dropAreaWidget_colorsDropped(ZVColorVec_t& colours)
{
    // Type 7 takes the colours as spot colours and type 6 puts the first into the ink editor.
    // Other types ignore them, type 8 included, although its ink editor can be open.
    switch (workflowType()) {
    case 7:
        setDroppedSpotColors(colours);
        break;
    case 6:
        takeDroppedPlusNColor(colours);
        break;
    default:
        break;
    }
}

void PatchSetView::setDroppedSpotColors(ZVColorVec_t& colours)
{
    // The enabled state of the section serves as the condition: on_cbSourceProfiles_activated
    // disables it when no source profile is chosen, and the conversion below needs one.
    if (!_model || !_form->_additionalPatchesWidget->isEnabled())
        return;
    // The list is built on top of this container, so after both calls succeed the converted
    // patches are read from here.
    QList<ZVCT::Patch> patches;
    ZVCT::PatchVec list(patches);
    const QString profile = _model->sourceProfile();
    // The conversion runs only if all the colours were added; if either call fails, the model
    // keeps the spot colours it had.
    const bool converted
        = list.zvAddTargets(colours.data(), (unsigned long)colours.size()) && list.updateTargetsWithProfile(profile);
    if (converted) {
        _model->setSpotColors(patches);
        return;
    }
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("Failed to convert spectral color to lab or lab to profile color space with profile : [%1]")
            .arg(profile));
    critical(tr("Error converting spot colors to RGB using the current profile."));
}

// --- Colours of an image -------------------------------------------------------------------------

void PatchSetView::on__loadImgBtn_clicked(bool)
{
    // Same memory as for the spot colours: a cancelled dialog empties it, and the next one starts
    // in the pictures folder.
    if (_lastImageFolder.isEmpty())
        _lastImageFolder = PathUtilities::picturesFolder();
    const QString path = FileChoiceService::getOpenFileName(
        this, tr("Select Image"), _lastImageFolder, tr("Image Files (*.jpg *.jpeg *.tif *.TIFF *.png)"));
    _lastImageFolder = path.isEmpty() ? QString() : QFileInfo(path).absoluteDir().canonicalPath();
    loadImageFile(path);
}

void PatchSetView::on__imgDropAreaWidget_filesDropped(QStringList& files)
{
    if (!files.isEmpty())
        loadImageFile(files.first());
}

// Draws the model's image colours anew. The scene rectangle is set to the items each time because
// a QGraphicsScene left to itself only grows its rectangle; on__imagesSlider_dataChanged fits the
// view to it.
void PatchSetView::drawImagePatches()
{
    _imagePatchScene->patchSetModel = _model;
    _imagePatchScene->drawPatchesByColumn(QStringLiteral("Image"), 2);
    _imagePatchScene->setSceneRect(_imagePatchScene->itemsBoundingRect());
}

// A refusal with a reason stops before the picture on the page is touched. An extraction that
// fails without one is reported, yet the picture is still shown.
void PatchSetView::loadImageFile(const QString& path)
{
    if (path.isEmpty() || !_model)
        return;
    // Lowering lets "PHOTO.JPG" match "jpg". The content is not looked at here, and a file without
    // a suffix is refused.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (!imageSuffixes().contains(suffix)) {
        critical(tr("Image file format '%1' not supported. Supported extensions are (%2).")
                     .arg(suffix, imageSuffixes().join(QStringLiteral(", "))));
        return;
    }
    bool extracted = false;
    {
        OverrideCursor wait(Qt::WaitCursor);
        // The slider's value, cut to a whole number, is the count of colours asked of the picture.
        extracted = _model->loadPatchesFromImage(path, int(_form->_imagesSlider->data()), true);
    }
    if (!extracted && !_model->loadRefusal().isEmpty()) {
        // Refused for the largest chart: the chart and the picture shown stay as they were.
        errorBox(_model->loadRefusal());
        return;
    }
    // Read at the size the view fits it into; a picture that cannot be read is named with the reason.
    QString refused;
    const QImage shown
        = OutsidePicture::readFitting(path, QSize(OutsidePicture::kViewSide, OutsidePicture::kViewSide), &refused);
    // Runs after the picture was read for display, so the box can add why reading failed to the
    // message about the extraction.
    if (!extracted) {
        QString text = tr("Unable to extract color from image %1").arg(QFileInfo(path).fileName());
        if (!refused.isEmpty())
            text += QLatin1Char('\n') + refused;
        errorBox(text);
    }

    PatchSetForm& ui = *_form;
    drawImagePatches();
    // clear() deletes the earlier picture's item; without it pictures would pile up in the scene.
    _imageScene->clear();
    const QPixmap picture = QPixmap::fromImage(shown);
    _imageRect = picture.rect();
    ui._imgImageView->setBackgroundBrush(QBrush(Qt::transparent, Qt::SolidPattern));
    ui._imgPatchView->setBackgroundBrush(QBrush(Qt::transparent, Qt::SolidPattern));
    _imageScene->addPixmap(picture);
    // QRect::right() is left + width - 1, hence the + 1: a picture 64 wide has right 63, which
    // gives 64 again. A null picture gives -1 - 0 + 1 = 0.
    _imageScene->setSceneRect(_imageRect.left(), _imageRect.top(), _imageRect.right() - _imageRect.left() + 1,
        _imageRect.bottom() - _imageRect.top() + 1);
    ui._imgFilenameLbl->setText(QFileInfo(path).fileName());
    ui._imgStackWidget->setCurrentIndex(_imageDisplayIndex);
    ui._imgFilenameLbl->setVisible(true);
    ui._imgImageView->setVisible(true);
    onUpdateView();
}

// --- The generator controls ----------------------------------------------------------------------

void PatchSetView::on__numberPatchesZid_dataChanged(float value)
{
    if (!_model)
        return;
    PatchSetForm& ui = *_form;
    OverrideCursor wait(Qt::WaitCursor);
    // Below the minimum the core patches are removed rather than raised to it. With 50, a value of
    // 49.9 clears them and 50 requests 50 patches.
    const float minimum = workflowType() == 9 ? 28.0f : 50.0f;
    if (value < minimum) {
        _model->clearCorePatches();
        ui._numberPatchesZid->setData(0);
        onShowPatchAmountWarning(false);
    } else if (_model->setNumberOfPatches(int(value))) {
        // The warning starts above 3000: 3000 itself does not show it, 3001 does.
        onShowPatchAmountWarning(value > 3000);
    } else {
        // Refused: the slider shows the count as it stays.
        ui._numberPatchesZid->setData(float(_model->numberOfCorePatches()));
        // The wait cursor would otherwise last to the end of the method and lie over the box.
        wait.release();
        PromptService::information(QApplication::activeWindow(), tr("Error"), _model->loadRefusal());
        return;
    }
    // Reached after clearing and after an accepted count, not after a refusal: the printer
    // profile's name is reset when the chart has changed. The model may be absent.
    if (IccProfileModel* profiles = WorkflowPages::instance().printerIccProfileModel) {
        profiles->resetProfileName();
        profiles->onNewData();
    }
    // The total comes from the model, not from the slider, so it also counts patches outside the
    // core group.
    ui._totalNumberOfStepsLabel->setText(QString::number(_model->numberOfPatches()));
    drawPatchGroup(_corePatchesView, QStringLiteral("Core"));
    drawPatchGroup(_allPatchesView, QStringLiteral("All"));
}

void PatchSetView::on__darkLightRatioZid_dataChanged(float value)
{
    if (!_model)
        return;
    OverrideCursor wait(Qt::WaitCursor);
    // Shifts -50..50 to 0..100 before cutting the fraction: -50 gives 0, 0 gives 50 and 12.9 gives
    // 62. Adding first keeps the number from going negative, so the cut rounds down over the whole
    // range.
    _model->setDarkLightRatio(int(double(value) + 50.0));
}

void PatchSetView::on__inkLimitingZid_dataChanged(float value)
{
    if (!_model)
        return;
    OverrideCursor wait(Qt::WaitCursor);
    // The fraction is dropped: 287.9 becomes a limit of 287.
    _model->setInkLimit(int(value));
}

void PatchSetView::on__spotColorSlider_dataChanged(float value)
{
    if (!_model)
        return;
    // The result outlives the block, so the wait cursor is gone before a refusal is shown.
    bool taken = false;
    {
        OverrideCursor wait(Qt::WaitCursor);
        taken = _model->setColorCorrectionPatchCount(int(value));
    }
    if (taken)
        return;
    // Refused: the slider shows the setting as it stays.
    _form->_spotColorSlider->setData(float(_model->colorCorrectionPatchCount()));
    PromptService::information(QApplication::activeWindow(), tr("Error"), _model->loadRefusal());
}

void PatchSetView::on__imagesSlider_dataChanged(float value)
{
    if (!_model)
        return;
    OverrideCursor wait(Qt::WaitCursor);
    // Both conditions are needed: a false result without a reason is not a refusal, and the
    // patches are drawn again as after a success.
    if (!_model->setNumberOfImageColors(int(value)) && !_model->loadRefusal().isEmpty()) {
        // Refused: the slider shows the image colours the chart keeps.
        _form->_imagesSlider->setData(float(_model->numberOfImagePatches()));
        wait.release();
        errorBox(_model->loadRefusal());
        return;
    }
    drawImagePatches();
    // Has to follow drawImagePatches, which sets the scene rectangle used here.
    _form->_imgPatchView->fitInView(_imagePatchScene->sceneRect(), Qt::KeepAspectRatio);
}

void PatchSetView::on__scrambleCheckBox_released()
{
    if (!_model)
        return;
    OverrideCursor wait(Qt::WaitCursor);
    // The box has already switched when released arrives, so isChecked() is the new state. Setting
    // the box from code emits no released and does not reach the model.
    _model->setScramblePatches(_form->_scrambleCheckBox->isChecked());
}

void PatchSetView::on__linearizationComboBox_activated(const QString& text)
{
    if (!_model)
        return;
    OverrideCursor wait(Qt::WaitCursor);
    _model->selectLinearizationFile(text);
}

void PatchSetView::on__inkLimitingButton_clicked(bool checked)
{
    // The section follows the button: checked shows it, unchecked hides it.
    _form->_inkLimitingWidget->setVisible(checked);
}

void PatchSetView::on__linearizationButton_clicked(bool checked)
{
    _form->_linearizationWidget->setVisible(checked);
}
