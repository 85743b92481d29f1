/*
 * Works out the folders for user data, presets and program resources, and builds file paths inside
 * them from names it has checked. The environment gives the base folder, getAppSupportFolder and
 * pocketaDataFolder create what is missing, and the preset, database and profile paths are cut
 * from that result. Preset paths also depend on two process-wide strings, which have no lock, so
 * they must not be set while another thread reads them. The string-returning path builders report
 * failure with an empty string, which callers have to test before use.
 */
#include "Folders.h"

#include "FileSave/FileSave.h"

#include <cerrno>
#include <cstdint>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace meridel {

namespace {

constexpr size_t kMaxPresetGroup = 255;
constexpr size_t kMaxPresetSource = 2047;
constexpr int kMaxLinks = 40;

std::string presetGroup;
std::string presetSource;

bool makeFolder(const std::string& folder)
{
    // EEXIST also comes back when a plain file holds the name, so the check below decides whether
    // there really is a folder.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isAbsoluteFolder(const char* text)
{
    if (!text || text[0] != '/')
        return false;
    struct stat info {};
    return ::stat(text, &info) == 0 && S_ISDIR(info.st_mode);
}

bool copyOut(const std::string& text, char* buffer, size_t size)
{
    if (!buffer || size == 0)
        return false;
    // The extra byte is for the terminating zero: "abc" needs a size of 4. A buffer that is too
    // small gets an empty string, not a cut path.
    if (text.size() + 1 > size) {
        buffer[0] = 0;
        return false;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

std::string dataHome()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative value is treated as unset, as the XDG rules ask, and HOME is tried next.
    if (data && data[0] == '/')
        return data;
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/')
        return std::string();
    return std::string(home) + "/.local/share";
}

// The value of the variable that the variable `name` names, or null.
const char* indirect(const char* name)
{
    const char* which = std::getenv(name);
    return which && *which ? std::getenv(which) : nullptr;
}

} // namespace

// Without a usable base folder the buffer is left as it was, so the caller must check the result
// before reading it.
bool getAppSupportFolder(char* buffer, size_t size)
{
    const std::string home = dataHome();
    if (home.empty())
        return false;
    // mkdir makes one level at a time, so each prefix is tried in turn: /home, /home/a,
    // /home/a/.local, /home/a/.local/share. Results are ignored here; if a level is really
    // missing, the first makeFolder in pocketaDataFolder fails.
    for (size_t at = 1; at <= home.size(); ++at)
        if (at == home.size() || home[at] == '/')
            makeFolder(home.substr(0, at));
    return copyOut(home + "/", buffer, size);
}

std::string pocketaDataFolder()
{
    char base[PATH_MAX];
    if (!getAppSupportFolder(base, sizeof base))
        return std::string();
    std::string folder = std::string(base) + "Zevrin/";
    if (!makeFolder(folder))
        return std::string();
    folder += "Pocketa/";
    if (!makeFolder(folder))
        return std::string();
    folder += "DDC/";
    if (!makeFolder(folder))
        return std::string();
    return folder;
}

// Asking for a path creates the data folders as a side effect. A name that safeFileName would
// alter is refused with an empty string, not adjusted.
std::string pocketaFilePath(const std::string& fileName)
{
    return pathInsideFolder(pocketaDataFolder(), fileName);
}

bool getPocketaDataFolder(char* buffer, size_t size)
{
    const std::string folder = pocketaDataFolder();
    return !folder.empty() && copyOut(folder, buffer, size);
}

bool getPocketaFilePath(char* buffer, size_t size, const char* fileName)
{
    const std::string path = pocketaFilePath(fileName ? fileName : "");
    return !path.empty() && copyOut(path, buffer, size);
}

void GetPlatformBaseName(std::string& out)
{
    // Two lookups are made: if ProductDataHome holds BASE and BASE holds /srv/data/, the result is
    // /srv/data/. With ProductDataLeaf naming a variable that holds pods, it becomes
    // /srv/data/pods/.
    const char* home = indirect("ProductDataHome");
    if (!isAbsoluteFolder(home)) {
        // The data folder stands for the computer-wide folder of the other platform.
        out = pocketaDataFolder();
        return;
    }
    out = home;
    if (std::getenv("ProductDataLeaf")) {
        const char* leaf = indirect("ProductDataLeaf");
        out += leaf ? leaf : "";
        out += "/";
    }
}

void GetBaseName(std::string& out)
{
    GetPlatformBaseName(out);
    // Everything from the last separator on is dropped: "/srv/data/" gives "/srv/data", but
    // "/srv/data" gives "/srv".
    const size_t cut = out.find_last_of("/\\");
    out = cut == std::string::npos ? std::string() : out.substr(0, cut);
}

void GetPresetGroupPath(std::string& out)
{
    if (presetSource.empty()) {
        GetBaseName(out);
        out += "/";
    } else {
        // The source is used as it stands, so it must end in a slash; pathInsideFolder refuses a
        // folder that does not.
        out = presetSource;
    }
}

void GetPresetPath(std::string& out)
{
    GetPresetGroupPath(out);
    if (!presetGroup.empty())
        out += presetGroup + "/";
}

// Unlike the preset paths, this one ignores presetSource and presetGroup.
void GetDSDBPath(std::string& out)
{
    GetBaseName(out);
    out += "/";
}

void GetMonitorProfilePath(std::string& out)
{
    GetBaseName(out);
    out += "/";
}

void ConvertPresetNameToFileName(const char* presetName, std::string& out)
{
    std::string folder;
    GetPresetPath(folder);
    out = pathInsideFolder(folder, safeFileName(presetName ? presetName : ""));
}

void ConvertPresetWithGroupNameToFileName(const char* presetName, const char* group, std::string& out)
{
    std::string folder;
    GetPresetGroupPath(folder);
    const std::string groupFolder = pathInsideFolder(folder, safeFileName(group ? group : ""));
    // Without the empty test, a refused group would turn into "/" and the preset would land in the
    // root folder.
    out = groupFolder.empty() ? std::string()
                              : pathInsideFolder(groupFolder + "/", safeFileName(presetName ? presetName : ""));
}

// The returned pointer leads into the stored string and must not be used after the next set call.
// Null clears the group, and longer text is cut to 255 bytes.
const char* SetPersistantPresetGroup(const char* text)
{
    presetGroup = std::string(text ? text : "").substr(0, kMaxPresetGroup);
    return presetGroup.c_str();
}
const char* GetPersistantPresetGroup() { return presetGroup.c_str(); }
const char* SetPersistantPresetSource(const char* text)
{
    presetSource = std::string(text ? text : "").substr(0, kMaxPresetSource);
    return presetSource.c_str();
}
const char* GetPersistantPresetSource() { return presetSource.c_str(); }

bool fixPathSymLinksToBinary(std::string& path)
{
    // The limit ends circular links: a chain of 40 links still resolves, one of 41 fails. The path
    // is rewritten in place, so after a failure it may hold a target from halfway.
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0)
            return false;
        if (!S_ISLNK(info.st_mode))
            return true;
        char target[1024];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
        if (n < 0)
            return false;
        // readlink writes no terminating zero, so the length has to come from n.
        path.assign(target, static_cast<size_t>(n));
    }
    return false;
}

