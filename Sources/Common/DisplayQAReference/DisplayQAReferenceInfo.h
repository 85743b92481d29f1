// The one record of a display or projector QA run: the display under test and its active
// profile, the reference patches it is compared with and the patches measured on it.
#ifndef VELQUOR_DISPLAYQAREFERENCEINFO_H
#define VELQUOR_DISPLAYQAREFERENCEINFO_H

#include <QList>
#include <QString>

#include "PatchList.h"

class DisplayQAReferenceInfo {
public:
    DisplayQAReferenceInfo();
    // The copy holds copies of the source's patches.
    DisplayQAReferenceInfo(const DisplayQAReferenceInfo& other);
    DisplayQAReferenceInfo& operator=(const DisplayQAReferenceInfo&) = delete;
    virtual ~DisplayQAReferenceInfo();

    // Everything back to a new record's values, except the display's hardware id, which names
    // its trend file.
    void reset();
    void clearPatches();
    // The workflow setting "FastModeOn"; the record keeps no copy.
    void setFastMode(bool on);
    bool isFastMode() const;

    bool canQA = false;
    PatchList_t referencePatches;
    PatchList_t measurementPatches;
    int displayIndex = -1;
    QString displayName;
    QString displayHardwareId;
    QString displaySerialNumber;
    QString displayManufacturer;
    QString profilePath;
    QString referenceName;
    // Of the profile under test, filled by the QA patch loop: its 'chad' matrix (nine numbers, row
    // by row) and the XYZ of its luminance tag.
    QList<double> chromaticAdaptation;
    QList<double> profileWhite;
};

#endif
