// The source profile of the printer patch set and the image and spot colours converted through it.
#include "PatchSetModel.h"

#include "FileSave/SaveFile.h"
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

#include "ColorValue.h"
#include "CxfWrapper.h"
#include "KaleonSDKWrapper.h"
#include "LabColorValue.h"
#include "LargestChart.h"
#include "MainLog.h"
#include "OutsidePicture.h"
#include "Patch.h"
#include "PrinterOptionTables.h"
#include "PrivateTempFile.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"
#include "Utilities.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"

namespace {

// Takes colours from a source profile, a picture or spot colour lists into m_chart. Picture
// colours become device values of the chart's source profile, so that profile must be set before a
// picture is loaded; setSourceProfile keeps this order. Calls that can outgrow the largest chart
// clear m_loadRefusal first and leave a sentence there when refused. Several of them then rebuild
// the generator, if one is set, before they signal the views.
constexpr int kThumbnailHeight = 80;
const QString kThumbnailFolder = QStringLiteral("velquor-thumbnail");
const QString kThumbnailName = QStringLiteral("image_temp.png");

bool existingFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

} // namespace

// One reader serves the whole program, and the returned reference lets a caller install it by
// assignment. Until then it is empty, which loadPatchesFromProfile tests before calling it.
PatchSetModel::ProfileChartReader& PatchSetModel::profileChartReader()
{
    static ProfileChartReader reader;
    return reader;
}

// Takes the measurement condition, colour space and path of the profile into the chart, not a set
// of core patches. The chart changes only after the read has succeeded, but the workflow object is
// replaced before it. loadPatchSetFromCxfBytes passes false for convertSpotColors, which leaves
// the spot patches it has just read as they are.
bool PatchSetModel::loadPatchesFromProfile(const QString& profilePath, bool convertSpotColors)
{
    if (!m_chart)
        return false;
    // An empty path unsets the profile: the condition goes back to -1 and the stored path is
    // emptied. The result is still false, so setSourceProfile stops here without regenerating or
    // signalling.
    if (profilePath.isEmpty()) {
        m_chart->setDefaultMeasurementCondition(-1);
        m_chart->setOptimizeProfile(QString());
        return false;
    }
    // A fresh workflow object: the measurement conditions of the previous source go with it.
    WorkFlow* workflow = WorkFlow::createInstance(eWorkflowType(WorkflowModel::getCurrentWorkflowType()));

    TestChartInfo anchor;
    const ProfileChartReader& reader = profileChartReader();
    // With no reader installed the result counts as kProfileNotOpened, so the user gets the same
    // message box as for a file that cannot be opened, and the log tells the two apart.
    const int read = reader ? reader(profilePath, anchor) : kProfileNotOpened;
    if (!reader)
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("PatchSetModel::loadPatchesFromProfile(): no profile chart reader is installed."));
    if (read == kProfileNotOpened) {
        WorkFlow::showCriticalMessage(tr("Error opening profile file: \n'%1'.").arg(profilePath));
        return false;
    }
    // The profile opened but gave no chart: this is only logged, with no message box, and the
    // chart keeps its earlier profile.
    if (read != kProfileChartRead) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Error loading anchor CxF data from profile '%1'.").arg(profilePath));
        return false;
    }
    const int condition = anchor.measurementCondition();
    if (workflow)
        workflow->setMeasurementCondition(1, eIlluminationMode(condition));
    m_chart->setDefaultMeasurementCondition(condition);
    m_chart->setColorSpace(ZVCT::ColorValue::getProfileColorSpace(profilePath));
    m_chart->setOptimizeProfile(profilePath);
    if (convertSpotColors) {
        m_chart->updateSourceSpotTargets();
        m_chart->updateSpotPatches();
    }
    return true;
}

// The profile comes first because the picture's colours are converted through it.
bool PatchSetModel::setSourceProfile(const QString& profilePath)
{
    if (!loadPatchesFromProfile(profilePath, true))
        return false;
    if (m_requestedPatchCount > 0)
        regeneratePatches();
    const QString image = imagePath();
    // The picture is extracted again, with the same number of colours, because its device values
    // belong to the earlier profile. Passing false holds back the inner signal, so the views are
    // told once, below.
    if (existingFile(image))
        loadPatchesFromImage(image, numberOfImagePatches(), false);
    emit sgUpdateView();
    return true;
}

