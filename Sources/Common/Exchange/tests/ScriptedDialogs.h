// Answers the dialogs run through DialogRunner while the object lives, without a nested loop.
#ifndef VELQUOR_SCRIPTEDDIALOGS_H
#define VELQUOR_SCRIPTEDDIALOGS_H

#include <QDialog>

#include <functional>

#include "DialogRunner.h"

class ScriptedDialogs : public DialogRunner {
public:
    explicit ScriptedDialogs(std::function<int(QDialog&)> action)
        : m_action(std::move(action))
    {
        DialogRunner::setInstance(this);
    }
    ~ScriptedDialogs() override { DialogRunner::setInstance(nullptr); }
    int run(QDialog& dialog) override
    {
        ++runs;
        return m_action(dialog);
    }
    int runs = 0;

private:
    std::function<int(QDialog&)> m_action;
};

#endif
