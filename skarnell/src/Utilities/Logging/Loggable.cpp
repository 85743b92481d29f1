#include "Utilities/Logging/Loggable.h"

#include "Utilities/Tools/LibraryLoader.h"

#include <mutex>

namespace Korvath::Utilities::Logging {

bool Loggable::msTriedToLoadSharedLib = false;
std::shared_ptr<Tools::LibraryLoader> Loggable::msLoggingLibraryLoader;
Loggable::NewInstanceFunction Loggable::msLoggableImplNewInstance = nullptr;
Loggable::ReleaseInstanceFunction Loggable::msLoggableImplReleaseInstance = nullptr;
Loggable::SetLogLevelFunction Loggable::msLoggableImplSetLogLevel = nullptr;
Loggable::SetCallbackFunctionFunction Loggable::msLoggableImplSetCallbackFunction = nullptr;

void Loggable::BindBackEnd()
{
    msTriedToLoadSharedLib = true;
    std::shared_ptr<Tools::LibraryLoader> loader;
    try {
        loader = std::make_shared<Tools::LibraryLoader>(
            "../Frameworks/logging.framework", Tools::LibraryLoader::LookRelativePathToo);
    } catch (...) {
        try {
            loader
                = std::make_shared<Tools::LibraryLoader>("logging.framework", Tools::LibraryLoader::LookRelativePath);
        } catch (...) {
            return;
        }
    }
    msLoggingLibraryLoader = loader;
    try {
        msLoggableImplNewInstance = loader->resolveFunction<NewInstanceFunction>("Loggable_ImplNewInstance");
        msLoggableImplReleaseInstance
            = loader->resolveFunction<ReleaseInstanceFunction>("Loggable_ImplReleaseInstance");
        msLoggableImplSetLogLevel = loader->resolveFunction<SetLogLevelFunction>("Loggable_ImplSetLogLevel");
        msLoggableImplSetCallbackFunction
            = loader->resolveFunction<SetCallbackFunctionFunction>("Loggable_ImplSetCallbackFunction");
    } catch (...) {
        msLoggableImplNewInstance = nullptr;
        msLoggableImplReleaseInstance = nullptr;
        msLoggableImplSetLogLevel = nullptr;
        msLoggableImplSetCallbackFunction = nullptr;
    }
}

Loggable::Loggable(const std::string& channel)
{
    static std::once_flag bound;
    std::call_once(bound, &Loggable::BindBackEnd);
    if (msLoggableImplNewInstance) {
        try {
            mInstance = msLoggableImplNewInstance(channel);
        } catch (...) {
            mInstance = nullptr;
        }
    }
}

Loggable::~Loggable()
{
    if (msLoggableImplReleaseInstance)
        msLoggableImplReleaseInstance(mInstance);
}

void Loggable::Log(int level, const std::string& text) const
{
    if (msLoggableImplNewInstance && mInstance)
        mInstance->Log(level, text);
}

ChannelLog::~ChannelLog() = default;

} // namespace Korvath::Utilities::Logging
