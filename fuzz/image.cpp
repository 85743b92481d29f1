// Image files through the engine's image loading: TIFF by libtiff, PNG by Qt's reader, JPEG by
// libjpeg; read shrunk, PNG and TIFF row by row (libpng, libtiff) and JPEG scaled while decoded
// (libjpeg); and the same file
// given a profile, as the checker-chart proof embeds one into its saved TIFF.
#include <lcms2.h>

#include <QFileInfo>

#include <cstddef>
#include <cstdint>

#include "FuzzEngine.h"
#include "FuzzSupport.h"
#include "Kaleon/KLImage.h"
#include "Kaleon/KLString.h"

namespace {
// Where the rows' bytes go, so reading them is not optimised away.
volatile unsigned g_rowBytes = 0;

// A valid profile beside the inputs, written once.
QString embeddedProfile(const QString& besideInput)
{
    static QString path;
    if (path.isEmpty()) {
        path = QFileInfo(besideInput).absolutePath() + QStringLiteral("/embedded-srgb.icc");
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        cmsSaveProfileToFile(srgb, path.toUtf8().constData());
        cmsCloseProfile(srgb);
    }
    return path;
}

// Under each name a picture of the program has: only the reader that the name and the content both
// name may read it, every other name is refused before a reader sees it.
void readAs(const std::uint8_t* data, std::size_t size, const QString& fileName)
{
    const QString path = VelquorFuzz::writeInput(data, size, fileName);

    KLStatus status = 0;
    ZVUniStringRef name = ZVUniStringCreate(path.toUtf8().constData());
    ZVKaleonImageRef image = ZVKaleonImageCreateFromFile(name, 0, &status);
    if (image) {
        const int height = ZVKaleonImageGetHeight(image);
        const int rowBytes = ZVKaleonImageGetWidth(image) * ZVKaleonImageGetSamplesPerPixel(image);
        ZVKaleonImageGetColorSpace(image);
        ZVKaleonImageGetICCProfileSize(image);
        // The first and last rows are read to their ends.
        for (int y : { 0, height - 1 })
            if (const unsigned char* row = ZVKaleonImageGetRowPointer(image, y))
                g_rowBytes += row[0] + row[rowBytes - 1];
        ZVKaleonImageRelease(image);
    }
    // Shrunk as the previews read it: into a few pixels, and at most its own size.
    for (const int bound : { 3, 4096 }) {
        ZVKaleonImageRef shrunk = ZVKaleonImageCreateFromFileFittingIn(name, bound, bound, 0, &status);
        if (shrunk) {
            const int height = ZVKaleonImageGetHeight(shrunk);
            const int rowBytes = ZVKaleonImageGetWidth(shrunk) * ZVKaleonImageGetSamplesPerPixel(shrunk);
            for (int y : { 0, height - 1 })
                if (const unsigned char* row = ZVKaleonImageGetRowPointer(shrunk, y))
                    g_rowBytes += row[0] + row[rowBytes - 1];
            ZVKaleonImageRelease(shrunk);
        }
    }
    ZVUniStringRef profile = ZVUniStringCreate(embeddedProfile(path).toUtf8().constData());
    ZVImageEmbedProfile(name, profile, name, &status);
    ZVUniStringRelease(profile);
    ZVUniStringRelease(name);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    const long handles = KLTestLiveHandleCount();
    for (const char* fileName : { "image.tif", "image.png", "image.jpg" })
        readAs(data, size, QString::fromLatin1(fileName));
    VelquorFuzz::checkLiveHandles(handles, "image");
    return 0;
}
