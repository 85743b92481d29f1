/*
 * Turns the bytes of a CGATS text file into a laid-out chart or a bare patch list, and picks the
 * dialect object that does the parsing. A file is read once into memory under a size limit; then
 * the text is checked for being a single line, the header is parsed, the measurement condition is
 * settled and the body is read through methods a dialect can override. Only the chart route goes
 * on to layout and calibration. The question for a missing condition is shared by all reader
 * objects and must be installed before such measured data can be read.
 */
#include "CGATSFile.h"

#include "FileSave/PlainFileQt.h"
#include "FileSave/SaveFile.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <utility>

#include "CGATSHeaderInfo.h"
#include "CGATSOptionsInfo.h"
#include "FirstMeasuredValue.h"
#include "ImportCalibrationDecision.h"
#include "LargestChart.h"
#include "MainLog.h"
#include "MeasuredColorValue.h"
#include "OverrideCursor.h"
#include "Patch.h"
#include "PlusNColor.h"
#include "SpectralColorValue.h"
#include "TestChartInfo.h"
#include "Utilities.h"
#include "WorkflowModel.h"

// Built on the first call and shared afterwards. Modes other than 0 to 2 have no entry, so a
// caller has to supply its own fallback, as createForWriting does with "_unknown".
const QMap<int, QString>& conditionSuffix()
{
    static const QMap<int, QString> suffixes { { 0, QStringLiteral("_M0") }, { 1, QStringLiteral("_M1") },
        { 2, QStringLiteral("_M2") } };
    return suffixes;
}

// The base refuses and leaves the list untouched; a dialect that holds reference data overrides
// this.
int CGATSFile::readReference(const QString& /*path*/, QList<ZVCT::Patch>& /*patches*/)
{
    return ReadFailed;
}

int CGATSFile::targetKind()
{
    return -1;
}

QString CGATSFile::targetDate()
{
    return createdDate();
}

QString CGATSFile::createdDate() const
{
    // CREATED "2025-03-03T10:15:00": the text between the quotes, or after the keyword without them.
    const QString* line = keywordLine(QStringLiteral("CREATED"));
    if (!line)
        return QString();
    // Skips seven characters, which takes the keyword to stand at the start of the line.
    QString value = line->mid(int(qstrlen("CREATED")));
    const int first = value.indexOf(QLatin1Char('"'));
    if (first >= 0) {
        const int last = value.indexOf(QLatin1Char('"'), first + 1);
        // For the rest of a line reading ' "2025"' the quotes are at 1 and 6, so four characters
        // are taken from position 2. Without a closing quote everything after the first one is
        // kept.
        value = last < 0 ? value.mid(first + 1) : value.mid(first + 1, last - first - 1);
    }
    return value.trimmed();
}

// Recognises the file by keywords that normally stand on separate lines. QTextStream ends a line
// at a line feed, so a file with carriage returns alone comes back whole from the first readLine.
// Either set of markers is enough, as the data section or the header may lack some of its
// keywords.
bool CGATSFile::isSingleLine(const QString& line)
{
    const bool dataMarkers = line.contains(QLatin1String("BEGIN_DATA_FORMAT"))
        && line.contains(QLatin1String("END_DATA_FORMAT")) && line.contains(QLatin1String("BEGIN_DATA"));
    const bool headerMarkers = line.contains(QLatin1String("DESCRIPTOR")) && line.contains(QLatin1String("CREATED"))
        && line.contains(QLatin1String("INSTRUMENTATION"));
    return dataMarkers || headerMarkers;
}

