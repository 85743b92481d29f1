/*
 * Builds an XML print-quality report in memory and then hands it to disk. saveFile checks its
 * inputs and calls buildReport, which walks the control wedge twice: first to find and write a
 * reference for each patch, then to write the samples with their colour differences against those
 * references. The helpers share one stream writer and add to whatever element is open, so the
 * order of the calls is the layout of the document. A patch that cannot be used ends the work by a
 * ReportFailure, which saveFile turns into a log line and false.
 */
#include "XMLIDEAllianceFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include "FileSave/SaveFile.h"
#include <QXmlStreamWriter>

#include <cmath>
#include <stdexcept>

#include "ColorValue.h"
#include "FirstMeasuredValue.h"
#include "G7PatchNames.h"
#include "IDEAllianceOptionsInfo.h"
#include "KaleonSDKWrapper.h"
#include "LabColorValue.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "MeasurementDeviceNames.h"
#include "Patch.h"
#include "PatchTargetMatch.h"
#include "PrinterQAInfo.h"
#include "SpectralColorValue.h"
#include "TestChartInfo.h"

namespace {

// The quality-report schema's namespaces and schema documents all live on this host.
const QString kSchemaHost = QStringLiteral("http://www.idealliance.org");
// Written once as the condition's Id and repeated by each reference and sample, so the links hold
// only while all three use this constant.
const QString kMeasurementConditionId = QStringLiteral("MeasurementCondition.2257");
// The printer QA workflow, whose instrument table names the chart's instrument.
constexpr int kPrinterQAWorkflow = 13;

// The first failure of the per-patch part; ends the building of the report.
struct ReportFailure {
    QString text;
};

QString sourcePosition(int line)
{
    return QFileInfo(QStringLiteral(__FILE__)).fileName() + QLatin1Char(':') + QString::number(line);
}

// Callers pass their own __LINE__, so the logged position is that of the failed check and not of
// this helper. Being noreturn, it lets a caller go on after the if as though the condition held.
[[noreturn]] void fail(int line, const QString& reason)
{
    throw ReportFailure { sourcePosition(line) + QStringLiteral(" XMLIDEAllianceFile::saveFile() : ") + reason };
}

QString generalNumber(double value)
{
    // Six significant digits with a decimal point in any locale: 52.123456 becomes 52.1235, and a
    // very small 0.00001234 becomes 1.234e-05.
    return QString::number(value, 'g', 6);
}

bool firstValueIn(const ZVCT::Patch& patch, ZVColorSpace space, ZVCT::ColorValue*& value)
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    // The && keeps measured from being used before the lookup has succeeded; false means either
    // that no measured colour has the space or that its value could not be had.
    return ZVCT::firstColorValueInSpaces(patch, ZVCT::makeValueVector(space), &measured)
        && measured->colorValue(space, value);
}

// The stored Lab of the first measured colour that has one, else the first spectrum for D50
// and 2 degrees.
QVector<double> labOf(const ZVCT::Patch& patch)
{
    QVector<double> coordinates;
    ZVCT::ColorValue* value = nullptr;
    ZVCT::LabColorValue* lab = nullptr;
    // A Lab value that is found but fails toLab also falls through to the spectral branch.
    if (firstValueIn(patch, kZVColorSpaceLab, value) && value->toLab(lab)) {
        coordinates = lab->coordinates();
    } else {
        ZVCT::SpectralColorValue* spectral = nullptr;
        if (!firstValueIn(patch, kZVColorSpaceSpectral, value) || !value->toSpectral(spectral))
            fail(__LINE__, QStringLiteral("did not find spectrals or labs."));
        ZVCT::LabColorValue converted;
        // D50 and 2 degrees are what writeMeasurementCondition declares; another pair here would
        // make the Lab values contradict the report's own condition.
        if (!spectral->convertTo(converted, kZVIlluminantD50, kZVObserver2Degree))
            fail(__LINE__, QStringLiteral("error converting to Lab"));
        coordinates = converted.coordinates();
    }
    // writeLab reads indexes 0 to 2 without a check of its own, so the length is settled here.
    if (coordinates.size() != 3)
        fail(__LINE__, QStringLiteral("coordinates.size() != 3"));
    return coordinates;
}

