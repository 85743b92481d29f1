/*
 * Keeps the chosen condition in step with the three buttons and returns it once the modal dialog
 * ends.
 */
#include "SelectMeasurementConditionDialog.h"

#include <QApplication>
#include <QPushButton>

#include "IlluminationModeList.h"
#include "PromptService.h"
#include "ui_SelectMeasurementConditionDialog.h"

SelectMeasurementConditionDialog::SelectMeasurementConditionDialog()
    : QDialog(QApplication::activeWindow(), Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
    , m_ui(std::make_unique<Ui::SelectMeasurementConditionDialog>())
{
    // The on__ slots are found by object name, so renaming a button in the form silently cuts its
    // connection.
    m_ui->setupUi(this);
    // The importer needs an answer: there is nothing to cancel.
    if (QPushButton* cancel = m_ui->_buttonBox->button(QDialogButtonBox::Cancel))
        cancel->hide();
}

SelectMeasurementConditionDialog::~SelectMeasurementConditionDialog() = default;

void SelectMeasurementConditionDialog::on__M0Button_toggled(bool checked)
{
    // Changing the choice also toggles the old button off; that signal must not set the value.
    if (checked)
        m_measurementCondition = eIlluminationM0;
}

void SelectMeasurementConditionDialog::on__M1Button_toggled(bool checked)
{
    if (checked)
        m_measurementCondition = eIlluminationM1;
}

void SelectMeasurementConditionDialog::on__M2Button_toggled(bool checked)
{
    if (checked)
        m_measurementCondition = eIlluminationM2;
}

int askMeasurementConditionInDialog()
{
    // Lifts one cursor level; the dialog's own code puts none back.
    QApplication::restoreOverrideCursor();
    SelectMeasurementConditionDialog dialog;
    PromptService::run(dialog);
    return dialog.measurementCondition();
}
