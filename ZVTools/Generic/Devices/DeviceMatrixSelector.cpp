#include "DeviceMatrixSelector.h"

#include "DeviceProfileRecord.h"
#include "MatrixXMLParser.h"

DeviceMatrixSelector::DeviceMatrixSelector(QObject* parent)
    : QObject(parent)
    , m_parser(MatrixXMLParser::instance())
{
}

QString DeviceMatrixSelector::getTechnologyType(const DeviceProfileRecord& record, const QString& hardwareId) const
{
    if (!record.calibrationMatrix.isEmpty())
        return record.calibrationMatrix;
    return m_parser->technologyType(hardwareId);
}
