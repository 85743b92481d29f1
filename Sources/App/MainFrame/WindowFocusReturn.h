// Gives the keyboard back to the main window once every other window of the program has gone while
// the program had it: a window manager does that itself, a bare X server leaves the focus on nothing.
#ifndef VELQUOR_WINDOWFOCUSRETURN_H
#define VELQUOR_WINDOWFOCUSRETURN_H

#include <QObject>
#include <QPointer>

class QWidget;

class WindowFocusReturn : public QObject {
    Q_OBJECT
public:
    // Watches the application's windows for as long as the main window lives; made its child.
    explicit WindowFocusReturn(QWidget* mainWindow);
    ~WindowFocusReturn() override;

    // The main window is active again when no other window of the program is shown.
    void returnFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_mainWindow;
    bool m_pending = false;
};

#endif
