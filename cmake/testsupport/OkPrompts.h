// A prompt service for tests: every box answered Ok, its text kept.
#pragma once

#include <QStringList>

#include "PromptService.h"

class OkPrompts : public PromptService {
public:
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString&, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        texts << text;
        return QMessageBox::Ok;
    }
    QStringList texts;
};
