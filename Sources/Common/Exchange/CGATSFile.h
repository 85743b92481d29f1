// The base of every CGATS reader and writer: the dialect factories and detection, the reading
// flow from a file into a chart or a patch list, the header keywords, the data fields and rows.
// The dialects supply the row parser, the location codes and the writers.
#ifndef VELQUOR_CGATSFILE_H
#define VELQUOR_CGATSFILE_H

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

#include "Kaleon/KLCxf3.h"

class CGATSHeaderInfo;
class CGATSOptionsInfo;
class CGATSRowFields;
class QIODevice;
class QTextStream;
class TestChartInfo;

namespace ZVCT {
class ColorValue;
class Patch;
class PatchLocation;
} // namespace ZVCT

class CGATSFile : public QObject {
public:
    // Results of read, readPatches and readReference.
    enum ReadStatus {
        ReadOk = 0,
        // The user cancelled the declaration, or a measured value lacks the spectrum to convert.
        ReadCalibrationUnsettled = 1,
        ReadFailed = 2,
        // The patch count does not fit the chart reader's grid.
        ReadGridMismatch = 3,
        // The lines end in a lone carriage return: read the copy of makeTempCopy instead.
        ReadSingleLine = 4,
        // Measured data that does not state its measurement condition, and no question to ask it.
        ReadConditionUnknown = 5
    };

    // Asks which measurement condition (eIlluminationMode 0 to 2) measured data was taken in when
    // the file does not say; installed by the page that reads (askMeasurementConditionInDialog).
    using ConditionQuestion = std::function<int()>;
    // An empty question removes it.
    static void setMeasurementConditionQuestion(ConditionQuestion question);

    // Outside input is bounded: larger files and longer lines are refused before they are parsed.
    static constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;
    static constexpr int kMaxLineLength = 256 * 1024;
    // The most data rows one file may hold: the largest chart a CxF3 file keeps in every condition,
    // so what is read can be saved and opened again. Every row makes one patch of a bounded size (a
    // line of at most kMaxLineLength, at most 8 device channels and 36 spectral bands), so this
    // bounds what a read allocates; the rows must also be present in the file.
    static constexpr int kMaxSets = kZVCxf3LargestChartPatches;
    // The most fields one data row can hold: each takes a character and a separator.
    static constexpr int kMaxFields = kMaxLineLength / 2;

    CGATSFile() = default;
    ~CGATSFile() override = default;

    virtual int read(const QString& path, TestChartInfo& chart, CGATSHeaderInfo* header);
    // The same of the bytes read of path by readOpened: the path is not opened again.
    int read(const QByteArray& bytes, const QString& path, TestChartInfo& chart, CGATSHeaderInfo* header);
    virtual int readPatches(const QString& path, CGATSHeaderInfo& header, QList<ZVCT::Patch>& patches);
    // Only the reference readers read reference data.
    virtual int readReference(const QString& path, QList<ZVCT::Patch>& patches);
    virtual bool write(const QString& path, TestChartInfo& chart) = 0;
    virtual bool writeCondition(const QString& path, TestChartInfo& chart, int illuminationMode) = 0;
    // -1 for a dialect that names no target kind.
    virtual int targetKind();
    // The target's date as the file gives it: the dialect's own keyword, else CREATED; empty
    // without either.
    virtual QString targetDate();
    // The CREATED keyword's value of the last parsed header, without its quotes.
    QString createdDate() const;
    virtual bool parseHeader(QTextStream& stream, CGATSHeaderInfo& header);
    virtual bool readBody(QTextStream& stream, CGATSHeaderInfo& header, QList<ZVCT::Patch>& patches);
    virtual int readDevCalStd(const QStringList& lines);
    virtual bool writeDevCalStd(QTextStream& stream, int standard);
    virtual int expectedFieldCount(const CGATSHeaderInfo& header);
    virtual bool parseLocationCode(int sampleId, const QString& sampleName, ZVCT::PatchLocation& location) = 0;
    // Fills the empty patch from one data row; false rejects the row and ends the read.
    virtual bool readRow(const QString& line, CGATSHeaderInfo& header, ZVCT::Patch& patch) = 0;

    // Null for an unknown version. The caller owns the object.
    static CGATSFile* createForVersion(CGATSOptionsInfo& options);
    // Sets the options' version to the file's dialect before making the object.
    static CGATSFile* createFromFile(const QString& path, CGATSOptionsInfo& options);
    // The same of the bytes read of a file by readOpened.
    static CGATSFile* createFromBytes(const QByteArray& bytes, CGATSOptionsInfo& options);
    // The whole of file, opened on path through the plain-file door, refused and logged as a read
    // of the path is: what every read of that one open then takes.
    static bool readOpened(QFile& file, const QString& path, QByteArray& bytes);
    // Null when the export file of the options' measurement condition cannot be written.
    static CGATSFile* createForWriting(const QString& path, CGATSOptionsInfo& options);
    // The dialect from the header lines read from the device's current position; -1 unrecognised.
    static int detectFileVersion(QIODevice& device);
    // A copy of the file whose lone carriage returns are line feeds; empty on failure.
    static QString makeTempCopy(const QString& path);
    // The same made of the bytes already read of path.
    static QString makeTempCopy(const QString& path, const QByteArray& bytes);
    // The whole file arrived as one line, because its lines end in a lone carriage return.
    static bool isSingleLine(const QString& line);
    // Settles the standard of the read spectra with the user and converts them to the target.
    static bool applyCalibrationStandard(int& declared, int& target, QList<ZVCT::Patch>& patches);

