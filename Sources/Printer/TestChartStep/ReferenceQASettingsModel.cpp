/*
 * Builds the control wedges of printer QA, recognises a wedge by its CMYK targets and pairs it
 * with reference measurements. The target tables are read once from the resources; wedgePatches
 * turns them into patches both for setting a wedge up and for recognising one. setControlWedgeType
 * lays out the model's own wedge chart and copies the result into the shared chart, which other
 * pages see. Pairing needs patches in both the wedge and the reference chart; it puts the
 * reference's measured colours on the wedge patches with matching targets, while m_qaInfo keeps
 * type, measured patches and file name.
 */
#include "ReferenceQASettingsModel.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>
#include <QTextStream>
#include <QVector>

#include <cmath>

#include "CGATSHeaderInfo.h"
#include "FileSave/PlainFileQt.h"
#include "CGATSTargetTable.h"
#include "CmykColorValue.h"
#include "DataAnalysisModel.h"
#include "ColorValue.h"
#include "MainLog.h"
#include "MeasuredColorValue.h"
#include "MeasurementModel.h"
#include "PatchTargetMatch.h"
#include "PrinterQAInfo.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"
#include "WedgeResources.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"
#include "WorkspaceUtilities.h"

namespace {

// A wedge of fewer patches does not tell a print's quality.
constexpr int kMinimumWedgePatches = 46;
// Misses logged one by one before a single summary line.
constexpr int kLoggedMisses = 10;

using Table = QVector<QVector<double>>;

// The built-in target tables of the compiled wedges, read once from the wedge resources; a table
// that cannot be read is missing (its wedges are unavailable), with one line.
const QMap<QString, Table>& targetTables()
{
    // A static local is initialised once, so a failed read is kept as well and is not tried again
    // while the program runs.
    static const QMap<QString, Table> tables = [] {
        QMap<QString, Table> read;
        ensureWedgeResources();
        QFile file(QStringLiteral(":/q5g2style/printerqa/ControlWedgeTargets.txt"));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            mainLog()->error(VELQUOR_LOCATION, QStringLiteral("The control wedges' target tables cannot be read."));
            return read;
        }
        QTextStream in(&file);
        QString name;
        int expected = 0;
        Table table;
        // Files the table collected so far if it has the announced number of patches. Before the
        // first header the name is empty and there is nothing to file.
        const auto close = [&] {
            if (name.isEmpty())
                return;
            if (table.size() == expected)
                read.insert(name, table);
            else
                mainLog()->error(VELQUOR_LOCATION,
                    QStringLiteral("The control wedge table %1 holds %2 patches, not %3; its wedges are unavailable.")
                        .arg(name)
                        .arg(table.size())
                        .arg(expected));
        };
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            if (line.startsWith(QLatin1Char('['))) {
                close();
                // A header line gives name and count: for "[abc] 3" the bracket is at 4, so mid(1,
                // 3) yields "abc" and the rest yields 3.
                const int end = line.indexOf(QLatin1Char(']'));
                name = line.mid(1, end - 1);
                expected = line.mid(end + 1).trimmed().toInt();
                table.clear();
                continue;
            }
            const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            QVector<double> cmyk;
            for (const QString& part : parts)
                cmyk << part.toDouble();
            // A line without exactly four values is left out, so the count no longer fits and
            // close() rejects the whole table instead of shifting its patches.
            if (cmyk.size() == 4)
                table << cmyk;
        }
        // The last table has no header after it to close it.
        close();
        return read;
    }();
    return tables;
}

// Keyed by wedge type. The geometry comes from the file of type 5; wedgeGeometry spells out those
// of 2, 3, 4 and 14 itself.
struct ReferenceTables {
    QMap<int, Table> tables;
    ChartGeometry p2pGeometry;
};

// The CGATS tables of the sheet-fed charts (3, 4, 5) and the Japan Color proof charts (13, 14),
// read once; a table that does not read or holds another count is missing, with one line.
const ReferenceTables& referenceTables()
{
    static const ReferenceTables read = [] {
        ReferenceTables out;
        ensureWedgeResources();
        // The types listed here and in isReferenceTableType must agree, since wedgePatches looks
        // for a type here on that function's word.
        const struct {
            int type;
            const char* file;
            int count;
        } sources[] = {
            { 3, "IDEAlliance tc2011_R_Sheetra.txt", 1650 },
            { 4, "IT874R.txt", 1617 },
            { 5, "P2P25X_2009.txt", 300 },
            { 13, "JapanColorProofRailvo.txt", 1674 },
            { 14, "JapanColorProofSheetra.txt", 1680 },
        };
        for (const auto& source : sources) {
            const QString path = QStringLiteral(":/q5g2style/printerqa/") + QLatin1String(source.file);
            ChartGeometry geometry;
            const QList<QVector<double>> table = ReferenceQASettingsModel::loadReferenceTable(path, geometry);
            // An unreadable file gives an empty table and is caught by the same test. The count
            // matters because masks and page layouts address patches by position.
            if (table.size() != source.count) {
                mainLog()->error(VELQUOR_LOCATION,
                    QStringLiteral("The control wedge table %1 holds %2 patches, not %3; its wedges are unavailable.")
                        .arg(path)
                        .arg(table.size())
                        .arg(source.count));
                continue;
            }
            out.tables.insert(source.type, table.toVector());
            if (source.type == 5)
                out.p2pGeometry = geometry;
        }
        return out;
    }();
    return read;
}

