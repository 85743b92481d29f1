/*
 * Turns an XML chart layout into a TestChartInfo. Both loadFile forms meet in loadFrom, which runs
 * readFile: the bytes are read within a size limit, parsed into a flat PortavelXmlDocument, walked
 * by parseHeader and its page-by-page parseChartPage, and last sorted by
 * setUpPatchesInMeasureOrder. The page step sets m_emptySlotCount and the ordering step uses it,
 * so that order of calls must hold. A step that fails returns false and may leave a short reason
 * in m_reason or a whole sentence in m_refusal; loadFrom makes one refusal text of them for the
 * caller.
 */
#include "XMLPortavelFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QVector>
#include <QXmlStreamReader>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>

#include "CmykColorValue.h"
#include "DeviceColorValues.h"
#include "ExtraInkColorValues.h"
#include "FileSave/PlainFileQt.h"
#include "LargestChart.h"
#include "Logger.h"
#include "MeasurementDeviceNames.h"
#include "PatchCollection.h"
#include "RgbColorValue.h"
#include "XmlSafety/XmlSafety.h"

// The parsed file as a flat node list: node 0 is the document, the others are elements and the
// other nodes that count as a position among their siblings (comments, text, instructions).
// Flat, so that no depth of nesting reaches the stack.
struct PortavelXmlDocument {
    // A node left at its defaults stands for a comment, text or instruction: it has no name or
    // children, but takes a place in its parent's list.
    struct Node {
        bool element = false;
        QString name;
        // Qualified names and values, copied out of the reader's buffer, which they would
        // otherwise keep alive one copy per node.
        QVector<QPair<QString, QString>> attributes;
        QVector<int> children;
    };
    QVector<Node> nodes;

    // False with the reason when the text is no well-formed XML or holds more than the limits.
    bool tooManyPatches = false;
    // Why the text is no well-formed XML, as the user reads it; empty when it is.
    QString malformed;

    // Streams the tokens once and keeps its own stack of open nodes. On false, error holds the
    // text for a broken limit or a refused declaration, while malformed XML leaves error empty and
    // sets malformed; readFile tells the two apart by that.
    bool parse(const QByteArray& data, QString& error)
    {
        nodes.clear();
        malformed.clear();
        nodes.append(Node());
        // The last entry is the innermost open element and thus the parent of the next node. Node
        // 0 stays at the bottom, since the reader reports an end only for an element it has
        // started.
        QVector<int> open { 0 };
        QHash<QString, QString> names; // one copy of each element name
        int patches = 0;
        // Refused from the bytes: the reader would parse the whole subset, or compare each
        // attribute of a start tag with every other, before it said a word.
        error = xmlsafety::refusalOf(data);
        if (!error.isEmpty())
            return false;
        QXmlStreamReader reader(data);
        reader.setNamespaceProcessing(true);
        while (!reader.atEnd()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (xmlsafety::refuseDeclarations(reader)) {
                error = reader.errorString();
                return false;
            }
            const bool counted = token == QXmlStreamReader::StartElement || token == QXmlStreamReader::Comment
                || token == QXmlStreamReader::ProcessingInstruction || token == QXmlStreamReader::EntityReference
                || (token == QXmlStreamReader::Characters && !reader.isWhitespace());
            // The size includes the document node, so the limit counts the others: with a limit of
            // 10, ten nodes fit, and at the eleventh the size is 11 and the file is refused.
            if (counted && nodes.size() > XMLPortavelFile::kMaxNodes) {
                error = QStringLiteral("XML file holds more than %1 nodes").arg(XMLPortavelFile::kMaxNodes);
                return false;
            }
            switch (token) {
            case QXmlStreamReader::StartElement: {
                Node node;
                node.element = true;
                const QString name = reader.qualifiedName().toString();
                // A known name comes back as the stored string, whose text the node then shares.
                // The table stops at 256 names, so a file with countless different ones cannot
                // swell it; later names just keep their own copy.
                node.name = names.value(name, name);
                if (names.size() < 256 && !names.contains(name))
                    names.insert(name, name);
                // Each patchSpec counts wherever it stands, the one of the header included, and
                // the check comes before the node is stored.
                if (node.name == QLatin1String("patchSpec") && !LargestChart::holds(++patches)) {
                    tooManyPatches = true;
                    error = QStringLiteral("XML file holds more than %1 patches").arg(XMLPortavelFile::kMaxPatches);
                    return false;
                }
                const QXmlStreamAttributes attributes = reader.attributes();
                node.attributes.reserve(attributes.size());
                for (const QXmlStreamAttribute& attribute : attributes)
                    node.attributes.append(
                        qMakePair(attribute.qualifiedName().toString(), attribute.value().toString()));
                // Append first and link afterwards: the new node's index is the size less one, and
                // the parent must be read from open before the node itself is pushed there.
                nodes.append(node);
                nodes[open.last()].children.append(nodes.size() - 1);
                open.append(nodes.size() - 1);
                break;
            }
            case QXmlStreamReader::EndElement:
                open.removeLast();
                break;
            case QXmlStreamReader::Characters:
            case QXmlStreamReader::Comment:
            case QXmlStreamReader::ProcessingInstruction:
            case QXmlStreamReader::EntityReference:
                // Indentation between elements is no node of its own.
                if (!counted)
                    break;
                nodes.append(Node());
                nodes[open.last()].children.append(nodes.size() - 1);
                break;
            default:
                break;
            }
        }
        if (!reader.hasError())
            return true;
        QString said = reader.errorString();
        if (said.endsWith(QLatin1Char('.')))
            said.chop(1);
        malformed = QObject::tr("it is not well-formed XML (line %1: %2)").arg(reader.lineNumber()).arg(said);
        return false;
    }

