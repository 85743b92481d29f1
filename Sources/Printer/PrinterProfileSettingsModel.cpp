/*
 * Keeps the shared objects, the workflow type and the colour space for the settings step;
 * setWorkflowType only stores its two values, and loadFromProfile reads no file but puts the path
 * into the message it reports.
 */
#include "PrinterProfileSettingsModel.h"

#include "NotInThisBuild.h"

PrinterProfileSettingsModel::PrinterProfileSettingsModel(CxfWrapper* serializer, ProfileSettingsInfo* settings,
    TestChartInfo* chart, OBCInfo* obcInfo, PlusNColorInfo* plusNColors)
    : QObject(nullptr)
    , m_serializer(serializer)
    , m_settings(settings)
    , m_chart(chart)
    , m_obcInfo(obcInfo)
    , m_plusNColors(plusNColors)
{
}

void PrinterProfileSettingsModel::setWorkflowType(eWorkflowType type, TestChartColorSpace colorSpace)
{
    m_type = type;
    m_colorSpace = colorSpace;
}

bool PrinterProfileSettingsModel::loadFromProfile(const QString& path)
{
    return reportNotInThisBuild(
        QStringLiteral("Printer profile settings are not part of this build: nothing is taken from the profile %1.")
            .arg(path));
}
