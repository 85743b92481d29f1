// The control wedges' stored pictures and print files read back against the target tables printer QA
// recognises and judges them by; and the sheet-fed wedges saved from the control-wedge page, printed
// on the CMYK queue of a print scheduler of the test's own, the printed sheets in the virtual scene
// read by the simulated chart reader in the grid printer QA gives it, recognised and judged by
// printer QA.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFile>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <lcms2.h>

#include <cmath>
#include <map>
#include <tuple>

#include "ControlWedgeFiles.h"
#include "ControlWedgeView.h"
#include "CriteriaWidgets.h"
#include "Customization.h"
#include "CxfWrapper.h"
#include "DataAnalysisModel.h"
#include "DataAnalysisView.h"
#include "DisplayQAReferenceInfo.h"
#include "EditionHooks.h"
#include "Instruments/MeasurementModels.h"
#include "Instruments/VirtualScene.h"
#include "LabColorValue.h"
#include "MeasuredColorValue.h"
#include "MeasurementModel.h"
#include "PrinterQAInfo.h"
#include "PrivateCups.h"
#include "ReferenceQASettingsModel.h"
#include "SheetraDeviceController.h"
#include "TestChartInfo.h"
#include "TestChartModel.h"
#include "TestCharPrint.h"
#include "TestChartPageSupport.h"
#include "TestChartWrapper.h"
#include "TiffSamples.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"

using namespace ChartWrapperTest;
using namespace TestChartPages;

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

using Place = std::tuple<int, int, int>; // page, row, column

using Sheet = VelquorTest::Samples;
using VelquorTest::readTiff;

// The stored file as a CMYK sheet: a TIFF as it is, a PDF or EPS rendered by Ghostscript beside
// it; error says why not.
Sheet sheetOf(const QString& path, QString& error)
{
    if (path.endsWith(QLatin1String(".tif")))
        return readTiff(path);
    const QStringList crop = path.endsWith(QLatin1String(".eps")) ? QStringList { QStringLiteral("-dEPSCrop") }
                                                                     : QStringList();
    return VelquorTest::renderCmyk(path, 150, &error, crop);
}

// The chart wrapper with the places its layout gives the patches.
class LaidOutChart : public TestChartWrapper {
public:
    QVector<Place> places()
    {
        QVector<Place> out;
        KLStatus status = KL_SUCCESS;
        const long count = ZVTestChartGeneratorGetPatchCount(generator(), &status);
        for (long i = 0; i < count && status == KL_SUCCESS; ++i) {
            int page = 0, row = 0, column = 0;
            ZVTestChartGeneratorGetPatch(generator(), i, nullptr, 0, &page, &row, &column, &status);
            out << Place { page, row, column };
        }
        return status == KL_SUCCESS ? out : QVector<Place>();
    }
    // The centre of a patch cell, cm from the sheet's top left corner (the wedges carry no bar code).
    QPointF centre(const Place& place)
    {
        return { getLeftMargin() + (std::get<2>(place) + 0.5) * getPatchWidthAbsolute(),
            getTopMargin() + getHeaderEdgeAbsolute() + (std::get<1>(place) + 0.5) * getPatchHeightAbsolute() };
    }
};

QVector<double> cmykOf(const ZVCT::Patch& patch)
{
    ZVCT::ColorValue* value = nullptr;
    return patch.targetColor(kZVColorSpaceCMYK, value) && value ? value->coordinates() : QVector<double>();
}

// The table printer QA recognises and judges the wedge type by.
QList<QVector<double>> qaTable(int type)
{
    QList<QVector<double>> table;
    for (const ZVCT::Patch& patch : ReferenceQASettingsModel::wedgePatches(type))
        table << cmykOf(patch);
    return table;
}

