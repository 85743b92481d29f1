// Extraction reproduces the truth: every kind, 8 and 16 bits, clean, turned and keystoned scans
// made by the synthetic-scan generator go through the crop, the grid and the sampler into the
// workflow's patches, within 1 DN of the generator's device values.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

#include <cmath>

#include "CGATSIT8CIELabFile.h"
#include "ColorValue.h"
#include "GzipText.h"
#include "ImageViewerScene.h"
#include "LogFileWatch.h"
#include "ScannerTestSupport.h"
#include "SyntheticScan.h"
#include "TargetImage.h"

using namespace ScannerTest;

namespace {
const auto* const environment = addQtApplication<QApplication>("ScannerWorkflows_tests");

int expectedCount(int type)
{
    if (type == 0)
        return 24;
    if (type == 1)
        return 140;
    if (type >= 13)
        return 638;
    return type >= 4 && type <= 6 ? 264 : 288;
}

class TargetExtractionTest : public ScannerWorkflowFixture {
protected:
    // Loads the scan as the kind, crops it and places the marks; false with a test failure.
    TargetImage* cropped(const SyntheticScan::Scan& scan, int type, ImageViewerScene& scene)
    {
        TargetImage* image = TargetImage::create(scan.path, type);
        workflow->targetImage = image;
        EXPECT_TRUE(image && image->pixmap && !image->pixmap->isNull());
        if (!image || !image->pixmap)
            return nullptr;
        scene.setImage(*image->pixmap);
        scene.setSceneRect(QRectF(image->pixmap->rect()));
        scene.setMode(2);
        EXPECT_TRUE(image->autoCrop());
        EXPECT_EQ(image->cropPoints.size(), 4);
        // The marks of the IT8 and HCT kinds sit on the pixel; the Mosaix corners are found
        // from the patch field.
        const double tolerance = type <= 1 ? 2.0 : 1.0;
        for (int i = 0; i < image->cropPoints.size(); ++i) {
            EXPECT_NEAR(image->cropPoints[i].x(), scan.cropPoints[size_t(i)].x(), tolerance) << i;
            EXPECT_NEAR(image->cropPoints[i].y(), scan.cropPoints[size_t(i)].y(), tolerance) << i;
        }
        QList<QPoint> sorted;
        EXPECT_TRUE(image->sortCropPoints(image->cropPoints, sorted));
        image->cropPoints = sorted;
        for (const QPoint& p : image->cropPoints)
            scene.addCropPoint(p, false);
        return image;
    }

    QTemporaryDir dir;
};

double targetCoordinate(const ZVCT::Patch& patch, int index)
{
    ZVCT::ColorValue* value = nullptr;
    if (!patch.targetColor(value) || !value || value->coordinates().size() <= index)
        return -1000;
    return value->coordinates()[index];
}

} // namespace

TEST_F(TargetExtractionTest, EveryKindDepthAndDistortionReproducesTheDeviceValues)
{
    struct Distortion {
        const char* name;
        double rotation;
        double keystone;
    };
    const Distortion distortions[] = { { "clean", 0, 0 }, { "rotated 1.5", 1.5, 0 }, { "keystoned", 0, 0.01 } };
    for (int type = 0; type < 16; ++type)
        for (int bits : { 8, 16 })
            for (const Distortion& d : distortions) {
                SCOPED_TRACE(testing::Message() << "type " << type << ", " << bits << " bit, " << d.name);
                SyntheticScan::Options options;
                options.type = type;
                options.bits = bits;
                options.rotation = d.rotation;
                options.keystone = d.keystone;
                options.seed = unsigned(type * 100 + bits);
                SyntheticScan::Scan scan;
                ASSERT_TRUE(SyntheticScan::make(
                    dir.filePath(QStringLiteral("scan-%1-%2.tif").arg(type).arg(bits)), options, scan));
                ImageViewerScene scene;
                TargetImage* image = cropped(scan, type, scene);
                ASSERT_TRUE(image);
                ASSERT_TRUE(image->cropPointsAreValid());
                ASSERT_TRUE(image->extractPatches(&scene)) << prompts.texts.join(QStringLiteral(" | ")).toStdString();
                ASSERT_EQ(workflow->patches.size(), expectedCount(type));
                ASSERT_EQ(int(scan.deviceRgb.size()), expectedCount(type));
                double worst = 0;
                for (int i = 0; i < workflow->patches.size(); ++i)
                    for (int c = 0; c < 3; ++c) {
                        const double got = targetCoordinate(workflow->patches[i], c);
                        worst = std::max(worst, std::fabs(got - scan.deviceRgb[size_t(i)][size_t(c)]));
                        ASSERT_NEAR(got, scan.deviceRgb[size_t(i)][size_t(c)], 1.0)
                            << "patch " << i << " channel " << c;
                    }
                EXPECT_TRUE(prompts.texts.isEmpty());
                delete workflow->targetImage;
                workflow->targetImage = nullptr;
            }
}

