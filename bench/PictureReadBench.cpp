// What reading a picture the user picks costs at its peak, per path: the engine's reader (the print
// preview, the display profile's before/after preview), the image patch set's thumbnail and the
// pages' view of the picture. Flat-colour PNGs made at run time in a folder of the benchmark: one of
// 16384 x 16384 (under 1 MB; over the engine's whole read, read row by row for a thumbnail) and
// two at the engine's cap, 8-bit RGB and 16-bit RGBA.
// And a camera's photo of 45 MP (8256 x 5504) and one of 100 MP (12288 x 8192), as 8-bit and 16-bit
// PNG, JPEG (baseline, progressive and one scan per component) and TIFF, and a 16384 x 16384 4:4:4
// JPEG of one scan per component, read at the size each use needs: the patch set's thumbnail, the
// pages' view, the print preview (the engine's read into 2000 x 2000, then its preview side of 1000)
// and the display preview (converted shrunk into 2560 x 2560, written and read back). Each read runs
// once in a child process, whose peak resident growth is the figure.
#include <benchmark/benchmark.h>
#include <lcms2.h>
#include <zlib.h>

#include <QGuiApplication>
#include <QPixmap>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "ChildPeakMemory.h"
#include "FlatPhoto.h"
#include "Kaleon/KLImage.h"
#include "Kaleon/KLString.h"
#include "OutsidePicture.h"

namespace {

// An empty path marks a picture that could not be written: main clears it after a failed write,
// and PictureReadPeak then skips the benchmark with an error.
struct Picture {
    const char* name;
    int width, height;
    int depth; // 8 or 16
    int channels; // 3 RGB or 4 RGBA
    std::string path;
};

// The captures below pick a picture by its index here, so reordering the entries changes what each
// capture measures. The first holds 268,435,456 pixels, eight times the 33,554,432 of the other
// two.
Picture g_pictures[] = {
    { "16384x16384 RGB 8-bit", 16384, 16384, 8, 3, {} },
    { "8192x4096 RGB 8-bit (the cap)", 8192, 4096, 8, 3, {} },
    { "8192x4096 RGBA 16-bit (the cap)", 8192, 4096, 16, 4, {} },
};

std::string be32(std::uint32_t v)
{
    // PNG stores its integers most significant byte first: 8192 (0x2000) becomes 00 00 20 00,
    // whatever the byte order of the host.
    return { char(v >> 24), char((v >> 16) & 0xff), char((v >> 8) & 0xff), char(v & 0xff) };
}

void putChunk(std::ofstream& out, const char* type, const std::string& data)
{
    // The checksum of a PNG chunk covers the type and the data but not the length, so those two
    // are joined first and the length is written apart. The type must have four characters.
    const std::string typed = std::string(type, 4) + data;
    const auto crc = std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size())));
    out << be32(std::uint32_t(data.size())) << typed << be32(crc);
}