// The device values a sheet holds at the file's patches, in the file's patch order; empty when a
// patch lies outside the sheet. origin: where the file's top left corner lies on the sheet, cm.
QList<QVector<double>> readBack(
    const Sheet& sheet, LaidOutChart& layout, const QVector<Place>& places, const QPointF& origin = QPointF())
{
    QList<QVector<double>> values;
    for (const Place& place : places) {
        const QPointF at = layout.centre(place) + origin;
        QVector<double> cmyk;
        for (int c = 0; c < 4; ++c) {
            const int sample = sheet.at(at.x(), at.y(), c);
            if (sample < 0)
                return {};
            cmyk << sample / 2.55;
        }
        values << cmyk;
    }
    return values;
}

// Patches whose read-back values differ from their table's by more than 8-bit rounding; the first
// few said.
QStringList differing(
    const QList<QVector<double>>& read, const QList<QVector<double>>& table, const QVector<int>& indexes)
{
    QStringList out;
    for (int i = 0; i < read.size() && i < indexes.size(); ++i) {
        const QVector<double> want = table.value(indexes[i]);
        bool same = want.size() == 4;
        for (int c = 0; same && c < 4; ++c)
            same = std::abs(read[i][c] - want[c]) <= 0.5;
        if (!same && out.size() < 5) {
            QStringList got, expected;
            for (int c = 0; c < 4; ++c) {
                got << QString::number(read[i][c], 'f', 1);
                expected << QString::number(want.value(c));
            }
            out << QStringLiteral("patch %1: %2, table %3")
                       .arg(indexes[i] + 1)
                       .arg(got.join(QLatin1Char(' ')), expected.join(QLatin1Char(' ')));
        } else if (!same) {
            out << QString();
        }
    }
    return out;
}

TEST(StoredWedgeFiles, EveryStoredFileAndPictureHoldsItsTable)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    for (const ControlWedgeFile& wedge : controlWedgeFiles()) {
        SCOPED_TRACE(wedge.files.first().toStdString());
        const QList<QVector<double>> table = qaTable(wedge.type);
        ASSERT_EQ(table.size(), wedge.count);
        TestChartInfo chart;
        layOutWedgeFile(wedge, table, chart);
        LaidOutChart layout;
        ASSERT_EQ(layout.createGenerator(chart), chart.patchCount());
        const QVector<Place> places = layout.places();
        ASSERT_EQ(places.size(), chart.patchCount());
        ASSERT_EQ(layout.getNumberOfPages(), 1) << "one sheet per file";
        if (wedge.rows > 0) {
            // The reader's sheets hold the grid printer QA tells the reader.
            const ChartGeometry grid = ReferenceQASettingsModel::wedgeGeometry(wedge.type);
            EXPECT_EQ(layout.getNumberOfRows(), grid.numberOfRows);
            EXPECT_EQ(layout.getNumberOfColumns(), grid.numberOfColumns);
            EXPECT_NEAR(layout.getPatchWidthAbsolute() * 10, grid.patchSizeX, 1e-3);
            EXPECT_NEAR(layout.getPatchHeightAbsolute() * 10, grid.patchSizeY, 1e-3);
        }
        const QVector<int> indexes = wedgeFilePatchIndexes(wedge);
        for (const QString& name : wedge.files) {
            SCOPED_TRACE(name.toStdString());
            const QString copy = scratch.filePath(name);
            QFile::remove(copy);
            ASSERT_TRUE(QFile::copy(QStringLiteral(":/q5g2style/printerqa/") + name, copy));
            QString why;
            const Sheet sheet = sheetOf(copy, why);
            if (!why.isEmpty() && sheet.data.empty() && why.contains(QLatin1String("not installed"))) {
                std::cout << "[ SKIPPED  ] " << name.toStdString() << ": " << why.toStdString() << std::endl;
                continue;
            }
            ASSERT_EQ(sheet.channels, 4) << why.toStdString();
            ASSERT_FALSE(sheet.data.empty()) << why.toStdString();
            const QList<QVector<double>> read = readBack(sheet, layout, places);
            ASSERT_EQ(read.size(), indexes.size()) << "patches outside the sheet";
            const QStringList off = differing(read, table, indexes);
            EXPECT_TRUE(off.isEmpty()) << off.size() << " patches unlike the table, first:\n"
                                       << off.mid(0, 5).join(QLatin1Char('\n')).toStdString();
        }
        // The picture is the same layout drawn.
        if (!wedge.picture.isEmpty()) {
            const QImage stored(QStringLiteral(":/q5g2style/printerqa/") + wedge.picture);
            ASSERT_FALSE(stored.isNull());
            const QImage drawn
                = layout.createChartImage(chart, 1, wedge.pictureSize.width(), wedge.pictureSize.height()).toImage();
            EXPECT_TRUE(drawn.convertToFormat(QImage::Format_RGB32) == stored.convertToFormat(QImage::Format_RGB32))
                << wedge.picture.toStdString() << " is not the table's layout";
        }
    }
}

