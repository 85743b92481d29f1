/*
 * Drives the update check through its C interface, from the refusal of bad parameters to the
 * report of a finished check. Reports come back through a handler that appends them to s_reports,
 * and the tests wait until that list fills before they look at it. The library, the list and the
 * application version are shared by the whole process, so the fixture sets them afresh around each
 * test. A test that fetches from m_server calls startTls before it asks for an address, because a
 * feed over plain http is refused.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>

#include <string>
#include <vector>

#include "Duskwell/Duskwell.h"
#include "LoopbackHttpServer.h"

namespace {

// Qt allows one application object per process and all the tests share it, so the first fixture
// makes it and later ones find it here.
void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    // QCoreApplication keeps referring to argc and argv for as long as it lives, so they are
    // static rather than locals that end with this call.
    static int argc = 1;
    static char name[] = "Duskwell_tests";
    static char* argv[] = { name, nullptr };
    new QCoreApplication(argc, argv); // kept for the rest of the run
}

// A copy of one report with its own strings, so that a test can read it after the handler has
// returned.
struct Report {
    DuskwellOutcome outcome;
    bool interactive;
    std::string latestVersion;
    std::string notesAddress;
    std::string failure;
};

// At file scope because the handler is a plain function and is registered with a null context.
// Whoever runs several checks in one test must clear it between them.
std::vector<Report> s_reports;

void recordReport(void*, const DuskwellReport* report)
{
    s_reports.push_back(
        { report->outcome, report->interactive, report->latestVersion, report->notesAddress, report->failure });
}

// The braces zero the reserved fields, and they have to be zero: the table below shows a set one
// being refused with kDuskwellBadParameters.
int initialize(const char* address)
{
    DuskwellParameters parameters {};
    parameters.size = sizeof parameters;
    parameters.feedAddress = address;
    return DuskwellInitialize(&parameters);
}

// Takes version numbers separated by single spaces and keeps their order: "2.0 2.2" gives two
// release elements, 2.0 first, each with a notes address that ends in its own version.
QByteArray feed(const QByteArray& versions)
{
    QByteArray document = "<feed>";
    for (const QByteArray& version : versions.split(' '))
        document += "<release version=\"" + version + "\" notes=\"https://127.0.0.1/notes/" + version + "\"/>";
    return document + "</feed>";
}

// The application comes first: a server made before it would never hear of its connections.
class WithApplication : public ::testing::Test {
protected:
    // A base class is constructed before the members of the class derived from it, so the
    // application is there when DuskwellTest builds m_server. SetUp would be too late, as it runs
    // after the whole object is built.
    WithApplication() { ensureApplication(); }
};

class DuskwellTest : public WithApplication {
protected:
    void SetUp() override
    {
        DuskwellResetForTests();
        s_reports.clear();
        DuskwellSetReportHandler(&recordReport, nullptr);
        // The version that the feeds in the tables are measured against. A test that needs another
        // one sets it after this.
        QCoreApplication::setApplicationVersion(QStringLiteral("2.1.0.0"));
    }
    void TearDown() override
    {
        // The version is cleared as well, since it is a static setting of Qt and would otherwise
        // reach tests outside this fixture.
        DuskwellResetForTests();
        QCoreApplication::setApplicationVersion(QString());
    }

    // On failure m_why says why, and the tests print it with their assertion.
    bool startTls() { return m_server.useTls(&m_why); }

    // Checks and waits for the one report.
    Report check(const QString& feedAddress, bool interactive = false)
    {
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns
        // a Report. The temporary UTF-8 bytes end with this statement, so the check below relies
        // on the address having been copied.
        EXPECT_EQ(initialize(feedAddress.toUtf8().constData()), kDuskwellNoError);
        DuskwellCheckForUpdates(interactive);
        EXPECT_TRUE(waitUntil([] { return !s_reports.empty(); }));
        // If the wait ran out there is no front element to return. The stand-by report says "no
        // report", which matches none of the expected failure texts, so the caller's comparisons
        // fail with a readable reason.
        return s_reports.empty() ? Report { kDuskwellCheckFailed, false, "", "", "no report" } : s_reports.front();
    }

    LoopbackHttpServer m_server;
    QString m_why;
};

// Each row of the table has one defect and is otherwise acceptable, so the code that comes back
// belongs to that defect. The address accepted before the loop must survive all the refusals.
TEST_F(DuskwellTest, InitialisationTakesOnlyAWellFormedRecordWithAnHttpsFeed)
{
    struct Case {
        const char* label;
        const char* address;
        uint32_t size;
        uint32_t reserved3;
        int expected;
    };
    const uint32_t size = sizeof(DuskwellParameters);
    const Case cases[] = {
        { "the size of a 32-bit record", "https://127.0.0.1/feed.xml", 36, 0, kDuskwellBadParameters },
        { "a reserved field set", "https://127.0.0.1/feed.xml", size, 1, kDuskwellBadParameters },
        { "no address", nullptr, size, 0, kDuskwellMissingFeedAddress },
        { "an empty address", "", size, 0, kDuskwellMissingFeedAddress },
        { "plain http", "http://127.0.0.1/feed.xml", size, 0, kDuskwellInsecureFeedAddress },
        { "another scheme", "ftp://127.0.0.1/feed.xml", size, 0, kDuskwellInsecureFeedAddress },
        { "no host", "https:///feed.xml", size, 0, kDuskwellInsecureFeedAddress },
        { "no address at all", "updates please", size, 0, kDuskwellInsecureFeedAddress },
    };
    EXPECT_EQ(DuskwellInitialize(nullptr), kDuskwellBadParameters);
    // An assertion, since every round of the loop compares against this address.
    ASSERT_EQ(initialize("https://127.0.0.1/first.xml"), kDuskwellNoError);
    for (const Case& c : cases) {
        DuskwellParameters parameters {};
        parameters.size = c.size;
        parameters.feedAddress = c.address;
        parameters.reserved[3] = c.reserved3;
        EXPECT_EQ(DuskwellInitialize(&parameters), c.expected) << c.label;
        EXPECT_STREQ(DuskwellFeedAddress(), "https://127.0.0.1/first.xml") << c.label << " keeps the address";
    }
    // Refused calls do not stand in the way of a later good one, and a good one replaces the
    // address.
    EXPECT_EQ(initialize("https://127.0.0.1/second.xml"), kDuskwellNoError);
    EXPECT_STREQ(DuskwellFeedAddress(), "https://127.0.0.1/second.xml");
}

TEST_F(DuskwellTest, NewestReleaseOfTheFeedIsComparedWithTheRunningVersion)
{
    ASSERT_TRUE(startTls()) << m_why.toStdString();
    struct Case {
        const char* label;
        QByteArray versions;
        DuskwellOutcome outcome;
        const char* latest;
    };
    const Case cases[] = {
        { "a newer release", "2.0 2.2 2.1", kDuskwellUpdateAvailable, "2.2" },
        { "a newer build", "2.1.0.1", kDuskwellUpdateAvailable, "2.1.0.1" },
        { "the running version", "2.1", kDuskwellUpToDate, "2.1" },
        { "only older releases", "1.9 2.0.9", kDuskwellUpToDate, "2.0.9" },
    };
    for (const Case& c : cases) {
        // check() returns the front of the list, which would be the previous row's report if it
        // were left there.
        s_reports.clear();
        m_server.route("/feed.xml", HttpResponse::ok(feed(c.versions), "application/xml"));
        const Report report = check(m_server.address("/feed.xml"), true);
        EXPECT_EQ(report.outcome, c.outcome) << c.label << ": " << report.failure;
        EXPECT_EQ(report.latestVersion, c.latest) << c.label;
        EXPECT_EQ(report.notesAddress, std::string("https://127.0.0.1/notes/") + c.latest) << c.label;
        EXPECT_TRUE(report.interactive) << c.label;
        EXPECT_EQ(s_reports.size(), 1u) << c.label;
    }
}

// Each row expects a failed check with its own text and an empty latest version, whatever the
// server answered.
TEST_F(DuskwellTest, ChecksThatFailSayWhy)
{
    ASSERT_TRUE(startTls()) << m_why.toStdString();
    // startTls is not called for this one, so its address is plain http. Its feed offers 9.0,
    // which would show up as an update if the redirect were followed.
    LoopbackHttpServer plain;
    plain.route("/feed.xml", HttpResponse::ok(feed("9.0"), "application/xml"));
    // 6 + 300 * 1024 = 307206 bytes, past the bound of 262144. The feed element is also never
    // closed, so the expected text shows that the length is what gets reported.
    const HttpResponse tooLong = HttpResponse::ok("<feed>" + QByteArray(300 * 1024, ' '), "application/xml");
    m_server.route("/downgrade.xml", HttpResponse::redirect(plain.address("/feed.xml")));
    m_server.route("/long.xml", tooLong);
    m_server.route("/page.html", HttpResponse::ok("<html><body>not a feed</body></html>"));
    // Twelve routes, /loop0 to /loop11, each sending the client on to the next number. Every
    // address is new, so the chain can be stopped by a limit on redirects but not by noticing a
    // repeated address.
    for (int i = 0; i <= 11; ++i)
        m_server.route(QStringLiteral("/loop%1").arg(i), HttpResponse::redirect(QStringLiteral("/loop%1").arg(i + 1)));

    struct Case {
        const char* label;
        QString path;
        std::string failure;
    };
    const Case cases[] = {
        { "a missing feed", "/missing.xml", "The feed server answered 404." },
        { "a redirect to plain http", "/downgrade.xml",
            "The feed redirected to " + plain.address("/feed.xml").toStdString() + ", which is not an https address." },
        { "a feed that is too long", "/long.xml", "The feed is longer than 262144 bytes." },
        { "a page that is no feed", "/page.html", "The feed's root element is \"html\", not \"feed\"." },
        { "endless redirects", "/loop0", "The feed could not be fetched: " },
    };
    for (const Case& c : cases) {
        s_reports.clear();
        const Report report = check(m_server.address(c.path));
        EXPECT_EQ(report.outcome, kDuskwellCheckFailed) << c.label;
        // Compares the beginning alone, so the last row need not spell out the reason after the
        // colon. A failure shorter than expected still differs, as substr then returns what there
        // is.
        EXPECT_EQ(report.failure.substr(0, c.failure.size()), c.failure) << c.label;
        EXPECT_EQ(report.latestVersion, "") << c.label;
        EXPECT_FALSE(report.interactive) << c.label;
    }
    EXPECT_EQ(plain.connectionCount(), 0) << "the plain server is never asked";
    // Ten redirects from /loop0 end at /loop10, asked once, with /loop11 not asked: the sum is 1.
    // An eleventh redirect would make it 2.
    EXPECT_LE(m_server.requestCount("/loop10") + m_server.requestCount("/loop11"), 1) << "at most 10 redirects";
}

TEST_F(DuskwellTest, FeedServerThatIsNotThereFailsAtOnce)
{
    quint16 closedPort = 0;
    {
        // Listening on port 0 lets the system choose a free port. The probe closes at the end of
        // this block, so nothing listens on that port when the check connects.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    QElapsedTimer clock;
    clock.start();
    const Report report = check(QStringLiteral("https://127.0.0.1:%1/feed.xml").arg(closedPort));
    EXPECT_EQ(report.outcome, kDuskwellCheckFailed);
    // rfind with position 0 can match at the very start and nowhere else, so this tests for a
    // prefix.
    EXPECT_EQ(report.failure.rfind("The feed could not be fetched: ", 0), 0u) << report.failure;
    // In milliseconds. A refused connection has to end the check itself, not leave it to a long
    // timeout.
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST_F(DuskwellTest, RunningVersionThatIsUnknownIsAFailureNotAnUpdate)
{
    ASSERT_TRUE(startTls()) << m_why.toStdString();
    // Undoes the version from SetUp. The feed offers 2.2, so an unknown version taken for 0 would
    // be reported as an update.
    QCoreApplication::setApplicationVersion(QString());
    m_server.route("/feed.xml", HttpResponse::ok(feed("2.2"), "application/xml"));
    const Report report = check(m_server.address("/feed.xml"));
    EXPECT_EQ(report.outcome, kDuskwellCheckFailed);
    EXPECT_EQ(report.failure, "The running program's version \"\" is not a version number.");
}

// The two calls follow each other without a wait, so the second comes while the first is under
// way. One request and one interactive report show that they were joined and that the user's wish
// won over the silent check.
TEST_F(DuskwellTest, CheckAskedForWhileOneRunsJoinsIt)
{
    ASSERT_TRUE(startTls()) << m_why.toStdString();
    m_server.route("/feed.xml", HttpResponse::ok(feed("2.2"), "application/xml"));
    ASSERT_EQ(initialize(m_server.address("/feed.xml").toUtf8().constData()), kDuskwellNoError);
    DuskwellCheckForUpdates(false);
    DuskwellCheckForUpdates(true);
    ASSERT_TRUE(waitUntil([] { return !s_reports.empty(); }));
    EXPECT_EQ(m_server.requestCount("/feed.xml"), 1);
    EXPECT_TRUE(s_reports.front().interactive);
    // A later check is a check of its own.
    DuskwellCheckForUpdates(false);
    // Waiting for exactly two reports also shows that the joined call left none of its own behind.
    // The last one is not interactive, so that wish does not carry over to the next check.
    ASSERT_TRUE(waitUntil([] { return s_reports.size() == 2; }));
    EXPECT_EQ(m_server.requestCount("/feed.xml"), 2);
    EXPECT_FALSE(s_reports.back().interactive);
}

} // namespace