QVector<double> cmykTargetOf(const ZVCT::Patch& patch)
{
    ZVCT::ColorValue* target = nullptr;
    if (!patch.targetColor(target))
        throw ReportFailure { sourcePosition(__LINE__)
            + QStringLiteral(" XMLIDEAllianceFile::saveFile()error calling targetColor()") };
    // nameAndTypeOf reads indexes 0 to 3 unchecked, so a target of any other length, such as an
    // RGB one with three, ends the report here.
    if (target->coordinates().size() != 4)
        fail(__LINE__, QStringLiteral("coordinates.size() != 4"));
    return target->coordinates();
}

// A patch without spectral data gets no spectral attributes.
void writeSpectralAttributes(QXmlStreamWriter& xml, const ZVCT::Patch& patch)
{
    ZVCT::ColorValue* value = nullptr;
    ZVCT::SpectralColorValue* spectral = nullptr;
    if (!firstValueIn(patch, kZVColorSpaceSpectral, value) || !value->toSpectral(spectral))
        return;
    QStringList samples;
    for (double sample : spectral->coordinates())
        samples << QString::number(sample, 'f', 2);
    xml.writeAttribute(QStringLiteral("SpectrumStart"), QString::number(spectral->spectralRange().first, 'f', 1));
    xml.writeAttribute(QStringLiteral("SpectrumEnd"), QString::number(spectral->spectralRange().last, 'f', 1));
    xml.writeAttribute(QStringLiteral("Spectrum"), samples.join(QLatin1Char(' ')));
}

struct NameAndType {
    QString name;
    QString type;
    int tint = 0;
};

// The name table is asked first and nameAndTypeForCmyk only fills its gaps. Black at 40 in a wedge
// without a table gives Black,Tint, hence the name Black, the type Tint and the tint 40.
NameAndType nameAndTypeOf(const QVector<double>& cmyk, const QMap<QString, QString>& names)
{
    // The table is matched by text, so two decimals and commas without spaces are part of the key:
    // 0, 0, 0, 50 is looked up as 0.00,0.00,0.00,50.00.
    const QString key = QString::asprintf("%.2f,%.2f,%.2f,%.2f", cmyk[0], cmyk[1], cmyk[2], cmyk[3]);
    QString text = names.value(key);
    if (text.isEmpty())
        text = XMLIDEAllianceFile::nameAndTypeForCmyk(cmyk);
    NameAndType result;
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() >= 2) {
        result.name = parts.at(0);
        result.type = parts.at(1);
    }
    if (result.type.contains(QLatin1String("Solid"))) {
        result.tint = 100;
    } else if (result.type.contains(QLatin1String("Tint"))) {
        // A tint takes its largest channel, cut to a whole number: 49.9 gives 49. Types with
        // neither word, such as Overprint and Substrate, stay at 0.
        for (double value : cmyk)
            result.tint = std::max(result.tint, int(value));
    }
    return result;
}

void writeNameAndType(QXmlStreamWriter& xml, const NameAndType& naming)
{
    xml.writeAttribute(QStringLiteral("Tint"), QString::number(naming.tint));
    xml.writeAttribute(QStringLiteral("Type"), naming.type);
    xml.writeAttribute(QStringLiteral("Name"), naming.name);
}

// The grey-patch names of the wedge sizes that have them; none for any other size.
QMap<QString, QString> grayPatchNamesFor(int patchCount)
{
    // The count of control-wedge patches stands for the wedge's layout. With the empty map,
    // nameAndTypeOf works out each name from the CMYK values.
    switch (patchCount) {
    case 54:
        return g7PatchNames54();
    case 300:
        return g7PatchNames300();
    case 1617:
        return g7PatchNames1617();
    case 1650:
        return g7PatchNames1650();
    default:
        return {};
    }
}

void writeLab(QXmlStreamWriter& xml, const QVector<double>& lab)
{
    xml.writeAttribute(QStringLiteral("L"), generalNumber(lab[0]));
    xml.writeAttribute(QStringLiteral("a"), generalNumber(lab[1]));
    xml.writeAttribute(QStringLiteral("b"), generalNumber(lab[2]));
}

