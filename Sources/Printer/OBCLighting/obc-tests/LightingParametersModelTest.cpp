/*
 * Exercises LightingParametersModel through real files, checking its getters, the LightingInfo it
 * writes to, its signals and the lines it logs. The cases go from built-in illuminants and colour
 * temperature to plain-text readings, lighting files and the folder of saved ambient measurements.
 * That folder and the last-selection setting outlive a single test, so the fixture resets them
 * before each one. Illuminant types are numbered 0 for a standard illuminant, 1 for a colour
 * temperature and 2 for a measured spectrum.
 */
#include "LightingParametersModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

#include "CalibrationStandardTables.h"
#include "Customization.h"
#include "CxfWrapper.h"
#include "LightingInfo.h"
#include "LogFileWatch.h"
#include "MeasuredColorValue.h"
#include "SpectralColorValue.h"
#include "WorkflowSettings.h"
#include "XYZColorValue.h"
#include "YxyColorValue.h"

namespace {

// A failed ASSERT leaves just this helper, not the calling test. The file is flushed and closed
// when it goes out of scope, so the model can read it straight after the call.
void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QVector<double> coordinatesIn(const ZVCT::MeasuredColorValue& measured, ZVColorSpace space)
{
    // A missing colour space gives an empty vector, so callers fail on a size check instead of
    // following a null pointer.
    ZVCT::ColorValue* value = nullptr;
    return measured.colorValue(space, value) && value ? value->coordinates() : QVector<double>();
}

// A smooth lamp curve of 36 samples, scaled from base.
QVector<double> lampCurve(double base)
{
    QVector<double> samples;
    // The factor climbs from 0.3 at sample 0 to 1.0 at sample 35, so base is the highest value of
    // the curve.
    for (int i = 0; i < 36; ++i)
        samples << base * (0.3 + 0.02 * i);
    return samples;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own temporary
// folder, LightingInfo and model.
class LightingModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Clears files left by an interrupted run, whose TearDown did not happen; leftovers would
        // upset the tests that compare the list of saved names.
        QDir(LightingParametersModel::ambientFolder()).removeRecursively();
        QDir().mkpath(LightingParametersModel::ambientFolder());
        // The settings object is a singleton, so a name chosen in one test would otherwise still
        // be there in the next.
        WorkflowSettings::instance()->setLastIlluminantSelectionFile(QStringLiteral("None"));
    }
    void TearDown() override { QDir(LightingParametersModel::ambientFolder()).removeRecursively(); }

    QString path(const QString& name) const { return folder.filePath(name); }
    // A saved ambient measurement of a lamp.
    void saveAmbient(const QString& name, double base)
    {
        // The name is given without a suffix; the same bare name is what the model lists and
        // selects by.
        ZVCT::MeasuredColorValue measured(eIlluminationAmbient, nullptr);
        measured.addColorValue(new ZVCT::SpectralColorValue(lampCurve(base), eCalibrationStandardZVGA));
        ASSERT_TRUE(
            saveMeasuredColorAsText(measured, QDir(LightingParametersModel::ambientFolder()).filePath(name + ".cxf")));
    }

    QTemporaryDir folder;
    // Declared before the model, which is given its address: members are built in this order and
    // destroyed in reverse, so the lighting outlives the model.
    LightingInfo lighting;
    LightingParametersModel model { CxfWrapper::getInstance(), nullptr, &lighting };
};

