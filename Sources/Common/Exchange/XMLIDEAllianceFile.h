// The XML print-quality report of the printer QA workflow: the job context, one reference and
// one sample per control-wedge patch with names and colour differences, and the fixed
// measurement condition and evaluation.
#ifndef VELQUOR_XMLIDEALLIANCEFILE_H
#define VELQUOR_XMLIDEALLIANCEFILE_H

#include <QString>
#include <QVector>

class IDEAllianceOptionsInfo;
class Logger;
class PrinterQAInfo;
class TestChartInfo;

class XMLIDEAllianceFile {
public:
    // Neither pointer is owned.
    XMLIDEAllianceFile(PrinterQAInfo* printerQAInfo, Logger* logger);
    virtual ~XMLIDEAllianceFile() = default;

    // False when the file cannot be written (no log line) or the report cannot be built (the
    // reason is logged); an existing file at the path is then left as it was.
    bool saveFile(const QString& path, TestChartInfo* chart, IDEAllianceOptionsInfo* options);

    // Name and type of a CMYK target joined by a comma; empty unless the vector holds four values.
    static QString nameAndTypeForCmyk(const QVector<double>& cmyk);

private:
    PrinterQAInfo* m_printerQAInfo;
    Logger* m_logger;
};

#endif
