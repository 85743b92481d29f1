#include "AppPreferencesDialog.h"

#include "SettingsValues.h"
#include "VelquorSettings.h"
#include "ui_AppPreferencesForm.h"

const QString AppPreferencesDialog::launchTrayAtStartupKey = QStringLiteral("LaunchTrayAtStartup");

AppPreferencesDialog::AppPreferencesDialog(QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::AppPreferencesForm>())
{
    // The form connects the buttons to these slots by name; accept and reject come from them, once.
    m_ui->setupUi(this);
}

AppPreferencesDialog::~AppPreferencesDialog() = default;

void AppPreferencesDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_ui->launchTrayAtStartupChkBox->setChecked(
        readBoolSetting(*VelquorSettings::instance(), launchTrayAtStartupKey, true));
}

void AppPreferencesDialog::on_buttonBox_accepted()
{
    VelquorSettings::instance()->setValue(launchTrayAtStartupKey, m_ui->launchTrayAtStartupChkBox->isChecked());
    accept();
}

void AppPreferencesDialog::on_buttonBox_rejected()
{
    reject();
}
