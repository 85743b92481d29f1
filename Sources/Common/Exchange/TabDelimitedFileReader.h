// Writes a chart's patches as tab-delimited text and reads them back: one line per patch with its
// device values, optionally followed by its L*a*b* and its 36 reflectance samples. The file has no
// header; the chart's colour space and the number of values on the first line give the columns.
// No widgets: TabDelimitedFileDialog asks the user and forwards here.
#ifndef VELQUOR_TABDELIMITEDFILEREADER_H
#define VELQUOR_TABDELIMITEDFILEREADER_H

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>

#include "Kaleon/KLCxf3.h"
#include "TabDelimitedInfo.h"

class QTextStream;
class TestChartInfo;

class TabDelimitedFileReader {
public:
    // A kept patch costs some 500 bytes, so the size leaves wide headroom and still stops a file that
    // would take seconds and gigabytes; a chart past the largest one a CxF3 file keeps in every
    // condition is refused, so what is read here can be saved and opened again.
    static constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;
    static constexpr int kMaxPatches = kZVCxf3LargestChartPatches;
    // Results of loadFile.
    static constexpr int kLoaded = 0;
    static constexpr int kNotLoaded = 2;
    // Gives the measurement condition (eIlluminationMode) the rows were measured in.
    using ConditionQuestion = std::function<int()>;

    // The chart is not taken over; the info is copied.
    TabDelimitedFileReader(TestChartInfo* chart, const TabDelimitedInfo& info);

    // The fields the info names; false when writing failed, and then an existing file is left as it was.
    bool writeFile(const QString& path);
    // The file's rows in place of the chart's patches; the reference chart's colour space says how
    // many device values start a row. With a question the rows take its condition. kLoaded, or
    // kNotLoaded with the chart unchanged.
    int loadFile(const QString& path, TestChartInfo& reference, const ConditionQuestion& askCondition);
    // The same of file, opened on path through the plain-file door: the path is not opened again.
    int loadFile(QFile& file, const QString& path, TestChartInfo& reference, const ConditionQuestion& askCondition);
    // The sentence for the user when the last loadFile refused a file beyond the bounds; else empty.
    const QString& refusal() const { return m_refusal; }

    bool writeTabDelimitedData(QTextStream& stream);
    bool canExportInkColors() const;
    bool canExportLab() const;
    bool canExportSpectrum() const;
    // Reads the stream from its current position.
    static bool hasAtMostOneLine(QTextStream& stream);
    // A copy of the file with each run of carriage returns made one line feed, in this run's private
    // temporary folder; empty on failure. The file itself is never touched.
    static QString convertLineEnds(const QString& path);
    // One patch from the values of a line, appended to the chart's patch list; false when the
    // device values cannot form a colour.
    bool parseRow(const QStringList& values);

    TestChartInfo* chart() const { return m_chart; }
    TabDelimitedInfo& info() { return m_info; }
    const TabDelimitedInfo& info() const { return m_info; }

private:
    // The copy of convertLineEnds, made of the bytes already read.
    static QString convertedCopy(const QString& path, const QByteArray& bytes);
    // opened, when given, is open on path and is read instead of the path.
    int loadFileFrom(const QString& path, TestChartInfo& reference, const ConditionQuestion& askCondition,
        bool mayConvert, QFile* opened = nullptr);

    TestChartInfo* m_chart;
    TabDelimitedInfo m_info;
    QString m_refusal;
};

#endif
