// Spectral values: wavelength ranges, the percent scale, the sample-count check, fitting to other
// ranges, engine colours, device measurements and calibration standards.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "DeviceException.h"
#include "Kaleon/KLColor.h"
#include "MeasuredColorTestSupport.h"
#include "ProfilesDirectory.h"
#include "SpectralColorValue.h"
#include "ZevrinStandard/ZVCalTransform.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using namespace ZVCT;

namespace {

using SpectralValueTest = MeasuredColorTestBase;

// The constructor takes count, first wavelength and interval; the last wavelength is derived as
// first + (count - 1) x interval, so here 380 + 35 x 10 = 730. This is also the range a default
// SpectralColorValue has, which is why 36 samples can be set without naming a range.
const SpectralRange range36(36, 380.0, 10.0);
// Ends at 400 + 30 x 10 = 700, so it lies inside range36: two samples fewer at the start and three
// fewer at the end.
const SpectralRange range31(31, 400.0, 10.0);

// count samples 0.01, 0.02, ... : each tells its own position.
QVector<double> positions(int count)
{
    // With the counts used here the largest sample is 0.71, below the 2.0 at which the percent
    // scale starts. Lists built here are therefore stored unscaled and can be compared exactly
    // with a second call of this function.
    QVector<double> samples;
    for (int i = 1; i <= count; ++i)
        samples << 0.01 * i;
    return samples;
}

QVector<double> constant(int count, double value)
{
    return QVector<double>(count, value);
}

// Compares the doubles exactly, which holds because the wavelengths used are whole numbers. A
// range that kept a slightly inexact end, such as 730.0000005, would fail here.
void expectRange(const SpectralRange& range, int count, double first, double interval, double last)
{
    EXPECT_EQ(range.count, count);
    EXPECT_EQ(range.first, first);
    EXPECT_EQ(range.interval, interval);
    EXPECT_EQ(range.last, last);
}

TEST_F(SpectralValueTest, RangeDerivesItsLastWavelength)
{
    expectRange(range36, 36, 380, 10, 730);
    expectRange(range31, 31, 400, 10, 700);
    // 380 + 80 x 5 = 780.
    expectRange(SpectralRange(81, 380, 5), 81, 380, 5, 780);

    // A default value already has a range but no samples and no known standard, so having a
    // spectralRange() says nothing about having coordinates.
    SpectralColorValue empty;
    EXPECT_EQ(empty.colorSpace(), kZVColorSpaceSpectral);
    EXPECT_FALSE(empty.hasCoordinates());
    expectRange(empty.spectralRange(), 36, 380, 10, 730);
    EXPECT_EQ(empty.calibrationStandard(), eCalibrationStandardUnknown);
    EXPECT_EQ(empty.displayRgbMethod, 0);
    EXPECT_EQ(empty.inputProfile(), ProfilesDirectory::instance()->labProfilePath());
}

TEST_F(SpectralValueTest, SamplesInPercentAreScaledToFractions)
{
    struct Case {
        const char* what;
        QVector<double> given;
        QVector<double> stored;
    };
    // The largest sample, 95, is above 2.0, so the whole list is divided by 100: 50 becomes 0.5
    // and even the small 5.0 becomes 0.05. The decision is made once for the list, not sample by
    // sample.
    QVector<double> percent = constant(36, 50.0);
    percent[0] = 5.0;
    percent[35] = 95.0;
    QVector<double> fractions = constant(36, 0.5);
    fractions[0] = 0.05;
    fractions[35] = 0.95;
    // One sample sits exactly on the limit. The scale applies above 2.0, not at it, so neither the
    // 2.0 nor the 0.3 around it changes.
    QVector<double> two = constant(36, 0.3);
    two[7] = 2.0;
    // The negative row shows that the largest signed value decides and not the magnitude: -3.0
    // lies further from zero than 2.0 and is still left alone.
    const Case cases[] = {
        { "percent", percent, fractions },
        { "largest exactly 2.0 stays", two, two },
        { "all negative stays", constant(36, -3.0), constant(36, -3.0) },
        { "fractions stay", positions(36), positions(36) },
    };
    for (const Case& c : cases) {
        SpectralColorValue value(c.given, eCalibrationStandardZVGA);
        ASSERT_EQ(value.coordinates().size(), c.stored.size()) << c.what;
        // Compared with a tolerance of a few units in the last place, since the scaled samples
        // come out of a floating point calculation.
        for (int i = 0; i < c.stored.size(); ++i)
            EXPECT_DOUBLE_EQ(value.coordinates()[i], c.stored[i]) << c.what << " at " << i;
        EXPECT_EQ(value.calibrationStandard(), eCalibrationStandardZVGA);
    }
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(SpectralValueTest, SamplesMustMatchTheRangeCount)
{
    // Without a range argument the samples are held against the value's current range, here the
    // default one with 36 places.
    SpectralColorValue refused(positions(31), eCalibrationStandardKVDI);
    EXPECT_FALSE(refused.hasCoordinates());
    // The first two lines come from the refused 31 samples; the third counts 0, which is the state
    // the refusal leaves a new value in. take() also empties the log, so later checks see new
    // lines alone.
    EXPECT_THAT(log.take(),
        ElementsAre("SpectralColorValue: Expected 36 coordinates, got 31.",
            "SpectralColorValue::setCoordinates() failed.", "SpectralColorValue: Expected 36 coordinates, got 0."));

    SpectralColorValue value(positions(36), eCalibrationStandardZVGA);
    // The new standard must not be stored before the samples are accepted. Otherwise the old ZVGA
    // samples would be labelled KVDI and a later conversion would start from the wrong standard.
    EXPECT_FALSE(value.setCoordinates(positions(31), eCalibrationStandardKVDI));
    EXPECT_EQ(value.calibrationStandard(), eCalibrationStandardZVGA) << "a refused set keeps the standard";
    EXPECT_EQ(value.coordinates(), positions(36));
    EXPECT_THAT(log.take(),
        ElementsAre(
            "SpectralColorValue: Expected 36 coordinates, got 31.", "SpectralColorValue::setCoordinates() failed."));

    // With its range the same samples are taken; a refused set keeps the range it had.
    EXPECT_TRUE(value.setCoordinates(positions(31), range31, eCalibrationStandardKVDI));
    expectRange(value.spectralRange(), 31, 400, 10, 700);
    EXPECT_EQ(value.calibrationStandard(), eCalibrationStandardKVDI);
    // Samples, range and standard are taken together or not at all. If range36 were stored ahead
    // of the count check, the value would hold 31 samples under a range of 36.
    EXPECT_FALSE(value.setCoordinates(positions(20), range36, eCalibrationStandardZVDI));
    expectRange(value.spectralRange(), 31, 400, 10, 700);
    EXPECT_EQ(value.coordinates(), positions(31));
    EXPECT_EQ(value.calibrationStandard(), eCalibrationStandardKVDI);
    EXPECT_THAT(log.take(),
        ElementsAre(
            "SpectralColorValue: Expected 36 coordinates, got 20.", "SpectralColorValue::setCoordinates() failed."));
}

TEST_F(SpectralValueTest, SamplesAreFittedToOtherRangesByPosition)
{
    const QVector<double> s36 = positions(36);
    const QVector<double> s31 = positions(31);
    QVector<double> widened;
    // Places outside the data repeat the nearest end sample: 380 and 390 get the 400 nm sample,
    // 710 to 730 get the 700 nm one. That makes 2 + 31 + 3 = 36.
    widened << s31.first() << s31.first() << s31 << s31.last() << s31.last() << s31.last();
    struct Case {
        const char* what;
        QVector<double> samples;
        SpectralRange own;
        SpectralRange target;
        QVector<double> fitted;
    };
    // The start offset is the distance between the first wavelengths over the interval: (400 -
    // 380) / 10 = 2 gives mid(2, 31), and (500 - 380) / 10 = 12 gives mid(12, 3). In the last row
    // the target ends at 720 and the value at 730, so one sample drops off the end and 35 remain.
    const Case cases[] = {
        { "36 from 380 to 400..700", s36, range36, range31, s36.mid(2, 31) },
        { "31 from 400 to 380..730", s31, range31, range36, widened },
        { "the same range", s36, range36, range36, s36 },
        { "a shorter range", s36, range36, SpectralRange(3, 500, 10), s36.mid(12, 3) },
        // Positions count with the target's interval, not the value's: 35 samples for 18 places.
        { "another interval", s36, range36, SpectralRange(18, 380, 20), s36.mid(0, 35) },
    };
    for (const Case& c : cases) {
        SpectralColorValue value(c.samples, c.own, eCalibrationStandardZVGA);
        // A new vector for each row, because the fit appends to what it is given and leftovers
        // would spoil the comparison.
        QVector<double> out;
        // True does not promise that the number of samples equals the target's count, as the row
        // with 35 samples for 18 places shows. A caller that needs the exact count has to check
        // it.
        ASSERT_TRUE(value.coordinates(c.target, out)) << c.what;
        EXPECT_EQ(out, c.fitted) << c.what;
    }
    EXPECT_THAT(log.texts(), IsEmpty());

    // Appended after what the caller's vector holds.
    SpectralColorValue value(s36, eCalibrationStandardZVGA);
    // The -1.0 marks the caller's own content. It must stay in front, so the result has 1 + 31 =
    // 32 entries and the fitted part starts at index 1 with the 400 nm sample.
    QVector<double> out { -1.0 };
    ASSERT_TRUE(value.coordinates(range31, out));
    EXPECT_EQ(out.size(), 32);
    EXPECT_EQ(out.first(), -1.0);
    EXPECT_EQ(out[1], s36[2]);
}

TEST_F(SpectralValueTest, FittingRefusesBadRangesAndShortData)
{
    struct Case {
        const char* what;
        int count;
        SpectralRange own;
        SpectralRange target;
        const char* message;
    };
    // The first two rows miss 400..700 by a single step: 410 + 29 x 10 still reaches 700 but
    // starts late, and 380 + 31 x 10 ends at 690. Such data is refused and not padded, unlike the
    // 400..700 data stretched to 380..730 in the test above.
    const Case cases[] = {
        { "starts at 410", 30, SpectralRange(30, 410, 10), range31,
            "SpectralColorValue::coordinates(): Bad spectral data: start=410, end=700" },
        { "ends at 690", 32, SpectralRange(32, 380, 10), range31,
            "SpectralColorValue::coordinates(): Bad spectral data: start=380, end=690" },
        { "count 0", 36, range36, SpectralRange(0, 380, 10), "SpectralColorValue::coordinates(): Bad range: count=0." },
        { "count 4097", 36, range36, SpectralRange(4097, 380, 10),
            "SpectralColorValue::coordinates(): Bad range: count=4097." },
        { "interval 0", 36, range36, SpectralRange(36, 380, 0),
            "SpectralColorValue::coordinates(): Bad range: first=380, interval=0." },
        { "no samples", 0, range36, range31, "SpectralColorValue::coordinates(): No spectral data." },
    };
    for (const Case& c : cases) {
        SpectralColorValue value;
        // The row with count 0 skips the set, so its value keeps the default range and has no
        // samples. That reaches the "No spectral data" message with a valid target range.
        if (c.count > 0) {
            ASSERT_TRUE(value.setCoordinates(positions(c.count), c.own, eCalibrationStandardZVGA)) << c.what;
        }
        // Drops whatever the setup may have logged, so the check below sees the message of the fit
        // alone.
        log.take();
        QVector<double> out;
        EXPECT_FALSE(value.coordinates(c.target, out)) << c.what;
        EXPECT_THAT(out, IsEmpty()) << c.what;
        EXPECT_THAT(log.take(), ElementsAre(c.message)) << c.what;
    }

    // The largest range passes the range test.
    SpectralColorValue value(positions(36), eCalibrationStandardZVGA);
    QVector<double> out;
    // 4096 is the highest count accepted; 4097 is refused above. The 36 samples are followed by
    // 4060 copies of the last one.
    EXPECT_TRUE(value.coordinates(SpectralRange(4096, 380, 10), out));
    EXPECT_EQ(out.size(), 4096);
    EXPECT_EQ(out.last(), positions(36).last());
}

TEST_F(SpectralValueTest, EngineColoursBringTheirWavelengthsAndStandard)
{
    const std::vector<double> samples(31, 0.4);
    // The engine's struct is ordered first, last, interval, while SpectralRange takes count,
    // first, interval. Mixing the two up still compiles.
    const ZVSpectralRange wavelengths { 400, 700, 10 };
    KLStatus status = -1;
    EngineColor colour(ZVColorCreate(samples.data(), 31, kZVColorSpaceSpectral, &wavelengths, &status));
    ASSERT_EQ(status, KL_SUCCESS);

    // Count, range, samples and standard all differ from the engine colour's, so the checks below
    // fail if the assignment leaves one of them behind.
    SpectralColorValue value(positions(36), eCalibrationStandardKVDI);
    value = colour.get();
    EXPECT_EQ(toStd(value.coordinates()), samples);
    expectRange(value.spectralRange(), 31, 400, 10, 700);
    // An engine colour whose wavelengths agree with its sample count sets the standard to ZVGA,
    // whatever the value had before.
    EXPECT_EQ(value.calibrationStandard(), eCalibrationStandardZVGA);

    // And the value's engine colour carries them back.
    double first = 0, last = 0, interval = 0;
    // The value converts implicitly to the engine's colour reference, so its own range has to be
    // written into that colour for this call to read it back.
    ZVColorGetSpectralParams(value, &first, &last, &interval, &status);
    EXPECT_EQ(status, KL_SUCCESS);
    EXPECT_EQ(first, 400);
    EXPECT_EQ(last, 700);
    EXPECT_EQ(interval, 10);
    // 380 + 70 x 5 = 730: the same ends as range36 with half the interval, so the interval must
    // really be carried and not assumed to be 10.
    SpectralColorValue fiveNm(positions(71), SpectralRange(71, 380, 5), eCalibrationStandardZVGA);
    ZVColorGetSpectralParams(fiveNm, &first, &last, &interval, &status);
    EXPECT_EQ(first, 380);
    EXPECT_EQ(last, 730);
    EXPECT_EQ(interval, 5);
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(SpectralValueTest, EngineColourWithDisagreeingWavelengthsKeepsAFittingRange)
{
    // Within the engine's own tolerance, but not exactly (count - 1) x interval + first.
    const std::vector<double> samples36(36, 0.2);
    // The exact end is 380 + 35 x 10 = 730, so this one is off by 0.0000005. The engine accepts
    // it, but the value does not take it as its range.
    const ZVSpectralRange off36 { 380, 730.0000005, 10 };
    KLStatus status = -1;
    EngineColor colour36(ZVColorCreate(samples36.data(), 36, kZVColorSpaceSpectral, &off36, &status));
    ASSERT_EQ(status, KL_SUCCESS);

    // The value's own range starts at 360, unlike the engine colour's 380. Because its count of 36
    // fits the new samples it is kept, and the result shows which of the two starts was used.
    SpectralColorValue value(positions(36), SpectralRange(36, 360, 10), eCalibrationStandardKVDI);
    value = colour36.get();
    EXPECT_EQ(toStd(value.coordinates()), samples36);
    expectRange(value.spectralRange(), 36, 360, 10, 710);
    // In this branch the standard stays as it was, whereas agreeing wavelengths would have set
    // ZVGA.
    EXPECT_EQ(value.calibrationStandard(), eCalibrationStandardKVDI);
    EXPECT_THAT(log.take(), ElementsAre("")) << "the line carries only the location";

    // The previous range cannot describe 31 samples: the engine's start and interval are taken.
    const std::vector<double> samples31(31, 0.3);
    // The end is recomputed from start, interval and count as 400 + 30 x 10, so the stored range
    // ends at exactly 700 and not at the value given here.
    const ZVSpectralRange off31 { 400, 700.0000005, 10 };
    EngineColor colour31(ZVColorCreate(samples31.data(), 31, kZVColorSpaceSpectral, &off31, &status));
    ASSERT_EQ(status, KL_SUCCESS);
    value = colour31.get();
    EXPECT_EQ(toStd(value.coordinates()), samples31);
    expectRange(value.spectralRange(), 31, 400, 10, 700);
    EXPECT_EQ(value.calibrationStandard(), eCalibrationStandardKVDI);
    EXPECT_THAT(log.take(), ElementsAre(""));
}

TEST_F(SpectralValueTest, OtherEngineColoursAreRefused)
{
    SpectralColorValue value(positions(36), eCalibrationStandardKVDI);
    // The refusal happens before anything is copied: the three Lab coordinates must not replace
    // the 36 samples.
    EngineColor lab = engineColor({ 50, 10, 10 }, kZVColorSpaceLab);
    value = lab.get();
    EXPECT_EQ(value.colorSpace(), kZVColorSpaceSpectral);
    EXPECT_EQ(value.coordinates(), positions(36));
    EXPECT_THAT(log.take(),
        ElementsAre("SpectralColorValue::checkColorSpace(): ZVColorRef must be Spectral (found colorspace=1)."));

    // Null empties the samples; the value stays spectral.
    value = static_cast<_ZVColor*>(nullptr);
    EXPECT_EQ(value.colorSpace(), kZVColorSpaceSpectral);
    EXPECT_FALSE(value.hasCoordinates());
    // Accepted without a range argument, so emptying the samples has left a range of 36 places in
    // force.
    EXPECT_TRUE(value.setCoordinates(positions(36), eCalibrationStandardZVGA));

    // A failed engine read leaves range and standard.
    EngineColor colour = engineColor(std::vector<double>(31, 0.1), kZVColorSpaceSpectral);
    // Makes the next call of the named engine function fail. It is armed after the colour has been
    // created, directly before init(), so that the read inside init() is the one that meets it.
    KLTestFailNextCall("ZVColorGetSpectralParams", KL_FAILURE);
    value.init(colour.get());
    expectRange(value.spectralRange(), 36, 380, 10, 730);
    EXPECT_EQ(value.calibrationStandard(), eCalibrationStandardZVGA);
    EXPECT_THAT(log.take(), ElementsAre(""));
}

TEST_F(SpectralValueTest, DeviceMeasurementGivesRangeThenSamples)
{
    const std::vector<double> percentLike = spectrumSamples(36, 40.0);
    const std::vector<double> samples31 = spectrumSamples(31, 0.2);
    // The order of the entries is the index used with representationAtIndex(). The two numbers at
    // the end of a spectral entry are its first and last wavelength; the Lab entry has none.
    ZevrinDevice::Measurement measurement = buildMeasurement("Reflective",
        {
            { "Spectral", percentLike, "M0", 380, 730 },
            { "Spectral", samples31, "M1", 400, 700 },
            { "Spectral", spectrumSamples(30, 0.2), "M2", 400, 690 },
            { "Lab", { 50, 1, 2 }, "M0" },
        });

    SpectralColorValue value(positions(36), eCalibrationStandardKVDI);
    value = measurement.representationAtIndex(0);
    expectRange(value.spectralRange(), 36, 380, 10, 730);
    // Assignment from a device representation does not go through the percent scale that the
    // constructor and its samples are subject to.
    EXPECT_EQ(toStd(value.coordinates()), percentLike) << "stored as delivered";
    // A measurement replaces range and samples but leaves the calibration standard alone, so
    // setting the right one remains the caller's task.
    EXPECT_EQ(value.calibrationStandard(), eCalibrationStandardKVDI);

    // A default value takes a 31-sample spectrum: the range is taken first.
    SpectralColorValue fresh;
    // Were the samples checked first, they would be held against the default range of 36 and
    // refused.
    fresh = measurement.representationAtIndex(1);
    expectRange(fresh.spectralRange(), 31, 400, 10, 700);
    EXPECT_EQ(toStd(fresh.coordinates()), samples31);

    // Through the base: the virtual assignment is the spectral one.
    ColorValue& base = fresh;
    // Assigning through a ColorValue reference must still update the range: 400 + 29 x 10 = 690.
    // With the base's own assignment the 30 samples would end up beside the former range of 31.
    base = measurement.representationAtIndex(2);
    expectRange(fresh.spectralRange(), 30, 400, 10, 690);
    EXPECT_EQ(fresh.coordinates().size(), 30);
    EXPECT_THAT(log.texts(), IsEmpty());

    // Without a spectral range the device exception reaches the caller; nothing changed.
    EXPECT_THROW(fresh = measurement.representationAtIndex(3), ZevrinDevice::DeviceException);
    // The state is still the one from index 2, so the range is read, and throws, before the value
    // is modified.
    expectRange(fresh.spectralRange(), 30, 400, 10, 690);
    EXPECT_EQ(fresh.coordinates().size(), 30);
}

TEST_F(SpectralValueTest, MeasurementWhoseValuesDisagreeWithItsRangeIsRefused)
{
    // Made without the builder, which would refuse it.
    ZVMeasurementColorRef colour = ZVMeasurementColorCreate();
    ZVStringRef space = ZVStringCreateWithCString("Spectral");
    ZVMeasurementColorSetColorSpace(colour, space);
    // 380 to 730 in steps of 10 needs (730 - 380) / 10 + 1 = 36 values; 20 are given.
    const std::vector<double> values = spectrumSamples(20, 0.1);
    ZVMeasurementColorSetDoubleValues(colour, values.data(), ZVIndex(values.size()));
    ZVMeasurementColorSetSpectralRange(colour, 380, 730, 10);
    ZevrinDevice::MeasurementRep rep(colour, true);
    // The string was created by this test, so the test gives up its reference once the colour has
    // been filled.
    ZVRelease(space);

    SpectralColorValue value(positions(31), range31, eCalibrationStandardZVGA);
    value = rep;
    // The message expects 36, so the samples were held against the measurement's range. That range
    // must be put back or not stored on refusal, as the value still describes its former 31
    // samples.
    expectRange(value.spectralRange(), 31, 400, 10, 700);
    EXPECT_EQ(value.coordinates(), positions(31));
    EXPECT_THAT(log.texts(), ElementsAre("SpectralColorValue: Expected 36 coordinates, got 20."));
}

// The target is an int so that a row can hold a plain number such as 6, which C++ does not convert
// to an enum by itself; the call casts it.
struct CalibrationCase {
    eDeviceCalibrationStandard from;
    int to;
};

TEST_F(SpectralValueTest, RefusedCalibrationConversionsChangeNothing)
{
    // Converting to the standard the value already has also returns false. False without a log
    // line therefore means that nothing was converted, not that something went wrong.
    const CalibrationCase cases[] = {
        { eCalibrationStandardZVGA, eCalibrationStandardZVGA },
        { eCalibrationStandardZVGA, eCalibrationStandardUnknown },
        { eCalibrationStandardZVGA, eCalibrationStandardNIST },
        { eCalibrationStandardZVGA, 6 },
        { eCalibrationStandardNIST, eCalibrationStandardZVGA },
        { eCalibrationStandardUnknown, eCalibrationStandardKVDI },
    };
    for (const CalibrationCase& c : cases) {
        SpectralColorValue value(positions(36), c.from);
        // Clears the library's record for each row, so that a call count of 0 belongs to this
        // conversion and not to an earlier one.
        ZVCalResetLastCall();
        EXPECT_FALSE(value.convertCalibration(static_cast<eDeviceCalibrationStandard>(c.to))) << c.from << "->" << c.to;
        EXPECT_EQ(value.coordinates(), positions(36));
        EXPECT_EQ(value.calibrationStandard(), c.from);
        ZVCalCall call {};
        ZVCalGetLastCall(&call);
        EXPECT_EQ(call.calls, 0u) << "no transform for " << c.from << "->" << c.to;
    }
    EXPECT_THAT(log.texts(), IsEmpty());

    // The default value has no standard to convert from.
    SpectralColorValue unset;
    // The qualified call runs the base class version, which stores samples without touching the
    // standard. The value then has data to convert but an unknown standard.
    ASSERT_TRUE(unset.ColorValue::setCoordinates(positions(36)));
    EXPECT_FALSE(unset.convertCalibration(eCalibrationStandardKVDI));
}

TEST_F(SpectralValueTest, CalibrationConversionGoesThroughTheLibrary)
{
    SpectralColorValue value(positions(36), eCalibrationStandardZVGA);
    ZVCalResetLastCall();
    ASSERT_TRUE(value.convertCalibration(eCalibrationStandardKVDI));
    ZVCalCall call {};
    ZVCalGetLastCall(&call);
    // One call handles the whole list of samples.
    EXPECT_EQ(call.calls, 1u);
    EXPECT_EQ(call.count, 36);
    // The library has its own codes for the standards. The calls in this test show 2 for ZVGA, 1
    // for KVDI and 0 for ZVDI.
    EXPECT_EQ(call.from, 2);
    EXPECT_EQ(call.to, 1);
    EXPECT_EQ(call.options, 0);
    // Samples and label have to change together; a new label on old samples would make the way
    // back below wrong.
    EXPECT_EQ(value.calibrationStandard(), eCalibrationStandardKVDI);
    EXPECT_NE(value.coordinates(), positions(36)) << "KVDI reads differently";

    // The library is exactly invertible: back to ZVGA gives the samples again.
    ASSERT_TRUE(value.convertCalibration(eCalibrationStandardZVGA));
    ASSERT_EQ(value.coordinates().size(), 36);
    // The transform runs in floating point both ways, so the samples are compared within 1e-12 and
    // not exactly.
    for (int i = 0; i < 36; ++i)
        EXPECT_NEAR(value.coordinates()[i], positions(36)[i], 1e-12) << i;

    // ZVDI data of 31 samples.
    SpectralColorValue zvdi(positions(31), range31, eCalibrationStandardZVDI);
    ASSERT_TRUE(zvdi.convertCalibration(eCalibrationStandardZVGA));
    ZVCalGetLastCall(&call);
    // The count passed on is the value's own, 31, and not the default 36.
    EXPECT_EQ(call.count, 31);
    EXPECT_EQ(call.from, 0);
    EXPECT_EQ(call.to, 2);
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(SpectralValueTest, FailedCalibrationTransformRelabelsNothing)
{
    // Reference data has no code in the library: the transform fails.
    SpectralColorValue reference(positions(36), eCalibrationStandardReference);
    // Unlike the pairs refused silently above, this one gets as far as the transform, and its
    // failure is logged. The samples must survive it unchanged.
    EXPECT_FALSE(reference.convertCalibration(eCalibrationStandardZVGA));
    EXPECT_EQ(reference.coordinates(), positions(36));
    EXPECT_EQ(reference.calibrationStandard(), eCalibrationStandardReference);
    EXPECT_THAT(log.take(), ElementsAre("SpectralColorValue::convertCalibration(): Transform failed."));

    // The library knows the wavelengths by the count alone: other layouts are not sent.
    SpectralColorValue shifted(positions(31), SpectralRange(31, 380, 10), eCalibrationStandardZVGA);
    ZVCalResetLastCall();
    // These 31 samples cover 380 to 680, while the library takes 31 samples to mean 400 to 700.
    // Sent anyway, they would be converted with the factors of other wavelengths.
    EXPECT_FALSE(shifted.convertCalibration(eCalibrationStandardKVDI));
    ZVCalCall call {};
    ZVCalGetLastCall(&call);
    EXPECT_EQ(call.calls, 0u);
    EXPECT_EQ(shifted.calibrationStandard(), eCalibrationStandardZVGA);
    EXPECT_THAT(log.take(),
        ElementsAre("SpectralColorValue::convertCalibration(): No transform for 31 samples from 380 nm every 10 nm."));
}

TEST_F(SpectralValueTest, ConvertToAnotherRangeAndStandard)
{
    const SpectralColorValue source(positions(36), eCalibrationStandardZVGA);

    SpectralColorValue fitted;
    // With the standard unchanged there is nothing to calibrate. convertCalibration() answers
    // false in that case, yet convertTo() has to report success for the fitted samples.
    ASSERT_TRUE(source.convertTo(fitted, range31, eCalibrationStandardZVGA));
    expectRange(fitted.spectralRange(), 31, 400, 10, 700);
    EXPECT_EQ(fitted.coordinates(), positions(36).mid(2, 31));
    EXPECT_EQ(fitted.calibrationStandard(), eCalibrationStandardZVGA);

    SpectralColorValue kvdi;
    ASSERT_TRUE(source.convertTo(kvdi, range31, eCalibrationStandardKVDI));
    EXPECT_EQ(kvdi.calibrationStandard(), eCalibrationStandardKVDI);
    // Both results were fitted to the same range, so the difference comes from the calibration
    // step alone.
    EXPECT_NE(kvdi.coordinates(), fitted.coordinates());

    // Into itself.
    SpectralColorValue self(positions(36), eCalibrationStandardZVGA);
    // Source and target are the same object here, so the fit has to be finished before the
    // target's range and samples are overwritten.
    ASSERT_TRUE(self.convertTo(self, range31, eCalibrationStandardZVGA));
    EXPECT_EQ(self.coordinates(), positions(36).mid(2, 31));
    expectRange(self.spectralRange(), 31, 400, 10, 700);

    // A fit that does not give the range's count leaves the target as it was.
    SpectralColorValue untouched(positions(31), range31, eCalibrationStandardKVDI);
    // The target ends at 380 + 35 x 5 = 555, which is 175 nm before the source's end. Counted in
    // steps of 5 that drops 35 of the 36 samples, and the single one left does not match the count
    // of 36.
    EXPECT_FALSE(source.convertTo(untouched, SpectralRange(36, 380, 5), eCalibrationStandardZVGA));
    expectRange(untouched.spectralRange(), 31, 400, 10, 700);
    EXPECT_EQ(untouched.coordinates(), positions(31));
    EXPECT_EQ(untouched.calibrationStandard(), eCalibrationStandardKVDI);
    EXPECT_THAT(log.texts(),
        ElementsAre(
            "SpectralColorValue: Expected 36 coordinates, got 1.", "SpectralColorValue::setCoordinates() failed."));
}

TEST_F(SpectralValueTest, CopiesCarryRangeStandardAndDisplayMethod)
{
    SpectralColorValue value(positions(31), range31, eCalibrationStandardKVDI);
    // Differs from the default of 0, so a copy that forgets the field is noticed.
    value.displayRgbMethod = 2;
    const SpectralColorValue copied(value);
    expectRange(copied.spectralRange(), 31, 400, 10, 700);
    EXPECT_EQ(copied.calibrationStandard(), eCalibrationStandardKVDI);
    EXPECT_EQ(copied.displayRgbMethod, 2);
    EXPECT_EQ(copied.coordinates(), positions(31));

    SpectralColorValue assigned;
    // Checked apart from the copy constructor, because assignment is separate code and has to
    // carry the same members.
    assigned = value;
    expectRange(assigned.spectralRange(), 31, 400, 10, 700);
    EXPECT_EQ(assigned.displayRgbMethod, 2);

    // A profile transform never shows a spectral value.
    RgbColorValue rgb(1, 2, 3);
    // The cast selects the overload that takes a transform. It returns false and must leave the
    // caller's colour as it was.
    EXPECT_FALSE(value.setDisplayRGB(static_cast<_ZVTransform*>(nullptr), rgb));
    EXPECT_THAT(toStd(rgb.coordinates()), ElementsAre(1, 2, 3));
}

} // namespace
