// The target image's own rules: the factory and the prototypes, the kinds' constants, the sorting
// and the rectangle test of crop points, the Kodak and HCT cell rules, the grey-ramp verdicts,
// the turned copies and the agreement of the pixmap with the raster.
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

#include <memory>

#include "Host/HostRaster.h"
#include "ImageProcessor.h"
#include "LogFileWatch.h"
#include "PatchVec.h"
#include "ScannerTestSupport.h"
#include "StandardErrorCapture.h"
#include "SyntheticScan.h"
#include "TargetKinds.h"
#include "TestTiff.h"

using namespace ScannerTest;

namespace {
const auto* const environment = addQtApplication<QApplication>("ScannerWorkflows_tests");

class TargetImageTest : public ScannerWorkflowFixture {
protected:
    // An 8-bit scan of the size, for the operations that need a pixmap.
    std::unique_ptr<TargetImage> blank(int type, std::uint32_t w = 300, std::uint32_t h = 200)
    {
        TestTiff::Layout layout;
        layout.width = w;
        layout.height = h;
        layout.rowsPerStrip = 16;
        const QString file = dir.filePath(QStringLiteral("blank-%1x%2.tif").arg(w).arg(h));
        EXPECT_TRUE(TestTiff::write(file.toStdString(), layout, [](std::uint32_t, std::uint32_t, int) { return 90u; }));
        return std::unique_ptr<TargetImage>(TargetImage::create(file, type));
    }
    QTemporaryDir dir;
};

QList<QColor> ramp(const QColor& first, const QColor& last)
{
    QList<QColor> colours;
    for (int i = 0; i < 24; ++i)
        colours << QColor(first.red() + (last.red() - first.red()) * i / 23,
            first.green() + (last.green() - first.green()) * i / 23,
            first.blue() + (last.blue() - first.blue()) * i / 23);
    return colours;
}
} // namespace