// Ends in one of three ways: success records the picture's path, a refusal for size leaves the
// recorded path alone, and any other failure empties it.
bool PatchSetModel::loadPatchesFromImage(const QString& imagePath, int numberOfColors, bool notify)
{
    m_loadRefusal.clear();
    if (!m_chart)
        return false;
    const QString thumbnail = createThumbnail(imagePath);
    const bool extracted = extractImageColors(thumbnail, numberOfColors, imagePath);
    // Removed whatever the extraction gave, since nothing after this reads the thumbnail.
    removePrivateTempFile(thumbnail);
    if (!m_loadRefusal.isEmpty())
        return false;
    if (extracted) {
        m_chart->setImagePath(imagePath);
        if (m_generator)
            m_generator->createGenerator(*m_chart);
        if (notify)
            emit sgUpdateView();
        return true;
    }
    m_chart->setImagePath(QString());
    mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error extracting colors from image %1").arg(imagePath));
    return false;
}

bool PatchSetModel::setNumberOfImageColors(int count)
{
    // Cleared here too, because with no existing picture loadPatchesFromImage is not reached and
    // an older refusal would remain.
    m_loadRefusal.clear();
    const QString image = imagePath();
    return existingFile(image) && loadPatchesFromImage(image, count, true);
}

// Returns the path of a PNG that the caller must remove, or an empty string on failure, which
// extractImageColors rejects.
QString PatchSetModel::createThumbnail(const QString& imagePath)
{
    QString why;
    // Decoded at the thumbnail's size: the whole picture is never held.
    const QImage thumbnail
        = imagePath.isEmpty() ? QImage() : OutsidePicture::readAtHeight(imagePath, kThumbnailHeight, &why);
    if (thumbnail.isNull()) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Failed to open image to be saved as thumbnail: %1").arg(imagePath));
        if (!why.isEmpty())
            mainLog()->error(VELQUOR_LOCATION, why);
        return QString();
    }
    // A private folder of this extraction: two extractions at once never read each other's
    // thumbnail, and no link planted in the shared temporary folder is followed.
    const QString target = createPrivateTempFilePath(Utilities::temporaryFolder(), kThumbnailFolder, kThumbnailName);
    if (target.isEmpty()) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Failed to save thumbnail image to %1.")
                .arg(QDir::toNativeSeparators(Utilities::temporaryFolder()) + QLatin1Char('/') + kThumbnailName));
        return QString();
    }
    bool saved = false;
    {
        // The inner block destroys the writer and the save file before removePrivateTempFile is
        // called on a failure.
        filesave::SaveFile file(target);
        QImageWriter writer(&file, "png");
        if (!writer.canWrite()) {
            QString formats;
            for (const QByteArray& format : QImageWriter::supportedImageFormats())
                formats += QString::fromLatin1(format) + QStringLiteral(", ");
            mainLog()->error(VELQUOR_LOCATION, QStringLiteral("QImageWrite can't write"));
            mainLog()->error(VELQUOR_LOCATION, writer.errorString());
            mainLog()->error(VELQUOR_LOCATION, formats);
        }
        const bool written = writer.write(thumbnail);
        // A failed write skips the commit. The message below comes from the step that failed: the
        // writer if written is false, the save file if only the commit failed.
        saved = written && file.commit();
        if (!saved)
            mainLog()->error(VELQUOR_LOCATION, written ? file.errorString() : writer.errorString());
    }
    if (saved)
        return target;
    // The unfinished file is gone with the save file; the folder goes too.
    removePrivateTempFile(target);
    mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to save thumbnail image to %1.").arg(target));
    return QString();
}

// All or nothing: the colours are converted in a local list, and the chart receives it only after
// every patch has succeeded. imagePath serves only to name the picture in a refusal.
bool PatchSetModel::extractImageColors(const QString& thumbnailPath, int count, const QString& imagePath)
{
    if (!m_chart)
        return false;
    QList<ZVCT::Patch> patches;
    if (thumbnailPath.isEmpty()
        || !KaleonSDKWrapper::instance()->extractColorsFromImage(patches, thumbnailPath, count)) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Unable to extract colors from image: %1").arg(thumbnailPath));
        return false;
    }
    const QString profile = m_chart->optimizeProfile();
    if (profile.isEmpty() || ZVCT::ColorValue::getProfileColorSpace(profile) == -1)
        return false;
    for (ZVCT::Patch& patch : patches) {
        ZVCT::ColorValue* target = nullptr;
        ZVCT::ColorValue* device = nullptr;
        // A patch without a target, or with one that is not Lab, leaves lab null and ends the
        // whole extraction.
        auto* lab = patch.targetColor(target) ? dynamic_cast<ZVCT::LabColorValue*>(target) : nullptr;
        if (!lab || !lab->convertWithProfile(profile, device) || !device) {
            // The conversion may have set device before failing; deleting a null pointer does
            // nothing.
            delete device;
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("Failed to convert LAB values to profile color space. Profiler[ %1 ]").arg(profile));
            return false;
        }
        // The device value takes the Lab value's place: the patch prints what it targets.
        patch.clearTargets();
        patch.addTargetColor(device);
    }
    qint64 wouldHold = 0;
    if (!m_chart->setImagePatches(patches, &wouldHold)) {
        m_loadRefusal = LargestChart::additionRefusal(imagePath, patches.size(), wouldHold);
        return false;
    }
    return true;
}

