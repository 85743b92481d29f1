// Reference data: the dialects and packings the synthetic references come in, the kind check
// before anything changes, the short IT8 layout, the HCT pairing by position and the pairing's
// refusals.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zlib.h>

#include "FirstMeasuredValue.h"
#include "LabColorValue.h"
#include "LogFileWatch.h"
#include "MeasuredColorValue.h"
#include "RgbColorValue.h"
#include "ScannerProfileWorkflow.h"
#include "ScannerReferenceModel.h"
#include "ScannerWorkflowSupport.h"

using namespace ScannerTest;

namespace {
const auto* const environment = addQtApplication<QApplication>("ScannerWorkflows_tests");

// The L* of the patch's measured value without a condition; NaN when it has none.
double measuredL(const ZVCT::Patch& patch)
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    ZVCT::ColorValue* value = nullptr;
    if (!patch.measuredColor(eIlluminationUnknown, measured) || !measured
        || !ZVCT::firstMeasuredValueInSpaces(*measured, { kZVColorSpaceLab }, &value) || !value)
        return std::nan("");
    return value->coordinates().value(0);
}

ZVCT::Patch referencePatch(int row, int column, double L)
{
    ZVCT::Patch patch;
    patch.location().row = row;
    patch.location().column = column;
    if (L >= 0) {
        auto* measured = new ZVCT::MeasuredColorValue;
        measured->addColorValue(new ZVCT::LabColorValue(L, 1, 2, kZVIlluminantD50, kZVObserver2Degree));
        patch.addMeasuredColor(measured);
    }
    return patch;
}

ZVCT::Patch scannedPatch(double value)
{
    ZVCT::Patch patch;
    patch.addTargetColor(ZVCT::RgbColorValue(QVector<double> { value, value, value }));
    return patch;
}

class ScannerReferenceTest : public ExtractedScanFixture { };

} // namespace

TEST_F(ScannerReferenceTest, DialectsAndPackingsPairInPatchOrder)
{
    SyntheticScan::Options options;
    options.noise = false;
    SyntheticScan::Scan scan;
    ASSERT_TRUE(extract(options, scan));
    ASSERT_EQ(workflow->patches.size(), 288);
    const QString plain = dir.filePath(QStringLiteral("zevrin.txt"));
    ASSERT_TRUE(SyntheticScan::writeReference(plain, 2, scan));
    const QString packed = dir.filePath(QStringLiteral("zevrin.mrf"));
    // The suffix test is exact: "MRF" is plain text.
    const QString upper = dir.filePath(QStringLiteral("zevrin.MRF"));
    ASSERT_TRUE(QFile::copy(plain, upper));

    struct Row {
        QString path;
        bool unpacked;
    };
    for (const Row& row : { Row { plain, false }, Row { packed, true }, Row { upper, false } }) {
        SCOPED_TRACE(row.path.toStdString());
        QString error;
        ASSERT_TRUE(workflow->referenceModel.loadReferenceFile(row.path, error)) << error.toStdString();
        EXPECT_TRUE(workflow->referenceModel.isLoaded);
        EXPECT_EQ(workflow->referenceModel.targetType, 2);
        const QString read = workflow->referenceModel.referenceFilePath();
        if (row.unpacked) {
            // A private unique folder, never a fixed name beside other users' files.
            EXPECT_NE(QFileInfo(read).absolutePath(), QDir::tempPath());
            EXPECT_TRUE(read.endsWith(QStringLiteral("/zevrin.tmp")));
            EXPECT_TRUE(QFileInfo::exists(read));
        } else {
            EXPECT_EQ(read, row.path);
        }
        ASSERT_EQ(workflow->patches.size(), 288);
        for (int i : { 0, 100, 263, 264, 287 })
            EXPECT_NEAR(measuredL(workflow->patches.at(i)), scan.referenceLab[size_t(i)][0], 1e-3) << i;
        EXPECT_TRUE(workflow->hasReferenceValues());
        EXPECT_TRUE(workflow->isReadyToBuildProfile());
        if (row.unpacked) {
            workflow->referenceModel.clear();
            EXPECT_FALSE(QFileInfo::exists(read));
        }
    }

    // An empty gzip stream holds no text.
    const QString empty = dir.filePath(QStringLiteral("empty.mrf"));
    gzFile gz = gzopen(empty.toUtf8().constData(), "wb");
    ASSERT_TRUE(gz);
    gzclose(gz);
    QString error;
    EXPECT_FALSE(workflow->referenceModel.loadReferenceFile(empty, error));
    EXPECT_EQ(error, QStringLiteral("Failed to decompress the reference file: %1").arg(empty));
    EXPECT_FALSE(workflow->referenceModel.loadReferenceFile(dir.filePath(QStringLiteral("none.txt")), error));
    EXPECT_EQ(error, QStringLiteral("Error finding reference file: \n\n%1").arg(dir.filePath(QStringLiteral("none.txt"))));
}