bool isReferenceTableType(int type)
{
    return type == 3 || type == 4 || type == 5 || type == 13 || type == 14;
}

// The compiled table of a wedge type; empty for the types of the CGATS tables.
QString tableName(int type)
{
    // Types that share a name have the same targets and cannot be told apart by colour: 1 and 2,
    // or 11 and 12, differ in the instrument they are set up for.
    switch (type) {
    case 0:
        return QStringLiteral("strip2009");
    case 1:
    case 2:
        return QStringLiteral("wedge2013");
    case 6:
        return QStringLiteral("wedge46a");
    case 7:
        return QStringLiteral("wedge46b");
    case 8:
    case 9:
        return QStringLiteral("v3");
    case 10:
        return QStringLiteral("v3lfp");
    case 11:
    case 12:
        return QStringLiteral("japanstrip");
    default:
        return QString();
    }
}

QList<ZVCT::Patch> buildWedgePatchList(const Table& table)
{
    QList<ZVCT::Patch> out;
    for (const QVector<double>& cmyk : table) {
        ZVCT::Patch patch;
        // Every patch gets a colour value object of its own, so two lists built from one table
        // share none.
        patch.addTargetColor(new ZVCT::CmykColorValue(cmyk));
        out << patch;
    }
    return out;
}

QSet<int> range(int first, int last)
{
    // Both ends belong to the set; range(1657, 1670) has 14 members.
    QSet<int> set;
    for (int i = first; i <= last; ++i)
        set << i;
    return set;
}

// The five masks of the two Japan Color proof charts.
const QMap<int, QSet<int>>& masksOf(int type)
{
    // The numbers are positions in the patch list, counted from 0. Mask 0 holds the patches left
    // out when the chart is matched: 35 of 1674 here and 41 of 1680 in the other chart, which
    // leaves 1639 to match in both.
    static const QMap<int, QSet<int>> railvo = [] {
        QMap<int, QSet<int>> m;
        m[0] = { 52, 106, 160, 214, 268, 322, 376, 430, 484, 538, 592, 646, 700, 754, 808, 862, 916, 970, 1024, 1078,
            1132, 1186, 1240, 1241, 1294, 1295, 1348, 1349, 1402, 1403, 1457, 1511, 1565, 1619, 1673 };
        m[1] = { 215, 323, 431, 621 };
        m[2] = { 831 };
        // Gives 53, 107 and so on up to 53 + 54 * 21 = 1187, 22 positions. The arithmetic binds
        // tighter than <<, so each sum is inserted whole.
        for (int k = 0; k <= 21; ++k)
            m[3] << 53 + 54 * k;
        m[4] = { 863, 755, 647 };
        return m;
    }();
    static const QMap<int, QSet<int>> sheetra = [] {
        QMap<int, QSet<int>> m;
        m[0] = range(1621, 1656) + QSet<int> { 1671, 1673, 1675, 1677, 1679 };
        m[1] = { 1504, 1539, 1574, 1609 };
        m[2] = { 666 };
        m[3] = QSet<int> { 1617, 1618, 1619, 1620, 1672, 1674, 1676, 1678 } + range(1657, 1670);
        // Also 22 positions, 8 listed and 14 from the range. The masks may overlap: the three of
        // mask 4 lie within mask 3, as they do in the other chart.
        m[4] = { 1663, 1665, 1667 };
        return m;
    }();
    // A static empty map, so the returned reference stays valid for types without masks.
    static const QMap<int, QSet<int>> none;
    return type == 13 ? railvo : type == 14 ? sheetra : none;
}

QString targetText(const ZVCT::Patch& patch)
{
    // Used for the log line of a patch that was not found; a patch without a CMYK target gives an
    // empty text.
    ZVCT::ColorValue* value = nullptr;
    if (!patch.targetColor(kZVColorSpaceCMYK, value) || !value)
        return QString();
    QStringList coordinates;
    for (double c : value->coordinates())
        coordinates << QString::number(c);
    return coordinates.join(QLatin1Char(' '));
}

WorkFlow* activeWorkflow()
{
    // Turns an exception from getInstance into a null pointer, so callers get by with one test and
    // a wedge can be set up without a workflow.
    try {
        return WorkFlow::getInstance();
    } catch (...) {
        return nullptr;
    }
}

} // namespace

