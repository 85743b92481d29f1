// Display measurement files: the groups a save writes, the loads of each kind as far as the
// profiling options go, and the failures that must leave a file alone.
#include "Cxf3DisplayMeasurementFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <lcms2.h>

#include "ColorToolsLogger.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayProfileWrapper.h"
#include "Kaleon/KLString.h"
#include "Kaleon/KLTesting.h"
#include "KaleonUtilities.h"
#include "LabColorValue.h"
#include "LogFileWatch.h"
#include "LogLines.h"
#include "LogStream.h"
#include "MeasuredColorValue.h"
#include "MeasuredDisplay.h"
#include "PatchVec.h"
#include "QtTestApplication.h"
#include "RgbColorValue.h"
#include "SpectralColorValue.h"
#include "SyntheticDisplay.h"
#include "TestDisplayEntry.h"
#include "XYZColorValue.h"

namespace {

// Saves display patches, readings and flare values to measurement documents and reads them back as
// files, as text and from inside an ICC profile. The fixture fills one info with four patch types,
// arms the shared log stream and notes the engine's live handle count, which must be the same
// again once a test has cleaned up. Helpers reduce a written file to its group counts and a loaded
// info to a list of strings, so two results compare with one equality check. Failure cases arm an
// engine error or hand over unusable input, then check that the existing file or info is
// unchanged.
const auto* const environment = addQtApplication<QCoreApplication>("DisplayAssetFiles_tests");

// A patch of a display type: its RGB target, optionally Lab and spectral targets, and its reading.
ZVCT::Patch displayPatch(int i, bool extras, bool measured)
{
    ZVCT::Patch patch;
    // The multipliers spread the colours while the remainder keeps each channel within 0 to 255:
    // patch 7 gets 259 % 256 = 3, 497 % 256 = 241 and 91.
    patch.addTargetColor(new ZVCT::RgbColorValue((i * 37) % 256, (i * 71) % 256, (i * 13) % 256));
    if (extras) {
        // Lightness is 20 plus the index, so a loaded patch can be recognised by its Lab value:
        // patch 7 has L 27, a 2 and b -2.
        patch.addTargetColor(new ZVCT::LabColorValue(
            20.0 + i, i - 5.0, 5.0 - i, ZVIlluminantType(kZVIlluminantD50), ZVObserverType(kZVObserver2Degree)));
        QVector<double> samples(36);
        for (int s = 0; s < 36; ++s)
            samples[s] = 0.1 + 0.02 * ((i + s) % 40);
        patch.addTargetColor(
            new ZVCT::SpectralColorValue(samples, ZVCT::SpectralRange(36, 380, 10), eCalibrationStandardZVGA));
    }
    // Without this reading the patch has targets only, which is how an unmeasured chart is made.
    if (measured)
        patch.addMeasuredColor(eIlluminationEmissive, new ZVCT::XYZColorValue(10.0 + i, 11.0 + i, 12.0 + i));
    return patch;
}

// Indices start at zero for every list, so two lists made with the same flags share their leading
// patches and differ only in length.
QList<ZVCT::Patch> patches(int n, bool extras, bool measured = true)
{
    QList<ZVCT::Patch> out;
    for (int i = 0; i < n; ++i)
        out << displayPatch(i, extras, measured);
    return out;
}

// Every test starts from the same filled info and parameters. A test may add to them, but must
// release the engine handles it creates itself, since TearDown compares the handle count with the
// one taken in SetUp.
class Cxf3DisplayMeasurementFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One listed display for the options' make-and-model look-up.
        KLTestSetHostDisplays(nullptr, nullptr, 1);
        ASSERT_TRUE(folder.isValid());
        ZVCT::ColorToolsLogger::getInstance();
        log = ZVCT::ColorToolsLogger::getStream(0);
        log->attach(&lines);
        // Counted before the parameters and the map are created, so both have to be released
        // before TearDown reads the count again.
        handles = KLTestLiveHandleCount();
        // The sizes 5, 4, 12 and 6 all differ, so a group written under the wrong type shows up in
        // its count. Types 2 and 3 also carry Lab and spectral targets.
        info.setMeasurements(0, patches(5, false));
        info.setMeasurements(1, patches(4, false));
        info.setMeasurements(2, patches(12, true));
        info.setMeasurements(3, patches(6, true));
        for (int i = 0; i < 3; ++i) {
            auto* reading = new ZVCT::MeasuredColorValue();
            reading->setMeasurementCondition(eIlluminationEmissive);
            // XYZ grows in proportion to the reading's place: the third has 0.3, 0.33 and 0.36.
            reading->addColorValue(new ZVCT::XYZColorValue(0.1 * (i + 1), 0.11 * (i + 1), 0.12 * (i + 1)));
            flare.append(reading);
        }
        info.setFlareMeasurements(flare);
        KLStatus status = KL_FAILURE;
        params = ZVProfileDisplayParamsCreate(&status);
        ZVNameValueMapRef map = ZVNameValueMapCreate(&status);
        // This name is the custom attribute looked for when a saved file is read back.
        KaleonUtilities::toNameValueMap(map, { { "DisplayName", "Acme 27" } });
        ZVProfileDisplayParamsSetCustomAttributes(params, map, &status);
        ZVNameValueMapRelease(map);
    }
    void TearDown() override
    {
        // A failure a test armed but did not use up would otherwise strike one of the engine calls
        // made during this clean-up.
        KLTestClearFailures();
        KLTestSetHostDisplays(nullptr, nullptr, -1);
        // The info holds the same pointers as the fixture's list, so it lets go of them before
        // they are deleted.
        info.setFlareMeasurements({});
        qDeleteAll(flare);
        info.clearPatchLists();
        ZVProfileDisplayParamsRelease(params);
        KLTestClearFailures();
        // Has to come after the parameters are released, since they were created after the count
        // was taken.
        EXPECT_EQ(KLTestLiveHandleCount(), handles) << "engine handles leaked";
        // The collector is a member of the fixture and goes away with it, so the stream must stop
        // writing to it first.
        log->detach(&lines);
    }

    // Group name to colour count of a written file.
    QMap<QString, int> groupsOf(const QString& file)
    {
        Cxf3DisplayMeasurementFile reader(log);
        QMap<QString, int> out;
        QStringList names;
        // A file that cannot be read gives an empty map, which fails a comparison with expected
        // groups instead of ending the test here.
        if (!reader.readFile(file) || !reader.objectTypes(names))
            return out;
        for (const QString& name : names) {
            // The first space that yields colours decides the count, and the break keeps later
            // spaces from being asked. A group with colours in none of the four is left out of the
            // map.
            for (ZVColorSpace space : { kZVColorSpaceRGB, kZVColorSpaceXYZ, kZVColorSpaceLab, kZVColorSpaceSpectral }) {
                ZVColorRef* colors = nullptr;
                unsigned count = 0;
                if (reader.getColors(name, space, colors, count, true) && colors && count > 0) {
                    out.insert(name, int(count));
                    break;
                }
            }
        }
        return out;
    }

    QTemporaryDir folder;
    LogStream* log = nullptr;
    LogLines lines;
    long handles = 0;
    DisplayMeasurementInfo info;
    // The fixture owns these readings; whatever is appended here is deleted in TearDown.
    QVector<ZVCT::MeasuredColorValue*> flare;
    ZVProfileDisplayParamsRef params = nullptr;
};

