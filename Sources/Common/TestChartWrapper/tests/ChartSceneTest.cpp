// A saved chart is what the virtual printer printed: it lands in the scene while simulation is on,
// and the simulated chart reader measures it through the printer's profile.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sys/stat.h>
#include <tuple>

#include "ColorValue.h"
#include "Instruments/SimulatedFamilies.h"
#include "Instruments/SpectralModel.h"
#include "Instruments/VirtualScene.h"
#include "Patch.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"
#include "ZevrinDevice/ZVString.h"

namespace {

// 1,617 CMYK values: the paper, solids, then mixtures spread over the ink space.
std::vector<QVector<double>> cmykValues()
{
    std::vector<QVector<double>> out;
    // The seed is fixed, so each call gives the same values. The test relies on this: it builds
    // the patches from one call and compares the scene with a second.
    unsigned seed = 1617;
    for (int i = 0; i < 1617; ++i) {
        QVector<double> values(4, 0.0);
        // Patch 0 keeps four zeros, the bare paper, and patches 1 to 4 each get 100 in one
        // channel: patch 1 in the first, patch 4 in the last.
        if (i > 0 && i < 5) {
            values[i - 1] = 100;
        } else if (i >= 5) {
            for (double& v : values) {
                // Unsigned arithmetic wraps by definition, so the sequence is repeatable. Starting
                // from 1617, the first step gives 1972735670; shifted by 8 that is 7705998, and
                // modulo 101 it is 1. Values are therefore whole percents from 0 to 100, which
                // doubles hold exactly.
                seed = seed * 1103515245u + 12345u;
                v = double((seed >> 8) % 101);
            }
        }
        out.push_back(values);
    }
    return out;
}

QList<ZVCT::Patch> cmykPatches()
{
    QList<ZVCT::Patch> patches;
    int number = 0;
    for (const QVector<double>& values : cmykValues()) {
        ZVCT::Patch patch;
        // Patch numbers run from 1 to 1617, while the vectors compared later are indexed from 0.
        patch.setPatchNumber(++number);
        ZVCT::ColorValue* target = ZVCT::ColorValue::colorValueFactory(kZVColorSpaceCMYK);
        target->setCoordinates(values);
        patch.addTargetColor(target);
        patches.append(patch);
    }
    return patches;
}

// Collects what the simulated reader posts; status and close messages are dropped because the test
// needs the measurements only.
struct Sink : Instruments::InstrumentSink {
    std::vector<Instruments::SimResponse> responses;
    void postStatus(const Instruments::SimDeviceRecord&) override { }
    void postClose(const std::string&) override { }
    void postResponse(const Instruments::SimResponse& r) override { responses.push_back(r); }
};

// The values of one representation of a measurement. If it has none in that space the result is
// empty, which the size checks of the caller turn into a failure.
std::vector<double> colourValues(ZVMeasurementRef m, const char* space)
{
    ZVMeasurementColorRef c = ZVMeasurementGetColorForColorSpace(m, ZVConstStringCreateWithCString(space));
    std::vector<double> out(c ? size_t(ZVMeasurementColorGetNumberOfValues(c)) : 0);
    if (c)
        ZVMeasurementColorGetDoubleValues(c, out.data(), ZVIndex(out.size()));
    return out;
}

} // namespace

