// A small dialect of the CGATS base reader for the tests: tab- or space-separated rows in the
// order SAMPLE_ID, SAMPLE_NAME, device values, L*a*b*, spectrum, with location codes such as B3
// (row B = 2, column 3). It writes nothing.
#pragma once

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "CGATSFile.h"
#include "CGATSHeaderInfo.h"
#include "CmykColorValue.h"
#include "LabColorValue.h"
#include "MeasuredColorValue.h"
#include "Patch.h"
#include "SpectralColorValue.h"

class CGATSTestDialect : public CGATSFile {
public:
    bool write(const QString&, TestChartInfo&) override { return false; }
    bool writeCondition(const QString&, TestChartInfo&, int) override { return false; }

    bool parseLocationCode(int sampleId, const QString& sampleName, ZVCT::PatchLocation& location) override
    {
        static const QRegularExpression code(QStringLiteral("^([A-Z])([0-9]+)$"));
        location.sampleId = sampleId;
        location.sampleName = sampleName;
        const QRegularExpressionMatch match = code.match(sampleName);
        if (!match.hasMatch())
            return false;
        location.page = 1;
        location.row = match.captured(1).at(0).unicode() - 'A' + 1;
        location.column = match.captured(2).toInt();
        maxRow = qMax(maxRow, location.row);
        maxColumn = qMax(maxColumn, location.column);
        return true;
    }

    bool readRow(const QString& line, CGATSHeaderInfo& header, ZVCT::Patch& patch) override
    {
        rows.append(line);
        if (acceptEmptyRows && line.isEmpty())
            return true;
        const QStringList fields = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (fields.size() != expectedFieldCount(header))
            return false;
        int at = 0;
        QString sampleId;
        QString sampleName;
        if (header.hasSampleId)
            sampleId = fields.at(at++);
        if (header.hasSampleName)
            sampleName = fields.at(at++);
        if (!parseLocationCode(sampleId.toInt(), sampleName, patch.location()))
            locationsValid = false;
        auto take = [&](int count) {
            QVector<double> values;
            for (int i = 0; i < count; ++i)
                values.append(fields.at(at++).toDouble());
            return values;
        };
        if (header.hasDeviceValues && header.colorSpaceIndex == 1)
            patch.addTargetColor(new ZVCT::CmykColorValue(take(4)));
        const int mode = header.measurementCondition >= 0 ? header.measurementCondition : 0;
        auto* measured = new ZVCT::MeasuredColorValue(eIlluminationMode(mode), nullptr);
        if (header.hasLab) {
            const QVector<double> lab = take(3);
            measured->addColorValue(
                new ZVCT::LabColorValue(lab[0], lab[1], lab[2], kZVIlluminantD50, kZVObserver2Degree));
        }
        if (header.hasSpectrum) {
            const int count = header.spectrumFrom380 ? 36 : 31;
            measured->addColorValue(new ZVCT::SpectralColorValue(take(count),
                ZVCT::SpectralRange(count, header.spectrumFrom380 ? 380 : 400, 10),
                eDeviceCalibrationStandard(header.calibrationStandard)));
        }
        if (measured->colorValues().isEmpty())
            delete measured;
        else
            patch.addMeasuredColor(measured);
        return true;
    }

    QStringList rows;
    bool acceptEmptyRows = false;
};

// The text of a fixture in tests/data.
inline QString fixtureText(const QString& name)
{
    QFile file(QStringLiteral(VELQUOR_TEST_DATA "/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Writes text into a file of the folder and returns its path.
inline QString writeFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}
