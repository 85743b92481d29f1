// The control wedges' stored pictures and print files read back against the target tables printer QA
// recognises and judges them by; and the sheet-fed wedges saved from the control-wedge page, printed
// into the virtual scene, read by the simulated chart reader in the grid printer QA gives it,
// recognised and judged by printer QA.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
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
#include "ReferenceQASettingsModel.h"
#include "SheetraDeviceController.h"
#include "TestChartInfo.h"
#include "TestChartModel.h"
#include "TestChartPageSupport.h"
#include "TestChartWrapper.h"
#include "TiffSamples.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"

using namespace ChartWrapperTest;
using namespace TestChartPages;

namespace {

// Initialising a namespace-scope constant runs the registration before main starts the tests,
// which is when GoogleTest needs it. The framework owns the environment afterwards, so nothing
// here deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

using Place = std::tuple<int, int, int>; // page, row, column

using Sheet = VelquorTest::Samples;
using VelquorTest::readTiff;

// The stored file as a CMYK sheet: a TIFF as it is, a PDF or EPS rendered by Ghostscript; error
// says why not.
Sheet sheetOf(const QString& path, QTemporaryDir& scratch, QString& error)
{
    if (path.endsWith(QLatin1String(".tif")))
        return readTiff(path);
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    if (gs.isEmpty()) {
        // The caller searches this text for "not installed" to tell a missing renderer, which
        // skips the file, from a failed rendering, which fails the test. Change both together.
        error = QStringLiteral("Ghostscript (gs) is not installed");
        return {};
    }
    // The whole source name is kept and extended, so "a.pdf" becomes "a.pdf.tif" and "a.eps"
    // becomes "a.eps.tif" and the two renderings don't overwrite each other.
    const QString rendered = scratch.filePath(QFileInfo(path).fileName() + QStringLiteral(".tif"));
    // tiff32nc writes four 8-bit channels, cyan, magenta, yellow and black, which is the form
    // readBack samples. An RGB device would lose the separate ink values the table is compared
    // with.
    QStringList arguments { QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
        QStringLiteral("-dNOPAUSE"), QStringLiteral("-sDEVICE=tiff32nc"), QStringLiteral("-r150"),
        QStringLiteral("-sOutputFile=") + rendered };
    // The page is cropped to the EPS bounding box. On a default page the drawing would not start
    // at the sheet's corner, and the centres measured from there would hit the wrong patches.
    if (path.endsWith(QLatin1String(".eps")))
        arguments << QStringLiteral("-dEPSCrop");
    QProcess process;
    process.start(gs, arguments << path);
    // waitForFinished also returns false when the program could not be started, so that case, a
    // run over two minutes and a non-zero exit code all end with an empty sheet.
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        error = QString::fromLocal8Bit(process.readAllStandardError());
        return {};
    }
    return readTiff(rendered);
}

// The chart wrapper with the places its layout gives the patches.
class LaidOutChart : public TestChartWrapper {
public:
    // The list follows the generator's patch index, so entry i is the place of patch i. If a call
    // fails partway the result is empty rather than partial, and the callers' size checks notice
    // it.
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
        // Rows and columns count from zero, and the added half moves from the cell's edge to its
        // middle. With a left margin of 1 cm and patches 0.8 cm wide, column 2 gives 1 + 2.5 * 0.8
        // = 3 cm. The header edge shifts the vertical position alone. The page is not used, so a
        // sheet is sampled on its own.
        return { getLeftMargin() + (std::get<2>(place) + 0.5) * getPatchWidthAbsolute(),
            getTopMargin() + getHeaderEdgeAbsolute() + (std::get<1>(place) + 0.5) * getPatchHeightAbsolute() };
    }
};

QVector<double> cmykOf(const ZVCT::Patch& patch)
{
    ZVCT::ColorValue* value = nullptr;
    // A patch without a CMYK target gives an empty list, which differing counts as a mismatch
    // because it insists on four values.
    return patch.targetColor(kZVColorSpaceCMYK, value) && value ? value->coordinates() : QVector<double>();
}

