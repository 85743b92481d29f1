/*
 * Keeps a process-wide table of loaded libraries, keyed by path, and hands out function addresses
 * from them. getInstance loads a library on the first request for its path, and resolve then looks
 * functions up by name and caches what it finds. The table owns the objects, so neither they nor
 * their resolved addresses may be used after freeInstance or freeAll.
 */
#include "DynamicLibrary.h"

#include <QDebug>
#include <QDir>
#include <QLibrary>

#include "ColorCalibrationGlobal.h"
#include "Logger.h"

namespace ColorCalibration {

QMap<QString, DynamicLibrary*> DynamicLibrary::_libraries;

DynamicLibrary::~DynamicLibrary()
{
    freeLib();
    _functions.clear();
    _path.clear();
}

DynamicLibrary* DynamicLibrary::getInstance(const QString& path)
{
    // The key is the path text as given, so two spellings of one file make two entries.
    const auto found = _libraries.constFind(path);
    if (found != _libraries.constEnd())
        return found.value();
    auto* library = new DynamicLibrary();
    if (library->loadLib(path)) {
        _libraries.insert(path, library);
        return library;
    }
    Logger::getInstance()->error(QLatin1String(CC_LOCATION), QStringLiteral("Failed to load library '%1'.").arg(path));
    // A failed load leaves no entry, so the next request tries again.
    delete library;
    return nullptr;
}

void DynamicLibrary::freeInstance(const QString& path)
{
    // For an unknown path take gives null, and deleting that does nothing.
    delete _libraries.take(path);
}

void DynamicLibrary::freeAll()
{
    qDeleteAll(_libraries);
    _libraries.clear();
}

bool DynamicLibrary::loadLib(const QString& path)
{
    if (_loader)
        return true;
    Logger::getInstance()->message(QStringLiteral("Loading library %1...").arg(path));
    // Only a file named by its full path: a bare name would be looked for along the search path.
    if (!QDir::isAbsolutePath(path)) {
        Logger::getInstance()->error(QLatin1String(CC_LOCATION), QStringLiteral("Library load(%1) failed.").arg(path));
        return false;
    }
    _loader = new QLibrary(path);
    if (_loader->load()) {
        _path = path;
        return true;
    }
    Logger::getInstance()->error(QLatin1String(CC_LOCATION), QStringLiteral("Library load(%1) failed.").arg(path));
    delete _loader;
    // Back to null, or the check at the top would report success on a later call.
    _loader = nullptr;
    return false;
}

void DynamicLibrary::freeLib()
{
    if (!_loader)
        return;
    if (!_loader->unload())
        Logger::getInstance()->error(QLatin1String(CC_LOCATION), QStringLiteral("Library unload(%1) failed.").arg(_path));
    delete _loader;
    _loader = nullptr;
    // The cached addresses point into the library just released.
    _functions.clear();
}

bool DynamicLibrary::resolve(const QString& name, void*& address)
{
    const auto cached = _functions.constFind(name);
    if (cached != _functions.constEnd()) {
        address = cached.value();
        return true;
    }
    // Without a loader the caller's address becomes null; misses are not cached.
    address = _loader ? reinterpret_cast<void*>(_loader->resolve(name.toLocal8Bit().constData())) : nullptr;
    if (!address) {
        qDebug().noquote() << QStringLiteral("loadFunction(%1) FAILED.").arg(name);
        return false;
    }
    _functions.insert(name, address);
    return true;
}

} // namespace ColorCalibration
