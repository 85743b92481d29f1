#include "ScannerProfileWorkflow.h"

#include "Exception.h"
#include "Logger.h"
#include "MainLog.h"

ScannerProfileWorkflow::ScannerProfileWorkflow(eWorkflowType type)
    : WorkFlow(type)
{
}

ScannerProfileWorkflow::~ScannerProfileWorkflow() = default;

bool ScannerProfileWorkflow::createProfile(const QString& outputPath, int& status)
{
    Q_UNUSED(status);
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("No scanner profile can be built into %1: the scanner profile build is not part of this "
                       "program yet.")
            .arg(outputPath));
    return false;
}
