// The soft-proof print preview of the profile-settings step and the extra-ink reference profiles.
#include <QDir>
#include <QImage>

#include <algorithm>
#include <vector>

#include "KaleonSDKWrapper.h"
#include "KaleonString.h"
#include "KaleonUtilities.h"
#include "OptionTables.h"
#include "OutsidePicture.h"
#include "Patch.h"
#include "PatchVec.h"
#include "ProfileSettingsInfo.h"
#include "ProfilesDirectory.h"
#include "WrapperSupport.h"

using namespace wrappers;

namespace {

// Longest side, in pixels, of the image the preview is rendered from.
constexpr int kPreviewSide = 1000;
// Process inks the preview separates into.
constexpr int kPreviewInks = 4;

} // namespace

// The CMYK composite preview is written to this one fixed file and read back from it, so each such
// update overwrites the last.
QString KaleonSDKWrapper::cmykPreviewImagePath() const
{
    return m_privateFolder + QDir::separator() + QStringLiteral("cmykImage.tif");
}

void KaleonSDKWrapper::releasePreviewTransforms()
{
    m_preview.releaseTransforms();
}

// Loads the image and builds the two transforms that updateProfileSettingsPreview() needs, so it
// has to succeed before that method can render. The transforms are stored together at the very
// end; a failure on the way never leaves just one of them stored.
bool KaleonSDKWrapper::loadPreviewImage(const QString& path)
{
    // The old transforms were built from the image released on the next line, so they go along
    // with it.
    m_preview.releaseTransforms();
    ZVKaleonImageRelease(m_preview.previewImage);
    m_preview.previewImage = nullptr;
    KaleonString enginePath(path);
    KLStatus status = KL_FAILURE;
    // Read shrunk while decoded, at twice the preview's side: the final step below keeps its sizes.
    m_preview.previewImage = ZVKaleonImageCreateFromFileFittingIn(
        enginePath.toUniString(), 2 * kPreviewSide, 2 * kPreviewSide, 0, &status);
    if (!m_preview.previewImage) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("****************** Error loading image '%1' (missing from Velquor directory?).").arg(path));
        QString why;
        // The reason is looked up after the load has failed, purely to add a more precise line to
        // the log.
        if (!OutsidePicture::fitsDecoding(path, &why))
            mainLog()->error(VELQUOR_LOCATION, why);
        return false;
    }
    // An image without an embedded ICC profile is refused before any transform is built from it.
    if (ZVKaleonImageGetICCProfileSize(m_preview.previewImage) == 0) {
        ZVKaleonImageClear(m_preview.previewImage);
        return false;
    }
    const int w = ZVKaleonImageGetWidth(m_preview.previewImage);
    const int h = ZVKaleonImageGetHeight(m_preview.previewImage);
    // The longer side is brought to 1000 and the other follows in proportion: 2000 x 1500 gives s
    // = 2 and becomes 1000 x 750. Smaller images are not enlarged. The resize call takes the
    // height before the width.
    if (w > kPreviewSide || h > kPreviewSide) {
        // Single precision on purpose: 999 x 1001 becomes 998 x 999.
        const float s = float(std::max(w, h)) / float(kPreviewSide);
        KLStatus resized = KL_FAILURE;
        ZVKaleonImageResize(m_preview.previewImage, 0, int(float(h) / s), int(float(w) / s), &resized);
    }
    const ProfilesDirectory* profiles = ProfilesDirectory::instance();
    KaleonString labPath(profiles->labPreviewProfilePath());
    KaleonString cmykPath(profiles->cmykPreviewProfilePath());
    status = KL_FAILURE;
    // Built after the resize, because the transform is made from the image that will later be
    // rendered.
    ZVPrintPreviewTransformRef cmyk = ZVGetPrintPreviewTransformPerceptualCMYKWithKaleonImage(
        labPath.toUniString(), cmykPath.toUniString(), m_preview.previewImage, &status);
    if (!cmyk || status != KL_SUCCESS) {
        ZVPrintPreviewTransformRelease(cmyk);
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Error <%1> in ZVGetPrintPreviewTransformPerceptualCMYK()").arg(status));
        return false;
    }
    status = KL_FAILURE;
    ZVPrintPreviewTransformRef lab = ZVGetPrintPreviewTransformPerceptualLabWithKaleonImage(
        labPath.toUniString(), m_preview.previewImage, &status);
    if (!lab || status != KL_SUCCESS) {
        // The CMYK transform is not stored in m_preview yet, so nothing else would release it on
        // this path.
        ZVPrintPreviewTransformRelease(cmyk);
        ZVPrintPreviewTransformRelease(lab);
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Error <%1> in ZVGetPrintPreviewTransformPerceptualLab()").arg(status));
        return false;
    }
    m_preview.cmykPreviewTransform = cmyk;
    m_preview.labPreviewTransform = lab;
    return true;
}

