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
