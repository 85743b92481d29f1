// The conversion path against a plain integration written here, and under eight threads at once.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

#include "EngineTestSupport.h"
#include "SpectralData.h"

namespace {

using ConversionPathTest = EngineTest;

// unique_ptr calls its deleter only for a handle that is not null, so a failed create needs no
// check before release.
struct IlluminantDeleter {
    void operator()(_ZVIlluminant* i) const { ZVIlluminantRelease(i); }
};
using Illuminant = std::unique_ptr<_ZVIlluminant, IlluminantDeleter>;
struct DefinitionDeleter {
    void operator()(_ZVColorSpaceDefinition* d) const { ZVColorSpaceDefinitionRelease(d); }
};
using Definition = std::unique_ptr<_ZVColorSpaceDefinition, DefinitionDeleter>;

// The name is more than a label for messages: the reflective test passes it to the engine to
// choose the illuminant by name, so it must be one the engine accepts.
struct Standard {
    ZVIlluminantType type;
    const char* name;
};
// The array test below picks entries 0, 2, 5 and 15 (D50, D65, A and F12) by position, so a change
// of order changes what it covers.
const Standard kStandards[] = { { kZVIlluminantD50, "D50" }, { kZVIlluminantD55, "D55" }, { kZVIlluminantD65, "D65" },
    { kZVIlluminantD75, "D75" }, { kZVIlluminantTungsten, "Tungsten" }, { kZVIlluminantA, "A" },
    { kZVIlluminantE, "E" }, { kZVIlluminantF1, "F1" }, { kZVIlluminantF2, "F2" }, { kZVIlluminantF3, "F3" },
    { kZVIlluminantF7, "F7" }, { kZVIlluminantF8, "F8" }, { kZVIlluminantF9, "F9" }, { kZVIlluminantF10, "F10" },
    { kZVIlluminantF11, "F11" }, { kZVIlluminantF12, "F12" } };

// The instruments' two layouts, every 10 nm.
struct Layout {
    int first;
    int count;
    // The last wavelength, inclusive: 380 + 10 * 35 = 730 for 36 samples, 400 + 10 * 30 = 700 for
    // 31.
    int last() const { return first + 10 * (count - 1); }
};
const Layout kLayouts[] = { { 380, 36 }, { 400, 31 } };

// Reflectances and radiances of several shapes: flat, ramps, a narrow peak, a smooth wave.
std::vector<std::vector<double>> fixedSpectra(int count)
{
    std::vector<std::vector<double>> spectra;
    for (int shape = 0; shape < 5; ++shape) {
        std::vector<double> s(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            // Runs from 0 at the first sample to 1 at the last, so a shape spans any layout. It
            // needs a count of at least 2, or the division is 0 / 0.
            const double t = double(i) / (count - 1);
            switch (shape) {
            case 0:
                s[size_t(i)] = 0.5;
                break;
            case 1:
                s[size_t(i)] = 0.02 + 0.9 * t;
                break;
            case 2:
                s[size_t(i)] = 0.95 - 0.9 * t;
                break;
            case 3:
                // One sample stands out, so a shift by a single wavelength shows in the result.
                // With 36 samples it is index 18, which is 560 nm from 380; with 31 it is index
                // 15, 550 nm from 400.
                s[size_t(i)] = i == count / 2 ? 0.8 : 0.03;
                break;
            default:
                // Stays between 0.05 and 0.85, so it can serve as a reflectance as well as a
                // light.
                s[size_t(i)] = 0.45 + 0.4 * std::sin(7.0 * t + 0.3);
                break;
            }
        }
        spectra.push_back(s);
    }
    return spectra;
}

struct Xyz {
    double x, y, z;
};

const kaleon::data::Table3& observerTable(ZVObserverType observer)
{
    return observer == kZVObserver2Degree ? kaleon::data::cie1931Observer() : kaleon::data::cie1964Observer();
}

// The three observer values at a wavelength, which must lie in the table and on its step: a table
// from 360 nm by 5 would give row 4 for 380. The result points into the table.
const double* cmf(const kaleon::data::Table3& t, int nm)
{
    return t.rows[(nm - t.first) / t.step];
}

// The illuminant at the layout's wavelengths, read back through the interface.
std::vector<double> illuminantAt(ZVIlluminantType type, const Layout& layout)
{
    KLStatus st = -1;
    Illuminant illuminant(ZVIlluminantCreateForStandard(type, &st));
    // Asks for exactly the layout's samples, so that e[i] and r[i] in plainReflective belong to
    // the same wavelength.
    Color curve(ZVComputeIlluminantCurve(illuminant.get(), layout.first, layout.last(), 10, &st));
    EXPECT_EQ(st, KL_SUCCESS) << type;
    return coordsOf(curve.get());
}

// CIE 15 reflective tristimulus on the samples' own wavelengths, the perfect white at Y = 100.
Xyz plainReflective(const std::vector<double>& r, const std::vector<double>& e, ZVObserverType observer, int first)
{
    // e must hold at least as many values as r, both starting at the wavelength first.
    const auto& t = observerTable(observer);
    double x = 0, y = 0, z = 0, k = 0;
    for (size_t i = 0; i < r.size(); ++i) {
        const double* c = cmf(t, first + 10 * int(i));
        x += e[i] * c[0] * r[i];
        y += e[i] * c[1] * r[i];
        z += e[i] * c[2] * r[i];
        // Sums the illuminant against y alone, without the reflectance. It is the Y of a perfect
        // white before scaling.
        k += e[i] * c[1];
    }
    // Dividing by k sets the scale, so the illuminant's own level drops out: a flat reflectance of
    // 0.5 gives Y = 50 under every illuminant.
    return { 100 * x / k, 100 * y / k, 100 * z / k };
}

// Km times the radiance integrated against the 2 degree observer every 10 nm.
Xyz plainEmissive(const std::vector<double>& radiance, int first)
{
    const auto& t = observerTable(kZVObserver2Degree);
    double x = 0, y = 0, z = 0;
    for (size_t i = 0; i < radiance.size(); ++i) {
        const double* c = cmf(t, first + 10 * int(i));
        // The factor 10 is the sample distance in nm. It matters here because, unlike in the
        // reflective sum, no division cancels it.
        x += radiance[i] * c[0] * 10;
        y += radiance[i] * c[1] * 10;
        z += radiance[i] * c[2] * 10;
    }
    // 683.002 is Km in lm/W, which turns the weighted radiance into absolute values; Y is then a
    // luminance and is not scaled to 100.
    return { 683.002 * x, 683.002 * y, 683.002 * z };
}

// CIE Lab relative to the given white. The colour equal to the white has f = 1 three times and
// gives exactly 100, 0, 0.
std::vector<double> plainLab(const Xyz& c, const Xyz& white)
{
    const auto f = [](double t) {
        // The exact fractions make the two branches meet: at t = 216 / 24389 the cube root is 6 /
        // 29, and the line gives (8 + 16) / 116, which is the same.
        const double epsilon = 216.0 / 24389.0, kappa = 24389.0 / 27.0;
        return t > epsilon ? std::cbrt(t) : (kappa * t + 16) / 116;
    };
    const double fx = f(c.x / white.x), fy = f(c.y / white.y), fz = f(c.z / white.z);
    return { 116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz) };
}

