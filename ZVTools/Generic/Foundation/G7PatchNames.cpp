/*
 * Maps the ink values of grey patches to a readable name and a G7 class. Each function gives its
 * patches to buildTable, and the result is kept in a static map, so the strings are formatted
 * once. The maps are returned by value, which is cheap because QMap shares its data until one copy
 * is changed.
 */
#include "G7PatchNames.h"

#include <initializer_list>

namespace {

// Magenta and yellow share one field because they are equal in every patch listed here.
struct GreyPatch {
    double cyan;
    double magentaYellow;
    double black;
    const char* g7Class;
};

const char* const kGray = "G7_GRAY";
const char* const kHighlightContrast = "G7_HC";
const char* const kHighlightRange = "G7_HR";
const char* const kShadowContrast = "G7_SC";

QMap<QString, QString> buildTable(std::initializer_list<GreyPatch> patches)
{
    QMap<QString, QString> table;
    for (const GreyPatch& patch : patches) {
        const double values[] = { patch.cyan, patch.magentaYellow, patch.magentaYellow, patch.black };
        // The key is text, so a lookup must use the same order, commas and two decimals. A value
        // of 25.104 finds 25.10, while 25.106 becomes 25.11 and misses.
        const QString key = QString::asprintf("%.2f,%.2f,%.2f,%.2f", values[0], values[1], values[2], values[3]);
        // The name keeps each value in its shortest decimal form: C25.1 M18.82 Y18.82 K0.
        const QString name = QStringLiteral("C%1 M%2 Y%3 K%4")
                                 .arg(QString::number(values[0]), QString::number(values[1]),
                                     QString::number(values[2]), QString::number(values[3]));
        // The name holds no comma, so the single comma divides name from class. Patches with equal
        // keys would overwrite each other, the last one winning.
        table.insert(key, name + QLatin1Char(',') + QLatin1String(patch.g7Class));
    }
    return table;
}

} // namespace

QMap<QString, QString> g7PatchNames54()
{
    static const QMap<QString, QString> table = buildTable({
        { 3.10, 2.20, 0, kGray },
        { 10.20, 7.40, 0, kGray },
        { 25.00, 19.00, 0, kHighlightContrast },
        { 50.00, 40.00, 0, kHighlightRange },
        { 75.00, 66.00, 0, kShadowContrast },
        { 100.00, 100.00, 0, kGray },
    });
    return table;
}

QMap<QString, QString> g7PatchNames300()
{
    static const QMap<QString, QString> table = buildTable({
        { 1.96, 1.18, 0, kGray },
        { 3.92, 2.75, 0, kGray },
        { 5.88, 4.31, 0, kGray },
        { 7.84, 5.49, 0, kGray },
        { 10.20, 7.45, 0, kGray },
        { 12.55, 9.02, 0, kGray },
        { 14.90, 10.98, 0, kGray },
        { 20.00, 14.90, 0, kGray },
        { 25.10, 18.82, 0, kHighlightContrast },
        { 30.20, 23.14, 0, kGray },
        { 34.90, 27.06, 0, kGray },
        { 37.65, 29.41, 0, kGray },
        { 40.00, 31.37, 0, kGray },
        { 45.10, 35.69, 0, kGray },
        { 49.80, 40.00, 0, kHighlightRange },
        { 54.90, 45.10, 0, kGray },
        { 60.00, 50.20, 0, kGray },
        { 65.10, 55.29, 0, kGray },
        { 69.80, 60.39, 0, kGray },
        { 74.90, 65.88, 0, kShadowContrast },
        { 80.00, 71.76, 0, kGray },
        { 85.10, 78.04, 0, kGray },
        { 89.80, 84.31, 0, kGray },
        { 94.90, 92.16, 0, kGray },
        { 98.04, 96.86, 0, kGray },
        { 100.00, 100.00, 0, kGray },
    });
    return table;
}

// Shares the table of g7PatchNames54, so an edit there changes both results.
QMap<QString, QString> g7PatchNames1617()
{
    return g7PatchNames54();
}

// The class belongs to the table as well as to the inks: 25.10 with 18.82 is G7_GRAY here and
// G7_HC in g7PatchNames300. Both 49.80 and 50.00 carry G7_HR. The last two patches differ only in
// black, which is part of the key and keeps them apart.
QMap<QString, QString> g7PatchNames1650()
{
    static const QMap<QString, QString> table = buildTable({
        { 1.96, 1.18, 0, kGray },
        { 3.92, 2.75, 0, kGray },
        { 5.88, 4.31, 0, kGray },
        { 14.90, 10.98, 0, kGray },
        { 20.00, 14.90, 0, kGray },
        { 25.10, 18.82, 0, kGray },
        { 30.20, 23.14, 0, kGray },
        { 34.90, 27.06, 0, kGray },
        { 40.00, 31.37, 0, kGray },
        { 45.10, 35.69, 0, kGray },
        { 49.80, 40.00, 0, kHighlightRange },
        { 50.00, 40.00, 0, kHighlightRange },
        { 54.90, 45.10, 0, kGray },
        { 60.00, 50.20, 0, kGray },
        { 65.10, 55.29, 0, kGray },
        { 69.80, 60.39, 0, kGray },
        { 74.90, 65.88, 0, kShadowContrast },
        { 80.00, 71.76, 0, kGray },
        { 94.90, 92.16, 0, kGray },
        { 98.04, 96.86, 0, kGray },
        { 100.00, 100.00, 0, kGray },
        { 100.00, 100.00, 80.00, kGray },
    });
    return table;
}
