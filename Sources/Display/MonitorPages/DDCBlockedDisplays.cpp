#include "DDCBlockedDisplays.h"

#include <QFile>
#include <QTextStream>

#include "PathUtilities.h"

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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    QString line;
    while (in.readLineInto(&line)) {
        if (line == displayName)
            return true;
    }
    return false;
}
