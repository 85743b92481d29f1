// What the program itself last left in one monitor, kept in the user's own folder: the tables it
// wrote to each preset, and the preset and uniformity switch it set. The monitor answers no reads
// of them, so a cancelled run puts back what is kept here, or the factory state where nothing is.
#pragma once

#include <QByteArray>
#include <QString>

#include "CalibrationState.h"

namespace ColorCalibration {

class MonitorRecord {
public:
    // Process-wide; empty (the default) keeps nothing.
    static void setFolder(const QString& folder);
    static QString folder();

    explicit MonitorRecord(const QString& serial);
    // False for a serial that cannot name a file, or without a folder: nothing is read or kept.
    bool isUsable() const { return !_folder.isEmpty(); }

    // The tables last kept for the preset; false when none were, or the file is not one of this
    // monitor's or cannot be read (with a line that says so).
    bool tables(int preset, CalibrationState& into) const;
    // The state's matrix and six tables, with its colour space and uniformity switch: the tables
    // the monitor took. They are marked as what the monitor holds (see held()).
    bool keepTables(int preset, CalibrationState& from) const;
    // Whether the kept tables are still what the program last left in the monitor: the mark
    // keepTables writes names the tables file byte for byte, and a write whose end is not known
    // takes it away first. A record of an earlier build has no mark.
    bool held(int preset) const;
    // The kept tables are what the monitor holds now (the program has just sent them).
    bool markHeld(int preset) const;
    // Before tables go out that the record may not end up describing; false when the mark stays.
    bool forgetHeld(int preset) const;
    bool switches(int& preset, bool& uniformity) const;
    bool keepSwitches(int preset, bool uniformity) const;

    // The record's files of one preset as they are, to put back byte for byte after a run that
    // ended early; absent ones are removed again.
    struct Files {
        bool hasTables = false;
        QByteArray tables;
        bool hasSwitches = false;
        QByteArray switches;
        bool hasHeld = false;
        QByteArray held;
    };
    Files files(int preset) const;
    // Without withHeld the mark is not put back: the monitor may no longer hold the kept tables.
    bool restoreFiles(int preset, const Files& files, bool withHeld = true) const;

    // "preset <5|6|7>\nuniformity <0|1>\n" and nothing else.
    static bool parseSwitches(const QByteArray& text, int& preset, bool& uniformity);
    static QByteArray switchesText(int preset, bool uniformity);
    static constexpr qint64 kMaxSwitchesSize = 64;
    // Six tables of a few thousand entries are some 100 KB.
    static constexpr qint64 kMaxTablesSize = 1 << 20;
    static constexpr qint64 kMaxHeldSize = 128;
    // "tables <SHA-256 of the tables file in hex>\n".
    static QByteArray heldText(const QByteArray& tables);

private:
    QString tablesPath(int preset) const;
    QString switchesPath() const;
    QString heldPath(int preset) const;
    bool makeFolder() const;

    QString _serial;
    QString _folder;
};

} // namespace ColorCalibration
