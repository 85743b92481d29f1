/*
 * Checks which rows of a small patch table pass the filter proxies that pick a subset of a
 * comparison, and how colours and list files turn into the keys those proxies match by. table()
 * builds the source, and passedRows() attaches a proxy to it and maps what is left back to source
 * rows, so expectations are plain row numbers. The tests go from single proxies to a stack of two,
 * then to keys and the built-in lists, and end with lists and values that are refused, where the
 * log lines are compared as well.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <functional>
#include <limits>
#include <memory>

#include "AnalysisTestData.h"
#include "LogFileWatch.h"
#include "MeasurementDetailModel.h"
#include "PatchSubsetProxies.h"

using namespace AnalysisTest;

namespace {

// A small comparison table: column 0 the patch (user role), column 2 the difference.
std::unique_ptr<QStandardItemModel> table(const QList<ZVCT::Patch>& patches, const QList<QVariant>& differences)
{
    auto model = std::make_unique<QStandardItemModel>(patches.size(), 3);
    for (int row = 0; row < patches.size(); ++row) {
        model->setData(model->index(row, 0), QVariant::fromValue(patches[row]), Qt::UserRole);
        // A row beyond the end of differences gets 1.0, so a test that does not care passes an
        // empty list.
        model->setData(model->index(row, 2), differences.value(row, 1.0));
    }
    return model;
}

// Rows come back as numbers in source, the model directly below the proxy; mapToSource() goes down
// one level only.
QList<int> passedRows(QSortFilterProxyModel& proxy, QAbstractItemModel* source)
{
    proxy.setSourceModel(source);
    QList<int> rows;
    for (int row = 0; row < proxy.rowCount(); ++row)
        rows << proxy.mapToSource(proxy.index(row, 0)).row();
    return rows;
}

ZVCT::Patch cmyk(double c, double m, double y, double k)
{
    return cmykPatch({ c, m, y, k }, {});
}

} // namespace

TEST(PatchSubsets, EachProxyPassesItsRows)
{
    ensureApplication();
    // Expected rows count in this order: 0 paper, 1 cyan solid, 2 just short of the solid, 3 an
    // RGB patch, 4 c10m55.
    const QList<ZVCT::Patch> patches { cmyk(0, 0, 0, 0), cmyk(100, 0, 0, 0), cmyk(99.999, 0, 0, 0),
        rgbPatch({ 10, 20, 30 }, { 50, 0, 0 }, eIlluminationM0), cmyk(10, 55, 0, 0) };
    const QList<QVariant> differences { 0.5, 2.0, QStringLiteral("not a number"), 1.0, 3.0 };
    const auto model = table(patches, differences);
    // The limit itself belongs to the upper side: the differences read 0.5, 2.0, 0.0, 1.0, 3.0, so
    // with 2.0 rows 1 and 4 pass above and rows 0, 2 and 3 below.
    const auto threshold = [](double t, bool above) {
        auto proxy = std::make_unique<ThresholdProxyModel>();
        proxy->setThreshold(t);
        proxy->setAcceptAbove(above);
        return std::unique_ptr<QSortFilterProxyModel>(std::move(proxy));
    };
    const auto targets = [](std::initializer_list<QVector<double>> values) {
        auto proxy = std::make_unique<TargetSetProxyModel>(kZVColorSpaceCMYK);
        for (const QVector<double>& v : values)
            EXPECT_TRUE(proxy->addColorValue(v[0], v[1], v[2], v[3]));
        return std::unique_ptr<QSortFilterProxyModel>(std::move(proxy));
    };
    const struct {
        const char* what;
        // A factory, so that each proxy is made inside the loop and a list that fails to load is
        // reported under its case name.
        std::function<std::unique_ptr<QSortFilterProxyModel>()> make;
        QList<int> rows;
        int errorLines;
    } cases[] = {
        // A value that is not a number reads 0.0.
        { "new threshold", [&] { return threshold(0.0, true); }, { 0, 1, 2, 3, 4 }, 0 },
        { "below 0", [&] { return threshold(0.0, false); }, {}, 0 },
        { "at or above 2", [&] { return threshold(2.0, true); }, { 1, 4 }, 0 },
        { "below 2", [&] { return threshold(2.0, false); }, { 0, 2, 3 }, 0 },
        // 99.999 keys as 9999, not as the solid; the RGB patch has no CMYK target and is logged.
        { "cyan solid",
            [&] {
                return targets({ { 100, 0, 0, 0 } });
            },
            { 1 }, 1 },
        { "paper and c10m55",
            [&] {
                return targets({ { 0, 0, 0, 0 }, { 10, 55, 0, 0 } });
            },
            { 0, 4 }, 1 },
        { "empty mask", [] { return std::make_unique<IndexMaskProxyModel>(QSet<int> {}); }, { 0, 1, 2, 3, 4 }, 0 },
        { "mask 0 and 2",
            [] {
                // The mask lists the rows to leave out, so 0 and 2 go and 1, 3 and 4 stay.
                return std::make_unique<IndexMaskProxyModel>(QSet<int> { 0, 2 });
            },
            { 1, 3, 4 }, 0 },
        { "unavailable mask",
            [] {
                // An empty mask leaves nothing out, so a mask that is unavailable needs its own
                // state, which passes no row.
                auto mask = std::make_unique<IndexMaskProxyModel>(QSet<int> {});
                mask->setUnavailable();
                return mask;
            },
            {}, 0 },
        // The RGB patch is rejected without a line.
        { "ISO 12642-2 list",
            [] {
                // Row 2 is missing from the result because 99.999 does not share the key of the
                // solid.
                auto proxy = std::make_unique<Iso12642ProxyModel>();
                EXPECT_TRUE(proxy->loadPatchSet(iso12642ListPath()));
                return proxy;
            },
            { 0, 1, 4 }, 0 },
        { "outer gamut list",
            [] {
                auto proxy = std::make_unique<OuterGamutProxyModel>();
                EXPECT_TRUE(proxy->loadPatchSet(outerGamutListPath()));
                return proxy;
            },
            { 0, 1, 4 }, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto proxy = c.make();
        LogFileWatch log;
        EXPECT_EQ(passedRows(*proxy, model.get()), c.rows);
        EXPECT_EQ(log.errors().size(), c.errorLines) << log.errors().join(QLatin1Char('\n')).toStdString();
    }
}

TEST(PatchSubsets, StackedProxiesNarrowTheSubset)
{
    ensureApplication();
    const auto model = table({ cmyk(0, 0, 0, 0), cmyk(100, 0, 0, 0), cmyk(0, 100, 0, 0) }, { 1.0, 2.0, 3.0 });
    TargetSetProxyModel primaries(kZVColorSpaceCMYK);
    primaries.addColorValue(100, 0, 0, 0);
    primaries.addColorValue(0, 100, 0, 0);
    primaries.setSourceModel(model.get());
    // The mask names rows of its own source, the proxy before it.
    IndexMaskProxyModel mask({ 0 });
    // primaries passes model rows 1 and 2 as its own rows 0 and 1. The mask drops row 0, cyan, and
    // the row 1 left is magenta, row 2 of the model.
    EXPECT_EQ(passedRows(mask, &primaries), QList<int>({ 1 }));
}

TEST(PatchSubsets, KeysAndTheBuiltInLists)
{
    ensureApplication();
    // Keys count in hundredths, so 100 becomes 10000 and 55 becomes 5500. The coordinate form puts
    // a blank after each number, the last one included.
    EXPECT_EQ(coordinateKey({ 100, 0, 0, 0 }), QStringLiteral("10000 0 0 0 "));
    EXPECT_EQ(cmykKey({ 10, 55, 0, 0 }), QStringLiteral("c1000m5500y0k0"));
    // A computed 29 keeps its key; 99.999 stays below the solid.
    EXPECT_EQ(cmykKey({ 28.999999999999996, 0, 0, 0 }), QStringLiteral("c2900m0y0k0"));
    EXPECT_EQ(coordinateKey({ 99.999 }), QStringLiteral("9999 "));

    QFile iso(iso12642ListPath());
    ASSERT_TRUE(iso.open(QIODevice::ReadOnly | QIODevice::Text));
    int lines = 0;
    while (!iso.atEnd())
        lines += iso.readLine().trimmed().startsWith("//") ? 0 : 1;
    EXPECT_EQ(lines, 1617);
    Iso12642ProxyModel isoProxy;
    EXPECT_TRUE(isoProxy.loadPatchSet(iso12642ListPath()));
    // 1617 entries give 1588 keys: entries that repeat a colour share one key.
    EXPECT_EQ(isoProxy.keyCount(), 1588);
    OuterGamutProxyModel gamut;
    EXPECT_TRUE(gamut.loadPatchSet(outerGamutListPath()));
    // 217 shell sets, the four-colour solid and seven black steps: the chart prints no 55 % black
    // alone, so the grid's black ramp has no eighth.
    EXPECT_EQ(gamut.keyCount(), 225);
}

TEST(PatchSubsets, ListsThatCannotBeLoadedPassNoRow)
{
    ensureApplication();
    QTemporaryDir folder;
    // The file closes when the lambda returns, so the bytes are written out before a proxy reads
    // them. EXPECT is used since ASSERT needs a function that returns void.
    const auto write = [&](const char* name, const QByteArray& bytes) {
        const QString path = folder.filePath(QLatin1String(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    const QString prefix = QStringLiteral("Iso12642ProxyModel::loadPatchSet(): ");
    const auto badLine = [&](int line, const QString& path) {
        return prefix + QStringLiteral("line %1 of '%2' holds no CMYK percentages.").arg(line).arg(path);
    };
    const QString missing = folder.filePath(QStringLiteral("missing.txt"));
    const QString comments = write("comments.txt", "// only a comment\n\n");
    // 1 << 20 is 1048576, so the newlines alone reach the limit and the 11 bytes of the patch line
    // go beyond it.
    const QString large = write("large.txt", QByteArray(1 << 20, '\n') + "0, 0, 0, 0\n");
    // One bad value refuses the list, its good lines too.
    const QString overflow = write("overflow.txt", "0, 0, 0, 0,\n10.e04444444444444444444440, 55.00, 0, 0\n");
    // inf and nan can be read as numbers, so a check that the text converts is not enough to
    // refuse them.
    const QString infinite = write("infinite.txt", "inf, 0, 0, 0\n");
    const QString nan = write("nan.txt", "0, nan, 0, 0\n");
    const QString words = write("words.txt", "C, M, Y, K\n0, 0, 0, 0\n");
    const QString negative = write("negative.txt", "// header\n0, 0, -1, 0\n");
    const QString above = write("above.txt", "0, 0, 0, 100.01\n");
    const struct {
        QString path;
        QString line;
    } cases[] = {
        { missing, prefix + QStringLiteral("file not found: path = '%1'").arg(missing) },
        { comments, prefix + QStringLiteral("no patches loaded.") },
        { large, prefix + QStringLiteral("'%1' is larger than 1048576 bytes.").arg(large) },
        { overflow, badLine(2, overflow) },
        { infinite, badLine(1, infinite) },
        { nan, badLine(1, nan) },
        { words, badLine(1, words) },
        { negative, badLine(2, negative) },
        { above, badLine(1, above) },
    };
    // The one row is paper, which large.txt, overflow.txt and words.txt hold on a good line, so a
    // proxy that kept part of a refused list would pass it.
    const auto model = table({ cmyk(0, 0, 0, 0) }, { 1.0 });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        Iso12642ProxyModel proxy;
        LogFileWatch log;
        EXPECT_FALSE(proxy.loadPatchSet(c.path));
        EXPECT_EQ(log.errors(), QStringList { c.line });
        EXPECT_TRUE(passedRows(proxy, model.get()).isEmpty());
    }
    // addColorValue() takes four coordinates and refuses an RGB set, while addCoordinates() takes
    // the three that RGB needs.
    TargetSetProxyModel rgb(kZVColorSpaceRGB);
    LogFileWatch log;
    EXPECT_FALSE(rgb.addColorValue(1, 2, 3, 4));
    EXPECT_EQ(log.errors(),
        QStringList {
            QStringLiteral("TargetSetProxyModel::addColorValue(): Colorspace %1 does not use four coordinates.")
                .arg(int(kZVColorSpaceRGB)) });
    EXPECT_TRUE(rgb.addCoordinates({ 1, 2, 3 }));
}

// Coordinates no key can hold match nothing, whether added or met in a patch.
TEST(PatchSubsets, ValuesBeyondTheKeysMatchNothing)
{
    ensureApplication();
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A double holds 1e12 + 1 exactly, so the last case really lies 1 beyond the limit.
    const struct {
        const char* what;
        QVector<double> values;
    } cases[] = {
        { "infinite", { inf, 0, 0, 0 } },
        { "minus infinite", { 0, -inf, 0, 0 } },
        { "not a number", { 0, 0, nan, 0 } },
        { "1e300", { 0, 0, 0, 1e300 } },
        { "just beyond 1e12", { 1e12 + 1, 0, 0, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(coordinateKey(c.values).isEmpty());
        EXPECT_TRUE(cmykKey(c.values).isEmpty());
        TargetSetProxyModel proxy(kZVColorSpaceCMYK);
        LogFileWatch log;
        EXPECT_FALSE(proxy.addCoordinates(c.values));
        EXPECT_EQ(log.errors(),
            QStringList {
                QStringLiteral("TargetSetProxyModel::addCoordinates(): 4 coordinates give no colour value.") });
        EXPECT_EQ(proxy.keyCount(), 0);
    }
    // The limit itself still has a key, in both signs: 1e12 times 100 is a 1 with 14 zeros, more
    // than 32 bits hold.
    EXPECT_EQ(coordinateKey({ 1e12, -1e12 }), QStringLiteral("100000000000000 -100000000000000 "));

    const auto model = table({ cmyk(inf, 0, 0, 0), cmyk(0, 0, 0, 1e300), cmyk(0, 0, 0, 0) }, {});
    TargetSetProxyModel paper(kZVColorSpaceCMYK);
    ASSERT_TRUE(paper.addColorValue(0, 0, 0, 0));
    // Rows 0 and 1 have no key and must not be taken for paper, which is row 2.
    EXPECT_EQ(passedRows(paper, model.get()), QList<int>({ 2 }));
    Iso12642ProxyModel iso;
    ASSERT_TRUE(iso.loadPatchSet(iso12642ListPath()));
    EXPECT_EQ(passedRows(iso, model.get()), QList<int>({ 2 }));
}
