// What the scanner tests share: the widget application, a scanner workflow made active through an
// edition of the test's own, and message boxes recorded instead of shown.
#ifndef VELQUOR_SCANNERTESTSUPPORT_H
#define VELQUOR_SCANNERTESTSUPPORT_H

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QStringList>

#include "Customization.h"
#include "PromptService.h"
#include "QtTestApplication.h"
#include "ScannerProfileWorkflow.h"
#include "WorkFlow.h"

namespace ScannerTest {

class RecordedPrompts : public PromptService {
public:
    RecordedPrompts()
        : m_previous(PromptService::instance())
    {
        PromptService::setInstance(this);
    }
    ~RecordedPrompts() override { PromptService::setInstance(m_previous); }
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString&, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        texts << text;
        return QMessageBox::Ok;
    }
    QStringList texts;

private:
    PromptService* m_previous;
};

class ScannerEdition : public Customization {
public:
    WorkFlow* createWorkflow(eWorkflowType type) override { return new ScannerProfileWorkflow(type); }
};

class NoWorkflowEdition : public Customization {
public:
    WorkFlow* createWorkflow(eWorkflowType) override { return nullptr; }
};

// A scanner workflow is active during each test.
class ScannerWorkflowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Customization::setInstanceForTests(new ScannerEdition);
        WorkFlow::createInstance(eWorkflowType(16));
        workflow = WorkFlow::getScannerProfileWorkflow();
        ASSERT_TRUE(workflow);
    }
    void TearDown() override
    {
        Customization::setInstanceForTests(new NoWorkflowEdition);
        WorkFlow::createInstance(eWorkflowType(0));
        Customization::resetForTests();
    }
    ScannerProfileWorkflow* workflow = nullptr;
    RecordedPrompts prompts;
};

} // namespace ScannerTest

#endif
