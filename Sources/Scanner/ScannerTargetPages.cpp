/*
 * Walks the user through scanner profiling on three pages: load a scan and get its four crop
 * marks, attach a reference file, and look over or correct the marks again. The pages keep no scan
 * of their own: they draw on one shared scene and fetch the current ScannerProfileWorkflow again
 * in nearly every handler, because loading a scan or choosing another target type replaces it. A
 * loaded image passes through the compression check, auto crop and patch extraction, and the
 * result goes out as a green or not green workflow step. While a build runs, actions that would
 * alter the scan or its patches are turned away, since the build reads them.
 */
#include "ScannerTargetPages.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <algorithm>

#include "CheckedConnect.h"
#include "ConfirmationMessage.h"
#include "FileChoiceService.h"
#include "HeadsUpHelpWidget.h"
#include "ImageProcessor.h"
#include "ImageViewerScene.h"
#include "Logger.h"
#include "OverrideCursor.h"
#include "PathUtilities.h"
#include "PromptService.h"
#include "ScanTargetGraphicsView.h"
#include "ScannerLog.h"
#include "ScannerProfileWorkflow.h"
#include "TargetImage.h"
#include "Utilities.h"
#include "VelquorImages.h"
#include "VelquorSettings.h"
#include "WorkFlow.h"
#include "WorkspaceUtilities.h"

namespace {

// One scene serves all three pages, so an image or overlay set by one is what the others show. It
// is created on first use by sharedScene().
ImageViewerScene* s_scene = nullptr;
// The two page pointers hold the first instance constructed, not the latest. They are null before
// that and again once that instance is destroyed, so users of mainPage() have to allow for null.
ScannerLoadTargetView* s_loadPage = nullptr;
ScannerReferenceView* s_referencePage = nullptr;

// Maps a target type to its resource path, for example type 6 to ":/Scanner/K35.png". A type
// outside 0 to 15, such as the -1 of an unset type, gives an empty string, which
// showTargetPreview() turns into an empty pixmap.
QString previewPicture(int type)
{
    // Indexed by target type, so the order is fixed and a new type needs an entry here and a new
    // upper bound below. Types that look alike share a picture: 4 and 5 both use K45, 13 to 15 all
    // use HCT.
    static const char* const pictures[] = { "Mosaix24", "MosaixSG", "ZVR", "ZVT", "K45", "K45", "K35", "VestrandR",
        "VestrandT", "VestrandT", "LaserSoftR", "LaserSoftT", "LaserSoftT", "HCT", "HCT", "HCT" };
    if (type < 0 || type > 15)
        return QString();
    return QStringLiteral(":/Scanner/%1.png").arg(QLatin1String(pictures[type]));
}

// Remembers the chosen reference in the settings, one entry per target kind, so that a reference
// for one kind does not overwrite that of another. Kinds 0 and 1 have no entry, as those targets
// are handled without a reference file, and fall through to the default with nothing stored.
void setReferenceFile(int kind, const QString& path)
{
    VelquorSettings* s = VelquorSettings::instance();
    switch (kind) {
    case 2:
        s->setZevrinReflectiveReferenceFile(path);
        break;
    case 3:
        s->setZevrinTransmissiveReferenceFile(path);
        break;
    case 4:
        s->setKodakReflectiveReferenceFile(path);
        break;
    case 5:
        s->setKodak4x5TransmissiveReferenceFile(path);
        break;
    case 6:
        s->setKodak35mmTransmissiveReferenceFile(path);
        break;
    case 7:
        s->setVestrandReflectiveReferenceFile(path);
        break;
    case 8:
        s->setVestrand4x5TransmissiveReferenceFile(path);
        break;
    case 9:
        s->setVestrand35mmTransmissiveReferenceFile(path);
        break;
    case 10:
        s->setLaserSoftReflectiveReferenceFile(path);
        break;
    case 11:
        s->setLaserSoft4x5TransmissiveReferenceFile(path);
        break;
    case 12:
        s->setLaserSoft35mmTransmissiveReferenceFile(path);
        break;
    case 13:
        s->setHctReflectiveReferenceFile(path);
        break;
    case 14:
        s->setHctTransmissiveReferenceFile(path);
        break;
    case 15:
        s->setHctTransmissive35mmReferenceFile(path);
        break;
    default:
        break;
    }
}

} // namespace

// --- TargetView ---

TargetView::TargetView(QWidget* parent)
    : QWidget(parent)
{
}

// Run by each page's constructor on the same shared scene, so the scene settings must stay the
// same for all of them.
void TargetView::setupGraphicsView(QGraphicsScene* scene, QGraphicsView* view)
{
    view->setInteractive(true);
    view->setAlignment(Qt::AlignCenter);
    view->setFrameStyle(0);
    view->setBackgroundBrush(QBrush(Qt::transparent, Qt::SolidPattern));
    // A placeholder extent for the time without an image. Loading or rotating a scan replaces it
    // with the pixmap's rectangle, which is what the fitting functions then work with.
    scene->setSceneRect(0, 0, 10000, 10000);
    scene->setBackgroundBrush(QBrush(Qt::transparent, Qt::SolidPattern));
    view->setScene(scene);
    view->setRenderHint(QPainter::Antialiasing);
}

