// Shared pieces of the shell tests: the application object, a fresh run per test, scripted prompts,
// a recorder of opened addresses and the lines a test adds to the main log.
#ifndef VELQUOR_SHELLTESTSUPPORT_H
#define VELQUOR_SHELLTESTSUPPORT_H

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMessageBox>
#include <QSettings>
#include <QUrl>

#include "ApplicationVersion.h"
#include "Customization.h"
#include "DeviceSettings.h"
#include "Duskwell/Duskwell.h"
#include "Host/HostPower.h"
#include "LogFileWatch.h"
#include "LoopbackHttpServer.h"
#include "PathUtilities.h"
#include "PowerAwareApplication.h"
#include "PromptService.h"
#include "QtPrinters.h"
#include "Utilities.h"
#include "VelquorSettings.h"
#include "VideoLink.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"

namespace ShellTesting {

// The program's own application object, made once per test process.
inline PowerAwareApplication* application()
{
    if (!QCoreApplication::instance()) {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "GenericShell_tests";
        static char* argv[] = { name, nullptr };
        new PowerAwareApplication(argc, argv); // kept for the rest of the run
    }
    return PowerAwareApplication::instance();
}

struct Prompt {
    QMessageBox::Icon icon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
};

// Answers every box with the next scripted answer, else with its default button or OK.
class ScriptedPrompts : public PromptService {
public:
    ScriptedPrompts() { PromptService::setInstance(this); }
    ~ScriptedPrompts() override { PromptService::setInstance(nullptr); }

    void answerNext(QMessageBox::StandardButton answer) { m_answers.append(answer); }
    const QList<Prompt>& prompts() const { return m_prompts; }

    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) override
    {
        m_prompts.append({ icon, title, text, buttons });
        if (!m_answers.isEmpty())
            return m_answers.takeFirst();
        return defaultButton != QMessageBox::NoButton ? defaultButton : QMessageBox::Ok;
    }

private:
    QList<QMessageBox::StandardButton> m_answers;
    QList<Prompt> m_prompts;
};

// Takes every address the program opens, so that no browser or player starts.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    OpenedUrls()
    {
        for (const char* scheme : { "http", "https", "file" })
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~OpenedUrls() override
    {
        for (const char* scheme : { "http", "https", "file" })
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    const QList<QUrl>& urls() const { return m_urls; }

public slots:
    void open(const QUrl& url) { m_urls.append(url); }

private:
    QList<QUrl> m_urls;
};

// Takes the outcomes of network requests.
class ReplyReceiver : public QObject {
    Q_OBJECT
public:
    const QList<bool>& results() const { return m_results; }

public slots:
    void onVideoRequestFinished(bool success) { m_results.append(success); }

private:
    QList<bool> m_results;
};

using MainLogWatch = LogFileWatch;

inline void resetShellState()
{
    Utilities::resetForTests();
    VideoLink::resetForTests();
    DuskwellResetForTests();
    Host::resetPowerForTests();
    resetApplicationVersionForTests();
    DeviceSettings::resetForTests();
    WorkflowSettings::resetForTests();
    VelquorSettings::resetForTests();
    WorkflowModel::resetForTests();
    const Customization* edition = Customization::getInstance();
    QFile::remove(QSettings(edition->organizationName(), edition->applicationName()).fileName());
    QDir(PathUtilities::organizationSupportFolder()).removeRecursively();
}

// The application first: sockets and timers made before it never hear of their events.
class ShellTest : public ::testing::Test {
protected:
    ShellTest() { application(); }
    void SetUp() override { resetShellState(); }
    void TearDown() override
    {
        resetShellState();
        EXPECT_EQ(Host::KeepAwakeTimer::liveCount(), 0);
    }
};

} // namespace ShellTesting

#endif
