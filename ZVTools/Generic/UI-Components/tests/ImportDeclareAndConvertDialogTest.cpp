// The declare-and-convert dialog's choices for each declared standard and target, its two modes,
// and the list picker.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "ComboPickerDialog.h"
#include "Customization.h"
#include "ImportDeclareAndConvertDialog.h"
#include "Logger.h"
#include "PathUtilities.h"

namespace {

// Collects the texts in list order, so a comparison also covers the order of the entries and any
// trailing space.
QStringList itemsOf(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// The keys are the numbers used for declared and target standards in the tests. QMap walks its
// keys in ascending order, which puts standard 1 first when the choices are filled from it.
const QMap<int, QString> kNames { { 1, "ZVGA - Zevrin" }, { 2, "KVDI - Korvath" }, { 3, "ZVDI - Zevrin Legacy" },
    { 4, "NIST - NIST" }, { 5, "Reference - External standard" } };

// Gives each test an application and an empty log, because the tests read the log file to see what
// a dialog reported.
class ImportDeclareAndConvertDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QCoreApplication::instance()) {
            // QApplication keeps a reference to argc and the argv pointer for as long as it lives,
            // so these must outlast SetUp(), hence static. The application is not deleted and
            // serves the later tests too.
            static int argc = 1;
            static char name[] = "GenericUI_tests";
            static char* argv[] = { name, nullptr };
            new QApplication(argc, argv);
        }
        Logger::resetForTests();
        // A line left by an earlier test or run would otherwise be taken for one written by this
        // test.
        QFile::remove(logPath());
    }
    static QString logPath()
    {
        return PathUtilities::logFolder() + QStringLiteral("/") + Customization::getInstance()->applicationName()
            + QStringLiteral("Logger.txt");
    }
    // A log file that does not exist reads as empty text, so "nothing was logged" holds whether or
    // not the file was created.
    static QString logText()
    {
        QFile file(logPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

TEST_F(ImportDeclareAndConvertDialogTest, ChoicesFollowTheDeclaredStandard)
{
    struct Case {
        int declared, target;
        QStringList offered;
        QString current;
    };
    // An entry is a name, a space and an optional remark; without a remark the space stays, as in
    // "KVDI ". Declaring 4 offers nothing but itself, and declaring the target itself marks it as
    // needing no conversion.
    const Case cases[] = {
        { 3, 1, { "ZVGA (recommended)", "KVDI ", "ZVDI (no conversion)" }, "ZVGA (recommended)" },
        { 4, 1, { "NIST (no conversion)" }, "NIST (no conversion)" },
        { 1, 1, { "ZVGA (no conversion)", "KVDI ", "ZVDI " }, "ZVGA (no conversion)" },
    };
    for (const Case& c : cases) {
        ImportDeclareAndConvertDialog dialog;
        dialog.setTargetStandard(c.target);
        dialog.setDeclareChoices(kNames);
        dialog.setDeclaredStandard(c.declared);
        EXPECT_EQ(itemsOf(dialog.importBox()), c.offered) << c.declared;
        EXPECT_EQ(dialog.importBox()->currentText(), c.current) << c.declared;
        EXPECT_EQ(dialog.declaredStandard(), c.declared);
    }
    // Has to be checked before the next dialog, which does write to the log.
    EXPECT_TRUE(logText().isEmpty());

    // No target: filled all the same, nothing recommended, one line in the log.
    ImportDeclareAndConvertDialog untargeted;
    // No target was set, which the log shows as to=-1. The single choice becomes current when it
    // is filled in, so the conversions are those for standard 1.
    untargeted.setDeclareChoices({ { 1, "ZVGA - Zevrin" } });
    EXPECT_EQ(itemsOf(untargeted.importBox()), (QStringList { "ZVGA (no conversion)", "KVDI ", "ZVDI " }));
    EXPECT_TRUE(logText().contains(QStringLiteral(
        "ImportDeclareAndConvertDialog::setConvertChoices(): Calibration conversion not defined: from=1, to=-1.")));

    // Before the choices exist nothing is selected; the filling makes the first current.
    ImportDeclareAndConvertDialog early;
    early.setTargetStandard(1);
    early.setDeclaredStandard(3);
    // A standard declared before the filling is not remembered: 3 is passed here, yet 1 is current
    // afterwards. A caller has to fill the choices first and then declare.
    EXPECT_EQ(early.declaredStandard(), 0);
    early.setDeclareChoices(kNames);
    EXPECT_EQ(early.declaredStandard(), 1);
}

TEST_F(ImportDeclareAndConvertDialogTest, ModesAndThePicker)
{
    ImportDeclareAndConvertDialog dialog;
    dialog.setDialogMode(0, QString());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Declare and Convert Measurements"));
    // The dialog is not shown, so isVisible() would be false in both modes; isHidden() tells
    // whether the box itself was hidden.
    EXPECT_TRUE(dialog.importBox()->isHidden());
    dialog.setDialogMode(1, QStringLiteral("Measurement file"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Import and Convert Measurements"));
    EXPECT_FALSE(dialog.importBox()->isHidden());
    // The labels are found by object name, so those names must stay in step with the form. The
    // dialog adds the colon to the text it is given.
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("_inputLbl"))->text(), QStringLiteral("Measurement file:"));
    EXPECT_FALSE(dialog.findChild<QLabel*>(QStringLiteral("label"))->pixmap(Qt::ReturnByValue).isNull());

    ComboPickerDialog picker;
    EXPECT_EQ(picker.currentIndex(), -1);
    picker.addItems({ QStringLiteral("A"), QStringLiteral("B") });
    picker.addItems({ QStringLiteral("C") });
    // The first item added to an empty list becomes current, and adding more leaves it so.
    EXPECT_EQ(picker.currentIndex(), 0);
    EXPECT_EQ(picker.objectName(), QStringLiteral("ComboPickerDlg"));
}

} // namespace
