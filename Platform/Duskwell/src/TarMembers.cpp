#include "TarMembers.h"

#include <QByteArray>
#include <QList>

#include <sys/stat.h>

namespace Duskwell {

namespace {

constexpr int kBlock = 512;

// Offsets and widths of a ustar header's fields.
struct Field {
    int offset;
    int width;
};
constexpr Field kName { 0, 100 };
constexpr Field kMode { 100, 8 };
constexpr Field kSize { 124, 12 };
constexpr Field kChecksum { 148, 8 };
constexpr int kTypeFlag = 156;
constexpr Field kMagic { 257, 8 };
constexpr Field kPrefix { 345, 155 };

// The pax records GNU tar reads as this reader does; any other (sparse maps, a file type of its own)
// could make tar see a member this reader never saw.
const QList<QByteArray> kKnownExtendedKeys { "path", "linkpath", "size", "mtime", "atime", "ctime", "uid", "gid",
    "uname", "gname", "comment", "charset", "hdrcharset" };

// Compressions tar recognises by their first bytes and would unpack unseen by this reader.
const struct {
    QByteArray magic;
    const char* name;
} kCompressions[] = {
    { QByteArray("\x1f\x8b", 2), "gzip" },
    { QByteArray("BZh", 3), "bzip2" },
    { QByteArray("\xfd\x37zXZ\0", 6), "xz" },
    { QByteArray("\x28\xb5\x2f\xfd", 4), "zstd" },
    { QByteArray("\x5d\0\0", 3), "lzma" },
    { QByteArray("LZIP", 4), "lzip" },
    { QByteArray("\x1f\x9d", 2), "compress" },
    { QByteArray("\x89LZO", 4), "lzop" },
};

QByteArray field(const QByteArray& header, Field f)
{
    const QByteArray raw = header.mid(f.offset, f.width);
    const int end = raw.indexOf('\0');
    return end < 0 ? raw : raw.left(end);
}

// An octal number padded with spaces or NULs, or GNU's base-256 form; -1 when it is neither.
qint64 number(const QByteArray& header, Field f)
{
    const QByteArray raw = header.mid(f.offset, f.width);
    const auto first = static_cast<unsigned char>(raw.at(0));
    if (first == 0x80) {
        qint64 value = 0;
        for (int i = 1; i < raw.size(); ++i) {
            if (value > (qint64(1) << 54))
                return -1; // far beyond any archive the framework takes
            value = (value << 8) | static_cast<unsigned char>(raw.at(i));
        }
        return value;
    }
    if (first & 0x80)
        return -1;
    int i = 0;
    while (i < raw.size() && raw.at(i) == ' ')
        ++i;
    qint64 value = 0;
    int digits = 0;
    for (; i < raw.size() && raw.at(i) >= '0' && raw.at(i) <= '7'; ++i, ++digits)
        value = value * 8 + (raw.at(i) - '0');
    for (; i < raw.size(); ++i) {
        if (raw.at(i) != ' ' && raw.at(i) != '\0')
            return -1;
    }
    return digits > 0 ? value : -1;
}

bool checksumHolds(const QByteArray& header)
{
    const qint64 stored = number(header, kChecksum);
    qint64 unsignedSum = 0;
    qint64 signedSum = 0;
    for (int i = 0; i < kBlock; ++i) {
        const bool inField = i >= kChecksum.offset && i < kChecksum.offset + kChecksum.width;
        const char c = inField ? ' ' : header.at(i);
        unsignedSum += static_cast<unsigned char>(c);
        signedSum += static_cast<signed char>(c);
    }
    return stored >= 0 && (stored == unsignedSum || stored == signedSum);
}

// The name as a log line may show it: no control characters, not endless.
QString shown(const QByteArray& name)
{
    QString text = QString::fromUtf8(name.left(200));
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    }
    return name.size() > 200 ? text + QStringLiteral("...") : text;
}

// Why a member's name would place it outside the folder it is unpacked into; empty when it stays.
QString nameFault(const QByteArray& name)
{
    if (name.isEmpty())
        return QStringLiteral("A member of the update has no name.");
    if (name.size() > kLongestMemberName)
        return QStringLiteral("A member's name is longer than %1 bytes.").arg(kLongestMemberName);
    if (name.startsWith('/'))
        return QStringLiteral("The member \"%1\" has an absolute path.").arg(shown(name));
    for (const QByteArray& part : name.split('/')) {
        if (part == "..")
            return QStringLiteral("The member \"%1\" reaches out of its folder (\"..\").").arg(shown(name));
    }
    return QString();
}

QString typeName(char type)
{
    switch (type) {
    case '1':
        return QStringLiteral("a hard link");
    case '2':
        return QStringLiteral("a symbolic link");
    case '3':
        return QStringLiteral("a character device");
    case '4':
        return QStringLiteral("a block device");
    case '6':
        return QStringLiteral("a named pipe");
    case 'S':
        return QStringLiteral("a sparse file");
    default:
        return QStringLiteral("of type 0x%1").arg(static_cast<unsigned char>(type), 2, 16, QLatin1Char('0'));
    }
}

// The records of a pax extended header ("<length> <key>=<value>\n"); false when one is malformed
// or unknown.
bool readExtendedRecords(const QByteArray& data, QByteArray* path, qint64* size)
{
    int at = 0;
    while (at < data.size()) {
        const int space = data.indexOf(' ', at);
        if (space <= at || space - at > 6)
            return false;
        bool ok = false;
        const int length = data.mid(at, space - at).toInt(&ok, 10);
        if (!ok || length <= space - at + 1 || length > data.size() - at || data.at(at + length - 1) != '\n')
            return false;
        const QByteArray record = data.mid(space + 1, at + length - 1 - (space + 1));
        const int equals = record.indexOf('=');
        if (equals <= 0)
            return false;
        const QByteArray key = record.left(equals);
        const QByteArray value = record.mid(equals + 1);
        if (!kKnownExtendedKeys.contains(key))
            return false;
        if (key == "path")
            *path = value;
        if (key == "size") {
            bool sizeOk = false;
            *size = value.toLongLong(&sizeOk, 10);
            if (!sizeOk || *size < 0)
                return false;
        }
        at += length;
    }
    return true;
}

} // namespace

