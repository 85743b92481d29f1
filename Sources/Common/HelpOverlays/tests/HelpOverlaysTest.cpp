// The drag introduction and the hint overlay: their fades, what they store and their texts.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QSettings>
#include <QSignalSpy>

#include <memory>

#include "CheckedConnect.h"
#include "Customization.h"
#include "DragIntroWidget.h"
#include "HeadsUpHelpWidget.h"

namespace {

// Qt permits one application object per process, and each fixture set-up calls this, so the early
// return makes every call after the first do nothing.
void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    // QApplication keeps references to argc and argv, so both must outlive it; as locals on the
    // stack they would dangle once this function returns.
    static int argc = 1;
    static char name[] = "HelpOverlays_tests";
    static char* argv[] = { name, nullptr };
    new QApplication(argc, argv); // kept for the rest of the run
}

// Opens the store anew at each call. QSettings objects on the same store within one process see
// each other's writes at once, so the tests can read a flag straight after a widget wrote it.
std::unique_ptr<QSettings> nativeSettings()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
        Customization::getInstance()->organizationName(), Customization::getInstance()->applicationName());
}

// Jumps a running fade to its last millisecond, 350 for the introduction. Reaching the duration
// stops the animation and emits its finished signal within this call, so no event loop has to run.
template <typename Overlay> void endFade(Overlay& overlay)
{
    overlay.fadeAnimation()->setCurrentTime(overlay.fadeAnimation()->duration());
}

class HelpOverlays : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        // The store outlives a test and even the process; without the clearing, a flag left by one
        // test would turn the next one's first start into a later start.
        nativeSettings()->clear();
    }
};

} // namespace

TEST_F(HelpOverlays, AHiddenIntroductionShowsOnlyWhenItsFadeInEnds)
{
    // The counter is a running total, so the test compares it before and after construction
    // instead of expecting zero.
    const int failed = checkedConnectFailures();
    DragIntroWidget intro;
    EXPECT_EQ(checkedConnectFailures(), failed);
    EXPECT_EQ(intro._titleLabel->text(), Customization::getInstance()->applicationName() + " Help: How to use assets?");
    EXPECT_EQ(intro._titleLabel->text(), QStringLiteral("Tonemill Help: How to use assets?"));
    EXPECT_TRUE(intro._messageLabel->text().startsWith(QStringLiteral("\n        To configure your workflow")));
    EXPECT_EQ(intro.fadeAnimation()->duration(), 350);
    EXPECT_EQ(intro.fadeAnimation()->easingCurve().type(), QEasingCurve::OutCubic);
    QSignalSpy updates(&intro, &DragIntroWidget::sgDragIntroWidgetUpdate);

    intro.fadeIn();
    EXPECT_TRUE(intro.stepTimer()->isActive());
    EXPECT_EQ(intro.stepTimer()->interval(), 75);
    // 200 of 350 ms is well inside the fade, and the widget must still be hidden there: showing
    // belongs to the end of the fade-in, not to its start.
    intro.fadeAnimation()->setCurrentTime(200);
    EXPECT_TRUE(intro.isHidden());
    endFade(intro);
    EXPECT_FALSE(intro.isHidden());
    EXPECT_EQ(intro.opacity(), 240);
    EXPECT_FALSE(intro.stepTimer()->isActive());
    // One signal comes from the call to fadeIn and one from the end of the fade; the interrupted
    // fade below counts just the first of them before its end. Both carry true.
    ASSERT_EQ(updates.count(), 2);
    EXPECT_TRUE(updates.at(0).at(0).toBool());
    EXPECT_TRUE(updates.at(1).at(0).toBool());
}

TEST_F(HelpOverlays, FadingOutAHiddenIntroductionHidesItAgain)
{
    DragIntroWidget intro;
    QSignalSpy updates(&intro, &DragIntroWidget::sgDragIntroWidgetUpdate);
    intro.fadeOut();
    // The fade-out starts from the full 240 although the widget was never shown, and falls to 0 by
    // its end.
    EXPECT_EQ(intro.opacity(), 240);
    endFade(intro);
    EXPECT_TRUE(intro.isHidden());
    EXPECT_EQ(intro.opacity(), 0);
    ASSERT_EQ(updates.count(), 1);
    EXPECT_FALSE(updates.at(0).at(0).toBool());
}

// Stops a fade-out at 100 ms and fades in instead. Opacity must jump back to 0 rather than go on
// from the value reached, and the hiding that closes a fade-out must not happen.
TEST_F(HelpOverlays, AFadeInDuringAFadeOutStartsOverWithoutTheInterruptedEnd)
{
    DragIntroWidget intro;
    intro.show();
    intro.fadeOut();
    intro.fadeAnimation()->setCurrentTime(100);
    QSignalSpy updates(&intro, &DragIntroWidget::sgDragIntroWidgetUpdate);
    intro.fadeIn();
    EXPECT_EQ(intro.opacity(), 0);
    EXPECT_FALSE(intro.isHidden()); // the fade-out's end never ran
    ASSERT_EQ(updates.count(), 1);
    endFade(intro);
    EXPECT_EQ(intro.opacity(), 240);
    EXPECT_FALSE(intro.isHidden());
}

