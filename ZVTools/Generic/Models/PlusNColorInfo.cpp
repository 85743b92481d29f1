/*
 * Manages four extra inks and keeps their names and colours in QSettings. Construction sets
 * built-in colours, opens the settings and loads each slot over them; setPlusNColor later changes
 * an ink and saves its slot. Slot colours belong to each object, but slot names are one static
 * list shared by all objects in the process. A separate pair of functions turns a complete ink,
 * with its generation values, into text and back.
 */
#include "PlusNColorInfo.h"

#include <QObject>
#include <QSettings>

#include "Customization.h"
#include "MainLog.h"

namespace {
// Lab of each slot when its settings key is missing, as stored after the name.
const char* const kDefaultSlotTexts[PlusNColorInfo::SLOT_COUNT] = {
    "68.02_43.06_68.15",
    "87.82_-81.04_71.47",
    "54.28_78.98_64.91",
    "29.57_67.02_-128.0",
};

QStringList builtInSlotNames()
{
    return { QObject::tr("Orange"), QObject::tr("Green"), QObject::tr("Red"), QObject::tr("Blue") };
}

QString number6(double value)
{
    return QString::number(value, 'g', 6);
}

// "L_a_b": each part a double, an unparsable part 0.
QVector<double> parseLabText(const QString& text)
{
    QVector<double> values;
    // The number of parts is not checked here; the caller relies on the result of setCoordinates.
    for (const QString& part : text.split(QLatin1Char('_')))
        values.append(part.toDouble());
    return values;
}

bool isPosition(int position)
{
    // Positions count from 1, while the lists and arrays count from 0, hence the position - 1 in
    // the callers.
    return position >= 1 && position <= PlusNColorInfo::SLOT_COUNT;
}
} // namespace

PlusNColorInfo::PlusNColorInfo()
    : PlusNColorInfo(-1)
{
}

PlusNColorInfo::PlusNColorInfo(int settingsKeyPrefix)
    : m_settingsKeyPrefix(settingsKeyPrefix)
{
    // A stored slot whose colour is refused keeps its built-in colour.
    for (int i = 0; i < SLOT_COUNT; ++i)
        m_slotLabs[i].setCoordinates(parseLabText(QString::fromLatin1(kDefaultSlotTexts[i])));
    openSettings();
    loadFromSettings();
}

// The delegated constructor opens a QSettings of its own, and copyFrom leaves that pointer alone,
// so each object deletes only what it opened. Unlike assignment, copying this way saves nothing.
PlusNColorInfo::PlusNColorInfo(const PlusNColorInfo& other)
    : PlusNColorInfo(other.m_settingsKeyPrefix)
{
    copyFrom(other);
}

PlusNColorInfo& PlusNColorInfo::operator=(const PlusNColorInfo& other)
{
    if (this == &other)
        return *this;
    // This takes over the other's key prefix too, so the save that follows writes under the
    // other's keys.
    copyFrom(other);
    saveAllToSettings();
    return *this;
}

PlusNColorInfo::~PlusNColorInfo()
{
    delete m_settings;
}

void PlusNColorInfo::openSettings()
{
    const Customization* edition = Customization::getInstance();
    // Overwrites the pointer without deleting the old object; reloadSettings therefore deletes it
    // first.
    m_settings = new QSettings(edition->organizationName(), edition->applicationName());
}

QString PlusNColorInfo::settingsKey(int slot) const
{
    // Slots count from 1 here: prefix 3 and slot 2 give "3+2".
    return QStringLiteral("%1+%2").arg(m_settingsKeyPrefix).arg(slot);
}

void PlusNColorInfo::loadFromSettings()
{
    QStringList& names = slotNames();
    for (int i = 0; i < SLOT_COUNT; ++i) {
        const QString key = settingsKey(i + 1);
        // A stored value has the form name|L_a_b, such as "Orange|68.02_43.06_68.15". A missing
        // key falls back to the slot's current shared name and the built-in colour.
        const QString defaultText = names.at(i) + QLatin1Char('|') + QString::fromLatin1(kDefaultSlotTexts[i]);
        const QString text = m_settings->value(key, defaultText).toString();
        const QStringList fields = text.split(QLatin1Char('|'), Qt::KeepEmptyParts, Qt::CaseSensitive);
        if (fields.size() < 2) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("Extra ink setting %1 has no colour: \"%2\"; the slot keeps its colour.")
                    .arg(key, text));
        } else if (!m_slotLabs[i].setCoordinates(parseLabText(fields.at(1)))) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("Extra ink setting %1 has no valid colour: \"%2\"; the slot keeps its colour.")
                    .arg(key, text));
        }
        // The name is taken even when the colour was refused. Splitting always yields at least one
        // field, so at(0) exists.
        names[i] = fields.at(0);
    }
    // The inks are made anew from name and colour, the only values stored, so generation values
    // return to their defaults.
    m_inks.clear();
    for (int i = 0; i < SLOT_COUNT; ++i)
        m_inks.append(PlusNColor(i + 1, names.at(i), m_slotLabs[i]));
}

void PlusNColorInfo::reloadSettings()
{
    // Destroying the QSettings writes out pending changes before the new one reads.
    delete m_settings;
    m_settings = nullptr;
    openSettings();
    loadFromSettings();
}

