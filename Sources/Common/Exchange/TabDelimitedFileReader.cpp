/*
 * Turns patches into lines of numbers and back, with the columns in the fixed order device values,
 * Lab, spectrum. Writing commits the save file only after every patch has been written. Loading
 * takes the bytes once under a size limit, passes one-line files through a converted copy, derives
 * the columns from the first line and then adds one patch per row. The methods share the chart and
 * m_info: loading overwrites the field choices, and parseRow depends on them. The chart's old
 * patches are set aside during a load and put back if a row is refused.
 */
#include "TabDelimitedFileReader.h"

#include "FileSave/PlainFileQt.h"
#include "FileSave/SaveFile.h"
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>
#include <QTextStream>
#include <QVector>

#include "CmykColorValue.h"
#include "DeviceColorValues.h"
#include "ExtraInkColorValues.h"
#include "FirstMeasuredValue.h"
#include "LabColorValue.h"
#include "LargestChart.h"
#include "MainLog.h"
#include "MeasuredColorValue.h"
#include "Patch.h"
#include "PrinterOptionTables.h"
#include "RgbColorValue.h"
#include "SpectralColorValue.h"
#include "TestChartInfo.h"
#include "Utilities.h"

// File name and line, as the writer's information lines name the place of a failure.
#define TAB_DELIMITED_PLACE                                                                                            \
    (QFileInfo(QStringLiteral(__FILE__)).fileName() + QLatin1Char(':') + QString::number(__LINE__))

namespace {

constexpr int kLabValueCount = 3;
// The two counts and their sum, 3, 36 and 39, all differ, so the length of a line is enough to
// tell which measured fields it holds.
constexpr int kSpectralSampleCount = 36;

// Minimum widths: a wider value is written in full.
QString deviceOrLabField(double value)
{
    // 12.5 becomes three spaces, 12.50 and a tab. Only two decimals survive, so a value read back
    // can differ slightly from the one in the chart.
    return QString::number(value, 'f', 2).rightJustified(8, QLatin1Char(' ')) + QLatin1Char('\t');
}

QString spectralField(double value)
{
    return QString::number(value, 'f', 4).rightJustified(10, QLatin1Char(' ')) + QLatin1Char('\t');
}

QStringList splitValues(const QString& line)
{
    // Runs of white space count as one separator, so the writer's padding and the tab that ends
    // each line give no empty values.
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    return line.split(whiteSpace, Qt::SkipEmptyParts);
}

// C-locale numbers; anything else, a decimal comma included, reads as 0.
QVector<double> numbersOf(const QStringList& values, int first, int count)
{
    QVector<double> numbers;
    numbers.reserve(count);
    for (int i = first; i < first + count; ++i)
        numbers.append(values.at(i).toDouble());
    return numbers;
}

// The first measured spectrum of the patch, in the patch's own order of measured values.
ZVCT::SpectralColorValue* firstSpectrumOf(const ZVCT::Patch& patch)
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    if (!ZVCT::firstColorValueInSpaces(patch, { kZVColorSpaceSpectral }, &measured) || !measured)
        return nullptr;
    ZVCT::ColorValue* value = nullptr;
    ZVCT::SpectralColorValue* spectrum = nullptr;
    if (!measured->colorValue(kZVColorSpaceSpectral, value) || !value || !value->toSpectral(spectrum))
        return nullptr;
    return spectrum;
}

// The smallest column count whose square holds every patch.
int columnCountFor(int patchCount)
{
    // For 10 patches 3 x 3 = 9 is too few, which gives 4 columns. The result is at least 1, so
    // callers can divide by it.
    int columns = 1;
    while (columns * columns < patchCount)
        ++columns;
    return columns;
}

} // namespace

TabDelimitedFileReader::TabDelimitedFileReader(TestChartInfo* chart, const TabDelimitedInfo& info)
    : m_chart(chart)
{
    m_info = info;
}

