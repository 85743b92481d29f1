// Answers the dialogs run through the prompt service while the object lives, without a nested loop;
// the tests that use it link GenericShell, where the prompt service lives.
#ifndef VELQUOR_SCRIPTEDDIALOGS_H
#define VELQUOR_SCRIPTEDDIALOGS_H

#include <QDialog>

#include <functional>

#include "PromptService.h"

class ScriptedDialogs : public MessageBoxPromptService {
public:
    explicit ScriptedDialogs(std::function<int(QDialog&)> action)
        : m_action(std::move(action))
        , m_previous(PromptService::instance())
    {
        PromptService::setInstance(this);
    }
    ~ScriptedDialogs() override { PromptService::setInstance(m_previous); }
    int exec(QDialog& dialog) override
    {
        ++runs;
        return m_action(dialog);
    }
    int runs = 0;

private:
    std::function<int(QDialog&)> m_action;
    PromptService* m_previous;
};

#endif
