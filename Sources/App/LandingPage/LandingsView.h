// The start page of the main window: the user mode, the default display instrument, the version
// line with the update check, and the training videos and online page where the edition wants them.
#ifndef VELQUOR_LANDINGSVIEW_H
#define VELQUOR_LANDINGSVIEW_H

#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "AutoUpdater.h"
#include "ui_LandingsViewForm.h"

class LandingsView : public QWidget, private Ui::LandingsViewForm {
    Q_OBJECT

public:
    explicit LandingsView(QWidget* parent);
    ~LandingsView() override;

    // The form's widgets, for the main window and the tests.
    const Ui::LandingsViewForm& form() const { return *this; }

    // This build has no entry-instrument edition; tests run the page as if it had one.
    static void setTintaraEditionForTests(bool on);

signals:
    void sgProModeButtonToggled(bool checked);
    void sgEasyModeButtonToggled(bool checked);

public slots:
    void onProModeButtonToggled(bool checked);
    void onEasyModeButtonToggled(bool checked);
    void on__appInfoButton_clicked(bool checked);
    void on__deviceApplicationSettings_clicked(bool checked);
    void on__onlineInfoBtn_clicked(bool checked);
    void on__btnCheckUpdate_clicked(bool checked);
    void on__checkForUpdatesCkb_clicked(bool checked);
    void on__trainingVideoBtn_clicked(bool checked);
    // The chosen title, or empty when the user cancels.
    QString pickVideo(QStringList vtitles);
    void launchVideo(QString vfilePath);
    void on_cboDefaultDisplayDevice_currentIndexChanged(int deviceIndex);
    // deviceName: the device-services identifier of the instrument just connected.
    void onDisplayDeviceConnected(QString deviceName);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateApplicationInfo();
    void fillDefaultDisplayDevices();
    void selectDefaultDisplayDevice();
    void showDefaultDisplayDevicePicture(int deviceIndex);
    void fillTrainingVideos();

    AutoUpdater m_updater;
    bool m_updateCheckReady = false;
    bool m_checkAtStartup = true;
    QString m_statusOn;
    QString m_statusOff;
    QString m_statusError;
    QString m_statusUnknown;
    QMap<QString, QString> m_trainingVideos;
    bool m_deviceComboReady = false;
};

#endif
