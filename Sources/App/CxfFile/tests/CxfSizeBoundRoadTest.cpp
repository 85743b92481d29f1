// A measurement file as the program writes it, grown with blanks to the CxF3 size bound, is still
// read whole; one byte more and it is refused before it is parsed, the box saying why. The largest
// chart the program takes, in every condition, is written and read back whole; a save past the
// bounds writes nothing.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <memory>

#include "AssetFileTestSession.h"
#include "CmykColorValue.h"
#include "Cxf3MeasurementFile.h"
#include "Cxf3MeasurementFile1_1.h"
#include "Cxf3OBCProfileFile.h"
#include "Cxf3PatchSetFile.h"
#include "CxfIO.h"
#include "CxfWrapper.h"
#include "Exception.h"
#include "ExtraInkColorValues.h"
#include "LightingInfo.h"
#include "LogFileWatch.h"
#include "LogLines.h"
#include "MeasuredColorValue.h"
#include "MeasurementModel.h"
#include "OBCInfo.h"
#include "OBCParametersModel.h"
#include "OkPrompts.h"
#include "PrinterOptionTables.h"
#include "PrinterQAInfo.h"
#include "ProfileSettingsInfo.h"
#include "SpectralColorValue.h"
#include "SyntheticPrint.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"
#include "WorkflowPages.h"

namespace {

// Gives a test its own temporary folder and a program session with a printer profile workflow
// running, where log lines and boxes can be asked for afterwards. TearDown also runs when SetUp
// stops at an assertion, and then log may still be null and handles 0.
class CxfSizeBoundRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        log = AssetFileTestSession::begin(lines, prompts);
        handles = KLTestLiveHandleCount();
        ASSERT_TRUE(AssetFileTestSession::startWorkflow(eWorkflowPrinterProfileEasy));
    }
    void TearDown() override { AssetFileTestSession::end(log, lines, handles); }

    QTemporaryDir folder;
    LogStream* log = nullptr;
    LogLines lines;
    OkPrompts prompts;
    long handles = 0;
};

// The patches read through the measurement file road, -1 when it read none (the road throws on a
// file it cannot open, and its callers take that as no file).
int loaded(const QString& path)
{
    // A patch counts when it has both an M0 and an M2 value, and one patch short of either makes
    // the result -1. A return of 100 thus means 100 complete patches. An empty chart gives 0,
    // since 0 equals 0.
    int version = 0;
    std::unique_ptr<Cxf3MeasurementFile> file;
    TestChartInfo chart;
    try {
        // A refusal may come as an exception, a null pointer or false from load, and the three end
        // alike in -1.
        file.reset(Cxf3MeasurementFile::open(path, version));
        if (!file || !file->load(chart, eWorkflowPrinterProfileEasy))
            return -1;
    } catch (const Exception&) {
        return -1;
    }
    int measured = 0;
    for (const ZVCT::Patch& patch : chart.patches()) {
        ZVCT::MeasuredColorValue* m0 = nullptr;
        ZVCT::MeasuredColorValue* m2 = nullptr;
        measured += patch.measuredColor(eIlluminationM0, m0) && patch.measuredColor(eIlluminationM2, m2) ? 1 : 0;
    }
    return measured == chart.patches().size() ? measured : -1;
}

