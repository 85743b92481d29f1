// Base of every object that logs on a named channel. The back end is the outside shared library
// "logging.framework", bound once per process; without it nothing is logged.
#ifndef SKARNELL_UTILITIES_LOGGING_LOGGABLE_H
#define SKARNELL_UTILITIES_LOGGING_LOGGABLE_H

#include <memory>
#include <string>

namespace Korvath::Utilities::Tools {
class LibraryLoader;
}

// What a back end's instance is: one channel that logs one text at a level.
class Loggable_Impl {
public:
    virtual ~Loggable_Impl() = default;
    virtual void Log(int level, const std::string& text) = 0;
};

namespace Korvath::Utilities::Logging {

class Loggable {
public:
    enum LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

    using NewInstanceFunction = Loggable_Impl* (*)(const std::string& channel);
    using ReleaseInstanceFunction = void (*)(Loggable_Impl* instance);
    using SetLogLevelFunction = void (*)(LogLevel level, const std::string& channel);
    using SetCallbackFunctionFunction = void (*)(void (*callback)(const std::string&));

    explicit Loggable(const std::string& channel);
    Loggable(const Loggable&) = delete;
    Loggable& operator=(const Loggable&) = delete;
    virtual ~Loggable() = 0;

    void Log(int level, const std::string& text) const;
    // True when a back end's NewInstance is bound: callers test it before building a costly text.
    static bool IsLoggingBound() { return msLoggableImplNewInstance != nullptr; }
    // Whether binding was attempted (it is, once, by the first Loggable).
    static bool TriedToLoad() { return msTriedToLoadSharedLib; }

private:
    static void BindBackEnd();

    Loggable_Impl* mInstance = nullptr;

    static bool msTriedToLoadSharedLib;
    static std::shared_ptr<Tools::LibraryLoader> msLoggingLibraryLoader;
    static NewInstanceFunction msLoggableImplNewInstance;
    static ReleaseInstanceFunction msLoggableImplReleaseInstance;
    static SetLogLevelFunction msLoggableImplSetLogLevel;
    static SetCallbackFunctionFunction msLoggableImplSetCallbackFunction;
};

// A Loggable of its own for code that logs on a channel without being an object of it.
class ChannelLog : public Loggable {
public:
    using Loggable::Loggable;
    ~ChannelLog() override;
};

} // namespace Korvath::Utilities::Logging

#endif
