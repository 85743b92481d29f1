/*
 * Presents up to two choices, each as a plain label when it has one entry and as a combo box when
 * it has several. The entry counts kept by loadChoices() steer the later calls: setCurrentChoice()
 * and currentChoice() consult them, so entries have to be loaded before a position is preset or
 * read back. A choice number other than 1 or 2 finds no widget and changes nothing.
 */
#include "ResolveMismatchDialog.h"

#include "MainLog.h"
#include "ui_ResolveMismatchDlg.h"

#include <QPushButton>

ResolveMismatchDialog::ResolveMismatchDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
    , m_ui(std::make_unique<Ui::ResolveMismatchDlg>())
{
    // Besides creating the widgets, this connects the on_buttonBox_ slots by their names, so
    // renaming a slot or the button box breaks the link without a compile error.
    m_ui->setupUi(this);
    resize(450, 260);
    // Closed with OK until a choice of several entries is preset; Escape still rejects.
    m_ui->buttonBox->button(QDialogButtonBox::Cancel)->hide();
}

ResolveMismatchDialog::~ResolveMismatchDialog() = default;

void ResolveMismatchDialog::setMessage(const QString& text)
{
    m_ui->problemDescription->setText(text);
}

void ResolveMismatchDialog::setAdvice(const QString& text)
{
    m_ui->remedyDescription->setText(text);
}

void ResolveMismatchDialog::setLabel(int choice, const QString& text)
{
    if (choice == 1)
        m_ui->labelA->setText(text + QLatin1Char(':'));
    else if (choice == 2)
        m_ui->labelB->setText(text + QLatin1Char(':'));
}

QComboBox* ResolveMismatchDialog::choiceBox(int choice) const
{
    if (choice == 1)
        return m_ui->multiChoiceA;
    if (choice == 2)
        return m_ui->multiChoiceB;
    return nullptr;
}

QLabel* ResolveMismatchDialog::singleChoiceLabel(int choice) const
{
    if (choice == 1)
        return m_ui->singleChoiceA;
    if (choice == 2)
        return m_ui->singleChoiceB;
    return nullptr;
}

bool ResolveMismatchDialog::isCancelShown() const
{
    // isHidden() reflects the explicit hide() or show() of the button, so the answer also holds
    // before the dialog is on screen, when isVisible() would be false.
    return !m_ui->buttonBox->button(QDialogButtonBox::Cancel)->isHidden();
}

int ResolveMismatchDialog::entryCount(int choice) const
{
    return choice == 1 ? m_countA : choice == 2 ? m_countB : 0;
}

void ResolveMismatchDialog::loadChoices(int choice, const QStringList& entries)
{
    QComboBox* box = choiceBox(choice);
    QLabel* single = singleChoiceLabel(choice);
    if (!box || !single)
        return;
    if (entries.isEmpty()) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("ResolveMismatchDialog::loadChoices(): no choices."));
        return;
    }
    (choice == 1 ? m_countA : m_countB) = entries.size();
    if (entries.size() == 1) {
        single->setText(entries.first());
    } else {
        for (const QString& entry : entries)
            box->addItem(entry);
        box->setCurrentIndex(0);
    }
    single->setVisible(entries.size() == 1);
    box->setVisible(entries.size() != 1);
}

void ResolveMismatchDialog::setCurrentChoice(int choice, int position)
{
    const int count = entryCount(choice);
    // The count is 0 for an unknown choice, so this test also keeps the null box from being used
    // below. With 3 entries, position 3 is ignored and -5 becomes -1.
    if (count < 2 || position >= count)
        return;
    choiceBox(choice)->setCurrentIndex(position < 0 ? -1 : position);
    m_ui->buttonBox->button(QDialogButtonBox::Cancel)->show();
}

int ResolveMismatchDialog::currentChoice(int choice) const
{
    // A single entry goes to the label and not into the box, so its position cannot come from the
    // box's index.
    if (entryCount(choice) == 1)
        return 0;
    const QComboBox* box = choiceBox(choice);
    return box ? box->currentIndex() : -1;
}

void ResolveMismatchDialog::on_buttonBox_accepted()
{
    done(QDialog::Accepted);
}

void ResolveMismatchDialog::on_buttonBox_rejected()
{
    done(QDialog::Rejected);
}
