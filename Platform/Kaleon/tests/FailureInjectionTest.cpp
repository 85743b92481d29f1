/*
 * Arms the engine's failure switch for one creating function after another and checks that the
 * call hands back nothing, reports the injected status and leaves the count of live handles as it
 * was. The inputs are built first, while no failure is armed, and are shared by a table of small
 * callables. One loop arms, calls and compares for each table entry. Two functions that take no
 * status argument are checked separately at the end, and the fixture then confirms that the whole
 * test left no handle behind.
 */
#include <functional>

#include "EngineTestSupport.h"

namespace {

using FailureInjectionTest = EngineTest;

// Each call, asked to fail, returns the injected status and creates nothing; the next call works.
TEST_F(FailureInjectionTest, EveryCreatingCallReportsTheInjectedStatus)
{
    KLStatus st = -1;
    // makeColor() goes through ZVColorCreate, which is itself in the table, so the inputs have to
    // exist before the loop arms anything.
    Color lab = makeColor({ 50, 10, 10 }, kZVColorSpaceLab);
    Color xyz = makeColor({ 40, 30, 20 }, kZVColorSpaceXYZ);
    Color spectral = makeColor(std::vector<double>(36, 0.5), kZVColorSpaceSpectral);
    // Borrowed handles: "spectral" stays the owner, and the array must not be released.
    ZVColorRef spectra[] = { spectral.get() };
    const std::vector<double> samples(36, 0.5);
    // This handle and "def" are raw and released by hand at the end. The checks in this test are
    // therefore EXPECT_, because an ASSERT_ would return early and leak both.
    ZVIlluminantRef d65 = ZVIlluminantCreateForStandard(kZVIlluminantD65, &st);
    ZVColorSpaceDefinitionRef def = ZVCreateD502degLabColorSpaceDefinition();
    String key(ZVUniStringCreate("k"));
    ZVNameValueMapRef map = ZVNameValueMapCreate(&st);
    ZVColorAddUserMap(lab.get(), key.get(), map, &st);
    // The test gives up its own handle once the map is attached to the colour, otherwise the
    // fixture would count it as leaked.
    ZVNameValueMapRelease(map);

    struct Case {
        const char* function;
        // Releasing inside the callable keeps the handle count right even if the switch does not
        // fire and a real object comes back.
        std::function<bool(KLStatus*)> call; // true when it created something, which it then released
    };
    // The pointer is compared after the release but not dereferenced. In the expected case it is
    // null, so the release functions get null here as a matter of course.
    auto color = [](ZVColorRef c) {
        ZVColorRelease(c);
        return c != nullptr;
    };
    // The length has to be the one passed to the conversion, which is 1 in every use below.
    auto colors = [](ZVColorRef* c, unsigned long n) {
        ZVColorArrayRelease(c, n);
        return c != nullptr;
    };
    // The name arms the switch, so it must be exactly that of the function its callable runs. With
    // another name the status would not be 33.
    const Case cases[] = {
        { "ZVColorCreate", [&](KLStatus* s) { return color(ZVColorCreate(samples.data(), 3, 0, nullptr, s)); } },
        { "ZVColorCopy", [&](KLStatus* s) { return color(ZVColorCopy(lab.get(), s)); } },
        { "ZVConvertColor", [&](KLStatus* s) { return color(ZVConvertColor(lab.get(), kZVColorSpaceXYZ, s)); } },
        { "ZVConvertColorWithColorSpaceDefinition",
            [&](KLStatus* s) { return color(ZVConvertColorWithColorSpaceDefinition(xyz.get(), def, s)); } },
        { "ZVConvertColorsWithColorSpaceDefinition",
            [&](KLStatus* s) { return colors(ZVConvertColorsWithColorSpaceDefinition(spectra, 1, def, s), 1); } },
        { "ZVConvertColorsWithColorSpaceDefinitionAndChromaticAdaptation",
            [&](KLStatus* s) {
                return colors(
                    ZVConvertColorsWithColorSpaceDefinitionAndChromaticAdaptation(spectra, 1, d65, def, 2, s), 1);
            } },
        { "ZVConvertLabToLch", [&](KLStatus* s) { return color(ZVConvertLabToLch(lab.get(), s)); } },
        { "ZVConvertSpectralToLabWithIlluminant",
            [&](KLStatus* s) {
                return color(ZVConvertSpectralToLabWithIlluminant(samples.data(), "D50", 2, 380, 730, 10, s));
            } },
        { "ZVConvertSpectralToSrgb",
            [&](KLStatus* s) { return color(ZVConvertSpectralToSrgb(samples.data(), "D50", 2, 380, 730, 10, s)); } },
        { "ZVConvertSpectralToXyz",
            [&](KLStatus* s) {
                return color(ZVConvertSpectralToXyz(samples.data(), nullptr, kZVMeasurementReflective, 36, s));
            } },
        { "ZVConvertDisplayMeasurmentsToD50Lab",
            [&](KLStatus* s) {
                ZVColorRef in[] = { xyz.get() };
                return colors(ZVConvertDisplayMeasurmentsToD50Lab(in, 1, xyz.get(), nullptr, s), 1);
            } },
        { "ZVComputeIlluminantCurve",
            [&](KLStatus* s) { return color(ZVComputeIlluminantCurve(d65, 380, 730, 10, s)); } },
        { "ZVIlluminantCreateForStandard",
            [&](KLStatus* s) {
                ZVIlluminantRef i = ZVIlluminantCreateForStandard(kZVIlluminantA, s);
                ZVIlluminantRelease(i);
                return i != nullptr;
            } },
        { "ZVIlluminantCreateForDaylight",
            [&](KLStatus* s) {
                ZVIlluminantRef i = ZVIlluminantCreateForDaylight(5000, s);
                ZVIlluminantRelease(i);
                return i != nullptr;
            } },
        { "ZVIlluminantCreateForCustom",
            [&](KLStatus* s) {
                ZVIlluminantRef i = ZVIlluminantCreateForCustom(spectral.get(), s);
                ZVIlluminantRelease(i);
                return i != nullptr;
            } },
        { "ZVNameValueMapCreate",
            [&](KLStatus* s) {
                ZVNameValueMapRef m = ZVNameValueMapCreate(s);
                ZVNameValueMapRelease(m);
                return m != nullptr;
            } },
        { "ZVColorGetUserMap",
            [&](KLStatus* s) {
                ZVNameValueMapRef got = ZVColorGetUserMap(lab.get(), key.get(), s);
                ZVNameValueMapRelease(got);
                return got != nullptr;
            } },
        { "ZVProfileFromPathCreate",
            [&](KLStatus* s) {
                // The path is just "k", so a null profile alone would prove little. The status 33
                // shows that the switch answered and not the attempt to open a file.
                ZVProfileRef p = ZVProfileFromPathCreate(key.get(), s);
                ZVProfileRelease(p);
                return p != nullptr;
            } },
    };
    for (const Case& c : cases) {
        // Armed right before the call, so that no other engine call comes between the two.
        KLTestFailNextCall(c.function, 33);
        KLStatus injected = -1;
        // Taken anew for every entry, so a leak is reported under the function that caused it.
        const long before = KLTestLiveHandleCount();
        EXPECT_FALSE(c.call(&injected)) << c.function;
        EXPECT_EQ(injected, 33) << c.function;
        EXPECT_EQ(KLTestLiveHandleCount(), before) << c.function;
    }
    // The switch fires once: the same calls work again.
    KLStatus after = -1;
    // ZVColorCopy was made to fail in the loop with the same colour, so success here shows that
    // nothing stayed armed for it.
    Color copy(ZVColorCopy(lab.get(), &after));
    EXPECT_EQ(after, KL_SUCCESS);

    // These functions have no status argument, so null is the only sign of failure and they do not
    // fit the table.
    KLTestFailNextCall("ZVCreate_sRGB_ColorSpaceDefinition", 1);
    EXPECT_EQ(ZVCreate_sRGB_ColorSpaceDefinition(), nullptr);
    KLTestFailNextCall("ZVUniStringCreate", 1);
    EXPECT_EQ(ZVUniStringCreate("x"), nullptr);

    ZVIlluminantRelease(d65);
    ZVColorSpaceDefinitionRelease(def);
}

} // namespace
