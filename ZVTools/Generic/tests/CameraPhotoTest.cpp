// A camera's photo (45 MP) the user picks is read at the size each use needs: the patch set's
// thumbnail, the display profile's preview and the print preview, in every format a camera or an
// editor writes. Only a picture that cannot be read within the bound is refused, with the reason.
#include <gtest/gtest.h>

#include <lcms2.h>

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QLoggingCategory>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "DeclaredPng.h"
#include "FlatPhoto.h"
#include "JpegScans.h"
#include "Kaleon/KLImage.h"
#include "Kaleon/KLString.h"
#include "OutsidePicture.h"
#include "PictureFormat/ScaledPicture.h"
#include "StandardErrorCapture.h"

namespace {

using VelquorTest::PhotoFormat;

struct UniString {
    explicit UniString(const QString& text)
        : handle(ZVUniStringCreate(text.toUtf8().constData()))
    {
    }
    ~UniString() { ZVUniStringRelease(handle); }
    ZVUniStringRef handle;
};

struct Image {
    ~Image() { ZVKaleonImageRelease(handle); }
    ZVKaleonImageRef handle = nullptr;
};

// The photos are written once for the cases and go with the folder.
class CameraPhotoTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_folder = new QTemporaryDir();
        ASSERT_TRUE(s_folder->isValid());
        const std::string srgb = s_folder->filePath(QStringLiteral("srgb.icc")).toStdString();
        cmsHPROFILE profile = cmsCreate_sRGBProfile();
        ASSERT_TRUE(cmsSaveProfileToFile(profile, srgb.c_str()));
        cmsCloseProfile(profile);
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }
    static QString photo(PhotoFormat format, const char* name, const VelquorTest::FlatPhoto& flat = {})
    {
        const QString path = s_folder->filePath(QString::fromLatin1(name) + QString::fromLatin1(photoSuffix(format)));
        if (!QFileInfo::exists(path)) {
            EXPECT_TRUE(VelquorTest::writeFlatPhoto(flat, format, path.toStdString())) << name;
        }
        return path;
    }
    static QString srgbProfile() { return s_folder->filePath(QStringLiteral("srgb.icc")); }
    static QString folderPath(const char* name) { return s_folder->filePath(QString::fromLatin1(name)); }

    static QTemporaryDir* s_folder;
};

QTemporaryDir* CameraPhotoTest::s_folder = nullptr;

// The legal JPEGs kept as files: arithmetic-coded progressive pictures whose coded data end early
// at an MCU row's boundary, or in a restart interval of a few blocks, as libjpeg wrote them.
QString legalJpeg(const char* name)
{
    return QStringLiteral(VELQUOR_TEST_DATA "/legal-jpegs/") + QString::fromLatin1(name);
}

// Pictures 5 to 25 pixels wide and 96 rows high, a flat white end of a few rows, a restart every 2
// or 3 rows: one or two MCUs a row, so the data run out in each interval of a few blocks.
QStringList thinPicturesWithRestarts()
{
    return QDir(QStringLiteral(VELQUOR_TEST_DATA "/legal-jpegs"))
        .entryList({ QStringLiteral("arith-progressive-*px-wide-96-rows-*-restart-every-*.jpg") }, QDir::Files,
            QDir::Name);
}

// The width such a picture's name gives.
int widthOfThinPicture(const QString& name)
{
    return name.section(u'-', 2, 2).chopped(2).toInt();
}

const char* const kBandedPhotos[] = {
    "photo-600x400-black-band-31-rows-arith-progressive-no-restarts.jpg",
    "photo-600x400-black-band-31-rows-arith-progressive-restart-every-row.jpg",
    "photo-600x400-white-margin-31-rows-arith-progressive-no-restarts.jpg",
    "photo-600x400-white-margin-31-rows-arith-progressive-restart-every-row.jpg",
};
const char* const kOnePixelGradients[] = {
    "gradient-1x1500-arith-progressive-no-restarts-420.jpg",
    "gradient-1x1500-arith-progressive-no-restarts-444.jpg",
};

QByteArray fileBytes(const QString& path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

bool sixteenBit(QImage::Format format)
{
    return format == QImage::Format_RGBX64 || format == QImage::Format_RGBA64;
}

// Within a JPEG's loss of the flat colours.
void expectColour(const std::uint8_t* sample, const std::uint8_t* wanted, int tolerance)
{
    for (int s = 0; s < 3; ++s)
        EXPECT_NEAR(int(sample[s]), int(wanted[s]), tolerance) << "sample " << s;
}

void expectColour(QRgb pixel, const std::uint8_t* wanted, int tolerance)
{
    const std::uint8_t samples[3]
        = { std::uint8_t(qRed(pixel)), std::uint8_t(qGreen(pixel)), std::uint8_t(qBlue(pixel)) };
    expectColour(samples, wanted, tolerance);
}

TEST_F(CameraPhotoTest, AFortyFiveMegapixelPhotoIsReadAtTheSizeEachUseNeeds)
{
    const VelquorTest::FlatPhoto flat;
    VelquorTest::FlatPhoto arithmetic;
    arithmetic.arithmetic = true;
    const struct {
        const char* name;
        const char* file;
        PhotoFormat format;
        int tolerance;
        VelquorTest::FlatPhoto photo;
    } formats[] = {
        { "8-bit PNG", "photo8", PhotoFormat::Png8, 1, flat },
        { "16-bit PNG", "photo16", PhotoFormat::Png16, 1, flat },
        { "JPEG", "photo", PhotoFormat::Jpeg, 4, flat },
        { "JPEG, one baseline scan per component", "photo-scans", PhotoFormat::ComponentScansJpeg, 4, flat },
        // Its flat bands of zero coefficients take a few bytes each.
        { "JPEG, progressive and arithmetic-coded", "photo-arithmetic", PhotoFormat::ProgressiveJpeg, 4, arithmetic },
        { "TIFF", "photo", PhotoFormat::Tiff, 1, flat },
    };
    for (const auto& f : formats) {
        SCOPED_TRACE(f.name);
        const QString path = photo(f.format, f.file, f.photo);
        ASSERT_EQ(QImageReader(path).size(), QSize(8256, 5504));
        ASSERT_EQ(sixteenBit(QImageReader(path).imageFormat()), f.format == PhotoFormat::Png16);

        // The patch set's colours come from a thumbnail 80 pixels high.
        QString why;
        const QImage thumbnail = OutsidePicture::readAtHeight(path, 80, &why);
        EXPECT_EQ(thumbnail.size(), QSize(120, 80));
        EXPECT_TRUE(why.isEmpty()) << why.toStdString();
        if (!thumbnail.isNull()) {
            expectColour(thumbnail.pixel(10, 40), flat.left, f.tolerance);
            expectColour(thumbnail.pixel(110, 40), flat.right, f.tolerance);
        }
        // The pages' view of the picture.
        const QImage view
            = OutsidePicture::readFitting(path, QSize(OutsidePicture::kViewSide, OutsidePicture::kViewSide), &why);
        EXPECT_EQ(view.size(), QSize(2560, 1707));

        // The display profile's preview: converted shrunk, written and read back; 16 bits are
        // refused there from the header, as the display page asks for 8-bit pictures.
        const QString output = folderPath("transformed.png");
        KLStatus status = KL_FAILURE;
        ZVImageTransformFittingIn(
            UniString(path).handle, UniString(srgbProfile()).handle, UniString(output).handle, 2560, 2560, &status);
        const bool deep = f.format == PhotoFormat::Png16;
        EXPECT_EQ(status, deep ? KL_BAD_VALUE : KL_SUCCESS);
        const QImage preview = deep ? QImage() : OutsidePicture::read(output, &why);
        EXPECT_EQ(preview.size(), deep ? QSize(0, 0) : QSize(2560, 1707));
        if (!preview.isNull()) {
            expectColour(preview.pixel(100, 800), flat.left, f.tolerance + 1);
            expectColour(preview.pixel(2400, 800), flat.right, f.tolerance + 1);
        }
        QFile::remove(output);

        // The print preview reads it into the engine at twice its side of 1000.
        Image image;
        status = KL_FAILURE;
        image.handle = ZVKaleonImageCreateFromFileFittingIn(UniString(path).handle, 2000, 2000, 0, &status);
        ASSERT_EQ(status, KL_SUCCESS);
        EXPECT_EQ(ZVKaleonImageGetWidth(image.handle), 2000);
        EXPECT_EQ(ZVKaleonImageGetHeight(image.handle), 1333);
        EXPECT_EQ(ZVKaleonImageGetSamplesPerPixel(image.handle), 3);
        EXPECT_GT(ZVKaleonImageGetICCProfileSize(image.handle), 0u);
        if (const unsigned char* row = ZVKaleonImageGetRowPointer(image.handle, 600)) {
            expectColour(row + 3 * 10, flat.left, f.tolerance);
            expectColour(row + 3 * 1990, flat.right, f.tolerance);
        }
        // The whole read keeps its limit and its refusal of 16 bits.
        Image whole;
        status = KL_SUCCESS;
        whole.handle = ZVKaleonImageCreateFromFile(UniString(path).handle, 0, &status);
        EXPECT_EQ(whole.handle, nullptr);
        EXPECT_NE(status, KL_SUCCESS);
    }
}

// Read shrunk, each pixel is the mean of the block it stands for, in every layout the formats hold:
// here against the mean of Qt's own whole decode, 4 x 4 blocks of a gradient.
TEST_F(CameraPhotoTest, EachLayoutIsShrunkToTheMeanOfItsBlocks)
{
    QImage gradient(64, 48, QImage::Format_ARGB32);
    for (int y = 0; y < gradient.height(); ++y)
        for (int x = 0; x < gradient.width(); ++x)
            gradient.setPixel(x, y, qRgba(x * 4, y * 5, (x * y) % 256, 255 - x));
    const struct {
        const char* name;
        QImage::Format format;
        const char* writer;
    } layouts[] = {
        { "rgb.png", QImage::Format_RGB32, "PNG" },
        { "rgba.png", QImage::Format_ARGB32, "PNG" },
        { "grey.png", QImage::Format_Grayscale8, "PNG" },
        { "palette.png", QImage::Format_Indexed8, "PNG" },
        { "rgba16.png", QImage::Format_RGBA64, "PNG" },
        { "grey16.png", QImage::Format_Grayscale16, "PNG" },
        { "rgb.tif", QImage::Format_RGB32, "TIFF" },
        { "rgba.tif", QImage::Format_ARGB32, "TIFF" },
        { "grey.tif", QImage::Format_Grayscale8, "TIFF" },
        { "mono.tif", QImage::Format_Mono, "TIFF" },
    };
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.name);
        const QString path = folderPath(l.name);
        ASSERT_TRUE(gradient.convertToFormat(l.format).save(path, l.writer));
        const QImage whole = QImage(path).convertToFormat(QImage::Format_ARGB32);
        QString why;
        const QImage shrunk = OutsidePicture::readFitting(path, QSize(16, 12), &why);
        ASSERT_EQ(shrunk.size(), QSize(16, 12)) << why.toStdString();
        int worst = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) {
                int sum[4] = { 0, 0, 0, 0 };
                for (int yy = 0; yy < 4; ++yy)
                    for (int xx = 0; xx < 4; ++xx) {
                        const QRgb p = whole.pixel(x * 4 + xx, y * 4 + yy);
                        sum[0] += qRed(p);
                        sum[1] += qGreen(p);
                        sum[2] += qBlue(p);
                        sum[3] += qAlpha(p);
                    }
                const QRgb got = shrunk.pixel(x, y);
                const int values[4] = { qRed(got), qGreen(got), qBlue(got), qAlpha(got) };
                for (int s = 0; s < 4; ++s)
                    worst = std::max(worst, std::abs(values[s] - (sum[s] + 8) / 16));
            }
        EXPECT_LE(worst, 1);
    }
}

