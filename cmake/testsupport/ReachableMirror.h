// Files another user needs from folders it cannot enter: a test run as root in a clone inside root's
// home (0700) or a folder of mktemp -d runs the daemon, or the program, as nobody.
#ifndef VELQUOR_TESTSUPPORT_REACHABLEMIRROR_H
#define VELQUOR_TESTSUPPORT_REACHABLEMIRROR_H

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace daemontest {

// True when every folder on the way to path lets others pass (the search bit for others): a daemon
// run as nobody reaches it. A clone in root's home (0700) or in a folder of mktemp -d does not.
inline bool othersCanReach(const std::string& path)
{
    std::filesystem::path at = std::filesystem::path(path).parent_path();
    for (; !at.empty(); at = at.parent_path()) {
        struct stat st { };
        if (stat(at.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0)
            return false;
        if (at == at.root_path())
            break;
    }
    return true;
}

// The files a daemon of another user needs from folders it cannot enter, placed under one root it
// can: the same absolute paths below that root, hard links where the file system allows, else copies.
class ReachableMirror {
public:
    explicit ReachableMirror(std::string root)
        : m_root(std::move(root))
        , m_rootLength(m_root.size())
    {
    }
    // The path the other user reaches for path (path itself when it is reachable already).
    std::string place(const std::string& path)
    {
        if (path.empty() || path[0] != '/' || othersCanReach(path) || access(path.c_str(), F_OK) != 0
            || path.rfind(m_root + "/", 0) == 0)
            return path;
        std::error_code error;
        if (std::filesystem::is_directory(path, error)) {
            for (auto it = std::filesystem::recursive_directory_iterator(path, error);
                 !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
                if (!it->is_regular_file(error))
                    continue;
                placeFile(it->path().string());
                if (it->path().filename().string().find(".so") != std::string::npos)
                    m_libraryFolders.push_back(m_root + it->path().parent_path().string());
            }
            makeFolders(m_root + path);
        } else {
            placeFile(path);
        }
        return m_root + path;
    }
    // The build's runtime beside program (the daemon, or the program that starts it): the files at
    // the build's top, the folders the programs read beside them, the plug-in bundles and the shared
    // libraries. Answers program's new path.
    std::string placeBuild(const std::string& program)
    {
        const std::filesystem::path build = std::filesystem::path(program).parent_path();
        if (othersCanReach(program))
            return program;
        static const char* const runtimeFolders[]
            = { "PlugIns", "lib", "share", "Help", "Profiles", "preview-images", "tusb-app" };
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(build, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            const std::string name = it->path().filename().string();
            if (it->is_directory(error)) {
                if (name == "CMakeFiles" || name == "test-home" || name == "Testing" || name == "test-artifacts"
                    || name.find("_autogen") != std::string::npos)
                    it.disable_recursion_pending();
                else if ((name.size() > 9 && name.compare(name.size() - 9, 9, ".zvdevice") == 0)
                    || (it.depth() == 0
                        && std::find(std::begin(runtimeFolders), std::end(runtimeFolders), name)
                            != std::end(runtimeFolders)))
                    place(it->path().string()), it.disable_recursion_pending();
                continue;
            }
            const bool library = name.find(".so") != std::string::npos;
            if (library || it.depth() == 0)
                placeFile(it->path().string());
            if (library)
                m_libraryFolders.push_back(m_root + it->path().parent_path().string());
        }
        return m_root + program;
    }
    // The loader's path to the placed libraries (it is searched before the executables' own run path).
    std::string libraryPath() const
    {
        std::string all;
        for (const std::string& folder : m_libraryFolders) {
            if (all.find(folder + ":") == std::string::npos)
                all += folder + ":";
        }
        return all.empty() ? all : all.substr(0, all.size() - 1);
    }
    // "NAME=a:b" with each unreachable absolute part placed.
    std::string placeEntry(const std::string& entry)
    {
        const size_t equals = entry.find('=');
        if (equals == std::string::npos)
            return entry;
        std::string out = entry.substr(0, equals + 1);
        const std::string value = entry.substr(equals + 1);
        size_t at = 0;
        while (at <= value.size()) {
            size_t end = value.find(':', at);
            if (end == std::string::npos)
                end = value.size();
            out += place(value.substr(at, end - at));
            if (end < value.size())
                out += ':';
            at = end + 1;
        }
        return out;
    }
    bool empty() const { return m_placed == 0; }

private:
    void makeFolders(const std::string& folder) const
    {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        // Folders made by root under the umask: others must pass and read.
        for (std::filesystem::path at = folder; at.string().size() >= m_rootLength; at = at.parent_path())
            chmod(at.c_str(), 0755);
    }
    void placeFile(const std::string& path)
    {
        const std::string target = m_root + path;
        if (access(target.c_str(), F_OK) == 0)
            return;
        makeFolders(std::filesystem::path(target).parent_path().string());
        std::error_code error;
        if (link(path.c_str(), target.c_str()) != 0)
            std::filesystem::copy_file(path, target, error);
        ++m_placed;
    }

    std::string m_root;
    size_t m_rootLength = 0;
    std::vector<std::string> m_libraryFolders;
    int m_placed = 0;
};

} // namespace daemontest

#endif
