#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

#include "CGATSHeaderInfo.h"
#include "CGATSOptionsInfo.h"
#include "CGATSTestDialect.h"
#include "CGATSVelquorFile.h"
#include "LogFileWatch.h"
#include "ModalAnswer.h"
#include "PatchLocation.h"
#include "VelquorDialectTestSupport.h"
#include "WorkflowModel.h"
#include "XYZColorValue.h"
#include "YxyColorValue.h"

using namespace VelquorDialectTest;

namespace {

// The one colour value a read patch keeps for the mode, or null.
ZVCT::ColorValue* keptValue(const ZVCT::Patch& patch, int mode)
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    ZVCT::ColorValue* value = nullptr;
    if (!patch.measuredColor(eIlluminationMode(mode), measured) || measured->colorValueCount() != 1
        || !measured->colorValueByIndex(0, value))
        return nullptr;
    return value;
}

void expectNear(const QVector<double>& actual, const QVector<double>& expected, double tolerance, const char* what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (int i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual.at(i), expected.at(i), tolerance) << what << " at " << i;
}

class CGATSVelquorRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ExchangeTest::ensureApplication();
        WorkflowModel::resetForTests();
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override { WorkflowModel::resetForTests(); }

    QTemporaryDir folder;
};

TEST_F(CGATSVelquorRoundTripTest, EachVariantReadsBackToTheSamePatches)
{
    CGATSOptionsInfo everything;
    everything.WriteXYZ = true;
    everything.WritexyY = true;
    everything.WriteLab = true;
    everything.WriteLch = true;
    everything.WriteDensity = true;
    everything.UsePeriodSeparator = false;
    everything.Use0_1Scale = false;

    for (int version : { 0, 1, 2 }) {
        for (int mode : { 0, 1, 2 }) {
            SCOPED_TRACE(testing::Message() << "version " << version << ", mode " << mode);
            TestChartInfo source;
            fillChart(source, 2); // CMYK and one extra ink
            ASSERT_TRUE(source.setPlusNColor(1, PlusNColor(1, QStringLiteral("Orange"), 65.5, 45.25, 70)));
            everything.SelectedCGATSVersion = version;
            std::unique_ptr<CGATSFile> writer(CGATSFile::createForVersion(everything));
            const QString path = folder.filePath(QStringLiteral("chart.txt"));
            ASSERT_TRUE(writer->writeCondition(path, source, mode));

            const QString written = folder.filePath(QStringLiteral("chart%1.txt").arg(conditionSuffix().value(mode)));
            CGATSOptionsInfo detected;
            std::unique_ptr<CGATSFile> reader(CGATSFile::createFromFile(written, detected));
            ASSERT_NE(reader, nullptr);
            EXPECT_EQ(detected.SelectedCGATSVersion, 0);
            EXPECT_EQ(reader->targetKind(), 0);
            TestChartInfo chart;
            CGATSHeaderInfo header;
            ASSERT_EQ(reader->read(written, chart, &header), CGATSFile::ReadOk);

            EXPECT_EQ(header.measurementCondition, mode);
            EXPECT_EQ(chart.selectedMeasurementCondition(), mode);
            EXPECT_EQ(header.calibrationStandard, 1);
            EXPECT_EQ(header.instrumentKind, 1);
            EXPECT_EQ(chart.colorSpace(), 2);
            EXPECT_EQ(chart.testChartType(), 15);
            EXPECT_EQ(chart.plusNColor(1).name(), QStringLiteral("Orange"));
            EXPECT_EQ(chart.titleString(), QStringLiteral("chart%1").arg(conditionSuffix().value(mode)));

            ASSERT_EQ(chart.patchCount(), 4);
            for (int k = 0; k < 4; ++k) {
                const ZVCT::Patch& read = chart.patches().at(k);
                const ZVCT::Patch& original = source.patches().at(k);
                EXPECT_EQ(read.location().sampleId, k + 1);
                // Pages start again with A1; rows and columns come back counted from 1.
                EXPECT_EQ(read.location().page, k / 2 + 1);
                EXPECT_EQ(read.location().row, 1);
                EXPECT_EQ(read.location().column, k % 2 + 1);
                ZVCT::ColorValue* target = nullptr;
                ZVCT::ColorValue* expected = nullptr;
                ASSERT_TRUE(read.targetColor(target));
                ASSERT_TRUE(original.targetColor(expected));
                EXPECT_EQ(target->colorSpace(), kZVColorSpace5Color);
                EXPECT_EQ(target->coordinates(), expected->coordinates());

                ZVCT::ColorValue* kept = keptValue(read, mode);
                ASSERT_NE(kept, nullptr);
                if (version == 1) {
                    // The CIELab variant: the Lab of the file, from the spectrum under D50 and 2 degrees.
                    ZVCT::LabColorValue lab;
                    ZVCT::SpectralColorValue spectrum(
                        spectrumOf(k, mode), ZVCT::SpectralRange(36, 380, 10), eCalibrationStandardZVGA);
                    ASSERT_TRUE(spectrum.convertTo(lab, kZVIlluminantD50, kZVObserver2Degree));
                    EXPECT_EQ(kept->colorSpace(), kZVColorSpaceLab);
                    expectNear(kept->coordinates(), lab.coordinates(), 0.0051, "Lab");
                } else {
                    ZVCT::SpectralColorValue* spectral = nullptr;
                    ASSERT_TRUE(kept->toSpectral(spectral));
                    EXPECT_EQ(spectral->calibrationStandard(), eCalibrationStandardZVGA);
                    expectNear(spectral->coordinates(), spectrumOf(k, mode), 1e-6, "spectrum");
                }
            }
        }
    }
}

