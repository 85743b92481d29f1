/*
 * Round-trips grey-chart parameter files, printer workflow files and ICC profiles through their
 * CxF3 reader and writer classes and checks both the data and the log lines. A chain of fixtures
 * builds a measured CMYK chart and its grey chart, registers them with the application's shared
 * workflow pages, then adds settings and lastly a progress control. Tests save from those shared
 * models, empty or replace them, load again and compare with copies taken beforehand. In these
 * tests format number 3 gives the 1.1 classes and 2 the 1.0 classes, and they differ in where a
 * loaded workflow ends up. Failure cases come from cut files, incomplete measurements or forced
 * engine errors, and check what must stay unchanged.
 */
#include "Cxf3OBCParametersFile.h"
#include "Cxf3OBCProfileFile.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <lcms2.h>
#include <memory>

#include "AssetFileTestSession.h"
#include "CmykColorValue.h"
#include "ColorToolsLogger.h"
#include "Customization.h"
#include "CxfWrapper.h"
#include "Kaleon/KLProgress.h"
#include "Kaleon/KLTesting.h"
#include "KaleonSDKWrapper.h"
#include "LightingInfo.h"
#include "LogFileWatch.h"
#include "LogLines.h"
#include "LogStream.h"
#include "MeasuredColorValue.h"
#include "MeasurementModel.h"
#include "OBCInfo.h"
#include "OBCParametersModel.h"
#include "PrinterOptionTables.h"
#include "PrinterQAInfo.h"
#include "ProfileSettingsInfo.h"
#include "PromptService.h"
#include "QtTestApplication.h"
#include "SpectralColorValue.h"
#include "SyntheticPrint.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"

namespace {

// Held in a namespace-scope constant so that the call runs during static initialisation, before
// any test body starts.
const auto* const environment = addQtApplication<QApplication>("CxfAssetFiles_tests");

// n CMYK patches, paper white first, measured in the modes given.
QList<ZVCT::Patch> chartPatches(int n, const QList<eIlluminationMode>& modes)
{
    // Target and spectra come from the same CMYK values, so each patch is consistent in itself.
    // With no modes given a patch has a target but no measurement.
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < n; ++i) {
        const QVector<double> cmyk = chartCmyk(i);
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::CmykColorValue(cmyk));
        for (eIlluminationMode mode : modes)
            addSpectrum(patch, mode, reflectance(cmyk, mode));
        patches.append(patch);
    }
    return patches;
}

// Shorthand for the spectral values. The three-argument overload also takes the colour space.
QVector<double> measuredOf(const ZVCT::Patch& patch, eIlluminationMode mode)
{
    return measuredOf(patch, mode, kZVColorSpaceSpectral);
}

// Compares element by element with an absolute tolerance. Two empty vectors count as different on
// purpose: a measurement missing on both sides would otherwise pass as a successful round trip.
bool near(const QVector<double>& a, const QVector<double>& b, double tolerance)
{
    // The size check has to come first, since the loop indexes b by the length of a.
    if (a.size() != b.size() || a.isEmpty())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (std::fabs(a[i] - b[i]) > tolerance)
            return false;
    return true;
}

// Gives an empty string when the file cannot be opened, so a later check for a piece of text fails
// instead of crashing.
QString readText(const QString& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
}

