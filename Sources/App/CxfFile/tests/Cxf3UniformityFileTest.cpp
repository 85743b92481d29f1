// Uniformity files: the 1.1 round trip through the workspace's grid folder, the refusals of both
// formats, and the display name's way into the file name.
#include "Cxf3UniformityFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

#include "ColorToolsLogger.h"
#include "Customization.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayUniformityInfo.h"
#include "DisplayUniformityMeasurementModel.h"
#include "Kaleon/KLTesting.h"
#include "LogFileWatch.h"
#include "LogLines.h"
#include "LogStream.h"
#include "MeasuredColorValue.h"
#include "OkPrompts.h"
#include "PromptService.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkspaceUtilities.h"
#include "XYZColorValue.h"

namespace {

// Hands out a plain WorkFlow whatever type is asked for, which is all the fixture needs:
// uniformity files depend on a current workflow being set, not on a specialised class.
class UniformityEdition : public Customization {
public:
    WorkFlow* createWorkflow(eWorkflowType type) override { return new WorkFlow(type); }
};

// The XYZ of a cell's test patch: a D65-like white scaled down per level, varied per cell.
ZVCT::XYZColorValue* cellXYZ(int cell, int testPatch)
{
    // Each test patch takes off 45 percent and each cell one more percent; Z also drops by 0.5 per
    // cell, so colour temperature varies too. Cell 4, patch 1 gives 0.55 * 0.96 = 0.528, hence X
    // 50.19, Y 52.8 and Z 106.9 * 0.528 = 56.44. Even the last cell of a 5 x 5 grid stays above
    // zero (0.1 * 0.76).
    const double scale = (1.0 - 0.45 * testPatch) * (1.0 - 0.01 * cell);
    return new ZVCT::XYZColorValue(95.05 * scale, 100.0 * scale, (108.9 - 0.5 * cell) * scale);
}

// Callers pass a freshly allocated value and keep no pointer to it; nothing here deletes it, so it
// must not be shared between two patches.
ZVCT::Patch measuredPatch(ZVCT::ColorValue* value)
{
    ZVCT::Patch patch;
    patch.addMeasuredColor(eIlluminationEmissive, value);
    return patch;
}

// Fills a grid of n x n cells with the three test patches each.
void fillGrid(DisplayUniformityInfo& info, int n, const QString& display = QStringLiteral("Acme 27"))
{
    // Any earlier grid is replaced, not extended. The outer index is the cell, from 0 to n * n -
    // 1, and the inner key is the test patch, whereas the file groups its patches the other way
    // round.
    info.gridSize = n;
    info.displayName = display;
    info.grid.clear();
    for (int cell = 0; cell < n * n; ++cell) {
        QMap<int, ZVCT::Patch> patches;
        for (int testPatch : uniformityPatchNames().keys())
            patches.insert(testPatch, measuredPatch(cellXYZ(cell, testPatch)));
        info.grid.append(patches);
    }
}

// Returns an empty vector when the patch has no emissive measurement or that measurement has no
// XYZ, and then leaves kelvin untouched. Callers that index the result assert its size first.
QVector<double> xyzOf(const ZVCT::Patch& patch, double* kelvin = nullptr)
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    ZVCT::ColorValue* value = nullptr;
    if (!patch.measuredColor(eIlluminationEmissive, measured) || !measured->colorValue(kZVColorSpaceXYZ, value))
        return {};
    if (kelvin)
        measured->colorTemperature(*kelvin);
    return value->coordinates();
}

class Cxf3UniformityFileTest : public ::testing::Test {
protected:
    // The edition has to be installed before createInstance(), which gets its workflow from it.
    // The handle count is taken last, so that handles opened by the set-up itself are not reported
    // as leaks of a test.
    void SetUp() override
    {
        ZVCT::ColorToolsLogger::getInstance();
        log = ZVCT::ColorToolsLogger::getStream(0);
        log->attach(&lines);
        PromptService::setInstance(&prompts);
        Customization::setInstanceForTests(new UniformityEdition);
        WorkflowModel::resetForTests();
        ASSERT_TRUE(WorkFlow::createInstance(eWorkflowDisplayUniformity));
        WorkflowModel::setCurrentWorkflowType(eWorkflowDisplayUniformity, 1);
        handles = KLTestLiveHandleCount();
    }
    // Runs after the test's own models and files have gone out of scope, so a handle still open at
    // the comparison was leaked by the code under test. The log collector is detached last because
    // it is a member and dies with the fixture.
    void TearDown() override
    {
        delete WorkFlow::getInstance();
        Customization::resetForTests();
        WorkflowModel::resetForTests();
        PromptService::setInstance(nullptr);
        KLTestClearFailures();
        EXPECT_EQ(KLTestLiveHandleCount(), handles) << "engine handles leaked";
        log->detach(&lines);
    }

