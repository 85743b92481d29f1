// Chart arrays owned by the patch-set tests, and what the tests read off them.
#ifndef KALEON_PATCHSETTESTSUPPORT_H
#define KALEON_PATCHSETTESTSUPPORT_H

#include <string>
#include <vector>

#include "EngineTestSupport.h"

struct InkLimitDeleter {
    void operator()(_ZVInkLimit* l) const { ZVInkLimitRelease(l); }
};
using InkLimit = std::unique_ptr<_ZVInkLimit, InkLimitDeleter>;

inline InkLimit makeInkLimit(ZVColorSpace space, int limit)
{
    KLStatus st = -1;
    InkLimit l(ZVInkLimitCreate(space, limit, &st));
    EXPECT_EQ(st, KL_SUCCESS);
    return l;
}

// The colours an engine chart call returned, released with the array.
struct Chart {
    ZVColorRef* colors = nullptr;
    int count = 0;
    KLStatus status = -1;

    Chart() = default;
    Chart(const Chart&) = delete;
    Chart& operator=(const Chart&) = delete;
    ~Chart() { ZVReleaseChart(colors, static_cast<unsigned long>(count)); }

    std::vector<std::vector<double>> values() const
    {
        std::vector<std::vector<double>> out;
        for (int i = 0; i < count; ++i)
            out.push_back(coordsOf(colors[i]));
        return out;
    }
};

// A value of the colour's "Location" map; "<none>" without map or key.
inline std::string locationValue(ZVColorRef color, const char* key)
{
    KLStatus st = -1;
    String name(ZVUniStringCreate("Location"));
    ZVNameValueMapRef map = ZVColorGetUserMap(color, name.get(), &st);
    if (!map)
        return "<none>";
    String k(ZVUniStringCreate(key));
    ZVUniStringRef value = ZVNameValueMapGetValue(map, k.get(), &st);
    std::string text = value ? ZVUniStringToUtf8(value) : "<none>";
    ZVNameValueMapRelease(map);
    return text;
}

#endif