// A picture whose every row needs the whole picture (interlaced PNG) costs what the whole picture
// costs: refused with the reason when that is more than a read may take, before any row is decoded.
TEST_F(CameraPhotoTest, APictureThatCannotBeReadWithinTheBoundIsRefusedWithTheReason)
{
    const QString path = folderPath("interlaced.png");
    std::string bytes
        = VelquorTest::declaredPngBytes(12000, 9000, std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8), 16, 6);
    bytes[28] = 1; // Adam7
    // The header's checksum again, over the changed byte.
    const std::uint32_t crc = VelquorTest::pngCrc(bytes.substr(12, 17));
    for (int i = 0; i < 4; ++i)
        bytes[std::size_t(29 + i)] = char((crc >> (24 - 8 * i)) & 0xff);
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
    }
    const QString reason = QStringLiteral("The picture interlaced.png is 12000 × 9000 pixels and would take 412 MB to "
                                          "read; at most 256 MB are taken for a picture.");
    QString why;
    EXPECT_TRUE(OutsidePicture::readAtHeight(path, 80, &why).isNull());
    EXPECT_EQ(why, reason);
    why.clear();
    EXPECT_TRUE(OutsidePicture::readFitting(path, QSize(2560, 2560), &why).isNull());
    EXPECT_EQ(why, reason);
    KLStatus status = KL_SUCCESS;
    Image image;
    image.handle = ZVKaleonImageCreateFromFileFittingIn(UniString(path).handle, 2000, 2000, 0, &status);
    EXPECT_EQ(image.handle, nullptr);
    EXPECT_EQ(status, KL_ERROR_READING_IMAGE);
}

// A JPEG's markers alone: a 16384 x 16384 frame of three full-resolution components, a first scan
// of `inScan` of them and scans after it that code the rest, their coded data a few bytes each.
// Only the headers are ever looked at.
QByteArray jpegScan(const QList<int>& components, int ss, int se)
{
    QByteArray b("\xff\xda", 2);
    b += char(0);
    b += char(6 + 2 * components.size());
    b += char(components.size());
    for (const int c : components) {
        b += char(c);
        b += char(0);
    }
    b += char(ss);
    b += char(se);
    b += QByteArray("\x00\x12\x34\x56", 4);
    return b;
}

QByteArray jpegHeaders(int frameMarker, int inScan)
{
    QByteArray b("\xff\xd8", 2);
    b += char(0xff);
    b += char(frameMarker);
    b += QByteArray("\x00\x11\x08\x40\x00\x40\x00\x03\x01\x11\x00\x02\x11\x00\x03\x11\x00", 17);
    const bool progressive = frameMarker == 0xc2;
    QList<int> first;
    for (int c = 1; c <= inScan; ++c)
        first << c;
    b += jpegScan(first, 0, progressive ? 0 : 63);
    for (int c = inScan + 1; c <= 3; ++c)
        b += jpegScan({ c }, 0, progressive ? 0 : 63);
    if (progressive)
        for (int c = 1; c <= 3; ++c)
            b += jpegScan({ c }, 1, 63);
    b += QByteArray("\xff\xd9", 2);
    return b;
}