bool TabDelimitedFileReader::canExportInkColors() const
{
    if (!m_chart || m_chart->patches().isEmpty())
        return false;
    ZVCT::ColorValue* target = nullptr;
    if (!m_chart->patches().first().targetColor(target) || !target)
        return false;
    // The colour space number plus 3 is the count of device values: number 1 needs 4 coordinates.
    // Only the first patch is looked at here; writeTabDelimitedData fails later if another patch
    // has no target colour.
    return target->coordinates().size() == m_info.inkColorSpace + 3;
}

bool TabDelimitedFileReader::canExportLab() const
{
    if (!m_chart || m_chart->patches().isEmpty())
        return false;
    const ZVCT::Patch& patch = m_chart->patches().first();
    ZVCT::MeasuredColorValue* measured = nullptr;
    // A Lab value found here settles the answer, even when it cannot be used; the spectrum is
    // tried only when there is none.
    if (ZVCT::firstColorValueInSpaces(patch, { kZVColorSpaceLab }, &measured) && measured) {
        ZVCT::ColorValue* lab = nullptr;
        return measured->colorValue(kZVColorSpaceLab, lab) && lab && lab->coordinates().size() == kLabValueCount;
    }
    // A trial conversion, with the same illuminant and observer as the writer uses.
    if (const ZVCT::SpectralColorValue* spectrum = firstSpectrumOf(patch)) {
        ZVCT::LabColorValue lab;
        return spectrum->convertTo(lab, kZVIlluminantD50, kZVObserver2Degree)
            && lab.coordinates().size() == kLabValueCount;
    }
    return false;
}

bool TabDelimitedFileReader::canExportSpectrum() const
{
    if (!m_chart || m_chart->patches().isEmpty())
        return false;
    const ZVCT::SpectralColorValue* spectrum = firstSpectrumOf(m_chart->patches().first());
    return spectrum && spectrum->coordinates().size() == kSpectralSampleCount;
}

bool TabDelimitedFileReader::writeFile(const QString& path)
{
    // Written aside and put in place only when complete, so a failed save keeps the old file.
    filesave::SaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Unable to write to file: %1 (%2)").arg(path, file.errorString()));
        return false;
    }
    QTextStream stream(&file);
    const bool written = writeTabDelimitedData(stream);
    // The stream holds text back in its own buffer. Without the flush the end of the data could
    // miss the commit, and a late write error would not show in the status.
    stream.flush();
    if (!written) {
        file.cancelWriting();
        return false;
    }
    // The status is tested first, so after a stream error commit is not called and the old file
    // stays in place.
    if (stream.status() != QTextStream::Ok || !file.commit()) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Unable to write to file: %1 (%2)").arg(path, file.errorString()));
        return false;
    }
    return true;
}

