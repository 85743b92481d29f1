// Chooses the colorimeter correction for a display: the one recorded for it, else the list's.
#ifndef VELQUOR_DEVICEMATRIXSELECTOR_H
#define VELQUOR_DEVICEMATRIXSELECTOR_H

#include <QObject>
#include <QString>

class DeviceProfileRecord;
class MatrixXMLParser;

class DeviceMatrixSelector : public QObject {
    Q_OBJECT
public:
    explicit DeviceMatrixSelector(QObject* parent = nullptr);

    // The record's calibration matrix when set, else the technology list's type for the identifier.
    QString getTechnologyType(const DeviceProfileRecord& record, const QString& hardwareId) const;

private:
    // Lives for the run; not ours to delete.
    MatrixXMLParser* m_parser;
};

#endif