TEST_F(TargetImageTest, FactoryPrototypesAndConstants)
{
    LogFileWatch mainLog;
    for (int type : { 16, -1 }) {
        EXPECT_EQ(TargetImage::create(QString(), type), nullptr);
        EXPECT_TRUE(mainLog.contains(QStringLiteral("Unsupported target type: %1.").arg(type)));
    }
    EXPECT_EQ(TargetImage::targetNameForType(99), QString());
    EXPECT_EQ(TargetImage::targetNameForType(13), QStringLiteral("HutchColor HCT Reflective"));

    QList<int> order;
    for (TargetImage* prototype : TargetImage::targetPrototypes())
        order << prototype->targetType();
    EXPECT_EQ(order, QList<int>({ 0, 1, 2, 3, 4, 5, 6, 13, 14, 15, 7, 9, 8, 10, 12, 11 }));

    // A kind without an image (each start makes one of every kind for the names) is no failed
    // load: no error line; a scan that is not there still says so.
    {
        LogFileWatch scannerLog(QStringLiteral("ScannerLogger.txt"));
        for (int type : order) {
            std::unique_ptr<TargetImage> kind(TargetImage::create(QString(), type));
            ASSERT_TRUE(kind);
            EXPECT_FALSE(kind->processor->hasImage());
            EXPECT_EQ(kind->pixmap, nullptr);
        }
        EXPECT_FALSE(scannerLog.contains(QStringLiteral("Image source is NULL."))) << "made without an image";
        std::unique_ptr<TargetImage> missing(TargetImage::create(dir.filePath(QStringLiteral("gone.tif")), 0));
        EXPECT_TRUE(scannerLog.contains(QStringLiteral("Image source is NULL.")));
    }

    struct Kind {
        int type;
        const char* name;
        const char* description;
        int ppi, crop, margin, height, tolerance;
        int engine264, engine288;
    };
    const Kind kinds[] = {
        { 0, "Zevrin Mosaix 24", "Mosaix 24  (reflective)", 300, 150, 45, 120, 50, 0, 0 },
        { 1, "Zevrin Mosaix SG", "Mosaix SG  (reflective)", 300, 150, 45, 120, 50, 1, 1 },
        { 2, "Zevrin Reflective", "IT8.7/2 (reflective)", 200, 150, 45, 120, 50, 7, 10 },
        { 3, "Zevrin Transparency 4x5", "IT8.7/1 (transmissive)", 300, 150, 50, 120, 75, 7, 10 },
        { 4, "Kodak Reflective", "IT8.7/2 (reflective), Q60", 200, 150, 50, 120, 80, 7, 7 },
        { 5, "Kodak Transparency 4x5", "IT8.7/1 (transmissive), Q60", 300, 150, 50, 120, 80, 7, 7 },
        { 6, "Kodak Transparency 35mm", "IT8.7/1 (transmissive), Q60E3", 800, 100, 40, 85, 80, 7, 7 },
        { 7, "Vestrand Reflective", "IT8.7/2 (reflective)", 200, 150, 45, 120, 50, 7, 10 },
        { 8, "Vestrand Transparency 4x5", "IT8.7/1 (transmissive)", 300, 150, 50, 120, 75, 7, 10 },
        { 9, "Vestrand Transparency 35mm", "IT8.7/1 (transmissive)", 800, 150, 50, 120, 75, 7, 10 },
        { 10, "LaserSoft Reflective", "IT8.7/2 (reflective)", 200, 150, 45, 120, 50, 7, 10 },
        { 11, "LaserSoft Transparency 4x5", "IT8.7/1 (transmissive)", 300, 150, 50, 120, 75, 7, 10 },
        { 12, "LaserSoft Transparency 35mm", "IT8.7/1 (transmissive)", 800, 150, 50, 120, 75, 7, 10 },
        { 13, "HutchColor HCT Reflective", "HCT  (reflective)", 200, 150, 45, 120, 50, 11, 11 },
        { 14, "HutchColor HCT 4x5 Transmissive", "HCT 4x5 (transmissive)", 300, 150, 45, 120, 50, 11, 11 },
        { 15, "HutchColor HCT 35mm Transmissive", "HCT 35mm (transmissive)", 800, 150, 45, 120, 50, 11, 11 },
    };
    for (const Kind& k : kinds) {
        std::unique_ptr<TargetImage> image(TargetImage::create(QString(), k.type));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->targetType(), k.type);
        EXPECT_EQ(image->targetName(), QString::fromUtf8(k.name));
        EXPECT_EQ(image->targetDescription(), QString::fromUtf8(k.description));
        EXPECT_EQ(TargetImage::targetDescriptionForType(k.type), QString::fromUtf8(k.description));
        EXPECT_EQ(image->recommendedResolution(), k.ppi) << k.type;
        EXPECT_EQ(image->autoCropThreshold(), k.crop) << k.type;
        EXPECT_EQ(image->grayRampSideMargin(), k.margin) << k.type;
        EXPECT_EQ(image->grayRampHeight(), k.height) << k.type;
        EXPECT_EQ(image->grayRampWhiteTolerance(), k.tolerance) << k.type;
        EXPECT_EQ(image->engineTargetType(264), k.engine264) << k.type;
        EXPECT_EQ(image->engineTargetType(288), k.engine288) << k.type;
        EXPECT_EQ(image->processor->fixedInset, k.type <= 1);
        // Without a scan nothing crops or extracts.
        QList<QPoint> grid;
        EXPECT_FALSE(image->autoCrop());
        EXPECT_FALSE(image->extractPatches(nullptr));
        EXPECT_FALSE(image->colorPatchGrid(grid));
        EXPECT_FALSE(image->cropPointsAreValid());
    }
}

TEST_F(TargetImageTest, SortsCropPointsIntoCorners)
{
    auto image = blank(2);
    LogFileWatch log(QStringLiteral("ScannerLogger.txt"));
    const QList<QPoint> corners = { QPoint(10, 10), QPoint(200, 12), QPoint(12, 150), QPoint(205, 148) };
    struct Case {
        const char* name;
        QList<QPoint> points;
        bool result;
        QList<QPoint> sorted; // the list's content afterwards
    };
    const QList<QPoint> before = { QPoint(1, 2) };
    const Case cases[] = {
        { "in order", corners, true, corners },
        { "reversed", { corners[3], corners[2], corners[1], corners[0] }, true, corners },
        { "mixed", { corners[1], corners[2], corners[0], corners[3] }, true, corners },
        { "five points", corners + QList<QPoint>({ QPoint(50, 50) }), false, before },
        { "a repeated point", { corners[0], corners[1], corners[1], corners[3] }, false, before },
        { "x at the width", { QPoint(0, 0), QPoint(300, 0), QPoint(0, 200), QPoint(300, 200) }, true,
            { QPoint(0, 0), QPoint(300, 0), QPoint(0, 200), QPoint(300, 200) } },
        { "x beyond the width", { QPoint(0, 0), QPoint(301, 0), QPoint(0, 200), QPoint(300, 200) }, false, before },
        { "x below zero", { QPoint(-1, 0) }, false, before },
        { "three points", { corners[0], corners[1], corners[2] }, true, {} },
        { "none", {}, false, before },
    };
    for (const Case& c : cases) {
        QList<QPoint> sorted = before;
        EXPECT_EQ(image->sortCropPoints(c.points, sorted), c.result) << c.name;
        EXPECT_EQ(sorted, c.sorted) << c.name;
    }
    EXPECT_TRUE(log.contains(QStringLiteral("Error adding track points. point x [50] y [50]")));
    EXPECT_TRUE(log.contains(QStringLiteral("Error adding track points. point x [301] y [0]")));
    EXPECT_TRUE(log.contains(QStringLiteral("Could not sort crop points: no input points.")));

    image->cropPoints = { QPoint(10, 10), QPoint(110, 10), QPoint(10, 60), QPoint(110, 60) };
    EXPECT_TRUE(image->cropPointsAreValid());
    image->cropPoints = { QPoint(0, 0), QPoint(100, 0), QPoint(10, 100), QPoint(110, 100) };
    EXPECT_FALSE(image->cropPointsAreValid()) << "a parallelogram skewed by 5.7 degrees";
    image->cropPoints = { QPoint(0, 0), QPoint(100, 0), QPoint(0, 100) };
    EXPECT_FALSE(image->cropPointsAreValid());
}

