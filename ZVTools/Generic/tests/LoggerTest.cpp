/*
 * Tests the logger from a single line up to concurrent writers: line format, one file per name,
 * moving a full file aside, and what happens when the folder or file cannot be made. Messages
 * reach a file either directly through Logger or from the colour model's stream, through a
 * LogMessageObserver that passes them on as information lines. The tests run in a private home
 * folder, read the written files back and compare what follows the time stamp. Loggers are kept by
 * name between calls, so the fixture resets them around each test.
 */
#include "Logger.h"
#include "Customization.h"
#include "LogMessageObserver.h"

#include "ColorToolsLogger.h"
#include "LogStream.h"
#include "PathTestSupport.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextCodec>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Must describe the same layout as the digits in the pattern of isStampedLine(), which hands its
// first capture to this format.
const QString kStampFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz");

// "[<stamp>]  <rest>" with a real local time stamp and exactly <rest> after it.
::testing::AssertionResult isStampedLine(const QString& line, const QString& rest)
{
    // Capture 1 is the stamp without brackets, capture 2 everything after the two spaces,
    // including further spaces.
    static const QRegularExpression shape(
        QStringLiteral(R"(^\[(\d{2}\.\d{2}\.\d{4} \d{2}:\d{2}:\d{2}\.\d{3})\]  (.*)$)"));
    const QRegularExpressionMatch match = shape.match(line);
    if (!match.hasMatch())
        return ::testing::AssertionFailure() << "not a stamped line: " << line.toStdString();
    // The pattern checks digits alone and would accept day 99; parsing the stamp rejects dates
    // that do not exist.
    if (!QDateTime::fromString(match.captured(1), kStampFormat).isValid())
        return ::testing::AssertionFailure() << "bad time stamp in: " << line.toStdString();
    if (match.captured(2) != rest)
        return ::testing::AssertionFailure() << "after the stamp: \"" << match.captured(2).toStdString()
                                             << "\", wanted \"" << rest.toStdString() << "\"";
    return ::testing::AssertionSuccess();
}

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a valid private home the log paths of the test would mean nothing, so it ends
        // here.
        ASSERT_TRUE(home.isValid());
        Logger::resetForTests();
    }
    void TearDown() override
    {
        // The home member outlives TearDown(), so both resets run while the log folder is still
        // there.
        MultiLogger::resetForTests();
        Logger::resetForTests();
    }

    // Ends with a slash, so file names are appended directly.
    QString logFolder() const { return home.stateHome() + "/Tonemill/"; }
    QStringList linesOf(const QString& name) const { return readLines(logFolder() + name); }

    PrivateHome home;
};

TEST_F(LoggerTest, OneLoggerPerNameEachWithItsOwnFile)
{
    Logger* first = Logger::getLogger("LoggerTestSame.txt");
    Logger* again = Logger::getLogger("LoggerTestSame.txt");
    Logger* other = Logger::getLogger("LoggerTestOther.txt");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(again, first);
    EXPECT_NE(other, first);

    first->info("first");
    again->info("second");
    other->info("elsewhere");

    const QStringList same = linesOf("LoggerTestSame.txt");
    ASSERT_EQ(same.size(), 2) << same.join('\n').toStdString();
    EXPECT_TRUE(isStampedLine(same[0], "INFO  first"));
    EXPECT_TRUE(isStampedLine(same[1], "INFO  second"));
    const QStringList elsewhere = linesOf("LoggerTestOther.txt");
    ASSERT_EQ(elsewhere.size(), 1);
    EXPECT_TRUE(isStampedLine(elsewhere[0], "INFO  elsewhere"));
}

TEST_F(LoggerTest, LineFormatsKeepOnlyTheFileNameOfTheLocation)
{
    struct Case {
        const char* location; // null: an information line
        QString text;
        QString rest;
    };
    // Keep this line directly above the one with VELQUOR_LOCATION. A line put between them makes
    // the expected number wrong by one.
    const int here = __LINE__ + 1;
    const QString ownLocation = VELQUOR_LOCATION;
    // The %1 and %2 in the fifth case must come out as they went in; filling a template with
    // chained arg() calls could replace them with a later argument. An empty location still gets
    // the " : " separator.
    const std::vector<Case> cases = {
        { nullptr, "Profile saved.", "INFO  Profile saved." },
        { nullptr, "", "INFO  " },
        { "/home/dev/velquor/ZVTools/Generic/Foundation/File.cpp:123", "text", "ERROR  File.cpp:123 : text" },
        { "File.cpp:7", "no folder", "ERROR  File.cpp:7 : no folder" },
        { "/src/Odd%1.cpp:9", "50% done %2", "ERROR  Odd%1.cpp:9 : 50% done %2" },
        { "", "no location", "ERROR   : no location" },
    };

    Logger* logger = Logger::getLogger("LoggerTestFormats.txt");
    for (const Case& c : cases) {
        if (c.location)
            logger->error(c.location, c.text);
        else
            logger->info(c.text);
    }
    logger->error(ownLocation, "from here");
    logger->debug("/src/File.cpp:1", "debug lines are not written");

    const QStringList lines = linesOf("LoggerTestFormats.txt");
    // Six cases and the "from here" line make 7; the debug line adds nothing.
    ASSERT_EQ(lines.size(), int(cases.size()) + 1) << lines.join('\n').toStdString();
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_TRUE(isStampedLine(lines[int(i)], cases[i].rest));
    EXPECT_TRUE(isStampedLine(lines.last(), QStringLiteral("ERROR  LoggerTest.cpp:%1 : from here").arg(here)));
}