    // Saves the grid; the path written, empty on failure.
    QString save(DisplayUniformityInfo& info)
    {
        DisplayUniformityMeasurementModel model(&info);
        std::unique_ptr<Cxf3UniformityFile1_1> file(Cxf3UniformityFile1_1::createForSave(3));
        return file && file->saveAssetFile(&model) ? file->uniformityFilePath() : QString();
    }

    // Compares line endings, so whatever the log puts in front of the message does not matter.
    // take() empties the collector: tests call it just before the step they check, and a second
    // has() would no longer find the same line.
    bool has(const QString& text)
    {
        for (const QString& line : lines.take())
            if (line.endsWith(text))
                return true;
        return false;
    }

    LogStream* log = nullptr;
    LogLines lines;
    OkPrompts prompts;
    long handles = 0;
};

TEST_F(Cxf3UniformityFileTest, AGridComesBackWithItsColorTemperatures)
{
    DisplayUniformityInfo info;
    fillGrid(info, 3);
    const QString path = save(info);
    ASSERT_FALSE(path.isEmpty()) << lines.take().join("\n").toStdString();
    const QFileInfo written(path);
    // absolutePath() ends without a slash while the workspace path has one, hence the added "/".
    EXPECT_EQ(written.absolutePath() + "/", WorkspaceUtilities::getUniformityMeasurementFilePath(3));
    EXPECT_TRUE(written.absolutePath().endsWith("DisplayUniformityMeasurements/3_3"));
    // The name is "uni_", the display name, then eight and six digits. The display name keeps its
    // blank, as in "uni_Acme 27_".
    EXPECT_TRUE(QRegularExpression("^uni_Acme 27_\\d{8}_\\d{6}\\.duxf$").match(written.fileName()).hasMatch())
        << written.fileName().toStdString();

    int version = 0;
    std::unique_ptr<Cxf3UniformityFile1_1> reader(Cxf3UniformityFile1_1::open(path, version));
    ASSERT_EQ(version, 3);
    ASSERT_TRUE(reader);
    ASSERT_TRUE(reader->readFile(path));
    // The file holds one group per test patch with an entry per cell, so a 3 x 3 grid gives three
    // groups of nine.
    for (int testPatch : { 0, 1, 2 }) {
        QList<ZVCT::Patch> group;
        ASSERT_TRUE(reader->getMeasuredColors(testPatch, group)) << testPatch;
        EXPECT_EQ(group.size(), 9) << testPatch;
    }

    DisplayUniformityInfo back;
    back.gridSize = 3;
    // One map comes from this line and eight from the loop. All nine start empty, so a cell
    // holding three entries after the load got them from the file.
    back.grid = QList<QMap<int, ZVCT::Patch>>() << QMap<int, ZVCT::Patch>();
    for (int i = 1; i < 9; ++i)
        back.grid << QMap<int, ZVCT::Patch>();
    DisplayUniformityMeasurementModel model(&back);
    std::unique_ptr<Cxf3UniformityFile1_1> loader(Cxf3UniformityFile1_1::open(path, version));
    ASSERT_TRUE(loader->loadAssetFile(path, &model)) << lines.take().join("\n").toStdString();
    for (int cell = 0; cell < 9; ++cell) {
        ASSERT_EQ(back.grid.at(cell).size(), 3) << cell;
        for (int testPatch : { 0, 1, 2 }) {
            double kelvin = 0.0;
            const QVector<double> got = xyzOf(back.grid.at(cell).value(testPatch), &kelvin);
            std::unique_ptr<ZVCT::XYZColorValue> expected(cellXYZ(cell, testPatch));
            ASSERT_EQ(got.size(), 3);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(got[c], expected->coordinates()[c], 1e-6) << cell << " " << testPatch;
            // The temperature is worked out afresh from the original XYZ and compared with the one
            // the loaded patch carries. As kelvin starts at 0.0, a patch loaded without a
            // temperature fails here.
            double wanted = 0.0;
            ASSERT_TRUE(expected->colorTemperature(wanted));
            EXPECT_NEAR(kelvin, wanted, 1e-6) << cell << " " << testPatch;
        }
    }
    QFile::remove(path);
}

