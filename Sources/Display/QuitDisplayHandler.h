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
    // Lets the display sleep again. Reinstalling the newest display profile comes with the
    // profile step, which records it; until then there is none to reinstall.
    void aboutToQuit();

private:
    DisplayProfileOptionsInfo* m_options = nullptr;
};

#endif
