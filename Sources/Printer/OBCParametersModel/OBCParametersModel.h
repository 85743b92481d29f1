// The model of the optical-brightener step of the OBC printer workflow. It keeps no chart data of
// its own: it works on the measured chart and the OBC chart that the printer page models share.
// Here as far as the OBC asset files use it; the grey-chart generation and its rendering come
// with the OBC page.
#ifndef VELQUOR_OBCPARAMETERSMODEL_H
#define VELQUOR_OBCPARAMETERSMODEL_H

#include <QObject>
#include <QString>

#include "WorkflowTypes.h"

class CxfWrapper;
class OBCInfo;
class TestChartInfo;
class TestChartWrapper;

class OBCParametersModel : public QObject {
    Q_OBJECT
public:
    enum GrayChartState { NoGrayChart = -1, Generating = 0, HasGrayChart = 1 };

    // None of the four is owned.
    OBCParametersModel(CxfWrapper* serializer, TestChartWrapper* generator, TestChartInfo* chart, OBCInfo* obcInfo);

    TestChartInfo* testChartInfo() const { return m_chart; }
    OBCInfo* obcInfo() const { return m_obcInfo; }
    int grayChartState() const { return m_grayChartState; }
    void setGrayChartState(int state) { m_grayChartState = state; }

    // Announces that a file has filled the shared chart and OBC chart: to the page it looks like
    // a successful generation. Always true.
    bool notifyOBCDataLoaded();
    // The chart's measurements and the OBC data as a format 1.0 CxF3 text file, written through
    // a save file so a failure leaves an earlier file as it was.
    bool saveMeasurementFileWithOBC(const QString& path);
    // The OBC data stored in a profile; false, with an error line, while the OBC page's profile
    // reader is not part of the build.
    virtual bool loadFromProfile(const QString& path);
    // After a workflow file was read: the grey-chart state from the OBC chart (no generation runs
    // here), then the announcement.
    void refreshAfterWorkflowLoad();

public slots:
    void onTestChartInfoUpdated() { }

signals:
    void sgOBCGreyChartThreadFinished(bool result);
    void sgRunProgressTimer(bool running);
    void sgUpdateProgressValue(int value);
    void sgUpdateMetaInfo(const QString& text);
    void sgTestChartInfoUpdated();
    void sgAnimateUpdate(eWorkflowStep step);
    void sgUpdateView();

private:
    CxfWrapper* m_serializer = nullptr;
    TestChartWrapper* m_generator = nullptr;
    TestChartInfo* m_chart = nullptr;
    OBCInfo* m_obcInfo = nullptr;
    int m_grayChartState = NoGrayChart;
};

#endif