// Rows deflated one at a time: the picture is never held, only its compressed bytes.
bool writeFlatPng(const Picture& picture)
{
    // The bytes of a pixel are worked out first: 4 channels of 16 bits make 8 bytes, so a row of
    // 8192 pixels takes 65536; 3 channels of 8 bits over 16384 pixels take 49152.
    const std::size_t rowBytes = std::size_t(picture.width) * std::size_t(picture.channels * picture.depth / 8);
    // Each PNG row starts with a byte naming its filter, hence the extra one. The same fill in
    // every sample byte gives a flat colour at either depth.
    std::vector<unsigned char> row(rowBytes + 1, 0x5a);
    row[0] = 0; // no filter
    // Zeroed, because deflateInit reads the allocator fields and takes null there as its own
    // default allocator.
    z_stream z {};
    if (deflateInit(&z, Z_BEST_SPEED) != Z_OK)
        return false;
    std::string idat;
    std::vector<unsigned char> buffer(1 << 16);
    // Feeds the pending input to deflate and empties the buffer into idat until a call leaves room
    // in it. A full buffer may mean that more output is waiting, so the loop goes round again.
    auto pump = [&](int flush) {
        int result = Z_OK;
        do {
            z.next_out = buffer.data();
            z.avail_out = uInt(buffer.size());
            result = deflate(&z, flush);
            idat.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - z.avail_out);
        } while (result == Z_OK && z.avail_out == 0);
        return result;
    };
    bool ok = true;
    for (int y = 0; ok && y < picture.height; ++y) {
        // deflate moves next_in and avail_in as it consumes, so both are set again for each row,
        // though the bytes are the same.
        z.next_in = row.data();
        z.avail_in = uInt(row.size());
        // Only Z_STREAM_ERROR counts as failure: if the output ended exactly at the end of the
        // buffer, the extra round finds nothing to do and returns Z_BUF_ERROR, which is harmless.
        // The row must also be used up.
        ok = pump(Z_NO_FLUSH) != Z_STREAM_ERROR && z.avail_in == 0;
    }
    // Z_STREAM_END alone proves that the whole stream and its trailer came out.
    ok = ok && pump(Z_FINISH) == Z_STREAM_END;
    deflateEnd(&z);
    std::ofstream out(picture.path, std::ios::binary | std::ios::trunc);
    out << std::string("\x89PNG\r\n\x1a\n", 8);
    const char colourType = picture.channels == 4 ? 6 : 2;
    // The header is 13 bytes: width, height, depth, colour type (6 with alpha, 2 without), then
    // compression, filter and interlace methods, all 0.
    putChunk(out, "IHDR",
        be32(std::uint32_t(picture.width)) + be32(std::uint32_t(picture.height))
            + std::string { char(picture.depth), colourType, 0, 0, 0 });
    putChunk(out, "IDAT", idat);
    putChunk(out, "IEND", std::string());
    return ok && bool(out);
}

enum class Path { Engine, Thumbnail, View, PrintPreview, DisplayPreview };

// Both paths are set in main before the benchmarks run; the display preview reads the profile from
// the first and writes its converted picture to the second.
std::string g_srgbProfile;
std::string g_transformed;

// 1 read, 0 refused.
int readOnce(const std::string& file, Path path)
{
    const QString name = QString::fromStdString(file);
    switch (path) {
    case Path::Engine: {
        KLStatus status = KL_FAILURE;
        ZVUniStringRef engineName = ZVUniStringCreate(file.c_str());
        ZVKaleonImageRef image = ZVKaleonImageCreateFromFile(engineName, 0, &status);
        ZVUniStringRelease(engineName);
        // Noted before the release, after which the pointer may no longer be looked at.
        const bool read = image != nullptr;
        ZVKaleonImageRelease(image);
        return read ? 1 : 0;
    }
    case Path::Thumbnail:
        return OutsidePicture::readAtHeight(name, 80, nullptr).isNull() ? 0 : 1;
    case Path::View:
        // The pixmap is made as well, so its memory counts towards the peak. A refused read gives
        // a null image and so a null pixmap.
        return QPixmap::fromImage(OutsidePicture::readFitting(
                                      name, QSize(OutsidePicture::kViewSide, OutsidePicture::kViewSide), nullptr))
                   .isNull()
            ? 0
            : 1;
    case Path::PrintPreview: {
        KLStatus status = KL_FAILURE;
        ZVUniStringRef engineName = ZVUniStringCreate(file.c_str());
        ZVKaleonImageRef image = ZVKaleonImageCreateFromFileFittingIn(engineName, 2000, 2000, 0, &status);
        ZVUniStringRelease(engineName);
        const int w = ZVKaleonImageGetWidth(image), h = ZVKaleonImageGetHeight(image);
        // The longer side is brought to 1000 and the other follows in whole numbers: 2000 x 1333
        // becomes 1000 x 666. The height is passed before the width.
        if (image && (w > 1000 || h > 1000))
            ZVKaleonImageResize(image, 0, h * 1000 / std::max(w, h), w * 1000 / std::max(w, h), &status);
        // The read and the resize share one status, so a failed resize counts as refused too.
        const bool read = image != nullptr && status == KL_SUCCESS;
        ZVKaleonImageRelease(image);
        return read ? 1 : 0;
    }
    case Path::DisplayPreview: {
        KLStatus status = KL_FAILURE;
        ZVUniStringRef source = ZVUniStringCreate(file.c_str());
        ZVUniStringRef profile = ZVUniStringCreate(g_srgbProfile.c_str());
        ZVUniStringRef output = ZVUniStringCreate(g_transformed.c_str());
        ZVImageTransformFittingIn(source, profile, output, 2560, 2560, &status);
        ZVUniStringRelease(source);
        ZVUniStringRelease(profile);
        ZVUniStringRelease(output);
        // Leaves before the read-back: all display previews share one output file, and one left by
        // an earlier benchmark must not pass for this result.
        if (status != KL_SUCCESS)
            return 0;
        return QPixmap::fromImage(OutsidePicture::read(QString::fromStdString(g_transformed), nullptr)).isNull() ? 0
                                                                                                                 : 1;
    }
    }
    return 0;
}

