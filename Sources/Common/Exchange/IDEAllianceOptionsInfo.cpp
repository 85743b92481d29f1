/*
 * Copies the eight text fields one by one, because QObject deletes its copy assignment; parent and
 * connections stay with each object.
 */
#include "IDEAllianceOptionsInfo.h"

IDEAllianceOptionsInfo& IDEAllianceOptionsInfo::operator=(const IDEAllianceOptionsInfo& other)
{
    companyName = other.companyName;
    locationName = other.locationName;
    clientName = other.clientName;
    brandName = other.brandName;
    jobIDName = other.jobIDName;
    substrateName = other.substrateName;
    printedOn = other.printedOn;
    description = other.description;
    return *this;
}
