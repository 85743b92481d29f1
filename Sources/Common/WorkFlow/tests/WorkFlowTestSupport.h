// What the workflow tests share: the widget application, scripted message boxes and a clean
// edition, workflow and page registry around each test.
#ifndef VELQUOR_WORKFLOWTESTSUPPORT_H
#define VELQUOR_WORKFLOWTESTSUPPORT_H

#include <gtest/gtest.h>

#include <QApplication>
#include <QList>
#include <QMessageBox>

#include <memory>

#include "Customization.h"
#include "PromptService.h"
#include "WorkFlow.h"
#include "WorkflowFactory.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"

namespace WorkFlowTest {

class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (QCoreApplication::instance())
            return;
        static int argc = 1;
        static char name[] = "WorkFlow_tests";
        static char* argv[] = { name, nullptr };
        m_application = std::make_unique<QApplication>(argc, argv);
        qRegisterMetaType<eIlluminationMode>("eIlluminationMode");
    }
    void TearDown() override { m_application.reset(); }

private:
    std::unique_ptr<QApplication> m_application;
};

// Records every box and gives the scripted answer (OK unless told otherwise).
class ScriptedPrompts : public PromptService {
public:
    struct Box {
        QMessageBox::Icon icon;
        QString title;
        QString text;
    };
    ScriptedPrompts() { PromptService::setInstance(this); }
    ~ScriptedPrompts() override { PromptService::setInstance(nullptr); }
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        boxes.append({ icon, title, text });
        return answer;
    }

    QList<Box> boxes;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
};

// A fresh edition, no active workflow, no pages and no current type around each test.
class WorkflowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Customization::resetForTests();
        installWorkflowFactory();
        WorkflowPages::resetForTests();
        WorkflowModel::resetForTests();
        WorkFlow::setMismatchDialogRunner(nullptr);
    }
    void TearDown() override
    {
        // An edition that makes nothing empties the active place.
        Customization::setInstanceForTests(new NoWorkflowEdition);
        WorkFlow::createInstance(eWorkflowUnknown);
        Customization::resetForTests();
        installWorkflowFactory();
        WorkFlow::setMismatchDialogRunner(nullptr);
        WorkflowPages::resetForTests();
        WorkflowModel::resetForTests();
    }

    class NoWorkflowEdition : public Customization {
    public:
        WorkFlow* createWorkflow(eWorkflowType) override { return nullptr; }
    };
};

} // namespace WorkFlowTest

#endif
