/*
 * Renders one comparison as a single HTML document, streamed piece by piece and never held in
 * memory as a whole. The entry point runs the paired begin and end writers in nesting order, with
 * the rows written between them. Before any table is written, the first patch is probed for device
 * values, and the outcome, kept in members, steers both the column headings and the row cells.
 * Fields filled in by the caller choose between a QA report and a plain comparison, and between
 * print and display facts. Numbers are formatted with a point first and switched to the system's
 * decimal sign just before output.
 */
#include "QADataReportWriter.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>

#include "CmykColorValue.h"
#include "ColorValue.h"
#include "CriteriaStatistics.h"
#include "Customization.h"
#include "DataAnalysisModel.h"
#include "DetailDataMapper.h"
#include "Exception.h"
#include "LabColorValue.h"
#include "MainLog.h"
#include "MeasuredColorValue.h"
#include "MeasurementDetailModel.h"
#include "Patch.h"
#include "RgbColorValue.h"
#include "SpectralColorValue.h"
#include "StandardCriteria.h"
#include "Tolerance.h"
#include "UVPrimeColorValue.h"
#include "XYZColorValue.h"

namespace {

// The sign goes out as a raw character rather than an entity, so it relies on the UTF-8 codec set
// in the constructor.
const QString kDegree = QStringLiteral("\u00B0");

// Qt replaces <, >, & and the double quote but leaves the apostrophe alone. Most attributes here
// are written in apostrophes, so use the result as element text and not inside such an attribute.
QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// Cuts at the last forward slash only: "a/b.icc" gives "b.icc", and text without a slash comes
// back whole. That lets the "[Unknown]" placeholder pass through unchanged.
QString fileNameOf(const QString& text)
{
    const int slash = text.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? text : text.mid(slash + 1);
}

// A missing model or a row past the end gives a default-constructed patch instead of an error, so
// hasDeviceValues can probe row 0 of an empty model. The column is not checked.
ZVCT::Patch patchAt(QAbstractItemModel* model, int row, int column)
{
    if (!model || model->rowCount() <= row)
        return ZVCT::Patch();
    return model->data(model->index(row, column), Qt::UserRole).value<ZVCT::Patch>();
}

// Failure is reported by exception, so the return value is always true and the callers ignore it.
// The side, 0 or 1, serves only to tell the two columns apart in the message.
bool labOf(const ZVCT::Patch& patch, eIlluminationMode mode, int side, QVector<double>& lab,
    ZVCT::MeasuredColorValue** measuredOut = nullptr)
{
    // Two lookups must succeed in turn: the measurement taken under the given illumination mode,
    // then its Lab form. Each is tested for a false result as well as for a null pointer.
    ZVCT::MeasuredColorValue* measured = nullptr;
    if (!patch.measuredColor(mode, measured) || !measured)
        throw Exception(
            QStringLiteral("QADataReportWriter::addDataTableRecords(): measuredColor() failed [%1].").arg(side));
    ZVCT::ColorValue* value = nullptr;
    ZVCT::LabColorValue* labValue = nullptr;
    if (!measured->colorValue(kZVColorSpaceLab, value) || !value || !value->toLab(labValue))
        throw Exception(
            QStringLiteral("QADataReportWriter::addDataTableRecords(): colorValue(Lab) failed [%1].").arg(side));
    lab = labValue->coordinates();
    // Set only after both lookups succeeded, so a caller that gets past this function holds a
    // non-null measurement.
    if (measuredOut)
        *measuredOut = measured;
    return true;
}

} // namespace

