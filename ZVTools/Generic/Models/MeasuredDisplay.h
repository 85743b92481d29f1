// Which display a set of display readings was measured on, as the file that keeps them records it:
// its name and serial number, and its index as a hint. The record travels with the readings, so
// that a workflow opened another day finds its display again and no profile made from them goes
// onto a display they are not of.
#ifndef VELQUOR_MEASUREDDISPLAY_H
#define VELQUOR_MEASUREDDISPLAY_H

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class DisplayMeasurementInfo;
class DisplayProfileOptionsInfo;
struct DisplayEntry;

struct MeasuredDisplay {
    enum class Kind {
        // Readings measured here, on the display selected: nothing read says otherwise.
        Selected,
        // A file's record of the display.
        Recorded,
        // A file that keeps no record (written before there was one).
        Unrecorded,
        // A file whose record cannot be read; fault says why.
        Unreadable
    };
    Kind kind = Kind::Selected;
    QString name;
    QString serial;
    // The display's index when it was measured, -1 when not known.
    int index = -1;
    QString fault;
    // Measured by a run of this start, not read from a file: there is nothing to open again.
    bool measuredInThisStart = false;

    // The record of a display.
    static MeasuredDisplay of(const QString& name, const QString& serial, int index);
    // The record of a display a run of this start measured the readings on.
    static MeasuredDisplay ofThisRun(const QString& name, const QString& serial, int index);
    // The names of the record's attributes, for a reader that counts them in its file.
    static QStringList attributeNames();
    // The record in a file's attributes: Unrecorded without its keys, Unreadable when they are
    // there but cannot be the record of a display (an empty or overlong name, a control character)
    // or the file holds more than one (`repeated`: those of its names the file holds twice or more).
    // An index that is no small number is only a hint lost: the record is taken without it.
    static MeasuredDisplay fromAttributes(
        const QMap<QString, QString>& attributes, const QStringList& repeated = QStringList());
    // Adds the record's keys; a record of no display adds none.
    void addTo(QMap<QString, QString>& attributes) const;

    // The display among offered this record names: the same name (or the same with the number the
    // list adds to a second display of one name) and the same serial number; among several such,
    // the one at the recorded index. Null when there is none, and for a record of no display.
    const DisplayEntry* findIn(const QList<DisplayEntry>& offered) const;
    // Whether the record names that display.
    bool names(const DisplayEntry& display) const;
    // "Velquor Virtual 24 (serial VLQ2400001)".
    QString describe() const;
};

// What the page says of the readings in hand and the display selected (empty when the readings
// are of it): that they are of another display, and whether it is connected, or that their file
// does not say which display they are of.
QString measuredDisplayNote(const MeasuredDisplay& readings, const QString& selectedName, const QString& selectedSerial,
    const QList<DisplayEntry>& offered);
// Why no profile is made from the readings for the display selected; empty when it may be.
QString measuredDisplayRefusal(const MeasuredDisplay& readings, const QString& selectedName,
    const QString& selectedSerial, const QList<DisplayEntry>& offered);

// Both for the readings in hand and the display the options select, among the displays offered now.
QString measuredDisplayNote(const DisplayMeasurementInfo& readings, const DisplayProfileOptionsInfo& options);
QString measuredDisplayRefusal(const DisplayMeasurementInfo& readings, const DisplayProfileOptionsInfo& options);

#endif