// A picture whose layout costs more than a read may take, or that is cut short, is refused with
// its reason in every use: the patch set's thumbnail (and its colours), the view, the print
// preview, the display preview and the engine's whole read. Nothing reaches the terminal from
// libtiff or libjpeg.
TEST_F(CameraPhotoTest, ACostlyLayoutOrAPictureCutShortIsRefusedWithTheReasonInEveryUse)
{
    VelquorTest::FlatPhoto small;
    small.width = 1200;
    small.height = 800;
    const QString jpeg = folderPath("small.jpg");
    const QString tiff = folderPath("small.tif");
    ASSERT_TRUE(VelquorTest::writeFlatPhoto(small, PhotoFormat::Jpeg, jpeg.toStdString()));
    const QString progressive = folderPath("small-progressive.jpg");
    ASSERT_TRUE(VelquorTest::writeFlatPhoto(small, PhotoFormat::Tiff, tiff.toStdString()));
    ASSERT_TRUE(VelquorTest::writeFlatPhoto(small, PhotoFormat::ProgressiveJpeg, progressive.toStdString()));
    const QByteArray jpegBytes = fileBytes(jpeg), tiffBytes = fileBytes(tiff);
    const std::string progressiveBytes = fileBytes(progressive).toStdString();
    ASSERT_GT(jpegBytes.size(), 4000);
    const std::vector<VelquorTest::JpegScanBytes> scans = VelquorTest::jpegScans(progressiveBytes);
    ASSERT_EQ(scans.size(), 10u);
    const auto asBytes = [](const std::string& bytes) { return QByteArray(bytes.data(), int(bytes.size())); };
    // With FF D9 put back after the cut, the marker pass alone sees the picture end.
    const auto endedAt = [&asBytes](const QByteArray& bytes, int keep) {
        return asBytes(VelquorTest::cutWithEndMarker(bytes.toStdString(), std::size_t(keep)));
    };
    const QString cutShort = QStringLiteral("cannot be read: it is cut short");
    const QString dataEnd
        = QStringLiteral("cannot be read: it is cut short: its coded data end before the picture does");
    // Where the last scan's coded data begin, after its header.
    const std::size_t lastData = scans.back().begin + 2
        + std::size_t(std::uint8_t(progressiveBytes[scans.back().begin + 2]) << 8
            | std::uint8_t(progressiveBytes[scans.back().begin + 3]));
    const QString costly = QStringLiteral("is 16384 × 16384 pixels and would take");
    const QString cutJpeg
        = QStringLiteral("cannot be read: it is cut short: the file ends before the end of the picture");
    const QString damaged = QStringLiteral("cannot be read: its coded data are damaged");
    // Arithmetic decoding reads zeros past the data's end without a warning; the grain makes the
    // coded data dense, as a photo's are.
    const auto written = [](VelquorTest::FlatPhoto flat, PhotoFormat format, const char* name) {
        const QString path = folderPath(name);
        EXPECT_TRUE(VelquorTest::writeFlatPhoto(flat, format, path.toStdString())) << name;
        return fileBytes(path);
    };
    VelquorTest::FlatPhoto grained = small;
    grained.width = 2000;
    grained.height = 1500;
    grained.grain = 12;
    grained.arithmetic = true;
    const QByteArray arithmetic = written(grained, PhotoFormat::Jpeg, "arithmetic-whole.jpg");
    const QByteArray arithmeticProgressive
        = written(grained, PhotoFormat::ProgressiveJpeg, "arithmetic-progressive-whole.jpg");
    VelquorTest::FlatPhoto flatArithmetic = small;
    flatArithmetic.arithmetic = true;
    const QByteArray arithmeticFlat = written(flatArithmetic, PhotoFormat::Jpeg, "arithmetic-flat-whole.jpg");
    grained.restartRows = 8;
    const QByteArray arithmeticProgressiveRestarts
        = written(grained, PhotoFormat::ProgressiveJpeg, "arithmetic-progressive-restarts-whole.jpg");
    const QByteArray arithmeticEightRows = written(grained, PhotoFormat::Jpeg, "arithmetic-8-rows-whole.jpg");
    grained.restartRows = 1;
    const QByteArray arithmeticRestarts = written(grained, PhotoFormat::Jpeg, "arithmetic-restarts-whole.jpg");
    // A photo with a white margin at its bottom: its data end rows before the picture does.
    VelquorTest::FlatPhoto margined = small;
    margined.width = 1500;
    margined.height = 1000;
    margined.scene = true;
    margined.arithmetic = true;
    margined.bottomPercent = 20;
    const QByteArray arithmeticMargin = written(margined, PhotoFormat::Jpeg, "arithmetic-margin-whole.jpg");
    const QByteArray arithmeticMarginProgressive
        = written(margined, PhotoFormat::ProgressiveJpeg, "arithmetic-margin-progressive-whole.jpg");
    VelquorTest::FlatPhoto restarts = small;
    restarts.restartRows = 1;
    const QByteArray huffmanRestarts = written(restarts, PhotoFormat::Jpeg, "restarts-whole.jpg");
    const QByteArray componentScans = written(small, PhotoFormat::ComponentScansJpeg, "component-scans-whole.jpg");
    const QByteArray png = written(small, PhotoFormat::Png8, "whole.png");
    const auto scansOf = [](const QByteArray& bytes) { return VelquorTest::jpegScans(bytes.toStdString()); };
    const auto dataAt = [](const QByteArray& bytes, const VelquorTest::JpegScanBytes& scan) {
        return int(scan.begin + 2
            + (std::uint8_t(bytes[int(scan.begin + 2)]) << 8 | std::uint8_t(bytes[int(scan.begin + 3)])));
    };
    ASSERT_EQ(scansOf(arithmetic).size(), 1u);
    ASSERT_GT(scansOf(arithmetic).front().end - std::size_t(dataAt(arithmetic, scansOf(arithmetic).front())), 20000u);
    ASSERT_EQ(scansOf(componentScans).size(), 3u);
    // Sixteen bits of ones are no code of any table.
    QByteArray badCode = jpegBytes;
    badCode.replace(
        dataAt(jpegBytes, scansOf(jpegBytes).front()) + 200, 8, QByteArray("\xff\x00\xff\x00\xff\x00\xff\x00", 8));
    // The first scan, or the last, cut in the middle of its last restart interval's data, its end
    // marker put back: no restart marker is missed.
    const auto cutInLastInterval = [&scansOf, &endedAt](const QByteArray& bytes, bool lastScan = false) {
        const std::vector<VelquorTest::JpegScanBytes> all = scansOf(bytes);
        const VelquorTest::JpegScanBytes scan = lastScan ? all.back() : all.front();
        int last = int(scan.end) - 2;
        while (last > int(scan.begin)
            && !(std::uint8_t(bytes[last]) == 0xff && (std::uint8_t(bytes[last + 1]) & 0xf8) == 0xd0))
            --last;
        return endedAt(bytes, (last + 2 + int(scan.end)) / 2);
    };
    // Where the restart marker nearest the middle begins: data cut there end with an interval.
    const auto beforeRestart = [](const QByteArray& bytes) {
        int at = bytes.size() / 2;
        while (
            at + 1 < bytes.size() && !(std::uint8_t(bytes[at]) == 0xff && (std::uint8_t(bytes[at + 1]) & 0xf8) == 0xd0))
            ++at;
        return at;
    };
    // A restart marker in the middle left out.
    QByteArray lostRestart = huffmanRestarts;
    {
        int at = huffmanRestarts.size() / 2;
        while (at + 1 < huffmanRestarts.size()
            && !(std::uint8_t(huffmanRestarts[at]) == 0xff && (std::uint8_t(huffmanRestarts[at + 1]) & 0xf8) == 0xd0))
            ++at;
        ASSERT_LT(at + 1, huffmanRestarts.size());
        lostRestart.remove(at, 2);
    }
    // The frame header of a 12-bit picture: libjpeg here decodes 8 bits only.
    QByteArray twelveBit = jpegBytes;
    {
        int at = 2;
        while (at + 4 < twelveBit.size() && std::uint8_t(twelveBit[at + 1]) != 0xc0)
            at += 2 + (std::uint8_t(twelveBit[at + 2]) << 8 | std::uint8_t(twelveBit[at + 3]));
        ASSERT_LT(at + 4, twelveBit.size());
        twelveBit[at + 1] = char(0xc1);
        twelveBit[at + 4] = char(12);
    }
    const QByteArray pngEnd("\x00\x00\x00\x00IEND\xae\x42\x60\x82", 12);
    const QString pngCut
        = QStringLiteral("cannot be read: it is cut short: the file ends before the end of the picture");
    // Sixteen bytes changed in the middle of a whole scan: the decoding goes out of step, takes the
    // data to their end and runs short by a block in its last MCU row.
    const auto changedInTheMiddle = [&scansOf](QByteArray bytes) {
        const VelquorTest::JpegScanBytes scan = scansOf(bytes).front();
        int at = int(scan.begin + scan.end) / 2;
        // No stuffed byte or marker among them or either side.
        while (bytes.mid(at - 1, 18).contains('\xff'))
            ++at;
        for (int i = 0; i < 16; ++i) {
            const char changed = char(bytes[at + i] ^ 0x55);
            bytes[at + i] = changed == '\xff' ? '\xfe' : changed;
        }
        return bytes;
    };
    // Eight bytes of a whole scan given again in its middle: the decoding goes out of step and ends
    // before the data do, which leave coded data over before the end marker.
    const auto givenAgain = [&scansOf](const QByteArray& bytes) {
        const VelquorTest::JpegScanBytes scan = scansOf(bytes).front();
        int at = int(scan.begin + scan.end) / 2;
        while (bytes.mid(at - 9, 18).contains('\xff'))
            ++at;
        return bytes.left(at) + bytes.mid(at - 8, 8) + bytes.mid(at);
    };
    VelquorTest::FlatPhoto flat2000 = small;
    flat2000.width = 2000;
    flat2000.height = 1500;
    const QByteArray camera = fileBytes(photo(PhotoFormat::Jpeg, "photo"));
    ASSERT_EQ(scansOf(camera).size(), 1u);
    struct Case {
        std::string what;
        std::string name;
        QByteArray bytes;
        QString reason;
    };
    std::vector<Case> cases = {
        { "one baseline scan per component", "scans.jpg", jpegHeaders(0xc0, 1), costly },
        { "two of three components in the first scan", "scans2.jpg", jpegHeaders(0xc1, 2), costly },
        { "progressive", "progressive.jpg", jpegHeaders(0xc2, 3), costly },
        { "a JPEG cut to 2,000 bytes", "cut.jpg", jpegBytes.left(2000), cutJpeg },
        { "a JPEG cut in half", "half.jpg", jpegBytes.left(jpegBytes.size() / 2), cutJpeg },
        { "a JPEG without its end marker", "noend.jpg", jpegBytes.left(jpegBytes.size() - 2), cutJpeg },
        { "a JPEG cut to 2,000 bytes, its end marker put back", "cut-ended.jpg", endedAt(jpegBytes, 2000), cutShort },
        { "a JPEG cut in half, its end marker put back", "half-ended.jpg", endedAt(jpegBytes, jpegBytes.size() / 2),
            dataEnd },
        { "a progressive JPEG cut in half, its end marker put back", "progressive-half-ended.jpg",
            endedAt(asBytes(progressiveBytes), int(progressiveBytes.size() / 2)), cutShort },
        { "a progressive JPEG cut inside its last scan's data, its end marker put back", "progressive-last-ended.jpg",
            endedAt(asBytes(progressiveBytes), int(lastData + (scans.back().end - lastData) / 2)), dataEnd },
        { "one baseline scan per component, cut after the first, its end marker put back", "component-first.jpg",
            endedAt(componentScans, int(scansOf(componentScans)[1].begin)),
            QStringLiteral("cannot be read: it is cut short: its scans end before the whole picture is coded") },
        { "an arithmetic-coded JPEG cut in half, its end marker put back", "arithmetic-half-ended.jpg",
            endedAt(arithmetic, arithmetic.size() / 2), dataEnd },
        { "an arithmetic-coded JPEG cut 2,000 bytes into its coded data, its end marker put back",
            "arithmetic-cut-ended.jpg", endedAt(arithmetic, dataAt(arithmetic, scansOf(arithmetic).front()) + 2000),
            dataEnd },
        { "a flat arithmetic-coded JPEG cut in the middle of its coded data, its end marker put back",
            "arithmetic-flat-ended.jpg",
            endedAt(arithmeticFlat,
                (dataAt(arithmeticFlat, scansOf(arithmeticFlat).front()) + int(scansOf(arithmeticFlat).front().end))
                    / 2),
            dataEnd },
        { "an arithmetic-coded JPEG cut in half", "arithmetic-half.jpg", arithmetic.left(arithmetic.size() / 2),
            cutJpeg },
        { "an arithmetic-coded photo with a white margin, 512 bytes of its coded data left out before its end "
          "marker",
            "arithmetic-margin-512-ended.jpg",
            endedAt(arithmeticMargin, int(scansOf(arithmeticMargin).front().end) - 512), dataEnd },
        { "an arithmetic-coded photo with a white margin without its end marker", "arithmetic-margin-noend.jpg",
            arithmeticMargin.left(arithmeticMargin.size() - 2), cutJpeg },
        { "an arithmetic-coded progressive JPEG cut in half, its end marker put back",
            "arithmetic-progressive-half-ended.jpg", endedAt(arithmeticProgressive, arithmeticProgressive.size() / 2),
            dataEnd },
        { "an arithmetic-coded JPEG with restarts cut in half, its end marker put back",
            "arithmetic-restarts-half-ended.jpg", endedAt(arithmeticRestarts, arithmeticRestarts.size() / 2),
            cutShort },
        { "an arithmetic-coded JPEG with restarts cut right before a restart marker, its end marker put back",
            "arithmetic-restarts-before-marker-ended.jpg",
            endedAt(arithmeticRestarts, beforeRestart(arithmeticRestarts)), cutShort },
        { "an arithmetic-coded JPEG with a restart every 8 MCU rows cut in its last interval, its end marker put back",
            "arithmetic-last-interval-ended.jpg", cutInLastInterval(arithmeticEightRows), dataEnd },
        { "an arithmetic-coded progressive JPEG with a restart every 8 MCU rows, its first scan cut in its last "
          "interval, its end marker put back",
            "arithmetic-progressive-last-interval-ended.jpg", cutInLastInterval(arithmeticProgressiveRestarts),
            dataEnd },
        { "a JPEG with a bad code in the middle of its data", "bad-code.jpg", badCode, damaged },
        { "a 45 MP JPEG with 16 bytes changed in the middle of its data", "camera-changed.jpg",
            changedInTheMiddle(camera), damaged },
        { "a 2000 x 1500 JPEG with 16 bytes changed in the middle of its data", "changed.jpg",
            changedInTheMiddle(written(flat2000, PhotoFormat::Jpeg, "flat-2000.jpg")), damaged },
        { "a JPEG that lost a restart marker", "lost-restart.jpg", lostRestart, damaged },
        { "a JPEG with 8 bytes of its data given again in the middle", "given-again.jpg", givenAgain(jpegBytes),
            damaged },
        { "a 12-bit JPEG", "twelve-bit.jpg", twelveBit,
            QStringLiteral("cannot be read: it is a 12-bit JPEG; only 8-bit JPEGs are read") },
        { "a PNG cut in half", "half.png", png.left(png.size() / 2), pngCut },
        { "a PNG cut in half, its end chunk put back", "half-ended.png", png.left(png.size() / 2) + pngEnd, pngCut },
        { "a progressive JPEG with a scan given 300 times", "repeated.jpg",
            asBytes(VelquorTest::withSmallestAcScanRepeated(progressiveBytes, 300)),
            QStringLiteral("cannot be read: it holds more than 256 scans") },
        { "a TIFF cut in half", "half.tif", tiffBytes.left(tiffBytes.size() / 2),
            QStringLiteral("cannot be read: it is cut short: the file ends before its directory") },
    };
    // Whatever stands between the cut and the end marker, the decoder meets the end of the data with
    // rows to go: a comment, a conditioning table, a restart marker, or a scan of a few bytes (of
    // the band the last scan codes), which codes next to nothing however large the picture.
    const QByteArray endMarker("\xff\xd9", 2);
    const struct {
        const char* what;
        const char* name;
        QByteArray bytes;
    } between[] = {
        { "a comment", "comment",
            QByteArray("\xff\xfe\x00\x07"
                       "after",
                9) },
        { "a conditioning table", "conditioning", QByteArray("\xff\xcc\x00\x06\x00\x10\x10\x05", 8) },
        { "a restart marker", "restart", QByteArray("\xff\xd0", 2) },
    };
    const struct {
        const char* what;
        const char* name;
        QByteArray bytes;
    } whole[] = {
        { "a JPEG", "baseline", jpegBytes },
        { "a progressive JPEG", "progressive", asBytes(progressiveBytes) },
        { "an arithmetic-coded JPEG", "arithmetic", arithmetic },
        { "an arithmetic-coded progressive JPEG", "arithmetic-progressive", arithmeticProgressive },
        { "a JPEG with restarts", "restarts", huffmanRestarts },
        { "an arithmetic-coded JPEG with restarts", "arithmetic-restarts", arithmeticRestarts },
        { "an arithmetic-coded progressive JPEG with a restart every 8 MCU rows", "arithmetic-progressive-restarts",
            arithmeticProgressiveRestarts },
        { "an arithmetic-coded photo with a white margin", "arithmetic-margin", arithmeticMargin },
        { "an arithmetic-coded progressive photo with a white margin", "arithmetic-margin-progressive",
            arithmeticMarginProgressive },
        { "an arithmetic-coded progressive photo with a black band of 31 rows", "band-31",
            fileBytes(legalJpeg(kBandedPhotos[0])) },
        { "an arithmetic-coded progressive photo with a black band of 31 rows and a restart every row",
            "band-31-restarts", fileBytes(legalJpeg(kBandedPhotos[1])) },
        { "an arithmetic-coded progressive photo with a white margin of 31 rows", "margin-31",
            fileBytes(legalJpeg(kBandedPhotos[2])) },
        { "an arithmetic-coded progressive photo with a white margin of 31 rows and a restart every row",
            "margin-31-restarts", fileBytes(legalJpeg(kBandedPhotos[3])) },
    };
    // A restart marker with data after it: out of sequence in a file with restarts, and in one
    // without them no writer puts one.
    const auto withRestartAfterHalf = [](const QByteArray& bytes) {
        return bytes.left(bytes.size() / 2) + QByteArray("\xff\xd0", 2) + bytes.mid(bytes.size() / 2, 200)
            + QByteArray("\xff\xd9", 2);
    };
    // The first scan, or the largest of those between the first and the last, cut in the middle of
    // its coded data, and the last scan whole after it.
    const auto cutInScanThenLast = [&scansOf, &dataAt](const QByteArray& bytes, bool first) {
        const std::vector<VelquorTest::JpegScanBytes> all = scansOf(bytes);
        std::size_t cut = 0;
        if (!first) {
            cut = 1;
            for (std::size_t i = 1; i + 1 < all.size(); ++i)
                if (all[i].end - std::size_t(dataAt(bytes, all[i]))
                    > all[cut].end - std::size_t(dataAt(bytes, all[cut])))
                    cut = i;
        }
        const VelquorTest::JpegScanBytes& last = all.back();
        return bytes.left((dataAt(bytes, all[cut]) + int(all[cut].end)) / 2)
            + bytes.mid(int(last.begin), int(last.end - last.begin)) + QByteArray("\xff\xd9", 2);
    };
    // A picture one pixel wide, a block to an MCU row: its first scan, or its largest middle one, cut
    // in the middle of its data, then its last scan whole, or a comment, and its end marker.
    for (const char* name : kOnePixelGradients) {
        const QByteArray bytes = fileBytes(legalJpeg(name));
        const std::vector<VelquorTest::JpegScanBytes> all = scansOf(bytes);
        ASSERT_EQ(all.size(), 10u) << name;
        const int firstMiddle = (dataAt(bytes, all.front()) + int(all.front().end)) / 2;
        for (const bool first : { true, false })
            cases.push_back({ std::string(name) + " cut in the middle of its " + (first ? "first" : "largest middle")
                    + " scan, then its last scan whole and its end marker",
                std::string(name) + (first ? "-first" : "-middle") + "-cut-last-whole.jpg",
                cutInScanThenLast(bytes, first), dataEnd });
        cases.push_back({ std::string(name) + " cut in the middle of its first scan, its end marker put back",
            std::string(name) + "-first-ended.jpg", endedAt(bytes, firstMiddle), dataEnd });
        cases.push_back({ std::string(name) + " cut in the middle of its first scan, then a comment and its end marker",
            std::string(name) + "-first-comment.jpg", bytes.left(firstMiddle) + between[0].bytes + endMarker,
            dataEnd });
    }
    // Three of the pictures a few pixels wide with a restart every 2 or 3 rows, 4:4:0, 4:4:4 and
    // 4:2:2: cut in half, without their end marker, with each scan cut in its middle and the end
    // marker put back, with the first or largest middle scan cut and the last whole after it, and
    // the first and last scans cut inside their first restart interval and right before their first
    // restart marker, the end marker put back.
    for (const char* name : { "arith-progressive-5px-wide-96-rows-white-end-8-rows-440-restart-every-2-rows.jpg",
             "arith-progressive-12px-wide-96-rows-white-end-6-rows-444-restart-every-3-rows.jpg",
             "arith-progressive-19px-wide-96-rows-white-end-9-rows-422-restart-every-3-rows.jpg" }) {
        const QByteArray bytes = fileBytes(legalJpeg(name));
        const std::vector<VelquorTest::JpegScanBytes> all = scansOf(bytes);
        ASSERT_EQ(all.size(), 10u) << name;
        cases.push_back({ std::string(name) + " cut in half", std::string(name) + "-half.jpg",
            bytes.left(bytes.size() / 2), cutJpeg });
        cases.push_back({ std::string(name) + " without its end marker", std::string(name) + "-noend.jpg",
            bytes.left(bytes.size() - 2), cutJpeg });
        for (std::size_t i = 0; i < all.size(); ++i)
            cases.push_back({ std::string(name) + " cut in the middle of scan " + std::to_string(i + 1)
                    + ", its end marker put back",
                std::string(name) + "-scan-" + std::to_string(i + 1) + "-ended.jpg",
                endedAt(bytes, (dataAt(bytes, all[i]) + int(all[i].end)) / 2), cutShort });
        for (const bool first : { true, false })
            cases.push_back({ std::string(name) + " cut in the middle of its " + (first ? "first" : "largest middle")
                    + " scan, then its last scan whole and its end marker",
                std::string(name) + (first ? "-first" : "-middle") + "-cut-last-whole.jpg",
                cutInScanThenLast(bytes, first), dataEnd });
        for (const bool first : { true, false }) {
            const VelquorTest::JpegScanBytes& scan = first ? all.front() : all.back();
            const int data = dataAt(bytes, scan);
            const int restart = bytes.indexOf(QByteArray("\xff\xd0", 2), data);
            ASSERT_GT(restart, data + 1) << name;
            ASSERT_LT(restart, int(scan.end)) << name;
            const std::string which = first ? "first" : "last";
            cases.push_back({ std::string(name) + " cut inside its " + which
                    + " scan's first restart interval, its end marker put back",
                std::string(name) + "-" + which + "-inside-interval.jpg", endedAt(bytes, (data + restart) / 2),
                cutShort });
            cases.push_back({ std::string(name) + " cut right before its " + which
                    + " scan's first restart marker, its end marker put back",
                std::string(name) + "-" + which + "-at-restart.jpg", endedAt(bytes, restart), cutShort });
        }
    }
    // A refinement's bits cost a bit each, so whole data leave few of them to zeros: the last scan of
    // two of them cut inside its last restart interval, of a few bytes, its end marker put back.
    for (const char* name : { "arith-progressive-12px-wide-96-rows-white-end-6-rows-444-restart-every-3-rows.jpg",
             "arith-progressive-19px-wide-96-rows-white-end-9-rows-422-restart-every-3-rows.jpg" }) {
        cases.push_back({ std::string(name) + " cut inside its last scan's last restart interval, its end marker put back",
            std::string(name) + "-last-interval-ended.jpg", cutInLastInterval(fileBytes(legalJpeg(name)), true),
            cutShort });
    }
    for (const auto& w : whole) {
        cases.push_back({ std::string(w.what) + " cut in half, then a restart marker, 200 bytes and its end marker",
            std::string(w.name) + "-half-restart-data.jpg", withRestartAfterHalf(w.bytes), damaged });
        for (const auto& b : between)
            cases.push_back({ std::string(w.what) + " cut in half, then " + b.what + " and its end marker",
                std::string(w.name) + "-half-" + b.name + ".jpg",
                w.bytes.left(w.bytes.size() / 2) + b.bytes + endMarker, dataEnd });
        cases.push_back({ std::string(w.what) + " cut to 2,000 bytes, then a comment and its end marker",
            std::string(w.name) + "-2000-comment.jpg", w.bytes.left(2000) + between[0].bytes + endMarker, dataEnd });
        const std::vector<VelquorTest::JpegScanBytes> scansOfWhole = scansOf(w.bytes);
        if (scansOfWhole.size() > 1) {
            const VelquorTest::JpegScanBytes& last = scansOfWhole.back();
            const QByteArray header = w.bytes.mid(int(last.begin), dataAt(w.bytes, last) - int(last.begin));
            for (const bool first : { true, false })
                cases.push_back({ std::string(w.what) + " cut in the middle of its "
                        + (first ? "first" : "largest middle") + " scan, then its last scan whole and its end marker",
                    std::string(w.name) + (first ? "-first" : "-middle") + "-cut-last-whole.jpg",
                    cutInScanThenLast(w.bytes, first), dataEnd });
            cases.push_back({ std::string(w.what) + " cut in half, then a scan of 8 bytes and its end marker",
                std::string(w.name) + "-half-short-scan.jpg",
                w.bytes.left(w.bytes.size() / 2) + header + QByteArray("\x12\x34\x56\x78\x9a\xbc\xde\x01", 8)
                    + endMarker,
                dataEnd });
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = folderPath(c.name.c_str());
        {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.bytes);
        }
        StandardErrorCapture err;
        QString why;
        EXPECT_TRUE(OutsidePicture::readAtHeight(path, 80, &why).isNull());
        EXPECT_TRUE(why.contains(c.reason)) << why.toStdString();
        why.clear();
        EXPECT_TRUE(OutsidePicture::readFitting(path, QSize(OutsidePicture::kViewSide, OutsidePicture::kViewSide), &why)
                        .isNull());
        EXPECT_TRUE(why.contains(c.reason)) << why.toStdString();
        KLStatus status = KL_SUCCESS;
        Image print;
        print.handle = ZVKaleonImageCreateFromFileFittingIn(UniString(path).handle, 2000, 2000, 0, &status);
        EXPECT_EQ(print.handle, nullptr);
        EXPECT_EQ(status, KL_ERROR_READING_IMAGE);
        // The engine's whole read as well.
        Image whole;
        status = KL_SUCCESS;
        whole.handle = ZVKaleonImageCreateFromFile(UniString(path).handle, 0, &status);
        EXPECT_EQ(whole.handle, nullptr);
        EXPECT_NE(status, KL_SUCCESS);
        const QString output = folderPath("transformed.png");
        status = KL_SUCCESS;
        ZVImageTransformFittingIn(
            UniString(path).handle, UniString(srgbProfile()).handle, UniString(output).handle, 2560, 2560, &status);
        EXPECT_NE(status, KL_SUCCESS);
        EXPECT_FALSE(QFileInfo::exists(output));
        // The engine tells its reason on stderr itself; libtiff and libjpeg say nothing there.
        QStringList lines = err.text().split(u'\n');
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                        [](const QString& line) { return line.startsWith(QStringLiteral("Kaleon: ")); }),
            lines.end());
        const QString said = lines.join(u'\n');
        EXPECT_FALSE(said.contains(QStringLiteral("TIFF"))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("JPEG"))) << said.toStdString();
    }
}