// The stream is borrowed: it must outlive the writer, which never deletes it. A null stream is
// tolerated here, but the write methods use it without a check.
QADataReportWriter::QADataReportWriter(QTextStream* stream)
    : QObject(nullptr)
    , _stream(stream)
{
    _title = tr("Title");
    // Replaces the default from the class definition. The caller can still change it before
    // write(), for instance with the result of deviceColumnsForKind().
    _deviceColumns = Customization::isVelquorEdition() ? 2 : 1;
    // The labels are translated once, here, so a language change after construction does not reach
    // this writer.
    m_passText = tr("Pass");
    m_failText = tr("Fail");
    m_testText = tr("Test");
    m_toleranceText = tr("Tolerance");
    m_measuredText = tr("Measured");
    m_statusText = tr("Status");
    m_reportSummaryText = tr("Report summary");
    m_patchSetText = tr("Patch set");
    m_referenceText = tr("Reference");
    m_dataSetText = tr("Data set");
    m_unknownText = tr("[Unknown]");
    m_dateTimeFormat = tr("M/dd/yyyy --- hh:mm AP");
    m_observerAngleText = tr("Observer angle");
    m_illuminantText = tr("Illuminant");
    m_patchText = tr("Patch");
    m_targetText = tr("Target");
    m_generalResultsText = tr("General Results");
    m_indexText = tr("Index");
    m_cmykText = tr("C M Y K");
    m_rgbText = tr("R G B");
    // Has to agree with the charset named in the meta tag of writeHtml, or the degree sign and
    // translated labels would show wrongly.
    if (_stream)
        _stream->setCodec("UTF-8");
}

QADataReportWriter::~QADataReportWriter() = default;

// The two numberings are crossed: kind 1 becomes 2 and kind 2 becomes 1, so a kind must not be
// assigned to _deviceColumns directly. The result is never 3.
int QADataReportWriter::deviceColumnsForKind(int kind)
{
    return kind == 2 ? 1 : kind == 1 ? 2 : 0;
}

// Pads with spaces on the left to at least six characters, so 5.25 with precision 2 becomes two
// spaces and "5.25". The plain %1 marker writes a point whatever the locale, which is what
// localizeDecimalPoint looks for.
QString QADataReportWriter::formatNumber(double value, int precision)
{
    return QStringLiteral("%1").arg(value, 6, 'f', precision);
}

// Drops the fraction toward zero instead of rounding: 49.9 gives 49.
int QADataReportWriter::truncate(double value)
{
    return int(value);
}

// Replaces every point in the text, not only those inside numbers. Pass it fragments whose markup
// contains no point of its own, such as a "1.5em" in a style.
void QADataReportWriter::localizeDecimalPoint(QString& text)
{
    text.replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}

// The model must be stored before hasDeviceValues() runs, and that call must come before
// writeDataTable(), because it sets _noDeviceValues and may narrow _deviceColumns. The narrowed
// count stays in the member after the call.
void QADataReportWriter::write(QAbstractItemModel* model)
{
    _model = model;
    _noDeviceValues = !hasDeviceValues();
    writeHtml(true);
    writeBody(true);
    writeTitleTable(true);
    writeGeneralResults();
    writeTitleTable(false);
    // Criteria take precedence: when they are set, the page's summary lines are not written.
    // Without them only a comparison report with lines gets a summary, and a QA report goes
    // straight on to the data table.
    if (_criteria) {
        writeSummaryTable(true);
        writeSummaryRecords();
        writeSummaryTable(false);
    } else if (!_qaReport && !_summaryLines.isEmpty()) {
        writeSummaryTable(true);
        writeComparisonSummary();
        writeSummaryTable(false);
    }
    writeDataTable(true);
    addDataTableRecords(model);
    writeDataTable(false);
    writeBody(false);
    writeHtml(false);
}

// Looks at the target colours of the first row's column 0 patch only and takes them to hold for
// the whole table.
bool QADataReportWriter::hasDeviceValues()
{
    const ZVCT::Patch patch = patchAt(_model, 0, 0);
    ZVCT::ColorValue* value = nullptr;
    ZVCT::CmykColorValue* cmykValue = nullptr;
    ZVCT::RgbColorValue* rgbValue = nullptr;
    const bool cmyk = patch.targetColor(kZVColorSpaceCMYK, value) && value && value->toCmyk(cmykValue);
    // Cleared so that the RGB test cannot be satisfied by the pointer left over from the CMYK
    // lookup.
    value = nullptr;
    const bool rgb = patch.targetColor(kZVColorSpaceRGB, value) && value && value->toRgb(rgbValue);
    switch (_deviceColumns) {
    case 1:
        return rgb;
    case 2:
        return cmyk;
    // With both columns asked for but only one space present, the count shrinks to that space: 3
    // with CMYK alone becomes 2, and 3 with RGB alone becomes 1. With neither, it stays 3 and the
    // answer is false.
    case 3:
        if (cmyk && !rgb)
            _deviceColumns = 2;
        else if (rgb && !cmyk)
            _deviceColumns = 1;
        return cmyk || rgb;
    // Any other count answers true without regard to the patch.
    default:
        return true;
    }
}

