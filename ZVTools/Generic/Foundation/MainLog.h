// The program's main log file, "<application name>Logger.txt".
#ifndef VELQUOR_MAINLOG_H
#define VELQUOR_MAINLOG_H

#include "Customization.h"
#include "Logger.h"

inline Logger* mainLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("Logger.txt"));
}

#endif
