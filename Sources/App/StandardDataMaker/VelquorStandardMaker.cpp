// Makes the printing standards' charts and reference data sets that the display QA pages compare
// against, at build time: the charts of the two control strips from the wedge target tables and
// those of the two reader charts from the CMYK columns of their characterisation data sets; one
// reference data set per characterisation data set found, holding every CMYK value of the four
// charts with its Lab value. A value the data set does not hold is read through a printer profile
// the colour engine builds from that data set. Lists what it wrote in a resource collection under
// "standards/". Given a fifth argument, keeps each data set's printer profile there as "<name>.icc".
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegExp>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "CmykColorValue.h"
#include "ColorToolsLogger.h"
#include "Cxf3MeasurementFile1_1.h"
#include "Cxf3PatchSetFile.h"
#include "KaleonSDKWrapper.h"
#include "KaleonString.h"
#include "LabColorValue.h"
#include "MeasuredColorValue.h"
#include "Patch.h"
#include "PatchVec.h"
#include "PrinterOptionTables.h"
#include "TestChartInfo.h"
#include "WedgeTargetTables.h"
#include "WorkflowModel.h"

#include <Kaleon/KLPrinterBuild.h>

namespace {

using Cmyk = QVector<double>;
using Lab = QVector<double>;

// The two lists run in parallel: entry i of one belongs to entry i of the other. lab stays empty
// when the file has no Lab columns, so code that reads set.lab[i] needs the size comparison main
// makes first.
struct DataSet {
    QList<Cmyk> cmyk; // in sample order
    QList<Lab> lab;
};

// One CGATS characterisation data set in sample order, its fields mapped by the names of its
// format line; the Lab values only when it has them.
bool readDataSet(const QString& path, DataSet& set)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    QStringList fields;
    bool inFormat = false;
    bool inData = false;
    // Each row is kept with its SAMPLE_ID because the file's row order need not be the sample
    // order. Nothing is turned into numbers yet, since the columns are looked up only once the
    // whole file is read.
    QList<QPair<int, QStringList>> rows;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line == QLatin1String("BEGIN_DATA_FORMAT"))
            inFormat = true;
        else if (line == QLatin1String("END_DATA_FORMAT"))
            inFormat = false;
        else if (line == QLatin1String("BEGIN_DATA"))
            inData = true;
        else if (line == QLatin1String("END_DATA"))
            inData = false;
        else if (inFormat)
            fields << line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        else if (inData && !line.isEmpty()) {
            // A row whose value count differs from the field count is dropped, which keeps the
            // column lookups further down inside the row. Without a SAMPLE_ID field, or with an ID
            // that is no number, the ID becomes 0.
            const QStringList values = line.split(QRegExp(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            if (values.size() == fields.size())
                rows << qMakePair(values.value(fields.indexOf(QStringLiteral("SAMPLE_ID"))).toInt(), values);
        }
    }
    // The names are looked up in this order, so a Cmyk is always C, M, Y, K however the file
    // arranges its columns. With the fields "SAMPLE_ID CMYK_K CMYK_C CMYK_M CMYK_Y" the columns
    // become 2, 3, 4, 1.
    const QStringList cmykNames { "CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K" };
    const QStringList labNames { "LAB_L", "LAB_A", "LAB_B" };
    QVector<int> cmykColumns;
    QVector<int> labColumns;
    for (const QString& name : cmykNames)
        cmykColumns << fields.indexOf(name);
    for (const QString& name : labNames)
        labColumns << fields.indexOf(name);
    // A missing ink column or an empty table fails the read, while missing Lab columns do not: the
    // reader charts need the CMYK values alone.
    if (cmykColumns.contains(-1) || rows.isEmpty())
        return false;
    const bool hasLab = !labColumns.contains(-1);
    // The sort is stable so that rows with equal IDs keep their file order. A set without sample
    // IDs, where every ID is 0, therefore stays as it was written.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& row : rows) {
        Cmyk cmyk;
        for (int column : cmykColumns)
            cmyk << row.second[column].toDouble();
        set.cmyk << cmyk;
        // Lab values are added for all rows or for none, so set.lab ends up either as long as
        // set.cmyk or empty.
        if (hasLab) {
            Lab lab;
            for (int column : labColumns)
                lab << row.second[column].toDouble();
            set.lab << lab;
        }
    }
    return true;
}

