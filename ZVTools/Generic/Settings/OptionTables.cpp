/*
 * Supplies option lists for inks, separation, export formats, adaptation and control wedges,
 * lookup tables from ink values to G7 patch labels, and the index conversions that belong to them.
 * Tables are built on first use through builtOnce() and kept in one shared Tables object until the
 * reset for tests. The G7 getters share a second path: labels go through g7Table(), which derives
 * each key from the label itself, so key and text cannot drift apart. The conversions between
 * index and engine value answer unknown input with a fixed fallback.
 */
#include "OptionTables.h"

#include <QObject>
#include <QStringList>

#include <initializer_list>
#include <optional>

#include "Kaleon/KLTypes.h"
#include "WorkflowModel.h"

namespace {

constexpr int kMeasureChartWorkflow = 18;

// The slots have three different map types, which is why builtOnce() is a template over the map. A
// slot added here also needs its own line in resetOptionTablesForTests().
struct Tables {
    std::optional<QMap<int, QString>> inkLevels;
    std::optional<QMap<int, QString>> separationMethods;
    std::optional<QMap<int, QString>> cgatsFormats;
    std::optional<QMap<int, QString>> chromaticAdaptations;
    std::optional<QMap<int, QString>> controlWedges;
    std::optional<QMap<QString, QString>> g7Labels54;
    std::optional<QMap<QString, QString>> g7Labels300;
    std::optional<QMap<QString, QString>> g7Labels1650;
    std::optional<QMap<QString, QString>> g7Labels1617;
    std::optional<QMap<int, int>> scannerTargetPositions;
};

// Constructed on the first call, so a getter finds the slots ready whenever it runs.
Tables& tables()
{
    static Tables built;
    return built;
}

// Gives a reference into the slot, not a copy. The public getters copy it by returning a value;
// code that keeps the reference may use it only until the slot is reset.
template <typename Map, typename Build> const Map& builtOnce(std::optional<Map>& table, Build build)
{
    if (!table)
        table = build();
    return *table;
}

// "C25.1 M18.82 Y18.82 K0,G7_HC" is found under "25.10,18.82,18.82,0.00".
QString g7Key(const QString& label)
{
    // Cuts off the tag after the comma, leaving "C25.1 M18.82 Y18.82 K0", and splits that into one
    // piece per ink. The key keeps the order in which the label names the inks.
    const QStringList inks = label.section(QLatin1Char(','), 0, 0).split(QLatin1Char(' '));
    QStringList key;
    // Drops the ink letter and writes the number with exactly two decimals, so "C25" and "C25.00"
    // both give "25.00". Whoever looks up a patch has to format its values the same way. Both
    // conversions use a decimal point whatever the system's locale is.
    for (const QString& ink : inks)
        key << QString::number(ink.mid(1).toDouble(), 'f', 2);
    return key.join(QLatin1Char(','));
}

// Turns "1.96 1.18 1.18 0" into "C1.96 M1.18 Y1.18 K0,G7_GRAY". The numbers are copied as text, so
// the label shows them just as they were typed.
QString g7GrayLabel(const char* cmyk)
{
    const QStringList values = QString::fromLatin1(cmyk).split(QLatin1Char(' '));
    // value() gives an empty string for a missing number, where indexing past the end would be
    // invalid.
    return QStringLiteral("C%1 M%2 Y%3 K%4,G7_GRAY")
        .arg(values.value(0), values.value(1), values.value(2), values.value(3));
}

// Two labels with the same ink values share a key, and the later one then replaces the earlier.
// Labels must therefore differ in at least one ink after rounding to two decimals.
QMap<QString, QString> g7Table(std::initializer_list<QString> labels)
{
    QMap<QString, QString> table;
    for (const QString& label : labels)
        table.insert(g7Key(label), label);
    return table;
}

// The builder for both the 54 and the 1617 table. Each has a slot of its own, but a change to
// these rows affects both. The label "C25 M19 Y19 K0,G7_HC" is stored under
// "25.00,19.00,19.00,0.00".
QMap<QString, QString> g7Table54And1617()
{
    return g7Table({
        QStringLiteral("C3.1 M2.2 Y2.2 K0,G7_GRAY"),
        QStringLiteral("C10.2 M7.4 Y7.4 K0,G7_GRAY"),
        QStringLiteral("C25 M19 Y19 K0,G7_HC"),
        QStringLiteral("C50 M40 Y40 K0,G7_HR"),
        QStringLiteral("C75 M66 Y66 K0,G7_SC"),
        QStringLiteral("C100 M100 Y100 K0,G7_GRAY"),
    });
}

} // namespace

