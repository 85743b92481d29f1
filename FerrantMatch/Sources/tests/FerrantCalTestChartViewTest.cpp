// The printer maker's calibration chart page on the real chart models: the instrument choice, the
// chart size by patch count, what it shows, and the chart it previews.
#include "FerrantCalTestChartView.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include "CmykColorValue.h"
#include "PocketaPatchSetModel.h"
#include "PrinterListUtil.h"
#include "QtTestApplication.h"
#include "TestChartInfo.h"
#include "TestChartModel.h"
#include "TestChartWrapper.h"
#include "WorkflowModel.h"
#include "ui_PocketaTestChartForm.h"

namespace {

const auto* const environment = addQtApplication<QApplication>("LinkWorkflows_tests");

// The shared patch-set model, except that a chart is as large as asked and each regeneration is
// counted: the page must not make the chart again for the count it already has.
class CountingPatchSets : public PocketaPatchSetModel {
public:
    using PocketaPatchSetModel::PocketaPatchSetModel;
    int regeneratePatches() override
    {
        ++regenerations;
        QList<ZVCT::Patch> patches;
        for (int i = 0; i < requestedPatchCount(); ++i) {
            ZVCT::Patch patch;
            patch.setPatchNumber(i + 1);
            patch.addTargetColor(new ZVCT::CmykColorValue(QVector<double> { double(i % 101), 0.0, 0.0, 0.0 }));
            patches.append(patch);
        }
        testChartInfo()->setCorePatches(patches);
        return testChartInfo()->patchCount();
    }
    int regenerations = 0;
};

class CalibrationChartPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrinterListUtil::setPrintersForTests({ { QStringLiteral("Ferrant 5120 Studio PS"), QString(), true, true } });
        m_type = int(WorkflowModel::getCurrentWorkflowType());
        m_space = WorkflowModel::getCurrentColorSpace();
        WorkflowModel::setCurrentWorkflowType(22, 1);
        // Another instrument than the page's first, so the page's choice shows.
        chart.setMeasurementDevice(MeasurementDeviceSheetra);
    }
    void TearDown() override
    {
        PrinterListUtil::resetForTests();
        WorkflowModel::setCurrentWorkflowType(m_type, m_space);
    }

    QComboBox* devices(FerrantCalTestChartView& page) { return page.form()->cbMeasurementDevices; }

    TestChartInfo chart;
    TestChartWrapper wrapper;
    TestChartModel testCharts { &wrapper, nullptr, &chart };

private:
    int m_type = 0;
    int m_space = 0;
};

TEST_F(CalibrationChartPageTest, OffersTheCalibrationInstrumentsAndStartsWithTheFirst)
{
    PocketaPatchSetModel patchSets(&wrapper, nullptr, &chart);
    FerrantCalTestChartView page(&patchSets, &testCharts);
    QStringList names;
    for (int i = 0; i < devices(page)->count(); ++i)
        names << devices(page)->itemText(i);
    EXPECT_EQ(names,
        (QStringList { "Spectrel", "Spectrel 2", "Railvo", "Railvo 2", "Railvo (Compatibility Mode)", "Sheetra",
            "Sheetra XL", "Sheetra 2", "Sheetra 2 XL", "FerrantMeter" }));
    EXPECT_EQ(devices(page)->currentText(), QStringLiteral("Spectrel"));
    EXPECT_EQ(chart.measurementDevice(), MeasurementDeviceSpectrel);
}

