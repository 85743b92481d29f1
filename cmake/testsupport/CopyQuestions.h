// The assets copy offer's questions in a page test: each answered as told and kept; the workspace
// hooks are put back when it goes, also when a check ends the test early.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "WorkspaceUtilities.h"

class CopyQuestions {
public:
    explicit CopyQuestions(bool answer = true)
        : m_before(WorkspaceUtilities::hooks())
    {
        WorkspaceUtilities::hooks().askQuestion = [this, answer](const QString& text) {
            asked << text;
            if (whileAsked)
                whileAsked(text);
            return answer;
        };
    }
    ~CopyQuestions() { WorkspaceUtilities::hooks() = m_before; }
    CopyQuestions(const CopyQuestions&) = delete;
    CopyQuestions& operator=(const CopyQuestions&) = delete;

    QStringList asked;
    // Runs while a question is open, as another program could meanwhile.
    std::function<void(const QString&)> whileAsked;

private:
    WorkspaceHooks m_before;
};