// A 600 x 400 picture read whole for the view, fitted in 300 x 300 for the print, and at its size.
void expectViewAndPrintOf600x400(const QString& path)
{
    QString why;
    EXPECT_EQ(
        OutsidePicture::readFitting(path, QSize(OutsidePicture::kViewSide, OutsidePicture::kViewSide), &why).size(),
        QSize(600, 400))
        << why.toStdString();
    KLStatus status = KL_FAILURE;
    Image print;
    print.handle = ZVKaleonImageCreateFromFileFittingIn(UniString(path).handle, 300, 300, 0, &status);
    EXPECT_EQ(status, KL_SUCCESS);
    if (print.handle) {
        EXPECT_EQ(ZVKaleonImageGetWidth(print.handle), 300);
    }
    Image whole;
    status = KL_FAILURE;
    whole.handle = ZVKaleonImageCreateFromFile(UniString(path).handle, 0, &status);
    EXPECT_EQ(status, KL_SUCCESS);
    if (whole.handle) {
        EXPECT_EQ(ZVKaleonImageGetWidth(whole.handle), 600);
    }
}

// What a JPEG may legally leave out is read in every use: successive approximation that ends above
// bit 0, AC bands never coded (their coefficients are zero), restarts, arithmetic coding; only a
// component without its DC, or data that end early, are refused.
TEST_F(CameraPhotoTest, ALegalJpegIsReadInEveryUseWhateverItLeavesUncoded)
{
    VelquorTest::FlatPhoto flat;
    flat.width = 600;
    flat.height = 400;
    const auto scan = [](int components, int ss, int se, int ah, int al) {
        jpeg_scan_info s {};
        s.comps_in_scan = components == 3 ? 3 : 1;
        for (int c = 0; c < s.comps_in_scan; ++c)
            s.component_index[c] = components == 3 ? c : components;
        s.Ss = ss;
        s.Se = se;
        s.Ah = ah;
        s.Al = al;
        return s;
    };
    // Each AC band to bit 1 only, with no refinement after; the DC refined to bit 0.
    const std::vector<jpeg_scan_info> toBitOne = { scan(3, 0, 0, 0, 1), scan(0, 1, 63, 0, 1), scan(1, 1, 63, 0, 1),
        scan(2, 1, 63, 0, 1), scan(3, 0, 0, 1, 0) };
    const std::vector<jpeg_scan_info> dcOnly = { scan(3, 0, 0, 0, 0) };
    struct Case {
        const char* what;
        const char* name;
        bool arithmetic;
        int restartRows;
        std::vector<jpeg_scan_info> scans;
        // The simple progression without its last refinement, its end marker put back; or a comment
        // between the last scan's data and the end marker.
        enum { Whole, DropLastScan, CommentBeforeEnd } edit;
    };
    const Case cases[] = {
        { "progressive, its AC scans ending at bit 1", "al1.jpg", false, 0, toBitOne, Case::Whole },
        { "progressive, DC only", "dc-only.jpg", false, 0, dcOnly, Case::Whole },
        { "progressive without its last scan", "no-last-scan.jpg", false, 0, {}, Case::DropLastScan },
        { "arithmetic-coded", "arithmetic.jpg", true, 0, {}, Case::Whole },
        { "arithmetic-coded, progressive", "arithmetic-progressive.jpg", true, 0, {}, Case::Whole },
        { "arithmetic-coded, its AC scans ending at bit 1", "arithmetic-al1.jpg", true, 0, toBitOne, Case::Whole },
        { "arithmetic-coded, DC only", "arithmetic-dc-only.jpg", true, 0, dcOnly, Case::Whole },
        { "arithmetic-coded with a restart every MCU row", "arithmetic-restarts.jpg", true, 1, {}, Case::Whole },
        { "a restart every MCU row", "restarts.jpg", false, 1, {}, Case::Whole },
        { "progressive with a restart every MCU row", "progressive-restarts.jpg", false, 1, {}, Case::Whole },
        { "arithmetic-coded, progressive, with a restart every MCU row", "arithmetic-progressive-restarts.jpg", true, 1,
            {}, Case::Whole },
        { "a comment before the end marker", "comment.jpg", false, 0, {}, Case::CommentBeforeEnd },
        { "arithmetic-coded, a comment before the end marker", "arithmetic-comment.jpg", true, 0, {},
            Case::CommentBeforeEnd },
        { "arithmetic-coded, progressive, a comment before the end marker", "arithmetic-progressive-comment.jpg", true,
            0, {}, Case::CommentBeforeEnd },
        { "arithmetic-coded with a restart every MCU row, a comment before the end marker",
            "arithmetic-restarts-comment.jpg", true, 1, {}, Case::CommentBeforeEnd },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VelquorTest::FlatPhoto photo = flat;
        photo.arithmetic = c.arithmetic;
        photo.restartRows = c.restartRows;
        photo.scans = c.scans;
        const QString path = folderPath(c.name);
        const bool progressive
            = c.edit == Case::DropLastScan || std::string(c.name).find("progressive") != std::string::npos;
        ASSERT_TRUE(VelquorTest::writeFlatPhoto(
            photo, progressive ? PhotoFormat::ProgressiveJpeg : PhotoFormat::Jpeg, path.toStdString()));
        if (c.edit != Case::Whole) {
            const std::string bytes = fileBytes(path).toStdString();
            const std::string kept = c.edit == Case::DropLastScan
                ? VelquorTest::cutWithEndMarker(bytes, VelquorTest::jpegScans(bytes).back().begin)
                : bytes.substr(0, bytes.size() - 2)
                    + std::string("\xff\xfe\x00\x06"
                                  "note"
                                  "\xff\xd9",
                        10);
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            ASSERT_EQ(out.write(kept.data(), qint64(kept.size())), qint64(kept.size()));
        }
        StandardErrorCapture err;
        QString why;
        const QImage thumbnail = OutsidePicture::readAtHeight(path, 80, &why);
        EXPECT_EQ(thumbnail.size(), QSize(120, 80)) << why.toStdString();
        if (thumbnail.size() == QSize(120, 80)) {
            expectColour(thumbnail.pixel(10, 40), flat.left, 4);
            expectColour(thumbnail.pixel(110, 40), flat.right, 4);
        }
        expectViewAndPrintOf600x400(path);
        EXPECT_EQ(err.text(), QString());
    }
}

