// The profile settings model on the real engine and CxF3 layer: the black curve and its custom
// control points, ".sxf" files and their failures, and the settings of a built profile.
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "Kaleon/KLBlackGeneration.h"
#include "KaleonSDKWrapper.h"
#include "LogFileWatch.h"
#include "PrinterProfileFixture.h"
#include "PrinterProfileSettingsModel.h"
#include "QtTestApplication.h"
#include "WorkflowSettings.h"

namespace {

// The initializer runs during static initialisation, so the application is asked for before the
// first test body starts. The pointer is merely what the call returns and is not read below.
const auto* const environment = addQtApplication<QApplication>("PrinterProfile_tests");

struct CurveSpy {
    // The lambda captures this, so a spy has to stay where it was built; its QObject member
    // already rules out copying. That same member is the connection's context object, so the
    // connection ends with the spy and a model that outlives it has nothing left to call.
    explicit CurveSpy(PrinterProfileSettingsModel& model)
    {
        QObject::connect(&model, &PrinterProfileSettingsModel::sgUpdateCurve, &receiver,
            [this](const QList<BlackCoordinate>& curve) { curves.append(curve); });
    }
    QObject receiver;
    QList<QList<BlackCoordinate>> curves;
};

// Plain pairs give the test macros something they can compare exactly and print. The order stays
// (x, y), which in the control points means black first and tone second, so the end point of a
// curve up to 90 reads (90, 100).
QList<QPair<double, double>> pairs(const QList<BlackCoordinate>& points)
{
    QList<QPair<double, double>> out;
    for (const BlackCoordinate& p : points)
        out.append({ p.x(), p.y() });
    return out;
}

// Every field the settings carry into a build and a file.
void expectEqualSettings(const ProfileSettingsInfo& a, const ProfileSettingsInfo& b)
{
    EXPECT_EQ(a.blackStart(), b.blackStart());
    EXPECT_EQ(a.maxBlack(), b.maxBlack());
    EXPECT_EQ(pairs(a.blackCoordinates()), pairs(b.blackCoordinates()));
    EXPECT_EQ(a.neutralizeGray(), b.neutralizeGray());
    EXPECT_EQ(a.saturation(), b.saturation());
    EXPECT_EQ(a.smoothness(), b.smoothness());
    EXPECT_EQ(a.contrast(), b.contrast());
    EXPECT_EQ(a.chromaticAdaptation(), b.chromaticAdaptation());
    EXPECT_EQ(a.blackType(), b.blackType());
    EXPECT_EQ(a.blackWidth(), b.blackWidth());
    EXPECT_EQ(a.iccVersion(), b.iccVersion());
    EXPECT_EQ(a.bitDepth(), b.bitDepth());
    EXPECT_EQ(a.useIntelligentBlack(), b.useIntelligentBlack());
    EXPECT_EQ(a.blackCurveType(), b.blackCurveType());
    EXPECT_EQ(a.aToBTableSize(), b.aToBTableSize());
    EXPECT_EQ(a.bToATableSize(), b.bToATableSize());
    EXPECT_EQ(a.tableType(), b.tableType());
    EXPECT_EQ(a.perceptualType(), b.perceptualType());
    EXPECT_EQ(a.colorSpace(), b.colorSpace());
    EXPECT_DOUBLE_EQ(a.inkLimit(), b.inkLimit());
    EXPECT_EQ(a.profileWhitePointType(), b.profileWhitePointType());
    // The white point is held to a tolerance while the counts, flags and curve points above must
    // match exactly. A difference of 0.00005 in L passes, one of 0.001 does not.
    EXPECT_NEAR(a.profileWhitePoint().L(), b.profileWhitePoint().L(), 1e-4);
    EXPECT_NEAR(a.profileWhitePoint().a(), b.profileWhitePoint().a(), 1e-4);
    EXPECT_NEAR(a.profileWhitePoint().b(), b.profileWhitePoint().b(), 1e-4);
    EXPECT_EQ(a.useMaximumBlack, b.useMaximumBlack);
}

} // namespace

