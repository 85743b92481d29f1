// The model behind the patch-set pages. It works on the workflow's chart, which it does not own.
// Here as far as the patch-set scene uses it; the pages bring the rest.
#ifndef VELQUOR_PATCHSETMODEL_H
#define VELQUOR_PATCHSETMODEL_H

#include <QList>
#include <QObject>
#include <QString>

#include "WorkflowTypes.h"

class CxfWrapper;
class TestChartInfo;
class TestChartWrapper;
namespace ZVCT {
class Patch;
}

class PatchSetModel : public QObject {
    Q_OBJECT
public:
    // The chart is not owned and may be null.
    explicit PatchSetModel(TestChartInfo* chart, QObject* parent = nullptr);
    // As the page-model factory makes it: none of the three is owned; each may be null.
    PatchSetModel(TestChartWrapper* generator, CxfWrapper* serializer, TestChartInfo* chart);
    ~PatchSetModel() override;

    TestChartInfo* testChartInfo() const { return m_chart; }
    // The named group of the chart ("All" the whole list); empty without a chart.
    QList<ZVCT::Patch>& patchGroup(const QString& name);

    // A locked protection cannot be changed by the user.
    bool lockWriteProtection = false;
    // When set, the colour-patch preview is no longer announced.
    bool suppressColorPatchesView = false;
    bool isWriteProtected() const { return m_writeProtected; }
    // Stores the flag and announces it with the lock.
    void setWriteProtected(bool writeProtected);
    // Takes a linearization result to build on; names that do not end in ".rxf" are ignored.
    void selectLinearizationFile(const QString& name);
    QString selectedLinearizationFile() const { return m_linearizationFile; }

    // At a workflow type change: the chart takes the current colour space. A true initialize
    // would also put the default patch set back, which needs the patch-set generation that is
    // not part of this build; the flag is kept for it.
    virtual void resetForWorkflowType(bool initialize);
    // What the last resetForWorkflowType was told.
    bool lastResetInitialized() const { return m_lastResetInitialized; }
    // While false (a workflow file is being read) the loaded patch groups are left as they are.
    bool initializePatches() const { return m_initializePatches; }

public slots:
    void onInitializePatches(bool initialize);
    void onWorkflowLoaded() { }
    void onTestChartInfoUpdated() { emit sgUpdateView(); }

signals:
    void sgUpdateWriteProtection(bool lock, bool writeProtected);
    void sgLinearizationFileSelected(const QString& name);
    void sgUpdateView();
    void sgUpdateColorPatchesView();
    void sgUpdateColorGroupsView(bool showSpotColors, bool showImageColors);
    void sgWorkFlowTypeChanged();
    void sgGenerateTestChartPixmap();
    void sgAnimateUpdate(eWorkflowStep step);

private:
    bool m_writeProtected = false;
    bool m_initializePatches = true;
    bool m_lastResetInitialized = true;
    TestChartWrapper* m_generator = nullptr;
    CxfWrapper* m_serializer = nullptr;
    QString m_linearizationFile;
    TestChartInfo* m_chart = nullptr;
    QList<ZVCT::Patch>* m_noPatches = nullptr;
};

#endif