// Hundredths of a percent, as the pairing of the QA pages compares them.
QString key(const Cmyk& cmyk)
{
    // {100, 0, 33.333, 7.5} gives "10000 0 3333 750". Values that differ by less than the
    // rounding, such as 33.331 and 33.334, share a key and count as one colour wherever keys are
    // compared. The vector must hold four entries.
    return QStringLiteral("%1 %2 %3 %4")
        .arg(std::lround(cmyk[0] * 100))
        .arg(std::lround(cmyk[1] * 100))
        .arg(std::lround(cmyk[2] * 100))
        .arg(std::lround(cmyk[3] * 100));
}

// Patches are numbered from 1 in list order, and patch i keeps the colour of values[i].
// writeReference relies on that when it adds the Lab values by index.
QList<ZVCT::Patch> targetPatches(const QList<Cmyk>& values)
{
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < values.size(); ++i) {
        ZVCT::Patch patch;
        patch.setPatchNumber(i + 1);
        patch.addTargetColor(new ZVCT::CmykColorValue(values[i]));
        patches << patch;
    }
    return patches;
}

// Attaches the Lab value as an M0 measurement under D50 and the 2 degree observer. buildProfile
// collects the M0 measurements and writeReference selects M0 on its chart, so the condition here
// has to change together with those two.
void addLab(ZVCT::Patch& patch, const Lab& lab)
{
    auto* measured = new ZVCT::MeasuredColorValue();
    measured->setMeasurementCondition(eIlluminationM0);
    measured->addColorValue(new ZVCT::LabColorValue(lab, kZVIlluminantD50, kZVObserver2Degree));
    patch.addMeasuredColor(measured);
}

// The targets must be added before the write. The && skips the write when adding them fails, so a
// false result can come from either step.
bool writeChart(const QString& path, const QList<Cmyk>& values)
{
    Cxf3PatchSetFile1_1 writer(ZVCT::ColorToolsLogger::getStream(0));
    QList<ZVCT::Patch> patches = targetPatches(values);
    KaleonString target(Cxf3PatchSetFile::kTarget);
    return writer.addTargetColors(target, kZVColorSpaceCMYK, patches) && writer.write(path);
}

// The colour engine's printer profile of the data set, written to path.
bool buildProfile(const DataSet& set, const QString& path)
{
    // Characterisation sets may list a colour more than once. Only the first occurrence of a key
    // goes in, so the engine gets one measurement for each ink combination. Needs a set with Lab
    // values, as set.lab is indexed alongside set.cmyk.
    QList<ZVCT::Patch> patches;
    QSet<QString> seen;
    for (int i = 0; i < set.cmyk.size(); ++i) {
        if (seen.contains(key(set.cmyk[i])))
            continue;
        seen.insert(key(set.cmyk[i]));
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::CmykColorValue(set.cmyk[i]));
        addLab(patch, set.lab[i]);
        patches << patch;
    }
    ZVCT::PatchVec vec(patches);
    // Targets and measurements go to the engine as two plain arrays with a single count. They must
    // match index by index, and the size comparison keeps the engine from reading past the shorter
    // one.
    QVector<ZVColorRef> targets;
    QVector<ZVColorRef> measured;
    if (!vec.zvTargets(targets)
        || !Cxf3MeasurementFile::collectMeasuredColors(
            patches, eIlluminationM0, ZVCT::ColorValue::printMeasurementColorSpaces(), measured)
        || targets.size() != measured.size())
        return false;
    ZVProfilePrinterParamsRef params
        = KaleonSDKWrapper::instance()->createDefaultPrinterProfileParams(TestChartColorSpaceCMYK, nullptr);
    if (!params)
        return false;
    KaleonString file(path);
    // Starts as a failure, so a call that leaves the status alone is not taken for a success.
    KLStatus status = KL_FAILURE;
    ZVDeviceProfileRef made = ZVCxf3CreateProfileAdv(nullptr, targets.constData(), measured.constData(),
        file.toUniString(), targets.size(), params, nullptr, nullptr, &status);
    // The handle can go at once because the result wanted is the file at path, which
    // writeReference opens again. Afterwards made is only tested for null, never used as a
    // profile.
    ZVDeviceProfileRelease(made);
    ZVProfilePrinterParamsRelease(params);
    return made && status == KL_SUCCESS;
}