// Scales the view so that the whole scene rectangle is visible with its proportions kept. Any
// earlier zoom of the view is replaced.
void TargetView::fitSceneInView(QGraphicsScene* scene, QGraphicsView* view)
{
    view->fitInView(scene->sceneRect(), Qt::KeepAspectRatio);
}

// Creates the scene on the first call and returns the same one afterwards. It has no parent and no
// page deletes it, so it outlives a page that is destroyed.
ImageViewerScene* TargetView::sharedScene()
{
    if (!s_scene)
        s_scene = new ImageViewerScene;
    return s_scene;
}

// The gate for actions that change the scan or its patches. Null means either that there is no
// workflow or that a build is running; only the second case shows the warning. Some callers test
// isBuildRunning() themselves and call this just for the message.
ScannerProfileWorkflow* TargetView::idleWorkflow()
{
    ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow();
    if (workflow && workflow->isBuildRunning()) {
        // The build reads this workflow's scan and patches until it ends.
        WorkFlow::showWarningMessage(
            QObject::tr("A scanner profile is being built. Please wait until it has finished."));
        return nullptr;
    }
    return workflow;
}

// --- ScannerLoadTargetView ---

ScannerLoadTargetView::ScannerLoadTargetView(QWidget* parent)
    : TargetView(parent)
{
    ensureVelquorImages();
    ui.setupUi(this);
    ui.stackedWidget->setCurrentWidget(ui.loadImagePage);
    m_scene = sharedScene();
    setupGraphicsView(m_scene, ui.imgGraphicsView);
    fillTargetTypes();

    // The hint stands in the free part of the control column: the drop area and its Load Image
    // button stay in sight and usable while it is shown.
    m_hint = new HeadsUpHelpWidget(ui._controlWidget);
    m_hint->settingsKey = QStringLiteral("ShowScannerGuiHint");
    m_hint->fadeOut();
    // Only noted here: showEvent() displays the hint on the second showing of the page, not on the
    // first.
    m_hintPending = m_hint->showAtStartup();
    m_hint->ui.lblTitle->setText(tr("Load target for scanner profiling"));
    m_hint->ui.lblLine1->setText(
        tr("For best results with Auto Crop, scan the selected target at the following resolution (dots per inch):\n\n"));
    m_hint->ui.lblLine2->setText(tr("\tReflective = 200 ppi\n\n") + tr("\tTransparency 4x5 = 300 ppi\n\n")
        + tr("\tTransparency 35mm = 800 ppi\n\n")
        + tr("\tZevrin Mosaix 24 and Mosaix SG do not have\n\n\tresolution requirements, but we recommend 150 ppi or "
             "higher.\n\n"));
    m_hint->ui.lblLine3->setText(tr("Image must be in the uncompressed TIFF format."));
    m_hint->ui.legendWidget->setVisible(false);
    // The column is narrower than the drop area was: the lines wrap rather than run out of it.
    for (QLabel* line : { m_hint->ui.lblLine1, m_hint->ui.lblLine2, m_hint->ui.lblLine3 })
        line->setWordWrap(true);

    // Drops on the image area have to reach this page's dropEvent(). Qt hands a drag to the
    // nearest parent that accepts drops only if the child under the mouse does not accept them
    // itself.
    ui.imgGraphicsView->setAcceptDrops(false);
    setAcceptDrops(true);
    ui.zoomSlider->setRange(ScanTargetGraphicsView::minimumZoomStep, ScanTargetGraphicsView::maximumZoomStep);
    ui.lblAutoCropMessage->setText(QString());
    ui.messageWidget->setVisible(false);

    // The signal comes from the shared scene, so this slot runs whichever page the point was added
    // on.
    checkedConnect(m_scene, SIGNAL(sgCropPointAdded()), this, SLOT(onCropPointAdded()));
    checkedConnect(ui.imgGraphicsView, SIGNAL(sgResizeImage()), this, SLOT(onResizeImage()));
    checkedConnect(ui.btnLoadImage1, SIGNAL(clicked()), this, SLOT(promptAndLoadImage()));
    checkedConnect(ui.btnLoadImage2, SIGNAL(clicked()), this, SLOT(promptAndLoadImage()));
    checkedConnect(ui.zoomSlider, SIGNAL(valueChanged(int)), ui.imgGraphicsView, SLOT(onSliderValueChanged(int)));
    if (!s_loadPage)
        s_loadPage = this;
}

ScannerLoadTargetView::~ScannerLoadTargetView()
{
    // A second instance never took the pointer, so its destruction must not clear the one the
    // first instance set.
    if (s_loadPage == this)
        s_loadPage = nullptr;
    // The hint is a child of the control column. Deleting it here is sound because a QObject takes
    // itself off its parent's child list, so the column does not delete it again.
    delete m_hint;
}

ScannerLoadTargetView* ScannerLoadTargetView::mainPage()
{
    return s_loadPage;
}

// Fills the combo box from the prototypes, with the type as item data. List position and type
// number are separate things, so lookups go through the data and not the index.
void ScannerLoadTargetView::fillTargetTypes()
{
    ui.cbTargetType->clear();
    for (TargetImage* prototype : TargetImage::targetPrototypes())
        ui.cbTargetType->addItem(QIcon(), prototype->targetName(), prototype->targetType());
    // -1 means that no type was ever stored; m_currentType then keeps its initial value.
    const int stored = VelquorSettings::instance()->scannerTargetType();
    if (stored != -1)
        m_currentType = stored;
    showTargetPreview(m_currentType);
    selectCurrentType();
}

