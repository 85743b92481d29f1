// A logging back end of the driver's tests: every line goes to the file named by
// SKARNELL_LOG_RECORD as "channel|level|text" (line ends in the text written as "\n").
#include "Utilities/Logging/Loggable.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

class RecordingInstance : public Loggable_Impl {
public:
    explicit RecordingInstance(std::string channel)
        : mChannel(std::move(channel))
    {
    }
    void Log(int level, const std::string& text) override
    {
        const char* path = std::getenv("SKARNELL_LOG_RECORD");
        if (!path || !*path)
            return;
        std::string line = mChannel + "|" + std::to_string(level) + "|";
        for (char c : text) {
            if (c == '\n')
                line += "\\n";
            else
                line += c;
        }
        line += '\n';
        const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        const ssize_t written = ::write(fd, line.data(), line.size());
        (void)written;
        ::close(fd);
    }

private:
    std::string mChannel;
};

} // namespace

extern "C" {
__attribute__((visibility("default"))) Loggable_Impl* Loggable_ImplNewInstance(const std::string& channel)
{
    return new RecordingInstance(channel);
}
__attribute__((visibility("default"))) void Loggable_ImplReleaseInstance(Loggable_Impl* instance)
{
    delete instance;
}
__attribute__((visibility("default"))) void Loggable_ImplSetLogLevel(int, const std::string&) { }
__attribute__((visibility("default"))) void Loggable_ImplSetCallbackFunction(void (*)(const std::string&)) { }
}
