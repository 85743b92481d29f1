/*
 * Gives the help page a window of its own, with a Close button under it. standBesideMainWindow
 * measures the main window, its menu bar and the screen, and placeBeside works out the place from
 * those numbers alone.
 */
#include "HelpWindow.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

HelpWindow::HelpWindow(QWidget* mainWindow)
    : HelpView(mainWindow)
{
    // Having a parent would embed the widget in it; this flag makes it a separate window that the
    // parent still owns.
    setWindowFlag(Qt::Window);
    setObjectName(QStringLiteral("helpWindow"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->setContentsMargins(8, 4, 8, 8);
    m_closeButton = buttons->button(QDialogButtonBox::Close);
    m_closeButton->setObjectName(QStringLiteral("closeHelpButton"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::close);
    layout()->addWidget(buttons);
}

QRect HelpWindow::placeBeside(const QRect& mainFrame, int menuBottom, const QSize& frameSize, const QRect& available)
{
    QSize size = frameSize.boundedTo(available.size());
    const auto topWithin = [&](int top) {
        // The lower limit may not pass the upper one in std::clamp, which the inner max
        // guarantees.
        return std::clamp(top, available.top(), std::max(available.top(), available.bottom() + 1 - size.height()));
    };
    // QRect::right() is the last column inside. A main frame ending at 999 and a width of 400 fit
    // when the area ends at 1399, and the window starts at 1000.
    if (mainFrame.right() + size.width() <= available.right())
        return QRect(QPoint(mainFrame.right() + 1, topWithin(mainFrame.top())), size);
    if (mainFrame.left() - size.width() >= available.left())
        return QRect(QPoint(mainFrame.left() - size.width(), topWithin(mainFrame.top())), size);
    // No room beside it: over the right of the page area, where neither the menus nor the selector are.
    const int top = std::clamp(menuBottom + 1, available.top(), available.bottom());
    // Cuts the height to what is left below the menu bar, so the bottom stays on the screen.
    size.setHeight(std::min(size.height(), available.bottom() + 1 - top));
    return QRect(QPoint(available.right() + 1 - size.width(), top), size);
}

void HelpWindow::keyPressEvent(QKeyEvent* event)
{
    // The page browser and the button pass these keys on to the window.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_F1) {
        close();
        return;
    }
    HelpView::keyPressEvent(event);
}

void HelpWindow::standBesideMainWindow()
{
    QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
    if (!main)
        return;
    QScreen* screen = main->screen();
    if (!screen)
        return;
    // Without a visible menu bar, the line just above the main window's content stands in for it.
    int menuBottom = main->geometry().top() - 1;
    if (auto* frame = qobject_cast<QMainWindow*>(main))
        if (QMenuBar* bar = frame->menuBar(); bar && bar->isVisible())
            menuBottom = bar->mapToGlobal(QPoint(0, bar->height() - 1)).y();
    // Before the first show the window manager's frame is not known: the frame is the window.
    const QMargins margins(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
        frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
    const QSize frameSize = size() + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
    const QRect place = placeBeside(main->frameGeometry(), menuBottom, frameSize, screen->availableGeometry());
    // place is a frame rectangle while resize wants the inner size, so the margins come off. The
    // minimum hint wins if that leaves too little. move, by contrast, takes the frame's corner.
    resize(place.size().shrunkBy(margins).expandedTo(minimumSizeHint()));
    move(place.topLeft());
}
