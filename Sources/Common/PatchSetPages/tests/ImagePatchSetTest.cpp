/*
 * Drives the image page and its model from a dropped or restored picture to the extracted patches,
 * and checks what the user, the log and the listeners get. Most steps emit the drop area's signal
 * or call the model directly, then read the form's widgets, the recorded prompts and the log
 * lines. The pictures are written into a folder of the fixture, while the session gives the
 * thumbnails a temporary folder apart from it. The model remembers its picture and colour count,
 * and several tests rest on a new profile starting the extraction again from these.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ChildPeakMemory.h"
#include "Customization.h"
#include "DataAnalysisModel.h"
#include "DeclaredTiff.h"
#include "ImagePatchSetModel.h"
#include "ImagePatchSetView.h"
#include "LogFileWatch.h"
#include "PatchSetPagesTestSupport.h"
#include "QtTestApplication.h"
#include "Utilities.h"
#include "ui_ImagePatchSetForm.h"

namespace {

const auto* const environment = addQtApplication<QApplication>("PatchSetPages_tests");

// Four coloured quarters.
QString writePicture(const QString& path, const char* format = "PNG")
{
    QImage image(160, 120, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, 80, 60, QColor(200, 30, 40));
    painter.fillRect(80, 0, 80, 60, QColor(30, 160, 60));
    painter.fillRect(0, 60, 80, 60, QColor(40, 60, 200));
    painter.fillRect(80, 60, 80, 60, QColor(230, 220, 40));
    // The painter must let go of the image before it is saved.
    painter.end();
    return image.save(path, format) ? path : QString();
}

// Both the result and the pointer are checked, so a colour reported as present but left null does
// not count.
bool hasLabAndRgb(const ZVCT::Patch& patch)
{
    ZVCT::ColorValue* lab = nullptr;
    ZVCT::ColorValue* rgb = nullptr;
    return patch.targetColor(kZVColorSpaceLab, lab) && lab && patch.targetColor(kZVColorSpaceRGB, rgb) && rgb;
}

class ImagePatchSetTest : public PatchSetPageSession {
protected:
    QTemporaryDir folder;
};

TEST_F(ImagePatchSetTest, TheSuffixDecidesWhatThePageTriesInLowerCase)
{
    ImagePatchSetModel model;
    model.setTargetColorProfilePath(displayProfilePath());
    ImagePatchSetView view(&model, nullptr);
    Ui::ImagePatchSetForm* form = view.form();

    // The content is PNG and only the name says gif, so the refusal can come from the suffix
    // alone.
    const QString gif = writePicture(folder.filePath(QStringLiteral("photo.gif")));
    QStringList files { gif };
    emit form->_imgDropAreaWidget->filesDropped(files);
    ASSERT_EQ(prompts.texts.size(), 1);
    EXPECT_EQ(prompts.texts[0],
        QStringLiteral("Image file format 'gif' not supported. Supported extensions are (jpg, jpeg, tif, tiff, png)."));
    EXPECT_EQ(prompts.icons[0], QMessageBox::Critical);
    EXPECT_EQ(prompts.titles[0], Customization::getInstance()->applicationName());
    EXPECT_TRUE(model.imageFilePath().isEmpty());

    prompts.clear();
    // The upper-case suffix must pass as jpg, while the label further down still shows the name as
    // written.
    const QString jpeg = writePicture(folder.filePath(QStringLiteral("Photo.JPG")), "JPEG");
    ASSERT_FALSE(jpeg.isEmpty());
    files = QStringList { jpeg };
    emit form->_imgDropAreaWidget->filesDropped(files);
    EXPECT_TRUE(prompts.texts.isEmpty());
    ASSERT_EQ(model.patches().size(), ImagePatchSetView::kImageColorCount);
    for (const ZVCT::Patch& patch : model.patches())
        EXPECT_TRUE(hasLabAndRgb(patch));
    EXPECT_EQ(model.patchSetName(), QStringLiteral("Photo"));
    EXPECT_EQ(form->_imgFilenameLbl->text(), QStringLiteral("Photo.JPG"));
    EXPECT_EQ(form->_imgStackWidget->currentIndex(), ImagePatchSetView::kDisplayPage);
    // The rectangle has the size of the picture itself, not that of its smaller thumbnail.
    EXPECT_EQ(view.imageRect(), QRect(0, 0, 160, 120));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The thumbnail and its folder were only on loan.
    EXPECT_TRUE(QDir(QDir::tempPath()).entryList({ QStringLiteral("velquor-thumbnail-*") }, QDir::Dirs).isEmpty());
    EXPECT_TRUE(
        QDir(Utilities::temporaryFolder()).entryList({ QStringLiteral("velquor-thumbnail-*") }, QDir::Dirs).isEmpty());

    view.resize(501, 634);
    view.show();
    // Lets the pending show and layout events run before the page is grabbed. The saved image is
    // for looking at; no expectation depends on it.
    QApplication::processEvents();
    QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
    view.grab().save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/ImagePatchSetPage.png"));
}

TEST_F(ImagePatchSetTest, APictureWaitsForItsProfileAndComesBackAfterRemoval)
{
    // Declared before the model and the view, so it outlives both. TearDown sets the shared
    // pointer back to null.
    DataAnalysisModel analysis(nullptr, nullptr, nullptr, nullptr);
    WorkflowPages::instance().dataAnalysisModel = &analysis;
    ImagePatchSetModel model;
    ImagePatchSetView view(&model, nullptr);
    Ui::ImagePatchSetForm* form = view.form();
    QList<bool> extracted;
    QObject::connect(&model, &ImagePatchSetModel::sgPatchesExtractedFromImage,
        [&extracted](bool success, QString) { extracted << success; });
    // Each entry is the set's name and its size, so ":0" stands for an empty set without a name.
    QStringList shown;
    QObject::connect(&view, &BasePatchSetView::sgViewPatchesChanged,
        [&shown](QString name, PatchList_t& list) { shown << QStringLiteral("%1:%2").arg(name).arg(list.size()); });

    const QString picture = writePicture(folder.filePath(QStringLiteral("holiday.2026.png")));
    LogFileWatch mainLog;
    QStringList files { picture };
    // No profile is set yet, so the extraction has no colour space to work in and fails, though
    // the picture itself is good.
    emit form->_imgDropAreaWidget->filesDropped(files);
    EXPECT_EQ(mainLog.errors(),
        (QStringList { QStringLiteral("ImagePatchSetModel::extractImageColors(): colorspace is undefined."),
            QStringLiteral("Error extracting colors from image %1").arg(picture) }));
    EXPECT_EQ(prompts.texts, QStringList { QStringLiteral("Unable to extract color from image holiday.2026.png") });
    EXPECT_EQ(prompts.titles, QStringList { QStringLiteral("Error") });
    // Even a failure shows the picture.
    EXPECT_EQ(form->_imgStackWidget->currentIndex(), ImagePatchSetView::kDisplayPage);
    EXPECT_TRUE(model.patches().isEmpty());
    // The failed extraction has not touched the measurement condition; the successful one below
    // sets it to M2.
    EXPECT_EQ(analysis.getSelectedMeasurementCondition(2), eIlluminationUnknown);

    // Setting the profile is enough to start the extraction again from the remembered picture;
    // nothing is dropped a second time.
    model.setTargetColorProfilePath(displayProfilePath());
    EXPECT_EQ(model.patches().size(), ImagePatchSetView::kImageColorCount);
    // The name ends at the first dot, so holiday.2026.png gives "holiday".
    EXPECT_EQ(model.patchSetName(), QStringLiteral("holiday"));
    EXPECT_EQ(analysis.getSelectedMeasurementCondition(2), eIlluminationM2);

    form->_removeImgBtn->click();
    EXPECT_TRUE(model.patches().isEmpty());
    EXPECT_EQ(form->_imgStackWidget->currentIndex(), ImagePatchSetView::kDropHintPage);
    EXPECT_FALSE(form->_removeImgBtn->isEnabled());

    // Removal emptied the patches but not the memory of the picture, so setting even the same
    // profile brings them back.
    model.setTargetColorProfilePath(displayProfilePath());
    EXPECT_EQ(model.patches().size(), ImagePatchSetView::kImageColorCount);
    EXPECT_EQ(form->_imgStackWidget->currentIndex(), ImagePatchSetView::kDisplayPage);
    // The failed drop, the first profile and the profile after the removal make three results; the
    // removal itself reports none.
    EXPECT_EQ(extracted, (QList<bool> { false, true, true }));
    // Each extraction reaches the page twice: once with the picture, once with the patches.
    EXPECT_EQ(shown,
        (QStringList { QStringLiteral(":0"), QStringLiteral("holiday:20"), QStringLiteral("holiday:20"),
            QStringLiteral(":0"), QStringLiteral("holiday:20"), QStringLiteral("holiday:20") }));
}

TEST_F(ImagePatchSetTest, AHugePictureIsRefusedBeforeItIsDecoded)
{
    // A hundred and fifty bytes that declare 30000 x 30000 pixels, 3.6 GB once decoded.
    const QString huge = folder.filePath(QStringLiteral("huge.tif"));
    // A side of 30000 is within the 65535 allowed, but 30000 x 30000 makes 900 million pixels,
    // past the 268 million. The refusal therefore comes from the pixel count and not from the
    // side.
    ASSERT_TRUE(VelquorTest::writeDeclaredTiff(huge.toStdString(), 30000, 30000, 8, VelquorTest::deflatedZeros()));
    const QString reason = QStringLiteral(
        "The picture huge.tif is 30000 × 30000 pixels; pictures of at most 65535 pixels a side and 268 million "
        "pixels are read.");

    // The load runs in a child process, so the measured peak belongs to it alone and not to
    // earlier tests. The child returns 0 only when there are no patches and a reason is given.
    const ChildPeakMemory run = runInChild([&huge] {
        ImagePatchSetModel model;
        model.setTargetColorProfilePath(displayProfilePath());
        model.loadPatchesFromImage(huge, 5);
        return model.patches().isEmpty() && !model.pictureFailure().isEmpty() ? 0 : 1;
    });
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.result, 0);
    if (kPeakMemoryMeaningful) {
        // The bound is 100 MiB, far under the 3.6 GB of the decoded picture, so a decode before
        // the check would show.
        EXPECT_LT(run.peakGrowthKiB, 100 * 1024);
    }

    ImagePatchSetModel model;
    model.setTargetColorProfilePath(displayProfilePath());
    ImagePatchSetView view(&model, nullptr);
    LogFileWatch log;
    QStringList files { huge };
    emit view.form()->_imgDropAreaWidget->filesDropped(files);
    EXPECT_EQ(model.pictureFailure(), reason);
    const QStringList errors = log.errors();
    // Only the first two lines and the last are fixed; what is logged between them is left open.
    EXPECT_EQ(errors.mid(0, 2),
        (QStringList { QStringLiteral("Failed to open image to be saved as thumbnail: %1").arg(huge), reason }));
    EXPECT_EQ(errors.value(errors.size() - 1), QStringLiteral("Error extracting colors from image %1").arg(huge));
    EXPECT_EQ(prompts.texts, QStringList { QStringLiteral("Unable to extract color from image huge.tif\n") + reason });
    EXPECT_TRUE(model.patches().isEmpty());
    // No picture was read, so the rectangle stays a null one.
    EXPECT_EQ(view.imageRect(), QRect());
}

TEST_F(ImagePatchSetTest, RestoredPatchesShowWithTheirPictureAndAProfileChangeTakesAsManyColours)
{
    ImagePatchSetModel model;
    model.setTargetColorProfilePath(displayProfilePath());
    const QString picture = writePicture(folder.filePath(QStringLiteral("stored.png")));
    model.loadPatchesFromImage(picture, 5);
    // A copy, so the second model is restored from a list that does not depend on the first.
    const PatchList_t stored = model.patches();
    ASSERT_EQ(stored.size(), 5);

    ImagePatchSetModel restored;
    ImagePatchSetView view(&restored, nullptr);
    QSignalSpy extracted(&restored, &ImagePatchSetModel::sgPatchesExtractedFromImage);
    // This model has no profile yet, so its patches can only come from the stored list. The count
    // of 5 is taken from that list's size.
    restored.restorePatches(stored);
    restored.setImageFilePath(picture);
    EXPECT_EQ(restored.patchCount(), 5);
    // The restored patches and the path together give one report, and the page has already
    // switched to the picture by then.
    EXPECT_EQ(extracted.count(), 1);
    EXPECT_EQ(view.form()->_imgStackWidget->currentIndex(), ImagePatchSetView::kDisplayPage);
    EXPECT_EQ(view.form()->_imgFilenameLbl->text(), QStringLiteral("stored.png"));
    EXPECT_EQ(view.imageRect(), QRect(0, 0, 160, 120));

    // Now the colours are taken from the picture again, and as many as were restored: 5, not the
    // page's usual kImageColorCount.
    restored.setTargetColorProfilePath(displayProfilePath());
    EXPECT_EQ(restored.patches().size(), 5);
    EXPECT_EQ(extracted.count(), 2);
}

TEST_F(ImagePatchSetTest, EachThumbnailHasAFolderOfItsOwn)
{
    ImagePatchSetModel model;
    const QString picture = writePicture(folder.filePath(QStringLiteral("twice.png")));
    // Called directly, createThumbnail leaves the file and its folder to the caller, which is why
    // the loop at the end removes them.
    const QString first = model.createThumbnail(picture);
    const QString second = model.createThumbnail(picture);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    // The file name is the same both times, so only the folder keeps the second thumbnail from
    // overwriting the first.
    EXPECT_NE(first, second);
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("image_temp.png"));
    // The source is 120 pixels high, so the thumbnail really is a reduced picture.
    EXPECT_EQ(QImage(first).height(), 80);
    for (const QString& thumbnail : { first, second }) {
        QFile::remove(thumbnail);
        // rmdir takes only an empty folder, so the file has to go first.
        QDir().rmdir(QFileInfo(thumbnail).path());
    }
}

TEST_F(ImagePatchSetTest, APictureThatDoesNotLoadIsReportedAlongTheWholeRoad)
{
    ImagePatchSetModel model;
    model.setTargetColorProfilePath(displayProfilePath());
    const QString broken = folder.filePath(QStringLiteral("broken.png"));
    {
        // The inner block closes the file, so its bytes are on disk before the model reads it.
        QFile out(broken);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The suffix and the PNG signature are right but no valid data follows, so the failure
        // comes at decoding and not at the suffix check.
        out.write("\x89PNG\r\n\x1a\n truncated");
    }
    QSignalSpy extracted(&model, &ImagePatchSetModel::sgPatchesExtractedFromImage);
    QSignalSpy changed(&model, &BasePatchSetModel::sgPatchesChanged);
    LogFileWatch mainLog;
    model.loadPatchesFromImage(broken, 20);
    // Between them the engine's own refusal of the missing thumbnail.
    const QStringList errors = mainLog.errors();
    ASSERT_GE(errors.size(), 3);
    EXPECT_EQ(errors.first(), QStringLiteral("Failed to open image to be saved as thumbnail: %1").arg(broken));
    // The path after the colon is empty because no thumbnail was made.
    EXPECT_EQ(errors[errors.size() - 2], QStringLiteral("Unable to extract colors from image: "));
    EXPECT_EQ(errors.last(), QStringLiteral("Error extracting colors from image %1").arg(broken));
    ASSERT_EQ(extracted.count(), 1);
    EXPECT_FALSE(extracted.first().at(0).toBool());
    // The failure is reported through the extraction signal alone; listeners to the patches hear
    // nothing.
    EXPECT_EQ(changed.count(), 0);
    // The picture and the count stay, for the next profile.
    EXPECT_EQ(model.imageFilePath(), broken);
    EXPECT_EQ(model.patchCount(), 20);

    // Nothing is asked for no colours.
    model.loadPatchesFromImage(broken, 0);
    // The count is still that of the first load, so a request for zero colours does not even
    // report a failure.
    EXPECT_EQ(extracted.count(), 1);
}

} // namespace