void writeJobContext(QXmlStreamWriter& xml, const TestChartInfo& chart, const IDEAllianceOptionsInfo& options)
{
    const QString none = QStringLiteral("-");
    xml.writeStartElement(QStringLiteral("Context"));

    xml.writeStartElement(QStringLiteral("JobInformation"));
    xml.writeEmptyElement(QStringLiteral("PrintedBy"));
    xml.writeAttribute(QStringLiteral("CompanyName"), options.companyName);
    xml.writeAttribute(QStringLiteral("Printer"), options.companyName);
    xml.writeAttribute(QStringLiteral("Location"), options.locationName);
    xml.writeEmptyElement(QStringLiteral("PrintedFor"));
    xml.writeAttribute(QStringLiteral("CompanyName"), options.clientName);
    xml.writeAttribute(QStringLiteral("Brand"), options.brandName);
    xml.writeTextElement(QStringLiteral("JobDescription"), options.description);
    xml.writeTextElement(QStringLiteral("ItemDescription"), none);
    xml.writeEndElement();

    xml.writeEmptyElement(QStringLiteral("ProductionInformation"));
    for (const char* name : { "Lot", "RunLength", "ItemsPerMeter", "TotalRollsOrSheets", "PrintMethod" })
        xml.writeAttribute(QLatin1String(name), none);

    xml.writeStartElement(QStringLiteral("MeasurementInformation"));
    xml.writeAttribute(QStringLiteral("PrintedOn"), options.printedOn);
    xml.writeAttribute(QStringLiteral("MeasuredOn"), QString());
    for (const char* name : { "Sheet", "Panel", "Roll" })
        xml.writeAttribute(QLatin1String(name), none);
    // value gives an empty string for a device the workflow's table does not list, which then
    // becomes the translated Unknown.
    QString model = measurementDeviceNamesForWorkflow(kPrinterQAWorkflow).value(chart.measurementDevice());
    if (model.isEmpty())
        model = QCoreApplication::translate("XMLIDEAllianceFile", "Unknown");
    xml.writeEmptyElement(QStringLiteral("MeasurementDevice"));
    xml.writeAttribute(QStringLiteral("Model"), model);
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("Transaction"));
    xml.writeEmptyElement(QStringLiteral("TransactionInfo"));
    xml.writeAttribute(QStringLiteral("Identifier"), QStringLiteral("ST0"));
    xml.writeEndElement();

    xml.writeEndElement();
}

void writeMeasurementCondition(QXmlStreamWriter& xml)
{
    // Fixed values, not taken from the chart or its instrument. They stand once, and the entries
    // point to them by Id.
    xml.writeStartElement(QStringLiteral("MeasurementConditions"));
    xml.writeEmptyElement(QStringLiteral("MeasurementCondition"));
    xml.writeAttribute(QStringLiteral("Id"), kMeasurementConditionId);
    xml.writeAttribute(QStringLiteral("Illuminant"), QStringLiteral("D50"));
    xml.writeAttribute(QStringLiteral("Observer"), QStringLiteral("TwoDeg"));
    xml.writeAttribute(QStringLiteral("UVFilter"), QStringLiteral("false"));
    xml.writeAttribute(QStringLiteral("DensityType"), QStringLiteral("-"));
    xml.writeAttribute(QStringLiteral("SpectralPolFilter"), QStringLiteral("false"));
    xml.writeAttribute(QStringLiteral("DensityPolFilter"), QStringLiteral("false"));
    xml.writeAttribute(QStringLiteral("Backing"), QStringLiteral("-"));
    xml.writeEndElement();
}