// Puts the combo box back on m_currentType, also after a refused change. setCurrentIndex() does
// not emit activated(), so on_cbTargetType_activated() is not entered again. A type missing from
// the list gives index -1, which leaves the box without a selection.
void ScannerLoadTargetView::selectCurrentType()
{
    ui.cbTargetType->setCurrentIndex(ui.cbTargetType->findData(m_currentType));
}

void ScannerLoadTargetView::showTargetPreview(int type)
{
    const QString picture = previewPicture(type);
    ui.lblImg->setPixmap(picture.isEmpty() ? QPixmap() : QPixmap(picture));
}

bool ScannerLoadTargetView::confirmWorkflowReset()
{
    ConfirmationMessage message(tr("Selecting this target will reset to a blank workflow."),
        tr("Press continue to proceed."), Utilities::screenWidget(), QMessageBox::Ok | QMessageBox::Cancel);
    return PromptService::run(message) == QMessageBox::Ok;
}

// Runs on a choice by the user, when the combo box already shows the new entry. Each refusal must
// therefore call selectCurrentType(), or the box would show a type that is not in force.
void ScannerLoadTargetView::on_cbTargetType_activated(int index)
{
    const int type = ui.cbTargetType->itemData(index).toInt();
    if (type == m_currentType)
        return;
    ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow();
    if (workflow && workflow->isBuildRunning()) {
        idleWorkflow();
        selectCurrentType();
        return;
    }
    // Confirmation is asked only if there is something to lose, a scan or a loaded reference. An
    // empty workflow is replaced without a question.
    if (workflow && (workflow->targetImage || workflow->referenceModel.isLoaded) && !confirmWorkflowReset()) {
        selectCurrentType();
        return;
    }
    WorkFlow::createInstance(eWorkflowType(16));
    VelquorSettings::instance()->setScannerTargetType(type);
    m_currentType = type;
    // The workflow is fetched again because createInstance() has replaced the one tested above;
    // the type has to go into the new one.
    if (ScannerProfileWorkflow* fresh = WorkFlow::getScannerProfileWorkflow())
        fresh->referenceModel.targetType = type;
    showTargetPreview(type);
}

// Takes any drag without looking at it. The file type is checked in dropEvent(), where the user
// can be told which file was not supported.
void ScannerLoadTargetView::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
}

void ScannerLoadTargetView::dropEvent(QDropEvent* event)
{
    // An exception must not leave an event handler, as Qt does not support passing one through its
    // event loop. Both branches end the drop and log it, without a message to the user.
    try {
        const QList<QUrl> urls = event->mimeData() ? event->mimeData()->urls() : QList<QUrl>();
        if (urls.isEmpty())
            return;
        // Only the first file of a drop is loaded; further ones are ignored.
        const QUrl url = urls.first();
        QString path = url.isLocalFile() ? url.toLocalFile() : url.toString();
        if (path.isEmpty())
            return;
        // The suffix need only contain "tif", which covers both scan.tif and scan.tiff. What is in
        // the file is judged later by checkImageCompression().
        if (QFileInfo(path).suffix().contains(QLatin1String("tif"))) {
            loadTargetImage(path);
        } else {
            WorkFlow::showCriticalMessage(
                tr("Format of \"%1\" is not supported. Please save your scan as uncompressed TIFF and try again.")
                    .arg(QFileInfo(path).fileName()));
        }
    } catch (const std::runtime_error&) {
        scannerLog()->error(VELQUOR_LOCATION, QStringLiteral("CMD caught exception; command canceled."));
    } catch (...) {
        scannerLog()->error(VELQUOR_LOCATION, QStringLiteral("CMD caught unexpected exception; command canceled."));
    }
}

// Opens in the folder of the last accepted scan, or in the pictures folder if none is stored. An
// empty path means that the dialog was cancelled, and the current scan stays.
void ScannerLoadTargetView::promptAndLoadImage()
{
    const QString folder = VelquorSettings::instance()->scannerTargetPath(PathUtilities::picturesFolder());
    const QString path = FileChoiceService::getOpenFileName(
        this, tr("Select %1 Image").arg(ui.cbTargetType->currentText()), folder, tr("Images (*.tif *.tiff)"));
    if (!path.isEmpty())
        loadTargetImage(path);
}

