// The printer-QA reference page on real CxF3 reference files in the workspace: loading, pairing
// with the chosen wedge, the mosaic, the method, and every refusal through the scripted boxes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGraphicsItem>
#include <QLabel>

#include <memory>

#include "AssetFileTestSession.h"
#include "ChartWrapperTestSupport.h"
#include "ColorChart.h"
#include "Cxf3MeasurementFile.h"
#include "DataAnalysisModel.h"
#include "Cxf3MeasurementFile1_1.h"
#include "FileChoiceService.h"
#include "LabColorValue.h"
#include "LogLines.h"
#include "PrinterQAInfo.h"
#include "ReferenceQASettingsModel.h"
#include "ReferenceQASettingsView.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"
#include "WorkflowFactory.h"
#include "WorkflowPages.h"
#include "WorkspaceUtilities.h"
#include "ui_ReferenceQASettingsForm.h"

using namespace ChartWrapperTest;

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// Boxes kept by text; questions answered as the test sets.
class Boxes : public PromptService {
public:
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon icon, const QString&, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        texts << text;
        return icon == QMessageBox::Question ? answer : QMessageBox::Ok;
    }
    QStringList texts;
    QMessageBox::StandardButton answer = QMessageBox::No;
};

class ChosenFile : public FileChoiceService {
public:
    QString openFileName(QWidget*, const QString&, const QString& folder, const QString&) override
    {
        folders << folder;
        return chosen;
    }
    QString chosen;
    QStringList folders;
};

class ReferencePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        log = AssetFileTestSession::begin(lines, boxes);
        ASSERT_TRUE(AssetFileTestSession::startWorkflow(eWorkflowPrinterQA));
        installReferenceMeasurementReader();
        WorkspaceUtilities::hooks().askQuestion = [](const QString&) { return false; };
        FileChoiceService::setInstance(&files);
        folder = WorkspaceUtilities::getReferenceMeasurementsFolder(TestChartColorSpace(1));
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        // The main window's measurement chart and data analysis, which a reference load updates.
        WorkflowPages::instance().measurementChart = &measured;
        analysis = std::make_unique<DataAnalysisModel>(nullptr, &analysisChart, nullptr, nullptr);
        WorkflowPages::instance().dataAnalysisModel = analysis.get();
        warmProcessCaches();
        handles = KLTestLiveHandleCount();
        model = std::make_unique<ReferenceQASettingsModel>(&wrapper, &shared, &info);
        model->setControlWedgeType(1, false);
    }
    void TearDown() override
    {
        page.reset();
        model.reset();
        shared.setPatches({}, QStringLiteral("All"));
        info.reset();
        WorkflowPages::instance().measurementChart = nullptr;
        WorkflowPages::instance().dataAnalysisModel = nullptr;
        analysis.reset();
        FileChoiceService::setInstance(nullptr);
        WorkspaceUtilities::hooks().askQuestion = nullptr;
        ReferenceQASettingsModel::setReferenceReader({});
        QDir(folder).removeRecursively();
        AssetFileTestSession::end(log, lines, handles);
    }

    // Writing and reading a reference makes engine objects the first time, kept for the process.
    void warmProcessCaches()
    {
        static bool warm = false;
        if (warm)
            return;
        warm = true;
        TestChartInfo sharedChart;
        PrinterQAInfo qa;
        ReferenceQASettingsModel throwaway(nullptr, &sharedChart, &qa);
        const QString path = writeReference(QStringLiteral("warm.mxf"));
        throwaway.loadReferenceMeasurement(path);
        QFile::remove(path);
    }
    // A reference of the 2013 wedge's colours, measured (M1 Lab), less the last `missing`.
    QString writeReference(const QString& name, int missing = 0)
    {
        TestChartInfo chart;
        QList<ZVCT::Patch> patches = ReferenceQASettingsModel::wedgePatches(1);
        patches = patches.mid(0, patches.size() - missing);
        for (int i = 0; i < patches.size(); ++i)
            patches[i].addMeasuredColor(
                eIlluminationM1, new ZVCT::LabColorValue(20 + i * 0.5, 0, 0, kZVIlluminantD50, kZVObserver2Degree));
        chart.setColorSpace(1);
        chart.setMeasurementDevice(0);
        chart.setPrinterName(QStringLiteral("Proof printer"));
        chart.setPaper(QStringLiteral("Proof paper"));
        chart.setSelectedMeasurementCondition(eIlluminationM1);
        chart.setPatches(patches, QStringLiteral("All"));
        const QString path = folder + QLatin1Char('/') + name;
        std::unique_ptr<Cxf3MeasurementFile> file(Cxf3MeasurementFile::createForSave(path, true, 3));
        auto* writer = dynamic_cast<Cxf3MeasurementFile1_1*>(file.get());
        EXPECT_TRUE(writer && writer->saveChartAndWrite(chart, {})) << lines.take().join('\n').toStdString();
        return path;
    }
    void makePage()
    {
        page = std::make_unique<ReferenceQASettingsView>(model.get(), nullptr);
        QObject::connect(page.get(), &ReferenceQASettingsView::sgWorkflowStepSetGreen,
            [this](eWorkflowStep step, bool on) { steps << QStringLiteral("%1:%2").arg(int(step)).arg(on); });
        QObject::connect(page.get(), &ReferenceQASettingsView::sgEnableGoNextButton, [this](bool on) { next << on; });
    }
    Ui::ReferenceQASettingsForm& ui() { return *page->form(); }
    QStringList infoLabels()
    {
        return { ui().lblPrinterInformation->text(), ui().lblPrinterType->text(), ui().lblPaperInformation->text(),
            ui().lblPaperType->text() };
    }

    LogLines lines;
    Boxes boxes;
    ChosenFile files;
    LogStream* log = nullptr;
    long handles = 0;
    QString folder;
    TestChartInfo shared;
    PrinterQAInfo info;
    TestChartWrapper wrapper;
    TestChartInfo measured;
    TestChartInfo analysisChart;
    std::unique_ptr<DataAnalysisModel> analysis;
    std::unique_ptr<ReferenceQASettingsModel> model;
    std::unique_ptr<ReferenceQASettingsView> page;
    QStringList steps;
    // What the page told Next, in order.
    QList<bool> next;
};