// Looks each value up in the data set, converts the ones it lacks through the set's own profile,
// then saves all of them as measured patches in the order of values. Returns false as soon as a
// step fails.
bool writeReference(
    const QString& path, const QList<Cmyk>& values, const DataSet& set, const QString& work, bool keepProfile)
{
    // The loop runs backwards because insert replaces an existing entry, leaving the earliest one
    // in place. buildProfile also keeps the first occurrence, so the stored Lab value is the one
    // the profile was built from.
    QMap<QString, Lab> known;
    for (int i = set.cmyk.size() - 1; i >= 0; --i)
        known.insert(key(set.cmyk[i]), set.lab[i]); // the first entry of a value wins
    QList<Cmyk> missing;
    for (const Cmyk& cmyk : values)
        if (!known.contains(key(cmyk)))
            missing << cmyk;
    // Building a profile is skipped when the data set already holds every value, unless the caller
    // wants the profile itself. In that case it is built even though no colour needs converting.
    if (!missing.isEmpty() || keepProfile) {
        // The profile takes the reference file's name: "FOGRA39L.mxf" leads to "FOGRA39L.icc" in
        // the work folder.
        const QString profilePath = QDir(work).filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".icc"));
        if (!buildProfile(set, profilePath)) {
            std::fprintf(stderr, "no profile could be built for %s\n", qPrintable(path));
            return false;
        }
        cmsHPROFILE profile = cmsOpenProfileFromFile(QFile::encodeName(profilePath).constData(), "r");
        cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
        // Absolute colorimetric keeps the paper colour in the result, as measured values do. A
        // relative intent would map bare paper to L 100, a 0, b 0. lcms takes CMYK doubles as
        // percentages from 0 to 100, so the data set's numbers go in unscaled.
        cmsHTRANSFORM transform = profile && lab ? cmsCreateTransform(profile, TYPE_CMYK_DBL, lab, TYPE_Lab_DBL,
                                      INTENT_ABSOLUTE_COLORIMETRIC, cmsFLAGS_NOCACHE)
                                                 : nullptr;
        if (!transform) {
            std::fprintf(stderr, "the profile of %s does not convert\n", qPrintable(path));
            return false;
        }
        for (const Cmyk& cmyk : missing) {
            // lcms reads four consecutive doubles for each pixel, in the C, M, Y, K order that
            // readDataSet produces. An engine result of 54.987, -37.004, 12.345 is stored below as
            // about 54.99, -37, 12.35.
            const double in[4] = { cmyk[0], cmyk[1], cmyk[2], cmyk[3] };
            cmsCIELab out {};
            cmsDoTransform(transform, in, &out, 1);
            // To the data sets' own precision.
            const auto hundredths = [](double v) { return std::round(v * 100) / 100; };
            known.insert(key(cmyk), Lab { hundredths(out.L), hundredths(out.a), hundredths(out.b) });
        }
        cmsDeleteTransform(transform);
        cmsCloseProfile(lab);
        cmsCloseProfile(profile);
    }
    // By now known has an entry for each value, either from the data set or from the conversion,
    // so the lookup by key does not fall back to an empty Lab.
    QList<ZVCT::Patch> patches = targetPatches(values);
    for (int i = 0; i < patches.size(); ++i)
        addLab(patches[i], known.value(key(values[i])));
    TestChartInfo chart;
    chart.setColorSpace(TestChartColorSpaceCMYK);
    chart.setMeasurementDevice(1);
    chart.setCalibrationStandard(eCalibrationStandardZVGA, eWorkflowDisplayQA);
    chart.setSelectedMeasurementCondition(eIlluminationM0);
    chart.setPatches(patches, QStringLiteral("All"));
    // The chart is saved through the 1.1 writer alone. If createForSave hands back nothing or
    // another class, the cast gives null and the function reports failure.
    std::unique_ptr<Cxf3MeasurementFile> out(Cxf3MeasurementFile::createForSave(path, true, 3));
    auto* writer = dynamic_cast<Cxf3MeasurementFile1_1*>(out.get());
    return writer && writer->saveChartAndWrite(chart, {});
}

} // namespace