    const Node& node(int index) const { return nodes.at(index); }
    // Takes -1 as well, so the result of a search can be passed on without a test. Names are
    // compared with case and prefix.
    bool isElement(int index, const char* name) const
    {
        return index >= 0 && nodes.at(index).element && nodes.at(index).name == QLatin1String(name);
    }
    // The first child node when it is an element of that name, else -1.
    int firstChildElement(int index, const char* name) const
    {
        // Only the very first child node is looked at: a comment or text in front of the element
        // gives -1 too.
        const QVector<int>& children = nodes.at(index).children;
        return !children.isEmpty() && isElement(children.first(), name) ? children.first() : -1;
    }
    // An absent attribute and an empty one both read as empty text; hasAttribute tells them apart.
    QString attribute(int index, const char* name) const
    {
        for (const auto& attribute : nodes.at(index).attributes) {
            if (attribute.first == QLatin1String(name))
                return attribute.second;
        }
        return QString();
    }
    bool hasAttribute(int index, const char* name) const
    {
        for (const auto& attribute : nodes.at(index).attributes) {
            if (attribute.first == QLatin1String(name))
                return true;
        }
        return false;
    }
};

namespace {

// The chart types run upward from here by channel count: 13 takes three values, 14 four, and so on
// to 18 with eight.
constexpr int kRgbVariableChart = 13;
constexpr double kMinimumPatchSize = 6.0;
constexpr float kDistancePaperEdgeToBar = 34.0f;

// A failed conversion leaves out as it was, so callers can set a default first and may ignore the
// result.
bool readDouble(const QString& text, double& out)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (ok)
        out = value;
    return ok;
}

bool readInt(const QString& text, int& out)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (ok)
        out = value;
    return ok;
}

// A device value of the chart type holding the numbers as they are; null for a count the type
// does not take.
ZVCT::ColorValue* deviceValueFor(int chartType, const QVector<double>& values)
{
    const int channels = chartType - kRgbVariableChart + 3;
    if (chartType < kRgbVariableChart || chartType > kRgbVariableChart + 5 || values.size() != channels)
        return nullptr;
    return deviceColorValueOf(values);
}

using PositionKey = QPair<int, QPair<int, int>>;