void writeEvaluation(QXmlStreamWriter& xml)
{
    // The same text for each report: no score here is computed from the patches.
    xml.writeStartElement(QStringLiteral("Evaluation"));
    xml.writeStartElement(QStringLiteral("Scoring"));
    xml.writeStartElement(QStringLiteral("Families"));
    xml.writeStartElement(QStringLiteral("Family"));
    xml.writeAttribute(QStringLiteral("Name"), QStringLiteral("Reg"));
    xml.writeEmptyElement(QStringLiteral("Samples"));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("Family"));
    xml.writeAttribute(QStringLiteral("Name"), QStringLiteral("Visual"));
    xml.writeAttribute(QStringLiteral("Score"), QStringLiteral("4.68"));
    xml.writeEmptyElement(QStringLiteral("Defects"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
}

// The whole report; throws ReportFailure at the first per-patch failure.
QByteArray buildReport(const PrinterQAInfo& qa, const TestChartInfo& chart, const IDEAllianceOptionsInfo& options)
{
    const QList<ZVCT::Patch>& wedge = qa.controlWedgePatches;
    const QMap<QString, QString> grayNames = grayPatchNamesFor(wedge.size());

    QByteArray document;
    QXmlStreamWriter xml(&document);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(4);

    const QString reportNamespace = kSchemaHost + QStringLiteral("/2011/qualityreport");
    const QString epqNamespace = kSchemaHost + QStringLiteral("/2011/epq.1.0");
    xml.writeStartElement(QStringLiteral("QualityReport"));
    xml.writeAttribute(QStringLiteral("xmlns:xsi"), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    // Read in pairs: each namespace is followed by the place of its schema document, so the order
    // of the four entries matters.
    xml.writeAttribute(QStringLiteral("xsi:schemaLocation"),
        QStringList { reportNamespace, reportNamespace + QStringLiteral(".xsd"), epqNamespace,
            epqNamespace + QStringLiteral(".xsd") }
            .join(QLatin1Char(' ')));
    xml.writeAttribute(QStringLiteral("xmlns:epq"), epqNamespace);
    xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("1.0"));
    xml.writeAttribute(QStringLiteral("Type"), QStringLiteral("Measurement"));
    xml.writeAttribute(QStringLiteral("xmlns"), reportNamespace);

    writeJobContext(xml, chart, options);

    xml.writeStartElement(QStringLiteral("Conditions"));
    writeMeasurementCondition(xml);

    // Entry i of both lists belongs to patch i of the wedge; the sample loop later takes its
    // reference Lab by that index.
    QVector<QVector<double>> referenceLabs;
    QList<ZVCT::Patch> matchedReferences;
    xml.writeStartElement(QStringLiteral("References"));
    for (int r = 0; r < wedge.size(); ++r) {
        ZVCT::Patch reference;
        // The reference list may be in another order, as the wedge patch's target colour finds its
        // partner. A patch without one ends the whole report, since its sample would have nothing
        // to be compared with.
        if (!ZVCT::findPatchByTarget(qa.referencePatches, wedge.at(r), reference))
            fail(__LINE__, QStringLiteral("could not find patch"));
        const QVector<double> lab = labOf(reference);
        referenceLabs << lab;
        matchedReferences << reference;
        const NameAndType naming = nameAndTypeOf(cmykTargetOf(reference), grayNames);

        xml.writeEmptyElement(QStringLiteral("Reference"));
        // The loop index makes the Id, and Sample.i names Reference.i further down; the two loops
        // must number alike.
        xml.writeAttribute(QStringLiteral("Id"), QStringLiteral("Reference.%1").arg(r));
        xml.writeAttribute(QStringLiteral("MeasurementConditionId"), kMeasurementConditionId);
        writeLab(xml, lab);
        xml.writeAttribute(QStringLiteral("Name"), naming.name);
        xml.writeAttribute(QStringLiteral("ToleranceId"), QString());
        xml.writeAttribute(QStringLiteral("Tint"), QString::number(naming.tint));
        xml.writeAttribute(QStringLiteral("Type"), naming.type);
        for (const char* name : { "DotValue", "Density", "Channel" })
            xml.writeAttribute(QLatin1String(name), QString());
        xml.writeAttribute(QStringLiteral("Filter"), QStringLiteral("unknown"));
        xml.writeAttribute(QStringLiteral("Band"), QStringLiteral("unknown"));
        writeSpectralAttributes(xml, reference);
    }
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("Substrates"));
    xml.writeEmptyElement(QStringLiteral("Substrate"));
    xml.writeAttribute(QStringLiteral("Id"), QStringLiteral("Substrate"));
    xml.writeAttribute(QStringLiteral("Name"), options.substrateName);
    xml.writeEndElement();
    xml.writeEndElement(); // Conditions

    if (matchedReferences.size() != wedge.size())
        fail(__LINE__, QStringLiteral("sample-reference size mismatch"));

    xml.writeStartElement(QStringLiteral("Measured"));
    xml.writeStartElement(QStringLiteral("Samples"));
    for (int i = 0; i < wedge.size(); ++i) {
        const ZVCT::Patch& sample = wedge.at(i);
        const QVector<double> lab = labOf(sample);
        const NameAndType naming = nameAndTypeOf(cmykTargetOf(sample), grayNames);
        double deltaE = 0;
        if (!KaleonSDKWrapper::instance()->calculateDeltaE(referenceLabs.at(i), lab, deltaE))
            fail(__LINE__, QStringLiteral("error calculating DeltaE"));

        // An empty element stays open for attributes until the next element or end is written, so
        // all that describes this sample must come before the loop turns.
        xml.writeEmptyElement(QStringLiteral("Sample"));
        xml.writeAttribute(QStringLiteral("Id"), QStringLiteral("Sample.%1").arg(i));
        xml.writeAttribute(QStringLiteral("MeasurementConditionId"), kMeasurementConditionId);
        xml.writeAttribute(QStringLiteral("ReferenceId"), QStringLiteral("Reference.%1").arg(i));
        writeLab(xml, lab);
        xml.writeAttribute(QStringLiteral("Density"), QString());
        xml.writeAttribute(QStringLiteral("ColorbarIndex"), QString());
        writeSpectralAttributes(xml, sample);
        writeNameAndType(xml, naming);
        xml.writeAttribute(QStringLiteral("DeltaE"), generalNumber(deltaE));
        xml.writeAttribute(QStringLiteral("DotValue"), QString());
    }
    xml.writeEndElement();
    xml.writeEndElement(); // Measured

    writeEvaluation(xml);
    xml.writeEndElement(); // QualityReport
    xml.writeEndDocument();
    // The declaration by hand: the writer's own spells the encoding in capitals.
    while (document.startsWith('\n'))
        document.remove(0, 1);
    // A declaration must be the very first bytes of the file, hence the leading line breaks that
    // automatic formatting may put before the root are stripped beforehand.
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n") + document;
}

} // namespace

