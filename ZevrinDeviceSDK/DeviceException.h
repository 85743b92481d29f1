// The exception of the device-services client classes: a broken precondition, such as a null handle.
#ifndef ZEVRINDEVICESDK_DEVICEEXCEPTION_H
#define ZEVRINDEVICESDK_DEVICEEXCEPTION_H

#include <exception>
#include <string>

namespace ZevrinDevice {

class DeviceException : public std::exception {
public:
    // Writes one line naming file, line and function to the framework's log, so that every failure
    // leaves a trace even where a callback bridge swallows the exception.
    DeviceException(int line, std::string function, std::string file, std::string message);

    const char* what() const noexcept override { return m_message.c_str(); }
    int line() const noexcept { return m_line; }
    const std::string& function() const noexcept { return m_function; }
    const std::string& file() const noexcept { return m_file; }
    const std::string& message() const noexcept { return m_message; }

private:
    int m_line;
    std::string m_function;
    std::string m_file;
    std::string m_message;
};

namespace detail {

// The header's own name, without the folders of the build machine.
constexpr const char* fileName(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '/')
            name = p + 1;
    }
    return name;
}

} // namespace detail

} // namespace ZevrinDevice

// A DeviceException located at the point of use: the source line, the enclosing signature and header.
#define ZEVRIN_DEVICE_EXCEPTION(message)                                                                               \
    ::ZevrinDevice::DeviceException(__LINE__, __PRETTY_FUNCTION__, ::ZevrinDevice::detail::fileName(__FILE__), message)

#endif
