#include "LogStream.h"
#include "ObserverThread.h"
#include "RecordingObserver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;

namespace {
ILogMessageObserver* const noObserver = nullptr;
ObserverThread* const noThread = nullptr;

TEST(LogStreamTest, ErrorLineKeepsOnlyTheFileNameOfTheLocation)
{
    struct Case {
        const char* location;
        const char* text;
        const char* line;
    };
    const Case cases[] = {
        { "/home/dev/velquor/ColorModel/Color.cpp:42", "bad value", "ERROR Color.cpp:42 : bad value" },
        { "Color.cpp:42", "bad value", "ERROR Color.cpp:42 : bad value" },
        { "src/File.cpp:12", "text", "ERROR File.cpp:12 : text" },
        { "", "no location", "ERROR  : no location" },
        // Placeholders in either part must come through literally.
        { "/src/Gamut.cpp:7", "100% of %1 clipped", "ERROR Gamut.cpp:7 : 100% of %1 clipped" },
        { "/src/Odd%2.cpp:3", "x", "ERROR Odd%2.cpp:3 : x" },
        { u8"/src/Δ.cpp:1", u8"ΔE₀₀ too large", u8"ERROR Δ.cpp:1 : ΔE₀₀ too large" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        LogStream stream("ColorTools");
        RecordingObserver observer;
        stream.attach(&observer);
        stream.error(QString::fromUtf8(c.location), QString::fromUtf8(c.text));
        EXPECT_THAT(observer.lines, ElementsAre(c.line));
        EXPECT_THAT(observer.codes, IsEmpty());
    }
}

TEST(LogStreamTest, LinesAndCodesReachObserversInAttachOrder)
{
    std::vector<std::string> journal;
    RecordingObserver a(&journal, "A");
    RecordingObserver b(&journal, "B");
    LogStream stream("ColorTools");
    ASSERT_TRUE(stream.attach(&a));
    ASSERT_TRUE(stream.attach(&b));

    stream.message("first");
    stream.displayMessage(3);
    stream.message(QString::fromUtf8(u8"ΔE = 2.3"));

    EXPECT_THAT(journal, ElementsAre("A:first", "B:first", "A#3", "B#3", u8"A:ΔE = 2.3", u8"B:ΔE = 2.3"));
}

TEST(LogStreamTest, ObserverAttachedTwiceGetsEveryLineTwiceUntilDetached)
{
    std::vector<std::string> journal;
    RecordingObserver a(&journal, "A");
    RecordingObserver b(&journal, "B");
    LogStream stream("ColorTools");
    stream.attach(&a);
    stream.attach(&b);
    stream.attach(&a);

    stream.message("x");
    stream.displayMessage(1);
    EXPECT_THAT(journal, ElementsAre("A:x", "B:x", "A:x", "A#1", "B#1", "A#1"));

    journal.clear();
    EXPECT_TRUE(stream.detach(&a));
    stream.message("y");
    EXPECT_THAT(journal, ElementsAre("B:y"));

    RecordingObserver never;
    EXPECT_TRUE(stream.detach(&never));
}

TEST(LogStreamTest, DebugAndUnobservedLinesLeaveNoTrace)
{
    LogStream stream("ColorTools");
    stream.message("before anyone listens");
    stream.error("Color.cpp:1", "before anyone listens");
    stream.displayMessage(9);

    // Nothing is buffered for observers that arrive later.
    RecordingObserver observer;
    stream.attach(&observer);
    stream.debug("Color.cpp:2", "debug text");
    EXPECT_THAT(observer.lines, IsEmpty());
    EXPECT_THAT(observer.codes, IsEmpty());

    EXPECT_EQ(stream.name(), "ColorTools");
}

TEST(LogStreamTest, NullObserverIsRefusedWithAnErrorLine)
{
    LogStream stream("ColorTools");
    RecordingObserver observer;
    stream.attach(&observer);

    EXPECT_FALSE(stream.attach(noObserver));
    stream.message("still fine");
    EXPECT_THAT(observer.lines,
        ElementsAre(MatchesRegex("ERROR LogStream\\.cpp:[0-9]+ : Tried to attach NULL message "
                                 "observer\\."),
            "still fine"));
}

TEST(LogStreamTest, ObserverThreadCannotBeAttachedAndFailsCleanly)
{
    LogStream stream("ColorTools");
    RecordingObserver observer;
    stream.attach(&observer);
    ObserverThread thread;

    EXPECT_FALSE(stream.attach(&thread));
    ASSERT_THAT(observer.lines,
        ElementsAre(MatchesRegex("ERROR LogStream\\.cpp:[0-9]+ : Failed to attach observer "
                                 "thread\\.")));
    observer.lines.clear();

    // The first connection was made before the failure and stays; the stream still delivers
    // directly because the thread never became its observer thread.
    emit thread.sgMessage(QStringLiteral("via thread"));
    emit thread.sgError(QStringLiteral("Color.cpp:5"), QStringLiteral("not connected"));
    emit thread.sgMessage(4);
    EXPECT_THAT(observer.lines, ElementsAre("via thread"));
    EXPECT_THAT(observer.codes, IsEmpty());
    observer.lines.clear();

    // Detaching undoes the first connection, then fails at the second.
    EXPECT_FALSE(stream.detach(&thread));
    emit thread.sgMessage(QStringLiteral("after detach"));
    EXPECT_THAT(observer.lines,
        ElementsAre(MatchesRegex("ERROR LogStream\\.cpp:[0-9]+ : Failed to detach observer "
                                 "thread\\.")));
    observer.lines.clear();

    EXPECT_FALSE(stream.attach(noThread));
    EXPECT_FALSE(stream.detach(noThread));
    EXPECT_THAT(observer.lines,
        ElementsAre(MatchesRegex("ERROR LogStream\\.cpp:[0-9]+ : Failed to attach observer thread\\."),
            MatchesRegex("ERROR LogStream\\.cpp:[0-9]+ : Failed to detach observer thread\\.")));
}

// Forwards every line into another stream from inside the delivery.
class ForwardingObserver : public ILogMessageObserver {
public:
    explicit ForwardingObserver(LogStream& target)
        : m_target(target)
    {
    }
    void update(const std::string& text) override { m_target.message(QString::fromStdString("fwd " + text)); }
    void updateStatus(int code) override { m_target.displayMessage(code + 100); }

private:
    LogStream& m_target;
};

TEST(LogStreamTest, ObserverMayWriteIntoAnotherStreamWhileDelivering)
{
    LogStream source("ColorTools");
    LogStream target("MEASUREMENT");
    ForwardingObserver forward(target);
    RecordingObserver observer;
    source.attach(&forward);
    target.attach(&observer);

    source.message("patch 12");
    source.error("/src/Color.cpp:8", "bad value");
    source.displayMessage(2);

    EXPECT_THAT(observer.lines, ElementsAre("fwd patch 12", "fwd ERROR Color.cpp:8 : bad value"));
    EXPECT_THAT(observer.codes, ElementsAre(102));
}

// Notes any overlapping call; the lines are kept under a lock of its own so that an overlap is
// reported as a failure instead of corrupting the vector.
class ExclusiveObserver : public ILogMessageObserver {
public:
    void update(const std::string& text) override
    {
        enter();
        {
            std::lock_guard<std::mutex> guard(m_linesLock);
            lines.push_back(text);
        }
        leave();
    }
    void updateStatus(int code) override
    {
        enter();
        {
            std::lock_guard<std::mutex> guard(m_linesLock);
            codes.push_back(code);
        }
        leave();
    }

    std::atomic<bool> overlapped { false };
    std::vector<std::string> lines;
    std::vector<int> codes;

private:
    void enter()
    {
        if (m_inside.exchange(true))
            overlapped = true;
        std::this_thread::yield();
    }
    void leave() { m_inside = false; }

    std::atomic<bool> m_inside { false };
    std::mutex m_linesLock;
};

TEST(LogStreamTest, ConcurrentWritersDeliverWholeLinesOneAtATime)
{
    constexpr int writers = 8;
    constexpr int linesPerWriter = 400;
    LogStream stream("ColorTools");
    ExclusiveObserver observer;
    stream.attach(&observer);

    std::vector<std::string> expected;
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
        for (int i = 0; i < linesPerWriter; ++i) {
            if (w % 2)
                expected.push_back("ERROR Writer" + std::to_string(w) + ".cpp:" + std::to_string(i) + " : line");
            else
                expected.push_back("writer " + std::to_string(w) + " line " + std::to_string(i));
        }
        threads.emplace_back([&stream, w] {
            for (int i = 0; i < linesPerWriter; ++i) {
                if (w % 2)
                    stream.error(QStringLiteral("/src/Writer%1.cpp:%2").arg(w).arg(i), QStringLiteral("line"));
                else
                    stream.message(QStringLiteral("writer %1 line %2").arg(w).arg(i));
                stream.displayMessage(w);
            }
        });
    }
    for (std::thread& t : threads)
        t.join();

    EXPECT_FALSE(observer.overlapped);
    std::sort(expected.begin(), expected.end());
    std::sort(observer.lines.begin(), observer.lines.end());
    EXPECT_EQ(observer.lines, expected);
    EXPECT_EQ(observer.codes.size(), size_t(writers * linesPerWriter));
}
} // namespace
