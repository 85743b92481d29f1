// For the targets whose readers ask the active workflow: a plain edition, a prompt service that
// answers every box with OK, and the workflow of one type, made once per process. Header-only, so
// only the targets that link the workflow framework pay for it.
#pragma once

#include "Customization.h"
#include "PromptService.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"

namespace VelquorFuzz {

class PlainEdition : public Customization {
public:
    WorkFlow* createWorkflow(eWorkflowType type) override { return new WorkFlow(type); }
};

class QuietPrompts : public PromptService {
public:
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString&, const QString&,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        return QMessageBox::Ok;
    }
};

inline void prepareWorkflow(eWorkflowType type)
{
    static const bool ready = [type] {
        static QuietPrompts quiet;
        PromptService::setInstance(&quiet);
        Customization::setInstanceForTests(new PlainEdition);
        WorkFlow::createInstance(type);
        WorkflowModel::setCurrentWorkflowType(type, 1);
        return true;
    }();
    (void)ready;
}

} // namespace VelquorFuzz
