/*
 * Wraps a form with a prompt label and a combo box, which the caller fills before running the
 * dialog and reads afterwards.
 */
#include "ComboPickerDialog.h"

#include "ui_ComboPickerDlg.h"

ComboPickerDialog::ComboPickerDialog(QWidget* parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
    , ui(new Ui::ComboPickerDlg)
{
    ui->setupUi(this);
}

ComboPickerDialog::~ComboPickerDialog()
{
    delete ui;
}

void ComboPickerDialog::setLabelText(const QString& text)
{
    ui->_promptLbl->setText(text);
}

// Appends, so a second call extends the list; the first entry added becomes the current one.
void ComboPickerDialog::addItems(const QStringList& items)
{
    ui->_choiceCbx->addItems(items);
}

int ComboPickerDialog::currentIndex() const
{
    return ui->_choiceCbx->currentIndex();
}

QComboBox* ComboPickerDialog::choiceBox() const
{
    return ui->_choiceCbx;
}

QLabel* ComboPickerDialog::promptLabel() const
{
    return ui->_promptLbl;
}
