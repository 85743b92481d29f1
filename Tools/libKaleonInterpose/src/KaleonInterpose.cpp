/*
 * Checks a display index and a profile path, puts the profile where the colour system looks for
 * it, then runs a separate tool on the placed file and waits for its exit code. Both exported
 * entry points share one template and differ just in how they find the tool. The steps run in a
 * fixed order, display, path, placement, tool look-up, tool run, and the first one to fail skips
 * the rest. Detailed causes are folded into a single failure code at the end.
 */
#include "KaleonInterpose/KaleonInterpose.h"

#include "FileSave/FileSave.h"
#include "FileSave/PlainFile.h"
#include "Kaleon/KLDisplayProfile.h"
#include "Kaleon/KLString.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

extern "C" char** environ;

ZVInstallActivateDisplayProfileFunction original_ZVInstallActivateDisplayProfile = nullptr;

namespace fs = std::filesystem;

namespace {

constexpr int32_t kSuccess = 0;
constexpr int32_t kFailed = KALEON_INTERPOSE_FAILED;
// What the display look-up answers for an index it does not list; it never reaches the caller.
constexpr int kNoSuchDisplay = 1000;
// Indices 0 to 9 can pass, however many displays the registry counts.
constexpr unsigned kMostDisplays = 10;
// The installed path must fit the tool's buffer, its terminating zero included.
constexpr size_t kInstalledPathRoom = 1024;
constexpr const char* kToolName = "kaleon_profile_install";

int displayStatus(int32_t index)
{
    KLStatus status = KL_SUCCESS;
    const int count = ZVGetDisplayCount(&status);
    if (status != KL_SUCCESS)
        return int(status);
    // The cast turns a negative index into a huge one, so -1 becomes 4294967295 and fails the
    // upper bound without a test of its own.
    const auto wanted = static_cast<uint32_t>(index);
    if (wanted >= kMostDisplays || wanted >= static_cast<uint32_t>(count))
        return kNoSuchDisplay;
    return 0;
}

// A relative value counts as unset, so the answer is either an absolute, cleaned path or nothing.
// Without a fallback the variable alone decides.
std::optional<fs::path> absoluteFolder(const char* variable, const char* fallbackBelowHome)
{
    const char* value = std::getenv(variable);
    if (value && *value == '/')
        return fs::path(value).lexically_normal();
    const char* home = std::getenv("HOME");
    if (!fallbackBelowHome || !home || *home != '/')
        return std::nullopt;
    return (fs::path(home) / fallbackBelowHome).lexically_normal();
}

std::vector<fs::path> systemIccFolders()
{
    const char* value = std::getenv("XDG_DATA_DIRS");
    std::string dirs = value && *value ? value : "/usr/local/share:/usr/share";
    std::vector<fs::path> folders;
    // An empty entry is skipped: "/a::/b" gives the folders below /a and /b. At the last entry end
    // equals the size, so start moves one past it and the loop stops.
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        const std::string dir = dirs.substr(start, end - start);
        if (!dir.empty() && dir.front() == '/')
            folders.push_back((fs::path(dir) / "color" / "icc").lexically_normal());
        start = end + 1;
    }
    return folders;
}

// Whole components: ".../icc-old/x.icc" is not inside ".../icc".
bool inside(const fs::path& file, const fs::path& folder)
{
    // The file "/d/icc/x.icc" has one part left after "/d/icc" is used up, so it is inside; the
    // folder itself has none left and is not.
    auto f = file.begin();
    for (auto part = folder.begin(); part != folder.end(); ++part, ++f) {
        if (part->empty() && std::next(part) == folder.end())
            break; // a trailing separator
        if (f == file.end() || *f != *part)
            return false;
    }
    return f != file.end();
}

// The copy is written beside its target and takes its place whole, so a file of that name is either
// the old one or the whole new one.
bool copyReplacing(const fs::path& source, const fs::path& target)
{
    filesave::PendingFile out(target.string());
    if (!out.open())
        return false;
    // Through the plain-file door: a FIFO or a device is refused at once.
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    const int in = filesave::openPlainFile(source.c_str(), status);
    bool ok = in >= 0;
    std::vector<char> buffer(1 << 16);
    while (ok) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n == 0)
            break;
        // An interrupted read keeps ok true and is tried again; another error clears ok, which
        // ends the loop.
        if (n < 0) {
            ok = errno == EINTR;
            continue;
        }
        ok = out.write(buffer.data(), size_t(n));
    }
    if (in >= 0)
        ::close(in);
    // Installed profiles are read by the colour daemon and every other program.
    return ok && out.commit(0644);
}