// The first line that matches decides, and within a line the tests run from top to bottom. The
// device is read forward from where it stands and is not rewound, so a caller that wants to parse
// afterwards has to open or seek it again.
int CGATSFile::detectFileVersion(QIODevice& device)
{
    QTextStream stream(&device);
    while (!stream.atEnd()) {
        const QString line = stream.readLine();
        // This also matches BEGIN_DATA_FORMAT, so the search ends where the data description
        // starts. Reaching it without a dialect mark gives 0, the plain dialect, while a file that
        // has neither gives -1.
        if (line.startsWith(QLatin1String("BEGIN_DATA"), Qt::CaseInsensitive))
            return 0;
        if (line.contains(QLatin1String("IS12642"), Qt::CaseInsensitive)
            || line.contains(QLatin1String("LOGO"), Qt::CaseInsensitive)
            || line.contains(QLatin1String("LGOROWLENGTH"), Qt::CaseInsensitive)
            || line.contains(QLatin1String("LGOMCCHANNEL"), Qt::CaseInsensitive))
            return 3;
        if (line.contains(QLatin1String("IT8.7/1"), Qt::CaseInsensitive)
            || line.contains(QLatin1String("IT8.7/2"), Qt::CaseInsensitive))
            return 5;
        if (line.startsWith(QLatin1String("HCT")))
            return 6;
    }
    return -1;
}

// The buffer holds on to the data itself, so the local array may go out of scope here. The failure
// message needs a %1 for the path.
bool CGATSFile::openForReading(const QString& path, QBuffer& file, const QString& failureMessage)
{
    QByteArray bytes;
    return readForParsing(path, nullptr, bytes, failureMessage) && openBytes(bytes, file);
}

bool CGATSFile::openBytes(const QByteArray& bytes, QBuffer& buffer)
{
    // The data must be set before opening, because QBuffer ignores setData while it is open. Text
    // mode turns a carriage return with line feed into a line feed and leaves lone carriage
    // returns for isSingleLine to find.
    buffer.setData(bytes);
    return buffer.open(QIODevice::ReadOnly | QIODevice::Text);
}

bool CGATSFile::readOpened(QFile& file, const QString& path, QByteArray& bytes)
{
    return readForParsing(path, &file, bytes, QStringLiteral("Error opening file: %1"));
}

bool CGATSFile::readForParsing(const QString& path, QFile* opened, QByteArray& bytes, const QString& failureMessage)
{
    // A file from outside is parsed in memory, read once: a device, an oversized file or one that
    // grows while it is read is refused, and the parse never reads past the size that was checked.
    const filesave::PlainRead read = opened ? filesave::readPlainFile(*opened, kMaxFileSize, bytes)
                                            : filesave::readPlainFile(path, kMaxFileSize, bytes);
    // Failures to open or read use the caller's wording; the refusals below have sentences of
    // their own, because there the file could be reached but is not accepted.
    if (read == filesave::PlainRead::Unopened || read == filesave::PlainRead::Failed) {
        mainLog()->error(VELQUOR_LOCATION, failureMessage.arg(path));
        return false;
    }
    if (read != filesave::PlainRead::Read) {
        // A file over the limit is described in terms of the largest chart, the other refusals by
        // the plain-file reader. An empty sentence falls back to the general one, so a log line is
        // written in either case.
        const QString refusal = read == filesave::PlainRead::TooLarge ? LargestChart::sizeRefusal(path, kMaxFileSize)
                                                                      : filesave::plainFileRefusal(read, path);
        mainLog()->error(VELQUOR_LOCATION,
            refusal.isEmpty()
                ? QStringLiteral("CGATS file %1 is not a regular file of at most %2 bytes.").arg(path).arg(kMaxFileSize)
                : refusal);
        // Kept with the file for the page that handed it on and says why in its box.
        if (opened && !refusal.isEmpty())
            filesave::noteRefusal(*opened, refusal);
        return false;
    }
    return true;
}

namespace {
// A function-local static is built on first use, so the question can be installed at any point of
// start-up. There is one for the whole process, not one for each reader.
CGATSFile::ConditionQuestion& conditionQuestion()
{
    static CGATSFile::ConditionQuestion question;
    return question;
}
} // namespace

void CGATSFile::setMeasurementConditionQuestion(ConditionQuestion question)
{
    conditionQuestion() = std::move(question);
}

bool CGATSFile::askMeasurementCondition(CGATSHeaderInfo& header)
{
    // Nothing is asked when the condition is known, or when the file holds no Lab, LCh or spectral
    // data for it to apply to. In the latter case it stays -1 and the read goes on.
    if (header.measurementCondition != -1 || !(header.hasLab || header.hasLCh || header.hasSpectrum))
        return true;
    if (!conditionQuestion()) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("The measurement condition of the data is unknown and nobody can be asked for it."));
        return false;
    }
    // The answer is stored in the header as it comes, and read later hands it to the chart as the
    // selected condition.
    header.measurementCondition = conditionQuestion()();
    return true;
}

