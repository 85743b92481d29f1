// Every picture the program names is compiled in: the string literals of the sources, the forms and
// the style sheets are read at run time for resource names of pictures, and each must load. Names
// the code completes at run time (an edition's image root before a file name, a number or a word
// put into a pattern) are listed here by their full names.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include "VelquorImages.h"
#include "WedgeResources.h"

// The pictures other libraries draw into resources of their own; a static library's resources are
// registered by name.
void initProgramPictures()
{
    ensureVelquorImages();
    Q_INIT_RESOURCE(gamut_qrc);
    Q_INIT_RESOURCE(chromaticity_qrc);
    ensureWedgeResources();
}

namespace {

// Patterns the code fills in, with every value it puts in.
const struct {
    const char* pattern;
    QStringList values;
} kPatterns[] = {
    { ":/%1.png", { "1", "2", "3", "4" } },
    { ":/q5g2style/LandingPage/Colorspace-%1-93x10.png", { "RGB", "CMYK", "CMYK1", "CMYK12", "CMYK123", "CMYK1234" } },
    { ":/q5g2style/LandingPage/Link-icon-%1-12x12.png", { "black", "white" } },
    { ":/q5g2style/glossybutton/spinwheel/progressImage_%1.png",
        { "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11" } },
    { ":/q5g2style/glossybutton/updatewheel/image%1.png", { "1", "2", "3", "4", "5", "6" } },
    { ":/Scanner/%1.png", { "Mosaix24", "MosaixSG", "ZVR", "ZVT", "K45", "K35", "VestrandR", "VestrandT", "LaserSoftR",
        "LaserSoftT", "HCT" } },
};

// Names joined at run time from a root and a file name: this edition's resource, style, landing-page,
// workflow-button and device roots (all ":/Ordvane/"), the navigation bar's and the device panels'.
const char* const kJoinedNames[] = {
    ":/Ordvane/DSD-Lumivar3-74x50.png",
    ":/Ordvane/Display-Measurement-75x75.png",
    ":/Ordvane/Display-Profiling-Opt-75x75.png",
    ":/Ordvane/Display-icon-39x30.png",
    ":/Ordvane/Display_Icon_large_87x70.png",
    ":/Ordvane/EZ-Mode-Guide-90-104x104.png",
    ":/Ordvane/IconPatchSet.png",
    ":/Ordvane/IconQAReport.png",
    ":/Ordvane/PhotoButtonDisplayHover.png",
    ":/Ordvane/PrinterQA-reference-75x75.png",
    ":/Ordvane/Profile-icon-75x75.png",
    ":/Ordvane/Profile-icon-disabled-75x75.png",
    ":/Ordvane/Profile-settings-75x75.png",
    ":/Ordvane/QAreport-icon-75x75.png",
    ":/Ordvane/Trending-icon-75x75.png",
    ":/Ordvane/USB-connect.png",
    // The colorimeter's instruction pictures, joined to the edition's colorimeter root.
    ":/deviceimages/LM3/LM3-MeasureResting01_sm.png",
    ":/deviceimages/LM3/LM3-MonitorCal_place_sm.png",
    // The control wedges' pictures, joined to the printer QA root.
    ":/q5g2style/printerqa/FOGRA-Mediaedge3-AED-900x416.png",
    ":/q5g2style/printerqa/FOGRA-Mediaedge3-ED-900x416.png",
    ":/q5g2style/printerqa/FOGRA-Mediaedge3-LFP-900x383.png",
    ":/q5g2style/printerqa/IDEAlliance tc2011_R_Sheetra.png",
    ":/q5g2style/printerqa/IDEAlliance-Wedge-900x416.png",
    ":/q5g2style/printerqa/IDEAlliance-Wedge-2013-(q5)-900x114.png",
    ":/q5g2style/printerqa/IDEAlliance-Wedge-2013-(Sheetra)-900x802.png",
    ":/q5g2style/printerqa/IT8.7-4 CMYK random 1P Sheetra-548x900.png",
    ":/q5g2style/printerqa/JPC974 1.png",
    ":/q5g2style/printerqa/JPC974 2.png",
    ":/q5g2style/printerqa/P2P25Xa-Wedge-413x900.png",
    ":/q5g2style/printerqa/japan_color_control_strip_54_spectrel_pixmap.png",
    ":/Ordvane/Velquor-Logo-275x60.png",
    ":/Ordvane/Velquor_Splash.png",
    ":/Ordvane/Warning-Icon-60x54.png",
    ":/q5g2style/BarNavigator/Assets-32x20.png",
    ":/q5g2style/BarNavigator/Assets-pushed32x20.png",
    ":/q5g2style/BarNavigator/Full-screen-mode-32x20.png",
    ":/q5g2style/BarNavigator/Full-screen-mode-pushed-32x20.png",
    ":/q5g2style/BarNavigator/Help-32x20.png",
    ":/q5g2style/BarNavigator/Help-pushed32x20.png",
    ":/q5g2style/BarNavigator/Home-32x20.png",
    ":/q5g2style/BarNavigator/Home-pushed32x20.png",
    ":/q5g2style/BarNavigator/Import-workflow-32x20.png",
    ":/q5g2style/BarNavigator/Import-workflow-pushed32x20.png",
    ":/q5g2style/BarNavigator/Save-workflow-32x20.png",
    ":/q5g2style/BarNavigator/Save-workflow-pushed32x20.png",
    ":/q5g2style/Devices/DSD-CALstate-false-332x92.png",
    ":/q5g2style/Devices/DSD-CALstate-true-332x92.png",
    ":/q5g2style/Devices/DSD-Dual-Scan-332x92.png",
    ":/q5g2style/Devices/DSD-Error-332x92.png",
    ":/q5g2style/Devices/DSD-Lumivar3-332x92.png",
    ":/q5g2style/Devices/DSD-Mode-Ambient-332x92.png",
    ":/q5g2style/Devices/DSD-Mode-M012-332x92.png",
    ":/q5g2style/Devices/DSD-Mode-M0M2-332x92.png",
    ":/q5g2style/Devices/DSD-Mode-OBC-332x92.png",
    ":/q5g2style/Devices/DSD-Mode-UVcut-332x92.png",
    ":/q5g2style/Devices/DSD-Mode-UVincluded-332x92.png",
    ":/q5g2style/Devices/DSD-Railvo-332x92.png",
    ":/q5g2style/Devices/DSD-Screen-332x92.png",
    ":/q5g2style/Devices/DSD-Sheetra-332x92.png",
    ":/q5g2style/Devices/DSD-Sheetra-Barcode-332x92.png",
    ":/q5g2style/Devices/DSD-SheetraXL-332x92.png",
    ":/q5g2style/Devices/DSD-Single-Scan-332x92.png",
    ":/q5g2style/Devices/DSD-Spectrel-332x92.png",
    ":/q5g2style/Devices/DSD-Spectrel-Spot-332x92.png",
    ":/q5g2style/Devices/DSD-Spectrel2-332x92.png",
    ":/q5g2style/Devices/DSD-ZVGA-332x92.png",
    ":/q5g2style/Devices/DSD-nodevice-332x92.png",
};

// Test folders name pictures the program names already, and files of their own.
bool isTestFolder(const QString& name)
{
    return name == QLatin1String("tests") || name.endsWith(QLatin1String("-tests"));
}

void collectSources(const QDir& folder, QStringList& files)
{
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        if (entry.isDir()) {
            if (!isTestFolder(entry.fileName())
                && !QFileInfo::exists(entry.filePath() + QLatin1String("/CMakeCache.txt")))
                collectSources(QDir(entry.filePath()), files);
        } else if (QStringList({ "cpp", "h", "ui", "qss" }).contains(entry.suffix())) {
            files << entry.filePath();
        }
    }
}

