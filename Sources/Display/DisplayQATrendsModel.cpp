/*
 * Stores the shared QA record's pointer and does nothing more.
 */
#include "DisplayQATrendsModel.h"

DisplayQATrendsModel::DisplayQATrendsModel(DisplayQAReferenceInfo* info, QObject* parent)
    : QObject(parent)
    , m_info(info)
{
}
