// Makes the control wedges' pictures and stored print files at build time with the program's own
// chart generator: each wedge's CMYK targets laid out for its instrument, its preview as PNG and its
// print files as TIFF, PDF or EPS, listed in a resource collection under "q5g2style/printerqa/".
// The wedges whose target tables are not compiled in (the large reader charts) get a patch list of
// their size whose values only stand for the layout.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QTextStream>

#include <cstdio>

#include "CmykColorValue.h"
#include "Patch.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"
#include "WedgeTargetTables.h"

namespace {

using Table = WedgeTargetTable;

// Values that stand for a wedge of count patches: ramps of the four inks and their mixtures.
Table layoutTable(int count)
{
    // Each ink steps by its own stride and wraps, so neighbouring patches differ strongly: patch 0
    // is 0, 0, 0, 0, patch 1 is 37, 53, 71, 13 and patch 2 is 74, 5, 41, 26. The first three inks
    // run through 0 to 100 and the fourth through 0 to 40. A whole row comes back only after 101 *
    // 41 = 4141 patches, so the largest count used below, 1650, has no two equal rows.
    Table table;
    for (int i = 0; i < count; ++i)
        table << QVector<double> { double((i * 37) % 101), double((i * 53) % 101), double((i * 71) % 101),
            double((i * 13) % 41) };
    return table;
}

// Turns each table row into one patch, in table order. A row holds the four ink values that
// CmykColorValue is built from.
QList<ZVCT::Patch> patchesOf(const Table& table)
{
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < table.size(); ++i) {
        ZVCT::Patch patch;
        // Patch numbers count from 1 while the rows count from 0.
        patch.setPatchNumber(i + 1);
        patch.addTargetColor(new ZVCT::CmykColorValue(table[i]));
        patches << patch;
    }
    return patches;
}

// One row of the work list in main. The count must equal the size of the named table, or main
// stops. The list of files must not be empty, because its first name also gives the chart title
// and the name used in error messages. An empty picture means that no preview is made, and the
// picture size is then not read.
struct Wedge {
    QString table; // a compiled table, or empty for a stand-in of count patches
    int count;
    int kind; // the instrument it is laid out for
    QString picture;
    QSize pictureSize;
    QStringList files; // print files; the suffix gives the format
};

// Gives the format number that saveChartFiles is called with: 1 for "pdf", 2 for "eps" and 0 for
// anything else, which here means "tif". Only the text after the last dot counts, and the
// comparison is case-sensitive, so "PDF" would give 0.
int formatOf(const QString& file)
{
    const QString suffix = QFileInfo(file).suffix();
    return suffix == QLatin1String("pdf") ? 1 : suffix == QLatin1String("eps") ? 2 : 0;
}

} // namespace

