// Sanitizer builds only: a module the process unloads takes its symbols with it, and the leak check
// at exit can then neither name nor suppress what that module left behind (the X server's GL driver
// is unloaded when the program closes its display). In the tests' processes the system's modules
// stay loaded until the process ends; the build's own are closed as usual, so that their tests of
// unloading still hold.
#if defined(__SANITIZE_ADDRESS__)
#define VELQUOR_KEEP_MODULES_LOADED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELQUOR_KEEP_MODULES_LOADED 1
#endif
#endif

#ifdef VELQUOR_KEEP_MODULES_LOADED
#include <dlfcn.h>
#include <link.h>

#include <cstring>

extern "C" int dlclose(void* handle)
{
    using Close = int (*)(void*);
    static const Close next = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "dlclose"));
    link_map* module = nullptr;
    const bool ofTheSystem = dlinfo(handle, RTLD_DI_LINKMAP, &module) == 0 && module && module->l_name
        && (std::strncmp(module->l_name, "/usr/", 5) == 0 || std::strncmp(module->l_name, "/lib", 4) == 0);
    if (ofTheSystem || !next)
        return 0;
    return next(handle);
}
#endif