// What a load put into an info: per type the patch count, whether measured, and the targets'
// and readings' coordinates; the flare readings' XYZ.
QStringList contentOf(DisplayMeasurementInfo& info)
{
    QStringList out;
    auto coordinates = [](const ZVCT::ColorValue* value) {
        QStringList numbers;
        // Six significant digits hide rounding differences between two ways of loading:
        // 0.123456789 becomes 0.123457.
        for (double v : value->coordinates())
            numbers << QString::number(v, 'g', 6);
        return numbers.join(QLatin1Char(','));
    };
    // A type without patches still gets its heading line, so the list has at least four entries
    // and an empty type cannot pass unnoticed.
    for (int type : { 0, 1, 2, 3 }) {
        out << QStringLiteral("type %1: %2 patches, measured %3")
                   .arg(type)
                   .arg(info.measurements(type).size())
                   .arg(info.hasCompleteMeasurements(type));
        for (ZVCT::Patch& patch : info.measurements(type)) {
            // Targets are listed in a fixed order and absent ones are skipped, so a target lost in
            // one load makes that list shorter than the other.
            for (ZVColorSpace space : { kZVColorSpaceRGB, kZVColorSpaceLab, kZVColorSpaceSpectral }) {
                ZVCT::ColorValue* value = nullptr;
                if (patch.targetColor(space, value) && value)
                    out << coordinates(value);
            }
            ZVCT::MeasuredColorValue* measured = nullptr;
            ZVCT::ColorValue* xyz = nullptr;
            // Each step relies on the one before having succeeded; a patch without an emissive XYZ
            // reading adds no line.
            if (patch.measuredColor(eIlluminationEmissive, measured) && measured
                && measured->colorValue(kZVColorSpaceXYZ, xyz) && xyz)
                out << coordinates(xyz);
        }
    }
    for (ZVCT::MeasuredColorValue* reading : info.flareMeasurements()) {
        ZVCT::ColorValue* xyz = nullptr;
        if (reading->colorValue(kZVColorSpaceXYZ, xyz) && xyz)
            out << QStringLiteral("flare ") + coordinates(xyz);
    }
    return out;
}

