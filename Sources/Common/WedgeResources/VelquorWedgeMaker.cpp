// Makes the control wedges' pictures and stored print files at build time with the program's own
// chart generator: each wedge's CMYK targets laid out for its instrument, its preview as PNG and its
// print files as TIFF, PDF or EPS, listed in a resource collection under "q5g2style/printerqa/".
// The targets are the tables printer QA recognises and judges the wedges by: the compiled sections
// and, for the large reader charts, the CGATS tables made beside them, read as printer QA reads them.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QTextStream>

#include <cstdio>

#include "CGATSTargetTable.h"
#include "ControlWedgeFiles.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"
#include "WedgeTargetTables.h"

namespace {

int formatOf(const QString& file)
{
    const QString suffix = QFileInfo(file).suffix();
    return suffix == QLatin1String("pdf") ? 1 : suffix == QLatin1String("eps") ? 2 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr,
            "usage: VelquorWedgeMaker <targets> <CGATS tables folder> <output folder> <collection file name>\n");
        return 2;
    }
    QApplication application(argc, argv);
    const QString targetsPath = QString::fromLocal8Bit(argv[1]);
    const QDir cgatsTables(QString::fromLocal8Bit(argv[2]));
    const QDir output(QString::fromLocal8Bit(argv[3]));
    const QMap<QString, WedgeTargetTable> tables = readWedgeTargetTables(targetsPath);
    if (tables.isEmpty()) {
        std::fprintf(stderr, "VelquorWedgeMaker: cannot read %s\n", argv[1]);
        return 1;
    }
    if (!output.mkpath(QStringLiteral("printerqa"))) {
        std::fprintf(stderr, "VelquorWedgeMaker: cannot make %s/printerqa\n", argv[3]);
        return 1;
    }
    QString collection;
    QTextStream xml(&collection);
    xml << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/q5g2style/printerqa\">\n";
    const QString targetsName = QFileInfo(targetsPath).fileName();
    QFile::remove(output.filePath(QStringLiteral("printerqa/") + targetsName));
    if (!QFile::copy(targetsPath, output.filePath(QStringLiteral("printerqa/") + targetsName))) {
        std::fprintf(stderr, "VelquorWedgeMaker: cannot copy the targets\n");
        return 1;
    }
    xml << "  <file alias=\"" << targetsName << "\">printerqa/" << targetsName << "</file>\n";

    TestChartWrapper wrapper;
    for (const ControlWedgeFile& wedge : controlWedgeFiles()) {
        const WedgeTargetTable table
            = isCgatsTable(wedge) ? readCgatsCmykTable(cgatsTables.filePath(wedge.table)) : tables.value(wedge.table);
        if (table.size() != wedge.count) {
            std::fprintf(stderr, "VelquorWedgeMaker: the table %s has %d patches, not %d\n", qPrintable(wedge.table),
                int(table.size()), wedge.count);
            return 1;
        }
        TestChartInfo chart;
        layOutWedgeFile(wedge, table, chart);
        if (wrapper.createGenerator(chart) != chart.patchCount() || wrapper.getNumberOfPages() != 1) {
            std::fprintf(stderr, "VelquorWedgeMaker: no layout for %s\n", qPrintable(wedge.files.first()));
            return 1;
        }
        // The reader is told the grid printer QA lays the wedge out in: the sheet must hold it.
        if (wedge.rows > 0
            && (wrapper.getNumberOfRows() != wedge.rows || wrapper.getNumberOfColumns() != wedge.columns)) {
            std::fprintf(stderr, "VelquorWedgeMaker: %s is laid out in %d rows of %d, not %d of %d\n",
                qPrintable(wedge.files.first()), wrapper.getNumberOfRows(), wrapper.getNumberOfColumns(), wedge.rows,
                wedge.columns);
            return 1;
        }
        if (!wedge.picture.isEmpty()) {
            const QPixmap page
                = wrapper.createChartImage(chart, 1, wedge.pictureSize.width(), wedge.pictureSize.height());
            const QString file = QStringLiteral("printerqa/") + wedge.picture;
            if (page.isNull() || !page.save(output.filePath(file), "PNG")) {
                std::fprintf(stderr, "VelquorWedgeMaker: cannot draw %s\n", qPrintable(wedge.picture));
                return 1;
            }
            xml << "  <file alias=\"" << wedge.picture << "\">" << file << "</file>\n";
        }
        for (const QString& name : wedge.files) {
            const QString file = QStringLiteral("printerqa/") + name;
            QFile::remove(output.filePath(file));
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
    QFile out(output.filePath(QString::fromLocal8Bit(argv[4])));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text) || out.write(collection.toUtf8()) < 0) {
        std::fprintf(stderr, "VelquorWedgeMaker: cannot write the collection\n");
        return 1;
    }
    return 0;
}