// Replaces the whole workflow with one for the new scan: create the image, check it, show it, crop
// it. The build test must come first, since createInstance() would otherwise replace the workflow
// that the build is reading. The old scan and reference are gone from that point on, even if the
// new file is refused afterwards.
void ScannerLoadTargetView::loadTargetImage(const QString& path)
{
    ScannerProfileWorkflow* running = WorkFlow::getScannerProfileWorkflow();
    if (running && running->isBuildRunning()) {
        idleWorkflow();
        return;
    }
    scannerLog()->info(QStringLiteral("loading scanner target: %1").arg(path));
    m_hint->fadeOut();
    WorkFlow::createInstance(eWorkflowType(16));
    OverrideCursor waitCursor(Qt::WaitCursor);
    ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow();
    if (!workflow)
        return;
    TargetImage* image = TargetImage::create(path, m_currentType);
    // Set before the test for a failed image, so that the fresh workflow knows the selected type
    // even when no scan could be created.
    workflow->referenceModel.targetType = m_currentType;
    if (!image) {
        WorkFlow::showCriticalMessage(tr("Failed to create target image\n\n%1.").arg(path));
        return;
    }
    // The workflow holds one image by raw pointer, so the previous one is deleted before the new
    // one takes its place.
    delete workflow->targetImage;
    workflow->targetImage = image;
    if (!checkImageCompression()) {
        // The refused image already sits in the workflow, where the check looks for it. Starting
        // another workflow keeps it from being used as the current scan. Neither image nor
        // workflow may be touched after this call.
        WorkFlow::createInstance(eWorkflowType(16));
        return;
    }
    // Stored only once the scan is accepted, so a refused file does not change the folder where
    // the next file dialog opens.
    VelquorSettings::instance()->setScannerTargetPath(QFileInfo(path).absolutePath());
    // Has to come before setImage(), because it clears the shared scene and switches back to the
    // empty page.
    resetPage();
    ui.imgGraphicsView->resetTransform();
    // The identity transform is kept in the workflow for the other two pages, which apply it to
    // their own views when shown.
    workflow->viewTransform = ui.imgGraphicsView->transform();
    // The pixmap is used without a null test because checkImageCompression() has refused a scan
    // with a missing or empty one.
    m_scene->setImage(*image->pixmap);
    m_scene->setSceneRect(image->pixmap->rect());
    // Fits the view once more after half a second, in addition to the fit at the end of this
    // method, which runs before the newly shown image page has gone through the event loop.
    QTimer::singleShot(500, this, &ScannerLoadTargetView::onResizeImage);
    ui.stackedWidget->setCurrentWidget(ui.imagePage);
    ui.lblFilename->setText(QFileInfo(path).fileName());
    image->autoCrop();
    placeCropMarks();
    resetZoomAndFit();
}

// Decides whether the workflow's scan can be used and tells the user why if not. It reads the
// image from the workflow, so the caller must have stored it there first. The order of the tests
// decides which reason is shown.
bool ScannerLoadTargetView::checkImageCompression()
{
    ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow();
    if (!workflow || !workflow->targetImage) {
        WorkFlow::showCriticalMessage(tr("Internal error: Target image not defined."));
        return false;
    }
    TargetImage* image = workflow->targetImage;
    const QString advice = tr("Please save your scan as an uncompressed TIFF and try again.");
    // Each refusal with its own reason: only a TIFF that says it is compressed is called so.
    if (!image->refusal.isEmpty()) {
        WorkFlow::showCriticalMessage(image->refusal + QStringLiteral("\n\n") + advice);
        return false;
    }
    const ImageProcessor* raster = image->processor;
    // Shared by the two tests for an unreadable file. It adds the loader's own message if there is
    // one, and returns false so that the caller can return its result directly.
    const auto unreadable = [&] {
        WorkFlow::showCriticalMessage(tr("%1 cannot be read as a scan.\n\n").arg(image->filePath)
            + (raster && !raster->loadMessage().isEmpty() ? raster->loadMessage() + QStringLiteral("\n\n")
                                                          : QString())
            + advice);
        return false;
    };
    if (!raster || !raster->hasProperties() || !image->pixmap || image->pixmap->isNull())
        return unreadable();
    // Tested before hasImage(), so that a compressed file without image data is reported as
    // compressed and not as unreadable.
    if (image->isCompressed()) {
        WorkFlow::showCriticalMessage(tr("%1 is a compressed TIFF image.\n\n").arg(image->filePath)
            + tr("%1 does not support compressed TIFF images as they do not have sufficient data to be able to make "
                 "good scanner profiles. Please re-scan your target, save as uncompressed TIFF and try again. ")
                  .arg(QCoreApplication::applicationName()));
        return false;
    }
    if (!raster->hasImage())
        return unreadable();
    return true;
}

// Advice only: the scan is kept whatever the user answers. Called when the crop marks could not be
// set, as a resolution far from the recommended one may be the cause.
void ScannerLoadTargetView::checkScanResolution()
{
    ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow();
    if (!workflow || !workflow->targetImage) {
        WorkFlow::showCriticalMessage(tr("Internal error: Target image not defined."));
        return;
    }
    TargetImage* image = workflow->targetImage;
    // Types 0 and 1 have no resolution requirement, as the hint on this page also tells the user.
    if (image->targetType() == 0 || image->targetType() == 1)
        return;
    double x = 0;
    double y = 0;
    // A scan that states no resolution has nothing to compare.
    if (!image->resolution(x, y))
        return;
    const int r = image->recommendedResolution();
    // Accepts a tenth either way, with equal values in both directions. For a recommended 200 ppi
    // that is 180 to 220; 150 by 150 and 200 by 300 both lead to the message.
    if (x == y && r * 0.9 <= x && x <= r * 1.1)
        return;
    // Callers get here under a wait cursor, which would otherwise stay over the dialog while it
    // waits for an answer.
    QApplication::restoreOverrideCursor();
    ConfirmationMessage message(tr("The loaded scan has a resolution of %1 ppi.\n\n").arg(x, 0, 'g', 6),
        tr("For best results with Auto Crop, a resolution of %1 ppi is recommended. If Auto Crop does not find the "
           "crop marks, you can set them manually")
            .arg(r),
        Utilities::screenWidget(), QMessageBox::Ok | QMessageBox::Cancel);
    PromptService::run(message);
}

