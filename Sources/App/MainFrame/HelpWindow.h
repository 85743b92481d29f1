// The window Show Help opens: the help page of a topic, as the left panel shows it, in a window of
// its own that stands beside the main window and closes with Escape, F1 or its Close button. A bare
// X server places a new window at the screen's corner, over the main window's menu bar and
// selector, and gives it no close box: the window places itself and carries its own way out.
#ifndef VELQUOR_HELPWINDOW_H
#define VELQUOR_HELPWINDOW_H

#include <QRect>

#include "HelpView.h"

class QPushButton;

class HelpWindow : public HelpView {
    Q_OBJECT

public:
    // A window of the main window (kept above it by a window manager), not yet shown.
    explicit HelpWindow(QWidget* mainWindow);

    QPushButton* closeButton() const { return m_closeButton; }

    // Where a window of that frame size stands within the available area: right of the main
    // window's frame, else left of it, else at the area's right edge below the main window's menu
    // bar, taller than the room below it never. menuBottom is the menu bar's lowest line on the screen.
    static QRect placeBeside(const QRect& mainFrame, int menuBottom, const QSize& frameSize, const QRect& available);

    // Moves and sizes the window by placeBeside for its main window's place now.
    void standBesideMainWindow();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* m_closeButton = nullptr;
};

#endif
