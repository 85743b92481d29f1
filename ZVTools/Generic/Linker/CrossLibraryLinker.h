// One named object shared by every library of the process that carries the same code: the first
// object registered under a name is the one every later caller receives.
#ifndef VELQUOR_CROSSLIBRARYLINKER_H
#define VELQUOR_CROSSLIBRARYLINKER_H

#include <QByteArray>
#include <QMap>

#include "LinkerExport.h"

class VELQUOR_LINKER_EXPORT CrossLibraryLinker {
public:
    // Names ordered by plain byte comparison; the registry does not own the objects.
    using Registry = QMap<QByteArray, void*>;

    // Makes this library's own registry the active one.
    CrossLibraryLinker();
    virtual ~CrossLibraryLinker();

    // Adopts another registry, so that a library shares the objects of the one that handed it out.
    virtual void setRegistry(Registry* registry);
    virtual Registry* registry();

    static void useLocalRegistry();
    // The object already registered under the name, else object itself, which is then stored.
    // A null object leaves the entry empty and gives null.
    static void* registerObject(const QByteArray& name, void* object);
};

#endif
