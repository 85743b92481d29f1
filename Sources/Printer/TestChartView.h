// The "Test Chart" step page (step 7). Empty until the test-chart pages are built; its loads say so.
#ifndef VELQUOR_TESTCHARTVIEW_H
#define VELQUOR_TESTCHARTVIEW_H

#include <QString>
#include <QWidget>

#include "WorkflowTypes.h"

class TestChartModel;

class TestChartView : public QWidget {
    Q_OBJECT
public:
    explicit TestChartView(TestChartModel* model, QWidget* parent = nullptr);

    TestChartModel* model() const { return m_model; }

signals:
    void sgEnableWorkflowButton(eWorkflowButton button, bool enable);
    void sgUpdatePageNumInfo(const QString& text);
    void sgUpdatePatchWedgeView();
    void sgRebuildAssetView(eWorkflowType type);
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool green);

public slots:
    void onImportButtonPressed(eWorkflowStep step);
    void onSaveButtonPressed(eWorkflowStep step);
    bool onProfileDropped(const QString& path);
    bool onTestChartDropped(const QString& path);
    bool onLoadInTestChartPage(const QString& path);
    void onUpdateView() { }

private:
    TestChartModel* m_model = nullptr;
};

#endif