void expectClose(const std::vector<double>& got, const std::vector<double>& want, const std::string& what)
{
    // The loop indexes both vectors, so the sizes must agree first. A failed ASSERT here leaves
    // this helper only, not the test that called it.
    ASSERT_EQ(got.size(), want.size()) << what;
    // The tolerance is relative for values above 1 and absolute below: 5e-11 around 50, but 1e-12
    // around 0, where a and b of neutral colours lie.
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-12 * std::max(1.0, std::abs(want[i]))) << what << " coordinate " << i;
}

Color spectral(const std::vector<double>& samples, const Layout& layout)
{
    KLStatus st = -1;
    // The range has to fit the number of samples: (last - first) / 10 + 1 of them.
    const ZVSpectralRange range { double(layout.first), double(layout.last()), 10 };
    Color c(ZVColorCreate(samples.data(), samples.size(), kZVColorSpaceSpectral, &range, &st));
    EXPECT_EQ(st, KL_SUCCESS);
    return c;
}

// Checks three ways into the engine against the same expected Lab, for each standard illuminant,
// both observers and both layouts: one colour, an array, and raw samples with the illuminant's
// name.
TEST_F(ConversionPathTest, ReflectiveSpectraMatchAPlainIntegration)
{
    KLStatus st = -1;
    for (const Layout& layout : kLayouts) {
        const auto spectra = fixedSpectra(layout.count);
        // The colours own the handles collected beside them, so this vector must outlive every use
        // of handles.
        std::vector<Color> colors;
        std::vector<ZVColorRef> handles;
        for (const auto& s : spectra) {
            colors.push_back(spectral(s, layout));
            handles.push_back(colors.back().get());
        }
        for (const Standard& standard : kStandards) {
            // The weights come from the engine itself, so this test checks the integration and the
            // Lab step, not the illuminant tables.
            const std::vector<double> e = illuminantAt(standard.type, layout);
            Illuminant illuminant(ZVIlluminantCreateForStandard(standard.type, &st));
            for (const ZVObserverType observer : { kZVObserver2Degree, kZVObserver10Degree }) {
                const std::string what = std::string(standard.name) + (observer == kZVObserver2Degree ? " 2" : " 10")
                    + " degrees, " + std::to_string(layout.count) + " samples";
                // Made anew for each pair, so no setting carries over from the pair before.
                Definition def(ZVCreateD502degLabColorSpaceDefinition());
                ZVSetColorSpaceDefinitionIlluminant(def.get(), illuminant.get(), &st);
                ZVSetColorSpaceDefinitionObserverCurve(def.get(), observer, &st);
                ZVColorRef* labs
                    = ZVConvertColorsWithColorSpaceDefinition(handles.data(), handles.size(), def.get(), &st);
                ASSERT_EQ(st, KL_SUCCESS) << what;
                // The white is a reflectance of 1 at each wavelength under the same illuminant and
                // observer, so its Y is 100. A flat 0.5 then has Y / Yn = 0.5 and L = 116 * 0.7937
                // - 16, about 76.07.
                const Xyz white = plainReflective(std::vector<double>(e.size(), 1.0), e, observer, layout.first);
                for (size_t k = 0; k < spectra.size(); ++k) {
                    const auto want = plainLab(plainReflective(spectra[k], e, observer, layout.first), white);
                    Color one(ZVConvertColorWithColorSpaceDefinition(handles[k], def.get(), &st));
                    expectClose(coordsOf(one.get()), want, what + ", one colour");
                    expectClose(coordsOf(labs[k]), want, what + ", array");
                    // This call takes the samples, the name and the observer's angle in degrees
                    // directly, with neither a colour nor a definition made beforehand.
                    Color named(ZVConvertSpectralToLabWithIlluminant(spectra[k].data(), standard.name,
                        observer == kZVObserver2Degree ? 2 : 10, layout.first, layout.last(), 10, &st));
                    expectClose(coordsOf(named.get()), want, what + ", by name");
                }
                // Gives back the colours and the array together, so it needs the same count as the
                // conversion.
                ZVColorArrayRelease(labs, handles.size());
            }
        }
        // The engine's own reflective XYZ is under D50 with the 2 degree observer.
        const std::vector<double> d50 = illuminantAt(kZVIlluminantD50, layout);
        for (const auto& s : spectra) {
            // No wavelengths are passed, only the number of samples. The expected values place 36
            // samples from 380 nm and 31 from 400 nm.
            Color xyz(ZVConvertSpectralToXyz(s.data(), nullptr, kZVMeasurementReflective, s.size(), &st));
            const Xyz want = plainReflective(s, d50, kZVObserver2Degree, layout.first);
            expectClose(coordsOf(xyz.get()), { want.x, want.y, want.z }, "reflective XYZ");
        }
    }
}