PositionKey positionKey(int page, int row, int column)
{
    return qMakePair(page, qMakePair(row, column));
}

// Puts the reason at the end of a sentence, so reasons start in lower case and carry no full stop.
QString notRead(const QString& path, const QString& reason)
{
    return QObject::tr("The file %1 is not read: %2.").arg(QFileInfo(path).fileName(), reason);
}

// A limit's own sentence ("The XML document ...: such a file is not read.") as the reason of one.
QString asReason(QString sentence)
{
    const QString tail = QStringLiteral(": such a file is not read.");
    if (sentence.endsWith(tail))
        sentence.chop(tail.size());
    else if (sentence.endsWith(QLatin1Char('.')))
        sentence.chop(1);
    // "A start tag" and "The XML document" go on in lower case; a word of capitals stays.
    const QString first = sentence.section(QLatin1Char(' '), 0, 0);
    // A single letter equals its own capital, so A needs the length test to be lowered; XML as the
    // first word has no small letter and stays.
    if (!sentence.isEmpty() && (first.size() == 1 || first != first.toUpper()))
        sentence[0] = sentence.at(0).toLower();
    return sentence;
}

QString shown(const QString& value)
{
    constexpr int kShown = 40;
    return QLatin1Char('"') + (value.size() > kShown ? value.left(kShown) + QStringLiteral("...") : value)
        + QLatin1Char('"');
}

// The first entry of the ascending list greater than after; INT_MAX when there is none.
int nextAfter(const QVector<int>& ascending, int after)
{
    const auto it = std::upper_bound(ascending.begin(), ascending.end(), after);
    return it == ascending.end() ? std::numeric_limits<int>::max() : *it;
}

} // namespace

XMLPortavelFile::XMLPortavelFile(const TestChartInfo& settings, Logger* logger)
    : m_logger(logger)
    , m_chart(settings)
{
}

void XMLPortavelFile::logError(const QString& location, const QString& text)
{
    if (m_logger)
        m_logger->error(location, text);
}

// The first reason stays. The innermost step speaks first and knows the cause best, so a later and
// more general refusal must not cover it.
void XMLPortavelFile::refuse(const QString& reason)
{
    if (m_reason.isEmpty())
        m_reason = reason;
}

bool XMLPortavelFile::loadFile(const QString& path)
{
    return loadFrom(nullptr, path);
}

bool XMLPortavelFile::loadFile(QFile& file, const QString& path)
{
    return loadFrom(&file, path);
}

bool XMLPortavelFile::loadFrom(QFile* opened, const QString& path)
{
    // An old text would win otherwise: refuse and the fallback below only fill an empty string.
    m_refusal.clear();
    m_reason.clear();
    // Within the limits a file may still ask for more memory than there is: that is a file not
    // read, not the end of the program.
    try {
        if (readFile(path, opened))
            return true;
    } catch (const std::bad_alloc&) {
        // This handler must stand before the one for std::exception, from which bad_alloc derives.
        // The reason is set directly and not through refuse, as lack of memory replaces whatever
        // was noted before.
        logError(VELQUOR_LOCATION, QStringLiteral("XML file needs more memory than is available"));
        logError(VELQUOR_LOCATION, QStringLiteral("XML file content error"));
        m_reason = QObject::tr("it needs more memory than is available");
    } catch (const std::exception& e) {
        logError(VELQUOR_LOCATION, QStringLiteral("XML file not read: %1").arg(QString::fromLocal8Bit(e.what())));
        logError(VELQUOR_LOCATION, QStringLiteral("XML file content error"));
        m_reason = QObject::tr("it could not be read (%1)").arg(QString::fromLocal8Bit(e.what()));
    }
    // Every refusal says why, and the page that handed the open on finds it there.
    if (m_refusal.isEmpty())
        m_refusal = notRead(path, m_reason.isEmpty() ? QObject::tr("it is no chart layout") : m_reason);
    if (opened)
        filesave::noteRefusal(*opened, m_refusal);
    return false;
}