// Each block provokes one refusal and checks the logged reason or the untouched state. The saved 3
// x 3 file and its grid are shared between blocks, so they have to stay intact until the end.
TEST_F(Cxf3UniformityFileTest, RefusedLoadsAndSaves)
{
    DisplayUniformityInfo info;
    fillGrid(info, 3);
    const QString path = save(info);
    ASSERT_FALSE(path.isEmpty());
    int version = 0;

    // Another grid size.
    {
        DisplayUniformityInfo five;
        fillGrid(five, 5);
        DisplayUniformityMeasurementModel model(&five);
        std::unique_ptr<Cxf3UniformityFile1_1> reader(Cxf3UniformityFile1_1::open(path, version));
        lines.take();
        // The expected count comes from the receiving grid, 5 * 5 = 25, and not from the file,
        // which has 9 entries per group.
        EXPECT_FALSE(reader->loadAssetFile(path, &model));
        EXPECT_TRUE(
            has("Cxf3UniformityFile1_1::loadAssetFile(): Number of patches expected: 25 but read from file: 9"));
    }

    // A file without test patch 2 fails there, the first two applied.
    const QString twoGroups = QFileInfo(path).absolutePath() + "/two.duxf";
    {
        DisplayUniformityMeasurementModel model(&info);
        // saveAssetFile() would write all three groups, so this file is put together by hand from
        // groups 0 and 1, each gathered across the nine cells.
        Cxf3UniformityFile1_1 writer(log);
        for (int testPatch : { 0, 1 }) {
            QList<ZVCT::Patch> patches;
            for (const auto& cell : info.grid)
                patches << cell.value(testPatch);
            ASSERT_TRUE(writer.addTestPatchMeasurements(testPatch, patches, nullptr));
        }
        writer.addCurrentVersionInfo();
        ASSERT_TRUE(writer.write(twoGroups));
        DisplayUniformityInfo target;
        fillGrid(target, 3);
        // Clears the contents but keeps the nine cells, so the keys found afterwards can be put
        // down to the load.
        for (auto& cell : target.grid)
            cell.clear();
        DisplayUniformityMeasurementModel targetModel(&target);
        std::unique_ptr<Cxf3UniformityFile1_1> reader(Cxf3UniformityFile1_1::open(twoGroups, version));
        lines.take();
        EXPECT_FALSE(reader->loadAssetFile(twoGroups, &targetModel));
        EXPECT_TRUE(has("Cxf3UniformityFile1_1::loadAssetFile(): getMeasuredColors()"));
        // A failed load is not rolled back: groups read before the failure stay in the grid, and a
        // caller has to discard it.
        EXPECT_EQ(target.grid.first().keys(), (QList<int> { 0, 1 }));
    }

    // A cell whose XYZ gives no colour temperature.
    {
        DisplayUniformityInfo dark;
        fillGrid(dark, 3, "Dark cell");
        // Black has X + Y + Z = 0, which leaves its chromaticity undefined. Saving accepts such a
        // cell; the refusal comes at load time, when the temperature is derived.
        dark.grid[4][1] = measuredPatch(new ZVCT::XYZColorValue(0.0, 0.0, 0.0));
        const QString darkPath = save(dark);
        ASSERT_FALSE(darkPath.isEmpty());
        DisplayUniformityMeasurementModel model(&dark);
        std::unique_ptr<Cxf3UniformityFile1_1> reader(Cxf3UniformityFile1_1::open(darkPath, version));
        lines.take();
        EXPECT_FALSE(reader->loadAssetFile(darkPath, &model));
        EXPECT_TRUE(has("Cxf3UniformityFile1_1::loadAssetFile(): converting patch to colorTemperature"));
        QFile::remove(darkPath);
    }

    // A cell without emissive XYZ for a test patch writes nothing.
    {
        DisplayUniformityInfo missing;
        fillGrid(missing, 3, "Missing cell");
        // The key 2 remains in the cell's map but its patch is empty, so the failure comes from
        // the absent measurement and not from an absent entry.
        missing.grid[2][2] = ZVCT::Patch();
        // The folder already holds files from the earlier blocks, so the listing is compared
        // before and after instead of being expected empty.
        const QStringList before = QDir(WorkspaceUtilities::getUniformityMeasurementFilePath(3)).entryList(QDir::Files);
        lines.take();
        EXPECT_TRUE(save(missing).isEmpty());
        EXPECT_TRUE(has("Cxf3UniformityFile1_1::saveAssetFile(): addMeasuredColors()"));
        EXPECT_EQ(QDir(WorkspaceUtilities::getUniformityMeasurementFilePath(3)).entryList(QDir::Files), before);
    }

    // Format 1.0: never written, refused by open, imported only as a checked set.
    {
        DisplayUniformityMeasurementModel model(&info);
        Cxf3UniformityFile old(log);
        EXPECT_FALSE(old.saveAssetFile(&model));
        struct ImportCase {
            int count;
            bool accepted;
        };
        // Nine patches make a full 3 x 3 set and eight fall one short. Both files are refused by
        // open() with a null result, though it still reports version 2 to the caller.
        for (const ImportCase& c : { ImportCase { 9, true }, ImportCase { 8, false } }) {
            const QString oldPath = QFileInfo(path).absolutePath() + QString("/old%1.duxf").arg(c.count);
            Cxf3UniformityFile writer(log);
            QList<ZVCT::Patch> patches;
            for (int i = 0; i < c.count; ++i)
                patches << info.grid.at(i).value(0);
            ASSERT_TRUE(writer.addMeasuredColors(patches));
            ASSERT_TRUE(writer.write(oldPath));
            EXPECT_EQ(Cxf3UniformityFile1_1::open(oldPath, version), nullptr);
            EXPECT_EQ(version, 2);
            // Even the accepted import must leave the model's grid alone, so a reading is compared
            // exactly before and after in both cases.
            const QVector<double> cellBefore = xyzOf(info.grid.at(0).value(1));
            LogFileWatch logFile;
            Cxf3UniformityFile import(log);
            EXPECT_EQ(import.loadAssetFile(oldPath, &model), c.accepted) << c.count;
            EXPECT_EQ(xyzOf(info.grid.at(0).value(1)), cellBefore);
            if (!c.accepted) {
                EXPECT_TRUE(logFile.errors().contains("Uniformity measurement set: expected 9 measurements, got 8."))
                    << logFile.errors().join("\n").toStdString();
            }
            QFile::remove(oldPath);
        }
    }
    QFile::remove(twoGroups);
    QFile::remove(path);
}

