/*
 * These tests pin down MeasurementDetailModel and the data mappers behind its columns. The helpers
 * build patches with known spectra or Lab values, and fillRows turns them into one item per data
 * set and row, because the tests that read cells need items that makeItem has prepared. From there
 * the tests follow a value from patch to mapper to shown column, including the Lab that a mapper
 * derives from a spectrum and leaves on the patch. Refused settings and bad indexes are checked
 * through the exact error lines that a LogFileWatch collects, so both wording and order count.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPointer>
#include <QSize>

#include <memory>

#include "AnnotationData.h"
#include "CmykColorValue.h"
#include "DetailDataMapper.h"
#include "ExtraInkColorValues.h"
#include "LabColorValue.h"
#include "LogFileWatch.h"
#include "MeasuredColorValue.h"
#include "MeasurementDetailModel.h"
#include "Patch.h"
#include "RgbColorValue.h"
#include "SpectralColorValue.h"

using namespace ZVCT;

namespace {

// Each test calls this first, so any of them can run alone or in any order; a second call finds
// the instance and returns.
void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    // Static because QGuiApplication keeps referring to argc and argv for as long as it lives;
    // locals would be gone once this function returns.
    static int argc = 1;
    static char name[] = "MeasurementDetailModel_tests";
    static char* argv[] = { name, nullptr };
    new QGuiApplication(argc, argv); // kept for the rest of the run
}

// A yellowish reflectance: its Lab differs clearly between D50 and D65.
QVector<double> yellowSpectrum()
{
    // Over a range of 36 samples from 380 nm in steps of 10, indexes 0 to 9 (380 to 470 nm) are
    // dark and the rest, from 480 nm, bright. The missing blue is what gives a clearly positive
    // b*.
    QVector<double> samples;
    for (int i = 0; i < 36; ++i)
        samples << (i < 10 ? 0.08 : 0.85);
    return samples;
}

// Builds a patch with one measured value under the given mode. Lab and spectrum are independent:
// with neither, the measured value exists but has nothing to read or convert, which is the "no
// spectrum" case further down. The id also feeds the red target value, so id 12 gives 120, and ids
// up to 25 keep it within 255.
Patch patchWith(int sampleId, eIlluminationMode mode, bool spectral, const QVector<double>& lab = {})
{
    Patch patch;
    patch.location().sampleId = sampleId;
    patch.addTargetColor(new RgbColorValue(10 * sampleId, 20, 30));
    auto* measured = new MeasuredColorValue();
    measured->setMeasurementCondition(mode);
    if (!lab.isEmpty())
        measured->addColorValue(new LabColorValue(lab, kZVIlluminantD50, kZVObserver2Degree));
    if (spectral)
        measured->addColorValue(
            new SpectralColorValue(yellowSpectrum(), SpectralRange(36, 380, 10), eCalibrationStandardZVGA));
    patch.addMeasuredColor(measured);
    return patch;
}

// The rows as the detail table builds them: one item per data set and patch index, two columns.
void fillRows(MeasurementDetailModel& model, const QList<QList<Patch>>& dataSets)
{
    // The first set fixes the row count, so there must be at least one set and the others must be
    // no shorter than the first.
    for (int j = 0; j < dataSets.first().size(); ++j) {
        QList<QStandardItem*> row;
        for (const QList<Patch>& set : dataSets)
            row << MeasurementDetailModel::makeItem(set[j]);
        model.appendRow(row);
    }
    // With a single data set this adds an empty second column, so value columns begin at index 2
    // in either case.
    model.setColumnCount(2);
}

// Reads the Lab stored on the patch without converting anything, which lets a test tell a kept
// value from a missing one. The order of the two calls matters: measured may be dereferenced only
// after measuredColor has succeeded. An empty vector means that no Lab is held for this mode.
QVector<double> labOf(const Patch& patch, eIlluminationMode mode)
{
    MeasuredColorValue* measured = nullptr;
    ColorValue* value = nullptr;
    if (!patch.measuredColor(mode, measured) || !measured->colorValue(kZVColorSpaceLab, value))
        return {};
    return value->coordinates();
}

} // namespace

TEST(MeasurementDetailModelTest, ItemsCarryThePatchItsCopyAndItsAnnotation)
{
    ensureApplication();
    // The ids encode set and row: 21 and 22 belong to the second set, so cell (1, 1) must give 22.
    // A mix-up of row and column would give 12 or 21 in the off-diagonal cells.
    const QList<QList<Patch>> sets = { { patchWith(11, eIlluminationM0, true), patchWith(12, eIlluminationM0, true) },
        { patchWith(21, eIlluminationM2, true), patchWith(22, eIlluminationM2, true) } };
    // Held by pointer so that the model can be destroyed in the middle of the test, while the test
    // still watches one of its annotations.
    auto model = std::make_unique<MeasurementDetailModel>(sets);
    fillRows(*model, sets);
    ASSERT_EQ(model->rowCount(), 2);
    ASSERT_EQ(model->columnCount(), 2);

    // Column 0 counts rows from 1 whatever the patches' ids; column 1 shows nothing.
    EXPECT_EQ(model->data(model->index(0, 0)).toInt(), 1);
    EXPECT_EQ(model->data(model->index(1, 0)).toInt(), 2);
    EXPECT_FALSE(model->data(model->index(1, 1)).isValid());
    EXPECT_FALSE(model->data(model->index(0, 0), Qt::DecorationRole).isValid());
    // Role 256 is the cell's patch by value: data set B in column 1.
    EXPECT_EQ(model->data(model->index(1, 1), Qt::UserRole).value<Patch>().location().sampleId, 22);
    EXPECT_EQ(model->data(model->index(0, 0), Qt::UserRole).value<Patch>().location().sampleId, 11);

    // Role 258: the model's own heap copy.
    Patch* copy = model->patchAt(model->index(1, 1));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->location().sampleId, 22);
    // Both lookups must return the same pointer, not merely equal patches: a value that a mapper
    // stores through one is then seen through the other.
    EXPECT_EQ(model->patchFromIndex(model->index(1, 1)), copy);
    EXPECT_EQ(model->patchAt(QModelIndex()), nullptr);
    EXPECT_EQ(model->patchAt(model->index(-1, 0)), nullptr);
    EXPECT_EQ(model->patchAt(model->index(0, 3)), nullptr) << "no item there";

    // Role 257: one annotation per item, unmarked and without colour.
    auto* annotation
        = model->data(model->index(0, 1), MeasurementDetailModel::kAnnotationRole).value<AnnotationData*>();
    ASSERT_NE(annotation, nullptr);
    EXPECT_FALSE(annotation->highlighted);
    EXPECT_FALSE(annotation->color.isValid());
    // The lookup goes by string, so the registered spelling matters: Patch carries its namespace,
    // the two pointer types have none.
    EXPECT_EQ(QMetaType::type("MeasurementDetailModel*"), qMetaTypeId<MeasurementDetailModel*>());
    EXPECT_EQ(QMetaType::type("AnnotationData*"), qMetaTypeId<AnnotationData*>());
    EXPECT_EQ(QMetaType::type("ZVCT::Patch"), qMetaTypeId<Patch>());

    // The model deletes the annotations (and copies) of its items.
    QPointer<AnnotationData> watched(annotation);
    model.reset();
    EXPECT_TRUE(watched.isNull());
}

TEST(MeasurementDetailModelTest, HeaderShowsTheFixedLabelsAtTheAskedHeight)
{
    ensureApplication();
    MeasurementDetailModel model(QList<QList<Patch>>({ {} }));
    model.setColumnCount(2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral(" ID"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral(" "));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::SizeHintRole).toSize(), QSize(50, 24));
    // Asking for 13 gives a hint of 25, so 12 is added to the asked height, while the width stays
    // at 50.
    model.setHeaderHeight(13);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::SizeHintRole).toSize(), QSize(50, 25));
}

TEST(LabDataMapperTest, DerivesLabFromTheSpectrumOnceAndKeepsIt)
{
    ensureApplication();
    // The stored patch stays const and is copied for each conversion. Since deriving writes to the
    // patch it is given, a used copy can't show what a changed setting does.
    const Patch stored = patchWith(1, eIlluminationM2, true);
    Patch patch(stored);
    LabDataMapper mapper(false, 3);
    EXPECT_EQ(mapper.colorSpace(), kZVColorSpaceLab);
    EXPECT_EQ(mapper.illuminationMode(), eIlluminationM2);
    const double d50L = mapper.value(0, &patch);
    const double d50b = mapper.value(2, &patch);
    EXPECT_GT(d50L, 50.0);
    EXPECT_GT(d50b, 40.0) << "yellow";
    ASSERT_EQ(labOf(patch, eIlluminationM2).size(), 3) << "the derived value is kept on the patch";
    // The original still has no Lab, so copying a patch must not share its measured values with
    // the copy.
    EXPECT_TRUE(labOf(stored, eIlluminationM2).isEmpty());

    // The kept value is found by its space alone; a fresh copy converts under D65.
    ASSERT_TRUE(mapper.setIlluminant(kZVIlluminantD65));
    EXPECT_DOUBLE_EQ(mapper.value(2, &patch), d50b);
    Patch fresh(stored);
    EXPECT_GT(std::abs(mapper.value(2, &fresh) - d50b), 0.5);

    // prepareValue derives what is missing and is true in every case.
    Patch prepared(stored);
    EXPECT_TRUE(mapper.prepareValue(&prepared));
    EXPECT_EQ(labOf(prepared, eIlluminationM2).size(), 3);
    // True is therefore no proof that a value exists; value() reports that with kMissingValue.
    EXPECT_TRUE(mapper.prepareValue(nullptr));
}

TEST(LabDataMapperTest, MissingValuesAndRefusedSettings)
{
    ensureApplication();
    LabDataMapper mapper(false, 3);
    // The Lab numbers all differ, so coordinate 1 can only give 5. Valid coordinates are 0 to 2,
    // and the table tries -1 and 3 just outside them.
    Patch heldLab = patchWith(1, eIlluminationM2, false, { 40, 5, -7 });
    Patch otherMode = patchWith(2, eIlluminationM0, true);
    Patch noSpectrum = patchWith(3, eIlluminationM2, false);
    struct Case {
        Patch* patch;
        int coordinate;
        double expected;
    };
    const Case cases[] = {
        { &heldLab, 1, 5.0 },
        { &heldLab, -1, DetailDataMapper::kMissingValue },
        { &heldLab, 3, DetailDataMapper::kMissingValue },
        { &otherMode, 0, DetailDataMapper::kMissingValue },
        { &noSpectrum, 0, DetailDataMapper::kMissingValue },
        { nullptr, 0, DetailDataMapper::kMissingValue },
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(mapper.value(c.coordinate, c.patch), c.expected) << c.coordinate;
    // The same patch gave kMissingValue under the default M2 a moment ago. The failed read left
    // nothing behind that blocks this one, which now derives Lab from the M0 spectrum.
    mapper.setIlluminationMode(eIlluminationM0);
    EXPECT_GT(mapper.value(0, &otherMode), 50.0) << "the mode decides which measured value is read";

    // Created only here, after the missing values were read, so the list compared below holds just
    // the messages of the refused settings.
    LogFileWatch log;
    EXPECT_FALSE(mapper.setIlluminant(kZVIlluminantA));
    EXPECT_EQ(mapper.illuminant(), kZVIlluminantD50);
    // The argument is a code, not an angle in degrees: the plain number 2 is refused and the
    // earlier observer stays, so callers have to pass the kZVObserver constants.
    EXPECT_FALSE(mapper.setObserver(2));
    EXPECT_EQ(mapper.observer(), kZVObserver2Degree);
    EXPECT_TRUE(mapper.setObserver(kZVObserver10Degree));
    // Two labels for three columns are refused as a whole; the list is not filled in part.
    mapper.setLabels({ QStringLiteral(" L*"), QStringLiteral(" a*") });
    EXPECT_TRUE(mapper.labels().isEmpty());
    EXPECT_EQ(log.errors(),
        QStringList({ QStringLiteral("Illuminant type 7 is not supported."),
            QStringLiteral("Observer angle 2 is not supported."),
            QStringLiteral("Must provide 3 labels to this data mapper.") }));

    // The limit on illuminants belongs to the Lab mapper, not to its base class, so a mapper that
    // needs the check must bring its own.
    DetailDataMapper base(false, 3);
    EXPECT_TRUE(base.setIlluminant(kZVIlluminantA)) << "the base takes any code";
    EXPECT_EQ(base.illuminant(), kZVIlluminantA);
}

TEST(DetailDataMapperTest, GetPatchInfoReadsTheSourceModelsCell)
{
    ensureApplication();
    const QList<QList<Patch>> sets = { { patchWith(5, eIlluminationM2, true) } };
    MeasurementDetailModel model(sets);
    fillRows(model, sets);
    DetailDataMapper withModel(false, 1, &model);
    DetailDataMapper without(false, 1);
    Patch out;
    LogFileWatch log;
    EXPECT_TRUE(withModel.getPatchInfo(0, 0, out));
    EXPECT_EQ(out.location().sampleId, 5);
    // The model has one row, so row 4 has no valid index. The mapper without a model fails before
    // its indexes matter, and each failure logs one line naming the row and column asked for.
    EXPECT_FALSE(withModel.getPatchInfo(4, 0, out));
    EXPECT_FALSE(without.getPatchInfo(0, 1, out));
    EXPECT_EQ(log.errors(),
        QStringList({ QStringLiteral("DetailDataMapper::getPatchInfo(row=4, col=0): index is invalid."),
            QStringLiteral("DetailDataMapper::getPatchInfo(row=0, col=1): no model.") }));
}

// Each case gives the model a different first patch and checks which column groups exist. Kind 2
// stands for RGB, 1 for CMYK with or without extra inks, and 0 for no target colour. Any target
// brings both device groups, and a measured Lab alone is enough for the XYZ group too.
TEST(MeasurementDetailModelTest, TheFirstPatchDecidesTheGroups)
{
    ensureApplication();
    const auto withTarget = [](ColorValue* target, bool measured) {
        Patch patch;
        if (target)
            patch.addTargetColor(target);
        if (measured) {
            auto* value = new MeasuredColorValue();
            value->setMeasurementCondition(eIlluminationM2);
            value->addColorValue(new LabColorValue({ 50, 0, 0 }, kZVIlluminantD50, kZVObserver2Degree));
            patch.addMeasuredColor(value);
        }
        return patch;
    };
    const struct {
        const char* name;
        QList<Patch> first;
        int kind;
        int channels;
        bool deviceGroups;
        bool measuredGroups;
    } cases[] = {
        { "rgb", { withTarget(new RgbColorValue(1, 2, 3), true) }, 2, 0, true, true },
        { "cmyk", { withTarget(new CmykColorValue(QVector<double>({ 1, 2, 3, 4 })), true) }, 1, 4, true, true },
        { "cmyk+2", { withTarget(new SixColorValue(QVector<double>({ 1, 2, 3, 4, 5, 6 })), false) }, 1, 6, true,
            false },
        { "no target", { withTarget(nullptr, true) }, 0, 0, false, true },
        { "no patch", {}, 0, 0, false, false },
    };
    for (const auto& c : cases) {
        MeasurementDetailModel model(QList<QList<Patch>>({ c.first }));
        EXPECT_EQ(model.deviceValueKind(), c.kind) << c.name;
        EXPECT_EQ(model.deviceChannelCount(), c.channels) << c.name;
        EXPECT_EQ(model.deviceCmyknIndex() >= 0, c.deviceGroups) << c.name;
        EXPECT_EQ(model.deviceRgbIndex() >= 0, c.deviceGroups) << c.name;
        EXPECT_EQ(model.xyzIndex() >= 0, c.measuredGroups) << c.name;
        EXPECT_EQ(model.labIndex() >= 0, c.measuredGroups) << c.name;
        EXPECT_EQ(model.spectralIndex(), -1) << c.name << ": no spectral value";
        // Five mappers exist in each case; a target adds two and a measured value three. That
        // makes 10 for "rgb", 7 for "cmyk+2", 8 for "no target" and 5 for "no patch".
        EXPECT_EQ(model.mappers().size(), 5 + (c.deviceGroups ? 2 : 0) + (c.measuredGroups ? 3 : 0)) << c.name;
        ASSERT_NE(model.patchMapper(), nullptr);
        EXPECT_EQ(model.patchMapper()->rowCount(), c.first.size()) << c.name;

        // The device switch shows the chosen group; the CMYK(+N) labels are cut to the channels.
        model.setColumnCount(2);
        // Without a target the kind is forced to 1, so the switch really asks for a device group
        // that isn't there and must add no columns.
        model.setDeviceValueKind(c.kind == 0 ? 1 : c.kind);
        model.showDeviceValueColumns(true);
        // RGB takes three columns and the other kind one per channel, so the totals are 5 for
        // "rgb", 6 for "cmyk" and 8 for "cmyk+2".
        const int deviceColumns = !c.deviceGroups ? 0 : c.kind == 2 ? 3 : c.channels;
        EXPECT_EQ(model.columnCount(), 2 + deviceColumns) << c.name;
        if (c.kind == 1) {
            // Device columns start at 2, so 1 + channels is the last of them: column 5 is K for
            // four channels, column 7 is +2 for six.
            EXPECT_EQ(model.headerData(1 + c.channels, Qt::Horizontal).toString(),
                c.channels == 6 ? QStringLiteral(" +2") : QStringLiteral(" K"))
                << c.name;
        }
        if (c.kind == 2) {
            EXPECT_EQ(model.headerData(4, Qt::Horizontal).toString(), QStringLiteral(" B"));
        }
        model.showDeviceValueColumns(true);
        EXPECT_EQ(model.columnCount(), 2 + deviceColumns) << c.name << ": shown once";
        // Where there is no measured group, xyzIndex() is -1; passing the result of that lookup on
        // must leave the columns as they are.
        model.showColumns(true, model.mapperAt(model.xyzIndex()));
        EXPECT_EQ(model.columnCount(), 2 + deviceColumns + (c.measuredGroups ? 3 : 0)) << c.name;
    }
}

TEST(MeasurementDetailModelTest, SpectralLabelsFollowTheFirstPatchsRange)
{
    ensureApplication();
    const auto spectralPatch = [](double first) {
        Patch patch;
        auto* measured = new MeasuredColorValue();
        measured->setMeasurementCondition(eIlluminationM2);
        measured->addColorValue(
            new SpectralColorValue(yellowSpectrum(), SpectralRange(36, first, 10), eCalibrationStandardZVGA));
        patch.addMeasuredColor(measured);
        return patch;
    };
    QStringList expected;
    for (int w = 380; w <= 730; w += 10)
        expected << QStringLiteral(" %1 nm").arg(w);
    // A start of 380.5 must give the same labels as 380.0, since the header shows whole nanometres
    // counted from 380.
    for (const double first : { 380.0, 380.5 }) {
        const QList<QList<Patch>> sets = { { spectralPatch(first), spectralPatch(first) } };
        MeasurementDetailModel model(sets);
        fillRows(model, sets);
        DetailDataMapper* spectral = model.mapperAt(model.spectralIndex());
        ASSERT_NE(spectral, nullptr) << first;
        EXPECT_EQ(spectral->columnCount(), 36);
        EXPECT_EQ(spectral->labels(), expected) << first;
        model.showColumns(true, spectral);
        ASSERT_EQ(model.columnCount(), 38);
        EXPECT_EQ(model.headerData(37, Qt::Horizontal).toString(), QStringLiteral(" 730 nm"));
        // Column 2 holds sample 0 and column 37 holds sample 35, the dark and the bright end of
        // the spectrum. Reading row 1 shows that the values come from each row's own patch, not
        // just from the first, which sets the labels.
        EXPECT_DOUBLE_EQ(model.data(model.index(1, 2)).toDouble(), 0.08);
        EXPECT_DOUBLE_EQ(model.data(model.index(1, 37)).toDouble(), 0.85);
        EXPECT_FALSE(model.data(model.index(1, 38)).isValid());
    }
}
