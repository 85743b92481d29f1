/*
 * Keeps a process-wide table from short keys to folders. Every public call goes through table(),
 * which settles on one shared map at its first use. Links are resolved when a folder is stored and
 * again when a file path is joined.
 */
#include "PathHandler.h"

#include <QFileInfo>
#include <QMap>

#include "CrossLibraryLinker.h"

const char* const PathHandler::registryName = "PathHandler";

namespace {

using PathTable = QMap<QByteArray, QString>;

bool s_registered = false;
PathTable* s_table = nullptr;

PathTable& table()
{
    if (!s_registered) {
        static PathTable ownTable;
        // If another library registered its table first, that one comes back and ownTable stays
        // unused. The pointer is then kept, so a registry adopted later has no effect here.
        s_table = static_cast<PathTable*>(
            CrossLibraryLinker::registerObject(QByteArray(PathHandler::registryName), &ownTable));
        s_registered = true;
    }
    return *s_table;
}

QString resolvedLink(const QString& path)
{
    const QFileInfo info(path);
    return info.isSymLink() ? info.symLinkTarget() : path;
}

QString resolvedExistingLink(const QString& path)
{
    // A dangling link is stored as given.
    return QFileInfo::exists(path) ? resolvedLink(path) : path;
}

} // namespace

void PathHandler::setPath(const QByteArray& key, const QString& path)
{
    table()[key] = resolvedExistingLink(path);
}

QString PathHandler::path(const QByteArray& key)
{
    return table().value(key);
}

QString PathHandler::filePath(const QByteArray& key, const QString& fileName)
{
    QString joined = path(key);
    if (!joined.isEmpty())
        joined += QLatin1Char('/');
    joined += fileName;
    return resolvedLink(joined);
}