TEST_F(TargetImageTest, KodakAndHctCellRules)
{
    QList<int> colours;
    for (int i = 0; i < 264; ++i)
        colours << i;
    TargetImage::removeMissingEntries(colours, 1);
    ASSERT_EQ(colours.size(), 240);
    EXPECT_EQ(colours[19], 22) << "row 1 columns 20 to 22 gone";
    EXPECT_EQ(colours[38], 44) << "row 2 columns 20 to 22 gone";
    QList<int> ten;
    for (int i = 0; i < 10; ++i)
        ten << i;
    TargetImage::removeMissingEntries(ten, 1);
    EXPECT_EQ(ten.size(), 10);
    QList<ZVCT::Patch> patches;
    ZVCT::PatchVec(patches).newPatches(264);
    TargetImage::removeMissingPatches(patches, 1);
    EXPECT_EQ(patches.size(), 240);

    // 22 x 29 cells of four points, each point naming its cell.
    QList<QPoint> grid;
    for (int cell = 0; cell < 638; ++cell)
        for (int k = 0; k < 4; ++k)
            grid << QPoint(cell % 29, cell / 29);
    HutchColorHCTReflectiveImage::removeNonPatchCells(grid);
    ASSERT_EQ(grid.size(), 2160);
    QList<int> rowZero;
    for (int i = 0; i < grid.size(); i += 4)
        if (grid[i].y() == 0)
            rowZero << grid[i].x();
    EXPECT_EQ(rowZero, QList<int>({ 0, 1, 14, 15, 27, 28 }));

    // The HCT grid moves a copy inward: a second visit draws the same grid.
    auto image = blank(13, 800, 700);
    image->cropPoints = { QPoint(100, 100), QPoint(700, 100), QPoint(100, 600), QPoint(700, 600) };
    QList<QPoint> first, second;
    ASSERT_TRUE(image->colorPatchGrid(first));
    ASSERT_TRUE(image->colorPatchGrid(second));
    EXPECT_EQ(first.size(), 638 * 4);
    EXPECT_EQ(first, second);
    EXPECT_EQ(image->cropPoints[0], QPoint(100, 100));
}

TEST_F(TargetImageTest, CameraTargetErrorsBecomeTheProgramsCodes)
{
    const int table[][2] = { { 0, 0 }, { 14, 11 }, { 79, 9 }, { 80, 10 }, { 21, -1 }, { -3, -1 } };
    for (const auto& row : table)
        EXPECT_EQ(TargetImage::cropMarkError(row[0]), row[1]) << row[0];
    // A Mosaix kind on a scan without a chart: no corners, the failure logged, the signal sent.
    LogFileWatch log(QStringLiteral("ScannerLogger.txt"));
    auto image = blank(0);
    int completed = 0;
    QObject::connect(image.get(), &TargetImage::sgAutoCropComplete, [&] { ++completed; });
    EXPECT_FALSE(image->autoCrop());
    EXPECT_TRUE(image->cropPoints.isEmpty());
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to get Crop Mark Coordinates Reference. Error code: 79")));
    EXPECT_TRUE(log.contains(QStringLiteral("Autocrop failed on image. Target=Zevrin Mosaix 24, File=")));
    int error = 0;
    EXPECT_TRUE(image->detectCropMarks(dir.filePath(QStringLiteral("missing.tif")), 10, 10, error).isEmpty());
    EXPECT_EQ(error, 11);
}

