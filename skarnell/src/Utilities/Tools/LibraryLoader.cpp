#include "Utilities/Tools/LibraryLoader.h"

#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace Korvath::Utilities::Tools {

using Exceptions::ResourceNotAvailableException;

LibraryLoader::Impl::~Impl() = default;

SmartPointer<LibraryLoader::Impl> LibraryLoader::Impl::NewInstance(const std::string& name, int where)
{
    SKARNELL_TRACE_GUARD_BEGIN
    if (name.empty())
        throw std::invalid_argument("empty library name!");
    return SmartPointer<Impl>(new Platform::Linux::LibraryLoaderImpl(name, where));
    SKARNELL_TRACE_GUARD_END
}

LibraryLoader::LibraryLoader(const std::string& name, int where)
    : mImpl(Impl::NewInstance(name, where))
{
}

LibraryLoader::~LibraryLoader() = default;

std::string LibraryLoader::GetLibraryPath() const
{
    SKARNELL_TRACE_GUARD_BEGIN
    return mImpl->GetLibraryPath();
    SKARNELL_TRACE_GUARD_END
}

} // namespace Korvath::Utilities::Tools

namespace Korvath::Platform::Linux {

using Utilities::Exceptions::ResourceNotAvailableException;
using Utilities::Exceptions::RuntimeException;

namespace {

bool isFolder(const std::string& path)
{
    struct stat info { };
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// "logging.framework" holds "logging".
std::string objectName(const std::string& folder)
{
    std::string base = folder;
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    const std::string::size_type slash = base.rfind('/');
    if (slash != std::string::npos)
        base = base.substr(slash + 1);
    const std::string::size_type dot = base.rfind('.');
    if (dot != std::string::npos && dot > 0)
        base = base.substr(0, dot);
    return base;
}

} // namespace

LibraryLoaderImpl::LibraryLoaderImpl(const std::string& name, int where)
{
    SKARNELL_TRACE_GUARD_BEGIN
    LoadLibrary(name, where);
    SKARNELL_TRACE_GUARD_END
}

LibraryLoaderImpl::~LibraryLoaderImpl()
{
    UnloadLibrary();
}

void LibraryLoaderImpl::LoadLibrary(const std::string& name, int where)
{
    SKARNELL_TRACE_GUARD_BEGIN
    if (!mBundlePath.empty())
        throw RuntimeException("Library already loaded.", SKARNELL_TRACE_ENTRY());
    switch (where) {
    case Utilities::Tools::LibraryLoader::LookInBundleFrameworksFolder:
        LookInBundleFrameworksFolder(name);
        break;
    case Utilities::Tools::LibraryLoader::LookRelativePath:
    case Utilities::Tools::LibraryLoader::LookRelativePathToo:
        LookRelativePath(name);
        break;
    case Utilities::Tools::LibraryLoader::LookAbsolutePath:
        LookAbsolutePath(name);
        break;
    case Utilities::Tools::LibraryLoader::LookForIdentifier:
        LookForIdentifier(name);
        break;
    default:
        throw ResourceNotAvailableException("Unknown location specified.", SKARNELL_TRACE_ENTRY());
    }
    SKARNELL_TRACE_GUARD_END
}

void LibraryLoaderImpl::UnloadLibrary()
{
    if (mHandle)
        ::dlclose(mHandle);
    mHandle = nullptr;
    mBundlePath.clear();
}

std::string LibraryLoaderImpl::GetExecutablePath()
{
    char buffer[PATH_MAX + 1] = {};
    const ssize_t length = ::readlink("/proc/self/exe", buffer, PATH_MAX);
    if (length <= 0)
        return std::string();
    std::string path(buffer, static_cast<std::size_t>(length));
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void LibraryLoaderImpl::TakeBundle(const std::string& folder)
{
    if (!isFolder(folder))
        throw ResourceNotAvailableException("Could not create bundle from URL.", SKARNELL_TRACE_ENTRY());
    char resolved[PATH_MAX + 1] = {};
    mBundlePath = ::realpath(folder.c_str(), resolved) ? std::string(resolved) : folder;
}

void LibraryLoaderImpl::LookRelativePath(const std::string& relative)
{
    SKARNELL_TRACE_GUARD_BEGIN
    const std::string executable = GetExecutablePath();
    if (executable.empty())
        throw ResourceNotAvailableException(
            "Executable path doesn't exist: " + executable + ".", SKARNELL_TRACE_ENTRY());
    if (relative.empty() || relative.front() == '/')
        throw ResourceNotAvailableException("Relative path doesn't exist.", SKARNELL_TRACE_ENTRY());
    TakeBundle(executable + relative);
    SKARNELL_TRACE_GUARD_END
}

void LibraryLoaderImpl::LookAbsolutePath(const std::string& path)
{
    SKARNELL_TRACE_GUARD_BEGIN
    if (path.empty() || path.front() != '/')
        throw ResourceNotAvailableException("Absolute path doesn't exist: " + path + ".", SKARNELL_TRACE_ENTRY());
    TakeBundle(path);
    SKARNELL_TRACE_GUARD_END
}

void LibraryLoaderImpl::LookForIdentifier(const std::string& identifier)
{
    SKARNELL_TRACE_GUARD_BEGIN
    // No bundle identifiers on this system: no bundle is ever known by one.
    throw ResourceNotAvailableException(
        "No bundle with this identifier exist's: '" + identifier + "'.", SKARNELL_TRACE_ENTRY());
    SKARNELL_TRACE_GUARD_END
}

void LibraryLoaderImpl::LookInBundleFrameworksFolder(const std::string& name)
{
    SKARNELL_TRACE_GUARD_BEGIN
    const std::string executable = GetExecutablePath();
    if (executable.empty())
        throw ResourceNotAvailableException("Can't get application's main bundle.", SKARNELL_TRACE_ENTRY());
    const std::string path = executable + "../Frameworks/" + name;
    if (!isFolder(path))
        throw ResourceNotAvailableException(
            "Can't create '" + name + "' bundle. (" + path + ")", SKARNELL_TRACE_ENTRY());
    TakeBundle(path);
    SKARNELL_TRACE_GUARD_END
}

std::string LibraryLoaderImpl::GetLibraryPath() const
{
    SKARNELL_TRACE_GUARD_BEGIN
    return mBundlePath;
    SKARNELL_TRACE_GUARD_END
}

void* LibraryLoaderImpl::doResolve(const std::string& name)
{
    SKARNELL_TRACE_GUARD_BEGIN
    if (mBundlePath.empty())
        throw ResourceNotAvailableException("No bundle available.", SKARNELL_TRACE_ENTRY());
    if (!mHandle) {
        const std::string object = mBundlePath + "/" + objectName(mBundlePath);
        mHandle = ::dlopen(object.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!mHandle) {
            mBundlePath.clear();
            throw ResourceNotAvailableException("Can't make bundle executable.", SKARNELL_TRACE_ENTRY());
        }
    }
    if (name.empty())
        throw ResourceNotAvailableException("Can't create function string.", SKARNELL_TRACE_ENTRY());
    return ::dlsym(mHandle, name.c_str());
    SKARNELL_TRACE_GUARD_END
}

} // namespace Korvath::Platform::Linux