// Reads the file once and passes the bytes on, so that what is parsed is what was checked against
// the size limit.
int CGATSFile::read(const QString& path, TestChartInfo& chart, CGATSHeaderInfo* callerHeader)
{
    QByteArray bytes;
    if (!readForParsing(path, nullptr, bytes, QStringLiteral("Unable to load file: %1")))
        return ReadFailed;
    return read(bytes, path, chart, callerHeader);
}

int CGATSFile::read(const QByteArray& bytes, const QString& path, TestChartInfo& chart, CGATSHeaderInfo* callerHeader)
{
    QBuffer file;
    if (!openBytes(bytes, file))
        return ReadFailed;
    QTextStream stream(&file);
    // Must come before the header is parsed, since a single line cannot be split into keywords.
    // The separate status tells the caller to read the copy from makeTempCopy instead. The line
    // taken here is not put back by this method.
    if (isSingleLine(stream.readLine()))
        return ReadSingleLine;

    CGATSHeaderInfo localHeader;
    // The caller's header is filled in place, so it may hold partly read values when the read
    // fails.
    CGATSHeaderInfo& header = callerHeader ? *callerHeader : localHeader;
    if (!parseHeader(stream, header)) {
        file.close();
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error reading CGATS header."));
        return ReadFailed;
    }

    // Asked before the body is read and before the wait cursor is shown, because the question may
    // open a dialog.
    if (!askMeasurementCondition(header)) {
        file.close();
        return ReadConditionUnknown;
    }

    OverrideCursor waitCursor(Qt::WaitCursor);
    // Cleared for each read, as the object may be used again and a scale left from the previous
    // file would distort the values of this one.
    xyzInPercent = false;
    spectrumInPercent = false;

    QList<ZVCT::Patch> patches;
    const bool bodyRead = readBody(stream, header, patches);
    file.close();
    if (!bodyRead) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error reading CGATS body."));
        return ReadFailed;
    }
    // A body that parses but yields no rows counts as a failure here, and the calls to first()
    // below rely on that.
    if (patches.isEmpty()) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("CGATS file does not contain patch data."));
        return ReadFailed;
    }

    chart.setTestChartType(header.chartType);
    chart.setColorSpace(header.colorSpaceIndex);

    const int workflowType = WorkflowModel::getCurrentWorkflowType();
    int layoutStatus = 0;
    // Strips, a missing row length or this workflow lead to layout from the location codes, or in
    // plain order when the codes are incomplete. Otherwise the file gives a row length, and the
    // patches are sorted by sample number before rotate places them.
    if (header.numberOfStrips > 0 || header.rowLength < 1 || workflowType == 13) {
        if (locationsValid)
            layoutStatus = paginate(header, chart, patches);
        else
            layoutPatches(header, chart, patches);
    } else {
        sortBySampleId(patches);
        layoutStatus = rotate(header, chart, patches);
    }
    if (layoutStatus != 0) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("error in paginate() or rotate()"));
        return layoutStatus;
    }

    ZVCT::MeasuredColorValue* firstMeasured = nullptr;
    // The first patch stands for the whole file: if it carries no measured colour, no calibration
    // question is asked and the chart keeps its standards.
    if (patches.first().measuredColorByIndex(0, firstMeasured)) {
        int standard = header.calibrationStandard;
        int target = eCalibrationStandardZVGA;
        if (!applyCalibrationStandard(standard, target, patches))
            return ReadCalibrationUnsettled;
        // From here on the header names the standard the values are now in, no longer the one the
        // file declared. The chart's default standard below is taken from this updated field.
        header.calibrationStandard = target;
        chart.setCalibrationStandard(eDeviceCalibrationStandard(target), workflowType);
        chart.setDefaultCalibrationStandard(eDeviceCalibrationStandard(header.calibrationStandard));
    }

    // The old patches are cleared only now, after the last check that can end the read. The
    // chart's type and colour space were set earlier and stay changed when a later step fails.
    chart.clearPatches();
    chart.setCorePatches(patches);

    // Ink numbers start at 1 while the list starts at 0, so the third text, at index 2, becomes
    // ink 3.
    for (int n = 1; n <= header.extraInkTexts.size(); ++n) {
        PlusNColor ink;
        // The writers put a tab between keyword and text; it is no part of the ink's name.
        ink.copyFrom(chart.plusNColorFromString(header.extraInkTexts.at(n - 1).trimmed()));
        ink.setNumber(n);
        chart.setPlusNColor(n, ink);
    }

    // Only the last suffix is dropped: "chart.v2.txt" gives the title "chart.v2".
    chart.setTitleString(QFileInfo(path).completeBaseName());
    chart.setSelectedMeasurementCondition(header.measurementCondition);
    chart.setMeasurementDeviceSerialNumber(header.serialNumber);
    return ReadOk;
}

