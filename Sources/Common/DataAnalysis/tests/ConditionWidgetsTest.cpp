// The illumination and calibration condition widgets and the data-set page, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>

#include "CmykColorValue.h"
#include "ColorChart.h"
#include "ConditionWidgets.h"
#include "DataAnalysisModel.h"
#include "DataSetView.h"
#include "FileChoiceService.h"
#include "LabColorValue.h"
#include "Patch.h"
#include "TestChartInfo.h"
#include "WorkFlow.h"
#include "ui_DataSetForm.h"
#include "ui_IlluminationConditionWidget.h"
#include "ui_MeasurementConditionWidget.h"

namespace {

// Gives each test a running QApplication, which must exist before any widget is built. The first
// test to run creates it, and the later ones find the instance and keep it.
class ConditionWidgetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // argc, name and argv are static because QApplication refers to them for as long as it
        // lives, which is longer than this call.
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "DataAnalysis_tests";
            static char* argv[] = { name, nullptr };
            new QApplication(argc, argv); // kept for the rest of the run
        }
        // QSignalSpy stores signal arguments as QVariant, so the enum has to be a registered meta
        // type before a spy can record sgActiveIllumination.
        qRegisterMetaType<eIlluminationMode>("eIlluminationMode");
    }
};

// Walks one widget through no, one and three conditions in turn, so each step also shows that the
// state of the step before is gone. The widget is shown first because isVisible() is false for
// children of a hidden parent.
TEST_F(ConditionWidgetsTest, TheIlluminationWidgetShowsOneConditionAsTextAndSeveralAsAChoice)
{
    IlluminationConditionWidget widget;
    widget.show();
    auto& ui = widget.form();
    QSignalSpy chosen(&widget, &IlluminationConditionWidget::sgActiveIllumination);

    // The warning is set while there is no condition yet. It stays hidden with an empty list and
    // appears with the first condition below, without being set again.
    widget.setWarning("Mismatch", "A:", "M0", "B:", "M2");
    widget.setMeasurementConditions({});
    EXPECT_EQ(ui._singleConditionLbl->text(), QString("?"));
    EXPECT_FALSE(ui._dualConditionCbx->isVisible());
    EXPECT_FALSE(ui.illumWarningWidget->isVisible()) << "no condition, no warning";

    widget.setMeasurementConditions({ eIlluminationM2 });
    EXPECT_EQ(ui._singleConditionLbl->text(), QString("M2 (UV Excluded)"));
    EXPECT_TRUE(ui._singleConditionLbl->isVisible());
    EXPECT_TRUE(ui.illumWarningWidget->isVisible());
    EXPECT_EQ(ui.valueB->text(), QString("M2"));
    widget.clearWarning();
    EXPECT_FALSE(ui.illumWarningWidget->isVisible());

    // With several conditions the combo box replaces the label, and the first of the list becomes
    // the selected one.
    widget.setMeasurementConditions({ eIlluminationM0, eIlluminationM1, eIlluminationM2 });
    EXPECT_TRUE(ui._dualConditionCbx->isVisible());
    EXPECT_FALSE(ui._singleConditionLbl->isVisible());
    EXPECT_EQ(widget.selectedCondition(), int(eIlluminationM0));
    EXPECT_EQ(ui._dualConditionCbx->currentData().toInt(), int(eIlluminationM0));
    // A selection made by code moves the box but is not reported. The spy must still be empty
    // here, or listeners would take it for a choice by the user.
    widget.setMeasurementConditionSelection(eIlluminationM1);
    EXPECT_EQ(ui._dualConditionCbx->currentData().toInt(), int(eIlluminationM1));
    EXPECT_TRUE(chosen.isEmpty());
    // QComboBox emits activated for user interaction and not for setCurrentIndex(), so the signal
    // is emitted by hand. Index 2 is the third condition, M2.
    emit ui._dualConditionCbx->activated(2);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first().at(0).value<eIlluminationMode>(), eIlluminationM2);
    // A condition that is not among the offered ones clears the selection, index -1, rather than
    // leaving M1 selected.
    widget.setMeasurementConditionSelection(eIlluminationCustom);
    EXPECT_EQ(ui._dualConditionCbx->currentIndex(), -1);

    widget.showUnknownCondition();
    EXPECT_EQ(ui._singleConditionLbl->text(), QString("?"));
    EXPECT_FALSE(ui._dualConditionCbx->isVisible());
}