// The keys equal the ink level numbers, so inkLevelFromIndex() and inkLevelIndex() only have to
// check the range 0 to 8.
QMap<int, QString> inkLevelNames()
{
    return builtOnce(tables().inkLevels, [] {
        return QMap<int, QString> {
            { 0, QObject::tr("Light-") },
            { 1, QObject::tr("Light") },
            { 2, QObject::tr("Light+") },
            { 3, QObject::tr("Medium") },
            { 4, QObject::tr("Heavy-") },
            { 5, QObject::tr("Heavy") },
            { 6, QObject::tr("Heavy+") },
            { 7, QObject::tr("Max") },
            { 8, QObject::tr("Custom") },
        };
    });
}

// The keys are list indexes, not the method numbers, which run the other way;
// separationMethodFromIndex() converts them.
QMap<int, QString> separationMethodNames()
{
    return builtOnce(tables().separationMethods, [] {
        return QMap<int, QString> {
            { 0, QObject::tr("Sarvel Iterative") },
            { 1, QObject::tr("Automatic") },
            { 2, QObject::tr("UCRGCR") },
        };
    });
}

QMap<int, QString> cgatsFormatNames(bool withLab, bool withSpectral)
{
    // Built for the first caller's data; later callers get the same choices.
    return builtOnce(tables().cgatsFormats, [withLab, withSpectral] {
        const QString spectral = QObject::tr("Velquor CGATS Spectral (*.txt)");
        const QString lab = QObject::tr("Velquor CGATS CIELab (*.txt)");
        const QString custom = QObject::tr("Velquor CGATS Custom (*.txt)");
        const QString formavexSpectral = QObject::tr("Formavex5 CGATS Spectral (*.txt)");
        const QString formavexLab = QObject::tr("Formavex5 CGATS CIELab (*.txt)");
        // The workflow is tested first, so chart measuring gets only the custom format whatever
        // data the caller has.
        if (WorkflowModel::getCurrentWorkflowType() == kMeasureChartWorkflow)
            return QMap<int, QString> { { 2, custom } };
        // Spectral data brings in the Lab formats as well, so withLab is not looked at here. With
        // Lab alone the keys are 1, 2 and 4; with neither, only 2 is left. A format keeps its key
        // in every case, so a key is not a row position.
        if (withSpectral)
            return QMap<int, QString> { { 0, spectral }, { 1, lab }, { 2, custom }, { 3, formavexSpectral },
                { 4, formavexLab } };
        if (withLab)
            return QMap<int, QString> { { 1, lab }, { 2, custom }, { 4, formavexLab } };
        return QMap<int, QString> { { 2, custom } };
    });
}

// Keyed by ChromaticAdaptationType, not by the engine's method; chromaticAdaptationFromIndex()
// makes the step to the engine.
QMap<int, QString> chromaticAdaptationNames()
{
    return builtOnce(tables().chromaticAdaptations, [] {
        return QMap<int, QString> {
            { ChromaticAdaptationBradford, QObject::tr("Bradford (default)") },
            { ChromaticAdaptationCIECAT02, QObject::tr("CIECAT02") },
            { ChromaticAdaptationSharp, QObject::tr("Sharp") },
            { ChromaticAdaptationCMCCAT2000, QStringLiteral("CMCCAT2000") },
        };
    });
}

