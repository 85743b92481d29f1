/*
 * Holds patch lists by measurement type, along with flare readings, the last run's patches and the
 * display the readings belong to. Target patches are set first; setDisplayMeasurements() then
 * copies a run's emissive readings onto them by position, and hasCompleteMeasurements() checks the
 * outcome. The clear methods reset the display record together with the readings, so the two stay
 * in step. The free functions at the end serve translated name tables, each cached in its own
 * static map, and filter profile types.
 */
#include "DisplayMeasurementInfo.h"

#include <QObject>

#include "Customization.h"
#include "FirstMeasuredValue.h"
#include "Logger.h"
#include "MeasuredColorValue.h"

using ZVCT::MeasuredColorValue;
using ZVCT::Patch;

namespace {

constexpr int kMeasurementTypeCount = 4;

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// Built on the first call that finds the table empty, after the translators are installed.
template <typename Build> QMap<int, QString> cachedTable(QMap<int, QString>& table, Build build)
{
    // Emptiness is the "not built" mark, so a builder has to insert at least one entry or it would
    // run again on each call.
    if (table.isEmpty())
        build(table);
    return table;
}

int passTableOrMatrixType(int type)
{
    return type == 0 || type == 1 ? type : -1;
}

} // namespace

DisplayMeasurementInfo::DisplayMeasurementInfo()
{
    // Creates the entries for types 0 to 3 up front, so measurementTypes() lists them even while
    // they hold no patches.
    for (int type = 0; type < kMeasurementTypeCount; ++type)
        m_patchesByType.insert(type, QList<Patch>());
    clearPatchLists();
}

DisplayMeasurementInfo::~DisplayMeasurementInfo() = default;

QList<Patch>& DisplayMeasurementInfo::measurements(int type)
{
    return m_patchesByType[type];
}

void DisplayMeasurementInfo::setMeasurements(int type, const QList<Patch>& patches)
{
    // Copied before the old list goes: patches may be that very list.
    QList<Patch> copies;
    for (const Patch& patch : patches)
        copies.append(patch);
    m_patchesByType[type] = copies;
}

void DisplayMeasurementInfo::allPatches(QList<Patch>& out) const
{
    // A type outside 0 to 3 that was added through measurements() or setMeasurements() is not
    // included.
    for (int type = 0; type < kMeasurementTypeCount; ++type) {
        for (const Patch& patch : m_patchesByType.value(type))
            out.append(patch);
    }
}

void DisplayMeasurementInfo::setFlareMeasurements(const QVector<MeasuredColorValue*>& measurements)
{
    // Just the pointers are copied, and clearing the list deletes nothing, so whoever holds the
    // values must keep them alive while they are listed here.
    m_flareMeasurements = measurements;
}

bool DisplayMeasurementInfo::setRunPatches(const QList<Patch>& patches)
{
    // Copied before the old list goes: patches may be that very list.
    QList<Patch> copies;
    for (const Patch& patch : patches)
        copies.append(patch);
    m_runPatches = copies;
    return !m_runPatches.isEmpty();
}

void DisplayMeasurementInfo::clearPatchLists()
{
    m_measuredOn = MeasuredDisplay();
    m_flareMeasurements.clear();
    // The lists are emptied but their keys stay, and m_runPatches is not touched.
    for (auto it = m_patchesByType.begin(); it != m_patchesByType.end(); ++it)
        it.value().clear();
}

void DisplayMeasurementInfo::clearAllMeasurements()
{
    m_measuredOn = MeasuredDisplay();
    m_flareMeasurements.clear();
    for (auto it = m_patchesByType.cbegin(); it != m_patchesByType.cend(); ++it)
        clearMeasurements(it.key());
}

void DisplayMeasurementInfo::clearMeasurements(int type)
{
    displayLog()->info(
        QStringLiteral("DisplayMeasurementInfo::clearMeasurements(%1) ------------------------").arg(type));
    m_measuredOn = MeasuredDisplay();
    // An unknown type gets an empty entry here, and the loop then does nothing.
    for (Patch& patch : m_patchesByType[type])
        patch.clearMeasurements();
}

