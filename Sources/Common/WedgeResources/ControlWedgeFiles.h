// The control wedges' stored pictures and print files: which target table each lays out, which of its
// patches, in what order, for which instrument on which sheet. The wedge maker makes them from this
// list and the tests read them back against the tables printer QA judges by.
#ifndef VELQUOR_CONTROLWEDGEFILES_H
#define VELQUOR_CONTROLWEDGEFILES_H

#include <QFileInfo>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

#include "CmykColorValue.h"
#include "Patch.h"
#include "TestChartInfo.h"

struct ControlWedgeFile {
    int type = -1; // the ControlWedgeType whose table this is
    // A section of the compiled targets, or (ending in ".txt") a CGATS table made beside them.
    QString table;
    int count = 0; // patches of the whole table
    int kind = 0; // the instrument it is laid out for
    QString picture;
    QSize pictureSize;
    QStringList files; // print files; the suffix gives the format
    int page = 0; // 0: the whole table; 1 or 2: that sheet of the two-page proof
    // The chart reader's grid printer QA reads the sheet with, down its columns; 0: the
    // generator's own layout on a large sheet.
    int rows = 0, columns = 0;
    double patchWidth = 0, patchHeight = 0; // cm
};

// The two-page proof: sheets of 35 rows by 24 columns, its lines running on over both sheets as
// printer QA lays it out.
constexpr int kProofRows = 35;
constexpr int kProofColumns = 24;

inline QList<ControlWedgeFile> controlWedgeFiles()
{
    const QString q5 = QStringLiteral("IDEAlliance ISO 12647-7 Control Wedge 2013 (q5).");
    const QString sheetra = QStringLiteral("IDEAlliance ISO 12647-7 Control Wedge 2013 (Sheetra).");
    const auto file = [](int type, const char* table, int count, int kind, const char* picture, QSize size,
                          QStringList files, int page = 0) {
        ControlWedgeFile f;
        f.type = type;
        f.table = QLatin1String(table);
        f.count = count;
        f.kind = kind;
        f.picture = QLatin1String(picture);
        f.pictureSize = size;
        f.files = files;
        f.page = page;
        return f;
    };
    // The reader's sheets: rows by columns of patches of that size.
    const auto grid = [](ControlWedgeFile f, int rows, int columns, double width, double height) {
        f.rows = rows;
        f.columns = columns;
        f.patchWidth = width;
        f.patchHeight = height;
        return f;
    };
    return {
        file(0, "strip2009", 54, 1, "IDEAlliance-Wedge-900x416.png", { 900, 416 },
            { QStringLiteral("IDEAlliance_ISO_12647-7_Control_Strip_2009.pdf") }),
        file(1, "wedge2013", 84, 1, "IDEAlliance-Wedge-2013-(q5)-900x114.png", { 900, 114 },
            { q5 + QStringLiteral("tif"), q5 + QStringLiteral("pdf"), q5 + QStringLiteral("eps") }),
        file(2, "wedge2013", 84, 7, "IDEAlliance-Wedge-2013-(Sheetra)-900x802.png", { 900, 802 },
            { sheetra + QStringLiteral("tif"), sheetra + QStringLiteral("pdf"), sheetra + QStringLiteral("eps") }),
        grid(file(3, "IDEAlliance tc2011_R_Sheetra.txt", 1650, 7, "IDEAlliance tc2011_R_Sheetra.png", { 600, 900 },
                 { QStringLiteral("IDEAlliance tc2011_R_Sheetra.tif"),
                     QStringLiteral("IDEAlliance tc2011_R_Sheetra.pdf") }),
            50, 33, 0.6, 0.6),
        grid(file(4, "IT874R.txt", 1617, 7, "IT8.7-4 CMYK random 1P Sheetra-548x900.png", { 548, 900 },
                 { QStringLiteral("IT8.7-4 CMYK random 1P Sheetra.tif"),
                     QStringLiteral("IT8.7-4 CMYK random 1P Sheetra.pdf") }),
            49, 33, 0.6, 0.6),
        grid(file(5, "P2P25X_2009.txt", 300, 7, "P2P25Xa-Wedge-413x900.png", { 413, 900 },
                 { QStringLiteral("P2P25Xa.tif") }),
            25, 12, 0.75, 0.9),
        file(8, "v3", 72, 1, "FOGRA-Mediaedge3-AED-900x416.png", { 900, 416 },
            { QStringLiteral("MKV30ATD.tif"), QStringLiteral("MKV30AED.eps") }),
        file(9, "v3", 72, 1, "FOGRA-Mediaedge3-ED-900x416.png", { 900, 416 }, { QStringLiteral("MKV30_ED.eps") }),
        file(10, "v3lfp", 72, 1, "FOGRA-Mediaedge3-LFP-900x383.png", { 900, 383 },
            { QStringLiteral("MK3LFP_engl.tif"), QStringLiteral("MK3LFP_engl.pdf") }),
        file(11, "japanstrip", 54, 1, "japan_color_control_strip_54_spectrel_pixmap.png", { 900, 200 },
            { QStringLiteral("Japan_Color_control_strip_54_Spectrel.tif"),
                QStringLiteral("Japan_Color_control_strip_54_Spectrel.pdf") }),
        file(12, "japanstrip", 54, 3, "", {},
            { QStringLiteral("Japan_Color_control_strip_54_Railvo.tif"),
                QStringLiteral("Japan_Color_control_strip_54_Railvo.pdf") }),
        grid(file(14, "JapanColorProofSheetra.txt", 1680, 7, "JPC974 1.png", { 600, 900 },
                 { QStringLiteral("JPC974 1.tif") }, 1),
            kProofRows, kProofColumns, 0.6, 0.6),
        grid(file(14, "JapanColorProofSheetra.txt", 1680, 7, "JPC974 2.png", { 600, 900 },
                 { QStringLiteral("JPC974 2.tif") }, 2),
            kProofRows, kProofColumns, 0.6, 0.6),
    };
}

