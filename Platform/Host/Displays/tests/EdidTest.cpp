#include <gtest/gtest.h>

#include <functional>

#include "Host/Edid.h"
#include "Instruments/VirtualScene.h"

namespace {

using Host::Edid;

QByteArray bytesOf(const std::vector<uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
}

Instruments::SceneIdentity simulatedMonitor()
{
    return *Instruments::defaultScene("/f").display(0)->identity;
}

// Sets the checksum again after a change, so only the change makes the block invalid.
void seal(QByteArray& edid)
{
    unsigned sum = 0;
    for (int i = 0; i < 127; ++i)
        sum += quint8(edid[i]);
    edid[127] = char((256 - sum % 256) % 256);
}

TEST(EdidTest, ReadsWhatTheSceneMakes)
{
    const Edid edid = Edid::parse(bytesOf(Instruments::makeEdid(simulatedMonitor())));
    ASSERT_TRUE(edid.isValid());
    EXPECT_EQ(edid.manufacturerCode(), QStringLiteral("ODV"));
    EXPECT_EQ(edid.productCode(), 0x2512);
    EXPECT_EQ(edid.serialNumber(), 2512001u);
    EXPECT_EQ(edid.week(), 12);
    EXPECT_EQ(edid.year(), 2026);
    // The descriptor holds 13 bytes of the name.
    EXPECT_EQ(edid.monitorName(), QStringLiteral("Ordvane OA251"));
    EXPECT_EQ(edid.serialText(), QStringLiteral("SIM2512001"));

    Instruments::SceneIdentity other = simulatedMonitor();
    other.name = "VQ 24";
    other.serialText.clear();
    other.manufacturer = "ZZA";
    const Edid second = Edid::parse(bytesOf(Instruments::makeEdid(other)));
    ASSERT_TRUE(second.isValid());
    EXPECT_EQ(second.monitorName(), QStringLiteral("VQ 24"));
    EXPECT_TRUE(second.serialText().isEmpty());
    EXPECT_EQ(second.manufacturerCode(), QStringLiteral("ZZA"));
}

TEST(EdidTest, RefusesMalformedBlocksAndCleansTexts)
{
    const QByteArray good = bytesOf(Instruments::makeEdid(simulatedMonitor()));
    struct Case {
        const char* what;
        std::function<void(QByteArray&)> change;
        bool valid;
    };
    const Case cases[] = {
        { "empty", [](QByteArray& e) { e.clear(); }, false },
        { "cut", [](QByteArray& e) { e.truncate(127); }, false },
        { "extension blocks after the base", [](QByteArray& e) { e.append(QByteArray(128, 0)); }, true },
        { "header",
            [](QByteArray& e) {
                e[7] = 1;
                seal(e);
            },
            false },
        { "checksum", [](QByteArray& e) { e[127] = char(e[127] + 1); }, false },
        { "version 2",
            [](QByteArray& e) {
                e[18] = 2;
                seal(e);
            },
            false },
        { "letter 0",
            [](QByteArray& e) {
                e[9] = char(quint8(e[9]) & 0xe0);
                seal(e);
            },
            false },
        { "letter 27",
            [](QByteArray& e) {
                e[9] = char((quint8(e[9]) & 0xe0) | 27);
                seal(e);
            },
            false },
        { "reserved bit",
            [](QByteArray& e) {
                e[8] = char(quint8(e[8]) | 0x80);
                seal(e);
            },
            false },
    };
    for (const Case& c : cases) {
        QByteArray edid = good;
        c.change(edid);
        const Edid read = Edid::parse(edid);
        EXPECT_EQ(read.isValid(), c.valid) << c.what;
        if (!read.isValid()) {
            EXPECT_TRUE(read.manufacturerCode().isEmpty()) << c.what;
            EXPECT_TRUE(read.monitorName().isEmpty()) << c.what;
            EXPECT_EQ(read.productCode(), 0) << c.what;
            EXPECT_EQ(read.year(), 0) << c.what;
        }
    }

    // A model year (week 0xff), a name of unprintable bytes without its line feed, a second
    // name descriptor, and a timing descriptor whose bytes look like a name.
    QByteArray odd = good;
    odd[16] = char(0xff);
    const char name[13] = { 'A', 1, char(0xc3), char(0xa9), 'b', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ' };
    odd.replace(77, 13, QByteArray(name, 13));
    odd[108 + 3] = char(0xfc);
    odd.replace(108 + 5, 3, "XYZ");
    odd[57] = char(0xff);
    seal(odd);
    const Edid read = Edid::parse(odd);
    ASSERT_TRUE(read.isValid());
    EXPECT_EQ(read.week(), 0);
    EXPECT_EQ(read.year(), 2026);
    EXPECT_EQ(read.monitorName(), QStringLiteral("A---b"));
    EXPECT_EQ(read.serialText(), QStringLiteral("SIM2512001"));
}

} // namespace