// The table printer QA recognises and judges the wedge type by.
QList<QVector<double>> qaTable(int type)
{
    QList<QVector<double>> table;
    // The table keeps the order of wedgePatches. The positions from wedgeFilePatchIndexes, and the
    // patch numbers given out later, rely on that order.
    for (const ZVCT::Patch& patch : ReferenceQASettingsModel::wedgePatches(type))
        table << cmykOf(patch);
    return table;
}

// The device values a sheet holds at the file's patches, in the file's patch order; empty when a
// patch lies outside the sheet.
QList<QVector<double>> readBack(const Sheet& sheet, LaidOutChart& layout, const QVector<Place>& places)
{
    QList<QVector<double>> values;
    for (const Place& place : places) {
        const QPointF at = layout.centre(place);
        QVector<double> cmyk;
        for (int c = 0; c < 4; ++c) {
            const int sample = sheet.at(at.x(), at.y(), c);
            // One patch outside the sheet discards everything read so far, so that the caller's
            // comparison of sizes fails instead of a shortened list being compared with shifted
            // patches.
            if (sample < 0)
                return {};
            // Turns an 8-bit sample into ink percent, the table's unit: 0 stays 0, 255 becomes 100
            // and 128 becomes about 50.2.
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
    // The list gets one entry for each differing patch, so its size is the count of mismatches.
    // The first five entries carry text and later ones are empty strings that just keep the count
    // right.
    QStringList out;
    for (int i = 0; i < read.size() && i < indexes.size(); ++i) {
        // value() returns an empty vector for an index beyond the table, so a bad index is
        // reported as a difference instead of reading out of range.
        const QVector<double> want = table.value(indexes[i]);
        bool same = want.size() == 4;
        // One 8-bit step is about 0.39 percent. A table value of 50 lies between samples 127
        // (49.8) and 128 (50.2), and both pass, while 129 (50.6) is 0.6 away and fails.
        for (int c = 0; same && c < 4; ++c)
            same = std::abs(read[i][c] - want[c]) <= 0.5;
        if (!same && out.size() < 5) {
            QStringList got, expected;
            for (int c = 0; c < 4; ++c) {
                got << QString::number(read[i][c], 'f', 1);
                expected << QString::number(want.value(c));
            }
            // The position is the patch's place in the whole table, not on this sheet, and is
            // shown counting from one.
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
        // The count is that of the type's whole table. A wedge split over several sheets has one
        // entry per sheet, each laying out part of the table, which is why the read values are
        // matched through the indexes and not by position.
        ASSERT_EQ(table.size(), wedge.count);
        TestChartInfo chart;
        layOutWedgeFile(wedge, table, chart);
        LaidOutChart layout;
        // The generator has to exist before places or centre is asked for, as both take their
        // answers from it. The returned number shows that no patch was dropped from the layout.
        ASSERT_EQ(layout.createGenerator(chart), chart.patchCount());
        const QVector<Place> places = layout.places();
        ASSERT_EQ(places.size(), chart.patchCount());
        ASSERT_EQ(layout.getNumberOfPages(), 1) << "one sheet per file";
        if (wedge.rows > 0) {
            // The reader's sheets hold the grid printer QA tells the reader.
            const ChartGeometry grid = ReferenceQASettingsModel::wedgeGeometry(wedge.type);
            EXPECT_EQ(layout.getNumberOfRows(), grid.numberOfRows);
            EXPECT_EQ(layout.getNumberOfColumns(), grid.numberOfColumns);
            // The layout measures in centimetres and the reader's grid in millimetres, hence the
            // factor: 0.8 cm has to match a grid size of 8.
            EXPECT_NEAR(layout.getPatchWidthAbsolute() * 10, grid.patchSizeX, 1e-3);
            EXPECT_NEAR(layout.getPatchHeightAbsolute() * 10, grid.patchSizeY, 1e-3);
        }
        const QVector<int> indexes = wedgeFilePatchIndexes(wedge);
        for (const QString& name : wedge.files) {
            SCOPED_TRACE(name.toStdString());
            const QString copy = scratch.filePath(name);
            // QFile::copy refuses to overwrite, so a file of the same name from an earlier wedge
            // has to go first. The copy on disk is needed because Ghostscript, a separate process,
            // cannot open Qt resource paths.
            QFile::remove(copy);
            ASSERT_TRUE(QFile::copy(QStringLiteral(":/q5g2style/printerqa/") + name, copy));
            QString why;
            const Sheet sheet = sheetOf(copy, scratch, why);
            // A missing Ghostscript passes over this one file, and the TIFF files are still
            // checked. Any other reason for an empty sheet reaches the assertions below, which
            // print it.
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
            // Images in different pixel formats do not compare equal even when they look the same,
            // so both are converted first. After that the comparison is exact, pixel by pixel,
            // without a tolerance.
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
        // Each delivery is kept as one entry, which the reading loop later treats as one row of
        // patches with the column given by the position in it.
        rows.push_back(received);
    }
    void calibrationDidBegin(ZevrinDevice::DeviceController*) override { }
    void calibrationDidFinish(ZevrinDevice::DeviceController*, int, int) override { }
    void modeDidChange(ZevrinDevice::DeviceController*, const std::string&) override { }
    void calibrationStatusDidChange(ZevrinDevice::DeviceController*, int) override { }
    // Failures are collected here and checked once after the last sheet, so a code that arrives in
    // the middle of a scan is not lost.
    void didFail(ZevrinDevice::DeviceController*, int code) override { failures.push_back(code); }
    void attributesDidChange(ZevrinDevice::DeviceController*, const std::map<std::string, std::string>&) override { }
    void deviceStateDidChange(ZevrinDevice::DeviceController*) override { }
    std::vector<std::vector<ZevrinDevice::Measurement>> rows;
    std::vector<int> failures;
};

bool pumpUntil(const std::function<bool()>& done)
{
    // The wait is bounded by passes of the event loop, not by time, so a condition that never
    // comes true ends it after 2000 passes. The last pump is followed by one more check.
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
    // The round trip's scene differs from this default one in its charts alone, and the printer
    // profile is looked up for CMYK as its chart is printed.
    const std::string path = Instruments::VirtualPrinter::profilePathFor(Instruments::Scene(), "CMYK");
    cmsHPROFILE printer = cmsOpenProfileFromFile(path.c_str(), "r");
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    // The CMYK double format takes ink in percent, as the table holds it. Absolute colorimetric
    // keeps the paper's own colour in the Lab values, as an instrument reads it; a relative intent
    // would map paper white to L 100 and shift the light patches.
    cmsHTRANSFORM toLab = printer
        ? cmsCreateTransform(printer, TYPE_CMYK_DBL, lab, TYPE_Lab_DBL, INTENT_ABSOLUTE_COLORIMETRIC, 0)
        : nullptr;
    // The profiles can be closed as soon as the transform exists, since it no longer needs them.
    // The transform itself is freed after the loop.
    cmsCloseProfile(lab);
    if (printer)
        cmsCloseProfile(printer);
    QList<QVector<double>> out;
    // Without a profile the list comes back empty, and the caller's size check stops the test
    // before anything is judged.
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
    // The index counts from zero while the patch number and sample id count from one, so index 0
    // becomes patch 1.
    patch.setPatchNumber(index + 1);
    patch.location().sampleId = index + 1;
    patch.addTargetColor(new ZVCT::CmykColorValue(cmyk));
    auto* measured = new ZVCT::MeasuredColorValue();
    // Readings and reference values are both built here, with the same M0 condition, D50
    // illuminant and 2 degree observer, so the judgement compares like with like.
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
        // The hook is global to the process. It is set before the instance is created, and
        // TearDown clears it so that later tests don't get workflows from it.
        Customization::hooks().makeWorkflow = [](WorkflowClass, eWorkflowType type) { return new WorkFlow(type); };
        ASSERT_TRUE(WorkFlow::createInstance(eWorkflowType(13)));
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override
    {
        // The instance goes first, while the hook and the workflow state it was set up with are
        // still in place; the reset comes last.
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
            // ASSERT macros need a function returning void, so the failure is added by hand and
            // the empty map returned. The caller then stops on HasFatalFailure.
            ADD_FAILURE() << "no simulated chart reader";
            return read;
        }
        reader->useScene(scene);
        ReaderRows rows;
        // The listener is added before the instrument is plugged in, so it hears everything from
        // the start. It lives on this function's stack and must be removed again before the
        // function returns.
        controller->addListener(&rows);
        instrument.plug();
        pump();
        for (const auto& [page, shape] : shapes) {
            SCOPED_TRACE(page);
            // Rows carry no sheet number of their own here. Without the clearing, the first
            // sheet's rows would be filed again under the second page.
            rows.rows.clear();
            // A finished sheet leaves the controller at step 305, so from the second sheet on one
            // more beginSequence is needed before the one that leads to step 301, where the chart
            // goes in.
            if (controller->currentStep() == 305)
                controller->beginSequence();
            controller->beginSequence();
            EXPECT_EQ(controller->currentStep(), 301);
            reader->insertChart("printed wedge", std::string(), page);
            pump();
            EXPECT_EQ(controller->currentStep(), 302);
            // The reader has to know the grid before the prescan, since that is how it divides the
            // sheet into rows and patches. The event loop runs between the steps so that the
            // simulated reader can answer each one.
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
            // Step 6 ends the wait as well, though it does not pass the next check, so the test
            // need not use up all its passes to report it.
            EXPECT_TRUE(pumpUntil([&] { return controller->currentStep() == 305 || controller->currentStep() == 6; }));
            EXPECT_EQ(controller->currentStep(), 305);
            for (const auto& row : rows.rows)
                for (size_t column = 0; column < row.size(); ++column) {
                    // The row number comes from the reading itself and the column from its
                    // position in the delivery, so the order in which rows arrive does not matter.
                    // If a row came twice, the later values would replace the earlier ones.
                    const int r = row[column].representationAtIndex(0).intAttributeForKey("Row");
                    const std::vector<double> lab = row[column].representationForColorspace("Lab").values();
                    // A reading without three Lab values is left out, and the missing place shows
                    // up when the test compares the number of readings with the table.
                    if (lab.size() == 3)
                        read[Place { page, r, int(column) }] = QVector<double> { lab[0], lab[1], lab[2] };
                }
            reader->removeChart();
            pump();
        }
        controller->removeListener(&rows);
        instruments.remove(kReaderPath);
        // The streamed part is evaluated only when the check fails, that is when the list has an
        // entry, so front() is never called on an empty list.
        EXPECT_TRUE(rows.failures.empty()) << "the reader failed " << rows.failures.front();
        return read;
    }

    SimInstruments instruments;
    DisplayQAReferenceInfo displayQA;
    QTemporaryDir folder;
};

TEST_F(SavedWedgeRoundTrip, ASavedSheetFedWedgeIsRecognisedAndPasses)
{
    for (int type : { 3, 4, 5, 14 }) {
        SCOPED_TRACE(type);
        // Saved from the page as the user saves it: the two-page proof as one file per sheet.
        qa.controlWedgeType = type;
        // For type 14 this is a base name: the sheets are looked for as "wedge 14 1.tif" and
        // "wedge 14 2.tif". The other types use the name as it stands.
        const QString saved = folder.filePath(QStringLiteral("wedge %1.tif").arg(type));
        ASSERT_TRUE(page.saveTestChartImage(saved, eChartImageTIFF));
        const QList<QVector<double>> table = qaTable(type);
        ASSERT_FALSE(table.isEmpty());

        // Printer QA lays the wedge out for the reader and tells it the wedge's grid.
        reference.setControlWedgeType(type, false);
        const QList<ZVCT::Patch> qaPatches = reference.wedgeChart()->patches();
        ASSERT_EQ(qaPatches.size(), table.size());
        const ChartGeometry grid = ReferenceQASettingsModel::wedgeGeometry(type);
        ASSERT_GT(grid.numberOfRows, 0);

        // Printed: each sheet's samples at its patches into the virtual scene.
        Instruments::Scene scene;
        Instruments::SceneChart printed;
        printed.name = "printed wedge";
        printed.colorSpace = "CMYK";
        std::map<int, std::pair<int, int>> shapes;
        for (const ControlWedgeFile& wedge : controlWedgeFiles()) {
            if (wedge.type != type)
                continue;
            // Sheets are numbered from one in the order controlWedgeFiles lists them. That order
            // has to agree with the numbers in the saved files' names, or the samples would be
            // read with the other sheet's layout.
            const int sheet = int(shapes.size()) + 1;
            shapes[sheet] = std::make_pair(grid.numberOfRows, grid.numberOfColumns);
            const QString file
                = type == 14 ? folder.filePath(QStringLiteral("wedge %1 %2.tif").arg(type).arg(sheet)) : saved;
            TestChartInfo layoutChart;
            layOutWedgeFile(wedge, table, layoutChart);
            LaidOutChart layout;
            ASSERT_EQ(layout.createGenerator(layoutChart), layoutChart.patchCount());
            const QVector<Place> places = layout.places();
            const QList<QVector<double>> values = readBack(readTiff(file), layout, places);
            ASSERT_EQ(values.size(), places.size()) << file.toStdString();
            for (int i = 0; i < places.size(); ++i) {
                Instruments::ScenePatch patch;
                // Each file is laid out as a sheet of its own, so the layout's page can't tell two
                // sheets apart. The running sheet number replaces it and is also the page the
                // reader is told to insert.
                patch.page = sheet;
                patch.row = std::get<1>(places[i]);
                patch.column = std::get<2>(places[i]);
                patch.values.assign(values[i].begin(), values[i].end());
                printed.patches.push_back(patch);
            }
        }
        ASSERT_EQ(shapes.size(), type == 14 ? 2u : 1u);
        scene.charts.push_back(printed);

        // Read with the simulated chart reader in that grid; each reading goes to the patch of
        // printer QA's chart at its place, as the measuring page files it.
        const std::map<Place, QVector<double>> read = readWithTheChartReader(scene, shapes);
        if (::testing::Test::HasFatalFailure())
            return;
        // The map holds one value per place, so equal sizes show both that no reading is missing
        // and that no two landed on the same place.
        ASSERT_EQ(int(read.size()), table.size());
        QList<ZVCT::Patch> measured;
        for (int i = 0; i < qaPatches.size(); ++i) {
            const ZVCT::PatchLocation& at = qaPatches[i].location();
            // A page of 0 is taken as the first sheet, because the readings are filed under pages
            // counted from one: 0 and 1 both look on sheet 1, and 2 on sheet 2.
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
        // Key and value are the same index; the hash serves as a set of the patches to be left out
        // of the match.
        QHash<int, int> skip;
        for (int index : ReferenceQASettingsModel::patchIndexMask(type, 0))
            skip.insert(index, index);
        ASSERT_TRUE(reference.matchWedgeToReference(wedgePatches, referencePatches, skip));
        PrinterQAInfo judged;
        judged.controlWedgeType = type;
        judged.controlWedgePatches = measured;
        // The view keeps a pointer to the model, so the model is declared first and is destroyed
        // after it.
        DataAnalysisModel analysis { nullptr, &chart, &judged, &displayQA };
        DataAnalysisView verdict(&analysis);
        auto* passFail = new CriteriaPassFailWidget;
        verdict.setCriteriaWidget(passFail);
        verdict.showToleranceColumn(true);
        verdict._workflowType = eWorkflowType(13);
        // A spy records signals from its creation on, so it has to exist before the reference is
        // selected, which starts the analysis. The last result counts if several are sent.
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
