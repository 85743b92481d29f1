// The reference side of printer QA: the QA information and its reference chart.
#ifndef VELQUOR_REFERENCEQASETTINGSMODEL_H
#define VELQUOR_REFERENCEQASETTINGSMODEL_H

#include <QHash>
#include <QList>
#include <QObject>

#include "MeasurementDeviceNames.h"
#include "Patch.h"
#include "PatchList.h"
#include "WorkflowTypes.h"

class PrinterQAInfo;
class TestChartInfo;
class TestChartWrapper;

class ReferenceQASettingsModel : public QObject {
    Q_OBJECT
public:
    ReferenceQASettingsModel(
        TestChartWrapper* wrapper, TestChartInfo* referenceChart, PrinterQAInfo* qaInfo, QObject* parent = nullptr);
    ~ReferenceQASettingsModel() override;

    PrinterQAInfo* qaInfo() const { return m_qaInfo; }
    TestChartInfo* referenceChart() const { return m_referenceChart; }

    // Gives each wedge patch (less the skipped indexes) the measured colours of the reference
    // patch of the same CMYK target; false for a wedge of 45 patches or fewer, a patch without CMYK
    // target, or any patch without partner.
    virtual bool matchWedgeToReference(
        QList<ZVCT::Patch>& wedge, const QList<ZVCT::Patch>& reference, const QHash<int, int>& skipped = {});

    // The control wedge the patch list is, for the instrument; -1 when it is none.
    virtual int identifyControlWedge(const QList<ZVCT::Patch>& patches, MeasurementDevice device);

signals:
    void sgQAReferenceFileSelected(const TestChartInfo& reference);
    void sgReferenceChartNameChanged(const QString& name);
    void sgResetReferenceChart();
    void sgUpdateView();
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool green);

public slots:
    // The wedge and its measurements come with the control-wedge page; nothing to take yet.
    void onControlWedgeMeasurementDropped(ControlWedgeType type, PatchList_t& patches);
    void onPrinterQAInfoChanged() { }

private:
    TestChartWrapper* m_wrapper = nullptr;
    TestChartInfo* m_referenceChart = nullptr;
    PrinterQAInfo* m_qaInfo = nullptr;
};

// Lets the registry of the main window's pages hand out the reference chart of its model
// (WorkflowPages::referenceQAChart); start-up calls it through installEditionHooks.
void installReferenceQAChartSource();

#endif