QString QADataReportWriter::styleSheet() const
{
    // Some rules run over two entries, such as the one for "table, th, td", so entries cannot be
    // moved or removed one at a time.
    const QStringList main {
        QStringLiteral("body     { font-family: \"Arial\", sans-serif; background-color: white; color: black;}"),
        QStringLiteral("h1       { font-size: x-large; text-align: center; color: black; }"),
        QStringLiteral("table, th, td { border: 1px solid black; border-collapse: collapse; margin-left: auto; "
                       "margin-right: auto;"),
        QStringLiteral("                background-color: white; text-align: center; vertical-align: middle; "
                       "padding: 2px; }"),
        QStringLiteral("th.left   { border-left-color: black; "),
        QStringLiteral("             }"),
        QStringLiteral("tr.nolines td     { border-style: none; border-color: white; };"),
        QStringLiteral("th.right  { border-right-color: black; }"),
        QStringLiteral("th.wide   { width: 1cm; }"),
        QStringLiteral("th.upper  { border-bottom-color: white; }"),
        QStringLiteral("th.sum    { background-color: black; text-align: left;  }"),
        QStringLiteral("table.measure { font-size: 6pt; }"),
        QStringLiteral("td       { }"),
        QStringLiteral("td.wr    { border-right-color: rgb(220, 220, 220); }"),
        QStringLiteral("td.left    { text-align: left; }"),
        QStringLiteral("tr.bk0 td { background-color: white;              color: black; font-size: 8pt; }"),
        QStringLiteral("tr.bk1 td { background-color: rgb(220, 220, 220); color: black; font-size: 8pt; }"),
        QStringLiteral("p.center { text-align: center; color: black; }"),
    };
    const QStringList screen {
        QStringLiteral("th        { background-color: rgb(100, 100, 100); border-right-color: white; "
                       "border-left-color: white; "),
        QStringLiteral("            font-size: 8pt; font-weight: bold; color: white; }"),
        QStringLiteral("th.title  { background-color: white; color: black; border-style: none; }"),
        QStringLiteral("th.top    { background-color: black; text-align: left; }"),
    };
    const QStringList pdf {
        QStringLiteral("th        {  "),
        QStringLiteral("            font-size: 8pt; font-weight: bold; }"),
        QStringLiteral("th.title  { border: 1px solid black; color: black; }"),
        QStringLiteral("th.top    { text-align: left; }"),
    };
    QString text = QStringLiteral("<style type=\"text/css\">\n");
    for (const QString& line : main)
        text += line + QLatin1Char('\n');
    // The variant must follow the main rules. Its plain "th" rule has the same weight as the
    // "table, th, td" rule, so the later one wins and gives screen headings their grey background.
    // For PDF no such background is set and plain heading cells stay white. The "th.sum" rule is
    // more specific and holds in either order.
    for (const QString& line : _pdfOutput ? pdf : screen)
        text += line + QLatin1Char('\n');
    return text + QStringLiteral("</style>\n");
}

// The opening call embeds the style sheet in the head, so the document needs no second file. The
// closing call must be the last output.
void QADataReportWriter::writeHtml(bool begin)
{
    if (!begin) {
        *_stream << QStringLiteral("</html>\n");
        return;
    }
    *_stream << QStringLiteral("<html>\n<head>\n<meta http-equiv='Content-Type' content='text/html; charset=UTF-8' "
                               "/>\n<title>%1 %2</title>\n%3\n</head>\n")
                    .arg(escaped(Customization::getInstance()->applicationName()), escaped(_title), styleSheet());
}

void QADataReportWriter::writeBody(bool begin)
{
    *_stream << (begin ? QStringLiteral("<body>\n") : QStringLiteral("</body>\n"));
}