// Owns the models that the file classes read and write. A test body runs only if the assertions in
// SetUp passed, while TearDown runs either way.
class OBCFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        log = AssetFileTestSession::begin(lines, prompts);
        ASSERT_TRUE(AssetFileTestSession::startWorkflow(eWorkflowPrinterProfileOBC));
        // Keeps the attributes a load hands to the workflow model. A load that is refused before
        // this step leaves restored empty, which is how the late-refusal test sees that the
        // workflow model was not touched.
        Cxf3PatchSetFile1_1::setWorkflowModelReceiver([this](const QMap<QString, QString>& attributes) {
            restored = attributes;
            return true;
        });
        // Both models take the addresses of fixture members, and the shared pages below take the
        // addresses of both models and the chart. That is why a load can fill chart and obc
        // although a test passes it other objects.
        measurement = std::make_unique<MeasurementModel>(nullptr, &chart);
        obcModel = std::make_unique<OBCParametersModel>(CxfWrapper::getInstance(), &generator, &chart, &obc);
        WorkflowPages::instance().measurementModel = measurement.get();
        WorkflowPages::instance().measurementChart = &chart;
        WorkflowPages::instance().obcParametersModel = obcModel.get();
        // The chart needs its patches before the grey values are generated from it. Both M0 and M2
        // are measured because the 1.1 parameter load refuses a chart with only one of them.
        makeMeasuredChart(chart, 100, { eIlluminationM0, eIlluminationM2 });
        ASSERT_TRUE(generator.generateOBCGrayValues(chart, obc)) << logged().toStdString();
        // Four grey columns of rows "A" to "S": each grey matches in row "A", but N3.5, which found none.
        ASSERT_EQ(obc.patches().size(), 76);
        // Indexes are set by hand so that the expected result is known: 0 stands for row "A" and
        // -1 for no match. A reader that turned -1 into 0 would fail the comparison with { 0, 0,
        // 0, -1 }.
        obc.setN8Index(0);
        obc.setN65Index(0);
        obc.setN5Index(0);
        obc.setN35Index(-1);
        obc.setGlossLevel(1);
        obc.setTitleString(QStringLiteral("Grey chart"));
        // After the generation: the OBC chart's reference greys keep their engine colours for its life.
        handles = KLTestLiveHandleCount();
    }
    void TearDown() override
    {
        // The shared pages hold plain pointers to the models, so they let go of them before the
        // models are destroyed.
        WorkflowPages::resetForTests();
        obcModel.reset();
        measurement.reset();
        // The chart and the grey chart are members and outlive this function, so their patches are
        // dropped here, before end() receives the handle count taken in SetUp.
        chart.setPatches({}, QStringLiteral("All"));
        obc.clearPatches();
        AssetFileTestSession::end(log, lines, handles);
    }

    // Static and free of fixture state, so it can refill any chart. M2 is selected whatever modes
    // are passed, even for a chart measured in M0 only.
    static void makeMeasuredChart(TestChartInfo& target, int n, const QList<eIlluminationMode>& modes)
    {
        target.setColorSpace(TestChartColorSpaceCMYK);
        target.setMeasurementDevice(1);
        target.setCalibrationStandard(eCalibrationStandardZVGA, eWorkflowPrinterProfileOBC);
        target.setPatches(chartPatches(n, modes), QStringLiteral("All"));
        target.setSelectedMeasurementCondition(eIlluminationM2);
    }

    QString path(const QString& name) const { return folder.filePath(name); }
    // Fetches the lines collected so far. Behind a passing assertion the call is not evaluated, so
    // earlier lines can still be waiting; tests therefore call lines.take() and drop the result
    // just before a step whose log they check.
    QString logged() { return lines.take().join("\n"); }

    // Saves in the 1.1 format. The null check matters because createForSave gives no object for a
    // format number it does not handle, such as 1.
    bool saveOBC(const QString& file)
    {
        std::unique_ptr<Cxf3OBCParametersFile> out(Cxf3OBCParametersFile::createForSave(file, 3));
        return out && out->saveOBCFile(obcModel.get());
    }

    // Empties both shared models, so a load has to bring everything back.
    void forget()
    {
        // Only the contents go; the objects stay where they are, because the models and the shared
        // pages keep pointing at them.
        chart.setDefaults();
        chart.setPatches({}, QStringLiteral("All"));
        obc.reset();
        obc.clearPatches();
    }

    QTemporaryDir folder;
    LogStream* log = nullptr;
    LogLines lines;
    MessageBoxPromptService prompts;
    // Count of live engine handles at the end of SetUp, the baseline that TearDown passes to
    // end().
    long handles = 0;
    // Declared ahead of the two models that hold their addresses: members are destroyed in reverse
    // order, so the models go first.
    TestChartInfo chart;
    OBCInfo obc;
    TestChartWrapper generator;
    std::unique_ptr<MeasurementModel> measurement;
    std::unique_ptr<OBCParametersModel> obcModel;
    QMap<QString, QString> restored;
};

