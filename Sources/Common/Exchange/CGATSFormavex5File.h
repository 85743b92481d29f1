// The older profiling product's CGATS dialect: files that start with LGOROWLENGTH, rows that start
// with a sample number and a location code such as A1, values in fixed-width columns. The common
// writer and row reader; the spectral and CIELab classes write one illumination mode each.
#ifndef VELQUOR_CGATSFORMAVEX5FILE_H
#define VELQUOR_CGATSFORMAVEX5FILE_H

#include <functional>

#include "CGATSFile.h"

class CGATSOptionsInfo;
class MeasurementModel;

class CGATSFormavex5File : public CGATSFile {
public:
    // The whole chart's device values (the patch-set and test-chart export), its locations laid
    // out by the active workflow's measurement model.
    bool write(const QString& path, TestChartInfo& chart) override;
    // The active workflow's measurement model, installed at start-up (this library is below the
    // workflows); null or unset: no export.
    using MeasurementModelSource = std::function<MeasurementModel*()>;
    static void setMeasurementModelSource(MeasurementModelSource source);
    int targetKind() override;
    // Codes such as A1 or 2B5: an optional block of 26 columns, the column letter, the row.
    bool parseLocationCode(int sampleId, const QString& code, ZVCT::PatchLocation& location) override;
    bool readRow(const QString& line, CGATSHeaderInfo& header, ZVCT::Patch& patch) override;

    // chart.txt for mode 1 is written as chart_M1.txt.
    static QString conditionPath(const QString& path, int illuminationMode);
    // The letter code of a location: columns from 0, row from 0 written as 1.
    static QString locationCode(int column, int row, int columnsPerPage);

    bool writeHeader(QTextStream& stream, const TestChartInfo& chart, int illuminationMode);
    bool writeCGATSFieldHeader(QTextStream& stream, const TestChartInfo& chart, const CGATSOptionsInfo& options);
    bool writeCGATSFieldData(
        QTextStream& stream, const TestChartInfo& chart, const CGATSOptionsInfo& options, int illuminationMode);

protected:
    // One illumination mode with the options the dialect class chooses.
    bool writeConditionWith(const QString& path, TestChartInfo& chart, int illuminationMode, CGATSOptionsInfo& options);
};

#endif
