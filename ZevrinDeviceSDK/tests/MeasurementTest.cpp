/*
 * Builds measurements with the framework's builder, wraps them and checks what Measurement and
 * MeasurementRep read back, including the exceptions for bad input. buildMeasurement hands over
 * one reference, so its results are wrapped with true and the wrapper gives that reference back.
 * The fixture compares the framework's live object count before and after each test, so a leftover
 * object fails a test whose own expectations hold. Several tests share one seven-colour reflective
 * reading and depend on its order.
 */
#include "Measurement.h"
#include "DeviceConstants.h"
#include "SdkTestSupport.h"

namespace {

using ZevrinDevice::Measurement;
using ZevrinDevice::MeasurementRep;

using MeasurementReadBackTest = SdkTest;

// A reflective reading under all three conditions, as the spectrophotometers deliver it.
ZVMeasurementRef reflectiveM0M1M2(const char* mode = "Reflective")
{
    // The order matters to the tests: Spectral sits at 0, 3 and 5, Lab at 1, 4 and 6, XYZ only at
    // 2. They count seven colours and expect the first Lab under M0 and the last under M2, so
    // adding or moving an entry changes their expected values.
    return buildMeasurement(mode,
        {
            { "Spectral", spectrum(0.10), "M0", true },
            { "Lab", { 95.1, -0.4, 2.2 }, "M0" },
            { "XYZ", { 88.1, 91.4, 75.0 }, "M0" },
            { "Spectral", spectrum(0.20), "M1", true },
            { "Lab", { 94.9, -0.3, 1.1 }, "M1" },
            { "Spectral", spectrum(0.30), "M2", true },
            { "Lab", { 94.8, -0.3, -1.0 }, "M2" },
        });
}

TEST_F(MeasurementReadBackTest, ModesReadBackAsTheirTexts)
{
    const char* modes[] = { "Reflective", "OBC", "Emissive", "Ambient" };
    for (const char* mode : modes) {
        Measurement m(buildMeasurement(mode, { { "XYZ", { 1, 2, 3 } } }), true);
        EXPECT_EQ(m.mode(), mode);
    }
    Measurement noMode(buildMeasurement(nullptr, {}), true);
    EXPECT_EQ(noMode.mode(), "") << "no mode reads as empty";
    EXPECT_EQ(noMode.representationCount(), 0u);
    EXPECT_TRUE(noMode.availableColorspaceRepresentations().empty());
}

TEST_F(MeasurementReadBackTest, ColourSpacesAreNamedOnceInOrderOfFirstOccurrence)
{
    Measurement m(reflectiveM0M1M2(), true);
    EXPECT_EQ(m.representationCount(), 7u);
    EXPECT_EQ(m.availableColorspaceRepresentations(), (std::vector<std::string> { "Spectral", "Lab", "XYZ" }));
    // Compares handles, not contents: the wrapper at index i must hold the very object the
    // framework returns for i.
    for (size_t i = 0; i < m.representationCount(); ++i) {
        EXPECT_EQ(m.representationAtIndex(i).typeRef(),
            ZVMeasurementGetColorAtIndex(static_cast<ZVMeasurementRef>(const_cast<void*>(m.typeRef())), ZVIndex(i)))
            << "the framework's order";
    }
}

TEST_F(MeasurementReadBackTest, RepresentationsOfOneSpaceCarryTheirIlluminationCondition)
{
    Measurement m(reflectiveM0M1M2("OBC"), true);
    const std::vector<MeasurementRep> spectra = m.representationsForColorspace("Spectral");
    ASSERT_EQ(spectra.size(), 3u);
    const std::string conditions[] = { ZevrinDevice::kZVDeviceIlluminationM0, ZevrinDevice::kZVDeviceIlluminationM1,
        ZevrinDevice::kZVDeviceIlluminationM2 };
    const double levels[] = { 0.10, 0.20, 0.30 };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(spectra[i].colorspace(), "Spectral");
        EXPECT_EQ(spectra[i].attributeForKey(ZevrinDevice::kZVDeviceAttributeIllumination), conditions[i]);
        // Comparing doubles exactly works because both sides come from the same spectrum()
        // arithmetic and the values must pass through unchanged. The range below fits them: 380 to
        // 730 in steps of 10 gives 350 / 10 + 1 = 36 values.
        EXPECT_EQ(spectra[i].values(), spectrum(levels[i]));
        const ZevrinDevice::SpectralRange range = spectra[i].spectralRange();
        EXPECT_EQ(range.first, 380.0);
        EXPECT_EQ(range.last, 730.0);
        EXPECT_EQ(range.increment, 10.0);
    }
    EXPECT_EQ(m.representationsForColorspace("Lab").size(), 3u);
    EXPECT_EQ(m.representationsForColorspace("XYZ").size(), 1u);
    EXPECT_TRUE(m.representationsForColorspace("lab").empty()) << "names compare exactly";

