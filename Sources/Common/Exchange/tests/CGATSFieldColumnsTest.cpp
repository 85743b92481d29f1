// The CGATS readers take their values by the field names of the file: in any column order, with
// unknown fields skipped, a group that lacks a field refused, the scales decided once per file
// and every value a number. Files written by LittleCMS and ArgyllCMS are read as they were written.
#include <gtest/gtest.h>

#include <lcms2.h>

#include <QTemporaryDir>

#include <clocale>

#include <functional>
#include <memory>

#include "CGATSFormavex5CIELabFile.h"
#include "CGATSHCTCIELabFile.h"
#include "CGATSIT8CIELabFile.h"
#include "CGATSOptionsInfo.h"
#include "CGATSTestDialect.h"
#include "CGATSVelquorFile.h"
#include "LogFileWatch.h"
#include "ModalAnswer.h"
#include "VelquorDialectTestSupport.h"
#include "WorkflowModel.h"
#include "XYZColorValue.h"

namespace {

// The one colour value a read patch keeps for the mode, or null.
ZVCT::ColorValue* keptValue(const ZVCT::Patch& patch, int mode)
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    ZVCT::ColorValue* value = nullptr;
    // The count has to be exactly one: a patch that kept a second value gives null and fails the
    // comparison, rather than being judged by its first value alone. The order of the conditions
    // matters, since measured is null until measuredColor has filled it.
    if (!patch.measuredColor(eIlluminationMode(mode), measured) || measured->colorValueCount() != 1
        || !measured->colorValueByIndex(0, value))
        return nullptr;
    return value;
}

QVector<double> keptCoordinates(const ZVCT::Patch& patch, int mode)
{
    ZVCT::ColorValue* value = keptValue(patch, mode);
    return value ? value->coordinates() : QVector<double>();
}

QVector<double> targetCoordinates(const ZVCT::Patch& patch)
{
    ZVCT::ColorValue* target = nullptr;
    return patch.targetColor(target) && target ? target->coordinates() : QVector<double>();
}

void expectNear(const QVector<double>& actual, const QVector<double>& expected, double tolerance)
{
    // A failed ASSERT_EQ returns from this helper only, not from the calling test; it keeps the
    // loop from reading past the shorter vector.
    ASSERT_EQ(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual.at(i), expected.at(i), tolerance) << "at " << i;
}

// A measurement file of condition M0: the field names, then the rows. The first row is on line
// 9 plus the number of extra header lines.
QString measurementText(const QStringList& fields, const QStringList& rows, const QString& extraHeader = QString())
{
    // The extra header goes straight in front of NUMBER_OF_FIELDS, so it must bring its own line
    // end. Each arg call fills the lowest marker left, which ties the calls to the order %1 to %5
    // and means that no extra header or field name may contain a percent sign followed by a digit.
    return QStringLiteral("CGATS.17\nMEASUREMENT_SOURCE\t\"Filter=no\"\n%1NUMBER_OF_FIELDS\t%2\nBEGIN_DATA_FORMAT\n%3\n"
                          "END_DATA_FORMAT\nNUMBER_OF_SETS\t%4\nBEGIN_DATA\n%5\nEND_DATA\n")
        .arg(extraHeader)
        .arg(fields.size())
        .arg(fields.join(QLatin1Char('\t')))
        .arg(rows.size())
        .arg(rows.join(QLatin1Char('\n')));
}

// The program's dialect and the older product's, both reading rows through the base body loop.
std::unique_ptr<CGATSFile> makeReader(bool older)
{
    if (older)
        return std::make_unique<CGATSFormavex5CIELabFile>();
    return std::make_unique<CGATSVelquorSpectralFile>();
}

// Takes X, Y and Z on the 0 to 100 scale, so a caller holding 0 to 1 values multiplies them first.
// The result is for D50 and the 2 degree observer, and empty if the conversion fails.
QVector<double> labFromXYZ(double X, double Y, double Z)
{
    ZVCT::XYZColorValue xyz(X, Y, Z);
    ZVCT::LabColorValue lab;
    return xyz.convertTo(lab, kZVIlluminantD50, kZVObserver2Degree) ? lab.coordinates() : QVector<double>();
}

class CGATSFieldColumnsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ExchangeTest::ensureApplication();
        // The workflow is shared by the whole process, so it is reset before and after each test
        // to keep one test's state out of the next.
        WorkflowModel::resetForTests();
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override { WorkflowModel::resetForTests(); }

    QString write(const QString& text)
    {
        // The counter gives each text a file of its own, file1.txt, file2.txt and so on, so no
        // read meets the contents of an earlier one. The temporary folder removes them when the
        // fixture goes.
        return writeFile(folder, QStringLiteral("file%1.txt").arg(++files), text.toUtf8());
    }

    int readPatches(CGATSFile& reader, const QString& text, QList<ZVCT::Patch>& patches)
    {
        CGATSHeaderInfo header;
        return reader.readPatches(write(text), header, patches);
    }

    QTemporaryDir folder;
    int files = 0;
};

TEST_F(CGATSFieldColumnsTest, ScalesAreDecidedOnceForTheWholeFile)
{
    // A clearly larger value puts the whole file on 0 to 100, wherever it stands: the 45.2 in the
    // second row turns the 0.45 of the first into 0.0045 and the 1.0 of the third into 0.01.
    // NORMALIZED_TO_Y_100 settles the scale for a file whose values are all small.
    const struct {
        const char* name;
        QString extraHeader;
        QStringList rows;
        bool percent;
    } cases[] = {
        { "dark rows first", QString(), { "1 0.45 0.40 0.60", "2 45.2 40.1 30.0", "3 0.9 1.0 0.8" }, true },
        { "light rows first", QString(), { "1 45.2 40.1 30.0", "2 0.45 0.40 0.60" }, true },
        { "all dark on 0 to 1", QString(), { "1 0.45 0.40 0.60", "2 0.2 0.3 0.1" }, false },
        { "all dark, stated on 0 to 100", QStringLiteral("NORMALIZED_TO_Y_100\t\"YES\"\n"),
            { "1 0.45 0.40 0.60", "2 0.2 0.3 0.1" }, true },
        { "mixed, comma decimals", QString(), { "1 0,45 0,40 0,60", "2 80 83,2 70", "3 0.01 0.01 0.01", "4 1 1 1" },
            true },
    };
    const QStringList fields { "SAMPLE_ID", "XYZ_X", "XYZ_Y", "XYZ_Z" };
    for (const auto& c : cases) {
        for (bool older : { false, true }) {
            SCOPED_TRACE(testing::Message() << c.name << (older ? ", older dialect" : ", program's dialect"));
            std::unique_ptr<CGATSFile> reader = makeReader(older);
            QList<ZVCT::Patch> patches;
            ASSERT_EQ(readPatches(*reader, measurementText(fields, c.rows, c.extraHeader), patches), CGATSFile::ReadOk);
            ASSERT_EQ(patches.size(), c.rows.size());
            for (int row = 0; row < c.rows.size(); ++row) {
                const QStringList parts
                    = QString(c.rows.at(row)).replace(QLatin1Char(','), QLatin1Char('.')).split(' ');
                const double scale = c.percent ? 0.01 : 1.0;
                const QVector<double> xyz { parts.at(1).toDouble() * scale, parts.at(2).toDouble() * scale,
                    parts.at(3).toDouble() * scale };
                if (older) {
                    // The older dialect keeps the XYZ as read, on the 0 to 1 scale.
                    expectNear(keptCoordinates(patches.at(row), 0), xyz, 1e-12);
                } else {
                    // The program's dialect keeps the L*a*b* of it.
                    expectNear(keptCoordinates(patches.at(row), 0),
                        labFromXYZ(xyz.at(0) * 100, xyz.at(1) * 100, xyz.at(2) * 100), 1e-9);
                }
            }
        }
    }

    // Spectra likewise: a black first patch of a 0 to 100 file is no 150 % reflectance.
    QStringList bands { "SAMPLE_ID" };
    for (int nm = 400; nm <= 700; nm += 10)
        bands << QStringLiteral("nm%1").arg(nm);
    // All 31 bands carry the same value, so the bands added when a spectrum is widened to 380 to
    // 730 equal the others and one number describes each row.
    auto spectralRow = [](int id, const char* value) {
        QStringList row { QString::number(id) };
        for (int i = 0; i < 31; ++i)
            row << QLatin1String(value);
        return row.join(' ');
    };
    // Both files describe the same two reflectances: 1.5 becomes 0.015 only because the 80 of the
    // second row puts the whole file on 0 to 100.
    const struct {
        const char* name;
        QStringList rows;
        QVector<double> reflectance;
    } spectra[] = {
        { "black first", { spectralRow(1, "1.5"), spectralRow(2, "80") }, { 0.015, 0.8 } },
        { "all on 0 to 1", { spectralRow(1, "0.015"), spectralRow(2, "0.8") }, { 0.015, 0.8 } },
    };
    for (const auto& c : spectra) {
        for (bool older : { false, true }) {
            SCOPED_TRACE(testing::Message() << c.name << (older ? ", older dialect" : ", program's dialect"));
            std::unique_ptr<CGATSFile> reader = makeReader(older);
            QList<ZVCT::Patch> patches;
            ASSERT_EQ(readPatches(*reader, measurementText(bands, c.rows), patches), CGATSFile::ReadOk);
            ASSERT_EQ(patches.size(), 2);
            for (int row = 0; row < 2; ++row) {
                const QVector<double> samples = keptCoordinates(patches.at(row), 0);
                ASSERT_EQ(samples.size(), older ? 31 : 36);
                for (double sample : samples)
                    EXPECT_NEAR(sample, c.reflectance.at(row), 1e-12);
            }
        }
    }

    // A dark first row of a 0 to 100 file: XYZ 0.45 0.40 0.60 is L* 3.6, not 69.5.
    CGATSVelquorSpectralFile reader;
    QList<ZVCT::Patch> patches;
    ASSERT_EQ(readPatches(reader, measurementText(fields, { "1 0.45 0.40 0.60", "2 95 100 82" }), patches),
        CGATSFile::ReadOk);
    // Y is 0.40 of 100, which lies on the straight part of the L* curve: 903.3 x 0.004 is about
    // 3.6. Taken as 0.40 of 1 it would give 116 x 0.737 - 16, about 69.5. value(0) yields 0 for an
    // empty vector, so a patch without a colour fails here instead of stopping the run.
    EXPECT_NEAR(keptCoordinates(patches.at(0), 0).value(0), 3.6, 0.05);
}

