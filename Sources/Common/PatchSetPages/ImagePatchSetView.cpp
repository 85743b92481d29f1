/*
 * Connects the image page's widgets to the model and draws what the model reports. Dropped and
 * chosen files both pass through one suffix check before the model loads them; the model's signals
 * then come back to redraw the patch grid and picture and to switch between the hint and display
 * pages. A successful load triggers both handlers, first the one for the extraction and then the
 * one for the changed patches. Both end by updating the remove button and passing the patches on
 * to the view's listeners.
 */
#include "ImagePatchSetView.h"

#include <QApplication>
#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPixmap>
#include <QTimer>

#include "Customization.h"
#include "FileChoiceService.h"
#include "ImagePatchSetModel.h"
#include "OutsidePicture.h"
#include "OverrideCursor.h"
#include "PathUtilities.h"
#include "PromptService.h"
#include "ui_ImagePatchSetForm.h"

ImagePatchSetView::ImagePatchSetView(ImagePatchSetModel* model, QWidget* parent)
    : BasePatchSetView(parent)
    , m_form(std::make_unique<Ui::ImagePatchSetForm>())
    , m_model(model)
{
    // The generated setup also connects the on_<object>_<signal> slots by name, so renaming a
    // widget in the form or its slot here breaks the link without a compile error.
    m_form->setupUi(this);
    // Both scenes have this view as parent and are deleted with it.
    m_patchScene = new QGraphicsScene(this);
    m_imageScene = new QGraphicsScene(this);
    initGraphicsView(m_imageScene, m_form->_imgImageView);
    initGraphicsView(m_patchScene, m_form->_imgPatchView);
    m_form->_imgStackWidget->setCurrentIndex(kDropHintPage);
    connect(m_model, &BasePatchSetModel::sgPatchesChanged, this, &ImagePatchSetView::onUpdateView);
    connect(m_model, &ImagePatchSetModel::sgPatchesExtractedFromImage, this,
        &ImagePatchSetView::onPatchesExtractedFromImage);
}

ImagePatchSetView::~ImagePatchSetView() = default;

QStringList ImagePatchSetView::supportedSuffixes()
{
    return { QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("tif"), QStringLiteral("tiff"),
        QStringLiteral("png") };
}

PatchList_t& ImagePatchSetView::patches()
{
    return m_model->patches();
}

void ImagePatchSetView::showEvent(QShowEvent*)
{
    // The patches may have changed while the page was hidden, and fitting depends on the current
    // widget size, so both are brought up to date on showing.
    m_form->_removeImgBtn->setEnabled(!m_model->patches().isEmpty());
    resizeView();
}

void ImagePatchSetView::loadImageFile(const QString& imageFilePath)
{
    // An empty path is what a cancelled file dialog leaves, so it is ignored without a message.
    if (imageFilePath.isEmpty())
        return;
    // Lower-casing lets "PHOTO.JPG" match the list, which holds lower-case suffixes only.
    const QString suffix = QFileInfo(imageFilePath).suffix().toLower();
    if (supportedSuffixes().contains(suffix)) {
        const OverrideCursor cursor(Qt::WaitCursor);
        m_model->loadPatchesFromImage(imageFilePath, kImageColorCount);
        return;
    }
    PromptService::instance()->prompt(QApplication::activeWindow(), QMessageBox::Critical,
        Customization::getInstance()->applicationName(),
        tr("Image file format '%1' not supported. Supported extensions are (%2).")
            .arg(suffix, supportedSuffixes().join(QStringLiteral(", "))),
        QMessageBox::Ok, QMessageBox::NoButton);
}

void ImagePatchSetView::on__imgDropAreaWidget_filesDropped(QStringList& files)
{
    // Only the first of several dropped files is loaded; the others are ignored.
    if (!files.isEmpty())
        loadImageFile(files.first());
}