TEST_F(HelpOverlays, TheIntroductionsBoxWritesTheSettingAtOnce)
{
    DragIntroWidget intro;
    EXPECT_TRUE(intro._showAtStartupCheckBox->isChecked());
    intro._showAtStartupCheckBox->setChecked(false);
    // The fallback is the opposite of the expected value here and in the checks below, so a key
    // that was never written fails the test instead of passing by its default.
    EXPECT_FALSE(nativeSettings()->value(QStringLiteral("Show Drag Intro"), true).toBool());
    intro._showAtStartupCheckBox->setChecked(true);
    EXPECT_TRUE(nativeSettings()->value(QStringLiteral("Show Drag Intro"), false).toBool());

    // Changes the store without touching a widget, so the next widget's unticked box can only come
    // from the stored value.
    nativeSettings()->setValue(QStringLiteral("Show Drag Intro"), false);
    DragIntroWidget next;
    next.fadeIn();
    EXPECT_FALSE(next._showAtStartupCheckBox->isChecked());
}

// A first start shows the introduction once; it comes back at later starts only when the user
// ticked its box, and stays away when the user took the tick off again.
TEST_F(HelpOverlays, TheIntroductionAsksAtAFirstStartAndKeepsTheUsersChoice)
{
    const QString key = QStringLiteral("Show Drag Intro");
    // The missing key is what makes this a first start; a stored false would already count as a
    // choice.
    ASSERT_FALSE(nativeSettings()->contains(key));
    {
        DragIntroWidget first;
        first.fadeIn();
        // At a first start the fade-in unticks the box and stores false, so without any action by
        // the user the introduction stays away next time.
        EXPECT_FALSE(first._showAtStartupCheckBox->isChecked());
        EXPECT_FALSE(nativeSettings()->value(key, true).toBool()) << "a later start does not show it";
        first._showAtStartupCheckBox->setChecked(true);
    }
    EXPECT_TRUE(nativeSettings()->value(key, false).toBool());
    {
        DragIntroWidget ticked;
        ticked.fadeIn();
        EXPECT_TRUE(ticked._showAtStartupCheckBox->isChecked()) << "the user's choice stays";
        EXPECT_TRUE(nativeSettings()->value(key, false).toBool());
        ticked._showAtStartupCheckBox->setChecked(false);
    }
    DragIntroWidget unticked;
    unticked.fadeIn();
    EXPECT_FALSE(unticked._showAtStartupCheckBox->isChecked());
    EXPECT_FALSE(nativeSettings()->value(key, true).toBool());
}

TEST_F(HelpOverlays, TheHintStoresItsFlagOnlyUnderAKey)
{
    HeadsUpHelpWidget hint;
    EXPECT_EQ(hint.ui._titleLabel->text(), QStringLiteral("Tonemill Help"));
    EXPECT_EQ(hint.ui.label_8->text(), QStringLiteral("Sum of all patches"));
    EXPECT_TRUE(hint.settingsKey.isEmpty());
    EXPECT_TRUE(hint.showAtStartup());
    // With an empty key the box has nowhere to write: the store stays empty and showAtStartup
    // keeps answering true.
    hint.ui._showAtStartupCheckBox->setChecked(false);
    EXPECT_TRUE(nativeSettings()->allKeys().isEmpty());
    EXPECT_TRUE(hint.showAtStartup());

    hint.settingsKey = QStringLiteral("ShowOptimizeGuiHint");
    EXPECT_TRUE(hint.showAtStartup()); // never written
    // The box is already unticked from the keyless part, and setting the same state again emits no
    // toggle. Ticking it first makes the next line a real change that gets written.
    hint.ui._showAtStartupCheckBox->setChecked(true);
    hint.ui._showAtStartupCheckBox->setChecked(false);
    EXPECT_FALSE(nativeSettings()->value(QStringLiteral("ShowOptimizeGuiHint"), true).toBool());
    EXPECT_FALSE(hint.showAtStartup());

    hint.fadeIn();
    EXPECT_FALSE(hint.ui._showAtStartupCheckBox->isChecked());
    endFade(hint);
    EXPECT_FALSE(hint.isHidden());
    EXPECT_EQ(hint.opacity(), 200);
}

TEST_F(HelpOverlays, PaintingDarkensAtTheOverlaysAlpha)
{
    HeadsUpHelpWidget hint;
    hint.resize(300, 200);
    hint.setOpacity(200);
    // Starting from full transparency means that the alpha read back comes from the overlay's
    // painting alone.
    QImage image(hint.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Passing only DrawChildren leaves out the window background, which would otherwise add its
    // own opacity to the pixels tested.
    hint.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(image.pixelColor(2, 190).alpha(), 200);
    EXPECT_EQ(image.pixelColor(2, 190).red(), 0);
    EXPECT_EQ(hint.styleSheet(), QStringLiteral("color: rgba( 255, 255, 255, 200)"));
}