// The keys jump from 5 to 8, so they are identifiers and not row positions: key 8 is the seventh
// row. Code that fills a list from this map has to keep the key with each entry.
QMap<int, QString> controlWedgeNames()
{
    return builtOnce(tables().controlWedges, [] {
        return QMap<int, QString> {
            { 0, QObject::tr("IDEAlliance ISO 12647-7 2009 Color Control Wedge") },
            { 1, QObject::tr("IDEAlliance ISO 12647-7 2013 Control Wedge: Spectrel") },
            { 2, QObject::tr("IDEAlliance ISO 12647-7 2013 Control Wedge: Sheetra") },
            { 3, QObject::tr("IDEAlliance TC2011 Color Control Wedge: Sheetra") },
            { 4, QObject::tr("IT8-7-4 Color Control Wedge: Sheetra") },
            { 5, QObject::tr("P2P25Xa Color Control Wedge: Sheetra") },
            { 8, QObject::tr("Ugra/Fogra Media Wedge CMYK V3 AED") },
            { 9, QObject::tr("Ugra/Fogra Media Wedge CMYK V3 ED") },
            { 10, QObject::tr("Ugra/Fogra Media Wedge CMYK V3 LFP") },
            { 11, QObject::tr("Japan Color Control Strip: Spectrel") },
            { 12, QObject::tr("Japan Color Control Strip: Railvo") },
            { 13, QObject::tr("Japan Color Proof Equip/Operation Coated: Railvo") },
            { 14, QObject::tr("Japan Color Proof Equip/Operation Coated: Sheetra") },
        };
    });
}

QMap<QString, QString> g7GrayPatchLabels54()
{
    // The builder function itself is passed on, and it runs only if the slot is still empty.
    return builtOnce(tables().g7Labels54, g7Table54And1617);
}

QMap<QString, QString> g7GrayPatchLabels1617()
{
    return builtOnce(tables().g7Labels1617, g7Table54And1617);
}

// The rows at 25.1, 49.8 and 74.9 percent cyan carry the tags G7_HC, G7_HR and G7_SC and are
// written out in full, because g7GrayLabel() can only add G7_GRAY.
QMap<QString, QString> g7GrayPatchLabels300()
{
    return builtOnce(tables().g7Labels300, [] {
        return g7Table({
            g7GrayLabel("1.96 1.18 1.18 0"),
            g7GrayLabel("3.92 2.75 2.75 0"),
            g7GrayLabel("5.88 4.31 4.31 0"),
            g7GrayLabel("7.84 5.49 5.49 0"),
            g7GrayLabel("10.2 7.45 7.45 0"),
            g7GrayLabel("12.55 9.02 9.02 0"),
            g7GrayLabel("14.9 10.98 10.98 0"),
            g7GrayLabel("20 14.9 14.9 0"),
            QStringLiteral("C25.1 M18.82 Y18.82 K0,G7_HC"),
            g7GrayLabel("30.2 23.14 23.14 0"),
            g7GrayLabel("34.9 27.06 27.06 0"),
            g7GrayLabel("37.65 29.41 29.41 0"),
            g7GrayLabel("40 31.37 31.37 0"),
            g7GrayLabel("45.1 35.69 35.69 0"),
            QStringLiteral("C49.8 M40 Y40 K0,G7_HR"),
            g7GrayLabel("54.9 45.1 45.1 0"),
            g7GrayLabel("60 50.2 50.2 0"),
            g7GrayLabel("65.1 55.29 55.29 0"),
            g7GrayLabel("69.8 60.39 60.39 0"),
            QStringLiteral("C74.9 M65.88 Y65.88 K0,G7_SC"),
            g7GrayLabel("80 71.76 71.76 0"),
            g7GrayLabel("85.1 78.04 78.04 0"),
            g7GrayLabel("89.8 84.31 84.31 0"),
            g7GrayLabel("94.9 92.16 92.16 0"),
            g7GrayLabel("98.04 96.86 96.86 0"),
            g7GrayLabel("100 100 100 0"),
        });
    });
}

QMap<QString, QString> g7GrayPatchLabels1650()
{
    return builtOnce(tables().g7Labels1650, [] {
        return g7Table({
            g7GrayLabel("1.96 1.18 1.18 0"),
            g7GrayLabel("3.92 2.75 2.75 0"),
            g7GrayLabel("5.88 4.31 4.31 0"),
            g7GrayLabel("14.9 10.98 10.98 0"),
            g7GrayLabel("20 14.9 14.9 0"),
            g7GrayLabel("25.1 18.82 18.82 0"),
            g7GrayLabel("30.2 23.14 23.14 0"),
            g7GrayLabel("34.9 27.06 27.06 0"),
            g7GrayLabel("40 31.37 31.37 0"),
            g7GrayLabel("45.1 35.69 35.69 0"),
            QStringLiteral("C49.8 M40 Y40 K0,G7_HR"),
            QStringLiteral("C50 M40 Y40 K0,G7_HR"),
            g7GrayLabel("54.9 45.1 45.1 0"),
            g7GrayLabel("60 50.2 50.2 0"),
            g7GrayLabel("65.1 55.29 55.29 0"),
            g7GrayLabel("69.8 60.39 60.39 0"),
            QStringLiteral("C74.9 M65.88 Y65.88 K0,G7_SC"),
            g7GrayLabel("80 71.76 71.76 0"),
            g7GrayLabel("94.9 92.16 92.16 0"),
            g7GrayLabel("98.04 96.86 96.86 0"),
            g7GrayLabel("100 100 100 0"),
            g7GrayLabel("100 100 100 80"),
        });
    });
}

