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
    const struct {
        const char* what;
        QMap<QString, QString> attributes;
        Kind kind;
        int index;
    } cases[] = {
        { "no record", { { QStringLiteral("WorkflowType"), QStringLiteral("1") } }, Kind::Unrecorded, -1 },
        { "a record",
            { { name, QStringLiteral("Velquor Virtual 24") }, { serial, QStringLiteral("VLQ2400001") },
                { index, QStringLiteral("1") } },
            Kind::Recorded, 1 },
        { "without serial or index", { { name, QStringLiteral("Velquor Virtual 24") } }, Kind::Recorded, -1 },
        { "a serial alone", { { serial, QStringLiteral("VLQ2400001") } }, Kind::Unreadable, -1 },
        { "an overlong name", { { name, QString(257, QLatin1Char('x')) } }, Kind::Unreadable, -1 },
        { "a newline in the name", { { name, QStringLiteral("Velquor\nVirtual") } }, Kind::Unreadable, -1 },
        { "a negative index", { { name, QStringLiteral("A") }, { index, QStringLiteral("-1") } }, Kind::Unreadable,
            -1 },
        { "an index past the bound", { { name, QStringLiteral("A") }, { index, QStringLiteral("99999999999") } },
            Kind::Unreadable, -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const MeasuredDisplay read = MeasuredDisplay::fromAttributes(c.attributes);
        EXPECT_EQ(read.kind, c.kind);
        EXPECT_EQ(read.index, c.index);
        EXPECT_EQ(read.fault.isEmpty(), c.kind != Kind::Unreadable);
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

} // namespace