bool getBundleResourcesPath(std::string& out)
{
    std::string path = "/proc/self/exe";
    if (!fixPathSymLinksToBinary(path))
        return false;
    // The first pass removes the program name, the second its folder: /opt/app/bin/tool leads to
    // /opt/app/Resources.
    for (int i = 0; i < 2; ++i) {
        const size_t cut = path.rfind('/');
        if (cut == std::string::npos)
            return false;
        path.resize(cut);
    }
    out = path + "/Resources";
    return true;
}

const char* GetDELIM() { return "/"; }
int GetOSType() { return 11; }
bool OSIsXPDerivative() { return false; }

// Different texts can end up as the same name: "a:b" and "a/b" both give "a_b". Bytes outside
// ASCII are replaced one by one, so a two-byte UTF-8 letter becomes two underscores.
std::string safeFileName(const std::string& text)
{
    if (text == "." || text == "..")
        return std::string();
    // ".." never survives as a name part: "../x" becomes "__x".
    std::string name;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '.' && i + 1 < text.size() && text[i + 1] == '.') {
            name += '_';
            ++i;
        } else {
            name += text[i];
        }
    }
    for (char& c : name) {
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' '
            || c == '_' || c == '.' || c == '-';
        if (!keep)
            c = '_';
    }
    if (name.empty() || name == "." || name == "..")
        return std::string();
    return name;
}

std::string pathInsideFolder(const std::string& folder, const std::string& name)
{
    // safeFileName leaves its own output unchanged, so any non-empty result of it passes this
    // test.
    if (folder.empty() || folder.back() != '/' || name.empty() || name == "." || name == ".."
        || name.find('/') != std::string::npos || name != safeFileName(name))
        return std::string();
    return folder + name;
}

bool writeFileAtomically(const std::string& path, const void* bytes, size_t length)
{
    if (path.rfind('/') == std::string::npos)
        return false;
    return filesave::saveWhole(path, bytes, length, 0600);
}

// A longer file is cut at the limit and still returns true, so a caller that must notice this
// should ask for one byte more than it accepts. The full limit is allocated before reading.
bool readFileUpTo(const std::string& path, size_t limit, std::string& out)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    out.assign(limit, '\0');
    file.read(out.data(), static_cast<std::streamsize>(limit));
    // A file shorter than the limit puts the stream in a failed state, yet gcount still tells how
    // many bytes arrived: 100 bytes read with a limit of 4096 leave 100.
    out.resize(static_cast<size_t>(file.gcount()));
    return true;
}

} // namespace meridel
