// A printer chart measured end to end without hardware: generated and saved by the chart wrapper
// while simulation is on, so the virtual printer holds it, then measured by the chart reader's and
// the scanning table's controllers; every patch's Lab, read through the colour value model, matches
// LittleCMS's transform of its CMYK values through the same printer profile.
#include "InstrumentControllerTestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <tuple>

#include "ColorValue.h"
#include "Instruments/VirtualScene.h"
#include "LabColorValue.h"
#include "Patch.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"

namespace {

using namespace ControllerTesting;
using Place = std::tuple<int, int, int>; // page, row, column

// 1,617 CMYK values: the paper, the solids, then mixtures over the ink space.
QList<ZVCT::Patch> cmykPatches()
{
    // The fixed seed makes the chart the same in each run, so a failure can be repeated. The
    // sequence relies on unsigned arithmetic wrapping around.
    QList<ZVCT::Patch> patches;
    unsigned seed = 1617;
    for (int i = 0; i < 1617; ++i) {
        QVector<double> values(4, 0.0);
        // Patch 0 keeps its four zeros and is the bare paper. Patches 1 to 4 each carry one full
        // ink: i = 1 sets values[0], i = 4 sets values[3].
        if (i > 0 && i < 5) {
            values[i - 1] = 100;
        } else if (i >= 5) {
            for (double& v : values) {
                seed = seed * 1103515245u + 12345u;
                // The low bits of such a generator repeat quickly, so the lowest eight are
                // dropped. The remainder gives whole percentages from 0 to 100; the very first
                // draw gives 1.
                v = double((seed >> 8) % 101);
            }
        }
        ZVCT::Patch patch;
        patch.setPatchNumber(i + 1);
        ZVCT::ColorValue* target = ZVCT::ColorValue::colorValueFactory(kZVColorSpaceCMYK);
        target->setCoordinates(values);
        patch.addTargetColor(target);
        patches.append(patch);
    }
    return patches;
}

// LittleCMS's absolute colorimetric Lab of each patch through the program's CMYK profile.
std::map<Place, QVector<double>> referenceLab(const Instruments::SceneChart& chart)
{
    // Intent 3 is absolute colorimetric, and -n asks for bare numbers, which the three-field
    // parsing below depends on.
    QProcess transicc;
    transicc.start(QStringLiteral("transicc"),
        { QStringLiteral("-t3"), QStringLiteral("-n"), QStringLiteral("-i"),
            QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc"), QStringLiteral("-o"),
            QStringLiteral("*Lab") });
    std::map<Place, QVector<double>> out;
    // A tool that can't start or doesn't finish gives an empty map, which the size check in SetUp
    // turns into a failure.
    if (!transicc.waitForStarted())
        return out;
    QByteArray input;
    for (const Instruments::ScenePatch& p : chart.patches)
        input += QByteArray::number(p.values[0]) + ' ' + QByteArray::number(p.values[1]) + ' '
            + QByteArray::number(p.values[2]) + ' ' + QByteArray::number(p.values[3]) + '\n';
    transicc.write(input);
    // End of input is what makes transicc finish; without it the wait below would run into its 60
    // seconds.
    transicc.closeWriteChannel();
    if (!transicc.waitForFinished(60000))
        return out;
    // Counts parsed lines only, so blank lines don't shift the pairing of results with patches. It
    // relies on the answers coming in input order. A patch line that fails to parse leaves the map
    // short, which SetUp notices.
    size_t i = 0;
    for (const QByteArray& line : transicc.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        bool ok = fields.size() == 3 && i < chart.patches.size();
        QVector<double> lab(3);
        for (int c = 0; ok && c < 3; ++c)
            lab[c] = fields[c].toDouble(&ok);
        if (ok) {
            const Instruments::ScenePatch& p = chart.patches[i++];
            out[{ p.page, p.row, p.column }] = lab;
        }
    }
    return out;
}

// The extent of one page, as counts: a highest row index of 9 gives 10 rows.
struct PageShape {
    int rows = 0;
    int columns = 0;
};

class PrinterChartEndToEndTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        // A runtime folder of this test's own: the scene file lives there.
        const std::string runtime = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/end-to-end";
        ::mkdir(runtime.c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        // Asked for only after the runtime folder has been changed. A scene left by an earlier run
        // is removed, so the one read below comes from this run's save.
        scenePath = Instruments::sceneFilePath();
        QFile::remove(QString::fromStdString(scenePath));

        TestChartWrapper wrapper;
        TestChartInfo info;
        info.setColorSpace(1);
        info.setCorePatches(cmykPatches());
        ASSERT_EQ(wrapper.createGenerator(info), 1617);
        ::setenv("VELQUOR_SIMULATION", "1", 1);
        ASSERT_TRUE(wrapper.saveChartFiles(folder.filePath(QStringLiteral("printed.tif")), 0));
        ::unsetenv("VELQUOR_SIMULATION");
        std::string error;
        ASSERT_TRUE(Instruments::readSceneFile(scenePath, scene, error)) << error;
        // The scene knows the chart by the base name of the saved file, printed.tif.
        chart = scene.chart("printed");
        ASSERT_NE(chart, nullptr);
        ASSERT_EQ(chart->patches.size(), 1617u);
        for (const Instruments::ScenePatch& p : chart->patches) {
            // The first patch of a page creates its shape with zeros, and later ones widen it.
            PageShape& shape = pages[p.page];
            shape.rows = std::max(shape.rows, p.row + 1);
            shape.columns = std::max(shape.columns, p.column + 1);
        }
        reference = referenceLab(*chart);
        // Falls short when transicc gave no usable answer, or when two patches share a place and
        // overwrite each other.
        ASSERT_EQ(reference.size(), 1617u);
    }