inline bool isCgatsTable(const ControlWedgeFile& file)
{
    return file.table.endsWith(QLatin1String(".txt"));
}

// The indexes into the table of the patches the file lays out, in their order: the whole table, or
// for a sheet of the proof its columns top to bottom, as printer QA places them.
inline QVector<int> wedgeFilePatchIndexes(const ControlWedgeFile& file)
{
    QVector<int> indexes;
    if (file.page == 0) {
        for (int i = 0; i < file.count; ++i)
            indexes << i;
        return indexes;
    }
    const int lines = file.count / kProofColumns;
    for (int column = 0; column < kProofColumns; ++column)
        for (int row = 0; row < kProofRows; ++row)
            indexes << column * lines + (file.page - 1) * kProofRows + row;
    return indexes;
}

// The chart the file is drawn from: the file's patches of the table on one sheet for its instrument.
inline void layOutWedgeFile(const ControlWedgeFile& file, const QList<QVector<double>>& table, TestChartInfo& chart)
{
    QList<ZVCT::Patch> patches;
    for (int i : wedgeFilePatchIndexes(file)) {
        ZVCT::Patch patch;
        patch.setPatchNumber(patches.size() + 1);
        patch.addTargetColor(new ZVCT::CmykColorValue(table.value(i)));
        patches << patch;
    }
    chart.setColorSpace(1);
    chart.setCorePatches(patches);
    chart.setMeasurementDevice(file.kind);
    chart.setUseLegacyTestChart(false);
    chart.setDimensionUnit(2);
    chart.setPaperFormat(0);
    chart.setUsePaperFormat(false);
    chart.setPaperOrientation(0);
    chart.setTitleString(QFileInfo(file.files.first()).completeBaseName());
    if (file.rows > 0) {
        // A sheet exactly the grid's columns wide (within half a patch), inside the reader's 1 cm
        // margins, and long enough for its rows under the tallest header; the patch size as a
        // share of the reader layout's range of 0.6 to 1.6 cm.
        chart.setPatchSizeWidthPercent((file.patchWidth - 0.6) * 100.0);
        chart.setPatchSizeHeightPercent((file.patchHeight - 0.6) * 100.0);
        chart.setPageWidthCm(2.0 + (file.columns + 0.5) * file.patchWidth);
        chart.setPageHeightCm(5.0 + file.rows * file.patchHeight);
        return;
    }
    // One sheet holds the whole wedge; the small strips on a narrow one.
    const bool large = patches.size() > 100;
    chart.setPageWidth(large ? 420 : 297);
    chart.setPageHeight(large ? 594 : 130);
}

#endif
