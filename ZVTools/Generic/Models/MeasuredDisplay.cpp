/*
 * Records which display a set of readings came from, keeps that record in a file's attributes, and
 * decides whether a profile may be made for the display now selected. A record is built from given
 * values by of and ofThisRun, or from a file by fromAttributes, which reads the keys addTo writes.
 * The method names is the one test of identity, and findIn and both message functions rest on it.
 * The message functions work on plain values; two thin overloads feed them from the measurement,
 * the options and the current display list.
 */
#include "MeasuredDisplay.h"

#include <algorithm>

#include <QCoreApplication>
#include <QRegularExpression>

#include "DisplayEntry.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplaySelector.h"

namespace {

// These strings are the format of the stored record: under other keys, the records in existing
// files would read as Unrecorded.
const QString kNameKey = QStringLiteral("MeasuredDisplayName");
const QString kSerialKey = QStringLiteral("MeasuredDisplaySerial");
const QString kIndexKey = QStringLiteral("MeasuredDisplayIndex");

// A display's name or serial number as a display list gives them holds a few dozen characters.
constexpr int kLongestText = 256;
// A hint among a handful of displays.
constexpr int kLargestIndex = 1023;

QString tr(const char* text)
{
    return QCoreApplication::translate("MeasuredDisplay", text);
}

// Why the text cannot be a display's name or serial number; empty when it can.
QString textFault(const QString& what, const QString& text)
{
    if (text.size() > kLongestText)
        return tr("its %1 is longer than %2 characters").arg(what).arg(kLongestText);
    // Other_Format covers invisible characters such as zero-width joiners and direction marks,
    // which could make two names look alike or reorder the text of a message.
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return tr("its %1 holds a control character").arg(what);
    return QString();
}

// The name without the number the display list adds to a second display of the same name.
QString baseName(const QString& name)
{
    // Only digits in brackets at the very end are taken off: "A24(2)" becomes "A24", while
    // "A24(2)x" stays as it is.
    static const QRegularExpression numbered(QStringLiteral("\\(\\d+\\)$"));
    QString base = name;
    base.remove(numbered);
    return base;
}

} // namespace

MeasuredDisplay MeasuredDisplay::of(const QString& name, const QString& serial, int index)
{
    MeasuredDisplay record;
    // Without a name there is no display to record, so the kind is Selected and addTo writes
    // nothing, even when a serial number was given.
    record.kind = name.isEmpty() ? Kind::Selected : Kind::Recorded;
    record.name = name;
    record.serial = serial;
    // 1023 is kept, while 1024 and negative numbers become -1. fromAttributes relies on this to
    // bound the number it reads.
    record.index = index >= 0 && index <= kLargestIndex ? index : -1;
    return record;
}

MeasuredDisplay MeasuredDisplay::ofThisRun(const QString& name, const QString& serial, int index)
{
    MeasuredDisplay record = of(name, serial, index);
    record.measuredInThisStart = record.kind == Kind::Recorded;
    return record;
}

QStringList MeasuredDisplay::attributeNames()
{
    return { kNameKey, kSerialKey, kIndexKey };
}

MeasuredDisplay MeasuredDisplay::fromAttributes(const QMap<QString, QString>& attributes, const QStringList& repeated)
{
    MeasuredDisplay record;
    const QStringList names = attributeNames();
    // A single key is enough to count as a record: a file with only a serial number gets past this
    // test and ends as Unreadable, because it names no display.
    const bool any = std::any_of(
        names.begin(), names.end(), [&attributes](const QString& key) { return attributes.contains(key); });
    if (!any) {
        record.kind = Kind::Unrecorded;
        return record;
    }
    auto unreadable = [&record](const QString& why) {
        // Starting again from a blank record keeps half-read values out of an Unreadable one.
        record = MeasuredDisplay();
        record.kind = Kind::Unreadable;
        record.fault = why;
        return record;
    };
    // Read key by key, two records would give the name of one and the index of the other.
    for (const QString& key : names)
        if (repeated.contains(key))
            return unreadable(tr("the file holds more than one"));
    const QString name = attributes.value(kNameKey);
    // A missing serial key reads as an empty string and is no fault; the record then matches only
    // displays whose serial number is empty too.
    const QString serial = attributes.value(kSerialKey);
    if (name.trimmed().isEmpty())
        return unreadable(tr("it names no display"));
    for (const QString& fault : { textFault(tr("name"), name), textFault(tr("serial number"), serial) })
        if (!fault.isEmpty())
            return unreadable(fault);
    // The name and serial find the display; a damaged index only loses the hint among equals.
    bool number = false;
    const int index = attributes.value(kIndexKey).toInt(&number);
    // A missing index or "2x" fails toInt and gives -1; "5000" parses, and of turns it into -1.
    record = of(name, serial, number ? index : -1);
    return record;
}

void MeasuredDisplay::addTo(QMap<QString, QString>& attributes) const
{
    if (kind != Kind::Recorded)
        return;
    attributes.insert(kNameKey, name);
    attributes.insert(kSerialKey, serial);
    // An unknown index is left out, and fromAttributes reads the missing key back as -1.
    if (index >= 0)
        attributes.insert(kIndexKey, QString::number(index));
}

