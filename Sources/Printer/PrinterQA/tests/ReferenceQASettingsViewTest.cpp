// The printer-QA reference page on real CxF3 reference files in the workspace: loading, pairing
// with the chosen wedge, the mosaic, the method, and every refusal through the scripted boxes.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGraphicsItem>
#include <QLabel>

#include <memory>

#include "AssetFileTestSession.h"
#include "ChartWrapperTestSupport.h"
#include "ColorChart.h"
#include "Cxf3MeasurementFile.h"
#include "Cxf3MeasurementFile1_1.h"
#include "DataAnalysisModel.h"
#include "DataAnalysisView.h"
#include "FileChoiceService.h"
#include "IlluminationConditionNames.h"
#include "LabColorValue.h"
#include "LogLines.h"
#include "PrinterQAInfo.h"
#include "ReferenceQASettingsModel.h"
#include "ReferenceQASettingsView.h"
#include "ResolveMismatchDialog.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"
#include "UnwrittenFiles.h"
#include "WorkFlow.h"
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
    // The condition chooser: each side's label and the condition it names, then cancelled.
    int exec(QDialog& dialog) override
    {
        auto* chooser = qobject_cast<ResolveMismatchDialog*>(&dialog);
        if (!chooser)
            return QDialog::Rejected;
        QStringList sides;
        for (int choice = 1; choice <= 2; ++choice) {
            const QLabel* label
                = dialog.findChild<QLabel*>(choice == 1 ? QStringLiteral("labelA") : QStringLiteral("labelB"));
            const QComboBox* box = chooser->choiceBox(choice);
            const QString named
                = box && box->count() > 1 ? box->currentText() : chooser->singleChoiceLabel(choice)->text();
            sides << (label ? label->text() : QString()) + QLatin1Char(' ') + named;
        }
        choosers << sides.join(QStringLiteral(" / "));
        return QDialog::Rejected;
    }
    QStringList texts;
    QStringList choosers;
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
    // A reference of the wedge's colours (the 2013 wedge unless told), measured (M1 Lab unless
    // told), less the last `missing`.
    // With allThree, measured in M0, M1 and M2 and shown in condition, as a dual scan's file is.
    QString writeReference(const QString& name, int missing = 0, eIlluminationMode condition = eIlluminationM1,
        int wedgeType = 1, bool allThree = false)
    {
        TestChartInfo chart;
        QList<ZVCT::Patch> patches = ReferenceQASettingsModel::wedgePatches(wedgeType);
        patches = patches.mid(0, patches.size() - missing);
        const QList<eIlluminationMode> held = allThree
            ? QList<eIlluminationMode> { eIlluminationM0, eIlluminationM1, eIlluminationM2 }
            : QList<eIlluminationMode> { condition };
        for (int i = 0; i < patches.size(); ++i)
            for (eIlluminationMode in : held)
                patches[i].addMeasuredColor(in,
                    new ZVCT::LabColorValue(
                        20 + i * 0.5 + (allThree ? in : 0), 0, 0, kZVIlluminantD50, kZVObserver2Degree));
        chart.setColorSpace(1);
        chart.setMeasurementDevice(0);
        chart.setPrinterName(QStringLiteral("Proof printer"));
        chart.setPaper(QStringLiteral("Proof paper"));
        chart.setSelectedMeasurementCondition(condition);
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
    ASSERT_TRUE(page->onMeasurementDropped(good))
        << boxes.texts.join('\n').toStdString() << lines.take().join('\n').toStdString();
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
    const QString pipe = folder + QStringLiteral("/pipe.mxf");
    VelquorTest::UnwrittenFifo fifo(QFile::encodeName(pipe).toStdString());
    ASSERT_TRUE(fifo.made());
    makePage();
    struct Case {
        QString path;
        QString box;
    };
    const QList<Case> cases {
        { folder + QStringLiteral("/missing.mxf"),
            QStringLiteral("Unable to open %1 file").arg(folder + "/missing.mxf") },
        { text, QStringLiteral("Invalid measurement file") },
        { broken, QStringLiteral("Invalid measurement file") },
        { pipe, QStringLiteral("The file pipe.mxf is not read: it is no plain file, so its size cannot be checked.") },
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

// The wedge measured in one condition (or in all three, shown in one), as the Measurement step leaves
// the workflow, and references of one condition imported one after the other (the first perhaps the
// built-in SWOP 2006 Coated 3, in M0, chosen from the page's list), the user slower than the
// chooser's two-second hush: the chooser comes up once for each that differs, naming each side as it
// is, and not at all for one that matches, also after another reference. Measurements that hold a
// reference's condition meet it there. Before, the wedge read in all three and shown in M2 got the
// chooser for SWOP though it holds M0; M0 picked there still named the measurements M0 when the
// wedge's own M2 file came as the reference, and the chooser came again.
TEST_F(ReferencePageTest, AnImportedReferenceAsksOnceAndNamesBothConditionsAsTheyAre)
{
    const QString swop = QStringLiteral(
        VELQUOR_BUILD_DIR "/Sources/Common/StandardData/standards/ReferenceMeasurements/SWOP 2006 Coated 3.mxf");
    const QString m0 = QStringLiteral("M0 (UV Included)");
    const QString m1 = QStringLiteral("M1 (D50)");
    const QString m2 = QStringLiteral("M2 (UV Excluded)");
    const auto chooser = [](const QString& measurements, const QString& reference) {
        return QStringLiteral("Measurements: %1 / Reference: %2").arg(measurements, reference);
    };
    struct Case {
        eIlluminationMode measuredIn;
        QList<eIlluminationMode> references;
        QStringList choosers;
        // The wedge holds M0, M1 and M2, shown in measuredIn; the built-in SWOP 2006 Coated 3 (M0)
        // comes first, chosen from the list.
        bool allThree = false;
        bool swopFirst = false;
        // The reference files hold all three too (the wedge's own file of a dual scan).
        bool referencesAllThree = false;
    };
    const QList<Case> cases {
        { eIlluminationM2, { eIlluminationM2 }, {} },
        { eIlluminationM0, { eIlluminationM0 }, {} },
        { eIlluminationM1, { eIlluminationM1 }, {} },
        { eIlluminationM2, { eIlluminationM0 }, { chooser(m2, m0) } },
        { eIlluminationM0, { eIlluminationM2 }, { chooser(m0, m2) } },
        { eIlluminationM1, { eIlluminationM2 }, { chooser(m1, m2) } },
        // The wedge's own M2 file after a reference in M0.
        { eIlluminationM2, { eIlluminationM0, eIlluminationM2 }, { chooser(m2, m0) } },
        { eIlluminationM0, { eIlluminationM2, eIlluminationM1 }, { chooser(m0, m2), chooser(m0, m1) } },
        // SWOP 2006 Coated 3 chosen, then the wedge's own M2 file imported.
        { eIlluminationM2, { eIlluminationM2 }, { chooser(m2, m0) }, false, true },
        { eIlluminationM2, { eIlluminationM2 }, {}, true, true },
        // The wedge's own file of all three, shown in M2, after SWOP 2006 Coated 3 (M0): compared in M2.
        { eIlluminationM2, { eIlluminationM2 }, {}, true, true, true },
        // The wedge read in all three meets each reference in its condition.
        { eIlluminationM2, { eIlluminationM1, eIlluminationM2 }, {}, true },
    };
    const QMap<int, QString>& names
        = IlluminationConditionNames::getInstance().names(IlluminationConditionNames::ShortNames);
    for (const Case& c : cases) {
        QStringList referenceNames;
        for (eIlluminationMode r : c.references)
            referenceNames << names.value(r);
        SCOPED_TRACE(QStringLiteral("measured %1, references %2")
                         .arg(names.value(c.measuredIn), referenceNames.join(QStringLiteral(", ")))
                         .toStdString());
        // Each case in a workflow of its own, as a new start.
        ASSERT_TRUE(AssetFileTestSession::startWorkflow(eWorkflowPrinterQA));
        WorkFlow* workflow = WorkFlow::getInstance();
        // SWOP 2006 Coated 3 holds the 2009 wedge's colours, not the 2013 wedge's.
        const int wedgeType = c.swopFirst ? 0 : 1;
        // The wedge is chosen before it is measured.
        model = std::make_unique<ReferenceQASettingsModel>(&wrapper, &shared, &info);
        model->setControlWedgeType(wedgeType, false);
        // The QA report, as the window routes each paired reference to it.
        TestChartInfo reportChart;
        DataAnalysisModel reportModel(nullptr, &reportChart, &info, nullptr);
        DataAnalysisView report(&reportModel);
        report._workflowType = eWorkflowType(13);
        QObject::connect(model.get(), &ReferenceQASettingsModel::sgQAReferenceFileSelected, &report,
            &DataAnalysisView::onQAReferenceFileSelected);
        const QList<eIlluminationMode> held = c.allThree
            ? QList<eIlluminationMode> { eIlluminationM0, eIlluminationM1, eIlluminationM2 }
            : QList<eIlluminationMode> { c.measuredIn };
        QList<ZVCT::Patch> wedge = ReferenceQASettingsModel::wedgePatches(wedgeType);
        for (int i = 0; i < wedge.size(); ++i)
            for (eIlluminationMode in : held)
                wedge[i].addMeasuredColor(
                    in, new ZVCT::LabColorValue(21 + i * 0.5 + in, 0, 0, kZVIlluminantD50, kZVObserver2Degree));
        measured.setColorSpace(1);
        measured.setPatches(wedge, QStringLiteral("All"));
        info.controlWedgePatches = wedge;
        measured.setSelectedMeasurementCondition(c.measuredIn);
        // What the finished Measurement step tells the workflow and the analysis.
        workflow->removeMeasurementCondition(0);
        workflow->setMeasurementConditionList(0, ZVCT::IlluminationModeList(held.begin(), held.end()));
        workflow->setMeasurementCondition(0, c.measuredIn);
        analysis->setSelectedMeasurementCondition(DataSetType(2), c.measuredIn);
        makePage();
        boxes.texts.clear();
        boxes.choosers.clear();
        // The measurements' condition once a reference of that one is paired.
        const auto metIn
            = [&](eIlluminationMode referenceIn) { return held.contains(referenceIn) ? referenceIn : c.measuredIn; };
        if (c.swopFirst) {
            ASSERT_TRUE(QFile::exists(swop)) << swop.toStdString();
            ASSERT_TRUE(QFile::copy(swop, folder + QStringLiteral("/SWOP 2006 Coated 3.mxf")));
            page->fillReferenceComboBox();
            EXPECT_TRUE(page->loadReferenceByName(QStringLiteral("SWOP 2006 Coated 3.mxf")))
                << boxes.texts.join('\n').toStdString();
            workflow->onUnblockMconditionDialog();
            EXPECT_EQ(workflow->selectedConditions.value(0), metIn(eIlluminationM0));
            EXPECT_EQ(workflow->selectedConditions.value(1), eIlluminationM0);
            QFile::remove(folder + QStringLiteral("/SWOP 2006 Coated 3.mxf"));
        }
        for (eIlluminationMode referenceIn : c.references) {
            const QString path = writeReference(QStringLiteral("wedge %1.mxf").arg(names.value(referenceIn)), 0,
                referenceIn, wedgeType, c.referencesAllThree);
            EXPECT_TRUE(page->onMeasurementDropped(path)) << boxes.texts.join('\n').toStdString();
            QFile::remove(path);
            workflow->onUnblockMconditionDialog();
            const eIlluminationMode measuredIn = metIn(referenceIn);
            EXPECT_EQ(workflow->selectedConditions.value(0), measuredIn) << "the measurements keep their condition";
            EXPECT_EQ(workflow->selectedConditions.value(1), referenceIn);
            // The report names the condition it compared in: the reference's, where the wedge has it.
            const auto* noteLabel = report.findChild<QLabel*>(QStringLiteral("_conditionNoteLbl"));
            ASSERT_NE(noteLabel, nullptr);
            const QString note = noteLabel->text();
            if (held.contains(referenceIn))
                EXPECT_EQ(note,
                    QStringLiteral("Compared in %1, the measurement condition of the reference.")
                        .arg(names.value(referenceIn)));
            else
                EXPECT_TRUE(note.startsWith(QStringLiteral("The reference is measured in %1, the wedge in %2:")
                                                .arg(names.value(referenceIn), names.value(c.measuredIn))))
                    << note.toStdString();
            // The page's warning line names the same two.
            EXPECT_EQ(workflow->mismatchWarning.isEmpty(), referenceIn == measuredIn);
            if (referenceIn != measuredIn) {
                EXPECT_EQ(workflow->conditionNameA, names.value(measuredIn));
                EXPECT_EQ(workflow->conditionNameB, names.value(referenceIn));
            }
        }
        EXPECT_EQ(boxes.choosers.join('\n').toStdString(), c.choosers.join('\n').toStdString());
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join('\n').toStdString();
        page.reset();
    }
}

} // namespace