TEST_F(LightingModelTest, StartsWithD50AndOffersTwelveStandardIlluminants)
{
    // Nothing has been selected yet, so D50 must come from constructing the model. Its id is 1,
    // and -1 means that no colour temperature applies.
    EXPECT_EQ(lighting.viewIlluminant.name(), QString("CIE Illuminant D50"));
    EXPECT_EQ(model.illuminantType(), 0);
    EXPECT_EQ(model.standardIlluminant(), 1);
    EXPECT_EQ(model.colorTemperature(), -1.0);
    const QStringList expected { "D50", "D65", "A", "F1", "F2", "F3", "F7", "F8", "F9", "F10", "F11", "F12" };
    // The keys are ids with gaps, not positions: D65 stands second but has id 3, and F7 stands
    // seventh with id 13. Later tests use these ids.
    EXPECT_EQ(model.illuminantMap().keys(), (QList<int> { 1, 3, 7, 10, 11, 12, 13, 14, 15, 16, 17, 18 }));
    QStringList names;
    for (const ViewingIlluminant& illuminant : model.illuminantMap())
        names << illuminant.name();
    // value(i) gives an empty string past the end, so a map that is too short fails the comparison
    // instead of reading out of range.
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(names.value(i), "CIE Illuminant " + expected[i]);

    // Before any measurement the measured choice falls back to D50.
    model.selectStandardIlluminant(7);
    EXPECT_EQ(model.standardIlluminant(), 7);
    model.useMeasuredSpectrum();
    EXPECT_EQ(model.standardIlluminant(), 1);
}

TEST_F(LightingModelTest, DaylightFollowsTheCieDaylightLocus)
{
    QSignalSpy view(&model, &LightingParametersModel::sgUpdateView);
    model.setColorTemperature(6500.0);
    // One change must raise one update, not one for each value that changes with it.
    EXPECT_EQ(view.count(), 1);
    EXPECT_EQ(model.illuminantType(), 1);
    // A colour temperature replaces the standard choice, even at 6500 K, close to D65; the id
    // becomes -1.
    EXPECT_EQ(model.standardIlluminant(), -1);
    EXPECT_DOUBLE_EQ(model.colorTemperature(), 6500.0);
    ZVCT::SpectralColorValue curve = lighting.viewIlluminant.spectralCurve;
    ASSERT_EQ(curve.coordinates().size(), 36);
    ZVCT::XYZColorValue xyz;
    ZVCT::YxyColorValue yxy;
    ASSERT_TRUE(curve.convertTo(xyz, kZVMeasurementEmissive) && xyz.convertTo(yxy));
    const double t = 6500.0;
    // The CIE formula for daylight from 4000 to 7000 K; higher temperatures use other
    // coefficients. At 6500 K it gives x of about 0.3128 and, from the next line, y of about
    // 0.3292.
    const double x = -4.6070e9 / (t * t * t) + 2.9678e6 / (t * t) + 0.09911e3 / t + 0.244063;
    const double y = -3.0 * x * x + 2.870 * x - 0.275;
    EXPECT_NEAR(yxy.x(), x, 0.0005);
    EXPECT_NEAR(yxy.y(), y, 0.0005);
}