// The opening call writes two tables. The first, with application name and title, is closed at
// once; the second is left open after its heading row. The rows of writeGeneralResults() go into
// that one, and the closing call ends it.
void QADataReportWriter::writeTitleTable(bool begin)
{
    if (!begin) {
        *_stream << QStringLiteral("</table>\n<br>\n");
        return;
    }
    const QString table = QStringLiteral("<table style='border-style: none; padding: 8px;' width='95%'>\n");
    *_stream << QStringLiteral("<br>\n<br>\n") << table
             << QStringLiteral("<tr>\n    <th class='title' style='font-size: 18pt; font-weight: bold; text-align: "
                               "left;'>%1</th>\n    <th class='title' style='font-size: 18pt; font-weight: bold; "
                               "text-align: right;'>%2</th>\n</tr></table>")
                    .arg(escaped(Customization::getInstance()->applicationName()), escaped(_title))
             << table
             << QStringLiteral("<tr>\n    <th class='top' colspan='3'>&ensp;%2</th>\n</tr>\n")
                    .arg(escaped(m_generalResultsText));
}

void QADataReportWriter::writeGeneralResults()
{
    const QString result = QStringLiteral(
        "<tr class='nolines'>\n    <td class='width: 33%; left' style='font-size: 9pt; font-weight: bold; "
        "border-style: none; border-color: white;'>&ensp;%1</td>\n    <td class='width: 33%; left' style='font-size: "
        "9pt; font-weight: bold; color: %2; border-style: none; border-color: white;'>&ensp;%3</td>\n    <td "
        "style='width: 33%; text-align: right; font-size: 8pt; font-weight: bold; border-style: none; border-color: "
        "white;'>%4</td>\n</tr>");
    // The value cell spans two columns, so a fact row fills the same three columns as the result
    // row and the heading above it.
    const QString fact = QStringLiteral("<tr class='nolines'>\n    <td class='left' style='width: 33%; font-size: "
                                        "9pt;'>&ensp;%1</td>\n    <td class='left' style='width: 66%; font-size: 9pt;' "
                                        "colspan='2'>&ensp;%2</td>\n</tr>");
    const QString colour = _passed ? QStringLiteral("green") : QStringLiteral("red");
    // This is the moment of writing, not of the measurement.
    const QString date = QDateTime::currentDateTime().toString(m_dateTimeFormat);
    // Both texts go in through one arg() call, which fills the markers in a single pass, so a file
    // name that itself contains "%2" is left as it is. Escaping happens here, so callers pass
    // plain text.
    const auto row
        = [&](const QString& label, const QString& value) { *_stream << fact.arg(escaped(label), escaped(value)); };
    // A QA report always gets the verdict row, in green or red. The facts below it depend on
    // whether it is a print or a display report.
    if (_qaReport) {
        *_stream << result.arg(escaped(m_reportSummaryText), colour, escaped(_resultText), escaped(date));
        if (_printReport) {
            // An empty name is replaced by the unknown text before the path is cut off, so the row
            // is never blank for want of a name.
            row(m_patchSetText, fileNameOf(_wedgeName.isEmpty() ? m_unknownText : _wedgeName));
            row(m_referenceText, fileNameOf(_referenceChartName.isEmpty() ? m_unknownText : _referenceChartName));
        } else if (!_hasDisplayFacts) {
            // The missing facts are logged and their rows left out. The report itself goes on with
            // its summary and data table.
            mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Display QA Report: No QA Reference Model."));
        } else {
            if (Customization::isVelquorEdition())
                row(tr("Manufacturer"), _manufacturer);
            row(tr("Model"), _displayModel);
            if (Customization::isVelquorEdition())
                row(tr("Serial Number"), _serialNumber);
            // Only the profile is cut down to its file name; the other display facts are shown as
            // given.
            row(tr("Profile"), fileNameOf(_profileName));
            row(tr("Target"), _targetName);
            row(m_referenceText, _referenceName);
        }
        // The verdict row of a comparison report, written next, has empty label and result texts,
        // so the pass colour has nothing visible to act on and only the date shows.
        return;
    }
    *_stream << result.arg(QString(), colour, QString(), escaped(date));
    // Without a data-set model both names become the unknown text, and the rows are still written.
    const QString nameA = _dataModel ? _dataModel->getDataSetAName() : m_unknownText;
    const QString nameB = _dataModel ? _dataModel->getDataSetBName() : m_unknownText;
    row(m_dataSetText + QStringLiteral(" 1"), QFileInfo(nameA).fileName());
    row(m_dataSetText + QStringLiteral(" 2"), QFileInfo(nameB).fileName());
    // An angle of 2 is shown as "2°".
    row(m_observerAngleText, QStringLiteral("%1%2").arg(_observerAngle).arg(kDegree));
    row(m_illuminantText, _illuminantName);
}

