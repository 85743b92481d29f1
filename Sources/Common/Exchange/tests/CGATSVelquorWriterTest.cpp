#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "CGATSHeaderInfo.h"
#include "CGATSTestDialect.h"
#include "CGATSVelquorFile.h"
#include "LogFileWatch.h"
#include "ModalAnswer.h"
#include "VelquorDialectTestSupport.h"
#include "VelquorSettings.h"
#include "WorkflowModel.h"

using namespace VelquorDialectTest;

namespace {

bool hasLine(const QStringList& lines, const char* pattern)
{
    const QRegularExpression expression(QString::fromLatin1(pattern));
    for (const QString& line : lines) {
        if (expression.match(line).hasMatch())
            return true;
    }
    return false;
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class CGATSVelquorWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ExchangeTest::ensureApplication();
        ASSERT_TRUE(folder.isValid());
        fillChart(chart);
        path = folder.filePath(QStringLiteral("chart.txt"));
    }

    QString written(int mode) const
    {
        return folder.filePath(QStringLiteral("chart%1.txt").arg(conditionSuffix().value(mode)));
    }

    QTemporaryDir folder;
    TestChartInfo chart;
    QString path;
};

TEST_F(CGATSVelquorWriterTest, SpectralExportOfOneModeHasTheWholeLayout)
{
    CGATSVelquorSpectralFile file;
    ASSERT_TRUE(file.writeCondition(path, chart, 2));
    EXPECT_FALSE(QFileInfo::exists(path));
    const QStringList lines = fileLines(written(2));

    const int created = lines.indexOf(QRegularExpression(QStringLiteral("^CREATED.*")));
    ASSERT_GT(created, 0);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^CREATED\t\t\"\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\"$"))
                    .match(lines.at(created))
                    .hasMatch())
        << lines.at(created).toStdString();
    EXPECT_EQ(lines.mid(0, created),
        (QStringList { QStringLiteral("CGATS.17"), QString(), QStringLiteral("ORIGINATOR\t\"Velquor - Zevrin, Inc.\""),
            QStringLiteral("INSTRUMENTATION\t\"Spectrel 2 ; Serial number 1234\""),
            QStringLiteral("DESCRIPTOR\t\"chart\""),
            QStringLiteral("MEASUREMENT_SOURCE\t\"MeasurementCondition=M2\tFilter=UVcut\""),
            QStringLiteral("FILTER\t\"UV\""), QStringLiteral("KEYWORD\t\"DEVCALSTD\""),
            QStringLiteral("DEVCALSTD\t\"ZVGA\"") }));

    QStringList names { QStringLiteral("SAMPLE_ID"), QStringLiteral("SAMPLE_NAME"), QStringLiteral("CMYK_C"),
        QStringLiteral("CMYK_M"), QStringLiteral("CMYK_Y"), QStringLiteral("CMYK_K") };
    for (int nm = 380; nm <= 730; nm += 10)
        names << QStringLiteral("SPECTRAL_NM%1").arg(nm);
    EXPECT_EQ(lines.mid(created + 1, 4),
        (QStringList { QString(), QStringLiteral("NUMBER_OF_FIELDS\t42"), QStringLiteral("BEGIN_DATA_FORMAT"),
            names.join(QLatin1Char('\t')) + QLatin1Char('\t') }));
    EXPECT_EQ(lines.mid(created + 5, 4),
        (QStringList { QStringLiteral("END_DATA_FORMAT"), QString(), QStringLiteral("NUMBER_OF_SETS\t4"),
            QStringLiteral("BEGIN_DATA") }));

    const QStringList last = dataRow(lines, 3);
    ASSERT_EQ(last.size(), 42);
    EXPECT_EQ(last.mid(0, 6),
        (QStringList { QStringLiteral("4"), QStringLiteral("B1"), QStringLiteral("    0.00"),
            QStringLiteral("    0.00"), QStringLiteral("  100.00"), QStringLiteral("   50.00") }));
    EXPECT_EQ(last.at(6), QStringLiteral("    0.6700")); // 0.05 + 0.6 + 0.02, ten characters
    EXPECT_EQ(lines.mid(lines.size() - 2), (QStringList { QStringLiteral("END_DATA"), QString() }));
}