TEST_F(CxfSizeBoundRoadTest, AWrittenFileGrownToTheBoundIsReadAndOneBytePastIsRefused)
{
    TestChartInfo chart;
    chart.setColorSpace(TestChartColorSpaceCMYK);
    chart.setMeasurementDevice(1);
    chart.setCalibrationStandard(eCalibrationStandardZVGA, eWorkflowPrinterProfileEasy);
    QList<ZVCT::Patch> patches;
    // The cyan value i makes the hundred targets distinct. The flat spectra run from 0.05 at i = 0
    // to 0.94 at i = 89 and start again at 0.05 for i = 90, so they stay below 1.
    for (int i = 0; i < 100; ++i) {
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::CmykColorValue(QVector<double> { double(i), 10, 20, 30 }));
        for (eIlluminationMode mode : { eIlluminationM0, eIlluminationM1, eIlluminationM2 })
            addSpectrum(patch, mode, QVector<double>(36, 0.01 * (i % 90 + 5)));
        patches.append(patch);
    }
    chart.setPatches(patches, QStringLiteral("All"));
    const QString atBound = folder.filePath(QStringLiteral("chart.cxf"));
    {
        std::unique_ptr<Cxf3MeasurementFile> out(Cxf3MeasurementFile::createForSave(atBound, true, 3));
        auto* writer = dynamic_cast<Cxf3MeasurementFile1_1*>(out.get());
        ASSERT_TRUE(writer && writer->saveChartAndWrite(chart, {}));
    }
    {
        QFile grow(atBound);
        ASSERT_TRUE(grow.open(QIODevice::Append));
        const QByteArray blanks(1 << 20, ' ');
        // The start value of left is worked out once, and a turn adds at most one block of
        // 1,048,576 blanks. With two and a half blocks missing, the turns write 1, 1 and 0.5
        // blocks. Blanks after the root element are legal XML, so the document still parses.
        for (qint64 left = CxfIO::kMaxFileBytes - grow.size(); left > 0; left -= blanks.size())
            grow.write(blanks.constData(), std::min<qint64>(left, blanks.size()));
    }
    // The results of the writes are not looked at, so this is where a short write shows. grow has
    // gone out of scope by now and its buffer is on disk.
    ASSERT_EQ(QFile(atBound).size(), CxfIO::kMaxFileBytes);
    const LogFileWatch mainLog;
    EXPECT_EQ(loaded(atBound), 100);
    EXPECT_TRUE(mainLog.errors().isEmpty()) << mainLog.errors().join('\n').toStdString();

    const QString past = folder.filePath(QStringLiteral("past.cxf"));
    ASSERT_TRUE(QFile::rename(atBound, past));
    // The same document gets one further byte, so size is what separates the two reads. Qt fills
    // the added byte with zero, which a parser could also reject; that is why the sentence about
    // the size is compared below and not just the result -1.
    ASSERT_TRUE(QFile::resize(past, CxfIO::kMaxFileBytes + 1));
    EXPECT_TRUE(prompts.texts.isEmpty()) << prompts.texts.join('\n').toStdString();
    EXPECT_EQ(loaded(past), -1);
    const QString sentence = QStringLiteral(
        "The file past.cxf is not read: it is larger than 64 MB, far beyond any chart's measurements.");
    EXPECT_TRUE(mainLog.errors().contains(sentence)) << mainLog.errors().join('\n').toStdString();
    EXPECT_EQ(prompts.texts, QStringList { sentence });
}

// n eight-ink patches, each measured in M0, M1 and M2 at 36 bands with every digit a double has.
QList<ZVCT::Patch> largestPatches(int n)
{
    QList<ZVCT::Patch> patches;
    patches.reserve(n);
    for (int i = 0; i < n; ++i) {
        // Patch 3 has 3 * 5 + 2 = 17 in ink 2, so 17.123456789, and the modulo keeps inks below
        // 100. The inks repeat after 100 patches, while the spectra below go on changing with i,
        // so a mix-up of patch 0 and patch 100 is still caught.
        QVector<double> inks(8);
        for (int k = 0; k < 8; ++k)
            inks[k] = double((i * (2 * k + 1) + k) % 100) + 0.123456789;
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::EightColorValue(inks));
        for (eIlluminationMode mode : { eIlluminationM0, eIlluminationM1, eIlluminationM2 }) {
            // The samples lie between 0.05 and 0.95. Adding mode to the angle gives the three
            // conditions of a patch different curves, so swapped conditions show up in the
            // comparison.
            QVector<double> samples(36);
            for (int k = 0; k < 36; ++k)
                samples[k] = 0.05 + 0.9 * std::fabs(std::sin(0.37 * i + 0.1 * k + mode));
            addSpectrum(patch, mode, samples);
        }
        patches.append(patch);
    }
    return patches;
}

