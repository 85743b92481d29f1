#include "ScannerProfileWorkflow.h"

#include "Exception.h"
#include "Logger.h"
#include "MainLog.h"
#include "PatchVec.h"
#include "ScannerLog.h"
#include "TargetImage.h"

ScannerProfileWorkflow::ScannerProfileWorkflow(eWorkflowType type)
    : WorkFlow(type)
{
    patches.clear();
}

ScannerProfileWorkflow::~ScannerProfileWorkflow()
{
    delete targetImage;
    targetImage = nullptr;
}

void ScannerProfileWorkflow::clearTargets()
{
    ZVCT::PatchVec(patches).clearTargets();
}

bool ScannerProfileWorkflow::loadReferenceForTargetType(int targetType)
{
    scannerLog()->error(VELQUOR_LOCATION,
        QStringLiteral("No reference data for target type %1: scanner reference files are not read by this build yet.")
            .arg(targetType));
    return false;
}

bool ScannerProfileWorkflow::createProfile(const QString& outputPath, int& status)
{
    Q_UNUSED(status);
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("No scanner profile can be built into %1: the scanner profile build is not part of this "
                       "program yet.")
            .arg(outputPath));
    return false;
}