// The wedge and reference charts belong to the model. Wrapper, shared chart and QA info are passed
// in and may be null; the methods test them before use.
ReferenceQASettingsModel::ReferenceQASettingsModel(
    TestChartWrapper* wrapper, TestChartInfo* sharedChart, PrinterQAInfo* qaInfo, QObject* parent)
    : QObject(parent)
    , m_wrapper(wrapper)
    , m_sharedChart(sharedChart)
    , m_qaInfo(qaInfo)
    , m_wedgeChart(std::make_unique<TestChartInfo>())
    , m_referenceChart(std::make_unique<TestChartInfo>())
{
    m_wedgeChart->setDefaults();
    m_wedgeChart->setColorSpace(1);
    // Reading both sets now puts their error lines in the log when the model is made, not at the
    // first choice of a wedge.
    targetTables();
    referenceTables();
}

QList<QVector<double>> ReferenceQASettingsModel::loadReferenceTable(const QString& path, ChartGeometry& geometry)
{
    CGATSHeaderInfo header;
    const QList<QVector<double>> table = readCgatsCmykTable(path, &header);
    // The caller's geometry is replaced just when the table has patches and the header brought its
    // info line; otherwise it keeps its value.
    if (!table.isEmpty() && header.hasInfoLine) {
        ChartGeometry read;
        read.numberOfRows = header.numberOfRows;
        read.numberOfColumns = header.numberOfColumns;
        read.chartSizeX = header.chartSizeX;
        read.barSizeX = header.barSizeX;
        read.barSizeY = header.barSizeY;
        read.distancePaperEdgeToBar = header.distancePaperEdgeToBar;
        read.distBarToFirstLine = header.distBarToFirstLine;
        read.markersDistance = header.markersDistance;
        read.patchSizeX = header.patchSizeX;
        read.patchSizeY = header.patchSizeY;
        read.markerPatchDistance = header.markerPatchDistance;
        geometry = read;
    }
    return table;
}

// In the entries written out here the numbers depend on each other: barSizeX is columns times
// patchSizeX (28 * 6 = 168, 33 * 6 = 198, 24 * 6 = 144) and markersDistance is chartSizeX less
// distBarToFirstLine (191 - 12 = 179, 168 - 13 = 155). Change them together.
ChartGeometry ReferenceQASettingsModel::wedgeGeometry(int type)
{
    ChartGeometry geometry;
    switch (type) {
    case 2:
        geometry.numberOfRows = 3;
        geometry.numberOfColumns = 28;
        geometry.chartSizeX = 191;
        geometry.barSizeX = 168;
        geometry.barSizeY = 6;
        geometry.distancePaperEdgeToBar = 35;
        geometry.distBarToFirstLine = 12;
        geometry.markersDistance = 179;
        geometry.patchSizeX = 6;
        geometry.patchSizeY = 6;
        geometry.markerPatchDistance = 8.5f;
        break;
    case 3:
    case 4:
        // The sheet-fed geometry; TC2011 has 50 rows, IT8.7/4 49.
        geometry.numberOfRows = type == 3 ? 50 : 49;
        geometry.numberOfColumns = 33;
        geometry.chartSizeX = 221;
        geometry.barSizeX = 198;
        geometry.barSizeY = 6;
        geometry.distancePaperEdgeToBar = 35;
        geometry.distBarToFirstLine = 12;
        geometry.markersDistance = 209;
        geometry.patchSizeX = 6;
        geometry.patchSizeY = 6;
        geometry.markerPatchDistance = 8.5f;
        break;
    case 5:
        // Taken from the header of the type's own table; still a default geometry if that table
        // was not read.
        geometry = referenceTables().p2pGeometry;
        break;
    case 14:
        // Describes one of the chart's two pages: 35 * 24 = 840 patches, half of 1680.
        geometry.numberOfRows = 35;
        geometry.numberOfColumns = 24;
        geometry.chartSizeX = 168;
        geometry.barSizeX = 144;
        geometry.barSizeY = 8;
        geometry.distancePaperEdgeToBar = 34;
        geometry.distBarToFirstLine = 13;
        geometry.markersDistance = 155;
        geometry.patchSizeX = 6;
        geometry.patchSizeY = 6;
        geometry.markerPatchDistance = 8.5f;
        break;
    default:
        break;
    }
    return geometry;
}

ReferenceQASettingsModel::~ReferenceQASettingsModel() = default;

int ReferenceQASettingsModel::controlWedgeType() const
{
    return m_qaInfo ? m_qaInfo->controlWedgeType : -1;
}

QList<ZVCT::Patch> ReferenceQASettingsModel::wedgePatches(int type)
{
    // Builds a new list at each call, so callers may change it. An unknown type or a table that
    // was not read gives an empty list, which callers take as not available.
    if (isReferenceTableType(type))
        return buildWedgePatchList(referenceTables().tables.value(type));
    const QString name = tableName(type);
    return name.isEmpty() ? QList<ZVCT::Patch>() : buildWedgePatchList(targetTables().value(name));
}

QSet<int> ReferenceQASettingsModel::patchIndexMask(int type, int kind)
{
    return masksOf(type).value(kind);
}