// Index and level use the same numbers, so only the range is checked: 8 stays 8 and 9 becomes -1.
int inkLevelFromIndex(int index)
{
    return index >= 0 && index <= 8 ? index : -1;
}

// The inverse of inkLevelFromIndex(), with the same limits; an invalid level gives -1, which fits
// no row.
int inkLevelIndex(int inkLevel)
{
    return inkLevel >= 0 && inkLevel <= 8 ? inkLevel : -1;
}

// The list shows the methods in reverse: index 0 is method 2, 1 stays 1, and 2 is method 0. Any
// other index gives 3, a value outside the three listed methods.
int separationMethodFromIndex(int index)
{
    return index >= 0 && index <= 2 ? 2 - index : 3;
}

// Subtracting from 2 again undoes the reversal. Method 3, the fallback of
// separationMethodFromIndex(), is out of range and gives -1, so an invalid choice does not turn
// into a valid row.
int separationMethodIndex(int method)
{
    return method >= 0 && method <= 2 ? 2 - method : -1;
}

// Spelled out case by case, so the result does not depend on the two enums having equal numbers.
// Anything that is not one of the four methods, such as ChromaticAdaptationUnknown, means no
// adaptation.
int chromaticAdaptationFromIndex(ChromaticAdaptationType type)
{
    switch (type) {
    case ChromaticAdaptationBradford:
        return kZVAdaptationBradford;
    case ChromaticAdaptationCIECAT02:
        return kZVAdaptationCAT02;
    case ChromaticAdaptationSharp:
        return kZVAdaptationSharp;
    case ChromaticAdaptationCMCCAT2000:
        return kZVAdaptationCMCCAT2000;
    default:
        return kZVAdaptationNone;
    }
}

// The inverse of chromaticAdaptationFromIndex(). The engine's "none" has no case and becomes
// ChromaticAdaptationUnknown, which converts back to "none".
ChromaticAdaptationType chromaticAdaptationIndex(int method)
{
    switch (method) {
    case kZVAdaptationBradford:
        return ChromaticAdaptationBradford;
    case kZVAdaptationCAT02:
        return ChromaticAdaptationCIECAT02;
    case kZVAdaptationSharp:
        return ChromaticAdaptationSharp;
    case kZVAdaptationCMCCAT2000:
        return ChromaticAdaptationCMCCAT2000;
    default:
        return ChromaticAdaptationUnknown;
    }
}

int scannerTargetTypeIndex(int type)
{
    // Holding the reference avoids a copy of the map; it is used only within this call, so a later
    // reset cannot affect it.
    const QMap<int, int>& positions = builtOnce(tables().scannerTargetPositions, [] {
        QMap<int, int> map;
        // Types 2 to 17 take positions 0 to 15: type 2 gives 0 and type 17 gives 15.
        for (int targetType = 2; targetType <= 17; ++targetType)
            map.insert(targetType, targetType - 2);
        return map;
    });
    // Types outside that range, such as 1 or 18, are not in the map and give -1.
    return positions.value(type, -1);
}

void resetOptionTablesForTests()
{
    // Table by table: moving a whole new Tables in trips GCC 12's maybe-uninitialized check at -O3.
    Tables& t = tables();
    // Each slot is emptied on its own, so a slot left out of this list would carry its table from
    // one test into the next. For cgatsFormats the reset also lets the next caller's data decide
    // the choices again.
    t.inkLevels.reset();
    t.separationMethods.reset();
    t.cgatsFormats.reset();
    t.chromaticAdaptations.reset();
    t.controlWedges.reset();
    t.g7Labels54.reset();
    t.g7Labels300.reset();
    t.g7Labels1650.reset();
    t.g7Labels1617.reset();
    t.scannerTargetPositions.reset();
}
