/*
 * Loads variants of one small layout, and layouts generated at random, and checks the chart, the
 * measuring order, the geometry, the logged errors and the sentence that explains a refusal. Most
 * tests edit the fixture text through variant(), load the result with a fresh reader and look at
 * testChartInfo(). The workflow type and colour space are process-wide state, so the fixture
 * resets them before and after each test. The last test compares the reader's order with a slow,
 * literal scan defined just above it, and another loads a file in a child process with limited
 * memory.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <random>

#include "CGATSTestDialect.h"
#include "ChildPeakMemory.h"
#include "ColorValue.h"
#include "CostlyStartTags.h"
#include "FileSave/PlainFileQt.h"
#include "LogFileWatch.h"
#include "MainLog.h"
#include "MeasurementDeviceNames.h"
#include "ModalAnswer.h"
#include "TestChartInfo.h"
#include "WorkflowModel.h"
#include "XMLPortavelFile.h"
#include "XmlSafety/XmlSafety.h"

namespace {

using Position = QPair<int, int>;

// The title "settings" marks the chart that a reader starts from. A test that still finds it after
// loadFile() knows that the refused file has not replaced the chart.
class XMLPortavelFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ExchangeTest::ensureApplication();
        WorkflowModel::resetForTests();
        ASSERT_TRUE(folder.isValid());
        settings.setTitleString(QStringLiteral("settings"));
    }
    void TearDown() override { WorkflowModel::resetForTests(); }

    // The layout fixture with each pair's first text replaced by its second.
    QString variant(const QList<QPair<const char*, const char*>>& changes)
    {
        // replace() changes every occurrence, not just the first: the edit of "pages>" hits both
        // the opening and the closing tag. Edits run in the given order, each on the result of the
        // one before. The check for the old text matters because an edit that finds nothing would
        // load the plain layout and test nothing.
        QString text = fixtureText(QStringLiteral("portavel_layout.xml"));
        for (const auto& change : changes) {
            EXPECT_TRUE(text.contains(QLatin1String(change.first))) << change.first;
            text.replace(QLatin1String(change.first), QLatin1String(change.second));
        }
        // The same file name is used each time, so a later variant overwrites an earlier one, and
        // the refusal sentences can name variant.xml.
        return writeFile(folder, QStringLiteral("variant.xml"), text.toUtf8());
    }

    QTemporaryDir folder;
    TestChartInfo settings;
};

// Keeps the chart's list order, which is what the tests compare, and leaves the page out.
QList<Position> positionsOf(const TestChartInfo& chart)
{
    QList<Position> positions;
    for (const ZVCT::Patch& patch : chart.patches())
        positions << Position(patch.location().row, patch.location().column);
    return positions;
}

// A patch without a target gives an empty vector, so a comparison fails cleanly instead of
// following a null pointer.
QVector<double> targetOf(const ZVCT::Patch& patch)
{
    ZVCT::ColorValue* target = nullptr;
    return patch.targetColor(target) ? target->coordinates() : QVector<double>();
}

TEST_F(XMLPortavelFileTest, LayoutBecomesAChartInMeasuringOrderWithItsGeometry)
{
    // Colour space 0 differs from the 1 that the CMYK layout gives the chart, so the check below
    // can tell whether loading has changed the workflow's own value.
    WorkflowModel::setCurrentWorkflowType(13, 0);
    XMLPortavelFile file(settings, mainLog());
    LogFileWatch log;
    ASSERT_TRUE(file.loadFile(QStringLiteral(VELQUOR_TEST_DATA "/portavel_layout.xml")));
    EXPECT_TRUE(log.errors().isEmpty()) << log.added().toStdString();
    EXPECT_EQ(WorkflowModel::getCurrentWorkflowType(), 13);
    EXPECT_EQ(WorkflowModel::getCurrentColorSpace(), 0) << "the workflow's colour space is its caller's to change";

    TestChartInfo chart = file.testChartInfo();
    EXPECT_EQ(chart.testChartType(), 14);
    EXPECT_EQ(chart.colorSpace(), 1);
    EXPECT_EQ(chart.titleString(), QStringLiteral("Small layout"));
    EXPECT_EQ(chart.inkLimit(), 350);
    EXPECT_DOUBLE_EQ(chart.printMarginTop(), 7.5);
    EXPECT_DOUBLE_EQ(chart.printMarginLeft(), 8);
    EXPECT_DOUBLE_EQ(chart.printMarginBottom(), 9);
    EXPECT_DOUBLE_EQ(chart.printMarginRight(), 5); // "x" leaves the default
    EXPECT_EQ(chart.paperOrientation(), 0);
    EXPECT_DOUBLE_EQ(chart.patchSizeHeightValue(), 8);
    EXPECT_DOUBLE_EQ(chart.patchSizeWidthValue(), 10);
    // The patchSpec after "pages" is not looked at.
    EXPECT_EQ(chart.measurementDevice(), MeasurementDeviceRailvo);
    EXPECT_EQ(chart.numberPatchRows(), 3);
    EXPECT_EQ(chart.numberPatchColumns(), 4);
    EXPECT_EQ(chart.numberPatchPages(), 1);
    EXPECT_EQ(chart.rowsPerPage(), QVector<int> { 3 });

    // Filled column by column, measured row by row; the last row stops early.
    ASSERT_EQ(chart.corePatches().size(), 10);
    // The 3 x 4 grid has 12 places for 10 patches, so the last row holds only two. The rows above
    // it are full and each is read from column 0.
    const QList<Position> expected { { 0, 0 }, { 0, 1 }, { 0, 2 }, { 0, 3 }, { 1, 0 }, { 1, 1 }, { 1, 2 }, { 1, 3 },
        { 2, 0 }, { 2, 1 } };
    EXPECT_EQ(positionsOf(chart), expected);
    // The ids follow the file down the columns: 1 2 3, then 4 5 6, 7 8 and 9 10. Measured by rows,
    // that becomes 1 4 7 9, 2 5 8 10, 3 6.
    QList<int> ids;
    for (const ZVCT::Patch& patch : chart.patches())
        ids << patch.location().sampleId;
    EXPECT_EQ(ids, (QList<int> { 1, 4, 7, 9, 2, 5, 8, 10, 3, 6 })); // Patch_ID -1 takes its position, 7
    const ZVCT::Patch& last = chart.patches().at(7);
    // Patch numbers count from 0 in file order, so the tenth patch, with id 10, has number 9.
    // Reordering moves the patch but leaves its number alone.
    EXPECT_EQ(last.patchNumber(), 9);
    EXPECT_EQ(last.location().page, 1);
    EXPECT_EQ(targetOf(last), (QVector<double> { 90, 0, 0, 12.5 }));
    EXPECT_EQ(targetOf(chart.patches().at(0)), (QVector<double> { 0, 0, 0, 0 })); // two spaces count as one

    // The geometry means something only when this flag is set. The header tests below show a
    // layout that loads while the flag stays false.
    ASSERT_TRUE(file.chartGeometryValid);
    const SheetraChartGeometry& g = file.chartGeometry;
    EXPECT_EQ(g.numberOfRows, 3);
    EXPECT_EQ(g.numberOfColumns, 4);
    EXPECT_FLOAT_EQ(g.chartSizeX, 64);
    EXPECT_FLOAT_EQ(g.barSizeX, 40);
    EXPECT_FLOAT_EQ(g.barSizeY, 6);
    EXPECT_FLOAT_EQ(g.distancePaperEdgeToBar, 34);
    EXPECT_FLOAT_EQ(g.distanceBarToFirstLine, 9);
    EXPECT_FLOAT_EQ(g.markerDistance, 52);
    EXPECT_FLOAT_EQ(g.patchSizeX, 10);
    EXPECT_FLOAT_EQ(g.patchSizeY, 8);
    EXPECT_FLOAT_EQ(g.markerPatchDistance, 11);
}

TEST_F(XMLPortavelFileTest, ColumnPriorityTurnsTheGridAndMeasuresTheLastRowFromTheEmptySlots)
{
    XMLPortavelFile file(settings, mainLog());
    // Without "Priority" a page is read in column priority: stored rows 4, stored columns 3.
    ASSERT_TRUE(file.loadFile(variant({ { " Priority=\"Row\"", "" } })));
    // The file says 3 rows and 4 columns; in column priority the two are stored swapped.
    const TestChartInfo chart = file.testChartInfo();
    EXPECT_EQ(chart.numberPatchRows(), 4);
    EXPECT_EQ(chart.numberPatchColumns(), 3);
    // File order (0,2) (0,1) (0,0) (1,2) ... (3,2); the last row starts at column 2.
    const QList<Position> expected { { 0, 0 }, { 0, 1 }, { 0, 2 }, { 1, 0 }, { 1, 1 }, { 1, 2 }, { 2, 0 }, { 2, 1 },
        { 2, 2 }, { 3, 2 } };
    // Four rows of three make 12 places for 10 patches, so two are empty. They lie at the start of
    // the last row, whose only patch is therefore at column 2.
    EXPECT_EQ(positionsOf(chart), expected);
    // Each stored row is filled from its last column backwards, so the third patch of the file,
    // with cyan 20, lands on (0, 0) and is measured first.
    EXPECT_EQ(targetOf(chart.patches().at(0)), (QVector<double> { 20, 0, 0, 0 }));
}

TEST_F(XMLPortavelFileTest, HeaderValues)
{
    // One edit to the layout, then the values the chart must have after it. Apart from the edited
    // item they stay at 14, 350, 0, 8, 2 and true.
    struct Case {
        const char* from;
        const char* to;
        int chartType;
        int inkLimit;
        int orientation;
        double patchHeight;
        int device;
        bool geometry;
    };
    // None of these edits stops the load. An ink limit of 450 falls back to 300, a missing
    // orientation gives 1, and a patch height of 5.5 is stored as 0 and leaves the geometry
    // invalid. Removing the alignment bar costs only the geometry. An instrument name cut to
    // "Vistrel" gives device 0.
    const Case cases[] = {
        { "InkLimit=\"350\"", "InkLimit=\"450\"", 14, 300, 0, 8, 2, true },
        { "colorSpace=\"CMYK\"", "colorSpace=\"cmyk-6color\"", 14, 350, 0, 8, 2, true },
        { " Orientation=\"portrait\"", "", 14, 350, 1, 8, 2, true },
        { "patchHeight=\"8\"", "patchHeight=\"5.5\"", 14, 350, 0, 0, 2, false },
        { "<AlignmentBar Spacing=\"2\" Thickness=\"6\"/>", "", 14, 350, 0, 8, 2, false },
        { "intendedInstrument=\"Vistrel Railvo\"", "intendedInstrument=\"Vistrel\"", 14, 350, 0, 8, 0, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        XMLPortavelFile file(settings, mainLog());
        ASSERT_TRUE(file.loadFile(variant({ { c.from, c.to } })));
        const TestChartInfo chart = file.testChartInfo();
        EXPECT_EQ(chart.testChartType(), c.chartType);
        EXPECT_EQ(chart.inkLimit(), c.inkLimit);
        EXPECT_EQ(chart.paperOrientation(), c.orientation);
        EXPECT_DOUBLE_EQ(chart.patchSizeHeightValue(), c.patchHeight);
        EXPECT_EQ(chart.measurementDevice(), c.device);
        EXPECT_EQ(file.chartGeometryValid, c.geometry);
    }
}

TEST_F(XMLPortavelFileTest, SixColorAndSheetFedFilesKeepFileOrder)
{
    // The colour space and the device values have to change together, since a patch with the wrong
    // number of values is refused. The last two edits add inks 1 and 2 to the patches, the second
    // of them for the one patch that ends in 12.5.
    XMLPortavelFile file(settings, mainLog());
    // An XL reader's display name raises the kind to 6; its files are never reordered.
    ASSERT_TRUE(file.loadFile(variant(
        { { "colorSpace=\"CMYK\"", "colorSpace=\"6color\"" }, { "DisplayName=\"Table\"", "DisplayName=\"Reader xl\"" },
            { "0 0 0\"", "0 0 0 1 2\"" }, { "0 0 12.5\"", "0 0 12.5 1 2\"" } })));
    const TestChartInfo chart = file.testChartInfo();
    EXPECT_EQ(chart.testChartType(), 16);
    EXPECT_EQ(chart.measurementDevice(), MeasurementDeviceSheetraXL);
    EXPECT_TRUE(chart.tightMarginsEnabled());
    EXPECT_FALSE(chart.barCodeEnabled());
    ASSERT_EQ(chart.patchCount(), 10);
    // Three steps down the first column, then on to the next: the order of the file, not the
    // row-by-row order of the first test.
    EXPECT_EQ(positionsOf(chart).mid(0, 4), (QList<Position> { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 0, 1 } }));
    EXPECT_EQ(targetOf(chart.patches().at(9)), (QVector<double> { 90, 0, 0, 12.5, 1, 2 }));
}

TEST_F(XMLPortavelFileTest, BadFilesFailWithTheirReasonAndKeepTheSettings)
{
    // The errors are the log lines in the order they are written. A null refusal stands for the
    // malformed-XML sentence, which is the logged error as well.
    struct Case {
        const char* from;
        const char* to;
        QStringList errors;
        // The user's sentence after "The file variant.xml is not read: ".
        const char* refusal;
    };
    // A page error is logged from the inside out: first the exact reason, then the page line, then
    // the header line.
    const QString header = QStringLiteral("Error calling parseHeader()");
    const QString page = QStringLiteral("Error parsing Portavel XML page");
    const QString sentence = QStringLiteral("The file variant.xml is not read: ");
    const QString malformed
        = sentence + QStringLiteral("it is not well-formed XML (line 27: Opening and ending tag mismatch).");
    // Each case changes one text of a layout that loads by itself, so the failure comes from that
    // change. Index 0 is a valid number and passes parsing; it fails only in the ordering step,
    // where pages count from 1.
    const Case cases[] = {
        { "colorSpace=\"CMYK\"", "colorSpace=\"Lab\"", { QStringLiteral("Unsupported color space"), header },
            "its colour space \"Lab\" is none a chart layout takes (RGB, CMYK, 5 to 8 colours)." },
        { "totalPatches=\"10\"", "totalPatches=\"11\"",
            { QStringLiteral("Unequal patch count in parseChartPage()"), page, header },
            "its page 1 says it holds 11 patches, but describes 10." },
        { "<patchSpec colorSpace=\"CMYK\" Patch_ID=\"2\"", "<!-- gone --><patchSpec colorSpace=\"CMYK\" Patch_ID=\"2\"",
            { QStringLiteral("Unequal patch count in parseChartPage()"), page, header },
            "its page 1 says it holds 10 patches, but describes 9." },
        { "Rows=\"3\"", "Rows=\"three\"",
            { QStringLiteral("Error converting -Rows- in parseChartPage()"), page, header },
            "its page 1 gives \"three\" as its Rows, where a whole number belongs." },
        { "index=\"1\"", "index=\"\"", { QStringLiteral("Error converting -index- in parseChartPage()"), page, header },
            "its page 1 gives \"\" as its index, where a whole number belongs." },
        { "totalPatches=\"10\"", "totalPatches=\"-2147483648\"",
            { QStringLiteral("Error converting -Rows- in parseChartPage()"), page, header },
            "its page 1 asks for a grid of 3 x 4 places for -2147483648 patches, which no chart is." },
        { "\"10 0 0 0\"", "\"10 0 0\"", { QStringLiteral("Unsupported color space in parseChartPage()"), page, header },
            "patch 2 of its page 1 has 3 device values, where its colour space takes 4." },
        // A number that does not parse fails the page without a line of its own.
        { "\"10 0 0 0\"", "\"10,0,0,0\"", { page, header },
            "patch 2 of its page 1 has the device value \"10,0,0,0\", which is no number." },
        { "index=\"1\"", "index=\"0\"", { QStringLiteral("Error calling setUpPatchesInMeasureOrder()") },
            "its patches' pages and places do not make one measuring order." },
        { "pages>", "notpages>", { header }, "it describes no pages." },
        { "</pages>", "</pagesX>", { malformed }, nullptr },
        { "root", "other", {}, "its first element is \"other\", where a chart layout starts with root." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        // A new reader for each case, so its chart starts out as the settings and no refusal is
        // left from the case before.
        XMLPortavelFile file(settings, mainLog());
        const QString path = variant({ { c.from, c.to } });
        LogFileWatch log;
        EXPECT_FALSE(file.loadFile(path));
        // Joining the lines compares number, order and wording at once and prints the whole list
        // when they differ.
        EXPECT_EQ(log.errors().join(QLatin1Char('|')), c.errors.join(QLatin1Char('|')));
        EXPECT_EQ(file.refusal(), c.refusal ? sentence + QLatin1String(c.refusal) : malformed);
        // Only a failed ordering keeps the parsed chart.
        const bool parsed = c.errors.size() == 1 && c.errors.first().contains(QLatin1String("setUpPatches"));
        // The failed ordering comes after the parsed chart has been taken over, so the title is
        // already the layout's. In the other cases the settings must still be in place.
        EXPECT_EQ(
            file.testChartInfo().titleString(), parsed ? QStringLiteral("Small layout") : QStringLiteral("settings"));
    }

    // This one reader serves all the loads below, which is what lets the last of them show that a
    // successful load clears the earlier refusal.
    XMLPortavelFile file(settings, mainLog());
    LogFileWatch log;
    EXPECT_FALSE(file.loadFile(folder.filePath(QStringLiteral("missing.xml"))));
    EXPECT_EQ(log.errors(), QStringList { QStringLiteral("XML file does not exist") });
    EXPECT_EQ(file.refusal(), QStringLiteral("The file missing.xml is not read: it does not exist."));

    // A refusal of the file handed on open is noted on it, for the page that opened it; a file read
    // leaves no sentence of an earlier one.
    QFile opened(variant({ { "Rows=\"3\"", "Rows=\"three\"" } }));
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    // This overload takes a file that is already open, together with the name to use for it.
    EXPECT_FALSE(file.loadFile(opened, opened.fileName()));
    EXPECT_EQ(filesave::refusalNoted(opened), file.refusal());
    EXPECT_TRUE(file.loadFile(QStringLiteral(VELQUOR_TEST_DATA "/portavel_layout.xml")));
    EXPECT_TRUE(file.refusal().isEmpty());
}

TEST_F(XMLPortavelFileTest, DocumentTypesWithDeclarationsAreRefusedBeforeAnyUse)
{
    // 200 uses of a 4,000-character entity would expand to 800,000 characters from a short file.
    const QString entity = QStringLiteral("<!ENTITY big \"%1\">").arg(QString(4000, QLatin1Char('x')));
    QString uses;
    for (int i = 0; i < 200; ++i)
        uses += QStringLiteral("&big;");
    // Each declaration would give every patchSpec one more default namespace attribute, 100 in
    // all.
    QString defaults;
    for (int i = 0; i < 100; ++i)
        defaults += QStringLiteral("<!ATTLIST patchSpec xmlns:p%1 CDATA \"urn:p%1\">").arg(i);
    // Some cases would be costly to expand and others are harmless, like the single element
    // declaration. All must give the same refusal, because the rule is about the presence of
    // declarations and not their effect.
    const struct {
        const char* what;
        QString doctype;
        QString text;
    } cases[] = {
        { "one 4,000-character entity used 200 times", QStringLiteral("<!DOCTYPE root [%1]>").arg(entity), uses },
        { "100 namespace defaults of every patch", QStringLiteral("<!DOCTYPE root [%1]>").arg(defaults), QString() },
        { "an element declaration", QStringLiteral("<!DOCTYPE root [<!ELEMENT root ANY>]>"), QString() },
        { "an external entity", QStringLiteral("<!DOCTYPE root [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"),
            QStringLiteral("&x;") },
        // The parser would call it broken; refused from the bytes, it is refused for its subset.
        { "a subset never finished", QStringLiteral("<!DOCTYPE root [<!ENTITY % p \"<!ATTLIST"), QString() },
        { "one parameter entity used 100,000 times",
            QString::fromStdString(VelquorTest::costlySubsets("root").at(0).doctype), QString() },
        { "60,000 attribute list declarations",
            QString::fromStdString(VelquorTest::costlySubsets("root").at(1).doctype), QString() },
    };
    // First in the prolog, second after a bare one, or inside the root: Qt's parser reads each.
    enum Place { First, Second, Inside };
    // Seven document types in three places make 21 loads.
    for (const auto& c : cases) {
        for (const Place place : { First, Second, Inside }) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(place));
            XMLPortavelFile file(settings, mainLog());
            // Second puts a bare document type in front, so a check that looked only at the first
            // one would miss the declarations behind it.
            const QString prolog = place == First ? c.doctype + QStringLiteral("\n")
                : place == Second ? QStringLiteral("<!DOCTYPE root>\n") + c.doctype + QStringLiteral("\n")
                                  : QString();
            // The entity uses go inside the root in all three places, since text is not allowed in
            // the prolog; only the document type itself moves.
            const QString inside = place == Inside ? c.doctype : QString();
            // variant() takes plain char pointers, so the bytes are kept in named arrays that live
            // until it has returned.
            const QByteArray rootAt = (prolog + QStringLiteral("<root ")).toUtf8();
            const QByteArray referenceAt = (inside + c.text + QStringLiteral("<SarvelReference")).toUtf8();
            const QString path
                = variant({ { "<root ", rootAt.constData() }, { "<SarvelReference", referenceAt.constData() } });
            LogFileWatch log;
            EXPECT_FALSE(file.loadFile(path));
            const QString reason = xmlsafety::declarationsRefusedText();
            const QString refusal = QStringLiteral("The file variant.xml is not read: the XML document type declares "
                                                   "entities, attributes or elements.");
            // Two lines are logged: the bare reason, then the full sentence that refusal() also
            // returns.
            EXPECT_EQ(log.errors(), (QStringList { reason, refusal }));
            EXPECT_EQ(file.refusal(), refusal);
            EXPECT_EQ(file.testChartInfo().titleString(), QStringLiteral("settings"));
        }
    }

    // A bare document type declares nothing, and nothing outside is read for it.
    WorkflowModel::setCurrentWorkflowType(13, 0);
    XMLPortavelFile file(settings, mainLog());
    // /dev/zero never ends, so a reader that tried to load this external subset could not simply
    // come back with the layout's title.
    ASSERT_TRUE(file.loadFile(variant({ { "<root ", "<!DOCTYPE root SYSTEM \"file:///dev/zero\">\n<root " } })));
    EXPECT_EQ(file.testChartInfo().titleString(), QStringLiteral("Small layout"));
}

// A start tag of tens of thousands of attributes, or as many namespaces in scope, is refused from
// the bytes with its reason, before the reader compares any two; the layout itself reads.
TEST_F(XMLPortavelFileTest, CostlyStartTagsAreRefusedBeforeAnyParse)
{
    // The unchanged layout goes first with an empty reason. It is the control: it must load, which
    // shows that the others are refused for their start tags.
    const std::string plain = fixtureText(QStringLiteral("portavel_layout.xml")).toStdString();
    std::vector<VelquorTest::CostlyTag> layouts { { "the layout", plain, "" } };
    for (auto& costly : VelquorTest::costlyStartTags(plain))
        layouts.push_back(std::move(costly));
    for (const auto& costly : layouts) {
        SCOPED_TRACE(costly.what);
        const QString path
            = writeFile(folder, QStringLiteral("costly.xml"), QByteArray::fromStdString(costly.document));
        WorkflowModel::setCurrentWorkflowType(13, 0);
        XMLPortavelFile file(settings, mainLog());
        LogFileWatch log;
        // An empty reason means that the file is expected to load.
        EXPECT_EQ(file.loadFile(path), costly.reason.empty());
        if (costly.reason.empty()) {
            EXPECT_EQ(file.testChartInfo().titleString(), QStringLiteral("Small layout"));
        } else {
            // The sentence is built from the logged reason: its tail ": such a file is not read."
            // shrinks to a full stop and its first letter becomes lower case, since the sentence
            // already opens with "The file costly.xml is not read: ". The log keeps the reason
            // unchanged.
            QString reason = QString::fromStdString(costly.reason);
            reason.replace(QStringLiteral(": such a file is not read."), QStringLiteral("."));
            reason[0] = reason.at(0).toLower();
            const QString refusal = QStringLiteral("The file costly.xml is not read: ") + reason;
            EXPECT_EQ(log.errors().join(QLatin1Char('|')).toStdString(), costly.reason + "|" + refusal.toStdString());
            EXPECT_EQ(file.refusal().toStdString(), refusal.toStdString());
            EXPECT_EQ(file.testChartInfo().titleString(), QStringLiteral("settings"));
        }
    }
}

TEST_F(XMLPortavelFileTest, FileThatNeedsMoreMemoryThanThereIsIsNotRead)
{
    if (!kAddressLimitMeaningful)
        GTEST_SKIP() << "the address space is no limit under AddressSanitizer";
    // Within the size limit, but its title alone takes some 48 MB once read as text.
    const QByteArray title(16 * 1024 * 1024, 'x');
    // The title has 16 x 1024 x 1024 characters, so as a QString, at two bytes each, it needs 32
    // MiB. The pointer from qPrintable() stays valid because its temporary lives until the whole
    // statement ends.
    const QString path = variant({ { "targetName=\"Small layout\"",
        qPrintable(QStringLiteral("targetName=\"") + QString::fromLatin1(title) + QStringLiteral("\"")) } });
    // Runs in a child process, so all it can report is a number. It gives 1 only if the load
    // succeeds and the title has its full length; a title cut short counts as a failure.
    const auto load = [this, &path] {
        WorkflowModel::setCurrentWorkflowType(13, 0);
        XMLPortavelFile file(settings, nullptr);
        return file.loadFile(path) && file.testChartInfo().titleString().size() == 16 * 1024 * 1024 ? 1 : 0;
    };
    // The run without a limit comes first and must succeed. Otherwise a 0 from the second run
    // could have some cause other than memory.
    const ChildPeakMemory enough = runInChild(load);
    ASSERT_TRUE(enough.finished);
    EXPECT_EQ(enough.result, 1);
    // 24 MiB is less than the 32 MiB the title needs. The child must still finish by itself:
    // running out of memory has to end in a false result, not in a dead process.
    const ChildPeakMemory tight = runInChildUnderAddressLimit(load, 24ul * 1024 * 1024);
    ASSERT_TRUE(tight.finished) << "the reader ended its process";
    EXPECT_EQ(tight.result, 0);
}

TEST_F(XMLPortavelFileTest, EmptyPageStillCountsAsAPage)
{
    XMLPortavelFile file(settings, mainLog());
    // The added page has no patches, yet its two rows join the rows per page, while the patch
    // count stays at 10.
    ASSERT_TRUE(file.loadFile(variant({ { "</targetPage>",
        "</targetPage>\n        <targetPage totalPatches=\"0\" Priority=\"Row\" Rows=\"2\" Columns=\"4\" "
        "index=\"2\"/>" } })));
    const TestChartInfo chart = file.testChartInfo();
    EXPECT_EQ(chart.numberPatchPages(), 2);
    EXPECT_EQ(chart.rowsPerPage(), (QVector<int> { 3, 2 }));
    EXPECT_EQ(chart.patchCount(), 10);
}

// The measuring order as the plain description has it: per page, n passes over the whole list.
bool plainMeasureOrder(const QList<ZVCT::Patch>& list, int columns, int pages, int totalRows, int emptySlots,
    bool lastRowAfterEmptySlots, QList<QPair<int, int>>& order)
{
    // A cursor of row and column walks each page, and each pass adds at most one patch, so as many
    // passes as there are patches are enough. If the cursor stops at an empty place inside a row,
    // no patch matches and it never moves on. The list then stays short and the result is false.
    // Two patches at one place also leave it short, since only the first is taken.
    order.clear();
    int rowCounter = 0;
    for (int page = 1; page <= pages; ++page) {
        int row = 0, column = 0;
        for (int pass = 0; pass < list.size(); ++pass) {
            for (const ZVCT::Patch& patch : list) {
                const ZVCT::PatchLocation& at = patch.location();
                // Patches of other pages are passed over before the row change below, so a page
                // without patches adds nothing to the row counter.
                if (at.page != page)
                    continue;
                if (at.row == row && at.column == column) {
                    order << qMakePair(at.page, patch.patchNumber());
                    ++column;
                    // The next pass starts again at the front of the list, because the patch for
                    // the next column may stand anywhere in it.
                    break;
                }
                // The change of row happens while looking at a patch, and the scan then goes on
                // with the next one. A patch needed at the new place but already passed is found
                // in the following pass.
                if (column >= columns) {
                    ++row;
                    ++rowCounter;
                    column = 0;
                    // The counter runs over all pages, so this holds for the very last row only.
                    // With 4 rows of 3 and 10 patches there are 2 empty places: after three rows
                    // the counter is 3 = 4 - 1, and the last row starts at column 2.
                    if (lastRowAfterEmptySlots && rowCounter == totalRows - 1)
                        column = emptySlots;
                }
            }
        }
    }
    return order.size() == list.size();
}

TEST_F(XMLPortavelFileTest, MeasuringOrderAgreesWithThePlainScanOnRandomLayouts)
{
    // The fixed seed makes every run go through the same layouts, so a failure can be repeated.
    std::mt19937 random(7);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // The layouts must reach both outcomes for the comparison to mean something.
    int orderedLayouts = 0, unorderedLayouts = 0;
    for (int round = 0; round < 150; ++round) {
        const int rows = pick(1, 5), columns = pick(1, 5), pages = pick(1, 3);
        const char* priority = pick(0, 1) ? "Row" : "Column";
        QString pagesText;
        int lastTotal = 0;
        for (int page = 1; page <= pages; ++page) {
            // At most one line along the longer side is left empty: a 3 x 4 page gets 8 to 12
            // patches. Each page draws its own number, and after the loop the variable holds that
            // of the last page, which the count of empty places needs.
            lastTotal = pick(std::max(0, rows * columns - std::max(rows, columns)), rows * columns);
            pagesText += QStringLiteral(
                "<targetPage totalPatches=\"%1\" Priority=\"%2\" Rows=\"%3\" Columns=\"%4\" index=\"%5\">")
                             .arg(lastTotal)
                             .arg(QLatin1String(priority))
                             .arg(rows)
                             .arg(columns)
                             .arg(page);
            for (int i = 0; i < lastTotal; ++i)
                pagesText += QStringLiteral("<patchSpec deviceValues=\"%1 0 0 0\"/>").arg(i);
            pagesText += QStringLiteral("</targetPage>");
        }
        // Both loads below use this text and differ only in the instrument, which decides whether
        // the reader reorders the patches.
        const QString text = QStringLiteral("<root colorSpace=\"CMYK\"><patchSpec intendedInstrument=\"%1\"/>"
                                            "<pages>%2</pages></root>");
        SCOPED_TRACE(pagesText.toStdString());

        // The sheet-fed reader's files keep file order: the input of the plain scan.
        XMLPortavelFile fileOrder(settings, mainLog());
        ASSERT_TRUE(fileOrder.loadFile(
            writeFile(folder, QStringLiteral("plain.xml"), text.arg(QStringLiteral("Sheetra"), pagesText).toUtf8())));
        const TestChartInfo plain = fileOrder.testChartInfo();
        // Summed from the rows as stored, since column priority swaps the rows and columns given
        // in the file.
        int totalRows = 0;
        for (int stored : plain.rowsPerPage())
            totalRows += stored;
        const int storedRows = plain.rowsPerPage().value(pages - 1);
        const int emptySlots = storedRows * plain.numberPatchColumns() - lastTotal;
        QList<QPair<int, int>> expected;
        // Starting the last row at column 0 is tried first, and starting it after the empty places
        // only if that fails. The scan clears its output at the start, so nothing of the failed
        // attempt is left in the expected order.
        const bool ordered = plainMeasureOrder(plain.patches(), plain.numberPatchColumns(), pages, totalRows,
                                 emptySlots, false, expected)
            || plainMeasureOrder(
                plain.patches(), plain.numberPatchColumns(), pages, totalRows, emptySlots, true, expected);

        XMLPortavelFile file(settings, mainLog());
        const bool loaded = file.loadFile(
            writeFile(folder, QStringLiteral("ordered.xml"), text.arg(QStringLiteral("Spectrel"), pagesText).toUtf8()));
        // The reader must accept a layout exactly when the scan finds an order. The check is fatal
        // because the orders can't be compared once the two disagree.
        ASSERT_EQ(loaded, ordered);
        ++(loaded ? orderedLayouts : unorderedLayouts);
        if (!loaded)
            continue;
        QList<QPair<int, int>> order;
        const TestChartInfo chart = file.testChartInfo();
        for (const ZVCT::Patch& patch : chart.patches())
            order << qMakePair(patch.location().page, patch.patchNumber());
        // Page and patch number together identify a patch, as the numbers stay with the patches
        // when the reader sorts them.
        EXPECT_EQ(order, expected);
    }
    EXPECT_GT(orderedLayouts, 0);
    EXPECT_GT(unorderedLayouts, 0);
}

} // namespace