// For an info that a load has filled, where the test has to delete the readings. The list is
// emptied straight after, so no deleted pointers stay in it.
void releaseFlare(DisplayMeasurementInfo& info)
{
    qDeleteAll(info.flareMeasurements());
    info.setFlareMeasurements({});
}

// The same info is saved with and without measurements, then as text, and then under three
// conditions that must fail: an empty info, a flare reading without XYZ and a refused parameter
// build.
TEST_F(Cxf3DisplayMeasurementFileTest, SavesWriteTheGroupsOfEveryType)
{
    struct SaveCase {
        bool measurements;
        QMap<QString, int> groups;
    };
    // Counts follow the lists set in SetUp. Type 3 patches have spectral targets too, yet only the
    // spot colours are expected to get a spectral group.
    const QMap<QString, int> targets { { "Target", 5 }, { "OptTarget", 4 }, { "SpotColorTarget", 12 },
        { "SpotColorTargetLab", 12 }, { "SpotColorTargetSpectral", 12 }, { "ImageExtractedTarget", 6 },
        { "ImageExtractedTargetLab", 6 } };
    QMap<QString, int> all = targets;
    all.insert("Measurement", 5);
    all.insert("OptMeasurement", 4);
    all.insert("SpotColorMeasurement", 12);
    all.insert("ImageExtractedMeasurement", 6);
    all.insert("FlareMeasurement", 3);
    // The map is compared whole, so a measurement group left in the file saved without
    // measurements fails just as a missing target group does.
    for (const SaveCase& c : { SaveCase { true, all }, SaveCase { false, targets } }) {
        const QString file = folder.filePath(c.measurements ? "measured.dmxf" : "targets.dmxf");
        {
            // The writer's scope ends before the file is opened again for reading.
            Cxf3DisplayMeasurementFile writer(log);
            ASSERT_TRUE(writer.saveDisplayMeasurements(info, params, file, c.measurements))
                << lines.take().join("\n").toStdString();
        }
        EXPECT_EQ(groupsOf(file), c.groups) << c.measurements;
        Cxf3DisplayMeasurementFile reader(log);
        ASSERT_TRUE(reader.readFile(file));
        QMap<QString, QString> custom;
        ASSERT_TRUE(reader.loadCustomAttributes(custom));
        EXPECT_EQ(custom.value("DisplayName"), QString("Acme 27"));
    }

    // The text form holds the same groups.
    QString text;
    {
        Cxf3DisplayMeasurementFile writer(log);
        ASSERT_TRUE(writer.toCxfString(DisplayProfileOptionsInfo(), info, params, text, true));
    }
    // The text goes through a file because the group helper reads from a path.
    const QString fromText = folder.filePath("text.dmxf");
    QFile out(fromText);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text.toUtf8());
    // Closing flushes buffered bytes; without it the reader could find an incomplete file.
    out.close();
    EXPECT_EQ(groupsOf(fromText), all);
    DisplayMeasurementInfo empty;
    Cxf3DisplayMeasurementFile none(log);
    EXPECT_FALSE(none.toCxfString(DisplayProfileOptionsInfo(), empty, nullptr, text, true));

    // A flare reading without XYZ fails before the engine sees anything; the old file stays.
    const QString file = folder.filePath("measured.dmxf");
    QFile before(file);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    // The bytes are kept so that the file can be compared exactly after the failed save.
    const QByteArray good = before.readAll();
    before.close();
    auto* bad = new ZVCT::MeasuredColorValue();
    bad->setMeasurementCondition(eIlluminationEmissive);
    bad->addColorValue(
        new ZVCT::LabColorValue(50, 0, 0, ZVIlluminantType(kZVIlluminantD50), ZVObserverType(kZVObserver2Degree)));
    // Appending to the fixture's list leaves the deletion to TearDown; the info is then given the
    // longer list.
    flare.append(bad);
    info.setFlareMeasurements(flare);
    {
        Cxf3DisplayMeasurementFile writer(log);
        EXPECT_FALSE(writer.saveDisplayMeasurements(info, params, file, true));
    }
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), good);

    // A parameter build that fails writes nothing.
    DisplayProfileOptionsInfo options;
    const QString optionsFile = folder.filePath("options.dmxf");
    // Drops what was logged so far, so the message searched for below can only come from this
    // save.
    lines.take();
    Cxf3DisplayMeasurementFile writer(log);
    // Armed after the writer is made, so the error meets the parameter creation inside the save.
    KLTestFailNextCall("ZVProfileDisplayParamsCreate", KL_ICC_ERROR);
    EXPECT_FALSE(writer.saveDisplayMeasurements(options, info, { { "Caller", "yes" } }, optionsFile, true));
    bool said = false;
    // Only the end of the line is compared, which leaves room for whatever the log puts in front
    // of the message.
    for (const QString& line : lines.take())
        said = said || line.endsWith("Failed to build ZVProfileParamsRef from DisplayProfileOptionsInfo");
    EXPECT_TRUE(said);
    // The path is new in this folder, so an existing file could only come from the failed save.
    EXPECT_FALSE(QFile::exists(optionsFile));
}