// Every layout libjpeg writes is read whole in every use: Huffman or arithmetic coding, baseline or
// progressive, no restarts or a restart every 1, 2, 4, 8 or 16 MCU rows or every 29 MCUs (which
// divides no row), 4:2:0, 4:4:4 or grey, flat or noisy. An arithmetic coder starts its statistics
// afresh at each restart: an interval's data come mostly at its start, a flat one's are a few bytes.
TEST_F(CameraPhotoTest, EveryLayoutLibjpegWritesIsReadInEveryUse)
{
    const struct {
        const char* what;
        int rows;
        int mcus;
    } restarts[] = { { "no restarts", 0, 0 }, { "a restart every MCU row", 1, 0 }, { "every 2 MCU rows", 2, 0 },
        { "every 4 MCU rows", 4, 0 }, { "every 8 MCU rows", 8, 0 }, { "every 16 MCU rows", 16, 0 },
        { "every 29 MCUs", 0, 29 } };
    const struct {
        const char* what;
        bool full;
        bool grey;
    } samplings[] = { { "4:2:0", false, false }, { "4:4:4", true, false }, { "grey", false, true } };
    struct Layout {
        std::string what;
        VelquorTest::FlatPhoto photo;
        bool progressive;
    };
    std::vector<Layout> layouts;
    for (const bool arithmetic : { false, true })
        for (const bool progressive : { false, true })
            for (const auto& r : restarts)
                for (const auto& sampling : samplings)
                    for (const int noise : { 0, 24 }) {
                        Layout l { std::string(arithmetic ? "arithmetic-coded, " : "Huffman-coded, ")
                                + (progressive ? "progressive, " : "baseline, ") + r.what + ", " + sampling.what
                                + (noise ? ", noisy" : ", flat"),
                            {}, progressive };
                        l.photo.width = 600;
                        l.photo.height = 400;
                        l.photo.arithmetic = arithmetic;
                        l.photo.restartRows = r.rows;
                        l.photo.restartMcus = r.mcus;
                        l.photo.fullChroma = sampling.full;
                        l.photo.grey = sampling.grey;
                        l.photo.noise = noise;
                        layouts.push_back(l);
                    }
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.what);
        const VelquorTest::FlatPhoto& photo = l.photo;
        const QString path = folderPath("layout.jpg");
        ASSERT_TRUE(VelquorTest::writeFlatPhoto(
            photo, l.progressive ? PhotoFormat::ProgressiveJpeg : PhotoFormat::Jpeg, path.toStdString()));
        StandardErrorCapture err;
        QString why;
        EXPECT_TRUE(pictureformat::jpegWhole(path, &why)) << why.toStdString();
        const QImage thumbnail = OutsidePicture::readAtHeight(path, 80, &why);
        EXPECT_EQ(thumbnail.size(), QSize(120, 80)) << why.toStdString();
        if (thumbnail.size() == QSize(120, 80)) {
            const std::uint8_t greyLeft = VelquorTest::greyOf(photo.left), greyRight = VelquorTest::greyOf(photo.right);
            const std::uint8_t left[3] = { greyLeft, greyLeft, greyLeft };
            const std::uint8_t right[3] = { greyRight, greyRight, greyRight };
            // The mean of 5 x 5 noisy pixels strays further.
            const int tolerance = photo.noise ? 12 : 4;
            expectColour(thumbnail.pixel(10, 40), photo.grey ? left : photo.left, tolerance);
            expectColour(thumbnail.pixel(110, 40), photo.grey ? right : photo.right, tolerance);
        }
        expectViewAndPrintOf600x400(path);
        EXPECT_EQ(err.text(), QString());
    }
}

