#include "DisplayUniformityResultsModel.h"

DisplayUniformityResultsModel::DisplayUniformityResultsModel(DisplayUniformityInfo* info, QObject* parent)
    : QObject(parent)
    , m_info(info)
{
}
