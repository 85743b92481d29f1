// The "Settings" dialog: whether the tray program beside the program starts with the system. A
// build without that program has nothing to set here and says so, without naming one.
#ifndef VELQUOR_APPPREFERENCESDIALOG_H
#define VELQUOR_APPPREFERENCESDIALOG_H

#include <QDialog>

#include <memory>

namespace Ui {
class AppPreferencesForm;
}

class AppPreferencesDialog : public QDialog {
    Q_OBJECT
public:
    static const QString launchTrayAtStartupKey;

    // The tray program looked for beside this program.
    explicit AppPreferencesDialog(QWidget* parent = nullptr);
    // The tray program at trayProgram, when that is an executable file.
    AppPreferencesDialog(const QString& trayProgram, QWidget* parent);
    ~AppPreferencesDialog() override;

protected:
    // Each opening shows the stored choice.
    void showEvent(QShowEvent* event) override;

private slots:
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();

private:
    std::unique_ptr<Ui::AppPreferencesForm> m_ui;
    bool m_hasTray = false;
};

#endif