// On false the stream may already hold the lines of earlier patches; the caller has to discard
// them, as writeFile does with cancelWriting.
bool TabDelimitedFileReader::writeTabDelimitedData(QTextStream& stream)
{
    try {
        if (!m_chart || m_chart->patches().isEmpty()) {
            mainLog()->info(QStringLiteral("%1 -> Error: getTestChartPatches() <= 0 in writeTabDelimitedData()")
                                .arg(TAB_DELIMITED_PLACE));
            return false;
        }
        const auto condition = static_cast<eIlluminationMode>(m_chart->selectedMeasurementCondition());
        for (const ZVCT::Patch& patch : m_chart->patches()) {
            if (m_info.inkColors) {
                ZVCT::ColorValue* target = nullptr;
                if (!patch.targetColor(target) || !target)
                    return false;
                for (double value : target->coordinates())
                    stream << deviceOrLabField(value);
            }

            // A patch without a measurement in the selected condition is no error yet: with Lab
            // and spectrum switched off, its device values can still be written.
            ZVCT::MeasuredColorValue* measured = nullptr;
            if (!patch.measuredColor(condition, measured))
                measured = nullptr;

            if (m_info.lab) {
                ZVCT::ColorValue* value = nullptr;
                QVector<double> lab;
                // A stored Lab value wins over one computed from the spectrum. The conversion uses
                // D50 and the 2 degree observer, which parseRow also gives to the Lab values it
                // reads.
                if (measured && measured->colorValue(kZVColorSpaceLab, value) && value) {
                    lab = value->coordinates();
                } else if (measured && measured->colorValue(kZVColorSpaceSpectral, value) && value) {
                    ZVCT::SpectralColorValue* spectrum = nullptr;
                    ZVCT::LabColorValue converted;
                    if (!value->toSpectral(spectrum)
                        || !spectrum->convertTo(converted, kZVIlluminantD50, kZVObserver2Degree)) {
                        mainLog()->info(QStringLiteral("%1 -> writeTabDelimitedData() : error converting to Lab")
                                            .arg(TAB_DELIMITED_PLACE));
                        return false;
                    }
                    lab = converted.coordinates();
                } else {
                    mainLog()->info(QStringLiteral("%1 -> writeTabDelimitedData() : did not find spectrals or labs.")
                                        .arg(TAB_DELIMITED_PLACE));
                    return false;
                }
                if (lab.size() == kLabValueCount) {
                    for (double value : lab)
                        stream << deviceOrLabField(value);
                }
            }

            if (m_info.spectrum) {
                ZVCT::ColorValue* value = nullptr;
                if (!measured || !measured->colorValue(kZVColorSpaceSpectral, value) || !value) {
                    mainLog()->info(
                        QStringLiteral("%1 -> writeTabDelimitedData() : did not find spectral measured color.")
                            .arg(TAB_DELIMITED_PLACE));
                    return false;
                }
                for (double sample : value->coordinates())
                    stream << spectralField(sample);
            }
            stream << QLatin1Char('\n');
        }
        return true;
    } catch (...) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unknown error in writeTabDelimitedData("));
        return false;
    }
}

bool TabDelimitedFileReader::hasAtMostOneLine(QTextStream& stream)
{
    int lines = 0;
    while (!stream.atEnd()) {
        stream.readLine();
        // Stops at the second line, so a long file is not read through. Lone carriage returns do
        // not end a line for QTextStream, which is how loadFileFrom recognises such files.
        if (++lines > 1)
            return false;
    }
    return true;
}

QString TabDelimitedFileReader::convertLineEnds(const QString& path)
{
    QByteArray bytes;
    if (filesave::readPlainFile(path, kMaxFileSize, bytes) != filesave::PlainRead::Read) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unable to open file: %1").arg(path));
        return QString();
    }
    return convertedCopy(path, bytes);
}

QString TabDelimitedFileReader::convertedCopy(const QString& path, const QByteArray& bytes)
{
    // The source may lie in the temporary folder itself: the copy never takes its place.
    const QString folder = Utilities::temporaryFolder() + QLatin1Char('/');
    const QString sourcePath = QFileInfo(path).absoluteFilePath();
    QString name = QFileInfo(path).fileName();
    // A source rows.txt lying in the temporary folder is copied to converted-rows.txt; from any
    // other folder it keeps its name.
    while (QFileInfo(folder + name).absoluteFilePath() == sourcePath)
        name.prepend(QStringLiteral("converted-"));
    const QString copyPath = folder + name;

    // A scratch copy for the reader, not a user's file: written plainly, with no wait for the disk.
    QFile copy(copyPath);
    // Opened without the Text flag, so the line feeds are stored as they are on every platform.
    // Truncate replaces an earlier copy of the same name.
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unable to write to file: %1").arg(copyPath));
        return QString();
    }

    QByteArray converted;
    converted.reserve(bytes.size());
    // Only the last carriage return of a run becomes a line feed, and a run at the very end is
    // dropped. A, two returns, B and one return come out as A, line feed, B, so no blank row
    // appears between or after the rows.
    for (int i = 0; i < bytes.size(); ++i) {
        const char byte = bytes.at(i);
        if (byte != '\r')
            converted.append(byte);
        else if (i + 1 < bytes.size() && bytes.at(i + 1) != '\r')
            converted.append('\n');
    }
    const bool written = copy.write(converted) == converted.size();
    copy.close();
    // Closing writes out what is still buffered, so the error is looked at afterwards. A partial
    // copy is removed, or its rows could pass for a shorter chart.
    if (!written || copy.error() != QFileDevice::NoError) {
        copy.remove();
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unable to write to file: %1").arg(copyPath));
        return QString();
    }
    return copyPath;
}

