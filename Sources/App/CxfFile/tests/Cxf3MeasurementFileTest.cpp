/*
 * Writes colour measurement charts to CxF documents, reads them back and compares targets,
 * spectra, conditions and calibration standards with what went in. The usual path is that
 * fillChart builds a chart from computed data, saveChart or saveChartFile writes it into the
 * fixture's temporary folder, openFile reports the document's format, and one of the load
 * overloads fills a chart, a patch list or a model. Version 2 means format 1.0 and version 3 means
 * 1.1. Log lines and prompts gather over the steps of a test, so they are drained before a step
 * whose messages are checked. A second fixture adds the reference models, which rely on
 * process-wide workflow state that is reset around its tests.
 */
#include "Cxf3MeasurementFile.h"
#include "CostlySubsets.h"
#include "Cxf3MeasurementFile1_1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <lcms2.h>
#include <memory>

#include "AssetFileTestSession.h"
#include "CmykColorValue.h"
#include "ColorToolsLogger.h"
#include "Customization.h"
#include "CxfWrapper.h"
#include "DataAnalysisModel.h"
#include "Exception.h"
#include "FileSave/FileSave.h"
#include "Kaleon/KLCxf3.h"
#include "Kaleon/KLDisplayProfile.h"
#include "Kaleon/KLProfile.h"
#include "Kaleon/KLString.h"
#include "Kaleon/KLTesting.h"
#include "KaleonSDKWrapper.h"
#include "KaleonString.h"
#include "LabColorValue.h"
#include "LinearizationResultsReader.h"
#include "LogFileWatch.h"
#include "LogLines.h"
#include "LogStream.h"
#include "MeasuredColorValue.h"
#include "MeasurementFileReaders.h"
#include "MeasurementModel.h"
#include "OkPrompts.h"
#include "PatchVec.h"
#include "PrinterOptionTables.h"
#include "PromptService.h"
#include "QtTestApplication.h"
#include "ReferenceQASettingsModel.h"
#include "SpectralColorValue.h"
#include "SyntheticPrint.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"
#include "WorkspaceUtilities.h"

namespace {

// Two documents written a second apart differ only in their creation time.
QString withoutCreationDate(QString document)
{
    // The pattern takes the element with both its tags. [^<]* cannot run past the next tag, so
    // with several dates in a document each one goes by itself and the text between them stays.
    return document.remove(QRegularExpression("<cc:CreationDate>[^<]*</cc:CreationDate>"));
}

// The texts of the colour tools stream's lines, without their positions.
class Lines : public LogLines {
public:
    // Returns the lines kept by has() first and the new ones after them, so the order of logging
    // holds and a line is handed out once. A line such as "x.cpp 12 : No measurements found." is
    // cut behind its first " : ", which lets a test compare whole messages. A line without the
    // separator passes unchanged.
    QStringList take()
    {
        QStringList out = m_kept;
        m_kept.clear();
        for (const QString& line : LogLines::take()) {
            const int split = line.indexOf(QLatin1String(" : "));
            out << (split < 0 ? line : line.mid(split + 3));
        }
        return out;
    }
    // Looks for a part of a line without using the lines up: what take() returns goes into m_kept,
    // and the next take() still delivers it. As take() empties m_kept before it is assigned again,
    // repeated searches do not double the lines.
    bool has(const QString& text)
    {
        m_kept = take();
        for (const QString& line : m_kept)
            if (line.contains(text))
                return true;
        return false;
    }

private:
    // These lines have lost their position already and must not be split again, because a message
    // may itself contain " : ".
    QStringList m_kept;
};

// The constant exists for the side effect of its initialiser, which runs during static
// initialisation and so ahead of the test bodies.
const auto* const environment = addQtApplication<QApplication>("CxfAssetFiles_tests");

// Gives a test the engine stream and the protected flag.
class OpenMeasurementFile : public Cxf3MeasurementFile1_1 {
public:
    // Binds the object to colour tools stream 0 but gives it no path. A test that writes, or loads
    // by path, assigns filePath first; readFile() takes its path as an argument.
    OpenMeasurementFile()
        : Cxf3MeasurementFile1_1(ZVCT::ColorToolsLogger::getStream(0))
    {
    }
    // Borrowed from the base class: the tests query the engine through it while the object lives
    // and do not release it.
    ZVStreamHandle handle() const { return stream; }
    // Used for charts that hold targets only. With the flag, load() accepts a document without
    // measurements, where a strict reader fails with "No measurements found."
    void setLenient() { lenientRead = true; }
};

// A pure function of patch and condition, so a test recomputes the expected samples instead of
// storing them. The absolute sine keeps the 36 samples within 0.05 and 0.95. Patch 0 starts at
// 0.05 + 0.9 * sin(0.1), about 0.14, in condition 0 and at 0.05 + 0.9 * sin(0.7), about 0.63, in
// condition 2, so a mix-up of conditions shows.
QVector<double> spectrum(int patch, int condition)
{
    QVector<double> samples(36);
    for (int i = 0; i < 36; ++i)
        samples[i] = 0.05 + 0.9 * std::fabs(std::sin(0.1 * (patch + 1) + 0.07 * i + 0.3 * condition));
    return samples;
}

// A CMYK chart of n patches measured in the conditions given.
// From patch raggedFrom on, only the first condition is measured.
void fillChart(TestChartInfo& chart, int n, const QList<eIlluminationMode>& modes,
    eDeviceCalibrationStandard standard = eCalibrationStandardZVGA, int raggedFrom = -1)
{
    chart.setColorSpace(TestChartColorSpaceCMYK);
    // ChartRoundTripInFormat11 looks in the written bytes for the device value that this
    // instrument kind leads to, so the two have to change together.
    chart.setMeasurementDevice(1);
    chart.setCalibrationStandard(standard, eWorkflowPrinterProfileEasy);
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < n; ++i) {
        ZVCT::Patch patch;
        // The modulo keeps the inks between 0 and 100 percent, and the different factors keep them
        // apart. Patch 20 gets 20, 140 % 101 = 39, 260 % 101 = 58 and 60. The first ink alone
        // makes the targets distinct for up to 101 patches, so a wrong patch order cannot go
        // unnoticed.
        patch.addTargetColor(new ZVCT::CmykColorValue(
            QVector<double> { double(i % 101), double((i * 7) % 101), double((i * 13) % 101), double((i * 3) % 101) }));
        // With an empty list of modes the patches carry their targets and no measurement.
        for (eIlluminationMode mode : modes) {
            // With M0 and M2, four patches and raggedFrom 3, patches 0 to 2 get both conditions
            // and patch 3 gets M0 alone. The default of -1 switches this off.
            if (raggedFrom >= 0 && i >= raggedFrom && mode != modes.first())
                continue;
            addSpectrum(patch, mode, spectrum(i, mode));
        }
        patches.append(patch);
    }
    chart.setPatches(patches, QStringLiteral("All"));
}

// Replaces the content of an existing file. A short write counts as a failure just as a failed
// open does, and the file is closed when the local object goes, so the caller can open it at once.
bool writeFileBytes(const QString& file, const QByteArray& bytes)
{
    QFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

// Two empty vectors do not count as near each other. A target or measurement that was lost on both
// sides would otherwise pass as a match.
bool near(const QVector<double>& a, const QVector<double>& b, double tolerance)
{
    if (a.size() != b.size() || a.isEmpty())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (std::fabs(a[i] - b[i]) > tolerance)
            return false;
    return true;
}

// Gives each test its own temporary folder and captures the log and the prompts. At the end the
// engine's live handles are compared with the count taken at the start, so a test has to let go of
// what it created before TearDown runs.
class Cxf3MeasurementFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        log = AssetFileTestSession::begin(lines, prompts);
        // Taken once the session has begun and before the test creates anything; it is the base
        // that TearDown hands on for the comparison.
        handles = KLTestLiveHandleCount();
        ASSERT_TRUE(AssetFileTestSession::startWorkflow(eWorkflowPrinterProfileEasy));
        // The declare-and-convert dialog is accepted as offered.
        CxfWrapper::setCalibrationDialogStep([this](const CxfWrapper::CalibrationDialogRequest&, int&, int&) {
            // The count tells a load that asked from one that did not: a chart already in ZVGA
            // leaves it at 0, one in KVDI brings it to 1. The two standards passed in are left as
            // they are, which accepts the offer.
            ++calibrationDialogs;
            return true;
        });
    }
    void TearDown() override { AssetFileTestSession::end(log, lines, handles); }

    QString path(const QString& name) const { return folder.filePath(name); }

    // Writes format 1.1. If the factory returns nothing or an object of another class, the cast
    // gives null and the answer is false. The writer is destroyed on return, so a later open works
    // from the file on disk and not from the writer's state.
    bool saveChart(TestChartInfo& chart, const QString& file, const QMap<QString, QString>& attributes = {})
    {
        std::unique_ptr<Cxf3MeasurementFile> out(Cxf3MeasurementFile::createForSave(file, true, 3));
        auto* writer = dynamic_cast<Cxf3MeasurementFile1_1*>(out.get());
        return writer && writer->saveChartAndWrite(chart, attributes);
    }

    // Takes ownership of the pointer that open() returns and reports the format in version. A
    // document that is refused can surface as an Exception, so a test that expects a refusal has
    // to be ready for one.
    std::unique_ptr<Cxf3MeasurementFile> openFile(const QString& file, int& version)
    {
        return std::unique_ptr<Cxf3MeasurementFile>(Cxf3MeasurementFile::open(file, version));
    }

    QTemporaryDir folder;
    // The stream that begin() returned. Readers built directly with new get it as their log, and
    // TearDown gives it back to end().
    LogStream* log = nullptr;
    Lines lines;
    // Its texts are the messages shown to the user. Draining the log lines does not touch them, so
    // they are cleared separately before a step whose messages are counted or searched.
    OkPrompts prompts;
    long handles = 0;
    int calibrationDialogs = 0;
};