std::string toolBesideExecutable()
{
    std::vector<char> buffer(4096);
    // readlink adds no terminating zero, so the length it returns bounds the string. An answer
    // that fills the 4095 bytes may have been cut short and is refused.
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0 || size_t(n) >= buffer.size() - 1)
        return {};
    const fs::path tool = fs::path(std::string(buffer.data(), size_t(n))).parent_path() / kToolName;
    return ::access(tool.c_str(), X_OK) == 0 ? tool.string() : std::string();
}

bool runTool(const std::string& tool, const std::string& profile, int32_t index)
{
    const std::string number = std::to_string(static_cast<uint32_t>(index));
    // The pointers borrow from tool, profile and number, which must outlive the spawn. No shell is
    // involved, so spaces in a path need no quoting.
    std::vector<char*> argv { const_cast<char*>(tool.c_str()), const_cast<char*>(profile.c_str()),
        const_cast<char*>(number.c_str()), nullptr };
    pid_t child = 0;
    if (::posix_spawn(&child, tool.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    // A signal can interrupt the wait; only then is it repeated, so the child is still collected.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    // A tool ended by a signal counts as failed, just like one with a non-zero exit code.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The display is checked before anything is written, so a bad index leaves the folder alone. The
// tool is looked for after the placement, so a failure from there on leaves the copied profile in
// the folder.
template <typename FindTool> void installActivate(ZVUniStringRef path, int32_t index, int32_t* result, FindTool&& find)
{
    if (result)
        *result = kSuccess;
    bool ok = displayStatus(index) == 0;
    std::string profile;
    if (ok) {
        const char* text = path ? ZVUniStringToUtf8(path) : nullptr;
        ok = text && *text;
        if (ok)
            profile = text;
    }
    std::string installed;
    if (ok) {
        installed = KaleonInterpose::installProfileAtPath(profile);
        ok = !installed.empty();
    }
    std::string tool;
    if (ok) {
        tool = find();
        ok = !tool.empty();
    }
    ok = ok && runTool(tool, installed, index);
    if (!ok && result)
        *result = kFailed;
}

} // namespace

namespace KaleonInterpose {

std::string userIccFolder()
{
    const auto data = absoluteFolder("XDG_DATA_HOME", ".local/share");
    return data ? (*data / "icc").string() : std::string();
}

std::string installProfileAtPath(const std::string& path)
{
    // A zero byte inside the path would end it early in the C calls further down, which would then
    // name a different file.
    if (path.empty() || path.find('\0') != std::string::npos)
        return {};
    std::error_code error;
    // Cleaning works on the text alone: ".." is folded without following symbolic links. The
    // folder comparisons below depend on both sides being cleaned this way.
    const fs::path file = fs::absolute(fs::path(path), error).lexically_normal();
    if (error || !fs::is_regular_file(file, error) || file.filename().empty())
        return {};
    // The longest path that passes has 1023 bytes, leaving one for the zero; a longer one becomes
    // the empty string.
    const auto fits
        = [](const fs::path& p) { return p.string().size() < kInstalledPathRoom ? p.string() : std::string(); };

    for (const fs::path& folder : systemIccFolders()) {
        if (inside(file, folder))
            return fits(file);
    }
    const std::string user = userIccFolder();
    if (user.empty())
        return {};
    const fs::path userFolder(user);
    if (inside(file, userFolder))
        return fits(file);
    const fs::path target = userFolder / (file.stem().string() + file.extension().string());
    // A path the tool could not be given is refused before anything is written.
    if (fits(target).empty())
        return {};
    fs::create_directories(userFolder, error);
    if (error || !fs::is_directory(userFolder, error))
        return {};
    if (!copyReplacing(file, target))
        return {};
    return target.string();
}

} // namespace KaleonInterpose

extern "C" {

void KaleonInterposeInstallActivateDisplayProfile(ZVUniStringRef path, int32_t displayIndex, int32_t* result)
{
    installActivate(path, displayIndex, result, toolBesideExecutable);
}

void ZVInstallActivateDisplayProfile(ZVUniStringRef path, int32_t displayIndex, int32_t* result)
{
    // A null answer is not remembered as such, so the look-up is repeated on the next call.
    if (!original_ZVInstallActivateDisplayProfile)
        original_ZVInstallActivateDisplayProfile = reinterpret_cast<ZVInstallActivateDisplayProfileFunction>(
            ::dlsym(RTLD_NEXT, "ZVInstallActivateDisplayProfile"));
    // The maker's launcher's tool when the build names one, else the program's own beside it.
    installActivate(path, displayIndex, result, [] {
        const std::string launcher(KALEON_INTERPOSE_LAUNCHER_TOOL);
        return launcher.empty() ? toolBesideExecutable() : launcher;
    });
}
}