void ImagePatchSetView::on__loadImgBtn_clicked(bool)
{
    if (m_lastFolder.isEmpty())
        m_lastFolder = PathUtilities::picturesFolder();
    const QString path = FileChoiceService::getOpenFileName(
        this, tr("Select Image"), m_lastFolder, tr("Image Files (*.jpg *.jpeg *.tif *.TIFF *.png)"));
    // Cancelling forgets the folder, so the next dialog opens in the pictures folder again rather
    // than in the last one used.
    m_lastFolder = path.isEmpty() ? QString() : QFileInfo(path).canonicalPath();
    loadImageFile(path);
}

void ImagePatchSetView::on__removeImgBtn_clicked(bool)
{
    m_model->clearPatches(true);
}

void ImagePatchSetView::onPatchesExtractedFromImage(bool success, QString imageFilePath)
{
    const QString fileName = QFileInfo(imageFilePath).fileName();
    if (!success) {
        QString text = tr("Unable to extract color from image %1").arg(fileName);
        // The reason is added only when the picture itself could not be read; it is empty when the
        // extraction failed later.
        if (!m_model->pictureFailure().isEmpty())
            text += QLatin1Char('\n') + m_model->pictureFailure();
        PromptService::information(QApplication::activeWindow(), tr("Error"), text);
    }

    // Reached after a failure too, so the page then shows whatever patches and picture there are
    // instead of those of the previous load.
    drawPatches(m_form->_imgPatchView);
    m_patchScene->setSceneRect(m_patchScene->itemsBoundingRect());
    m_form->_imgPatchView->fitInView(m_patchScene->sceneRect(), Qt::KeepAspectRatio);

    m_imageScene->clear();
    // Read at the size the view fits it into; a picture that cannot be read is not shown.
    const QPixmap picture = QPixmap::fromImage(OutsidePicture::readFitting(
        imageFilePath, QSize(OutsidePicture::kViewSide, OutsidePicture::kViewSide), nullptr));
    // An unreadable picture gives a null pixmap whose rectangle has a right edge of -1, left of
    // its left edge 0. resizeView() recognises this and uses its default square.
    m_imageRect = picture.rect();
    m_imageScene->addPixmap(picture);
    m_imageScene->setSceneRect(m_imageRect);
    m_form->_imgImageView->fitInView(m_imageScene->sceneRect(), Qt::KeepAspectRatio);

    // Once the display page has its size.
    QTimer::singleShot(500, this, &ImagePatchSetView::resizeView);
    m_form->_imgFilenameLbl->setText(fileName);
    m_form->_imgStackWidget->setCurrentIndex(kDisplayPage);
    m_form->_imgFilenameLbl->setVisible(true);
    notifyPatchesChanged();
}

void ImagePatchSetView::onUpdateView()
{
    drawPatches(m_form->_imgPatchView);
    if (m_model->patches().isEmpty()) {
        m_form->_imgStackWidget->setCurrentIndex(kDropHintPage);
    } else {
        m_form->_imgStackWidget->setCurrentIndex(kDisplayPage);
        resizeView();
    }
    notifyPatchesChanged();
}

void ImagePatchSetView::resizeView()
{
    // QRect's right and bottom are the last pixel inside, so the size needs 1 added: a picture 800
    // wide has left 0 and right 799, and 799 - 0 + 1 gives 800. An empty rectangle fails the test
    // and the default square is fitted instead.
    if (m_imageRect.right() >= m_imageRect.left() && m_imageRect.bottom() >= m_imageRect.top())
        m_form->_imgImageView->fitInView(
            QRectF(m_imageRect.left(), m_imageRect.top(), m_imageRect.right() - m_imageRect.left() + 1,
                m_imageRect.bottom() - m_imageRect.top() + 1),
            Qt::KeepAspectRatio);
    else
        m_form->_imgImageView->fitInView(QRectF(0, 0, kSceneSide, kSceneSide), Qt::KeepAspectRatio);
    m_form->_imgPatchView->fitInView(m_patchScene->sceneRect(), Qt::KeepAspectRatio);
}

void ImagePatchSetView::notifyPatchesChanged()
{
    // Patches can only be removed when there are some, so the button follows the list each time it
    // is reported.
    m_form->_removeImgBtn->setEnabled(!m_model->patches().isEmpty());
    emit sgViewPatchesChanged(m_model->patchSetName(), m_model->patches());
}
