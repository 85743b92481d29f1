// Reads the XML chart layouts of the older colour-data product into a test chart: device colour
// space, title, ink limit, margins, patch size, the intended instrument, per page the grid and
// the device values of every patch, and, when the alignment bar is described completely, the
// chart geometry the sheet-fed reader needs.
#ifndef VELQUOR_XMLPORTAVELFILE_H
#define VELQUOR_XMLPORTAVELFILE_H

#include <QFile>
#include <QList>
#include <QString>

#include "Kaleon/KLCxf3.h"
#include "SheetraChartGeometry.h"
#include "TestChartInfo.h"

class Logger;
struct PortavelXmlDocument;

class XMLPortavelFile {
public:
    // Files beyond this size are refused unread.
    static constexpr qint64 kMaxFileSize = 32 * 1024 * 1024;
    // Counted while the file is parsed, so that a file of many tiny elements is refused before its
    // nodes outgrow the file: every element, comment and text node, and the patches among them.
    static constexpr int kMaxNodes = 250000;
    // The largest chart a CxF3 file keeps in every condition.
    static constexpr int kMaxPatches = kZVCxf3LargestChartPatches;

    // The logger is not owned.
    XMLPortavelFile(const TestChartInfo& settings, Logger* logger);
    virtual ~XMLPortavelFile() = default;

    // Replaces the held chart by the file's and puts its patches in measuring order. The chart
    // carries the file's colour space; the workflow's is its caller's to change, once it takes it.
    bool loadFile(const QString& path);
    // The same of file, opened on path through the plain-file door: the path is not opened again.
    bool loadFile(QFile& file, const QString& path);
    TestChartInfo testChartInfo() const { return m_chart; }
    // The sentence for the user when the last loadFile refused its file, "The file X is not read:
    // <why>."; empty after a file read.
    const QString& refusal() const { return m_refusal; }

    // Read by the callers after loadFile returned true.
    bool chartGeometryValid = false;
    SheetraChartGeometry chartGeometry;

private:
    bool loadFrom(QFile* opened, const QString& path);
    // opened, when given, is open on path and is read instead of the path.
    bool readFile(const QString& path, QFile* opened = nullptr);
    bool parseHeader(const PortavelXmlDocument& document, int rootNode);
    // ordinal: the page's place among the file's pages, from 1, which the reasons name.
    bool parseChartPage(const PortavelXmlDocument& document, int pageNode, int ordinal, TestChartInfo& chart,
        QList<ZVCT::Patch>& patches, int& storedRows, int& totalPatches);
    // lastRowAfterEmptySlots: the chart's last row starts at the column after the empty slots.
    bool setUpPatchesInMeasureOrder(bool lastRowAfterEmptySlots);
    void logError(const QString& location, const QString& text);
    // The first reason of a refusal is kept: it is the one nearest the fault.
    void refuse(const QString& reason);

    Logger* m_logger;
    TestChartInfo m_chart;
    QString m_refusal;
    QString m_reason;
    // Rows x columns - patches of the last page read.
    int m_emptySlotCount = 0;
};

#endif
