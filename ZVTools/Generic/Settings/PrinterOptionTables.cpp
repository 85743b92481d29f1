/*
 * Hands out the key-to-name tables of the printer choices and converts between those keys and the
 * colour engine's values. Each name function goes through builtOnce(), which fills a slot of one
 * shared Tables object on the first call and reuses it afterwards; callers get a copy of the map.
 * The conversions share no state and answer a value outside their range with a fixed fallback
 * instead of an error.
 */
#include "PrinterOptionTables.h"

#include <QObject>

#include <optional>

namespace {

struct Tables {
    std::optional<QMap<int, QString>> patchCounts;
    std::optional<QMap<int, QString>> aToBSizes;
    std::optional<QMap<int, QString>> bToASizes;
    std::optional<QMap<int, QString>> profileSizes;
    std::optional<QMap<int, QString>> colorSpaces;
    std::optional<QMap<int, QString>> printerTypes;
};

Tables& tables()
{
    static Tables built;
    return built;
}

// The names are translated while build runs, so the language in force at the first call stays
// until the tables are reset. No lock is taken, so two threads must not make the first call
// together.
template <typename Build> const QMap<int, QString>& builtOnce(std::optional<QMap<int, QString>>& table, Build build)
{
    if (!table)
        table = build();
    return *table;
}

QMap<int, QString> tableSizeNames()
{
    return QMap<int, QString> {
        { -1, QObject::tr("None") },
        { 0, QObject::tr("Small") },
        { 1, QObject::tr("Medium") },
        { 2, QObject::tr("Large") },
    };
}

constexpr int kNoTable = 5;

// Engine sizes lie one above the keys: "Medium" is key 1 and gives 2, while "None" is key -1,
// falls out of the range and gives 5.
int tableSizeFromIndex(int index)
{
    return index >= 0 && index <= 3 ? index + 1 : kNoTable;
}

// The "no table" size 5 is out of range here and so turns back into -1, the key of "None".
int tableSizeIndex(int size)
{
    return size >= 1 && size <= 4 ? size - 1 : -1;
}

} // namespace

QMap<int, QString> colorCorrectionPatchCountNames()
{
    return builtOnce(tables().patchCounts, [] {
        return QMap<int, QString> {
            { 0, QObject::tr("None") },
            { 1, QObject::tr("5 Patches") },
            { 2, QObject::tr("17 Patches") },
            { 3, QObject::tr("25 Patches") },
        };
    });
}

QMap<int, QString> noneSmallMediumLargeNames()
{
    return builtOnce(tables().aToBSizes, tableSizeNames);
}

QMap<int, QString> noneSmallMediumLargeNames2()
{
    return builtOnce(tables().bToASizes, tableSizeNames);
}

QMap<int, QString> profileSizeOptionNames()
{
    return builtOnce(tables().profileSizes, [] {
        return QMap<int, QString> {
            { 0, QObject::tr("Custom") },
            { 1, QObject::tr("Optimize Quality") },
            { 2, QObject::tr("Optimize Size") },
        };
    });
}

QMap<int, QString> colorSpaceNames()
{
    return builtOnce(tables().colorSpaces, [] {
        return QMap<int, QString> {
            { TestChartColorSpaceNone, QObject::tr("Please select...") },
            { TestChartColorSpaceRGB, QStringLiteral("RGB") },
            { TestChartColorSpaceCMYK, QStringLiteral("CMYK") },
            { TestChartColorSpaceCMYKPlus1, QStringLiteral("CMYK + 1") },
            { TestChartColorSpaceCMYKPlus2, QStringLiteral("CMYK + 2") },
            { TestChartColorSpaceCMYKPlus3, QStringLiteral("CMYK + 3") },
            { TestChartColorSpaceCMYKPlus4, QStringLiteral("CMYK + 4") },
        };
    });
}

