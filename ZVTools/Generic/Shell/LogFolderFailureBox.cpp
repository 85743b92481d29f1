#include "LogFolderFailureBox.h"

#include <QApplication>
#include <QMetaObject>

#include "Logger.h"
#include "PromptService.h"

void installLogFolderFailureBox()
{
    Logger::setFolderFailureReporter([](const QString& title, const QString& text) {
        auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
        if (!application)
            return;
        // Queued to the GUI thread: the first line of a log may come from a worker thread.
        QMetaObject::invokeMethod(
            application, [title, text] { PromptService::warning(QApplication::activeWindow(), title, text); },
            Qt::QueuedConnection);
    });
}