TEST_F(CGATSFieldColumnsTest, TheSameDataInAnyColumnOrderReadsEqual)
{
    // Three patches by field name; STATUS is a field no reader knows.
    const QStringList names { "SAMPLE_ID", "SAMPLE_NAME", "CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K", "LAB_L", "LAB_A",
        "LAB_B", "STATUS" };
    const QStringList values[] = {
        { "1", "A1", "0", "0", "0", "0", "95.1", "-0.4", "2.5", "ok" },
        { "2", "A2", "100", "0", "0", "0", "55.2", "-37.1", "-50.3", "ok" },
        { "3", "A3", "0", "40", "60", "10", "48.7", "41.9", "28.4", "ok" },
    };
    // Writes the same patches with their columns in the given order by looking each field up in
    // names. A field that is not in names would give index -1, so the orders may use only names
    // from that list.
    auto text = [&](const QStringList& order) {
        QStringList rows;
        for (const QStringList& patch : values) {
            QStringList row;
            for (const QString& field : order)
                row << patch.at(names.indexOf(field));
            rows << row.join(QLatin1Char('\t'));
        }
        return measurementText(order, rows);
    };
    // The groups in their usual order, then reversed as groups, then mixed with the unknown STATUS
    // among them, so that neither a fixed offset nor an unbroken run of a group's columns would
    // find the values.
    const QStringList orders[] = {
        { "SAMPLE_ID", "SAMPLE_NAME", "CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K", "LAB_L", "LAB_A", "LAB_B" },
        { "LAB_L", "LAB_A", "LAB_B", "CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K", "SAMPLE_NAME", "SAMPLE_ID" },
        { "SAMPLE_NAME", "LAB_B", "CMYK_K", "STATUS", "SAMPLE_ID", "CMYK_C", "LAB_L", "CMYK_Y", "LAB_A", "CMYK_M" },
    };
    for (bool older : { false, true }) {
        for (const QStringList& order : orders) {
            SCOPED_TRACE(testing::Message() << order.join(' ').toStdString() << (older ? ", older dialect" : ""));
            LogFileWatch log;
            std::unique_ptr<CGATSFile> reader = makeReader(older);
            QList<ZVCT::Patch> patches;
            ASSERT_EQ(readPatches(*reader, text(order), patches), CGATSFile::ReadOk);
            EXPECT_TRUE(log.errors().isEmpty()) << log.added().toStdString();
            // The notice comes once per file and not once for each of the three rows, and it does
            // not count as an error.
            EXPECT_EQ(log.count(QStringLiteral("CGATS field STATUS is not known; its values are skipped.")),
                order.contains(QStringLiteral("STATUS")) ? 1 : 0);
            ASSERT_EQ(patches.size(), 3);
            for (int k = 0; k < 3; ++k) {
                const ZVCT::Patch& patch = patches.at(k);
                EXPECT_EQ(patch.location().sampleId, k + 1);
                EXPECT_EQ(patch.location().sampleName, values[k].at(1));
                EXPECT_EQ(patch.location().row, k + 1);
                EXPECT_EQ(patch.location().column, 1);
                QVector<double> cmyk;
                QVector<double> lab;
                for (int i = 2; i < 6; ++i)
                    cmyk << values[k].at(i).toDouble();
                for (int i = 6; i < 9; ++i)
                    lab << values[k].at(i).toDouble();
                // Exact equality is meant: both sides parse the same decimal text, and values
                // given as L*a*b* are kept unconverted by both dialects.
                EXPECT_EQ(targetCoordinates(patch), cmyk);
                EXPECT_EQ(keptCoordinates(patch, 0), lab);
            }
        }
    }
}