TEST_F(ReferencePageTest, AReferenceOfTheWedgeTurnsTheStepGreen)
{
    const QString good = writeReference(QStringLiteral("good.mxf"));
    makePage();
    page->resize(1000, 640);
    page->show();
    QCoreApplication::processEvents();
    ASSERT_EQ(ui()._referenceMeasurementComboBox->count(), 2) << "Select... and the file";
    ASSERT_FALSE(next.isEmpty());
    EXPECT_FALSE(next.last()) << "Next goes on without a reference";
    ASSERT_TRUE(page->onMeasurementDropped(good)) << boxes.texts.join('\n').toStdString()
                                                  << lines.take().join('\n').toStdString();
    EXPECT_EQ(steps.last(), QStringLiteral("9:1"));
    EXPECT_TRUE(next.last());
    EXPECT_EQ(page->referenceFileName(), QStringLiteral("good.mxf"));
    EXPECT_EQ(ui().lblPrinterInformation->text(), QStringLiteral("Proof printer"));
    EXPECT_EQ(ui().lblPaperInformation->text(), QStringLiteral("Proof paper"));
    EXPECT_EQ(info.referenceFileName, QStringLiteral("good.mxf"));
    EXPECT_EQ(model->referenceChart()->patchCount(), 84);
    EXPECT_EQ(shared.patchCount(), 84) << "the wedge's own layout, not the reference";
    // 84 reference patches: 9 rows of 10, every one of the wedge.
    const QList<QGraphicsItem*> items = page->scene()->items();
    ASSERT_EQ(items.size(), 84);
    qreal right = 0, bottom = 0;
    for (QGraphicsItem* item : items) {
        right = std::max(right, item->pos().x());
        bottom = std::max(bottom, item->pos().y());
        EXPECT_TRUE(static_cast<ColorSample*>(item)->present);
    }
    EXPECT_EQ(right, 9 * 1000);
    EXPECT_EQ(bottom, 8 * 1000);
    const QImage picture = page->grab().toImage();
    EXPECT_EQ(picture.size(), page->size());
    picture.save(QStringLiteral(VELQUOR_BUILD_DIR "/test-artifacts/printer-qa-reference-page.png"));

    // The method follows the wedge.
    info.controlWedgeType = 0;
    emit model->sgUpdateView();
    EXPECT_EQ(ui().lblAnalysisCriteria->text(), QStringLiteral("IDEAlliance"));
    info.controlWedgeType = -1;
    emit model->sgUpdateView();
    EXPECT_EQ(ui().lblAnalysisCriteria->text(), QStringLiteral("ISO 12647-7"));
}