// Checks lights in two steps: their absolute XYZ, then their Lab relative to a white point set on
// the colour.
TEST_F(ConversionPathTest, EmissiveSpectraMatchAPlainIntegration)
{
    KLStatus st = -1;
    Definition def(ZVCreateD502degLabColorSpaceDefinition());
    for (const Layout& layout : kLayouts) {
        const auto spectra = fixedSpectra(layout.count);
        // The flat spectrum serves as the white, so the first spectrum of each layout is its own
        // white and has to give Lab 100, 0, 0.
        const Xyz white = plainEmissive(spectra[0], layout.first);
        const double whiteXyz[3] = { white.x, white.y, white.z };
        for (const auto& s : spectra) {
            const std::string what = std::to_string(layout.count) + " samples";
            const Xyz want = plainEmissive(s, layout.first);
            Color xyz(ZVConvertSpectralToXyz(s.data(), nullptr, kZVMeasurementEmissive, s.size(), &st));
            expectClose(coordsOf(xyz.get()), { want.x, want.y, want.z }, what + ", XYZ");

            Color light = spectral(s, layout);
            // Both settings belong to the colour, not to the definition, which is why one
            // definition serves all the lights here.
            ZVColorSetEmmisive(light.get(), true, &st);
            ZVColorSetWhitePoint(light.get(), whiteXyz, &st);
            Color lab(ZVConvertColorWithColorSpaceDefinition(light.get(), def.get(), &st));
            // Light and white both carry the factor 683.002, which cancels in the ratios, so Lab
            // does not depend on the absolute level.
            expectClose(coordsOf(lab.get()), plainLab(want, white), what + ", Lab to its white");
        }
    }
}