// The first patch that differs from what was written, or -1.
int firstDifference(const QList<ZVCT::Patch>& written, const QList<ZVCT::Patch>& read)
{
    // A different patch count is reported as 0, the same as a difference in the first patch; the
    // callers compare with -1 alone.
    if (written.size() != read.size())
        return 0;
    for (int i = 0; i < written.size(); ++i) {
        if (targetOf(read.at(i)) != targetOf(written.at(i)))
            return i;
        for (eIlluminationMode mode : { eIlluminationM0, eIlluminationM1, eIlluminationM2 }) {
            const QVector<double> a = measuredOf(written.at(i), mode, kZVColorSpaceSpectral);
            const QVector<double> b = measuredOf(read.at(i), mode, kZVColorSpaceSpectral);
            // This guards the band loop below and also keeps two missing spectra from passing as
            // equal.
            if (a.size() != 36 || b.size() != 36)
                return i;
            // The tolerance asks for nearly the full precision of a double: a sample rounded to
            // six decimals may be off by 0.0000005 and would fail.
            for (int k = 0; k < 36; ++k)
                if (std::fabs(a[k] - b[k]) > 1e-12)
                    return i;
        }
    }
    return -1;
}

// The chart is as large as patches says: the tests here pass 3, the permitted maximum and one
// above it. The colour space has four inks beyond CMYK to match the eight-ink targets.
void largestChart(TestChartInfo& chart, int patches)
{
    chart.setColorSpace(TestChartColorSpaceCMYKPlus4);
    chart.setMeasurementDevice(1);
    chart.setCalibrationStandard(eCalibrationStandardZVGA, eWorkflowPrinterProfileEasy);
    chart.setPatches(largestPatches(patches), QStringLiteral("All"));
    chart.setSelectedMeasurementCondition(eIlluminationM2);
}

// The largest chart the patch-set readers take, in every condition the measurement file keeps
// spectra of, through the measurement file and the printer workflow file: read back patch for patch.
// The file at path, as the program wrote it, holds at most two thirds of what each of the
// reader's bounds takes: its bytes, its nodes (elements and texts between tags), its colour
// elements and its attributes.
void keepsHalfAgainToSpare(const QString& path)
{
    SCOPED_TRACE(path.toStdString());
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    // The optional group takes a namespace prefix and the closing class demands the end of the
    // name, so cc:ColorValue counts and ColorValues does not.
    static const QRegularExpression colour(QStringLiteral(
        "^<(\\w+:)?(ReflectanceSpectrum|EmissiveSpectrum|ColorCIELab|ColorCIEXYZ|ColorValue|ColorRGB|ColorCMYK|"
        "ColorCMYKPlusN)[\\s/>]"));
    qint64 elements = 0, texts = 0, colours = 0;
    // A segment runs from one opening angle bracket to just before the next. An element holding
    // the text 5 gives two segments: the start tag with its 5 counts one element and one text, the
    // end tag counts nothing. Indentation is trimmed away. The XML declaration counts as an
    // element, so the figure errs on the high side.
    for (int at = text.indexOf('<'); at >= 0; at = text.indexOf('<', at + 1)) {
        const int next = text.indexOf('<', at + 1);
        const QByteArray segment = text.mid(at, next < 0 ? -1 : next - at);
        elements += segment.startsWith("</") ? 0 : 1;
        colours += colour.match(QString::fromLatin1(segment.left(40))).hasMatch() ? 1 : 0;
        texts += segment.mid(segment.indexOf('>') + 1).trimmed().isEmpty() ? 0 : 1;
    }
    EXPECT_LE(text.size() * 3 / 2, CxfIO::kMaxFileBytes);
    EXPECT_LE((elements + texts) * 3 / 2, kZVCxf3MaximumNodes) << elements << " elements, " << texts << " texts";
    // Eight thousand patches with one target and three spectra make 32,000 colours, and 32,000 * 3
    // / 2 is exactly 48,000, the figure the refusal sentence names.
    EXPECT_LE(colours * 3 / 2, kZVCxf3MaximumColorElements) << colours;
    // Equals signs stand for attributes; one inside a text is counted too, which can only make the
    // check stricter.
    EXPECT_LE(text.count('=') * 3 / 2, kZVCxf3MaximumAttributes) << text.count('=');
}

