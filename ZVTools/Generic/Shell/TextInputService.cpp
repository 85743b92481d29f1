/*
 * Hands out the text service in use, with real input boxes as the fallback.
 */
#include "TextInputService.h"

#include <QInputDialog>

#include "OverrideCursor.h"

namespace {

TextInputService* s_service = nullptr;

} // namespace

TextInputService* TextInputService::instance()
{
    static InputDialogTextService boxes;
    return s_service ? s_service : &boxes;
}

void TextInputService::setInstance(TextInputService* service)
{
    s_service = service;
}

QString InputDialogTextService::text(
    QWidget* parent, const QString& title, const QString& label, QLineEdit::EchoMode echo, const QString& initial)
{
    OverrideCursor arrow(Qt::ArrowCursor);
    bool ok = false;
    const QString typed = QInputDialog::getText(parent, title, label, echo, initial, &ok);
    // An accepted empty line and a cancelled box both give an empty string, so callers cannot tell
    // them apart.
    return ok ? typed : QString();
}
