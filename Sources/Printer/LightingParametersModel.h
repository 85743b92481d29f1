// The model of the "Lighting" step: the viewing lighting of printer profiles, on the shared chart
// and lighting record. Measuring and the lighting files come with the lighting page.
#ifndef VELQUOR_LIGHTINGPARAMETERSMODEL_H
#define VELQUOR_LIGHTINGPARAMETERSMODEL_H

#include <QMap>
#include <QObject>
#include <QString>

#include "ViewingIlluminant.h"
#include "WorkflowTypes.h"

class CxfWrapper;
class LightingInfo;
class TestChartInfo;

class LightingParametersModel : public QObject {
    Q_OBJECT
public:
    // None is owned; each may be null.
    LightingParametersModel(CxfWrapper* serializer, TestChartInfo* chart, LightingInfo* lighting);

    LightingInfo* lightingInfo() const { return m_lighting; }
    TestChartInfo* testChartInfo() const { return m_chart; }
    // The standard illuminants offered as viewing light, by illuminant type: D50, D65, A and F1 to F12.
    const QMap<int, ViewingIlluminant>& illuminantMap() const { return m_illuminants; }
    // The lighting stored in a profile; false with an error line in this build.
    virtual bool loadFromProfile(const QString& path);

signals:
    void sgAnimateUpdate(eWorkflowStep step);

private:
    CxfWrapper* m_serializer = nullptr;
    TestChartInfo* m_chart = nullptr;
    LightingInfo* m_lighting = nullptr;
    QMap<int, ViewingIlluminant> m_illuminants;
};

#endif
