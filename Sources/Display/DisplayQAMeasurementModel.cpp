/*
 * Holds the two shared records and writes a chosen reference name into the QA record; without that
 * record the choice is ignored.
 */
#include "DisplayQAMeasurementModel.h"

#include "DisplayQAReferenceInfo.h"

DisplayQAMeasurementModel::DisplayQAMeasurementModel(
    DisplayQAReferenceInfo* info, DisplayProfileOptionsInfo* options, QObject* parent)
    : QObject(parent)
    , m_info(info)
    , m_options(options)
{
}

void DisplayQAMeasurementModel::onReferenceFileSelected(const QString& name)
{
    if (m_info)
        m_info->referenceName = name;
}