TEST_F(Cxf3UniformityFileTest, DisplayNamesStayInsideTheGridFolder)
{
    const QString folder = WorkspaceUtilities::getUniformityMeasurementFilePath(3);
    struct NameCase {
        QString display;
        QString kept;
    };
    // Slashes and backslashes turn into underscores while dots stay, so "../../x" becomes
    // ".._.._x", a harmless single name. The 300 accented letters take 600 bytes in UTF-8 and have
    // to be shortened; their empty kept value selects the check of the first ten letters.
    for (const NameCase& c : { NameCase { "A/B", "A_B" }, NameCase { "../../x", ".._.._x" }, NameCase { "a\\b", "a_b" },
             NameCase { QString(300, QChar(0x00e9)), QString() }, NameCase { "Acme 27", "Acme 27" } }) {
        DisplayUniformityInfo info;
        fillGrid(info, 3, c.display);
        const QString path = save(info);
        ASSERT_FALSE(path.isEmpty()) << c.display.toStdString();
        const QFileInfo written(path);
        // Canonical paths resolve ".." and links, so a file that had climbed out of the folder
        // would show up here.
        EXPECT_EQ(written.absoluteDir().canonicalPath(), QDir(folder).canonicalPath()) << c.display.toStdString();
        EXPECT_LE(written.fileName().toUtf8().size(), 255) << c.display.toStdString();
        if (!c.kept.isEmpty())
            EXPECT_TRUE(written.fileName().startsWith("uni_" + c.kept + "_")) << written.fileName().toStdString();
        else
            EXPECT_TRUE(written.fileName().startsWith("uni_" + QString(10, QChar(0x00e9))));
        QFile::remove(path);
    }
}

} // namespace