// One measured file is loaded as three kinds into fresh infos and options, then loads of a broken
// text and an absent profile must leave a filled info alone.
TEST_F(Cxf3DisplayMeasurementFileTest, LoadsFillTheTypesOfTheirKind)
{
    const QString file = folder.filePath("measured.dmxf");
    DisplayProfileOptionsInfo source;
    source.gamma = 2.4;
    source.patchSetSize = 1;
    source.profileVersion = 0;
    {
        Cxf3DisplayMeasurementFile writer(log);
        ASSERT_TRUE(writer.saveDisplayMeasurements(source, info, file, true));
    }
    struct LoadCase {
        int kind;
        bool measured;
        double gamma;
        int patchSetSize, profileVersion;
    };
    // Kinds 19 and 39 bring back readings and the saved options. Kind 18 brings the targets alone:
    // 2.2 and 1 are expected there instead of the saved gamma 2.4 and profile version 0.
    const LoadCase loads[] = { { 19, true, 2.4, 1, 0 }, { 39, true, 2.4, 1, 0 }, { 18, false, 2.2, 1, 1 } };
    for (const LoadCase& c : loads) {
        DisplayMeasurementInfo back;
        DisplayProfileOptionsInfo options;
        // Set up before the load, so the errors it reports belong to this kind.
        LogFileWatch logFile(QStringLiteral("DisplayLogger.txt"));
        Cxf3DisplayMeasurementFile reader(log);
        EXPECT_TRUE(reader.loadDisplayMeasurements(file, options, back, c.kind)) << c.kind;
        EXPECT_TRUE(logFile.errors().isEmpty()) << logFile.errors().join("\n").toStdString();
        EXPECT_EQ(options.gamma, c.gamma) << c.kind;
        EXPECT_EQ(options.patchSetSize, c.patchSetSize) << c.kind;
        EXPECT_EQ(options.profileVersion, c.profileVersion) << c.kind;
        for (int type : { 0, 1, 2, 3 }) {
            // Patch counts must match for every kind; only whether the patches are measured
            // depends on it.
            EXPECT_EQ(back.measurements(type).size(), info.measurements(type).size()) << c.kind << " " << type;
            EXPECT_EQ(back.hasCompleteMeasurements(type), c.measured) << c.kind << " " << type;
        }
        ZVCT::Patch& spot = back.measurements(2)[7];
        ZVCT::ColorValue* lab = nullptr;
        ASSERT_TRUE(spot.targetColor(kZVColorSpaceLab, lab)) << c.kind;
        // Patch 7 was made with lightness 20 + 7 = 27; the tolerance allows for rounding on the
        // way through the file.
        EXPECT_NEAR(lab->coordinates()[0], 27.0, 1e-4);
        ZVCT::ColorValue* spectral = nullptr;
        EXPECT_TRUE(spot.targetColor(kZVColorSpaceSpectral, spectral)) << c.kind;
        EXPECT_EQ(back.flareMeasurements().size(), c.measured ? 3 : 0) << c.kind;
        // The loaded readings are separate from the fixture's, so TearDown does not delete them.
        qDeleteAll(back.flareMeasurements());
        back.setFlareMeasurements({});
    }

    // A missing or damaged document leaves the info as it was.
    DisplayMeasurementInfo untouched;
    // Two patches are enough to tell an untouched info from a cleared or refilled one.
    untouched.setMeasurements(0, patches(2, false));
    DisplayProfileOptionsInfo options;
    Cxf3DisplayMeasurementFile reader(log);
    EXPECT_FALSE(reader.loadFromCxfString(QStringLiteral("<not cxf"), options, untouched, 19));
    EXPECT_EQ(untouched.measurements(0).size(), 2);
    EXPECT_FALSE(reader.loadFromProfile(folder.filePath("none.icc"), options, untouched, 19));
    EXPECT_EQ(untouched.measurements(0).size(), 2);
}