bool TabDelimitedFileReader::parseRow(const QStringList& values)
{
    if (!m_chart)
        return false;
    const int channels = m_info.inkColors
        ? channelCountFromColorSpaceIndex(static_cast<TestChartColorSpace>(m_info.inkColorSpace))
        : 0;
    if (m_info.inkColors && channels == 0)
        return false;
    // With 4 device values, Lab and spectrum this is 4 + 3 + 36 = 43. Values beyond that are
    // ignored here; loadFileFrom is what insists that all rows have the same length.
    const int needed = channels + (m_info.lab ? kLabValueCount : 0) + (m_info.spectrum ? kSpectralSampleCount : 0);
    if (values.size() < needed)
        return false;

    ZVCT::Patch patch;
    // Moves through the values in the order the writer puts them out; both sides have to change
    // together.
    int next = 0;
    if (m_info.inkColors) {
        patch.addTargetColor(deviceColorValueOf(numbersOf(values, next, channels)));
        next += channels;
    }
    if (m_info.lab || m_info.spectrum) {
        auto* measured = new ZVCT::MeasuredColorValue();
        // The condition is taken from the chart, so loadFileFrom has to store the user's answer
        // there before the first row is parsed.
        measured->setMeasurementCondition(static_cast<eIlluminationMode>(m_chart->selectedMeasurementCondition()));
        if (m_info.lab) {
            measured->addColorValue(
                new ZVCT::LabColorValue(numbersOf(values, next, kLabValueCount), kZVIlluminantD50, kZVObserver2Degree));
            next += kLabValueCount;
        }
        if (m_info.spectrum) {
            measured->addColorValue(
                new ZVCT::SpectralColorValue(numbersOf(values, next, kSpectralSampleCount), eCalibrationStandardZVGA));
        }
        patch.addMeasuredColor(measured);
    }
    m_chart->patches().append(patch);
    return true;
}

int TabDelimitedFileReader::loadFile(
    const QString& path, TestChartInfo& reference, const ConditionQuestion& askCondition)
{
    // Many failures set no sentence, so one left from an earlier load would be taken for the
    // reason of this one.
    m_refusal.clear();
    return loadFileFrom(path, reference, askCondition, true);
}

int TabDelimitedFileReader::loadFile(
    QFile& file, const QString& path, TestChartInfo& reference, const ConditionQuestion& askCondition)
{
    m_refusal.clear();
    const int result = loadFileFrom(path, reference, askCondition, true, &file);
    // Kept with the file for the page that handed it on and says why in its box.
    if (!m_refusal.isEmpty())
        filesave::noteRefusal(file, m_refusal);
    return result;
}