// A photo whose last rows are one flat colour (a white margin of 2 to 35 % of its height, or a
// black band of 10 %), arithmetic-coded, baseline and progressive, at 1500 x 1000 and 600 x 400,
// is read in every use with its bottom as it is: its coder leaves out the zeros that end its data,
// so the data end rows before the picture does, and the rows decoded from the zeros in their place
// are the flat colour. So is a flat picture whose data end long before it: its rows repeat.
TEST_F(CameraPhotoTest, AnArithmeticCodedPhotoWhoseLastRowsAreOneFlatColourIsReadInEveryUse)
{
    struct Bottom {
        int percent;
        std::uint8_t grey;
    };
    const Bottom bottoms[]
        = { { 2, 255 }, { 5, 255 }, { 10, 255 }, { 15, 255 }, { 20, 255 }, { 25, 255 }, { 35, 255 }, { 10, 0 } };
    for (const QSize size : { QSize(1500, 1000), QSize(600, 400) })
        for (const bool progressive : { false, true })
            for (const Bottom& b : bottoms) {
                const std::string what = std::to_string(size.width()) + " x " + std::to_string(size.height()) + ", "
                    + (progressive ? "progressive" : "baseline") + ", " + std::to_string(b.percent) + " % "
                    + (b.grey ? "white" : "black");
                SCOPED_TRACE(what);
                VelquorTest::FlatPhoto photo;
                photo.width = size.width();
                photo.height = size.height();
                photo.scene = true;
                photo.arithmetic = true;
                photo.bottomPercent = b.percent;
                std::fill(std::begin(photo.bottom), std::end(photo.bottom), b.grey);
                const QString path = folderPath("flat-bottom.jpg");
                ASSERT_TRUE(VelquorTest::writeFlatPhoto(
                    photo, progressive ? PhotoFormat::ProgressiveJpeg : PhotoFormat::Jpeg, path.toStdString()));
                StandardErrorCapture err;
                QString why;
                EXPECT_TRUE(pictureformat::jpegWhole(path, &why)) << why.toStdString();
                const QImage thumbnail = OutsidePicture::readAtHeight(path, 80, &why);
                EXPECT_EQ(thumbnail.size(), QSize(120, 80)) << why.toStdString();
                if (thumbnail.size() == QSize(120, 80)) {
                    const std::uint8_t flat[3] = { b.grey, b.grey, b.grey };
                    expectColour(thumbnail.pixel(60, 79), flat, 2);
                }
                if (size == QSize(600, 400)) {
                    expectViewAndPrintOf600x400(path);
                } else {
                    KLStatus status = KL_FAILURE;
                    Image whole;
                    whole.handle = ZVKaleonImageCreateFromFile(UniString(path).handle, 0, &status);
                    EXPECT_EQ(status, KL_SUCCESS);
                }
                EXPECT_EQ(err.text(), QString());
            }
    // A flat picture narrow and tall: its edge repeats row after row at next to no cost, and the data
    // of its refining scans end long before the picture does.
    for (const int width : { 24, 40 })
        for (const int sampling : { 0, 1, 2 }) {
            SCOPED_TRACE("flat, " + std::to_string(width) + " x 6400, sampling " + std::to_string(sampling));
            VelquorTest::FlatPhoto photo;
            photo.width = width;
            photo.height = 6400;
            photo.arithmetic = true;
            photo.fullChroma = sampling == 1;
            photo.grey = sampling == 2;
            const QString path = folderPath("narrow.jpg");
            ASSERT_TRUE(VelquorTest::writeFlatPhoto(photo, PhotoFormat::ProgressiveJpeg, path.toStdString()));
            QString why;
            EXPECT_TRUE(pictureformat::jpegWhole(path, &why)) << why.toStdString();
        }
}