// Renders the loaded image with the given settings into the caller's QImage. Channel 0 shows the
// composite; channels 1 to 4 show one ink as a white image with varying opacity. Errors are logged
// and not returned, so after a failed render the image holds its earlier content scaled to the new
// size, or is transparent if it was null.
void KaleonSDKWrapper::updateProfileSettingsPreview(ProfileSettingsInfo* settings, QImage* image, int previewChannel)
{
    if (!m_preview.cmykPreviewTransform || previewChannel < 0 || previewChannel > 4 || !m_preview.labPreviewTransform
        || !settings || !image) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Invalid parameter for KaleonSDKWrapper::updateProfileSettingsPreview()"));
        return;
    }
    const QList<BlackCoordinate> curve
        = KaleonUtilities::blackCurveToEngine(settings->blackCoordinates(), settings->blackCurveType());
    std::vector<double> x(std::size_t(curve.size()) + 1), y(std::size_t(curve.size()) + 1);
    const int n = KaleonUtilities::curvePointsToArrays(curve, x.data(), y.data());

    // Borrowed from m_preview, which keeps ownership; the render goes to a separate output image,
    // so the source can be used again for the next settings.
    ZVKaleonImageRef source = m_preview.previewImage;
    const int w = ZVKaleonImageGetWidth(source);
    const int h = ZVKaleonImageGetHeight(source);
    // The loops below set pixels by the source's coordinates, so the target must have exactly the
    // source's width and height first.
    if (image->isNull()) {
        // Nothing to scale: a clear image of the source's size, so a failed render shows no stale memory.
        *image = QImage(w, h, QImage::Format_ARGB32);
        image->fill(Qt::transparent);
    } else {
        *image = image->scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    const int sourceSamples = ZVKaleonImageGetSamplesPerPixel(source);
    const bool composite = previewChannel == 0;
    // A composite of a source with up to three samples goes through the Lab transform. Single
    // inks, and composites of sources with four or more samples, need the CMYK one.
    ZVPrintPreviewTransformRef transform
        = composite && sourceSamples <= 3 ? m_preview.labPreviewTransform : m_preview.cmykPreviewTransform;

    KLStatus status = KL_FAILURE;
    // The output takes its size, sample count and colour space from the source, which is why the
    // copy loops can use the source's w and h.
    Owned<ZVKaleonImageRef, ZVKaleonImageRelease> output(
        ZVKaleonImageCreateAndSetup(w, h, sourceSamples, ZVKaleonImageGetColorSpace(source), 0, &status));
    if (!output || status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Error creating CImg in KaleonSDKWrapper::updateProfileSettingsPreview(()"));
        return;
    }
    const int blackType = settings->blackType();
    // The engine numbers the black types in the opposite order: 0 becomes 2, 1 stays 1 and 2
    // becomes 0. Any other value is passed as 3.
    const int engineBlackType = blackType >= 0 && blackType <= 2 ? 2 - blackType : 3;
    status = KL_FAILURE;
    ZVApplyPrintPreviewWithKaleonImage(transform, source, output.get(), engineBlackType,
        inkLevelFromIndex(settings->blackCurveType()), kPreviewInks, settings->inkLimit(), settings->saturation(),
        settings->contrast(), settings->neutralizeGray(), double(settings->blackWidth()), n, x.data(), y.data(),
        &status);
    if (status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error <%1> in ZVApplyPrintPreviewCImg()").arg(status));
        return;
    }
    if (!composite) {
        const int samples = ZVKaleonImageGetSamplesPerPixel(output.get());
        for (int row = 0; row < h; ++row) {
            const unsigned char* bytes = ZVKaleonImageGetRowPointer(output.get(), row);
            for (int column = 0; column < w; ++column) {
                // Samples are interleaved and channels count from 1. With four samples per pixel,
                // channel 3 at column 10 reads byte 2 + 40 = 42.
                const int v = bytes[(previewChannel - 1) + column * samples];
                // The sample goes into the alpha and the colour stays white: 0 gives opaque white,
                // 200 gives alpha 55 and 255 is fully transparent. What lies behind the image
                // therefore shows through where the sample is high.
                image->setPixel(column, row, qRgba(255, 255, 255, 255 - v));
            }
        }
    } else if (sourceSamples >= 4) {
        // Four or more samples cannot be copied into red, green and blue directly, so the image
        // goes through a TIFF file and Qt converts it while loading. The load is attempted only if
        // the save succeeded.
        const QString file = cmykPreviewImagePath();
        KaleonString enginePath(file);
        status = KL_FAILURE;
        ZVKaleonImageSaveAsTiff(output.get(), enginePath.toUniString(), &status);
        if (status != KL_SUCCESS || !image->load(file))
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("Error <%1> saving or loading the CMYK preview image %2").arg(status).arg(file));
    } else {
        for (int row = 0; row < h; ++row) {
            const unsigned char* bytes = ZVKaleonImageGetRowPointer(output.get(), row);
            for (int column = 0; column < w; ++column) {
                // Up to three samples per pixel: the first three bytes are taken as red, green and
                // blue, with full opacity.
                const unsigned char* px = bytes + column * sourceSamples;
                image->setPixel(column, row, qRgba(px[0], px[1], px[2], 255));
            }
        }
    }
}

