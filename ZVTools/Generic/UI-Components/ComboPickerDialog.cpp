#include "ComboPickerDialog.h"

#include "ui_ComboPickerDialog.h"

ComboPickerDialog::ComboPickerDialog(QWidget* parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
    , m_ui(new Ui::ComboPickerDlg)
{
    m_ui->setupUi(this);
}

ComboPickerDialog::~ComboPickerDialog() = default;

void ComboPickerDialog::setLabelText(const QString& text)
{
    m_ui->_promptLbl->setText(text);
}

void ComboPickerDialog::addItems(const QStringList& items)
{
    m_ui->_choiceCbx->addItems(items);
}

int ComboPickerDialog::currentIndex() const
{
    return m_ui->_choiceCbx->currentIndex();
}