TEST_F(Cxf3DisplayMeasurementFileTest, ShortLabGroupsAndMissingTypesLoadQuietly)
{
    // A document with types 0 and 2 only, whose spot Lab group holds half the patches.
    QList<ZVCT::Patch> plain = patches(5, false);
    QList<ZVCT::Patch> spot = patches(12, true);
    // Six Lab targets against twelve RGB ones cannot be paired patch by patch.
    QList<ZVCT::Patch> firstHalf = spot.mid(0, 6);
    QVector<_ZVColor*> targets, measured, spotTargets, spotMeasured, spotLab, spotSpectral;
    ASSERT_TRUE(ZVCT::PatchVec(plain).zvTargets(kZVColorSpaceRGB, targets));
    ASSERT_TRUE(ZVCT::PatchVec(plain).zvMeasurements(eIlluminationEmissive, kZVColorSpaceXYZ, measured));
    ASSERT_TRUE(ZVCT::PatchVec(spot).zvTargets(kZVColorSpaceRGB, spotTargets));
    ASSERT_TRUE(ZVCT::PatchVec(spot).zvMeasurements(eIlluminationEmissive, kZVColorSpaceXYZ, spotMeasured));
    ASSERT_TRUE(ZVCT::PatchVec(firstHalf).zvTargets(kZVColorSpaceLab, spotLab));
    ASSERT_TRUE(ZVCT::PatchVec(spot).zvTargets(kZVColorSpaceSpectral, spotSpectral));
    const QString file = folder.filePath("short.dmxf");
    {
        struct Group {
            const char* name;
            // A reference to the vectors above, which outlive this table.
            QVector<_ZVColor*>& colors;
        };
        QList<CxfColorGroup*> groups;
        for (const Group& g : { Group { "Target", targets }, Group { "Measurement", measured },
                 Group { "SpotColorTarget", spotTargets }, Group { "SpotColorMeasurement", spotMeasured },
                 Group { "SpotColorTargetLab", spotLab }, Group { "SpotColorTargetSpectral", spotSpectral } }) {
            auto* group = new CxfColorGroup;
            group->name = KaleonString(QString::fromLatin1(g.name), true);
            group->colors = g.colors;
            group->count = g.colors.size();
            groups << group;
        }
        Cxf3DisplayMeasurementFile writer(log);
        // The result is kept until the groups are deleted, because a failing ASSERT returns from
        // the test at once and would skip the clean-up.
        const bool added = writer.saveDisplayDataToCxf3(groups, params);
        qDeleteAll(groups);
        ASSERT_TRUE(added);
        ASSERT_TRUE(writer.write(file));
    }
    lines.take();
    // Watches from before the load: a short or absent group is to be tolerated without an error in
    // the log file or the stream.
    LogFileWatch mainLog;
    DisplayMeasurementInfo back;
    DisplayProfileOptionsInfo options;
    Cxf3DisplayMeasurementFile reader(log);
    EXPECT_TRUE(reader.loadDisplayMeasurements(file, options, back, 19));
    EXPECT_EQ(back.measurements(0).size(), 5);
    EXPECT_TRUE(back.measurements(1).isEmpty()) << "no OptTarget";
    EXPECT_TRUE(back.measurements(3).isEmpty());
    ASSERT_EQ(back.measurements(2).size(), 12);
    EXPECT_TRUE(back.hasCompleteMeasurements(2));
    for (ZVCT::Patch& patch : back.measurements(2)) {
        ZVCT::ColorValue* value = nullptr;
        EXPECT_FALSE(patch.targetColor(kZVColorSpaceLab, value)) << "a short Lab group is ignored";
        // The spectral group has all twelve colours and is still used, so dropping the Lab group
        // does not affect its neighbours.
        EXPECT_TRUE(patch.targetColor(kZVColorSpaceSpectral, value));
    }
    EXPECT_TRUE(mainLog.errors().isEmpty()) << mainLog.errors().join("\n").toStdString();
    EXPECT_TRUE(lines.take().filter(QStringLiteral("ERROR")).isEmpty());
    releaseFlare(back);
}