// Arithmetic-coded progressive pictures whose data end early at an MCU row's boundary are read in
// every use: a photo whose last 31 rows are a black band or a white margin (its flat end begins one
// row into a 16-row MCU row), without restarts or with one every row, and a gradient one pixel wide,
// whose MCU rows are one block each, 4:2:0 and 4:4:4. So are pictures a few pixels wide with a
// restart every 2 or 3 rows, whose data run out in the last interval of a scan (its first bytes
// still held by the decoder), or in the one before it, the last one left out whole.
TEST_F(CameraPhotoTest, AnArithmeticCodedPictureWhoseDataEndAtAnMcuRowIsReadInEveryUse)
{
    struct Case {
        std::string name;
        QSize size;
        int bottom; // the last row's grey, or -1 for a gradient's
        int tolerance; // a few pixels' colour loses more to the JPEG
    };
    std::vector<Case> cases;
    for (const char* name : kBandedPhotos)
        cases.push_back({ name, QSize(600, 400), std::string(name).find("black") != std::string::npos ? 0 : 255, 4 });
    for (const char* name : kOnePixelGradients)
        cases.push_back({ name, QSize(1, 1500), -1, 0 });
    const QStringList thin = thinPicturesWithRestarts();
    ASSERT_EQ(thin.size(), 24);
    for (const QString& name : thin)
        cases.push_back({ name.toStdString(), QSize(widthOfThinPicture(name), 96), 255, 8 });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = legalJpeg(c.name.c_str());
        ASSERT_TRUE(QFileInfo::exists(path));
        StandardErrorCapture err;
        QString why;
        EXPECT_TRUE(pictureformat::jpegWhole(path, &why)) << why.toStdString();
        const QImage whole = OutsidePicture::read(path, &why);
        EXPECT_EQ(whole.size(), c.size) << why.toStdString();
        if (whole.size() == c.size && c.bottom >= 0) {
            const std::uint8_t flat[3] = { std::uint8_t(c.bottom), std::uint8_t(c.bottom), std::uint8_t(c.bottom) };
            expectColour(whole.pixel(c.size.width() / 2, c.size.height() - 1), flat, c.tolerance);
        }
        if (whole.size() == c.size && c.bottom < 0) {
            EXPECT_NE(whole.pixel(0, 0), whole.pixel(0, 1499)) << "the gradient goes to its end";
        }
        EXPECT_EQ(
            OutsidePicture::readFitting(path, QSize(OutsidePicture::kViewSide, OutsidePicture::kViewSide), &why).size(),
            c.size)
            << why.toStdString();
        const QSize thumbnail = OutsidePicture::sizeAtHeight(c.size, 80);
        EXPECT_EQ(OutsidePicture::readAtHeight(path, 80, &why).size(), thumbnail) << why.toStdString();
        KLStatus status = KL_FAILURE;
        Image print;
        print.handle = ZVKaleonImageCreateFromFileFittingIn(UniString(path).handle, 300, 300, 0, &status);
        EXPECT_EQ(status, KL_SUCCESS);
        Image engineWhole;
        status = KL_FAILURE;
        engineWhole.handle = ZVKaleonImageCreateFromFile(UniString(path).handle, 0, &status);
        EXPECT_EQ(status, KL_SUCCESS);
        if (engineWhole.handle) {
            EXPECT_EQ(ZVKaleonImageGetWidth(engineWhole.handle), c.size.width());
            EXPECT_EQ(ZVKaleonImageGetHeight(engineWhole.handle), c.size.height());
        }
        EXPECT_EQ(err.text(), QString());
    }
}

