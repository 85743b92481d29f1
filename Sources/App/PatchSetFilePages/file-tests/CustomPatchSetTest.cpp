/*
 * Checks the custom patch set model and its view against measurement files written by the tests
 * themselves. The fixture starts a workflow, records prompts instead of showing them and writes
 * small CMYK charts with computed spectra. The expected display colours are worked out separately
 * from the same spectra and compared with the targets the model sets. The tests cover the choice
 * of condition, a load without a profile, and the files the view refuses.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "AssetFileTestSession.h"
#include "CmykColorValue.h"
#include "CustomPatchSetModel.h"
#include "CustomPatchSetView.h"
#include "Cxf3MeasurementFile1_1.h"
#include "DataAnalysisModel.h"
#include "LabColorValue.h"
#include "LogFileWatch.h"
#include "LogLines.h"
#include "MeasuredColorValue.h"
#include "PrinterOptionTables.h"
#include "QtTestApplication.h"
#include "ReaderWarmUp.h"
#include "SpectralColorValue.h"
#include "SyntheticPrint.h"
#include "TestChartInfo.h"
#include "UnwrittenFiles.h"
#include "WorkflowPages.h"

namespace {

// The constant exists for its initialiser, which runs before main and so adds the application
// before any test starts.
const auto* const environment = addQtApplication<QApplication>("PatchSetFilePages_tests");

// Stands in for the real prompts: each call is recorded and answered with Ok at once, so no test
// waits for a user. Entries at the same index of the lists belong to one prompt.
class Prompts : public PromptService {
public:
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        icons << icon;
        titles << title;
        texts << text;
        return QMessageBox::Ok;
    }
    QList<QMessageBox::Icon> icons;
    QStringList titles;
    QStringList texts;
};

QString displayProfile()
{
    return QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc");
}

QVector<double> spectrum(int patch, int condition)
{
    QVector<double> samples(36);
    // The samples stay between 0.05 and 0.95 and shift with patch and condition, so taking the
    // wrong one shows up in the colours. Patch 0, condition 0, sample 0 gives 0.05 + 0.9 *
    // sin(0.3), about 0.316.
    for (int i = 0; i < 36; ++i)
        samples[i] = 0.05 + 0.9 * std::fabs(std::sin(0.3 * (patch + 1) + 0.05 * i + 0.9 * condition));
    return samples;
}

// The display RGB the model should give a spectrum: its D50 Lab value through the profile.
QVector<double> expectedRgb(const QVector<double>& samples)
{
    // 36 samples from 380 in steps of 10 end at 730. The count has to agree with the one in
    // spectrum().
    ZVCT::SpectralColorValue spectral(samples, ZVCT::SpectralRange(36, 380, 10), eCalibrationStandardZVGA);
    ZVCT::LabColorValue lab;
    QVector<double> rgb;
    if (!spectral.convertTo(lab, kZVIlluminantD50, kZVObserver2Degree)
        || !lab.convertWithProfile(displayProfile(), rgb))
        return {};
    return rgb;
}

QVector<double> rgbTarget(const ZVCT::Patch& patch)
{
    ZVCT::ColorValue* value = nullptr;
    // Empty when the patch has no RGB target, which near() never accepts as a match.
    return patch.targetColor(kZVColorSpaceRGB, value) && value ? value->coordinates() : QVector<double>();
}

bool near(const QVector<double>& a, const QVector<double>& b)
{
    // Two empty lists do not count as near; otherwise a failed conversion on both sides would pass
    // as agreement.
    if (a.size() != b.size() || a.isEmpty())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (std::fabs(a[i] - b[i]) > 1e-6)
            return false;
    return true;
}

class CustomPatchSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        log = AssetFileTestSession::begin(lines, prompts);
        ASSERT_TRUE(AssetFileTestSession::startWorkflow(eWorkflowPrinterProfileEasy));
        ASSERT_TRUE(warmUpMeasurementReader());
        // Counted after the warm-up, so handles the reader opens there are part of the baseline
        // that TearDown hands to the session's end.
        handles = KLTestLiveHandleCount();
        WorkflowPages::instance().dataAnalysisModel = &analysis;
    }
    void TearDown() override
    {
        // The shared pointer refers to a member of this fixture and must not outlive it.
        WorkflowPages::instance().dataAnalysisModel = nullptr;
        AssetFileTestSession::end(log, lines, handles);
    }

    // A CMYK chart of three patches, each measured in the conditions given, written as a format
    // 1.1 measurement file.
    QString writeMeasurements(const QString& name, const QList<eIlluminationMode>& modes = { eIlluminationM2 })
    {
        TestChartInfo chart;
        chart.setColorSpace(TestChartColorSpaceCMYK);
        chart.setMeasurementDevice(1);
        chart.setCalibrationStandard(eCalibrationStandardZVGA, eWorkflowPrinterProfileEasy);
        QList<ZVCT::Patch> patches;
        for (int i = 0; i < 3; ++i) {
            ZVCT::Patch patch;
            // The first ink runs 0, 10, 20 over the three patches, which keeps their targets
            // distinct.
            patch.addTargetColor(new ZVCT::CmykColorValue(QVector<double> { 10.0 * i, 20, 30, 40 }));
            for (eIlluminationMode mode : modes)
                addSpectrum(patch, mode, spectrum(i, mode));
            patches.append(patch);
        }
        chart.setPatches(patches, QStringLiteral("All"));
        const QString file = folder.filePath(name);
        std::unique_ptr<Cxf3MeasurementFile> out(Cxf3MeasurementFile::createForSave(file, true, 3));
        auto* writer = dynamic_cast<Cxf3MeasurementFile1_1*>(out.get());
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void.
        // The cast gives null for a null or different writer, which fails here too.
        EXPECT_TRUE(writer && writer->saveChartAndWrite(chart, {})) << lines.take().join("\n").toStdString();
        return file;
    }

    QTemporaryDir folder;
    LogStream* log = nullptr;
    LogLines lines;
    Prompts prompts;
    long handles = 0;
    DataAnalysisModel analysis { nullptr, nullptr, nullptr, nullptr };
};

TEST_F(CustomPatchSetTest, EachPatchTakesTheFirstListedConditionThroughTheDisplayProfile)
{
    struct Case {
        QList<eIlluminationMode> measured;
        eIlluminationMode taken;
    };
    // In each case the condition expected is the one the program lists first. M2 is taken only
    // when it stands alone.
    const QList<Case> cases { { { eIlluminationM0, eIlluminationM2 }, eIlluminationM0 },
        { { eIlluminationM2 }, eIlluminationM2 }, { { eIlluminationM1, eIlluminationM2 }, eIlluminationM1 } };
    for (const Case& c : cases) {
        const QString file = writeMeasurements(QStringLiteral("a.b.mxf"), c.measured);
        CustomPatchSetModel model(nullptr);
        model.setTargetColorProfilePath(displayProfile());
        QSignalSpy changed(&model, &BasePatchSetModel::sgPatchesChanged);

        ASSERT_TRUE(model.loadPatchesFromMeasurementFile(file)) << c.taken;
        EXPECT_EQ(changed.count(), 1);
        // The file is "a.b.mxf": the set's name ends at the first dot, not at the extension.
        EXPECT_EQ(model.patchSetName(), QStringLiteral("a"));
        ASSERT_EQ(model.patches().size(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(near(rgbTarget(model.patches()[i]), expectedRgb(spectrum(i, c.taken)))) << c.taken << i;
        // The chart's own CMYK targets stay beside the display values.
        ZVCT::ColorValue* cmyk = nullptr;
        EXPECT_TRUE(model.patches()[1].targetColor(kZVColorSpaceCMYK, cmyk) && cmyk);
        // The fixture's analysis model shows that the load also passed on a condition for data set
        // 1.
        EXPECT_NE(analysis.getSelectedMeasurementCondition(1), eIlluminationUnknown);
    }
}

TEST_F(CustomPatchSetTest, WithoutAProfileTheFilesPatchesStayButNothingIsAnnounced)
{
    const QString file = writeMeasurements(QStringLiteral("first.mxf"));
    CustomPatchSetModel model(nullptr);
    QSignalSpy changed(&model, &BasePatchSetModel::sgPatchesChanged);
    LogFileWatch mainLog;

    // The model has no target profile, so the conversion of the first patch fails, after the name
    // and patches have been taken over.
    EXPECT_FALSE(model.loadPatchesFromMeasurementFile(file));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(model.patchSetName(), QStringLiteral("first"));
    EXPECT_EQ(model.patches().size(), 3);
    EXPECT_TRUE(rgbTarget(model.patches()[0]).isEmpty());
    // The load stops at the first patch that fails, so one line is expected, not one for each of
    // the three.
    EXPECT_EQ(mainLog.errors(),
        QStringList { QStringLiteral("Failed to convert LAB values to profile color space. Profiler[  ]") });
}

TEST_F(CustomPatchSetTest, TheViewRefusesWhatIsNoReadableMeasurementFile)
{
    // The upper-case extension checks that the view ignores case. The copy below holds the same
    // bytes as .cxf and must be refused for its name alone.
    const QString good = writeMeasurements(QStringLiteral("good.MXF"));
    const QString asCxf = folder.filePath(QStringLiteral("good.cxf"));
    ASSERT_TRUE(QFile::copy(good, asCxf));
    const QString text = folder.filePath(QStringLiteral("notes.mxf"));
    {
        QFile out(text);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("not a colour document\n");
    }
    const QString missing = folder.filePath(QStringLiteral("missing.mxf"));
    const QString fifoPath = folder.filePath(QStringLiteral("pipe.mxf"));
    // A plain blocking open of a pipe without a writer would hang, so this case also shows that
    // the view returns from it.
    VelquorTest::UnwrittenFifo fifo(QFile::encodeName(fifoPath).toStdString());
    ASSERT_TRUE(fifo.made());

    CustomPatchSetModel model(nullptr);
    model.setTargetColorProfilePath(displayProfile());
    CustomPatchSetView view(&model, nullptr);
    QStringList shown;
    QObject::connect(
        &view, &BasePatchSetView::sgViewPatchesChanged, [&shown](QString name, PatchList_t&) { shown.append(name); });

    struct Case {
        QString path;
        bool accepted;
        QString message;
    };
    // The accepted file has to come last: the refused cases expect an empty model, which holds
    // only until a load succeeds.
    const QList<Case> cases {
        { asCxf, false, QStringLiteral("Invalid measurement file") },
        { text, false, QStringLiteral("Invalid measurement file") },
        { missing, false, QStringLiteral("Unable to open %1 file").arg(missing) },
        // The door's sentence, from the one open the model then reads.
        { fifoPath, false,
            QStringLiteral("The file pipe.mxf is not read: it is no plain file, so its size cannot be checked.") },
        // Without its leading separator the path is opened with one.
        { good.mid(1), true, QString() },
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a message left from the one before cannot satisfy the check.
        prompts.texts.clear();
        prompts.icons.clear();
        EXPECT_EQ(view.loadMeasurementFile(c.path), c.accepted) << c.path.toStdString();
        if (c.accepted) {
            EXPECT_TRUE(prompts.texts.isEmpty());
        } else {
            EXPECT_EQ(prompts.texts, QStringList { c.message });
            // value(0) gives a default when no prompt came, so the test fails here instead of
            // reading outside the list.
            EXPECT_EQ(prompts.icons.value(0), QMessageBox::Warning);
            // A refused file leaves the model as it was.
            EXPECT_TRUE(model.patches().isEmpty());
        }
        // The wait cursor must be gone after refusals and success alike.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(model.patchSetName(), QStringLiteral("good"));
    EXPECT_EQ(model.patches().size(), 3);
    // One entry for all five attempts: the view announced the accepted file once and none of the
    // refused ones.
    EXPECT_EQ(shown, QStringList { QStringLiteral("good") });
}

} // namespace
