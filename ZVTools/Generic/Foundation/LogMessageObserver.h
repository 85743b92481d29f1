// Writes the lines of one log stream into one log file.
#ifndef VELQUOR_LOGMESSAGEOBSERVER_H
#define VELQUOR_LOGMESSAGEOBSERVER_H

#include "ILogMessageObserver.h"

class Logger;

class LogMessageObserver : public ILogMessageObserver {
public:
    explicit LogMessageObserver(Logger* logger);
    ~LogMessageObserver() override = default;
    void update(const std::string& text) override;
    void updateStatus(int code) override;

private:
    Logger* m_logger;
};

#endif
