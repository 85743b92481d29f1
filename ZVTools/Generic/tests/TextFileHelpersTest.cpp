/*
 * Checks readGzipText and LineTokenizer on real files that each test writes into a private home
 * folder. The fixture supplies the paths, compresses samples with the external gzip program, which
 * must therefore be on the search path, and resets the Logger around each test. The gzip tests
 * compare whole texts and then damage a stream to see the failure logged. The tokenizer tests go
 * from single first lines to reusing one object over several files and reading line by line from
 * an open FILE.
 */
#include "GzipText.h"
#include "LineTokenizer.h"

#include "LogFileWatch.h"
#include "Logger.h"
#include "PathTestSupport.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <string>

namespace {

class TextFileHelpersTest : public ::testing::Test {
protected:
    // A failed assertion here makes GoogleTest skip the test body, so no test writes under an
    // invalid home.
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        Logger::resetForTests();
    }
    // Runs before the fixture's members are destroyed, so the Logger is reset while the home
    // folder still exists.
    void TearDown() override { Logger::resetForTests(); }

    QString path(const QString& name) const { return home.root() + "/" + name; }
    // Compressed by the gzip program, as the reference files come.
    QString gzipped(const QString& name, const QByteArray& bytes) const
    {
        // EXPECT is used because the ASSERT macros cannot stand in a function that returns a
        // value.
        EXPECT_TRUE(writeFile(path(name), bytes));
        // -k keeps the plain file beside the .gz, which the plain cases read later, and -f
        // replaces an older .gz without asking.
        EXPECT_EQ(QProcess::execute("gzip", { "-kf", path(name) }), 0);
        return path(name) + ".gz";
    }

    PrivateHome home;
};

const QByteArray kCgats
    = "CGATS.17\nORIGINATOR\t\"test\"\nNUMBER_OF_FIELDS 4\nBEGIN_DATA_FORMAT\nSAMPLE_ID\tLAB_L\tLAB_A\t"
      "LAB_B\nEND_DATA_FORMAT\nNUMBER_OF_SETS 2\nBEGIN_DATA\n1\t95.1\t-0.5\t2.25\n2\t50\t60\t-3"
      "\nEND_DATA\n";

// Gives exactly size bytes ending in a line feed; size must be at least 1. For size 10 the first
// row already has 19 bytes, is cut to 9 and gets the line feed as its tenth. The last row is
// therefore usually incomplete.
QByteArray bigText(int size)
{
    QByteArray text;
    text.reserve(size);
    for (int row = 0; text.size() < size; ++row)
        text += QByteArray::number(row) + "\t12.5\t-3.25\t7.125\n";
    text.truncate(size - 1);
    text += '\n';
    return text;
}

TEST_F(TextFileHelpersTest, GzipTextReadsCompressedAndPlainFilesWhole)
{
    // 2 << 20 is 2097152 bytes, long enough to show a reader that stops after a first block.
    const QByteArray big = bigText(2 << 20);
    struct Case {
        const char* label;
        QString file;
        bool ok;
        QByteArray text;
    };
    ASSERT_TRUE(writeFile(path("empty.txt"), ""));
    // The length 12 is 6 + 1 + 5. Without it the array would end at the zero byte and the case
    // would test nothing. The reader is expected to succeed with only the text before that byte.
    ASSERT_TRUE(writeFile(path("zero.txt"), QByteArray("before\0after", 12)));
    const Case cases[] = {
        { "short gzip", gzipped("short.txt", kCgats), true, kCgats },
        { "short plain", path("short.txt"), true, kCgats },
        { "2 MiB gzip", gzipped("big.txt", big), true, big },
        { "2 MiB plain", path("big.txt"), true, big },
        { "empty", path("empty.txt"), false, {} },
        { "missing", path("missing.txt"), false, {} },
        { "zero byte", path("zero.txt"), true, "before" },
    };
    for (const Case& c : cases) {
        // The old content proves that the text is replaced even when reading fails: the empty and
        // missing cases must leave it empty.
        QString text = "stale";
        EXPECT_EQ(readGzipText(c.file, text), c.ok) << c.label;
        EXPECT_EQ(text.toUtf8(), c.text) << c.label;
    }
}

TEST_F(TextFileHelpersTest, GzipTextRefusesACutStream)
{
    const QString file = gzipped("big.txt", bigText(2 << 20));
    QFile compressed(file);
    // ReadWrite opens the file without truncating it, so the resize keeps the first half of the
    // compressed bytes.
    ASSERT_TRUE(compressed.open(QIODevice::ReadWrite));
    ASSERT_TRUE(compressed.resize(compressed.size() / 2));
    // Closed first, so that the reader meets the shortened file with no other handle on it.
    compressed.close();

    // Created ahead of the read, so that the error line falls within what it watches.
    LogFileWatch log;
    QString text = "stale";
    EXPECT_FALSE(readGzipText(file, text));
    EXPECT_TRUE(text.isEmpty());
    // An ASSERT, since first() below must not be called on an empty list.
    ASSERT_EQ(log.errors().size(), 1);
    EXPECT_TRUE(log.errors().first().startsWith("Could not read " + file)) << log.errors().first().toStdString();
}