TEST_F(PrinterProfileTest, TheCustomCurveRunsThroughTheControlPointsTheBuildReceives)
{
    // The model works on the fixture's settings through a pointer. Values written straight into
    // settings are therefore its input, but the control points stay empty until updateBlackCurve
    // runs, as the next assertions show.
    PrinterProfileSettingsModel model(CxfWrapper::getInstance(), &settings, &chart, &obc, nullptr);
    CurveSpy spy(model);
    settings.setBlackCurveType(8);
    settings.setBlackStart(30);
    // The fraction is there to pin down the conversion to a whole number: 90.6 has to arrive as 90
    // in the preset request and the last control point. Rounding would give 91 and fail both.
    settings.setMaxBlack(90.6);
    ASSERT_TRUE(model.curvePoints().isEmpty());
    model.updateBlackCurve(0);

    // Seeded from the "Light" preset (black over grey) turned into (black, tone), without the
    // preset's anchor at grey 0, its ends put on the black start and the maximum black.
    const QList<BlackCoordinate> preset = KaleonSDKWrapper::instance()->presetBlackCurve(90, 30, 1);
    // The loop below skips index 0 and then overwrites both ends. Five preset points leave four
    // control points, the number below which the model removes no more.
    ASSERT_GE(preset.size(), 5);
    QList<BlackCoordinate> light;
    for (int i = 1; i < preset.size(); ++i)
        light.append(BlackCoordinate(preset.at(i).y(), preset.at(i).x()));
    light.first().set(0, 30);
    light.last().set(90, 100);
    EXPECT_EQ(pairs(model.curvePoints()), pairs(light));
    EXPECT_EQ(model.curvePoints().first().x(), 0);
    EXPECT_EQ(model.curvePoints().first().y(), 30);
    EXPECT_EQ(model.curvePoints().last().x(), 90);
    EXPECT_EQ(model.curvePoints().last().y(), 100);
    EXPECT_EQ(pairs(settings.blackCoordinates()), pairs(model.curvePoints()));
    ASSERT_EQ(spy.curves.size(), 1);
    const QList<BlackCoordinate>& curve = spy.curves.first();
    // The curve is sampled twice per whole tone, so sample k belongs to tone k / 2 in integer
    // division. Samples 60 and 61 are both tone 30 and still need black 0; sample 62 is tone 31
    // and is the first compared with its predecessor.
    ASSERT_EQ(curve.size(), 200);
    for (int k = 0; k < 200; ++k) {
        EXPECT_EQ(curve.at(k).y(), double(k / 2)) << k;
        // No black below the black start, then rising towards the maximum black at tone 100.
        if (k / 2 <= 30)
            EXPECT_EQ(curve.at(k).x(), 0) << k;
        else
            EXPECT_GE(curve.at(k).x(), curve.at(k - 1).x()) << k;
    }
    // The last sample, k = 199, lies at tone 99 and not at 100. It may therefore fall a little
    // short of the maximum black of 90, hence a range and not an exact value.
    EXPECT_GT(curve.last().x(), 85);
    EXPECT_LE(curve.last().x(), 90);

    // The build takes the same curve as black over grey.
    KLStatus status = KL_FAILURE;
    // The status starts as a failure, so a success afterwards must have been written by the call
    // itself.
    ZVBlackGenerationRef black = KaleonSDKWrapper::instance()->createBlackGen(settings, status);
    ASSERT_EQ(status, KL_SUCCESS);
    ASSERT_NE(black, nullptr);
    const long count = ZVBlackGenerationGetCurveNumberOfPoints(black, &status);
    // The count sizes both buffers and bounds the loop that indexes the control points, so a
    // mismatch has to stop the test here.
    ASSERT_EQ(count, model.curvePoints().size());
    std::vector<double> grey(static_cast<size_t>(count)), amount(static_cast<size_t>(count));
    ZVBlackGenerationGetCurvePoints(black, grey.data(), amount.data(), count, &status);
    // The points have been copied into the two vectors by now, so the comparisons below do not
    // need the engine's object any more.
    ZVBlackGenerationRelease(black);
    for (long i = 0; i < count; ++i) {
        // The axes change places on the way to the engine: a control point (0, 30) becomes grey 30
        // with amount 0, and (90, 100) becomes grey 100 with amount 90.
        EXPECT_EQ(grey[size_t(i)], model.curvePoints().at(int(i)).y()) << i;
        EXPECT_EQ(amount[size_t(i)], model.curvePoints().at(int(i)).x()) << i;
    }
    EXPECT_EQ(grey.front(), 30);
    EXPECT_EQ(amount.back(), 90);

    // A preset type keeps the control points and stores its own curve.
    const QList<QPair<double, double>> custom = pairs(model.curvePoints());
    // The type is changed through the model and not in the settings, because the model is what
    // refreshes the stored coordinates. Control points and stored coordinates part ways here: the
    // former wait for a return to type 8.
    model.setBlackCurveType(4);
    EXPECT_EQ(pairs(model.curvePoints()), custom);
    EXPECT_EQ(pairs(settings.blackCoordinates()), pairs(KaleonSDKWrapper::instance()->presetBlackCurve(90, 30, 4)));

    // Black start 0: the stored points keep their first point.
    model.setBlackCurveType(8);
    model.setBlackStart(0);
    EXPECT_EQ(settings.blackCoordinates().first().y(), 0);
    EXPECT_EQ(settings.blackCoordinates().size(), model.curvePoints().size());
    EXPECT_EQ(spy.curves.last().size(), 200);
}

