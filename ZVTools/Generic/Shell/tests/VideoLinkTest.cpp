/*
 * Tests how VideoLink builds a training video's address, opens it, and reports a service that
 * fails. A test stores a template in the VideoURL setting or relies on the built-in one, fetches
 * the shared link with instance(), and then checks the recorded URLs, the scripted message boxes
 * and the loopback server. The checked open finishes in the event loop, so its tests wait with
 * waitUntil() first. A setting is stored before instance() is called, and loops over several
 * settings drop the old link with resetForTests().
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>
#include <QTcpServer>
#include <QWidget>

#include "NetworkLaunchManager.h"
#include "ShellTestSupport.h"
#include "VideoLink.h"

namespace {

using namespace ShellTesting;

// Pins the default locale to US English, because most expected addresses carry lang=EN. The locale
// and LANGUAGE belong to the whole process, so both are put back for the tests that follow.
class VideoLinkTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        savedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        savedLanguage = qgetenv("LANGUAGE");
    }
    void TearDown() override
    {
        QLocale::setDefault(savedLocale);
        qputenv("LANGUAGE", savedLanguage);
        ShellTest::TearDown();
    }

    // The video service is the loopback server from here on.
    VideoLink* linkToServer()
    {
        // Unlike the built-in template, this one has no product parameter, so the expected
        // addresses end with type=MAC.
        VelquorSettings::instance()->setValue("VideoURL", server.address("/videos?name=%1&lang=%2&type=%3"));
        return VideoLink::instance(&parent);
    }

    QLocale savedLocale;
    QByteArray savedLanguage;
    QWidget parent;
    LoopbackHttpServer server;
    ScriptedPrompts prompts;
    OpenedUrls opened;
};

TEST_F(VideoLinkTest, AddressCarriesTheLanguageAndThePlatform)
{
    struct Case {
        QLocale locale;
        QByteArray language;
        QString query;
    };
    // Chinese is told apart by country: zh_CN gives zh-chs and zh_TW gives zh-cht.
    const Case cases[] = {
        { QLocale(QLocale::English, QLocale::UnitedStates), "en_US", "name=intro&lang=EN&type=MAC" },
        { QLocale(QLocale::German, QLocale::Germany), "de", "name=intro&lang=DE&type=MAC" },
        { QLocale(QLocale::Chinese, QLocale::China), "zh_CN", "name=intro&lang=zh-chs&type=MAC" },
        { QLocale(QLocale::Chinese, QLocale::Taiwan), "zh_TW", "name=intro&lang=zh-cht&type=MAC" },
    };
    // One link serves all the cases, so the test passes only if videoAddress() takes the language
    // at the time of the call.
    VideoLink* link = VideoLink::instance(&parent);
    for (const Case& c : cases) {
        QLocale::setDefault(c.locale);
        qputenv("LANGUAGE", c.language);
        EXPECT_EQ(link->videoAddress("intro"), "http://video.zevrin.com/videos?" + c.query + "&product=q5g2")
            << c.language.toStdString();
    }
}

// Nothing is appended to a template from the setting: one without placeholders is used unchanged,
// and %9 stays because no value belongs to it. An empty setting falls back to the built-in
// template.
TEST_F(VideoLinkTest, SettingReplacesTheTemplateAndItsPlaceholdersDecide)
{
    struct Case {
        QString setting;
        QString address;
    };
    const Case cases[] = {
        { "https://videos.example/%3/%1", "https://videos.example/MAC/intro" },
        { "https://videos.example/all", "https://videos.example/all" },
        { "https://videos.example/%2/%1?x=%9", "https://videos.example/EN/intro?x=%9" },
        { "", "http://video.zevrin.com/videos?name=intro&lang=EN&type=MAC&product=q5g2" },
    };
    for (const Case& c : cases) {
        VideoLink::resetForTests();
        VelquorSettings::instance()->setValue("VideoURL", c.setting);
        EXPECT_EQ(VideoLink::instance(&parent)->videoAddress("intro"), c.address) << c.setting.toStdString();
    }
}

TEST_F(VideoLinkTest, InstanceKeepsItsFirstParent)
{
    QWidget other;
    VideoLink* link = VideoLink::instance(&parent);
    EXPECT_EQ(VideoLink::instance(&other), link);
    EXPECT_EQ(link->parent(), &parent);
    EXPECT_EQ(link->progressDialog()->parentWidget(), &parent);
}

// The link dies with its parent widget. The next instance() must then make a new one instead of
// returning a pointer to the deleted link.
TEST_F(VideoLinkTest, LinkGoesWithItsParent)
{
    auto* owner = new QWidget;
    VideoLink::instance(owner);
    delete owner;
    EXPECT_EQ(VideoLink::instance(&parent)->parent(), &parent);
}

TEST_F(VideoLinkTest, DirectOpenOpensTheAddressAtOnce)
{
    VideoLink::instance(&parent)->openVideo("intro");
    EXPECT_EQ(
        opened.urls(), QList<QUrl> { QUrl("http://video.zevrin.com/videos?name=intro&lang=EN&type=MAC&product=q5g2") });
    EXPECT_EQ(server.connectionCount(), 0);
}

// The check follows the redirect to /player, but the address that is opened and stored is the
// original one.
TEST_F(VideoLinkTest, CheckedOpenOpensTheVideoWhenTheServiceAnswers)
{
    server.route("/videos", HttpResponse::redirect("/player"));
    server.route("/player", HttpResponse::ok("<html>player</html>"));
    VideoLink* link = linkToServer();
    link->openVideoChecked("intro");
    EXPECT_TRUE(link->progressDialog()->isVisible());
    ASSERT_TRUE(waitUntil([this] { return !opened.urls().isEmpty(); }));
    EXPECT_EQ(opened.urls(), QList<QUrl> { QUrl(server.address("/videos?name=intro&lang=EN&type=MAC")) });
    EXPECT_EQ(link->storedVideoAddress(), server.address("/videos?name=intro&lang=EN&type=MAC"));
    EXPECT_FALSE(link->progressDialog()->isVisible());
    EXPECT_TRUE(prompts.prompts().isEmpty());
}

TEST_F(VideoLinkTest, FailedRequestShowsTheErrorBoxOnceAndHidesTheProgress)
{
    server.route("/videos", HttpResponse::withStatus(503, "Service Unavailable"));
    // Twelve redirects, from /loop0 up to /loop12. The link must give up before it asks for
    // /loop11, so it follows ten at most, the tenth leading to /loop10.
    for (int i = 0; i <= 11; ++i)
        server.route(QStringLiteral("/loop%1").arg(i), HttpResponse::redirect(QStringLiteral("/loop%1").arg(i + 1)));
    // Port 0 lets the system pick a free port. Its number is read before close(), as a closed
    // server reports 0; a connection to it is then refused.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const QString nowhere = "http://127.0.0.1:" + QString::number(closed.serverPort()) + "/videos?name=%1";
    closed.close();

    struct Case {
        const char* label;
        QString setting;
    };
    const Case cases[] = {
        { "the service fails", server.address("/videos?name=%1") },
        { "endless redirects", server.address("/loop0?name=%1") },
        { "no service", nowhere },
    };
    for (const Case& c : cases) {
        VideoLink::resetForTests();
        VelquorSettings::instance()->setValue("VideoURL", c.setting);
        VideoLink* link = VideoLink::instance(&parent);
        // Boxes of earlier cases stay in the list, so each case counts from what it found.
        const int before = prompts.prompts().size();
        link->openVideoChecked("intro");
        ASSERT_TRUE(waitUntil([&] { return prompts.prompts().size() > before; })) << c.label;
        ASSERT_EQ(prompts.prompts().size(), before + 1) << c.label;
        const Prompt& prompt = prompts.prompts().last();
        EXPECT_EQ(prompt.icon, QMessageBox::Information) << c.label;
        EXPECT_EQ(prompt.title, "Error") << c.label;
        EXPECT_EQ(prompt.text,
            "There was a problem connecting to Zevrin servers. Please try again later. Training videos can be also "
            "found on the q5 solutions DVD.")
            << c.label;
        EXPECT_EQ(prompt.buttons, QMessageBox::StandardButtons(QMessageBox::Ok)) << c.label;
        EXPECT_FALSE(link->progressDialog()->isVisible()) << c.label;
    }
    EXPECT_EQ(server.requestCount("/loop11"), 0);
    EXPECT_TRUE(opened.urls().isEmpty());
}

TEST_F(VideoLinkTest, CancelDropsTheRequestAndShowsNothing)
{
    HttpResponse silent;
    silent.delivery = HttpResponse::Delivery::NoAnswer;
    server.route("/videos", silent);
    VideoLink* link = linkToServer();
    link->openVideoChecked("intro");
    // Cancel waits until the request has arrived; otherwise the connection count could be 0 just
    // because nothing had connected yet.
    ASSERT_TRUE(waitUntil([this] { return server.requestCount("/videos") == 1; }));
    QPushButton* cancel = link->progressDialog()->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    ASSERT_TRUE(waitUntil([this] { return server.openConnectionCount() == 0; }));
    EXPECT_TRUE(prompts.prompts().isEmpty());
    EXPECT_TRUE(opened.urls().isEmpty());
    EXPECT_FALSE(link->progressDialog()->isVisible());
}

TEST_F(VideoLinkTest, LocalizedNameFallsBackToTheProgramsOwnLanguage)
{
    qputenv("LANGUAGE", "xx_YY");
    EXPECT_EQ(VideoLink::localizedName("intro"), "intro_en");
}

} // namespace
