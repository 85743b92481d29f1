#include "VCDUtil.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include "FileSave/SaveFile.h"

#include <cmath>
#include <memory>

#include "LinkProfileReader.h"
#include "Logger.h"

namespace {

// Inside a PostScript string literal a backslash and both parentheses are escaped.
QString escaped(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('(') || c == QLatin1Char(')'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

} // namespace

// Outside any namespace: the resource initialiser is a global function.
static void initVCDUtilResources()
{
    Q_INIT_RESOURCE(VCDUtil);
}

VCDUtil* VCDUtil::instance()
{
    static VCDUtil* const made = [] {
        initVCDUtilResources();
        return new VCDUtil;
    }();
    return made;
}

void VCDUtil::logError(const QString& location, const QString& text) const
{
    Logger::getLogger(QStringLiteral("FerrantLog.txt"))->error(location, text);
}

bool VCDUtil::isValidModeName(const QString& name)
{
    static const QRegularExpression allowed(QStringLiteral("\\A[A-Za-z0-9 ._+,-]{1,60}\\z"));
    return allowed.match(name).hasMatch() && !name.startsWith(QLatin1Char('.'));
}

bool VCDUtil::createColorModeJob(const QString& linkPath, const QString& outputPath, const QString& password)
{
    const auto reader = std::make_unique<LinkProfileReader>();
    if (!reader->open(linkPath))
        return false;
    const QString templatePath = reader->inputChannelCount() == 3 ? QStringLiteral(":/text/Profile2RGBVCD.ps")
                                                                  : QStringLiteral(":/text/Profile2VCD.ps");
    if (!QFileInfo::exists(templatePath)) {
        logError(VELQUOR_LOCATION, QStringLiteral("template file not found: %1").arg(templatePath));
        return false;
    }
    QFile templateFile(templatePath);
    if (!templateFile.open(QIODevice::ReadOnly | QIODevice::Text)) {
        logError(VELQUOR_LOCATION, tr("PS file open failed: %1").arg(templatePath));
        return false;
    }
    QByteArray bytes = templateFile.readAll();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    QString text = QString::fromUtf8(bytes);
    if (!fillTemplate(text, outputPath, reader.get(), password))
        return false;
    filesave::SaveFile out(outputPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text)) {
        logError(VELQUOR_LOCATION, tr("PS file open failed: %1").arg(outputPath));
        return false;
    }
    // The job is ASCII: every byte of a valid name and of the tables is.
    out.write(text.toLatin1());
    if (!out.commit()) {
        logError(VELQUOR_LOCATION, tr("PS file open failed: %1").arg(outputPath));
        return false;
    }
    return true;
}

bool VCDUtil::fillTemplate(QString& text, const QString& outputPath, LinkProfileReader* reader, const QString& password)
{
    if (!reader)
        return false;
    const QString name = QFileInfo(outputPath).completeBaseName();
    if (!isValidModeName(name)) {
        logError(VELQUOR_LOCATION,
            QStringLiteral("The colour-mode name may hold 1 to 60 letters, digits, blanks and . _ + , - and may not "
                           "begin with a full stop: %1")
                .arg(name));
        return false;
    }
    static const QRegularExpression digits(QStringLiteral("\\A[0-9]{1,9}\\z"));
    const QString jobPassword = password.isEmpty() ? QStringLiteral("0") : password;
    if (!digits.match(jobPassword).hasMatch()) {
        logError(VELQUOR_LOCATION, QStringLiteral("The printer's job password must be a number."));
        return false;
    }
    const int in = reader->inputChannelCount();
    const int channels = reader->outputChannelCount();
    if ((in != 3 && in != 4) || channels != 4) {
        logError(VELQUOR_LOCATION,
            QStringLiteral("Only CMYK or RGB to CMYK device links become colour modes (%1 to %2 channels).")
                .arg(in)
                .arg(channels));
        return false;
    }
    QList<double> curves;
    if (!reader->inputCurve(curves))
        return false;
    int grid = 0;
    QList<double> table;
    if (!reader->renderedData(table, grid))
        return false;
    qint64 expected = channels;
    for (int t = 0; t < in && grid > 0; ++t)
        expected *= grid;
    if (grid < 2 || table.size() != expected || curves.isEmpty() || curves.size() % in != 0) {
        logError(VELQUOR_LOCATION,
            QStringLiteral("The link's table does not match its grid: %1 values for %2 points.")
                .arg(table.size())
                .arg(grid));
        return false;
    }
    for (QList<double>* list : { &curves, &table }) {
        for (double& v : *list) {
            if (!std::isfinite(v) || v < -1e-9 || v > 1.0 + 1e-9) {
                logError(VELQUOR_LOCATION, QStringLiteral("The link holds a value outside 0 to 1: %1").arg(v));
                return false;
            }
            v = v < 0.0 ? 0.0 : v > 1.0 ? 1.0 : v;
        }
    }
    const QString render = renderTableText(table, channels);
    const QString encode = encodeTableText(curves, in);
    text.replace(QStringLiteral("**FILENAME**"), escaped(name));
    text.replace(QStringLiteral("**NUMGRIDPOINTS**"), QString::number(grid));
    text.replace(QStringLiteral("**ENCODETABLE**"), encode);
    text.replace(QStringLiteral("**RENDERTABLE **"), render);
    if (jobPassword != QLatin1String("0")) {
        static const QRegularExpression startjob(QStringLiteral("(true  |false )0 startjob"));
        text.replace(startjob, QStringLiteral("\\1") + jobPassword + QStringLiteral(" startjob"));
    }
    return true;
}

QString VCDUtil::encodeTableText(const QList<double>& values, int channels)
{
    QString text;
    if (channels <= 0)
        return text;
    for (int k = 0; k < channels; ++k) {
        text += QLatin1Char('[');
        int written = 0;
        for (int i = k; i < values.size(); i += channels) {
            text += QString::number(values[i], 'g', 6) + QLatin1Char(' ');
            if (++written % 24 == 0)
                text += QLatin1Char('\n');
        }
        text += QStringLiteral("]\n");
    }
    return text;
}

QString VCDUtil::renderTableText(const QList<double>& values, int channels)
{
    QString text;
    if (channels <= 0)
        return text;
    const int entries = values.size() / channels;
    for (int e = 0; e < entries; ++e) {
        quint32 packed = 0;
        for (int j = 0; j < channels; ++j) {
            const double s = values[e * channels + j];
            const auto x = quint32(s * 65535.0 + 0.5);
            packed = packed * 256u + ((x >> 8) & 255u);
        }
        text += QLatin1Char(' ') + QStringLiteral("%1").arg(packed, 8, 16, QLatin1Char('0'));
        if ((e + 1) % 24 == 0)
            text += QStringLiteral(">\n<");
    }
    if (text.endsWith(QLatin1Char('<')))
        text.chop(1);
    return text;
}
