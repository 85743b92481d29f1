/*
 * Turns a picture into patches by way of a small temporary thumbnail, from which the engine
 * extracts colours that are then converted through the target profile. Loading stores the path and
 * count, makes the thumbnail, fills the inherited patch list and removes the thumbnail again
 * before it reports the outcome. Success sends the extraction signal and then the change signal;
 * failure sends only the first, with false. The stored path and count let a profile change repeat
 * the whole run, while restored patches have no path and are left alone.
 */
#include "ImagePatchSetModel.h"

#include "FileSave/SaveFile.h"
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "ColorValue.h"
#include "DataAnalysisModel.h"
#include "KaleonSDKWrapper.h"
#include "LabColorValue.h"
#include "MainLog.h"
#include "OutsidePicture.h"
#include "PrivateTempFile.h"
#include "Utilities.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"

namespace {

constexpr int kThumbnailHeight = 80;
const QString kThumbnailFolder = QStringLiteral("velquor-thumbnail");
const QString kThumbnailName = QStringLiteral("image_temp.png");

} // namespace

ImagePatchSetModel::ImagePatchSetModel() = default;

ImagePatchSetModel::~ImagePatchSetModel() = default;

// Path and count are cleared before the patches are set, so a later profile change finds no
// picture and does not replace the restored patches.
void ImagePatchSetModel::restorePatches(const PatchList_t& patches)
{
    m_imageFilePath = QString();
    m_patchCount = 0;
    BasePatchSetModel::setPatches(patches, patchSetName());
}

// Reports success without extracting, so listeners show the picture beside the patches already
// held. The count is taken from those patches, so a later profile change asks for the same number.
void ImagePatchSetModel::setImageFilePath(const QString& imageFilePath)
{
    m_imageFilePath = imageFilePath;
    m_patchCount = patches().size();
    emit sgPatchesExtractedFromImage(true, imageFilePath);
}

void ImagePatchSetModel::updatePatchesForProfile()
{
    if (!m_imageFilePath.isEmpty())
        loadPatchesFromImage(m_imageFilePath, m_patchCount);
}

void ImagePatchSetModel::loadPatchesFromImage(const QString& imageFilePath, int count)
{
    // A count of zero or less returns before any state is touched and without a signal.
    if (count <= 0)
        return;
    m_imageFilePath = imageFilePath;
    m_patchCount = count;
    m_pictureFailure.clear();
    setPatchSetName(QString());
    patches().clear();

    const QString thumbnail = createThumbnail(imageFilePath);
    const bool extracted = extractImageColors(thumbnail, count);
    // Removed before the result is examined, so the success and failure paths both leave no
    // thumbnail behind.
    removePrivateTempFile(thumbnail);

    // The name was cleared at the start and stays empty here. The path and count stay stored, so
    // the next profile change tries this picture again.
    if (!extracted) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error extracting colors from image %1").arg(imageFilePath));
        emit sgPatchesExtractedFromImage(false, imageFilePath);
        return;
    }
    const int type = WorkflowModel::getCurrentWorkflowType();
    if (type == eWorkflowDisplayQA || type == eWorkflowProjectorQA) {
        if (DataAnalysisModel* analysis = WorkflowPages::instance().dataAnalysisModel)
            analysis->setSelectedMeasurementCondition(2, eIlluminationM2);
    }
    // baseName() stops at the first dot, so "wall.v2.png" gives the set the name "wall".
    setPatchSetName(QFileInfo(imageFilePath).baseName());
    emit sgPatchesExtractedFromImage(true, imageFilePath);
    emit sgPatchesChanged();
}

QString ImagePatchSetModel::createThumbnail(const QString& imageFilePath)
{
    QString why;
    // Decoded at the thumbnail's size: the whole picture is never held.
    const QImage thumbnail = OutsidePicture::readAtHeight(imageFilePath, kThumbnailHeight, &why);
    if (thumbnail.isNull()) {
        m_pictureFailure = why;
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Failed to open image to be saved as thumbnail: %1").arg(imageFilePath));
        mainLog()->error(VELQUOR_LOCATION, why);
        return QString();
    }
    // A private folder of this extraction: two extractions at once (another page, another program)
    // never read each other's thumbnail, and no planted link is followed.
    const QString target = createPrivateTempFilePath(Utilities::temporaryFolder(), kThumbnailFolder, kThumbnailName);
    bool saved = false;
    if (!target.isEmpty()) {
        filesave::SaveFile file(target);
        // The chain stops at the first failure, so the file is committed only after it was opened
        // and the PNG was written completely.
        saved = file.open(QIODevice::WriteOnly) && thumbnail.save(&file, "PNG") && file.commit();
    }
    if (!saved) {
        removePrivateTempFile(target);
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Failed to save thumbnail image to %1.")
                .arg(target.isEmpty()
                        ? QDir::toNativeSeparators(Utilities::temporaryFolder()) + QLatin1Char('/') + kThumbnailName
                        : target));
        return QString();
    }
    return target;
}

bool ImagePatchSetModel::extractImageColors(const QString& thumbnailPath, int count)
{
    const QString profile = targetColorProfilePath();
    // Checked before the engine is asked, since without a usable profile no extracted colour could
    // be given a device value.
    if (ZVCT::ColorValue::getProfileColorSpace(profile) == -1) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("ImagePatchSetModel::extractImageColors(): colorspace is undefined."));
        return false;
    }
    PatchList_t& list = patches();
    list.clear();
    // An image that yields no colours is a failure too.
    if (!KaleonSDKWrapper::instance()->extractColorsFromImage(list, thumbnailPath, count) || list.isEmpty()) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Unable to extract colors from image: %1").arg(thumbnailPath));
        return false;
    }
    for (ZVCT::Patch& patch : list) {
        ZVCT::ColorValue* value = nullptr;
        ZVCT::LabColorValue* lab = nullptr;
        ZVCT::ColorValue* device = nullptr;
        // Each step needs the result of the one before: find the Lab target, get it as a Lab
        // value, convert it through the profile, then add the device value to the patch. The first
        // failure ends the whole extraction, not just this patch.
        if (!patch.targetColor(kZVColorSpaceLab, value) || !value || !value->toLab(lab) || !lab
            || !lab->convertWithProfile(profile, device) || !device || !patch.addTargetColor(device)) {
            // The device value was not added to the patch, so it is released here; if the
            // conversion was never reached the pointer is null and delete does nothing.
            delete device;
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("Failed to convert LAB values to profile color space. Profiler[ %1 ]").arg(profile));
            return false;
        }
    }
    return true;
}
