#include "CrossLibraryLinker.h"

namespace {

CrossLibraryLinker::Registry& localRegistry()
{
    // Made on first use, so that a library's static constructors may register before ours run.
    static CrossLibraryLinker::Registry registry;
    return registry;
}

CrossLibraryLinker::Registry* s_active = nullptr;

CrossLibraryLinker::Registry& activeRegistry()
{
    if (!s_active)
        s_active = &localRegistry();
    return *s_active;
}

} // namespace

CrossLibraryLinker::CrossLibraryLinker()
{
    useLocalRegistry();
}

CrossLibraryLinker::~CrossLibraryLinker() = default;

void CrossLibraryLinker::setRegistry(Registry* registry)
{
    // A null registry would leave no registry at all; fall back to our own.
    s_active = registry ? registry : &localRegistry();
}

CrossLibraryLinker::Registry* CrossLibraryLinker::registry()
{
    return &activeRegistry();
}

void CrossLibraryLinker::useLocalRegistry()
{
    s_active = &localRegistry();
}

void* CrossLibraryLinker::registerObject(const QByteArray& name, void* object)
{
    void*& entry = activeRegistry()[name];
    if (entry)
        return entry;
    entry = object;
    return object;
}
