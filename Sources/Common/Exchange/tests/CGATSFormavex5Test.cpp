/*
 * Exports a small chart through the spectral and CIELab writers of the dialect, checks the text
 * they produce, and reads files of the dialect back into patches. The fixture builds the same 2 x
 * 2 chart before each test, and its colours and positions are the source of the numbers expected
 * later. Tests that go through the disk write into a temporary folder, while the header and row
 * tests parse or write strings held in memory. Positions count from zero in the chart and from one
 * after reading, so a written A1 comes back as row 1, column 1.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "CGATSFormavex5CIELabFile.h"
#include "CGATSFormavex5SpectralFile.h"
#include "CGATSHeaderInfo.h"
#include "CGATSOptionsInfo.h"
#include "CGATSTestDialect.h"
#include "CmykColorValue.h"
#include "LabColorValue.h"
#include "LogFileWatch.h"
#include "MeasuredColorValue.h"
#include "MeasurementDeviceNames.h"
#include "ModalAnswer.h"
#include "SpectralColorValue.h"
#include "TestChartInfo.h"

#include <memory>

namespace {

QVector<double> rampSpectrum(double base)
{
    QVector<double> samples;
    for (int i = 0; i < 36; ++i)
        samples.append(base + 0.005 * i);
    return samples;
}

// A 2 x 2 CMYK chart measured under M2 (spectra) and M0 (Lab only), located from column and row 0.
void fillChart(TestChartInfo& chart)
{
    QList<ZVCT::Patch> patches;
    const double cmyk[4][4] = { { 0, 0, 0, 0 }, { 100, 0, 0, 0 }, { 0, 100, 0, 0 }, { 0, 0, 0, 50 } };
    for (int i = 0; i < 4; ++i) {
        ZVCT::Patch patch;
        patch.addTargetColor(
            new ZVCT::CmykColorValue(QVector<double> { cmyk[i][0], cmyk[i][1], cmyk[i][2], cmyk[i][3] }));
        patch.location().page = 0;
        // Integer division and remainder fill the grid row by row: i = 1 gives row 0, column 1
        // (written B1), i = 2 gives row 1, column 0 (A2), and i = 3 gives B2.
        patch.location().row = i / 2;
        patch.location().column = i % 2;
        // The base rises by 0.1 with each patch, so a spectrum identifies its patch: i = 1 starts
        // at 0.2 and i = 3 at 0.4. 36 bands from 380 in steps of 10 end at 730.
        patch.addMeasuredColor(eIlluminationM2,
            new ZVCT::SpectralColorValue(
                rampSpectrum(0.1 * (i + 1)), ZVCT::SpectralRange(36, 380, 10), eCalibrationStandardZVGA));
        // Only L differs between patches, from 50 to 53; a and b are values that two decimals and
        // a binary double both hold exactly, so they can be compared without a tolerance.
        patch.addMeasuredColor(
            eIlluminationM0, new ZVCT::LabColorValue(50 + i, -2.5, 3.25, kZVIlluminantD50, kZVObserver2Degree));
        patches.append(patch);
    }
    chart.setCorePatches(patches);
    chart.setNumberPatchRows(2);
    chart.setNumberPatchColumns(2);
    chart.setNumberPatchPages(1);
    chart.setMeasurementDevice(MeasurementDeviceSpectrel2);
    chart.setMeasurementDeviceSerialNumber(4711);
}

// A file that cannot be opened gives an empty list, the same type of answer as a read file, so
// callers check the size before indexing. Text after the final newline counts as one more, empty,
// element.
QStringList linesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

// Looks up the colour in two steps, first the measurement condition and then the colour space. An
// empty vector means that either step found nothing; the order of the condition matters because
// value is only set once the first lookup succeeds.
QVector<double> measured(const ZVCT::Patch& patch, int mode, ZVColorSpace space)
{
    ZVCT::MeasuredColorValue* value = nullptr;
    ZVCT::ColorValue* colour = nullptr;
    if (!patch.measuredColor(eIlluminationMode(mode), value) || !value->colorValue(space, colour))
        return {};
    return colour->coordinates();
}

// GoogleTest constructs a new fixture for each test, so a test may change the chart or leave files
// in the folder without affecting the next. The folder is removed with the fixture.
class CGATSFormavex5Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ExchangeTest::ensureApplication();
        // A fatal failure here keeps the test body from running, so no test writes to a folder
        // that was not created.
        ASSERT_TRUE(folder.isValid());
        fillChart(chart);
    }

    QTemporaryDir folder;
    TestChartInfo chart;
};

TEST_F(CGATSFormavex5Test, SpectralExportIsWrittenAndReadBack)
{
    CGATSFormavex5SpectralFile writer;
    // The caller passes the plain name; the condition number 2 puts _M2 before the extension,
    // which is why the file is looked for under chart_M2.txt.
    ASSERT_TRUE(writer.writeCondition(folder.filePath(QStringLiteral("chart.txt")), chart, 2));
    const QString written = folder.filePath(QStringLiteral("chart_M2.txt"));
    const QStringList lines = linesOf(written);
    ASSERT_GT(lines.size(), 12);
    EXPECT_EQ(lines.at(0), QStringLiteral("LGOROWLENGTH\t2"));
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("CREATED\t\""))) << lines.at(1).toStdString();
    EXPECT_TRUE(lines.at(1).contains(QStringLiteral("\t#Time:\t")));
    EXPECT_EQ(lines.at(2), QStringLiteral("INSTRUMENTATION\t\"Spectrel 2 ; Serial number 4711\""));
    EXPECT_EQ(lines.at(3),
        QStringLiteral("MEASUREMENT_SOURCE\t\"Illumination=D50\tObserverAngle=2") + QChar(0x00B0)
            + QStringLiteral("\tWhiteBase=Abs\tFilter=UVcut\""));
    // 42 fields are the sample number and name, four CMYK values and 36 spectral bands: 2 + 4 +
    // 36.
    EXPECT_EQ(lines.mid(4, 6),
        (QStringList { "ILLUMINATION_NAME\t\"D50\"", "OBSERVER_ANGLE\t\"2\"", "KEYWORD\t\"SampleID\"",
            "KEYWORD\t\"SAMPLE_NAME\"", "", "NUMBER_OF_FIELDS\t42" }));
    EXPECT_EQ(lines.at(10), QStringLiteral("BEGIN_DATA_FORMAT"));
    EXPECT_TRUE(lines.at(11).startsWith(
        QStringLiteral("SampleID\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\tnm380\tnm390\t")));
    // The tab after the last band belongs to the format: fields are each followed by a tab, not
    // merely separated by one.
    EXPECT_TRUE(lines.at(11).endsWith(QStringLiteral("nm730\t")));
    // indexOf compares whole lines, so BEGIN_DATA_FORMAT further up does not match.
    const int data = lines.indexOf(QStringLiteral("BEGIN_DATA"));
    ASSERT_GT(data, 0);
    EXPECT_EQ(lines.at(data - 1), QStringLiteral("NUMBER_OF_SETS\t4"));
    // Second data row, patch i = 1: full cyan at column 1, row 0, with a first spectral sample of
    // 0.1 * 2 = 0.2. Ink values take two decimals, spectral values four.
    EXPECT_TRUE(
        lines.at(data + 2).startsWith(QStringLiteral("2\tB1\t  100.00\t    0.00\t    0.00\t    0.00\t    0.2000\t")))
        << lines.at(data + 2).toStdString();
    EXPECT_EQ(lines.at(data + 5), QStringLiteral("END_DATA"));

    // The file names its own dialect and reads back into the same patches.
    CGATSOptionsInfo options;
    std::unique_ptr<CGATSFile> reader(CGATSFile::createFromFile(written, options));
    EXPECT_EQ(options.SelectedCGATSVersion, 3);
    // A null result must stop the test, since the reader is dereferenced next.
    ASSERT_TRUE(dynamic_cast<CGATSFormavex5SpectralFile*>(reader.get()));
    CGATSHeaderInfo header;
    QList<ZVCT::Patch> patches;
    ASSERT_EQ(reader->readPatches(written, header, patches), CGATSFile::ReadOk);
    // The three values come back from header text: condition 2 from Filter=UVcut, the instrument
    // from the Spectrel 2 line and the row length from LGOROWLENGTH.
    EXPECT_EQ(header.measurementCondition, 2);
    EXPECT_EQ(header.instrumentKind, 1);
    EXPECT_EQ(header.rowLength, 2);
    ASSERT_EQ(patches.size(), 4);
    const ZVCT::Patch& last = patches.at(3);
    EXPECT_EQ(last.location().sampleName, QStringLiteral("B2"));
    // The chart held row 1, column 1 for this patch; reading gives both plus one.
    EXPECT_EQ(last.location().row, 2);
    EXPECT_EQ(last.location().column, 2);
    EXPECT_EQ(last.location().sampleId, 4);
    ZVCT::ColorValue* target = nullptr;
    ASSERT_TRUE(last.targetColor(kZVColorSpaceCMYK, target));
    EXPECT_EQ(target->coordinates(), (QVector<double> { 0, 0, 0, 50 }));
    const QVector<double> spectrum = measured(last, 2, kZVColorSpaceSpectral);
    ASSERT_EQ(spectrum.size(), 36);
    // Patch i = 3 has base 0.4, and its last sample is 0.4 + 0.005 * 35 = 0.575. Four written
    // decimals hold both, so the tolerance only covers binary rounding.
    EXPECT_NEAR(spectrum.first(), 0.4, 1e-9);
    EXPECT_NEAR(spectrum.last(), 0.575, 1e-9);
}

TEST_F(CGATSFormavex5Test, CIELabExportTakesTheHeldLab)
{
    CGATSFormavex5CIELabFile writer;
    // Condition M0 holds Lab and no spectrum, so the written figures have to be the stored Lab
    // values themselves.
    ASSERT_TRUE(writer.writeCondition(folder.filePath(QStringLiteral("chart.txt")), chart, 0));
    const QString written = folder.filePath(QStringLiteral("chart_M0.txt"));
    const QStringList lines = linesOf(written);
    EXPECT_TRUE(
        lines.contains(QStringLiteral("SampleID\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\tLAB_L\tLAB_A\tLAB_B\t")));
    EXPECT_TRUE(lines.contains(
        QStringLiteral("1\tA1\t    0.00\t    0.00\t    0.00\t    0.00\t   50.00\t   -2.50\t    3.25\t")));

    CGATSFormavex5CIELabFile reader;
    CGATSHeaderInfo header;
    QList<ZVCT::Patch> patches;
    ASSERT_EQ(reader.readPatches(written, header, patches), CGATSFile::ReadOk);
    ASSERT_EQ(patches.size(), 4);
    // The third patch has L = 50 + 2. Exact comparison works because 52, -2.5 and 3.25 have exact
    // binary forms.
    EXPECT_EQ(measured(patches.at(2), 0, kZVColorSpaceLab), (QVector<double> { 52, -2.5, 3.25 }));
}

TEST_F(CGATSFormavex5Test, WritingFailuresLeaveNoFile)
{
    // M1 was never measured: the spectrum is missing at the first row.
    LogFileWatch log;
    CGATSFormavex5SpectralFile writer;
    EXPECT_FALSE(writer.writeCondition(folder.filePath(QStringLiteral("chart.txt")), chart, 1));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("chart_M1.txt"))));
    EXPECT_TRUE(log.contains(QStringLiteral(" -> writeCGATSFieldData() : did not find spectral measured color.")));

    // A chart without patches is refused as well, even for a condition that the filled chart can
    // export.
    TestChartInfo empty;
    EXPECT_FALSE(writer.writeCondition(folder.filePath(QStringLiteral("empty.txt")), empty, 2));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("empty_M2.txt"))));

    // The chart export needs the workflow's measurement model.
    EXPECT_FALSE(writer.write(folder.filePath(QStringLiteral("set.txt")), chart));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("set.txt"))));

    // A failed export keeps the earlier file whole.
    const QString earlier = writeFile(folder, QStringLiteral("kept_M1.txt"), "earlier export\n");
    EXPECT_FALSE(writer.writeCondition(folder.filePath(QStringLiteral("kept.txt")), chart, 1));
    EXPECT_EQ(linesOf(earlier).first(), QStringLiteral("earlier export"));
}

TEST_F(CGATSFormavex5Test, HeaderLinesFollowTheChart)
{
    // A null source means that no MEASUREMENT_SOURCE line may appear, as with mode -1; mode 3
    // still writes the line, but with empty quotes. Modes 0 and 1 give the filters no and D50.
    const struct {
        int device;
        int pages;
        int mode;
        const char* instrument;
        const char* source;
    } cases[] = {
        { MeasurementDeviceSpectrel, 1, -1, "vistrel", nullptr },
        { MeasurementDeviceRailvo, 3, 0, "Vistrel Railvo", "Filter=no\"" },
        { MeasurementDeviceSheetra2XL, 1, 3, "Vistrel Sheetra", "MEASUREMENT_SOURCE\t\"\"" },
        { MeasurementDeviceRailvo2, 1, 1, "Unknown", "Filter=D50\"" },
    };
    for (const auto& c : cases) {
        chart.setMeasurementDevice(c.device);
        // The pages value only chooses between one page and several: a 2 x 2 grid holds the four
        // patches on one page, a 1 x 1 grid does not. The strip count expected below is asked of
        // the chart.
        chart.setNumberPatchRows(c.pages == 1 ? 2 : 1);
        chart.setNumberPatchColumns(c.pages == 1 ? 2 : 1);
        QString text;
        QTextStream stream(&text);
        CGATSFormavex5CIELabFile writer;
        ASSERT_TRUE(writer.writeHeader(stream, chart, c.mode));
        stream.flush();
        EXPECT_TRUE(text.contains(QStringLiteral("INSTRUMENTATION\t\"%1 ; Serial number 4711\"").arg(c.instrument)))
            << text.toStdString();
        // Comparing two booleans checks both directions: the strip line must be there for several
        // pages and must be absent for a single one.
        EXPECT_EQ(text.contains(QStringLiteral("NumberOfStrips\t%1\n").arg(chart.computedPageCount())), c.pages > 1)
            << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("MEASUREMENT_SOURCE")), c.source != nullptr) << text.toStdString();
        if (c.source) {
            EXPECT_TRUE(text.contains(QString::fromLatin1(c.source))) << text.toStdString();
        }
    }
}

TEST_F(CGATSFormavex5Test, LocationCodes)
{
    // Letters repeat after 26 columns, with a number in front from the second round on: column 26
    // is 2A and column 52 is 3A. Column 27, row 4 below becomes 2B5, since 27 = 26 + 1 and rows
    // are written from one.
    const struct {
        int column;
        const char* code;
    } written[] = { { 0, "A1" }, { 25, "Z1" }, { 26, "2A1" }, { 52, "3A1" } };
    for (const auto& w : written)
        EXPECT_EQ(CGATSFormavex5File::locationCode(w.column, 0, 100), QString::fromLatin1(w.code));
    EXPECT_EQ(CGATSFormavex5File::locationCode(27, 4, 100), QStringLiteral("2B5"));

    // Reading reverses the code: 2B5 is column 26 + 2 = 28, row 5. A prefix of 0 adds no round, so
    // 0C2 is column 3. B5B7 stays within one column and yields its first cell, whereas B5C7
    // changes column and is refused, as are lower case letters, a missing row and a prefix too
    // large for an int.
    const struct {
        const char* code;
        bool ok;
        int row;
        int column;
    } read[] = {
        { "A1", true, 1, 1 },
        { "2B5", true, 5, 28 },
        { "0C2", true, 2, 3 },
        { "B5B7", true, 5, 2 },
        { "B", false, 0, 0 },
        { "b5", false, 0, 0 },
        { "xB", false, 0, 0 },
        { "B5C7", false, 0, 0 },
        { "99999999999B1", false, 0, 0 },
    };
    for (const auto& r : read) {
        // The reader keeps the largest row and column met so far, so each code needs its own
        // reader; otherwise column 28 of 2B5 would still be the maximum for the codes after it.
        CGATSFormavex5CIELabFile reader;
        ZVCT::PatchLocation location;
        EXPECT_EQ(reader.parseLocationCode(9, QString::fromLatin1(r.code), location), r.ok) << r.code;
        if (!r.ok)
            continue;
        EXPECT_EQ(location.page, 1) << r.code;
        EXPECT_EQ(location.row, r.row) << r.code;
        EXPECT_EQ(location.column, r.column) << r.code;
        EXPECT_EQ(location.sampleId, 9) << r.code;
        EXPECT_EQ(reader.maxRow, r.row) << r.code;
        EXPECT_EQ(reader.maxColumn, r.column) << r.code;
    }
    // The suffix goes before the extension. Condition 3 leaves the path as it is, and a path
    // without an extension receives .txt.
    EXPECT_EQ(CGATSFormavex5File::conditionPath(QStringLiteral("/d/chart.txt"), 1), QStringLiteral("/d/chart_M1.txt"));
    EXPECT_EQ(CGATSFormavex5File::conditionPath(QStringLiteral("/d/chart.txt"), 3), QStringLiteral("/d/chart.txt"));
    EXPECT_EQ(CGATSFormavex5File::conditionPath(QStringLiteral("/data/x"), 0), QStringLiteral("/data/x_M0.txt"));
}

TEST_F(CGATSFormavex5Test, RowsOfTheDialect)
{
    // Filter=D50 makes this condition 1, the mode under which the checks below look up the
    // colours. The markers stand for the field count, the field names and the two rows.
    const QString format = QStringLiteral("LGOROWLENGTH\t2\nMEASUREMENT_SOURCE\t\"Filter=D50\"\nNUMBER_OF_FIELDS\t%"
                                          "1\nBEGIN_DATA_FORMAT\n%2\nEND_DATA_FORMAT\n"
                                          "NUMBER_OF_SETS\t2\nBEGIN_DATA\n%3\n%4\nEND_DATA\n");
    // Header and body share one stream: parseHeader has to run first, because readBody continues
    // where it stopped. The text is copied as QTextStream needs a string it may modify.
    auto readText = [](const QString& text, QList<ZVCT::Patch>& patches, CGATSHeaderInfo& header) {
        QString copy = text;
        QTextStream stream(&copy);
        CGATSFormavex5CIELabFile reader;
        if (!reader.parseHeader(stream, header))
            return false;
        return reader.readBody(stream, header, patches);
    };

    // XYZ in percent scales the whole file; comma decimals are read; Lab and LCh share L, and the
    // last quantity is the one each patch keeps.
    {
        CGATSHeaderInfo header;
        QList<ZVCT::Patch> patches;
        ASSERT_TRUE(readText(format.arg(10).arg("SAMPLE_ID SAMPLE_NAME XYZ_X XYZ_Y XYZ_Z LAB_L LAB_A LAB_B LAB_C LAB_H",
                                 "1 A1 45.2 40.1 30,0 50 1 2 3 4", "2 A2 0.5 0.5 0.5 60 1 2 3 4"),
            patches, header));
        ASSERT_EQ(patches.size(), 2);
        // XYZ, Lab and LCh are all given for the same condition, yet one colour is left. It is
        // LCh, the last in the field list, with L taken from LAB_L.
        EXPECT_EQ(patches.at(0).measuredColors().size(), 1);
        EXPECT_EQ(measured(patches.at(0), 1, kZVColorSpaceLCh), (QVector<double> { 50, 3, 4 }));
        EXPECT_TRUE(measured(patches.at(0), 1, kZVColorSpaceLab).isEmpty());
    }
    {
        CGATSHeaderInfo header;
        QList<ZVCT::Patch> patches;
        ASSERT_TRUE(readText(
            format.arg(5).arg("SAMPLE_ID SAMPLE_NAME XYZ_X XYZ_Y XYZ_Z", "1 A1 45.2 40.1 30,0", "2 A2 0.5 0.5 0.5"),
            patches, header));
        const QVector<double> first = measured(patches.at(0), 1, kZVColorSpaceXYZ);
        ASSERT_EQ(first.size(), 3);
        EXPECT_NEAR(first[0], 0.452, 1e-12);
        EXPECT_NEAR(first[2], 0.300, 1e-12);
        // 0.5 could pass for a value on the 0 to 1 scale, but the first row shows percent, so this
        // row is divided by 100 too.
        EXPECT_NEAR(measured(patches.at(1), 1, kZVColorSpaceXYZ).value(0), 0.005, 1e-12);
    }
    // A declared field count that differs from the recognised fields rejects the rows; a short
    // row too.
    for (const auto& rows :
        { QStringList { "6", "1 A1 1 2 3", "2 A2 1 2 3" }, QStringList { "5", "1 A1 1 2", "2 A2 1 2 3" } }) {
        // In the first case 6 fields are declared and five are named; in the second the 5 is
        // right, but the first row has only four values.
        CGATSHeaderInfo header;
        QList<ZVCT::Patch> patches;
        EXPECT_FALSE(readText(
            format.arg(rows[0], "SAMPLE_ID SAMPLE_NAME LAB_L LAB_A LAB_B", rows[1], rows[2]), patches, header));
    }
    // A row that gives no location resets them all.
    {
        CGATSHeaderInfo header;
        QList<ZVCT::Patch> patches;
        ASSERT_TRUE(readText(
            format.arg(5).arg("SAMPLE_ID SAMPLE_NAME LAB_L LAB_A LAB_B", "1 A1 1 2 3", "2 - 1 2 3"), patches, header));
        // The first row had a valid A1, yet loses its position because the second row names none.
        // Sample name and number survive the reset.
        EXPECT_EQ(patches.at(0).location().row, -1);
        EXPECT_EQ(patches.at(1).location().sampleName, QStringLiteral("-"));
        EXPECT_EQ(patches.at(1).location().sampleId, 2);
    }
}

TEST_F(CGATSFormavex5Test, ReferenceTargetsOfTheSpectralClass)
{
    CGATSFormavex5SpectralFile writer;
    ASSERT_TRUE(writer.writeCondition(folder.filePath(QStringLiteral("ref.txt")), chart, 2));
    const QString written = folder.filePath(QStringLiteral("ref_M2.txt"));
    QString text = QString::fromUtf8([&] {
        QFile file(written);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }());

    // The exported file names no known target in an ORIGINATOR line, which gives kind 1. Putting
    // such a line in front, as the loop below does, is enough to select kind 2 or 3.
    CGATSFormavex5SpectralFile plain;
    QList<ZVCT::Patch> patches;
    ASSERT_EQ(plain.readReference(written, patches), CGATSFile::ReadOk);
    EXPECT_EQ(plain.targetKind(), 1);
    EXPECT_EQ(patches.size(), 4);

    for (const auto& c : { std::make_pair("Mosaix24", 2), std::make_pair("MosaixSG", 3) }) {
        const QString path = writeFile(folder, QStringLiteral("%1.txt").arg(c.first),
            (QStringLiteral("ORIGINATOR\t\"%1\"\n").arg(c.first) + text).toUtf8());
        CGATSFormavex5SpectralFile reader;
        QList<ZVCT::Patch> read;
        ASSERT_EQ(reader.readReference(path, read), CGATSFile::ReadOk) << c.first;
        EXPECT_EQ(reader.targetKind(), c.second) << c.first;
    }

    LogFileWatch log;
    // The newline in the pattern spares BEGIN_DATA_FORMAT, so the field list stays intact and only
    // the start mark of the rows is lost.
    text.replace(QStringLiteral("BEGIN_DATA\n"), QStringLiteral("DATA\n"));
    CGATSFormavex5SpectralFile broken;
    EXPECT_EQ(broken.readReference(writeFile(folder, QStringLiteral("broken.txt"), text.toUtf8()), patches),
        CGATSFile::ReadFailed);
    EXPECT_EQ(log.errors(), QStringList { QStringLiteral("Error reading CGATS body.") });
}

} // namespace
