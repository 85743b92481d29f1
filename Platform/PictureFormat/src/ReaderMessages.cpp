#include "PictureFormat/ReaderMessages.h"

#include <QLoggingCategory>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace pictureformat {

namespace {

Q_LOGGING_CATEGORY(readerMessages, kReaderMessageCategory)

thread_local QStringList* t_kept = nullptr;
std::atomic<QtMessageHandler> s_previous { nullptr };
std::once_flag s_installed;

// Installed once and never taken away: other threads' messages and this thread's outside a read
// go on to whatever handler was there before.
void keepingHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (t_kept && type != QtFatalMsg) {
        t_kept->append(text);
        return;
    }
    if (QtMessageHandler previous = s_previous.load()) {
        previous(type, context, text);
        return;
    }
    std::fprintf(stderr, "%s\n", qUtf8Printable(qFormatLogMessage(type, context, text)));
}

} // namespace

ReaderMessages::ReaderMessages()
    : m_outer(t_kept)
{
    std::call_once(s_installed, [] { s_previous.store(qInstallMessageHandler(keepingHandler)); });
    t_kept = &m_kept;
}

ReaderMessages::~ReaderMessages()
{
    t_kept = m_outer;
    for (const QString& line : m_kept)
        qCWarning(readerMessages, "%s", qUtf8Printable(line));
}

QStringList ReaderMessages::take()
{
    QStringList taken;
    taken.swap(m_kept);
    return taken;
}

} // namespace pictureformat
