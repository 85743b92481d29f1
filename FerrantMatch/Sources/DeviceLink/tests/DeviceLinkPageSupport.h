// What the device-link page tests share: an edition that makes the device-link workflow, recorded
// message boxes, scripted file choices and this program's CMYK printer profiles with their
// embedded measurements.
#ifndef VELQUOR_DEVICELINKPAGESUPPORT_H
#define VELQUOR_DEVICELINKPAGESUPPORT_H

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Customization.h"
#include "FileChoiceService.h"
#include "PromptService.h"

class LinkProfileWorkflow;

class LinkEdition : public Customization {
public:
    WorkFlow* createWorkflow(eWorkflowType type) override;
};

class RecordedPrompts : public PromptService {
public:
    RecordedPrompts() { PromptService::setInstance(this); }
    ~RecordedPrompts() override { PromptService::setInstance(nullptr); }
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString&, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        texts << text;
        return QMessageBox::Ok;
    }
    int exec(QDialog&) override
    {
        ++dialogs;
        return 0;
    }
    QStringList texts;
    int dialogs = 0;
};

// Answers every file dialog with the next scripted path (empty once they run out).
class ScriptedFiles : public FileChoiceService {
public:
    ScriptedFiles() { FileChoiceService::setInstance(this); }
    ~ScriptedFiles() override { FileChoiceService::setInstance(nullptr); }
    QString openFileName(QWidget*, const QString&, const QString&, const QString& filter) override
    {
        filters << filter;
        return next();
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return next(); }
    QString next() { return answers.isEmpty() ? QString() : answers.takeFirst(); }
    QStringList answers;
    QStringList filters;
};

// A fresh device-link workflow with the CxF3 files installed, around each test.
class LinkPageFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QString path(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    LinkProfileWorkflow* workflow = nullptr;
    RecordedPrompts prompts;
    ScriptedFiles files;
};

// A CMYK printer profile of this program, its chart's measurements embedded; darker lowers the
// lightness of every patch so two profiles differ.
void makePrinterProfile(const QString& output, double darker = 0.0);
// An sRGB display profile written by LittleCMS.
void makeDisplayProfile(const QString& output);

#endif
