#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>

#include "IDEAllianceOptionsDialog.h"
#include "IDEAllianceOptionsInfo.h"
#include "ModalAnswer.h"
#include "QOcProxyStyle.h"
#include "TextInputService.h"
#include "VelquorImages.h"
#include "WorkflowSettings.h"

namespace {

// Types the next answer into every input box and records what each box asked.
class TypedNames : public TextInputService {
public:
    // Registers itself as the process-wide service. The destructor sets null and does not put back
    // an earlier instance, so two of these objects must not be nested.
    TypedNames() { TextInputService::setInstance(this); }
    ~TypedNames() override { TextInputService::setInstance(nullptr); }
    QString text(QWidget* parent, const QString& title, const QString& label, QLineEdit::EchoMode echo,
        const QString& initial) override
    {
        // Each call appends one entry to all five lists, so equal indexes describe the same box
        // and last() is the most recent one.
        parents << parent;
        titles << title;
        labels << label;
        echoes << echo;
        initials << initial;
        return answer;
    }
    // Returned to every box until a test replaces it. It starts as a null string, which the dialog
    // treats as a cancelled box.
    QString answer;
    QList<QWidget*> parents;
    QStringList titles;
    QStringList labels;
    QList<QLineEdit::EchoMode> echoes;
    QStringList initials;
};

// One list row of the dialog, as the user and the settings see it.
struct ListRow {
    // The first three fields are Qt object names, looked up with findChild, and must match the
    // dialog's names exactly.
    const char* box;
    const char* plus;
    const char* minus;
    // Member pointers let one loop reach a different record field and settings list per row, as in
    // dialog.info().*row.field or (settings->*row.read)().
    QString IDEAllianceOptionsInfo::*field;
    QStringList (WorkflowSettings::*read)() const;
    void (WorkflowSettings::*write)(const QStringList&);
    const char* title;
    const char* prompt;
};

// The order matters: tests pick rows by index, 0 for company, 2 for client and 5 for substrate.
// The wording shown to the user differs from the identifiers in two rows: cbBrand asks for a
// program and cbJobID for a process.
const ListRow kRows[] = {
    { "cbCompany", "btnCompanyPlus", "btnCompanyMinus", &IDEAllianceOptionsInfo::companyName,
        &WorkflowSettings::companyNames, &WorkflowSettings::setCompanyNames, "Add Company", "Company name:" },
    { "cbLocation", "btnLocationPlus", "btnLocationMinus", &IDEAllianceOptionsInfo::locationName,
        &WorkflowSettings::locationNames, &WorkflowSettings::setLocationNames, "Add Location", "Location name:" },
    { "cbClient", "btnClientPlus", "btnClientMinus", &IDEAllianceOptionsInfo::clientName,
        &WorkflowSettings::clientNames, &WorkflowSettings::setClientNames, "Add Client", "Client name:" },
    { "cbBrand", "btnBrandPlus", "btnBrandMinus", &IDEAllianceOptionsInfo::brandName, &WorkflowSettings::brandNames,
        &WorkflowSettings::setBrandNames, "Add Program", "Program name:" },
    { "cbJobID", "btnJobIDPlus", "btnJobIDMinus", &IDEAllianceOptionsInfo::jobIDName, &WorkflowSettings::jobIDNames,
        &WorkflowSettings::setJobIDNames, "Add Process", "Process Name:" },
    { "cbSubstrate", "btnSubstratePlus", "btnSubstrateMinus", &IDEAllianceOptionsInfo::substrateName,
        &WorkflowSettings::substrateNames, &WorkflowSettings::setSubstrateNames, "Add Substrate", "Substrate name:" },
};

// Reads the texts in display order, duplicates included, so a comparison covers order as well as
// content.
QStringList entries(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

class IDEAllianceOptionsDialogTest : public ::testing::Test {
protected:
    // The application has to exist before a test body creates any widget.
    void SetUp() override
    {
        ExchangeTest::ensureApplication();
        ensureVelquorImages();
        clearLists();
    }
    void TearDown() override { clearLists(); }

    // The store outlives its instance in the process's home: every test starts from empty lists.
    static void clearLists()
    {
        for (const ListRow& row : kRows)
            (WorkflowSettings::instance()->*row.write)({});
    }

    // findChild gives null for an unknown name and the callers dereference the result at once.
    static QComboBox* box(QDialog& dialog, const ListRow& row) { return dialog.findChild<QComboBox*>(row.box); }
    static QPushButton* button(QDialog& dialog, const char* name) { return dialog.findChild<QPushButton*>(name); }
    static QStringList stored(const ListRow& row) { return (WorkflowSettings::instance()->*row.read)(); }
    // The answer is set before the click because click() runs the connected slots before it
    // returns: the box has been asked and the list updated by the time add() ends.
    void add(QDialog& dialog, const ListRow& row, const QString& name)
    {
        typed.answer = name;
        button(dialog, row.plus)->click();
    }

    TypedNames typed;
};

} // namespace

TEST_F(IDEAllianceOptionsDialogTest, FirstUseShowsEmptyListsTodayAndNoDescription)
{
    IDEAllianceOptionsInfo given;
    given.printedOn = QStringLiteral("Mon Jan 1 2001");
    given.description = QStringLiteral("an older job");
    // The date is read on both sides of the construction, so a run that crosses midnight still
    // matches one of the two values.
    const QDate before = QDate::currentDate();
    IDEAllianceOptionsDialog dialog(given);
    const QDate after = QDate::currentDate();
    dialog.show();
    for (const ListRow& row : kRows) {
        SCOPED_TRACE(row.box);
        EXPECT_EQ(box(dialog, row)->count(), 0);
        EXPECT_FALSE(box(dialog, row)->isEditable());
        EXPECT_FALSE(button(dialog, row.minus)->isEnabled());
        EXPECT_TRUE(button(dialog, row.plus)->isEnabled());
        EXPECT_TRUE((dialog.info().*row.field).isEmpty());
    }
    const QDate shown = dialog.findChild<QDateEdit*>("dateEditPrintedOn")->date();
    EXPECT_TRUE(shown == before || shown == after);
    // The record holds the date as Qt::TextDate text, the same form as "Mon Jan 1 2001" above, and
    // the date given there is replaced by today's.
    EXPECT_EQ(dialog.info().printedOn, shown.toString(Qt::TextDate));
    EXPECT_TRUE(dialog.findChild<QLineEdit*>("lineEditDescription")->text().isEmpty());
    EXPECT_EQ(dialog.info().description, given.description) << "kept until the user edits the box";
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("IDEAlliance G7 options"));
    EXPECT_EQ(dialog.objectName(), QStringLiteral("IDEAllianceOptionsForm"));

