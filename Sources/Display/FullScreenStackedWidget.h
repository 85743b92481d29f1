// The full-screen window the three display measuring pages share for their runs; the run's
// pages come with the measurement run.
#ifndef VELQUOR_FULLSCREENSTACKEDWIDGET_H
#define VELQUOR_FULLSCREENSTACKEDWIDGET_H

#include <QStackedWidget>

class DisplayDeviceFactory;
class DisplayProfileOptionsInfo;

class FullScreenStackedWidget : public QStackedWidget {
    Q_OBJECT
public:
    // Neither the options nor the instrument page factory is owned.
    FullScreenStackedWidget(
        DisplayProfileOptionsInfo* options, DisplayDeviceFactory* devices, QWidget* parent = nullptr);

    DisplayProfileOptionsInfo* options() const { return m_options; }
    DisplayDeviceFactory* devices() const { return m_devices; }

private:
    DisplayProfileOptionsInfo* m_options = nullptr;
    DisplayDeviceFactory* m_devices = nullptr;
};

#endif