bool ReferenceQASettingsModel::targetsEqualInOrder(const QList<ZVCT::Patch>& patches, const QList<ZVCT::Patch>& table)
{
    // Compares position by position and without tolerance, where matchWedgeToReference accepts any
    // order. That makes the order of the patches count when type 10 is tested before type 8.
    if (patches.size() != 72 || table.size() != 72)
        return false;
    for (int i = 0; i < 72; ++i) {
        ZVCT::ColorValue* a = nullptr;
        ZVCT::ColorValue* b = nullptr;
        if (!patches[i].targetColor(kZVColorSpaceCMYK, a) || !a || !table[i].targetColor(kZVColorSpaceCMYK, b) || !b)
            return false;
        const QVector<double> x = a->coordinates();
        const QVector<double> y = b->coordinates();
        if (x.size() != 4 || y.size() != 4 || x != y)
            return false;
    }
    return true;
}

bool ReferenceQASettingsModel::findPatchByTarget(
    const QList<ZVCT::Patch>& patches, const ZVCT::Patch& patch, ZVCT::Patch& found)
{
    // The namespace is needed: inside the class the plain name would find this method, and it
    // would call itself.
    return ZVCT::findPatchByTarget(patches, patch, found);
}

// Changes the wedge in place, patch by patch, so on false some patches may already carry new
// values; callers pass a copy. Of the skipped hash just the keys count. True means that each patch
// not skipped found a partner.
bool ReferenceQASettingsModel::matchWedgeToReference(
    QList<ZVCT::Patch>& wedge, const QList<ZVCT::Patch>& reference, const QHash<int, int>& skipped)
{
    int considered = 0;
    for (int i = 0; i < wedge.size(); ++i)
        considered += skipped.contains(i) ? 0 : 1;
    // Counted after the skipped patches are taken off: 46 pass, 45 do not, and a proof chart with
    // its 1639 passes.
    if (considered < kMinimumWedgePatches) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Control wedge (%1 patches) is smaller than the minimum required (%2 patches).")
                .arg(considered)
                .arg(kMinimumWedgePatches));
        return false;
    }
    // The shared rule (within 0.1 per channel, the first in list order), bucketed once.
    const ZVCT::TargetIndex index(reference);
    int misses = 0;
    for (int i = 0; i < wedge.size(); ++i) {
        if (skipped.contains(i))
            continue;
        ZVCT::ColorValue* target = nullptr;
        if (!wedge[i].targetColor(kZVColorSpaceCMYK, target) || !target) {
            mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Target is not CMYK."));
            return false;
        }
        const int partner = index.find(wedge[i]);
        if (partner < 0) {
            // A foreign chart of a proof chart's size would miss every patch: the first few say
            // which, a summary the rest.
            if (++misses > kLoggedMisses)
                continue;
            mainLog()->info(QStringLiteral("%1: %2. Control wedge patch not found in reference. Target: %3.")
                                .arg(QStringLiteral("ReferenceQASettingsModel::matchWedgeToReference"))
                                .arg(misses)
                                .arg(targetText(wedge[i])));
            continue;
        }
        // Target and position stay the wedge's own. Several wedge patches with one target all
        // receive the values of the same reference patch.
        const ZVCT::Patch& source = reference[partner];
        // The reference side holds the reference's values only: a measurement left beside them
        // would be compared with itself in the condition the reference lacks.
        wedge[i].clearMeasurements();
        for (int m = 0; m < source.measuredColors().size(); ++m) {
            ZVCT::MeasuredColorValue* measured = nullptr;
            // A copy of the colour, so wedge and reference do not share the object.
            if (source.measuredColorByIndex(static_cast<unsigned long>(m), measured) && measured)
                wedge[i].setMeasuredColor(new ZVCT::MeasuredColorValue(*measured));
        }
    }
    if (misses > kLoggedMisses)
        mainLog()->info(QStringLiteral("%1: %2 control wedge patches not found in reference.")
                            .arg(QStringLiteral("ReferenceQASettingsModel::matchWedgeToReference"))
                            .arg(misses));
    return misses == 0;
}

// Gives WorkflowPages its way to a model's reference chart and to the index masks. The second
// function ignores the model, as the masks depend on the wedge type alone.
void installReferenceQAChartSource()
{
    WorkflowPages::setReferenceChartSource(
        [](const ReferenceQASettingsModel* model) { return model->referenceChart(); });
    WorkflowPages::setPatchIndexMaskSource([](const ReferenceQASettingsModel*, int wedge, int subset) {
        return ReferenceQASettingsModel::patchIndexMask(wedge, subset);
    });
}

