// Test printers and measurement helpers for the printer profile builds: a foreign CMYK profile
// that Debian ships, and an ink model of our own for 5 to 8 inks, both independent of the builder.
#ifndef KALEON_PRINTERBUILDSUPPORT_H
#define KALEON_PRINTERBUILDSUPPORT_H

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Kaleon/Kaleon.h"

inline const char* foreignCmykProfile()
{
    static const char* const path = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
    return std::ifstream(path).good() ? path : nullptr;
}

struct LabPatch {
    std::vector<double> device; // engine scale
    cmsCIELab lab;
};

// A printer through a device profile: absolute colorimetric device -> Lab D50, with Gaussian noise.
inline std::vector<LabPatch> printThroughProfile(const char* profilePath,
    const std::vector<std::vector<double>>& device, double noise, unsigned seed,
    const std::function<double(double)>& dotGain = {})
{
    cmsHPROFILE p = cmsOpenProfileFromFile(profilePath, "r");
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    const bool rgb = cmsGetColorSpace(p) == cmsSigRgbData;
    cmsHTRANSFORM t = cmsCreateTransform(
        p, rgb ? TYPE_RGB_DBL : TYPE_CMYK_DBL, lab, TYPE_Lab_DBL, INTENT_ABSOLUTE_COLORIMETRIC, cmsFLAGS_NOCACHE);
    std::mt19937 random(seed);
    std::normal_distribution<double> gauss(0.0, noise);
    std::vector<LabPatch> out;
    for (const std::vector<double>& d : device) {
        double in[4];
        for (size_t i = 0; i < d.size() && i < 4; ++i) {
            double v = rgb ? d[i] / 255.0 : d[i];
            if (dotGain)
                v = rgb ? v : 100.0 * dotGain(v / 100.0);
            in[i] = v;
        }
        cmsCIELab l;
        cmsDoTransform(t, in, &l, 1);
        if (noise > 0) {
            l.L += gauss(random);
            l.a += gauss(random);
            l.b += gauss(random);
        }
        out.push_back({ d, l });
    }
    cmsDeleteTransform(t);
    cmsCloseProfile(lab);
    cmsCloseProfile(p);
    return out;
}

// An ink printer of our own for 5 to 8 inks: Yule-Nielsen spectral-free mixing on XYZ with a dot
// gain per ink and a little trapping loss where inks overprint.
struct TestInkPrinter {
    std::vector<cmsCIELab> solids; // C, M, Y, K, extras
    cmsCIELab paper { 94.0, 0.5, -3.0 };

    static TestInkPrinter withExtras(int extras)
    {
        TestInkPrinter p;
        p.solids = { { 56, -36, -51 }, { 48, 74, -4 }, { 89, -5, 90 }, { 18, 0.5, 0.5 } };
        const cmsCIELab more[4] = { { 64, 58, 76 }, { 55, -68, 22 }, { 33, 46, -66 }, { 73, 33, 86 } };
        for (int i = 0; i < extras; ++i)
            p.solids.push_back(more[i]);
        return p;
    }

    cmsCIELab lab(const std::vector<double>& percent) const
    {
        const double n = 1.7;
        cmsCIEXYZ paperXyz;
        cmsLab2XYZ(cmsD50_XYZ(), &paperXyz, &paper);
        double acc[3] = { std::pow(paperXyz.X, 1 / n), std::pow(paperXyz.Y, 1 / n), std::pow(paperXyz.Z, 1 / n) };
        double total = 0;
        for (size_t i = 0; i < solids.size(); ++i) {
            const double c = std::clamp(percent[i] / 100.0, 0.0, 1.0);
            const double a = c + 0.18 * c * (1 - c) * (1 + 0.2 * double(i % 3)); // dot gain
            total += a;
            cmsCIEXYZ ink;
            cmsLab2XYZ(cmsD50_XYZ(), &ink, &solids[i]);
            const double ratio[3] = { std::pow(ink.X / paperXyz.X, 1 / n), std::pow(ink.Y / paperXyz.Y, 1 / n),
                std::pow(ink.Z / paperXyz.Z, 1 / n) };
            for (int k = 0; k < 3; ++k)
                acc[k] *= 1 - a + a * ratio[k];
        }
        const double trap = 1.0 + 0.02 * std::max(0.0, total - 1.0);
        cmsCIEXYZ xyz { std::pow(acc[0], n) * trap, std::pow(acc[1], n) * trap, std::pow(acc[2], n) * trap };
        cmsCIELab out;
        cmsXYZ2Lab(cmsD50_XYZ(), &out, &xyz);
        return out;
    }
};

