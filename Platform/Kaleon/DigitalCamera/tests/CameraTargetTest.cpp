// The camera-target recognition on synthetic scans of the Mosaix charts: the four outer corners of
// the patch field, the statuses of a blank and an unreadable file, and every handle released.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "Host/HostRaster.h"
#include "Kaleon/KLString.h"
#include "KaleonDigitalCamera/KLCameraTarget.h"
#include "SyntheticScan.h"

namespace {

struct Found {
    KLStatus status = -1;
    ZVPoint2D corners[4] = {};
};

Found recognise(const QString& path)
{
    Found out;
    KLStatus status = 0;
    ZVCoordinatesRef frame = ZVCoordinatesCreate({ 1, 1 }, { 0, 1 }, { 1, 0 }, { 0, 0 }, &status);
    ZVUniStringRef name = ZVUniStringCreate(path.toUtf8().constData());
    ZVCoordinatesRef result = ZVTargetRecognitionAutoCropping(name, frame, &out.status);
    if (result) {
        out.corners[0] = ZVCoordinatesGetTopLeft(result, &status);
        out.corners[1] = ZVCoordinatesGetTopRight(result, &status);
        out.corners[2] = ZVCoordinatesGetBottomRight(result, &status);
        out.corners[3] = ZVCoordinatesGetBottomLeft(result, &status);
    }
    ZVCoordinatesRelease(result);
    ZVCoordinatesRelease(frame);
    ZVUniStringRelease(name);
    return out;
}

} // namespace

TEST(CameraTarget, FindsTheOuterCornersOfBothMosaixCharts)
{
    QTemporaryDir dir;
    const long live = ZVCoordinatesLiveCount();
    for (int type : { 0, 1 })
        for (int bits : { 8, 16 })
            for (double rotation : { 0.0, 3.0, -3.0, 1.2 }) {
                SCOPED_TRACE(
                    testing::Message() << "type " << type << ", " << bits << " bit, " << rotation << " degrees");
                SyntheticScan::Options options;
                options.type = type;
                options.bits = bits;
                options.rotation = rotation;
                SyntheticScan::Scan scan;
                ASSERT_TRUE(SyntheticScan::make(dir.filePath(QStringLiteral("mosaix.tif")), options, scan));
                const Found found = recognise(scan.path);
                ASSERT_EQ(found.status, 0);
                // The generator's order: top-left, top-right, bottom-left, bottom-right.
                const int generatorIndex[4] = { 0, 1, 3, 2 };
                for (int i = 0; i < 4; ++i) {
                    const QPointF expected = scan.cropPoints[size_t(generatorIndex[i])];
                    EXPECT_NEAR(found.corners[i].x, expected.x(), 2.0) << i;
                    EXPECT_NEAR(found.corners[i].y, expected.y(), 2.0) << i;
                }
            }
    EXPECT_EQ(ZVCoordinatesLiveCount(), live);
}

TEST(CameraTarget, BlankUnreadableAndMissing)
{
    QTemporaryDir dir;
    const long live = ZVCoordinatesLiveCount();
    Host::Raster blank;
    ASSERT_TRUE(blank.create(400, 300, 8));
    for (std::uint32_t y = 0; y < 300; ++y)
        for (std::uint32_t x = 0; x < 400; ++x)
            blank.setPixel(x, y, 128, 128, 128);
    ASSERT_TRUE(blank.save(dir.filePath(QStringLiteral("blank.tif")).toStdString(), {}));
    EXPECT_EQ(recognise(dir.filePath(QStringLiteral("blank.tif"))).status, kZVCameraTargetNotFound);
    QFile text(dir.filePath(QStringLiteral("text.tif")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not an image");
    text.close();
    EXPECT_EQ(recognise(text.fileName()).status, kZVCameraTargetUnreadable);
    EXPECT_EQ(recognise(dir.filePath(QStringLiteral("missing.tif"))).status, kZVCameraTargetUnreadable);
    // An IT8 chart is no Mosaix: too many patches for either grid.
    SyntheticScan::Options options;
    options.type = 2;
    SyntheticScan::Scan scan;
    ASSERT_TRUE(SyntheticScan::make(dir.filePath(QStringLiteral("it8.tif")), options, scan));
    EXPECT_EQ(recognise(scan.path).status, kZVCameraTargetImplausible);
    KLStatus status = 0;
    EXPECT_EQ(ZVTargetRecognitionAutoCropping(nullptr, nullptr, &status), nullptr);
    EXPECT_NE(status, 0);
    ZVCoordinatesGetTopLeft(nullptr, &status);
    EXPECT_NE(status, 0);
    EXPECT_EQ(ZVCoordinatesLiveCount(), live);
}