TEST_F(CxfSizeBoundRoadTest, TheLargestChartInEveryConditionIsReadBackPatchForPatch)
{
    TestChartInfo chart;
    largestChart(chart, kZVCxf3LargestChartPatches);
    const QList<ZVCT::Patch> original = chart.patchListCopy();
    const QString measured = folder.filePath(QStringLiteral("largest.cxf"));
    {
        std::unique_ptr<Cxf3MeasurementFile> out(Cxf3MeasurementFile::createForSave(measured, true, 3));
        auto* writer = dynamic_cast<Cxf3MeasurementFile1_1*>(out.get());
        ASSERT_TRUE(writer && writer->saveChartAndWrite(chart, {})) << lines.take().join('\n').toStdString();
    }
    keepsHalfAgainToSpare(measured);
    {
        int version = 0;
        std::unique_ptr<Cxf3MeasurementFile> in(Cxf3MeasurementFile::open(measured, version));
        TestChartInfo read;
        ASSERT_TRUE(in && in->load(read, eWorkflowPrinterProfileEasy)) << lines.take().join('\n').toStdString();
        EXPECT_EQ(firstDifference(original, read.patches()), -1);
    }

    // The workflow file keeps the same chart beside the profile settings.
    MeasurementModel measurement(nullptr, &chart);
    OBCInfo obc;
    TestChartWrapper generator;
    OBCParametersModel obcModel(CxfWrapper::getInstance(), &generator, &chart, &obc);
    // The pages' models as the main window registers them, unregistered however the test ends.
    struct Registered {
        Registered(MeasurementModel& measurement, TestChartInfo& chart, OBCParametersModel& obcModel)
        {
            WorkflowPages::instance().measurementModel = &measurement;
            WorkflowPages::instance().measurementChart = &chart;
            WorkflowPages::instance().obcParametersModel = &obcModel;
            Cxf3PatchSetFile1_1::setWorkflowModelReceiver([](const QMap<QString, QString>&) { return true; });
        }
        // registered is declared after the models, so it is destroyed before them and the shared
        // WorkflowPages instance is not left with pointers to dead locals, also when an assertion
        // ends the test early.
        ~Registered()
        {
            Cxf3PatchSetFile1_1::setWorkflowModelReceiver({});
            WorkflowPages::resetForTests();
        }
    } registered(measurement, chart, obcModel);
    ProfileSettingsInfo settings;
    settings.setColorSpace(int(TestChartColorSpaceCMYKPlus4));
    LightingInfo lighting;
    lighting.viewIlluminant = ViewingIlluminant(5000.0);
    const QString workflow = folder.filePath(QStringLiteral("largest.pwxf"));
    {
        std::unique_ptr<Cxf3OBCProfileFile> out(Cxf3OBCProfileFile::create(workflow, 3));
        ASSERT_TRUE(out && out->saveWorkflow(chart, obc, settings, lighting, {}))
            << lines.take().join('\n').toStdString();
    }
    keepsHalfAgainToSpare(workflow);
    // chart is the measurement chart registered with WorkflowPages, and loadWorkflow puts the
    // patches there, not into its chart argument. Emptying it first means the patches compared
    // below can have come only from the file.
    chart.setPatches({}, QStringLiteral("All"));
    {
        int version = 0;
        std::unique_ptr<Cxf3OBCProfileFile> in(Cxf3OBCProfileFile::open(workflow, version));
        TestChartInfo unused;
        OBCInfo unusedObc;
        ProfileSettingsInfo readSettings;
        LightingInfo readLighting;
        QMap<QString, QString> attributes;
        PrinterQAInfo qa;
        ASSERT_TRUE(in && in->loadWorkflow(unused, unusedObc, readSettings, readLighting, attributes, qa))
            << lines.take().join('\n').toStdString();
        EXPECT_EQ(firstDifference(original, chart.patches()), -1);
    }
}