TEST_F(CGATSVelquorWriterTest, CIELabExportNamesItsIlluminantAndObserver)
{
    CGATSVelquorCIELabFile file;
    chart.setMeasurementDevice(0);
    ASSERT_TRUE(file.writeCondition(path, chart, 0));
    const QStringList lines = fileLines(written(0));
    for (const char* line : { "MEASUREMENT_SOURCE\t\"MeasurementCondition=M0\tFilter=no\"",
             "ILLUMINATION_NAME\t\"D50\"", "OBSERVER_ANGLE\t\"2\"", "WEIGHTING_FUNCTION\t\"ILLUMINANT,\tD50\"",
             "WEIGHTING_FUNCTION\t\"OBSERVER,\t2 degree\"" })
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line;
    EXPECT_FALSE(hasLine(lines, "^FILTER")); // kind 0 has no filter
    EXPECT_EQ(fieldNames(lines),
        QStringList({ "SAMPLE_ID", "SAMPLE_NAME", "CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K", "XYZ_X", "XYZ_Y", "XYZ_Z",
            "LAB_L", "LAB_A", "LAB_B" }));
    const QStringList row = dataRow(lines, 1);
    ASSERT_EQ(row.size(), 12);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^ *0\\.\\d{5}$")).match(row.at(7)).hasMatch())
        << row.at(7).toStdString();
    EXPECT_EQ(row.at(9).size(), 8);
    // The flags stay set in the object.
    EXPECT_TRUE(file.options.WriteLab);
    EXPECT_FALSE(file.options.WriteSpectrum);
}

TEST_F(CGATSVelquorWriterTest, ChartExportWritesDeviceValuesOnly)
{
    CGATSOptionsInfo chosen;
    chosen.WriteLab = true;
    chosen.WriteXYZ = true;
    chosen.WriteDensity = true;
    CGATSVelquorCustomFile file(chosen);
    EXPECT_EQ(file.options.SelectedCGATSVersion, 2);

    ASSERT_TRUE(file.write(path, chart));
    QStringList lines = fileLines(path);
    EXPECT_FALSE(hasLine(lines, "^MEASUREMENT_SOURCE"));
    EXPECT_TRUE(lines.contains(QStringLiteral("FILTER\t\"\""))); // kind 1 names its filter, here none
    EXPECT_FALSE(hasLine(lines, "^ILLUMINATION_NAME|^DENSITY"));
    const QStringList deviceFields { "SAMPLE_ID", "SAMPLE_NAME", "CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K" };
    EXPECT_EQ(fieldNames(lines), deviceFields);
    EXPECT_EQ(dataRow(lines, 1).size(), 6);

    // A later export of a mode writes no measurement fields either.
    ASSERT_TRUE(file.writeCondition(path, chart, 1));
    EXPECT_EQ(fieldNames(fileLines(written(1))), deviceFields);
}

TEST_F(CGATSVelquorWriterTest, ChartWithoutSpectraWritesItsCalibrationStandard)
{
    TestChartInfo targets;
    targets.setColorSpace(1);
    QList<ZVCT::Patch> patches;
    ZVCT::Patch patch;
    patch.addTargetColor(new ZVCT::CmykColorValue(QVector<double> { 10, 20, 30, 40 }));
    patches << patch;
    targets.setCorePatches(patches);

    LogFileWatch log;
    CGATSVelquorSpectralFile file;
    ASSERT_TRUE(file.write(path, targets));
    const QStringList lines = fileLines(path);
    EXPECT_TRUE(lines.contains(QStringLiteral("DEVCALSTD\t\"ZVGA\""))) << "a new chart's standard";
    EXPECT_TRUE(log.errors().isEmpty());
    // No location: the position as id, "-" as name.
    EXPECT_EQ(dataRow(lines, 0), QStringList({ "1", "-", "   10.00", "   20.00", "   30.00", "   40.00" }));
}

