/*
 * Checks the tolerance sets that a DataAnalysisView holds for its named standards, and how a
 * control wedge number picks one of them. The tests read the sets through the page and compare
 * kinds, limits and enabled flags with tables of expected values. The wedge number travels through
 * the fixture's PrinterQAInfo, which the model points to and the page consults when it selects
 * criteria. Pass rules, result texts and the percentile helper are checked directly, without
 * running a comparison. The last test sends wedge patches from the resource file through a
 * tolerance's own filter.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QStandardItemModel>

#include "AnalysisTestData.h"
#include "CriteriaStatistics.h"
#include "DataAnalysisModel.h"
#include "DataAnalysisView.h"
#include "LogFileWatch.h"
#include "MeasurementDetailModel.h"
#include "PrinterQAInfo.h"
#include "Tolerance.h"
#include "WorkflowPages.h"

using namespace AnalysisTest;

namespace {

// Each test makes its own page, because a widget may only be created once ensureApplication() has
// run in SetUp().
class QualityStandardsTest : public ::testing::Test {
protected:
    void SetUp() override { ensureApplication(); }
    PrinterQAInfo printerQA;
    // Holds the address of printerQA, which is declared first and so is destroyed after the model.
    DataAnalysisModel model { nullptr, nullptr, &printerQA, nullptr };
};

// The CMYK targets of the built-in control wedges, by their tables in the wedge resources.
QMap<QString, QList<QVector<double>>> builtInWedges()
{
    // Stays empty when the file can't be opened, so a caller has to check for that before looping
    // over it.
    QMap<QString, QList<QVector<double>>> wedges;
    QFile file(QStringLiteral(VELQUOR_SOURCE_DIR "/Sources/Common/WedgeResources/ControlWedgeTargets.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return wedges;
    QString name;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // For "[abc]" the bracket is found at 4, so mid(1, 3) gives "abc". The name then
            // applies to the rows that follow, up to the next header.
            name = line.mid(1, line.indexOf(QLatin1Char(']')) - 1);
            continue;
        }
        QVector<double> cmyk;
        for (const QString& field : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            cmyk << field.toDouble();
        // operator[] creates the list at the first row, so a header without rows leaves no entry
        // in the map.
        wedges[name] << cmyk;
    }
    return wedges;
}

} // namespace

TEST_F(QualityStandardsTest, BuiltInStandardsHoldTheirCriteria)
{
    DataAnalysisView page(&model);
    // A kind in limits must be enabled with just that limit. A kind in unlimited must be present
    // but disabled, so it counts towards criteria all the same.
    const struct {
        const char* name;
        int criteria;
        QList<int> kinds;
        QMap<int, double> limits;
        QList<int> unlimited;
    } cases[] = {
        { "IDE Alliance", 13, { 1, 2, 5, 6, 7, 8, 9, 13, 16, 17, 20, 21, 22 }, { { 5, 3 }, { 8, 5 }, { 17, 1.5 } },
            { 6, 7, 13 } },
        { "ISO 12647-7", 13, { 1, 2, 5, 6, 7, 8, 9, 13, 16, 17, 20, 21, 22 }, { { 5, 4 }, { 8, 6 }, { 17, 2.5 } },
            { 6, 7, 13 } },
        { "Japan Color - 54", 7, { 1, 2, 6, 7, 8, 9, 20 }, { { 1, 3 }, { 8, 6 }, { 9, 5 } }, { 2 } },
        { "Display Quality", 8, { 1, 6, 7, 8, 13, 20, 21, 22 }, { { 1, 15 }, { 8, 50 } }, { 6, 7, 13, 20 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StandardCriteria* standard = page.standard(QString::fromUtf8(c.name));
        ASSERT_NE(standard, nullptr);
        EXPECT_EQ(standard->tolerances.size(), c.criteria);
        // Compares order as well as content, so the kinds above are listed in the ascending order
        // that keys() returns.
        EXPECT_EQ(standard->tolerances.keys(), c.kinds);
        for (auto it = c.limits.cbegin(); it != c.limits.cend(); ++it) {
            // value() gives a null pointer for a kind that is not there, and the next lines
            // dereference it.
            ASSERT_TRUE(standard->tolerances.value(it.key())) << it.key();
            EXPECT_TRUE(standard->tolerances.value(it.key())->enabled) << it.key();
            EXPECT_DOUBLE_EQ(standard->tolerances.value(it.key())->limit, it.value()) << it.key();
        }
        for (int kind : c.unlimited)
            EXPECT_FALSE(standard->tolerances.value(kind)->enabled) << kind;
        EXPECT_FALSE(page.lineMap(standard)->contains(12));
    }
    // One set per Japan Color proof wedge, without kind 1.
    for (int wedge : { 13, 14 }) {
        StandardCriteria* proof = page.criteriaForControlWedge(wedge);
        ASSERT_NE(proof, nullptr);
        EXPECT_EQ(proof->name, QStringLiteral("Japan Color - 1617+22"));
        EXPECT_EQ(proof->tolerances.size(), 9);
        EXPECT_FALSE(proof->tolerances.contains(1));
    }
    // Both sets carry the same name, so only their addresses tell them apart.
    EXPECT_NE(page.criteriaForControlWedge(13), page.criteriaForControlWedge(14));
    // No wedge has been selected yet, so this is the set that a new page starts with.
    EXPECT_EQ(page.currentCriteria(), page.standard(QStringLiteral("Display Quality")));
    EXPECT_EQ(page.standard(QStringLiteral("Display Quality"))->tolerances.value(1)->description,
        QStringLiteral("Average \u2206E, all patches"));
    EXPECT_TRUE(page.standard(QStringLiteral("Display Quality"))->tolerances.value(20)->description.isEmpty());
}

TEST_F(QualityStandardsTest, ControlWedgesPickTheirStandard)
{
    DataAnalysisView page(&model);
    // The order of the rows matters: one page goes through them all, and the last two expect what
    // wedge 14 left behind.
    const struct {
        int wedge;
        const char* standard;
    } cases[] = { { 0, "IDE Alliance" }, { 5, "IDE Alliance" }, { 8, "ISO 12647-7" }, { 9, "ISO 12647-7" },
        { 10, "ISO 12647-7" }, { 11, "Japan Color - 54" }, { 12, "Japan Color - 54" }, { 13, "Japan Color - 1617+22" },
        { 14, "Japan Color - 1617+22" },
        // No standard: the current one stays.
        { 7, "Japan Color - 1617+22" }, { -1, "Japan Color - 1617+22" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wedge);
        printerQA.controlWedgeType = c.wedge;
        page.selectCriteriaForControlWedge();
        EXPECT_EQ(page.currentCriteria()->name, QString::fromUtf8(c.standard));
    }
    printerQA.controlWedgeType = 14;
    page.selectCriteriaForControlWedge();
    // Wedges 13 and 14 share a standard name, so the loop could not tell which of the two sets was
    // current. The pointer can.
    EXPECT_EQ(page.currentCriteria(), page.criteriaForControlWedge(14));
    EXPECT_TRUE(page._printerCriteriaActive);
}

TEST_F(QualityStandardsTest, PassRulesAndLimits)
{
    // With a limit of 3, 3.49 counts as 3 and passes while 3.50 counts as 4 and fails. The plain
    // tolerance doesn't round: 1.5 meets its limit and 1.51 is over. The Japan one works in
    // tenths, so 2.54 counts as 2.5 and passes, and 2.56 counts as 2.6 and fails.
    const struct {
        const char* what;
        Tolerance* tolerance;
        double measured;
        bool passes;
    } cases[] = {
        { "delta E rounds 3.49", new DeltaETolerance(QStringLiteral("a"), 3), 3.49, true },
        { "delta E rounds 3.50", new DeltaETolerance(QStringLiteral("a"), 3), 3.50, false },
        { "plain 1.51", new Tolerance(QStringLiteral("a"), 1.5), 1.51, false },
        { "plain 1.5", new Tolerance(QStringLiteral("a"), 1.5), 1.5, true },
        { "Japan tenths 2.54", new JapanDeltaETolerance(QStringLiteral("a"), 2.5), 2.54, true },
        { "Japan tenths 2.56", new JapanDeltaETolerance(QStringLiteral("a"), 2.5), 2.56, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.tolerance->measured = c.measured;
        EXPECT_EQ(c.tolerance->passes(), c.passes);
        // The table owns its tolerances. The checks above are EXPECT and not ASSERT, so a failed
        // one still gets here.
        delete c.tolerance;
    }
    DataAnalysisView page(&model);
    StandardCriteria* display = page.standard(QStringLiteral("Display Quality"));
    LogFileWatch log;
    // Display Quality has no kind 3, so the call must be logged as an error and not add one.
    display->setTolerance(3, 2.0);
    EXPECT_EQ(log.errors(), QStringList { QStringLiteral("StandardCriteria::setTolerance(): unknown tolerance 3.") });
    // Kind 6 exists in this set but is disabled. Setting a limit stores the number and leaves the
    // kind disabled.
    display->setTolerance(6, 2.0);
    EXPECT_DOUBLE_EQ(display->tolerances.value(6)->limit, 2.0);
    EXPECT_FALSE(display->tolerances.value(6)->enabled);
}

TEST_F(QualityStandardsTest, ResultTextsAndColumnMaximum)
{
    // The expected texts are put together with the system's own separator, so the test also holds
    // where that is a comma.
    const QString point = QLocale::system().decimalPoint();
    const struct {
        double value;
        int count;
        QString text;
    } cases[] = {
        // The value left in a field of 13 less its digits before the point, then " (count)".
        { 3.14159, 25, QStringLiteral("3") + point + QStringLiteral("14") + QString(8, QLatin1Char(' ')) + " (25)" },
        { 100, 4, QStringLiteral("100") + point + QStringLiteral("00") + QString(4, QLatin1Char(' ')) + " (4)" },
        { 12.5, 3, QStringLiteral("12") + point + QStringLiteral("50") + QString(6, QLatin1Char(' ')) + " (3)" },
    };
    // For 3.14159 the field is 13 - 1 = 12 wide, and "3.14" takes 4 of it, which leaves 8 spaces.
    // For 100 it is 10 wide, and "100.00" leaves 4.
    for (const auto& c : cases)
        EXPECT_EQ(formatCriterionResult(c.value, c.count), c.text) << c.value;
    QStandardItemModel negative(2, 3);
    negative.setData(negative.index(0, 2), -1.0);
    negative.setData(negative.index(1, 2), -2.0);
    // A column with only negative values gives 0, not its largest entry of -1.
    EXPECT_EQ(columnMaximum(&negative, 2), 0.0);
    // The results fit the share of the rows rounded up, less one, as a row index: 10 * 0.95 = 9.5
    // gives 10 and so row 9, and 20 * 0.9 = 18 gives row 17. With no rows the result is -1, which
    // is no valid row.
    EXPECT_EQ(percentileRow(10, 0.95), 9);
    EXPECT_EQ(percentileRow(20, 0.9), 17);
    EXPECT_EQ(percentileRow(1, 0.9), 0);
    EXPECT_EQ(percentileRow(0, 0.9), -1);
}

// The ΔH line of the grey patches judges a non-empty subset of every built-in wedge.
TEST_F(QualityStandardsTest, EveryBuiltInWedgeHasGreysForTheHueLine)
{
    const auto wedges = builtInWedges();
    // Without this, a file that could not be read would leave the loops below with nothing to
    // check and the test would pass.
    ASSERT_FALSE(wedges.isEmpty());
    DataAnalysisView page(&model);
    for (const char* standardName : { "IDE Alliance", "ISO 12647-7" }) {
        Tolerance* greys = page.standard(QString::fromLatin1(standardName))->tolerances.value(16);
        ASSERT_NE(greys, nullptr);
        for (auto it = wedges.cbegin(); it != wedges.cend(); ++it) {
            if (it.key() == QLatin1String("japanstrip"))
                continue;
            SCOPED_TRACE(it.key().toStdString() + " " + standardName);
            QStandardItemModel table(it.value().size(), 3);
            // The filter finds its patch in column 0 under Qt::UserRole. The empty second argument
            // leaves the patch without a Lab value, as the CMYK target is enough to choose greys.
            for (int row = 0; row < it.value().size(); ++row)
                table.setData(table.index(row, 0), QVariant::fromValue(cmykPatch(it.value()[row], {})), Qt::UserRole);
            greys->setSourceModel(&table);
            EXPECT_GT(greys->filteredModel()->rowCount(), 0);
            // The tolerance belongs to the page and outlives the table, which is destroyed at the
            // end of this pass, so it has to let go of it first.
            greys->setSourceModel(nullptr);
        }
    }
}
