/*
 * Registers the compiled-in data once per process and lists it by walking the resource tree.
 */
#include "StandardData.h"

#include <QDirIterator>

static void registerStandardData()
{
    Q_INIT_RESOURCE(StandardData);
}

void ensureStandardData()
{
    // The initializer runs on the first call only, even when several threads arrive together.
    static const bool registered = (registerStandardData(), true);
    Q_UNUSED(registered);
}

QStringList standardDataFiles()
{
    ensureStandardData();
    const QString root = QStringLiteral(":/standards/");
    QStringList files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next().mid(root.size());
    // Sorted so the result does not depend on the iteration order.
    files.sort();
    return files;
}
