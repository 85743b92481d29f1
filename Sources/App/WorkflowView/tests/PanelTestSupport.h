// What the step panel tests share: the widget application, a shown panel with a workflow type
// applied, recorders of the signals that carry steps, and a prompt service that answers.
#pragma once

#include <QApplication>
#include <QDir>
#include <QTest>

#include <memory>
#include <vector>

#include "PromptService.h"
#include "WorkflowModel.h"
#include "WorkflowView.h"

namespace PanelTest {

inline void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "WorkflowView_tests";
    static char* argv[] = { name, nullptr };
    new QApplication(argc, argv); // kept for the rest of the run
}

struct ApplicationFirst {
    ApplicationFirst() { ensureApplication(); }
};

inline void applyType(WorkflowView& panel, int type, int colorSpace = 1)
{
    WorkflowModel::setCurrentWorkflowType(type, colorSpace);
    panel.onWorkFlowTypeChanged(eWorkflowType(type), TestChartColorSpace(colorSpace));
    panel.rebuildStepList();
}

inline QList<int> stepNumbers(const WorkflowView& panel)
{
    QList<int> steps;
    for (const WorkflowButton* button : panel.stepList())
        steps << int(button->workflowStep);
    return steps;
}

inline bool saveArtifact(QWidget& widget, const QString& name)
{
    QDir folder(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
    return folder.mkpath(QStringLiteral(".")) && widget.grab().save(folder.filePath(name), "PNG");
}

// Every box is recorded and answered with the next scripted answer (Yes when none is left).
class ScriptedPrompts : public PromptService {
public:
    struct Box {
        QMessageBox::Icon icon;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
    };
    ScriptedPrompts() { PromptService::setInstance(this); }
    ~ScriptedPrompts() override { PromptService::setInstance(nullptr); }
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) override
    {
        boxes.push_back({ icon, title, text, buttons, defaultButton });
        if (answers.isEmpty())
            return QMessageBox::Yes;
        return answers.takeFirst();
    }
    std::vector<Box> boxes;
    QList<QMessageBox::StandardButton> answers;
};

// A shown panel of the width the main window gives it.
class ShownPanel : public ::testing::Test, private ApplicationFirst {
protected:
    void SetUp() override
    {
        WorkflowModel::resetForTests();
        panel = std::make_unique<WorkflowView>();
        panel->resize(1300, 190);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        pressed.clear();
        QObject::connect(
            panel.get(), &WorkflowView::sgWorkflowButtonPressed, [this](eWorkflowStep step) { pressed << int(step); });
    }
    void TearDown() override
    {
        panel.reset();
        WorkflowModel::resetForTests();
    }
    std::unique_ptr<WorkflowView> panel;
    QList<int> pressed;
};

} // namespace PanelTest