TEST_F(LoggerTest, FirstUseInARunKeepsTheLinesOfThePreviousRun)
{
    const QString path = logFolder() + "LoggerTestNewRun.txt";
    // The file has to exist before the logger's first use, so the test makes the folder itself.
    ASSERT_TRUE(QDir().mkpath(logFolder()));
    ASSERT_TRUE(writeFile(path, "[01.01.2020 10:00:00.000]  INFO  previous run\n"));

    Logger* logger = Logger::getLogger("LoggerTestNewRun.txt");
    logger->info("this run");
    // Looking the logger up again must not start the file afresh either.
    Logger::getLogger("LoggerTestNewRun.txt")->info("later in this run");

    const QStringList lines = readLines(path);
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], "[01.01.2020 10:00:00.000]  INFO  previous run");
    EXPECT_TRUE(isStampedLine(lines[1], "INFO  this run"));
    EXPECT_TRUE(isStampedLine(lines[2], "INFO  later in this run"));
    // The earlier run stays in the same file, so nothing was moved aside.
    EXPECT_FALSE(QFileInfo::exists(path + ".1"));
}

TEST_F(LoggerTest, AFullFileIsMovedAsideBeforeTheLineThatWouldPassTheCap)
{
    // A stamped information line "x" is 35 bytes: three fit under the cap, the fourth begins a new file.
    home.setEnv("ZV_LOG_MAX_BYTES", "110");
    const QString path = logFolder() + "LoggerTestCap.txt";
    ASSERT_TRUE(QDir().mkpath(logFolder()));
    // An older ".1" file is replaced, not appended to: the moved file is later expected to hold
    // three lines, without this one.
    ASSERT_TRUE(writeFile(path + ".1", "the oldest run\n"));

    Logger* logger = Logger::getLogger("LoggerTestCap.txt");
    // The 35 bytes are 25 for the bracketed stamp, 2 spaces, 6 for the level with its spaces, 1
    // for the text and 1 for the line end. Three lines make 105, within 110; a fourth would make
    // 140.
    for (const char* text : { "1", "2", "3", "4" })
        logger->info(text);

    const QStringList moved = readLines(path + ".1");
    ASSERT_EQ(moved.size(), 3) << moved.join('\n').toStdString();
    EXPECT_TRUE(isStampedLine(moved[2], "INFO  3"));
    const QStringList current = readLines(path);
    ASSERT_EQ(current.size(), 1) << current.join('\n').toStdString();
    EXPECT_TRUE(isStampedLine(current[0], "INFO  4"));
    // The new file is as private as the first.
    EXPECT_FALSE(QFileInfo(path).permissions()
        & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther));
}

TEST_F(LoggerTest, AStartOnAFullFileMovesItAsideAtTheFirstLine)
{
    home.setEnv("ZV_LOG_MAX_BYTES", "40");
    const QString path = logFolder() + "LoggerTestFullAtStart.txt";
    ASSERT_TRUE(QDir().mkpath(logFolder()));
    // This line takes 60 bytes, more than the cap of 40, while the line "new" takes 37 and fits
    // into the fresh file.
    const QByteArray earlier = "[01.01.2020 10:00:00.000]  INFO  a run that filled its file\n";
    ASSERT_TRUE(writeFile(path, earlier));

    Logger::getLogger("LoggerTestFullAtStart.txt")->info("new");

    // The text is trimmed because the lines read back carry no line end.
    EXPECT_EQ(readLines(path + ".1"), QStringList { QString::fromUtf8(earlier.trimmed()) });
    const QStringList current = readLines(path);
    ASSERT_EQ(current.size(), 1);
    EXPECT_TRUE(isStampedLine(current[0], "INFO  new"));
}

// Sets the codec of the locale while it lives, as a user's locale would.
class LocaleCodec {
public:
    explicit LocaleCodec(const char* name) { QTextCodec::setCodecForLocale(QTextCodec::codecForName(name)); }
    // Null gives Qt its default locale codec back, so later tests do not inherit this one.
    ~LocaleCodec() { QTextCodec::setCodecForLocale(nullptr); }
};

