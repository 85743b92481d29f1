#include "ProgramMessages.h"

#include <QLoggingCategory>
#include <QString>

#include <cstdio>

#include "Customization.h"
#include "Logger.h"

namespace {

const char* levelName(ZVLogLevel level)
{
    switch (level) {
    case kZVLogLevelRuntime:
        return "RUNTIME";
    case kZVLogLevelDebug:
        return "DEBUG";
    case kZVLogLevelInfo:
        return "INFO";
    case kZVLogLevelWarning:
        return "WARNING";
    case kZVLogLevelError:
        return "ERROR";
    }
    return "?";
}

} // namespace

QString deviceLogName()
{
    return Customization::getInstance()->applicationName() + QStringLiteral("DeviceLogger.txt");
}

void routeFrameworkLine(void*, const char* category, ZVLogLevel level, const char* text)
{
    const char* name = category ? category : "";
    Logger::getLogger(deviceLogName())
        ->info(QStringLiteral("%1 %2: %3")
                   .arg(QString::fromUtf8(name), QLatin1String(levelName(level)), QString::fromUtf8(text ? text : "")));
    if (level >= kZVLogLevelWarning) {
        std::fprintf(stderr, "%s %s: %s\n", name, levelName(level), text ? text : "");
        std::fflush(stderr);
    }
}

ProgramMessageRouting::ProgramMessageRouting()
{
    // Progress chatter of the program's libraries; rules from the environment come after these.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false\ndefault.info=false"));
    ZVLogSetSink(&routeFrameworkLine, nullptr);
}

ProgramMessageRouting::~ProgramMessageRouting()
{
    ZVLogSetSink(nullptr, nullptr);
    QLoggingCategory::setFilterRules(QString());
}
