// Where the program's messages go while it runs: its standard error holds warnings and errors only.
#include <gtest/gtest.h>

#include <QDebug>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "LogFileWatch.h"
#include "ProgramMessages.h"
#include "StandardErrorCapture.h"
#include "ZevrinDevice/ZVLog.h"

namespace {

TEST(ProgramMessages, OnlyWarningsAndErrorsReachStandardErrorAndTheFrameworksLinesTheDeviceLog)
{
    LogFileWatch deviceLog(QStringLiteral("DeviceLogger.txt"));
    StandardErrorCapture standardError;
    {
        const ProgramMessageRouting routing;
        ZVLogInfo("[Scene] wrote the default scene");
        ZVLogWarning("[Hub] a slow reader");
        ZVLogError("[Scene] no runtime folder");
        qDebug() << "Log folder: chatter";
        qInfo() << "more chatter";
        qWarning() << "a Qt warning";
    }
    // Once the run is over, both go back to what they were.
    ZVLogInfo("[Scene] after the run");
    qDebug() << "a debug line after the run";
    const QString text = standardError.text();

    const struct {
        const char* line;
        bool onStandardError;
        bool inDeviceLog;
    } cases[] = {
        { "ZevrinDevice INFO: [Scene] wrote the default scene", false, true },
        { "ZevrinDevice WARNING: [Hub] a slow reader", true, true },
        { "ZevrinDevice ERROR: [Scene] no runtime folder", true, true },
        { "Log folder: chatter", false, false },
        { "more chatter", false, false },
        { "a Qt warning", true, false },
        { "[Scene] after the run", true, false },
        { "a debug line after the run", true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(text.contains(QLatin1String(c.line)), c.onStandardError) << text.toStdString();
        EXPECT_EQ(deviceLog.contains(QLatin1String(c.line)), c.inDeviceLog) << deviceLog.added().toStdString();
    }
}

} // namespace
