#include "CGATSFormavex5SpectralFile.h"

#include <QBuffer>
#include <QFile>
#include <QTextStream>

#include "CGATSHeaderInfo.h"
#include "CGATSOptionsInfo.h"
#include "MainLog.h"
#include "OverrideCursor.h"
#include "Patch.h"

bool CGATSFormavex5SpectralFile::writeCondition(const QString& path, TestChartInfo& chart, int illuminationMode)
{
    CGATSOptionsInfo options;
    options.SelectedCGATSVersion = 3;
    options.WriteSAMPLE_NAME = true;
    options.WriteSAMPLE_NAMELocationCode = true;
    options.WriteLab = false;
    options.WriteSpectrum = true;
    return writeConditionWith(path, chart, illuminationMode, options);
}

int CGATSFormavex5SpectralFile::targetKind()
{
    return targetKindValue;
}

int CGATSFormavex5SpectralFile::readReference(const QString& path, QList<ZVCT::Patch>& patches)
{
    QBuffer file;
    if (!openForReading(path, file, QStringLiteral("Unable to load file: %1")))
        return ReadFailed;
    QTextStream stream(&file);
    if (isSingleLine(stream.readLine()))
        return ReadSingleLine;

    CGATSHeaderInfo header;
    if (!parseHeader(stream, header)) {
        file.close();
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error reading CGATS header."));
        return ReadFailed;
    }
    for (const QString& line : qAsConst(headerLines)) {
        if (!line.startsWith(QLatin1String("ORIGINATOR")))
            continue;
        if (line.contains(QLatin1String("Mosaix24")))
            targetKindValue = 2;
        else if (line.contains(QLatin1String("MosaixSG")))
            targetKindValue = 3;
    }

    xyzInPercent = false;
    spectrumInPercent = false;
    bool bodyRead = false;
    {
        OverrideCursor waitCursor(Qt::WaitCursor);
        bodyRead = readBody(stream, header, patches);
    }
    file.close();
    if (!bodyRead) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error reading CGATS body."));
        return ReadFailed;
    }
    if (patches.isEmpty()) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("CGATS file does not contain patch data."));
        return ReadFailed;
    }
    return ReadOk;
}
