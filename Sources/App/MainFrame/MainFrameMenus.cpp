// The main window's menu bar and the size of its first opening.
#include "MainFrame.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>

#include <algorithm>

#include "AppPreferencesDialog.h"
#include "ApplicationVersion.h"
#include "Customization.h"
#include "PromptService.h"
#include "iPhotoButton.h"

namespace {

// The width the step pages are laid out for, the side panel beside them, frame and all: a window
// this wide shows each of them whole.
constexpr int kStepPagesWidth = 1280;

} // namespace

void MainFrame::buildMenuBar()
{
    auto add = [this](QMenu* menu, const char* name, const QString& text, void (MainFrame::*slot)()) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, slot);
        m_menuActions.append(action);
        return action;
    };
    QMenu* file = menuBar()->addMenu(tr("&File"));
    add(file, "actionLoadWorkflow", tr("&Load Workflow..."), &MainFrame::onLoadWorkFlowButtonClicked);
    add(file, "actionSaveWorkflow", tr("&Save Workflow..."), &MainFrame::onSaveWorkFlowButtonClicked);
    file->addSeparator();
    QAction* preferences = add(file, "actionPreferences", tr("&Preferences..."), &MainFrame::onPreferences);
    preferences->setMenuRole(QAction::PreferencesRole);
    file->addSeparator();
    QAction* quit = add(file, "actionQuit", tr("&Quit"), &MainFrame::onQuit);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setShortcutContext(Qt::ApplicationShortcut);
    quit->setMenuRole(QAction::QuitRole);
    // The menu bar is locked during a run; the key still quits from any of the program's windows.
    addAction(quit);

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    // F1 stays with the window's own key handling, which does the same.
    add(help, "actionHelp", tr("Show &Help"), &MainFrame::onShowHelp);
    help->addSeparator();
    QAction* about = add(
        help, "actionAbout", tr("&About %1").arg(Customization::getInstance()->applicationName()), &MainFrame::onAbout);
    about->setMenuRole(QAction::AboutRole);

    // The workflow file actions are offered exactly when their buttons are.
    for (QWidget* button : { static_cast<QWidget*>(m_loadWorkflowButton), static_cast<QWidget*>(m_saveWorkflowButton) })
        button->installEventFilter(this);
    syncWorkflowFileActions();
}

QAction* MainFrame::menuAction(const QString& objectName) const
{
    for (QAction* action : m_menuActions)
        if (action->objectName() == objectName)
            return action;
    return nullptr;
}

void MainFrame::syncWorkflowFileActions()
{
    const struct {
        const char* action;
        QWidget* button;
    } pairs[] = { { "actionLoadWorkflow", m_loadWorkflowButton }, { "actionSaveWorkflow", m_saveWorkflowButton } };
    for (const auto& pair : pairs)
        if (QAction* action = menuAction(QLatin1String(pair.action)))
            action->setEnabled(pair.button && !pair.button->isHidden() && pair.button->isEnabled());
}

bool MainFrame::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_loadWorkflowButton || watched == m_saveWorkflowButton)
        && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent
            || event->type() == QEvent::EnabledChange))
        syncWorkflowFileActions();
    return QMainWindow::eventFilter(watched, event);
}

void MainFrame::onQuit()
{
    // Closing the main window closes the others and ends their runs (closeEvent); a window that
    // refuses keeps the program running.
    if (!close())
        return;
    QList<QPointer<QWidget>> others;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            others.append(widget);
    for (const QPointer<QWidget>& widget : qAsConst(others))
        if (widget && widget->isVisible() && !widget->close())
            return;
    QCoreApplication::quit();
}

void MainFrame::onAbout()
{
    Customization* edition = Customization::getInstance();
    const QString name = edition->applicationName();
    PromptService::instance()->prompt(this, QMessageBox::Information, tr("About %1").arg(name),
        tr("%1\nVersion %2").arg(name, applicationVersionText()), QMessageBox::Ok, QMessageBox::Ok);
}

void MainFrame::onPreferences()
{
    AppPreferencesDialog dialog(this);
    dialog.setModal(true);
    PromptService::run(dialog);
}

QSize MainFrame::firstWindowSize(const QRect& available) const
{
    QSize wanted = size();
    if (QWidget* page = ui._scrollArea->widget()) {
        // The page area grows with the window: what the page lacks is what the window lacks.
        const QSize pageNeeds = page->sizeHint().expandedTo(page->minimumSizeHint()).expandedTo(page->minimumSize());
        const QSize viewport = ui._scrollArea->maximumViewportSize();
        wanted += QSize(
            std::max(0, pageNeeds.width() - viewport.width()), std::max(0, pageNeeds.height() - viewport.height()));
    }
    wanted = wanted.expandedTo(minimumSizeHint());
    if (available.isValid())
        wanted = wanted.boundedTo(available.size());
    return wanted;
}

