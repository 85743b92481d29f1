/*
 * Shows and stores one check box, whether the tray program starts with the system. The constructor
 * decides once, from the file at the given path, whether there is a tray program; without one it
 * hides the controls and leaves a single sentence. Each show reloads the box from the settings,
 * and accepting is what writes it back, so a cancelled change is gone at the next opening.
 */
#include "AppPreferencesDialog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>

#include "SettingsValues.h"
#include "Utilities.h"
#include "VelquorSettings.h"
#include "ui_AppPreferencesForm.h"

const QString AppPreferencesDialog::launchTrayAtStartupKey = QStringLiteral("LaunchTrayAtStartup");

AppPreferencesDialog::AppPreferencesDialog(QWidget* parent)
    : AppPreferencesDialog(Utilities::trayProgramPath(QCoreApplication::applicationFilePath()), parent)
{
}

AppPreferencesDialog::AppPreferencesDialog(const QString& trayProgram, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::AppPreferencesForm>())
{
    // The form connects the buttons to these slots by name; accept and reject come from them, once.
    m_ui->setupUi(this);
    const QFileInfo tray(trayProgram);
    // Both tests follow a symbolic link, so a link to a program counts; a folder, which can carry
    // the execute permission too, does not.
    m_hasTray = tray.isFile() && tray.isExecutable();
    if (!m_hasTray) {
        m_ui->LauchOptions->hide();
        m_ui->launchTrayAtStartupChkBox->hide();
        m_ui->label->setText(tr("This build has no settings to change here."));
        return;
    }
    const QString name = tray.fileName();
    m_ui->LauchOptions->setText(tr("%1:").arg(name));
    m_ui->label->setText(tr("The Profile Reminder and Ambient Light Monitoring functions require %1 to run "
                            "continuously in the background. Enabling either of these features will start %1 and "
                            "configure it to start automatically at system startup.\n\nIf you are using Ambient "
                            "Light Monitoring, %1 will keep a connection open to the Lumivar Pro device. This may "
                            "prevent third party applications from connecting to the Lumivar Pro.")
                             .arg(name));
    m_ui->launchTrayAtStartupChkBox->setText(tr("Start %1 on system startup").arg(name));
}

AppPreferencesDialog::~AppPreferencesDialog() = default;

void AppPreferencesDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Set on each show and not in the constructor, because the dialog object may be opened again
    // after a cancel. Without a tray program the hidden box is set too, but accepting then stores
    // nothing.
    m_ui->launchTrayAtStartupChkBox->setChecked(
        readBoolSetting(*VelquorSettings::instance(), launchTrayAtStartupKey, true));
    // A top-level window does not grow for wrapped text by itself: make room for every line.
    const int needed = layout()->totalHeightForWidth(width());
    // The minimum rises with the size, so the user cannot shrink the dialog back to a height that
    // cuts lines off.
    if (needed > height()) {
        setMinimumHeight(needed);
        resize(width(), needed);
    }
}

void AppPreferencesDialog::on_buttonBox_accepted()
{
    // Without a tray program there is no choice to store.
    if (m_hasTray)
        VelquorSettings::instance()->setValue(
            launchTrayAtStartupKey, m_ui->launchTrayAtStartupChkBox->isChecked());
    accept();
}

void AppPreferencesDialog::on_buttonBox_rejected()
{
    reject();
}