TEST_F(TargetImageTest, GreyRampVerdicts)
{
    auto image = blank(2);
    struct Case {
        int tolerance;
        QColor first, last;
        bool result;
        int status;
    };
    const Case cases[] = {
        { 50, QColor(250, 250, 248), QColor(5, 6, 5), true, 2 },
        { 50, QColor(5, 6, 5), QColor(250, 250, 248), false, 1 },
        { 50, QColor(200, 200, 200), QColor(60, 60, 60), false, 3 },
        { 50, QColor(128, 0, 0), QColor(128, 0, 0), false, 0 },
    };
    for (const Case& c : cases) {
        image->grayRampStatus = 2;
        EXPECT_EQ(image->checkGrayRamp(ramp(c.first, c.last)), c.result);
        EXPECT_EQ(image->grayRampStatus, c.status);
    }
    EXPECT_FALSE(image->checkGrayRamp(ramp(Qt::white, Qt::black).mid(0, 23))) << "not 24 colours";
}

TEST_F(TargetImageTest, TurnedCopiesLiveInAPrivateFolder)
{
    SyntheticScan::Options options;
    options.bits = 16;
    SyntheticScan::Scan scan;
    ASSERT_TRUE(SyntheticScan::make(dir.filePath(QStringLiteral("scan.tif")), options, scan));
    QString folder;
    {
        std::unique_ptr<TargetImage> image(TargetImage::create(scan.path, 0));
        ASSERT_TRUE(image->rotate(90));
        ASSERT_TRUE(image->rotate(90));
        EXPECT_EQ(QFileInfo(image->workingPath).fileName(), QStringLiteral("Rotated_Rotated_scan.tif"));
        EXPECT_EQ(image->filePath, scan.path);
        EXPECT_TRUE(image->processor->fixedInset) << "carried over";
        EXPECT_EQ(image->pixmap->width(), scan.width);
        EXPECT_FALSE(image->isCompressed());
        double x = 0, y = 0;
        EXPECT_TRUE(image->resolution(x, y));
        folder = QFileInfo(image->workingPath).absolutePath();
        EXPECT_NE(folder, QDir::tempPath());
        EXPECT_FALSE(image->rotate(std::nan("")));
    }
    EXPECT_FALSE(QFileInfo::exists(folder)) << "removed with the image";
}

TEST_F(TargetImageTest, PixmapAndRasterAgreeInSizeAndOrientation)
{
    for (int bits : { 8, 16 }) {
        TestTiff::Layout layout;
        layout.width = 40;
        layout.height = 30;
        layout.bits = bits;
        const unsigned top = bits == 8 ? 255 : 65535;
        const QString file = dir.filePath(QStringLiteral("agree%1.tif").arg(bits));
        // White in the top-left quarter, black elsewhere.
        ASSERT_TRUE(TestTiff::write(file.toStdString(), layout,
            [&](std::uint32_t x, std::uint32_t y, int) { return x < 20 && y < 15 ? top : 0u; }));
        std::unique_ptr<TargetImage> image(TargetImage::create(file, 2));
        ASSERT_FALSE(image->pixmap->isNull()) << bits;
        EXPECT_EQ(image->pixmap->size(), QSize(image->processor->width(), image->processor->height()));
        const QImage pixels = image->pixmap->toImage();
        EXPECT_EQ(qGray(pixels.pixel(2, 2)), 255);
        EXPECT_EQ(qGray(pixels.pixel(30, 25)), 0);
        EXPECT_EQ(image->processor->pixelColor(QPoint(2, 2)).red(), 255);
        EXPECT_EQ(image->processor->pixelColor(QPoint(30, 25)).red(), 0);
    }
}

// A scan that declares more than the raster takes is refused from its header, before its pixels
// are decoded into the view's picture.
TEST_F(TargetImageTest, AScanLargerThanTheRasterTakesIsNotDecoded)
{
    TestTiff::Layout layout;
    layout.width = Host::Raster::kMaxSide + 1;
    layout.height = 1;
    const QString file = dir.filePath(QStringLiteral("wide.tif"));
    ASSERT_TRUE(TestTiff::write(file.toStdString(), layout, [](std::uint32_t, std::uint32_t, int) { return 90u; }));
    LogFileWatch scannerLog(QStringLiteral("ScannerLogger.txt"));
    std::unique_ptr<TargetImage> image(TargetImage::create(file, 2));
    ASSERT_NE(image->pixmap, nullptr);
    EXPECT_TRUE(image->pixmap->isNull());
    EXPECT_TRUE(scannerLog.contains(QStringLiteral("The scan wide.tif is 32768 x 1 pixels")));
    EXPECT_TRUE(image->refusal.startsWith(QStringLiteral("The scan wide.tif is 32768 x 1 pixels")))
        << image->refusal.toStdString();
}