TEST_F(CGATSVelquorWriterTest, CalibrationStandardOfTheChart)
{
    const struct {
        int standard;
        const char* line; // null: no DEVCALSTD line and an error
    } cases[] = {
        { 0, "DEVCALSTD\t\"unknown\"" },
        { 2, "DEVCALSTD\t\"KVDI\"" },
        { 6, nullptr },
    };
    for (const auto& c : cases) {
        for (ZVCT::Patch& patch : chart.patches()) {
            patch.addMeasuredColor(eIlluminationM2,
                new ZVCT::SpectralColorValue(
                    spectrumOf(0, 2), ZVCT::SpectralRange(36, 380, 10), eDeviceCalibrationStandard(c.standard)));
        }
        chart.setCalibrationStandard(eDeviceCalibrationStandard(c.standard), 5);
        LogFileWatch log;
        CGATSVelquorSpectralFile file;
        ASSERT_TRUE(file.writeCondition(path, chart, 2));
        const QStringList lines = fileLines(written(2));
        if (c.line) {
            EXPECT_TRUE(lines.contains(QString::fromLatin1(c.line))) << c.standard;
            EXPECT_TRUE(log.errors().isEmpty());
        } else {
            EXPECT_FALSE(hasLine(lines, "DEVCALSTD"));
            EXPECT_EQ(log.errors(),
                QStringList { QStringLiteral("Unsupported calibration 6 not written to CGATS output file.") });
        }
    }
}

TEST_F(CGATSVelquorWriterTest, NumberFormatsOfTheCustomFields)
{
    const struct {
        const char* name;
        std::function<void(CGATSOptionsInfo&)> choose;
        QStringList fields; // after SAMPLE_ID, SAMPLE_NAME and the device values
        std::function<void(const QStringList&)> check; // the values of patch 1 after the device values
    } cases[] = {
        { "comma separator",
            [](CGATSOptionsInfo& o) {
                o.UsePeriodSeparator = false;
                o.WriteSpectrum = false;
            },
            {}, nullptr },
        { "0 to 100 scale",
            [](CGATSOptionsInfo& o) {
                o.Use0_1Scale = false;
                o.WriteXYZ = true;
                o.WritexyY = true;
            },
            {}, nullptr },
        { "400 to 700 nm", [](CGATSOptionsInfo& o) { o.Use380_730Range = false; }, {}, nullptr },
        { "LCh without Lab",
            [](CGATSOptionsInfo& o) {
                o.WriteLch = true;
                o.WriteSpectrum = false;
            },
            { "LAB_L", "LAB_C", "LAB_H" }, nullptr },
    };
    for (const auto& c : cases) {
        CGATSOptionsInfo chosen;
        c.choose(chosen);
        CGATSVelquorCustomFile file(chosen);
        ASSERT_TRUE(file.writeCondition(path, chart, 2)) << c.name;
        const QStringList lines = fileLines(written(2));
        const QStringList names = fieldNames(lines);
        const QStringList row = dataRow(lines, 3);
        ASSERT_EQ(row.size(), names.size()) << c.name;
        const QString name = QString::fromLatin1(c.name);
        if (name == QLatin1String("comma separator")) {
            EXPECT_EQ(row.at(5), QStringLiteral("   50,00"));
        } else if (name == QLatin1String("0 to 100 scale")) {
            EXPECT_EQ(names.mid(6, 6), QStringList({ "XYZ_X", "XYZ_Y", "XYZ_Z", "XYY_X", "XYY_Y", "XYY_CAPY" }));
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^ *\\d+\\.\\d{3}$")).match(row.at(7)).hasMatch());
            // x, y and Y keep the 0 to 1 scale.
            for (int i = 9; i < 12; ++i)
                EXPECT_TRUE(QRegularExpression(QStringLiteral("^ *0\\.\\d{5}$")).match(row.at(i)).hasMatch()) << i;
            EXPECT_EQ(row.at(12), QStringLiteral("   67.0000"));
        } else if (name == QLatin1String("400 to 700 nm")) {
            EXPECT_EQ(names.size(), 6 + 31);
            EXPECT_EQ(names.at(6), QStringLiteral("SPECTRAL_NM400"));
            EXPECT_EQ(names.last(), QStringLiteral("SPECTRAL_NM700"));
            EXPECT_EQ(row.at(6), QStringLiteral("    0.6780")); // the 400 nm sample
        } else {
            EXPECT_EQ(names.mid(6), c.fields);
            EXPECT_FALSE(row.at(6).startsWith(QLatin1Char(' ')));
            EXPECT_EQ(row.at(7).size(), 8);
        }
    }
}

