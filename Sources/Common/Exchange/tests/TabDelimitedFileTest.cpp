/*
 * Saves and loads tab delimited charts through TabDelimitedFileDialog, using real files in a
 * temporary folder that belongs to the running test. The free functions build patches and read
 * their colours back, while the fixture wraps one save or load with a fresh dialog and answers the
 * options on the way. Tests of successful work compare exact bytes or the patches read back. Tests
 * of failures start from a known file or chart and check that it is unchanged and what was logged
 * or reported.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

#include <cmath>

#include "CmykColorValue.h"
#include "LabColorValue.h"
#include "LogFileWatch.h"
#include "MeasuredColorValue.h"
#include "ModalAnswer.h"
#include "Patch.h"
#include "RgbColorValue.h"
#include "SpectralColorValue.h"
#include "TabDelimitedFileDialog.h"
#include "TestChartInfo.h"
#include "Utilities.h"

namespace {

using ExchangeTest::ModalAnswer;

// Sample i of patch p is 0.04 + 0.0123456 * i + 0.00731 * p, so sample 2 of patch 1 is 0.0720012.
// The values differ from patch to patch, which shows up swapped rows, and have more decimals than
// the file keeps, which puts the rounding to the test.
QVector<double> spectrumFor(int patch, int count = 36)
{
    QVector<double> samples;
    for (int i = 0; i < count; ++i)
        samples.append(0.04 + 0.0123456 * i + 0.00731 * patch);
    return samples;
}

// Three values make an RGB target; any other count is taken as CMYK, so callers pass four. The
// colour is created with new and handed to the patch, and nothing here deletes it.
ZVCT::Patch devicePatch(const QVector<double>& device)
{
    ZVCT::Patch patch;
    if (device.size() == 3)
        patch.addTargetColor(new ZVCT::RgbColorValue(device));
    else
        patch.addTargetColor(new ZVCT::CmykColorValue(device));
    return patch;
}

// Puts Lab and spectrum into one measured value under the given condition. An empty vector leaves
// that kind out, which is how the tests build patches with only one of the two.
void addMeasurement(ZVCT::Patch& patch, eIlluminationMode mode, const QVector<double>& lab,
    const QVector<double>& spectrum, int first = 380)
{
    auto* measured = new ZVCT::MeasuredColorValue();
    measured->setMeasurementCondition(mode);
    if (!lab.isEmpty())
        measured->addColorValue(new ZVCT::LabColorValue(lab, kZVIlluminantD50, kZVObserver2Degree));
    if (!spectrum.isEmpty())
        measured->addColorValue(new ZVCT::SpectralColorValue(
            spectrum, ZVCT::SpectralRange(spectrum.size(), first, 10), eCalibrationStandardZVGA));
    patch.addMeasuredColor(measured);
}

// Gives an empty vector when the patch has nothing under the condition or nothing in that colour
// space, so a size of 0 stands for absent. The order of the test matters: measured is set by the
// first call and used by the second.
QVector<double> coordinatesOf(const ZVCT::Patch& patch, eIlluminationMode mode, ZVColorSpace space)
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    ZVCT::ColorValue* value = nullptr;
    if (!patch.measuredColor(mode, measured) || !measured->colorValue(space, value))
        return {};
    return value->coordinates();
}

// An empty vector means the patch has no target colour.
QVector<double> targetOf(const ZVCT::Patch& patch)
{
    ZVCT::ColorValue* target = nullptr;
    return patch.targetColor(target) ? target->coordinates() : QVector<double>();
}

// The default answer of save(): it takes the options just as the dialog offers them.
void acceptDialog(QDialog* dialog)
{
    dialog->accept();
}

// GoogleTest makes a new fixture object for each test, so neither the folder nor the asked flag
// carries over from one test to the next.
class TabDelimitedFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The application has to exist before the first widget is made. A fatal failure in SetUp
        // also keeps the test body from running without a usable folder.
        ExchangeTest::ensureApplication();
        ASSERT_TRUE(folder.isValid());
    }

    QString pathOf(const QString& name) const { return folder.filePath(name); }

    // Replaces whatever the file held, so a path can be used again in a loop. The assertion
    // returns from this helper alone; the calling test goes on, though it is marked as failed.
    void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // A file that cannot be opened and an empty file both give an empty array, so a test that
    // needs to know whether a file exists asks QFileInfo instead.
    QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Saves the chart, accepting the options when they are asked.
    bool save(TestChartInfo& chart, const QString& path, const std::function<void(QDialog*)>& answer = acceptDialog)
    {
        TabDelimitedInfo info;
        info.inkColorSpace = chart.colorSpace();
        TabDelimitedFileDialog dialog(&chart, info);
        // Has to be in place before saveFile, which may run the options dialog and wait for its
        // answer.
        ModalAnswer answering(answer);
        const bool saved = dialog.saveFile(path);
        // Overwritten by each save, so a test checks asked before it saves again. It stays false
        // when the chart leaves nothing to choose.
        asked = answering.answered();
        return saved;
    }

    // Loads with false as the last argument, so no condition is chosen and the measured values go
    // under the one the chart has selected. The options found in the file are copied to used even
    // when the load fails.
    int load(TestChartInfo& chart, const QString& path, TabDelimitedInfo* used = nullptr)
    {
        TabDelimitedInfo info;
        info.inkColorSpace = chart.colorSpace();
        TabDelimitedFileDialog dialog(&chart, info);
        const int result = dialog.loadFile(path, chart, false);
        if (used)
            *used = dialog.info();
        return result;
    }

    // A chart that a failed load must leave as it is.
    static void fillKnownChart(TestChartInfo& chart)
    {
        // The grid of 7 by 8 on 9 pages does not fit two patches on purpose: a load of two rows
        // would lay them out as 2 columns, 1 row and 1 page, so a layout that was touched by
        // mistake is noticed.
        chart.setColorSpace(0);
        chart.patches().append(devicePatch({ 1, 2, 3 }));
        chart.patches().append(devicePatch({ 4, 5, 6 }));
        chart.setSelectedMeasurementCondition(1);
        chart.setNumberPatchColumns(7);
        chart.setNumberPatchRows(8);
        chart.setNumberPatchPages(9);
    }

    // Leaves the colour space out, because a test may change it after filling the chart. The size
    // is asserted first, since at(1) needs two patches.
    static void expectKnownChart(const TestChartInfo& chart)
    {
        ASSERT_EQ(chart.patches().size(), 2);
        EXPECT_EQ(targetOf(chart.patches().at(1)), QVector<double>({ 4, 5, 6 }));
        EXPECT_EQ(chart.selectedMeasurementCondition(), 1);
        EXPECT_EQ(chart.numberPatchColumns(), 7);
        EXPECT_EQ(chart.numberPatchRows(), 8);
        EXPECT_EQ(chart.numberPatchPages(), 9);
    }

    // Removes the folder and its files when the fixture is destroyed.
    QTemporaryDir folder;
    bool asked = false;
};

// Four device values and three Lab values make seven fields. Each is padded on the left to eight
// characters with two decimals, so -10.2 becomes two spaces and -10.20, and the last field too has
// its tab before the line end.
TEST_F(TabDelimitedFileTest, CmykPatchWithLabWritesSevenRightAlignedFieldsEachFollowedByATab)
{
    TestChartInfo chart;
    chart.setColorSpace(1);
    chart.setSelectedMeasurementCondition(eIlluminationM1);
    ZVCT::Patch patch = devicePatch({ 20, 40, 0, 100 });
    addMeasurement(patch, eIlluminationM1, { 52.31, -10.2, 4.75 }, {});
    chart.patches().append(patch);

    // Each flag starts as the opposite of what is expected, so the test also fails if the callback
    // never runs.
    bool inkFixed = false, labOffered = false, spectrumOffered = true;
    const QString path = pathOf("cmyk.txt");
    ASSERT_TRUE(save(chart, path, [&](QDialog* dialog) {
        auto* ink = dialog->findChild<QCheckBox*>("_inkColorsCheckBox");
        // The ink columns cannot be switched off: the box is checked but disabled, and so is the
        // choice of their colour space.
        inkFixed = ink->isChecked() && !ink->isEnabled()
            && !dialog->findChild<QComboBox*>("_inkColorSpaceComboBox")->isEnabled();
        labOffered = dialog->findChild<QCheckBox*>("_LabCheckBox")->isChecked()
            && dialog->findChild<QLabel*>("_LabLabel")->isEnabled();
        spectrumOffered = dialog->findChild<QCheckBox*>("_spectrumCheckBox")->isEnabled();
        dialog->accept();
    }));
    EXPECT_TRUE(asked);
    EXPECT_TRUE(inkFixed);
    EXPECT_TRUE(labOffered);
    EXPECT_FALSE(spectrumOffered) << "the first patch has no spectrum";
    EXPECT_EQ(readFile(path), QByteArray("   20.00\t   40.00\t    0.00\t  100.00\t   52.31\t  -10.20\t    4.75\t\n"));
}

// Writes under M0 and reads under M2. The file does not carry the condition, so the one picked in
// the chooser decides where the values land.
TEST_F(TabDelimitedFileTest, SavedFileReadsBackToTheWrittenPrecisionUnderTheChosenCondition)
{
    TestChartInfo written;
    written.setColorSpace(0);
    written.setSelectedMeasurementCondition(eIlluminationM0);
    for (int i = 0; i < 10; ++i) {
        // 254.999 rounds up to 255.00 and 0.004 down to 0.00, which keeps the comparison below at
        // the edge of what two decimals can hold.
        ZVCT::Patch patch = devicePatch({ 12.345 + i, 254.999, 0.004 * i });
        patch.location().sampleName = QStringLiteral("P%1").arg(i);
        addMeasurement(patch, eIlluminationM0, { 50.126 + i, -3.333, 7.777 }, spectrumFor(i));
        written.patches().append(patch);
    }
    const QString path = pathOf("round trip.txt");
    ASSERT_TRUE(save(written, path));
    EXPECT_TRUE(asked);

    TestChartInfo read;
    read.setColorSpace(0);
    TabDelimitedInfo info;
    info.inkColorSpace = 0;
    TabDelimitedFileDialog dialog(&read, info);
    ModalAnswer chooseM2([](QDialog* chooser) {
        chooser->findChild<QAbstractButton*>("_M2Button")->click();
        chooser->accept();
    });
    // The last argument asks for the condition, so chooseM2 has to be alive by now.
    ASSERT_EQ(dialog.loadFile(path, read, true), TabDelimitedFileDialog::kLoaded);
    EXPECT_TRUE(chooseM2.answered());
    EXPECT_EQ(read.selectedMeasurementCondition(), eIlluminationM2);
    EXPECT_TRUE(dialog.info().inkColors && dialog.info().lab && dialog.info().spectrum);

    ASSERT_EQ(read.patches().size(), 10);
    for (int i = 0; i < 10; ++i) {
        const ZVCT::Patch& original = written.patches().at(i);
        const ZVCT::Patch& patch = read.patches().at(i);
        const QVector<double> target = targetOf(patch);
        ASSERT_EQ(target.size(), 3);
        // Two decimals in the file allow an error of half a unit, 0.005; the extra 1e-9 takes up
        // floating point noise. The spectrum has four decimals and therefore a limit of 0.00005.
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(target.at(c), targetOf(original).at(c), 0.005 + 1e-9);
        EXPECT_EQ(patch.measuredColors().size(), 1u) << "one measured value holds both";
        const QVector<double> lab = coordinatesOf(patch, eIlluminationM2, kZVColorSpaceLab);
        const QVector<double> originalLab = coordinatesOf(original, eIlluminationM0, kZVColorSpaceLab);
        ASSERT_EQ(lab.size(), 3);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(lab.at(c), originalLab.at(c), 0.005 + 1e-9);
        const QVector<double> spectrum = coordinatesOf(patch, eIlluminationM2, kZVColorSpaceSpectral);
        ASSERT_EQ(spectrum.size(), 36);
        for (int s = 0; s < 36; ++s)
            EXPECT_NEAR(spectrum.at(s), spectrumFor(i).at(s), 0.00005 + 1e-9);
        EXPECT_TRUE(patch.location().sampleName.isEmpty()) << "names are not kept";
        EXPECT_EQ(patch.location().page, 1);
        // Ten patches go on four columns, filled row by row and counted from 0: patch 9 lies in
        // row 2, column 1. Pages count from 1.
        EXPECT_EQ(patch.location().row, i / 4);
        EXPECT_EQ(patch.location().column, i % 4);
    }
    EXPECT_EQ(read.numberPatchColumns(), 4);
    EXPECT_EQ(read.numberPatchRows(), 3);
    EXPECT_EQ(read.numberPatchPages(), 1);
}

TEST_F(TabDelimitedFileTest, UserChoicesDecideTheMeasuredColumnsAndCancelWritesNothing)
{
    TestChartInfo chart;
    chart.setColorSpace(0);
    chart.setSelectedMeasurementCondition(eIlluminationM0);
    ZVCT::Patch patch = devicePatch({ 1, 2, 3 });
    addMeasurement(patch, eIlluminationM0, { 50, 0, 0 }, spectrumFor(0));
    chart.patches().append(patch);

    const QString path = pathOf("choices.txt");
    ASSERT_TRUE(save(chart, path, [](QDialog* dialog) {
        dialog->findChild<QCheckBox*>("_LabCheckBox")->setChecked(false);
        dialog->accept();
    }));
    // One tab follows each value, so the single row has 3 device values and 36 samples, and the
    // three Lab values are gone.
    EXPECT_EQ(readFile(path).count('\t'), 3 + 36);

    // Puts known bytes at the same path, so that a cancelled save which still opened the file for
    // writing would show.
    writeFile(path, "kept\n");
    EXPECT_TRUE(save(chart, path, [](QDialog* dialog) { dialog->reject(); })) << "a cancel is no failure";
    EXPECT_TRUE(asked);
    EXPECT_EQ(readFile(path), QByteArray("kept\n"));
    EXPECT_TRUE(save(chart, pathOf("never.txt"), [](QDialog* dialog) { dialog->reject(); }));
    EXPECT_FALSE(QFileInfo::exists(pathOf("never.txt")));
}

TEST_F(TabDelimitedFileTest, OnlyTheFirstPatchDecidesWhatCanBeWritten)
{
    // No measured values: nothing to choose, only device values; a wide value is written in full.
    TestChartInfo plain;
    plain.setColorSpace(0);
    // 1234567.89 takes ten characters: the field width of eight is a minimum and cuts nothing off.
    plain.patches().append(devicePatch({ 1234567.891, 0, 255 }));
    const QString plainPath = pathOf("plain.txt");
    ASSERT_TRUE(save(plain, plainPath));
    EXPECT_FALSE(asked);
    EXPECT_EQ(readFile(plainPath), QByteArray("1234567.89\t    0.00\t  255.00\t\n"));

    // A first spectrum of 31 samples keeps every spectrum out, though the second patch has 36.
    TestChartInfo mixed;
    mixed.setColorSpace(0);
    mixed.setSelectedMeasurementCondition(eIlluminationM0);
    ZVCT::Patch first = devicePatch({ 1, 2, 3 });
    // Measured with 31 samples where the column layout has 36, so the spectrum box is disabled
    // although this patch does have a spectrum.
    addMeasurement(first, eIlluminationM0, { 50, 1, 2 }, spectrumFor(0, 31), 400);
    ZVCT::Patch second = devicePatch({ 4, 5, 6 });
    addMeasurement(second, eIlluminationM0, { 60, 1, 2 }, spectrumFor(1));
    mixed.patches() << first << second;
    bool spectrumOffered = true;
    const QString mixedPath = pathOf("mixed.txt");
    ASSERT_TRUE(save(mixed, mixedPath, [&](QDialog* dialog) {
        spectrumOffered = dialog->findChild<QCheckBox*>("_spectrumCheckBox")->isEnabled();
        dialog->accept();
    }));
    EXPECT_FALSE(spectrumOffered);
    const QList<QByteArray> lines = readFile(mixedPath).split('\n');
    // Two rows and the empty piece after the last line end. The second row has 3 device and 3 Lab
    // values, hence six tabs.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(1).count('\t'), 6);
}

// One chart that cannot be written. fill gets a chart whose colour space and condition M0 are
// already set, and logged is how the single log line has to end.
struct WriteFailure {
    const char* name;
    std::function<void(TestChartInfo&)> fill;
    const char* logged; // empty: nothing logged
};

TEST_F(TabDelimitedFileTest, FailedWriteLeavesTheOldFileAndSaysWhy)
{
    // Builds a patch measured under M0 with the chosen kinds of value. The table rows hold it by
    // reference, which works because it lives until the end of the test.
    const auto measured = [](const QVector<double>& device, bool lab, bool spectrum) {
        ZVCT::Patch patch = devicePatch(device);
        addMeasurement(patch, eIlluminationM0, lab ? QVector<double> { 50, 1, 2 } : QVector<double>(),
            spectrum ? spectrumFor(0) : QVector<double>());
        return patch;
    };
    // Apart from the empty chart, the first patch can be written and the second cannot. The
    // failure thus comes after the columns are settled, when one row could already have gone out.
    const WriteFailure failures[] = {
        { "empty chart", [](TestChartInfo&) {}, "-> Error: getTestChartPatches() <= 0 in writeTabDelimitedData()" },
        { "second patch without target",
            [](TestChartInfo& chart) {
                chart.patches() << devicePatch({ 1, 2, 3 }) << ZVCT::Patch();
            },
            "" },
        { "second patch without Lab or spectrum under the condition",
            [&](TestChartInfo& chart) {
                // Has Lab values, but under M2 while the chart writes M0, so they do not count.
                ZVCT::Patch other = devicePatch({ 4, 5, 6 });
                addMeasurement(other, eIlluminationM2, { 50, 1, 2 }, {});
                chart.patches() << measured({ 1, 2, 3 }, true, false) << other;
            },
            "-> writeTabDelimitedData() : did not find spectrals or labs." },
        { "second patch with a spectrum that cannot be converted",
            [&](TestChartInfo& chart) {
                ZVCT::Patch other = devicePatch({ 4, 5, 6 });
                // The first patch calls for Lab columns. This one has no Lab value, so it would
                // have to be computed from the spectrum, and a spectrum without samples gives
                // nothing to compute from.
                auto* empty = new ZVCT::MeasuredColorValue();
                empty->setMeasurementCondition(eIlluminationM0);
                empty->addColorValue(new ZVCT::SpectralColorValue()); // no samples
                other.addMeasuredColor(empty);
                chart.patches() << measured({ 1, 2, 3 }, true, false) << other;
            },
            "-> writeTabDelimitedData() : error converting to Lab" },
        { "second patch without spectrum",
            [&](TestChartInfo& chart) {
                chart.patches() << measured({ 1, 2, 3 }, true, true) << measured({ 4, 5, 6 }, true, false);
            },
            "-> writeTabDelimitedData() : did not find spectral measured color." },
    };
    const QString path = pathOf("old.txt");
    for (const WriteFailure& failure : failures) {
        writeFile(path, "old contents\n");
        TestChartInfo chart;
        chart.setColorSpace(0);
        chart.setSelectedMeasurementCondition(eIlluminationM0);
        failure.fill(chart);
        // A new watch for each row, made after the chart is filled, so the lines checked below
        // belong to this save.
        LogFileWatch log;
        EXPECT_FALSE(save(chart, path)) << failure.name;
        EXPECT_EQ(readFile(path), QByteArray("old contents\n")) << failure.name;
        if (*failure.logged) {
            ASSERT_EQ(log.lines().size(), 1) << failure.name;
            const QString line = log.lines().first();
            EXPECT_TRUE(line.contains(QStringLiteral("INFO  TabDelimitedFileReader.cpp:"))) << line.toStdString();
            EXPECT_TRUE(line.endsWith(QLatin1String(failure.logged))) << line.toStdString();
        } else {
            EXPECT_TRUE(log.lines().isEmpty()) << failure.name;
        }
    }
    // After all the failed saves the folder holds just the old file, so anything written beside it
    // on the way must have been removed.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList { "old.txt" }) << "no leftovers";

    // Here the chart is fine and the target folder does not exist. This is logged as an error with
    // the path, unlike the failures above, whose lines are marked INFO.
    TestChartInfo chart;
    chart.setColorSpace(0);
    chart.patches() << devicePatch({ 1, 2, 3 });
    LogFileWatch log;
    EXPECT_FALSE(save(chart, pathOf("missing folder/out.txt")));
    ASSERT_EQ(log.errors().size(), 1);
    EXPECT_TRUE(log.errors().first().startsWith("Unable to write to file: " + pathOf("missing folder/out.txt")));
}

// The lab and spectrum flags are compared only for a count that loads.
struct Layout {
    int valueCount;
    bool loaded, lab, spectrum;
};

TEST_F(TabDelimitedFileTest, FirstLineCountGivesTheColumnsOfAnRgbFile)
{
    // An RGB row has 3 device values, then 3 for Lab, 36 for a spectrum, or both: 3, 6, 39 or 42.
    // The other counts match none of these sums; 40, for one, is a value more than device and
    // spectrum together.
    const Layout layouts[] = {
        { 3, true, false, false },
        { 6, true, true, false },
        { 39, true, false, true },
        { 42, true, true, true },
        { 2, false, false, false },
        { 4, false, false, false },
        { 40, false, false, false },
        { 43, false, false, false },
    };
    for (const Layout& layout : layouts) {
        QStringList values;
        for (int i = 0; i < layout.valueCount; ++i)
            values << QString::number(i < 3 ? 10 * (i + 1) : 0.01 * i);
        // The row ends with a tab as the writer leaves it. That tab must not count as a further
        // value, or even the row of three would be refused.
        const QByteArray row = values.join('\t').toLatin1() + "\t\n";
        const QString path = pathOf(QStringLiteral("layout%1.txt").arg(layout.valueCount));
        writeFile(path, row + row);

        TestChartInfo chart;
        // The known chart also has two patches, so the size alone would not show a load. The
        // second target does: it changes from 4, 5, 6 to 10, 20, 30. The selected condition 1 is
        // why the measured values are looked up under M1.
        fillKnownChart(chart);
        TabDelimitedInfo used;
        const int result = load(chart, path, &used);
        if (!layout.loaded) {
            EXPECT_EQ(result, TabDelimitedFileDialog::kNotLoaded) << layout.valueCount;
            expectKnownChart(chart);
            continue;
        }
        ASSERT_EQ(result, TabDelimitedFileDialog::kLoaded) << layout.valueCount;
        EXPECT_EQ(used.lab, layout.lab) << layout.valueCount;
        EXPECT_EQ(used.spectrum, layout.spectrum) << layout.valueCount;
        ASSERT_EQ(chart.patches().size(), 2);
        const ZVCT::Patch& patch = chart.patches().at(1);
        EXPECT_EQ(targetOf(patch), QVector<double>({ 10, 20, 30 }));
        EXPECT_EQ(coordinatesOf(patch, eIlluminationM1, kZVColorSpaceLab).size(), layout.lab ? 3 : 0);
        EXPECT_EQ(coordinatesOf(patch, eIlluminationM1, kZVColorSpaceSpectral).size(), layout.spectrum ? 36 : 0);
        // Lab and spectrum share one measured value, so the count is 1 for either or both, and 0
        // for a file of device values alone.
        EXPECT_EQ(patch.measuredColors().size(), layout.lab || layout.spectrum ? 1u : 0u);
    }
}

TEST_F(TabDelimitedFileTest, ValuesAreSeparatedByAnyWhiteSpaceAndReadInTheCLocale)
{
    const QString path = pathOf("spacing.txt");
    // Blanks at the ends of a row and the carriage return add no empty values, so each row counts
    // three. Text that is no number keeps its place as 0, as the x does, and 1e2 reads as 100.
    writeFile(path, "  10   20\t 30.5  \r\n12,5 \t 1\t2\r\n-0.25 1e2 x\n");
    TestChartInfo chart;
    chart.setColorSpace(0);
    ASSERT_EQ(load(chart, path), TabDelimitedFileDialog::kLoaded);
    ASSERT_EQ(chart.patches().size(), 3);
    EXPECT_EQ(targetOf(chart.patches().at(0)), QVector<double>({ 10, 20, 30.5 }));
    EXPECT_EQ(targetOf(chart.patches().at(1)), QVector<double>({ 0, 1, 2 })) << "a decimal comma reads as 0";
    EXPECT_EQ(targetOf(chart.patches().at(2)), QVector<double>({ -0.25, 100, 0 }));
}

TEST_F(TabDelimitedFileTest, CarriageReturnFileLoadsThroughACopyInThePrivateTemporaryFolder)
{
    const QString path = pathOf("mac rows.txt");
    // The doubled return in the middle and the two at the end leave no empty rows in the copy.
    // This matters because an empty line between or after line feed rows makes the load fail.
    const QByteArray original("1 2 3\r4 5 6\r\r7 8 9\r\r");
    writeFile(path, original);
    TestChartInfo chart;
    chart.setColorSpace(0);
    ASSERT_EQ(load(chart, path), TabDelimitedFileDialog::kLoaded);
    ASSERT_EQ(chart.patches().size(), 3);
    EXPECT_EQ(targetOf(chart.patches().at(2)), QVector<double>({ 7, 8, 9 }));
    EXPECT_EQ(readFile(path), original);
    const QString copy = Utilities::temporaryFolder() + "/mac rows.txt";
    EXPECT_EQ(readFile(copy), QByteArray("1 2 3\n4 5 6\n7 8 9")) << "the copy stays";

    // A source inside that folder is never replaced by its own copy.
    const QByteArray inside("9 9 9\r8 8 8");
    // The path is the very one a converted copy of this file would get, so the conversion has to
    // pick another name to keep its source.
    writeFile(copy, inside);
    const QString second = TabDelimitedFileDialog::convertLineEnds(copy);
    EXPECT_NE(QFileInfo(second).absoluteFilePath(), QFileInfo(copy).absoluteFilePath());
    EXPECT_EQ(readFile(copy), inside);
    EXPECT_EQ(readFile(second), QByteArray("9 9 9\n8 8 8"));
}

// Several of these files begin with good rows, so the chart may change only after the last row has
// been checked. In the longer last row case, two valid patches come before the row of four values.
TEST_F(TabDelimitedFileTest, RefusedFileLeavesTheChartAsItWas)
{
    struct Refusal {
        const char* name;
        QByteArray text;
        int colorSpace;
    };
    const Refusal refusals[] = {
        { "trailing empty line", "1 2 3\n4 5 6\n\n", 0 },
        { "empty line inside", "1 2 3\n\n4 5 6\n", 0 },
        { "shorter second row", "1 2 3\n4 5\n", 0 },
        { "longer last row", "1 2 3\n4 5 6\n7 8 9 10\n", 0 },
        { "chart without colour space", "1 2\n3 4\n", -1 },
        { "empty file", "", 0 },
    };
    for (const Refusal& refusal : refusals) {
        const QString path = pathOf("refused.txt");
        writeFile(path, refusal.text);
        TestChartInfo chart;
        fillKnownChart(chart);
        // Set after filling, so that the -1 case overrides the known chart. expectKnownChart does
        // not look at the colour space.
        chart.setColorSpace(refusal.colorSpace);
        TabDelimitedInfo info;
        TabDelimitedFileDialog dialog(&chart, info);
        // Would choose M2 if the chooser came up, so the check for condition 1 below also shows
        // that a refused load does not keep the choice. Whether it was asked is left open here.
        ModalAnswer chooseM2([](QDialog* chooser) {
            chooser->findChild<QAbstractButton*>("_M2Button")->click();
            chooser->accept();
        });
        EXPECT_EQ(dialog.loadFile(path, chart, true), TabDelimitedFileDialog::kNotLoaded) << refusal.name;
        expectKnownChart(chart);
    }

    TestChartInfo chart;
    fillKnownChart(chart);
    LogFileWatch log;
    const QString missing = pathOf("missing.txt");
    EXPECT_EQ(load(chart, missing), TabDelimitedFileDialog::kNotLoaded);
    expectKnownChart(chart);
    EXPECT_EQ(log.errors(), QStringList { "Unable to load file: " + missing });

    // A separate watch for the conversion alone, whose message differs from the one of the load.
    // Its failure is returned as an empty path.
    LogFileWatch conversionLog;
    EXPECT_TRUE(TabDelimitedFileDialog::convertLineEnds(missing).isEmpty());
    EXPECT_EQ(conversionLog.errors(), QStringList { "Unable to open file: " + missing });
}

// The bound itself is allowed: a file of exactly kMaxPatches rows loads, and one row more is
// refused.
TEST_F(TabDelimitedFileTest, FilesFarBeyondAnyChartAreRefusedWithASentenceAndTheChartStays)
{
    QByteArray rows;
    for (int i = 0; i < TabDelimitedFileReader::kMaxPatches; ++i)
        rows += "10\t20\t30\n";
    const QString atBound = pathOf("at bound.txt");
    writeFile(atBound, rows);
    const QString pastBound = pathOf("past bound.txt");
    writeFile(pastBound, rows + "40\t50\t60\n");
    QByteArray lone = rows + "40\t50\t60\n";
    // Turns every line end into a lone carriage return, so this file takes the way through the
    // converted copy. The refusal still has to name the file the caller gave.
    lone.replace('\n', '\r');
    const QString pastBoundLoneReturns = pathOf("lone returns.txt");
    writeFile(pastBoundLoneReturns, lone);
    // Sparse: its size is refused before a byte of it is read.
    const QString large = pathOf("large.txt");
    writeFile(large, "10\t20\t30\n");
    // One byte past the limit, so the size check alone has to refuse it; its one row would load.
    ASSERT_TRUE(QFile::resize(large, TabDelimitedFileReader::kMaxFileSize + 1));

    const QString patchesText
        = QStringLiteral("it holds more than 8,000 patches, the largest chart the program keeps.");
    const struct {
        QString path, refusal;
    } cases[] = {
        { pastBound, QStringLiteral("The file past bound.txt is not read: ") + patchesText },
        { pastBoundLoneReturns, QStringLiteral("The file lone returns.txt is not read: ") + patchesText },
        { large, QStringLiteral("The file large.txt is not read: it is larger than 64 MB, far beyond any chart.") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        TestChartInfo chart;
        fillKnownChart(chart);
        // The same dialog serves the refused file and the good one after it, so a refusal text
        // left over from the first load would be seen.
        TabDelimitedFileDialog dialog(&chart, TabDelimitedInfo());
        LogFileWatch log;
        EXPECT_EQ(dialog.loadFile(c.path, chart, false), TabDelimitedFileDialog::kNotLoaded);
        EXPECT_EQ(dialog.refusal(), c.refusal);
        EXPECT_EQ(log.errors(), QStringList { c.refusal });
        expectKnownChart(chart);

        // The next file read says nothing of the last one.
        ASSERT_EQ(dialog.loadFile(atBound, chart, false), TabDelimitedFileDialog::kLoaded);
        EXPECT_TRUE(dialog.refusal().isEmpty());
        EXPECT_EQ(chart.patches().size(), TabDelimitedFileReader::kMaxPatches);
    }
}

TEST_F(TabDelimitedFileTest, TheLargestChartReadsWithItsMeasurements)
{
    // 2,033 CMYK patches with L*a*b* and 36 bands, the largest chart laid out, as the writer leaves it.
    TestChartInfo written;
    written.setColorSpace(1);
    written.setSelectedMeasurementCondition(eIlluminationM0);
    for (int i = 0; i < 2033; ++i) {
        // Whole numbers come back exactly from two decimals, which lets the last patch be compared
        // without a tolerance: for i = 2032 the target is 12, 2, 50, 101. Integer division gives
        // the 101.
        ZVCT::Patch patch = devicePatch({ double(i % 101), double(i % 7), 50, double(i / 20) });
        addMeasurement(patch, eIlluminationM0, { 50, double(i % 11), -3 }, spectrumFor(i));
        written.patches().append(patch);
    }
    const QString path = pathOf("largest.txt");
    ASSERT_TRUE(save(written, path));
    TestChartInfo chart;
    chart.setColorSpace(1);
    chart.setSelectedMeasurementCondition(eIlluminationM0);
    // A row holds 4 + 3 + 36 = 43 values. That count is refused for RGB, so the load depends on
    // the colour space set on the chart.
    ASSERT_EQ(load(chart, path), TabDelimitedFileDialog::kLoaded);
    ASSERT_EQ(chart.patches().size(), 2033);
    EXPECT_EQ(targetOf(chart.patches().last()), QVector<double>({ 2032 % 101, 2032 % 7, 50, 2032 / 20 }));
    EXPECT_EQ(coordinatesOf(chart.patches().last(), eIlluminationM0, kZVColorSpaceSpectral).size(), 36);
}

// The columns are the smallest number whose square holds all patches, and the rows are as many as
// those columns need. Ten patches exceed 3 * 3, so they get 4 columns and 3 rows; 17 get 5 columns
// and 4 rows.
TEST_F(TabDelimitedFileTest, PatchesAreLaidOutRowByRowOnTheSmallestSquare)
{
    struct Geometry {
        int patches, columns, rows;
    };
    const Geometry geometries[] = { { 1, 1, 1 }, { 2, 2, 1 }, { 9, 3, 3 }, { 10, 4, 3 }, { 16, 4, 4 }, { 17, 5, 4 } };
    for (const Geometry& geometry : geometries) {
        QByteArray text;
        // The first device value is the index of the patch, so the check of the last target also
        // covers the order of reading.
        for (int i = 0; i < geometry.patches; ++i)
            text += QByteArray::number(i) + "\t0\t0\t\n";
        const QString path = pathOf(QStringLiteral("grid%1.txt").arg(geometry.patches));
        writeFile(path, text);
        TestChartInfo chart;
        chart.setColorSpace(0);
        ASSERT_EQ(load(chart, path), TabDelimitedFileDialog::kLoaded) << geometry.patches;
        ASSERT_EQ(chart.patches().size(), geometry.patches);
        EXPECT_EQ(chart.numberPatchColumns(), geometry.columns) << geometry.patches;
        EXPECT_EQ(chart.numberPatchRows(), geometry.rows) << geometry.patches;
        EXPECT_EQ(chart.numberPatchPages(), 1);
        // For 17 patches the last has index 16 and lies in row 16 / 5 = 3, column 16 % 5 = 1.
        const ZVCT::PatchLocation& last = chart.patches().last().location();
        EXPECT_EQ(last.row, (geometry.patches - 1) / geometry.columns) << geometry.patches;
        EXPECT_EQ(last.column, (geometry.patches - 1) % geometry.columns) << geometry.patches;
        EXPECT_EQ(targetOf(chart.patches().last()).first(), geometry.patches - 1);
    }
}

TEST_F(TabDelimitedFileTest, ShowingTheDialogLiftsTheCallersWaitCursorOnce)
{
    TestChartInfo chart;
    TabDelimitedInfo info;
    info.inkColorSpace = 1;
    TabDelimitedFileDialog dialog(&chart, info);
    EXPECT_EQ(dialog.findChild<QComboBox*>("_inkColorSpaceComboBox")->currentText(), "CMYK");
    EXPECT_EQ(dialog.windowTitle(), "CGATS file format options");

    // Qt keeps override cursors on a stack. The first show takes one off, which leaves none here;
    // the second show must leave the stack alone.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    dialog.show();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    dialog.hide();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    dialog.show();
    ASSERT_NE(QApplication::overrideCursor(), nullptr) << "a later cursor is the caller's";
    // The cursor belongs to the whole application, so the one still set is taken off before other
    // tests run.
    QApplication::restoreOverrideCursor();
}

} // namespace