// Checks that each colour of an array result can be released by itself, whichever thread does it,
// without harming a copy that is still held.
TEST_F(ConversionPathTest, ArrayResultsAreReleasedOneByOneInAnyOrderAndThread)
{
    KLStatus st = -1;
    const auto spectra = fixedSpectra(36);
    std::vector<Color> inputs;
    std::vector<ZVColorRef> handles;
    // The five spectra take turns, so the 700 inputs hold only five different values but are 700
    // separate colours.
    for (int i = 0; i < 700; ++i) {
        inputs.push_back(spectral(spectra[size_t(i) % spectra.size()], kLayouts[0]));
        handles.push_back(inputs.back().get());
    }
    Definition def(ZVCreateD502degLabColorSpaceDefinition());
    ZVColorRef* labs = ZVConvertColorsWithColorSpaceDefinition(handles.data(), handles.size(), def.get(), &st);
    ASSERT_EQ(st, KL_SUCCESS);
    const std::vector<double> first = coordsOf(labs[0]);
    // Copied before labs[0] is released in the loop below; it is compared with the saved
    // coordinates once all the others are gone.
    Color kept(ZVColorCopy(labs[0], &st));
    // Every other colour here, the rest on another thread, the array itself last.
    for (size_t i = 0; i < handles.size(); i += 2)
        ZVColorRelease(labs[i]);
    // The join ends the other thread's releases before the array is deleted, since that thread
    // still reads the handles from it.
    std::thread([&] {
        for (size_t i = 1; i < handles.size(); i += 2)
            ZVColorRelease(labs[i]);
    }).join();
    // Frees the array of handles alone. ZVColorArrayRelease would release the colours a second
    // time.
    delete[] labs;
    EXPECT_EQ(coordsOf(kept.get()), first);

    // A conversion that fails half way gives back what it made.
    Color cmyk = makeColor({ 0, 0, 0, 0 }, kZVColorSpaceCMYK);
    // Near the middle of the 700, so 351 convertible colours stand before the one that cannot be
    // converted. The replaced colour is still owned by inputs.
    handles[351] = cmyk.get();
    // The call as a whole fails: null instead of a partly filled array, so there is nothing to
    // release here.
    EXPECT_EQ(ZVConvertColorsWithColorSpaceDefinition(handles.data(), handles.size(), def.get(), &st), nullptr);
    EXPECT_EQ(st, KL_COLORSPACE_NOTSUPPORTED);
}

// The bits of a colour's coordinates, so that equal means equal to the last bit.
std::vector<uint64_t> bitsOf(ZVColorRef c)
{
    std::vector<uint64_t> bits;
    for (double v : coordsOf(c)) {
        uint64_t b;
        // Copying the bytes is the defined way to see a double's bits. The comparison is stricter
        // than == on doubles: 0.0 and -0.0 are equal as numbers but differ here.
        std::memcpy(&b, &v, sizeof b);
        bits.push_back(b);
    }
    return bits;
}

