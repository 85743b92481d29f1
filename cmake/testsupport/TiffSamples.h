// The 8-bit samples of a TIFF page (a chart file, a print the tests render), addressed in
// centimetres from its top left corner; and a printed document rendered by Ghostscript into such a
// page. The test links libtiff.
#ifndef VELQUOR_TIFFSAMPLES_H
#define VELQUOR_TIFFSAMPLES_H

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <tiffio.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace VelquorTest {

struct Samples {
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t channels = 0;
    float resolution = 0;
    std::vector<uint8_t> data;
    // Channel c at the pixel nearest to (x, y) cm from the top left corner; -1 outside.
    int at(double x, double y, int c) const
    {
        const long px = std::lround(x / 2.54 * resolution - 0.5);
        const long py = std::lround(y / 2.54 * resolution - 0.5);
        if (px < 0 || py < 0 || px >= long(width) || py >= long(height) || c >= channels)
            return -1;
        return data[(size_t(py) * width + size_t(px)) * channels + size_t(c)];
    }
};

// Empty data when the file is no 8-bit TIFF of whole scanlines.
inline Samples readTiff(const QString& path)
{
    Samples out;
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (!tif)
        return out;
    uint16_t bits = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &out.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &out.height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &out.channels);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tif, TIFFTAG_XRESOLUTION, &out.resolution);
    const tmsize_t row = TIFFScanlineSize(tif);
    if (bits == 8 && row == tmsize_t(out.width) * out.channels) {
        out.data.resize(size_t(row) * out.height);
        for (uint32_t y = 0; y < out.height; ++y)
            if (TIFFReadScanline(tif, &out.data[size_t(row) * y], y, 0) < 0) {
                out.data.clear();
                break;
            }
    }
    TIFFClose(tif);
    return out;
}

// The document at path (PostScript, PDF; EPS with "-dEPSCrop" among extra) as Ghostscript prints
// it in CMYK at that resolution, rendered beside it; empty data with the reason in why when
// Ghostscript is missing or fails.
inline Samples renderCmyk(const QString& path, double resolution, QString* why, const QStringList& extra = {})
{
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    if (gs.isEmpty()) {
        *why = QStringLiteral("Ghostscript (gs) is not installed");
        return {};
    }
    const QString rendered = path + QStringLiteral(".tif");
    QProcess process;
    process.start(gs,
        QStringList { QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
            QStringLiteral("-dNOPAUSE"), QStringLiteral("-sDEVICE=tiff32nc"), QStringLiteral("-r%1").arg(resolution),
            QStringLiteral("-sOutputFile=") + rendered }
            + extra + QStringList { path });
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *why = QStringLiteral("gs on %1: %2").arg(QFileInfo(path).fileName(),
            QString::fromLocal8Bit(process.readAllStandardError()));
        return {};
    }
    return readTiff(rendered);
}

// A print job's document as the printer prints it: written to folder/<name> and rendered there.
inline Samples renderCmykJob(
    const QByteArray& document, const QString& folder, const QString& name, double resolution, QString* why)
{
    QFile out(folder + QLatin1Char('/') + name);
    if (!out.open(QIODevice::WriteOnly) || out.write(document) != document.size()) {
        *why = QStringLiteral("cannot write %1: %2").arg(out.fileName(), out.errorString());
        return {};
    }
    out.close();
    return renderCmyk(out.fileName(), resolution, why);
}

} // namespace VelquorTest

#endif
