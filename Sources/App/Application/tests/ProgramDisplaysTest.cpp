// The display selector's list for the run: filled at start and again when Qt reports a screen
// added or removed.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <memory>

#include "DisplaySelector.h"
#include "LogFileWatch.h"
#include "ProgramDisplays.h"

namespace {

TEST(ProgramDisplays, TheListIsFilledAtStartAndAfterEveryScreenChange)
{
    // An application of the test's own: the first-run test makes the program's.
    static int argc = 1;
    static char name[] = "Application_tests";
    static char* argv[] = { name, nullptr };
    std::unique_ptr<QGuiApplication> application;
    if (!QCoreApplication::instance())
        application = std::make_unique<QGuiApplication>(argc, argv);
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    ASSERT_NE(gui, nullptr);
    DisplaySelector::resetForTests();

    LogFileWatch displayLog(QStringLiteral("DisplayLogger.txt"));
    startDisplayList(*gui);
    const int listed = DisplaySelector::getInstance()->getDisplays().size();
    EXPECT_GE(listed, 1) << "the offscreen platform has a screen";
    EXPECT_EQ(displayLog.count(QStringLiteral("Display Name: ")), listed);

    // Qt's announcements of a screen added or removed fill it again.
    for (int change = 0; change < 2; ++change) {
        DisplaySelector::resetForTests();
        if (change == 0)
            emit gui->screenAdded(gui->primaryScreen());
        else
            emit gui->screenRemoved(gui->primaryScreen());
        EXPECT_EQ(DisplaySelector::getInstance()->getDisplays().size(), listed) << change;
    }
    EXPECT_EQ(displayLog.count(QStringLiteral("Display Name: ")), 3 * listed);
    DisplaySelector::resetForTests();
}

} // namespace
