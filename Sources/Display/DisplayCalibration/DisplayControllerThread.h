// Worker threads that run a display controller's slow monitor operations away from the GUI
// thread and report a yes/no result.
#ifndef VELQUOR_DISPLAYCONTROLLERTHREAD_H
#define VELQUOR_DISPLAYCONTROLLERTHREAD_H

#include <QThread>

class BaseDisplayController;

class DisplayControllerThread : public QThread {
    Q_OBJECT
public:
    DisplayControllerThread();
    ~DisplayControllerThread() override;

    // Not owned; set before the thread starts.
    BaseDisplayController* controller = nullptr;

signals:
    void sgConnectFinished(bool success);

protected:
    void run() override;
};

// Selects and opens the display of the options on the controller; the pages read connectionCode
// in their sgConnectFinished slot. Can be started again after it finished.
class ConnectionThread : public DisplayControllerThread {
    Q_OBJECT
public:
    ConnectionThread();
    ~ConnectionThread() override;

    // 0 success, 1 no monitor found, 2 more than one, 3 refused; written by each run.
    int connectionCode = 0;

protected:
    void run() override;
};

// Looks for one of the edition's monitors whose firmware takes the advanced editor's commands.
class FirmwareVersionThread : public DisplayControllerThread {
    Q_OBJECT
public:
    FirmwareVersionThread();
    ~FirmwareVersionThread() override;

protected:
    void run() override;
};

#endif
