// What the TIFF readers share: libtiff's messages kept off the terminal while a file is read (a
// refusal is told by the reader itself), and a handle that closes its file.
#ifndef PICTUREFORMAT_TIFFQUIET_H
#define PICTUREFORMAT_TIFFQUIET_H

#include <tiffio.h>

#include <cstdarg>

namespace pictureformat {

inline void silentTiff(const char*, const char*, va_list) { }

struct TiffQuiet {
    TIFFErrorHandler error = TIFFSetErrorHandler(silentTiff);
    TIFFErrorHandler warning = TIFFSetWarningHandler(silentTiff);
    TiffQuiet() = default;
    TiffQuiet(const TiffQuiet&) = delete;
    TiffQuiet& operator=(const TiffQuiet&) = delete;
    ~TiffQuiet()
    {
        TIFFSetErrorHandler(error);
        TIFFSetWarningHandler(warning);
    }
};

struct TiffClose {
    void operator()(TIFF* t) const { TIFFClose(t); }
};

} // namespace pictureformat

#endif
