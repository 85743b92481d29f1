// The plain-text trace files the discovery and the pre-calibration leave beside their data, and the
// Yxy-to-XYZ step both take their readings through.
#ifndef MERIDELDDC_TRACEFILE_H
#define MERIDELDDC_TRACEFILE_H

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>

#include "ColorMath.h"

namespace meridel {

struct FileCloser {
    void operator()(FILE* f) const
    {
        if (f)
            std::fclose(f);
    }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Null (and the writes skipped) when the file cannot be opened.
inline File openTraceFile(const std::string& path, const char* mode)
{
    return File(path.empty() ? nullptr : std::fopen(path.c_str(), mode));
}

inline void trace(const File& file, const char* format, ...) __attribute__((format(printf, 2, 3)));
inline void trace(const File& file, const char* format, ...)
{
    if (!file)
        return;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(file.get(), format, arguments);
    va_end(arguments);
}

inline void toXYZ(const dYxy& reading, double xyz[3])
{
    const double Yxy[3] = { reading.Y, reading.x, reading.y };
    Yxy2XYZ(Yxy, xyz);
}

} // namespace meridel

#endif