// Looks at the same document on three levels: its bytes, the answers of the engine to direct
// queries, and a full load into an empty chart. A mistake shared by the writer and the loader
// would still show in the first two.
TEST_F(Cxf3MeasurementFileTest, ChartRoundTripInFormat11)
{
    TestChartInfo chart;
    fillChart(chart, 100, { eIlluminationM0, eIlluminationM2 });
    const QString file = path("chart.cxf");
    ASSERT_TRUE(saveChart(chart, file, { { "Caller", "yes" }, { "ImagePath", "caller wins" } }))
        << lines.take().join("\n").toStdString();

    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // No byte order mark may precede the document. The next check finds broken UTF-8: decoding
    // puts a replacement character in place of an invalid sequence, and encoding that again gives
    // other bytes.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(QString::fromUtf8(bytes).toUtf8() == bytes);
    // The measurement type (1, device value 2 for instrument kind 1) has no reader of its own.
    EXPECT_TRUE(bytes.contains("Spec=\"M0_Measurement_spec\" Illumination=\"0\" Type=\"1\" Device=\"2\" Filter=\"1\""));
    EXPECT_TRUE(bytes.contains("Spec=\"M2_Measurement_spec\" Illumination=\"2\" Type=\"1\" Device=\"2\" Filter=\"2\""));

    // What the engine reads back of the two measurements.
    {
        // Scoped, so that this reader and its engine stream are gone before the file is opened
        // again further down.
        OpenMeasurementFile reader;
        ASSERT_TRUE(reader.readFile(file));
        struct Expected {
            const char* spec;
            int illumination;
            int filter;
        };
        for (const Expected& e :
            { Expected { "M0_Measurement_spec", 0, 1 }, Expected { "M2_Measurement_spec", 2, 2 } }) {
            ZVUniStringRef spec = ZVUniStringCreate(e.spec);
            // No expected code is -1, so a call that reports success without filling its output
            // fails the comparisons below.
            int code = -1, filter = -1;
            KLStatus status = KL_FAILURE;
            EXPECT_TRUE(ZVCxf3GetMeasurementIllumination(reader.handle(), spec, &code, &status)) << e.spec;
            EXPECT_TRUE(ZVCxf3GetMeasurementFilterType(reader.handle(), spec, &filter, &status)) << e.spec;
            EXPECT_EQ(code, e.illumination) << e.spec;
            EXPECT_EQ(filter, e.filter) << e.spec;
            ZVUniStringRelease(spec);
        }
        ZVUniStringRef group = ZVUniStringCreate("M0_Measurement");
        ZVUniStringRef name = nullptr;
        KLStatus status = KL_FAILURE;
        // status starts as a failure, so it is the call that has to set it to success. The name it
        // hands out is released by the test, together with the group name created above.
        ZVCxf3GetCalibrationStandard(reader.handle(), group, &name, &status);
        EXPECT_EQ(status, KL_SUCCESS);
        EXPECT_STREQ(ZVUniStringToUtf8(name), "ZVGA");
        ZVUniStringRelease(name);
        ZVUniStringRelease(group);
        QMap<QString, QString> attributes;
        ASSERT_TRUE(reader.loadCustomAttributes(attributes));
        // Both attributes must come back as the caller gave them; for ImagePath this means that no
        // other value may replace the caller's on saving.
        EXPECT_EQ(attributes.value("Caller"), QString("yes"));
        EXPECT_EQ(attributes.value("ImagePath"), QString("caller wins"));
    }

    int version = 0;
    auto loaded = openFile(file, version);
    ASSERT_EQ(version, 3);
    ASSERT_TRUE(dynamic_cast<Cxf3MeasurementFile1_1*>(loaded.get()));
    EXPECT_EQ(loaded->name(), QString("chart"));
    TestChartInfo back;
    ASSERT_TRUE(loaded->load(back, eWorkflowPrinterProfileEasy)) << lines.take().join("\n").toStdString();
    ASSERT_EQ(back.patches().size(), 100);
    EXPECT_EQ(back.titleString(), QString("chart"));
    EXPECT_EQ(back.calibrationStandard(), eCalibrationStandardZVGA);
    // The spectra are compared with freshly computed ones rather than with the saved chart, so a
    // change made to that chart while saving would show as well.
    for (int i = 0; i < 100; ++i) {
        EXPECT_TRUE(near(targetOf(back.patches().at(i)), targetOf(chart.patches().at(i)), 1e-9)) << i;
        for (eIlluminationMode mode : { eIlluminationM0, eIlluminationM2 })
            EXPECT_TRUE(near(measuredOf(back.patches().at(i), mode, kZVColorSpaceSpectral), spectrum(i, mode), 1e-6))
                << i << " " << mode;
    }
    // The chart's own selection is stored with the file and wins.
    int condition = -1;
    EXPECT_TRUE(loaded->measurementCondition(condition));
    EXPECT_EQ(condition, chart.selectedMeasurementCondition());
}

TEST_F(Cxf3MeasurementFileTest, AFileReadOverALaidOutChartReplacesItsPatchesWhole)
{
    TestChartInfo chart;
    fillChart(chart, 100, { eIlluminationM2 });
    const QString file = path("longer.cxf");
    ASSERT_TRUE(saveChart(chart, file)) << lines.take().join("\n").toStdString();
    // The page laid out a shorter chart before: its group counts do not cut the file's list.
    TestChartInfo laidOut;
    // The earlier layout has 30 targets and no measurements. After the load the patch list and the
    // core count must both be 100 and the last target must be the file's last, which rules out a
    // list cut at 30 as well as one appended to the old patches.
    fillChart(laidOut, 30, {});
    int version = 0;
    auto loaded = openFile(file, version);
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(loaded->load(laidOut, eWorkflowPrinterProfilePro)) << lines.take().join("\n").toStdString();
    ASSERT_EQ(laidOut.patches().size(), 100);
    EXPECT_EQ(laidOut.corePatchCount(), 100);
    EXPECT_TRUE(near(targetOf(laidOut.patches().last()), targetOf(chart.patches().last()), 1e-9));
    EXPECT_TRUE(laidOut.hasMeasurements());
}

TEST_F(Cxf3MeasurementFileTest, FactoriesAndRefusedSaves)
{
    try {
        // The delete matters if no exception comes: it frees the object before the test is marked
        // as failed.
        delete Cxf3MeasurementFile::createForSave(path("a.cxf"), false, 2);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.text().endsWith(": v1.0 does not support this measurement file format."))
            << e.text().toStdString();
    }
    // An unknown version is answered with null rather than an exception, whatever the flag says.
    for (bool full : { true, false })
        EXPECT_EQ(Cxf3MeasurementFile::createForSave(path("a.cxf"), full, 4), nullptr);
    std::unique_ptr<Cxf3MeasurementFile> old(Cxf3MeasurementFile::createForSave(path("a.cxf"), true, 2));
    ASSERT_TRUE(old);
    EXPECT_FALSE(dynamic_cast<Cxf3MeasurementFile1_1*>(old.get()));
    QString id;
    // The 1.0 class gives out no measurement ids and says so with false, also for a condition that
    // the 1.1 class knows.
    EXPECT_FALSE(old->measurementId(2, "Measurement", id));

    std::unique_ptr<Cxf3MeasurementFile> writer(Cxf3MeasurementFile::createForSave(path("a.cxf"), true, 3));
    struct IdCase {
        int condition;
        const char* id;
    };
    // The id is a prefix chosen by the condition and joined to the given name, so 2 with
    // "Measurement" gives "M2_Measurement". Conditions 0 to 4 have a prefix; 5 and -1 lie just
    // outside the range and must be refused. A null id marks these rows, and the text returned for
    // them is not looked at.
    for (const IdCase& c : { IdCase { 0, "M0_Measurement" }, IdCase { 1, "M1_Measurement" },
             IdCase { 2, "M2_Measurement" }, IdCase { 3, "Custom_Measurement" }, IdCase { 4, "Ambient_Measurement" },
             IdCase { 5, nullptr }, IdCase { -1, nullptr } }) {
        QString got;
        EXPECT_EQ(writer->measurementId(c.condition, "Measurement", got), c.id != nullptr) << c.condition;
        if (c.id) {
            EXPECT_EQ(got, QString(c.id));
        }
    }

    // An ambient first measurement is never written.
    TestChartInfo ambient;
    fillChart(ambient, 3, { eIlluminationAmbient });
    // Drops the lines of the steps above, so that the lists searched below hold what this save
    // logged.
    lines.take();
    EXPECT_FALSE(saveChart(ambient, path("ambient.cxf")));
    const QStringList ambientLines = lines.take();
    EXPECT_TRUE(ambientLines.contains("Cxf3MeasurementFile1_1::save(): unsupported measurement condition 4"));
    EXPECT_TRUE(ambientLines.contains("Error saving measurements (condition=4)."));
    EXPECT_FALSE(QFile::exists(path("ambient.cxf")));

    // An engine refusal of any step of a measurement fails the save and writes nothing.
    for (const char* call : { "ZVCxf3AddMeasurementCondition", "ZVCxf3SetMeasurementIllumination",
             "ZVCxf3SetMeasurementType", "ZVCxf3SetMeasurementFilterType" }) {
        TestChartInfo chart;
        fillChart(chart, 4, { eIlluminationM2 });
        // Makes the next engine call of this name fail. The injection is cleared right after the
        // save, so that one which was never reached cannot strike in a later pass or another test.
        KLTestFailNextCall(call, 21);
        EXPECT_FALSE(saveChart(chart, path("refused.cxf"))) << call;
        KLTestClearFailures();
        const QStringList got = lines.take();
        bool named = false;
        // Matches the name of the refused call and the frame of the message, but not the error
        // text between them, so the same check serves all four calls.
        for (const QString& line : got)
            named = named || (line.startsWith(QString(call) + "() failed. Error = ") && line.endsWith("."));
        EXPECT_TRUE(named) << call << ": " << got.join("\n").toStdString();
        EXPECT_FALSE(QFile::exists(path("refused.cxf"))) << call;
    }

    // A later patch without the first patch's condition fails the conversion.
    TestChartInfo ragged;
    fillChart(ragged, 4, { eIlluminationM0, eIlluminationM2 }, eCalibrationStandardZVGA, 3);
    EXPECT_FALSE(saveChart(ragged, path("ragged.cxf")));
    // has() keeps the lines, so a further check could still search them after this one.
    EXPECT_TRUE(lines.has("Error converting Patch Info to ZVColor Array"));
    EXPECT_FALSE(QFile::exists(path("ragged.cxf")));
}

