#include "DisplayMeasureTestPatchesModel.h"

DisplayMeasureTestPatchesModel::DisplayMeasureTestPatchesModel(
    DisplayProfileOptionsInfo* options, DisplayMeasurementInfo* measurement, QObject* parent)
    : QObject(parent)
    , m_options(options)
    , m_measurement(measurement)
{
}
