// CxF3 files as the importing pages meet them: the read-only file with every group queried for
// targets and measurements (opened by path, and through a page's open), and the wrapper's readers of files, text and measurement groups; then
// the same file grown (sparse) past the size bound, which every road must refuse unread.
#include <QList>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QFile>

#include "CxfFile.h"
#include "CxfIO.h"
#include "CxfWrapper.h"
#include "FileSave/PlainFileQt.h"
#include "FuzzSupport.h"
#include "Patch.h"
#include "TestChartInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    const QString path = VelquorFuzz::writeInput(data, size, QStringLiteral("colors.cxf"));
    // By path, and through a page's open of the file, whose bytes then are the ones the copy keeps.
    const auto query = [](CxfFile& file) {
        if (!file.parse())
            return;
        QStringList groups;
        file.getObjectTypes(groups);
        QStringList measured;
        file.getColorGroups({ kZVColorSpaceSpectral, kZVColorSpaceLab }, measured);
        for (const QString& group : groups) {
            QList<ZVCT::Patch> patches;
            file.getTargetColors(group, kZVColorSpaceCMYK, patches);
            file.getMeasuredColors(group, patches, -1);
            QList<ZVCT::Patch> fresh;
            file.getMeasuredColors(group, fresh, eIlluminationM2);
            file.getCalibrationStandard(group);
        }
    };
    {
        CxfFile file;
        if (file.open(path))
            query(file);
    }
    {
        QFile opened;
        filesave::PlainRead status = filesave::PlainRead::Unopened;
        CxfFile file;
        if (filesave::openPlainFile(opened, path, QIODevice::ReadOnly, status) && file.open(opened, path)) {
            if (filesave::bytesRead(opened) != QByteArray(reinterpret_cast<const char*>(data), int(size)))
                std::abort();
            query(file);
        }
    }
    CxfWrapper* cxf = CxfWrapper::getInstance();
    QByteArray text;
    if (cxf->readCxfFile(path, text)) {
        QList<ZVCT::Patch> patches;
        QMap<QString, QString> attributes;
        cxf->deSerializeMeasurementsFromCxf(QString::fromUtf8(text), patches, attributes);
        cxf->patchSetAttribute(text, QStringLiteral("ChartType"));
        // The optical-brightener load's look at a chart's instrument before it reads the chart.
        cxf->customAttributeValue(text, QStringLiteral("MeasurementDevice"));
        // A test-chart file as the chart page loads it.
        TestChartInfo chart;
        cxf->deSerializePatchSetFromCxfBytes(text, chart, 6, 7);
        if (ZVStreamHandle stream = cxf->openCxfTextStream(text)) {
            QList<ZVCT::Patch> fromStream;
            eDeviceCalibrationStandard standard = eCalibrationStandardUnknown;
            // Anchor data in display work settles without asking anyone.
            cxf->deSerializeMeasurementsFromCxf(
                stream, fromStream, attributes, standard, true, eCalibrationStandardZVGA, 10);
            QVector<ZVColorRef> colours;
            cxf->readMeasurementColors(stream, colours);
            CxfWrapper::closeCxfStream(stream);
        }
    }

    if (!QFile::resize(path, CxfIO::kMaxFileBytes + 1))
        return 0;
    CxfFile grown;
    CxfFile grownOpened;
    QFile opened;
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    if (!filesave::openPlainFile(opened, path, QIODevice::ReadOnly, status) || grownOpened.open(opened, path)
        || grownOpened.refusal() != CxfIO::sizeRefusal(path) || !filesave::bytesRead(opened).isNull())
        std::abort();
    QString grownText;
    QByteArray grownBytes;
    QByteArray bytes;
    QString refusal;
    if (grown.open(path) || grown.refusal().isEmpty() || cxf->readCxfFile(path, grownBytes) || cxf->openCxfStream(path)
        || CxfIO::readTextFile(path, grownText) || CxfIO::readBoundedFile(path, bytes, &refusal)
        || refusal != CxfIO::sizeRefusal(path) || !bytes.isEmpty())
        std::abort();
    return 0;
}
