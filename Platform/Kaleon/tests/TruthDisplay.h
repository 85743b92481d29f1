// A display made with LittleCMS for the display profile tests and benchmarks: primaries near Adobe
// RGB, a gamma of its own per channel (2.3, 2.4, 2.35), a white near 6800 K at 220 cd/m2 and a
// neutral black of 0.25 cd/m2.
#ifndef KALEON_TRUTHDISPLAY_H
#define KALEON_TRUTHDISPLAY_H

#include <lcms2.h>

#include <array>
#include <memory>

// A LittleCMS RGB profile gives the display's relative colour, un-adapted from D50 to its own white
// and scaled above its black.
class TruthDisplay {
public:
    using Vec = std::array<double, 3>;
    struct ProfileClose {
        void operator()(void* p) const { cmsCloseProfile(p); }
    };
    using IccProfile = std::unique_ptr<void, ProfileClose>;
    static constexpr double kWhite = 220.0;
    static constexpr double kBlack = 0.25;

    TruthDisplay()
    {
        cmsWhitePointFromTemp(&m_whiteXyY, 6800);
        const cmsCIExyYTRIPLE primaries { { 0.639, 0.331, 1 }, { 0.212, 0.708, 1 }, { 0.151, 0.061, 1 } };
        cmsToneCurve* curves[3]
            = { cmsBuildGamma(nullptr, 2.3), cmsBuildGamma(nullptr, 2.4), cmsBuildGamma(nullptr, 2.35) };
        m_profile.reset(cmsCreateRGBProfile(&m_whiteXyY, &primaries, curves));
        for (cmsToneCurve* c : curves)
            cmsFreeToneCurve(c);
        IccProfile xyz(cmsCreateXYZProfile());
        m_toXyz = cmsCreateTransform(m_profile.get(), TYPE_RGB_DBL, xyz.get(), TYPE_XYZ_DBL,
            INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE);
        cmsxyY2XYZ(&m_white, &m_whiteXyY);
    }
    ~TruthDisplay() { cmsDeleteTransform(m_toXyz); }
    TruthDisplay(const TruthDisplay&) = delete;
    TruthDisplay& operator=(const TruthDisplay&) = delete;

    // Absolute XYZ of drives 0..1.
    Vec show(const Vec& rgb) const
    {
        cmsCIEXYZ d50;
        cmsDoTransform(m_toXyz, rgb.data(), &d50, 1);
        cmsCIEXYZ own;
        cmsAdaptToIlluminant(&own, cmsD50_XYZ(), &m_white, &d50);
        return { kBlack * m_white.X + (kWhite - kBlack) * own.X, kBlack + (kWhite - kBlack) * own.Y,
            kBlack * m_white.Z + (kWhite - kBlack) * own.Z };
    }

private:
    cmsCIExyY m_whiteXyY {};
    cmsCIEXYZ m_white {};
    IccProfile m_profile;
    cmsHTRANSFORM m_toXyz = nullptr;
};

#endif
