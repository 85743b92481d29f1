/*
 * Checks the detail table as its owner uses it: number formatting by the delegate, taking over
 * data sets, following the font and showing column groups. setDataSets comes first in nearly every
 * test, because it builds the model that the other calls act on; a refused call leaves the current
 * model in place. Column groups are then switched through the control, and their effect is read
 * back from the model's headers, cells and column count.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QLocale>
#include <QPointer>

#include "DetailTestData.h"
#include "LabColorValue.h"
#include "LogFileWatch.h"
#include "MeasuredColorValue.h"
#include "MeasurementDetailControl.h"
#include "MeasurementDetailDelegate.h"
#include "MeasurementDetailModel.h"
#include "Patch.h"
#include "QtTestApplication.h"
#include "RgbColorValue.h"

using namespace ZVCT;

namespace {

// Initialised at namespace scope, so the call is made before main starts the tests. The pointer
// itself is not used again.
const auto* const environment = addQtApplication<QApplication>("MeasurementDetailModel_tests");

} // namespace

TEST(MeasurementDetailDelegate, WritesThreeSignificantDigitsInTheViewsLocale)
{
    MeasurementDetailDelegate delegate;
    const QLocale c = QLocale::c();
    const struct {
        QVariant value;
        const char* text;
    } cases[] = {
        { 95.2345, "95.2" },
        { 0.012345, "0.0123" },
        { 1234.5, "1.23e+03" },
        { 0.5, "0.5" },
        { 7, "7" },
        { 1000, "1e+03" },
        { -9999.999, "-1e+04" },
        { QStringLiteral("not a number"), "0" },
    };
    for (const auto& entry : cases)
        EXPECT_EQ(delegate.displayText(entry.value, c), QLatin1String(entry.text)) << entry.text;
    // The locale is passed in with each call, so the same value gets a decimal comma for German.
    EXPECT_EQ(delegate.displayText(0.5, QLocale(QLocale::German, QLocale::Germany)), QStringLiteral("0,5"));
}

TEST(MeasurementDetailControl, RefusesEmptyOrUnequalDataSetsAndKeepsTheShownRows)
{
    MeasurementDetailControl control;
    EXPECT_EQ(control.objectName(), QStringLiteral("_measurementDetailControl"));
    EXPECT_FALSE(control.rootIsDecorated());
    EXPECT_EQ(control.itemDelegate(), control.detailDelegate());
    EXPECT_FALSE(control.setDataSets({}));
    EXPECT_EQ(control.detailModel(), nullptr);

    ASSERT_TRUE(control.setDataSets({ dataSet(24), dataSet(24) }));
    // The pointer is kept to prove that the refused calls below neither rebuild nor replace the
    // model.
    MeasurementDetailModel* shown = control.detailModel();
    EXPECT_FALSE(control.setDataSets({}));
    // 24 against 25 patches: rows pair the sets by position, so unequal lengths are refused.
    EXPECT_FALSE(control.setDataSets({ dataSet(24), dataSet(25) }));
    EXPECT_EQ(control.detailModel(), shown);
    EXPECT_EQ(control.model(), shown);
    EXPECT_EQ(shown->rowCount(), 24);
}

TEST(MeasurementDetailControl, LaysOutDataSetsAAndBAndDropsFurtherSets)
{
    const struct {
        int sets;
        int patches;
    } cases[] = { { 1, 3 }, { 2, 24 }, { 3, 24 }, { 2, 0 } };
    // The last case holds two sets without patches. That is accepted and gives a table with no
    // rows, unlike a list without sets.
    for (const auto& entry : cases) {
        QList<QList<Patch>> sets;
        for (int s = 0; s < entry.sets; ++s)
            sets << dataSet(entry.patches, 10.0 * (s + 1));
        // Set s starts at lightness 10 * (s + 1) and rises by 1 per patch, so row 3 holds 13 in
        // set A and 23 in set B. Within a row the sets cannot be mistaken for each other.
        MeasurementDetailControl control;
        ASSERT_TRUE(control.setDataSets(sets)) << entry.sets;
        MeasurementDetailModel* model = control.detailModel();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->rowCount(), entry.patches);
        // The two patch columns exist even for a single set, and a third set adds none.
        EXPECT_EQ(model->columnCount(), 2);
        for (int row = 0; row < entry.patches; ++row) {
            for (int column = 0; column < qMin(entry.sets, 2); ++column) {
                const QModelIndex index = model->index(row, column);
                Patch* copy = model->patchAt(index);
                ASSERT_NE(copy, nullptr);
                EXPECT_EQ(copy->location().sampleId, row);
                LabColorValue* lab = nullptr;
                MeasuredColorValue* measured = nullptr;
                ASSERT_TRUE(copy->measuredColor(eIlluminationM2, measured));
                ColorValue* value = nullptr;
                ASSERT_TRUE(measured->colorValue(kZVColorSpaceLab, value));
                // The cast relies on the lookup above having asked for the Lab space.
                lab = static_cast<LabColorValue*>(value);
                EXPECT_DOUBLE_EQ(lab->coordinates()[0], 10.0 * (column + 1) + row);
                auto* annotation = model->data(index, MeasurementDetailModel::kAnnotationRole).value<AnnotationData*>();
                ASSERT_NE(annotation, nullptr);
                EXPECT_FALSE(annotation->highlighted);
                EXPECT_FALSE(annotation->color.isValid());
            }
            // The shown row number counts from 1, while sampleId counts from 0.
            EXPECT_EQ(model->data(model->index(row, 0)).toInt(), row + 1);
        }
        if (entry.sets == 1 && entry.patches > 0) {
            // With one set, column 1 is there but holds no patch, so callers of patchAt must
            // handle null.
            EXPECT_EQ(model->patchAt(model->index(0, 1)), nullptr);
        }
    }
}

TEST(MeasurementDetailControl, ReplacesTheModelAndFollowsTheFont)
{
    MeasurementDetailControl control;
    ASSERT_TRUE(control.setDataSets({ dataSet(4), dataSet(4) }));
    // QPointer becomes null when the model is deleted; a plain pointer would dangle after the
    // second setDataSets.
    QPointer<MeasurementDetailModel> first = control.detailModel();
    ASSERT_TRUE(control.setDataSets({ dataSet(6), dataSet(6) }));
    EXPECT_TRUE(first.isNull()) << "the replaced model is deleted";
    EXPECT_EQ(control.detailModel()->rowCount(), 6);

    QFont big = control.font();
    big.setPointSize(big.pointSize() + 9);
    control.setFont(big);
    // The header is the font height plus 12, and it must follow a font change made after the model
    // was built.
    EXPECT_EQ(control.detailModel()->headerHeight(), QFontMetrics(big).height() + 12);
    // Section 3 does not exist yet, as no group is shown, but the size hint is answered for it all
    // the same.
    EXPECT_EQ(control.detailModel()->headerData(3, Qt::Horizontal, Qt::SizeHintRole).toSize().height(),
        QFontMetrics(big).height() + 12);
}

TEST(MeasurementDetailControl, ShowsTheLabGroupAndKeepsTheCurrentCellSelected)
{
    MeasurementDetailControl control;
    ASSERT_TRUE(control.setDataSets({ dataSet(5), dataSet(5) }));
    MeasurementDetailModel* model = control.detailModel();
    // Set before any group is shown, so the later checks cover columns both appearing and
    // disappearing.
    control.setCurrentIndex(model->index(3, 1));

    control.showLabColumns(true);
    // Showing a visible group again must not add it twice: 2 patch columns + 3 for Lab stay 5.
    control.showLabColumns(true);
    ASSERT_EQ(model->columnCount(), 5);
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral(" L*"));
    EXPECT_EQ(model->headerData(4, Qt::Horizontal).toString(), QStringLiteral(" b*"));
    // dataSet starts at lightness 50 and adds the row number, so row 3 holds 53.
    EXPECT_DOUBLE_EQ(model->data(model->index(3, 2)).toDouble(), 53.0);
    EXPECT_DOUBLE_EQ(model->data(model->index(3, 4)).toDouble(), -2.25);
    EXPECT_EQ(control.currentIndex(), model->index(3, 1));
    EXPECT_TRUE(control.selectionModel()->isSelected(model->index(3, 1)));

    // XYZ comes first in the list and pushes L*a*b* to the right; Lab-only patches have no XYZ.
    // Without a spectral value there is no spectral group.
    control.showXyzColumns(true);
    control.showSpectralColumns(true);
    // 2 patch columns + 3 XYZ + 3 Lab make 8; the spectral call contributes nothing.
    ASSERT_EQ(model->columnCount(), 8);
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral(" X"));
    EXPECT_EQ(model->headerData(5, Qt::Horizontal).toString(), QStringLiteral(" L*"));
    EXPECT_DOUBLE_EQ(model->data(model->index(3, 2)).toDouble(), DetailDataMapper::kMissingValue);
    EXPECT_DOUBLE_EQ(model->data(model->index(3, 5)).toDouble(), 53.0);
    control.showXyzColumns(false);
    control.showLabColumns(false);
    EXPECT_EQ(model->columnCount(), 2);
    // The current cell lies in column 1, left of the groups, so its index is unchanged by their
    // removal.
    EXPECT_EQ(control.currentIndex(), model->index(3, 1));
}

TEST(MeasurementDetailControl, DeviceValueKindAndColourDifferencesReachTheModel)
{
    MeasurementDetailControl control;
    LogFileWatch log;
    control.setDeviceValueKind(2); // no model yet: nothing
    // Without a model the call returns quietly and does not reach the model's error for a missing
    // mapper.
    control.updateDeltaEColumn(4, true, nullptr);
    EXPECT_TRUE(log.added().isEmpty());

    ASSERT_TRUE(control.setDataSets({ dataSet(3), dataSet(3) }));
    EXPECT_EQ(control.detailModel()->deviceValueKind(), 2) << "an RGB target";
    control.setDeviceValueKind(1);
    EXPECT_EQ(control.detailModel()->deviceValueKind(), 1);

    // Kind 9 has no mapper: the model logs that and the table keeps its two patch columns.
    control.updateDeltaEColumn(9, true, nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("MeasurementDetailModel::getDeltaE: type not yet implemented.")));
    EXPECT_EQ(control.detailModel()->columnCount(), 2);
}