// A normal scan of each chart layout loads, crops and extracts writing nothing on standard output
// and no error line of its own in the scanner log.
TEST_F(TargetExtractionTest, ANormalScanWritesNoOutputAndNoErrorLines)
{
    for (int type : { 0, 1, 4, 13 }) {
        SCOPED_TRACE(testing::Message() << "type " << type);
        SyntheticScan::Options options;
        options.type = type;
        options.seed = unsigned(type + 7);
        SyntheticScan::Scan scan;
        ASSERT_TRUE(SyntheticScan::make(dir.filePath(QStringLiteral("quiet-%1.tif").arg(type)), options, scan));
        const LogFileWatch log(QStringLiteral("ScannerLogger.txt"));
        ImageViewerScene scene;
        testing::internal::CaptureStdout();
        TargetImage* image = cropped(scan, type, scene);
        const bool valid = image && image->cropPointsAreValid();
        const bool extracted = valid && image->extractPatches(&scene);
        const std::string written = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(valid);
        EXPECT_TRUE(extracted);
        EXPECT_EQ(written, "");
        EXPECT_EQ(log.count(QStringLiteral("TargetImage.cpp")), 0) << log.added().toStdString();
        EXPECT_EQ(log.count(QStringLiteral("CROP MARK")), 0) << log.added().toStdString();
        delete workflow->targetImage;
        workflow->targetImage = nullptr;
    }
}

TEST_F(TargetExtractionTest, RampAndOrientationFailuresAndThePicture)
{
    // A reversed ramp.
    SyntheticScan::Options options;
    options.type = 2;
    options.reversedRamp = true;
    SyntheticScan::Scan scan;
    ASSERT_TRUE(SyntheticScan::make(dir.filePath(QStringLiteral("reversed.tif")), options, scan));
    {
        ImageViewerScene scene;
        TargetImage* image = cropped(scan, 2, scene);
        ASSERT_TRUE(image);
        image->grayRampStatus = 2;
        EXPECT_FALSE(image->extractPatches(&scene));
        EXPECT_EQ(image->grayRampStatus, 1);
        EXPECT_TRUE(workflow->patches.isEmpty()) << "the workflow keeps what it had";
        delete workflow->targetImage;
        workflow->targetImage = nullptr;
    }
    // No ramp below the chart: no verdict of a ramp.
    options.reversedRamp = false;
    options.missingRamp = true;
    ASSERT_TRUE(SyntheticScan::make(dir.filePath(QStringLiteral("noramp.tif")), options, scan));
    {
        ImageViewerScene scene;
        TargetImage* image = cropped(scan, 2, scene);
        ASSERT_TRUE(image);
        image->grayRampStatus = 2;
        EXPECT_FALSE(image->extractPatches(&scene));
        EXPECT_EQ(image->grayRampStatus, 0);
        delete workflow->targetImage;
        workflow->targetImage = nullptr;
    }
    // An HCT chart upside down.
    options = SyntheticScan::Options();
    options.type = 13;
    options.upsideDown = true;
    ASSERT_TRUE(SyntheticScan::make(dir.filePath(QStringLiteral("hct-upside-down.tif")), options, scan));
    {
        ImageViewerScene scene;
        TargetImage* image = cropped(scan, 13, scene);
        ASSERT_TRUE(image);
        EXPECT_FALSE(image->extractPatches(&scene));
        EXPECT_EQ(prompts.texts,
            QStringList({ QStringLiteral("Please rotate and rescan your target before you try again.") }));
        EXPECT_FALSE(scene.hasFourCropMarks()) << "overlays removed";
        delete workflow->targetImage;
        workflow->targetImage = nullptr;
    }
    // Bad crop points.
    prompts.texts.clear();
    options = SyntheticScan::Options();
    ASSERT_TRUE(SyntheticScan::make(dir.filePath(QStringLiteral("clean.tif")), options, scan));
    {
        ImageViewerScene scene;
        TargetImage* image = cropped(scan, 2, scene);
        ASSERT_TRUE(image);
        const QList<QPoint> good = image->cropPoints;
        image->cropPoints[3] += QPoint(60, 0);
        EXPECT_FALSE(image->extractPatches(&scene));
        EXPECT_EQ(prompts.texts, QStringList({ QStringLiteral("The crop points are not valid. Please try again.") }));

        // The picture of the crop scene with marks and grid.
        image->cropPoints = good;
        for (const QPoint& p : good)
            scene.addCropPoint(p, false);
        ASSERT_TRUE(image->extractPatches(&scene));
        QImage picture(scene.sceneRect().size().toSize(), QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        scene.render(&painter);
        painter.end();
        QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
        EXPECT_TRUE(picture.save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/scanner-crop-scene.png")));
        EXPECT_NE(picture.pixel(10, 10), picture.pixel(picture.width() / 2, picture.height() / 3)) << "not one colour";
    }
}

TEST_F(TargetExtractionTest, ReferenceFilesReadBackInPatchOrder)
{
    for (int type : { 2, 4, 7, 10 }) {
        SyntheticScan::Options options;
        options.type = type;
        SyntheticScan::Scan scan;
        ASSERT_TRUE(SyntheticScan::make(dir.filePath(QStringLiteral("ref-scan.tif")), options, scan));
        const QString path = dir.filePath(QStringLiteral("reference-%1.txt").arg(type));
        ASSERT_TRUE(SyntheticScan::writeReference(path, type, scan));
        for (const QString& file : { path, dir.filePath(QStringLiteral("reference-%1.mrf").arg(type)) }) {
            QString text;
            ASSERT_TRUE(readGzipText(file, text)) << file.toStdString();
            EXPECT_TRUE(text.startsWith(QStringLiteral("IT8.7/2")));
        }
        CGATSIT8CIELabFile reader;
        QList<ZVCT::Patch> patches;
        LogFileWatch log;
        ASSERT_EQ(reader.readReference(path, patches), CGATSFile::ReadOk) << type << log.added().toStdString();
        EXPECT_EQ(reader.targetKind(), type + 2);
        ASSERT_EQ(patches.size(), expectedCount(type));
        ASSERT_EQ(int(scan.deviceRgb.size()), expectedCount(type));
    }
}
