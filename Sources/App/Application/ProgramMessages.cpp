#include "ProgramMessages.h"

#include <QLoggingCategory>
#include <QString>

#include <cstdio>
#include <cstring>

#include "Customization.h"
#include "Kaleon/KLLog.h"
#include "Logger.h"
#include "PictureFormat/ReaderMessages.h"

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

QtMessageHandler s_beforeRouting = nullptr;

// What the picture plug-ins said of a file the user picked belongs in the log, not the terminal.
void routeQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (context.category && std::strcmp(context.category, pictureformat::kReaderMessageCategory) == 0) {
        Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("Logger.txt"))
            ->info(QStringLiteral("Picture reader: %1").arg(text));
        return;
    }
    if (s_beforeRouting)
        s_beforeRouting(type, context, text);
}

// The engine's reasons (a refused profile in the user's folders is met at every listing) belong in
// the log with the program's own, not on the terminal.
void routeEngineLine(void*, const char* line)
{
    Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("Logger.txt"))
        ->info(QStringLiteral("Kaleon: %1").arg(QString::fromUtf8(line ? line : "")));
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
    KLLogSetSink(&routeEngineLine, nullptr);
    s_beforeRouting = qInstallMessageHandler(&routeQtMessage);
}

ProgramMessageRouting::~ProgramMessageRouting()
{
    ZVLogSetSink(nullptr, nullptr);
    KLLogSetSink(nullptr, nullptr);
    qInstallMessageHandler(s_beforeRouting);
    s_beforeRouting = nullptr;
    QLoggingCategory::setFilterRules(QString());
}