// Takes one set of data through three loads: the 1.1 file, a 1.0 file written by the model, and
// the 1.1 text with its chart marker removed. Before each load both models are emptied, so nothing
// can survive from the previous one.
TEST_F(OBCFileTest, ParametersRoundTripInFormat11)
{
    // Reference copies for the later comparisons, taken before forget() empties the models.
    const QList<ZVCT::Patch> greys = obc.patchListCopy();
    const QList<ZVCT::Patch> original = chart.patchListCopy();
    const QString file = path("params.oxf");
    ASSERT_TRUE(saveOBC(file)) << logged().toStdString();
    const QString text = readText(file);
    // The names are checked in the raw text, so a missing one is reported by name before any load.
    // N35Index has to be written too, although its value is -1.
    for (const char* part :
        { "GrayTarget", "M0_Gray_spec", "M2_Gray_spec", "M0_Measurement_spec", "M2_Measurement_spec", "OBCTestChart", "TitleString",
            "GlossLevel", "GrayChartType", "N8Index", "N65Index", "N5Index", "N35Index" })
        EXPECT_TRUE(text.contains(QLatin1String(part))) << part;

    forget();
    // Created once and kept for the 1.1 and the 1.0 load, so the expected count is 1 after the
    // first and 2 after the second.
    QSignalSpy loaded(obcModel.get(), &OBCParametersModel::sgOBCGreyChartThreadFinished);
    int version = 0;
    std::unique_ptr<Cxf3OBCParametersFile> in(Cxf3OBCParametersFile::open(file, version));
    // open() reports the format it found through its second argument: 3 for a 1.1 document, 2 for
    // a 1.0 document.
    ASSERT_EQ(version, 3);
    ASSERT_TRUE(dynamic_cast<Cxf3OBCParametersFile1_1*>(in.get()));
    ASSERT_TRUE(in->load(obcModel.get())) << logged().toStdString();
    ASSERT_EQ(chart.patches().size(), 100);
    // Steps of 11 sample ten patches, 0, 11, 22 and so on to 99, which includes the first and the
    // last. The size assertion above keeps these indexes in range.
    for (int i = 0; i < 100; i += 11) {
        // Chart targets must come back exactly, while spectra and grey targets may differ by up to
        // 1e-6.
        EXPECT_EQ(targetOf(chart.patches().at(i)), targetOf(original.at(i))) << i;
        for (eIlluminationMode mode : { eIlluminationM0, eIlluminationM2 })
            EXPECT_TRUE(near(measuredOf(chart.patches().at(i), mode), measuredOf(original.at(i), mode), 1e-6)) << i;
    }
    ASSERT_EQ(obc.patches().size(), 76);
    // The greys are compared one by one, not sampled, and in order: position i must hold the same
    // grey as before the save.
    for (int i = 0; i < obc.patches().size(); ++i) {
        EXPECT_TRUE(near(targetOf(obc.patches().at(i)), targetOf(greys.at(i)), 1e-6)) << i;
        for (eIlluminationMode mode : { eIlluminationM0, eIlluminationM2 })
            EXPECT_TRUE(near(measuredOf(obc.patches().at(i), mode), measuredOf(greys.at(i), mode), 1e-6)) << i;
    }
    EXPECT_EQ(obc.grayPatchIndexes(), (QVector<int> { 0, 0, 0, -1 }));
    EXPECT_EQ(obc.glossLevel(), 1);
    EXPECT_EQ(obc.titleString(), QString("Grey chart"));
    // Device kind 1 takes the grey chart of the second-generation instruments.
    EXPECT_EQ(obc.grayChartType(), 1);
    // Asserted, not just expected, because first() on the next line needs at least one recorded
    // signal.
    ASSERT_EQ(loaded.count(), 1);
    EXPECT_TRUE(loaded.first().first().toBool());
    EXPECT_EQ(obcModel->grayChartState(), 1);

    // The 1.0 writer of the model gives a document that loads into the same models.
    const QString oldFile = path("params10.oxf");
    // The 1.0 document is written by the model itself, because saveOBCFile() on a format 2 object
    // refuses, as shown further down.
    ASSERT_TRUE(obcModel->saveMeasurementFileWithOBC(oldFile)) << logged().toStdString();
    forget();
    std::unique_ptr<Cxf3OBCParametersFile> old(Cxf3OBCParametersFile::open(oldFile, version));
    ASSERT_EQ(version, 2);
    ASSERT_TRUE(old);
    ASSERT_TRUE(old->load(obcModel.get())) << logged().toStdString();
    ASSERT_EQ(chart.patches().size(), 100);
    for (int i = 0; i < 100; i += 11)
        for (eIlluminationMode mode : { eIlluminationM0, eIlluminationM2 })
            EXPECT_TRUE(near(measuredOf(chart.patches().at(i), mode), measuredOf(original.at(i), mode), 1e-6)) << i;
    ASSERT_EQ(obc.patches().size(), 76);
    for (int i = 0; i < obc.patches().size(); ++i)
        for (eIlluminationMode mode : { eIlluminationM0, eIlluminationM2 })
            EXPECT_TRUE(near(measuredOf(obc.patches().at(i), mode), measuredOf(greys.at(i), mode), 1e-6)) << i;
    EXPECT_EQ(obc.grayPatchIndexes(), (QVector<int> { 0, 0, 0, -1 }));
    EXPECT_EQ(obc.glossLevel(), 1);
    EXPECT_EQ(loaded.count(), 2);

    // A 1.0 object does not save: its writer's file would be replaced by an empty document.
    std::unique_ptr<Cxf3OBCParametersFile> v10(Cxf3OBCParametersFile::createForSave(path("v10.oxf"), 2));
    ASSERT_TRUE(v10);
    // Drops the lines of the loads above, so the line expected next can only come from
    // saveOBCFile().
    lines.take();
    EXPECT_FALSE(v10->saveOBCFile(obcModel.get()));
    EXPECT_TRUE(logged().contains("[NYI]: Cxf3OBCParametersFile::saveOBCFile()."));
    EXPECT_FALSE(QFileInfo::exists(path("v10.oxf")));
    EXPECT_EQ(Cxf3OBCParametersFile::createForSave(path("x.oxf"), 1), nullptr);

    // A file of an earlier save, without the chart marker, loads as before.
    const QString marker = QStringLiteral("<zk:Attribute Name=\"OBCTestChart\" Value=\"1\"/>");
    QString older = text;
    // Exactly one marker must be present. With none, remove() would change nothing and the test
    // would silently repeat the ordinary load.
    ASSERT_EQ(older.count(marker), 1);
    older.remove(marker);
    QFile olderFile(path("older.oxf"));
    ASSERT_TRUE(olderFile.open(QIODevice::WriteOnly));
    olderFile.write(older.toUtf8());
    olderFile.close();
    forget();
    std::unique_ptr<Cxf3OBCParametersFile> earlier(Cxf3OBCParametersFile::open(olderFile.fileName(), version));
    ASSERT_EQ(version, 3);
    ASSERT_TRUE(earlier && earlier->load(obcModel.get())) << logged().toStdString();
    EXPECT_EQ(obc.patches().size(), 76);
    EXPECT_EQ(obc.grayPatchIndexes(), (QVector<int> { 0, 0, 0, -1 }));
    EXPECT_EQ(obc.glossLevel(), 1);
    EXPECT_EQ(obc.titleString(), QString("Grey chart"));
}