// The shorter route for callers that want the patches alone: it settles the measurement condition
// as read does, but does no layout and no calibration. A body without rows is ReadOk here, so the
// caller has to check for an empty list.
int CGATSFile::readPatches(const QString& path, CGATSHeaderInfo& header, QList<ZVCT::Patch>& patches)
{
    QBuffer file;
    if (!openForReading(path, file, QStringLiteral("Unable to load file: %1")))
        return ReadFailed;
    QTextStream stream(&file);
    if (isSingleLine(stream.readLine()))
        return ReadSingleLine;
    if (!parseHeader(stream, header))
        return ReadFailed;

    if (!askMeasurementCondition(header))
        return ReadConditionUnknown;

    bool bodyRead = false;
    {
        // The inner block limits the wait cursor to the time the body is read.
        OverrideCursor waitCursor(Qt::WaitCursor);
        xyzInPercent = false;
        spectrumInPercent = false;
        bodyRead = readBody(stream, header, patches);
    }
    return bodyRead ? ReadOk : ReadFailed;
}

// Both standards are passed by reference to the question, which may change them, so callers must
// use target afterwards and not the value they passed in. Equal standards need neither question
// nor conversion.
bool CGATSFile::applyCalibrationStandard(int& declared, int& target, QList<ZVCT::Patch>& patches)
{
    if (declared == target)
        return true;
    if (patches.isEmpty())
        return false;
    // Looked up in the first patch alone and taken to hold for the rest; a later measured colour
    // without a spectrum ends the conversion below.
    const bool hasSpectrum = ZVCT::firstColorValueInSpaces(patches.first(), { kZVColorSpaceSpectral }, nullptr);
    if (!askImportCalibrationStandard(target, declared, hasSpectrum, false, WorkflowModel::getCurrentWorkflowType()))
        return false;

    // Without a spectrum there is nothing to convert, and with a target of -1 the values stay as
    // they are; both count as settled.
    if (target != -1 && hasSpectrum) {
        for (ZVCT::Patch& patch : patches) {
            for (int i = 0; i < patch.measuredColors().size(); ++i) {
                ZVCT::MeasuredColorValue* measured = nullptr;
                ZVCT::ColorValue* value = nullptr;
                ZVCT::SpectralColorValue* spectral = nullptr;
                // A false return here can leave earlier patches already converted, so the list
                // must be dropped and not used further. read does so, as its list is local and not
                // yet in the chart.
                if (!patch.measuredColorByIndex(i, measured) || !measured
                    || !measured->colorValues().colorValue(kZVColorSpaceSpectral, value) || !value
                    || !value->toSpectral(spectral) || !spectral)
                    return false;
                const QVector<double> samples = spectral->coordinates();
                // Sets the same samples again to label them with the declared standard, which the
                // conversion then starts from. Converting without this step would start from
                // whatever standard the value had before.
                spectral->setCoordinates(samples, eDeviceCalibrationStandard(declared));
                spectral->convertCalibration(eDeviceCalibrationStandard(target));
            }
        }
    }
    return true;
}