TEST_F(CGATSVelquorWriterTest, SampleNamesAndLocationCodes)
{
    const struct {
        int column;
        int row;
        int columnsPerPage;
        const char* code;
    } cases[] = {
        { 0, 0, 60, "A1" },
        { 25, 1, 60, "Z2" },
        { 26, 2, 60, "2A3" },
        { 52, 0, 60, "3A1" },
        { 27, 4, 60, "2B5" },
        { 12, 0, 10, "C1" },
    };
    for (const auto& c : cases) {
        TestChartInfo one;
        QList<ZVCT::Patch> patches;
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::CmykColorValue(QVector<double> { 0, 0, 0, 0 }));
        patch.location().page = 1;
        patch.location().row = c.row;
        patch.location().column = c.column;
        patches << patch;
        one.setCorePatches(patches);
        one.setNumberPatchColumns(c.columnsPerPage);
        CGATSVelquorSpectralFile file;
        ASSERT_TRUE(file.write(path, one));
        EXPECT_EQ(dataRow(fileLines(path), 0).value(1), QString::fromLatin1(c.code)) << c.code;
    }

    // Names in place of codes: a name that is blank becomes "-", blanks inside would split the row.
    TestChartInfo named;
    QList<ZVCT::Patch> patches;
    for (const char* name : { "Patch 1.5", " ", "", "C25 M19\tY19" }) {
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::CmykColorValue(QVector<double> { 0, 0, 0, 0 }));
        patch.location().sampleName = QString::fromLatin1(name);
        patch.location().sampleId = patches.isEmpty() ? 0 : -1;
        patches << patch;
    }
    named.setCorePatches(patches);
    CGATSVelquorSpectralFile file;
    ASSERT_TRUE(file.write(path, named));
    const QStringList lines = fileLines(path);
    const QStringList expected { "Patch_1.5", "-", "-", "C25_M19_Y19" };
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(dataRow(lines, i).value(0), QString::number(i + 1));
        EXPECT_EQ(dataRow(lines, i).value(1), expected.at(i));
    }
}

TEST_F(CGATSVelquorWriterTest, DensitiesRelativeToThePaper)
{
    VelquorSettings::instance()->setSelectedDensityType(QStringLiteral("Status T"));
    CGATSOptionsInfo chosen;
    chosen.WriteSpectrum = false;
    chosen.WriteDensity = true;
    chosen.WriteMinusPaper = true;
    CGATSVelquorCustomFile file(chosen);
    ASSERT_TRUE(file.writeCondition(path, chart, 0));
    QStringList lines = fileLines(written(0));
    EXPECT_TRUE(lines.contains(QStringLiteral("DENSITY_FILTER_STANDARD\t\"Status T\"")));
    EXPECT_TRUE(lines.contains(QStringLiteral("DENSITY_WHITE_REFERENCE\t\"Relative white\"")));
    EXPECT_EQ(fieldNames(lines).mid(6), QStringList({ "D_VIS", "D_RED", "D_GREEN", "D_BLUE" }));
    // The paper patch minus itself.
    EXPECT_EQ(dataRow(lines, 0).mid(6), QStringList({ "    0.00", "    0.00", "    0.00", "    0.00" }));
    // Lighter spectra than the paper give negative densities relative to it.
    EXPECT_TRUE(dataRow(lines, 1).at(6).trimmed().startsWith(QLatin1Char('-')));

    VelquorSettings::instance()->setSelectedDensityType(QStringLiteral("Type 2"));
    ASSERT_TRUE(file.writeCondition(path, chart, 0));
    lines = fileLines(written(0));
    EXPECT_EQ(fieldNames(lines).mid(6), QStringList { QStringLiteral("D_TYPE_2") });
    EXPECT_EQ(dataRow(lines, 2).size(), 7);
    VelquorSettings::resetForTests();
}

