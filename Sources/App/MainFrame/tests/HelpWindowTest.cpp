// The help window Show Help opens: its ways out (Escape, F1, Close) and its place beside the main
// window, away from the menu bar and the selector.
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>

#include <functional>

#include "HelpWindow.h"
#include "MainFrameFixture.h"
#include "MeasurementModel.h"

namespace {

std::string text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// The window's frame on the screen, its menu bar's and its left panel's.
QRect onScreen(const QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

class HelpWindowTest : public MainFrameTest {
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        factory = std::make_unique<ModelFactory>(&wrapper, nullptr);
        window = std::make_unique<MainFrame>(factory.get(), &displayModels.factory, nullptr);
    }
    void TearDown() override
    {
        window.reset();
        delete factory->getMeasurementModel();
        factory.reset();
        MainFrameTest::TearDown();
    }
    // F1 on the main window, as the user presses it; the help window once it has the keyboard.
    HelpWindow* openHelp()
    {
        QTest::keyClick(window.get(), Qt::Key_F1);
        HelpWindow* help = window->helpWindow();
        if (!help || !QTest::qWaitForWindowActive(help))
            return nullptr;
        return help;
    }
    TestDisplayModels displayModels;
    std::unique_ptr<ModelFactory> factory;
    std::unique_ptr<MainFrame> window;
};

// Each way out closes the window and gives the keyboard back to the main window; F1 there opens
// the window again.
TEST_F(HelpWindowTest, EscapeF1AndItsCloseButtonCloseTheWindow)
{
    window->setGeometry(20, 20, 500, 400);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const struct {
        const char* way;
        std::function<void(HelpWindow&)> close;
    } ways[] = {
        { "Escape", [](HelpWindow& help) { QTest::keyClick(help._textEdit, Qt::Key_Escape); } },
        { "F1", [](HelpWindow& help) { QTest::keyClick(help._textEdit, Qt::Key_F1); } },
        { "Close",
            [](HelpWindow& help) {
                QTest::mouseClick(
                    help.closeButton(), Qt::LeftButton, Qt::NoModifier, help.closeButton()->rect().center());
            } },
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        HelpWindow* help = openHelp();
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isWindow());
        ASSERT_TRUE(help->closeButton()->isVisible());
        EXPECT_EQ(help->closeButton()->text().remove(QLatin1Char('&')), QStringLiteral("Close"));
        // The page browser has the keyboard, as after a click into the page.
        help->_textEdit->setFocus();
        way.close(*help);
        EXPECT_FALSE(help->isVisible());
        EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == window.get(); }, 5000))
            << "the keyboard stays with the closed window";
    }
    // Open again after the last way out, in the same window.
    HelpWindow* again = openHelp();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isVisible());
    again->close();
}

// Right of the main window when the screen has room there, else left of it, else at the screen's
// right edge below the menu bar; never taller than the room it stands in.
TEST_F(HelpWindowTest, PlacesItselfBesideTheMainWindow)
{
    const QRect screen(0, 0, 1280, 1024);
    const struct {
        const char* name;
        QRect main;
        int menuBottom;
        QSize size;
        QRect expected;
    } cases[] = {
        { "room on the right", QRect(0, 0, 800, 700), 24, QSize(420, 560), QRect(800, 0, 420, 560) },
        { "room on the left only", QRect(500, 100, 700, 700), 124, QSize(420, 560), QRect(80, 100, 420, 560) },
        { "kept on the screen's height", QRect(0, 600, 800, 400), 624, QSize(420, 560), QRect(800, 464, 420, 560) },
        { "the screen's width taken", QRect(0, 0, 1280, 1024), 24, QSize(420, 560), QRect(860, 25, 420, 560) },
        { "taller than the room below the menu", QRect(0, 0, 1280, 1024), 24, QSize(420, 1100),
            QRect(860, 25, 420, 999) },
        { "wider than the screen", QRect(0, 0, 1280, 1024), 24, QSize(1500, 300), QRect(0, 25, 1280, 300) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect place = HelpWindow::placeBeside(c.main, c.menuBottom, c.size, screen);
        EXPECT_EQ(text(place), text(c.expected));
        EXPECT_TRUE(screen.contains(place));
        if (place.intersects(c.main)) {
            EXPECT_GT(place.top(), c.menuBottom) << "over the menu bar";
        }
    }

    // The real window on the offscreen screen, taken whole by the main window: the help stands clear
    // of the menu bar and the selector.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    window->setGeometry(available);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    settle(window->ui.leftAssetStackWidget);
    HelpWindow* help = openHelp();
    ASSERT_NE(help, nullptr);
    const QRect frame = help->frameGeometry();
    EXPECT_TRUE(available.contains(frame)) << text(frame);
    EXPECT_FALSE(frame.intersects(onScreen(window->menuBar()))) << "over the menu bar";
    EXPECT_FALSE(frame.intersects(onScreen(window->ui.leftMainWidget))) << "over the selector";
    help->close();
}

} // namespace
