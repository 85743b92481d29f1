/*
 * Starts, copies and empties the record of a QA run. The constructor goes through reset, so a new
 * record and a reset one hold the same values but for the hardware id. Fast mode passes straight
 * through to the shared WorkflowSettings instance and is therefore the same for all records.
 */
#include "DisplayQAReferenceInfo.h"

#include "WorkflowSettings.h"

DisplayQAReferenceInfo::DisplayQAReferenceInfo()
{
    reset();
}

// Each field is listed by hand: one added to the class but not here would start at its default in
// the copy, as displayIndex would at -1.
DisplayQAReferenceInfo::DisplayQAReferenceInfo(const DisplayQAReferenceInfo& other)
    : canQA(other.canQA)
    , referencePatches(other.referencePatches)
    , measurementPatches(other.measurementPatches)
    , displayIndex(other.displayIndex)
    , displayName(other.displayName)
    , displayHardwareId(other.displayHardwareId)
    , displaySerialNumber(other.displaySerialNumber)
    , displayManufacturer(other.displayManufacturer)
    , profilePath(other.profilePath)
    , referenceName(other.referenceName)
    , chromaticAdaptation(other.chromaticAdaptation)
    , profileWhite(other.profileWhite)
{
}

DisplayQAReferenceInfo::~DisplayQAReferenceInfo() = default;

void DisplayQAReferenceInfo::reset()
{
    canQA = false;
    clearPatches();
    displayIndex = -1;
    displayName.clear();
    profilePath.clear();
    referenceName.clear();
    displayManufacturer.clear();
    displaySerialNumber.clear();
    chromaticAdaptation.clear();
    profileWhite.clear();
}

void DisplayQAReferenceInfo::clearPatches()
{
    referencePatches.clear();
    measurementPatches.clear();
}

void DisplayQAReferenceInfo::setFastMode(bool on)
{
    WorkflowSettings::instance()->setFastModeOn(on);
}

bool DisplayQAReferenceInfo::isFastMode() const
{
    return WorkflowSettings::instance()->fastModeOn();
}