bool XMLPortavelFile::readFile(const QString& path, QFile* opened)
{
    const QFileInfo info(path);
    if (!opened && !info.exists()) {
        logError(VELQUOR_LOCATION, QStringLiteral("XML file does not exist"));
        refuse(QObject::tr("it does not exist"));
        return false;
    }
    // Through the plain-file door: a FIFO or a device is refused at once, a file read at most whole.
    QByteArray bytes;
    PortavelXmlDocument document;
    QString limit;
    // An open file is read as it is. By path, anything but a regular file is NotPlain without
    // being opened at all.
    const filesave::PlainRead status = opened ? filesave::readPlainFile(*opened, kMaxFileSize, bytes)
        : info.isFile()                       ? filesave::readPlainFile(path, kMaxFileSize, bytes)
                                              : filesave::PlainRead::NotPlain;
    // Saved at once, as later calls may change errno before strerror is asked below.
    const int readError = errno;
    const bool read = status == filesave::PlainRead::Read;
    if (!read || !document.parse(bytes, limit)) {
        if (!limit.isEmpty())
            logError(VELQUOR_LOCATION, limit);
        // Patches over the limit have a sentence of their own and must be tested first, since
        // limit is filled in that case too.
        if (document.tooManyPatches)
            m_refusal = LargestChart::refusal(path);
        else if (read)
            m_refusal = notRead(path, limit.isEmpty() ? document.malformed : asReason(limit));
        else if (status == filesave::PlainRead::TooLarge)
            m_refusal = LargestChart::sizeRefusal(path, kMaxFileSize);
        else
            m_refusal = filesave::plainFileRefusal(status, path);
        if (m_refusal.isEmpty())
            m_refusal = notRead(path, QString::fromLocal8Bit(std::strerror(readError)));
        logError(VELQUOR_LOCATION, m_refusal);
        return false;
    }

    chartGeometryValid = false;
    int root = -1;
    // Comments and instructions may stand in front of the root element, so the first element is
    // searched and not the first node.
    for (int child : document.node(0).children) {
        if (document.node(child).element) {
            root = child;
            break;
        }
    }
    if (!document.isElement(root, "root")) {
        refuse(root < 0 ? QObject::tr("it holds no element")
                        : QObject::tr("its first element is %1, where a chart layout starts with root")
                              .arg(shown(document.node(root).name)));
        return false;
    }
    if (!parseHeader(document, root)) {
        logError(VELQUOR_LOCATION, QStringLiteral("Error calling parseHeader()"));
        return false;
    }
    // The first try expects each row to start at column 0, the second lets the last row start
    // after the empty slots. A failed try leaves m_chart alone, so the second works on the same
    // list.
    if (!setUpPatchesInMeasureOrder(false) && !setUpPatchesInMeasureOrder(true)) {
        logError(VELQUOR_LOCATION, QStringLiteral("Error calling setUpPatchesInMeasureOrder()"));
        refuse(QObject::tr("its patches' pages and places do not make one measuring order"));
        return false;
    }
    return true;
}

