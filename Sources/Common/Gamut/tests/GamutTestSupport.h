// What the gamut tests share: the widget application, scripted message boxes and file choices.
#ifndef VELQUOR_GAMUTTESTSUPPORT_H
#define VELQUOR_GAMUTTESTSUPPORT_H

#include <gtest/gtest.h>

#include <QApplication>
#include <QList>
#include <QStringList>

#include <memory>

#include "FileChoiceService.h"
#include "PromptService.h"

namespace GamutTest {

// Owns the one QApplication the widget tests need. GoogleTest runs SetUp before the first test and
// TearDown after the last, so widgets created inside a test live within its lifetime.
class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // An application object that already exists is used as it is; m_application then stays
        // null and TearDown has nothing to delete.
        if (QCoreApplication::instance())
            return;
        // QApplication keeps references to argc and argv, so they must outlive it; locals of SetUp
        // would not.
        static int argc = 1;
        static char name[] = "Gamut_tests";
        static char* argv[] = { name, nullptr };
        m_application = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { m_application.reset(); }

private:
    std::unique_ptr<QApplication> m_application;
};

// Records every box and answers Ok.
class ScriptedPrompts : public PromptService {
public:
    struct Box {
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
    };
    // The object is the service for as long as it lives. The destructor sets null rather than an
    // earlier instance, so two of these should not overlap.
    ScriptedPrompts() { PromptService::setInstance(this); }
    ~ScriptedPrompts() override { PromptService::setInstance(nullptr); }
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton) override
    {
        boxes.append({ title, text, buttons });
        return QMessageBox::Ok;
    }
    QList<Box> boxes;
};

// Gives the next scripted path (empty: cancelled) and records what was asked.
class ScriptedFiles : public FileChoiceService {
public:
    ScriptedFiles() { FileChoiceService::setInstance(this); }
    ~ScriptedFiles() override { FileChoiceService::setInstance(nullptr); }
    QString openFileName(QWidget*, const QString& caption, const QString& folder, const QString& filter) override
    {
        asked.append(caption + QLatin1Char('|') + folder + QLatin1Char('|') + filter);
        // Each question uses up one answer; once the list is empty, further questions count as
        // cancelled.
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QStringList answers;
    QStringList asked;
};

} // namespace GamutTest

#endif
