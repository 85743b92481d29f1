#include "ScannerIccProfileModel.h"

#include "MainLog.h"

ScannerIccProfileModel::ScannerIccProfileModel()
    : UnbuiltIccProfileModel(nullptr)
{
}

bool ScannerIccProfileModel::startProfileCreation()
{
    mainLog()->error(
        VELQUOR_LOCATION, QStringLiteral("Scanner profiling is not part of this build: no scanner profile is built."));
    return false;
}