// Returns 0 on success, 2 for a wrong number of arguments and 1 for the first step that fails.
// Nothing is rolled back then: pictures and print files already made stay in the output folder.
int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: VelquorWedgeMaker <targets> <output folder> <collection file name>\n");
        return 2;
    }
    // The previews are QPixmaps, which need a running QApplication, so it is made before any chart
    // work.
    QApplication application(argc, argv);
    const QString targetsPath = QString::fromLocal8Bit(argv[1]);
    const QDir output(QString::fromLocal8Bit(argv[2]));
    const QMap<QString, Table> tables = readWedgeTargetTables(targetsPath);
    if (tables.isEmpty()) {
        std::fprintf(stderr, "VelquorWedgeMaker: cannot read %s\n", argv[1]);
        return 1;
    }
    // mkpath also makes missing parent folders and succeeds when the folder is already there, so
    // the tool can run again on the same output.
    if (!output.mkpath(QStringLiteral("printerqa"))) {
        std::fprintf(stderr, "VelquorWedgeMaker: cannot make %s/printerqa\n", argv[2]);
        return 1;
    }
    // Both names end in the dot, so that the rows below only append a bare suffix.
    const QString q5 = QStringLiteral("IDEAlliance ISO 12647-7 Control Wedge 2013 (q5).");
    const QString sheetra = QStringLiteral("IDEAlliance ISO 12647-7 Control Wedge 2013 (Sheetra).");
    // One table may serve several rows: "wedge2013" is laid out once for kind 1 and once for kind
    // 7. All results go into one folder and one list of aliases, so each picture and file name has
    // to be unique across the rows.
    const QList<Wedge> wedges = {
        { QStringLiteral("strip2009"), 54, 1, QStringLiteral("IDEAlliance-Wedge-900x416.png"), { 900, 416 },
            { QStringLiteral("IDEAlliance_ISO_12647-7_Control_Strip_2009.pdf") } },
        { QStringLiteral("wedge2013"), 84, 1, QStringLiteral("IDEAlliance-Wedge-2013-(q5)-900x114.png"), { 900, 114 },
            { q5 + QStringLiteral("tif"), q5 + QStringLiteral("pdf"), q5 + QStringLiteral("eps") } },
        { QStringLiteral("wedge2013"), 84, 7, QStringLiteral("IDEAlliance-Wedge-2013-(Sheetra)-900x802.png"),
            { 900, 802 },
            { sheetra + QStringLiteral("tif"), sheetra + QStringLiteral("pdf"), sheetra + QStringLiteral("eps") } },
        { QString(), 1650, 7, QStringLiteral("IDEAlliance tc2011_R_Sheetra.png"), { 600, 900 },
            { QStringLiteral("IDEAlliance tc2011_R_Sheetra.tif"),
                QStringLiteral("IDEAlliance tc2011_R_Sheetra.pdf") } },
        { QString(), 1617, 7, QStringLiteral("IT8.7-4 CMYK random 1P Sheetra-548x900.png"), { 548, 900 },
            { QStringLiteral("IT8.7-4 CMYK random 1P Sheetra.tif"),
                QStringLiteral("IT8.7-4 CMYK random 1P Sheetra.pdf") } },
        { QString(), 300, 7, QStringLiteral("P2P25Xa-Wedge-413x900.png"), { 413, 900 },
            { QStringLiteral("P2P25Xa.tif") } },
        { QStringLiteral("v3"), 72, 1, QStringLiteral("FOGRA-Mediaedge3-AED-900x416.png"), { 900, 416 },
            { QStringLiteral("MKV30ATD.tif"), QStringLiteral("MKV30AED.eps") } },
        { QStringLiteral("v3"), 72, 1, QStringLiteral("FOGRA-Mediaedge3-ED-900x416.png"), { 900, 416 },
            { QStringLiteral("MKV30_ED.eps") } },
        { QStringLiteral("v3lfp"), 72, 1, QStringLiteral("FOGRA-Mediaedge3-LFP-900x383.png"), { 900, 383 },
            { QStringLiteral("MK3LFP_engl.tif"), QStringLiteral("MK3LFP_engl.pdf") } },
        { QStringLiteral("japanstrip"), 54, 1, QStringLiteral("japan_color_control_strip_54_spectrel_pixmap.png"),
            { 900, 200 },
            { QStringLiteral("Japan_Color_control_strip_54_Spectrel.tif"),
                QStringLiteral("Japan_Color_control_strip_54_Spectrel.pdf") } },
        { QStringLiteral("japanstrip"), 54, 3, QString(), {},
            { QStringLiteral("Japan_Color_control_strip_54_Railvo.tif"),
                QStringLiteral("Japan_Color_control_strip_54_Railvo.pdf") } },
        { QString(), 840, 7, QStringLiteral("JPC974 1.png"), { 600, 900 }, { QStringLiteral("JPC974 1.tif") } },
        { QString(), 840, 7, QStringLiteral("JPC974 2.png"), { 600, 900 }, { QStringLiteral("JPC974 2.tif") } },
    };

    // The collection is gathered in memory and written only after every wedge has succeeded, so a
    // failed run does not leave a list that names files it never made.
    QString collection;
    QTextStream xml(&collection);
    xml << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/q5g2style/printerqa\">\n";
    const QString targetsName = QFileInfo(targetsPath).fileName();
    // QFile::copy refuses to overwrite, so without this removal a second run on the same folder
    // would stop at the copy.
    QFile::remove(output.filePath(QStringLiteral("printerqa/") + targetsName));
    if (!QFile::copy(targetsPath, output.filePath(QStringLiteral("printerqa/") + targetsName))) {
        std::fprintf(stderr, "VelquorWedgeMaker: cannot copy the targets\n");
        return 1;
    }
    // The alias is the name under the resource prefix. The path is relative to the collection
    // file, so that file belongs in the output folder itself, beside "printerqa".
    xml << "  <file alias=\"" << targetsName << "\">printerqa/" << targetsName << "</file>\n";

    TestChartWrapper wrapper;
    for (const Wedge& wedge : wedges) {
        const Table table = wedge.table.isEmpty() ? layoutTable(wedge.count) : tables.value(wedge.table);
        // This also catches a misspelt or missing table: value() then returns an empty one, and
        // the message reports 0 patches.
        if (table.size() != wedge.count) {
            std::fprintf(stderr, "VelquorWedgeMaker: the table %s has %d patches, not %d\n", qPrintable(wedge.table),
                int(table.size()), wedge.count);
            return 1;
        }
        // A fresh chart for each wedge keeps settings of the previous one from carrying over.
        TestChartInfo chart;
        chart.setColorSpace(1);
        chart.setCorePatches(patchesOf(table));
        chart.setMeasurementDevice(wedge.kind);
        chart.setUseLegacyTestChart(false);
        chart.setDimensionUnit(2);
        chart.setPaperFormat(0);
        chart.setUsePaperFormat(false);
        chart.setPaperOrientation(0);
        // One sheet holds the whole wedge; the small strips on a narrow one.
        const bool large = wedge.count > 100;
        // The switch lies above 100 patches: the 84 patches of "wedge2013" get a page of 297 by
        // 130, the 300 of "P2P25Xa" one of 420 by 594.
        chart.setPageWidth(large ? 420 : 297);
        chart.setPageHeight(large ? 594 : 130);
        // completeBaseName drops only the last suffix, so "IT8.7-4 CMYK random 1P Sheetra.tif"
        // gives "IT8.7-4 CMYK random 1P Sheetra"; baseName would stop at "IT8".
        chart.setTitleString(QFileInfo(wedge.files.first()).completeBaseName());
        // Any result other than the full patch count is taken as a failed layout, so a wedge that
        // was laid out only in part is not saved.
        if (wrapper.createGenerator(chart) != wedge.count) {
            std::fprintf(stderr, "VelquorWedgeMaker: no layout for %s\n", qPrintable(wedge.files.first()));
            return 1;
        }
        if (!wedge.picture.isEmpty()) {
            const QPixmap page
                = wrapper.createChartImage(chart, 1, wedge.pictureSize.width(), wedge.pictureSize.height());
            const QString file = QStringLiteral("printerqa/") + wedge.picture;
            // A null page is tested first, so a failed drawing and a failed save end in the same
            // message.
            if (page.isNull() || !page.save(output.filePath(file), "PNG")) {
                std::fprintf(stderr, "VelquorWedgeMaker: cannot draw %s\n", qPrintable(wedge.picture));
                return 1;
            }
            xml << "  <file alias=\"" << wedge.picture << "\">" << file << "</file>\n";
        }
        for (const QString& name : wedge.files) {
            const QString file = QStringLiteral("printerqa/") + name;
            // The old file goes first, so that the existence test below can only be met by a file
            // written in this run.
            QFile::remove(output.filePath(file));
            // The layout is set up anew before each file. Its result was already compared with the
            // count above for the same chart, so it is not tested again.
            wrapper.createGenerator(chart);
            if (!wrapper.saveChartFiles(output.filePath(file), formatOf(name))
                || !QFileInfo::exists(output.filePath(file))) {
                std::fprintf(stderr, "VelquorWedgeMaker: cannot write %s\n", qPrintable(name));
                return 1;
            }
            xml << "  <file alias=\"" << name << "\">" << file << "</file>\n";
        }
    }
    xml << "</qresource>\n</RCC>\n";
    xml.flush();
    // A relative name lands in the output folder, as the paths in the list require.
    QFile out(output.filePath(QString::fromLocal8Bit(argv[3])));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text) || out.write(collection.toUtf8()) < 0) {
        std::fprintf(stderr, "VelquorWedgeMaker: cannot write the collection\n");
        return 1;
    }
    return 0;
}