// Records the chart reader's rows and steps.
class ReaderRows : public ZevrinDevice::IDeviceControllerListener {
public:
    void stepDidChange(ZevrinDevice::DeviceController*, int) override { }
    void didReceiveMeasurements(
        ZevrinDevice::DeviceController*, const std::vector<ZevrinDevice::Measurement>& received) override
    {
        rows.push_back(received);
    }
    void calibrationDidBegin(ZevrinDevice::DeviceController*) override { }
    void calibrationDidFinish(ZevrinDevice::DeviceController*, int, int) override { }
    void modeDidChange(ZevrinDevice::DeviceController*, const std::string&) override { }
    void calibrationStatusDidChange(ZevrinDevice::DeviceController*, int) override { }
    void didFail(ZevrinDevice::DeviceController*, int code) override { failures.push_back(code); }
    void attributesDidChange(ZevrinDevice::DeviceController*, const std::map<std::string, std::string>&) override { }
    void deviceStateDidChange(ZevrinDevice::DeviceController*) override { }
    std::vector<std::vector<ZevrinDevice::Measurement>> rows;
    std::vector<int> failures;
};

bool pumpUntil(const std::function<bool()>& done)
{
    for (int pass = 0; pass < 2000; ++pass) {
        if (done())
            return true;
        pump();
    }
    return done();
}

// The virtual printer's Lab of each CMYK value through its profile, as the simulated instruments
// read it.
QList<QVector<double>> printersLab(const QList<QVector<double>>& cmyk)
{
    const std::string path = Instruments::VirtualPrinter::profilePathFor(Instruments::Scene(), "CMYK");
    cmsHPROFILE printer = cmsOpenProfileFromFile(path.c_str(), "r");
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM toLab = printer
        ? cmsCreateTransform(printer, TYPE_CMYK_DBL, lab, TYPE_Lab_DBL, INTENT_ABSOLUTE_COLORIMETRIC, 0)
        : nullptr;
    cmsCloseProfile(lab);
    if (printer)
        cmsCloseProfile(printer);
    QList<QVector<double>> out;
    if (!toLab)
        return out;
    for (const QVector<double>& c : cmyk) {
        double in[4] = { c.value(0), c.value(1), c.value(2), c.value(3) };
        cmsCIELab l;
        cmsDoTransform(toLab, in, &l, 1);
        out << QVector<double> { l.L, l.a, l.b };
    }
    cmsDeleteTransform(toLab);
    return out;
}

ZVCT::Patch measuredPatch(const QVector<double>& cmyk, const QVector<double>& lab, int index)
{
    ZVCT::Patch patch;
    patch.setPatchNumber(index + 1);
    patch.location().sampleId = index + 1;
    patch.addTargetColor(new ZVCT::CmykColorValue(cmyk));
    auto* measured = new ZVCT::MeasuredColorValue();
    measured->setMeasurementCondition(eIlluminationM0);
    measured->addColorValue(new ZVCT::LabColorValue(lab, kZVIlluminantD50, kZVObserver2Degree));
    patch.addMeasuredColor(measured);
    return patch;
}

