/*
 * Answers a request to build a device-link profile with a logged error and false, and starts
 * nothing.
 */
#include "LinkProfileModel.h"

#include "MainLog.h"

LinkProfileModel::LinkProfileModel()
    : UnbuiltIccProfileModel(nullptr)
{
}

bool LinkProfileModel::startProfileCreation()
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("The device-link profile pages are not part of this build: no device link is built."));
    return false;
}
