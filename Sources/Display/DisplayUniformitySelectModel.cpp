#include "DisplayUniformitySelectModel.h"

DisplayUniformitySelectModel::DisplayUniformitySelectModel(DisplayUniformityInfo* info, QObject* parent)
    : QObject(parent)
    , m_info(info)
{
}
