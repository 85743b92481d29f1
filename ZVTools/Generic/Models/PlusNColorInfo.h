// The four extra-ink slots of a printer workflow. Each slot has a default name and Lab colour
// that the user can redefine; the native settings store keeps them between runs under the keys
// "<prefix>+1" to "<prefix>+4" as "Name|L_a_b".
#ifndef VELQUOR_PLUSNCOLORINFO_H
#define VELQUOR_PLUSNCOLORINFO_H

#include <QList>
#include <QString>
#include <QStringList>

#include "LabColorValue.h"
#include "PlusNColor.h"

class QSettings;

class PlusNColorInfo {
public:
    static constexpr int SLOT_COUNT = 4;

    // Each constructor opens its own store under the edition's organisation and application
    // names and loads from it.
    PlusNColorInfo();
    explicit PlusNColorInfo(int settingsKeyPrefix);
    // Loads its own store, then takes the source's inks, prefix and slot colours.
    PlusNColorInfo(const PlusNColorInfo& other);
    // copyFrom, then all four slots are written to this object's store.
    PlusNColorInfo& operator=(const PlusNColorInfo& other);
    virtual ~PlusNColorInfo();

    // Slot names and colours from the store (built-in defaults for missing keys), then four
    // inks at their default generation parameters. Never writes to the store.
    void loadFromSettings();
    // A fresh store for the same organisation and application, then a load.
    void reloadSettings();

    // A copy of the ink at position 1 to 4; a default ink for any other position.
    PlusNColor plusNColor(int position) const;
    // Stores a copy at position 1 to 4 and saves that slot. False, with nothing changed, for
    // another position or for a name holding "|", which the stored text forms cannot carry.
    bool setPlusNColor(int position, const PlusNColor& ink);
    // Back to the slot's name and colour with default generation parameters; nothing is saved.
    void removePlusNColor(int position);
    // Whether the ink has the slot's exact name and a Lab colour within 0.1 of the slot's.
    bool isSlotDefault(int position, const PlusNColor& ink) const;

    // Index 0 to 3 (slot 1 to 4): the ink's name and colour become the slot's and are stored.
    void saveSlotToSettings(int index);
    void saveAllToSettings();
    // Inks, prefix and slot colours; the store stays and nothing is saved.
    void copyFrom(const PlusNColorInfo& other);

    int settingsKeyPrefix() const { return m_settingsKeyPrefix; }

    // Nine fields joined by "|": name, L*, a*, b*, preserve gamut (1/0), curve type, neutral
    // amount, hue likeness, number. A text of any other field count reads as a default ink.
    static QString toString(const PlusNColor& ink);
    static PlusNColor fromString(const QString& text);
    // An ink name the stored text forms can carry.
    static bool isStorableName(const QString& name);

    // The names of slots 1 to 4, shared by every set of the process and changed by every load
    // and slot save.
    static QStringList& slotNames();
    // Back to the built-in names, so a test starts from a fresh run.
    static void resetSlotNamesForTests();

private:
    void openSettings();
    QString settingsKey(int slot) const;

    int m_settingsKeyPrefix = -1;
    QList<PlusNColor> m_inks;
    ZVCT::LabColorValue m_slotLabs[SLOT_COUNT];
    QSettings* m_settings = nullptr;
};

#endif
