/*
 * Runs the updater against a loopback feed server and checks the log lines, the prompts and the
 * pages it opens. The fixture sets the running version to 2.1, records prompts and opened
 * addresses, and lets a test choose the version the feed offers. Tests that need an answer switch
 * the server to TLS first, since a plain HTTP feed is refused at initialization. Checks finish on
 * their own time, so the tests wait for a log line, a prompt or a request before they judge the
 * result.
 */
#include <gtest/gtest.h>

#include "AutoUpdater.h"
#include "ShellTestSupport.h"

namespace {

using namespace ShellTesting;

const char kEditionFeed[] = "https://updates.zevrin.com/tonemill/appcast.xml";

// The version also ends the notes address, so a test can tell from the opened page which release
// was used.
QByteArray feed(const QByteArray& version)
{
    return "<feed><release version=\"" + version + "\" notes=\"https://127.0.0.1/notes/" + version + "\"/></feed>";
}

class AutoUpdaterTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        setApplicationVersion("2.1");
    }

    bool useTlsServer()
    {
        // TLS goes on before the address is taken, because the address follows the server's mode;
        // without this step it is a plain HTTP one. On failure the cause is left in why for the
        // caller's assertion.
        if (!server.useTls(&why))
            return false;
        VelquorSettings::instance()->setValue("UpdateServer", server.address("/feed.xml"));
        return true;
    }

    void serveVersion(const QByteArray& version)
    {
        server.route("/feed.xml", HttpResponse::ok(feed(version), "application/xml"));
    }

    LoopbackHttpServer server;
    QString why;
    ScriptedPrompts prompts;
    OpenedUrls opened;
};

TEST_F(AutoUpdaterTest, FeedIsTheUpdateServerSettingWhenSetAndShortEnough)
{
    struct Case {
        const char* label;
        QByteArray setting;
        QByteArray feed;
    };
    // The fixed start of the address is 18 bytes, so the fill brings the total to
    // kLongestUpdateServer - 1, the longest length accepted. One more byte reaches the limit
    // itself, and the edition's feed is used instead.
    const QByteArray longest = "https://127.0.0.1/" + QByteArray(AutoUpdater::kLongestUpdateServer - 19, 'a');
    const Case cases[] = {
        { "no setting", QByteArray(), kEditionFeed },
        { "an address", "https://127.0.0.1:8443/feed.xml", "https://127.0.0.1:8443/feed.xml" },
        { "the longest address taken", longest, longest },
        { "one byte too long", longest + "a", kEditionFeed },
    };
    ASSERT_EQ(longest.size(), AutoUpdater::kLongestUpdateServer - 1);
    for (const Case& c : cases) {
        // Clears what the previous case stored, so the null setting really means that no key
        // exists.
        VelquorSettings::resetForTests();
        if (!c.setting.isNull())
            VelquorSettings::instance()->setValue("UpdateServer", QString::fromUtf8(c.setting));
        EXPECT_EQ(AutoUpdater::feedAddress(), c.feed) << c.label;
    }
}

TEST_F(AutoUpdaterTest, PlainHttpFeedIsRefusedWithTheLogLineAndNeverAsked)
{
    VelquorSettings::instance()->setValue("UpdateServer", server.address("/feed.xml"));
    // Far newer than 2.1, so a check that got through would have something to announce.
    serveVersion("9.0");
    MainLogWatch log;
    AutoUpdater updater;
    EXPECT_FALSE(updater.initialize());
    EXPECT_TRUE(log.added().contains(" : Auto-update library initialization failure = 3.\n"))
        << log.added().toStdString();
    // Asking interactively after the failed start must still make no connection and show no box.
    updater.checkForUpdates(true);
    EXPECT_STREQ(DuskwellFeedAddress(), "") << "nothing to ask";
    EXPECT_EQ(server.connectionCount(), 0);
    EXPECT_TRUE(prompts.prompts().isEmpty());
}