bool XMLPortavelFile::parseHeader(const PortavelXmlDocument& document, int rootNode)
{
    // Filled apart from m_chart and assigned at the end, so a header refused halfway leaves the
    // former chart.
    TestChartInfo chart;

    static const char* const spaceNames[] = { "rgb", "cmyk", "5color", "6color", "7color", "8color" };
    const QString colorSpace = document.attribute(rootNode, "colorSpace");
    int spaceIndex = -1;
    for (int i = 0; i < 6 && spaceIndex < 0; ++i) {
        // A part of the text is enough and the first hit wins: sRGB gives index 0 and type 13,
        // 7Color gives index 4 and type 17.
        if (colorSpace.contains(QLatin1String(spaceNames[i]), Qt::CaseInsensitive))
            spaceIndex = i;
    }
    if (spaceIndex < 0) {
        logError(VELQUOR_LOCATION, QStringLiteral("Unsupported color space"));
        refuse(QObject::tr("its colour space %1 is none a chart layout takes (RGB, CMYK, 5 to 8 colours)")
                   .arg(shown(colorSpace)));
        return false;
    }
    chart.setTestChartType(kRgbVariableChart + spaceIndex);
    chart.setColorSpace(spaceIndex);

    chart.setTitleString(document.hasAttribute(rootNode, "targetName") ? document.attribute(rootNode, "targetName")
                                                                       : QStringLiteral("PortavelChart"));

    // Minus one means not given and survives a failed readDouble; the geometry step below tests
    // for it.
    double width = -1, patchHeight = -1, patchWidth = -1, leftMargin = -1, spacing = -1, thickness = -1;
    int pages = -1;
    // The walk ends at pages, so header elements count only when they come before it.
    for (int child : document.node(rootNode).children) {
        if (!document.node(child).element)
            continue;
        if (document.isElement(child, "pages")) {
            pages = child;
            break;
        }
        if (document.isElement(child, "SarvelReference")) {
            int inkLimit = 0;
            readInt(document.attribute(child, "InkLimit"), inkLimit);
            // One hundred for each channel: 300 for RGB, 400 for CMYK, 800 for eight colours. A
            // higher limit is ignored.
            if (inkLimit <= 300 + 100 * spaceIndex)
                chart.setInkLimit(inkLimit);
        } else if (document.isElement(child, "basePageDescription")) {
            double margin = 0;
            if (readDouble(document.attribute(child, "topMargin"), margin))
                chart.setPrintMarginTop(margin);
            if (readDouble(document.attribute(child, "leftMargin"), margin))
                chart.setPrintMarginLeft(margin);
            if (readDouble(document.attribute(child, "bottomMargin"), margin))
                chart.setPrintMarginBottom(margin);
            if (readDouble(document.attribute(child, "rightMargin"), margin))
                chart.setPrintMarginRight(margin);
            const bool portrait
                = document.attribute(child, "Orientation").contains(QLatin1String("Portrait"), Qt::CaseInsensitive);
            chart.setPaperOrientation(portrait ? 0 : 1);
            readDouble(document.attribute(child, "Width"), width);
        } else if (document.isElement(child, "patchSpec")) {
            // The chart takes only sizes from 6 up, but the variable keeps a smaller one too,
            // which then rules out the geometry below.
            if (readDouble(document.attribute(child, "patchHeight"), patchHeight) && patchHeight >= kMinimumPatchSize)
                chart.setPatchSizeHeightValue(patchHeight);
            if (readDouble(document.attribute(child, "patchWidth"), patchWidth) && patchWidth >= kMinimumPatchSize)
                chart.setPatchSizeWidthValue(patchWidth);
            const QString instrument = document.attribute(child, "intendedInstrument");
            if (instrument.contains(QLatin1String("Sheetra"), Qt::CaseInsensitive)) {
                chart.setMeasurementDevice(MeasurementDeviceSheetra);
                chart.setTightMarginsEnabled(true);
                chart.setBarCodeEnabled(false);
            } else if (instrument.contains(QLatin1String("Vistrel Railvo"), Qt::CaseInsensitive)) {
                chart.setMeasurementDevice(MeasurementDeviceRailvo);
            } else {
                chart.setMeasurementDevice(MeasurementDeviceSpectrel);
            }
            const int configuration = document.firstChildElement(child, "TargetConfiguration");
            // From here on a missing level just ends the branch: the values read so far stay and
            // the header is still accepted.
            if (configuration < 0)
                continue;
            if (document.attribute(configuration, "DisplayName").endsWith(QLatin1String("XL"), Qt::CaseInsensitive)) {
                chart.setMeasurementDevice(MeasurementDeviceSheetraXL);
                chart.setTightMarginsEnabled(true);
                chart.setBarCodeEnabled(false);
            }
            const int design = document.firstChildElement(configuration, "DesignSettings");
            if (design < 0)
                continue;
            readDouble(document.attribute(design, "LeftMargin"), leftMargin);
            const int bar = document.firstChildElement(design, "AlignmentBar");
            if (bar < 0)
                continue;
            readDouble(document.attribute(bar, "Spacing"), spacing);
            readDouble(document.attribute(bar, "Thickness"), thickness);
        }
    }
    if (pages < 0) {
        refuse(QObject::tr("it describes no pages"));
        return false;
    }

    QVector<int> rowsPerPage;
    QList<ZVCT::Patch> patches;
    for (int page : document.node(pages).children) {
        if (!document.isElement(page, "targetPage"))
            continue;
        int storedRows = 0;
        int totalPatches = 0;
        if (!parseChartPage(document, page, rowsPerPage.size() + 1, chart, patches, storedRows, totalPatches)) {
            logError(VELQUOR_LOCATION, QStringLiteral("Error parsing Portavel XML page"));
            return false;
        }
        rowsPerPage.append(storedRows);
    }
    chart.setRowsPerPage(rowsPerPage);
    chart.setPatches(patches, ZVCT::groupCore);
    // The row count is that of the first page, while the column count was set by each page in turn
    // and so is that of the last.
    if (!rowsPerPage.isEmpty())
        chart.setNumberPatchRows(rowsPerPage.first());
    chart.setNumberPatchPages(rowsPerPage.size());

    const float w = float(patchWidth), h = float(patchHeight), lm = float(leftMargin);
    const float t = float(thickness), s = float(spacing);
    // A measure that was not given is still -1 and fails here; the load goes on without geometry.
    if (t >= 0 && s >= 0 && lm >= 0 && float(width) >= 0 && w >= float(kMinimumPatchSize)
        && h >= float(kMinimumPatchSize)) {
        const float columns = float(chart.numberPatchColumns());
        chartGeometryValid = true;
        chartGeometry.numberOfRows = chart.numberPatchRows();
        chartGeometry.numberOfColumns = chart.numberPatchColumns();
        // Example with left margin 10 and 20 columns of width 8: the bar is 160 wide, the chart
        // 180, the marker lies at 170 and the marker-to-patch distance is 5 + 4 = 9.
        chartGeometry.chartSizeX = 2 * lm + columns * w;
        chartGeometry.barSizeX = columns * w;
        chartGeometry.barSizeY = t;
        chartGeometry.distancePaperEdgeToBar = kDistancePaperEdgeToBar;
        // From the middle of the bar to the middle of the first row: half a patch, half the bar
        // and the gap. Height 8, thickness 2 and spacing 3 give 4 + 1 + 3 = 8.
        chartGeometry.distanceBarToFirstLine = 0.5f * h + (0.5f * t + s);
        chartGeometry.markerDistance = columns * w + lm;
        chartGeometry.patchSizeX = w;
        chartGeometry.patchSizeY = h;
        chartGeometry.markerPatchDistance = 0.5f * lm + 0.5f * w;
    }

    m_chart = chart;
    return true;
}