bool archiveHoldsOnlyPlainMembers(QIODevice& archive, QString* failure)
{
    const auto refuse = [failure](const QString& why) {
        if (failure)
            *failure = why;
        return false;
    };
    if (!archive.isOpen() || archive.isSequential())
        return refuse(QStringLiteral("The update's archive cannot be read."));
    // A compressed archive is of the wrong kind, however short: not a tar cut short or damaged.
    const QByteArray start = archive.peek(8);
    for (const auto& compression : kCompressions)
        if (start.startsWith(compression.magic))
            return refuse(QStringLiteral("The update's archive is compressed with %1, not a plain tar archive.")
                              .arg(QLatin1String(compression.name)));
    // What the headers before a member say of it: GNU's long name, a pax header's path and size.
    QByteArray longName;
    QByteArray extendedPath;
    qint64 extendedSize = -1;
    bool pending = false;
    int members = 0;
    while (true) {
        const QByteArray header = archive.read(kBlock);
        if (header.isEmpty() && !pending)
            return true; // tar ends at the end of the last member's data too
        if (header.size() != kBlock)
            return refuse(QStringLiteral("The update's archive is cut short."));
        // tar stops at the first block of zeros; whatever follows it is never unpacked.
        if (header.count('\0') == kBlock) {
            if (pending)
                return refuse(QStringLiteral("The update's archive ends inside a member's headers."));
            return true;
        }
        if (!checksumHolds(header))
            return refuse(QStringLiteral("A header of the update's archive is damaged."));
        const QByteArray magic = header.mid(kMagic.offset, kMagic.width);
        const bool posix = magic == QByteArray("ustar\0" "00", 8);
        if (!posix && magic != QByteArray("ustar  \0", 8))
            return refuse(QStringLiteral("The update's archive is not a ustar, GNU or pax archive."));
        if (++members > kMostArchiveMembers)
            return refuse(QStringLiteral("The update's archive holds more than %1 members.").arg(kMostArchiveMembers));

        const char type = header.at(kTypeFlag);
        qint64 size = number(header, kSize);
        if (size < 0)
            return refuse(QStringLiteral("A header of the update's archive is damaged."));
        QByteArray name = field(header, kName);
        if (posix && !field(header, kPrefix).isEmpty())
            name = field(header, kPrefix) + '/' + name;

        if (type == 'x' || type == 'L') {
            const qint64 longest = type == 'x' ? kLongestExtendedHeader : kLongestMemberName + 1;
            if (size > longest)
                return refuse(QStringLiteral("A header of the update's archive is longer than %1 bytes.").arg(longest));
            const QByteArray data = archive.read(size);
            const qint64 padding = (kBlock - size % kBlock) % kBlock;
            if (data.size() != size || archive.size() - archive.pos() < padding || !archive.seek(archive.pos() + padding))
                return refuse(QStringLiteral("The update's archive is cut short."));
            if (type == 'L') {
                const int end = data.indexOf('\0');
                longName = end < 0 ? data : data.left(end);
                if (longName.isEmpty())
                    return refuse(QStringLiteral("A member of the update has no name."));
            } else if (!readExtendedRecords(data, &extendedPath, &extendedSize)) {
                return refuse(QStringLiteral("The update's archive has an extended header tar may read otherwise."));
            }
            pending = true;
            continue;
        }

        // Every name tar might take for the member must stay inside the folder; the one it takes first.
        for (const QByteArray* candidate : { &extendedPath, &longName, &name }) {
            if (candidate != &name && candidate->isEmpty())
                continue;
            const QString fault = nameFault(*candidate);
            if (!fault.isEmpty())
                return refuse(fault);
        }
        const QByteArray& shownName = !extendedPath.isEmpty() ? extendedPath : !longName.isEmpty() ? longName : name;
        if (extendedSize >= 0)
            size = extendedSize;
        if (size > archive.size())
            return refuse(QStringLiteral("The update's archive is cut short."));
        const bool regular = type == '0' || type == '\0' || type == '7';
        if (!regular && type != '5')
            return refuse(QStringLiteral("The member \"%1\" is %2, not a file or a folder.")
                              .arg(shown(shownName), typeName(type)));
        if (type == '5' && size != 0)
            return refuse(QStringLiteral("A header of the update's archive is damaged."));
        const qint64 mode = number(header, kMode);
        if (mode < 0)
            return refuse(QStringLiteral("A header of the update's archive is damaged."));
        if (mode & (S_ISUID | S_ISGID))
            return refuse(QStringLiteral("The member \"%1\" is set-user-ID or set-group-ID.").arg(shown(shownName)));

        const qint64 padded = size + (kBlock - size % kBlock) % kBlock;
        if (archive.size() - archive.pos() < padded || !archive.seek(archive.pos() + padded))
            return refuse(QStringLiteral("The update's archive is cut short."));
        longName.clear();
        extendedPath.clear();
        extendedSize = -1;
        pending = false;
    }
}

} // namespace Duskwell
