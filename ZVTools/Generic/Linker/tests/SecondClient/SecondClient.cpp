/*
 * Forwards calls from a second library, which must see the same registry and path table as the
 * first.
 */
#include "LinkerClients.h"

#include "CrossLibraryLinker.h"
#include "PathHandler.h"

namespace {
// A separate variable with its own address, so a caller can tell whose object won.
int s_object = 2;
} // namespace

void* SecondClient::shareOwnObject(const QByteArray& name)
{
    return CrossLibraryLinker::registerObject(name, &s_object);
}

void* SecondClient::ownObject()
{
    return &s_object;
}

QString SecondClient::path(const QByteArray& key)
{
    return PathHandler::path(key);
}

QString SecondClient::filePath(const QByteArray& key, const QString& fileName)
{
    return PathHandler::filePath(key, fileName);
}
