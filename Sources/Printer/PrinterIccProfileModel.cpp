/*
 * Keeps the chart and workflow type for a printer profile and hands the base class the chart's
 * patches, answering a missing chart with an empty list and a count of 0.
 */
#include "PrinterIccProfileModel.h"

#include "NotInThisBuild.h"
#include "TestChartInfo.h"

PrinterIccProfileModel::PrinterIccProfileModel(TestChartInfo* chart, ProfileSettingsInfo* settings,
    LightingInfo* lighting, OBCInfo* obcInfo, PlusNColorInfo* plusNColors)
    : UnbuiltIccProfileModel(nullptr)
    , m_chart(chart)
    , m_settings(settings)
    , m_lighting(lighting)
    , m_obcInfo(obcInfo)
    , m_plusNColors(plusNColors)
{
}

void PrinterIccProfileModel::setWorkflowType(eWorkflowType type, TestChartColorSpace colorSpace)
{
    m_type = type;
    m_colorSpace = colorSpace;
    // Both values are stored first, so a reset that reads them finds the new type and colour
    // space, not the previous ones.
    resetForWorkflowType();
}

int PrinterIccProfileModel::getPatchCount() const
{
    return m_chart ? m_chart->patches().size() : 0;
}

PatchList_t PrinterIccProfileModel::getPatches() const
{
    return m_chart ? m_chart->patches() : PatchList_t();
}

bool PrinterIccProfileModel::startProfileCreation()
{
    return reportNotInThisBuild(
        QStringLiteral("Printer profile creation is not part of this build: no printer profile is built."));
}