int ReferenceQASettingsModel::identifyControlWedge(const QList<ZVCT::Patch>& patches, MeasurementDevice device)
{
    // Matching clears the measurements of the patches it finds, so it works on a copy. Targets are
    // left as they are, which lets one copy serve several attempts.
    QList<ZVCT::Patch> copy = patches;
    const auto matches = [&](int type, const QHash<int, int>& skip = {}) {
        const QList<ZVCT::Patch> table = wedgePatches(type);
        return !table.isEmpty() && matchWedgeToReference(copy, table, skip);
    };
    const int d = int(device);
    // The number of patches narrows the choice; colours and, where two types share a table, the
    // instrument decide the rest.
    switch (patches.size()) {
    case 46:
        return matches(6) ? 6 : -1;
    case 54:
        if (matches(0))
            return 0;
        // Types 11 and 12 have the same table, so the instrument number tells them apart: 0 and 1
        // give 11, 2 and 3 give 12.
        if ((d == 0 || d == 1) && matches(11))
            return 11;
        if ((d == 2 || d == 3) && matches(12))
            return 12;
        return matches(6) ? 7 : -1;
    case 72:
        // The strict test in order has to come first, because the one for type 8 does not look at
        // the order and could accept a wedge of type 10.
        if (targetsEqualInOrder(patches, wedgePatches(10)))
            return 10;
        return matches(8) ? 8 : -1;
    case 84:
        // One table for two types again: instruments 0 to 3 mean type 1, 5 to 8 type 2. Matching
        // colours with any other instrument, such as 4, remain unidentified.
        if (!matches(1))
            return -1;
        if (d >= 0 && d <= 3)
            return 1;
        if (d >= 5 && d <= 8)
            return 2;
        return -1;
    case 300:
        return matches(5) ? 5 : -1;
    case 1617:
        return matches(4) ? 4 : -1;
    case 1650:
        return matches(3) ? 3 : -1;
    case 1674:
    case 1680: {
        const int type = patches.size() == 1674 ? 13 : 14;
        QHash<int, int> skip;
        // The positions of mask 0 are skipped, so differences in those patches do not keep a proof
        // chart from being recognised.
        for (int index : patchIndexMask(type, 0))
            skip.insert(index, index);
        return matches(type, skip) ? type : -1;
    }
    default:
        return -1;
    }
}