TEST_F(CalibrationChartPageTest, TheChosenNameSetsItsKind)
{
    PocketaPatchSetModel patchSets(&wrapper, nullptr, &chart);
    FerrantCalTestChartView page(&patchSets, &testCharts);
    // Through the combo box's own signal: the form connects the base's slot by name.
    const struct {
        const char* name;
        int kind;
    } cases[]
        = { { "FerrantMeter", 10 }, { "Sheetra 2 XL", 8 }, { "Railvo (Compatibility Mode)", 4 }, { "Spectrel 2", 1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int index = devices(page)->findText(QString::fromUtf8(c.name));
        ASSERT_GE(index, 0);
        emit devices(page)->activated(index);
        EXPECT_EQ(chart.measurementDevice(), c.kind);
    }
    // A text the calibration does not offer (changed from outside) is the first instrument.
    devices(page)->setItemText(7, QStringLiteral("Lumivar"));
    emit devices(page)->activated(7);
    EXPECT_EQ(chart.measurementDevice(), MeasurementDeviceSpectrel);
    EXPECT_EQ(FerrantCalTestChartView::measurementDeviceKind(QString()), 0);
}

TEST_F(CalibrationChartPageTest, TheSizeChoiceSetsThePatchCountOnlyWhenItDiffers)
{
    CountingPatchSets patchSets(&wrapper, nullptr, &chart);
    FerrantCalTestChartView page(&patchSets, &testCharts);
    QComboBox* size = page.form()->cbTestChartSize;
    ASSERT_EQ(size->count(), 3);
    const struct {
        int index;
        int count;
    } cases[] = { { 2, 1600 }, { 0, 400 }, { 1, 800 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        size->setCurrentIndex(c.index);
        EXPECT_EQ(patchSets.numberOfPatches(), c.count);
    }
    EXPECT_EQ(FerrantCalTestChartView::patchCountForSize(-1), 800);

    size->setCurrentIndex(2);
    const int made = patchSets.regenerations;
    page.on_cbTestChartSize_currentIndexChanged(2);
    EXPECT_EQ(patchSets.regenerations, made) << "Large with 1600 patches keeps the patch set";
}

TEST_F(CalibrationChartPageTest, ShowingThePageShowsItsChoicesAndKeepsThePrinterState)
{
    PocketaPatchSetModel patchSets(&wrapper, nullptr, &chart);
    FerrantCalTestChartView page(&patchSets, &testCharts);
    Ui::PocketaTestChartForm& ui = *page.form();
    EXPECT_TRUE(ui.testChartWidget->isHidden());
    EXPECT_TRUE(ui.measurementDeviceWidget->isHidden());
    // The base page would take the printer's workflow type (22) on showing.
    WorkflowModel::setCurrentWorkflowType(23, 0);
    page.show();
    EXPECT_FALSE(ui.testChartWidget->isHidden());
    EXPECT_FALSE(ui.measurementDeviceWidget->isHidden());
    EXPECT_FALSE(ui.pageNumberWidget->isHidden());
    EXPECT_TRUE(ui.paperNameWidget->isHidden());
    EXPECT_EQ(WorkflowModel::getCurrentWorkflowType(), 23);
    EXPECT_EQ(page.colorSpaceState(), -1) << "no printer was evaluated";
}

// The preview of the page as the user sees it, for two instruments of the calibration.
QImage previewFor(FerrantCalTestChartView& page, const QString& device)
{
    QComboBox* combo = page.form()->cbMeasurementDevices;
    combo->setCurrentIndex(combo->findText(device));
    emit combo->activated(combo->currentIndex());
    page.onUpdateView();
    return page.previewLabel()->pixmap(Qt::ReturnByValue).toImage();
}

TEST_F(CalibrationChartPageTest, ShowsTheChartOfTheChosenInstrument)
{
    PocketaPatchSetModel patchSets(&wrapper, nullptr, &chart);
    FerrantCalTestChartView page(&patchSets, &testCharts);
    page.resize(1130, 835);
    page.show();
    QCoreApplication::processEvents();
    // The window's shared patch set holds the printer's first chart.
    patchSets.updateColorSpace(true);
    ASSERT_GT(chart.patchCount(), 0);

    const QImage strip = previewFor(page, QStringLiteral("Spectrel"));
    ASSERT_FALSE(strip.isNull());
    const QImage sheet = previewFor(page, QStringLiteral("Sheetra"));
    ASSERT_FALSE(sheet.isNull());
    EXPECT_EQ(chart.measurementDevice(), MeasurementDeviceSheetra);
    EXPECT_NE(strip, sheet) << "each instrument has its own chart layout";

    const QImage picture = page.grab().toImage();
    QRgb first = picture.pixel(0, 0);
    bool varied = false;
    for (int y = 0; y < picture.height() && !varied; y += 4)
        for (int x = 0; x < picture.width() && !varied; x += 4)
            varied = picture.pixel(x, y) != first;
    EXPECT_TRUE(varied);
    QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
    EXPECT_TRUE(picture.save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/link-cal-chart-page.png")));
}

} // namespace