TEST_F(CGATSFieldColumnsTest, AFileLackingAFieldOfItsLayoutIsRefused)
{
    // The last argument is the wavelength to leave out; 0 matches none, so the list is then
    // complete for its range.
    auto bands = [](const QString& prefix, int first, int last, int without) {
        QStringList names;
        for (int nm = first; nm <= last; nm += 10) {
            if (nm != without)
                names << prefix + QString::number(nm);
        }
        return names;
    };
    // A group that has begun must be complete, and the report names only the first absent field,
    // with the file's own prefix: LAB_L alone reports LAB_A and not LAB_B, and a gap at 500
    // reports SPECTRAL_NM500. LAB_C demands LAB_H even when L*a*b* itself is complete.
    // parseDataFormat by itself accepts a partial group such as a lone CMYK_C; the refusal is
    // checked on readPatches.
    const struct {
        QStringList fields;
        const char* missing;
    } cases[] = {
        { { "SAMPLE_ID", "CMYK_C", "CMYK_M", "CMYK_Y", "LAB_L", "LAB_A", "LAB_B" }, "CMYK_K" },
        { { "SAMPLE_ID", "6CLR_1", "6CLR_2", "6CLR_3", "6CLR_4", "6CLR_5", "LAB_L", "LAB_A", "LAB_B" }, "6CLR_6" },
        { { "RGB_R", "RGB_G", "LAB_L", "LAB_A", "LAB_B" }, "RGB_B" },
        { { "SAMPLE_ID", "XYZ_X", "XYZ_Y" }, "XYZ_Z" },
        { { "SAMPLE_ID", "XYY_X", "XYY_Y" }, "XYY_CAPY" },
        { { "SAMPLE_ID", "LAB_L", "LAB_A" }, "LAB_B" },
        { { "SAMPLE_ID", "LAB_L" }, "LAB_A" },
        { { "SAMPLE_ID", "LAB_L", "LAB_A", "LAB_B", "LAB_C" }, "LAB_H" },
        { QStringList { "SAMPLE_ID" } + bands(QStringLiteral("nm"), 400, 700, 550), "nm550" },
        { QStringList { "SAMPLE_ID" } + bands(QStringLiteral("SPECTRAL_NM"), 380, 730, 500), "SPECTRAL_NM500" },
        // Bands that reach neither end of a range.
        { QStringList { "SAMPLE_ID" } + bands(QStringLiteral("NM_"), 400, 690, 0), "NM_700" },
    };
    for (const auto& c : cases) {
        for (bool older : { false, true }) {
            SCOPED_TRACE(testing::Message() << c.fields.join(' ').toStdString() << (older ? ", older dialect" : ""));
            // As many values as fields, each a valid number, so the absent name is the only thing
            // that can refuse the file.
            QStringList row;
            for (int i = 0; i < c.fields.size(); ++i)
                row << QStringLiteral("1");
            LogFileWatch log;
            std::unique_ptr<CGATSFile> reader = makeReader(older);
            QList<ZVCT::Patch> patches;
            EXPECT_EQ(
                readPatches(*reader, measurementText(c.fields, { row.join(' ') }), patches), CGATSFile::ReadFailed);
            EXPECT_EQ(log.errors(), QStringList { QStringLiteral("CGATS file lacks the field %1.").arg(c.missing) });
            EXPECT_TRUE(patches.isEmpty());
        }
    }

    // The reference readers refuse such a header too.
    const struct {
        // A factory lets each entry name its own reader class; the object it creates is taken over
        // by the unique_ptr in the loop.
        std::function<CGATSFile*()> make;
        const char* fixture;
        const char* fields;
        const char* changed;
    } references[] = {
        { [] { return new CGATSIT8CIELabFile; }, "it8_maker.txt", "SAMPLE_ID\tSAMPLE_NAME\tLAB_L\tLAB_A\tLAB_B",
            "SAMPLE_ID\tSAMPLE_NAME\tLAB_L\tLAB_A\tLAB_BB" },
        { [] { return new CGATSHCTCIELabFile; }, "hct_reference.txt",
            "SAMPLE_ID\tSAMPLE_NAME\tXYZ_X\tXYZ_Y\tXYZ_Z\tLAB_L\tLAB_A\tLAB_B",
            "SAMPLE_ID\tSAMPLE_NAME\tXYZ_X\tXYZ_Y\tXYZ_ZZ\tLAB_L\tLAB_A\tLAB_B" },
    };
    for (const auto& r : references) {
        SCOPED_TRACE(r.fixture);
        const QString text = fixtureText(QString::fromLatin1(r.fixture));
        // If the fixture's field line were worded differently, the replacement would change
        // nothing and the file would be read successfully; this check stops with a clearer cause.
        ASSERT_TRUE(text.contains(QLatin1String(r.fields)));
        LogFileWatch log;
        std::unique_ptr<CGATSFile> reader(r.make());
        QList<ZVCT::Patch> patches;
        EXPECT_EQ(reader->readReference(
                      write(QString(text).replace(QLatin1String(r.fields), QLatin1String(r.changed))), patches),
            CGATSFile::ReadFailed);
        // value(0) gives an empty string when nothing was logged, which fails the comparison
        // instead of the index. Only the first error is compared. The fixture's first letter tells
        // the two cases apart: i expects LAB_B, the other XYZ_Z.
        EXPECT_EQ(log.errors().value(0),
            QStringLiteral("CGATS file lacks the field %1.")
                .arg(QLatin1String(r.fixture[0] == 'i' ? "LAB_B" : "XYZ_Z")));
    }
}

