#include "DDCBlockedDisplays.h"

#include <QTextStream>

#include "FileSave/PlainFileQt.h"
#include "PathUtilities.h"

namespace {

// A list of display names, some tens of bytes each: a megabyte holds tens of thousands.
constexpr qint64 kMaxListBytes = 1 << 20;

} // namespace

QString DDCBlockedDisplays::filePath()
{
    return PathUtilities::applicationSupportFolder() + QStringLiteral("DDC-BlockedDisplays.txt");
}

bool DDCBlockedDisplays::isBlocked(const QString& displayName)
{
    return isBlockedIn(filePath(), displayName);
}

bool DDCBlockedDisplays::isBlockedIn(const QString& path, const QString& displayName)
{
    // Through the plain-file door: a FIFO, a device or a huge file is no list, and blocks nothing.
    QByteArray content;
    if (filesave::readPlainFile(path, kMaxListBytes, content) != filesave::PlainRead::Read)
        return false;
    QTextStream in(&content, QIODevice::ReadOnly);
    in.setCodec("UTF-8");
    QString line;
    while (in.readLineInto(&line)) {
        if (line == displayName)
            return true;
    }
    return false;
}