// The string literals of C++ text, adjacent ones joined as the compiler joins them; comments and
// character literals skipped.
QStringList stringLiterals(const QString& code)
{
    QStringList literals;
    QString current;
    bool open = false; // a literal ended and only white space followed so far
    const int n = code.size();
    auto flush = [&] {
        if (open)
            literals << current;
        current.clear();
        open = false;
    };
    for (int i = 0; i < n;) {
        const QChar c = code.at(i);
        const QChar next = i + 1 < n ? code.at(i + 1) : QChar();
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            const int end = code.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const int end = code.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('R') && next == QLatin1Char('"')
            && (i == 0 || !(code.at(i - 1).isLetterOrNumber() || code.at(i - 1) == QLatin1Char('_')))) {
            const int paren = code.indexOf(QLatin1Char('('), i + 2);
            if (paren < 0)
                break;
            const QString closing = QLatin1Char(')') + code.mid(i + 2, paren - i - 2) + QLatin1Char('"');
            const int end = code.indexOf(closing, paren + 1);
            if (!open)
                current.clear();
            current += code.mid(paren + 1, (end < 0 ? n : end) - paren - 1);
            open = true;
            i = end < 0 ? n : end + closing.size();
        } else if (c == QLatin1Char('"')) {
            if (!open)
                current.clear();
            ++i;
            while (i < n && code.at(i) != QLatin1Char('"') && code.at(i) != QLatin1Char('\n')) {
                if (code.at(i) == QLatin1Char('\\') && i + 1 < n)
                    ++i;
                current += code.at(i++);
            }
            ++i;
            open = true;
        } else if (c == QLatin1Char('\'')) {
            flush();
            // A digit separator (1'000) stands inside a number; a character literal stands alone.
            if (i > 0 && code.at(i - 1).isLetterOrNumber()) {
                ++i;
                continue;
            }
            ++i;
            while (i < n && code.at(i) != QLatin1Char('\'') && code.at(i) != QLatin1Char('\n'))
                i += code.at(i) == QLatin1Char('\\') ? 2 : 1;
            ++i;
        } else {
            if (!c.isSpace())
                flush();
            ++i;
        }
    }
    flush();
    return literals;
}

