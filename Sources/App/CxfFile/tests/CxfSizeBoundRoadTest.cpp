// A measurement file as the program writes it, grown with blanks to the CxF3 size bound, is still
// read whole; one byte more and it is refused before it is parsed, the box saying why.
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "AssetFileTestSession.h"
#include "CmykColorValue.h"
#include "Cxf3MeasurementFile.h"
#include "Cxf3MeasurementFile1_1.h"
#include "CxfIO.h"
#include "Exception.h"
#include "LogFileWatch.h"
#include "LogLines.h"
#include "MeasuredColorValue.h"
#include "OkPrompts.h"
#include "PrinterOptionTables.h"
#include "SyntheticPrint.h"
#include "TestChartInfo.h"

namespace {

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
    int version = 0;
    std::unique_ptr<Cxf3MeasurementFile> file;
    TestChartInfo chart;
    try {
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
        for (qint64 left = CxfIO::kMaxFileBytes - grow.size(); left > 0; left -= blanks.size())
            grow.write(blanks.constData(), std::min<qint64>(left, blanks.size()));
    }
    ASSERT_EQ(QFile(atBound).size(), CxfIO::kMaxFileBytes);
    const LogFileWatch mainLog;
    EXPECT_EQ(loaded(atBound), 100);
    EXPECT_TRUE(mainLog.errors().isEmpty()) << mainLog.errors().join('\n').toStdString();

    const QString past = folder.filePath(QStringLiteral("past.cxf"));
    ASSERT_TRUE(QFile::rename(atBound, past));
    ASSERT_TRUE(QFile::resize(past, CxfIO::kMaxFileBytes + 1));
    EXPECT_TRUE(prompts.texts.isEmpty()) << prompts.texts.join('\n').toStdString();
    EXPECT_EQ(loaded(past), -1);
    const QString sentence = QStringLiteral(
        "The file past.cxf is not read: it is larger than 64 MB, far beyond any chart's measurements.");
    EXPECT_TRUE(mainLog.errors().contains(sentence)) << mainLog.errors().join('\n').toStdString();
    EXPECT_EQ(prompts.texts, QStringList { sentence });
}

} // namespace