// Shows or hides the crop warning and reports step 53 as its opposite: green while there is no
// warning. Showing it can also open the resolution dialog, so the call may block until the user
// answers.
void ScannerLoadTargetView::showAutoCropWarning(bool show)
{
    ui.lblAutoCropMessage->setText(
        tr("Could not set the crop marks automatically.\n\nPlease make sure that the loaded image looks like the one "
           "below, and then use the manual crop mark tools to identify the four corner crop marks."));
    ui.messageWidget->setVisible(show);
    if (show)
        checkScanResolution();
    emit sgWorkflowStepSetGreen(eWorkflowStep(53), !show);
}

// Draws the image's four crop points and extracts the patches from them. Any other number of
// points, or a failed extraction, ends in the same way: overlays removed, warning shown, step 53
// not green.
void ScannerLoadTargetView::placeCropMarks()
{
    ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow();
    TargetImage* image = workflow ? workflow->targetImage : nullptr;
    if (image && image->cropPoints.size() == 4) {
        m_scene->removeOverlays();
        for (const QPoint& point : qAsConst(image->cropPoints))
            m_scene->addCropPoint(point, false);
        if (image->extractPatches(m_scene)) {
            showAutoCropWarning(false);
            return;
        }
    }
    m_scene->removeOverlays();
    showAutoCropWarning(true);
}

// The slider signals only when its value changes, so the view's zoomLevel is set separately. The
// fit comes last, so that it and not the slider's slot decides the final scale.
void ScannerLoadTargetView::resetZoomAndFit()
{
    ui.imgGraphicsView->zoomLevel = 0;
    ui.zoomSlider->setValue(0);
    fitSceneInView(m_scene, ui.imgGraphicsView);
}

void ScannerLoadTargetView::on_btnAutoCrop_clicked()
{
    resetZoomAndFit();
    qDebug() << "ScannerLoadTargetView::on_btnAutoCrop_clicked()";
    ScannerProfileWorkflow* workflow = idleWorkflow();
    if (!workflow || !workflow->targetImage)
        return;
    // The old points go first: placeCropMarks() judges by their number, and four left over from an
    // earlier crop would pass for a new result.
    workflow->targetImage->clearCropPoints();
    workflow->targetImage->autoCrop();
    placeCropMarks();
}

// Turns the scan by degrees, clockwise for positive values as the two buttons use it, then
// rebuilds the scene from the turned pixmap. Marks and patches of the old orientation no longer
// fit, so the work ends with a new auto crop.
void ScannerLoadTargetView::rotateImage(double angle)
{
    ScannerProfileWorkflow* workflow = idleWorkflow();
    if (!workflow || !workflow->targetImage)
        return;
    TargetImage* image = workflow->targetImage;
    image->rotate(angle);
    m_scene->clearScene();
    if (image->pixmap) {
        m_scene->setImage(*image->pixmap);
        m_scene->setSceneRect(image->pixmap->rect());
    }
    QTimer::singleShot(500, this, &ScannerLoadTargetView::onResizeImage);
    resetZoomAndFit();
    on_btnAutoCrop_clicked();
}

void ScannerLoadTargetView::on_btnRotateClockwise_clicked()
{
    rotateImage(90);
}

void ScannerLoadTargetView::on_btnRotateAntiClockwise_clicked()
{
    rotateImage(-90);
}

void ScannerLoadTargetView::on_btnManualCrop_clicked()
{
    emit sgWorkflowStepSetGreen(eWorkflowStep(53), false);
    ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow();
    if (!workflow || !workflow->targetImage)
        return;
    // A toggle: the first click starts manual cropping with a cross cursor, the next one ends it.
    // Override cursors are stacked application-wide, so each one set needs its own restore.
    m_manualCrop = !m_manualCrop;
    if (m_manualCrop)
        QApplication::setOverrideCursor(Qt::CrossCursor);
    else
        QApplication::restoreOverrideCursor();
}

void ScannerLoadTargetView::on_btnEraseCrop_clicked()
{
    ScannerProfileWorkflow* workflow = idleWorkflow();
    if (!workflow || !workflow->targetImage)
        return;
    m_scene->removeOverlays();
    m_scene->update(m_scene->sceneRect());
    workflow->targetImage->clearCropPoints();
    // The handler called next flips this flag. Set to true here, it comes out false, so manual
    // cropping is off afterwards and one override cursor is taken away.
    m_manualCrop = true;
    on_btnManualCrop_clicked();
}

void ScannerLoadTargetView::onEraseCropPoints()
{
    on_btnEraseCrop_clicked();
}

