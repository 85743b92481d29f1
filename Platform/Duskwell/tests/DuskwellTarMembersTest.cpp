// The update archive's headers, read before tar unpacks it: one valid archive, changed one header
// at a time.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QProcess>

#include "TarMembers.h"

namespace {

// One header and the data behind it. The defaults describe a regular file with GNU magic and mode
// 0644, so a case sets just the field it is about. The constructor is not explicit, which lets the
// tables write members as brace lists such as { "current", '2' }.
struct Member {
    Member(const QByteArray& memberName, char memberType = '0', const QByteArray& memberBody = QByteArray())
        : name(memberName)
        , type(memberType)
        , body(memberBody)
    {
    }
    QByteArray name;
    char type = '0';
    QByteArray body;
    int mode = 0644;
    // The explicit length keeps the closing NUL, since the reader compares all eight bytes.
    QByteArray magic = QByteArray("ustar  \0", 8);
    QByteArray prefix;
    // The size field as written; empty for the body's length in octal.
    QByteArray sizeField;
};

// Builds a 512-byte header whose checksum matches whatever the member holds, even a bad size or
// magic, so the reader gets past the checksum to the fault being tested. Every replacement has the
// length of what it replaces; otherwise the later fields would shift.
QByteArray header(const Member& m)
{
    QByteArray block(512, '\0');
    block.replace(0, qMin(100, m.name.size()), m.name.left(100));
    block.replace(100, 8, QByteArray::number(m.mode, 8).rightJustified(7, '0') + '\0');
    block.replace(108, 8, QByteArray("0000000\0", 8));
    block.replace(116, 8, QByteArray("0000000\0", 8));
    // The length goes in as eleven octal digits and a NUL: kFile's 21 bytes become 00000000025. A
    // sizeField is instead written as given, then padded with NULs or cut to twelve bytes.
    const QByteArray size
        = m.sizeField.isEmpty() ? QByteArray::number(m.body.size(), 8).rightJustified(11, '0') + '\0' : m.sizeField;
    block.replace(124, 12, size.leftJustified(12, '\0', true));
    block.replace(136, 12, QByteArray("00000000000\0", 12));
    block[156] = m.type;
    block.replace(257, 8, m.magic.leftJustified(8, '\0', true));
    block.replace(345, qMin(155, m.prefix.size()), m.prefix.left(155));
    // The sum is taken with the checksum field read as eight spaces, as the reader does, so the
    // spaces must be in place before the loop and the other fields already written.
    block.replace(148, 8, QByteArray(8, ' '));
    unsigned sum = 0;
    for (char c : block)
        sum += static_cast<unsigned char>(c);
    // Six digits are always enough: 512 bytes of 255 add up to 130560, which is 377000 in octal.
    block.replace(148, 8, QByteArray::number(sum, 8).rightJustified(6, '0') + QByteArray("\0 ", 2));
    return block;
}

QByteArray padded(const QByteArray& body)
{
    // The outer remainder keeps a full block from gaining another: 21 bytes get 491 zeros, while 0
    // or 512 bytes get none.
    return body + QByteArray((512 - body.size() % 512) % 512, '\0');
}

// With ended false the bytes stop after the last member's padding, without the two zero blocks.
QByteArray archive(const QList<Member>& members, bool ended = true)
{
    QByteArray bytes;
    for (const Member& m : members)
        bytes += header(m) + padded(m.body);
    return ended ? bytes + QByteArray(1024, '\0') : bytes;
}

// A record's length counts its own digits, so it is searched for upwards. For path=xy the text is
// 9 bytes: 10 fails because two digits make 11, and 11 fits, giving "11 path=xy\n".
QByteArray paxRecord(const QByteArray& key, const QByteArray& value)
{
    const QByteArray text = " " + key + "=" + value + "\n";
    int length = text.size() + 1;
    while (QByteArray::number(length).size() + text.size() != length)
        ++length;
    return QByteArray::number(length) + text;
}

// The archive as gzip writes it, as a feed that serves a .tar.gz would.
QByteArray gzipped(const QByteArray& bytes)
{
    QProcess gzip;
    gzip.start(QStringLiteral("gzip"), { QStringLiteral("-c"), QStringLiteral("-n") });
    // An empty result would pass the reader as an empty archive, so without gzip the size
    // assertion in the refusal test fails first.
    if (!gzip.waitForStarted())
        return QByteArray();
    gzip.write(bytes);
    // gzip finishes only at the end of its input; with the channel left open, waitForFinished
    // would run into its timeout.
    gzip.closeWriteChannel();
    gzip.waitForFinished();
    return gzip.readAllStandardOutput();
}

// Bytes gzip cannot make shorter, so that its output passes a tar block.
QByteArray noise(int size)
{
    QByteArray bytes(size, '\0');
    // The fixed seed gives the same bytes on every run. It must not be zero, as shifts and
    // exclusive-ors would then yield zeros forever.
    quint32 state = 2463534242u;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = char(state);
    }
    return bytes;
}