int TabDelimitedFileReader::loadFileFrom(const QString& path, TestChartInfo& reference,
    const ConditionQuestion& askCondition, bool mayConvert, QFile* opened)
{
    // Read once, whole: a pipe has no size to check and no chart comes from one, and a file still
    // being written is read no further than the size it was checked at.
    QByteArray bytes;
    const filesave::PlainRead read = opened ? filesave::readPlainFile(*opened, kMaxFileSize, bytes)
                                            : filesave::readPlainFile(path, kMaxFileSize, bytes);
    if (read == filesave::PlainRead::NotPlain || read == filesave::PlainRead::Grew
        || read == filesave::PlainRead::TooLarge) {
        m_refusal = read == filesave::PlainRead::TooLarge ? LargestChart::sizeRefusal(path, kMaxFileSize)
                                                          : filesave::plainFileRefusal(read, path);
        mainLog()->error(VELQUOR_LOCATION, m_refusal);
        return kNotLoaded;
    }
    if (read != filesave::PlainRead::Read) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unable to load file: %1").arg(path));
        return kNotLoaded;
    }
    // The buffer reads the array in place, without a copy of its own, so bytes must stay unchanged
    // while the stream is in use.
    QBuffer rows(&bytes);
    rows.open(QIODevice::ReadOnly | QIODevice::Text);
    QTextStream stream(&rows);

    // A file of rows that reads as one line ends its lines with carriage returns alone. The copy is
    // read as it stands, even when it still holds a single line.
    if (mayConvert && hasAtMostOneLine(stream)) {
        rows.close();
        // Passing false limits this to one conversion. The opened file is not handed on, so the
        // second pass reads the copy by its path.
        return loadFileFrom(convertedCopy(path, bytes), reference, askCondition, false);
    }
    // The line test has moved the stream on; the rows are read from the start again.
    stream.seek(0);

    if (!m_chart)
        return kNotLoaded;
    QString line = stream.readLine();
    const int valueCount = splitValues(line).size();
    m_info.inkColorSpace = reference.colorSpace();
    // With 4 device values, a first line of 4 values leaves 0 and holds device values alone, 7
    // leaves 3 for Lab, 40 leaves 36 for the spectrum and 43 leaves 39 for both. A line of 6
    // leaves 2, which fits no layout and is refused.
    const int extraCount = valueCount - (m_info.inkColorSpace + 3);
    if (extraCount != 0 && extraCount != kLabValueCount && extraCount != kSpectralSampleCount
        && extraCount != kLabValueCount + kSpectralSampleCount)
        return kNotLoaded;
    m_info.inkColors = true;
    m_info.lab = extraCount == kLabValueCount || extraCount == kLabValueCount + kSpectralSampleCount;
    m_info.spectrum = extraCount >= kSpectralSampleCount;

    // Every line is a row: a file of more rows than the largest chart is refused before the user is
    // asked anything of it.
    if (!LargestChart::holds(bytes.count('\n') + (bytes.endsWith('\n') ? 0 : 1))) {
        // The count takes in a last line without a line feed: two rows count as 2 with or without
        // the closing one.
        m_refusal = LargestChart::refusal(path);
        mainLog()->error(VELQUOR_LOCATION, m_refusal);
        return kNotLoaded;
    }
    // Read before the question, whose answer replaces it in the chart.
    const int previousCondition = m_chart->selectedMeasurementCondition();
    if (askCondition)
        m_chart->setSelectedMeasurementCondition(askCondition());

    // A refused file gives the chart back its patches and condition: callers need not pass a copy.
    QList<ZVCT::Patch> previousPatches;
    // The swap leaves the chart an empty list for parseRow to append to, without copying a patch.
    previousPatches.swap(m_chart->patches());
    // Every refusal from here on has to leave through this, or the chart would keep the rows read
    // so far and the new condition.
    const auto giveBack = [&] {
        m_chart->patches().swap(previousPatches);
        m_chart->setSelectedMeasurementCondition(previousCondition);
        return kNotLoaded;
    };
    for (;;) {
        // Asks for room for the row about to be added, before it is parsed.
        if (!LargestChart::holds(m_chart->patches().size() + 1)) {
            m_refusal = LargestChart::refusal(path);
            mainLog()->error(VELQUOR_LOCATION, m_refusal);
            return giveBack();
        }
        // The first line was read before the loop, and the end is tested only after parsing, so
        // the last row is not lost. One row of another length, a blank line among them, refuses
        // the whole file.
        const QStringList values = splitValues(line);
        if (values.size() != valueCount || !parseRow(values))
            return giveBack();
        if (stream.atEnd())
            break;
        line = stream.readLine();
    }

    QList<ZVCT::Patch>& patches = m_chart->patches();
    const int columns = columnCountFor(patches.size());
    // Fills a near-square grid row by row on a single page, with pages counted from 1 and rows and
    // columns from 0. For 10 patches in 4 columns the last one, index 9, lands in row 2, column 1.
    for (int i = 0; i < patches.size(); ++i) {
        ZVCT::PatchLocation& location = patches[i].location();
        location.page = 1;
        location.row = i / columns;
        location.column = i % columns;
    }
    m_chart->setNumberPatchColumns(columns);
    // Rounds up so that a part-filled last row counts: (10 + 4 - 1) / 4 = 3.
    m_chart->setNumberPatchRows((patches.size() + columns - 1) / columns);
    m_chart->setNumberPatchPages(1);
    return kLoaded;
}