class SavedWedgeRoundTrip : public ::testing::Test, protected ControlWedgePageParts {
protected:
    static constexpr const char* kReaderPath = "/sim/stored-wedge-reader";
    void SetUp() override
    {
        pump();
        WorkflowModel::setCurrentWorkflowType(13, 1);
        Customization::hooks().makeWorkflow = [](WorkflowClass, eWorkflowType type) { return new WorkFlow(type); };
        ASSERT_TRUE(WorkFlow::createInstance(eWorkflowType(13)));
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override
    {
        delete WorkFlow::getInstance();
        Customization::hooks().makeWorkflow = nullptr;
        WorkflowModel::resetForTests();
    }

    // The printed sheets in the simulated chart reader, sheet by sheet: the Lab it reads at each place.
    std::map<Place, QVector<double>> readWithTheChartReader(
        const Instruments::Scene& scene, const std::map<int, std::pair<int, int>>& shapes)
    {
        std::map<Place, QVector<double>> read;
        auto& instrument = instruments.sheetra(kReaderPath, true, false);
        auto* reader = dynamic_cast<Instruments::SimulatedSheetra*>(&instrument);
        auto* controller = dynamic_cast<ZevrinDevice::SheetraDeviceController*>(
            ZevrinDevice::DeviceController::controllerForDevice("Sheetra"));
        if (!reader || !controller) {
            ADD_FAILURE() << "no simulated chart reader";
            return read;
        }
        reader->useScene(scene);
        ReaderRows rows;
        controller->addListener(&rows);
        instrument.plug();
        pump();
        for (const auto& [page, shape] : shapes) {
            SCOPED_TRACE(page);
            rows.rows.clear();
            if (controller->currentStep() == 305)
                controller->beginSequence();
            controller->beginSequence();
            EXPECT_EQ(controller->currentStep(), 301);
            reader->insertChart("printed wedge", std::string(), page);
            pump();
            EXPECT_EQ(controller->currentStep(), 302);
            ZevrinDevice::SheetraChartAttributes attributes;
            attributes.rows = shape.first;
            attributes.columns = shape.second;
            controller->setChartAttributes(attributes);
            pump();
            controller->prescan();
            pump();
            controller->beginSequence();
            controller->setMode("ScanningReflectance");
            pump();
            controller->beginSequence();
            controller->measure();
            EXPECT_TRUE(pumpUntil([&] { return controller->currentStep() == 305 || controller->currentStep() == 6; }));
            EXPECT_EQ(controller->currentStep(), 305);
            for (const auto& row : rows.rows)
                for (size_t column = 0; column < row.size(); ++column) {
                    const int r = row[column].representationAtIndex(0).intAttributeForKey("Row");
                    const std::vector<double> lab = row[column].representationForColorspace("Lab").values();
                    if (lab.size() == 3)
                        read[Place { page, r, int(column) }] = QVector<double> { lab[0], lab[1], lab[2] };
                }
            reader->removeChart();
            pump();
        }
        controller->removeListener(&rows);
        instruments.remove(kReaderPath);
        EXPECT_TRUE(rows.failures.empty()) << "the reader failed " << rows.failures.front();
        return read;
    }

    // The files printed as the page prints them, on the CMYK queue the print dialog offers and the
    // smallest of its papers that holds them; each job's document as the printer prints it, at the
    // files' resolution. Empty when the print did not come out.
    std::vector<Sheet> printed(PrivateCups& cups, const QStringList& files, const QString& title)
    {
        const Sheet first = readTiff(files.value(0));
        if (first.data.empty() || first.resolution <= 0) {
            ADD_FAILURE() << "the saved file is no 8-bit TIFF";
            return {};
        }
        const double millimetres = 25.4 / first.resolution;
        QPageSize paper;
        for (QPageSize::PageSizeId id : { QPageSize::A4, QPageSize::A3 }) {
            const QSizeF size = QPageSize::size(id, QPageSize::Millimeter);
            if (!paper.isValid() && size.width() >= first.width * millimetres
                && size.height() >= first.height * millimetres)
                paper = QPageSize(id);
        }
        if (!paper.isValid()) {
            ADD_FAILURE() << "no paper of the queue holds the sheet";
            return {};
        }
        QString queue;
        prompts.onDialog = [&queue, &paper](QDialog& dialog) {
            if (auto* print = qobject_cast<QPrintDialog*>(&dialog)) {
                queue = print->printer()->printerName();
                print->printer()->setPageSize(paper);
            }
        };
        QString why;
        const int before = cups.endedJobs(&why).size();
        TestCharPrint print;
        const int status = print.printTestChart(
            files, TestChartColorSpaceCMYK, 0, QLatin1String(PrivateCups::kCmykQueue), title);
        prompts.onDialog = nullptr;
        EXPECT_EQ(status, 0) << prompts.boxes.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(queue, QLatin1String(PrivateCups::kCmykQueue));
        QList<PrivateCups::Job> jobs;
        if (!cups.waitForEndedJobs(before + files.size(), 120000, &jobs, &why)) {
            ADD_FAILURE() << why.toStdString();
            return {};
        }
        jobs = jobs.mid(before);
        std::vector<Sheet> sheets;
        for (int i = 0; i < jobs.size(); ++i) {
            SCOPED_TRACE(i + 1);
            const PrivateCups::Job& job = jobs.at(i);
            EXPECT_EQ(job.state, QStringLiteral("completed"));
            EXPECT_EQ(job.attributes.value(QStringLiteral("job-name")), title);
            EXPECT_EQ(job.attributes.value(QStringLiteral("document-format")), QStringLiteral("application/postscript"));
            const Sheet sheet = VelquorTest::renderCmykJob(cups.jobDocument(job.id), folder.path(),
                QStringLiteral("%1 job %2.ps").arg(title).arg(i + 1), first.resolution, &why);
            if (sheet.channels != 4 || sheet.data.empty()) {
                ADD_FAILURE() << "the printed sheet does not render: " << why.toStdString();
                return {};
            }
            // On the paper picked, within a pixel.
            const QSizeF size = paper.size(QPageSize::Millimeter);
            EXPECT_NEAR(sheet.width * millimetres, size.width(), 1.5 * millimetres);
            EXPECT_NEAR(sheet.height * millimetres, size.height(), 1.5 * millimetres);
            sheets.push_back(sheet);
        }
        return sheets;
    }

    SimInstruments instruments;
    DisplayQAReferenceInfo displayQA;
    QTemporaryDir folder;
};

TEST_F(SavedWedgeRoundTrip, ASavedSheetFedWedgeIsRecognisedAndPasses)
{
    PrivateCups cups;
    QString why;
    ASSERT_TRUE(cups.start(&why)) << "no private print scheduler: " << why.toStdString();
    ASSERT_TRUE(cups.addChartQueues(&why)) << why.toStdString();
    for (int type : { 3, 4, 5, 14 }) {
        SCOPED_TRACE(type);
        // Saved from the page as the user saves it: the two-page proof as one file per sheet.
        qa.controlWedgeType = type;
        const QString saved = folder.filePath(QStringLiteral("wedge %1.tif").arg(type));
        ASSERT_TRUE(page.saveTestChartImage(saved, eChartImageTIFF));
        const QList<QVector<double>> table = qaTable(type);
        ASSERT_FALSE(table.isEmpty());
        QStringList files;
        for (const ControlWedgeFile& wedge : controlWedgeFiles())
            if (wedge.type == type)
                files << (wedge.page > 0 ? folder.filePath(QStringLiteral("wedge %1 %2.tif").arg(type).arg(wedge.page))
                                         : saved);

        // Printed from those files on the CMYK queue, on the smallest of its papers that holds them.
        const QString title = QFileInfo(saved).completeBaseName();
        const std::vector<Sheet> sheets = printed(cups, files, title);
        ASSERT_EQ(sheets.size(), size_t(files.size())) << "printed sheets";

        // Printer QA lays the wedge out for the reader and tells it the wedge's grid.
        reference.setControlWedgeType(type, false);
        const QList<ZVCT::Patch> qaPatches = reference.wedgeChart()->patches();
        ASSERT_EQ(qaPatches.size(), table.size());
        const ChartGeometry grid = ReferenceQASettingsModel::wedgeGeometry(type);
        ASSERT_GT(grid.numberOfRows, 0);

        // The printed sheets into the virtual scene: what the print holds at each patch, the file
        // centred on the paper as the print lays it.
        Instruments::Scene scene;
        Instruments::SceneChart printedWedge;
        printedWedge.name = "printed wedge";
        printedWedge.colorSpace = "CMYK";
        std::map<int, std::pair<int, int>> shapes;
        for (const ControlWedgeFile& wedge : controlWedgeFiles()) {
            if (wedge.type != type)
                continue;
            const int sheet = int(shapes.size()) + 1;
            SCOPED_TRACE(sheet);
            shapes[sheet] = std::make_pair(grid.numberOfRows, grid.numberOfColumns);
            const Sheet file = readTiff(files.at(sheet - 1));
            const Sheet& print = sheets.at(size_t(sheet - 1));
            ASSERT_GE(print.width, file.width);
            ASSERT_GE(print.height, file.height);
            const double pixel = 2.54 / file.resolution;
            const QPointF origin((print.width - file.width) / 2.0 * pixel, (print.height - file.height) / 2.0 * pixel);
            TestChartInfo layoutChart;
            layOutWedgeFile(wedge, table, layoutChart);
            LaidOutChart layout;
            ASSERT_EQ(layout.createGenerator(layoutChart), layoutChart.patchCount());
            const QVector<Place> places = layout.places();
            const QList<QVector<double>> values = readBack(print, layout, places, origin);
            ASSERT_EQ(values.size(), places.size()) << "patches off the printed sheet";
            const QStringList off = differing(values, table, wedgeFilePatchIndexes(wedge));
            EXPECT_TRUE(off.isEmpty()) << off.size() << " printed patches unlike the table, first:\n"
                                       << off.mid(0, 5).join(QLatin1Char('\n')).toStdString();
            for (int i = 0; i < places.size(); ++i) {
                Instruments::ScenePatch patch;
                patch.page = sheet;
                patch.row = std::get<1>(places[i]);
                patch.column = std::get<2>(places[i]);
                patch.values.assign(values[i].begin(), values[i].end());
                printedWedge.patches.push_back(patch);
            }
        }
        ASSERT_EQ(shapes.size(), type == 14 ? 2u : 1u);
        scene.charts.push_back(printedWedge);

        // Read with the simulated chart reader in that grid; each reading goes to the patch of
        // printer QA's chart at its place, as the measuring page files it.
        const std::map<Place, QVector<double>> read = readWithTheChartReader(scene, shapes);
        if (::testing::Test::HasFatalFailure())
            return;
        ASSERT_EQ(int(read.size()), table.size());
        QList<ZVCT::Patch> measured;
        for (int i = 0; i < qaPatches.size(); ++i) {
            const ZVCT::PatchLocation& at = qaPatches[i].location();
            const auto reading = read.find(Place { std::max(1, at.page), at.row, at.column });
            ASSERT_NE(reading, read.end()) << "no reading for patch " << i + 1;
            measured << measuredPatch(cmykOf(qaPatches[i]), reading->second, i);
        }

        // Recognised as its wedge by the reader's kind.
        EXPECT_EQ(reference.identifyControlWedge(measured, MeasurementDeviceSheetra), type);

        // Judged against the printing condition's reference of the same printer: a pass.
        const QList<QVector<double>> expectedLab = printersLab(table);
        ASSERT_EQ(expectedLab.size(), table.size());
        QList<ZVCT::Patch> referencePatches;
        for (int i = 0; i < table.size(); ++i)
            referencePatches << measuredPatch(table[i], expectedLab[i], i);
        QList<ZVCT::Patch> wedgePatches = ReferenceQASettingsModel::wedgePatches(type);
        QHash<int, int> skip;
        for (int index : ReferenceQASettingsModel::patchIndexMask(type, 0))
            skip.insert(index, index);
        ASSERT_TRUE(reference.matchWedgeToReference(wedgePatches, referencePatches, skip));
        PrinterQAInfo judged;
        judged.controlWedgeType = type;
        judged.controlWedgePatches = measured;
        DataAnalysisModel analysis { nullptr, &chart, &judged, &displayQA };
        DataAnalysisView verdict(&analysis);
        auto* passFail = new CriteriaPassFailWidget;
        verdict.setCriteriaWidget(passFail);
        verdict.showToleranceColumn(true);
        verdict._workflowType = eWorkflowType(13);
        QSignalSpy results(&verdict, &DataAnalysisView::sgSetCriteriaResult);
        TestChartInfo wedgeChart;
        wedgeChart.setPatches(wedgePatches, QStringLiteral("Core"));
        verdict.onQAReferenceFileSelected(wedgeChart);
        ASSERT_TRUE(verdict.analysisDone());
        EXPECT_EQ(verdict.currentCriteria(), verdict.criteriaForControlWedge(type));
        ASSERT_FALSE(results.isEmpty());
        EXPECT_TRUE(results.last().at(0).toBool());
        EXPECT_EQ(passFail->resultText(), QStringLiteral("PASS"));
        EXPECT_LT(verdict.meanDeltaE(), 0.5);
    }
}

} // namespace