bool MeasuredDisplay::names(const DisplayEntry& display) const
{
    // The serial number has to match exactly. Stripping both names lets a record of "A24(2)" match
    // "A24" and "A24(1)" alike, so several displays can match, and findIn uses the index to
    // choose.
    return kind == Kind::Recorded && display.serialNumber == serial
        && (display.name == name || baseName(display.name) == baseName(name));
}

// The result points into offered, so it is valid only while that list lives unchanged.
const DisplayEntry* MeasuredDisplay::findIn(const QList<DisplayEntry>& offered) const
{
    const DisplayEntry* found = nullptr;
    for (const DisplayEntry& display : offered) {
        if (!names(display))
            continue;
        // With matches at ids 0 and 1, a recorded index of 1 returns the second; an index of 4
        // equals neither, and the first match is returned.
        if (display.displayId == index)
            return &display;
        if (!found)
            found = &display;
    }
    return found;
}

QString MeasuredDisplay::describe() const
{
    return serial.isEmpty() ? name : tr("%1 (serial %2)").arg(name, serial);
}

namespace {

bool namesSelected(const MeasuredDisplay& readings, const QString& selectedName, const QString& selectedSerial)
{
    DisplayEntry selected;
    selected.name = selectedName;
    selected.serialNumber = selectedSerial;
    return readings.names(selected);
}

} // namespace

QString measuredDisplayNote(const MeasuredDisplay& readings, const QString& selectedName, const QString& selectedSerial,
    const QList<DisplayEntry>& offered)
{
    switch (readings.kind) {
    case MeasuredDisplay::Kind::Selected:
        return QString();
    case MeasuredDisplay::Kind::Unrecorded:
        return tr("The file of these readings does not say which display they were measured on: they are taken as "
                  "readings of %1, the display selected.")
            .arg(selectedName);
    case MeasuredDisplay::Kind::Unreadable:
        // Both texts go in through one arg call, so a "%2" inside the first is not taken for a
        // placeholder.
        return tr("The file of these readings says which display they were measured on in a record that cannot be "
                  "read (%1): they are taken as readings of %2, the display selected.")
            .arg(readings.fault, selectedName);
    case MeasuredDisplay::Kind::Recorded:
        break;
    }
    // Compared before the list is searched, so readings of the selected display get no note even
    // when the list does not hold it.
    if (namesSelected(readings, selectedName, selectedSerial))
        return QString();
    if (!readings.findIn(offered))
        return tr("These readings were measured on %1, which is not connected: no profile is made from them for %2.")
            .arg(readings.describe(), selectedName);
    return tr("These readings were measured on %1, not on %2, the display selected.")
        .arg(readings.describe(), selectedName);
}

QString measuredDisplayRefusal(const MeasuredDisplay& readings, const QString& selectedName,
    const QString& selectedSerial, const QList<DisplayEntry>& offered)
{
    // Unrecorded and Unreadable readings get a note but no refusal: only a known mismatch stops
    // the profile.
    if (readings.kind != MeasuredDisplay::Kind::Recorded || namesSelected(readings, selectedName, selectedSerial))
        return QString();
    // Readings a run of this start measured were never opened: the profile is what is made again.
    if (!readings.findIn(offered))
        return (readings.measuredInThisStart
                ? tr("The profile is not made: its readings were measured on %1, which is not connected, and a "
                     "profile made from them would be wrong for %2. Connect it and create the profile again, or "
                     "measure %2.")
                : tr("The profile is not made: its readings were measured on %1, which is not connected, and a "
                     "profile made from them would be wrong for %2. Connect it and open them again, or measure %2."))
            .arg(readings.describe(), selectedName);
    // The brackets around the choice make arg apply to whichever text is picked, and it fills
    // every place where %2 stands.
    return (readings.measuredInThisStart
            ? tr("The profile is not made: its readings were measured on %1, not on %2, the display selected. Select "
                 "it and create the profile again, or measure %2.")
            : tr("The profile is not made: its readings were measured on %1, not on %2, the display selected. Select "
                 "it and open them again, or measure %2."))
        .arg(readings.describe(), selectedName);
}

namespace {

// The displays the page offers a button for.
QList<DisplayEntry> offeredDisplays()
{
    return DisplaySelector::getInstance()->getDisplays();
}

} // namespace

QString measuredDisplayNote(const DisplayMeasurementInfo& readings, const DisplayProfileOptionsInfo& options)
{
    // The display list is fetched anew for each call and lasts until the inner call returns; only
    // a string comes out, so no pointer into the list outlives it.
    return measuredDisplayNote(
        readings.measuredOn(), options.displayName, options.displaySerialNumber, offeredDisplays());
}

QString measuredDisplayRefusal(const DisplayMeasurementInfo& readings, const DisplayProfileOptionsInfo& options)
{
    return measuredDisplayRefusal(
        readings.measuredOn(), options.displayName, options.displaySerialNumber, offeredDisplays());
}
