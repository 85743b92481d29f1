// Reader of the CIELab reference files of IT8.7 scanner targets: identifies the target the file
// describes and reads the Lab value of every patch. It writes nothing.
#ifndef VELQUOR_CGATSIT8CIELABFILE_H
#define VELQUOR_CGATSIT8CIELABFILE_H

#include "CGATSFile.h"

class CGATSIT8CIELabFile : public CGATSFile {
public:
    static const QString kIT871;
    static const QString kIT872;
    static const QString kOriginator;
    static const QString kDescriptor;
    static const QString kManufacturer;
    static const QString kProductionDate;
    static const QString kQuote;
    static const QString kQ60E3;
    static const QString kQ60E1;
    static const QString kQ60R1;
    static const QString kQ60R2;

    int readReference(const QString& path, QList<ZVCT::Patch>& patches) override;
    bool write(const QString& path, TestChartInfo& chart) override;
    bool writeCondition(const QString& path, TestChartInfo& chart, int illuminationMode) override;
    // -1 while no target is identified.
    int targetKind() override;
    QString targetDate() override;
    // The base header, then the target; false when no target is identified.
    bool parseHeader(QTextStream& stream, CGATSHeaderInfo& header) override;
    bool readBody(QTextStream& stream, CGATSHeaderInfo& header, QList<ZVCT::Patch>& patches) override;
    // The standard deviations count as well.
    int expectedFieldCount(const CGATSHeaderInfo& header) override;
    // Reference rows carry no locations.
    bool parseLocationCode(int sampleId, const QString& sampleName, ZVCT::PatchLocation& location) override;
    bool readRow(const QString& line, CGATSHeaderInfo& header, ZVCT::Patch& patch) override;

    int targetKindValue = -1;
    QString productionDate;

protected:
    // The shared reading of a reference; the HCT reader shows the wait cursor around the body.
    int readReferenceFile(const QString& path, QList<ZVCT::Patch>& patches, bool waitCursor);
    // The row split at white space; no fields for a blank row.
    static void rowParts(const QString& line, CGATSRowFields& parts);
    // A Lab value for D50 and 2 degrees, measured without an illumination mode.
    static void addReferenceLab(ZVCT::Patch& patch, double L, double a, double b);
};

#endif