TEST_F(OBCFileTest, LoadsNeedBothConditionsOnChartAndGreys)
{
    // Without greys only the chart is written.
    const QList<ZVCT::Patch> greys = obc.patchListCopy();
    // Greys are taken out for one save and put back from the copy; the cases below build their
    // patches from the same copy.
    obc.clearPatches();
    ASSERT_TRUE(saveOBC(path("nogreys.oxf")));
    EXPECT_FALSE(readText(path("nogreys.oxf")).contains("GrayTarget"));
    obc.copyPatchesFrom(greys);

    // Each case leaves out one condition on one side and keeps the other side complete, so the
    // expected line shows which of the two checks refused the file.
    struct Case {
        const char* name;
        QList<eIlluminationMode> chartModes;
        QList<eIlluminationMode> greyModes;
        const char* line;
    };
    const Case cases[] = {
        { "chart in M0 only", { eIlluminationM0 }, { eIlluminationM0, eIlluminationM2 },
            "Cxf3OBCParametersFile1_1::load(): Both M0 and M2 measurements are required for OBC." },
        { "greys in M2 only", { eIlluminationM0, eIlluminationM2 }, { eIlluminationM2 },
            "Cxf3OBCParametersFile1_1::load(): Both M0 and M2 gray measurements are required for OBC." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeMeasuredChart(chart, 20, c.chartModes);
        QList<ZVCT::Patch> own;
        // Builds new patches and carries over only the wanted modes. Copying the greys whole would
        // bring along the condition the case is meant to lack.
        for (const ZVCT::Patch& grey : greys) {
            ZVCT::Patch patch;
            patch.addTargetColor(new ZVCT::CmykColorValue(targetOf(grey)));
            for (eIlluminationMode mode : c.greyModes)
                addSpectrum(patch, mode, measuredOf(grey, mode));
            own.append(patch);
        }
        obc.clearPatches();
        obc.copyPatchesFrom(own);
        const QString file = path(QString("%1.oxf").arg(c.name));
        // Saving incomplete measurements must succeed; the rule that both conditions are needed is
        // applied when loading.
        ASSERT_TRUE(saveOBC(file)) << logged().toStdString();
        QSignalSpy loaded(obcModel.get(), &OBCParametersModel::sgOBCGreyChartThreadFinished);
        int version = 0;
        std::unique_ptr<Cxf3OBCParametersFile> in(Cxf3OBCParametersFile::open(file, version));
        lines.take();
        EXPECT_FALSE(in->load(obcModel.get()));
        EXPECT_TRUE(logged().contains(QString::fromLatin1(c.line)));
        // A refused load must not announce a finished grey chart.
        EXPECT_EQ(loaded.count(), 0);
    }

    // A truncated file stops at the parser with its line.
    const QString whole = readText(path("nogreys.oxf"));
    QFile cut(path("cut.oxf"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // A third of the document leaves its elements unclosed, so the XML cannot be well formed.
    cut.write(whole.toUtf8().left(whole.size() / 3));
    cut.close();
    // Here the format is passed in as an argument, not found by open(), so load() itself is the
    // step that meets the damaged text.
    std::unique_ptr<Cxf3OBCParametersFile> damaged(Cxf3OBCParametersFile::createForSave(path("cut.oxf"), 3));
    lines.take();
    EXPECT_FALSE(damaged->load(obcModel.get()));
    EXPECT_TRUE(logged().contains("CxF3 parse failed"));

    // The model's 1.0 writer: an empty path is refused after the title took it; a document that
    // cannot be made leaves the earlier file as it was.
    {
        LogFileWatch logFile;
        EXPECT_FALSE(obcModel->saveMeasurementFileWithOBC(QString()));
        EXPECT_TRUE(obc.titleString().isEmpty());
        EXPECT_TRUE(logFile.errors().contains("Empty save file name"));
    }
    // The last case left greys measured in M2 only, so the complete ones are restored before a
    // save that has to succeed.
    obc.clearPatches();
    obc.copyPatchesFrom(greys);
    const QString earlier = path("earlier.oxf");
    ASSERT_TRUE(obcModel->saveMeasurementFileWithOBC(earlier));
    const QString before = readText(earlier);
    // An empty chart is what makes the second save to the same path fail.
    chart.setPatches({}, QStringLiteral("All"));
    EXPECT_FALSE(obcModel->saveMeasurementFileWithOBC(earlier));
    EXPECT_EQ(readText(earlier), before);

    // A profile without CxF3 data has no OBC data.
    int version = 7;
    EXPECT_EQ(
        Cxf3OBCParametersFile::openFromProfile(QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc"), version),
        nullptr);
    EXPECT_EQ(version, 7);
}

// The printer workflow file with the settings the printer-profiling pages keep.
class PrinterWorkflowFileTest : public OBCFileTest {
protected:
    // The base comes first, since it builds the chart and grey data that these settings are saved
    // with.
    void SetUp() override
    {
        OBCFileTest::SetUp();
        settings.setColorSpace(1);
        settings.setInkLimit(320);
        settings.setAToBTableSize(1);
        settings.setBToATableSize(2);
        settings.setChromaticAdaptation(1);
        settings.setIccVersion(2);
        settings.setTableType(1);
        lighting.viewIlluminant = ViewingIlluminant(6500.0);
        attributes = { { "WorkflowType", "PrinterProfileOBC" }, { "WorkflowStep", "OBC" },
            { "ProfileFilename", "Printer OBC" } };
    }

    // These hold what is written. Tests load into separate objects, so a value can only get there
    // by way of the file.
    ProfileSettingsInfo settings;
    LightingInfo lighting;
    PrinterQAInfo qa;
    QMap<QString, QString> attributes;
};

TEST_F(PrinterWorkflowFileTest, WorkflowRoundTripInFormat11)
{
    const QList<ZVCT::Patch> original = chart.patchListCopy();
    const QString file = path("workflow.pwxf");
    {
        // The inner scope destroys the writer before the same file is opened for reading.
        std::unique_ptr<Cxf3OBCProfileFile> out(Cxf3OBCProfileFile::create(file, 3));
        ASSERT_TRUE(dynamic_cast<Cxf3OBCProfileFile1_1*>(out.get()));
        ASSERT_TRUE(out->saveWorkflow(chart, obc, settings, lighting, attributes)) << logged().toStdString();
    }
    forget();
    ProfileSettingsInfo readSettings;
    LightingInfo readLighting;
    QMap<QString, QString> readAttributes;
    int version = 0;
    std::unique_ptr<Cxf3OBCProfileFile> in(Cxf3OBCProfileFile::open(file, version));
    ASSERT_EQ(version, 3);
    // A 1.1 workflow loads into the shared chart and grey chart, not into the objects passed in,
    // so the passed chart must stay empty. The 1.0 class does the opposite and fills its
    // arguments.
    TestChartInfo unused;
    OBCInfo unusedObc;
    ASSERT_TRUE(in->loadWorkflow(unused, unusedObc, readSettings, readLighting, readAttributes, qa))
        << logged().toStdString();
    EXPECT_TRUE(unused.patches().isEmpty());
    ASSERT_EQ(chart.patches().size(), 100);
    for (int i = 0; i < 100; i += 13)
        for (eIlluminationMode mode : { eIlluminationM0, eIlluminationM2 })
            EXPECT_TRUE(near(measuredOf(chart.patches().at(i), mode), measuredOf(original.at(i), mode), 1e-6)) << i;
    ASSERT_EQ(obc.patches().size(), 76);
    EXPECT_FALSE(measuredOf(obc.patches().at(0), eIlluminationM0).isEmpty());
    EXPECT_FALSE(measuredOf(obc.patches().at(0), eIlluminationM2).isEmpty());
    EXPECT_EQ(obc.grayPatchIndexes(), (QVector<int> { 0, 0, 0, -1 }));
    EXPECT_EQ(readSettings.inkLimit(), 320.0);
    EXPECT_EQ(readSettings.aToBTableSize(), 1);
    EXPECT_EQ(readSettings.bToATableSize(), 2);
    EXPECT_EQ(readSettings.chromaticAdaptation(), 1);
    EXPECT_EQ(readSettings.iccVersion(), 2);
    EXPECT_EQ(readSettings.tableType(), 1);
    EXPECT_EQ(readLighting.viewIlluminantToString(), lighting.viewIlluminantToString());
    // Looks up each attribute that was written; further attributes in the result would not fail
    // the test.
    for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it)
        EXPECT_EQ(readAttributes.value(it.key()), it.value()) << it.key().toStdString();
    // The same attributes must also have reached the workflow model's receiver.
    EXPECT_EQ(restored.value("ProfileFilename"), QString("Printer OBC"));

    // Without grey data the workflow still loads.
    obc.clearPatches();
    const QString bare = path("bare.pwxf");
    {
        std::unique_ptr<Cxf3OBCProfileFile> out(Cxf3OBCProfileFile::create(bare, 3));
        ASSERT_TRUE(out->saveWorkflow(chart, obc, settings, lighting, attributes)) << logged().toStdString();
    }
    forget();
    std::unique_ptr<Cxf3OBCProfileFile> bareIn(Cxf3OBCProfileFile::open(bare, version));
    EXPECT_TRUE(bareIn->loadWorkflow(unused, unusedObc, readSettings, readLighting, readAttributes, qa))
        << logged().toStdString();
    EXPECT_EQ(chart.patches().size(), 100);
    EXPECT_TRUE(obc.patches().isEmpty());
}

// A workflow file refused after its chart was read (printer settings the engine cannot read) leaves
// the workflow's chart, greys and workflow model as they were.
TEST_F(PrinterWorkflowFileTest, AFileRefusedLateInTheReadLeavesTheChartAsItWas)
{
    const QString workflow = path("workflow.pwxf");
    {
        std::unique_ptr<Cxf3OBCProfileFile> out(Cxf3OBCProfileFile::create(workflow, 3));
        ASSERT_TRUE(out && out->saveWorkflow(chart, obc, settings, lighting, attributes)) << logged().toStdString();
    }
    // The open chart is made to differ from the file in size, modes and gloss level: 40 patches in
    // M2 and gloss 0, against 100 patches in M0 and M2 and gloss 1. Any part taken over from the
    // file would therefore show.
    makeMeasuredChart(chart, 40, { eIlluminationM2 });
    chart.setTitleString(QStringLiteral("Open chart"));
    const QList<ZVCT::Patch> open = chart.patchListCopy();
    obc.clearPatches();
    obc.setGlossLevel(0);
    int version = 0;
    std::unique_ptr<Cxf3OBCProfileFile> in(Cxf3OBCProfileFile::open(workflow, version));
    ASSERT_TRUE(in);
    TestChartInfo unused;
    OBCInfo unusedObc;
    ProfileSettingsInfo readSettings;
    LightingInfo readLighting;
    QMap<QString, QString> readAttributes;
    // Set after open(), so the forced failure lands in the load, at the printer settings.
    KLTestFailNextCall("ZVCxf3GetPrinterProfileParams", KL_FAILURE);
    EXPECT_FALSE(in->loadWorkflow(unused, unusedObc, readSettings, readLighting, readAttributes, qa));
    // Removes a forced failure that was not used up, so that it cannot strike a later call.
    KLTestClearFailures();
    EXPECT_TRUE(logged().contains("ZVCxf3GetPrinterProfileParams() failed"));
    ASSERT_EQ(chart.patches().size(), 40);
    // The tolerance is far tighter than the 1e-6 used after a round trip, because this chart must
    // never have passed through a file.
    for (int i = 0; i < 40; i += 7)
        EXPECT_TRUE(
            near(measuredOf(chart.patches().at(i), eIlluminationM2), measuredOf(open.at(i), eIlluminationM2), 1e-12))
            << i;
    EXPECT_EQ(chart.titleString(), QStringLiteral("Open chart"));
    EXPECT_TRUE(obc.patches().isEmpty());
    EXPECT_EQ(obc.glossLevel(), 0);
    EXPECT_TRUE(restored.isEmpty());
    EXPECT_TRUE(readAttributes.isEmpty());
}

TEST_F(PrinterWorkflowFileTest, Format10WorkflowsAndTheirSafeWriter)
{
    const QString file = path("workflow10.pwxf");
    {
        std::unique_ptr<Cxf3OBCProfileFile> out(Cxf3OBCProfileFile::create(file, 2));
        ASSERT_TRUE(out);
        // Format 2 has to give the base class; the 1.1 class would also load into the shared
        // models.
        ASSERT_FALSE(dynamic_cast<Cxf3OBCProfileFile1_1*>(out.get()));
        ASSERT_TRUE(out->saveWorkflow(chart, obc, settings, lighting, attributes)) << logged().toStdString();
    }
    TestChartInfo back;
    OBCInfo backObc;
    ProfileSettingsInfo readSettings;
    LightingInfo readLighting;
    QMap<QString, QString> readAttributes;
    int version = 0;
    std::unique_ptr<Cxf3OBCProfileFile> in(Cxf3OBCProfileFile::open(file, version));
    ASSERT_EQ(version, 2);
    ASSERT_TRUE(in->loadWorkflow(back, backObc, readSettings, readLighting, readAttributes, qa))
        << logged().toStdString();
    EXPECT_EQ(back.patches().size(), 100);
    // The title read back is the file's base name: workflow10.pwxf gives "workflow10".
    EXPECT_EQ(back.titleString(), QString("workflow10"));
    EXPECT_EQ(backObc.patches().size(), 76);
    EXPECT_EQ(readSettings.inkLimit(), 320.0);

    // A failed write keeps the earlier file byte for byte.
    const QString before = readText(file);
    // Empty models make a document unlike the first one, so an overwritten file could not compare
    // equal to the earlier text.
    TestChartInfo empty;
    OBCInfo emptyObc;
    std::unique_ptr<Cxf3OBCProfileFile> again(Cxf3OBCProfileFile::create(file, 2));
    KLTestFailNextCall("ZVCxf3WriteStream", KL_FAILURE);
    again->saveWorkflow(empty, emptyObc, settings, lighting, attributes);
    KLTestClearFailures();
    EXPECT_EQ(readText(file), before);
    // The target path is an existing folder, which cannot be opened as a file for writing.
    std::unique_ptr<Cxf3OBCProfileFile> intoFolder(Cxf3OBCProfileFile::create(folder.path(), 2));
    EXPECT_FALSE(intoFolder->saveWorkflow(chart, obc, settings, lighting, attributes));

    // A truncated workflow file is refused with the parser's line.
    QFile cut(path("cut.pwxf"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(before.toUtf8().left(before.size() / 2));
    cut.close();
    std::unique_ptr<Cxf3OBCProfileFile> damaged(Cxf3OBCProfileFile::create(path("cut.pwxf"), 3));
    lines.take();
    EXPECT_FALSE(damaged->loadWorkflow(back, backObc, readSettings, readLighting, readAttributes, qa));
    EXPECT_TRUE(logged().contains("CxF3 parse failed"));
}

// Writes a printer QA document and loads it through the ordinary workflow call. The first attempt
// fails and logs its line, yet the load as a whole succeeds and fills the QA object.
TEST_F(PrinterWorkflowFileTest, APrinterQAWorkflowLoadsThroughTheFallback)
{
    QString text;
    {
        PrinterQAInfo written;
        // Two separate groups of six, patches 0 to 5 and 10 to 15.
        written.controlWedgePatches = chart.patches().mid(0, 6);
        written.referencePatches = chart.patches().mid(10, 6);
        written.controlWedgeType = 1;
        text = CxfWrapper::getInstance()->serializePrinterQAWorkflowToCxf(written, attributes);
    }
    ASSERT_FALSE(text.isEmpty()) << logged().toStdString();
    const QString file = path("qa.pwxf");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text.toUtf8());
    out.close();
    int version = 0;
    std::unique_ptr<Cxf3OBCProfileFile> in(Cxf3OBCProfileFile::open(file, version));
    ASSERT_EQ(version, 2);
    TestChartInfo back;
    // Set to RGB beforehand, so that finding CMYK after the load proves the load set it.
    back.setColorSpace(TestChartColorSpaceRGB);
    OBCInfo backObc;
    ProfileSettingsInfo readSettings;
    LightingInfo readLighting;
    QMap<QString, QString> readAttributes;
    PrinterQAInfo readQa;
    ASSERT_TRUE(in->loadWorkflow(back, backObc, readSettings, readLighting, readAttributes, readQa))
        << logged().toStdString();
    EXPECT_TRUE(logged().contains("deserializePrinterWorkflowFromCxf() failed."));
    EXPECT_EQ(back.colorSpace(), int(TestChartColorSpaceCMYK));
    EXPECT_EQ(readQa.controlWedgePatches.size(), 6);
    EXPECT_EQ(readQa.referencePatches.size(), 6);
}

// The OBC profile build corrects the chart's M2 for the build and keeps the chart as measured.
class OBCProfileBuild : public PrinterWorkflowFileTest {
protected:
    void SetUp() override
    {
        // The base must run first: it creates the chart whose M2 values are recorded below, and
        // its ink limit of 320 is then replaced by 400.
        PrinterWorkflowFileTest::SetUp();
        settings.setEmbedCxfData(true);
        settings.setInkLimit(400);
        lighting.setStandardIlluminant(kZVIlluminantD50);
        KLStatus status = KL_FAILURE;
        progress = ZVProgressControlObjectCreate(100, &status);
        ASSERT_TRUE(progress);
        // Records the M2 spectra before any build, as plain values that later changes to the
        // chart's patches do not reach.
        for (const ZVCT::Patch& patch : chart.patches())
            measuredM2.append(measuredOf(patch, eIlluminationM2));
    }
    void TearDown() override
    {
        // The control was created after the base took its handle count, so it is released before
        // the base TearDown passes that count on.
        ZVProgressControlObjectRelease(progress);
        PrinterWorkflowFileTest::TearDown();
    }
    // Compares exactly instead of with near(), so even a rounding difference left by correcting
    // and restoring M2 counts as a change. The chart must not have more patches than were
    // recorded.
    bool chartKeptItsM2() const
    {
        for (int i = 0; i < chart.patches().size(); ++i)
            if (measuredOf(chart.patches().at(i), eIlluminationM2) != measuredM2.at(i))
                return false;
        return true;
    }

    ZVProgressControlRef progress = nullptr;
    QList<QVector<double>> measuredM2;
};

TEST_F(OBCProfileBuild, TheProfileIsMarkedAndTheChartStaysAsMeasured)
{
    const QString file = path("obc.icc");
    std::unique_ptr<Cxf3OBCProfileFile> out(Cxf3OBCProfileFile::create(file, 3));
    // Starts as a failure, so the success expected below has to be written by saveProfile().
    KLStatus status = KL_FAILURE;
    ASSERT_TRUE(out->saveProfile(chart, settings, lighting, obc, progress, status)) << logged().toStdString();
    EXPECT_EQ(status, KL_SUCCESS);
    EXPECT_TRUE(chartKeptItsM2());
    // The object still holds the document after the build, so its contents can be checked without
    // reading the profile.
    const QString document = out->writeString();
    for (const char* part : { "GrayTarget", "M0_Gray_spec", "M2_Measurement_spec", "TableType" })
        EXPECT_TRUE(document.contains(QLatin1String(part))) << part;
    // Opening with lcms checks independently that the result is a readable ICC profile. It is
    // closed again before the metadata is read.
    cmsHPROFILE built = cmsOpenProfileFromFile(file.toUtf8().constData(), "r");
    ASSERT_TRUE(built);
    cmsCloseProfile(built);
    QMap<QString, QString> metadata;
    KaleonSDKWrapper::instance()->profileMetadata(file, metadata);
    EXPECT_EQ(metadata.value("CreatorType"), QString("OBCPrinter"));
    EXPECT_TRUE(KaleonSDKWrapper::instance()->isOBCPrinterProfile(file));
}

TEST_F(OBCProfileBuild, EveryWayOutKeepsTheChartsMeasurements)
{
    // Stopped beforehand.
    KLStatus status = KL_FAILURE;
    // Stops the control before the build starts. Nothing here restarts it, so the blocks below
    // also run with a stopped control, and their expected results come from other refusals.
    ZVProgressControlStopProcess(progress, &status);
    {
        std::unique_ptr<Cxf3OBCProfileFile> out(Cxf3OBCProfileFile::create(path("stopped.icc"), 3));
        // A user's stop counts as handled: the call returns true and only status tells that no
        // profile was made, so a caller has to look at both.
        EXPECT_TRUE(out->saveProfile(chart, settings, lighting, obc, progress, status));
        EXPECT_EQ(status, KL_STOPPED);
        EXPECT_TRUE(logged().contains("ZVCxf3CreateProfileAdv() canceled by user. 53"));
        EXPECT_FALSE(QFileInfo::exists(path("stopped.icc")));
        EXPECT_TRUE(chartKeptItsM2());
    }
    // The engine refuses the build.
    {
        // The forced status must come back unchanged through the status argument. M2 is checked
        // again because this way out also has to undo the correction.
        KLTestFailNextCall("ZVCxf3CreateProfileAdv", KL_NOT_IMPLEMENTED);
        std::unique_ptr<Cxf3OBCProfileFile> out(Cxf3OBCProfileFile::create(path("refused.icc"), 3));
        EXPECT_FALSE(out->saveProfile(chart, settings, lighting, obc, progress, status));
        EXPECT_EQ(status, KL_NOT_IMPLEMENTED);
        EXPECT_TRUE(logged().contains("Error creating profile in ZVCxf3CreateProfileAdv(). Error 45"));
        EXPECT_TRUE(chartKeptItsM2());
    }
    // A chart patch without M2 stops before the engine.
    {
        // Swaps patch 5 for one measured in M0 only, so the missing M2 is the reason for the
        // refusal. chartKeptItsM2() is not asked here, since the test itself has changed the
        // chart.
        QList<ZVCT::Patch> patches = chart.patchListCopy();
        ZVCT::Patch bare;
        bare.addTargetColor(new ZVCT::CmykColorValue(QVector<double> { 10, 10, 10, 10 }));
        addSpectrum(bare, eIlluminationM0, reflectance({ 10, 10, 10, 10 }, eIlluminationM0));
        patches[5] = bare;
        chart.setPatches(patches, QStringLiteral("All"));
        std::unique_ptr<Cxf3OBCProfileFile> out(Cxf3OBCProfileFile::create(path("nom2.icc"), 3));
        EXPECT_FALSE(out->saveProfile(chart, settings, lighting, obc, progress, status));
        EXPECT_TRUE(logged().contains("Cxf3OBCProfileFile1_1::saveProfile(): M2 lookup failed."));
    }
    // The 1.0 class builds nothing.
    std::unique_ptr<Cxf3OBCProfileFile> old(Cxf3OBCProfileFile::create(path("old.icc"), 2));
    EXPECT_FALSE(old->saveProfile(chart, settings, lighting, obc, progress, status));
    EXPECT_TRUE(logged().contains(
        QString("Cxf3OBCProfileFile::saveProfile(%1): creating v1.0 profiles is not supported.").arg(path("old.icc"))));
}

} // namespace