TEST(ChartScene, ASavedChartIsMeasuredThroughThePrinterProfile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A runtime folder of this test's own: other cases of this program run at the same time.
    const std::string runtime = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/chart-scene";
    ::mkdir(runtime.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // Asked for only after the runtime folder has been changed, so that the path lies in this
    // test's own folder.
    const QString scenePath = QString::fromStdString(Instruments::sceneFilePath());
    ASSERT_FALSE(scenePath.isEmpty());
    // A scene left by an earlier run would make the check with simulation off fail.
    QFile::remove(scenePath);

    TestChartWrapper wrapper;
    TestChartInfo chart;
    chart.setColorSpace(1);
    chart.setCorePatches(cmykPatches());
    ASSERT_EQ(wrapper.createGenerator(chart), 1617);

    // Off: the chart file only.
    ::unsetenv("VELQUOR_SIMULATION");
    ASSERT_TRUE(wrapper.saveChartFiles(folder.filePath(QStringLiteral("off.tif")), 0));
    EXPECT_FALSE(QFile::exists(scenePath));

    ::setenv("VELQUOR_SIMULATION", "1", 1);
    // The same wrapper saves again without a new layout, so the simulation switch has to be looked
    // up at each save and not once at construction.
    ASSERT_TRUE(wrapper.saveChartFiles(folder.filePath(QStringLiteral("printed.tif")), 0));
    ::unsetenv("VELQUOR_SIMULATION");
    Instruments::Scene scene;
    std::string error;
    ASSERT_TRUE(Instruments::readSceneFile(scenePath.toStdString(), scene, error)) << error;
    // The pointer leads into the scene object, which therefore has to outlive every use of it
    // below.
    const Instruments::SceneChart* placed = scene.chart("printed");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->colorSpace, "CMYK");
    ASSERT_EQ(placed->patches.size(), 1617u);
    const std::vector<QVector<double>> sent = cmykValues();
    int pages = 0;
    for (size_t i = 0; i < placed->patches.size(); ++i) {
        const Instruments::ScenePatch& p = placed->patches[i];
        const QVector<double>& values = sent[i];
        ASSERT_EQ(p.values.size(), 4u);
        for (int c = 0; c < 4; ++c)
            ASSERT_EQ(p.values[size_t(c)], values[c]) << "patch " << i;
        // The highest page number seen becomes the number of sheets to feed to the reader.
        pages = std::max(pages, p.page);
    }
    EXPECT_EQ(pages, wrapper.getNumberOfPages());
    // The column and row differences add up to 1 whether the second patch lies one column or one
    // row further, so the test does not fix the filling direction.
    EXPECT_EQ(
        placed->patches[1].column - placed->patches[0].column + placed->patches[1].row - placed->patches[0].row, 1)
        << "neighbours in the chart are neighbours on the page";

    // The reference: LittleCMS's transicc through the program's CMYK profile, absolute colorimetric.
    const QString profile = QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc");
    QProcess transicc;
    // Terse output keeps each result to bare numbers, which the parsing below depends on.
    transicc.start(QStringLiteral("transicc"),
        { QStringLiteral("-t3"), QStringLiteral("-n"), QStringLiteral("-i"), profile, QStringLiteral("-o"),
            QStringLiteral("*Lab") });
    ASSERT_TRUE(transicc.waitForStarted());
    QByteArray input;
    for (const Instruments::ScenePatch& p : placed->patches)
        input += QByteArray::number(p.values[0]) + ' ' + QByteArray::number(p.values[1]) + ' '
            + QByteArray::number(p.values[2]) + ' ' + QByteArray::number(p.values[3]) + '\n';
    transicc.write(input);
    // Closing the input tells transicc that no more colours follow; otherwise it would keep
    // waiting and the next line would time out.
    transicc.closeWriteChannel();
    ASSERT_TRUE(transicc.waitForFinished(60000));
    std::vector<Instruments::Vec3> reference;
    for (const QByteArray& line : transicc.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Only lines of exactly three numbers count, so blank lines and other text are skipped.
        // The total checked afterwards ensures that entry i of the reference still belongs to
        // patch i.
        bool ok = fields.size() == 3;
        Instruments::Vec3 lab {};
        for (int c = 0; ok && c < 3; ++c)
            lab[size_t(c)] = fields[c].toDouble(&ok);
        if (ok)
            reference.push_back(lab);
    }
    ASSERT_EQ(reference.size(), 1617u);

    // The chart reader reads every sheet, one response per row; the scene names no printer profile,
    // so the program's own CMYK profile prints.
    ::setenv("VELQUOR_APP_DIR", VELQUOR_BUILD_PROFILES_DIR "/..", 1);
    // Declared before the reader, so it is destroyed after it and the pointer the reader was given
    // stays valid.
    Sink sink;
    Instruments::SimulatedSheetra reader("/sim/sheetra/1", &sink);
    reader.useSceneFile(scenePath.toStdString());
    reader.plug();
    // The reader delivers sheets and rows, not chart order, so each measurement is traced back to
    // its patch by page, row and column.
    std::map<std::tuple<int, int, int>, size_t> indexOf;
    for (size_t i = 0; i < placed->patches.size(); ++i)
        indexOf[{ placed->patches[i].page, placed->patches[i].row, placed->patches[i].column }] = i;
    double worstLab = 0, worstSpectral = 0;
    size_t measured = 0;
    for (int page = 1; page <= pages; ++page) {
        reader.insertChart("printed", std::string(), page);
        // Responses of the previous sheet would otherwise be looked up again under the new page
        // number.
        sink.responses.clear();
        Instruments::SimCommand measure;
        measure.name = "Measure";
        measure.devicePath = "/sim/sheetra/1";
        reader.handleCommand(measure);
        for (const Instruments::SimResponse& r : sink.responses) {
            ASSERT_EQ(r.code, 0);
            const long count = r.measurements->count();
            for (long k = 0; k < count; ++k) {
                ZVMeasurementRef m = ZVMeasurementSetGetMeasurementAtIndex(r.measurements->get(), k);
                const std::vector<double> lab = colourValues(m, "Lab");
                const std::vector<double> spectral = colourValues(m, "Spectral");
                ASSERT_EQ(lab.size(), 3u);
                ASSERT_EQ(spectral.size(), 36u);
                // Row from the first representation, column by order in the row.
                ZVMeasurementColorRef first = ZVMeasurementGetColorAtIndex(m, 0);
                const int row = int(ZVStringGetIntegerValue(static_cast<ZVStringRef>(ZVDynamicCastHelper(
                    ZVMeasurementColorGetAttribute(first, ZVConstStringCreateWithCString("Row")), "ZVStringRef"))));
                // The position in the response serves directly as the column, so columns count
                // from 0. A place unknown to the scene ends the test before the iterator is used.
                const auto found = indexOf.find({ page, row, int(k) });
                ASSERT_NE(found, indexOf.end());
                const Instruments::Vec3 l { lab[0], lab[1], lab[2] };
                worstLab = std::max(worstLab, Instruments::deltaE2000(l, reference[found->second]));
                Instruments::Spectrum36 s;
                std::copy(spectral.begin(), spectral.end(), s.begin());
                // The Lab worked out from the spectrum is compared with the Lab the reader
                // reported, not with the reference, so this tests that the two representations
                // agree.
                worstSpectral = std::max(worstSpectral, Instruments::deltaE2000(Instruments::reflectanceLab(s), l));
                ++measured;
            }
        }
    }
    // Without this count a reader that returned nothing would pass, because both worst differences
    // would still be 0.
    EXPECT_EQ(measured, 1617u);
    EXPECT_LT(worstLab, 0.01);
    EXPECT_LT(worstSpectral, 0.5);
    QFile::remove(scenePath);
}
