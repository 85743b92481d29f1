/*
 * Feeds XML text to readNewestRelease and checks the release it picks or the exact reason it gives
 * for refusing. Most documents come from one valid feed: feedWithLine swaps a single line, so a
 * refusal can be traced to that line. Feeds that break a limit or have another shape are built
 * whole inside their tests. Each read gets a fresh Release and failure string, so nothing carries
 * over from one case to the next, and a table's label tells which case failed.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "CostlyStartTags.h"
#include "Feed.h"
#include "QtPrinters.h"

namespace {

const QStringList kValidFeed {
    R"(<?xml version="1.0" encoding="UTF-8"?>)",
    R"(<feed>)",
    R"(  <release version="2.0.1" notes="https://updates.example/2.0.1"/>)",
    R"(  <release version="2.10" notes="https://updates.example/2.10"/>)",
    R"(  <note>ignored</note>)",
    R"(  <release version="2.9.5"/>)",
    R"(</feed>)",
};

// line counts from zero and must be an index of kValidFeed, 0 to 6; it is not checked here.
QByteArray feedWithLine(int line, const QString& replacement)
{
    QStringList lines = kValidFeed;
    lines[line] = replacement;
    return lines.join(QLatin1Char('\n')).toUtf8();
}

TEST(DuskwellFeedTest, NewestReleaseIsTheHighestVersionNumberNotTheLastListed)
{
    Duskwell::Release newest;
    QString failure;
    ASSERT_TRUE(Duskwell::readNewestRelease(kValidFeed.join(QLatin1Char('\n')).toUtf8(), &newest, &failure))
        << failure.toStdString();
    // Compared number by number, 10 beats 9 in the second place; compared as text, "2.9.5" would
    // win. The text is kept as the feed wrote it.
    EXPECT_EQ(newest.versionText, "2.10");
    EXPECT_EQ(newest.notesAddress, "https://updates.example/2.10");
}

// Replacing index 3 changes the second release, hence "Release 2" in the messages where no usable
// version can name it. Replacing index 2 changes the first, whose version is sound, so those
// messages say "Release 2.0.1" instead.
TEST(DuskwellFeedTest, MalformedFeedsAreRefusedWithTheirReason)
{
    struct Case {
        const char* label;
        int line;
        QString replacement;
        QString failure;
    };
    const Case cases[] = {
        { "a version that is no number", 3, R"(  <release version="2.x"/>)",
            R"(Release 2 has the version "2.x", which is not a version number.)" },
        { "no version", 3, R"(  <release notes="https://updates.example/"/>)",
            R"(Release 2 has the version "", which is not a version number.)" },
        { "notes on plain http", 2, R"(  <release version="2.0.1" notes="http://updates.example/2.0.1"/>)",
            "Release 2.0.1 has notes that are not an https address." },
        { "notes that are no address", 2, R"(  <release version="2.0.1" notes="not an address"/>)",
            "Release 2.0.1 has notes that are not an https address." },
        { "a package without its signature", 2,
            R"(  <release version="2.0.1" package="https://updates.example/u.tar"/>)",
            "Release 2.0.1 has a package without a signature or a signature without a package." },
        { "a package on plain http", 2,
            R"(  <release version="2.0.1" package="http://updates.example/u.tar" signature="https://updates.example/u.sig"/>)",
            "Release 2.0.1 has a package or signature that is not an https address." },
        { "a document type with an entity", 0, R"(<?xml version="1.0"?><!DOCTYPE feed [<!ENTITY a "aaaaaaaa">]>)",
            "The XML document type declares entities, attributes or elements: such a file is not read." },
        { "a document type with attribute defaults", 0,
            R"(<?xml version="1.0"?><!DOCTYPE feed [<!ATTLIST release notes CDATA "http://x/">]>)",
            "The XML document type declares entities, attributes or elements: such a file is not read." },
        // A parser would call it broken; found in the bytes, it is refused for what it is.
        { "a subset never finished", 0, R"(<?xml version="1.0"?><!DOCTYPE feed [<!ENTITY % p "<!ATTLIST)",
            "The XML document type declares entities, attributes or elements: such a file is not read." },
    };
    for (const Case& c : cases) {
        Duskwell::Release newest;
        QString failure;
        EXPECT_FALSE(Duskwell::readNewestRelease(feedWithLine(c.line, c.replacement), &newest, &failure)) << c.label;
        EXPECT_EQ(failure, c.failure) << c.label;
    }
}

// Within the feed's length, refused from the bytes with the reason; past it, for its length. The
// plain feed reads.
TEST(DuskwellFeedTest, CostlySubsetsAndStartTagsAreRefusedBeforeAnyParse)
{
    const std::string plain = "<?xml version=\"1.0\"?>\n<feed><release version=\"2.0\"/></feed>\n";
    // The plain feed goes first with an empty reason, which marks a document that must be read.
    std::vector<VelquorTest::CostlyTag> feeds { { "the plain feed", plain, "" } };
    for (auto& costly : VelquorTest::costlyMarkup(plain, "feed", 80000))
        feeds.push_back(std::move(costly));
    for (const auto& costly : feeds) {
        SCOPED_TRACE(costly.what);
        const QByteArray document = QByteArray::fromStdString(costly.document);
        Duskwell::Release newest;
        QString failure;
        // An empty reason expects true, and the failure text must then stay empty as well.
        EXPECT_EQ(Duskwell::readNewestRelease(document, &newest, &failure), costly.reason.empty());
        // A document that is both too long and costly must report its length, so the length has to
        // be tested before the markup.
        EXPECT_EQ(failure,
            document.size() > Duskwell::kLongestFeed
                ? QStringLiteral("The feed is longer than %1 bytes.").arg(Duskwell::kLongestFeed)
                : QString::fromStdString(costly.reason));
    }
}

TEST(DuskwellFeedTest, FeedsWithoutReleasesOrOutOfBoundsAreRefused)
{
    QByteArray many = "<feed>";
    // The bound is inclusive, giving 1001 releases, one past the limit. At no more than 27 bytes
    // each they stay far below the length limit, so the count is what refuses them.
    for (int i = 0; i <= Duskwell::kMostReleases; ++i)
        many += "<release version=\"1." + QByteArray::number(i) + "\"/>";
    many += "</feed>";
    struct Case {
        const char* label;
        QByteArray document;
        QString failure;
    };
    const Case cases[] = {
        { "empty", "", "The feed is empty." },
        { "another root element", R"(<updates><release version="2.0"/></updates>)",
            R"(The feed's root element is "updates", not "feed".)" },
        { "no release", "<feed><note/></feed>", "The feed lists no release." },
        { "too many releases", many, "The feed lists more than 1000 releases." },
        { "too long", "<feed>" + QByteArray(Duskwell::kLongestFeed, ' ') + "</feed>",
            "The feed is longer than 262144 bytes." },
    };
    for (const Case& c : cases) {
        Duskwell::Release newest;
        QString failure;
        EXPECT_FALSE(Duskwell::readNewestRelease(c.document, &newest, &failure)) << c.label;
        EXPECT_EQ(failure, c.failure) << c.label;
    }
}

TEST(DuskwellFeedTest, BrokenXmlNamesTheLine)
{
    Duskwell::Release newest;
    QString failure;
    EXPECT_FALSE(Duskwell::readNewestRelease(feedWithLine(4, "  <note>"), &newest, &failure));
    EXPECT_TRUE(failure.startsWith("The feed is not well-formed XML (line 7: ")) << failure.toStdString();
}

} // namespace
