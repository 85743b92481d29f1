// Profile files held in memory for a task: the caller opened the file once, and every read of the
// engine during the task takes those bytes instead of opening the path again.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "LogInternal.h"
#include "ProfileInternal.h"

using kaleon::setStatus;

// Which file a path names, as the system finds it: through links, whatever the spelling.
struct FileIdentity {
    bool known = false;
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity& other) const
    {
        return known && other.known && device == other.device && inode == other.inode;
    }
};

struct _ZVProfileHold : kaleon::Counted {
    // The file the caller's descriptor read: whatever was renamed or mounted over the path since,
    // that file's other names are not this one's.
    FileIdentity file;
    // The path as the caller named it, made absolute: the task's later reads of it keep to the file
    // read, also once the path's link points elsewhere.
    std::string path;
    // The file name the path resolved to then, links followed; empty when it did not resolve. A
    // read of that name takes the held bytes also once another file is renamed over it, so the
    // reads of one task see one file.
    std::string resolved;
    std::shared_ptr<const std::vector<char>> bytes;
};

namespace {

std::mutex s_holdsLock;
// In the order they were made: the last match counts.
std::vector<_ZVProfileHold*> s_holds;
// Read without the lock, so the engine's reads cost nothing while no file is held.
std::atomic<std::size_t> s_holdCount { 0 };

std::string withoutTrailingSlash(std::string text)
{
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

FileIdentity identityOf(const struct stat& status)
{
    FileIdentity identity;
    identity.known = true;
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    return identity;
}

FileIdentity identityOf(const std::string& path)
{
    struct stat status { };
    return ::stat(path.c_str(), &status) == 0 ? identityOf(status) : FileIdentity();
}

// The path as named, relative to the working folder when it is not absolute; nothing resolved.
std::string absoluteForm(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path form = std::filesystem::absolute(path, error);
    return error ? path : form.string();
}

// Resolves links and dot segments without opening anything; empty when the path does not resolve.
std::string resolvedForm(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path form = std::filesystem::canonical(path, error);
    return error ? std::string() : withoutTrailingSlash(form.string());
}

// The bytes of the latest hold of path; null without one.
std::shared_ptr<const std::vector<char>> heldBytes(const std::string& path)
{
    if (s_holdCount.load(std::memory_order_acquire) == 0 || path.empty())
        return nullptr;
    const FileIdentity file = identityOf(path);
    const std::string named = absoluteForm(path);
    std::string resolved;
    bool resolvedKnown = false;
    std::lock_guard<std::mutex> lock(s_holdsLock);
    for (auto it = s_holds.rbegin(); it != s_holds.rend(); ++it) {
        const _ZVProfileHold& hold = **it;
        if (hold.path == named || hold.file == file)
            return hold.bytes;
        if (hold.resolved.empty())
            continue;
        if (!resolvedKnown) {
            resolved = resolvedForm(path);
            resolvedKnown = true;
        }
        if (!resolved.empty() && hold.resolved == resolved)
            return hold.bytes;
    }
    return nullptr;
}

} // namespace

namespace kaleon {

bool profileFileHeld(const std::string& path)
{
    return heldBytes(path) != nullptr;
}

bool heldProfileFile(const std::string& path, std::vector<char>& bytes, KLStatus& status, std::size_t bound)
{
    const std::shared_ptr<const std::vector<char>> held = heldBytes(path);
    if (!held)
        return false;
    if (held->size() > bound) {
        logLine("The profile " + path + " is not read: it is larger than " + std::to_string(bound >> 20)
            + " MB, far beyond any ICC profile's tables.");
        status = KL_NOT_VALID_ICC;
        return true;
    }
    bytes.assign(held->begin(), held->end());
    status = KL_SUCCESS;
    return true;
}

} // namespace kaleon

extern "C" {

KL_API unsigned long long ZVProfileLargestFileBytes(void)
{
    return kaleon::kLargestProfileBytes;
}

KL_API ZVProfileHoldRef ZVProfileHoldCreate(
    ZVUniStringRef path, int descriptor, const void* bytes, unsigned long long size, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    struct stat read { };
    if (!path || path->utf8.empty() || (!bytes && size > 0) || descriptor < 0 || ::fstat(descriptor, &read) != 0) {
        setStatus(status, KL_BAD_PARAMETER);
        return nullptr;
    }
    if (size > kaleon::kLargestProfileBytes) {
        kaleon::logLine("The profile " + path->utf8 + " is not held: it is larger than "
            + std::to_string(kaleon::kLargestProfileBytes >> 20) + " MB, far beyond any ICC profile's tables.");
        setStatus(status, KL_NOT_VALID_ICC);
        return nullptr;
    }
    return kaleon::guarded<ZVProfileHoldRef>(status, nullptr, [&]() -> ZVProfileHoldRef {
        auto hold = std::make_unique<_ZVProfileHold>();
        hold->file = identityOf(read);
        hold->path = absoluteForm(path->utf8);
        hold->resolved = resolvedForm(path->utf8);
        const char* begin = static_cast<const char*>(bytes);
        hold->bytes = std::make_shared<const std::vector<char>>(begin, begin + size);
        {
            std::lock_guard<std::mutex> lock(s_holdsLock);
            s_holds.push_back(hold.get());
            s_holdCount.store(s_holds.size(), std::memory_order_release);
        }
        setStatus(status, KL_SUCCESS);
        return hold.release();
    });
}

KL_API void ZVProfileHoldRelease(ZVProfileHoldRef hold)
{
    if (!hold)
        return;
    {
        std::lock_guard<std::mutex> lock(s_holdsLock);
        for (auto it = s_holds.begin(); it != s_holds.end(); ++it) {
            if (*it == hold) {
                s_holds.erase(it);
                break;
            }
        }
        s_holdCount.store(s_holds.size(), std::memory_order_release);
    }
    delete hold;
}

} // extern "C"