    // The singular lookup returns the first match, here index 1. A missing attribute reads as an
    // empty string, whereas asking for a spectral range the colour does not have throws.
    const MeasurementRep lab = m.representationForColorspace("Lab");
    EXPECT_EQ(lab.values(), (std::vector<double> { 95.1, -0.4, 2.2 })) << "the first Lab, under M0";
    EXPECT_EQ(lab.attributeForKey("NoSuchKey"), "");
    EXPECT_EQ(thrownMessage([&] { lab.spectralRange(); }), "NULL value") << "Lab has no spectral range";
}

TEST_F(MeasurementReadBackTest, EmissiveAndAmbientReadingsCarryChromaticityAndLux)
{
    Measurement emissive(buildMeasurement("Emissive",
                             {
                                 { "XYZ", { 95.0, 100.0, 108.9 } },
                                 { "yxY", { 0.329, 0.3127, 100.0 } },
                                 { "Spectral", spectrum(0.5), nullptr, true },
                             }),
        true);
    EXPECT_EQ(emissive.availableColorspaceRepresentations(), (std::vector<std::string> { "XYZ", "yxY", "Spectral" }));
    EXPECT_EQ(emissive.representationForColorspace("yxY").values(), (std::vector<double> { 0.329, 0.3127, 100.0 }));
    EXPECT_EQ(
        emissive.representationForColorspace("XYZ").attributeForKey(ZevrinDevice::kZVDeviceAttributeIllumination), "")
        << "emissive data has no illumination condition";
    // An absent colour space throws here, while representationsForColorspace answers it with an
    // empty vector.
    EXPECT_EQ(thrownMessage([&] { emissive.representationForColorspace("LUX"); }), "NULL value");

    Measurement ambient(buildMeasurement("Ambient", { { "LUX", { 312.5 } }, { "XYZ", { 1, 2, 3 } } }), true);
    EXPECT_EQ(ambient.mode(), "Ambient");
    EXPECT_EQ(ambient.representationForColorspace("LUX").values().at(0), 312.5);
    EXPECT_EQ(ambient.representationForColorspace("LUX").colorspace(), "LUX");

    Measurement empty(buildMeasurement("Emissive", { { "XYZ", {} } }), true);
    EXPECT_TRUE(empty.representationAtIndex(0).values().empty()) << "no values, an empty vector";
}

TEST_F(MeasurementReadBackTest, IndexesPastTheCountAreOutOfBounds)
{
    Measurement m(reflectiveM0M1M2(), true);
    EXPECT_EQ(thrownMessage([&] { m.representationAtIndex(7); }), "Out of bounds");
    // size_t(-1) is the largest size_t; a bounds check that made the index signed, or added one
    // before comparing, would let it through. Index 6 is the last of the seven and must not throw.
    EXPECT_EQ(thrownMessage([&] { m.representationAtIndex(size_t(-1)); }), "Out of bounds");
    EXPECT_EQ(thrownMessage([&] { m.representationAtIndex(6); }), "<none>");
}

TEST_F(MeasurementReadBackTest, EveryMemberOfADeallocatedWrapperThrowsNullTypeRef)
{
    Measurement m(reflectiveM0M1M2(), true);
    // Fetched while m still has its handle. It holds a reference of its own, so it needs its own
    // deallocate() to become null.
    MeasurementRep rep = m.representationAtIndex(0);
    m.deallocate();
    rep.deallocate();
    const std::function<void()> members[] = {
        [&] { m.mode(); },
        [&] { m.representationCount(); },
        [&] { m.representationAtIndex(0); },
        [&] { m.representationForColorspace("Lab"); },
        [&] { m.representationsForColorspace("Lab"); },
        [&] { m.availableColorspaceRepresentations(); },
        [&] { rep.values(); },
        [&] { rep.attributeForKey("Illumination"); },
        [&] { rep.colorspace(); },
        [&] { rep.spectralRange(); },
    };
    for (const auto& member : members)
        EXPECT_EQ(thrownMessage(member), "NULL ZVTypeRef");
}

