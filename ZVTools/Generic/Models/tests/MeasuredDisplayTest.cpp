// The record of the display readings were measured on: read from a file's attributes within its
// bounds, and found again among the displays offered by name and serial, the index a hint.
#include <gtest/gtest.h>

#include "MeasuredDisplay.h"
#include "TestDisplayEntry.h"

namespace {

TEST(MeasuredDisplay, ReadFromAFilesAttributes)
{
    using Kind = MeasuredDisplay::Kind;
    const QString name = QStringLiteral("MeasuredDisplayName");
    const QString serial = QStringLiteral("MeasuredDisplaySerial");
    const QString index = QStringLiteral("MeasuredDisplayIndex");
    const QMap<QString, QString> record { { name, QStringLiteral("Velquor Virtual 24") },
        { serial, QStringLiteral("VLQ2400001") }, { index, QStringLiteral("1") } };
    const auto withIndex = [&record, &index](const char* text) {
        QMap<QString, QString> damaged = record;
        damaged.insert(index, QString::fromLatin1(text));
        return damaged;
    };
    const struct {
        const char* what;
        QMap<QString, QString> attributes;
        QStringList repeated; // the record's names the file holds more than once
        Kind kind;
        int index;
    } cases[] = {
        { "no record", { { QStringLiteral("WorkflowType"), QStringLiteral("1") } }, {}, Kind::Unrecorded, -1 },
        { "a record", record, {}, Kind::Recorded, 1 },
        { "without serial or index", { { name, QStringLiteral("Velquor Virtual 24") } }, {}, Kind::Recorded, -1 },
        { "a serial alone", { { serial, QStringLiteral("VLQ2400001") } }, {}, Kind::Unreadable, -1 },
        { "an overlong name", { { name, QString(257, QLatin1Char('x')) } }, {}, Kind::Unreadable, -1 },
        { "a newline in the name", { { name, QStringLiteral("Velquor\nVirtual") } }, {}, Kind::Unreadable, -1 },
        // A damaged index loses only the hint: the name and serial still find the display.
        { "a negative index", withIndex("-1"), {}, Kind::Recorded, -1 },
        { "an index past the bound", withIndex("1024"), {}, Kind::Recorded, -1 },
        { "an index far past the bound", withIndex("99999999999"), {}, Kind::Recorded, -1 },
        { "an index with a fraction", withIndex("1.0"), {}, Kind::Recorded, -1 },
        { "an index no number", withIndex("one"), {}, Kind::Recorded, -1 },
        { "an empty index", withIndex(""), {}, Kind::Recorded, -1 },
        // Two records, read key by key, would name one display and hint at the other's place.
        { "two records", record, { name, serial }, Kind::Unreadable, -1 },
        { "a second index", record, { index }, Kind::Unreadable, -1 },
        { "other names twice", record, { QStringLiteral("WorkflowType") }, Kind::Recorded, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const MeasuredDisplay read = MeasuredDisplay::fromAttributes(c.attributes, c.repeated);
        EXPECT_EQ(read.kind, c.kind);
        EXPECT_EQ(read.index, c.index);
        EXPECT_EQ(read.fault.isEmpty(), c.kind != Kind::Unreadable);
        if (!c.repeated.isEmpty() && c.kind == Kind::Unreadable) {
            EXPECT_EQ(read.fault, QStringLiteral("the file holds more than one"));
        }
        // What is read is what is written back.
        QMap<QString, QString> written;
        read.addTo(written);
        if (c.kind == Kind::Recorded) {
            EXPECT_EQ(MeasuredDisplay::fromAttributes(written).describe(), read.describe());
        } else {
            EXPECT_TRUE(written.isEmpty());
        }
    }
}

TEST(MeasuredDisplay, FoundByNameAndSerialWithTheIndexAHintAmongEquals)
{
    const MeasuredDisplay second = MeasuredDisplay::of(QStringLiteral("Velquor Virtual 24"), QStringLiteral("S2"), 1);
    const struct {
        const char* what;
        QList<DisplayEntry> offered;
        int found; // the display id found, -1 for none
    } cases[] = {
        { "in its place", { testDisplay("Ordvane OA2512", "S1", 0), testDisplay("Velquor Virtual 24", "S2", 1) }, 1 },
        { "in another place", { testDisplay("Velquor Virtual 24", "S2", 0), testDisplay("Ordvane OA2512", "S1", 1) },
            0 },
        { "only its name", { testDisplay("Ordvane OA2512", "S1", 0), testDisplay("Velquor Virtual 24", "S3", 1) }, -1 },
        { "only its serial", { testDisplay("Ordvane OA2512", "S2", 1) }, -1 },
        // Two alike (no serial of their own): the one at its index; the list numbers the second name.
        { "among equals", { testDisplay("Velquor Virtual 24", "S2", 0), testDisplay("Velquor Virtual 24(2)", "S2", 1) },
            1 },
        { "among equals, its index gone",
            { testDisplay("Velquor Virtual 24", "S2", 0), testDisplay("Velquor Virtual 24(2)", "S2", 2) }, 0 },
        { "none", {}, -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DisplayEntry* found = second.findIn(c.offered);
        EXPECT_EQ(found ? found->displayId : -1, c.found);
    }
    EXPECT_EQ(MeasuredDisplay().findIn({ testDisplay("Velquor Virtual 24", "", 0) }), nullptr)
        << "no record names none";
}

// Create's refusal says what the user can do: readings opened from a file (a workflow's, a
// profile's) are opened again, readings a run of this start measured are made into the profile
// again; the readings' own display selected is no refusal.
TEST(MeasuredDisplay, TheRefusalOfAnotherDisplaysReadingsSaysWhatToDoAgain)
{
    const QString monitor = QStringLiteral("Ordvane OA2512");
    const QList<DisplayEntry> both { testDisplay("Ordvane OA2512", "S1", 0), testDisplay("Velquor Virtual 24", "S2", 1) };
    const QList<DisplayEntry> monitorOnly { testDisplay("Ordvane OA2512", "S1", 0) };
    const MeasuredDisplay opened = MeasuredDisplay::of(QStringLiteral("Velquor Virtual 24"), QStringLiteral("S2"), 1);
    const MeasuredDisplay measured
        = MeasuredDisplay::ofThisRun(QStringLiteral("Velquor Virtual 24"), QStringLiteral("S2"), 1);
    const struct {
        const char* what;
        MeasuredDisplay readings;
        QString selected;
        QList<DisplayEntry> offered;
        const char* refusal;
    } cases[] = {
        { "opened, another display selected", opened, monitor, both,
            "The profile is not made: its readings were measured on Velquor Virtual 24 (serial S2), not on Ordvane "
            "OA2512, the display selected. Select it and open them again, or measure Ordvane OA2512." },
        { "opened, their display gone", opened, monitor, monitorOnly,
            "The profile is not made: its readings were measured on Velquor Virtual 24 (serial S2), which is not "
            "connected, and a profile made from them would be wrong for Ordvane OA2512. Connect it and open them "
            "again, or measure Ordvane OA2512." },
        { "measured, another display selected", measured, monitor, both,
            "The profile is not made: its readings were measured on Velquor Virtual 24 (serial S2), not on Ordvane "
            "OA2512, the display selected. Select it and create the profile again, or measure Ordvane OA2512." },
        { "measured, their display gone", measured, monitor, monitorOnly,
            "The profile is not made: its readings were measured on Velquor Virtual 24 (serial S2), which is not "
            "connected, and a profile made from them would be wrong for Ordvane OA2512. Connect it and create the "
            "profile again, or measure Ordvane OA2512." },
        { "measured, their display selected", measured, QStringLiteral("Velquor Virtual 24"), both, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString serial = c.selected == monitor ? QStringLiteral("S1") : QStringLiteral("S2");
        EXPECT_EQ(measuredDisplayRefusal(c.readings, c.selected, serial, c.offered), QString::fromUtf8(c.refusal));
    }
    // What a file keeps of a run's record reads back as a file's.
    QMap<QString, QString> written;
    measured.addTo(written);
    EXPECT_FALSE(MeasuredDisplay::fromAttributes(written).measuredInThisStart);
    EXPECT_FALSE(MeasuredDisplay::ofThisRun(QString(), QString(), 0).measuredInThisStart) << "no display, no record";
}

} // namespace