// Reads one page's grid and patches, appending to the list all pages share. storedRows, the
// chart's column count and m_emptySlotCount are set before the patches are read, so a page with
// none still counts.
bool XMLPortavelFile::parseChartPage(const PortavelXmlDocument& document, int pageNode, int ordinal,
    TestChartInfo& chart, QList<ZVCT::Patch>& patches, int& storedRows, int& totalPatches)
{
    int rows = 0, columns = 0, pageIndex = 0;
    const auto noNumber = [&](const char* name) {
        logError(
            VELQUOR_LOCATION, QStringLiteral("Error converting -%1- in parseChartPage()").arg(QLatin1String(name)));
        refuse(QObject::tr("its page %1 gives %2 as its %3, where a whole number belongs")
                   .arg(ordinal)
                   .arg(shown(document.attribute(pageNode, name)), QLatin1String(name)));
        return false;
    };
    if (!readInt(document.attribute(pageNode, "totalPatches"), totalPatches))
        return noNumber("totalPatches");
    const bool rowPriority
        = document.attribute(pageNode, "Priority").contains(QLatin1String("Row"), Qt::CaseInsensitive);
    if (!readInt(document.attribute(pageNode, "Rows"), rows))
        return noNumber("Rows");
    if (!readInt(document.attribute(pageNode, "Columns"), columns))
        return noNumber("Columns");
    if (!readInt(document.attribute(pageNode, "index"), pageIndex))
        return noNumber("index");

    // Column priority turns the grid by a quarter.
    const int R = rowPriority ? rows : columns;
    // Rows 10 and Columns 20 make R 10 and C 20 with row priority, but R 20 and C 10 without it.
    const int C = rowPriority ? columns : rows;
    const qint64 emptySlots = qint64(R) * C - totalPatches;
    if (emptySlots < std::numeric_limits<int>::min() || emptySlots > std::numeric_limits<int>::max()) {
        // A grid no file of this format can mean: its slot count does not even fit the counters.
        logError(VELQUOR_LOCATION, QStringLiteral("Error converting -Rows- in parseChartPage()"));
        refuse(QObject::tr("its page %1 asks for a grid of %2 x %3 places for %4 patches, which no chart is")
                   .arg(ordinal)
                   .arg(rows)
                   .arg(columns)
                   .arg(totalPatches));
        return false;
    }
    chart.setNumberPatchColumns(C);
    storedRows = R;
    m_emptySlotCount = int(emptySlots);
    if (totalPatches <= 0)
        return true;

    const QVector<int>& children = document.node(pageNode).children;
    // Child nodes are counted, not patches: a comment among the first totalPatches nodes uses up a
    // turn, and the count check at the end then refuses the page.
    const int visited = std::min(totalPatches, int(children.size()));
    int appended = 0;
    int down = 0, across = 1, height = R;
    int along = 0, line = 0;
    for (int j = 0; j < visited; ++j) {
        const int node = children.at(j);
        if (!document.isElement(node, "patchSpec"))
            continue;

        int row = 0, column = 0;
        if (rowPriority) {
            if (down < height) {
                ++down;
            } else {
                // Columns fill from top to bottom, and the empty slots shorten the last columns by
                // one each. Three rows, four columns and 10 patches leave 2 slots: columns 1 and 2
                // take three patches, after which height drops and columns 3 and 4 take two.
                if (across == C - m_emptySlotCount)
                    --height;
                ++across;
                down = 1;
            }
            row = down - 1;
            column = across - 1;
        } else {
            // Rows fill from right to left here. With C at 10 the first patch gets column 9, the
            // tenth column 0 and the eleventh row 1, column 9; a short last row therefore leaves
            // its lowest columns empty.
            if (along >= C) {
                ++line;
                along = 1;
            } else {
                ++along;
            }
            row = line;
            column = C - along;
        }

        ZVCT::Patch patch;
        ZVCT::PatchLocation& location = patch.location();
        location.page = pageIndex;
        location.row = row;
        location.column = column;
        int sampleId = -1;
        // A missing, unreadable or negative Patch_ID falls back to the place in the page counted
        // from 1.
        location.sampleId = readInt(document.attribute(node, "Patch_ID"), sampleId) && sampleId >= 0 ? sampleId : j + 1;
        patch.setPatchNumber(j);

        QVector<double> values;
        const QStringList numbers
            = document.attribute(node, "deviceValues").split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString& number : numbers) {
            double value = 0;
            if (!readDouble(number, value)) {
                refuse(QObject::tr("patch %1 of its page %2 has the device value %3, which is no number")
                           .arg(appended + 1)
                           .arg(ordinal)
                           .arg(shown(number)));
                return false;
            }
            values.append(value);
        }
        ZVCT::ColorValue* target = deviceValueFor(chart.testChartType(), values);
        if (!target) {
            logError(VELQUOR_LOCATION, QStringLiteral("Unsupported color space in parseChartPage()"));
            refuse(QObject::tr("patch %1 of its page %2 has %3 device values, where its colour space takes %4")
                       .arg(appended + 1)
                       .arg(ordinal)
                       .arg(values.size())
                       .arg(chart.testChartType() - kRgbVariableChart + 3));
            return false;
        }
        patch.addTargetColor(target);
        patches.append(patch);
        ++appended;
    }
    if (appended < totalPatches) {
        logError(VELQUOR_LOCATION, QStringLiteral("Unequal patch count in parseChartPage()"));
        refuse(QObject::tr("its page %1 says it holds %2 patches, but describes %3")
                   .arg(ordinal)
                   .arg(totalPatches)
                   .arg(appended));
        return false;
    }
    return true;
}