TEST_F(CGATSVelquorRoundTripTest, RowsOfEveryFieldGroup)
{
    const QString header = QStringLiteral("CGATS.17\nMEASUREMENT_SOURCE\t\"Filter=no\"\nBEGIN_DATA_FORMAT\n%1\n"
                                          "END_DATA_FORMAT\nNUMBER_OF_SETS\t%2\nBEGIN_DATA\n%3\nEND_DATA\n");
    QString spectralNames;
    for (int nm = 400; nm <= 700; nm += 10)
        spectralNames += QStringLiteral(" nm%1").arg(nm);
    QString spectralValues = QStringLiteral(" 0.5 0.6 45.0");
    for (int i = 3; i < 31; ++i)
        spectralValues += QStringLiteral(" 50");

    auto read = [&](const QString& fields, const QStringList& rows, QList<ZVCT::Patch>& patches) {
        static int n = 0;
        const QString path = writeFile(folder, QStringLiteral("rows%1.txt").arg(++n),
            header.arg(fields).arg(rows.size()).arg(rows.join(QLatin1Char('\n'))).toUtf8());
        CGATSVelquorSpectralFile reader;
        CGATSHeaderInfo info;
        return reader.readPatches(path, info, patches);
    };

    // XYZ in percent, with the flag carried to the next row, and the comma separator.
    QList<ZVCT::Patch> patches;
    ASSERT_EQ(read(QStringLiteral("SAMPLE_ID XYZ_X XYZ_Y XYZ_Z XYY_X XYY_Y XYY_CAPY"),
                  { QStringLiteral("1 45.2 40.1 30.0 0.3 0.3 1"), QStringLiteral("x 0,5 0,5 0,5 0.3 0.3 1") }, patches),
        CGATSFile::ReadOk);
    ASSERT_EQ(patches.size(), 2);
    EXPECT_EQ(patches.at(1).location().sampleId, 0); // an id that is no number
    for (int row = 0; row < 2; ++row) {
        // XYZ without Lab is kept as the Lab converted from it.
        ZVCT::ColorValue* kept = keptValue(patches.at(row), 0);
        ASSERT_NE(kept, nullptr);
        ASSERT_EQ(kept->colorSpace(), kZVColorSpaceLab);
        const QVector<double> xyz = row == 0 ? QVector<double> { 45.2, 40.1, 30.0 } : QVector<double> { 0.5, 0.5, 0.5 };
        ZVCT::XYZColorValue expected(xyz.at(0), xyz.at(1), xyz.at(2));
        ZVCT::LabColorValue lab;
        ASSERT_TRUE(expected.convertTo(lab, kZVIlluminantD50, kZVObserver2Degree));
        expectNear(kept->coordinates(), lab.coordinates(), 1e-6, "Lab from XYZ");
    }

    // xyY alone, in file order x, y, Y.
    patches.clear();
    ASSERT_EQ(read(QStringLiteral("XYY_X XYY_Y XYY_CAPY"), { QStringLiteral("0.3127 0.3290 1.0") }, patches),
        CGATSFile::ReadOk);
    ZVCT::ColorValue* yxy = keptValue(patches.at(0), 0);
    ASSERT_NE(yxy, nullptr);
    EXPECT_EQ(yxy->colorSpace(), kZVColorSpaceYxy);
    EXPECT_EQ(yxy->coordinates(), (QVector<double> { 1.0, 0.3127, 0.3290 }));

    // XYZ with Lab keeps the file's Lab; LCh alone gives its Lab; a spectrum replaces them all.
    const struct {
        QString fields;
        QString row;
        ZVColorSpace kept;
        QVector<double> coordinates;
    } groups[] = {
        { QStringLiteral("XYZ_X XYZ_Y XYZ_Z LAB_L LAB_A LAB_B"), QStringLiteral("0.2 0.2 0.2 52 10 -20"),
            kZVColorSpaceLab, { 52, 10, -20 } },
        { QStringLiteral("LAB_L LAB_C LAB_H"), QStringLiteral("50 10 90"), kZVColorSpaceLab, { 50, 0, 10 } },
        { QStringLiteral("LAB_L LAB_A LAB_B LAB_C LAB_H") + spectralNames,
            QStringLiteral("50 1 2 3 4") + spectralValues, kZVColorSpaceSpectral, {} },
    };
    for (const auto& g : groups) {
        patches.clear();
        ASSERT_EQ(read(g.fields, { g.row }, patches), CGATSFile::ReadOk) << g.fields.toStdString();
        ZVCT::ColorValue* kept = keptValue(patches.at(0), 0);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->colorSpace(), g.kept);
        if (g.kept == kZVColorSpaceLab) {
            expectNear(kept->coordinates(), g.coordinates, 1e-6, "Lab");
            continue;
        }
        // 400 to 700 nm becomes 36 bands from 380 nm; a value above 2 puts the whole file on 0 to 100.
        ZVCT::SpectralColorValue* spectral = nullptr;
        ASSERT_TRUE(kept->toSpectral(spectral));
        EXPECT_EQ(int(spectral->spectralRange().count), 36);
        EXPECT_EQ(spectral->spectralRange().first, 380);
        const QVector<double> samples = spectral->coordinates();
        ASSERT_EQ(samples.size(), 36);
        EXPECT_DOUBLE_EQ(samples.at(0), 0.005); // 380 nm repeats 400 nm
        EXPECT_DOUBLE_EQ(samples.at(2), 0.005);
        EXPECT_DOUBLE_EQ(samples.at(3), 0.006);
        EXPECT_DOUBLE_EQ(samples.at(4), 0.45);
        EXPECT_DOUBLE_EQ(samples.at(35), 0.5);
    }
}

