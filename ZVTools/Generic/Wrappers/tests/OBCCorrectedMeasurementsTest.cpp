// Optical-brightener corrected measurements through the wrapper: copies of the chart's patches with
// only their corrected M2, and each refusal with the output list left as it was.
#include "KaleonSDKWrapper.h"
#include "LabColorValue.h"
#include "MeasuredColorValue.h"
#include "Patch.h"
#include "SpectralColorValue.h"
#include "WrappersTestSupport.h"

namespace {

constexpr int kSamples = 36;

QVector<double> flat(double level)
{
    return QVector<double>(kSamples, level);
}

// Extra reflection from 400 to 460 nm, as a brightened paper shows under M0 only.
QVector<double> withBump(QVector<double> s, double height)
{
    for (int i = 2; i <= 8; ++i)
        s[i] += height;
    return s;
}

ZVCT::SpectralColorValue* spectral(const QVector<double>& samples)
{
    return new ZVCT::SpectralColorValue(samples, eCalibrationStandardZVGA);
}

QVector<double> samplesOf(const ZVCT::Patch& patch, eIlluminationMode mode)
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    ZVCT::ColorValue* value = nullptr;
    if (!patch.measuredColor(mode, measured) || !measured->colorValueByIndex(0, value))
        return {};
    return value->coordinates();
}

class OBCCorrectedMeasurementsTest : public WrappersTest {
protected:
    // A chart of a brightened paper, a grey of the same paper, a patch without fluorescence and
    // one also measured in M1; the samples of M0 and M2 are kept for the checks.
    void SetUp() override
    {
        WrappersTest::SetUp();
        addChartPatch(withBump(flat(0.88), 0.08), flat(0.88));
        addChartPatch(withBump(flat(0.45), 0.04), flat(0.45));
        addChartPatch(flat(0.2), flat(0.2));
        addChartPatch(withBump(flat(0.6), 0.02), flat(0.6));
        chart.last().addMeasuredColor(eIlluminationM1, spectral(flat(0.61)));
        // The grey chart: N8, N6.5, N5, N3.5 of one row each, each with its M2 and M0.
        for (double level : { 0.6, 0.37, 0.19, 0.09 }) {
            ZVCT::Patch grey;
            grey.addMeasuredColor(eIlluminationM2, spectral(flat(level)));
            grey.addMeasuredColor(eIlluminationM0, spectral(withBump(flat(level), 0.03)));
            greys.append(grey);
        }
        // What the output list held before; a refusal must leave it so.
        ZVCT::Patch old;
        old.location().sampleId = 99;
        output.append(old);
    }

    void TearDown() override
    {
        chart.clear();
        greys.clear();
        output.clear();
        WrappersTest::TearDown();
    }

    void addChartPatch(const QVector<double>& m0, const QVector<double>& m2)
    {
        ZVCT::Patch patch;
        patch.location().sampleId = chart.size() + 1;
        patch.addMeasuredColor(eIlluminationM0, spectral(m0));
        patch.addMeasuredColor(eIlluminationM2, spectral(m2));
        chart.append(patch);
        m0Samples.append(m0);
        m2Samples.append(m2);
    }

    bool correct() { return KaleonSDKWrapper::instance()->getOBCCorrectedMeasurements(chart, greys, rows, 4, output); }

    void expectRefused(const QString& line)
    {
        const int before = logLines().size();
        EXPECT_FALSE(correct());
        const QStringList lines = logLines();
        ASSERT_EQ(lines.size(), before + 1) << line.toStdString();
        EXPECT_TRUE(lines.last().contains(line)) << lines.last().toStdString();
        ASSERT_EQ(output.size(), 1);
        EXPECT_EQ(output.first().location().sampleId, 99);
    }

    QList<ZVCT::Patch> chart, greys, output;
    QList<QVector<double>> m0Samples, m2Samples;
    int rows[4] = { 0, 0, 0, 0 };
};

} // namespace