// The scan goes by what it holds: a TIFF under any name is read, anything else under a TIFF's name
// is not, with the reason kept for the page's box.
TEST_F(TargetImageTest, AScanIsReadByItsContentWhateverItsName)
{
    TestTiff::Layout layout;
    layout.width = 30;
    layout.height = 20;
    const auto tiff = [&](const QString& path) {
        return TestTiff::write(path.toStdString(), layout, [](std::uint32_t x, std::uint32_t, int) { return x * 8; });
    };
    const auto png = [](const QString& path) {
        QImage picture(30, 20, QImage::Format_RGB32);
        picture.fill(Qt::white);
        return picture.save(path, "PNG");
    };
    struct Row {
        const char* name;
        bool isTiff;
    };
    for (const Row& row : { Row { "scan", true }, Row { "scan.dat", true }, Row { "scan.png", true },
             Row { "picture.tif", false }, Row { "picture", false } }) {
        SCOPED_TRACE(row.name);
        const QString file = dir.filePath(QString::fromLatin1(row.name));
        ASSERT_TRUE(row.isTiff ? tiff(file) : png(file));
        std::unique_ptr<TargetImage> image(TargetImage::create(file, 2));
        ASSERT_NE(image->pixmap, nullptr);
        if (row.isTiff) {
            EXPECT_EQ(image->refusal, QString());
            EXPECT_EQ(image->pixmap->size(), QSize(30, 20));
            EXPECT_EQ(image->scanSize(), QSize(30, 20));
            EXPECT_FALSE(image->isCompressed());
        } else {
            EXPECT_TRUE(image->pixmap->isNull());
            EXPECT_EQ(image->refusal, QStringLiteral("%1 is not a TIFF image.").arg(QString::fromLatin1(row.name)));
        }
    }
}

// A scan is read as every picture from outside is read: one cut short says so, a BigTIFF is named
// for what it is, neither is read again as the raster, and libtiff says nothing on the terminal.
TEST_F(TargetImageTest, AScanCutShortOrABigTiffIsRefusedWithItsReasonBeforeTheRaster)
{
    TestTiff::Layout layout;
    layout.width = 200;
    layout.height = 150;
    const auto gradient = [](std::uint32_t x, std::uint32_t y, int s) { return (x + y + unsigned(s)) & 255; };
    const QString whole = dir.filePath(QStringLiteral("whole.tif"));
    ASSERT_TRUE(TestTiff::write(whole.toStdString(), layout, gradient));
    QByteArray bytes;
    {
        QFile in(whole);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        bytes = in.readAll();
    }
    TestTiff::Layout big = layout;
    big.bigTiff = true;
    const QString bigFile = dir.filePath(QStringLiteral("big.tif"));
    ASSERT_TRUE(TestTiff::write(bigFile.toStdString(), big, gradient));
    const struct {
        const char* name;
        QByteArray bytes; // empty: the file as written
        QString reason;
    } cases[] = {
        { "half.tif", bytes.left(bytes.size() / 2),
            QStringLiteral(
                "The picture half.tif cannot be read: it is cut short: the file ends before its directory") },
        { "header.tif", bytes.left(6), QStringLiteral("The picture header.tif cannot be read: it is cut short") },
        { "big.tif", QByteArray(), QStringLiteral("big.tif is a BigTIFF image; only classic TIFF images are read.") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QString::fromLatin1(c.name));
        if (!c.bytes.isEmpty()) {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            ASSERT_EQ(out.write(c.bytes), c.bytes.size());
        }
        LogFileWatch scannerLog(QStringLiteral("ScannerLogger.txt"));
        StandardErrorCapture err;
        std::unique_ptr<TargetImage> image(TargetImage::create(file, 2));
        const QString said = err.text();
        ASSERT_NE(image->pixmap, nullptr);
        EXPECT_TRUE(image->pixmap->isNull());
        EXPECT_TRUE(image->refusal.startsWith(c.reason)) << image->refusal.toStdString();
        EXPECT_TRUE(scannerLog.contains(c.reason));
        EXPECT_FALSE(image->processor->hasImage()) << "read again as the raster";
        EXPECT_TRUE(said.isEmpty()) << said.toStdString();
    }
    // The whole scan still reads, at 8 bits, with its pixels.
    std::unique_ptr<TargetImage> image(TargetImage::create(whole, 2));
    EXPECT_EQ(image->refusal, QString());
    ASSERT_FALSE(image->pixmap->isNull());
    EXPECT_EQ(image->pixmap->size(), QSize(200, 150));
    EXPECT_EQ(qRed(image->pixmap->toImage().pixel(10, 20)), 30);
}
