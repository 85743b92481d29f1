// The display selector filled from the engine's display list.
#include "WrappersTestSupport.h"

#include "DisplayListFill.h"
#include "DisplaySelector.h"
#include "KaleonSDKWrapper.h"
#include "LogFileWatch.h"

namespace {

TEST(DisplayListFill, NamesAreMadeUniqueWithOneCounter)
{
    struct Case {
        QStringList names;
        QStringList unique;
    };
    const Case cases[] = {
        { { "A", "A", "A" }, { "A", "A(2)", "A(3)" } },
        { { "A", "A", "B", "B" }, { "A", "A(2)", "B", "B(3)" } },
        { { "A", "a", "B" }, { "A", "a", "B" } },
        { {}, {} },
    };
    for (const Case& c : cases) {
        QList<DisplayEntry> displays;
        for (const QString& name : c.names) {
            DisplayEntry display;
            display.name = name;
            displays << display;
        }
        makeDisplayNamesUnique(displays);
        QStringList names;
        for (const DisplayEntry& display : displays)
            names << display.name;
        EXPECT_EQ(names, c.unique) << c.names.join(',').toStdString();
    }
}

class DisplayListFillTest : public WrappersTest {
protected:
    void TearDown() override
    {
        DisplaySelector::resetForTests();
        WrappersTest::TearDown();
    }
};

TEST_F(DisplayListFillTest, TheEnginesListIsLoggedAndHandedToTheSelector)
{
    const QList<DisplayEntry> engine = KaleonSDKWrapper::instance()->displayList();
    ASSERT_FALSE(engine.isEmpty()) << "the offscreen platform has one screen";
    LogFileWatch displayLog(QStringLiteral("DisplayLogger.txt"));
    EXPECT_EQ(fillDisplaySelector(), engine.size());
    const QList<DisplayEntry>& listed = DisplaySelector::getInstance()->getDisplays();
    ASSERT_EQ(listed.size(), engine.size());
    for (int i = 0; i < engine.size(); ++i) {
        EXPECT_EQ(listed[i].displayId, engine[i].displayId);
        EXPECT_EQ(
            displayLog.count(QStringLiteral("Display Name: %1 \t %2").arg(engine[i].name, engine[i].hardwareId)), 1)
            << displayLog.added().toStdString();
    }
    EXPECT_EQ(displayLog.count(QStringLiteral("Display Name: ")), engine.size());
}

} // namespace
