// One CxF3 file opened read-only and parsed into an engine stream: its groups, their colours as
// patches, the condition a group was measured under, its calibration standard, and the conversion
// of a group's spectra to ZVGA.
#ifndef VELQUOR_CXFFILE_H
#define VELQUOR_CXFFILE_H

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include "CalibrationStandardTables.h"
#include "IlluminationModeList.h"
#include "Kaleon/KLCxf3.h"

namespace ZVCT {
class Patch;
}

class CxfFile {
public:
    CxfFile();
    virtual ~CxfFile();
    CxfFile(const CxfFile&) = delete;
    CxfFile& operator=(const CxfFile&) = delete;

    virtual bool open(const QString& path);
    // The same of file, opened on path through the plain-file door: file is read whole here, through
    // that door (which keeps the bytes with it), and parse() parses those bytes; the path is not
    // opened again.
    bool open(QFile& file, const QString& path);
    virtual bool parse();
    // Whether the engine closed the stream without error; false when there was none.
    virtual bool close();
    // Logs when there is no stream.
    virtual bool isOpen();
    virtual bool isParsed() { return m_parsed; }
    // The sentence for the user when the last open or parse refused the file by its size; else empty.
    const QString& refusal() const { return m_refusal; }

    bool getObjectTypes(QStringList& out);
    // Appends each group that holds one of the spaces, naming the first it holds.
    bool getColorGroups(const QVector<ZVColorSpace>& wanted, QStringList& out);
    bool objectTypesInSpaces(const QVector<ZVColorSpace>& wanted, QStringList& out)
    {
        return getColorGroups(wanted, out);
    }
    // The colours stay the stream's.
    bool getColorObjects(const QString& group, ZVColorSpace space, ZVColorRef*& colors, unsigned long& count);
    bool getTargetColors(const QString& group, ZVColorSpace space, QList<ZVCT::Patch>& patches);
    // Mode -1 takes the condition from the file.
    bool getMeasuredColors(const QString& group, QList<ZVCT::Patch>& patches, int mode);
    bool getMeasurementID(const QString& group, QString& id);
    bool getDeviceIllumination(const QString& id, int& mode);
    bool getDeviceFilterType(const QString& id, int& filter);
    QString getCalibrationStandard(const QString& group);
    // The first group's recognised standard; otherwise the user declares one.
    bool findCalibrationStandard(const QString& prompt, eDeviceCalibrationStandard& standard);
    bool convertToZVGA(const QString& group, const QString& sourceName);

    // The program's filter codes to the engine's filter types.
    const QMap<int, int>& filterTypeMap();

private:
    ZVStreamHandle m_stream = nullptr;
    bool m_parsed = false;
    QFile m_file;

    // The checks and the stream of open, on m_file opened on path.
    bool openedOn(const QString& path);
    bool openStream(const QString& path);
    // What open(QFile&, …) read, until parse() takes it.
    QByteArray m_read;
    bool m_hasRead = false;
    QString m_path;
    QString m_refusal;
    QMap<int, int> m_filterTypeMap;
};

#endif