    void TearDown() override
    {
        QFile::remove(QString::fromStdString(scenePath));
        ControllerTest::TearDown();
    }

    // Each measured patch against the reference, through the colour value model; the worst ΔE2000.
    double worstDifference(const std::map<Place, ZevrinDevice::Measurement>& measured)
    {
        // An empty map yields 0, which looks like a perfect match, so the tests check the number
        // of measurements as well.
        double worst = 0;
        for (const auto& [place, measurement] : measured) {
            const std::vector<double> lab = measurement.representationForColorspace("Lab").values();
            EXPECT_EQ(lab.size(), 3u);
            // EXPECT_EQ doesn't leave the function, so the loop must skip a short vector itself
            // before reading three values.
            if (lab.size() != 3)
                continue;
            const ZVCT::LabColorValue value(lab[0], lab[1], lab[2], kZVIlluminantD50, kZVObserver2Degree);
            // The place must be one of the chart's: for an unknown key the map would add an empty
            // vector, with no r[0] to read.
            const QVector<double>& r = reference[place];
            const ZVCT::LabColorValue expected(r[0], r[1], r[2], kZVIlluminantD50, kZVObserver2Degree);
            worst = std::max(worst, value.deltaE(DeltaE2000, &expected));
        }
        return worst;
    }

    QTemporaryDir folder;
    std::string scenePath;
    Instruments::Scene scene;
    const Instruments::SceneChart* chart = nullptr;
    std::map<int, PageShape> pages;
    std::map<Place, QVector<double>> reference;
};