    // The dialog is shown without exec(), so its result is still the initial 0, which equals
    // Rejected, until this click accepts it.
    dialog.findChild<QDialogButtonBox*>("_buttonBox")->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Every row keeps its list in insertion order with duplicates, compares names exactly and stores each
// plus and minus at once; the stored lists of the other rows stay as they were.
TEST_F(IDEAllianceOptionsDialogTest, EachRowAddsAndRemovesNamesAsStoredLists)
{
    for (const ListRow& row : kRows) {
        SCOPED_TRACE(row.box);
        clearLists();
        // Cleared for each row so that the check for a recorded title proves that this row's
        // button asked. The other lists may keep growing, since only their last entries are read.
        typed.titles.clear();
        // The braces keep this a variable; with round brackets the line would declare a function.
        IDEAllianceOptionsDialog dialog { IDEAllianceOptionsInfo() };
        dialog.show();
        QComboBox* names = box(dialog, row);

        add(dialog, row, QStringLiteral("Acme"));
        add(dialog, row, QStringLiteral("Zen"));
        EXPECT_EQ(stored(row), QStringList({ "Acme", "Zen" }));
        EXPECT_EQ(names->currentText(), QStringLiteral("Zen"));
        EXPECT_EQ(dialog.info().*row.field, QStringLiteral("Zen"));
        EXPECT_TRUE(button(dialog, row.minus)->isEnabled());
        // Fatal on failure, because last() must not be called on an empty list.
        ASSERT_FALSE(typed.titles.isEmpty());
        EXPECT_EQ(typed.titles.last(), QLatin1String(row.title));
        EXPECT_EQ(typed.labels.last(), QLatin1String(row.prompt));
        EXPECT_EQ(typed.parents.last(), &dialog);
        EXPECT_EQ(typed.echoes.last(), QLineEdit::Normal);
        EXPECT_TRUE(typed.initials.last().isEmpty());

        // A second "Acme" is a second entry; the box selects the first of the two.
        add(dialog, row, QStringLiteral("Acme"));
        EXPECT_EQ(stored(row), QStringList({ "Acme", "Zen", "Acme" }));
        EXPECT_EQ(names->currentIndex(), 0);
        // One minus removes only the first occurrence, and the first remaining entry is taken.
        button(dialog, row.minus)->click();
        EXPECT_EQ(stored(row), QStringList({ "Zen", "Acme" }));
        EXPECT_EQ(entries(names), QStringList({ "Zen", "Acme" }));
        EXPECT_EQ(dialog.info().*row.field, QStringLiteral("Zen"));
        EXPECT_EQ(names->currentIndex(), 0);

        // Names that differ in letter case are two names.
        add(dialog, row, QStringLiteral("acme"));
        EXPECT_EQ(names->currentText(), QStringLiteral("acme"));
        // The list is now Zen, Acme, acme. Removal that ignored case would take "Acme" at index 1
        // and leave Zen, acme, which the next check would catch.
        button(dialog, row.minus)->click();
        EXPECT_EQ(stored(row), QStringList({ "Zen", "Acme" }));

        // The first click removes the selected "Zen", which leaves "Acme" selected for the second.
        button(dialog, row.minus)->click();
        button(dialog, row.minus)->click();
        EXPECT_TRUE(stored(row).isEmpty());
        EXPECT_EQ(names->count(), 0);
        EXPECT_FALSE(button(dialog, row.minus)->isEnabled());
        EXPECT_TRUE((dialog.info().*row.field).isEmpty());
        // Removing the last name leaves an empty but non-null string, unlike a record whose row
        // was never filled, where the field stays null.
        EXPECT_FALSE((dialog.info().*row.field).isNull()) << "an empty name, not none";

        for (const ListRow& other : kRows) {
            // Comparing addresses identifies the row itself, since both references point into
            // kRows.
            if (&other != &row) {
                EXPECT_TRUE(stored(other).isEmpty()) << other.box;
            }
        }
    }
}

TEST_F(IDEAllianceOptionsDialogTest, TypedNamesAreTakenAsTypedAndNothingIsAddedOnCancel)
{
    const ListRow& row = kRows[0];
    IDEAllianceOptionsDialog dialog { IDEAllianceOptionsInfo() };
    dialog.show();
    // A null answer means the box was cancelled: neither the store nor the record changes.
    add(dialog, row, QString());
    EXPECT_TRUE(stored(row).isEmpty());
    EXPECT_TRUE(dialog.info().companyName.isNull());
    // Blanks are neither trimmed nor refused, so three spaces make a valid entry.
    add(dialog, row, QStringLiteral("   "));
    EXPECT_EQ(stored(row), QStringList({ "   " }));
    EXPECT_EQ(dialog.info().companyName, QStringLiteral("   "));
}

TEST_F(IDEAllianceOptionsDialogTest, ListEditsSurviveCancelAndTheNextDialogStartsAtTheFirstEntry)
{
    for (const ListRow& row : kRows) {
        SCOPED_TRACE(row.box);
        clearLists();
        {
            // The inner block destroys the first dialog, so the next one can know the names only
            // from the store.
            IDEAllianceOptionsDialog dialog { IDEAllianceOptionsInfo() };
            dialog.show();
            add(dialog, row, QStringLiteral("Alpha"));
            add(dialog, row, QStringLiteral("Beta"));
            EXPECT_EQ(box(dialog, row)->currentText(), QStringLiteral("Beta"));
            // Plus has already stored both names, so cancelling the dialog takes nothing back.
            dialog.findChild<QDialogButtonBox*>("_buttonBox")->button(QDialogButtonBox::Cancel)->click();
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
        }
        IDEAllianceOptionsDialog next { IDEAllianceOptionsInfo() };
        next.show();
        EXPECT_EQ(entries(box(next, row)), QStringList({ "Alpha", "Beta" }));
        // The earlier pick "Beta" is not remembered: with an empty record the first stored entry
        // is taken.
        EXPECT_EQ(box(next, row)->currentText(), QStringLiteral("Alpha"));
        EXPECT_EQ(next.info().*row.field, QStringLiteral("Alpha"));
    }
}

TEST_F(IDEAllianceOptionsDialogTest, AValueFromOutsideTheListIsShownLastWithoutBeingStored)
{
    // Stored before the dialog is created, so that the box has a list to which the outside value
    // can be added.
    WorkflowSettings::instance()->setSubstrateNames({ "Gloss", "Matte" });
    IDEAllianceOptionsInfo given;
    given.substrateName = QStringLiteral("Newsprint");
    IDEAllianceOptionsDialog dialog(given);
    dialog.show();
    QComboBox* substrates = box(dialog, kRows[5]);
    EXPECT_EQ(entries(substrates), QStringList({ "Gloss", "Matte", "Newsprint" }));
    EXPECT_EQ(substrates->currentText(), QStringLiteral("Newsprint"));
    EXPECT_EQ(WorkflowSettings::instance()->substrateNames(), QStringList({ "Gloss", "Matte" }));
    // Shown again, the box is refilled the same way.
    dialog.hide();
    dialog.show();
    // Still three entries: the refill starts afresh and does not append "Newsprint" a second time.
    EXPECT_EQ(entries(substrates), QStringList({ "Gloss", "Matte", "Newsprint" }));
    EXPECT_EQ(dialog.info().substrateName, QStringLiteral("Newsprint"));
}

TEST_F(IDEAllianceOptionsDialogTest, PickingDateAndDescriptionFillTheRecord)
{
    WorkflowSettings::instance()->setClientNames({ "North", "South", "West" });
    IDEAllianceOptionsDialog dialog { IDEAllianceOptionsInfo() };
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QComboBox* clients = box(dialog, kRows[2]);
    EXPECT_EQ(dialog.info().clientName, QStringLiteral("North"));
    // One key press moves the selection from index 0, "North", to index 1, "South", and the record
    // follows at once.
    QTest::keyClick(clients, Qt::Key_Down);
    EXPECT_EQ(clients->currentText(), QStringLiteral("South"));
    EXPECT_EQ(dialog.info().clientName, QStringLiteral("South"));
    // A refresh keeps the pick.
    dialog.hide();
    dialog.show();
    EXPECT_EQ(clients->currentText(), QStringLiteral("South"));

    auto* date = dialog.findChild<QDateEdit*>("dateEditPrintedOn");
    date->setDate(QDate(2024, 3, 5));
    EXPECT_EQ(dialog.info().printedOn, QDate(2024, 3, 5).toString(Qt::TextDate));

    auto* description = dialog.findChild<QLineEdit*>("lineEditDescription");
    description->setFocus();
    // The text contains markup characters to show that the record keeps them unescaped.
    QTest::keyClicks(description, QStringLiteral("Proof <A> & \"B\""));
    EXPECT_TRUE(dialog.info().description.isNull()) << "stored when editing finishes";
    // Return makes the line edit emit editingFinished, the point at which the typed text reaches
    // the record.
    QTest::keyClick(description, Qt::Key_Return);
    EXPECT_EQ(dialog.info().description, QStringLiteral("Proof <A> & \"B\""));
}

TEST_F(IDEAllianceOptionsDialogTest, SectionButtonsTurnOnlyTheirIcon)
{
    IDEAllianceOptionsDialog dialog { IDEAllianceOptionsInfo() };
    dialog.show();
    const QImage closed = QIcon(QStringLiteral(":/Expert close.png")).pixmap(16).toImage();
    const QImage open = QIcon(QStringLiteral(":/Expert open.png")).pixmap(16).toImage();
    // If both pictures failed to load they would be equal null images, and the icon checks below
    // would prove nothing.
    ASSERT_NE(closed, open);
    for (const char* name : { "_printerInfoButton", "_jobButton" }) {
        SCOPED_TRACE(name);
        QPushButton* section = button(dialog, name);
        EXPECT_TRUE(section->isChecked());
        // A checked section carries the "close" picture and an unchecked one the "open" picture.
        EXPECT_EQ(section->icon().pixmap(16).toImage(), closed);
        section->click();
        EXPECT_FALSE(section->isChecked());
        EXPECT_EQ(section->icon().pixmap(16).toImage(), open);
        // Both section widgets stay visible whichever button is clicked: the click changes the
        // icon and hides nothing.
        EXPECT_TRUE(dialog.findChild<QWidget*>("_printerInfoWidget")->isVisible());
        EXPECT_TRUE(dialog.findChild<QWidget*>("_jobwidget")->isVisible());
        section->click();
        EXPECT_EQ(section->icon().pixmap(16).toImage(), closed);
    }
}

TEST_F(IDEAllianceOptionsDialogTest, PictureOfTheFilledDialogUnderTheProgramsLook)
{
    QFile sheet(QStringLiteral(VELQUOR_STYLE_SHEET));
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    // The application takes ownership of the style object, so it is not deleted here.
    QApplication::setStyle(new QOcProxyStyle());
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    WorkflowSettings* settings = WorkflowSettings::instance();
    settings->setCompanyNames({ "Northside Print Works" });
    settings->setLocationNames({ "Harbour Road 12, Lakeside" });
    settings->setClientNames({ "Blue Finch Books" });
    settings->setBrandNames({ "Spring catalogue" });
    settings->setJobIDNames({ "Offset, coated" });
    settings->setSubstrateNames({ "Gloss 150 g/m²" });
    // Declared outside the block so that the picture and size outlive the dialog.
    QImage picture;
    QSize size;
    {
        IDEAllianceOptionsDialog dialog { IDEAllianceOptionsInfo() };
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.findChild<QDateEdit*>("dateEditPrintedOn")->setDate(QDate(2026, 12, 1));
        dialog.findChild<QLineEdit*>("lineEditDescription")->setText(QStringLiteral("Contract proof, cover"));
        size = dialog.size();
        picture = dialog.grab().toImage();
    }
    // The plain look is put back before the picture is checked, so a failed assertion below does
    // not pass the style on to later tests.
    qApp->setStyleSheet(QString());
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    ASSERT_FALSE(picture.isNull());
    // The grabbed picture is measured in device pixels, so the sizes agree at a device pixel ratio
    // of 1.
    EXPECT_EQ(picture.size(), size);
    EXPECT_GE(size.width(), 760);
    EXPECT_GE(size.height(), 525);
    // Samples every seventh pixel both ways and counts those unlike the top left corner. At 760 by
    // 525 that is 109 times 75, or 8175 samples, of which more than 100 must differ.
    int differing = 0;
    for (int y = 0; y < picture.height(); y += 7)
        for (int x = 0; x < picture.width(); x += 7)
            differing += picture.pixel(x, y) != picture.pixel(0, 0);
    EXPECT_GT(differing, 100) << "not one flat colour";
    // Saving does not create folders, so the path is made first; one that already exists is fine.
    QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
    EXPECT_TRUE(picture.save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/idealliance-options-dialog.png")));
}