TEST_F(ReferencePageTest, RefusalsSayWhyAndResetTheStep)
{
    const QString partial = writeReference(QStringLiteral("partial.mxf"), 2);
    const QString text = folder + QStringLiteral("/notes.txt");
    const QString broken = folder + QStringLiteral("/broken.mxf");
    for (const QString& path : { text, broken }) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a measurement");
    }
    makePage();
    struct Case {
        QString path;
        QString box;
    };
    const QList<Case> cases {
        { folder + QStringLiteral("/missing.mxf"), QStringLiteral("Unable to open %1 file").arg(folder + "/missing.mxf") },
        { text, QStringLiteral("Invalid measurement file") },
        { broken, QStringLiteral("Invalid measurement file") },
        { partial,
            QStringLiteral(
                "The selected reference file does not include all colors found in the selected control wedge.") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        boxes.texts.clear();
        steps.clear();
        EXPECT_FALSE(page->onMeasurementDropped(c.path));
        EXPECT_EQ(boxes.texts, QStringList { c.box });
        EXPECT_EQ(steps, QStringList { QStringLiteral("9:0") });
        ASSERT_FALSE(next.isEmpty());
        EXPECT_FALSE(next.last()) << "everything N/A, and Next would go on";
        EXPECT_EQ(infoLabels(), (QStringList { "N/A", "N/A", "N/A", "N/A" }));
        EXPECT_TRUE(page->referenceFileName().isEmpty());
    }
    // "Select..." loads nothing.
    boxes.texts.clear();
    page->on__referenceMeasurementComboBox_currentIndexChanged(QStringLiteral("Select..."));
    EXPECT_TRUE(boxes.texts.isEmpty());
}

TEST_F(ReferencePageTest, ImportKeepsTheOldFileUnlessTheUserAgrees)
{
    const QString kept = writeReference(QStringLiteral("shared.mxf"));
    QFile original(kept);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();
    QTemporaryDir outside;
    const QString chosen = outside.filePath(QStringLiteral("shared.mxf"));
    {
        QFile file(chosen);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("another reference");
    }
    makePage();
    files.chosen = chosen;
    boxes.answer = QMessageBox::No;
    page->onImportButtonPressed(eWorkflowStep(9));
    // The dialog opens where the QA Measurement step saves what it measured.
    EXPECT_EQ(files.folders, QStringList { WorkspaceUtilities::getQAMeasurementsFolder(TestChartColorSpace(1)) });
    EXPECT_EQ(boxes.texts, QStringList { QStringLiteral("<shared.mxf> already exists.\nOverwrite?") });
    QFile after(kept);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before) << "No leaves the folder as it was";
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList { QStringLiteral("shared.mxf") });
    EXPECT_TRUE(steps.isEmpty());

    // Other steps are not the page's.
    boxes.texts.clear();
    page->onImportButtonPressed(eWorkflowStep(8));
    EXPECT_TRUE(boxes.texts.isEmpty());

    // An empty folder says so when the list is built.
    QFile::remove(kept);
    boxes.texts.clear();
    page->fillReferenceComboBox();
    EXPECT_EQ(boxes.texts, QStringList { QStringLiteral("No Reference measurements available") });
}

} // namespace