QString xmlDecoded(QString text)
{
    return text.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&apos;"), QLatin1String("'"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
}

// Resource names of pictures in a piece of text: ":/…png" anywhere (a style sheet's url() too), and a
// whole text ":…png", the other spelling Qt takes.
QStringList pictureNames(const QString& text)
{
    static const QRegularExpression named(QStringLiteral(R"(:/(?!/)[^"'<>()\n;,]*?\.png)"));
    static const QRegularExpression whole(QStringLiteral(R"(^:[^/]\S*\.png$)"));
    QStringList names;
    for (auto it = named.globalMatch(text); it.hasNext();)
        names << it.next().captured(0);
    if (whole.match(text).hasMatch())
        names << text;
    return names;
}

struct Scan {
    QMap<QString, QStringList> names; // name -> the files naming it
    QMap<QString, QStringList> bareNames; // a file name the code joins to a root -> the files
};

Scan scanSources()
{
    const QDir root(QStringLiteral(VELQUOR_SOURCE_DIR));
    QStringList files;
    for (const char* top : { "Sources", "ZVTools" })
        collectSources(QDir(root.filePath(QLatin1String(top))), files);
    Scan scan;
    static const QRegularExpression bare(QStringLiteral(R"(^[\w&. -]+\.png$)"));
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        const QString relative = root.relativeFilePath(path);
        QStringList pieces;
        if (path.endsWith(QLatin1String(".ui")))
            pieces << xmlDecoded(text);
        else if (path.endsWith(QLatin1String(".qss")))
            pieces << text;
        else
            pieces = stringLiterals(text);
        for (const QString& piece : pieces) {
            for (const QString& name : pictureNames(piece))
                scan.names[name] << relative;
            if (!path.endsWith(QLatin1String(".ui")) && !path.endsWith(QLatin1String(".qss"))
                && bare.match(piece).hasMatch())
                scan.bareNames[piece] << relative;
        }
    }
    return scan;
}

// The names the program loads: the scanned ones with their patterns filled in, and the joined ones.
QMap<QString, QString> loadedNames(const Scan& scan, QStringList& unknownPatterns)
{
    QMap<QString, QString> names;
    for (auto it = scan.names.cbegin(); it != scan.names.cend(); ++it) {
        const QString files = it.value().join(QLatin1String(", "));
        if (!it.key().contains(QLatin1Char('%'))) {
            names.insert(it.key(), files);
            continue;
        }
        bool known = false;
        for (const auto& pattern : kPatterns) {
            if (it.key() != QLatin1String(pattern.pattern))
                continue;
            known = true;
            for (const QString& value : pattern.values)
                names.insert(it.key().arg(value), files);
        }
        if (!known)
            unknownPatterns << it.key() + QLatin1String(" (") + files + QLatin1Char(')');
    }
    for (const char* name : kJoinedNames)
        names.insert(QLatin1String(name), QStringLiteral("joined at run time"));
    return names;
}

} // namespace

