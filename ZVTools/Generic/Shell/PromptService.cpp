#include "PromptService.h"

#include <QDialog>

#include "OverrideCursor.h"

namespace {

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
    return dialog.exec();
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
    return static_cast<QMessageBox::StandardButton>(exec(box));
}