// Before a reading the widget names the conditions about to be measured, one by its long name and
// several by their short names, offering no choice and no warning of the data shown before.
TEST_F(ConditionWidgetsTest, TheIlluminationWidgetNamesTheConditionsToMeasureAsText)
{
    IlluminationConditionWidget widget;
    widget.show();
    auto& ui = widget.form();
    // Pairs the modes to measure with the expected text: an empty list gives the question mark, a
    // single mode its long name, and two or more their short names joined by a comma and a space.
    const std::vector<std::pair<ZVCT::IlluminationModeList, QString>> cases
        = { { {}, "?" }, { { eIlluminationM0 }, "M0 (UV Included)" }, { { eIlluminationM2 }, "M2 (UV Excluded)" },
              { { eIlluminationCustom }, "Custom" }, { { eIlluminationM0, eIlluminationM2 }, "M0, M2" },
              { { eIlluminationM0, eIlluminationM1, eIlluminationM2 }, "M0, M1, M2" } };
    for (const auto& [modes, text] : cases) {
        SCOPED_TRACE(text.toStdString());
        // Each case starts from a visible warning and a choice of two conditions, so the checks
        // below prove that showConditionsToMeasure() removes both and not merely that they were
        // never there.
        widget.setWarning("Mismatch", "A:", "M0", "B:", "M2");
        widget.setMeasurementConditions({ eIlluminationM0, eIlluminationM2 });
        widget.showConditionsToMeasure(modes);
        EXPECT_EQ(ui._singleConditionLbl->text(), text);
        EXPECT_TRUE(ui._singleConditionLbl->isVisible());
        EXPECT_FALSE(ui._dualConditionCbx->isVisible());
        EXPECT_FALSE(ui.illumWarningWidget->isVisible());
        EXPECT_TRUE(widget.measurementConditions().isEmpty()) << "nothing offered to choose";
    }
}

// The mismatch box depends on three things: a measured calibration, a reference that differs from
// it, and the check being enabled. The steps take away the check first and then the measured data.
TEST_F(ConditionWidgetsTest, TheCalibrationWidgetNamesAMismatchOnlyWithDataAndTheCheck)
{
    MeasurementConditionWidget widget;
    widget.show();
    auto& ui = widget.form();
    EXPECT_EQ(ui._calibrationLbl->text(), QString("?"));
    widget.setMeasurementCalibration(eCalibrationStandardZVGA);
    widget.setReferenceCalibration(eCalibrationStandardZVDI);
    ASSERT_TRUE(ui.calibrationMatchWidget->isVisible());
    // The reason has to name both standards, the measured one and the reference, so the user can
    // tell which two disagree.
    EXPECT_TRUE(ui._reasonLbl->text().startsWith("Calibration Mismatch."));
    EXPECT_TRUE(ui._reasonLbl->text().contains("ZVGA - Zevrin"));
    EXPECT_TRUE(ui._reasonLbl->text().contains("ZVDI - Zevrin Legacy"));
    widget.setMismatchCheckEnabled(false);
    widget.onUpdateWidget();
    EXPECT_FALSE(ui.calibrationMatchWidget->isVisible());

    // A chart without measured patches shows "?" and has no mismatch.
    widget.setMismatchCheckEnabled(true);
    // The two standards of the chart differ, which would be a mismatch, but the chart has no
    // measured patches. That alone must keep the box hidden.
    TestChartInfo chart;
    chart.setCalibrationStandard(eCalibrationStandardZVGA, 13);
    chart.setDefaultCalibrationStandard(eCalibrationStandardZVDI);
    widget.setTestChartInfo(chart);
    EXPECT_EQ(ui._calibrationLbl->text(), QString("?"));
    EXPECT_FALSE(ui.calibrationMatchWidget->isVisible());

    // Setting the displayed calibration directly replaces the question mark with a name, although
    // the chart still has no patches.
    widget.setDisplayedCalibration(0);
    widget.setReferenceCalibration(eCalibrationStandardZVDI);
    EXPECT_EQ(ui._calibrationLbl->text(), QString("ZVGA - Zevrin"));
}

// Stands in for the file dialog: it returns the prepared answer at once and records the caption
// and filter it was asked with. An answer left empty acts as a cancelled dialog.
class ChosenFile : public FileChoiceService {
public:
    QString openFileName(QWidget*, const QString& caption, const QString&, const QString& filter) override
    {
        captions << caption;
        filters << filter;
        return answer;
    }
    QString answer;
    QStringList captions;
    QStringList filters;
};