// The names appear in the printed table and in the registered benchmark names, so changing one
// also changes what a benchmark filter matches.
const char* pathName(Path path)
{
    switch (path) {
    case Path::Engine:
        return "engine";
    case Path::Thumbnail:
        return "thumbnail";
    case Path::View:
        return "view";
    case Path::PrintPreview:
        return "print preview";
    case Path::DisplayPreview:
        return "display preview";
    }
    return "";
}

void reportPeak(benchmark::State& state, const std::string& picture, const std::string& file, Path path)
{
    ChildPeakMemory run;
    // The child's lambda may hold file by reference, since the result is back before this function
    // returns. Only the last iteration's run is kept; the benchmarks here ask for one.
    for (auto _ : state)
        run = runInChild([&file, path] { return readOnce(file, path); }, 300);
    // A refusal is a valid result and is reported with its peak; only a child that did not finish
    // is an error.
    if (!run.finished) {
        state.SkipWithError("the reading child did not finish");
        return;
    }
    const double peakMiB = double(run.peakGrowthKiB) / 1024.0;
    state.counters["peakMiB"] = peakMiB;
    state.counters["read"] = run.result;
    state.SetLabel(picture + (run.result ? ": read" : ": refused"));
    std::printf(
        "%-32s %-15s %-7s peak %.1f MiB\n", picture.c_str(), pathName(path), run.result ? "read" : "refused", peakMiB);
}

struct Photo {
    std::string name;
    VelquorTest::FlatPhoto size;
    VelquorTest::PhotoFormat format;
    std::string path;
};

// Filled completely in main before the benchmarks are registered; they look their photo up by
// index when they run.
std::vector<Photo> g_photos;

void PhotoReadPeak(benchmark::State& state, std::size_t photo, Path path)
{
    const Photo& p = g_photos[photo];
    if (p.path.empty()) {
        state.SkipWithError("the photo was not made");
        return;
    }
    reportPeak(state, p.name, p.path, path);
}

void PictureReadPeak(benchmark::State& state, int picture, Path path)
{
    const Picture& p = g_pictures[picture];
    if (p.path.empty()) {
        state.SkipWithError("the picture was not made");
        return;
    }
    reportPeak(state, p.name, p.path, path);
}