// Requires the same bits, not just close values, from an array call and from single calls, so a
// different order of additions in one of the two could already fail.
TEST_F(ConversionPathTest, ArrayCallsGiveTheBitsOfSingleCalls)
{
    KLStatus st = -1;
    // Reflectances of both layouts mixed so that neighbours differ, one on a layout of the weight
    // cache, lights with their white, and colorimetric colours; an odd count leaves one at the end.
    std::vector<Color> inputs;
    // The layout changes after every three colours: 0 to 2 have 36 samples, 3 to 5 have 31, and so
    // on. The shape changes with each colour.
    for (int i = 0; i < 61; ++i) {
        const Layout& layout = kLayouts[(i / 3) % 2];
        inputs.push_back(spectral(fixedSpectra(layout.count)[size_t(i) % 5], layout));
    }
    // 81 samples are needed for 380 to 780 nm by 5: 400 / 5 + 1.
    const std::vector<double> fine = fixedSpectra(81)[4];
    const ZVSpectralRange fineRange { 380, 780, 5 };
    inputs.emplace_back(ZVColorCreate(fine.data(), fine.size(), kZVColorSpaceSpectral, &fineRange, &st));
    const double lightWhite[3] = { 95, 100, 108 };
    for (int i = 0; i < 3; ++i) {
        Color light = spectral(fixedSpectra(36)[size_t(i)], kLayouts[0]);
        ZVColorSetEmmisive(light.get(), true, &st);
        ZVColorSetWhitePoint(light.get(), lightWhite, &st);
        inputs.push_back(std::move(light));
    }
    inputs.push_back(makeColor({ 52.5, -12.25, 30.125 }, kZVColorSpaceLab));
    inputs.push_back(makeColor({ 41.2, 35.7, 12.9 }, kZVColorSpaceXYZ));
    inputs.push_back(makeColor({ 60, 40, 200 }, kZVColorSpaceLCh));
    inputs.push_back(spectral(fixedSpectra(36)[3], kLayouts[0]));
    std::vector<ZVColorRef> handles, adaptable; // the adapted form takes no LCh
    for (const Color& c : inputs) {
        handles.push_back(c.get());
        // Leaves out the single LCh colour, so positions in adaptable differ from those in handles
        // after it. The two results must each be read with their own list.
        if (ZVColorGetColorSpace(c.get(), &st) != kZVColorSpaceLCh)
            adaptable.push_back(c.get());
    }
    // 61 reflectances, one fine spectrum, three lights, three colorimetric colours and a last
    // spectrum make 69. Whoever adds an input has to add two or the check fails.
    ASSERT_EQ(handles.size() % 2, 1u);

    std::vector<std::pair<std::string, Definition>> definitions;
    // Four illuminants with two observers give eight Lab definitions; sRGB below is the ninth.
    for (const Standard& standard : { kStandards[0], kStandards[2], kStandards[5], kStandards[15] }) {
        Illuminant illuminant(ZVIlluminantCreateForStandard(standard.type, &st));
        for (const ZVObserverType observer : { kZVObserver2Degree, kZVObserver10Degree }) {
            Definition def(ZVCreateD502degLabColorSpaceDefinition());
            ZVSetColorSpaceDefinitionIlluminant(def.get(), illuminant.get(), &st);
            ZVSetColorSpaceDefinitionObserverCurve(def.get(), observer, &st);
            definitions.emplace_back(
                std::string("Lab ") + standard.name + (observer == kZVObserver2Degree ? " 2" : " 10"), std::move(def));
        }
    }
    definitions.emplace_back("sRGB", Definition(ZVCreate_sRGB_ColorSpaceDefinition()));
    Illuminant d65(ZVIlluminantCreateForStandard(kZVIlluminantD65, &st));

    for (const auto& [name, def] : definitions) {
        ZVColorRef* all = ZVConvertColorsWithColorSpaceDefinition(handles.data(), handles.size(), def.get(), &st);
        ASSERT_EQ(st, KL_SUCCESS) << name;
        for (size_t i = 0; i < handles.size(); ++i) {
            Color one(ZVConvertColorWithColorSpaceDefinition(handles[i], def.get(), &st));
            ASSERT_EQ(st, KL_SUCCESS) << name << ", colour " << i;
            EXPECT_EQ(bitsOf(all[i]), bitsOf(one.get())) << name << ", colour " << i;
        }
        ZVColorArrayRelease(all, handles.size());

        // Goes through the same definitions again with an adaptation from D65, so the adapted path
        // is held to the same rule.
        ZVColorRef* adapted = ZVConvertColorsWithColorSpaceDefinitionAndChromaticAdaptation(
            adaptable.data(), adaptable.size(), d65.get(), def.get(), kZVAdaptationBradford, &st);
        ASSERT_EQ(st, KL_SUCCESS) << name;
        for (size_t i = 0; i < adaptable.size(); ++i) {
            // The single result comes from the same function with an array of one, so this
            // compares a long call with a short one.
            ZVColorRef single[1] = { adaptable[i] };
            ZVColorRef* alone = ZVConvertColorsWithColorSpaceDefinitionAndChromaticAdaptation(
                single, 1, d65.get(), def.get(), kZVAdaptationBradford, &st);
            ASSERT_EQ(st, KL_SUCCESS) << name << ", colour " << i;
            EXPECT_EQ(bitsOf(adapted[i]), bitsOf(alone[0])) << name << ", adapted colour " << i;
            ZVColorArrayRelease(alone, 1);
        }
        ZVColorArrayRelease(adapted, adaptable.size());
    }
}

