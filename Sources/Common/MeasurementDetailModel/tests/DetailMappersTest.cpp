/*
 * Checks the mappers that turn one patch into the numbers of a column group, along with the column
 * statistics and the row table of the patch mapper. Device values are taken from the target
 * colour. Measured spaces come from the measured value of the mapper's illumination mode, read
 * when stored and otherwise derived from the spectrum and added to the patch. What cannot be
 * answered becomes kMissingValue. Since a read can change the patch it is given, the tests work on
 * separate copies where that matters.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPointer>
#include <QStandardItemModel>

#include <cmath>
#include <functional>
#include <memory>

#include "DetailDataMapper.h"
#include "LabColorValue.h"
#include "LchColorValue.h"
#include "LogFileWatch.h"
#include "MeasuredColorValue.h"
#include "Patch.h"
#include "RgbColorValue.h"
#include "SpectralColorValue.h"
#include "XYZColorValue.h"

using namespace ZVCT;

namespace {

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    // QGuiApplication refers to argc and argv for its whole life, hence the static storage.
    static int argc = 1;
    static char name[] = "MeasurementDetailModel_tests";
    static char* argv[] = { name, nullptr };
    new QGuiApplication(argc, argv); // kept for the rest of the run
}

// Samples 9 to 19 are 0.7 and the others 0.1. With a range that starts at 380 in steps of 10, the
// raised band runs from 470 to 570.
QVector<double> greenishSpectrum(int count = 36)
{
    QVector<double> samples;
    for (int i = 0; i < count; ++i)
        samples << (i > 8 && i < 20 ? 0.7 : 0.1);
    return samples;
}

// A patch with an RGB target and one measured value of mode holding the given values.
Patch measuredPatch(eIlluminationMode mode, const std::function<void(MeasuredColorValue&)>& fill)
{
    Patch patch;
    patch.addTargetColor(new RgbColorValue(200, 100, 50));
    auto* measured = new MeasuredColorValue();
    measured->setMeasurementCondition(mode);
    // fill works on the object itself, before the patch receives it, so the values it adds are
    // present once the patch is complete.
    fill(*measured);
    patch.addMeasuredColor(measured);
    return patch;
}

// The sample count goes into both the vector and the range, which keeps the two in agreement.
Patch spectralPatch(eIlluminationMode mode = eIlluminationM2, int samples = 36)
{
    return measuredPatch(mode, [samples](MeasuredColorValue& m) {
        m.addColorValue(new SpectralColorValue(
            greenishSpectrum(samples), SpectralRange(samples, 380, 10), eCalibrationStandardZVGA));
    });
}

// Looks a value up without going through a mapper, so it tells whether an earlier mapper call left
// a derived value on the patch.
bool holds(const Patch& patch, int space, eIlluminationMode mode = eIlluminationM2)
{
    MeasuredColorValue* measured = nullptr;
    ColorValue* value = nullptr;
    // The order matters: measured is null until the first lookup succeeds, and the short circuit
    // keeps it from being dereferenced before that.
    return patch.measuredColor(mode, measured) && measured->colorValue(space, value) && value;
}

constexpr double kMissing = DetailDataMapper::kMissingValue;

} // namespace

TEST(DetailMappersTest, EveryMapperAnswersTheMissingValueOutsideItsColumnsAndOnlyLchLogs)
{
    ensureApplication();
    Patch patch = spectralPatch();
    CmyknDataMapper cmykn(false, 3);
    RgbDataMapper rgb(false, 3);
    XyzDataMapper xyz(false, 3);
    YxyDataMapper yxy(false, 3);
    LabDataMapper lab(false, 3);
    SpectralDataMapper spectral(false, 36);
    PatchDataMapper patchColumn(true, 1);
    MeanDataMapper mean(true, 1);
    LogFileWatch log;
    // The element type is spelled out because the pointers have different mapper types, from which
    // no common list type could be deduced.
    for (DetailDataMapper* mapper :
        std::initializer_list<DetailDataMapper*> { &cmykn, &rgb, &xyz, &yxy, &lab, &spectral, &patchColumn, &mean }) {
        // The two indexes next to the valid range are tried: -1 and the column count itself.
        EXPECT_DOUBLE_EQ(mapper->value(-1, &patch), kMissing) << mapper->colorSpace();
        EXPECT_DOUBLE_EQ(mapper->value(mapper->columnCount(), &patch), kMissing) << mapper->colorSpace();
    }
    // Checked before the LCh mapper runs, as that one does log an invalid index.
    EXPECT_TRUE(log.errors().isEmpty());
    LchDataMapper lch(false, 3);
    EXPECT_DOUBLE_EQ(lch.value(3, &patch), kMissing);
    EXPECT_DOUBLE_EQ(lch.value(-1, &patch), kMissing);
    EXPECT_EQ(log.errors(),
        QStringList({ QStringLiteral("LchDataMapper: invalid coordinate index 3."),
            QStringLiteral("LchDataMapper: invalid coordinate index -1.") }));

    // The spaces each mapper reads; the patch and statistics mappers read none.
    EXPECT_EQ(xyz.colorSpace(), kZVColorSpaceXYZ);
    EXPECT_EQ(yxy.colorSpace(), kZVColorSpaceYxy);
    EXPECT_EQ(lch.colorSpace(), kZVColorSpaceLCh);
    EXPECT_EQ(spectral.colorSpace(), kZVColorSpaceSpectral);
    EXPECT_EQ(patchColumn.colorSpace(), kZVColorSpaceUnset);
    // Index 0 is inside the single column, yet the answer is the missing value because this mapper
    // reads no colour space.
    EXPECT_DOUBLE_EQ(patchColumn.value(0, &patch), kMissing);
}

TEST(DetailMappersTest, DeviceValuesComeFromTheTargetWhateverTheMode)
{
    ensureApplication();
    Patch cmyk;
    cmyk.addTargetColor(new RgbColorValue(10, 20, 30)); // the space is not looked at
    CmyknDataMapper six(false, 6);
    RgbDataMapper rgb(false, 3);
    // The patch has no measurement at all, so a mapper that looked for one under M0 would find
    // nothing to return.
    six.setIlluminationMode(eIlluminationM0);
    EXPECT_DOUBLE_EQ(six.value(2, &cmyk), 30.0);
    // Six columns are configured, but the target fills just 0 to 2. Column 3 is valid for the
    // mapper and still has no value.
    EXPECT_DOUBLE_EQ(six.value(3, &cmyk), kMissing) << "the target has three coordinates";
    EXPECT_DOUBLE_EQ(rgb.value(0, &cmyk), 10.0);
    Patch none;
    // A patch without a target and a null patch are both answered with the missing value.
    EXPECT_DOUBLE_EQ(rgb.value(0, &none), kMissing);
    EXPECT_DOUBLE_EQ(rgb.value(0, nullptr), kMissing);
}

TEST(DetailMappersTest, MeasuredSpacesAreReadOrDerivedFromTheSpectrumAndKept)
{
    ensureApplication();
    const Patch stored = spectralPatch();

    // XYZ: derived with the reflective type for M2 and kept.
    Patch forXyz(stored);
    XyzDataMapper xyz(false, 3);
    const double y = xyz.value(1, &forXyz);
    // Without this stop, a failed derivation would carry the missing value into the comparisons
    // below.
    ASSERT_NE(y, kMissing);
    EXPECT_TRUE(holds(forXyz, kZVColorSpaceXYZ));
    SpectralColorValue reference(greenishSpectrum(), SpectralRange(36, 380, 10), eCalibrationStandardZVGA);
    XYZColorValue reflective;
    ASSERT_TRUE(reference.convertTo(reflective, kZVMeasurementReflective));
    EXPECT_NEAR(y, reflective.coordinates()[1], 1e-9);

    // Yxy: derived through XYZ; only Yxy is kept; x + y of a real colour lies in (0, 1].
    Patch forYxy(stored);
    YxyDataMapper yxy(false, 3);
    // The column order is Y, x, y, so column 0 must equal the Y of the XYZ group.
    EXPECT_NEAR(yxy.value(0, &forYxy), y, 1e-6);
    const double x = yxy.value(1, &forYxy);
    EXPECT_GT(x, 0.0);
    EXPECT_LE(x + yxy.value(2, &forYxy), 1.0);
    EXPECT_TRUE(holds(forYxy, kZVColorSpaceYxy));
    EXPECT_FALSE(holds(forYxy, kZVColorSpaceXYZ));

    // LCh from the spectrum keeps the intermediate Lab too; L* equals the D50 Lab's L*.
    Patch forLch(stored);
    LchDataMapper lch(false, 3);
    LabDataMapper lab(false, 3);
    // A copy of its own makes the Lab mapper derive its value from the spectrum, not pick up the
    // Lab that the LCh mapper leaves on forLch.
    Patch labCopy(stored);
    const double chroma = lch.value(1, &forLch);
    EXPECT_TRUE(holds(forLch, kZVColorSpaceLab));
    EXPECT_TRUE(holds(forLch, kZVColorSpaceLCh));
    EXPECT_NEAR(lch.value(0, &forLch), lab.value(0, &labCopy), 1e-6);
    // Chroma is the length of the (a*, b*) vector.
    EXPECT_NEAR(chroma, std::hypot(lab.value(1, &labCopy), lab.value(2, &labCopy)), 1e-3);

    // LCh from a stored Lab value.
    Patch fromLab = measuredPatch(eIlluminationM2, [](MeasuredColorValue& m) {
        m.addColorValue(new LabColorValue({ 50, 3, 4 }, kZVIlluminantD50, kZVObserver2Degree));
    });
    // With a* = 3 and b* = 4 the chroma is 5 and the hue angle, in degrees, about 53.13.
    EXPECT_NEAR(lch.value(1, &fromLab), 5.0, 1e-9);
    EXPECT_NEAR(lch.value(2, &fromLab), std::atan2(4.0, 3.0) * 180.0 / M_PI, 1e-6);

    // A mode the patch has not measured, and a measured value without spectrum, give nothing.
    Patch otherMode = spectralPatch(eIlluminationM0);
    Patch labOnly(fromLab);
    for (DetailDataMapper* mapper : std::initializer_list<DetailDataMapper*> { &xyz, &yxy, &lch, &lab })
        EXPECT_DOUBLE_EQ(mapper->value(0, &otherMode), kMissing) << mapper->colorSpace();
    // The XYZ and Yxy mappers derive from a spectrum only; a stored Lab value is not converted
    // back.
    EXPECT_DOUBLE_EQ(xyz.value(0, &labOnly), kMissing);
    EXPECT_DOUBLE_EQ(yxy.value(0, &labOnly), kMissing);
}

TEST(DetailMappersTest, AmbientAndEmissiveMeasurementsConvertAsEmissive)
{
    ensureApplication();
    SpectralColorValue reference(greenishSpectrum(), SpectralRange(36, 380, 10), eCalibrationStandardZVGA);
    XYZColorValue emissive;
    XYZColorValue reflective;
    ASSERT_TRUE(reference.convertTo(emissive, kZVMeasurementEmissive));
    ASSERT_TRUE(reference.convertTo(reflective, kZVMeasurementReflective));
    // The two conversions must differ clearly, or the cases below could not show which one the
    // mapper used.
    ASSERT_GT(std::abs(emissive.coordinates()[1] - reflective.coordinates()[1]), 1e-3);
    const struct {
        eIlluminationMode mode;
        const XYZColorValue& expected;
    } cases[] = { { eIlluminationAmbient, emissive }, { eIlluminationEmissive, emissive },
        { eIlluminationM0, reflective }, { eIlluminationM1, reflective } };
    for (const auto& c : cases) {
        Patch patch = spectralPatch(c.mode);
        XyzDataMapper xyz(false, 3);
        // The mapper has to be set to the mode of the patch; otherwise it finds no measured value
        // and answers the missing value.
        xyz.setIlluminationMode(c.mode);
        EXPECT_NEAR(xyz.value(1, &patch), c.expected.coordinates()[1], 1e-9) << c.mode;
    }
}

TEST(DetailMappersTest, SpectralColumnsBeyondTheSamplesAreMissing)
{
    ensureApplication();
    // 31 samples fill columns 0 to 30 of a 36-column group, which leaves columns 31 to 35 without
    // a value.
    Patch patch = spectralPatch(eIlluminationM2, 31);
    SpectralDataMapper spectral(false, 36);
    EXPECT_DOUBLE_EQ(spectral.value(0, &patch), greenishSpectrum(31)[0]);
    EXPECT_DOUBLE_EQ(spectral.value(10, &patch), greenishSpectrum(31)[10]);
    EXPECT_DOUBLE_EQ(spectral.value(30, &patch), greenishSpectrum(31)[30]);
    for (int coordinate = 31; coordinate < 36; ++coordinate)
        EXPECT_DOUBLE_EQ(spectral.value(coordinate, &patch), kMissing) << coordinate;
}

TEST(DetailMappersTest, MeanAndPopulationDeviationOfAColumn)
{
    ensureApplication();
    QStandardItemModel empty;
    MeanDataMapper mean(true, 1);
    StandardDeviationDataMapper deviation(true, 1);
    // With no rows there is nothing to divide by, and the statistics answer 0 instead of the
    // missing value.
    EXPECT_DOUBLE_EQ(mean.computeValue(&empty, 0), 0.0);
    EXPECT_DOUBLE_EQ(deviation.computeValue(&empty, 0), 0.0);
    EXPECT_DOUBLE_EQ(mean.computeValue(nullptr, 0), 0.0);

    QStandardItemModel model(0, 2);
    for (const double v : { 1.0, 3.0 }) {
        auto* text = new QStandardItem(QStringLiteral("not a number"));
        auto* number = new QStandardItem;
        // The number is stored as a double and not as text, in column 0; column 1 gets the text.
        number->setData(v, Qt::DisplayRole);
        model.appendRow({ number, text });
    }
    EXPECT_DOUBLE_EQ(mean.computeValue(&model, 0), 2.0);
    EXPECT_DOUBLE_EQ(mean.computeValue(&model, 1), 0.0) << "text counts as 0";
    // Around 0, the squares 1 and 9 average to 5, so the result is the root of 5.
    EXPECT_DOUBLE_EQ(deviation.computeValue(&model, 0), std::sqrt(5.0)) << "about 0 until a mean is set";
    // The deviation mapper does not work out the mean itself, so the caller has to set it first.
    deviation.setMean(mean.computeValue(&model, 0));
    // Around the mean 2, both squares are 1. Dividing by the row count 2 gives 1; dividing by one
    // less would give the root of 2.
    EXPECT_DOUBLE_EQ(deviation.computeValue(&model, 0), 1.0);
}

TEST(DetailMappersTest, PatchMapperRowTableDeletesTheObjectsOfRemovedRows)
{
    PatchDataMapper mapper(true, 1, QStringList({ QStringLiteral(" ") }));
    // New rows start with a cleared flag and no object, and an index past the last row yields
    // null.
    mapper.setRowCount(3);
    ASSERT_NE(mapper.entryAt(2), nullptr);
    EXPECT_FALSE(mapper.entryAt(2)->flag);
    EXPECT_EQ(mapper.entryAt(2)->object, nullptr);
    EXPECT_EQ(mapper.entryAt(3), nullptr);
    // QPointer turns null when its object is deleted, which makes the deletion by the mapper
    // visible here.
    QPointer<QObject> kept = new QObject;
    QPointer<QObject> dropped = new QObject;
    mapper.entryAt(0)->object = kept;
    mapper.entryAt(2)->object = dropped;
    // Shrinking from 3 to 2 removes row 2 and deletes its object; row 0 and its object stay.
    mapper.setRowCount(2);
    EXPECT_TRUE(dropped.isNull());
    EXPECT_FALSE(kept.isNull());
    // A negative count acts like 0: the remaining rows go, and the object of row 0 with them.
    mapper.setRowCount(-2);
    EXPECT_EQ(mapper.rowCount(), 0);
    EXPECT_TRUE(kept.isNull());
}
