#include "DeviceException.h"

#include <utility>

#include "ZevrinDevice/ZVLog.h"

namespace ZevrinDevice {

namespace {

ZVLogRef exceptionLog()
{
    static const ZVLogRef log = ZVLogCreate("ZevrinDeviceSDK");
    return log;
}

} // namespace

DeviceException::DeviceException(int line, std::string function, std::string file, std::string message)
    : m_line(line)
    , m_function(std::move(function))
    , m_file(std::move(file))
    , m_message(std::move(message))
{
    ZVLogWithLevel(exceptionLog(), ZVLogGetLevel(), "DeviceException in '%s' at line %d in function '%s'\n",
        m_file.c_str(), m_line, m_function.c_str());
}

} // namespace ZevrinDevice