// One conversion job: a spectrum under an illuminant and observer, on a layout of its own.
struct Job {
    // Borrowed, not owned: the illuminant must live until the last conversion of the job has
    // finished.
    ZVIlluminantRef illuminant;
    ZVObserverType observer;
    std::vector<double> samples;
    ZVSpectralRange range;
};

// Converts the job's spectrum plainly and with CAT02 adaptation and returns both sets of
// coordinates and the last status in one vector, so that two runs compare with a single ==. It may
// run on several threads at once, as it writes only to objects it makes itself.
std::vector<double> convert(const Job& job, ZVColorSpaceDefinitionRef shared)
{
    KLStatus st = -1;
    Color c(ZVColorCreate(job.samples.data(), job.samples.size(), kZVColorSpaceSpectral, &job.range, &st));
    Definition own(ZVCreateD502degLabColorSpaceDefinition());
    // With a shared definition the job's illuminant and observer are not set on it, for other
    // threads are reading it. Results from a shared and an own definition therefore have different
    // expected values.
    ZVColorSpaceDefinitionRef def = shared;
    if (!def) {
        def = own.get();
        ZVSetColorSpaceDefinitionIlluminant(def, job.illuminant, &st);
        ZVSetColorSpaceDefinitionObserverCurve(def, job.observer, &st);
    }
    Color lab(ZVConvertColorWithColorSpaceDefinition(c.get(), def, &st));
    std::vector<double> out = coordsOf(lab.get());
    ZVColorRef one[1] = { c.get() };
    ZVColorRef* adapted = ZVConvertColorsWithColorSpaceDefinitionAndChromaticAdaptation(
        one, 1, job.illuminant, def, kZVAdaptationCAT02, &st);
    // A failed adaptation adds no coordinates, but its status still goes in at the end, so a
    // failure differs from a success and the vector is never empty.
    if (adapted) {
        for (double v : coordsOf(adapted[0]))
            out.push_back(v);
        ZVColorArrayRelease(adapted, 1);
    }
    out.push_back(double(st));
    return out;
}