TEST_F(Cxf3MeasurementFileTest, WholeChartWriterAndFormat10Reading)
{
    TestChartInfo chart;
    fillChart(chart, 100, { eIlluminationM0, eIlluminationM2 });
    const QString oldFile = path("whole10.cxf");
    const QString newFile = path("whole11.cxf");
    {
        // The writer lives in its own block and is gone before the file is read below.
        std::unique_ptr<Cxf3MeasurementFile> writer(Cxf3MeasurementFile::createForSave(oldFile, true, 2));
        ASSERT_TRUE(writer->saveChartFile(chart)) << lines.take().join("\n").toStdString();
    }
    ASSERT_TRUE(saveChart(chart, newFile));
    QFile written(oldFile);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The whole-chart writer must produce the same document as the wrapper's serialiser called
    // directly. The two texts are made at different moments, hence the creation dates are taken
    // out of both.
    EXPECT_EQ(withoutCreationDate(QString::fromUtf8(written.readAll())),
        withoutCreationDate(CxfWrapper::getInstance()->serializeTestChartInfoToCxf(chart, 3)));

    int version = 0;
    auto loaded = openFile(oldFile, version);
    ASSERT_EQ(version, 2);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(dynamic_cast<Cxf3MeasurementFile1_1*>(loaded.get()));
    TestChartInfo back;
    // Starts from M0, so that the M2 expected after the load can come from nowhere but the file.
    back.setSelectedMeasurementCondition(eIlluminationM0);
    ASSERT_TRUE(loaded->load(back, eWorkflowPrinterProfileEasy)) << lines.take().join("\n").toStdString();
    ASSERT_EQ(back.patches().size(), 100);
    EXPECT_EQ(back.titleString(), QString("whole10"));
    EXPECT_EQ(back.calibrationStandard(), eCalibrationStandardZVGA);
    EXPECT_EQ(back.selectedMeasurementCondition(), int(eIlluminationM2));
    // Steps of 9 give 0, 9, 18 and so on to 99, which includes the first and the last patch.
    for (int i = 0; i < 100; i += 9) {
        EXPECT_TRUE(near(targetOf(back.patches().at(i)), targetOf(chart.patches().at(i)), 1e-9)) << i;
        for (eIlluminationMode mode : { eIlluminationM0, eIlluminationM2 })
            EXPECT_TRUE(near(measuredOf(back.patches().at(i), mode, kZVColorSpaceSpectral), spectrum(i, mode), 1e-6))
                << i << " " << mode;
    }
    // The file's data are in ZVGA already, so no load so far had a reason to ask.
    EXPECT_EQ(calibrationDialogs, 0);

    // Data set 1 of both files offers M0 and M2; the 1.0 file selects the last, the 1.1 file the first.
    struct SetCase {
        QString file;
        eIlluminationMode selected;
    };
    for (const SetCase& c : { SetCase { oldFile, eIlluminationM2 }, SetCase { newFile, eIlluminationM0 } }) {
        TestChartInfo analysisChart;
        DataAnalysisModel model(nullptr, &analysisChart, nullptr, nullptr);
        auto reader = openFile(c.file, version);
        ASSERT_TRUE(reader->load(&model, 1)) << c.file.toStdString();
        EXPECT_EQ(model.getDataSetA().size(), 100);
        EXPECT_EQ(model.getDataSetAName(), c.file);
        ZVCT::IlluminationModeList choices;
        ASSERT_TRUE(model.getIlluminationChoices(1, choices));
        EXPECT_EQ(choices, (ZVCT::IlluminationModeList { eIlluminationM0, eIlluminationM2 })) << c.file.toStdString();
        EXPECT_EQ(model.getSelectedMeasurementCondition(1), c.selected) << c.file.toStdString();
        EXPECT_EQ(model.getDataSetACalibrationStandard(), eCalibrationStandardZVGA);
        // Data sets A and B are numbers 1 and 2; another number is refused.
        EXPECT_FALSE(reader->load(&model, 3));
    }

    // The list load of a chart measured in M2 only, and a damaged 1.0 document.
    {
        TestChartInfo m2;
        fillChart(m2, 7, { eIlluminationM2 });
        const QString m2File = path("m2only10.cxf");
        std::unique_ptr<Cxf3MeasurementFile> writer(Cxf3MeasurementFile::createForSave(m2File, true, 2));
        ASSERT_TRUE(writer->saveChartFile(m2));
        auto reader = openFile(m2File, version);
        ASSERT_EQ(version, 2);
        QList<ZVCT::Patch> patches;
        QMap<QString, QString> attributes;
        EXPECT_TRUE(reader->load(patches, attributes)) << lines.take().join("\n").toStdString();
        ASSERT_EQ(patches.size(), 7);
        // The second argument is the condition number, and 2 is M2. Patch 4 is taken from the
        // middle of the list, where a shift by one would show.
        EXPECT_TRUE(near(measuredOf(patches.at(4), eIlluminationM2, kZVColorSpaceSpectral), spectrum(4, 2), 1e-6));
    }
    QFile in(oldFile);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    in.close();
    const QString cut = path("cut10.cxf");
    // Half of the bytes end inside the document, so its elements are never closed.
    ASSERT_TRUE(writeFileBytes(cut, bytes.left(bytes.size() / 2)));
    std::unique_ptr<Cxf3MeasurementFile> damaged(new Cxf3MeasurementFile(log));
    // The object is built with new and given its path by hand, which goes round open(). In this
    // way load() itself has to detect the damage, and the chart must stay without patches.
    damaged->filePath = cut;
    TestChartInfo none;
    EXPECT_FALSE(damaged->load(none, eWorkflowPrinterProfileEasy));
    EXPECT_TRUE(none.patches().isEmpty());
}

// A chart measured whole is written as it was before the files carried anything for the simulated
// scene: the bytes of a measurement file of six patches read in M0 and M2, as the build before
// that change wrote them (their creation time aside). Since, every file held the title of the
// chart's sheets beside the chart's own.
TEST_F(Cxf3MeasurementFileTest, AChartMeasuredWholeIsWrittenAsBefore)
{
    TestChartInfo chart;
    fillChart(chart, 6, { eIlluminationM0, eIlluminationM2 });
    // The title is part of the document and has to match the one in the stored file.
    chart.setTitleString(QStringLiteral("Chart 6 Patches"));
    const QString file = path("whole.cxf");
    ASSERT_TRUE(saveChart(chart, file)) << lines.take().join("\n").toStdString();
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString bytes = QString::fromUtf8(written.readAll());
    QFile before(QStringLiteral(VELQUOR_TEST_DATA "/measured-whole-1_1.cxf"));
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    // Apart from the creation date the texts must agree to the character, white space and the
    // order of attributes included. A deliberate change of the format therefore needs a new stored
    // file as well.
    EXPECT_EQ(withoutCreationDate(bytes).toStdString(),
        withoutCreationDate(QString::fromUtf8(before.readAll())).toStdString());
}

TEST_F(Cxf3MeasurementFileTest, WholeChartWriterNeverLeavesAnEmptyFile)
{
    const QString file = path("whole.cxf");
    TestChartInfo plain;
    fillChart(plain, 5, { eIlluminationM2 });
    ASSERT_TRUE(saveChart(plain, file));
    // The serialiser refuses a later patch without the first patch's conditions.
    TestChartInfo chart;
    // Patches 0 and 1 have both conditions and patches 2 to 4 have M0 alone, so the chart starts
    // well and fails later on. It is saved over a good file, whose bytes must survive the refusal.
    fillChart(chart, 5, { eIlluminationM0, eIlluminationM2 }, eCalibrationStandardZVGA, 2);
    QFile before(file);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray good = before.readAll();
    before.close();

    LogFileWatch logFile;
    std::unique_ptr<Cxf3MeasurementFile> writer(Cxf3MeasurementFile::createForSave(file, true, 2));
    EXPECT_FALSE(writer->saveChartFile(chart));
    EXPECT_TRUE(logFile.errors().contains("Could not save file, error serializing the chart: " + file))
        << logFile.errors().join("\n").toStdString();
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), good);

    TestChartInfo empty;
    // A chart without patches is refused too, with a message of its own that names the file.
    EXPECT_FALSE(writer->saveChartFile(empty));
    EXPECT_TRUE(logFile.errors().contains("No measurement patches available: " + file));
}

// Has the signature of the rename hook and ignores its argument. SIGKILL cannot be caught, so no
// destructor or exit handler gets to tidy up, just as when the process is killed from outside.
void killSelf(const char*)
{
    ::raise(SIGKILL);
}

