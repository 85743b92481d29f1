/*
 * Forwards calls from a library of its own, so that registrations and paths cross a real library
 * boundary.
 */
#include "LinkerClients.h"

#include "CrossLibraryLinker.h"
#include "PathHandler.h"

namespace {
// The registry shares this variable's address, not its value.
int s_object = 1;
} // namespace

void* FirstClient::shareOwnObject(const QByteArray& name)
{
    return CrossLibraryLinker::registerObject(name, &s_object);
}

void* FirstClient::ownObject()
{
    return &s_object;
}

void FirstClient::setPath(const QByteArray& key, const QString& path)
{
    PathHandler::setPath(key, path);
}

QString FirstClient::path(const QByteArray& key)
{
    return PathHandler::path(key);
}
