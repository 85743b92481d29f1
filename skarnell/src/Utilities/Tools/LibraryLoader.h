// Loads a shared library by location rule and resolves functions by name. A "bundle" here is a
// folder NAME holding the shared object NAME/<NAME without its extension>.
#ifndef SKARNELL_UTILITIES_TOOLS_LIBRARYLOADER_H
#define SKARNELL_UTILITIES_TOOLS_LIBRARYLOADER_H

#include "Utilities/Tools/SmartPointer.h"

#include <string>

namespace Korvath::Utilities::Tools {

class LibraryLoader {
public:
    enum LocationType {
        LookInBundleFrameworksFolder = 0,
        LookRelativePath = 1,
        LookRelativePathToo = 2,
        LookAbsolutePath = 3,
        LookForIdentifier = 4,
    };

    class Impl {
    public:
        virtual ~Impl();
        virtual std::string GetLibraryPath() const = 0;
        virtual void* doResolve(const std::string& name) = 0;
        static SmartPointer<Impl> NewInstance(const std::string& name, int where);
    };

    LibraryLoader(const std::string& name, int where);
    virtual ~LibraryLoader();
    virtual std::string GetLibraryPath() const;

    template <typename F> F resolveFunction(const std::string& name)
    {
        return reinterpret_cast<F>(mImpl->doResolve(name));
    }

private:
    SmartPointer<Impl> mImpl;
};

} // namespace Korvath::Utilities::Tools

namespace Korvath::Platform::Linux {

// The loader on dlopen: locations relative to the real executable's folder (/proc/self/exe), never
// to argv[0] or the working folder, which outside input can steer.
class LibraryLoaderImpl : public Utilities::Tools::LibraryLoader::Impl {
public:
    LibraryLoaderImpl(const std::string& name, int where);
    ~LibraryLoaderImpl() override;
    std::string GetLibraryPath() const override;
    void* doResolve(const std::string& name) override;

    void LoadLibrary(const std::string& name, int where);
    void UnloadLibrary();
    // The folder of the running executable, with a trailing "/"; empty when it cannot be read.
    static std::string GetExecutablePath();

private:
    void LookRelativePath(const std::string& relative);
    void LookAbsolutePath(const std::string& path);
    void LookForIdentifier(const std::string& identifier);
    void LookInBundleFrameworksFolder(const std::string& name);
    void TakeBundle(const std::string& folder);

    std::string mBundlePath; // empty: no bundle held
    void* mHandle = nullptr;
};

} // namespace Korvath::Platform::Linux

#endif
