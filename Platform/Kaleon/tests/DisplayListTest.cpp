#include <QGuiApplication>
#include <QScreen>

#include <thread>

#include "EngineTestSupport.h"
#include "Host/HostDisplays.h"

namespace {

// The display list needs the program's GUI; the tests run it on the offscreen platform.
class DisplayListTest : public EngineTest {
protected:
    static void SetUpTestSuite()
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "Kaleon_tests";
            static char* argv[] = { name, nullptr };
            s_app = new QGuiApplication(argc, argv);
        }
    }
    static void TearDownTestSuite()
    {
        delete s_app;
        s_app = nullptr;
    }
    static std::string text(ZVUniStringRef s)
    {
        const std::string value = ZVUniStringToUtf8(s) ? ZVUniStringToUtf8(s) : "(null)";
        ZVUniStringRelease(s);
        return value;
    }

    static QGuiApplication* s_app;
};
QGuiApplication* DisplayListTest::s_app = nullptr;

TEST_F(DisplayListTest, ScreensOfTheGuiInItsOrder)
{
    ASSERT_NE(qobject_cast<QGuiApplication*>(QCoreApplication::instance()), nullptr);
    unsigned long count = 0;
    KLStatus st = -1;
    ZVDisplayInfoRef* list = ZVGetDisplayList(&count, &st, 1);
    ASSERT_EQ(st, KL_SUCCESS);
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(count, static_cast<unsigned long>(screens.size()));
    for (unsigned long i = 0; i < count; ++i) {
        const QScreen* screen = screens.at(int(i));
        EXPECT_EQ(ZVDisplayInfoGetDisplayId(list[i], &st), int(i));
        EXPECT_EQ(ZVDisplayInfoGetIsPrimary(list[i], &st), screen == QGuiApplication::primaryScreen());
        EXPECT_EQ(text(ZVDisplayInfoGetName(list[i], &st)), screen->model().toStdString());
        EXPECT_EQ(text(ZVDisplayInfoGetDeviceName(list[i], &st)), screen->name().toStdString());
        EXPECT_EQ(text(ZVDisplayInfoGetSerialNumber(list[i], &st)), screen->serialNumber().toStdString());
        EXPECT_EQ(ZVDisplayInfoGetRefreshRate(list[i], &st), qRound(screen->refreshRate()));
        EXPECT_FALSE(ZVDisplayInfoGetIsIMac4KOrAbove(list[i], &st));
        EXPECT_EQ(st, KL_SUCCESS);
    }
    ZVDisplayInfoListRelease(list, count);
}

// The registry's identity wins over the Qt screen's; a display without an output has no screen,
// so no refresh rate, and takes no part in the mirror check.
TEST_F(DisplayListTest, IdentityFromTheRegistryAndDisplaysWithoutAScreen)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    Host::HostDisplay monitor { screen->name(), {}, true };
    monitor.name = QStringLiteral("Ordvane OA2512");
    monitor.manufacturerCode = QStringLiteral("ODV");
    monitor.productCode = 0x2512;
    monitor.serialText = QStringLiteral("SIM2512001");
    Host::HostDisplay generic;
    generic.name = QStringLiteral("Velquor Virtual 24");
    generic.manufacturerCode = QStringLiteral("VLQ");
    generic.withoutOutput = true;
    Host::HostDisplay apple { QStringLiteral("elsewhere"), {}, false };
    apple.manufacturerCode = QStringLiteral("APP");
    // Nothing in the registry: what Qt says of the screen.
    const Host::HostDisplay plain { screen->name(), {}, false };
    Host::setHostDisplaysForTests(std::vector<Host::HostDisplay> { monitor, generic, apple, plain });

    unsigned long count = 0;
    KLStatus st = -1;
    ZVDisplayInfoRef* list = ZVGetDisplayList(&count, &st, 1);
    Host::setHostDisplaysForTests(std::nullopt);
    // The first and the last stand on the same screen.
    EXPECT_EQ(st, KL_CLONE_MODE_ERROR);
    ASSERT_EQ(count, 4ul);
    EXPECT_EQ(text(ZVDisplayInfoGetName(list[0], &st)), "Ordvane OA2512");
    EXPECT_EQ(text(ZVDisplayInfoGetHardwareId(list[0], &st)), "ODV:Ordvane OA2512");
    EXPECT_EQ(text(ZVDisplayInfoGetManufacturerId(list[0], &st)), "ODV");
    EXPECT_EQ(text(ZVDisplayInfoGetSerialNumber(list[0], &st)), "SIM2512001");
    EXPECT_EQ(ZVDisplayInfoGetRefreshRate(list[0], &st), qRound(screen->refreshRate()));
    EXPECT_TRUE(ZVDisplayInfoGetIsPrimary(list[0], &st));

    EXPECT_EQ(text(ZVDisplayInfoGetName(list[1], &st)), "Velquor Virtual 24");
    EXPECT_EQ(text(ZVDisplayInfoGetHardwareId(list[1], &st)), "VLQ:Velquor Virtual 24");
    EXPECT_EQ(text(ZVDisplayInfoGetSerialNumber(list[1], &st)), "");
    EXPECT_EQ(ZVDisplayInfoGetDisplayId(list[1], &st), 1);
    EXPECT_EQ(ZVDisplayInfoGetRefreshRate(list[1], &st), 0);
    EXPECT_FALSE(ZVDisplayInfoGetIsAppleDisplay(list[1], &st));

    EXPECT_TRUE(ZVDisplayInfoGetIsAppleDisplay(list[2], &st));
    EXPECT_EQ(text(ZVDisplayInfoGetHardwareId(list[2], &st)), "APP:");

    EXPECT_EQ(text(ZVDisplayInfoGetName(list[3], &st)), screen->model().toStdString());
    EXPECT_EQ(text(ZVDisplayInfoGetSerialNumber(list[3], &st)), screen->serialNumber().toStdString());
    ZVDisplayInfoListRelease(list, count);
}

TEST_F(DisplayListTest, NoListOffTheGuiThreadAndNoCrashOnNull)
{
    unsigned long count = 5;
    KLStatus st = KL_SUCCESS;
    ZVDisplayInfoRef* list = nullptr;
    std::thread([&] { list = ZVGetDisplayList(&count, &st, 1); }).join();
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 0ul);
    EXPECT_EQ(st, KL_NO_DISPLAYS_FOUND);

    EXPECT_EQ(ZVGetDisplayList(nullptr, &st, 1), nullptr);
    EXPECT_EQ(st, KL_INVALID_PTR);
    EXPECT_EQ(ZVDisplayInfoGetName(nullptr, &st), nullptr);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    EXPECT_EQ(ZVDisplayInfoGetDisplayId(nullptr, &st), -1);
    ZVDisplayInfoListRelease(nullptr, 3);

    KLTestFailNextCall("ZVGetDisplayList", KL_SYSTEM_ERROR);
    EXPECT_EQ(ZVGetDisplayList(&count, &st, 1), nullptr);
    EXPECT_EQ(st, KL_SYSTEM_ERROR);
}

} // namespace