// Returns 2 for a wrong argument count, 1 when an input or output fails and 0 otherwise. A
// reference data set whose source is absent is only reported, so a build can succeed with fewer
// references.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr,
            "usage: %s <wedge targets> <data folder> <output folder> <resource file> [<profile folder>]\n", argv[0]);
        return 2;
    }
    const QString targetsPath = QString::fromLocal8Bit(argv[1]);
    const QDir data(QString::fromLocal8Bit(argv[2]));
    const QDir out(QString::fromLocal8Bit(argv[3]));
    const QString qrcName = QString::fromLocal8Bit(argv[4]);
    WorkflowModel::setCurrentWorkflowType(eWorkflowDisplayQA, TestChartColorSpaceCMYK);

    // Both strip names are checked before the chart table takes them by name, so an absent table
    // stops the run instead of leading to an empty chart.
    const auto tables = readWedgeTargetTables(targetsPath);
    DataSet it874;
    DataSet it873;
    // The exact patch counts, 1617 for IT8.7/4 and 928 for IT8.7/3, stop a shortened or different
    // set from becoming a reader chart. FOGRA39L is read again further down, where its Lab values
    // matter too.
    if (!tables.contains(QStringLiteral("strip2009")) || !tables.contains(QStringLiteral("v3"))
        || !readDataSet(data.filePath(QStringLiteral("FOGRA39L.ti3")), it874) || it874.cmyk.size() != 1617
        || !readDataSet(data.filePath(QStringLiteral("TR002.ti3")), it873) || it873.cmyk.size() != 928) {
        std::fprintf(stderr, "the wedge targets or the reader charts' data sets (FOGRA39L, TR002) do not read\n");
        return 1;
    }
    const struct {
        QString folder;
        QString name;
        QList<Cmyk> values;
    } charts[] = {
        { "WedgeLayouts", "IDEAlliance ISO 12647-7 Digital Control Strip 2009 Spectrel.txf", tables["strip2009"] },
        { "WedgeLayouts", "Ugra-FOGRA Mediawedge CMYK v3 AED Spectrel.txf", tables["v3"] },
        { "TestCharts", "IT8.7-4 CMYK visual 1P Sheetra.txf", it874.cmyk },
        { "TestCharts", "IT8.7-3 CMYK visual 1P Railvo Scan FV5.txf", it873.cmyk },
    };
    // everyValue is the union of the four charts in order of first appearance. A colour that
    // several charts share, such as 0 0 0 0, enters once, and every reference data set is then
    // written from this same list.
    QStringList written;
    QList<Cmyk> everyValue;
    QSet<QString> seen;
    for (const auto& chart : charts) {
        out.mkpath(chart.folder);
        const QString relative = chart.folder + QLatin1Char('/') + chart.name;
        if (!writeChart(out.filePath(relative), chart.values)) {
            std::fprintf(stderr, "%s was not written\n", qPrintable(relative));
            return 1;
        }
        written << relative;
        for (const Cmyk& cmyk : chart.values)
            if (!seen.contains(key(cmyk))) {
                seen.insert(key(cmyk));
                everyValue << cmyk;
            }
    }

    // The printer profiles built from the data sets stay in the profile folder when one is given
    // (the end-to-end tests print on a virtual printer made to a data set), else they go.
    QTemporaryDir scratch;
    const QString work = argc == 6 ? QString::fromLocal8Bit(argv[5]) : scratch.path();
    // Only a given folder has to be made; the temporary one exists already and is deleted with its
    // contents when scratch goes out of scope.
    if (argc == 6 && !QDir().mkpath(work)) {
        std::fprintf(stderr, "the profile folder %s cannot be made\n", qPrintable(work));
        return 1;
    }
    // Each name serves as the reference's file name and also as its profile's name, so the names
    // must differ from one another.
    const struct {
        const char* source;
        const char* name;
    } references[] = {
        { "TR006.ti3", "GRACoL 2006 Coated 1" },
        { "TR003.ti3", "SWOP 2006 Coated 3" },
        { "TR005.ti3", "SWOP 2006 Coated 5" },
        { "FOGRA39L.ti3", "FOGRA39L" },
        { "FOGRA40L.ti3", "FOGRA40L" },
    };
    out.mkpath(QStringLiteral("ReferenceMeasurements"));
    for (const auto& reference : references) {
        DataSet set;
        const QString source = data.filePath(QString::fromLatin1(reference.source));
        // A file that reads but has no Lab columns gives sizes such as 0 and 1617, and is passed
        // over like one that is absent.
        if (!readDataSet(source, set) || set.lab.size() != set.cmyk.size()) {
            // A name without data has no file; the page then asks for the user's data set of it.
            std::fprintf(stderr, "%s: not found, no reference data set %s\n", qPrintable(source), reference.name);
            continue;
        }
        const QString relative
            = QStringLiteral("ReferenceMeasurements/") + QString::fromLatin1(reference.name) + QStringLiteral(".mxf");
        // Once the source has been read, a failure is an error and ends the run, unlike the
        // missing source above.
        if (!writeReference(out.filePath(relative), everyValue, set, work, argc == 6)) {
            std::fprintf(stderr, "%s was not written\n", qPrintable(relative));
            return 1;
        }
        written << relative;
    }

    // The collection is written last, so it names only files that were written in full. Its
    // entries are relative paths, which Qt's resource compiler resolves from the folder of the
    // collection file.
    QFile qrc(out.filePath(qrcName));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Text))
        return 1;
    QTextStream list(&qrc);
    list << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/standards\">\n";
    // The names go into XML, so a character such as & has to be escaped.
    for (const QString& file : written)
        list << "  <file>" << file.toHtmlEscaped() << "</file>\n";
    list << "</qresource>\n</RCC>\n";
    return 0;
}