TEST_F(PrinterProfileTest, ControlPointEditsKeepTheirRules)
{
    PrinterProfileSettingsModel model(CxfWrapper::getInstance(), &settings, &chart, &obc, nullptr);
    settings.setBlackCurveType(8);
    model.updateBlackCurve(0);
    const QList<QPair<double, double>> start = pairs(model.curvePoints());
    // Index 2 is read below, and the closing part of the test needs at least four points to reach
    // the removal floor.
    ASSERT_GE(start.size(), 4);
    QSignalSpy selected(&model, &PrinterProfileSettingsModel::sgSelectKLPoint);
    QSignalSpy updated(&model, &PrinterProfileSettingsModel::sgProfileSettingsUpdated);

    struct Refused {
        const char* why;
        int x;
        int y;
    };
    const int takenX = int(start.at(2).first);
    const int takenY = int(start.at(2).second);
    // The three candidates stand for different rules: a black value already in use, a tone already
    // in use, and a place ahead of the second point. A refusal is silent, with neither a selection
    // nor an update signal, so a caller can tell it from the missing signals alone.
    for (const Refused& r : { Refused { "x present", takenX, 97 }, Refused { "y present", 99, takenY },
             Refused { "before the second point", 1, 1 } }) {
        SCOPED_TRACE(r.why);
        model.addCurvePoint(r.x, r.y);
        EXPECT_EQ(pairs(model.curvePoints()), start);
        EXPECT_EQ(selected.count(), 0);
        EXPECT_EQ(updated.count(), 0);
    }

    // A free point lands by its tone value.
    int freeY = 0;
    // The search goes down from 99 to the first whole tone that no control point holds and that
    // lies above the second point. Setting freeY also ends the loop; a value still 0 afterwards
    // means that no tone was free.
    for (int y = 99; y > 0 && !freeY; --y) {
        bool used = false;
        for (const auto& p : start)
            used = used || int(p.second) == y;
        if (!used && y > start.at(1).second)
            freeY = y;
    }
    ASSERT_GT(freeY, 0);
    int expected = 0;
    // The new index equals the number of points at or below the new tone. With tones 30, 45, 70
    // and 100 and a free tone of 99, three points come before it, so it lands at index 3 and the
    // end point moves to 4.
    for (const auto& p : start)
        expected += p.second <= freeY ? 1 : 0;
    model.addCurvePoint(89, freeY);
    ASSERT_EQ(model.curvePoints().size(), start.size() + 1);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), expected);
    EXPECT_EQ(model.curvePoints().at(expected).y(), freeY);
    EXPECT_EQ(updated.count(), 1);

    model.changeCurvePoint(expected, 70, freeY);
    EXPECT_EQ(model.curvePoints().at(expected).x(), 70);
    EXPECT_EQ(updated.count(), 2);
    // An index beyond the list is ignored without a signal, so the update count stays at 2.
    model.changeCurvePoint(99, 1, 1);
    EXPECT_EQ(updated.count(), 2);

    model.removeCurvePoint(expected);
    EXPECT_EQ(pairs(model.curvePoints()), start);
    EXPECT_EQ(updated.count(), 3);
    // Removing index 1 again and again shortens the list until four points are left. The loop ends
    // only because the model accepts that index while more than four remain.
    while (model.curvePoints().size() > 4)
        model.removeCurvePoint(1);
    // How many removals the loop made depends on the length of the preset, so the floor is checked
    // against a fresh count and not a fixed number.
    const int before = updated.count();
    model.removeCurvePoint(1);
    EXPECT_EQ(model.curvePoints().size(), 4);
    EXPECT_EQ(updated.count(), before);
}

