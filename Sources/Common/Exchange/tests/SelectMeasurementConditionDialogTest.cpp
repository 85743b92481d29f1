/*
 * Runs the measurement condition dialog with scripted answers and checks the condition it reports
 * afterwards. An answer gets the dialog, works its buttons through the helpers and has to close
 * it, since the test reads the result once PromptService::run has returned. A second test builds
 * the dialog directly and looks at its parent, title, window flags and buttons.
 */
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include "ModalAnswer.h"
#include "SelectMeasurementConditionDialog.h"

namespace {

using ExchangeTest::ModalAnswer;

// The name is the object name of a radio button below the dialog. It has to exist, because the
// result of findChild is used without a check.
void click(QDialog* dialog, const char* radio)
{
    dialog->findChild<QRadioButton*>(radio)->click();
}

// sendEvent delivers the key at once and leaves ownership with the caller, so an event on the
// stack will do. QDialog answers Escape with reject().
void pressEscape(QDialog* dialog)
{
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog, &escape);
}

void pressOk(QDialog* dialog)
{
    dialog->findChild<QDialogButtonBox*>("_buttonBox")->button(QDialogButtonBox::Ok)->click();
}

struct Choice {
    const char* name;
    std::function<void(QDialog*)> answer;
    int condition;
};

TEST(SelectMeasurementConditionDialogTest, ChoiceIsTheCheckedConditionHoweverTheDialogCloses)
{
    // The last button clicked decides, and a rejected dialog keeps its choice: M1 then Escape
    // still gives 1. With no click the result is 0.
    const Choice choices[] = {
        { "OK at once", [](QDialog* d) { pressOk(d); }, 0 },
        { "Escape at once", [](QDialog* d) { pressEscape(d); }, 0 },
        { "M2",
            [](QDialog* d) {
                click(d, "_M2Button");
                pressOk(d);
            },
            2 },
        { "M2 then M1",
            [](QDialog* d) {
                click(d, "_M2Button");
                click(d, "_M1Button");
                pressOk(d);
            },
            1 },
        { "M1 then Escape",
            [](QDialog* d) {
                click(d, "_M1Button");
                pressEscape(d);
            },
            1 },
        { "M2 then M0",
            [](QDialog* d) {
                click(d, "_M2Button");
                click(d, "_M0Button");
                d->reject();
            },
            0 },
    };
    for (const Choice& choice : choices) {
        // Set up before run(), which returns only after the dialog is closed.
        ModalAnswer answer(choice.answer);
        SelectMeasurementConditionDialog dialog;
        PromptService::run(dialog);
        EXPECT_TRUE(answer.answered()) << choice.name;
        EXPECT_EQ(dialog.measurementCondition(), choice.condition) << choice.name;
    }
}

TEST(SelectMeasurementConditionDialogTest, OffersOnlyOkOverTheActiveWindow)
{
    ExchangeTest::ensureApplication();
    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);

    // Declared after its parent window and so destroyed first; the window never deletes a child
    // that lives on the stack.
    SelectMeasurementConditionDialog dialog;
    EXPECT_EQ(dialog.parentWidget(), QApplication::activeWindow());
    EXPECT_EQ(dialog.windowTitle(), "Select Measurement Condition");
    EXPECT_EQ(dialog.measurementCondition(), 0);
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowTitleHint);
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowSystemMenuHint);
    // A child widget counts as visible only once its window is shown, so the button checks below
    // need this call.
    dialog.show();
    auto* buttons = dialog.findChild<QDialogButtonBox*>("_buttonBox");
    EXPECT_TRUE(buttons->button(QDialogButtonBox::Ok)->isVisible());
    EXPECT_FALSE(buttons->button(QDialogButtonBox::Cancel)->isVisible());
    EXPECT_TRUE(dialog.findChild<QRadioButton*>("_M0Button")->isChecked());
}

} // namespace
