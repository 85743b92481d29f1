#include "DisplayProfileOptionsInfo.h"

#include "Customization.h"
#include "Logger.h"

ZVProfileDisplayParamsRef DisplayProfileOptionsInfo::createProfileDisplayParams(int workflowType) const
{
    Logger* log
        = Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
    if (!m_maker) {
        log->error(VELQUOR_LOCATION,
            QStringLiteral(
                "DisplayProfileOptionsInfo::createProfileDisplayParams(): no parameter build is installed."));
        return nullptr;
    }
    ZVProfileDisplayParamsRef params = m_maker(*this, workflowType);
    if (!params)
        log->error(VELQUOR_LOCATION,
            QStringLiteral(
                "DisplayProfileOptionsInfo::createProfileDisplayParams(): the parameters could not be made."));
    return params;
}
