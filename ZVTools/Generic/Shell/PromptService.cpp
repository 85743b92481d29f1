/*
 * Sends message boxes and dialogs to one replaceable service object, with real message boxes as
 * the fallback. information() and warning() go through prompt(), which builds a box and gives it
 * to exec(), while run() gives a ready dialog to exec() directly. exec() blocks in the dialog's
 * own event loop and then looks after the keyboard focus.
 */
#include "PromptService.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

#include "OverrideCursor.h"

namespace {

// Not owned: the service set here must stay alive until it is replaced.
PromptService* s_service = nullptr;

} // namespace

PromptService* PromptService::instance()
{
    static MessageBoxPromptService messageBoxes;
    return s_service ? s_service : &messageBoxes;
}

void PromptService::setInstance(PromptService* service)
{
    s_service = service;
}

int PromptService::exec(QDialog& dialog)
{
    // The window under the box gets the keyboard back: without a window manager nothing else does.
    const QPointer<QWidget> under = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
    // The parent window may be deleted while this loop runs; the QPointer then turns null and the
    // focus step is skipped.
    const int result = dialog.exec();
    const QWidget* active = QApplication::activeWindow();
    // If another visible window has become active meanwhile, it keeps the focus.
    if (under && under->isVisible() && (!active || active == &dialog || !active->isVisible()))
        under->activateWindow();
    return result;
}

int PromptService::run(QDialog& dialog)
{
    return instance()->exec(dialog);
}

QMessageBox::StandardButton PromptService::information(QWidget* parent, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    return instance()->prompt(parent, QMessageBox::Information, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton PromptService::warning(QWidget* parent, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    return instance()->prompt(parent, QMessageBox::Warning, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton MessageBoxPromptService::prompt(QWidget* parent, QMessageBox::Icon icon,
    const QString& title, const QString& text, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton)
{
    // A box raised under a wait cursor shows the normal pointer.
    OverrideCursor arrow(Qt::ArrowCursor);
    QMessageBox box(icon, title, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    // For a box with standard buttons the result is the value of the button, not a DialogCode, so
    // the cast gives the button back.
    return static_cast<QMessageBox::StandardButton>(exec(box));
}
