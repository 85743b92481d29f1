#include <QGuiApplication>
#include <QScreen>

#include <thread>

#include "EngineTestSupport.h"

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