void QADataReportWriter::writeSummaryTable(bool begin)
{
    *_stream << (begin ? QStringLiteral("<br>\n<br>\n<table border='1' cellpadding='4' width='95%'>\n")
                       : QStringLiteral("</table><br>\n"));
}

// Needs _criteria, which write() checks before calling.
void QADataReportWriter::writeSummaryRecords()
{
    *_stream << QStringLiteral("<tr>\n<th class='sum'>&ensp;%1</th>\n<th class='sum' style='width: "
                               "15%;'>&ensp;%2</th>\n<th class='sum' style='width: 15%;'>&ensp;%3</th>\n<th "
                               "class='sum' style='width: 15%;'>&ensp;%4</th>\n</tr>\n")
                    .arg(escaped(m_testText), escaped(m_toleranceText), escaped(m_measuredText), escaped(m_statusText));
    int row = 0;
    // The list sets the order of the rows, which is not numerical: 4 comes before 3, and 13
    // between 8 and 9. A kind missing from it gets no row even if the criteria hold it, as with 20
    // to 22 in the built-in standards.
    for (int kind : { 1, 2, 4, 3, 5, 6, 7, 8, 13, 9, 10, 11, 12, 14, 15, 16, 17, 18, 19 }) {
        Tolerance* tolerance = _criteria->tolerances.value(kind);
        if (!tolerance)
            continue;
        // The counter moves on only for rows really written, so the striping still alternates when
        // kinds are skipped.
        writeSummaryRecord(tolerance, row++);
    }
}

// The heading has two cells, the first spanning the group and caption columns, above rows of three
// cells. simplified() folds line breaks and runs of spaces in the page's texts into single spaces.
void QADataReportWriter::writeComparisonSummary()
{
    *_stream << QStringLiteral("<tr>\n<th class='sum' colspan='2'>&ensp;%1</th>\n<th class='sum' style='width: "
                               "20%;'>&ensp;%2</th>\n</tr>\n")
                    .arg(escaped(m_reportSummaryText), escaped(tr("Measured (Patches)")));
    int row = 0;
    for (const SummaryLine& line : _summaryLines) {
        // The page's own text: its numbers are already rounded and localised as shown.
        *_stream << QStringLiteral("<tr class='%1'>\n    <td class='left'>&ensp;%2</td>\n    <td "
                                   "class='left'>&ensp;%3</td>\n    <td class='left'>&ensp;%4</td>\n</tr>\n")
                        .arg(row++ % 2 == 0 ? QStringLiteral("bk0") : QStringLiteral("bk1"),
                            escaped(line.group.simplified()), escaped(line.caption.simplified()),
                            escaped(line.value.simplified()));
    }
}

void QADataReportWriter::writeSummaryRecord(Tolerance* tolerance, int row)
{
    const QString rowClass = row % 2 == 0 ? QStringLiteral("bk0") : QStringLiteral("bk1");
    // A limit of exactly 0 stands for no limit. The measured value is still printed, while limit
    // and status become dashes.
    const bool hasLimit = tolerance->limit != 0;
    // The 'g' format drops trailing zeros, so limits read as "3" and "1.5". The dash is markup,
    // which is why this text is inserted without escaping.
    const QString limit = hasLimit ? QStringLiteral("%1").arg(tolerance->limit, 0, 'g', -1) : QStringLiteral("&ndash;");
    // Criteria added without a description fall back to their short name.
    const QString name = tolerance->description.isEmpty() ? tolerance->name : tolerance->description;
    QString text = QStringLiteral("<tr class='%1'>\n    <td class='left'>&ensp;%2</td>\n    <td "
                                  "class='left'>&ensp;%3</td>\n    <td class='left'>&ensp;%4</td>\n")
                       .arg(rowClass, escaped(name), limit)
                       .arg(tolerance->measured, 6, 'f', 2);
    localizeDecimalPoint(text);
    *_stream << text;
    // Finds the kind by searching the map for the pointer, since the tolerance is passed without
    // its kind. If it is not found, the kind is 0.
    const int kind = _criteria->tolerances.key(tolerance, 0);
    const QString status
        = QStringLiteral("    <td class='left' style='font-weight: bold; color: %1;'>&ensp;%2</td>\n</tr>\n");
    // The order of the cases matters. A kind listed as not judged is caught before passes() is
    // asked, so a criterion without patches shows "N/A" rather than a pass or a fail.
    if (!hasLimit)
        *_stream << status.arg(QStringLiteral("black"), QStringLiteral("&ndash;"));
    else if (_unjudgedKinds.contains(kind))
        *_stream << status.arg(QStringLiteral("black"), escaped(tr("N/A")));
    else if (tolerance->passes())
        *_stream << status.arg(QStringLiteral("green"), escaped(m_passText));
    else
        *_stream << status.arg(QStringLiteral("red"), escaped(m_failText));
}