// A save the reader could not open again writes nothing: the file saved before stays, and the
// sentence says why.
TEST_F(CxfSizeBoundRoadTest, ASavePastTheBoundsWritesNothing)
{
    TestChartInfo chart;
    largestChart(chart, 3);
    const QString path = folder.filePath(QStringLiteral("kept.cxf"));
    {
        std::unique_ptr<Cxf3MeasurementFile> out(Cxf3MeasurementFile::createForSave(path, true, 3));
        auto* writer = dynamic_cast<Cxf3MeasurementFile1_1*>(out.get());
        ASSERT_TRUE(writer && writer->saveChartAndWrite(chart, {}));
    }
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray kept = before.readAll();
    before.close();

    const LogFileWatch mainLog;
    const QString sentence = QStringLiteral("The file kept.cxf is not saved: it would be larger than a CxF3 file may "
                                            "be (64 MB, 48,000 colours), beyond the largest chart of 8,000 "
                                            "patches measured in M0, M1 and M2.");
    // writeRefusal gives the wording for a path before a save has failed; takeWriteRefusal below
    // gives what a refused save left behind.
    EXPECT_EQ(CxfIO::writeRefusal(path), sentence);
    {
        // A note as long as the whole bound makes the text too long for the reader.
        std::unique_ptr<Cxf3MeasurementFile> out(Cxf3MeasurementFile::createForSave(path, true, 3));
        auto* writer = dynamic_cast<Cxf3MeasurementFile1_1*>(out.get());
        ASSERT_TRUE(writer);
        const QMap<QString, QString> note { { QStringLiteral("Note"), QString(int(CxfIO::kMaxFileBytes), 'x') } };
        EXPECT_FALSE(writer->saveChartAndWrite(chart, note));
    }
    // Taking the sentence also clears it, as the empty second answer shows. The loop further down
    // relies on this: a sentence found there belongs to the writer just run, not to one before it.
    EXPECT_EQ(CxfIO::takeWriteRefusal(), sentence);
    EXPECT_TRUE(CxfIO::takeWriteRefusal().isEmpty());
    EXPECT_TRUE(mainLog.errors().contains(sentence)) << mainLog.errors().join('\n').toStdString();

    // A chart of one patch more than the largest, by the writers of measurement files and of the
    // workflow files that keep a chart.
    TestChartInfo past;
    largestChart(past, kZVCxf3LargestChartPatches + 1);
    const QString pastSentence = QStringLiteral("The file kept.cxf is not saved: its 8,001 patches are more than the "
                                                "8,000 of the largest chart the program keeps, so it could not be "
                                                "opened again.");
    MeasurementModel measured(nullptr, &past);
    OBCInfo obc;
    ProfileSettingsInfo settings;
    LightingInfo lighting;
    // A fresh writer is made for each save and destroyed with the call. Failure to get one also
    // gives false, so the loop checks the sentence as well to tell a refusal from a missing
    // writer.
    const auto measurementWriter = [&](const std::function<bool(Cxf3MeasurementFile1_1&)>& save) {
        std::unique_ptr<Cxf3MeasurementFile> out(Cxf3MeasurementFile::createForSave(path, true, 3));
        auto* writer = dynamic_cast<Cxf3MeasurementFile1_1*>(out.get());
        return writer && save(*writer);
    };
    const std::pair<const char*, std::function<bool()>> writers[] = {
        { "the measurement writer",
            [&] { return measurementWriter([&](Cxf3MeasurementFile1_1& w) { return w.saveChartAndWrite(past, {}); }); } },
        { "the chart writer",
            [&] { return measurementWriter([&](Cxf3MeasurementFile1_1& w) { return w.saveChart(past); }); } },
        { "the measure-chart workflow writer",
            [&] {
                return measurementWriter([&](Cxf3MeasurementFile1_1& w) { return w.saveWorkflow(&measured, {}); });
            } },
        { "the printer workflow writer of format 1.0",
            [&] {
                // Version 2 is what selects format 1.0 here, while the measurement writers above
                // ask for 3.
                std::unique_ptr<Cxf3OBCProfileFile> out(Cxf3OBCProfileFile::create(path, 2));
                return out && out->saveWorkflow(past, obc, settings, lighting, {});
            } },
    };
    for (const auto& [name, save] : writers) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(save());
        EXPECT_EQ(CxfIO::takeWriteRefusal(), pastSentence);
    }
    EXPECT_TRUE(mainLog.errors().contains(pastSentence)) << mainLog.errors().join('\n').toStdString();
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), kept);
    // The folder is listed as well as the file, so a temporary or half-written file left by a
    // refused save would fail the test.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList { QStringLiteral("kept.cxf") });
}

} // namespace