TEST_F(CGATSFieldColumnsTest, AValueThatIsNoNumberRefusesTheFile)
{
    const QStringList fields { "SAMPLE_ID", "SAMPLE_NAME", "CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K", "LAB_L", "LAB_A",
        "LAB_B" };
    const struct {
        const char* field;
        const char* text;
    } cases[] = {
        { "LAB_A", "5O.2" },
        { "CMYK_M", "x" },
        { "LAB_L", "nan" },
        { "LAB_B", "inf" },
        { "CMYK_K", "1e999" },
    };
    for (const auto& c : cases) {
        for (bool older : { false, true }) {
            SCOPED_TRACE(testing::Message() << c.field << " " << c.text << (older ? ", older dialect" : ""));
            // The first row is sound and only the second is spoilt, so a reader that stored rows
            // in the chart as it went would be caught.
            QStringList second { "2", "A2", "100", "0", "0", "0", "55.2", "-37.1", "-50.3" };
            second[fields.indexOf(QLatin1String(c.field))] = QLatin1String(c.text);
            const QString text = measurementText(
                fields, { QStringLiteral("1\tA1\t0\t0\t0\t0\t95.1\t-0.4\t2.5"), second.join(QLatin1Char('\t')) });

            // Nothing of the file reaches the chart: it keeps what it held.
            TestChartInfo chart;
            // The chart is filled and titled beforehand, since an empty one could not show that a
            // refused file leaves it alone. The 4 patches expected below are these, not the file's
            // two rows.
            VelquorDialectTest::fillChart(chart);
            chart.setTitleString(QStringLiteral("before"));
            LogFileWatch log;
            std::unique_ptr<CGATSFile> reader = makeReader(older);
            EXPECT_EQ(reader->read(write(text), chart, nullptr), CGATSFile::ReadFailed);
            EXPECT_EQ(log.errors(),
                (QStringList { QStringLiteral("CGATS file line 10: the value \"%1\" of field %2 is not a number.")
                                   .arg(QLatin1String(c.text), QLatin1String(c.field)),
                    QStringLiteral("Error reading CGATS body.") }));
            EXPECT_EQ(chart.patchCount(), 4);
            EXPECT_EQ(chart.titleString(), QStringLiteral("before"));
        }
    }

    // The reference readers: a comma is no decimal separator of theirs.
    const struct {
        std::function<CGATSFile*()> make;
        const char* fixture;
        const char* value;
        const char* changed;
        const char* error;
    } references[] = {
        { [] { return new CGATSIT8CIELabFile; }, "it8_reference.txt", "49.86", "49,86",
            "CGATS file line 14: the value \"49,86\" of field LAB_L is not a number." },
        { [] { return new CGATSHCTCIELabFile; }, "hct_reference.txt", "55.61", "x",
            "CGATS file line 15: the value \"x\" of field LAB_A is not a number." },
    };
    for (const auto& r : references) {
        SCOPED_TRACE(r.fixture);
        LogFileWatch log;
        std::unique_ptr<CGATSFile> reader(r.make());
        QList<ZVCT::Patch> patches;
        const QString text = fixtureText(QString::fromLatin1(r.fixture));
        EXPECT_EQ(reader->readReference(
                      write(QString(text).replace(QLatin1String(r.value), QLatin1String(r.changed))), patches),
            CGATSFile::ReadFailed);
        EXPECT_EQ(
            log.errors(), (QStringList { QString::fromLatin1(r.error), QStringLiteral("Error reading CGATS body.") }));
    }
}

