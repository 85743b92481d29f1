/*
 * Runs launch requests against a loopback HTTP server and checks the bool that each one reports to
 * the receiver's slot. The cases cover plain pages, redirects, refusals and a closed port, then a
 * page whose end is held back, and last a reset of the shared manager while a request is pending.
 * Outcomes arrive through the event loop, so each test waits for a result or for a count on the
 * server before it checks.
 */
#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QTcpServer>

#include "NetworkLaunchManager.h"
#include "ShellTestSupport.h"

namespace {

using namespace ShellTesting;

class NetworkLaunchManagerTest : public ShellTest {
protected:
    void start(const QString& address)
    {
        NetworkLaunchManager::startRequest(
            NetworkLaunchManager::sharedNetworkManager(), address, &receiver, SLOT(onVideoRequestFinished(bool)));
    }

    bool waitForResult()
    {
        return waitUntil([this] { return !receiver.results().isEmpty(); });
    }

    LoopbackHttpServer server;
    ReplyReceiver receiver;
};

// Port 0 lets the system pick a free port. The address is built while the probe still listens; its
// destructor then closes the port, so nothing answers there.
QString closedLoopbackAddress()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return QStringLiteral("http://127.0.0.1:%1/videos").arg(probe.serverPort());
}

TEST_F(NetworkLaunchManagerTest, OutcomeIsReportedOnceAsTrueOnlyWhenTheAddressAnswers)
{
    server.route("/page", HttpResponse::ok("<html>video</html>"));
    server.route("/missing", HttpResponse::redirect("/nowhere"));
    server.route("/login",
        HttpResponse::withStatus(401, "Unauthorized").withHeader("WWW-Authenticate", "Basic realm=\"videos\""));
    server.route("/file", HttpResponse::redirect("file:///etc/hostname"));
    // /hop0, /hop1 and /hop2 each redirect to the next number, so a request for /hop0 takes three
    // redirects to reach the page at /hop3.
    for (int i = 0; i < 3; ++i)
        server.route(QStringLiteral("/hop%1").arg(i), HttpResponse::redirect(QStringLiteral("/hop%1").arg(i + 1)));
    server.route("/hop3", HttpResponse::ok("<html>found</html>"));
    // /loop0 to /loop11 each redirect one further. Ten redirects from /loop0 end at /loop10, whose
    // own answer would be the eleventh, so /loop11 must see no request.
    for (int i = 0; i <= 11; ++i)
        server.route(QStringLiteral("/loop%1").arg(i), HttpResponse::redirect(QStringLiteral("/loop%1").arg(i + 1)));

    struct Case {
        const char* label;
        QString address;
        bool success;
    };
    const Case cases[] = {
        { "a page", server.address("/page"), true },
        { "three redirects to a page", server.address("/hop0"), true },
        { "an error page", server.address("/missing"), false },
        { "a page behind a password", server.address("/login"), false },
        { "a redirect to a local file", server.address("/file"), false },
        { "more than ten redirects", server.address("/loop0"), false },
        { "no server", closedLoopbackAddress(), false },
    };
    for (const Case& c : cases) {
        // A receiver for each case keeps the outcomes apart. Comparing its whole list with one
        // value fails on a second report as well as on a wrong one.
        ReplyReceiver one;
        NetworkLaunchManager::startRequest(
            NetworkLaunchManager::sharedNetworkManager(), c.address, &one, SLOT(onVideoRequestFinished(bool)));
        ASSERT_TRUE(waitUntil([&] { return !one.results().isEmpty(); })) << c.label;
        EXPECT_EQ(one.results(), QList<bool> { c.success }) << c.label;
    }
    EXPECT_EQ(server.requestCount("/hop3"), 1);
    EXPECT_EQ(server.requestCount("/loop10"), 1) << "ten redirects are followed";
    EXPECT_EQ(server.requestCount("/loop11"), 0) << "the eleventh is not";
}

TEST_F(NetworkLaunchManagerTest, FirstDataCountsAndTheEndReportsNothingMore)
{
    HttpResponse partial = HttpResponse::ok("<html>the start of a long page");
    partial.delivery = HttpResponse::Delivery::HoldAfterBody;
    server.route("/long", partial);
    start(server.address("/long"));
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(receiver.results(), QList<bool> { true });
    // The reply goes with its connector; the server sees the connection end without an error report.
    ASSERT_TRUE(waitUntil([this] { return server.openConnectionCount() == 0; }));
    EXPECT_EQ(receiver.results(), QList<bool> { true });
}

TEST_F(NetworkLaunchManagerTest, ResetDropsThePendingRequestWithoutAReport)
{
    HttpResponse silent;
    silent.delivery = HttpResponse::Delivery::NoAnswer;
    server.route("/silent", silent);
    start(server.address("/silent"));
    // The server must have the request first, so that the reset meets one in flight and not one
    // still to be sent.
    ASSERT_TRUE(waitUntil([this] { return server.requestCount("/silent") == 1; }));
    QNetworkAccessManager* before = NetworkLaunchManager::sharedNetworkManager();
    NetworkLaunchManager::resetNetworkManager(NetworkLaunchManager::sharedNetworkManager());
    EXPECT_NE(NetworkLaunchManager::sharedNetworkManager(), nullptr);
    EXPECT_NE(NetworkLaunchManager::sharedNetworkManager(), before);
    ASSERT_TRUE(waitUntil([this] { return server.openConnectionCount() == 0; }));
    // The connection has ended by now, so an empty list shows that the dropped request reported
    // nothing.
    EXPECT_TRUE(receiver.results().isEmpty());

    // The new manager works as the old one did.
    server.route("/page", HttpResponse::ok("<html>video</html>"));
    start(server.address("/page"));
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(receiver.results(), QList<bool> { true });
}

} // namespace