TEST_F(LightingModelTest, PlainTextMeasurements)
{
    QString numbers36;
    // Writes 50 to 85 with a line break after every sixth number, so the spectrum case also mixes
    // spaces and line breaks as separators.
    for (int i = 0; i < 36; ++i)
        numbers36 += QString::number(50 + i) + (i % 6 == 5 ? "\n" : " ");
    struct Case {
        const char* name;
        QByteArray text;
        ZVColorSpace space;
        int coordinates;
    };
    // A space of -1 marks text that must be refused; the last number is then the count expected in
    // the log line. Cutting at the last space drops 85 and leaves 35 numbers, and adding " 1"
    // makes 37. The text with a word counts 1, because reading stops at "bright" although more
    // numbers follow.
    const QList<Case> cases {
        { "xyz on one line", "95.04 100 108.88\n", kZVColorSpaceXYZ, 3 },
        { "xyz on three lines", "95.04\n100\n108.88", kZVColorSpaceXYZ, 3 },
        { "spectrum", numbers36.toUtf8(), kZVColorSpaceSpectral, 36 },
        { "35 numbers", numbers36.section(' ', 0, -2).toUtf8(), ZVColorSpace(-1), 35 },
        { "37 numbers", numbers36.toUtf8() + " 1", ZVColorSpace(-1), 37 },
        { "empty", "", ZVColorSpace(-1), 0 },
        { "a word among the numbers", "95.04 bright 100 108.88", ZVColorSpace(-1), 1 },
    };
    QList<int> animate;
    // Collects the step of each signal, so the checks below cover both how often it was sent and
    // with what value.
    QObject::connect(
        &model, &LightingParametersModel::sgAnimateUpdate, &model, [&](eWorkflowStep step) { animate << int(step); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        animate.clear();
        const QString file = path("m.txt");
        writeText(file, c.text);
        // A new target for each case, so that values from an earlier reading cannot satisfy the
        // checks.
        ZVCT::MeasuredColorValue target(eIlluminationAmbient, nullptr);
        LogFileWatch log;
        const bool read = model.readMeasurementFromAscii(file, target);
        EXPECT_EQ(read, int(c.space) >= 0);
        if (read) {
            const QVector<double> values = coordinatesIn(target, c.space);
            ASSERT_EQ(values.size(), c.coordinates);
            if (c.space == kZVColorSpaceXYZ) {
                EXPECT_NEAR(values[0], 95.04, 1e-4);
                EXPECT_NEAR(values[1], 100.0, 1e-4);
                EXPECT_NEAR(values[2], 108.88, 1e-4);
            }
            // A successful reading signals once, with step 12; a refused one must not signal.
            EXPECT_EQ(animate, QList<int> { 12 });
        } else {
            EXPECT_TRUE(log.contains(QString("LightingParametersModel::readMeasurementFromAscii(): Unrecognized "
                                             "measurement, File='%1', coordinates=%2.")
                                         .arg(file)
                                         .arg(c.coordinates)))
                << log.added().toStdString();
            EXPECT_TRUE(animate.isEmpty());
        }
    }
    // The model's own lighting is never changed by a reading.
    EXPECT_EQ(model.standardIlluminant(), 1);

    LogFileWatch log;
    ZVCT::MeasuredColorValue target(eIlluminationAmbient, nullptr);
    // An empty name and a file that cannot be opened are both refused, but each with its own log
    // line.
    EXPECT_FALSE(model.readMeasurementFromAscii(QString(), target));
    EXPECT_TRUE(log.contains("LightingParametersModel::readMeasurementFromAscii(): Empty filename."));
    EXPECT_FALSE(model.readMeasurementFromAscii(path("missing.txt"), target));
    EXPECT_TRUE(log.contains(QString("LightingParametersModel::readMeasurementFromAscii(): Error opening file '%1'.")
                                 .arg(path("missing.txt"))));
}

TEST_F(LightingModelTest, LightingFilesRoundTripEveryKind)
{
    const QString file = path("light.lxf");
    ZVCT::MeasuredColorValue lamp(eIlluminationAmbient, nullptr);
    lamp.addColorValue(new ZVCT::SpectralColorValue(lampCurve(1.0), eCalibrationStandardZVGA));
    // The order matters: the index of a choice is also the illuminant type expected after loading.
    const QList<std::function<void()>> choices {
        [&] { model.selectStandardIlluminant(13); },
        [&] { model.setColorTemperature(5000.0); },
        [&] { model.setMeasuredIlluminant(lamp); },
    };
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        choices[kind]();
        // Copied before the model moves on to D65, because the model overwrites the lighting in
        // place.
        const ViewingIlluminant saved = lighting.viewIlluminant;
        ASSERT_TRUE(model.saveLightingFile(file));
        model.selectStandardIlluminant(3);
        LightingInfo otherLighting;
        // Loading into a second model with its own LightingInfo proves that the values come from
        // the file and not from what the first model still holds.
        LightingParametersModel other(CxfWrapper::getInstance(), nullptr, &otherLighting);
        QSignalSpy view(&other, &LightingParametersModel::sgUpdateView);
        ASSERT_TRUE(other.loadLightingFile(file));
        EXPECT_EQ(view.count(), 1);
        EXPECT_EQ(other.illuminantType(), kind);
        // Only the standard kind gets its id back, here 13 for F7; the other two report -1.
        EXPECT_EQ(other.standardIlluminant(), kind == 0 ? 13 : -1);
        EXPECT_NEAR(other.colorTemperature(), kind == 1 ? 5000.0 : -1.0, 0.5);
        const QVector<double> a = saved.spectralCurve.coordinates();
        const QVector<double> b = otherLighting.viewIlluminant.spectralCurve.coordinates();
        ASSERT_EQ(a.size(), b.size());
        // The tolerance is relative for large values and fixed for small ones: 0.1 at a value of
        // 100, but 0.001 for anything up to 1.
        for (int i = 0; i < a.size(); ++i)
            EXPECT_NEAR(a[i], b[i], 1e-3 * std::max(1.0, std::fabs(a[i]))) << i;
        // An unnamed spectral lighting becomes the measured spectrum of the model that reads it.
        EXPECT_EQ(other.hasMeasuredSpectrum(), kind == 2 || kind == 1);
    }

    // A half-readable or unreadable file leaves the lighting as it was.
    model.selectStandardIlluminant(16);
    QFile full(file);
    ASSERT_TRUE(full.open(QIODevice::ReadOnly));
    const QByteArray text = full.readAll();
    full.close();
    // Cutting the saved text in half gives a file that opens but cannot be decoded, while the
    // missing file below fails earlier, at opening. Each has its own message.
    writeText(path("half.lxf"), text.left(text.size() / 2));
    LogFileWatch log;
    EXPECT_FALSE(model.loadLightingFile(path("half.lxf")));
    EXPECT_TRUE(log.contains(QString("Failed to de-serialize Lighting Settings from - %1").arg(path("half.lxf"))));
    EXPECT_FALSE(model.loadLightingFile(path("none.lxf")));
    EXPECT_TRUE(log.contains(QString("Failed to read Lighting Settings from file - %1").arg(path("none.lxf"))));
    // F10, chosen before the two failed loads, must still be in place.
    EXPECT_EQ(model.standardIlluminant(), 16);

    // Saving: nothing for an empty path, a line for a folder that cannot take the file.
    EXPECT_FALSE(model.saveLightingFile(QString()));
    // The parent folder is never created, so opening the file for writing fails.
    const QString blocked = path("no-folder/light.lxf");
    EXPECT_FALSE(model.saveLightingFile(blocked));
    EXPECT_TRUE(log.contains(QString("Could not save file, error opening file. filename: %1").arg(blocked)));
}

