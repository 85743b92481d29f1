// The model behind the test-chart pages: it works on the printer chart that the page models
// share. The layout, preview, printing and chart files come with the test-chart pages.
#ifndef VELQUOR_TESTCHARTMODEL_H
#define VELQUOR_TESTCHARTMODEL_H

#include <QObject>
#include <QString>

#include "PatchList.h"
#include "WorkflowTypes.h"

class CxfWrapper;
class TestChartInfo;
class TestChartWrapper;

class TestChartModel : public QObject {
    Q_OBJECT
public:
    // None of the three is owned; each may be null.
    TestChartModel(TestChartWrapper* generator, CxfWrapper* serializer, TestChartInfo* chart);

    TestChartInfo* testChartInfo() const { return m_chart; }
    // While set, a change of the chart information does not announce the colour-patch preview.
    bool suppressColorPatchesView = false;
    // At a workflow type change: the chart takes the current colour space. The type's own chart
    // settings (easy printer profiling) come with the test-chart pages.
    virtual void resetForWorkflowType();

signals:
    void sgControlWedgeLayoutDropped(ControlWedgeType type, PatchList_t& patches);
    void sgTestChartInfoUpdated();
    void sgUpdateMetaInfo(const QString& text);
    void sgUpdateColorPatchesView();
    void sgUpdateColorGroupsView(bool showSpotColors, bool showImageColors);
    void sgAnimateUpdate(eWorkflowStep step);

public slots:
    void onCheckForSaved() { }
    void onTestChartInfoUpdated() { }
    void onUpdateViewAndControls() { }

private:
    TestChartWrapper* m_generator = nullptr;
    CxfWrapper* m_serializer = nullptr;
    TestChartInfo* m_chart = nullptr;
};

#endif
