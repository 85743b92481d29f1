// Reader of the CIELab reference files of HCT scanner targets: the medium and size of the target,
// its production date and the Lab value of every patch. It writes nothing.
#ifndef VELQUOR_CGATSHCTCIELABFILE_H
#define VELQUOR_CGATSHCTCIELABFILE_H

#include "CGATSIT8CIELabFile.h"

class CGATSHCTCIELabFile : public CGATSIT8CIELabFile {
public:
    int readReference(const QString& path, QList<ZVCT::Patch>& patches) override;
    // 15 reflective, 16 transparency 4x5, 17 transparency 35 mm or 6x7; false for any other medium.
    bool parseHeader(QTextStream& stream, CGATSHeaderInfo& header) override;
    // Letter row and number column on page 1, as in C12.
    bool parseLocationCode(int sampleId, const QString& code, ZVCT::PatchLocation& location) override;
    bool readRow(const QString& line, CGATSHeaderInfo& header, ZVCT::Patch& patch) override;
};

#endif