// Compares a save that builds its parameters from options with one given ready parameters: same
// groups, but attributes taken from the options and the caller's map.
TEST_F(Cxf3DisplayMeasurementFileTest, OptionsSaveWritesTheSameDocumentWithTheOptionsAttributes)
{
    const QString ready = folder.filePath("ready.dmxf");
    {
        Cxf3DisplayMeasurementFile writer(log);
        ASSERT_TRUE(writer.saveDisplayMeasurements(info, params, ready, true));
    }
    KLTestSetHostDisplays(nullptr, nullptr, 1);
    DisplayProfileOptionsInfo options;
    options.patchSetSize = 2;
    const QString fromOptions = folder.filePath("options.dmxf");
    {
        Cxf3DisplayMeasurementFile writer(log);
        ASSERT_TRUE(writer.saveDisplayMeasurements(options, info, { { "Caller", "yes" } }, fromOptions, true));
    }
    EXPECT_EQ(groupsOf(fromOptions), groupsOf(ready));
    Cxf3DisplayMeasurementFile reader(log);
    ASSERT_TRUE(reader.readFile(fromOptions));
    QMap<QString, QString> custom;
    ASSERT_TRUE(reader.loadCustomAttributes(custom));
    EXPECT_EQ(custom.value("Caller"), "yes");
    // The patch set size of 2 set above comes back as this attribute, in text form.
    EXPECT_EQ(custom.value("StandardChartType"), "2");
    EXPECT_EQ(custom.value("RGBPrimaries"), "0");

    // Without the caller's map the options' attributes stand alone.
    const QString plain = folder.filePath("plain.dmxf");
    {
        Cxf3DisplayMeasurementFile writer(log);
        ASSERT_TRUE(writer.saveDisplayMeasurements(options, info, plain, false));
    }
    KLTestSetHostDisplays(nullptr, nullptr, -1);
    Cxf3DisplayMeasurementFile plainReader(log);
    ASSERT_TRUE(plainReader.readFile(plain));
    QMap<QString, QString> alone;
    ASSERT_TRUE(plainReader.loadCustomAttributes(alone));
    // With the caller's own entry removed, both files must hold exactly the same attributes,
    // although the second was saved without measurements.
    custom.remove("Caller");
    EXPECT_EQ(alone, custom);
}