TEST_F(LoggerTest, ObserverWritesStreamLinesAsInformationUnchanged)
{
    // Latin-1 has no dash of this kind, no delta, no subscript digits and no emoji, so writing
    // through the locale's codec would damage the text and fail the comparison.
    const QString text = QString::fromUtf8(u8"Grüße aus Köln – ΔE₀₀ 0.42 🎨");
    // Whatever the user's locale, the file is UTF-8.
    const LocaleCodec latin1("ISO-8859-1");
    MessageCapture capture;
    LogMessageObserver observer(Logger::getLogger("LoggerTestObserver.txt"));
    observer.update(text.toStdString());
    // A status update writes no line, which is why the file is expected to hold one.
    observer.updateStatus(3);

    const QStringList lines = linesOf("LoggerTestObserver.txt");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(isStampedLine(lines[0], "INFO  " + text));
    EXPECT_TRUE(capture.messages(QtDebugMsg).contains("LogMessageObserver::update = " + text));

    // The logger pointer may be null: the observer then still sends the text to the debug output,
    // and the file written earlier stays at one line.
    LogMessageObserver withoutLogger(nullptr);
    withoutLogger.update("only to the debug output");
    EXPECT_TRUE(capture.messages(QtDebugMsg).contains("LogMessageObserver::update = only to the debug output"));
    EXPECT_EQ(linesOf("LoggerTestObserver.txt").size(), 1);
}

TEST_F(LoggerTest, ColourModelErrorOnStreamZeroReachesTheMainLog)
{
    const QString mainLog = Customization::getInstance()->applicationName() + "Logger.txt";
    // The main log's name follows from the application name, so a change of that name moves the
    // log to another file.
    ASSERT_EQ(mainLog, "TonemillLogger.txt");
    ASSERT_NE(ZVCT::ColorToolsLogger::getInstance(), nullptr);
    LogStream* stream = ZVCT::ColorToolsLogger::getStream(0);
    ASSERT_NE(stream, nullptr);

    MessageCapture quiet;
    LogMessageObserver observer(Logger::getLogger(mainLog));
    stream->attach(&observer);
    stream->error("/src/ZVTools/ColorTools/Source/LabColorValue.cpp:42", "Lab value out of range: 120");
    // The observer is a local object and the stream is shared, so it has to be detached before it
    // goes out of scope.
    stream->detach(&observer);

    const QStringList lines = linesOf(mainLog);
    ASSERT_FALSE(lines.isEmpty()) << "no main log at " << (logFolder() + mainLog).toStdString();
    // Two levels appear because the stream formats its own "ERROR file:line : text" and the
    // observer logs that whole string as information. Checking the last line allows for earlier
    // lines in the main log.
    EXPECT_TRUE(isStampedLine(lines.last(), "INFO  ERROR LabColorValue.cpp:42 : Lab value out of range: 120"));
}

TEST_F(LoggerTest, LinesFromManyThreadsNeverInterleave)
{
    constexpr int kLinesPerThread = 400;
    constexpr int kThreads = 6;
    Logger* logger = Logger::getLogger("LoggerTestThreads.txt");
    ASSERT_NE(ZVCT::ColorToolsLogger::getInstance(), nullptr);
    LogStream* stream = ZVCT::ColorToolsLogger::getStream(0);
    MessageCapture quiet;
    LogMessageObserver observer(logger);
    stream->attach(&observer);

    // Threads 0 and 3 write information lines, 1 and 4 error lines, 2 and 5 through the colour model's stream.
    std::atomic<bool> go { false };
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value, since the loop goes on changing t while the
        // threads run. The rest is shared by reference and stays alive until the joins.
        writers.emplace_back([&, t] {
            // Holding the threads here until all have been created makes them write at the same
            // time; otherwise the first could finish before the last begins.
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < kLinesPerThread; ++i) {
                const QString text = QStringLiteral("thread %1 line %2").arg(t).arg(i);
                if (t % 3 == 0)
                    logger->info(text);
                else if (t % 3 == 1)
                    logger->error(QStringLiteral("/src/Worker.cpp:%1").arg(t), text);
                else
                    stream->error("/src/Stream.cpp:5", text);
            }
        });
    }
    // Has to come before the joins, or the threads would wait for the flag forever.
    go = true;
    for (std::thread& writer : writers)
        writer.join();
    // Detaching waits for the joins because two of the threads log through the observer until they
    // end.
    stream->detach(&observer);

    // Anchored at both ends, so a line with a piece of another in it does not match. The thread
    // number is a single digit, which limits kThreads to 10.
    const QRegularExpression shape(QStringLiteral(
        R"(^\[\d{2}\.\d{2}\.\d{4} \d{2}:\d{2}:\d{2}\.\d{3}\]  (?:INFO  |ERROR  Worker\.cpp:\d : |INFO  ERROR Stream\.cpp:5 : )thread (\d) line (\d+)$)"));
    const QStringList lines = linesOf("LoggerTestThreads.txt");
    // 6 threads with 400 lines make 2400; a lost line shows up here even if the others are well
    // formed.
    EXPECT_EQ(lines.size(), kThreads * kLinesPerThread);
    // Holds the line number expected next for each thread. Threads may alternate in any order, but
    // the numbers of one thread must count up from 0.
    std::vector<int> next(kThreads, 0);
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = shape.match(line);
        ASSERT_TRUE(match.hasMatch()) << "mixed or broken line: " << line.toStdString();
        const int thread = match.captured(1).toInt();
        // The pattern accepts digits up to 9, so this guards the index into next.
        ASSERT_LT(thread, kThreads);
        EXPECT_EQ(match.captured(2).toInt(), next[size_t(thread)]) << "lines of one thread stay in order";
        // Continues from the number found, not the one expected, so a single gap is reported once
        // and not for every line after it.
        next[size_t(thread)] = match.captured(2).toInt() + 1;
    }
}