TEST_F(ScannerReferenceTest, ARefusedKindChangesNothingAndTheShortLayoutPairs)
{
    SyntheticScan::Options kodakOptions;
    kodakOptions.type = 4;
    kodakOptions.noise = false;
    SyntheticScan::Scan kodak;
    ASSERT_TRUE(SyntheticScan::make(dir.filePath(QStringLiteral("kodak.tif")), kodakOptions, kodak));
    const QString kodakReference = dir.filePath(QStringLiteral("kodak.txt"));
    ASSERT_TRUE(SyntheticScan::writeReference(kodakReference, 4, kodak));
    // 264 values under the maker's own header: the short IT8 layout of a 288-patch scan.
    const QString shortReference = dir.filePath(QStringLiteral("short.txt"));
    ASSERT_TRUE(SyntheticScan::writeReference(shortReference, 2, kodak));

    SyntheticScan::Options options;
    options.noise = false;
    SyntheticScan::Scan scan;
    ASSERT_TRUE(extract(options, scan));
    ASSERT_EQ(workflow->patches.size(), 288);

    QString error;
    EXPECT_FALSE(workflow->referenceModel.loadReferenceFile(kodakReference, error));
    EXPECT_EQ(error,
        QStringLiteral("Target type of the reference must agree with the target type that is loaded.\n\n"
                       "Reference target type: 4\n   Loaded target type: 2"));
    EXPECT_EQ(workflow->patches.size(), 288);
    EXPECT_FALSE(workflow->referenceModel.isLoaded);

    ASSERT_TRUE(workflow->referenceModel.loadReferenceFile(shortReference, error)) << error.toStdString();
    ASSERT_EQ(workflow->patches.size(), 264);
    // The grey ramp closes the list in order; the colour grid lost columns 20 to 22 of rows 1 to 8.
    for (int k = 0; k < 24; ++k)
        EXPECT_NEAR(measuredL(workflow->patches.at(240 + k)), kodak.referenceLab[size_t(240 + k)][0], 1e-3) << k;
    EXPECT_TRUE(prompts.texts.isEmpty());
}

TEST_F(ScannerReferenceTest, HctPairsByRowAndColumn)
{
    QList<ZVCT::Patch> scanned;
    for (int i = 0; i < 60; ++i)
        scanned << scannedPatch(i);
    const QList<ZVCT::Patch> reference { referencePatch(1, 1, 50), referencePatch(2, 1, 60), referencePatch(0, 3, 70),
        referencePatch(2, 0, 80), referencePatch(1, 2, -1), referencePatch(3, 29, 90) };
    QList<ZVCT::Patch> matched;
    ASSERT_TRUE(ScannerReferenceModel::matchPatchesByPosition(scanned, reference, matched));
    ASSERT_EQ(matched.size(), 2);
    EXPECT_DOUBLE_EQ(measuredL(matched.at(0)), 50);
    EXPECT_EQ(matched.at(0).location().row, 1);
    EXPECT_EQ(matched.at(0).location().column, 1);
    EXPECT_DOUBLE_EQ(measuredL(matched.at(1)), 60);
    ZVCT::ColorValue* target = nullptr;
    ASSERT_TRUE(matched.at(1).targetColor(target) && target);
    EXPECT_DOUBLE_EQ(target->coordinates().value(0), 29);

    // More reference patches than scanned ones: no matching.
    QList<ZVCT::Patch> none;
    EXPECT_FALSE(ScannerReferenceModel::matchPatchesByPosition(scanned.mid(0, 2), reference, none));

    // Without a target image a missing value pairs as Lab 0, 0, 0; with an IT8 image it stops.
    workflow->patches = scanned.mid(0, 2);
    const QList<ZVCT::Patch> gap { referencePatch(1, 1, 40), referencePatch(1, 2, -1) };
    EXPECT_TRUE(workflow->pairReferenceValues(gap));
    EXPECT_DOUBLE_EQ(measuredL(workflow->patches.at(0)), 40);
    EXPECT_DOUBLE_EQ(measuredL(workflow->patches.at(1)), 0);

    SyntheticScan::Options options;
    SyntheticScan::Scan scan;
    ASSERT_TRUE(extract(options, scan));
    workflow->patches = scanned.mid(0, 2);
    EXPECT_FALSE(workflow->pairReferenceValues(gap));
    EXPECT_FALSE(workflow->pairReferenceValues(gap.mid(0, 1)));
    EXPECT_EQ(prompts.texts,
        (QStringList { QStringLiteral("Measured color not found in reference file."),
            QStringLiteral("Reference file specifies 1 colors.\nTarget scan specifies 2 colors.\n\nSizes must agree.") }));
}

