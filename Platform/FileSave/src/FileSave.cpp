/*
 * Saves a file so that its target name shows either what was there before or the complete new
 * content. PendingFile::open creates a file in the target's folder, unnamed where possible, else
 * under a hidden name; the write methods fill it, and commit sets the mode, syncs it and puts it
 * in place by link or rename. m_fd tells whether a save is under way, m_named whether discard has
 * a hidden name to unlink. A running save locks its file, which is how removeStaleTemporaries
 * tells it from what a killed save left.
 */
#include "FileSave/FileSave.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <utility>
#include <vector>

namespace filesave {
namespace {

constexpr char kSuffix[] = ".part";
constexpr size_t kSuffixLength = sizeof kSuffix - 1;
constexpr size_t kRandomLength = 6;
constexpr int kNameAttempts = 100;

// Both hooks are null unless a test sets them: the first runs in commit after the sync, the second
// in placeNamed just before the rename.
void (*s_beforePlace)(const char*) = nullptr;
void (*s_beforeRename)(const char*) = nullptr;

// "a/b.txt" gives "a", "/b.txt" gives "/" and a bare "b.txt" gives ".".
std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ".<name>." in the target's folder: what every hidden name of its saves starts with.
std::string hiddenPrefix(const std::string& target)
{
    // For the root the folder part is left out, so "/x" gives "/.x." and not "//.x.".
    const std::string folder = folderOf(target);
    return (folder == "/" ? std::string() : folder) + "/." + nameOf(target) + ".";
}

std::string randomLetters()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 engine { std::random_device {}() };
    // The array holds 62 characters and the closing null, 63 in all, and the range includes both
    // ends, so the last index is 61.
    std::uniform_int_distribution<size_t> pick(0, sizeof letters - 2);
    std::string text;
    for (size_t i = 0; i < kRandomLength; ++i)
        text += letters[pick(engine)];
    return text;
}

bool isHiddenNameOf(const std::string& entry, const std::string& prefix)
{
    // The length is compared first, which keeps the later comparisons and the loop inside entry.
    // For the target "a.txt" a match has 7 + 6 + 5 = 18 characters, as in ".a.txt.Ab3xY9.part".
    if (entry.size() != prefix.size() + kRandomLength + kSuffixLength || entry.compare(0, prefix.size(), prefix) != 0
        || entry.compare(entry.size() - kSuffixLength, kSuffixLength, kSuffix) != 0)
        return false;
    for (size_t i = prefix.size(); i < prefix.size() + kRandomLength; ++i) {
        const char c = entry[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Read from the process status rather than with umask(), which would change it for a moment
// under every other thread.
mode_t processUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            try {
                // The value is octal: "0022" is read as 022. stoul throws when it finds no number,
                // and the default below is then used.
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
    // With a umask of 027 a new file gets 0640.
    return 0666 & ~processUmask();
}

int removeStaleTemporaries(const std::string& target)
{
    const std::string folder = folderOf(target);
    // readdir gives bare names, so this prefix has no folder, unlike that of hiddenPrefix.
    const std::string prefix = "." + nameOf(target) + ".";
    DIR* listing = ::opendir(folder.c_str());
    if (!listing)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        if (!isHiddenNameOf(entry->d_name, prefix))
            continue;
        const std::string path = (folder == "/" ? std::string() : folder) + "/" + entry->d_name;
        // A link under such a name is not followed, and O_NONBLOCK keeps a FIFO from holding up
        // the save.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened { };
        struct stat named { };
        // A save that runs holds its lock; only a killed save's file can be locked here. The name
        // must still be that file when it goes.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid()
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0
            && named.st_ino == opened.st_ino && named.st_dev == opened.st_dev && ::unlink(path.c_str()) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(listing);
    return removed;
}

PendingFile::PendingFile(std::string target)
    : m_target(std::move(target))
{
}

PendingFile::~PendingFile()
{
    discard();
}

bool PendingFile::fail(int error)
{
    // discard may change errno through unlink and close, so the error is set again after it.
    m_error = error;
    discard();
    errno = error;
    return false;
}

bool PendingFile::open()
{
    if (m_fd >= 0)
        return true;
    struct stat existing { };
    if (m_target.empty() || m_target.back() == '/')
        return fail(EINVAL);
    if (::stat(m_target.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode))
        return fail(EISDIR);
    // Done before this save has a file of its own, so only those of other saves are looked at.
    removeStaleTemporaries(m_target);
    // Link and rename work only within one file system, hence the target's own folder. Until
    // commit sets the final mode, 0600 keeps other users out of the unfinished file.
    m_fd = ::open(folderOf(m_target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        // These three errors are taken to mean that O_TMPFILE is not supported here; any other,
        // such as EACCES, ends the open.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return fail(errno);
        // No unnamed files here: a hidden name of its own from the start.
        std::string pattern = hiddenPrefix(m_target) + "XXXXXX" + kSuffix;
        // mkostemps writes the chosen letters over the six X's, so pattern then holds the real
        // name. Their number must equal kRandomLength, or isHiddenNameOf would not recognise the
        // file later.
        m_fd = ::mkostemps(pattern.data(), int(kSuffixLength), O_CLOEXEC);
        if (m_fd < 0)
            return fail(errno);
        m_named = pattern;
    }
    ::flock(m_fd, LOCK_EX);
    return true;
}

bool PendingFile::write(const void* data, size_t size)
{
    return writeAll(data, size, -1);
}

bool PendingFile::writeAt(const void* data, size_t size, off_t offset)
{
    // A negative offset has to be stopped here, because writeAll takes it to mean the file's
    // current position.
    if (offset < 0)
        return fail(m_fd < 0 ? EBADF : EINVAL);
    return writeAll(data, size, offset);
}

// At the file's position when offset is negative, else at offset (pwrite keeps the position).
bool PendingFile::writeAll(const void* data, size_t size, off_t offset)
{
    if (m_fd < 0)
        return fail(EBADF);
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    // A write may take only a part: if 60 of 100 bytes are taken, the next round asks for 40, at
    // offset + 60 when there is an offset.
    while (done < size) {
        const ssize_t n = offset < 0 ? ::write(m_fd, bytes + done, size - done)
                                     : ::pwrite(m_fd, bytes + done, size - done, offset + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing counts as EIO, since trying again could loop forever.
        if (n <= 0)
            return fail(n < 0 ? errno : EIO);
        done += size_t(n);
    }
    return true;
}

bool PendingFile::commit(mode_t mode, Existing existing)
{
    if (m_fd < 0)
        return fail(EBADF);
    // The sync comes after fchmod and before the target's name is touched, so the name never
    // points to content that has not been synced.
    if (::fchmod(m_fd, mode) != 0 || ::fsync(m_fd) != 0)
        return fail(errno);
    if (s_beforePlace)
        s_beforePlace(m_target.c_str());
    if (!(m_named.empty() ? placeUnnamed(existing) : placeNamed(existing)))
        return false;
    // Once in place the file no longer belongs to this object: with m_fd and m_named cleared, the
    // destructor neither closes nor unlinks anything.
    const int fd = m_fd;
    m_fd = -1;
    m_named.clear();
    if (::close(fd) != 0) {
        m_error = errno;
        return false;
    }
    return true;
}

bool PendingFile::placeUnnamed(Existing existing)
{
    // An unnamed file gets its first name through its /proc entry, which AT_SYMLINK_FOLLOW
    // resolves to the file itself. linkat does not replace anything, so EEXIST means the target is
    // there.
    const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, m_target.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno != EEXIST || existing == Existing::Keep)
        return fail(errno);
    // The old file goes in one rename: the new one needs a name of its own for that moment.
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string hidden = hiddenPrefix(m_target) + randomLetters() + kSuffix;
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, hidden.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            // Recorded before the rename, so that a failure there lets discard remove the hidden
            // name.
            m_named = hidden;
            return placeNamed(existing);
        }
        // EEXIST only means that the random name is taken, so another is tried, up to
        // kNameAttempts times.
        if (errno != EEXIST)
            return fail(errno);
    }
    return fail(EEXIST);
}

bool PendingFile::placeNamed(Existing existing)
{
    if (s_beforeRename)
        s_beforeRename(m_target.c_str());
    if (existing == Existing::Replace) {
        if (::rename(m_named.c_str(), m_target.c_str()) != 0)
            return fail(errno);
        return true;
    }
    // The kernel checks and renames in one step, so a target that appears just before makes this
    // fail with EEXIST instead of being replaced.
    if (::renameat2(AT_FDCWD, m_named.c_str(), AT_FDCWD, m_target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return fail(errno);
    // A file system without the flag: a link never replaces anything either.
    if (::link(m_named.c_str(), m_target.c_str()) != 0)
        return fail(errno);
    ::unlink(m_named.c_str());
    return true;
}

void PendingFile::discard()
{
    if (m_fd < 0)
        return;
    // The name goes before the descriptor is closed, while the lock is still held, so another
    // save's clean-up does not take this file for a stale one.
    if (!m_named.empty())
        ::unlink(m_named.c_str());
    ::close(m_fd);
    m_fd = -1;
    m_named.clear();
}

bool saveWhole(const std::string& target, const void* data, size_t size, mode_t mode, Existing existing)
{
    PendingFile file(target);
    if (file.open() && file.write(data, size) && file.commit(mode, existing))
        return true;
    errno = file.error();
    return false;
}

void setBeforePlaceHookForTests(void (*hook)(const char* target))
{
    s_beforePlace = hook;
}

void setBeforeRenameHookForTests(void (*hook)(const char* target))
{
    s_beforeRename = hook;
}

bool makePrivateFolders(const std::string& path)
{
    if (path.empty())
        return false;
    std::vector<std::string> missing;
    struct stat status { };
    // Walks up to the first path that exists: for "/a/b/c" with only "/a" there, it collects
    // "/a/b/c" and "/a/b". lstat counts a dangling link as existing, so no folder is made for it
    // and the last check fails.
    for (std::string at = path; ::lstat(at.c_str(), &status) != 0 && errno == ENOENT;) {
        missing.push_back(at);
        const size_t slash = at.rfind('/');
        if (slash == std::string::npos || slash == 0)
            break;
        at.resize(slash);
    }
    // Backwards, because a parent must exist before its child. EEXIST is accepted, as another
    // process may have made the folder in the meantime.
    for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
        if (::mkdir(folder->c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace filesave
