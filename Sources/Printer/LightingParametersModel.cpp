#include "LightingParametersModel.h"

#include "NotInThisBuild.h"

LightingParametersModel::LightingParametersModel(CxfWrapper* serializer, TestChartInfo* chart, LightingInfo* lighting)
    : QObject(nullptr)
    , m_serializer(serializer)
    , m_chart(chart)
    , m_lighting(lighting)
{
}

bool LightingParametersModel::loadFromProfile(const QString& path)
{
    return reportNotInThisBuild(
        QStringLiteral("The lighting page is not part of this build: no lighting is taken from the profile %1.")
            .arg(path));
}