// Takes over the points the user marked, once there are exactly four, and extracts the patches.
// With another number the warning is shown and the points stored in the image stay untouched.
void ScannerLoadTargetView::onCropPointAdded()
{
    ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow();
    if (!workflow || !workflow->targetImage)
        return;
    if (!idleWorkflow())
        return;
    QApplication::restoreOverrideCursor();
    OverrideCursor waitCursor(Qt::WaitCursor);
    TargetImage* image = workflow->targetImage;
    // Set before extraction as the value for which the switch below has no message. If extraction
    // fails and leaves it at 2, the user sees just the general warning.
    image->grayRampStatus = 2;
    QList<QPoint> points;
    m_scene->cropPoints(points);
    if (points.size() != 4) {
        showAutoCropWarning(true);
        return;
    }
    image->clearCropPoints();
    QList<QPoint> sorted;
    // The user may click the corners in any order, while the code that reads cropPoints goes by
    // position, so the points are sorted before they are stored.
    image->sortCropPoints(points, sorted);
    image->cropPoints = sorted;
    if (image->extractPatches(m_scene)) {
        showAutoCropWarning(false);
        return;
    }
    m_scene->removeOverlays();
    // The status left by the extraction picks the likely cause to report. The general warning
    // follows after the message box is closed.
    switch (image->grayRampStatus) {
    case 3:
        WorkFlow::showCriticalMessage(
            tr("The gamma of the loaded scan may be too high or the scan may have been incorrectly cropped. Please "
               "check your scanner settings, rescan the image and make sure the crop marks are placed properly."));
        break;
    case 1:
        WorkFlow::showCriticalMessage(
            tr("The loaded scan may be reversed or incorrectly cropped. If the image appears reversed, flip the "
               "target in the scanner, rescan the image and make sure the crop marks are placed properly."));
        break;
    case 0:
        WorkFlow::showCriticalMessage(
            tr("The loaded scan may be upside down or incorrectly cropped. Use the image rotation control to flip "
               "the image to the proper orientation and make sure the crop marks are placed properly."));
        break;
    default:
        break;
    }
    showAutoCropWarning(true);
}

void ScannerLoadTargetView::resetPage()
{
    // Hiding the warning also reports step 53 as green although no scan is cropped yet. The loop
    // at the end takes that back, so it must stay after this call.
    showAutoCropWarning(false);
    m_scene->clearScene();
    ui.stackedWidget->setCurrentWidget(ui.loadImagePage);
    resetZoomAndFit();
    for (int step : { 53, 54, 55, 56 })
        emit sgWorkflowStepSetGreen(eWorkflowStep(step), false);
}

// Works in the control column's coordinates, as the hint is its child. QRect::bottom() is the last
// row inside the rectangle: a line at y 100 with height 3 ends at 102, so the hint starts at 103
// and in a column 600 high gets 497 rows. The lower limit of 0 covers a column shorter than that.
QRect ScannerLoadTargetView::hintArea() const
{
    // Below the target type and its line, to the column's foot.
    const int top = ui.line_5->geometry().bottom() + 1;
    return QRect(0, top, ui._controlWidget->width(), std::max(0, ui._controlWidget->height() - top));
}

void ScannerLoadTargetView::showGuiHint()
{
    m_hint->setGeometry(hintArea());
    m_hint->raise();
    m_hint->fadeIn();
}

void ScannerLoadTargetView::showEvent(QShowEvent* event)
{
    TargetView::showEvent(event);
    // The reference page puts the shared scene into mode 1, so the mode is set again at each
    // showing.
    m_scene->setMode(2);
    ++m_showCount;
    // The hint waits for the second showing and then clears its flag, so it opens by itself at
    // most once per page instance.
    if (m_showCount >= 2 && m_hintPending) {
        showGuiHint();
        m_hintPending = false;
    }
    resetZoomAndFit();
}

// Resizing gives up the user's zoom and shows the whole scan again. The hint is placed anew
// because its area follows the column's size.
void ScannerLoadTargetView::resizeEvent(QResizeEvent* event)
{
    TargetView::resizeEvent(event);
    resetZoomAndFit();
    m_hint->setGeometry(hintArea());
}

void ScannerLoadTargetView::onResizeImage()
{
    fitSceneInView(m_scene, ui.imgGraphicsView);
}

// --- ScannerReferenceView ---

ScannerReferenceView::ScannerReferenceView(QWidget* parent)
    : TargetView(parent)
{
    ensureVelquorImages();
    ui.setupUi(this);
    ui.stackedWidget->setCurrentWidget(ui.loadImagePage);
    m_scene = sharedScene();
    setupGraphicsView(m_scene, ui.imgGraphicsView);
    ui.zoomSlider->setRange(ScanTargetGraphicsView::minimumZoomStep, ScanTargetGraphicsView::maximumZoomStep);
    connect(ui.imgGraphicsView, &ScanTargetGraphicsView::sgResizeImage, this, &ScannerReferenceView::onResizeImage);
    connect(ui.zoomSlider, &QSlider::valueChanged, ui.imgGraphicsView, &ScanTargetGraphicsView::onSliderValueChanged);
    if (!s_referencePage)
        s_referencePage = this;
}

ScannerReferenceView::~ScannerReferenceView()
{
    if (s_referencePage == this)
        s_referencePage = nullptr;
}

ScannerReferenceView* ScannerReferenceView::mainPage()
{
    return s_referencePage;
}

void ScannerReferenceView::showEvent(QShowEvent* event)
{
    TargetView::showEvent(event);
    // The scale is taken from the workflow because the later centerOn() only moves the view and
    // does not scale it.
    if (ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow())
        ui.imgGraphicsView->setTransform(workflow->viewTransform);
    onUpdateView();
}

void ScannerReferenceView::resizeEvent(QResizeEvent* event)
{
    TargetView::resizeEvent(event);
    onResizeImage();
}