TEST_F(AutoUpdaterTest, NewerVersionIsShownAndItsPageOpensOnRequest)
{
    ASSERT_TRUE(useTlsServer()) << why.toStdString();
    serveVersion("2.2");
    // Queued before the check starts, so the answer is ready when the box comes up.
    prompts.answerNext(QMessageBox::Open);
    AutoUpdater updater;
    ASSERT_TRUE(updater.initialize());
    // A background check, yet a newer version is still announced; being in the background silences
    // the other two results, as the next test shows.
    updater.checkForUpdates(false);
    ASSERT_TRUE(waitUntil([this] { return !prompts.prompts().isEmpty(); }));
    const Prompt& prompt = prompts.prompts().first();
    // The new version appears as the feed wrote it, while the running one appears in its
    // three-part form.
    EXPECT_EQ(prompt.text, "Version 2.2 of Tonemill is available. You are running version 2.1.0.");
    EXPECT_EQ(prompt.buttons, QMessageBox::Open | QMessageBox::Close);
    EXPECT_EQ(opened.urls(), QList<QUrl> { QUrl("https://127.0.0.1/notes/2.2") });
}

TEST_F(AutoUpdaterTest, UpToDateAndFailureAreShownOnlyWhenTheUserAsked)
{
    ASSERT_TRUE(useTlsServer()) << why.toStdString();
    struct Case {
        const char* label;
        bool serve;
        bool interactive;
        QString logLine;
        QString promptText; // empty: no box
    };
    const Case cases[] = {
        { "up to date, in the background", true, false, "Update check: 2.1 is the newest version.", "" },
        { "up to date, asked", true, true, "Update check: 2.1 is the newest version.",
            "Tonemill 2.1.0 is the newest version available." },
        { "failed, in the background", false, false, "Update check failed: The feed server answered 404.", "" },
        { "failed, asked", false, true, "Update check failed: The feed server answered 404.",
            "Could not check for updates. Please try again later." },
    };
    for (const Case& c : cases) {
        // Replaces the route for this case: a feed with the running version, or a 404 to make the
        // check fail.
        server.route("/feed.xml", c.serve ? HttpResponse::ok(feed("2.1")) : HttpResponse::withStatus(404, "Not Found"));
        // The recorded prompts add up over the cases, so each case compares with the count at its
        // own start.
        const int before = prompts.prompts().size();
        MainLogWatch log;
        AutoUpdater updater;
        ASSERT_TRUE(updater.initialize()) << c.label;
        updater.checkForUpdates(c.interactive);
        // The log line is expected in background cases too, so it marks the result where no box
        // will come.
        ASSERT_TRUE(waitUntil([&] { return log.added().contains(c.logLine); })) << c.label << log.added().toStdString();
        if (c.promptText.isEmpty()) {
            EXPECT_EQ(prompts.prompts().size(), before) << c.label;
        } else {
            ASSERT_EQ(prompts.prompts().size(), before + 1) << c.label;
            EXPECT_EQ(prompts.prompts().last().text, c.promptText) << c.label;
        }
    }
}

TEST_F(AutoUpdaterTest, StartupCheckRunsOnlyWhenTheUserWantsIt)
{
    ASSERT_TRUE(useTlsServer()) << why.toStdString();
    // The same version as the running one, so the check that does run finds nothing newer to
    // announce.
    serveVersion("2.1");
    int announced = 0;
    WorkflowSettings::instance()->setCheckUpdatesAtStartup(false);
    // With the setting off, the callback must not run and the return value says that no check
    // began.
    EXPECT_FALSE(AutoUpdater::checkAtStartup([&] { ++announced; }));
    EXPECT_EQ(announced, 0);
    EXPECT_STREQ(DuskwellFeedAddress(), "") << "the framework was not called";

    WorkflowSettings::instance()->setCheckUpdatesAtStartup(true);
    EXPECT_TRUE(AutoUpdater::checkAtStartup([&] { ++announced; }));
    // Read without waiting: the callback has run by the time checkAtStartup returns, while the
    // request itself may still be on its way.
    EXPECT_EQ(announced, 1);
    ASSERT_TRUE(waitUntil([this] { return server.requestCount("/feed.xml") == 1; }));
}

} // namespace