// Writes a CMYK-plus-N profile from the patches' Lab targets. The number of patches decides which
// one: 6 to 9 patches select the cmyk1 to cmyk4 paths, so 7 patches write the profile that
// convertTargetColorsToEstimatedLab() reads for 6-channel colours. Other counts return false with
// no log entry and no error text.
bool KaleonSDKWrapper::createCmykPlusNProfile(QList<ZVCT::Patch>& patches, QString* errorText)
{
    const int k = patches.size();
    const ProfilesDirectory* profiles = ProfilesDirectory::instance();
    QString target;
    switch (k) {
    case 6:
        target = profiles->cmyk1ProfilePath();
        break;
    case 7:
        target = profiles->cmyk2ProfilePath();
        break;
    case 8:
        target = profiles->cmyk3ProfilePath();
        break;
    case 9:
        target = profiles->cmyk4ProfilePath();
        break;
    default:
        return false;
    }
    KaleonString enginePath(target);
    QVector<_ZVColor*> colours;
    ZVCT::PatchVec vec(patches);
    // Fetched as Lab whatever the profile's ink count; without these targets there is nothing to
    // build from.
    if (!vec.zvTargets(kZVColorSpaceLab, colours))
        return false;
    KLStatus status = KL_FAILURE;
    ZVProfileCmykPlusNCreate(colours.constData(), static_cast<unsigned long>(k), enginePath.toUniString(), &status);
    if (status != KL_SUCCESS) {
        // The error text is optional and is filled for an engine failure alone, so a caller cannot
        // rely on it after every false.
        if (errorText)
            *errorText = tr("Error in ZVProfileCmykPlusNCreate()");
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("ZVProfileCmykPlusNCreate() failed for %1: %2").arg(target, statusName(status)));
        return false;
    }
    return true;
}