PlusNColor PlusNColorInfo::plusNColor(int position) const
{
    if (!isPosition(position) || m_inks.size() < position)
        return PlusNColor();
    // Returns a copy; changes to it take effect only through setPlusNColor.
    return m_inks.at(position - 1);
}

bool PlusNColorInfo::setPlusNColor(int position, const PlusNColor& ink)
{
    if (!isPosition(position) || m_inks.size() < position)
        return false;
    // Checked before anything changes. A name "A|B" would be stored as "A|B|10_20_30" and read
    // back as name "A" with "B" as its colour.
    if (!isStorableName(ink.name())) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Extra ink name \"%1\" contains \"|\"; the ink is not stored.").arg(ink.name()));
        return false;
    }
    m_inks[position - 1].copyFrom(ink);
    saveSlotToSettings(position - 1);
    return true;
}

void PlusNColorInfo::removePlusNColor(int position)
{
    if (!isPosition(position) || m_inks.size() < position)
        return;
    // Restores the slot's current name and colour, which are those last loaded or saved and not
    // necessarily the built-in ones. The settings are not written.
    m_inks[position - 1] = PlusNColor(position, slotNames().at(position - 1), m_slotLabs[position - 1]);
}

bool PlusNColorInfo::isSlotDefault(int position, const PlusNColor& ink) const
{
    if (!isPosition(position))
        return false;
    // Compares with what the slot holds now, so saving an ink also moves what counts as default.
    if (ink.name() != slotNames().at(position - 1))
        return false;
    return ink.lab.withinTolerance(&m_slotLabs[position - 1], 0.1);
}

void PlusNColorInfo::saveSlotToSettings(int index)
{
    if (index < 0 || index >= SLOT_COUNT || index >= m_inks.size())
        return;
    const PlusNColor ink = m_inks.at(index);
    slotNames()[index] = ink.name();
    // The coordinates are taken over unconverted and labelled D50 and 2 degrees, whatever the
    // ink's own Lab value was made for.
    m_slotLabs[index]
        = ZVCT::LabColorValue(ink.lab.L(), ink.lab.a(), ink.lab.b(), kZVIlluminantD50, kZVObserver2Degree);
    // One arg call with all four texts replaces them in a single pass, so a name containing "%2"
    // is not mistaken for a placeholder.
    m_settings->setValue(settingsKey(index + 1),
        QStringLiteral("%1|%2_%3_%4")
            .arg(ink.name(), number6(ink.lab.L()), number6(ink.lab.a()), number6(ink.lab.b())));
}

void PlusNColorInfo::saveAllToSettings()
{
    for (int i = 0; i < SLOT_COUNT; ++i)
        saveSlotToSettings(i);
}

void PlusNColorInfo::copyFrom(const PlusNColorInfo& other)
{
    if (this == &other)
        return;
    // Slot names need no copying because they are shared.
    m_inks = other.m_inks;
    m_settingsKeyPrefix = other.m_settingsKeyPrefix;
    for (int i = 0; i < SLOT_COUNT; ++i)
        m_slotLabs[i] = other.m_slotLabs[i];
}

QString PlusNColorInfo::toString(const PlusNColor& ink)
{
    // The default orange ink becomes "Orange|68.02|43.06|68.15|1|2|50|50|1". The name is not
    // checked here, so it must satisfy isStorableName.
    return QStringList { ink.name(), number6(ink.lab.L()), number6(ink.lab.a()), number6(ink.lab.b()),
        ink.preserveGamut ? QStringLiteral("1") : QStringLiteral("0"), QString::number(ink.inkGenerationType),
        number6(ink.neutralAmount), number6(ink.hueLikeness), QString::number(ink.number()) }
        .join(QLatin1Char('|'));
}

PlusNColor PlusNColorInfo::fromString(const QString& text)
{
    const QStringList fields = text.split(QLatin1Char('|'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    // A "|" inside the name would make ten fields, and the text would be refused as a whole.
    if (fields.size() != 9)
        return PlusNColor();
    PlusNColor ink(
        fields.at(8).toInt(), fields.at(0), fields.at(1).toDouble(), fields.at(2).toDouble(), fields.at(3).toDouble());
    ink.preserveGamut = fields.at(4).toInt() != 0;
    const int type = fields.at(5).toInt();
    // Keeps the type within 0 to 3: -1 becomes the default 2, and 7 becomes 3.
    ink.inkGenerationType = type < 0 ? 2 : qMin(type, 3);
    ink.neutralAmount = fields.at(6).toDouble();
    ink.hueLikeness = fields.at(7).toDouble();
    return ink;
}

bool PlusNColorInfo::isStorableName(const QString& name)
{
    return !name.contains(QLatin1Char('|'));
}

QStringList& PlusNColorInfo::slotNames()
{
    // Translated once, on the first call; a later change of language does not alter the names.
    static QStringList names = builtInSlotNames();
    return names;
}

void PlusNColorInfo::resetSlotNamesForTests()
{
    // Only the shared names go back; existing objects keep their inks and slot colours, and the
    // settings stay as they are.
    slotNames() = builtInSlotNames();
}