// Brings labels, button and step 54 in line with the model. Without a workflow the kind counts as
// -1 and the page asks for a file.
void ScannerReferenceView::onUpdateView()
{
    onResizeImage();
    ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow();
    const ScannerReferenceModel* model = workflow ? &workflow->referenceModel : nullptr;
    const int k = model ? model->targetType : -1;
    // Kinds 0 and 1 need no reference file, so they count as done at once and the select button is
    // hidden below. A true value also means that model is not null, as k is -1 without one; the
    // branch below relies on this.
    const bool green = k == 0 || k == 1 || (model && model->isLoaded);
    // The file's name and date come from outside: shown as text, never as markup.
    for (QLabel* label : { ui.lblReferenceFileName, ui.lblReferenceFileDate })
        label->setTextFormat(Qt::PlainText);
    if (green) {
        const QString name = QFileInfo(model->referenceFilePath()).fileName();
        ui.lblReferenceFileName->setText(name);
        ui.lblReferenceTargetType->setText(TargetImage::targetNameForType(k));
        ui.lblReferenceTargetName->setText(TargetImage::targetDescriptionForType(k));
        ui.lblReferenceFileDate->setText(model->productionDate.isEmpty() ? tr("not given") : model->productionDate);
        ui._scannerReferenceTitleLabel->setText(tr("Reference file of the target"));
    } else {
        ui.lblReferenceFileName->setText(QStringLiteral("?"));
        ui.lblReferenceTargetType->setText(QStringLiteral("?"));
        ui.lblReferenceTargetName->setText(QString());
        ui.lblReferenceFileDate->setText(QStringLiteral("?"));
        ui._scannerReferenceTitleLabel->setText(tr("Please select the reference file"));
    }
    ui.btnSelectReference->setVisible(k != 0 && k != 1);
    emit sgWorkflowStepSetGreen(eWorkflowStep(54), green);
}

// Shows the part of the scan given by getFocusRectangleOrigin(), or the whole image if that
// returns (0, 0). The empty page is shown while the shared scene has no items.
void ScannerReferenceView::onResizeImage()
{
    if (m_scene->items().isEmpty()) {
        ui.stackedWidget->setCurrentWidget(ui.loadImagePage);
        return;
    }
    ui.stackedWidget->setCurrentWidget(ui.imagePage);
    m_scene->setMode(1);
    const QPoint p = getFocusRectangleOrigin();
    if (p != QPoint(0, 0)) {
        ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow();
        // The rectangle is placed relative to the crop marks, so it is drawn only when all four
        // are there. The view is centred on the point in either case.
        if (workflow && workflow->targetImage && workflow->targetImage->cropPoints.size() == 4)
            m_scene->showRectangle(p);
        ui.imgGraphicsView->centerOn(p);
    } else {
        ui.imgGraphicsView->fitInView(m_scene->imageRect(), Qt::KeepAspectRatio);
    }
}

// Gives the place near the lower crop marks to look at, in scene coordinates where y grows
// downwards. For type 2 a lower left mark at (300, 2000) gives (250, 2130), just below the mark.
// (0, 0) is the agreed value for no such place, on which onResizeImage() fits the whole image.
QPoint ScannerReferenceView::getFocusRectangleOrigin()
{
    ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow();
    if (!workflow || !workflow->targetImage)
        return QPoint(0, 0);
    QPoint bottomLeft;
    QPoint bottomRight;
    if (!workflow->referenceModel.thirdCropPoint(bottomLeft) || !workflow->referenceModel.fourthCropPoint(bottomRight)) {
        // Without the two lower marks the bottom left corner of the scan is used. If there is no
        // pixmap either, the height of 0 makes this the (0, 0) that stands for the whole image.
        const int height = workflow->targetImage->pixmap ? workflow->targetImage->pixmap->height() : 0;
        return QPoint(0, height);
    }
    // The offsets are in scan pixels and depend on the layout of each target, measured from the
    // left or the right mark. Types without a case, such as 8 and 9, show the whole image.
    switch (workflow->targetImage->targetType()) {
    case 2:
    case 4:
        return bottomLeft + QPoint(-50, 130);
    case 3:
        return bottomLeft + QPoint(-35, 150);
    case 5:
        return bottomLeft + QPoint(-25, 150);
    case 6:
        return bottomLeft + QPoint(-20, 105);
    case 7:
        return bottomRight + QPoint(-250, 140);
    case 10:
        return bottomRight + QPoint(-450, 140);
    case 11:
    case 12:
        return bottomRight + QPoint(-400, 90);
    case 13:
    case 14:
    case 15:
        return bottomLeft + QPoint(-250, 140);
    default:
        return QPoint(0, 0);
    }
}

void ScannerReferenceView::on_btnSelectReference_clicked()
{
    ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow();
    if (!workflow || !workflow->targetImage) {
        WorkFlow::showCriticalMessage(QStringLiteral("You must first load a scanned target image on the Load Target page."));
        return;
    }
    if (!idleWorkflow())
        return;
    // The kind comes from the loaded scan, not from the model, and decides the folder, the file
    // filter and the settings entry.
    const int kind = workflow->targetImage->targetType();
    const QString path = FileChoiceService::getOpenFileName(this, tr("Select reference file"),
        WorkspaceUtilities::getScannerReferenceFolder(kind), WorkspaceUtilities::getScannerReferenceFilter(kind));
    if (path.isEmpty())
        return;
    QString error;
    const bool loaded = workflow->referenceModel.loadReferenceFile(path, error);
    if (loaded) {
        // Done only after a successful load, so a refused file is not remembered. The path stored
        // is the one the user chose, not the model's own referenceFilePath().
        setReferenceFile(kind, path);
        workflow->referenceModel.targetType = kind;
    } else {
        WorkFlow::showWarningMessage(error);
    }
    // Called after a refusal too. It reports step 54 by isLoaded alone, so the stricter report
    // that also asks for reference values has to follow it.
    onUpdateView();
    // A refused file leaves the step as the reference loaded before left it.
    emit sgWorkflowStepSetGreen(eWorkflowStep(54), workflow->referenceModel.isLoaded && workflow->hasReferenceValues());
}