TEST_F(CGATSFieldColumnsTest, AFileWrittenByLittleCMSReadsAsWritten)
{
    // LittleCMS's own IT8 writer, with the Lab columns before the device values and the name last.
    const char* const fields[]
        = { "SAMPLE_ID", "LAB_L", "LAB_A", "LAB_B", "CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K", "SAMPLE_NAME" };
    // Each row holds L*a*b* and then CMYK, for columns 1 to 7; column 0 takes the id and column 8
    // the name. The fractions are halves, quarters and eighths, which a double holds exactly, so
    // they survive being written as text and are compared below without tolerance.
    const double data[][7] = {
        { 95.25, -0.5, 2.125, 0, 0, 0, 0 },
        { 55.5, -37.25, -50.75, 100, 0, 0, 0 },
        { 4.75, 0.25, -0.5, 60, 50, 50, 100 },
    };
    const QString path = folder.filePath(QStringLiteral("lcms.it8"));
    cmsHANDLE it8 = cmsIT8Alloc(nullptr);
    ASSERT_NE(it8, nullptr);
    cmsIT8SetPropertyStr(it8, "ORIGINATOR", "LittleCMS");
    cmsIT8SetPropertyStr(it8, "MEASUREMENT_SOURCE", "Filter=no");
    // LittleCMS sizes its field table from NUMBER_OF_FIELDS and its data table from
    // NUMBER_OF_SETS, so each property has to be set before the calls that fill its table.
    cmsIT8SetPropertyDbl(it8, "NUMBER_OF_FIELDS", 9);
    for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(cmsIT8SetDataFormat(it8, i, fields[i]));
    cmsIT8SetPropertyDbl(it8, "NUMBER_OF_SETS", 3);
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(cmsIT8SetDataRowCol(it8, k, 0, QByteArray::number(k + 1).constData()));
        for (int i = 0; i < 7; ++i)
            ASSERT_TRUE(cmsIT8SetDataRowColDbl(it8, k, i + 1, data[k][i]));
        ASSERT_TRUE(cmsIT8SetDataRowCol(it8, k, 8, QByteArray("A").append(QByteArray::number(k + 1)).constData()));
    }
    ASSERT_TRUE(cmsIT8SaveToFile(it8, path.toLocal8Bit().constData()));
    cmsIT8Free(it8);

    CGATSOptionsInfo options;
    std::unique_ptr<CGATSFile> reader(CGATSFile::createFromFile(path, options));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(options.SelectedCGATSVersion, 0);
    LogFileWatch log;
    CGATSHeaderInfo header;
    QList<ZVCT::Patch> patches;
    ASSERT_EQ(reader->readPatches(path, header, patches), CGATSFile::ReadOk) << log.added().toStdString();
    EXPECT_TRUE(log.errors().isEmpty()) << log.added().toStdString();
    ASSERT_EQ(patches.size(), 3);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(patches.at(k).location().sampleId, k + 1);
        EXPECT_EQ(patches.at(k).location().sampleName, QStringLiteral("A%1").arg(k + 1));
        EXPECT_EQ(keptCoordinates(patches.at(k), 0), (QVector<double> { data[k][0], data[k][1], data[k][2] }));
        EXPECT_EQ(
            targetCoordinates(patches.at(k)), (QVector<double> { data[k][3], data[k][4], data[k][5], data[k][6] }));
    }
}

