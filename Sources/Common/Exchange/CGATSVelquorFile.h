// The program's own CGATS dialect: the chart's device values or the measurements of one
// illumination mode, written as CGATS.17 text, and read back through the base reader with this
// dialect's row parser and location codes. Three variants differ only in what they write:
// spectral (the default export), CIELab, and the custom fields of the export options.
#ifndef VELQUOR_CGATSVELQUORFILE_H
#define VELQUOR_CGATSVELQUORFILE_H

#include "CGATSFile.h"
#include "CGATSOptionsInfo.h"

class CGATSVelquorFile : public CGATSFile {
public:
    CGATSVelquorFile();

    // The chart's patches with their device values, ids and names; no measurement fields.
    bool write(const QString& path, TestChartInfo& chart) override;
    int targetKind() override;
    bool parseLocationCode(int sampleId, const QString& sampleName, ZVCT::PatchLocation& location) override;
    bool readRow(const QString& line, CGATSHeaderInfo& header, ZVCT::Patch& patch) override;
    // The header name of an illuminant key of the export options; empty for an unknown key.
    virtual QString illuminantName(int illuminant);

    // Always true.
    bool writeHeader(QTextStream& stream, const QString& descriptor, TestChartInfo& chart, int illuminationMode);
    bool writeCGATSFieldHeader(QTextStream& stream, TestChartInfo& chart, const CGATSOptionsInfo& fields);
    bool writeCGATSFieldData(
        QTextStream& stream, TestChartInfo& chart, const CGATSOptionsInfo& fields, int illuminationMode);

    // What the writers write; changes made by a write stay for the next one.
    CGATSOptionsInfo options;

protected:
    // The measurements of one mode into the path's base followed by the mode's suffix and ".txt";
    // labFields turns XYZ and Lab on and the spectrum off once the file is open.
    bool writeConditionFile(const QString& path, TestChartInfo& chart, int illuminationMode, bool labFields);
};

class CGATSVelquorSpectralFile : public CGATSVelquorFile {
public:
    CGATSVelquorSpectralFile();
    bool writeCondition(const QString& path, TestChartInfo& chart, int illuminationMode) override;
};

class CGATSVelquorCIELabFile : public CGATSVelquorFile {
public:
    CGATSVelquorCIELabFile();
    // XYZ and Lab in place of the spectrum.
    bool writeCondition(const QString& path, TestChartInfo& chart, int illuminationMode) override;
};

class CGATSVelquorCustomFile : public CGATSVelquorFile {
public:
    // Writes with a copy of the whole record.
    explicit CGATSVelquorCustomFile(const CGATSOptionsInfo& chosen);
    bool writeCondition(const QString& path, TestChartInfo& chart, int illuminationMode) override;
};

#endif
