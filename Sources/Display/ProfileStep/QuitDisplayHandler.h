// Leaves the display in a sound state when the program quits during a display or projector
// workflow.
#ifndef VELQUOR_QUITDISPLAYHANDLER_H
#define VELQUOR_QUITDISPLAYHANDLER_H

#include <QObject>

class DisplayProfileOptionsInfo;

class QuitDisplayHandler : public QObject {
    Q_OBJECT
public:
    // The record is shared and not owned.
    explicit QuitDisplayHandler(DisplayProfileOptionsInfo* options, QObject* parent = nullptr);

    DisplayProfileOptionsInfo* options() const { return m_options; }

public slots:
    // In a display or projector workflow: stops the keep-awake timer, lets the display sleep
    // again and installs the newest profile once more (the one the profile step installed, else
    // the one the display had before), since a preview or a run may have left other LUTs loaded.
    void aboutToQuit();

private:
    DisplayProfileOptionsInfo* m_options = nullptr;
};

#endif