TEST(NamedPictures, TheScanReadsNamesFromCodeFormsAndStyleSheets)
{
    const Scan scan = scanSources();
    const struct {
        const char* name;
        const char* file;
    } samples[] = {
        { ":/Expert open.png", "Sources/Common/ProfilePage/IccProfileView.cpp" }, // a space in the name
        { ":/scroll-button-bottom.png",
            "Sources/App/AssetBrowser/WorkflowAssetView.cpp" }, // in a style sheet literal
        { ":/Ordvane/Save&Load_C_75x75png.png", "Sources/App/WorkflowView/WorkflowViewForm.ui" }, // "&amp;"
        { ":/q5g2style/Divider.png", "Sources/App/Application/stylesheet.qss" },
        { ":Images/Data/ABTexture.png", "Sources/Common/Gamut/GamutRendering.cpp" },
        { ":/%1.png", "Sources/Printer/PatchSetStep/PatchSetEditorView.cpp" },
    };
    for (const auto& sample : samples) {
        SCOPED_TRACE(sample.name);
        EXPECT_TRUE(scan.names.value(QString::fromUtf8(sample.name)).contains(QLatin1String(sample.file)));
    }
    EXPECT_EQ(scan.bareNames.value(QStringLiteral("USB-connect.png")),
        QStringList { QStringLiteral("Sources/Display/MeasurementStep/DisplayMeasurementView.cpp") });
}

TEST(NamedPictures, EveryPictureTheProgramNamesLoads)
{
    initProgramPictures();
    const Scan scan = scanSources();
    QStringList unknownPatterns;
    const QMap<QString, QString> names = loadedNames(scan, unknownPatterns);
    EXPECT_TRUE(unknownPatterns.isEmpty()) << "patterns without their values here:\n"
                                           << unknownPatterns.join(QLatin1Char('\n')).toStdString();
    QStringList missing;
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        if (QImage(it.key()).isNull())
            missing << it.key() + QLatin1String(" (") + it.value() + QLatin1Char(')');
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " pictures do not load:\n"
                                   << missing.join(QLatin1Char('\n')).toStdString();
}

// File names of pictures that are files, not resources: ones the program writes itself and the
// scanner scene's cursors, read from the images folder when it has them.
const char* const kWrittenFiles[] = {
    "image_temp.png", // the image patch sets' thumbnail, in a private temporary folder
    "MoveCrossHairCursor.png",
    "ZoomInCursor.png",
    "ZoomOutCursor.png",
};

// A file name the code joins to a root at run time is listed here by the full name it makes.
TEST(NamedPictures, EveryFileNameJoinedToARootIsListedByItsFullName)
{
    const Scan scan = scanSources();
    QStringList unused;
    const QMap<QString, QString> names = loadedNames(scan, unused);
    QSet<QString> fileNames;
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        fileNames << it.key().section(QLatin1Char('/'), -1);
    for (const char* written : kWrittenFiles)
        fileNames << QLatin1String(written);
    QStringList unlisted;
    for (auto it = scan.bareNames.cbegin(); it != scan.bareNames.cend(); ++it)
        if (!fileNames.contains(it.key()))
            unlisted << it.key() + QLatin1String(" (") + it.value().join(QLatin1String(", ")) + QLatin1Char(')');
    EXPECT_TRUE(unlisted.isEmpty()) << unlisted.join(QLatin1Char('\n')).toStdString();
}
