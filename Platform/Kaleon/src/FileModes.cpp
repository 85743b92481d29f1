#include "FileModes.h"

#include <sys/stat.h>

#include <fstream>

namespace kaleon {
namespace {

// Read from the process status rather than with umask(), which would change it for a moment
// under every other thread.
mode_t processUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            try {
                return mode_t(std::stoul(line.substr(6), nullptr, 8)) & 0777;
            } catch (...) {
                break;
            }
        }
    }
    return 022;
}

} // namespace

mode_t replacementMode(const std::string& path)
{
    struct stat existing { };
    if (::stat(path.c_str(), &existing) == 0)
        return existing.st_mode & 07777;
    return 0666 & ~processUmask();
}

bool applyReplacementMode(int fd, const std::string& path)
{
    return ::fchmod(fd, replacementMode(path)) == 0;
}

bool applyReplacementMode(const std::string& temporary, const std::string& path)
{
    return ::chmod(temporary.c_str(), replacementMode(path)) == 0;
}

} // namespace kaleon