TEST_F(LoggerTest, LogFolderThatCannotBeMadeIsReportedOnceAndLinesAreDropped)
{
    // The cast gives null for a plain QCoreApplication or none at all, and the test then goes on;
    // with widgets, a message box would wait for a user.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        GTEST_SKIP() << "with widgets the report is a message box";
    // blocker() is an ordinary file, as the last check confirms, so no folder can be created
    // beneath it.
    const QString stateHome = home.blocker() + "/state";
    home.setEnv("XDG_STATE_HOME", stateHome);

    MessageCapture capture;
    Logger* logger = Logger::getLogger("LoggerTestNoFolder.txt");
    ASSERT_NE(logger, nullptr);
    logger->info("dropped");
    logger->error(VELQUOR_LOCATION, "dropped too");
    // Asking again returns the same logger even though its folder failed, and must not repeat the
    // warning.
    EXPECT_EQ(Logger::getLogger("LoggerTestNoFolder.txt"), logger);

    // Comparing the whole list proves both the text and that there was a single warning for two
    // dropped lines and two lookups.
    EXPECT_EQ(capture.messages(QtWarningMsg),
        QStringList { "Tonemill Failed to create logger at " + stateHome + "/Tonemill/" });
    EXPECT_TRUE(QFileInfo(home.blocker()).isFile());
}

TEST_F(LoggerTest, LogFolderFailureGoesToTheInstalledReporterOnce)
{
    const QString stateHome = home.blocker() + "/state";
    home.setEnv("XDG_STATE_HOME", stateHome);
    QStringList reported;
    // The callback refers to a local list, so it has to be removed again before the test ends.
    Logger::setFolderFailureReporter(
        [&reported](const QString& title, const QString& text) { reported << title + " | " + text; });

    MessageCapture capture;
    Logger* logger = Logger::getLogger("LoggerTestReportedFolder.txt");
    ASSERT_NE(logger, nullptr);
    logger->info("dropped");
    EXPECT_EQ(Logger::getLogger("LoggerTestReportedFolder.txt"), logger);
    Logger::setFolderFailureReporter({});

    const QString text = "Tonemill Failed to create logger at " + stateHome + "/Tonemill/";
    // The installed reporter comes in addition to the warning output and does not replace it.
    EXPECT_EQ(capture.messages(QtWarningMsg), QStringList { text });
    ASSERT_EQ(reported.size(), 1);
    // The title before the bar is left open here; just the text has to match the warning.
    EXPECT_TRUE(reported.first().endsWith(" | " + text)) << reported.first().toStdString();
}

TEST_F(LoggerTest, LogFileThatCannotBeOpenedDropsLinesSilently)
{
    // A folder where the file should be: opening it for writing fails even for root.
    const QString path = logFolder() + "LoggerTestIsAFolder.txt";
    // The file's name is part of this path, so a folder takes the place the log file would have.
    ASSERT_TRUE(QDir().mkpath(path));

    MessageCapture capture;
    Logger* logger = Logger::getLogger("LoggerTestIsAFolder.txt");
    ASSERT_NE(logger, nullptr);
    logger->info("dropped");
    // A file that cannot be opened gives no warning, unlike a log folder that cannot be made.
    EXPECT_TRUE(capture.messages(QtWarningMsg).isEmpty());
    EXPECT_TRUE(QFileInfo(path).isDir());
    // The obstacle must be left alone: still a folder, with nothing written inside it.
    EXPECT_TRUE(folderEntries(path).isEmpty());
}

} // namespace