TEST_F(MeasurementReadBackTest, TheExceptionNamesItsPlaceAndLogsIt)
{
    Measurement m(reflectiveM0M1M2(), true);
    MeasurementRep lab = m.representationForColorspace("Lab");
    // Capturing starts after the lookup and just before the throwing call, so the single line
    // expected below belongs to this exception.
    LogCapture log;
    try {
        lab.spectralRange();
        FAIL() << "no exception";
    } catch (const ZevrinDevice::DeviceException& e) {
        EXPECT_STREQ(e.what(), "NULL value");
        EXPECT_EQ(e.message(), "NULL value");
        EXPECT_EQ(e.file(), "MeasurementRep.h");
        // The whole signature is compared, so changing the return type, namespace or const of
        // spectralRange() changes this text. The line number need only be positive, and the
        // expected log text is assembled from the exception itself, so moving the function within
        // its header needs no edit here.
        EXPECT_EQ(
            e.function(), "const ZevrinDevice::SpectralRange ZevrinDevice::MeasurementRep::spectralRange() const");
        EXPECT_GT(e.line(), 0);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0],
            "DeviceException in 'MeasurementRep.h' at line " + std::to_string(e.line()) + " in function '"
                + e.function() + "'");
        EXPECT_EQ(log.levels()[0], ZVLogGetLevel()) << "written at the framework's current level";
    }
}

TEST_F(MeasurementReadBackTest, CopiesOfRepresentationsOutliveTheirMeasurement)
{
    std::vector<MeasurementRep> kept;
    {
        Measurement m(reflectiveM0M1M2(), true);
        // m is destroyed at the end of this block, so the reads below work only if each kept
        // wrapper holds its own reference.
        kept = m.representationsForColorspace("Lab");
    }
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[2].attributeForKey("Illumination"), "M2");
    EXPECT_EQ(kept[2].values(), (std::vector<double> { 94.8, -0.3, -1.0 }));
}

TEST_F(MeasurementReadBackTest, CachedConstantsAreTheFrameworkTexts)
{
    EXPECT_EQ(ZevrinDevice::kZVDeviceAttributeIllumination, ZVStringGetCString(::kZVDeviceAttributeIllumination));
    EXPECT_EQ(ZevrinDevice::kZVDeviceIlluminationM0, ZVStringGetCString(::kZVDeviceIlluminationM0));
    EXPECT_EQ(ZevrinDevice::kZVDeviceIlluminationM1, ZVStringGetCString(::kZVDeviceIlluminationM1));
    EXPECT_EQ(ZevrinDevice::kZVDeviceIlluminationM2, ZVStringGetCString(::kZVDeviceIlluminationM2));
    EXPECT_EQ(ZevrinDevice::kZVDeviceHardwareRevision, ZVStringGetCString(::kZVDeviceHardwareRevision));
    EXPECT_EQ(spectrelDeviceIdentifier, ZVStringGetCString(::kZVDeviceIdentifierSpectrel));
    EXPECT_EQ(lm3DeviceIdentifier, "lm3");
    EXPECT_NE(ZevrinDevice::kZVDeviceIlluminationM0, ZevrinDevice::kZVDeviceIlluminationM1);
}

} // namespace

TEST_F(MeasurementReadBackTest, IntegerAttributesReadTheirDecimalValue)
{
    // buildMeasurement sets no attribute but Illumination, so the builder is driven directly.
    // Attributes go to the colour added last, which is why the colour comes first.
    ZVMeasurementBuilderRef b = ZVMeasurementBuilderCreate("Reflective");
    const double lab[] = { 50, 0, 0 };
    ZVMeasurementBuilderAddColor(b, "Lab", lab, 3);
    ZVMeasurementBuilderSetAttribute(b, "Row", "12");
    ZVMeasurementBuilderSetAttribute(b, "Column", "-3 of 8");
    ZVMeasurementBuilderSetAttribute(b, "Name", "A1");
    Measurement m(ZVMeasurementBuilderCopyMeasurement(b), true);
    ZVRelease(b);
    const MeasurementRep rep = m.representationAtIndex(0);
    // A leading signed number is read and the rest ignored, so "-3 of 8" gives -3. Text without a
    // leading number and an absent key both give 0, so a 0 does not prove that the attribute
    // exists.
    EXPECT_EQ(rep.intAttributeForKey("Row"), 12);
    EXPECT_EQ(rep.intAttributeForKey("Column"), -3);
    EXPECT_EQ(rep.intAttributeForKey("Name"), 0);
    EXPECT_EQ(rep.intAttributeForKey("Absent"), 0);
}