TEST_F(TextFileHelpersTest, LineTokenizerCountsTheWordsOfTheFirstLine)
{
    struct Case {
        const char* label;
        std::string content;
        int tokens;
        std::string first;
    };
    // A remark sign after words ends the count, so "alpha beta #remark" has 2 tokens, but a line
    // starting with it is counted in full: "#", "one", "two" make 3. An XML declaration counts as
    // 0, and an empty first line is not skipped in favour of the second. Of 5000 characters
    // without a blank, one token of 4094 remains.
    const Case cases[] = {
        { "xml", "<?xml version=\"1.0\"?>\n<a/>\n", 0, "" },
        { "empty first line", "\nalpha beta\n", 0, "" },
        { "tab, blank and remark", "alpha\tbeta #remark\n", 2, "alpha" },
        { "comment line", "# one two\n", 3, "#" },
        { "spaces only", "    \nalpha\n", 0, "" },
        { "carriage return ends", "one two\r\nthree\n", 2, "one" },
        { "no line end", "last words here", 3, "last" },
        { "long line", std::string(5000, 'x') + "\n", 1, std::string(4094, 'x') },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(writeFile(path("line.txt"), QByteArray::fromStdString(c.content)));
        LineTokenizer tokenizer;
        EXPECT_EQ(tokenizer.readFirstLine(path("line.txt").toUtf8().constData()), c.tokens) << c.label;
        EXPECT_EQ(tokenizer.count(), c.tokens) << c.label;
        // With no tokens there is no first token to ask for.
        if (c.tokens > 0) {
            EXPECT_EQ(std::string(tokenizer.token(0)), c.first) << c.label;
        }
    }

    LineTokenizer tokenizer;
    EXPECT_EQ(tokenizer.readFirstLine(path("missing.txt").toUtf8().constData()), 0);
    EXPECT_EQ(tokenizer.readFirstLine(nullptr), 0);
    // A new object that has only failed to read has made no room for tokens.
    EXPECT_EQ(tokenizer.capacity(), 0);
}

TEST_F(TextFileHelpersTest, LineTokenizerGrowsItsTokensAndKeepsTheRawLine)
{
    std::string words;
    for (int i = 1; i <= 21; ++i)
        words += "w" + std::to_string(i) + " ";
    ASSERT_TRUE(writeFile(path("words.txt"), QByteArray::fromStdString(words + "# cut\n")));
    LineTokenizer tokenizer;
    EXPECT_EQ(tokenizer.readFirstLine(path("words.txt").toUtf8().constData()), 21);
    // 21 words need more than 20 places and end up with 30; token(20) is the last one, as the
    // index starts at 0.
    EXPECT_EQ(tokenizer.capacity(), 30);
    EXPECT_STREQ(tokenizer.token(20), "w21");
    // rfind with position 0 can match only at the start, so this is a prefix test. The raw line
    // still holds the remark that the tokens leave out.
    EXPECT_EQ(std::string(tokenizer.rawLine()).rfind(words + "# cut", 0), 0u);

    ASSERT_TRUE(writeFile(path("few.txt"), "a b\n"));
    EXPECT_EQ(tokenizer.readFirstLine(path("few.txt").toUtf8().constData()), 2);
    // Room once gained is kept: two words on the same object do not shrink it.
    EXPECT_EQ(tokenizer.capacity(), 30);

    ASSERT_TRUE(writeFile(path("comment.txt"), "  #\t  note\there\nnext\n"));
    FILE* file = std::fopen(path("comment.txt").toUtf8().constData(), "r");
    ASSERT_NE(file, nullptr);
    // Unlike readFirstLine, which counts the words of such a line, readLine reports a comment. Its
    // text loses the sign and the blanks around it, and the inner tab becomes a space.
    EXPECT_EQ(tokenizer.readLine(file), LineTokenizer::Outcome::Comment);
    EXPECT_STREQ(tokenizer.comment(), "note here");
    EXPECT_EQ(tokenizer.readLine(file), LineTokenizer::Outcome::Line);
    EXPECT_EQ(tokenizer.tokenize(), 1);
    // Both lines are used up by now. The end of the file is still reported as Line, and only the
    // token count of 0 shows that nothing came.
    EXPECT_EQ(tokenizer.readLine(file), LineTokenizer::Outcome::Line);
    EXPECT_EQ(tokenizer.tokenize(), 0);
    std::fclose(file);
}

} // namespace