TEST_F(CGATSVelquorWriterTest, ExtraInksAreNamedInTheHeader)
{
    TestChartInfo sevenInks;
    fillChart(sevenInks, 4);
    const PlusNColor orange(1, QStringLiteral("Orange"), 65.5, 45.25, 70);
    ASSERT_TRUE(sevenInks.setPlusNColor(1, orange));
    CGATSVelquorSpectralFile file;
    ASSERT_TRUE(file.write(path, sevenInks));
    const QStringList lines = fileLines(path);
    const int first = lines.indexOf(QRegularExpression(QStringLiteral("^PLUS_1_COLOR\t.*")));
    ASSERT_GT(first, 0);
    EXPECT_TRUE(lines.at(first).startsWith(QStringLiteral("PLUS_1_COLOR\tOrange|65.5|45.25|70|")));
    EXPECT_TRUE(lines.at(first + 1).startsWith(QStringLiteral("PLUS_2_COLOR\t")));
    EXPECT_TRUE(lines.at(first + 2).startsWith(QStringLiteral("PLUS_3_COLOR\t")));
    EXPECT_EQ(lines.mid(first + 3, 3), (QStringList { QString(), QString(), QStringLiteral("NUMBER_OF_FIELDS\t9") }));
    EXPECT_EQ(fieldNames(lines).mid(2),
        QStringList({ "7CLR_1", "7CLR_2", "7CLR_3", "7CLR_4", "7CLR_5", "7CLR_6", "7CLR_7" }));
}

TEST_F(CGATSVelquorWriterTest, FailedExportsLeaveTheEarlierFileWhole)
{
    const QByteArray earlier("an earlier export\n");
    TestChartInfo empty;
    CGATSVelquorSpectralFile file;
    EXPECT_FALSE(file.writeCondition(path, empty, 0));
    EXPECT_FALSE(QFileInfo::exists(written(0)));

    // A chart without patches: the field header fails after the header lines.
    {
        LogFileWatch log;
        writeFile(folder, QStringLiteral("chart.txt"), earlier);
        EXPECT_FALSE(file.write(path, empty));
        EXPECT_TRUE(log.contains(QStringLiteral("Error: getTestChartPatches() <= 0 in writeCGATSFieldHeader()")));
        EXPECT_EQ(bytesOf(path), earlier);
    }

    // A first patch without a device value.
    TestChartInfo noTarget;
    QList<ZVCT::Patch> patches { ZVCT::Patch() };
    noTarget.setCorePatches(patches);
    EXPECT_FALSE(file.write(path, noTarget));
    EXPECT_EQ(bytesOf(path), earlier);

    // A mode the chart holds no spectrum for: M1 measurements are missing from patch 3.
    chart.patches()[2].clearMeasurements();
    writeFile(folder, QFileInfo(written(1)).fileName(), earlier);
    const struct {
        CGATSFile* writer;
        const char* message;
    } cases[] = {
        { new CGATSVelquorSpectralFile, "writeCGATSFieldData() : did not find spectral measured color." },
        { new CGATSVelquorCIELabFile, "writeCGATSFieldData() : did not find Lab or spectral measured color." },
    };
    for (const auto& c : cases) {
        LogFileWatch log;
        EXPECT_FALSE(c.writer->writeCondition(path, chart, 1));
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.message))) << c.message;
        EXPECT_EQ(bytesOf(written(1)), earlier);
        delete c.writer;
    }

    // A folder that does not exist.
    EXPECT_FALSE(file.write(folder.filePath(QStringLiteral("missing/chart.txt")), chart));
}

