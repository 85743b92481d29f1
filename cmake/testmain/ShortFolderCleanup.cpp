// The last test of a run: what tests left in the build's short folder in /tmp (a test killed on its
// timeout cannot remove its own) goes, and the folder with it. Every name is reported and the test
// fails, since a test that ends on its own leaves nothing there.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

int main()
{
    const char* root = VELQUOR_TEST_SHORT_ROOT;
    struct stat status {};
    if (::lstat(root, &status) != 0) {
        if (errno == ENOENT)
            return 0;
        std::fprintf(stderr, "%s: %s\n", root, std::strerror(errno));
        return 1;
    }
    // Someone else's, or not a folder: not ours to remove.
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) {
        std::fprintf(stderr, "%s is not a folder of this user's; left alone\n", root);
        return 1;
    }
    std::vector<std::string> left;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(root, error))
        left.push_back(entry.path().string());
    for (const std::string& path : left) {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
        std::fprintf(stderr, "left behind by a test, now removed: %s\n", path.c_str());
    }
    if (::rmdir(root) != 0 && errno != ENOENT) {
        std::fprintf(stderr, "%s could not be removed: %s\n", root, std::strerror(errno));
        return 1;
    }
    return left.empty() ? 0 : 1;
}