void QADataReportWriter::writeDataTable(bool begin)
{
    if (!begin) {
        *_stream << QStringLiteral("</table>\n");
        return;
    }
    // The heading of the last column is the mapper's first label, or empty when there is no mapper
    // or it has no labels.
    const QString e = _deltaEMapper && !_deltaEMapper->labels().isEmpty() ? _deltaEMapper->labels().first() : QString();
    // Number of columns under the middle group heading: the device columns plus the first Lab
    // column. For display workflows the groups add up to the headings below: 2 + 2 + 4 = 8 with
    // one device column, 2 + 3 + 4 = 9 with both.
    const int s = _deviceColumns == 3 ? 3 : 2;
    const QString group = QStringLiteral("<tr>\n<th class=\"upper\" colspan=\"2\">%1</th>\n<th class=\"upper\" "
                                         "colspan=\"%2\">%3</th>\n<th class=\"upper\" colspan=\"4\">%4</th>\n</tr>\n");
    *_stream << QStringLiteral("<br>\n<br>\n<table class=\"measure\" border=\"1\" cellpadding=\"4\" width=\"95%\">\n");
    if (_noDeviceValues)
        *_stream << group.arg(escaped(m_patchText)).arg(s).arg(escaped(m_measuredText), escaped(e));
    else
        *_stream << group.arg(escaped(m_patchText)).arg(s).arg(escaped(m_targetText), escaped(m_measuredText));
    // The dq rows add XYZ and u'v' headings for display workflows; the p rows leave them out. The
    // digit of p0, p1 and p2 is the number of device columns.
    const QString dq1 = QStringLiteral("<tr>\n<th></th>\n<th>%1</th>\n<th>%2</th>\n<th>L* a* b*</th>\n<th>L* a* "
                                       "b*</th>\n<th>XYZ</th>\n<th>u'v'</th>\n<th>%3</th>\n</tr>\n");
    const QString dq2 = QStringLiteral("<tr>\n<th></th>\n<th>%1</th>\n<th>%2</th>\n<th>%3</th>\n<th>L* a* "
                                       "b*</th>\n<th>L* a* b*</th>\n<th>XYZ</th>\n<th>u'v'</th>\n<th>%4</th>\n</tr>\n");
    const QString p0
        = QStringLiteral("<tr>\n<th></th>\n<th>%1</th>\n<th>L* a* b*</th>\n<th>L* a* b*</th>\n<th>%2</th>\n</tr>\n");
    const QString p1 = QStringLiteral(
        "<tr>\n<th></th>\n<th>%1</th>\n<th>%2</th>\n<th>L* a* b*</th>\n<th>L* a* b*</th>\n<th>%3</th>\n</tr>\n");
    const QString p2 = QStringLiteral("<tr>\n<th></th>\n<th>%1</th>\n<th>%2</th>\n<th>%3</th>\n<th>L* a* "
                                      "b*</th>\n<th>L* a* b*</th>\n<th>%4</th>\n</tr>\n");
    const QString index = escaped(m_indexText);
    const QString cmyk = escaped(m_cmykText);
    const QString rgb = escaped(m_rgbText);
    const QString de = escaped(e);
    // addDataTableRecords() makes the same test to decide on the XYZ and u'v' cells. Change both
    // together, or headings and cells no longer line up.
    const bool display = _workflowType == 10 || _workflowType == 12;
    if (_noDeviceValues) {
        if (_deviceColumns >= 1 && _deviceColumns <= 3)
            *_stream << (display ? dq1.arg(index, QString(), de) : p0.arg(index, de));
        return;
    }
    switch (_deviceColumns) {
    case 1:
        *_stream << (display ? dq1.arg(index, rgb, de) : p1.arg(index, rgb, de));
        break;
    case 2:
        *_stream << (display ? dq1.arg(index, cmyk, de) : p1.arg(index, cmyk, de));
        break;
    case 3:
        *_stream << (display ? dq2.arg(index, cmyk, rgb, de) : p2.arg(index, cmyk, rgb, de));
        break;
    default:
        break;
    }
}