// Rebuilds the patch list page by page, row by row and column by column from the stored positions.
// It succeeds only when each patch is reached: a gap in front of later patches, two patches on one
// place or a page number outside 1 to the page count leaves the sizes unequal, and m_chart then
// keeps its list.
bool XMLPortavelFile::setUpPatchesInMeasureOrder(bool lastRowAfterEmptySlots)
{
    // Instruments in this range of the enumeration keep the order of the file.
    const int kind = m_chart.measurementDevice();
    if (kind >= MeasurementDeviceSheetra && kind <= MeasurementDeviceSheetra2XL)
        return true;

    const QList<ZVCT::Patch>& list = m_chart.patches();
    const int n = list.size();
    const int C = m_chart.numberPatchColumns();
    const int pageCount = m_chart.numberPatchPages();
    qint64 totalRows = 0;
    for (int rows : m_chart.rowsPerPage())
        totalRows += rows;

    // Each pass scans the list from its start for the patch at the running position; on the way,
    // once the row is full, the first other patch of the page moves the position to the next row.
    // The indexes below answer a pass without walking the list.
    QHash<int, QVector<int>> byPage;
    QHash<PositionKey, QVector<int>> byPosition;
    // The index i rises, so each index list ascends, as nextAfter needs.
    for (int i = 0; i < n; ++i) {
        const ZVCT::PatchLocation& location = list.at(i).location();
        byPage[location.page].append(i);
        byPosition[positionKey(location.page, location.row, location.column)].append(i);
    }
    const QVector<int> none;

    QList<ZVCT::Patch> result;
    // Counts row changes over all pages and is not reset, so that it can be held against
    // totalRows.
    qint64 rowCounter = 0;
    for (int page = 1; page <= pageCount && n > 0; ++page) {
        const QVector<int>& pagePatches = byPage.contains(page) ? byPage[page] : none;
        if (pagePatches.isEmpty())
            continue;
        int row = 0;
        int column = 0;
        for (int pass = 0; pass < n && result.size() <= n; ++pass) {
            bool found = false;
            bool moved = false;
            int position = -1;
            // Imitates the scan within one pass: position is the list index reached so far, and
            // only later indexes may match.
            for (;;) {
                const auto at = byPosition.constFind(positionKey(page, row, column));
                const int match
                    = at == byPosition.constEnd() ? std::numeric_limits<int>::max() : nextAfter(at.value(), position);
                if (column >= C) {
                    const int other = nextAfter(pagePatches, position);
                    // The row is full and another patch of the page comes first in the list: the
                    // position moves to the next row, and the scan goes on behind that patch.
                    if (other < match) {
                        ++row;
                        ++rowCounter;
                        column = 0;
                        // Only the last row of the whole chart starts late. One page with 5 rows
                        // and 3 empty slots: after four changes rowCounter is 4, which is 5 - 1,
                        // and the row begins at column 3.
                        if (lastRowAfterEmptySlots && rowCounter == totalRows - 1)
                            column = m_emptySlotCount;
                        moved = true;
                        position = other;
                        continue;
                    }
                }
                if (match == std::numeric_limits<int>::max())
                    break;
                result.append(list.at(match));
                ++column;
                found = true;
                break;
            }
            // A pass that neither found nor moved leaves the state as it was: so would every later one.
            if (!found && !moved)
                break;
        }
    }
    if (result.size() != n)
        return false;
    m_chart.setPatches(result, ZVCT::groupCore);
    return true;
}