// The CMYK and Lab columns of a characterisation set (CGATS), read by field names.
inline std::vector<LabPatch> readCharacterisation(const std::string& path)
{
    std::vector<LabPatch> out;
    cmsHANDLE it8 = cmsIT8LoadFromFile(nullptr, path.c_str());
    if (!it8)
        return out;
    const int sets = int(cmsIT8GetPropertyDbl(it8, "NUMBER_OF_SETS"));
    const char* fields[7] = { "CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K", "LAB_L", "LAB_A", "LAB_B" };
    int column[7];
    for (int f = 0; f < 7; ++f)
        column[f] = cmsIT8FindDataFormat(it8, fields[f]);
    if (std::all_of(column, column + 7, [](int c) { return c >= 0; }))
        for (int i = 0; i < sets; ++i) {
            LabPatch p;
            for (int f = 0; f < 4; ++f)
                p.device.push_back(cmsIT8GetDataRowColDbl(it8, i, column[f]));
            p.lab = { cmsIT8GetDataRowColDbl(it8, i, column[4]), cmsIT8GetDataRowColDbl(it8, i, column[5]),
                cmsIT8GetDataRowColDbl(it8, i, column[6]) };
            out.push_back(p);
        }
    cmsIT8Free(it8);
    return out;
}

struct Errors {
    double mean = 0, max = 0;
};

// One patch in five held out, picked by a multiplicative hash of its index (charts list their ramps
// interleaved, so every fifth patch would hold out a whole ramp); corners of device space (every
// channel none or full) always train, since no fit can know them from the others.
inline bool heldOut(size_t i)
{
    return ((uint32_t(i) * 2654435761u) >> 16) % 5 == 0;
}

inline void split(const std::vector<LabPatch>& all, std::vector<LabPatch>& train, std::vector<LabPatch>& test)
{
    for (size_t i = 0; i < all.size(); ++i) {
        const bool corner
            = std::all_of(all[i].device.begin(), all[i].device.end(), [](double v) { return v <= 0.0 || v >= 100.0; });
        (heldOut(i) && !corner ? test : train).push_back(all[i]);
    }
}

// Held-out error of a profile: absolute colorimetric device -> Lab through LittleCMS, dE00.
inline Errors heldOutError(const std::string& profile, const std::vector<LabPatch>& patches)
{
    Errors e;
    cmsHPROFILE p = cmsOpenProfileFromFile(profile.c_str(), "r");
    if (!p)
        return { 1e9, 1e9 };
    const cmsColorSpaceSignature space = cmsGetColorSpace(p);
    const int channels = int(cmsChannelsOf(space));
    const bool rgb = space == cmsSigRgbData;
    const cmsUInt32Number format = rgb ? TYPE_RGB_DBL
        : space == cmsSigCmykData
        ? TYPE_CMYK_DBL
        : cmsUInt32Number(FLOAT_SH(1) | COLORSPACE_SH(PT_MCH1 + channels - 1) | CHANNELS_SH(channels) | BYTES_SH(0));
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM t = cmsCreateTransform(p, format, lab, TYPE_Lab_DBL, INTENT_ABSOLUTE_COLORIMETRIC, cmsFLAGS_NOCACHE);
    for (const LabPatch& patch : patches) {
        std::vector<double> in(patch.device);
        if (rgb)
            for (double& v : in)
                v /= 255.0;
        cmsCIELab out;
        cmsDoTransform(t, in.data(), &out, 1);
        const double d = cmsCIE2000DeltaE(&out, &patch.lab, 1, 1, 1);
        e.mean += d / double(patches.size());
        e.max = std::max(e.max, d);
    }
    cmsDeleteTransform(t);
    cmsCloseProfile(lab);
    cmsCloseProfile(p);
    return e;
}

#endif