// A BigTIFF under a TIFF's name is named for what it is.
TEST_F(CameraPhotoTest, ABigTiffIsRefusedAsSuch)
{
    const QString path = folderPath("big.tif");
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The BigTIFF header: byte order, 43, offset size 8, its directory at 16.
        out.write(QByteArray("II\x2b\x00\x08\x00\x00\x00\x10\x00\x00\x00\x00\x00\x00\x00", 16));
    }
    QString why;
    EXPECT_TRUE(OutsidePicture::readAtHeight(path, 80, &why).isNull());
    EXPECT_EQ(why,
        QStringLiteral("The picture big.tif is not read: it is a BigTIFF file; only classic TIFF files are read."));
}

QStringList* s_pictureLines = nullptr;
QtMessageHandler s_beforeRecording = nullptr;

// Keeps what the picture readers hand on; every other message goes where it went.
void recordPictureLines(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (s_pictureLines && context.category && qstrcmp(context.category, "velquor.picture") == 0) {
        s_pictureLines->append(text);
        return;
    }
    if (s_beforeRecording)
        s_beforeRecording(type, context, text);
}

// A JPEG whose data libjpeg warns of but decodes whole is read: stray bytes before a marker, or a
// scan given again (within the bound on scans). Its warnings reach the picture readers' category,
// for the program's log, and nothing reaches the terminal.
TEST_F(CameraPhotoTest, WhatTheJpegLibrarySaysOfADamagedPictureGoesToTheLogNotTheTerminal)
{
    VelquorTest::FlatPhoto small;
    small.width = 600;
    small.height = 400;
    const QString whole = folderPath("whole.jpg");
    const QString wholeProgressive = folderPath("whole-progressive.jpg");
    ASSERT_TRUE(VelquorTest::writeFlatPhoto(small, PhotoFormat::Jpeg, whole.toStdString()));
    ASSERT_TRUE(VelquorTest::writeFlatPhoto(small, PhotoFormat::ProgressiveJpeg, wholeProgressive.toStdString()));
    QByteArray extraneous = fileBytes(whole);
    ASSERT_TRUE(extraneous.endsWith(QByteArray("\xff\xd9", 2)));
    // Stray bytes before the end marker, more than the decoder reads ahead: "Corrupt JPEG data: …
    // extraneous bytes before marker 0xd9".
    extraneous.insert(extraneous.size() - 2, QByteArray(64, '\x12'));
    const std::string repeated
        = VelquorTest::withSmallestAcScanRepeated(fileBytes(wholeProgressive).toStdString(), 40, 1);
    const struct {
        const char* name;
        QByteArray bytes;
        QString said;
    } damagedFiles[] = {
        { "extraneous.jpg", extraneous, QStringLiteral("extraneous bytes") },
        { "repeated-scan.jpg", QByteArray(repeated.data(), int(repeated.size())),
            QStringLiteral("Inconsistent progression sequence") },
    };
    QStringList lines;
    s_pictureLines = &lines;
    s_beforeRecording = qInstallMessageHandler(recordPictureLines);
    QString said;
    for (const auto& d : damagedFiles) {
        SCOPED_TRACE(d.name);
        const QString damaged = folderPath(d.name);
        {
            QFile out(damaged);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            ASSERT_EQ(out.write(d.bytes), d.bytes.size());
        }
        StandardErrorCapture err;
        // Each use hands on what libjpeg said of its own read.
        const auto handsOnItsWarning = [&lines, &d](const char* use, const std::function<bool()>& read) {
            SCOPED_TRACE(use);
            lines.clear();
            EXPECT_TRUE(read());
            ASSERT_FALSE(lines.isEmpty());
            for (const QString& line : lines)
                EXPECT_TRUE(line.contains(d.said)) << line.toStdString();
        };
        QString why;
        handsOnItsWarning("thumbnail", [&] { return !OutsidePicture::readAtHeight(damaged, 80, &why).isNull(); });
        handsOnItsWarning(
            "view", [&] { return !OutsidePicture::readFitting(damaged, QSize(300, 300), &why).isNull(); });
        handsOnItsWarning("engine's whole read", [&] {
            KLStatus status = KL_SUCCESS;
            Image image;
            image.handle = ZVKaleonImageCreateFromFile(UniString(damaged).handle, 0, &status);
            return image.handle != nullptr;
        });
        said += err.text();
    }
    qInstallMessageHandler(s_beforeRecording);
    s_pictureLines = nullptr;
    EXPECT_FALSE(said.contains(QStringLiteral("JPEG"))) << said.toStdString();
}

} // namespace