TEST_F(PrinterChartEndToEndTest, ChartReaderAndScanningTableMeasureEveryPatch)
{
    // The chart reader, single scan, sheet by sheet.
    auto* reader = dynamic_cast<Instruments::SimulatedSheetra*>(&instrument("Sheetra", "/sim/e2e/sheetra"));
    reader->useSceneFile(scenePath);
    PlainListener listener;
    listen(sheetra(), listener);
    reader->plug();
    pump();
    std::map<Place, ZevrinDevice::Measurement> measured;
    for (const auto& [page, shape] : pages) {
        // Rows are filed under the current page, so those of the previous sheet must be gone
        // first.
        listener.clear();
        // After a finished sheet the controller rests at 305 and needs one extra call to get back
        // to 1; the next call then leads to 301.
        if (sheetra().currentStep() == 305)
            sheetra().beginSequence(); // 1
        sheetra().beginSequence();
        ASSERT_EQ(sheetra().currentStep(), 301) << page;
        reader->insertChart("printed", std::string(), page);
        pump();
        ASSERT_EQ(sheetra().currentStep(), 302) << page;
        ZevrinDevice::SheetraChartAttributes attributes;
        attributes.rows = shape.rows;
        attributes.columns = shape.columns;
        sheetra().setChartAttributes(attributes);
        pump();
        sheetra().prescan();
        pump();
        sheetra().beginSequence(); // 303
        sheetra().setMode("ScanningReflectance");
        pump();
        sheetra().beginSequence(); // 4
        sheetra().measure();
        // Step 6 ends the wait too, so that this outcome shows in the next check, with its page.
        ASSERT_TRUE(pumpUntil([] { return sheetra().currentStep() == 305 || sheetra().currentStep() == 6; }));
        ASSERT_EQ(sheetra().currentStep(), 305) << page;
        for (const auto& row : listener.measurements)
            for (size_t column = 0; column < row.size(); ++column) {
                // The row comes from the measurement's own attribute, not from the order of
                // arrival; the column is the position within the row.
                const int r = row[column].representationAtIndex(0).intAttributeForKey("Row");
                // emplace keeps the first value for a place, so a repeated row can't make up for a
                // lost one in the count below.
                measured.emplace(Place { page, r, int(column) }, row[column]);
            }
        reader->removeChart();
        pump();
    }
    EXPECT_EQ(measured.size(), 1617u);
    // The limit applies to the worst patch, not the average, so a single patch filed under the
    // wrong place can fail the test.
    EXPECT_LT(worstDifference(measured), 0.5) << "chart reader";

    // The scanning table, page by page: corners by hand, then row by row.
    auto* table = dynamic_cast<Instruments::SimulatedRailvo*>(&instrument("Railvo", "/sim/e2e/railvo"));
    table->useSceneFile(scenePath);
    // Calibrated and already in this mode, the table's sequence goes from 1 straight to 104, past
    // calibration (2) and mode choice (100).
    table->setCalibrationStatus(1);
    table->setMode("SingleReflectance");
    PlainListener tableListener;
    listen(railvo(), tableListener);
    table->plug();
    pump();
    // Otherwise emplace would keep the chart reader's values and the table's would never be
    // compared.
    measured.clear();
    for (const auto& [page, shape] : pages) {
        Instruments::SensorPlacement onPage;
        onPage.target = Instruments::SensorPlacement::Target::Patch;
        onPage.page = page;
        table->placeSensor(onPage);
        // The previous page ended at 107; the reset lets each page start the same way.
        railvo().resetStepToReady();
        railvo().beginSequence(); // 104
        pump();
        ASSERT_EQ(railvo().currentStep(), 104) << page;
        railvo().setChartLayout(shape.rows, shape.columns, false, 1, 0);
        pump();
        // Top left, bottom left, bottom right, with y growing upwards: a rectangle of 240 by 190.
        // Each press is pumped through before the head moves on, taking the steps from 101 over
        // 102 and 103 to 105.
        for (const auto& [x, y] : std::vector<std::pair<double, double>> { { 10, 200 }, { 10, 10 }, { 250, 10 } }) {
            table->setHeadPosition(x, y);
            table->pressMeasureButton();
            pump();
        }
        ASSERT_EQ(railvo().currentStep(), 105) << page;
        railvo().beginSequence(); // 4
        tableListener.clear();
        railvo().measure();
        ASSERT_TRUE(pumpUntil([] { return railvo().currentStep() == 107 || railvo().currentStep() == 6; }));
        ASSERT_EQ(railvo().currentStep(), 107) << page;
        // Here the row number is the order of arrival, so a missing row would shift those after
        // it.
        ASSERT_EQ(int(tableListener.measurements.size()), shape.rows) << page;
        for (size_t row = 0; row < tableListener.measurements.size(); ++row)
            for (size_t column = 0; column < tableListener.measurements[row].size(); ++column)
                measured.emplace(Place { page, int(row), int(column) }, tableListener.measurements[row][column]);
        pump();
    }
    EXPECT_EQ(measured.size(), 1617u);
    EXPECT_LT(worstDifference(measured), 0.5) << "scanning table";
}

} // namespace