void ScannerReferenceView::onResetZoom()
{
    ui.imgGraphicsView->zoomLevel = 0;
    ui.zoomSlider->setValue(0);
    onResizeImage();
}

// --- ScannerTargetView ---

ScannerTargetView::ScannerTargetView(QWidget* parent)
    : TargetView(parent)
{
    ensureVelquorImages();
    ui.setupUi(this);
    ui.stackedWidget->setCurrentWidget(ui.loadImagePage);
    m_scene = sharedScene();
    setupGraphicsView(m_scene, ui.imgGraphicsView);
}

void ScannerTargetView::showEvent(QShowEvent* event)
{
    TargetView::showEvent(event);
    if (m_scene->items().isEmpty()) {
        ui.stackedWidget->setCurrentWidget(ui.loadImagePage);
        return;
    }
    ui.stackedWidget->setCurrentWidget(ui.imagePage);
    // Set at each showing, since the reference page leaves the shared scene in another mode.
    m_scene->setMode(2);
    ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow();
    if (!workflow || !workflow->targetImage)
        return;
    ui.imgGraphicsView->setTransform(workflow->viewTransform);
    ui.imgGraphicsView->fitInView(m_scene->imageRect(), Qt::KeepAspectRatio);
    // Crops again only if the four points are missing, and not during a build, which is still
    // reading this image. placeCropMarks() then reports the outcome either way.
    if (workflow->targetImage->cropPoints.size() != 4 && !workflow->isBuildRunning()) {
        workflow->targetImage->clearCropPoints();
        workflow->targetImage->autoCrop();
    }
    placeCropMarks();
}

// Like the load page's method, but it reports step 55 and shows its warning only when there are
// not four points. If the points are there and the extraction fails, the step just stays not
// green.
void ScannerTargetView::placeCropMarks()
{
    ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow();
    TargetImage* image = workflow ? workflow->targetImage : nullptr;
    if (image && image->cropPoints.size() == 4) {
        // Extracting again would change the patches the running build is reading, so marks and
        // step are left as they are.
        if (workflow->isBuildRunning())
            return;
        m_scene->removeOverlays();
        for (const QPoint& point : qAsConst(image->cropPoints))
            m_scene->addCropPoint(point, false);
        emit sgWorkflowStepSetGreen(eWorkflowStep(55), image->extractPatches(m_scene));
        return;
    }
    WorkFlow::showWarningMessage(
        tr("Failed to automatically detect and mark the crop marks, Please mark each crop mark manually by moving the "
           "mouse cross-hair over it and clicking the mouse button."));
}

// Clears the old points before searching, so that a failed search is not taken for a success on
// the strength of four earlier points.
void ScannerTargetView::on_autoCropButton_clicked()
{
    ScannerProfileWorkflow* workflow = idleWorkflow();
    if (!workflow || !workflow->targetImage)
        return;
    workflow->targetImage->clearCropPoints();
    workflow->targetImage->autoCrop();
    placeCropMarks();
}

void ScannerTargetView::on_manualCropButton_clicked()
{
    // Sets the cursor of this page only. Unlike the load page's override cursor it is not stacked:
    // the next setCursor() simply replaces it.
    setCursor(Qt::CrossCursor);
}

void ScannerTargetView::on_eraseButton_clicked()
{
    ScannerProfileWorkflow* workflow = idleWorkflow();
    if (!workflow || !workflow->targetImage)
        return;
    m_scene->removeOverlays();
    m_scene->update(m_scene->sceneRect());
    workflow->targetImage->clearCropPoints();
    // The cross cursor invites the user to mark new points; onCropPointAdded() turns it back into
    // an arrow.
    setCursor(Qt::CrossCursor);
}

// Stores and extracts the marked points once there are four. During a build idleWorkflow() shows
// its warning and returns null, which ends here like an incomplete set: step 55 is not green and
// the image is unchanged.
void ScannerTargetView::onCropPointAdded()
{
    setCursor(Qt::ArrowCursor);
    ScannerProfileWorkflow* workflow = idleWorkflow();
    QList<QPoint> points;
    // The order matters: cropPoints() fills the list that the size test after it reads, and the
    // scene is not asked at all without a scan.
    if (!workflow || !workflow->targetImage || !m_scene->cropPoints(points) || points.size() != 4) {
        emit sgWorkflowStepSetGreen(eWorkflowStep(55), false);
        return;
    }
    TargetImage* image = workflow->targetImage;
    image->clearCropPoints();
    QList<QPoint> sorted;
    image->sortCropPoints(points, sorted);
    image->cropPoints = sorted;
    emit sgWorkflowStepSetGreen(eWorkflowStep(55), image->extractPatches(m_scene));
}

void ScannerTargetView::onAutoCropComplete()
{
    placeCropMarks();
}

// Fits the whole scene again, so a zoom does not survive a change of size.
void ScannerTargetView::resizeEvent(QResizeEvent* event)
{
    TargetView::resizeEvent(event);
    fitSceneInView(m_scene, ui.imgGraphicsView);
}