TEST_F(CGATSFieldColumnsTest, AFileWrittenByArgyllFakereadReadsAsLittleCMSReadsIt)
{
    // tests/data/argyll_fakeread.ti3 comes from ArgyllCMS 2.3.1:
    //   targen -v0 -d2 -f12 -e2 -s3 -g0 -m0 -B0 -b0 chart
    //   fakeread /usr/share/color/argyll/ref/sRGB.icm chart
    // RGB on 0 to 100 and XYZ on 0 to 100 (Y = 100 for white), the columns by name.
    const QString path = QStringLiteral(VELQUOR_TEST_DATA "/argyll_fakeread.ti3");
    CGATSOptionsInfo options;
    std::unique_ptr<CGATSFile> reader(CGATSFile::createFromFile(path, options));
    ASSERT_NE(reader, nullptr);
    CGATSHeaderInfo header;
    QList<ZVCT::Patch> patches;
    ASSERT_EQ(reader->readPatches(path, header, patches), CGATSFile::ReadOk);

    // LittleCMS's IT8 reader parses decimals through the C library, which follows LC_NUMERIC.
    const std::string numericLocale = setlocale(LC_NUMERIC, nullptr);
    // This call may overwrite the name that the earlier setlocale returned, which is why a copy of
    // it was taken. The C locale makes LittleCMS read the file's decimal points as such.
    setlocale(LC_NUMERIC, "C");
    cmsHANDLE it8 = cmsIT8LoadFromFile(nullptr, path.toLocal8Bit().constData());
    ASSERT_NE(it8, nullptr);
    const int sets = int(cmsIT8GetPropertyDbl(it8, "NUMBER_OF_SETS"));
    // The count is checked before the loop indexes patches by row; 12 is the number asked for by
    // targen's -f12.
    ASSERT_EQ(patches.size(), sets);
    ASSERT_EQ(sets, 12);
    // Finds the column by name in LittleCMS's own table, so the expected numbers owe nothing to
    // the reader under test.
    auto value = [&](int row, const char* field) {
        return cmsIT8GetDataRowColDbl(it8, row, cmsIT8FindDataFormat(it8, field));
    };
    for (int k = 0; k < sets; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(patches.at(k).location().sampleId, int(value(k, "SAMPLE_ID")));
        // Device values are kept as read and compare exactly, while the XYZ pass through a
        // conversion to L*a*b* and get a small tolerance.
        EXPECT_EQ(targetCoordinates(patches.at(k)),
            (QVector<double> { value(k, "RGB_R"), value(k, "RGB_G"), value(k, "RGB_B") }));
        expectNear(keptCoordinates(patches.at(k), header.measurementCondition),
            labFromXYZ(value(k, "XYZ_X"), value(k, "XYZ_Y"), value(k, "XYZ_Z")), 1e-9);
    }
    cmsIT8Free(it8);
    // The locale belongs to the whole process, so it is put back for the tests that run later.
    setlocale(LC_NUMERIC, numericLocale.c_str());
}

} // namespace