TEST_F(PrinterProfileTest, SettingsFilesRoundTripAndReportTheirFailures)
{
    PrinterProfileSettingsModel model(CxfWrapper::getInstance(), &settings, &chart, &obc, nullptr);
    settings.setSaturation(71);
    settings.setContrast(33);
    settings.setBlackStart(22);
    settings.setMaxBlack(95);
    settings.setBlackCurveType(2);
    settings.setInkLimit(330);
    settings.setIccVersion(2);
    settings.setTableType(2);
    settings.setProfileWhitePointType(1);
    settings.setProfileWhitePoint(ZVCT::LabColorValue(95, 1, -3, kZVIlluminantD50, kZVObserver2Degree));
    // This brings the stored black coordinates in line with the type, black start and maximum set
    // above. The file is then written from a consistent set of values.
    model.updateBlackCurve(0);
    const QString file = path(QStringLiteral("Glossy Paper.sxf"));
    ASSERT_TRUE(model.saveProfileSettingsFile(file)) << logged().toStdString();
    EXPECT_EQ(WorkflowSettings::instance()->lastUsedProfileConfiguration(), file);

    // The reader fills a settings object of its own, so equality with the saved one has to come
    // through the file.
    ProfileSettingsInfo back;
    PrinterProfileSettingsModel reader(CxfWrapper::getInstance(), &back, &chart, &obc, nullptr);
    QSignalSpy animated(&reader, &PrinterProfileSettingsModel::sgAnimateUpdate);
    ASSERT_TRUE(reader.loadProfileSettingsFile(file, true)) << logged().toStdString();
    expectEqualSettings(settings, back);
    EXPECT_EQ(animated.count(), 1);
    // The custom curve keeps its control points, its black start and its maximum black.
    model.setBlackCurveType(8);
    ASSERT_TRUE(model.saveProfileSettingsFile(file)) << logged().toStdString();
    ASSERT_TRUE(reader.loadProfileSettingsFile(file, true)) << logged().toStdString();
    expectEqualSettings(settings, back);
    EXPECT_EQ(back.blackStart(), 22);
    EXPECT_EQ(back.maxBlack(), 95);

    // The content is well-formed XML without any settings in it. Loading therefore gets past
    // finding and reading the file and fails at the de-serializing stage.
    QFile junk(path(QStringLiteral("junk.sxf")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("<?xml version=\"1.0\"?><nothing/>");
    junk.close();
    struct Failure {
        std::function<bool()> op;
        QString line;
    };
    const QString missing = path(QStringLiteral("missing.sxf"));
    // The operations stop at successive stages: no name, no writable target, no file, no readable
    // content, no settings in the content. The folder path serves for the fourth because it
    // exists, and so passes the search for the file, but cannot be read as one.
    const Failure failures[] = {
        { [&] { return model.saveProfileSettingsFile(QString()); }, QStringLiteral("Empty save file name") },
        // No file can be made in /proc, whoever runs the test.
        { [&] { return model.saveProfileSettingsFile(QStringLiteral("/proc/Glossy Paper.sxf")); },
            QStringLiteral("Could not save file, error opening file. filename: /proc/Glossy Paper.sxf") },
        { [&] { return model.loadProfileSettingsFile(missing, true); },
            QStringLiteral("Profile Configuration file not found - %1").arg(missing) },
        { [&] { return model.loadProfileSettingsFile(folder.path(), true); },
            QStringLiteral("Failed to read profile configuration file - %1").arg(folder.path()) },
        { [&] { return model.loadProfileSettingsFile(junk.fileName(), true); },
            QStringLiteral("Failed to de-serialize profile configuration from - %1").arg(junk.fileName()) },
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.line.toStdString());
        // The watch is made anew before the operation runs, so a line logged by an earlier failure
        // is not meant to satisfy this one.
        const LogFileWatch mainLog;
        EXPECT_FALSE(failure.op());
        EXPECT_TRUE(mainLog.contains(failure.line)) << mainLog.added().toStdString();
    }
    // Failed saves and loads leave the remembered configuration alone; it still names the last
    // file that worked.
    EXPECT_EQ(WorkflowSettings::instance()->lastUsedProfileConfiguration(), file);
}

TEST_F(PrinterProfileTest, ABuiltProfileGivesBackItsSettings)
{
    measureCmykChart(chart, 200);
    settings.setSaturation(64);
    settings.setBlackCurveType(5);
    settings.setIccVersion(2);
    const QString profile = path(QStringLiteral("built.icc"));
    KLStatus status = -1;
    ASSERT_TRUE(
        KaleonSDKWrapper::instance()->createPrinterProfile(profile, settings, lighting, chart, chart.patches(), status))
        << logged().toStdString();

    // A separate settings object receives the values, so what is compared below was read from the
    // profile and not left over from the build.
    ProfileSettingsInfo back;
    PrinterProfileSettingsModel model(CxfWrapper::getInstance(), &back, &chart, &obc, nullptr);
    QSignalSpy shown(&model, &PrinterProfileSettingsModel::sgShowBlackgenerationControls);
    ASSERT_TRUE(model.loadFromProfile(profile)) << logged().toStdString();
    EXPECT_EQ(back.saturation(), 64);
    EXPECT_EQ(back.blackCurveType(), 5);
    EXPECT_EQ(back.iccVersion(), 2);
    EXPECT_EQ(back.colorSpace(), 1);
    ASSERT_EQ(shown.count(), 1);
    EXPECT_TRUE(shown.at(0).at(0).toBool());

    // A profile of other software carries no settings and says nothing.
    const LogFileWatch mainLog;
    EXPECT_FALSE(model.updateFromProfile(QString::fromLatin1(foreignCmykProfile())));
    EXPECT_TRUE(mainLog.errors().isEmpty());
}
