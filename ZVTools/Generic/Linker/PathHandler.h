// Folders the program registers at start-up by a short key, so that code in any library of the
// process finds them; the table is shared through CrossLibraryLinker under registryName.
#ifndef VELQUOR_PATHHANDLER_H
#define VELQUOR_PATHHANDLER_H

#include <QByteArray>
#include <QString>

#include "LinkerExport.h"

class VELQUOR_LINKER_EXPORT PathHandler {
public:
    static const char* const registryName;

    // A path that exists as a symbolic link is stored as the link's target.
    static void setPath(const QByteArray& key, const QString& path);
    // Empty when nothing is registered under the key.
    static QString path(const QByteArray& key);
    // The folder, "/" and the file name; the file name alone when the key has no folder. A joined
    // path that is a symbolic link gives the link's target.
    static QString filePath(const QByteArray& key, const QString& fileName);
};

#endif
