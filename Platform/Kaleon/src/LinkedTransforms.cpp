#include "LinkedTransforms.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "FileSave/PlainFile.h"
#include "ProfileInternal.h"

namespace kaleon {
namespace {

long long nanoseconds(const timespec& t)
{
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// What tells one version of a file from the next without reading it.
struct FileStamp {
    bool regular = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modified = 0;
    long long changed = 0;
    bool operator==(const FileStamp& o) const
    {
        return regular == o.regular && device == o.device && inode == o.inode && size == o.size
            && modified == o.modified && changed == o.changed;
    }
    bool operator!=(const FileStamp& o) const { return !(*this == o); }
};

FileStamp stampOf(const char* path)
{
    FileStamp stamp;
    struct stat info { };
    if (::stat(path, &info) != 0 || !S_ISREG(info.st_mode))
        return stamp;
    stamp.regular = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modified = nanoseconds(info.st_mtim);
    stamp.changed = nanoseconds(info.st_ctim);
    return stamp;
}

// File times come from a coarse clock, so a file rewritten in place with the same size within one
// tick keeps its stamp. While a file's times are this close to now (or ahead of it), its bytes are
// compared as well; a write after that moves its change time.
constexpr long long kUnsettledNanoseconds = 2000000000LL;

bool unsettled(const FileStamp& stamp)
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return std::max(stamp.modified, stamp.changed) >= nanoseconds(now) - kUnsettledNanoseconds;
}

// The whole file through the plain-file door, at most kLargestProfileBytes; false for one that
// cannot be read or is not a plain file.
bool readFile(const char* path, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    std::string read;
    if (filesave::readPlainFile(path, kaleon::kLargestProfileBytes, read) != filesave::PlainRead::Read)
        return false;
    bytes.assign(read.begin(), read.end());
    return true;
}

std::shared_ptr<const LinkedTransform> build(cmsHPROFILE in, cmsHPROFILE out, int intent, KLStatus* status)
{
    const ZVColorSpace sourceSpace = engineSpace(cmsGetColorSpace(in));
    const ZVColorSpace destinationSpace = engineSpace(cmsGetColorSpace(out));
    double scale;
    const cmsUInt32Number inFormat = formatFor(sourceSpace, scale);
    const cmsUInt32Number outFormat = formatFor(destinationSpace, scale);
    if (!inFormat || !outFormat) {
        setStatus(status, KL_COLORSPACE_NOTSUPPORTED);
        return nullptr;
    }
    // Without the pixel cache a transform holds no state between calls.
    cmsHTRANSFORM handle
        = cmsCreateTransform(in, inFormat, out, outFormat, static_cast<cmsUInt32Number>(intent), cmsFLAGS_NOCACHE);
    if (!handle) {
        setStatus(status, KL_ERROR_CREATING_TRANSFORM);
        return nullptr;
    }
    auto link = std::make_shared<LinkedTransform>();
    link->handle = handle;
    link->source = sourceSpace;
    link->destination = destinationSpace;
    setStatus(status, KL_SUCCESS);
    return link;
}

struct Entry {
    FileStamp source;
    FileStamp destination;
    // The bytes the transform was made from, kept while either file is unsettled.
    bool compareBytes = false;
    std::vector<unsigned char> sourceBytes;
    std::vector<unsigned char> destinationBytes;
    std::shared_ptr<const LinkedTransform> link;
    unsigned long long lastUse = 0;
};

using Key = std::tuple<std::string, std::string, int>;

// A program uses a handful of profile pairs at a time; the least recently used beyond these go.
constexpr size_t kKeptPairs = 16;

struct Cache {
    std::mutex lock;
    std::map<Key, Entry> entries;
    unsigned long long uses = 0;
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

bool sameBytes(const char* path, const std::vector<unsigned char>& kept)
{
    std::vector<unsigned char> now;
    return readFile(path, now) && now == kept;
}

} // namespace

std::shared_ptr<const LinkedTransform> linkedTransform(
    const char* source, const char* destination, int intent, KLStatus* status)
{
    const FileStamp sourceStamp = stampOf(source);
    const FileStamp destinationStamp = stampOf(destination);
    if (!sourceStamp.regular || !destinationStamp.regular || kaleon::profileFileHeld(source)
        || kaleon::profileFileHeld(destination)) {
        // Gone, a folder or no plain file: opened as named and never kept. A held file is read
        // from its held bytes, which the stamps on the disk do not describe.
        _ZVProfile in, out;
        in.handle = kaleon::openProfileFile(source);
        out.handle = kaleon::openProfileFile(destination);
        if (!in.handle || !out.handle) {
            setStatus(status, KL_ERROR_OPEN_PROFILE);
            return nullptr;
        }
        return build(in.handle, out.handle, intent, status);
    }

    Cache& kept = cache();
    Key key(source, destination, intent);
    {
        std::lock_guard<std::mutex> guard(kept.lock);
        const auto found = kept.entries.find(key);
        if (found != kept.entries.end()) {
            Entry& entry = found->second;
            bool same = entry.source == sourceStamp && entry.destination == destinationStamp;
            if (same && entry.compareBytes) {
                same = sameBytes(source, entry.sourceBytes) && sameBytes(destination, entry.destinationBytes);
                if (same && !unsettled(entry.source) && !unsettled(entry.destination)) {
                    entry.compareBytes = false;
                    std::vector<unsigned char>().swap(entry.sourceBytes);
                    std::vector<unsigned char>().swap(entry.destinationBytes);
                }
            }
            if (same) {
                entry.lastUse = ++kept.uses;
                setStatus(status, KL_SUCCESS);
                return entry.link;
            }
            kept.entries.erase(found);
        }
    }

    // Stamped before reading, and the profiles opened from the very bytes read: a file replaced
    // meanwhile is taken as changed on the next call.
    Entry entry;
    entry.source = sourceStamp;
    entry.destination = destinationStamp;
    if (!readFile(source, entry.sourceBytes) || !readFile(destination, entry.destinationBytes)
        || entry.sourceBytes.empty() || entry.destinationBytes.empty()) {
        setStatus(status, KL_ERROR_OPEN_PROFILE);
        return nullptr;
    }
    _ZVProfile in, out;
    in.handle = cmsOpenProfileFromMem(entry.sourceBytes.data(), cmsUInt32Number(entry.sourceBytes.size()));
    out.handle = cmsOpenProfileFromMem(entry.destinationBytes.data(), cmsUInt32Number(entry.destinationBytes.size()));
    if (!in.handle || !out.handle) {
        setStatus(status, KL_ERROR_OPEN_PROFILE);
        return nullptr;
    }
    entry.link = build(in.handle, out.handle, intent, status);
    if (!entry.link)
        return nullptr;
    entry.compareBytes = unsettled(sourceStamp) || unsettled(destinationStamp);
    if (!entry.compareBytes) {
        std::vector<unsigned char>().swap(entry.sourceBytes);
        std::vector<unsigned char>().swap(entry.destinationBytes);
    }
    std::shared_ptr<const LinkedTransform> link = entry.link;
    std::lock_guard<std::mutex> guard(kept.lock);
    entry.lastUse = ++kept.uses;
    kept.entries[key] = std::move(entry);
    while (kept.entries.size() > kKeptPairs) {
        auto oldest = kept.entries.begin();
        for (auto it = kept.entries.begin(); it != kept.entries.end(); ++it)
            if (it->second.lastUse < oldest->second.lastUse)
                oldest = it;
        kept.entries.erase(oldest);
    }
    return link;
}

} // namespace kaleon
