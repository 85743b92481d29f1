// The printer optimiser's reader of a source profile's embedded document: the input is the raw
// 'ZVcx' tag of an otherwise valid CMYK printer profile, which ZVProfileCreateOptimizedAdv reads
// for the source's parameters and for the measurement set it merges ("M2_Measurement").
#include <lcms2.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Kaleon/Kaleon.h"

namespace {

// A small printer of our own: three levels per ink, Lab from a multiplicative mix.
struct Chart {
    std::vector<ZVColorRef> targets, measured;
    Chart() = default;
    Chart(const Chart&) = delete;
    Chart& operator=(const Chart&) = delete;
    Chart(Chart&&) = default;
    ~Chart()
    {
        for (ZVColorRef c : targets)
            ZVColorRelease(c);
        for (ZVColorRef c : measured)
            ZVColorRelease(c);
    }
};

const Chart& chart()
{
    static const Chart made = []() {
        Chart c;
        KLStatus st = KL_SUCCESS;
        const double solids[4][3]
            = { { 0.15, 0.25, 0.7 }, { 0.6, 0.2, 0.35 }, { 0.8, 0.85, 0.1 }, { 0.03, 0.03, 0.03 } };
        for (int i = 0; i < 81; ++i) {
            double device[4], xyz[3] = { 0.96, 1.0, 0.82 };
            for (int k = 0, rest = i; k < 4; ++k, rest /= 3) {
                device[k] = 50.0 * (rest % 3);
                const double a = device[k] / 100.0;
                for (int j = 0; j < 3; ++j)
                    xyz[j] *= 1 - a + a * solids[k][j];
            }
            cmsCIEXYZ in { xyz[0], xyz[1], xyz[2] };
            cmsCIELab lab;
            cmsXYZ2Lab(cmsD50_XYZ(), &lab, &in);
            const double l[3] = { lab.L, lab.a, lab.b };
            c.targets.push_back(ZVColorCreate(device, 4, kZVColorSpaceCMYK, nullptr, &st));
            c.measured.push_back(ZVColorCreate(l, 3, kZVColorSpaceLab, nullptr, &st));
        }
        return c;
    }();
    return made;
}

ZVProfilePrinterParamsRef smallParams(ZVColorSpace space)
{
    KLStatus st = KL_SUCCESS;
    ZVProfilePrinterParamsRef params = ZVProfilePrinterParamsCreate(&st);
    ZVProfilePrinterParamsSetColorSpace(params, space, &st);
    ZVProfilePrinterParamsSetTableSizeAToBWithEnum(params, 1, kZVColorSpaceCMYK, &st);
    ZVProfilePrinterParamsSetTableSizeBToAWithEnum(params, 1, &st);
    return params;
}

// The source profile's bytes, built once.
const std::vector<uint8_t>& sourceBytes()
{
    static const std::vector<uint8_t> bytes = []() {
        std::vector<uint8_t> out;
        const std::string path = (VelquorFuzz::privateFolder() + "/source.icc").toStdString();
        KLStatus st = KL_SUCCESS;
        ZVProfilePrinterParamsRef params = smallParams(kZVColorSpaceCMYK);
        ZVUniStringRef file = ZVUniStringCreate(path.c_str());
        const Chart& c = chart();
        ZVDeviceProfileRelease(ZVCxf3CreateProfileAdv(
            nullptr, c.targets.data(), c.measured.data(), file, int(c.targets.size()), params, nullptr, nullptr, &st));
        ZVUniStringRelease(file);
        ZVProfilePrinterParamsRelease(params);
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            uint8_t buffer[4096];
            size_t n = 0;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
                out.insert(out.end(), buffer, buffer + n);
            std::fclose(f);
        }
        return out;
    }();
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VelquorFuzz::prepare();
    const std::vector<uint8_t>& source = sourceBytes();
    if (source.empty())
        return 0;
    cmsHPROFILE profile = cmsOpenProfileFromMem(source.data(), cmsUInt32Number(source.size()));
    if (!profile)
        return 0;
    cmsWriteRawTag(profile, cmsTagSignature(KL_CXF_TAG_SIGNATURE), data, cmsUInt32Number(size));
    const std::string in = (VelquorFuzz::privateFolder() + "/documented.icc").toStdString();
    const std::string out = (VelquorFuzz::privateFolder() + "/optimised.icc").toStdString();
    const bool saved = cmsSaveProfileToFile(profile, in.c_str());
    cmsCloseProfile(profile);
    if (!saved)
        return 0;
    KLStatus st = KL_SUCCESS;
    ZVCxf3ProcessFileParamsRef process = ZVCxf3ProcessFileParamsCreate(&st);
    ZVNameValueMapRef names = ZVNameValueMapCreate(&st);
    ZVUniStringRef key = ZVUniStringCreate("M2MeasurementsObjectType");
    ZVUniStringRef value = ZVUniStringCreate("M2_Measurement");
    ZVNameValueMapAddValue(names, key, value, &st);
    ZVCxf3ProcessFileParamsSetColorGroupNames(process, names, &st);
    ZVCxf3ProcessFileParamsSetSelectedColorGroupName(process, key, &st);
    ZVProfilePrinterParamsRef params = smallParams(kZVColorSpaceUnset);
    ZVProfilePrinterParamsSetEnableCxfData(params, true, &st);
    ZVUniStringRef from = ZVUniStringCreate(in.c_str()), to = ZVUniStringCreate(out.c_str());
    const Chart& c = chart();
    // A third of the chart measured again.
    std::vector<ZVColorRef> t, m;
    for (size_t i = 0; i < c.targets.size(); i += 3) {
        t.push_back(c.targets[i]);
        m.push_back(c.measured[i]);
    }
    ZVDeviceProfileRelease(ZVProfileCreateOptimizedAdv(
        from, t.data(), m.data(), to, int(t.size()), params, nullptr, nullptr, process, &st));
    ZVUniStringRelease(from);
    ZVUniStringRelease(to);
    ZVProfilePrinterParamsRelease(params);
    ZVUniStringRelease(key);
    ZVUniStringRelease(value);
    ZVNameValueMapRelease(names);
    ZVCxf3ProcessFileParamsRelease(process);
    unlink(in.c_str());
    unlink(out.c_str());
    return 0;
}