TEST_F(LightingModelTest, SavedMeasurementsAreChosenAndRemovedInsideTheirFolder)
{
    EXPECT_TRUE(LightingParametersModel::savedMeasurementNames().isEmpty());
    saveAmbient("Booth", 1.0);
    // One saved measurement does not count as several; the answer changes with the second.
    EXPECT_FALSE(LightingParametersModel::hasSeveralSavedMeasurements());
    saveAmbient("Window", 2.0);
    EXPECT_TRUE(LightingParametersModel::hasSeveralSavedMeasurements());

    QSignalSpy view(&model, &LightingParametersModel::sgUpdateView);
    // No choice, an unknown name and a name with a path in it are all ignored: no update is sent
    // and D50 stays.
    for (const QString& nothing : { QString("None"), QString("Lamp"), QString("../Booth") })
        model.selectSavedMeasurement(nothing);
    EXPECT_EQ(view.count(), 0);
    EXPECT_EQ(model.standardIlluminant(), 1);

    // The measurement page hands over the file it saved, in any letter case of ".cxf".
    model.selectSavedMeasurementFile(QDir(LightingParametersModel::ambientFolder()).filePath("Window.txt"));
    EXPECT_EQ(model.illuminantType(), 0);
    model.selectSavedMeasurementFile(QDir(LightingParametersModel::ambientFolder()).filePath("Window.CXF"));
    EXPECT_TRUE(model.isMeasuredIlluminant());
    EXPECT_EQ(lighting.viewIlluminant.name(), QString("Window"));
    // The choice is also stored in the settings, under the bare name without folder or suffix.
    EXPECT_EQ(WorkflowSettings::instance()->lastIlluminantSelectionFile(), QString("Window"));
    EXPECT_EQ(model.lastIlluminantSelection(), QString("Window"));

    // Removing the chosen one chooses the first left; a name that leaves the folder deletes nothing.
    const QString outside = path("Booth.cxf");
    writeText(outside, "keep");
    // The name climbs out of the ambient folder and back down into the test's temporary one. It
    // would reach the file just written if the two folders share a parent.
    model.removeSavedMeasurement(QStringLiteral("../") + QFileInfo(folder.path()).fileName() + "/Booth");
    EXPECT_TRUE(QFileInfo::exists(outside));
    model.removeSavedMeasurement("Window");
    EXPECT_EQ(LightingParametersModel::savedMeasurementNames(), QStringList("Booth"));
    EXPECT_EQ(lighting.viewIlluminant.name(), QString("Booth"));
    model.removeSavedMeasurement("Booth");
    EXPECT_TRUE(LightingParametersModel::savedMeasurementNames().isEmpty());
    // With no measurement left to switch to, the lighting in use stays although its file is gone.
    EXPECT_EQ(lighting.viewIlluminant.name(), QString("Booth"));

    // A kept, unsaved measurement is unnamed.
    ZVCT::MeasuredColorValue lamp(eIlluminationAmbient, nullptr);
    lamp.addColorValue(new ZVCT::SpectralColorValue(lampCurve(1.5), eCalibrationStandardZVGA));
    model.setMeasuredIlluminant(lamp);
    EXPECT_TRUE(model.hasMeasuredSpectrum());
    EXPECT_EQ(model.lastIlluminantSelection(), QString());
    LogFileWatch log;
    // A lamp known just by its XYZ values has no curve to light with, so the model logs a line
    // about it.
    ZVCT::MeasuredColorValue xyzOnly(eIlluminationAmbient, nullptr);
    xyzOnly.addColorValue(new ZVCT::XYZColorValue(95.0, 100.0, 108.0));
    model.setMeasuredIlluminant(xyzOnly);
    EXPECT_TRUE(log.contains("LightingParametersView::onDone(): Measured color has no spectral data."));
}

