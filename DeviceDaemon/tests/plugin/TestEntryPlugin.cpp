// The tests' plug-in entry: prints what the host gave it to standard output and returns 7.
#include <cstdint>
#include <cstdio>

extern "C" __attribute__((visibility("default"))) int32_t DevicePluginEntry(int32_t count, const char** args)
{
    std::printf("count=%d device=%s bundle=%s identifier=%s last=%s\n", int(count), args[0] ? args[0] : "(null)",
        args[1] ? args[1] : "(null)", args[2] ? args[2] : "(null)", args[3] ? "set" : "(null)");
    std::fflush(stdout);
    return 7;
}