    // Header keywords of the last parsed header.
    int keywordIntValue(const QString& keyword) const;
    QString keywordValue(const QString& keyword) const;
    QString keywordText(const QString& keyword) const;
    // The count a header keyword gives, -1 when the header gives it no value. False, with a line
    // naming the keyword and its value, when the value is no whole number from least to most.
    bool keywordCount(const QString& keyword, int least, int most, int& count) const;
    // False, with a line naming NUMBER_OF_FIELDS and its value, when the header's field count is not
    // the number of fields its data format names; a header without the count passes unless required.
    static bool fieldCountAgrees(const CGATSHeaderInfo& header, int named, bool required);
    // The last header line as an integer (the instrument's serial number); its quotes are removed.
    int lastLineNumber();
    int detectInstrument() const;
    int detectCondition() const;

    // The data-format flags and field names of the field-name line; false when there is none.
    static bool parseDataFormat(const QStringList& lines, CGATSHeaderInfo& header);
    // The columns of the header's field names (CGATSHeaderInfo::columns): a name no group knows is
    // skipped with an information line; a group that lacks one of its fields refuses the file
    // with an error line naming the field (false). Without names, the columns follow the flags in
    // the order the dialects write them.
    static bool mapFieldColumns(CGATSHeaderInfo& header);
    static void resetLocations(QList<ZVCT::Patch>& patches);
    static void writeDecimal(QTextStream& stream, const QString& number, bool usePeriodSeparator);
    static void fitSpectrumTo380To730(int& firstWavelength, int& lastWavelength, QVector<double>& values);

    // Laying the read patches out on pages, rows and columns; 0, or 3 for a grid that does not fit.
    int rotate(CGATSHeaderInfo& header, TestChartInfo& chart, QList<ZVCT::Patch>& patches);
    int paginate(CGATSHeaderInfo& header, TestChartInfo& chart, QList<ZVCT::Patch>& patches);
    int layoutPatches(CGATSHeaderInfo& header, TestChartInfo& chart, QList<ZVCT::Patch>& patches);
    static void sortBySampleId(QList<ZVCT::Patch>& patches);

    // Counted by the location-code parsers while a body is read.
    int pageCounter = 0;
    // The largest row and column seen in location codes; where the layout starts from.
    int maxRow = 0;
    int maxColumn = 0;
    QStringList headerLines;
    // The location codes of the rows read so far give complete patch locations.
    bool locationsValid = false;
    // The file's XYZ and spectral values are on the 0 to 100 scale (decided by the body reader).
    bool xyzInPercent = false;
    bool spectrumInPercent = false;
    // The file's line number (from 1) of the data row being read; 0 when it is not known.
    int rowLineNumber = 0;

protected:
    // The header's columns, mapped on first use; false when a field is missing (logged).
    static bool ensureColumns(CGATSHeaderInfo& header);
    // The value of a row's column; a text that is no finite number is refused with an error line
    // naming the file's line and the field.
    bool rowNumber(const CGATSRowFields& parts, int column, const CGATSHeaderInfo& header, double& value) const;
    bool rowNumbers(const CGATSRowFields& parts, const QVector<int>& columns, const CGATSHeaderInfo& header,
        QVector<double>& values);
    // Sets xyzInPercent and spectrumInPercent once for the whole body that follows the stream's
    // position, before any row becomes a colour: XYZ from the file's NORMALIZED_TO_Y_100 keyword,
    // else from all values of the XYZ columns together; the spectrum from all its values. The
    // stream is left where it was.
    void decideScales(QTextStream& stream, CGATSHeaderInfo& header);
    // The file's line number of the line that follows the first BEGIN_DATA line; 0 when there is
    // none. The stream is left after the BEGIN_DATA line.
    static int findBeginData(QTextStream& stream);
    // The file's bytes in a buffer open for reading, refusing what is not a bounded regular file or
    // grows while it is read; logs on failure.
    static bool openForReading(const QString& path, class QBuffer& file, const QString& failureMessage);
    // bytes in file, open for reading as openForReading leaves it.
    static bool openBytes(const QByteArray& bytes, class QBuffer& buffer);
    // The whole file at path, or of opened when given, with the refusal logged.
    static bool readForParsing(const QString& path, QFile* opened, QByteArray& bytes, const QString& failureMessage);
    // Reads the header lines, up to the data, into headerLines; false for a one-line file or a
    // line beyond the length limit (logged).
    bool collectHeaderLines(QTextStream& stream);
    // The field names of the device values (their count taken from the first patch's printedValue)
    // and of the colour quantities the options ask for, in the order the dialects write them; false
    // when the first patch has no such value or one of no known channel count.
    static bool appendValueFieldNames(const TestChartInfo& chart, const CGATSOptionsInfo& options, QStringList& names);
    // The device value the chart prints patch with, the one its rows write: the target in the
    // chart's colour space (a spot colour holds its Lab value too, often first), else the patch's
    // first target; false, and a log line, when the patch has none.
    static bool printedValue(const TestChartInfo& chart, const ZVCT::Patch& patch, ZVCT::ColorValue*& value);

    // The data-row count a header keyword gives, as keywordCount up to kMaxSets; a count past it
    // marks the file as more than the largest chart (tooManySets).
    bool setCount(const QString& keyword, int& count);
    bool tooManySets = false;

public:
    // The sentence for the user when the last read refused a file of more rows than the largest
    // chart the program keeps; else empty.
    QString refusal(const QString& path) const;

private:
    const QString* keywordLine(const QString& keyword) const;
    // Asks the user for the illumination mode of measured data that does not state it; false when
    // it is needed and there is no question.
    static bool askMeasurementCondition(CGATSHeaderInfo& header);
    int startingCounts(const QList<ZVCT::Patch>& patches, int& rows, int& columns);
};

// Illumination mode to the file-name suffix of its export: 0 "_M0", 1 "_M1", 2 "_M2".
const QMap<int, QString>& conditionSuffix();

#endif