// A wedge saved from the page under a name without its extension, or with another, is written with
// the stored file's extension (another image extension replaced, other text kept), 0600 like the workspace's files (also over a file that had 0644),
// and nothing is left under the name as typed.
TEST_F(SavedWedgeRoundTrip, ASavedWedgeHasItsExtensionAndIsPrivate)
{
    struct Case {
        int type;
        TestChartImageFileFormat format;
        const char* typed;
        QStringList written;
    };
    const std::vector<Case> cases = {
        { 1, eChartImageTIFF, "strip", { QStringLiteral("strip.tif") } },
        { 1, eChartImagePDF, "strip.PDF", { QStringLiteral("strip.PDF") } },
        { 3, eChartImageTIFF, "sheet.txt", { QStringLiteral("sheet.txt.tif") } },
        { 14, eChartImageTIFF, "proof", { QStringLiteral("proof 1.tif"), QStringLiteral("proof 2.tif") } },
        // Another image extension is replaced; ".tiff" is a TIFF's.
        { 1, eChartImageTIFF, "wedge.eps", { QStringLiteral("wedge.tif") } },
        { 0, eChartImageTIFF, "strip2009.Tif", { QStringLiteral("strip2009.pdf") } },
        { 1, eChartImageTIFF, "long.TIFF", { QStringLiteral("long.TIFF") } },
    };
    // An older file of that name that others could read.
    QFile older(folder.filePath(QStringLiteral("strip.tif")));
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("old");
    older.close();
    ASSERT_TRUE(older.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
        | QFileDevice::ReadOther));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        qa.controlWedgeType = c.type;
        ASSERT_TRUE(page.saveTestChartImage(folder.filePath(QLatin1String(c.typed)), c.format));
        for (const QString& name : c.written) {
            const QFileInfo file(folder.filePath(name));
            ASSERT_TRUE(file.exists()) << name.toStdString();
            EXPECT_GT(file.size(), 100) << name.toStdString();
            struct stat info { };
            ASSERT_EQ(::stat(QFile::encodeName(file.filePath()).constData(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, 0600u) << name.toStdString();
        }
        if (!c.written.contains(QLatin1String(c.typed))) {
            EXPECT_FALSE(QFileInfo::exists(folder.filePath(QLatin1String(c.typed))));
        }
    }
}