bool DisplayMeasurementInfo::setDisplayMeasurements(int type, const QList<Patch>& measured, const MeasuredDisplay& on)
{
    displayLog()->info(QStringLiteral("DisplayMeasurementInfo::setDisplayMeasurements() ----"));
    QList<Patch>& stored = m_patchesByType[type];
    // Two empty lists match, so an empty run on an empty type succeeds, whereas
    // hasCompleteMeasurements() reports false for it.
    if (stored.size() != measured.size())
        return false;
    // Set before the loop, so it holds even when the loop stops early: with three patches whose
    // second has no emissive value, the first keeps its new reading, the display is recorded and
    // the result is false.
    m_measuredOn = on;
    for (int i = 0; i < measured.size(); ++i) {
        MeasuredColorValue* value = nullptr;
        if (!measured.at(i).measuredColor(eIlluminationEmissive, value) || !value)
            return false;
        // A stored patch that already holds an emissive reading keeps it.
        MeasuredColorValue* held = nullptr;
        // To replace earlier readings, call clearMeasurements(type) before this method. The value
        // is cloned, so the stored patch does not share the run's object.
        if (!stored[i].measuredColor(eIlluminationEmissive, held))
            stored[i].addMeasuredColor(new MeasuredColorValue(*value));
    }
    displayLog()->info(QStringLiteral("DisplayMeasurementInfo::setDisplayMeasurements() success: type = %1, "
                                      "patches = %2.")
                           .arg(type)
                           .arg(measured.size()));
    return true;
}

bool DisplayMeasurementInfo::hasCompleteMeasurements(int type) const
{
    // value() does not insert, so asking about an unknown type yields an empty list, hence false,
    // and leaves the map unchanged.
    const QList<Patch> patches = m_patchesByType.value(type);
    if (patches.isEmpty())
        return false;
    const QVector<ZVColorSpace> spaces { kZVColorSpaceXYZ, kZVColorSpaceLab, kZVColorSpaceSpectral };
    for (const Patch& patch : patches) {
        MeasuredColorValue* value = nullptr;
        // An emissive entry alone is not enough; one of the three listed colour spaces must be
        // found in it as well.
        if (!patch.measuredColor(eIlluminationEmissive, value) || !value
            || !ZVCT::firstMeasuredValueInSpaces(*value, spaces, nullptr))
            return false;
    }
    return true;
}

QMap<int, QString> displayPatchSizeNames()
{
    static QMap<int, QString> table;
    return cachedTable(table, [](QMap<int, QString>& t) {
        t.insert(0, QObject::tr("Small"));
        t.insert(1, QObject::tr("Medium"));
        t.insert(2, QObject::tr("Large"));
    });
}

QMap<int, QString> displayProfileTypeNames()
{
    static QMap<int, QString> table;
    return cachedTable(table, [](QMap<int, QString>& t) {
        // QMap sorts by key, so iteration gives "Table based" (0) first despite this insertion
        // order.
        t.insert(1, QObject::tr("Matrix based (default)"));
        t.insert(0, QObject::tr("Table based"));
    });
}

QMap<int, QString> uniformityPatchNames()
{
    static QMap<int, QString> table;
    return cachedTable(table, [](QMap<int, QString>& t) {
        t.insert(0, QObject::tr("White(255, 255, 255)"));
        t.insert(1, QObject::tr("Gray(127, 127, 127)"));
        t.insert(2, QObject::tr("Dark Gray(63, 63, 63)"));
    });
}

QMap<int, QString> uniformityResultTypes()
{
    static QMap<int, QString> table;
    return cachedTable(table, [](QMap<int, QString>& t) {
        // The keys have gaps, so look names up by key: the second entry has key 6, not 1.
        t.insert(0, QObject::tr("Luminance"));
        t.insert(6, QObject::tr("∆E (2000)"));
        t.insert(8, QObject::tr("∆Eab (1976)"));
    });
}

QMap<int, QString> uniformityMetricNames()
{
    static QMap<int, QString> table;
    return cachedTable(table, [](QMap<int, QString>& t) {
        t.insert(0, QObject::tr("Luminance"));
        t.insert(6, QObject::tr("\u2206E (2000)"));
        t.insert(8, QObject::tr("\u2206Eab (1976)"));
    });
}

int displayProfileTypeToEngine(int type)
{
    // Both directions use the same filter, as the numbers agree on either side: 1 stays 1, while 2
    // becomes -1.
    return passTableOrMatrixType(type);
}

int displayProfileTypeFromEngine(int type)
{
    return passTableOrMatrixType(type);
}