void MainFrame::growToShowPage()
{
    if (screen())
        growToShowPage(screen()->availableGeometry());
}

void MainFrame::growToShowPage(const QRect& available)
{
    if (!isVisible() || isFullScreen() || isMaximized() || isMinimized())
        return;
    // Only the room the window has where it stands: a window that moved to make room for a wide
    // page would leave the user's place and, without a window manager, come back nowhere.
    const QRect frame = frameGeometry();
    const QSize margins = frame.size() - size();
    const QSize room(available.right() - frame.left() + 1 - margins.width(),
        available.bottom() - frame.top() + 1 - margins.height());
    const QSize wanted = firstWindowSize(available).boundedTo(room);
    if (wanted.width() > width() || wanted.height() > height()) {
        // Never smaller than it is: only what the page lacks is added.
        resize(std::max(width(), wanted.width()), std::max(height(), wanted.height()));
        if (QLayout* frameLayout = layout())
            frameLayout->activate();
    }
    givePageTheSidePanelsRoom();
}

void MainFrame::keepWithin(const QRect& available)
{
    // The frame's own margins stay as they are; only the window's part shrinks.
    const QSize margins = frameGeometry().size() - size();
    const QSize most = (available.size() - margins).expandedTo(minimumSize());
    if (width() > most.width() || height() > most.height())
        resize(size().boundedTo(most));
    QRect placed = frameGeometry();
    placed.moveRight(std::min(placed.right(), available.right()));
    placed.moveBottom(std::min(placed.bottom(), available.bottom()));
    placed.moveLeft(std::max(placed.left(), available.left()));
    placed.moveTop(std::max(placed.top(), available.top()));
    if (placed.topLeft() != frameGeometry().topLeft())
        move(placed.topLeft());
}

void MainFrame::givePageTheSidePanelsRoom()
{
    QWidget* page = ui._scrollArea->widget();
    const int side = ui.splitter->indexOf(ui.leftMainWidget);
    const int centre = ui.splitter->indexOf(ui.centerWidget);
    QList<int> sizes = ui.splitter->sizes();
    if (!page || side < 0 || centre < 0 || sizes.size() <= std::max(side, centre))
        return;
    const QSize least = page->minimumSizeHint().expandedTo(page->minimumSize());
    const QSize room = ui._scrollArea->maximumViewportSize();
    // A page taller than its area scrolls, and its scroll bar takes its width from the page's. A page
    // with wrapped text is as tall as the width it is given makes it, however low its least height.
    const int tall = page->hasHeightForWidth() ? std::max(least.height(), page->heightForWidth(room.width()))
                                               : least.height();
    const int bar = tall > room.height() ? ui._scrollArea->verticalScrollBar()->sizeHint().width() : 0;
    const int lacks = least.width() + bar - room.width();
    const int panelLeast = std::max(ui.leftMainWidget->minimumSizeHint().width(), ui.leftMainWidget->minimumWidth());
    const int given = std::min(lacks, sizes[side] - panelLeast);
    if (given <= 0)
        return;
    sizes[side] -= given;
    sizes[centre] += given;
    ui.splitter->setSizes(sizes);
}

void MainFrame::showWholeScreen(bool whole)
{
    if (whole) {
        m_normalGeometry = geometry();
        showFullScreen();
        if (screen())
            setGeometry(screen()->geometry());
        return;
    }
    showNormal();
    if (m_normalGeometry.isValid())
        setGeometry(m_normalGeometry);
}

void MainFrame::fitFirstWindow(const QRect& available)
{
    // The frame's own margins (none without a window manager) take their part of the screen too.
    const QSize margins = frameGeometry().size() - size();
    // A second pass takes up what the window's layout gave elsewhere on the first.
    for (int pass = 0; pass < 2; ++pass) {
        QSize wanted = firstWindowSize(available);
        // The steps' pages get their room at the first opening: nine tenths of the screen, so the
        // window does not grow page by page as a workflow goes on, and never narrower than the
        // pages are laid out for where the screen has that width: the window grows only to its
        // right, so a centred nine tenths of a small screen would cut them for good.
        if (available.isValid()) {
            wanted = wanted.expandedTo(available.size() * 0.9);
            wanted.setWidth(std::max(wanted.width(), kStepPagesWidth - margins.width()));
            wanted = wanted.boundedTo(available.size() - margins).expandedTo(minimumSize());
        }
        if (wanted == size())
            break;
        resize(wanted);
        if (QLayout* frame = layout())
            frame->activate();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    if (available.isValid()) {
        QRect placed = frameGeometry();
        placed.moveCenter(available.center());
        move(placed.topLeft());
    }
}