// Reads the file under the same size limit as the parser, then leaves the conversion to the
// overload for bytes.
QString CGATSFile::makeTempCopy(const QString& path)
{
    QByteArray bytes;
    const filesave::PlainRead read = filesave::readPlainFile(path, kMaxFileSize, bytes);
    if (read != filesave::PlainRead::Read) {
        const QString refusal = filesave::plainFileRefusal(read, path);
        mainLog()->error(
            VELQUOR_LOCATION, refusal.isEmpty() ? QStringLiteral("Unable to open file: %1").arg(path) : refusal);
        return QString();
    }
    return makeTempCopy(path, bytes);
}

QString CGATSFile::makeTempCopy(const QString& path, const QByteArray& bytes)
{

    // A folder of our own rather than a fixed name in the shared temporary folder; the copy keeps
    // the file's name, because the chart is titled after it.
    const auto folder = Utilities::newRunSubfolder(QStringLiteral("cgats-copy-"));
    // The path is handed back after the folder object is gone, so its automatic removal has to be
    // off or the copy would vanish with it.
    folder->setAutoRemove(false);
    const QString copyPath = folder->isValid() ? folder->filePath(QFileInfo(path).fileName()) : QString();
    filesave::SaveFile copy(copyPath);
    // The empty path is tested first, so no attempt is made to open a copy when the folder could
    // not be created.
    if (copyPath.isEmpty() || !copy.open(QIODevice::WriteOnly)) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unable to write to file: %1").arg(copyPath));
        return QString();
    }

    QByteArray converted;
    converted.reserve(bytes.size());
    for (int i = 0; i < bytes.size(); ++i) {
        const char byte = bytes.at(i);
        if (byte != '\r') {
            converted.append(byte);
            continue;
        }
        // A run of carriage returns gives one line feed, written at its last character, and one at
        // the end of the file gives none: "A\r\rB\r" becomes "A\nB". The length test also keeps
        // at() within the array.
        if (i + 1 < bytes.size() && bytes.at(i + 1) != '\r')
            converted.append('\n');
    }
    // The path is returned only when all bytes were taken and the file was committed; callers see
    // any failure as an empty path.
    if (copy.write(converted) != converted.size() || !copy.commit())
        return QString();
    return copyPath;
}

CGATSFile* CGATSFile::createFromFile(const QString& path, CGATSOptionsInfo& options)
{
    QBuffer file;
    if (!openForReading(path, file, QStringLiteral("Error opening file: %1")))
        return nullptr;
    // Detection runs the buffer forward, so it is closed here and the caller reads the file anew
    // with the object it gets.
    const int version = detectFileVersion(file);
    file.close();
    // Stored before the object is made, because createForVersion chooses by this field. An
    // unrecognised file stores -1 here.
    options.SelectedCGATSVersion = version;
    return createForVersion(options);
}

// Serves callers that already hold the bytes, so detection and the later read of the same bytes
// cannot disagree about the content.
CGATSFile* CGATSFile::createFromBytes(const QByteArray& bytes, CGATSOptionsInfo& options)
{
    QBuffer file;
    if (!openBytes(bytes, file))
        return nullptr;
    const int version = detectFileVersion(file);
    file.close();
    options.SelectedCGATSVersion = version;
    return createForVersion(options);
}

CGATSFile* CGATSFile::createForWriting(const QString& path, CGATSOptionsInfo& options)
{
    const QFileInfo info(path);
    // The check has to use the name of the file that will be exported: "/out/chart.txt" with
    // condition 1 is tested as "/out/chart_M1.txt". A path without a suffix gets ".txt".
    const QString suffix = conditionSuffix().value(options.SelectedMeasurementCondition, QStringLiteral("_unknown"));
    const QString extension = info.suffix().isEmpty() ? QStringLiteral(".txt") : QStringLiteral(".") + info.suffix();
    const QString checked = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + suffix + extension;
    // Only asked, never opened: the writer's final rename is what creates the export, so a failed
    // export leaves no empty file behind.
    const QFileInfo target(checked);
    const QFileInfo folder(target.absolutePath());
    // The folder must be writable even when the export already exists, because the final rename
    // changes the folder. An existing target has to be a regular, writable file, so a folder of
    // that name is refused.
    const bool writable
        = folder.isDir() && folder.isWritable() && (!target.exists() || (target.isFile() && target.isWritable()));
    if (!writable) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error opening file for writing: %1").arg(path));
        return nullptr;
    }
    return createForVersion(options);
}