TEST_F(Cxf3MeasurementFileTest, ASaveKilledAtTheRenameLeavesNoVisibleCopyAndTheNextSaveClearsIt)
{
    // The save gets a folder of its own, so that the listings below hold its files and nothing
    // else from the test.
    ASSERT_TRUE(QDir(folder.path()).mkdir("killed"));
    const QString file = path("killed/Office Monitor.cxf");
    TestChartInfo first;
    fillChart(first, 5, { eIlluminationM2 });
    std::unique_ptr<Cxf3MeasurementFile> writer(Cxf3MeasurementFile::createForSave(file, true, 2));
    ASSERT_TRUE(writer->saveChartFile(first));
    QFile before(file);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray good = before.readAll();
    before.close();

    TestChartInfo second;
    fillChart(second, 9, { eIlluminationM2 });
    // The kill has to strike a child, as it would otherwise end the test program. The child works
    // on its own copy of the writer and of the hook setting, while both share the files on disk.
    // The hook set there does not reach the parent, whose later save therefore runs to its end.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A lock another thread held at the fork ends the child rather than the test.
        ::alarm(60);
        filesave::setBeforeRenameHookForTests(&killSelf);
        // Not expected to return. If it does, _exit() ends the child without destructors or exit
        // handlers, so it neither removes the temporary folder that the parent still uses nor goes
        // on with the test. The parent then sees a normal exit and reports that the rename was not
        // reached.
        writer->saveChartFile(second);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The signal number is compared too, because the alarm would also end the child by a signal.
    // SIGKILL shows that the hook ran.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the rename was not reached";
    const QDir killed(path("killed"));
    // The temporary file's name starts with a dot, so it is listed only with QDir::Hidden. Sorting
    // by name puts it ahead of the finished file, and the checks below rely on this order.
    const QStringList left = killed.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    ASSERT_EQ(left.size(), 2) << left.join(", ").toStdString();
    EXPECT_TRUE(left.at(0).startsWith(".Office Monitor.cxf.") && left.at(0).endsWith(".part"))
        << left.at(0).toStdString();
    EXPECT_EQ(left.at(1), QString("Office Monitor.cxf"));
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), good);
    after.close();

    // The same writer saves again without the hook. Afterwards the leftover must be gone, and the
    // nine patches read back are those of the second chart and not the five of the first.
    ASSERT_TRUE(writer->saveChartFile(second));
    EXPECT_EQ(killed.entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList { "Office Monitor.cxf" });
    int version = 0;
    auto reader = openFile(file, version);
    ASSERT_TRUE(reader);
    TestChartInfo back;
    back.setSelectedMeasurementCondition(eIlluminationM2);
    ASSERT_TRUE(reader->load(back, eWorkflowPrinterProfileEasy)) << lines.take().join("\n").toStdString();
    EXPECT_EQ(back.patches().size(), 9);
}

TEST_F(Cxf3MeasurementFileTest, TargetsOnlyAndTheFileCondition)
{
    TestChartInfo targets;
    fillChart(targets, 6, {});
    const QString file = path("targets.cxf");
    {
        // Written by the test's own lenient class rather than saveChart, since the chart has
        // targets and nothing measured. The strict and the lenient reader below then open the same
        // file and have to disagree.
        OpenMeasurementFile writer;
        writer.filePath = file;
        writer.setLenient();
        ASSERT_TRUE(writer.saveChartAndWrite(targets, {}));
    }
    int version = 0;
    auto strict = openFile(file, version);
    ASSERT_EQ(version, 3);
    TestChartInfo chart;
    lines.take();
    EXPECT_FALSE(strict->load(chart, eWorkflowPrinterProfileEasy));
    EXPECT_TRUE(lines.take().contains("No measurements found."));

    OpenMeasurementFile lenient;
    lenient.filePath = file;
    lenient.setLenient();
    TestChartInfo loose;
    EXPECT_TRUE(lenient.load(loose, eWorkflowPrinterProfileEasy));
    EXPECT_EQ(loose.patches().size(), 6);
    int condition = 7;
    // Nothing was measured and so no condition can be named; the answer is false even though the
    // load succeeded.
    EXPECT_FALSE(lenient.measurementCondition(condition));

    struct Case {
        const char* label;
        QList<eIlluminationMode> modes;
        const char* selected;
        int condition;
    };
    // A stored attribute outranks the measurements: "UV excluded [M2]" gives 2 although the file
    // holds M0 alone, and a text that names no condition gives -1, still with the answer true.
    // Without the attribute the measured conditions decide: M0 with M2 gives 2, M0 with M1 gives
    // 0, and M1 alone gives 1.
    const Case cases[] = {
        { "attribute names M2", { eIlluminationM0 }, "UV excluded [M2]", 2 },
        { "attribute names nothing", { eIlluminationM0 }, "nothing", -1 },
        { "M0 and M2", { eIlluminationM0, eIlluminationM2 }, nullptr, 2 },
        { "M1 only", { eIlluminationM1 }, nullptr, 1 },
        { "M0 and M1", { eIlluminationM0, eIlluminationM1 }, nullptr, 0 },
    };
    for (const Case& c : cases) {
        TestChartInfo measured;
        fillChart(measured, 2, c.modes);
        {
            // Targets, measurements and at most the one attribute, so a case without it has none.
            OpenMeasurementFile writer;
            writer.filePath = path("condition.cxf");
            KaleonString target(Cxf3PatchSetFile::kTarget);
            // The document is put together step by step, with targets first, then one measurement
            // per condition, then the attribute if the case has one. write() comes last and puts
            // the result into the file, which each case overwrites.
            ASSERT_TRUE(writer.addTargetColors(target, kZVColorSpaceCMYK, measured.patches())) << c.label;
            for (eIlluminationMode mode : c.modes)
                ASSERT_TRUE(writer.save(mode, "Measurement", measured.patches(), measured)) << c.label;
            if (c.selected) {
                ASSERT_TRUE(writer.addCustomAttributes(
                    QMap<QString, QString> { { "SelectedMeasurementCondition", c.selected } }));
            }
            ASSERT_TRUE(writer.write()) << c.label;
        }
        auto reader = openFile(path("condition.cxf"), version);
        TestChartInfo into;
        ASSERT_TRUE(reader->load(into, eWorkflowPrinterProfileEasy))
            << c.label << lines.take().join("\n").toStdString();
        // 9 is none of the expected conditions, so a call that leaves its output alone is noticed.
        int got = 9;
        EXPECT_TRUE(reader->measurementCondition(got)) << c.label;
        EXPECT_EQ(got, c.condition) << c.label;
    }
}

TEST_F(Cxf3MeasurementFileTest, SpectraAreConvertedToTheChartsAnchor)
{
    TestChartInfo chart;
    fillChart(chart, 10, { eIlluminationM2 }, eCalibrationStandardKVDI);
    const QString file = path("kvdi.cxf");
    ASSERT_TRUE(saveChart(chart, file));

    QList<ZVCT::Patch> expected = chart.patches();
    // PatchVec works on the list it was given, so expected holds the converted spectra afterwards.
    // The standard is declared first, because the conversion needs to know which one it starts
    // from.
    ZVCT::PatchVec convert(expected);
    ASSERT_TRUE(convert.declareCalibration(eCalibrationStandardKVDI));
    ASSERT_TRUE(convert.convertCalibration(eCalibrationStandardZVGA));

    int version = 0;
    auto reader = openFile(file, version);
    TestChartInfo back;
    ASSERT_TRUE(reader->load(back, eWorkflowPrinterProfileEasy)) << lines.take().join("\n").toStdString();
    EXPECT_EQ(calibrationDialogs, 1);
    EXPECT_EQ(back.calibrationStandard(), eCalibrationStandardZVGA);
    EXPECT_EQ(back.defaultCalibrationStandard(), eCalibrationStandardZVGA);
    ASSERT_EQ(back.patches().size(), 10);
    for (int i = 0; i < 10; ++i) {
        const QVector<double> got = measuredOf(back.patches().at(i), eIlluminationM2, kZVColorSpaceSpectral);
        EXPECT_TRUE(near(got, measuredOf(expected.at(i), eIlluminationM2, kZVColorSpaceSpectral), 1e-6)) << i;
        // Guards the check above. If the conversion did nothing, expected and loaded spectra would
        // agree without having been converted; here they must differ from the raw samples by more
        // than 1e-4 in at least one band.
        EXPECT_FALSE(near(got, spectrum(i, 2), 1e-4)) << i << ": the spectra were converted";
    }
    // The file keeps the standard its data were read in.
    int standard = 0;
    EXPECT_TRUE(reader->calibrationStandard(standard));
    EXPECT_EQ(standard, int(eCalibrationStandardKVDI));

    // A file that names no standard asks which one its data follow, instead of being refused.
    TestChartInfo unknown;
    fillChart(unknown, 10, { eIlluminationM2 }, eCalibrationStandardUnknown);
    ASSERT_TRUE(saveChart(unknown, path("unknown.cxf")));
    struct DeclareCase {
        // accept is the answer given to the dialog and loaded is the result that load() must then
        // have.
        bool accept;
        bool loaded;
    };
    for (const DeclareCase& c : { DeclareCase { false, false }, DeclareCase { true, true } }) {
        // Replaces the fixture's step and plays a user who declares KVDI, asks for ZVGA and then
        // cancels or accepts. Cancelling fails the load. After accepting, the spectra must equal
        // those of the file that named KVDI itself, since both files were written from the same
        // samples.
        CxfWrapper::setCalibrationDialogStep(
            [&c](const CxfWrapper::CalibrationDialogRequest&, int& declared, int& converted) {
                declared = eCalibrationStandardKVDI;
                converted = eCalibrationStandardZVGA;
                return c.accept;
            });
        auto undeclared = openFile(path("unknown.cxf"), version);
        TestChartInfo declared;
        EXPECT_EQ(undeclared->load(declared, eWorkflowPrinterProfileEasy), c.loaded) << c.accept;
        if (c.loaded) {
            EXPECT_EQ(declared.defaultCalibrationStandard(), eCalibrationStandardZVGA);
            EXPECT_TRUE(near(measuredOf(declared.patches().at(3), eIlluminationM2, kZVColorSpaceSpectral),
                measuredOf(expected.at(3), eIlluminationM2, kZVColorSpaceSpectral), 1e-6));
        }
    }
    prompts.texts.clear();

    // In the optimisation workflow the standard is read every time; a refused read is shown once.
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfileOptimization, 1);
    auto again = openFile(file, version);
    TestChartInfo refused;
    prompts.texts.clear();
    // Injected after the file has been opened, so the failure meets the read made by load(). The
    // prompts were emptied just before, which makes the count of one below a proof that the
    // message is not repeated.
    KLTestFailNextCall("ZVCxf3GetCalibrationStandard", 21);
    EXPECT_FALSE(again->load(refused, eWorkflowPrinterProfileOptimization));
    KLTestClearFailures();
    ASSERT_EQ(prompts.texts.size(), 1);
    EXPECT_TRUE(prompts.texts.first().startsWith("Error reading the calibration standard from the CxF file.\nError: "))
        << prompts.texts.first().toStdString();
}