// Shares its keys with colorSpaceNames() but has no entry for TestChartColorSpaceNone, so a lookup
// must allow for that key being absent.
QMap<int, QString> printerTypeNames()
{
    return builtOnce(tables().printerTypes, [] {
        return QMap<int, QString> {
            { TestChartColorSpaceRGB, QObject::tr("RGB Printer") },
            { TestChartColorSpaceCMYK, QObject::tr("CMYK Printer") },
            { TestChartColorSpaceCMYKPlus1, QObject::tr("CMYK+1 Printer") },
            { TestChartColorSpaceCMYKPlus2, QObject::tr("CMYK+2 Printer") },
            { TestChartColorSpaceCMYKPlus3, QObject::tr("CMYK+3 Printer") },
            { TestChartColorSpaceCMYKPlus4, QObject::tr("CMYK+4 Printer") },
        };
    });
}

int patchCountFromIndex(int index)
{
    return index >= 0 && index <= 3 ? index : -1;
}

// Option 2 gives 17. Option 0, and an unknown one such as 7, which the range check turns into -1,
// reach the default and give 1, so the result is never 0.
int spotPatchesWithSurroundings(int option)
{
    switch (patchCountFromIndex(option)) {
    case 1:
        return 5;
    case 2:
        return 17;
    case 3:
        return 25;
    default:
        return 1;
    }
}

// Takes the engine's option number, not a number of patches: 2 gives 2, but 17 gives -1.
int patchCountIndex(int count)
{
    return count >= 0 && count <= 3 ? count : -1;
}

int aToBTableSizeFromIndex(int index)
{
    return tableSizeFromIndex(index);
}

int bToATableSizeFromIndex(int index)
{
    return tableSizeFromIndex(index);
}

int aToBTableSizeIndex(int size)
{
    return tableSizeIndex(size);
}

int bToATableSizeIndex(int size)
{
    return tableSizeIndex(size);
}

ZVColorSpace colorSpaceFromIndex(TestChartColorSpace index)
{
    switch (index) {
    case TestChartColorSpaceRGB:
        return kZVColorSpaceRGB;
    case TestChartColorSpaceCMYK:
        return kZVColorSpaceCMYK;
    case TestChartColorSpaceCMYKPlus1:
    case TestChartColorSpaceCMYKPlus2:
    case TestChartColorSpaceCMYKPlus3:
    case TestChartColorSpaceCMYKPlus4:
        // Relies on the engine numbering its 5 to 8 colour spaces consecutively, in the order of
        // the choices. TestChartColorSpaceCMYKPlus3 is 4, so the offset is 4 - 2 = 2, which leads
        // to kZVColorSpace7Color.
        return kZVColorSpace5Color + (index - TestChartColorSpaceCMYKPlus1);
    default:
        return kZVColorSpaceUnset;
    }
}

TestChartColorSpace colorSpaceIndexFromColorSpace(ZVColorSpace space)
{
    switch (space) {
    case kZVColorSpaceRGB:
        return TestChartColorSpaceRGB;
    case kZVColorSpaceCMYK:
        return TestChartColorSpaceCMYK;
    case kZVColorSpace5Color:
    case kZVColorSpace6Color:
    case kZVColorSpace7Color:
    case kZVColorSpace8Color:
        return static_cast<TestChartColorSpace>(TestChartColorSpaceCMYKPlus1 + (space - kZVColorSpace5Color));
    default:
        return TestChartColorSpaceNone;
    }
}

// The choices are numbered by rising channel count from 0, so RGB gives 0 + 3 = 3 and CMYK+4 gives
// 5 + 3 = 8. TestChartColorSpaceNone gives 0.
int channelCountFromColorSpaceIndex(TestChartColorSpace index)
{
    return index >= TestChartColorSpaceRGB && index <= TestChartColorSpaceCMYKPlus4 ? index + 3 : 0;
}

// Replacing the whole object empties every slot at once; maps handed out earlier are copies and
// stay valid.
void resetPrinterOptionTablesForTests()
{
    tables() = Tables();
}