bool PatchSetModel::setColorCorrectionPatchCount(int count)
{
    m_loadRefusal.clear();
    if (!m_chart)
        return false;
    qint64 wouldHold = 0;
    if (!m_chart->setColorCorrectionPatchCount(count, &wouldHold)) {
        // The refusal is worded from the spot colours now in the chart and the patches they would
        // need with the new count.
        m_loadRefusal = LargestChart::surroundingsRefusal(
            m_chart->sourceSpotPatches().size(), spotPatchesWithSurroundings(count), wouldHold);
        return false;
    }
    if (m_generator)
        m_generator->createGenerator(*m_chart);
    emit sgUpdateSpotColorView();
    return true;
}

bool PatchSetModel::addSpotColors(const QVector<_ZVColor*>& colors)
{
    m_loadRefusal.clear();
    qint64 wouldHold = 0;
    if (!m_chart)
        return false;
    if (m_chart->addSpotColors(colors, &wouldHold))
        return true;
    // The addition can fail for reasons other than size. Only a total past the largest chart gets
    // a sentence, so false with an empty m_loadRefusal means another cause.
    if (!LargestChart::holds(wouldHold))
        m_loadRefusal = LargestChart::additionRefusal(QString(), colors.size(), wouldHold, m_chart->patchesPerSpot());
    return false;
}

bool PatchSetModel::addSpotColors(const std::vector<_ZVColor*>& colors)
{
    // Only the pointers are copied; both containers refer to the same colours.
    return addSpotColors(QVector<_ZVColor*>(colors.begin(), colors.end()));
}

// Replaces the source spot colours, where appendSpotColors adds to them.
bool PatchSetModel::setSpotColors(const QList<ZVCT::Patch>& patches)
{
    if (m_chart) {
        m_chart->setSourceSpotPatches(patches);
        if (m_generator)
            m_generator->createGenerator(*m_chart);
    }
    emit sgUpdateView();
    return true;
}

bool PatchSetModel::appendSpotColors(const QList<ZVCT::Patch>& patches)
{
    m_loadRefusal.clear();
    qint64 wouldHold = 0;
    if (m_chart && !m_chart->appendSourceSpotPatches(patches, &wouldHold)) {
        m_loadRefusal = LargestChart::additionRefusal(QString(), patches.size(), wouldHold, m_chart->patchesPerSpot());
        return false;
    }
    if (m_chart && m_generator)
        m_generator->createGenerator(*m_chart);
    emit sgUpdateView();
    return true;
}

// The colours are converted through the chart's source profile, so that must be set first. Two
// steps can fill m_loadRefusal: the reader with its own sentence, and the append when the chart
// would grow too large. The generator is not rebuilt here.
bool PatchSetModel::loadSpotColorsFromFile(const QString& path, bool notify)
{
    QList<ZVCT::Patch> patches;
    m_loadRefusal.clear();
    if (!m_chart
        || !serializer()->colorsToDeviceFromCxfFile(m_chart->optimizeProfile(), path, patches, &m_loadRefusal)) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error loading patch file : %1").arg(path));
        return false;
    }
    qint64 wouldHold = 0;
    if (!m_chart->appendSourceSpotPatches(patches, &wouldHold)) {
        m_loadRefusal = LargestChart::additionRefusal(path, patches.size(), wouldHold, m_chart->patchesPerSpot());
        return false;
    }
    if (notify)
        emit sgUpdateView();
    return true;
}

// Does nothing while m_initializePatches is false, and neither rebuilds the generator nor signals.
void PatchSetModel::clearCorePatches()
{
    if (m_initializePatches && m_chart)
        m_chart->clearCorePatches();
}

void PatchSetModel::clearImagePatches()
{
    if (m_initializePatches && m_chart) {
        m_chart->clearImagePatches();
        // The path goes with the patches; otherwise the next setSourceProfile would find the
        // picture and load its colours again.
        m_chart->setImagePath(QString());
        if (m_generator)
            m_generator->createGenerator(*m_chart);
    }
    emit sgUpdateView();
}

void PatchSetModel::clearSpotPatches()
{
    if (m_initializePatches && m_chart)
        m_chart->clearSpotPatches();
    // Outside the m_initializePatches test, so the generator is rebuilt even when the spot patches
    // were kept.
    if (m_generator && m_chart)
        m_generator->createGenerator(*m_chart);
    emit sgUpdateView();
}
