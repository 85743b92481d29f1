#include "DisplayMeasureQAPatchesModel.h"

DisplayMeasureQAPatchesModel::DisplayMeasureQAPatchesModel(DisplayQAReferenceInfo* info, QObject* parent)
    : QObject(parent)
    , m_info(info)
{
}