TEST_F(Cxf3MeasurementFileTest, DamagedDocumentsAreRefused)
{
    TestChartInfo chart;
    fillChart(chart, 20, { eIlluminationM2 });
    ASSERT_TRUE(saveChart(chart, path("good.cxf")));
    QFile good(path("good.cxf"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();

    // More measured colours than targets.
    {
        OpenMeasurementFile writer;
        writer.filePath = path("counts.cxf");
        KaleonString target(Cxf3PatchSetFile::kTarget);
        // Three targets against twenty measured colours make a document that is well formed but
        // disagrees with itself. The loader has to compare the two counts and name both in its
        // message.
        QList<ZVCT::Patch> three = chart.patches().mid(0, 3);
        ASSERT_TRUE(writer.addTargetColors(target, kZVColorSpaceCMYK, three));
        ASSERT_TRUE(writer.save(2, "Measurement", chart.patches(), chart));
        ASSERT_TRUE(writer.write());
    }
    // A content that is not null is written to the file before the load; a null one means that the
    // file is there already, as with counts.cxf. line is the text that must turn up among the
    // messages, and an empty one accepts any message.
    struct Case {
        const char* label;
        QString file;
        QByteArray content;
        const char* line;
    };
    const Case cases[] = {
        { "truncated", path("cut.cxf"), bytes.left(bytes.size() / 2), "" },
        { "more colours than targets", path("counts.cxf"), {}, "holds 20 colours for 3 targets" },
    };
    for (const Case& c : cases) {
        if (!c.content.isNull()) {
            QFile out(c.file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.content);
        }
        lines.take();
        bool loaded = true;
        // A refusal may take three forms here: no reader, false from load(), or an Exception. All
        // of them count. The order of the && below keeps load() from being called without a
        // reader.
        try {
            int version = 0;
            auto reader = openFile(c.file, version);
            TestChartInfo into;
            loaded = reader && reader->load(into, eWorkflowPrinterProfileEasy);
        } catch (const Exception&) {
            loaded = false;
        }
        EXPECT_FALSE(loaded) << c.label;
        // The reason may go to the log or to the user, so both are searched together, and a
        // refusal that says nothing fails.
        const QStringList got = lines.take() + prompts.texts;
        prompts.texts.clear();
        EXPECT_FALSE(got.isEmpty()) << c.label << ": no error line";
        if (*c.line) {
            EXPECT_TRUE(got.join("\n").contains(c.line)) << c.label << ": " << got.join("\n").toStdString();
        }
    }

    // A document type with declarations is refused, and the user hears why.
    QFile entity(path("entity.cxf"));
    ASSERT_TRUE(entity.open(QIODevice::WriteOnly));
    // The root element of the good document is reused behind a new document type, which leaves
    // that type as the thing to object to. If the root is not found, indexOf gives -1 and the
    // assertion stops the test before mid() is used with it.
    const int root = bytes.indexOf("<cc:CxF");
    ASSERT_GT(root, 0);
    entity.write(
        "<?xml version=\"1.0\"?>\n<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>\n" + bytes.mid(root));
    entity.close();
    prompts.texts.clear();
    int version = 0;
    // The refusal has to come from opening the file; no load() is attempted.
    EXPECT_THROW(openFile(path("entity.cxf"), version), Exception);
    EXPECT_TRUE(prompts.texts.join("\n").contains(QStringLiteral("declares entities, attributes or elements")))
        << prompts.texts.join("\n").toStdString();

    // So are subsets that cost Qt's reader minutes: the reason is found from the text alone.
    for (const auto& subset : VelquorTest::costlySubsets("cc:CxF")) {
        // Adds the subset's name to the failure messages of this pass, as the checks are the same
        // for all of them.
        SCOPED_TRACE(subset.what);
        QFile costly(path("costly.cxf"));
        // One file serves all subsets. Truncating it keeps a shorter document from ending in the
        // remains of a longer one.
        ASSERT_TRUE(costly.open(QIODevice::WriteOnly | QIODevice::Truncate));
        costly.write("<?xml version=\"1.0\"?>\n" + QByteArray::fromStdString(subset.doctype) + bytes.mid(root));
        costly.close();
        prompts.texts.clear();
        EXPECT_THROW(openFile(path("costly.cxf"), version), Exception);
        EXPECT_TRUE(prompts.texts.join("\n").contains(QStringLiteral("declares entities, attributes or elements")))
            << prompts.texts.join("\n").toStdString();
    }
}

} // namespace

namespace {

// The .ti3 table of cxf2ti3: field names and the rows of the data block.
struct Ti3 {
    QStringList fields;
    QList<QStringList> rows;
};

// The four marker lines switch between the sections and are never taken as content. Field names
// may be spread over several lines and end up in one list, while each line of the data block
// becomes a row. Empty parts are skipped, so that runs of blanks do not shift the columns. A file
// that cannot be opened gives an empty table, which the caller notices by the number of rows.
Ti3 readTi3(const QString& file)
{
    Ti3 table;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return table;
    bool format = false, data = false;
    for (const QString& raw : QString::fromUtf8(in.readAll()).split('\n')) {
        const QString line = raw.trimmed();
        if (line == "BEGIN_DATA_FORMAT") {
            format = true;
        } else if (line == "END_DATA_FORMAT") {
            format = false;
        } else if (line == "BEGIN_DATA") {
            data = true;
        } else if (line == "END_DATA") {
            data = false;
        } else if (format) {
            table.fields += line.split(' ', Qt::SkipEmptyParts);
        } else if (data && !line.isEmpty()) {
            table.rows.append(line.split(' ', Qt::SkipEmptyParts));
        }
    }
    return table;
}

TEST_F(Cxf3MeasurementFileTest, AnOutsideReaderReadsTheFile)
{
    TestChartInfo chart;
    fillChart(chart, 30, { eIlluminationM2 });
    const QString file = path("outside.cxf");
    ASSERT_TRUE(saveChart(chart, file));

    QProcess tool;
    tool.setWorkingDirectory(folder.path());
    tool.start("cxf2ti3", { file, path("outside") });
    // Also false if the program could not be started, so cxf2ti3 has to be found on the machine
    // that runs this test. The limit is one minute.
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString()
                                  << tool.readAllStandardOutput().toStdString();
    const Ti3 table = readTi3(path("outside.ti3"));
    ASSERT_EQ(table.rows.size(), 30);
    const QStringList channels { "CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K" };
    for (int i = 0; i < 30; ++i) {
        const QStringList& row = table.rows.at(i);
        // A row must be as wide as the list of fields, because the columns below are looked up in
        // the fields and then used as an index into the row.
        ASSERT_EQ(row.size(), table.fields.size()) << i;
        const QVector<double> target = targetOf(chart.patches().at(i));
        for (int c = 0; c < 4; ++c) {
            const int column = table.fields.indexOf(channels[c]);
            ASSERT_GE(column, 0) << channels[c].toStdString();
            EXPECT_NEAR(row.at(column).toDouble(), target[c], 1e-3) << i << " " << c;
        }
        const QVector<double> samples = spectrum(i, eIlluminationM2);
        for (int band = 0; band < 36; ++band) {
            // The bands lie 10 apart: band 0 is looked up as SPEC_380 and band 35 as SPEC_730. The
            // lookup goes by name, so the order of columns in the table does not matter.
            const int column = table.fields.indexOf(QString("SPEC_%1").arg(380 + 10 * band));
            ASSERT_GE(column, 0) << band;
            // The table holds percent where the chart holds fractions, hence the factor: a sample
            // of 0.14 is expected as 14.
            EXPECT_NEAR(row.at(column).toDouble(), 100.0 * samples[band], 1e-3) << i << " " << band;
        }
    }
}

} // namespace

namespace {

// Shared by the tests that need a real CMYK profile. It is opened for reading, and
// profileWithDocument saves its changed copy under another name.
const QString kCmykProfile = QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc");

// A copy of the program's CMYK profile whose private tag holds the document.
QString profileWithDocument(const QString& file, const QByteArray& document)
{
    cmsHPROFILE profile = cmsOpenProfileFromFile(kCmykProfile.toUtf8().constData(), "r");
    if (!profile)
        return QString();
    // Layout of an ICC text element: the type signature, four reserved zero bytes, the text and a
    // closing zero. The zeros are built with a count, because a string literal would end at the
    // first of them. The tag is written raw, so Little CMS adds none of this itself.
    const QByteArray tag = QByteArray("text", 4) + QByteArray(4, '\0') + document + QByteArray(1, '\0');
    cmsWriteRawTag(profile, cmsTagSignature(KL_CXF_TAG_SIGNATURE), tag.constData(), cmsUInt32Number(tag.size()));
    // The result is kept until the profile has been closed, so that the handle is released after a
    // failed save too. An empty string then tells the caller about the failure.
    const bool saved = cmsSaveProfileToFile(profile, file.toUtf8().constData());
    cmsCloseProfile(profile);
    return saved ? file : QString();
}

// Keeps an engine profile for the length of a scope. The path string is released as soon as the
// profile has been created, and the status is not kept: a failed creation shows as a null handle,
// which the tests check before relying on the profile.
struct EngineProfile {
    explicit EngineProfile(const QString& path)
    {
        ZVUniStringRef text = ZVUniStringCreate(path.toUtf8().constData());
        KLStatus status = KL_FAILURE;
        handle = ZVProfileFromPathCreate(text, &status);
        ZVUniStringRelease(text);
    }
    ~EngineProfile() { ZVProfileRelease(handle); }
    ZVProfileRef handle = nullptr;
};

TEST_F(Cxf3MeasurementFileTest, MeasurementDataInsideAProfile)
{
    TestChartInfo chart;
    fillChart(chart, 12, { eIlluminationM2 });
    ASSERT_TRUE(saveChart(chart, path("embedded.cxf")));
    QFile document(path("embedded.cxf"));
    ASSERT_TRUE(document.open(QIODevice::ReadOnly));
    const QByteArray text = document.readAll();
    const QString profilePath = profileWithDocument(path("with-data.icc"), text);
    ASSERT_FALSE(profilePath.isEmpty());

    int version = 0;
    // The document comes out of the profile's tag but must be treated like a file: the same
    // version, the same class and the same spectra after load().
    std::unique_ptr<Cxf3MeasurementFile> embedded(Cxf3MeasurementFile::openFromProfile(profilePath, version));
    ASSERT_EQ(version, 3);
    ASSERT_TRUE(dynamic_cast<Cxf3MeasurementFile1_1*>(embedded.get()));
    TestChartInfo fromProfile;
    ASSERT_TRUE(embedded->load(fromProfile, eWorkflowPrinterProfileEasy)) << lines.take().join("\n").toStdString();
    ASSERT_EQ(fromProfile.patches().size(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(near(
            measuredOf(fromProfile.patches().at(i), eIlluminationM2, kZVColorSpaceSpectral), spectrum(i, 2), 1e-6));

    // Read from memory: nothing is written to the shared temporary folder, not even through a
    // link planted there.
    const QString planted = QDir::temp().filePath("tmp.cxf");
    // exists() follows links and would miss one whose target is gone, so isSymLink() is asked as
    // well. If the name is taken, the test leaves it alone and skips this check.
    const bool plantedHere = !QFileInfo::exists(planted) && !QFileInfo(planted).isSymLink();
    if (plantedHere) {
        // Anything written through the fixed name would land in this file, whose content is
        // compared after the load.
        ASSERT_TRUE(writeFileBytes(path("victim.txt"), "untouched"));
        ASSERT_TRUE(QFile::link(path("victim.txt"), planted));
    }
    EngineProfile profile(profilePath);
    ASSERT_TRUE(profile.handle);
    QList<ZVCT::Patch> patches;
    ASSERT_TRUE(embedded->loadFromProfileData(profile.handle, patches, kZVColorSpaceCMYK, eIlluminationM2));
    ASSERT_EQ(patches.size(), 12);
    EXPECT_TRUE(near(targetOf(patches.at(3)), targetOf(chart.patches().at(3)), 1e-9));
    EXPECT_TRUE(near(measuredOf(patches.at(3), eIlluminationM2, kZVColorSpaceSpectral), spectrum(3, 2), 1e-6));
    if (plantedHere) {
        QFile victim(path("victim.txt"));
        ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
        EXPECT_EQ(victim.readAll(), QByteArray("untouched"));
        // The link lies outside the fixture's folder and would stay behind. Removing it does not
        // touch the file it points to.
        QFile::remove(planted);
    }

    // A document of another creator.
    QByteArray foreign = text;
    // The document changes in nothing but the creator's text, so the refusal can be put down to
    // that alone.
    foreign.replace("Zevrin - Kaleon", "Someone Else");
    const QString foreignPath = profileWithDocument(path("foreign.icc"), foreign);
    // Set to a value that no format here has, to show that a refusal resets it to 0 instead of
    // leaving it as it was.
    version = 9;
    EXPECT_EQ(Cxf3MeasurementFile::openFromProfile(foreignPath, version), nullptr);
    EXPECT_EQ(version, 0);

    // The plain profile has no document.
    EngineProfile plain(kCmykProfile);
    patches.clear();
    EXPECT_FALSE(embedded->loadFromProfileData(plain.handle, patches, kZVColorSpaceCMYK, eIlluminationM2));
}

TEST_F(Cxf3MeasurementFileTest, PatchesFromTheAToBTable)
{
    EngineProfile profile(kCmykProfile);
    ASSERT_TRUE(profile.handle);
    std::unique_ptr<Cxf3MeasurementFile> file(Cxf3MeasurementFile::createForSave(path("x.cxf"), true, 3));
    QList<ZVCT::Patch> patches;
    ASSERT_TRUE(file->loadFromAToBTag(profile.handle, patches, eIlluminationM2));
    ASSERT_EQ(patches.size(), 625);

    cmsHPROFILE cmyk = cmsOpenProfileFromFile(kCmykProfile.toUtf8().constData(), "r");
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    // The same table is evaluated independently by Little CMS, with the perceptual intent because
    // that one reads AToB0. The two flags make it go through the table for each colour; a
    // resampled shortcut could use up the tolerance of 0.01 by itself.
    cmsHTRANSFORM transform = cmsCreateTransform(
        cmyk, TYPE_CMYK_DBL, lab, TYPE_Lab_DBL, INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE);
    ASSERT_TRUE(transform);
    for (const ZVCT::Patch& patch : patches) {
        const QVector<double> device = targetOf(patch);
        // The transform reads four doubles from this array, so the size is settled first.
        // TYPE_CMYK_DBL takes inks in percent, which is how the targets are stored.
        ASSERT_EQ(device.size(), 4);
        double expected[3] = { 0, 0, 0 };
        cmsDoTransform(transform, device.constData(), expected, 1);
        const QVector<double> got = measuredOf(patch, eIlluminationM2, kZVColorSpaceLab);
        ASSERT_EQ(got.size(), 3);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(got[c], expected[c], 0.01);
    }
    cmsDeleteTransform(transform);
    cmsCloseProfile(lab);
    cmsCloseProfile(cmyk);

    // A matrix display profile has no AToB0 table.
    LogFileWatch logFile;
    EngineProfile display(QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc"));
    patches.clear();
    EXPECT_FALSE(file->loadFromAToBTag(display.handle, patches, eIlluminationM2));
    ASSERT_EQ(logFile.errors().size(), 1);
    EXPECT_TRUE(logFile.errors().first().startsWith("Failed to read data from A2B tag for profile "));
    EXPECT_TRUE(logFile.errors().first().endsWith(QString(". Error code: %1").arg(KL_ICC_MISS_TAG)))
        << logFile.errors().first().toStdString();
}

} // namespace

namespace {

TEST_F(Cxf3MeasurementFileTest, AStoredLinearizationShapesAnAdvancedChart)
{
    // The results folder lives in the workspace: keep it in the test's folder.
    qputenv("VELQUOR_SUPPORT_ROOT", folder.filePath("support").toUtf8());
    // Supplies the reader through which generatePatchSet gets at the stored linearization. It is
    // process-wide and is taken back at the end of the test.
    installMeasurementFileReaders();

    // A linearization chart of seven steps per ink, measured in M2: darker with more ink.
    TestChartWrapper wrapper;
    TestChartInfo linear;
    linear.setColorSpace(TestChartColorSpaceCMYK);
    linear.setTestChartType(20);
    ASSERT_EQ(wrapper.getLinearizationPatchSet(7, linear), 29);
    QList<ZVCT::Patch> patches = linear.patches();
    for (ZVCT::Patch& patch : patches) {
        const QVector<double> ink = targetOf(patch);
        QVector<double> samples(36);
        for (int band = 0; band < 36; ++band) {
            double reflectance = 0.9;
            for (int c = 0; c < 4; ++c) {
                // The first three inks absorb in a bell curve around bands 6, 16 and 26, and the
                // fourth absorbs evenly. Each takes away up to 85 percent of the light. Full ink
                // of the first kind leaves 0.9 * 0.15 = 0.135 at band 6, and half of it leaves 0.9
                // * 0.575, about 0.52.
                const double absorbs = c == 3 ? 1.0 : std::exp(-std::pow((band - 6.0 - 10.0 * c) / 6.0, 2.0));
                reflectance *= 1.0 - 0.85 * absorbs * ink[c] / 100.0;
            }
            // The inks multiply, so three that absorb fully in one band would leave 0.9 * 0.15 *
            // 0.15 * 0.15, about 0.003. The floor keeps such samples at 0.02.
            samples[band] = std::max(0.02, reflectance);
        }
        addSpectrum(patch, eIlluminationM2, samples);
    }
    // The loop worked on a copy of the list, so the measured patches have to be put back into the
    // chart.
    linear.setPatches(patches, QStringLiteral("All"));
    const QString file = WorkspaceUtilities::getLinearizationResultsFolder(TestChartColorSpaceCMYK) + "press.rxf";
    // The step count goes along as an attribute and must equal the 7 given to
    // getLinearizationPatchSet.
    ASSERT_TRUE(saveChart(linear, file, { { "numLinearSteps", "7" } })) << lines.take().join("\n").toStdString();

    TestChartInfo chart;
    chart.setColorSpace(TestChartColorSpaceCMYK);
    chart.setTestChartType(14);
    // Names the file without folder and extension; it has to be found as press.rxf in the results
    // folder for the chart's colour space.
    chart.setLinearMeasurements("press");
    LogFileWatch logFile;
    EXPECT_EQ(wrapper.generatePatchSet(14, 50, 200, chart), 200);
    EXPECT_EQ(chart.corePatchCount(), 200);
    EXPECT_FALSE(logFile.added().contains("CxF load() failed.")) << logFile.added().toStdString();

    // Only a file that cannot be read fails the generation.
    chart.setLinearMeasurements("missing");
    prompts.texts.clear();
    // The failure shows as a count of 0, while the chart keeps the 200 patches of the generation
    // before it.
    EXPECT_EQ(wrapper.generatePatchSet(14, 50, 200, chart), 0);
    EXPECT_TRUE(logFile.added().contains("TestChartWrapper::generatePatchSet(): CxF load() failed."));
    EXPECT_EQ(chart.corePatchCount(), 200);
    // The reader and the environment variable belong to the process, and tests that run later must
    // not find them set.
    linearizationResultsReader() = nullptr;
    qunsetenv("VELQUOR_SUPPORT_ROOT");
}

} // namespace

namespace {

TEST_F(Cxf3MeasurementFileTest, DataSetLoadOffersTheConditionsReadAndSelectsTheFirst)
{
    TestChartInfo chart;
    fillChart(chart, 8, { eIlluminationM0, eIlluminationM2 }, eCalibrationStandardKVDI);
    const QString file = path("set.cxf");
    ASSERT_TRUE(saveChart(chart, file));

    TestChartInfo analysisChart;
    DataAnalysisModel model(nullptr, &analysisChart, nullptr, nullptr);
    int version = 0;
    auto reader = openFile(file, version);
    ASSERT_TRUE(reader->load(&model, 1)) << lines.take().join("\n").toStdString();
    EXPECT_EQ(model.getDataSetA().size(), 8);
    EXPECT_EQ(model.getDataSetAName(), file);
    ZVCT::IlluminationModeList choices;
    ASSERT_TRUE(model.getIlluminationChoices(1, choices));
    EXPECT_EQ(choices, (ZVCT::IlluminationModeList { eIlluminationM0, eIlluminationM2 }));
    EXPECT_EQ(model.getSelectedMeasurementCondition(1), eIlluminationM0);
    EXPECT_EQ(model.getDataSetACalibrationStandard(), eCalibrationStandardZVGA);
    // The workflow keeps its own record of the choices and the selection, counted from 0: entry 0
    // goes with data set 1 and entry 1 with data set 2.
    WorkFlow* workflow = WorkFlow::getInstance();
    EXPECT_EQ(workflow->getMeasurementConditionList(0), choices);
    EXPECT_EQ(workflow->measurementCondition(0), eIlluminationM0);

    // The spectra arrive in the anchor's standard.
    QList<ZVCT::Patch> expected = chart.patches();
    ZVCT::PatchVec convert(expected);
    ASSERT_TRUE(convert.declareCalibration(eCalibrationStandardKVDI));
    ASSERT_TRUE(convert.convertCalibration(eCalibrationStandardZVGA));
    EXPECT_TRUE(near(measuredOf(model.getDataSetA().at(5), eIlluminationM2, kZVColorSpaceSpectral),
        measuredOf(expected.at(5), eIlluminationM2, kZVColorSpaceSpectral), 1e-6));

    // Set B gets its own list and name, and the workflow's second entry.
    auto second = openFile(file, version);
    ASSERT_TRUE(second->load(&model, 2));
    EXPECT_EQ(model.getDataSetB().size(), 8);
    EXPECT_EQ(model.getDataSetBName(), file);
    EXPECT_EQ(workflow->getMeasurementConditionList(1), choices);

    // A document without measurements fills no set.
    TestChartInfo targets;
    fillChart(targets, 3, {});
    {
        OpenMeasurementFile writer;
        writer.filePath = path("targets.cxf");
        writer.setLenient();
        ASSERT_TRUE(writer.saveChartAndWrite(targets, {}));
    }
    // Set A still holds the eight patches of the first load. It is emptied here so that finding it
    // empty afterwards shows that the failed load put nothing in.
    model.clearDataSetA();
    auto empty = openFile(path("targets.cxf"), version);
    lines.take();
    EXPECT_FALSE(empty->load(&model, 1));
    EXPECT_TRUE(lines.take().contains("Cxf3MeasurementFile1_1::load(): Did not find measurements."));
    EXPECT_TRUE(model.getDataSetA().isEmpty());
}

} // namespace

namespace {

// Adds what a reference load touches besides the file: the measurement chart, six patches in M2
// and ZVGA, and a reference model built with a chart of the printer pages. The load finds the
// measurement chart through the process-wide WorkflowPages, so that entry must be valid while a
// test runs and cleared afterwards.
class ReferenceLoadTest : public Cxf3MeasurementFileTest {
protected:
    void SetUp() override
    {
        // Runs first, so that the handle count is taken before the charts create their colours.
        Cxf3MeasurementFileTest::SetUp();
        WorkflowPages::resetForTests();
        measurement = std::make_unique<TestChartInfo>();
        referenceChart = std::make_unique<TestChartInfo>();
        reference = std::make_unique<ReferenceQASettingsModel>(nullptr, referenceChart.get(), nullptr);
        fillChart(*measurement, 6, { eIlluminationM2 }, eCalibrationStandardZVGA);
        // A borrowed pointer: the fixture keeps ownership, and TearDown clears the entry before
        // the chart is destroyed.
        WorkflowPages::instance().measurementChart = measurement.get();
    }
    void TearDown() override
    {
        // The pages let go of their pointers before the objects behind them are destroyed. The
        // model then goes before the chart it was built with.
        WorkflowPages::resetForTests();
        // The charts' colours go before the handle count is checked.
        reference.reset();
        referenceChart.reset();
        measurement.reset();
        Cxf3MeasurementFileTest::TearDown();
    }

    std::unique_ptr<TestChartInfo> measurement;
    std::unique_ptr<TestChartInfo> referenceChart;
    std::unique_ptr<ReferenceQASettingsModel> reference;
};

TEST_F(ReferenceLoadTest, TheReferenceTakesTheFileAndTheMeasurementsItsStandard)
{
    TestChartInfo written;
    fillChart(written, 6, { eIlluminationM0, eIlluminationM2 }, eCalibrationStandardKVDI);
    const QString file = path("reference.cxf");
    ASSERT_TRUE(saveChart(written, file));

    QList<ZVCT::Patch> expected = measurement->patches();
    ZVCT::PatchVec convert(expected);
    ASSERT_TRUE(convert.declareCalibration(eCalibrationStandardZVGA));
    // The direction is the reverse of an ordinary load: the measurements follow the standard of
    // the reference, so ZVGA is turned into KVDI here.
    ASSERT_TRUE(convert.convertCalibration(eCalibrationStandardKVDI));

    // Without a data-analysis model the answer is false, and what was done stays.
    int version = 0;
    auto reader = openFile(file, version);
    EXPECT_FALSE(reader->load(reference.get()));
    // A reference keeps the file's extension in its title, unlike an ordinary chart load, which
    // gives "chart" for chart.cxf.
    EXPECT_EQ(reference->referenceChart()->titleString(), QString("reference.cxf"));
    EXPECT_EQ(reference->referenceChart()->corePatchCount(), 6);
    EXPECT_EQ(referenceChart->corePatchCount(), 0) << "the printer pages' chart is not the reference";
    EXPECT_EQ(reference->referenceChart()->defaultCalibrationStandard(), eCalibrationStandardKVDI);
    EXPECT_EQ(measurement->defaultCalibrationStandard(), eCalibrationStandardKVDI);
    EXPECT_TRUE(near(measuredOf(measurement->patches().at(2), eIlluminationM2, kZVColorSpaceSpectral),
        measuredOf(expected.at(2), eIlluminationM2, kZVColorSpaceSpectral), 1e-6));
    WorkFlow* workflow = WorkFlow::getInstance();
    EXPECT_EQ(
        workflow->getMeasurementConditionList(1), (ZVCT::IlluminationModeList { eIlluminationM0, eIlluminationM2 }));
    EXPECT_EQ(workflow->measurementCondition(1), eIlluminationM0);
    EXPECT_EQ(reference->referenceChart()->selectedMeasurementCondition(), int(eIlluminationM0));

    // With one, its measurement set is the converted measurement chart.
    TestChartInfo analysisChart;
    DataAnalysisModel analysis(nullptr, &analysisChart, nullptr, nullptr);
    WorkflowPages::instance().dataAnalysisModel = &analysis;
    // The first load has moved the measurements to KVDI. Setting ZVGA again gives the second load
    // a difference to settle once more.
    measurement->setCalibrationStandard(eCalibrationStandardZVGA, eWorkflowPrinterProfileEasy);
    auto again = openFile(file, version);
    ASSERT_TRUE(again->load(reference.get())) << lines.take().join("\n").toStdString();
    EXPECT_EQ(analysis.getDataSetA().size(), 6);
    EXPECT_EQ(analysis.getSelectedMeasurementCondition(1), eIlluminationM0);
    EXPECT_EQ(analysis.getDataSetACalibrationStandard(), eCalibrationStandardKVDI);

    // The chart form takes the chart's own selection as the only choice.
    // (the file's attributes bring the writing chart's selection with them).
    TestChartInfo chart;
    auto chartForm = openFile(file, version);
    // Entry 1 still holds M0 and M2 from the loads above. It is removed so that the single choice
    // checked below has to come from this load.
    workflow->removeMeasurementCondition(1);
    ASSERT_TRUE(chartForm->load(chart));
    EXPECT_EQ(chart.corePatchCount(), 6);
    EXPECT_EQ(chart.selectedMeasurementCondition(), written.selectedMeasurementCondition());
    EXPECT_EQ(workflow->getMeasurementConditionList(1),
        ZVCT::IlluminationModeList { eIlluminationMode(written.selectedMeasurementCondition()) });
    EXPECT_EQ(measurement->calibrationStandard(), eCalibrationStandardKVDI);
}

TEST_F(ReferenceLoadTest, AReferenceWithoutAKnownStandardLeavesTheMeasurementsAlone)
{
    TestChartInfo written;
    fillChart(written, 6, { eIlluminationM2 }, eCalibrationStandardUnknown);
    const QString file = path("unknown.cxf");
    ASSERT_TRUE(saveChart(written, file));
    const QVector<double> before = measuredOf(measurement->patches().at(1), eIlluminationM2, kZVColorSpaceSpectral);

    int version = 0;
    auto reader = openFile(file, version);
    lines.take();
    EXPECT_FALSE(reader->load(reference.get()));
    EXPECT_TRUE(lines.take().contains(
        "Cxf3MeasurementFile1_1::load(): Reference measurements do not have a known calibration."));
    // Compared without a tolerance: the samples must not have been touched at all, and even a
    // conversion there and back would show.
    EXPECT_EQ(measuredOf(measurement->patches().at(1), eIlluminationM2, kZVColorSpaceSpectral), before);
    EXPECT_EQ(measurement->defaultCalibrationStandard(), eCalibrationStandardZVGA);
}

} // namespace

namespace {

TEST_F(Cxf3MeasurementFileTest, WorkflowDocumentsKeepTargetsGeometryAndAPlaceholder)
{
    installMeasurementFileReaders();
    // A sheet-fed chart of targets only.
    TestChartInfo chart;
    fillChart(chart, 4, {});
    chart.setMeasurementDevice(5);
    // Four patches in two rows and two columns. These settings have to survive as attributes of
    // the document, where the checks after loadWorkflow() look for them.
    chart.setPatchSizeWidthValue(8.0);
    chart.setPatchSizeHeightValue(10.0);
    chart.setNumberPatchRows(2);
    chart.setNumberPatchColumns(2);
    MeasurementModel model(nullptr, &chart);
    const QString file = path("workflow.cxf");
    std::unique_ptr<Cxf3MeasurementFile> writer(Cxf3MeasurementFile::createForSave(file, true, 3));
    ASSERT_TRUE(writer->saveWorkflow(&model, { { "Caller", "kept" } })) << lines.take().join("\n").toStdString();
    // A workflow kept before measuring is no error.
    const QStringList said = lines.take();
    EXPECT_TRUE(said.filter(QStringLiteral("ERROR")).isEmpty()) << said.join("\n").toStdString();
    EXPECT_TRUE(said.filter(QStringLiteral("No measurements")).isEmpty()) << said.join("\n").toStdString();
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // The placeholder stands where a measurement would be. Reading the document back must not take
    // it for one, so hasMeasurements() is expected to be false below.
    EXPECT_TRUE(bytes.contains("MeasurementNotYetDefined"));

    TestChartInfo back;
    MeasurementModel loaded(nullptr, &back);
    int version = 0;
    auto reader = openFile(file, version);
    QMap<QString, QString> attributes;
    ASSERT_TRUE(reader->loadWorkflow(&loaded, attributes)) << lines.take().join("\n").toStdString();
    EXPECT_EQ(back.patches().size(), 4);
    EXPECT_FALSE(back.hasMeasurements());
    EXPECT_EQ(attributes.value("Caller"), QString("kept"));
    EXPECT_EQ(attributes.value("NumberOfRows"), QString("2"));
    // The sizes are stored as text and compared exactly, the leading blank included, so a change
    // of the number format shows here.
    EXPECT_EQ(attributes.value("PatchSizeX"), QString(" 8.0"));
    EXPECT_EQ(attributes.value("BarSizeX"), QString("16.0"));
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterQA, 1);
    ChartGeometry geometry;
    EXPECT_TRUE(loaded.chartGeometry(geometry));
    EXPECT_EQ(geometry.numberOfColumns, 2);
    EXPECT_FLOAT_EQ(geometry.distBarToFirstLine, 14.0f);
    EXPECT_FLOAT_EQ(geometry.markersDistance, 30.0f);
}

} // namespace

namespace {

TEST_F(Cxf3MeasurementFileTest, TheMeasurementTypeFollowsTheInstrumentKind)
{
    // Pairs of instrument kind and expected device value, chosen where the value changes: kinds 0
    // and 8 give 2, kinds 9 and 11 give 1, and 12 and -1 give 0. The other values searched for
    // below stay the same, as they follow from M1.
    const std::pair<int, int> kinds[] = { { 0, 2 }, { 8, 2 }, { 9, 1 }, { 11, 1 }, { 12, 0 }, { -1, 0 } };
    for (const auto& [kind, device] : kinds) {
        TestChartInfo chart;
        fillChart(chart, 2, { eIlluminationM1 });
        chart.setMeasurementDevice(kind);
        ASSERT_TRUE(saveChart(chart, path("kind.cxf"))) << kind;
        QFile written(path("kind.cxf"));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.readAll().contains(
            QString("Spec=\"M1_Measurement_spec\" Illumination=\"1\" Type=\"1\" Device=\"%1\" Filter=\"5\"")
                .arg(device)
                .toUtf8()))
            << kind;
    }

    // The writer's own setters are kept for the caller; the measurement still follows the
    // condition and the instrument.
    TestChartInfo chart;
    fillChart(chart, 2, { eIlluminationM1 });
    chart.setMeasurementDevice(9);
    std::unique_ptr<Cxf3MeasurementFile> out(Cxf3MeasurementFile::createForSave(path("set.cxf"), true, 3));
    auto* writer = dynamic_cast<Cxf3MeasurementFile1_1*>(out.get());
    ASSERT_TRUE(writer);
    // None of these values is what M1 and instrument kind 9 lead to, which is 1 for the
    // illumination, the type and the device, and 5 for the filter. The written document therefore
    // reveals which source was used.
    writer->setMeasurementIllumination(2);
    writer->setMeasurementType(3, 4);
    writer->setMeasurementFilterType(7);
    EXPECT_EQ(writer->measurementIllumination(), 2);
    EXPECT_EQ(writer->measurementKind(), 3);
    EXPECT_EQ(writer->measurementDevice(), 4);
    EXPECT_EQ(writer->measurementFilterType(), 7);
    ASSERT_TRUE(writer->saveChartAndWrite(chart, {}));
    QFile written(path("set.cxf"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains(
        "Spec=\"M1_Measurement_spec\" Illumination=\"1\" Type=\"1\" Device=\"1\" Filter=\"5\""));
}

} // namespace

namespace {

// The 1.0 list load of a document the wrapper wrote from a chart measured in M0 and M2.
TEST_F(Cxf3MeasurementFileTest, Format10ListLoadReadsBothConditions)
{
    TestChartInfo chart;
    fillChart(chart, 8, { eIlluminationM0, eIlluminationM2 });
    const QString file = path("m0m2-10.cxf");
    std::unique_ptr<Cxf3MeasurementFile> writer(Cxf3MeasurementFile::createForSave(file, true, 2));
    ASSERT_TRUE(writer->saveChartFile(chart));
    int version = 0;
    auto reader = openFile(file, version);
    ASSERT_EQ(version, 2);
    QList<ZVCT::Patch> patches;
    QMap<QString, QString> attributes;
    ASSERT_TRUE(reader->load(patches, attributes)) << lines.take().join("\n").toStdString();
    ASSERT_EQ(patches.size(), 8);
    // The first patch, one from the middle and the last.
    for (int i : { 0, 5, 7 }) {
        EXPECT_TRUE(near(measuredOf(patches.at(i), eIlluminationM0, kZVColorSpaceSpectral), spectrum(i, 0), 1e-6)) << i;
        EXPECT_TRUE(near(measuredOf(patches.at(i), eIlluminationM2, kZVColorSpaceSpectral), spectrum(i, 2), 1e-6)) << i;
        EXPECT_EQ(targetOf(patches.at(i)), targetOf(chart.patches().at(i)));
    }
}

TEST_F(ReferenceLoadTest, Format10ReferenceLoadFillsTheReferenceAndTheAnalysisSets)
{
    TestChartInfo written;
    fillChart(written, 6, { eIlluminationM2 }, eCalibrationStandardKVDI);
    const QString file = path("reference10.cxf");
    {
        std::unique_ptr<Cxf3MeasurementFile> writer(Cxf3MeasurementFile::createForSave(file, true, 2));
        ASSERT_TRUE(writer->saveChartFile(written));
    }
    TestChartInfo analysisChart;
    DataAnalysisModel analysis(nullptr, &analysisChart, nullptr, nullptr);
    WorkflowPages::instance().dataAnalysisModel = &analysis;
    // The file holds no M0, so data set 2 can arrive at M2 only if the load goes by what was
    // measured and not by this earlier choice.
    reference->referenceChart()->setSelectedMeasurementCondition(eIlluminationM0);
    int version = 0;
    auto reader = openFile(file, version);
    ASSERT_EQ(version, 2);
    ASSERT_TRUE(reader->load(reference.get())) << lines.take().join("\n").toStdString();
    EXPECT_EQ(reference->referenceChart()->titleString(), QString("reference10.cxf"));
    EXPECT_EQ(reference->referenceChart()->corePatchCount(), 6);
    EXPECT_EQ(reference->referenceChart()->defaultCalibrationStandard(), eCalibrationStandardKVDI);
    EXPECT_EQ(measurement->defaultCalibrationStandard(), eCalibrationStandardKVDI);
    EXPECT_TRUE(near(measuredOf(reference->referenceChart()->patches().at(3), eIlluminationM2, kZVColorSpaceSpectral),
        spectrum(3, 2), 1e-6));
    EXPECT_EQ(analysis.getSelectedMeasurementCondition(2), eIlluminationM2);
    EXPECT_EQ(analysis.getSelectedMeasurementCondition(1),
        eIlluminationMode(reference->referenceChart()->selectedMeasurementCondition()));

    // A damaged document changes nothing.
    const QString cut = path("reference10-cut.cxf");
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // The first 900 bytes leave a document without its end.
    ASSERT_TRUE(writeFileBytes(cut, in.readAll().left(900)));
    std::unique_ptr<Cxf3MeasurementFile> damaged(new Cxf3MeasurementFile(log));
    damaged->filePath = cut;
    lines.take();
    EXPECT_FALSE(damaged->load(reference.get()));
    // The title is still the one set by the good load above, so the failed load stopped before it
    // changed the reference.
    EXPECT_EQ(reference->referenceChart()->titleString(), QString("reference10.cxf"));
}

TEST_F(ReferenceLoadTest, Format10ReferenceChartLoadSetsTheStandardAndTheWorkflowsChoice)
{
    TestChartInfo written;
    fillChart(written, 4, { eIlluminationM2 }, eCalibrationStandardKVDI);
    const QString file = path("chart10.cxf");
    {
        std::unique_ptr<Cxf3MeasurementFile> writer(Cxf3MeasurementFile::createForSave(file, true, 2));
        ASSERT_TRUE(writer->saveChartFile(written));
    }
    TestChartInfo chart;
    // The chart starts with two patches in M0 while the file has four in M2. In format 1.0 this
    // load takes over the standard and the workflow's choice and leaves the patches alone, whereas
    // the 1.1 form tested above fills the chart.
    fillChart(chart, 2, { eIlluminationM0 });
    const QList<ZVCT::Patch> before = chart.patches();
    WorkFlow* workflow = WorkFlow::getInstance();
    // Starts with two choices and M0 selected. The load must replace the list with M2 alone and
    // move the selection along, as M0 would no longer be on offer.
    workflow->setMeasurementConditionList(1, { eIlluminationM0, eIlluminationM1 });
    workflow->setMeasurementCondition(1, eIlluminationM0);
    int version = 0;
    auto reader = openFile(file, version);
    ASSERT_EQ(version, 2);
    ASSERT_TRUE(reader->load(chart)) << lines.take().join("\n").toStdString();
    EXPECT_EQ(chart.defaultCalibrationStandard(), eCalibrationStandardKVDI);
    EXPECT_EQ(chart.calibrationStandard(), eCalibrationStandardKVDI);
    EXPECT_EQ(workflow->getMeasurementConditionList(1), ZVCT::IlluminationModeList { eIlluminationM2 });
    EXPECT_EQ(workflow->measurementCondition(1), eIlluminationM2);
    ASSERT_EQ(chart.patches().size(), 2) << "the chart's patches are not touched";
    EXPECT_EQ(targetOf(chart.patches().at(1)), targetOf(before.at(1)));
}

} // namespace
