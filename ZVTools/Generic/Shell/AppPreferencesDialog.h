// The "Settings" dialog: whether the tray program starts with the system.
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

    explicit AppPreferencesDialog(QWidget* parent = nullptr);
    ~AppPreferencesDialog() override;

protected:
    // Each opening shows the stored choice.
    void showEvent(QShowEvent* event) override;

private slots:
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();

private:
    std::unique_ptr<Ui::AppPreferencesForm> m_ui;
};

#endif