TEST_F(CGATSVelquorRoundTripTest, RowsWithTheWrongNumberOfValuesEndTheRead)
{
    const QString fields = QStringLiteral("SAMPLE_ID SAMPLE_NAME CMYK_C CMYK_M CMYK_Y CMYK_K LAB_L LAB_A LAB_B");
    const struct {
        const char* numberOfFields;
        const char* rows;
        int status;
        int read;
    } cases[] = {
        { "NUMBER_OF_FIELDS\t9\n", "1 A1 0 0 0 0 50 0 0\n2 A2 0 0 0 0 50 0", CGATSFile::ReadFailed, 1 },
        { "NUMBER_OF_FIELDS\t10\n", "1 A1 0 0 0 0 50 0 0\n2 A2 0 0 0 0 50 0 0", CGATSFile::ReadFailed, 0 },
        { "", "1 A1 0 0 0 0 50 0 0 extra\n\t2 A2 0 0 0 0 50 0 0\t", CGATSFile::ReadOk, 2 },
    };
    for (const auto& c : cases) {
        const QString text = QStringLiteral("CGATS.17\nFILTER\t\"no\"\n%1BEGIN_DATA_FORMAT\n%2\nEND_DATA_FORMAT\n"
                                            "NUMBER_OF_SETS\t2\nBEGIN_DATA\n%3\nEND_DATA\n")
                                 .arg(QString::fromLatin1(c.numberOfFields), fields, QString::fromLatin1(c.rows));
        const QString path = writeFile(folder, QStringLiteral("count.txt"), text.toUtf8());
        CGATSVelquorSpectralFile reader;
        CGATSHeaderInfo header;
        QList<ZVCT::Patch> patches;
        EXPECT_EQ(reader.readPatches(path, header, patches), c.status) << c.rows;
        EXPECT_EQ(patches.size(), c.read) << c.rows;
    }
}