TEST_F(LightingModelTest, ANamedSpectrumFromAFileIsSavedOnlyInsideTheAmbientFolder)
{
    // This path lies one level above the folder that SetUp empties, so a leftover has to be
    // removed here or the check below would fail for the wrong reason.
    const QString outside = QDir(LightingParametersModel::ambientFolder()).filePath("../Escaped.cxf");
    QFile::remove(outside);
    // A plain name, then the same escape with forward and with back slashes. Both escapes reduce
    // to "Escaped", which is why three files loaded leave two saved names.
    for (const QString& name : { QString("Studio"), QString("../Escaped"), QString("..\\..\\Escaped") }) {
        SCOPED_TRACE(name.toStdString());
        LightingInfo source;
        source.viewIlluminant = ViewingIlluminant(ZVCT::SpectralColorValue(lampCurve(1.0), eCalibrationStandardZVGA));
        source.viewIlluminant.setName(name);
        const QString text = CxfWrapper::getInstance()->serializeLightingToCxf(source);
        ASSERT_FALSE(text.isEmpty());
        // Applying the text also saves a named spectrum to the ambient folder; that side effect is
        // what this test is about.
        ASSERT_TRUE(model.applyLightingCxf(text.toUtf8()));
        EXPECT_TRUE(model.isMeasuredIlluminant());
    }
    EXPECT_FALSE(QFileInfo::exists(outside));
    QStringList names = LightingParametersModel::savedMeasurementNames();
    // Sorted so that the comparison does not depend on the order in which the folder is listed.
    names.sort();
    EXPECT_EQ(names, (QStringList { "Escaped", "Studio" }));
    // An existing file of that name is left alone.
    const QString studio = QDir(LightingParametersModel::ambientFolder()).filePath("Studio.cxf");
    // The marker text shows any overwrite at once. The lighting applied next has the same name but
    // a doubled curve; it must be accepted while the file keeps its content.
    writeText(studio, "mine");
    LightingInfo source;
    source.viewIlluminant = ViewingIlluminant(ZVCT::SpectralColorValue(lampCurve(2.0), eCalibrationStandardZVGA));
    source.viewIlluminant.setName("Studio");
    ASSERT_TRUE(model.applyLightingCxf(CxfWrapper::getInstance()->serializeLightingToCxf(source).toUtf8()));
    QFile kept(studio);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("mine"));
}

} // namespace