// Clears what belonged to the wedge before, then lays out the new one and tells the listeners
// last. keepDevice leaves the instrument of both charts as it is; everything else is set all the
// same.
void ReferenceQASettingsModel::setControlWedgeType(int type, bool keepDevice)
{
    if (WorkFlow* workflow = activeWorkflow()) {
        workflow->removeMeasurementCondition(1);
        workflow->removeMeasurementCondition(0);
        workflow->clearMismatchWarning();
    }
    m_referenceChart->setDefaults();
    m_wedgeChart->setDefaults();
    // The colour space is set again after each setDefaults, as in the constructor, because the
    // wedge chart has to be CMYK.
    m_wedgeChart->setColorSpace(1);
    if (m_qaInfo)
        m_qaInfo->controlWedgeType = type;
    if (m_sharedChart) {
        m_sharedChart->setPaperOrientation(1);
        m_sharedChart->setPrintMarginTop(0);
        m_sharedChart->setPrintMarginBottom(0);
        m_sharedChart->setPrintMarginLeft(0);
        m_sharedChart->setPrintMarginRight(0);
        m_sharedChart->setDefaultMeasurementCondition(-1);
        m_sharedChart->setMeasurementCondition(1, WorkflowModel::getCurrentWorkflowType());
    }
    // A type such as -1 ends here: charts and shared settings are reset, no patches are laid out
    // and sgResetReferenceChart is not emitted.
    if (type < 0 || type > 14)
        return;
    const QList<ZVCT::Patch> patches = wedgePatches(type);
    // Type 6 may go on without a table, as its case below places no patches.
    if (patches.isEmpty() && type != 6) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("The control wedge %1 is not available: its target table could not be read.").arg(type));
        return;
    }
    // The proof charts do not fit on one page: 27 * 31 = 837 is half of 1674, and 35 * 24 = 840
    // half of 1680.
    const int pages = type == 13 || type == 14 ? 2 : 1;
    m_wedgeChart->setNumberPatchPages(pages);
    if (m_sharedChart)
        m_sharedChart->setNumberPatchPages(pages);

    // Called for the types set up with instrument 5, namely 2, 3, 4, 5 and 14. Without a workflow
    // or measurement model it does nothing.
    const auto storeGeometry = [&](const ChartGeometry& geometry) {
        if (WorkFlow* workflow = activeWorkflow())
            if (MeasurementModel* model = workflow->getMeasurementModel())
                model->storeChartGeometry(geometry);
    };

    const auto setDevice = [&](int kind) {
        if (keepDevice)
            return;
        // Both charts must name the same instrument; the shared one may be null, hence the test
        // inside the loop.
        for (TestChartInfo* chart : { m_wedgeChart.get(), m_sharedChart }) {
            if (!chart)
                continue;
            chart->setMeasurementDevice(kind);
            if (kind < 2)
                chart->setUseLegacyTestChart(false);
        }
    };
    // Takes the patches as an argument because type 7 shares them in another order than the wedge
    // chart has them.
    const auto shareLayout = [&](const QList<ZVCT::Patch>& shared, int rows, int columns) {
        if (!m_sharedChart)
            return;
        m_sharedChart->setPatches(shared, QStringLiteral("Core"));
        m_sharedChart->setNumberPatchRows(rows);
        m_sharedChart->setNumberPatchColumns(columns);
    };
    // Rows times columns has to give the number of patches, as 2 * 27 = 54 or 25 * 12 = 300. The
    // patches are shared after layoutChartPatches, so the shared chart receives the placed ones.
    const auto columnLayout = [&](int rows, int columns) {
        m_wedgeChart->setNumberPatchRows(rows);
        m_wedgeChart->setNumberPatchColumns(columns);
        m_wedgeChart->setPatches(patches, QStringLiteral("Core"));
        layoutChartPatches(m_wedgeChart.get(), 1, m_wedgeChart->numberPatchRows(), m_wedgeChart->numberPatchColumns());
        shareLayout(m_wedgeChart->patches(), rows, columns);
    };
    const auto rowLayout = [&] {
        QList<ZVCT::Patch> placed = patches;
        m_wedgeChart->setNumberPatchRows(3);
        m_wedgeChart->setNumberPatchColumns(28);
        for (int k = 0; k < placed.size(); ++k) {
            // Pages count from 1, rows and columns from 0. Patch 30 lands in row 30 / 28 = 1 and
            // column 30 % 28 = 2.
            placed[k].location().page = 1;
            placed[k].location().row = k / 28;
            placed[k].location().column = k % 28;
        }
        m_wedgeChart->setPatches(placed, QStringLiteral("Core"));
        shareLayout(m_wedgeChart->patches(), 3, 28);
    };

    // The two proof charts: a page of rows x columns, the lines running on over the pages.
    struct ProofLayout {
        int orientation = -1; // -1 leaves it
        int measurementMode = 0;
        bool sharedMeasurementMode = false;
        // Page, margins and patch sizes are given in millimetres; the setters ending in Cm get
        // them divided by 10, so 290 becomes 29.0.
        double pageWidth = 0, pageHeight = 0;
        int rows = 0, columns = 0;
        struct {
            double left, right, top, bottom;
        } margins {};
        double patchWidthPercent = 0, patchWidth = 0, patchHeightPercent = 0, patchHeight = 0;
    };
    // Finishes the wedge chart first, with page, patch size, patches, generator and positions, and
    // then hands the placed patches to the shared chart, which gets a generator of its own.
    const auto proofLayout = [&](const ProofLayout& proof) {
        const auto page = [&](TestChartInfo* chart) {
            if (proof.orientation >= 0)
                chart->setPaperOrientation(proof.orientation);
            chart->setPaperFormat(0);
            chart->setUsePaperFormat(false);
            chart->setPageWidthCm(proof.pageWidth / 10.0);
            chart->setPageHeightCm(proof.pageHeight / 10.0);
            chart->setNumberPatchRows(proof.rows);
            chart->setNumberPatchColumns(proof.columns);
            // Margins are set in the chart's unit: millimetres or inches.
            const double unit = chart->dimensionUnit() == 2 ? 1.0 : 1.0 / 25.4;
            chart->setPrintMarginLeft(proof.margins.left * unit);
            chart->setPrintMarginRight(proof.margins.right * unit);
            chart->setPrintMarginTop(proof.margins.top * unit);
            chart->setPrintMarginBottom(proof.margins.bottom * unit);
        };
        const auto patchSize = [&](TestChartInfo* chart) {
            chart->setPatchSizeWidthPercent(proof.patchWidthPercent);
            chart->setPatchSizeWidthValueCm(proof.patchWidth / 10.0);
            chart->setPatchSizeHeightPercent(proof.patchHeightPercent);
            chart->setPatchSizeHeightValueCm(proof.patchHeight / 10.0);
            chart->setUsePatchSettingDefaults(false);
        };
        page(m_wedgeChart.get());
        m_wedgeChart->setMeasurementMode(proof.measurementMode);
        patchSize(m_wedgeChart.get());
        m_wedgeChart->setPatches(patches, QStringLiteral("Core"));
        if (m_wrapper)
            m_wrapper->createGenerator(*m_wedgeChart);
        if (m_sharedChart)
            patchSize(m_sharedChart);
        // Counts the lines of both pages together: 1674 / 31 = 54, twice 27, and 1680 / 24 = 70,
        // twice 35. Dividing as double and rounding up gives a partly filled line its place.
        const int lines = int(std::ceil(patches.size() / double(proof.columns)));
        layoutChartPatches(m_wedgeChart.get(), 2, lines, m_wedgeChart->numberPatchColumns());
        if (!m_sharedChart)
            return;
        page(m_sharedChart);
        if (proof.sharedMeasurementMode)
            m_sharedChart->setMeasurementMode(proof.measurementMode);
        m_sharedChart->setPatches(m_wedgeChart->patches(), QStringLiteral("Core"));
        if (m_wrapper)
            m_wrapper->createGenerator(*m_sharedChart);
    };

    switch (type) {
    case 0:
    case 11:
        setDevice(0);
        columnLayout(2, 27);
        break;
    case 12:
        setDevice(2);
        columnLayout(2, 27);
        break;
    case 1:
        setDevice(0);
        rowLayout();
        break;
    case 2:
        storeGeometry(wedgeGeometry(2));
        setDevice(5);
        rowLayout();
        break;
    case 3:
        setDevice(5);
        storeGeometry(wedgeGeometry(3));
        columnLayout(50, 33);
        break;
    case 4:
        setDevice(5);
        storeGeometry(wedgeGeometry(4));
        columnLayout(49, 33);
        break;
    case 5:
        setDevice(5);
        storeGeometry(wedgeGeometry(5));
        columnLayout(25, 12);
        break;
    case 13: {
        setDevice(2);
        ProofLayout proof;
        // Leaves the orientation alone, so the shared chart keeps the 1 it was given above.
        proof.orientation = -1;
        proof.measurementMode = 1;
        proof.pageWidth = 290;
        proof.pageHeight = 215;
        proof.rows = 27;
        proof.columns = 31;
        proof.margins = { 5, 5, 5, 5 };
        proof.patchWidthPercent = 12.875;
        proof.patchWidth = 7.8;
        proof.patchHeightPercent = 0.2;
        proof.patchHeight = 7.0;
        proofLayout(proof);
        break;
    }
    case 14: {
        storeGeometry(wedgeGeometry(14));
        setDevice(5);
        ProofLayout proof;
        // Has to be set here, since the shared chart was put to 1 above and this page is higher
        // than wide.
        proof.orientation = 0;
        proof.measurementMode = 2;
        proof.sharedMeasurementMode = true;
        proof.pageWidth = 188;
        proof.pageHeight = 326;
        proof.rows = 35;
        proof.columns = 24;
        proof.margins = { 5, 5, 4.9, 5 };
        proof.patchWidthPercent = 0;
        proof.patchWidth = 6;
        proof.patchHeightPercent = 0;
        proof.patchHeight = 6;
        proofLayout(proof);
        break;
    }
    case 6:
        // Leaves the wedge chart empty at its defaults; no instrument is chosen and the shared
        // chart keeps its patches.
        break;
    case 7: {
        setDevice(0);
        QList<ZVCT::Patch> placed = patches;
        m_wedgeChart->setNumberPatchRows(2);
        m_wedgeChart->setNumberPatchColumns(23);
        for (int k = 0; k < placed.size(); ++k) {
            placed[k].location().page = 1;
            // Two rows of 23: patch 22 ends row 0 and patch 23 starts row 1 at column 0.
            placed[k].location().row = k < 23 ? 0 : 1;
            placed[k].location().column = k < 23 ? k : k - 23;
        }
        m_wedgeChart->setPatches(placed, QStringLiteral("Core"));
        QList<ZVCT::Patch> interleaved;
        if (placed.size() % 2 == 0) {
            const int half = placed.size() / 2;
            // The shared chart gets the patches column by column, upper then lower: 0, 23, 1, 24
            // and so on up to 22, 45. An odd number could not be paired and would leave the shared
            // list empty.
            for (int j = 0; j < half; ++j)
                interleaved << placed[j] << placed[half + j];
        }
        shareLayout(interleaved, 2, 23);
        break;
    }
    case 8:
    case 9:
        setDevice(0);
        columnLayout(3, 24);
        break;
    case 10:
        setDevice(0);
        columnLayout(6, 12);
        break;
    default:
        break;
    }
    // A reference belongs to the wedge it was loaded for, so it is cleared in the QA info too
    // before the listeners hear of the change and find the new wedge complete.
    m_referenceChart->setDefaults();
    if (m_qaInfo)
        m_qaInfo->referencePatches.clear();
    emit sgResetReferenceChart();
}

