// The scanner log, "<product>ScannerLogger.txt".
#ifndef VELQUOR_SCANNERLOG_H
#define VELQUOR_SCANNERLOG_H

#include "Customization.h"
#include "Logger.h"

inline Logger* scannerLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("ScannerLogger.txt"));
}

#endif
