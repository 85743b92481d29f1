/*
 * Keeps pointers to the shared option and measurement records, and answers each request for a
 * profile with a logged error and false.
 */
#include "DisplayIccProfileModel.h"

#include "MainLog.h"

DisplayIccProfileModel::DisplayIccProfileModel(
    DisplayProfileOptionsInfo* options, DisplayMeasurementInfo* measurement, QObject* parent)
    : UnbuiltIccProfileModel(parent)
    , m_options(options)
    , m_measurement(measurement)
{
}

bool DisplayIccProfileModel::startProfileCreation()
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("The display ICC profile step is not part of this build: no display profile is made."));
    return false;
}
