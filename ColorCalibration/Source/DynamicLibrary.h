// Shared libraries loaded by absolute path while the program runs, one instance per path, with
// the functions they export looked up by name and cached.
#pragma once

#include <QMap>
#include <QString>

class QLibrary;

namespace ColorCalibration {

class DynamicLibrary {
public:
    virtual ~DynamicLibrary();

    static DynamicLibrary* getInstance(const QString& path);
    static void freeInstance(const QString& path);
    static void freeAll();

    bool loadLib(const QString& path);
    // Unloads the library; the cached addresses go with it, as they would point into nothing.
    void freeLib();
    bool isLoaded() const { return _loader != nullptr; }
    const QString& path() const { return _path; }

    template <typename T> bool loadFunction(const QString& name, T*& function)
    {
        void* address = nullptr;
        const bool ok = resolve(name, address);
        function = reinterpret_cast<T*>(address);
        return ok;
    }

private:
    bool resolve(const QString& name, void*& address);

    QLibrary* _loader = nullptr;
    QString _path;
    QMap<QString, void*> _functions;
    static QMap<QString, DynamicLibrary*> _libraries;
};

} // namespace ColorCalibration
