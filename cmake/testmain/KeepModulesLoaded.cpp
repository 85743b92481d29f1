// Sanitizer builds only: a module the process unloads takes its symbols with it, and the leak check
// at exit can then neither name nor suppress what that module left behind (the X server's GL driver
// is unloaded when the program closes its display). In the tests' processes modules stay loaded
// until the process ends.
#if defined(__SANITIZE_ADDRESS__)
#define VELQUOR_KEEP_MODULES_LOADED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELQUOR_KEEP_MODULES_LOADED 1
#endif
#endif

#ifdef VELQUOR_KEEP_MODULES_LOADED
extern "C" int dlclose(void*)
{
    return 0;
}
#endif
