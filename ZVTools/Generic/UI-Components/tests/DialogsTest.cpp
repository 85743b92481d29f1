// The declare-and-convert dialog, the program's message box, the confirmation with its stored
// answer, and the picker.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include "ComboPickerDialog.h"
#include "ConfirmationMessage.h"
#include "Customization.h"
#include "ImportDeclareAndConvertDialog.h"
#include "LogFileWatch.h"
#include "UiTestSupport.h"
#include "VelquorDialog.h"

namespace {

QMap<int, QString> standardNames()
{
    return { { 0, QStringLiteral("Unknown") }, { 1, QStringLiteral("ZVGA - Zevrin") },
        { 2, QStringLiteral("KVDI - Korvath") }, { 3, QStringLiteral("ZVDI - Zevrin Legacy") },
        { 4, QStringLiteral("NIST - NIST") }, { 5, QStringLiteral("Reference - External standard") } };
}

QStringList boxTexts(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

std::unique_ptr<QSettings> nativeSettings()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
        Customization::getInstance()->organizationName(), Customization::getInstance()->applicationName());
}

} // namespace

TEST(DeclareAndConvertDialog, OffersTheConversionsOfTheDeclaredStandard)
{
    UiTest::ensureApplication();
    struct Case {
        int declared;
        int target;
        QStringList offered;
        QString current;
    };
    const QList<Case> cases {
        { 3, 1, { "ZVGA (recommended)", "KVDI ", "ZVDI (no conversion)" }, "ZVGA (recommended)" },
        { 4, 1, { "NIST (no conversion)" }, "NIST (no conversion)" },
        { 1, 1, { "ZVGA (no conversion)", "KVDI ", "ZVDI " }, "ZVGA (no conversion)" },
        { 1, -1, { "ZVGA (no conversion)", "KVDI ", "ZVDI " }, "ZVGA (no conversion)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.declared << " to " << c.target);
        LogFileWatch log;
        ImportDeclareAndConvertDialog dialog;
        dialog.setTargetStandard(c.target);
        dialog.setDeclareChoices(standardNames());
        dialog.setDeclaredStandard(c.declared);
        EXPECT_EQ(boxTexts(dialog.importBox()), c.offered);
        EXPECT_EQ(dialog.importBox()->currentText(), c.current);
        EXPECT_EQ(dialog.declaredStandard(), c.declared);
        const QString undefined = QStringLiteral(
            "ImportDeclareAndConvertDialog::setConvertChoices(): Calibration conversion not defined: from=%1, to=-1.");
        EXPECT_EQ(log.contains(undefined.arg(c.declared)), c.target == -1);
    }
}

TEST(DeclareAndConvertDialog, ModesAndRefillingOnAChoice)
{
    UiTest::ensureApplication();
    ImportDeclareAndConvertDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Declare Measurement Calibration"));
    EXPECT_TRUE(dialog.promptLabel()->text().isEmpty());
    EXPECT_EQ(dialog.inputLabel()->text(), QStringLiteral("%1:"));
    EXPECT_EQ(dialog.importStandard(), 0);
    // Before the choices exist nothing is selected; filling makes the first current.
    dialog.setDeclaredStandard(2);
    EXPECT_EQ(dialog.declareBox()->count(), 0);
    dialog.setTargetStandard(1);
    dialog.setDeclareChoices(standardNames());
    EXPECT_EQ(dialog.declaredStandard(), 0);
    EXPECT_EQ(boxTexts(dialog.importBox()), QStringList { QStringLiteral("Unknown (no conversion)") });

    dialog.setDialogMode(0, QString());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Declare and Convert Measurements"));
    EXPECT_EQ(dialog.inputLabel()->text(), QStringLiteral("Declare as calibration:"));
    EXPECT_TRUE(dialog.importLabel()->isHidden());
    EXPECT_TRUE(dialog.importBox()->isHidden());
    dialog.setDialogMode(1, QStringLiteral("Measurement file"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Import and Convert Measurements"));
    EXPECT_EQ(dialog.inputLabel()->text(), QStringLiteral("Measurement file:"));
    EXPECT_FALSE(dialog.importBox()->isHidden());

    // The user choosing a declared standard refills the import list at once.
    dialog.show();
    QApplication::processEvents();
    dialog.declareBox()->setFocus();
    QTest::keyClick(dialog.declareBox(), Qt::Key_Down);
    EXPECT_EQ(dialog.declaredStandard(), 1);
    EXPECT_EQ(boxTexts(dialog.importBox()),
        (QStringList { QStringLiteral("ZVGA (no conversion)"), QStringLiteral("KVDI "), QStringLiteral("ZVDI ") }));
    EXPECT_EQ(dialog.importStandard(), 1);
}

TEST(MessageDialogs, InformativeTextJoinsTheDetailAndTheIconLessFormUsesTheEditionsIcon)
{
    UiTest::ensureApplication();
    VelquorDialog both(QMessageBox::Warning, QStringLiteral("T"), QStringLiteral("main"), nullptr, QMessageBox::Ok,
        QStringLiteral("A"), QStringLiteral("B"), Qt::Dialog);
    EXPECT_EQ(both.informativeText(), QStringLiteral("A\nB"));
    EXPECT_EQ(both.windowModality(), Qt::WindowModal);
    EXPECT_EQ(both.windowTitle(), QStringLiteral("T"));
    VelquorDialog plain(QStringLiteral("main"), QStringLiteral("A"), nullptr, QMessageBox::Ok, QString(), Qt::Dialog);
    EXPECT_EQ(plain.informativeText(), QStringLiteral("A"));
    EXPECT_EQ(plain.windowTitle(), QCoreApplication::applicationName());
    EXPECT_EQ(plain.windowModality(), Qt::WindowModal);
    EXPECT_EQ(plain.icon(), QMessageBox::NoIcon);
    const QImage icon = plain.iconPixmap().toImage();
    EXPECT_EQ(icon, QImage(QStringLiteral(":/Ordvane/Warning-Icon-60x54.png")).convertToFormat(icon.format()));
}

class Confirmation : public ::testing::Test {
protected:
    void SetUp() override
    {
        UiTest::ensureApplication();
        nativeSettings()->clear();
    }
    // Shows the box without a nested loop, ticks it as asked and clicks the button.
    static void answer(ConfirmationMessage& box, bool tick, QMessageBox::StandardButton button)
    {
        box.show();
        QApplication::processEvents();
        box.checkBox()->setChecked(tick);
        box.button(button)->click();
        QApplication::processEvents();
    }
};

TEST_F(Confirmation, StoredAnswersComeBackWithoutTheBox)
{
    const QString text = QStringLiteral("Place the instrument flat on the display.");
    nativeSettings()->setValue(text, 1024);
    ConfirmationMessage box(text, QStringLiteral("informative"), nullptr, QMessageBox::Ok);
    EXPECT_FALSE(box.isShownAgain());
    EXPECT_EQ(box.exec(), 1024);
    EXPECT_FALSE(box.isVisible());
}

TEST_F(Confirmation, OnlyATickedAnswerOutsideTheRejectRoleIsStored)
{
    const QString text = QStringLiteral("Start the measurement?");
    {
        ConfirmationMessage box(text, QStringLiteral("one"), nullptr, QMessageBox::Ok | QMessageBox::Cancel);
        EXPECT_TRUE(box.isShownAgain());
        EXPECT_EQ(box.checkBox()->text(), QStringLiteral("Do not show again."));
        answer(box, true, QMessageBox::Cancel);
        EXPECT_EQ(nativeSettings()->value(text, -1).toInt(), -1);
    }
    {
        ConfirmationMessage box(QMessageBox::Question, QStringLiteral("Title"), text,
            QStringLiteral("Do not remind me again"), QMessageBox::Yes | QMessageBox::No, nullptr);
        answer(box, false, QMessageBox::No);
        EXPECT_EQ(nativeSettings()->value(text, -1).toInt(), -1);
    }
    {
        ConfirmationMessage box(QMessageBox::Question, QStringLiteral("Title"), text,
            QStringLiteral("Do not remind me again"), QMessageBox::Yes | QMessageBox::No, nullptr);
        answer(box, true, QMessageBox::No);
        EXPECT_EQ(nativeSettings()->value(text, -1).toInt(), 65536);
    }
    // Another message with the same text, whatever its informative text, shares the answer.
    ConfirmationMessage other(text, QStringLiteral("two"), nullptr, QMessageBox::Ok);
    EXPECT_FALSE(other.isShownAgain());
    EXPECT_EQ(other.exec(), 65536);
}

TEST_F(Confirmation, TheCheckBoxStandsDirectlyAboveTheButtons)
{
    ConfirmationMessage box(QStringLiteral("Layout"), QStringLiteral("informative"), nullptr, QMessageBox::Ok);
    box.show();
    QApplication::processEvents();
    box.resize(box.width() + 40, box.height() + 10);
    QApplication::processEvents();
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    ASSERT_NE(grid, nullptr);
    auto* buttons = box.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    int buttonRow = 0, checkRow = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(buttons), &buttonRow, &column, &rowSpan, &columnSpan);
    grid->getItemPosition(grid->indexOf(box.checkBox()), &checkRow, &column, &rowSpan, &columnSpan);
    ASSERT_GE(grid->indexOf(box.checkBox()), 0);
    EXPECT_EQ(checkRow + 1, buttonRow);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(columnSpan, grid->columnCount());
    EXPECT_LE(box.checkBox()->geometry().bottom(), buttons->geometry().top());
    EXPECT_EQ(box.checkBox()->palette().color(QPalette::Inactive, QPalette::WindowText), QColor(Qt::white));
}

TEST(PickerDialog, IndexAndAppending)
{
    UiTest::ensureApplication();
    ComboPickerDialog picker;
    EXPECT_EQ(picker.objectName(), QStringLiteral("ComboPickerDlg"));
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Velquor"));
    EXPECT_EQ(picker.currentIndex(), -1);
    picker.addItems({ QStringLiteral("a"), QStringLiteral("b") });
    picker.addItems({ QStringLiteral("c") });
    EXPECT_EQ(boxTexts(picker.choiceBox()), (QStringList { "a", "b", "c" }));
    EXPECT_EQ(picker.currentIndex(), 0);
    picker.setLabelText(QStringLiteral("Pick one"));
    EXPECT_EQ(picker.promptLabel()->text(), QStringLiteral("Pick one"));

    // Run through the dialog runner, a script answers it.
    UiTest::ScriptedDialogs script([](QDialog& dialog) {
        static_cast<ComboPickerDialog&>(dialog).choiceBox()->setCurrentIndex(2);
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(PromptService::run(picker), QDialog::Accepted);
    EXPECT_EQ(picker.currentIndex(), 2);
}
