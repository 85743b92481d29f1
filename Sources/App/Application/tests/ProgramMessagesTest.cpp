// Where the program's messages go while it runs: its standard error holds warnings and errors only.
#include <gtest/gtest.h>

#include <QDebug>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include <lcms2.h>

#include "KaleonEngine.h"
#include "LogFileWatch.h"
#include "ProgramMessages.h"
#include "StandardErrorCapture.h"
#include "ZevrinDevice/ZVLog.h"

namespace {

// An sRGB profile whose metadata text tag is bytes long: past what the engine reads, as a listing of
// the user's profile folder meets it at every pass.
QString profileWithMetadataOf(const QTemporaryDir& folder, int bytes)
{
    const QString path = folder.filePath(QStringLiteral("metadata-%1.icc").arg(bytes));
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    // The tag is written raw, so its four-byte type signature is part of the size: 1200000 gives
    // "text" and 1199996 letters. bytes must be at least 4, or the unsigned subtraction wraps
    // round to a huge length.
    const std::string text = "text" + std::string(size_t(bytes) - 4, 'a');
    // The profile is saved only if the tag was accepted, so one flag covers both steps.
    const bool written = cmsWriteRawTag(profile, cmsTagSignature(0x5A566D64u), text.data(), cmsUInt32Number(bytes))
        && cmsSaveProfileToFile(profile, QFile::encodeName(path).constData());
    cmsCloseProfile(profile);
    // An EXPECT, since gtest's ASSERT macros return without a value and can't stand in a function
    // that returns a QString.
    EXPECT_TRUE(written);
    return path;
}

TEST(ProgramMessages, OnlyWarningsAndErrorsReachStandardErrorAndTheFrameworksLinesTheDeviceLog)
{
    LogFileWatch deviceLog(QStringLiteral("DeviceLogger.txt"));
    LogFileWatch mainLog;
    const QLoggingCategory picture("velquor.picture");
    QTemporaryDir profiles;
    ASSERT_TRUE(profiles.isValid());
    // Both sizes are over the limit of 1048576 and differ, so that each refusal's line shows
    // whether it came during the run or after it.
    const QString refusedDuring = profileWithMetadataOf(profiles, 1200000);
    const QString refusedAfter = profileWithMetadataOf(profiles, 1300000);
    QMap<QString, QString> metadata;
    // Declared outside the block below, so it outlives the routing and holds the lines from during
    // the run and after it in one text.
    StandardErrorCapture standardError;
    {
        // It needs a name: an unnamed temporary would end at the semicolon, before the first
        // message.
        const ProgramMessageRouting routing;
        // Sent at the same level as the plain qWarning below, but under a category: during the run
        // this one is expected in the main log and not on standard error.
        qCWarning(picture) << "Corrupt JPEG data: 2 extraneous bytes before marker 0xd9";
        ZVLogInfo("[Scene] wrote the default scene");
        ZVLogWarning("[Hub] a slow reader");
        ZVLogError("[Scene] no runtime folder");
        qDebug() << "Log folder: chatter";
        qInfo() << "more chatter";
        qWarning() << "a Qt warning";
        KaleonEngine::profileMetadata(refusedDuring, metadata);
    }
    // Once the run is over, both go back to what they were.
    ZVLogInfo("[Scene] after the run");
    qDebug() << "a debug line after the run";
    qCWarning(picture) << "a picture's line after the run";
    KaleonEngine::profileMetadata(refusedAfter, metadata);
    const QString text = standardError.text();

    // Each row also states where its line must not appear: the slow reader's warning belongs on
    // standard error and in the device log, so finding it in the main log fails too.
    const struct {
        const char* line;
        bool onStandardError;
        bool inDeviceLog;
        bool inMainLog = false;
    } cases[] = {
        { "Corrupt JPEG data: 2 extraneous bytes", false, false, true },
        { "a picture's line after the run", true, false, false },
        { "ZevrinDevice INFO: [Scene] wrote the default scene", false, true },
        { "ZevrinDevice WARNING: [Hub] a slow reader", true, true },
        { "ZevrinDevice ERROR: [Scene] no runtime folder", true, true },
        { "Log folder: chatter", false, false },
        { "more chatter", false, false },
        { "a Qt warning", true, false },
        { "[Scene] after the run", true, false },
        { "a debug line after the run", true, false },
        { "Kaleon: a profile's metadata tag of 1200000 bytes is not read (at most 1048576)", false, false, true },
        { "Kaleon: a profile's metadata tag of 1300000 bytes is not read", true, false, false },
    };
    for (const auto& c : cases) {
        // Names the row in a failure, as the three checks are the same for every row and a failed
        // one doesn't stop the loop.
        SCOPED_TRACE(c.line);
        EXPECT_EQ(text.contains(QLatin1String(c.line)), c.onStandardError) << text.toStdString();
        EXPECT_EQ(deviceLog.contains(QLatin1String(c.line)), c.inDeviceLog) << deviceLog.added().toStdString();
        EXPECT_EQ(mainLog.contains(QLatin1String(c.line)), c.inMainLog) << mainLog.added().toStdString();
    }
}

} // namespace
