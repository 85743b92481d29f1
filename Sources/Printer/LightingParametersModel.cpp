#include "LightingParametersModel.h"

#include "NotInThisBuild.h"

LightingParametersModel::LightingParametersModel(CxfWrapper* serializer, TestChartInfo* chart, LightingInfo* lighting)
    : QObject(nullptr)
    , m_serializer(serializer)
    , m_chart(chart)
    , m_lighting(lighting)
{
    for (int type :
        { kZVIlluminantD50, kZVIlluminantD65, kZVIlluminantA, kZVIlluminantF1, kZVIlluminantF2, kZVIlluminantF3,
            kZVIlluminantF7, kZVIlluminantF8, kZVIlluminantF9, kZVIlluminantF10, kZVIlluminantF11, kZVIlluminantF12 })
        m_illuminants.insert(type, ViewingIlluminant(ZVIlluminantType(type)));
}

bool LightingParametersModel::loadFromProfile(const QString& path)
{
    return reportNotInThisBuild(
        QStringLiteral("The lighting page is not part of this build: no lighting is taken from the profile %1.")
            .arg(path));
}