// Follows one set of readings along two routes, embedded in a built profile and saved as a file,
// and expects both loads to give the same content.
TEST_F(Cxf3DisplayMeasurementFileTest, TheDocumentOfARealDisplayProfileLoadsLikeItsFile)
{
    // Measure the engine's targets on the synthetic display and build its profile from them.
    KLStatus created = KL_FAILURE;
    ZVProfileDisplayParamsRef engineParams = ZVProfileDisplayParamsCreate(&created);
    ZVDisplayProfileObjectRef object = ZVDisplayProfileObjectRefCreate(engineParams, &created);
    // Released before the check below, which may leave the test early.
    ZVProfileDisplayParamsRelease(engineParams);
    ASSERT_TRUE(object);
    QList<ZVCT::Patch> primary, grid;
    ASSERT_TRUE(DisplayProfileWrapper::getTargetPreview(object, false, primary));
    ASSERT_TRUE(DisplayProfileWrapper::getTargetPreview(object, true, grid));
    for (QList<ZVCT::Patch>* list : { &primary, &grid }) {
        // Taken by reference, so the reading is added to the patch in the list and not to a copy.
        for (ZVCT::Patch& patch : *list) {
            ZVCT::ColorValue* rgb = nullptr;
            ASSERT_TRUE(patch.targetColor(kZVColorSpaceRGB, rgb));
            const QVector<double> xyz
                = syntheticDisplayXyz(rgb->coordinates()[0], rgb->coordinates()[1], rgb->coordinates()[2]);
            patch.addMeasuredColor(eIlluminationEmissive, new ZVCT::XYZColorValue(xyz[0], xyz[1], xyz[2]));
        }
    }
    DisplayMeasurementInfo measured;
    measured.setMeasurements(0, primary);
    measured.setMeasurements(1, grid);
    // Measured on the second of two displays: the profile's readings name it.
    KLTestSetHostDisplays(nullptr, nullptr, 2);
    DisplayProfileOptionsInfo second;
    // The index counts from zero, so 1 is the second of the two displays.
    second.selectDisplay(testDisplay("Velquor Virtual 24", "VLQ2400001", 1));
    QString text;
    {
        Cxf3DisplayMeasurementFile writer(log);
        ASSERT_TRUE(writer.toCxfString(second, measured, params, text, true));
    }
    for (const char* attribute : { R"(<zk:Attribute Name="MeasuredDisplayName" Value="Velquor Virtual 24"/>)",
             R"(<zk:Attribute Name="MeasuredDisplaySerial" Value="VLQ2400001"/>)",
             R"(<zk:Attribute Name="MeasuredDisplayIndex" Value="1"/>)" })
        EXPECT_EQ(text.count(QLatin1String(attribute)), 1) << attribute;
    const QString file = folder.filePath("display.dmxf");
    {
        Cxf3DisplayMeasurementFile writer(log);
        ASSERT_TRUE(writer.saveDisplayMeasurements(measured, params, file, true));
    }
    // Both lists go in before the build, which needs the readings of each.
    ASSERT_TRUE(DisplayProfileWrapper::setPatches(object, primary));
    ASSERT_TRUE(DisplayProfileWrapper::setPatches(object, grid));
    ASSERT_TRUE(DisplayProfileWrapper::buildProfile(object));
    const QString profilePath = folder.filePath("Acme 27.icc");
    // The document text is handed over here and is what the later load from the profile finds.
    ASSERT_TRUE(DisplayProfileWrapper::saveProfile(object, text, profilePath));
    ZVDisplayProfileObjectRefRelease(object);
    // Opening it with Little CMS checks that the saved file is a readable ICC profile apart from
    // the engine's own functions.
    cmsHPROFILE opened = cmsOpenProfileFromFile(profilePath.toUtf8().constData(), "r");
    ASSERT_TRUE(opened);
    cmsCloseProfile(opened);

    DisplayMeasurementInfo fromProfile, fromFile;
    DisplayProfileOptionsInfo options;
    {
        Cxf3DisplayMeasurementFile reader(log);
        EXPECT_TRUE(reader.loadFromProfile(profilePath, options, fromProfile, 19));
    }
    {
        Cxf3DisplayMeasurementFile reader(log);
        EXPECT_TRUE(reader.loadDisplayMeasurements(file, options, fromFile, 19));
    }
    const QStringList content = contentOf(fromFile);
    // Each patch gives at least an RGB and an XYZ line, and four type headings come on top: ten
    // patches give 24 or more. This keeps the comparison below from passing on two empty loads.
    EXPECT_GT(content.size(), 2 * (primary.size() + grid.size()));
    EXPECT_EQ(fromProfile.measurements(0).size(), primary.size());
    EXPECT_EQ(fromProfile.measurements(1).size(), grid.size());
    EXPECT_TRUE(fromProfile.hasCompleteMeasurements(1));
    EXPECT_EQ(contentOf(fromProfile), content);
    // The display comes from the attributes in the embedded text, not from the options passed to
    // the load, which had no display selected here.
    EXPECT_EQ(fromProfile.measuredOn().kind, MeasuredDisplay::Kind::Recorded);
    EXPECT_EQ(fromProfile.measuredOn().describe(), QStringLiteral("Velquor Virtual 24 (serial VLQ2400001)"));
    EXPECT_EQ(fromProfile.measuredOn().index, 1);
    releaseFlare(fromProfile);
    releaseFlare(fromFile);
    fromProfile.clearPatchLists();
    fromFile.clearPatchLists();
    measured.clearPatchLists();

    // A profile the engine wrote without a document gives nothing.
    const QString bare = folder.filePath("bare.icc");
    // Little CMS builds this profile itself, so it is a valid ICC file with no measurement
    // document in it.
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    ASSERT_TRUE(cmsSaveProfileToFile(srgb, bare.toUtf8().constData()));
    cmsCloseProfile(srgb);
    DisplayMeasurementInfo untouched;
    untouched.setMeasurements(0, patches(2, false));
    Cxf3DisplayMeasurementFile reader(log);
    EXPECT_FALSE(reader.loadFromProfile(bare, options, untouched, 19));
    EXPECT_EQ(untouched.measurements(0).size(), 2);
    untouched.clearPatchLists();
}

} // namespace
