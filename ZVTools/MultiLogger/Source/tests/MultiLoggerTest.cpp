#include "MultiLogger.h"
#include "ColorToolsLogger.h"
#include "LogStream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {
class MultiLoggerTest : public ::testing::Test {
protected:
    void SetUp() override { MultiLogger::resetForTests(); }
    void TearDown() override { MultiLogger::resetForTests(); }

    static QStringList registeredNames()
    {
        QVector<LogStream*> streams;
        MultiLogger::getInstance()->queryStream(streams);
        QStringList names;
        for (LogStream* stream : streams)
            names << stream->name();
        return names;
    }
};

TEST_F(MultiLoggerTest, TakenNumberIsRefusedAndKeepsTheFirstStream)
{
    MultiLogger* logger = MultiLogger::getInstance();
    ASSERT_TRUE(logger->addStream(2, "SCANNER"));
    LogStream* first = MultiLogger::getStream(2);
    ASSERT_NE(first, nullptr);

    EXPECT_FALSE(logger->addStream(2, "OTHER"));
    EXPECT_EQ(MultiLogger::getStream(2), first);
    EXPECT_EQ(first->name(), "SCANNER");
    EXPECT_EQ(MultiLogger::getStream(3), nullptr);
}

TEST_F(MultiLoggerTest, QueryStreamReplacesOutWithStreamsInNumberOrder)
{
    MultiLogger* logger = MultiLogger::getInstance();
    LogStream stale("stale");
    QVector<LogStream*> out { &stale, nullptr };
    EXPECT_FALSE(logger->queryStream(out));
    EXPECT_TRUE(out.isEmpty());

    logger->addStream(5, "five");
    logger->addStream(0, "zero");
    logger->addStream(3, "three");
    out = { &stale };
    EXPECT_TRUE(logger->queryStream(out));
    EXPECT_THAT(out, ElementsAre(MultiLogger::getStream(0), MultiLogger::getStream(3), MultiLogger::getStream(5)));
    EXPECT_EQ(registeredNames(), QStringList({ "zero", "three", "five" }));
}

TEST_F(MultiLoggerTest, DeletingStreams)
{
    MultiLogger* logger = MultiLogger::getInstance();
    logger->addStream(1, "one");
    logger->addStream(2, "two");

    EXPECT_FALSE(logger->deleteStream(7));
    EXPECT_TRUE(logger->deleteStream(1));
    EXPECT_EQ(MultiLogger::getStream(1), nullptr);
    EXPECT_FALSE(logger->deleteStream(1));
    EXPECT_EQ(registeredNames(), QStringList({ "two" }));

    // The number is free again.
    EXPECT_TRUE(logger->addStream(1, "again"));
    EXPECT_EQ(MultiLogger::getStream(1)->name(), "again");

    EXPECT_TRUE(logger->deleteAllStreams());
    EXPECT_TRUE(registeredNames().isEmpty());
    EXPECT_EQ(MultiLogger::getStream(2), nullptr);
    EXPECT_TRUE(logger->deleteAllStreams());
}

TEST_F(MultiLoggerTest, StreamsBelongToTheClassNotToTheObject)
{
    {
        MultiLogger local;
        ASSERT_TRUE(local.addStream(1, "one"));
    }
    ASSERT_NE(MultiLogger::getStream(1), nullptr);
    EXPECT_EQ(MultiLogger::getStream(1)->name(), "one");

    MultiLogger other;
    EXPECT_FALSE(other.addStream(1, "taken"));
    EXPECT_EQ(registeredNames(), QStringList({ "one" }));
}

TEST_F(MultiLoggerTest, PlainInstanceIsCreatedOnceAndBlocksTheColorToolsLogger)
{
    MultiLogger* logger = MultiLogger::getInstance();
    ASSERT_NE(logger, nullptr);
    EXPECT_EQ(MultiLogger::getInstance(), logger);
    EXPECT_EQ(dynamic_cast<ZVCT::ColorToolsLogger*>(logger), nullptr);
    EXPECT_TRUE(registeredNames().isEmpty());

    EXPECT_EQ(ZVCT::ColorToolsLogger::getInstance(), nullptr);
    EXPECT_EQ(MultiLogger::getInstance(), logger);
    EXPECT_TRUE(registeredNames().isEmpty());
}

TEST_F(MultiLoggerTest, ColorToolsLoggerStartsWithStreamsZeroToThree)
{
    ZVCT::ColorToolsLogger* logger = ZVCT::ColorToolsLogger::getInstance();
    ASSERT_NE(logger, nullptr);
    EXPECT_EQ(ZVCT::ColorToolsLogger::getInstance(), logger);
    EXPECT_EQ(MultiLogger::getInstance(), logger);
    EXPECT_EQ(registeredNames(), QStringList({ "ColorTools", "ColorTools", "ColorTools", "ColorTools" }));
    for (int number = 0; number < 4; ++number)
        EXPECT_EQ(ZVCT::ColorToolsLogger::getStream(number), MultiLogger::getStream(number)) << number;

    EXPECT_FALSE(logger->addStream(2, "SCANNER"));
    EXPECT_EQ(ZVCT::ColorToolsLogger::getStream(2)->name(), "ColorTools");

    // The main window's streams.
    EXPECT_TRUE(logger->addStream(4, "MEASUREMENT"));
    EXPECT_TRUE(logger->addStream(5, "QUALITY"));
    EXPECT_EQ(ZVCT::ColorToolsLogger::getStream(5)->name(), "QUALITY");
    EXPECT_EQ(ZVCT::ColorToolsLogger::getStream(7), nullptr);
    EXPECT_EQ(ZVCT::ColorToolsLogger::getStream(-1), nullptr);
}

TEST_F(MultiLoggerTest, ColorToolsLoggerCreationStopsAtATakenNumber)
{
    MultiLogger early;
    early.addStream(2, "SCANNER");

    EXPECT_EQ(ZVCT::ColorToolsLogger::getInstance(), nullptr);
    // Streams added before the failure stay; stream 3 is never tried.
    ASSERT_NE(MultiLogger::getStream(0), nullptr);
    ASSERT_NE(MultiLogger::getStream(1), nullptr);
    EXPECT_EQ(MultiLogger::getStream(0)->name(), "ColorTools");
    EXPECT_EQ(MultiLogger::getStream(1)->name(), "ColorTools");
    EXPECT_EQ(MultiLogger::getStream(2)->name(), "SCANNER");
    EXPECT_EQ(MultiLogger::getStream(3), nullptr);

    // The failed object is no longer the instance, so creation can be retried.
    early.deleteAllStreams();
    ZVCT::ColorToolsLogger* logger = ZVCT::ColorToolsLogger::getInstance();
    ASSERT_NE(logger, nullptr);
    EXPECT_EQ(MultiLogger::getInstance(), logger);
    EXPECT_EQ(registeredNames().size(), 4);
}
} // namespace
