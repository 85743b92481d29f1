/*
 * Makes a one-use folder with a random name and returns a file path inside it; the removal deletes
 * the file first, then its folder.
 */
#include "PrivateTempFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

QString createPrivateTempFilePath(const QString& parentFolder, const QString& prefix, const QString& fileName)
{
    QTemporaryDir folder(parentFolder + QLatin1Char('/') + prefix + QStringLiteral("-XXXXXX"));
    if (!folder.isValid())
        return QString();
    // Without this the folder would vanish when the QTemporaryDir goes out of scope, before the
    // caller writes.
    folder.setAutoRemove(false);
    QString path = QDir::toNativeSeparators(folder.path()) + QLatin1Char('/') + fileName;
    path.replace(QStringLiteral("//"), QStringLiteral("/"));
    return path;
}

void removePrivateTempFile(const QString& path)
{
    if (path.isEmpty())
        return;
    QFile::remove(path);
    // rmdir leaves a folder that still holds something else.
    QDir().rmdir(QFileInfo(path).path());
}