TEST_F(ScannerReferenceTest, TheBuiltInReferencePairsAMosaixScanAtOnce)
{
    SyntheticScan::Options options;
    options.type = 0;
    SyntheticScan::Scan scan;
    ASSERT_TRUE(extract(options, scan));
    ASSERT_EQ(workflow->patches.size(), 24);
    EXPECT_TRUE(workflow->referenceModel.isLoaded) << workflow->referenceModel.referenceFilePath().toStdString();
    EXPECT_EQ(workflow->referenceModel.targetType, 0);
    EXPECT_TRUE(workflow->referenceModel.referenceFilePath().endsWith(QStringLiteral("/Mosaix24.txt")));
    EXPECT_TRUE(workflow->isReadyToBuildProfile());
    // Our own values, in the order the chart is sampled.
    for (int i : { 0, 7, 23 })
        EXPECT_NEAR(measuredL(workflow->patches.at(i)), SyntheticScan::chartLab(i, 24)[0], 0.01) << i;
    // The engine knows the chart by its own target type.
    int status = -1;
    EXPECT_TRUE(workflow->createInputProfile(dir.filePath(QStringLiteral("mosaix.icc")), status)) << status;

    // A kind without a remembered reference logs its failure and clears the model.
    LogFileWatch log(QStringLiteral("ScannerLogger.txt"));
    SyntheticScan::Options zevrin;
    ASSERT_TRUE(extract(zevrin, scan, QStringLiteral("zevrin.tif")));
    EXPECT_FALSE(workflow->referenceModel.isLoaded);
    EXPECT_TRUE(log.contains(QStringLiteral("Error finding reference file: ")));
    EXPECT_TRUE(prompts.texts.isEmpty());
}

TEST_F(ScannerReferenceTest, AMakersFilmReferenceServesTheSameMakersFourByFiveScan)
{
    // From files: the readers know a maker's film reference only as 35 mm film.
    struct Row {
        int reference;
        int scan;
        bool loads;
    };
    const Row rows[] = { { 9, 9, true }, { 9, 8, true }, { 12, 12, true }, { 12, 11, true },
        // Another maker's film, and the 35 mm reference for the 35 mm scan only of its own maker.
        { 9, 11, false }, { 12, 8, false }, { 9, 12, false }, { 12, 9, false } };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.reference << " for " << row.scan);
        SyntheticScan::Options options;
        options.type = row.scan;
        options.noise = false;
        SyntheticScan::Scan scan;
        ASSERT_TRUE(extract(options, scan, QStringLiteral("film%1.tif").arg(row.scan)));
        ASSERT_EQ(workflow->patches.size(), 288);
        const QString path = dir.filePath(QStringLiteral("film%1.txt").arg(row.reference));
        ASSERT_TRUE(SyntheticScan::writeReference(path, row.reference, scan));
        workflow->referenceModel.clear();
        QString error;
        EXPECT_EQ(workflow->referenceModel.loadReferenceFile(path, error), row.loads) << error.toStdString();
        EXPECT_EQ(workflow->referenceModel.isLoaded, row.loads);
        if (row.loads) {
            EXPECT_EQ(workflow->referenceModel.targetType, row.reference);
            for (int i : { 0, 263, 287 })
                EXPECT_NEAR(measuredL(workflow->patches.at(i)), scan.referenceLab[size_t(i)][0], 1e-3) << i;
            EXPECT_TRUE(workflow->isReadyToBuildProfile());
        } else {
            EXPECT_EQ(error,
                QStringLiteral("Target type of the reference must agree with the target type that is loaded.\n\n"
                               "Reference target type: %1\n   Loaded target type: %2")
                    .arg(row.reference)
                    .arg(row.scan));
            EXPECT_FALSE(workflow->hasReferenceValues());
        }
    }
    // No header names a maker's 4x5 film, so the reverse is the rule's alone: a 4x5 reference serves
    // its own kind and no 35 mm scan.
    EXPECT_TRUE(ScannerReferenceModel::referenceServesScan(8, 8));
    EXPECT_TRUE(ScannerReferenceModel::referenceServesScan(11, 11));
    EXPECT_FALSE(ScannerReferenceModel::referenceServesScan(8, 9));
    EXPECT_FALSE(ScannerReferenceModel::referenceServesScan(11, 12));
    EXPECT_FALSE(ScannerReferenceModel::referenceServesScan(6, 5));
    SyntheticScan::Scan any;
    EXPECT_FALSE(SyntheticScan::writeReference(dir.filePath(QStringLiteral("none.txt")), 8, any));
    EXPECT_FALSE(SyntheticScan::writeReference(dir.filePath(QStringLiteral("none.txt")), 11, any));
}