// Computes all jobs on one thread first, then repeats them on eight threads and requires exactly
// equal results, while further spectra keep changing what the engine has cached.
TEST_F(ConversionPathTest, EightThreadsGetTheSingleThreadResults)
{
    KLStatus st = -1;
    std::vector<Illuminant> illuminants;
    for (const ZVIlluminantType type : { kZVIlluminantD50, kZVIlluminantD65, kZVIlluminantA, kZVIlluminantF11 })
        illuminants.emplace_back(ZVIlluminantCreateForStandard(type, &st));
    illuminants.emplace_back(ZVIlluminantCreateForDaylight(5750, &st));
    // Made here and first used by all threads at once.
    const std::vector<double> lamp = fixedSpectra(36)[4];
    Color lampColor(ZVColorCreate(lamp.data(), lamp.size(), kZVColorSpaceSpectral, nullptr, &st));
    illuminants.emplace_back(ZVIlluminantCreateForCustom(lampColor.get(), &st));
    // Uses the custom illuminant made last, and is set up completely before any thread starts;
    // afterwards it is only read.
    Definition shared(ZVCreateD502degLabColorSpaceDefinition());
    ZVSetColorSpaceDefinitionIlluminant(shared.get(), illuminants.back().get(), &st);

    // The instruments' layouts and two that go through the weight cache.
    const ZVSpectralRange ranges[] = { { 380, 730, 10 }, { 400, 700, 10 }, { 380, 780, 5 }, { 400, 700, 20 } };
    std::vector<Job> jobs;
    for (size_t i = 0; i < 48; ++i) {
        const ZVSpectralRange& r = ranges[i % 4];
        // Gives 36, 31, 81 and 16 samples for the four ranges. Rounding keeps a quotient just
        // under a whole number from losing a sample.
        const int count = int(std::lround((r.last - r.first) / r.interval)) + 1;
        // Illuminant, observer, shape and range follow i with periods 6, 3, 5 and 4. The whole
        // pattern repeats after 60, so the 48 jobs all differ.
        jobs.push_back({ illuminants[i % illuminants.size()].get(),
            i % 3 == 0 ? kZVObserver10Degree : kZVObserver2Degree, fixedSpectra(count)[i % 5], r });
    }
    // Expected results of both kinds, indexed by job: with the shared definition and with one made
    // for the job.
    std::vector<std::vector<double>> alone, alongsideShared;
    for (const Job& job : jobs) {
        alongsideShared.push_back(convert(job, shared.get()));
        alone.push_back(convert(job, nullptr));
    }

    constexpr int kThreads = 8;
    // Sized before the threads start. Each thread then writes to its own element only, so no lock
    // is needed.
    std::vector<std::vector<std::vector<double>>> got(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                for (size_t k = 0; k < jobs.size(); ++k) {
                    // Half the threads share one definition; the others make their own per colour.
                    const bool useShared = t % 2 == 0;
                    // Each thread starts at another job, so different jobs run side by side:
                    // thread 3 begins with job 3 and, at k = 47, does job 50 % 48 = 2.
                    std::vector<double> v
                        = convert(jobs[(k + size_t(t)) % jobs.size()], useShared ? shared.get() : nullptr);
                    // The first round stores the results and later rounds must repeat them. A
                    // difference empties the entry, which can then never equal an expected result,
                    // as those hold at least the status. EXPECT is thus left to the main thread.
                    if (round == 0)
                        got[size_t(t)].push_back(v);
                    else if (v != got[size_t(t)][k])
                        got[size_t(t)][k].clear();
                }
                // Custom spectra of their own fill the weight cache until it starts over.
                const std::vector<double> own(81, 0.3 + 0.01 * (t * 20 + round));
                const ZVSpectralRange range { 380, 780, 5 };
                KLStatus local = -1;
                Color spd(ZVColorCreate(own.data(), own.size(), kZVColorSpaceSpectral, &range, &local));
                Illuminant custom(ZVIlluminantCreateForCustom(spd.get(), &local));
                for (int n = 0; n < 3; ++n) {
                    // Each step drops one sample and 5 nm together: 81 samples to 780, 80 to 775,
                    // 79 to 770. One illuminant is thus used on three layouts.
                    Job job { custom.get(), kZVObserver2Degree, fixedSpectra(81 - n)[1], { 380, 780 - 5.0 * n, 5 } };
                    convert(job, nullptr);
                }
            }
        });
    }
    // All threads have to end before got is read and before the shared definition and the
    // illuminants go out of scope.
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(got[size_t(t)].size(), jobs.size());
        for (size_t k = 0; k < jobs.size(); ++k) {
            // The same shift as in the threads, to find which job stands at place k of thread t.
            const size_t job = (k + size_t(t)) % jobs.size();
            // Even threads used the shared definition and odd ones their own, so each is held to
            // its own list of expected results.
            EXPECT_EQ(got[size_t(t)][k], t % 2 == 0 ? alongsideShared[job] : alone[job])
                << "thread " << t << " job " << job;
        }
    }
}

} // namespace
