// What the TIFF readers share: libtiff's messages kept off the terminal while a file is read, its
// first error kept for the reason a refusal gives (which the caller logs), and a handle that closes
// its file.
#ifndef PICTUREFORMAT_TIFFQUIET_H
#define PICTUREFORMAT_TIFFQUIET_H

#include <tiffio.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "FileSave/PlainFile.h"
#include "PictureFormat/PictureFormat.h"

namespace pictureformat {

// The first error libtiff gave on this thread since the innermost TiffQuiet began.
inline std::string& tiffFirstError()
{
    thread_local std::string text;
    return text;
}

inline void silentTiff(const char*, const char*, va_list) { }

inline void keptTiffError(const char* module, const char* format, va_list args)
{
    std::string& kept = tiffFirstError();
    if (!kept.empty())
        return;
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    kept = module && *module ? std::string(module) + ": " + text : std::string(text);
}

struct TiffQuiet {
    TIFFErrorHandler error = TIFFSetErrorHandler(keptTiffError);
    TIFFErrorHandler warning = TIFFSetWarningHandler(silentTiff);
    TiffQuiet() { tiffFirstError().clear(); }
    TiffQuiet(const TiffQuiet&) = delete;
    TiffQuiet& operator=(const TiffQuiet&) = delete;
    ~TiffQuiet()
    {
        TIFFSetErrorHandler(error);
        TIFFSetWarningHandler(warning);
    }
    const std::string& firstError() const { return tiffFirstError(); }
};

// libtiff reading the file at path, opened through the plain-file door: a FIFO or a device is
// refused before libtiff waits on it. options may be null.
inline TIFF* openPlainTiff(const char* path, const char* mode, TIFFOpenOptions* options = nullptr)
{
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    const int fd = filesave::openPlainFile(path, status);
    if (fd < 0)
        return nullptr;
    // libtiff closes the descriptor with the handle, not when the open fails.
    TIFF* tif = TIFFFdOpenExt(fd, path, mode, options);
    if (!tif)
        ::close(fd);
    return tif;
}

// libtiff reading the picture already open, through a descriptor of its own: the path is not
// opened again. options may be null.
inline TIFF* openPlainTiff(const PictureFile& picture, const char* mode, TIFFOpenOptions* options = nullptr)
{
    const int fd = picture.descriptor();
    if (fd < 0)
        return nullptr;
    TIFF* tif = TIFFFdOpenExt(fd, QFile::encodeName(picture.path()).constData(), mode, options);
    if (!tif)
        ::close(fd);
    return tif;
}

struct TiffClose {
    void operator()(TIFF* t) const { TIFFClose(t); }
};

} // namespace pictureformat

#endif