XMLIDEAllianceFile::XMLIDEAllianceFile(PrinterQAInfo* printerQAInfo, Logger* logger)
    : m_printerQAInfo(printerQAInfo)
    , m_logger(logger)
{
}

bool XMLIDEAllianceFile::saveFile(const QString& path, TestChartInfo* chart, IDEAllianceOptionsInfo* options)
{
    // The report is written only once it is complete, so a failed export keeps the old file.
    filesave::SaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    try {
        if (!m_printerQAInfo || !chart || !options)
            throw std::invalid_argument("missing report data");
        const QByteArray document = buildReport(*m_printerQAInfo, *chart, *options);
        // A short write counts as failed, like a commit that does not succeed; only a successful
        // commit puts the new report in place.
        if (file.write(document) != document.size() || !file.commit()) {
            if (m_logger)
                m_logger->error(VELQUOR_LOCATION, QStringLiteral("Unable to write to file: %1").arg(path));
            return false;
        }
        return true;
    } catch (const ReportFailure& failure) {
        // A patch that does not fit is logged as information with its position; other exceptions
        // are logged as errors.
        if (m_logger)
            m_logger->info(failure.text);
    } catch (...) {
        if (m_logger)
            m_logger->error(VELQUOR_LOCATION, QStringLiteral("Unknown error in XMLIDEAllianceFile::saveFile()"));
    }
    // Only the two handlers reach this point: the write is dropped and the existing file stays.
    file.cancelWriting();
    return false;
}

// Three cases by the number of inks: none is the substrate, one is a solid or tint of that ink,
// and more are an overprint named by their amounts. The text must keep its one comma, since
// nameAndTypeOf splits there.
QString XMLIDEAllianceFile::nameAndTypeForCmyk(const QVector<double>& cmyk)
{
    if (cmyk.size() != 4)
        return QString();
    int inked = 0;
    int inkedChannel = -1;
    for (int channel = 0; channel < 4; ++channel) {
        // Amounts under 0.01 count as no ink, so rounding noise does not turn a single ink into an
        // overprint. inkedChannel holds the last inked channel, which is the only one when the
        // count is 1.
        if (cmyk[channel] >= 0.01) {
            ++inked;
            inkedChannel = channel;
        }
    }
    if (inked == 0)
        return QStringLiteral("Substrate,Substrate");
    if (inked == 1) {
        static const char* const inkNames[] = { "Cyan", "Magenta", "Yellow", "Black" };
        // Above 99.99 is a solid and 99.99 itself still a tint: cyan 100 gives Cyan,Solid, cyan 25
        // gives Cyan,Tint.
        const QString type = cmyk[inkedChannel] > 99.99 ? QStringLiteral("Solid") : QStringLiteral("Tint");
        return QStringLiteral("%1,%2").arg(QLatin1String(inkNames[inkedChannel]), type);
    }
    QStringList texts;
    for (double value : cmyk) {
        // Whole amounts lose their decimals and others keep two: 50, 40.5, 40 and 0 give C50
        // M40.50 Y40 K0,Overprint.
        const bool fractional = std::ceil(value) > std::trunc(value);
        texts << (fractional ? QString::number(value, 'f', 2) : QString::number(qint64(value)));
    }
    return QStringLiteral("C%1 M%2 Y%3 K%4,Overprint").arg(texts[0], texts[1], texts[2], texts[3]);
}
