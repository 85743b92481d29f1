// Two small libraries that each keep an object of their own and offer it to the registry, and
// use the path table.
#ifndef VELQUOR_LINKERCLIENTS_H
#define VELQUOR_LINKERCLIENTS_H

#include <QByteArray>
#include <QString>

#include "LinkerExport.h"

namespace FirstClient {
// The library's own object, offered under the name; returns what the registry hands back.
VELQUOR_LINKER_EXPORT void* shareOwnObject(const QByteArray& name);
VELQUOR_LINKER_EXPORT void* ownObject();
VELQUOR_LINKER_EXPORT void setPath(const QByteArray& key, const QString& path);
VELQUOR_LINKER_EXPORT QString path(const QByteArray& key);
} // namespace FirstClient

namespace SecondClient {
VELQUOR_LINKER_EXPORT void* shareOwnObject(const QByteArray& name);
VELQUOR_LINKER_EXPORT void* ownObject();
VELQUOR_LINKER_EXPORT QString path(const QByteArray& key);
VELQUOR_LINKER_EXPORT QString filePath(const QByteArray& key, const QString& fileName);
} // namespace SecondClient

#endif