TEST_F(OBCCorrectedMeasurementsTest, OutputHoldsCopiesWithOnlyTheCorrectedM2)
{
    ASSERT_TRUE(correct());
    ASSERT_EQ(output.size(), chart.size());
    double share = -1;
    for (int i = 0; i < chart.size(); ++i) {
        const ZVCT::Patch& patch = output[i];
        EXPECT_EQ(patch.location().sampleId, i + 1);
        ASSERT_EQ(patch.measuredColors().size(), 1) << "patch " << i;
        ZVCT::MeasuredColorValue* only = nullptr;
        ASSERT_TRUE(patch.measuredColorByIndex(0, only));
        EXPECT_EQ(only->measurementCondition(), eIlluminationM2);

        // M2 plus one share of the patch's own fluorescence, the same share for every patch.
        const QVector<double> got = samplesOf(patch, eIlluminationM2);
        ASSERT_EQ(got.size(), kSamples);
        for (int s = 0; s < kSamples; ++s) {
            const double fluorescence = std::max(0.0, m0Samples[i][s] - m2Samples[i][s]);
            if (fluorescence == 0.0) {
                EXPECT_DOUBLE_EQ(got[s], m2Samples[i][s]) << "patch " << i << " sample " << s;
                continue;
            }
            const double own = (got[s] - m2Samples[i][s]) / fluorescence;
            if (share < 0)
                share = own;
            EXPECT_NEAR(own, share, 1e-9) << "patch " << i << " sample " << s;
        }
    }
    EXPECT_GT(share, 0.0);
    // The measured list is untouched.
    EXPECT_EQ(chart.last().measuredColors().size(), 3);
    EXPECT_EQ(samplesOf(chart.first(), eIlluminationM0), m0Samples.first());
}

TEST_F(OBCCorrectedMeasurementsTest, MissingMeasurementsAreRefused)
{
    // Every patch has M0, one lacks M2.
    ZVCT::Patch onlyM0;
    onlyM0.addMeasuredColor(eIlluminationM0, spectral(flat(0.5)));
    chart.append(onlyM0);
    expectRefused(QStringLiteral("KaleonSDKWrapper::getOBCCorrectedMeasurements(): Error extracting M2 measurements."));

    chart.last().clearMeasurements();
    chart.last().addMeasuredColor(eIlluminationM2, spectral(flat(0.5)));
    expectRefused(QStringLiteral("KaleonSDKWrapper::getOBCCorrectedMeasurements(): Error extracting M0 measurements."));
}

TEST_F(OBCCorrectedMeasurementsTest, GreysWithoutTheirPairAreRefused)
{
    const QString line
        = QStringLiteral("KaleonSDKWrapper::getOBCCorrectedMeasurements(): Error combining gray measurements.");
    // One grey patch measured only in M2 would leave the engine a spectrum short.
    greys[2].clearMeasurements();
    greys[2].addMeasuredColor(eIlluminationM2, spectral(flat(0.19)));
    expectRefused(line);

    for (ZVCT::Patch& grey : greys)
        grey.clearMeasurements();
    expectRefused(line);
}

TEST_F(OBCCorrectedMeasurementsTest, EngineRefusalsNameTheirStatus)
{
    const QString prefix = QStringLiteral(
        "KaleonSDKWrapper::getOBCCorrectedMeasurements(): ZVOpticalBrightenerSpectralValuesCreate() failed. Error "
        "Code: %1");
    // A matched row beyond the grey chart's single row.
    rows[1] = 1;
    expectRefused(prefix.arg(KL_OUT_OF_RANGE));
    rows[1] = 0;

    // An M2 measured as Lab only is no spectrum.
    chart[2].clearMeasurements();
    chart[2].addMeasuredColor(eIlluminationM0, spectral(flat(0.2)));
    chart[2].addMeasuredColor(eIlluminationM2, new ZVCT::LabColorValue(50, 0, 0, kZVIlluminantD50, kZVObserver2Degree));
    expectRefused(prefix.arg(KL_WRONG_NUM_SPECTRALS));
}

TEST_F(OBCCorrectedMeasurementsTest, AnEngineFailureLeavesTheOutput)
{
    KLTestFailNextCall("ZVOpticalBrightenerSpectralValuesCreate", KL_MEM_ALLOC_ERROR);
    expectRefused(QStringLiteral(
        "KaleonSDKWrapper::getOBCCorrectedMeasurements(): ZVOpticalBrightenerSpectralValuesCreate() failed. Error "
        "Code: 26"));
    ASSERT_TRUE(correct());
    EXPECT_EQ(output.size(), chart.size());
}
