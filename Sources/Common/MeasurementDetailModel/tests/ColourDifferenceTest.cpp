/*
 * Checks the colour-difference columns of the measurement detail model: the four DeltaE kinds, the
 * hue difference, and where the model places those columns. Patches that carry a Lab value or just
 * a spectrum are paired row by row, set A in column 0 and set B in column 1. A mapper turns a pair
 * into two Lab values through converters 1 and 2 of the analysis model, and its result is compared
 * with a direct engine call or a hand-worked number. Results are cached by row, so a changed patch
 * or converter shows up only after resetPatchMarks. Error log lines are part of the tested
 * behaviour.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include <cmath>
#include <memory>

#include "DataAnalysisModel.h"
#include "DeltaEDataMapper.h"
#include "KaleonSDKWrapper.h"
#include "LabColorValue.h"
#include "LogFileWatch.h"
#include "MeasuredColorValue.h"
#include "MeasurementDetailModel.h"
#include "Patch.h"
#include "RgbColorValue.h"
#include "SpectralColorValue.h"

using namespace ZVCT;

namespace {

void ensureApplication()
{
    // A process may hold one Qt application object at a time, so later calls must keep the
    // existing one.
    if (QCoreApplication::instance())
        return;
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so these have
    // to be static and not locals of this call.
    static int argc = 1;
    static char name[] = "MeasurementDetailModel_tests";
    static char* argv[] = { name, nullptr };
    new QApplication(argc, argv); // kept for the rest of the run
}

// The Lab value is the sole measured value, so the mappers can read it but have no spectrum to
// derive another from. The mode matters: a converter that reads a different illumination mode
// finds no Lab here.
Patch labPatch(const QVector<double>& lab, eIlluminationMode mode = eIlluminationM2)
{
    Patch patch;
    patch.addTargetColor(new RgbColorValue(10, 20, 30));
    auto* measured = new MeasuredColorValue();
    measured->setMeasurementCondition(mode);
    measured->addColorValue(new LabColorValue(lab, kZVIlluminantD50, kZVObserver2Degree));
    patch.addMeasuredColor(measured);
    return patch;
}

// Holds a spectrum and no Lab, which forces the mappers to derive Lab through the converter. The
// first ten samples stay at 0.08 and the other 26 are 0.8 + shift, so two patches with different
// shifts differ in those 26 alone.
Patch spectralPatch(double shift)
{
    QVector<double> samples;
    for (int i = 0; i < 36; ++i)
        samples << (i < 10 ? 0.08 : 0.8 + shift);
    Patch patch;
    auto* measured = new MeasuredColorValue();
    measured->setMeasurementCondition(eIlluminationM2);
    measured->addColorValue(new SpectralColorValue(samples, SpectralRange(36, 380, 10), eCalibrationStandardZVGA));
    patch.addMeasuredColor(measured);
    return patch;
}

// The model as the detail table fills it.
std::unique_ptr<MeasurementDetailModel> comparison(const QList<Patch>& a, const QList<Patch>& b)
{
    auto model = std::make_unique<MeasurementDetailModel>(QList<QList<Patch>>({ a, b }));
    // b is indexed with the positions of a, so it must be at least as long as a.
    for (int j = 0; j < a.size(); ++j)
        model->appendRow({ MeasurementDetailModel::makeItem(a[j]), MeasurementDetailModel::makeItem(b[j]) });
    model->setColumnCount(2);
    // The CMC, 94 and 2000 mappers answer 0 and log an error while their cache has no size, so
    // this has to follow the rows being added.
    model->sizeDeltaEMappers();
    return model;
}

// A kind outside 1 to 4 comes back as null. Most callers dereference the result at once, so they
// must pass a valid kind.
AbstractDeltaEDataMapper* kindOf(MeasurementDetailModel& model, int kind)
{
    return dynamic_cast<AbstractDeltaEDataMapper*>(model.getDeltaE(kind));
}

// Reference value for a kind: 1 is the plain difference, 2 CMC, 3 DeltaE 94 and the default, used
// for 4, DeltaE 2000. The weights are all 1, so a mapper that passes other weights no longer
// matches.
double engineDifference(int kind, const QVector<double>& a, const QVector<double>& b)
{
    // A colour difference cannot be negative, so -1 stands out if the engine leaves the result
    // unset.
    double out = -1;
    KaleonSDKWrapper* engine = KaleonSDKWrapper::instance();
    switch (kind) {
    case 1:
        engine->calculateDeltaE(a, b, out);
        break;
    case 2:
        engine->calculateDeltaECMC(a, b, 1, 1, out);
        break;
    case 3:
        engine->calculateDeltaE94(a, b, 1, 1, 1, out);
        break;
    default:
        engine->calculateDeltaE2000(a, b, 1, 1, 1, out);
    }
    return out;
}

// gtest builds a new fixture for each test, so converter settings changed in one test do not reach
// the next.
class ColourDifferenceTest : public ::testing::Test {
protected:
    void SetUp() override { ensureApplication(); }
    DataAnalysisModel analysis { nullptr, nullptr, nullptr, nullptr };
};

} // namespace

TEST_F(ColourDifferenceTest, EachKindAsksTheEngineOncePerRowWithItsWeights)
{
    const QVector<double> a = { 50, 10, 10 };
    const QVector<double> b = { 52, 13, 14 };
    // Row 0 compares a with b; row 1 compares a with itself and must give exactly 0 for every
    // kind.
    auto model = comparison({ labPatch(a), labPatch(a) }, { labPatch(b), labPatch(a) });
    for (int kind = 1; kind <= 4; ++kind) {
        AbstractDeltaEDataMapper* mapper = kindOf(*model, kind);
        ASSERT_NE(mapper, nullptr) << kind;
        mapper->setDataAnalysisModel(&analysis);
        const double expected = engineDifference(kind, a, b);
        // Rules out a match in which the mapper and the engine both report 0 or the unset -1.
        EXPECT_GT(expected, 0.5) << kind;
        EXPECT_NEAR(mapper->result(0, model.get()), expected, 1e-9) << kind;
        EXPECT_DOUBLE_EQ(mapper->result(1, model.get()), 0.0) << "identical patches, kind " << kind;
    }
    // Kind 1 is the Euclidean distance: the steps are 2, 3 and 4, so 4 + 9 + 16 = 29 under the
    // root.
    EXPECT_NEAR(kindOf(*model, 1)->result(0, model.get()), std::sqrt(29.0), 1e-9);

    // A cached row does not look at its patches again; after resetPatchMarks it does.
    AbstractDeltaEDataMapper* ciede = kindOf(*model, 4);
    const double before = ciede->result(0, model.get());
    // Row 0 now holds the same Lab on both sides. The old value must stay until the marks are
    // reset and then drop to 0.
    model->setData(model->index(0, 1), QVariant::fromValue(labPatch(a)), Qt::DisplayRole);
    EXPECT_DOUBLE_EQ(ciede->result(0, model.get()), before);
    ciede->resetPatchMarks();
    EXPECT_DOUBLE_EQ(ciede->result(0, model.get()), 0.0);
}

TEST_F(ColourDifferenceTest, HueDifferenceFromTheCie76DifferenceLightnessAndChroma)
{
    auto model = comparison({ labPatch({ 50, 10, 10 }), labPatch({ 50, 10, 10 }), labPatch({ 50, 30, 40 }) },
        { labPatch({ 52, 13, 14 }), labPatch({ 50, 10, 10 }), labPatch({ 50, 60, 80 }) });
    auto* hue = model->mapperAt(model->deltaHIndex());
    ASSERT_NE(hue, nullptr);
    EXPECT_EQ(hue->labels(), QStringList({ QStringLiteral("DeltaH") }));
    EXPECT_TRUE(hue->hasRowResult());

    LogFileWatch log;
    model->updateDeltaHColumn(false, &analysis);
    EXPECT_EQ(hue->dataAnalysisModel(), &analysis) << "hiding hands the model on too";
    model->updateDeltaHColumn(true, &analysis);
    ASSERT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("DeltaH"));
    // The hue part is what remains of the squared total: 29 - 2² for lightness - (19.105 -
    // 14.142)² for chroma, about 29 - 4 - 24.63 = 0.37, whose root is 0.608.
    EXPECT_NEAR(model->data(model->index(0, 2)).toDouble(), 0.608, 0.005);
    EXPECT_DOUBLE_EQ(model->data(model->index(1, 2)).toDouble(), 0.0);
    // The same hue, twice the chroma: rounding may push the total a step below zero, which is
    // a hue difference of 0 and no error.
    const double chromaOnly = model->data(model->index(2, 2)).toDouble();
    EXPECT_LT(chromaOnly, 1e-3);
    EXPECT_TRUE(log.errors().isEmpty()) << log.errors().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ColourDifferenceTest, FailuresAnswerZeroAndAreTriedAgain)
{
    auto model = comparison({ labPatch({ 50, 0, 0 }) }, { labPatch({ 55, 0, 0 }, eIlluminationM0) });
    AbstractDeltaEDataMapper* ciede = kindOf(*model, 4);
    LogFileWatch log;

    // No data-analysis model yet.
    EXPECT_DOUBLE_EQ(ciede->result(0, model.get()), 0.0);
    // Two lines are logged for one failure: getLabs gives the reason, then result names the row.
    EXPECT_EQ(log.errors(),
        QStringList({ QStringLiteral("AbstractDeltaEDataMapper::getLabs(): DataAnalysisModel is not set; Labs not "
                                     "retrieved."),
            QStringLiteral("DeltaE2000DataMapper::result(row=0): getLabs failed.") }));

    // Set B measured under M0 while converter 2 reads M2: no Lab for B, still not cached.
    ciede->setDataAnalysisModel(&analysis);
    EXPECT_DOUBLE_EQ(ciede->result(0, model.get()), 0.0);
    EXPECT_EQ(log.errors().last(), QStringLiteral("DeltaE2000DataMapper::result(row=0): getLabs failed."));
    analysis.getLabConverter(2).setIlluminationMode(eIlluminationM0);
    // No resetPatchMarks is called here. The row recovers because the two failed attempts were not
    // stored as results.
    EXPECT_NEAR(ciede->result(0, model.get()), engineDifference(4, { 50, 0, 0 }, { 55, 0, 0 }), 1e-9);

    // Invalid row index.
    EXPECT_FALSE(ciede->getLabs(7, model.get()));
    EXPECT_EQ(log.errors().last(), QStringLiteral("AbstractDeltaEDataMapper::getLabs(row=7): index is invalid."));
    EXPECT_FALSE(ciede->getLabs(0, nullptr));
}

TEST_F(ColourDifferenceTest, OnlyCie76SizesItsOwnCache)
{
    // Built without the comparison helper, so sizeDeltaEMappers is not called and the caches start
    // unsized.
    MeasurementDetailModel model(QList<QList<Patch>>({ { labPatch({ 50, 0, 0 }) }, { labPatch({ 53, 4, 0 }) } }));
    model.appendRow({ MeasurementDetailModel::makeItem(labPatch({ 50, 0, 0 })),
        MeasurementDetailModel::makeItem(labPatch({ 53, 4, 0 })) });
    for (int kind = 1; kind <= 4; ++kind)
        kindOf(model, kind)->setDataAnalysisModel(&analysis);
    LogFileWatch log;
    // The kinds are asked from 4 down to 1, and the expected log lines below follow that order.
    EXPECT_DOUBLE_EQ(kindOf(model, 4)->result(0, &model), 0.0);
    EXPECT_DOUBLE_EQ(kindOf(model, 3)->result(0, &model), 0.0);
    EXPECT_DOUBLE_EQ(kindOf(model, 2)->result(0, &model), 0.0);
    // Steps of 3 and 4 at equal lightness give 5. This mapper sizes its cache itself, to the
    // model's one row, and logs nothing.
    EXPECT_DOUBLE_EQ(kindOf(model, 1)->result(0, &model), 5.0);
    EXPECT_EQ(kindOf(model, 1)->size(), 1);
    EXPECT_EQ(log.errors(),
        QStringList({ QStringLiteral("DeltaE2000DataMapper::result(row=0): need to setSize()."),
            QStringLiteral("DeltaE94DataMapper::result(row=0): need to setSize()."),
            QStringLiteral("DeltaECMCDataMapper::result(row=0): need to setSize().") }));
}

TEST_F(ColourDifferenceTest, SpectralRowsUseTheConvertersIlluminantUntilReset)
{
    auto model = comparison({ spectralPatch(0.0) }, { spectralPatch(0.05) });
    AbstractDeltaEDataMapper* cie76 = kindOf(*model, 1);
    cie76->setDataAnalysisModel(&analysis);
    const double d50 = cie76->result(0, model.get());
    EXPECT_GT(d50, 0.5);
    // Both converters are switched, so A and B are still compared under one illuminant.
    ASSERT_TRUE(analysis.getLabConverter(1).setIlluminant(kZVIlluminantD65));
    ASSERT_TRUE(analysis.getLabConverter(2).setIlluminant(kZVIlluminantD65));
    EXPECT_DOUBLE_EQ(cie76->result(0, model.get()), d50) << "cached";
    cie76->resetPatchMarks();
    const double d65 = cie76->result(0, model.get());
    EXPECT_GT(std::abs(d65 - d50), 1e-3) << "the model's patches hold only their spectra";

    // getLabData keeps the derived Lab on the patch it is given.
    Patch patch = spectralPatch(0.0);
    QVector<double> lab;
    // Here the caller holds the patch, so the Lab added by the call can be looked up on it
    // afterwards.
    ASSERT_TRUE(AbstractDeltaEDataMapper::getLabData(patch, &analysis.getLabConverter(1), lab));
    MeasuredColorValue* measured = nullptr;
    ColorValue* held = nullptr;
    ASSERT_TRUE(patch.measuredColor(eIlluminationM2, measured));
    EXPECT_TRUE(measured->colorValue(kZVColorSpaceLab, held));
    Patch empty;
    QVector<double> untouched = { 1, 2, 3 };
    // On failure the output vector keeps its previous contents, so callers must test the return
    // value before using it.
    EXPECT_FALSE(AbstractDeltaEDataMapper::getLabData(empty, &analysis.getLabConverter(1), untouched));
    EXPECT_EQ(untouched, QVector<double>({ 1, 2, 3 }));
}

TEST_F(ColourDifferenceTest, TheShownKindIsColumnTwoAndTheListOrderPlacesTheOthers)
{
    auto model = comparison(
        { labPatch({ 50, 10, 10 }), labPatch({ 60, 0, 0 }) }, { labPatch({ 52, 13, 14 }), labPatch({ 61, 0, 0 }) });
    LogFileWatch log;
    // 0 and 5 lie just outside the valid kinds. Each logs one error, while the valid kind 2 adds
    // none.
    EXPECT_EQ(model->getDeltaE(0), nullptr);
    EXPECT_EQ(model->getDeltaE(5), nullptr);
    EXPECT_NE(dynamic_cast<DeltaECMCDataMapper*>(model->getDeltaE(2)), nullptr);
    EXPECT_EQ(log.errors(),
        QStringList({ QStringLiteral("MeasurementDetailModel::getDeltaE: type not yet implemented."),
            QStringLiteral("MeasurementDetailModel::getDeltaE: type not yet implemented.") }));

    model->updateDeltaEColumn(4, true, &analysis);
    EXPECT_EQ(model->columnCount(), 3);
    // Showing another kind replaces the DeltaE column and does not add a second one, so the count
    // stays at 3.
    model->updateDeltaEColumn(1, true, &analysis);
    EXPECT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("DeltaE(76)"));
    // Row 1 differs by lightness alone, 60 against 61, so the distance is 1.
    EXPECT_DOUBLE_EQ(model->data(model->index(1, 2)).toDouble(), 1.0);

    // XYZ shown before the hue difference still follows it: the list order decides.
    model->updateDeltaEColumn(4, true, &analysis);
    model->showColumns(true, model->mapperAt(model->xyzIndex()));
    model->updateDeltaHColumn(true, &analysis);
    // Two patch columns, one DeltaE, one DeltaH and three for XYZ make seven.
    const QStringList expected = { " ID", " ", "DeltaE(2000)", "DeltaH", " X", " Y", " Z" };
    ASSERT_EQ(model->columnCount(), expected.size());
    for (int section = 0; section < expected.size(); ++section)
        EXPECT_EQ(model->headerData(section, Qt::Horizontal).toString(), expected[section]) << section;
    EXPECT_NEAR(model->data(model->index(0, 2)).toDouble(), engineDifference(4, { 50, 10, 10 }, { 52, 13, 14 }), 1e-9);

    model->updateDeltaEColumn(4, false, &analysis);
    EXPECT_EQ(model->columnCount(), 6);
    // Hiding a kind that is already hidden must not remove a neighbouring column: seven became six
    // and stays six.
    model->updateDeltaEColumn(4, false, &analysis);
    EXPECT_EQ(model->columnCount(), 6);
}

TEST_F(ColourDifferenceTest, MaskedRowsAreComputedWhenTheViewAsks)
{
    // The source is installed through a static function and outlives this model. It has to be in
    // place before the column is shown, because that is when unmasked rows are computed.
    MeasurementDetailModel::installPatchIndexMaskSource([] { return QSet<int>({ 1 }); });
    auto model = comparison(
        { labPatch({ 50, 0, 0 }), labPatch({ 50, 0, 0 }) }, { labPatch({ 53, 4, 0 }), labPatch({ 53, 4, 0 }) });
    model->updateDeltaEColumn(1, true, &analysis);
    // Replace both rows' B patches: the unmasked row was computed ahead, the masked one was not.
    for (int row = 0; row < 2; ++row)
        model->setData(model->index(row, 1), QVariant::fromValue(labPatch({ 50, 0, 0 })), Qt::DisplayRole);
    // Row 0 keeps the 5 computed from the old patches. Row 1 is first computed here, from two
    // equal patches, and gives 0.
    EXPECT_DOUBLE_EQ(model->data(model->index(0, 2)).toDouble(), 5.0);
    EXPECT_DOUBLE_EQ(model->data(model->index(1, 2)).toDouble(), 0.0);
    // Removes the mask again, so that models in later tests do not see row 1 as masked.
    MeasurementDetailModel::installPatchIndexMaskSource(nullptr);
}