// Takes a copy because QBuffer needs a modifiable array. An open QBuffer is also seekable, which
// the reader demands before it looks at any byte.
bool read(QByteArray bytes, QString* failure)
{
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    return Duskwell::archiveHoldsOnlyPlainMembers(device, failure);
}

const Member kFolder { "docs/", '5' };
const Member kFile { "docs/update.deb", '0', "!<arch>\ndebian-binary" };

TEST(DuskwellTarMembersTest, FilesAndFoldersInGnuUstarAndPaxHeadersAreTaken)
{
    Member posix = kFile;
    posix.magic = QByteArray("ustar\0" "00", 8);
    posix.name = "update.deb";
    posix.prefix = "docs";
    Member base256 = kFile;
    // Twelve bytes: the 0x80 marker, ten zeros and 21 in the last byte, which the reader adds up
    // to 21.
    base256.sizeField = QByteArray(1, char(0x80)) + QByteArray(10, '\0') + char(kFile.body.size());
    // At 305 bytes it cannot fit the header's 100-byte name field, so it has to travel in an L
    // member or a pax path record.
    const QByteArray longName = "docs/" + QByteArray(300, 'n');
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        { "GNU", archive({ kFolder, kFile }) },
        { "ustar with a prefix", archive({ kFolder, posix }) },
        { "a size in base 256", archive({ base256 }) },
        { "GNU long name", archive({ { "././@LongLink", 'L', longName + '\0' }, kFile }) },
        { "pax path and size", archive({ { "PaxHeader", 'x', paxRecord("path", longName) + paxRecord("mtime", "1.5") },
                                   kFile }) },
        { "no end blocks", archive({ kFile }, false) },
        { "nothing at all", QByteArray() },
        // tar stops at the first block of zeros too.
        { "anything after the end", archive({ kFile }) + header({ "link", '2' }) },
    };
    for (const auto& c : cases) {
        QString failure;
        EXPECT_TRUE(read(c.bytes, &failure)) << c.name << ": " << failure.toStdString();
    }
}

