// The panel the display pages embed to choose the display to work on: up to four displays as
// buttons with name and serial number, and under each the colorimeter's correction matrices when the
// default display instrument is the third-generation colorimeter.
#ifndef VELQUOR_MULTIPLEDISPLAYSELECTORWIDGET_H
#define VELQUOR_MULTIPLEDISPLAYSELECTORWIDGET_H

#include <QList>
#include <QMetaType>
#include <QWidget>

#include <string>
#include <vector>

#include "DisplayEntry.h"
#include "DisplayTechnologyNames.h"
#include "LM3DeviceController.h"

class QAbstractButton;
class QButtonGroup;
class QComboBox;

namespace Ui {
class MultipleDisplaySelectorForm;
}

// Carried by the picker's signal and by the test spies.
Q_DECLARE_METATYPE(DisplayEntry)

class MultipleDisplaySelectorWidget : public QWidget, public ZevrinDevice::LM3DeviceControllerListener {
    Q_OBJECT
public:
    explicit MultipleDisplaySelectorWidget(QWidget* parent = nullptr);
    ~MultipleDisplaySelectorWidget() override;

    // The number of displays the edition offers, fixed at construction.
    int displayCount() const { return m_displayCount; }
    // The display whose button is drawn checked, with its matrix as the picker's signal carries it;
    // false when none is.
    bool checkedDisplay(DisplayEntry& out) const;
    // Whether the last choice announced selected another display than the options record held
    // before it: a page shown again announces the display already selected, which is no change.
    bool choiceChangedDisplay() const { return m_choiceChangedDisplay; }

signals:
    // A display was chosen or its correction matrix changed; technologyType holds the key of the
    // matrix in effect, empty while the display's combo holds none.
    void displaySelected(DisplayEntry display);
    void noDisplaysFound();

public slots:
    void onDeviceClicked(QAbstractButton* display);
    void onDisplaySelected(QString displayName);
    void on_selectDisplayButton_clicked(bool checked);
    void on_calMatrix_1_activated(int index);
    void on_calMatrix_2_activated(int index);
    void on_calMatrix_3_activated(int index);
    void on_calMatrix_4_activated(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    // The colorimeter's controller.
    void stepDidChange(ZevrinDevice::DeviceController* controller, int step) override;
    void didReceiveMeasurements(ZevrinDevice::DeviceController*, const std::vector<ZevrinDevice::Measurement>&) override
    {
    }
    void calibrationDidBegin(ZevrinDevice::DeviceController*) override { }
    void calibrationDidFinish(ZevrinDevice::DeviceController*, int, int) override { }
    void modeDidChange(ZevrinDevice::DeviceController*, const std::string&) override { }
    void calibrationStatusDidChange(ZevrinDevice::DeviceController*, int) override { }
    void didFail(ZevrinDevice::DeviceController*, int) override { }
    void attributesDidChange(ZevrinDevice::DeviceController*, const std::map<std::string, std::string>&) override { }
    void deviceStateDidChange(ZevrinDevice::DeviceController*) override { }
    void calibrationsDidArrive(
        ZevrinDevice::DeviceController* controller, const std::vector<std::string>& keys) override;
    void deviceDidDisconnect() override;

private:
    // Combo N serves the display at position N - 1 of the selector's list; null past the fourth.
    QComboBox* matrixCombo(int position) const;
    void clearMatrixCombos();
    void fillMatrixCombos(const QList<CalibrationMatrix>& matrices);
    void updateMatrixCombos();
    void attachToColorimeter(bool attach);
    void setupDisplayButtons();
    void selectDisplayOfScreen(int screenNumber);
    // The display of that number when the picker offers it; false else.
    bool selectDisplayNumbered(int displayId);
    // The note that the display chosen last has no button here, naming the display the page is on.
    void sayChosenDisplayIsNotOffered(const QString& chosenName);
    void onMatrixActivated(int position, int index);
    void moveMainWindowToDisplay(QWidget* mainWindow, const DisplayEntry& display);

    Ui::MultipleDisplaySelectorForm* m_ui;
    QButtonGroup* m_buttonGroup = nullptr;
    int m_displayCount = 0;
    int m_currentDisplayId = 0;
    bool m_choiceChangedDisplay = false;
    bool m_listening = false;
    // Controllers live for the run.
    ZevrinDevice::DeviceController* m_colorimeter = nullptr;
};

#endif