// Expects the patches to compare in columns 0 and 1 and their colour difference in column 2. An
// empty or null model leaves the table with its headings only.
void QADataReportWriter::addDataTableRecords(QAbstractItemModel* model)
{
    const int n = model ? model->rowCount() : 0;
    if (n <= 0)
        return;
    // Condition 1 belongs to column 0 and condition 2 to column 1. Without a data-set model both
    // lookups use the unknown mode.
    const auto mode1 = _dataModel ? _dataModel->getSelectedMeasurementCondition(1) : eIlluminationUnknown;
    const auto mode2 = _dataModel ? _dataModel->getSelectedMeasurementCondition(2) : eIlluminationUnknown;
    const bool display = _workflowType == 10 || _workflowType == 12;
    const QString four = QStringLiteral("<td class=\"left\">&ensp;%1&emsp;&emsp;%2&emsp;&emsp;%3&emsp;&emsp;%4</td>\n");
    const QString three = QStringLiteral("<td class=\"left\">&ensp;%1&emsp;&emsp;%2&emsp;&emsp;%3</td>\n");
    // Localises a finished cell. The markup passed in contains no point, so only the numbers
    // change.
    const auto cell = [this](QString text) {
        localizeDecimalPoint(text);
        *_stream << text;
    };
    for (int i = 0; i < n; ++i) {
        const ZVCT::Patch a = patchAt(model, i, 0);
        const ZVCT::Patch b = patchAt(model, i, 1);
        QVector<double> labA;
        QVector<double> labB;
        ZVCT::MeasuredColorValue* measuredA = nullptr;
        // Both Lab values are read before the row's first cell is written, so a failure here ends
        // the document between two rows.
        labOf(a, mode1, 0, labA, &measuredA);
        labOf(b, mode2, 1, labB);
        const double deltaE = model->data(model->index(i, 2)).toDouble();

        ZVCT::ColorValue* labValue = nullptr;
        measuredA->colorValue(kZVColorSpaceLab, labValue);
        // The swatch shows column 0's measured colour, and white if no Lab value is found. It is a
        // small table nested in the cell, and the patch number beside it counts from 1.
        const QColor swatch = labValue ? labValue->displayRGB(-1) : QColor(Qt::white);
        *_stream << QStringLiteral("<tr>\n<td class=\"wr\">%1</td>\n<td>%2</td>\n")
                        .arg(QStringLiteral(
                            "<table><tr><td style=\"width: 1cm; background-color: rgb(%1, %2, %3); "
                            "padding: 1px; font-size: 6pt; border-color: white;\">&emsp;</td></tr></table>")
                                 .arg(swatch.red())
                                 .arg(swatch.green())
                                 .arg(swatch.blue()))
                        .arg(i + 1);

        ZVCT::ColorValue* target = nullptr;
        ZVCT::CmykColorValue* cmyk = nullptr;
        ZVCT::RgbColorValue* rgb = nullptr;
        // Device values are taken from the target colours of column 0; column 1 is not asked for
        // any.
        const bool hasCmyk = a.targetColor(kZVColorSpaceCMYK, target) && target && target->toCmyk(cmyk);
        target = nullptr;
        const bool hasRgb = a.targetColor(kZVColorSpaceRGB, target) && target && target->toRgb(rgb);
        // CMYK is shown as whole numbers with the fraction cut off, while RGB keeps two decimals.
        const auto cmykCell = [&] {
            cell(four.arg(truncate(cmyk->C()))
                     .arg(truncate(cmyk->M()))
                     .arg(truncate(cmyk->Y()))
                     .arg(truncate(cmyk->K())));
        };
        const auto rgbCell
            = [&] { cell(three.arg(formatNumber(rgb->R(), 2), formatNumber(rgb->G(), 2), formatNumber(rgb->B(), 2))); };
        if (_deviceColumns == 2 && hasCmyk)
            cmykCell();
        else if (_deviceColumns == 3 && hasCmyk && hasRgb) {
            // CMYK comes before RGB, as in the headings for two device columns.
            cmykCell();
            rgbCell();
        } else if (_deviceColumns == 1 && hasRgb)
            rgbCell();

        // The Lab headings do not change with the report kind, so the order is settled here: a
        // print report puts column 0 in the left cell, any other report puts column 1 there.
        const QVector<double>& first = _printReport ? labA : labB;
        const QVector<double>& second = _printReport ? labB : labA;
        cell(QStringLiteral("<td class=\"left\">&ensp;%1&emsp;&emsp;%2&emsp;&emsp;%3</td>\n<td "
                            "class=\"left\">&ensp;%4&emsp;&emsp;%5&emsp;&emsp;%6</td>\n")
                 .arg(formatNumber(first[0], 2), formatNumber(first[1], 2), formatNumber(first[2], 2),
                     formatNumber(second[0], 2), formatNumber(second[1], 2), formatNumber(second[2], 2)));

        // XYZ of the pair, always of column 0's measured value.
        ZVCT::XYZColorValue xyz;
        // Sources are tried in order: stored XYZ, then spectral data, then, for print reports
        // only, Lab.
        bool haveXyz = false;
        ZVCT::ColorValue* value = nullptr;
        ZVCT::XYZColorValue* held = nullptr;
        ZVCT::SpectralColorValue* spectral = nullptr;
        ZVCT::LabColorValue* lab = nullptr;
        if (measuredA->colorValue(kZVColorSpaceXYZ, value) && value) {
            if (!value->toXYZ(held))
                throw Exception(
                    QStringLiteral("QADataReportWriter::addDataTableRecords(): No measured data available"));
            xyz = *held;
            haveXyz = true;
            ZVCT::ColorValue* labHeld = nullptr;
            if (measuredA->colorValue(kZVColorSpaceLab, labHeld) && labHeld && labHeld->toLab(lab)) {
                // When the measurement also has a Lab value, the XYZ computed from it replaces the
                // stored one. The stored one remains if that conversion fails.
                ZVCT::XYZColorValue converted;
                if (lab->convertTo(converted))
                    xyz = converted;
            }
        } else if (measuredA->colorValue(kZVColorSpaceSpectral, value) && value && value->toSpectral(spectral)) {
            haveXyz = spectral->convertTo(xyz, _printReport ? 1 : 0);
        } else if (_printReport && measuredA->colorValue(kZVColorSpaceLab, value) && value && value->toLab(lab)) {
            haveXyz = lab->convertTo(xyz);
        }
        // Checked for every row, including those of workflows that do not print XYZ.
        if (!haveXyz)
            throw Exception(QStringLiteral("QADataReportWriter::addDataTableRecords(): No measured data available"));
        if (display) {
            // XYZ is held on a scale where 1 becomes 100 in print: a Y of 0.18 is shown as
            // "18.000".
            cell(three.arg(
                formatNumber(100 * xyz.X(), 3), formatNumber(100 * xyz.Y(), 3), formatNumber(100 * xyz.Z(), 3)));
            ZVCT::UVPrimeColorValue uv;
            // The conversion gets the unscaled values. If it fails, a cell with an error text is
            // still written, so the delta E after it keeps its column.
            if (xyz.convertTo(uv))
                cell(QStringLiteral("<td class=\"left\">&ensp;%1&emsp;&emsp;%2</td>\n")
                         .arg(formatNumber(uv.u(), 3), formatNumber(uv.v(), 3)));
            else
                cell(QStringLiteral("<td class=\"left\">&ensp;%1&emsp;&emsp;%2</td>\n").arg(tr("-error-"), QString()));
        }
        // Also closes the row opened with the swatch.
        cell(QStringLiteral("<td>%1</td>\n</tr>\n").arg(formatNumber(deltaE, 2)));
    }
}
