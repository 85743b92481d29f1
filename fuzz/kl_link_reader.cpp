// The device-link reader: the input is a whole file handed to ZVLinkOpen, then its curves and
// table are read as the colour-mode job reads them.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "Kaleon/Kaleon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VelquorFuzz::prepare();
    const std::string path = (VelquorFuzz::privateFolder() + "/link.icc").toStdString();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    const bool written = std::fwrite(data, 1, size, f) == size;
    std::fclose(f);
    if (!written)
        return 0;
    KLStatus st = KL_SUCCESS;
    ZVUniStringRef file = ZVUniStringCreate(path.c_str());
    ZVLinkRef link = ZVLinkOpen(file, &st);
    ZVUniStringRelease(file);
    if (link) {
        (void)ZVGetLinkInputColorSpace(link, &st);
        (void)ZVGetLinkOutputColorSpace(link, &st);
        const double* values = nullptr;
        int count = 0, grid = 0;
        double sum = 0;
        if (ZVGetLinkInputCurve(link, &values, &count, &st))
            for (int i = 0; i < count; ++i)
                sum += values[i];
        if (ZVGetLinkRenderedData(link, &values, &count, &grid, &st))
            for (int i = 0; i < count; ++i)
                sum += values[i];
        if (sum < 0)
            std::abort();
        ZVLinkClose(link, &st);
    }
    unlink(path.c_str());
    return 0;
}
