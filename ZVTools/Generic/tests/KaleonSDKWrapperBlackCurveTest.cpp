#include "EngineWrapperTestSupport.h"
#include "Kaleon/KLBlackGeneration.h"

namespace {

class KaleonSDKWrapperBlackCurveTest : public EngineWrapperTest {
protected:
    KaleonSDKWrapper* wrapper() { return KaleonSDKWrapper::instance(); }
};

TEST_F(KaleonSDKWrapperBlackCurveTest, PresetCurveIsTheEnginesPreset)
{
    // What the settings model asks for when it resets.
    const QList<BlackCoordinate> curve = wrapper()->presetBlackCurve(100, 30.0, 4);
    const double* x = nullptr;
    const double* y = nullptr;
    long count = 0;
    ASSERT_EQ(ZVBlackGenerationGetPresetBlackCurve(30.0, 100.0, 4, &x, &y, &count), KL_SUCCESS);
    ASSERT_EQ(curve.size(), count);
    for (int i = 0; i < curve.size(); ++i) {
        EXPECT_EQ(curve[i].x(), x[i]);
        EXPECT_EQ(curve[i].y(), y[i]);
    }
    EXPECT_EQ(curve.last().y(), 100.0);
    EXPECT_TRUE(logLines().isEmpty());
}

TEST_F(KaleonSDKWrapperBlackCurveTest, FailedPresetGivesAnEmptyCurveAndOneErrorLine)
{
    struct Case {
        int type;
        int maximum;
        const char* failure;
    } cases[] = {
        { 9, 100, nullptr }, // passed on as -1, which has no preset
        { -3, 100, nullptr },
        { 4, 150, nullptr },
        { 4, 100, "ZVBlackGenerationGetPresetBlackCurve" },
    };
    for (const Case& c : cases) {
        Logger::resetForTests();
        QFile::remove(PathUtilities::logFolder() + QStringLiteral("/") + logName("Logger.txt"));
        if (c.failure)
            KLTestFailNextCall(c.failure, KL_MEM_ALLOC_ERROR);
        EXPECT_TRUE(wrapper()->presetBlackCurve(c.maximum, 30.0, c.type).isEmpty()) << c.type;
        const QStringList lines = logLines();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" : Failed to obtain black curve points")))
            << lines[0].toStdString();
        EXPECT_TRUE(lines[0].contains(QStringLiteral("ERROR")));
    }
}

TEST_F(KaleonSDKWrapperBlackCurveTest, InterpolationAsTheSettingsModelsUseIt)
{
    const QList<BlackCoordinate> curve = wrapper()->presetBlackCurve(90, 20.0, 3);
    ASSERT_FALSE(curve.isEmpty());
    QVector<double> x, y;
    for (const BlackCoordinate& point : curve) {
        x << point.x();
        y << point.y();
    }
    // The 200 queries 0, 0, 1, 1, ..., 99, 99.
    QVector<double> query(200), result(200, -1);
    for (int k = 0; k < query.size(); ++k)
        query[k] = k / 2;
    ASSERT_EQ(wrapper()->blackCurveInterpolation(
                  x.constData(), y.constData(), x.size(), query.constData(), result.data(), query.size()),
        KL_SUCCESS);
    for (int k = 0; k < 40; ++k)
        EXPECT_EQ(result[k], 0.0) << "no black below the start, query " << query[k];
    for (int k = 2; k < result.size(); k += 2) {
        EXPECT_EQ(result[k], result[k + 1]);
        EXPECT_GE(result[k], result[k - 2]);
    }
    EXPECT_GT(result[199], 80.0);
    EXPECT_LE(result[199], 90.0);

    const double falling[] = { 50, 10 };
    EXPECT_EQ(
        wrapper()->blackCurveInterpolation(falling, falling, 2, query.constData(), result.data(), 1), KL_BAD_VALUE);
    EXPECT_TRUE(logLines().isEmpty()) << "the caller decides what a failure means";
}

} // namespace
