// The HTML report of a comparison: the data-analysis report of the data compare page and the QA
// report of the QA page, written into a text stream. The same text is printed to PDF on request;
// the writer then only picks a plainer header style. Text that comes from outside (file, display
// and chart names) is escaped; numbers and the writer's own markup are not.
#ifndef VELQUOR_QADATAREPORTWRITER_H
#define VELQUOR_QADATAREPORTWRITER_H

#include <QObject>
#include <QString>
#include <QStringList>

class DataAnalysisModel;
class DetailDataMapper;
class QAbstractItemModel;
class QTextStream;
class StandardCriteria;
class Tolerance;

class QADataReportWriter : public QObject {
public:
    // One figure of the page's summary as the page shows it: its group ("Average ∆E results"),
    // its line ("All patches:") and its text ("1.23 (54)").
    struct SummaryLine {
        QString group;
        QString caption;
        QString value;
    };

    explicit QADataReportWriter(QTextStream* stream);
    ~QADataReportWriter() override;

    // May throw Exception; the document then ends where the failure was found.
    void write(QAbstractItemModel* model);
    virtual QString styleSheet() const;

    void addDataTableRecords(QAbstractItemModel* model);
    void writeHtml(bool begin);
    void writeBody(bool begin);
    void writeTitleTable(bool begin);
    void writeGeneralResults();
    void writeSummaryTable(bool begin);
    void writeSummaryRecords();
    void writeSummaryRecord(Tolerance* tolerance, int row);
    // The data-analysis report's summary: the page's figures, one row each.
    void writeComparisonSummary();
    void writeDataTable(bool begin);
    bool hasDeviceValues();

    // Device-value kind of the detail model (0 none, 1 CMYK, 2 RGB) to the writer's column count
    // (1 RGB, 2 CMYK, 3 both, 0 none).
    static int deviceColumnsForKind(int kind);
    static QString formatNumber(double value, int precision);
    static int truncate(double value);
    static void localizeDecimalPoint(QString& text);

    QTextStream* _stream = nullptr;
    QString _title;
    QString _resultText;
    DetailDataMapper* _deltaEMapper = nullptr;
    QAbstractItemModel* _model = nullptr;
    StandardCriteria* _criteria = nullptr;
    int _deviceColumns = 2;
    bool _passed = false;
    bool _printReport = true;
    bool _qaReport = false;
    bool _noDeviceValues = false;
    bool _pdfOutput = false;

    // What the report states about the comparison, set by the page. The data-set model gives the
    // selected illumination modes (and the names of a data-analysis report).
    DataAnalysisModel* _dataModel = nullptr;
    int _workflowType = 0;
    int _observerAngle = 2;
    QString _illuminantName = QStringLiteral("D50");
    QString _wedgeName;
    QString _referenceChartName;
    // Display QA: manufacturer, model, serial number, profile, target and reference; empty rows
    // are written as they are. hasDisplayFacts false logs the missing reference model.
    bool _hasDisplayFacts = false;
    QString _manufacturer;
    QString _displayModel;
    QString _serialNumber;
    QString _profileName;
    QString _targetName;
    QString _referenceName;
    // The kinds without patches in the last statistics run: their status is not judged.
    QList<int> _unjudgedKinds;
    // A data-analysis report's summary, written under its general results when not empty.
    QList<SummaryLine> _summaryLines;

private:
    QString m_passText;
    QString m_failText;
    QString m_testText;
    QString m_toleranceText;
    QString m_measuredText;
    QString m_statusText;
    QString m_reportSummaryText;
    QString m_patchSetText;
    QString m_referenceText;
    QString m_dataSetText;
    QString m_unknownText;
    QString m_dateTimeFormat;
    QString m_observerAngleText;
    QString m_illuminantText;
    QString m_patchText;
    QString m_targetText;
    QString m_generalResultsText;
    QString m_indexText;
    QString m_cmykText;
    QString m_rgbText;
};

#endif