TEST(CGATSVelquorLocationTest, LocationCodes)
{
    const struct {
        const char* code;
        bool ok;
        int row;
        int column;
    } cases[] = {
        { "B5", true, 5, 2 }, { "27A3", true, 3, 677 }, { "2B5", true, 5, 28 }, { "Z10", true, 10, 26 },
        { "15", false, 0, 0 }, { "A", false, 0, 0 }, { "xB5", false, 0, 0 }, { "B", false, 0, 0 },
        { "A99999999999", false, 0, 0 }, { "200000000A1", false, 0, 0 }, // the column would not fit an int
    };
    for (const auto& c : cases) {
        CGATSVelquorSpectralFile file;
        ZVCT::PatchLocation location;
        EXPECT_EQ(file.parseLocationCode(7, QString::fromLatin1(c.code), location), c.ok) << c.code;
        if (!c.ok)
            continue;
        EXPECT_EQ(location.row, c.row) << c.code;
        EXPECT_EQ(location.column, c.column) << c.code;
        EXPECT_EQ(location.sampleId, 7);
        EXPECT_EQ(file.maxRow, c.row);
        EXPECT_EQ(file.maxColumn, c.column);
    }

    // Pages are counted by the codes A1.
    CGATSVelquorSpectralFile file;
    ZVCT::PatchLocation location;
    ASSERT_TRUE(file.parseLocationCode(1, QStringLiteral("B1"), location));
    EXPECT_EQ(location.page, 0);
    for (int page = 1; page <= 2; ++page) {
        ASSERT_TRUE(file.parseLocationCode(1, QStringLiteral("A1"), location));
        EXPECT_EQ(location.page, page);
        ASSERT_TRUE(file.parseLocationCode(1, QStringLiteral("A2"), location));
        EXPECT_EQ(location.page, page);
    }
    // The row of a refused code still counts.
    EXPECT_FALSE(file.parseLocationCode(1, QStringLiteral("x9B40"), location));
    EXPECT_EQ(file.maxRow, 40);
}

TEST_F(CGATSVelquorRoundTripTest, ARefusedCodeClearsTheLocationsOfTheWholeFile)
{
    const QString path = writeFile(folder, QStringLiteral("codes.txt"),
        "CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_ID\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B\nEND_DATA_FORMAT\n"
        "NUMBER_OF_SETS\t3\nBEGIN_DATA\n1\tA1\t0\t0\t0\n2\tpaper\t255\t255\t255\n3\tA3\t10\t10\t10\nEND_DATA\n");
    CGATSVelquorSpectralFile reader;
    CGATSHeaderInfo header;
    QList<ZVCT::Patch> patches;
    ASSERT_EQ(reader.readPatches(path, header, patches), CGATSFile::ReadOk);
    ASSERT_EQ(patches.size(), 3);
    EXPECT_FALSE(reader.locationsValid);
    for (const ZVCT::Patch& patch : patches) {
        EXPECT_EQ(patch.location().row, -1);
        EXPECT_EQ(patch.location().column, -1);
    }
    EXPECT_EQ(patches.at(1).location().sampleName, QStringLiteral("paper"));
    EXPECT_EQ(patches.at(2).location().sampleId, 3);
    ZVCT::ColorValue* target = nullptr;
    ASSERT_TRUE(patches.at(1).targetColor(kZVColorSpaceRGB, target));
    EXPECT_EQ(target->coordinates(), (QVector<double> { 255, 255, 255 }));
}

} // namespace