// These captures are registered before main starts, when the paths are still empty;
// PictureReadPeak looks at them only once main has written the pictures.
BENCHMARK_CAPTURE(PictureReadPeak, huge_engine, 0, Path::Engine)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PictureReadPeak, huge_thumbnail, 0, Path::Thumbnail)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PictureReadPeak, cap_engine, 1, Path::Engine)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PictureReadPeak, cap_thumbnail, 1, Path::Thumbnail)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PictureReadPeak, cap_view, 1, Path::View)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PictureReadPeak, cap16_engine, 2, Path::Engine)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PictureReadPeak, cap16_thumbnail, 2, Path::Thumbnail)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PictureReadPeak, cap16_view, 2, Path::View)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Comes before the application object, because QGuiApplication chooses its platform plug-in
    // while it is constructed.
    useOffscreenPlatform();
    PrivateBenchHome home;
    QGuiApplication app(argc, argv);
    int status = 0;
    {
        // The pictures go with the folder when the run ends.
        QTemporaryDir folder;
        if (!folder.isValid())
            return 1;
        for (std::size_t i = 0; i < sizeof g_pictures / sizeof g_pictures[0]; ++i) {
            Picture& p = g_pictures[i];
            p.path = folder.filePath(QStringLiteral("picture-%1.png").arg(i)).toStdString();
            if (!writeFlatPng(p))
                p.path.clear();
        }
        static_assert(8192 * 4096 == kZVKaleonImageMaximumPixels, "the cap's pictures sit on the cap");
        g_srgbProfile = folder.filePath(QStringLiteral("srgb.icc")).toStdString();
        g_transformed = folder.filePath(QStringLiteral("transformed.png")).toStdString();
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        cmsSaveProfileToFile(srgb, g_srgbProfile.c_str());
        cmsCloseProfile(srgb);
        using VelquorTest::PhotoFormat;
        const struct {
            const char* name;
            PhotoFormat format;
        } formats[] = { { "PNG 8-bit", PhotoFormat::Png8 }, { "PNG 16-bit", PhotoFormat::Png16 },
            { "JPEG", PhotoFormat::Jpeg }, { "JPEG progressive", PhotoFormat::ProgressiveJpeg },
            { "JPEG one scan per component", PhotoFormat::ComponentScansJpeg }, { "TIFF", PhotoFormat::Tiff } };
        for (const int megapixels : { 45, 100 })
            for (const auto& f : formats) {
                Photo photo;
                photo.name = std::to_string(megapixels) + " MP " + f.name;
                // Only the larger photo sets its size; the 45 MP one keeps the defaults of
                // FlatPhoto.
                if (megapixels == 100) {
                    photo.size.width = 12288;
                    photo.size.height = 8192;
                }
                photo.format = f.format;
                // The format's number is part of the name because the JPEG variants could
                // otherwise overwrite one another.
                photo.path = folder
                                 .filePath(QStringLiteral("photo-%1-%2%3")
                                               .arg(megapixels)
                                               .arg(int(f.format))
                                               .arg(QLatin1String(VelquorTest::photoSuffix(f.format))))
                                 .toStdString();
                if (!VelquorTest::writeFlatPhoto(photo.size, photo.format, photo.path))
                    photo.path.clear();
                // A photo that failed is added all the same, with its path empty, so its
                // benchmarks show up as skipped instead of vanishing.
                g_photos.push_back(photo);
            }
        {
            // libjpeg keeps every coefficient of a picture whose first scan holds one component:
            // 1.5 GiB here, refused from its markers.
            Photo huge;
            huge.name = "16384x16384 4:4:4 JPEG one scan per component";
            huge.size.width = huge.size.height = 16384;
            // With full chroma all three components have 16384 x 16384 coefficients of 2 bytes: 3
            // x 268,435,456 x 2 bytes is the 1.5 GiB.
            huge.size.fullChroma = true;
            huge.format = PhotoFormat::ComponentScansJpeg;
            huge.path = folder.filePath(QStringLiteral("photo-scans-16384.jpg")).toStdString();
            if (!VelquorTest::writeFlatPhoto(huge.size, huge.format, huge.path))
                huge.path.clear();
            g_photos.push_back(huge);
        }
        // Two sizes in six formats and the huge JPEG make 13 photos, each read in four ways: 52
        // benchmarks. The lambda captures by value, as the loop variables are gone when it runs.
        for (std::size_t i = 0; i < g_photos.size(); ++i)
            for (const Path path : { Path::Thumbnail, Path::View, Path::PrintPreview, Path::DisplayPreview })
                benchmark::RegisterBenchmark(
                    (std::string("PhotoReadPeak/") + g_photos[i].name + "/" + pathName(path)).c_str(),
                    [i, path](benchmark::State& state) { PhotoReadPeak(state, i, path); })
                    ->Iterations(1)
                    ->Unit(benchmark::kMillisecond);
        // Has to run inside this block, while the folder and the pictures in it still exist.
        status = runRegisteredBenchmarks(argc, argv);
    }
    return status;
}