bool ReferenceQASettingsModel::loadReferenceFile(const QString& path)
{
    // Reads no measurements from the path: they must be in the reference chart already. The file
    // just has to exist and gives its name.
    if (!QFile::exists(path) || !pairWedgeWithReference())
        return false;
    if (m_qaInfo) {
        m_qaInfo->referenceFileName = QFileInfo(path).fileName();
        m_qaInfo->referencePatches = m_referenceChart->patches();
    }
    if (!m_referenceChart->patches().isEmpty()) {
        if (WorkFlow* workflow = activeWorkflow()) {
            // The condition list of the first patch stands for the whole reference. Index 1 is the
            // reference's place in the workflow, the one setActiveIllumination replaces as well.
            workflow->setMeasurementConditionList(1, m_referenceChart->patches().first().mConditionList());
            workflow->setMeasurementCondition(1, eIlluminationMode(m_referenceChart->selectedMeasurementCondition()));
        }
        emit sgUpdateView();
    }
    emit sgQAReferenceFileSelected(*m_wedgeChart);
    return true;
}

bool ReferenceQASettingsModel::pairWedgeWithReference()
{
    if (m_referenceChart->patches().isEmpty())
        return false;
    // Works on a copy and stores it after a full match, so a reference that lacks a patch leaves
    // the wedge chart as it was.
    QList<ZVCT::Patch> wedge = m_wedgeChart->patches();
    QHash<int, int> skip;
    for (int index : patchIndexMask(controlWedgeType(), 0))
        skip.insert(index, index);
    if (!matchWedgeToReference(wedge, m_referenceChart->patches(), skip))
        return false;
    m_wedgeChart->setPatches(wedge, QStringLiteral("Core"));
    // The judging page compares in the reference's chosen condition.
    m_wedgeChart->setSelectedMeasurementCondition(m_referenceChart->selectedMeasurementCondition());
    return true;
}

