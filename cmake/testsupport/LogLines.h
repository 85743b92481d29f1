#pragma once

// Collects the lines of a log stream the test attaches it to; take() hands them over and starts
// again. Lines may arrive from worker threads.

#include <QString>
#include <QStringList>

#include <mutex>
#include <string>

#include "ILogMessageObserver.h"

class LogLines : public ILogMessageObserver {
public:
    void update(const std::string& text) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_lines << QString::fromStdString(text);
    }
    void updateStatus(int) override { }
    QStringList take()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        QStringList out;
        out.swap(m_lines);
        return out;
    }

private:
    std::mutex m_lock;
    QStringList m_lines;
};
