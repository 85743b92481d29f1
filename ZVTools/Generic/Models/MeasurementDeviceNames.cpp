/*
 * Supplies tables that lead from a device kind or a measurement mode to its name. The full device
 * table and the mode table are built on first request and then kept, whereas the tables for a
 * workflow are built at each call. All are returned by value, so a caller's changes do not reach
 * the kept ones.
 */
#include "MeasurementDeviceNames.h"

#include <QObject>

#include <optional>

namespace {

std::optional<QMap<int, QString>>& allNamesTable()
{
    static std::optional<QMap<int, QString>> table;
    return table;
}

std::optional<QMap<int, QString>>& modeNamesTable()
{
    static std::optional<QMap<int, QString>> table;
    return table;
}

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
        // namesOf still inserts the kind, so one without a case here appears in the table with an
        // empty name instead of being absent.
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
    std::optional<QMap<int, QString>>& table = allNamesTable();
    // Names that pass through tr are translated at this moment and stay in that language until the
    // table is reset, even if another translator is installed later.
    if (!table)
        table = namesOf({ -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 });
    return *table;
}

QMap<int, QString> measurementDeviceNamesForWorkflow(int workflowType)
{
    switch (workflowType) {
    case 8:
        return namesOf({ 1, 3, 5, 6, 7, 8 });
    case 18:
        return namesOf({ 0, 1, 2, 3 });
    default:
        // Neither -1 nor 9 is in any of the three lists, though allMeasurementDeviceNames includes
        // both.
        return namesOf({ 0, 1, 2, 3, 4, 5, 6, 7, 8 });
    }
}

QMap<int, QString> measurementModeNames()
{
    std::optional<QMap<int, QString>>& table = modeNamesTable();
    if (!table) {
        QMap<int, QString> names;
        // QMap sorts by key, so the order of insertion has no effect: a walk gives Single Scan,
        // Dual Scan, Single Spot, Dual Spot.
        names.insert(3, QObject::tr("Single Spot"));
        names.insert(1, QObject::tr("Single Scan"));
        names.insert(4, QObject::tr("Dual Spot"));
        names.insert(2, QObject::tr("Dual Scan"));
        table = names;
    }
    return *table;
}

void resetMeasurementDeviceNamesForTests()
{
    // Emptying the optional makes the next request build the table again, with the translations
    // then in force.
    allNamesTable().reset();
    modeNamesTable().reset();
}