void ReferenceQASettingsModel::onControlWedgeMeasurementDropped(ControlWedgeType type, PatchList_t& measurements)
{
    if (!m_qaInfo)
        return;
    // Measurements of another wedge make the old reference meaningless. reset() comes before the
    // assignments, or it would wipe the new type and patches, and step 9 loses its green mark.
    if (int(type) != m_qaInfo->controlWedgeType) {
        m_qaInfo->reset();
        m_wedgeChart->setDefaults();
        m_qaInfo->controlWedgeType = int(type);
        m_qaInfo->controlWedgePatches = measurements;
        m_wedgeChart->setPatches(measurements, QStringLiteral("Core"));
        emit sgReferenceChartNameChanged(QString());
        emit sgWorkflowStepSetGreen(eWorkflowStep(9), false);
        return;
    }
    m_qaInfo->controlWedgeType = int(type);
    // The QA info keeps the measured patches, while the wedge chart gets the reference's values in
    // their place once the pairing below succeeds.
    m_qaInfo->controlWedgePatches = measurements;
    m_wedgeChart->setPatches(measurements, QStringLiteral("Core"));
    // The file name is outside input (a workflow file): only its name, inside the reference folder.
    const QString name = QFileInfo(m_qaInfo->referenceFileName).fileName();
    if (!name.isEmpty())
        loadReferenceFile(WorkspaceUtilities::getReferenceMeasurementsFolder(TestChartColorSpace(1))
            + QLatin1Char('/') + name);
}

namespace {

ReferenceQASettingsModel::ReferenceReader& installedReader()
{
    // One reader for all models, made at the first call and empty until setReferenceReader fills
    // it, so the order of static initialisation plays no part.
    static ReferenceQASettingsModel::ReferenceReader reader;
    return reader;
}

} // namespace

void ReferenceQASettingsModel::setReferenceReader(ReferenceReader reader)
{
    installedReader() = std::move(reader);
}

bool ReferenceQASettingsModel::loadReferenceMeasurement(const QString& path)
{
    QFile file;
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    // The reader is reached just with an opened file; the local QFile closes it on return. The
    // status is not passed on, so the caller learns of a failure to open as false.
    return filesave::openPlainFile(file, path, QIODevice::ReadOnly, status) && loadReferenceMeasurement(file, path);
}

bool ReferenceQASettingsModel::loadReferenceMeasurement(QFile& file, const QString& path)
{
    // Calling an empty function object would throw, so a missing reader is logged and reported as
    // a failed load.
    if (!installedReader()) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("No reference measurement reader is installed: %1").arg(path));
        return false;
    }
    return installedReader()(*this, file, path);
}

void ReferenceQASettingsModel::setActiveIllumination(eIlluminationMode mode)
{
    // Stored in the reference chart first, because the analysis and the pairing below read the
    // mode back from there.
    m_referenceChart->setSelectedMeasurementCondition(mode);
    if (WorkFlow* workflow = activeWorkflow()) {
        workflow->removeMeasurementCondition(1);
        workflow->setMeasurementCondition(1, mode);
    }
    if (WorkflowModel::getCurrentWorkflowType() == 13)
        if (DataAnalysisModel* analysis = WorkflowPages::instance().dataAnalysisModel)
            analysis->setSelectedMeasurementCondition(2, eIlluminationMode(m_referenceChart->selectedMeasurementCondition()));
    emit sgUpdateView();
    // Paired again: the wedge chart may hold the measurement when no reference is paired yet, and
    // a measurement judged against itself always passes.
    if (pairWedgeWithReference())
        emit sgQAReferenceFileSelected(*m_wedgeChart);
}

void ReferenceQASettingsModel::onPrinterQAInfoChanged()
{
    if (!m_qaInfo)
        return;
    // Fills both charts from the stored QA info before any signal, so listeners see patches that
    // belong together. The wedge chart then holds the stored wedge patches, not yet paired with
    // the reference.
    m_wedgeChart->setPatches(m_qaInfo->controlWedgePatches, QStringLiteral("Core"));
    m_referenceChart->setPatches(m_qaInfo->referencePatches, QStringLiteral("Core"));
    emit sgUpdateView();
    emit sgReferenceChartNameChanged(m_qaInfo->referenceFileName);
}
