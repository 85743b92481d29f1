/*
 * Turns instrument kinds into the names shown to the user, one map per situation, and converts
 * kinds to and from chart layout types. One switch spells the names, and each table picks its
 * kinds from it and adds or replaces single entries where it differs. Most tables are built at the
 * first request and then served from a shared static array until the reset empties it, so their
 * translated names keep the language of that first request. The workflow tables bypass the array
 * and follow the current language.
 */
#include "MeasurementDeviceNames.h"
#include "FerrantCalibrationDevices.h"

#include <QObject>

#include <optional>

namespace {

using CachedTable = std::optional<QMap<int, QString>>;

// Each value is an index into the array of cached tables. TableCount must stay last: it sizes that
// array and bounds the reset loop.
enum TableId {
    AllNames,
    EditionNames,
    FerrantCalibrationNames,
    DisplayNames,
    ChartReaders,
    SpectrophotometersAndTables,
    ModeNames,
    TableCount
};

// The array is a function-local static, so it exists before the first access, even one made during
// static initialisation elsewhere.
CachedTable& cachedTable(TableId id)
{
    static CachedTable tables[TableCount];
    return tables[id];
}

// Runs the builder only while the slot is empty. The caller gets its own QMap, implicitly shared
// with the slot, so changing the result leaves the cached table as it was.
template <typename Build> QMap<int, QString> cached(TableId id, Build build)
{
    CachedTable& table = cachedTable(id);
    if (!table)
        table = build();
    return *table;
}

// Only the names wrapped in tr() change with the language. A kind without a case, such as 10,
// gives a null string, which is why the tables offering kind 10 insert that name themselves.
QString deviceName(int kind)
{
    switch (kind) {
    case MeasurementDeviceUnknown:
        return QObject::tr("unknown");
    case MeasurementDeviceSpectrel:
        return QStringLiteral("Spectrel");
    case MeasurementDeviceSpectrel2:
        return QObject::tr("Spectrel 2");
    case MeasurementDeviceRailvo:
        return QStringLiteral("Railvo");
    case MeasurementDeviceRailvo2:
        return QStringLiteral("Railvo 2");
    case MeasurementDeviceRailvoCompatibility:
        return QObject::tr("Railvo (Compatibility Mode)");
    case MeasurementDeviceSheetra:
        return QStringLiteral("Sheetra");
    case MeasurementDeviceSheetraXL:
        return QStringLiteral("Sheetra XL");
    case MeasurementDeviceSheetra2:
        return QStringLiteral("Sheetra 2");
    case MeasurementDeviceSheetra2XL:
        return QStringLiteral("Sheetra 2 XL");
    case MeasurementDeviceLumivar:
        return QStringLiteral("Lumivar");
    default:
        return QString();
    }
}

QMap<int, QString> namesOf(std::initializer_list<int> kinds)
{
    QMap<int, QString> names;
    for (int kind : kinds)
        names.insert(kind, deviceName(kind));
    return names;
}

} // namespace

QMap<int, QString> allMeasurementDeviceNames()
{
    return cached(AllNames, [] { return namesOf({ -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }); });
}

QMap<int, QString> measurementDeviceNamesForWorkflow(int workflowType)
{
    switch (workflowType) {
    case 8:
        return namesOf({ 1, 3, 5, 6, 7, 8 });
    case 18:
        // Kind 0 is offered here but not in type 8, so code that takes the first key gets 0 here
        // and 1 there.
        return namesOf({ 0, 1, 2, 3 });
    default:
        return namesOf({ 0, 1, 2, 3, 4, 5, 6, 7, 8 });
    }
}

QMap<int, QString> editionMeasurementDeviceNames()
{
    return cached(EditionNames, [] {
        QMap<int, QString> names = namesOf({ 0, 1, 2, 3, 4, 5, 6, 7, 8 });
        names.insert(MeasurementDeviceFerrantMeter, QStringLiteral("FerrantMeter"));
        return names;
    });
}

QMap<int, QString> ferrantCalibrationDeviceNames()
{
    return cached(FerrantCalibrationNames, [] {
        QMap<int, QString> names = namesOf({ 0, 1, 2, 3, 4, 5, 6, 7, 8 });
        names.insert(MeasurementDeviceFerrantMeter, QStringLiteral("FerrantMeter"));
        return names;
    });
}

QMap<int, QString> displayMeasurementDeviceNames()
{
    return cached(DisplayNames, [] { return namesOf({ 0, 1, 9 }); });
}

QMap<int, QString> chartReaderNames()
{
    return cached(ChartReaders, [] { return namesOf({ 5, 6, 7, 8 }); });
}

QMap<int, QString> spectrophotometerAndTableNames()
{
    return cached(SpectrophotometersAndTables, [] {
        QMap<int, QString> names = namesOf({ 0, 1, 2 });
        // This one table offers the second-generation table's name for translation.
        names.insert(MeasurementDeviceRailvo2, QObject::tr("Railvo 2"));
        // The insert adds key 3, which namesOf was not asked for, so the table holds kinds 0 to 3.
        return names;
    });
}

QMap<int, QString> measurementModeNames()
{
    // QMap sorts by key, so iteration gives 1 Single Scan, 2 Dual Scan, 3 Single Spot, 4 Dual
    // Spot, whatever the order of these inserts.
    return cached(ModeNames, [] {
        QMap<int, QString> names;
        names.insert(3, QObject::tr("Single Spot"));
        names.insert(1, QObject::tr("Single Scan"));
        names.insert(4, QObject::tr("Dual Spot"));
        names.insert(2, QObject::tr("Dual Scan"));
        return names;
    });
}

int instrumentLayoutType(int deviceKind)
{
    // Indexed by kind, so the entries must keep the order of the enum: kind 3 gives 7, kinds 5 and
    // 7 share 9, kinds 6 and 8 share 10, and kind 9 has none.
    static const int layoutTypes[] = { 3, 4, 6, 7, 2, 9, 10, 9, 10, -1, 13 };
    constexpr unsigned count = sizeof(layoutTypes) / sizeof(layoutTypes[0]);
    // The cast turns a negative kind into a huge unsigned number, so one comparison rejects both
    // ends: -1 and 11 each give -1.
    return unsigned(deviceKind) < count ? layoutTypes[deviceKind] : -1;
}

int measurementDeviceForLayoutType(int layoutType)
{
    switch (layoutType) {
    case 2:
        return MeasurementDeviceRailvoCompatibility;
    case 3:
        return MeasurementDeviceSpectrel;
    case 4:
        return MeasurementDeviceSpectrel2;
    case 6:
        return MeasurementDeviceRailvo;
    // Kinds 5 and 7 both have layout 9, and the answer is 5, so kind 7 does not survive the round
    // trip: 7 to 9 to 5.
    case 9:
        return MeasurementDeviceSheetra;
    case 13:
        return MeasurementDeviceFerrantMeter;
    default:
        return MeasurementDeviceUnknown;
    }
}

void resetMeasurementDeviceNamesForTests()
{
    for (int id = 0; id < TableCount; ++id)
        cachedTable(TableId(id)).reset();
}