// The grid of d + 1 columns, d the root of the patch count.
TEST_F(ConditionWidgetsTest, TheDataSetPageChoosesAFileAndLaysItsPatchesOut)
{
    // The page works on the data sets that the model itself holds, so the chart and the QA infos
    // can be null here.
    DataAnalysisModel model(nullptr, nullptr, nullptr, nullptr);
    DataSetView page(&model, 1);
    page.resize(900, 600);
    page.show();
    auto& ui = page.form();
    EXPECT_EQ(ui.illuminationConditionAWidget->form()._singleConditionLbl->text(), QString("?"));
    EXPECT_EQ(ui.measurementConditionAWidget->form()._calibrationLbl->text(), QString("?"));
    EXPECT_EQ(ui._dataSetTitleLabel->text(), QString("Please select a measurement file or profile"));

    ChosenFile files;
    FileChoiceService::setInstance(&files);
    QSignalSpy loadA(&page, &DataSetView::sgLoadInDataSetAPage);
    // The answer is still empty at this point. Both step 37 and the cancelled step 36 return
    // false, and neither may emit a load signal.
    EXPECT_FALSE(page.onImportButtonPressed(eWorkflowStep(37)));
    EXPECT_FALSE(page.onImportButtonPressed(eWorkflowStep(36))) << "cancelled";
    EXPECT_TRUE(loadA.isEmpty());
    files.answer = QStringLiteral("/data/set a.mxf");
    EXPECT_TRUE(page.onImportButtonPressed(eWorkflowStep(36)));
    ASSERT_EQ(loadA.size(), 1);
    EXPECT_EQ(loadA.first().at(0).toString(), files.answer);
    EXPECT_EQ(files.captions.last(), QString("Select measurement data"));
    // The dialog opens on the measurement files and the profiles alike, as the page asks for either.
    // Before, it opened on the .mxf files alone.
    EXPECT_EQ(files.filters.last().section(QStringLiteral(";;"), 0, 0),
        QStringLiteral("Measurement files and profiles (*.mxf *.cmxf *.rmxf *.txt *.icc *.icm)"));
    // The service was given a pointer to a local object, so it is reset as soon as the dialogs are
    // done.
    FileChoiceService::setInstance(nullptr);

    struct Case {
        int patches;
        int cell;
        int columns;
    };
    QSignalSpy meta(&page, &DataSetView::sgUpdateMetaInfo);
    // For 10 patches the root is 3, which gives 4 columns, and 4 cells of 2500 make a width of
    // 10000. For 1 patch the root is 1, which gives 2 columns, and 2 cells of 5000 make the same
    // width. The larger set runs first, so the second pass also shows that its items are removed.
    for (const Case& c : { Case { 10, 2500, 4 }, Case { 1, 5000, 2 } }) {
        // This is a reference into the model, so clearing and filling it changes data set A
        // itself. The page follows at onUpdateView().
        QList<ZVCT::Patch>& set = model.getDataSetA();
        set.clear();
        for (int i = 0; i < c.patches; ++i) {
            ZVCT::Patch patch;
            // The patch gets a measured colour and no target colour, which is why the samples
            // below are expected in the mode for measurements alone.
            patch.addMeasuredColor(eIlluminationM0,
                new ZVCT::LabColorValue(QVector<double> { 50, 0, 0 }, kZVIlluminantD50, kZVObserver2Degree));
            set.append(patch);
        }
        model.setDataSetAName(QStringLiteral("/data/set a.mxf"));
        page.onUpdateView();
        EXPECT_EQ(meta.last().at(0).toString(), QString::number(c.patches));
        const QList<QGraphicsItem*> items = page.scene()->items(Qt::AscendingOrder);
        // One item per patch and nothing else in the scene, so leftovers of an earlier layout
        // would be counted here.
        ASSERT_EQ(items.size(), c.patches);
        QList<QPointF> places;
        for (QGraphicsItem* item : items) {
            places << item->pos();
            auto* sample = dynamic_cast<ColorSample*>(item);
            ASSERT_TRUE(sample);
            EXPECT_EQ(sample->colorMode, 2) << "measurements only";
            EXPECT_EQ(sample->boundingRect().width(), c.cell + 2 * sample->penWidth()) << "the side and the pen";
        }
        if (c.patches == 10) {
            // Patches fill the grid row by row. Index 3 is the last of row 0, at 3 * 2500 = 7500.
            // Index 9 falls in row 2, column 1, at (2500, 5000).
            EXPECT_TRUE(places.contains(QPointF(7500, 0)));
            EXPECT_TRUE(places.contains(QPointF(2500, 5000)));
        } else {
            EXPECT_EQ(places.first(), QPointF(0, 0));
        }
        // Both texts leave out the folder; the label keeps the extension and the headline drops
        // it.
        EXPECT_EQ(ui._dataSetAFileNameLabel->text(), QString("set a.mxf"));
        EXPECT_EQ(ui._dataSetTitleLabel->text(), QString("Data Set A: set a")) << "the headline names the set";
    }
    // QPixmap::save() does not create folders, so the target folder is made first.
    QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
    EXPECT_TRUE(page.grab().save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/data-set-page.png")));
    // Clearing brings back the texts the page had at its start, including the request to select a
    // file.
    page.clearDataSets();
    EXPECT_TRUE(ui._dataSetAFileNameLabel->text().isEmpty());
    EXPECT_EQ(ui._dataSetTitleLabel->text(), QString("Please select a measurement file or profile"));
}

} // namespace