TEST(DuskwellTarMembersTest, AnythingElseIsRefusedWithItsReason)
{
    const QString damaged = QStringLiteral("A header of the update's archive is damaged.");
    const QString cut = QStringLiteral("The update's archive is cut short.");
    const QString extended = QStringLiteral("The update's archive has an extended header tar may read otherwise.");
    const QString compressed = QStringLiteral("The update's archive is compressed with %1, not a plain tar archive.");
    QByteArray badChecksum = archive({ kFile });
    // Turns the d of "docs/" into D after the checksum was written, so the sum is 32 less than the
    // stored one.
    badChecksum[0] = 'D';
    Member v7 = kFile;
    v7.magic = QByteArray();
    Member badSize = kFile;
    badSize.sizeField = "12x";
    Member posixOutside = kFile;
    posixOutside.magic = QByteArray("ustar\0" "00", 8);
    posixOutside.name = "update.deb";
    posixOutside.prefix = "docs/..";
    Member setgid = kFile;
    setgid.mode = 02755;
    // One header block and one data block. Cutting at 300 ends inside the header; cutting at 520
    // leaves 8 of the 512 data bytes the reader must skip.
    const QByteArray whole = archive({ kFile }, false);
    QList<Member> many;
    // Inclusive again: 10001 members, the last of which is refused.
    for (int i = 0; i <= Duskwell::kMostArchiveMembers; ++i)
        many.append({ "f" + QByteArray::number(i), '0' });
    const struct {
        const char* name;
        QByteArray bytes;
        QString failure;
    } cases[] = {
        { "a bad checksum", badChecksum, damaged },
        { "no ustar magic", archive({ v7 }), QStringLiteral("The update's archive is not a ustar, GNU or pax archive.") },
        { "a size that is no number", archive({ badSize }), damaged },
        { "a folder with data", archive({ { "docs/", '5', "x" } }), damaged },
        { "a header cut short", whole.left(300), cut },
        { "data cut short", whole.left(512 + 8), cut },
        { "a symbolic link", archive({ { "current", '2' } }),
            QStringLiteral("The member \"current\" is a symbolic link, not a file or a folder.") },
        { "a global pax header", archive({ { "pax_global_header", 'g', paxRecord("comment", "x") }, kFile }),
            QStringLiteral("The member \"pax_global_header\" is of type 0x67, not a file or a folder.") },
        { "a set-group-ID file", archive({ setgid }),
            QStringLiteral("The member \"docs/update.deb\" is set-user-ID or set-group-ID.") },
        { "no name", archive({ { "", '0' } }), QStringLiteral("A member of the update has no name.") },
        { "a control character in a name", archive({ { "../\x1b[2J", '0' } }),
            QStringLiteral("The member \"../?[2J\" reaches out of its folder (\"..\").") },
        { "a ustar prefix outside", archive({ posixOutside }),
            QStringLiteral("The member \"docs/../update.deb\" reaches out of its folder (\"..\").") },
        { "a long name with nothing after it", archive({ { "././@LongLink", 'L', "x\0" } }),
            QStringLiteral("The update's archive ends inside a member's headers.") },
        { "a long name too long", archive({ { "././@LongLink", 'L', QByteArray(5000, 'n') }, kFile }),
            QStringLiteral("A header of the update's archive is longer than 4097 bytes.") },
        { "a pax record of the wrong length", archive({ { "PaxHeader", 'x', "99 path=x\n" }, kFile }), extended },
        { "a pax record with no key", archive({ { "PaxHeader", 'x', paxRecord("", "x") }, kFile }), extended },
        { "a pax sparse map", archive({ { "PaxHeader", 'x', paxRecord("GNU.sparse.map", "0,1") }, kFile }), extended },
        { "a pax size past the end", archive({ { "PaxHeader", 'x', paxRecord("size", "999999999999") }, kFile }), cut },
        { "a gzip archive", gzipped(archive({ kFile })), compressed.arg(QStringLiteral("gzip")) },
        { "a gzip archive past a block", gzipped(archive({ { "noise", '0', noise(4096) } })),
            compressed.arg(QStringLiteral("gzip")) },
        { "a bzip2 archive", QByteArray("BZh91AY&SY"), compressed.arg(QStringLiteral("bzip2")) },
        { "an xz archive", QByteArray("\xfd\x37zXZ\0\0\x04", 8), compressed.arg(QStringLiteral("xz")) },
        { "a zstd archive", QByteArray("\x28\xb5\x2f\xfd\x24", 5), compressed.arg(QStringLiteral("zstd")) },
        { "a raw lzma archive", QByteArray("\x5d\0\0\x80\0\xff\xff\xff", 8), compressed.arg(QStringLiteral("lzma")) },
        { "an lzip archive", QByteArray("LZIP\x01\x0c", 6), compressed.arg(QStringLiteral("lzip")) },
        { "a compress archive", QByteArray("\x1f\x9d\x90", 3), compressed.arg(QStringLiteral("compress")) },
        { "an lzop archive", QByteArray("\x89LZO\0\r\n\x1a\n", 9), compressed.arg(QStringLiteral("lzop")) },
        { "too many members", archive(many),
            QStringLiteral("The update's archive holds more than %1 members.").arg(Duskwell::kMostArchiveMembers) },
    };
    // Makes sure the noise case really fills the first block. There a reader without the
    // compression check would reach the checksum and call the header damaged, not cut short.
    ASSERT_GT(gzipped(archive({ { "noise", '0', noise(4096) } })).size(), 512);
    for (const auto& c : cases) {
        QString failure;
        EXPECT_FALSE(read(c.bytes, &failure)) << c.name;
        EXPECT_EQ(failure, c.failure) << c.name;
    }
}

} // namespace