TEST(CGATSVelquorFileTest, IlluminantNamesAndTargetKind)
{
    CGATSVelquorSpectralFile file;
    EXPECT_EQ(file.targetKind(), 0);
    const QStringList names { "Custom", "D50", "D55", "D65", "D75", "Daylight", "Tungsten", "A", "StudioTungsten", "E",
        "F1", "F2", "F3", "F7", "F8", "F9", "F10", "F11", "F12" };
    for (int key = 0; key < names.size(); ++key)
        EXPECT_EQ(file.illuminantName(key), names.at(key));
    EXPECT_TRUE(file.illuminantName(19).isEmpty());
    EXPECT_TRUE(file.illuminantName(-1).isEmpty());
}

TEST(CGATSVelquorFileTest, FactoryMakesTheDialects)
{
    CGATSOptionsInfo options;
    options.WriteLch = true;
    for (int version : { 0, 1, 2, -1 }) {
        options.SelectedCGATSVersion = version;
        std::unique_ptr<CGATSFile> made(CGATSFile::createForVersion(options));
        auto* dialect = dynamic_cast<CGATSVelquorFile*>(made.get());
        ASSERT_NE(dialect, nullptr) << version;
        EXPECT_EQ(dialect->options.SelectedCGATSVersion, version == -1 ? 2 : version);
        // Only the custom dialect takes the caller's choices.
        EXPECT_EQ(dialect->options.WriteLch, version == 2 || version == -1) << version;
    }
    EXPECT_EQ(options.SelectedCGATSVersion, 2); // -1 is changed to 2
}

} // namespace

// Spot colours hold their Lab value before the device value the chart prints them with: each row
// writes that device value, so the program's reader takes the file back whole, also for a chart
// whose first patch is a spot colour.
TEST_F(CGATSVelquorWriterTest, SpotColoursAreWrittenWithTheValuesTheChartPrints)
{
    QList<ZVCT::Patch> spots;
    for (int i = 0; i < 3; ++i) {
        ZVCT::Patch spot;
        spot.addTargetColor(new ZVCT::LabColorValue(40 + i, 20, -10, kZVIlluminantD50, kZVObserver2Degree));
        spot.addTargetColor(new ZVCT::CmykColorValue(QVector<double> { 10.25 * i, 80, 20.5, 3 }));
        spots.append(spot);
    }
    for (const bool withCore : { true, false }) {
        SCOPED_TRACE(withCore);
        TestChartInfo laid;
        fillChart(laid);
        if (!withCore)
            laid.setCorePatches({});
        laid.setSourceSpotPatches(spots);
        CGATSVelquorSpectralFile file;
        ASSERT_TRUE(file.write(path, laid));

        TestChartInfo read;
        CGATSOptionsInfo options;
        std::unique_ptr<CGATSFile> reader(CGATSFile::createFromFile(path, options));
        ASSERT_NE(reader, nullptr);
        CGATSHeaderInfo header;
        ASSERT_EQ(reader->read(path, read, &header), int(CGATSFile::ReadOk)) << reader->refusal(path).toStdString();
        ASSERT_EQ(read.patchCount(), laid.patchCount());
        for (int i = 0; i < laid.patchCount(); ++i) {
            ZVCT::ColorValue* printed = nullptr;
            ZVCT::ColorValue* back = nullptr;
            ASSERT_TRUE(laid.patches()[i].targetColor(kZVColorSpaceCMYK, printed));
            ASSERT_TRUE(read.patches()[i].targetColor(kZVColorSpaceCMYK, back)) << i;
            EXPECT_EQ(back->coordinates(), printed->coordinates()) << i;
        }
    }
}
