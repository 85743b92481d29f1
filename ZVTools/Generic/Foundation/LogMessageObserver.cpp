#include "LogMessageObserver.h"

#include <QDebug>
#include <QString>

#include "Logger.h"

LogMessageObserver::LogMessageObserver(Logger* logger)
    : m_logger(logger)
{
}

void LogMessageObserver::update(const std::string& text)
{
    const QString line = QString::fromStdString(text);
    qDebug().noquote() << QStringLiteral("LogMessageObserver::update = ") + line;
    // Stream lines come formatted already, errors included, so they all go in as information.
    if (m_logger)
        m_logger->info(line);
}

void LogMessageObserver::updateStatus(int /*code*/) { }
